// HbRegistryText: local-machine text values.
#include <Hostbridge/host/HbRegistryText.h>

#include <Hostbridge/host/HbTrace.h>

#include <registry/Registry.h>

#include <vector>

namespace
{

// One trouble line: the module name twice, then the line with the named key or value in it.
enum class Trouble
{
    MachineKey,
    Subkey,
    NoText,
    Unreadable,
    Empty
};

void RegistryTrouble(Trouble trouble, const std::string& item)
{
    const char* name = item.c_str();
    switch (trouble)
    {
    case Trouble::MachineKey:
        TraceLineAt(kHbTraceTrouble, "%s: %s: can't open registry key %s on LOCAL_MACHINE\n", kHbModuleName,
                    kHbModuleName, name);
        break;
    case Trouble::Subkey:
        TraceLineAt(kHbTraceTrouble, "%s: %s: can't open registry key %s\n", kHbModuleName, kHbModuleName, name);
        break;
    case Trouble::NoText:
        TraceLineAt(kHbTraceTrouble, "%s: %s: can't fetch registry string value %s\n", kHbModuleName, kHbModuleName,
                    name);
        break;
    case Trouble::Unreadable:
        TraceLineAt(kHbTraceTrouble, "%s: %s: can't get registry string value %s\n", kHbModuleName, kHbModuleName,
                    name);
        break;
    case Trouble::Empty:
        TraceLineAt(kHbTraceTrouble, "%s: %s: registry value %s is empty\n", kHbModuleName, kHbModuleName, name);
        break;
    }
}

} // namespace

bool ReadRegistryText(const std::string& keyPath, const char* subkey, const std::string& valueName, std::string& text,
                      bool mustNotBeEmpty)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        RegistryTrouble(Trouble::MachineKey, keyPath);
        return false;
    }
    HKEY sub = nullptr;
    if (subkey != nullptr)
    {
        const LONG opened = RegOpenKeyExA(key, subkey, 0, KEY_READ, &sub);
        RegCloseKey(key);
        if (opened != ERROR_SUCCESS)
        {
            RegistryTrouble(Trouble::Subkey, subkey);
            return false;
        }
        key = sub;
    }
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    {
        RegCloseKey(key);
        RegistryTrouble(Trouble::NoText, valueName);
        return false;
    }
    std::vector<char> buffer(size + 1, '\0');
    const LONG read =
        RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
    {
        RegistryTrouble(Trouble::Unreadable, valueName);
        return false;
    }
    text.assign(buffer.data());
    if (mustNotBeEmpty && text.empty())
    {
        RegistryTrouble(Trouble::Empty, valueName);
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
    result = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return result;
}
