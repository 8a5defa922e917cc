// KeypadGrid: family table, view geometry and the document grid with its key numbers.
#include "Padwright/KeypadGrid.h"

#include <algorithm>

namespace Padwright
{

namespace
{

// Describes the three keypad families and maps between pixels, grid cells and key numbers.
// SetGridFamily selects the one grid shared by the whole program, and the cell, hit test and key
// number functions all read it, so it must be set before they are used for another family.
// Functions that take a family argument work without that shared state. The display area occupies
// the top left of the grid and has no keys.
const std::array<FamilyInfo, 3> kFamilies{{
    {kFamilyQ1, "TQ1", ".tq1", "TD Q1c", " (TDQ1)", "Untitled.tq1 (TDQ1)", 79.0, 65.8, 11.5, 7.8, 33.0, 24.0, 498, 372,
     299, 249},
    {kFamilyQ3, "TDP", ".tq3", "TD Q3c", " (TDQ3)", "Untitled.tq3 (TDQ3)", 137.7, 65.7, 19.8, 10.7, 81.1, 17.3, 780,
     372, 520, 248},
    {kFamilyQ5, "TQ5", ".tq5", "TD Q5c", " (TDQ5)", "Untitled.tq5 (TDQ5)", 163.5, 91.5, 23.2, 16.8, 101.5, 36.5, 926,
     518, 618, 346},
}};

struct GridTable
{
    int nColumns;
    int nRows;
    int nDisplayColumns;
    int nDisplayRows;
    int nMarginX;
    int nMarginY;
    int nCellWidth;
    int nCellHeight;
};

// The cell sizes come from the display sizes with integer division; the TD Q1c and TD Q5c
// heights leave out the lower margin and a strip of 25 pixels.
GridTable MakeGrid(int nFamily)
{
    // The resulting cells are 44 by 39 pixels for Q1, 55 by 58 for Q5 and 47 by 43 for Q3.
    switch (NormaliseFamily(nFamily))
    {
    case kFamilyQ1:
        return {10, 8, 6, 4, 32, 36, (498 - 2 * 32) / 10 + 1, (347 - 36) / 8 + 1};
    case kFamilyQ5:
        return {16, 8, 12, 4, 29, 36, (926 - 2 * 29) / 16 + 1, (493 - 36) / 8 + 1};
    default:
        return {16, 8, 12, 4, 11, 11, (780 - 2 * 11) / 16, (372 - 2 * 11) / 8};
    }
}

// These two describe the same family and must change together, as SetGridFamily does.
int g_nGridFamily = kFamilyQ3;
GridTable g_Grid = MakeGrid(kFamilyQ3);

} // namespace

Rect UnionRect(const Rect& a, const Rect& b)
{
    // An empty rectangle adds nothing; taking its corners into the minimum would stretch the
    // result toward them.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int NormaliseFamily(int nFamily)
{
    return nFamily == kFamilyQ1 || nFamily == kFamilyQ5 ? nFamily : kFamilyQ3;
}

const FamilyInfo& GetFamilyInfo(int nFamily)
{
    // The family number is the row index, so the rows of kFamilies must stay in the order of the
    // family constants. Normalising first keeps an unknown number inside the table.
    return kFamilies[static_cast<std::size_t>(NormaliseFamily(nFamily))];
}

int MaxKeysOfFamily(int nFamily)
{
    switch (NormaliseFamily(nFamily))
    {
    case kFamilyQ1:
        return 14;
    case kFamilyQ5:
        return 15;
    default:
        return 20;
    }
}

// Gives -1 for an unknown tag. Callers must test for it, because NormaliseFamily would quietly
// turn it into Q3.
int FamilyOfTag(const std::string& tag)
{
    if (tag == "TDP")
        return kFamilyQ3;
    if (tag == "TQ1")
        return kFamilyQ1;
    if (tag == "TQ5")
        return kFamilyQ5;
    return -1;
}

ViewGeometry ComputeViewGeometry(int nFamily)
{
    const FamilyInfo& f = GetFamilyInfo(nFamily);
    // Pixels per millimetre; the distances below are in millimetres and are cut down to whole
    // pixels.
    const double dScaleX = f.nDisplayWidth / f.dPanelWidthMm;
    const double dScaleY = f.nDisplayHeight / f.dPanelHeightMm;
    ViewGeometry g;
    g.nOriginX = static_cast<int>(2 * dScaleX);
    g.nOriginY = static_cast<int>(2 * dScaleY);
    g.nCellWidth = (f.nDisplayWidth - 2 * g.nOriginX) / 16;
    g.nCellHeight = (f.nDisplayHeight - 2 * g.nOriginY) / 8;
    int nWindowWidth = static_cast<int>(dScaleX * 81.1 + 2);
    int nWindowHeight = static_cast<int>(dScaleY * 17.3 + 2);
    // For Q1 this gives an origin of (32, 36), a bottom margin of 25 and cells of 44 by 39, the
    // same values that MakeGrid holds for the document grid.
    if (f.nFamily == kFamilyQ1)
    {
        g.nColumns = 10;
        g.nDisplayColumns = 6;
        g.nOriginX = 1 + static_cast<int>(5 * dScaleX);
        g.nOriginY = 1 + static_cast<int>(6.3 * dScaleY);
        const int nBottom = static_cast<int>(4.5 * dScaleY);
        g.nCellWidth = (f.nDisplayWidth - 2 * g.nOriginX) / 10 + 1;
        g.nCellHeight = (f.nDisplayHeight - nBottom - g.nOriginY) / 8 + 1;
        nWindowWidth = static_cast<int>(dScaleX * 33 + 2);
        nWindowHeight = static_cast<int>(dScaleY * 24);
    }
    else if (f.nFamily == kFamilyQ5)
    {
        g.nOriginX = 1 + static_cast<int>(5 * dScaleX);
        g.nOriginY = 1 + static_cast<int>(6.3 * dScaleY);
        nWindowWidth = static_cast<int>(dScaleX * 101.5 + 2);
        nWindowHeight = static_cast<int>(dScaleY * 36.5);
    }
    // For Q3 the window comes to left 112, top 60, right 573 and bottom 159.
    const int x = static_cast<int>(f.dDisplayLeftMm * dScaleX);
    const int y = static_cast<int>(f.dDisplayTopMm * dScaleY);
    g.displayWindow = {x, y, x + nWindowWidth, y + nWindowHeight};
    return g;
}

// Cells that already exist keep the key numbers and rectangles of the former grid; nothing here
// updates them.
void SetGridFamily(int nFamily)
{
    g_nGridFamily = NormaliseFamily(nFamily);
    g_Grid = MakeGrid(g_nGridFamily);
}

int GetGridFamily()
{
    return g_nGridFamily;
}
int CellWidth()
{
    return g_Grid.nCellWidth;
}
int CellHeight()
{
    return g_Grid.nCellHeight;
}
int MarginX()
{
    return g_Grid.nMarginX;
}
int MarginY()
{
    return g_Grid.nMarginY;
}
int GridColumns()
{
    return g_Grid.nColumns;
}
int GridRows()
{
    return g_Grid.nRows;
}
int GridDisplayColumns()
{
    return g_Grid.nDisplayColumns;
}
int GridDisplayRows()
{
    return g_Grid.nDisplayRows;
}
// For Q3 this is 16 * 8 - 12 * 4 = 80 keys, for Q1 10 * 8 - 6 * 4 = 56.
int GridKeyCount()
{
    return g_Grid.nColumns * g_Grid.nRows - g_Grid.nDisplayColumns * g_Grid.nDisplayRows;
}

CellHit CellAtPoint(int x, int y)
{
    CellHit hit;
    // The margin is tested first because division rounds toward zero: in the Q3 grid y 5 would
    // give (5 - 11) / 43 = 0 and pass for row 0. Points beyond the last row or column give numbers
    // outside the grid, and bKeyCell is then false.
    hit.nRow = y < g_Grid.nMarginY ? -1 : (y - g_Grid.nMarginY) / g_Grid.nCellHeight;
    hit.nColumn = x < g_Grid.nMarginX ? -1 : (x - g_Grid.nMarginX) / g_Grid.nCellWidth;
    hit.bKeyCell = KeyNumberAt(hit.nRow, hit.nColumn) != 0;
    return hit;
}

// Counts keys from 1, with 0 for places without a key. In the Q3 grid, row 0, column 12 is key 1,
// row 3, column 15 is key 16, and row 4, column 0 is key 17.
int KeyNumberAt(int nRow, int nColumn)
{
    if (nRow < 0 || nRow >= g_Grid.nRows || nColumn < 0 || nColumn >= g_Grid.nColumns)
        return 0;
    if (nRow < g_Grid.nDisplayRows && nColumn < g_Grid.nDisplayColumns)
        return 0;
    // Rows beside the display area hold the columns right of it; the rows below hold all.
    const int nSideKeys = g_Grid.nColumns - g_Grid.nDisplayColumns;
    if (nRow < g_Grid.nDisplayRows)
        return nRow * nSideKeys + (nColumn - g_Grid.nDisplayColumns) + 1;
    return g_Grid.nDisplayRows * nSideKeys + (nRow - g_Grid.nDisplayRows) * g_Grid.nColumns + nColumn + 1;
}

// The inverse of KeyNumberAt, giving row * columns + column, or -1 for a number that is no key. In
// the Q3 grid key 6 is row 1, column 13, so index 29.
int GridIndexOfKey(int nKey)
{
    if (nKey < 1 || nKey > GridKeyCount())
        return -1;
    const int nSideKeys = g_Grid.nColumns - g_Grid.nDisplayColumns;
    const int nBeside = g_Grid.nDisplayRows * nSideKeys;
    if (nKey <= nBeside)
    {
        const int nRow = (nKey - 1) / nSideKeys;
        return nRow * g_Grid.nColumns + g_Grid.nDisplayColumns + (nKey - 1) % nSideKeys;
    }
    return g_Grid.nDisplayRows * g_Grid.nColumns + (nKey - 1 - nBeside);
}

// The right side of one cell is the left side of the next. Row 4, column 0 of the Q3 grid is (12,
// 184, 59, 227).
Rect CellRect(int nRow, int nColumn)
{
    const int nLeft = g_Grid.nCellWidth * nColumn + g_Grid.nMarginX + 1;
    const int nTop = g_Grid.nCellHeight * nRow + g_Grid.nMarginY + 1;
    return {nLeft, nTop, nLeft + g_Grid.nCellWidth, nTop + g_Grid.nCellHeight};
}

float ImageScaleX(int nFamily)
{
    const FamilyInfo& f = GetFamilyInfo(nFamily);
    // Both values become float before dividing; as integers, 520 / 780 would be 0 instead of about
    // 0.667.
    return static_cast<float>(f.nImageWidth) / static_cast<float>(f.nDisplayWidth);
}

float ImageScaleY(int nFamily)
{
    const FamilyInfo& f = GetFamilyInfo(nFamily);
    return static_cast<float>(f.nImageHeight) / static_cast<float>(f.nDisplayHeight);
}

} // namespace Padwright
