// The golden picture of a data block page: addresses, values and comments in their colours,
// a bookmark and a faulty line in the gutter, a tab-aligned line and a selection.
#include <DataBlockEditor/PdDBView.h>

#include <testing/StlProject.h>

#include <ui/drawing/CDC.h>
#include <testing/GoldenImage.h>

namespace
{

using stltest::StlProject;

class DataBlockGolden : public StlProject
{
};

TEST_F(DataBlockGolden, PageWithBookmarkFaultyLineAndSelection)
{
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    int count = 0;
    ASSERT_EQ(TXT_GetLineCount(page, 0, count), 0);
    int length = 0;
    ASSERT_EQ(TXT_GetLineLength(page, 0, count - 1, length), 0);
    ASSERT_EQ(TXT_DelBlock(page, 0, 0, 0, count - 1, length), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn,
                           "// Set points of the mixer\r\nVB0 5 // speed\r\nVW2 1000, 2000\r\nVD4 3.5\r\n"
                           "VB9999999 oops\r\nVB10 'A', 'B'\r\nVW20\t12"),
              0);
    for (int line = 0; line < 7; ++line)
        TXT_FormatLine(page, 0, line);
    ASSERT_EQ(TAB_SetBookmark(page, 0, 2, 1), 0);

    PdDBView view;
    view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 420, 160), 0xE900);
    view.SetDBId(page);
    view.OnInitialUpdate();
    view.SetSelection(3, 0, 3, 3);
    CMemDC dc(420, 8 * view.GetLineHeight());
    view.DrawTo(&dc, CRect(0, 0, 420, 8 * view.GetLineHeight()));
    EXPECT_TRUE(zeltest::MatchesGolden(dc.ToImage(), QStringLiteral(ZEL_STL_TEST_DATA),
                                       QStringLiteral(ZEL_STL_TEST_OUTPUT), QStringLiteral("data-block-page")));
    EXPECT_TRUE(m_shell.m_reports.empty());
}

} // namespace
