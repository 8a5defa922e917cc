// CDC: a drawing context over QPainter with the window model's drawing calls; also a
// measuring context without a painter, for layout code that only asks for text extents.
#pragma once

#include <ui/CGdiObject.h>

#include <QFontMetrics>
#include <QImage>

#include <memory>

class QPainter;
class QPaintDevice;

class CDC
{
public:
    // A measuring context: text extents with the selected font, no drawing.
    CDC();
    // Draws with the painter (not owned), which must be active for the whole life of the DC.
    explicit CDC(QPainter* pPainter);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* GetPainter() const { return m_pPainter; }
    BOOL IsPrinting() const { return m_bPrinting; }
    void SetPrinting(BOOL bPrinting) { m_bPrinting = bPrinting; }
    // Text measured on a screen context although drawn elsewhere (the attribute context).
    CDC* GetAttribDC() { return this; }

    // Selections answer the previously selected object (null: the context's default).
    CFont* SelectObject(CFont* pFont);
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* GetCurrentFont() const { return m_pFont; }
    QFont GetQFont() const;
    // Selects the stock null pen or brush.
    void SelectNullPen();

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int nMode);
    int GetBkMode() const { return m_bkMode; }
    UINT SetTextAlign(UINT nFlags);

    void MoveTo(int x, int y) { m_pos = CPoint(x, y); }
    // A line from the current position up to (not including) the end point.
    void LineTo(int x, int y);
    void SetPixel(int x, int y, COLORREF color);
    void FillSolidRect(const CRect& rect, COLORREF color);
    void FillRect(const CRect& rect, CBrush* pBrush);
    // Outline with the selected pen, inside filled with the selected brush.
    void Rectangle(const CRect& rect);
    void Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const CRect& rect);
    void DrawPixmap(int x, int y, const QPixmap& pixmap);

    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT nOptions, const CRect* pRect, const CString& text);
    // Draws in the rectangle with the DT_ flags and answers the height of the text; with
    // DT_CALCRECT only measures and sets the rectangle's right and bottom edges.
    int DrawText(const CString& text, CRect* pRect, UINT nFormat);
    int DrawText(const QString& text, CRect* pRect, UINT nFormat);
    CSize GetTextExtent(const CString& text) const;
    CSize GetTextExtent(const QString& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* pMetrics) const;

    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    void IntersectClipRect(const CRect& rect);

protected:
    QFontMetrics Metrics() const;
    void ApplyPen();

    QPainter* m_pPainter = nullptr;
    BOOL m_bPrinting = FALSE;
    CFont* m_pFont = nullptr;
    CPen* m_pPen = nullptr;
    CBrush* m_pBrush = nullptr;
    BOOL m_bNullPen = FALSE;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    UINT m_textAlign = TA_LEFT;
    CPoint m_pos;
    int m_nSaved = 0;
};

// A drawing context that paints into a pixmap of a given size (the off-screen bitmap of a
// window's paint pass, or a test's canvas).
class CMemDC : public CDC
{
public:
    CMemDC(int width, int height);
    ~CMemDC() override;
    // The picture drawn so far.
    QImage ToImage() const;

private:
    std::unique_ptr<QImage> m_pImage;
    std::unique_ptr<QPainter> m_pOwnPainter;
};
