// CLabel, CPictureControl and CBitmapControl: a static text with owner-set colours and font, a
// static picture whose light grey takes the button face, and a self-painted picture button.
#pragma once

#include <ui/controls/CControls.h>

class CLabel : public CStatic
{
public:
    CLabel();
    CLabel& SetTextColor(COLORREF color);
    CLabel& SetBkColor(COLORREF color);
    CLabel& SetFontBold(BOOL bBold);
    CLabel& SetFontSize(int nSize);
    CLabel& SetFontName(const CString& face);
    void ReconstructFont();
    COLORREF GetTextColorValue() const { return m_crText; }
    COLORREF GetBkColorValue() const { return m_brush.m_color; }
    const LOGFONT& GetLogFont() const { return m_lf; }
    // The reflected colour request: applies the font and colours for the next paint.
    void CtlColor();
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void PreSubclassWindow() override { CtlColor(); }
    void OnPaint() override
    {
        CtlColor();
        Default();
    }

private:
    void RedrawNow();
    COLORREF m_crText;
    CBrush m_brush;
    LOGFONT m_lf;
    CFont m_font;
};

class CPictureControl : public CStatic
{
public:
    // Loads the bitmap with light grey (192, 192, 192) turned into the button face.
    int SetBitmap(UINT nIDResource);
    const CBitmap& GetBitmap() const { return m_bitmap; }

private:
    CBitmap m_bitmap;
};

class CBitmapControl : public CButton
{
public:
    CBitmapControl();
    BOOL SetBitmap(UINT nIDResource);
    void CenterBitmapVertically();
    void SetBitmapOffset(int x, int y);
    BOOL SetFont(const CString& face, int nPointSize);
    int GetOffsetX() const { return m_nOffsetX; }
    int GetOffsetY() const { return m_nOffsetY; }
    BOOL HasBitmap() const { return m_bitmap.IsCreated(); }
    COLORREF GetTransparentColor() const { return m_crTransparent; }

    COLORREF m_crCaption = RGB(0, 0, 0);
    // A link's caption: painted in the palette's link colour (light on a dark window) instead
    // of m_crCaption.
    BOOL m_bCaptionIsLink = FALSE;
    CString m_strFallbackCaption;

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    // The text rectangle of the caption for a client area and text height.
    CRect CaptionRect(const CRect& client, int nTextHeight) const;

private:
    CBitmap m_bitmap;
    UINT m_nID = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nDepth = 0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    COLORREF m_crTransparent = 0;
    std::unique_ptr<CFont> m_pCaptionFont;
    BOOL m_bPressed = FALSE;
};
