// The wizard grid (data-set clipboard, appending, page notification), its multi-line cell
// text, and the slave grid (keys, error marks, the reporting drop-down list).
#include <Controls/CGridCtrl.h>
#include <Controls/PdColor.h>
#include <Controls/PdGridControl.h>

#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>
#include <testing/GridKeys.h>
#include <testing/MessageBoxAnswers.h>
#include <testing/TypeKeys.h>
#include <ui/controls/CDialog.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <string>

namespace
{

// A page with a placeholder control where the grid goes; it records the grid's messages.
class Page final : public CDialog
{
public:
    // EnsureCreated comes first because the placeholder takes GetDialog() as its parent. The
    // placeholder gets its geometry and id here, before a grid asks for that id.
    Page()
    {
        EnsureCreated();
        auto* placeholder = new QLineEdit(GetDialog());
        placeholder->setGeometry(10, 10, 300, 200);
        // The grid finds its place by this number: the fixture passes the same 1500 to Create, and
        // the id must be set by then.
        ZelSetCtrlId(placeholder, 1500);
        // The handler stores wParam first and lParam second and returns 0. It captures this, so
        // the page has to stay where it was built.
        OnMessage(WM_PD_GRID_CELL_CHANGED,
                  [this](WPARAM w, LPARAM l)
                  {
                      changed.push_back({static_cast<int>(w), static_cast<int>(l)});
                      return LRESULT(0);
                  });
    }
    // Filled in arrival order and not cleared by the tests, so front() is the first message the
    // page received.
    std::vector<std::pair<int, int>> changed;
};

// A shown and focused 3 by 3 grid on a Page. Each cell holds its row digit followed by its column
// digit, so "31" is row 3, column 1, and a moved row can be recognised by its text. The page is
// declared before the grid, so the grid is destroyed while its page still exists.
struct WizardGridFixture : ::testing::Test
{
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the grid
        // without checking it again.
        ASSERT_TRUE(grid.Create(&page, 1500, 0, 1));
        grid.SetRowCount(3);
        grid.SetColCount(3);
        // Data cells count from 1. Row 0 is the header row and is not part of the 3 set with
        // SetRowCount.
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
            {
                CString v;
                v.Format("%d%d", r, c);
                grid.SetValueRange(CZelGridRange::Cell(r, c), v);
            }
        flags = {1, 1, 1, 1, 1};
        CZelGridStyle s;
        // The style carries the address of the flags, not their values, so the nine cells share
        // this one object.
        s.itemData = reinterpret_cast<DWORD_PTR>(&flags);
        grid.SetStyleRange({1, 1, 3, 3}, s);
        page.GetWidget()->show();
        page.GetWidget()->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the wait has to come
        // before SetFocus and the HasFocus check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.GetWidget(), 120000));
        grid.SetFocus();
        ASSERT_TRUE(grid.HasFocus());
    }
    Page page;
    PdGridControl grid;
    PdGridCellFlags flags;
};

// On success the grid answers to the placeholder's id, and a lookup of 1500 on the page finds the
// grid's widget. Create returns FALSE for a null page and for an id that no control on the page
// has.
TEST_F(WizardGridFixture, TakesThePlaceholdersPlaceAndId)
{
    EXPECT_EQ(grid.GetDlgCtrlID(), 1500);
    EXPECT_EQ(page.GetDlgItemWidget(1500), grid.GetWidget());
    PdGridControl none;
    EXPECT_FALSE(none.Create(nullptr, 1500, 0, 1));
    EXPECT_FALSE(none.Create(&page, 4242, 0, 1));
}

// MoveTab takes FALSE for forward and TRUE for backward. Forward from (3,3) adds row 4 and lands
// on (4,1); backward from there returns to (3,3).
TEST_F(WizardGridFixture, TabInTheLastCellAppendsARow)
{
    grid.SetCurrentCell(3, 3);
    grid.MoveTab(FALSE);
    EXPECT_EQ(grid.GetRowCount(), 4);
    int r = 0, c = 0;
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(c, 1);
    grid.MoveTab(TRUE);
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 3) << "Shift+Tab from column 1 goes to the last column of the row above";

    // With appending off, Tab in the last cell (4,3) must leave the row count at 4.
    grid.m_bAppendAllowed = 0;
    grid.SetCurrentCell(4, 3);
    grid.MoveTab(FALSE);
    EXPECT_EQ(grid.GetRowCount(), 4);
}

// Letters the code page cannot hold, typed into a cell of a dialog's grid and ended by each
// door, the refusal's real box answered each way: the box shows once (its event loop runs inside
// the commit, where the editor loses the focus), the cell keeps its value, and the next key
// moves the current cell.
TEST_F(WizardGridFixture, ARefusedTextLeavesTheGridTakingTheNextKeyByEveryDoorAndAnswer)
{
    // Setting an empty runner lets the real message box open; the runner returned here is put back
    // at the end of the test.
    const ZelModalRunner old = ZelSetModalRunner({nullptr, nullptr});
    QTableView* view = grid.GetView();
    // The grid counts cells from 1 and the Qt model from 0, so cell (3,2) is model index (2,1).
    const auto center = [&](int row, int col)
    { return view->visualRect(view->model()->index(row - 1, col - 1)).center(); };
    // The focus may rest on the view itself or on a child of it, such as an open editor, and both
    // count as being in the grid.
    const auto inGrid = [&](QWidget* w) { return w && (w == view || view->isAncestorOf(w)); };
    // Waits until three things hold at once: no modal window is open, the page is the active
    // window, and some widget has the focus. It returns false at the deadline, so a stuck box
    // fails the test instead of hanging it.
    const auto backOnThePage = [&]
    {
        // Two minutes at the most: far above what the slowest machine takes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (;;)
        {
            // Pending events run before the state is read, since closing a box and moving the
            // focus back may still be queued.
            QCoreApplication::processEvents();
            if (QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() == page.GetWidget() &&
                QApplication::focusWidget() != nullptr)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QTest::qWait(10);
        }
    };
    // The ways out of the editor. Those with commits set try to store the text and so must show
    // the box once; Escape drops the text and must show none. Five doors with three answers make
    // 15 rounds.
    const struct
    {
        const char* name;
        Qt::Key key; // Qt::Key_unknown: a click on the cell below
        bool commits;
    } doors[] = {
        {"Return", Qt::Key_Return, true},     {"Tab", Qt::Key_Tab, true},
        {"Shift+Tab", Qt::Key_Backtab, true}, {"a click on another cell", Qt::Key_unknown, true},
        {"Escape", Qt::Key_Escape, false},
    };
    const std::pair<const char*, zeltest::MessageBoxAnswers::Answer> answers[] = {
        {"Return", zeltest::MessageBoxAnswers::Answer::Return},
        {"Escape", zeltest::MessageBoxAnswers::Answer::Escape},
        {"a click", zeltest::MessageBoxAnswers::Answer::Click},
    };
    // The expected wording comes from the status code itself, so the test follows a change of the
    // text. It is looked for inside the box's text, which may hold more than this.
    const QString refusal = ZelQString(CString(EXString(static_cast<int>(SC_NAME_NOT_IN_CODE_PAGE))));
    // One recorder serves all the rounds, so its answer and its list of texts are set anew at the
    // start of each.
    zeltest::MessageBoxAnswers boxes;
    for (const auto& door : doors)
        for (const auto& [answerName, answer] : answers)
        {
            // Names the door and the answer in each failure message, since all rounds run through
            // the same lines.
            SCOPED_TRACE(std::string(door.name) + ", the box answered by " + answerName);
            boxes.answer = answer;
            boxes.texts.clear();
            // The round before left the current cell somewhere else, so each round goes back to
            // (2,2) with no selection and waits for the page to be active again.
            grid.ClearSelection();
            grid.SetCurrentCell(2, 2);
            view->setFocus();
            ASSERT_TRUE(backOnThePage());
            // Read anew in each round, to be compared with the cell after the refusal.
            const CString before = grid.GetValueRowCol(2, 2);
            QTest::keyClick(view, Qt::Key_F2);
            // F2 opens the editor in the current cell. The keys that follow go to this widget, so
            // a null editor has to end the test here.
            QWidget* editor = grid.GetActiveEditor();
            ASSERT_NE(editor, nullptr);
            editor->setFocus();
            // The text is refused as a whole: storing just the X that starts it would change the
            // cell and fail the comparison with the old value below.
            zeltest::TypeKeys(editor, QStringLiteral("X\u0394\u03C1\u03CC\u03BC\u03BF\u03C2"));
            // The click goes to the viewport, which is the widget that receives an item view's
            // mouse events, while the keys go to the open editor. Backtab is sent with Shift held,
            // as a keyboard sends it.
            if (door.key == Qt::Key_unknown)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center(3, 2));
            else
                QTest::keyClick(editor, door.key, door.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            ASSERT_TRUE(backOnThePage());
            // An exact count catches both a missing box and a second one, which could come if
            // losing the focus to the box started another commit.
            ASSERT_EQ(boxes.texts.size(), door.commits ? 1u : 0u);
            for (const QString& text : boxes.texts)
                EXPECT_TRUE(text.contains(refusal)) << text.toStdString();
            EXPECT_STREQ(grid.GetValueRowCol(2, 2), before);
            // Tab and Shift+Tab open the next cell's editor, as after a stored text.
            if (QWidget* next = grid.GetActiveEditor())
            {
                // An editor that is open now must belong to another cell. If it were still at
                // (2,2), the refused text would be open for editing again.
                EXPECT_FALSE(grid.IsCurrentCell(2, 2));
                // Closes that editor without storing, so that the next key reaches the grid as a
                // movement and is not typed into a cell.
                QTest::keyClick(next, Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(inGrid(QApplication::focusWidget()))
                << "the focus is on " << QApplication::focusWidget()->metaObject()->className();
            // A fatal failure inside the helper would only leave the helper; the macro turns it
            // into an end of this test.
            ASSERT_NO_FATAL_FAILURE(zeltest::ExpectTheNextKeyMovesTheCurrentRow(grid));
            // The count is checked again after the key, because a commit left pending would show
            // its box only now.
            EXPECT_EQ(boxes.texts.size(), door.commits ? 1u : 0u) << "the next key showed a box";
        }
    ZelSetModalRunner(old);
}

// Mode 2 works on whole rows. Cutting at (3,2) takes row 3 as "31", "32", "33" and leaves two
// rows. Pasting at (1,1) puts it in as a new row 1, so the old "11" moves down to row 2.
TEST_F(WizardGridFixture, DataSetRowsCutAndPaste)
{
    grid.m_nClipboardMode = 2;
    grid.SetCurrentCell(1, 1);
    // CanPaste depends on the data set as well as on the cell: this cell's flags are all set, and
    // the answer is still FALSE while the set is empty.
    EXPECT_FALSE(grid.CanPaste()) << "nothing copied yet";
    grid.SetCurrentCell(3, 2);
    ASSERT_TRUE(grid.CutDataSet());
    EXPECT_EQ(grid.GetRowCount(), 2);
    int r = 0, c = 0;
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(r, 2) << "cutting the last row leaves the new last row current";
    EXPECT_EQ(c, 1);
    ASSERT_EQ(grid.m_dataSet.GetSize(), 3);
    // The data set counts from 0, so entry 0 is the row's column 1.
    EXPECT_STREQ(grid.m_dataSet[0], "31");

    grid.SetCurrentCell(1, 1);
    CZelGridStyle s;
    s.itemData = reinterpret_cast<DWORD_PTR>(&flags);
    ASSERT_TRUE(grid.PasteDataSet());
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_STREQ(grid.GetValueRowCol(1, 1), "31");
    EXPECT_STREQ(grid.GetValueRowCol(2, 1), "11");
    // Lets messages still in the queue reach the page before its record is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.changed.empty()) << "every changed cell reaches the page";
    EXPECT_EQ(page.changed.front(), std::make_pair(1, 1));
}

// Cell (1,1) still has the shared flags and can be copied. Cell (2,1) gets itemData 0, so it has
// no flags object at all, and that has to count as no permission.
TEST_F(WizardGridFixture, ACellWithoutPermissionsAllowsNoClipboardCommand)
{
    grid.m_nClipboardMode = 1;
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(grid.CanCopy());
    CZelGridStyle bare;
    bare.itemData = 0;
    grid.SetStyleRange({2, 1, 2, 1}, bare);
    grid.SetCurrentCell(2, 1);
    EXPECT_FALSE(grid.CanCopy());
    EXPECT_FALSE(grid.CanCut());
    EXPECT_FALSE(grid.CanPaste());
    CCmdUI ui(57634);
    // The grid claims the command with TRUE even though the cell does not allow it, and reports
    // the refusal through the disabled CCmdUI.
    EXPECT_TRUE(grid.OnCmdMsg(57634, &ui));
    EXPECT_FALSE(ui.m_bEnabled);
}

// Mode 1 works on columns. The set holds the header and the three rows, four entries in all, so
// entry 0 is "Set 2" and entry 3 is the text of row 3, "32".
TEST_F(WizardGridFixture, ColumnDataSetsCopyTheHeaderToo)
{
    grid.m_nClipboardMode = 1;
    grid.SetValueRange(CZelGridRange::Cell(0, 2), "Set 2");
    grid.SetCurrentCell(2, 2);
    ASSERT_TRUE(grid.CopyDataSet());
    ASSERT_EQ(grid.m_dataSet.GetSize(), 4);
    EXPECT_STREQ(grid.m_dataSet[0], "Set 2");
    EXPECT_STREQ(grid.m_dataSet[3], "32");
}

TEST(MultiLineText, EachLineIsAlignedByItself)
{
    CDC dc;
    CRect rect(0, 0, 200, 100);
    auto lines = PdDrawingAndFormatting::LayoutLines(&dc, "a\nwider line\nmid", rect, DT_CENTER, nullptr);
    ASSERT_EQ(lines.size(), 3u);
    // The line step comes from the same device context that did the layout, so the expected tops
    // follow whatever font the machine has.
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].x, (200 - lines[i].width) / 2) << i;
        EXPECT_EQ(lines[i].top, static_cast<int>(i) * (tm.tmHeight + tm.tmExternalLeading));
    }
    auto right = PdDrawingAndFormatting::LayoutLines(&dc, "a\nbb", rect, DT_RIGHT, nullptr);
    EXPECT_EQ(right[0].x + right[0].width, 200);
    CMemDC mem(200, 100);
    EXPECT_EQ(PdDrawingAndFormatting::DrawMultiLineText(&mem, "x\ny\nz", -1, rect, 0, nullptr, FALSE, 0), 3);
    // An empty text still counts as one line.
    EXPECT_EQ(PdDrawingAndFormatting::DrawMultiLineText(&mem, "", -1, rect, 0, nullptr, FALSE, 0), 1);
    CString many;
    for (int i = 0; i < 40; ++i)
        many += "l\n";
    // The 40 lines exceed the limit of one call: the returned count stops at 32.
    EXPECT_EQ(PdDrawingAndFormatting::DrawMultiLineText(&mem, many, -1, rect, 0, nullptr, FALSE, 0), 32);
}

// Stands in for the slave grid's page: it answers the grid's questions from plain fields and
// records the calls it gets.
class FakeSlavePage final : public IGridCtrlPage
{
public:
    BOOL OnQueryCancel() override { return allowCancel; }
    void EndWithCancel() override { ++cancelled; }
    // Keeps the cell only; a test that wants the text reads it from the grid.
    void OnCellTextChanged(int r, int c, const CString& t) override { texts.push_back({r, c}); }
    // Makes numbers that show both inputs: column 2 with list index 1 gives 201.
    int ProfileFromListIndex(int nCol, int nIndex) override { return 100 * nCol + nIndex; }
    void OnProfileChanged(int nCol, int nProfile, int) override { profiles.push_back(nProfile); }
    BOOL allowCancel = TRUE;
    int cancelled = 0;
    std::vector<std::pair<int, int>> texts;
    std::vector<int> profiles;
};

// The counts here include the fixed row and column, so 5 by 4 leaves data rows 1 to 4 and data
// columns 1 to 3. Each data cell holds "x", and the fixed cells get no text.
struct SlaveGridFixture : ::testing::Test
{
    void SetUp() override
    {
        grid.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 400, 300), 1600);
        grid.SetPage(&page);
        grid.SetRowCount(5);
        grid.SetColumnCount(4);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int r = 1; r < 5; ++r)
            for (int c = 1; c < 4; ++c)
                grid.SetItemText(r, c, "x");
        grid.GetWidget()->show();
    }
    CGridCtrl grid;
    FakeSlavePage page;
};

// Valid rows are 0 to 4 and valid columns 0 to 3, so row 5 and column 4 are the first ones
// outside. Setters return FALSE there, and getters give an empty text or 0.
TEST_F(SlaveGridFixture, OperationsOutsideTheGridDoNothing)
{
    EXPECT_FALSE(grid.SetItemText(5, 1, "y"));
    EXPECT_FALSE(grid.SetItemFlag(1, 4, 1));
    EXPECT_STREQ(grid.GetItemText(-1, 0), "");
    EXPECT_EQ(grid.GetItemData(9, 9), 0u);
    EXPECT_TRUE(grid.SetItemData(2, 2, 77));
    EXPECT_EQ(grid.GetItemData(2, 2), 77u);
}

// HandleKey takes the key, then Shift, then Ctrl. Tab at column 3 is the way out of the grid and
// sets column 1; Tab at column 2 just moves to column 3. Ctrl+Down goes to the last row, 4, and
// Ctrl+Up to the first data row.
TEST_F(SlaveGridFixture, TabLeavesTheGridAndSetsTheReturnColumn)
{
    grid.SetFocusCell(2, 3);
    grid.HandleKey(VK_TAB, FALSE, FALSE);
    int r = 0, c = 0;
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(c, 1) << "coming back starts at the first data column";
    grid.HandleKey(VK_TAB, TRUE, FALSE);
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(c, 3) << "Shift+Tab at the first data column sets the last column";
    grid.SetFocusCell(2, 2);
    grid.HandleKey(VK_TAB, FALSE, FALSE);
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(c, 3);
    grid.HandleKey(VK_DOWN, FALSE, TRUE);
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(r, 4);
    grid.HandleKey(VK_UP, FALSE, FALSE);
    grid.HandleKey(VK_UP, FALSE, TRUE);
    grid.GetCurrentCell(r, c);
    EXPECT_EQ(r, 1) << "not into the fixed row";
}

// On a read-only cell Delete neither changes the text nor tells the page; on an editable one it
// does both, once. Escape asks OnQueryCancel first and calls EndWithCancel only when the answer is
// TRUE.
TEST_F(SlaveGridFixture, DeleteEmptiesEditableCellsOnlyAndEscapeAsksThePage)
{
    grid.SetItemEditable(2, 2, FALSE);
    EXPECT_TRUE(grid.GetItemState(2, 2) & GVIS_READONLY);
    grid.SetFocusCell(2, 2);
    grid.HandleKey(VK_DELETE, FALSE, FALSE);
    EXPECT_STREQ(grid.GetItemText(2, 2), "x");
    EXPECT_TRUE(page.texts.empty());
    grid.SetFocusCell(2, 3);
    grid.HandleKey(VK_DELETE, FALSE, FALSE);
    EXPECT_STREQ(grid.GetItemText(2, 3), "");
    EXPECT_EQ(page.texts, (std::vector<std::pair<int, int>>{{2, 3}}));

    page.allowCancel = FALSE;
    grid.HandleKey(VK_ESCAPE, FALSE, FALSE);
    EXPECT_EQ(page.cancelled, 0);
    page.allowCancel = TRUE;
    grid.HandleKey(VK_ESCAPE, FALSE, FALSE);
    EXPECT_EQ(page.cancelled, 1);
}

TEST_F(SlaveGridFixture, ErrorFlagDrawsAZigzagUnderTheTextUntilCleared)
{
    // The points are two pixels apart in x and alternate between y and y + 2, so a width of 8 from
    // x = 10 takes five points.
    std::vector<CPoint> pts = CGridCtrl::ErrorMarkPoints(10, 20, 8);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts[1], CPoint(12, 22));
    EXPECT_EQ(pts[2], CPoint(14, 20));
    EXPECT_EQ(pts[3], CPoint(16, 22));

    grid.SetItemText(1, 1, "WWWWWW");
    // Six wide letters in a widened column give the mark enough length to be counted reliably.
    grid.SetColumnWidth(1, 120);
    // Counts the cell's pixels that have exactly the mark's colour. Each call grabs the view anew,
    // so it sees the flag's current state.
    auto redCount = [&]
    {
        QImage img = grid.GetView()->viewport()->grab().toImage();
        CRect cell = grid.CalcRectFromRowCol(1, 1);
        QColor mark = ZelQColor(PdColor(21).m_color);
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                n += img.pixelColor(x, y) == mark;
        return n;
    };
    int before = redCount();
    grid.SetItemFlag(1, 1, 1);
    EXPECT_GT(redCount(), before + 5);
    grid.SetItemFlag(1, 1, 0);
    // Equality, not just a smaller count, shows that clearing the flag leaves no piece of the mark
    // behind.
    EXPECT_EQ(redCount(), before);
}

// The cell's text "S-1" is no item by itself but begins "S-1.1" at index 1, so merely opening the
// list reports 100 * 2 + 1 = 201. Choosing index 2 reports 202 before the edit has ended.
TEST_F(SlaveGridFixture, OpeningTheDropDownListReportsItsSelection)
{
    grid.SetItemChoices(3, 2, {"S-0.0", "S-1.1", "S-7.F"});
    grid.SetItemText(3, 2, "S-1");
    grid.SetFocusCell(3, 2);
    ASSERT_TRUE(grid.StartEditing());
    EXPECT_EQ(page.profiles, (std::vector<int>{201})) << "the item that begins with the cell's text";
    auto* combo = qobject_cast<QComboBox*>(grid.GetActiveEditor());
    ASSERT_NE(combo, nullptr);
    // QComboBox signals an index change made by code as well, so this reaches the page as a user's
    // choice would.
    combo->setCurrentIndex(2);
    EXPECT_EQ(page.profiles.back(), 202);
    // TRUE stores the chosen item's whole text in place of the "S-1" the cell began with.
    grid.EndEditing(TRUE);
    EXPECT_STREQ(grid.GetItemText(3, 2), "S-7.F");
}

} // namespace
