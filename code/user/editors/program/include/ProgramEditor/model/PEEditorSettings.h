// PEEditorSettings: the program editor's integer settings of the current user (cell widths of
// the LAD and FBD editors, "EditParamFirst", the status value display).
#pragma once

#include <win/WinTypes.h>

namespace PEEditorSettings
{
// The keys below the current user's root: the product's key (where "EditParamFirst" lives),
// the program editor's, and one for each graphic editor's cell widths.
inline constexpr const char* kProductKey = "Software\\Halvren\\Brunnel\\Verrick-Plindora";
inline constexpr const char* kLadKey = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\LADEditor";
inline constexpr const char* kFbdKey = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\FBDEditor";
inline constexpr const char* kProgramEditorKey = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\ProgramEditor";
// A missing value (or key) answers the default. Values are kept once read: a value written
// elsewhere (the options sheet) is seen after Invalidate, which the program editor's views
// call on every document hint.
int ReadInt(LPCSTR key, LPCSTR name, int defaultValue);
void WriteInt(LPCSTR key, LPCSTR name, int value);
void Invalidate();
} // namespace PEEditorSettings
