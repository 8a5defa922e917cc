// The drawing context over QPainter.
#include <ui/drawing/CDC.h>

#include <QApplication>
#include <QHash>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStaticText>
#include <QtMath>

#include <utility>
#include <vector>

namespace
{

// The laid-out lines of the single-line texts drawn last, by font and text: a grid repaints
// the same cell texts over and over, and laying a text out costs far more than drawing it.
// The cache belongs to the user-interface thread, which alone paints.
class StaticTextCache
{
public:
    // The reference points into the cache. A later call may clear or rehash the map, or move the
    // fonts' entries, so the caller must finish with one text before it asks for the next, as
    // DrawText does.
    const QStaticText& Get(const QString& text, const QFont& font)
    {
        QHash<QString, QStaticText>& texts = TextsOf(font);
        auto it = texts.find(text);
        if (it != texts.end())
            return *it;
        // A full map is emptied in one go, with no record kept of which texts are still in use.
        // The texts on show are laid out again as they are next drawn.
        if (texts.size() >= MaxTexts)
            texts.clear();
        QStaticText laid(text);
        // Without this, Qt would guess the format, and a cell text such as "<b>x</b>" would be
        // shown as markup instead of as its characters.
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        // Laid out now and for this font, because DrawText reads the size before anything is
        // drawn.
        laid.prepare(QTransform(), font);
        return *texts.insert(text, laid);
    }

private:
    // Counted per font: with both limits reached the cache holds 16 * 8192 = 131072 texts.
    static constexpr qsizetype MaxTexts = 8192;
    static constexpr std::size_t MaxFonts = 16;

    // A handful of fonts are in use at a time: found by comparing, which is cheaper than
    // building a font's key.
    QHash<QString, QStaticText>& TextsOf(const QFont& font)
    {
        for (auto& [known, texts] : m_Fonts)
        {
            if (known == font)
                return texts;
        }
        // The font added first goes, even if it was used a moment ago. Erasing moves the remaining
        // entries, one more reason not to keep a reference from an earlier call.
        if (m_Fonts.size() >= MaxFonts)
            m_Fonts.erase(m_Fonts.begin());
        m_Fonts.emplace_back(font, QHash<QString, QStaticText>());
        return m_Fonts.back().second;
    }

    std::vector<std::pair<QFont, QHash<QString, QStaticText>>> m_Fonts;
};

StaticTextCache& LaidOutTexts()
{
    static StaticTextCache s_Cache;
    return s_Cache;
}

// Styles without a case of their own, the dash-dot ones among them, are drawn solid.
Qt::PenStyle QtPenStyle(int nStyle)
{
    switch (nStyle)
    {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// Left and top have no test because DT_LEFT and DT_TOP are zero and cannot be seen in the flags.
// Vertical centring and bottom alignment count only together with DT_SINGLELINE. DT_SINGLELINE |
// DT_VCENTER | DT_RIGHT gives AlignRight | AlignVCenter | TextSingleLine.
int QtTextFlags(UINT nFormat)
{
    int flags = 0;
    if (nFormat & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (nFormat & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if ((nFormat & DT_SINGLELINE) && (nFormat & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if ((nFormat & DT_SINGLELINE) && (nFormat & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    // A single line wins over word breaking when both are asked for.
    if (nFormat & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    else if (nFormat & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (nFormat & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    return flags;
}

} // namespace

CDC::CDC() = default;

// The painter is borrowed and must outlive the context, since Live() asks it on every use whether
// it is still active. With a null or inactive painter the context still measures text and keeps
// its settings.
CDC::CDC(QPainter* pPainter) : m_pPainter(pPainter)
{
    // A painter on a window is active only inside the window's paint event: the context
    // marks that paint pass for as long as it lives.
    if (Live() && Live()->device() && Live()->device()->devType() == QInternal::Widget)
        m_pPaintPass = std::make_unique<ZelPaintPass>();
    if (Live())
        Live()->setPen(QPen(Qt::black));
}

CDC::~CDC() = default;

QPainter* CDC::Live() const
{
    // A painter that is not (or no longer) active is never drawn with: the context then
    // draws nothing, as a measuring context does.
    return m_pPainter && m_pPainter->isActive() ? m_pPainter : nullptr;
}

// The paint passes -----------------------------------------------------------------------

namespace
{

// A count and not a flag: when one paint event runs inside another, the pass is over only when the
// outermost one ends.
int g_nPaintPasses = 0;

} // namespace

ZelPaintPass::ZelPaintPass()
{
    ++g_nPaintPasses;
}

ZelPaintPass::~ZelPaintPass()
{
    --g_nPaintPasses;
}

BOOL ZelPaintPass::IsOn()
{
    return g_nPaintPasses > 0 ? TRUE : FALSE;
}

// Outside a paint pass the function runs before this call returns; inside one it runs later from
// the event loop, so whatever it captured must still be alive then. An application object is
// needed to queue it, and without one it runs at once even during a pass.
void ZelPaintPass::AfterPaint(std::function<void()> fn)
{
    if (!fn)
        return;
    if (!IsOn() || !QCoreApplication::instance())
    {
        fn();
        return;
    }
    // Queued: the event loop takes it up once the paint event that asked has returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// A font object that was selected but never created counts as no font: both cases give the
// application's font.
QFont CDC::GetQFont() const
{
    if (m_pFont && m_pFont->IsCreated())
        return m_pFont->GetQFont();
    return QApplication::font();
}

QFontMetrics CDC::Metrics() const
{
    return QFontMetrics(GetQFont());
}

// Only the pointer is kept, so the font must stay alive while it is selected. Callers keep the
// returned pointer to put the earlier font back; null goes back to the default font.
CFont* CDC::SelectObject(CFont* pFont)
{
    CFont* old = m_pFont;
    m_pFont = pFont;
    if (Live())
        Live()->setFont(GetQFont());
    return old;
}

// The pen is read again at each ApplyPen, so it must outlive its selection. Selecting any pen,
// even null, also ends the effect of SelectNullPen.
CPen* CDC::SelectObject(CPen* pPen)
{
    CPen* old = m_pPen;
    m_pPen = pPen;
    m_bNullPen = FALSE;
    ApplyPen();
    return old;
}

// Nothing reaches the painter here: the filled shapes read the brush when they are drawn and take
// it off the painter afterwards.
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    CBrush* old = m_pBrush;
    m_pBrush = pBrush;
    return old;
}

// The selected pen stays in m_pPen, so the next SelectObject still returns it to the caller.
void CDC::SelectNullPen()
{
    m_bNullPen = TRUE;
    ApplyPen();
}

// Builds the painter's pen afresh from the null-pen flag, the selected pen and the drawing mode.
// Outline methods call it before each shape, because DrawText leaves the painter with a pen in the
// text colour.
void CDC::ApplyPen()
{
    if (!Live())
        return;
    ApplyRop2();
    if (m_bNullPen)
    {
        Live()->setPen(Qt::NoPen);
        return;
    }
    if (!m_pPen)
    {
        // Inverting works by XOR with white, so R2_NOT needs a white pen whatever was selected: a
        // pixel (10, 20, 30) becomes (245, 235, 225).
        Live()->setPen(QPen(m_nRop2 == R2_NOT || m_nRop2 == R2_WHITE ? Qt::white : Qt::black));
        return;
    }
    QColor color = ZelQColor(m_pPen->m_color);
    if (m_nRop2 == R2_BLACK)
        color = Qt::black;
    else if (m_nRop2 == R2_WHITE || m_nRop2 == R2_NOT)
        color = Qt::white;
    QPen pen(color);
    pen.setStyle(QtPenStyle(m_pPen->m_nStyle));
    // A pen width of 0 is drawn one unit wide.
    pen.setWidth(std::max(1, m_pPen->m_nWidth));
    Live()->setPen(pen);
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

int CDC::SetBkMode(int nMode)
{
    int old = m_bkMode;
    m_bkMode = nMode;
    return old;
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    UINT old = m_textAlign;
    m_textAlign = nFlags;
    return old;
}

void CDC::LineTo(int x, int y)
{
    if (Live())
    {
        ApplyPen();
        // The end point is not part of the line.
        int ex = x - (x > m_pos.x ? 1 : x < m_pos.x ? -1 : 0);
        int ey = y - (y > m_pos.y ? 1 : y < m_pos.y ? -1 : 0);
        // A line from (0, 0) to (1, 0) covers just its first pixel: the shortened end falls on the
        // start, so a point is drawn. From (0, 0) to (5, 0) the line runs to x = 4. When start and
        // target are the same, nothing is drawn.
        if (ex == m_pos.x && ey == m_pos.y && (x != m_pos.x || y != m_pos.y))
            Live()->drawPoint(ex, ey);
        else if (x != m_pos.x || y != m_pos.y)
            Live()->drawLine(m_pos.x, m_pos.y, ex, ey);
    }
    // The position moves on without a painter too, and to the full target and not the shortened
    // end, so that the next line begins on the pixel this one left out.
    m_pos = CPoint(x, y);
}

void CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!Live())
        return;
    Live()->save();
    Live()->setPen(ZelQColor(color));
    Live()->drawPoint(x, y);
    Live()->restore();
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    if (Live() && !rect.IsRectEmpty())
        Live()->fillRect(rect.ToQt(), ZelQColor(color));
    // The colour stays behind as the background colour for later opaque text, even when the
    // rectangle was empty or there is no painter. Draw3dRect therefore leaves its bottomRight
    // colour there.
    m_bkColor = color;
}

void CDC::FillRect(const CRect& rect, CBrush* pBrush)
{
    if (!Live() || !pBrush || pBrush->m_bNull || rect.IsRectEmpty())
        return;
    Live()->fillRect(rect.ToQt(), ZelQColor(pBrush->m_color));
}

void CDC::Rectangle(const CRect& rect)
{
    if (!Live() || rect.IsRectEmpty())
        return;
    // The three brush states differ: a selected brush fills with its colour, a null brush leaves
    // the inside alone, and no brush at all fills white.
    ApplyPen();
    if (m_pBrush && !m_pBrush->m_bNull)
        Live()->setBrush(ZelQColor(m_pBrush->m_color));
    else if (m_pBrush)
        Live()->setBrush(Qt::NoBrush);
    else
        Live()->setBrush(Qt::white);
    // With a one-pixel pen Qt's outline reaches one pixel past the given width and height, hence
    // the minus one: a rectangle (0, 0, 10, 5) is drawn with 9 and 4 and touches columns 0 to 9
    // and rows 0 to 4.
    Live()->drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    Live()->setBrush(Qt::NoBrush);
}

// The top and left edges stop one pixel short, so the top right and bottom left corners take the
// bottomRight colour. For (0, 0, 10, 5) the top edge covers columns 0 to 8, while the right edge
// has column 9 to itself.
void CDC::Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(CRect(rect.left, rect.top, rect.right - 1, rect.top + 1), topLeft);
    FillSolidRect(CRect(rect.left, rect.top, rect.left + 1, rect.bottom - 1), topLeft);
    FillSolidRect(CRect(rect.right - 1, rect.top, rect.right, rect.bottom), bottomRight);
    FillSolidRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), bottomRight);
}

void CDC::DrawFocusRect(const CRect& rect)
{
    if (!Live() || rect.IsRectEmpty())
        return;
    Live()->save();
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    Live()->setPen(pen);
    Live()->setBrush(Qt::NoBrush);
    Live()->drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    Live()->restore();
}

void CDC::DrawPixmap(int x, int y, const QPixmap& pixmap)
{
    if (Live() && !pixmap.isNull())
        Live()->drawPixmap(x, y, pixmap);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return ExtTextOut(x, y, 0, nullptr, text);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, const CRect* pRect, const CString& text)
{
    if (!Live())
        return TRUE;
    QString qtext = ZelQString(text);
    QFontMetrics fm = Metrics();
    int width = fm.horizontalAdvance(qtext);
    // x is the middle of the text here: a text 41 wide at x = 100 starts at 80. The shift comes
    // before the fills, so that the opaque background lies under the moved text.
    if (m_textAlign == TA_CENTER)
        x -= width / 2;
    Live()->save();
    Live()->setFont(GetQFont());
    if (pRect && (nOptions & ETO_CLIPPED))
        Live()->setClipRect(pRect->ToQt(), Qt::IntersectClip);
    // An opaque rectangle takes the place of the background behind the text alone; the two are not
    // both filled.
    if (pRect && (nOptions & ETO_OPAQUE))
        Live()->fillRect(pRect->ToQt(), ZelQColor(m_bkColor));
    else if (m_bkMode == OPAQUE)
        Live()->fillRect(QRect(x, y, width, fm.height()), ZelQColor(m_bkColor));
    Live()->setPen(ZelQColor(m_textColor));
    // y names the top of the text, while drawText wants the baseline, one ascent lower.
    Live()->drawText(x, y + fm.ascent(), qtext);
    Live()->restore();
    return TRUE;
}

int CDC::DrawText(const CString& text, CRect* pRect, UINT nFormat)
{
    return DrawText(ZelQString(text), pRect, nFormat);
}

// Measures first, then either reports the size (DT_CALCRECT) or draws. The result is the text
// height in both cases, and a context without a painter measures with the selected or default
// font.
int CDC::DrawText(const QString& text, CRect* pRect, UINT nFormat)
{
    if (!pRect)
        return 0;
    // With a painter, its font's metrics come from the font engine it already holds.
    if (Live())
        Live()->setFont(m_pFont && m_pFont->IsCreated() ? m_pFont->GetQFont() : Live()->font());
    // Read back from the painter, so that the measuring, the cache lookup and the drawing all use
    // the same font.
    QFont font = Live() ? Live()->font() : GetQFont();
    QFontMetrics fm = Live() ? Live()->fontMetrics() : QFontMetrics(font);
    int flags = QtTextFlags(nFormat);
    QRect area = pRect->ToQt();
    bool singleLine = (nFormat & DT_SINGLELINE) != 0;
    // A single line is one line high; only a text that may break is measured whole.
    QRect bounds;
    if (!singleLine || (nFormat & DT_CALCRECT) || m_bkMode == OPAQUE)
    {
        if ((nFormat & DT_WORDBREAK) && !singleLine && area.width() <= 0)
            area.setWidth(1);
        bounds = fm.boundingRect(area.isEmpty() ? QRect(area.topLeft(), QSize(1 << 20, 1 << 20)) : area,
                                 flags & ~Qt::TextDontClip, text);
    }
    // An empty text still counts as one line high.
    int height = singleLine ? fm.height() : std::max(bounds.height(), fm.height());
    // Only the right and bottom edges move; the corner at left and top stays, and nothing is
    // drawn.
    if (nFormat & DT_CALCRECT)
    {
        pRect->right = pRect->left + bounds.width();
        pRect->bottom = pRect->top + height;
        return height;
    }
    if (!Live())
        return height;
    // The background is held inside the caller's rectangle even where the measured text is larger.
    if (m_bkMode == OPAQUE)
        Live()->fillRect(bounds.intersected(area), ZelQColor(m_bkColor));
    Live()->setPen(ZelQColor(m_textColor));
    if (singleLine)
    {
        // One line that fits: placed by hand and drawn without a text layout. A line wider
        // than the rectangle takes the clipping layout below.
        const QStaticText& laid = LaidOutTexts().Get(text, Live()->font());
        // Rounded up, so that a text 40.2 wide counts as 41 and is not taken to fit into 40.
        int width = qCeil(laid.size().width());
        if (width <= area.width() || (nFormat & DT_NOCLIP))
        {
            // In an area from x = 10 that is 100 wide, a text 41 wide starts at 10 + 59 / 2 = 39
            // when centred. To the right it starts at 109 + 1 - 41 = 69; the 1 is there because
            // QRect::right() is the last column inside.
            int x = area.left();
            if (nFormat & DT_CENTER)
                x = area.left() + (area.width() - width) / 2;
            else if (nFormat & DT_RIGHT)
                x = area.right() + 1 - width;
            // y is kept as a baseline and turned back into the top edge for drawStaticText. With
            // height 20, ascent 12 and descent 3, centring gives 2 + 12 = 14, so the text starts
            // at 2; at the bottom 20 - 3 = 17 puts it at 5.
            int y = area.top() + fm.ascent();
            if (nFormat & DT_VCENTER)
                y = area.top() + (area.height() - fm.height()) / 2 + fm.ascent();
            else if (nFormat & DT_BOTTOM)
                y = area.bottom() + 1 - fm.descent();
            Live()->drawStaticText(QPointF(x, y - fm.ascent()), laid);
            return height;
        }
        // A line that does not fit ends in "..." where asked: a value cut at the edge would
        // read as another value (2.23606 for 2.236068).
        if (nFormat & DT_END_ELLIPSIS)
        {
            Live()->drawText(area, flags, fm.elidedText(text, Qt::ElideRight, std::max(0, area.width())));
            return height;
        }
    }
    // Texts of several lines arrive here, and single lines too wide for the area that did not ask
    // for an ellipsis.
    Live()->drawText(area, flags, text);
    return height;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(ZelQString(text));
}

CSize CDC::GetTextExtent(const QString& text) const
{
    QFontMetrics fm = Metrics();
    return CSize(fm.horizontalAdvance(text), fm.height());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* pMetrics) const
{
    if (!pMetrics)
        return FALSE;
    QFontMetrics fm = Metrics();
    pMetrics->tmHeight = fm.height();
    pMetrics->tmAscent = fm.ascent();
    pMetrics->tmDescent = fm.descent();
    // A font with negative leading reports 0.
    pMetrics->tmExternalLeading = std::max(0, fm.leading());
    pMetrics->tmAveCharWidth = fm.averageCharWidth();
    return TRUE;
}

// The painter's own save covers its clip, transform and pen, but not the context's fields. The
// origin must be kept beside it: after a restore, m_viewportOrg has to match the painter's
// transform again, or the next SetViewportOrg would shift by a wrong difference.
int CDC::SaveDC()
{
    if (Live())
        Live()->save();
    m_saved.push_back({m_nRop2, m_nArcDirection, m_viewportOrg});
    return ++m_nSaved;
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    // With no save open the painter is left alone, so its save and restore calls stay paired.
    if (m_nSaved <= 0)
        return FALSE;
    if (Live())
        Live()->restore();
    --m_nSaved;
    if (!m_saved.empty())
    {
        m_nRop2 = m_saved.back().nRop2;
        m_nArcDirection = m_saved.back().nArcDirection;
        m_viewportOrg = m_saved.back().viewportOrg;
        m_saved.pop_back();
    }
    return TRUE;
}

void CDC::IntersectClipRect(const CRect& rect)
{
    if (Live())
        Live()->setClipRect(rect.ToQt(), Live()->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// At least 1 by 1, because a painter cannot work on an empty image. The fill comes first since a
// new QImage holds undefined pixels.
CMemDC::CMemDC(int width, int height)
    : m_pImage(std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_RGB32))
{
    m_pImage->fill(Qt::white);
    m_pOwnPainter = std::make_unique<QPainter>(m_pImage.get());
    m_pPainter = m_pOwnPainter.get();
    m_pPainter->setPen(QPen(Qt::black));
}

// Open saves are taken back before the painter ends, and the painter ends here in the body, while
// the image it paints on still exists.
CMemDC::~CMemDC()
{
    while (m_nSaved > 0)
        RestoreDC(m_nSaved);
    m_pOwnPainter->end();
}

// A deep copy, so later drawing in this context does not change a picture already handed out.
QImage CMemDC::ToImage() const
{
    return m_pImage->copy();
}

// Pen mixing, clip regions, shapes and blits.

void CDC::ApplyRop2()
{
    if (!Live())
        return;
    // R2_BLACK and R2_WHITE need no mode of their own, since ApplyPen picks their colour.
    // R2_NOTXORPEN inverts under a black pen and leaves pixels alone under a white one; drawing
    // the same line twice restores the picture.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_nRop2)
    {
    case R2_NOT: // the pen is made white: destination XOR white inverts it
    case R2_XORPEN:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case R2_NOTXORPEN:
        mode = QPainter::RasterOp_NotSourceXorDestination;
        break;
    default:
        break;
    }
    Live()->setCompositionMode(mode);
}

// Goes through ApplyPen and not just ApplyRop2, because the mode can change the pen's colour as
// well. A mode without a case is kept and returned, but draws as a plain pen.
int CDC::SetROP2(int nDrawMode)
{
    const int old = m_nRop2;
    m_nRop2 = nDrawMode;
    ApplyPen();
    return old;
}

int CDC::SetArcDirection(int nDirection)
{
    const int old = m_nArcDirection;
    // Any other value is ignored, and the current direction is still returned.
    if (nDirection == AD_CLOCKWISE || nDirection == AD_COUNTERCLOCKWISE)
        m_nArcDirection = nDirection;
    return old;
}

namespace
{

// The callers have already checked the pointer and the count.
QPolygon ZelQtPolygon(const POINT* pPoints, int nCount)
{
    QPolygon polygon;
    polygon.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        polygon.append(QPoint(pPoints[i].x, pPoints[i].y));
    return polygon;
}

// The angle (degrees, counter-clockwise from three o'clock, screen y pointing down) at which
// the ray from the ellipse's centre through `p` meets the ellipse, as the painter's ellipse
// parameter.
double ZelEllipseAngle(const QRectF& box, CPoint p)
{
    // The floor of 0.5 keeps the divisions below valid for a rectangle one pixel wide or high,
    // whose box has a side of 0.
    const double a = std::max(box.width() / 2.0, 0.5);
    const double b = std::max(box.height() / 2.0, 0.5);
    const double dx = p.x - box.center().x();
    const double dy = box.center().y() - p.y;
    if (dx == 0 && dy == 0)
        return 0;
    // Scaling by the half axes turns the ray into the ellipse parameter. In a box 20 by 10 the
    // corner point has dx = 10 and dy = 5, which gives atan2(1, 1) = 45 degrees, where the plain
    // angle would be about 27.
    return qRadiansToDegrees(std::atan2(dy / b, dx / a));
}

} // namespace

BOOL CDC::Polyline(const POINT* pPoints, int nCount)
{
    if (!pPoints || nCount < 2)
        return FALSE;
    if (!Live())
        return TRUE;
    ApplyPen();
    Live()->drawPolyline(ZelQtPolygon(pPoints, nCount));
    return TRUE;
}

// The outline is closed from the last point to the first, and the inside is filled by the same
// brush rules as in Rectangle.
BOOL CDC::Polygon(const POINT* pPoints, int nCount)
{
    if (!pPoints || nCount < 2)
        return FALSE;
    if (!Live())
        return TRUE;
    ApplyPen();
    Live()->setBrush(m_pBrush ? (m_pBrush->m_bNull ? QBrush(Qt::NoBrush) : QBrush(ZelQColor(m_pBrush->m_color)))
                              : QBrush(Qt::white));
    Live()->drawPolygon(ZelQtPolygon(pPoints, nCount));
    Live()->setBrush(Qt::NoBrush);
    return TRUE;
}

BOOL CDC::Ellipse(const CRect& rect)
{
    if (rect.IsRectEmpty())
        return FALSE;
    if (!Live())
        return TRUE;
    ApplyPen();
    Live()->setBrush(m_pBrush ? (m_pBrush->m_bNull ? QBrush(Qt::NoBrush) : QBrush(ZelQColor(m_pBrush->m_color)))
                              : QBrush(Qt::white));
    Live()->drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    Live()->setBrush(Qt::NoBrush);
    return TRUE;
}

BOOL CDC::Arc(const CRect& rect, CPoint start, CPoint end)
{
    if (rect.IsRectEmpty())
        return FALSE;
    if (!Live())
        return TRUE;
    const QRectF box(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    const double from = ZelEllipseAngle(box, start);
    const double to = ZelEllipseAngle(box, end);
    // Equal rays give the whole ellipse.
    double span = std::fmod(to - from + 720.0, 360.0);
    // The span so far is counter-clockwise: from 90 to 0 degrees it is fmod(630, 360) = 270.
    if (span == 0)
        span = 360.0;
    // The clockwise way round is the rest of the circle with a negative sign: 270 becomes -90.
    if (m_nArcDirection == AD_CLOCKWISE)
        span -= 360.0;
    // Reached when equal rays meet the clockwise direction: 360 - 360 left nothing, and the whole
    // ellipse is wanted.
    if (span == 0)
        span = -360.0;
    ApplyPen();
    // drawArc counts in sixteenths of a degree, so 90 degrees is passed as 1440.
    Live()->drawArc(box, qRound(from * 16), qRound(span * 16));
    return TRUE;
}

// XOR with white flips every colour bit: (255, 200, 0) turns into (0, 55, 255), and a second call
// with the same rectangle brings the picture back.
void CDC::InvertRect(const CRect& rect)
{
    if (!Live() || rect.IsRectEmpty())
        return;
    Live()->save();
    Live()->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Live()->fillRect(rect.ToQt(), Qt::white);
    Live()->restore();
}

void CDC::DrawDragRect(const CRect& rect, int nWidth)
{
    if (rect.IsRectEmpty() || nWidth <= 0)
        return;
    // The frame is at most half of each side, so opposite bands cannot overlap. A 10 by 6
    // rectangle with width 4 gets min(4, 5, 3) = 3: the top and bottom bands cover it all and the
    // side bands are empty. A side of 1 gives 0, and the whole rectangle is inverted instead.
    const int w = std::min({nWidth, rect.Width() / 2, rect.Height() / 2});
    if (w <= 0)
    {
        InvertRect(rect);
        return;
    }
    if (!Live())
        return;
    // Four bands that do not overlap, so that no pixel is inverted twice.
    Live()->save();
    Live()->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const CRect& band : {CRect(rect.left, rect.top, rect.right, rect.top + w),
                              CRect(rect.left, rect.bottom - w, rect.right, rect.bottom),
                              CRect(rect.left, rect.top + w, rect.left + w, rect.bottom - w),
                              CRect(rect.right - w, rect.top + w, rect.right, rect.bottom - w)})
        if (!band.IsRectEmpty())
            Live()->fillRect(band.ToQt(), Qt::white);
    Live()->restore();
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    // Zero and negative sizes are refused, so a block cannot be mirrored by a negative width.
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    const QRect target(x, y, nWidth, nHeight);
    // The operations without a source.
    if (dwRop == BLACKNESS || dwRop == WHITENESS || dwRop == DSTINVERT)
    {
        if (!Live())
            return TRUE;
        if (dwRop == DSTINVERT)
        {
            InvertRect(CRect(target));
            return TRUE;
        }
        Live()->save();
        Live()->setCompositionMode(QPainter::CompositionMode_Source);
        Live()->fillRect(target, dwRop == BLACKNESS ? Qt::black : Qt::white);
        Live()->restore();
        return TRUE;
    }
    // A source context without an image cannot be read from, and the call fails.
    const QImage* source = pSrcDC ? pSrcDC->GetImage() : nullptr;
    if (!source || nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    if (!Live())
        return TRUE;
    // A source point is a device point of the source context.
    const CPoint origin = pSrcDC->GetViewportOrg();
    // A copy: the source may be the very picture this context paints on.
    const QImage block = source->copy(xSrc + origin.x, ySrc + origin.y, nSrcWidth, nSrcHeight);
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    // SRCAND keeps the target under white source pixels and blackens it under black ones; SRCPAINT
    // keeps it under black. A mask drawn with the first and a picture with the second give a
    // picture with see-through parts.
    switch (dwRop)
    {
    case SRCCOPY:
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    default:
        return FALSE;
    }
    Live()->save();
    Live()->setCompositionMode(mode);
    // Scales the block whenever the source size differs from the target's.
    Live()->drawImage(target, block);
    Live()->restore();
    return TRUE;
}

// In device units from (0, 0). The clip methods shift it by the negative viewport origin before
// they compare it with logical coordinates.
QRect CDC::DeviceBounds() const
{
    QPaintDevice* device = Live() ? Live()->device() : nullptr;
    if (!device)
        return QRect();
    return QRect(0, 0, device->width(), device->height());
}

namespace
{

int ZelRegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

int CDC::SelectClipRgn(const CRgn* pRgn, int nMode)
{
    if (!Live())
        return RGN_ERROR;
    if (!pRgn)
    {
        if (nMode != RGN_COPY)
            return RGN_ERROR;
        // No region with RGN_COPY lifts the clip altogether; the other modes need a region to
        // combine with.
        Live()->setClipping(false);
        return SIMPLEREGION;
    }
    // Regions are in device units; the painter clips in logical ones.
    const QRegion region = pRgn->GetQRegion().translated(-m_viewportOrg.x, -m_viewportOrg.y);
    // Without a clip the whole device counts as the current one, so that RGN_DIFF has an area to
    // cut from.
    const QRegion current =
        Live()->hasClipping() ? Live()->clipRegion() : QRegion(DeviceBounds().translated(-m_viewportOrg.ToQt()));
    QRegion next;
    switch (nMode)
    {
    case RGN_COPY:
        next = region;
        break;
    case RGN_AND:
        next = current.intersected(region);
        break;
    case RGN_OR:
        next = current.united(region);
        break;
    case RGN_XOR:
        next = current.xored(region);
        break;
    case RGN_DIFF:
        next = current.subtracted(region);
        break;
    default:
        // Leaves before the clip is set, so an unknown mode changes nothing.
        return RGN_ERROR;
    }
    Live()->setClipRegion(next);
    return ZelRegionKind(next);
}

int CDC::ExcludeClipRect(const CRect& rect)
{
    if (!Live())
        return RGN_ERROR;
    const QRegion current =
        Live()->hasClipping() ? Live()->clipRegion() : QRegion(DeviceBounds().translated(-m_viewportOrg.ToQt()));
    const QRegion next = current.subtracted(QRegion(rect.ToQt()));
    Live()->setClipRegion(next);
    return ZelRegionKind(next);
}

// The box is in logical coordinates: the clip's bounds, or the whole device when nothing clips.
// Without a painter it is set to an empty rectangle, so the caller's old values do not survive.
int CDC::GetClipBox(CRect* pRect) const
{
    if (!pRect)
        return RGN_ERROR;
    if (!Live())
    {
        *pRect = CRect();
        return NULLREGION;
    }
    if (!Live()->hasClipping())
    {
        *pRect = CRect(DeviceBounds().translated(-m_viewportOrg.ToQt()));
        return SIMPLEREGION;
    }
    const QRegion clip = Live()->clipRegion();
    *pRect = CRect(clip.boundingRect());
    return ZelRegionKind(clip);
}

BOOL CDC::PtVisible(int x, int y) const
{
    if (!Live())
        return FALSE;
    if (!Live()->hasClipping())
        return DeviceBounds().translated(-m_viewportOrg.ToQt()).contains(x, y);
    return Live()->clipRegion().contains(QPoint(x, y));
}

// translate() adds to the transform already there, so only the difference is applied: from (10,
// 10) to (30, 15) the painter moves by (20, 5). Without a painter the origin is still recorded.
CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = m_viewportOrg;
    if (Live())
        Live()->translate(x - old.x, y - old.y);
    m_viewportOrg = CPoint(x, y);
    return old;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    const QPaintDevice* device = Live() ? Live()->device() : nullptr;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Past this test a missing device means that a screen exists, which the fallbacks below rely
    // on.
    if (!device && !screen)
        return 0;
    // A printer's sheet is larger than its printable part.
    const auto* printer = dynamic_cast<const QPrinter*>(device);
    QRect sheet;
    QRect printable;
    if (printer)
    {
        // Both rectangles are in pixels at the printer's resolution. The printable one's left and
        // top are its offset on the sheet: a quarter-inch left margin at 300 dots per inch gives
        // 75.
        sheet = printer->pageLayout().fullRectPixels(printer->resolution());
        printable = printer->pageLayout().paintRectPixels(printer->resolution());
    }
    switch (nIndex)
    {
    case HORZSIZE:
        return device ? device->widthMM() : qRound(screen->physicalSize().width());
    case VERTSIZE:
        return device ? device->heightMM() : qRound(screen->physicalSize().height());
    case HORZRES:
        return device ? device->width() : screen->geometry().width();
    case VERTRES:
        return device ? device->height() : screen->geometry().height();
    case BITSPIXEL:
        return device ? device->depth() : screen->depth();
    case PLANES:
        return 1;
    case LOGPIXELSX:
        return device ? device->logicalDpiX() : qRound(screen->logicalDotsPerInchX());
    case LOGPIXELSY:
        return device ? device->logicalDpiY() : qRound(screen->logicalDotsPerInchY());
    // The sheet values are 0 for anything but a printer.
    case PHYSICALWIDTH:
        return printer ? sheet.width() : 0;
    case PHYSICALHEIGHT:
        return printer ? sheet.height() : 0;
    case PHYSICALOFFSETX:
        return printer ? printable.left() : 0;
    case PHYSICALOFFSETY:
        return printer ? printable.top() : 0;
    default:
        return 0;
    }
}
