// Command routing along the target chain, update-UI of menus and toolbars, and the guard that
// keeps an exception from crossing the event loop.
#include <ui/windows/CDocView.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <stdexcept>

namespace
{

// Tests how a command id finds its handler and how menu and toolbar items follow the update
// handlers. The fixture builds a frame with a menu, a toolbar and one open document whose TestView
// handles some of the ids; the tests then add handlers to the view, the frame or the application
// and route commands. The application object is shared between tests, so handlers and reporters
// set on it that capture locals are replaced before the test returns. Further tests cover
// documents, bar state and status panes.
constexpr UINT ID_SAVE = 57603;
constexpr UINT ID_COMPILE = 33001;
constexpr UINT ID_STATUS = 33002;
constexpr UINT ID_FAIL = 33003;
constexpr UINT ID_NOBODY = 33004;

// Counts the compile commands that reach it and shows m_bStatus as a check mark, so a test can
// change the flag and see whether the items follow.
class TestView final : public CView
{
public:
    TestView()
    {
        OnCommand(ID_COMPILE, [this] { ++m_nCompiles; });
        OnUpdateCommandUI(ID_STATUS, [this](CCmdUI* ui) { ui->SetCheck(m_bStatus ? 1 : 0); });
    }
    int m_nCompiles = 0;
    BOOL m_bStatus = TRUE;
};

struct FrameFixture : ::testing::Test
{
    void SetUp() override
    {
        frame.CreateFrame("Main");
        QMenu* file = frame.AddMenu("File");
        frame.AddCommand(file, ID_SAVE, "Save");
        frame.AddCommand(file, ID_COMPILE, "Compile");
        frame.AddCommand(file, ID_STATUS, "Status");
        // No target in the fixture handles this id, which gives the tests a command that must fail
        // to route and be disabled.
        frame.AddCommand(file, ID_NOBODY, "Nobody");
        frame.AddToolBar(59392, "Standard", {ID_SAVE, 0, ID_COMPILE, ID_STATUS});
        tmpl = std::make_unique<CDocTemplate>(
            261, [] { return std::make_unique<CDocument>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
            [] { return std::make_unique<TestView>(); });
        doc = tmpl->OpenDocumentFile(nullptr, &frame);
        // The cast holds because the template's view factory creates a TestView.
        view = static_cast<TestView*>(doc->GetViews().front());
    }
    CMDIFrameWnd frame;
    // Declared after the frame and so destroyed before it. The doc and view pointers below own
    // nothing.
    std::unique_ptr<CDocTemplate> tmpl;
    CDocument* doc = nullptr;
    TestView* view = nullptr;
};

TEST_F(FrameFixture, CommandReachesTheFirstHandlerOfTheChain)
{
    int frameCompiles = 0, appSaves = 0, frameSaves = 0;
    // Both the view and the frame now handle this id, so the counters show which one is asked
    // first.
    frame.OnCommand(ID_COMPILE, [&] { ++frameCompiles; });
    AfxGetApp()->OnCommand(ID_SAVE, [&] { ++appSaves; });

    EXPECT_TRUE(frame.RouteCommand(ID_COMPILE));
    EXPECT_EQ(view->m_nCompiles, 1);
    EXPECT_EQ(frameCompiles, 0) << "the view comes before the frame";

    EXPECT_TRUE(frame.RouteCommand(ID_SAVE));
    EXPECT_EQ(appSaves, 1) << "the application is the last target";
    // Added after the application has handled the id once. The next routing stops at the frame:
    // frameSaves becomes 1 and appSaves stays at 1.
    frame.OnCommand(ID_SAVE, [&] { ++frameSaves; });
    frame.RouteCommand(ID_SAVE);
    EXPECT_EQ(frameSaves, 1);
    EXPECT_EQ(appSaves, 1);

    EXPECT_FALSE(frame.RouteCommand(ID_NOBODY));
    // The application outlives this test, and its handler holds a reference to the local appSaves.
    // Replacing it keeps a later save command from writing to a variable that is gone.
    AfxGetApp()->OnCommand(ID_SAVE, [] {});
}

TEST_F(FrameFixture, ChoosingAMenuEntryRoutesItsCommand)
{
    std::vector<QAction*> actions = frame.FindActions(ID_COMPILE);
    ASSERT_EQ(actions.size(), 2u) << "one in the menu, one in the toolbar";
    // Triggers the second of the two actions; either one must route the same command.
    actions[1]->trigger();
    EXPECT_EQ(view->m_nCompiles, 1);
}

TEST_F(FrameFixture, UpdateUiDisablesAndChecksMenuAndToolbarItems)
{
    // One handler serves both the menu entry and the toolbar button, so the loops below check each
    // action found for the id.
    frame.OnUpdateCommandUI(ID_SAVE,
                            [](CCmdUI* ui)
                            {
                                ui->Enable(FALSE);
                                ui->SetText("Save Project");
                            });
    frame.UpdateCommandUI();
    for (QAction* a : frame.FindActions(ID_SAVE))
    {
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->text(), QStringLiteral("Save Project"));
    }
    for (QAction* a : frame.FindActions(ID_STATUS))
        EXPECT_TRUE(a->isChecked());
    for (QAction* a : frame.FindActions(ID_COMPILE))
        EXPECT_TRUE(a->isEnabled()) << "a command with a handler and no update handler is enabled";
    for (QAction* a : frame.FindActions(ID_NOBODY))
        EXPECT_FALSE(a->isEnabled()) << "a command nobody handles is disabled";

    // Changing the flag alone does not touch the items; the check mark goes when the update
    // handler next runs.
    view->m_bStatus = FALSE;
    AfxGetApp()->OnIdle(0); // no main window registered: nothing happens
    frame.UpdateCommandUI();
    for (QAction* a : frame.FindActions(ID_STATUS))
        EXPECT_FALSE(a->isChecked());
}

TEST_F(FrameFixture, MenuOpeningRunsTheUpdateHandlers)
{
    BOOL enabled = FALSE;
    // Captures the flag by reference, so each opening of the menu gets the value of that moment.
    frame.OnUpdateCommandUI(ID_SAVE, [&](CCmdUI* ui) { ui->Enable(enabled); });
    // Finds the menu through the objects the action was added to. If the first of them is not a
    // menu, the cast gives null and the assertion below ends the test.
    QMenu* menu = frame.FindActions(ID_SAVE).front()->associatedObjects().isEmpty()
                      ? nullptr
                      : qobject_cast<QMenu*>(frame.FindActions(ID_SAVE).front()->associatedObjects().front());
    ASSERT_NE(menu, nullptr);
    enabled = TRUE;
    // Emitting the signal runs the update without showing a popup, which would need user input to
    // close.
    emit menu->aboutToShow();
    EXPECT_TRUE(frame.FindActions(ID_SAVE).front()->isEnabled());
    enabled = FALSE;
    emit menu->aboutToShow();
    EXPECT_FALSE(frame.FindActions(ID_SAVE).front()->isEnabled());
}

TEST_F(FrameFixture, ExceptionInAHandlerIsReportedAndTheProgramGoesOn)
{
    std::vector<CString> reports;
    // The reporter writes to a local vector, so it is removed at the end of the test.
    AfxGetApp()->SetExceptionReporter([&](std::exception_ptr e) { reports.push_back(ZelDescribeException(e)); });
    frame.OnCommand(ID_FAIL, [] { throw std::runtime_error("handler failed"); });
    // Throws a plain number, not a std::exception, to check that such a value is also caught and
    // described, here as eight hex digits.
    view->OnCommand(ID_SAVE, [] { throw static_cast<LONG>(0xA0000123); });

    frame.FindActions(ID_COMPILE).front()->trigger();
    QAction fail;
    fail.setProperty("zelCmd", ID_FAIL);
    // FALSE here does not mean that no handler was found: one ran and threw, and the reporter was
    // called.
    EXPECT_FALSE(frame.RouteCommand(ID_FAIL));
    EXPECT_FALSE(frame.RouteCommand(ID_SAVE));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_STREQ(reports[0], "handler failed");
    EXPECT_STREQ(reports[1], "0xA0000123");

    // The program goes on: the next command still runs.
    EXPECT_TRUE(frame.RouteCommand(ID_COMPILE));
    // The first compile was triggered before the failures and the second after them, which makes
    // 2.
    EXPECT_EQ(view->m_nCompiles, 2);
    AfxGetApp()->SetExceptionReporter(nullptr);
}

TEST_F(FrameFixture, DocumentTemplateKeepsOneFramePerDocumentAndClosesIt)
{
    CDocument* second = tmpl->OpenDocumentFile(nullptr, &frame);
    EXPECT_EQ(tmpl->GetDocumentCount(), 2);
    // Opening a document makes it the active one; closing it below hands that role back to the
    // fixture's document.
    EXPECT_EQ(frame.GetActiveDocument(), second);
    second->OnCloseDocument();
    EXPECT_EQ(tmpl->GetDocumentCount(), 1);
    EXPECT_EQ(frame.GetActiveDocument(), doc);
}

TEST_F(FrameFixture, BarStateIsSavedAndLoadedThroughTheRegistry)
{
    // Loading a section that was never saved must fail, so the successful load below shows that
    // the save wrote something.
    EXPECT_FALSE(frame.LoadBarState("Halvren\\Test", "NoSuchSection"));
    EXPECT_TRUE(frame.SaveBarState("Halvren\\Test", "WindowInfo\\FrameWnd"));
    EXPECT_TRUE(frame.LoadBarState("Halvren\\Test", "WindowInfo\\FrameWnd"));
}

TEST_F(FrameFixture, StatusBarPanesHoldTheirTexts)
{
    frame.CreateStatusBar({0, 1, 2});
    frame.SetPaneText(1, "RUN");
    EXPECT_STREQ(frame.GetPaneText(1), "RUN");
    // Pane 7 was not created, and asking for it gives an empty text instead of failing.
    EXPECT_STREQ(frame.GetPaneText(7), "");
}

} // namespace
