// The read-only statement-list listing of a network's code.
#include <ProgramEditor/parts/PECodeListingCtrl.h>

#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/model/PEShell.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>

#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace
{

// Shows the statement list of one network as rows of text, with a caret that moves by whole rows
// and has no column. Reload fetches the lines from the model into m_lines, and sizing, painting
// and hit testing then work from those lines and LineHeight, so a network change needs a Reload
// before anything is measured. Keys and clicks move m_nCaretRow within the list. Moves past the
// first or last row, paging and focus changes go to the host window as messages through
// SendToHost.
constexpr int kCodeFont = 12;
constexpr int kMargin = 2;

QFont PECodeFont()
{
    // Measuring and layout both come through here, so they agree on one font; the application font
    // stands in when the font table has none.
    CFont* font = PdFont::GetFont(kCodeFont);
    return font ? font->GetQFont() : QApplication::font();
}

} // namespace

PECodeListingCtrl::PECodeListingCtrl(int nKind)
{
    SetKind(nKind);
}

PECodeListingCtrl::~PECodeListingCtrl()
{
    DestroyWindow();
}

BOOL PECodeListingCtrl::Create(CWnd* pParent, UINT nID)
{
    // The window starts with an empty rectangle and gets its real size in SetPosition. The widget
    // is touched only after creation has succeeded.
    if (!CWnd::Create(pParent, CRect(), nID))
        return FALSE;
    GetWidget()->setAccessibleName(QStringLiteral("network code"));
    return TRUE;
}

BOOL PECodeListingCtrl::Initialize(Pd_ID id, int nRow, int nNetwork)
{
    // Reload asks the model by POU id and network number, so both must be set before it runs.
    SetPouId(id);
    SetRow(nRow);
    SetNetwork(static_cast<short>(nNetwork));
    Reload();
    return TRUE;
}

int PECodeListingCtrl::LineHeight() const
{
    return QFontMetrics(PECodeFont()).lineSpacing();
}

void PECodeListingCtrl::Reload()
{
    m_lines.clear();
    if (const LONG rc = PEGetModel().GetCodeLines(m_pouId, static_cast<WORD>(m_nNetwork), m_lines); rc != 0)
    {
        // A network without statement-list text shows no lines; anything else is a failure.
        if (rc != static_cast<LONG>(0xA00007D2))
            ReportError(rc);
        // A failed call may have left some lines behind; clearing again makes a failure show as an
        // empty listing.
        m_lines.clear();
    }
    // The new text can be shorter than the old: caret row 7 in a 3-row listing becomes 2. The
    // inner max keeps the upper bound at 0 for an empty listing, since std::clamp needs low <=
    // high.
    m_nCaretRow = std::clamp(m_nCaretRow, 0, std::max(GetRowCount() - 1, 0));
}

void PECodeListingCtrl::Repaint()
{
    Invalidate();
    UpdateWindow();
}

void PECodeListingCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    // The base works on pRect first, so the widget takes the rectangle as it stands after that
    // call.
    PEBaseCtrl::SetPosition(pRect, pVisibleOut, pClip);
    if (QWidget* w = GetWidget(); w && pRect)
        w->setGeometry(CRect(*pRect).ToQt());
}

int PECodeListingCtrl::GetHeight(BOOL)
{
    // An empty network still gets the height of one row, leaving room for the caret. With 15-pixel
    // lines, 3 rows give 49 and none give 19.
    return std::max(GetRowCount(), 1) * LineHeight() + 2 * kMargin;
}

int PECodeListingCtrl::GetWidth()
{
    const QFontMetrics metrics(PECodeFont());
    int width = 0;
    for (const CString& line : m_lines)
        width = std::max(width, metrics.horizontalAdvance(ZelQString(line)));
    // Text starts 2 * kMargin from the left in PrintRows, so four margins leave the same gap on
    // the right.
    return width + 4 * kMargin;
}

RECT* PECodeListingCtrl::GetCursorRect(RECT* pOut)
{
    // This must match the bar painted in OnDraw. Row 2 with 15-pixel lines spans 32 to 47.
    if (pOut)
        *pOut = RECT{0, kMargin + m_nCaretRow * LineHeight(), 2, kMargin + (m_nCaretRow + 1) * LineHeight()};
    return pOut;
}

void PECodeListingCtrl::GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength)
{
    PEBaseCtrl::GetCursorLocation(pNetwork, pKind, pRow, pColumn, pLength);
    if (pRow)
        *pRow = m_nCaretRow;
    if (pColumn)
        *pColumn = 0;
    if (pLength)
        *pLength = 0;
}

void PECodeListingCtrl::SetCursorLocation(int nRow, int, int)
{
    // The caret is set before SetFocus, so a host reacting to the focus message already finds the
    // new row.
    m_nCaretRow = std::clamp(nRow, 0, std::max(GetRowCount() - 1, 0));
    SetFocus();
    SendToHost(WM_PE_FOCUS_GAINED);
    Repaint();
}

RECT* PECodeListingCtrl::ShowLocation(RECT* pOut, int nNetwork, int nRow, int, int)
{
    // The control stays on nNetwork afterwards. Reload comes before the clamp because the valid
    // row range belongs to the new text.
    SetNetwork(static_cast<short>(nNetwork));
    Reload();
    m_nCaretRow = std::clamp(nRow, 0, std::max(GetRowCount() - 1, 0));
    return GetCursorRect(pOut);
}

BOOL PECodeListingCtrl::HitTestLocation(int, int, int y, int* pRow, int* pColumn)
{
    // With 15-pixel lines, y = 40 gives (40 - 2) / 15 = row 2. Points above or below the text land
    // on the first or last row, and the inner max avoids dividing by zero.
    if (pRow)
        *pRow = std::clamp((y - kMargin) / std::max(LineHeight(), 1), 0, std::max(GetRowCount() - 1, 0));
    if (pColumn)
        *pColumn = 0;
    return TRUE;
}

BOOL PECodeListingCtrl::PlaceCursor(int, int y)
{
    // Only the row changes here; repainting and telling the host are left to the caller, as in
    // OnLButtonDown.
    m_nCaretRow = std::clamp((y - kMargin) / std::max(LineHeight(), 1), 0, std::max(GetRowCount() - 1, 0));
    return TRUE;
}

void PECodeListingCtrl::OnDraw(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(rect, PdColor::GetColor(IsSelected() ? 34 : 31));
    Draw(pDC);
    if (HasFocus())
    {
        // The caret bar is painted last, over background and text, and only while the control has
        // the focus.
        const int top = kMargin + m_nCaretRow * LineHeight();
        pDC->FillSolidRect(CRect(0, top, 2, top + LineHeight()), PdColor::GetColor(35));
    }
}

void PECodeListingCtrl::Draw(CDC* pDC)
{
    PrintRows(pDC, 0, GetRowCount() - 1);
}

int PECodeListingCtrl::PrintRows(CDC* pDC, int nFirst, int nLast)
{
    // Output starts at the top margin whatever nFirst is. A null pDC draws nothing and just
    // measures: rows 2 to 4 with 15-pixel lines return 2 + 45 + 2 = 49.
    const int lineHeight = LineHeight();
    int y = kMargin;
    CFont* font = PdFont::GetFont(kCodeFont);
    CFont* oldFont = pDC && font ? pDC->SelectObject(font) : nullptr;
    COLORREF oldColor = 0;
    if (pDC)
    {
        // The screen keeps its colours; a printer gets them only if the shell is set to print in
        // colour.
        const BOOL color = !pDC->IsPrinting() || PEGetShell().IsPrintInColor();
        oldColor = pDC->SetTextColor(PdColor::GetColor(color ? (IsSelected() ? 53 : 37) : 272));
    }
    for (int row = std::max(nFirst, 0); row <= nLast; ++row)
    {
        // Rows past the end of the text draw nothing but still take up height.
        if (pDC && row < GetRowCount())
            pDC->TextOut(2 * kMargin, y, m_lines[static_cast<size_t>(row)]);
        y += lineHeight;
    }
    if (pDC)
    {
        pDC->SetTextColor(oldColor);
        if (font)
            pDC->SelectObject(oldFont);
    }
    return y + kMargin;
}

void PECodeListingCtrl::SendToHost(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* host = GetHostWnd())
        host->SendMessage(nMsg, wParam, lParam);
}

void PECodeListingCtrl::OnSetFocus(CWnd*)
{
    // The host hears of the change before this control becomes active, and again once it is
    // complete.
    SendToHost(WM_PE_BEFORE_FOCUS);
    SetActive(TRUE);
    Default();
    SendToHost(WM_PE_FOCUS_GAINED);
}

void PECodeListingCtrl::OnLButtonDown(UINT, CPoint point)
{
    PlaceCursor(point.x, point.y);
    SetFocus();
    SendToHost(WM_PE_CURSOR_MOVED);
    Repaint();
}

void PECodeListingCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    const BOOL ctrl = IsKeyDown(VK_CONTROL);
    const BOOL shift = IsKeyDown(VK_SHIFT);
    // GetCursorPoint fills this when the caret leaves the listing, so the host receives its x
    // position along with the key code.
    POINT caret{};
    switch (nChar)
    {
    case 38: // up
        if (m_nCaretRow > 0)
        {
            --m_nCaretRow;
            Repaint();
            SendToHost(WM_PE_CURSOR_MOVED);
        }
        else
        {
            SendToHost(WM_PE_END_SELECTION);
            SendToHost(WM_PE_LEAVE_UP, 38, GetCursorPoint(&caret)->x);
        }
        return;
    case 40: // down
        if (m_nCaretRow < GetRowCount() - 1)
        {
            ++m_nCaretRow;
            Repaint();
            SendToHost(WM_PE_CURSOR_MOVED);
        }
        else
        {
            SendToHost(WM_PE_END_SELECTION);
            SendToHost(WM_PE_LEAVE_DOWN, 40, GetCursorPoint(&caret)->x);
        }
        return;
    case 33:
        SendToHost(shift ? WM_PE_EXTEND_UP : WM_PE_PAGE_UP, shift ? 33 : 0);
        return;
    case 34:
        SendToHost(shift ? WM_PE_EXTEND_DOWN : WM_PE_PAGE_DOWN, shift ? 34 : 0);
        return;
    case 36:
        // Home and End act only with Ctrl, as the caret has no column to move along.
        if (ctrl)
            SendToHost(WM_PE_GO_FIRST, shift ? 1 : 0);
        return;
    case 35:
        if (ctrl)
            SendToHost(WM_PE_GO_LAST, shift ? 1 : 0);
        return;
    default:
        Default();
        return;
    }
}
