// Tests of the framework's byte string: clamping, searches, trimming,
// replacing, formatting, comparisons in code page 1252 and text loading.
#include "afx/CString.h"

#include "AfxTestUtil.h"
#include "testing/TestLocale.h"
#include "win/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(CStringTest, ConstructionFromNullAndCounts)
{
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString(static_cast<const unsigned char*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_TRUE(CString('x', -1).IsEmpty());
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_TRUE(CString("abc", -2).IsEmpty());
    const unsigned char bytes[] = {0xC4, 'b', 0};
    EXPECT_EQ(CString(bytes).GetLength(), 2);
}

TEST(CStringTest, PiecesClampLikeTheFramework)
{
    struct Case
    {
        int first;
        int count;
        const char* mid;
    };
    const CString s("abcdef");
    const Case cases[] = {
        {0, 3, "abc"}, {2, 2, "cd"}, {4, 10, "ef"}, {6, 1, ""},  {10, 2, ""},
        {-3, 2, "ab"}, {-3, -1, ""}, {0, 0, ""},    {5, 1, "f"}, {0, 6, "abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Mid(c.first, c.count), c.mid) << c.first << "," << c.count;
    EXPECT_EQ(s.Mid(3), "def");
    EXPECT_EQ(s.Mid(-1), "abcdef");
    EXPECT_EQ(s.Mid(7), "");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(-5), "");
    EXPECT_EQ(s.Right(99), "abcdef");
    EXPECT_EQ(CString().Mid(0, 1), "");
}

TEST(CStringTest, SingleCharacterAccessOutsideIsRejected)
{
    CString s("ab");
    EXPECT_EQ(s[1], 'b');
    s.SetAt(0, 'X');
    EXPECT_EQ(s, "Xb");
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)s.GetAt(2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)s[-1]; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { s.SetAt(2, 'c'); }));
    EXPECT_TRUE(ThrowsInvalidArg([] { (void)CString().GetAt(0); }));
    EXPECT_EQ(s, "Xb");
}

TEST(CStringTest, Find)
{
    const CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 4), -1);
    EXPECT_EQ(s.Find('.', 99), -1);
    EXPECT_EQ(s.Find('.', -5), 1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("b.c", 3), -1);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find("", 6), -1);
    EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(CString().Find('a'), -1);
    EXPECT_EQ(CString().Find(""), 0);
}

TEST(CStringTest, Trim)
{
    struct Case
    {
        const char* in;
        const char* left;
        const char* right;
        const char* both;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {" \t a b \r\n", "a b \r\n", " \t a b", "a b"},
        {"ab", "ab", "ab", "ab"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CString(c.in).TrimLeft(), c.left) << c.in;
        EXPECT_EQ(CString(c.in).TrimRight(), c.right) << c.in;
        EXPECT_EQ(CString(c.in).Trim(), c.both) << c.in;
    }
    EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
    EXPECT_EQ(CString("_-a-_").TrimLeft("-_"), "a-_");
    EXPECT_EQ(CString("_-a-_").TrimRight("-_"), "_-a");
    EXPECT_EQ(CString("---").Trim("-"), "");
    EXPECT_EQ(CString(" a ").Trim(static_cast<const char*>(nullptr)), " a ");
}

TEST(CStringTest, ReplaceRemoveInsertDelete)
{
    struct Case
    {
        const char* in;
        const char* from;
        const char* to;
        int count;
        const char* out;
    };
    const Case cases[] = {
        {"a__b__c", "__", "_", 2, "a_b_c"},
        {"aaaa", "aa", "a", 2, "aa"},
        {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},
        {"abc", "b", "", 1, "ac"},
        {"", "a", "b", 0, ""},
        {"abab", "ab", "abab", 2, "abababab"},
    };
    for (const Case& c : cases)
    {
        CString s(c.in);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.in;
        EXPECT_EQ(s, c.out) << c.in;
    }
    CString s("a b c");
    EXPECT_EQ(s.Replace(' ', '_'), 2);
    EXPECT_EQ(s, "a_b_c");
    EXPECT_EQ(s.Remove('_'), 2);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.Insert(1, '-'), 4);
    EXPECT_EQ(s.Insert(99, "!"), 5);
    EXPECT_EQ(s.Insert(-4, ">"), 6);
    EXPECT_EQ(s, ">a-bc!");
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s, ">bc!");
    EXPECT_EQ(s.Delete(3, 99), 3);
    EXPECT_EQ(s.Delete(99), 3);
    EXPECT_EQ(s.Delete(-1, 1), 2);
    EXPECT_EQ(s, "bc");
}

TEST(CStringTest, SpansAndTokens)
{
    EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), "123");
    EXPECT_EQ(CString("abc;def").SpanExcluding(";,"), "abc");
    EXPECT_EQ(CString("abc").SpanExcluding(";"), "abc");

    const CString s(";;a;bc;;d;");
    std::string joined;
    int pos = 0;
    for (CString token = s.Tokenize(";", pos); pos != -1; token = s.Tokenize(";", pos))
        joined += std::string(token) + "|";
    EXPECT_EQ(joined, "a|bc|d|");

    pos = 0;
    EXPECT_EQ(CString("abc").Tokenize("", pos), "abc");
    EXPECT_EQ(CString("abc").Tokenize("", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CStringTest, FormatGrowsAndMayUseItsOwnText)
{
    CString s;
    s.Format("%d-%s-%04X", 42, "x", 0xABu);
    EXPECT_EQ(s, "42-x-00AB");
    s.AppendFormat("%c", '!');
    EXPECT_EQ(s, "42-x-00AB!");

    const std::string longText(1000, 'q');
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(s.GetLength(), 1002);

    // The framework's idiom of formatting a string into itself.
    s = "abc";
    s.Format("[%s]", s.GetString());
    EXPECT_EQ(s, "[abc]");
    s.AppendFormat("%s", s.GetString());
    EXPECT_EQ(s, "[abc][abc]");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringTest, FormatWritesNumbersWithAPointUnderEveryLocale)
{
    testing_locale::ForEachNumberLocale(
        [](const char*)
        {
            CString s;
            s.Format("%.7G|%0.2f|%g", 1.5, 12.345, 0.001);
            EXPECT_EQ(s, "1.5|12.35|0.001");
            const std::string longText(300, 'q');
            s.Format("%s %.1f", longText.c_str(), -2.5);
            EXPECT_EQ(CString(s.Right(5)), " -2.5");
            s.AppendFormat(";%e", 1.0e-5);
            EXPECT_EQ(CString(s.Right(13)), ";1.000000e-05");
        });
}

TEST(CStringTest, CaseMappingInCodePage1252)
{
    CString s("abc \xE4\xF6\xFC\xE9 \x9A\x9C\x9E\xFF \xDF\xB5\xF7");
    s.MakeUpper();
    EXPECT_EQ(s, "ABC \xC4\xD6\xDC\xC9 \x8A\x8C\x8E\x9F \xDF\xB5\xF7");
    s.MakeLower();
    EXPECT_EQ(s, "abc \xE4\xF6\xFC\xE9 \x9A\x9C\x9E\xFF \xDF\xB5\xF7");
    EXPECT_EQ(CString("ab\xC4").MakeReverse(), "\xC4"
                                               "ba");
}

TEST(CStringTest, ComparisonsAreByteAndCodePageFolds)
{
    struct Case
    {
        const char* a;
        const char* b;
        int cmp;
        int cmpNoCase;
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},    {"ABC", "abc", -1, 0},           {"abc", "ABD", 1, -1},
        {"", "a", -1, -1},       {"\xC4pfel", "\xE4PFEL", -1, 0}, // A/a umlaut fold in 1252
        {"\x8A", "\x9A", -1, 0},                                  // S caron
        {"\xFF", "\x9F", 1, 0},                                   // y diaeresis
        {"\xDF", "SS", 1, 1},                                     // sharp s has no capital of one byte
        {"_", "A", 1, -1},                                        // letters fold to lower case
        {"\xE9", "z", 1, 1},                                      // accented letters sort after ASCII
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CString(c.a).Compare(c.b), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.cmpNoCase) << c.a << " " << c.b;
        EXPECT_EQ(ZelMbsICmp(c.b, c.a), -c.cmpNoCase) << c.a << " " << c.b;
    }
    EXPECT_EQ(ZelMbsCmp(nullptr, ""), -1);
    EXPECT_EQ(ZelMbsICmp("", nullptr), 1);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("a" < CString("b"));
    EXPECT_TRUE(CString("\x80") > "a"); // unsigned bytes
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE("x" != CString("y"));
    EXPECT_TRUE(CString("b") >= "a");
    EXPECT_TRUE(CString("a") <= CString("a"));
}

TEST(CStringTest, ConcatenationAndBuffer)
{
    CString s = CString("a") + "b" + 'c';
    s += CString("d");
    s += 'e';
    s += s.GetString();
    EXPECT_EQ(s, "abcdeabcde");
    EXPECT_EQ('>' + CString("x"), ">x");
    EXPECT_EQ("<" + CString("x"), "<x");

    CString b;
    char* p = b.GetBuffer(10);
    std::snprintf(p, 11, "%s", "hello");
    b.ReleaseBuffer();
    EXPECT_EQ(b.GetLength(), 5);
    p = b.GetBuffer(2); // never shrinks below the current length
    EXPECT_EQ(std::string(p), "hello");
    b.ReleaseBuffer(3);
    EXPECT_EQ(b, "hel");
    b.ReleaseBuffer(99);
    EXPECT_EQ(b, "hel");
    p = b.GetBufferSetLength(2);
    EXPECT_EQ(b.GetLength(), 2);
    EXPECT_EQ(p[2], '\0');
}

BOOL TestLoader(UINT id, CString& text)
{
    if (id != 7)
        return FALSE;
    text = "seven";
    return TRUE;
}

TEST(CStringTest, LoadStringGoesThroughTheHook)
{
    CString s("old");
    EXPECT_FALSE(s.LoadString(7));
    EXPECT_TRUE(s.IsEmpty());

    AFX_LOADSTRING_HOOK before = AfxSetLoadStringHook(&TestLoader);
    s = "old";
    EXPECT_TRUE(s.LoadString(7));
    EXPECT_EQ(s, "seven");
    EXPECT_FALSE(s.LoadString(8));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(AfxSetLoadStringHook(before), &TestLoader);
}

} // namespace

namespace
{

// Switches the process code page for one test.
class ScopedCodePage final
{
public:
    explicit ScopedCodePage(UINT codePage) : m_old(ZelSetACP(codePage)) {}
    ~ScopedCodePage() { ZelSetACP(m_old); }

private:
    UINT m_old;
};

// In code page 936 the trail byte of "\x81\x41" is 'A' and that of
// "\x81\x5C" is '\\': neither may be matched, changed or cut as a character.
TEST(CStringTest, DoubleByteCharactersStayWholeInCodePage936)
{
    ScopedCodePage cp(936);
    EXPECT_EQ(CString("\x81\x41"
                      "B\xE4")
                  .MakeLower(),
              "\x81\x41"
              "b\xE4");
    EXPECT_EQ(CString("\x81\x61"
                      "b")
                  .MakeUpper(),
              "\x81\x61"
              "B");
    EXPECT_EQ(CString("a\x81\x41"
                      "b")
                  .MakeReverse(),
              "b\x81\x41"
              "a");
    EXPECT_EQ(CString("\x81\x41"
                      "A")
                  .Find('A'),
              2);
    EXPECT_EQ(CString("\x81\x41"
                      "A")
                  .Find("A"),
              2);
    EXPECT_EQ(CString("A\x81\x41").ReverseFind('A'), 0);
    EXPECT_EQ(CString("\x81\x5C").TrimRight('\\'), "\x81\x5C");
    EXPECT_EQ(CString("\x81\x5C\\\\").TrimRight('\\'), "\x81\x5C");
    EXPECT_EQ(CString("\x81\x5C").FindOneOf("\\"), -1);

    CString s("\x81\x41"
              "A");
    EXPECT_EQ(s.Replace("A", "x"), 1);
    EXPECT_EQ(s, "\x81\x41"
                 "x");
    EXPECT_EQ(s.Replace('A', 'y'), 0);
    EXPECT_EQ(s.Remove('A'), 0);

    EXPECT_NE(ZelMbsICmp("\x81\x41", "\x81\x61"), 0);
    EXPECT_EQ(ZelMbsICmp("\x81\x41"
                         "A",
                         "\x81\x41"
                         "a"),
              0);
    EXPECT_NE(ZelMbsICmp("\xC4", "\xE4"), 0); // no 1252 folding here
}

TEST(CStringTest, SingleByteCodePageTreatsEveryByteAlone)
{
    ScopedCodePage cp(1252);
    EXPECT_EQ(ZelMbsICmp("\x81\x41", "\x81\x61"), 0);
    EXPECT_EQ(CString("\x81\x5C").TrimRight('\\'), "\x81");
}

// Texts folded once order as the case-blind compare orders them, in code page 1252 and in
// one that folds ASCII only; a double-byte code page refuses, leaving the output alone.
TEST(CStringTest, FoldedTextsOrderAsTheCaseBlindCompare)
{
    const char* const texts[] = {"abc",  "ABC",  "ABD", "",  "a", "\xC4pfel", "\xE4PFEL", "\x8A",    "\x9A",    "\xFF",
                                 "\x9F", "\xDF", "SS",  "_", "A", "\xE9",     "z",        "Motor_2", "motor_10"};
    for (const UINT codePage : {1252u, 1251u})
    {
        ScopedCodePage cp(codePage);
        for (const char* a : texts)
        {
            for (const char* b : texts)
            {
                std::string foldedA;
                std::string foldedB;
                ASSERT_TRUE(ZelMbsFoldCase(a, foldedA));
                ASSERT_TRUE(ZelMbsFoldCase(b, foldedB));
                EXPECT_EQ(ZelMbsCmp(foldedA.c_str(), foldedB.c_str()), ZelMbsICmp(a, b))
                    << codePage << ": " << a << " " << b;
            }
        }
    }
    ScopedCodePage cp(936);
    std::string folded = "kept";
    EXPECT_FALSE(ZelMbsFoldCase("\x81\x41"
                                "A",
                                folded));
    EXPECT_EQ(folded, "kept");
}

} // namespace
