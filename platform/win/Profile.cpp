// Profile files over plain text files, rewritten whole under an advisory lock.
#include <win/Profile.h>

#include <win/LockFile.h>
#include <win/NamedFile.h>
#include <win/OwnFile.h>
#include <win/UserFolders.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace
{

std::mutex g_zelProfileLock;

struct ProfileLine
{
    std::string text;
};

std::string ProfileTrim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ProfileSameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::vector<std::string> ProfileReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    // Read only when a regular file is there: a FIFO at the name must not make the program wait.
    std::string bytes;
    if (ZelReadNamedFile(path.c_str(), bytes) != 0)
        return lines;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name of a "[name]" line, or nothing.
bool ProfileSectionOf(const std::string& line, std::string& name)
{
    const std::string t = ProfileTrim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    name = ProfileTrim(t.substr(1, t.size() - 2));
    return true;
}

bool ProfileKeyOf(const std::string& line, std::string& key, std::string& value)
{
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = ProfileTrim(line.substr(0, eq));
    value = ProfileTrim(line.substr(eq + 1));
    return !key.empty();
}

bool ProfileLookup(const std::string& path, LPCSTR section, LPCSTR key, std::string& value)
{
    bool inSection = false;
    for (const std::string& line : ProfileReadLines(path))
    {
        std::string name;
        if (ProfileSectionOf(line, name))
        {
            inSection = ProfileSameName(name, section);
            continue;
        }
        std::string k;
        std::string v;
        if (inSection && ProfileKeyOf(line, k, v) && ProfileSameName(k, key))
        {
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace

std::string ZelProfileFolder()
{
    if (const char* folder = std::getenv("ZEL_WINDOWS_DIR"); folder && *folder)
        return folder;
    if (const char* folder = std::getenv("ZEL_REGISTRY_DIR"); folder && *folder)
        return folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = config && config[0] == '/' ? std::string(config) : ZelUserHomeFolder() + "/.config";
    return base + "/zelkor";
}

std::string ZelProfilePath(LPCSTR fileName)
{
    if (!fileName || !*fileName)
        return std::string();
    if (std::strchr(fileName, '/'))
        return fileName;
    // A bare name finds its file whatever the case of either name, as the programs that
    // share these files expect.
    const std::string folder = ZelProfileFolder();
    const std::string exact = folder + "/" + fileName;
    std::error_code error;
    if (!std::filesystem::exists(exact, error))
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (strcasecmp(entry.path().filename().c_str(), fileName) == 0)
                return entry.path().string();
    return exact;
}

std::string ZelWindowsFolder()
{
    return ZelProfileFolder();
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    std::string value = defaultText ? defaultText : "";
    if (section && key)
    {
        std::lock_guard guard(g_zelProfileLock);
        std::string found;
        if (ProfileLookup(ZelProfilePath(fileName), section, key, found))
            value = found;
    }
    const std::size_t n = std::min<std::size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName)
{
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    std::lock_guard guard(g_zelProfileLock);
    std::string found;
    if (!ProfileLookup(ZelProfilePath(fileName), section, key, found))
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(std::atoi(found.c_str()));
}

namespace
{

// The lines of the file with the key set (a null value removes the key, a null key the
// section), as WritePrivateProfileStringA describes.
std::vector<std::string> ProfileSetKey(const std::vector<std::string>& lines, LPCSTR section, LPCSTR key, LPCSTR value)
{
    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    bool inSection = false;
    bool sectionSeen = false;
    bool written = false;
    // Inserts the key at the end of the section that ends here.
    auto closeSection = [&]
    {
        if (inSection && !written && key && value)
        {
            // Before the blank lines that end the section.
            auto at = out.end();
            while (at != out.begin() && ProfileTrim(*(at - 1)).empty())
                --at;
            out.insert(at, std::string(key) + "=" + value);
            written = true;
        }
    };
    for (const std::string& line : lines)
    {
        std::string name;
        if (ProfileSectionOf(line, name))
        {
            closeSection();
            inSection = ProfileSameName(name, section);
            sectionSeen = sectionSeen || inSection;
            if (inSection && !key)
                continue;
            out.push_back(line);
            continue;
        }
        if (inSection && !key)
            continue; // the whole section goes
        std::string k;
        std::string v;
        if (inSection && ProfileKeyOf(line, k, v) && ProfileSameName(k, key))
        {
            if (value && !written)
            {
                // A key already so keeps its line as it stands.
                out.push_back(v == value ? line : k + "=" + value);
            }
            written = true;
            continue;
        }
        out.push_back(line);
    }
    closeSection();
    if (!sectionSeen && key && value)
    {
        out.push_back(std::string("[") + section + "]");
        out.push_back(std::string(key) + "=" + value);
    }
    return out;
}

// Sets the keys of the section in one rewrite of the file; a file whose keys are already so
// is left as it is.
BOOL ProfileWriteKeys(LPCSTR section, const std::vector<std::pair<LPCSTR, LPCSTR>>& keys, LPCSTR fileName)
{
    const std::string path = ZelProfilePath(fileName);
    if (path.empty() || !section || !*section)
        return FALSE;
    std::lock_guard guard(g_zelProfileLock);
    // A link, a FIFO or another user's file at the name is left as it is (and not read first).
    if (ZelCheckOwnFileOrAbsent(path.c_str()) != 0)
        return FALSE;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Another program may write the same file: the lock file orders the rewrites.
    const ZelLockFile fileLock(path + ".lock", 0600);
    if (fileLock.Error() != 0)
        return FALSE;

    const std::vector<std::string> lines = ProfileReadLines(path);
    std::vector<std::string> out = lines;
    for (const auto& [key, value] : keys)
        out = ProfileSetKey(out, section, key, value);
    if (out == lines)
        return TRUE;

    // Written whole beside the file and renamed over it; a link or another user's file at the
    // name is left as it is.
    std::string text;
    for (const std::string& line : out)
        text += line + '\n';
    return ZelReplaceOwnFile(path.c_str(), text.data(), text.size()) == 0 ? TRUE : FALSE;
}

} // namespace

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    return ProfileWriteKeys(section, {{key, value}}, fileName);
}

BOOL ZelWritePrivateProfileStrings(LPCSTR section, const std::vector<std::pair<LPCSTR, LPCSTR>>& keys, LPCSTR fileName)
{
    for (const auto& entry : keys)
        if (!entry.first)
            return FALSE;
    return ProfileWriteKeys(section, keys, fileName);
}
