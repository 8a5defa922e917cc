// The things a user may meet at a path they name for a program to read: a FIFO that another
// user planted, a folder, a character device, a file the user may not read, and a regular file.
// A FifoWatch tells whether a reader waited on the FIFO: past its deadline it opens the FIFO for
// writing itself, so that a reader stuck in open() returns and the test reports it instead of
// hanging.
#pragma once

#include "testing/OrdinaryUser.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltest
{

enum class NamedKind
{
    Fifo,
    Folder,
    CharDevice,
    Unreadable,
    Regular,
};

inline const char* NamedKindName(NamedKind kind)
{
    switch (kind)
    {
    case NamedKind::Fifo:
        return "a FIFO";
    case NamedKind::Folder:
        return "a folder";
    case NamedKind::CharDevice:
        return "a character device";
    case NamedKind::Unreadable:
        return "a file the user may not read";
    default:
        return "a regular file";
    }
}

inline constexpr NamedKind kEveryNamedKind[] = {NamedKind::Fifo, NamedKind::Folder, NamedKind::CharDevice,
                                                NamedKind::Unreadable, NamedKind::Regular};

// Makes `kind` at folder/name (a regular or unreadable file holds `contents`); a character
// device is a link to /dev/zero, which never ends. The path the reader is given.
inline std::filesystem::path PlantNamed(const std::filesystem::path& folder, const std::string& name, NamedKind kind,
                                        const std::string& contents = {})
{
    const std::filesystem::path path = folder / name;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (kind)
    {
    case NamedKind::Fifo:
        ::mkfifo(path.c_str(), 0666);
        break;
    case NamedKind::Folder:
        std::filesystem::create_directory(path);
        break;
    case NamedKind::CharDevice:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case NamedKind::Unreadable:
    case NamedKind::Regular:
    {
        std::ofstream(path, std::ios::binary) << contents;
        if (kind == NamedKind::Unreadable)
            ::chmod(path.c_str(), 0);
        break;
    }
    }
    return path;
}

// Watches a FIFO while a reader is given it; Waited() is true when a reader still held it open
// at the deadline (a reader that waits in open() is let go by this watch opening the other end).
class FifoWatch final
{
public:
    explicit FifoWatch(std::filesystem::path fifo, std::chrono::seconds deadline = std::chrono::seconds(10))
        : m_fifo(std::move(fifo)), m_thread([this, deadline] { Watch(deadline); })
    {
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;
    ~FifoWatch() { Stop(); }

    // Ends the watch; call it once the reader has returned.
    bool Waited()
    {
        Stop();
        return m_waited;
    }

private:
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    void Watch(std::chrono::seconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!m_stop)
        {
            if (std::chrono::steady_clock::now() >= end)
            {
                // Opening the writing end without blocking succeeds only while a reader has the
                // FIFO open; closing it at once gives that reader the end of the file.
                const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                {
                    m_waited = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::filesystem::path m_fifo;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waited{false};
    std::thread m_thread;
};

// What a reader did with one kind: whether it read (`read` answered true) and whether it waited
// on a FIFO.
struct NamedRead
{
    bool read = false;
    bool waited = false;
};

// Plants `kind` at folder/name and gives its path to `read`, which answers whether it read the
// file as `contents`. A file the user may not read is given as the ordinary user (root reads
// any file), in a child process.
inline NamedRead ReadNamed(const std::filesystem::path& folder, const std::string& name, NamedKind kind,
                           const std::string& contents, const std::function<bool(const std::string&)>& read)
{
    const std::filesystem::path path = PlantNamed(folder, name, kind, contents);
    NamedRead result;
    if (kind == NamedKind::Unreadable && ::geteuid() == 0)
    {
        ::chmod(folder.c_str(), 0755);
        OrdinaryUserHome home;
        result.read = RunAsOrdinaryUser(home, [&] { return read(path.string()) ? 1 : 0; }) != 0;
        return result;
    }
    if (kind != NamedKind::Fifo)
    {
        result.read = read(path.string());
        return result;
    }
    FifoWatch watch(path);
    result.read = read(path.string());
    result.waited = watch.Waited();
    return result;
}

} // namespace zeltest
