// The status chart window driven through QTest: typing an operand and a new value, Tab and
// Shift+Tab at the chart's ends, deleting whole rows or only values, sorting by the Address
// header, a refused paste, the refresh message and its answer, and a golden picture of a
// chart shown as a trend.
#include <testing/ChartFakes.h>

#include <Controls/PdColor.h>
#include <EditorFramework/PdEditorIds.h>
#include <PrintView/PdPageSetup.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <testing/GoldenImage.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

namespace
{
using namespace charttest;

class ChartView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdSetPageSetup(PdPageSetup());
        PdSetChartExec(&exec);
        exec.rows = {ChartRow("VW0", "+12"), ChartRow("Start", "2#1"), ChartRow("VB3", "+7")};
        exec.rows[1].addressText = "I0.0";
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        PdSetChartExec(nullptr);
    }
    void Open()
    {
        doc = std::make_unique<PdStatusChartDoc>();
        frame = std::make_unique<PdStatusChartFrame>();
        frame->CreateFrame("Status Chart", nullptr);
        ASSERT_TRUE(frame->OnCreateClient(doc.get()));
        frame->GetWidget()->resize(700, 300);
        frame->GetWidget()->show();
        QApplication::processEvents();
    }
    PdStatusChartView* View() { return frame->m_TabManager.GetActiveChartView(); }
    QTableView* Table() { return View()->GetGrid().GetView(); }
    void Current(int row, int col)
    {
        View()->GetGrid().SetCurrentCell(row, col);
        Table()->setFocus();
    }
    std::pair<int, int> CurrentCell()
    {
        int r = 0;
        int c = 0;
        View()->GetGrid().GetCurrentCell(r, c);
        return {r, c};
    }
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            QTest::keyClick(QApplication::focusWidget(), *p);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
    void ClickHeader(int col)
    {
        QHeaderView* header = Table()->horizontalHeader();
        const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    }

    FakeChartExec exec;
    FakeShell shell;
    std::unique_ptr<PdStatusChartDoc> doc;
    std::unique_ptr<PdStatusChartFrame> frame;
};

TEST_F(ChartView, TypingAnOperandAndANewValueStoresThemInTheModel)
{
    Open();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetGrid().GetRowCount(), 3);
    EXPECT_EQ(View()->GetGrid().GetValueRowCol(2, 1), CString("Start:I0.0"));
    Current(3, 1);
    Type("VW10");
    Key(Qt::Key_Return);
    EXPECT_EQ(exec.rows[2].operandText, CString("VW10"));
    Current(1, 4);
    Type("+99");
    Key(Qt::Key_Return);
    EXPECT_EQ(exec.rows[0].newValueText, CString("+99"));
    // The model's refusal is reported and the model keeps its value.
    exec.answers["SetAddress"] = {static_cast<LONG>(0xA0000A01u)};
    Current(1, 1);
    Type("Q");
    Key(Qt::Key_Return);
    EXPECT_EQ(exec.rows[0].operandText, CString("VW0"));
    ASSERT_FALSE(shell.reports.empty());
    EXPECT_EQ(shell.reports.back().first, IDS_PD_CHART_FAILED);
}

TEST_F(ChartView, TabAppendsARowAtTheEndAndShiftTabStopsAtTheStart)
{
    Open();
    Current(3, 4);
    Key(Qt::Key_Tab);
    EXPECT_EQ(exec.rows.size(), 4u);
    EXPECT_EQ(CurrentCell(), std::make_pair(4, 1));
    Current(1, 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(CurrentCell(), std::make_pair(1, 1));
    Current(1, 4);
    Key(Qt::Key_Tab);
    EXPECT_EQ(CurrentCell(), std::make_pair(2, 1));
}

TEST_F(ChartView, DeleteRemovesWholeRowsButOnlyEmptiesValues)
{
    Open();
    Current(2, 1);
    View()->GetGrid().SelectRange(CZelGridRange{2, 1, 2, 4});
    Key(Qt::Key_Delete);
    EXPECT_EQ(exec.rows.size(), 2u);
    EXPECT_EQ(View()->GetGrid().GetRowCount(), 2);
    Current(1, 1);
    View()->GetGrid().SelectRange(CZelGridRange{1, 1, 2, 1});
    Key(Qt::Key_Delete);
    EXPECT_EQ(exec.rows.size(), 2u);
    EXPECT_TRUE(exec.rows[0].operandText.IsEmpty());
    ASSERT_EQ(exec.deleted.size(), 2u);
    EXPECT_EQ(exec.deleted[1].endColumn, 1);
}

TEST_F(ChartView, TwoClicksOnTheAddressHeaderSortUpThenDown)
{
    Open();
    ClickHeader(1);
    ClickHeader(1);
    EXPECT_EQ(exec.sorts, std::vector<int>({2, 3}));
}

// A refused paste is reported with the text of why: text whose format column names no format
// and a clipboard with nothing a chart takes both hold no chart rows (the model's answer for the
// first once showed as rows that do not fit the selection, which no paste of the chart checks),
// and a row whose value cannot be set because its symbol is not defined (which is no fault of
// the clipboard).
TEST_F(ChartView, APasteThatIsRefusedIsReportedWithItsCause)
{
    const std::pair<LONG, LONG> cases[] = {
        {PD_STATUS_PASTE_NO_FORMAT, PD_STATUS_PASTE_BAD_CLIP_SHOWN},
        {static_cast<LONG>(0xA0000BC0u), PD_STATUS_PASTE_BAD_CLIP_SHOWN},
        {static_cast<LONG>(0xA00009CAu), static_cast<LONG>(0xA00009CAu)},
    };
    Open();
    for (const auto& [answer, shown] : cases)
    {
        exec.answers["PasteRect"] = {answer};
        Current(1, 1);
        ASSERT_TRUE(View()->OnCmdMsg(ID_PD_EDIT_PASTE, nullptr));
        ASSERT_FALSE(shell.reports.empty());
        EXPECT_EQ(shell.reports.back(), std::make_pair(IDS_PD_CHART_FAILED, shown)) << std::hex << answer;
    }
}

TEST_F(ChartView, TheRefreshMessageIsTakenAndAnswered)
{
    Open();
    shell.bChartStatusOn = 1;
    View()->SendMessage(WM_PD_CHART_REFRESH, 0, 0);
    EXPECT_EQ(exec.Count("StoreStatus"), 1);
    EXPECT_EQ(exec.Count("SetViewReady"), 1);
    View()->SendMessage(WM_PD_TREND_REFRESH, 1, 0);
    EXPECT_EQ(exec.Count("SetTrendReady"), 1);
    // Starting status from the document reads the rows on screen.
    shell.bChartStatusOn = 0;
    doc->OnStartStatus(1);
    ASSERT_EQ(exec.rectangles.size(), 1u);
    EXPECT_EQ(exec.rectangles[0].first, 0);
}

TEST_F(ChartView, AChartShownAsATrendLooksAsCommitted)
{
    shell.nViewType = 1;
    exec.rows[0].format = 0;
    exec.rows[0].formatText = "Signed";
    exec.rows[0].timeText = "12:30:05";
    // Forced: the value cell shows the status icon at its top left.
    exec.rows[0].flags |= CHT_ROW_FORCED;
    exec.rows[0].trendCurrentText = "+12";
    exec.rows[0].trendMaxText = "+40";
    exec.rows[0].trendMinText = "+0";
    exec.rows[0].minimum.m_dwValue = 0;
    exec.rows[0].maximum.m_dwValue = 40;
    const DWORD wave[] = {12, 20, 28, 36, 40, 30, 20, 10, 0, 8, 16, 24, 32, 40, 36, 30, 24, 18};
    for (size_t i = 0; i < sizeof(wave) / sizeof(wave[0]); ++i)
        exec.rows[0].trendValues.Add(TREND_VALUE{wave[i], i == 6 ? 0u : 1u});
    exec.rows[1].format = 8;
    exec.rows[1].formatText = "Bit";
    exec.rows[1].currentText = "ON";
    exec.rows[1].trendCurrentText = "ON";
    for (int i = 0; i < 18; ++i)
        exec.rows[1].trendValues.Add(TREND_VALUE{static_cast<DWORD>((i / 3) % 2), 1});
    exec.rows.pop_back();
    Open();
    QApplication::processEvents();
    const QImage picture = View()->GetWidget()->grab().toImage();
    EXPECT_TRUE(zeltest::MatchesGolden(picture, QStringLiteral(ZEL_CHART_TEST_DATA),
                                       QStringLiteral(ZEL_CHART_TEST_OUTPUT), QStringLiteral("status-chart-trend")));
}
} // namespace

namespace
{
// The pixels of the cursor's colour in each row header of the trend, by row.
std::vector<int> CursorPixelsByRow(QTableView* table, int rows)
{
    QHeaderView* header = table->verticalHeader();
    const QImage image = header->grab().toImage();
    const QColor cursor = ZelQColor(PdColor::GetColor(125));
    std::vector<int> counts(static_cast<size_t>(rows) + 1, 0);
    for (int row = 1; row <= rows; ++row)
    {
        const int top = header->sectionViewportPosition(row - 1);
        for (int y = top; y < top + header->sectionSize(row - 1) && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                counts[static_cast<size_t>(row)] += image.pixelColor(x, y) == cursor ? 1 : 0;
    }
    return counts;
}

// The trend's header row carries the time scale of the chart's time base, and the row
// header column (25 pixels) marks the current row with the cursor, which moves with the
// current cell; back in the table both are plain headers again.
TEST_F(ChartView, TheTrendHeaderShowsTheTimeScaleAndTheCursorFollowsTheCurrentRow)
{
    shell.nViewType = 1;
    Open();
    CZelGrid& grid = View()->GetGrid();
    EXPECT_EQ(Table()->verticalHeader()->width(), 25);
    EXPECT_EQ(grid.ComposeStyle(0, 2).control.value_or(0), PD_CTRL_TREND_SCALE);
    EXPECT_EQ(grid.ComposeStyle(1, 0).control.value_or(0), PD_CTRL_TREND_CURSOR);

    // Five seconds a sample: the scale is drawn with kind 4 (labels every 4 ticks, 5 apart).
    ASSERT_TRUE(View()->OnCmdMsg(ID_PD_CHT_TIME_BASE_FIRST + 3, nullptr));
    EXPECT_EQ(grid.ComposeStyle(0, 2).itemData.value_or(0), 4u);
    std::ignore = View()->GetWidget()->grab();
    auto* scale = static_cast<PdGridScaleHeaderControl*>(View()->GetTrendControl(PD_CTRL_TREND_SCALE));
    EXPECT_EQ(scale->m_nScaleKind, 4);
    EXPECT_EQ(scale->m_nScaleFactor, 5);
    EXPECT_EQ(scale->m_nLabelSpacing, 4);

    Current(1, 1);
    std::vector<int> cursor = CursorPixelsByRow(Table(), 3);
    EXPECT_GT(cursor[1], 20);
    EXPECT_LT(cursor[2] * 2, cursor[1]);
    EXPECT_LT(cursor[3] * 2, cursor[1]);
    Key(Qt::Key_Down);
    ASSERT_EQ(CurrentCell().first, 2);
    QApplication::processEvents();
    cursor = CursorPixelsByRow(Table(), 3);
    EXPECT_GT(cursor[2], 20);
    EXPECT_LT(cursor[1] * 2, cursor[2]) << "the cursor left the row above";

    ASSERT_TRUE(View()->OnCmdMsg(ID_PD_CHT_VIEW_AS_TREND, nullptr));
    EXPECT_EQ(shell.nViewType, 0);
    EXPECT_EQ(grid.ComposeStyle(0, 2).control.value_or(0), GX_IDS_CTRL_STATIC);
    EXPECT_EQ(grid.ComposeStyle(1, 0).control.value_or(0), GX_IDS_CTRL_STATIC);
}

TEST_F(ChartView, SymbolCommandsFollowTheRowFlagsAndNeverTheCurrentValue)
{
    exec.rows[0].flags = (1u << 13) | (1u << 15) | (1u << 17);
    Open();
    auto enabled = [&](UINT id)
    {
        CCmdUI ui(id);
        View()->OnCmdMsg(id, &ui);
        return ui.m_bEnabled != FALSE;
    };
    Current(1, 1);
    EXPECT_TRUE(enabled(ID_PD_CHT_DEFINE_SYMBOL));
    EXPECT_FALSE(enabled(ID_PD_CHT_EDIT_SYMBOL));
    EXPECT_TRUE(enabled(ID_PD_CHT_SELECT_SYMBOL));
    Current(1, 4);
    EXPECT_FALSE(enabled(ID_PD_CHT_DEFINE_SYMBOL));
    EXPECT_TRUE(enabled(ID_PD_CHT_EDIT_SYMBOL));
    Current(1, 3);
    EXPECT_FALSE(enabled(ID_PD_CHT_DEFINE_SYMBOL));
    EXPECT_FALSE(enabled(ID_PD_CHT_SELECT_SYMBOL));
    // Not while chart status runs.
    Current(1, 1);
    shell.bChartStatusOn = 1;
    EXPECT_FALSE(enabled(ID_PD_CHT_DEFINE_SYMBOL));
}
} // namespace

namespace
{
class WriteDialogShell : public charttest::FakeShell
{
public:
    std::vector<std::tuple<int, BOOL, WORD, CString>> dialogs;
    INT_PTR answer = IDOK;
    INT_PTR RunWriteForceDialog(int nMode, BOOL bString, const Pd_ID&, WORD nRow, const CString& address,
                                const CString&) override
    {
        dialogs.emplace_back(nMode, bString, nRow, address);
        return answer;
    }
};

TEST(ChartWriteValue, WriteOpensTheDialogOnTheRowAndReadsAfterOk)
{
    PdSetPageSetup(PdPageSetup());
    charttest::FakeChartExec exec;
    WriteDialogShell shell;
    PdSetChartExec(&exec);
    exec.rows = {charttest::ChartRow("VW0", "+1"), charttest::ChartRow("VB2", "+2")};
    {
        PdStatusChartView view(&exec);
        view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 600, 200), 1);
        view.OnInitialUpdate();
        view.GetGrid().SetCurrentCell(2, 3);
        ASSERT_TRUE(view.OnCmdMsg(ID_PD_CHT_WRITE_VALUE, nullptr));
        ASSERT_EQ(shell.dialogs.size(), 1u);
        EXPECT_EQ(std::get<0>(shell.dialogs[0]), 6);
        EXPECT_EQ(std::get<2>(shell.dialogs[0]), 1);
        EXPECT_EQ(std::get<3>(shell.dialogs[0]), CString("VB2"));
        EXPECT_EQ(exec.Count("SingleRead"), 1);
        // Force in trend view goes through the dialog in force mode; a cancelled one reads nothing.
        shell.nViewType = 1;
        shell.answer = IDCANCEL;
        ASSERT_TRUE(view.OnCmdMsg(ID_PD_CHT_FORCE, nullptr));
        ASSERT_EQ(shell.dialogs.size(), 2u);
        EXPECT_EQ(std::get<0>(shell.dialogs[1]), 3);
        EXPECT_EQ(exec.Count("SingleRead"), 1);
        EXPECT_EQ(exec.Count("Force"), 0);
    }
    PdSetChartExec(nullptr);
}
} // namespace

namespace
{
TEST_F(ChartView, ClosingTheWindowWhileStatusRunsSwitchesItOff)
{
    Open();
    shell.bChartStatusOn = 1;
    frame->OnClose();
    EXPECT_GE(exec.Count("StatusOff"), 1);
    shell.bChartStatusOn = 0;
}

TEST_F(ChartView, TabNamesFollowTheChartsAndOnlyUserChartsAreRenamed)
{
    shell.nCharts = 3;
    shell.names = {"Pumps", "Valves", "Motors"};
    shell.types = {PD_IDTYPE_CHART_FIRST, 4001, PD_IDTYPE_CHART_FIRST};
    Open();
    PdTabCHTManager& tabs = frame->m_TabManager;
    ASSERT_EQ(tabs.GetTabCount(), 3);
    EXPECT_TRUE(tabs.CanRenameTab(0));
    EXPECT_FALSE(tabs.CanRenameTab(1));
    // Chart 2 of 3 is deleted: the middle tab now shows the former third chart.
    shell.names = {"Pumps", "Motors"};
    shell.types = {PD_IDTYPE_CHART_FIRST, PD_IDTYPE_CHART_FIRST};
    shell.nCharts = 2;
    tabs.DeleteTab(2);
    tabs.RefreshTabNames();
    EXPECT_EQ(tabs.GetTabBeam().GetTab(1).label, CString("Motors"));
    auto* middle = dynamic_cast<PdStatusChartView*>(tabs.GetPane(1));
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetChartIdValue().offset, 1);
    EXPECT_EQ(middle->GetChartIdValue().type, PD_IDTYPE_CHART_FIRST);
    // Go To beyond the last row selects nothing.
    EXPECT_EQ(tabs.GoToRow(7), PD_STATUS_ROW_OUT_OF_RANGE);
    EXPECT_EQ(tabs.GoToRow(0), 0);
}
} // namespace
