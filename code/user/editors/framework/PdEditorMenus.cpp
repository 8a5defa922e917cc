// The editors' context menus.
#include <EditorFramework/PdEditorMenus.h>

#include <EditorFramework/PdEditorHost.h>

#include <ui/windows/CCmdTarget.h>
#include <ui/windows/CWnd.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <memory>

namespace
{

// Builds the editors' context menus from flat lists of command numbers and sets the items' states
// before a menu shows. PdEditorMenuCommands picks the list, Fill turns it into nested popups with
// texts from the host, and PdUpdateMenuItems then asks the owner about the commands. In a list 0
// is a separator, an entry made by PdMenuPopup opens a submenu and kEnd closes it, so the two must
// stay balanced.
constexpr UINT kInsert = PdMenuPopup(33185);
constexpr UINT kDelete = PdMenuPopup(33186);
constexpr UINT kDisplayFormat = PdMenuPopup(40229);
constexpr UINT kTimeBase = PdMenuPopup(40230);
constexpr UINT kEnd = PD_MENU_POPUP_END;

// Appends the commands from `pos` up to the end of the list or of the current submenu.
// In the status chart's menu Force carries the chart's own text.
void Fill(CMenu& menu, const std::vector<UINT>& commands, size_t& pos, bool statusChart)
{
    PdEditorHost& host = PdGetEditorHost();
    while (pos < commands.size())
    {
        // pos is shared by reference with the recursive calls: for kDelete, 33201, kEnd the inner
        // call appends 33201 and eats kEnd, and the outer call goes on behind it.
        const UINT id = commands[pos++];
        if (id == kEnd)
            return;
        if (id == 0)
        {
            menu.AppendMenu(MF_SEPARATOR);
        }
        else if (id & PD_MENU_POPUP)
        {
            // The parent menu takes the submenu over; the wrapper only builds it.
            CMenu sub;
            sub.CreatePopupMenu();
            Fill(sub, commands, pos, statusChart);
            menu.AppendMenu(MF_POPUP, &sub, host.GetCommandText(id & ~PD_MENU_POPUP));
        }
        else
        {
            menu.AppendMenu(MF_STRING, id, host.GetCommandText(statusChart && id == 33166 ? 33373 : id));
        }
    }
}

} // namespace

std::vector<UINT> PdEditorMenuCommands(UINT nMenuId)
{
    switch (nMenuId)
    {
    case 127: // status chart, table view
        return {57643, 0,     57635, 57634, 57637,          0,     kInsert, 33196, kEnd,  kDelete, 33201, kEnd,
                0,     33161, 33162, 0,     kDisplayFormat, 40215, 40216,   40217, 40218, 40219,   40220, 40221,
                40222, kEnd,  0,     33224, 40160,          40161, 0,       33164, 40140, 33166,   33167};
    case 170: // cross reference
        return {171};
    case 212: // status chart, trend view
        return {40213, 40214, 0, kTimeBase, 40223, 40224, 40225, 40226, 40227,
                40228, kEnd,  0, 57632,     57633, 0,     33252, 40233};
    case 247: // status chart strip: whole charts
        return {33354, 33355, 33356, 0, 33271, 33272, 33270, 0, 40213, 0, 33275};
    case 248: // symbol table strip: whole tables
        return {33354, 33355, 33356, 0, 33268, 3493, 33267, 0, 33275};
    case 850: // tab rename edit
        // 33186 stands here without the popup mark, so it becomes a plain command, not the submenu
        // that kDelete opens.
        return {57643, 0, 57635, 57634, 57637, 33186, 0, 57642};
    case 3631: // symbol table grid
        return {57643, 0, 57635, 57634, 57637, 0, 33196, 33201, 33269, 0, 33161, 33162, 0, 33275, 0, 3494, 3495};
    case 3633: // local variable table
        return {57635, 57634, 57637, 0, kInsert, 33196, 33299, 33228, 33229, kEnd, kDelete, 33269, 33200, kEnd};
    default:
        return {};
    }
}

BOOL PdLoadEditorMenu(UINT nMenuId, CMenu& menu)
{
    const std::vector<UINT> commands = PdEditorMenuCommands(nMenuId);
    // An unknown menu number gives an empty list; the menu is then left uncreated and the caller
    // gets FALSE.
    if (commands.empty())
        return FALSE;
    menu.CreatePopupMenu();
    size_t pos = 0;
    Fill(menu, commands, pos, nMenuId == 127);
    return TRUE;
}

namespace
{

void UpdateItems(QMenu* menu, CWnd* pOwner)
{
    for (QAction* action : menu->actions())
    {
        if (action->isSeparator())
            continue;
        if (QMenu* sub = action->menu())
        {
            // A submenu's own entry has no command to ask about; only its items are updated.
            UpdateItems(sub, pOwner);
            continue;
        }
        const QVariant id = action->property("zelCmd");
        if (!id.isValid() || id.toUInt() == 0)
            continue;
        CCmdUI ui(id.toUInt());
        // A command that nobody along the owner's route answers is greyed; otherwise the state the
        // handler put into ui is copied to the action.
        if (!pOwner->OnCmdMsg(id.toUInt(), &ui))
            ui.Enable(FALSE);
        ZelApplyCmdUI(ui, action);
    }
}

} // namespace

void PdUpdateMenuItems(CMenu& menu, CWnd* pOwner)
{
    if (!pOwner || !menu.GetQMenu())
        return;
    UpdateItems(menu.GetQMenu(), pOwner);
}

CPoint PdContextMenuPoint(CWnd* pWnd, CPoint point, CPoint keyboardClientPoint)
{
    // Only -1 for both coordinates means the keyboard; (-1, 40) can be a real mouse position on a
    // screen left of the main one and is returned as it is.
    if (point.x != -1 || point.y != -1)
        return point;
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w)
        return CPoint(0, 0);
    QPoint at(keyboardClientPoint.x, keyboardClientPoint.y);
    // A cell scrolled out of view would put the menu outside the widget, so the widget's top left
    // corner is used.
    if (!w->rect().contains(at))
        at = QPoint(0, 0);
    const QPoint global = w->mapToGlobal(at);
    return CPoint(global.x(), global.y());
}
