// PdTrendPainter: what the trend view of a status chart draws in its cells: the value cell of
// a word or bit row (operand, format and values), the graph cell of a word row (a trace that
// moves from right to left, one sample every 10 pixels) or of a bit row (a square wave), the
// time scale over the graphs and the cursor mark of the current row. The geometry is worked
// out apart from the drawing so that it can be checked point by point.
#pragma once

#include <Execgate/ExecCht.h>

#include <afx/CString.h>
#include <ui/drawing/CDC.h>

#include <vector>

// One point of a trace: a line is drawn to it, or the pen only moves there (a gap).
struct PdTracePoint
{
    int x = 0;
    int y = 0;
    bool bDraw = false;
    bool operator==(const PdTracePoint&) const = default;
};

// One tick of the time scale: long ticks carry a label.
struct PdScaleTick
{
    int x = 0;
    int yTop = 0;
    bool bLabel = false;
    CString label;
};

class PdTrendPainter
{
public:
    // The number of 10-pixel divisions of a cell.
    static int GetDivisionCount(const CRect& rect) { return (rect.right - rect.left) / 10 - 1; }

    // The word trace of a row in the plot rectangle (the cell shrunk by 3 pixels).
    static std::vector<PdTracePoint> WordTrace(const CRect& plot, const CHT_ELEMENT& row);
    // The square wave of a bit row.
    static std::vector<PdTracePoint> BitTrace(const CRect& plot, const CHT_ELEMENT& row);
    // The ticks of the time scale of kind 1-6 (the time base).
    static std::vector<PdScaleTick> ScaleTicks(const CRect& plot, int nKind);

    // Drawing of the cells; pRow null draws the empty cell.
    static void DrawWordGraph(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow);
    static void DrawBitGraph(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow);
    static void DrawScale(CDC* pDC, const CRect& cell, int nKind);
    // The value cell; userFlags select the status icon at its top left.
    static void DrawUnits(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, bool bBit, DWORD userFlags = 0);
    static void DrawCursor(CDC* pDC, const CRect& cell);
    // The status icon of a cell's user flags: 2 the error icon; else 4 the note, or 8 the
    // warning; else nothing. Answers the icon drawn (0: none).
    static UINT DrawStatusIcon(CDC* pDC, int x, int y, DWORD userFlags);
    // Each text on its own line from the rectangle's top, in its own colour, a line as high
    // as its text; a text wider than the rectangle ends in an ellipsis. pLineRects receives
    // the rectangle of each line.
    static void DrawTextLines(CDC* pDC, const std::vector<CString>& texts, const std::vector<COLORREF>& colors,
                              CRect rect, std::vector<CRect>* pLineRects = nullptr);
    // The text cut to a width with "..." at its end (unchanged when it fits).
    static CString FitTextWithEllipsis(CDC* pDC, const CString& text, int nWidth);
    // A 1-pixel zigzag from (x, y), width / 2 steps of 2 pixels, starting downwards.
    static void DrawZigzag(CDC* pDC, int x, int y, int nWidth, COLORREF color);

private:
    static void DrawTrace(CDC* pDC, const std::vector<PdTracePoint>& points);
};
