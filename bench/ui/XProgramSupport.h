// What the benchmarks that start the program binary under Xvfb share: the shown top-level
// windows as the window manager would handle them, the main window with the splash gone,
// ending the processes of a start, and the registry's hives read as text.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace xprogram
{

namespace fs = std::filesystem;

struct TopWindow
{
    Window id;
    int x, y, width, height;
};

// The shown top-level windows the window manager would handle (no pop-ups).
inline std::vector<TopWindow> ShownTopWindows(Display* display)
{
    std::vector<TopWindow> shown;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && !a.override_redirect)
            shown.push_back({children[i], a.x, a.y, a.width, a.height});
    }
    if (children)
        XFree(children);
    return shown;
}

// The main window (the one at least 800 points wide) while no small window (the splash) shows.
inline bool MainWindowUpWithoutSplash(Display* display, TopWindow& main)
{
    bool found = false;
    for (const TopWindow& w : ShownTopWindows(display))
    {
        if (w.width < 800 && w.height < 600)
            return false;
        if (w.width >= 800)
            main = w, found = true;
    }
    return found;
}

// Ends every process that runs with the start's runtime folder (the program and the connection
// host it started), by their ids.
inline void EndProgramsOf(const fs::path& runtime)
{
    const std::string wanted = "XDG_RUNTIME_DIR=" + runtime.string();
    DIR* proc = opendir("/proc");
    if (!proc)
        return;
    while (dirent* entry = readdir(proc))
    {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || pid == getpid())
            continue;
        std::ifstream environ(std::string("/proc/") + entry->d_name + "/environ", std::ios::binary);
        std::string variable;
        while (std::getline(environ, variable, '\0'))
        {
            if (variable == wanted)
            {
                kill(pid, SIGKILL);
                break;
            }
        }
    }
    closedir(proc);
}

// Whether a file of the registry folder holds the text (the hives are text files).
inline bool RegistryHolds(const fs::path& registry, const std::string& text)
{
    // The program writes its hives meanwhile: a file that goes during the walk ends it.
    std::error_code error;
    for (fs::recursive_directory_iterator it(registry, error), end; !error && it != end; it.increment(error))
    {
        std::ifstream in(it->path(), std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (body.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Runs this benchmark again inside an X server of its own when there is no display and it is
// not in one already (`session` names the variable that says so): does not return then, but
// for 2 when the server's script cannot be started. Returns -1 where the benchmark can run here.
inline int RunInOwnXSession(const char* session, int argc, char** argv)
{
    if (std::getenv("DISPLAY") || std::getenv(session))
        return -1;
    setenv(session, "1", 1);
    std::vector<std::string> args = {
        "python3", ZEL_XVFB_SESSION, "--screen", "1280x800x24", "--", fs::read_symlink("/proc/self/exe").string()};
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    std::vector<char*> raw;
    for (std::string& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp("python3", raw.data());
    std::perror("python3");
    return 2;
}

// Waits until the program's first start has stored its values (the layout) in the registry
// folder, by the deadline counted from the start; false with the reason when it does not.
template <class Clock, class Deadline>
bool WaitForStoredStart(const fs::path& registry, typename Clock::time_point started, Deadline deadline,
                        std::string& error)
{
    while (!RegistryHolds(registry, "LayoutValid"))
    {
        if (Clock::now() - started > deadline)
        {
            error = "the start did not store its values within 180 s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A window that goes between the look at the window tree and the look at its attributes (the
// splash closing) answers BadWindow: ignored, the window is not counted.
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace xprogram
