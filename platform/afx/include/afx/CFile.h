// The framework's files: CFile over a POSIX descriptor, the growable memory
// file CMemFile, and CFileException with its cause codes.
#pragma once

#include "afx/CException.h"
#include "afx/CObject.h"
#include "afx/CString.h"

// A failed file operation. Thrown as a pointer (`catch (CFileException* e)`,
// then e->Delete()). m_lOsError holds the errno value of the failure (-1 when
// there was none); m_cause is derived from it by OsErrorToException.
class CFileException final : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr);

    // Maps an errno value to a cause code.
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);

// A file on disk. Open reports failure by returning FALSE (and filling the
// optional exception record); every other operation on a failure throws
// CFileException*. Positions and lengths are 32-bit, as the system's files are.
//
// The share flags are accepted and not enforced: Linux has no mandatory
// sharing modes.
class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2
    };
    static constexpr int hFileNull = -1;

    CFile();
    // Opens the file or throws CFileException*.
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    // Closes the file, ignoring errors.
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Reads up to nCount bytes; returns the bytes read, 0 at the end.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Moves the position; returns the new position. A position before the
    // start throws badSeek.
    virtual LONG Seek(LONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    virtual DWORD GetLength() const;
    virtual void SetLength(DWORD dwNewLen);
    virtual DWORD GetPosition() const;
    virtual void Flush();
    // Close throws on a failure to close; Abort closes and ignores errors.
    virtual void Close();
    virtual void Abort();

    // The full path of the open file, its last component, and that without
    // its extension.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCSTR lpszNewName) { m_strFileName = lpszNewName; }
    BOOL IsOpen() const { return m_hFile != hFileNull; }

    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void Remove(LPCSTR lpszFileName);

    // The descriptor, hFileNull when closed.
    int m_hFile = hFileNull;

protected:
    CString m_strFileName;
};

// A file in a growable memory buffer. The buffer grows in steps of the grow
// size; a file with grow size 0 (an attached buffer) cannot grow and a write
// past its end throws CMemoryException*. Bytes between the old end and a
// write or SetLength past it read as zero.
//
// Ownership: a buffer that the file allocated (Alloc) is freed by the file
// (Free) unless Detach hands it to the caller, who frees it with free(). An
// attached buffer stays the caller's (m_bAutoDelete is FALSE); when it is
// attached with a grow size, the file may Realloc it, so it must come from
// malloc. A derived class that takes over an attached buffer sets
// m_bAutoDelete.
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // Uses the buffer as the file. With nGrowBytes 0 the file is the buffer's
    // bytes (length nBufferSize); otherwise the file starts empty and the
    // buffer is room to grow into. A buffer that the file owned before is freed.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer out and leaves the file empty; see the class comment
    // for who frees it.
    BYTE* Detach();

    // Memory files are not opened by name: Open fails with genericException.
    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetLength() const override { return m_nFileSize; }
    void SetLength(DWORD dwNewLen) override;
    DWORD GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

protected:
    virtual BYTE* Alloc(DWORD nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, DWORD nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, UINT nBytes);
    virtual void Free(BYTE* lpMem);
    // Makes the buffer hold at least dwNewLen bytes, in grow-size steps.
    virtual void GrowFile(DWORD dwNewLen);

    UINT m_nGrowBytes;
    DWORD m_nPosition = 0;
    DWORD m_nBufferSize = 0;
    DWORD m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};
