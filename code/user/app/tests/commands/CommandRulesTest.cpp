// The command-enabling rules: the table applied to states, and the frame's real menu items
// and toolbar buttons following it (a command the program does not carry out yet stays greyed
// and says why).
#include <shelltest/ShellFixture.h>

#include <QTest>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCommandRules.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/commands/PdUserTools.h>

#include <EditorFramework/PdDocument.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CCmdTarget.h>

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <map>

namespace
{

using shelltest::ShellFrame;

// Checks the command rules first on their own and then on the live frame. The first test turns
// each table row into a state, runs PdApplyCommandRule on a new CCmdUI and compares the change
// flags and values left in it. The frame tests put a state in through SetCommandStateSource, let
// UpdateCommandUI carry it to the QActions, and compare these with what the same rule gives for
// the state the frame reports. Display settings and user tools take their own paths: the former
// follow the stored settings, the latter the frame's tool list.
struct RuleCase
{
    const char* name;
    // Applied on top of BaseState, so a row names only the fields in which it differs.
    std::function<void(PdCommandState&)> state;
    UINT command;
    // With 0 or 1 the rule must also have set the change flag; a matching value alone is not
    // enough.
    int enabled; // -1: the rule leaves it alone
    int checked; // -1: the rule leaves it alone
    // Null means the text is not compared, not that the rule must leave it alone.
    const char* text = nullptr;
};

PdCommandState BaseState()
{
    PdCommandState s;
    s.bProject = TRUE;
    // The "on" text is what the item shows while status is on, so it offers the stop: a row with
    // nProgramStatus 1 expects "Stop Program Status" and a check mark.
    s.strProgramStatusOn = "Stop Program Status";
    s.strProgramStatusOff = "Start Program Status";
    s.strChartStatusOn = "Stop Chart Status";
    s.strChartStatusOff = "Start Chart Status";
    s.strLadderText = "Ladder";
    s.strFbdText = "FBD";
    return s;
}

TEST(CommandRules, EachRuleFollowsItsState)
{
    auto runEdit = [](PdCommandState& s) { s.nRunModeEdit = 1; };
    auto programStatus = [](PdCommandState& s) { s.nProgramStatus = 1; };
    auto chartStatus = [](PdCommandState& s) { s.nChartStatus = 1; };
    const RuleCase cases[] = {
        {"edit in RUN refuses upload", runEdit, ID_PD_UPLOAD, 0, -1},
        {"edit in RUN refuses RUN", runEdit, ID_PD_PLC_RUN, 0, -1},
        {"edit in RUN refuses clear", runEdit, ID_PD_PLC_CLEAR, 0, -1},
        {"edit in RUN refuses a wizard", runEdit, 40184, 0, -1},
        {"edit in RUN keeps STOP", runEdit, ID_PD_PLC_STOP, 1, -1},
        {"edit in RUN keeps information", runEdit, ID_PD_PLC_INFORMATION, 1, -1},
        {"edit in RUN keeps the clock", runEdit, ID_PD_PLC_CLOCK, 1, -1},
        {"program status refuses download", programStatus, ID_PD_DOWNLOAD, 0, -1},
        {"chart status refuses compile all", chartStatus, 33135, 0, -1},
        {"chart status refuses single read", chartStatus, ID_PD_DEBUG_SINGLE_READ, 0, -1},
        {"program status keeps single read", programStatus, ID_PD_DEBUG_SINGLE_READ, 1, -1},
        {"program status shown as on", programStatus, ID_PD_DEBUG_PROGRAM_STATUS, 1, 1, "Stop Program Status"},
        {"switching on shows on already", [](PdCommandState& s) { s.nProgramSwitching = 1; },
         ID_PD_DEBUG_PROGRAM_STATUS, 1, 1, "Stop Program Status"},
        {"switching off shows off already",
         [](PdCommandState& s)
         {
             // Switching turns the shown state round: status 1 with switching 1 reads as off, so
             // the item is unchecked and offers the start. The row before has switching alone and
             // reads as on.
             s.nProgramStatus = 1;
             s.nProgramSwitching = 1;
         },
         ID_PD_DEBUG_PROGRAM_STATUS, 1, 0, "Start Program Status"},
        {"chart switching", [](PdCommandState& s) { s.nChartSwitching = 1; }, ID_PD_DEBUG_CHART_STATUS, 1, 1,
         "Stop Chart Status"},
        {"pause needs execution status", programStatus, ID_PD_DEBUG_PAUSE, 0, 0},
        {"pause shows paused", [](PdCommandState& s) { s.nProgramStatus = s.nExecutionStatus = s.nTriggerPaused = 1; },
         ID_PD_DEBUG_PAUSE, 1, 1},
        {"a disabled pause drops its mark", [](PdCommandState& s) { s.nTriggerPaused = 1; }, ID_PD_DEBUG_PAUSE, 0, 0},
        {"a failed trigger query leaves the button",
         [](PdCommandState& s) { s.lTriggerStatus = static_cast<LONG>(0xA0000700); }, ID_PD_DEBUG_PAUSE_BUTTON, -1, -1},
        {"edit in RUN unsupported", [](PdCommandState& s) { s.lRunEditSupportedStatus = 0; }, ID_PD_DEBUG_RUN_MODE_EDIT,
         0, 0},
        {"edit in RUN query failed",
         [](PdCommandState& s)
         {
             // The failed query outranks the flag: even with nRunEditSupported at 1 the command
             // must come out disabled and unchecked.
             s.nRunEditSupported = 1;
             s.lRunEditSupportedStatus = static_cast<LONG>(0xA0000700);
         },
         ID_PD_DEBUG_RUN_MODE_EDIT, 0, 0},
        {"overwrite only for 1", [](PdCommandState& s) { s.nEditMode = 1; }, ID_PD_EDIT_MODE, -1, -1, "OVR"},
        {"insert for 0", [](PdCommandState& s) { s.nEditMode = 0; }, ID_PD_EDIT_MODE, -1, -1, "INS"},
        {"insert for 2", [](PdCommandState& s) { s.nEditMode = 2; }, ID_PD_EDIT_MODE, -1, -1, "INS"},
        {"find needs a target", [](PdCommandState&) {}, ID_PD_FIND, 0, -1},
        {"go to needs a target", [](PdCommandState&) {}, ID_PD_GOTO, 0, -1},
        {"find with a target", [](PdCommandState& s) { s.nFindKind = 3; }, ID_PD_FIND, 1, -1},
        {"replace with a target", [](PdCommandState& s) { s.nFindKind = 3; }, ID_PD_REPLACE, 1, -1},
        {"replace not while monitoring",
         [](PdCommandState& s)
         {
             // Target 3 alone enables Replace in the row before; chart status on top of it must
             // turn the 1 into a 0.
             s.nFindKind = 3;
             s.nChartStatus = 1;
         },
         ID_PD_REPLACE, 0, -1},
        {"STL in programming mode 1 needs the switch", [](PdCommandState& s) { s.nProgrammingMode = 1; },
         ID_PD_VIEW_STL, 0, 0},
        {"STL in programming mode 1 with the switch",
         [](PdCommandState& s)
         {
             // The mode and the switch together make the command available. Editor code 1 gives
             // the check mark, as 3 does for ladder and 4 for FBD in the rows below.
             s.nProgrammingMode = 1;
             s.nEnableSTL = 1;
             s.nEditor = 1;
         },
         ID_PD_VIEW_STL, 1, 1},
        {"ladder checked for code 3", [](PdCommandState& s) { s.nEditor = 3; }, ID_PD_VIEW_LADDER, 1, 1, "Ladder"},
        {"FBD checked for code 4", [](PdCommandState& s) { s.nEditor = 4; }, ID_PD_VIEW_FBD, 1, 1, "FBD"},
        {"instruction toolbar not for STL", [](PdCommandState& s) { s.nEditor = 1; }, ID_PD_VIEW_TOOLBAR_INSTRUCTION, 0,
         0},
        {"symbolic addressing in mode 1", [](PdCommandState& s) { s.nProgrammingMode = 1; },
         ID_PD_VIEW_SYMBOLIC_ADDRESSING, 0, 1},
        {"absolute addressing unchecked", [](PdCommandState& s) { s.nAddressMode = 1; }, ID_PD_VIEW_SYMBOLIC_ADDRESSING,
         1, 0},
        {"status operand mode needs status", [](PdCommandState& s) { s.nStatusOperandMode = 1; },
         ID_PD_DEBUG_STATUS_OPERAND_MODE, 0, 1},
        {"library memory needs a library", [](PdCommandState&) {}, ID_PD_LIBRARY_MEMORY, 0, -1},
        {"library memory with one", [](PdCommandState& s) { s.nLibsInUse = 1; }, ID_PD_LIBRARY_MEMORY, 1, -1},
        {"check version without a library", [](PdCommandState&) {}, ID_PD_CHECK_VERSION, -1, -1},
        {"check version refused", [](PdCommandState& s) { s.nLibraryVersionCheck = 0; }, ID_PD_CHECK_VERSION, 0, -1},
        {"second user tool of two", [](PdCommandState& s) { s.nUserTools = 2; }, ID_PD_USER_TOOL_FIRST + 1, 1, -1},
        {"third user tool of two", [](PdCommandState& s) { s.nUserTools = 2; }, ID_PD_USER_TOOL_FIRST + 2, 0, -1},
        {"create table is the editor's", [](PdCommandState&) {}, ID_PD_CREATE_TABLE, 0, -1},
        {"comments are the editor's", [](PdCommandState& s) { s.nSITVisible = 0; }, ID_PD_VIEW_SYMBOL_INFO, 0, 0},
        {"print preview refused while previewing", [](PdCommandState& s) { s.nPrintPreview = 1; }, ID_PD_PRINT_PREVIEW,
         0, -1},
        {"customize not while monitoring", programStatus, ID_PD_TOOLS_CUSTOMIZE, 0, -1},
        {"cascade left alone", programStatus, ID_PD_WINDOW_CASCADE, -1, -1},
    };
    for (const RuleCase& c : cases)
    {
        // State and CCmdUI are new for each row, so no flag or value carries over from the case
        // before.
        PdCommandState s = BaseState();
        c.state(s);
        CCmdUI ui(c.command);
        // True means that the command has a rule, not that the rule changed anything: the cascade
        // row expects true with both flags clear. A false result here ends the whole test, so the
        // rows after it do not run.
        ASSERT_TRUE(PdApplyCommandRule(c.command, s, ui)) << c.name;
        if (c.enabled < 0)
        {
            EXPECT_FALSE(ui.m_bEnableChanged) << c.name;
        }
        else
        {
            // The flag shows that the rule set the value itself, and that it is not just what the
            // CCmdUI started with.
            EXPECT_TRUE(ui.m_bEnableChanged) << c.name;
            EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.name;
        }
        if (c.checked < 0)
        {
            EXPECT_FALSE(ui.m_bCheckChanged) << c.name;
        }
        else
        {
            EXPECT_TRUE(ui.m_bCheckChanged) << c.name;
            EXPECT_EQ(ui.m_nCheck, c.checked) << c.name;
        }
        if (c.text)
        {
            EXPECT_STREQ(ui.m_strText.GetString(), c.text) << c.name;
        }
    }
    // An id outside the table must give false, which tells it apart from a rule that leaves
    // everything alone.
    CCmdUI none(57600);
    EXPECT_FALSE(PdApplyCommandRule(57600, BaseState(), none));
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the fixture needs a name other than
// CommandRules.
class CommandRulesFrame : public ShellFrame
{
};

// Every menu item and toolbar button of a ruled command shows what its rule gives for the
// state, greyed when the program does not carry the command out.
TEST_F(CommandRulesFrame, RealActionsFollowTheTable)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    const std::function<void(PdCommandState&)> states[] = {
        [](PdCommandState&) {},
        [](PdCommandState& s) { s.nRunModeEdit = 1; },
        [](PdCommandState& s)
        {
            // Status 1 with switching 1 brings the "off already" case to the real actions, with
            // its changed text and mark.
            s.nProgramStatus = 1;
            s.nProgramSwitching = 1;
        },
        [](PdCommandState& s)
        {
            s.nChartStatus = 1;
            s.nFindKind = 4;
            s.nEditor = 1;
        },
    };
    // The project opens its main program in the program editor; while that view is active it
    // offers its display settings and checks them as they stand, off or on. The view becomes the
    // active one through the window system's events, which a busy machine delivers late (or
    // after another editor's): the editor is made the active one as a click on it would.
    PdChildFrame* editor = PdChildFrame::FindByEditorKind(1);
    ASSERT_NE(editor, nullptr);
    Frame().MDIActivate(editor);
    // The wait handles events and returns as soon as the view is active; the two minutes are only
    // the upper limit. With no active view the cast gives null and the wait goes on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return dynamic_cast<PdPEView*>(Frame().GetActiveView()) != nullptr; }, 120000))
        << "active view: " << (Frame().GetActiveView() ? typeid(*Frame().GetActiveView()).name() : "none");
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    ASSERT_NE(user, nullptr);
    // Puts one setting at off for certain, so that a check mark which is simply on all the time
    // cannot pass.
    user->m_Product.m_ProgramEditor.WriteIntValue("NetCommentsVisible", 0);
    // These commands are not compared with the table, which gives disabled and unchecked for
    // ID_PD_VIEW_SYMBOL_INFO; the active editor view enables them and the stored value decides the
    // mark.
    const std::map<UINT, const char*> displaySettings = {{ID_PD_VIEW_SYMBOL_INFO, "SITVisible"},
                                                         {ID_PD_VIEW_NETWORK_COMMENTS, "NetCommentsVisible"},
                                                         {ID_PD_VIEW_POU_COMMENTS, "POUCommentsVisible"}};
    // Both counters guard against an empty pass: if FindActions returned nothing, the loops below
    // would compare nothing and still succeed.
    int checkedActions = 0;
    int displayActions = 0;
    for (size_t n = 0; n < std::size(states); ++n)
    {
        // The source must be in place before the update, and the state is read after it; otherwise
        // the actions and the expected values could belong to different states.
        Frame().SetCommandStateSource(states[n]);
        QApplication::processEvents();
        Frame().UpdateCommandUI();
        const PdCommandState state = Frame().GetCommandState();
        // A row covers an inclusive range of ids, and one id can have several actions, on a menu
        // and on a toolbar; each is compared.
        for (const PdCommandRule& row : PdCommandRuleTable())
            for (UINT id = row.first; id <= row.last; ++id)
                for (QAction* action : Frame().FindActions(id))
                {
                    CCmdUI expected(id);
                    PdApplyCommandRule(id, state, expected);
                    if (auto setting = displaySettings.find(id); setting != displaySettings.end())
                    {
                        EXPECT_TRUE(Frame().IsCommandBuilt(id)) << id;
                        EXPECT_TRUE(action->isEnabled()) << "state " << n << " command " << id;
                        EXPECT_EQ(action->isChecked(),
                                  user->m_Product.m_ProgramEditor.ReadIntValue(setting->second, 1) != 0)
                            << "state " << n << " command " << id;
                        ++displayActions;
                        continue;
                    }
                    // Grey wins over the rule here, even where the rule would enable the command.
                    // User tools are exempt and are compared with their rule below.
                    if (!Frame().IsCommandBuilt(id) && row.rule != PdRule::UserTool)
                    {
                        EXPECT_FALSE(action->isEnabled()) << "state " << n << " command " << id;
                        EXPECT_EQ(action->toolTip(), ZelQString(PdLoadText(IDS_PD_NOT_BUILT))) << id;
                        continue;
                    }
                    // Only what the rule has set is compared; an aspect it leaves alone may stand
                    // either way.
                    if (expected.m_bEnableChanged)
                    {
                        EXPECT_EQ(action->isEnabled(), expected.m_bEnabled != 0) << "state " << n << " command " << id;
                    }
                    if (expected.m_bCheckChanged)
                    {
                        EXPECT_EQ(action->isChecked(), expected.m_nCheck != 0) << "state " << n << " command " << id;
                    }
                    if (expected.m_bTextChanged)
                    {
                        EXPECT_EQ(action->text(), ZelQString(expected.m_strText)) << "state " << n << " command " << id;
                    }
                    // Counted per action and state: ten actions compared in all four states give
                    // 40, which is still too few for the check below.
                    ++checkedActions;
                }
    }
    EXPECT_GT(checkedActions, 40);
    // Three display commands in four states, with at least one action each, make 12.
    EXPECT_GE(displayActions, 3 * static_cast<int>(std::size(states)));

    // In edit-in-RUN mode STOP stays and RUN goes, on the menu and on the debug toolbar.
    Frame().SetCommandStateSource([](PdCommandState& s) { s.nRunModeEdit = 1; });
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    for (QAction* action : Frame().FindActions(ID_PD_PLC_RUN))
        EXPECT_FALSE(action->isEnabled());
    for (QAction* action : Frame().FindActions(ID_PD_PLC_STOP))
        EXPECT_TRUE(action->isEnabled());
    ASSERT_NE(MenuAction(ID_PD_DEBUG_PROGRAM_STATUS), nullptr);
    // Edit in RUN does not switch program status on, so the item carries the text of status off.
    EXPECT_EQ(MenuAction(ID_PD_DEBUG_PROGRAM_STATUS)->text(), ZelQString(PdLoadText(4240)));
}

// The Tools menu holds one item per user tool after each pop-up, and none that is stale.
TEST_F(CommandRulesFrame, ToolsMenuShowsTheUserToolsOfTheMoment)
{
    Start();
    PdUserTools& tools = Frame().GetUserTools();
    // Tools already in the frame's list would show up in the menu and upset the exact lists
    // expected below.
    tools.RemoveAll();
    tools.Add({"Editor", "/bin/true", "", ""});
    tools.Add({"Viewer", "/bin/true", "", ""});
    CString title;
    // The menu is found by the program's own text for it, so the test does not depend on the
    // wording.
    Frame().GetCommandText(33190, 0, title);
    auto toolItems = [this, title]()
    {
        QMenu* tools = nullptr;
        for (QAction* top : Window()->menuBar()->actions())
            if (top->menu() && top->menu()->title() == ZelQString(title))
                tools = top->menu();
        // An ASSERT cannot be used in a lambda that returns a value, so the null case is recorded
        // here and left by the return below.
        EXPECT_NE(tools, nullptr);
        QStringList texts;
        if (!tools)
            return texts;
        // Emitting the signal runs what a real pop-up would run to refresh the items, without
        // opening the menu.
        emit tools->aboutToShow();
        QApplication::processEvents();
        for (QAction* a : tools->actions())
        {
            // An action without the property gives 0, which lies outside the tool range, so
            // separators and the like drop out.
            const UINT id = a->property("zelCmd").toUInt();
            if (id >= ID_PD_USER_TOOL_FIRST && id <= ID_PD_USER_TOOL_LAST)
                texts << a->text();
        }
        return texts;
    };
    EXPECT_EQ(toolItems(), (QStringList{QStringLiteral("Editor"), QStringLiteral("Viewer")}));
    // Viewer moves from index 1 to index 0 and so takes over the first tool id; the next pop-up
    // must show it alone.
    tools.RemoveAt(0);
    EXPECT_EQ(toolItems(), QStringList{QStringLiteral("Viewer")});
    Frame().UpdateCommandUI();
    // front() needs a non-empty list, which the pop-up just checked has provided. With one tool
    // left, the first id is within the count and stays enabled.
    EXPECT_TRUE(Frame().FindActions(ID_PD_USER_TOOL_FIRST).front()->isEnabled());
}

} // namespace
