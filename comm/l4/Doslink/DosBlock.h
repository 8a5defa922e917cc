// The request blocks of the device operating system's online interface: an 80-byte packed
// header (16-bit fields little-endian, some at odd offsets) followed by the data of the
// request. The device-layer transport builds one block per exchange and reads the answers
// that come back in the same shape.
#pragma once

#include <win/WinTypes.h>

#include <cstddef>
#include <vector>

namespace dosrb
{

inline constexpr int kHeaderSize = 80;
inline constexpr int kMaxBlock = 1024;
inline constexpr int kConnectDataSize = 20;
inline constexpr int kLifeListStations = 127;

// Offsets of the header fields that the transport reads or writes by name.
inline constexpr int kNumberAt = 5;
inline constexpr int kResponseAt = 14;
inline constexpr int kDataLengthAt = 16;
inline constexpr int kDataSizeAt = 19;
inline constexpr int kDataOffsetAt = 21;
inline constexpr int kConnectionAt = 34;
inline constexpr int kHandleAt = 46;
inline constexpr int kLineStatusAt = 60;

enum class Kind
{
    Establish,
    Connect,
    Data,
    Receive,
    Release,
    LifeList,
    BusReport,
};

struct Fields
{
    WORD number = 0;            // request number
    WORD connection = 0;        // the device-OS connection of the station
    LONG handle = 0;            // the online handle
    WORD maxSize = 0;           // receive: the caller's largest PDU
    WORD sendWait = 0;          // connect: the send deadline in the device layer's units
    BYTE station = 0;           // connect: the station address
    BYTE kind = 2;              // connect: 1 programming device, 2 other
    const BYTE* data = nullptr; // data: the request
    int dataLength = 0;
};

// The whole block as it goes to the device layer (header and data).
std::vector<BYTE> Build(Kind kind, const Fields& fields);

WORD Word(const BYTE* block, int offset);
void PutWord(BYTE* block, int offset, WORD value);

// An answer of the device layer; only a block of at least a header is an answer at all.
struct Reply
{
    bool valid = false;
    WORD response = 0;
    WORD connection = 0;
    const BYTE* data = nullptr; // the bytes after the header
    size_t dataLength = 0;
};
Reply ParseReply(const BYTE* block, size_t length);

// The bus report's answer: its line status word and the bus's rate code (the data's byte
// 9, the data starting where the answer's data offset says). False when the answer is too
// short for either or the offset points outside it.
bool ParseBusReport(const BYTE* block, size_t length, WORD* lineStatus, BYTE* rateCode);

// The life list's answer: the status byte of an address, or false when the answer does
// not reach that far.
bool LifeListStatus(const BYTE* block, size_t length, int address, BYTE* status);

} // namespace dosrb
