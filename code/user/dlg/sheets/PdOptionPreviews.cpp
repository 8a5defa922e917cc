// The Options sheet's previews, painted from the edit copies of the colour and font tables.
#include <Sheets/PdOptionPreviews.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>

#include <QLabel>
#include <QPainter>

#include <vector>

namespace
{

// Holds the one painter that SetPainter replaces and Paint consults. It is a function-local static
// returned by reference, so both see the same object, and it starts out empty, which makes Paint
// use PaintNetwork.
PdMatrixSampleBox::Painter& InstalledPainter()
{
    static PdMatrixSampleBox::Painter painter;
    return painter;
}

// In programming mode 1 an address gets a "%" in front, so "VW100" becomes "%VW100"; in other
// modes it comes back unchanged.
CString PreviewIec(const char* address)
{
    CString text(address);
    if (PdOptionsData::ProgrammingMode == 1)
        text = "%" + text;
    return text;
}

// One piece of text in its colour; the pen moves on by its width.
void PreviewPiece(CDC* pDC, int& x, int y, const CString& text, int nEntry)
{
    // The caller's text colour is saved here and put back after the output, so pieces can follow
    // one another without affecting later drawing. The width is measured with the font selected in
    // the DC, so that font has to be in place before the call.
    const COLORREF old = pDC->SetTextColor(PdPreviewColor(nEntry));
    pDC->TextOut(x, y, text);
    x += pDC->GetTextExtent(text).cx;
    pDC->SetTextColor(old);
}

// An operand as the editors show it: symbol, then ":" and the address while addresses show.
void PreviewOperand(CDC* pDC, int& x, int y, const CString& symbol, const CString& address)
{
    if (!symbol.IsEmpty())
        PreviewPiece(pDC, x, y, symbol, 38);
    // With symbol "S" and address "%I0.0" this gives "S:%I0.0" while addresses show and "S" alone
    // while they don't. An empty symbol leaves the address on its own in both cases, without a
    // colon.
    if (PdOptionsData::SymbolicAddressing && !symbol.IsEmpty() && !address.IsEmpty())
        PreviewPiece(pDC, x, y, ":", 35);
    if (!address.IsEmpty() && (PdOptionsData::SymbolicAddressing || symbol.IsEmpty()))
        PreviewPiece(pDC, x, y, address, 39);
}

} // namespace

// Entries come in blocks of 30, one block per colour group: group g starts at 30 * g + 1 with its
// background, so group 4 starts at entry 121.
COLORREF PdPreviewColor(int nEntry)
{
    return PdColor::GetEditColorValue(nEntry);
}

// Repaints a sample at once. A window that is null or has no widget yet is skipped, so pages may
// ask for a refresh before their controls exist.
void RefreshSampleWindow(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetWidget())
        return;
    pWnd->EnableWindow(FALSE);
    // Invalidate has to come before UpdateWindow, which paints only what has been marked as out of
    // date.
    pWnd->Invalidate();
    pWnd->UpdateWindow();
}

CFont* PdPreviewFont(int nEntry)
{
    return PdFont::GetSampleFont(nEntry);
}

// --- the box base

void PdPreviewBox::RefreshSample()
{
    RefreshSampleWindow(this);
}

void PdPreviewBox::OnPaint()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    // The DC draws through this painter, so the painter is declared first and is destroyed after
    // the DC when the function ends.
    QPainter painter(w);
    CDC dc(&painter);
    CRect client;
    GetClientRect(&client);
    // Samples may be wider or taller than the box, such as a grid whose columns add up to more
    // than the client width; the clip cuts them off at the client edge.
    painter.setClipRect(client.ToQt());
    Paint(&dc, client);
}

// --- network preview

PdMatrixSampleBox::Painter PdMatrixSampleBox::SetPainter(Painter painter)
{
    // The previous painter is copied out before the new one is moved in, so a caller can hand it
    // back later to restore it. Passing an empty painter returns the box to PaintNetwork.
    Painter old = InstalledPainter();
    InstalledPainter() = std::move(painter);
    return old;
}

void PdMatrixSampleBox::Paint(CDC* pDC, const CRect& client)
{
    pDC->FillSolidRect(client, PdPreviewColor(31));
    const int editor = PdOptionsData::ProjectEditor();
    // The sample operands are stored before either painter runs. PaintNetwork reads them back by
    // the same index, 0 to 2, through a PdOptionsData object of its own.
    PdOptionsData options;
    const CString symbols[3] = {PdSheetText(12352), PdSheetText(12353), PdSheetText(12354)};
    const char* addresses[3] = {"VW100", "VW200", "VW300"};
    const char* values[3] = {"100", "200", "300"};
    for (int i = 0; i < 3; ++i)
        options.SetPreviewOperand(i, symbols[i],
                                  PdOptionsData::SymbolicAddressing ? PreviewIec(addresses[i]) : CString(), values[i],
                                  i < 2 ? 0x2802 : 0x0802, 0);
    // An installed painter takes over the whole network drawing; the background fill and the
    // operands are already done by then.
    if (const Painter& painter = InstalledPainter())
        painter(pDC, client, editor);
    else
        PaintNetwork(pDC, client, editor);
}

// Draws one "ADD_I" box with its pins, wires and three operands. Only the ladder and function
// block editors have such a picture; for another editor the box stays a plain background.
void PdMatrixSampleBox::PaintNetwork(CDC* pDC, const CRect& client, int nEditor)
{
    const bool ladder = nEditor == PD_EDITOR_LAD || nEditor == PD_EDITOR_IEC_LD;
    const bool fbd = nEditor == PD_EDITOR_FBD || nEditor == PD_EDITOR_IEC_FBD;
    if (!ladder && !fbd)
        return;
    PdOptionsData options;
    // The configured cell width is kept between 60 and 200 pixels for the sample: 30 is drawn as
    // 60 and 500 as 200.
    const int width = std::clamp(PdOptionsData::CellWidth, 60, 200);
    // The font is selected before anything is measured, because the line height and the text
    // widths below depend on it.
    CFont* old = pDC->SelectObject(PdPreviewFont(11));
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    // A font height of 13 gives a line of 17. The lower limit of 12 takes effect for heights under
    // 8.
    const int line = std::max(12, static_cast<int>(metrics.tmHeight) + 4);
    CPen pen(PS_SOLID, 1, PdPreviewColor(35));
    CPen boxPen(PS_SOLID, 1, PdPreviewColor(40));
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->SetBkMode(TRANSPARENT);
    // Three cell columns centred: the inputs, the box, the output.
    const int x0 = client.Width() / 2 - (3 * width) / 2;
    // For a client 400 wide and a cell width of 100, x0 is 50, the box runs from 150 to 250, and
    // the output column ends at 350.
    const int boxLeft = x0 + width;
    const int boxRight = x0 + 2 * width;
    // For a client 200 high and a line of 17, the box starts at 66, the wires lie at 91, 108 and
    // 125, and the box ends at 135.
    const int boxTop = client.Height() / 2 - 2 * line;
    const int enY = boxTop + line + line / 2;
    const int in1Y = enY + line;
    const int in2Y = in1Y + line;
    const int boxBottom = in2Y + line / 2 + 2;
    auto wire = [&](int xa, int y, int xb)
    {
        pDC->MoveTo(xa, y);
        pDC->LineTo(xb, y);
    };
    // The operand text ends before the box on the input side and starts after it on the output side.
    auto operand = [&](const PdOptionsData::PreviewOperand& op, int y, bool input)
    {
        // This string repeats what PreviewOperand will draw for a symbol with its address. An
        // input must end 6 pixels before the box, so its width has to be known before drawing
        // starts; a change to the text in one place has to be made in the other.
        CString shown = op.text1;
        if (PdOptionsData::SymbolicAddressing && !op.text2.IsEmpty())
            shown += ":" + op.text2;
        const int textWidth = pDC->GetTextExtent(shown).cx;
        int x = input ? boxLeft - 6 - textWidth : boxRight + 6;
        PreviewOperand(pDC, x, y - line / 2, op.text1, op.text2);
    };
    pDC->SelectObject(&boxPen);
    // Polyline does not close a shape by itself, so the first corner is listed again as the fifth
    // point.
    const POINT frame[] = {
        {boxLeft, boxTop}, {boxRight, boxTop}, {boxRight, boxBottom}, {boxLeft, boxBottom}, {boxLeft, boxTop}};
    pDC->Polyline(frame, 5);
    int tx = boxLeft + (width - pDC->GetTextExtent(CString("ADD_I")).cx) / 2;
    PreviewPiece(pDC, tx, boxTop + 3, "ADD_I", 37);
    auto pin = [&](int y, const char* left, const char* right)
    {
        // Text starts half a line above the wire's y, which centres it on the wire. The right-hand
        // name is measured first so that it ends 3 pixels inside the box; a null name, as for
        // "IN2", draws nothing there.
        int lx = boxLeft + 3;
        PreviewPiece(pDC, lx, y - line / 2, left, 40);
        if (right)
        {
            int rx = boxRight - 3 - pDC->GetTextExtent(CString(right)).cx;
            PreviewPiece(pDC, rx, y - line / 2, right, 40);
        }
    };
    pin(enY, "EN", "ENO");
    pin(in1Y, "IN1", "OUT");
    pin(in2Y, "IN2", nullptr);
    pDC->SelectObject(&pen);
    if (ladder)
    {
        // The power rail, the enable wire from it, and the output of the box.
        pDC->MoveTo(x0, boxTop - line);
        pDC->LineTo(x0, boxBottom + line);
        wire(x0, enY, boxLeft);
        wire(boxRight, enY, boxRight + 12);
    }
    else
    {
        int cx = x0;
        // PreviewPiece moves cx past the "<<" mark, so the wire starts 2 pixels after the text
        // whatever the font's width is.
        PreviewPiece(pDC, cx, enY - line / 2, "<<", 35);
        wire(cx + 2, enY, boxLeft);
        wire(boxRight, enY, boxRight + 12);
        int rx = boxRight + 14;
        PreviewPiece(pDC, rx, enY - line / 2, ">|", 35);
    }
    // The input stubs are 4 pixels long and fit in the 6 pixel gap that the operand text leaves
    // beside the box.
    wire(boxLeft - 4, in1Y, boxLeft);
    wire(boxLeft - 4, in2Y, boxLeft);
    wire(boxRight, in1Y, boxRight + 4);
    operand(options.GetPreviewOperand(0), in1Y, true);
    operand(options.GetPreviewOperand(1), in2Y, true);
    // The third operand belongs to "OUT", which shares its height with "IN1", hence in1Y on the
    // output side.
    operand(options.GetPreviewOperand(2), in1Y, false);
    // Both pens are locals, so the old pen goes back into the DC before they are destroyed.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(old);
}

// --- table preview

PdGridSample::Layout PdGridSample::ApplyLayout() const
{
    // One row per m_nKind, in order. The header list may be shorter than the width list, as in the
    // last four rows, and a header id of 0 means a blank heading; GetCellText checks for both.
    static const Layout layouts[9] = {
        {4, 28, 29, {25, 100, 65, 75, 75}, {0, 11046, 11047, 11048, 11049}},
        {2, 22, 23, {25, 78, 78, 156}, {0, 10981, 10982, 10984}},
        {1, 4, 5, {50, 75, 65, 75, 75}, {0, 10962, 10963, 10964, 10965}},
        {1, 16, 17, {100, 75, 80, 85}, {10981, 10982, 10983, 10984}},
        {5, 34, 35, {25, 100, 80, 75, 60}, {0, 11026, 11027, 11028, 11029}},
        {5, 36, 37, {75, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25}, {11025}},
        {5, 38, 39, {75, 25, 25, 25, 25, 25, 25, 25, 25}, {11024}},
        {5, 40, 41, {75, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25}, {11025}},
        {1, 13, 14, {125, 70, 70, 70}, {0}},
    };
    // A kind outside the table yields an empty layout with no columns, so loops over the widths do
    // nothing.
    return m_nKind >= 0 && m_nKind <= 8 ? layouts[m_nKind] : Layout{};
}

// Row 0 gives the headings and the rows below it give sample data. In the chain for the data rows
// the first matching test wins, so its order matters; a cell that no test matches, such as column
// 3 of kind 0, stays empty.
CString PdGridSample::GetCellText(int r, int c) const
{
    const Layout layout = ApplyLayout();
    CString text;
    if (r == 0)
    {
        if (c < static_cast<int>(layout.headers.size()) && layout.headers[static_cast<size_t>(c)])
            return PdSheetText(layout.headers[static_cast<size_t>(c)]);
        // The kinds with bit columns number them downwards. Kind 5 has 11 widths, so column 1
        // shows 11 - 1 - 1 = 9 and column 10 shows 0; kind 6 with 9 widths runs from 7 to 0.
        if (m_nKind >= 5 && m_nKind <= 7 && c > 0)
            text.Format("%d", static_cast<int>(layout.widths.size()) - 1 - c);
        return text;
    }
    const char* iec = PdOptionsData::ProgrammingMode == 1 ? "%" : "";
    if (c == 0 && m_nKind != 3 && m_nKind != 8 && m_nKind < 5)
        text.Format("%d", r);
    else if (c == 1 && (m_nKind == 0 || m_nKind == 4))
        text.Format("%s%s0.%d", iec, PdOptionsData::ProgrammingMode ? "I" : "A", r);
    else if (c == 1 || (m_nKind == 3 && c == 0))
        text.Format("%s%d", PdSheetText(12356).GetString(), r);
    else if (m_nKind >= 5 && m_nKind <= 7 && c > 0)
        text = (c + r) % 2 ? (m_nKind == 6 ? "b" : "W") : "";
    else if (m_nKind == 8 && c > 0)
        text = (r * c) % 2 ? "   ON" : "   OFF";
    else if (c == 2)
        text.Format("%sVB%d", iec, r);
    return text;
}

// Returns an entry number, not a colour. For a data row it is an offset into the group's block: in
// group 4 the base is 121, and column 2 gets 129 where no earlier test applies.
int PdGridSample::GetCellTextColor(int r, int c) const
{
    const int base = 30 * ApplyLayout().group + 1;
    if (r == 0)
        return 65;
    if ((c == 1 && (m_nKind == 0 || m_nKind == 4)) || c == 1 || (m_nKind == 3 && c == 0))
        return base + 7;
    if (m_nKind == 8 && c > 0)
        return base + 14;
    if (c == 2)
        return base + 8;
    return base + 4;
}

// An unknown kind gives 0, which is black; Draw fills the box with it and then stops.
COLORREF PdGridSample::GetBackColor() const
{
    if (m_nKind < 0 || m_nKind > 8)
        return 0;
    return PdPreviewColor(30 * ApplyLayout().group + 1);
}

void PdGridSample::Draw(CDC* pDC, const CRect& client) const
{
    pDC->FillSolidRect(client, GetBackColor());
    if (m_nKind < 0 || m_nKind > 8)
        return;
    const Layout layout = ApplyLayout();
    CFont* old = pDC->SelectObject(PdPreviewFont(layout.headerFont));
    pDC->SetBkMode(TRANSPARENT);
    const int rowHeight = 20;
    int tableWidth = 0;
    for (int width : layout.widths)
        tableWidth += width;
    CPen gridPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pDC->SelectObject(&gridPen);
    pDC->FillSolidRect(CRect(5, 5, 5 + tableWidth, 5 + rowHeight), GetSysColor(COLOR_BTNFACE));
    for (int r = 0; r <= 4; ++r)
    {
        // The cell font is selected once, at the first data row, and stays for the rest. The font
        // saved in old is still the DC's original one, so a single restore at the end is enough.
        if (r == 1)
            pDC->SelectObject(PdPreviewFont(layout.cellFont));
        int x = 5;
        const int top = 5 + r * rowHeight;
        for (size_t c = 0; c < layout.widths.size(); ++c)
        {
            CRect cell(x + 5, top, x + layout.widths[c], top + rowHeight);
            const int entry = GetCellTextColor(r, static_cast<int>(c));
            // The heading's entry is looked up with GetColorValue and the cells' entries with
            // PdPreviewColor. The heading stands on the system button colour, not on the group's
            // background.
            pDC->SetTextColor(r == 0 ? PdColor::GetColorValue(entry) : PdPreviewColor(entry));
            pDC->DrawText(GetCellText(r, static_cast<int>(c)), &cell, DT_SINGLELINE | DT_VCENTER);
            x += layout.widths[c];
        }
    }
    // The grid lines and the outer frame.
    for (int r = 0; r <= 5; ++r)
    {
        pDC->MoveTo(5, 5 + r * rowHeight);
        pDC->LineTo(5 + tableWidth, 5 + r * rowHeight);
    }
    int x = 5;
    // The loop runs one step past the last column to draw the right edge, so the width is read
    // only while c is still in range.
    for (size_t c = 0; c <= layout.widths.size(); ++c)
    {
        pDC->MoveTo(x, 5);
        pDC->LineTo(x, 5 + 5 * rowHeight);
        if (c < layout.widths.size())
            x += layout.widths[c];
    }
    pDC->SelectObject(oldPen);
    pDC->SelectObject(old);
}

void PdGridSampleBox::Paint(CDC* pDC, const CRect& client)
{
    // The kind is copied at each paint, so changing m_nKind and refreshing the box is enough to
    // switch tables.
    m_grid.m_nKind = m_nKind;
    m_grid.Draw(pDC, client);
}

// --- text preview

void PdTextSampleBox::Paint(CDC* pDC, const CRect& client)
{
    struct Kind
    {
        int font;
        int text;
        int back;
        UINT textId;
    };
    // A text id of 0 marks the kinds that compose their text in code below: 0, 1 and 3.
    static const Kind kinds[14] = {
        {12, 35, 31, 0},       {44, 95, 91, 0},       {6, 36, 31, 13291},    {7, 35, 31, 0},
        {8, 36, 31, 13292},    {9, 36, 31, 13293},    {48, 185, 181, 13294}, {54, 272, 271, 13316},
        {55, 272, 271, 13317}, {56, 272, 271, 13318}, {57, 272, 271, 13322}, {58, 272, 271, 13323},
        {59, 272, 271, 13324}, {60, 272, 271, 13332},
    };
    // The kind is checked before the table is indexed; an unknown kind paints nothing, not even a
    // background.
    if (m_nKind < 0 || m_nKind > 13)
        return;
    const Kind& kind = kinds[m_nKind];
    CFont* old = pDC->SelectObject(PdPreviewFont(kind.font));
    pDC->FillSolidRect(client, PdPreviewColor(kind.back));
    pDC->SetBkMode(TRANSPARENT);
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    const int line = std::max(1, static_cast<int>(metrics.tmHeight));
    const CString input = PdOptionsData::Mnemonic == 1 ? "I" : "A";
    if (m_nKind == 0)
    {
        // The names are padded to seven characters, so the operands start in one column when the
        // font has a fixed pitch.
        const char* instructions[4] = {"LD     ", "O      ", "MOVW   ", "+I     "};
        for (int i = 0; i < 4; ++i)
        {
            int x = 5;
            const int y = 5 + i * line;
            PreviewPiece(pDC, x, y, instructions[i], 37);
            if (i < 2)
            {
                // The first two rows pair the symbols 12352 and 12353 with bits 0.0 and 0.1. With
                // Mnemonic 1 and programming mode 1 the first address reads "%I0.0"; with another
                // mnemonic and mode 0 it reads "A0.0".
                PreviewOperand(pDC, x, y, PdSheetText(12352 + i),
                               PreviewIec((input + (i == 0 ? "0.0" : "0.1")).GetString()));
                x += pDC->GetTextExtent(CString("          ")).cx;
                PreviewPiece(pDC, x, y, PdSheetText(13334), 36);
                continue;
            }
            if (i == 2)
                PreviewOperand(pDC, x, y, PdSheetText(12354), PreviewIec("VW100"));
            else
                PreviewPiece(pDC, x, y, "+27", 40);
            PreviewPiece(pDC, x, y, ", ", 35);
            PreviewOperand(pDC, x, y, PdSheetText(12354), PreviewIec("VW102"));
        }
    }
    else if (m_nKind == 1)
    {
        const char* addresses[4] = {"VB2   ", "VB3   ", "VW4   ", "VW6   "};
        const char* values[4] = {"16#10    ", "127      ", "1400     ", "'AB'     "};
        for (int i = 0; i < 4; ++i)
        {
            int x = 5;
            const int y = 5 + i * line;
            PreviewPiece(pDC, x, y, addresses[i], 99);
            PreviewPiece(pDC, x, y, values[i], 100);
            CString comment;
            comment.Format("// %s%d", PdSheetText(12356).GetString(), i + 1);
            PreviewPiece(pDC, x, y, comment, 96);
        }
    }
    else
    {
        CString text;
        // Kind 3 builds four numbered lines, each ended by a line break that DrawText honours; the
        // other kinds take one text and let it wrap at the box width.
        if (m_nKind == 3)
            for (int i = 1; i <= 4; ++i)
            {
                CString one;
                one.Format("%s %d\n", PdSheetText(10916).GetString(), i);
                text += one;
            }
        else
            text = PdSheetText(kind.textId);
        pDC->SetTextColor(PdPreviewColor(kind.text));
        CRect rect(client.left + 5, client.top + 5, client.right, client.bottom);
        pDC->DrawText(text, &rect, DT_WORDBREAK);
    }
    pDC->SelectObject(old);
}

// --- tree preview

void PdTreeSampleBox::Paint(CDC* pDC, const CRect& client)
{
    pDC->FillSolidRect(client, PdPreviewColor(211));
    CFont* old = pDC->SelectObject(PdPreviewFont(49));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(PdPreviewColor(215));
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    const int line = std::max(1, static_cast<int>(metrics.tmHeight) + 2);
    const UINT items[] = {4729, 4828, 4801, 4802, 4805, 4807, 4810, 4809, 4811, 4800, 4829};
    int y = 4;
    for (size_t i = 0; i < std::size(items); ++i)
    {
        // The first and the last item stand at the left edge as top-level entries; the nine
        // between them are indented as children.
        const int indent = (i == 0 || i + 1 == std::size(items)) ? 4 : 24;
        pDC->TextOut(indent, y, PdSheetText(items[i]));
        y += line;
    }
    pDC->SelectObject(old);
}

// --- navigation bar preview

void PdBarSampleBox::Paint(CDC* pDC, const CRect& client)
{
    pDC->FillSolidRect(client, PdPreviewColor(241));
    pDC->SetBkMode(TRANSPARENT);
    CFont* old = pDC->SelectObject(PdPreviewFont(52));
    // This rectangle starts at half height and the text is not centred vertically, so it appears
    // just below the middle of the box.
    CRect middle(client.left, (client.top + client.bottom) / 2, client.right, client.bottom);
    pDC->SetTextColor(PdPreviewColor(245));
    pDC->DrawText(PdSheetText(4802), &middle, DT_SINGLELINE | DT_CENTER);
    // The second font replaces the first without saving it; old still holds the DC's original font
    // for the restore at the end.
    pDC->SelectObject(PdPreviewFont(51));
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    const int band = static_cast<int>(metrics.tmHeight) + 10;
    const CRect top(client.left, client.top, client.right, client.top + band);
    const CRect bottom(client.left, client.bottom - band, client.right, client.bottom);
    const UINT texts[2] = {4799, 4800};
    int i = 0;
    // The bands are painted after the middle text, so they cover it where a small box makes them
    // overlap. The counter pairs the top band with 4799 and the bottom band with 4800.
    for (CRect rect : {top, bottom})
    {
        pDC->FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
        pDC->Draw3dRect(rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        pDC->SetTextColor(PdPreviewColor(270));
        pDC->DrawText(PdSheetText(texts[i++]), &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    pDC->SelectObject(old);
}

// --- tab strip preview

CString PdTabSampleBox::GetTabLabel(int nTab) const
{
    // nTab must be 0 to 3, since several kinds use it as an index into arrays of four.
    CString label;
    switch (m_nKind)
    {
    case 1:
    {
        const UINT ids[4] = {10926, 10928, 10928, 10927};
        const char* suffix[4] = {"", "_1", "_2", "_1"};
        return PdSheetText(ids[nTab]) + suffix[nTab];
    }
    case 2:
        return nTab < 3 ? PdSheetText(4727) + CString(nTab == 0 ? "_1" : nTab == 1 ? "_2" : "_3") : PdSheetText(12351);
    case 3:
        label.Format("%s_%d", PdSheetText(10928).GetString(), nTab + 1);
        return label;
    case 4:
    {
        const UINT ids[4] = {11021, 11022, 11023, 11035}; // the cross-reference views' tab titles
        return PdSheetText(ids[nTab]);
    }
    case 5:
        label.Format("DB_%d", nTab + 1);
        return label;
    default:
        label.Format("%s%d", PdSheetText(13260).GetString(), nTab + 1);
        return label;
    }
}

void PdTabSampleBox::Paint(CDC* pDC, const CRect& client)
{
    struct Kind
    {
        int back;
        int text;
        int stripFont;
        int tabFont;
    };
    // Row 0 serves kinds outside 1 to 5. There a colour of 0 skips the lookup and a font of -1
    // leaves the DC's font alone, in which case old stays null and nothing is restored.
    static const Kind kinds[6] = {{0, 0, -1, -1},     {31, 35, 2, 3},     {61, 65, 20, 21},
                                  {121, 125, 26, 27}, {151, 155, 32, 33}, {91, 95, 45, 46}};
    const Kind& kind = kinds[m_nKind >= 1 && m_nKind <= 5 ? m_nKind : 0];
    const COLORREF back = kind.back ? PdPreviewColor(kind.back) : 0;
    pDC->FillSolidRect(client, back);
    CFont* old = kind.tabFont >= 0 ? pDC->SelectObject(PdPreviewFont(kind.tabFont)) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kind.text ? PdPreviewColor(kind.text) : 0);
    int x = 10;
    const int top = (client.top + client.bottom) / 2;
    const int height = 22;
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pDC->SelectObject(&pen);
    for (int i = 0; i < 4; ++i)
    {
        const CString label = GetTabLabel(i);
        const int width = pDC->GetTextExtent(label).cx + 16;
        CRect tab(x, top, x + width, top + height);
        // The outline is open at the top and narrows by 4 pixels on each side, so the tab hangs
        // from the middle line. A label 40 wide makes a tab of 56, and the next one starts exactly
        // where it ends.
        const POINT outline[] = {
            {tab.left, tab.top}, {tab.left + 4, tab.bottom}, {tab.right - 4, tab.bottom}, {tab.right, tab.top}};
        pDC->Polyline(outline, 4);
        pDC->DrawText(label, &tab, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        x += width;
    }
    pDC->SelectObject(oldPen);
    if (old)
        pDC->SelectObject(old);
}
