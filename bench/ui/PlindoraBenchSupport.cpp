/*
 * Starts and stops the program inside a benchmark process and builds the saved project that the
 * benchmarks load. RunBenchmarks comes first: it sets the work folder and environment and creates
 * the QApplication, and the benchmarks it then runs call the other functions. MakeStlProject runs
 * a whole start and stop of its own, so callers start their measured program after it.
 */
#include "PlindoraBenchSupport.h"

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdAbout.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

namespace plindorabench
{

namespace fs = std::filesystem;

namespace
{

// The program sees a bare command line of one name; real arguments go through the vector given to
// StartApp. Namespace scope keeps these alive longer than any started program.
int g_argc = 1;
char g_name[] = "Plindora";
char* g_argv[] = {g_name, nullptr};

fs::path g_workFolder;

} // namespace

const fs::path& WorkFolder()
{
    return g_workFolder;
}

std::unique_ptr<PdPlindoraApp> StartApp(std::vector<CString> args)
{
    auto app = std::make_unique<PdPlindoraApp>(g_argc, g_argv, std::move(args));
    if (!app->InitInstance())
        return nullptr;
    if (PdSplashWnd* splash = PdSplashWnd::Current())
        splash->HideSplashScreen();
    return app;
}

void CloseProjects()
{
    unsigned short project = 0;
    // Ends when no project is current or when one refuses to close, so a failed close cannot loop
    // forever.
    while (PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
    {
    }
}

void StopApp(std::unique_ptr<PdPlindoraApp>& app)
{
    CloseProjects();
    app->ExitInstance();
    app.reset();
}

bool MakeStlProject(const CString& path, unsigned short networks)
{
    static std::set<std::string> made;
    // Only the path is the key: a later call with another network count keeps the first project.
    // Failed saves are not entered and are tried again.
    if (made.count(std::string(path)))
        return true;
    auto app = StartApp({});
    if (!app)
        return false;
    PRJ_SetLanguage(PD_LANG_STL);
    for (int i = 0; i < 61; ++i)
    {
        Pd_ID unit;
        if (TAB_Insert(1001, unit) < 0)
            break;
    }
    unsigned short count = 0;
    TAB_GetCount(1003, count);
    for (unsigned short i = 0; i < count; ++i)
    {
        Pd_ID unit;
        if (TAB_GetId(1003, i, unit) < 0)
            continue;
        // Networks must be at least 1, since 0 would wrap to 65535. For 100, 99 are inserted and
        // indexes 0 to 99 filled.
        POU_InsNet(unit, 1, static_cast<unsigned short>(networks - 1));
        for (unsigned short n = 0; n < networks; ++n)
        {
            int endLine = 0;
            int endColumn = 0;
            TXT_InsBlock(unit, n, 0, 0, endLine, endColumn, "LD I0.0\r\nA I0.1\r\nO M0.0\r\n= Q0.0");
        }
    }
    // The runner answers the file dialog of the save with the path. It holds a copy because it
    // stays installed after this function returns.
    ZelSetFileDialogRunner(
        [path](ZelFileRequest& request)
        {
            request.path = path;
            return IDOK;
        });
    const bool saved = app->GetMainFrame()->File().SaveProjectAs() == 1;
    StopApp(app);
    if (saved)
        made.insert(std::string(path));
    return saved;
}

int RunBenchmarks(int argc, char** argv, const char* name, const std::function<void()>& cleanUp)
{
    g_workFolder = fs::temp_directory_path() / (std::string("zel-") + name + "-bench-" + std::to_string(getpid()));
    // Set before the QApplication, which picks its platform when constructed. The 0 lets a value
    // from the caller win; the 1 below replaces it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::create_directories(g_workFolder / "run");
    fs::permissions(g_workFolder / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (g_workFolder / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_workFolder / "config").c_str(), 1);
    setenv("ZEL_REGISTRY_DIR", (g_workFolder / "registry").c_str(), 0);
    QApplication application(argc, argv);
    // Nothing may wait for a user: every question is answered.
    ZelSetModalRunner({[](QWidget*) { return IDCANCEL; }, [](const CString&, const CString&, UINT) { return IDNO; }});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while the QApplication and the work folder still exist, so a program kept between
    // benchmarks can be stopped here.
    if (cleanUp)
        cleanUp();
    fs::remove_all(g_workFolder);
    return 0;
}

} // namespace plindorabench
