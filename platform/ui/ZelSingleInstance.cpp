// The single-instance lock over flock(2) on a file of the user's runtime folder.
#include <ui/ZelSingleInstance.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets one process at a time hold a named lock file. The constructor only builds the path, Acquire
// opens and locks the file and keeps the descriptor in m_fd, and the destructor closes it, which
// frees the lock. The kernel does the same when a process dies, so a leftover file blocks nobody.
ZelSingleInstance::ZelSingleInstance(const CString& name)
{
    m_strPath = RuntimeFolder() + "/" + name + ".lock";
}

ZelSingleInstance::~ZelSingleInstance()
{
    if (m_fd >= 0)
        close(m_fd);
}

CString ZelSingleInstance::RuntimeFolder()
{
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
        return CString(dir);
    CString folder;
    const char* tmp = std::getenv("TMPDIR");
    folder.Format("%s/zel-runtime-%u", (tmp && *tmp) ? tmp : "/tmp", static_cast<unsigned>(getuid()));
    mkdir(folder.GetString(), 0700);
    return folder;
}

// A file that cannot be opened counts as success; FALSE comes only from a failed flock.
BOOL ZelSingleInstance::Acquire()
{
    if (m_fd >= 0)
        return TRUE;
    const int fd = open(m_strPath.GetString(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return TRUE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return FALSE;
    }
    m_fd = fd;
    return TRUE;
}
