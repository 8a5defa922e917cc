// The registry functions: key handles over paths in the hive files.
#include "registry/Registry.h"

#include "RegistryHive.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <sys/stat.h>
#include <memory>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using zelreg::RegistryHive;
using zelreg::RegistryKey;
using zelreg::RegistryValue;

namespace
{

// Checked by SplitPath for each name between backslashes, not for the path as a whole.
constexpr size_t MaxKeyNameLength = 255;
constexpr size_t MaxValueNameLength = 16383;
// Asking for one of these rights is refused on a hive that cannot be written; see NeedsWrite and
// OpenPath.
constexpr REGSAM WriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

enum class HiveKind
{
    Classes,
    User,
    Machine
};

// HOME wins when it is set and not empty; otherwise the user database is asked, and the root
// folder is the last resort. The result is a std::string, so the directory is copied before the
// local buffer goes away.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    struct passwd entry
    {
    };
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 with a null found when the user has no entry, so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr)
        return found->pw_dir;
    return "/";
}

// The user's file for a hive, worked out from the environment on each call.
// ZEL_REGISTRY_DIR=/tmp/r gives /tmp/r/user.reg, without a zelkor folder; with HOME=/home/me and
// neither that variable nor XDG_CONFIG_HOME set, the result is /home/me/.config/zelkor/user.reg.
std::filesystem::path HiveFile(HiveKind kind)
{
    const char* fileName = kind == HiveKind::Classes ? "classes.reg"
                           : kind == HiveKind::User  ? "user.reg"
                                                     : "machine.reg";
    if (const char* folder = std::getenv("ZEL_REGISTRY_DIR"); folder != nullptr && *folder != '\0')
        return std::filesystem::path(folder) / fileName;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would make the hive's place depend on the
    // current folder.
    std::filesystem::path base = config != nullptr && config[0] == '/'
                                     ? std::filesystem::path(config)
                                     : std::filesystem::path(HomeFolder()) / ".config";
    return base / "zelkor" / fileName;
}

// The machine's own file under the machine hive: ZEL_SYSTEM_REGISTRY_DIR, else
// /var/lib/zelkor unless ZEL_REGISTRY_DIR keeps every hive in a folder of its own.
std::filesystem::path SystemHiveFile(HiveKind kind)
{
    // The other hives get an empty path, that is, no system file.
    if (kind != HiveKind::Machine)
        return {};
    // Asked before ZEL_REGISTRY_DIR, so a system file can be named even when that variable moves
    // the other files.
    if (const char* folder = std::getenv("ZEL_SYSTEM_REGISTRY_DIR"); folder != nullptr && *folder != '\0')
        return std::filesystem::path(folder) / "machine.reg";
    if (const char* folder = std::getenv("ZEL_REGISTRY_DIR"); folder != nullptr && *folder != '\0')
        return {};
    return std::filesystem::path("/var/lib/zelkor/machine.reg");
}

// What a key handle stands for.
struct OpenKey
{
    std::shared_ptr<RegistryHive> hive;
    // Names from the hive's root down, not a pointer into the tree: each use looks the key up
    // again, so a deleted key gives ERROR_KEY_DELETED, and one created again at the same path is
    // reached by old handles.
    std::vector<std::string> path;
    // The rights fixed when the handle was opened; later calls check these and not the ones first
    // asked for.
    REGSAM access = 0;
};

// The hives by file, and the open key handles.
struct Registry
{
    // Guards hives, handles and next. It is held for work on these tables and let go before a key
    // is read or changed.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<RegistryHive>> hives;
    std::unordered_map<std::uintptr_t, OpenKey> handles;
    // Handle values are never reused, so a closed handle cannot reach another key.
    std::uintptr_t next = 0x100000;
    // When this process began using the hives, and the kept files told since (under `told`).
    std::time_t began = std::time(nullptr);
    // Where both locks are needed, told is taken first and mutex second; taking them the other way
    // round elsewhere could deadlock.
    std::mutex told;
    std::set<std::string> keptTold;
};

Registry& TheRegistry()
{
    // Built at first use, so began is the time of the first registry call, not of the process
    // start.
    static Registry* registry = new Registry; // lives until exit, for late closes
    return *registry;
}

// Keeps one hive object for each pair of user's and system file, so handles to the same files
// share it. If the environment changes between calls, another pair and so another hive is used,
// while open handles keep the one they have.
std::shared_ptr<RegistryHive> HiveFor(HiveKind kind)
{
    const std::filesystem::path file = HiveFile(kind);
    const std::filesystem::path system = SystemHiveFile(kind);
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The line break keeps the two paths apart in the joined key; an empty system path leaves it
    // at the end.
    auto& hive = registry.hives[file.string() + '\n' + system.string()];
    if (!hive)
        hive = std::make_shared<RegistryHive>(file, 0600, system);
    return hive;
}

// Sets kind just when it returns true; Resolve looks any other key up as an ordinary handle.
bool PredefinedKind(HKEY key, HiveKind& kind)
{
    if (key == HKEY_CLASSES_ROOT)
        kind = HiveKind::Classes;
    else if (key == HKEY_CURRENT_USER)
        kind = HiveKind::User;
    else if (key == HKEY_LOCAL_MACHINE)
        kind = HiveKind::Machine;
    else
        return false;
    return true;
}

// Copies the handle's data out, so the caller works without the registry lock, and the shared_ptr
// keeps the hive alive even if another thread closes the handle meanwhile.
LONG Resolve(HKEY key, OpenKey& out)
{
    HiveKind kind;
    if (PredefinedKind(key, kind))
    {
        // HiveFor takes the registry mutex itself, and std::mutex is not recursive, so this branch
        // must return before the lock below.
        out.hive = HiveFor(kind);
        out.path.clear();
        out.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (found == registry.handles.end())
        return ERROR_INVALID_HANDLE;
    out = found->second;
    return ERROR_SUCCESS;
}

// Values go up by 4: the first handle is 0x100000, the second 0x100004. Starting above zero leaves
// a null HKEY without an entry.
HKEY AddHandle(OpenKey key)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const std::uintptr_t id = registry.next;
    registry.next += 4;
    registry.handles.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

// Splits a sub-key path into key names, skipping empty ones.
LONG SplitPath(LPCSTR subKey, std::vector<std::string>& names)
{
    // A null path leaves names empty, which stands for the handle's own key.
    names.clear();
    if (subKey == nullptr)
        return ERROR_SUCCESS;
    std::string_view rest(subKey);
    while (!rest.empty())
    {
        const size_t end = std::min(rest.find('\\'), rest.size());
        if (end > MaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        if (end > 0)
            names.emplace_back(rest.substr(0, end));
        // The backslash goes with its name, but a last name may have none, and removing more than
        // is left would be undefined.
        rest.remove_prefix(end == rest.size() ? end : end + 1);
    }
    return ERROR_SUCCESS;
}

// The rights a handle gets for a request, with generic rights mapped.
REGSAM GrantedAccess(REGSAM desired, bool writable)
{
    // One tree serves both WOW64 views, so those bits are dropped, and SYNCHRONIZE with them.
    REGSAM access = desired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY | SYNCHRONIZE);
    if (access & GENERIC_READ)
        access |= KEY_READ;
    if (access & GENERIC_EXECUTE)
        access |= KEY_EXECUTE;
    if (access & GENERIC_WRITE)
        access |= KEY_WRITE;
    if (access & GENERIC_ALL)
        access |= KEY_ALL_ACCESS;
    // Adapts to the hive: full rights when it can be written, else KEY_READ, so such a request
    // does not fail for lack of write access.
    if (access & MAXIMUM_ALLOWED)
        access |= writable ? KEY_ALL_ACCESS : KEY_READ;
    // The specific rights are in by now, so the generic bits go: GENERIC_READ alone ends as
    // KEY_READ. A request of 0 stays 0 and gives a handle that can neither read nor change its
    // key.
    return access & ~(GENERIC_READ | GENERIC_EXECUTE | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

// MAXIMUM_ALLOWED does not count as a wish to write, so OpenPath lets it through on a read-only
// hive.
bool NeedsWrite(REGSAM desired)
{
    return (desired & (WriteRights | GENERIC_WRITE | GENERIC_ALL)) != 0;
}

std::vector<std::string> Join(const std::vector<std::string>& base, const std::vector<std::string>& more)
{
    std::vector<std::string> path = base;
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

std::string_view NameOrDefault(LPCSTR name)
{
    // A null name means the default value, just as an empty one does; building a string_view from
    // a null pointer would be undefined.
    return name == nullptr ? std::string_view() : name;
}

// Copies a name into a caller's buffer of *chars bytes; *chars receives its length.
LONG CopyName(const std::string& name, LPSTR out, LPDWORD chars)
{
    // The closing zero needs room but is not counted in the result: the name Run needs *chars of
    // at least 4 and sets it to 3. On ERROR_MORE_DATA *chars stays as it was.
    if (name.size() + 1 > *chars)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
    *chars = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies value data as RegQueryValueExA does.
LONG CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD cbData)
{
    // Stored before the size checks, so the caller learns the type even with ERROR_MORE_DATA.
    if (type != nullptr)
        *type = value.m_type;
    if (cbData == nullptr)
        return ERROR_SUCCESS;
    const auto size = static_cast<DWORD>(value.m_data.size());
    // Asking without a buffer succeeds and gives the size, while a buffer too small fails and
    // gives it too: ten bytes of data with *cbData of 4 return ERROR_MORE_DATA and 10, with
    // nothing copied.
    if (data == nullptr)
    {
        *cbData = size;
        return ERROR_SUCCESS;
    }
    if (*cbData < size)
    {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.m_data.data(), size);
    *cbData = size;
    return ERROR_SUCCESS;
}

// Opens path below an existing handle's key, after the access check.
LONG OpenPath(const OpenKey& parent, const std::vector<std::string>& names, REGSAM desired, PHKEY result)
{
    // With no names this is the parent's own path, so the caller gets a second handle to the same
    // key.
    OpenKey opened{parent.hive, Join(parent.path, names), 0};
    const bool writable = parent.hive->CanWrite();
    // Tested before the lookup, so a write request on a read-only hive ends RegCreateKeyExA with
    // ERROR_ACCESS_DENIED instead of leading it on to create the key.
    if (NeedsWrite(desired) && !writable)
        return ERROR_ACCESS_DENIED;
    const LONG error = parent.hive->Read(
        [&](const RegistryKey& root) -> LONG
        {
            // Tells a handle whose own key is gone from a sub-key that does not exist;
            // RegCreateKeyExA goes on to create in the second case alone.
            if (zelreg::FindPath(root, parent.path) == nullptr)
                return ERROR_KEY_DELETED;
            return zelreg::FindPath(root, opened.path) != nullptr ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    if (error != ERROR_SUCCESS)
        return error;
    opened.access = GrantedAccess(desired, writable);
    *result = AddHandle(std::move(opened));
    return ERROR_SUCCESS;
}

// Runs a read of the handle's key after checking that the handle may read.
LONG ReadKey(HKEY hKey, REGSAM needed, const std::function<LONG(const RegistryKey&, const OpenKey&)>& fn)
{
    OpenKey open;
    if (LONG error = Resolve(hKey, open))
        return error;
    // All the needed rights must be present, unlike in ModifyKey, where one of several is enough.
    if ((open.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return open.hive->Read(
        [&](const RegistryKey& root) -> LONG
        {
            // fn runs inside the hive's Read, so it must not keep the key reference after it
            // returns.
            const RegistryKey* key = zelreg::FindPath(root, open.path);
            return key == nullptr ? ERROR_KEY_DELETED : fn(*key, open);
        });
}

// The key at path in the hive's system layer, during a change; null when the layer lacks it.
const RegistryKey* SystemKey(const OpenKey& open, const std::vector<std::string>& path)
{
    const RegistryKey* system = open.hive->SystemLayer();
    return system == nullptr ? nullptr : zelreg::FindPath(*system, path);
}

// Runs a change of the handle's key after checking that the handle may make it; fn also
// gets the key as the system layer holds it (null when it does not), whose keys and values
// a change may override but not remove.
LONG ModifyKey(HKEY hKey, REGSAM anyOf, const std::function<LONG(RegistryKey&, const RegistryKey*, bool&)>& fn)
{
    OpenKey open;
    if (LONG error = Resolve(hKey, open))
        return error;
    if ((open.access & anyOf) == 0)
        return ERROR_ACCESS_DENIED;
    // changed is fn's report to the hive on whether the tree was altered, so a new fn must set it
    // truthfully.
    return open.hive->Modify(
        [&](RegistryKey& root, bool& changed) -> LONG
        {
            RegistryKey* key = zelreg::FindPath(root, open.path);
            return key == nullptr ? ERROR_KEY_DELETED : fn(*key, SystemKey(open, open.path), changed);
        });
}

} // namespace

// A null subKey is allowed here, unlike in RegCreateKeyExA, and opens the handle's key again.
// *result is cleared before the first lookup, so it stays null when one fails.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD, REGSAM samDesired, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey parent;
    if (LONG error = Resolve(hKey, parent))
        return error;
    std::vector<std::string> names;
    if (LONG error = SplitPath(subKey, names))
        return error;
    return OpenPath(parent, names, samDesired, result);
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM samDesired, const LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition)
{
    if (result == nullptr || subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey parent;
    if (LONG error = Resolve(hKey, parent))
        return error;
    std::vector<std::string> names;
    if (LONG error = SplitPath(subKey, names))
        return error;
    // Opening is tried first; any answer but a missing path, success included, is final and
    // nothing is created.
    const LONG opened = OpenPath(parent, names, samDesired, result);
    if (opened != ERROR_FILE_NOT_FOUND)
    {
        if (opened == ERROR_SUCCESS && disposition != nullptr)
            *disposition = REG_OPENED_EXISTING_KEY;
        return opened;
    }
    // Asked of the parent handle, and this late, so that a handle without the right can still open
    // existing keys through this function.
    if ((parent.access & KEY_CREATE_SUB_KEY) == 0)
        return ERROR_ACCESS_DENIED;
    bool created = false;
    OpenKey key{parent.hive, Join(parent.path, names), 0};
    const LONG error = parent.hive->Modify(
        [&](RegistryKey& root, bool& changed) -> LONG
        {
            // OpenPath and Modify are separate calls, and another thread may change the tree
            // between them: the parent is looked up again, and names that have appeared meanwhile
            // are used, not added.
            RegistryKey* at = zelreg::FindPath(root, parent.path);
            if (at == nullptr)
                return ERROR_KEY_DELETED;
            // Adds the missing keys level by level: with A present, the path A\B\C adds B and C.
            // One new key is enough to set created.
            for (const std::string& name : names)
            {
                RegistryKey* next = at->FindSubkey(name);
                if (next == nullptr)
                {
                    next = &at->AddSubkey(name);
                    created = true;
                }
                at = next;
            }
            // Stays false when another thread has made the whole path first; the disposition is
            // then REG_OPENED_EXISTING_KEY.
            changed = created;
            return ERROR_SUCCESS;
        });
    if (error != ERROR_SUCCESS)
        return error;
    key.access = GrantedAccess(samDesired, parent.hive->CanWrite());
    *result = AddHandle(std::move(key));
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY hKey, LPCSTR subKey, PHKEY result)
{
    return RegOpenKeyExA(hKey, subKey, 0, MAXIMUM_ALLOWED, result);
}

LONG RegCreateKeyA(HKEY hKey, LPCSTR subKey, PHKEY result)
{
    // RegCreateKeyExA rejects a null subKey, so null becomes the empty path, which opens hKey's
    // own key.
    return RegCreateKeyExA(hKey, subKey == nullptr ? "" : subKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, result,
                           nullptr);
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cbData)
{
    // A buffer whose size is not given cannot be bounded, so it is refused.
    if (data != nullptr && cbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, KEY_QUERY_VALUE,
                   [&](const RegistryKey& key, const OpenKey&) -> LONG
                   {
                       const RegistryValue* value = key.FindValue(NameOrDefault(valueName));
                       return value == nullptr ? ERROR_FILE_NOT_FOUND : CopyData(*value, type, data, cbData);
                   });
}

LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cb)
{
    if (data == nullptr && cb != 0)
        return ERROR_INVALID_PARAMETER;
    const std::string_view name = NameOrDefault(valueName);
    if (name.size() > MaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    std::string bytes(reinterpret_cast<const char*>(data), data == nullptr ? 0 : cb);
    // Text is stored with its closing zero even when cb left it out: abc with cb of 3 is kept as 4
    // bytes, and a query then reports 4. Other types are stored as given.
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && (bytes.empty() || bytes.back() != '\0'))
        bytes.push_back('\0');
    return ModifyKey(hKey, KEY_SET_VALUE,
                     [&](RegistryKey& key, const RegistryKey*, bool& changed) -> LONG
                     {
                         changed = key.SetValue(name, type, std::move(bytes));
                         return ERROR_SUCCESS;
                     });
}

LONG RegEnumKeyExA(HKEY hKey, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD, LPSTR keyClass, LPDWORD classChars,
                   PFILETIME lastWriteTime)
{
    if (name == nullptr || nameChars == nullptr)
        return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS,
                   [&](const RegistryKey& key, const OpenKey& open) -> LONG
                   {
                       // The index is a position in the key's present list and nothing is held
                       // between calls, so a caller that deletes sub-keys while counting upward
                       // can skip some.
                       if (index >= key.Subkeys().size())
                           return ERROR_NO_MORE_ITEMS;
                       // Returning here leaves the class and time outputs untouched when the name
                       // does not fit.
                       if (LONG error = CopyName(key.Subkeys()[index]->Name(), name, nameChars))
                           return error;
                       // No class is kept for keys, so it is reported as empty text of length 0.
                       if (keyClass != nullptr && classChars != nullptr && *classChars > 0)
                           keyClass[0] = '\0';
                       if (classChars != nullptr)
                           *classChars = 0;
                       // The time belongs to the hive, so all sub-keys report the same one and it
                       // does not tell when this key changed.
                       if (lastWriteTime != nullptr)
                           *lastWriteTime = open.hive->LastWriteTime();
                       return ERROR_SUCCESS;
                   });
}

LONG RegEnumKeyA(HKEY hKey, DWORD index, LPSTR name, DWORD nameChars)
{
    // The length is written back into this function's own copy of nameChars, so the caller gets
    // just the text.
    return RegEnumKeyExA(hKey, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY hKey, DWORD index, LPSTR valueName, LPDWORD valueNameChars, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD cbData)
{
    if (valueName == nullptr || valueNameChars == nullptr || (data != nullptr && cbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, KEY_QUERY_VALUE,
                   [&](const RegistryKey& key, const OpenKey&) -> LONG
                   {
                       if (index >= key.Values().size())
                           return ERROR_NO_MORE_ITEMS;
                       const RegistryValue& value = key.Values()[index];
                       if (LONG error = CopyName(value.m_name, valueName, valueNameChars))
                           return error;
                       // If this returns ERROR_MORE_DATA, the name has been copied and
                       // *valueNameChars already holds its length, so the caller must set it to
                       // the buffer's size again before another try.
                       return CopyData(value, type, data, cbData);
                   });
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR keyClass, LPDWORD classChars, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                      LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                      LPDWORD securityDescriptor, PFILETIME lastWriteTime)
{
    return ReadKey(hKey, KEY_QUERY_VALUE,
                   [&](const RegistryKey& key, const OpenKey& open) -> LONG
                   {
                       // Name lengths leave out the closing zero, so a caller adds one for its
                       // buffer. Data lengths are the stored bytes: a REG_SZ value set to abc
                       // counts 4.
                       size_t longestKey = 0;
                       for (const auto& subkey : key.Subkeys())
                           longestKey = std::max(longestKey, subkey->Name().size());
                       size_t longestName = 0;
                       size_t longestData = 0;
                       for (const RegistryValue& value : key.Values())
                       {
                           longestName = std::max(longestName, value.m_name.size());
                           longestData = std::max(longestData, value.m_data.size());
                       }
                       if (keyClass != nullptr && classChars != nullptr && *classChars > 0)
                           keyClass[0] = '\0';
                       if (classChars != nullptr)
                           *classChars = 0;
                       if (subKeys != nullptr)
                           *subKeys = static_cast<DWORD>(key.Subkeys().size());
                       if (maxSubKeyLen != nullptr)
                           *maxSubKeyLen = static_cast<DWORD>(longestKey);
                       if (maxClassLen != nullptr)
                           *maxClassLen = 0;
                       if (values != nullptr)
                           *values = static_cast<DWORD>(key.Values().size());
                       if (maxValueNameLen != nullptr)
                           *maxValueNameLen = static_cast<DWORD>(longestName);
                       if (maxValueLen != nullptr)
                           *maxValueLen = static_cast<DWORD>(longestData);
                       if (securityDescriptor != nullptr)
                           *securityDescriptor = 0;
                       if (lastWriteTime != nullptr)
                           *lastWriteTime = open.hive->LastWriteTime();
                       return ERROR_SUCCESS;
                   });
}

namespace
{

// Deletes the key at the end of names below the handle's key (the handle's
// own key when names is empty), with or without what lies below it.
LONG DeleteKey(HKEY hKey, LPCSTR subKey, bool tree)
{
    std::vector<std::string> names;
    if (LONG error = SplitPath(subKey, names))
        return error;
    OpenKey open;
    if (LONG error = Resolve(hKey, open))
        return error;
    if ((open.access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE)) == 0)
        return ERROR_ACCESS_DENIED;
    // For a handle at Software\A and the subKey B\C, path becomes Software, A, B and target
    // becomes C. With no names, the last name of the handle's own path is the target.
    std::vector<std::string> path = Join(open.path, names);
    if (path.empty())
        return ERROR_ACCESS_DENIED; // a hive's root key cannot be deleted
    const std::string target = path.back();
    path.pop_back();
    return open.hive->Modify(
        [&](RegistryKey& root, bool& changed) -> LONG
        {
            if (zelreg::FindPath(root, open.path) == nullptr)
                return ERROR_KEY_DELETED;
            RegistryKey* parent = zelreg::FindPath(root, path);
            RegistryKey* key = parent == nullptr ? nullptr : parent->FindSubkey(target);
            if (key == nullptr)
                return ERROR_FILE_NOT_FOUND;
            // RegDeleteKeyA removes a key that has values but not one that has sub-keys;
            // RegDeleteTreeA takes both.
            if (!tree && !key->Subkeys().empty())
                return ERROR_ACCESS_DENIED;
            // What the machine's own file holds stays: the user's layer cannot take it away.
            std::vector<std::string> full = path;
            full.push_back(target);
            // Testing the target alone is enough, since a layer without that key holds nothing
            // below it.
            if (SystemKey(open, full) != nullptr)
                return ERROR_ACCESS_DENIED;
            parent->RemoveSubkey(target);
            changed = true;
            return ERROR_SUCCESS;
        });
}

} // namespace

LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey)
{
    // Null is refused, but an empty subKey passes and names the handle's own key.
    if (subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    return DeleteKey(hKey, subKey, false);
}

LONG RegDeleteTreeA(HKEY hKey, LPCSTR subKey)
{
    if (subKey != nullptr)
        return DeleteKey(hKey, subKey, true);
    // With a null subKey the key itself stays and its contents go, whereas an empty one takes the
    // way through DeleteKey and removes the key as well.
    return ModifyKey(hKey, KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE,
                     [](RegistryKey& key, const RegistryKey* system, bool& changed) -> LONG
                     {
                         // All or nothing: one value or sub-key in the system layer refuses the
                         // whole call, and the user's additions stay too.
                         if (system != nullptr && (!system->Subkeys().empty() || !system->Values().empty()))
                             return ERROR_ACCESS_DENIED;
                         changed = !key.Subkeys().empty() || !key.Values().empty();
                         key.Clear();
                         return ERROR_SUCCESS;
                     });
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR valueName)
{
    return ModifyKey(hKey, KEY_SET_VALUE,
                     [&](RegistryKey& key, const RegistryKey* system, bool& changed) -> LONG
                     {
                         // Refused also when the user's layer overrides the value, since the test
                         // looks at the system layer alone.
                         if (system != nullptr && system->FindValue(NameOrDefault(valueName)) != nullptr)
                             return ERROR_ACCESS_DENIED;
                         changed = key.RemoveValue(NameOrDefault(valueName));
                         return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
                     });
}

LONG RegCloseKey(HKEY hKey)
{
    HiveKind kind;
    // Predefined keys have no entry in the table, so closing one succeeds and does nothing.
    if (PredefinedKind(hKey, kind))
        return ERROR_SUCCESS;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // erase gives 0 for a handle that was closed before, so a second close returns
    // ERROR_INVALID_HANDLE. Other handles to the same key have entries of their own and stay open.
    return registry.handles.erase(reinterpret_cast<std::uintptr_t>(hKey)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY hKey)
{
    OpenKey open;
    return Resolve(hKey, open);
}

LONG RegSetValueA(HKEY hKey, LPCSTR subKey, DWORD type, LPCSTR data, DWORD)
{
    if (type != REG_SZ || data == nullptr)
        return ERROR_INVALID_PARAMETER;
    HKEY key = nullptr;
    if (LONG error = RegCreateKeyExA(hKey, subKey == nullptr ? "" : subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                     nullptr))
        return error;
    // The caller's size parameter is ignored and the length is taken from the text with its
    // closing zero: hello is stored as 6 bytes.
    const LONG error = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                                      static_cast<DWORD>(std::strlen(data) + 1));
    // Closed before the result is looked at, so a failed write does not leave the handle in the
    // table.
    RegCloseKey(key);
    return error;
}

LONG RegQueryValueA(HKEY hKey, LPCSTR subKey, LPSTR data, PLONG cbData)
{
    if (data != nullptr && cbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    HKEY key = nullptr;
    if (LONG error = RegOpenKeyExA(hKey, subKey, 0, KEY_QUERY_VALUE, &key))
        return error;
    // A negative size counts as no room, because a cast to DWORD would make it huge: -1 would
    // become 4294967295.
    DWORD size = cbData == nullptr ? 0 : static_cast<DWORD>(*cbData < 0 ? 0 : *cbData);
    LONG error = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(data),
                                  cbData == nullptr ? nullptr : &size);
    RegCloseKey(key);
    // The key was opened above, so this code stands for a missing default value, not a missing
    // key.
    if (error == ERROR_FILE_NOT_FOUND)
    {
        // A key without default value reads as the empty text.
        size = 1;
        error = ERROR_SUCCESS;
        // cbData cannot be null here, as a buffer without it was refused at the start.
        if (data != nullptr && *cbData < 1)
            error = ERROR_MORE_DATA;
        else if (data != nullptr)
            data[0] = '\0';
    }
    // Set on ERROR_MORE_DATA too, so the caller learns the size to provide; other errors leave
    // *cbData alone.
    if (cbData != nullptr && (error == ERROR_SUCCESS || error == ERROR_MORE_DATA))
        *cbData = static_cast<LONG>(size);
    return error;
}

void ZelRegistryResetForTests()
{
    // The shared pointers are copied under the lock and used after it is let go, so the registry's
    // tables are not blocked while the hives work.
    std::vector<std::shared_ptr<RegistryHive>> hives;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto& entry : registry.hives)
            hives.push_back(entry.second);
    }
    for (auto& hive : hives)
        hive->Forget();
}

void ZelRegistryBeginWriteBatch()
{
    RegistryHive::BeginWriteBatch();
}

LONG ZelRegistryEndWriteBatch()
{
    // A false answer ends the call at once, with no hive finished here.
    if (!RegistryHive::EndWriteBatch())
        return ERROR_SUCCESS;
    std::vector<std::shared_ptr<RegistryHive>> hives;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto& entry : registry.hives)
            hives.push_back(entry.second);
    }
    LONG first = ERROR_SUCCESS;
    for (auto& hive : hives)
    {
        // The loop goes on after a failure, so the other hives are still finished, and the first
        // error is returned: results of 0, 5 and 2 give 5.
        const LONG error = hive->FinishWriteBatch();
        if (first == ERROR_SUCCESS)
            first = error;
    }
    return first;
}

std::vector<ZelDamagedHive> ZelRegistryTakeDamagedHives(bool othersToo)
{
    std::vector<ZelDamagedHive> hives;
    Registry& registry = TheRegistry();
    // Held to the end of the function, so two threads calling at once cannot both report the same
    // kept file.
    std::lock_guard<std::mutex> lock(registry.told);
    for (zelreg::DamagedHive& hive : zelreg::TakeDamagedHives())
    {
        // Recorded before the move below takes keptAs away, and before the folder scan, which
        // would otherwise report the same file a second time.
        registry.keptTold.insert(hive.keptAs);
        hives.push_back({std::move(hive.file), std::move(hive.keptAs), std::move(hive.reason)});
    }
    // Another process of the user's (a connection host still running) may have met a damaged
    // file first and kept it: one kept since this process began is told here too.
    std::vector<std::filesystem::path> files;
    if (othersToo)
    {
        // The paths are copied out here so that the registry mutex is free again during the folder
        // scan.
        std::lock_guard<std::mutex> hold(registry.mutex);
        for (const auto& entry : registry.hives)
            files.push_back(entry.second->File());
    }
    for (const std::filesystem::path& file : files)
    {
        const std::string prefix = file.filename().string() + ".damaged-";
        std::error_code ec;
        // With the error_code a folder that cannot be opened gives an empty loop instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
        {
            const std::string kept = entry.path().string();
            struct stat info
            {
            };
            // rfind at position 0 tests whether the name starts with the prefix. lstat describes
            // the entry itself and not a link's target, and a change time before began marks a
            // file from before this process first used the registry.
            if (entry.path().filename().string().rfind(prefix, 0) != 0 || registry.keptTold.count(kept) != 0 ||
                ::lstat(kept.c_str(), &info) != 0 || info.st_ctime < registry.began)
                continue;
            registry.keptTold.insert(kept);
            hives.push_back({file.string(), kept, "kept by another program of the user's"});
        }
    }
    return hives;
}

std::function<void()> ZelRegistrySetBeforeRenameHookForTests(std::function<void()> hook)
{
    return zelreg::SetBeforeRenameHook(std::move(hook));
}
