// PECodeGraphicsSelection: anchor, extension and normalisation of a network's cell selection.
#include <ProgramEditor/graphics/PECodeGraphicsSelection.h>

#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>

#include <algorithm>

// Keeps a network's cell selection as two corners plus an active flag. A drag runs StartAt to set
// the anchor, then ExtendTo, which moves the end corner and lets Normalise either drop the
// selection or widen it to the whole network. Corners hold row, column and region, and
// PEGraphicsTable turns row and region into a display line wherever two corners must be ordered.
BOOL PECodeGraphicsSelection::HasSelection() const
{
    // Protection only masks the selection here; m_bActive keeps its value.
    if (IsProtected())
        return FALSE;
    return m_bActive;
}

// Collapses both corners onto the cursor's present location, so later line comparisons start from
// there. Network and area of the corners stay as they were.
int PECodeGraphicsSelection::Clear()
{
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    for (GRID_CORNER* corner : {&m_rect.start, &m_rect.end})
    {
        corner->cell = location.cell;
        corner->region = location.region;
    }
    m_bActive = FALSE;
    return 1;
}

void PECodeGraphicsSelection::LocationOf(int x, int y, GRID_CORNER& corner) const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int height = std::max(PEGraphicsProperties::LineHeight(), 1);
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int line = std::min(y / height, std::max(table.LastIndex(), 0));
    corner.network = static_cast<WORD>(m_nNetwork);
    corner.area = GRID_AREA_CELLS;
    corner.cell = GridCell(table.RowAt(line), std::min(x / width, 31));
    corner.region = table.LineAt(line);
}

int PECodeGraphicsSelection::StartAt(int x, int y)
{
    LocationOf(x, y, m_rect.start);
    m_rect.end = m_rect.start;
    m_bActive = FALSE;
    return 1;
}

// The flag is set before Normalise, which clears it again when both corners share one cell.
int PECodeGraphicsSelection::ExtendTo(int x, int y)
{
    LocationOf(x, y, m_rect.end);
    m_bActive = TRUE;
    Normalise();
    return 1;
}

void PECodeGraphicsSelection::Normalise()
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int s = table.IndexOf(m_rect.start.cell.row, m_rect.start.region);
    const int e = table.IndexOf(m_rect.end.cell.row, m_rect.end.region);
    if (s > e)
    {
        m_rect.start.region = table.LastLineOfRow(m_rect.start.cell.row);
        m_rect.end.region = 0;
    }
    else
    {
        m_rect.start.region = 0;
        m_rect.end.region = table.LastLineOfRow(m_rect.end.cell.row);
    }
    // Only cells are compared, so a drag between two lines of the same cell selects nothing.
    if (m_rect.start.cell == m_rect.end.cell)
    {
        m_bActive = FALSE;
        return;
    }
    const int last = std::max(table.LastIndex(), 0);
    // Two different cells select the whole network, from cell (0, 0) to column 31 of the last
    // line, whichever way the drag went.
    m_rect.start.cell = GridCell(0, 0);
    m_rect.start.region = 0;
    m_rect.end.cell = GridCell(table.RowAt(last), 31);
    m_rect.end.region = table.LineAt(last);
}

// Tests display lines only; the cursor's column and m_bActive play no part.
BOOL PECodeGraphicsSelection::ContainsCursor() const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    const int c = table.IndexOf(location.cell.row, location.region);
    const int s = table.IndexOf(m_rect.start.cell.row, m_rect.start.region);
    const int e = table.IndexOf(m_rect.end.cell.row, m_rect.end.region);
    return c >= std::min(s, e) && c <= std::max(s, e);
}

void PECodeGraphicsSelection::GetSelectionRect(GRID_RECTANGLE& rect) const
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    rect = m_rect;
    // Only the caller's copy is put in order; m_rect is left alone.
    if (table.IndexOf(rect.start.cell.row, rect.start.region) > table.IndexOf(rect.end.cell.row, rect.end.region))
        std::swap(rect.start, rect.end);
}
