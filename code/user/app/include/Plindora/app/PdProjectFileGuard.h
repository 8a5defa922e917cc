// PdProjectFileGuard: the open project's file against a second program that opens it too. It
// remembers the file as this program last read or wrote it, so that a save over a file another
// program changed since is asked first, and holds a marker beside the file that tells other
// programs who has it open.
#pragma once

#include <afx/CString.h>

#include <memory>

#include <sys/types.h>

class ZelLockFile;

class PdProjectFileGuard final
{
public:
    PdProjectFileGuard();
    ~PdProjectFileGuard();
    PdProjectFileGuard(const PdProjectFileGuard&) = delete;
    PdProjectFileGuard& operator=(const PdProjectFileGuard&) = delete;

    // Guards `path` after it was opened or saved: the file as it is now, and the marker (where
    // the folder takes one). An empty path ends the guard.
    void Track(const CString& path);
    // True when the guarded file is no longer the one this program read or wrote last: another
    // program saved over it (a file that was removed is no change: nobody's work is in it).
    bool ChangedOnDisk() const;
    // Who else has `path` open ("user on host, process n"); empty when no other program holds
    // its marker.
    CString HolderOf(const CString& path) const;
    // 0 when the marker of `path` can be made or taken: nothing, or a regular file of this
    // user's, is at its name. Else the errno (ELOOP, EINVAL or EPERM, see ZelOpenOwnFile): the
    // marker is left as it is, and other programs are not told that this one has the project.
    int MarkerProblem(const CString& path) const;
    // The errno with which the last Track could not take the marker (0 when it did or tried none).
    int MarkerError() const { return m_markerError; }
    // The marker's path for a project file: a hidden file beside it.
    static CString MarkerPath(const CString& path);

private:
    struct Stamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const CString& path);

    CString m_path;
    Stamp m_stamp;
    std::unique_ptr<ZelLockFile> m_marker;
    int m_markerError = 0;
};
