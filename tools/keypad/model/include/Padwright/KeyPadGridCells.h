// KeyPadGridCells: the per-cell state the keypad view keeps for the grid families: which
// button covers each cell, its borders and inner corners, thin runs, split buttons, and the
// button-name labels found from the runs of cells.
#pragma once

#include "Padwright/KeypadButtons.h"
#include "Padwright/KeypadCanvas.h"
#include "Padwright/KeypadPictures.h"

#include <array>
#include <cstdint>

namespace Padwright
{

struct GridCell
{
    std::int32_t buttonId = 0;
    bool invalid = false;
    bool alert = false;
    bool hover = false;
    bool hoverFrame = false;
    bool hoverDown = false;
    bool hoverRight = false;
    bool edgeLeft = false;
    bool edgeRight = false;
    bool edgeTop = false;
    bool edgeBottom = false;
    bool cornerTopLeft = false;
    bool cornerTopRight = false;
    bool cornerBottomLeft = false;
    bool cornerBottomRight = false;

    void Clear() { *this = GridCell(); }
    // The handles of a selected covered cell: one at each end of every border edge.
    void DrawHandles(KeypadCanvas& canvas, int x, int y, int w, int h) const;
    // The printed borders of a covered cell (w × h at x, y): single black lines.
    void DrawForPrint(KeypadCanvas& canvas, int x, int y, int w, int h) const;
    // The borders of a covered cell drawn into an image, into the already scaled rectangle.
    void DrawIntoPicture(CPicture& picture, int left, int top, int right, int bottom) const;
};

using GridCells = std::array<GridCell, 128>;

// Sets every cell's button id from the buttons' key cells (other fields cleared).
void FillCellsFromButtons(GridCells& cells, const CButtonList& buttons);
// Borders, inner corners, thin runs and split buttons of the current grid; the label list
// gets one label per button at its longest run. Returns whether anything blinks (a thin run
// or a split button).
bool RecomputeCells(GridCells& cells, ButtonLabelList& labels);
// The 2 × 2 block the Draw Buttons tool paints for a point on the valid cell (column, row).
void ChooseBlock(int x, int y, int nColumn, int nRow, int& nColumn2, int& nRow2);

} // namespace Padwright
