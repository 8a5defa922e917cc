// The module's host string: owning and attached strings, comparison and concatenation.
#include <Hostbridge/host/CBstr.h>

#include <win/CodePage.h>

#include <gtest/gtest.h>

namespace
{

TEST(CBstrTest, AnAttachedStringHandsWhatIsAssignedToTheCaller)
{
    BSTR caller = ZelBstrFromBytes("old", CP_ACP);
    {
        CBstr host;
        host.Attach(&caller, 0);
        EXPECT_EQ(host.Text(), "old");
        host = "Mixer";
        EXPECT_EQ(ZelBytesFromBstr(caller, CP_ACP), "Mixer");
        host += " 2";
        const CBstr other("other");
        host = other;
        EXPECT_EQ(&host, &caller);
    }
    // The caller's string outlives the attached object.
    EXPECT_EQ(ZelBytesFromBstr(caller, CP_ACP), "other");
    SysFreeString(caller);
}

TEST(CBstrTest, TextComparisonIndexAndConcatenation)
{
    const CBstr empty;
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_TRUE(empty == "");
    EXPECT_EQ(empty[0], OLECHAR{0});

    const CBstr name("Station");
    const CBstr sum = name + "(1)";
    EXPECT_EQ(sum.Text(), "Station(1)");
    EXPECT_EQ(sum.GetLength(), 10u);
    EXPECT_EQ(sum[7], OLECHAR{'('});
    EXPECT_EQ(sum[10], OLECHAR{0}); // past the end
    EXPECT_TRUE(name == "Station");
    EXPECT_FALSE(name == "station");
    EXPECT_FALSE(name == sum);
    CBstr copy(sum);
    EXPECT_TRUE(copy == sum);
    EXPECT_NE(static_cast<BSTR>(copy), static_cast<BSTR>(sum));
    EXPECT_EQ(static_cast<std::string>(copy), "Station(1)");
}

} // namespace
