// PdPanelCanvas: keypad panels drawn with the painter of a drawing context.
#include <Plindora/services/PdPanelCanvas.h>

#include <Ifaceset/image/IMG_Display.h>

#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace
{

// The bitmap as an image the painter can draw (it copies the pixels).
QImage ToQImage(const IMG_BITMAP& bitmap)
{
    // Format_ARGB32 holds each pixel as one 32-bit QRgb with alpha in the top byte, so the
    // bitmap's values are stored unconverted and a pixel of 0 draws nothing.
    QImage image(static_cast<int>(bitmap.nWidth), static_cast<int>(bitmap.nHeight), QImage::Format_ARGB32);
    for (LONG y = 0; y < bitmap.nHeight; ++y)
    {
        auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (LONG x = 0; x < bitmap.nWidth; ++x)
            pLine[x] = bitmap.At(x, y);
    }
    return image;
}

// The painter's device as an image device; palettes are not needed on true-colour devices.
class PainterImageDevice final : public IImageDevice
{
public:
    // Keeps a reference, so the painter must outlive the device; DrawImage makes one on the stack
    // for a single call.
    explicit PainterImageDevice(QPainter& painter) : m_Painter(painter) {}

    int GetBitsPerPixel() const override { return m_Painter.device() != nullptr ? m_Painter.device()->depth() : 32; }
    RECT GetClientRect() const override
    {
        const QPaintDevice* pDevice = m_Painter.device();
        return RECT{0, 0, pDevice != nullptr ? pDevice->width() : 0, pDevice != nullptr ? pDevice->height() : 0};
    }
    // Only remembers the pointer and hands back the previous one, null on the first call, so a
    // caller can restore it. Drawing does not consult it.
    const IMG_LOGPALETTE* SelectPalette(const IMG_LOGPALETTE* pPalette) override
    {
        const IMG_LOGPALETTE* pOld = m_pPalette;
        m_pPalette = pPalette;
        return pOld;
    }
    void SetDIBitsToDevice(int xDest, int yDest, int nWidth, int nHeight, int xSrc, const BYTE* pHeader,
                           const BYTE* pBits) override
    {
        IMG_BITMAP band;
        // Rows that cannot be converted are skipped and nothing is drawn for them; there is no
        // return value to tell the caller.
        if (IMG_DibRowsToBitmap(pHeader, pBits, xSrc, nWidth, nHeight, &band) == IMG_OK)
            m_Painter.drawImage(xDest, yDest, ToQImage(band));
    }

private:
    QPainter& m_Painter;
    const IMG_LOGPALETTE* m_pPalette = nullptr;
};

// Has static storage because PdInstallPanelCanvasMaker hands out its address, which has to stay
// valid after that call returns.
PdPanelCanvasMaker g_PanelCanvasMaker;

} // namespace

PdPanelCanvas::PdPanelCanvas(CDC& dc) : m_DC(dc) {}

bool PdPanelCanvas::IsPrinting() const
{
    return m_DC.IsPrinting() != FALSE;
}

void PdPanelCanvas::FillRect(const RECT& rect, COLORREF colour)
{
    m_DC.FillSolidRect(CRect(rect), colour);
}

void PdPanelCanvas::DrawImage(const IMG_DESCRIPTOR& image, int x, int y)
{
    // Image point (0, 0) at the canvas point (x, y); the palette made is not needed here.
    PainterImageDevice device(*m_DC.GetPainter());
    // IMG_Display takes a non-const descriptor, so it gets a local copy and the caller's image
    // stays const.
    IMG_DESCRIPTOR shown = image;
    IMG_Display(device, nullptr, 0, 0, &shown, x, y, 0);
}

void PdPanelCanvas::DrawTransparentImage(const IMG_DESCRIPTOR& image, int x, int y, COLORREF transparent)
{
    IMG_DESCRIPTOR shown = image;
    std::size_t nSize = 0;
    BYTE* pDib = IMG_ToPackedDib(&shown, &nSize);
    if (pDib == nullptr)
        return;
    IMG_BITMAP* pBitmap = IMG_PackedDibToBitmap(pDib, nSize);
    // The packed form is freed before the result is tested, so the early return below does not
    // leak it.
    IMG_FreePackedDib(pDib);
    if (pBitmap == nullptr)
        return;
    // qRgb() sets alpha to 255, so only opaque pixels with exactly this colour match. For RGB(255,
    // 0, 255) the key is 0xFFFF00FF; a pixel one step off in any channel stays visible.
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    for (DWORD& pixel : pBitmap->pixels)
        if (pixel == key)
            pixel = 0; // fully transparent
    m_DC.GetPainter()->drawImage(x, y, ToQImage(*pBitmap));
    IMG_DeleteBitmap(pBitmap);
}

void PdPanelCanvas::DrawRectangle(const RECT& rect, COLORREF fill)
{
    CBrush brush(fill);
    CBrush* pOld = m_DC.SelectObject(&brush);
    m_DC.Rectangle(CRect(rect));
    // The old brush must be selected back before the local one is destroyed at the end of the
    // scope, or the context would be left with a dead brush.
    m_DC.SelectObject(pOld);
}

// Gives null without a context, painter or paint device, and rect is then left untouched. On
// success rect becomes the whole device area from (0, 0).
std::unique_ptr<ITDPanelCanvas> PdPanelCanvasMaker::MakeCanvas(CDC* pDC, RECT& rect)
{
    if (pDC == nullptr || pDC->GetPainter() == nullptr || pDC->GetPainter()->device() == nullptr)
        return nullptr;
    const QPaintDevice* pDevice = pDC->GetPainter()->device();
    rect = RECT{0, 0, pDevice->width(), pDevice->height()};
    return std::make_unique<PdPanelCanvas>(*pDC);
}

void PdInstallPanelCanvasMaker()
{
    TDSetPanelCanvasMaker(&g_PanelCanvasMaker);
}
