// The memory card programmer core's registry writes over the registry store.
#include <cardprog/Cardprogcore.h>

#include <registry/Registry.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
constexpr LONG kCoreKeyExists = 8010;
constexpr LONG kCoreCantOpenKey = 8012;

LONG CoreOpenCode(LONG result)
{
    if (result == ERROR_SUCCESS)
        return 0;
    return result == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : kCoreCantOpenKey;
}

// One open key below HKEY_LOCAL_MACHINE, closed on every way out.
class CoreKey final
{
public:
    CoreKey(const char* path, REGSAM access)
        : m_result(CoreOpenCode(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &m_key)))
    {
    }
    ~CoreKey()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    CoreKey(const CoreKey&) = delete;
    CoreKey& operator=(const CoreKey&) = delete;
    LONG Result() const { return m_result; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
    LONG m_result;
};

std::string CoreJoin(const char* a, const std::string& b)
{
    return std::string(a) + "\\" + b;
}

// Whether the target is the source itself or lies below it (key names compare without case).
bool CoreWithinSource(const char* source, const char* target)
{
    const size_t length = std::strlen(source);
    return strncasecmp(source, target, length) == 0 && (target[length] == 0 || target[length] == '\\');
}
} // namespace

LONG Reg_SetValue(const char* key, const char* name, const char* text)
{
    if (text == nullptr)
        return ERROR_INVALID_PARAMETER;
    return Reg_SetValueTyped(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::char_traits<char>::length(text) + 1));
}

LONG Reg_SetValueTyped(const char* key, const char* name, DWORD type, const BYTE* data, DWORD size)
{
    CoreKey k(key, KEY_SET_VALUE);
    if (k.Result() != 0)
        return k.Result();
    return RegSetValueExA(k.Get(), name, 0, type, data, size);
}

LONG Reg_CreateKey(const char* key, DWORD* disposition)
{
    HKEY handle = nullptr;
    DWORD created = 0;
    const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                                        &handle, &created);
    if (handle != nullptr)
        RegCloseKey(handle);
    if (disposition != nullptr)
        *disposition = result == ERROR_SUCCESS ? created : 0;
    return result;
}

LONG Reg_DeleteKey(const char* key)
{
    if (key == nullptr || *key == 0)
        return ERROR_INVALID_PARAMETER; // never the whole machine hive
    return RegDeleteTreeA(HKEY_LOCAL_MACHINE, key);
}

LONG Reg_DeleteValue(const char* key, const char* name)
{
    CoreKey k(key, KEY_SET_VALUE);
    if (k.Result() != 0)
        return k.Result();
    return RegDeleteValueA(k.Get(), name);
}

LONG Reg_CopyKey(const char* source, const char* target, const int* overrideExisting)
{
    if (source == nullptr || target == nullptr || CoreWithinSource(source, target))
        return ERROR_INVALID_PARAMETER;
    const bool onto = overrideExisting != nullptr && *overrideExisting != 0;
    CoreKey from(source, KEY_READ);
    if (from.Result() != 0)
        return kCoreCantOpenKey;
    DWORD disposition = 0;
    LONG result = Reg_CreateKey(target, &disposition);
    if (result != ERROR_SUCCESS)
        return result;
    if (disposition != REG_CREATED_NEW_KEY && !onto)
        return kCoreKeyExists;
    const bool createdHere = disposition == REG_CREATED_NEW_KEY;
    {
        CoreKey to(target, KEY_SET_VALUE);
        if (to.Result() != 0)
            return to.Result();
        for (DWORD i = 0; result == ERROR_SUCCESS; ++i)
        {
            char name[16384];
            DWORD nameLength = sizeof(name);
            DWORD type = 0;
            DWORD size = 0;
            result = RegEnumValueA(from.Get(), i, name, &nameLength, nullptr, &type, nullptr, &size);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            std::vector<BYTE> data(size + 1);
            nameLength = sizeof(name);
            if (result == ERROR_SUCCESS)
                result = RegEnumValueA(from.Get(), i, name, &nameLength, nullptr, &type, data.data(), &size);
            if (result == ERROR_SUCCESS)
                result = RegSetValueExA(to.Get(), name, 0, type, data.data(), size);
        }
    }
    if (result != ERROR_NO_MORE_ITEMS && result != ERROR_SUCCESS)
    {
        if (createdHere)
            Reg_DeleteKey(target);
        return result;
    }
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i)
    {
        char name[256];
        DWORD length = sizeof(name);
        if (RegEnumKeyExA(from.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name);
    }
    for (const std::string& sub : subkeys)
    {
        result = Reg_CopyKey(CoreJoin(source, sub).c_str(), CoreJoin(target, sub).c_str(), overrideExisting);
        if (result != ERROR_SUCCESS)
        {
            if (createdHere)
                Reg_DeleteKey(target);
            return result;
        }
    }
    return 0;
}
