// Parts of a test run as an ordinary user, in a child process with a home of its own.
#include "testing/OrdinaryUser.h"

#include <cstdlib>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltest
{

// In a short folder: the home holds the user's runtime folder, and so sockets.
OrdinaryUserHome::OrdinaryUserHome() : m_dir(SocketFolderBase())
{
    for (const char* folder : {"config", "cache", "data", "run"})
        std::filesystem::create_directories(Path() / folder);
    ::chmod(Path().c_str(), 0755);
    ::chmod(Runtime().c_str(), 0700);
    Give(Path());
}

void OrdinaryUserHome::Give(const std::filesystem::path& path) const
{
    if (::geteuid() != 0)
        return;
    ::lchown(path.c_str(), kOrdinaryUid, kOrdinaryGid);
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec) || std::filesystem::is_symlink(path, ec))
        return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
        ::lchown(entry.path().c_str(), kOrdinaryUid, kOrdinaryGid);
}

int RunAsOrdinaryUser(const OrdinaryUserHome& home, const std::function<int()>& fn)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGid) != 0 || ::setuid(kOrdinaryUid) != 0))
            ::_exit(250);
        ::setenv("HOME", home.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home.Config().c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home.Path() / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.Path() / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", home.Runtime().c_str(), 1);
        ::unsetenv("ZEL_REGISTRY_DIR");
        ::_exit(fn() & 0xFF);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace zeltest
