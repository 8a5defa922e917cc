// The connection server's declared settings.
#include <Linkeight/CCommZelSettings.h>

#include <registry/Registry.h>
#include <registry/RegistryWriteBatch.h>

#include <cstring>

namespace commzelsettings
{
namespace
{

struct Declared
{
    const char* key; // below the common key
    const char* name;
    bool isText;
    const char* text;
    DWORD number;
};

// The order is the declaration order.
constexpr Declared kLanguages[] = {
    {"Communications\\Languages", "409", true, "English", 0},
    {"Communications\\Languages", "407", true, "Deutsch", 0},
    {"Communications\\Languages", "40A", true, "Espa\xF1ol", 0},
    {"Communications\\Languages", "40C", true,
     "Fran\xE7"
     "ais",
     0},
    {"Communications\\Languages", "410", true, "Italiano", 0},
    {"Communications\\Languages", "804", true, "\xD6\xD0\xCE\xC4", 0},
};

constexpr Declared kTree[] = {
    {"Debug\\Comm", nullptr, false, nullptr, 0},
    {"General\\PhoneBook", "CurrentConnection", true, "", 0},
    {"General\\PhoneBook", "DefaultConnection", true, "", 0},
    {"General\\PhoneBook", "DefaultConnTimeout", false, nullptr, 90},
    {"General\\IPAddressList", nullptr, false, nullptr, 0},
    {"General\\Wizards\\Modem\\Brightcord", "Mode", false, nullptr, 0},
    {"General\\Wizards\\Modem\\Brightcord", "Baud", false, nullptr, 0},
    {"General\\Wizards\\Modem\\Brightcord", "DataBits", false, nullptr, 8},
    {"General\\Wizards\\Modem\\Brightcord", "Parity", false, nullptr, 0},
    {"General\\Wizards\\Modem\\Brightcord", "GenAT", true, "S0=1", 0},
    {"General\\Wizards\\Modem\\Brightcord", "CellAT", true, "", 0},
};

std::string Path(const char* key)
{
    return std::string(kCommonKey) + "\\" + key;
}

LONG SaveMissing(const Declared& value)
{
    HKEY key = nullptr;
    LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, Path(value.key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD type = 0, size = 0;
    if (value.name != nullptr && RegQueryValueExA(key, value.name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        status = value.isText ? RegSetValueExA(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text),
                                               static_cast<DWORD>(std::strlen(value.text) + 1))
                              : RegSetValueExA(key, value.name, 0, REG_DWORD,
                                               reinterpret_cast<const BYTE*>(&value.number), sizeof value.number);
    RegCloseKey(key);
    return status;
}

bool ReadText(const char* keyPath, const char* name, std::string* text)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path(keyPath).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[256] = {};
    DWORD type = 0, size = sizeof buffer - 1;
    const bool ok =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    if (ok)
        *text = buffer;
    return ok;
}

} // namespace

HRESULT SaveLanguages()
{
    // The missing values in one save of the machine hive.
    const ZelRegistryWriteBatch batch;
    LONG status = ERROR_SUCCESS;
    for (const Declared& value : kLanguages)
        status |= SaveMissing(value);
    return status == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT SaveTree()
{
    const ZelRegistryWriteBatch batch;
    LONG status = SaveLanguages() == S_OK ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    for (const Declared& value : kTree)
        status |= SaveMissing(value);
    return status == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
}

std::string LanguageName(LONG locale)
{
    char id[16];
    std::snprintf(id, sizeof id, "%lX", static_cast<unsigned long>(locale));
    for (const Declared& value : kLanguages)
        if (std::strcmp(value.name, id) == 0)
        {
            std::string text;
            return ReadText(value.key, value.name, &text) ? text : std::string(value.text);
        }
    return {};
}

DWORD DefaultConnTimeout()
{
    HKEY key = nullptr;
    DWORD seconds = 90;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path("General\\PhoneBook").c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return seconds;
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, "DefaultConnTimeout", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD)
        seconds = value;
    RegCloseKey(key);
    return seconds;
}

HRESULT SetDefaultConnTimeout(DWORD seconds)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, Path("General\\PhoneBook").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return REGDB_E_WRITEREGDB;
    const LONG status = RegSetValueExA(key, "DefaultConnTimeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds),
                                       sizeof seconds);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
}

} // namespace commzelsettings
