// PdProjectFileHeader: the plain header in front of the compressed body of project and
// instruction library files, the password scramble of its password field, and the status
// codes of reading and writing those files.
#pragma once

#include <Ifaceset/object/PasswordScramble.h>
#include <afx/CArray.h>
#include <afx/CFile.h>
#include <afx/CString.h>
#include <Ifaceset/object/StatusCode.h>
#include <win/WinTypes.h>

class CCompMemFile;

// Codes of saving and opening project and library files.
inline constexpr STATUSCODE SC_PRJ_FILE_ERROR = ZelResult(0xA00003E8);
inline constexpr STATUSCODE SC_PRJ_FILE_NOT_FOUND = ZelResult(0xA00003E9);
inline constexpr STATUSCODE SC_PRJ_BAD_PATH = ZelResult(0xA00003EA);
inline constexpr STATUSCODE SC_PRJ_TOO_MANY_FILES = ZelResult(0xA00003EB);
inline constexpr STATUSCODE SC_PRJ_ACCESS_DENIED = ZelResult(0xA00003EC);
inline constexpr STATUSCODE SC_PRJ_NAME_NOT_IN_CODE_PAGE = ZelResult(0xA00003ED);
inline constexpr STATUSCODE SC_PRJ_SHARING_VIOLATION = ZelResult(0xA00003F2);
inline constexpr STATUSCODE SC_PRJ_DISK_FULL = ZelResult(0xA00003F4);
inline constexpr STATUSCODE SC_PRJ_END_OF_FILE = ZelResult(0xA00003F5);
inline constexpr STATUSCODE SC_PRJ_NEEDS_IEC_MODE = ZelResult(0xA00003F8);
inline constexpr STATUSCODE SC_PRJ_NEEDS_NATIVE_MODE = ZelResult(0xA00003F9);
inline constexpr STATUSCODE SC_PRJ_VERSION_UNSUPPORTED = ZelResult(0xA00003FB);
// A file the program writes beside the user's files found a link, a file that is not regular
// or another user's file at its name, and left it as it is.
// A file named to be read (opened, imported) that is not a regular file: a folder, a FIFO, a
// device.
inline constexpr STATUSCODE SC_PRJ_FILE_NOT_REGULAR = ZelResult(0xA00003FD);
// The status for a failed open of a file to be read: SC_PRJ_FILE_NOT_REGULAR when it is not a
// regular file (the errno of ZelOpenNamedFile), else `otherwise`.
STATUSCODE PdReadFailureStatus(int error, STATUSCODE otherwise);
inline constexpr STATUSCODE SC_PRJ_FILE_REFUSED = ZelResult(0xA00003FC);
// The status for a failed write of such a file: SC_PRJ_FILE_REFUSED for a refusal (the errno of
// ZelOpenOwnFile), else `otherwise`.
STATUSCODE PdWriteFailureStatus(int error, STATUSCODE otherwise);
// The named file is a symbolic link that is not the user's, or one that does not lead to a
// regular file of the user's: nothing is written through it.
inline constexpr STATUSCODE SC_PRJ_LINK_REFUSED = ZelResult(0xA00003FE);
inline constexpr STATUSCODE SC_PRJ_WRONG_PASSWORD = ZelResult(0xA000013E);

// The status of a failure while a file's contents are read. What a file holds never ends the
// program: a code that only a fault of the program could give (an internal code, an exception
// that is no status) and a record "of a newer version" inside a file whose version was
// accepted say that the file is damaged (SC_PRJ_FILE_CORRUPT). Other codes pass unchanged.
STATUSCODE PdDamagedFileStatus(STATUSCODE code);

// The project's name for the base name of its file (the file system's UTF-8 bytes): the
// same letters in the code page the project keeps its texts in. False when a letter has no
// place there. A base name that is not UTF-8 (a file named on another system) is taken as
// it stands.
bool PdProjectNameFromFileName(const CString& fileName, CString& name);
// The base name of the file of a project of that name.
CString PdFileNameFromProjectName(const CString& name);

// An editor that the header or body of a project file may name: 0 to 4 and 7.
bool PdIsKnownEditor(LONG nEditor);

// A file error of the framework as the project file's code: nSaving picks the save column
// (disk full counts there, sharing violations do not).
STATUSCODE PdFileErrorCode(int nCause, bool bSaving);

// Throws SC_PRJ_BAD_PATH when the path names a named pipe, a device or a socket: opening a
// named pipe for reading would wait for a writer for ever. A path that does not exist, or a
// folder, passes; the open reports them.
void PdCheckProjectFileKind(const CString& path);

// Writes the bytes to a new temporary file beside the target ("<file>.saving-XXXXXX") and
// renames it over the target once everything is on disk. Throws the save code of the failing
// step; on every failure the temporary file is removed and the target is left as it was. A
// symbolic link at the target's name is followed only when it is the user's and leads (each
// link of a chain the user's too) to a regular file of the user's: the file it names is
// replaced and the link stays. Any other link (another user's, a dangling one, a loop, one to a
// folder or to another user's file) is refused with SC_PRJ_LINK_REFUSED. A target with further
// hard links is rewritten in place once the whole new file has been written beside it, so that
// every name sees the new project; until the rewrite is done that whole file is kept as
// "<file>.saved-XXXXXX", which the next open or save copies over the file if the save was
// killed. A target without write permission, and another user's file that this user may not
// write, is refused (SC_PRJ_ACCESS_DENIED) even for a user whom the system would let replace
// it, and a file larger than the process may write is refused before anything is written
// (SC_PRJ_DISK_FULL). Temporary files that earlier saves of the same file left behind are
// removed first.
void PdReplaceFileWith(const CString& path, const BYTE* pData, size_t nSize);

// Finishes a save of this file that was killed while it rewrote the file in place: the whole
// new bytes it left ("<name>.saved-XXXXXX" of this file or another hard link of it in its
// folder, a regular file of this user's that no running save holds) are copied over the file,
// and then removed. Called before a project or library file is read or saved.
void PdFinishInterruptedSave(const CString& path);

// Removes the temporary files of saves of this file (followed through the user's symbolic
// links) that never finished: regular files of this user that no running save holds.
void PdRemoveStaleSaveFiles(const CString& path);

// The 16-bit key word under which the password field is scrambled: the local-machine value
// "PasswordKey" of the key "Software\Halvren\Brunnel\Common\ProjectFile", default
// DEFAULT_PROJECT_PASSWORD_KEY. Writer and reader must use the same value. The scramble
// hides the password from a casual look at the file; it is not encryption.
inline constexpr WORD DEFAULT_PROJECT_PASSWORD_KEY = 0x5A3C;
WORD PdGetProjectPasswordKey();

// Installs Pd_GLOBAL_EnCrypt as the scrambler of unit, data block and chart passwords.
void PdInstallPasswordScrambler();

class PdProjectFileHeader final
{
public:
    static constexpr int Size = 56;
    static constexpr int PasswordBytes = 16;
    static constexpr const char* CurrentVersion = "R04.06";
    static constexpr const char* OldestVersion = "R03.00";

    PdProjectFileHeader() { Init(); }

    // Magic "VTQ", version "R04.06", editor 5, type 0, zero GUID and password, length 0.
    void Init();
    // Reads and checks a header at the file's position; throws the codes of the table, and
    // SC_PRJ_FILE_CORRUPT for a header cut short or a version field that holds no version
    // text. With bLibrary the project type must be 1 (library).
    void Read(CFile& file, bool bLibrary);
    // The seven fields of the current layout, 56 bytes.
    void Write(CCompMemFile& file) const;

    // Text comparison of version texts of up to 8 characters ("R04.05" < "R04.06").
    static int CompareVersions(const char* a, const char* b);
    CString GetVersion() const;
    void SetVersion(const CString& version);

    // The password field from the project's password: its first up to 16 bytes into the
    // zero-filled field, then all 16 scrambled (an empty password is a scrambled zero field).
    void SetPassword(const CByteArray& password, WORD nKey);
    // A field whose first byte is 0 asks for no password.
    bool HasPassword() const { return m_Password[0] != 0; }
    // The unscrambled field up to the first NUL.
    void GetPassword(CByteArray& password, WORD nKey) const;
    // The given text equals the unscrambled field, compared over at most 16 characters.
    bool CheckPassword(const CString& given, WORD nKey) const;

    char m_Magic[4];
    char m_Version[8];
    LONG m_nEditor;
    LONG m_nProjectType;
    GUID m_Guid;
    BYTE m_Password[PasswordBytes];
    DWORD m_nBodyLength;
};
