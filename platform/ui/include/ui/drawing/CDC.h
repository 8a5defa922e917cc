// CDC: a drawing context over QPainter with the window model's drawing calls; also a
// measuring context without a painter, for layout code that only asks for text extents.
#pragma once

#include <ui/drawing/CGdiObject.h>

#include <QFontMetrics>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

// A window's paint pass: from the start of its paint event to its end the window's backing
// store is being painted, so nothing inside it may run an event loop of its own (a message
// box, a modal dialog) or paint a window at once; either would end the paint under the
// painter still drawing. A CDC over a window's painter marks the pass for its lifetime.
class ZelPaintPass
{
public:
    ZelPaintPass();
    ~ZelPaintPass();
    ZelPaintPass(const ZelPaintPass&) = delete;
    ZelPaintPass& operator=(const ZelPaintPass&) = delete;

    // TRUE while any window paints.
    static BOOL IsOn();
    // Runs `fn` now outside a paint pass; inside one, from the event loop once the paint
    // event has returned.
    static void AfterPaint(std::function<void()> fn);
};

// Mixing of a pen with what is drawn already (SetROP2): R2_NOT, R2_XORPEN and R2_NOTXORPEN
// draw rubber bands and drag outlines that a second identical drawing removes again.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_WHITE = 16;
// Raster operations of BitBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// What GetDeviceCaps answers.
inline constexpr int HORZSIZE = 4; // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8; // pixels
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110; // the whole sheet of a printer, in pixels
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112; // where the printable part starts on the sheet
inline constexpr int PHYSICALOFFSETY = 113;
// Direction of arcs (SetArcDirection).
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

class CDC
{
public:
    // A measuring context: text extents with the selected font, no drawing.
    CDC();
    // Draws with the painter (not owned). A painter that is not active (a window's painter
    // made outside its paint event, or one whose paint has ended) is not drawn with.
    explicit CDC(QPainter* pPainter);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The painter while it is active; null for a measuring context and once the painter's
    // paint has ended.
    QPainter* GetPainter() const { return Live(); }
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

    // Pen mixing for lines, outlines and shapes; answers the previous mode.
    int SetROP2(int nDrawMode);
    int GetROP2() const { return m_nRop2; }
    // Connected lines through the points with the selected pen (the last point is drawn,
    // unlike LineTo's end point).
    BOOL Polyline(const POINT* pPoints, int nCount);
    // A closed shape: outline with the pen, inside with the brush.
    BOOL Polygon(const POINT* pPoints, int nCount);
    BOOL Ellipse(const CRect& rect);
    // The part of the ellipse in `rect` from the ray through `start` to the ray through
    // `end`, counter-clockwise unless SetArcDirection chose clockwise.
    BOOL Arc(const CRect& rect, CPoint start, CPoint end);
    int SetArcDirection(int nDirection);
    // Inverts the pixels of the rectangle (a second call restores them).
    void InvertRect(const CRect& rect);
    // The outline of a dragged rectangle, `nWidth` pixels thick, inverted: drawing the same
    // outline again removes it.
    void DrawDragRect(const CRect& rect, int nWidth);
    // Copies a block of pixels from a context that holds a picture (a memory context) with
    // a raster operation; FALSE when the source has no picture.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    // The picture a context draws into, when it has one of its own (memory contexts).
    virtual const QImage* GetImage() const { return nullptr; }

    // Clip regions. SelectClipRgn with null removes the clipping; the other modes join the
    // region with the current clip region. Each answers the kind of the new clip region.
    int SelectClipRgn(const CRgn* pRgn, int nMode = RGN_COPY);
    int ExcludeClipRect(const CRect& rect);
    // The smallest rectangle around the clip region (the whole device when nothing clips).
    int GetClipBox(CRect* pRect) const;
    BOOL PtVisible(int x, int y) const;
    // A property of the device drawn on (the primary screen for a measuring context); 0 for
    // an index it does not know.
    int GetDeviceCaps(int nIndex) const;
    // The device point where logical (0, 0) lands; the scrolling views set it.
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_viewportOrg; }

protected:
    QFontMetrics Metrics() const;
    void ApplyPen();
    // The painter to draw with: null unless it is active.
    QPainter* Live() const;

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
    int m_nRop2 = R2_COPYPEN;
    int m_nArcDirection = AD_COUNTERCLOCKWISE;
    CPoint m_viewportOrg;

private:
    // What SaveDC keeps besides the painter's own state.
    struct SavedState
    {
        int nRop2;
        int nArcDirection;
        CPoint viewportOrg;
    };
    std::vector<SavedState> m_saved;
    std::unique_ptr<ZelPaintPass> m_pPaintPass;

    void ApplyRop2();
    QRect DeviceBounds() const;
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
    const QImage* GetImage() const override { return m_pImage.get(); }

private:
    std::unique_ptr<QImage> m_pImage;
    std::unique_ptr<QPainter> m_pOwnPainter;
};
