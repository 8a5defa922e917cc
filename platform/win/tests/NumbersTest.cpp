// Tests of the program's number texts: the same under "C", German and French locales.
#include "win/Numbers.h"

#include "testing/TestLocale.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{

using testing_locale::ForEachNumberLocale;

// Checks that numbers and times are written and read with fixed texts whatever locale is set, by
// running the same expectations under each locale ForEachNumberLocale selects. One test formats
// with the plain C library under a German locale, as a contrast to the helpers. On the reading
// side, the Read functions take the number at the start of a text and report where they stopped.
// The Parse functions accept a text only as a whole and leave the caller's value alone when they
// refuse it.
TEST(Numbers, FormatWritesAPointUnderEveryLocale)
{
    ForEachNumberLocale(
        [](const char*)
        {
            EXPECT_EQ(ZelNumbers::Format("%.7G", 1.5), "1.5");
            EXPECT_EQ(ZelNumbers::Format("%f", -0.25), "-0.250000");
            EXPECT_EQ(ZelNumbers::Format("%0.2f units", 12345.678), "12345.68 units");
            EXPECT_EQ(ZelNumbers::Format("%.7G", 1.0e20), "1E+20");
            EXPECT_EQ(ZelNumbers::Format("%d;%s", 7, "x"), "7;x");
            // Longer than the first buffer: the second pass writes the same text.
            const std::string longer = ZelNumbers::Format("%300.1f", 2.5);
            EXPECT_EQ(longer.size(), 300u);
            // The width of 300 pads on the left, so the three characters of the number start at
            // 297.
            EXPECT_EQ(longer.substr(297), "2.5");
            char buffer[8];
            EXPECT_EQ(ZelNumbers::FormatInto(buffer, sizeof buffer, "%.3f", 3.14159), 5);
            EXPECT_STREQ(buffer, "3.142");
            // Size 4 leaves room for "3.1" and the terminator, yet the result is still 5, the full
            // length. A result not below the size means the text was cut.
            EXPECT_EQ(ZelNumbers::FormatInto(buffer, 4, "%.3f", 3.14159), 5);
            EXPECT_STREQ(buffer, "3.1");
        });
}

// Times and dates the program prints (page headers, reports) read the same in every locale: a
// German locale has no AM and PM, and names its days and months otherwise.
TEST(Numbers, FormatTimeWritesTheCLocalesTimesUnderEveryLocale)
{
    std::tm evening{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give December 2026; tm_wday 4 is
    // Thursday, counted from Sunday as 0.
    evening.tm_year = 126;
    evening.tm_mon = 11;
    evening.tm_mday = 31;
    evening.tm_wday = 4;
    evening.tm_hour = 21;
    evening.tm_min = 5;
    evening.tm_sec = 9;
    ForEachNumberLocale(
        [&evening](const char*)
        {
            char buffer[64];
            EXPECT_EQ(ZelNumbers::FormatTime(buffer, sizeof buffer, "%I:%M:%S %p", evening), 11u);
            EXPECT_STREQ(buffer, "09:05:09 PM");
            ZelNumbers::FormatTime(buffer, sizeof buffer, "%a %b %d, %Y", evening);
            EXPECT_STREQ(buffer, "Thu Dec 31, 2026");
            // "21:05:09" needs 9 bytes with its terminator. On 0 the buffer's content is not to be
            // relied on, so it is not checked.
            EXPECT_EQ(ZelNumbers::FormatTime(buffer, 4, "%H:%M:%S", evening), 0u) << "too small a buffer";
        });
}

TEST(Numbers, TheCLibraryOfAGermanLocaleWritesAComma)
{
    // The fault these helpers mend, shown on this machine's C library.
    const testing_locale::ScopedLocale german("de_DE.UTF-8");
    // If the locale could not be selected, snprintf would not write the comma expected below, so
    // the test is skipped.
    if (!german.Selected())
        GTEST_SKIP() << "This machine lacks the locale de_DE.UTF-8 ('make deps' generates it).";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1,5");
    EXPECT_EQ(ZelNumbers::Format("%.1f", 1.5), "1.5");
    // The locale of the process is the same after the helpers as before.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST(Numbers, ReadStopsWhereStrtodOfTheCLocaleStops)
{
    ForEachNumberLocale(
        [](const char*)
        {
            struct Case
            {
                const char* text;
                double value;
                size_t used;
            };
            // The last number is how many characters were consumed, leading spaces included: "
            // +0.125" gives 2 + 6 = 8. "1,5" stops at the comma with 1.0, and a text without a
            // number gives 0.0 and consumes nothing.
            const Case cases[] = {
                {"1.5", 1.5, 3},        {"1,5", 1.0, 1}, {"-2.5e3, VD0", -2500.0, 6},
                {"  +0.125", 0.125, 8}, {".5", 0.5, 2},  {"7.", 7.0, 2},
                {"abc", 0.0, 0},        {"", 0.0, 0},    {"3.4028235E+38", 3.4028235e38, 13},
            };
            for (const Case& c : cases)
            {
                char* end = nullptr;
                EXPECT_EQ(ZelNumbers::ReadDouble(c.text, &end), c.value) << c.text;
                EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
                EXPECT_EQ(ZelNumbers::ReadFloat(c.text, &end), static_cast<float>(c.value)) << c.text;
            }
            // A successful conversion need not reset errno, so an old ERANGE could otherwise
            // satisfy the check below.
            errno = 0;
            EXPECT_TRUE(std::isinf(ZelNumbers::ReadDouble("1e999")));
            EXPECT_EQ(errno, ERANGE);
        });
}

TEST(Numbers, ParseTakesOnlyAWholeNumber)
{
    ForEachNumberLocale(
        [](const char*)
        {
            struct Good
            {
                const char* text;
                double value;
            };
            // White space on either side is allowed. "1e-400" is too small for a double and is
            // accepted as 0, while the overflowing "1e999" is refused further down.
            const Good good[] = {{"1.5", 1.5}, {" -1.5 ", -1.5},     {"+3", 3.0}, {"2E3", 2000.0}, {"1e-3", 0.001},
                                 {"0", 0.0},   {"\t42.25\n", 42.25}, {".5", 0.5}, {"1e-400", 0.0}};
            for (const Good& g : good)
            {
                double value = -99.0;
                EXPECT_TRUE(ZelNumbers::ParseDouble(g.text, value)) << g.text;
                EXPECT_EQ(value, g.value) << g.text;
            }
            double inf = 0;
            // An infinity that is spelled out is accepted, unlike one that comes from overflow.
            EXPECT_TRUE(ZelNumbers::ParseDouble("-INF", inf));
            EXPECT_TRUE(std::isinf(inf) && inf < 0);
            for (const char* bad :
                 {"", "   ", "1,5", "1.5.0", "1.5x", "1 5", "abc", "0x10", "1e999", "--1", ",5", "1.5,"})
            {
                // No text here stands for -99, so finding it afterwards proves that the refusal
                // wrote nothing.
                double value = -99.0;
                EXPECT_FALSE(ZelNumbers::ParseDouble(bad, value)) << bad;
                EXPECT_EQ(value, -99.0) << bad;
            }
        });
}

TEST(Numbers, ParseFloatRefusesWhatAFloatCannotHold)
{
    ForEachNumberLocale(
        [](const char*)
        {
            float value = -1.0F;
            EXPECT_TRUE(ZelNumbers::ParseFloat("3.402823E+38", value));
            EXPECT_TRUE(std::isfinite(value));
            // As a double this text lies slightly above the largest float but rounds to it, so a
            // plain comparison with the maximum would wrongly refuse it. 3.5E+38 below is too far
            // above to round back.
            EXPECT_TRUE(ZelNumbers::ParseFloat("3.4028235E+38", value));
            EXPECT_EQ(value, std::numeric_limits<float>::max());
            // Set again because the calls above stored a value; the three refusals that follow
            // must all leave it.
            value = -1.0F;
            EXPECT_FALSE(ZelNumbers::ParseFloat("3.5E+38", value));
            EXPECT_FALSE(ZelNumbers::ParseFloat("-1e39", value));
            EXPECT_FALSE(ZelNumbers::ParseFloat("2,5", value));
            EXPECT_EQ(value, -1.0F);
            EXPECT_TRUE(ZelNumbers::ParseFloat("0.1", value));
            EXPECT_EQ(value, 0.1F);
        });
}

} // namespace
