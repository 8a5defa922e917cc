// Fonts, pens, brushes and bitmaps of the drawing layer: small value holders over Qt's.
#pragma once

#include <ui/UiTypes.h>

#include <QFont>
#include <QPixmap>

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
    BOOL CreatePointFontIndirect(const LOGFONT* pLogFont);  // lfHeight in tenths of a point
    BOOL CreatePointFont(int nPointSize, LPCSTR face);       // tenths of a point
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

// The program's pictures by resource id. Dialogs and controls load bitmaps and icons by id;
// the program registers them at start-up from its image files. Both answer a null pixmap
// for an id without a picture.
void ZelRegisterBitmap(UINT nID, const QPixmap& pixmap);
QPixmap ZelLoadBitmap(UINT nID);
void ZelRegisterIcon(UINT nID, const QPixmap& pixmap);
QPixmap ZelLoadIcon(UINT nID);
