// EXSBDigitalOutputTable: output states by bit and byte, texts and the stored forms.
#include "Ifaceset/sysblock/EXSBDigitalOutputTable.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <algorithm>

// {A47D6CCE-47BB-4BFF-8D4B-27E1E7B13CD0}
const GUID g_pdEXSBDigitalOutputTableID = {
    0xA47D6CCE, 0x47BB, 0x4BFF, {0x8D, 0x4B, 0x27, 0xE1, 0xE7, 0xB1, 0x3C, 0xD0}};

namespace
{
constexpr int NAME_ID = 15906;
constexpr WORD ID_OFFSET = 3;
constexpr DWORD HELP_ID = 131290;
constexpr BYTE PAGE_VERSION = 1;
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBDigitalOutputTable, g_pdEXSBDigitalOutputTableID)

EXSBDigitalOutputTable::EXSBDigitalOutputTable(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBDigitalOutputTableID, &EXSBDigitalOutputTable::Factory);
    EXSBDigitalOutputTable::Empty();
}

// Copies the raw states together with the freeze flag, so states hidden by the flag are carried
// over as well.
EXSBDigitalOutputTable& EXSBDigitalOutputTable::operator=(const EXSBDigitalOutputTable& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    std::copy(std::begin(other.m_aStates), std::end(other.m_aStates), m_aStates);
    m_bFreeze = other.m_bFreeze;
    return *this;
}

int EXSBDigitalOutputTable::operator==(const EXSBDigitalOutputTable& other) const
{
    // The states are compared as held in memory, even when the freeze flag hides them from the
    // getters.
    return EXSBBase::operator==(other) && m_bFreeze == other.m_bFreeze &&
                   std::equal(std::begin(m_aStates), std::end(m_aStates), other.m_aStates)
               ? 1
               : 0;
}

int EXSBDigitalOutputTable::Compare(const EXSBDigitalOutputTable& other, int) const
{
    return *this == other;
}

void EXSBDigitalOutputTable::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

void EXSBDigitalOutputTable::SetPLCDefault()
{
    std::fill(std::begin(m_aStates), std::end(m_aStates), 0);
    m_bFreeze = 0;
}

int EXSBDigitalOutputTable::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsOutputTableSupported(v); }, bSupported);
        int nBytes = 0;
        ReadFlag([&](int* v) { return pFeatures->GetTotalOutputTable(v); }, nBytes);
        SetSupported(bSupported);
        // The device reports bytes while the page counts single outputs, so 2 bytes give a
        // supported count of 16. The clamp comes first and keeps the count within the table.
        SetSupportedCount(std::clamp(nBytes, 0, BYTE_COUNT) * 8);
    }
    ValidateRanges();
    return 1;
}

// With the freeze flag set each output reads as 0, though its state is kept in memory and shows
// again once the flag is cleared.
int EXSBDigitalOutputTable::GetOutputTableBit(int nIndex) const
{
    if (nIndex < 0 || nIndex >= OUTPUT_COUNT || m_bFreeze)
        return 0;
    return m_aStates[nIndex];
}

// Stores the value even while the freeze flag is set; it is then not visible through
// GetOutputTableBit. An index out of range is ignored.
void EXSBDigitalOutputTable::SetOutputTableBit(int nIndex, int nValue)
{
    if (nIndex >= 0 && nIndex < OUTPUT_COUNT)
        m_aStates[nIndex] = nValue;
}

// Output nByte * 8 + b becomes bit b. For byte 1 with outputs 8 and 10 set, the result is 1 + 4 =
// 5. Any state other than 0 counts as set.
BYTE EXSBDigitalOutputTable::GetOutputTableByte(int nByte) const
{
    if (nByte < 0 || nByte >= BYTE_COUNT || m_bFreeze)
        return 0;
    BYTE value = 0;
    for (int b = 0; b < 8; ++b)
    {
        if (m_aStates[nByte * 8 + b])
            value = static_cast<BYTE>(value | (1 << b));
    }
    return value;
}

void EXSBDigitalOutputTable::SetOutputTableByte(int nByte, BYTE value)
{
    if (nByte < 0 || nByte >= BYTE_COUNT)
        return;
    // The inverse of GetOutputTableByte: value 5 for byte 1 sets outputs 8 and 10 and clears the
    // other six of that byte.
    for (int b = 0; b < 8; ++b)
        m_aStates[nByte * 8 + b] = (value >> b) & 1;
}

CString EXSBDigitalOutputTable::GetFreezeOutputsString() const
{
    return GetString(m_bFreeze ? 8536 : 8537);
}

CString EXSBDigitalOutputTable::FormatAddress(int nByte, int bAlternate)
{
    CString text;
    text.Format("%s%d.x", bAlternate ? "A" : "Q", nByte);
    return text;
}

// Shows "x" only for an output that is set, supported and not hidden by the freeze flag. Range and
// support are tested on the combined index, so byte 1, bit 3 is checked as output 11.
CString EXSBDigitalOutputTable::FormatValue(int nByte, int nBit) const
{
    const int nIndex = nByte * 8 + nBit;
    if (nIndex < 0 || nIndex >= OUTPUT_COUNT || !IsSupported(nIndex))
        return CString(".");
    return m_aStates[nIndex] && !m_bFreeze ? CString("x") : CString(".");
}

void EXSBDigitalOutputTable::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    file.WriteLong(m_bFreeze);
    // The file receives what the getters report: with the freeze flag set, zeros are written and
    // the states kept in memory do not reach it. The number of values stays the same either way,
    // which Retrieve relies on.
    for (int state : m_aStates)
        file.WriteLong(m_bFreeze ? 0 : state);
}

void EXSBDigitalOutputTable::Retrieve(CCompMemFile& file, int nOlder)
{
    // Only newer data has a version byte, and the test reads it only then. A zero in it leads to
    // the old form, so PAGE_VERSION has to stay above 0.
    if (!nOlder && file.ReadByte() != 0)
    {
        m_bFreeze = file.ReadLong();
        for (int& state : m_aStates)
            state = file.ReadLong();
    }
    else
    {
        // The old form packs eight outputs into each byte and always takes 24 bytes from the file,
        // however many are used. BYTE_COUNT must not exceed 24, or the loop would read past this
        // buffer. This branch sets only the states and leaves m_bFreeze as it was.
        BYTE old[24];
        file.ReadBytes(old, sizeof(old));
        for (int k = 0; k < BYTE_COUNT; ++k)
            SetOutputTableByte(k, old[k]);
    }
    ValidateRanges();
}
