// Printing on the offscreen platform: a project of 64 program units with 100 statement-list
// networks each (6,400 networks) printed whole to PDF through the main frame's print job, with
// the program editor open (goal: under 10 s).
#include <Plindora/MainFrm.h>
#include <Plindora/PdCommandIds.h>
#include <Plindora/PdAbout.h>
#include <Plindora/PdPlindoraApp.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ui/CWinApp.h>
#include <ui/ZelFileDialog.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>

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
    static const fs::path folder = fs::temp_directory_path() / ("zel-print-bench-" + std::to_string(getpid()));
    return folder;
}

CString ProjectPath() { return CString((WorkFolder() / "Print64.pdp").string().c_str()); }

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

// The 64 units of 100 networks, made once and saved.
bool MakeProject()
{
    static bool made = false;
    if (made)
        return true;
    auto app = StartApp({});
    if (!app)
        return false;
    PRJ_SetLanguage(6);
    for (int i = 0; i < 61; ++i) {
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
        POU_InsNet(unit, 1, 99);
        for (unsigned short n = 0; n < 100; ++n) {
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

void BM_PrintWholeProjectToPdf(benchmark::State& state)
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
    app->GetMainFrame()->RouteCommand(ID_PD_VIEW_PROGRAM_EDITOR);
    QApplication::processEvents();
    if (!app->GetEditorDocument(0)) {
        state.SkipWithError("the program editor did not open");
        StopApp(app);
        return;
    }
    unsigned short units = 0;
    TAB_GetCount(1004, units);
    unsigned long networks = 0;
    PdPrintOptions options;
    for (unsigned short i = 0; i < units; ++i) {
        Pd_ID unit;
        TAB_GetId(1004, i, unit);
        unsigned short count = 0;
        POU_GetNetCnt(unit, count);
        networks += count;
        options.m_Ids[0].push_back(unit);
    }
    options.SystemBlock() = 1;
    state.counters["units"] = units;
    state.counters["networks"] = static_cast<double>(networks);
    LONG pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, PdGetPageSetup());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((WorkFolder() / "print.pdf").string()));
        PdPrintOptions job = options;
        pages = app->GetMainFrame()->PrintComponentsTo(printer, job);
        if (pages <= 0) {
            state.SkipWithError("nothing was printed");
            break;
        }
    }
    state.counters["pages"] = pages;

    StopApp(app);
}
BENCHMARK(BM_PrintWholeProjectToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::create_directories(WorkFolder() / "run");
    fs::permissions(WorkFolder() / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (WorkFolder() / "run").c_str(), 1);
    setenv("ZEL_REGISTRY_DIR", (WorkFolder() / "registry").c_str(), 0);
    QApplication application(argc, argv);
    ZelSetModalRunner({[](QWidget*) { return IDCANCEL; }, [](const CString&, const CString&, UINT) { return IDNO; }});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(WorkFolder());
    return 0;
}
