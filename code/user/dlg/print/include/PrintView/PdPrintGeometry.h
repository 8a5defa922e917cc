// Page geometry of printing: the paper size that a stored printer record (the 148-byte device
// mode) stands for, the default margins and the printable rectangle of a device, all in twips
// (1440 an inch, 567 a centimetre) except the rectangle, which is in device pixels.
#pragma once

#include <PrintView/PdPageSetup.h>
#include <ui/windows/UiTypes.h>
#include <win/WinTypes.h>

#include <array>

// The fields of the stored printer record that page geometry reads and writes.
struct PdDevModeFields
{
    static constexpr int kSize = 148;
    static constexpr int kOrientationAt = 44; // 1 portrait, 2 landscape
    static constexpr int kPaperSizeAt = 46;   // the paper code
    static constexpr int kPaperLengthAt = 48; // tenths of a millimetre (user-defined paper)
    static constexpr int kPaperWidthAt = 50;

    static short Get(const BYTE* pDevMode, int at);
    static void Set(BYTE* pDevMode, int at, short value);
};

// A fresh printer record: its size fields set, the given paper code and orientation.
std::array<BYTE, PdDevModeFields::kSize> PdMakeDevMode(short nPaperCode, short nOrientation, short nLength = 0,
                                                       short nWidth = 0);

// The paper size in twips for a paper code in portrait; FALSE for a code without a fixed
// size (48, 49, 0, above 68).
BOOL PdFixedPaperSize(int nPaperCode, LONG& width, LONG& height);

// The paper of a stored printer record in the record's orientation: a fixed size, a
// user-defined size (code 256), or Letter; anything under an inch becomes Letter in portrait.
// A null record is Letter.
void PdPaperSizeFromDevMode(const BYTE* pDevMode, LONG& width, LONG& height);

// The default margin of every side: 2.5 cm in the metric system, else an inch.
LONG PdDefaultMargin(BOOL bMetric);

// The printable rectangle of the page setup on a device with the given pixels per inch,
// measured from the paper's top left corner; each edge rounded to the nearest pixel.
CRect PdComputePrintableRect(const PdPageSetup& setup, int nDpiX, int nDpiY);

// MulDiv as the system rounds it: a × b / c to the nearest integer, halves away from zero;
// -1 when c is 0.
LONG PdMulDiv(LONG a, LONG b, LONG c);
