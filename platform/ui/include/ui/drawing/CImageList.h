// CImageList: a list of same-sized small pictures (tree and toolbar images, drag images),
// filled from picture strips whose mask colour is transparent, drawn by index.
#pragma once

#include <ui/drawing/CDC.h>

#include <QIcon>
#include <QPixmap>

#include <vector>

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
// Drawn blended with the highlight colour, as a selected item.
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

class CImageList
{
public:
    // An empty list of images `cx` by `cy`; FALSE for a size below 1.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // A list filled from the strip registered under a bitmap id, cut into `cx`-wide images.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL IsCreated() const { return m_size.cx > 0; }

    // Cuts a strip into images of the list's width (a last partial image is dropped) with the
    // pixels of the mask colour made transparent (CLR_NONE: none); answers the index of the
    // first image added, -1 when the strip is narrower than one image.
    int Add(const QPixmap& strip, COLORREF crMask = CLR_NONE);
    int Add(const CBitmap* pBitmap, COLORREF crMask);
    // One image from an icon, drawn at the list's size.
    int Add(const QIcon& icon);
    BOOL Replace(int nImage, const QPixmap& image);
    // Removes one image, or all with -1.
    BOOL Remove(int nImage);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    CSize GetImageSize() const { return m_size; }

    // The colour behind the images when drawn with ILD_NORMAL; CLR_NONE draws them over what
    // is there.
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    BOOL Draw(CDC* pDC, int nImage, CPoint pt, UINT nStyle) const;
    QPixmap GetPixmap(int nImage) const;
    QIcon ExtractIcon(int nImage) const;

private:
    CSize m_size;
    COLORREF m_bkColor = CLR_NONE;
    std::vector<QPixmap> m_images;
};
