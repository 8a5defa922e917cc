// The first paint of a large project as a user sees it: the program binary started under Xvfb
// with a project of 64 statement-list units of `networks` networks each on its command line,
// timed from the start of the process until the screen shows the main window with the splash
// gone and a pixel of the main program's first network drawn (goal for 64 x 100: under
// 0.35 s, the median of the repetitions). The screen is read as the whole-program roads read
// it: the shown top-level windows and the root window's pixels.
//
// Each start runs in a folder of its own (home, runtime folder, registry), as the roads'
// programs do: fresh for the program's first start on a machine (it registers its servers
// then), or a copy of the folder one start left for a later start. It is ended with everything
// it started once the first network shows. Set ZEL_FIRST_PAINT_SHOT to a file name to keep
// the screen counted as the first paint (PPM), ZEL_FIRST_PAINT_PREFIX to start the program
// under a profiler (`strace -f -tt -o file`, `valgrind --tool=callgrind`). Without
// an X display the benchmark runs itself again under testing/xvfb/xvfb_session.py, on a server
// of its own; run it as `build/bin/FirstPaintBench` (release tree, `make bench` builds it),
// pinned to the cores to compare on, e.g. `taskset -c 3 build/bin/FirstPaintBench`.
#include "PlindoraBenchSupport.h"
#include "XProgramSupport.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace plindorabench;
using namespace xprogram;
using Clock = std::chrono::steady_clock;

// The grey of a network's comment bar, as the program draws it by default.
constexpr unsigned long kBarGrey = 0xCACACA;
// How long a start may take before the benchmark gives up on it: far above any machine.
constexpr auto kDeadline = std::chrono::seconds(180);

fs::path ProgramPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "Plindora";
}

fs::path ProjectPath(int networks)
{
    return WorkFolder() / ("First" + std::to_string(networks) + ".pdp");
}

// The first network's comment bar: below the unit's own comment bar, the second run of bar
// grey down a column through the network area (the editor takes the main window's width
// right of the project tree).
bool FirstNetworkDrawn(Display* display, const TopWindow& main)
{
    const int column = main.x + main.width * 11 / 20;
    const int top = main.y;
    const int height = main.height;
    XImage* image = XGetImage(display, DefaultRootWindow(display), column, top, 1, static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    int runs = 0;
    bool inBar = false;
    for (int y = 0; y < height; ++y)
    {
        const bool bar = (XGetPixel(image, 0, y) & 0xFFFFFF) == kBarGrey;
        if (bar && !inBar)
            ++runs;
        inBar = bar;
    }
    XDestroyImage(image);
    return runs >= 2;
}

// The whole screen as a binary PPM file: what the benchmark took for the first paint, to be
// looked at (ZEL_FIRST_PAINT_SHOT names the file).
void SaveScreen(Display* display, const char* path)
{
    const int width = DisplayWidth(display, 0);
    const int height = DisplayHeight(display, 0);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    XDestroyImage(image);
}

double TimeOneStartIn(Display* display, const fs::path& project, const fs::path& work, const fs::path& from,
                      bool settle, std::string& error);

// As TimeOneStartIn, with what the file system throws as the start's error.
double TimeOneStart(Display* display, const fs::path& project, const fs::path& work, const fs::path& from, bool settle,
                    std::string& error)
{
    try
    {
        return TimeOneStartIn(display, project, work, from, settle, error);
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return -1;
    }
}

// One start of the program with the project in the folder `work` (made fresh from `from` when
// given, else empty): the seconds until the first network shows, or a negative value with
// `error` set. With `settle` the program is ended only once its start has stored its own values
// (a folder for later starts).
double TimeOneStartIn(Display* display, const fs::path& project, const fs::path& work, const fs::path& from,
                      bool settle, std::string& error)
{
    std::error_code failed;
    fs::remove_all(work, failed);
    if (!from.empty())
        fs::copy(from, work, fs::copy_options::recursive, failed);
    fs::create_directories(work / "run", failed);
    fs::permissions(work / "run", fs::perms::owner_all, failed);
    if (failed)
    {
        error = "the folder " + work.string() + " could not be made: " + failed.message();
        return -1;
    }
    const std::vector<std::string> env = {
        "XDG_RUNTIME_DIR=" + (work / "run").string(),       "HOME=" + work.string(),
        "XDG_DATA_HOME=" + (work / "data").string(),        "XDG_CONFIG_HOME=" + (work / "config").string(),
        "ZEL_REGISTRY_DIR=" + (work / "registry").string(), "QT_QPA_PLATFORM=xcb"};
    const std::string program = ProgramPath().string();
    const std::string path = project.string();

    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        for (const std::string& variable : env)
            putenv(const_cast<char*>(variable.c_str()));
        // A profiler's command line before the program's (ZEL_FIRST_PAINT_PREFIX, words
        // parted by blanks), to see what the start does until its first paint.
        std::vector<std::string> words;
        if (const char* prefix = std::getenv("ZEL_FIRST_PAINT_PREFIX"))
        {
            std::istringstream split(prefix);
            for (std::string word; split >> word;)
                words.push_back(word);
        }
        words.push_back(program);
        words.push_back(path);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
    {
        error = "the program could not be started";
        return -1;
    }
    double seconds = -1;
    TopWindow main{};
    for (;;)
    {
        if (MainWindowUpWithoutSplash(display, main) && FirstNetworkDrawn(display, main))
        {
            seconds = std::chrono::duration<double>(Clock::now() - started).count();
            if (const char* shot = std::getenv("ZEL_FIRST_PAINT_SHOT"))
                SaveScreen(display, shot);
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
        {
            error = "the program ended before its first network showed";
            break;
        }
        if (Clock::now() - started > kDeadline)
        {
            error = "the first network did not show within 180 s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (settle && seconds >= 0 && !WaitForStoredStart<Clock>(work / "registry", started, kDeadline, error))
        seconds = -1;
    // A profiler writes what it gathered when the program ends by a signal it can catch.
    if (std::getenv("ZEL_FIRST_PAINT_PREFIX"))
    {
        kill(child, SIGTERM);
        const auto asked = Clock::now();
        while (waitpid(child, nullptr, WNOHANG) == 0 && Clock::now() - asked < kDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EndProgramsOf(work / "run");
    // What the connection host leaves in the runtime folder is not the next start's.
    std::error_code ignored;
    fs::remove_all(work / "run", ignored);
    waitpid(child, nullptr, 0);
    XSync(display, True);
    // The screen is bare again before the next start.
    const auto cleared = Clock::now();
    while (!ShownTopWindows(display).empty() && Clock::now() - cleared < kDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return seconds;
}

void BM_FirstNetworksOnTheScreen(benchmark::State& state)
{
    const int networks = static_cast<int>(state.range(0));
    XSetErrorHandler(IgnoreXError);
    // A server just started may refuse the first connection for a moment.
    Display* display = XOpenDisplay(nullptr);
    for (const auto asked = Clock::now(); !display && Clock::now() - asked < std::chrono::seconds(30);)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display = XOpenDisplay(nullptr);
    }
    if (!display)
    {
        std::fprintf(stderr, "FirstPaintBench: no X display\n");
        state.SkipWithError("no X display");
        return;
    }
    const fs::path project = ProjectPath(networks);
    if (!MakeStlProject(CString(project.string().c_str()), static_cast<unsigned short>(networks)))
    {
        std::fprintf(stderr, "FirstPaintBench: the project could not be made\n");
        state.SkipWithError("the project could not be made");
        XCloseDisplay(display);
        return;
    }
    // A later start runs in a copy of the folder a first start left.
    const bool later = state.range(1) != 0;
    const fs::path prepared = later ? WorkFolder() / "prepared" : fs::path();
    if (later)
    {
        std::string error;
        if (TimeOneStart(display, project, prepared, {}, true, error) < 0)
        {
            std::fprintf(stderr, "FirstPaintBench: %s\n", error.c_str());
            state.SkipWithError(error.c_str());
            XCloseDisplay(display);
            return;
        }
    }
    for (auto _ : state)
    {
        std::string error;
        const double seconds = TimeOneStart(display, project, WorkFolder() / "start", prepared, false, error);
        if (seconds < 0)
        {
            std::fprintf(stderr, "FirstPaintBench: %s\n", error.c_str());
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
    XCloseDisplay(display);
}
// Arguments: the networks of each unit; 0 for the program's first start in a fresh folder, 1
// for a later start.
BENCHMARK(BM_FirstNetworksOnTheScreen)
    ->ArgNames({"networks", "later"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({200, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

} // namespace

int main(int argc, char** argv)
{
    // A server of its own when there is no display (and not in the session already made).
    if (const int started = RunInOwnXSession("ZEL_FIRST_PAINT_SESSION", argc, argv); started >= 0)
        return started;
    return RunBenchmarks(argc, argv, "firstpaint");
}
