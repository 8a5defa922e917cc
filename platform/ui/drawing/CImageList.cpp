// The image list over a vector of pixmaps.
#include <ui/drawing/CImageList.h>

#include <QBitmap>
#include <QPainter>
#include <QPalette>
#include <QApplication>

// Keeps equally sized pixmaps in a vector and draws them by zero-based index. Create fixes the
// cell size and empties the list, and must succeed before pictures can be added. Strips are cut
// into cells, while icons and replacements are scaled to fit, so stored images match the cell
// size. Draw paints one of them through the painter of a CDC, optionally over a background colour
// or tinted with the highlight.
BOOL CImageList::Create(int cx, int cy, UINT, int nInitial, int)
{
    if (cx < 1 || cy < 1)
        return FALSE;
    m_size = CSize(cx, cy);
    m_images.clear();
    m_images.reserve(static_cast<std::size_t>(std::max(0, nInitial)));
    return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    const QPixmap strip = ZelLoadBitmap(nBitmapID);
    // The strip's height becomes the cell height, so a 64 by 16 strip with cx 16 gives four square
    // images.
    if (strip.isNull() || !Create(cx, strip.height(), ILC_COLOR24 | ILC_MASK, 0, nGrow))
        return FALSE;
    return Add(strip, crMask) >= 0;
}

int CImageList::Add(const QPixmap& strip, COLORREF crMask)
{
    if (!IsCreated() || strip.isNull() || strip.width() < m_size.cx)
        return -1;
    QPixmap source = strip;
    // Pixels of exactly the mask colour become transparent; CLR_NONE leaves the strip as it is.
    if (crMask != CLR_NONE)
        source.setMask(strip.createMaskFromColor(ZelQColor(crMask), Qt::MaskInColor));
    const int first = GetImageCount();
    // Only whole cells are taken: width 70 with cells of 16 gives x = 0, 16, 32 and 48, and the
    // last 6 columns are dropped.
    for (int x = 0; x + m_size.cx <= source.width(); x += m_size.cx)
    {
        // A taller strip is cropped at the bottom, a shorter one stretched to the cell height
        // below.
        QPixmap image = source.copy(x, 0, m_size.cx, std::min<int>(m_size.cy, source.height()));
        if (image.height() != m_size.cy)
            image = image.scaled(m_size.cx, m_size.cy);
        m_images.push_back(image);
    }
    return first;
}

int CImageList::Add(const CBitmap* pBitmap, COLORREF crMask)
{
    return pBitmap ? Add(pBitmap->GetPixmap(), crMask) : -1;
}

int CImageList::Add(const QIcon& icon)
{
    if (!IsCreated() || icon.isNull())
        return -1;
    // QIcon may return a pixmap smaller than asked for, hence the scaling.
    m_images.push_back(icon.pixmap(QSize(m_size.cx, m_size.cy)).scaled(m_size.cx, m_size.cy));
    return GetImageCount() - 1;
}

BOOL CImageList::Replace(int nImage, const QPixmap& image)
{
    if (nImage < 0 || nImage >= GetImageCount() || image.isNull())
        return FALSE;
    m_images[static_cast<std::size_t>(nImage)] = image.scaled(m_size.cx, m_size.cy);
    return TRUE;
}

BOOL CImageList::Remove(int nImage)
{
    // -1 empties the list but keeps the cell size, so images can be added again.
    if (nImage == -1)
    {
        m_images.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    // Later images move down by one, so indexes held by callers shift too.
    m_images.erase(m_images.begin() + nImage);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF color)
{
    const COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, CPoint pt, UINT nStyle) const
{
    if (!pDC || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    QPainter* painter = pDC->GetPainter();
    // A measuring context has no painter; that counts as success with nothing drawn.
    if (!painter)
        return TRUE;
    const QRect target(pt.x, pt.y, m_size.cx, m_size.cy);
    if (!(nStyle & ILD_TRANSPARENT) && m_bkColor != CLR_NONE)
        painter->fillRect(target, ZelQColor(m_bkColor));
    painter->drawPixmap(target.topLeft(), m_images[static_cast<std::size_t>(nImage)]);
    if (nStyle & ILD_BLEND50)
    {
        // Half the highlight colour over the image's own pixels only.
        QPixmap tint(m_images[static_cast<std::size_t>(nImage)].size());
        // A new pixmap's content is undefined, and stray alpha would let the tint show outside the
        // image.
        tint.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the tint is drawn.
            QPainter p(&tint);
            p.drawPixmap(0, 0, m_images[static_cast<std::size_t>(nImage)]);
            // SourceIn multiplies the highlight's alpha by that already present: opaque pixels get
            // 128 of 255, transparent ones stay clear.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor highlight = QApplication::palette().color(QPalette::Highlight);
            highlight.setAlpha(128);
            p.fillRect(tint.rect(), highlight);
        }
        painter->drawPixmap(target.topLeft(), tint);
    }
    return TRUE;
}

QPixmap CImageList::GetPixmap(int nImage) const
{
    return nImage >= 0 && nImage < GetImageCount() ? m_images[static_cast<std::size_t>(nImage)] : QPixmap();
}

QIcon CImageList::ExtractIcon(int nImage) const
{
    const QPixmap image = GetPixmap(nImage);
    return image.isNull() ? QIcon() : QIcon(image);
}
