// The trend view's drawing cell controls: the value cell of a word row and of a bit row, the
// graph cell of each, the time scale over the graphs and the cursor mark of the current row.
// The chart view registers one of each under its control id and has the cell of that id
// drawn by it; the geometry and the drawing are PdTrendPainter's.
#pragma once

#include <TableEditors/PdChtGridData.h>
#include <TableEditors/PdTrendPainter.h>

#include <vector>

class PdGridBaseCellControl
{
public:
    virtual ~PdGridBaseCellControl() = default;
    // Draws the cell from its row record (null: the empty cell).
    virtual void Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow) = 0;

    static int GetDivisionCount(const CRect& rect) { return PdTrendPainter::GetDivisionCount(rect); }
    // The widest of the texts (an empty text counts as one blank).
    static int GetMaxTextWidth(CDC* pDC, const std::vector<CString>& texts);
    static void DrawZigzag(CDC* pDC, int x, int y, int nWidth, COLORREF color)
    {
        PdTrendPainter::DrawZigzag(pDC, x, y, nWidth, color);
    }
};

class PdGridUnitsCellControl final : public PdGridBaseCellControl
{
public:
    void Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow) override { PdTrendPainter::DrawUnits(pDC, cell, pRow, false); }
};

class PdGridUnitsCellBOOLControl final : public PdGridBaseCellControl
{
public:
    void Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow) override { PdTrendPainter::DrawUnits(pDC, cell, pRow, true); }
};

class PdGridGraphCellControl final : public PdGridBaseCellControl
{
public:
    void Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow) override
    {
        m_nPlotHeight = cell.Height() - 6;
        PdTrendPainter::DrawWordGraph(pDC, cell, pRow);
    }
    int m_nPlotHeight = 0;
};

class PdGridGraphCellBOOLControl final : public PdGridBaseCellControl
{
public:
    void Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow) override { PdTrendPainter::DrawBitGraph(pDC, cell, pRow); }
};

class PdGridScaleHeaderControl final : public PdGridBaseCellControl
{
public:
    // The scale of the row's time base (the record's, 1-6).
    void Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow) override;
    int m_nScaleKind = 1;
    int m_nLabelSpacing = 4;
    int m_nScaleFactor = 4;
};

class PdGridCursorHeaderControl final : public PdGridBaseCellControl
{
public:
    void Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow) override { PdTrendPainter::DrawCursor(pDC, cell); }
};
