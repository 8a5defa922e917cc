// An exclusive lock between processes over a lock file beside the file it guards. The holder
// removes the lock file as it lets go, so that no lock file stays behind; a process that waited
// on a removed file finds another (or none) at the path once it holds it, and takes the one
// there instead, so two holders never meet.
#pragma once

#include <win/OwnFile.h>

#include <string>

#include <sys/types.h>

class ZelLockFile final
{
public:
    // Takes the lock at `path` (made with `mode` when missing), waiting for another holder;
    // without `wait`, a lock another process holds fails at once with EWOULDBLOCK. A link, a
    // file that is not regular or (for ZelFileOwner::User) another user's file at `path` fails
    // with the errno of ZelOpenOwnFile and is left as it is.
    ZelLockFile(std::string path, mode_t mode, bool wait = true, ZelFileOwner owner = ZelFileOwner::User);
    ~ZelLockFile();
    ZelLockFile(const ZelLockFile&) = delete;
    ZelLockFile& operator=(const ZelLockFile&) = delete;

    // 0 when the lock is held, else the errno of the failure.
    int Error() const { return m_error; }
    // The lock file, open for reading and writing while the lock is held (else -1).
    int Descriptor() const { return m_fd; }

private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};
