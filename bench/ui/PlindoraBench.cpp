// The main program's speed goals on the offscreen platform, with a project of 64 program
// units (main program, interrupt routine and 62 subroutines, four statement-list networks
// each): start-up to the shown main window with that project (goal: under 1 s), and Compile
// All of it through the main frame with the output window filled (goal: under 1.5 s).
#include <Plindora/MainFrm.h>
#include <Plindora/PdAbout.h>
#include <Plindora/PdCommandIds.h>
#include <Plindora/PdPlindoraApp.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ui/CWinApp.h>
#include <ui/ZelFileDialog.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int g_argc = 1;
char g_name[] = "Plindora";
char* g_argv[] = {g_name, nullptr};

const fs::path& WorkFolder()
{
    static const fs::path folder = fs::temp_directory_path() / ("zel-plindora-bench-" + std::to_string(getpid()));
    return folder;
}

CString ProjectPath() { return CString((WorkFolder() / "Line64.pdp").string().c_str()); }

std::unique_ptr<PdPlindoraApp> StartApp(std::vector<CString> args)
{
    auto app = std::make_unique<PdPlindoraApp>(g_argc, g_argv, std::move(args));
    if (!app->InitInstance())
        return nullptr;
    if (PdSplashWnd* splash = PdSplashWnd::Current())
        splash->HideSplashScreen();
    return app;
}

void StopApp(std::unique_ptr<PdPlindoraApp>& app)
{
    unsigned short project = 0;
    while (PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0) {
    }
    app->ExitInstance();
    app.reset();
}

// Builds the 64-unit project once and saves it.
bool MakeProject()
{
    static bool made = false;
    if (made)
        return true;
    auto app = StartApp({});
    if (!app)
        return false;
    PRJ_SetLanguage(6);
    for (int i = 0; i < 62 - 1; ++i) {
        Pd_ID unit;
        if (TAB_Insert(1001, unit) < 0)
            break;
    }
    unsigned short count = 0;
    TAB_GetCount(1003, count);
    for (unsigned short i = 0; i < count; ++i) {
        Pd_ID unit;
        if (TAB_GetId(1003, i, unit) < 0)
            continue;
        POU_InsNet(unit, 1, 3);
        for (unsigned short n = 0; n < 4; ++n) {
            int endLine = 0;
            int endColumn = 0;
            TXT_InsBlock(unit, n, 0, 0, endLine, endColumn, "LD I0.0\r\nA I0.1\r\nO M0.0\r\n= Q0.0");
        }
    }
    ZelSetFileDialogRunner([](ZelFileRequest& request) {
        request.path = ProjectPath();
        return IDOK;
    });
    made = app->GetMainFrame()->SaveProjectAs() == 1;
    StopApp(app);
    return made;
}

void BM_StartupToShownMainWindow(benchmark::State& state)
{
    if (!MakeProject()) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        auto app = StartApp({ProjectPath()});
        if (!app || !app->GetMainFrame()->GetWidget()->isVisible()) {
            state.SkipWithError("the main window did not come up");
            return;
        }
        state.PauseTiming();
        StopApp(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompileAllThroughTheFrame(benchmark::State& state)
{
    if (!MakeProject()) {
        state.SkipWithError("the project could not be made");
        return;
    }
    auto app = StartApp({ProjectPath()});
    if (!app) {
        state.SkipWithError("the program did not start");
        return;
    }
    CMainFrame* frame = app->GetMainFrame();
    unsigned short units = 0;
    TAB_GetCount(1003, units);
    state.counters["units"] = units;
    for (auto _ : state) {
        frame->RouteCommand(ID_PD_PLC_COMPILE_ALL);
        if (frame->GetOutputWindow().GetLineCount() < units) {
            state.SkipWithError("the output window holds too few lines");
            break;
        }
    }
    StopApp(app);
}
BENCHMARK(BM_CompileAllThroughTheFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::create_directories(WorkFolder() / "run");
    fs::permissions(WorkFolder() / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (WorkFolder() / "run").c_str(), 1);
    setenv("ZEL_REGISTRY_DIR", (WorkFolder() / "registry").c_str(), 0);
    QApplication application(argc, argv);
    // Nothing may wait for a user: every question is answered.
    ZelSetModalRunner({[](QWidget*) { return IDCANCEL; }, [](const CString&, const CString&, UINT) { return IDNO; }});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(WorkFolder());
    return 0;
}
