// Initialisation files: the Windows folder, names that compare without regard to case, and
// writes that replace, add and remove keys without losing the others.
#include "win/Profile.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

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

} // namespace
