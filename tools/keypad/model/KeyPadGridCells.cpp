// KeyPadGridCells: cell borders, corners, thin runs, split buttons, labels and the draw block.
#include "Padwright/KeyPadGridCells.h"

#include <map>
#include <set>
#include <vector>

namespace Padwright
{

// Derives how a keypad grid looks from which button owns each cell, and draws the result.
// FillCellsFromButtons stamps button numbers into the cells, then RecomputeCells turns them into
// edges, corners, warning flags and label positions. The drawing methods read those edges, so both
// steps must run before them and again after the buttons change. All sizes and key numbers come
// from the grid family currently set in KeypadGrid.
void GridCell::DrawHandles(KeypadCanvas& canvas, int x, int y, int w, int h) const
{
    if (buttonId == 0)
        return;
    const int r = x + w - 2;
    const int b = y + h - 2;
    if (edgeLeft)
        canvas.DrawHandle(x, y), canvas.DrawHandle(x, b);
    if (edgeRight)
        canvas.DrawHandle(r, y), canvas.DrawHandle(r, b);
    if (edgeTop)
        canvas.DrawHandle(x, y), canvas.DrawHandle(r, y);
    if (edgeBottom)
        canvas.DrawHandle(x, b), canvas.DrawHandle(r, b);
}

// The right and bottom lines lie 2 pixels inside the cell size: with x 10 and w 30 the right line
// is at 38. An edge between two cells of one button is unset, so a button prints as one outline.
void GridCell::DrawForPrint(KeypadCanvas& canvas, int x, int y, int w, int h) const
{
    if (buttonId == 0)
        return;
    const int r = x + w - 2;
    const int b = y + h - 2;
    if (edgeLeft)
        canvas.DrawLine(x, y, x, b, 0);
    if (edgeRight)
        canvas.DrawLine(r, y, r, b, 0);
    if (edgeTop)
        canvas.DrawLine(x, y, r, y, 0);
    if (edgeBottom)
        canvas.DrawLine(x, b, r, b, 0);
}

void GridCell::DrawIntoPicture(CPicture& picture, int left, int top, int right, int bottom) const
{
    if (buttonId == 0)
        return;
    // The inset applies just where the cell has that edge. With top 0, bottom 30, a bottom edge
    // and no top edge, the vertical lines run from -2 to 29 and the bottom line lies at 28.
    const int e = edgeBottom ? 2 : 0;
    const int f = edgeRight ? 2 : 0;
    const int topPrime = edgeTop ? top : top - e;
    const int leftPrime = edgeLeft ? left : left - f;
    if (edgeLeft)
        picture.DrawLine(left, topPrime, left, bottom - e + 1, 0);
    if (edgeRight)
        picture.DrawLine(right - 2, topPrime, right - 2, bottom - e + 1, 0);
    if (edgeTop)
        picture.DrawLine(leftPrime, top, right - f + 1, top, 0);
    if (edgeBottom)
        picture.DrawLine(leftPrime, bottom - e, right - f + 1, bottom - e, 0);
}

// Clearing first keeps cells that a button has given up from holding its number. Keys outside the
// current grid give index -1 and are skipped; if two buttons held the same key, the later one in
// the list would win.
void FillCellsFromButtons(GridCells& cells, const CButtonList& buttons)
{
    for (GridCell& cell : cells)
        cell.Clear();
    for (const auto& p : buttons.Items())
        for (const KeyCell& key : p->data.cells.Cells())
        {
            const int nIndex = GridIndexOfKey(key.nKey);
            if (nIndex >= 0)
                cells[static_cast<std::size_t>(nIndex)].buttonId = p->data.id;
        }
}

// Returns true when some cell is marked invalid or alert. The passes build on each other: edges,
// then corners and thin runs, then connected groups, then labels.
bool RecomputeCells(GridCells& cells, ButtonLabelList& labels)
{
    const int C = GridColumns();
    const int R = GridRows();
    const auto at = [&](int r, int c) -> GridCell& { return cells[static_cast<std::size_t>(r * C + c)]; };
    // A place outside the grid reads as 0, the same as a cell without a button, so neighbours can
    // be asked for without a range check.
    const auto idAt = [&](int r, int c) { return r < 0 || c < 0 || r >= R || c >= C ? 0 : at(r, c).buttonId; };
    bool bAny = false;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            bAny = bAny || at(r, c).buttonId != 0;
    // Edges and corners are left as they were here, which does not show because the drawing
    // methods return at once for button 0.
    if (!bAny)
    {
        labels.Clear();
        for (GridCell& cell : cells)
            cell.invalid = cell.alert = false;
        return false;
    }
    bool bBlink = false;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            GridCell& cell = at(r, c);
            const std::int32_t id = cell.buttonId;
            // The border tests are needed for empty cells: their number 0 equals what idAt gives
            // outside the grid, so the comparison alone would find no edge there.
            cell.edgeLeft = c == 0 || idAt(r, c - 1) != id;
            cell.edgeRight = c == C - 1 || idAt(r, c + 1) != id;
            cell.edgeTop = r == 0 || idAt(r - 1, c) != id;
            cell.edgeBottom = r == R - 1 || idAt(r + 1, c) != id;
        }
    // This needs its own pass, because a corner reads the edges of the cells to the right and
    // below, which the first pass sets later than the cell itself.
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            GridCell& cell = at(r, c);
            const std::int32_t id = cell.buttonId;
            // An inner corner: the cell joins its left and upper neighbours, but the diagonal cell
            // belongs elsewhere. A button on (0,1), (1,0) and (1,1) gets one at the top left of
            // (1,1).
            cell.cornerTopLeft =
                c > 0 && r > 0 && !cell.edgeLeft && !cell.edgeTop && at(r, c - 1).edgeTop && at(r - 1, c).edgeLeft;
            cell.cornerTopRight = c < C - 1 && r > 0 && !cell.edgeRight && !cell.edgeTop && at(r, c + 1).edgeTop &&
                                  at(r - 1, c).edgeRight;
            cell.cornerBottomLeft = c > 0 && r < R - 1 && !cell.edgeLeft && !cell.edgeBottom &&
                                    at(r, c - 1).edgeBottom && at(r + 1, c).edgeLeft;
            cell.cornerBottomRight = c < C - 1 && r < R - 1 && !cell.edgeRight && !cell.edgeBottom &&
                                     at(r, c + 1).edgeBottom && at(r + 1, c).edgeRight;
            // A button's cell needs a partner of the same button beside it and another above or
            // below. A strip one cell high fails in each cell, while a 2 by 2 block passes.
            cell.invalid =
                (idAt(r, c - 1) != id && idAt(r, c + 1) != id) || (idAt(r - 1, c) != id && idAt(r + 1, c) != id);
            bBlink = bBlink || cell.invalid;
        }
    // Split buttons: more than one connected group of cells with the same id.
    std::vector<int> group(static_cast<std::size_t>(R * C), -1);
    std::map<std::int32_t, int> groups;
    for (int start = 0; start < R * C; ++start)
    {
        const std::int32_t id = cells[static_cast<std::size_t>(start)].buttonId;
        if (id == 0 || group[static_cast<std::size_t>(start)] >= 0)
            continue;
        // Each start not yet reached opens a new group for its button. Cells touching just at a
        // corner do not connect, so such a button counts two groups.
        ++groups[id];
        std::vector<int> stack{start};
        group[static_cast<std::size_t>(start)] = start;
        while (!stack.empty())
        {
            const int i = stack.back();
            stack.pop_back();
            const int r = i / C;
            const int c = i % C;
            const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
            for (const auto& n : next)
            {
                if (idAt(n[0], n[1]) != id)
                    continue;
                // The index is in range because id is not 0 here, and idAt gives 0 for places off
                // the grid. Marking a cell when it is pushed keeps it from being pushed twice.
                const int j = n[0] * C + n[1];
                if (group[static_cast<std::size_t>(j)] >= 0)
                    continue;
                group[static_cast<std::size_t>(j)] = start;
                stack.push_back(j);
            }
        }
    }
    for (int i = 0; i < R * C; ++i)
    {
        GridCell& cell = cells[static_cast<std::size_t>(i)];
        cell.alert = cell.buttonId != 0 && groups[cell.buttonId] > 1;
        bBlink = bBlink || cell.alert;
    }
    // Labels: each button's longest run in a row, the first of equal length.
    labels.ResetScores();
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C;)
        {
            // A run of one button over columns 2 to 4 is offered once, at column 2 with score 3,
            // and the loop goes on at column 5.
            const std::int32_t id = at(r, c).buttonId;
            int n = 1;
            while (c + n < C && at(r, c + n).buttonId == id)
                ++n;
            if (id != 0)
                labels.Offer(id, r, c, n);
            c += n;
        }
    // A label that got no offer still has the score 0 set by ResetScores, so labels of buttons no
    // longer on the grid go here.
    labels.DropUnplaced();
    return bBlink;
}

// Picks the second column and row of a 2 by 2 block, on the side of the cell where the point lies.
// In the Q3 grid, point (120, 200) is in column 2, row 4, left of and above the centre; the column
// becomes 1, but the row becomes 5 because row 3 is display area there.
void ChooseBlock(int x, int y, int nColumn, int nRow, int& nColumn2, int& nRow2)
{
    const int C = GridColumns();
    const int R = GridRows();
    const int nDisplayColumns = GridDisplayColumns();
    const int nDisplayRows = GridDisplayRows();
    const bool bLeftHalf = x - MarginX() - nColumn * CellWidth() - CellWidth() / 2 < 0;
    const bool bUpperHalf = y - MarginY() - nRow * CellHeight() - CellHeight() / 2 < 0;
    // Row 4 is included beside the display rows, since the block may reach up to row 3, where the
    // column left of the display border holds no key.
    if (bLeftHalf && nColumn > 0 && !(nColumn == nDisplayColumns && nRow <= nDisplayRows))
        nColumn2 = nColumn - 1;
    else
        nColumn2 = nColumn == C - 1 ? nColumn - 1 : nColumn + 1;
    if (bUpperHalf && nRow > 0 && (nRow != nDisplayRows || nColumn >= nDisplayColumns))
        nRow2 = nRow - 1;
    else
        nRow2 = nRow == R - 1 ? nRow - 1 : nRow + 1;
}

} // namespace Padwright
