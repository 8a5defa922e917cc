// The editor windows in the main frame: their stored places and stacking order across a
// close and a reopen, the program editor's language switch, the Window menu's list, the
// editors' accelerators ahead of the frame's shortcuts, import and export of a unit, and the
// web links.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <fstream>
#include <iterator>
#include <set>

namespace
{

using shelltest::ShellFrame;

class EditorWindows : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        // The placements and order as a first start finds them (the settings tree keeps
        // its values for the whole process).
        for (int kind = 1; kind <= 5; ++kind)
        {
            PdWindowPlacement placement;
            placement.visible = kind == 1 ? 1 : 0;
            PdWriteWindowPlacement(kind, placement);
        }
        PdSaveEditorWindowOrder({5, 4, 3, 2, 1});
    }

    PdChildFrame* EditorFrame(int nKind) { return PdChildFrame::FindByEditorKind(nKind); }
    QMdiSubWindow* Sub(int nKind)
    {
        for (QWidget* w = EditorFrame(nKind) ? EditorFrame(nKind)->GetWidget() : nullptr; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub;
        return nullptr;
    }
    int ActiveKind()
    {
        QMdiSubWindow* active = Frame().GetMdiArea()->activeSubWindow();
        for (int kind = 1; kind <= 5; ++kind)
            if (active && Sub(kind) == active)
                return kind;
        return 0;
    }
    int EditorCode()
    {
        PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
        EXPECT_EQ(PRJ_GetEditor(&editor), 0);
        return static_cast<int>(editor);
    }
};

TEST_F(EditorWindows, TargetEditorCodeOfALanguageRequest)
{
    struct Case
    {
        PROGRAMMING_EDITOR current;
        LANGUAGE view;
        BOOL enableStl;
        PROGRAMMING_MODE mode;
        PROGRAMMING_EDITOR target;
    };
    const auto noSuchEditor = static_cast<PROGRAMMING_EDITOR>(6);
    const auto noSuchView = static_cast<LANGUAGE>(5);
    const Case cases[] = {
        {PD_EDITOR_FBD, PD_LANG_LAD, 0, 0, PD_EDITOR_LAD},  // ladder asked while the FBD editor is on
        {PD_EDITOR_LAD, PD_LANG_NONE, 0, 0, PD_EDITOR_LAD}, // no language never switches
        {PD_EDITOR_IEC_FBD, PD_LANG_NONE, 0, 0, PD_EDITOR_IEC_FBD},
        {PD_EDITOR_LAD, PD_LANG_FBD, 0, 0, PD_EDITOR_FBD},
        {PD_EDITOR_LAD, PD_LANG_STL, 0, 0, PD_EDITOR_STL},
        {PD_EDITOR_LAD, PD_LANG_STL, 1, 1, PD_EDITOR_IEC_STL}, // typed statement list where it is enabled
        {PD_EDITOR_LAD, PD_LANG_STL, 1, 0, PD_EDITOR_STL},
        {PD_EDITOR_LAD, PD_LANG_STL, 0, 1, PD_EDITOR_STL},
        {PD_EDITOR_IEC_LD, PD_LANG_FBD, 0, 0, PD_EDITOR_IEC_FBD},
        {PD_EDITOR_IEC_STL, PD_LANG_LAD, 0, 0, PD_EDITOR_IEC_LD},
        {PD_EDITOR_LAD, noSuchView, 0, 0, PD_EDITOR_NONE},
        {PD_EDITOR_NONE, PD_LANG_NONE, 0, 0, PD_EDITOR_NONE}, // no editor to start from
        {noSuchEditor, PD_LANG_LAD, 0, 0, PD_EDITOR_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdViewCommands::GetTargetEditorCode(c.current, c.view, c.enableStl, c.mode), c.target)
            << c.current << " " << c.view << " " << c.enableStl << " " << c.mode;
}

// With nothing stored only the program editor shows; a window's place, size and visibility
// and the stacking order survive a close, and the next project opens them as they were.
TEST_F(EditorWindows, PlacementAndOrderComeBackWithTheNextProject)
{
    Start();
    // Editor windows come back only as far as they fit the main window: it takes the screen
    // here, whatever size an earlier test left it in.
    Window()->showNormal();
    Window()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QApplication::processEvents();
    ASSERT_NE(EditorFrame(1), nullptr);
    EXPECT_TRUE(Sub(1)->isVisible());
    for (int kind = 2; kind <= 5; ++kind)
    {
        ASSERT_NE(Sub(kind), nullptr) << kind;
        EXPECT_FALSE(Sub(kind)->isVisible()) << kind;
    }
    // The data block shown at a place of its own; the symbol table active with the program
    // editor directly behind it.
    Frame().View().ActivateEditor(2, PD_LANG_NONE);
    Sub(2)->setGeometry(30, 40, 420, 260);
    Frame().View().ActivateEditor(1, PD_LANG_NONE);
    Frame().View().ActivateEditor(4, PD_LANG_NONE);
    ASSERT_EQ(ActiveKind(), 4);
    ChooseMenu(ID_PD_FILE_CLOSE);
    ASSERT_FALSE(Frame().IsProjectLayout());
    const std::array<BYTE, 5> order = PdLoadEditorWindowOrder();
    EXPECT_EQ(order[4], 4) << "the active window is reopened last";
    EXPECT_EQ(order[3], 1);
    std::array<BYTE, 5> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<BYTE, 5>{1, 2, 3, 4, 5}));
    PdWindowPlacement stored;
    ASSERT_EQ(PdReadWindowPlacement(2, stored), 0);
    EXPECT_EQ(stored.visible, 1);
    EXPECT_EQ(QRect(stored.x, stored.y, stored.width, stored.height), QRect(30, 40, 420, 260));

    ChooseMenu(ID_PD_FILE_NEW);
    ASSERT_TRUE(Frame().IsProjectLayout());
    EXPECT_TRUE(Sub(2)->isVisible());
    EXPECT_EQ(Sub(2)->geometry(), QRect(30, 40, 420, 260));
    EXPECT_FALSE(Sub(3)->isVisible()) << "a window left hidden stays hidden";
    EXPECT_EQ(ActiveKind(), 4) << "the window that was on top is on top again";
}

// View > FBD switches the program editor and rebuilds the networks in that language; an
// editor's own request with kind 0 (as the program editor's jumps send it) switches back.
TEST_F(EditorWindows, TheLanguageCommandsSwitchTheProgramEditor)
{
    Start();
    const int ladder = EditorCode();
    ASSERT_TRUE(ladder == 0 || ladder == 3);
    for (WORD i = 0; i < PdGetObjectCount(1003); ++i)
        ASSERT_EQ(POU_InsNet(PdGetObjectId(1003, i), 0, 1), 0);
    Frame().View().ActivateEditor(4, PD_LANG_NONE);
    ChooseLanguageAfterEdits(ID_PD_VIEW_FBD);
    EXPECT_EQ(EditorCode(), ladder == 0 ? 2 : 4);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(PRJ_GetLanguage(language), 0);
    EXPECT_EQ(language, 1);
    EXPECT_EQ(ActiveKind(), 1) << "the program editor comes forward";
    Frame().SendMessage(WM_PD_ACTIVATE_EDITOR, 0, 2);
    EXPECT_EQ(EditorCode(), ladder);
    ASSERT_EQ(PRJ_GetLanguage(language), 0);
    EXPECT_EQ(language, 2);
    // Asking for the language the editor has changes nothing.
    Frame().SendMessage(WM_PD_ACTIVATE_EDITOR, 1, 2);
    EXPECT_EQ(EditorCode(), ladder);
    EXPECT_TRUE(m_boxes.empty());
}

// The program's statement-list text, network by network, blanks squeezed: what the user reads
// in the STL editor.
std::vector<std::string> StlText(const Pd_ID& unit)
{
    std::vector<std::string> text;
    unsigned short networks = 0;
    EXPECT_EQ(POU_GetNetCnt(unit, networks), 0);
    for (unsigned short network = 0; network < networks; ++network)
    {
        int count = 0;
        EXPECT_EQ(TXT_GetLineCount(unit, network, count), 0);
        std::string lines;
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            const long status = TXT_GetLines(unit, network, i, line);
            if (i == 0 && status == static_cast<LONG>(0xA00007D4))
                break; // an empty network: no line yet
            EXPECT_EQ(status, 0) << unit.type << " network " << network << " line " << i << " of " << count;
            const CString read = line;
            std::string words;
            for (const char c : read.Str())
            {
                const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                if (blank && (words.empty() || words.back() == ' '))
                    continue;
                words += blank ? ' ' : c;
            }
            while (!words.empty() && words.back() == ' ')
                words.pop_back();
            lines += words;
            lines += '\n';
        }
        text.push_back(lines);
    }
    return text;
}

// A user switches the program editor LAD -> STL -> LAD -> FBD -> STL with a unit of a few
// networks and an empty one, each shown at every step: no error box at any step, and the
// statement list reads the same after the round trip.
TEST_F(EditorWindows, SwitchingTheLanguageRoundTripShowsNoErrorAndKeepsTheNetworks)
{
    Start();
    std::ofstream(m_dir / "main.stl") << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                                         "NETWORK 1\nLD I0.0\n= Q0.0\n"
                                         "NETWORK 2\nLD I0.1\nAN I0.2\n= Q0.1\n"
                                         "NETWORK 3\nLD M0.0\nS Q0.2, 1\n"
                                         "END_ORGANIZATION_BLOCK\n";
    unsigned short errors = 0;
    ASSERT_EQ(PRJ_Import(Path("main.stl").GetString(), &errors), 0);
    ASSERT_EQ(errors, 0);
    // The import replaces the program with the file's units: an empty subroutine beside it.
    Pd_ID empty;
    ASSERT_EQ(TAB_Insert(1001, empty), 0);
    PdRefreshEditorTabs(1004, 0);
    Frame().RefreshAll(7);
    const Pd_ID main = PdGetObjectId(1000, 0);
    PdTabManager* tabs = PdGetEditorTabManager(0);
    ASSERT_NE(tabs, nullptr);
    const int tabCount = tabs->GetTabCount();
    ASSERT_GE(tabCount, 2);
    std::vector<std::string> before;
    struct Step
    {
        UINT command;
        LANGUAGE language;
    };
    const Step steps[] = {{ID_PD_VIEW_STL, PD_LANG_STL},
                          {ID_PD_VIEW_LADDER, PD_LANG_LAD},
                          {ID_PD_VIEW_FBD, PD_LANG_FBD},
                          {ID_PD_VIEW_STL, PD_LANG_STL}};
    for (const Step& step : steps)
    {
        ChooseMenu(step.command);
        QApplication::processEvents();
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(PRJ_GetLanguage(language), 0);
        EXPECT_EQ(language, step.language) << step.command;
        // Every unit's tab shown in the new language, the empty unit among them, and back
        // to the first.
        for (int tab = tabCount - 1; tab >= 0; --tab)
        {
            tabs->ActivateTabAndFocus(tab, 1);
            QApplication::processEvents();
        }
        EXPECT_TRUE(m_boxes.empty()) << step.command << ": " << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
        m_boxes.clear();
        if (step.language == 6 && before.empty())
            before = StlText(main);
    }
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[1].find("AN"), std::string::npos) << before[1];
    EXPECT_EQ(StlText(main), before);
    const std::vector<std::string> nothing = StlText(empty);
    EXPECT_EQ(nothing, std::vector<std::string>(nothing.size())) << "the empty unit stays empty";
}

// The Window menu lists the shown editor windows, the active one first and checked, and its
// entries bring their window forward.
TEST_F(EditorWindows, TheWindowMenuListsAndActivatesTheShownEditors)
{
    Start();
    Frame().View().ActivateEditor(5, PD_LANG_NONE);
    Frame().View().ActivateEditor(3, PD_LANG_NONE);
    Frame().Windows().UpdateWindowMenu();
    QMenu* menu = Frame().Windows().GetWindowMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<QAction*> listed;
    for (QAction* action : menu->actions())
    {
        const UINT id = action->property("zelCmd").toUInt();
        if (id >= 33317 && id <= 33325)
            listed.push_back(action);
    }
    ASSERT_EQ(listed.size(), 3u) << "program editor, cross reference and status chart";
    EXPECT_TRUE(listed[0]->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(listed[0]->text().endsWith(Sub(3)->widget()->windowTitle()));
    EXPECT_TRUE(listed[0]->isChecked());
    EXPECT_TRUE(listed[2]->text().startsWith(QStringLiteral("&3 ")));
    // Rebuilt again, the list does not grow.
    Frame().Windows().UpdateWindowMenu();
    int count = 0;
    for (QAction* action : menu->actions())
        count += action->property("zelCmd").toUInt() >= 33317 && action->property("zelCmd").toUInt() <= 33325;
    EXPECT_EQ(count, 3);
    listed[1]->trigger();
    EXPECT_EQ(ActiveKind(), 5);

    // Tiled horizontally the three lie one below the other across the whole width; tiled
    // vertically side by side over the whole height.
    const QRect free = Frame().GetMdiArea()->viewport()->rect();
    ChooseMenu(ID_PD_WINDOW_TILE_HORZ);
    std::set<int> tops;
    for (int kind : {1, 3, 5})
    {
        EXPECT_EQ(Sub(kind)->width(), free.width()) << kind;
        tops.insert(Sub(kind)->y());
    }
    EXPECT_EQ(tops.size(), 3u);
    ChooseMenu(ID_PD_WINDOW_TILE_VERT);
    std::set<int> lefts;
    for (int kind : {1, 3, 5})
    {
        EXPECT_EQ(Sub(kind)->height(), free.height()) << kind;
        lefts.insert(Sub(kind)->x());
    }
    EXPECT_EQ(lefts.size(), 3u);
}

// Keys of the program editor's accelerators reach the editor's route before the frame's
// shortcuts, and run once: Ctrl+Y in the program editor toggles the address mode once. A
// text field in the editor and a grid's F2 keep their keys; outside the editors nothing is
// translated.
TEST_F(EditorWindows, EditorAcceleratorsComeBeforeTheFramesShortcuts)
{
    Start();
    PdTabManager* tabs = PdGetEditorTabManager(0);
    ASSERT_NE(tabs, nullptr);
    Window()->activateWindow();
    QApplication::setActiveWindow(Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window(), 120000));
    tabs->ActivateTabAndFocus(0, 1);
    ASSERT_NE(tabs->GetActivePane(), nullptr);
    tabs->GetActivePane()->GetWidget()->setFocus();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const QKeyEvent symbolic(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, symbolic), 33160u);
    OPRND_ADDRESS_MODE before = 0;
    ASSERT_EQ(PRJ_GetAddressMode(&before), 0);
    QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
    OPRND_ADDRESS_MODE after = 0;
    ASSERT_EQ(PRJ_GetAddressMode(&after), 0);
    EXPECT_NE(after, before) << "toggled once, not by the editor and again by the frame";
    // Ctrl+Shift+F9: the program editor's switch between the networks and the table of local
    // variables, a command of the editor's own.
    const QKeyEvent paneSwitch(QEvent::KeyPress, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, paneSwitch), 40201u);
    // A key that is no accelerator of the editor is left alone.
    const QKeyEvent plain(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, plain), 0u);

    // A text field inside the editor window keeps its keys.
    auto* field = new QLineEdit(EditorFrame(1)->GetWidget());
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(field, symbolic), 0u);
    // A grid keeps F2 to edit its cell, where the editor's F2 would go to the next bookmark.
    auto* grid = new QTableView(EditorFrame(1)->GetWidget());
    const QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(grid, f2), 0u);
    // Outside the editors (the output list) nothing is translated.
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(Frame().GetOutputWindow().GetWidget(), symbolic), 0u);
    delete field;
    delete grid;
}

// The program editor's Ctrl+PageDown (next tab) and F2 (next bookmark) reach the view the tab
// window shows: Ctrl+PageDown brings the next unit's tab, F2 moves the cursor to the unit's
// next bookmarked network.
TEST_F(EditorWindows, TabAndBookmarkKeysReachTheProgramEditorView)
{
    Start();
    PdTabManager* tabs = PdGetEditorTabManager(0);
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->GetTabCount(), 2);
    Window()->activateWindow();
    QApplication::setActiveWindow(Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window(), 120000));
    auto focusTab = [&](int nTab)
    {
        tabs->ActivateTabAndFocus(nTab, 1);
        tabs->GetActivePane()->GetWidget()->setFocus();
        QApplication::processEvents();
        return QApplication::focusWidget();
    };
    QWidget* focus = focusTab(0);
    ASSERT_NE(focus, nullptr);
    const QKeyEvent nextTab(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, nextTab), 33328u);
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::processEvents();
    int active = -1;
    ASSERT_TRUE(tabs->GetActiveTab(active));
    EXPECT_EQ(active, 1) << "the next unit's tab";

    focus = focusTab(0);
    ASSERT_NE(focus, nullptr);
    auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    ASSERT_NE(view, nullptr);
    const Pd_ID main = view->GetObjectId();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(main, networks), 0);
    ASSERT_GE(networks, 3);
    ASSERT_EQ(TAB_SetBookmark(main, 2, 0, 1), 0);
    ASSERT_EQ(view->GetCursor().network, 0);
    const QKeyEvent nextBookmark(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(PdPlindoraApp::TranslateEditorKey(focus, nextBookmark), 45300u);
    QTest::keyClick(focus, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(view->GetCursor().network, 2) << "the next bookmark";
    EXPECT_TRUE(m_boxes.empty());
}

// A compile line of a network in a subroutine brings the program editor forward on that
// unit's tab; a line of the data block brings the data block editor.
TEST_F(EditorWindows, AnOutputLineBringsItsEditorForwardAtItsUnit)
{
    Start();
    const Pd_ID subroutine = PdGetObjectId(1001, 0);
    ASSERT_EQ(POU_InsNet(subroutine, 0, 1), 0);
    Frame().View().ActivateEditor(4, PD_LANG_NONE);
    ASSERT_EQ(ActiveKind(), 4);
    PdOutputWindow& output = Frame().GetOutputWindow();
    LOG_SendLADEvent(static_cast<LONG>(0xA0000134), subroutine, 0, 0, 0, -1);
    LOG_SendDBEvent(static_cast<LONG>(0xA0000134), PdGetObjectId(5000, 0), "DataBlock", 0, 0);
    output.ShowLog();
    ASSERT_EQ(output.GetLineCount(), 2);
    QListWidget* list = output.GetList().GetList();
    output.GetList().SetCurSel(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(ActiveKind(), 1);
    int active = -1;
    ASSERT_NE(PdGetEditorTabManager(0), nullptr);
    PdGetEditorTabManager(0)->GetActiveTab(active);
    EXPECT_EQ(active, PdGetObjectOffset(subroutine, 1004)) << "the subroutine's tab";
    output.GetList().SetCurSel(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(ActiveKind(), 2);
    EXPECT_TRUE(Sub(2)->isVisible());
    EXPECT_TRUE(m_boxes.empty());
}

// A subroutine exported as text (the extension added to a name without one) comes back by
// import; the export folder follows the chosen file; a file with errors says how many and
// where they are listed.
TEST_F(EditorWindows, ExportAndImportOfAUnitAsText)
{
    Start();
    const Pd_ID subroutine = PdGetObjectId(1001, 0);
    ASSERT_EQ(subroutine.type, 1001);
    std::filesystem::create_directories(m_dir / "out");
    m_files.push_back(Path("out/sub"));
    // The project tree's program units, by the text each shows.
    auto unitTexts = [this]
    {
        PdTreeCtrl& ctrl = Frame().GetTreeBar()->GetTreeCtrl();
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator it(ctrl.GetTreeWidget()); *it; ++it)
        {
            const Pd_ID node = ctrl.GetNodeId(ctrl.GetItemNode(*it));
            if (node.type >= 1000 && node.type <= 1002 && ctrl.GetNodeType(ctrl.GetItemNode(*it)) != 4)
                texts.push_back((*it)->text(0).toStdString());
        }
        return texts;
    };
    const std::vector<std::string> before = unitTexts();
    ASSERT_GE(before.size(), 3u);
    for (const std::string& text : before)
        ASSERT_FALSE(text.empty());
    Frame().File().ExportObject(subroutine);
    ASSERT_TRUE(std::filesystem::exists(m_dir / "out" / "sub.stl"));
    // The export leaves the tree's names as they were.
    EXPECT_EQ(unitTexts(), before);
    EXPECT_STREQ(m_app->GetExportDirectory().GetString(), (Path("out") + "/").GetString());
    EXPECT_GE(Frame().GetOutputWindow().GetLineCount(), 1);
    EXPECT_TRUE(m_boxes.empty());

    m_files.push_back(Path("out/sub.stl"));
    m_answers.push_back(IDNO); // the project changed: not saved first
    Frame().File().ImportObject(1001);
    bool success = false;
    for (int i = 0; i < Frame().GetOutputWindow().GetLineCount(); ++i)
        success = success || Frame().GetOutputWindow().GetLine(i) == PdLoadText(8034);
    EXPECT_TRUE(success);

    std::ofstream(m_dir / "out" / "bad.stl")
        << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nLD nonsense!!\nEND_ORGANIZATION_BLOCK\n";
    m_files.push_back(Path("out/bad.stl"));
    m_answers.push_back(IDNO);
    m_answers.push_back(IDOK);
    const std::size_t boxesBefore = m_boxes.size();
    Frame().File().ImportObject(1001);
    ASSERT_GT(m_boxes.size(), boxesBefore);
    const CString& shown = m_boxes.back().text;
    EXPECT_GE(shown.Find(Path("out/bad.stl") + ".ERR"), 0) << shown.GetString();
}

// An import refused after it renamed a unit leaves the project as it was: the renamed
// subroutine keeps its name for the calls to it, and a save writes the same file again.
TEST_F(EditorWindows, ARefusedImportLeavesTheSavedProjectAsItWas)
{
    Start();
    const Pd_ID subroutine = PdGetObjectId(1001, 0);
    const Pd_ID routine = PdGetObjectId(1002, 0);
    ASSERT_EQ(TAB_SetName(subroutine, "Mixer"), 0);
    int line = 0;
    int column = 0;
    ASSERT_GE(TXT_InsBlock(routine, 0, 0, 0, line, column, "LD SM0.0\r\nCALL Mixer\r\n"), 0);
    const CString project = Path("Mixer.pdp");
    ASSERT_EQ(PRJ_SaveAs(project.GetString()), 0);
    auto bytes = [](const CString& path)
    {
        std::ifstream in(path.GetString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string saved = bytes(project);
    ASSERT_FALSE(saved.empty());

    std::ofstream(m_dir / "twins.stl") << "SUBROUTINE_BLOCK A1:SBR0\r\nBEGIN\r\nNetwork 1 \r\nLD I1.1\r\n"
                                          "END_SUBROUTINE_BLOCK\r\nINTERRUPT_BLOCK A1:INT0\r\nBEGIN\r\n"
                                          "Network 1 \r\nLD I1.2\r\nEND_INTERRUPT_BLOCK\r\n";
    m_files.push_back(Path("twins.stl"));
    m_answers.push_back(IDOK);
    const std::size_t boxes = m_boxes.size();
    Frame().File().ImportObject(1001);
    ASSERT_GT(m_boxes.size(), boxes) << "the refusal is reported";
    EXPECT_GE(m_boxes.back().text.Find(PdStatusText(static_cast<LONG>(0xA0000190))), 0)
        << m_boxes.back().text.GetString();
    CString name;
    ASSERT_EQ(TAB_GetName(subroutine, name), 0);
    EXPECT_STREQ(name.GetString(), "Mixer");

    ASSERT_EQ(PRJ_Save(), 0);
    EXPECT_TRUE(bytes(project) == saved) << "the saved project changed";
    // A call by the kept name is taken as the user writes it.
    const Pd_ID main = PdGetObjectId(1000, 0);
    EXPECT_GE(TXT_InsBlock(main, 0, 0, 0, line, column, "LD SM0.0\r\nCALL Mixer\r\n"), 0);
}

// The export of a program that does not compile writes nothing: it says so, leaves no file
// of the chosen name behind and keeps a file of that name from an earlier export.
TEST_F(EditorWindows, AProgramWithErrorsExportsNoFile)
{
    Start();
    const Pd_ID main = PdGetObjectId(1000, 0);
    std::filesystem::create_directories(m_dir / "out");
    std::ofstream(m_dir / "out" / "kept.stl") << "earlier export\n";
    int line = 0;
    int column = 0;
    ASSERT_GE(TXT_InsBlock(main, 0, 0, 0, line, column, "LDX !!\r\n"), 0);
    for (const char* name : {"out/main", "out/kept.stl"})
    {
        m_files.push_back(Path(name));
        m_answers.push_back(IDOK);
        const std::size_t before = m_boxes.size();
        Frame().File().ExportObject(main);
        EXPECT_GT(m_boxes.size(), before) << name << ": the failure is reported";
        bool failed = false;
        for (int i = 0; i < Frame().GetOutputWindow().GetLineCount(); ++i)
            failed = failed || Frame().GetOutputWindow().GetLine(i) == PdLoadText(8037);
        EXPECT_TRUE(failed) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "main.stl"));
    std::ifstream kept(m_dir / "out" / "kept.stl");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "earlier export\n");
}

TEST_F(EditorWindows, WebLinksOpenOnlyWebPagesInTheUsersLanguage)
{
    Start();
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    ASSERT_NE(machine, nullptr);
    CRegDeclKey* links = machine->m_Product.m_Version.GetChildKey("Links");
    ASSERT_NE(links, nullptr);
    links->WriteStringValue("Zelkor Support", "https://support.example.com/en/plc/en/");
    links->WriteStringValue("Software Support", "file:///etc/passwd");
    links->WriteStringValue("Halvren", "sh -c 'touch /tmp/x'");
    EXPECT_STREQ(PdWindowCommands::GetWebLinkAddress("Zelkor Support", 1034).GetString(),
                 "https://support.example.com/sp/plc/sp/");
    EXPECT_STREQ(PdWindowCommands::GetWebLinkAddress("Zelkor Support", 1033).GetString(),
                 "https://support.example.com/en/plc/en/");
    EXPECT_TRUE(PdWindowCommands::GetWebLinkAddress("Software Support", 1033).IsEmpty());
    EXPECT_TRUE(PdWindowCommands::GetWebLinkAddress("Halvren", 1033).IsEmpty());

    std::vector<CString> opened;
    PdWindowCommands::SetWebOpener(
        [&opened](const CString& address)
        {
            opened.push_back(address);
            return TRUE;
        });
    ChooseMenu(33179);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_STREQ(opened[0].GetString(), "https://support.example.com/en/plc/en/");
    m_answers.push_back(IDOK);
    ChooseMenu(33178);
    EXPECT_EQ(opened.size(), 1u) << "nothing else is opened";
    ASSERT_EQ(m_boxes.size(), 1u);
    // A browser that does not answer is reported.
    PdWindowCommands::SetWebOpener([](const CString&) { return FALSE; });
    m_answers.push_back(IDOK);
    ChooseMenu(33179);
    EXPECT_EQ(m_boxes.size(), 2u);
    PdWindowCommands::SetWebOpener(nullptr);
}

// What's New opens the local page of the user's language and takes the bold mark off the
// tree's new entries; a page that is not installed is reported.
TEST_F(EditorWindows, WhatsNewOpensTheLocalPageOnce)
{
    Start();
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    CRDCLg_oRegCmnCUser* common = GetCmnCUser();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(common, nullptr);
    auto& folder = machine->m_Product.m_Version.m_General.m_Paths.m_WhatsNew;
    const CString oldFolder = folder.GetValue();
    const CString letter =
        REG_LangIDToLangChar(static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue()));
    folder.SetValue(Path("news"));
    std::filesystem::create_directories(m_dir / "news" / letter.GetString());
    std::ofstream(m_dir / "news" / letter.GetString() / "index.htm") << "<html></html>";
    PdTreeCtrl::WriteOption("BoldWhatsNew", 1);
    std::vector<CString> opened;
    PdWindowCommands::SetWebOpener(
        [&opened](const CString& address)
        {
            opened.push_back(address);
            return TRUE;
        });
    ChooseMenu(ID_PD_HELP_WHATS_NEW);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QUrl(ZelQString(opened[0])).toLocalFile().toStdString(),
              (m_dir / "news" / letter.GetString() / "index.htm").string());
    EXPECT_EQ(PdTreeCtrl::ReadOption("BoldWhatsNew", 1), 0);
    EXPECT_TRUE(m_boxes.empty());

    std::filesystem::remove_all(m_dir / "news");
    m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_HELP_WHATS_NEW);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(m_boxes.size(), 1u);
    PdWindowCommands::SetWebOpener(nullptr);
    folder.SetValue(oldFolder);
}

// The tab helpers answer nothing for an editor that is not open or an index beyond its
// objects, and rebuild the tabs otherwise.
TEST_F(EditorWindows, RefreshingEditorTabs)
{
    Start();
    const int units = PdGetObjectCount(1004);
    ASSERT_GE(units, 3);
    EXPECT_EQ(PdRefreshEditorTabs(1004, units), 0);
    EXPECT_EQ(PdRefreshEditorTabs(1004, 1), 1);
    int active = -1;
    PdGetEditorTabManager(0)->GetActiveTab(active);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(PdGetEditorTabManager(7), nullptr);
    ChooseMenu(ID_PD_FILE_CLOSE);
    EXPECT_EQ(PdGetEditorTabManager(0), nullptr);
    EXPECT_EQ(PdRefreshEditorTabs(1004, 0), 0);
}

} // namespace
