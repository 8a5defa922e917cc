// EX_UnknownWizardConfiguration: the raw data of a configuration of unknown kind.
#include "Ifaceset/wizard/EX_UnknownWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>

// {7F9AEE4D-02DE-4756-B9FF-97D9D4F160A6}
const GUID g_exUnknownWizardConfigurationID = {
    0x7F9AEE4D, 0x02DE, 0x4756, {0xB9, 0xFF, 0x97, 0xD9, 0xD4, 0xF1, 0x60, 0xA6}};

PD_REGISTER_FACTORY(EX_UnknownWizardConfiguration, g_exUnknownWizardConfigurationID)

namespace
{
constexpr WIZARD_CONFIG_TYPE UnknownType = WIZ_KIND_UNKNOWN;
constexpr BYTE SubForm = 0;
} // namespace

EX_UnknownWizardConfiguration::EX_UnknownWizardConfiguration(int nCount, PdObject* pContainer)
    : PdWizardConfiguration(UnknownType, pContainer), m_nCount(nCount)
{
    Register(g_exUnknownWizardConfigurationID, &EX_UnknownWizardConfiguration::Factory);
}

EX_UnknownWizardConfiguration::EX_UnknownWizardConfiguration(const EX_UnknownWizardConfiguration& other)
    : PdWizardConfiguration(other)
{
    m_RawData.Copy(other.m_RawData);
    m_nCount = other.m_nCount;
}

EX_UnknownWizardConfiguration::~EX_UnknownWizardConfiguration() = default;

PdObject& EX_UnknownWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther =
            static_cast<const EX_UnknownWizardConfiguration*>(pSource->QueryBase(g_exUnknownWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_UnknownWizardConfiguration& EX_UnknownWizardConfiguration::operator=(const EX_UnknownWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    PdWizardConfiguration::operator=(other);
    m_RawData.Copy(other.m_RawData);
    m_nCount = other.m_nCount;
    return *this;
}

const GUID& EX_UnknownWizardConfiguration::GetClsId() const
{
    return g_exUnknownWizardConfigurationID;
}

void* EX_UnknownWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exUnknownWizardConfigurationID)
        return const_cast<EX_UnknownWizardConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

PdObject* EX_UnknownWizardConfiguration::Clone() const
{
    return new EX_UnknownWizardConfiguration(*this);
}

PdObject* EX_UnknownWizardConfiguration::Factory()
{
    return PdMakeObject<EX_UnknownWizardConfiguration>();
}

void EX_UnknownWizardConfiguration::Store(CCompMemFile& file) const
{
    PdWizardConfiguration::Store(file);
    file.WriteByte(SubForm);
    file.WriteDWord(static_cast<DWORD>(m_RawData.GetSize()));
    if (m_RawData.GetSize() > 0)
        file.Write(m_RawData.GetData(), static_cast<UINT>(m_RawData.GetSize()));
}

int EX_UnknownWizardConfiguration::Retrieve(CCompMemFile& file)
{
    if (PdWizardConfiguration::Retrieve(file) == 0 || file.ReadByte() != SubForm)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    const DWORD n = file.ReadDWord();
    if (n > file.GetRemaining())
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_RawData.SetSize(static_cast<int>(n));
    if (n > 0)
        file.ReadBytes(m_RawData.GetData(), n);
    SetConfigType(UnknownType);
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    return 1;
}

void EX_UnknownWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    BYTE* pEntry = pCursor;
    EX_DescriptionWriter::PutBytes(pCursor, m_RawData.GetData(), static_cast<DWORD>(m_RawData.GetSize()));
    pCursor = pEntry;
}

int EX_UnknownWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    if (PdWizardConfiguration::InitFromDescriptionParam(cursor) == 0)
        return 0;
    cursor.SetPosition(pEntry);
    const DWORD n = cursor.GetRemaining();
    m_RawData.SetSize(static_cast<int>(n));
    if (n > 0)
        cursor.ReadBytes(m_RawData.GetData(), n);
    cursor.SetPosition(pEntry);
    SetConfigType(UnknownType);
    return 1;
}

void EX_UnknownWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    PdWizardConfiguration::AssignDefaultName(baseName.IsEmpty() ? CString(EXString(TitleTextId)) : baseName);
}
