// PEGraphicsTable: mapping between matrix rows and display lines.
#include <ProgramEditor/graphics/PEGraphicsTable.h>

#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/model/PENetworkModel.h>

// Translates between matrix rows and the display lines of a network. Rebuild asks the model for
// the dimensions and fills m_lines, whose entries hold the row in the low byte and the line within
// the row above it. The lookup methods search that list. In split mode a wide network is cut into
// strips stacked below each other, which multiplies the rows; MapToSplit moves a cell to its place
// there.
int PEGraphicsTable::s_nNetworkWidth = 500;

PEGraphicsTable::PEGraphicsTable(CWnd* pControl, int kind, const Pd_ID& pouId, short network, BOOL split)
    : PEGraphicsBase(pControl, kind, pouId, network), m_bSplit(split)
{
    const int cellWidth = PEGraphicsProperties::CellWidth();
    if (split && cellWidth != 0)
    {
        const int perPage = s_nNetworkWidth / cellWidth;
        // Must be set before Rebuild, which scales the rows by it. 500 / 100 gives 6 columns per
        // strip, 500 / 200 gives the minimum of 4.
        m_nColumnsPerStrip = perPage < 3 ? 4 : perPage + 1;
    }
    Rebuild();
}

BOOL PEGraphicsTable::Rebuild()
{
    m_lines.clear();
    m_bOverflow = FALSE;
    BYTE rows = 0;
    BYTE columns = 0;
    BYTE drawColumns = 0;
    const LONG status =
        PEModel().GetNetworkDimensions(m_pouId, static_cast<WORD>(m_nNetwork), &rows, &columns, &drawColumns);
    if (status != 0)
    {
        ReportError(status);
        return FALSE;
    }
    m_nRows = rows;
    m_nColumns = columns;
    m_nDrawColumns = drawColumns;
    int n = m_nRows;
    if (m_bSplit)
        n = ScaleRows(m_nRows);
    for (int r = 0; r < n; ++r)
    {
        Append(r, 0);
        if (IsLad())
        {
            Append(r, 1);
            Append(r, 2);
        }
    }
    // One more row follows the last as long as there are fewer than 32. Two LAD rows thus give
    // seven entries.
    if (n < 32)
        Append(n, 0);
    // An overflow also ends with n = 0, so it is excluded from the extra rows of an empty FBD
    // network.
    if (n == 0 && IsFbd() && !m_bOverflow)
    {
        Append(1, 0);
        Append(2, 0);
    }
    return TRUE;
}

int PEGraphicsTable::LastRow() const
{
    return m_lines.empty() ? 0 : m_lines.back() & 0xFF;
}

int PEGraphicsTable::RowAt(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return m_lines[static_cast<size_t>(index)] & 0xFF;
}

int PEGraphicsTable::LineAt(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return m_lines[static_cast<size_t>(index)] >> 8;
}

int PEGraphicsTable::IndexOf(int row, int line) const
{
    if (IsFbd())
        line = 0;
    for (int i = 0; i < Count(); ++i)
    {
        if (RowAt(i) == row && LineAt(i) == line)
            return i;
    }
    // A missing row gives the same result as the first entry; Contains tells them apart.
    return 0;
}

BOOL PEGraphicsTable::Contains(int row, int line) const
{
    for (int i = 0; i < Count(); ++i)
    {
        if (RowAt(i) == row && LineAt(i) == line)
            return TRUE;
    }
    return FALSE;
}

int PEGraphicsTable::LastLineOfRow(int row) const
{
    int index = IndexOf(row, 0);
    int line = LineAt(index);
    while (index + 1 < Count() && RowAt(index + 1) == row)
    {
        ++index;
        line = LineAt(index);
    }
    return line;
}

// Counts the strips after the first. With 6 columns per strip, 5 drawn columns give 0, 6 give 1
// and 10 give 2.
int PEGraphicsTable::StripCount() const
{
    if (m_nColumnsPerStrip <= 2)
        return 0;
    const int c = (m_nDrawColumns - 1) / (m_nColumnsPerStrip - 1);
    if (c > 0)
        return (m_nDrawColumns - 2) / (m_nColumnsPerStrip - 2);
    return c;
}

int PEGraphicsTable::ScaleRows(int rows)
{
    const int scaled = (StripCount() + 1) * rows;
    if (scaled >= 256)
    {
        m_bOverflow = TRUE;
        return 0;
    }
    return scaled;
}

void PEGraphicsTable::MapToSplit(GRID_CELL_LOCATION& cell) const
{
    if (m_nColumnsPerStrip <= 2)
        return;
    int column = cell.column;
    if (column / (m_nColumnsPerStrip - 1) <= 0)
        return;
    // Column 0 stays in the first strip, and each strip takes 4 of the others when there are 6 per
    // strip. Column 7 becomes 6, which is strip 1, column 3, and the row moves down by m_nRows.
    column -= 1;
    const int strip = column / (m_nColumnsPerStrip - 2);
    cell.row = static_cast<BYTE>(cell.row + m_nRows * strip);
    cell.column = static_cast<BYTE>(column % (m_nColumnsPerStrip - 2) + 1);
}
