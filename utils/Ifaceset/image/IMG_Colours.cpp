// IMG_Colours: expansion to 24 bits, median-cut colour reduction and mapping onto a palette.
#include "Ifaceset/image/IMG_DESCRIPTOR.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

LONG CommonWidth(const IMG_DESCRIPTOR* a, const IMG_DESCRIPTOR* b)
{
    return std::min(a->nAreaRight - a->nAreaLeft, b->nAreaRight - b->nAreaLeft) + 1;
}

LONG CommonHeight(const IMG_DESCRIPTOR* a, const IMG_DESCRIPTOR* b)
{
    return std::min(a->nAreaBottom - a->nAreaTop, b->nAreaBottom - b->nAreaTop) + 1;
}

int KeyOf(int b, int g, int r)
{
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

int Channel(int key, int c) // c: 0 blue, 1 green, 2 red (5-bit values)
{
    return (key >> (5 * c)) & 0x1F;
}

// The blue, green and red of a source pixel (8-bit sources through their colour table).
std::array<int, 3> ColourAt(const IMG_DESCRIPTOR* p, LONG x, LONG y)
{
    const BYTE* px = IMG_PixelAt(p, x, y);
    if (IMG_GetDepth(p) == 24)
        return {px[0], px[1], px[2]};
    const BYTE* e = p->pPalette + static_cast<std::size_t>(std::min<LONG>(*px, p->nColours - 1)) * 4;
    return {e[0], e[1], e[2]};
}

int NearestEntry(const IMG_DESCRIPTOR* pDest, int b, int g, int r)
{
    int nBest = 0;
    long nBestDistance = 0x30000;
    for (LONG i = 0; i < pDest->nColours; ++i)
    {
        const BYTE* e = pDest->pPalette + i * 4;
        const long d = static_cast<long>(e[2] - r) * (e[2] - r) + static_cast<long>(e[1] - g) * (e[1] - g) +
                       static_cast<long>(e[0] - b) * (e[0] - b);
        if (d < nBestDistance)
        {
            nBestDistance = d;
            nBest = static_cast<int>(i);
        }
    }
    return nBest;
}

} // namespace

LONG IMG_ExpandTo24(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    LONG nStatus = IMG_Validate(pSource, IMG_DEPTHS_8_24);
    if (nStatus == IMG_OK)
        nStatus = IMG_Validate(pDest, IMG_DEPTHS_8_24);
    if (nStatus != IMG_OK)
        return nStatus;
    if (IMG_GetDepth(pSource) != 8 || IMG_GetDepth(pDest) != 24)
        return IMG_ERR_DEPTH;
    if (pSource->pPalette == nullptr || pSource->nColours <= 0)
        return IMG_ERR_EMPTY;
    for (LONG y = 0; y < CommonHeight(pSource, pDest); ++y)
        for (LONG x = 0; x < CommonWidth(pSource, pDest); ++x)
        {
            const auto c = ColourAt(pSource, pSource->nAreaLeft + x, pSource->nAreaTop + y);
            BYTE* out = IMG_PixelAt(pDest, pDest->nAreaLeft + x, pDest->nAreaTop + y);
            out[0] = static_cast<BYTE>(c[0]);
            out[1] = static_cast<BYTE>(c[1]);
            out[2] = static_cast<BYTE>(c[2]);
        }
    return IMG_OK;
}

LONG IMG_MapToPalette(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, LONG nKind)
{
    LONG nStatus = IMG_Validate(pSource, IMG_DEPTHS_8_24);
    if (nStatus == IMG_OK)
        nStatus = IMG_Validate(pDest, IMG_DEPTHS_8_24);
    if (nStatus != IMG_OK)
        return nStatus;
    if (IMG_GetDepth(pDest) != 8)
        return IMG_ERR_DEPTH;
    if ((IMG_GetDepth(pSource) == 8 && (pSource->pPalette == nullptr || pSource->nColours <= 0)) ||
        pDest->pPalette == nullptr || pDest->nColours <= 0)
        return IMG_ERR_EMPTY;
    if (nKind < 0 || nKind > 3)
        return IMG_ERR_RANGE;
    const bool bDiffuse = (nKind & 1) != 0;
    const LONG nWidth = CommonWidth(pSource, pDest);
    const LONG nHeight = CommonHeight(pSource, pDest);
    // The cache belongs to this call alone, so mappings on several threads never share it.
    std::vector<short> cache(32768, -1);
    const auto loadRow = [&](LONG y, std::vector<int>& row)
    {
        row.assign(static_cast<std::size_t>(nWidth) * 3, 0);
        if (y >= nHeight)
            return;
        for (LONG x = 0; x < nWidth; ++x)
        {
            const auto c = ColourAt(pSource, pSource->nAreaLeft + x, pSource->nAreaTop + y);
            for (int k = 0; k < 3; ++k)
                row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)];
        }
    };
    std::vector<int> current;
    std::vector<int> below;
    loadRow(0, current);
    const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    for (LONG y = 0; y < nHeight; ++y)
    {
        loadRow(y + 1, below);
        for (LONG x = 0; x < nWidth; ++x)
        {
            int* px = &current[static_cast<std::size_t>(x) * 3];
            const int key = KeyOf(px[0], px[1], px[2]);
            if (cache[static_cast<std::size_t>(key)] < 0)
                cache[static_cast<std::size_t>(key)] = static_cast<short>(NearestEntry(pDest, px[0], px[1], px[2]));
            const int nIndex = cache[static_cast<std::size_t>(key)];
            *IMG_PixelAt(pDest, pDest->nAreaLeft + x, pDest->nAreaTop + y) = static_cast<BYTE>(nIndex);
            if (!bDiffuse)
                continue;
            const BYTE* e = pDest->pPalette + nIndex * 4;
            for (int k = 0; k < 3; ++k)
            {
                const int error = px[k] - e[k];
                const auto add = [&](std::vector<int>& row, LONG xx, int amount)
                {
                    if (xx < 0 || xx >= nWidth)
                        return;
                    int& v = row[static_cast<std::size_t>(xx) * 3 + static_cast<std::size_t>(k)];
                    v = clamp(v + amount);
                };
                add(current, x + 1, (7 * error) >> 4);
                add(below, x - 1, (3 * error) >> 4);
                add(below, x, (5 * error) >> 4);
                add(below, x + 1, error >> 4);
            }
        }
        current.swap(below);
    }
    return IMG_OK;
}

LONG IMG_ReduceColours(LONG nColours, IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, LONG nKind)
{
    LONG nStatus = IMG_Validate(pSource, IMG_DEPTHS_8_24);
    if (nStatus == IMG_OK)
        nStatus = IMG_Validate(pDest, IMG_DEPTHS_8_24);
    if (nStatus != IMG_OK)
        return nStatus;
    if (IMG_GetDepth(pSource) != 24 || IMG_GetDepth(pDest) != 8)
        return IMG_ERR_DEPTH;
    if (pDest->pPalette == nullptr)
        return IMG_ERR_EMPTY;
    if (nColours < 2 || nColours > 256 || nKind < 0 || nKind > 3)
        return IMG_ERR_RANGE;

    std::vector<WORD> histogram(32768, 0);
    for (LONG y = 0; y < CommonHeight(pSource, pDest); ++y)
        for (LONG x = 0; x < CommonWidth(pSource, pDest); ++x)
        {
            const BYTE* px = IMG_PixelAt(pSource, pSource->nAreaLeft + x, pSource->nAreaTop + y);
            WORD& count = histogram[static_cast<std::size_t>(KeyOf(px[0], px[1], px[2]))];
            if (count < 65534)
                ++count;
        }
    std::vector<int> keys;
    long nTotal = 0;
    for (int k = 0; k < 32768; ++k)
        if (histogram[static_cast<std::size_t>(k)] != 0)
        {
            keys.push_back(k);
            nTotal += histogram[static_cast<std::size_t>(k)];
        }
    struct Box
    {
        long nCount;
        std::size_t nFirst;
        std::size_t nLast;
    };
    std::vector<Box> boxes;
    if (!keys.empty())
        boxes.push_back({nTotal, 0, keys.size() - 1});
    while (static_cast<LONG>(boxes.size()) < nColours)
    {
        std::size_t nPick = boxes.size();
        for (std::size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b].nLast > boxes[b].nFirst && (nPick == boxes.size() || boxes[b].nCount > boxes[nPick].nCount))
                nPick = b;
        if (nPick == boxes.size())
            break;
        Box& box = boxes[nPick];
        // The channel with the widest range; ties: blue, then red, then green.
        int nAxis = 0;
        int nBestRange = -1;
        for (int c : {0, 2, 1})
        {
            int lo = 31;
            int hi = 0;
            for (std::size_t i = box.nFirst; i <= box.nLast; ++i)
            {
                lo = std::min(lo, Channel(keys[i], c));
                hi = std::max(hi, Channel(keys[i], c));
            }
            if (hi - lo > nBestRange)
            {
                nBestRange = hi - lo;
                nAxis = c;
            }
        }
        std::stable_sort(keys.begin() + static_cast<long>(box.nFirst), keys.begin() + static_cast<long>(box.nLast) + 1,
                         [nAxis](int a, int b) { return Channel(a, nAxis) > Channel(b, nAxis); });
        const long nHalf = box.nCount / 2;
        long nSum = 0;
        std::size_t i = box.nFirst;
        while (i < box.nLast)
        {
            nSum += histogram[static_cast<std::size_t>(keys[i])];
            ++i;
            if (nSum >= nHalf)
                break;
        }
        const Box rest{box.nCount - nSum, i, box.nLast};
        box.nCount = nSum;
        box.nLast = i - 1;
        boxes.push_back(rest);
    }
    for (std::size_t b = 0; b < boxes.size(); ++b)
    {
        long sums[3] = {0, 0, 0};
        for (std::size_t i = boxes[b].nFirst; i <= boxes[b].nLast; ++i)
            for (int c = 0; c < 3; ++c)
                sums[c] += static_cast<long>(Channel(keys[i], c)) * histogram[static_cast<std::size_t>(keys[i])];
        BYTE* e = pDest->pPalette + b * 4;
        for (int c = 0; c < 3; ++c)
        {
            const int v = static_cast<int>(sums[c] / std::max(boxes[b].nCount, 1L));
            e[c] = static_cast<BYTE>((v << 3) | (v >> 2));
        }
        e[3] = 0;
    }
    for (LONG n = static_cast<LONG>(boxes.size()); n < nColours; ++n)
        std::copy_n(pDest->pPalette, 4, pDest->pPalette + n * 4);
    pDest->nColours = nColours;
    pDest->nFlags &= ~1L;
    return IMG_MapToPalette(pSource, pDest, nKind);
}
