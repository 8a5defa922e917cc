// Writes AdapterLinkFuzz's seeds: an adapter's transmissions in both link modes as the
// driver's own frame builders make them: in the character link the start, a framed
// management answer (version text, identification) and the acknowledgement; in the windowed
// link the connect, the accept, information frames and the supervisory frames. The first
// octet picks the mode (even: character link, odd: windowed).
#include <fuzz/SeedWriter.h>

#include <seradk/AdapterLink.h>

#include <string>
#include <vector>

namespace
{

std::string Text(BYTE mode, const std::vector<std::vector<BYTE>>& parts)
{
    std::string bytes(1, static_cast<char>(mode));
    for (const auto& part : parts)
        bytes.append(part.begin(), part.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::vector<BYTE> start = {LINK_STX};
    const std::vector<BYTE> dle = {LINK_DLE};
    // A management answer with the firmware version text, and one with a DLE to escape.
    const std::vector<BYTE> version = {0x05, 0x01, 0x00, 0x06, 'V', '0', '0', '.', '8', '5'};
    const std::vector<BYTE> escaped = {0x05, 0x10, 0x10, 0x06, 0x10, 0x03};
    seeds.Add("character-version", Text(0, {start, AdapterLink::BuildFrame(version), dle}));
    seeds.Add("character-escaped",
              Text(0, {start, AdapterLink::BuildFrame(escaped), start, AdapterLink::BuildFrame({0x01, 0x02})}));
    seeds.Add("character-nak", Text(0, {{LINK_NAK}, start, {LINK_NAK}}));
    seeds.Add("windowed-connect",
              Text(1, {AdapterLink::BuildWindowFrame(WIN_CONNECT, {}), AdapterLink::BuildWindowFrame(WIN_ACCEPT, {})}));
    seeds.Add("windowed-data",
              Text(1, {AdapterLink::BuildWindowFrame(WIN_ACCEPT, {}), AdapterLink::BuildWindowFrame(0x00, version),
                       AdapterLink::BuildWindowFrame(0x22, {0x7E, 0x7D, 0x01}), AdapterLink::BuildWindowFrame(0x89, {}),
                       AdapterLink::BuildWindowFrame(WIN_DISCONNECT, {})}));
    return seeds.Finish();
}
