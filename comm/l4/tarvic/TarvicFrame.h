// The frames of the Tarvic link: the fixed-length frame SD1, the variable-length frame SD2
// and the short acknowledgement, with their 8-bit frame check, and the CRC-16 that 10-bit
// lines append. Building and parsing only; no I/O. The station peer of the tests and the
// fuzz targets use the same code.
#pragma once

#include <win/WinTypes.h>

#include <cstddef>

namespace tarvic
{

inline constexpr BYTE kSD1 = 0x10;
inline constexpr BYTE kSD2 = 0x68;
inline constexpr BYTE kShortAck = 0xE5;
inline constexpr BYTE kEnd = 0x16;

inline constexpr BYTE kFcFirst = 0x6C;  // request, FCB 1, FCV 0: the first frame to a station
inline constexpr BYTE kFcEven = 0x5C;   // request, FCB 0, FCV 1
inline constexpr BYTE kFcOdd = 0x7C;    // request, FCB 1, FCV 1
inline constexpr BYTE kFcStatus = 0x49; // request FDL status
inline constexpr BYTE kFcbBit = 0x20;
inline constexpr BYTE kFcvBit = 0x10;

// The largest PDU one SD2 frame carries (LE is one byte and counts DA, SA and FC).
inline constexpr size_t kMaxPdu = 252;

BYTE Checksum(const BYTE* data, size_t length);
// CRC-16 with the reflected polynomial 0x8408, initial value 0xFFFF, no final XOR.
WORD Crc16(const BYTE* data, size_t length, WORD crc = 0xFFFF);

// Each writes the frame to `out` (room for `capacity` bytes) and returns its length, or
// 0 when it does not fit.
size_t BuildSd1(BYTE* out, size_t capacity, BYTE da, BYTE sa, BYTE fc);
size_t BuildSd2(BYTE* out, size_t capacity, BYTE da, BYTE sa, BYTE fc, const BYTE* pdu, size_t pduLength);
// Appends the CRC, low byte first; the new length, or 0 when there is no room.
size_t AppendCrc(BYTE* frame, size_t length, size_t capacity);

enum class Kind
{
    Incomplete, // a valid start that needs more bytes
    ShortAck,
    Sd1,
    Sd2,
    Bad,
};

enum class Fault
{
    None,
    StartDelimiter,
    Length,       // more bytes than the frame, or an impossible LE
    LengthRepeat, // LEr differs from LE, or the second start delimiter is wrong
    EndDelimiter,
    Checksum,
    Crc,
};

struct Frame
{
    Kind kind = Kind::Incomplete;
    Fault fault = Fault::None;
    BYTE da = 0;
    BYTE sa = 0;
    BYTE fc = 0;
    const BYTE* pdu = nullptr; // SD2: the data between FC and the frame check
    size_t pduLength = 0;
    size_t frameLength = 0; // bytes the frame takes, CRC included
};

// Parses the bytes received so far. With `crc` each SD2 frame, and each SD1 frame unless
// `crcOnSd1` is false, carries the two CRC bytes after its end delimiter (a station on a
// 10-bit line answers SD1 frames without one). Every frame check is verified: the SD1 and
// SD2 frame check, the length repeat and the CRC.
Frame Parse(const BYTE* data, size_t length, bool crc, bool crcOnSd1 = true);

} // namespace tarvic
