// PdShellOpen: opens a link target for the user. Only web addresses (http, https), mail
// addresses (mailto) and local files that exist are opened, through the desktop's handler;
// anything else is refused, and nothing is ever run as a command line.
#pragma once

#include <afx/CString.h>

#include <QUrl>

#include <functional>

// Result codes in the shell's manner: above 32 means opened.
inline constexpr int PD_SHELL_OPENED = 33;
inline constexpr int PD_SHELL_FILE_NOT_FOUND = 2;
inline constexpr int PD_SHELL_ACCESS_DENIED = 5;
inline constexpr int PD_SHELL_NO_ASSOCIATION = 31;

int PdShellOpen(const CString& target);
// The address a target opens, or an empty URL when the target is refused.
QUrl PdShellTargetUrl(const CString& target, int* pRefusal = nullptr);
// Replaces the desktop's handler (tests); an empty function restores it. Answers the old one.
using PdUrlOpener = std::function<bool(const QUrl&)>;
PdUrlOpener PdSetUrlOpener(PdUrlOpener opener);
