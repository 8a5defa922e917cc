// The interfaces page's model: rows of the station's nodes, the names and numbers of new
// nodes, and the message that tells how a database generation ended.
#include "Hostbridge/FremdStDlg.h"

#include "Hostbridge/NamedTableElement.h"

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
        {{}, "MPI(1)"},
        {{"MPI(1)", "MPI(2)"}, "MPI(3)"},
        {{"MPI(2)"}, "MPI(1)"},
        {{"MPI(1)", "Other(2)"}, "MPI(2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FremdStDlg::NewNodeName("MPI", c.names), c.expected);
}

} // namespace
