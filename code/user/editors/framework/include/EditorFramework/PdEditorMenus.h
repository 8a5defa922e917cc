// The editors' context menus by resource id, built from their command lists with the texts
// the main frame gives each command.
#pragma once

#include <ui/CMenu.h>

#include <vector>

// The commands of a menu resource (0 is a separator); empty for an unknown id.
std::vector<UINT> PdEditorMenuCommands(UINT nMenuId);
// Fills the popup with the menu's commands; FALSE for an unknown id.
BOOL PdLoadEditorMenu(UINT nMenuId, CMenu& menu);
