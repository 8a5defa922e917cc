// The user's private runtime folder: where it lies with and without XDG_RUNTIME_DIR, and
// that a folder others can reach is never taken for it.
#include <win/UserFolders.h>

#include <testing/OrdinaryUser.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace
{

namespace fs = std::filesystem;

using zeltest::ScopedEnv;

mode_t ModeOf(const fs::path& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(UserFolders, WithoutARuntimeFolderThePrivateFolderIsInTheUsersCacheNotInTmp)
{
    zeltest::TempDir home{zeltest::SocketFolderBase()};
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv homeVar("HOME", home.Path().string());
    const std::string folder = ZelUserRuntimeFolder();
    EXPECT_EQ(folder, (home.Path() / ".cache/zelkor/run").string());
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(home.Path() / ".cache/zelkor"), 0700u);
    // Asked again, the same folder.
    EXPECT_EQ(ZelUserRuntimeFolder(), folder);
}

TEST(UserFolders, TheRuntimeFolderOfTheSessionIsUsedWhenSet)
{
    zeltest::TempDir runtimeDir{zeltest::SocketFolderBase()};
    ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.Path().string());
    EXPECT_EQ(ZelUserRuntimeFolder(), (runtimeDir.Path() / "zelkor").string());
    EXPECT_EQ(ModeOf(runtimeDir.Path() / "zelkor"), 0700u);
    // A relative value is no runtime folder: the cache is used instead.
    zeltest::TempDir home{zeltest::SocketFolderBase()};
    ScopedEnv relative("XDG_RUNTIME_DIR", "run");
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv homeVar("HOME", home.Path().string());
    EXPECT_EQ(ZelUserRuntimeFolder(), (home.Path() / ".cache/zelkor/run").string());
}

// A path of `length` bytes below `base`: folders of 20 bytes, then one that fills the rest.
fs::path PathOfLength(const fs::path& base, size_t length)
{
    std::string path = base.string();
    while (path.size() + 21 < length)
        path += "/" + std::string(20, 'd');
    path += "/" + std::string(length - path.size() - 1, 'e');
    return path;
}

// The sockets of the runtime folder must fit their address: a session folder too deep for them
// gives way to the one in the user's cache (made as that one always is); when that is too deep
// as well, the problem names the folder, by how much it is too long, and what to set. A folder
// of the longest length is taken.
TEST(UserFolders, ARuntimeFolderTooDeepForItsSocketsGivesWayOrSaysWhatToSet)
{
    zeltest::TempDir top{zeltest::SocketFolderBase()};
    const fs::path home = top.Path() / "h";
    fs::create_directories(home);
    ScopedEnv homeVar("HOME", home.string());
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    // "<runtime>/zelkor" of exactly the longest length, and one byte more.
    const fs::path longest = PathOfLength(top.Path() / "r", kZelRuntimeFolderMax - 7);
    const fs::path deeper = PathOfLength(top.Path() / "s", kZelRuntimeFolderMax - 6);
    fs::create_directories(longest);
    fs::create_directories(deeper);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", longest.string());
        std::string problem;
        EXPECT_EQ(ZelUserRuntimeFolder(&problem), (longest / "zelkor").string());
        EXPECT_EQ((longest / "zelkor").string().size(), kZelRuntimeFolderMax);
        EXPECT_EQ(problem, "");
    }
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", deeper.string());
        std::string problem;
        const std::string folder = ZelUserRuntimeFolder(&problem);
        EXPECT_EQ(folder, (home / ".cache/zelkor/run").string());
        EXPECT_EQ(problem, "");
        EXPECT_EQ(ModeOf(folder), 0700u);
        EXPECT_FALSE(fs::exists(deeper / "zelkor"));
    }
    // A home as deep: nothing is made, and the problem says what to do.
    const fs::path deepHome = PathOfLength(top.Path() / "t", kZelRuntimeFolderMax);
    ScopedEnv deepHomeVar("HOME", deepHome.string());
    const struct
    {
        const char* what;
        std::optional<std::string> runtime;
        std::string named;
        size_t over;
    } cases[] = {
        {"the session's folder and the cache", deeper.string(), (deeper / "zelkor").string(), 1},
        {"the cache alone", std::nullopt, (deepHome / ".cache/zelkor/run").string(), 18},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<ScopedEnv> runtime;
        if (c.runtime)
            runtime.emplace("XDG_RUNTIME_DIR", *c.runtime);
        else
            runtime.emplace("XDG_RUNTIME_DIR", std::nullopt);
        std::string problem;
        EXPECT_EQ(ZelUserRuntimeFolder(&problem), "");
        EXPECT_NE(problem.find("the folder " + c.named + " is " + std::to_string(c.named.size()) + " bytes long, " +
                               std::to_string(c.over) + " more than the 75"),
                  std::string::npos)
            << problem;
        EXPECT_EQ(problem.rfind("Set XDG_RUNTIME_DIR to a shorter folder of your own", 0), 0u) << problem;
        EXPECT_FALSE(fs::exists(deepHome));
    }
}

// A folder that someone else could have made or can enter is refused, whoever asks: the
// check reads the folder's mode and kind, so it holds for root too.
TEST(UserFolders, AFolderOthersCanReachIsRefused)
{
    struct Case
    {
        const char* what;
        void (*prepare)(const fs::path& zelkor);
        const char* why; // in the problem text
    };
    const Case cases[] = {
        {"open to everybody",
         [](const fs::path& zelkor)
         {
             fs::create_directories(zelkor);
             fs::permissions(zelkor, fs::perms(0777));
         },
         "is open to other users"},
        {"readable by the group",
         [](const fs::path& zelkor)
         {
             fs::create_directories(zelkor);
             fs::permissions(zelkor, fs::perms(0750));
         },
         "is open to other users"},
        {"made by another user",
         [](const fs::path& zelkor)
         {
             fs::create_directories(zelkor);
             fs::permissions(zelkor, fs::perms(0700));
             ASSERT_EQ(::chown(zelkor.c_str(), ::getuid() + 1, ::getgid()), 0);
         },
         "was made by another user"},
        {"a link to another folder",
         [](const fs::path& zelkor)
         {
             fs::create_directories(zelkor.parent_path() / "elsewhere");
             fs::permissions(zelkor.parent_path() / "elsewhere", fs::perms(0700));
             fs::create_directory_symlink(zelkor.parent_path() / "elsewhere", zelkor);
         },
         "is a link"},
        {"a file in its place",
         [](const fs::path& zelkor)
         {
             fs::create_directories(zelkor.parent_path());
             std::FILE* f = std::fopen(zelkor.c_str(), "w");
             std::fclose(f);
         },
         "is not a folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zeltest::TempDir runtimeDir{zeltest::SocketFolderBase()};
        ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.Path().string());
        const fs::path zelkor = runtimeDir.Path() / "zelkor";
        c.prepare(zelkor);
        std::string problem;
        EXPECT_EQ(ZelUserRuntimeFolder(&problem), "");
        EXPECT_NE(problem.find(zelkor.string()), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
    }
}

// An ordinary user whose runtime folder root made first (a program once started there as
// root) is refused it with the reason, and gets one of their own where they own the place.
TEST(UserFolders, AnOrdinaryUserRefusesTheRuntimeFolderRootMadeFirst)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder in another user's place";
    zeltest::OrdinaryUserHome home;
    const fs::path rootsFolder = home.Runtime() / "zelkor";
    fs::create_directory(rootsFolder);
    fs::permissions(rootsFolder, fs::perms(0700));
    const int result = zeltest::RunAsOrdinaryUser(
        home,
        [&]
        {
            std::string problem;
            if (!ZelUserRuntimeFolder(&problem).empty())
                return 1;
            if (problem.find(rootsFolder.string()) == std::string::npos ||
                problem.find("another user (user id 0)") == std::string::npos)
                return 2;
            // A runtime folder of their own is taken.
            ::setenv("XDG_RUNTIME_DIR", (home.Path() / "data").c_str(), 1);
            if (ZelUserRuntimeFolder(&problem) != (home.Path() / "data" / "zelkor").string() || !problem.empty())
                return 3;
            return 0;
        });
    EXPECT_EQ(result, 0);
}

} // namespace
