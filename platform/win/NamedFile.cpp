// Files the user names, opened for reading without waiting and only when regular.
#include <win/NamedFile.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int ZelOpenNamedFile(const char* path, int flags)
{
    // O_NONBLOCK: the open of a FIFO without a writer, or of a device that waits for a carrier,
    // returns at once; the kind is then checked on the descriptor itself, so nothing swapped in
    // at the name between a check and the open is read.
    const int fd = ::open(path, (flags & (O_NOFOLLOW | O_ACCMODE)) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0)
    {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::FILE* ZelFopenNamedFile(const char* path)
{
    const int fd = ZelOpenNamedFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

int ZelReadNamedFile(const char* path, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    const int fd = ZelOpenNamedFile(path);
    if (fd < 0)
        return errno;
    int error = 0;
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
        {
            error = EFBIG;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error != 0)
        bytes.clear();
    return error;
}

std::string ZelNamedFileRefusalText(int error)
{
    switch (error)
    {
    case EISDIR:
        return "a folder";
    case EINVAL:
        return "not a regular file (a FIFO, a device or a socket)";
    default:
        return std::strerror(error);
    }
}
