// The grid core: in-place editing, inserting and removing rows, cut and paste of a block,
// undo through the owner's hook, and painting only what is visible.
#include <ui/controls/CZelGrid.h>

#include <ui/windows/CWinApp.h>

#include <testing/GridKeys.h>
#include <testing/MessageBoxAnswers.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <chrono>
#include <string>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// The owner's undo list: every change the grid reports, undone in reverse order.
struct UndoSink final : IZelGridEditSink
{
    // The cell's position and the text it held before the change are all that Undo needs to put it
    // back.
    struct Change
    {
        int row, col;
        CString old;
    };
    // The one text turned down is "refused", so a test provokes a refusal by typing it. Nothing is
    // recorded here, because the cell has not changed yet.
    BOOL OnCellChanging(int row, int col, const CString&, const CString& newValue) override
    {
        return newValue != "refused";
    }
    void OnCellChanged(int row, int col, const CString& oldValue) override { changes.push_back({row, col, oldValue}); }
    void Undo(CZelGrid& grid)
    {
        if (changes.empty())
            return;
        // The entry is copied out and popped before the grid is written. That write must not come
        // back through OnCellChanged: it would push a new entry for each one popped, and a loop
        // that empties the list would never end.
        Change c = changes.back();
        changes.pop_back();
        grid.SetValueRange(CZelGridRange::Cell(c.row, c.col), c.old, FALSE);
    }
    std::vector<Change> changes;
};

// Five rows by three columns, where each cell's text names its own address, so a value found
// elsewhere shows where it came from.
struct GridFixture : ::testing::Test
{
    void SetUp() override
    {
        grid.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 400, 300), 200);
        // The sink is attached before the fill, yet the tests count changes from an empty list:
        // values set by the program are not reported, only edits, cuts and pastes.
        grid.SetEditSink(&sink);
        grid.SetRowCount(5);
        grid.SetColCount(3);
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 3; ++c)
            {
                CString v;
                // Rows and columns count from 1, so row 4, column 2 gives 'A' + 2 - 1 = 'B' and
                // the text "B4".
                v.Format("%c%d", 'A' + c - 1, r);
                grid.SetValueRange(CZelGridRange::Cell(r, c), v);
            }
        grid.GetWidget()->show();
    }
    CString Value(int r, int c) const { return grid.GetValueRowCol(r, c); }
    CZelGrid grid;
    UndoSink sink;
};

TEST_F(GridFixture, EditsACellInPlace)
{
    // StartEditing takes no address; it opens the editor on the current cell, so the cell has to
    // be chosen first.
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    ASSERT_TRUE(grid.StartEditing());
    auto* edit = qobject_cast<QLineEdit*>(grid.GetActiveEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("B2"));
    // This changes the editor alone. The text reaches the cell when EndEditing(TRUE) commits it,
    // after the sink has agreed.
    edit->setText(QStringLiteral("Motor"));
    EXPECT_TRUE(grid.EndEditing(TRUE));
    EXPECT_STREQ(Value(2, 2), "Motor");
    // One commit gives exactly one entry, holding the text from before the edit.
    ASSERT_EQ(sink.changes.size(), 1u);
    EXPECT_STREQ(sink.changes[0].old, "B2");

    // The owner can refuse a value; a read-only cell does not edit at all.
    grid.StartEditing();
    qobject_cast<QLineEdit*>(grid.GetActiveEditor())->setText(QStringLiteral("refused"));
    grid.EndEditing(TRUE);
    EXPECT_STREQ(Value(2, 2), "Motor");
    CZelGridStyle ro;
    ro.readOnly = TRUE;
    grid.SetStyleRange(CZelGridRange::Cell(3, 1), ro);
    grid.SetCurrentCell(3, 1);
    EXPECT_FALSE(grid.StartEditing());
}

TEST_F(GridFixture, ComboCellEditsFromItsChoices)
{
    CZelGridStyle combo;
    combo.control = GX_IDS_CTRL_COMBOBOX;
    combo.choices = std::vector<CString>{"BOOL", "WORD", "DWORD"};
    grid.SetStyleRange(CZelGridRange::Cell(1, 3), combo);
    grid.SetValueRange(CZelGridRange::Cell(1, 3), "WORD");
    grid.SetCurrentCell(1, 3);
    ASSERT_TRUE(grid.StartEditing());
    auto* box = qobject_cast<QComboBox*>(grid.GetActiveEditor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("WORD"));
    // The cell's "WORD" is choice 1 in the list; index 2 is "DWORD", which the commit then stores
    // as text.
    box->setCurrentIndex(2);
    grid.EndEditing(TRUE);
    EXPECT_STREQ(Value(1, 3), "DWORD");
}

// A list cell takes only what the user chooses: an empty cell, or one whose text is none of the
// choices, opens with nothing chosen, and letters that match no choice store nothing (the
// first choice was taken unasked); letters that match one choose it.
TEST_F(GridFixture, AListCellStoresOnlyAChoiceTheUserMade)
{
    CZelGridStyle combo;
    combo.control = GX_IDS_CTRL_COMBOBOX;
    combo.choices = std::vector<CString>{"BOOL", "WORD", "DWORD"};
    // A range reads top, left, bottom, right, so this one covers rows 1 and 2 of column 3.
    grid.SetStyleRange(CZelGridRange{1, 3, 2, 3}, combo);
    grid.SetValueRange(CZelGridRange::Cell(1, 3), "");
    // The program may store a text that the list does not offer; only the user is held to the
    // choices.
    grid.SetValueRange(CZelGridRange::Cell(2, 3), "REAL");
    // The cases share one grid, so their order matters: those that store nothing come first, while
    // row 1 is still empty and row 2 still holds "REAL". After the key "W", row 1 holds a real
    // choice and would no longer open with nothing chosen.
    const struct
    {
        int row;
        const char* keys;
        const char* stored;
    } cases[] = {{1, "", ""}, {1, "FOO", ""}, {2, "", "REAL"}, {2, "XYZ", "REAL"}, {1, "W", "WORD"}, {2, "D", "DWORD"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + " keys " + c.keys);
        grid.SetCurrentCell(c.row, 3);
        ASSERT_TRUE(grid.StartEditing());
        auto* box = qobject_cast<QComboBox*>(grid.GetActiveEditor());
        ASSERT_NE(box, nullptr);
        if (*c.keys == 0)
        {
            EXPECT_EQ(box->currentIndex(), -1) << "nothing chosen while the cell holds no choice";
        }
        // The letters go in one at a time, as a user types them. "D" is enough for "DWORD", since
        // no other choice begins with it.
        for (const char* k = c.keys; *k; ++k)
            QTest::keyClick(box, *k);
        grid.EndEditing(TRUE);
        EXPECT_STREQ(Value(c.row, 3), c.stored);
    }
}

TEST_F(GridFixture, InsertsRemovesAndHidesRows)
{
    // The second argument is a count here: two blank rows go in at row 2, 5 + 2 = 7, and the old
    // row 2 moves to row 4.
    ASSERT_TRUE(grid.InsertRows(2, 2));
    EXPECT_EQ(grid.GetRowCount(), 7);
    EXPECT_STREQ(Value(2, 1), "");
    EXPECT_STREQ(Value(4, 1), "A2");
    // Here the second argument is the last row, not a count. Rows 1 to 3 are A1's row and the two
    // blank ones, so "A2" comes up to row 1.
    ASSERT_TRUE(grid.RemoveRows(1, 3));
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_STREQ(Value(1, 1), "A2");
    // Rows 3 and 4 do exist at this point, but neither is removed.
    EXPECT_FALSE(grid.RemoveRows(3, 9)) << "a range past the end is refused whole";
    EXPECT_EQ(grid.GetRowCount(), 4);
    grid.HideRows(2, 2);
    EXPECT_TRUE(grid.IsRowHidden(2));
    EXPECT_FALSE(grid.IsRowHidden(1));
    ASSERT_TRUE(grid.InsertCols(1, 1));
    EXPECT_STREQ(Value(1, 2), "A2");
    EXPECT_TRUE(grid.RemoveCols(1, 1));
    EXPECT_STREQ(Value(1, 1), "A2");
}

TEST_F(GridFixture, CutsAndPastesABlockAndUndoesThroughTheOwnersHook)
{
    grid.SetCurrentCell(1, 1);
    grid.SelectRange({1, 1, 2, 2});
    ASSERT_TRUE(grid.Cut());
    EXPECT_STREQ(Value(1, 1), "");
    EXPECT_STREQ(Value(2, 2), "");
    EXPECT_STREQ(Value(1, 3), "C1");
    // Columns are parted by tabs and rows by a line feed, with none after the last row.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A1\tB1\nA2\tB2"));

    // The paste puts the block's top left corner on the current cell. From row 4, column 2, the
    // two by two block ends exactly at the grid's last row and column.
    grid.SetCurrentCell(4, 2);
    grid.ClearSelection();
    ASSERT_TRUE(grid.Paste());
    EXPECT_STREQ(Value(4, 2), "A1");
    EXPECT_STREQ(Value(4, 3), "B1");
    EXPECT_STREQ(Value(5, 2), "A2");
    EXPECT_STREQ(Value(5, 3), "B2");
    EXPECT_STREQ(Value(5, 1), "A5") << "nothing left of the block changes";
    EXPECT_EQ(sink.changes.size(), 8u) << "four cut, four pasted";

    // The four pastes are taken back first, then the four cuts, newest change first.
    while (!sink.changes.empty())
        sink.Undo(grid);
    // All fifteen cells are compared with the text SetUp gave them, so a stray write outside the
    // two blocks would show as well.
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c)
        {
            CString v;
            v.Format("%c%d", 'A' + c - 1, r);
            EXPECT_STREQ(Value(r, c), v) << r << "," << c;
        }
}

TEST_F(GridFixture, PasteDropsWhatFallsOutsideTheGrid)
{
    // Two rows of three, pasted at row 5, column 2. Only "x" and "y" find a cell: "z" would need
    // column 4, and the second line row 6. The paste still succeeds, and the grid does not grow.
    QApplication::clipboard()->setText(QStringLiteral("x\ty\tz\nu\tv\tw"));
    grid.SetCurrentCell(5, 2);
    ASSERT_TRUE(grid.Paste());
    EXPECT_STREQ(Value(5, 2), "x");
    EXPECT_STREQ(Value(5, 3), "y");
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetColCount(), 3);
}

TEST_F(GridFixture, RedrawLockHoldsPaintingBack)
{
    grid.LockUpdate(TRUE);
    EXPECT_TRUE(grid.IsLockUpdate());
    // The lock holds back painting, not storing: the value written here is in the cell once the
    // lock is off.
    grid.SetValueRange({1, 1, 5, 3}, "x");
    EXPECT_FALSE(grid.GetView()->updatesEnabled());
    grid.LockUpdate(FALSE);
    EXPECT_TRUE(grid.GetView()->updatesEnabled());
    EXPECT_STREQ(Value(3, 2), "x");
}

TEST(GridLarge, TenThousandRowsScrollAndPaintOnlyTheVisibleCells)
{
    CZelGrid grid;
    grid.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 600, 400), 300);
    // Without the lock, each of the 10,000 writes below could ask the view to update.
    grid.LockUpdate(TRUE);
    grid.SetColCount(8);
    grid.SetRowCount(10000);
    for (int r = 1; r <= 10000; ++r)
        grid.SetValueRange(CZelGridRange::Cell(r, 1), CString("row"));
    grid.LockUpdate(FALSE);
    grid.GetWidget()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.GetWidget(), 120000));
    // The counter is cleared after the window has appeared, so that its first paints are not
    // counted. repaint() paints before it returns, which makes the count complete on the next
    // line.
    grid.ResetPaintedCellCount();
    grid.GetView()->viewport()->repaint();
    int painted = grid.GetPaintedCellCount();
    EXPECT_GT(painted, 0);
    // The bound is 8 columns by 40 rows, 320 cells, out of 80,000 in the grid.
    EXPECT_LT(painted, 8 * 40) << "only the visible cells are painted";

    grid.SetCurrentCell(9000, 1);
    // The model counts from 0 and the grid from 1, so row 9000, column 1 is index (8999, 0).
    grid.GetView()->scrollTo(grid.GetModel()->index(8999, 0));
    grid.ResetPaintedCellCount();
    grid.GetView()->viewport()->repaint();
    EXPECT_GT(grid.GetPaintedCellCount(), 0);
    EXPECT_LT(grid.GetPaintedCellCount(), 8 * 40);
    EXPECT_LT(grid.GetView()->findChildren<QWidget*>().size(), 50) << "no widget per cell";
}

} // namespace

// A commit that the owner refuses with a message box: the box runs an event loop inside the
// commit, in which the editor loses the focus, Qt's own doors ask to commit and close it again,
// and the owner may refresh its rows. Every door that ends an edit x every way of answering a
// real box: the editor outlives the commit, the box shows once, the cell keeps its value, and
// the next key moves the grid's current cell.
namespace
{

// Like UndoSink it turns down only "refused", but it shows a box first. The commit is therefore
// still on the call stack while the box's event loop delivers focus changes and other events.
struct RefusingSink final : IZelGridEditSink
{
    BOOL OnCellChanging(int, int, const CString&, const CString& newValue) override
    {
        if (newValue != "refused")
            return TRUE;
        AfxMessageBox(CString("The text is refused."), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
};

// Escape is the one end that abandons the text, so it is the one that must show no box.
enum class EditEnd
{
    Return,
    Tab,
    ShiftTab,
    ClickOtherCell,
    ClickOutside,
    EndEditing,
    RowsDroppedWhileTheBoxShows,
    Escape
};

} // namespace

TEST(GridRefusal, TheEditorOutlivesACommitWhoseBoxRunsAnEventLoop)
{
    // With an empty runner in place the box runs for real, which gives the commit its nested event
    // loop.
    const ZelModalRunner old = ZelSetModalRunner({nullptr, nullptr});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    CZelGrid grid;
    grid.Create(&window, CRect(0, 0, 400, 300), 200);
    RefusingSink sink;
    grid.SetEditSink(&sink);
    auto* outside = new QLineEdit(&window);
    layout->addWidget(grid.GetWidget());
    layout->addWidget(outside);
    window.resize(500, 400);
    window.show();
    window.activateWindow();
    // Focus and key handling depend on the window being active, so nothing is tried before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTableView* view = grid.GetView();
    // Restores five rows after a round that dropped some. Every cell gets the same text, so cell
    // (2, 2) must read "kept" even when another row has moved up into its place.
    const auto fill = [&]
    {
        grid.SetRowCount(5);
        grid.SetColCount(3);
        for (int r = 1; r <= 5; ++r)
            grid.SetValueRange({r, 1, r, 3}, CString("kept"));
    };
    // Takes the grid's numbers from 1 and gives a point in the viewport's coordinates, so the
    // clicks must be sent to the viewport and not to the view.
    const auto center = [&](int row, int col)
    { return view->visualRect(view->model()->index(row - 1, col - 1)).center(); };
    const auto inGrid = [&](QWidget* w) { return w && (w == view || view->isAncestorOf(w)); };
    // Waits until no box is open, the window is active again and some widget has the focus.
    // Activation returns through events, so checking just once after a box closes could be too
    // early.
    const auto backInTheWindow = [&]
    {
        // Two minutes at the most: far above what the slowest machine takes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (;;)
        {
            QApplication::processEvents();
            if (QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() == &window &&
                QApplication::focusWidget() != nullptr)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QTest::qWait(10);
        }
    };
    const struct
    {
        const char* name;
        EditEnd end;
        bool commits;
    } ends[] = {
        {"Return", EditEnd::Return, true},
        {"Tab", EditEnd::Tab, true},
        {"Shift+Tab", EditEnd::ShiftTab, true},
        {"a click on another cell", EditEnd::ClickOtherCell, true},
        {"a click outside the grid", EditEnd::ClickOutside, true},
        {"the owner's EndEditing", EditEnd::EndEditing, true},
        {"rows dropped while the box shows", EditEnd::RowsDroppedWhileTheBoxShows, true},
        {"Escape", EditEnd::Escape, false},
    };
    // Eight ends by three answers make 24 rounds, all on the same grid and window.
    const std::pair<const char*, zeltest::MessageBoxAnswers::Answer> answers[] = {
        {"Return", zeltest::MessageBoxAnswers::Answer::Return},
        {"Escape", zeltest::MessageBoxAnswers::Answer::Escape},
        {"a click", zeltest::MessageBoxAnswers::Answer::Click},
    };
    zeltest::MessageBoxAnswers boxes;
    for (const auto& end : ends)
        for (const auto& [answerName, answer] : answers)
        {
            SCOPED_TRACE(std::string(end.name) + ", the box answered by " + answerName);
            fill();
            boxes.answer = answer;
            boxes.texts.clear();
            // The hook is cleared each round; otherwise the one that drops rows would stay in
            // place for the rounds after it.
            boxes.whileShown = nullptr;
            // Rows 2 and 3 go while the commit of cell (2, 2) is still waiting for the box, so the
            // edited row vanishes under its own editor.
            if (end.end == EditEnd::RowsDroppedWhileTheBoxShows)
                boxes.whileShown = [&] { grid.RemoveRows(2, 3); };
            grid.ClearSelection();
            grid.SetCurrentCell(2, 2);
            view->setFocus();
            ASSERT_TRUE(backInTheWindow());
            ASSERT_TRUE(grid.StartEditing());
            QWidget* editor = grid.GetActiveEditor();
            ASSERT_NE(editor, nullptr);
            editor->setFocus();
            // The typed letters must replace "kept" as a whole, because the sink refuses only the
            // exact text "refused".
            QTest::keyClicks(editor, QStringLiteral("refused"));
            switch (end.end)
            {
            case EditEnd::Return:
                QTest::keyClick(editor, Qt::Key_Return);
                break;
            case EditEnd::Tab:
                QTest::keyClick(editor, Qt::Key_Tab);
                break;
            case EditEnd::ShiftTab:
                // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier
                // set.
                QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case EditEnd::ClickOtherCell:
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center(4, 1));
                break;
            case EditEnd::ClickOutside:
                QTest::mouseClick(outside, Qt::LeftButton);
                break;
            case EditEnd::EndEditing:
            // Both make the same call; they differ only in the hook that runs while the box is
            // open.
            case EditEnd::RowsDroppedWhileTheBoxShows:
                grid.EndEditing(TRUE);
                break;
            case EditEnd::Escape:
                QTest::keyClick(editor, Qt::Key_Escape);
                break;
            }
            ASSERT_TRUE(backInTheWindow());
            QApplication::processEvents();
            // A second text here would mean that an event inside the box's loop had started the
            // commit again.
            EXPECT_EQ(boxes.texts.size(), end.commits ? 1u : 0u);
            const bool dropped = end.end == EditEnd::RowsDroppedWhileTheBoxShows;
            EXPECT_EQ(grid.GetRowCount(), dropped ? 3 : 5);
            EXPECT_STREQ(grid.GetValueRowCol(2, 2), "kept");
            // Tab and Shift+Tab open the next cell's editor, as they do after a stored text.
            if (end.end == EditEnd::Tab || end.end == EditEnd::ShiftTab)
            {
                ASSERT_NE(grid.GetActiveEditor(), nullptr);
                EXPECT_FALSE(grid.IsCurrentCell(2, 2));
                // Escape closes the new editor without a commit, so the check for no open editor
                // below holds for every kind of end.
                QTest::keyClick(grid.GetActiveEditor(), Qt::Key_Escape);
                QApplication::processEvents();
            }
            EXPECT_EQ(grid.GetActiveEditor(), nullptr);
            if (end.end == EditEnd::ClickOutside)
            {
                // The focus has to stay where the user clicked, not jump back to the grid. The
                // click on cell (2, 2) then returns it for the key check.
                EXPECT_EQ(QApplication::focusWidget(), outside);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center(2, 2));
            }
            ASSERT_TRUE(inGrid(QApplication::focusWidget()))
                << "the focus is on " << QApplication::focusWidget()->metaObject()->className();
            ASSERT_NO_FATAL_FAILURE(zeltest::ExpectTheNextKeyMovesTheCurrentRow(grid));
            EXPECT_EQ(boxes.texts.size(), end.commits ? 1u : 0u) << "the next key showed a box";
        }
    ZelSetModalRunner(old);
}
