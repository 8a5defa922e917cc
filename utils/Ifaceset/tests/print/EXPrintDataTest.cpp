// Tests of the print document builder: column defaults, line shapes and deep copies.
#include "Ifaceset/print/EXPrintData.h"

#include <gtest/gtest.h>

namespace
{

TEST(EXPrintDataTest, ColumnDefaultsAndIcon)
{
    EXPrintColumn column;
    EXPECT_EQ(column.m_nWidth, 100);
    EXPECT_EQ(column.m_nJustification, 16);
    EXPECT_EQ(column.m_eFont, PRINT_FONT_NORMAL);
    EXPECT_EQ(column.m_eIcon, PRINT_ICON_NONE);
    EXPECT_EQ(column.m_strText, "");
    column.SetText("t");
    column.SetFontHeading1();
    column.SetIcon(static_cast<PRINT_ICON_TYPE>(4), 2);
    EXPECT_EQ(column.m_nJustification, 2);
    EXPECT_EQ(column.m_eIcon, 4);
    EXPECT_EQ(column.m_strText, "t");
    EXPECT_EQ(column.m_eFont, PRINT_FONT_HEADING1);
}

TEST(EXPrintDataTest, LineShapes)
{
    EXPrintData doc;
    doc.AddBulletLine("item", PRINT_ICON_BULLET);
    doc.AddEmptyLine();
    doc.AddHeading2Line("Title");
    doc.AddTwoColumnLine("Label", 30, "Value", 70);
    ASSERT_EQ(doc.GetSize(), 4);
    const EXPrintLine& bullet = doc.ElementAt(0);
    ASSERT_EQ(bullet.GetSize(), 2);
    EXPECT_EQ(bullet.ElementAt(0).m_nWidth, 5);
    EXPECT_EQ(bullet.ElementAt(0).m_nJustification, 0);
    EXPECT_EQ(bullet.ElementAt(0).m_eIcon, PRINT_ICON_BULLET);
    EXPECT_EQ(bullet.ElementAt(1).m_nWidth, 95);
    EXPECT_EQ(bullet.ElementAt(1).m_nJustification, 16);
    EXPECT_EQ(bullet.ElementAt(1).m_strText, "item");
    ASSERT_EQ(doc.ElementAt(1).GetSize(), 1);
    EXPECT_EQ(doc.ElementAt(1).ElementAt(0).m_strText, " ");
    EXPECT_EQ(doc.ElementAt(2).ElementAt(0).m_eFont, PRINT_FONT_HEADING2);
    EXPECT_EQ(doc.ElementAt(3).ElementAt(1).m_nWidth, 70);
}

TEST(EXPrintDataTest, CopyIsDeep)
{
    EXPrintData doc;
    for (int i = 0; i < 20; ++i)
        doc.AddThreeColumnLine("a", 10, "b", 20, "c", 70);
    EXPrintData copy(doc);
    copy.ElementAt(5).ElementAt(1).m_strText = "changed";
    copy.ElementAt(6).AddColumn("extra", 5, 0, PRINT_FONT_NORMAL);
    EXPECT_EQ(doc.ElementAt(5).ElementAt(1).m_strText, "b");
    EXPECT_EQ(doc.ElementAt(6).GetSize(), 3);
    EXPECT_EQ(copy.GetSize(), 20);
}

} // namespace
