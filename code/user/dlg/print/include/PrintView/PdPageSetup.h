// PdPageSetup: the process-wide page setup (paper and margins in twips) that the rulers show
// and the views fit their contents to, with the measurement unit the rulers count in.
#pragma once

#include <win/WinTypes.h>

struct PdPageSetup
{
    LONG paperWidth = 12240;
    LONG paperHeight = 15840;
    LONG leftMargin = 1440;
    LONG topMargin = 1440;
    LONG rightMargin = 1440;
    LONG bottomMargin = 1440;
    bool operator==(const PdPageSetup&) const = default;
};

// The page setup of the main frame (the default letter page until the user sets one up).
const PdPageSetup& PdGetPageSetup();
void PdSetPageSetup(const PdPageSetup& setup);
// The measurement unit (0-6) the program options chose for the rulers.
int PdGetRulerUnit();
void PdSetRulerUnit(int nUnit);
// The application's Print in Color choice (1 until the print dialog says otherwise).
int PdGetPrintInColor();
void PdSetPrintInColor(int bColor);
