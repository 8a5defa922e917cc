// Fuzz target: the Tarvic frame parser never reads outside its input, and whatever it
// accepts is a well-formed frame that builds back to the same bytes.
#include "TarvicFrame.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the line: bit 0 a CRC after the frames, bit 1 none after SD1.
    const bool crc = (data[0] & 1) != 0;
    const bool crcOnSd1 = (data[0] & 2) == 0;
    const BYTE* frame = data + 1;
    const size_t length = size - 1;
    const tarvic::Frame parsed = tarvic::Parse(frame, length, crc, crcOnSd1);
    if (parsed.kind != tarvic::Kind::Sd1 && parsed.kind != tarvic::Kind::Sd2)
        return 0;
    std::vector<BYTE> rebuilt(length + 16);
    size_t n = parsed.kind == tarvic::Kind::Sd1
                   ? tarvic::BuildSd1(rebuilt.data(), rebuilt.size(), parsed.da, parsed.sa, parsed.fc)
                   : tarvic::BuildSd2(rebuilt.data(), rebuilt.size(), parsed.da, parsed.sa, parsed.fc, parsed.pdu,
                                      parsed.pduLength);
    if (crc && (parsed.kind == tarvic::Kind::Sd2 || crcOnSd1))
        n = tarvic::AppendCrc(rebuilt.data(), n, rebuilt.size());
    if (n != parsed.frameLength || std::memcmp(rebuilt.data(), frame, n) != 0)
        std::abort();
    return 0;
}
