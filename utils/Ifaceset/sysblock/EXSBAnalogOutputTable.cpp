// EXSBAnalogOutputTable: analog output values, parameter 145 and the stored form.
#include "Ifaceset/sysblock/EXSBAnalogOutputTable.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <algorithm>
#include <cstdint>

// {6CC75D32-8869-44AB-8410-6A14DA986FCA}
const GUID g_pdEXSBAnalogOutputTableID = {0x6CC75D32, 0x8869, 0x44AB, {0x84, 0x10, 0x6A, 0x14, 0xDA, 0x98, 0x6F, 0xCA}};

namespace
{
constexpr int NAME_ID = 15906;
constexpr WORD ID_OFFSET = 3;
constexpr DWORD HELP_ID = 131749;
constexpr BYTE PAGE_VERSION = 1;
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBAnalogOutputTable, g_pdEXSBAnalogOutputTableID)

EXSBAnalogOutputTable::EXSBAnalogOutputTable(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBAnalogOutputTableID, &EXSBAnalogOutputTable::Factory);
    EXSBAnalogOutputTable::Empty();
}

EXSBAnalogOutputTable& EXSBAnalogOutputTable::operator=(const EXSBAnalogOutputTable& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    m_bFreeze = other.m_bFreeze;
    std::copy(std::begin(other.m_aValues), std::end(other.m_aValues), m_aValues);
    return *this;
}

int EXSBAnalogOutputTable::operator==(const EXSBAnalogOutputTable& other) const
{
    return EXSBBase::operator==(other) && m_bFreeze == other.m_bFreeze &&
                   std::equal(std::begin(m_aValues), std::end(m_aValues), other.m_aValues)
               ? 1
               : 0;
}

int EXSBAnalogOutputTable::Compare(const EXSBAnalogOutputTable& other, int) const
{
    return *this == other;
}

void EXSBAnalogOutputTable::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBAnalogOutputTable::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_AO_TABLE_ID;
}

void EXSBAnalogOutputTable::SetPLCDefault()
{
    m_bFreeze = 1;
    std::fill(std::begin(m_aValues), std::end(m_aValues), 0);
}

int EXSBAnalogOutputTable::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsAQOutputTableSupported(v); }, bSupported);
        int nWords = 0;
        ReadFlag([&](int* v) { return pFeatures->GetTotalAQOutputTable(v); }, nWords);
        SetSupported(bSupported);
        SetSupportedCount(std::clamp(nWords, 0, VALUE_COUNT));
    }
    ValidateRanges();
    return 1;
}

int EXSBAnalogOutputTable::GetValue(int nIndex) const
{
    return nIndex >= 0 && nIndex < VALUE_COUNT ? m_aValues[nIndex] : 0;
}

void EXSBAnalogOutputTable::SetValue(int nIndex, int nValue)
{
    if (nIndex >= 0 && nIndex < VALUE_COUNT)
        m_aValues[nIndex] = nValue;
}

CString EXSBAnalogOutputTable::GetFreezeOutputsString() const
{
    return GetString(m_bFreeze ? 8536 : 8537);
}

CString EXSBAnalogOutputTable::FormatLabel(int nItem, int bAlternate)
{
    CString text;
    text.Format(bAlternate ? "AAW%d:" : "AQW%d:", nItem * 2);
    return text;
}

CString EXSBAnalogOutputTable::FormatAddress(int nColumn, int nRow, int bAlternate)
{
    return FormatLabel(nRow * 8 + nColumn, bAlternate);
}

CString EXSBAnalogOutputTable::FormatValue(int nColumn, int nRow) const
{
    if (m_bFreeze)
        return CString(".");
    return ConvertString(GetValue(nRow * 8 + nColumn));
}

LONG EXSBAnalogOutputTable::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, PARAM_SIZE, pParameter, pLength, ppBytes, pBlock))
        return status;
    pBlock[1] = static_cast<unsigned char>(m_bFreeze);
    for (int i = 0; i < VALUE_COUNT; ++i)
    {
        pBlock[2 + 2 * i] = static_cast<unsigned char>(m_aValues[i] >> 8);
        pBlock[3 + 2 * i] = static_cast<unsigned char>(m_aValues[i]);
    }
    return 0;
}

LONG EXSBAnalogOutputTable::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (const LONG status = CheckLength(nLength, PARAM_SIZE))
        return status;
    m_bFreeze = pBytes[1];
    for (int i = 0; i < VALUE_COUNT; ++i)
        m_aValues[i] = static_cast<std::int16_t>((pBytes[2 + 2 * i] << 8) | pBytes[3 + 2 * i]);
    return 0;
}

void EXSBAnalogOutputTable::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    file.WriteLong(m_bFreeze);
    for (int value : m_aValues)
        file.WriteLong(value);
}

void EXSBAnalogOutputTable::Retrieve(CCompMemFile& file, int nOlder)
{
    if (!nOlder)
    {
        file.ReadByte();
        m_bFreeze = file.ReadLong();
        for (int& value : m_aValues)
            value = file.ReadLong();
    }
    ValidateRanges();
}

void EXSBAnalogOutputTable::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    text.AppendFormat("Freeze State: %s\n", m_bFreeze ? "Yes" : "No");
    for (int i = 0; i < VALUE_COUNT; ++i)
        text.AppendFormat("%s: %d\n", FormatLabel(i, 0).GetString(), m_aValues[i]);
}
