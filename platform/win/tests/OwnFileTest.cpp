// Files written beside the user's files: a symbolic link, a FIFO, a folder or another user's
// file at the name is refused and left as it is, by every way in (open, fopen, a whole write,
// a lock file, the check before a rename); a regular file of the user's is written; a temporary
// file never opens a name that is there. The user's road runs as a user who is not root.
#include <win/DebugOutput.h>
#include <win/LockFile.h>
#include <win/OwnFile.h>
#include <win/Profile.h>

#include "testing/OrdinaryUser.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The ways the program writes a file beside the user's: each answers 0 or the errno.
struct Writer
{
    const char* name;
    std::function<int(const std::string&)> write;
};

std::vector<Writer> Writers()
{
    return {
        {"open O_WRONLY|O_CREAT|O_TRUNC",
         [](const std::string& path)
         {
             const int fd = ZelOpenOwnFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             if (fd < 0)
                 return errno;
             const bool ok = ::write(fd, "mine", 4) == 4;
             ::close(fd);
             return ok ? 0 : EIO;
         }},
        {"open O_RDWR (no create)",
         [](const std::string& path)
         {
             const int fd = ZelOpenOwnFile(path.c_str(), O_RDWR, 0);
             if (fd < 0)
                 return errno;
             const bool ok = ::ftruncate(fd, 0) == 0 && ::write(fd, "mine", 4) == 4;
             ::close(fd);
             return ok ? 0 : EIO;
         }},
        {"fopen w",
         [](const std::string& path)
         {
             std::FILE* file = ZelFopenOwnFile(path.c_str(), "wb");
             if (file == nullptr)
                 return errno;
             const bool ok = std::fputs("mine", file) >= 0;
             return std::fclose(file) == 0 && ok ? 0 : EIO;
         }},
        {"fopen a",
         [](const std::string& path)
         {
             // Over an existing file of the user's this appends: "mine" is checked below only
             // for a file that was not there.
             std::FILE* file = ZelFopenOwnFile(path.c_str(), "a");
             if (file == nullptr)
                 return errno;
             const bool ok = std::fputs("mine", file) >= 0;
             return std::fclose(file) == 0 && ok ? 0 : EIO;
         }},
        {"whole write", [](const std::string& path) { return ZelWriteOwnFile(path.c_str(), "mine", 4, 0644); }},
        {"lock file",
         [](const std::string& path)
         {
             const ZelLockFile lock(path, 0644, false);
             if (lock.Error() != 0)
                 return lock.Error();
             return ::pwrite(lock.Descriptor(), "mine", 4, 0) == 4 ? 0 : EIO;
         }},
        {"check before a rename", [](const std::string& path) { return ZelCheckOwnFileOrAbsent(path.c_str()); }},
    };
}

class OwnFile : public ::testing::Test
{
protected:
    zeltest::TempDir m_dir;
};

// What is planted at the name, and the refusal each one gets.
TEST_F(OwnFile, WhatIsNoRegularFileOfTheUsersIsRefusedAndLeftAsItIs)
{
    const fs::path victim = m_dir / "victim.txt";
    struct Plant
    {
        const char* what;
        int refusal;
        std::function<bool(const fs::path&)> make;
    };
    std::vector<Plant> plants = {
        {"a link to a file", ELOOP, [&](const fs::path& at) { return ::symlink(victim.c_str(), at.c_str()) == 0; }},
        {"a dangling link", ELOOP,
         [&](const fs::path& at) { return ::symlink((m_dir / "nowhere.txt").c_str(), at.c_str()) == 0; }},
        {"a FIFO", EINVAL, [](const fs::path& at) { return ::mkfifo(at.c_str(), 0666) == 0; }},
        {"a folder", EINVAL, [](const fs::path& at) { return fs::create_directory(at); }},
    };
    if (::geteuid() == 0)
        plants.push_back({"another user's file", EPERM,
                          [](const fs::path& at)
                          {
                              WriteText(at, "theirs");
                              return ::chmod(at.c_str(), 0666) == 0 && ::chown(at.c_str(), 65534, 65534) == 0;
                          }});
    int n = 0;
    for (const Plant& plant : plants)
        for (const Writer& writer : Writers())
        {
            SCOPED_TRACE(std::string(plant.what) + " / " + writer.name);
            WriteText(victim, "victim");
            const fs::path at = m_dir / ("planted" + std::to_string(n++));
            ASSERT_TRUE(plant.make(at));
            const auto before = fs::symlink_status(at).type();
            const std::string beforeText = fs::is_regular_file(fs::symlink_status(at)) ? ReadText(at) : "";
            const int error = writer.write(at.string());
            EXPECT_EQ(error, plant.refusal) << std::strerror(error);
            EXPECT_NE(ZelOwnFileRefusal(error), ZelFileRefusal::Other);
            EXPECT_FALSE(ZelOwnFileRefusalText(error).empty());
            EXPECT_EQ(ReadText(victim), "victim") << "nothing written through the link";
            EXPECT_FALSE(fs::exists(m_dir / "nowhere.txt")) << "a dangling link makes no file";
            EXPECT_EQ(fs::symlink_status(at).type(), before) << "what was planted stays";
            if (fs::is_regular_file(fs::symlink_status(at)))
            {
                EXPECT_EQ(ReadText(at), beforeText) << "another user's file keeps its bytes";
            }
        }
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs root to make (the other cases ran)";
}

TEST_F(OwnFile, TheUsersOwnFileAndAMissingOneAreWritten)
{
    int n = 0;
    for (const Writer& writer : Writers())
    {
        SCOPED_TRACE(writer.name);
        const fs::path fresh = m_dir / ("fresh" + std::to_string(n));
        const fs::path own = m_dir / ("own" + std::to_string(n++));
        WriteText(own, "old");
        EXPECT_EQ(writer.write(own.string()), 0);
        const std::string name = writer.name;
        EXPECT_EQ(writer.write(fresh.string()), name == "open O_RDWR (no create)" ? ENOENT : 0);
        if (name != "open O_RDWR (no create)" && name != "check before a rename" && name != "lock file")
        {
            EXPECT_EQ(ReadText(fresh), "mine");
        }
        if (name == "lock file")
        {
            EXPECT_FALSE(fs::exists(fresh)) << "the holder removes its lock file";
        }
    }
    // A truncating open of the user's file empties it before the write; one that is refused
    // never does (above).
    const fs::path own = m_dir / "long.txt";
    WriteText(own, "a much longer text");
    EXPECT_EQ(ZelWriteOwnFile(own.c_str(), "mine", 4), 0);
    EXPECT_EQ(ReadText(own), "mine");
    // A descriptor opened without O_NONBLOCK blocks as usual once the checks are done.
    const int fd = ZelOpenOwnFile(own.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
}

TEST_F(OwnFile, ATemporaryFileIsANewNameInTheTargetsFolder)
{
    const fs::path victim = m_dir / "victim.txt";
    WriteText(victim, "victim");
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i)
    {
        std::string path;
        const int fd = ZelCreateOwnTempFile((m_dir / "p.pdp.saving-").string(), 0600, path);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(fs::path(path).parent_path(), m_dir.Path());
        EXPECT_EQ(path.size(), (m_dir / "p.pdp.saving-").string().size() + 6);
        struct stat st
        {
        };
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ::close(fd);
        seen.push_back(path);
        // The next name is planted as a link first: it is never the one handed out.
        const std::string next = (m_dir / "p.pdp.saving-").string() + "planted";
        ::symlink(victim.c_str(), next.c_str());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(ReadText(victim), "victim");
    std::string path;
    EXPECT_EQ(ZelCreateOwnTempFile((m_dir / "missing" / "p-").string(), 0600, path), -1);
    EXPECT_EQ(errno, ENOENT);
}

// As a user who is not root: a file of root's that the user could write (mode 0666, in a folder
// the user may write) is still refused, the user's own file is written.
TEST_F(OwnFile, AsAnOrdinaryUserAnotherUsersWritableFileIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const zeltest::OrdinaryUserHome home;
    const fs::path folder = home.Path() / "shared";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    const fs::path theirs = folder / ".~lock.p.pdp#";
    WriteText(theirs, "root on host, process 1\n");
    ::chmod(theirs.c_str(), 0666);
    const int result = zeltest::RunAsOrdinaryUser(
        home,
        [&]
        {
            if (::geteuid() == 0)
                return 9;
            for (const Writer& writer : Writers())
                if (writer.write(theirs.string()) != EPERM)
                    return 10;
            const fs::path mine = folder / "mine.txt";
            if (ZelWriteOwnFile(mine.c_str(), "mine", 4) != 0 || ReadText(mine) != "mine")
                return 11;
            const fs::path link = folder / "link";
            if (::symlink(theirs.c_str(), link.c_str()) != 0 || ZelWriteOwnFile(link.c_str(), "x", 1) != ELOOP)
                return 12;
            return 0;
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText(theirs), "root on host, process 1\n");
}

// The platform's own writers of files beside the user's, each with what is planted at the name
// it writes (or at the fixed name of the temporary file it once wrote first): the victim a link
// names keeps its bytes, nothing is made where a dangling link points, a FIFO stays a FIFO (and
// nothing waits for a reader), a folder stays a folder.
TEST_F(OwnFile, ThePlatformsWritersLeaveWhatIsPlantedAtTheirNames)
{
    struct PlatformWriter
    {
        const char* name;
        const char* plantSuffix; // where the plant goes: the file's name with this suffix
        std::function<void(const std::string&)> write;
    };
    const std::vector<PlatformWriter> writers = {
        {"a profile key, at its old temporary name", ".tmp",
         [](const std::string& path)
         { EXPECT_TRUE(WritePrivateProfileStringA("Recent", "File1", "/p/a.pdp", path.c_str())); }},
        {"the debug output file", "",
         [](const std::string& path)
         {
             zeltest::ScopedEnv sink("ZEL_DEBUG_OUTPUT", path);
             OutputDebugStringA("a traced line\n");
         }},
        {"a whole file replaced", "",
         [](const std::string& path) { EXPECT_NE(ZelReplaceOwnFile(path.c_str(), "mine", 4), 0); }},
        {"a profile key", "",
         [](const std::string& path) { WritePrivateProfileStringA("Recent", "File1", "/p/a.pdp", path.c_str()); }},
    };
    struct Plant
    {
        const char* name;
        std::function<void(const fs::path& at, const fs::path& victim)> make;
        std::function<bool(const fs::path& at, const fs::path& victim)> intact;
    };
    const std::vector<Plant> plants = {
        {"a link to the victim", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); },
         [](const fs::path& at, const fs::path& victim) { return fs::is_symlink(at) && ReadText(victim) == "victim"; }},
        {"a dangling link",
         [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim.string() + ".new", at); },
         [](const fs::path& at, const fs::path& victim)
         { return fs::is_symlink(at) && !fs::exists(victim.string() + ".new"); }},
        {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         [](const fs::path& at, const fs::path&) { return fs::is_fifo(fs::symlink_status(at)); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         [](const fs::path& at, const fs::path&) { return fs::is_directory(fs::symlink_status(at)); }},
    };
    int n = 0;
    for (const PlatformWriter& writer : writers)
        for (const Plant& plant : plants)
        {
            SCOPED_TRACE(std::string(writer.name) + " at " + plant.name);
            const fs::path folder = m_dir / ("case" + std::to_string(++n));
            fs::create_directory(folder);
            const fs::path victim = folder / "victim.txt";
            WriteText(victim, "victim");
            const fs::path file = folder / "settings.ini";
            const fs::path at = file.string() + writer.plantSuffix;
            plant.make(at, victim);
            writer.write(file.string());
            EXPECT_TRUE(plant.intact(at, victim));
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
        }
}

} // namespace
