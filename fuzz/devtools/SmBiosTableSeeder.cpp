// Writes SmBiosTableFuzz's seeds beside the captured tables of a programming device (the
// entry point, then the table at offset 32; copied into the folder by the build): the same
// table behind the 64-bit entry point, and a table of another machine with an OEM structure.
#include <fuzz/SeedWriter.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace
{

// A structure: type, formatted length, handle, the formatted bytes, then its strings.
std::string Structure(int type, int handle, const std::string& formatted, std::initializer_list<const char*> strings)
{
    std::string bytes;
    bytes.push_back(static_cast<char>(type));
    bytes.push_back(static_cast<char>(4 + formatted.size()));
    bytes.push_back(static_cast<char>(handle));
    bytes.push_back(static_cast<char>(handle >> 8));
    bytes += formatted;
    for (const char* text : strings)
    {
        bytes += text;
        bytes.push_back('\0');
    }
    if (strings.size() == 0)
        bytes.push_back('\0');
    bytes.push_back('\0');
    return bytes;
}

std::string Entry64(std::size_t tableLength)
{
    std::string entry = "_SM3_";
    entry.resize(32, '\0');
    entry[6] = 0x18;
    entry[7] = 3;
    entry[8] = 2;
    entry[12] = static_cast<char>(tableLength);
    entry[13] = static_cast<char>(tableLength >> 8);
    return entry;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    if (argc > 1)
    {
        std::ifstream in(std::string(argv[1]) + "/programming-device.smbios", std::ios::binary);
        const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (dump.size() > 32)
            seeds.Add("programming-device-64", Entry64(dump.size() - 32) + dump.substr(32));
    }
    const std::string table =
        Structure(0, 0, std::string("\x01\x02\x00\xF0\x03\x07", 6), {"Maker", "1.02"}) +
        Structure(2, 2, std::string("\x01\x02\x03", 3), {"Other Maker", "Board", "A1"}) +
        Structure(0x80, 3, std::string("\x05\x01\x01\xFF\x08\x05\x01\x31\x32\x33\x34", 11), {"NT"}) +
        Structure(127, 0xFEFF, "", {});
    seeds.Add("other-machine-64", Entry64(table.size()) + table);
    return seeds.Finish();
}
