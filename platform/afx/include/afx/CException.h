// The framework's exceptions. They are thrown as pointers, as the framework
// does: `catch (CException* e) { ...; e->Delete(); }`. Delete() frees the
// exception unless it is the shared out-of-memory instance.
#pragma once

#include "afx/CObject.h"
#include "afx/CString.h"

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override;

    // Frees a heap exception; does nothing for a static one.
    void Delete();
    // Copies a short description (at most nMaxError - 1 bytes plus the
    // terminator) into lpszError; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

protected:
    BOOL m_bAutoDelete;
};

// Exhausted memory. Thrown as one shared static instance, since allocating a
// new exception may itself fail; Delete() leaves it alone.
class CMemoryException final : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

// A bad argument: an index outside a string or array, a null position. The
// framework asserts here; we throw so that a wrong index never touches memory.
class CInvalidArgException final : public CException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    explicit CInvalidArgException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

// An archive that cannot be read or written; the cause codes are the framework's.
class CArchiveException final : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };
    explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);
