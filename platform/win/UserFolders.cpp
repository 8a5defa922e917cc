// The user's home and private runtime folders.
#include "win/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A folder of this user alone: made 0700 when missing, else it must be a folder (not a
// link to one) that this user owns and nobody else may enter. When it is not, `problem`
// says why in plain words.
bool PrivateFolder(const std::string& folder, std::string* problem)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        *problem = "The folder " + folder + " cannot be made: " + std::strerror(errno) + ".";
        return false;
    }
    struct stat info
    {
    };
    if (::lstat(folder.c_str(), &info) != 0)
    {
        *problem = "The folder " + folder + " cannot be read: " + std::strerror(errno) + ".";
        return false;
    }
    if (S_ISLNK(info.st_mode))
    {
        *problem = folder + " is a link, not a folder of your own; it is not used.";
        return false;
    }
    if (!S_ISDIR(info.st_mode))
    {
        *problem = folder + " is not a folder; it is not used.";
        return false;
    }
    if (info.st_uid != ::getuid())
    {
        *problem = "The folder " + folder + " was made by another user (user id " + std::to_string(info.st_uid) +
                   "); it is not used. Remove it, or set XDG_RUNTIME_DIR to a folder of your own.";
        return false;
    }
    if ((info.st_mode & 077) != 0)
    {
        *problem = "The folder " + folder + " is open to other users; it is not used. Close it to them (chmod 700).";
        return false;
    }
    return true;
}

// A parent folder on the way: made 0700 when missing; an existing one is left as it is.
bool ParentFolder(const std::string& folder, std::string* problem)
{
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
    {
        struct stat info
        {
        };
        if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return true;
        *problem = folder + " is not a folder; the runtime folder cannot be made in it.";
        return false;
    }
    *problem = "The folder " + folder + " cannot be made: " + std::strerror(errno) + ".";
    return false;
}

// What to set, then why: a folder too long to hold the sockets (the advice first, so that a
// line cut to its first 255 characters keeps it).
std::string TooLong(const std::string& folder)
{
    return "Set XDG_RUNTIME_DIR to a shorter folder of your own (such as /run/user/" + std::to_string(::getuid()) +
           "): the folder " + folder + " is " + std::to_string(folder.size()) + " bytes long, " +
           std::to_string(folder.size() - kZelRuntimeFolderMax) + " more than the " +
           std::to_string(kZelRuntimeFolderMax) + " a folder of sockets may have.";
}

} // namespace

std::string ZelUserHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd entry
    {
    };
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_dir;
    return "/tmp";
}

std::string ZelUserRuntimeFolder(std::string* problem)
{
    std::string ignored;
    std::string& why = problem != nullptr ? *problem : ignored;
    why.clear();
    // A session folder too deep for the sockets is passed over for the cache's.
    std::string passedOver;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
    {
        const std::string folder = std::string(runtime) + "/zelkor";
        if (folder.size() <= kZelRuntimeFolderMax)
            return PrivateFolder(folder, &why) ? folder : std::string();
        passedOver = folder;
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string base = cache && cache[0] == '/' ? std::string(cache) : ZelUserHomeFolder() + "/.cache";
    const std::string folder = base + "/zelkor/run";
    if (folder.size() > kZelRuntimeFolderMax)
    {
        why = passedOver.empty() ? TooLong(folder)
                                 : TooLong(passedOver) + " So is the folder in the cache, " + folder + ".";
        return std::string();
    }
    if (!ParentFolder(base, &why) || !PrivateFolder(base + "/zelkor", &why))
        return std::string();
    return PrivateFolder(folder, &why) ? folder : std::string();
}
