// Initialisation files of the Windows folder: the profile functions that read and write
// "key=value" lines in named sections.
#pragma once

#include "win/WinTypes.h"

#include <string>

// The folder that stands for the Windows folder: ZEL_WINDOWS_DIR when set, otherwise the
// user's configuration folder for the system ($XDG_CONFIG_HOME/zelkor or ~/.config/zelkor).
std::string ZelWindowsFolder();

// A file named without a folder lies in the Windows folder; section and key names compare
// without regard to case, and so do file names without a folder. Reads copy at most size - 1
// bytes and answer the number of bytes copied; a missing file, section or key gives the
// default. Writes replace the whole file through a temporary file (null value: the key is
// removed) and answer FALSE when the file cannot be written.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
