// Writes SoftbusRequestFuzz's seeds: the request blocks of two soft-device users as the
// transport drivers build them: a SAP activated at station 5 with a receive buffer lent for
// it, and a send from station 2 to that SAP with its data; a SAP read; the live list asked for.
#include <fuzz/SeedWriter.h>

#include <win/WinTypes.h>

#include <initializer_list>

#include <string>
#include <vector>

namespace
{

// One record: its kind byte, the 32-byte block, then the buffer's data when it has one.
std::string Record(int user, std::vector<BYTE> apb, const std::vector<BYTE>& buffer = {}, bool withBuffer = false)
{
    apb.resize(32, 0);
    std::string bytes(1, static_cast<char>(user | (withBuffer ? 2 : 0)));
    bytes.append(apb.begin(), apb.end());
    bytes.append(buffer.begin(), buffer.end());
    return bytes;
}

std::vector<BYTE> Apb(std::initializer_list<std::pair<int, BYTE>> fields)
{
    std::vector<BYTE> apb(32, 0);
    for (const auto& [at, value] : fields)
        apb[static_cast<size_t>(at)] = value;
    return apb;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::string activate = Record(1, Apb({{4, 0x10}, {15, 0x30}, {16, 244}, {17, 0xFF}, {18, 0xFF}}));
    const std::string provide = Record(1, Apb({{4, 0x00}, {18, 0xFF}, {23, 0x30}}), {}, true);
    const std::string send =
        Record(0, Apb({{4, 0x25}, {18, 3}, {19, 0x85}, {21, 0x0D}, {22, 0x30}, {23, 0x11}, {24, 0xF1}, {25, 0x07}}),
               {0xAA, 0xBB, 0xCC}, true);
    seeds.Add("activate-provide-send", activate + provide + send);
    seeds.Add("sap-read", activate + Record(1, Apb({{4, 0x10}, {8, 3}, {15, 0x30}})));
    seeds.Add("live-list", Record(0, Apb({{4, 0x10}, {8, 0x1A}, {18, 127}}), std::vector<BYTE>(127, 0), true));
    return seeds.Finish();
}
