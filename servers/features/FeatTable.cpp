// Look-ups over the feature records, where the feature file lives, and its write-back.
#include "FeatTable.h"

#include "FeatFileReader.h"

#include <win/NamedFile.h>
#include <win/OwnFile.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace featzel
{
namespace
{

// Looks records up by type and version, and merges records added at run time into the feature
// file. Load fills the table through FeatFileReader; Add appends a record and notes its index in
// m_added, which SaveAdditions later reads to know what to write. SaveAdditions locks the
// containing folder, reads the file afresh, appends what it lacks and clears m_added last, so a
// throw on the way keeps the additions for another try. SystemError builds its message from errno,
// so errno must still hold the failing call's error when it is called.
std::runtime_error SystemError(const std::string& what, const std::string& path)
{
    return std::runtime_error(path + ": " + what + ": " + std::strerror(errno));
}

// Holds an exclusive lock on a folder while the feature file in it is rewritten.
class FolderLock final
{
public:
    // The lock is on the folder because the file itself is replaced by a rename, and a lock on the
    // old file would not cover the new one. flock waits here until another holder lets go.
    explicit FolderLock(const std::string& folder) : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0 || flock(m_fd, LOCK_EX) != 0)
            throw SystemError("cannot lock the folder", folder);
    }
    ~FolderLock()
    {
        // Closing the descriptor also drops the lock, so there is no separate unlock.
        if (m_fd >= 0)
            close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

} // namespace

FeatTable FeatTable::Load(const std::string& path)
{
    return FeatTable(FeatFileReader::ReadFile(path));
}

std::string FeatTable::ServerFolder()
{
    Dl_info info{};
    // dladdr maps the address of this very function back to the library file that contains it.
    if (dladdr(reinterpret_cast<void*>(&FeatTable::ServerFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string("./");
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string FeatTable::DefaultFolder()
{
    if (const char* dir = std::getenv("ZEL_FEATURES_DIR"); dir != nullptr && *dir != '\0')
    {
        std::string folder = dir;
        if (folder.back() != '/')
            folder += '/';
        return folder;
    }
    // A build tree keeps the file beside the server; an installation keeps the server in
    // lib/zelkor/ and its data in share/zelkor/.
    const std::string own = ServerFolder();
    const std::string installed = own + ZEL_LIB_TO_DATADIR "/";
    if (access((own + kFileName).c_str(), F_OK) != 0 && access((installed + kFileName).c_str(), F_OK) == 0)
        return installed;
    return own;
}

bool FeatTable::NormaliseType(std::u16string_view text, std::string* type)
{
    std::string narrow;
    for (char16_t c : text)
    {
        if (c < 0x20 || c > 0x7E)
            return false;
        narrow += static_cast<char>(c);
    }
    // "CPU M2 REL 01.01" is cut to "CPU M2". A text with nothing before " REL" ends up empty and
    // is refused below.
    const auto rel = narrow.find(" REL");
    if (rel != std::string::npos)
        narrow.erase(rel);
    while (!narrow.empty() && narrow.back() == ' ')
        narrow.pop_back();
    if (narrow.empty())
        return false;
    *type = narrow;
    return true;
}

bool FeatTable::NormaliseVersion(std::u16string_view text, std::string* version)
{
    std::string digits;
    bool point = false;
    for (char16_t c : text)
    {
        // Only the first point is skipped; a second one fails the digit check, so "01.2.0" is
        // refused. "012" passes this loop but fails the length check.
        if (c == u'.' && !point)
        {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        digits += static_cast<char>(c);
    }
    if (digits.size() != 4)
        return false;
    *version = digits;
    return true;
}

std::string FeatTable::DottedVersion(const std::string& version)
{
    return version.size() == 4 ? version.substr(0, 2) + "." + version.substr(2) : version;
}

int FeatTable::IndexOf(const std::string& type, const std::string& version) const
{
    for (std::size_t i = 0; i < m_records.size(); ++i)
    {
        if (m_records[i].type == type && m_records[i].version == version)
            return static_cast<int>(i);
    }
    return -1;
}

int FeatTable::Add(FeatRecord record)
{
    const int known = IndexOf(record.type, record.version);
    if (known >= 0)
        return known;
    m_records.push_back(std::move(record));
    m_added.push_back(m_records.size() - 1);
    return static_cast<int>(m_records.size() - 1);
}

void FeatTable::SaveAdditions(const std::string& path)
{
    if (m_added.empty())
        return;
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    FolderLock lock(folder);

    // Start from the file as it is now: another server may have written it meanwhile.
    std::string text;
    std::set<std::pair<std::string, std::string>> onDisk;
    mode_t mode = 0644;
    struct stat info
    {
    };
    // The mode read here is handed to the replacement, since a new file would not inherit it; 0644
    // serves when there is no file yet.
    if (stat(path.c_str(), &info) == 0)
    {
        mode = info.st_mode & 07777;
        const int error = ZelReadNamedFile(path.c_str(), text);
        if (error != 0)
        {
            // The reader returns its error code, while SystemError takes it from errno.
            errno = error;
            throw SystemError("cannot be read", path);
        }
        // Parsing comes before any writing, so a file that does not parse throws here and stays
        // untouched.
        for (const FeatRecord& r : FeatFileReader::Parse(text, path))
            onDisk.emplace(r.type, r.version);
        if (!text.empty() && text.back() != '\n')
            text += '\n';
    }
    else
    {
        // Without a file the text is rebuilt from the loaded records alone; the added ones are
        // left out because the loop below appends them.
        text = std::string(FeatFileReader::kFormatLine) + "\n";
        for (std::size_t i = 0; i < m_records.size(); ++i)
        {
            if (std::find(m_added.begin(), m_added.end(), i) == m_added.end())
                text += "\n" + m_records[i].text;
        }
    }
    for (std::size_t index : m_added)
    {
        const FeatRecord& r = m_records[index];
        // If another server has already written the same type and version, its record stays and
        // this one is skipped.
        if (onDisk.count({r.type, r.version}) == 0)
            text += "\n" + r.text;
    }

    // Written whole beside the file and renamed over it, with the file's permissions; a link or
    // another user's file at the name is left as it is.
    if (const int error = ZelReplaceOwnFile(path.c_str(), text.data(), text.size(), mode); error != 0)
    {
        errno = error;
        throw SystemError("cannot replace the file", path);
    }
    m_added.clear();
}

} // namespace featzel
