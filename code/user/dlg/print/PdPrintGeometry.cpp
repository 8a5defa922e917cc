// Paper sizes by paper code, default margins and the printable rectangle.
#include <PrintView/PdPrintGeometry.h>

#include <cstdint>
#include <cstdlib>

namespace
{

// A fixed paper size: in thousandths of an inch, or in tenths of a millimetre.
struct PdPaperEntry
{
    // Matched against the paper size field of the device-mode record. The codes have gaps, so a
    // row is found by comparing this value and never by its position in the table.
    int code;
    bool inches;
    int width;
    int height;
};

// The published sizes of the paper codes 1 to 68 (48 and 49 have none).
constexpr PdPaperEntry kPaperSizes[] = {
    {1, true, 8500, 11000},   {2, true, 8500, 11000},   {3, true, 11000, 17000},  {4, true, 17000, 11000},
    {5, true, 8500, 14000},   {6, true, 5500, 8500},    {7, true, 7250, 10500},   {8, false, 2970, 4200},
    {9, false, 2100, 2970},   {10, false, 2100, 2970},  {11, false, 1480, 2100},  {12, false, 2500, 3540},
    {13, false, 1820, 2570},  {14, true, 8500, 13000},  {15, false, 2150, 2750},  {16, true, 10000, 14000},
    {17, true, 11000, 17000}, {18, true, 8500, 11000},  {19, true, 3875, 8875},   {20, true, 4125, 9500},
    {21, true, 4500, 10375},  {22, true, 4750, 11000},  {23, true, 5000, 11500},  {24, true, 17000, 22000},
    {25, true, 22000, 34000}, {26, true, 34000, 44000}, {27, false, 1100, 2200},  {28, false, 1620, 2290},
    {29, false, 3240, 4580},  {30, false, 2290, 3240},  {31, false, 1140, 1620},  {32, false, 1140, 2290},
    {33, false, 2500, 3530},  {34, false, 1760, 2500},  {35, false, 1760, 1250},  {36, false, 1100, 2300},
    {37, true, 3875, 7500},   {38, true, 3625, 6500},   {39, true, 14875, 11000}, {40, true, 8500, 12000},
    {41, true, 8500, 13000},  {42, false, 2500, 3530},  {43, false, 1000, 1480},  {44, true, 9000, 11000},
    {45, true, 10000, 11000}, {46, true, 15000, 11000}, {47, false, 2200, 2200},  {50, true, 9500, 12000},
    {51, true, 9500, 15000},  {52, true, 11690, 18000}, {53, true, 9270, 12690},  {54, true, 8500, 11000},
    {55, false, 2100, 2970},  {56, true, 9500, 12000},  {57, false, 2270, 3560},  {58, false, 3050, 4870},
    {59, true, 8500, 12690},  {60, false, 2100, 3300},  {61, false, 1480, 2100},  {62, false, 1820, 2570},
    {63, false, 3220, 4450},  {64, false, 1740, 2350},  {65, false, 2010, 2760},  {66, false, 4200, 5940},
    {67, false, 2970, 4200},  {68, false, 3220, 4450},
};

// US Letter in twips (1440 to the inch): 8.5 × 1440 = 12240 and 11 × 1440 = 15840. It is the
// fallback when a record gives no usable size.
constexpr LONG kLetterWidth = 12240;
constexpr LONG kLetterHeight = 15840;

// Widths and heights go through the same truncation. A4 (2100 by 2970) becomes 11907 by 16839, the
// second cut down from 16839.9.
LONG ToTwips(bool inches, int value)
{
    // Inches × 1440; millimetres as centimetres × 567; both truncated.
    return inches ? static_cast<LONG>(static_cast<int64_t>(value) * 1440 / 1000)
                  : static_cast<LONG>(static_cast<int64_t>(value) * 567 / 100);
}

} // namespace

// Reads two bytes, low byte first, so neither the record's alignment nor the machine's byte order
// matters. The result is signed: FF FF reads as -1, and a caller that wants 0 to 65535 has to mask
// it.
short PdDevModeFields::Get(const BYTE* pDevMode, int at)
{
    return static_cast<short>(pDevMode[at] | (pDevMode[at + 1] << 8));
}

// The inverse of Get. The value becomes unsigned before the shift, so a negative number keeps its
// bit pattern: -2 is stored as FE FF.
void PdDevModeFields::Set(BYTE* pDevMode, int at, short value)
{
    pDevMode[at] = static_cast<BYTE>(value & 0xFF);
    pDevMode[at + 1] = static_cast<BYTE>((static_cast<unsigned short>(value) >> 8) & 0xFF);
}

std::array<BYTE, PdDevModeFields::kSize> PdMakeDevMode(short nPaperCode, short nOrientation, short nLength,
                                                       short nWidth)
{
    // Value-initialised, so the bytes not set below stay zero.
    std::array<BYTE, PdDevModeFields::kSize> record{};
    PdDevModeFields::Set(record.data(), 36, PdDevModeFields::kSize); // the record's own size
    PdDevModeFields::Set(record.data(), PdDevModeFields::kOrientationAt, nOrientation);
    PdDevModeFields::Set(record.data(), PdDevModeFields::kPaperSizeAt, nPaperCode);
    PdDevModeFields::Set(record.data(), PdDevModeFields::kPaperLengthAt, nLength);
    PdDevModeFields::Set(record.data(), PdDevModeFields::kPaperWidthAt, nWidth);
    return record;
}

// Returns the size as the table has it, without regard to orientation. For a code without a row,
// such as 48 or 256, it returns FALSE and leaves width and height untouched.
BOOL PdFixedPaperSize(int nPaperCode, LONG& width, LONG& height)
{
    for (const PdPaperEntry& entry : kPaperSizes)
    {
        if (entry.code != nPaperCode)
            continue;
        width = ToTwips(entry.inches, entry.width);
        height = ToTwips(entry.inches, entry.height);
        return TRUE;
    }
    return FALSE;
}

void PdPaperSizeFromDevMode(const BYTE* pDevMode, LONG& width, LONG& height)
{
    // Set before the null test, so a caller without a record still receives Letter.
    width = kLetterWidth;
    height = kLetterHeight;
    if (!pDevMode)
        return;
    // The mask undoes the sign extension of Get: a stored FF FF is looked up as 65535, not -1.
    const int code = PdDevModeFields::Get(pDevMode, PdDevModeFields::kPaperSizeAt) & 0xFFFF;
    // Code 256 has no row in the table; its size comes from the record's own width and length
    // fields.
    if (code == 256)
    {
        // Tenths of a millimetre to twips.
        width = static_cast<LONG>(PdDevModeFields::Get(pDevMode, PdDevModeFields::kPaperWidthAt)) * 567 / 100;
        height = static_cast<LONG>(PdDevModeFields::Get(pDevMode, PdDevModeFields::kPaperLengthAt)) * 567 / 100;
    }
    else if (!PdFixedPaperSize(code, width, height))
    {
        width = kLetterWidth;
        height = kLetterHeight;
    }
    // Orientation 2 swaps the sides, whether they came from the table, the record or the fallback:
    // Letter becomes 15840 by 12240. This has to follow the size lookup, which knows nothing of
    // orientation.
    if (PdDevModeFields::Get(pDevMode, PdDevModeFields::kOrientationAt) == 2)
    {
        const LONG swap = width;
        width = height;
        height = swap;
    }
    // A side under one inch rejects the whole size, which also catches zero and negative custom
    // values. A custom side of 254 gives 1440 and passes, while 253 gives 1434 and fails. The
    // replacement is upright Letter even when orientation 2 was asked for.
    if (width < 1440 || height < 1440)
    {
        width = kLetterWidth;
        height = kLetterHeight;
    }
}

// Twips: 2.5 cm × 567 = 1417.5, cut to 1417, or one inch.
LONG PdDefaultMargin(BOOL bMetric)
{
    return bMetric ? 1417 : 1440;
}

// Computes a × b / c, rounded to the nearest whole number with halves away from zero; a zero
// divisor gives -1. For example, 15 × 48 / 1440 is exactly 0.5 and gives 1, and -15 gives -1.
LONG PdMulDiv(LONG a, LONG b, LONG c)
{
    if (c == 0)
        return -1;
    const int64_t num = static_cast<int64_t>(a) * b;
    const int64_t half = std::llabs(c) / 2;
    // The sign is set aside and the rounding done on magnitudes, because integer division
    // truncates towards zero and adding half to a negative number would round it the wrong way.
    const bool negative = (num < 0) != (c < 0);
    const int64_t q = (std::llabs(num) + half) / std::llabs(c);
    return static_cast<LONG>(negative ? -q : q);
}

// Turns twips into device units measured from the paper's top left corner. Letter with one-inch
// margins at 600 dpi gives left 600, top 600, right 10800 × 600 / 1440 = 4500 and bottom 6000.
CRect PdComputePrintableRect(const PdPageSetup& setup, int nDpiX, int nDpiY)
{
    return CRect(PdMulDiv(setup.leftMargin, nDpiX, 1440), PdMulDiv(setup.topMargin, nDpiY, 1440),
                 PdMulDiv(setup.paperWidth - setup.rightMargin, nDpiX, 1440),
                 PdMulDiv(setup.paperHeight - setup.bottomMargin, nDpiY, 1440));
}
