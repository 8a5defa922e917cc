// PdPou: the unit's copying, protection and password, time stamps, networks and its record.
#include "Sysbase/code/PdPou.h"

#include "Sysbase/project/PdPasswordScrambler.h"
#include "Sysbase/code/PdPouMap.h"
#include "Sysbase/code/PdProgramHost.h"

#include "Sysbase/code/PdTypeConvert.h"

#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/codec/CInstruction.h>
#include <win/CodePage.h>
#include <win/Time.h>

// {2B729BA5-E34B-11D5-9CCE-00065B86EC20}
const GUID g_pdPouID = {0x2B729BA5, 0xE34B, 0x11D5, {0x9C, 0xCE, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdPou, g_pdPouID)

namespace
{
constexpr BYTE POU_VERSION = 10;

// The source column (user 0, library 1, wizard 2, system 3) of a protection word, or -1.
int SourceColumn(Pd_PROTECTION protection)
{
    for (int column = 0; column < 4; ++column)
    {
        if (protection & (0x111u << column))
            return column;
    }
    return -1;
}

SYSTEMTIME Now()
{
    SYSTEMTIME time{};
    GetLocalTime(&time);
    return time;
}
} // namespace

PdPouDependancies& PdPouDependancies::operator=(const PdPouDependancies& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    other.ForEach([this](const EXString& name, const Pd_ID& id) { SetAt(name, id); });
    return *this;
}

void PdPouDependancies::SetAt(const EXString& name, const Pd_ID& id)
{
    if (auto* pNode = m_Entries.FindNode(name))
        pNode->value = id;
    else
        m_Entries.SetAt(name, id);
}

bool PdPouDependancies::Lookup(const EXString& name, Pd_ID& id) const
{
    return m_Entries.Lookup(name, id) != 0;
}

void PdPouDependancies::SetGUID(const GUID& guid)
{
    for (auto* p = m_Entries.GetStartNode(); p != nullptr; p = Tree::NextNode(p))
        p->value.guid = guid;
}

void PdPouDependancies::SetProtection(Pd_PROTECTION protection)
{
    const int target = SourceColumn(protection);
    if (target < 0)
        return;
    for (auto* p = m_Entries.GetStartNode(); p != nullptr; p = Tree::NextNode(p))
    {
        const int source = SourceColumn(p->value.protection);
        if (source < 0 || source == target)
            continue;
        const Pd_PROTECTION bits = p->value.protection & (0x111u << source);
        p->value.protection = (p->value.protection & ~bits) | ((bits >> source) << target);
    }
}

PdPou::PdPou(PdObject* pContainer)
    : PdLeaf(pContainer), m_Comment(this), m_Author(this), m_Networks(this), m_LocTable(this)
{
    m_Version.m_byMajor = 1;
    Empty();
}

PdPou::PdPou(const PdPou& other) : PdLeaf(nullptr), m_Comment(this), m_Author(this), m_Networks(this), m_LocTable(this)
{
    Empty();
    *this = other;
}

PdPou::~PdPou()
{
    Empty();
}

PdPou& PdPou::operator=(const PdPou& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdLeaf::operator=(other);
    m_Comment = other.m_Comment;
    m_Password.Copy(other.m_Password);
    m_Author = other.m_Author;
    m_TimeCreated = other.m_TimeCreated;
    m_TimeModified = other.m_TimeModified;
    m_nParamId = other.m_nParamId;
    m_Networks = other.m_Networks;
    m_LocTable = other.m_LocTable;
    m_Version = other.m_Version;
    m_nInst = other.m_nInst;
    m_Dependancies = other.m_Dependancies;
    m_nVarHeight = other.m_nVarHeight;
    return *this;
}

PdObject& PdPou::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdPou*>(pSource->QueryBase(g_pdPouID)))
        *this = *pOther;
    return *this;
}

const GUID& PdPou::GetClsId() const
{
    return g_pdPouID;
}

void* PdPou::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdPouID)
        return const_cast<PdPou*>(this);
    return PdLeaf::QueryBase(clsid);
}

PdObject* PdPou::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdPou::Factory()
{
    return PdMakeObject<PdPou>();
}

void PdPou::Empty()
{
    m_Comment = CString();
    m_Author = CString();
    m_Networks.Empty();
    m_LocTable.Empty();
    m_Dependancies.RemoveAll();
    m_nLockCount = 0;
    m_nParamId = 0;
    m_nInst = 1;
    m_nVarHeight = 100;
    m_Version = VERSION_TAG();
    m_TimeCreated = Now();
    m_TimeModified = m_TimeCreated;
}

void PdPou::SetName(const EXString& name)
{
    if (auto* pMap = static_cast<PdPouMap*>(QueryContainer(g_pdPouMapID)))
        pMap->SetName(GetID(), name);
    else
        RecordName(name);
}

void PdPou::SetID(const Pd_ID& id)
{
    if (auto* pMap = static_cast<PdPouMap*>(QueryContainer(g_pdPouMapID)))
        pMap->SetID(GetID(), id);
    else
        RecordID(id);
}

void PdPou::SetGUID(const GUID& guid)
{
    if (auto* pMap = static_cast<PdPouMap*>(QueryContainer(g_pdPouMapID)))
        pMap->SetGUID(GetID(), guid);
    else
        RecordGUID(guid);
}

void PdPou::RecordGUID(const GUID& guid)
{
    PdLeaf::SetGUID(guid);
    m_Dependancies.SetGUID(guid);
}

PdNodeType PdPou::GetNodeType() const
{
    const bool unprotected = IsUnProtected() != 0;
    if (IsUserProtected())
    {
        if (IsSBR())
            return unprotected ? 7 : 8;
        if (IsINT())
            return unprotected ? 9 : 10;
        return unprotected ? 5 : 6;
    }
    if (IsLibProtected())
    {
        if (IsSBR())
            return unprotected ? 17 : 18;
        if (IsINT())
            return unprotected ? 19 : 20;
    }
    else if (IsWizProtected())
    {
        if (IsSBR())
            return unprotected ? 12 : 18;
        if (IsINT())
            return unprotected ? 14 : 15;
    }
    return PdLeaf::GetNodeType();
}

void PdPou::Scramble()
{
    if (m_Password.GetSize() == 0)
        return;
    PdPasswordScrambleFn pfn = PdGetPasswordScrambler();
    if (pfn == nullptr)
        THROW_STATUS(SC_NO_PASSWORD_SCRAMBLER);
    pfn(m_Password, PdBlockPasswordKey());
}

void PdPou::SetProtection(Pd_PROTECTION protection, const CByteArray& password)
{
    // Refused before anything changes: a password is never held in the clear.
    const CByteArray held =
        PdHeldBlockPassword(m_Password, password, Pd_ID::ChangeProtection(GetProtection(), protection));
    PdLeaf::SetProtection(protection);
    m_Dependancies.SetProtection(protection);
    m_Password.Copy(held);
}

void PdPou::SetTimeCreated(const SYSTEMTIME* pTime)
{
    if (m_nLockCount == 0)
        m_TimeCreated = pTime != nullptr ? *pTime : Now();
}

void PdPou::SetTimeModified(const SYSTEMTIME* pTime)
{
    if (m_nLockCount != 0)
        return;
    m_TimeModified = pTime != nullptr ? *pTime : Now();
    // The main program carries the project's time of modification: a change of it makes the
    // times of the last comparison with the controller out of date, as the project's own
    // setter does.
    auto* pProject = static_cast<PdProject*>(QueryContainer(g_pdProjectID));
    if (pProject != nullptr && pProject->GetPou(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL)) == this)
        pProject->CleanComparedTimes();
    // Every unit of the program block: an edit of it needs a compile of the block.
    if (pProject != nullptr)
        pProject->MarkEdited(PD_BLOCKTYPE_OB);
}

void PdPou::LockTimeStamp(BOOL lock)
{
    if (lock)
        ++m_nLockCount;
    else if (m_nLockCount > 0)
        --m_nLockCount;
}

bool PdPou::FindUnitSymbol(PdUnitSymbol& symbol) const
{
    IPdProgramHost* pHost = PdFindProgramHost(this);
    IPdUnitSymbols* pSymbols = pHost != nullptr ? pHost->GetUnitSymbols() : nullptr;
    return pSymbols != nullptr && pSymbols->FindByName(GetName().GetString(), GetGUID(), &symbol);
}

void PdPou::GetComment(PdString& comment) const
{
    CString text;
    PdUnitSymbol symbol;
    if (FindUnitSymbol(symbol))
        text = symbol.m_strComment;
    text += m_Comment.m_Text.GetString();
    comment = text;
}

void PdPou::SetComment(const PdString& comment)
{
    PdUnitSymbol symbol;
    if (!FindUnitSymbol(symbol))
    {
        m_Comment = comment;
        return;
    }
    PdUnitSymbol changed = symbol;
    changed.m_strComment = comment.m_Text.GetString();
    // Plain units and instructions keep their symbol in the unit table, library units in
    // their library's table.
    const bool pouTable = GetGUID() == GUID_NULL || IsInst();
    PdFindProgramHost(this)->GetUnitSymbols()->Replace(pouTable, GetGUID(), symbol, changed);
    m_Comment = CString();
}

void PdPou::SetLocals(const PdLocTable& table)
{
    m_LocTable = table;
    if (!IsSBR())
        return;
    IPdProgramHost* pHost = PdFindProgramHost(this);
    if (pHost == nullptr)
        return;
    CComPtr<ISigZelServer>& server = pHost->GetSigServer();
    CComPtr<ISigZelSignature> signature;
    if (!server || FAILED(server->GetSignature(CInstruction::ID_CALL, GetID().offset, &signature)) || !signature ||
        FAILED(signature->DeleteAllParameters()))
        return;
    int added = 0;
    for (int row = 0; row < m_LocTable.GetSize(); ++row)
    {
        const PdLocal* pLocal = nullptr;
        if (!m_LocTable.GetAt(static_cast<WORD>(row), pLocal) || pLocal == nullptr)
            continue;
        // Rows without a name hold no variable yet.
        if (!pLocal->IsParameter() || !pLocal->IsValidParm() || pLocal->GetName().m_Text.IsEmpty())
            continue;
        CComPtr<ISigZelParameter> parameter;
        HRESULT created = parameter.CoCreateInstance(CLSID_SigZelParameter);
        if (FAILED(created) && AutoRegister("CLSID_SigZelParameter"))
            created = parameter.CoCreateInstance(CLSID_SigZelParameter);
        if (FAILED(created) || !parameter)
            continue;
        const CString& name = pLocal->GetName().m_Text;
        const std::u16string wide =
            ZelToUtf16(std::string_view(name.GetString(), static_cast<size_t>(name.GetLength())));
        parameter->SetName(wide.c_str());
        parameter->SetVarType(static_cast<eSIGZel_VAR_TYPE>(pLocal->GetVarType()));
        parameter->SetDataTypes(pLocal->GetDataType());
        parameter->SetDefStatusFormat(SigConvert(pLocal->GetStatFormat()));
        parameter->SetMemoryAreas(pLocal->GetMemArea());
        int index = 0;
        if (SUCCEEDED(signature->AddParameter(parameter, &index)))
            ++added;
    }
    signature->SetExecutionStatusScheme(added > 1 ? 4 : 0);
}

WORD PdPou::GetNumCodeNetworks() const
{
    WORD count = 0;
    for (int i = 0; i < m_Networks.GetSize(); ++i)
    {
        const PdNetwork* pNetwork = GetNetwork(static_cast<WORD>(i));
        if (pNetwork != nullptr && pNetwork->GetCompInsts().GetSize() > 0)
            count = static_cast<WORD>(i + 1);
    }
    return count;
}

int PdPou::InsertNetwork(WORD index, LANGUAGE language, int count)
{
    if (language == PD_LANG_NONE)
    {
        const IPdProgramHost* pHost = PdFindProgramHost(this);
        if (pHost == nullptr)
            return 0;
        language = pHost->GetLang();
    }
    if (!PdIsCellLanguage(language) && !PdIsLineLanguage(language))
        return 0;
    for (int i = 0; i < count; ++i)
    {
        const int inserted = PdIsCellLanguage(language) ? m_Networks.InsertCellNetwork(index, language)
                                                        : m_Networks.InsertLineNetwork(index, language);
        if (inserted == 0)
            break;
    }
    return 1;
}

void PdPou::DeleteNetwork(WORD index, int count)
{
    for (int i = 0; i < count; ++i)
        m_Networks.RemoveAt(index);
}

void PdPou::SwitchToSymbol(int mode, int force)
{
    if (IsLibProtected() && !force)
        return;
    m_Networks.SwitchToSymbol(*this, mode);
}

void PdPou::SwitchToValue(int mode, int force)
{
    if (IsLibProtected() && !force)
        return;
    m_Networks.SwitchToValue(*this, mode);
}

void PdPou::RefreshSymUses(int flag)
{
    if (flag)
        m_Networks.UpdateSymUses(1);
    m_Networks.UpdateSymUses(0);
}

int PdPou::HasBookMarks() const
{
    bool found = false;
    m_Networks.ForEachNetwork([&found](const PdNetwork& n) { found = found || n.IsBookMarked(); });
    return found ? 1 : 0;
}

LONG PdPou::FindBookmark(WORD& index, int& found, int forward, int wrap) const
{
    const int n = m_Networks.GetSize();
    int position = index == 0xFFFF ? (forward ? -1 : n) : index;
    found = 0;
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass)
    {
        for (;;)
        {
            position += forward ? 1 : -1;
            if (position < 0 || position >= n)
                break;
            index = static_cast<WORD>(position);
            const PdNetwork* pNetwork = GetNetwork(index);
            if (pNetwork != nullptr && pNetwork->IsBookMarked())
            {
                found = 1;
                return 0;
            }
        }
        position = forward ? -1 : n;
    }
    return 0;
}

void PdPou::Store(CCompMemFile& file) const
{
    file.WriteByte(POU_VERSION);
    PdString(GetName()).Store(file);
    m_Comment.Store(file);
    m_Author.Store(file);
    file.WriteByteArray(m_Password);
    file.WriteByte(static_cast<BYTE>(m_nParamId));
    file.WriteByte(m_Version.m_byMajor);
    file.WriteByte(m_Version.m_byMinor);
    file.WriteSystemTime(m_TimeCreated);
    file.WriteSystemTime(m_TimeModified);
    m_Networks.Store(file);
    m_LocTable.Store(file);
    file.WriteLong(m_Dependancies.GetCount());
    m_Dependancies.ForEach(
        [&file](const EXString& name, const Pd_ID& id)
        {
            PdString(name).Store(file);
            file.WriteByte(7);
            file.WriteLong(id.type);
            file.WriteWord(id.offset);
            file.WriteDWord(id.protection);
            file.WriteGuid(id.guid);
        });
    file.WriteLong(m_nInst);
    file.WriteLong(m_nVarHeight);
}

void PdPou::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE v = file.ReadByte();
    if (v > POU_VERSION)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    const int form = v > 7 ? 0 : 2;
    PdString name;
    name.Retrieve(file, form);
    RecordName(name.m_Text);
    if (v <= 3)
    {
        m_Comment.Retrieve(file, 2);
        if (v >= 1)
            m_Author.Retrieve(file, 2);
    }
    else if (v <= 7)
    {
        m_Author.Retrieve(file, 2);
    }
    else
    {
        m_Comment.Retrieve(file, 0);
        m_Author.Retrieve(file, 0);
    }
    file.ReadByteArray(m_Password);
    m_nParamId = file.ReadByte();
    Pd_PROTECTION protection = GetProtection();
    if (v < 5)
        protection = file.ReadByte() != 0 ? 0x200 : PD_PROT_DEFAULT;
    else if (v < 10)
        protection = file.ReadWord();
    if (v < 10)
    {
        PdLeaf::SetProtection(protection);
        // Records before version 5 held the password in the clear.
        if (v < 5)
            Scramble();
    }
    if (v > 1)
    {
        m_Version.m_byMajor = file.ReadByte();
        m_Version.m_byMinor = file.ReadByte();
    }
    if (v > 2)
    {
        m_TimeCreated = file.ReadSystemTime();
        m_TimeModified = file.ReadSystemTime();
    }
    m_Networks.Retrieve(file);
    if (v < 8)
    {
        PdCommentList comments(this);
        comments.Retrieve(file);
        CString joined;
        for (int i = 0; i < comments.GetSize(); ++i)
        {
            PdComment* pComment = nullptr;
            if (i > 0)
                joined += "\r\n";
            if (comments.GetAt(i, pComment) && pComment != nullptr)
                joined += pComment->m_Text.GetString();
        }
        m_Comment = joined;
    }
    m_LocTable.Retrieve(file);
    if (v >= 6 && v <= 9)
        PdLeaf::SetGUID(file.ReadGuid());
    if (IsLibProtected() && GetGUID() == GUID_NULL)
        PdLeaf::SetProtection(0x400);
    if (v > 6)
    {
        m_Dependancies.RemoveAll();
        const LONG count = file.ReadLong();
        if (count < 0)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        file.RequireBytes(static_cast<ULONGLONG>(count), 3);
        for (LONG i = 0; i < count; ++i)
        {
            PdString entryName;
            entryName.Retrieve(file, form);
            Pd_ID id;
            if (v < 10)
            {
                id.type = file.ReadLong();
                id.offset = static_cast<WORD>(file.ReadDWord() & 0xFFFF);
            }
            else
            {
                file.ReadByte();
                id.type = file.ReadLong();
                id.offset = file.ReadWord();
                id.protection = file.ReadDWord();
                id.guid = file.ReadGuid();
            }
            m_Dependancies.SetAt(entryName.m_Text, id);
        }
        m_nInst = file.ReadLong();
    }
    if (v > 8)
        m_nVarHeight = file.ReadLong();
}
