// The desktop's list of recently used files (recently-used.xbel in the user's data folder),
// where file managers and file dialogs show their "Recent" place: the projects and libraries
// the program opened or saved go there too, beside the program's own recent-file list.
#pragma once

#include <QString>

// Adds (or brings up to date) the entry of `path` with its file type and this program; every
// entry of other programs stays as it was. A list that cannot be read as one is left alone, and
// false is returned; so is a list that cannot be written.
bool PdAddToDesktopRecent(const QString& path, const QString& mimeType);
// The list's file: $XDG_DATA_HOME/recently-used.xbel, else ~/.local/share/recently-used.xbel.
QString PdDesktopRecentFile();
