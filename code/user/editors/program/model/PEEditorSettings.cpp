// PEEditorSettings: integer values in the current user's hive.
#include <ProgramEditor/model/PEEditorSettings.h>

#include <registry/Registry.h>

#include <map>
#include <optional>
#include <string>

namespace
{

// The values read so far (nullopt: not stored). Every paint of a network reads its cell widths,
// and a registry read opens the hive's files: the values are kept until they are written here
// or the editors are told that settings may have changed (Invalidate).
std::map<std::string, std::optional<int>>& PESettingsCache()
{
    static std::map<std::string, std::optional<int>> cache;
    return cache;
}

std::string PESettingsCacheKey(LPCSTR key, LPCSTR name)
{
    return std::string(key ? key : "") + '\\' + (name ? name : "");
}

std::optional<int> PEReadStored(LPCSTR key, LPCSTR name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG status = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

int PEEditorSettings::ReadInt(LPCSTR key, LPCSTR name, int defaultValue)
{
    auto& cache = PESettingsCache();
    const std::string cacheKey = PESettingsCacheKey(key, name);
    auto found = cache.find(cacheKey);
    if (found == cache.end())
        found = cache.emplace(cacheKey, PEReadStored(key, name)).first;
    return found->second.value_or(defaultValue);
}

void PEEditorSettings::Invalidate()
{
    PESettingsCache().clear();
}

void PEEditorSettings::WriteInt(LPCSTR key, LPCSTR name, int value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return;
    const DWORD stored = static_cast<DWORD>(value);
    RegSetValueExA(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
    RegCloseKey(handle);
    PESettingsCache().erase(PESettingsCacheKey(key, name));
}
