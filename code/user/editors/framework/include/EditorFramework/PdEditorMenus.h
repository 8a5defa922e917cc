// The editors' context menus by resource id, built from their command lists with the texts
// the main frame gives each command.
#pragma once

#include <ui/controls/CMenu.h>
#include <ui/windows/UiTypes.h>

class CWnd;

#include <vector>

// In a command list: a submenu begins (its text is the menu text of the command in the low
// bits) and ends.
inline constexpr UINT PD_MENU_POPUP = 0x80000000u;
inline constexpr UINT PD_MENU_POPUP_END = 0xFFFFFFFFu;
constexpr UINT PdMenuPopup(UINT nTextCommand)
{
    return PD_MENU_POPUP | nTextCommand;
}

// The commands of a menu resource (0 is a separator, submenus marked as above); empty for an
// unknown id.
std::vector<UINT> PdEditorMenuCommands(UINT nMenuId);
// Fills the popup with the menu's commands; FALSE for an unknown id.
BOOL PdLoadEditorMenu(UINT nMenuId, CMenu& menu);
// Enables and checks the commands of a popup (its submenus too) as the owner's command route
// rules them, right before the popup shows: a command nobody on the route carries out now is
// greyed.
void PdUpdateMenuItems(CMenu& menu, CWnd* pOwner);
// Where a context menu asked for from the keyboard shows (the window reports the point
// (-1, -1)): the given point of the window, in screen coordinates; a mouse point stays.
CPoint PdContextMenuPoint(CWnd* pWnd, CPoint point, CPoint keyboardClientPoint);
