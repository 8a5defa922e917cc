// LockMGR: one-byte range locks on a shelf's lock file.
#include <Hostbridge/shelves/LockMGR.h>

#include <Hostbridge/host/HbReporter.h>

#include <win/OwnFile.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace
{

// Open-file-description locks: two opens conflict also inside one process, as two users of
// a shelf in one host process must.
LONG SetByteLock(int fd, LONG offset, short type)
{
    struct flock lock
    {
    };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : -1;
}

} // namespace

void CreateFolders(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
}

LONG LockMGR::Open()
{
    if (m_fd >= 0)
        return 0;
    CreateFolders(m_path);
    // Never through a link, and only a regular file of the user's.
    m_fd = ZelOpenOwnFile(m_path.c_str(), O_RDWR | O_CREAT, 0666);
    if (m_fd >= 0)
        return 0;
    HbReporter::Instance().ReportWithInserts(57, {"LockMGR", m_path});
    return -1;
}

void LockMGR::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

LONG LockMGR::Lock(LONG offset)
{
    return m_fd < 0 ? -1 : SetByteLock(m_fd, offset, F_WRLCK);
}

LONG LockMGR::Unlock(LONG offset)
{
    return m_fd < 0 ? -1 : SetByteLock(m_fd, offset, F_UNLCK);
}
