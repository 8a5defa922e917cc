// PdTrendPainter: trend cell geometry and drawing.
#include <TableEditors/trend/PdTrendPainter.h>

#include <TableEditors/charts/PdChtOperandText.h>

#include <Controls/PdColor.h>
#include <EditorFramework/PdGridCellControls.h>

#include <algorithm>
#include <cmath>

namespace
{
// The representation of a row's samples: by its display format.
enum class TrendValueType
{
    Signed,
    Real,
    Unsigned,
};

// The type decides how the same stored value is read. A format other than signed or float falls
// back to the raw unsigned value.
TrendValueType TrendTypeOf(const CHT_ELEMENT& row)
{
    if (row.format == STATUS_FORMAT_SIGNED)
        return TrendValueType::Signed;
    if (row.format == STATUS_FORMAT_FLOAT)
        return TrendValueType::Real;
    return TrendValueType::Unsigned;
}

double TrendNumber(const TREND_VALUE& value, TrendValueType type)
{
    switch (type)
    {
    case TrendValueType::Signed:
        return static_cast<double>(value.AsSigned());
    case TrendValueType::Real:
        return static_cast<double>(value.AsFloat());
    case TrendValueType::Unsigned:
        break;
    }
    return static_cast<double>(value.m_dwValue);
}

CString TrendText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

COLORREF TrendColor(int nIndex)
{
    return PdColor::GetColor(nIndex);
}

// An empty text counts as one space, so blank lines give the column a small width too.
int TrendMaxTextWidth(CDC* pDC, const std::vector<CString>& texts)
{
    int nWidth = 0;
    for (const CString& text : texts)
        nWidth = std::max(nWidth, pDC->GetTextExtent(text.IsEmpty() ? CString(" ") : text).cx);
    return nWidth;
}
} // namespace

// Turns samples into points from right to left, 10 pixels apart: sample 0 lies 10 pixels inside
// the right edge. One more point than there are divisions is allowed, because n lines need n + 1
// ends.
std::vector<PdTracePoint> PdTrendPainter::WordTrace(const CRect& plot, const CHT_ELEMENT& row)
{
    std::vector<PdTracePoint> points;
    const int nSamples = static_cast<int>(row.trendValues.GetSize());
    const int n = std::min(nSamples, GetDivisionCount(plot) + 1);
    if (n <= 0)
        return points;
    const TrendValueType type = TrendTypeOf(row);
    // Limits and samples are read with the same type, otherwise the scaling would compare unlike
    // numbers.
    const double maximum = TrendNumber(row.maximum, type);
    const double minimum = TrendNumber(row.minimum, type);
    const int h = plot.bottom - plot.top;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const TREND_VALUE& sample = row.trendValues[i];
        PdTracePoint point;
        point.x = plot.right - 10 - 10 * i;
        if (maximum > minimum)
        {
            const double scaled = (TrendNumber(sample, type) - minimum) / (maximum - minimum) * h;
            // Pixel rows grow downwards, so the scaled height is taken from the bottom. With top
            // 3, height 40 and a range of 0 to 100, a sample of 25 scales to 10 and gives y = 3 +
            // 40 - 10 = 33.
            point.y = plot.top + h - static_cast<int>(std::floor(scaled + 0.5));
        }
        else
        {
            // Without a range the trace runs along the middle of the plot.
            point.y = plot.top + h / 2;
        }
        // The first point has nothing to join to. An inactive sample only moves the pen, which
        // leaves a gap between it and the sample on its right.
        point.bDraw = i > 0 && sample.m_dwActive != 0;
        points.push_back(point);
    }
    return points;
}

// Draws a square wave: a sample covers the 10 pixels to its left, at the top for a nonzero value
// and at the bottom for zero. As a sample is a whole segment here and not a point, the limit is
// the division count without the extra one.
std::vector<PdTracePoint> PdTrendPainter::BitTrace(const CRect& plot, const CHT_ELEMENT& row)
{
    std::vector<PdTracePoint> points;
    const int nSamples = static_cast<int>(row.trendValues.GetSize());
    const int n = std::min(nSamples, GetDivisionCount(plot));
    if (n <= 0)
        return points;
    auto levelOf = [&](int i) { return row.trendValues[i].m_dwValue != 0 ? plot.top : plot.bottom; };
    int x = plot.right - 10;
    int level = levelOf(0);
    // The start point places the pen; DrawTrace would otherwise draw from wherever the pen was.
    points.push_back({x, level, false});
    for (int i = 0; i < n; ++i)
    {
        const bool bValid = row.trendValues[i].m_dwActive != 0;
        const int sampleLevel = levelOf(i);
        if (sampleLevel != level)
        {
            level = sampleLevel;
            // A change of level adds a point at the same x, which makes the vertical edge. With
            // right 200, top 3, bottom 43 and active samples 1, 0 the points are (190,3), (180,3),
            // (180,43), (170,43).
            points.push_back({x, level, bValid});
        }
        x -= 10;
        points.push_back({x, level, bValid});
    }
    return points;
}

// Places a tick at the x of each word sample, using the same formula as WordTrace; the two must
// change together or the scale drifts from the traces. Every fourth tick has a label, or every
// fifth for kinds 3 and 5.
std::vector<PdScaleTick> PdTrendPainter::ScaleTicks(const CRect& plot, int nKind)
{
    int nSpacing = 4;
    int nFactor = 4;
    switch (nKind)
    {
    case 2:
        nFactor = 2;
        break;
    case 3:
    case 5:
        nSpacing = 5;
        nFactor = 1;
        break;
    case 4:
    case 6:
        nFactor = 5;
        break;
    default:
        break;
    }
    const CString seconds = TrendText(18903);
    const CString minutes = TrendText(18904);
    std::vector<PdScaleTick> ticks;
    const int n = GetDivisionCount(plot);
    for (int i = 0; i <= n; ++i)
    {
        PdScaleTick tick;
        tick.x = plot.right - 10 - 10 * i;
        tick.bLabel = i % nSpacing == 0;
        // Labelled ticks are 6 pixels high, the others 3.
        tick.yTop = plot.bottom - (tick.bLabel ? 6 : 3);
        if (tick.bLabel)
        {
            // The factor divides for some kinds and multiplies for others. At tick 8, kind 1 shows
            // 8 / 4 = 2 and kind 2 shows 8 / 2 = 4, while kind 4 shows 5 * 8 = 40.
            switch (nKind)
            {
            case 4:
                tick.label.Format("%d%s", nFactor * i, seconds.GetString());
                break;
            case 5:
                tick.label.Format("%d%s", i / nFactor, minutes.GetString());
                break;
            case 6:
                tick.label.Format("%d%s", nFactor * i, minutes.GetString());
                break;
            default:
                tick.label.Format("%d%s", i / nFactor, seconds.GetString());
                break;
            }
        }
        ticks.push_back(tick);
    }
    return ticks;
}

// Relies on the pen position left by the previous point, so the points must be drawn in their
// order and the first must have bDraw unset.
void PdTrendPainter::DrawTrace(CDC* pDC, const std::vector<PdTracePoint>& points)
{
    for (const PdTracePoint& point : points)
    {
        if (point.bDraw)
            pDC->LineTo(point.x, point.y);
        else
            pDC->MoveTo(point.x, point.y);
    }
}

// A null row still clears the cell to the background colour, so an empty row shows no old trace.
void PdTrendPainter::DrawWordGraph(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow)
{
    pDC->FillSolidRect(cell, TrendColor(121));
    CPen pen(PS_SOLID, 1, TrendColor(135));
    CPen* pOld = pDC->SelectObject(&pen);
    CRect plot = cell;
    plot.DeflateRect(3, 3);
    if (pRow != nullptr)
        DrawTrace(pDC, WordTrace(plot, *pRow));
    // The old pen goes back before the local one is destroyed, since a pen must not be deleted
    // while it is selected in a device context.
    pDC->SelectObject(pOld);
}

void PdTrendPainter::DrawBitGraph(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow)
{
    pDC->FillSolidRect(cell, TrendColor(121));
    CPen pen(PS_SOLID, 1, TrendColor(135));
    CPen* pOld = pDC->SelectObject(&pen);
    CRect plot = cell;
    plot.DeflateRect(3, 3);
    if (pRow != nullptr)
        DrawTrace(pDC, BitTrace(plot, *pRow));
    pDC->SelectObject(pOld);
}

// Doesn't fill the cell first, unlike the graphs, because the scale is laid over a header that is
// already drawn.
void PdTrendPainter::DrawScale(CDC* pDC, const CRect& cell, int nKind)
{
    CRect plot = cell;
    plot.DeflateRect(3, 3);
    const std::vector<PdScaleTick> ticks = ScaleTicks(plot, nKind);
    CPen pen(PS_SOLID, 1, TrendColor(125));
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(TrendColor(125));
    for (const PdScaleTick& tick : ticks)
    {
        pDC->MoveTo(tick.x, tick.yTop);
        pDC->LineTo(tick.x, plot.bottom);
        if (!tick.bLabel)
            continue;
        // The label box is 40 pixels wide, just the distance between labels at a spacing of 4, so
        // neighbouring boxes meet without overlapping. Its bottom is where the labelled ticks
        // begin.
        CRect label(tick.x - 17, cell.top, tick.x + 23, plot.bottom - 6);
        pDC->DrawText(tick.label, &label, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (!ticks.empty())
    {
        pDC->MoveTo(plot.right - 10, plot.bottom - 1);
        pDC->LineTo(ticks.back().x - 1, plot.bottom - 1);
    }
    pDC->SelectObject(pOld);
}

// Draws two columns of lines: captions on the left, the row's texts on the right. They pair up by
// index, so a line added to one list needs its partner in the other.
void PdTrendPainter::DrawUnits(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, bool bBit, DWORD userFlags)
{
    pDC->FillSolidRect(cell, TrendColor(121));
    if (pRow == nullptr)
        return;
    CRect rect = cell;
    rect.DeflateRect(3, 3);
    DrawStatusIcon(pDC, rect.left, rect.top, userFlags);
    pDC->SetBkMode(TRANSPARENT);
    const COLORREF label = TrendColor(125);
    std::vector<CString> left;
    if (bBit)
        left = {CString(), TrendText(18900)};
    else
        left = {CString(), CString(), TrendText(18900), TrendText(18902), TrendText(18901)};
    DrawTextLines(pDC, left, std::vector<COLORREF>(left.size(), label), rect);

    const DWORD flags = pRow->flags;
    const CString operand = PdChtFormatEntry(pRow->operandText, pRow->addressText, flags);
    std::vector<CString> right;
    std::vector<COLORREF> colors;
    right.push_back(operand);
    colors.push_back(!bBit && (flags & 0x4) ? TrendColor(139) : TrendColor(128));
    if (bBit)
    {
        // The trend's own current text comes first; the row's general one fills in when that is
        // empty.
        right.push_back(pRow->trendCurrentText.IsEmpty() ? pRow->currentText : pRow->trendCurrentText);
        colors.push_back(TrendColor(130));
    }
    else
    {
        right.push_back(pRow->formatText);
        colors.push_back(TrendColor(133));
        for (const CString* pText : {&pRow->trendCurrentText, &pRow->trendMaxText, &pRow->trendMinText})
        {
            right.push_back(*pText);
            colors.push_back(TrendColor(130));
        }
    }
    CRect values = rect;
    // The values begin 10 pixels after the widest caption.
    values.left = rect.left + TrendMaxTextWidth(pDC, left) + 10;
    std::vector<CRect> lines;
    DrawTextLines(pDC, right, colors, values, &lines);
    // Without either of the two low flags there is no mark to draw under the operand.
    if ((flags & 0x3) == 0 || lines.empty())
        return;
    COLORREF mark = TrendColor((flags & 0x1) ? 141 : 140);
    if (bBit)
        mark = TrendColor((flags & 0x2) ? 140 : 141);
    const int nWidth = pDC->GetTextExtent(operand).cx;
    DrawZigzag(pDC, values.left, lines[0].bottom - 1, nWidth, mark);
}

void PdTrendPainter::DrawCursor(CDC* pDC, const CRect& cell)
{
    CRect rect = cell;
    rect.DeflateRect(3, 3);
    // The cursor mark: a small solid triangle pointing at the row.
    const int x = rect.right - 16;
    // Centres a 16 pixel box on the row's height. The triangle's tip, at y + 8, falls on the
    // middle.
    const int y = rect.top + (rect.bottom - rect.top) / 2 - 8;
    POINT points[3] = {{x + 4, y + 2}, {x + 12, y + 8}, {x + 4, y + 14}};
    CPen pen(PS_SOLID, 1, TrendColor(125));
    CPen* pOld = pDC->SelectObject(&pen);
    CBrush brush(TrendColor(125));
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(points, 3);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOld);
}

// One icon at most is drawn, and the lowest of the three bits wins: flags of 6 have both 2 and 4
// set and give icon 362. Returns the icon id, or 0 when nothing was drawn.
UINT PdTrendPainter::DrawStatusIcon(CDC* pDC, int x, int y, DWORD userFlags)
{
    UINT nIcon = 0;
    if (userFlags & 2)
        nIcon = 362;
    else if (userFlags & 4)
        nIcon = 360;
    else if (userFlags & 8)
        nIcon = 363;
    if (nIcon != 0)
        PdDrawStatusIcon(pDC, x, y, nIcon);
    return nIcon;
}

// Drops characters from the end until the rest fits with the dots. The bare dots are returned even
// if they are wider than the space.
CString PdTrendPainter::FitTextWithEllipsis(CDC* pDC, const CString& text, int nWidth)
{
    if (pDC->GetTextExtent(text).cx <= nWidth)
        return text;
    const CString ellipsis("...");
    for (int n = text.GetLength() - 1; n > 0; --n)
    {
        CString cut = text.Left(n) + ellipsis;
        if (pDC->GetTextExtent(cut).cx <= nWidth)
            return cut;
    }
    return ellipsis;
}

// Stacks the texts downwards from the top of rect, which is a copy, so the caller's rectangle
// stays as it was. Line rectangles are appended to pLineRects, not written over what it holds.
void PdTrendPainter::DrawTextLines(CDC* pDC, const std::vector<CString>& texts, const std::vector<COLORREF>& colors,
                                   CRect rect, std::vector<CRect>* pLineRects)
{
    for (size_t i = 0; i < texts.size(); ++i)
    {
        pDC->SetTextColor(i < colors.size() ? colors[i] : COLORREF(0));
        CRect line = rect;
        const CString& text = texts[i].IsEmpty() ? CString(" ") : texts[i];
        // An empty text is measured as a space so that it still takes up a line; with no height
        // the captions and values would lose their pairing.
        const int nHeight = std::max(static_cast<int>(pDC->GetTextExtent(text).cy), 1);
        line.bottom = line.top + nHeight;
        pDC->DrawText(FitTextWithEllipsis(pDC, texts[i], rect.Width()), &line, DT_SINGLELINE | DT_NOPREFIX);
        if (pLineRects != nullptr)
            pLineRects->push_back(line);
        rect.top += nHeight;
    }
}

// Steps 2 pixels right per stroke, going down to y + 2 and back to y in turn. A width of 10 gives
// five strokes and ends at the lower level.
void PdTrendPainter::DrawZigzag(CDC* pDC, int x, int y, int nWidth, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(x, y);
    int nLevel = y;
    for (int i = 0; i < nWidth / 2; ++i)
    {
        nLevel = (i % 2 == 0) ? y + 2 : y;
        x += 2;
        pDC->LineTo(x, nLevel);
    }
    pDC->SelectObject(pOld);
}
