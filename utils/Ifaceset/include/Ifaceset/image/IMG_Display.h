// IMG_Display: the image module's way to devices: device-dependent bitmaps of packed images,
// logical palettes, and the showing of an image area on a device, converted first for
// devices of few colours.
#pragma once

#include "Ifaceset/image/IMG_DESCRIPTOR.h"

#include <win/WinTypes.h>

#include <cstddef>
#include <vector>

// A logical palette: version 0x300 and one entry per colour.
struct IMG_PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct IMG_LOGPALETTE
{
    WORD palVersion = 0x300;
    std::vector<IMG_PALETTEENTRY> entries;
};

// A device-dependent bitmap: rows from the top, pixels 0xAARRGGBB with alpha 255.
struct IMG_BITMAP
{
    LONG nWidth = 0;
    LONG nHeight = 0;
    std::vector<DWORD> pixels;

    DWORD At(LONG x, LONG y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) + static_cast<std::size_t>(x)];
    }
};

// The window and drawing context an image is shown in.
class IImageDevice
{
public:
    virtual ~IImageDevice() = default;

    virtual int GetBitsPerPixel() const = 0;
    // The window's client rectangle, which limits the drawing.
    virtual RECT GetClientRect() const = 0;
    // Selects the palette as a foreground palette and realises it (null: the device's own);
    // answers the palette selected before.
    virtual const IMG_LOGPALETTE* SelectPalette(const IMG_LOGPALETTE* pPalette) = 0;
    // The device-independent-bitmap transfer: nHeight rows of the bitmap whose header is given
    // (its height field says nHeight), stored bottom-up from pBits, each taken from column
    // xSrc for nWidth pixels, drawn with the top-left corner at (xDest, yDest).
    virtual void SetDIBitsToDevice(int xDest, int yDest, int nWidth, int nHeight, int xSrc, const BYTE* pHeader,
                                   const BYTE* pBits) = 0;
};

// The pixels of nHeight stored rows (the first at pBits is the bottom one) of a bitmap with
// the header, from column xSrc for nWidth pixels, as a device-dependent bitmap. Depths 1, 4,
// 8 and 24 without compression; IMG_ERR_DEPTH otherwise.
LONG IMG_DibRowsToBitmap(const BYTE* pHeader, const BYTE* pBits, LONG xSrc, LONG nWidth, LONG nHeight,
                         IMG_BITMAP* pBitmap);
// A device-dependent bitmap of the nSize bytes of a packed bitmap; null when it cannot be made
// (*pnStatus says why: IMG_ERR_EMPTY for a block too short for its header, table or pixels).
// The caller owns it and deletes it with IMG_DeleteBitmap.
IMG_BITMAP* IMG_PackedDibToBitmap(const BYTE* pDib, std::size_t nSize, LONG* pnStatus = nullptr);
void IMG_DeleteBitmap(IMG_BITMAP* pBitmap);

// A logical palette of the image's colour table (an image without colours first gets its
// default palette); *ppPalette stays null when the image still has none. The caller owns it
// and deletes it with IMG_DeletePalette.
LONG IMG_CreatePalette(IMG_DESCRIPTOR* pImage, IMG_LOGPALETTE** ppPalette);
void IMG_DeletePalette(IMG_LOGPALETTE* pPalette);

// Shows the image area on the device: image point (x, y) at screen point (xScreen, yScreen),
// cut to the client rectangle. A 24-bit image on an 8-bit device, and an image of more than
// 16 colours on a device of 4 bits or fewer, is first converted to 8 bits (mode 0: reduced to
// 256 colours on an 8-bit device; mode 2: error diffusion; other modes: ordered dither).
// *ppPalette receives the palette made for the showing (caller owns it; null for none).
LONG IMG_Display(IImageDevice& device, IMG_LOGPALETTE** ppPalette, LONG x, LONG y, IMG_DESCRIPTOR* pImage, LONG xScreen,
                 LONG yScreen, LONG nMode);
