// The print options record and the page areas of a printable view.
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintOptions.h>
#include <PrintView/PdView.h>
#include <ui/CDC.h>
#include <ui/CWinApp.h>

#include <gtest/gtest.h>

namespace {

TEST(PrintOptions, ClearEmptiesEveryListAndRange)
{
    PdPrintOptions options;
    options.m_Ids[1].push_back(Pd_ID(3000, 0, 1, GUID_NULL));
    options.m_bPrintAll = 1;
    options.m_nFirstRow = 3;
    options.m_nPageCounters[2] = 7;
    options.Clear();
    EXPECT_TRUE(options.m_Ids[1].empty());
    EXPECT_EQ(options.m_bPrintAll, 0);
    EXPECT_EQ(options.m_nFirstRow, -1);
    EXPECT_EQ(options.m_nLastRow, -1);
    EXPECT_EQ(options.m_nPageCounters[2], 0);
}

class AreaView final : public PdView
{
public:
    void PrintPageBody(CDC* pDC, CPrintInfo*) override { bodyOrigin = pDC->GetViewportOrg(); }
    CPoint bodyOrigin;
};

TEST(PrintView, BodyAreaStartsBelowTheHeaderAndTheContextIsRestored)
{
    AreaView view;
    view.SetPrintPageRect(CRect(10, 20, 610, 820), 96);
    CMemDC dc(700, 900);
    CPrintInfo info;
    view.PrintPageAreas(&dc, &info);
    EXPECT_EQ(view.bodyOrigin, CPoint(10, 20 + 32));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(view.GetPrintAreaRect(PD_PRINT_FOOTER).top, 820 - 32);
}

TEST(PrintView, PageSetupDefaultsToTheLetterPage)
{
    EXPECT_EQ(PdGetPageSetup().paperWidth, 12240);
    EXPECT_EQ(PdGetPageSetup().paperHeight, 15840);
    PdSetPrintInColor(0);
    EXPECT_FALSE(PdView::IsPrintInColor());
    PdSetPrintInColor(1);
    EXPECT_TRUE(PdView::IsPrintInColor());
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CWinApp app(argc, argv);
    return RUN_ALL_TESTS();
}
