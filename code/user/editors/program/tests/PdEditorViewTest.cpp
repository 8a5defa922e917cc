// The program editor view offscreen: a POU of thousands of networks through the pool of 18
// rows, keys across parts and pages, appending at the end, network commands, bookmarks and
// the program-status handshake. After every step the parts on screen must stand where the
// height table says their networks lie.
#include <ProgramEditor/view/PdEditorView.h>

#include <ProgramEditor/view/PEDropTarget.h>
#include <ProgramEditor/parts/PEGutterCtrl.h>
#include <ProgramEditor/parts/PENetNumberCtrl.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>

#include <testing/PEFakeModel.h>
#include <testing/PEFakeShell.h>

#include <Controls/PdFont.h>
#include <PrintView/PdPrintOptions.h>
#include <ui/drawing/CDC.h>
#include <ui/services/ZelPrint.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

namespace
{

class PdEditorViewTest : public ::testing::Test
{
protected:
    void Open(int nNetworks, Pd_PROTECTION protection = 1)
    {
        m_view.reset();
        m_window.reset();
        m_model.reset();
        m_model = std::make_unique<PEFakeModel>(nNetworks);
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_view = std::make_unique<PdPEView>();
        ASSERT_TRUE(m_view->CreateView(m_window.get(), 59648));
        m_view->GetWidget()->setGeometry(0, 0, 800, 600);
        m_view->SetPou(Pd_ID(1000, 0, protection, GUID_NULL), FALSE);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 120000));
        m_view->OnInitialUpdate();
    }

    void TearDown() override
    {
        m_view.reset();
        m_window.reset();
    }

    // Every part on screen shows network (first laid out + row) at the place the height table
    // gives for that network and kind.
    void ExpectLayoutAgrees(const char* step)
    {
        SCOPED_TRACE(step);
        PEPOUScrollBarTable& table = m_view->GetTable();
        const int vpos = table.GetScrollPos(TRUE);
        int onScreen = 0;
        for (int row = 0; row < PE_PART_ROWS; ++row)
        {
            for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
            {
                PEBaseCtrl* part = m_view->GetPartAt(row, kind);
                if (!part || !part->IsVisible())
                    continue;
                ++onScreen;
                const int network = part->GetNetwork();
                EXPECT_EQ(network, m_view->GetFirstLaidOut() + row) << "row " << row << " kind " << kind;
                QWidget* w = PEGetPartWnd(part)->GetWidget();
                EXPECT_EQ(w->y(), table.PartTop(network, kind) - vpos) << "network " << network << " kind " << kind;
                EXPECT_EQ(w->height(), table.GetInfo(network).heights[static_cast<size_t>(kind)]);
            }
        }
        EXPECT_GT(onScreen, 0);
        EXPECT_LE(m_view->GetPartCount(), 1 + PE_PART_ROWS * 9);
    }

    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    PEBaseCtrl* FocusedPart() const { return m_view->GetFocusedPart(); }

    PEFakeShell m_shell;
    std::unique_ptr<PEFakeModel> m_model;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<PdPEView> m_view;
};

TEST_F(PdEditorViewTest, ALargePouKeepsItsPoolAndItsGeometryThroughPagesAndCtrlEnd)
{
    Open(5000);
    ExpectLayoutAgrees("opened");
    const int parts = m_view->GetPartCount();

    m_view->SetFocus();
    ASSERT_NE(FocusedPart(), nullptr);
    EXPECT_EQ(FocusedPart()->GetNetwork(), 0);

    Key(Qt::Key_PageDown);
    ExpectLayoutAgrees("page down");
    EXPECT_GT(m_view->GetTable().GetScrollPos(TRUE), 0);
    EXPECT_GT(m_view->GetCursor().network, 0);

    Key(Qt::Key_End, Qt::ControlModifier);
    ExpectLayoutAgrees("ctrl+end");
    EXPECT_EQ(m_view->GetCursor().network, 4999);
    ASSERT_NE(FocusedPart(), nullptr);
    EXPECT_EQ(FocusedPart()->GetNetwork(), 4999);
    // Only the last networks were measured on the way, and no part was made for them.
    EXPECT_EQ(m_view->GetPartCount(), parts);

    Key(Qt::Key_Home, Qt::ControlModifier);
    ExpectLayoutAgrees("ctrl+home");
    EXPECT_EQ(m_view->GetTable().GetScrollPos(TRUE), 0);
    EXPECT_EQ(m_view->GetCursor().network, 0);
    EXPECT_EQ(m_view->GetCursor().kind, PE_PART_POU_COMMENT);
}

TEST_F(PdEditorViewTest, ArrowKeysCrossThePartsOfNeighbouringNetworks)
{
    Open(40);
    m_view->MoveCursor(10, PE_PART_TITLE, 0, 0, 0, FALSE, TRUE);
    m_view->SetFocus();
    ASSERT_NE(FocusedPart(), nullptr);
    ASSERT_EQ(FocusedPart()->GetKind(), PE_PART_TITLE);
    ASSERT_EQ(FocusedPart()->GetNetwork(), 10);

    // Up from the title goes to the code of network 9, its last line first.
    Key(Qt::Key_Up);
    ASSERT_NE(FocusedPart(), nullptr);
    EXPECT_EQ(FocusedPart()->GetNetwork(), 9);
    EXPECT_EQ(FocusedPart()->GetKind(), PE_PART_LAD);
    ExpectLayoutAgrees("up into the code");

    short network = 0;
    int kind = 0, row = -1, column = 0, length = 0;
    FocusedPart()->GetCursorLocation(&network, &kind, &row, &column, &length);
    EXPECT_EQ(row, FocusedPart()->GetRowCount() - 1);

    // Down from the last code line goes back to network 10's title, then into its comment
    // (empty, one line high).
    Key(Qt::Key_Down);
    EXPECT_EQ(FocusedPart()->GetNetwork(), 10);
    EXPECT_EQ(FocusedPart()->GetKind(), PE_PART_TITLE);
    Key(Qt::Key_Down);
    EXPECT_EQ(FocusedPart()->GetKind(), PE_PART_COMMENT);
    ExpectLayoutAgrees("down into the comment");
}

TEST_F(PdEditorViewTest, DownInTheLastPartAppendsANetworkUnlessProgramStatusRuns)
{
    Open(30);
    m_view->SetFocus();
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(FocusedPart()->GetNetwork(), 29);
    ASSERT_EQ(FocusedPart()->GetKind(), PE_PART_LAD);

    m_shell.m_bStatusOn = TRUE;
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(m_model->m_networks.size(), 30u);

    m_shell.m_bStatusOn = FALSE;
    Key(Qt::Key_Down);
    EXPECT_EQ(m_model->m_networks.size(), 31u);
    ASSERT_NE(FocusedPart(), nullptr);
    EXPECT_EQ(FocusedPart()->GetNetwork(), 30);
    EXPECT_EQ(FocusedPart()->GetKind(), PE_PART_TITLE);
    EXPECT_EQ(m_view->GetTable().GetCount(), 31);
    ExpectLayoutAgrees("appended");
}

TEST_F(PdEditorViewTest, ScrollingByOneNetworkMovesControlsBetweenRowsWithoutNewOnes)
{
    Open(200);
    std::set<PEBaseCtrl*> before;
    for (int row = 0; row < PE_PART_ROWS; ++row)
        before.insert(m_view->GetPartAt(row, PE_PART_TITLE));
    PEBaseCtrl* secondRowTitle = m_view->GetPartAt(2, PE_PART_TITLE);
    const int secondNetwork = secondRowTitle->GetNetwork();

    PEPOUScrollBarTable& table = m_view->GetTable();
    m_view->ScrollTo(TRUE, table.NetworkTop(2) + 1);
    ExpectLayoutAgrees("scrolled one network");
    std::set<PEBaseCtrl*> after;
    for (int row = 0; row < PE_PART_ROWS; ++row)
        after.insert(m_view->GetPartAt(row, PE_PART_TITLE));
    EXPECT_EQ(before, after);
    EXPECT_EQ(secondRowTitle->GetNetwork(), secondNetwork) << "a control on screen stays with its network";

    m_view->ScrollTo(TRUE, table.NetworkTop(150));
    ExpectLayoutAgrees("scrolled far");
    EXPECT_EQ(m_view->GetFirstLaidOut(), 149);
}

TEST_F(PdEditorViewTest, TheScrollBarMovesThroughTheNetworks)
{
    Open(400);
    QScrollBar* bar = nullptr;
    for (QScrollBar* candidate : m_view->GetWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (candidate->orientation() == Qt::Vertical)
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), m_view->GetTable().TotalHeight() - bar->pageStep() + 1);
    bar->setValue(m_view->GetTable().NetworkTop(300) + 2);
    EXPECT_EQ(m_view->GetFirstLaidOut(), 299);
    ExpectLayoutAgrees("thumb moved");
    // The parts stay clear of the bar.
    PEBaseCtrl* title = m_view->GetPartAt(1, PE_PART_TITLE);
    EXPECT_LE(PEGetPartWnd(title)->GetWidget()->geometry().right(), bar->x());
}

// A view in a tab window scrolls with the window's shared bars: scroll bars of its parent with
// their ids. A bar of that id further down (inside another pane) is not the window's, and the
// view then keeps bars of its own.
TEST_F(PdEditorViewTest, AViewTakesTheSharedBarsOnlyFromItsParentsOwnChildren)
{
    m_model = std::make_unique<PEFakeModel>(3);
    m_window = std::make_unique<QWidget>();
    CWnd holder;
    ASSERT_TRUE(holder.Create(m_window.get(), CRect(0, 0, 800, 600), 100));
    const auto ownBars = [](PdEditorView& view)
    { return view.GetWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly).size(); };

    auto* pane = new QWidget(holder.GetWidget());
    CWnd deep;
    ASSERT_TRUE(deep.SubclassWindow(new QScrollBar(Qt::Vertical, pane)));
    deep.SetDlgCtrlID(59920);
    {
        PdPEView view;
        ASSERT_TRUE(view.CreateView(&holder, 59648));
        EXPECT_EQ(view.GetScrollBarCtrl(1), nullptr);
        EXPECT_EQ(ownBars(view), 2);
    }

    CWnd vertical;
    CWnd horizontal;
    ASSERT_TRUE(vertical.SubclassWindow(new QScrollBar(Qt::Vertical, holder.GetWidget())));
    ASSERT_TRUE(horizontal.SubclassWindow(new QScrollBar(Qt::Horizontal, holder.GetWidget())));
    vertical.SetDlgCtrlID(59920);
    horizontal.SetDlgCtrlID(59904);
    PdPEView view;
    ASSERT_TRUE(view.CreateView(&holder, 59649));
    EXPECT_EQ(view.GetScrollBarCtrl(1), &vertical);
    EXPECT_EQ(view.GetScrollBarCtrl(0), &horizontal);
    EXPECT_EQ(ownBars(view), 0);
}

TEST_F(PdEditorViewTest, FewerNetworksThanRowsHidesTheSurplusBoundToTheLastNetwork)
{
    Open(3);
    ExpectLayoutAgrees("three networks");
    PEBaseCtrl* surplus = m_view->GetPartAt(10, PE_PART_TITLE);
    ASSERT_NE(surplus, nullptr);
    EXPECT_FALSE(surplus->IsVisible());
    EXPECT_EQ(surplus->GetNetwork(), 2);
}

TEST_F(PdEditorViewTest, AnEmptyPouGetsOneNetworkAndAProtectedOneShowsOnlyItsComment)
{
    Open(0);
    EXPECT_EQ(m_model->m_networks.size(), 1u);
    ExpectLayoutAgrees("empty");

    Open(5, 0x101);
    EXPECT_EQ(m_view->GetPartAt(0, PE_PART_TITLE), nullptr);
    EXPECT_NE(m_view->GetPartAt(0, PE_PART_POU_COMMENT), nullptr);
    EXPECT_EQ(m_view->GetTable().GetCount(), 1);
    m_view->SetFocus();
    EXPECT_EQ(m_view->GetCursor().kind, PE_PART_POU_COMMENT);
}

TEST_F(PdEditorViewTest, NetworkCommandsChangeTheModelBeforeTheTable)
{
    Open(20);
    m_view->SelectRange(3, 5);
    m_view->OnDeleteNetwork();
    EXPECT_EQ(m_model->m_networks.size(), 17u);
    EXPECT_EQ(m_view->GetTable().GetCount(), 17);
    EXPECT_FALSE(m_view->HasRange());
    ExpectLayoutAgrees("deleted three");

    // A failing model call leaves the table as it was and is reported once.
    m_model->Fail("DelNet", static_cast<LONG>(0xA0000333));
    m_view->SelectRange(0, 1);
    m_view->OnDeleteNetwork();
    EXPECT_EQ(m_view->GetTable().GetCount(), 17);
    ASSERT_EQ(m_shell.m_reports.size(), 1u);
    EXPECT_EQ(m_shell.m_reports[0].second, static_cast<LONG>(0xA0000333));
    m_model->m_failures.clear();

    // Deleting every network leaves one empty network.
    m_view->SelectRange(0, 16);
    m_view->OnDeleteNetwork();
    EXPECT_EQ(m_model->m_networks.size(), 1u);
    EXPECT_EQ(m_view->GetTable().GetCount(), 1);

    m_view->MoveCursor(0, PE_PART_TITLE, 0, 0, 0, FALSE, TRUE);
    m_view->SetFocus();
    m_view->OnInsertNetwork();
    EXPECT_EQ(m_model->m_networks.size(), 2u);
    ExpectLayoutAgrees("inserted");
}

TEST_F(PdEditorViewTest, HidingNetworkCommentsTakesTheCaretToTheTitleAndTheirParts)
{
    Open(30);
    m_view->MoveCursor(4, PE_PART_COMMENT, 0, 0, 0, FALSE, TRUE);
    ASSERT_NE(m_view->GetPartAt(0, PE_PART_COMMENT), nullptr);
    m_view->ToggleDisplaySetting("NetCommentsVisible", PE_PART_COMMENT, TRUE);
    EXPECT_EQ(m_view->GetCursor().kind, PE_PART_TITLE);
    EXPECT_EQ(m_view->GetCursor().network, 4);
    EXPECT_EQ(m_view->GetPartAt(0, PE_PART_COMMENT), nullptr);
    EXPECT_FALSE(m_view->GetTable().IsKindVisible(PE_PART_COMMENT));
    ExpectLayoutAgrees("comments hidden");
    bool findRefreshed = false;
    for (const auto& m : m_shell.m_mainFrameMessages)
        findRefreshed = findRefreshed || m.msg == WM_PE_MF_FIND_REFRESH;
    EXPECT_TRUE(findRefreshed);

    m_view->ToggleDisplaySetting("NetCommentsVisible", PE_PART_COMMENT, TRUE);
    EXPECT_NE(m_view->GetPartAt(0, PE_PART_COMMENT), nullptr);
    ExpectLayoutAgrees("comments shown again");
}

TEST_F(PdEditorViewTest, ChangingTheEditorReplacesTheCodePartOfEveryRow)
{
    Open(30);
    m_view->ScrollTo(FALSE, 10);
    ASSERT_NE(m_view->GetPartAt(5, PE_PART_LAD), nullptr);
    m_shell.m_nEditor = 1;
    m_view->OnDocumentHint(0);
    for (int row = 0; row < PE_PART_ROWS; ++row)
    {
        EXPECT_EQ(m_view->GetPartAt(row, PE_PART_LAD), nullptr);
        EXPECT_NE(m_view->GetPartAt(row, PE_PART_STL), nullptr);
    }
    EXPECT_EQ(m_view->GetTable().GetScrollPos(FALSE), 0);
    // Program status on in STL: kind 9 takes the place of kind 8.
    m_shell.m_bStatusOn = TRUE;
    m_view->OnDocumentHint(15);
    EXPECT_EQ(m_view->GetPartAt(3, PE_PART_STL), nullptr);
    EXPECT_NE(m_view->GetPartAt(3, PE_PART_STL_STATUS), nullptr);
    ExpectLayoutAgrees("status columns");
    m_shell.m_bStatusOn = FALSE;
    m_shell.m_nEditor = 0;
}

TEST_F(PdEditorViewTest, TypingInATitleGoesToTheModelAtOnce)
{
    Open(5);
    m_view->MoveCursor(1, PE_PART_TITLE, 0, 0, 0, FALSE, TRUE);
    m_view->SetFocus();
    ASSERT_EQ(FocusedPart()->GetKind(), PE_PART_TITLE);
    Key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "!x");
    EXPECT_EQ(m_model->m_networks[1].title, CString("Title 2!x"));
    // Enter adds a line: the network grows and the layout follows.
    const int before = m_view->GetTable().NetworkHeight(1);
    Key(Qt::Key_Return);
    EXPECT_GT(m_view->GetTable().NetworkHeight(1), before);
    ExpectLayoutAgrees("title grew");
}

TEST_F(PdEditorViewTest, BookmarksToggleAndJump)
{
    Open(100);
    m_view->MoveCursor(40, PE_PART_TITLE, 0, 0, 0, FALSE, TRUE);
    m_view->OnToggleBookmark();
    EXPECT_EQ(m_model->m_bookmarks.count({40, 0}), 1u);
    m_view->MoveCursor(2, PE_PART_TITLE, 0, 0, 0, FALSE, TRUE);
    EXPECT_TRUE(m_view->GoToBookmark(TRUE));
    EXPECT_EQ(m_view->GetCursor().network, 40);
    ExpectLayoutAgrees("at the bookmark");
    // The gutter shows the bookmark of the network on screen.
    auto* gutter = dynamic_cast<PEGutterCtrl*>(m_view->GetPartAt(0, PE_PART_GUTTER));
    ASSERT_NE(gutter, nullptr);
    EXPECT_EQ(gutter->GetBookmarkMarks().size(), 1u);

    // Next with nothing further changes nothing.
    EXPECT_TRUE(m_view->GoToBookmark(TRUE));
    EXPECT_EQ(m_view->GetCursor().network, 40);
}

TEST_F(PdEditorViewTest, GoToAndFindPlaceTheCursorOnTheTitle)
{
    Open(300);
    m_view->GoTo(250);
    EXPECT_EQ(m_view->GetCursor().network, 250);
    EXPECT_EQ(m_view->GetCursor().kind, PE_PART_TITLE);
    ExpectLayoutAgrees("went to 250");

    FIND_REPLACE_OPTIONS options;
    options.findText = "Title 27";
    EXPECT_EQ(m_view->Find(TRUE, options), 0);
    EXPECT_EQ(m_view->GetCursor().network, 269); // "Title 270" after network 250
    EXPECT_EQ(m_view->GetCursor().kind, PE_PART_TITLE);
    ExpectLayoutAgrees("found");
}

TEST_F(PdEditorViewTest, HelpAnswersTheContextOfTheCurrentEditor)
{
    Open(3);
    const std::pair<int, LRESULT> cases[] = {{0, 5575}, {3, 5575}, {1, 35060}, {2, 5577}, {4, 5577}, {5, 0}};
    for (const auto& [editor, context] : cases)
    {
        m_shell.m_nEditor = editor;
        EXPECT_EQ(m_view->SendMessage(0x037F), context) << editor;
        EXPECT_EQ(m_view->SendMessage(0x037C), context) << editor;
    }
    m_shell.m_nEditor = 0;
}

// The number label is wide enough for the words of an invalid network, and the title starts
// after it; the rows of the part pool that no network needs stay out of sight.
TEST_F(PdEditorViewTest, TheNumberLabelHoldsAnInvalidNetworksWordsAndUnusedRowsStayHidden)
{
    Open(3);
    m_model->m_invalid = {1};
    m_view->OnDocumentHint(17);
    CFont* font = PdFont::GetFont(7);
    const QFontMetrics metrics(font ? font->GetQFont() : QApplication::font());
    for (const int network : {0, 1})
    {
        SCOPED_TRACE(network);
        auto* number = dynamic_cast<PENetNumberCtrl*>(m_view->GetPart(network, PE_PART_NET_NUMBER));
        PEBaseCtrl* title = m_view->GetPart(network, PE_PART_TITLE);
        ASSERT_NE(number, nullptr);
        ASSERT_NE(title, nullptr);
        const QWidget* label = PEGetPartWnd(number)->GetWidget();
        const CString text = number->GetLabelText();
        EXPECT_EQ(text.Find(m_shell.LoadText(IDS_PE_NETWORK_INVALID).GetString()) == 0, network == 1)
            << text.GetString();
        // The text is drawn 5 pixels in.
        EXPECT_LE(5 + metrics.horizontalAdvance(ZelQString(text)), label->width()) << text.GetString();
        EXPECT_GE(PEGetPartWnd(title)->GetWidget()->x(), label->x() + label->width());
    }
    // The rows no network needs show nothing: none of their parts covers the view.
    for (int row = 3; row < PE_PART_ROWS; ++row)
        for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
            if (PEBaseCtrl* part = m_view->GetPartAt(row, kind))
            {
                const QWidget* w = PEGetPartWnd(part)->GetWidget();
                EXPECT_TRUE(!w->isVisible() || w->geometry().intersected(m_view->GetWidget()->rect()).isEmpty())
                    << "row " << row << " kind " << kind;
            }
}

// Program status ---------------------------------------------------------------------------

struct StatusCase
{
    const char* name;
    std::vector<LONG> answers; // what StatusOn answers, call after call
    BOOL confirmTimeStamp;
    BOOL passwordOk;
    LONG opModeStatus;
    WORD opMode;
    bool started;
    bool runSent;
    std::vector<std::pair<int, int>> calls; // (retry, confirmed) of every StatusOn
};

TEST_F(PdEditorViewTest, StartingProgramStatusAnswersEveryRefusalAndNeverTakesAFailedModeQueryForStop)
{
    const StatusCase cases[] = {
        {"plain start, controller in RUN", {0}, TRUE, TRUE, 0, 1, true, false, {{0, 0}}},
        {"controller in STOP goes to RUN", {0}, TRUE, TRUE, 0, 0, true, true, {{0, 0}}},
        {"failed mode query starts nothing", {0}, TRUE, TRUE, static_cast<LONG>(0xA0080005), 0, true, false, {{0, 0}}},
        {"time stamps confirmed", {PE_SC_TIMESTAMP, 0}, TRUE, TRUE, 0, 1, true, false, {{0, 0}, {0, 1}}},
        {"time stamps cancelled", {PE_SC_TIMESTAMP}, FALSE, TRUE, 0, 0, false, false, {{0, 0}}},
        {"call again", {PE_SC_CALL_AGAIN, 0}, TRUE, TRUE, 0, 1, true, false, {{0, 0}, {1, 1}}},
        // The start after the password compares the programs as the first did.
        {"password given", {PE_SC_PASSWORD, 0}, TRUE, TRUE, 0, 1, true, false, {{0, 0}, {0, 0}}},
        {"password given, then the programs differ",
         {PE_SC_PASSWORD, PE_SC_TIMESTAMP, 0},
         TRUE,
         TRUE,
         0,
         1,
         true,
         false,
         {{0, 0}, {0, 0}, {0, 1}}},
        {"password given, then the differing programs cancelled",
         {PE_SC_PASSWORD, PE_SC_TIMESTAMP},
         FALSE,
         TRUE,
         0,
         0,
         false,
         false,
         {{0, 0}, {0, 0}}},
        {"time stamps confirmed, then the password",
         {PE_SC_TIMESTAMP, PE_SC_PASSWORD, 0},
         TRUE,
         TRUE,
         0,
         1,
         true,
         false,
         {{0, 0}, {0, 1}, {0, 1}}},
        {"password cancelled", {PE_SC_PASSWORD}, TRUE, FALSE, 0, 0, false, false, {{0, 0}}},
        {"password asked for once only",
         {PE_SC_PASSWORD, PE_SC_PASSWORD},
         TRUE,
         TRUE,
         0,
         0,
         false,
         false,
         {{0, 0}, {0, 0}}},
        {"refused", {static_cast<LONG>(0xA0000444)}, TRUE, TRUE, 0, 0, false, false, {{0, 0}}},
    };
    for (const StatusCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(10);
        m_model->m_statusAnswers = c.answers;
        m_model->m_nOpMode = c.opMode;
        if (c.opModeStatus)
            m_model->Fail("GetOpMode", c.opModeStatus);
        m_shell.m_bConfirmTimeStamp = c.confirmTimeStamp;
        m_shell.m_bPasswordOk = c.passwordOk;
        m_shell.m_mainFrameMessages.clear();
        m_shell.m_nPasswordAsked = 0;
        m_view->ToggleProgramStatus();
        EXPECT_LE(m_shell.m_nPasswordAsked, 1);
        EXPECT_EQ(m_model->m_bStatusOn, c.started);
        EXPECT_EQ(m_model->m_statusOnArgs, c.calls);
        bool run = false;
        for (const auto& m : m_shell.m_mainFrameMessages)
            run = run || (m.msg == WM_COMMAND && m.wParam == ID_PE_RUN);
        EXPECT_EQ(run, c.runSent);
        if (c.passwordOk && !c.answers.empty() && c.answers[0] == PE_SC_PASSWORD)
        {
            EXPECT_EQ(m_model->m_authorized, CString("secret"));
        }
        EXPECT_EQ(m_model->m_statusWindow, m_view->GetSafeHwnd());
    }
}

// A status loop on a thread of its own: it posts new data to the view only after the view
// took the last (SetViewReady), as the online services do.
class PEStatusLoop
{
public:
    PEStatusLoop(HWND hView, int nRounds) : m_hView(hView), m_nRounds(nRounds)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~PEStatusLoop()
    {
        m_bStop = true;
        m_thread.join();
    }
    void Ready()
    {
        --m_nInFlight;
        m_bReady = true;
    }
    std::atomic<int> m_nInFlight{0};
    std::atomic<int> m_nMaxInFlight{0};
    std::atomic<int> m_nPosted{0};

private:
    void Run()
    {
        while (!m_bStop && m_nPosted < m_nRounds)
        {
            if (!m_bReady.exchange(false))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const int inFlight = ++m_nInFlight;
            m_nMaxInFlight = std::max<int>(m_nMaxInFlight, inFlight);
            ++m_nPosted;
            ZelWindowTable::Post(m_hView, WM_PE_STATUS_DATA, 0, 0);
        }
    }
    HWND m_hView;
    int m_nRounds;
    std::atomic<bool> m_bReady{true};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

TEST_F(PdEditorViewTest, StatusDataIsTakenOneRoundAtATimeAndAProtectedPouIsOnlyAcknowledged)
{
    for (const Pd_PROTECTION protection : {Pd_PROTECTION(1), Pd_PROTECTION(0x101)})
    {
        SCOPED_TRACE(protection);
        Open(50, protection);
        m_shell.m_bStatusOn = TRUE;
        PEStatusLoop loop(m_view->GetSafeHwnd(), 20);
        m_model->m_nViewReady = 0;
        // The view's acknowledgement is what lets the loop post again.
        int acknowledged = 0;
        for (int i = 0; i < 400 && loop.m_nPosted < 20; ++i)
        {
            QTest::qWait(2);
            while (acknowledged < m_model->m_nViewReady)
            {
                ++acknowledged;
                loop.Ready();
            }
        }
        QTest::qWait(20);
        while (acknowledged < m_model->m_nViewReady)
        {
            ++acknowledged;
            loop.Ready();
        }
        EXPECT_EQ(loop.m_nPosted, 20);
        EXPECT_EQ(m_model->m_nViewReady, 20);
        EXPECT_EQ(loop.m_nMaxInFlight, 1);
        EXPECT_EQ(m_model->CountCalls("ColorStatus"), protection == 1 ? 20 : 0);
        m_shell.m_bStatusOn = FALSE;
    }
}

TEST_F(PdEditorViewTest, TheStatusRegionFollowsTheNetworksOnScreen)
{
    Open(300);
    m_shell.m_bStatusOn = TRUE;
    m_view->Relayout();
    EXPECT_EQ(m_model->m_statusRegion.nFirstNetwork, m_view->GetFirstStatusNetwork());
    EXPECT_EQ(m_model->m_statusRegion.nLastNetwork, m_view->GetLastStatusNetwork());
    EXPECT_GE(m_view->GetLastStatusNetwork(), m_view->GetLastVisible() - 1);
    m_view->ScrollTo(TRUE, m_view->GetTable().NetworkTop(200));
    EXPECT_GE(m_model->m_statusRegion.nFirstNetwork, 199);
    EXPECT_EQ(m_model->m_statusRegion.nLastNetwork, m_view->GetLastStatusNetwork());
    EXPECT_GT(m_view->GetLastStatusNetwork(), 200);
    m_shell.m_bStatusOn = FALSE;
}

// A drag held near an edge of the view scrolls it a step each time the drag moves there, so
// that networks off the screen can be reached; elsewhere it scrolls nothing.
TEST_F(PdEditorViewTest, DraggingNearTheViewsEdgesScrollsItAStep)
{
    Open(200);
    m_view->Relayout();
    PEDropTarget target;
    PEPOUScrollBarTable& table = m_view->GetTable();
    const int height = m_view->GetViewHeight();
    // The point as the title part of the first network on screen receives it.
    auto over = [&](int x, int y, DROPEFFECT expected)
    {
        CWnd* wnd = PEGetPartWnd(m_view->GetPart(m_view->GetFirstLaidOut() + 1, PE_PART_TITLE));
        ASSERT_NE(wnd, nullptr);
        CPoint point(x, y);
        m_view->ClientToScreen(&point);
        wnd->ScreenToClient(&point);
        EXPECT_EQ(target.OnDragScroll(wnd, 0, point), expected) << x << "," << y;
    };
    struct Case
    {
        int x;
        int y;
        DROPEFFECT effect;
        int vpos;
    };
    const Case cases[] = {
        {300, height / 2, DROPEFFECT_NONE, 0},    // the middle
        {300, 3, DROPEFFECT_NONE, 0},             // the top, nothing above
        {300, height - 3, DROPEFFECT_SCROLL, 25}, // the bottom: a step down
        {300, height - 3, DROPEFFECT_SCROLL, 50}, // held there: another
        {300, height - PEDropTarget::kScrollInset - 1, DROPEFFECT_NONE, 50},
        {300, 2, DROPEFFECT_SCROLL, 25}, // the top: a step up
    };
    for (const Case& c : cases)
    {
        over(c.x, c.y, c.effect);
        EXPECT_EQ(table.GetScrollPos(TRUE), c.vpos) << c.y;
    }
    ExpectLayoutAgrees("after the drag scrolled");
    // A window outside a program editor view never scrolls.
    CWnd loose;
    EXPECT_EQ(target.OnDragScroll(&loose, 0, CPoint(1, 1)), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragScroll(nullptr, 0, CPoint(1, 1)), DROPEFFECT_NONE);
}

// Printing ----------------------------------------------------------------------------------

TEST_F(PdEditorViewTest, PrintingLaysTheNetworksOutOnPagesWithTheirNumbersBesideTheTitles)
{
    Open(120);
    QPixmap surface(800, 1200);
    QPainter painter(&surface);
    CDC dc(&painter);
    const int pageHeight = 500;
    m_view->SetPrintPageRect(CRect(0, 0, 700, pageHeight + 2 * 32), 96);
    PdPrintOptions options;
    PEWriteSetting("PrintSplitNetworks", 1);
    const int pages = m_view->PaginatePou(&dc, nullptr, options);
    ASSERT_GT(pages, 3);
    EXPECT_EQ(m_view->GetPrintPageCount(), pages);

    std::set<int> titled;
    for (int p = 0; p < pages; ++p)
    {
        const auto [first, last] = m_view->GetPageEntries(p);
        ASSERT_LE(first, last) << "page " << p << " is empty";
        std::set<int> networksOnPage;
        for (int e = first; e <= last; ++e)
        {
            const PENetworkItem& item = m_view->GetPageTable()[static_cast<size_t>(e)];
            EXPECT_GE(item.y, 0);
            EXPECT_LT(item.y, pageHeight);
            networksOnPage.insert(item.network);
            if (item.kind == PE_PART_TITLE)
            {
                titled.insert(item.network);
                // The number is printed beside the title, at the same height.
                ASSERT_LT(e + 1, static_cast<int>(m_view->GetPageTable().size()));
                const PENetworkItem& number = m_view->GetPageTable()[static_cast<size_t>(e + 1)];
                EXPECT_EQ(number.kind, PE_PART_NET_NUMBER);
                EXPECT_EQ(number.y, item.y);
            }
        }
        // Networks are not split: every one that starts on the page ends on it.
        for (int network : networksOnPage)
            for (int q = p + 1; q < pages; ++q)
            {
                const auto [f, l] = m_view->GetPageEntries(q);
                for (int e = f; e <= l; ++e)
                    EXPECT_NE(m_view->GetPageTable()[static_cast<size_t>(e)].network, network);
            }
    }
    EXPECT_EQ(titled.size(), 120u);

    // The whole job to a PDF file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pou.pdf"));
    EXPECT_GT(ZelPrintViewToPdf(m_view.get(), ZelCString(path)), 1);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

// Where the pages break, for networks of many heights on pages of three sizes. A network's
// height is taken from the same networks laid out on one page that holds them all (from the top
// of its first part to the top of the next network's, less the space between networks). With
// networks kept whole: a network that fits on a page is never split, one that starts a page did
// not fit on the rest of the page before, one that starts lower down fits below it, and one taller
// than a page starts at the top of one and goes on by rows on the pages after it.
TEST_F(PdEditorViewTest, ANetworkStartsANewPageOnlyWhenItDoesNotFitOnTheRestOfOne)
{
    QPixmap surface(800, 1200);
    QPainter painter(&surface);
    CDC dc(&painter);
    PdPrintOptions options;
    PEWriteSetting("PrintSplitNetworks", 1);
    // The statement lines of each network; a small network closes each list, so that every
    // network before it has a next one to measure by.
    const std::vector<std::vector<int>> shapes = {
        {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1},
        {2, 20, 3, 1, 70, 2, 12, 12, 12, 40, 1},
        {90, 1, 5, 8, 13, 21, 34, 1},
    };
    // What a network's measured height may differ by from the height measured before its rows
    // are laid out (a text part's margins count there).
    constexpr int kSlack = 12;
    for (const std::vector<int>& shape : shapes)
    {
        Open(static_cast<int>(shape.size()));
        for (size_t i = 0; i < shape.size(); ++i)
        {
            m_model->m_networks[i].lines.assign(static_cast<size_t>(shape[i]), CString("LD     I0.0"));
        }
        m_view->SetPrintPageRect(CRect(0, 0, 700, 100000 + 2 * 32), 96);
        ASSERT_EQ(m_view->PaginatePou(&dc, nullptr, options), 1);
        std::vector<int> top(shape.size(), -1);
        for (const PENetworkItem& item : m_view->GetPageTable())
            if (item.network >= 0 && top[static_cast<size_t>(item.network)] < 0)
                top[static_cast<size_t>(item.network)] = item.y;
        std::vector<int> height(shape.size() - 1);
        for (size_t i = 0; i + 1 < shape.size(); ++i)
        {
            ASSERT_GE(top[i], 0) << i;
            height[i] = top[i + 1] - top[i] - PEPOUScrollBarTable::kNetworkExtra;
        }

        for (const int paperHeight : {300, 500, 800})
        {
            m_view->SetPrintPageRect(CRect(0, 0, 700, paperHeight), 96);
            // The page's body, under its header and over its footer.
            const int pageHeight = m_view->GetPrintAreaRect(PD_PRINT_BODY).Height();
            SCOPED_TRACE("networks of " + std::to_string(shape.size()) + " with " + std::to_string(shape[1]) +
                         " lines second, page " + std::to_string(pageHeight));
            const int pages = m_view->PaginatePou(&dc, nullptr, options);
            // Each network's entries by page, in order.
            std::vector<std::vector<std::pair<int, PENetworkItem>>> entries(shape.size());
            for (int p = 0; p < pages; ++p)
            {
                const auto [first, last] = m_view->GetPageEntries(p);
                ASSERT_LE(first, last) << "page " << p << " is empty";
                for (int e = first; e <= last; ++e)
                {
                    const PENetworkItem& item = m_view->GetPageTable()[static_cast<size_t>(e)];
                    EXPECT_GE(item.y, 0);
                    EXPECT_LT(item.y, pageHeight);
                    if (item.network >= 0)
                        entries[static_cast<size_t>(item.network)].emplace_back(p, item);
                }
            }
            for (size_t i = 0; i + 1 < shape.size(); ++i)
            {
                SCOPED_TRACE("network " + std::to_string(i) + " of height " + std::to_string(height[i]));
                ASSERT_FALSE(entries[i].empty());
                const auto& [page, start] = entries[i].front();
                const int lastPage = entries[i].back().first;
                if (height[i] + kSlack < pageHeight)
                {
                    EXPECT_EQ(lastPage, page) << "a network that fits on a page was split";
                }
                if (height[i] > pageHeight + kSlack)
                {
                    EXPECT_EQ(start.y, 0) << "a network taller than a page does not start at the top of one";
                    EXPECT_GT(lastPage, page);
                }
                if (start.y > 0)
                {
                    EXPECT_LE(start.y + height[i], pageHeight + kSlack) << "it starts where it does not fit";
                }
                if (start.y == 0 && page > 0 && i > 0 && entries[i - 1].back().first == page - 1 &&
                    entries[i - 1].front().first == page - 1)
                {
                    // The network before it ended on the page before: it did not fit below it.
                    const int end =
                        entries[i - 1].front().second.y + height[i - 1] + PEPOUScrollBarTable::kNetworkExtra;
                    EXPECT_GT(end + height[i], pageHeight - kSlack) << "it would have fit on the page before";
                }
                // A part split over pages goes on with its next row.
                for (size_t e = 1; e < entries[i].size(); ++e)
                    if (entries[i][e].second.kind == entries[i][e - 1].second.kind &&
                        entries[i][e].first != entries[i][e - 1].first)
                    {
                        EXPECT_EQ(entries[i][e].second.firstRow, entries[i][e - 1].second.lastRow + 1);
                        EXPECT_EQ(entries[i][e].second.y, 0);
                    }
            }
        }
    }
}

TEST_F(PdEditorViewTest, AProtectedPouPrintsItsPropertiesAndOfItsNetworksOnlyItsComment)
{
    Open(40, 0x101);
    QPixmap surface(800, 1200);
    QPainter painter(&surface);
    CDC dc(&painter);
    m_view->SetPrintPageRect(CRect(0, 0, 700, 1000), 96);
    PdPrintOptions options;
    PEWriteSetting("PrintProperties", 1);
    EXPECT_EQ(m_view->PaginatePou(&dc, nullptr, options), 1);
    ASSERT_EQ(m_view->GetPageTable().size(), 2u);
    EXPECT_EQ(m_view->GetPageTable()[0].network, -2);
    EXPECT_EQ(m_view->GetPageTable()[1].kind, PE_PART_POU_COMMENT);
    EXPECT_GT(m_view->GetPageTable()[1].y, 25) << "the comment stands below the properties block";

    // Without the properties block, and when the properties cannot be read (reported once,
    // no room taken), only the comment.
    PEWriteSetting("PrintProperties", 0);
    EXPECT_EQ(m_view->PaginatePou(&dc, nullptr, options), 1);
    ASSERT_EQ(m_view->GetPageTable().size(), 1u);
    EXPECT_EQ(m_view->GetPageTable()[0].kind, PE_PART_POU_COMMENT);
    PEWriteSetting("PrintProperties", 1);
    m_model->m_failures["GetProperties"] = static_cast<LONG>(0xA0000271);
    m_view->PaginatePou(&dc, nullptr, options);
    ASSERT_EQ(m_view->GetPageTable().size(), 1u);
    EXPECT_EQ(m_view->GetPageTable()[0].y, 0);
    m_model->m_failures.clear();
}

} // namespace
