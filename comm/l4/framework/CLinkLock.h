// CLinkLock: the machine-wide link lock that serialises the traffic of every transport
// object of every process. It is an exclusive lock on a lock file in the user's runtime
// folder, readable and writable by the user only; the system frees it when its holder
// dies, so a crashed client never leaves the links locked.
#pragma once

#include <string>

class CLinkLock
{
public:
    CLinkLock() = default;
    ~CLinkLock();
    CLinkLock(const CLinkLock&) = delete;
    CLinkLock& operator=(const CLinkLock&) = delete;

    // Waits without limit. False only when the lock file cannot be opened.
    bool Lock();
    // Takes the lock only when it is free at once.
    bool TryLock();
    void Unlock();
    bool IsHeld() const { return m_bHeld; }

    // $XDG_RUNTIME_DIR/zelkor/l4-link.lock, or /tmp/zelkor-<uid>/l4-link.lock without a
    // runtime folder. The folder is created for the user alone.
    static std::string LockFilePath();

private:
    bool EnsureOpen();

    int m_fd = -1;
    bool m_bHeld = false;
};
