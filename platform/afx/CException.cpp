// The framework's exception classes and the helpers that throw them.
#include "afx/CException.h"

#include <cstring>

// Gives the exceptions their message texts and the helpers that throw them. The helpers throw
// pointers, so a handler catches a pointer and calls Delete on it when done, which frees the
// object only if it is marked for that. The derived classes pass their text to CopyMessage; the
// base class has none and returns FALSE.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace
{

BOOL CopyMessage(const char* text, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    std::size_t n = std::strlen(text);
    // Leaves room for the terminator: "Out of memory." has 14 characters, and with nMaxError 8 the
    // first 7 are copied, then the null.
    if (n >= nMaxError)
        n = nMaxError - 1;
    std::memcpy(lpszError, text, n);
    lpszError[n] = '\0';
    return TRUE;
}

} // namespace

CException::~CException() = default;

void CException::Delete()
{
    // The shared memory exception stays alive here. For any other the pointer is dead after this
    // call.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // The buffer is made a valid empty string, so it can be printed even if the FALSE result is
    // ignored.
    if (lpszError != nullptr && nMaxError > 0)
        lpszError[0] = '\0';
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage("Invalid argument.", lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName) : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    CString text;
    text.Format("Archive error %d", m_cause);
    // Cause 3 with the name a.bin gives "Archive error 3 in a.bin.", without a name "Archive error
    // 3."
    if (!m_strFileName.IsEmpty())
        text.AppendFormat(" in %s", m_strFileName.GetString());
    text += '.';
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException()
{
    // Shared and never deleted: throwing must not need the heap.
    static CMemoryException s_memoryException(FALSE);
    throw &s_memoryException;
}

void AfxThrowInvalidArgException()
{
    // Made on the heap, so the handler has to call Delete.
    throw new CInvalidArgException();
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
