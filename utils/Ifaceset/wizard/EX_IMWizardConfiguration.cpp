// EX_IMWizardConfiguration: module position, command byte and the module's addresses.
#include "Ifaceset/wizard/EX_IMWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>

// {32E17C4E-3A83-443A-9F81-5B8F05EA5182}
const GUID g_exIMWizardConfigurationID = {0x32E17C4E, 0x3A83, 0x443A, {0x9F, 0x81, 0x5B, 0x8F, 0x05, 0xEA, 0x51, 0x82}};

namespace
{
constexpr BYTE SubForm = 0;
constexpr int ModuleExtensionTextId = 15608;
constexpr int ModuleDataPageTextId = 12924;
constexpr int CommandBytePageTextId = 12639;

ADDRESS_STRUCT Direct(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}
} // namespace

EX_IMWizardConfiguration::EX_IMWizardConfiguration(WIZARD_CONFIG_TYPE type, PdObject* pContainer)
    : PdWizardConfiguration(type, pContainer)
{
    SetUniqueIdentifier(m_nModulePosition);
}

EX_IMWizardConfiguration::EX_IMWizardConfiguration(const EX_IMWizardConfiguration& other)
    : PdWizardConfiguration(other), PdWizardKind(other)
{
    m_nModulePosition = other.m_nModulePosition;
    m_nCommandByte = other.m_nCommandByte;
    m_nMoveToPosition = other.m_nMoveToPosition;
    m_nFirstRow = other.m_nFirstRow;
    m_nLastRow = other.m_nLastRow;
}

EX_IMWizardConfiguration::~EX_IMWizardConfiguration() = default;

PdObject& EX_IMWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther = static_cast<const EX_IMWizardConfiguration*>(pSource->QueryBase(g_exIMWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_IMWizardConfiguration& EX_IMWizardConfiguration::operator=(const EX_IMWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    PdWizardConfiguration::operator=(other);
    m_nModulePosition = other.m_nModulePosition;
    m_nCommandByte = other.m_nCommandByte;
    m_nMoveToPosition = other.m_nMoveToPosition;
    m_nFirstRow = other.m_nFirstRow;
    m_nLastRow = other.m_nLastRow;
    return *this;
}

const GUID& EX_IMWizardConfiguration::GetClsId() const
{
    return g_exIMWizardConfigurationID;
}

void* EX_IMWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exIMWizardConfigurationID)
        return const_cast<EX_IMWizardConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

void EX_IMWizardConfiguration::Empty()
{
    PdWizardConfiguration::Empty();
    SetUniqueIdentifier(m_nModulePosition);
    m_nMoveToPosition = 0;
    m_nFirstRow = -1;
    m_nLastRow = -1;
}

void EX_IMWizardConfiguration::Store(CCompMemFile& file) const
{
    PdWizardConfiguration::Store(file);
    file.WriteByte(SubForm);
    file.WriteLong(m_nModulePosition);
    file.WriteLong(m_nCommandByte);
}

int EX_IMWizardConfiguration::Retrieve(CCompMemFile& file)
{
    if (PdWizardConfiguration::Retrieve(file) == 0 || file.ReadByte() != SubForm)
        return 0;
    SetModulePosition(file.ReadLong());
    m_nCommandByte = file.ReadLong();
    return 1;
}

void EX_IMWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    PdWizardConfiguration::CreateDescriptionParam(pCursor);
    EX_DescriptionWriter::PutByte(pCursor, SubForm);
    EX_DescriptionWriter::PutByte(pCursor, static_cast<BYTE>(m_nModulePosition));
    EX_DescriptionWriter::PutByte(pCursor, static_cast<BYTE>(m_nCommandByte));
}

int EX_IMWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    Empty();
    if (PdWizardConfiguration::InitFromDescriptionParam(cursor) == 0 || cursor.ReadByte() != SubForm)
    {
        cursor.SetPosition(pEntry);
        return 0;
    }
    SetModulePosition(cursor.ReadByte());
    m_nCommandByte = cursor.ReadByte();
    return 1;
}

CString EX_IMWizardConfiguration::GetWizardUIExtensionString() const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(ModuleExtensionTextId)), GetEffectivePosition());
    return text;
}

void EX_IMWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(ModuleDataPageTextId)), static_cast<int>(GetStartingAddressOffset()),
                GetEndingAddressOffset(),
                static_cast<LPCSTR>(GetUpdateType() == 2 ? GetNewDataPageName() : GetDataPageName()));
    texts.Add(text);
}

void EX_IMWizardConfiguration::AddTreeNodesForConfig()
{
    PdWizardConfiguration::AddTreeNodesForConfig();
    if (GetConfigType() == WIZ_KIND_ASI_MODULE)
        return;
    CString text;
    text.Format("%s (%d)", static_cast<LPCSTR>(EXString(CommandBytePageTextId)), m_nCommandByte);
    AddPageNode(text, GetCommandBytePageID(), 0);
}

EX_IMModuleAddresses::EX_IMModuleAddresses(const EX_IMWizardConfiguration& config)
{
    const auto p = static_cast<DWORD>(config.GetEffectivePosition());
    const auto c = static_cast<DWORD>(config.GetCommandByte());
    m_nModulePosition = static_cast<int>(p);
    m_StatusWord = Direct(OPSIZE_WORD, AREA_SM, 220 + 50 * p);
    m_IdRegister = Direct(OPSIZE_BYTE, AREA_SM, 8 + 2 * p);
    m_NotPresentBit = Direct(OPSIZE_BIT, AREA_SM, 16 * p + 71);
    m_ConfigErrorBit = Direct(OPSIZE_BIT, AREA_SM, 16 * p + 79);
    m_CommandBit = Direct(OPSIZE_BIT, AREA_Q, 8 * c + 7);
    m_CommandByte = Direct(OPSIZE_BYTE, AREA_Q, c);
}
