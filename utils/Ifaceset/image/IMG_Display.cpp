// IMG_Display: device-dependent bitmaps, logical palettes, the display conversion and the
// showing of image areas on a device.
#include "Ifaceset/image/IMG_Display.h"

#include <algorithm>
#include <new>

namespace
{

// Number of bytes a packed bitmap must have before its header fields are read. The highest field
// used here, the colour count at offset 32, ends at byte 35.
constexpr std::size_t kDibHeaderSize = 40;

// Builds the value byte by byte, lowest byte first, so the header pointer needs no alignment.
DWORD DibDWord(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void SetDibDWord(BYTE* p, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(value >> (8 * i));
}

// Rounds a row up to a multiple of four bytes. Five pixels of 24 bits need 15 bytes: (120 + 31) /
// 8 = 18, and clearing the two low bits leaves 16.
LONG DibRowBytes(LONG nWidth, LONG nDepth)
{
    return ((nWidth * nDepth + 31) / 8) & ~3L;
}

// Number of four-byte colour entries after the header. A stored count of zero means the full table
// for the depth, so 256 entries at 8 bits, and none from 16 bits upwards.
DWORD DibTableSize(const BYTE* pHeader)
{
    const DWORD nUsed = DibDWord(pHeader + 32);
    const LONG nDepth = pHeader[14] | (pHeader[15] << 8);
    if (nUsed != 0)
        return nUsed;
    return nDepth < 16 ? (1u << nDepth) : 0;
}

// Packs a colour as alpha, red, green, blue from the high byte down; (255, 128, 0) gives
// 0xFFFF8000.
DWORD Opaque(BYTE r, BYTE g, BYTE b)
{
    return 0xFF000000u | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
}

// The size of the common part of the image area seen from (x, y) and the client rectangle
// seen from the screen point, with the offsets into the image and the destination point.
struct Placement
{
    LONG nOffsetX;
    LONG nOffsetY;
    LONG nDestX;
    LONG nDestY;
    LONG nWidth;
    LONG nHeight;
};

// On each axis either the image offset or the destination offset is zero. With x = 50 and xScreen
// = 30 the first 20 columns are skipped; with x = 10 the image starts 20 pixels into the client
// area. Width and height come out zero or negative when nothing is visible, so callers must test
// them before use. Only the right and bottom of the client rectangle count, which takes its origin
// as (0, 0).
Placement Place(const IMG_DESCRIPTOR& image, const RECT& client, LONG x, LONG y, LONG xScreen, LONG yScreen)
{
    Placement p{};
    p.nOffsetX = std::max<LONG>(0, x - xScreen);
    p.nDestX = x - xScreen >= 0 ? 0 : xScreen - x;
    p.nOffsetY = std::max<LONG>(0, y - yScreen);
    p.nDestY = y - yScreen >= 0 ? 0 : yScreen - y;
    const LONG nAreaWidth = image.nAreaRight - image.nAreaLeft + 1;
    const LONG nAreaHeight = image.nAreaBottom - image.nAreaTop + 1;
    p.nWidth = std::min<LONG>(nAreaWidth - p.nOffsetX, client.right - p.nDestX);
    p.nHeight = std::min<LONG>(nAreaHeight - p.nOffsetY, client.bottom - p.nDestY);
    return p;
}

// Hands the visible rows of the image to the device under the image's own palette.
LONG ShowImage(IImageDevice& device, IMG_DESCRIPTOR* pImage, const Placement& p, IMG_LOGPALETTE** ppPalette)
{
    // The palette is made even when no pixel is visible, so a caller that asked for it still gets
    // it.
    IMG_LOGPALETTE* pPalette = nullptr;
    const LONG nStatus = IMG_CreatePalette(pImage, &pPalette);
    if (nStatus != IMG_OK)
        return nStatus;
    const IMG_LOGPALETTE* pOld = pPalette != nullptr ? device.SelectPalette(pPalette) : nullptr;
    if (p.nWidth > 0 && p.nHeight > 0)
    {
        const LONG nDepth = IMG_GetDepth(pImage);
        const LONG nColumn = pImage->nAreaLeft + p.nOffsetX;
        // Rows are stored bottom-up, so the lowest visible row comes first in memory and the band
        // handed over starts there.
        const LONG nBottomRow = pImage->nAreaTop + p.nOffsetY + p.nHeight - 1;
        const BYTE* pBits = IMG_PixelAt(pImage, nColumn, nBottomRow);
        // A pointer can only reach a whole byte, so for 1-bit images the remaining pixels go to
        // the device as the source column. Column 13 lies in byte 1 at bit position 5. At the
        // other depths the pointer already stands on the pixel.
        const int xSrc = nDepth == 1 ? static_cast<int>(nColumn % 8) : 0;
        // The header tells the device the band's height for the call only.
        BYTE* pHeader = pImage->pHeader;
        // Height and image size are patched in the image's own header, which must therefore be
        // writable, and are put back straight after the call. The width stays as it is because the
        // row length still depends on it.
        const DWORD nOldHeight = DibDWord(pHeader + 8);
        const DWORD nOldSize = DibDWord(pHeader + 20);
        SetDibDWord(pHeader + 8, static_cast<DWORD>(p.nHeight));
        SetDibDWord(pHeader + 20, static_cast<DWORD>(p.nHeight * pImage->nRowBytes));
        device.SetDIBitsToDevice(static_cast<int>(p.nDestX), static_cast<int>(p.nDestY), static_cast<int>(p.nWidth),
                                 static_cast<int>(p.nHeight), xSrc, pHeader, pBits);
        SetDibDWord(pHeader + 8, nOldHeight);
        SetDibDWord(pHeader + 20, nOldSize);
    }
    // The earlier palette goes back before the new one may be deleted below, so the device is not
    // left with a freed palette.
    if (pPalette != nullptr)
        device.SelectPalette(pOld);
    // With ppPalette given, the caller takes ownership and releases the palette with
    // IMG_DeletePalette; otherwise it ends here.
    if (ppPalette != nullptr)
        *ppPalette = pPalette;
    else
        IMG_DeletePalette(pPalette);
    return IMG_OK;
}

// The 8-bit image of the visible part, reduced or dithered for the device.
LONG ConvertForDisplay(IMG_DESCRIPTOR* pImage, const Placement& p, int nDeviceBits, LONG nMode, IMG_DESCRIPTOR* pOut)
{
    // Needs a positive width and height, which IMG_Display checks first. On success the caller
    // must free pOut; on a failed conversion it is freed here.
    LONG nStatus = IMG_Allocate(pOut, p.nWidth, p.nHeight, 8);
    if (nStatus != IMG_OK)
        return nStatus;
    // A copy of the descriptor with a narrower area over the same pixels, so the caller's area
    // stays unchanged.
    IMG_DESCRIPTOR visible = *pImage;
    visible.nAreaLeft = pImage->nAreaLeft + p.nOffsetX;
    visible.nAreaTop = pImage->nAreaTop + p.nOffsetY;
    // Area edges are inclusive: left 20 and width 60 give right 79.
    visible.nAreaRight = visible.nAreaLeft + p.nWidth - 1;
    visible.nAreaBottom = visible.nAreaTop + p.nHeight - 1;
    // Colour reduction needs mode 0 and a device of at least 8 bits. Mode 0 on a smaller device
    // falls through to the ordered dither, as does any mode other than 2. Devices below 8 bits get
    // the eight basic colours instead of the cube.
    if (nMode == 0 && nDeviceBits >= 8)
        nStatus = IMG_ReduceColours(256, &visible, pOut, 2);
    else if (nMode == 2)
        nStatus = IMG_DitherDiffused(&visible, pOut, nDeviceBits > 7 ? TRUE : FALSE);
    else
        nStatus = IMG_DitherOrdered(&visible, pOut, nDeviceBits > 7 ? TRUE : FALSE);
    if (nStatus != IMG_OK)
        IMG_Free(pOut);
    return nStatus;
}

} // namespace

// pBits must point to the lowest of nHeight rows, and each row must hold xSrc + nWidth pixels;
// neither is checked here. The output is top-down with one opaque 32-bit value per pixel.
LONG IMG_DibRowsToBitmap(const BYTE* pHeader, const BYTE* pBits, LONG xSrc, LONG nWidth, LONG nHeight,
                         IMG_BITMAP* pBitmap)
{
    const LONG nDepth = pHeader[14] | (pHeader[15] << 8);
    if (DibDWord(pHeader + 16) != 0 || (nDepth != 1 && nDepth != 4 && nDepth != 8 && nDepth != 24))
        return IMG_ERR_DEPTH;
    if (nWidth <= 0 || nHeight <= 0)
        return IMG_ERR_EMPTY;
    // The row length follows the header's width, not nWidth, so a band narrower than the full
    // image can be read.
    const LONG nRowBytes = DibRowBytes(static_cast<LONG>(DibDWord(pHeader + 4)), nDepth);
    const BYTE* pTable = pHeader + DibDWord(pHeader);
    const DWORD nTable = DibTableSize(pHeader);
    try
    {
        pBitmap->pixels.assign(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight), 0);
    }
    catch (const std::bad_alloc&)
    {
        return IMG_ERR_MEMORY;
    }
    // The dimensions are set only once the pixel buffer has been allocated.
    pBitmap->nWidth = nWidth;
    pBitmap->nHeight = nHeight;
    for (LONG y = 0; y < nHeight; ++y)
    {
        // Turns the rows over: output row 0 reads the last stored row.
        const BYTE* pRow = pBits + static_cast<std::size_t>(nHeight - 1 - y) * static_cast<std::size_t>(nRowBytes);
        for (LONG c = 0; c < nWidth; ++c)
        {
            const LONG x = xSrc + c;
            DWORD nPixel = 0;
            if (nDepth == 24)
            {
                const BYTE* p = pRow + 3 * x;
                nPixel = Opaque(p[2], p[1], p[0]);
            }
            else
            {
                DWORD nIndex = 0;
                // In packed pixels the leftmost one sits in the highest bits. At 4 bits an even x
                // takes the high half of the byte; at 1 bit, x = 10 reads byte 1 shifted right by
                // 5.
                if (nDepth == 8)
                    nIndex = pRow[x];
                else if (nDepth == 4)
                    nIndex = (x % 2 == 0) ? (pRow[x / 2] >> 4) : (pRow[x / 2] & 0x0F);
                else
                    nIndex = (pRow[x / 8] >> (7 - x % 8)) & 1;
                // An index beyond the table shows black.
                nPixel = nIndex < nTable ? Opaque(pTable[4 * nIndex + 2], pTable[4 * nIndex + 1], pTable[4 * nIndex])
                                         : Opaque(0, 0, 0);
            }
            pBitmap
                ->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) + static_cast<std::size_t>(c)] =
                nPixel;
        }
    }
    return IMG_OK;
}

// Returns a bitmap that the caller releases with IMG_DeleteBitmap, or null with the reason in
// pnStatus, which may itself be null.
IMG_BITMAP* IMG_PackedDibToBitmap(const BYTE* pDib, std::size_t nSize, LONG* pnStatus)
{
    const auto fail = [pnStatus](LONG nStatus) -> IMG_BITMAP*
    {
        if (pnStatus != nullptr)
            *pnStatus = nStatus;
        return nullptr;
    };
    if (pDib == nullptr || nSize < kDibHeaderSize)
        return fail(IMG_ERR_EMPTY);
    const DWORD nHeaderSize = DibDWord(pDib);
    const auto nWidth = static_cast<LONG>(DibDWord(pDib + 4));
    const auto nHeight = static_cast<LONG>(DibDWord(pDib + 8));
    const LONG nDepth = pDib[14] | (pDib[15] << 8);
    const DWORD nTable = DibTableSize(pDib);
    // Zero and negative heights are refused, so top-down bitmaps are not accepted. The limit of
    // 32767 keeps the row calculation within LONG even for the largest depth field: 32767 * 65535
    // + 31 is 2147385376.
    if (nHeaderSize < kDibHeaderSize || nWidth <= 0 || nHeight <= 0 || nWidth > 32767 || nHeight > 32767 ||
        nTable > 256)
        return fail(IMG_ERR_EMPTY);
    // Pixels follow the header and the colour table; a 40-byte header with 256 entries puts them
    // at 1064.
    const std::size_t nPixelsAt = nHeaderSize + static_cast<std::size_t>(nTable) * 4;
    const std::size_t nPixels =
        static_cast<std::size_t>(DibRowBytes(nWidth, nDepth)) * static_cast<std::size_t>(nHeight);
    // The first test guards the subtraction in the second, which would otherwise wrap round for a
    // short buffer.
    if (nPixelsAt > nSize || nPixels > nSize - nPixelsAt)
        return fail(IMG_ERR_EMPTY);
    auto* pBitmap = new (std::nothrow) IMG_BITMAP;
    if (pBitmap == nullptr)
        return fail(IMG_ERR_MEMORY);
    const LONG nStatus = IMG_DibRowsToBitmap(pDib, pDib + nPixelsAt, 0, nWidth, nHeight, pBitmap);
    if (nStatus != IMG_OK)
    {
        delete pBitmap;
        return fail(nStatus);
    }
    if (pnStatus != nullptr)
        *pnStatus = IMG_OK;
    return pBitmap;
}

void IMG_DeleteBitmap(IMG_BITMAP* pBitmap)
{
    delete pBitmap;
}

// A null palette together with IMG_OK means the image has no colour table, so callers must test
// the pointer as well as the status.
LONG IMG_CreatePalette(IMG_DESCRIPTOR* pImage, IMG_LOGPALETTE** ppPalette)
{
    *ppPalette = nullptr;
    // An image with a zero colour count is given the default palette first, which may change the
    // image itself.
    if (pImage->nColours == 0)
        IMG_SetDefaultPalette(pImage);
    if (pImage->nColours <= 0 || pImage->pPalette == nullptr)
        return IMG_OK;
    auto* pPalette = new (std::nothrow) IMG_LOGPALETTE;
    if (pPalette == nullptr)
        return IMG_ERR_MEMORY;
    try
    {
        pPalette->entries.resize(static_cast<std::size_t>(pImage->nColours));
    }
    catch (const std::bad_alloc&)
    {
        delete pPalette;
        return IMG_ERR_MEMORY;
    }
    for (LONG i = 0; i < pImage->nColours; ++i)
    {
        // Table entries are stored blue, green, red, while the logical palette takes red first.
        const BYTE* pEntry = pImage->pPalette + 4 * i;
        pPalette->entries[static_cast<std::size_t>(i)] = IMG_PALETTEENTRY{pEntry[2], pEntry[1], pEntry[0], 0};
    }
    *ppPalette = pPalette;
    return IMG_OK;
}

void IMG_DeletePalette(IMG_LOGPALETTE* pPalette)
{
    delete pPalette;
}

LONG IMG_Display(IImageDevice& device, IMG_LOGPALETTE** ppPalette, LONG x, LONG y, IMG_DESCRIPTOR* pImage, LONG xScreen,
                 LONG yScreen, LONG nMode)
{
    // Cleared before any check, so the caller finds null after an early return.
    if (ppPalette != nullptr)
        *ppPalette = nullptr;
    LONG nStatus = IMG_Validate(pImage, IMG_DEPTHS_1_8_24);
    if (nStatus != IMG_OK)
        return nStatus;
    const int nDeviceBits = device.GetBitsPerPixel();
    const Placement p = Place(*pImage, device.GetClientRect(), x, y, xScreen, yScreen);
    const LONG nDepth = IMG_GetDepth(pImage);
    // A 24-bit image is converted for an 8-bit device. On 4 bits or fewer, 8-bit and 24-bit images
    // are converted when their colour count is zero or above 16, so an 8-bit image with 16 colours
    // is shown directly.
    const bool bConvert = (nDepth == 24 && nDeviceBits == 8) ||
                          (nDeviceBits <= 4 && nDepth >= 8 && (pImage->nColours == 0 || pImage->nColours > 16));
    if (!bConvert)
        return ShowImage(device, pImage, p, ppPalette);
    // Nothing is visible, so no conversion is tried and no palette is returned.
    if (p.nWidth <= 0 || p.nHeight <= 0)
        return IMG_OK;
    IMG_DESCRIPTOR converted{};
    nStatus = ConvertForDisplay(pImage, p, nDeviceBits, nMode, &converted);
    if (nStatus != IMG_OK)
        return nStatus;
    // The converted image holds just the visible part, so its offsets are zero while the
    // destination point stays the same.
    const Placement whole{0, 0, p.nDestX, p.nDestY, p.nWidth, p.nHeight};
    nStatus = ShowImage(device, &converted, whole, ppPalette);
    // The palette handed to the caller holds its own entries and outlives the converted image.
    IMG_Free(&converted);
    return nStatus;
}
