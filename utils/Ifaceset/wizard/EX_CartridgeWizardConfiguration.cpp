// EX_CartridgeWizardConfiguration: the stored forms' heads, number, sizes and texts the recipe
// and data log configurations share.
#include "Ifaceset/wizard/EX_CartridgeWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>

namespace
{
// The version byte and the number that follow the common part in the description parameter.
constexpr int CrtDescriptionHeadBytes = 6;
} // namespace

EX_CartridgeWizardConfiguration::EX_CartridgeWizardConfiguration(WIZARD_CONFIG_TYPE type, int nTitleTextId,
                                                                 PdObject* pContainer)
    : PdWizardConfiguration(type, pContainer), m_eType(type), m_nTitleTextId(nTitleTextId)
{
}

EX_CartridgeWizardConfiguration::EX_CartridgeWizardConfiguration(const EX_CartridgeWizardConfiguration& other)
    : PdWizardConfiguration(other), EX_MemCartridgeRecord(other), PdWizardKind(other), m_eType(other.m_eType),
      m_nTitleTextId(other.m_nTitleTextId), m_nNumber(other.m_nNumber)
{
}

EX_CartridgeWizardConfiguration::~EX_CartridgeWizardConfiguration() = default;

int EX_CartridgeWizardConfiguration::CalculateConfigSize() const
{
    int size = 0;
    for (int i = 0; i < GetNumberFields(); ++i)
        size += (*this)[i].GetMemoryRequired();
    return size;
}

bool EX_CartridgeWizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    CString* pName = POUNameOf(set, slot);
    if (pName == nullptr)
        return false;
    *pName = name;
    return true;
}

CString EX_CartridgeWizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    const CString* pName = const_cast<EX_CartridgeWizardConfiguration*>(this)->POUNameOf(set, slot);
    return pName != nullptr ? *pName : CString();
}

CString EX_CartridgeWizardConfiguration::GetWizardTitle(int /*nTextId*/, int bWithName) const
{
    return PdWizardConfiguration::GetWizardTitle(m_nTitleTextId, bWithName);
}

void EX_CartridgeWizardConfiguration::SetNumber(int nNumber)
{
    m_nNumber = nNumber;
    SetUniqueIdentifier(nNumber);
}

void EX_CartridgeWizardConfiguration::CopyRecord(const EX_CartridgeWizardConfiguration& other)
{
    PdWizardConfiguration::operator=(other);
    EX_MemCartridgeRecord::operator=(other);
}

void EX_CartridgeWizardConfiguration::EmptyRecord()
{
    PdWizardConfiguration::Empty();
    EX_MemCartridgeRecord::Initialize();
}

void EX_CartridgeWizardConfiguration::AddEmptyFields(int nFields)
{
    for (int i = 0; i < nFields; ++i)
        InsertFieldAt(0);
}

void EX_CartridgeWizardConfiguration::StoreHead(CCompMemFile& file) const
{
    PdWizardConfiguration::Store(file);
    EX_MemCartridgeRecord::Store(file);
    file.WriteByte(0);
    file.WriteLong(m_nNumber);
}

int EX_CartridgeWizardConfiguration::RetrieveHead(CCompMemFile& file)
{
    if (PdWizardConfiguration::Retrieve(file) == 0)
        return 0;
    if (EX_MemCartridgeRecord::Retrieve(file) == 0)
        return 0;
    if (file.ReadByte() != 0)
        return 0;
    SetNumber(file.ReadLong());
    return 1;
}

int EX_CartridgeWizardConfiguration::DescriptionHeadSize() const
{
    int nRecord = 0;
    EX_MemCartridgeRecord::GetDescriptionParamSize(&nRecord);
    return PdWizardConfiguration::GetDescriptionParamSize() + CrtDescriptionHeadBytes + nRecord;
}

void EX_CartridgeWizardConfiguration::CreateDescriptionHead(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    PdWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, 0);
    PutByte(pCursor, 0);
    PutDWord(pCursor, static_cast<DWORD>(m_nNumber));
}

bool EX_CartridgeWizardConfiguration::InitFromDescriptionHead(EX_DescriptionReader& cursor, const BYTE* pEntry)
{
    if (PdWizardConfiguration::InitFromDescriptionParam(cursor) == 0 || GetConfigType() != m_eType)
    {
        SetConfigType(m_eType);
        cursor.SetPosition(pEntry);
        return false;
    }
    if (cursor.ReadByte() != 0)
    {
        cursor.SetPosition(pEntry);
        return false;
    }
    SetVersion(0, cursor.ReadByte());
    SetNumber(cursor.ReadLong());
    return true;
}

bool EX_CartridgeWizardConfiguration::InitFromDescriptionRecord(EX_DescriptionReader& cursor, const BYTE* pEntry)
{
    if (EX_MemCartridgeRecord::InitFromDescriptionParam(cursor) == 0)
    {
        cursor.SetPosition(pEntry);
        return false;
    }
    return true;
}

CString EX_CartridgeWizardConfiguration::NumberedText(int nTextId) const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(nTextId)), m_nNumber);
    return text;
}

void EX_CartridgeWizardConfiguration::AssignNumberedName(const CString& baseName, int nTextId)
{
    PdWizardConfiguration::AssignDefaultName(baseName.IsEmpty() ? NumberedText(nTextId) : baseName);
}
