// Small reads and writes of the current user's settings for the appearance tables: a missing
// value answers the default.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

namespace PdSettingsStore
{
// The product's key below HKEY_CURRENT_USER that holds the appearance settings.
inline constexpr const char* kAppearanceRoot = "Software\\Halvren\\Brunnel\\Plindora\\Appearance";
int ReadInt(LPCSTR key, LPCSTR name, int defaultValue);
// Writes nothing when the value already reads back the same: stored equal, or missing while
// equal to the default it is read with.
void WriteInt(LPCSTR key, LPCSTR name, int value, int defaultValue);
CString ReadString(LPCSTR key, LPCSTR name, LPCSTR defaultText);
void WriteString(LPCSTR key, LPCSTR name, const CString& text, LPCSTR defaultText);
} // namespace PdSettingsStore
