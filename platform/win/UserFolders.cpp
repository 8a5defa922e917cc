// The user's home and private runtime folders.
#include "win/UserFolders.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of this user alone: made 0700 when missing, else it must be a folder (not a
// link to one) that this user owns and nobody else may enter.
bool PrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info{};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

// A parent folder on the way: made 0700 when missing; an existing one is left as it is.
bool ParentFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info{};
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

}  // namespace

std::string ZelUserHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd entry{};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_dir;
    return "/tmp";
}

std::string ZelUserRuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        const std::string folder = std::string(runtime) + "/zelkor";
        return PrivateFolder(folder) ? folder : std::string();
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string base = cache && cache[0] == '/' ? std::string(cache) : ZelUserHomeFolder() + "/.cache";
    if (!ParentFolder(base) || !PrivateFolder(base + "/zelkor"))
        return std::string();
    const std::string folder = base + "/zelkor/run";
    return PrivateFolder(folder) ? folder : std::string();
}
