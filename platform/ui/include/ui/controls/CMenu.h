// CMenu: a popup menu built item by item (context menus), its items addressed by command id
// or position, shown at a screen point. The chosen command goes to the owner window as
// WM_COMMAND, or comes back to the caller with TPM_RETURNCMD. Tests choose through a runner.
#pragma once

#include <ui/windows/UiTypes.h>

#include <functional>
#include <memory>
#include <vector>

class CWnd;
class QAction;
class QMenu;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
// What a menu answers for an item that is not there.
inline constexpr UINT MENU_ITEM_MISSING = 0xFFFFFFFF;

class CMenu
{
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    QMenu* GetQMenu() const { return m_pMenu; }

    // Appends a command (MF_STRING with its id), a separator, or a submenu (MF_POPUP with the
    // submenu, which this menu then holds; the CMenu object stays the caller's).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const CString& text = CString());
    BOOL AppendMenu(UINT nFlags, CMenu* pPopup, const CString& text);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // Both answer the previous state (MF_GRAYED / MF_CHECKED), MENU_ITEM_MISSING without item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    // The command id at a position (0 for a separator, -1 as UINT for a submenu).
    UINT GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;
    CString GetMenuString(UINT nIDItem, UINT nFlags) const;
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CString& text);

    // Shows the menu at the screen point and waits for the choice. With TPM_RETURNCMD the
    // chosen command id comes back (0 when none); otherwise the command is sent to `pWnd`
    // as WM_COMMAND and the result says whether one was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd);

private:
    QAction* FindItem(UINT nItem, UINT nFlags) const;

    QMenu* m_pMenu = nullptr; // owned unless held by a parent menu
    BOOL m_bOwned = FALSE;
    std::vector<std::unique_ptr<CMenu>> m_subMenus; // wrappers of held submenus
};

// Replaces the interactive choice of popup menus (tests): the runner gets the menu about to
// be shown and answers the command id to choose, 0 for none. Null restores the user's choice.
using ZelPopupMenuRunner = std::function<UINT(QMenu*)>;
ZelPopupMenuRunner ZelSetPopupMenuRunner(ZelPopupMenuRunner runner);
