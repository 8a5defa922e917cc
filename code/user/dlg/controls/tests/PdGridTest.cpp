// The owner-drawn grid window: hit testing, selection drawing, sizing, fitted rows and keys.
#include <Controls/PdGrid.h>

#include <gtest/gtest.h>

#include <map>

namespace
{

// A grid with rows 20 high, columns 50 wide and one fixed row and column. At 5 by 5 the cells
// cover 250 by 100 pixels of the 400 by 300 window, so a test can work out each position. The
// fixed selection, text and background colours let it tell who chose a colour.
class SampleGrid final : public PdGrid
{
public:
    SampleGrid(int rows, int cols)
    {
        m_nFixedRows = 1;
        m_nFixedCols = 1;
        // The sizes are filled in before Create, so the window starts with all its rows and
        // columns.
        for (int r = 0; r < rows; ++r)
            m_rowHeights.Add(20);
        for (int c = 0; c < cols; ++c)
            m_colWidths.Add(50);
        Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 400, 300), 9000);
    }
    CString GetCellText(int r, int c) override
    {
        // A text set by the test replaces the "row,column" text in every cell.
        if (!text.IsEmpty())
            return text;
        CString s;
        s.Format("%d,%d", r, c);
        return s;
    }
    COLORREF GetSelectionTextColor() override { return RGB(1, 2, 3); }
    COLORREF GetCellTextColor(int, int) override { return RGB(7, 7, 7); }
    COLORREF GetBackgroundColor() override { return RGB(10, 20, 30); }
    int DrawCellText(CDC* pDC, int r, int c, CRect rect) override
    {
        // Notes the colour already selected when the text is about to be drawn, then lets the base
        // class draw it.
        colors[{r, c}] = pDC->GetTextColor();
        return PdGrid::DrawCellText(pDC, r, c, rect);
    }
    std::map<std::pair<int, int>, COLORREF> colors;
    CString text;
};

// x = 120 is in column 2 (100 to 149) and y = 70 in row 3 (60 to 79). A header hit is moved to the
// first data row or column. RowAt limits positions outside the grid to rows 0 and 4, and CellRect
// reaches one pixel beyond 50 + 50 and 20 + 20.
TEST(PdGrid, ClickingAHeaderPutsTheFocusOnTheFirstDataCell)
{
    SampleGrid g(5, 5);
    g.OnLButtonDown(0, CPoint(120, 5)); // header row, column 2
    EXPECT_EQ(g.m_nFocusRow, 1);
    EXPECT_EQ(g.m_nFocusCol, 2);
    g.OnLButtonDown(0, CPoint(5, 70)); // header column, row 3
    EXPECT_EQ(g.m_nFocusRow, 3);
    EXPECT_EQ(g.m_nFocusCol, 1);
    EXPECT_EQ(g.RowAt(-50), 0);
    EXPECT_EQ(g.RowAt(5000), 4);
    EXPECT_EQ(g.CellRect(1, 1), CRect(50, 20, 101, 41)) << "neighbours share their border pixel";
}

TEST(PdGrid, MultiCellSelectionDrawsItsTextsInTheSelectionColour)
{
    SampleGrid g(5, 5);
    // Anchor and focus are opposite corners of the selection, here rows 1 to 3 by columns 1 to 3.
    g.m_nAnchorRow = 1, g.m_nAnchorCol = 1;
    g.m_nFocusRow = 3, g.m_nFocusCol = 3;
    CMemDC dc(400, 300);
    g.Paint(&dc, CRect(0, 0, 400, 300));
    int selected = 0;
    for (auto& [cell, color] : g.colors)
    {
        bool inside = cell.first >= 1 && cell.first <= 3 && cell.second >= 1 && cell.second <= 3;
        EXPECT_EQ(color, inside ? RGB(1, 2, 3) : RGB(7, 7, 7)) << cell.first << "," << cell.second;
        selected += inside;
    }
    // The loop sees only the cells that were drawn; the count of 9 shows that no selected cell was
    // left out.
    EXPECT_EQ(selected, 9);
    QImage img = dc.ToImage();
    // This point is near the lower right corner of cell (2,2), clear of its short text.
    EXPECT_EQ(img.pixelColor(145, 58), ZelQColor(GetSysColor(COLOR_HIGHLIGHT))) << "selection background";
    EXPECT_EQ(img.pixelColor(390, 290), QColor(10, 20, 30)) << "background outside the cells";
}

// A move without a button picks the border, and the following moves with the button down resize
// it. Column 1 starts at x = 50, so dragging to 20 would give -30 and is held at 10. Row 1 starts
// at y = 20, so dragging to 2000 would give 1980 and is held at 500.
TEST(PdGrid, DraggedBordersStayWithinTheirLimits)
{
    SampleGrid g(5, 5);
    g.m_bColsResizable = 1;
    g.m_bRowsResizable = 1;
    g.OnMouseMove(0, CPoint(99, 5)); // on the right border of column 1, in the header row
    ASSERT_TRUE(g.m_bOverColBorder);
    EXPECT_EQ(g.m_nResizingCol, 1);
    g.OnMouseMove(MK_LBUTTON, CPoint(20, 5)); // left of the column's own left edge
    EXPECT_EQ(g.m_colWidths[1], 10u);
    g.OnMouseMove(0, CPoint(5, 39)); // the bottom border of row 1, in the header column
    ASSERT_TRUE(g.m_bOverRowBorder);
    g.OnMouseMove(MK_LBUTTON, CPoint(5, 2000));
    EXPECT_EQ(g.m_rowHeights[1], 500u);
}

TEST(PdGrid, FittedRowsTakeTheHeightOfTheirTallestText)
{
    SampleGrid g(3, 3);
    g.m_bFitRows = 1;
    g.m_nTextFormat = DT_WORDBREAK;
    g.text = "one\ntwo\nthree";
    CMemDC dc(400, 300);
    // Painting is what fits the rows, so the height can be read only after it.
    g.Paint(&dc, CRect(0, 0, 400, 300));
    CDC measure;
    // The measuring width is narrower than the 50 pixel column, leaving space beside the text.
    CRect calc(0, 0, 40, 0);
    int h = measure.DrawText(CString("one\ntwo\nthree"), &calc, DT_WORDBREAK | DT_CALCRECT);
    TEXTMETRIC tm;
    measure.GetTextMetrics(&tm);
    EXPECT_GE(h, 3 * tm.tmHeight - 3);
    EXPECT_EQ(static_cast<int>(g.m_rowHeights[2]), h + 2);
}

// Each case starts at (2,2). Without Shift the anchor follows the focus; with Shift it stays and
// the selection grows. Ctrl goes to the end of the data in that direction: Ctrl+Right reaches
// column 4, and Shift+Ctrl+End reaches (4,4) with the anchor still at (2,2).
TEST(PdGrid, KeysMoveTheFocusAndShiftKeepsTheAnchor)
{
    struct Case
    {
        UINT key;
        BOOL shift, ctrl;
        int row, col, anchorRow, anchorCol;
    } cases[] = {
        {VK_RIGHT, FALSE, FALSE, 2, 3, 2, 3}, {VK_RIGHT, TRUE, FALSE, 2, 3, 2, 2}, {VK_RIGHT, FALSE, TRUE, 2, 4, 2, 4},
        {VK_UP, FALSE, TRUE, 1, 2, 1, 2},     {VK_HOME, FALSE, FALSE, 2, 1, 2, 1}, {VK_END, TRUE, TRUE, 4, 4, 2, 2},
        {VK_HOME, FALSE, TRUE, 1, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SampleGrid g(5, 5);
        g.m_nFocusRow = g.m_nAnchorRow = 2;
        g.m_nFocusCol = g.m_nAnchorCol = 2;
        g.HandleKey(c.key, 1, c.shift, c.ctrl);
        EXPECT_EQ(g.m_nFocusRow, c.row) << c.key;
        EXPECT_EQ(g.m_nFocusCol, c.col) << c.key;
        EXPECT_EQ(g.m_nAnchorRow, c.anchorRow) << c.key;
        EXPECT_EQ(g.m_nAnchorCol, c.anchorCol) << c.key;
    }
    SampleGrid edge(5, 5);
    edge.m_nFocusRow = edge.m_nAnchorRow = 1;
    edge.m_nFocusCol = edge.m_nAnchorCol = 1;
    // Row 0 is the fixed row, so row 1 is the top for the focus.
    edge.HandleKey(VK_UP, 1, FALSE, FALSE);
    EXPECT_EQ(edge.m_nFocusRow, 1) << "a move out of the range does nothing";
}

// The anchor moves to the focus cell, (3,4), which leaves a selection of one cell.
TEST(PdGrid, LosingTheFocusCollapsesTheSelection)
{
    SampleGrid g(5, 5);
    g.m_nAnchorRow = 1, g.m_nAnchorCol = 1, g.m_nFocusRow = 3, g.m_nFocusCol = 4;
    g.OnKillFocus(nullptr);
    EXPECT_EQ(g.m_nAnchorRow, 3);
    EXPECT_EQ(g.m_nAnchorCol, 4);
}

TEST(PdGrid, AnEmptyGridDrawsOnlyItsBackground)
{
    // The fixed counts are still 1 although there are no rows or columns, so painting must not
    // take the header cells for granted.
    SampleGrid g(0, 0);
    CMemDC dc(100, 100);
    g.Paint(&dc, CRect(0, 0, 100, 100));
    QImage img = dc.ToImage();
    // Sampling every ninth pixel covers the whole area with 144 checks.
    for (int y = 0; y < 100; y += 9)
        for (int x = 0; x < 100; x += 9)
            ASSERT_EQ(img.pixelColor(x, y), QColor(10, 20, 30));
    EXPECT_TRUE(g.colors.empty());
}

} // namespace
