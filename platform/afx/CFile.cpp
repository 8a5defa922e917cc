// Files on disk over POSIX descriptors, and the file exception with its
// cause codes mapped from errno.
#include "afx/CFile.h"

#include <win/NamedFile.h>
#include <win/OwnFile.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Wraps one POSIX descriptor and reports failures by throwing CFileException pointers. Open
// translates the mode bits, gets a descriptor from one of two helpers and stores the full path,
// which later exceptions carry; reading, writing, seeking and the length calls then work on that
// descriptor. hFileNull marks the closed state: Flush, Close and Abort return at once on it, while
// the transfer calls need an open file. A system error keeps its errno value beside the broader
// cause code.
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

// Several errno values share one cause, so the cause alone loses detail. EINVAL is not listed and
// would become genericException; Open and Seek therefore treat it themselves.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    CString text;
    // Open sets this pair when the name is not a regular file. The general strerror text for
    // EINVAL would not tell the user that.
    if (m_lOsError == EINVAL && m_cause == accessDenied)
        text = ZelNamedFileRefusalText(EINVAL).c_str();
    else if (m_lOsError > 0)
        text = std::strerror(m_lOsError);
    else
        text.Format("File error %d", m_cause);
    if (!m_strFileName.IsEmpty())
        text.AppendFormat(": %s", m_strFileName.GetString());
    // Cuts the text to nMaxError - 1 characters if needed and terminates it.
    std::snprintf(lpszError, nMaxError, "%s", text.GetString());
    return TRUE;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

namespace
{

int OpenFlagsFor(UINT nOpenFlags)
{
    int flags = O_CLOEXEC;
    // The two low bits hold the access mode. Open refuses the value 3 beforehand, so the default
    // branch gets only the one remaining value.
    switch (nOpenFlags & 3)
    {
    case CFile::modeRead:
        flags |= O_RDONLY;
        break;
    case CFile::modeWrite:
        flags |= O_WRONLY;
        break;
    default:
        flags |= O_RDWR;
        break;
    }
    if (nOpenFlags & CFile::modeCreate)
    {
        flags |= O_CREAT;
        // Truncation depends on modeCreate: without it, an existing file keeps its content
        // whatever modeNoTruncate says.
        if (!(nOpenFlags & CFile::modeNoTruncate))
            flags |= O_TRUNC;
    }
    return flags;
}

CString FullPath(LPCSTR lpszFileName)
{
    std::error_code error;
    // The overload with an error code does not throw for a system error; the name as given is then
    // used. Normalizing works on the text alone, so "/a/./b/../c" becomes "/a/c" without resolving
    // links.
    std::filesystem::path path = std::filesystem::absolute(lpszFileName, error);
    if (error)
        return CString(lpszFileName);
    return CString(path.lexically_normal().string());
}

} // namespace

CFile::CFile() = default;

// Open reports into a local object, whose three values go into a new heap exception, because
// handlers expect a pointer they can Delete.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // The result is dropped, since a destructor must not throw. Call Close first where a late
    // write error matters.
    if (m_hFile != hFileNull)
        ::close(m_hFile);
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A file that is still open is given up first, without reporting an error from its close, and
    // stays closed even if the new open fails.
    if (m_hFile != hFileNull)
        Abort();
    if (lpszFileName == nullptr)
        lpszFileName = "";
    if ((nOpenFlags & 3) == 3)
    {
        if (pError != nullptr)
        {
            pError->m_cause = CFileException::genericException;
            pError->m_lOsError = EINVAL;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }

    // A file opened for writing is one the program writes beside the user's files: never through
    // a link, and only a regular file of the user's (see ZelOpenOwnFile). A file opened for
    // reading is opened without waiting and read only when regular (see ZelOpenNamedFile): a
    // FIFO at the name cannot hang the program, a folder or a device is refused.
    const int flags = OpenFlagsFor(nOpenFlags);
    // The read-only branch passes just the name, so the create and truncate flags have an effect
    // only when the file is opened for writing.
    const int fd = (flags & O_ACCMODE) == O_RDONLY ? ZelOpenNamedFile(lpszFileName)
                                                   : ZelOpenOwnFile(lpszFileName, flags & ~O_CLOEXEC, 0666);
    // Saved at once, because later calls may overwrite errno.
    const int error = fd < 0 ? errno : 0;
    if (fd < 0)
    {
        if (pError != nullptr)
        {
            // What is not a regular file (a folder, a FIFO, a device) is refused as access denied.
            pError->m_cause = error == EINVAL ? static_cast<int>(CFileException::accessDenied)
                                              : CFileException::OsErrorToException(error);
            pError->m_lOsError = error;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = fd;
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    // One read call may deliver less than asked: of 100 bytes, 60 may come first and 40 on the
    // next round. A result below nCount therefore means the end of the file, not a short transfer.
    while (done < nCount)
    {
        const ssize_t n = ::read(m_hFile, out + done, nCount - done);
        // A signal interrupted the call before it moved any data, so it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            CFileException::ThrowOsError(errno, m_strFileName);
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* in = static_cast<const char*>(lpBuf);
    UINT done = 0;
    // Repeats until all bytes are out, so a normal return means a complete write. When an
    // exception comes, part of the data may already be in the file.
    while (done < nCount)
    {
        const ssize_t n = ::write(m_hFile, in + done, nCount - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            CFileException::ThrowOsError(errno, m_strFileName);
        // Without this check a write that makes no progress would loop forever; it is reported as
        // a full disk.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    int whence = SEEK_SET;
    switch (nFrom)
    {
    case begin:
        break;
    case current:
        whence = SEEK_CUR;
        break;
    case end:
        whence = SEEK_END;
        break;
    default:
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    }
    const off_t pos = ::lseek(m_hFile, lOff, whence);
    if (pos < 0)
    {
        // Kept in a local so that both throws below see the value lseek left.
        const int error = errno;
        // lseek uses EINVAL for a position before the start of the file, and the general mapping
        // has no cause for it.
        if (error == EINVAL)
            AfxThrowFileException(CFileException::badSeek, error, m_strFileName);
        CFileException::ThrowOsError(error, m_strFileName);
    }
    if (pos > LONG_MAX)
        AfxThrowFileException(CFileException::badSeek, EOVERFLOW, m_strFileName);
    return static_cast<LONG>(pos);
}

DWORD CFile::GetLength() const
{
    struct stat st = {};
    if (::fstat(m_hFile, &st) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<DWORD>(st.st_size);
}

// Growing fills the new part with zeros. The file position does not move, even when the file
// becomes shorter than it.
void CFile::SetLength(DWORD dwNewLen)
{
    if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

DWORD CFile::GetPosition() const
{
    // A seek by 0 from the current place reports the position without changing it.
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<DWORD>(pos);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    // EINVAL and EROFS mean that the descriptor's file does not support syncing, so there is
    // nothing to report.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    // Cleared before the close: if that fails and throws, the destructor must not close the same
    // number again, as it may belong to another file by then.
    m_hFile = hFileNull;
    // On Linux the descriptor is released even when close is interrupted, so EINTR counts as
    // success and is not retried.
    if (::close(fd) != 0 && errno != EINTR)
        CFileException::ThrowOsError(errno, m_strFileName);
}

// Closes like Close but ignores errors, so it can be used during cleanup without throwing.
void CFile::Abort()
{
    if (m_hFile == hFileNull)
        return;
    ::close(m_hFile);
    m_hFile = hFileNull;
}

CString CFile::GetFileName() const
{
    const int slash = m_strFileName.ReverseFind('/');
    // ReverseFind gives -1 when there is no slash, so Mid starts at 0 and returns the whole name.
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // becomes "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // The framework's rename never replaces an existing file.
    if (::renameat2(AT_FDCWD, lpszOldName, AT_FDCWD, lpszNewName, RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    // EINVAL comes from a file system that lacks the flag, ENOSYS from a kernel that lacks the
    // call. Other errors, such as an existing target, go straight to the throw.
    if (error == EINVAL || error == ENOSYS)
    {
        // A file system without the no-replace flag: check, then rename.
        struct stat st = {};
        // lstat does not follow links, so a link whose target is gone still counts as an existing
        // name.
        if (::lstat(lpszNewName, &st) == 0)
            CFileException::ThrowOsError(EEXIST, lpszOldName);
        if (::rename(lpszOldName, lpszNewName) == 0)
            return;
        // The error of the plain rename replaces the one that only told of the missing flag.
        error = errno;
    }
    CFileException::ThrowOsError(error, lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (::unlink(lpszFileName) != 0)
        CFileException::ThrowOsError(errno, lpszFileName);
}
