// NcCompiledCode: a network's compiled instructions replaced or removed.
#include "NcCompiledCode.h"

#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/project/PdCommentList.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace
{
bool Recording(const PdPouObjMgr& manager)
{
    return PdUndoMgr::IsRecording(manager.GetObjectManagerId()) != FALSE;
}

// The key of a cell's position in a drawn picture.
DWORD PositionKey(WORD row, WORD col)
{
    return (static_cast<DWORD>(row) << 16) | col;
}

// Whether ClearView would remove a trailing comment record: its loop, without the removal.
bool ClearsComments(const PdCommentList& comments)
{
    if (comments.GetSize() == 0)
        return false;
    PdComment* pComment = nullptr;
    if (comments.GetAt(comments.GetSize() - 1, pComment) && pComment != nullptr && !pComment->m_Text.IsEmpty())
        return false;
    return pComment == nullptr || pComment->GetType() == PD_COMMENT_NONE || pComment->GetType() == 0;
}
} // namespace

LONG NcSetInstructions(PdPouObjMgr& manager, const Pd_ID& pou, WORD network, const PdInstructionList& list)
{
    if (Recording(manager))
        return manager.SetInstructions(pou, network, list);
    return ZelCatchStatus(
        [&]()
        {
            PdPouObjMgr::Network(pou, network).ReplaceCompInsts(list);
            g_pProject->SetDirty(TRUE);
        });
}

PdInstructionList& NcCodeListFor(const PdPouObjMgr& manager, const Pd_ID& pou, WORD network, PdInstructionList& staging)
{
    if (Recording(manager))
        return staging;
    PdNetwork* pNetwork = nullptr;
    if (manager.GetNetwork(pou, network, pNetwork) != 0 || pNetwork == nullptr)
        return staging;
    return pNetwork->GetCompInsts();
}

LONG NcDelInstructions(PdPouObjMgr& manager, const Pd_ID& pou, WORD network)
{
    if (Recording(manager))
        return manager.DelInstructions(pou, network);
    return ZelCatchStatus(
        [&]()
        {
            PdPouObjMgr::Network(pou, network).RemoveCompInsts();
            PdPouObjMgr::Pou(pou).SetTimeModified(nullptr);
            g_pProject->SetDirty(TRUE);
        });
}

bool NcUnitsRecording(const PdPouObjMgr& manager)
{
    return Recording(manager);
}

LONG NcClearListedView(const Pd_ID& pou, PdNetwork& network)
{
    const LONG status = ZelCatchStatus([&]() { network.RemoveElements(); });
    return status != 0 ? status : NcStampRedrawn(pou);
}

LONG NcPrepareStoredNetwork(PdPouObjMgr& pous, PdPrjObjMgr& project, const Pd_ID& pou, WORD network,
                            PdInstructionList& output, const PdNetwork** pSymbolsShown)
{
    if (pSymbolsShown != nullptr)
        *pSymbolsShown = nullptr;
    PdNetwork* pNetwork = nullptr;
    LONG status = pous.GetNetwork(pou, network, pNetwork);
    if (status != 0)
        return status;
    OPRND_ADDRESS_MODE addressMode{};
    status = project.GetAddressMode(addressMode);
    if (status != 0)
        return status;
    output.SetContainer(pNetwork);
    if (addressMode == 0)
    {
        pNetwork->SwitchToSymbol(pou, 1);
        if (pSymbolsShown != nullptr)
            *pSymbolsShown = pNetwork;
    }
    else if (addressMode == 1)
        pNetwork->SwitchToValue(pou, 0);
    return 0;
}

NcDrawnPicture::NcDrawnPicture(PdNetwork& network, size_t expectedCells) : m_Network(network)
{
    m_aCells.reserve(expectedCells);
    m_aStores.reserve(expectedCells);
}

size_t NcDrawnPicture::SlotOf(DWORD key) const
{
    const size_t mask = m_Positions.size() - 1;
    // The row is folded into the low bits before the multiplication: those of a product
    // depend only on those of the key, the column's, so every cell of a column would share
    // one chain.
    const DWORD hash = (key ^ (key >> 16)) * 2654435761u;
    size_t at = static_cast<size_t>(hash ^ (hash >> 16)) & mask;
    while (m_Positions[at].second >= 0 && m_Positions[at].first != key)
        at = (at + 1) & mask;
    return at;
}

void NcDrawnPicture::Grow()
{
    std::vector<std::pair<DWORD, int>> old(m_Positions.size() * 2, {0, -1});
    old.swap(m_Positions);
    for (const auto& entry : old)
    {
        if (entry.second >= 0)
            m_Positions[SlotOf(entry.first)] = entry;
    }
}

void NcDrawnPicture::Index()
{
    // Room for the cells expected, so that the index need not grow while they come.
    size_t slots = 16;
    while (slots < 2 * (m_aCells.capacity() + 1))
        slots *= 2;
    m_Positions.assign(slots, {0, -1});
    for (size_t i = 0; i < m_aCells.size(); ++i)
    {
        const DWORD key = PositionKey(m_aCells[i].row, m_aCells[i].col);
        m_Positions[SlotOf(key)] = {key, static_cast<int>(i)};
    }
}

bool NcDrawnPicture::Cell(WORD row, WORD col, const GRID_MATRIX_ELEMENT& element)
{
    const DWORD key = PositionKey(row, col);
    if (m_bInOrder)
    {
        const bool after = m_aCells.empty() || key > PositionKey(m_aCells.back().row, m_aCells.back().col);
        if (after || key == PositionKey(m_aCells.back().row, m_aCells.back().col))
        {
            if (after)
            {
                m_aCells.emplace_back();
                m_aCells.back().row = row;
                m_aCells.back().col = col;
            }
            m_pCell = &m_aCells.back();
            m_pCell->pElement = &element;
            return true;
        }
        // A position before the last one: from now on the cells are found by the index.
        m_bInOrder = false;
        Index();
    }
    if (2 * (m_aCells.size() + 1) > m_Positions.size())
        Grow();
    std::pair<DWORD, int>& slot = m_Positions[SlotOf(key)];
    if (slot.second < 0)
    {
        slot = {key, static_cast<int>(m_aCells.size())};
        m_aCells.emplace_back();
        m_aCells.back().row = row;
        m_aCells.back().col = col;
    }
    m_pCell = &m_aCells[static_cast<size_t>(slot.second)];
    m_pCell->pElement = &element;
    return true;
}

void NcDrawnPicture::NoteList()
{
    const COperandList* pList = m_pCell->pList;
    const int listed = m_pCell->listed;
    m_pCell->pList = nullptr;
    m_pCell->listed = 0;
    // An empty slot noted is what the empty slots up to the next operand make.
    for (int i = 0; i < listed; ++i)
        Note(static_cast<WORD>(i), pList->GetAt(static_cast<WORD>(i)));
}

void NcDrawnPicture::Operands(const COperandList& list, bool emptySlots)
{
    if (m_pCell == nullptr)
        return;
    if (m_pCell->pList == nullptr && m_pCell->first < 0)
    {
        int listed = list.GetSize();
        if (!emptySlots)
        {
            while (listed > 0 && list.GetAt(static_cast<WORD>(listed - 1)) == nullptr)
                --listed;
        }
        m_pCell->pList = &list;
        m_pCell->listed = listed;
        return;
    }
    for (int i = 0; i < list.GetSize(); ++i)
    {
        if (const CBaseOperand* pOperand = list.GetAt(static_cast<WORD>(i)))
            Operand(static_cast<WORD>(i), pOperand);
        else if (emptySlots)
            EmptySlot(static_cast<WORD>(i));
    }
}

void NcDrawnPicture::Note(WORD slot, const CBaseOperand* pOperand)
{
    if (m_pCell->pList != nullptr)
        NoteList();
    const int at = static_cast<int>(m_aStores.size());
    m_aStores.push_back(OperandStore{slot, pOperand, -1});
    if (m_pCell->last >= 0)
        m_aStores[static_cast<size_t>(m_pCell->last)].next = at;
    else
        m_pCell->first = at;
    m_pCell->last = at;
}

void NcDrawnPicture::Operand(WORD index, const CBaseOperand* pOperand)
{
    if (m_pCell != nullptr && pOperand != nullptr)
        Note(index, pOperand);
}

void NcDrawnPicture::EmptySlot(WORD index)
{
    if (m_pCell != nullptr)
        Note(index, nullptr);
}

void NcDrawnPicture::Build(const Drawn& drawn, PdCellElement& cell) const
{
    cell.SetRowCol(drawn.row, drawn.col);
    cell.SetMatrixElement(*drawn.pElement);
    // The picture is no part of the network: its operands report no symbol uses there.
    PdOperandList& list = cell.GetOperands();
    list.StopUseReports();
    for (int i = 0; i < drawn.listed; ++i)
        list.InsertAt(static_cast<WORD>(i), drawn.pList->GetAt(static_cast<WORD>(i)));
    for (int at = drawn.first; at >= 0; at = m_aStores[static_cast<size_t>(at)].next)
    {
        const WORD index = m_aStores[static_cast<size_t>(at)].slot;
        const CBaseOperand* pOperand = m_aStores[static_cast<size_t>(at)].pOperand;
        while (list.GetSize() < index)
            list.InsertAt(static_cast<WORD>(list.GetSize()), nullptr);
        if (pOperand == nullptr)
            list.InsertAt(index, nullptr);
        else if (index < list.GetSize())
            list.ReplaceAt(index, pOperand);
        else
            list.InsertAt(index, pOperand);
    }
}

bool NcDrawnPicture::Slots(const Drawn& drawn, std::vector<const CBaseOperand*>& slots) const
{
    // Stores in the order of the slots, each at the end of the list: the list a build makes.
    slots.clear();
    for (int at = drawn.first; at >= 0; at = m_aStores[static_cast<size_t>(at)].next)
    {
        const OperandStore& store = m_aStores[static_cast<size_t>(at)];
        if (store.slot < slots.size())
            return false;
        slots.resize(store.slot, nullptr);
        slots.push_back(store.pOperand);
    }
    return true;
}

bool NcDrawnPicture::IsShownBy(LANGUAGE language) const
{
    const auto* pCells = static_cast<const PdCellNetwork*>(m_Network.QueryBase(g_pdCellNetworkID));
    if (pCells == nullptr || m_Network.GetLanguage() != language || m_Network.GetCodeLines().GetSize() != 0 ||
        ClearsComments(m_Network.GetCodeComments()))
        return false;
    const PdCellElementMap& shown = pCells->GetElements();
    if (shown.GetCount() != static_cast<int>(m_aCells.size()))
        return false;
    // As many positions on both sides, each shown one drawn too: the same positions. Each
    // shown cell is compared with the record and operands noted for its position; a cell is
    // built from them only where their fields cannot tell (Build sets all it holds but its
    // operands, which go before each build), and a cell that cannot be built or stored is no
    // match either.
    bool same = true;
    const LONG status = ZelCatchStatus(
        [&]()
        {
            std::optional<PdCellElementMap> context;
            std::optional<PdCellElement> built;
            std::optional<PdCellElement> valued;
            std::vector<const CBaseOperand*> slots;
            // The shown cells come in the order of their positions: drawn in that order too,
            // the next one drawn is the one at the same position.
            size_t next = 0;
            PdCellElementMap::POSITION a = shown.GetStartPosition();
            while (same && a != nullptr)
            {
                PdCellPos shownAt;
                PdCellElement* pShown = nullptr;
                PdCellElementMap::GetNextAssoc(a, shownAt, pShown);
                const DWORD key = PositionKey(shownAt.m_nRow, shownAt.m_nCol);
                int at = -1;
                if (!m_bInOrder)
                    at = m_Positions[SlotOf(key)].second;
                else if (next < m_aCells.size() && PositionKey(m_aCells[next].row, m_aCells[next].col) == key)
                    at = static_cast<int>(next);
                ++next;
                if (pShown == nullptr || at < 0)
                {
                    same = false;
                    break;
                }
                const Drawn& drawn = m_aCells[static_cast<size_t>(at)];
                // The network shows its symbols (the commit switches it to them after it
                // stores the values drawn): a shown cell with symbols is compared by their
                // values, in the network's unit, so that its local symbols are found too.
                if (pShown->GetOperands().HasVariables())
                {
                    if (!context)
                        context.emplace(&m_Network);
                    if (!valued)
                    {
                        valued.emplace(&*context);
                        valued->GetOperands().StopUseReports();
                    }
                    *valued = *pShown;
                    valued->GetOperands().SwitchToValue(PdSymbolContext::For(&pShown->GetOperands()), 0);
                    pShown = &*valued;
                }
                // The stored form leaves out the status words, which a colouring writes into
                // the cells.
                if (pShown->Row() != drawn.row || pShown->Col() != drawn.col || !pShown->HasStatusOf(*drawn.pElement))
                {
                    same = false;
                    break;
                }
                std::optional<bool> answer;
                if (drawn.pList != nullptr)
                    answer = pShown->StoresAs(*drawn.pElement, *drawn.pList, drawn.listed);
                else if (Slots(drawn, slots))
                    answer = pShown->StoresAs(*drawn.pElement, slots);
                if (!answer)
                {
                    if (!built)
                    {
                        // The container of the cell built, as a cell map in the network would
                        // be, so that it stores as the cell the redraw would store.
                        if (!context)
                            context.emplace(&m_Network);
                        built.emplace(&*context);
                    }
                    built->GetOperands().Empty();
                    Build(drawn, *built);
                    answer = pShown->StoresAs(*built);
                }
                same = *answer;
            }
        });
    return status == 0 && same;
}

std::optional<bool> NcShownInPlace(PdNetwork& network, LANGUAGE language, std::vector<PdPictureCell>& cells,
                                   bool emptySlots)
{
    // Each position once, the order of the stores says nothing: the cells are compared in the
    // order of their positions.
    const auto before = [](const PdPictureCell& a, const PdPictureCell& b)
    { return PositionKey(a.row, a.col) < PositionKey(b.row, b.col); };
    if (!std::is_sorted(cells.begin(), cells.end(), before))
        std::sort(cells.begin(), cells.end(), before);
    for (size_t i = 1; i < cells.size(); ++i)
    {
        if (PositionKey(cells[i].row, cells[i].col) <= PositionKey(cells[i - 1].row, cells[i - 1].col))
            return std::nullopt;
    }
    // IsShownBy's checks, in its order, on the cells as they stand.
    const auto* pCells = static_cast<const PdCellNetwork*>(network.QueryBase(g_pdCellNetworkID));
    if (pCells == nullptr || network.GetLanguage() != language || network.GetCodeLines().GetSize() != 0 ||
        ClearsComments(network.GetCodeComments()))
        return false;
    const PdCellElementMap& shown = pCells->GetElements();
    if (shown.GetCount() != static_cast<int>(cells.size()))
        return false;
    std::optional<bool> same = true;
    const LONG status = ZelCatchStatus(
        [&]()
        {
            size_t next = 0;
            PdCellElementMap::POSITION a = shown.GetStartPosition();
            while (a != nullptr)
            {
                PdCellPos shownAt;
                PdCellElement* pShown = nullptr;
                PdCellElementMap::GetNextAssoc(a, shownAt, pShown);
                // As many positions on both sides, both in order: the same positions, one by one.
                if (pShown == nullptr || next >= cells.size() || shownAt.m_nRow != cells[next].row ||
                    shownAt.m_nCol != cells[next].col)
                {
                    same = false;
                    return;
                }
                const PdPictureCell& drawn = cells[next++];
                if (pShown->GetOperands().HasVariables())
                {
                    same = std::nullopt;
                    return;
                }
                if (pShown->Row() != drawn.row || pShown->Col() != drawn.col || !pShown->HasStatusOf(*drawn.pElement))
                {
                    same = false;
                    return;
                }
                std::optional<bool> answer;
                if (drawn.pOperands != nullptr)
                {
                    const COperandList& list = *drawn.pOperands;
                    int listed = list.GetSize();
                    while (!emptySlots && listed > 0 && list.GetAt(static_cast<WORD>(listed - 1)) == nullptr)
                        --listed;
                    answer = pShown->StoresAs(*drawn.pElement, list, listed);
                }
                else
                    answer = pShown->StoresAs(*drawn.pElement, std::span<const CBaseOperand* const>());
                if (answer != true)
                {
                    same = answer;
                    return;
                }
            }
        });
    if (status != 0)
        return std::nullopt;
    return same;
}

LONG NcStampRedrawn(const Pd_ID& pou)
{
    return ZelCatchStatus(
        [&]()
        {
            PdPouObjMgr::Pou(pou).SetTimeModified(nullptr);
            g_pProject->SetDirty(TRUE);
        });
}
