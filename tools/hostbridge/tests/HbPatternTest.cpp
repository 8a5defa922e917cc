// Patterns of the pattern edit box: the three answers of matching, on GNU regular expressions.
#include <Hostbridge/sheets/HbPattern.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

int Match(const HbPattern& pattern, const std::string& text)
{
    return MatchPattern(&pattern, text.data(), static_cast<int>(text.size()));
}

TEST(HbPatternTest, ThreeAnswersOverATableOfPatterns)
{
    struct Case
    {
        const char* pattern;
        std::string text;
        int expected;
    };
    const Case cases[] = {
        // The name field: one to 24 characters of any kind.
        {".{1,24}", "", kHbPatternPartial},
        {".{1,24}", "a", kHbPatternMatch},
        {".{1,24}", std::string(24, 'x'), kHbPatternMatch},
        {".{1,24}", std::string(25, 'x'), kHbPatternNoMatch},
        // Digits and dots of an address: a beginning is partial, a wrong character ends it.
        {"[0-9]{1,3}(\\.[0-9]{1,3}){3}", "192.", kHbPatternPartial},
        {"[0-9]{1,3}(\\.[0-9]{1,3}){3}", "192.168.0.7", kHbPatternMatch},
        {"[0-9]{1,3}(\\.[0-9]{1,3}){3}", "192.x", kHbPatternNoMatch},
        {"[0-9]{1,3}(\\.[0-9]{1,3}){3}", "1234", kHbPatternNoMatch},
        // Alternatives, classes and open repetitions.
        {"ab|cd+", "c", kHbPatternPartial},
        {"ab|cd+", "cddd", kHbPatternMatch},
        {"ab|cd+", "ad", kHbPatternNoMatch},
        {"[[:alpha:]][[:alnum:]_]*", "x_1", kHbPatternMatch},
        {"[[:alpha:]][[:alnum:]_]*", "1x", kHbPatternNoMatch},
        {"[^]a]+x", "bb", kHbPatternPartial},
        {"[^]a]+x", "b]", kHbPatternNoMatch},
        // A group repeated a bounded number of times is partial only within its bound.
        {"(ab){2}", "aba", kHbPatternPartial},
        {"(ab){2}", "ababa", kHbPatternNoMatch},
    };
    for (const Case& c : cases)
    {
        HbPattern pattern(c.pattern);
        EXPECT_TRUE(pattern.IsCompiled()) << c.pattern;
        EXPECT_EQ(Match(pattern, c.text), c.expected) << c.pattern << " on \"" << c.text << "\"";
    }
}

TEST(HbPatternTest, EmptyAndBrokenPatterns)
{
    // An empty pattern accepts every text, also without a pattern object.
    HbPattern empty("");
    EXPECT_EQ(Match(empty, "anything at all"), kHbPatternMatch);
    EXPECT_EQ(MatchPattern(nullptr, "x", 1), kHbPatternMatch);
    // A pattern that does not compile still gives an object; it matches nothing.
    HbPattern broken("(ab");
    EXPECT_FALSE(broken.IsCompiled());
    EXPECT_EQ(broken.Text(), "(ab");
    EXPECT_EQ(Match(broken, "ab"), kHbPatternNoMatch);
    EXPECT_EQ(Match(broken, ""), kHbPatternNoMatch);
}

} // namespace
