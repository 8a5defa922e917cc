// Families, view geometry, the document grid and its key numbering.
#include "Padwright/KeypadGrid.h"

#include <gtest/gtest.h>

using namespace Padwright;

namespace
{

// Pins down two sets of measurements: the view geometry, which ComputeViewGeometry returns for the
// family passed to it, and the document grid, whose functions take no family and answer for the
// one last given to SetGridFamily. A test of the document grid therefore has to select its family
// first, and TearDown puts kFamilyQ3 back. Keys are numbered from 1, row by row, skipping the
// display area at the top left.
class KeypadGridTest : public ::testing::Test
{
protected:
    void TearDown() override { SetGridFamily(kFamilyQ3); }
};

TEST_F(KeypadGridTest, ViewGeometryOfEachFamily)
{
    struct Case
    {
        int nFamily, nColumns, nOriginX, nOriginY, nCellWidth, nCellHeight;
        Rect window;
    };
    const Case cases[] = {
        {kFamilyQ1, 10, 32, 36, 44, 39, {72, 44, 72 + 210, 44 + 135}},
        {kFamilyQ3, 16, 11, 11, 47, 43, {112, 60, 112 + 461, 60 + 99}},
        {kFamilyQ5, 16, 29, 36, 56, 62, {131, 95, 131 + 576, 95 + 206}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nFamily);
        const ViewGeometry g = ComputeViewGeometry(c.nFamily);
        EXPECT_EQ(g.nColumns, c.nColumns);
        EXPECT_EQ(g.nRows, 8);
        EXPECT_EQ(g.nOriginX, c.nOriginX);
        EXPECT_EQ(g.nOriginY, c.nOriginY);
        EXPECT_EQ(g.nCellWidth, c.nCellWidth);
        EXPECT_EQ(g.nCellHeight, c.nCellHeight);
        EXPECT_EQ(g.displayWindow, c.window);
    }
}

TEST_F(KeypadGridTest, DocumentGridOfEachFamily)
{
    struct Case
    {
        int nFamily, nColumns, nMarginX, nMarginY, nCellWidth, nCellHeight, nKeys;
    };
    // The key count is the grid less the display area: 10 × 8 − 6 × 4 = 56 for kFamilyQ1 and 16 ×
    // 8 − 12 × 4 = 80 for kFamilyQ3. For kFamilyQ5 a cell is 55 × 58 here but 56 × 62 in the view,
    // so the two sets are not interchangeable.
    const Case cases[] = {
        {kFamilyQ1, 10, 32, 36, 44, 39, 56},
        {kFamilyQ3, 16, 11, 11, 47, 43, 80},
        {kFamilyQ5, 16, 29, 36, 55, 58, 80},
        {7, 16, 11, 11, 47, 43, 80}, // any other number is the TD Q3c family
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nFamily);
        SetGridFamily(c.nFamily);
        EXPECT_EQ(GridColumns(), c.nColumns);
        EXPECT_EQ(MarginX(), c.nMarginX);
        EXPECT_EQ(MarginY(), c.nMarginY);
        EXPECT_EQ(CellWidth(), c.nCellWidth);
        EXPECT_EQ(CellHeight(), c.nCellHeight);
        EXPECT_EQ(GridKeyCount(), c.nKeys);
    }
}

TEST_F(KeypadGridTest, KeyNumbersAndIndexesAreInverse)
{
    for (int nFamily : {kFamilyQ1, kFamilyQ3})
    {
        SetGridFamily(nFamily);
        int nSeen = 0;
        for (int row = 0; row < GridRows(); ++row)
            for (int column = 0; column < GridColumns(); ++column)
            {
                const int nKey = KeyNumberAt(row, column);
                if (nKey == 0)
                {
                    EXPECT_TRUE(row < GridDisplayRows() && column < GridDisplayColumns());
                    continue;
                }
                ++nSeen;
                EXPECT_EQ(GridIndexOfKey(nKey), row * GridColumns() + column);
            }
        // Each key found maps back to its own cell, so no number can occur twice; the matching
        // total then shows that none is missing.
        EXPECT_EQ(nSeen, GridKeyCount());
        EXPECT_EQ(GridIndexOfKey(0), -1);
        EXPECT_EQ(GridIndexOfKey(GridKeyCount() + 1), -1);
    }
    // Rows 0 to 3 have four keys each beside the display, 16 in all, so row 4 starts at 17 and row
    // 7 ends at 16 + 4 × 16 = 80.
    SetGridFamily(kFamilyQ3);
    EXPECT_EQ(KeyNumberAt(0, 12), 1);
    EXPECT_EQ(KeyNumberAt(0, 15), 4);
    EXPECT_EQ(KeyNumberAt(3, 15), 16);
    EXPECT_EQ(KeyNumberAt(4, 0), 17);
    EXPECT_EQ(KeyNumberAt(7, 15), 80);
    SetGridFamily(kFamilyQ1);
    EXPECT_EQ(KeyNumberAt(0, 6), 1);
    EXPECT_EQ(KeyNumberAt(3, 9), 16);
    EXPECT_EQ(KeyNumberAt(4, 0), 17);
}

TEST_F(KeypadGridTest, CellAtPoint)
{
    SetGridFamily(kFamilyQ3);
    CellHit hit = CellAtPoint(11, 11);
    EXPECT_EQ(hit.nRow, 0);
    EXPECT_EQ(hit.nColumn, 0);
    EXPECT_FALSE(hit.bKeyCell);
    // Column 12 begins at 11 + 12 × 47 = 575 for hit testing, one pixel before the left edge that
    // CellRect gives for it.
    hit = CellAtPoint(575, 11);
    EXPECT_EQ(hit.nColumn, 12);
    EXPECT_TRUE(hit.bKeyCell);
    EXPECT_EQ(KeyNumberAt(hit.nRow, hit.nColumn), 1);
    hit = CellAtPoint(10, 150);
    EXPECT_EQ(hit.nColumn, -1);
    EXPECT_FALSE(hit.bKeyCell);
    hit = CellAtPoint(11 + 16 * 47, 200); // right of the last column
    EXPECT_FALSE(hit.bKeyCell);
}

TEST_F(KeypadGridTest, LastKeyOfTheSmallGrid)
{
    SetGridFamily(kFamilyQ1);
    const int nIndex = GridIndexOfKey(56);
    EXPECT_EQ(nIndex / 10, 7);
    EXPECT_EQ(nIndex % 10, 9);
    // Left is 32 + 9 × 44 + 1 = 429 and top is 36 + 7 × 39 + 1 = 310.
    EXPECT_EQ(CellRect(7, 9), (Rect{429, 310, 473, 349}));
}

TEST_F(KeypadGridTest, FamilyTable)
{
    EXPECT_STREQ(GetFamilyInfo(kFamilyQ1).pszNewTitle, "Untitled.tq1 (TDQ1)");
    EXPECT_STREQ(GetFamilyInfo(kFamilyQ5).pszExtension, ".tq5");
    // An unknown family number falls back to the kFamilyQ3 entry, but an unknown tag gets -1 and
    // no fallback.
    EXPECT_STREQ(GetFamilyInfo(-3).pszTag, "TDP");
    EXPECT_EQ(FamilyOfTag("TQ1"), kFamilyQ1);
    EXPECT_EQ(FamilyOfTag("TDP"), kFamilyQ3);
    EXPECT_EQ(FamilyOfTag("TQ5"), kFamilyQ5);
    EXPECT_EQ(FamilyOfTag("TQ3"), -1);
    EXPECT_FLOAT_EQ(ImageScaleX(kFamilyQ3), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(ImageScaleY(kFamilyQ3), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(ImageScaleX(kFamilyQ1), 299.0f / 498.0f);
}

} // namespace
