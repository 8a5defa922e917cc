// Seeds of the hive parser: hives written by the registry store itself, with nested keys,
// every value type, empty and odd names, and text that needs escaping.
#include "RegistryTree.h"

#include <fuzz/SeedWriter.h>

#include <registry/Registry.h>

#include <string>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("empty.hive", zelreg::SerializeHive(zelreg::RegistryKey("")));

    zelreg::RegistryKey root("");
    zelreg::RegistryKey& common =
        root.AddSubkey("Software").AddSubkey("Halvren").AddSubkey("Brunnel").AddSubkey("Common");
    common.SetValue("Language", REG_DWORD, std::string("\x09\x04\0\0", 4));
    common.SetValue("", REG_SZ, "default value");
    const char path[] = "a\tb\nc\\d=e \"quoted\"\0tail";
    common.SetValue("Path", REG_SZ, std::string(path, sizeof path));
    common.SetValue("Key", REG_BINARY, std::string("\0\x01\xFF\x80 bytes", 10));
    zelreg::RegistryKey& comm = common.AddSubkey("Communications").AddSubkey("Access Points");
    comm.AddSubkey("PC/Tarvic cable(Tarvic)").SetValue("Baud", REG_DWORD, std::string("\x80\x25\0\0", 4));
    comm.AddSubkey("Key with = and ] in it").SetValue("Empty", REG_BINARY, std::string());
    seeds.Add("tree.hive", zelreg::SerializeHive(root));
    return seeds.Finish();
}
