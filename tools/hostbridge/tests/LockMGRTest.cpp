// The shelf lock: a byte lock of the open lock file, refused at once to a second holder.
#include <Hostbridge/shelves/LockMGR.h>

#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>
#include <string>

#include <filesystem>

namespace
{

TEST(LockMGRTest, SecondHolderIsRefusedAtOnceAndTheFileStays)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "A" / "B" / "set.lck").string();
    {
        LockMGR first(path);
        LockMGR second(path);
        ASSERT_EQ(first.Open(), 0);
        // The folders of the path exist, the file too.
        EXPECT_TRUE(std::filesystem::is_directory(dir / "A" / "B"));
        ASSERT_EQ(second.Open(), 0);
        EXPECT_EQ(first.Lock(1), 0);
        EXPECT_EQ(second.Lock(1), -1);
        // Another byte is free.
        EXPECT_EQ(second.Lock(2), 0);
        EXPECT_EQ(first.Unlock(1), 0);
        EXPECT_EQ(second.Lock(1), 0);
    }
    // The lock was the byte lock, not the file: the file stays for the next user.
    EXPECT_TRUE(std::filesystem::exists(path));
    LockMGR third(path);
    ASSERT_EQ(third.Open(), 0);
    EXPECT_EQ(third.Lock(1), 0);
}

TEST(LockMGRTest, ClosingReleasesTheLock)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "x.lck").string();
    LockMGR first(path);
    LockMGR second(path);
    ASSERT_EQ(first.Open(), 0);
    ASSERT_EQ(second.Open(), 0);
    ASSERT_EQ(first.Lock(1), 0);
    first.Close();
    EXPECT_EQ(second.Lock(1), 0);
    EXPECT_EQ(first.Lock(1), -1); // closed
}

TEST(LockMGRTest, CreateFoldersHandlesLongPaths)
{
    zeltest::TempDir dir;
    std::filesystem::path path = dir.Path();
    for (int i = 0; i < 12; ++i)
        path /= std::string(30, static_cast<char>('a' + i));
    ASSERT_GT(path.string().size(), 259u);
    CreateFolders((path / "file.lck").string());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_FALSE(std::filesystem::exists(path / "file.lck"));
}

// The shelf's lock file is never opened through a link, and is only a regular file of the
// user's: a planted link, a FIFO and another user's file are refused and left as they are.
TEST(LockMGRTest, ALinkAFifoOrAnotherUsersFileIsRefused)
{
    zeltest::TempDir dir;
    const std::string victim = (dir / "victim").string();
    zeltest::WriteFileBytes(victim, "victim");
    // A planted link, a FIFO and (as root) another user's file at the name.
    const auto plant = [&](const std::string& at, int kind)
    {
        if (kind == 0)
            return ::symlink(victim.c_str(), at.c_str()) == 0;
        if (kind == 1)
            return ::mkfifo(at.c_str(), 0666) == 0;
        zeltest::WriteFileBytes(at, "theirs");
        return ::chmod(at.c_str(), 0666) == 0 && ::chown(at.c_str(), 65534, 65534) == 0;
    };
    const int kinds = ::geteuid() == 0 ? 3 : 2;
    for (int kind = 0; kind < kinds; ++kind)
    {
        const std::string path = (dir / ("set" + std::to_string(kind) + ".lck")).string();
        ASSERT_TRUE(plant(path, kind));
        LockMGR lock(path);
        EXPECT_EQ(lock.Open(), -1) << kind;
        EXPECT_EQ(lock.Lock(1), -1) << kind;
    }
    EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
    if (kinds == 3)
    {
        EXPECT_EQ(zeltest::ReadFileBytes(dir / "set2.lck"), "theirs");
    }
}

} // namespace
