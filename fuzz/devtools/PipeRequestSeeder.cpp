// Writes PipeRequestFuzz's seeds: each request of the installer pipe service as its clients
// send it (command byte, then string fields with their 32-bit lengths).
#include <fuzz/SeedWriter.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{

std::string Request(char command, std::initializer_list<std::string> fields)
{
    std::string bytes(1, command);
    for (const std::string& field : fields)
    {
        const std::uint32_t length = static_cast<std::uint32_t>(field.size() + 1);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(length >> (8 * i)));
        bytes += field;
        bytes.push_back('\0');
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("hello", Request(1, {"client"}));
    seeds.Add("install-service", Request(2, {"pttrans"}));
    seeds.Add("three-fields", Request(3, {"a", "b", "c"}));
    seeds.Add("install-device", Request(5, {"PCI\\VEN_1234&DEV_0001\\0", "ENU"}));
    seeds.Add("deinstall-device", Request(6, {"PCI\\VEN_1234&DEV_0001\\0", "ENU", "CP5611"}));
    seeds.Add("update-links", Request(7, {}));
    seeds.Add("service", Request(8, {"seradk"}));
    seeds.Add("end", std::string(1, '\xFF'));
    return seeds.Finish();
}
