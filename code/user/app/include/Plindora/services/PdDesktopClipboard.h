// The clipboard of the model libraries over the desktop clipboard: the network managers'
// named formats and the row clipboard's format ids travel as MIME types of the program's own,
// text as text/plain, so that other programs read the text and a later paste finds the
// private formats again.
#pragma once

#include <QString>

// The MIME type a private format travels under: "application/x-plindora-" and the name, every
// byte outside letters, digits, '-' and '.' written as '_' and two hex digits.
QString PdDesktopClipboardMimeType(const char* format);

// Makes the desktop clipboard the model libraries' clipboard; the removal puts back what was
// installed before. The program calls them at start-up and at exit.
void PdInstallDesktopClipboard();
void PdRemoveDesktopClipboard();
