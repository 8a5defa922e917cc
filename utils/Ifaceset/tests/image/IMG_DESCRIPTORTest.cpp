// Tests of the image module: allocation, palettes, pixel copies, packed export and the import
// of plain and run-length bitmaps.
#include <Ifaceset/image/IMG_DESCRIPTOR.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A packed bitmap: the 40-byte header, the colour table, the pixel data as given.
std::vector<BYTE> PackedDib(LONG nWidth, LONG nHeight, WORD nDepth, DWORD nCompression, DWORD nColours,
                            const std::vector<BYTE>& pixels)
{
    // The vector starts zeroed, so every header field and colour byte not written below stays 0.
    // Green is never set, which keeps a table of several entries from being a grey palette.
    std::vector<BYTE> dib(40 + nColours * 4, 0);
    const auto put32 = [&](std::size_t at, DWORD v)
    {
        // Header fields are little-endian, so the lowest byte goes first: 300 is stored as 0x2C
        // 0x01 0x00 0x00.
        for (int i = 0; i < 4; ++i)
            dib[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<DWORD>(nWidth));
    put32(8, static_cast<DWORD>(nHeight));
    dib[12] = 1;
    // Only the low byte of the depth is written, which is enough for the depths used here, 4, 8
    // and 16.
    dib[14] = static_cast<BYTE>(nDepth);
    put32(16, nCompression);
    put32(20, static_cast<DWORD>(pixels.size()));
    put32(32, nColours);
    for (DWORD i = 0; i < nColours; ++i)
    {
        // The cast wraps from entry 16 on, so blue repeats every sixteen entries. Entry 3 gets
        // blue 48, the value the 4-bit import looks for.
        dib[40 + i * 4] = static_cast<BYTE>(i * 16);      // blue
        dib[40 + i * 4 + 2] = static_cast<BYTE>(255 - i); // red
    }
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// The pixel values of stored row r (from the bottom) of an 8-bit image.
std::vector<BYTE> StoredRow(const IMG_DESCRIPTOR& image, LONG r)
{
    // Rows lie nRowBytes apart, which includes padding. The copy takes just the width, so padding
    // bytes never enter a comparison: a row of 5 pixels occupies 8 bytes and yields 5.
    const BYTE* p = image.pPixels + r * image.nRowBytes;
    return std::vector<BYTE>(p, p + IMG_GetWidth(&image));
}

// A 4-bit request yields an 8-bit image. Rows are padded to a multiple of four bytes: 9 pixels of
// 1 bit need 2 bytes and take 4, 3 pixels of 24 bits need 9 and take 12.
TEST(IMG_DESCRIPTORTest, AllocationDepthsRowBytesAndDefaultPalettes)
{
    IMG_DESCRIPTOR image{};
    EXPECT_EQ(IMG_Allocate(&image, 0, 10, 8), IMG_ERR_EMPTY);
    EXPECT_EQ(IMG_Allocate(&image, 10, 10, 2), IMG_ERR_DEPTH);
    ASSERT_EQ(IMG_Allocate(&image, 10, 10, 4), IMG_OK);
    EXPECT_EQ(IMG_GetDepth(&image), 8);
    EXPECT_EQ(image.nColours, 256);
    EXPECT_TRUE(IMG_IsGreyPalette(&image));
    EXPECT_EQ(IMG_Free(&image), IMG_OK);
    EXPECT_EQ(image.pHeader, nullptr);
    // The first free has cleared pHeader, and a second one answers 1 instead of IMG_OK. That makes
    // a repeated free a defined call.
    EXPECT_EQ(IMG_Free(&image), 1);

    ASSERT_EQ(IMG_Allocate(&image, 9, 2, 1), IMG_OK);
    EXPECT_EQ(image.nRowBytes, 4);
    EXPECT_EQ(image.nColours, 2);
    EXPECT_EQ(image.pPalette[0], 0);
    EXPECT_EQ(image.pPalette[4], 255);
    // Bit 0 of the flags is set along with the default black and white palette. The reduction and
    // the sixteen-colour dithers further down expect it clear once they have written their own
    // colours.
    EXPECT_EQ(image.nFlags & 1, 1);
    IMG_Free(&image);
    ASSERT_EQ(IMG_Allocate(&image, 3, 2, 24), IMG_OK);
    EXPECT_EQ(image.nRowBytes, 12);
    EXPECT_EQ(image.pPalette, nullptr);
    // A reversed area is put right by the validation.
    image.nAreaLeft = 2;
    image.nAreaRight = 0;
    EXPECT_EQ(IMG_Validate(&image, IMG_DEPTHS_8_24), IMG_OK);
    EXPECT_EQ(image.nAreaLeft, 0);
    EXPECT_EQ(image.nAreaRight, 2);
    // Area edges are inclusive, so in an image 3 wide the last valid column is 2. Edges in the
    // wrong order are swapped, but an edge outside the image is refused.
    image.nAreaRight = 3;
    EXPECT_EQ(IMG_Validate(&image, IMG_DEPTHS_8_24), IMG_ERR_EMPTY);
    IMG_Free(&image);
}

TEST(IMG_DESCRIPTORTest, CopiesKeepOverlapsAndNeighbouringBits)
{
    IMG_DESCRIPTOR image{};
    ASSERT_EQ(IMG_Allocate(&image, 4, 4, 8), IMG_OK);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            *IMG_PixelAt(&image, x, y) = static_cast<BYTE>(10 * y + x);
    // These are plain copies of the descriptor, so all three share one pixel buffer and differ
    // only in their areas. Only image is freed, since freeing the copies too would release the
    // same memory again.
    IMG_DESCRIPTOR source = image;
    IMG_DESCRIPTOR dest = image;
    // Rows 0 to 2 are copied onto rows 1 to 3 of the same buffer. Row 3 must end up with the old
    // row 2, so column 2 reads 22 there. A copy that wrote row 1 before reading it would spread
    // row 0 downwards and give 2.
    source.nAreaBottom = 2;
    dest.nAreaTop = 1;
    ASSERT_EQ(IMG_CopyPixels(&source, &dest), IMG_OK);
    for (LONG y = 1; y < 4; ++y)
        EXPECT_EQ(*IMG_PixelAt(&image, 2, y), 10 * (y - 1) + 2) << y;
    IMG_Free(&image);

    IMG_DESCRIPTOR ones{};
    IMG_DESCRIPTOR zeros{};
    ASSERT_EQ(IMG_Allocate(&ones, 16, 1, 1), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&zeros, 16, 1, 1), IMG_OK);
    std::memset(ones.pPixels, 0xFF, 2);
    std::memset(zeros.pPixels, 0x00, 2);
    // Column 0 is the highest bit of a byte, so columns 3 to 6 are the bits 0001 1110, or 0x1E.
    // The copy has to merge under a mask, because a whole-byte write would also change columns 0
    // to 2 and 7.
    zeros.nAreaLeft = 3;
    zeros.nAreaRight = 6;
    ASSERT_EQ(IMG_CopyPixels(&ones, &zeros), IMG_OK);
    EXPECT_EQ(zeros.pPixels[0], 0x1E) << "columns 3 to 6 set, 0 to 2 and 7 kept";
    EXPECT_EQ(zeros.pPixels[1], 0x00);
    IMG_DESCRIPTOR grey{};
    ASSERT_EQ(IMG_Allocate(&grey, 2, 1, 8), IMG_OK);
    EXPECT_EQ(IMG_CopyPixels(&ones, &grey), IMG_ERR_DEPTH);
    IMG_Free(&ones);
    IMG_Free(&zeros);
    IMG_Free(&grey);
}

TEST(IMG_DESCRIPTORTest, PackedExportAndPlainImportRoundTrip)
{
    IMG_DESCRIPTOR image{};
    ASSERT_EQ(IMG_Allocate(&image, 5, 3, 8), IMG_OK);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 5; ++x)
            *IMG_PixelAt(&image, x, y) = static_cast<BYTE>(x + 5 * y);
    // Only the left and top edges move, so the area runs from (1, 1) to the far corner (4, 2), and
    // the export holds just those 4 by 2 pixels. Its first pixel is 1 + 5 * 1 = 6 and its last is
    // 4 + 5 * 2 = 14.
    image.nAreaLeft = 1;
    image.nAreaTop = 1;
    std::size_t nSize = 0;
    BYTE* pDib = IMG_ToPackedDib(&image, &nSize);
    ASSERT_NE(pDib, nullptr);
    IMG_DESCRIPTOR back{};
    ASSERT_EQ(IMG_FromPackedDib(pDib, nSize, &back), IMG_OK);
    EXPECT_EQ(IMG_GetWidth(&back), 4);
    EXPECT_EQ(IMG_GetHeight(&back), 2);
    EXPECT_EQ(*IMG_PixelAt(&back, 0, 0), 6);
    EXPECT_EQ(*IMG_PixelAt(&back, 3, 1), 14);
    EXPECT_TRUE(IMG_IsGreyPalette(&back));
    IMG_DESCRIPTOR cut{};
    // One missing byte is enough for a refusal, and 30 bytes do not even hold the 40-byte header.
    // Both calls must come before pDib is released.
    EXPECT_EQ(IMG_FromPackedDib(pDib, nSize - 1, &cut), IMG_ERR_EMPTY);
    EXPECT_EQ(IMG_FromPackedDib(pDib, 30, &cut), IMG_ERR_EMPTY);
    IMG_FreePackedDib(pDib);
    IMG_Free(&image);
    IMG_Free(&back);

    // A plain 4-bit bitmap becomes 8 bits, high nibble first.
    const std::vector<BYTE> dib4 = PackedDib(3, 1, 4, 0, 16, {0x12, 0x30, 0x00, 0x00});
    // The bytes 0x12 0x30 split into the nibbles 1, 2, 3 and 0. The width of 3 drops the last one,
    // and the two zero bytes pad the row to four.
    ASSERT_EQ(IMG_FromPackedDib(dib4.data(), dib4.size(), &back), IMG_OK);
    EXPECT_EQ(StoredRow(back, 0), (std::vector<BYTE>{1, 2, 3}));
    // Widening the pixels to 8 bits does not widen the colour table, which keeps its 16 entries.
    EXPECT_EQ(back.nColours, 256 > 16 ? 16 : 256);
    EXPECT_FALSE(IMG_IsGreyPalette(&back));
    EXPECT_EQ(back.pPalette[4 * 3], 48);
    IMG_Free(&back);
}

TEST(IMG_DESCRIPTORTest, RunLengthImport)
{
    IMG_DESCRIPTOR image{};
    // 8-bit: row 0 a run and a literal of three (padded), row 1 a run, then end of bitmap.
    const std::vector<BYTE> rle8 =
        PackedDib(6, 3, 8, 1, 4, {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, /*row 1*/ 6, 9, 0, 0, /*end*/ 0, 1});
    // The run 3 7 gives three sevens, and 0 3 announces three literal bytes followed by one pad
    // byte to keep the data even. The pair 0 0 ends a row and 0 1 ends the bitmap, so row 2 is
    // never written and must read as zeros.
    ASSERT_EQ(IMG_FromPackedDib(rle8.data(), rle8.size(), &image), IMG_OK);
    EXPECT_EQ(StoredRow(image, 0), (std::vector<BYTE>{7, 7, 7, 1, 2, 3}));
    EXPECT_EQ(StoredRow(image, 1), (std::vector<BYTE>(6, 9)));
    EXPECT_EQ(StoredRow(image, 2), (std::vector<BYTE>(6, 0)));
    EXPECT_EQ(image.nColours, 4);
    IMG_Free(&image);

    // 4-bit: runs alternate the nibbles, literals take pixels two to a byte; the bitmap ends
    // after three of ten rows and the rest stays zero.
    const std::vector<BYTE> rle4 =
        PackedDib(5, 10, 4, 2, 16, {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 2, 0xFF, 0, 0, 0, 1});
    // The run 5 0x12 gives 1 2 1 2 1. The five literal pixels fill three bytes, with the low
    // nibble of 0x70 unused, and a pad byte follows. Row 2 sets two pixels and ends early, which
    // leaves its other three at 0.
    ASSERT_EQ(IMG_FromPackedDib(rle4.data(), rle4.size(), &image), IMG_OK);
    EXPECT_EQ(StoredRow(image, 0), (std::vector<BYTE>{1, 2, 1, 2, 1}));
    EXPECT_EQ(StoredRow(image, 1), (std::vector<BYTE>{3, 4, 5, 6, 7}));
    EXPECT_EQ(StoredRow(image, 2), (std::vector<BYTE>{15, 15, 0, 0, 0}));
    for (LONG r = 3; r < 10; ++r)
        EXPECT_EQ(StoredRow(image, r), (std::vector<BYTE>(5, 0))) << r;
    IMG_Free(&image);

    struct Bad
    {
        std::vector<BYTE> pixels;
        LONG expected;
    };
    const Bad bads[] = {
        {{9, 1, 0, 0, 0, 1}, IMG_ERR_RLE}, // a run past the row (8 row bytes)
        {{0, 2, 1, 1}, IMG_ERR_RLE},       // a position jump
        {{0, 9, 1, 2, 3}, IMG_ERR_RLE},    // a literal cut off by the end of the data
        {{2, 5}, IMG_ERR_RLE},             // the data end inside a row
        {{0, 200, 0, 0}, IMG_ERR_RLE},     // a literal past the row
    };
    // The same descriptor serves every case without a free in between. This works because a failed
    // import has to leave pHeader null, with nothing for the caller to release.
    for (const Bad& bad : bads)
    {
        const std::vector<BYTE> dib = PackedDib(6, 2, 8, 1, 4, bad.pixels);
        EXPECT_EQ(IMG_FromPackedDib(dib.data(), dib.size(), &image), bad.expected);
        EXPECT_EQ(image.pHeader, nullptr);
    }
    // Two rows of two 16-bit pixels need exactly these 8 bytes, so the depth is the only reason
    // for the refusal. The next bitmap is complete as well, and fails only because 300 colours
    // exceed the 256 that 8 bits can index.
    const std::vector<BYTE> wrongDepth = PackedDib(2, 2, 16, 0, 0, std::vector<BYTE>(8, 0));
    EXPECT_EQ(IMG_FromPackedDib(wrongDepth.data(), wrongDepth.size(), &image), IMG_ERR_DEPTH);
    const std::vector<BYTE> bigTable = PackedDib(2, 2, 8, 0, 300, std::vector<BYTE>(8, 0));
    EXPECT_EQ(IMG_FromPackedDib(bigTable.data(), bigTable.size(), &image), IMG_ERR_RANGE);
}

// The pixels of row 0 of an 8-bit image as text, one letter per value from 'A'.
std::string RowText(const IMG_DESCRIPTOR& image, LONG y)
{
    // Row y counts from the top, unlike in StoredRow. Values have to stay small to give readable
    // letters: 0, 1 and 2 become A, B and C.
    std::string text;
    for (LONG x = 0; x < IMG_GetWidth(&image); ++x)
        text += static_cast<char>('A' + *IMG_PixelAt(&image, x, y));
    return text;
}

TEST(IMG_DESCRIPTORTest, NearestPixelResizeRepeatsAndSkipsEvenly)
{
    IMG_DESCRIPTOR small{};
    IMG_DESCRIPTOR wide{};
    ASSERT_EQ(IMG_Allocate(&small, 3, 1, 8), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&wide, 7, 1, 8), IMG_OK);
    for (LONG x = 0; x < 3; ++x)
        *IMG_PixelAt(&small, x, 0) = static_cast<BYTE>(x);
    ASSERT_EQ(IMG_Resize(&small, &wide, 0), IMG_OK);
    EXPECT_EQ(RowText(wide, 0), "AABBCCC");
    // Shrinking back keeps one pixel of each run.
    ASSERT_EQ(IMG_Resize(&wide, &small, 0), IMG_OK);
    EXPECT_EQ(RowText(small, 0), "ABC");

    // 1-bit rows: bits outside the destination area keep their values.
    IMG_DESCRIPTOR bits{};
    IMG_DESCRIPTOR wideBits{};
    ASSERT_EQ(IMG_Allocate(&bits, 2, 1, 1), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&wideBits, 8, 1, 1), IMG_OK);
    bits.pPixels[0] = 0x80; // 1 0
    wideBits.pPixels[0] = 0x01;
    // The destination area is columns 0 to 3, so each source bit is repeated twice as 1 1 0 0.
    // Column 7 lies outside and keeps its 1, which gives 1100 0001, or 0xC1.
    wideBits.nAreaRight = 3;
    ASSERT_EQ(IMG_Resize(&bits, &wideBits, 1), IMG_OK);
    EXPECT_EQ(wideBits.pPixels[0], 0xC1);
    EXPECT_EQ(IMG_Resize(&bits, &wide, 0), IMG_ERR_DEPTH);
    IMG_Free(&small);
    IMG_Free(&wide);
    IMG_Free(&bits);
    IMG_Free(&wideBits);
}

TEST(IMG_DESCRIPTORTest, InterpolatedResize)
{
    IMG_DESCRIPTOR source{};
    IMG_DESCRIPTOR dest{};
    ASSERT_EQ(IMG_Allocate(&source, 2, 1, 8), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&dest, 4, 1, 8), IMG_OK);
    *IMG_PixelAt(&source, 0, 0) = 0;
    *IMG_PixelAt(&source, 1, 0) = 100;
    ASSERT_EQ(IMG_Resize(&source, &dest, 1), IMG_OK);
    // Destination column x reads source position x * 2 / 4, that is 0, 0.5, 1 and 1.5. The second
    // value is halfway between 0 and 100, and the last has no right neighbour and repeats 100.
    EXPECT_EQ(std::vector<BYTE>(dest.pPixels, dest.pPixels + 4), (std::vector<BYTE>{0, 50, 100, 100}));
    IMG_Free(&source);
    IMG_Free(&dest);

    // Shrinking both ways averages blocks, channel by channel.
    ASSERT_EQ(IMG_Allocate(&source, 4, 4, 24), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&dest, 2, 2, 24), IMG_OK);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
        {
            BYTE* p = IMG_PixelAt(&source, x, y);
            p[0] = static_cast<BYTE>(10 * x);
            p[1] = static_cast<BYTE>(10 * y);
            p[2] = 7;
        }
    ASSERT_EQ(IMG_Resize(&source, &dest, 1), IMG_OK);
    // Pixel (1, 1) covers source columns 2 and 3 and rows 2 and 3. Blue averages 20 and 30, green
    // does the same down the rows, and the constant red shows that channels do not mix.
    const BYTE* p = IMG_PixelAt(&dest, 1, 1);
    EXPECT_EQ(p[0], 25);
    EXPECT_EQ(p[1], 25);
    EXPECT_EQ(p[2], 7);
    IMG_Free(&source);
    IMG_Free(&dest);
}

TEST(IMG_DESCRIPTORTest, ColourReductionTo16And256)
{
    IMG_DESCRIPTOR source{};
    IMG_DESCRIPTOR dest{};
    ASSERT_EQ(IMG_Allocate(&source, 4, 2, 24), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&dest, 4, 2, 8), IMG_OK);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 4; ++x)
        {
            BYTE* p = IMG_PixelAt(&source, x, y);
            // The left half is black and the right half white, so just two colours exist and the
            // palette order can be predicted.
            p[0] = p[1] = p[2] = x < 2 ? 0 : 255;
        }
    // The colour count must lie between 2 and 256. The third call has a valid count and is refused
    // for its last argument, 4, while 2 and 3 are accepted below.
    EXPECT_EQ(IMG_ReduceColours(1, &source, &dest, 0), IMG_ERR_RANGE);
    EXPECT_EQ(IMG_ReduceColours(257, &source, &dest, 0), IMG_ERR_RANGE);
    EXPECT_EQ(IMG_ReduceColours(16, &source, &dest, 4), IMG_ERR_RANGE);
    ASSERT_EQ(IMG_ReduceColours(16, &source, &dest, 2), IMG_OK);
    EXPECT_EQ(dest.nColours, 16);
    EXPECT_EQ(dest.nFlags & 1, 0);
    // Two boxes: white first (sorted largest first), black second; the rest repeat entry 0.
    EXPECT_EQ(dest.pPalette[0], 255);
    EXPECT_EQ(dest.pPalette[4], 0);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(dest.pPalette[i * 4], dest.pPalette[0]) << i;
    EXPECT_EQ(*IMG_PixelAt(&dest, 0, 0), 1);
    EXPECT_EQ(*IMG_PixelAt(&dest, 3, 1), 0);

    // A gradient of 64 greys keeps at most 256 colours and maps every pixel near its grey.
    IMG_DESCRIPTOR ramp{};
    IMG_DESCRIPTOR mapped{};
    ASSERT_EQ(IMG_Allocate(&ramp, 64, 1, 24), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&mapped, 64, 1, 8), IMG_OK);
    for (LONG x = 0; x < 64; ++x)
        std::memset(IMG_PixelAt(&ramp, x, 0), static_cast<int>(x * 4), 3);
    ASSERT_EQ(IMG_ReduceColours(256, &ramp, &mapped, 3), IMG_OK);
    EXPECT_EQ(mapped.nColours, 256);
    for (LONG x = 0; x < 64; ++x)
    {
        const BYTE* e = mapped.pPalette + *IMG_PixelAt(&mapped, x, 0) * 4;
        // Neighbouring greys are 4 apart, so a tolerance of 8 lets a pixel land at most two steps
        // from its own grey.
        EXPECT_LE(std::abs(e[1] - static_cast<int>(x * 4)), 8) << x;
    }
    // Back to 24 bits through the palette.
    IMG_DESCRIPTOR wide{};
    ASSERT_EQ(IMG_Allocate(&wide, 64, 1, 24), IMG_OK);
    ASSERT_EQ(IMG_ExpandTo24(&mapped, &wide), IMG_OK);
    EXPECT_EQ(IMG_PixelAt(&wide, 63, 0)[2], mapped.pPalette[*IMG_PixelAt(&mapped, 63, 0) * 4 + 2]);
    // The source must have a palette to look colours up in. Both images are 64 by 1, so only the
    // depth of ramp can cause this refusal.
    EXPECT_EQ(IMG_ExpandTo24(&ramp, &wide), IMG_ERR_DEPTH);
    for (IMG_DESCRIPTOR* p : {&source, &dest, &ramp, &mapped, &wide})
        IMG_Free(p);
}

TEST(IMG_DESCRIPTORTest, DithersOntoTheCubeAndTheEightBasicColours)
{
    IMG_DESCRIPTOR source{};
    IMG_DESCRIPTOR dest{};
    ASSERT_EQ(IMG_Allocate(&source, 2, 1, 24), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&dest, 2, 1, 8), IMG_OK);
    std::memset(IMG_PixelAt(&source, 0, 0), 255, 3);
    std::memset(IMG_PixelAt(&source, 1, 0), 0, 3);
    // Pure white and black lie exactly on palette colours and leave no error to spread, so both
    // methods must give the same indexes. TRUE selects the cube, where white is 10 and black 225,
    // and FALSE the sixteen-entry palette, where they are 15 and 0.
    for (auto dither : {&IMG_DitherOrdered, &IMG_DitherDiffused})
    {
        ASSERT_EQ(dither(&source, &dest, TRUE), IMG_OK);
        EXPECT_EQ(*IMG_PixelAt(&dest, 0, 0), 10);
        EXPECT_EQ(*IMG_PixelAt(&dest, 1, 0), 225);
        EXPECT_EQ(dest.nColours, 256);
        EXPECT_EQ(dest.pPalette[10 * 4], 255);
        EXPECT_EQ(dest.pPalette[225 * 4 + 2], 0);
        ASSERT_EQ(dither(&source, &dest, FALSE), IMG_OK);
        EXPECT_EQ(*IMG_PixelAt(&dest, 0, 0), 15);
        EXPECT_EQ(*IMG_PixelAt(&dest, 1, 0), 0);
        EXPECT_EQ(dest.nColours, 16);
        EXPECT_EQ(dest.nFlags & 1, 0);
    }
    // Mid grey 128 on the cube: level 2, one more where the threshold is below 26.
    IMG_DESCRIPTOR grey{};
    IMG_DESCRIPTOR out{};
    ASSERT_EQ(IMG_Allocate(&grey, 8, 1, 24), IMG_OK);
    ASSERT_EQ(IMG_Allocate(&out, 8, 1, 8), IMG_OK);
    std::memset(grey.pPixels, 128, 24);
    ASSERT_EQ(IMG_DitherOrdered(&grey, &out, TRUE), IMG_OK);
    // Cube levels are 51 apart, so 128 is level 2 with 26 left over. Columns take the thresholds
    // from the right: x = 0 meets 50 and stays at level 2, index 225 - 86 = 139, while x = 1 meets
    // 11 and rises to level 3, index 96.
    const int row0[8] = {0, 38, 9, 47, 2, 40, 11, 50};
    for (LONG x = 0; x < 8; ++x)
    {
        const int level = row0[7 - x] < 26 ? 3 : 2;
        EXPECT_EQ(*IMG_PixelAt(&out, x, 0), 225 - level * 43) << x;
    }
    for (IMG_DESCRIPTOR* p : {&source, &dest, &grey, &out})
        IMG_Free(p);
}

} // namespace
