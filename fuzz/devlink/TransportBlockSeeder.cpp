// Writes TransportBlockFuzz's seeds: the scripts of a user's session with the point-to-point
// transport as the online interface runs it: open a connection, connect to a station (its
// status answer), send a request (acknowledged), receive by polling (no data yet, then the
// answer's data), close; also a session whose frames go unanswered and one that asks the
// link layer for the bus parameters and the life list.
#include <fuzz/SeedWriter.h>

#include <win/WinTypes.h>

#include <string>
#include <vector>

namespace
{

std::string g_script;

void Block(BYTE subsystem, BYTE opcode, BYTE conId, BYTE room, const std::vector<BYTE>& data)
{
    g_script.push_back(static_cast<char>(subsystem == 0x22 ? 5 : 1));
    g_script.push_back(static_cast<char>(opcode));
    g_script.push_back(static_cast<char>(conId));
    g_script.push_back(static_cast<char>(room));
    g_script.push_back(static_cast<char>(data.size()));
    g_script.append(data.begin(), data.end());
}

void Confirm(BYTE status, const std::vector<BYTE>& data = {})
{
    g_script.push_back(2);
    g_script.push_back(static_cast<char>(status));
    g_script.push_back(static_cast<char>(data.size()));
    g_script.append(data.begin(), data.end());
}

void Receive()
{
    g_script.push_back(3);
    g_script.push_back(static_cast<char>(150));
}

std::string Take()
{
    std::string script = g_script;
    g_script.clear();
    return script;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::vector<BYTE> address = {0, 2, 1, 0, 12, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0};
    Block(0x40, 0, 0, 0, {});
    Receive();
    Block(0x40, 1, 1, 10, address);
    Confirm(0x00);
    Receive();
    Block(0x40, 6, 1, 0, {0x32, 0x01, 0x00, 0x00, 0x10});
    Confirm(0x80);
    Receive();
    Block(0x40, 7, 1, 120, {});
    Confirm(0x80);
    Confirm(0x08, {0x32, 0x03, 0x00, 0x00, 0x10, 0x00, 0x00});
    Receive();
    Block(0x40, 12, 1, 0, {});
    Receive();
    seeds.Add("session", Take());

    Block(0x40, 0, 0, 0, {});
    Block(0x40, 1, 1, 10, address);
    Confirm(0x9F);
    Receive();
    Receive();
    seeds.Add("silent-station", Take());

    Block(0x22, 0, 0, 16, {});
    Receive();
    g_script.push_back(5);
    g_script.push_back(0);
    g_script.push_back(0);
    g_script.push_back(64);
    g_script.push_back(0);
    seeds.Add("link-services", Take());
    return seeds.Finish();
}
