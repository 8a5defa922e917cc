// The shell's speed goals on the offscreen platform: the project tree of a project with 64
// program units, 8 symbol tables and 16 status charts built and shown (goal: under 50 ms), and
// the command-enabling table evaluated for every command (goal: under 1 ms), once from a read
// state and once with the frame reading the state from the model.
#include "PlindoraBenchSupport.h"

#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdCommandRules.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <ui/windows/CCmdTarget.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

using namespace plindorabench;

std::unique_ptr<PdPlindoraApp> app;

// The program with a new project of 64 units, 8 symbol tables and 16 charts.
PdPlindoraApp* App()
{
    if (app)
        return app.get();
    app = StartApp({});
    if (!app)
        return nullptr;
    unsigned short units = 0;
    for (TAB_GetCount(1003, units); units < 64; TAB_GetCount(1003, units))
    {
        Pd_ID id;
        if (TAB_Insert(1001, id) < 0)
            break;
    }
    for (Pd_IDType type : {Pd_IDType(3000), Pd_IDType(4000)})
    {
        const unsigned short wanted = type == 3000 ? 8 : 16;
        unsigned short count = 0;
        for (TAB_GetCount(type, count); count < wanted; TAB_GetCount(type, count))
        {
            Pd_ID id;
            if (TAB_Insert(type, id) < 0)
                break;
        }
    }
    return app.get();
}

void BM_ProjectTreeOf64Units(benchmark::State& state)
{
    PdPlindoraApp* app = App();
    if (!app)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    PdTree* bar = app->GetMainFrame()->GetTreeBar();
    QTreeWidget* view = bar->GetTreeCtrl().GetTreeWidget();
    bar->Show(TRUE);
    // Every folder of the project open, so that all units are drawn.
    for (auto _ : state)
    {
        bar->RebuildTree();
        QTreeWidgetItem* project = view->topLevelItem(0);
        for (int i = 0; project && i < project->childCount(); ++i)
            project->child(i)->setExpanded(true);
        view->viewport()->repaint();
    }
    unsigned short units = 0;
    TAB_GetCount(1003, units);
    state.counters["units"] = units;
    int items = 0;
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        ++items;
    state.counters["items"] = items;
}
BENCHMARK(BM_ProjectTreeOf64Units)->Unit(benchmark::kMillisecond);

void BM_CommandTableFromState(benchmark::State& state)
{
    PdCommandState s;
    s.bProject = TRUE;
    s.nProgramStatus = 1;
    int applied = 0;
    for (auto _ : state)
    {
        applied = 0;
        for (const PdCommandRule& row : PdCommandRuleTable())
            for (UINT id = row.first; id <= row.last; ++id)
            {
                CCmdUI ui(id);
                applied += PdApplyCommandRule(id, s, ui);
                benchmark::DoNotOptimize(ui.m_bEnabled);
            }
    }
    state.counters["commands"] = applied;
}
BENCHMARK(BM_CommandTableFromState)->Unit(benchmark::kMicrosecond);

// The frame reads the state from the model once and rules every command of the table, as
// one idle pass does.
void BM_CommandTableThroughTheFrame(benchmark::State& state)
{
    PdPlindoraApp* app = App();
    if (!app)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    CMainFrame* frame = app->GetMainFrame();
    for (auto _ : state)
    {
        QCoreApplication::processEvents();
        for (const PdCommandRule& row : PdCommandRuleTable())
            for (UINT id = row.first; id <= row.last; ++id)
            {
                CCmdUI ui(id);
                frame->OnCmdMsg(id, &ui);
                benchmark::DoNotOptimize(ui.m_bEnabled);
            }
    }
}
BENCHMARK(BM_CommandTableThroughTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return plindorabench::RunBenchmarks(argc, argv, "shell",
                                        []
                                        {
                                            if (app)
                                                plindorabench::StopApp(app);
                                        });
}
