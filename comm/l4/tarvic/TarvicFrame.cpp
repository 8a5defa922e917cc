// Building and parsing the Tarvic link frames.
#include "TarvicFrame.h"

#include <cstring>

namespace tarvic
{

// The sum wraps modulo 256, so 0xFF and 0x02 give 0x01.
BYTE Checksum(const BYTE* data, size_t length)
{
    BYTE sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum = static_cast<BYTE>(sum + data[i]);
    return sum;
}

// Works through each byte lowest bit first. Passing an earlier result as `crc` continues it over a
// further block. Running it over data plus its own CRC, low byte first, leaves 0, which Parse
// relies on.
WORD Crc16(const BYTE* data, size_t length, WORD crc)
{
    for (size_t i = 0; i < length; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<WORD>((crc >> 1) ^ 0x8408) : static_cast<WORD>(crc >> 1);
    }
    return crc;
}

size_t BuildSd1(BYTE* out, size_t capacity, BYTE da, BYTE sa, BYTE fc)
{
    if (capacity < 6)
        return 0;
    out[0] = kSD1;
    out[1] = da;
    out[2] = sa;
    out[3] = fc;
    out[4] = Checksum(out + 1, 3);
    out[5] = kEnd;
    return 6;
}

size_t BuildSd2(BYTE* out, size_t capacity, BYTE da, BYTE sa, BYTE fc, const BYTE* pdu, size_t pduLength)
{
    // The limit on pduLength is tested first, so adding 9 cannot wrap. A null pdu is accepted with
    // length zero and gives a nine-byte frame.
    if (pduLength > kMaxPdu || capacity < pduLength + 9 || (pdu == nullptr && pduLength != 0))
        return 0;
    // At most 252 + 3 = 255, so the cast loses nothing.
    const BYTE le = static_cast<BYTE>(pduLength + 3);
    out[0] = kSD2;
    out[1] = le;
    out[2] = le;
    out[3] = kSD2;
    out[4] = da;
    out[5] = sa;
    out[6] = fc;
    if (pduLength != 0)
        std::memcpy(out + 7, pdu, pduLength);
    // The sum runs from DA to the last PDU byte. With a 10-byte PDU, le is 13, the sum covers
    // out[4] to out[16] and lands in out[17].
    out[7 + pduLength] = Checksum(out + 4, le);
    out[8 + pduLength] = kEnd;
    return pduLength + 9;
}

size_t AppendCrc(BYTE* frame, size_t length, size_t capacity)
{
    if (length + 2 > capacity)
        return 0;
    // Covers the whole frame, both delimiters included, so it must be appended last.
    const WORD crc = Crc16(frame, length);
    frame[length] = static_cast<BYTE>(crc & 0xFF);
    frame[length + 1] = static_cast<BYTE>(crc >> 8);
    return length + 2;
}

namespace
{

Frame Bad(Fault fault)
{
    Frame frame;
    frame.kind = Kind::Bad;
    frame.fault = fault;
    return frame;
}

} // namespace

// The returned pdu points into `data`, so the buffer must outlive the frame. Bytes beyond one
// frame are a fault, not left for a next call.
Frame Parse(const BYTE* data, size_t length, bool crc, bool crcOnSd1)
{
    Frame frame;
    if (length == 0)
        return frame;
    const size_t trailer = crc ? 2 : 0;
    switch (data[0])
    {
    case kShortAck:
        if (length > 1)
            return Bad(Fault::Length);
        frame.kind = Kind::ShortAck;
        frame.frameLength = 1;
        return frame;
    case kSD1:
    {
        const bool sd1Crc = crc && crcOnSd1;
        const size_t total = 6 + (sd1Crc ? 2 : 0);
        if (length < total)
            return frame;
        if (length > total)
            return Bad(Fault::Length);
        if (data[5] != kEnd)
            return Bad(Fault::EndDelimiter);
        // The stored CRC is part of the range, so an intact frame leaves zero.
        if (sd1Crc && Crc16(data, total) != 0)
            return Bad(Fault::Crc);
        if (data[4] != Checksum(data + 1, 3))
            return Bad(Fault::Checksum);
        frame.kind = Kind::Sd1;
        frame.da = data[1];
        frame.sa = data[2];
        frame.fc = data[3];
        frame.frameLength = total;
        return frame;
    }
    case kSD2:
    {
        if (length < 4)
            return frame;
        const size_t le = data[1];
        if (data[2] != data[1] || data[3] != kSD2)
            return Bad(Fault::LengthRepeat);
        // A smaller value would make le - 3 wrap to a huge pduLength.
        if (le < 3)
            return Bad(Fault::Length);
        // The 6 counts four header bytes, the frame check and the end delimiter: le 13 with CRC
        // makes 21.
        const size_t total = le + 6 + trailer;
        if (length < total)
            return frame;
        if (length > total)
            return Bad(Fault::Length);
        if (data[le + 5] != kEnd)
            return Bad(Fault::EndDelimiter);
        // The CRC guards the whole frame: it is checked before the frame check inside it.
        if (crc && Crc16(data, total) != 0)
            return Bad(Fault::Crc);
        if (data[le + 4] != Checksum(data + 4, le))
            return Bad(Fault::Checksum);
        frame.kind = Kind::Sd2;
        frame.da = data[4];
        frame.sa = data[5];
        frame.fc = data[6];
        frame.pdu = data + 7;
        frame.pduLength = le - 3;
        frame.frameLength = total;
        return frame;
    }
    default:
        return Bad(Fault::StartDelimiter);
    }
}

} // namespace tarvic
