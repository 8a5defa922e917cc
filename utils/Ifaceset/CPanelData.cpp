// CPanelData: background picture ownership and the drawing of a custom keypad panel.
#include "Ifaceset/CPanelData.h"

#include "Ifaceset/ITDPanelCanvas.h"

namespace {

// Holds the background of a custom keypad panel and draws it with the display window outlined on
// top. The object owns its picture block: copying makes a new block, SetBackgroundPicture takes
// over the caller's, and the old block is freed on either path. Drawing can swap the picture for
// one scaled to the target rectangle. The window's place comes from proportions per model, scaled
// by the panel width.
struct PanelProportions
{
    // One divided by the panel width, in the unit of the window fields; times the pixel width it
    // gives pixels per unit.
    double dReciprocalWidth;
    double dWindowLeft;
    double dWindowTop;
    double dWindowWidth;
    double dWindowHeight;
};

PanelProportions ProportionsFor(BYTE nModel)
{
    if (nModel == 3)
        return {0.012658227848101266, 11.5, 7.8, 33.0, 24.0};
    if (nModel == 4)
        return {0.0061162079510703364, 23.2, 17.8, 101.5, 38.0};
    // Any model other than 3 and 4 gets these proportions.
    return {0.007262164124909223, 19.8, 10.7, 81.1, 17.3};
}

// Copies an image into a new block of its own; an empty image gives an empty descriptor.
IMG_DESCRIPTOR CopyImage(const IMG_DESCRIPTOR& source)
{
    IMG_DESCRIPTOR copy{};
    if (source.pHeader == nullptr)
        return copy;
    IMG_DESCRIPTOR from = source;
    if (IMG_Allocate(&copy, IMG_GetWidth(&from), IMG_GetHeight(&from), IMG_GetDepth(&from)) != IMG_OK)
        return IMG_DESCRIPTOR{};
    // The area is widened to the whole image, with right and bottom inclusive, so a narrower area
    // set in the source does not crop the copy. Only the local descriptor changes.
    from.nAreaLeft = 0;
    from.nAreaTop = 0;
    from.nAreaRight = IMG_GetWidth(&from) - 1;
    from.nAreaBottom = IMG_GetHeight(&from) - 1;
    if (IMG_Copy(&from, &copy) != IMG_OK)
        IMG_Free(&copy);
    return copy;
}

} // namespace

// The assignment frees any block it finds, so m_Background has to start out empty before this body
// runs.
CPanelData::CPanelData(const CPanelData& other)
{
    *this = other;
}

CPanelData& CPanelData::operator=(const CPanelData& other)
{
    // Without this check a self-assignment would free the picture and then copy from it.
    if (this == &other)
        return *this;
    m_nBackgroundColour = other.m_nBackgroundColour;
    if (m_Background.pHeader != nullptr)
        IMG_Free(&m_Background);
    m_Background = CopyImage(other.m_Background);
    return *this;
}

CPanelData::~CPanelData()
{
    if (m_Background.pHeader != nullptr)
        IMG_Free(&m_Background);
}

// Takes over the block and empties the caller's descriptor, so that only one of them frees it. The
// pointer must not be null.
void CPanelData::SetBackgroundPicture(IMG_DESCRIPTOR* pImage)
{
    if (m_Background.pHeader != nullptr)
        IMG_Free(&m_Background);
    m_Background = *pImage;
    IMG_Zero(pImage);
}

RECT CPanelData::GetDisplayWindowRect(const RECT& rect, BYTE nModel)
{
    const PanelProportions p = ProportionsFor(nModel);
    const int nWidth = rect.right - rect.left;
    // The width alone sets the scale, for heights too. Model 4 at width 300 from the origin: s is
    // about 1.835, left 42, top 32, right 186.2 + 42 + 2 = 230 and bottom 69.7 + 32 + 2 = 103, all
    // cut to whole pixels.
    const double s = nWidth * p.dReciprocalWidth;
    RECT window{};
    window.left = rect.left + static_cast<LONG>(s * p.dWindowLeft);
    window.top = rect.top + static_cast<LONG>(s * p.dWindowTop);
    window.right = static_cast<LONG>(s * p.dWindowWidth + window.left + 2.0);
    window.bottom = static_cast<LONG>(s * p.dWindowHeight + window.top + 2.0);
    return window;
}

void CPanelData::DrawBackground(ITDPanelCanvas& canvas, const RECT& rect, BYTE nModel)
{
    canvas.FillRect(rect, RGB(255, 255, 255));
    if (HasBackgroundPicture())
    {
        // The picture itself becomes the scaled image, so a later drawing starts from it.
        const LONG nWidth = rect.right - rect.left;
        const LONG nHeight = rect.bottom - rect.top;
        IMG_DESCRIPTOR scaled{};
        // The allocation stands last, so it happens only when the size really differs. If it or
        // the resize fails, the present picture is drawn at its own size.
        if (nWidth > 0 && nHeight > 0 && (nWidth != IMG_GetWidth(&m_Background) || nHeight != IMG_GetHeight(&m_Background)) &&
            IMG_Allocate(&scaled, nWidth, nHeight, IMG_GetDepth(&m_Background)) == IMG_OK)
        {
            if (IMG_Resize(&m_Background, &scaled, 1) == IMG_OK)
                SetBackgroundPicture(&scaled);
            else
                IMG_Free(&scaled);
        }
        if (canvas.IsPrinting())
            canvas.DrawImage(m_Background, rect.left, rect.top);
        else
            canvas.DrawImage(m_Background, 0, 0);
    }
    // Drawn last so that the outline lies over the picture.
    canvas.DrawRectangle(GetDisplayWindowRect(rect, nModel), RGB(128, 230, 128));
}
