// Tests of the network symbol-use list: name order, counts and removal.
#include <Sysbase/symbols/PdSymUseList.h>

#include <gtest/gtest.h>

namespace
{

// Adds and removes names in a PdSymUseList and checks the rows that result: a comes before B and
// C, so letter case does not decide the order, and a name added twice keeps one row until its
// second removal.
TEST(PdSymUseListTest, RowsInNameOrderWithCounts)
{
    PdSymUseList list;
    EXPECT_EQ(list.AddUse(PdString("B")), 1);
    EXPECT_EQ(list.AddUse(PdString("a")), 1);
    EXPECT_EQ(list.AddUse(PdString("C")), 1);
    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(*list.GetRow(0), CString("a"));
    EXPECT_EQ(*list.GetRow(1), CString("B"));
    EXPECT_EQ(*list.GetRow(2), CString("C"));
    EXPECT_EQ(list.GetRow(3), nullptr);

    EXPECT_EQ(list.AddUse(PdString("B")), 1);
    EXPECT_EQ(list.RemoveUse(PdString("B")), 1);
    EXPECT_EQ(list.GetRowCount(), 3);
    // B is down to its last use here, so this removal takes the row too.
    EXPECT_NE(list.RemoveUse(PdString("B")), 0);
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.RemoveUse(PdString("B")), 0);
    EXPECT_EQ(list.RemoveUse(PdString("never")), 0);

    list.AddUse(PdString("a"));
    list.Empty();
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.AddUse(PdString("a")), 1);
}

} // namespace
