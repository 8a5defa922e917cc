// HbRegistryText: local-machine text values.
#include "Hostbridge/HbRegistryText.h"

#include "Hostbridge/HbTrace.h"

#include <registry/Registry.h>

#include <vector>

namespace
{

// Reads and writes string values below HKEY_LOCAL_MACHINE. Failed reads are traced with the key or
// value concerned and give false, while a failed write only returns its registry error code. Each
// call opens and closes its own keys, so no state is kept between calls.
void RegistryTrouble(const char* what, const std::string& item)
{
    TraceLineAt(kHbTraceTrouble, "%s: %s: %s %s\n", kHbModuleName, kHbModuleName, what, item.c_str());
}

} // namespace

bool ReadRegistryText(const std::string& keyPath, const char* subkey, const std::string& valueName, std::string& text,
                      bool mustNotBeEmpty)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        RegistryTrouble("can't open registry key on LOCAL_MACHINE", keyPath);
        return false;
    }
    HKEY sub = nullptr;
    if (subkey != nullptr)
    {
        const LONG opened = RegOpenKeyExA(key, subkey, 0, KEY_READ, &sub);
        // The parent is closed whatever the outcome; the subkey's handle doesn't depend on it.
        // From here on a single handle is left to close.
        RegCloseKey(key);
        if (opened != ERROR_SUCCESS)
        {
            RegistryTrouble("can't open registry key", subkey);
            return false;
        }
        key = sub;
    }
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only fetches type and size. Other types, REG_EXPAND_SZ
    // included, are refused.
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    {
        RegCloseKey(key);
        RegistryTrouble("can't fetch registry string value", valueName);
        return false;
    }
    // The registry may hold a string without its terminator. The extra zero byte ends it: "abc"
    // stored as 3 bytes gets a buffer of 4.
    std::vector<char> buffer(size + 1, '\0');
    const LONG read =
        RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
    {
        RegistryTrouble("can't get registry string value", valueName);
        return false;
    }
    text.assign(buffer.data());
    if (mustNotBeEmpty && text.empty())
    {
        RegistryTrouble("registry value is empty", valueName);
        return false;
    }
    return true;
}

LONG WriteRegistryText(const std::string& keyPath, const std::string& valueName, const std::string& text)
{
    HKEY key = nullptr;
    LONG result =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    // The size counts the terminator, so "abc" is written as 4 bytes.
    result = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return result;
}
