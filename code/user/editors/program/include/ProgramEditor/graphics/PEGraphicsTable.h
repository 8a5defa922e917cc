// PEGraphicsTable: the display lines of one LAD/FBD network (three per LAD row: operand above,
// element, operand below; one per FBD row), and for printing the strip layout of a network
// wider than the page.
#pragma once

#include <ProgramEditor/graphics/PEGraphicsBase.h>

#include <ExecgateInterfaces/GridRecords.h>

#include <vector>

class PEGraphicsTable : public PEGraphicsBase
{
public:
    PEGraphicsTable(CWnd* pControl, int kind, const Pd_ID& pouId, short network, BOOL split = FALSE);

    // Reads the network's dimensions and lays the lines out again; FALSE (reported) when the
    // model call failed, the table is then empty.
    BOOL Rebuild();
    int Count() const { return static_cast<int>(m_lines.size()); }
    int LastIndex() const { return Count() - 1; }
    int LastRow() const;
    int RowAt(int index) const;
    int LineAt(int index) const;
    int IndexOf(int row, int line) const;
    BOOL Contains(int row, int line) const;
    int LastLineOfRow(int row) const;
    int StripCount() const;
    int ScaleRows(int rows);
    void MapToSplit(GRID_CELL_LOCATION& cell) const;
    static int ColumnCount() { return 32; }
    BOOL IsOverflow() const { return m_bOverflow; }
    BOOL IsSplit() const { return m_bSplit; }
    int Rows() const { return m_nRows; }
    int Columns() const { return m_nColumns; }
    int DrawColumns() const { return m_nDrawColumns; }
    int ColumnsPerStrip() const { return m_nColumnsPerStrip; }
    void SetColumnsPerStrip(int columns) { m_nColumnsPerStrip = columns; }

    // The width in pixels the program editor view gave its networks at its last layout.
    static void SetNetworkWidth(int width) { s_nNetworkWidth = width; }
    static int NetworkWidth() { return s_nNetworkWidth; }

private:
    void Append(int row, int line) { m_lines.push_back(static_cast<WORD>((row & 0xFF) | ((line & 0xFF) << 8))); }

    std::vector<WORD> m_lines;
    int m_nRows = 0;
    int m_nColumns = 0;
    int m_nDrawColumns = 0;
    int m_nColumnsPerStrip = 5;
    BOOL m_bSplit = FALSE;
    BOOL m_bOverflow = FALSE;
    static int s_nNetworkWidth;
};
