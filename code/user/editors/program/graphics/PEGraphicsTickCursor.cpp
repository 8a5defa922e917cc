// PEGraphicsTickCursor: placing and stepping the FBD pin cursor.
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>

#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/model/PENetworkModel.h>

#include <algorithm>

// Tracks the selected pin of an FBD box in static members shared by the instances. s_nTickIndex
// packs table line and column into one number, and s_tickAlign gives the side of the cell. The
// tick box members remember the box for which the pin was chosen. SyncTickCursor derives the pin
// from the grid cursor, NextTick steps on from the stored one, and TickCursorFromPoint picks one
// by mouse.
BOOL PEGraphicsTickCursor::s_bTickActive = TRUE;
int PEGraphicsTickCursor::s_nTickIndex = 0;
GRID_ALIGN PEGraphicsTickCursor::s_tickAlign = GRID_ALIGN_CENTER;
WORD PEGraphicsTickCursor::s_tickBoxNetwork = 0;
GRID_CELL_LOCATION PEGraphicsTickCursor::s_tickBoxCell;

namespace
{
constexpr LONG kNoPinCode = static_cast<LONG>(0xA0000203);
constexpr LONG kNothingThereCode = static_cast<LONG>(0xA0000269);
} // namespace

PEGraphicsTickCursor::PEGraphicsTickCursor(CWnd* pControl, int kind, const Pd_ID& pouId, short network)
    : PEGraphicsBase(pControl, kind, pouId, network)
{
}

void PEGraphicsTickCursor::ResetShared()
{
    s_bTickActive = TRUE;
    s_nTickIndex = 0;
    s_tickAlign = GRID_ALIGN_CENTER;
    ClearTickBox();
}

void PEGraphicsTickCursor::SetTick(GRID_CELL_LOCATION cell, GRID_ALIGN align)
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    s_nTickIndex = table.IndexOf(cell.row, 0) * 32 + cell.column;
    s_tickAlign = align;
}

void PEGraphicsTickCursor::GetTick(GRID_CELL_LOCATION& cell, GRID_ALIGN& align) const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    // The network may have fewer lines now than when the index was stored, so the line is limited
    // to the last one, or to 0 for an empty table.
    const int line = std::min(s_nTickIndex / 32, std::max(table.LastIndex(), 0));
    cell.row = static_cast<BYTE>(table.RowAt(line));
    cell.column = static_cast<BYTE>(s_nTickIndex % 32);
    align = s_tickAlign;
}

void PEGraphicsTickCursor::ClearTickBox()
{
    s_tickBoxNetwork = 0;
    s_tickBoxCell = GRID_CELL_LOCATION{};
}

BOOL PEGraphicsTickCursor::SyncTickCursor()
{
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    GRID_MATRIX_ELEMENT element;
    const LONG status = PEModel().GetElement(m_pouId, static_cast<WORD>(m_nNetwork), cell, &element);
    if (status != 0)
    {
        ReportError(status);
        return FALSE;
    }
    // Outside a box there is no pin, which is not an error. The centre alignment stored here also
    // keeps the shortcut below from reusing an old pin when the cursor returns to the same box.
    if (element.graphic != BOX_POWER && element.graphic != BOX_NO_POWER)
    {
        s_bTickActive = FALSE;
        SetTick(cell, GRID_ALIGN_CENTER);
        return TRUE;
    }
    s_bTickActive = TRUE;
    // A pin already chosen in this box is kept; otherwise each sync would jump back to the closest
    // one.
    if (s_tickAlign != GRID_ALIGN_CENTER && s_tickBoxNetwork == static_cast<WORD>(m_nNetwork) && s_tickBoxCell == cell)
        return TRUE;
    GRID_CELL_LOCATION pin;
    GRID_ALIGN align = GRID_ALIGN_CENTER;
    const LONG tick = PEModel().GetClosestInstTick(m_pouId, static_cast<WORD>(m_nNetwork), cell, &pin, &align);
    if (tick != 0)
    {
        // These two codes only say that no pin is available, so they are not reported, but the
        // tick still goes inactive.
        if (tick != kNoPinCode && tick != kNothingThereCode)
            ReportError(tick);
        s_bTickActive = FALSE;
        ClearTickBox();
        return FALSE;
    }
    s_tickBoxNetwork = static_cast<WORD>(m_nNetwork);
    // Remembers the box cell, not the pin cell, because the check above compares it with the grid
    // cursor.
    s_tickBoxCell = cell;
    SetTick(pin, align);
    return TRUE;
}

BOOL PEGraphicsTickCursor::NextTick()
{
    if (!s_bTickActive)
        return FALSE;
    GRID_CELL_LOCATION cell;
    GRID_ALIGN align = GRID_ALIGN_CENTER;
    GetTick(cell, align);
    GRID_CELL_LOCATION next;
    GRID_ALIGN nextAlign = GRID_ALIGN_CENTER;
    const LONG status =
        PEModel().GetNextInstTick(m_pouId, static_cast<WORD>(m_nNetwork), cell, align, &next, &nextAlign);
    if (status != 0)
    {
        if (status != kNothingThereCode)
            ReportError(status);
        // Running past the last pin also ends here. Further calls return FALSE until a sync, a
        // click or ResetShared activates the tick again.
        s_bTickActive = FALSE;
        ClearTickBox();
        return FALSE;
    }
    SetTick(next, nextAlign);
    return TRUE;
}

BOOL PEGraphicsTickCursor::TickCursorFromPoint(int x, int y, int hScroll)
{
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int height = std::max(PEGraphicsProperties::LineHeight(), 1);
    // Adds the part of a column that is scrolled away; whole columns are added below. With width
    // 100, scroll 250 and x = 60, x becomes 110 and the column 2 + 1 = 3.
    x += hScroll % width;
    if (x < 0)
        return FALSE;
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int column = hScroll / width + x / width;
    const int line = y / height;
    // Line and column serve only as a range check. The cell examined next is that of the grid
    // cursor, so the cursor has to be moved to the click beforehand.
    if (line > table.LastIndex() || column >= 32)
        return FALSE;
    PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    GRID_MATRIX_ELEMENT element;
    LONG status = PEModel().GetElement(m_pouId, static_cast<WORD>(m_nNetwork), cell, &element);
    if (status != 0)
    {
        ReportError(status);
        return FALSE;
    }
    if (element.graphic != BOX_POWER && element.graphic != BOX_NO_POWER)
        return TRUE;
    // x already contains the scroll remainder, so x % width is the offset within the cell.
    const GRID_ALIGN side = x % width > PEGraphicsProperties::XMiddle() ? GRID_ALIGN_RIGHT : GRID_ALIGN_LEFT;
    int modifiable = 0;
    status = PEModel().IsModifiableTick(m_pouId, static_cast<WORD>(m_nNetwork), cell, side, &modifiable);
    if (status != 0)
    {
        ReportError(status);
        return FALSE;
    }
    if (modifiable)
    {
        s_bTickActive = TRUE;
        SetTick(cell, side);
        s_tickBoxNetwork = static_cast<WORD>(m_nNetwork);
        s_tickBoxCell = cell;
        return TRUE;
    }
    GRID_RECTANGLE rect;
    cursor.GetCursorRect(rect);
    // The pin on this side cannot be modified. If the remembered box lies in the start column and
    // row range of the cursor rectangle, the cursor returns to it; otherwise the pin is derived
    // anew. The result is TRUE even if that finds none.
    const BOOL inRect = s_tickBoxNetwork == rect.start.network && s_tickBoxCell.column == rect.start.cell.column &&
                        s_tickBoxCell.row >= rect.start.cell.row && s_tickBoxCell.row <= rect.end.cell.row;
    if (inRect)
        cursor.SetCursorCell(s_tickBoxCell);
    else
        SyncTickCursor();
    return TRUE;
}
