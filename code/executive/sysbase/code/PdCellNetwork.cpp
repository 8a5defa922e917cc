// PdCellNetwork: the start cell of LAD, the source test and the record of a graphical network.
#include "Sysbase/code/PdCellNetwork.h"

#include "Sysbase/code/PdLineNetwork.h"

#include <Ifaceset/object/CCompMemFile.h>

// {42858D84-E7B7-453D-B5A0-859E30779CE6}
const GUID g_pdCellNetworkID = {0x42858D84, 0xE7B7, 0x453D, {0xB5, 0xA0, 0x85, 0x9E, 0x30, 0x77, 0x9C, 0xE6}};

PD_REGISTER_FACTORY(PdCellNetwork, g_pdCellNetworkID)

PdCellNetwork::PdCellNetwork(PdObject* pContainer) : PdNetwork(pContainer), m_Cells(this) {}

// The copy starts without a container, whatever the container of the other network is. The cell
// list is bound to the new network before the assignment, which begins by emptying that list.
PdCellNetwork::PdCellNetwork(const PdCellNetwork& other) : PdNetwork(nullptr), m_Cells(this)
{
    *this = other;
}

PdCellNetwork::~PdCellNetwork() = default;

PdCellNetwork& PdCellNetwork::operator=(const PdCellNetwork& other)
{
    // Without this test a self-assignment would lose its cells: Empty below clears the list that
    // is then read as the source.
    if (this == &other)
        return *this;
    Empty();
    AssignNetwork(other);
    m_Cells = other.m_Cells;
    return *this;
}

PdCellNetwork& PdCellNetwork::operator=(const PdLineNetwork& other)
{
    AssignConverted(other);
    return *this;
}

PdObject& PdCellNetwork::operator=(const PdObject* pSource)
{
    // A null source, or an object that does not answer to this class id, leaves the network as it
    // was; nothing is emptied first.
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdCellNetwork*>(pSource->QueryBase(g_pdCellNetworkID)))
        *this = *pOther;
    return *this;
}

const GUID& PdCellNetwork::GetClsId() const
{
    return g_pdCellNetworkID;
}

void* PdCellNetwork::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdCellNetworkID)
        return const_cast<PdCellNetwork*>(this);
    return PdNetwork::QueryBase(clsid);
}

PdObject* PdCellNetwork::Clone() const
{
    PdObject* pNew = Factory();
    // The right side is the pointer itself, not the object, so the operator taking a PdObject
    // pointer runs and reaches the full copy through QueryBase.
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdCellNetwork::Factory()
{
    return PdMakeObject<PdCellNetwork>();
}

void PdCellNetwork::Empty()
{
    PdNetwork::Empty();
    m_Cells.Empty();
}

// The language is set in every case, but cells already present are kept as they are. Only a LAD
// network without cells gets a start cell, so setting LAD twice does not add a second one.
void PdCellNetwork::SetLanguage(LANGUAGE language)
{
    m_nLanguage = language;
    if (language != PD_LANG_LAD || m_Cells.GetCount() != 0)
        return;
    PdCellElement start;
    start.SetGraphicType(POWER_FLOW_OPTIONAL);
    // The place at row 0, column 0 is made without an element first; ReplaceAt then puts the start
    // cell into it.
    m_Cells.InsertAt(0, 0, nullptr);
    m_Cells.ReplaceAt(0, 0, &start);
}

// A place without a cell counts as 0 operands, so callers need not test for the cell first.
int PdCellNetwork::GetCellOperandCnt(WORD row, WORD col) const
{
    const PdCellElement* pCell = m_Cells.GetAt(row, col);
    return pCell != nullptr ? pCell->GetOperandCnt() : 0;
}

void PdCellNetwork::UpdateSymUses(int bRemove)
{
    // One context variable serves the whole walk, so what is looked up for one cell can be used
    // again for the next.
    std::optional<PdSymbolContext> context;
    m_Cells.ForEachCell([&](PdCellElement& element) { UpdateElementSymUses(element.GetOperands(), bRemove, context); });
    if (bRemove)
    {
        m_SymUses.Empty();
        m_LocalUses.Empty();
    }
}

void PdCellNetwork::SwitchToSymbol(const PdPou& pou, int mode)
{
    m_Cells.SwitchToSymbol(pou, mode);
}

void PdCellNetwork::SwitchToValue(const PdPou& pou, int mode)
{
    m_Cells.SwitchToValue(pou, mode);
}

void PdCellNetwork::FixLitPouOps()
{
    m_Cells.FixLitPouOps();
}

// The result is the base network's count plus that of each cell's operands, with bApply handed on
// unchanged to both.
int PdCellNetwork::RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply)
{
    int renamed = PdNetwork::RenameSymbol(oldName, newName, pLocals, bApply);
    m_Cells.ForEachCell([&](auto& cell)
                        { renamed += cell.GetOperands().RenameSymbol(oldName, newName, pLocals, bApply); });
    return renamed;
}

void PdCellNetwork::RenameCall(const CString& oldName, const CString& newName)
{
    PdNetwork::RenameCall(oldName, newName);
    m_Cells.RenameCall(oldName, newName);
}

void PdCellNetwork::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    PdNetwork::RenumberCall(oldId, newId);
    m_Cells.RenumberCall(oldId, newId);
}

// Only cells are taken over, not the base network's data; a source of another network class
// changes nothing.
void PdCellNetwork::ShallowCopy(const PdNetwork& source)
{
    if (const auto* pOther = static_cast<const PdCellNetwork*>(source.QueryBase(g_pdCellNetworkID)))
        m_Cells.ShallowCopy(pOther->m_Cells);
}

void PdCellNetwork::ExitRunModeEdit()
{
    PdNetwork::ExitRunModeEdit();
    m_Cells.ExitRunModeEdit();
}

void PdCellNetwork::ExitStatus(int first, int last)
{
    PdNetwork::ExitStatus(first, last);
    m_Cells.ExitStatus();
}

// The start cell that SetLanguage puts into an empty LAD network is not source. For LAD, 0 cells
// give 0, one cell of type POWER_FLOW_OPTIONAL gives 0, one cell of another type gives 1, and two
// or more give 1 without a look at their types. In FBD a single cell is enough; other languages
// give 0.
int PdCellNetwork::HasSource() const
{
    if (m_nLanguage == PD_LANG_FBD)
        return m_Cells.GetCount() > 0 ? 1 : 0;
    if (m_nLanguage != PD_LANG_LAD)
        return 0;
    if (m_Cells.GetCount() >= 2)
        return 1;
    if (m_Cells.GetCount() == 0)
        return 0;
    PdCellPos key;
    PdCellElement* pCell = nullptr;
    m_Cells.GetStartElement(key, pCell);
    return pCell != nullptr && pCell->GetGraphicType() != POWER_FLOW_OPTIONAL ? 1 : 0;
}

// The base record comes first and the cells follow; Retrieve must read in the same order.
void PdCellNetwork::Store(CCompMemFile& file) const
{
    StoreNetwork(file);
    m_Cells.Store(file);
}

void PdCellNetwork::Retrieve(CCompMemFile& file)
{
    RetrieveNetwork(file);
    m_Cells.Retrieve(file);
}
