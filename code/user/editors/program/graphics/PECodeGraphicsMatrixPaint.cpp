// PECodeGraphicsMatrix: painting of a LAD/FBD network's elements, wires and power flow.
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>

#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>
#include <ProgramEditor/graphics/PEGridElement.h>
#include <ProgramEditor/graphics/PEToolTipData.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Sheets/PdOptionPreviews.h>

#include <ui/drawing/CDC.h>

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <optional>

namespace
{
// Paints one network to the screen, a printer or the options preview. PaintVisible and PaintArea
// turn their input into a rectangle of cells and set the scroll and line origin, then
// PaintRectangle prepares pens, font and colours and, for a valid network, draws the elements
// followed by the operands. DrawElements walks the model cell by cell and DrawElement picks the
// routine for each shape. Most lines go through UsePen and DrawLine down to Line, which share the
// current pen and the pen last set on the painter. The pens live only for one PaintRectangle call.
constexpr int kNetworkFontEntry = 11;
constexpr int kOperandFontEntry = 10;
constexpr UINT kOverflowText = 10937;
// Pens of one paint.
enum : int
{
    // These values index m_pens and also kPenColors in CreatePens, so both orders have to match:
    // kPenFlow is 2 and the third colour there is PE_CLR_FLOW.
    kPenLines = 0,
    kPenUnscanned = 1,
    kPenFlow = 2,
    kPenNoFlow = 3,
    kPenAlwaysOn = 4,
    kPenError = 5,
};
} // namespace

BOOL PECodeGraphicsMatrix::IsPrinter(CDC* pDC) const
{
    return pDC != nullptr && pDC->IsPrinting();
}

BOOL PECodeGraphicsMatrix::IsMonochrome(CDC* pDC) const
{
    return IsPrinter(pDC) && !PEGraphicsBase::IsPrintInColor();
}

// Black-only printing overrides preview and palette alike. Even the background index comes out
// black then, so a fill with it would hide the drawing; PaintRectangle fills only when it isn't
// printing.
COLORREF PECodeGraphicsMatrix::Color(CDC* pDC, int index) const
{
    if (IsMonochrome(pDC))
        return PdColor::GetColor(PE_CLR_BLACK);
    return m_bPreview ? PdPreviewColor(index) : PdColor::GetColor(index);
}

CFont* PECodeGraphicsMatrix::Font(int entry) const
{
    if (!m_bPreview)
        return PdFont::GetFont(entry);
    // The sheet makes its sample font afresh at every request (the one it gave before is
    // gone): the preview keeps a copy of each for the whole paint.
    std::unique_ptr<CFont>& copy = m_previewFonts[entry];
    if (!copy)
    {
        copy = std::make_unique<CFont>();
        // Without a sample the stored copy remains a default CFont, so the preview still gets a
        // non-null pointer and later requests for this entry return the same font.
        if (CFont* sample = PdPreviewFont(entry))
            copy->SetQFont(sample->GetQFont());
    }
    return copy.get();
}

// In a selected network all the pens take the selection text colour, so power flow can't be told
// apart by line colour there. The colour table has six entries, which m_pens must not outgrow.
void PECodeGraphicsMatrix::CreatePens(CDC* pDC)
{
    static const int kPenColors[6] = {PE_CLR_EDITOR_GRAPHICS, PE_CLR_UNSCANNED, PE_CLR_FLOW,
                                      PE_CLR_NO_FLOW,         PE_CLR_ALWAYS_ON, PE_CLR_ERROR};
    for (size_t i = 0; i < m_pens.size(); ++i)
    {
        const int index = m_bSelected ? PE_CLR_SELECTION_TEXT : kPenColors[i];
        m_pens[i] = std::make_unique<CPen>(PS_SOLID, 2, Color(pDC, index));
    }
}

// Leaves null pointers behind while the array keeps its size. No device context may still have one
// of these pens selected, so PaintRectangle puts the old pen back first.
void PECodeGraphicsMatrix::DeletePens()
{
    for (size_t i = m_pens.size(); i > 0; --i)
        m_pens[i - 1].reset();
}

// Keeps the first failure of a paint: if status 5 is noted and then 7, the stored value stays 5.
void PECodeGraphicsMatrix::NotePaintFailure(LONG status)
{
    if (m_nPaintFailure == 0)
        m_nPaintFailure = status;
}

// Paints the part of the network that shows in the control. drawCursor doubles as the focus flag,
// which also decides whether DrawPin may highlight the active tick.
BOOL PECodeGraphicsMatrix::PaintVisible(CDC* pDC, BOOL drawCursor, int hScroll)
{
    m_bPrinter = IsPrinter(pDC);
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork, m_bPrinter);
    // Never read by name: it is built for the measures behind the static getters below, so it has
    // to come before the first of them.
    PEGraphicsProperties metrics(m_nKind);
    // A width of at least 1 keeps the divisions below from dividing by zero.
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    m_nHScroll = hScroll;
    m_bHasFocus = drawCursor;
    if (m_pToolTips != nullptr)
        m_pToolTips->Clear();
    // With hScroll 250 and a width of 100 the first column is 2; the remaining 50 pixels are taken
    // off each x in DrawElements. The last column adds the visible count, which covers the column
    // that is only partly scrolled in, and both stop at 31.
    const int firstColumn = std::min(hScroll / width, 31);
    const int lastColumn = std::min(firstColumn + PEGraphicsProperties::VisibleColumns(), 31);
    // Only the lines that meet the area being painted are asked for and drawn; they keep their
    // places in the control.
    const int lineHeight = std::max(PEGraphicsProperties::LineHeight(), 1);
    const CRect& area = PEGraphicsProperties::ClientRect();
    int lastLine = std::max(table.LastIndex(), 0);
    int firstLine = 0;
    if (!m_bPrinter && area.Height() > 0)
    {
        // A line is one band; the first line of its row holds the row's elements.
        firstLine = table.IndexOf(table.RowAt(std::clamp(area.top / lineHeight, 0, lastLine)), 0);
        lastLine = std::clamp((area.bottom - 1) / lineHeight, firstLine, lastLine);
    }
    m_nLineOrigin = firstLine;
    GRID_RECTANGLE rect{};
    rect.start.network = rect.end.network = static_cast<WORD>(m_nNetwork);
    rect.start.area = rect.end.area = GRID_AREA_CELLS;
    rect.start.cell = GridCell(table.RowAt(firstLine), firstColumn);
    rect.start.region = table.LineAt(firstLine);
    rect.end.cell = GridCell(table.RowAt(lastLine), lastColumn);
    rect.end.region = table.LineAt(lastLine);
    m_rectangle = rect;
    const BOOL painted = PaintRectangle(pDC, rect);
    // Comes after the rectangle because the background fill there would wipe out a cursor drawn
    // earlier. It is drawn even when the painting failed.
    if (drawCursor)
    {
        PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
        cursor.DrawCursor(pDC, Color(pDC, PE_CLR_EDITOR_GRAPHICS), hScroll);
    }
    return painted;
}

// Paints a given range of columns and lines without a cursor. The range is moved to the origin:
// its first column starts at x 0 and, since the line origin is 0, its first line at y 0.
BOOL PECodeGraphicsMatrix::PaintArea(CDC* pDC, int firstColumn, int firstLine, int lastColumn, int lastLine)
{
    m_bPrinter = IsPrinter(pDC);
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork, m_bPrinter);
    // The preview takes the options sheet's cell width, not the stored one.
    std::optional<PEGraphicsProperties> metrics;
    // The two cases need different constructors, while the object has to live until the end of the
    // method; the optional gives both.
    if (m_bPreview)
        metrics.emplace();
    else
        metrics.emplace(m_nKind);
    // An overflowing table is replaced by one line of text. That counts as a successful paint, so
    // the result is TRUE.
    if (table.IsOverflow())
    {
        CString text;
        text.LoadString(kOverflowText);
        CFont* oldFont = pDC->SelectObject(Font(kOperandFontEntry));
        const COLORREF oldColor = pDC->SetTextColor(Color(pDC, PE_CLR_DEFAULT_TEXT));
        CRect box(5, 5, 1000, 100);
        pDC->DrawText(text, &box, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        pDC->SetTextColor(oldColor);
        pDC->SelectObject(oldFont);
        return TRUE;
    }
    m_nHScroll = 0;
    m_nLineOrigin = 0;
    // Keeps the upper bound from going below 0, since std::clamp has no defined result when its
    // high limit is under its low one.
    const int last = std::max(table.LastIndex(), 0);
    firstLine = std::clamp(firstLine, 0, last);
    lastLine = std::clamp(lastLine, 0, last);
    firstColumn = std::clamp(firstColumn, 0, 31);
    lastColumn = std::clamp(lastColumn, 0, 31);
    GRID_RECTANGLE rect{};
    rect.start.network = rect.end.network = static_cast<WORD>(m_nNetwork);
    rect.start.area = rect.end.area = GRID_AREA_CELLS;
    rect.start.cell = GridCell(table.RowAt(firstLine), firstColumn);
    rect.start.region = table.LineAt(firstLine);
    rect.end.cell = GridCell(table.RowAt(lastLine), lastColumn);
    rect.end.region = table.LineAt(lastLine);
    m_rectangle = rect;
    return PaintRectangle(pDC, rect);
}

// Sets up the device context, draws, and puts everything back on success and failure alike. A
// failed model query is noted for later rather than reported in the middle of a paint.
BOOL PECodeGraphicsMatrix::PaintRectangle(CDC* pDC, const GRID_RECTANGLE& rect)
{
    m_bPrinter = IsPrinter(pDC);
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork, m_bPrinter);
    const COLORREF background = Color(pDC, m_bSelected ? PE_CLR_SELECTION : PE_CLR_BACKGROUND);
    const COLORREF text = Color(pDC, m_bSelected ? PE_CLR_SELECTION_TEXT : PE_CLR_DEFAULT_TEXT);
    CreatePens(pDC);
    CPen* oldPen = UsePen(pDC, m_pens[kPenLines].get());
    CFont* oldFont = pDC->SelectObject(Font(kNetworkFontEntry));
    const COLORREF oldText = pDC->SetTextColor(text);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (!m_bPrinter)
        pDC->FillSolidRect(PEGraphicsProperties::ClientRect(), background);
    BOOL result = TRUE;
    int valid = 0;
    const LONG status = PEModel().IsValidNet(m_pouId, static_cast<WORD>(m_nNetwork), valid);
    if (status != 0)
    {
        NotePaintFailure(status);
        result = FALSE;
    }
    else if (valid)
    {
        // Operands are skipped when the elements fail, and the result is TRUE only if both
        // succeed.
        result = DrawElements(pDC, rect, table) && DrawOperands(pDC, rect, table);
    }
    else if (m_bPrinter)
    {
        // A network that isn't valid has no elements drawn, but on paper its strips still get
        // their connectors. For a valid one DrawElements draws them itself, so they don't appear
        // twice.
        DrawSplitConnectors(pDC, table);
    }
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldText);
    pDC->SelectObject(oldFont);
    // The old pen has to be selected again before DeletePens, or the context and m_pCurrentPen
    // would go on pointing at destroyed pens.
    UsePen(pDC, oldPen);
    DeletePens();
    return result;
}

BOOL PECodeGraphicsMatrix::DrawElements(CDC* pDC, const GRID_RECTANGLE& rect, const PEGraphicsTable& table)
{
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int lineHeight = PEGraphicsProperties::LineHeight();
    const int startLine = table.IndexOf(rect.start.cell.row, rect.start.region);
    WORD network = static_cast<WORD>(m_nNetwork);
    GRID_CELL_LOCATION cell;
    LONG status = PEModel().GetClosestElement(m_pouId, rect, &network, &cell);
    // The model answers cells in order; a guard keeps a model that repeats itself from
    // holding the paint forever.
    for (int guard = 0; status == 0 && guard < 32 * 32 + 1; ++guard)
    {
        GRID_MATRIX_ELEMENT element;
        const LONG read = PEModel().GetElement(m_pouId, network, cell, &element);
        if (read != 0)
        {
            NotePaintFailure(read);
            return FALSE;
        }
        // Two locations are kept: place says where to draw and may be moved to another strip by
        // the printer, while cell stays the model's own location for the next query and for
        // DrawElement.
        GRID_CELL_LOCATION place = cell;
        BOOL skip = FALSE;
        if (m_bPrinter)
        {
            table.MapToSplit(place);
            // The print range counts rows after the split, so it can be tested only once place has
            // been mapped.
            skip = place.row < m_nFirstPrintRow || place.row > m_nLastPrintRow;
        }
        if (!skip)
        {
            // With a first column of 2, a width of 100 and hScroll 250, column 5 gives 3 * 100 -
            // 50 = 250, the same as 5 * 100 - 250.
            const int x = (place.column - rect.start.cell.column) * width - m_nHScroll % width;
            const int y = (table.IndexOf(place.row, 0) - startLine + m_nLineOrigin) * lineHeight;
            DrawElement(pDC, x, y, element, cell);
        }
        WORD nextNetwork = network;
        GRID_CELL_LOCATION next;
        // The answer goes into separate variables so that the location being asked about stays
        // intact during the call.
        status = PEModel().GetNextElementLoc(m_pouId, rect, network, cell, &nextNetwork, &next);
        network = nextNetwork;
        cell = next;
    }
    // PE_SC_NO_MORE_ELEMENTS is the normal end of the walk. It can also be the answer to the first
    // query, when the rectangle holds nothing.
    if (status != 0 && status != PE_SC_NO_MORE_ELEMENTS)
    {
        NotePaintFailure(status);
        return FALSE;
    }
    if (m_bPrinter)
        DrawSplitConnectors(pDC, table);
    return TRUE;
}

// A cell without an element can still carry a vertical line, so it isn't simply skipped. The other
// shapes draw their own verticals except the box cells, and an unknown graphic draws nothing.
void PECodeGraphicsMatrix::DrawElement(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e, GRID_CELL_LOCATION cell)
{
    switch (e.graphic)
    {
    case NO_ELEMENT:
        DrawVerticals(pDC, x, y, e);
        break;
    case BOX_POWER:
    case BOX_NO_POWER:
        DrawCellWires(pDC, x, y, e, cell);
        break;
    case CONTACT:
        DrawContact(pDC, x, y, e);
        break;
    case COIL:
        DrawCoil(pDC, x, y, e);
        break;
    case HORIZONTAL:
        DrawWire(pDC, x, y, e);
        break;
    case POWER_FLOW_REQUIRED:
        DrawOpenEnd(pDC, x, y, e);
        break;
    case POWER_FLOW_OPTIONAL:
        DrawOptionalEnd(pDC, x, y, e);
        break;
    default:
        break;
    }
}

namespace
{
// The pen of a line that has power (or not) under the status rules.
int LinePen(const GRID_MATRIX_ELEMENT& e, BOOL powered)
{
    // The order of the tests matters: without status the plain pen is used, with status but no
    // power flow the unscanned one, and only then does powered choose between the last two.
    if (!PEGridElement::HasStatus(e))
        return kPenLines;
    if (!PEGridElement::HasPowerFlow(e))
        return kPenUnscanned;
    return powered ? kPenFlow : kPenNoFlow;
}
} // namespace

// Returns the pen that was in use so the caller can restore it. Line draws with m_pCurrentPen, so
// a pen selected straight on the context would go unnoticed there. A null pen is always passed on.
CPen* PECodeGraphicsMatrix::UsePen(CDC* pDC, CPen* pPen)
{
    if (pPen == m_pCurrentPen && pPen != nullptr)
        return pPen;
    m_pCurrentPen = pPen;
    return pDC->SelectObject(pPen);
}

void PECodeGraphicsMatrix::Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    QPainter* painter = pDC->GetPainter();
    if (painter == nullptr || m_pCurrentPen == nullptr)
    {
        pDC->MoveTo(x1, y1);
        pDC->LineTo(x2, y2);
        return;
    }
    // The painter's pen is set once for a run of lines in the same pen, not for every line.
    if (m_pAppliedPen != m_pCurrentPen)
    {
        QPen pen(ZelQColor(m_pCurrentPen->m_color));
        pen.setWidth(std::max(1, m_pCurrentPen->m_nWidth));
        painter->setPen(pen);
        m_pAppliedPen = m_pCurrentPen;
    }
    // As the context draws it: the end point is not part of the line.
    const int ex = x2 - (x2 > x1 ? 1 : x2 < x1 ? -1 : 0);
    const int ey = y2 - (y2 > y1 ? 1 : y2 < y1 ? -1 : 0);
    const int width = std::max(1, m_pCurrentPen->m_nWidth);
    if ((x1 == x2 || y1 == y2) && (x2 != x1 || y2 != y1))
    {
        // A straight line of a wide pen is a filled band, as the pen's square ends draw it;
        // filling it is many times faster than stroking it.
        const int half = width / 2;
        const int left = std::min(x1, ex) - half;
        const int top = std::min(y1, ey) - half;
        const int right = std::max(x1, ex) + (width - half);
        const int bottom = std::max(y1, ey) + (width - half);
        painter->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ZelQColor(m_pCurrentPen->m_color));
        return;
    }
    // A diagonal of a single step shrinks to its start point and is drawn as a dot. A line whose
    // ends are equal draws nothing.
    if (ex == x1 && ey == y1 && (x2 != x1 || y2 != y1))
        painter->drawPoint(ex, ey);
    else if (x2 != x1 || y2 != y1)
        painter->drawLine(x1, y1, ex, ey);
}

// Adjusts straight lines to the device. Print trims a downward vertical by one and starts a
// horizontal one pixel further left; the screen shifts verticals right and horizontals down by
// one. Slanted lines pass unchanged.
void PECodeGraphicsMatrix::DrawLine(CDC* pDC, int x1, int y1, int x2, int y2)
{
    if (m_bPrinter)
    {
        if (x1 == x2)
            y2 -= 1;
        else if (y1 == y2)
            x1 -= 1;
        Line(pDC, x1, y1, x2, y2);
        return;
    }
    if (x1 == x2)
    {
        Line(pDC, x1 + 1, y1, x2 + 1, y2);
        return;
    }
    if (y1 == y2)
    {
        // Drawn in both directions because each pass leaves out its own end point; together they
        // cover both ends.
        Line(pDC, x1, y1 + 1, x2, y2 + 1);
        Line(pDC, x2, y2 + 1, x1, y1 + 1);
        return;
    }
    Line(pDC, x1, y1, x2, y2);
}

void PECodeGraphicsMatrix::DrawTextInRect(CDC* pDC, const CString& text, CRect rect, UINT format)
{
    if (m_bPrinter)
    {
        rect.top += 1;
        rect.left -= 2;
    }
    // The text colour is set as the painter's pen below. Forgetting the applied pen makes the next
    // Line set its own again; otherwise that line would come out in the text colour.
    m_pAppliedPen = nullptr;
    QPainter* painter = pDC->GetPainter();
    const CFont* font = pDC->GetCurrentFont();
    // Wrapping, clipping and a missing painter or font are left to DrawText; the quick way handles
    // only a single line without clipping.
    if (painter == nullptr || font == nullptr || (format & DT_SINGLELINE) == 0 || (format & DT_NOCLIP) == 0)
    {
        pDC->DrawText(text, &rect, format);
        return;
    }
    // One line without clipping, the text laid out once for the process and placed by hand.
    const PELaidText& laid = LaidText(*font, text);
    int x = rect.left;
    // In a rectangle that starts at 100 and is 60 wide, a text of 40 starts at 110. A text of 80
    // starts at 90 and hangs over evenly on both sides.
    if (format & DT_CENTER)
        x = rect.left + (rect.Width() - laid.width) / 2;
    else if (format & DT_RIGHT)
        x = rect.right - laid.width;
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.Height() - laid.height) / 2;
    if (painter->font() != font->GetQFont())
        painter->setFont(font->GetQFont());
    painter->setPen(ZelQColor(pDC->GetTextColor()));
    painter->drawStaticText(QPointF(x, y), laid.text);
}

// Draws the vertical at the right edge of a cell. Bit 1 is the part from the top down to the wire,
// bit 2 the part from the wire to the bottom, and 3 is both; each part takes its pen from its own
// power bit.
void PECodeGraphicsMatrix::DrawVerticals(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e)
{
    const int code = e.vertical & 3;
    if (code == 0)
        return;
    const int width = PEGraphicsProperties::CellWidth();
    const int t = PEGraphicsProperties::TextHeight();
    const int w = PEGraphicsProperties::WireHeight(IsLad() ? 1 : 0);
    const int lx = x + width - (m_bPrinter ? 1 : 2);
    // A band is 6 + t high and a LAD cell has three of them: a text height of 12 gives 54 there
    // and 18 for the single band otherwise. The + 1 below makes up for the end point that isn't
    // drawn.
    const int bottom = IsLad() ? 18 + 3 * t : 6 + t;
    const BYTE power = PEGridElement::VerticalPower(e);
    if (code & 1)
    {
        UsePen(pDC, m_pens[static_cast<size_t>(LinePen(e, (power & 1) != 0))].get());
        DrawLine(pDC, lx, y, lx, y + w + 1);
    }
    if (code & 2)
    {
        UsePen(pDC, m_pens[static_cast<size_t>(LinePen(e, (power & 2) != 0))].get());
        DrawLine(pDC, lx, y + w, lx, y + bottom + 1);
    }
    UsePen(pDC, m_pens[kPenLines].get());
}

// Draws the two bars with a wire on each side. Power bit 2 colours the left wire and bar and bit 4
// the right ones, so a contact can show power arriving but not leaving.
void PECodeGraphicsMatrix::DrawContact(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e)
{
    const int width = PEGraphicsProperties::CellWidth();
    const int t = PEGraphicsProperties::TextHeight();
    const int m = PEGraphicsProperties::XMiddle();
    const int w = y + PEGraphicsProperties::WireHeight(1);
    // The bars span the middle band: with a text height of 12 they run from 18 to 36.
    const int b1 = y + 6 + t;
    const int b2 = y + 12 + 2 * t;
    // Half the gap between the bars, measured from "NOT" whatever text the contact shows, so all
    // contacts in one font have the same opening.
    const int h = TextWidth(pDC, CString("NOT")) / 2 + 4;
    const BYTE power = PEGridElement::ElementPower(e);
    UsePen(pDC, m_pens[static_cast<size_t>(LinePen(e, (power & 2) != 0))].get());
    DrawLine(pDC, x, w, x + m - h - 1, w);
    DrawLine(pDC, x + m - h - 1, b1, x + m - h - 1, b2 + 1);
    UsePen(pDC, m_pens[static_cast<size_t>(LinePen(e, (power & 4) != 0))].get());
    DrawLine(pDC, x + m + 2 + h, w, x + width - 1, w);
    DrawLine(pDC, x + m + h, b1, x + m + h, b2 + 1);
    // DrawVerticals returns early when the cell has none, so the plain pen is restored here rather
    // than left to it.
    UsePen(pDC, m_pens[kPenLines].get());
    DrawVerticals(pDC, x, y, e);
    const BOOL energised = PEGridElement::StatusValue(e);
    // The fill stays between the bars and is done before the text, which it would otherwise cover.
    if (energised)
        pDC->FillSolidRect(CRect(x + m - h + 4, b1, x + m + h - 3, b2 + 2),
                           Color(pDC, m_bSelected ? PE_CLR_SELECTION_TEXT : PE_CLR_FLOW));
    DrawElementText(pDC, x, y, CString(e.regions[1].text1), energised);
}

void PECodeGraphicsMatrix::DrawCoil(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e)
{
    const int t = PEGraphicsProperties::TextHeight();
    const int m = PEGraphicsProperties::XMiddle();
    const int w = y + PEGraphicsProperties::WireHeight(1);
    const int b1 = y + 6 + t;
    const int b2 = y + 12 + 2 * t;
    const int h = TextWidth(pDC, CString("STOP")) / 2;
    const BYTE power = PEGridElement::ElementPower(e);
    // With bits 1 and 2 both set and power flow known, the wire and both arcs use the error pen,
    // whatever bit 4 says. A power value of 3 does this; 2 alone gives a normal powered input.
    const BOOL error = (power & 3) == 3 && PEGridElement::HasPowerFlow(e);
    const int inPen = error ? kPenError : LinePen(e, (power & 2) != 0);
    const int outPen = error ? kPenError : LinePen(e, (power & 4) != 0);
    const BOOL energised = PEGridElement::StatusValue(e);
    // The fill comes before the arcs because its rectangle overlaps theirs and would paint over
    // them.
    if (energised)
        pDC->FillSolidRect(CRect(x + m - h + 1, b1, x + m + h - 1, b2 + 2),
                           Color(pDC, m_bSelected ? PE_CLR_SELECTION_TEXT : PE_CLR_FLOW));
    UsePen(pDC, m_pens[static_cast<size_t>(inPen)].get());
    DrawLine(pDC, x, w, x + m - h - 8, w);
    const CRect left(x + m - h - 8, b1, x + m, b2 + 2);
    // Arc runs counter-clockwise by default, so the left half goes from top to bottom; the right
    // half swaps start and end to bulge the other way.
    pDC->Arc(left, CPoint(left.left + 6, left.top), CPoint(left.left + 6, left.bottom));
    UsePen(pDC, m_pens[static_cast<size_t>(outPen)].get());
    const CRect right(x + m, b1, x + m + h + 8, b2 + 2);
    pDC->Arc(right, CPoint(right.right - 6, right.bottom), CPoint(right.right - 6, right.top));
    UsePen(pDC, m_pens[kPenLines].get());
    DrawVerticals(pDC, x, y, e);
    DrawElementText(pDC, x, y, CString(e.regions[1].text1), energised);
}

void PECodeGraphicsMatrix::DrawWire(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e)
{
    const int width = PEGraphicsProperties::CellWidth();
    const int w = y + PEGraphicsProperties::WireHeight(IsLad() ? 1 : 0);
    UsePen(pDC, m_pens[static_cast<size_t>(LinePen(e, (PEGridElement::WirePower(e) & 1) != 0))].get());
    // DrawLine starts a printed horizontal one pixel further left, so stopping one earlier keeps
    // the same length on paper as on screen.
    DrawLine(pDC, x, w, x + width - (m_bPrinter ? 2 : 1), w);
    UsePen(pDC, m_pens[kPenLines].get());
    DrawVerticals(pDC, x, y, e);
}

void PECodeGraphicsMatrix::DrawOpenEnd(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e)
{
    const int t = PEGraphicsProperties::TextHeight();
    const int m = PEGraphicsProperties::XMiddle();
    const int w = y + PEGraphicsProperties::WireHeight(IsLad() ? 1 : 0);
    const int b1 = 6 + t;
    // The reach of the arrow strokes: a text height of 12 gives 19 / 2 = 9 for LAD and 19 / 3 = 6
    // otherwise, where the cell has a single band.
    const int c = IsLad() ? (b1 + 1) / 2 : (b1 + 1) / 3;
    UsePen(pDC, m_pens[static_cast<size_t>(LinePen(e, (PEGridElement::WirePower(e) & 1) != 0))].get());
    DrawLine(pDC, x, w, x + m, w);
    // Two arrowheads, one tip at the middle and one 5 pixels before it, each with a stroke back
    // upwards and one back downwards.
    for (const int p : {x + m, x + m - 5})
    {
        DrawLine(pDC, p, w, p - c, w - c);
        DrawLine(pDC, p, w + 1, p - c, w + 1 + c);
    }
    UsePen(pDC, m_pens[kPenLines].get());
    DrawVerticals(pDC, x, y, e);
}

void PECodeGraphicsMatrix::DrawOptionalEnd(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e)
{
    const int t = PEGraphicsProperties::TextHeight();
    const int m = PEGraphicsProperties::XMiddle();
    const int b1 = 6 + t;
    const int b2 = 12 + 2 * t;
    // Half the height of the middle band, so the arrowhead about fills the bar it points at: a
    // text height of 12 gives (36 - 18 + 1) / 2 = 9.
    const int c = (b2 - b1 + 1) / 2;
    const int w1 = y + PEGraphicsProperties::WireHeight(1);
    UsePen(pDC, m_pens[static_cast<size_t>(LinePen(e, (PEGridElement::WirePower(e) & 1) != 0))].get());
    DrawLine(pDC, x, w1, x + m, w1);
    DrawLine(pDC, x + m, y + b1 - 1, x + m, y + b2 + 1);
    DrawLine(pDC, x + m, w1, x + m - c, w1 - c);
    DrawLine(pDC, x + m, w1 + 1, x + m - c, w1 + 1 + c);
    UsePen(pDC, m_pens[kPenLines].get());
    DrawVerticals(pDC, x, y, e);
}

// Draws one cell's share of a box: its frame lines and its pins. A box may extend over several
// cells, so the top and bottom lines appear only in cells that carry them.
void PECodeGraphicsMatrix::DrawCellWires(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e, GRID_CELL_LOCATION cell)
{
    const int width = PEGraphicsProperties::CellWidth();
    int framePen = kPenLines;
    int flowPen = kPenLines;
    int idlePen = kPenLines;
    const BOOL hadFocus = m_bHasFocus;
    if (PEGridElement::HasStatus(e))
    {
        // While status is shown the pins keep their power colours, so the tick highlight is
        // switched off through the focus flag. The saved value is put back at the end for the
        // cells that follow.
        m_bHasFocus = FALSE;
        flowPen = kPenFlow;
        idlePen = kPenNoFlow;
        const BYTE box = PEGridElement::BoxPower(e);
        if (!PEGridElement::HasPowerFlow(e))
            framePen = kPenUnscanned;
        else if (box & 4)
            framePen = kPenFlow;
        else if (box & 1)
            framePen = kPenError;
        else if (box & 2)
            framePen = kPenAlwaysOn;
        else
            framePen = kPenNoFlow;
    }
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork, m_bPrinter);
    DrawBoxPinTexts(pDC, x, y, e, cell, table);
    UsePen(pDC, m_pens[static_cast<size_t>(framePen)].get());
    const int left = x + PEGraphicsProperties::LeftInset();
    const int right = x + PEGraphicsProperties::BoxRight();
    if (e.boxTop != 0)
        DrawLine(pDC, left, y + PEGraphicsProperties::YLine(e.boxTop), right,
                 y + PEGraphicsProperties::YLine(e.boxTop));
    if (e.boxBottom != 0)
        DrawLine(pDC, left, y + PEGraphicsProperties::YLine(e.boxBottom), right,
                 y + PEGraphicsProperties::YLine(e.boxBottom));
    const int top = y + PEGraphicsProperties::YLine(e.boxTop != 0 ? e.boxTop : 1);
    const int bottom = y + PEGraphicsProperties::YLine(e.boxBottom != 0 ? e.boxBottom : (IsLad() ? 10 : 4)) + 1;
    DrawLine(pDC, left - (m_bPrinter ? 1 : 0), top, left - (m_bPrinter ? 1 : 0), bottom);
    DrawLine(pDC, x + width - PEGraphicsProperties::RightInset() - 1, top,
             x + width - PEGraphicsProperties::RightInset() - 1, bottom);
    const int bands = IsLad() ? 3 : 1;
    for (int band = 0; band < bands; ++band)
    {
        const GRID_REGION& region = e.regions[band];
        // A tick of 0 means there is no pin on that side. power1 belongs to the left pin and
        // power2 to the right one.
        if (region.tick1 != 0)
            DrawPin(pDC, x, y, band, 0, region.tick1,
                    m_pens[static_cast<size_t>(region.power1 != 0 ? flowPen : idlePen)].get(), cell);
        if (region.tick2 != 0)
            DrawPin(pDC, x, y, band, 2, region.tick2,
                    m_pens[static_cast<size_t>(region.power2 != 0 ? flowPen : idlePen)].get(), cell);
    }
    UsePen(pDC, m_pens[kPenLines].get());
    m_bHasFocus = hadFocus;
}

void PECodeGraphicsMatrix::DrawPin(CDC* pDC, int x, int y, int band, int side, int mark, CPen* pPen,
                                   GRID_CELL_LOCATION cell)
{
    const int width = PEGraphicsProperties::CellWidth();
    const int inset = PEGraphicsProperties::LeftInset();
    const int wy = y + PEGraphicsProperties::WireHeight(band);
    const BOOL leftPin = side != 2;
    const int start = leftPin ? x : x + width - inset + 1;
    const int end = leftPin ? x + inset - 1 : x + width;
    // d and e are the corner from which the circle is drawn. With an inset of 9, d is 4 above the
    // wire, and the circle's rows d + 1 to d + 7 are centred on it.
    const int d = wy - (inset - 1) / 2;
    const int e = leftPin ? start : start - 2;
    std::unique_ptr<CPen> highlight;
    if (IsFbd() && m_bHasFocus && PEGraphicsTickCursor::s_bTickActive)
    {
        const PEGraphicsTickCursor tick(m_pControl, m_nKind, m_pouId, m_nNetwork);
        GRID_CELL_LOCATION tickCell;
        GRID_ALIGN align = GRID_ALIGN_CENTER;
        tick.GetTick(tickCell, align);
        const BOOL sameSide = leftPin ? align == GRID_ALIGN_LEFT : align == GRID_ALIGN_RIGHT;
        // The band isn't compared, as a highlight is only possible in FBD, where a cell has just
        // band 0.
        if (tickCell == cell && sameSide)
        {
            highlight = std::make_unique<CPen>(
                PS_SOLID, 2, Color(pDC, m_bSelected ? PE_CLR_SELECTION_TEXT : PE_CLR_INSTRUCTION_TICK));
            pPen = highlight.get();
        }
    }
    UsePen(pDC, pPen);
    // Eight short strokes form the circle. Their offsets are fixed pixels, so its size doesn't
    // follow the inset.
    auto circle = [&]()
    {
        DrawLine(pDC, e + 3, d + 2, e + 4, d + 2);
        DrawLine(pDC, e + 4, d + 1, e + 7, d + 1);
        DrawLine(pDC, e + 7, d + 2, e + 8, d + 2);
        DrawLine(pDC, e + 8, d + 3, e + 8, d + 6);
        DrawLine(pDC, e + 7, d + 6, e + 7, d + 7);
        DrawLine(pDC, e + 4, d + 7, e + 7, d + 7);
        DrawLine(pDC, e + 3, d + 6, e + 4, d + 6);
        DrawLine(pDC, e + 2, d + 3, e + 2, d + 6);
    };
    const int barX = leftPin ? x : x + width - 1;
    switch (mark)
    {
    // Mark 1 is a circle with a stub to the cell edge, 2 a plain wire, 3 a wire with a bar at the
    // edge and 4 a circle with that bar. Other values draw nothing.
    case 1:
        circle();
        if (leftPin)
            DrawLine(pDC, x, wy, x + 2, wy);
        else
            DrawLine(pDC, x + width - 2, wy, x + width, wy);
        break;
    case 2:
        DrawLine(pDC, start, wy, end, wy);
        break;
    case 3:
        DrawLine(pDC, start, wy, end, wy);
        DrawLine(pDC, barX, d, barX, d + inset - 1);
        break;
    case 4:
        circle();
        DrawLine(pDC, barX, d - 1, barX, d + inset);
        break;
    default:
        break;
    }
    // This also takes the highlight pen out of use before it is destroyed on return; m_pCurrentPen
    // would otherwise point at a dead object.
    UsePen(pDC, m_pens[kPenLines].get());
}

// Each pass of the outer loop handles one break: the exit at the right end of strip i and the
// entry at the left end of the strip below, both with the same label so that a reader can match
// them.
void PECodeGraphicsMatrix::DrawSplitConnectors(CDC* pDC, const PEGraphicsTable& table)
{
    const int strips = table.StripCount();
    const int rows = table.Rows();
    if (strips <= 0 || rows <= 0)
        return;
    const int width = PEGraphicsProperties::CellWidth();
    const int lineHeight = PEGraphicsProperties::LineHeight();
    const int lastColumn = table.ColumnsPerStrip() - 1;
    const int elementBand = IsLad() ? 1 : 0;
    for (int i = 0; i < strips; ++i)
    {
        for (int j = 0; j < rows; ++j)
        {
            CString label;
            // Only the middle row is labelled. With 4 rows that is j = 1, and for network index 0
            // and the first break the label reads "1.A".
            if (j == (rows - 1) / 2)
                label.Format("%d.%c", m_nNetwork + 1, 'A' + i);
            const int bands = IsLad() ? 3 : 1;
            int entry[3] = {0, 0, 0};
            int exit[3] = {0, 0, 0};
            for (int b = 0; b < bands; ++b)
            {
                const BOOL top = j == 0 && b == 0;
                const BOOL bottom = j == rows - 1 && b == bands - 1;
                // The top is tested first, so a strip of a single row with one band gets the top
                // piece and no bottom one.
                entry[b] = top ? 4 : (bottom ? 6 : 5);
                exit[b] = top ? 1 : (bottom ? 3 : 2);
            }
            // With 4 rows per strip, row 1 of the first break has its exit in row 1 and its entry
            // in row 5. Each is tested against the print range by itself, so the two can land on
            // different pages.
            const int entryRow = (i + 1) * rows + j;
            const int exitRow = i * rows + j;
            const CString entryLabel = label;
            if (entryRow >= m_nFirstPrintRow && entryRow <= m_nLastPrintRow)
                DrawConnectorCell(pDC, 0, (table.IndexOf(entryRow, 0)) * lineHeight, entry,
                                  elementBand >= 0 ? entryLabel : CString());
            if (exitRow >= m_nFirstPrintRow && exitRow <= m_nLastPrintRow)
                DrawConnectorCell(pDC, lastColumn * width, table.IndexOf(exitRow, 0) * lineHeight, exit, label);
        }
    }
}

// Draws one cell of a bracket from a code per band. Codes 1 to 3 are the top, middle and bottom
// pieces with the bar on the left edge; 4 to 6 are the same pieces with the bar on the right.
void PECodeGraphicsMatrix::DrawConnectorCell(CDC* pDC, int x, int y, const int codes[3], const CString& label)
{
    const int width = PEGraphicsProperties::CellWidth();
    const int lineHeight = PEGraphicsProperties::LineHeight();
    const COLORREF color = Color(pDC, PE_CLR_EDITOR_GRAPHICS);
    CPen thick(PS_SOLID, 3, color);
    CPen frame(PS_SOLID, 2, color);
    CPen* old = UsePen(pDC, &thick);
    const int bands = IsLad() ? 3 : 1;
    const int labelBand = IsLad() ? 1 : 0;
    for (int b = 0; b < bands; ++b)
    {
        const int c = codes[b];
        const int top = y + b * lineHeight;
        const int bottom = top + lineHeight;
        const BOOL leftEdge = c >= 1 && c <= 3;
        // With x 0 and a width of 100, a right-hand piece has its strokes from 89 to 99 and its
        // bar at 99; a left-hand one has them from 0 to 10 and its bar at 0.
        const int edge = leftEdge ? x : x + width - 11;
        const int stroke0 = edge;
        const int stroke1 = edge + 10;
        const int bar = leftEdge ? stroke0 : stroke1;
        switch (c)
        {
        case 1:
        case 4:
            DrawLine(pDC, stroke0, top + 3, stroke1, top + 3);
            DrawLine(pDC, bar, top + 3, bar, bottom);
            break;
        case 2:
        case 5:
            DrawLine(pDC, bar, top, bar, bottom);
            break;
        case 3:
        case 6:
            DrawLine(pDC, bar, top, bar, bottom - 4);
            DrawLine(pDC, stroke0, bottom - 4, stroke1, bottom - 4);
            break;
        default:
            break;
        }
        if (b == labelBand && !label.IsEmpty())
        {
            UsePen(pDC, &frame);
            CFont* oldFont = pDC->SelectObject(Font(kNetworkFontEntry));
            const int textWidth = TextWidth(pDC, label) + 10;
            const int middle = top + lineHeight / 2;
            const int join = leftEdge ? 10 : 8;
            // The label box lies on the inner side of the bar. With a textWidth of 40 it spans 10
            // to 50 beside a bar at 0, and 51 to 91 beside a bar at 99.
            const int boxLeft = leftEdge ? bar + join : bar - join - textWidth;
            DrawLine(pDC, leftEdge ? bar : bar - join, middle, leftEdge ? bar + join : bar, middle);
            const POINT box[5] = {{boxLeft, top},
                                  {boxLeft + textWidth, top},
                                  {boxLeft + textWidth, bottom},
                                  {boxLeft, bottom},
                                  {boxLeft, top}};
            pDC->Polyline(box, 5);
            CRect textRect(boxLeft, top, boxLeft + textWidth, bottom);
            DrawTextInRect(pDC, label, textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
            pDC->SelectObject(oldFont);
            // The bands still to come are drawn with the thick pen again.
            UsePen(pDC, &thick);
        }
    }
    // Both pens are locals, so the previous one has to be selected before they go out of scope.
    UsePen(pDC, old);
}
