// IMG_Resize: nearest-pixel, bilinear and block-average resizing of image areas.
#include "Ifaceset/image/IMG_DESCRIPTOR.h"

#include <algorithm>
#include <vector>

namespace
{

LONG AreaWidth(const IMG_DESCRIPTOR* p)
{
    return p->nAreaRight - p->nAreaLeft + 1;
}

LONG AreaHeight(const IMG_DESCRIPTOR* p)
{
    return p->nAreaBottom - p->nAreaTop + 1;
}

// The selection mask over max(n, m) positions with exactly min(n, m) bits set.
std::vector<bool> SelectionMask(LONG nFrom, LONG nTo)
{
    // Both counts must be at least 1, since the first position is always selected. The running
    // sums spread the other selections evenly without division: 5 and 3 select positions 0, 1 and
    // 3.
    const LONG n = std::max(nFrom, nTo);
    const LONG m = std::min(nFrom, nTo);
    std::vector<bool> mask(static_cast<std::size_t>(n), false);
    mask[0] = true;
    LONG a = m;
    LONG c = n;
    for (LONG i = 1; i < n; ++i)
    {
        a += m;
        if (c < a)
        {
            mask[static_cast<std::size_t>(i)] = true;
            c += n;
        }
    }
    return mask;
}

// For each destination position, the source position it takes.
std::vector<LONG> NearestPositions(LONG nFrom, LONG nTo)
{
    const std::vector<bool> mask = SelectionMask(nFrom, nTo);
    std::vector<LONG> positions;
    if (nTo >= nFrom)
    {
        // Enlarging steps to the next source position at each selected place and repeats it
        // elsewhere, so 3 to 5 gives 0, 1, 1, 2, 2. Starting at -1 works because the first place
        // is always selected.
        LONG s = -1;
        for (LONG i = 0; i < nTo; ++i)
        {
            if (mask[static_cast<std::size_t>(i)])
                ++s;
            positions.push_back(s);
        }
        return positions;
    }
    // Shrinking keeps the selected source positions and skips the others, so 5 to 3 gives 0, 1, 3.
    for (LONG i = 0; i < nFrom; ++i)
    {
        if (mask[static_cast<std::size_t>(i)])
            positions.push_back(i);
    }
    return positions;
}

bool GetBit(const IMG_DESCRIPTOR* p, LONG x, LONG y)
{
    return (*IMG_PixelAt(p, x, y) >> (7 - x % 8)) & 1;
}

// Changes a single bit, so neighbouring pixels in the same byte, even outside the area, keep their
// values.
void SetBit(const IMG_DESCRIPTOR* p, LONG x, LONG y, bool bSet)
{
    BYTE* pByte = IMG_PixelAt(p, x, y);
    const auto mask = static_cast<BYTE>(0x80 >> (x % 8));
    *pByte = static_cast<BYTE>(bSet ? (*pByte | mask) : (*pByte & ~mask));
}

// Columns and rows are chosen independently, so one axis may grow while the other shrinks. Pixels
// are copied whole, which keeps palette indices valid.
LONG ResizeNearest(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    const LONG nDepth = IMG_GetDepth(pSource);
    const std::vector<LONG> columns = NearestPositions(AreaWidth(pSource), AreaWidth(pDest));
    const std::vector<LONG> rows = NearestPositions(AreaHeight(pSource), AreaHeight(pDest));
    const LONG nBytes = nDepth / 8;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const LONG ys = pSource->nAreaTop + rows[i];
        const LONG yd = pDest->nAreaTop + static_cast<LONG>(i);
        for (std::size_t j = 0; j < columns.size(); ++j)
        {
            const LONG xs = pSource->nAreaLeft + columns[j];
            const LONG xd = pDest->nAreaLeft + static_cast<LONG>(j);
            // One-bit pixels share bytes and nBytes is 0 for them, so they must be moved bit by
            // bit.
            if (nDepth == 1)
            {
                SetBit(pDest, xd, yd, GetBit(pSource, xs, ys));
                continue;
            }
            std::copy_n(IMG_PixelAt(pSource, xs, ys), nBytes, IMG_PixelAt(pDest, xd, yd));
        }
    }
    return IMG_OK;
}

LONG Interpolate(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    const LONG nBytes = IMG_GetDepth(pSource) / 8;
    // Source pixels per destination pixel in fixed point, where 32768 stands for one. Going from
    // 100 to 200 columns gives 16384, so destination column 3 falls on source column 1 with a
    // fraction of one half.
    const long long rx = static_cast<long long>(AreaWidth(pSource)) * 32768 / AreaWidth(pDest);
    const long long ry = static_cast<long long>(AreaHeight(pSource)) * 32768 / AreaHeight(pDest);
    // Averaging needs both axes to shrink; if either grows or stays the same, the four-neighbour
    // branch is used.
    const bool bBlock = rx > 32768 && ry > 32768;
    // Ratios up to 1.5 round up, so a slight reduction still averages two pixels per side; larger
    // ones round to the nearest whole number, 2.44 giving 2.
    const auto blockSide = [](long long r) { return r <= 49152 ? (r + 0x7FFF) / 32768 : (r + 0x4000) / 32768; };
    const bool bPaletteLookup = nBytes == 1 && (pSource->nFlags & 1) == 0;
    for (LONG i = 0; i < AreaHeight(pDest); ++i)
    {
        const LONG y = pSource->nAreaTop + static_cast<LONG>(i * ry / 32768);
        const long long fy = i * ry % 32768;
        for (LONG j = 0; j < AreaWidth(pDest); ++j)
        {
            const LONG x = pSource->nAreaLeft + static_cast<LONG>(j * rx / 32768);
            const long long fx = j * rx % 32768;
            if (x > pSource->nAreaRight || y > pSource->nAreaBottom)
                continue;
            BYTE* pOut = IMG_PixelAt(pDest, pDest->nAreaLeft + j, pDest->nAreaTop + i);
            if (bBlock)
            {
                // Blocks are cut off at the area's edge, and nCount follows the cut size so that
                // the average stays correct there.
                const LONG x1 = std::min<LONG>(x + static_cast<LONG>(blockSide(rx)) - 1, pSource->nAreaRight);
                const LONG y1 = std::min<LONG>(y + static_cast<LONG>(blockSide(ry)) - 1, pSource->nAreaBottom);
                const long long nCount = static_cast<long long>(x1 - x + 1) * (y1 - y + 1);
                for (LONG c = 0; c < nBytes; ++c)
                {
                    long long nSum = 0;
                    for (LONG yy = y; yy <= y1; ++yy)
                        for (LONG xx = x; xx <= x1; ++xx)
                            nSum += IMG_PixelAt(pSource, xx, yy)[c];
                    pOut[c] = static_cast<BYTE>(nCount > 0 ? nSum / nCount : 0);
                }
                continue;
            }
            // At the last column or row the neighbour is the pixel itself, so nothing outside the
            // area is read.
            const LONG x1 = std::min(x + 1, pSource->nAreaRight);
            const LONG y1 = std::min(y + 1, pSource->nAreaBottom);
            const BYTE* p00 = IMG_PixelAt(pSource, x, y);
            // With all four pointers on the same pixel the formula below returns its value
            // unchanged, so this branch creates no index that was not in the source.
            const BYTE* p10 = bPaletteLookup ? p00 : IMG_PixelAt(pSource, x1, y);
            const BYTE* p01 = bPaletteLookup ? p00 : IMG_PixelAt(pSource, x, y1);
            const BYTE* p11 = bPaletteLookup ? p00 : IMG_PixelAt(pSource, x1, y1);
            for (LONG c = 0; c < nBytes; ++c)
            {
                const long long top = p00[c] * 32768LL + fx * (p10[c] - p00[c]);
                // Holds the lower row's value minus the upper one, not the lower value itself.
                // With 10 and 20 above, 30 and 40 below and both fractions one half, top is 15 and
                // the difference 20, giving 25. The added 16384 rounds the final division.
                const long long bottom = p01[c] * 32768LL + fx * (p11[c] - p01[c]) - top;
                pOut[c] = static_cast<BYTE>((top + (bottom / 32768) * fy + 16384) / 32768);
            }
        }
    }
    return IMG_OK;
}

} // namespace

LONG IMG_Resize(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, LONG nMode)
{
    LONG nStatus = IMG_Validate(pSource, IMG_DEPTHS_1_8_24);
    if (nStatus == IMG_OK)
        nStatus = IMG_Validate(pDest, IMG_DEPTHS_1_8_24);
    if (nStatus != IMG_OK)
        return nStatus;
    if (IMG_GetDepth(pSource) != IMG_GetDepth(pDest))
        return IMG_ERR_DEPTH;
    // Equal sizes need no resampling, so nMode is ignored and the copy routine does the work.
    if (AreaWidth(pSource) == AreaWidth(pDest) && AreaHeight(pSource) == AreaHeight(pDest))
        return IMG_Copy(pSource, pDest);

    // Areas in one block: read from a copy of the source so that no pixel is read after it
    // has been written.
    IMG_DESCRIPTOR temp{};
    IMG_DESCRIPTOR* pFrom = pSource;
    // Two descriptors with the same header pointer are taken to share one pixel block, even if
    // their areas do not overlap.
    if (pSource->pHeader == pDest->pHeader)
    {
        nStatus = IMG_Allocate(&temp, AreaWidth(pSource), AreaHeight(pSource), IMG_GetDepth(pSource));
        if (nStatus == IMG_OK)
            nStatus = IMG_Copy(pSource, &temp);
        if (nStatus != IMG_OK)
        {
            IMG_Free(&temp);
            return nStatus;
        }
        pFrom = &temp;
    }
    // One-bit images take the nearest pixel in every mode, because Interpolate works on whole
    // bytes and would write nothing for them.
    if (nMode == 0 || IMG_GetDepth(pSource) == 1)
        nStatus = ResizeNearest(pFrom, pDest);
    else
        nStatus = Interpolate(pFrom, pDest);
    // The palette comes from pSource rather than the temporary copy, and only after the pixels
    // have succeeded.
    if (nStatus == IMG_OK)
        nStatus = IMG_CopyPalette(pSource, pDest);
    // Only the temporary copy is released here; both images remain the caller's.
    if (pFrom == &temp)
        IMG_Free(&temp);
    return nStatus;
}
