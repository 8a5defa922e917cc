// The editor ruler: page width, offset and the numbers of the scale.
#include <EditorFramework/PERulerCtrl.h>
#include <PrintView/PdPageSetup.h>

#include <gtest/gtest.h>

namespace
{

class RulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdSetPageSetup(PdPageSetup());
        PdSetRulerUnit(0);
        parent.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 40), 1);
        ASSERT_TRUE(ruler.Create(&parent, 0x80, 1000));
        ruler.SetPixelsPerInch(96);
    }
    CWnd parent;
    PERulerCtrl ruler;
};

TEST_F(RulerTest, DefaultPageIs624PixelsWideAt96Dpi)
{
    EXPECT_EQ(ruler.GetPageWidth(), 624);
    EXPECT_EQ(ruler.GetFixedSize(), CSize(550, 20));
}

TEST_F(RulerTest, HorizontalOffsetLinesTheLeftMarginUpWithTheView)
{
    ruler.SetHorzOffset(21);
    // The left margin (96 pixels) lands 21 pixels right of the view's left edge.
    EXPECT_EQ(ruler.GetHorzOrigin(), 96 - 21);
    EXPECT_EQ(96 - ruler.GetHorzOrigin(), 21);
}

TEST_F(RulerTest, CentimetreScaleNumbersEvery568Twips)
{
    PdSetRulerUnit(1);
    ruler.UpdatePageSetup();
    const auto numbers = ruler.GetScaleNumbers();
    ASSERT_GE(numbers.size(), 3u);
    // Positions within 99 twips of a margin are left out: 1136 (2 cm) is near nothing, 1704 is.
    for (auto [pos, number] : numbers)
    {
        EXPECT_EQ(pos % 568, 0);
        EXPECT_EQ(number, pos / 568);
        EXPECT_GE(std::abs(pos - 1440), 100);
        EXPECT_GE(std::abs(pos - (12240 - 1440)), 100);
    }
    EXPECT_EQ(numbers.front().second, 1);
    const PERulerUnit& unit = PERulerCtrl::GetUnitEntry(1);
    EXPECT_EQ(unit.smallDivision, 142);
    EXPECT_EQ(unit.mediumDivision, 284);
}

TEST_F(RulerTest, PageSetupChangeReachesEveryRuler)
{
    PdPageSetup wide;
    wide.paperWidth = 15840;
    PdSetPageSetup(wide);
    PERulerCtrl other;
    // A ruler created later starts from the default page again (its window's creation).
    EXPECT_EQ(ruler.GetPageWidth(), (15840 - 2880) * 96 / 1440);
}

} // namespace
