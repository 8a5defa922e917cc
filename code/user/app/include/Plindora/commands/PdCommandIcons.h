// The pictures of the shell's toolbar buttons and navigation bar entries, drawn at run time in
// the program's flat style (16-unit grid, dark outline, few colours) at each size Qt asks for.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <QIcon>

// The icon of a command. Commands with a picture of their own get it; any other gets a badge
// of its own colour with the first letters of its name (`name`, may be empty). Never null.
QIcon PdCommandIcon(UINT nID, const CString& name = CString());

// Whether a command has a picture of its own (not a badge).
bool PdHasOwnCommandPicture(UINT nID);
