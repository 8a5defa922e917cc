// Local servers over Unix sockets: the user's runtime folder, activation and the server's
// listening socket.
#include "com/LocalServer.h"

#include "com/ClassRegistry.h"

#include <win/UserFolders.h>
#include <win/OwnFile.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

thread_local std::string t_problem;

std::string TooLongSocket(const std::string& path)
{
    return "The socket path " + path + " is " + std::to_string(path.size()) + " bytes long, " +
           std::to_string(path.size() - kZelSocketPathMax) + " more than the system allows (" +
           std::to_string(kZelSocketPathMax) + "). Set XDG_RUNTIME_DIR to a shorter folder of your own.";
}

HRESULT Fail(HRESULT hr, std::string problem)
{
    t_problem = std::move(problem);
    return hr;
}

} // namespace

std::string ZelLocalServerProblem()
{
    return t_problem;
}

HRESULT ZelLocalServerFolder(std::string* folder)
{
    if (folder == nullptr)
        return E_POINTER;
    std::string problem;
    std::string path = ZelUserRuntimeFolder(&problem);
    if (path.empty())
        return Fail(ZEL_E_NO_RUNTIME_FOLDER, problem);
    t_problem.clear();
    *folder = path;
    return S_OK;
}

int ZelConnectUnixSocket(const std::string& socketPath)
{
    sockaddr_un address{};
    if (!FillAddress(socketPath, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

HRESULT ZelConnectLocalServer(REFCLSID clsid, const std::string& socketPath, int waitMs, int* pFd)
{
    if (pFd == nullptr)
        return E_POINTER;
    t_problem.clear();
    *pFd = ZelConnectUnixSocket(socketPath);
    if (*pFd >= 0)
        return S_OK;
    std::string program;
    HRESULT hr = ZelGetLocalServerPath(clsid, &program);
    if (FAILED(hr))
        return Fail(hr, "No program is registered for the server " + ZelGuidToString(clsid) + ".");
    // A server could not listen there: said here, not left to a server that ends at once.
    if (socketPath.size() > kZelSocketPathMax)
        return Fail(ZEL_E_NO_RUNTIME_FOLDER, TooLongSocket(socketPath));
    // The program is started detached from us: a child that we reap at once, and the
    // server it starts lives on by itself.
    const char* argv[] = {program.c_str(), "--socket", socketPath.c_str(), nullptr};
    // It gets nothing of ours but the standard streams: a descriptor it inherited would stay
    // open for as long as it runs, and a line or device it held would not end when we let it
    // go (a pulled adapter would not hang up for the server that drives it).
    posix_spawn_file_actions_t actions;
    if (const int error = ::posix_spawn_file_actions_init(&actions); error != 0)
        return Fail(ZEL_E_SERVER_NOT_STARTED,
                    "The program " + program + " cannot be started: " + std::strerror(error) + ".");
    int error = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child = 0;
    if (error == 0)
        error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return Fail(ZEL_E_SERVER_NOT_STARTED,
                    "The program " + program + " cannot be started: " + std::strerror(error) + ".");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    bool reaped = false;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        *pFd = ZelConnectUnixSocket(socketPath);
        if (*pFd >= 0)
            break;
        if (!reaped && ::waitpid(child, &status, WNOHANG) == child)
            reaped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The server keeps running; it is reaped when it ends (or by init once we are gone).
    if (!reaped)
        std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    if (*pFd >= 0)
        return S_OK;
    // A program that ended may have left its socket to another server that started at the
    // same time; say how it ended only when nobody answers.
    if (reaped && WIFEXITED(status))
        return Fail(ZEL_E_SERVER_NOT_STARTED, "The program " + program + " ended as it started, with exit code " +
                                                  std::to_string(WEXITSTATUS(status)) +
                                                  "; its messages are on its standard error.");
    if (reaped && WIFSIGNALED(status))
        return Fail(ZEL_E_SERVER_NOT_STARTED, "The program " + program + " ended as it started, by signal " +
                                                  std::to_string(WTERMSIG(status)) + ".");
    return Fail(ZEL_E_SERVER_NOT_STARTED, "The program " + program + " did not answer at " + socketPath + " within " +
                                              std::to_string(waitMs) + " ms.");
}

HRESULT ZelListenLocalServer(const std::string& socketPath, int* pListenFd, int* pLockFd)
{
    if (pListenFd == nullptr || pLockFd == nullptr)
        return E_POINTER;
    *pListenFd = -1;
    *pLockFd = -1;
    t_problem.clear();
    sockaddr_un address{};
    if (!FillAddress(socketPath, &address))
        return Fail(E_INVALIDARG,
                    socketPath.empty() ? std::string("No socket path was given.") : TooLongSocket(socketPath));
    const std::string lockPath = socketPath + ".lock";
    const int lockFd = ZelOpenOwnFile(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    if (lockFd < 0)
        return Fail(E_ACCESSDENIED, "The lock file " + lockPath + " cannot be opened: " + std::strerror(errno) + ".");
    // A server that is ending (its last client gone) stops answering a moment before it lets
    // the lock go: one started in that moment would end quietly too, and its client would find
    // no server. So the lock is waited for while nobody answers at the socket; a server that
    // answers there serves, and this one ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::flock(lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        const int probe = ZelConnectUnixSocket(socketPath);
        if (probe >= 0)
            ::close(probe);
        if (probe >= 0 || std::chrono::steady_clock::now() >= deadline)
        {
            ::close(lockFd);
            return S_FALSE;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // We own the name now: a socket file left by a server that died goes.
    ::unlink(socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const mode_t old = ::umask(077);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 16) != 0)
    {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::close(lockFd);
        return Fail(E_FAIL, "The socket " + socketPath + " cannot be made: " + std::strerror(error) + ".");
    }
    *pListenFd = fd;
    *pLockFd = lockFd;
    return S_OK;
}

void ZelRemoveLocalServerSocket(const std::string& socketPath, int lockFd)
{
    struct stat held = {};
    struct stat named = {};
    const std::string lockPath = socketPath + ".lock";
    if (lockFd < 0 || ::fstat(lockFd, &held) != 0 || ::stat(lockPath.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return;
    ::unlink(socketPath.c_str());
}

pid_t ZelPeerProcessId(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return 0;
    return credentials.pid;
}
