// Tests of EXString: texts by id with their fallback, comparison order, GUID text form,
// UTF-16 text and PrepForParse.
#include "Ifaceset/object/EXString.h"

#include "testing/TempDir.h"

#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// A data folder with a small English text file, in code page 1252.
class EXStringTest : public ::testing::Test
{
protected:
    EXStringTest() : m_env("ZEL_DATA_DIR", m_dir.Path().string())
    {
        std::filesystem::create_directories(m_dir / "texts");
        zeltest::WriteFileBytes(m_dir / "texts" / "en.tsv", "100\tHello\n"
                                                            "101\t100% %s done %n\n"
                                                            "0xA0000727\tNewer version\n");
    }
    ~EXStringTest() override { ZelSetACP(m_oldCodePage); }

    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_env;
    UINT m_oldCodePage = ZelSetACP(1252);
};

TEST_F(EXStringTest, LoadsTextsById)
{
    EXPECT_STREQ(EXString(100), "Hello");
    EXPECT_STREQ(EXString(static_cast<int>(0xA0000727u)), "Newer version");
    EXString s = "old";
    s = 100;
    EXPECT_STREQ(s, "Hello");
    EXPECT_EQ(s.LoadStringA(100), TRUE);
    EXPECT_STREQ(s, "Hello");
}

TEST_F(EXStringTest, MissingTextGivesTheFallback)
{
    EXPECT_STREQ(EXString(500), "Translation Required! ID=0x1f4 (500)");
    EXPECT_STREQ(EXString(static_cast<int>(0xA0000999u)), "Translation Required! ID=0xa0000999 (-1610610279)");
    EXString s = "old";
    EXPECT_EQ(s.LoadStringA(500), TRUE);
    EXPECT_STREQ(s, "Translation Required! ID=0x1f4 (500)");
}

TEST_F(EXStringTest, LoadedTextIsNeverAFormat)
{
    EXPECT_STREQ(EXString(101), "100% %s done %n");
}

TEST_F(EXStringTest, ComparisonOrder)
{
    struct Case
    {
        const char* own;
        const char* other;
        bool eq, lt, gt;
    };
    const Case cases[] = {
        {"abc", "abc", true, false, false},
        {"abc", "ABC", false, false, true},
        {"ABC", "abc", false, true, false},
        {"abc", "ABD", false, true, false},
        {"ABD", "abc", false, false, true},
        {"", "a", false, true, false},
        {"a", "", false, false, true},
        // Case is folded to lower case, so '_' sorts before letters.
        {"a_b", "aB", false, true, false},
        // Windows-1252 capitals fold too: A-umlaut and a-umlaut tie, then bytes decide.
        {"\xC4x", "\xE4x", false, true, false},
        {"\xE4y", "\xC4x", false, false, true},
    };
    for (const Case& c : cases)
    {
        const EXString own = c.own;
        const CString otherCString = c.other;
        const std::string where = std::string(c.own) + " vs " + c.other;
        EXPECT_EQ(own == c.other, c.eq) << where;
        EXPECT_EQ(own != c.other, !c.eq) << where;
        EXPECT_EQ(own < c.other, c.lt) << where;
        EXPECT_EQ(own > c.other, c.gt) << where;
        EXPECT_EQ(own <= c.other, !c.gt) << where;
        EXPECT_EQ(own >= c.other, !c.lt) << where;
        EXPECT_EQ(own == otherCString, c.eq) << where;
        EXPECT_EQ(own < otherCString, c.lt) << where;
        EXPECT_EQ(own > otherCString, c.gt) << where;
        EXPECT_EQ(own <= otherCString, !c.gt) << where;
        EXPECT_EQ(own >= otherCString, !c.lt) << where;
    }
}

TEST_F(EXStringTest, Utf16TextIsConvertedToTheCodePage)
{
    const EXString fromWide = u"Gr\u00F6\u00DFe";
    EXPECT_STREQ(fromWide, "Gr\xF6\xDF"
                           "e");
    const EXString bytes = "Gr\xF6\xDF"
                           "e";
    EXPECT_TRUE(bytes == u"Gr\u00F6\u00DFe");
    EXPECT_FALSE(bytes != u"Gr\u00F6\u00DFe");
    EXPECT_TRUE(bytes < u"GR\u00D6\u00DFF");
    EXPECT_TRUE(bytes > u"GR\u00D6\u00DFE");

    ZelSetACP(936);
    EXString chinese;
    chinese = u"\u4E2D\u6587";
    EXPECT_STREQ(chinese, "\xD6\xD0\xCE\xC4");
}

TEST_F(EXStringTest, OtherConstructionAndAssignment)
{
    const unsigned char raw[] = {'a', 0xE9, 0};
    EXPECT_STREQ(EXString(raw), "a\xE9");
    EXPECT_STREQ(EXString(CString("c")), "c");
    EXString s;
    EXPECT_TRUE(s.IsEmpty());
    s = 'x';
    EXPECT_STREQ(s, "x");
    s = static_cast<const char16_t*>(nullptr);
    EXPECT_STREQ(s, "");
}

TEST_F(EXStringTest, GuidTextForm)
{
    const EXString null = GUID_NULL;
    EXPECT_EQ(null.GetLength(), 38);
    EXPECT_STREQ(null, "{00000000-0000-0000-0000-000000000000}");

    const GUID guid = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
    const EXString text = guid;
    EXPECT_STREQ(text, "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    EXPECT_TRUE(static_cast<GUID>(text) == guid);
    EXPECT_TRUE(static_cast<GUID>(EXString("{6b29fc40-ca47-1067-b31d-00dd010662da}")) == guid);
    EXString assigned;
    assigned = guid;
    EXPECT_STREQ(assigned, text);
}

TEST_F(EXStringTest, TextsNotInGuidFormGiveTheNullGuid)
{
    for (const char* text : {"", "6B29FC40-CA47-1067-B31D-00DD010662DA", "{6B29FC40-CA47-1067-B31D-00DD010662DA} ",
                             "{6B29FC40-CA47-1067-B31D-00DD010662DG}", "{6B29FC40xCA47-1067-B31D-00DD010662DA}",
                             "(6B29FC40-CA47-1067-B31D-00DD010662DA)"})
        EXPECT_TRUE(static_cast<GUID>(EXString(text)) == GUID_NULL) << text;
}

TEST_F(EXStringTest, PrepForParse)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"  my   symbol ", "my_symbol"},
        {"\"a  b'", "\"a_b'"},
        {"  \"a  b\" ", "\"a  b\""},
        {" 'x  y' ", "'x  y'"},
        {"'", "'"},
        {"   ", ""},
        {"", ""},
        {"a__ _b", "a_b"},
        {"____", "_"},
        {"\ta b\r\n", "a_b"},
        {"a\tb", "a\tb"},
    };
    for (const Case& c : cases)
    {
        EXString s = c.in;
        const int length = s.PrepForParse();
        EXPECT_STREQ(s, c.out) << '"' << c.in << '"';
        EXPECT_EQ(length, static_cast<int>(std::string(c.out).size())) << '"' << c.in << '"';
    }
}

} // namespace
