// PdStatusTypes: the value types that status chart rows, charts and trend buffers share.
#pragma once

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
// Format-choice bits of a chart element record that the chart editor receives.
using CHT_ELEMENT_FLAGS = DWORD;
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
