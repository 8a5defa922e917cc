// Writes valid frames of each kind into two seed folders (given as arguments): Tarvic link
// frames for TarvicFrameFuzz (first byte: 1 with the CRC), RFC 1006 units for IsoTcpFuzz.
#include "IsoOnTcp.h"
#include "TarvicFrame.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Creates or replaces the file in binary mode; one that can't be opened is passed over without
// stopping the run.
void Write(const std::string& path, const std::vector<BYTE>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // One folder takes the frames of both kinds: each parser is fed the other's too.
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: FrameSeeder <tarvic-seed-folder> [<isotcp-seed-folder>]\n");
        return 2;
    }
    const std::string tarvicFolder = argv[1], isoFolder = argc > 2 ? argv[2] : argv[1];
    std::vector<BYTE> pdu(40);
    for (size_t i = 0; i < pdu.size(); ++i)
        pdu[i] = static_cast<BYTE>(0x32 + i);
    // One counter numbers both kinds, so the names alternate: sd1-0, sd2-1, sd1-2 and so on up to
    // sd2-23 (2 CRC modes, 6 function codes, 2 frames).
    int n = 0;
    for (bool crc : {false, true})
    {
        for (BYTE fc : {tarvic::kFcFirst, tarvic::kFcEven, tarvic::kFcOdd, tarvic::kFcStatus, BYTE(0x00), BYTE(0x02)})
        {
            BYTE frame[300];
            size_t length = tarvic::BuildSd1(frame, sizeof(frame), 2, 0, fc);
            if (crc)
                length = tarvic::AppendCrc(frame, length, sizeof(frame));
            // The target reads bit 0 of this byte as "CRC present" and bit 1 as "none after SD1".
            // With 0 or 1, bit 1 stays clear, so a CRC seed has the CRC on its SD1 frame too.
            std::vector<BYTE> seed{static_cast<BYTE>(crc)};
            seed.insert(seed.end(), frame, frame + length);
            Write(tarvicFolder + "/sd1-" + std::to_string(n++), seed);
            // The addresses are swapped against the SD1 frame: that one goes from 0 to 2, this one
            // from 2 to 0. It overwrites the same buffer, whose earlier contents are already in a
            // file.
            length = tarvic::BuildSd2(frame, sizeof(frame), 0, 2, fc, pdu.data(), pdu.size());
            if (crc)
                length = tarvic::AppendCrc(frame, length, sizeof(frame));
            // assign drops the SD1 bytes, leaving the selector alone before the new frame is
            // added.
            seed.assign(1, static_cast<BYTE>(crc));
            seed.insert(seed.end(), frame, frame + length);
            Write(tarvicFolder + "/sd2-" + std::to_string(n++), seed);
        }
    }
    Write(tarvicFolder + "/ack", {0, tarvic::kShortAck});
    const BYTE local[2] = {0x01, 0x00}, remote[2] = {0x02, 0x01};
    Write(isoFolder + "/cr", isotcp::ConnectRequest(1, local, remote));
    Write(isoFolder + "/cc", isotcp::ConnectConfirm(1, 0x4242, local, remote));
    Write(isoFolder + "/dt", isotcp::Data(pdu.data(), pdu.size()));
    // Passing false marks the unit as not the last, so the parser also gets a data unit with more
    // to follow, here with ten bytes.
    Write(isoFolder + "/dt-more", isotcp::Data(pdu.data(), 10, false));
    Write(isoFolder + "/dr", isotcp::DisconnectRequest(1, 0x4242));
    return 0;
}
