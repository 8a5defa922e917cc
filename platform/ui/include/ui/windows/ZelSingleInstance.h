// One running instance per user and program: a lock file in the user's runtime folder, held
// by the running instance for its whole life and given up by the system when it ends, also
// when it ends by a fault.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class ZelSingleInstance
{
public:
    // `name` names the lock ("Plindora" gives "<runtime folder>/Plindora.lock").
    explicit ZelSingleInstance(const CString& name);
    ~ZelSingleInstance();
    ZelSingleInstance(const ZelSingleInstance&) = delete;
    ZelSingleInstance& operator=(const ZelSingleInstance&) = delete;

    // Takes the lock; FALSE when another process holds it. A lock file that cannot be made at
    // all (no runtime folder) lets the start go on: a missing folder must not stop the work.
    BOOL Acquire();
    BOOL IsHeld() const { return m_fd >= 0; }
    const CString& GetPath() const { return m_strPath; }

    // The user's private runtime folder (ZelUserRuntimeFolder); empty when there is none.
    static CString RuntimeFolder();

private:
    CString m_strPath;
    int m_fd = -1;
};
