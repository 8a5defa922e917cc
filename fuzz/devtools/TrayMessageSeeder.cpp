// Writes TrayMessageFuzz's seeds: the records the memory card applet and the tray watchdog
// post each other (each piece behind its length byte), and a probe that sends nothing.
#include <fuzz/SeedWriter.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{

std::string Record(std::uint32_t message, std::uint32_t code, std::uint32_t param)
{
    std::string bytes(1, '\x10');
    for (const std::uint32_t word : {0x5A545243u, message, code, param})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(word >> (8 * i)));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("applet-commands", Record(0x40B, 1, 0) + Record(0x40B, 2, 0) + Record(0x40B, 3, 0) + Record(0x40B, 4, 0));
    seeds.Add("watchdog-news", Record(0x40C, 1, 1) + Record(0x40C, 2, 0));
    seeds.Add("probe-then-command", std::string(1, '\0') + Record(0x40B, 1, 0));
    return seeds.Finish();
}
