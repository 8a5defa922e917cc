// PdProjectFileGuard: the file's stamp and the marker beside it.
#include <Plindora/app/PdProjectFileGuard.h>

#include <Plindora/app/PdLockFileText.h>
#include <win/LockFile.h>

#include <cerrno>
#include <climits>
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

// "user on host, process n": how another program names this one.
std::string DescribeThisProgram()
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
    return user + " on " + (host[0] ? host : "this computer") + ", process " + std::to_string(::getpid());
}

// The description a marker holds, cut to one short line (it is another program's text).
CString ReadDescription(const CString& marker)
{
    std::FILE* file = std::fopen(marker.GetString(), "rb");
    if (file == nullptr)
        return CString();
    char text[256] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    return CString(PdLockFileHolderText(std::string_view(text, n)).c_str());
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
    if (path.IsEmpty() || m_marker)
        return;
    // A folder the user may not write takes no marker; the project opens all the same. A marker
    // another program holds stays its own: the user chose to open the project beside it.
    auto marker = std::make_unique<ZelLockFile>(MarkerPath(path).GetString(), 0644, false);
    if (marker->Error() != 0)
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
    // that ended is held by nobody.
    const int fd = ::open(marker.GetString(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return CString();
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (!held)
        return CString();
    const CString holder = ReadDescription(marker);
    return holder.IsEmpty() ? CString("another program") : holder;
}
