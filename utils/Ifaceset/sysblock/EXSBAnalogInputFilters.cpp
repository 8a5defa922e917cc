// EXSBAnalogInputFilters: analog filter flags, samples and dead band, parameter 142 and the
// three stored layouts.
#include "Ifaceset/sysblock/EXSBAnalogInputFilters.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <algorithm>

// {4C13C7BD-7501-4F90-9500-8D53206EC1A8}
const GUID g_pdEXSBAnalogInputFiltersID = {
    0x4C13C7BD, 0x7501, 0x4F90, {0x95, 0x00, 0x8D, 0x53, 0x20, 0x6E, 0xC1, 0xA8}};

namespace
{
constexpr int NAME_ID = 15907;
constexpr WORD ID_OFFSET = 4;
constexpr DWORD HELP_ID = 131368;
constexpr BYTE PAGE_VERSION = 2;
constexpr int MEMORY_BUILTIN_ANALOGS = 20;
// Samples by position; 0 stands for 256.
constexpr int g_aSamples[8] = {2, 4, 8, 16, 32, 64, 128, 0};
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBAnalogInputFilters, g_pdEXSBAnalogInputFiltersID)

EXSBAnalogInputFilters::EXSBAnalogInputFilters(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBAnalogInputFiltersID, &EXSBAnalogInputFilters::Factory);
    EXSBAnalogInputFilters::Empty();
}

EXSBAnalogInputFilters& EXSBAnalogInputFilters::operator=(const EXSBAnalogInputFilters& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    std::copy(std::begin(other.m_aFilters), std::end(other.m_aFilters), m_aFilters);
    m_nSamples = other.m_nSamples;
    m_nDeadband = other.m_nDeadband;
    m_nBuiltIn = other.m_nBuiltIn;
    return *this;
}

int EXSBAnalogInputFilters::operator==(const EXSBAnalogInputFilters& other) const
{
    return EXSBBase::operator==(other) && std::equal(std::begin(m_aFilters), std::end(m_aFilters), other.m_aFilters) &&
                   m_nSamples == other.m_nSamples && m_nDeadband == other.m_nDeadband
               ? 1
               : 0;
}

int EXSBAnalogInputFilters::Compare(const EXSBAnalogInputFilters& other, int) const
{
    return *this == other;
}

void EXSBAnalogInputFilters::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    m_nBuiltIn = 0;
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBAnalogInputFilters::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_AI_FILTER_ID;
}

void EXSBAnalogInputFilters::SetPLCDefault()
{
    for (int i = 0; i < INPUT_COUNT; ++i)
        m_aFilters[i] = i < m_nBuiltIn ? 0 : 1;
    m_nSamples = 64;
    m_nDeadband = 20;
}

int EXSBAnalogInputFilters::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsAIFiltersSupported(v); }, bSupported);
        int nWords = 0;
        ReadFlag([&](int* v) { return pFeatures->GetTotalAIFilters(v); }, nWords);
        int nBuiltIn = m_nBuiltIn;
        ReadFlag([&](int* v) { return pFeatures->GetMemoryLimits(MEMORY_BUILTIN_ANALOGS, v); }, nBuiltIn);
        SetSupported(bSupported);
        SetSupportedCount(std::clamp(nWords, 0, INPUT_COUNT));
        m_nBuiltIn = std::min(nBuiltIn, INPUT_COUNT);
    }
    ValidateRanges();
    return 1;
}

int EXSBAnalogInputFilters::GetFilter(int nIndex) const
{
    return nIndex >= 0 && nIndex < INPUT_COUNT ? m_aFilters[nIndex] : 0;
}

void EXSBAnalogInputFilters::SetFilter(int nIndex, int bFilter)
{
    if (nIndex >= 0 && nIndex < INPUT_COUNT)
        m_aFilters[nIndex] = bFilter;
}

DWORD EXSBAnalogInputFilters::GetFilters() const
{
    DWORD mask = 0;
    for (int i = 0; i < INPUT_COUNT; ++i)
    {
        if (m_aFilters[i])
            mask |= DWORD{1} << i;
    }
    return mask;
}

void EXSBAnalogInputFilters::SetFilters(DWORD mask)
{
    for (int i = 0; i < INPUT_COUNT; ++i)
        m_aFilters[i] = static_cast<int>((mask >> i) & 1);
}

int EXSBAnalogInputFilters::GetSampleIndex() const
{
    for (int i = 0; i < 8; ++i)
    {
        if (g_aSamples[i] == m_nSamples)
            return i;
    }
    return 0;
}

void EXSBAnalogInputFilters::SetSampleIndex(int nIndex)
{
    if (nIndex >= 0 && nIndex < 8)
        m_nSamples = g_aSamples[nIndex];
}

CString EXSBAnalogInputFilters::GetSampleIndexString(int nIndex)
{
    static const char* const texts[8] = {"2", "4", "8", "16", "32", "64", "128", "256"};
    return nIndex >= 0 && nIndex < 8 ? CString(texts[nIndex]) : CString();
}

CString EXSBAnalogInputFilters::GetSamplesString() const
{
    return IsSupported() ? GetSampleIndexString(GetSampleIndex()) : CString(".");
}

CString EXSBAnalogInputFilters::GetDeadbandString() const
{
    return IsSupported() ? ConvertString(m_nDeadband * 16) : CString(".");
}

CString EXSBAnalogInputFilters::FormatLabel(int nItem, int bAlternate)
{
    CString text;
    text.Format(bAlternate ? "AEW%d" : "AIW%d", nItem * 2);
    return text;
}

CString EXSBAnalogInputFilters::FormatAddress(int nColumn, int nRow, int bAlternate)
{
    return FormatLabel(nRow * 8 + nColumn, bAlternate) + ":";
}

CString EXSBAnalogInputFilters::FormatValue(int nColumn, int nRow) const
{
    const int nItem = nRow * 8 + nColumn;
    return IsSupported(nItem) && GetFilter(nItem) ? CString("x") : CString(".");
}

LONG EXSBAnalogInputFilters::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, PARAM_SIZE, pParameter, pLength, ppBytes, pBlock))
        return status;
    const DWORD mask = GetFilters();
    pBlock[0] = static_cast<unsigned char>(mask >> 8);
    pBlock[1] = static_cast<unsigned char>(mask);
    pBlock[2] = static_cast<unsigned char>(mask >> 24);
    pBlock[3] = static_cast<unsigned char>(mask >> 16);
    pBlock[4] = static_cast<unsigned char>(m_nSamples);
    pBlock[5] = static_cast<unsigned char>(m_nDeadband);
    return 0;
}

LONG EXSBAnalogInputFilters::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (const LONG status = CheckLength(nLength, PARAM_SIZE))
        return status;
    SetFilters((DWORD{pBytes[0]} << 8) | pBytes[1] | (DWORD{pBytes[2]} << 24) | (DWORD{pBytes[3]} << 16));
    m_nSamples = pBytes[4];
    m_nDeadband = pBytes[5];
    return 0;
}

void EXSBAnalogInputFilters::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    for (int flag : m_aFilters)
        file.WriteLong(flag);
    file.WriteLong(m_nSamples);
    file.WriteLong(m_nDeadband);
}

void EXSBAnalogInputFilters::Retrieve(CCompMemFile& file, int nOlder)
{
    const BYTE version = nOlder ? 0 : file.ReadByte();
    if (version > 1)
    {
        for (int& flag : m_aFilters)
            flag = file.ReadLong();
        m_nSamples = file.ReadLong();
        m_nDeadband = file.ReadLong();
    }
    else if (version == 1)
    {
        BYTE record[12];
        file.ReadBytes(record, sizeof(record));
        SetFilters(DWORD{record[0]} | (DWORD{record[1]} << 8) | (DWORD{record[2]} << 16) | (DWORD{record[3]} << 24));
        m_nSamples = record[4];
        m_nDeadband = record[5];
    }
    else
    {
        BYTE record[8];
        file.ReadBytes(record, sizeof(record));
        SetFilters(DWORD{record[0]} | (DWORD{record[1]} << 8));
        m_nSamples = record[2];
        m_nDeadband = record[3];
    }
    ValidateRanges();
}

void EXSBAnalogInputFilters::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    text.AppendFormat("DeadBand: %s\n", GetDeadbandString().GetString());
    text.AppendFormat("Number Samples: %s\n", GetSamplesString().GetString());
    for (int i = 0; i < INPUT_COUNT; ++i)
        text.AppendFormat("%s: %s\n", FormatLabel(i, 0).GetString(), m_aFilters[i] ? "TRUE" : "FALSE");
}
