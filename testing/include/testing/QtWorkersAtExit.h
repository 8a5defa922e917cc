// Qt's own worker threads (the image pool's "Thread (pooled)", a file-information gatherer,
// and the like) are told to stop when the application object goes, and the application waits
// until each has finished its work, not until the thread itself has gone: the thread still
// runs its thread-local clean-up after that, and the last reference to its thread data lives
// there. A test program that returns from main at once may reach the leak check at exit while
// such a thread is half gone, and the check then reports that data (152 bytes inside libQt6Core)
// as lost. A window test program calls this once, after its application object is made: at
// exit, before the leak check, it waits until no thread that Qt named is left.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace zeltest
{

namespace detail
{

// True while a thread other than the calling one carries a name Qt gave it: Qt names a thread
// after its object name or its class, and this system's threads carry the program's name.
inline bool QtWorkerAlive()
{
    const std::string self = std::to_string(::gettid());
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        if (task.path().filename() == self)
            continue;
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name))
            continue; // gone while it was read
        if (name.rfind("Thread (pooled", 0) == 0 || (name.size() > 1 && name[0] == 'Q'))
            return true;
    }
    return false;
}

} // namespace detail

inline void AwaitQtWorkersAtExit()
{
    static const bool registered = []
    {
        std::atexit(
            []
            {
                // Far above the few milliseconds a stopped worker needs on the slowest machine;
                // a worker that never ends only delays the exit, it fails nothing.
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (detail::QtWorkerAlive() && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        return true;
    }();
    (void)registered;
}

} // namespace zeltest
