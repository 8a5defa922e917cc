// PadwrightTexts: the keypad editor's user-interface texts, loaded by id from the text
// service: its strings at kPadwrightTextBase plus the string number, its menu texts at
// kPadwrightMenuTextBase plus the command id.
#pragma once

#include <QString>

inline constexpr int kPadwrightTextBase = 0x50570000;
inline constexpr int kPadwrightMenuTextBase = 0x50580000;
// The code page of the keypad files and of the texts the editor shows.
inline constexpr unsigned kPadwrightCodePage = 1252;

// The text of a string number ("Translation Required! ..." when the language has none).
QString PwText(int nStringId);
// The menu text of a command id, with its '&' mnemonic and, behind a tab, its shortcut text.
QString PwMenuText(int nCommandId);
// Converts between the program's code page (Windows-1252) and the window's Unicode.
QString PwFromCodePage(const std::string& text);
std::string PwToCodePage(const QString& text);
