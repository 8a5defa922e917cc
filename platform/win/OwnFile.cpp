// Files beside the user's files: opened without following a link, only when regular and the
// user's.
#include <win/OwnFile.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// 0 when `st` is what may be written, else the errno that says why not.
int CheckKind(const struct stat& st, ZelFileOwner owner)
{
    // Only an lstat result can show a link here, since ZelOpenOwnFile opens with O_NOFOLLOW and
    // its fstat sees the file itself.
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    // The effective user counts, as it does for the kernel's own access checks; any other owner
    // value skips this test.
    if (owner == ZelFileOwner::User && st.st_uid != ::geteuid())
        return EPERM;
    return 0;
}

// Writes all of `data` to `fd`, again after an interrupt: 0, or the errno that stopped it
// (ENOSPC where the file takes no more).
int WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;)
    {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, and trying it again could loop forever.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

// Turns the errno values that CheckKind hands out back into a reason; a caller passes the errno or
// the returned error of the functions below.
ZelFileRefusal ZelOwnFileRefusal(int error)
{
    switch (error)
    {
    case 0:
        return ZelFileRefusal::None;
    case ELOOP:
        return ZelFileRefusal::Link;
    case EINVAL:
        return ZelFileRefusal::NotRegular;
    case EPERM:
        return ZelFileRefusal::OtherOwner;
    default:
        return ZelFileRefusal::Other;
    }
}

int ZelOpenOwnFile(const char* path, int flags, mode_t mode, ZelFileOwner owner)
{
    // No truncation before the checks: a file that is refused keeps its bytes. O_NONBLOCK keeps
    // the open of a FIFO from waiting for a reader; O_NOCTTY keeps a terminal from becoming the
    // process's.
    const bool truncate = (flags & O_TRUNC) != 0;
    // Remembered so that the flag added to the open is taken off again only when the caller did
    // not ask for it.
    const bool nonBlocking = (flags & O_NONBLOCK) != 0;
    const int fd = ::open(path, (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0)
    {
        const int error = errno;
        // A FIFO without a reader answers ENXIO, a link with O_EXCL EEXIST: say what is there.
        struct stat st
        {
        };
        // The saved error stands when the entry passes CheckKind: O_EXCL on a regular file of the
        // user's still reports EEXIST, while a folder's EISDIR becomes EINVAL.
        if ((error == ENXIO || error == EEXIST || error == EISDIR) && ::lstat(path, &st) == 0)
            if (const int kind = CheckKind(st, owner); kind != 0)
            {
                errno = kind;
                return -1;
            }
        errno = error;
        return -1;
    }
    struct stat st
    {
    };
    // Checked on the descriptor, so a name swapped after the open changes nothing: what was
    // checked is what gets written.
    int error = ::fstat(fd, &st) != 0 ? errno : CheckKind(st, owner);
    if (error == 0 && !nonBlocking && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    // The truncation held back from the open happens here, once the file has passed; an empty or
    // new file needs none.
    if (error == 0 && truncate && st.st_size != 0 && ::ftruncate(fd, 0) != 0)
        error = errno;
    if (error != 0)
    {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Translates the fopen mode into open flags, because fdopen neither creates nor truncates. Plain
// "r" is refused with EINVAL; "r+" opens only an existing file.
std::FILE* ZelFopenOwnFile(const char* path, const char* mode)
{
    int flags = 0;
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0])
    {
    case 'w':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    case 'r':
        if (update)
        {
            flags = O_RDWR;
            break;
        }
        [[fallthrough]];
    default:
        errno = EINVAL;
        return nullptr;
    }
    const int fd = ZelOpenOwnFile(path, flags, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

// Tries up to 100 random names; O_EXCL makes each open create a new file or fail. `path` is set
// only on success, and the caller then owns both descriptor and file.
int ZelCreateOwnTempFile(const std::string& stem, mode_t mode, std::string& path)
{
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // sizeof counts the closing null: 63 - 2 gives 61, the index of the last character, '9'.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Letters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string name = stem;
        for (int i = 0; i < 6; ++i)
            name += Letters[pick(device)];
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
        {
            path = std::move(name);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Rewrites the file in place, so a failure midway leaves it cut short; ZelReplaceOwnFile keeps the
// old content until the new is complete.
int ZelWriteOwnFile(const char* path, const void* data, size_t size, mode_t mode)
{
    const int fd = ZelOpenOwnFile(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, data, size);
    // close can report a write error that was delayed, but the first error is the one kept.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int ZelReplaceOwnFile(const char* path, const void* data, size_t size, mode_t mode)
{
    if (const int refused = ZelCheckOwnFileOrAbsent(path); refused != 0)
        return refused;
    std::string temp;
    // The temporary file lies in the target's folder, since rename cannot cross file systems:
    // "a.txt" gives "a.txt.new-" and six characters.
    const int fd = ZelCreateOwnTempFile(std::string(path) + ".new-", mode, temp);
    if (fd < 0)
        return errno;
    int error = 0;
    // An existing file keeps its permissions.
    if (struct stat st{}; ::stat(path, &st) == 0 && ::fchmod(fd, st.st_mode & 07777) != 0)
        error = errno;
    if (error == 0)
        error = WriteAll(fd, data, size);
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), path) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temp.c_str());
    return error;
}

// An absent file counts as fine, since it can be created; lstat makes a link at the name answer
// ELOOP instead of its target's kind.
int ZelCheckOwnFileOrAbsent(const char* path)
{
    struct stat st
    {
    };
    if (::lstat(path, &st) != 0)
        return errno == ENOENT ? 0 : errno;
    return CheckKind(st, ZelFileOwner::User);
}

// Follows links by hand so that each link and the final file can be checked for its owner.
// `target.path` stays the given name unless the whole chain passes; `link` and `linkTarget` record
// the first link even when the result is ELOOP.
int ZelResolveSaveTarget(const std::string& named, ZelSaveTarget& target)
{
    constexpr int MaxLinkHops = 40;
    target = ZelSaveTarget{named, {}, {}};
    const uid_t user = ::geteuid();
    std::string current = named;
    for (int hop = 0; hop < MaxLinkHops; ++hop)
    {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0)
            return hop == 0 ? 0 : ELOOP; // a link to nothing is not followed
        if (!S_ISLNK(st.st_mode))
        {
            if (hop == 0)
                return 0;
            if (!S_ISREG(st.st_mode) || st.st_uid != user)
                return ELOOP;
            target.path = current;
            return 0;
        }
        // Some file systems report size 0 for a link, hence the spare room; a result that fills
        // the buffer may be cut off and is refused.
        std::string text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t n = ::readlink(current.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size())
            return ELOOP;
        text.resize(static_cast<size_t>(n));
        if (hop == 0)
        {
            target.link = current;
            target.linkTarget = text;
        }
        if (st.st_uid != user)
            return ELOOP;
        const size_t slash = current.find_last_of('/');
        // A relative target counts from the link's folder: "/d/a" pointing to "../e/b" becomes
        // "/d/../e/b".
        current = text[0] == '/' || slash == std::string::npos ? text : current.substr(0, slash + 1) + text;
    }
    // Reached when 40 links in a row led to no file, as in a cycle.
    return ELOOP;
}

std::string ZelOwnFileRefusalText(int error)
{
    switch (ZelOwnFileRefusal(error))
    {
    case ZelFileRefusal::Link:
        return "it is a symbolic link";
    case ZelFileRefusal::NotRegular:
        return "it is not a regular file";
    case ZelFileRefusal::OtherOwner:
        return "it belongs to another user";
    default:
        return std::strerror(error);
    }
}
