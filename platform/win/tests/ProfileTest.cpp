// Profile files: keys written, replaced and removed, sections matched without regard to
// case, defaults for what is missing, and a file that other sections keep intact.
#include <win/Profile.h>

#include <gtest/gtest.h>

#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace
{

struct ProfileFile
{
    ProfileFile()
    {
        char pattern[] = "/tmp/zel-profile-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/plindora.ini";
    }
    ~ProfileFile() { std::filesystem::remove_all(folder); }
    std::string Read(const char* section, const char* key, const char* def = "?", DWORD size = 256) const
    {
        char buffer[256] = {};
        GetPrivateProfileStringA(section, key, def, buffer, size, path.c_str());
        return buffer;
    }
    std::string Text() const
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string folder;
    std::string path;
};

TEST(Profile, KeysAreWrittenReplacedAndRemoved)
{
    ProfileFile f;
    EXPECT_EQ(f.Read("VERRICKINFO", "Open", "10"), "10"); // no file yet
    EXPECT_EQ(GetPrivateProfileIntA("VERRICKINFO", "Open", 10, f.path.c_str()), 10u);

    ASSERT_TRUE(WritePrivateProfileStringA("VERRICKINFO", "Open", "1", f.path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", "Keep", "yes", f.path.c_str()));
    // The program writes the section in another case; it is the same section.
    ASSERT_TRUE(WritePrivateProfileStringA("VerrickInfo", "CurName", "/p/a b.pdp", f.path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("verrickinfo", "OPEN", "0", f.path.c_str()));
    EXPECT_EQ(f.Read("VERRICKINFO", "open"), "0");
    EXPECT_EQ(f.Read("VERRICKINFO", "CurName"), "/p/a b.pdp");
    EXPECT_EQ(f.Read("Other", "Keep"), "yes");
    EXPECT_EQ(f.Read("Other", "Open"), "?");
    EXPECT_EQ(f.Text(), "[VERRICKINFO]\nOpen=0\nCurName=/p/a b.pdp\n[Other]\nKeep=yes\n");

    // Emptied is not removed: the key stays with no value.
    ASSERT_TRUE(WritePrivateProfileStringA("VERRICKINFO", "CurName", "", f.path.c_str()));
    EXPECT_EQ(f.Read("VERRICKINFO", "CurName", "default"), "");
    ASSERT_TRUE(WritePrivateProfileStringA("VERRICKINFO", "CurName", nullptr, f.path.c_str()));
    EXPECT_EQ(f.Read("VERRICKINFO", "CurName", "default"), "default");
    ASSERT_TRUE(WritePrivateProfileStringA("VERRICKINFO", nullptr, nullptr, f.path.c_str()));
    EXPECT_EQ(f.Read("VERRICKINFO", "Open"), "?");
    EXPECT_EQ(f.Text(), "[Other]\nKeep=yes\n");
    // The lock file that orders the rewrites goes with its last writer.
    EXPECT_FALSE(std::filesystem::exists(f.path + ".lock"));

    // A value is cut to the buffer.
    EXPECT_EQ(f.Read("Other", "Keep", "", 3), "ye");
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", f.path.c_str()));
}

TEST(Profile, BareNamesLiveInTheSettingsFolder)
{
    ProfileFile f;
    const char* old = std::getenv("ZEL_REGISTRY_DIR");
    const std::string saved = old ? old : "";
    setenv("ZEL_REGISTRY_DIR", f.folder.c_str(), 1);
    EXPECT_EQ(ZelProfilePath("plindora.ini"), f.path);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "7", "plindora.ini"));
    EXPECT_EQ(GetPrivateProfileIntA("S", "K", 0, f.path.c_str()), 7u);
    if (old)
        setenv("ZEL_REGISTRY_DIR", saved.c_str(), 1);
    else
        unsetenv("ZEL_REGISTRY_DIR");
    EXPECT_EQ(ZelProfilePath("/x/y.ini"), "/x/y.ini");
}

} // namespace

// Bare names in the Windows folder, as the host tool's files use them.
namespace
{

class ProfileTest : public ::testing::Test
{
protected:
    std::string Read(const char* section, const char* key, const char* file = "plindora.ini")
    {
        char text[64] = {};
        GetPrivateProfileStringA(section, key, "xx", text, sizeof text, file);
        return text;
    }

    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_windows{"ZEL_WINDOWS_DIR", m_dir.Path().string()};
};

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(Read("VERRICKINFO", "CurName"), "xx");
    EXPECT_EQ(GetPrivateProfileIntA("VERRICKINFO", "NoCreate", 7, "plindora.ini"), 7u);
    zeltest::WriteFileBytes(m_dir / "Plindora.ini", "[Other]\r\nCurName=a\r\n");
    EXPECT_EQ(Read("VERRICKINFO", "CurName"), "xx");
}

TEST_F(ProfileTest, NamesCompareWithoutCaseAndWritesKeepOtherKeys)
{
    zeltest::WriteFileBytes(m_dir / "Plindora.ini",
                            "[VERRICKINFO]\r\nOpen=1\r\nCurName = C:\\P\\a b.pdp \r\n[Else]\r\nX=1\r\n");
    // The file, the section and the key are found whatever their case.
    EXPECT_EQ(Read("VerrickInfo", "curname"), "C:\\P\\a b.pdp");
    ASSERT_TRUE(WritePrivateProfileStringA("VerrickInfo", "ObjType", "1332484", "plindora.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("VerrickInfo", "CURNAME", "", "plindora.ini"));
    EXPECT_EQ(Read("VERRICKINFO", "ObjType"), "1332484");
    EXPECT_EQ(Read("VERRICKINFO", "CurName"), "");
    EXPECT_EQ(Read("VERRICKINFO", "Open"), "1");
    EXPECT_EQ(Read("Else", "X"), "1");
    // Still one file, and a removed key gives the default again.
    ASSERT_TRUE(WritePrivateProfileStringA("VERRICKINFO", "Open", nullptr, "PLINDORA.INI"));
    EXPECT_EQ(Read("VERRICKINFO", "Open"), "xx");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "plindora.ini"));
    // A read into a short buffer is cut, never overrun.
    char shortText[4] = {};
    EXPECT_EQ(GetPrivateProfileStringA("VERRICKINFO", "ObjType", "", shortText, sizeof shortText, "plindora.ini"), 3u);
    EXPECT_STREQ(shortText, "133");
}

// A write rewrites the file only when it changes it: a value written as it already is, or a key
// or section removed that is not there, leaves the file (its inode, its bytes) as it was, and
// a missing file is not made for nothing. Several keys go in one rewrite.
TEST(Profile, AWriteThatChangesNothingLeavesTheFileAsItIs)
{
    const std::string start = "[VERRICKINFO]\nOpen = 1\nCurName=\n\n[Other]\nKeep=yes\n";
    struct Case
    {
        const char* what;
        std::function<BOOL(const char* path)> write;
        bool rewritten;
        const char* text; // the file afterwards; null: as it was
    };
    const Case cases[] = {
        {"the same value", [](const char* p) { return WritePrivateProfileStringA("VERRICKINFO", "Open", "1", p); },
         false, nullptr},
        {"the same value, names in another case",
         [](const char* p) { return WritePrivateProfileStringA("verrickinfo", "OPEN", "1", p); }, false, nullptr},
        {"an empty value again",
         [](const char* p) { return WritePrivateProfileStringA("VERRICKINFO", "CurName", "", p); }, false, nullptr},
        {"a missing key removed",
         [](const char* p) { return WritePrivateProfileStringA("VERRICKINFO", "ObjID", nullptr, p); }, false, nullptr},
        {"a missing section removed",
         [](const char* p) { return WritePrivateProfileStringA("None", nullptr, nullptr, p); }, false, nullptr},
        {"several keys as they are",
         [](const char* p) {
             return ZelWritePrivateProfileStrings("VERRICKINFO", {{"Open", "1"}, {"CurName", ""}}, p);
         },
         false, nullptr},
        {"another value", [](const char* p) { return WritePrivateProfileStringA("VERRICKINFO", "Open", "0", p); }, true,
         "[VERRICKINFO]\nOpen=0\nCurName=\n\n[Other]\nKeep=yes\n"},
        {"several keys in one rewrite",
         [](const char* p)
         {
             return ZelWritePrivateProfileStrings(
                 "VERRICKINFO", {{"Open", "0"}, {"CurName", "/p/a.pdp"}, {"ObjID", "3"}, {"Gone", nullptr}}, p);
         },
         true, "[VERRICKINFO]\nOpen=0\nCurName=/p/a.pdp\nObjID=3\n\n[Other]\nKeep=yes\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProfileFile f;
        {
            std::ofstream(f.path) << start;
        }
        struct stat before
        {
        };
        ASSERT_EQ(::stat(f.path.c_str(), &before), 0);
        EXPECT_TRUE(c.write(f.path.c_str()));
        struct stat after
        {
        };
        ASSERT_EQ(::stat(f.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten);
        EXPECT_EQ(f.Text(), c.text ? c.text : start);
        EXPECT_FALSE(std::filesystem::exists(f.path + ".tmp"));
    }

    // Nothing to write into a missing file makes none.
    ProfileFile f;
    EXPECT_TRUE(WritePrivateProfileStringA("VERRICKINFO", "Open", nullptr, f.path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(f.path));
    // A null key among several is refused before anything is written.
    EXPECT_FALSE(ZelWritePrivateProfileStrings("VERRICKINFO", {{"Open", "1"}, {nullptr, "x"}}, f.path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(f.path));
}

} // namespace
