// The trend view's drawing cell controls: the value cell of a word row and of a bit row, the
// graph cell of each, the time scale over the graphs and the cursor mark of the current row.
// The chart view registers one of each with its grid under the control id that the cells'
// styles name, and the grid owns them. The data cells are drawn from their row record with
// its recorded values (DrawTrendCell); the two header controls are drawn by the grid's
// header, the scale from the time base that the header style carries as its user object.
#pragma once

#include <TableEditors/charts/PdChtGridData.h>
#include <TableEditors/trend/PdTrendPainter.h>

#include <ui/controls/CZelGrid.h>

#include <vector>

class PdGridBaseCellControl : public IZelGridCellControl
{
public:
    // Draws a data cell from its row record (null: the empty cell); userFlags are the cell
    // style's (the status icons).
    virtual void DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, DWORD userFlags) = 0;

    static int GetDivisionCount(const CRect& rect) { return PdTrendPainter::GetDivisionCount(rect); }
    // The status icon of the style's user flags: flag 2 icon 362; else flag 4 icon 360, or
    // flag 8 icon 363; else none.
    static void DrawStatusIcon(CDC* pDC, int x, int y, const CZelGridStyle& style);
    // The widest of the texts (an empty text counts as one blank).
    static int GetMaxTextWidth(CDC* pDC, const std::vector<CString>& texts);
    // Each text on its own line from the rectangle's top, in its own colour, cut with an
    // ellipsis where it is too wide.
    static void DrawTextLines(CDC* pDC, const std::vector<CString>& texts, const std::vector<COLORREF>& colors,
                              const CRect& rect)
    {
        PdTrendPainter::DrawTextLines(pDC, texts, colors, rect);
    }
    static void DrawZigzag(CDC* pDC, int x, int y, int nWidth, COLORREF color)
    {
        PdTrendPainter::DrawZigzag(pDC, x, y, nWidth, color);
    }
};

class PdGridUnitsCellControl final : public PdGridBaseCellControl
{
public:
    void DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, DWORD userFlags) override
    {
        PdTrendPainter::DrawUnits(pDC, cell, pRow, false, userFlags);
    }
};

class PdGridUnitsCellBOOLControl final : public PdGridBaseCellControl
{
public:
    void DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, DWORD userFlags) override
    {
        PdTrendPainter::DrawUnits(pDC, cell, pRow, true, userFlags);
    }
};

class PdGridGraphCellControl final : public PdGridBaseCellControl
{
public:
    void DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, DWORD) override
    {
        m_nPlotHeight = cell.Height() - 6;
        PdTrendPainter::DrawWordGraph(pDC, cell, pRow);
    }
    int m_nPlotHeight = 0;
};

class PdGridGraphCellBOOLControl final : public PdGridBaseCellControl
{
public:
    void DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, DWORD) override
    {
        PdTrendPainter::DrawBitGraph(pDC, cell, pRow);
    }
};

// The time scale in the header cell over the graphs.
class PdGridScaleHeaderControl final : public PdGridBaseCellControl
{
public:
    // The scale of the row's time base (the record's, 1-6).
    void DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, DWORD) override;
    // The header cell: the scale kind is the style's user object (the time base, 1-6).
    BOOL Draw(CDC* pDC, const CRect& rect, int nRow, int nCol, const CZelGridStyle& style) override;
    // Takes the label spacing and factor of a scale kind (anything outside 1-6 is kind 1).
    void SetScaleKind(int nKind);
    int m_nScaleKind = 1;
    int m_nLabelSpacing = 4;
    int m_nScaleFactor = 4;
};

// The cursor in the row header of the current row.
class PdGridCursorHeaderControl final : public PdGridBaseCellControl
{
public:
    explicit PdGridCursorHeaderControl(const CZelGrid* pGrid = nullptr) : m_pGrid(pGrid) {}
    void DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT*, DWORD) override
    {
        PdTrendPainter::DrawCursor(pDC, cell);
    }
    // The row header cell: marked only when its row holds the grid's current cell.
    BOOL Draw(CDC* pDC, const CRect& rect, int nRow, int nCol, const CZelGridStyle& style) override;

private:
    const CZelGrid* m_pGrid;
};
