// PdColorButton and PdImageButton: an owner-drawn push button with a graded frame and a
// caption colour of the owner's choice that can be latched pushed, and a push button that
// shows an icon beside its caption.
#pragma once

#include <ui/controls/CControls.h>

class PdColorButton : public CButton
{
public:
    PdColorButton();
    COLORREF GetColor() const { return m_crText; }
    void SetColor(COLORREF color) { m_crText = color; }
    void SetPushed(int bPushed);
    int IsPushed() const { return m_bPushed; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    static void DrawFrame(CDC* pDC, CRect rect, int nDepth);
    static void FillFace(CDC* pDC, const CRect& rect, COLORREF color);
    static void DrawLine(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF color);
    static void DrawCaption(CDC* pDC, const CRect& rect, const CString& text, COLORREF color);

    COLORREF m_crText;
    COLORREF m_crFace;
    COLORREF m_crDisabledText;

private:
    int m_bPushed = 0;
};

class PdImageButton : public CButton
{
public:
    PdImageButton();
    int SetIcon(UINT nIDResource, int nWidth, int nHeight);
    BOOL HasIcon() const { return !m_icon.isNull(); }
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // How far inside the item rectangle the focus rectangle goes for a button of that size.
    static int FocusInset(const CRect& item);
    // The icon's position for a caption of that width (the caption starts at the returned x
    // minus the caption width and 4).
    CPoint IconPosition(const CRect& item, int nCaptionWidth) const;

private:
    QPixmap m_icon;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    UINT m_nLastState = 0;
};
