// PdLineNetwork: the line counts, the empty-line test and the record of a textual network.
#include "Sysbase/code/PdLineNetwork.h"

#include "Sysbase/code/PdCellNetwork.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <algorithm>

// {EEF016C8-175C-46D5-A388-B62CDCB1E095}
const GUID g_pdLineNetworkID = {0xEEF016C8, 0x175C, 0x46D5, {0xA3, 0x88, 0xB6, 0x2C, 0xDC, 0xB1, 0xE0, 0x95}};

PD_REGISTER_FACTORY(PdLineNetwork, g_pdLineNetworkID)

PdLineNetwork::PdLineNetwork(PdObject* pContainer) : PdNetwork(pContainer), m_Lines(this) {}

PdLineNetwork::PdLineNetwork(const PdLineNetwork& other) : PdNetwork(nullptr), m_Lines(this)
{
    *this = other;
}

PdLineNetwork::~PdLineNetwork() = default;

PdLineNetwork& PdLineNetwork::operator=(const PdLineNetwork& other)
{
    if (this == &other)
        return *this;
    Empty();
    AssignNetwork(other);
    m_Lines = other.m_Lines;
    return *this;
}

PdLineNetwork& PdLineNetwork::operator=(const PdCellNetwork& other)
{
    AssignConverted(other);
    return *this;
}

PdObject& PdLineNetwork::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdLineNetwork*>(pSource->QueryBase(g_pdLineNetworkID)))
        *this = *pOther;
    return *this;
}

const GUID& PdLineNetwork::GetClsId() const
{
    return g_pdLineNetworkID;
}

void* PdLineNetwork::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdLineNetworkID)
        return const_cast<PdLineNetwork*>(this);
    return PdNetwork::QueryBase(clsid);
}

PdObject* PdLineNetwork::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdLineNetwork::Factory()
{
    return PdMakeObject<PdLineNetwork>();
}

void PdLineNetwork::Empty()
{
    PdNetwork::Empty();
    m_Lines.Empty();
}

int PdLineNetwork::GetNetLineCnt() const
{
    return std::max({m_Lines.GetSize(), m_CodeLines.GetSize(), m_CodeComments.GetSize()});
}

int PdLineNetwork::IsLineEmpty(int line) const
{
    PdComment* pComment = nullptr;
    bool empty = !m_CodeComments.GetAt(line, pComment) || pComment == nullptr || pComment->GetType() == PD_COMMENT_NONE;
    PdLineElement* pLine = nullptr;
    if (line >= 0 && line <= 0xFFFF && m_Lines.GetAt(static_cast<WORD>(line), pLine) && pLine != nullptr)
        empty = empty && pLine->GetInstId() == 0 && pLine->GetOperandCnt() == 0;
    PdString* pText = nullptr;
    if (m_CodeLines.GetAt(line, pText) && pText != nullptr)
        empty = empty && pText->m_Text.GetLength() == 0;
    return empty ? 1 : 0;
}

void PdLineNetwork::UpdateSymUses(int bRemove)
{
    std::optional<PdSymbolContext> context;
    m_Lines.ForEachLine([&](PdLineElement& element) { UpdateElementSymUses(element.GetOperands(), bRemove, context); });
    if (bRemove)
    {
        m_SymUses.Empty();
        m_LocalUses.Empty();
    }
}

void PdLineNetwork::SwitchToSymbol(const PdPou& pou, int mode)
{
    m_Lines.SwitchToSymbol(pou, mode);
}

void PdLineNetwork::SwitchToValue(const PdPou& pou, int mode)
{
    m_Lines.SwitchToValue(pou, mode);
}

void PdLineNetwork::FixLitPouOps()
{
    m_Lines.FixLitPouOps();
}

int PdLineNetwork::RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply)
{
    int renamed = PdNetwork::RenameSymbol(oldName, newName, pLocals, bApply);
    for (int i = 0; i < m_Lines.GetSize(); ++i)
    {
        PdLineElement* pLine = nullptr;
        if (!m_Lines.GetAt(static_cast<WORD>(i), pLine) || pLine == nullptr)
            continue;
        const int inLine = pLine->GetOperands().RenameSymbol(oldName, newName, pLocals, bApply);
        renamed += inLine;
        // The typed characters of a line that parsed name the old symbol: it shows as its
        // operands now. A line that did not parse keeps what the user typed.
        const PdString* pTyped = GetCodeLine(i);
        if (bApply && inLine > 0 && pLine->GetStatus() >= 0 && pTyped != nullptr && !pTyped->m_Text.IsEmpty())
        {
            const PdString none;
            ReplaceCodeLine(i, &none);
        }
    }
    return renamed;
}

void PdLineNetwork::RenameCall(const CString& oldName, const CString& newName)
{
    PdNetwork::RenameCall(oldName, newName);
    m_Lines.RenameCall(oldName, newName);
}

void PdLineNetwork::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    PdNetwork::RenumberCall(oldId, newId);
    m_Lines.RenumberCall(oldId, newId);
}

void PdLineNetwork::ShallowCopy(const PdNetwork& source)
{
    if (const auto* pOther = static_cast<const PdLineNetwork*>(source.QueryBase(g_pdLineNetworkID)))
        m_Lines.ShallowCopy(pOther->m_Lines);
}

void PdLineNetwork::ExitRunModeEdit()
{
    PdNetwork::ExitRunModeEdit();
    m_Lines.ExitRunModeEdit();
}

void PdLineNetwork::ExitStatus(int first, int last)
{
    PdNetwork::ExitStatus(first, last);
    m_Lines.ExitStatus();
}

int PdLineNetwork::HasSource() const
{
    bool found = false;
    m_Lines.ForEachLine([&found](const PdLineElement& line) { found = found || line.GetInstId() != 0; });
    return found ? 1 : 0;
}

void PdLineNetwork::Store(CCompMemFile& file) const
{
    StoreNetwork(file);
    m_Lines.Store(file);
}

void PdLineNetwork::Retrieve(CCompMemFile& file)
{
    RetrieveNetwork(file);
    m_Lines.Retrieve(file);
}
