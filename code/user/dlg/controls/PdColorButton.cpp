// The colour button and the image button.
#include <Controls/PdColorButton.h>

#include <QAbstractButton>

// Draws two kinds of owner-drawn push button: one with free colours and a shaded frame, one with a
// caption and an icon. Both constructors turn owner-draw on, and each DrawItem() paints from the
// item state it is given. The colour button can also be held down from code through SetPushed(),
// which looks the same as a press. The image button remembers the last state it painted, so that
// it can tell when the focus has changed.
PdColorButton::PdColorButton()
    : m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_crFace(GetSysColor(COLOR_BTNFACE)),
      m_crDisabledText(GetSysColor(COLOR_BTNFACE))
{
    m_bOwnerDraw = TRUE;
}

// Compares the values as yes or no, so going from 1 to 2 does not repaint. UpdateWindow() shows
// the change at once instead of waiting for the next paint message.
void PdColorButton::SetPushed(int bPushed)
{
    if ((bPushed != 0) == (m_bPushed != 0))
        return;
    m_bPushed = bPushed;
    Invalidate();
    UpdateWindow();
}

void PdColorButton::DrawLine(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    // The pen is local, so it has to leave the context before it is destroyed.
    pDC->SelectObject(old);
}

void PdColorButton::FillFace(CDC* pDC, const CRect& rect, COLORREF color)
{
    pDC->FillSolidRect(rect, color);
}

// Draws nested one-pixel frames, raised for a positive depth and sunken for a negative one. Depth
// 0 draws nothing.
void PdColorButton::DrawFrame(CDC* pDC, CRect r, int nDepth)
{
    int depth = std::abs(nDepth);
    for (int k = 1; k <= depth; ++k)
    {
        COLORREF light, dark;
        if (depth == 1)
        {
            light = RGB(255, 255, 255);
            dark = RGB(128, 128, 128);
        }
        else
        {
            // The shades move away from the extremes with each ring. Ring 1 gives light 63 + 192 =
            // 255 and dark 255 / 2 = 127; ring 2 gives 31 + 192 = 223 and 255 / 3 = 85.
            int l = 63 / k + 192, d = 255 / (k + 1);
            light = RGB(l, l, l);
            dark = RGB(d, d, d);
        }
        COLORREF topLeft = nDepth < 0 ? dark : light;
        COLORREF bottomRight = nDepth < 0 ? light : dark;
        // The innermost ring of a deep sunken frame gets a nearly black lower right edge instead
        // of the light shade.
        if (nDepth < 0 && depth > 1 && k == depth)
            bottomRight = RGB(1, 1, 1);
        DrawLine(pDC, r.left, r.top, r.right, r.top, topLeft);
        DrawLine(pDC, r.left, r.top, r.left, r.bottom, topLeft);
        // Right and bottom lie just outside the rectangle, so the lower and right edges are drawn
        // one pixel further in.
        DrawLine(pDC, r.left + 1, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
        DrawLine(pDC, r.right - 1, r.top + 1, r.right - 1, r.bottom, bottomRight);
        r.DeflateRect(1, 1);
    }
}

// Draws without a background so the face colour stays visible, and restores mode and colour for
// the caller.
void PdColorButton::DrawCaption(CDC* pDC, const CRect& rect, const CString& text, COLORREF color)
{
    COLORREF old = pDC->SetTextColor(color);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect r = rect;
    pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(old);
}

// Paints the raised look first and lays the special states over it. The order matters, because the
// pressed look starts by filling the whole face again.
void PdColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = lpDrawItemStruct->pDC;
    CRect r = lpDrawItemStruct->rcItem;
    CRect f = r;
    f.DeflateRect(4, 4);
    UINT state = lpDrawItemStruct->itemState;
    CString caption = GetButton() ? ZelCString(GetButton()->text()) : CString();
    FillFace(dc, r, m_crFace);
    DrawFrame(dc, r, 2);
    DrawCaption(dc, r, caption, m_crText);
    if (state & ODS_FOCUS)
        dc->DrawFocusRect(f);
    if (state & ODS_DISABLED)
        DrawCaption(dc, r, caption, m_crDisabledText);
    // A real press and SetPushed() share this branch. It wipes the raised frame, draws a sunken
    // one of depth 1 and shows the focus rectangle whether or not the button has the focus.
    if ((state & ODS_SELECTED) || m_bPushed)
    {
        FillFace(dc, r, m_crFace);
        DrawFrame(dc, r, -1);
        DrawCaption(dc, r, caption, m_crText);
        dc->DrawFocusRect(f);
    }
}

PdImageButton::PdImageButton()
{
    m_bOwnerDraw = TRUE;
}

// The old icon is dropped before loading, so a failure returns 0 and leaves the button without
// one. The new icon is stretched to exactly the given size, without keeping its proportions.
int PdImageButton::SetIcon(UINT nIDResource, int nWidth, int nHeight)
{
    m_icon = QPixmap();
    QPixmap icon = ZelLoadIcon(nIDResource);
    if (icon.isNull())
        return 0;
    m_icon = icon.scaled(nWidth, nHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_nIconWidth = nWidth;
    m_nIconHeight = nHeight;
    // The icon may be set before the button has a widget, and then there is nothing to repaint.
    if (GetWidget())
        Invalidate();
    return 1;
}

// Small buttons get a smaller margin: a shorter side of 8 gives 2 pixels, and 16 or more gives 3.
int PdImageButton::FocusInset(const CRect& item)
{
    int smaller = std::min(item.Width(), item.Height());
    return smaller < 16 ? smaller / 4 : 3;
}

// Centres caption, a 4 pixel gap and icon as one block, relative to the item. For a 100 by 24
// item, a 40 wide caption and a 16 by 16 icon, the slot is 20, x is 20, and the icon goes to 64,
// 4.
CPoint PdImageButton::IconPosition(const CRect& item, int nCaptionWidth) const
{
    int slot = m_icon.isNull() ? 0 : m_nIconWidth + 4;
    int x = (item.Width() - nCaptionWidth - slot) >> 1;
    return CPoint(x + nCaptionWidth + 4, (item.Height() - m_nIconHeight) / 2);
}

void PdImageButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = lpDrawItemStruct->pDC;
    CRect item = lpDrawItemStruct->rcItem;
    UINT state = lpDrawItemStruct->itemState;
    BOOL disabled = (state & ODS_DISABLED) != 0;
    // A pure focus action leaves frame, caption and icon alone and goes straight to the focus
    // rectangle.
    if (lpDrawItemStruct->itemAction != ODA_FOCUS)
    {
        if (state & ODS_SELECTED)
            dc->Draw3dRect(item, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        else
            dc->Draw3dRect(item, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        CString caption = GetButton() ? ZelCString(GetButton()->text()) : CString();
        if (!caption.IsEmpty())
        {
            CSize extent = dc->GetTextExtent(caption);
            // The same sum as in IconPosition(). Both must change together, or caption and icon
            // would drift apart.
            int slot = m_icon.isNull() ? 0 : m_nIconWidth + 4;
            int x = (item.Width() - extent.cx - slot) >> 1;
            if (!m_icon.isNull())
            {
                CPoint p = IconPosition(item, extent.cx);
                // Works on a copy, so the grey version for the disabled state does not replace the
                // stored icon.
                QPixmap pix = m_icon;
                if (disabled)
                {
                    QImage gray = pix.toImage().convertToFormat(QImage::Format_Grayscale8);
                    pix = QPixmap::fromImage(gray);
                }
                dc->DrawPixmap(item.left + p.x, item.top + p.y, pix);
            }
            CRect text(item.left + x, item.top + (item.Height() - extent.cy) / 2, item.left + x + extent.cx,
                       item.top + (item.Height() + extent.cy) / 2);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            dc->DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER);
        }
    }
    // The exclusive or finds a change in either direction, so both gaining and losing the focus
    // lead to a DrawFocusRect() call.
    BOOL focusChanged = ((state ^ m_nLastState) & ODS_FOCUS) != 0;
    // A full redraw has painted over the inside, so a focused button needs its rectangle again
    // even though the focus did not change.
    BOOL fullWithFocus = lpDrawItemStruct->itemAction == ODA_DRAWENTIRE && (state & ODS_FOCUS);
    if (!disabled && (focusChanged || fullWithFocus))
    {
        CRect f = item;
        int inset = FocusInset(item);
        f.DeflateRect(inset, inset);
        dc->DrawFocusRect(f);
    }
    m_nLastAction = lpDrawItemStruct->itemAction;
    // Stored after the comparison above; earlier, no focus change could be detected.
    m_nLastState = state;
}
