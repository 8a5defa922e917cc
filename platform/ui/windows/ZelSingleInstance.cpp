// The single-instance lock over flock(2) on a file of the user's runtime folder.
#include <ui/windows/ZelSingleInstance.h>

#include <win/UserFolders.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

ZelSingleInstance::ZelSingleInstance(const CString& name)
{
    // Without a private runtime folder there is no lock file, and so no lock: a start must
    // not stop on a missing folder.
    if (const CString folder = RuntimeFolder(); !folder.IsEmpty())
        m_strPath = folder + "/" + name + ".lock";
}

ZelSingleInstance::~ZelSingleInstance()
{
    if (m_fd >= 0)
        close(m_fd);
}

CString ZelSingleInstance::RuntimeFolder()
{
    return CString(ZelUserRuntimeFolder().c_str());
}

BOOL ZelSingleInstance::Acquire()
{
    if (m_fd >= 0)
        return TRUE;
    if (m_strPath.IsEmpty())
        return TRUE;
    const int fd = open(m_strPath.GetString(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return TRUE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return FALSE;
    }
    m_fd = fd;
    return TRUE;
}
