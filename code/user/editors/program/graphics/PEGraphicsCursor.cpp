// PEGraphicsCursor: moves and frames of the shared LAD/FBD cursor.
#include <ProgramEditor/graphics/PEGraphicsCursor.h>

#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/model/PENetworkModel.h>

#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>

#include <algorithm>

// Holds one cursor for all PEGraphicsCursor objects in static members, so a temporary object built
// for a network is enough to read, move or draw it. The position is a single index, display line
// times 32 plus column. Moves go through BeginMove, change the index and then call
// UpdateCursorRect, which derives the frame from it. PEGraphicsTable translates between display
// lines and the row and region of a cell, and readers clamp the line to the network at hand.
int PEGraphicsCursor::s_nCursorIndex = 0;
GRID_RECTANGLE PEGraphicsCursor::s_cursorRect;
int PEGraphicsCursor::s_nCursorShape = PE_CURSOR_FRAME;
GRID_RECTANGLE PEGraphicsCursor::s_changedRect;
BOOL PEGraphicsCursor::s_bChangedRectValid = FALSE;

PEGraphicsCursor::PEGraphicsCursor(CWnd* pControl, int kind, const Pd_ID& pouId, short network)
    : PEGraphicsBase(pControl, kind, pouId, network)
{
}

void PEGraphicsCursor::ResetShared()
{
    s_nCursorIndex = 0;
    s_cursorRect = GRID_RECTANGLE{};
    s_nCursorShape = PE_CURSOR_FRAME;
    s_changedRect = GRID_RECTANGLE{};
    s_bChangedRectValid = FALSE;
}

int PEGraphicsCursor::CursorLine() const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    return std::min(s_nCursorIndex / 32, std::max(table.LastIndex(), 0));
}

int PEGraphicsCursor::CursorColumn() const
{
    return s_nCursorIndex % 32;
}

void PEGraphicsCursor::GetCursorCell(GRID_CELL_LOCATION& cell) const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int line = std::min(s_nCursorIndex / 32, std::max(table.LastIndex(), 0));
    cell.row = static_cast<BYTE>(table.RowAt(line));
    cell.column = static_cast<BYTE>(CursorColumn());
}

// Unlike GetCursorCell this also yields the region, the line within the row, so a caller can tell
// the lines of one cell apart.
void PEGraphicsCursor::GetCursorOperandLocation(GRID_OPERAND_LOCATION& location) const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int line = std::min(s_nCursorIndex / 32, std::max(table.LastIndex(), 0));
    location.cell.row = static_cast<BYTE>(table.RowAt(line));
    location.cell.column = static_cast<BYTE>(CursorColumn());
    location.region = table.LineAt(line);
    NormaliseLocation(location);
}

void PEGraphicsCursor::NormaliseLocation(GRID_OPERAND_LOCATION& location) const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    if (table.Contains(location.cell.row, location.region))
        return;
    if (location.cell.row > table.LastRow())
        location.cell.row = static_cast<BYTE>(table.LastRow());
    const int last = table.LastLineOfRow(location.cell.row);
    if (location.region > last)
        location.region = last;
}

// Same clamping as NormaliseLocation, but on a corner and with the caller's table, so that one
// table serves both ends of a rectangle.
void PEGraphicsCursor::NormaliseCorner(GRID_CORNER& corner, const PEGraphicsTable& table) const
{
    if (table.Contains(corner.cell.row, corner.region))
        return;
    if (corner.cell.row > table.LastRow())
        corner.cell.row = static_cast<BYTE>(table.LastRow());
    const int last = table.LastLineOfRow(corner.cell.row);
    if (corner.region > last)
        corner.region = last;
}

// Although const, this writes the clamped corners back into the shared rectangle before copying it
// out.
void PEGraphicsCursor::GetCursorRect(GRID_RECTANGLE& rect) const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    NormaliseCorner(s_cursorRect.start, table);
    NormaliseCorner(s_cursorRect.end, table);
    rect = s_cursorRect;
}

// Gate for the moving methods: FALSE means the position must stay. The changed rectangle is
// invalidated even when the move is then refused.
BOOL PEGraphicsCursor::BeginMove() const
{
    s_bChangedRectValid = FALSE;
    return !IsProtected();
}

void PEGraphicsCursor::SetCursorCell(GRID_CELL_LOCATION cell)
{
    if (!BeginMove())
        return;
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    // Region 0 is used, so the cursor lands on the first line of the cell's row; SetCursorCellLine
    // lets the caller choose the line.
    s_nCursorIndex = table.IndexOf(cell.row, 0) * 32 + cell.column;
    UpdateCursorRect();
}

void PEGraphicsCursor::SetCursorCellLine(GRID_CELL_LOCATION cell, int line)
{
    if (!BeginMove())
        return;
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    s_nCursorIndex = table.IndexOf(cell.row, line) * 32 + cell.column;
    UpdateCursorRect();
}

void PEGraphicsCursor::MoveToSelectionStart()
{
    // The cell is passed by value, so it survives the rewriting of s_cursorRect during the move.
    SetCursorCell(s_cursorRect.start.cell);
}

void PEGraphicsCursor::SetCursorFromPoint(int x, int y, int hScroll)
{
    if (!BeginMove())
        return;
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int height = std::max(PEGraphicsProperties::LineHeight(), 1);
    // Only the part of the scroll that cuts into a cell is added to x; whole scrolled cells are
    // added as columns below. With width 80, scroll 100 and x 70, x becomes 90 and the column is 1
    // + 1 = 2, the same as 170 / 80.
    x += hScroll % width;
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int column = std::min(hScroll / width + x / width, 31);
    const int line = std::min(y / height, std::max(table.LastIndex(), 0));
    s_nCursorIndex = line * 32 + column;
    UpdateCursorRect();
}

// Directions 0 to 3 step left, up, right and down from the edges of the frame, not from the index,
// so an instruction spanning several cells is left in one step. Codes 6 and 7 go to the first and
// last column of the line, 8 to the start of the network and 9 to its last line. A step past an
// edge leaves the index unchanged.
void PEGraphicsCursor::MoveCursor(int direction)
{
    if (!BeginMove())
        return;
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    s_cursorRect.start.region = 0;
    s_cursorRect.end.region = std::min(2, table.LastLineOfRow(s_cursorRect.end.cell.row));
    const int s = table.IndexOf(s_cursorRect.start.cell.row, s_cursorRect.start.region);
    const int e = table.IndexOf(s_cursorRect.end.cell.row, s_cursorRect.end.region);
    const int line = std::min(s_nCursorIndex / 32, std::max(table.LastIndex(), 0));
    const int column = s_nCursorIndex % 32;
    switch (direction)
    {
    case 0:
        if (s_cursorRect.start.cell.column > 0)
            s_nCursorIndex = line * 32 + s_cursorRect.start.cell.column - 1;
        break;
    case 1:
        if (s > 0)
            s_nCursorIndex = (s - 1) * 32 + column;
        break;
    case 2:
        if (s_cursorRect.end.cell.column < 31)
            s_nCursorIndex = line * 32 + s_cursorRect.end.cell.column + 1;
        break;
    case 3:
        if (e + 1 < table.Count())
            s_nCursorIndex = (e + 1) * 32 + column;
        break;
    case 6:
        s_nCursorIndex = line * 32;
        break;
    case 7:
        s_nCursorIndex = line * 32 + 31;
        break;
    case 8:
        s_nCursorIndex = 0;
        break;
    case 9:
        s_nCursorIndex = (table.Count() - 1) * 32;
        break;
    default:
        break;
    }
    UpdateCursorRect();
}

void PEGraphicsCursor::UpdateCursorRect()
{
    GRID_OPERAND_LOCATION location;
    GetCursorOperandLocation(location);
    // The two cell shapes frame just the cursor's own line and cell, without asking the model.
    if (s_nCursorShape == PE_CURSOR_CELL_FRAME || s_nCursorShape == PE_CURSOR_CELL_CORNERS)
    {
        for (GRID_CORNER* corner : {&s_cursorRect.start, &s_cursorRect.end})
        {
            corner->network = static_cast<WORD>(m_nNetwork);
            corner->area = GRID_AREA_CELLS;
            corner->cell = location.cell;
            corner->region = location.region;
        }
        return;
    }
    GRID_RECTANGLE rect;
    // For the other shapes the model decides how far the frame reaches. If it reports an error,
    // the previous rectangle stays in force.
    if (PEModel().SizeCursor(m_pouId, static_cast<WORD>(m_nNetwork), location.cell, &rect) == 0)
        s_cursorRect = rect;
}

void PEGraphicsCursor::DrawCursor(CDC* pDC, COLORREF color, int hScroll)
{
    if (IsProtected())
        return;
    // The frame is derived afresh, as the shape or the network may have changed since the last
    // move.
    UpdateCursorRect();
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int s = table.IndexOf(s_cursorRect.start.cell.row, s_cursorRect.start.region);
    const int e = table.IndexOf(s_cursorRect.end.cell.row, s_cursorRect.end.region);
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int lineHeight = PEGraphicsProperties::LineHeight();
    const int f = hScroll / width;
    const int r = hScroll % width;
    const int top = s * lineHeight;
    const int bottom = (e + 1) * lineHeight - 1;
    // Whole scrolled cells and the remainder are taken off separately. With width 80 and scroll
    // 100, f is 1 and r is 20, so column 3 starts at (3 - 1) * 80 - 20 = 140.
    const int left = (s_cursorRect.start.cell.column - f) * width - r;
    const int right = (s_cursorRect.end.cell.column + 1 - f) * width - r;
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    // The first point is repeated as the fourth because Polyline does not close the figure.
    auto triangle = [pDC](CPoint a, CPoint b, CPoint c)
    {
        const POINT points[4] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {a.x, a.y}};
        pDC->Polyline(points, 4);
    };
    switch (s_nCursorShape)
    {
    case PE_CURSOR_CORNERS:
    case PE_CURSOR_CELL_CORNERS:
        triangle(CPoint(left, top + 5), CPoint(left + 5, top + 5), CPoint(left + 5, top));
        triangle(CPoint(right - 5, top), CPoint(right - 5, top + 5), CPoint(right, top + 5));
        triangle(CPoint(right, bottom - 5), CPoint(right - 5, bottom - 5), CPoint(right - 5, bottom));
        triangle(CPoint(left + 5, bottom), CPoint(left + 5, bottom - 5), CPoint(left, bottom - 5));
        break;
    case PE_CURSOR_DOTTED:
        pDC->DrawFocusRect(CRect(left, top, right, bottom));
        break;
    case PE_CURSOR_FRAME:
    case PE_CURSOR_CELL_FRAME:
    {
        const POINT frame[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        pDC->Polyline(frame, 5);
        break;
    }
    default:
        break;
    }
    // The old pen must go back before the local pen is destroyed at the end of the method.
    pDC->SelectObject(old);
}
