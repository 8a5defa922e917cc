// Tests of the image module's way to devices: the transfer of visible rows, the conversion for
// devices of few colours, logical palettes and device-dependent bitmaps.
#include <Ifaceset/image/IMG_Display.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// A window of the given client size whose screen is a grid of 0xAARRGGBB pixels (0 where
// nothing was drawn).
class ScreenDevice final : public IImageDevice
{
public:
    // The client rectangle starts at (0, 0), so its right edge doubles as the row length of the
    // screen grid in At.
    ScreenDevice(int nBits, LONG nWidth, LONG nHeight)
        : m_nBits(nBits), m_Client{0, 0, nWidth, nHeight}, m_Screen(static_cast<std::size_t>(nWidth * nHeight), 0)
    {
    }

    int m_nBits;
    RECT m_Client;
    std::vector<DWORD> m_Screen;
    std::vector<std::size_t> m_Selected; // sizes of the palettes selected, 0 for the device's own
    int m_nTransfers = 0;
    WORD m_nTransferDepth = 0;

    int GetBitsPerPixel() const override { return m_nBits; }
    RECT GetClientRect() const override { return m_Client; }
    // Returning the previous palette lets the caller put it back afterwards. The pointer is only
    // remembered, not owned, and starts null, so restoring the device's own palette is recorded as
    // size 0.
    const IMG_LOGPALETTE* SelectPalette(const IMG_LOGPALETTE* pPalette) override
    {
        m_Selected.push_back(pPalette != nullptr ? pPalette->entries.size() : 0);
        const IMG_LOGPALETTE* pOld = m_pCurrent;
        m_pCurrent = pPalette;
        return pOld;
    }
    // Stands in for the device's drawing by decoding the band and writing it to the grid. The
    // target rectangle must already be clipped to the client area, because At maps coordinates
    // straight to an index.
    void SetDIBitsToDevice(int xDest, int yDest, int nWidth, int nHeight, int xSrc, const BYTE* pHeader,
                           const BYTE* pBits) override
    {
        ++m_nTransfers;
        // The depth is kept so that tests can tell whether the device received the original image
        // or a converted one.
        m_nTransferDepth = static_cast<WORD>(pHeader[14] | (pHeader[15] << 8));
        EXPECT_EQ(static_cast<int>(pHeader[8] | (pHeader[9] << 8)), nHeight) << "the header states the band's height";
        IMG_BITMAP band;
        ASSERT_EQ(IMG_DibRowsToBitmap(pHeader, pBits, xSrc, nWidth, nHeight, &band), IMG_OK);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                At(xDest + x, yDest + y) = band.At(x, y);
    }
    DWORD& At(LONG x, LONG y) { return m_Screen[static_cast<std::size_t>(y * m_Client.right + x)]; }

private:
    const IMG_LOGPALETTE* m_pCurrent = nullptr;
};

constexpr DWORD Grey(BYTE v)
{
    // The alpha byte is always 0xFF, so drawn black, 0xFF000000, stays distinct from the 0 of an
    // untouched pixel.
    return 0xFF000000u | (static_cast<DWORD>(v) << 16) | (static_cast<DWORD>(v) << 8) | v;
}

// An 8-bit grey image whose pixel (x, y) is 10 * y + x.
IMG_DESCRIPTOR GreyRamp(LONG nWidth, LONG nHeight)
{
    IMG_DESCRIPTOR image{};
    // A fatal assertion cannot be used here, because it returns without a value and this function
    // returns the image. The caller has to free the result.
    EXPECT_EQ(IMG_Allocate(&image, nWidth, nHeight, 8), IMG_OK);
    for (LONG y = 0; y < nHeight; ++y)
        for (LONG x = 0; x < nWidth; ++x)
            *IMG_PixelAt(&image, x, y) = static_cast<BYTE>(10 * y + x);
    return image;
}

TEST(IMG_DisplayTest, VisibleRowsGoToTheDeviceUnderTheImagesPalette)
{
    struct Case
    {
        const char* what;
        LONG x, y, xScreen, yScreen;
        LONG nClientWidth, nClientHeight;
        // The screen point of image pixel (0, 0) region shown, and the size shown.
        LONG nShownX, nShownY, nFirstColumn, nFirstRow, nWidth, nHeight;
    };
    // In the second case image column 2 and row 1 land on the origin, which leaves 2 by 2 of the 4
    // by 3 pixels. In the third the image starts at (1, 1) in a 3 by 3 window, so its last two
    // columns and last row are cut.
    const Case cases[] = {
        {"whole image moved right and down", 0, 0, 2, 1, 10, 10, 2, 1, 0, 0, 4, 3},
        {"image point (2, 1) at the origin", 2, 1, 0, 0, 10, 10, 0, 0, 2, 1, 2, 2},
        {"cut by the client rectangle", 0, 0, 1, 1, 3, 3, 1, 1, 0, 0, 2, 2},
    };
    for (const Case& c : cases)
    {
        IMG_DESCRIPTOR image = GreyRamp(4, 3);
        ScreenDevice device(24, c.nClientWidth, c.nClientHeight);
        IMG_LOGPALETTE* pPalette = nullptr;
        ASSERT_EQ(IMG_Display(device, &pPalette, c.x, c.y, &image, c.xScreen, c.yScreen, 0), IMG_OK) << c.what;
        for (LONG sy = 0; sy < c.nClientHeight; ++sy)
            for (LONG sx = 0; sx < c.nClientWidth; ++sx)
            {
                const bool bShown =
                    sx >= c.nShownX && sx < c.nShownX + c.nWidth && sy >= c.nShownY && sy < c.nShownY + c.nHeight;
                // Every screen point is checked, so stray drawing outside the region fails too. In
                // the second case screen point (1, 1) expects 10 * (1 + 1) + 2 + 1 = 23, the value
                // of image pixel (3, 2).
                const DWORD expected =
                    bShown
                        ? Grey(static_cast<BYTE>(10 * (c.nFirstRow + sy - c.nShownY) + c.nFirstColumn + sx - c.nShownX))
                        : 0;
                EXPECT_EQ(device.At(sx, sy), expected) << c.what << " at " << sx << "," << sy;
            }
        ASSERT_NE(pPalette, nullptr);
        EXPECT_EQ(pPalette->palVersion, 0x300);
        EXPECT_EQ(pPalette->entries.size(), 256u);
        EXPECT_EQ(device.m_Selected, (std::vector<std::size_t>{256, 0})) << "the device's palette comes back";
        EXPECT_EQ(IMG_GetHeight(&image), 3) << "the header's height is restored";
        IMG_DeletePalette(pPalette);
        IMG_Free(&image);
    }

    // A 1-bit image hands its bit offset to the device.
    IMG_DESCRIPTOR bits{};
    ASSERT_EQ(IMG_Allocate(&bits, 12, 1, 1), IMG_OK);
    bits.pPixels[0] = 0x12; // columns 3 and 6 set
    ScreenDevice device(24, 4, 1);
    // Four columns are shown from column 3 on, so the set columns 3 and 6 come out at the two
    // ends. The start is not on a byte boundary, and a null palette pointer means that the caller
    // does not want the palette.
    ASSERT_EQ(IMG_Display(device, nullptr, 3, 0, &bits, 0, 0, 0), IMG_OK);
    EXPECT_EQ(device.m_Screen, (std::vector<DWORD>{Grey(255), Grey(0), Grey(0), Grey(255)}));
    IMG_Free(&bits);

    // Nothing to show: the area lies beyond the client rectangle.
    IMG_DESCRIPTOR image = GreyRamp(4, 3);
    ScreenDevice far(24, 5, 5);
    // The image would begin at column 6 of a window 5 wide. Having nothing visible counts as
    // success without a transfer, unlike the descriptor without an image below, which is an error.
    EXPECT_EQ(IMG_Display(far, nullptr, 0, 0, &image, 6, 0, 0), IMG_OK);
    EXPECT_EQ(far.m_nTransfers, 0);
    IMG_Free(&image);
    IMG_DESCRIPTOR empty{};
    EXPECT_EQ(IMG_Display(far, nullptr, 0, 0, &empty, 0, 0, 0), IMG_ERR_EMPTY);
}

TEST(IMG_DisplayTest, DevicesOfFewColoursGetAConvertedImage)
{
    // Two columns: red and white, in a 24-bit image.
    IMG_DESCRIPTOR image{};
    ASSERT_EQ(IMG_Allocate(&image, 2, 2, 24), IMG_OK);
    for (LONG y = 0; y < 2; ++y)
    {
        BYTE* p = IMG_PixelAt(&image, 0, y);
        // Pixels are stored blue, green, red, so 0 0 255 is red. Just the 6 pixel bytes are
        // written, and the padding of the 8-byte row is left alone.
        const BYTE row[] = {0, 0, 255, 255, 255, 255};
        std::memcpy(p, row, sizeof row);
    }
    const DWORD red = 0xFFFF0000u;
    const DWORD white = 0xFFFFFFFFu;
    struct Case
    {
        const char* what;
        int nBits;
        LONG nMode;
        std::size_t nPaletteSize;
    };
    // Red and white exist in each target palette, so every method has to reproduce them exactly,
    // and the cases differ only in palette size.
    const Case cases[] = {
        {"8 bits, mode 0: reduced to 256 colours", 8, 0, 256},
        {"8 bits, mode 1: ordered dither onto the cube", 8, 1, 256},
        {"4 bits, mode 0: ordered dither onto sixteen colours", 4, 0, 16},
        {"4 bits, mode 2: error diffusion onto sixteen colours", 4, 2, 16},
    };
    // All cases display the same image, so a conversion must work on a copy. The transfer to the
    // 24-bit device afterwards still expects the original depth.
    for (const Case& c : cases)
    {
        ScreenDevice device(c.nBits, 2, 2);
        IMG_LOGPALETTE* pPalette = nullptr;
        ASSERT_EQ(IMG_Display(device, &pPalette, 0, 0, &image, 0, 0, c.nMode), IMG_OK) << c.what;
        // Even the 4-bit device is handed 8-bit pixels, whose indexes then stay within a
        // sixteen-entry palette.
        EXPECT_EQ(device.m_nTransferDepth, 8) << c.what;
        EXPECT_EQ(device.m_Screen, (std::vector<DWORD>{red, white, red, white})) << c.what;
        ASSERT_NE(pPalette, nullptr) << c.what;
        EXPECT_EQ(pPalette->entries.size(), c.nPaletteSize) << c.what;
        IMG_DeletePalette(pPalette);
    }
    // A true-colour device takes the image as it is.
    ScreenDevice direct(24, 2, 2);
    IMG_LOGPALETTE* pNone = nullptr;
    ASSERT_EQ(IMG_Display(direct, &pNone, 0, 0, &image, 0, 0, 0), IMG_OK);
    EXPECT_EQ(direct.m_nTransferDepth, 24);
    EXPECT_EQ(pNone, nullptr) << "a 24-bit image has no palette";
    EXPECT_TRUE(direct.m_Selected.empty());
    IMG_Free(&image);
}

TEST(IMG_DisplayTest, PalettesAndBitmapsOfPackedImages)
{
    IMG_DESCRIPTOR image = GreyRamp(3, 2);
    // A colour count of 0 makes the palette call install the grey default before it builds the
    // result, so entry 200 has red 200.
    image.nColours = 0;
    IMG_LOGPALETTE* pPalette = nullptr;
    ASSERT_EQ(IMG_CreatePalette(&image, &pPalette), IMG_OK);
    ASSERT_NE(pPalette, nullptr) << "an image without colours gets its default palette first";
    EXPECT_EQ(pPalette->entries.size(), 256u);
    EXPECT_EQ(pPalette->entries[200].peRed, 200);
    IMG_DeletePalette(pPalette);

    std::size_t nSize = 0;
    BYTE* pDib = IMG_ToPackedDib(&image, &nSize);
    ASSERT_NE(pDib, nullptr);
    LONG nStatus = 1;
    IMG_BITMAP* pBitmap = IMG_PackedDibToBitmap(pDib, nSize, &nStatus);
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(nStatus, IMG_OK);
    EXPECT_EQ(pBitmap->nWidth, 3);
    // Row 1 from the top has the value 10 * 1 + 2 = 12 in column 2. Packed rows are stored from
    // the bottom, so a bitmap left unflipped would show 2 here.
    EXPECT_EQ(pBitmap->At(2, 1), Grey(12)) << "rows come from the top";
    IMG_DeleteBitmap(pBitmap);
    EXPECT_EQ(IMG_PackedDibToBitmap(pDib, nSize - 1, &nStatus), nullptr);
    EXPECT_EQ(nStatus, IMG_ERR_EMPTY);
    // Byte 16 begins the compression field. This conversion takes plain pixels only and reports a
    // depth error, whereas IMG_FromPackedDib decodes run-length data. The change comes last
    // because it spoils pDib for the earlier checks.
    pDib[16] = 1; // run-length compressed
    EXPECT_EQ(IMG_PackedDibToBitmap(pDib, nSize, &nStatus), nullptr);
    EXPECT_EQ(nStatus, IMG_ERR_DEPTH);
    IMG_FreePackedDib(pDib);

    IMG_DESCRIPTOR colour{};
    ASSERT_EQ(IMG_Allocate(&colour, 1, 1, 24), IMG_OK);
    ASSERT_EQ(IMG_CreatePalette(&colour, &pPalette), IMG_OK);
    // The pointer still held the palette deleted above, so the null proves that the call itself
    // reports the absence of a palette, and does so as a success.
    EXPECT_EQ(pPalette, nullptr);
    IMG_Free(&colour);
    IMG_Free(&image);
}

} // namespace
