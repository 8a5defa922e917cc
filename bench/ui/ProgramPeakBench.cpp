// The whole program's memory with a project, as a user's machine holds it: the program binary
// (release tree) started under Xvfb without a project and with each project of the
// project-file benchmarks on its command line (the large mixed-language project of 64 units
// of 100 networks with its symbols, data block and charts, and 64 units of 100 four-line
// statement-list networks; both times the scale), and the program process's peak resident
// size (VmHWM) read 1.5 s after its main window shows with the splash gone. Each start is
// made five times; the counters give the medians: the program alone (program_MB) and what
// each project adds to it (mixed_MB, stl_MB; goal: under 25 MB at scale 1, and linear: under
// 50 MB at scale 2).
//
// Every start runs in a copy of the folder (home, runtime folder, registry) that a first start
// of the program left, as the roads' later starts do, and is ended with everything it started
// once its peak is read; a start where another window (a message box) shows beside the main
// window when the peak is read fails the benchmark. ZEL_PROGRAM_PEAK_PROGRAM names another
// program binary to start instead of the one beside the benchmark (another tree's, to
// compare). Without an X display the benchmark runs itself again under
// testing/xvfb/xvfb_session.py, on a server of its own; run it as `build/bin/ProgramPeakBench`
// (release tree, `make bench` builds it).
#include <testing/BenchProjects.h>
#include "XProgramSupport.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace benchprojects;
using namespace xprogram;
using Clock = std::chrono::steady_clock;

// How long a start may take before the benchmark gives up on it: far above any machine.
constexpr auto kDeadline = std::chrono::seconds(180);
// The program's peak is read this long after its main window shows.
constexpr auto kAfterShown = std::chrono::milliseconds(1500);
constexpr int kStarts = 5;

fs::path g_work;

// The program beside the benchmark, or the one ZEL_PROGRAM_PEAK_PROGRAM names (another tree's
// program to compare with: the project files are the same for both).
fs::path ProgramPath()
{
    if (const char* other = std::getenv("ZEL_PROGRAM_PEAK_PROGRAM"))
        return other;
    return fs::read_symlink("/proc/self/exe").parent_path() / "Plindora";
}

// The resident size of the process under the key of its status (VmHWM: the peak), in bytes;
// negative when it cannot be read.
double ResidentBytesOf(pid_t pid, const char* key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string name;
    while (status >> name)
    {
        if (name == std::string(key) + ":")
        {
            double kb = -1;
            status >> kb;
            return kb * 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Saves the project that fill makes at the path; false when it cannot be saved.
bool SaveProject(const fs::path& path, const std::function<void(PdProject&)>& fill)
{
    PdProject project;
    fill(project);
    return project.SavePrj(CString(path.c_str())) == 0;
}

// One start of the program (with the project, when one is given) in the folder `work`, made
// fresh from `from` when given, else empty: the program process's peak resident size in bytes
// 1.5 s after its main window shows, or a negative value with `error` set. With `settle` the
// program is ended only once its start has stored its own values (a folder for later starts).
double PeakOfOneStartIn(Display* display, const fs::path& project, const fs::path& work, const fs::path& from,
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
    std::vector<std::string> words = {ProgramPath().string()};
    if (!project.empty())
        words.push_back(project.string());
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        for (const std::string& variable : env)
            putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
    {
        error = "the program could not be started";
        return -1;
    }
    double peak = -1;
    TopWindow main{};
    for (;;)
    {
        if (MainWindowUpWithoutSplash(display, main))
        {
            std::this_thread::sleep_for(kAfterShown);
            peak = ResidentBytesOf(child, "VmHWM");
            if (peak < 0)
                error = "the program's peak resident size could not be read";
            // A message box in front of the main window means the project's editor was not
            // drawn: the peak is not the figure this measures.
            for (const TopWindow& w : ShownTopWindows(display))
            {
                if (w.id == main.id || peak < 0)
                    continue;
                char* name = nullptr;
                const std::string title = XFetchName(display, w.id, &name) && name ? name : "";
                if (name)
                    XFree(name);
                error = "a window beside the main window showed with " +
                        (project.empty() ? std::string("no project") : project.filename().string()) + ": \"" + title +
                        "\"";
                peak = -1;
            }
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
        {
            error = "the program ended before its main window showed";
            break;
        }
        if (Clock::now() - started > kDeadline)
        {
            error = "the main window did not show within 180 s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (settle && peak >= 0 && !WaitForStoredStart<Clock>(work / "registry", started, kDeadline, error))
        peak = -1;
    EndProgramsOf(work / "run");
    std::error_code ignored;
    fs::remove_all(work / "run", ignored);
    waitpid(child, nullptr, 0);
    XSync(display, True);
    // The screen is bare again before the next start.
    const auto cleared = Clock::now();
    while (!ShownTopWindows(display).empty() && Clock::now() - cleared < kDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return peak;
}

double PeakOfOneStart(Display* display, const fs::path& project, const fs::path& work, const fs::path& from,
                      bool settle, std::string& error)
{
    try
    {
        return PeakOfOneStartIn(display, project, work, from, settle, error);
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return -1;
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr double kMb = 1024.0 * 1024.0;

void BM_ProgramPeakWithProject(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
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
        std::fprintf(stderr, "ProgramPeakBench: no X display\n");
        state.SkipWithError("no X display");
        return;
    }
    const fs::path mixed = g_work / ("mixed" + std::to_string(scale) + ".pdp");
    const fs::path stl = g_work / ("stl" + std::to_string(scale) + ".pdp");
    const LineShape lines{64, 100 * scale, 4, true, 0};
    if (!SaveProject(mixed, [scale](PdProject& p) { FillSaveProject(p, scale); }) ||
        !SaveProject(stl, [&lines](PdProject& p) { FillLineProject(p, lines); }))
    {
        std::fprintf(stderr, "ProgramPeakBench: the projects could not be saved\n");
        state.SkipWithError("the projects could not be saved");
        XCloseDisplay(display);
        return;
    }
    const fs::path prepared = g_work / "prepared";
    std::string error;
    if (!fs::exists(prepared) && PeakOfOneStart(display, {}, prepared, {}, true, error) < 0)
    {
        std::fprintf(stderr, "ProgramPeakBench: %s\n", error.c_str());
        state.SkipWithError(error.c_str());
        XCloseDisplay(display);
        return;
    }
    const fs::path projects[] = {fs::path(), mixed, stl};
    std::vector<double> peaks[3];
    for (auto _ : state)
    {
        // The starts of the three take turns, so that a change of the machine's load meets
        // all three alike.
        for (int start = 0; start < kStarts && error.empty(); ++start)
        {
            for (int p = 0; p < 3 && error.empty(); ++p)
            {
                const double peak = PeakOfOneStart(display, projects[p], g_work / "start", prepared, false, error);
                if (peak >= 0)
                    peaks[p].push_back(peak);
            }
        }
        if (!error.empty())
        {
            std::fprintf(stderr, "ProgramPeakBench: %s\n", error.c_str());
            state.SkipWithError(error.c_str());
            break;
        }
    }
    XCloseDisplay(display);
    if (!error.empty())
        return;
    const double alone = Median(peaks[0]);
    state.counters["program_MB"] = alone / kMb;
    state.counters["mixed_MB"] = (Median(peaks[1]) - alone) / kMb;
    state.counters["stl_MB"] = (Median(peaks[2]) - alone) / kMb;
}
BENCHMARK(BM_ProgramPeakWithProject)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A server of its own when there is no display (and not in the session already made).
    if (const int started = RunInOwnXSession("ZEL_PROGRAM_PEAK_SESSION", argc, argv); started >= 0)
        return started;
    char folder[] = "/tmp/zel-program-peak-bench.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::perror("mkdtemp");
        return 2;
    }
    g_work = folder;
    // The projects are made in this process: with a registry of its own unless the caller
    // gave one (make bench does).
    setenv("ZEL_REGISTRY_DIR", (g_work / "registry").c_str(), 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(g_work, ignored);
    return 0;
}
