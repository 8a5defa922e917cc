// IMG_DESCRIPTOR: the image module: device-independent bitmaps in one memory block, their
// allocation, validation, copying, packed export and import with run-length decoding.
#pragma once

#include <win/WinTypes.h>

#include <cstddef>

// An image area and the block that holds the image (header, colour table, pixel rows stored
// bottom-up). A descriptor that owns nothing is all zero; copies share the block and only
// one of them may free it.
struct IMG_DESCRIPTOR
{
    BYTE* pPixels;
    LONG nAreaLeft;
    LONG nAreaTop;
    LONG nAreaRight;
    LONG nAreaBottom;
    LONG nRowBytes;
    BYTE* pPalette;
    LONG nColours;
    LONG nFlags;
    BYTE* pHeader;
    void* hSection;
};

inline constexpr LONG IMG_OK = 0;
inline constexpr LONG IMG_ERR_EMPTY = -1;
inline constexpr LONG IMG_ERR_RANGE = -5;
inline constexpr LONG IMG_ERR_RLE = -9;
inline constexpr LONG IMG_ERR_COMPRESSED = -12;
inline constexpr LONG IMG_ERR_MEMORY = -14;
inline constexpr LONG IMG_ERR_DEPTH = -26;
inline constexpr LONG IMG_ERR_UNREADABLE = -42;

// Depth masks for IMG_Validate: bit n set allows depth n.
inline constexpr DWORD IMG_DEPTHS_1_8_24 = (1u << 1) | (1u << 8) | (1u << 24);
inline constexpr DWORD IMG_DEPTHS_8_24 = (1u << 8) | (1u << 24);

LONG IMG_Allocate(IMG_DESCRIPTOR* pImage, LONG nWidth, LONG nHeight, LONG nDepth);
LONG IMG_Free(IMG_DESCRIPTOR* pImage);
LONG IMG_Zero(IMG_DESCRIPTOR* pImage);
void IMG_CopyDescriptor(const IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest);
LONG IMG_Validate(IMG_DESCRIPTOR* pImage, DWORD nDepthMask);
LONG IMG_SetDefaultPalette(IMG_DESCRIPTOR* pImage);
bool IMG_IsGreyPalette(const IMG_DESCRIPTOR* pImage);
LONG IMG_CopyPalette(const IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest);
LONG IMG_CopyPixels(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest);
LONG IMG_Copy(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest);

// Header fields of an image.
LONG IMG_GetWidth(const IMG_DESCRIPTOR* pImage);
LONG IMG_GetHeight(const IMG_DESCRIPTOR* pImage);
LONG IMG_GetDepth(const IMG_DESCRIPTOR* pImage);
// The byte of column x, row y (counted from the top); null outside the image.
BYTE* IMG_PixelAt(const IMG_DESCRIPTOR* pImage, LONG x, LONG y);

// A new block holding the image area as a packed device-independent bitmap; null on failure
// (*pnStatus, when given, says why). The caller owns it and frees it with IMG_FreePackedDib.
BYTE* IMG_ToPackedDib(IMG_DESCRIPTOR* pImage, std::size_t* pnSize = nullptr, LONG* pnStatus = nullptr);
void IMG_FreePackedDib(BYTE* pDib);
// Makes a new image from the nSize bytes of a packed device-independent bitmap. Every field
// and every run is checked against nSize: a header, table or pixel run past the end is
// refused with IMG_ERR_RLE (run-length data) or IMG_ERR_EMPTY (the rest).
LONG IMG_FromPackedDib(const BYTE* pDib, std::size_t nSize, IMG_DESCRIPTOR* pDest);

// Resizes the source area into the destination area: mode 0 takes the nearest pixel, any
// other mode interpolates (bilinear, or the block average when shrinking both ways).
LONG IMG_Resize(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, LONG nMode);

// Each index of an 8-bit source becomes its colour-table entry in a 24-bit destination.
LONG IMG_ExpandTo24(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest);
// Reduces a 24-bit source to nColours (2 to 256) by median cut and maps it into the 8-bit
// destination with mapping kind 0 to 3 (odd kinds diffuse the error).
LONG IMG_ReduceColours(LONG nColours, IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, LONG nKind);
// Maps an 8- or 24-bit source onto the destination's colour table.
LONG IMG_MapToPalette(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, LONG nKind);

// The fixed palettes of the dithers, written into an 8-bit image's colour table.
LONG IMG_SetHalftonePalette(IMG_DESCRIPTOR* pImage);
LONG IMG_SetSixteenColourPalette(IMG_DESCRIPTOR* pImage);
// Dithers an 8- or 24-bit source into the 8-bit destination: onto the 6-level colour cube of
// the halftone palette (bCube) or onto the eight basic colours of the sixteen-colour palette.
LONG IMG_DitherOrdered(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, BOOL bCube);
LONG IMG_DitherDiffused(IMG_DESCRIPTOR* pSource, IMG_DESCRIPTOR* pDest, BOOL bCube);
