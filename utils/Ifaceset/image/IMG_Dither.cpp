// IMG_Dither: ordered and error-diffusion dithers onto the colour cube or the eight basic
// colours, and the fixed palettes they produce.
#include "Ifaceset/image/IMG_DESCRIPTOR.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

// The twenty static colours of the system palette (red, green, blue).
constexpr BYTE kSystemColours[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},     {128, 0, 128},   {0, 128, 128},
    {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
    {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Thresholds from 0 to 50, matching the remainders of a division by 51. Multiplied by 5 they reach
// 250, so in the basic colours 0 is never lit and 255 always is.
constexpr int kMatrix[8][8] = {
    {0, 38, 9, 47, 2, 40, 11, 50},    {25, 12, 35, 22, 27, 15, 37, 24}, {6, 44, 3, 41, 8, 47, 5, 43},
    {31, 19, 28, 15, 34, 21, 31, 18}, {1, 39, 11, 49, 0, 39, 10, 48},   {27, 14, 36, 23, 26, 13, 35, 23},
    {7, 46, 4, 43, 7, 45, 3, 42},     {33, 20, 30, 17, 32, 19, 29, 16},
};

// Maps a colour made of blue = 1, green = 2 and red = 4 to its entry in the sixteen-colour
// palette. Red with green is 6, which gives entry 11, yellow. It must change together with
// IMG_SetSixteenColourPalette.
constexpr BYTE kBasicIndex[8] = {0, 12, 10, 14, 9, 13, 11, 15};

void SetEntry(IMG_DESCRIPTOR* p, int i, int r, int g, int b)
{
    BYTE* e = p->pPalette + i * 4;
    e[0] = static_cast<BYTE>(b);
    e[1] = static_cast<BYTE>(g);
    e[2] = static_cast<BYTE>(r);
    e[3] = 0;
}

void SetSystemEntry(IMG_DESCRIPTOR* p, int i, int nSystem)
{
    SetEntry(p, i, kSystemColours[nSystem][0], kSystemColours[nSystem][1], kSystemColours[nSystem][2]);
}

// The destination must be 8-bit and have a palette to receive the fixed colours. An 8-bit source
// needs one too, because its pixels are looked up through it.
LONG CheckDither(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    LONG nStatus = IMG_Validate(pSource, IMG_DEPTHS_8_24);
    if (nStatus == IMG_OK)
        nStatus = IMG_Validate(pDest, IMG_DEPTHS_8_24);
    if (nStatus != IMG_OK)
        return nStatus;
    if (IMG_GetDepth(pDest) != 8)
        return IMG_ERR_DEPTH;
    if (pDest->pPalette == nullptr || (IMG_GetDepth(pSource) == 8 && pSource->pPalette == nullptr))
        return IMG_ERR_EMPTY;
    return IMG_OK;
}

// Returns blue, green, red for both depths, the order that CubeIndex and BasicIndex expect.
std::array<int, 3> SourceColour(const IMG_DESCRIPTOR* p, LONG x, LONG y)
{
    const BYTE* px = IMG_PixelAt(p, x, y);
    if (IMG_GetDepth(p) == 24)
        return {px[0], px[1], px[2]};
    const BYTE* e = p->pPalette + static_cast<std::size_t>(*px) * 4;
    return {e[0], e[1], e[2]};
}

// The edges are inclusive, hence the one added; the smaller area limits the work when the sizes
// differ.
LONG CommonWidth(const IMG_DESCRIPTOR* a, const IMG_DESCRIPTOR* b)
{
    return std::min(a->nAreaRight - a->nAreaLeft, b->nAreaRight - b->nAreaLeft) + 1;
}

LONG CommonHeight(const IMG_DESCRIPTOR* a, const IMG_DESCRIPTOR* b)
{
    return std::min(a->nAreaBottom - a->nAreaTop, b->nAreaBottom - b->nAreaTop) + 1;
}

// Levels run from 0 to 5. White, 5 in each channel, sums to 215 and gives index 10; black gives
// 225. This mirrors the descending loops in IMG_SetHalftonePalette, so neither can change alone.
BYTE CubeIndex(const int level[3]) // blue, green, red levels
{
    return static_cast<BYTE>(225 - (level[0] + 6 * level[1] + 36 * level[2]));
}

BYTE BasicIndex(const int bit[3])
{
    return kBasicIndex[bit[0] + 2 * bit[1] + 4 * bit[2]];
}

// Runs after the pixel loop, because a source sharing this palette must be read through its old
// colours until the last pixel is done.
void FinishPalette(IMG_DESCRIPTOR* pDest, BOOL bCube)
{
    if (bCube)
        IMG_SetHalftonePalette(pDest);
    else
        IMG_SetSixteenColourPalette(pDest);
    pDest->nFlags &= ~1L;
}

} // namespace

// Lays out ten system colours at 0 to 9, the cube at 10 to 225, greys at 226 to 245 and the other
// ten system colours at 246 to 255.
LONG IMG_SetHalftonePalette(IMG_DESCRIPTOR* pImage)
{
    if (pImage->pPalette == nullptr || IMG_GetDepth(pImage) != 8)
        return IMG_ERR_EMPTY;
    for (int i = 0; i < 10; ++i)
        SetSystemEntry(pImage, i, i);
    int i = 10;
    // Six steps of 51 per channel give 216 entries from white to black, with blue changing
    // fastest.
    for (int r = 255; r >= 0; r -= 51)
        for (int g = 255; g >= 0; g -= 51)
            for (int b = 255; b >= 0; b -= 51)
                SetEntry(pImage, i++, r, g, b);
    // Twenty greys from 16 to 244 in steps of 12.
    for (int k = 0; k < 20; ++k)
        SetEntry(pImage, 226 + k, 16 + 12 * k, 16 + 12 * k, 16 + 12 * k);
    for (int k = 0; k < 10; ++k)
        SetSystemEntry(pImage, 246 + k, 10 + k);
    pImage->nColours = 256;
    return IMG_OK;
}

LONG IMG_SetSixteenColourPalette(IMG_DESCRIPTOR* pImage)
{
    if (pImage->pPalette == nullptr || IMG_GetDepth(pImage) != 8)
        return IMG_ERR_EMPTY;
    for (int i = 0; i < 8; ++i)
        SetSystemEntry(pImage, i, i);
    // Entries 8 to 15 take system colours 12 to 19, leaving out the four at 8 to 11. Entries from
    // 16 on are not touched, but the colour count no longer covers them.
    for (int i = 8; i < 16; ++i)
        SetSystemEntry(pImage, i, i + 4);
    pImage->nColours = 16;
    return IMG_OK;
}

LONG IMG_DitherOrdered(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, BOOL bCube)
{
    const LONG nStatus = CheckDither(pSource, pDest);
    if (nStatus != IMG_OK)
        return nStatus;
    const LONG nWidth = CommonWidth(pSource, pDest);
    for (LONG y = 0; y < CommonHeight(pSource, pDest); ++y)
        for (LONG x = 0; x < nWidth; ++x)
        {
            const auto c = SourceColour(pSource, pSource->nAreaLeft + x, pSource->nAreaTop + y);
            // The matrix column is counted from the right edge of the common area, so the pattern
            // is anchored there and not at the left.
            const int t = kMatrix[y % 8][(nWidth - 1 - x) % 8] * (bCube ? 1 : 5);
            int v[3];
            // For the cube, 100 is level 1 with remainder 49: a threshold of 47 raises it to 2,
            // one of 49 does not. A value of 255 has remainder 0 and stays at level 5. For the
            // basic colours the scaled threshold is compared with the whole value.
            for (int k = 0; k < 3; ++k)
                v[k] = bCube ? c[static_cast<std::size_t>(k)] / 51 + (t < c[static_cast<std::size_t>(k)] % 51 ? 1 : 0)
                             : (t < c[static_cast<std::size_t>(k)] ? 1 : 0);
            *IMG_PixelAt(pDest, pDest->nAreaLeft + x, pDest->nAreaTop + y) = bCube ? CubeIndex(v) : BasicIndex(v);
        }
    FinishPalette(pDest, bCube);
    return IMG_OK;
}

// Works on two rows of integers, so the carried error never reaches the source pixels. The row
// below is loaded before the current one is written, which also lets source and destination be the
// same area.
LONG IMG_DitherDiffused(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, BOOL bCube)
{
    const LONG nStatus = CheckDither(pSource, pDest);
    if (nStatus != IMG_OK)
        return nStatus;
    const LONG nWidth = CommonWidth(pSource, pDest);
    const LONG nHeight = CommonHeight(pSource, pDest);
    const auto loadRow = [&](LONG y, std::vector<int>& row)
    {
        row.assign(static_cast<std::size_t>(nWidth) * 3, 0);
        // The row after the last one repeats the last row; it merely takes up the error and is
        // never output.
        const LONG yy = std::min(y, nHeight - 1);
        for (LONG x = 0; x < nWidth; ++x)
        {
            const auto c = SourceColour(pSource, pSource->nAreaLeft + x, pSource->nAreaTop + yy);
            for (int k = 0; k < 3; ++k)
                row[static_cast<std::size_t>(x * 3 + k)] = c[static_cast<std::size_t>(k)];
        }
    };
    std::vector<int> current;
    std::vector<int> below;
    loadRow(0, current);
    for (LONG y = 0; y < nHeight; ++y)
    {
        loadRow(y + 1, below);
        for (LONG x = 0; x < nWidth; ++x)
        {
            int v[3];
            for (int k = 0; k < 3; ++k)
            {
                const int value = current[static_cast<std::size_t>(x * 3 + k)];
                int error = 0;
                if (bCube)
                {
                    // Rounds to the nearer level and keeps the signed difference. A value of 70
                    // becomes level 1 with error 19, while 80 becomes level 2 with error -22.
                    const int rem = value % 51;
                    v[k] = value / 51 + (rem >= 25 ? 1 : 0);
                    error = rem >= 25 ? rem - 51 : rem;
                }
                else
                {
                    v[k] = value >= 128 ? 1 : 0;
                    error = value >= 128 ? value - 255 : value;
                }
                const auto add = [&](std::vector<int>& row, LONG xx, int amount)
                {
                    // Error that would leave the row at either side is dropped.
                    if (xx < 0 || xx >= nWidth)
                        return;
                    int& target = row[static_cast<std::size_t>(xx * 3 + k)];
                    // Clamping keeps later values within 0 to 255, so a cube level cannot pass 5
                    // or drop below 0.
                    target = std::clamp(target + amount, 0, 255);
                };
                // Shares of 7, 3, 5 and 1 sixteenths. An error of 19 spreads as 8, 3, 5 and 1, the
                // rest being lost to rounding. The share to the right must be added before the
                // next pixel is read.
                add(current, x + 1, (7 * error) >> 4);
                add(below, x - 1, (3 * error) >> 4);
                add(below, x, (5 * error) >> 4);
                add(below, x + 1, error >> 4);
            }
            *IMG_PixelAt(pDest, pDest->nAreaLeft + x, pDest->nAreaTop + y) = bCube ? CubeIndex(v) : BasicIndex(v);
        }
        // The row with the collected error becomes the current one, and the next loadRow
        // overwrites the other buffer.
        current.swap(below);
    }
    FinishPalette(pDest, bCube);
    return IMG_OK;
}
