// EXSBDigitalInputFilters: filter codes per group, parameter 14 in its two forms and the
// stored forms.
#include "Ifaceset/sysblock/EXSBDigitalInputFilters.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <algorithm>

// {63865C85-CB6A-48DB-A65C-16229167F039}
const GUID g_pdEXSBDigitalInputFiltersID = {
    0x63865C85, 0xCB6A, 0x48DB, {0xA6, 0x5C, 0x16, 0x22, 0x91, 0x67, 0xF0, 0x39}};

namespace
{
constexpr int NAME_ID = 15907;
constexpr WORD ID_OFFSET = 4;
constexpr DWORD HELP_ID = 131366;
constexpr BYTE PAGE_VERSION = 1;

// Text ids of the filter settings by position: CPU L1, CPU L2 to L4, other models.
constexpr int g_aFilterTexts[3][7] = {
    {8315, 8314, 8313, 8312, 8311, 8310, 8309},
    {8321, 8315, 8320, 8319, 8318, 8317, 8316},
    {8321, 8322, 8323, 8324, 8325, 8326, 8327},
};
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBDigitalInputFilters, g_pdEXSBDigitalInputFiltersID)

EXSBDigitalInputFilters::EXSBDigitalInputFilters(PdObject* pContainer) : EXSBBase(pContainer)
{
    // Empty, called next, also sets the record version to 0, so a new page uses the two-byte block
    // form until GetFeatures has read another version.
    Register(g_pdEXSBDigitalInputFiltersID, &EXSBDigitalInputFilters::Factory);
    EXSBDigitalInputFilters::Empty();
}

EXSBDigitalInputFilters& EXSBDigitalInputFilters::operator=(const EXSBDigitalInputFilters& other)
{
    if (this == &other)
        return *this;
    // The reset comes before the copy and needs the self-assignment test above, or the codes would
    // be lost. The point count and record version are copied too, so the copy formats addresses
    // and builds blocks like its source.
    Empty();
    EXSBBase::operator=(other);
    std::copy(std::begin(other.m_aCodes), std::end(other.m_aCodes), m_aCodes);
    m_nPoints = other.m_nPoints;
    m_nRecordVersion = other.m_nRecordVersion;
    return *this;
}

int EXSBDigitalInputFilters::operator==(const EXSBDigitalInputFilters& other) const
{
    // The point count and record version are not compared by this class: they describe the device
    // and not the user's settings.
    return EXSBBase::operator==(other) && std::equal(std::begin(m_aCodes), std::end(m_aCodes), other.m_aCodes) ? 1 : 0;
}

// The second argument is ignored, so the answer covers the whole page and not a single group.
int EXSBDigitalInputFilters::Compare(const EXSBDigitalInputFilters& other, int) const
{
    return *this == other;
}

void EXSBDigitalInputFilters::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    m_nPoints = 0;
    m_nRecordVersion = 0;
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBDigitalInputFilters::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_INPUT_DELAY_ID;
}

void EXSBDigitalInputFilters::SetPLCDefault()
{
    std::fill(std::begin(m_aCodes), std::end(m_aCodes), DEFAULT_CODE);
}

// Replaces each code outside 0 to 7 by the default and leaves the others alone. It runs after each
// load because a half byte can hold up to 15 and a stored long any value.
void EXSBDigitalInputFilters::ValidateRanges()
{
    for (int& code : m_aCodes)
    {
        if (code < 0 || code > 7)
            code = DEFAULT_CODE;
    }
}

int EXSBDigitalInputFilters::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsDIFiltersSupported(v); }, bSupported);
        SetSupported(bSupported);
        if (bSupported)
        {
            int nInputs = 0;
            ReadFlag([&](int* v) { return pFeatures->GetTotalDIFilters(v); }, nInputs);
            ReadFlag([&](int* v) { return pFeatures->GetSDBDIFilterStructVersion(v); }, m_nRecordVersion);
            // Four inputs share one filter, so the division rounds up: 14 inputs give (14 + 3) / 4
            // = 4 groups, the last one with two inputs. The result is capped at the number of
            // groups the page holds.
            SetSupportedCount(nInputs <= 0 ? 0 : std::min((nInputs + 3) / 4, GROUP_COUNT));
            m_nPoints = std::clamp(nInputs, 0, MAX_POINTS);
        }
        else
        {
            SetSupportedCount(0);
            m_nPoints = 0;
        }
    }
    ValidateRanges();
    return 1;
}

// A group out of range reads as 0, which is also a valid code, so callers cannot tell the two
// apart.
int EXSBDigitalInputFilters::GetFilter(int nGroup) const
{
    return nGroup >= 0 && nGroup < GROUP_COUNT ? m_aCodes[nGroup] : 0;
}

// Ignores a group out of range but stores the code unchecked. Code that takes values from outside
// has to call ValidateRanges afterwards.
void EXSBDigitalInputFilters::SetFilter(int nGroup, int nCode)
{
    if (nGroup >= 0 && nGroup < GROUP_COUNT)
        m_aCodes[nGroup] = nCode;
}

// Packs two groups into one byte, the even group in the low half. With k = 1, code 5 in group 2
// and code 6 in group 3 give 6 * 16 + 5 = 0x65.
BYTE EXSBDigitalInputFilters::GetFilterByte(int k) const
{
    return static_cast<BYTE>(GetFilter(2 * k + 1) * 16 + GetFilter(2 * k));
}

void EXSBDigitalInputFilters::SetFilterByte(int k, BYTE value)
{
    SetFilter(2 * k, value & 0x0F);
    SetFilter(2 * k + 1, value >> 4);
}

// Turns a code into a position in the list of seven texts. Codes 0 to 3 keep their number and
// higher ones move down by one, so code 7 is position 6. Codes 3 and 4 both give position 3.
int EXSBDigitalInputFilters::GetFilterIndex(int nGroup) const
{
    const int nCode = GetFilter(nGroup);
    return nCode > 3 ? nCode - 1 : nCode;
}

// The inverse of GetFilterIndex: position 3 gives code 3 and position 4 gives code 5. Code 4 is
// never produced here, so a code 4 that passes through both methods comes back as 3.
void EXSBDigitalInputFilters::SetFilterIndex(int nGroup, int nPosition)
{
    SetFilter(nGroup, nPosition > 3 ? nPosition + 1 : nPosition);
}

// The same position means a different text on different CPU models, so the model picks the row
// first. Position 0 is text 8315 on an L1 but 8321 on an L2. The bounds test protects the table,
// which has seven columns.
CString EXSBDigitalInputFilters::GetFilterString(int nPosition) const
{
    if (nPosition < 0 || nPosition > 6)
        return GetString(0);
    int nTable = 2;
    if (IsCPUL1())
        nTable = 0;
    else if (IsCPUL2() || IsCPUL3() || IsCPUL4())
        nTable = 1;
    return GetString(g_aFilterTexts[nTable][nPosition]);
}

CString EXSBDigitalInputFilters::FormatRange(int nPosition) const
{
    if (!IsSupported())
        return CString(".");
    return GetFilterString(nPosition) + GetString(8304);
}

CString EXSBDigitalInputFilters::FormatAddress(int nGroup, int bAlternate) const
{
    // Both ends are limited to the last existing input. With 14 points, group 3 runs from min(12,
    // 13) = 12 to min(15, 13) = 13 and gives "I1.4 - I1.5:".
    const int nFirst = std::min(4 * nGroup, m_nPoints - 1);
    const int nLast = std::min(nFirst + 3, m_nPoints - 1);
    const char* pszLetter = bAlternate ? "E" : "I";
    CString text;
    text.Format("%s%d.%d - %s%d.%d:", pszLetter, nFirst / 8, nFirst % 8, pszLetter, nLast / 8, nLast % 8);
    return text;
}

LONG EXSBDigitalInputFilters::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    // The record version chooses the form: two bytes for four groups, or four bytes for six
    // groups. SetBlockData uses the same test, so both directions agree on the length.
    const int nLength = m_nRecordVersion != 0 ? 4 : 2;
    if (const LONG status = AllocBlock(nIndex, nLength, pParameter, pLength, ppBytes, pBlock))
        return status;
    // The block holds groups 2 and 3 in byte 0 and groups 0 and 1 in byte 1. In the long form
    // groups 4 and 5 are in byte 3; byte 2 is not written here and not read by SetBlockData.
    pBlock[0] = GetFilterByte(1);
    pBlock[1] = GetFilterByte(0);
    if (m_nRecordVersion != 0)
        pBlock[3] = GetFilterByte(2);
    return 0;
}

LONG EXSBDigitalInputFilters::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return E_OUTOFMEMORY;
    // The length is checked before any byte is used, so a block of the wrong size leaves the codes
    // as they were.
    if (const LONG status = CheckLength(nLength, m_nRecordVersion != 0 ? 4 : 2))
        return status;
    SetFilterByte(0, pBytes[1]);
    SetFilterByte(1, pBytes[0]);
    if (m_nRecordVersion != 0)
    {
        SetFilterByte(2, pBytes[3]);
    }
    else
    {
        // The short form carries nothing for groups 4 and 5, so they go to the default instead of
        // keeping values from an earlier block.
        m_aCodes[4] = DEFAULT_CODE;
        m_aCodes[5] = DEFAULT_CODE;
    }
    ValidateRanges();
    return 0;
}

void EXSBDigitalInputFilters::Store(CCompMemFile& file) const
{
    // This byte must never be 0, because Retrieve takes a zero here as the mark of the old form.
    file.WriteByte(PAGE_VERSION);
    for (int code : m_aCodes)
        file.WriteLong(code);
}

void EXSBDigitalInputFilters::Retrieve(CCompMemFile& file, int nOlder)
{
    // The version byte exists only in newer data. The order of the test matters: for older data
    // nothing may be read here, or the old block would start one byte late.
    if (!nOlder && file.ReadByte() != 0)
    {
        for (int& code : m_aCodes)
            code = file.ReadLong();
    }
    else
    {
        // The old form takes eight bytes, and all are consumed to keep the file position right for
        // the next page, though only two are used. Byte 0 holds groups 0 and 1 here, the reverse
        // of the order in the parameter block.
        BYTE old[8];
        file.ReadBytes(old, sizeof(old));
        SetFilterByte(0, old[0]);
        SetFilterByte(1, old[1]);
        m_aCodes[4] = DEFAULT_CODE;
        m_aCodes[5] = DEFAULT_CODE;
    }
    ValidateRanges();
}

void EXSBDigitalInputFilters::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    // FormatRange expects a list position and not a code, hence the step through GetFilterIndex.
    // The loop covers all groups the page holds and not just the supported ones.
    for (int g = 0; g < GROUP_COUNT; ++g)
        text.AppendFormat("%s: %s\n", FormatAddress(g, 0).GetString(), FormatRange(GetFilterIndex(g)).GetString());
}
