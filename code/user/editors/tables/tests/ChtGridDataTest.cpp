// The status chart's cell data: header texts, colours and controls of the table and trend
// cells, which cells may be edited, stores into the model, the paused copy and the time base.
#include <testing/ChartFakes.h>

#include <TableEditors/charts/PdChtGridData.h>

#include <Controls/PdColor.h>

#include <gtest/gtest.h>

namespace
{
using namespace charttest;

// Drives the chart grid's data object against a fake model and a fake shell. Tests ask for a
// cell's style or store a text by grid row and column, then check the style, the fake's rows or
// the call names it recorded. Grid row 0 is the header, so grid row n shows model row n - 1. View
// type, pause and chart count sit on the shell and are not passed to the data object, so a test
// sets them before the call that depends on them.
constexpr LONG kRefused = static_cast<LONG>(0xA0000A01u);

CString ChtHeaderText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

class ChtGridData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flags steer the tests: 0x4 makes the second row's address invalid, and 0x8 | 0x100
        // gives the third its forced icon and marked new value.
        exec.rows = {ChartRow("VW0", "+12"), ChartRow("Motor", "2#1", 0x4), ChartRow("VB3", "+7", 0x8 | 0x100)};
    }
    PdTableCellStyle Style(int row, int col, int request = PD_STYLE_REQUEST_DRAW)
    {
        PdTableCellStyle style;
        EXPECT_TRUE(data.GetCellStyle(row, col, style, request));
        return style;
    }
    FakeChartExec exec;
    FakeShell shell;
    // Takes the address of exec, so it must stay declared after exec: it is then built later and
    // destroyed earlier.
    PdChtGridData data{Pd_ID(PD_IDTYPE_CHART_FIRST, 0, 1, GUID{}), &exec};
};

TEST_F(ChtGridData, TheHeaderRowCarriesTheColumnTexts)
{
    EXPECT_EQ(Style(0, 0).GetValue(), CString());
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(Style(0, col).GetValue(), ChtHeaderText(11045 + col)) << col;
    // If no string could be loaded, both sides in the loop could be empty and still match, so one
    // text must have content.
    EXPECT_FALSE(ChtHeaderText(11046).IsEmpty());
}

TEST_F(ChtGridData, TableCellsTakeTheirControlsAndColours)
{
    // Only column 3 expects background 123, the colour that blocked cells of an invalid row also
    // get; it is the column that cannot be edited.
    const struct
    {
        int col;
        UINT control;
        int text;
        int background;
    } cases[] = {{1, PD_CTRL_AUTOCOMPLETE, 128, 121},
                 {2, PD_CTRL_LIST, 133, 121},
                 {3, PD_CTRL_ICON_EDIT, 130, 123},
                 {4, PD_CTRL_ICON_EDIT, 130, 121}};
    for (const auto& c : cases)
    {
        const PdTableCellStyle style = Style(1, c.col);
        EXPECT_EQ(style.nControlId, c.control) << c.col;
        EXPECT_EQ(style.textColor, PdColor::GetColor(c.text)) << c.col;
        EXPECT_EQ(style.interiorColor, PdColor::GetColor(c.background)) << c.col;
        // The style points at the data object's own row record and holds no copy, so a later
        // request for another row can change what it shows.
        EXPECT_EQ(style.pRow, &data.GetRowRecord()) << c.col;
    }
    EXPECT_EQ(Style(1, 1).GetValue(), CString("VW0"));
    EXPECT_EQ(Style(1, 3).GetValue(), CString("+12"));
    ASSERT_TRUE(Style(1, 2).choices.has_value());
    EXPECT_EQ(Style(1, 2).choices->size(), 3u);
}

TEST_F(ChtGridData, AnInvalidAddressIsMarkedExceptWhileEditedAndBlocksTheRow)
{
    EXPECT_EQ(Style(2, 1).textColor, PdColor::GetColor(139));
    // While m_bModified is set the address falls back from 139 to the ordinary 128, so a
    // half-typed address is not marked.
    data.m_bModified = 1;
    EXPECT_EQ(Style(2, 1).textColor, PdColor::GetColor(128));
    data.m_bModified = 0;
    EXPECT_EQ(Style(2, 2).interiorColor, PdColor::GetColor(123));
    EXPECT_EQ(Style(2, 4).interiorColor, PdColor::GetColor(123));
    // The address stays editable in an invalid row, or it could not be corrected in the grid.
    EXPECT_TRUE(data.IsCellEditable(2, 1));
    EXPECT_FALSE(data.IsCellEditable(2, 2));
    EXPECT_FALSE(data.IsCellEditable(2, 4));
    EXPECT_TRUE(data.IsCellEditable(1, 4));
    EXPECT_FALSE(data.IsCellEditable(1, 3));
}

TEST_F(ChtGridData, AForcedValueShowsItsIconAndAMarkedNewValueItsColour)
{
    // The mask keeps the low six bits, which hold the icon number; value_or(0) makes missing flags
    // count as no icon.
    EXPECT_EQ(Style(3, 3).userFlags.value_or(0) & 0x3F, 2u);
    const PdTableCellStyle newValue = Style(3, 4);
    EXPECT_EQ(newValue.userFlags.value_or(0) & 1, 1u);
    EXPECT_EQ(newValue.nMarkColor, 140);
    EXPECT_EQ(Style(1, 3).userFlags.value_or(0) & 0x3F, 0u);
}

TEST_F(ChtGridData, StaleValuesAreGreyed)
{
    data.SetStale(true);
    EXPECT_EQ(Style(1, 3).textColor, PD_STALE_VALUE_COLOR);
    data.SetStale(false);
    EXPECT_EQ(Style(1, 3).textColor, PdColor::GetColor(130));
}

TEST_F(ChtGridData, StoresGoToTheModelByColumnAndARefusalKeepsTheOldValue)
{
    EXPECT_TRUE(data.StoreStyleRowCol(1, 1, "VW8"));
    EXPECT_TRUE(data.StoreStyleRowCol(1, 2, "Unsigned"));
    EXPECT_TRUE(data.StoreStyleRowCol(1, 4, "+5"));
    // A store to the current value column reports success but changes nothing, which is why four
    // stores leave three calls.
    EXPECT_TRUE(data.StoreStyleRowCol(1, 3, "+99"));
    EXPECT_EQ(exec.rows[0].operandText, CString("VW8"));
    EXPECT_EQ(exec.rows[0].formatText, CString("Unsigned"));
    EXPECT_EQ(exec.rows[0].newValueText, CString("+5"));
    EXPECT_EQ(exec.rows[0].currentText, CString("+12"));
    EXPECT_EQ(exec.calls, (std::vector<std::string>{"SetAddress", "SetFormat", "SetWrite"}));

    exec.answers["SetAddress"] = {kRefused};
    EXPECT_FALSE(data.StoreStyleRowCol(1, 1, "QQ"));
    EXPECT_EQ(exec.rows[0].operandText, CString("VW8"));
    EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_CHART_FAILED, kRefused}}));

    // While the view loads a cell into its control nothing reaches the model.
    exec.calls.clear();
    data.m_bNotify = 0;
    EXPECT_TRUE(data.StoreStyleRowCol(1, 4, "+6"));
    EXPECT_TRUE(exec.calls.empty());
}

TEST_F(ChtGridData, PausedRowsComeFromTheFrozenCopyAndTheRestAreReadLive)
{
    exec.rows.assign(10, ChartRow("VW0", "+1"));
    shell.bTrendPaused = 1;
    // Freezes the ten rows present now; rows added afterwards are outside the copy.
    data.SetPaused(1);
    EXPECT_EQ(data.GetFrozenCount(), 10);
    exec.rows.push_back(ChartRow("VW20", "+2"));
    exec.rows.push_back(ChartRow("VW22", "+3"));
    exec.rows[0].currentText = "+100";
    // Reset here so that the reads made while freezing are not counted.
    exec.nGetRowCalls = 0;
    EXPECT_EQ(Style(1, 3).GetValue(), CString("+1"));
    EXPECT_EQ(exec.nGetRowCalls, 0);
    EXPECT_EQ(Style(11, 3).GetValue(), CString("+2"));
    EXPECT_EQ(Style(12, 3).GetValue(), CString("+3"));
    // Grid rows 11 and 12 are model rows 10 and 11, past the ten frozen ones, so each costs one
    // live read.
    EXPECT_EQ(exec.nGetRowCalls, 2);
    data.SetPaused(0);
    EXPECT_EQ(data.GetFrozenCount(), 0);
}

TEST_F(ChtGridData, TrendCellsNameTheTrendControls)
{
    shell.nViewType = 1;
    exec.rows[0].timeText = "12:30:05";
    // The row's format picks the trend control: 8 gives the BOOL units and graph, 6 a static text
    // with the current value.
    exec.rows[1].format = 8;
    exec.rows[2].format = 6;
    EXPECT_EQ(Style(0, 1).GetValue(), CString("12:30:05"));
    EXPECT_EQ(Style(0, 2).nControlId, PD_CTRL_TREND_SCALE);
    EXPECT_EQ(Style(1, 0).nControlId, PD_CTRL_TREND_CURSOR);
    EXPECT_EQ(Style(1, 1).nControlId, PD_CTRL_TREND_UNITS);
    EXPECT_EQ(Style(1, 2).nControlId, PD_CTRL_TREND_GRAPH);
    EXPECT_EQ(Style(2, 1).nControlId, PD_CTRL_TREND_UNITS_BOOL);
    EXPECT_EQ(Style(2, 2).nControlId, PD_CTRL_TREND_GRAPH_BOOL);
    EXPECT_EQ(Style(3, 2).nControlId, PD_CTRL_STATIC_TEXT);
    EXPECT_EQ(Style(3, 2).GetValue(), CString("+7"));
    EXPECT_EQ(Style(3, 1).userFlags.value_or(0) & 0x3F, 2u);
    // The edit request still gives the table's cells.
    EXPECT_EQ(Style(1, 1, PD_STYLE_REQUEST_EDIT).nControlId, PD_CTRL_AUTOCOMPLETE);
}

TEST_F(ChtGridData, AFailedRowReadLeavesTheStyleWithoutARecord)
{
    exec.answers["GetRow"] = {kRefused};
    PdTableCellStyle style;
    // A failed read still returns true and reports nothing; callers must test pRow and value. Only
    // the unknown request code 2 below returns false.
    EXPECT_TRUE(data.GetCellStyle(1, 3, style, PD_STYLE_REQUEST_DRAW));
    EXPECT_EQ(style.pRow, nullptr);
    EXPECT_FALSE(style.value.has_value());
    EXPECT_TRUE(shell.reports.empty());
    EXPECT_FALSE(data.GetCellStyle(1, 3, style, 2));
}

TEST_F(ChtGridData, ATimeBaseChosenInOneChartIsSetInEveryChart)
{
    shell.nCharts = 3;
    data.SetTimeBaseAll(TRD_TIMEBASE_5_SECONDS);
    EXPECT_EQ(exec.Count("SetTrendTimeBase"), 3);
    // The fake files time bases under the chart number as text, so three charts give the keys 0 to
    // 2.
    for (const char* chart : {"0", "1", "2"})
        EXPECT_EQ(exec.timeBases[chart], TRD_TIMEBASE_5_SECONDS) << chart;
    EXPECT_EQ(data.GetTimeBase(), TRD_TIMEBASE_5_SECONDS);
}
} // namespace
