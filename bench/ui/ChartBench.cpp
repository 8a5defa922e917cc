// The status chart's refresh from status data, offscreen: a chart of 200 rows, every value
// changed since the last refresh; one iteration takes the status loop's message (store,
// compare, redraw the changed rows, answer) and paints the grid. The goal (under 5 ms) is for
// a chart window of ordinary size (800 pixels high, the rows chart status reads); the same
// with all 200 rows on one 4,400-pixel-high screen is measured beside it.
#include <testing/ChartFakes.h>

#include <EditorFramework/PdEditorHost.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <cstdlib>

namespace
{
constexpr int kChartRows = 200;

void RefreshChart(benchmark::State& state, int nHeight)
{
    charttest::FakeChartExec exec;
    charttest::FakeShell shell;
    shell.bChartStatusOn = 1;
    for (int i = 0; i < kChartRows; ++i)
    {
        CString operand;
        operand.Format("VW%d", 2 * i);
        exec.rows.push_back(charttest::ChartRow(operand.GetString(), "+0"));
    }
    PdSetChartExec(&exec);
    {
        PdStatusChartView view(&exec);
        view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 700, nHeight), 1);
        view.OnInitialUpdate();
        view.GetWidget()->show();
        QApplication::processEvents();
        QTableView* table = view.GetGrid().GetView();
        int value = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            ++value;
            CString text;
            text.Format("%+d", value);
            for (CHT_ELEMENT& row : exec.rows)
                row.currentText = text;
            state.ResumeTiming();
            view.SendMessage(WM_PD_CHART_REFRESH, 0, 0);
            table->viewport()->repaint();
        }
        state.counters["redrawn"] = static_cast<double>(view.GetStatus().GetRedrawnRowCount()) /
                                    static_cast<double>(std::max<int64_t>(1, state.iterations()));
    }
    PdSetChartExec(nullptr);
}
void BM_RefreshChartOf200Rows(benchmark::State& state)
{
    RefreshChart(state, 800);
}
BENCHMARK(BM_RefreshChartOf200Rows)->Unit(benchmark::kMillisecond);

void BM_RefreshChartOf200RowsAllOnScreen(benchmark::State& state)
{
    RefreshChart(state, 22 * kChartRows + 60);
}
BENCHMARK(BM_RefreshChartOf200RowsAllOnScreen)->Unit(benchmark::kMillisecond);
} // namespace
