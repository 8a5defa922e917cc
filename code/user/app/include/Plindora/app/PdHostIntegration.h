// The host-integration file "plindora.ini" shared with the host engineering tool, the host
// tool's settings (language, mnemonic set, version, installation folder), and the search for
// a running instance of the program.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

// The file and its section (profile sections match without regard to case).
inline constexpr const char* PD_HOST_FILE = "plindora.ini";
inline constexpr const char* PD_HOST_SECTION = "VERRICKINFO";

// Product settings of the host tool, below the product's version key.
inline constexpr const char* PD_HOST_TOOL_KEY = "HostTool";
inline constexpr const char* PD_HOST_LANGUAGE_KEY = "HostTool\\Languages";
inline constexpr const char* PD_HOST_INSTALL_KEY = "HostTool\\Install";

CString PdReadHostKey(const char* key, const char* defaultText = "");
int PdReadHostInt(const char* key, int defaultValue);
BOOL PdWriteHostKey(const char* key, const char* value);
// Empties CurName, ObjType, ObjID, UnitType, UnitID, envType and envID, with "Open" set to 0
// first when asked, in one rewrite of the file (none when they are so already).
void PdClearHostIntegrationKeys(bool bResetOpen = false);

// The number (from 1) of the installed language whose file extension starts with the same
// character as the host tool's current language text; -1 when there is none.
int PdGetHostToolLanguageIndex();
// 0 for the maker's mnemonic set, 1 for the international one.
int PdGetHostToolMnemonic();
// The host tool's installation folder with its program folder appended; empty when the host
// tool is not installed.
CString PdGetHostToolDirectory();
// 1 when the host tool's version is 4.02 or later.
int PdIsHostToolVersionAtLeast();
// The start's notice that such a host tool is installed.
inline constexpr LONG PD_HOST_TOOL_INSTALLED = static_cast<LONG>(0xA000128Au);
// The comparison itself, on a version text.
int PdIsHostToolVersionTextAtLeast(const CString& version);

// 1 when another instance of the program runs (it holds the instance lock, and with it the
// main window of the product title).
int PdFindPlindoraWindow();
