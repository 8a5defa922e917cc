// Popup menus over QMenu; items carry their command id in the "zelCmd" property, as the
// frame's menus do.
#include <ui/controls/CMenu.h>

#include <ui/windows/CWnd.h>

#include <QAction>
#include <QMenu>

#include <vector>

namespace
{

constexpr const char* kMenuCommand = "zelCmd";

// The runner is held in a local static, so it is ready at the first call, whatever the order in
// which other statics start. An empty runner means menus are really shown.
ZelPopupMenuRunner& PopupRunner()
{
    static ZelPopupMenuRunner runner;
    return runner;
}

// Gives 0 for a separator or an item without an id, and all bits set for a submenu, which has no
// command of its own.
UINT MenuItemId(const QAction* action)
{
    if (action->isSeparator())
        return 0;
    if (action->menu())
        return static_cast<UINT>(-1);
    const QVariant id = action->property(kMenuCommand);
    return id.isValid() ? id.toUInt() : 0;
}

} // namespace

// Hands back the previous runner so the caller can put it back later.
ZelPopupMenuRunner ZelSetPopupMenuRunner(ZelPopupMenuRunner runner)
{
    ZelPopupMenuRunner old = std::move(PopupRunner());
    PopupRunner() = std::move(runner);
    return old;
}

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    DestroyMenu();
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_pMenu)
        return FALSE;
    // The menu has no parent, so this object must delete it until AppendMenu hands it to another
    // menu.
    m_pMenu = new QMenu;
    m_bOwned = TRUE;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    // The wrappers go first, since they point at menus that the delete below may destroy. They own
    // nothing, so clearing them deletes no menu.
    m_subMenus.clear();
    if (!m_pMenu)
        return FALSE;
    if (m_bOwned)
        delete m_pMenu;
    m_pMenu = nullptr;
    m_bOwned = FALSE;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CString& text)
{
    // A submenu has to come through the overload that takes a CMenu.
    if (!m_pMenu || (nFlags & MF_POPUP))
        return FALSE;
    if (nFlags & MF_SEPARATOR)
    {
        m_pMenu->addSeparator();
        return TRUE;
    }
    QAction* action = m_pMenu->addAction(ZelQString(text));
    action->setProperty(kMenuCommand, static_cast<UINT>(nIDNewItem));
    action->setEnabled((nFlags & (MF_GRAYED | MF_DISABLED)) == 0);
    // Qt ignores setChecked on an action that is not checkable, so the order matters. An item
    // added unchecked gets no check box.
    action->setCheckable((nFlags & MF_CHECKED) != 0);
    action->setChecked((nFlags & MF_CHECKED) != 0);
    return TRUE;
}

// The title set here becomes the text of the submenu's entry. Passing the window flags to
// setParent keeps the submenu a popup, since setParent without them would turn it into an embedded
// widget.
BOOL CMenu::AppendMenu(UINT nFlags, CMenu* pPopup, const CString& text)
{
    if (!m_pMenu || !pPopup || !pPopup->m_pMenu || pPopup == this)
        return FALSE;
    pPopup->m_pMenu->setTitle(ZelQString(text));
    m_pMenu->addMenu(pPopup->m_pMenu);
    // This menu holds the submenu from now on.
    pPopup->m_pMenu->setParent(m_pMenu, pPopup->m_pMenu->windowFlags());
    // The parent menu now deletes the submenu, so pPopup must not do so as well. It can still be
    // used to change the items.
    pPopup->m_bOwned = FALSE;
    QAction* action = pPopup->m_pMenu->menuAction();
    action->setEnabled((nFlags & (MF_GRAYED | MF_DISABLED)) == 0);
    return TRUE;
}

// A position counts only this menu's own entries, separators included. A command id is searched
// depth first through the submenus, and the first match wins: with items 10, a submenu holding 20,
// and 30, position 1 is the submenu, while command 20 is found inside it.
QAction* CMenu::FindItem(UINT nItem, UINT nFlags) const
{
    if (!m_pMenu)
        return nullptr;
    const QList<QAction*> actions = m_pMenu->actions();
    if (nFlags & MF_BYPOSITION)
        return nItem < static_cast<UINT>(actions.size()) ? actions[static_cast<qsizetype>(nItem)] : nullptr;
    for (QAction* action : actions)
    {
        if (!action->isSeparator() && !action->menu() && MenuItemId(action) == nItem)
            return action;
        if (QMenu* sub = action->menu())
        {
            // A temporary wrapper lets the same search run on the submenu. Its pointer is cleared
            // before it goes out of scope, so its destructor has no menu to act on.
            CMenu probe;
            probe.m_pMenu = sub;
            if (QAction* found = probe.FindItem(nItem, nFlags))
            {
                probe.m_pMenu = nullptr;
                return found;
            }
            probe.m_pMenu = nullptr;
        }
    }
    return nullptr;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    QAction* action = FindItem(nPosition, nFlags);
    if (!action)
        return FALSE;
    if (QWidget* owner = qobject_cast<QWidget*>(action->parent()))
        owner->removeAction(action);
    else
        m_pMenu->removeAction(action);
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    QAction* action = FindItem(nIDEnableItem, nEnable & MF_BYPOSITION);
    if (!action)
        return MENU_ITEM_MISSING;
    // The state before the change is returned. Grayed and disabled are one state here, reported as
    // MF_GRAYED.
    const UINT old = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    action->setEnabled((nEnable & (MF_GRAYED | MF_DISABLED)) == 0);
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* action = FindItem(nIDCheckItem, nCheck & MF_BYPOSITION);
    if (!action)
        return MENU_ITEM_MISSING;
    const UINT old = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // An item appended without a check mark is not checkable yet, and setChecked would have no
    // effect on it.
    action->setCheckable(true);
    action->setChecked((nCheck & MF_CHECKED) != 0);
    return old;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    QAction* action = FindItem(nID, nFlags);
    if (!action)
        return MENU_ITEM_MISSING;
    // A plain enabled, unchecked item gives 0, so callers must compare with MENU_ITEM_MISSING
    // before testing single bits.
    UINT state = 0;
    if (!action->isEnabled())
        state |= MF_GRAYED;
    if (action->isChecked())
        state |= MF_CHECKED;
    if (action->isSeparator())
        state |= MF_SEPARATOR;
    if (action->menu())
        state |= MF_POPUP;
    return state;
}

int CMenu::GetMenuItemCount() const
{
    // Separators count, and a submenu counts as one entry. Without a menu the result is -1.
    return m_pMenu ? static_cast<int>(m_pMenu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    QAction* action = nPos >= 0 ? FindItem(static_cast<UINT>(nPos), MF_BYPOSITION) : nullptr;
    return action ? MenuItemId(action) : MENU_ITEM_MISSING;
}

// Wraps the submenu on first request and returns the same wrapper afterwards. This object owns the
// wrapper, so the pointer ends with DestroyMenu and the caller must not delete it.
CMenu* CMenu::GetSubMenu(int nPos) const
{
    QAction* action = nPos >= 0 ? FindItem(static_cast<UINT>(nPos), MF_BYPOSITION) : nullptr;
    if (!action || !action->menu())
        return nullptr;
    for (const auto& sub : m_subMenus)
        if (sub->m_pMenu == action->menu())
            return sub.get();
    auto wrapper = std::make_unique<CMenu>();
    wrapper->m_pMenu = action->menu();
    wrapper->m_bOwned = FALSE;
    // The list is only a cache, so a const method may add to it. It holds pointers, so wrappers
    // handed out earlier stay where they are when it grows.
    auto& self = const_cast<std::vector<std::unique_ptr<CMenu>>&>(m_subMenus);
    self.push_back(std::move(wrapper));
    return self.back().get();
}

CString CMenu::GetMenuString(UINT nIDItem, UINT nFlags) const
{
    QAction* action = FindItem(nIDItem, nFlags);
    return action ? ZelCString(action->text()) : CString();
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CString& text)
{
    QAction* action = FindItem(nPosition, nFlags & MF_BYPOSITION);
    if (!action || action->isSeparator() || action->menu())
        return FALSE;
    action->setText(ZelQString(text));
    // Text, id and state are all replaced: a flag left out of nFlags clears that state.
    action->setProperty(kMenuCommand, static_cast<UINT>(nIDNewItem));
    action->setEnabled((nFlags & (MF_GRAYED | MF_DISABLED)) == 0);
    action->setCheckable((nFlags & MF_CHECKED) != 0);
    action->setChecked((nFlags & MF_CHECKED) != 0);
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd)
{
    if (!m_pMenu)
        return FALSE;
    UINT chosen = 0;
    if (PopupRunner())
    {
        // The runner stands in for the user: it gets the menu and returns the chosen command id,
        // and nothing is shown.
        chosen = PopupRunner()(m_pMenu);
    }
    else
    {
        // Blocks until the menu closes and returns null if it was dismissed, which counts as 0, no
        // choice.
        QAction* action = m_pMenu->exec(QPoint(x, y));
        chosen = action ? MenuItemId(action) : 0;
        if (chosen == static_cast<UINT>(-1))
            chosen = 0;
    }
    // A disabled item cannot be chosen, whoever chooses.
    if (chosen)
    {
        QAction* action = FindItem(chosen, MF_BYCOMMAND);
        if (!action || !action->isEnabled())
            chosen = 0;
    }
    // The caller wants the id itself, so no WM_COMMAND is sent.
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && pWnd)
        pWnd->SendMessage(WM_COMMAND, chosen, 0);
    return chosen ? TRUE : FALSE;
}
