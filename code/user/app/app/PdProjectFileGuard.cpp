// PdProjectFileGuard: the file's stamp and the marker beside it.
#include <Plindora/app/PdProjectFileGuard.h>

#include <Plindora/app/PdLockFileText.h>
#include <win/LockFile.h>
#include <win/OwnFile.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// "user on host, process ": how another program names a program of this user on this host
// (the process number follows).
std::string DescribeThisUser()
{
    std::string user = std::to_string(::getuid());
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        user = found->pw_name;
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    return user + " on " + (host[0] ? host : "this computer") + ", process ";
}

// "user on host, process n": how another program names this one.
std::string DescribeThisProgram()
{
    return DescribeThisUser() + std::to_string(::getpid());
}

// The description a marker holds (read from the open marker), cut to one short line (it is
// another program's text).
CString ReadDescription(int fd)
{
    char text[256] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    return CString(PdLockFileHolderText(std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0)).c_str());
}

// True when `description` names a program of this user on this host whose process has ended:
// a marker left by this program after it ended without letting it go (a fault exit), that a
// descriptor inherited by another process may still hold.
bool IsOwnEndedProgram(const CString& description)
{
    const std::string prefix = DescribeThisUser();
    const std::string text(description.GetString());
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0)
        return false;
    char* end = nullptr;
    const long pid = std::strtol(text.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || *end != '\0' || pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

PdProjectFileGuard::PdProjectFileGuard() = default;
PdProjectFileGuard::~PdProjectFileGuard() = default;

CString PdProjectFileGuard::MarkerPath(const CString& path)
{
    // Beside the file itself: a project opened through a link and the same project opened by
    // its own name share one marker.
    char resolved[PATH_MAX];
    const CString file = ::realpath(path.GetString(), resolved) != nullptr ? CString(resolved) : path;
    const int slash = file.ReverseFind('/');
    return file.Left(slash + 1) + ".~lock." + file.Mid(slash + 1) + "#";
}

PdProjectFileGuard::Stamp PdProjectFileGuard::StampOf(const CString& path)
{
    Stamp stamp;
    struct stat info
    {
    };
    if (path.IsEmpty() || ::stat(path.GetString(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

void PdProjectFileGuard::Track(const CString& path)
{
    if (path != m_path)
    {
        m_marker.reset();
        m_path = path;
    }
    m_stamp = StampOf(path);
    m_markerError = 0;
    if (path.IsEmpty() || m_marker)
        return;
    // A folder the user may not write takes no marker; the project opens all the same. A marker
    // another program holds stays its own: the user chose to open the project beside it. A link,
    // a file that is not regular or another user's file at the marker's name is left as it is
    // (MarkerProblem tells the user before the open).
    auto marker = std::make_unique<ZelLockFile>(MarkerPath(path).GetString(), 0644, false);
    m_markerError = marker->Error();
    if (m_markerError != 0)
        return;
    const std::string text = DescribeThisProgram() + "\n";
    if (::ftruncate(marker->Descriptor(), 0) == 0)
    {
        const ssize_t written = ::pwrite(marker->Descriptor(), text.data(), text.size(), 0);
        (void)written;
    }
    m_marker = std::move(marker);
}

bool PdProjectFileGuard::ChangedOnDisk() const
{
    // A file that is gone holds nobody's work: the save makes it again.
    const Stamp now = StampOf(m_path);
    return !m_path.IsEmpty() && now.exists && !(now == m_stamp);
}

CString PdProjectFileGuard::HolderOf(const CString& path) const
{
    if (path.IsEmpty())
        return CString();
    const CString marker = MarkerPath(path);
    // This program's own marker (the same file, perhaps reached through a link) is no other's.
    if (m_marker && marker == MarkerPath(m_path))
        return CString();
    // Read only, so that another user's marker can be asked too; a marker left by a program
    // that ended is held by nobody. Never through a link, and only a regular file: what else is
    // at the name is no program's marker (MarkerProblem names it).
    const int fd = ::open(marker.GetString(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return CString();
    struct stat info
    {
    };
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool held = regular && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const CString holder = held ? ReadDescription(fd) : CString();
    ::close(fd);
    if (!held || IsOwnEndedProgram(holder))
        return CString();
    return holder.IsEmpty() ? CString("another program") : holder;
}

int PdProjectFileGuard::MarkerProblem(const CString& path) const
{
    if (path.IsEmpty() || (m_marker && MarkerPath(path) == MarkerPath(m_path)))
        return 0;
    return ZelCheckOwnFileOrAbsent(MarkerPath(path).GetString());
}
