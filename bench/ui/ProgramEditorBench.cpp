// The program editor's speed, offscreen, on a POU of 5,000 networks held in memory: opening it
// in a view (goal: under 200 ms), one scroll step with its repaint (goal: under 8 ms), and the
// height table brought up to date after an edit of one network (goal: under 1 ms).
#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <testing/PEFakeModel.h>
#include <testing/PEFakeShell.h>

#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int kNetworks = 5000;

struct PEBenchView
{
    PEBenchView()
    {
        window.resize(1000, 700);
        view.CreateView(&window, 59648);
        view.GetWidget()->setGeometry(0, 0, 1000, 700);
        view.SetPou(Pd_ID(1000, 0, 1, GUID_NULL), FALSE);
        window.show();
        view.OnInitialUpdate();
    }
    QWidget window;
    PdPEView view;
};

void BM_OpenPouOf5000Networks(benchmark::State& state)
{
    PEFakeShell shell;
    PEFakeModel model(kNetworks);
    for (auto _ : state)
    {
        PEBenchView bench;
        QCoreApplication::processEvents();
        if (bench.view.GetPartCount() == 0)
            state.SkipWithError("the view laid nothing out");
    }
}
BENCHMARK(BM_OpenPouOf5000Networks)->Unit(benchmark::kMillisecond);

void BM_ScrollStepAndRepaint(benchmark::State& state)
{
    PEFakeShell shell;
    PEFakeModel model(kNetworks);
    PEBenchView bench;
    bench.view.ScrollTo(TRUE, bench.view.GetTable().NetworkTop(kNetworks / 2));
    QCoreApplication::processEvents();
    if (bench.view.GetFirstLaidOut() == 0)
    {
        state.SkipWithError("the view did not scroll");
        return;
    }
    int step = PdEditorView::kScrollStep;
    for (auto _ : state)
    {
        bench.view.ScrollBy(TRUE, step);
        bench.window.repaint();
        step = -step;
    }
}
BENCHMARK(BM_ScrollStepAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_HeightTableAfterAnEdit(benchmark::State& state)
{
    PEPOUScrollBarTable table;
    table.SetCount(kNetworks);
    std::array<int, PE_PART_KINDS> heights{0, 0, 0, 16, 16, 40, 120, 0, 0, 0, 60};
    for (int i = 0; i < kNetworks; ++i)
        table.SetHeights(i, heights);
    benchmark::DoNotOptimize(table.TotalHeight());
    int network = 17;
    for (auto _ : state)
    {
        // An edit makes one network a line higher; every position below it follows.
        heights[PE_PART_COMMENT] += 1;
        table.SetHeights(network, heights);
        benchmark::DoNotOptimize(table.TotalHeight());
        benchmark::DoNotOptimize(table.NetworkAt(table.TotalHeight() / 2));
        network = (network + 97) % kNetworks;
    }
}
BENCHMARK(BM_HeightTableAfterAnEdit)->Unit(benchmark::kMicrosecond);

} // namespace
