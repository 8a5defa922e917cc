// Opening a file that the program writes beside the user's files (lock files, backups, temporary
// files of a save, exports, error lists): never through a symbolic link at the file's own name,
// and only when what is there is a regular file of this user's. A link, a FIFO, a device or a
// folder where such a file belongs, or a file of another user, is refused and left as it is, so
// that a name planted in a shared or unpacked folder cannot make the program write elsewhere.
#pragma once

#include <cstdio>
#include <string>

#include <sys/types.h>

// Whose file may be opened: only the user's (the rule for what the program writes beside the
// user's files), or anyone's (a lock file in a folder that several users share on purpose).
enum class ZelFileOwner
{
    User,
    Anyone,
};

// Why a file was refused; `ZelOwnFileRefusal` maps the errno the calls below set to it.
enum class ZelFileRefusal
{
    None,
    Link,       // a symbolic link at the name (ELOOP)
    NotRegular, // a FIFO, socket, device or folder (EINVAL)
    OtherOwner, // a regular file of another user (EPERM)
    Other,      // any other failure of the system (its errno)
};
ZelFileRefusal ZelOwnFileRefusal(int error);

// open(2) for a file written beside the user's files: `flags` as for open (O_WRONLY or O_RDWR,
// O_CREAT, O_EXCL, O_TRUNC, O_APPEND); O_NOFOLLOW and O_CLOEXEC are always added. A file that is
// refused is not truncated. -1 with errno on failure: ELOOP for a link, EINVAL for what is not a
// regular file, EPERM for a file of another user.
int ZelOpenOwnFile(const char* path, int flags, mode_t mode, ZelFileOwner owner = ZelFileOwner::User);

// fopen(3) through ZelOpenOwnFile, for the modes "w", "a", "r+", "w+", "a+" (each with or
// without "b"); nullptr with errno on failure.
std::FILE* ZelFopenOwnFile(const char* path, const char* mode);

// Creates a new file whose name is `stem` followed by six random characters, in the folder
// `stem` names (O_CREAT | O_EXCL | O_NOFOLLOW, never an existing name); `path` receives the
// name. The descriptor, or -1 with errno.
int ZelCreateOwnTempFile(const std::string& stem, mode_t mode, std::string& path);

// Writes `size` bytes as the whole of the file at `path` (made with `mode` when missing) through
// ZelOpenOwnFile. 0, or the errno of the refusal or of the failed write.
int ZelWriteOwnFile(const char* path, const void* data, size_t size, mode_t mode = 0666);

// Replaces the file at `path` with `size` bytes as a whole: written to a new temporary file
// beside it ("<file>.new-XXXXXX"; a new file gets `mode` less the umask, an existing one keeps
// its permissions), synced and renamed over it,
// so that a reader never sees half and a kill leaves the old file. Refused, and left as it is,
// when the name holds a link, something that is not a regular file, or another user's file
// (the errno of ZelOpenOwnFile). 0, or the errno of the refusal or of the failed step; on every
// failure the temporary file goes.
int ZelReplaceOwnFile(const char* path, const void* data, size_t size, mode_t mode = 0666);

// 0 when nothing is at `path` or a regular file of this user's is; else the errno
// ZelOpenOwnFile would fail with. For callers that replace a file by renaming a new one over it
// (which never follows a link) and must still refuse what the name holds now.
int ZelCheckOwnFileOrAbsent(const char* path);

// The file that a save to a path the user named writes. A symbolic link at that name is
// followed only when it is the user's (as the kernel follows links in sticky folders), each
// link of a chain too, and only to a regular file of the user's; `link` and `linkTarget` name
// the first link and what it says, also when it is refused.
struct ZelSaveTarget
{
    std::string path;
    std::string link;
    std::string linkTarget;
};

// 0 with `target.path` the file to write: the named path itself when no link is at its name
// (nothing there, or whatever is there: the save judges that), else the file the links lead
// to. ELOOP when a link is refused: another user's link, a dangling link, a loop, or a link to
// a folder, a FIFO, a device or another user's file.
int ZelResolveSaveTarget(const std::string& named, ZelSaveTarget& target);

// "a symbolic link", "not a regular file", "a file of another user" or the system's text: why
// the file was refused, for a message that names the file.
std::string ZelOwnFileRefusalText(int error);
