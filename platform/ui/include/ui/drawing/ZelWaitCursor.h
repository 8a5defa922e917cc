// The wait cursor for the life of a scope (the framework's CWaitCursor), restored also when
// a status code is thrown through the scope.
#pragma once

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

private:
    bool m_bShown = false;
};
