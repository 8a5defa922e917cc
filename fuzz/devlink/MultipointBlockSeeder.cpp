// Writes MultipointBlockFuzz's seeds: the transport blocks of a user's session on the softbus
// as the online interface sends them: open, connect to station 5 (transport address with its
// station), a send and a receive, a close; and a management request.
#include <fuzz/SeedWriter.h>

#include <win/WinTypes.h>

#include <string>
#include <vector>

namespace
{

std::string Block(BYTE opcode, BYTE reference, BYTE room, const std::vector<BYTE>& data)
{
    std::string bytes = {0, static_cast<char>(opcode), static_cast<char>(reference), static_cast<char>(room),
                         static_cast<char>(data.size())};
    bytes.append(data.begin(), data.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::vector<BYTE> address = {0, 2, 1, 0, 12, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1, 0, 2, 2, 0};
    seeds.Add("session", Block(0, 0, 0, {}) + Block(1, 1, 10, address) + Block(6, 1, 0, {0x32, 0x01, 0x00}) +
                             Block(7, 1, 120, {}) + Block(12, 1, 0, {}));
    seeds.Add("wrong-references", Block(6, 9, 0, {0x01}) + Block(7, 0, 0, {}) + Block(12, 2, 0, {}));
    std::string management(1, '\x01');
    std::string raw(84, '\0');
    raw[12] = 0x22;
    raw[13] = 0;
    management.push_back(static_cast<char>(raw.size() / 2));
    management += raw;
    seeds.Add("management", management);
    return seeds.Finish();
}
