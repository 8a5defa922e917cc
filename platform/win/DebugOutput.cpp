// The debug-output sink: silent unless ZEL_DEBUG_OUTPUT asks for it ("-" or "stderr": standard
// error; any other value but "off": a file appended to), or a test hook. Debug output is for the
// developer who reads it, as a debugger does on the platform this code comes from: a user's
// terminal stays quiet. What a user must act on is told on standard error by the code that
// meets it, never through this sink.
#include "win/DebugOutput.h"
#include "win/OwnFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{

// One lock serialises hook calls and file switching; it is recursive so that a
// hook that traces itself does not dead-lock.
std::recursive_mutex& SinkMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

ZelDebugOutputHook g_hook;

// The file that ZEL_DEBUG_OUTPUT named last, kept open for appending.
struct SinkFile
{
    std::string path;
    int fd = -1;
};
SinkFile g_file;

void WriteAll(int fd, const char* text, size_t length)
{
    // A single write for the whole text; the loop only finishes a write that
    // a signal or a full pipe cut short.
    while (length > 0)
    {
        ssize_t written = ::write(fd, text, length);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

int FileFor(const std::string& path)
{
    if (g_file.fd >= 0 && g_file.path == path)
        return g_file.fd;
    if (g_file.fd >= 0)
        ::close(g_file.fd);
    g_file.path = path;
    // Never through a link at the name, and only into a regular file of the user's.
    g_file.fd = ZelOpenOwnFile(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    return g_file.fd;
}

} // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(SinkMutex());
    if (g_hook)
    {
        // A copy, so that a hook may replace itself while it runs.
        const ZelDebugOutputHook hook = g_hook;
        hook(text);
        return;
    }
    const char* target = std::getenv("ZEL_DEBUG_OUTPUT");
    const size_t length = std::strlen(text);
    if (target == nullptr || *target == '\0' || std::strcmp(target, "off") == 0)
        return;
    if (std::strcmp(target, "-") == 0 || std::strcmp(target, "stderr") == 0)
    {
        WriteAll(STDERR_FILENO, text, length);
        return;
    }
    const int fd = FileFor(target);
    // A file that cannot be opened must not lose the trace: fall back to stderr.
    WriteAll(fd >= 0 ? fd : STDERR_FILENO, text, length);
}

bool ZelModelTraceWanted()
{
    const char* wanted = std::getenv("ZEL_MODEL_TRACE");
    return wanted != nullptr && *wanted != '\0' && std::strcmp(wanted, "0") != 0;
}

void ZelModelTraceA(LPCSTR text)
{
    if (text == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(SinkMutex());
    if (g_hook || ZelModelTraceWanted())
        OutputDebugStringA(text);
}

ZelDebugOutputHook ZelSetDebugOutputHook(ZelDebugOutputHook hook)
{
    std::lock_guard<std::recursive_mutex> lock(SinkMutex());
    ZelDebugOutputHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}
