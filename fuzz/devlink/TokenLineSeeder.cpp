// Writes TokenLineFuzz's seeds: what a passive station and a second master send on the
// cable (status answers, short acknowledgements, data answers with and without service
// access points, tokens, status requests and polls of another master), as the protocol's own
// frame builders make them; the first octet picks the build and the own address.
#include <fuzz/SeedWriter.h>

#include <ptplain/PtProtocol.h>

#include <string>
#include <vector>

namespace
{

std::string Text(BYTE first, const std::vector<std::vector<BYTE>>& frames)
{
    std::string bytes(1, static_cast<char>(first));
    for (const auto& frame : frames)
        bytes.append(frame.begin(), frame.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::vector<BYTE> ack = {0xE5};
    seeds.Add("passive-station", Text(0x00, {PtProtocol::BuildSD1(0, 2, 0x00), ack,
                                             PtProtocol::BuildSD2(0, 2, 0x08, {0xA2, 0x01, 0x02, 0x03})}));
    seeds.Add("station-with-saps", Text(0x00, {PtProtocol::BuildSD1(0, 2, 0x00),
                                               PtProtocol::BuildSD2(0x80, 0x82, 0x08, {0xFF, 0xFE, 0x11})}));
    seeds.Add("refusal", Text(0x00, {PtProtocol::BuildSD1(0, 2, 0x00), PtProtocol::BuildSD1(0, 2, 0x02),
                                     PtProtocol::BuildSD1(0, 2, 0x03)}));
    seeds.Add("second-master", Text(0x80, {PtProtocol::BuildToken(10, 10), PtProtocol::BuildSD1(0, 10, 0x49),
                                           PtProtocol::BuildToken(0, 10), PtProtocol::BuildSD1(0, 2, 0x00),
                                           PtProtocol::BuildSD1(0, 10, 0x5C)}));
    std::vector<BYTE> spoilt = PtProtocol::BuildSD2(0, 2, 0x08, {0x10, 0x20});
    spoilt[spoilt.size() - 2] ^= 0xFF;
    seeds.Add("spoilt-answer", Text(0x00, {PtProtocol::BuildSD1(0, 2, 0x00), ack, spoilt}));
    return seeds.Finish();
}
