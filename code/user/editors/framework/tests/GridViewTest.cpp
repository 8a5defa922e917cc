// The grid view base: fitting the columns to the printed page and storing their widths.
#include "FakeEditorHost.h"

#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdGridView.h>
#include <PrintView/PdPageSetup.h>

#include <gtest/gtest.h>

namespace {

class ListData final : public PdGridData
{
public:
    int IsCellEditable(int, int) override { return 1; }
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override
    {
        style.value = cells[{nRow, nCol}];
        return TRUE;
    }
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override
    {
        cells[{nRow, nCol}] = value;
        return TRUE;
    }
    std::map<std::pair<int, int>, CString> cells;
};

class TestGridView final : public PdGridView
{
public:
    int GetColumnCount() override { return 3; }
    int GetColumnWidthKey() override { return key; }
    void CreateGridData() override { m_pData = std::make_unique<ListData>(); }
    int GetDefaultColumnWidth(int nCol) override { return nCol == 0 ? 30 : 100; }
    int GetMinColumnWidth(int nCol) override { return nCol == 0 ? 25 : 75; }
    int key = 3;
};

class GridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdSetPageSetup(PdPageSetup());
        rulerParent.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 40), 1);
        ruler.Create(&rulerParent, 0x80, 1000);
        ruler.SetPixelsPerInch(96);
        view.SetRuler(&ruler);
        view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 700, 400), 1);
        view.OnInitialUpdate();
    }
    int Stored(int col)
    {
        CString name;
        name.Format("Col%dWidth", col);
        return host.settings[{3, name.GetString()}];
    }
    FakeEditorHost host;
    CWnd rulerParent;
    PERulerCtrl ruler;
    TestGridView view;
};

TEST_F(GridViewTest, LastColumnAbsorbsTheRestOfAWidePage)
{
    view.FitColumnsToPage();
    // 624 pixels of page: 30 + 100 + 100 + 100, the last column takes the 294 left over.
    EXPECT_EQ(Stored(0), 30);
    EXPECT_EQ(Stored(1), 100);
    EXPECT_EQ(Stored(3), 100 + 294);
    EXPECT_EQ(view.GetGrid().GetColWidth(3), 394);
}

TEST_F(GridViewTest, NarrowPageStopsEveryColumnAtItsMinimum)
{
    PdPageSetup narrow;
    narrow.paperWidth = 1440 * 2 + 1440;  // one inch of page
    PdSetPageSetup(narrow);
    view.FitColumnsToPage();
    EXPECT_EQ(Stored(0), 25);
    EXPECT_EQ(Stored(1), 75);
    EXPECT_EQ(Stored(2), 75);
    EXPECT_EQ(Stored(3), 75);
}

TEST_F(GridViewTest, KeyKindEightNeverTouchesTheSettings)
{
    view.key = 8;
    host.reads = host.writes = 0;
    view.FitColumnsToPage();
    view.SaveColumnWidths(1, 200);
    EXPECT_EQ(host.reads, 0);
    EXPECT_EQ(host.writes, 0);
}

TEST_F(GridViewTest, HiddenColumnLeavesItsShareToTheVisibleOnes)
{
    view.GetGrid().HideCols(3, 3);
    view.FitColumnsToPage();
    EXPECT_EQ(Stored(2), 624 - 30 - 100);
}

TEST_F(GridViewTest, CellPositionGoesToTheStatusBar)
{
    view.GetGrid().SetRowCount(3);
    host.panes.clear();
    view.GetGrid().SetCurrentCell(2, 3);
    ASSERT_EQ(host.panes.size(), 2u);
    EXPECT_EQ(host.panes[1].first, 356u);
    EXPECT_NE(host.panes[1].second.Find(" 2, "), -1);
}

}  // namespace
