// PdWizardConfiguration: the common fields of a wizard configuration and its stored record.
#include "Ifaceset/wizard/PdWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"
#include "Ifaceset/wizard/PdWizardConfigList.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CFile.h>
#include <win/Time.h>

// {C3E026AC-6C19-4BD6-B5C9-5F62862AEE9D}
const GUID g_pdWizardConfigurationID = {0xC3E026AC, 0x6C19, 0x4BD6, {0xB5, 0xC9, 0x5F, 0x62, 0x86, 0x2A, 0xEE, 0x9D}};

PD_REGISTER_FACTORY(PdWizardConfiguration, g_pdWizardConfigurationID)

namespace
{
constexpr BYTE RecordForm = 1;
constexpr BYTE BaseForm = 5;
constexpr BYTE AddressForm = 2;
constexpr int MaxNameLength = 30;
constexpr int DefaultNameTries = 20;
} // namespace

PdWizardConfiguration::PdWizardConfiguration(WIZARD_CONFIG_TYPE type, PdObject* pContainer)
    : PdFolder(pContainer), m_nType(type)
{
    Register(g_pdWizardConfigurationID, &PdWizardConfiguration::Factory);
    // A new configuration starts at VB0, as an emptied one does.
    SetStartingAddress(0);
}

PdWizardConfiguration::PdWizardConfiguration(const PdWizardConfiguration& other) : PdFolder(nullptr)
{
    *this = other;
}

PdWizardConfiguration::~PdWizardConfiguration() = default;

PdObject& PdWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther = static_cast<const PdWizardConfiguration*>(pSource->QueryBase(g_pdWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

PdWizardConfiguration& PdWizardConfiguration::operator=(const PdWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    PdFolder::operator=(other);
    m_nType = other.m_nType;
    m_strName = other.m_strName;
    m_StartingAddress = other.m_StartingAddress;
    m_strDataPageName = other.m_strDataPageName;
    m_strSymTableName = other.m_strSymTableName;
    m_TimeCreated = other.m_TimeCreated;
    m_TimeModified = other.m_TimeModified;
    m_nUpdateType = other.m_nUpdateType;
    m_Version = other.m_Version;
    m_bExisting = other.m_bExisting;
    m_nSavedMemory = other.m_nSavedMemory;
    m_strNewDataPageName = other.m_strNewDataPageName;
    m_strNewSymTableName = other.m_strNewSymTableName;
    m_nUniqueIdentifier = other.m_nUniqueIdentifier;
    m_KindData.Copy(other.m_KindData);
    m_bRaw = other.m_bRaw;
    m_RawRecord.Copy(other.m_RawRecord);
    return *this;
}

const GUID& PdWizardConfiguration::GetClsId() const
{
    return g_pdWizardConfigurationID;
}

void* PdWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdWizardConfigurationID)
        return const_cast<PdWizardConfiguration*>(this);
    return PdFolder::QueryBase(clsid);
}

PdObject* PdWizardConfiguration::Clone() const
{
    auto* pNew = new PdWizardConfiguration(*this);
    return pNew;
}

PdObject* PdWizardConfiguration::Factory()
{
    return PdMakeObject<PdWizardConfiguration>();
}

void PdWizardConfiguration::Empty()
{
    PdFolder::Empty();
    m_strName.Empty();
    SetStartingAddress(0);
    m_strDataPageName.Empty();
    m_strSymTableName.Empty();
    m_TimeCreated = SYSTEMTIME{};
    m_TimeModified = SYSTEMTIME{};
    m_nUpdateType = 0;
    m_Version = VERSION_TAG{1, 0};
    m_nSavedMemory = 0;
    m_strNewDataPageName.Empty();
    m_strNewSymTableName.Empty();
    m_nUniqueIdentifier = 0;
    m_KindData.RemoveAll();
    m_bRaw = false;
    m_RawRecord.RemoveAll();
}

void PdWizardConfiguration::SetTimes(const SYSTEMTIME& created, const SYSTEMTIME& modified)
{
    m_TimeCreated = created;
    m_TimeModified = modified;
}

void PdWizardConfiguration::StoreRecord(CByteArray& record) const
{
    if (m_bRaw)
    {
        record.Copy(m_RawRecord);
        return;
    }
    CCompMemFile file;
    file.WriteByte(RecordForm);
    file.WriteLong(m_nType);
    file.WriteWordString(m_strName);
    file.WriteLong(m_StartingAddress.m_eMode);
    file.WriteLong(m_StartingAddress.m_eSize);
    file.WriteDWord(m_StartingAddress.m_eArea);
    file.WriteDWord(m_StartingAddress.m_ulOffset);
    file.WriteWordString(m_strDataPageName);
    file.WriteWordString(m_strSymTableName);
    file.WriteSystemTime(m_TimeCreated);
    file.WriteSystemTime(m_TimeModified);
    file.WriteLong(m_nUpdateType);
    file.WriteByte(m_Version.m_byMajor);
    file.WriteByte(m_Version.m_byMinor);
    file.WriteLong(m_nSavedMemory);
    file.WriteWordString(m_strNewDataPageName);
    file.WriteWordString(m_strNewSymTableName);
    file.WriteLong(m_nUniqueIdentifier);
    if (m_KindData.GetSize() > 0)
        file.Write(m_KindData.GetData(), static_cast<UINT>(m_KindData.GetSize()));
    const auto n = static_cast<UINT>(file.GetLength());
    record.SetSize(n);
    file.SeekToBegin();
    if (n > 0)
        file.ReadBytes(record.GetData(), n);
}

void PdWizardConfiguration::Parse(CCompMemFile& file)
{
    if (file.ReadByte() != RecordForm)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    m_nType = static_cast<WIZARD_CONFIG_TYPE>(file.ReadLong());
    file.ReadWordString(m_strName);
    m_StartingAddress.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadLong());
    m_StartingAddress.m_eSize = static_cast<OPERAND_SIZE>(file.ReadLong());
    m_StartingAddress.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    m_StartingAddress.m_ulOffset = file.ReadDWord();
    file.ReadWordString(m_strDataPageName);
    file.ReadWordString(m_strSymTableName);
    m_TimeCreated = file.ReadSystemTime();
    m_TimeModified = file.ReadSystemTime();
    m_nUpdateType = file.ReadLong();
    m_Version.m_byMajor = file.ReadByte();
    m_Version.m_byMinor = file.ReadByte();
    m_nSavedMemory = file.ReadLong();
    file.ReadWordString(m_strNewDataPageName);
    file.ReadWordString(m_strNewSymTableName);
    m_nUniqueIdentifier = file.ReadLong();
    const DWORD rest = file.GetRemaining();
    m_KindData.SetSize(rest);
    if (rest > 0)
        file.ReadBytes(m_KindData.GetData(), rest);
}

void PdWizardConfiguration::RetrieveRecord(WIZARD_CONFIG_TYPE type, const CByteArray& record)
{
    const int bExisting = m_bExisting;
    Empty();
    m_bExisting = bExisting;
    m_nType = type;
    CCompMemFile file;
    if (record.GetSize() > 0)
        file.Write(record.GetData(), static_cast<UINT>(record.GetSize()));
    file.SeekToBegin();
    try
    {
        Parse(file);
        // The type inside the record must be the one the list gave.
        if (m_nType == type)
            return;
    }
    catch (const CStatusException&)
    {
    }
    Empty();
    m_bExisting = bExisting;
    m_nType = type;
    m_bRaw = true;
    m_RawRecord.Copy(record);
}

bool PdWizardConfiguration::operator==(const PdWizardConfiguration& other) const
{
    return m_nType == other.m_nType && GetUniqueIdentifier() == other.GetUniqueIdentifier();
}

void PdWizardConfiguration::Store(CCompMemFile& file) const
{
    file.WriteByte(0);
    file.WriteWord(static_cast<WORD>(m_nType));
    file.WriteByte(BaseForm);
    file.WriteWordString(m_strName);
    file.WriteWordString(m_strDataPageName);
    file.WriteWordString(m_strSymTableName);
    file.WriteByte(AddressForm);
    file.WriteByte(static_cast<BYTE>(m_StartingAddress.m_eMode));
    file.WriteByte(static_cast<BYTE>(m_StartingAddress.m_eSize));
    file.WriteDWord(static_cast<DWORD>(m_StartingAddress.m_eArea));
    file.WriteDWord(m_StartingAddress.m_ulOffset);
    file.WriteSystemTime(m_TimeCreated);
    file.WriteSystemTime(m_TimeModified);
}

int PdWizardConfiguration::Retrieve(CCompMemFile& file)
{
    const BYTE form = file.ReadByte();
    if (form != BaseForm)
    {
        m_Version = VERSION_TAG{form, 0};
        return 0;
    }
    file.ReadWordString(m_strName);
    file.ReadWordString(m_strDataPageName);
    file.ReadWordString(m_strSymTableName);
    const BYTE addressForm = file.ReadByte();
    const BYTE mode = file.ReadByte();
    BYTE size = file.ReadByte();
    // Before address form 2 the size codes above 8 were kept at half their value.
    if (addressForm < 2 && size > 8)
        size = static_cast<BYTE>(size * 2);
    m_StartingAddress.m_eMode = static_cast<ADDRESSING_MODE>(mode);
    m_StartingAddress.m_eSize = static_cast<OPERAND_SIZE>(size);
    m_StartingAddress.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    m_StartingAddress.m_ulOffset = addressForm >= 1 ? file.ReadDWord() : file.ReadWord();
    m_TimeCreated = file.ReadSystemTime();
    m_TimeModified = file.ReadSystemTime();
    return 1;
}

int PdWizardConfiguration::GetDescriptionParamSize() const
{
    return 55 + m_strName.GetLength() + m_strDataPageName.GetLength() + m_strSymTableName.GetLength();
}

void PdWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    PutWord(pCursor, static_cast<WORD>(m_nType));
    PutByte(pCursor, BaseForm);
    PutString(pCursor, m_strName);
    PutString(pCursor, m_strDataPageName);
    PutString(pCursor, m_strSymTableName);
    PutDWord(pCursor, m_StartingAddress.m_ulOffset);
    PutDWord(pCursor, static_cast<DWORD>(m_StartingAddress.m_eArea));
    PutSystemTime(pCursor, m_TimeCreated);
    PutSystemTime(pCursor, m_TimeModified);
}

int PdWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    PdFolder::Empty();
    m_StartingAddress.m_eMode = ADDR_DIRECT;
    m_StartingAddress.m_eSize = OPSIZE_BYTE;
    m_StartingAddress.m_eArea = AREA_V;
    m_StartingAddress.m_ulOffset = 0;
    m_nUpdateType = 0;
    m_bExisting = 0;
    m_nSavedMemory = 0;
    m_nType = static_cast<WIZARD_CONFIG_TYPE>(cursor.ReadWord());
    if (cursor.ReadByte() != BaseForm)
    {
        cursor.SetPosition(pEntry);
        return 0;
    }
    cursor.ReadString(m_strName);
    cursor.ReadString(m_strDataPageName);
    cursor.ReadString(m_strSymTableName);
    m_StartingAddress.m_ulOffset = cursor.ReadDWord();
    m_StartingAddress.m_eArea = static_cast<MEMORY_AREA_MASK>(cursor.ReadDWord());
    const SYSTEMTIME created = cursor.ReadSystemTime();
    const SYSTEMTIME modified = cursor.ReadSystemTime();
    SetTimeCreated(&created);
    SetTimeModified(&modified);
    return 1;
}

void PdWizardConfiguration::GetDescriptionParam(CByteArray& param) const
{
    const int n = GetDescriptionParamSize();
    param.SetSize(n);
    if (n <= 0)
        return;
    BYTE* pCursor = param.GetData();
    CreateDescriptionParam(pCursor);
}

long PdWizardConfiguration::ValidateAndSetName(const CString& name)
{
    CString trimmed = name;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return SC_NAME_EMPTY;
    if (trimmed.GetLength() > MaxNameLength)
        return SC_NAME_TOO_LONG;
    auto* pList = static_cast<PdWizardConfigList*>(QueryContainer(g_pdWizardConfigListID));
    if (pList == nullptr)
        return 0;
    const long status = pList->ValidateConfigurationName(trimmed);
    if (status == 0)
        m_strName = trimmed;
    return status;
}

void PdWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    if (ValidateAndSetName(baseName) == 0)
        return;
    for (int i = 1; i <= DefaultNameTries; ++i)
    {
        CString numbered;
        numbered.Format("%s %d", static_cast<LPCSTR>(baseName), i);
        if (ValidateAndSetName(numbered) == 0)
            return;
    }
}

int PdWizardConfiguration::ConfigSizeHasGrown() const
{
    return m_nSavedMemory >= 1 && CalculateConfigSize() > m_nSavedMemory ? 1 : 0;
}

int PdWizardConfiguration::GetMemoryRequiredDelta(int& nStart, int& nSize) const
{
    if (ConfigSizeHasGrown() == 0)
        return 0;
    nStart = static_cast<int>(m_StartingAddress.m_ulOffset) + static_cast<int>(m_nSavedMemory);
    nSize = CalculateConfigSize() - static_cast<int>(m_nSavedMemory);
    return 1;
}

void PdWizardConfiguration::SetTimeCreated(const SYSTEMTIME* pTime)
{
    if (pTime != nullptr)
        m_TimeCreated = *pTime;
    else
        GetLocalTime(&m_TimeCreated);
}

void PdWizardConfiguration::SetTimeModified(const SYSTEMTIME* pTime)
{
    if (pTime != nullptr)
        m_TimeModified = *pTime;
    else
        GetLocalTime(&m_TimeModified);
}

CString PdWizardConfiguration::GetWizardTitle(int nTextId, int bWithName) const
{
    // The kinds that this class holds as they are read (the text display, a counter, an
    // unknown kind) title themselves by their type when no text is asked for.
    if (nTextId == 0)
    {
        switch (m_nType)
        {
        case 1:
            nTextId = 4813;
            break;
        case 4:
            nTextId = 10027;
            break;
        case 255:
            nTextId = 15591;
            break;
        default:
            break;
        }
    }
    CString title = EXString(nTextId);
    if (m_bExisting != 0 && bWithName != 0)
    {
        title += " (";
        title += m_strName;
        title += ")";
    }
    return title;
}

namespace
{
// The tree identities of a wizard type: id type, folder and page node types, folder and
// page help ids.
struct WizardTreeIdentity
{
    WIZARD_CONFIG_TYPE type;
    Pd_IDType idType;
    PdNodeType folderType;
    PdNodeType pageType;
    unsigned long folderHelp;
    unsigned long pageHelp;
};

constexpr WizardTreeIdentity WizardTreeIdentities[] = {
    {WIZ_KIND_ASI_MODULE, 7000, 53, 54, 0x2024D, 0x20254},
    {WIZ_KIND_POSITION_MODULE, 7001, 62, 63, 0x20188, 0x201F4},
    {WIZ_KIND_MODEM_MODULE, 7002, 59, 60, 0x60020, 0x2BF20},
    {WIZ_KIND_ETHERNET_MODULE, 7003, 65, 66, 0x20264, 0x2BF87},
    {WIZ_KIND_INTERNET_MODULE, 7004, 69, 70, 0x20286, 0x2BF8D},
    {WIZ_KIND_PID, 7005, 75, 76, 0x2014C, 0x20150},
    {WIZ_KIND_RECIPE, 7007, 81, 82, 0x410D, 0x410A},
    {WIZ_KIND_TEXT_DISPLAY, 7009, 85, 86, 0x202BF, 0x414A},
    {WIZ_KIND_HIGH_SPEED_COUNTER, 7010, 67, 67, 0x20159, 0},
    {WIZ_KIND_DATA_LOG, 7011, 56, 57, 0x4114, 0x4118},
    {WIZ_KIND_NET_READ_WRITE, 7012, 72, 73, 0x20154, 0x20216},
};
// Pulse-train output, the unknown configuration and any other type.
constexpr WizardTreeIdentity OtherWizardTreeIdentity = {WIZ_KIND_PULSE_OUTPUTS, 7006, 78, 79, 0x20194, 0x60001};
constexpr int MemoryPageTextId = 19003;

const WizardTreeIdentity& TreeIdentityOf(WIZARD_CONFIG_TYPE type)
{
    for (const WizardTreeIdentity& identity : WizardTreeIdentities)
    {
        if (identity.type == type)
            return identity;
    }
    return OtherWizardTreeIdentity;
}
} // namespace

Pd_IDType PdWizardConfiguration::GetPdIDTypeForConfig() const
{
    return TreeIdentityOf(m_nType).idType;
}

PdNodeType PdWizardConfiguration::GetFolderTypeForConfig() const
{
    return TreeIdentityOf(m_nType).folderType;
}

PdNodeType PdWizardConfiguration::GetNodeItemTypeForConfig() const
{
    return TreeIdentityOf(m_nType).pageType;
}

unsigned long PdWizardConfiguration::GetHelpLinkForConfig(int which) const
{
    if (which == -1)
        return TreeIdentityOf(m_nType).folderHelp;
    if (which == -2)
        return TreeIdentityOf(m_nType).pageHelp;
    return 0;
}

void PdWizardConfiguration::AddTreeNodesForConfig()
{
    if (m_bExisting != 0)
    {
        while (GetNodeCnt() > 0)
            RemoveNodeAt(0);
    }
    SetName(EXString(m_strName + GetWizardUIExtensionString()));
    SetIDOffset(static_cast<WORD>(GetUniqueIdentifier()));
    SetIDType(GetPdIDTypeForConfig());
    SetNodeType(GetFolderTypeForConfig());
    SetHelp(GetHelpLinkForConfig(-1));
    CString text;
    text.Format("%s (VB%d - VB%d)", static_cast<LPCSTR>(CString(EXString(MemoryPageTextId))),
                static_cast<int>(GetStartingAddressOffset()), GetEndingAddressOffset());
    const bool bOwnPage = m_nType == WIZ_KIND_TEXT_DISPLAY || m_nType == WIZ_KIND_INTERNET_MODULE ||
                          m_nType == WIZ_KIND_RECIPE || m_nType == WIZ_KIND_DATA_LOG;
    AddPageNode(text, bOwnPage ? 641 : 500, static_cast<int>(GetHelpLinkForConfig(-2)));
}

int PdWizardConfiguration::AddPageNode(const CString& text, int nIdOffset, int nHelpId)
{
    const DWORD nHandle = NewLeafNode();
    PdNode* pNode = nHandle != 0 ? GetNode(nHandle) : nullptr;
    if (pNode == nullptr)
        return 0;
    pNode->SetName(EXString(text));
    pNode->SetNodeType(GetNodeItemTypeForConfig());
    pNode->SetIDType(7013);
    pNode->SetIDOffset(static_cast<WORD>(nIdOffset));
    pNode->SetHelp(nHelpId != 0 ? static_cast<DWORD>(nHelpId) : static_cast<DWORD>(nIdOffset + 0x20000));
    return 1;
}
