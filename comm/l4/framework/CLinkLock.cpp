// The machine-wide link lock over flock.
#include "CLinkLock.h"

#include <win/UserFolders.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

CLinkLock::~CLinkLock()
{
    Unlock();
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string CLinkLock::LockFilePath()
{
    const std::string folder = ZelUserRuntimeFolder();
    if (folder.empty())
        return {};
    return folder + "/l4-link.lock";
}

bool CLinkLock::EnsureOpen()
{
    if (m_fd >= 0)
        return true;
    const std::string path = LockFilePath();
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())
    {
        ::close(fd);
        return false;
    }
    if ((info.st_mode & 0777) != 0600)
        ::fchmod(fd, 0600);
    m_fd = fd;
    return true;
}

bool CLinkLock::Lock()
{
    if (m_bHeld)
        return true;
    if (!EnsureOpen())
        return false;
    while (::flock(m_fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    m_bHeld = true;
    return true;
}

bool CLinkLock::TryLock()
{
    if (m_bHeld)
        return true;
    if (!EnsureOpen())
        return false;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    m_bHeld = true;
    return true;
}

void CLinkLock::Unlock()
{
    if (!m_bHeld)
        return;
    ::flock(m_fd, LOCK_UN);
    m_bHeld = false;
}
