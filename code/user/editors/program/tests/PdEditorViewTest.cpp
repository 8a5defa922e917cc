// The program editor view offscreen: a POU of thousands of networks through the pool of 18
// rows, keys across parts and pages, appending at the end, network commands, bookmarks and
// the program-status handshake. After every step the parts on screen must stand where the
// height table says their networks lie.
#include <ProgramEditor/PdEditorView.h>

#include <ProgramEditor/PEGutterCtrl.h>
#include <ProgramEditor/PETextBaseCtrl.h>

#include "PEFakeModel.h"
#include "PEFakeShell.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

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
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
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
        for (int row = 0; row < PE_PART_ROWS; ++row) {
            for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind) {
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
    EXPECT_EQ(m_view->GetCursor().network, 269);  // "Title 270" after network 250
    EXPECT_EQ(m_view->GetCursor().kind, PE_PART_TITLE);
    ExpectLayoutAgrees("found");
}

}  // namespace
