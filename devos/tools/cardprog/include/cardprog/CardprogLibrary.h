// The applet's exported function library: registry access below HKEY_LOCAL_MACHINE under one
// lock, key paths, separated lists, libraries by absolute path, and the driver services.
#pragma once

#include <registry/Registry.h>

#include <mutex>
#include <string>

inline constexpr long DvSP_ERR_ONE_INSTANCE_ACTIVE = 8001;
inline constexpr long DvSP_ERR_LOG_DEVICE_EXISTS = 8010;
inline constexpr long DvSP_ERR_CANT_OPEN_KEY = 8012;
inline constexpr long DvSP_ERR_CANT_FIND_DLL = 8102;
inline constexpr long DvSP_ERR_SERVICE_EXISTS = 8342;

// The folder of the system's programs and drivers ($ZEL_SYSTEM_DIR, else /opt/zelkor/system):
// drivers lie in its "Drivers" folder, libraries are loaded from it.
std::string CardprogSystemFolder();
// The language extension that DvSP_RegGetValue tries first as a value-name suffix.
void DvSP_SetLanguageExtension(const std::string& extension);

long DvSP_RegOpen(const char* key, HKEY* handle, REGSAM access = 0xF);
long DvSP_RegGetValue(const char* key, const char* name, std::string* text);
long DvSP_RegGetValueTyped(const char* key, const char* name, unsigned long& type, BYTE* data, unsigned long& size);
long DvSP_RegSetValue(const char* key, const char* name, const std::string& text);
long DvSP_RegSetValueTyped(const char* key, const char* name, DWORD type, const BYTE* data, DWORD size);
long DvSP_RegGetEnumValue(const char* key, DWORD index, std::string* name, std::string* text);
long DvSP_RegGetEnumValueTyped(const char* key, DWORD index, std::string* name, BYTE* data, DWORD* size, DWORD* type);
long DvSP_RegGetEnumKey(const char* key, DWORD index, std::string* name);
long DvSP_RegCreateKey(const char* key);
long DvSP_RegCreateKey(const char* key, HKEY* handle);
long DvSP_RegDelKey(const char* key);
long DvSP_RegDelValue(const char* key, const char* name);
long DvSP_RegCopyKey(const char* source, const char* target);
long DvSP_RegCopyKeyTyped(const char* source, const char* target, int overrideExisting);
int DvMCP_RegKeyExists(const char* key, REGSAM access);

// The library's registry lock, held by the functions that say so.
std::recursive_mutex& DvSP_RegistryLock();

std::string sKeyConcat(const std::string& a, const std::string& b);
std::string sKeyConcat(const std::string& a, const std::string& b, const std::string& c);
std::string sKeyConcat(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
// The first item of the list up to any of the separator characters; the list loses it.
std::string sFirstFromSeperatedListOneOf(std::string* list, const std::string& separators);
std::string sFirstFromSeperatedListOneOf(const std::string& list, const std::string& separators);

// The language of the tools and its one-letter extension, from the calling application's
// settings, the stored extension, the stored Windows language, the user's locale, or English.
void DvSP_GetLanguage(std::string& language, std::string& extension);
// The first letter of the language extension (0 when it is empty).
void GetLanguage(char* letter);
// The message box language id of a language letter (A German ... E Italian, else 0).
unsigned LanguageIdForLetter(char letter);
// A module name whose last letter is the placeholder X (any case) with that letter replaced
// by the extension; other names stay as they are.
std::string LanguageModuleName(const std::string& moduleName, const std::string& extension);

// The platform's version as the tools' newer-platform test reads it.
struct DvSP_PlatformVersion
{
    DWORD dwPlatformId = 2; // the NT line
    DWORD dwMajorVersion = 5;
    DWORD dwBuildNumber = 0;
};
// The version this system reports. It is the NT line below the newer platform: the tools keep
// their configuration in the registry store themselves and find the programmer's hardware in
// the firmware tables and sysfs. The newer platform's paths run when a version above 5 is set.
DvSP_PlatformVersion DvSP_GetPlatformVersion();
void DvSP_SetPlatformVersion(const DvSP_PlatformVersion& version);
// The newer platform: the NT line with a major version above 5.
bool DvSP_IsNewerPlatform();

// Terminal services: the sessions of this system are the users' own, so the session lock
// needs no session number; 0.
int DvMCP_IsTerminalServicesEnabled();

// Loads a library of the system folder by its file name; a name with a path separator is
// refused. 0 or DvSP_ERR_CANT_FIND_DLL.
long DvSP_DllLoad(const char* name, void** handle, unsigned unused = 0);

// The driver services, kept as keys below "System\CurrentControlSet\Services".
long MCP_NT_InstallDriver(const char* service, unsigned long serviceType);
long MCP_NT_DeinstallDriver(const char* service);

// Restarts the computer through the system's session manager ("systemctl reboot"), which
// decides whether this user may. The session manager is the program named, by its full path,
// in the value below (default "/usr/bin/systemctl"); a name that is not a full path is refused.
// False with the reason when the restart was not accepted.
inline constexpr const char* kRestartKey = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
inline constexpr const char* kRestartProgram = "RestartProgram";
bool CardprogRestartComputer(std::string* why);
