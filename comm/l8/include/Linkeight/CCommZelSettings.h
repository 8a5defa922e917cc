// The connection server's settings under the common key: the names of the dialog languages,
// the phone book's current and default connection and the connect time-out, and the
// intelligent cable's wizard settings ("General\Wizards\Modem\Brightcord"). Values are
// read with their declared defaults; saving creates what is missing and keeps what is set.
#pragma once

#include <win/WinTypes.h>

#include <string>

namespace commzelsettings
{

inline constexpr const char* kCommonKey = "Software\\Halvren\\Brunnel\\Common";

// Writes the "Languages" values that are missing, with their defaults (every server does
// this when it is made).
HRESULT SaveLanguages();
// Writes every declared key and every missing value of the tree, the phone book's and the
// wizard's included.
HRESULT SaveTree();

// The display name of a dialog language ("English" for 1033); empty for a language the
// server does not speak.
std::string LanguageName(LONG locale);

// The connect time-out of the modem connection dialog in seconds (90 when not set).
DWORD DefaultConnTimeout();
HRESULT SetDefaultConnTimeout(DWORD seconds);

} // namespace commzelsettings
