// The applet's function library over the registry store; the driver services are keys of
// the services key, as the system's service database keeps them.
#include <cardprog/CardprogLibrary.h>

#include <cardprog/Cardprogcore.h>

#include <trace/TraceClient.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

namespace
{
constexpr const char* kServicesKey = "System\\CurrentControlSet\\Services";

// The registry lock of the library: one writer at a time in this process; the store's own
// file lock serialises the processes.
std::recursive_mutex& RegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::string& LanguageExtension()
{
    static std::string extension;
    return extension;
}

long OpenCode(LONG result)
{
    if (result == ERROR_SUCCESS)
        return 0;
    return result == ERROR_ACCESS_DENIED ? 5 : DvSP_ERR_CANT_OPEN_KEY;
}

class Key final
{
public:
    Key(const char* path, REGSAM access) : m_result(DvSP_RegOpen(path, &m_key, access)) {}
    ~Key()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    long Result() const { return m_result; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
    long m_result;
};

long QueryText(HKEY key, const std::string& name, std::string* text)
{
    DWORD size = 0;
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS)
        return result;
    std::vector<char> data(size + 1, 0);
    result = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (result == ERROR_SUCCESS)
        *text = data.data();
    return result;
}
} // namespace

std::recursive_mutex& DvSP_RegistryLock()
{
    return RegistryLock();
}

std::string CardprogSystemFolder()
{
    if (const char* dir = std::getenv("ZEL_SYSTEM_DIR"); dir != nullptr && *dir == '/')
        return dir;
    return "/opt/zelkor/system";
}

namespace
{
DvSP_PlatformVersion& PlatformVersion()
{
    static DvSP_PlatformVersion version;
    return version;
}
} // namespace

DvSP_PlatformVersion DvSP_GetPlatformVersion()
{
    std::lock_guard guard(RegistryLock());
    return PlatformVersion();
}

void DvSP_SetPlatformVersion(const DvSP_PlatformVersion& version)
{
    std::lock_guard guard(RegistryLock());
    PlatformVersion() = version;
}

bool DvSP_IsNewerPlatform()
{
    const DvSP_PlatformVersion version = DvSP_GetPlatformVersion();
    return version.dwPlatformId == 2 && version.dwMajorVersion > 5;
}

void DvSP_SetLanguageExtension(const std::string& extension)
{
    LanguageExtension() = extension;
}

long DvSP_RegOpen(const char* key, HKEY* handle, REGSAM access)
{
    *handle = nullptr;
    return OpenCode(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, access, handle));
}

long DvSP_RegGetValue(const char* key, const char* name, std::string* text)
{
    std::lock_guard guard(RegistryLock());
    Key k(key, KEY_READ);
    if (k.Result() != 0)
        return k.Result();
    if (!LanguageExtension().empty() &&
        QueryText(k.Get(), std::string(name) + LanguageExtension(), text) == ERROR_SUCCESS)
        return 0;
    return QueryText(k.Get(), name, text);
}

long DvSP_RegGetValueTyped(const char* key, const char* name, unsigned long& type, BYTE* data, unsigned long& size)
{
    std::lock_guard guard(RegistryLock());
    Key k(key, 0xF);
    if (k.Result() != 0)
        return k.Result();
    DWORD t = 0;
    DWORD s = static_cast<DWORD>(size);
    const LONG result = RegQueryValueExA(k.Get(), name, nullptr, &t, data, &s);
    type = t;
    size = s;
    return result;
}

long DvSP_RegSetValue(const char* key, const char* name, const std::string& text)
{
    if (DvSP_IsNewerPlatform())
        return Reg_SetValue(key, name, text.c_str());
    return DvSP_RegSetValueTyped(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1));
}

long DvSP_RegSetValueTyped(const char* key, const char* name, DWORD type, const BYTE* data, DWORD size)
{
    if (DvSP_IsNewerPlatform())
        return Reg_SetValueTyped(key, name, type, data, size);
    std::lock_guard guard(RegistryLock());
    Key k(key, 0xF);
    if (k.Result() != 0)
        return k.Result();
    return RegSetValueExA(k.Get(), name, 0, type, data, size);
}

long DvSP_RegGetEnumValue(const char* key, DWORD index, std::string* name, std::string* text)
{
    std::lock_guard guard(RegistryLock());
    Key k(key, KEY_READ);
    if (k.Result() != 0)
        return k.Result();
    char nameBuffer[16384];
    DWORD nameLength = sizeof(nameBuffer);
    DWORD size = 0;
    LONG result = RegEnumValueA(k.Get(), index, nameBuffer, &nameLength, nullptr, nullptr, nullptr, &size);
    if (result != ERROR_SUCCESS)
        return result;
    std::vector<char> data(size + 1, 0);
    nameLength = sizeof(nameBuffer);
    result = RegEnumValueA(k.Get(), index, nameBuffer, &nameLength, nullptr, nullptr,
                           reinterpret_cast<BYTE*>(data.data()), &size);
    if (result == ERROR_SUCCESS)
    {
        *name = nameBuffer;
        *text = data.data();
    }
    return result;
}

long DvSP_RegGetEnumValueTyped(const char* key, DWORD index, std::string* name, BYTE* data, DWORD* size, DWORD* type)
{
    std::lock_guard guard(RegistryLock());
    Key k(key, 0xF);
    if (k.Result() != 0)
        return k.Result();
    char buffer[16384];
    DWORD length = sizeof(buffer);
    const LONG result = RegEnumValueA(k.Get(), index, buffer, &length, nullptr, type, data, size);
    if (result == ERROR_SUCCESS)
        *name = buffer;
    return result;
}

int DvMCP_IsTerminalServicesEnabled()
{
    return 0;
}

long DvSP_RegGetEnumKey(const char* key, DWORD index, std::string* name)
{
    std::lock_guard guard(RegistryLock());
    Key k(key, KEY_READ);
    if (k.Result() != 0)
        return k.Result();
    char buffer[256];
    DWORD length = sizeof(buffer);
    const LONG result = RegEnumKeyExA(k.Get(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS)
        *name = buffer;
    return result;
}

long DvSP_RegCreateKey(const char* key, HKEY* handle)
{
    DWORD disposition = 0;
    *handle = nullptr;
    const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE, 0xF, nullptr,
                                        handle, &disposition);
    if (result == ERROR_ACCESS_DENIED)
        return 5;
    if (result != ERROR_SUCCESS || disposition != REG_CREATED_NEW_KEY)
        return DvSP_ERR_LOG_DEVICE_EXISTS;
    return 0;
}

long DvSP_RegCreateKey(const char* key)
{
    if (DvSP_IsNewerPlatform())
    {
        // The core's result passes on; an existing key is no new key.
        DWORD disposition = 0;
        const long result = Reg_CreateKey(key, &disposition);
        if (result != 0)
            return result;
        return disposition == REG_CREATED_NEW_KEY ? 0 : DvSP_ERR_LOG_DEVICE_EXISTS;
    }
    std::lock_guard guard(RegistryLock());
    HKEY handle = nullptr;
    const long result = DvSP_RegCreateKey(key, &handle);
    if (handle != nullptr)
        RegCloseKey(handle);
    return result;
}

long DvSP_RegDelKey(const char* key)
{
    if (DvSP_IsNewerPlatform())
        return Reg_DeleteKey(key);
    std::string sub;
    while (DvSP_RegGetEnumKey(key, 0, &sub) == 0)
    {
        const long result = DvSP_RegDelKey(sKeyConcat(key, sub).c_str());
        if (result != 0)
            return result;
    }
    std::lock_guard guard(RegistryLock());
    return RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

long DvSP_RegDelValue(const char* key, const char* name)
{
    if (DvSP_IsNewerPlatform())
        return Reg_DeleteValue(key, name);
    std::lock_guard guard(RegistryLock());
    Key k(key, 0xF);
    if (k.Result() != 0)
        return k.Result();
    return RegDeleteValueA(k.Get(), name);
}

long DvSP_RegCopyKey(const char* source, const char* target)
{
    if (DvSP_IsNewerPlatform())
    {
        const int overrideExisting = 0;
        return Reg_CopyKey(source, target, &overrideExisting);
    }
    {
        Key k(source, 0xF);
        if (k.Result() != 0)
            return DvSP_ERR_CANT_OPEN_KEY;
    }
    const long created = DvSP_RegCreateKey(target);
    if (created != 0)
        return created;
    std::string name, text;
    for (DWORD i = 0; DvSP_RegGetEnumValue(source, i, &name, &text) == 0; ++i)
        DvSP_RegSetValue(target, name.c_str(), text); // every value arrives as a text
    std::string sub;
    for (DWORD i = 0; DvSP_RegGetEnumKey(source, i, &sub) == 0; ++i)
    {
        const long result = DvSP_RegCopyKey(sKeyConcat(source, sub).c_str(), sKeyConcat(target, sub).c_str());
        if (result != 0)
        {
            DvSP_RegDelKey(target);
            return result;
        }
    }
    return 0;
}

long DvSP_RegCopyKeyTyped(const char* source, const char* target, int overrideExisting)
{
    if (DvSP_IsNewerPlatform())
        return Reg_CopyKey(source, target, &overrideExisting);
    bool createdHere = false;
    {
        std::lock_guard guard(RegistryLock());
        Key from(source, 0xF);
        if (from.Result() != 0)
            return DvSP_ERR_CANT_OPEN_KEY;
        HKEY to = nullptr;
        const long created = DvSP_RegCreateKey(target, &to);
        if (created != 0 && !(created == DvSP_ERR_LOG_DEVICE_EXISTS && overrideExisting != 0 && to != nullptr))
        {
            if (to != nullptr)
                RegCloseKey(to);
            return created;
        }
        createdHere = created == 0;
        long result = 0;
        for (DWORD i = 0;; ++i)
        {
            char name[16384];
            DWORD nameLength = sizeof(name);
            DWORD type = 0;
            DWORD size = 0;
            LONG r = RegEnumValueA(from.Get(), i, name, &nameLength, nullptr, &type, nullptr, &size);
            if (r == ERROR_NO_MORE_ITEMS)
                break;
            std::vector<BYTE> data(size + 1);
            nameLength = sizeof(name);
            if (r == ERROR_SUCCESS)
                r = RegEnumValueA(from.Get(), i, name, &nameLength, nullptr, &type, data.data(), &size);
            if (r == ERROR_SUCCESS)
                r = RegSetValueExA(to, name, 0, type, data.data(), size);
            if (r != ERROR_SUCCESS)
            {
                result = r;
                break;
            }
        }
        RegCloseKey(to);
        if (result != 0)
            return result;
    }
    std::string sub;
    for (DWORD i = 0; DvSP_RegGetEnumKey(source, i, &sub) == 0; ++i)
    {
        const long result = DvSP_RegCopyKeyTyped(sKeyConcat(source, sub).c_str(), sKeyConcat(target, sub).c_str(), 0);
        if (result != 0)
        {
            if (createdHere)
                DvSP_RegDelKey(target);
            return result;
        }
    }
    return 0;
}

int DvMCP_RegKeyExists(const char* key, REGSAM access)
{
    HKEY handle = nullptr;
    if (DvSP_RegOpen(key, &handle, access) != 0)
        return 0;
    RegCloseKey(handle);
    return 1;
}

std::string sKeyConcat(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return a + b;
    return a + "\\" + b;
}

std::string sKeyConcat(const std::string& a, const std::string& b, const std::string& c)
{
    return sKeyConcat(sKeyConcat(a, b), c);
}

std::string sKeyConcat(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    return sKeyConcat(sKeyConcat(a, b, c), d);
}

std::string sFirstFromSeperatedListOneOf(std::string* list, const std::string& separators)
{
    const size_t at = list->find_first_of(separators);
    if (at == std::string::npos)
    {
        std::string all = *list;
        list->clear();
        return all;
    }
    std::string first = list->substr(0, at);
    *list = list->substr(at + 1);
    return first;
}

std::string sFirstFromSeperatedListOneOf(const std::string& list, const std::string& separators)
{
    std::string copy = list;
    return sFirstFromSeperatedListOneOf(&copy, separators);
}

long DvSP_DllLoad(const char* name, void** handle, unsigned)
{
    void* library = nullptr;
    const std::string file = name == nullptr ? "" : name;
    // By absolute path from the system folder only, never by the search order.
    if (!file.empty() && file.find_first_of("/\\") == std::string::npos)
        library = ::dlopen((CardprogSystemFolder() + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr)
        *handle = library;
    return library != nullptr ? 0 : DvSP_ERR_CANT_FIND_DLL;
}

long MCP_NT_InstallDriver(const char* service, unsigned long serviceType)
{
    const std::string serviceKey = sKeyConcat(kServicesKey, service);
    if (DvMCP_RegKeyExists(serviceKey.c_str(), KEY_READ) != 0)
        return DvSP_ERR_SERVICE_EXISTS;
    const std::string defaults = sKeyConcat("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\NT_Services", service);
    std::string group, displayName;
    DvSP_RegGetValue(defaults.c_str(), "Group", &group);
    DvSP_RegGetValue(defaults.c_str(), "DisplayName", &displayName);
    DWORD type = 1; // a kernel driver when the defaults say nothing
    unsigned long valueType = 0, size = sizeof(type);
    if (DvSP_RegGetValueTyped(defaults.c_str(), "Type", valueType, reinterpret_cast<BYTE*>(&type), size) != 0 ||
        valueType != REG_DWORD)
        type = 1;
    const DWORD start = serviceType == 2 ? 2 : 3;
    const DWORD errorControl = 1;
    const long created = DvSP_RegCreateKey(serviceKey.c_str());
    if (created != 0)
        return created;
    const std::string image = "\\SystemRoot\\System32\\Drivers\\" + std::string(service) + ".SYS";
    DvSP_RegSetValueTyped(serviceKey.c_str(), "Type", REG_DWORD, reinterpret_cast<const BYTE*>(&type), 4);
    DvSP_RegSetValueTyped(serviceKey.c_str(), "Start", REG_DWORD, reinterpret_cast<const BYTE*>(&start), 4);
    DvSP_RegSetValueTyped(serviceKey.c_str(), "ErrorControl", REG_DWORD, reinterpret_cast<const BYTE*>(&errorControl),
                          4);
    DvSP_RegSetValue(serviceKey.c_str(), "ImagePath", image);
    DvSP_RegSetValue(serviceKey.c_str(), "Group", group);
    DvSP_RegSetValue(serviceKey.c_str(), "DisplayName", displayName.empty() ? service : displayName);
    DvSP_RegCopyKeyTyped(defaults.c_str(), serviceKey.c_str(), 1);
    if (serviceType == 1 || serviceType == 2)
        QN_TRACE(TRC_FM, "MCP", "MCP_NT_InstallDriver: ", "service %s starts with its driver", service);
    return 0;
}

long MCP_NT_DeinstallDriver(const char* service)
{
    const std::string serviceKey = sKeyConcat(kServicesKey, service);
    if (DvMCP_RegKeyExists(serviceKey.c_str(), KEY_READ) == 0)
        return 0;
    return DvSP_RegDelKey(serviceKey.c_str());
}

namespace
{
bool ReadLanguageValue(const char* key, const std::string& name, std::string* text)
{
    std::string value;
    if (DvSP_RegGetValue(key, name.c_str(), &value) != 0)
        return false;
    *text = value;
    return true;
}

// The two-letter language of the user's locale, upper case ("DE" from de_DE.UTF-8).
std::string LocaleLanguage()
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names)
    {
        const char* value = std::getenv(name);
        if (value == nullptr || std::strlen(value) < 2 || std::strcmp(value, "C") == 0 ||
            std::strncmp(value, "C.", 2) == 0 || std::strcmp(value, "POSIX") == 0)
            continue;
        return {static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))),
                static_cast<char>(std::toupper(static_cast<unsigned char>(value[1])))};
    }
    return {};
}
} // namespace

void DvSP_GetLanguage(std::string& language, std::string& extension)
{
    const char* dvmcp = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
    const char* convert = "SOFTWARE\\HALVREN\\VARNE\\DvMCP\\WinLangConvert";
    std::string app;
    if (ReadLanguageValue(dvmcp, "CallingApp", &app))
    {
        const char* languages = nullptr;
        const char* extensions = nullptr;
        if (strcasecmp(app.c_str(), "Verrick") == 0)
        {
            languages = "SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Languages";
            extensions = "SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\LangExtensions";
        }
        else if (strcasecmp(app.c_str(), "Tessaly") == 0)
        {
            languages = "SOFTWARE\\HALVREN\\TESSALY_NET\\General\\Languages";
            extensions = "SOFTWARE\\HALVREN\\TESSALY_NET\\General\\LangExtensions";
        }
        if (languages != nullptr && ReadLanguageValue(languages, "Current", &language) &&
            ReadLanguageValue(extensions, language, &extension))
            return;
    }
    language.clear();
    if (ReadLanguageValue(dvmcp, "LangExt", &extension))
    {
        std::string supported;
        if (!ReadLanguageValue(convert, "SupportedLangExtensions", &supported) ||
            supported.find(extension) != std::string::npos)
            return;
    }
    if (ReadLanguageValue(dvmcp, "WinLang", &language) && ReadLanguageValue(convert, language.substr(0, 2), &extension))
        return;
    const std::string locale = LocaleLanguage();
    if (!locale.empty())
    {
        language = locale;
        if (ReadLanguageValue(convert, locale, &extension))
            return;
    }
    language = "ENGLISH";
    if (ReadLanguageValue("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\LangExtensions", "ENGLISH", &extension) ||
        ReadLanguageValue("SOFTWARE\\HALVREN\\TESSALY_NET\\General\\LangExtensions", "ENGLISH", &extension))
        return;
    extension = "B";
}

void GetLanguage(char* letter)
{
    std::string language, extension;
    DvSP_GetLanguage(language, extension);
    *letter = extension.empty() ? 0 : extension[0];
}

unsigned LanguageIdForLetter(char letter)
{
    switch (std::toupper(static_cast<unsigned char>(letter)))
    {
    case 'A':
        return 7;
    case 'B':
        return 0x409;
    case 'C':
        return 0x40C;
    case 'D':
        return 0x40A;
    case 'E':
        return 0x410;
    default:
        return 0;
    }
}

std::string LanguageModuleName(const std::string& moduleName, const std::string& extension)
{
    if (moduleName.empty() || extension.empty() || std::toupper(static_cast<unsigned char>(moduleName.back())) != 'X')
        return moduleName;
    return moduleName.substr(0, moduleName.size() - 1) + extension.substr(0, 1);
}

bool CardprogRestartComputer(std::string* why)
{
    // The session manager is started by its full path only (a setting, so that a system that
    // keeps it elsewhere can say where): a name looked up in the caller's PATH could start any
    // program of that name.
    std::string program = "/usr/bin/systemctl";
    if (std::string configured; DvSP_RegGetValue(kRestartKey, kRestartProgram, &configured) == 0 && !configured.empty())
        program = configured;
    const std::string name = std::filesystem::path(program).filename().string();
    std::string verb = "reboot";
    char* argv[] = {program.data(), verb.data(), nullptr};
    pid_t pid = 0;
    std::string reason;
    if (program.front() != '/')
        reason = "the restart program \"" + program + "\" is not a full path";
    else if (const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0)
        reason = name + ": " + std::string(std::strerror(error));
    else
    {
        int status = 0;
        pid_t ended = -1;
        while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR)
        {
        }
        if (ended != pid)
            reason = name + ": " + std::string(std::strerror(errno));
        else if (!WIFEXITED(status))
            reason = name + " reboot was ended by signal " + std::to_string(WTERMSIG(status));
        else if (WEXITSTATUS(status) != 0)
            reason = name + " reboot answered " + std::to_string(WEXITSTATUS(status));
    }
    if (reason.empty())
        return true;
    QN_TRACE(TRC_FE, "MCP", "RestartComputer: ", "%s", reason.c_str());
    if (why != nullptr)
        *why = reason;
    return false;
}
