// Tests of the language-file parser: ids, escapes, comments and lines that do not fit.
#include "TextTable.h"

#include <gtest/gtest.h>

namespace
{

using zeltexts::TextTable;

// Feeds TextTable::ParseId and TextTable::Parse literal input and compares the results with values
// written out by hand. The id cases run through one table and one loop. The line cases share a
// single text, so that the counts of kept and rejected lines cover all of it at once.
TEST(TextTableTest, ReadsIdsInDecimalAndHex)
{
    struct Case
    {
        const char* text;
        bool ok;
        int id;
    };
    // Hex ids may use all 32 bits and then turn negative: 0xA0000727 is 2684356391, less
    // 4294967296 gives -1610610905. Decimal ids must fit a signed int, so 2147483648 fails.
    const Case cases[] = {
        {"500", true, 500},
        {"-3", true, -3},
        {"0x1F4", true, 500},
        {"0x1f4", true, 500},
        {"0XA0000727", true, static_cast<int>(0xA0000727u)},
        {"0xA0000727", true, -1610610905},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"0x123456789", false, 0},
        {"0x", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {" 12", false, 0},
        {"0xG1", false, 0},
    };
    for (const Case& c : cases)
    {
        int id = 0;
        EXPECT_EQ(TextTable::ParseId(c.text, id), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

TEST(TextTableTest, ParsesLinesEscapesAndComments)
{
    // The byte order mark is a literal of its own because a hex escape takes every hex digit after
    // it and would swallow the 1.
    const TextTable table = TextTable::Parse("\xEF\xBB\xBF"
                                             "1\tfirst\n"
                                             "# 2\tcomment\n"
                                             "\n"
                                             "0x3\ttab\\there\\nnext \\\\ \\q end\r\n"
                                             "4\t\n"
                                             "5\ta\tb\n"
                                             "no tab here\n"
                                             "x6\tbad id\n"
                                             "1\tlater\n"
                                             "7\ttrailing backslash\\");
    // The ids 1, 3, 4, 5 and 7 remain; the second line for 1 replaces the first.
    EXPECT_EQ(table.GetCount(), 5u);
    // The bad lines are the one without a tab and the one with id x6.
    EXPECT_EQ(table.GetBadLineCount(), 2);
    ASSERT_NE(table.Find(1), nullptr);
    EXPECT_EQ(*table.Find(1), "later");
    EXPECT_EQ(table.Find(2), nullptr);
    ASSERT_NE(table.Find(3), nullptr);
    EXPECT_EQ(*table.Find(3), "tab\there\nnext \\ \\q end");
    ASSERT_NE(table.Find(4), nullptr);
    EXPECT_EQ(*table.Find(4), "");
    ASSERT_NE(table.Find(5), nullptr);
    EXPECT_EQ(*table.Find(5), "a\tb");
    ASSERT_NE(table.Find(7), nullptr);
    EXPECT_EQ(*table.Find(7), "trailing backslash\\");
}

TEST(TextTableTest, EmptyContentHasNoTexts)
{
    const TextTable table = TextTable::Parse("");
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Find(0), nullptr);
}

} // namespace
