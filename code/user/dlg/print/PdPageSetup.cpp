// The process-wide page setup, ruler unit and colour-printing choice.
#include <PrintView/PdPageSetup.h>

namespace
{

// Setters store and getters read three globals; the page setup is handed out by reference, so a
// later PdSetPageSetup shows through it.
PdPageSetup g_pageSetup;
int g_nRulerUnit = 0;
int g_bPrintInColor = 1;

} // namespace

const PdPageSetup& PdGetPageSetup()
{
    return g_pageSetup;
}
void PdSetPageSetup(const PdPageSetup& setup)
{
    g_pageSetup = setup;
}
int PdGetRulerUnit()
{
    return g_nRulerUnit;
}
void PdSetRulerUnit(int nUnit)
{
    // Units 0 to 6 are kept; 7 or -1 becomes 0.
    g_nRulerUnit = (nUnit >= 0 && nUnit <= 6) ? nUnit : 0;
}
int PdGetPrintInColor()
{
    return g_bPrintInColor;
}
void PdSetPrintInColor(int bColor)
{
    g_bPrintInColor = bColor ? 1 : 0;
}
