// KeypadGrid: the three keypad families, their physical and pixel sizes, the view grid the
// application computes from them and the document grid with its key numbering.
#pragma once

#include <array>
#include <string>

namespace Padwright
{

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

// Union of two rectangles; an empty one does not count.
Rect UnionRect(const Rect& a, const Rect& b);

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The family numbers as stored in settings and used by every family test: anything that is
// neither 0 nor 2 is the TD Q3c family.
inline constexpr int kFamilyQ1 = 0;
inline constexpr int kFamilyQ3 = 1;
inline constexpr int kFamilyQ5 = 2;

int NormaliseFamily(int nFamily);

struct FamilyInfo
{
    int nFamily;
    const char* pszTag;         // 3 characters, stored with a NUL in the file header
    const char* pszExtension;   // ".tq1", ".tq3", ".tq5"
    const char* pszLabel;       // as the family dialog shows it
    const char* pszTitleSuffix; // " (TDQ1)"
    const char* pszNewTitle;    // "Untitled.tq1 (TDQ1)"
    double dPanelWidthMm;
    double dPanelHeightMm;
    double dDisplayLeftMm;
    double dDisplayTopMm;
    double dDisplayWidthMm;
    double dDisplayHeightMm;
    int nDisplayWidth; // the panel drawing in logical units
    int nDisplayHeight;
    int nImageWidth; // the panel's size at 96 dots per inch
    int nImageHeight;
};

const FamilyInfo& GetFamilyInfo(int nFamily);
// The keys the display of a family holds (14 for the TD Q1c, 20 for the TD Q3c, 15 for the
// TD Q5c): a keypad with more, or with a key numbered past them, cannot go to the display.
int MaxKeysOfFamily(int nFamily);
// The family of a stored type tag ("TQ1", "TDP", "TQ5"), or -1 for any other tag.
int FamilyOfTag(const std::string& tag);

// The grid the view draws, computed from the family's sizes (CPanelApp::ComputeViewGeometry).
struct ViewGeometry
{
    int nColumns = 16;
    int nRows = 8;
    int nDisplayColumns = 12;
    int nDisplayRows = 4;
    int nOriginX = 0;
    int nOriginY = 0;
    int nCellWidth = 0;
    int nCellHeight = 0;
    Rect displayWindow; // x, y, x + width, y + height
    int DisplayWindowWidth() const { return displayWindow.Width(); }
    int DisplayWindowHeight() const { return displayWindow.Height(); }
};

ViewGeometry ComputeViewGeometry(int nFamily);

// The document grid: one keypad is open at a time, so the grid is a process-wide setting.
void SetGridFamily(int nFamily);
int GetGridFamily();
int CellWidth();
int CellHeight();
int MarginX();
int MarginY();
int GridColumns();
int GridRows();
int GridDisplayColumns();
int GridDisplayRows();
int GridKeyCount();

struct CellHit
{
    int nRow = -1;
    int nColumn = -1;
    bool bKeyCell = false;
};

CellHit CellAtPoint(int x, int y);
// 0 for display cells and positions outside the grid.
int KeyNumberAt(int nRow, int nColumn);
// The grid index (row × columns + column) of a key, or -1 for a number the grid does not have.
int GridIndexOfKey(int nKey);
Rect CellRect(int nRow, int nColumn);

// Factors from the display size to the image size of the family, as 32-bit floats.
float ImageScaleX(int nFamily);
float ImageScaleY(int nFamily);

} // namespace Padwright
