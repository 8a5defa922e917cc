// The online interface's request blocks.
#include "DosBlock.h"

#include <algorithm>
#include <cstring>

namespace dosrb
{

// Turns a request into the byte block the online interface takes, and reads fields back out of the
// blocks it answers with. Build sizes and zeroes the whole block first, then writes the common
// header and the fields of the given kind through PutWord; the parsers check the length before
// they read through Word. Nothing here keeps state, and Word and PutWord check no bounds
// themselves.
WORD Word(const BYTE* block, int offset)
{
    return static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
}

void PutWord(BYTE* block, int offset, WORD value)
{
    // Writing byte by byte works at odd offsets such as 5 and 19 and on any host byte order:
    // 0x1A1B is stored as 1B 1A.
    block[offset] = static_cast<BYTE>(value & 0xFF);
    block[offset + 1] = static_cast<BYTE>(value >> 8);
}

std::vector<BYTE> Build(Kind kind, const Fields& f)
{
    // The life list and the bus report ask about the bus as a whole, so their blocks carry no
    // request number, connection or handle.
    const bool station = kind != Kind::LifeList && kind != Kind::BusReport;
    size_t size = kHeaderSize;
    if (kind == Kind::Connect)
        size += kConnectDataSize;
    else if (kind == Kind::Data)
        size += static_cast<size_t>(std::max(0, f.dataLength));
    else if (kind == Kind::LifeList)
        size = 208;
    else if (kind == Kind::BusReport)
        size = 140;
    // Zero filling matters: fields that a kind does not set go out as 0, and the high byte of the
    // data offset at 22 stays 0, so 21 reads as 80.
    std::vector<BYTE> block(size, 0);
    BYTE* b = block.data();
    b[4] = kHeaderSize;
    b[21] = kHeaderSize;
    if (station)
    {
        PutWord(b, kNumberAt, f.number);
        b[7] = kind == Kind::Connect ? 0x00 : 0xFF;
        b[11] = 2;
        b[12] = 0x40;
        PutWord(b, kHandleAt, static_cast<WORD>(f.handle));
    }
    else
    {
        b[7] = 2;
        b[8] = 1;
        b[12] = 0x22;
    }
    switch (kind)
    {
    case Kind::Establish:
        b[13] = 0;
        PutWord(b, kResponseAt, 0x00FF);
        // There is no data to point at, so the common offset of 80 is taken back.
        b[21] = 0;
        break;
    case Kind::Connect:
    {
        b[13] = 1;
        PutWord(b, kDataLengthAt, kConnectDataSize);
        PutWord(b, kDataSizeAt, kConnectDataSize);
        PutWord(b, kConnectionAt, f.connection);
        PutWord(b, 42, 1);
        PutWord(b, 44, f.sendWait);
        // The station address lands at block offset 89 and the connection kind at 98.
        const BYTE data[kConnectDataSize] = {0, 2, 1, 0, 12, 1, 0, 0, 0, f.station, 0, 0, 0, 0, 0, 1, 0, 2, f.kind, 0};
        std::memcpy(b + kHeaderSize, data, sizeof(data));
        break;
    }
    case Kind::Data:
        b[13] = 6;
        PutWord(b, kDataLengthAt, static_cast<WORD>(f.dataLength));
        PutWord(b, kDataSizeAt, static_cast<WORD>(f.dataLength));
        PutWord(b, kConnectionAt, f.connection);
        if (f.data != nullptr && f.dataLength > 0)
            std::memcpy(b + kHeaderSize, f.data, static_cast<size_t>(f.dataLength));
        break;
    case Kind::Receive:
        b[13] = 7;
        PutWord(b, kDataSizeAt, f.maxSize);
        PutWord(b, kConnectionAt, f.connection);
        break;
    case Kind::Release:
        b[13] = 12;
        PutWord(b, kConnectionAt, f.connection);
        break;
    case Kind::LifeList:
        PutWord(b, kDataSizeAt, 127);
        PutWord(b, 38, 26);
        break;
    case Kind::BusReport:
        PutWord(b, kDataSizeAt, 60);
        PutWord(b, 38, 40);
        break;
    }
    return block;
}

Reply ParseReply(const BYTE* block, size_t length)
{
    Reply reply;
    if (block == nullptr || length < static_cast<size_t>(kHeaderSize))
        return reply;
    reply.valid = true;
    reply.response = Word(block, kResponseAt);
    reply.connection = Word(block, kConnectionAt);
    // This points into the caller's block, which must outlive the reply; a bare 80-byte header is
    // valid with dataLength 0.
    reply.data = block + kHeaderSize;
    reply.dataLength = length - kHeaderSize;
    return reply;
}

bool ParseBusReport(const BYTE* block, size_t length, WORD* lineStatus, BYTE* rateCode)
{
    if (block == nullptr || length < static_cast<size_t>(kHeaderSize))
        return false;
    *lineStatus = Word(block, kLineStatusAt);
    // With a data offset of 80 the rate code is at 89, so the answer needs at least 90 bytes; a
    // shorter one fails with the line status already written.
    const size_t at = static_cast<size_t>(Word(block, kDataOffsetAt)) + 9;
    if (at >= length)
        return false;
    *rateCode = block[at];
    return true;
}

bool LifeListStatus(const BYTE* block, size_t length, int address, BYTE* status)
{
    if (block == nullptr || address < 0 || address >= kLifeListStations)
        return false;
    // The last address, 126, reads offset 206 and needs 207 bytes.
    const size_t at = static_cast<size_t>(kHeaderSize + address);
    if (at >= length)
        return false;
    *status = block[at];
    return true;
}

} // namespace dosrb
