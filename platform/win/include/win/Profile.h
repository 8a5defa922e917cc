// Profile files ("name.ini"): sections of "key=value" lines, read and written by the
// profile functions of the platform. A bare file name lives in the profile folder shared by
// the programs of the system (ZEL_WINDOWS_DIR or ZEL_REGISTRY_DIR when set, else the
// user's configuration folder); a path with a '/' is used as it stands, and a bare name
// finds its file whatever the case of either name. Section and key
// names match without regard to ASCII case. Each write rewrites the file whole through a
// temporary file, under a lock, so that two programs never see half a file; a write that
// changes nothing leaves the file as it is.
#pragma once

#include <win/WinTypes.h>

#include <string>
#include <utility>
#include <vector>

// The folder of bare profile file names (it stands for the Windows folder: ZEL_WINDOWS_DIR
// when set, then ZEL_REGISTRY_DIR, else the user's configuration folder of the system).
std::string ZelProfileFolder();
std::string ZelWindowsFolder();
// The full path a profile file name stands for.
std::string ZelProfilePath(LPCSTR fileName);

// Copies the value (or `defaultText` when the file, section or key is missing) into the
// buffer, cut to size - 1 characters; answers the number of characters copied.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
// The value read as a decimal number (as atoi reads it), `defaultValue` when missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
// Sets a key; a null value removes the key, a null key removes the section. FALSE when the
// file could not be written. A file that already holds the value is not written again.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Sets several keys of one section (a null value removes its key) in one rewrite of the file,
// none when each is already so. FALSE for a null key or when the file could not be written.
BOOL ZelWritePrivateProfileStrings(LPCSTR section, const std::vector<std::pair<LPCSTR, LPCSTR>>& keys, LPCSTR fileName);
