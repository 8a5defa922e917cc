// EXSBProtection: restriction class, the password scrambler, parameter 15 and the stored
// forms.
#include "Ifaceset/sysblock/EXSBProtection.h"

#include "Ifaceset/object/PasswordScramble.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"
#include "Ifaceset/sysblock/EXSBSettings.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <cstring>

// {1D96B0B0-1E58-4284-B136-55CDEFA9EEE7}
const GUID g_pdEXSBProtectionID = {0x1D96B0B0, 0x1E58, 0x4284, {0xB1, 0x36, 0x55, 0xCD, 0xEF, 0xA9, 0xEE, 0xE7}};

namespace
{

constexpr int NAME_ID = 8514;
constexpr WORD ID_OFFSET = 2;
constexpr DWORD HELP_ID = 131364;
constexpr BYTE PAGE_VERSION = 1;

} // namespace

EXSB_IMPLEMENT_PAGE(EXSBProtection, g_pdEXSBProtectionID)

EXSBProtection::EXSBProtection(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBProtectionID, &EXSBProtection::Factory);
    EXSBProtection::Empty();
}

EXSBProtection& EXSBProtection::operator=(const EXSBProtection& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    m_nRestrictionClass = other.m_nRestrictionClass;
    std::memcpy(m_aPassword, other.m_aPassword, PASSWORD_FIELD);
    m_bLevel4 = other.m_bLevel4;
    return *this;
}

int EXSBProtection::operator==(const EXSBProtection& other) const
{
    if (!EXSBBase::operator==(other))
        return 0;
    return GetPassword(1) == other.GetPassword(1) && m_nRestrictionClass == other.m_nRestrictionClass ? 1 : 0;
}

int EXSBProtection::Compare(const EXSBProtection& other, int) const
{
    return *this == other;
}

void EXSBProtection::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBProtection::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_PASSWORD_ID;
}

void EXSBProtection::SetPLCDefault()
{
    m_nRestrictionClass = 1;
    SetPassword(EXSBSettings::GetDefaultPassword(), 1);
}

int EXSBProtection::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsSDBPasswordSupported(v); }, bSupported);
        SetSupported(bSupported);
        SetSupportedCount(bSupported ? 1 : 0);
        ReadFlag([&](int* v) { return pFeatures->IsL4PWDSupported(v); }, m_bLevel4);
    }
    ValidateRanges();
    return 1;
}

void EXSBProtection::EnCrypt(unsigned char* pField, WORD nKey)
{
    Pd_GLOBAL_EnCrypt(pField, nKey, 8);
}

void EXSBProtection::DeCrypt(unsigned char* pField, WORD nKey)
{
    Pd_GLOBAL_DeCrypt(pField, nKey, 8);
}

void EXSBProtection::SetPassword(const CString& text, int bScramble)
{
    CString upper = text.Left(PASSWORD_CHARS);
    upper.MakeUpper();
    std::memset(m_aPassword, ' ', PASSWORD_CHARS);
    std::memcpy(m_aPassword, upper.GetString(), static_cast<size_t>(upper.GetLength()));
    m_aPassword[PASSWORD_CHARS] = 0;
    if (bScramble)
        EnCrypt(m_aPassword, EXSBSettings::GetPasswordKey());
}

void EXSBProtection::SetPassword(const unsigned char (&field)[PASSWORD_FIELD], int bScramble)
{
    std::memcpy(m_aPassword, field, PASSWORD_FIELD);
    if (bScramble)
        EnCrypt(m_aPassword, EXSBSettings::GetPasswordKey());
}

void EXSBProtection::GetPassword(unsigned char* pOut, int nSize, int bUnscramble) const
{
    if (pOut == nullptr || nSize < PASSWORD_FIELD)
        return;
    std::memcpy(pOut, m_aPassword, PASSWORD_FIELD);
    if (bUnscramble)
        DeCrypt(pOut, EXSBSettings::GetPasswordKey());
}

CString EXSBProtection::GetPassword(int bUnscramble) const
{
    unsigned char field[PASSWORD_FIELD + 1] = {};
    GetPassword(field, PASSWORD_FIELD, bUnscramble);
    return CString(reinterpret_cast<const char*>(field));
}

int EXSBProtection::ComparePassword(const EXSBProtection& other) const
{
    unsigned char own[PASSWORD_FIELD];
    unsigned char theirs[PASSWORD_FIELD];
    GetPassword(own, PASSWORD_FIELD, 1);
    other.GetPassword(theirs, PASSWORD_FIELD, 1);
    for (int i = 0; i < PASSWORD_FIELD; ++i)
    {
        if (own[i] != theirs[i])
            return theirs[i] < own[i] ? -1 : 1;
    }
    return 0;
}

CString EXSBProtection::GetRestrictionClassString() const
{
    int nId = 8523;
    if (m_nRestrictionClass >= 1 && m_nRestrictionClass <= 3)
        nId = 8514 + m_nRestrictionClass;
    CString text = GetString(15901);
    text += ":   ";
    text += GetString(nId);
    return text;
}

LONG EXSBProtection::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, PARAM_SIZE, pParameter, pLength, ppBytes, pBlock))
        return status;
    pBlock[1] = static_cast<unsigned char>(m_nRestrictionClass);
    std::memcpy(pBlock + 2, m_aPassword, PASSWORD_CHARS);
    return 0;
}

LONG EXSBProtection::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (const LONG status = CheckLength(nLength, PARAM_SIZE))
        return status;
    m_nRestrictionClass = pBytes[1];
    std::memcpy(m_aPassword, pBytes + 2, PASSWORD_CHARS);
    m_aPassword[PASSWORD_CHARS] = 0;
    return 0;
}

void EXSBProtection::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    file.Write(m_aPassword, PASSWORD_FIELD);
    file.WriteLong(m_nRestrictionClass);
}

void EXSBProtection::Retrieve(CCompMemFile& file, int nOlder)
{
    if (!nOlder && file.ReadByte() != 0)
    {
        file.ReadBytes(m_aPassword, PASSWORD_FIELD);
        m_nRestrictionClass = file.ReadLong();
    }
    else
    {
        unsigned char old[10];
        file.ReadBytes(old, sizeof(old));
        m_nRestrictionClass = old[0];
        std::memcpy(m_aPassword, old + 1, PASSWORD_FIELD);
    }
    ValidateRanges();
}

void EXSBProtection::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    text.AppendFormat("Restriction Class: %s\n", GetRestrictionClassString().GetString());
}
