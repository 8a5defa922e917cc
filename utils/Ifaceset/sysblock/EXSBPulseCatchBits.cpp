// EXSBPulseCatchBits: pulse catch flags, parameter 143 in its two forms and the stored forms.
#include "Ifaceset/sysblock/EXSBPulseCatchBits.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <algorithm>

// {D357FEFC-09FB-4B3A-B017-C4EF7841535B}
const GUID g_pdEXSBPulseCatchBitsID = {0xD357FEFC, 0x09FB, 0x4B3A, {0xB0, 0x17, 0xC4, 0xEF, 0x78, 0x41, 0x53, 0x5B}};

namespace
{
constexpr int NAME_ID = 8384;
constexpr WORD ID_OFFSET = 5;
constexpr DWORD HELP_ID = 131383;
constexpr BYTE PAGE_VERSION = 1;
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBPulseCatchBits, g_pdEXSBPulseCatchBitsID)

EXSBPulseCatchBits::EXSBPulseCatchBits(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBPulseCatchBitsID, &EXSBPulseCatchBits::Factory);
    EXSBPulseCatchBits::Empty();
}

EXSBPulseCatchBits& EXSBPulseCatchBits::operator=(const EXSBPulseCatchBits& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    std::copy(std::begin(other.m_aFlags), std::end(other.m_aFlags), m_aFlags);
    m_nRecordVersion = other.m_nRecordVersion;
    return *this;
}

int EXSBPulseCatchBits::operator==(const EXSBPulseCatchBits& other) const
{
    return EXSBBase::operator==(other) && std::equal(std::begin(m_aFlags), std::end(m_aFlags), other.m_aFlags) ? 1 : 0;
}

int EXSBPulseCatchBits::Compare(const EXSBPulseCatchBits& other, int) const
{
    return *this == other;
}

void EXSBPulseCatchBits::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    m_nRecordVersion = 0;
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBPulseCatchBits::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_PULSE_BITS_ID;
}

void EXSBPulseCatchBits::SetPLCDefault()
{
    std::fill(std::begin(m_aFlags), std::end(m_aFlags), 0);
}

int EXSBPulseCatchBits::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsPulseCatchSupported(v); }, bSupported);
        int nInputs = 0;
        ReadFlag([&](int* v) { return pFeatures->GetTotalPulseCatch(v); }, nInputs);
        ReadFlag([&](int* v) { return pFeatures->GetSDBPulseStructVersion(v); }, m_nRecordVersion);
        SetSupported(bSupported);
        SetSupportedCount(std::clamp(nInputs, 0, INPUT_COUNT));
    }
    ValidateRanges();
    return 1;
}

int EXSBPulseCatchBits::GetPulseCatchBit(int nIndex) const
{
    return nIndex >= 0 && nIndex < INPUT_COUNT ? m_aFlags[nIndex] : 0;
}

void EXSBPulseCatchBits::SetPulseCatchBit(int nIndex, int nValue)
{
    if (nIndex >= 0 && nIndex < INPUT_COUNT)
        m_aFlags[nIndex] = nValue;
}

BYTE EXSBPulseCatchBits::GetPulseCatchByte(int k) const
{
    BYTE value = 0;
    for (int b = 0; b < 8; ++b)
    {
        if (GetPulseCatchBit(k * 8 + b))
            value = static_cast<BYTE>(value | (1 << b));
    }
    return value;
}

void EXSBPulseCatchBits::SetPulseCatchByte(int k, BYTE value)
{
    if (k < 0 || k >= INPUT_COUNT / 8)
        return;
    for (int b = 0; b < 8; ++b)
        m_aFlags[k * 8 + b] = (value >> b) & 1;
}

CString EXSBPulseCatchBits::FormatLabel(int nItem, int bAlternate)
{
    CString text;
    text.Format(bAlternate ? "E%d.%d" : "I%d.%d", nItem / 8, nItem % 8);
    return text;
}

CString EXSBPulseCatchBits::FormatAddress(int nColumn, int nRow, int bAlternate)
{
    return FormatLabel(nRow * 8 + nColumn, bAlternate) + ":";
}

CString EXSBPulseCatchBits::FormatValue(int nColumn, int nRow) const
{
    const int nItem = nRow * 8 + nColumn;
    return IsSupported(nItem) && GetPulseCatchBit(nItem) ? CString("x") : CString(".");
}

LONG EXSBPulseCatchBits::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    const int nLength = m_nRecordVersion != 0 ? 4 : 2;
    if (const LONG status = AllocBlock(nIndex, nLength, pParameter, pLength, ppBytes, pBlock))
        return status;
    pBlock[0] = GetPulseCatchByte(1);
    pBlock[1] = GetPulseCatchByte(0);
    if (m_nRecordVersion != 0)
        pBlock[3] = GetPulseCatchByte(2);
    return 0;
}

LONG EXSBPulseCatchBits::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (const LONG status = CheckLength(nLength, m_nRecordVersion != 0 ? 4 : 2))
        return status;
    SetPulseCatchByte(0, pBytes[1]);
    SetPulseCatchByte(1, pBytes[0]);
    SetPulseCatchByte(2, m_nRecordVersion != 0 ? pBytes[3] : 0);
    return 0;
}

void EXSBPulseCatchBits::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    for (int flag : m_aFlags)
        file.WriteLong(flag);
}

void EXSBPulseCatchBits::Retrieve(CCompMemFile& file, int nOlder)
{
    if (!nOlder && file.ReadByte() != 0)
    {
        for (int& flag : m_aFlags)
            flag = file.ReadLong();
    }
    else
    {
        BYTE old[8];
        file.ReadBytes(old, sizeof(old));
        SetPulseCatchByte(0, old[0]);
        SetPulseCatchByte(1, old[2]);
        SetPulseCatchByte(2, 0);
    }
    ValidateRanges();
}

void EXSBPulseCatchBits::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    for (int i = 0; i < INPUT_COUNT; ++i)
        text.AppendFormat("%s: %d\n", FormatLabel(i, 0).GetString(), m_aFlags[i]);
}
