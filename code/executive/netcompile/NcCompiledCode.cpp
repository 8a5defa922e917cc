// NcCompiledCode: a network's compiled instructions replaced or removed.
#include "NcCompiledCode.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/project/PdCommentList.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <vector>

namespace
{
bool Recording(const PdPouObjMgr& manager)
{
    return PdUndoMgr::IsRecording(manager.GetObjectManagerId()) != FALSE;
}

std::vector<BYTE> StoredForm(const PdCellElement& cell)
{
    CCompMemFile file;
    cell.Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The stored form leaves out the status words, which a colouring writes into the cells.
bool SameCell(const PdCellElement& shown, const PdCellElement& drawn)
{
    if (shown.Row() != drawn.Row() || shown.Col() != drawn.Col() || shown.GetExtra() != drawn.GetExtra())
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (shown.GetStatusWord(i) != drawn.GetStatusWord(i))
            return false;
    }
    return StoredForm(shown) == StoredForm(drawn);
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
    return ZelCatchStatus([&]() {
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

LONG NcStoreCode(PdPouObjMgr& manager, const Pd_ID& pou, WORD network, const PdInstructionList& list)
{
    PdNetwork* pNetwork = nullptr;
    if (!Recording(manager) && manager.GetNetwork(pou, network, pNetwork) == 0 && pNetwork != nullptr &&
        &list == &pNetwork->GetCompInsts())
        return ZelCatchStatus([&]() { g_pProject->SetDirty(TRUE); });
    return NcSetInstructions(manager, pou, network, list);
}

LONG NcDelInstructions(PdPouObjMgr& manager, const Pd_ID& pou, WORD network)
{
    if (Recording(manager))
        return manager.DelInstructions(pou, network);
    return ZelCatchStatus([&]() {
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
                            PdInstructionList& output)
{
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
        pNetwork->SwitchToSymbol(pou, 1);
    else if (addressMode == 1)
        pNetwork->SwitchToValue(pou, 0);
    return 0;
}

NcDrawnPicture::NcDrawnPicture(PdNetwork& network) : m_Network(network), m_Cells(&network) {}

bool NcDrawnPicture::Cell(WORD row, WORD col, const GRID_MATRIX_ELEMENT& element)
{
    m_pCell = m_Cells.GetAt(row, col);
    if (m_pCell != nullptr)
        return m_pCell->SetMatrixElement(element) != 0;
    PdCellElement cell;
    cell.SetRowCol(row, col);
    if (!cell.SetMatrixElement(element) || !m_Cells.InsertAt(row, col, &cell))
        return false;
    m_pCell = m_Cells.GetAt(row, col);
    if (m_pCell == nullptr)
        return false;
    // The picture is no part of the network: its operands report no symbol uses there.
    m_pCell->GetOperands().StopUseReports();
    return true;
}

PdOperandList& NcDrawnPicture::OperandsUpTo(WORD index)
{
    PdOperandList& list = m_pCell->GetOperands();
    while (list.GetSize() < index)
        list.InsertAt(static_cast<WORD>(list.GetSize()), nullptr);
    return list;
}

void NcDrawnPicture::Operand(WORD index, const CBaseOperand* pOperand)
{
    PdOperandList& list = OperandsUpTo(index);
    if (index < list.GetSize())
        list.ReplaceAt(index, pOperand);
    else
        list.InsertAt(index, pOperand);
}

void NcDrawnPicture::EmptySlot(WORD index)
{
    OperandsUpTo(index).InsertAt(index, nullptr);
}

bool NcDrawnPicture::IsShownBy(LANGUAGE language) const
{
    const auto* pCells = static_cast<const PdCellNetwork*>(m_Network.QueryBase(g_pdCellNetworkID));
    if (pCells == nullptr || m_Network.GetLanguage() != language || m_Network.GetCodeLines().GetSize() != 0 ||
        ClearsComments(m_Network.GetCodeComments()))
        return false;
    const PdCellElementMap& shown = pCells->GetElements();
    if (shown.GetCount() != m_Cells.GetCount())
        return false;
    PdCellElementMap::POSITION a = shown.GetStartPosition();
    PdCellElementMap::POSITION b = m_Cells.GetStartPosition();
    while (a != nullptr && b != nullptr)
    {
        PdCellPos shownAt;
        PdCellPos drawnAt;
        PdCellElement* pShown = nullptr;
        PdCellElement* pDrawn = nullptr;
        PdCellElementMap::GetNextAssoc(a, shownAt, pShown);
        PdCellElementMap::GetNextAssoc(b, drawnAt, pDrawn);
        if (!(shownAt == drawnAt) || pShown == nullptr || pDrawn == nullptr)
            return false;
        // A cell that cannot be stored is no match either.
        bool same = false;
        if (ZelCatchStatus([&]() { same = SameCell(*pShown, *pDrawn); }) != 0 || !same)
            return false;
    }
    return a == nullptr && b == nullptr;
}

LONG NcStampRedrawn(const Pd_ID& pou)
{
    return ZelCatchStatus([&]() {
        PdPouObjMgr::Pou(pou).SetTimeModified(nullptr);
        g_pProject->SetDirty(TRUE);
    });
}
