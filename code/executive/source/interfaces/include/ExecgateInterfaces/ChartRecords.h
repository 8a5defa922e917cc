// ChartRecords: the status chart's values as the chart editor receives them: how a value is
// shown, the trend samples and sampling interval, a row's flags, one chart row as texts and
// values, and the chart's find position.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <bit>
#include <cstdint>

// How a status value is shown. 9 means that no format matched.
enum STATUS_FORMAT : LONG
{
    STATUS_FORMAT_SIGNED = 0,
    STATUS_FORMAT_UNSIGNED = 1,
    STATUS_FORMAT_HEX = 2,
    STATUS_FORMAT_BINARY = 3,
    STATUS_FORMAT_FLOAT = 4,
    STATUS_FORMAT_ASCII = 5,
    STATUS_FORMAT_STRING = 6,
    STATUS_FORMAT_TIME = 7,
    STATUS_FORMAT_BIT = 8,
    STATUS_FORMAT_NONE = 9,
};

// One trend sample: the value word, read by the owning row's format, and a second word that
// the latest value of a trend buffer uses as its active flag.
struct TREND_VALUE
{
    DWORD m_dwValue = 0;
    DWORD m_dwActive = 0;

    LONG AsSigned() const { return static_cast<LONG>(m_dwValue); }
    float AsFloat() const { return std::bit_cast<float>(static_cast<std::uint32_t>(m_dwValue)); }
    static DWORD FromFloat(float f) { return std::bit_cast<std::uint32_t>(f); }
    bool operator==(const TREND_VALUE&) const = default;
};

// Validity and forcing flags of a row, bit 0 lowest.
using CHT_FLAGS = WORD;
// The flag word of a chart element record that the chart editor receives (bit 0 lowest).
using CHT_ELEMENT_FLAGS = DWORD;
// The row's operand is undefined (status flag bit 1).
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_UNDEFINED = 0x00000001;
// The operand is a global symbol whose attribute word has bit 2 set.
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_SYMBOL_MARKED = 0x00000002;
// The operand keeps the text it was typed as (it did not parse).
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_TYPED_TEXT = 0x00000004;
// The three marks above: a row with any of them cannot be read, written or forced.
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_BLOCKED = 0x00000007;
// Forcing (status flag bits 2, 3, 4).
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FORCED = 0x00000008;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_INDIRECTLY_FORCED = 0x00000010;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_PARTIALLY_FORCED = 0x00000020;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FORCE_MARKS = 0x00000038;
// The two low bits of the operand's addressing-detail word.
inline constexpr int CHT_ELEMENT_ADDRESSING_SHIFT = 6;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_ADDRESSING = 0x000000C0;
// The pending write value cannot be used there, or did not parse (status flag bits 6, 7).
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_WRITE_ILLEGAL_USE = 0x00000100;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_WRITE_ILLEGAL_SYNTAX = 0x00000200;
// The status holds a read value.
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_READ_VALID = 0x00000400;
// Status flag bits 0, 1, 6 and 7 are all clear.
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_WRITE_VALID = 0x00000800;
// The operand is a direct address.
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_DIRECT_ADDRESS = 0x00001000;
// Neither the symbol mark nor the typed text is set; cleared again when a symbol's address is
// resolved for the address text.
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_PLAIN = 0x00002000;
// Set on every record the row builder fills.
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_BUILT = 0x00004000;
// The display formats the operand allows (the trend view only), one bit each:
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_SIGNED = 0x00080000;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_UNSIGNED = 0x00100000;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_HEX = 0x00200000;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_BINARY = 0x00400000;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_FLOAT = 0x00800000;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_ASCII = 0x01000000;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_STRING = 0x02000000;
inline constexpr CHT_ELEMENT_FLAGS CHT_ELEMENT_FMT_BIT = 0x04000000;

// Sampling interval of the trend thread.
enum TRD_TIMEBASE : LONG
{
    TRD_TIMEBASE_NONE = 0,
    TRD_TIMEBASE_0_25_SECOND = 1,
    TRD_TIMEBASE_0_50_SECOND = 2,
    TRD_TIMEBASE_1_SECOND = 3,
    TRD_TIMEBASE_5_SECONDS = 4,
    TRD_TIMEBASE_1_MINUTE = 5,
    TRD_TIMEBASE_5_MINUTES = 6,
};

// One chart row as texts and values.
struct CHT_ELEMENT
{
    CString operandText;
    CString addressText;
    CString formatText;
    CString currentText;
    CString newValueText;
    CString timeText;
    CString trendCurrentText;
    CString trendMaxText;
    CString trendMinText;
    DWORD format = 9;
    DWORD timeBase = 1;
    CArray<TREND_VALUE, const TREND_VALUE&> trendValues;
    TREND_VALUE maximum;
    TREND_VALUE minimum;
    BOOL rangeLocked = FALSE;
    CString highRangeText;
    CString lowRangeText;
    CHT_ELEMENT_FLAGS flags = 0;
};

// How much of a chart row the row builder fills: everything, or all but the trend values (any
// value other than the first does that).
enum CHT_REFRESH_TYPE : LONG
{
    CHT_REFRESH_WITH_TREND = 0,
    CHT_REFRESH_NO_TREND = 1,
};

// A position of the find engine in the status charts: the chart, the row and the column
// (1 the operand).
struct CHT_FIND_LOCATION
{
    Pd_ID id;
    WORD row = 0;
    WORD column = 1;
};
