// Arbitrary values under the trace panel's settings key: the panel reads any of them into
// settings it can hold (flags 0 or 1, texts within the stored length), and settings it stored
// once read back and store again the same.
#include "PanelSettingsInput.h"

#include <tracepanel/PanelSettings.h>

#include <fuzz/FuzzRegistry.h>
#include <registry/Registry.h>
#include <registry/RegistryWriteBatch.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Found by the comparison of the stored fields, beside the types they compare.
bool operator==(const TraceLevelFlags& a, const TraceLevelFlags& b)
{
    return a.flags == b.flags && a.levelActive == b.levelActive;
}

bool operator==(const DriverTraceSettings& a, const DriverTraceSettings& b)
{
    return a.level == b.level && a.enabled == b.enabled && a.flags == b.flags;
}

namespace
{

std::vector<std::string> g_names;
PanelSettings g_defaults;

// Every value under the key, by name: its type and bytes.
std::map<std::string, std::pair<DWORD, std::string>> StoredValues()
{
    std::map<std::string, std::pair<DWORD, std::string>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i)
    {
        char name[256] = {};
        DWORD nameChars = sizeof name;
        DWORD type = 0;
        BYTE data[1024] = {};
        DWORD size = sizeof data;
        if (RegEnumValueA(key, i, name, &nameChars, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values[name] = {type, std::string(reinterpret_cast<const char*>(data), size)};
    }
    RegCloseKey(key);
    return values;
}

// The stored fields of the settings.
auto Stored(const PanelSettings& s)
{
    return std::tie(s.PropertyPage, s.DriverTraceOn, s.TraceActiv, s.Layer2, s.Layer4, s.Format, s.FormatDriver,
                    s.FctName, s.String, s.Consult, s.TraceId, s.AiSm, s.LevelAiSm, s.LevelButtonAiSm, s.LevelActivAi,
                    s.LevelActivSm, s.ModulAiSm, s.epa, s.LevelActivEpa, s.ModulEpa1, s.ModulEpa2, s.soi,
                    s.LevelActivSoi, s.ModulSoi, s.Library, s.LibraryOn, s.LevelActivLibrary, s.ModulLibrary,
                    s.RadioLibrary, s.rmxlib, s.LevelActivRmxlib, s.ModulRmxlib, s.Online, s.LevelActivOnline,
                    s.LevelButtonOnline.flags, s.ModulOnline, s.drivers, s.Output, s.Path, s.FileName, s.Byte,
                    s.Path_Engine, s.FileName_Engine, s.Size_Engine, s.Count_Engine);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zelfuzz::UseRegistryFolder("panel-settings-fuzz");
    // The settings stay in this process's write batch, which never ends: nothing is saved, so
    // that a run costs no file writes, and processes of a fork-mode run never meet.
    static const std::unique_ptr<ZelRegistryWriteBatch> batch = std::make_unique<ZelRegistryWriteBatch>();
    g_defaults = DefaultPanelSettings();
    RegDeleteTreeA(HKEY_CURRENT_USER, kPanelStoreKey);
    SaveSettings(g_defaults);
    for (const auto& [name, value] : StoredValues())
        g_names.push_back(name);
    if (g_names.empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_names.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    if (size > 1 << 14)
        return 0;
    RegDeleteTreeA(HKEY_CURRENT_USER, kPanelStoreKey);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        std::abort();
    const DWORD types[] = {REG_SZ, REG_DWORD, REG_BINARY, REG_EXPAND_SZ, REG_MULTI_SZ, REG_NONE};
    for (const zelfuzz::PanelValue& value : zelfuzz::PanelValues(data, size))
    {
        const std::string& name = g_names[value.name % g_names.size()];
        RegSetValueExA(key, name.c_str(), 0, types[value.type % std::size(types)],
                       reinterpret_cast<const BYTE*>(value.bytes.data()), static_cast<DWORD>(value.bytes.size()));
    }
    RegCloseKey(key);

    PanelSettings read = g_defaults;
    LoadSettings(&read);
    const auto flag = [](int value) { return value == 0 || value == 1; };
    if (!flag(read.DriverTraceOn) || !flag(read.TraceActiv) || !flag(read.ModulOnline) || !flag(read.LevelActivAi))
        std::abort();
    for (const DriverTraceSettings& driver : read.drivers)
    {
        if (!flag(driver.enabled) || driver.level.size() > 511)
            std::abort();
        for (int f : driver.flags.flags)
            if (!flag(f))
                std::abort();
    }
    for (int f : read.LevelButtonOnline.flags)
        if (!flag(f))
            std::abort();

    // Stored, the settings read back the same.
    SaveSettings(read);
    PanelSettings again = g_defaults;
    LoadSettings(&again);
    if (Stored(again) != Stored(read))
        std::abort();
    return 0;
}
