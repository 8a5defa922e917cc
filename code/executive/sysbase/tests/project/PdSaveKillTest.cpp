// A save killed at any moment: the next open finds a whole file, the old one or the new one,
// for a file with one name and for one with a second hard link.
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectFileHeader.h>

#include "FullProject.h"

#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

namespace fs = std::filesystem;
using zeltest::ReadFileBytes;
using zeltest::WriteFileBytes;

// The bytes a saved project has.
std::string SavedBytes(PdProject& project, const fs::path& path)
{
    EXPECT_EQ(project.SavePrj(CString(path.c_str())), 0);
    return ReadFileBytes(path);
}

// Bytes of `size` that differ from those of another seed at every block, so that a mix of two
// is never equal to either.
std::string Pattern(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + static_cast<char>((i / 4096) % 7));
    return bytes;
}

// Puts `bytes` back into the file in place, so that a second hard link keeps seeing it.
void RewriteFile(const fs::path& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Forks a saver of `bytes` over `path`, kills it `delay` after it said that it starts, and
// reaps it.
void SaveAndKill(const fs::path& path, const std::string& bytes, std::chrono::microseconds delay)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        const char go = 'g';
        if (::write(ready[1], &go, 1) != 1)
            ::_exit(3);
        try
        {
            PdReplaceFileWith(CString(path.c_str()), reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
        }
        catch (...)
        {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    const auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until)
    {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A save that ended before the kill must have succeeded.
    if (WIFEXITED(status))
    {
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
}

struct KillCase
{
    const char* name;
    bool hardLinked;
    bool project; // real project files (opened after each round), else large plain bytes
};

class SaveKill : public ::testing::TestWithParam<KillCase>
{
protected:
    zeltest::ScopedRegistry registry;
    zeltest::TempDir dir;
};

// Rounds per case: ZEL_SAVE_KILL_ROUNDS for a longer run.
int Rounds()
{
    const char* text = std::getenv("ZEL_SAVE_KILL_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 40;
}

TEST_P(SaveKill, TheNextOpenFindsAWholeFileWhateverTheMomentOfTheKill)
{
    const KillCase& c = GetParam();
    PdInstallPasswordScrambler();
    const fs::path path = dir / "p.pdp";
    std::string oldBytes;
    std::string newBytes;
    if (c.project)
    {
        PdProject small;
        oldBytes = SavedBytes(small, dir / "old.pdp");
        PdProject full;
        zeltest::FillProject(full);
        newBytes = SavedBytes(full, dir / "new.pdp");
        fs::remove(dir / "old.pdp");
        fs::remove(dir / "new.pdp");
    }
    else
    {
        oldBytes = Pattern(1 << 20, 'a');
        newBytes = Pattern(3 << 19, 'n');
    }
    WriteFileBytes(path, oldBytes);
    if (c.hardLinked)
        fs::create_hard_link(path, dir / "second.pdp");

    // How long one whole save takes here: the kills fall anywhere from before its start to
    // well after its end (a child just forked runs slower at first).
    const auto start = std::chrono::steady_clock::now();
    PdReplaceFileWith(CString(path.c_str()), reinterpret_cast<const BYTE*>(newBytes.data()), newBytes.size());
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    RewriteFile(path, oldBytes);

    std::mt19937 random(20270102u + static_cast<unsigned>(c.hardLinked) * 2 + static_cast<unsigned>(c.project));
    std::uniform_int_distribution<long> moment(0, whole.count() * 3 + 2000);
    const int rounds = Rounds();
    int nOld = 0;
    int nNew = 0;
    int nInRewrite = 0; // killed while the file was being rewritten in place
    for (int round = 0; round < rounds; ++round)
    {
        const std::chrono::microseconds delay(moment(random));
        SaveAndKill(path, newBytes, delay);
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename().string().find(".saved-") != std::string::npos)
            {
                ++nInRewrite;
                break;
            }
        // The next open: whatever it reports, the file it reads is a whole one (the new project
        // has a password, the old one none).
        PdProject opened;
        LONG rc = opened.OpenPrj(CString(path.c_str()), "secret", "");
        const std::string now = ReadFileBytes(path);
        const bool isOld = now == oldBytes;
        const bool isNew = now == newBytes;
        if (isOld)
            rc = PdProject().OpenPrj(CString(path.c_str()), "", "");
        ASSERT_TRUE(isOld || isNew) << "round " << round << ", killed " << delay.count() << " us into a save of "
                                    << whole.count() << " us: the file has " << now.size() << " bytes";
        if (c.project)
        {
            ASSERT_EQ(rc, 0) << "round " << round << (isOld ? ", the old file" : ", the new file");
        }
        if (c.hardLinked)
        {
            ASSERT_EQ(ReadFileBytes(dir / "second.pdp"), now) << "round " << round;
        }
        isOld ? ++nOld : ++nNew;
        if (isNew)
            RewriteFile(path, oldBytes);
    }
    std::cout << c.name << ": " << rounds << " rounds, " << nOld << " found the old file, " << nNew << " the new one; "
              << nInRewrite << " killed during the rewrite in place\n";
}

// What a save killed during its rewrite in place leaves: the whole new bytes under
// "<name>.saved-XXXXXX" of the file or of another hard link to it, and a file half rewritten.
// The next open copies them over the file and removes them; one that a running save holds, and
// one of another file, are left alone.
TEST(SaveKillLeftovers, TheNextOpenFinishesAnInterruptedRewrite)
{
    const zeltest::ScopedRegistry registry;
    const zeltest::TempDir dir;
    PdInstallPasswordScrambler();
    PdProject full;
    zeltest::FillProject(full);
    const std::string whole = SavedBytes(full, dir / "p.pdp");
    fs::create_hard_link(dir / "p.pdp", dir / "second.pdp");
    const std::string half = whole.substr(0, whole.size() / 2) + std::string(whole.size() / 3, 'x');
    const auto interrupted = [&](const char* pending)
    {
        RewriteFile(dir / "p.pdp", half);
        WriteFileBytes(dir / pending, whole);
    };

    for (const char* pending : {"p.pdp.saved-Ab12Cd", "second.pdp.saved-Zz09Yy"})
    {
        SCOPED_TRACE(pending);
        interrupted(pending);
        PdProject opened;
        EXPECT_EQ(opened.OpenPrj(CString((dir / "p.pdp").c_str()), "secret", ""), 0);
        EXPECT_EQ(ReadFileBytes(dir / "p.pdp"), whole);
        EXPECT_EQ(ReadFileBytes(dir / "second.pdp"), whole);
        EXPECT_FALSE(fs::exists(dir / pending));
    }

    // A save still running holds its file locked; another file's is none of this one's.
    interrupted("p.pdp.saved-Held00");
    WriteFileBytes(dir / "other.pdp.saved-Ab12Cd", "other");
    const int held = ::open((dir / "p.pdp.saved-Held00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    PdProject notYet;
    EXPECT_NE(notYet.OpenPrj(CString((dir / "p.pdp").c_str()), "secret", ""), 0);
    EXPECT_EQ(ReadFileBytes(dir / "p.pdp"), half);
    EXPECT_TRUE(fs::exists(dir / "p.pdp.saved-Held00"));
    ::close(held);
    PdProject now;
    EXPECT_EQ(now.OpenPrj(CString((dir / "p.pdp").c_str()), "secret", ""), 0);
    EXPECT_EQ(ReadFileBytes(dir / "p.pdp"), whole);
    EXPECT_EQ(ReadFileBytes(dir / "other.pdp.saved-Ab12Cd"), "other");
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveKill,
                         ::testing::Values(KillCase{"plain", false, false}, KillCase{"hardLinked", true, false},
                                           KillCase{"plainProject", false, true},
                                           KillCase{"hardLinkedProject", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
