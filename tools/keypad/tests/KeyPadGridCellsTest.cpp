// The view's cell state: borders, inner corners, thin runs, split buttons, labels and the
// 2 × 2 block of the Draw Buttons tool.
#include "Padwright/KeyPadGridCells.h"

#include <gtest/gtest.h>

using namespace Padwright;

namespace
{

class KeyPadGridCellsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGridFamily(kFamilyQ3); }
    void TearDown() override { SetGridFamily(kFamilyQ3); }

    GridCell& At(int r, int c) { return m_Cells[static_cast<std::size_t>(r * GridColumns() + c)]; }
    void Paint(std::int32_t id, std::initializer_list<std::pair<int, int>> cells)
    {
        for (auto [r, c] : cells)
            At(r, c).buttonId = id;
    }

    GridCells m_Cells{};
    ButtonLabelList m_Labels;
};

TEST_F(KeyPadGridCellsTest, BordersAndInnerCornersOfAnLShape)
{
    // 4,0 4,1
    // 5,0
    Paint(1, {{4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}});
    EXPECT_TRUE(RecomputeCells(m_Cells, m_Labels)) << "the column of 6,0 is one cell wide";
    const GridCell& topLeft = At(4, 0);
    EXPECT_TRUE(topLeft.edgeLeft && topLeft.edgeTop);
    EXPECT_FALSE(topLeft.edgeRight || topLeft.edgeBottom);
    const GridCell& inner = At(5, 0);
    EXPECT_FALSE(inner.edgeRight);
    EXPECT_TRUE(inner.cornerBottomRight) << "the right neighbour has a bottom border, the lower one a right border";
    EXPECT_FALSE(At(5, 1).cornerBottomRight);
    EXPECT_TRUE(At(6, 0).invalid);
    EXPECT_FALSE(At(4, 0).invalid);
    EXPECT_FALSE(At(4, 0).alert);
}

TEST_F(KeyPadGridCellsTest, GapsRingsAndSplitButtons)
{
    // Two buttons with a one-cell gap between them: the empty gap cell is a thin run.
    Paint(1, {{4, 0}, {5, 0}, {4, 1}, {5, 1}});
    Paint(2, {{4, 3}, {5, 3}, {4, 4}, {5, 4}});
    EXPECT_TRUE(RecomputeCells(m_Cells, m_Labels));
    EXPECT_TRUE(At(4, 2).invalid);
    EXPECT_FALSE(At(4, 2).alert);

    // A ring of one id is one group; two separate areas of one id are split.
    m_Cells = {};
    Paint(3, {{4, 5}, {4, 6}, {4, 7}, {5, 5}, {5, 7}, {6, 5}, {6, 6}, {6, 7}});
    RecomputeCells(m_Cells, m_Labels);
    EXPECT_FALSE(At(4, 5).alert);
    m_Cells = {};
    Paint(4, {{4, 0}, {4, 1}, {5, 0}, {5, 1}, {4, 8}, {4, 9}, {5, 8}, {5, 9}});
    EXPECT_TRUE(RecomputeCells(m_Cells, m_Labels));
    EXPECT_TRUE(At(4, 0).alert);
    EXPECT_TRUE(At(5, 9).alert);
}

TEST_F(KeyPadGridCellsTest, LabelsTakeTheLongestRunAndEmptyGridsHaveNone)
{
    Paint(1, {{4, 0}, {5, 0}, {5, 1}, {5, 2}});
    RecomputeCells(m_Cells, m_Labels);
    ASSERT_EQ(m_Labels.Labels().size(), 1u);
    EXPECT_EQ(m_Labels.Labels()[0].nRow, 5);
    EXPECT_EQ(m_Labels.Labels()[0].nColumn, 0);
    EXPECT_EQ(m_Labels.Labels()[0].nScore, 3);
    m_Cells = {};
    EXPECT_FALSE(RecomputeCells(m_Cells, m_Labels));
    EXPECT_TRUE(m_Labels.Labels().empty());
}

TEST_F(KeyPadGridCellsTest, DrawBlockStaysOutOfTheDisplayArea)
{
    struct Case
    {
        int nFamily, nRow, nColumn;
        bool bLeftHalf, bUpperHalf;
        int nColumn2, nRow2;
    };
    const Case cases[] = {
        {kFamilyQ3, 0, 12, true, false, 13, 1},  // first column right of the display: never left
        {kFamilyQ3, 4, 12, true, true, 13, 3},   // the row equal to the display rows included
        {kFamilyQ3, 4, 3, false, true, 4, 5},    // upper half under the display: downwards
        {kFamilyQ3, 5, 12, true, false, 11, 6},  // below the display: left is fine
        {kFamilyQ3, 7, 15, false, false, 14, 6}, // last column and row pair left and up
        {kFamilyQ1, 0, 6, true, true, 7, 1},     {kFamilyQ1, 7, 9, false, false, 8, 6},
    };
    for (const Case& c : cases)
    {
        SetGridFamily(c.nFamily);
        const Rect cell = CellRect(c.nRow, c.nColumn);
        const int x = c.bLeftHalf ? cell.left + 1 : cell.right - 2;
        const int y = c.bUpperHalf ? cell.top + 1 : cell.bottom - 2;
        int nColumn2 = -1, nRow2 = -1;
        ChooseBlock(x, y, c.nColumn, c.nRow, nColumn2, nRow2);
        EXPECT_EQ(nColumn2, c.nColumn2) << c.nFamily << " " << c.nRow << "," << c.nColumn;
        EXPECT_EQ(nRow2, c.nRow2) << c.nFamily << " " << c.nRow << "," << c.nColumn;
        for (int r : {c.nRow, nRow2})
            for (int col : {c.nColumn, nColumn2})
                EXPECT_NE(KeyNumberAt(r, col), 0) << r << "," << col;
    }
}

} // namespace
