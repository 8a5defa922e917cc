// The interfaces page's model: rows of the station's nodes, the names and numbers of new
// nodes, and the message that tells how a database generation ended.
#include <Hostbridge/sheets/FremdStDlg.h>

#include <Hostbridge/tables/NamedTableElement.h>

#include "hostfake/FakeHost.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace
{

TEST(FremdStDlgTest, NewNodesTakeTheSmallestFreeNumber)
{
    struct Case
    {
        std::vector<std::string> names;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "Sulvic(1)"},
        {{"Sulvic(1)", "Sulvic(2)"}, "Sulvic(3)"},
        {{"Sulvic(2)"}, "Sulvic(1)"},
        {{"Sulvic(1)", "Other(2)"}, "Sulvic(2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FremdStDlg::NewNodeName("Sulvic", c.names), c.expected);
}

} // namespace
