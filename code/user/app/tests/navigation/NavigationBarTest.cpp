// The navigation bar: its groups, the clicks on their items, the icon sizes and the group
// kept across runs, hiding it, and its print group in print preview.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/services/PdWizardLauncher.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintOptions.h>
#include <Regbroker/Regbroker.h>
#include <registry/Registry.h>

#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace
{

using shelltest::Screenshot;
using shelltest::ShellFrame;

constexpr const char* kComponents = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Components";

class NavigationBar : public ShellFrame
{
protected:
    PdGroupBar& Bar() { return *Frame().GetGroupBar(); }
    PdShortcutListCtrl* List(int group) { return Bar().GetShortcutBar()->GetGroupList(group); }

    // Shows the bar with the group and clicks an item as the user does.
    void Click(int group, int item)
    {
        Frame().ShowNavigationBar(TRUE);
        Bar().GetShortcutBar()->SelectGroup(group);
        QApplication::processEvents();
        PdShortcutListCtrl* list = List(group);
        list->scrollToItem(list->item(item));
        const QPoint at = list->visualItemRect(list->item(item)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    int NavigationValue(const char* name, int fallback)
    {
        return GetCurrentUserRegistryObject()->m_Product.m_NavigationBar.ReadIntValue(name, fallback);
    }

    void WriteNavigationValue(const char* name, int value)
    {
        GetCurrentUserRegistryObject()->m_Product.m_NavigationBar.WriteIntValue(name, value);
    }
};

TEST_F(NavigationBar, FirstStartShowsTheViewGroupWithLargeIconsAndTheToolsWithTheComponents)
{
    const std::string components = kComponents;
    SetMachineString(components + "\\Padwright", "ExeName", "Padwright");
    Start();
    Frame().EnterProjectLayout();
    ASSERT_NE(Frame().GetGroupBar(), nullptr);
    EXPECT_TRUE(Bar().IsVisible()) << "the first project layout shows the bar";
    // Each dock is called what the View menu calls it.
    auto menuName = [](UINT text) { return ZelQString(PdLoadText(text)).remove(QLatin1Char('&')); };
    EXPECT_EQ(Bar().GetDock()->windowTitle(), menuName(19320));
    ASSERT_NE(Frame().GetTreeBar(), nullptr);
    EXPECT_EQ(Frame().GetTreeBar()->GetDock()->windowTitle(), menuName(19322));
    PdShortcutBar* shortcuts = Bar().GetShortcutBar();
    ASSERT_EQ(shortcuts->GetGroupCount(), 2);
    EXPECT_EQ(shortcuts->currentIndex(), 0);
    EXPECT_EQ(shortcuts->itemText(0), ZelQString(PdLoadText(4799)));
    EXPECT_EQ(shortcuts->itemText(1), ZelQString(PdLoadText(4800)));
    EXPECT_EQ(List(0)->count(), 8);
    // Eleven wizards and panels, then the component applications in the application's order.
    ASSERT_EQ(List(1)->count(), 11 + m_app->GetComponentApplicationCount());
    ASSERT_GE(m_app->GetComponentApplicationCount(), 1);
    for (int i = 0; i < m_app->GetComponentApplicationCount(); ++i)
        EXPECT_EQ(List(1)->item(11 + i)->text(), ZelQString(m_app->GetComponentApplication(i)->m_strDisplayName));
    for (int group = 0; group < 2; ++group)
    {
        EXPECT_EQ(List(group)->GetCtrlId(), PdShortcutListCtrl::kFirstId + group);
        EXPECT_TRUE(List(group)->IsLargeIcons());
        EXPECT_EQ(List(group)->iconSize(), QSize(32, 32));
        for (int i = 0; i < List(group)->count(); ++i)
            EXPECT_FALSE(List(group)->item(i)->text().isEmpty()) << group << "/" << i;
    }
    Window()->resize(1000, 700);
    QApplication::processEvents();
    Screenshot(Window(), "navigation-bar-view");
    shortcuts->SelectGroup(1);
    QApplication::processEvents();
    Screenshot(Window(), "navigation-bar-tools");
    List(1)->OnCommand(PdShortcutListCtrl::ID_SMALL_ICONS);
    QApplication::processEvents();
    Screenshot(Window(), "navigation-bar-tools-small");
}

TEST_F(NavigationBar, IconSizesAndTheSelectedGroupAreKeptAcrossRuns)
{
    Start();
    List(1)->OnCommand(PdShortcutListCtrl::ID_SMALL_ICONS);
    EXPECT_EQ(List(1)->iconSize(), QSize(16, 16));
    EXPECT_EQ(NavigationValue("LargeIcons2", -1), 0);
    EXPECT_EQ(NavigationValue("LargeIcons1", -1), 1) << "the other list keeps its mode";
    // The context menu carries the check mark of the current mode.
    std::unique_ptr<QMenu> menu(List(1)->BuildContextMenu());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu.reset();
    Bar().GetShortcutBar()->SelectGroup(1);
    Stop();

    Start();
    EXPECT_EQ(Bar().GetShortcutBar()->currentIndex(), 1);
    EXPECT_FALSE(List(1)->IsLargeIcons());
    EXPECT_EQ(List(1)->iconSize(), QSize(16, 16));
    EXPECT_TRUE(List(0)->IsLargeIcons());
    // Opening a group by its button is remembered as well.
    Bar().GetShortcutBar()->setCurrentIndex(0);
    EXPECT_EQ(NavigationValue("CurrentTab", -1), 0);
}

TEST_F(NavigationBar, ViewItemsBringUpTheirEditorAndCommands)
{
    Start();
    Frame().EnterProjectLayout();
    // The symbol table item (index 1) brings up the symbol table editor.
    Click(0, 1);
    ASSERT_NE(m_app->GetEditorDocument(3), nullptr);
    // The program block item (index 0) brings up the program editor.
    Click(0, 0);
    ASSERT_NE(m_app->GetEditorDocument(0), nullptr);
}

TEST_F(NavigationBar, AReleaseWithoutAPressInTheListActivatesNothing)
{
    Start();
    Frame().EnterProjectLayout();
    Frame().ShowNavigationBar(TRUE);
    Bar().GetShortcutBar()->SelectGroup(1);
    QApplication::processEvents();
    PdShortcutListCtrl* list = List(1);
    // Released over the Recipe Wizard without a press in the list: no wizard, no report.
    const QPoint at = list->visualItemRect(list->item(8)).center();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(NavigationBar, AWizardWithoutItsWindowIsGreyedAndSaysSo)
{
    Start();
    // Without the text display wizard's window (the program installs every kind's at start-up)
    // its entry is greyed; the PID wizard's chooser stays.
    PdInstallWizardKind(7009, {});
    Frame().Tools().MarkWizardCommands();
    Frame().EnterProjectLayout();
    Frame().ShowNavigationBar(TRUE);
    Bar().GetShortcutBar()->SelectGroup(1);
    QApplication::processEvents();
    QListWidgetItem* display = List(1)->item(1);
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(display->toolTip(), ZelQString(PdLoadText(IDS_PD_NOT_BUILT)));
    QListWidgetItem* chooser = List(1)->item(0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(chooser->toolTip().isEmpty());
}

TEST_F(NavigationBar, OptionsFromTheBarOpenOnItsTopic)
{
    Start();
    Frame().EnterProjectLayout();
    Frame().ShowNavigationBar(TRUE);
    QApplication::processEvents();
    List(0)->setFocus();
    List(0)->activateWindow();
    bool seen = false;
    m_dialogs.push_back(
        [&](QWidget* sheet)
        {
            // The ninth topic is the navigation bar's.
            auto* tree = sheet->findChild<QTreeWidget*>();
            EXPECT_NE(tree, nullptr);
            if (tree)
            {
                EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(8));
            }
            seen = true;
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_TOOLS_OPTIONS);
    EXPECT_TRUE(seen);
}

TEST_F(NavigationBar, HideFromItsMenuAndTheViewCommandShowsItAgain)
{
    Start();
    Frame().EnterProjectLayout();
    Frame().ShowNavigationBar(TRUE);
    ASSERT_TRUE(Bar().IsVisible());
    std::unique_ptr<QMenu> menu(List(0)->BuildContextMenu());
    menu->actions()[2]->trigger();
    EXPECT_FALSE(Bar().IsVisible());
    ChooseMenu(ID_PD_VIEW_NAVIGATION_BAR);
    EXPECT_TRUE(Bar().IsVisible());
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_TRUE(MenuAction(ID_PD_VIEW_NAVIGATION_BAR)->isChecked());
    // The start layout has no navigation bar.
    Frame().EnterStartLayout();
    EXPECT_FALSE(Bar().IsVisible());
}

// Print preview shows the navigation bar in its own window with one group: the components
// the print selection includes, each showing its pages when clicked.
TEST_F(NavigationBar, PrintPreviewShowsThePrintGroupOfTheSelection)
{
    Start();
    // The program's print options live as long as the process: the next test finds them as
    // they were.
    struct KeptOptions
    {
        PdPrintOptions saved = *PdGetAppPrintOptions();
        ~KeptOptions() { *PdGetAppPrintOptions() = saved; }
    } kept;
    Frame().EnterProjectLayout();
    Bar().GetShortcutBar()->SelectGroup(1);
    struct Case
    {
        const char* name;
        std::function<void(PdPrintOptions&)> choose;
        std::vector<int> components; // the items' components, in order
    };
    const Case cases[] = {
        {"everything (no configuration to print)",
         [](PdPrintOptions& o) { o.m_bPrintAll = 1; },
         {0, 3, 2, 1, PD_PREVIEW_SYSTEM_BLOCK, 4}},
        {"the system block and the byte usage",
         [](PdPrintOptions& o)
         {
             o.SystemBlock() = 1;
             o.ByteUsage() = 1;
         },
         {PD_PREVIEW_SYSTEM_BLOCK, 4}},
        {"nothing", [](PdPrintOptions&) {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PdPrintOptions& options = *PdGetAppPrintOptions();
        options.Clear();
        c.choose(options);
        WriteNavigationValue("CurrentTab", 1);
        ChooseMenu(ID_PD_PRINT_PREVIEW);
        PdPreviewView* preview = Frame().File().GetPreviewView();
        PdGroupBar* bar = Frame().File().GetPreviewGroupBar();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->IsInPreview());
        PdShortcutBar* shortcuts = bar->GetShortcutBar();
        ASSERT_NE(shortcuts, nullptr);
        EXPECT_TRUE(preview->GetWidget()->isAncestorOf(shortcuts));
        EXPECT_EQ(ZelGetCtrlId(shortcuts), static_cast<int>(PdGroupBar::kPreviewBarId));
        ASSERT_EQ(shortcuts->GetGroupCount(), 1);
        EXPECT_EQ(shortcuts->itemText(0), ZelQString(PdLoadText(4799)));
        PdShortcutListCtrl* list = shortcuts->GetGroupList(0);
        std::vector<int> components;
        for (int i = 0; i < list->count(); ++i)
            components.push_back(list->item(i)->data(Qt::UserRole).toInt());
        EXPECT_EQ(components, c.components);
        // A group with items is selected (and kept); an empty one is not.
        EXPECT_EQ(NavigationValue("CurrentTab", -1), c.components.empty() ? 1 : 0);
        // The preview's menu has no Hide.
        std::unique_ptr<QMenu> menu(list->BuildContextMenu());
        EXPECT_EQ(menu->actions().size(), 2);
        menu.reset();
        if (!c.components.empty())
        {
            preview->GetWidget()->resize(900, 700);
            QApplication::processEvents();
            // The last item shows its component.
            const int last = list->count() - 1;
            list->scrollToItem(list->item(last));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(last)).center());
            QApplication::processEvents();
            EXPECT_EQ(preview->GetCurrentComponent(), c.components.back());
            Screenshot(preview->GetWidget(), "navigation-bar-print-preview");
        }
        preview->OnPreviewCommand(58112);
        QApplication::processEvents();
        EXPECT_EQ(Frame().File().GetPreviewView(), nullptr);
        EXPECT_EQ(Frame().File().GetPreviewGroupBar(), nullptr);
    }
    PdGetAppPrintOptions()->Clear();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

} // namespace
