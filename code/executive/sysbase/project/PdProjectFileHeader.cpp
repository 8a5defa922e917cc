// PdProjectFileHeader: the header of project and library files, its password scramble, the
// scramble key setting and the mapping of file errors to status codes.
#include "Sysbase/project/PdProjectFileHeader.h"

#include <ExecgateInterfaces/ProjectSettings.h>
#include "Sysbase/project/PdPasswordScrambler.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <registry/Registry.h>
#include <win/CodePage.h>
#include <win/OwnFile.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr const char* ProjectFileKey = "Software\\Halvren\\Brunnel\\Common\\ProjectFile";
constexpr const char* VersionR0320 = "R03.20";
constexpr const char* VersionR0400 = "R04.00";

DWORD LoadLe32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Reads exactly nCount bytes of a header field. A file that ends inside its header is a
// damaged file, and says so (not that access was denied).
void ReadField(CFile& file, void* pBuffer, UINT nCount)
{
    if (file.Read(pBuffer, nCount) != nCount)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
}

DWORD ReadField32(CFile& file)
{
    BYTE bytes[4];
    ReadField(file, bytes, 4);
    return LoadLe32(bytes);
}

GUID GuidFromBytes(const BYTE* p)
{
    GUID guid{};
    guid.Data1 = LoadLe32(p);
    guid.Data2 = static_cast<WORD>(p[4] | (p[5] << 8));
    guid.Data3 = static_cast<WORD>(p[6] | (p[7] << 8));
    std::memcpy(guid.Data4, p + 8, 8);
    return guid;
}

void ScrambleForScrambler(CByteArray& bytes, WORD nKey)
{
    Pd_GLOBAL_EnCrypt(bytes.GetData(), nKey, static_cast<int>(bytes.GetSize()));
}

STATUSCODE SaveErrorFromErrno(int nError)
{
    return PdFileErrorCode(CFileException::OsErrorToException(nError), true);
}

// The folder part of a path (with its separator), empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

STATUSCODE PdFileErrorCode(int nCause, bool bSaving)
{
    switch (nCause)
    {
    case CFileException::fileNotFound:
        return SC_PRJ_FILE_NOT_FOUND;
    case CFileException::badPath:
        return SC_PRJ_BAD_PATH;
    case CFileException::tooManyOpenFiles:
        return SC_PRJ_TOO_MANY_FILES;
    case CFileException::accessDenied:
        return SC_PRJ_ACCESS_DENIED;
    case CFileException::sharingViolation:
        return bSaving ? SC_PRJ_FILE_ERROR : SC_PRJ_SHARING_VIOLATION;
    case CFileException::directoryFull:
    case CFileException::diskFull:
        return bSaving ? SC_PRJ_DISK_FULL : SC_PRJ_FILE_ERROR;
    case CFileException::endOfFile:
        return SC_PRJ_END_OF_FILE;
    default:
        return SC_PRJ_FILE_ERROR;
    }
}

STATUSCODE PdDamagedFileStatus(STATUSCODE code)
{
    const DWORD bits = static_cast<DWORD>(code);
    if ((bits & 0xE0000000u) == 0xE0000000u || code == SC_RECORD_VERSION_UNKNOWN || code == E_FAIL)
        return SC_PRJ_FILE_CORRUPT;
    return code;
}

bool PdProjectNameFromFileName(const CString& fileName, CString& name)
{
    const std::string_view bytes(fileName.GetString(), static_cast<size_t>(fileName.GetLength()));
    std::string text;
    if (ZelTryFromUtf8(bytes, text))
    {
        name = CString(text.data(), static_cast<int>(text.size()));
        return true;
    }
    // UTF-8 with a letter that the code page lacks.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) >
        0)
        return false;
    name = fileName;
    return true;
}

CString PdFileNameFromProjectName(const CString& name)
{
    const std::string utf8 = ZelToUtf8(std::string_view(name.GetString(), static_cast<size_t>(name.GetLength())));
    return CString(utf8.data(), static_cast<int>(utf8.size()));
}

bool PdIsKnownEditor(LONG nEditor)
{
    return (nEditor >= PD_EDITOR_LAD && nEditor <= PD_EDITOR_IEC_FBD) || nEditor == PD_EDITOR_IEC_STL;
}

void PdCheckProjectFileKind(const CString& target)
{
    const std::string path(target.GetString(), static_cast<size_t>(target.GetLength()));
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        THROW_STATUS(SC_PRJ_BAD_PATH);
}

namespace
{

// Temporary files of a save are named "<file>.saving-XXXXXX" beside the file they replace.
constexpr const char* TempMarker = ".saving-";
constexpr size_t TempRandomChars = 6;

// Once the new bytes of a save that rewrites a file in place are whole on disk, their
// temporary file takes this name ("<file>.saved-XXXXXX") until the file holds them: a save
// killed in between leaves the only whole copy there, and the next open or save finishes it.
constexpr const char* PendingMarker = ".saved-";

// The file a save to the named path writes: a link is followed only when it is the user's and
// leads to a regular file of the user's (SC_PRJ_LINK_REFUSED otherwise).
std::string SaveTargetOf(const CString& named)
{
    ZelSaveTarget target;
    if (ZelResolveSaveTarget(std::string(named.GetString(), static_cast<size_t>(named.GetLength())), target) != 0)
        THROW_STATUS(SC_PRJ_LINK_REFUSED);
    return target.path;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteAll(int fd, const BYTE* pData, size_t nSize, off_t nOffset, int& nError)
{
    size_t nDone = 0;
    while (nDone < nSize)
    {
        const ssize_t n = ::pwrite(fd, pData + nDone, nSize - nDone, nOffset + static_cast<off_t>(nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            nError = n < 0 ? errno : ENOSPC;
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// Rewrites a file that has further hard links in place, so that every name keeps seeing the
// project: the new bytes over the old, cut to their length and synced. When that fails part
// way the old bytes are written back. The caller has written the whole new file beside it
// first, so a full disk is found before the project is touched.
int RewriteInPlace(const std::string& path, const BYTE* pData, size_t nSize)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::string old;
    struct stat st
    {
    };
    int nError = 0;
    if (::fstat(fd, &st) != 0)
        nError = errno;
    else
    {
        old.resize(static_cast<size_t>(st.st_size));
        size_t nRead = 0;
        while (nError == 0 && nRead < old.size())
        {
            const ssize_t n = ::pread(fd, old.data() + nRead, old.size() - nRead, static_cast<off_t>(nRead));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                nError = n < 0 ? errno : EIO;
            else
                nRead += static_cast<size_t>(n);
        }
    }
    if (nError == 0 &&
        (!WriteAll(fd, pData, nSize, 0, nError) || ::ftruncate(fd, static_cast<off_t>(nSize)) != 0 || ::fsync(fd) != 0))
    {
        if (nError == 0)
            nError = errno;
        int nIgnored = 0;
        if (WriteAll(fd, reinterpret_cast<const BYTE*>(old.data()), old.size(), 0, nIgnored))
            ::ftruncate(fd, static_cast<off_t>(old.size()));
        ::fsync(fd);
    }
    if (::close(fd) != 0 && nError == 0)
        nError = errno;
    return nError;
}

} // namespace

STATUSCODE PdWriteFailureStatus(int error, STATUSCODE otherwise)
{
    switch (ZelOwnFileRefusal(error))
    {
    case ZelFileRefusal::Link:
    case ZelFileRefusal::NotRegular:
    case ZelFileRefusal::OtherOwner:
        return SC_PRJ_FILE_REFUSED;
    default:
        return otherwise;
    }
}

STATUSCODE PdReadFailureStatus(int error, STATUSCODE otherwise)
{
    return error == EINVAL || error == EISDIR ? SC_PRJ_FILE_NOT_REGULAR : otherwise;
}

namespace
{

// Copies the whole new bytes of an interrupted save over the file (opened without following a
// link, a regular file of the user's), cut to their length and synced. False when that did not
// happen completely: the pending file is then kept for the next try.
bool CopyPendingInPlace(int pendingFd, const std::string& path)
{
    struct stat st
    {
    };
    if (::fstat(pendingFd, &st) != 0)
        return false;
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    for (size_t nRead = 0; nRead < bytes.size();)
    {
        const ssize_t n = ::pread(pendingFd, bytes.data() + nRead, bytes.size() - nRead, static_cast<off_t>(nRead));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nRead += static_cast<size_t>(n);
    }
    const int fd = ZelOpenOwnFile(path.c_str(), O_WRONLY, 0);
    if (fd < 0)
        return false;
    int nError = 0;
    const bool bDone = WriteAll(fd, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 0, nError) &&
                       ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && bDone;
}

} // namespace

void PdFinishInterruptedSave(const CString& target)
{
    ZelSaveTarget resolved;
    if (ZelResolveSaveTarget(std::string(target.GetString(), static_cast<size_t>(target.GetLength())), resolved) != 0)
        return;
    const std::string& path = resolved.path;
    struct stat file
    {
    };
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid())
        return;
    const std::string folder = FolderOf(path);
    DIR* pDir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (pDir == nullptr)
        return;
    const size_t marker = std::strlen(PendingMarker);
    const uid_t owner = ::geteuid();
    std::vector<std::string> pending;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        // "<name>.saved-XXXXXX" where <name> is this file or another hard link to it.
        const std::string name = pEntry->d_name;
        if (name.size() <= marker + TempRandomChars ||
            name.compare(name.size() - TempRandomChars - marker, marker, PendingMarker) != 0)
            continue;
        struct stat base
        {
        };
        const std::string baseName = folder + name.substr(0, name.size() - TempRandomChars - marker);
        if (::lstat(baseName.c_str(), &base) == 0 && base.st_dev == file.st_dev && base.st_ino == file.st_ino)
            pending.push_back(folder + name);
    }
    ::closedir(pDir);
    for (const std::string& name : pending)
    {
        // Only a whole new file of this user's that no running save holds.
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == owner && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            CopyPendingInPlace(fd, path))
            ::unlink(name.c_str());
        ::close(fd);
    }
}

void PdRemoveStaleSaveFiles(const CString& target)
{
    ZelSaveTarget resolved;
    if (ZelResolveSaveTarget(std::string(target.GetString(), static_cast<size_t>(target.GetLength())), resolved) != 0)
        return;
    const std::string& path = resolved.path;
    const std::string folder = FolderOf(path);
    const std::string prefix = path.substr(folder.size()) + TempMarker;
    DIR* pDir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (pDir == nullptr)
        return;
    const uid_t owner = ::geteuid();
    while (const dirent* pEntry = ::readdir(pDir))
    {
        const std::string name = pEntry->d_name;
        if (name.size() != prefix.size() + TempRandomChars || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string file = folder + name;
        // Only a regular file of this user that no save holds any more: a save in progress
        // keeps its temporary file locked until it is renamed or removed.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == owner && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(file.c_str());
        ::close(fd);
    }
    ::closedir(pDir);
}

void PdReplaceFileWith(const CString& target, const BYTE* pData, size_t nSize)
{
    // A save through a symbolic link of the user's replaces the file the link names; the link
    // stays. Another user's link, and one that leads anywhere but to a file of the user's, is
    // refused.
    const std::string path = SaveTargetOf(target);
    const std::string folder = FolderOf(path);
    if (!folder.empty())
    {
        struct stat st
        {
        };
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            THROW_STATUS(SC_PRJ_BAD_PATH);
    }
    const CString finalPath(path.c_str());
    PdCheckProjectFileKind(finalPath);
    struct stat existing
    {
    };
    const bool bExists = ::stat(path.c_str(), &existing) == 0;
    // A read-only project stays as it is: the rename below would replace it whatever its mode.
    if (bExists && (existing.st_mode & 0222) == 0)
        THROW_STATUS(SC_PRJ_ACCESS_DENIED);
    // Another user's file is replaced only when its owner lets this user write it (a project
    // shared in a group's folder).
    if (bExists && existing.st_uid != ::geteuid() && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        THROW_STATUS(SC_PRJ_ACCESS_DENIED);
    // Writing past the process's file size limit would end the process (SIGXFSZ).
    if (struct rlimit limit{}; ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                               nSize > static_cast<size_t>(limit.rlim_cur))
        THROW_STATUS(SC_PRJ_DISK_FULL);
    // A save that was killed while it rewrote the file in place is finished first, and the
    // temporary files of earlier saves that never got that far go.
    PdFinishInterruptedSave(finalPath);
    PdRemoveStaleSaveFiles(finalPath);
    // A new name in the target's folder (O_EXCL | O_NOFOLLOW: nothing planted there is opened),
    // renamed over the file once it is whole.
    std::string temp;
    const int fd = ZelCreateOwnTempFile(path + TempMarker, 0600, temp);
    if (fd < 0)
        THROW_STATUS(SaveErrorFromErrno(errno));
    // Held until the temporary file is renamed or removed: a lock that nobody holds marks a
    // temporary file as left over from a save that was killed.
    ::flock(fd, LOCK_EX);
    // Keep the old file's permissions; a new file gets the usual ones.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    ::fchmod(fd, bExists ? (existing.st_mode & 07777) : (0666 & ~umaskNow));
    int nError = 0;
    WriteAll(fd, pData, nSize, 0, nError);
    if (nError == 0 && ::fsync(fd) != 0)
        nError = errno;
    // A file with further hard links is written in place once the whole new file has been
    // written beside it; any other is replaced at once by the rename.
    if (nError == 0)
    {
        if (bExists && S_ISREG(existing.st_mode) && existing.st_nlink > 1)
        {
            // The whole new file keeps its lock under the name that says so, until the file
            // holds it.
            std::string pending = path + PendingMarker + temp.substr(temp.size() - TempRandomChars);
            if (std::rename(temp.c_str(), pending.c_str()) != 0)
                nError = errno;
            else
            {
                temp = std::move(pending);
                SyncFolder(folder);
                nError = RewriteInPlace(path, pData, nSize);
            }
        }
        else if (std::rename(temp.c_str(), path.c_str()) != 0)
            nError = errno;
        else
            temp.clear();
    }
    if (!temp.empty())
        ::unlink(temp.c_str());
    if (::close(fd) != 0 && nError == 0)
        nError = errno;
    if (nError != 0)
        THROW_STATUS(SaveErrorFromErrno(nError));
}

namespace
{

// A 16-bit key word from a local-machine value of the project file's key, or the default.
WORD ReadKeySetting(const char* pValueName, WORD nDefault)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProjectFileKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return nDefault;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG rc = RegQueryValueExA(hKey, pValueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return nDefault;
    return static_cast<WORD>(value);
}

} // namespace

WORD PdGetProjectPasswordKey()
{
    return ReadKeySetting("PasswordKey", DEFAULT_PROJECT_PASSWORD_KEY);
}

WORD PdBlockPasswordKey()
{
    return ReadKeySetting("BlockPasswordKey", DEFAULT_BLOCK_PASSWORD_KEY);
}

void PdInstallPasswordScrambler()
{
    PdSetPasswordScrambler(&ScrambleForScrambler);
}

namespace
{
// The scrambler is there as soon as the library is loaded.
const bool g_bScramblerInstalled = (PdInstallPasswordScrambler(), true);
} // namespace

void PdProjectFileHeader::Init()
{
    std::memset(m_Magic, 0, sizeof m_Magic);
    std::memcpy(m_Magic, "VTQ", 3);
    SetVersion(CurrentVersion);
    m_nEditor = 5;
    m_nProjectType = 0;
    m_Guid = GUID_NULL;
    std::memset(m_Password, 0, sizeof m_Password);
    m_nBodyLength = 0;
}

int PdProjectFileHeader::CompareVersions(const char* a, const char* b)
{
    const int rc = std::strncmp(a, b, 8);
    return rc < 0 ? -1 : (rc > 0 ? 1 : 0);
}

CString PdProjectFileHeader::GetVersion() const
{
    const char* end = static_cast<const char*>(std::memchr(m_Version, 0, sizeof m_Version));
    const int n = end != nullptr ? static_cast<int>(end - m_Version) : static_cast<int>(sizeof m_Version);
    return CString(m_Version, n);
}

void PdProjectFileHeader::SetVersion(const CString& version)
{
    std::memset(m_Version, 0, sizeof m_Version);
    std::memcpy(m_Version, version.GetString(), std::min<size_t>(sizeof m_Version, version.GetLength()));
}

void PdProjectFileHeader::Read(CFile& file, bool bLibrary)
{
    Init();
    char magic[4];
    ReadField(file, magic, 4);
    if (std::memcmp(magic, "VTQ", 4) != 0)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    std::memcpy(m_Magic, magic, 4);
    // The version is compared as read (a text without NUL takes all 8 bytes).
    char version[9] = {};
    ReadField(file, version, 8);
    // Every program writes "R", two digits, a full stop and two digits: other bytes in their
    // place are damage, not a version too new or too old.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (version[0] != 'R' || !digit(version[1]) || !digit(version[2]) || version[3] != '.' || !digit(version[4]) ||
        !digit(version[5]))
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    if (CompareVersions(version, CurrentVersion) > 0 || CompareVersions(version, OldestVersion) < 0)
        THROW_STATUS(SC_PRJ_VERSION_UNSUPPORTED);
    std::memcpy(m_Version, version, 8);
    m_nEditor = static_cast<LONG>(ReadField32(file));
    if (CompareVersions(version, VersionR0320) >= 0)
    {
        const bool bFull = CompareVersions(version, VersionR0400) >= 0;
        if (!bFull)
            ReadField32(file);
        m_nProjectType = static_cast<LONG>(ReadField32(file));
        if (bLibrary && m_nProjectType != 1)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        if (bFull || bLibrary)
        {
            BYTE guid[16];
            ReadField(file, guid, 16);
            m_Guid = GuidFromBytes(guid);
        }
        if (bFull)
            ReadField(file, m_Password, PasswordBytes);
    }
    m_nBodyLength = ReadField32(file);
}

void PdProjectFileHeader::Write(CCompMemFile& file) const
{
    file.Write(m_Magic, 4);
    file.Write(m_Version, 8);
    file.WriteLong(m_nEditor);
    file.WriteLong(m_nProjectType);
    file.WriteGuid(m_Guid);
    file.Write(m_Password, PasswordBytes);
    file.WriteDWord(m_nBodyLength);
}

void PdProjectFileHeader::SetPassword(const CByteArray& password, WORD nKey)
{
    std::memset(m_Password, 0, sizeof m_Password);
    const int n = std::min<int>(static_cast<int>(password.GetSize()), PasswordBytes);
    for (int i = 0; i < n; ++i)
        m_Password[i] = password[i];
    Pd_GLOBAL_EnCrypt(m_Password, nKey, PasswordBytes);
}

void PdProjectFileHeader::GetPassword(CByteArray& password, WORD nKey) const
{
    BYTE plain[PasswordBytes];
    std::memcpy(plain, m_Password, sizeof plain);
    Pd_GLOBAL_DeCrypt(plain, nKey, PasswordBytes);
    password.RemoveAll();
    for (int i = 0; i < PasswordBytes && plain[i] != 0; ++i)
        password.Add(plain[i]);
}

bool PdProjectFileHeader::CheckPassword(const CString& given, WORD nKey) const
{
    char plain[PasswordBytes + 1] = {};
    std::memcpy(plain, m_Password, PasswordBytes);
    Pd_GLOBAL_DeCrypt(reinterpret_cast<BYTE*>(plain), nKey, PasswordBytes);
    return std::strncmp(given.GetString(), plain, PasswordBytes) == 0;
}
