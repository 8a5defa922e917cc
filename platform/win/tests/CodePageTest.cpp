// Tests of the code-page conversions: known byte forms, Windows length rules,
// unmappable and invalid input.
#include "win/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{

// One text in both forms. The pair has to be lossless in both directions, since the test converts
// each side into the other.
struct KnownForm
{
    UINT codePage;
    std::string bytes;
    std::u16string wide;
};

// Adds nothing to the base; TEST_P needs a class of its own to tie the values to.
class CodePageKnownForms : public testing::TestWithParam<KnownForm>
{
};

TEST_P(CodePageKnownForms, ConvertBothWaysThroughTheWindowsFunctions)
{
    const KnownForm& form = GetParam();
    const int bytes = static_cast<int>(form.bytes.size());
    // A null buffer of size 0 asks for the needed length only. The sizes are asserted because the
    // buffer below is made from the expected length.
    ASSERT_EQ(MultiByteToWideChar(form.codePage, 0, form.bytes.data(), bytes, nullptr, 0),
              static_cast<int>(form.wide.size()));
    // Exactly as long as the text: with an explicit length no terminator is counted or written, so
    // one unit too many would not fit.
    std::u16string wide(form.wide.size(), u'\0');
    ASSERT_EQ(
        MultiByteToWideChar(form.codePage, 0, form.bytes.data(), bytes, wide.data(), static_cast<int>(wide.size())),
        static_cast<int>(form.wide.size()));
    EXPECT_EQ(wide, form.wide);

    // Counts UTF-16 units, not characters: U+1F600 is the pair D83D DE00, so its 4 UTF-8 bytes
    // stand against 2 units.
    const int chars = static_cast<int>(form.wide.size());
    ASSERT_EQ(WideCharToMultiByte(form.codePage, 0, form.wide.data(), chars, nullptr, 0, nullptr, nullptr), bytes);
    std::string back(form.bytes.size(), '\0');
    ASSERT_EQ(WideCharToMultiByte(form.codePage, 0, form.wide.data(), chars, back.data(), bytes, nullptr, nullptr),
              bytes);
    EXPECT_EQ(back, form.bytes);

    // The string wrappers must agree with the functions they stand beside.
    EXPECT_EQ(ZelToUtf16(form.bytes, form.codePage), form.wide);
    EXPECT_EQ(ZelFromUtf16(form.wide, form.codePage), form.bytes);
}

// The five bytes 81, 8D, 8F, 90 and 9D have no character in 1252 and map to the control codes of
// the same number. In 936 each Chinese character takes two bytes, so 4 bytes give 2 units, and
// ASCII may stand between them. Code page 1026 is an EBCDIC page, which catches any shortcut that
// copies bytes below 128 unchanged: there 0x40 is a space, not '@'.
INSTANTIATE_TEST_SUITE_P(Pages, CodePageKnownForms,
                         testing::Values(KnownForm{1252, "\xE9", u"\u00E9"},                 // é
                                         KnownForm{1252, "caf\xE9\x80", u"caf\u00E9\u20AC"}, // euro sign at 0x80
                                         KnownForm{1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
                                         KnownForm{936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"}, // 中文
                                         KnownForm{936, "A\xD6\xD0z", u"A\u4E2Dz"},
                                         KnownForm{CP_UTF8, "\xC3\xA9\xE4\xB8\xAD", u"\u00E9\u4E2D"},
                                         KnownForm{CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
                                         // ASCII alone, and ASCII beside a character that is not.
                                         KnownForm{1250, "AND_OR <=", u"AND_OR <="}, KnownForm{1258, "~IN1", u"~IN1"},
                                         KnownForm{CP_UTF8, "EN", u"EN"}, KnownForm{1252, "ENO\xE9", u"ENO\u00E9"},
                                         KnownForm{936, "OUT", u"OUT"},
                                         // A code page whose letters are not ASCII's bytes, and whose
                                         // bytes below 128 are not ASCII's characters either.
                                         KnownForm{1026, "\xC1\xD5\xC4", u"AND"}, KnownForm{1026, "\x40", u" "}));

TEST(CodePage, EveryByteOf1252RoundTrips)
{
    std::string all;
    // Byte 0 is left out, so the text has 255 bytes. Equal sizes below show that each byte became
    // one unit, and the way back shows that no two bytes share a character.
    for (int i = 1; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    const std::u16string wide = ZelToUtf16(all, 1252);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(ZelFromUtf16(wide, 1252), all);
}

TEST(CodePage, MinusOneLengthCountsTheTerminator)
{
    // Length -1 means zero-terminated input, and the terminator is converted and counted too: 3
    // letters + 1 = 4.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
    // The unit at index 3 starts as 'x', so the zero found there afterwards must have been written
    // by the call.
    char16_t wide[8] = {u'x', u'x', u'x', u'x', u'x'};
    ASSERT_EQ(MultiByteToWideChar(1252, 0, "ab\xE9", -1, wide, 8), 4);
    // The explicit count of 4 keeps the final zero in the comparison; without it the string would
    // end at the terminator.
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"ab\u00E9\0", 4));

    // Two characters of two bytes each and the terminator make 5.
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"\u4E2D\u6587", -1, nullptr, 0, nullptr, nullptr), 5);
    char bytes[8] = {};
    ASSERT_EQ(WideCharToMultiByte(936, 0, u"\u4E2D\u6587", -1, bytes, 8, nullptr, nullptr), 5);
    EXPECT_STREQ(bytes, "\xD6\xD0\xCE\xC4");
}

TEST(CodePage, ShortBufferFailsWithInsufficientBuffer)
{
    char16_t wide[2];
    // Cleared first, so that the code read below can only come from this call.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // The text needs 4 bytes. With 3 there is room for one character and half of the next, and the
    // call must fail rather than return the part that fits.
    char bytes[3];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"\u4E2D\u6587", 2, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, BadArgumentsFailWithInvalidParameter)
{
    char16_t wide[4];
    // Each row breaks one rule and keeps the other arguments valid, so a failure points to that
    // rule.
    struct Case
    {
        const char* bytes;
        int byteCount;
        char16_t* out;
        int outCount;
        UINT codePage;
    };
    const Case cases[] = {
        {"abc", 0, wide, 4, 1252},        // empty input is an error, as on Windows
        {nullptr, 3, wide, 4, 1252},      // no input
        {"abc", -2, wide, 4, 1252},       // negative length other than -1
        {"abc", 3, nullptr, 4, 1252},     // size without buffer
        {"abc", 3, wide, 4, 4242424242u}, // unknown code page
    };
    for (const Case& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.bytes, c.byteCount, c.out, c.outCount), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // For UTF-8 Windows demands a null used-default pointer, as every character can be encoded
    // there; passing one makes the call fail.
    BOOL used = FALSE;
    char bytes[4];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, UnmappableCharactersBecomeTheDefaultChar)
{
    char bytes[16] = {};
    BOOL used = FALSE;
    // The emoji is two UTF-16 units but gives a single '?', so the result is a ? b ? c and the
    // terminator, 6 bytes.
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"a\u4E2Db\U0001F600c", -1, bytes, 16, nullptr, &used), 6);
    EXPECT_STREQ(bytes, "a?b?c");
    EXPECT_EQ(used, TRUE);

    used = FALSE;
    // The counterpart: é exists in 1252, so nothing is replaced and the flag must not be set.
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"\u00E9", 1, bytes, 16, nullptr, &used), 1);
    EXPECT_EQ(used, FALSE);

    // A Thai letter, absent from 936, with the caller's own replacement in place of '?'.
    ASSERT_EQ(WideCharToMultiByte(936, 0, u"\u0E01x", 2, bytes, 16, "*", &used), 2);
    EXPECT_EQ(std::string(bytes, 2), "*x");
    EXPECT_EQ(used, TRUE);

    EXPECT_EQ(ZelFromUtf16(u"\u4E2D", 1252), "?");
    EXPECT_EQ(ZelFromUtf8("\xE4\xB8\xAD=\xC3\xA9", 1252), "?=\xE9");
}

TEST(CodePage, InvalidInputIsReplacedUnlessStrict)
{
    // A lead byte cut off at the end of a 936 text, an invalid UTF-8 byte and
    // an unpaired surrogate towards UTF-8.
    EXPECT_EQ(ZelToUtf16("a\xD6", 936), u"a?");
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // be read as one escape.
    EXPECT_EQ(ZelToUtf16("a\xFF"
                         "b",
                         CP_UTF8),
              u"a\uFFFDb");
    EXPECT_EQ(ZelFromUtf16(std::u16string(u"x") + char16_t(0xD800) + u"y", CP_UTF8), "x\xEF\xBF\xBDy");

    char16_t wide[4];
    SetLastError(0);
    // With the strict flag the same kind of invalid byte is no longer replaced; the whole call
    // fails.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // 1252's unassigned bytes are valid, as in the original.
    EXPECT_EQ(MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, "\x81", 1, wide, 4), 1);
}

// The lossless forms: a name either keeps every letter in the code page or is refused, and
// the output is left as it was when refused.
TEST(CodePage, LosslessConversionRefusesWhatTheCodePageLacks)
{
    // `bytes` is null where `fits` is false, so it may be read only after `fits` has been checked.
    struct Case
    {
        const char* utf8;
        UINT codePage;
        bool fits;
        const char* bytes;
    };
    const Case cases[] = {
        {"Pr\xC3\xBC"
         "fstand",
         1252, true,
         "Pr\xFC"
         "fstand"},
        {"Anlage S\xC3\xBC"
         "d \xE2\x82\xAC",
         1252, true,
         "Anlage S\xFC"
         "d \x80"},
        {"plain", 1252, true, "plain"},
        {"", 1252, true, ""},
        {"\xCE\x94\xCE\xBF\xCE\xBA", 1252, false, nullptr}, // Greek
        {"a\xE4\xB8\xAD"
         "b",
         1252, false, nullptr},                                      // CJK in 1252
        {"\xE4\xB8\xAD\xE6\x96\x87", 936, true, "\xD6\xD0\xCE\xC4"}, // CJK in 936
        {"a\xF0\x9F\x98\x80", 1252, false, nullptr},                 // beyond the BMP
        {"Pr\xFC"
         "fstand",
         1252, false, nullptr}, // not UTF-8
        {"a?b", 1252, true, "a?b"},
    };
    for (const Case& c : cases)
    {
        // The marker shows whether a refused conversion touched its output.
        std::string out = "untouched";
        EXPECT_EQ(ZelTryFromUtf8(c.utf8, out, c.codePage), c.fits) << c.utf8;
        EXPECT_EQ(out, c.fits ? std::string(c.bytes) : std::string("untouched")) << c.utf8;
        const std::u16string wide = ZelToUtf16(c.utf8, CP_UTF8);
        // A replacement character means the input was not valid UTF-8. The UTF-16 text then no
        // longer holds what the row is about, so ZelFitsCodePage has nothing to answer for and the
        // row is skipped.
        if (wide.find(u'\uFFFD') == std::u16string::npos)
        {
            EXPECT_EQ(ZelFitsCodePage(wide, c.codePage), c.fits) << c.utf8;
        }
    }
    // The process code page stands for CP_ACP.
    std::string out;
    // Without a code page argument the process code page applies, which has to be 1252 here for é
    // to become E9.
    EXPECT_TRUE(ZelTryFromUtf8("\xC3\xA9", out));
    EXPECT_EQ(out, "\xE9");
    EXPECT_FALSE(ZelFitsCodePage(u"\u0394"));
}

TEST(CodePage, ProcessCodePageDrivesCpAcp)
{
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(ZelToUtf16("\xE9", CP_ACP), u"\u00E9");
    // ZelSetACP returns the page it replaces, which is kept for the end of the test.
    const UINT previous = ZelSetACP(936);
    EXPECT_EQ(previous, 1252u);
    EXPECT_EQ(GetACP(), 936u);
    // No code page is passed from here on, so the results show that the defaults follow the new
    // setting.
    EXPECT_EQ(ZelToUtf16("\xD6\xD0\xCE\xC4"), u"\u4E2D\u6587");
    EXPECT_EQ(ZelToUtf8("\xD6\xD0\xCE\xC4"), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(ZelFromUtf8("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
    // The setting is shared by the whole process, and other tests rely on 1252. The checks above
    // are EXPECT, not ASSERT, so a failed one does not return before this line.
    ZelSetACP(previous);
}

// A thread's objects go in the reverse order of their making: this one, made before the
// thread's first conversion, converts after the thread's conversion cache is gone, as a
// static object's destructor does at exit.
struct ConvertsWhenDestroyed
{
    // Both stay null on a thread that never sets them, and the destructor then converts nothing.
    std::u16string* pWide = nullptr;
    std::string* pBytes = nullptr;
    ~ConvertsWhenDestroyed()
    {
        if (pWide != nullptr)
            *pWide = ZelToUtf16("\xE9t\xE9", 1252);
        if (pBytes != nullptr)
            *pBytes = ZelFromUtf8("\xC3\xA9t\xC3\xA9", 1252);
    }
};

// Each thread has its own, destroyed as that thread ends.
thread_local ConvertsWhenDestroyed t_convertsLast;

TEST(CodePage, ConversionsStillWorkAfterTheThreadsCacheIsGone)
{
    std::u16string wide;
    std::string bytes;
    std::thread(
        [&]
        {
            // This first use has to come before the conversion below: it sets up the object and
            // its destructor ahead of the cache, so that the destructor runs after the cache's.
            t_convertsLast.pWide = &wide;
            t_convertsLast.pBytes = &bytes;
            EXPECT_EQ(ZelToUtf16("a", 1252), u"a");
        })
        .join();
    // Written by the destructor as the thread ended. The join waits for that too, so reading here
    // is no race, and both strings outlive the thread.
    EXPECT_EQ(wide, u"\u00E9t\u00E9");
    EXPECT_EQ(bytes, "\xE9t\xE9");
}

} // namespace
