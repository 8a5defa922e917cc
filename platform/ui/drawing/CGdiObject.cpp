// Fonts, pens, brushes, bitmaps and the picture table by resource id.
#include <ui/drawing/CGdiObject.h>
#include <ui/drawing/ZelPictureSource.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>

#include <cstring>
#include <vector>

namespace
{

// Wraps Qt fonts, pens, brushes, pixmaps and regions as drawing objects that record in m_bCreated
// whether they hold something usable. Font creation goes through FontFromLog, and the original
// LOGFONT is kept beside the QFont so that GetLogFont can hand it back. Bitmaps and icons come
// from one process-wide table behind a mutex; a bitmap missing there is asked of the registered
// sources and then cached. Region operations store their result through SetQRegion or translate it
// in place, and report its shape through GetKind.
QFont FontFromLog(const LOGFONT& lf, double pointSize, int pixelSize)
{
    // A font without a face name is the application's font at the size asked for, as the
    // desktop's font mapper gives it; an empty family would select whichever family the
    // machine's font list happens to hold first.
    QFont font = lf.lfFaceName[0] ? QFont(QString::fromLatin1(lf.lfFaceName)) : QFont();
    // Point size wins when both are positive; callers pass 0 for the one they don't use.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    else if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    // A weight of 0 leaves it to the font mapper, which gives the normal weight: not the
    // thinnest style, which only some machines have.
    font.setWeight(lf.lfWeight == 0 ? QFont::Normal
                                    : static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// The mutex guards all three containers, so hold it for any access to them.
struct PictureTable
{
    QMutex mutex;
    QHash<UINT, QPixmap> bitmaps;
    QHash<UINT, QPixmap> icons;
    std::vector<ZelPictureSource> sources;
};

PictureTable& Pictures()
{
    // Built on first use, so code that registers pictures during static initialisation finds a
    // constructed table.
    static PictureTable table;
    return table;
}

} // namespace

BOOL CFont::CreateFontIndirect(const LOGFONT* pLogFont)
{
    if (!pLogFont)
        return FALSE;
    m_log = *pLogFont;
    int pixels = std::abs(static_cast<int>(pLogFont->lfHeight));
    // The sign of lfHeight is dropped: -16 and 16 both give 16 pixels, and 0 gives 13.
    m_font = FontFromLog(*pLogFont, 0, pixels > 0 ? pixels : 13);
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* pLogFont)
{
    if (!pLogFont || pLogFont->lfHeight <= 0)
        return FALSE;
    m_log = *pLogFont;
    // Here lfHeight counts tenths of a point, so 95 gives 9.5 points; zero and negative heights
    // were refused above.
    m_font = FontFromLog(*pLogFont, pLogFont->lfHeight / 10.0, 0);
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR face)
{
    LOGFONT lf;
    lf.lfHeight = nPointSize;
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!pLogFont || !m_bCreated)
        return 0;
    *pLogFont = m_log;
    return static_cast<int>(sizeof(LOGFONT));
}

void CFont::SetQFont(const QFont& font)
{
    m_font = font;
    // The reset also leaves a terminating zero behind the name, which strncpy doesn't write when
    // the name fills its limit.
    m_log = LOGFONT();
    QByteArray face = font.family().toLatin1();
    std::strncpy(m_log.lfFaceName, face.constData(), LF_FACESIZE - 1);
    // QFontInfo gives a pixel size even for a font set in points. Stored negative, 16 pixels
    // become -16, which CreateFontIndirect turns back into 16.
    m_log.lfHeight = -QFontInfo(font).pixelSize();
    m_log.lfWeight = font.weight();
    m_log.lfItalic = font.italic();
    m_log.lfUnderline = font.underline();
    m_bCreated = TRUE;
}

BOOL CPen::CreatePen(int nStyle, int nWidth, COLORREF color)
{
    m_nStyle = nStyle, m_nWidth = nWidth, m_color = color;
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_color = color;
    m_bNull = FALSE;
    m_bCreated = TRUE;
    return TRUE;
}

CBrush* CBrush::NullBrush()
{
    // One shared brush for all callers: it must not be deleted, and a change to it would show
    // everywhere.
    static CBrush brush = []
    {
        CBrush b;
        b.m_bNull = TRUE;
        return b;
    }();
    return &brush;
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // A failed load also drops the picture held before, and m_bCreated turns false.
    m_pixmap = ZelLoadBitmap(nIDResource);
    m_bCreated = !m_pixmap.isNull();
    return m_bCreated;
}

void CBitmap::SetPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    m_bCreated = !pixmap.isNull();
}

void ZelRegisterBitmap(UINT nID, const QPixmap& pixmap)
{
    QMutexLocker lock(&Pictures().mutex);
    // Replaces an earlier picture under the same id, including one cached from a source.
    Pictures().bitmaps.insert(nID, pixmap);
}

QPixmap ZelLoadBitmap(UINT nID)
{
    std::vector<ZelPictureSource> sources;
    {
        QMutexLocker lock(&Pictures().mutex);
        if (auto it = Pictures().bitmaps.constFind(nID); it != Pictures().bitmaps.constEnd())
            return *it;
        // Copied so that the sources can run unlocked: QMutex isn't recursive, and a source that
        // loads another picture would otherwise block on it.
        sources = Pictures().sources;
    }
    // A picture needs the window system; drawn outside the lock, as a source may load others.
    if (qGuiApp == nullptr)
        return QPixmap();
    const qreal dpr = qGuiApp->devicePixelRatio();
    for (ZelPictureSource source : sources)
    {
        QPixmap drawn = source(nID, dpr);
        // The first source with a picture wins, in order of registration. Failures aren't cached,
        // so a later call asks again.
        if (drawn.isNull())
            continue;
        QMutexLocker lock(&Pictures().mutex);
        // The returned copy is made before the lock is released.
        return *Pictures().bitmaps.insert(nID, drawn);
    }
    return QPixmap();
}

void ZelAddPictureSource(ZelPictureSource source)
{
    QMutexLocker lock(&Pictures().mutex);
    Pictures().sources.push_back(source);
}

void ZelRegisterIcon(UINT nID, const QPixmap& pixmap)
{
    QMutexLocker lock(&Pictures().mutex);
    Pictures().icons.insert(nID, pixmap);
}

QPixmap ZelLoadIcon(UINT nID)
{
    QMutexLocker lock(&Pictures().mutex);
    // An unknown id gives a null pixmap; the picture sources serve bitmaps only.
    return Pictures().icons.value(nID);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    CRect rect(x1, y1, x2, y2);
    // Corners may come in any order: (10, 10, 0, 0) describes the same area as (0, 0, 10, 10).
    rect.NormalizeRect();
    SetQRegion(QRegion(rect.ToQt()));
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* pRect)
{
    return pRect ? CreateRectRgn(pRect->left, pRect->top, pRect->right, pRect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    CRect rect(x1, y1, x2, y2);
    rect.NormalizeRect();
    SetQRegion(QRegion(rect.ToQt(), QRegion::Ellipse));
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* pPoints, int nCount)
{
    if (!pPoints || nCount < 3)
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < nCount; ++i)
        polygon.append(QPoint(pPoints[i].x, pPoints[i].y));
    // With odd-even filling, areas enclosed twice by a self-crossing outline lie outside, such as
    // the middle of a five-pointed star.
    SetQRegion(QRegion(polygon, Qt::OddEvenFill));
    return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int nMode)
{
    // RGN_COPY reads only the first region, so b may be null for it. An error leaves this region
    // unchanged.
    if (!a || (nMode != RGN_COPY && !b))
        return RGN_ERROR;
    switch (nMode)
    {
    case RGN_COPY:
        SetQRegion(a->m_region);
        break;
    case RGN_AND:
        SetQRegion(a->m_region.intersected(b->m_region));
        break;
    case RGN_OR:
        SetQRegion(a->m_region.united(b->m_region));
        break;
    case RGN_XOR:
        SetQRegion(a->m_region.xored(b->m_region));
        break;
    case RGN_DIFF:
        // The order matters only here: what remains is a without b.
        SetQRegion(a->m_region.subtracted(b->m_region));
        break;
    default:
        return RGN_ERROR;
    }
    return GetKind();
}

int CRgn::OffsetRgn(int dx, int dy)
{
    m_region.translate(dx, dy);
    return GetKind();
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return m_region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL CRgn::RectInRegion(const RECT* pRect) const
{
    // Any overlap is enough; the rectangle needn't lie wholly inside.
    return pRect && m_region.intersects(CRect(*pRect).ToQt()) ? TRUE : FALSE;
}

int CRgn::GetRgnBox(RECT* pRect) const
{
    if (pRect)
        *pRect = CRect(m_region.boundingRect());
    return GetKind();
}

int CRgn::GetKind() const
{
    if (m_region.isEmpty())
        return NULLREGION;
    // Two separate rectangles united count 2 and so are complex; an empty result is still a
    // created region.
    return m_region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void CRgn::SetQRegion(const QRegion& region)
{
    m_region = region;
    m_bCreated = TRUE;
}
