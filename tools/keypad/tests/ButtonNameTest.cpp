// The button-name grammar: one identifier, nothing else.
#include "Padwright/ButtonName.h"

#include <gtest/gtest.h>

using namespace Padwright;

namespace
{

// Judges names as whole strings with IsValidButtonName, then feeds text straight to yy_scan and
// ButtonNameParser, where a parse result of 1 means the input was refused.
TEST(ButtonNameTest, IdentifierFormOnly)
{
    struct Case
    {
        std::string name;
        bool bValid;
    };
    const Case cases[] = {
        {"Start_1", true},  {"_x", true},      {"a", true},        {"K\xE9y", true}, // a Western letter above 0x7F
        {"\xC4pfel", true}, {"1Start", false}, {"Start 1", false}, {"Start-1", false}, {"Start.1", false},
        {"", false},        {" ", false},      {"a\nb", false},    {"-", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidButtonName(c.name), c.bValid) << c.name;
}

TEST(ButtonNameTest, OnlyTheFirst23CharactersAreTested)
{
    // The limit is met from both sides: after 23 valid characters the hyphen of "-tail" is
    // character 24 and is not looked at, while after 22 it is character 23 and still spoils the
    // name.
    const std::string n23(23, 'a');
    EXPECT_TRUE(IsValidButtonName(n23));
    EXPECT_TRUE(IsValidButtonName(n23 + "-tail"));
    EXPECT_FALSE(IsValidButtonName(std::string(22, 'a') + "-"));
}

TEST(ButtonNameTest, ParserReportsSyntaxErrorAndLongTokensAreRefusedNotFatal)
{
    yy_scan scanner(100);
    scanner.SetInput("Start 1\n");
    ButtonNameParser parser(150);
    EXPECT_EQ(parser.Parse(scanner), 1);
    ASSERT_FALSE(scanner.Errors().empty());
    EXPECT_EQ(scanner.Errors().back(), "1: Syntax error");

    // An eight-letter token exceeds the 4 given to this scanner, and the parse still has to return
    // 1 like any other refusal.
    yy_scan small(4);
    small.SetInput("abcdefgh\n");
    EXPECT_EQ(ButtonNameParser(150).Parse(small), 1);

    yy_scan tokens(100);
    tokens.SetInput("ab+\n");
    EXPECT_EQ(tokens.Lex(), kTokenIdentifier);
    EXPECT_EQ(tokens.Text(), "ab");
    EXPECT_EQ(tokens.Lex(), kTokenOther);
    EXPECT_EQ(tokens.Lex(), kTokenEnd);
    EXPECT_EQ(tokens.LineNumber(), 2);
}

} // namespace
