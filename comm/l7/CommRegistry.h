// Small typed reads and writes of the registry store for the protocol server's settings
// and the logical devices of its access points.
#pragma once

#include <registry/Registry.h>

#include <string>
#include <vector>

namespace commreg
{

bool ReadDword(HKEY root, const char* path, const char* name, DWORD* value);
bool WriteDword(HKEY root, const char* path, const char* name, DWORD value);
bool ReadString(HKEY root, const char* path, const char* name, std::string* value);
// A string value of a key already open (for a key read often: the open is the costly part).
bool QueryString(HKEY key, const char* name, std::string* value);
bool WriteString(HKEY root, const char* path, const char* name, const std::string& value);
void DeleteValue(HKEY root, const char* path, const char* name);
std::vector<std::string> SubKeyNames(HKEY root, const char* path);

// Whether a name that came from a configuration (an access point, a driver entry) may
// become one registry key name: 1 to 63 printable bytes, no backslash (the store's only
// separator; a slash is an ordinary character there, as in "PC/Tarvic cable"), not "." or
// "..". Anything else would reach other keys than the one meant.
bool IsSafeKeyName(const std::string& name);

} // namespace commreg
