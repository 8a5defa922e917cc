// The harness's registry view over the machine hive of the registry store.
#include <kernel/KeRegistry.h>

#include <registry/Registry.h>

#include <cctype>
#include <vector>

namespace
{
constexpr char kMachinePrefix[] = "\\REGISTRY\\Machine\\";

// The sub-key below the machine hive for an absolute kernel path, or false when the path
// lies elsewhere.
bool MachineSubKey(const std::string& path, std::string* subKey)
{
    const std::string prefix = kMachinePrefix;
    if (path.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    *subKey = path.substr(prefix.size());
    return true;
}

// Registry texts are single bytes; names of this layer are ASCII, anything else becomes '?'.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

class Key final
{
public:
    Key(const std::string& path, bool create)
    {
        std::string subKey;
        if (!MachineSubKey(path, &subKey))
            return;
        const LONG result = create ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                     nullptr, &m_key, nullptr)
                                   : RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ, &m_key);
        if (result != ERROR_SUCCESS)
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

NTSTATUS KhRegQueryDword(const std::string& path, const std::string& value, ULONG* data)
{
    Key key(path, false);
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof(number);
    if (key.Get() == nullptr ||
        RegQueryValueExA(key.Get(), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(number))
        return STATUS_OBJECT_NAME_NOT_FOUND;
    *data = number;
    return STATUS_SUCCESS;
}

NTSTATUS KhRegQueryString(const std::string& path, const std::string& value, std::u16string* data)
{
    Key key(path, false);
    return KhRegQueryKeyString(key.Get(), value, data);
}

HKEY KhRegOpenKey(const std::string& path)
{
    std::string subKey;
    HKEY key = nullptr;
    if (!MachineSubKey(path, &subKey) ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void KhRegCloseKey(HKEY key)
{
    if (key != nullptr)
        RegCloseKey(key);
}

NTSTATUS KhRegQueryKeyString(HKEY key, const std::string& value, std::u16string* data)
{
    DWORD type = 0;
    DWORD size = 0;
    if (key == nullptr || RegQueryValueExA(key, value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    std::vector<BYTE> bytes(size + 1, 0);
    if (RegQueryValueExA(key, value.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    data->clear();
    for (DWORD i = 0; i < size && bytes[i] != 0; ++i)
        data->push_back(static_cast<char16_t>(bytes[i]));
    return STATUS_SUCCESS;
}

NTSTATUS KhRegSetDword(const std::string& path, const std::string& value, ULONG data)
{
    Key key(path, true);
    if (key.Get() == nullptr || RegSetValueExA(key.Get(), value.c_str(), 0, REG_DWORD,
                                               reinterpret_cast<const BYTE*>(&data), sizeof(data)) != ERROR_SUCCESS)
        return STATUS_ACCESS_DENIED;
    return STATUS_SUCCESS;
}

NTSTATUS KhRegSetString(const std::string& path, const std::string& value, const std::u16string& data)
{
    Key key(path, true);
    const std::string text = Narrow(data);
    if (key.Get() == nullptr ||
        RegSetValueExA(key.Get(), value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
        return STATUS_ACCESS_DENIED;
    return STATUS_SUCCESS;
}

std::vector<std::string> KhRegEnumKeys(const std::string& path)
{
    std::vector<std::string> names;
    Key key(path, false);
    if (key.Get() == nullptr)
        return names;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(key.Get(), i, name, sizeof(name)) == ERROR_SUCCESS; ++i)
        names.emplace_back(name);
    return names;
}

bool KhRegKeyExists(const std::string& path)
{
    Key key(path, false);
    return key.Get() != nullptr;
}

NTSTATUS KhRegDeleteTree(const std::string& path)
{
    std::string subKey;
    if (!MachineSubKey(path, &subKey))
        return STATUS_OBJECT_NAME_NOT_FOUND;
    return RegDeleteTreeA(HKEY_LOCAL_MACHINE, subKey.c_str()) == ERROR_SUCCESS ? STATUS_SUCCESS
                                                                               : STATUS_OBJECT_NAME_NOT_FOUND;
}
