// LockMGR: the lock file of a shelf; the lock is a one-byte range lock on the file, held by
// the open file, never the file's existence. The file stays when the lock is released.
#pragma once

#include <win/WinTypes.h>

#include <string>

class LockMGR final
{
public:
    explicit LockMGR(std::string path) : m_path(std::move(path)) {}
    ~LockMGR() { Close(); }
    LockMGR(const LockMGR&) = delete;
    LockMGR& operator=(const LockMGR&) = delete;

    // Creates the folders of the path and opens the file (created when missing); -1 after
    // reporting message 57.
    LONG Open();
    void Close();
    // One byte at the offset, without waiting; -1 when another holder has it.
    LONG Lock(LONG offset);
    LONG Unlock(LONG offset);
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

// Creates every folder of the path that does not exist, not the last component. Paths of any
// length are handled.
void CreateFolders(const std::string& path);
