// The title, comment, number bar and gutter parts on their own host window, and the drop
// target's dispatch.
#include <ProgramEditor/view/PEDropTarget.h>
#include <ProgramEditor/parts/PEGutterCtrl.h>
#include <ProgramEditor/parts/PENetNumberCtrl.h>
#include <ProgramEditor/view/PEShared.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>

#include <testing/PEFakeModel.h>
#include <testing/PEFakeShell.h>

#include <Controls/PdFont.h>

#include <ui/windows/CWnd.h>

#include <QApplication>
#include <QMimeData>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A host that records what its parts tell it.
class PEHost final : public CWnd
{
public:
    // Registers one recording handler per listed message. A message missing from the list is not
    // recorded, so counting it gives 0 even if a part sent it; add it here before testing for it.
    PEHost()
    {
        for (UINT msg : {WM_PE_LAYOUT, WM_PE_CURSOR_MOVED, WM_PE_LEAVE_UP, WM_PE_LEAVE_DOWN, WM_PE_END_SELECTION,
                         WM_PE_SELECT_AT, WM_PE_EXTEND_AT, WM_PE_CLEAR_SELECTION, WM_PE_SCROLL, WM_PE_TITLE_CLICK,
                         WM_PE_EXTEND_TO_NETWORK, WM_PE_SELECT_NETWORK, WM_PE_BEFORE_FOCUS, WM_PE_FOCUS_GAINED,
                         WM_PE_DELETE_KEY, WM_PE_IS_SELECTING, UINT(0x803D)})
        {
            OnMessage(msg,
                      [this, msg](WPARAM w, LPARAM l)
                      {
                          m_messages.push_back({msg, w, l});
                          // Read when the message arrives, so a test can change the answer at any
                          // time. All other messages answer 0.
                          return msg == WM_PE_IS_SELECTING ? m_selecting : LRESULT(0);
                      });
        }
    }
    int Count(UINT msg) const
    {
        int n = 0;
        for (const auto& m : m_messages)
            n += m.msg == msg ? 1 : 0;
        return n;
    }
    struct Message
    {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> m_messages;
    LRESULT m_selecting = 0;
};

class PEPartsTest : public ::testing::Test
{
protected:
    // The keyboard and mouse tests need a shown, active host. The wait allows up to two minutes
    // for a slow machine and ends as soon as the window is active.
    void SetUp() override
    {
        m_host.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 600, 400), 1);
        m_host.GetWidget()->show();
        m_host.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_host.GetWidget(), 120000));
    }

    // Builds a part the way the tests need it: POU id, window, binding to a network, then the
    // position, whose height the bound part measures itself. The network index counts from 0. The
    // caller owns the part and must let it go before the fixture's host, which a local variable in
    // a test does.
    template <class Part> std::unique_ptr<Part> Make(int network, Pd_PROTECTION protection = 1)
    {
        auto part = std::make_unique<Part>();
        const Pd_ID id(1000, 0, protection, GUID_NULL);
        part->SetPouId(id);
        EXPECT_TRUE(part->Create(&m_host, 1000));
        part->Initialize(id, 0, network);
        RECT rect{0, 10, 500, 10 + part->GetHeight(FALSE)};
        RECT visible{};
        const RECT clip{0, 0, 600, 400};
        part->SetPosition(&rect, &visible, &clip);
        return part;
    }

    // Declared before the host, so shell and model exist when it is built and are still there when
    // it is destroyed.
    PEFakeShell m_shell;
    PEFakeModel m_model{5};
    PEHost m_host;
};

TEST_F(PEPartsTest, TextHeightsFollowLinesAndTheTitleStartsBesideTheNumberLabel)
{
    auto comment = Make<PECommentCtrl>(1); // network 2 has no comment
    const int line = comment->GetLineHeight();
    EXPECT_EQ(comment->GetHeight(FALSE), line + 4) << "an empty comment is one line plus 4";
    auto longComment = Make<PECommentCtrl>(0); // two lines
    EXPECT_EQ(longComment->GetHeight(FALSE), 2 * line + 4);
    auto title = Make<PETitleCtrl>(0);
    EXPECT_EQ(title->GetHeight(FALSE), title->GetLineHeight());
    // The title begins one pixel to the right of the number label.
    EXPECT_EQ(title->GetWidget()->x(), PEGetNumberLabelWidth() + 1);
    RECT caret{};
    title->GetCursorRect(&caret);
    EXPECT_GE(caret.left, PEGetNumberLabelWidth() + 1);
}

TEST_F(PEPartsTest, TypingGoesToTheModelAndOvertypeNeverReplacesALineEnd)
{
    auto comment = Make<PECommentCtrl>(0);
    comment->SetCursorLocation(0, 0, 0);
    QPlainTextEdit* edit = comment->GetTextEdit();
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(m_model.m_networks[0].comment, CString("abComment of network 1\r\nsecond line"));

    m_shell.m_nEditMode = 1;
    // The field separates lines with a single newline, while the model stores a carriage return
    // before it. After "ab" the first line has 22 characters, so the cursor goes to 21, just
    // before the "1" that X replaces.
    const int lineEnd = static_cast<int>(edit->toPlainText().indexOf('\n'));
    comment->SetCursorLocation(0, lineEnd - 1, 0);
    QTest::keyClicks(edit, "XY");
    // X replaced the last character of the line; Y met the line end and was inserted.
    EXPECT_EQ(m_model.m_networks[0].comment, CString("abComment of network XY\r\nsecond line"));
    // Back to insert mode, so the next key tests the failing store and not overtyping.
    m_shell.m_nEditMode = 0;

    // A failing store is reported and the model keeps what it had.
    m_model.Fail("SetNetComment", static_cast<LONG>(0xA0000555));
    QTest::keyClicks(edit, "z");
    EXPECT_EQ(m_model.m_networks[0].comment, CString("abComment of network XY\r\nsecond line"));
    ASSERT_FALSE(m_shell.m_reports.empty());
    EXPECT_EQ(m_shell.m_reports.back().second, static_cast<LONG>(0xA0000555));
}

TEST_F(PEPartsTest, EnterGrowsTheCommentAtOnceAndTheHostLaysOutAfterTheKey)
{
    auto comment = Make<PECommentCtrl>(1);
    comment->SetCursorLocation(0, 0, 0);
    const int before = comment->GetWidget()->height();
    // Drops the messages from creation and positioning, so the count below covers the Enter key
    // alone.
    m_host.m_messages.clear();
    QTest::keyClick(comment->GetTextEdit(), Qt::Key_Return);
    // The host only records messages and moves nothing, so the part must have resized itself.
    EXPECT_GT(comment->GetWidget()->height(), before);
    EXPECT_EQ(m_host.Count(WM_PE_LAYOUT), 1);
    EXPECT_EQ(m_model.m_networks[1].comment, CString("\r\n"));
}

// The keys a text part's field edits with itself (undo, redo, cut, delete a word) store what
// they leave at once, as typing does: the view reloads its parts on every relayout and scroll,
// and a reload must not bring back the text the key took away.
TEST_F(PEPartsTest, EveryEditingKeyOfTheFieldStoresItsTextBeforeTheNextReload)
{
    // One key sequence with the text it should leave. For cut and delete a word, the expected text
    // is worked out from the part's own text in the loop, and the shown field is not used.
    struct Key
    {
        const char* name;
        std::vector<QKeySequence::StandardKey> keys; // pressed after "ab" typed at the start
        int selection;                               // characters selected before the last key
        const char* shown;                           // the text left, before the part's own text
    };
    const std::vector<Key> keys = {
        {"undo", {QKeySequence::Undo}, 0, ""},
        {"redo", {QKeySequence::Undo, QKeySequence::Redo}, 0, "ab"},
        {"cut", {QKeySequence::Cut}, 3, ""},
        {"delete a word", {QKeySequence::DeleteStartOfWord}, 0, ""},
    };
    struct Kind
    {
        const char* name;
        std::function<std::unique_ptr<PETextBaseCtrl>()> make;
        // Gives a reference into the model, so the loop can both read the stored text and put the
        // original back.
        std::function<CString&()> stored;
    };
    const std::vector<Kind> kinds = {
        {"title", [this] { return std::unique_ptr<PETextBaseCtrl>(Make<PETitleCtrl>(0)); },
         [this]() -> CString& { return m_model.m_networks[0].title; }},
        {"network comment", [this] { return std::unique_ptr<PETextBaseCtrl>(Make<PECommentCtrl>(0)); },
         [this]() -> CString& { return m_model.m_networks[0].comment; }},
        {"unit comment", [this] { return std::unique_ptr<PETextBaseCtrl>(Make<PEPOUCommentCtrl>(0)); },
         [this]() -> CString& { return m_model.m_pouComment; }},
    };
    for (const Kind& kind : kinds)
        for (const Key& key : keys)
        {
            SCOPED_TRACE(std::string(kind.name) + ", " + key.name);
            // A copy taken before any typing, because the stored text changes with every key.
            const CString original = kind.stored();
            std::unique_ptr<PETextBaseCtrl> part = kind.make();
            QPlainTextEdit* edit = part->GetTextEdit();
            const QString own = edit->toPlainText();
            part->SetCursorLocation(0, 0, 0);
            QTest::keyClicks(edit, "ab");
            // Without this, a key that had nothing to undo or cut could seem to work.
            ASSERT_EQ(edit->toPlainText(), "ab" + own);
            // Cut selects three characters from the start, "ab" and the first of the part's own.
            // Delete a word needs the cursor at the end of the first word: for "Comment of network
            // 1" the space is at 7, and the typed "ab" moves it to 9.
            if (key.selection > 0)
                part->SetCursorLocation(0, 0, key.selection);
            else if (key.keys.back() == QKeySequence::DeleteStartOfWord)
                part->SetCursorLocation(0, static_cast<int>(own.indexOf(QLatin1Char(' '))) + 2, 0);
            // Sent to the field as the platform's standard shortcuts; redo needs the undo before
            // it to have something to bring back.
            for (QKeySequence::StandardKey standard : key.keys)
                QTest::keySequence(edit, QKeySequence(standard));
            const QString shown = edit->toPlainText();
            // Cut leaves the own text without its first character. Delete a word leaves it from
            // its first space on, so "Comment of network 1" becomes " of network 1".
            if (key.keys.back() == QKeySequence::Cut || key.keys.back() == QKeySequence::DeleteStartOfWord)
                EXPECT_EQ(
                    shown.toStdString(),
                    own.mid(key.keys.back() == QKeySequence::Cut ? 1 : own.indexOf(QLatin1Char(' '))).toStdString());
            else
                EXPECT_EQ(shown.toStdString(), (QString::fromLatin1(key.shown) + own).toStdString());
            // The line ends are brought to the field's form first, as the two texts would
            // otherwise differ on every comment of several lines.
            QString model = ZelQString(kind.stored());
            model.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(model.toStdString(), shown.toStdString()) << "the model keeps what the field shows";
            // Reload reads the text from the model again, so an edit that reached only the field
            // would be lost here.
            part->Reload();
            EXPECT_EQ(edit->toPlainText().toStdString(), shown.toStdString()) << "a reload keeps what the key left";
            // The part goes first, so none is live while the text under it is replaced. The next
            // round then starts from the original text.
            part.reset();
            kind.stored() = original;
        }
}

TEST_F(PEPartsTest, ArrowsAtTheEdgesLeaveThePartUnlessThePouIsProtected)
{
    // This title has a single line, so its only row is both the first and the last, and Up and
    // Down both leave.
    auto title = Make<PETitleCtrl>(2);
    title->SetCursorLocation(0, 0, 0);
    m_host.m_messages.clear();
    QTest::keyClick(title->GetTextEdit(), Qt::Key_Up);
    EXPECT_EQ(m_host.Count(WM_PE_LEAVE_UP), 1);
    QTest::keyClick(title->GetTextEdit(), Qt::Key_Down);
    EXPECT_EQ(m_host.Count(WM_PE_LEAVE_DOWN), 1);

    // The empty comment is one line as well, so Down would leave it if the POU were not protected.
    auto locked = Make<PECommentCtrl>(1, 0x100); // protected, no write access
    locked->SetCursorLocation(0, 0, 0);
    m_host.m_messages.clear();
    QTest::keyClick(locked->GetTextEdit(), Qt::Key_Down);
    EXPECT_EQ(m_host.Count(WM_PE_LEAVE_DOWN), 0);
    // Read only, too: typing changes nothing.
    QTest::keyClicks(locked->GetTextEdit(), "q");
    EXPECT_TRUE(m_model.m_networks[1].comment.IsEmpty());
}

TEST_F(PEPartsTest, HelpOfACommentAddsTheEditorCode)
{
    auto comment = Make<PECommentCtrl>(0);
    // The editor changes after the part was made, so the help context has to be worked out when it
    // is asked for.
    m_shell.m_nEditor = 1;
    EXPECT_EQ(comment->GetHelpContext(), 35021);
    CString position;
    comment->GetPositionText(&position);
    EXPECT_EQ(position, m_shell.LoadText(IDS_PE_POS_COMMENT));
}

TEST_F(PEPartsTest, TheNumberBarMarksInvalidAndSelectedNetworks)
{
    // The set holds indexes from 0, while the label counts from 1: index 3 is shown as 4.
    m_model.m_invalid.insert(3);
    auto valid = Make<PENetNumberCtrl>(2);
    auto invalid = Make<PENetNumberCtrl>(3);
    EXPECT_EQ(valid->GetLabelText(), m_shell.LoadText(IDS_PE_NETWORK) + " 3");
    EXPECT_EQ(invalid->GetLabelText(), m_shell.LoadText(IDS_PE_NETWORK_INVALID) + " 4");
    EXPECT_EQ(valid->GetLabelColor(FALSE), 35);
    EXPECT_EQ(invalid->GetLabelColor(FALSE), 50);
    invalid->SetSelected(TRUE);
    EXPECT_EQ(invalid->GetLabelColor(FALSE), 53);
    // The network is still invalid and selected here; with colour printing off, the printed label
    // gives up the 53 for 272.
    m_shell.m_bPrintInColor = FALSE;
    EXPECT_EQ(invalid->GetLabelColor(TRUE), 272);
}

TEST_F(PEPartsTest, AFailureWhilePaintingIsReportedOnceAfterThePaint)
{
    auto bar = Make<PENetNumberCtrl>(1);
    // Set after the part was made, so the failure meets the repaint below and not the creation.
    m_model.Fail("IsValidNet", static_cast<LONG>(0xA0000777));
    m_host.m_messages.clear();
    bar->Repaint();
    EXPECT_TRUE(m_shell.m_reports.empty()) << "no message box inside the paint";
    // The report comes through the event loop and the window table once the paint is over.
    EXPECT_TRUE(QTest::qWaitFor(
        [&]
        {
            // The report needs both steps: the wait runs Qt's event loop, and this call delivers
            // what is pending in the window table.
            ZelWindowTable::DeliverPending();
            return m_host.Count(0x803D) > 0;
        },
        120000));
    // The host merely records the message, so the count shows that one failure led to one report.
    EXPECT_EQ(m_host.Count(0x803D), 1);
}

TEST_F(PEPartsTest, TheNumberBarSelectsAndGivesItsBookmarkToTheGutter)
{
    // Declared before the bar, which keeps a plain pointer to it; locals are destroyed in reverse
    // order, so the bar goes first.
    auto gutter = std::make_unique<PEGutterCtrl>();
    gutter->Create(&m_host, 1001);
    auto bar = Make<PENetNumberCtrl>(2);
    bar->SetGutter(gutter.get());
    m_model.m_bookmarks.insert({2, 0});
    // The bar finds the bookmark of its own network in the model and passes the given position on
    // to the gutter, which then holds 77 as its one mark.
    bar->ShowBookmark(77);
    ASSERT_EQ(gutter->GetBookmarkMarks().size(), 1u);
    EXPECT_EQ(gutter->GetBookmarkMarks()[0], 77);

    m_host.m_messages.clear();
    QTest::mouseClick(bar->GetWidget(), Qt::LeftButton);
    ASSERT_EQ(m_host.Count(WM_PE_TITLE_CLICK), 1);
    // Reading the first entry also demands that the title click comes before any other message of
    // the click. The network is given as its index, 2, not as the label's 3.
    EXPECT_EQ(m_host.m_messages[0].wParam, 2u);
    QTest::mouseDClick(bar->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(m_host.Count(WM_PE_SELECT_NETWORK), 1);
}

TEST_F(PEPartsTest, GutterClicksSelectAndDraggingBeyondItsEdgeScrolls)
{
    auto gutter = std::make_unique<PEGutterCtrl>();
    gutter->Create(&m_host, 1001);
    RECT rect{0, 0, PE_GUTTER_WIDTH, 300};
    RECT visible{};
    const RECT clip{0, 0, 600, 400};
    gutter->SetPosition(&rect, &visible, &clip);

    QTest::mousePress(gutter->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 120));
    // The gutter's messages wait in the window table until they are delivered; the counts below
    // would be 0 without this.
    ZelWindowTable::DeliverPending();
    EXPECT_EQ(m_host.Count(WM_PE_CLEAR_SELECTION), 1);
    ASSERT_EQ(m_host.Count(WM_PE_SELECT_AT), 1);
    QTest::mouseMove(gutter->GetWidget(), QPoint(5, -40));
    // The move and the timer are also called directly, so the test depends neither on Qt passing
    // on the move nor on waiting for a timer to run out.
    gutter->OnMouseMove(0, CPoint(5, -40));
    gutter->OnTimer(0);
    ZelWindowTable::DeliverPending();
    bool scrolledUp = false;
    // The scroll distance is how far the pointer is beyond the edge, -40 here. It travels in an
    // unsigned WPARAM, so it must be cast back to a signed type before comparing.
    for (const auto& m : m_host.m_messages)
        scrolledUp = scrolledUp || (m.msg == WM_PE_SCROLL && static_cast<int>(static_cast<LONG_PTR>(m.wParam)) == -40);
    EXPECT_TRUE(scrolledUp);
    // Ends the drag, so the Shift-click below begins from a released button.
    QTest::mouseRelease(gutter->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, -40));

    // Shift-click without an active selection starts it at the cursor's network.
    m_host.m_messages.clear();
    // The host now answers that no selection is active, which is what makes the gutter send 1 as
    // lParam.
    m_host.m_selecting = 0;
    QTest::mousePress(gutter->GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 50));
    ZelWindowTable::DeliverPending();
    ASSERT_EQ(m_host.Count(WM_PE_EXTEND_AT), 1);
    for (const auto& m : m_host.m_messages)
    {
        if (m.msg == WM_PE_EXTEND_AT)
        {
            EXPECT_EQ(m.lParam, 1);
        }
    }
    QTest::mouseRelease(gutter->GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 50));

    // Edit-in-RUN mode keeps the ordinary cursor.
    EXPECT_NE(gutter->OnSetCursor(CPoint(5, 5)), nullptr);
    m_shell.m_bRunModeEdit = TRUE;
    // Null means that the gutter sets no cursor of its own.
    EXPECT_EQ(gutter->OnSetCursor(CPoint(5, 5)), nullptr);
}

// A window that takes drops, and one that does not.
class PEDropWindow final : public CWnd, public IPEDropHandler
{
public:
    // Counts the call, then answers copy; OnDragOver answers move, so the test can tell which
    // handler the target reached.
    DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) override { return ++m_nEnter, DROPEFFECT_COPY; }
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_MOVE; }
    BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) override { return TRUE; }
    void OnDragLeave() override { ++m_nLeave; }
    int m_nEnter = 0;
    int m_nLeave = 0;
};

TEST(PEDropTargetTest, EventsGoToTheWindowsHandlerAndNowhereElse)
{
    PEDropTarget target;
    PEDropWindow taker;
    CWnd other;
    // Declared before the data object that is built on its address, and so destroyed after it.
    QMimeData mime;
    COleDataObject data(&mime);
    EXPECT_EQ(target.OnDragEnter(&taker, &data, 0, CPoint()), DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragOver(&taker, &data, 0, CPoint()), DROPEFFECT_MOVE);
    EXPECT_TRUE(target.OnDrop(&taker, &data, DROPEFFECT_COPY, CPoint()));
    target.OnDragLeave(&taker);
    EXPECT_EQ(taker.m_nLeave, 1);

    // A plain CWnd has no drop handler, so the target itself refuses with no effect and no drop.
    EXPECT_EQ(target.OnDragEnter(&other, &data, 0, CPoint()), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(&other, &data, DROPEFFECT_COPY, CPoint()));
    EXPECT_EQ(target.OnDragEnter(&taker, nullptr, 0, CPoint()), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragEnter(nullptr, &data, 0, CPoint()), DROPEFFECT_NONE);
    // Still 1 from the first call: with a null data object the target refuses before it asks the
    // handler.
    EXPECT_EQ(taker.m_nEnter, 1);
}

} // namespace
