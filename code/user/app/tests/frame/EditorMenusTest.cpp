// The editors' keys, the Edit menu and the context menus in the started program: F6 in a ladder
// network opens the coil list and leaves program status alone; the Edit menu's undo, select
// all and delete reach the editor in front; the right button, the menu key and Shift+F10 open
// each editor's context menu with its texts; the program editor's title follows its language
// and the status bar shows the place of the editor in front only.
#include <shelltest/ShellFixture.h>

#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <DataBlockEditor/PdDBDocument.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdGridView.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <ProgramEditor/view/PdPEDocument.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <EditorFramework/PdEditorMenus.h>
#include <Plindora/navigation/PdTreeCtrl.h>
#include <Regbroker/Regbroker.h>
#include <QMenuBar>
#include <ui/controls/CMenu.h>

#include <QClipboard>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <map>
#include <string>

namespace
{

using shelltest::ShellFrame;

// What a context menu offered: its entries (submenus with their entries after a '>'), by
// command id, as shown.
struct ShownMenu
{
    int count = 0;
    std::map<UINT, std::string> texts;
    std::map<UINT, bool> enabled;
    std::vector<std::string> popups;

    void Read(QMenu* menu, const std::string& prefix = std::string())
    {
        for (QAction* action : menu->actions())
        {
            if (action->isSeparator())
                continue;
            if (QMenu* sub = action->menu())
            {
                popups.push_back(sub->title().toStdString());
                Read(sub, prefix + sub->title().toStdString() + ">");
                continue;
            }
            const UINT id = action->property("zelCmd").toUInt();
            texts[id] = prefix + action->text().toStdString();
            enabled[id] = action->isEnabled();
        }
    }
    bool Has(UINT id) const { return texts.count(id) != 0; }
    // No entry kept a placeholder or the text of a missing one.
    std::string Untranslated() const
    {
        for (const auto& [id, text] : texts)
            if (text.find("***") != std::string::npos)
                return std::to_string(id) + " " + text;
        for (const std::string& text : popups)
            if (text.find("***") != std::string::npos)
                return text;
        return std::string();
    }
};

class EditorMenus : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        m_oldRunner = ZelSetPopupMenuRunner(
            [this](QMenu* menu)
            {
                m_menu = ShownMenu();
                m_menu.Read(menu);
                ++m_shown;
                return m_choose;
            });
    }
    void TearDown() override
    {
        ZelSetPopupMenuRunner(m_oldRunner);
        ShellFrame::TearDown();
    }

    void StartActive()
    {
        Start();
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window(), 120000));
    }

    PdEditorView* ProgramView()
    {
        PdTabManager* tabs = PdGetEditorTabManager(0);
        if (!tabs)
            return nullptr;
        tabs->ActivateTabAndFocus(0, 1);
        QApplication::processEvents();
        return dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    }

    // The code part of the main program's first network, with the focus.
    QWidget* FocusCode(int nKind)
    {
        Frame().View().ActivateEditor(1, PD_LANG_NONE);
        PdEditorView* view = ProgramView();
        if (!view)
            return nullptr;
        PEBaseCtrl* part = view->GetPart(0, nKind);
        CWnd* wnd = dynamic_cast<CWnd*>(part);
        if (!wnd || !wnd->GetWidget())
            return nullptr;
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        return QApplication::focusWidget();
    }

    QWidget* FocusGrid(PdGridView* view)
    {
        if (!view || !view->GetGrid().GetWidget())
            return nullptr;
        view->GetGrid().GetWidget()->setFocus();
        QApplication::processEvents();
        return QApplication::focusWidget();
    }

    // Opens the context menu of the focus widget the three ways a user can; each shows the
    // same menu.
    void OpenEachWay(QWidget* focus, const char* what)
    {
        ASSERT_NE(focus, nullptr) << what;
        struct Way
        {
            const char* name;
            std::function<void()> open;
        };
        const Way ways[] = {
            // Through the window, as the desktop delivers a click.
            {"right button",
             [&]
             {
                 QWidget* top = focus->window();
                 QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier,
                                   focus->mapTo(top, focus->rect().center()));
             }},
            {"menu key", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu); }},
            {"Shift+F10", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier); }},
        };
        std::map<UINT, std::string> first;
        for (const Way& way : ways)
        {
            m_shown = 0;
            way.open();
            QApplication::processEvents();
            EXPECT_EQ(m_shown, 1) << what << ": " << way.name;
            if (m_shown != 1)
                continue;
            EXPECT_EQ(m_menu.Untranslated(), std::string()) << what << ": " << way.name;
            if (first.empty())
                first = m_menu.texts;
            else
                EXPECT_EQ(m_menu.texts, first) << what << ": " << way.name;
        }
    }

    int Graphic(const Pd_ID& pou, BYTE row, BYTE column)
    {
        GRID_MATRIX_ELEMENT element{};
        GRID_CELL_LOCATION cell{row, column};
        EXPECT_EQ(GRID_GetElement(pou, 0, cell, &element), 0);
        return static_cast<int>(element.graphic);
    }

    ZelPopupMenuRunner m_oldRunner;
    ShownMenu m_menu;
    int m_shown = 0;
    UINT m_choose = 0;
};

TEST_F(EditorMenus, F6InALadderNetworkOpensTheCoilListAndLeavesProgramStatusOff)
{
    StartActive();
    const int editor = PdGetEditor();
    ASSERT_TRUE(editor == 0 || editor == 3);
    QWidget* focus = FocusCode(6);
    ASSERT_NE(focus, nullptr);
    auto* ctrl = dynamic_cast<PECodeGraphicsCtrl*>(CWnd::FromWidget(focus));
    ASSERT_NE(ctrl, nullptr) << "the ladder network has the focus";

    // The network's own keys stay its own; the editor window's accelerators still work.
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F6, Qt::Key_F9})
    {
        const QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, press), 0u) << key;
    }
    const QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, f2), 45300u) << "F2 goes to the next bookmark";
    const QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, f3), 33198u) << "F3 still inserts a network";

    QTest::keyClick(focus, Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_EQ(PdIsProgramStatusOn(), 0);
    EXPECT_TRUE(ctrl->GetInstructionList()->IsWindowVisible());
    EXPECT_EQ(ctrl->GetInstructionList()->GetFilter(), 2) << "F6 lists the coils";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    // No command of the frame carries F6 any more.
    for (QAction* action : Window()->findChildren<QAction*>())
        EXPECT_NE(action->shortcut(), QKeySequence(Qt::Key_F6)) << action->property("zelCmd").toUInt();
}

// The Edit menu carries the editing commands with their texts; undo takes back an edit made
// with the keys, select all and delete empty the unit.
TEST_F(EditorMenus, TheEditMenuUndoesSelectsAllAndDeletesInTheEditorInFront)
{
    StartActive();
    for (UINT id :
         {ID_PD_EDIT_UNDO, ID_PD_EDIT_CUT, ID_PD_EDIT_COPY, ID_PD_EDIT_PASTE, ID_PD_EDIT_SELECT_ALL,
          ID_PD_EDIT_DELETE_SELECTION, ID_PD_EDIT_INSERT_ROW, ID_PD_EDIT_INSERT_NETWORK, ID_PD_EDIT_DELETE_NETWORK})
    {
        QAction* action = MenuAction(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->text().contains(QStringLiteral("***"))) << id << action->text().toStdString();
    }
    EXPECT_EQ(MenuAction(ID_PD_EDIT_UNDO)->text(), QStringLiteral("&Undo"));
    EXPECT_EQ(MenuAction(ID_PD_EDIT_SELECT_ALL)->text(), QStringLiteral("Select &All"));

    // A new empty network in front of the program's.
    const Pd_ID main = PdGetObjectId(1000, 0);
    ASSERT_EQ(POU_InsNet(main, 0, 1), 0);
    Frame().RefreshAll(7);
    QWidget* focus = FocusCode(6);
    ASSERT_NE(focus, nullptr);
    const int empty = Graphic(main, 0, 0);
    ASSERT_NE(empty, HORIZONTAL);
    // Ctrl+Right draws a line at the cursor.
    QTest::keyClick(focus, Qt::Key_Right, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(Graphic(main, 0, 0), HORIZONTAL);
    ChooseMenu(ID_PD_EDIT_UNDO);
    QApplication::processEvents();
    EXPECT_EQ(Graphic(main, 0, 0), empty) << "undone from the Edit menu";

    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(main, networks), 0);
    ASSERT_GE(networks, 2);
    ChooseMenu(ID_PD_EDIT_SELECT_ALL);
    QApplication::processEvents();
    ChooseMenu(ID_PD_EDIT_DELETE_SELECTION);
    QApplication::processEvents();
    ASSERT_EQ(POU_GetNetCnt(main, networks), 0);
    EXPECT_LE(networks, 1) << "every network went";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// Each editor opens its context menu to the right button, the menu key and Shift+F10, with
// its commands and their texts, enabled as the editor rules them: a ladder network, the local
// variable table, the symbol table, the status chart and the data block.
TEST_F(EditorMenus, EveryEditorOpensItsContextMenuFromTheMouseAndTheKeyboard)
{
    StartActive();
    OpenEachWay(FocusCode(6), "ladder");
    for (UINT id : {57643u, 57635u, 57634u, 57637u, 57642u, 33196u, 33117u})
        EXPECT_TRUE(m_menu.Has(id)) << "ladder " << id;
    EXPECT_EQ(m_menu.texts[57643], "&Undo");
    EXPECT_TRUE(m_menu.enabled[33196]) << "a row can be inserted in the first row";

    // The local variable table above the program's networks.
    auto* pe = dynamic_cast<PdPEFrame*>(PdChildFrame::FindByEditorKind(1));
    ASSERT_NE(pe, nullptr);
    OpenEachWay(FocusGrid(pe->GetVarTableView()), "local variables");
    for (UINT id : {57635u, 57634u, 57637u, 33196u, 33269u})
        EXPECT_TRUE(m_menu.Has(id)) << "local variables " << id;

    // The symbol table, the status chart, the data block.
    Frame().View().ActivateEditor(4, PD_LANG_NONE);
    OpenEachWay(FocusGrid(dynamic_cast<PdGridView*>(PdGetEditorTabManager(3)->GetActivePane())), "symbol table");
    EXPECT_TRUE(m_menu.Has(33161));
    Frame().View().ActivateEditor(3, PD_LANG_NONE);
    OpenEachWay(FocusGrid(dynamic_cast<PdGridView*>(PdGetEditorTabManager(2)->GetActivePane())), "status chart");
    for (UINT id : {57643u, 33196u, 33201u, 40215u, 33166u})
        EXPECT_TRUE(m_menu.Has(id)) << "status chart " << id;
    EXPECT_EQ(m_menu.texts[33166], "&Force") << "the chart's own text of Force";
    Frame().View().ActivateEditor(2, PD_LANG_NONE);
    PdTabManager* pages = PdGetEditorTabManager(1);
    ASSERT_NE(pages, nullptr);
    pages->ActivateTabAndFocus(0, 1);
    QApplication::processEvents();
    ASSERT_NE(pages->GetActivePane(), nullptr);
    pages->GetActivePane()->GetWidget()->setFocus();
    QApplication::processEvents();
    OpenEachWay(QApplication::focusWidget(), "data block");
    for (UINT id : {57643u, 57635u, 57642u, 33117u})
        EXPECT_TRUE(m_menu.Has(id)) << "data block " << id;
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// The chart's trend view opens its own menu, and the service commands behind the debug
// switches show, with their texts, only while a switch is on.
TEST_F(EditorMenus, TheTrendViewAndTheServiceCommandsShowTheirOwnTexts)
{
    StartActive();
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    ASSERT_NE(machine, nullptr);
    auto& debug = machine->m_Product.m_Version.m_Debug;
    for (const int on : {0, 1})
    {
        SCOPED_TRACE(on);
        debug.WriteIntValue("DebugProperties", on);
        debug.WriteIntValue("SaveSymbolTable", on);

        Frame().View().ActivateEditor(4, PD_LANG_NONE);
        OpenEachWay(FocusGrid(dynamic_cast<PdGridView*>(PdGetEditorTabManager(3)->GetActivePane())), "symbol table");
        EXPECT_EQ(m_menu.Has(3494), on == 1);
        EXPECT_EQ(m_menu.Has(3495), on == 1);
        if (on == 1)
        {
            EXPECT_EQ(m_menu.texts[3494], "&Load Symbol Table...");
            EXPECT_EQ(m_menu.texts[3495], "&Save Symbol Table...");
        }

        Frame().View().ActivateEditor(3, PD_LANG_NONE);
        auto* chart = dynamic_cast<PdGridView*>(PdGetEditorTabManager(2)->GetActivePane());
        ASSERT_NE(chart, nullptr);
        if (!dynamic_cast<PdStatusChartView*>(chart)->IsTrendView())
            chart->SendMessage(WM_COMMAND, 40213, 0);
        QApplication::processEvents();
        ASSERT_TRUE(dynamic_cast<PdStatusChartView*>(chart)->IsTrendView());
        chart->GetWidget()->setFocus();
        QApplication::processEvents();
        OpenEachWay(QApplication::focusWidget(), "trend view");
        for (UINT id : {40213u, 40214u, 40223u, 57632u})
            EXPECT_TRUE(m_menu.Has(id)) << "trend view " << id;
        EXPECT_EQ(m_menu.Has(40233), on == 1);
        if (on == 1)
        {
            EXPECT_EQ(m_menu.texts[40233], "Status &Properties...");
        }
    }
    debug.WriteIntValue("DebugProperties", 0);
    debug.WriteIntValue("SaveSymbolTable", 0);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// Every entry of every context menu the editors and the project tree build has a text of its
// own: none shows the fallback of a command without one.
TEST_F(EditorMenus, EveryContextMenuCommandHasItsOwnText)
{
    StartActive();
    auto check = [&](const std::vector<UINT>& commands, const std::string& menu)
    {
        for (UINT id : commands)
        {
            if (id == 0 || id == PD_MENU_POPUP_END)
                continue;
            CString text;
            EXPECT_NE(Frame().GetCommandText(id & ~PD_MENU_POPUP, 0, text), 0) << menu << ": " << (id & ~PD_MENU_POPUP);
            EXPECT_EQ(text.Find("***"), -1) << menu << ": " << (id & ~PD_MENU_POPUP);
        }
    };
    for (UINT menu : {127u, 170u, 212u, 247u, 248u, 850u, 3631u, 3633u})
        check(PdEditorMenuCommands(menu), "editor menu " + std::to_string(menu));
    for (int type = 0; type <= 130; ++type)
        check(PdTreeCtrl::GetMenuCommands(type), "tree node type " + std::to_string(type));
    // The menu bar, every menu and submenu of it.
    std::function<void(QMenu*, const std::string&)> walk = [&](QMenu* menu, const std::string& path)
    {
        for (QAction* action : menu->actions())
        {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const std::string text = action->text().toStdString();
            EXPECT_EQ(text.find("***"), std::string::npos) << path << text;
            if (QMenu* sub = action->menu())
                walk(sub, path + text + ">");
        }
    };
    for (QAction* top : Window()->menuBar()->actions())
        if (top->menu())
        {
            emit top->menu()->aboutToShow();
            walk(top->menu(), top->text().toStdString() + ">");
        }
}

// The FBD and STL networks open theirs the same way.
TEST_F(EditorMenus, FbdAndStlNetworksOpenTheirContextMenus)
{
    const struct
    {
        UINT command;
        int part;
        const char* name;
    } languages[] = {{ID_PD_VIEW_FBD, 7, "FBD"}, {ID_PD_VIEW_STL, 8, "STL"}};
    StartActive();
    for (const auto& language : languages)
    {
        ChooseMenu(language.command);
        QApplication::processEvents();
        m_shown = 0;
        QWidget* focus = FocusCode(language.part);
        ASSERT_NE(focus, nullptr) << language.name;
        QTest::keyClick(focus, Qt::Key_Menu);
        QApplication::processEvents();
        ASSERT_EQ(m_shown, 1) << language.name;
        EXPECT_EQ(m_menu.Untranslated(), std::string()) << language.name;
        for (UINT id : {57643u, 57635u, 57634u, 57637u, 57642u, 33117u})
            EXPECT_TRUE(m_menu.Has(id)) << language.name << " " << id;
        QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_EQ(m_shown, 2) << language.name << ": Shift+F10";
    }
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// A command chosen in a context menu reaches the editor: Undo there takes back the line the
// keys drew.
TEST_F(EditorMenus, AChosenContextMenuEntryRunsInTheEditor)
{
    StartActive();
    const Pd_ID main = PdGetObjectId(1000, 0);
    ASSERT_EQ(POU_InsNet(main, 0, 1), 0);
    Frame().RefreshAll(7);
    QWidget* focus = FocusCode(6);
    ASSERT_NE(focus, nullptr);
    const int empty = Graphic(main, 0, 0);
    ASSERT_NE(empty, HORIZONTAL);
    QTest::keyClick(focus, Qt::Key_Right, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(Graphic(main, 0, 0), HORIZONTAL);
    m_choose = ID_PD_EDIT_UNDO;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
    QApplication::processEvents();
    ASSERT_EQ(m_shown, 1);
    EXPECT_TRUE(m_menu.enabled[ID_PD_EDIT_UNDO]);
    EXPECT_EQ(Graphic(main, 0, 0), empty) << "undone from the context menu";
}

// The program editor's window is named after its language; the status bar shows the place of
// the editor in front, not the one before it.
TEST_F(EditorMenus, TitleAndStatusBarFollowTheEditorInFront)
{
    StartActive();
    PdChildFrame* program = PdChildFrame::FindByEditorKind(1);
    ASSERT_NE(program, nullptr);
    // Each switch names the language now shown (the English titles start with it).
    const struct
    {
        UINT command;
        const char* language;
    } steps[] = {{ID_PD_VIEW_STL, "STL"}, {ID_PD_VIEW_FBD, "FBD"}, {ID_PD_VIEW_LADDER, "LAD"},
                 {ID_PD_VIEW_FBD, "FBD"}, {ID_PD_VIEW_STL, "STL"}, {ID_PD_VIEW_LADDER, "LAD"}};
    for (const auto& step : steps)
    {
        ChooseMenu(step.command);
        QApplication::processEvents();
        const std::string title = program->GetWidget()->windowTitle().toStdString();
        EXPECT_EQ(program->GetWidget()->windowTitle(), ZelQString(PdGetEditorName())) << step.command;
        EXPECT_EQ(title.find(step.language), 0u) << title << " after the switch to " << step.language;
    }

    QWidget* focus = FocusCode(6);
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Right);
    QApplication::processEvents();
    const CString network = Frame().GetPaneTextById(ID_PD_PANE_POS1);
    ASSERT_FALSE(network.IsEmpty()) << "the ladder editor shows its network";
    const CString ladderPosition = Frame().GetPaneTextById(ID_PD_PANE_POS2);
    ASSERT_FALSE(ladderPosition.IsEmpty());

    Frame().View().ActivateEditor(2, PD_LANG_NONE);
    QApplication::processEvents();
    EXPECT_TRUE(Frame().GetPaneTextById(ID_PD_PANE_POS1).IsEmpty())
        << Frame().GetPaneTextById(ID_PD_PANE_POS1).GetString();
    EXPECT_NE(Frame().GetPaneTextById(ID_PD_PANE_POS2), ladderPosition) << ladderPosition.GetString();
}

// The output window's menu comes to the right button on its lines, as the desktop delivers the
// click to the window; its Copy All puts every line on the clipboard.
TEST_F(EditorMenus, TheOutputWindowOpensItsMenuToTheRightButton)
{
    StartActive();
    ChooseMenu(ID_PD_PLC_COMPILE_ALL);
    QApplication::processEvents();
    PdOutputWindow& output = Frame().GetOutputWindow();
    ASSERT_GT(output.GetLineCount(), 1);
    QListWidget* list = output.GetList().GetList();
    ASSERT_NE(list, nullptr);
    QApplication::clipboard()->clear();
    m_choose = ID_PD_OUTPUT_COPY_ALL;
    m_shown = 0;
    QWidget* top = list->window();
    const QPoint line = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, list->viewport()->mapTo(top, line));
    QApplication::processEvents();
    ASSERT_EQ(m_shown, 1) << "right button on the output window";
    EXPECT_EQ(m_menu.Untranslated(), std::string());
    for (UINT id : {ID_PD_OUTPUT_COPY_ALL, ID_PD_OUTPUT_CLEAR, ID_PD_VIEW_OUTPUT_HIDE})
        EXPECT_TRUE(m_menu.Has(id)) << id;
    EXPECT_EQ(m_menu.texts[ID_PD_OUTPUT_COPY_ALL], "Copy All");
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), output.GetLineCount());
    EXPECT_TRUE(copied.startsWith(ZelQString(output.GetLine(0)))) << copied.toStdString();
    EXPECT_GT(output.GetLineCount(), 1) << "Copy All leaves the lines";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

} // namespace
