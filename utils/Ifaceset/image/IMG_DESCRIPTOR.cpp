// IMG_DESCRIPTOR: allocation, validation, palettes, pixel copies and packed-bitmap export and import.
#include "Ifaceset/image/IMG_DESCRIPTOR.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr std::size_t kHeaderSize = 40;

DWORD ReadDWordAt(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD ReadWordAt(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

void WriteDWordAt(BYTE* p, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(value >> (8 * i));
}

void WriteWordAt(BYTE* p, WORD value)
{
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>(value >> 8);
}

LONG RowBytesFor(LONG nWidth, LONG nDepth)
{
    return ((nWidth * nDepth + 31) / 8) & ~3L;
}

LONG TableSizeFor(LONG nDepth)
{
    return nDepth < 16 ? (1L << nDepth) : 0;
}

int GreyStep(LONG nDepth)
{
    static constexpr int kSteps[] = {255, 255, 85, 36, 17, 8, 4, 2, 1};
    return nDepth >= 0 && nDepth <= 8 ? kSteps[nDepth] : 1;
}

std::size_t BlockSize(const BYTE* pHeader)
{
    return kHeaderSize + static_cast<std::size_t>(ReadDWordAt(pHeader + 32)) * 4 + ReadDWordAt(pHeader + 20);
}

// The largest side the module accepts (the limits of the validation).
constexpr LONG kMaxSide = 32767;
} // namespace

LONG IMG_GetWidth(const IMG_DESCRIPTOR* pImage)
{
    return pImage->pHeader != nullptr ? static_cast<LONG>(ReadDWordAt(pImage->pHeader + 4)) : 0;
}

LONG IMG_GetHeight(const IMG_DESCRIPTOR* pImage)
{
    return pImage->pHeader != nullptr ? static_cast<LONG>(ReadDWordAt(pImage->pHeader + 8)) : 0;
}

LONG IMG_GetDepth(const IMG_DESCRIPTOR* pImage)
{
    return pImage->pHeader != nullptr ? ReadWordAt(pImage->pHeader + 14) : 0;
}

BYTE* IMG_PixelAt(const IMG_DESCRIPTOR* pImage, LONG x, LONG y)
{
    const LONG nHeight = IMG_GetHeight(pImage);
    if (pImage->pPixels == nullptr || x < 0 || y < 0 || x >= IMG_GetWidth(pImage) || y >= nHeight)
        return nullptr;
    return pImage->pPixels + static_cast<std::size_t>(nHeight - y - 1) * static_cast<std::size_t>(pImage->nRowBytes) +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(IMG_GetDepth(pImage)) / 8;
}

LONG IMG_Zero(IMG_DESCRIPTOR* pImage)
{
    *pImage = IMG_DESCRIPTOR{};
    return IMG_OK;
}

void IMG_CopyDescriptor(const IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    *pDest = *pSource;
}

LONG IMG_Allocate(IMG_DESCRIPTOR* pImage, LONG nWidth, LONG nHeight, LONG nDepth)
{
    IMG_Zero(pImage);
    if (nWidth <= 0 || nHeight <= 0)
        return IMG_ERR_EMPTY;
    if (nDepth == 4)
        nDepth = 8;
    if (nDepth != 1 && nDepth != 8 && nDepth != 16 && nDepth != 24)
        return IMG_ERR_DEPTH;
    if (nWidth > kMaxSide || nHeight > kMaxSide)
        return IMG_ERR_EMPTY;
    const LONG nRowBytes = RowBytesFor(nWidth, nDepth);
    const LONG nTable = TableSizeFor(nDepth);
    const std::size_t nImage = static_cast<std::size_t>(nRowBytes) * static_cast<std::size_t>(nHeight);
    const std::size_t nBlock = kHeaderSize + static_cast<std::size_t>(nTable) * 4 + nImage;
    BYTE* pBlock = new (std::nothrow) BYTE[nBlock]();
    if (pBlock == nullptr)
        return IMG_ERR_MEMORY;
    WriteDWordAt(pBlock, kHeaderSize);
    WriteDWordAt(pBlock + 4, static_cast<DWORD>(nWidth));
    WriteDWordAt(pBlock + 8, static_cast<DWORD>(nHeight));
    WriteWordAt(pBlock + 12, 1);
    WriteWordAt(pBlock + 14, static_cast<WORD>(nDepth));
    WriteDWordAt(pBlock + 16, 0);
    WriteDWordAt(pBlock + 20, static_cast<DWORD>(nImage));
    WriteDWordAt(pBlock + 32, static_cast<DWORD>(nTable));
    WriteDWordAt(pBlock + 36, static_cast<DWORD>(nTable));
    pImage->pHeader = pBlock;
    pImage->pPalette = nTable > 0 ? pBlock + kHeaderSize : nullptr;
    pImage->pPixels = pBlock + kHeaderSize + static_cast<std::size_t>(nTable) * 4;
    pImage->nRowBytes = nRowBytes;
    pImage->nAreaRight = nWidth - 1;
    pImage->nAreaBottom = nHeight - 1;
    IMG_SetDefaultPalette(pImage);
    return IMG_OK;
}

LONG IMG_Free(IMG_DESCRIPTOR* pImage)
{
    if (pImage->pHeader == nullptr)
        return 1;
    delete[] pImage->pHeader;
    IMG_Zero(pImage);
    return IMG_OK;
}

LONG IMG_Validate(IMG_DESCRIPTOR* pImage, DWORD nDepthMask)
{
    if (pImage->pPixels == nullptr || pImage->pHeader == nullptr)
        return IMG_ERR_EMPTY;
    if (pImage->nAreaLeft > pImage->nAreaRight)
        std::swap(pImage->nAreaLeft, pImage->nAreaRight);
    if (pImage->nAreaTop > pImage->nAreaBottom)
        std::swap(pImage->nAreaTop, pImage->nAreaBottom);
    const LONG nDepth = IMG_GetDepth(pImage);
    const LONG nWidth = IMG_GetWidth(pImage);
    const LONG nHeight = IMG_GetHeight(pImage);
    if (pImage->nAreaLeft < 0 || pImage->nAreaTop < 0)
        return IMG_ERR_EMPTY;
    if (pImage->nAreaRight >= nWidth || pImage->nAreaRight >= (nDepth == 1 ? 65535 : 32768))
        return IMG_ERR_EMPTY;
    if (pImage->nAreaBottom >= nHeight || pImage->nAreaBottom >= 32768)
        return IMG_ERR_EMPTY;
    if (static_cast<long long>(pImage->nRowBytes) < static_cast<long long>(nWidth) * nDepth / 8)
        return IMG_ERR_EMPTY;
    if (ReadDWordAt(pImage->pHeader + 16) != 0)
        return IMG_ERR_COMPRESSED;
    if (nDepth <= 0 || nDepth > 31 || (nDepthMask & (1u << nDepth)) == 0)
        return IMG_ERR_DEPTH;
    return IMG_OK;
}

LONG IMG_SetDefaultPalette(IMG_DESCRIPTOR* pImage)
{
    const LONG nDepth = IMG_GetDepth(pImage);
    if (nDepth == 16)
    {
        pImage->nFlags = 1;
        return IMG_OK;
    }
    if (nDepth > 8 || pImage->pPalette == nullptr)
        return IMG_OK;
    const LONG nTable = TableSizeFor(nDepth);
    const int nStep = GreyStep(nDepth);
    for (LONG i = 0; i < nTable; ++i)
    {
        const auto value = static_cast<BYTE>((i * nStep) % 256);
        BYTE* pEntry = pImage->pPalette + i * 4;
        pEntry[0] = pEntry[1] = pEntry[2] = value;
        pEntry[3] = 0;
    }
    pImage->nColours = nTable;
    pImage->nFlags |= 1;
    return IMG_OK;
}

bool IMG_IsGreyPalette(const IMG_DESCRIPTOR* pImage)
{
    const LONG nDepth = IMG_GetDepth(pImage);
    if (nDepth == 16 && pImage->nFlags == 1)
        return true;
    if (pImage->nColours <= 0 || pImage->pPalette == nullptr || nDepth > 16)
        return false;
    const int nStep = GreyStep(nDepth);
    for (LONG i = 0; i < pImage->nColours; ++i)
    {
        const BYTE* pEntry = pImage->pPalette + i * 4;
        if (pEntry[0] != pEntry[1] || pEntry[1] != pEntry[2] || pEntry[0] != static_cast<BYTE>((i * nStep) % 256))
            return false;
    }
    return true;
}

LONG IMG_CopyPalette(const IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    if (pSource->pPalette == nullptr || pDest->pPalette == nullptr || IMG_GetDepth(pSource) > 8 ||
        IMG_GetDepth(pDest) > 8)
        return IMG_OK;
    const LONG n = std::min(TableSizeFor(IMG_GetDepth(pDest)), pSource->nColours);
    std::memmove(pDest->pPalette, pSource->pPalette, static_cast<std::size_t>(n) * 4);
    pDest->nColours = n;
    pDest->nFlags = (pDest->nFlags & ~1L) | (pSource->nFlags & 1L);
    return IMG_OK;
}

LONG IMG_CopyPixels(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    LONG nStatus = IMG_Validate(pSource, IMG_DEPTHS_1_8_24);
    if (nStatus == IMG_OK)
        nStatus = IMG_Validate(pDest, IMG_DEPTHS_1_8_24);
    if (nStatus != IMG_OK)
        return nStatus;
    const LONG nDepth = IMG_GetDepth(pSource);
    if (nDepth != IMG_GetDepth(pDest))
        return IMG_ERR_DEPTH;
    const LONG nWidth = std::min(pSource->nAreaRight - pSource->nAreaLeft, pDest->nAreaRight - pDest->nAreaLeft) + 1;
    const LONG nHeight = std::min(pSource->nAreaBottom - pSource->nAreaTop, pDest->nAreaBottom - pDest->nAreaTop) + 1;
    // Stored-row indexes count from the bottom: copy in the order that reads a row before an
    // overlapping copy writes it.
    const LONG nSourceTopRow = IMG_GetHeight(pSource) - 1 - pSource->nAreaTop;
    const LONG nDestTopRow = IMG_GetHeight(pDest) - 1 - pDest->nAreaTop;
    const bool bFromLast = nDestTopRow < nSourceTopRow;
    std::vector<BYTE> bits;
    for (LONG k = 0; k < nHeight; ++k)
    {
        const LONG r = bFromLast ? nHeight - 1 - k : k;
        const LONG ys = pSource->nAreaTop + r;
        const LONG yd = pDest->nAreaTop + r;
        if (nDepth != 1)
        {
            std::memmove(IMG_PixelAt(pDest, pDest->nAreaLeft, yd), IMG_PixelAt(pSource, pSource->nAreaLeft, ys),
                         static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nDepth) / 8);
            continue;
        }
        const BYTE* pSourceRow = IMG_PixelAt(pSource, 0, ys);
        BYTE* pDestRow = IMG_PixelAt(pDest, 0, yd);
        bits.assign(static_cast<std::size_t>(nWidth), 0);
        for (LONG x = 0; x < nWidth; ++x)
        {
            const LONG xs = pSource->nAreaLeft + x;
            bits[static_cast<std::size_t>(x)] = (pSourceRow[xs / 8] >> (7 - xs % 8)) & 1;
        }
        for (LONG x = 0; x < nWidth; ++x)
        {
            const LONG xd = pDest->nAreaLeft + x;
            const auto mask = static_cast<BYTE>(0x80 >> (xd % 8));
            if (bits[static_cast<std::size_t>(x)])
                pDestRow[xd / 8] = static_cast<BYTE>(pDestRow[xd / 8] | mask);
            else
                pDestRow[xd / 8] = static_cast<BYTE>(pDestRow[xd / 8] & ~mask);
        }
    }
    return IMG_OK;
}

LONG IMG_Copy(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest)
{
    const LONG nStatus = IMG_CopyPixels(pSource, pDest);
    if (nStatus != IMG_OK)
        return nStatus;
    return IMG_CopyPalette(pSource, pDest);
}

BYTE* IMG_ToPackedDib(IMG_DESCRIPTOR* pImage, std::size_t* pnSize, LONG* pnStatus)
{
    const auto fail = [pnStatus](LONG nStatus) -> BYTE*
    {
        if (pnStatus != nullptr)
            *pnStatus = nStatus;
        return nullptr;
    };
    LONG nStatus = IMG_Validate(pImage, IMG_DEPTHS_1_8_24);
    if (nStatus != IMG_OK)
        return fail(nStatus);
    IMG_DESCRIPTOR copy{};
    nStatus = IMG_Allocate(&copy, pImage->nAreaRight - pImage->nAreaLeft + 1,
                           pImage->nAreaBottom - pImage->nAreaTop + 1, IMG_GetDepth(pImage));
    if (nStatus == IMG_OK)
        nStatus = IMG_Copy(pImage, &copy);
    if (nStatus != IMG_OK)
    {
        IMG_Free(&copy);
        return fail(nStatus);
    }
    if (pnSize != nullptr)
        *pnSize = BlockSize(copy.pHeader);
    if (pnStatus != nullptr)
        *pnStatus = IMG_OK;
    return copy.pHeader;
}

void IMG_FreePackedDib(BYTE* pDib)
{
    delete[] pDib;
}

namespace
{

// Decodes run-length pixel data into the 8-bit image, row by row in stored order.
LONG DecodeRunLength(const BYTE* pData, std::size_t nData, bool bFourBit, LONG nSourceRowBytes, IMG_DESCRIPTOR* pDest)
{
    const LONG nHeight = IMG_GetHeight(pDest);
    const LONG nLimit = bFourBit ? nSourceRowBytes * 2 : nSourceRowBytes;
    const LONG nWritable = pDest->nRowBytes;
    std::size_t nPos = 0;
    for (LONG nRow = 0; nRow < nHeight; ++nRow)
    {
        BYTE* pRow = pDest->pPixels + static_cast<std::size_t>(nRow) * static_cast<std::size_t>(pDest->nRowBytes);
        LONG nCol = 0;
        const auto put = [&](BYTE value)
        {
            if (nCol < nWritable)
                pRow[nCol] = value;
            ++nCol;
        };
        for (;;)
        {
            if (nPos + 2 > nData)
                return IMG_ERR_RLE;
            const BYTE n = pData[nPos];
            const BYTE value = pData[nPos + 1];
            nPos += 2;
            if (n != 0)
            {
                if (nCol + n > nLimit)
                    return IMG_ERR_RLE;
                for (int i = 0; i < n; ++i)
                    put(bFourBit ? static_cast<BYTE>((i % 2 == 0) ? (value >> 4) : (value & 0x0F)) : value);
                continue;
            }
            if (value == 0)
                break;
            if (value == 1)
                return IMG_OK;
            if (value == 2)
                return IMG_ERR_RLE;
            const std::size_t nBytes = bFourBit ? (static_cast<std::size_t>(value) + 1) / 2 : value;
            const std::size_t nPadded = (nBytes + 1) & ~static_cast<std::size_t>(1);
            if (nCol + value > nLimit || nPos + nPadded > nData)
                return IMG_ERR_RLE;
            for (int i = 0; i < value; ++i)
            {
                const BYTE b = pData[nPos + (bFourBit ? static_cast<std::size_t>(i / 2) : static_cast<std::size_t>(i))];
                put(bFourBit ? static_cast<BYTE>((i % 2 == 0) ? (b >> 4) : (b & 0x0F)) : b);
            }
            nPos += nPadded;
        }
    }
    return IMG_OK;
}

} // namespace

LONG IMG_FromPackedDib(const BYTE* pDib, std::size_t nSize, IMG_DESCRIPTOR* pDest)
{
    IMG_Zero(pDest);
    if (pDib == nullptr || nSize < kHeaderSize)
        return IMG_ERR_EMPTY;
    const DWORD nHeaderSize = ReadDWordAt(pDib);
    const auto nWidth = static_cast<LONG>(ReadDWordAt(pDib + 4));
    const auto nHeight = static_cast<LONG>(ReadDWordAt(pDib + 8));
    const LONG nDepth = ReadWordAt(pDib + 14);
    const DWORD nCompression = ReadDWordAt(pDib + 16);
    const DWORD nUsed = ReadDWordAt(pDib + 32);
    if (nHeaderSize < kHeaderSize || nHeaderSize > nSize || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide ||
        nHeight > kMaxSide)
        return IMG_ERR_EMPTY;
    const bool bPlain = nCompression == 0;
    const bool bRle8 = nDepth == 8 && nCompression == 1;
    const bool bRle4 = nDepth == 4 && nCompression == 2;
    if (!((bPlain && (nDepth == 1 || nDepth == 4 || nDepth == 8 || nDepth == 24)) || bRle8 || bRle4))
        return IMG_ERR_DEPTH;
    const DWORD nTable = nUsed != 0 ? nUsed : static_cast<DWORD>(TableSizeFor(nDepth));
    if (nTable > 256)
        return IMG_ERR_RANGE;
    const std::size_t nPixelsAt = nHeaderSize + static_cast<std::size_t>(nTable) * 4;
    if (nPixelsAt > nSize)
        return IMG_ERR_EMPTY;
    const BYTE* pData = pDib + nPixelsAt;
    const std::size_t nData = nSize - nPixelsAt;
    const LONG nSourceRowBytes = RowBytesFor(nWidth, nDepth);

    LONG nStatus = IMG_Allocate(pDest, nWidth, nHeight, nDepth == 4 ? 8 : nDepth);
    if (nStatus != IMG_OK)
        return nStatus;
    if (bRle8 || bRle4)
    {
        nStatus = DecodeRunLength(pData, nData, bRle4, nSourceRowBytes, pDest);
    }
    else if (static_cast<std::size_t>(nSourceRowBytes) * static_cast<std::size_t>(nHeight) > nData)
    {
        nStatus = IMG_ERR_EMPTY;
    }
    else
    {
        for (LONG r = 0; r < nHeight; ++r)
        {
            const BYTE* pIn = pData + static_cast<std::size_t>(r) * static_cast<std::size_t>(nSourceRowBytes);
            BYTE* pOut = pDest->pPixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(pDest->nRowBytes);
            if (nDepth != 4)
            {
                std::memcpy(pOut, pIn, static_cast<std::size_t>(nSourceRowBytes));
                continue;
            }
            for (LONG x = 0; x < nWidth; ++x)
                pOut[x] = static_cast<BYTE>((x % 2 == 0) ? (pIn[x / 2] >> 4) : (pIn[x / 2] & 0x0F));
        }
    }
    if (nStatus != IMG_OK)
    {
        IMG_Free(pDest);
        return nStatus;
    }
    if (pDest->pPalette != nullptr)
    {
        const LONG n = std::min(static_cast<LONG>(nTable), TableSizeFor(IMG_GetDepth(pDest)));
        std::memcpy(pDest->pPalette, pDib + nHeaderSize, static_cast<std::size_t>(n) * 4);
        pDest->nColours = n;
        pDest->nFlags = (pDest->nFlags & ~1L) | (IMG_IsGreyPalette(pDest) ? 1 : 0);
    }
    return IMG_OK;
}
