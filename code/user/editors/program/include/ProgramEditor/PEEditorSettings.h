// PEEditorSettings: the program editor's integer settings of the current user (cell widths of
// the LAD and FBD editors, "EditParamFirst", the status value display).
#pragma once

#include <win/WinTypes.h>

namespace PEEditorSettings {
// The keys below the current user's root.
inline constexpr const char* kLadKey = "Software\\Halvren\\Brunnel\\Plindora\\Editors\\LAD";
inline constexpr const char* kFbdKey = "Software\\Halvren\\Brunnel\\Plindora\\Editors\\FBD";
inline constexpr const char* kProgramEditorKey = "Software\\Halvren\\Brunnel\\Plindora\\Editors\\Program";
// A missing value (or key) answers the default.
int ReadInt(LPCSTR key, LPCSTR name, int defaultValue);
void WriteInt(LPCSTR key, LPCSTR name, int value);
}  // namespace PEEditorSettings
