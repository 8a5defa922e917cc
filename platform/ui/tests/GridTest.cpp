// The grid core: in-place editing, inserting and removing rows, cut and paste of a block,
// undo through the owner's hook, and painting only what is visible.
#include <ui/controls/CZelGrid.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <string>
#include <QLineEdit>
#include <QTest>

namespace
{

// The owner's undo list: every change the grid reports, undone in reverse order.
struct UndoSink final : IZelGridEditSink
{
    struct Change
    {
        int row, col;
        CString old;
    };
    BOOL OnCellChanging(int row, int col, const CString&, const CString& newValue) override
    {
        return newValue != "refused";
    }
    void OnCellChanged(int row, int col, const CString& oldValue) override { changes.push_back({row, col, oldValue}); }
    void Undo(CZelGrid& grid)
    {
        if (changes.empty())
            return;
        Change c = changes.back();
        changes.pop_back();
        grid.SetValueRange(CZelGridRange::Cell(c.row, c.col), c.old, FALSE);
    }
    std::vector<Change> changes;
};

struct GridFixture : ::testing::Test
{
    void SetUp() override
    {
        grid.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 400, 300), 200);
        grid.SetEditSink(&sink);
        grid.SetRowCount(5);
        grid.SetColCount(3);
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 3; ++c)
            {
                CString v;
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
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    ASSERT_TRUE(grid.StartEditing());
    auto* edit = qobject_cast<QLineEdit*>(grid.GetActiveEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("B2"));
    edit->setText(QStringLiteral("Motor"));
    EXPECT_TRUE(grid.EndEditing(TRUE));
    EXPECT_STREQ(Value(2, 2), "Motor");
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
    grid.SetStyleRange(CZelGridRange{1, 3, 2, 3}, combo);
    grid.SetValueRange(CZelGridRange::Cell(1, 3), "");
    grid.SetValueRange(CZelGridRange::Cell(2, 3), "REAL");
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
        for (const char* k = c.keys; *k; ++k)
            QTest::keyClick(box, *k);
        grid.EndEditing(TRUE);
        EXPECT_STREQ(Value(c.row, 3), c.stored);
    }
}

TEST_F(GridFixture, InsertsRemovesAndHidesRows)
{
    ASSERT_TRUE(grid.InsertRows(2, 2));
    EXPECT_EQ(grid.GetRowCount(), 7);
    EXPECT_STREQ(Value(2, 1), "");
    EXPECT_STREQ(Value(4, 1), "A2");
    ASSERT_TRUE(grid.RemoveRows(1, 3));
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_STREQ(Value(1, 1), "A2");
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
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A1\tB1\nA2\tB2"));

    grid.SetCurrentCell(4, 2);
    grid.ClearSelection();
    ASSERT_TRUE(grid.Paste());
    EXPECT_STREQ(Value(4, 2), "A1");
    EXPECT_STREQ(Value(4, 3), "B1");
    EXPECT_STREQ(Value(5, 2), "A2");
    EXPECT_STREQ(Value(5, 3), "B2");
    EXPECT_STREQ(Value(5, 1), "A5") << "nothing left of the block changes";
    EXPECT_EQ(sink.changes.size(), 8u) << "four cut, four pasted";

    while (!sink.changes.empty())
        sink.Undo(grid);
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
    grid.LockUpdate(TRUE);
    grid.SetColCount(8);
    grid.SetRowCount(10000);
    for (int r = 1; r <= 10000; ++r)
        grid.SetValueRange(CZelGridRange::Cell(r, 1), CString("row"));
    grid.LockUpdate(FALSE);
    grid.GetWidget()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.GetWidget(), 120000));
    grid.ResetPaintedCellCount();
    grid.GetView()->viewport()->repaint();
    int painted = grid.GetPaintedCellCount();
    EXPECT_GT(painted, 0);
    EXPECT_LT(painted, 8 * 40) << "only the visible cells are painted";

    grid.SetCurrentCell(9000, 1);
    grid.GetView()->scrollTo(grid.GetModel()->index(8999, 0));
    grid.ResetPaintedCellCount();
    grid.GetView()->viewport()->repaint();
    EXPECT_GT(grid.GetPaintedCellCount(), 0);
    EXPECT_LT(grid.GetPaintedCellCount(), 8 * 40);
    EXPECT_LT(grid.GetView()->findChildren<QWidget*>().size(), 50) << "no widget per cell";
}

} // namespace
