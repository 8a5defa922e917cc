// The setup parser's commands and its exit code.
#include <setupparse/SetupParser.h>

#include <gtest/gtest.h>

namespace
{

TEST(SetupParserTest, TheLastCommandSetsTheResult)
{
    struct Case
    {
        const char* line;
        int result;
        int installs;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"-I", 1, 1},
        {"/i", 0, 0}, // the slash is no separator: the token
                      // starts with '/'
        {"-i -d", 2, 1},
        {"install", 1, 1},
        {"deinstall", 2, 0},
        {"-d,i\tx", 1, 1},
        {"--- , ", 0, 0},
        {"x y z", 0, 0},
    };
    for (const Case& c : cases)
    {
        int installs = 0;
        EXPECT_EQ(ParseSetupCommandLine(c.line,
                                        [&installs](int a, int b)
                                        {
                                            EXPECT_EQ(a, 0);
                                            EXPECT_EQ(b, 0);
                                            ++installs;
                                            return 42;
                                        }),
                  c.result)
            << c.line;
        EXPECT_EQ(installs, c.installs) << c.line;
    }
}

} // namespace
