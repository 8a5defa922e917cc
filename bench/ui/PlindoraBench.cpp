// The main program's speed goals on the offscreen platform, with a project of 64 program
// units (main program, interrupt routine and 62 subroutines, four statement-list networks
// each): start-up to the shown main window with that project (goal: under 1 s), and Compile
// All of it through the main frame with the output window filled (goal: under 1.5 s); and the
// same 64 units with 100 networks each (6,400 networks) opened from the command line up to the
// program editor showing the main program's first networks (goal: under 0.5 s).
#include "PlindoraBenchSupport.h"

#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <EditorFramework/PdTabManager.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

using namespace plindorabench;

CString ProjectPath()
{
    return CString((WorkFolder() / "Line64.pdp").string().c_str());
}

bool MakeProject()
{
    return MakeStlProject(ProjectPath(), 4);
}

void BM_StartupToShownMainWindow(benchmark::State& state)
{
    if (!MakeProject())
    {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state)
    {
        auto app = StartApp({ProjectPath()});
        if (!app || !app->GetMainFrame()->GetWidget()->isVisible())
        {
            state.SkipWithError("the main window did not come up");
            return;
        }
        state.PauseTiming();
        StopApp(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

CString LargeProjectPath()
{
    return CString((WorkFolder() / "Open6400.pdp").string().c_str());
}

// The program editor's view of the main program with its first network's statement list laid
// out and shown; null while it is not.
PdEditorView* MainProgramOnScreen()
{
    PdTabManager* tabs = PdGetEditorTabManager(0);
    auto* view = tabs ? dynamic_cast<PdEditorView*>(tabs->GetActivePane()) : nullptr;
    if (!view || !view->GetWidget()->isVisible() || view->GetObjectId().type != 1000)
        return nullptr;
    PEBaseCtrl* first = view->GetPart(0, PE_PART_STL);
    return first && first->IsVisible() ? view : nullptr;
}

void BM_OpenLargeProjectToFirstNetworks(benchmark::State& state)
{
    if (!MakeStlProject(LargeProjectPath(), 100))
    {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state)
    {
        auto app = StartApp({LargeProjectPath()});
        // What the event loop does before the user sees the window: pending layouts and
        // the first paint.
        QApplication::processEvents();
        PdEditorView* view = app ? MainProgramOnScreen() : nullptr;
        if (!view)
        {
            state.SkipWithError("the main program's first networks are not on the screen");
            if (app)
                StopApp(app);
            return;
        }
        state.counters["main networks"] = view->GetNetworkCount();
        state.PauseTiming();
        StopApp(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargeProjectToFirstNetworks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompileAllThroughTheFrame(benchmark::State& state)
{
    if (!MakeProject())
    {
        state.SkipWithError("the project could not be made");
        return;
    }
    auto app = StartApp({ProjectPath()});
    if (!app)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    CMainFrame* frame = app->GetMainFrame();
    unsigned short units = 0;
    TAB_GetCount(1003, units);
    state.counters["units"] = units;
    for (auto _ : state)
    {
        frame->RouteCommand(ID_PD_PLC_COMPILE_ALL);
        if (frame->GetOutputWindow().GetLineCount() < units)
        {
            state.SkipWithError("the output window holds too few lines");
            break;
        }
    }
    StopApp(app);
}
BENCHMARK(BM_CompileAllThroughTheFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return plindorabench::RunBenchmarks(argc, argv, "plindora");
}
