// The lock between processes over a lock file that its holder removes.
#include <win/LockFile.h>

#include <win/OwnFile.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Whether the file held open is still the one at the path.
bool IsAtPath(int fd, const std::string& path)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

ZelLockFile::ZelLockFile(std::string path, mode_t mode, bool wait, ZelFileOwner owner) : m_path(std::move(path))
{
    for (;;)
    {
        // Never through a link, and only a regular file (of the user's, unless the folder is
        // shared on purpose): a planted name must not make the holder write someone's file.
        const int fd = ZelOpenOwnFile(m_path.c_str(), O_RDWR | O_CREAT, mode, owner);
        if (fd < 0)
        {
            m_error = errno;
            return;
        }
        int locked = 0;
        while ((locked = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
        {
        }
        if (locked != 0)
        {
            m_error = errno;
            ::close(fd);
            return;
        }
        if (IsAtPath(fd, m_path))
        {
            m_fd = fd;
            return;
        }
        // The holder before removed the file while this process waited on it.
        ::close(fd);
    }
}

ZelLockFile::~ZelLockFile()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd); // releases the lock
}
