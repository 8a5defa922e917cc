// The user's private runtime folder: where it lies with and without XDG_RUNTIME_DIR, and
// that a folder others can reach is never taken for it.
#include <win/UserFolders.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

using zeltest::ScopedEnv;

mode_t ModeOf(const fs::path& path)
{
    struct stat info{};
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
    };
    const Case cases[] = {
        {"open to everybody", [](const fs::path& zelkor) {
             fs::create_directories(zelkor);
             fs::permissions(zelkor, fs::perms(0777));
         }},
        {"readable by the group", [](const fs::path& zelkor) {
             fs::create_directories(zelkor);
             fs::permissions(zelkor, fs::perms(0750));
         }},
        {"a link to another folder", [](const fs::path& zelkor) {
             fs::create_directories(zelkor.parent_path() / "elsewhere");
             fs::permissions(zelkor.parent_path() / "elsewhere", fs::perms(0700));
             fs::create_directory_symlink(zelkor.parent_path() / "elsewhere", zelkor);
         }},
        {"a file in its place", [](const fs::path& zelkor) {
             fs::create_directories(zelkor.parent_path());
             std::FILE* f = std::fopen(zelkor.c_str(), "w");
             std::fclose(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeltest::TempDir runtimeDir;
        ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.Path().string());
        c.prepare(runtimeDir.Path() / "zelkor");
        EXPECT_EQ(ZelUserRuntimeFolder(), "");
    }
}

}  // namespace
