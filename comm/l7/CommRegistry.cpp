// Registry helpers of the protocol server.
#include "CommRegistry.h"

namespace commreg
{

namespace
{

class Key
{
public:
    Key(HKEY root, const char* path, bool create)
    {
        const LONG rc = create ? RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
                               : RegOpenKeyExA(root, path, 0, KEY_READ, &m_key);
        if (rc != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

bool ReadDword(HKEY root, const char* path, const char* name, DWORD* value)
{
    Key key(root, path, false);
    if (key.Get() == nullptr)
        return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(data))
        return false;
    *value = data;
    return true;
}

bool WriteDword(HKEY root, const char* path, const char* name, DWORD value)
{
    Key key(root, path, true);
    return key.Get() != nullptr && RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                                  sizeof(value)) == ERROR_SUCCESS;
}

bool ReadString(HKEY root, const char* path, const char* name, std::string* value)
{
    Key key(root, path, false);
    return key.Get() != nullptr && QueryString(key.Get(), name, value);
}

bool QueryString(HKEY key, const char* name, std::string* value)
{
    // The settings read here are short: one query into a buffer on the stack answers most of
    // them; a longer text is asked for again at its size.
    char buffer[64];
    DWORD type = 0;
    DWORD size = sizeof(buffer);
    std::string text;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (rc == ERROR_SUCCESS)
        text.assign(buffer, size);
    else if (rc == ERROR_MORE_DATA)
    {
        text.assign(size, '\0');
        rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        text.resize(rc == ERROR_SUCCESS ? size : 0);
    }
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return false;
    const auto end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    *value = std::move(text);
    return true;
}

bool WriteString(HKEY root, const char* path, const char* name, const std::string& value)
{
    Key key(root, path, true);
    return key.Get() != nullptr &&
           RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

void DeleteValue(HKEY root, const char* path, const char* name)
{
    Key key(root, path, true);
    if (key.Get() != nullptr)
        RegDeleteValueA(key.Get(), name);
}

std::vector<std::string> SubKeyNames(HKEY root, const char* path)
{
    std::vector<std::string> names;
    Key key(root, path, false);
    if (key.Get() == nullptr)
        return names;
    for (DWORD i = 0;; ++i)
    {
        char name[256];
        if (RegEnumKeyA(key.Get(), i, name, sizeof(name)) != ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    return names;
}

bool IsSafeKeyName(const std::string& name)
{
    if (name.empty() || name.size() > 63 || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\')
            return false;
    return true;
}

} // namespace commreg
