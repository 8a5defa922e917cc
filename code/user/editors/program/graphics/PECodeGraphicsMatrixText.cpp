// PECodeGraphicsMatrix: the operand texts, element names and box texts of a LAD/FBD network.
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>

#include <ProgramEditor/model/PEEditorSettings.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEToolTipData.h>

#include <Controls/PEOperand.h>
#include <Controls/PdColor.h>
#include <Controls/PdFont.h>

#include <ui/drawing/CDC.h>

#include <QFont>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace
{
constexpr int kOperandFont = 10;
constexpr int kBoxFont = 11;
// DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in
// a name from being swallowed as an underline mark.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;
constexpr DWORD kFlagInitial = 0x01;
constexpr DWORD kFlagUndefined = 0x08;
constexpr DWORD kFlagIllegalUse = 0x10;
constexpr DWORD kFlagIllegalSyntax = 0x20;
constexpr DWORD kFlagLockYellow = 0x40;
constexpr DWORD kFlagLockGrey = 0x80;
constexpr DWORD kFlagLockHalf = 0x100;
constexpr DWORD kFlagNoPinValue = 0x20000;
constexpr DWORD kFlagUnscanned = 0x400000;
constexpr DWORD kFlagStatusError = 0x800000;

OPERAND_ELEMENT ToFormatter(const PE_OPERAND& operand)
{
    OPERAND_ELEMENT element;
    element.strSymbol = operand.symbol;
    element.strAddress = operand.address;
    element.strValue = operand.value;
    element.dwFlags = operand.flags;
    return element;
}

// A small padlock in the look of the lock kind: yellow body, grey body, or half a lock.
void DrawLock(CDC* pDC, int x, int y, DWORD flags)
{
    COLORREF body = RGB(230, 190, 30);
    // The half lock is tested before the grey one, so it wins when both bits are set; yellow is
    // what remains.
    if (flags & kFlagLockHalf)
        body = RGB(200, 200, 200);
    else if (flags & kFlagLockGrey)
        body = RGB(128, 128, 128);
    pDC->FillSolidRect(CRect(x + 1, y + 5, x + 10, y + 11), body);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = pDC->SelectObject(&pen);
    // For the half lock the right leg stops at y + 3, two pixels above the body, so the shackle
    // looks open.
    const POINT shackle[4] = {
        {x + 3, y + 5}, {x + 3, y + 1}, {x + 8, y + 1}, {x + 8, (flags & kFlagLockHalf) ? y + 3 : y + 5}};
    pDC->Polyline(shackle, 4);
    // The old pen goes back before the local pen is destroyed, since a pen must not be deleted
    // while it is selected.
    pDC->SelectObject(old);
}
} // namespace

int PECodeGraphicsMatrix::CellIndex(int visibleColumn, int line) const
{
    return visibleColumn + line * (PEGraphicsProperties::VisibleColumns() + 1);
}

// A negative member means not read yet. The first call fetches the setting, with 0 as the default,
// and later calls return the stored value.
int PECodeGraphicsMatrix::StatusValueSetting() const
{
    // Read once per paint: a settings read for every operand would cost more than the drawing.
    if (m_nStatusValueSetting < 0)
        m_nStatusValueSetting = PEEditorSettings::ReadInt(PEEditorSettings::kProgramEditorKey, "StatusValueDisplay", 0);
    return m_nStatusValueSetting;
}

// Returns a reference into a static cache shared by all matrix objects. It holds only until the
// texts of that font are cleared, so take what is needed from it before asking for another text.
const PELaidText& PECodeGraphicsMatrix::LaidText(const CFont& font, const CString& text)
{
    // The texts of each font of the table, laid out once; a font made anew with another size
    // starts its texts again.
    struct FontTexts
    {
        QFont font;
        int height = 0;
        std::unordered_map<std::string, PELaidText> texts;
    };
    static std::unordered_map<const CFont*, FontTexts> fonts;
    FontTexts& entry = fonts[&font];
    // The font is compared by value as well as by address, because a remade font can sit at the
    // same address. The empty test covers a new entry, whose default QFont might equal the wanted
    // one and leave the height at 0.
    if (entry.texts.empty() || entry.font != font.GetQFont())
    {
        entry.font = font.GetQFont();
        entry.height = QFontMetrics(entry.font).height();
        entry.texts.clear();
    }
    const std::string key(text.GetString(), static_cast<size_t>(text.GetLength()));
    const auto found = entry.texts.find(key);
    if (found != entry.texts.end())
        return found->second;
    // Bounds the memory: once more than 20000 texts are held, the next new one empties the table.
    // Font and height stay valid, as only the texts go.
    if (entry.texts.size() > 20000)
        entry.texts.clear();
    PELaidText laid;
    laid.text = QStaticText(ZelQString(text));
    // Without this, QStaticText would guess the format and could read a text with angle brackets
    // as rich text.
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
    // Does the layout now, with the same font the width is measured in, so the first drawing does
    // not pay for it.
    laid.text.prepare(QTransform(), entry.font);
    laid.width = QFontMetrics(entry.font).horizontalAdvance(ZelQString(text));
    laid.height = entry.height;
    return entry.texts.emplace(key, std::move(laid)).first->second;
}

// Measures in the font currently selected into the device context, so callers select their font
// first. Without a current font the context measures the text itself, uncached.
int PECodeGraphicsMatrix::TextWidth(CDC* pDC, const CString& text)
{
    if (const CFont* font = pDC->GetCurrentFont())
        return LaidText(*font, text).width;
    return pDC->GetTextExtent(text).cx;
}

// Shortens the text in place and returns TRUE if it was too wide. One character is dropped at a
// time and a tilde added, so "MOTOR" is tried as "MOTO~", then "MOT~". The last try is one
// character and the tilde, kept even if too wide; a single character that is too wide stays as it
// is, still with TRUE.
BOOL PECodeGraphicsMatrix::FitText(CDC* pDC, int width, CString& text)
{
    if (TextWidth(pDC, text) <= width)
        return FALSE;
    CString working = text;
    CString candidate = text;
    while (working.GetLength() >= 2)
    {
        working = working.Left(working.GetLength() - 1);
        candidate = working + "~";
        if (TextWidth(pDC, candidate) <= width)
            break;
    }
    text = candidate;
    return TRUE;
}

// Walks the operands inside the rectangle: the model gives the closest one first, then each next
// location from the current one. A failed read or step is noted and ends the walk with FALSE;
// operands drawn before it stay on the surface.
BOOL PECodeGraphicsMatrix::DrawOperands(CDC* pDC, const GRID_RECTANGLE& rect, const PEGraphicsTable& table)
{
    // At least 1, because the scroll offset is taken modulo this width.
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int lineHeight = PEGraphicsProperties::LineHeight();
    const int t = PEGraphicsProperties::TextHeight();
    const int startLine = table.IndexOf(rect.start.cell.row, rect.start.region);
    WORD network = static_cast<WORD>(m_nNetwork);
    GRID_OPERAND_LOCATION location;
    LONG status = PEModel().GetClosestOperand(m_pouId, rect, &network, &location);
    // The guard caps the walk at 3073 operands, so painting ends even if the model keeps returning
    // locations.
    for (int guard = 0; status == 0 && guard < 32 * 32 * 3 + 1; ++guard)
    {
        PE_OPERAND operand;
        const LONG read = PEModel().GetOperand(m_pouId, network, location, operand);
        if (read != 0)
        {
            NotePaintFailure(read);
            return FALSE;
        }
        // A copy, because printing remaps the place to the split layout while the model must be
        // asked for the next operand with the unmapped location.
        GRID_CELL_LOCATION place = location.cell;
        BOOL skip = FALSE;
        if (m_bPrinter)
        {
            table.MapToSplit(place);
            // Rows outside the printed range are only left undrawn; the walk still has to pass
            // them to reach later operands.
            skip = place.row < m_nFirstPrintRow || place.row > m_nLastPrintRow;
        }
        if (!skip)
        {
            // The remainder of the scroll shifts the columns by the part that is cut off. With
            // cells 100 wide, a scroll of 250 and a rectangle starting at column 2, column 3 lands
            // at 1 * 100 - 50 = 50.
            const int x = (place.column - rect.start.cell.column) * width - m_nHScroll % width;
            // In ladder the region picks one of three text bands within the row; FBD always uses
            // the first. The line below is therefore looked up for region 0, and the band adds its
            // own offset.
            const int band = IsLad() ? std::clamp(static_cast<int>(location.region), 0, 2) : 0;
            const int top = PEGraphicsProperties::TextTop(band) +
                            (table.IndexOf(place.row, 0) - startLine + m_nLineOrigin) * lineHeight;
            DrawOperand(pDC, CRect(x + 3, top, x + width - 2, top + t), operand);
        }
        // The results go to separate variables because the current network and location are inputs
        // of the same call.
        WORD nextNetwork = network;
        GRID_OPERAND_LOCATION next;
        status = PEModel().GetNextOperandLoc(m_pouId, rect, network, location, &nextNetwork, &next);
        network = nextNetwork;
        location = next;
    }
    // Running out of operands is the normal end of the walk, not a failure.
    if (status != 0 && status != PE_SC_NO_MORE_OPERANDS)
    {
        NotePaintFailure(status);
        return FALSE;
    }
    return TRUE;
}

// Uses a formatter of its own, so the text can be had without a device context or any colours.
CString PECodeGraphicsMatrix::OperandText(const PE_OPERAND& operand, BOOL bShowValue)
{
    PEOperand formatter(0, 0, 0, 0);
    return formatter.Format(ToFormatter(operand), bShowValue, 0);
}

void PECodeGraphicsMatrix::DrawOperand(CDC* pDC, CRect rect, const PE_OPERAND& operand)
{
    // Bits 12 and 13 hold the alignment with the values of the DT_ flags: 0 left, 1 centre, 2
    // right. Flags of 0x2000 give 2, which goes straight into the text format as DT_RIGHT.
    const int alignment = static_cast<int>((operand.flags >> 12) & 3);
    const UINT format = kTextFormat | static_cast<UINT>(alignment);
    const DWORD flags = operand.flags;
    // The lock sits on the side away from the text's alignment, and the rectangle gives up 12
    // pixels there so that fitting and placing the text keep clear of it.
    if (flags & (kFlagLockYellow | kFlagLockGrey | kFlagLockHalf))
    {
        m_pAppliedPen = nullptr;
        if (alignment == 2)
        {
            DrawLock(pDC, rect.left + 1, rect.top, flags);
            rect.left += 12;
        }
        else
        {
            DrawLock(pDC, rect.right - 11, rect.top, flags);
            rect.right -= 12;
        }
    }
    // A selection overrides every colour asked for through this helper, including those of the
    // underline and the error states.
    auto textColor = [&](int index) { return Color(pDC, m_bSelected ? PE_CLR_SELECTION_TEXT : index); };
    PEOperand& formatter = Formatter(textColor(PE_CLR_SYMBOLS), textColor(PE_CLR_ADDRESSES), textColor(PE_CLR_LITERALS),
                                     textColor(PE_CLR_DEFAULT_TEXT));
    BOOL showValue = FALSE;
    if (m_bStatusOn)
    {
        if (IsLad())
        {
            const int setting = StatusValueSetting();
            // Setting 0 shows values except on centred operands, 1 shows none, and any other value
            // shows them all. The centred case below can still turn the value on, whatever the
            // setting.
            showValue = setting == 0 ? alignment != 1 : setting != 1;
        }
        // The operand centred above a timer or counter box carries the current value the
        // controller returned (bits carry none: they show as power flow): it is shown with it,
        // in ladder and in FBD.
        if (alignment == 1 && !operand.value.IsEmpty())
            showValue = TRUE;
    }
    // Selected before any measuring, as TextWidth works with the current font.
    CFont* oldFont = pDC->SelectObject(Font(kOperandFont));
    const OPERAND_ELEMENT element = ToFormatter(operand);
    // Most operands fit: formatted and measured once; only a long one is shortened.
    CString text = formatter.Format(element, showValue, 0);
    CString fullText = text;
    if (TextWidth(pDC, text) > rect.Width())
    {
        text = formatter.FitToWidth(pDC, rect.Width(), element, showValue, 0);
        fullText = formatter.GetFullText();
    }
    if (text != fullText && m_pToolTips != nullptr)
    {
        const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
        const int lineHeight = std::max(PEGraphicsProperties::LineHeight(), 1);
        // Adding the scroll remainder undoes the shift made in DrawOperands: with cells 100 wide,
        // a scroll of 250 and a left edge of 53, (50 + 53) / 100 gives visible column 1.
        const int index = CellIndex((m_nHScroll % width + rect.left) / width, rect.top / lineHeight);
        m_pToolTips->SetText(index, fullText, 2);
    }
    const int textWidth = TextWidth(pDC, text);
    // These operands are drawn whole in one colour, without the formatter's segments; the initial
    // colour wins if both bits are set.
    if (flags & (kFlagInitial | kFlagIllegalSyntax))
    {
        const COLORREF oldColor =
            pDC->SetTextColor(textColor((flags & kFlagInitial) ? PE_CLR_INITIAL : PE_CLR_ILLEGAL_SYNTAX));
        DrawTextInRect(pDC, text, rect, format);
        pDC->SetTextColor(oldColor);
    }
    else
    {
        // Segments are drawn one after another, so the alignment is worked out here for the text
        // as a whole. In a rectangle from 53 to 148, a centred text 35 wide starts at 53 + (95 -
        // 35) / 2 = 83.
        int x = rect.left;
        if (alignment == 1)
            x = rect.left + (rect.Width() - textWidth) / 2;
        else if (alignment == 2)
            x = rect.right - textWidth;
        if (PdFont::IsItalic(kOperandFont))
            x -= 4;
        for (int i = 0; i < formatter.GetSegmentCount(); ++i)
        {
            CString segment;
            COLORREF color = 0;
            formatter.GetSegment(i, segment, color);
            // With status on, an error outranks the unscanned state, and either replaces the
            // segment's own colour.
            if (m_bStatusOn && (flags & kFlagStatusError))
                color = textColor(PE_CLR_ERROR);
            else if (m_bStatusOn && (flags & kFlagUnscanned))
                color = textColor(PE_CLR_UNSCANNED);
            const COLORREF oldColor = pDC->SetTextColor(color);
            // No alignment flag here: each segment starts at x, which then moves on by the
            // segment's width.
            DrawTextInRect(pDC, segment, CRect(x, rect.top, rect.right + 200, rect.bottom), kTextFormat);
            pDC->SetTextColor(oldColor);
            x += TextWidth(pDC, segment);
        }
    }
    if (flags & (kFlagUndefined | kFlagIllegalUse))
        DrawWavyUnderline(pDC, rect.left, rect.bottom, textWidth, alignment,
                          textColor((flags & kFlagUndefined) ? PE_CLR_UNDEFINED : PE_CLR_ILLEGAL_USE));
    pDC->SelectObject(oldFont);
}

// Takes the left edge of the operand's rectangle, not of the text, and finds the text from the
// cell width. With cells 100 wide, a left edge of 53 and a text 35 wide, centring gives 53 + 32 -
// 2 = 83 and right alignment 53 + 99 - 35 - 4 = 113. Nothing is drawn on a printer.
void PECodeGraphicsMatrix::DrawWavyUnderline(CDC* pDC, int x, int y, int width, int alignment, COLORREF color)
{
    if (m_bPrinter)
        return;
    const int cellWidth = PEGraphicsProperties::CellWidth();
    if (alignment == 1)
        x = x + (cellWidth - 1 - width) / 2 - 2;
    else if (alignment == 2)
        x = x + cellWidth - 1 - width - 4;
    m_pAppliedPen = nullptr;
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(x, y);
    BOOL down = TRUE;
    // Each step is two pixels long and alternates between y + 2 and y, so an odd width is rounded
    // up: 35 takes 18 steps, 36 pixels.
    for (int covered = 0; covered < width; covered += 2)
    {
        x += 2;
        pDC->LineTo(x, down ? y + 2 : y);
        down = !down;
    }
    pDC->SelectObject(old);
}

// Draws the name centred in the middle band of the box, shortened if needed but without a tooltip.
// It selects no font, so the caller must have the right one in the context.
void PECodeGraphicsMatrix::DrawElementText(CDC* pDC, int x, int y, const CString& name, BOOL energised)
{
    if (name.IsEmpty())
        return;
    // An energised name takes the background colour to stand out from a filled box; a selection
    // overrides both.
    int color = energised ? PE_CLR_BACKGROUND : PE_CLR_INSTRUCTIONS;
    if (m_bSelected)
        color = PE_CLR_SELECTION_TEXT;
    CString text = name;
    FitText(pDC, PEGraphicsProperties::BoxTextRight() - PEGraphicsProperties::BoxTextLeft(), text);
    const COLORREF oldColor = pDC->SetTextColor(Color(pDC, color));
    const int top = y + PEGraphicsProperties::TextTop(1);
    DrawTextInRect(pDC, text,
                   CRect(x + PEGraphicsProperties::BoxTextLeft(), top, x + PEGraphicsProperties::BoxTextRight(),
                         top + PEGraphicsProperties::TextHeight()),
                   kTextFormat | DT_CENTER);
    pDC->SetTextColor(oldColor);
}

// Sets the tips of certain boxes, then writes the pin names band by band, the right one before the
// left. In ladder with status on, a pin name can give way to the operand connected there.
void PECodeGraphicsMatrix::DrawBoxPinTexts(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e,
                                           GRID_CELL_LOCATION cell, const PEGraphicsTable& table)
{
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    // Whole columns scrolled away are taken off, which matches the column DrawOperand computes for
    // its own tips.
    const int visibleColumn = cell.column - m_nHScroll / width;
    const int firstLine = table.IndexOf(cell.row, 0);
    if (m_pToolTips != nullptr && e.boxBottom == 0 &&
        ((e.instId >= 500 && e.instId <= 502) || (e.instId >= 505 && e.instId <= 507)))
    {
        CString tip;
        tip.LoadString(e.instId == 501 ? 5509 : 5508);
        if (IsLad())
        {
            const int lines = e.instId >= 505 ? 4 : 3;
            for (int l = 1; l <= lines; ++l)
                m_pToolTips->SetText(CellIndex(visibleColumn, firstLine + l), tip, 2);
        }
        else
        {
            m_pToolTips->SetText(CellIndex(visibleColumn, firstLine), tip, 2);
            m_pToolTips->SetText(CellIndex(visibleColumn, firstLine + 1), tip, 2);
        }
    }
    CFont* oldFont = pDC->SelectObject(Font(kBoxFont));
    const COLORREF oldColor = pDC->SetTextColor(Color(pDC, m_bSelected ? PE_CLR_SELECTION_TEXT : PE_CLR_INSTRUCTIONS));
    const int t = PEGraphicsProperties::TextHeight();
    const int bands = IsLad() ? 3 : 1;
    for (int band = 0; band < bands; ++band)
    {
        const GRID_REGION& region = e.regions[band];
        for (int side = 2; side >= 0; side -= 2)
        {
            const BOOL right = side == 2;
            const CString name(right ? region.text2 : region.text1);
            if (name.IsEmpty())
                continue;
            const int alignment = right ? region.align2 : region.align1;
            const int mark = right ? region.tick2 : region.tick1;
            const int top = y + PEGraphicsProperties::TextTop(band);
            const CRect box(x + PEGraphicsProperties::BoxTextLeft() + 1, top, x + PEGraphicsProperties::BoxTextRight(),
                            top + t);
            int available = PEGraphicsProperties::BoxTextRight() - PEGraphicsProperties::BoxTextLeft() + 1;
            if (alignment != GRID_ALIGN_CENTER)
            {
                // Each side has half the box; a side that needs less leaves the rest, less a
                // gap, to the other (a timer's "100 ms" beside its short "PT" stays whole).
                const int full = available;
                available /= 2;
                const CString other(right ? region.text1 : region.text2);
                const int otherAlignment = right ? region.align1 : region.align2;
                if (other.IsEmpty())
                    available = full;
                else if (otherAlignment != GRID_ALIGN_CENTER)
                {
                    // The other side counts for at most its half. With 81 pixels in full, a half
                    // of 40 and a space of 4, a neighbour 12 wide leaves 81 - 12 - 4 = 65, while
                    // one of 60 counts as 40 and this side keeps its 40.
                    const int otherWidth = std::min(TextWidth(pDC, other), available);
                    available = std::max(available, full - otherWidth - TextWidth(pDC, CString(" ")));
                }
            }
            // In this setting the operand cells beside the box are formatted with their values, so
            // the pin shows the operand itself, formatted without one.
            if (IsLad() && m_bStatusOn && StatusValueSetting() == 0 && alignment != GRID_ALIGN_CENTER)
            {
                GRID_OPERAND_LOCATION location;
                location.cell = cell;
                // The operand of a pin lies in the next column, to the left for a left pin and to
                // the right for a right one, in the region of the same band.
                location.cell.column = static_cast<BYTE>(cell.column + (alignment == GRID_ALIGN_LEFT ? -1 : 1));
                location.region = band;
                int isOperand = 0;
                const LONG status = PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand);
                // A pin without an operand slot is an ordinary answer. Other failures are noted,
                // and the pin name is drawn as usual.
                if (status != 0 && status != PE_SC_NO_OPERAND_SLOT)
                    NotePaintFailure(status);
                PE_OPERAND operand;
                // An operand that cannot be read, or that carries one of these flags, leaves the
                // pin name in place.
                if (status == 0 && isOperand &&
                    PEModel().GetOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, operand) == 0 &&
                    (operand.flags &
                     (kFlagNoPinValue | kFlagIllegalSyntax | kFlagIllegalUse | kFlagUndefined | kFlagInitial)) == 0)
                {
                    PEOperand& formatter = Formatter(Color(pDC, PE_CLR_SYMBOLS), Color(pDC, PE_CLR_ADDRESSES),
                                                     Color(pDC, PE_CLR_LITERALS), Color(pDC, PE_CLR_DEFAULT_TEXT));
                    const CString text = formatter.FitToWidth(pDC, available, ToFormatter(operand), 0, 0);
                    const int textWidth = TextWidth(pDC, text);
                    int tx = box.left;
                    if (alignment == GRID_ALIGN_RIGHT)
                        tx = box.right - textWidth;
                    for (int i = 0; i < formatter.GetSegmentCount(); ++i)
                    {
                        CString segment;
                        COLORREF color = 0;
                        formatter.GetSegment(i, segment, color);
                        const COLORREF before = pDC->SetTextColor(color);
                        DrawTextInRect(pDC, segment, CRect(tx, box.top, box.right + 200, box.bottom), kTextFormat);
                        pDC->SetTextColor(before);
                        tx += TextWidth(pDC, segment);
                    }
                    // The operand has taken the place of the name, so both the name and its
                    // tooltip are skipped.
                    continue;
                }
            }
            CString text = name;
            const BOOL shortened = FitText(pDC, available, text);
            // The alignment is used directly as DT_ bits, so the GRID_ALIGN_ values have to stay
            // equal to them.
            DrawTextInRect(pDC, text, box, kTextFormat | static_cast<UINT>(alignment));
            if (shortened && m_pToolTips != nullptr)
            {
                // A shortened name keeps its full form in the tooltip. The kind is 3 for an
                // unmarked pin, and for a marked one 5 on the right, otherwise 4.
                const int kind = mark == 0 ? 3 : (alignment == GRID_ALIGN_RIGHT ? 5 : 4);
                m_pToolTips->SetText(CellIndex(visibleColumn, firstLine + (IsLad() ? band : 0)), name, kind);
            }
        }
    }
    pDC->SetTextColor(oldColor);
    pDC->SelectObject(oldFont);
}
