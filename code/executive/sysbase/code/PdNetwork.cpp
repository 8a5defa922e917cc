// PdNetwork: the network part's copying, emptiness test and stored versions.
#include "Sysbase/code/PdNetwork.h"

#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/code/PdPou.h"
#include "Sysbase/code/PdProgramHost.h"
#include "Sysbase/project/PdProjectList.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// {56E84163-DAD4-11D5-9CC7-00065B86EC20}
const GUID g_pdNetworkID = {0x56E84163, 0xDAD4, 0x11D5, {0x9C, 0xC7, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

namespace
{
constexpr BYTE NETWORK_VERSION = 4;

// Comment kinds of older records: 0 or less and 6 or more become "behind code" kinds 6,
// 5 becomes a line comment.
PdCommentType ConvertOldCommentType(LONG type)
{
    if (type <= 0 || type >= 6)
        return static_cast<PdCommentType>(6);
    if (type == 5)
        return PD_COMMENT_LINE;
    return static_cast<PdCommentType>(type);
}
} // namespace

PdNetwork::PdNetwork(PdObject* pContainer)
    : PdObject(pContainer), m_Title(this), m_Comment(this), m_CodeLines(this), m_CodeComments(this), m_CompInsts(this)
{
}

PdNetwork::~PdNetwork() = default;

const GUID& PdNetwork::GetClsId() const
{
    return g_pdNetworkID;
}

void* PdNetwork::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdNetworkID)
        return const_cast<PdNetwork*>(this);
    if (clsid == g_pdSymUseSinkID)
        return static_cast<IPdSymUseSink*>(const_cast<PdNetwork*>(this));
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdNetwork*>(this));
    return nullptr;
}

void PdNetwork::Empty()
{
    m_CodeLines.Empty();
    m_CodeComments.Empty();
    m_pStoredInsts.reset();
    m_CompInsts.Empty();
    m_SymUses.Empty();
    m_LocalUses.Empty();
}

void PdNetwork::AssignNetwork(const PdNetwork& other)
{
    m_Title = other.m_Title;
    m_Comment = other.m_Comment;
    SetLanguage(other.m_nLanguage);
    m_CodeLines = other.m_CodeLines;
    m_CodeComments = other.m_CodeComments;
    // A stored form is copied as it is: the copy makes its list when it is asked for.
    std::unique_ptr<BYTE[]> pStored;
    if (other.m_pStoredInsts)
    {
        DWORD length = 0;
        std::memcpy(&length, other.m_pStoredInsts.get(), sizeof length);
        pStored = std::make_unique_for_overwrite<BYTE[]>(sizeof length + length);
        std::memcpy(pStored.get(), other.m_pStoredInsts.get(), sizeof length + length);
    }
    m_CompInsts = other.m_CompInsts;
    m_pStoredInsts = std::move(pStored);
    m_nBookmarked = other.m_nBookmarked;
}

void PdNetwork::AssignConverted(const PdNetwork& other)
{
    RemoveElements();
    const LANGUAGE language = GetLanguage();
    PdNetwork::Empty();
    AssignNetwork(other);
    m_nLanguage = language;
}

void PdNetwork::UpdateElementSymUses(const PdOperandList& operands, int bRemove,
                                     std::optional<PdSymbolContext>& context)
{
    for (int i = 0; i < operands.GetSize(); ++i)
    {
        const CBaseOperand* pOperand = operands.GetAt(static_cast<WORD>(i));
        if (pOperand == nullptr || pOperand->IsInitial())
            continue;
        if (!context)
            context = PdSymbolContext::For(this);
        UpdateSymUseIn(*context, *pOperand, bRemove);
    }
}

void PdNetwork::UpdateListSymUses(const std::vector<const PdOperandList*>& lists, int bRemove)
{
    std::optional<PdSymbolContext> context;
    for (const PdOperandList* pList : lists)
        UpdateElementSymUses(*pList, bRemove, context);
}

void PdNetwork::UpdateSymUse(const CBaseOperand& operand, int bRemove)
{
    if (operand.IsInitial())
        return;
    UpdateSymUseIn(PdSymbolContext::For(this), operand, bRemove);
}

void PdNetwork::UpdateSymUseIn(const PdSymbolContext& context, const CBaseOperand& operand, int bRemove)
{
    // A local variable is a use of the unit's variable, never of a global symbol of the same
    // name.
    if (operand.GetOperandType() == OPERAND_VARIABLE)
    {
        const auto* pLocal = dynamic_cast<const PdVariableOperand*>(&operand);
        if (pLocal != nullptr && pLocal->IsLocal())
        {
            if (pLocal->IsValid())
            {
                if (bRemove)
                    m_LocalUses.RemoveUse(pLocal->GetName());
                else
                    m_LocalUses.AddUse(pLocal->GetName());
            }
            return;
        }
    }
    if (context.m_pGlobals != nullptr)
    {
        const PdGlbTableMap* pGlobals = context.m_pGlobals;
        // The stored symbol itself, read as a copy of it would be (no copy per operand: this
        // runs for every operand a compile stores).
        const PdGlobal* pSymbol = nullptr;
        if (operand.GetOperandType() == OPERAND_ADDRESS)
            pSymbol = pGlobals->Find(static_cast<COperand>(operand).m_Address, context.m_TableGuid, 1);
        else if (operand.GetOperandType() == OPERAND_VARIABLE)
            pSymbol =
                pGlobals->Find(PdString(static_cast<COperand>(operand).m_Variable.m_strName), context.m_TableGuid);
        const bool valid = pSymbol != nullptr && pSymbol->PdGlobal::IsValid();
        if (valid)
        {
            if (bRemove)
                m_SymUses.RemoveUse(pSymbol->PdGlobal::GetName());
            else
                m_SymUses.AddUse(pSymbol->PdGlobal::GetName());
        }
        // The symbol found is the one the tables' AddRef and DelRef would look up again.
        if (pSymbol != nullptr)
        {
            auto* pFound = const_cast<PdGlobal*>(pSymbol);
            PdObjectMap& refs =
                operand.GetOperandType() == OPERAND_VARIABLE ? pFound->GetNameRefs() : pFound->GetAddrRefs();
            if (bRemove)
                refs.Del(this);
            else
                refs.Add(this);
        }
        if (valid)
            return;
    }
    // Only a variable operand (its class is final) can be one.
    if (operand.GetOperandType() != OPERAND_VARIABLE)
        return;
    const auto* pVariable = dynamic_cast<const PdVariableOperand*>(&operand);
    if (pVariable == nullptr || !pVariable->IsValid() || !pVariable->IsGlobal())
        return;
    if (bRemove)
        m_SymUses.RemoveUse(pVariable->GetName());
    else
        m_SymUses.AddUse(pVariable->GetName());
}

namespace
{
// The unit with that id in the project that contains the network, else in the current one.
const PdPou* FindPou(const PdObject& network, const Pd_ID& pouId)
{
    IPdProgramHost* pHost = PdFindProgramHost(&network);
    if (pHost == nullptr && g_pProject != nullptr)
        pHost = PdFindProgramHost(g_pProject);
    return pHost != nullptr ? pHost->GetPou(pouId) : nullptr;
}
} // namespace

void PdNetwork::SwitchToSymbol(const Pd_ID& pouId, int mode)
{
    if (const PdPou* pPou = FindPou(*this, pouId))
        SwitchToSymbol(*pPou, mode);
}

void PdNetwork::SwitchToValue(const Pd_ID& pouId, int mode)
{
    if (const PdPou* pPou = FindPou(*this, pouId))
        SwitchToValue(*pPou, mode);
}

int PdNetwork::GetBinarySize()
{
    return GetCompInsts().GetBinarySize(Pd_ID()) & 0xFFFF;
}

int PdNetwork::RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply)
{
    return GetCompInsts().RenameSymbol(oldName, newName, pLocals, bApply);
}

void PdNetwork::RenameCall(const CString& oldName, const CString& newName)
{
    GetCompInsts().RenameCall(oldName, newName);
}

void PdNetwork::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    GetCompInsts().RenumberCall(oldId, newId);
}

// Instructions still in their stored form carry no status and nothing that an edit in RUN
// added: both leave them as they are.
void PdNetwork::ExitRunModeEdit()
{
    if (!m_pStoredInsts)
        m_CompInsts.ExitRunModeEdit();
}

void PdNetwork::ExitStatus(int first, int last)
{
    if (!m_pStoredInsts)
        m_CompInsts.ExitStatus(first, last);
}

int PdNetwork::IsEmpty()
{
    return !HasSource() && m_Title.m_Text.GetLength() == 0 && m_Comment.m_Text.GetLength() == 0 &&
                   m_CodeComments.GetSize() == 0 && GetBinarySize() == 0 && !m_nBookmarked
               ? 1
               : 0;
}

void PdNetwork::StoreNetwork(CCompMemFile& file) const
{
    file.WriteByte(1);
    file.WriteByte(NETWORK_VERSION);
    m_Title.Store(file);
    m_Comment.Store(file);
    m_CodeLines.Store(file);
    m_CodeComments.Store(file);
    file.WriteByte(static_cast<BYTE>(m_nLanguage));
    file.WriteLong(m_nBookmarked);
    if (!m_pStoredInsts)
    {
        m_CompInsts.Store(file);
        return;
    }
    DWORD length = 0;
    std::memcpy(&length, m_pStoredInsts.get(), sizeof length);
    file.Write(m_pStoredInsts.get() + sizeof length, length);
}

namespace
{
// A stored form read back.
class RecordReader final : public IRecordStream
{
public:
    RecordReader(const BYTE* pBytes, DWORD length) : m_pBytes(pBytes), m_nLength(length) {}
    UINT Read(void* lpBuf, UINT nCount) override
    {
        const UINT n = std::min<UINT>(nCount, m_nLength - m_nPosition);
        std::memcpy(lpBuf, m_pBytes + m_nPosition, n);
        m_nPosition += n;
        return n;
    }
    void Write(const void*, UINT) override { THROW_STATUS(E_FAIL); }

private:
    const BYTE* m_pBytes;
    DWORD m_nLength;
    DWORD m_nPosition = 0;
};
} // namespace

void PdNetwork::RetrieveCompInsts(CCompMemFile& file)
{
    // The record is read into a list of this thread's, which keeps its instructions for the
    // next network, so that a record the list cannot read fails the open as before; the
    // record's bytes are then kept as they were read, which the list reads again alike.
    static thread_local PdInstructionList t_Read;
    const DWORD start = file.GetPosition();
    t_Read.Retrieve(file);
    const bool bEmpty = t_Read.GetSize() == 0;
    t_Read.Empty();
    if (bEmpty)
    {
        // Nothing to keep: the network's own list stays as Empty left it.
        return;
    }
    const DWORD end = file.GetPosition();
    const DWORD length = end - start;
    m_pStoredInsts = std::make_unique_for_overwrite<BYTE[]>(sizeof length + length);
    std::memcpy(m_pStoredInsts.get(), &length, sizeof length);
    file.Seek(static_cast<LONG>(start), CFile::begin);
    file.ReadBytes(m_pStoredInsts.get() + sizeof length, length);
}

PdInstructionList& PdNetwork::MakeCompInsts() const
{
    auto& list = const_cast<PdInstructionList&>(m_CompInsts);
    DWORD length = 0;
    std::memcpy(&length, m_pStoredInsts.get(), sizeof length);
    RecordReader reader(m_pStoredInsts.get() + sizeof length, length);
    list.Retrieve(reader);
    m_pStoredInsts.reset();
    return list;
}

void PdNetwork::RetrieveNetwork(CCompMemFile& file)
{
    Empty();
    const BYTE recordVersion = file.ReadByte();
    if (recordVersion > 1)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    const BYTE version = recordVersion == 0 ? 0 : file.ReadByte();
    if (version > NETWORK_VERSION)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    if (version <= 2)
    {
        // One comment list: the title, then the lines of the comment.
        PdCommentList comments(this);
        comments.Retrieve(file);
        m_Title = CString();
        m_Comment = CString();
        CString text;
        for (int i = 0; i < comments.GetSize(); ++i)
        {
            PdComment* pComment = nullptr;
            if (!comments.GetAt(i, pComment) || pComment == nullptr)
                continue;
            if (i == 0)
            {
                m_Title = pComment->m_Text;
                continue;
            }
            text += pComment->m_Text.GetString();
            text += "\r\n";
        }
        m_Comment = text;
    }
    else
    {
        m_Title.Retrieve(file);
        m_Comment.Retrieve(file);
        m_CodeLines.Retrieve(file);
    }
    m_CodeComments.Retrieve(file);
    if (version <= 3)
    {
        for (int i = 0; i < m_CodeComments.GetSize(); ++i)
        {
            PdComment* pComment = nullptr;
            if (m_CodeComments.GetAt(i, pComment) && pComment != nullptr)
                pComment->SetType(ConvertOldCommentType(pComment->GetType()));
        }
    }
    // The record's own language must be of the kind (cell or line) of the network that the
    // list made for it; none keeps the list's. Otherwise the network would be stored under a
    // language that no list could read back.
    const LANGUAGE language = static_cast<LANGUAGE>(file.ReadByte());
    if (!PdIsCellLanguage(language) && !PdIsLineLanguage(language) && language != PD_LANG_NONE)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    if (language != PD_LANG_NONE && m_nLanguage != PD_LANG_NONE &&
        PdIsCellLanguage(language) != PdIsCellLanguage(m_nLanguage))
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    if (language != PD_LANG_NONE)
        m_nLanguage = language;
    if (version >= 2)
        m_nBookmarked = file.ReadLong();
    if (version == 0)
    {
        const WORD length = file.ReadWord();
        file.RequireBytes(length);
        file.Seek(length, CFile::current);
    }
    else
    {
        RetrieveCompInsts(file);
    }
    const IPdProgramHost* pHost = PdFindProgramHost(this);
    if (pHost == nullptr)
        return;
    const auto* pProject = static_cast<const PdProject*>(QueryContainer(g_pdProjectID));
    if (pHost->IsInRunModeEdit() || (pProject != nullptr && pProject->IsLSBR()))
        RemoveCompInsts();
}
