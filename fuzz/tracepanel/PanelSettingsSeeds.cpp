// Seeds of the trace panel's settings: the values the panel stores for its defaults and for
// settings with every flag set, as the target's records over the stored names.
#include "PanelSettingsInput.h"

#include <tracepanel/PanelSettings.h>

#include <fuzz/FuzzRegistry.h>
#include <fuzz/SeedWriter.h>
#include <registry/Registry.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// The stored values as records: the index of each name among the stored names (in the
// registry's order, as the target lists them) and its text.
std::string StoredAsInput()
{
    std::vector<zelfuzz::PanelValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    std::map<std::string, std::string> byName;
    for (DWORD i = 0;; ++i)
    {
        char name[256] = {};
        DWORD nameChars = sizeof name;
        DWORD type = 0;
        BYTE data[1024] = {};
        DWORD size = sizeof data;
        if (RegEnumValueA(key, i, name, &nameChars, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        byName[name] = std::string(reinterpret_cast<const char*>(data), size);
    }
    RegCloseKey(key);
    std::uint8_t index = 0;
    for (const auto& [name, text] : byName)
        values.push_back({index++, 0, text});
    return zelfuzz::PanelInput(values);
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    zelfuzz::UseRegistryFolder("panel-settings-seeds");
    PanelSettings settings = DefaultPanelSettings();
    SaveSettings(settings);
    seeds.Add("defaults", StoredAsInput());
    settings.DriverTraceOn = settings.TraceActiv = 1;
    settings.PropertyPage = 2;
    settings.Layer2 = 9;
    for (DriverTraceSettings& driver : settings.drivers)
    {
        driver.enabled = 1;
        for (int& f : driver.flags.flags)
            f = 1;
    }
    for (int& f : settings.LevelButtonOnline.flags)
        f = 1;
    settings.Path = std::string(600, 'p');
    SaveSettings(settings);
    seeds.Add("every_flag", StoredAsInput());
    seeds.Add("one_damaged_value", std::string("\x03\x01\x04\xff\xff\xff\xff\x05\x02\x00", 10));
    return seeds.Finish();
}
