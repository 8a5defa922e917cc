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
    zeltest::TempDir home;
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
    zeltest::TempDir runtimeDir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.Path().string());
    EXPECT_EQ(ZelUserRuntimeFolder(), (runtimeDir.Path() / "zelkor").string());
    EXPECT_EQ(ModeOf(runtimeDir.Path() / "zelkor"), 0700u);
    // A relative value is no runtime folder: the cache is used instead.
    zeltest::TempDir home;
    ScopedEnv relative("XDG_RUNTIME_DIR", "run");
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv homeVar("HOME", home.Path().string());
    EXPECT_EQ(ZelUserRuntimeFolder(), (home.Path() / ".cache/zelkor/run").string());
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
        zeltest::TempDir runtimeDir;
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
