// Context menus: built item by item, addressed by id and position, opened by the right
// button or the keyboard, and the chosen command reaching the owner window.
#include <ui/controls/CMenu.h>
#include <ui/windows/CScrollView.h>
#include <ui/windows/CWnd.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <vector>

namespace
{

// The ids must differ from each other and from 0, which stands for a separator and for a menu
// closed without a choice.
constexpr UINT ID_CUT = 57635;
constexpr UINT ID_COPY = 57634;
constexpr UINT ID_PASTE = 57637;
constexpr UINT ID_INSERT_ROW = 33213;
constexpr UINT ID_DELETE_ROW = 33214;

// A window that offers its context menu and hears the chosen command.
struct MenuOwner final : CWnd
{
    MenuOwner()
    {
        Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 100, 100), 1);
        // A handler for every id means that a wrong command would be recorded too, not lost. The
        // id is captured by value because the loop variable is gone by the time a command arrives.
        for (UINT id : {ID_CUT, ID_COPY, ID_PASTE, ID_INSERT_ROW, ID_DELETE_ROW})
            OnCommand(id, [this, id] { commands.push_back(id); });
    }
    // The point is in screen coordinates, or (-1, -1) when the keyboard asked for the menu. The
    // menu can be a local because TrackPopupMenu comes back only after the choice is made.
    void OnContextMenu(CWnd*, CPoint point) override
    {
        points.push_back(point);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ID_CUT, "Cu&t");
        menu.AppendMenu(MF_STRING | MF_GRAYED, ID_PASTE, "&Paste");
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    }
    std::vector<UINT> commands;
    std::vector<CPoint> points;
};

TEST(Menu, ItemsByIdAndPositionWithSubmenus)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // A menu is created once; a second call on the same object is refused.
    EXPECT_FALSE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_CUT, "Cu&t");
    menu.AppendMenu(MF_STRING | MF_CHECKED, ID_COPY, "&Copy");
    menu.AppendMenu(MF_SEPARATOR);
    CMenu rows;
    rows.CreatePopupMenu();
    rows.AppendMenu(MF_STRING, ID_INSERT_ROW, "&Insert");
    rows.AppendMenu(MF_STRING | MF_GRAYED, ID_DELETE_ROW, "&Delete");
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, &rows, "&Rows"));
    // A menu cannot hold itself, and the refused call adds no item: the count below stays at Cut,
    // Copy, the separator and Rows.
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, &menu, "self"));

    EXPECT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.GetMenuItemID(0), ID_CUT);
    EXPECT_EQ(menu.GetMenuItemID(2), 0u);                    // separator
    EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(-1)); // submenu
    EXPECT_EQ(menu.GetMenuItemID(9), MENU_ITEM_MISSING);
    CMenu* sub = menu.GetSubMenu(3);
    ASSERT_NE(sub, nullptr);
    // Asking again gives the same object, so a change made through the top menu can be seen
    // through this pointer.
    EXPECT_EQ(sub, menu.GetSubMenu(3));
    EXPECT_EQ(menu.GetSubMenu(0), nullptr);
    EXPECT_EQ(sub->GetMenuItemID(1), ID_DELETE_ROW);

    // Items of submenus are found by command id from the top menu.
    EXPECT_EQ(menu.GetMenuState(ID_DELETE_ROW, MF_BYCOMMAND), MF_GRAYED);
    // The return value is the state before the call, here greyed; the next line reads the new one.
    // CheckMenuItem works the same way.
    EXPECT_EQ(menu.EnableMenuItem(ID_DELETE_ROW, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.GetMenuState(ID_DELETE_ROW, MF_BYCOMMAND), 0u);
    EXPECT_EQ(menu.CheckMenuItem(ID_COPY, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.CheckMenuItem(ID_CUT, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.GetMenuState(ID_CUT, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(menu.EnableMenuItem(4711, MF_GRAYED), MENU_ITEM_MISSING);
    // The flag decides how the number is read: as a position, 3 is the Rows submenu, while with
    // MF_BYCOMMAND it would be looked up as a command id.
    EXPECT_EQ(menu.GetMenuState(3, MF_BYPOSITION), MF_POPUP);
    EXPECT_STREQ(menu.GetMenuString(ID_INSERT_ROW, MF_BYCOMMAND).GetString(), "&Insert");
    ASSERT_TRUE(menu.ModifyMenu(0, MF_BYPOSITION | MF_STRING, ID_PASTE, "&Paste"));
    EXPECT_EQ(menu.GetMenuItemID(0), ID_PASTE);
    // Removal by id reaches into the submenu, which drops from two items to one, while the top
    // menu keeps its four.
    ASSERT_TRUE(menu.RemoveMenu(ID_INSERT_ROW, MF_BYCOMMAND));
    EXPECT_EQ(sub->GetMenuItemCount(), 1);
    // Position 2 is the separator, so the top menu goes from four items to three.
    ASSERT_TRUE(menu.RemoveMenu(2, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
}

TEST(Menu, TheChoiceGoesToTheOwnerOrBackToTheCaller)
{
    MenuOwner owner;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_CUT, "Cu&t");
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_PASTE, "&Paste");
    struct Case
    {
        UINT choice;
        UINT flags;
        BOOL result;
        std::vector<UINT> commands;
    };
    // Without TPM_RETURNCMD the result only says whether a command was sent to the owner. With it,
    // the result is the chosen id itself and the owner hears nothing.
    const Case cases[] = {
        {ID_CUT, 0, TRUE, {ID_CUT}},
        {ID_CUT, TPM_RETURNCMD, static_cast<BOOL>(ID_CUT), {}},
        {ID_PASTE, 0, FALSE, {}},        // a disabled item cannot be chosen
        {0, 0, FALSE, {}},               // dismissed
        {ID_COPY, TPM_RETURNCMD, 0, {}}, // not in this menu
    };
    for (const Case& c : cases)
    {
        owner.commands.clear();
        // The runner replaces showing the menu: whatever id it returns counts as the user's
        // choice, so no menu waits for a click. It refers to this round's case, so it is taken out
        // again before the next.
        ZelPopupMenuRunner old = ZelSetPopupMenuRunner(
            [&](QMenu* shown)
            {
                EXPECT_EQ(shown, menu.GetQMenu());
                return c.choice;
            });
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, 10, 10, &owner), c.result) << c.choice;
        EXPECT_EQ(owner.commands, c.commands) << c.choice;
        ZelSetPopupMenuRunner(old);
    }
}

TEST(Menu, TheRightButtonAndTheKeyboardOpenTheContextMenu)
{
    MenuOwner owner;
    std::vector<UINT> shown;
    ZelPopupMenuRunner old = ZelSetPopupMenuRunner(
        [&](QMenu* menu)
        {
            // The number of items shows that the owner's own menu of two entries was opened each
            // time.
            shown.push_back(static_cast<UINT>(menu->actions().size()));
            return ID_CUT;
        });
    QWidget* w = owner.GetWidget();
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 6), w->mapToGlobal(QPoint(5, 6)));
    QApplication::sendEvent(w, &mouse);
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), w->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(w, &keyboard);
    ASSERT_EQ(owner.points.size(), 2u);
    EXPECT_EQ(owner.points[0], CPoint(w->mapToGlobal(QPoint(5, 6))));
    // The keyboard event carries a real position, but the owner must get (-1, -1), by which it can
    // tell that no mouse was involved.
    EXPECT_EQ(owner.points[1], CPoint(-1, -1));
    EXPECT_EQ(owner.commands, (std::vector<UINT>{ID_CUT, ID_CUT}));
    EXPECT_EQ(shown, (std::vector<UINT>{2, 2}));

    // A scrolling view hears it from its viewport.
    struct MenuView final : CScrollView
    {
        // This one opens no menu, so the runner is not called and only the point is checked.
        void OnContextMenu(CWnd*, CPoint point) override { points.push_back(point); }
        std::vector<CPoint> points;
    } view;
    view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 100, 100), 2);
    // In a Qt scroll area the mouse acts on the viewport, a child of the view's widget, so the
    // event is sent there and must still reach the view's handler.
    QWidget* port = static_cast<QAbstractScrollArea*>(view.GetWidget())->viewport();
    QContextMenuEvent onView(QContextMenuEvent::Mouse, QPoint(3, 4), port->mapToGlobal(QPoint(3, 4)));
    QApplication::sendEvent(port, &onView);
    ASSERT_EQ(view.points.size(), 1u);
    EXPECT_EQ(view.points[0], CPoint(port->mapToGlobal(QPoint(3, 4))));
    ZelSetPopupMenuRunner(old);
}

} // namespace
