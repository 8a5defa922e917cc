// The grid view base: fitting the columns to the printed page and storing their widths, the
// clipboard test aids, and text dropped on the cells.
#include <testing/FakeEditorHost.h>

#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdGridView.h>
#include <PrintView/PdPageSetup.h>

#include <Controls/PdColor.h>
#include <ui/services/ZelClipboard.h>

#include <QMimeData>

#include <gtest/gtest.h>

namespace
{

// Column 2 is read-only and column 3 a drop-down list; the others are plain edits.
class ListData final : public PdGridData
{
public:
    int IsCellEditable(int, int nCol) override { return nCol != 2; }
    // Reading through operator[] adds an empty entry for a cell not set before, so a read always
    // yields a value. Column 2 still gets an edit control, because only IsCellEditable makes it
    // read-only.
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override
    {
        style.value = cells[{nRow, nCol}];
        style.control = nCol == 3 ? GX_IDS_CTRL_COMBOBOX : GX_IDS_CTRL_EDIT;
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
    // Column 0 is not counted: 3 means columns 0 to 3, so the width tests add up four columns.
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
        // The page setup outlives a single test, and one test narrows it, so each test starts by
        // putting the defaults back.
        PdSetPageSetup(PdPageSetup());
        rulerParent.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 40), 1);
        ruler.Create(&rulerParent, 0x80, 1000);
        // At 96 pixels per inch the default page is 624 pixels wide, or 6.5 inches; the expected
        // widths below rest on this figure.
        ruler.SetPixelsPerInch(96);
        view.SetRuler(&ruler);
        view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 700, 400), 1);
        view.OnInitialUpdate();
    }
    int Stored(int col)
    {
        CString name;
        name.Format("Col%dWidth", col);
        // The 3 matches the view's default width key, so this finds nothing the view stores under
        // another key.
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
    // At 1440 units to the inch this is 3 inches of paper, of which the margins take 2. The 96
    // pixels left are less than the minimums' sum of 25 + 3 * 75 = 250, so the columns run past
    // the page and do not shrink further.
    narrow.paperWidth = 1440 * 2 + 1440; // one inch of page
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
    // The fixture's initial update ran with key 3, so the counters restart here to count only what
    // happens under key 8.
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
    // With column 3 hidden, column 2 is the last visible one and takes the rest: 624 - 30 - 100 =
    // 494.
    EXPECT_EQ(Stored(2), 624 - 30 - 100);
}

TEST_F(GridViewTest, CellPositionGoesToTheStatusBar)
{
    view.GetGrid().SetRowCount(3);
    // Drops what earlier steps wrote, so the two entries expected below come from this one cell
    // move.
    host.panes.clear();
    view.GetGrid().SetCurrentCell(2, 3);
    ASSERT_EQ(host.panes.size(), 2u);
    EXPECT_EQ(host.panes[1].first, 356u);
    EXPECT_NE(host.panes[1].second.Find(" 2, "), -1);
}

TEST(GridStyleCode, TheFirstMatchingRuleGivesTheCode)
{
    struct Case
    {
        std::optional<COLORREF> text;
        // The low bits hold the flags and the bits from 16 up the marking colour's number: 1 |
        // (20u << 16) is 0x00140001.
        DWORD flags;
        char code;
    };
    // Most cases set two flags to pin the order of the rules, which is not numeric: 8 | 4 gives
    // '5' because flag 8 is asked before flag 4.
    const Case cases[] = {
        {PdColor::GetColor(19), 2, '1'},         // the text colour wins over every flag
        {std::nullopt, 1 | (20u << 16), '2'},    // marked in colour 20
        {std::nullopt, 1 | (21u << 16), '3'},    // marked in colour 21
        {std::nullopt, 1 | 2 | (5u << 16), '0'}, // marked in another colour: the flags below do not count
        {std::nullopt, 2 | 8, '4'},
        {std::nullopt, 8 | 4, '5'},
        {std::nullopt, 4 | 16, '6'},
        {std::nullopt, 16 | 32, '7'},
        {std::nullopt, 32, '8'},
        {std::nullopt, 0, '0'},
    };
    for (const Case& c : cases)
    {
        CZelGridStyle style;
        style.textColor = c.text;
        style.userFlags = c.flags;
        EXPECT_EQ(PdGridStyleCode(style), c.code) << std::hex << c.flags;
    }
}

TEST_F(GridViewTest, TheCopyAidsWriteEveryCellOnlyWhileTheSettingAllowsThem)
{
    CZelGrid& grid = view.GetGrid();
    grid.SetRowCount(2);
    // The header text is set in the grid, while the body texts go straight into the data object
    // that the grid asks for its cells.
    grid.SetValueRange(CZelGridRange::Cell(0, 1), "Name");
    auto* data = static_cast<ListData*>(view.m_pData.get());
    data->cells[{1, 1}] = "Motor";
    data->cells[{2, 3}] = "WORD";

    // A known text on the clipboard shows that the refused command left it alone.
    ZelSetClipboardText("before");
    view.OnCmdMsg(ID_PD_COPY_VALUES, nullptr);
    EXPECT_EQ(ZelGetClipboardText(), CString("before")) << "without TestingClipboard the command only beeps";

    // The same view obeys the changed setting at its next command, with no new initial update.
    host.settings[{0, "TestingClipboard"}] = 1;
    view.OnCmdMsg(ID_PD_COPY_VALUES, nullptr);
    // Rows 0-2 and columns 0-3; row 0 and column 0 are the header's own values.
    const CString values = ZelGetClipboardText();
    EXPECT_EQ(values, PdGridCopyValuesToClipboard(grid));
    EXPECT_EQ(values.Left(values.Find('\n')),
              grid.GetValueRowCol(0, 0) + "\tName\t" + grid.GetValueRowCol(0, 2) + "\t" + grid.GetValueRowCol(0, 3));
    EXPECT_NE(values.Find("\tMotor\t\t\n"), -1) << values.GetString();
    EXPECT_NE(values.Find("\t\t\tWORD\n"), -1) << values.GetString();

    view.OnCmdMsg(ID_PD_COPY_STYLES, nullptr);
    // Three rows of four columns; the data object sets neither a text colour nor user flags, so
    // each cell falls through to "0".
    EXPECT_EQ(ZelGetClipboardText(), CString("0\t0\t0\t0\n0\t0\t0\t0\n0\t0\t0\t0\n"));
}

// Dragged text as a drop target sees it: from within this program or from elsewhere.
class GridDropTest : public GridViewTest
{
protected:
    void SetUp() override
    {
        GridViewTest::SetUp();
        view.GetGrid().SetRowCount(3);
        view.GetWidget()->show();
        mime.setText("VW100");
    }
    CPoint CellPoint(int row, int col)
    {
        const CRect rect = view.GetGrid().CalcRectFromRowCol(row, col);
        // Three pixels in from the corner, so that the point falls inside the cell and not on its
        // edge.
        return CPoint(rect.left + 3, rect.top + 3);
    }
    DROPEFFECT Over(int row, int col, BOOL bOwn)
    {
        COleDataObject data(&mime);
        // The same mime data serves both cases; only this mark tells the program's own text from
        // foreign text.
        data.SetFromThisProcess(bOwn);
        return view.m_DropTarget.OnDragOver(&view.GetGrid(), &data, 0, CellPoint(row, col));
    }
    BOOL Drop(int row, int col, BOOL bOwn)
    {
        COleDataObject data(&mime);
        data.SetFromThisProcess(bOwn);
        return view.m_DropTarget.OnDrop(&view.GetGrid(), &data, DROPEFFECT_COPY, CellPoint(row, col));
    }
    CString Cell(int row, int col) { return static_cast<ListData*>(view.m_pData.get())->cells[{row, col}]; }
    QMimeData mime;
};

TEST_F(GridDropTest, OwnTextDropsOnAnEditableCellAndTheCurrentCellFollows)
{
    EXPECT_EQ(Over(2, 1, TRUE), DROPEFFECT_COPY);
    // Checked before the drop, because the drag over the cell must already have moved the current
    // cell.
    EXPECT_TRUE(view.GetGrid().IsCurrentCell(2, 1));
    ASSERT_TRUE(Drop(2, 1, TRUE));
    EXPECT_EQ(Cell(2, 1), CString("VW100"));
    EXPECT_EQ(view.m_bDragOver, 0);
}

TEST_F(GridDropTest, ForeignTextReadOnlyCellsAndListsRefuseTheDrop)
{
    const struct
    {
        int row;
        int col;
        BOOL own;
        const char* why;
    } cases[] = {
        {1, 1, FALSE, "text from another program"}, {1, 2, TRUE, "a read-only cell"}, {1, 3, TRUE, "a drop-down list"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Over(c.row, c.col, c.own), DROPEFFECT_NONE) << c.why;
        // The drop is sent although the drag over was refused, so OnDrop has to apply the same
        // conditions itself and leave the cell empty.
        EXPECT_FALSE(Drop(c.row, c.col, c.own)) << c.why;
        EXPECT_TRUE(Cell(c.row, c.col).IsEmpty()) << c.why;
    }
}

// Not enough memory (0xA0000048) is the allocators' code: the failures below are none of theirs
// and carry internal codes of their own.
constexpr LONG kNoMemory = static_cast<LONG>(0xA0000048);

// CreateGridData is not overridden and the base version does nothing, so m_pData stays null
// through the initial update.
class NoDataGridView final : public PdGridView
{
public:
    int GetColumnCount() override { return 3; }
};

TEST(GridViewWithoutData, AViewClassThatMakesNoDataReportsItsOwnInternalCode)
{
    FakeEditorHost host;
    NoDataGridView view;
    view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 300, 200), 1);
    view.OnInitialUpdate();
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].textId, static_cast<UINT>(IDS_PD_EDITOR_GENERAL));
    // The status is a signed LONG and negative for such codes, hence the cast before comparing it
    // with the unsigned constant.
    EXPECT_EQ(static_cast<DWORD>(host.reports[0].status), 0xE0000B08u);
    EXPECT_NE(host.reports[0].status, kNoMemory);
}

TEST(EditorHostWithoutProgram, TheProjectCallsAnswerThatTheServicesAreNotStarted)
{
    // Overrides nothing, so the three calls below get the base class's own answers.
    struct BareHost final : PdEditorHost
    {
    } host;
    Pd_ID id;
    CString name;
    for (const LONG status :
         {host.InsertObject(3003, id), host.SetObjectName(id, "Table 1"), host.GetObjectNameStatus(id, name)})
    {
        EXPECT_EQ(static_cast<DWORD>(status), 0xE0000B06u);
        EXPECT_NE(status, kNoMemory);
    }
}

} // namespace
