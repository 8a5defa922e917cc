// Fonts, pens, brushes and bitmaps of the drawing layer: small value holders over Qt's.
#pragma once

#include <ui/windows/UiTypes.h>

#include <QFont>
#include <QPixmap>
#include <QRegion>

// The base of the drawing objects; a drawing context selects them by pointer.
class CGdiObject
{
public:
    virtual ~CGdiObject() = default;
    BOOL DeleteObject()
    {
        BOOL had = m_bCreated;
        m_bCreated = FALSE;
        return had;
    }
    BOOL IsCreated() const { return m_bCreated; }

protected:
    BOOL m_bCreated = FALSE;
};

// A font made from a font description. Sizes follow the window model: a negative lfHeight is
// a character height in pixels, a positive one a cell height in pixels; the point-font
// creators take tenths of a point.
class CFont : public CGdiObject
{
public:
    BOOL CreateFontIndirect(const LOGFONT* pLogFont);
    BOOL CreatePointFontIndirect(const LOGFONT* pLogFont); // lfHeight in tenths of a point
    BOOL CreatePointFont(int nPointSize, LPCSTR face);     // tenths of a point
    int GetLogFont(LOGFONT* pLogFont) const;
    const QFont& GetQFont() const { return m_font; }
    void SetQFont(const QFont& font);

private:
    QFont m_font;
    LOGFONT m_log;
};

class CPen : public CGdiObject
{
public:
    CPen() = default;
    CPen(int nStyle, int nWidth, COLORREF color) { CreatePen(nStyle, nWidth, color); }
    BOOL CreatePen(int nStyle, int nWidth, COLORREF color);
    int m_nStyle = PS_SOLID;
    int m_nWidth = 1;
    COLORREF m_color = 0;
};

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    // A brush that paints nothing (the stock null brush).
    static CBrush* NullBrush();
    BOOL m_bNull = FALSE;
    COLORREF m_color = 0;
};

// A bitmap: an image held by value.
class CBitmap : public CGdiObject
{
public:
    // Loads the bitmap registered under that resource id (see ZelRegisterBitmap).
    BOOL LoadBitmap(UINT nIDResource);
    void SetPixmap(const QPixmap& pixmap);
    const QPixmap& GetPixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
};

// Region kinds answered by the region calls.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
// How CombineRgn and SelectClipRgn join two regions.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// A region: a set of pixels made of rectangles, ellipses or polygons, used as a clip region
// and for hit tests.
class CRgn : public CGdiObject
{
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(const RECT* pRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreatePolygonRgn(const POINT* pPoints, int nCount);
    // Sets this region to a joined with b (b is ignored for RGN_COPY); answers the kind.
    int CombineRgn(const CRgn* a, const CRgn* b, int nMode);
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const;
    BOOL RectInRegion(const RECT* pRect) const;
    int GetRgnBox(RECT* pRect) const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int GetKind() const;
    const QRegion& GetQRegion() const { return m_region; }
    void SetQRegion(const QRegion& region);

private:
    QRegion m_region;
};

// The program's pictures by resource id. Dialogs and controls load bitmaps and icons by id;
// the program registers them at start-up from its image files. Both answer a null pixmap
// for an id without a picture.
void ZelRegisterBitmap(UINT nID, const QPixmap& pixmap);
QPixmap ZelLoadBitmap(UINT nID);
void ZelRegisterIcon(UINT nID, const QPixmap& pixmap);
QPixmap ZelLoadIcon(UINT nID);
