// The hyperlink static.
#include <Controls/CHyperLink.h>

#include <Controls/PdShellOpen.h>

#include <ui/windows/CWinApp.h>

#include <QFontMetrics>
#include <QLabel>

// Turns a label into a link that opens its target on a click and shows its hover and visited
// states by the text colour. Attaching the label fills a missing address from the text or a
// missing text from the address, then fits the label to its text and sets tooltip and colour. The
// mouse is captured while the pointer is over the label, so that moving off it is noticed. An
// opening result above 32 counts as success; any other beeps and shows a message.
CHyperLink::CHyperLink() : m_crHoverColour(GetSysColor(COLOR_HIGHLIGHT)), m_cursor(Qt::PointingHandCursor) {}

void CHyperLink::SetURL(const CString& url)
{
    m_strURL = url;
    // Before a label is attached only the address is kept, and PreSubclassWindow applies it later.
    if (QLabel* label = GetLabel())
    {
        PositionWindow();
        label->setToolTip(ZelQString(m_strURL));
    }
}

void CHyperLink::PreSubclassWindow()
{
    QLabel* label = GetLabel();
    if (!label)
        return;
    CString text = GetWindowText();
    if (m_strURL.IsEmpty())
        m_strURL = text;
    if (text.IsEmpty())
        label->setText(ZelQString(m_strURL));
    QFont font = label->font();
    // The underline and font are set before PositionWindow, which measures the text with the
    // label's font.
    font.setUnderline(m_bUnderline != 0);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    PositionWindow();
    label->setToolTip(ZelQString(m_strURL));
    label->setMouseTracking(true);
    ApplyColour();
}

void CHyperLink::PositionWindow()
{
    QLabel* label = GetLabel();
    if (!label || !m_bAdjustToFit)
        return;
    QFontMetrics fm(label->font());
    QSize text(fm.horizontalAdvance(label->text()), fm.height());
    QRect r = label->geometry();
    Qt::Alignment align = label->alignment();
    // The rectangle shrinks around the place where the text already stands. With a height of 30
    // and text 16 high, 7 pixels go at the top and 7 at the bottom.
    if (align & Qt::AlignVCenter)
        r.adjust(0, (r.height() - text.height()) / 2, 0, -(r.height() - text.height()) / 2);
    else
        r.setHeight(text.height());
    if (align & Qt::AlignHCenter)
    {
        int dx = (r.width() - text.width()) / 2;
        r.adjust(dx, 0, -dx, 0);
    }
    else if (align & Qt::AlignRight)
    {
        // QRect::right() is left + width - 1, hence the added 1. With left 10, width 100 and text
        // 40 wide, right is 109 and the new left is 70, which leaves a width of exactly 40.
        r.setLeft(r.right() + 1 - text.width());
    }
    else
    {
        r.setWidth(text.width());
    }
    label->setGeometry(r);
}

COLORREF CHyperLink::GetCurrentTextColor() const
{
    // Hovering takes precedence over visited, so a visited link still lights up under the pointer.
    return m_bOver ? m_crHoverColour : m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

void CHyperLink::ApplyColour()
{
    QLabel* label = GetLabel();
    if (!label)
        return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ZelQColor(GetCurrentTextColor()));
    label->setPalette(pal);
    label->update();
}

void CHyperLink::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!m_bOver)
    {
        m_bOver = TRUE;
        ApplyColour();
        SetCapture();
    }
    else if (!client.PtInRect(point))
    {
        m_bOver = FALSE;
        ReleaseCapture();
        ApplyColour();
    }
    Default();
}

void CHyperLink::OnLButtonUp(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // A button released after the pointer has left the label does not open the link.
    if (client.PtInRect(point))
        OnClicked();
    Default();
}

void CHyperLink::OnClicked()
{
    int result = GotoURL(m_strURL, 5);
    if (result > 32)
    {
        m_bVisited = TRUE;
        ApplyColour();
        return;
    }
    MessageBeep(MB_ICONEXCLAMATION);
    ReportError(result);
}

int CHyperLink::GotoURL(const CString& url, int nShowCmd)
{
    // No fallback through a registered program's command line: a target that the desktop
    // cannot open stays unopened.
    return PdShellOpen(url);
}

int CHyperLink::ErrorTextId(int nError)
{
    switch (nError)
    {
    case 0:
        return 12045;
    case 2:
        return 12047;
    case 3:
        return 12046;
    case 5:
        return 12049;
    case 8:
        return 12056;
    case 11:
        return 12048;
    case 26:
        return 12057;
    case 27:
        return 12050;
    case 28:
        return 12053;
    case 29:
        return 12052;
    case 30:
        return 12051;
    case 31:
        return 12055;
    case 32:
        return 12054;
    default:
        return 12058;
    }
}

void CHyperLink::ReportError(int nError)
{
    int id = ErrorTextId(nError);
    CString text;
    text.LoadString(static_cast<UINT>(id));
    // The general text does not say which error occurred, so its number is added. A result of 7
    // has no text of its own and shows this one followed by "7".
    if (id == 12058)
    {
        CString line;
        line.Format("%s %d", text.GetString(), nError);
        text = line;
    }
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}
