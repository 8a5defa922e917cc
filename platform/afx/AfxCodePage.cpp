// Code-page knowledge shared by the string code: lead bytes and case mapping.
#include "AfxCodePage.h"

#include "win/CodePage.h"

namespace afxcp
{

// Each function answers for a single byte and keeps no state; the code page is passed in, so a
// caller can ask ActiveCodePage once and use the result for a whole string. ASCII letters are
// mapped in every code page, bytes from 0x80 up only in 1252.
UINT ActiveCodePage()
{
    return GetACP();
}

bool IsLeadByte(UINT codePage, unsigned char c)
{
    switch (codePage)
    {
    case 932:
        // Two ranges, because 0xA1 to 0xDF are single-byte katakana in this code page.
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950:
        return c >= 0x81 && c <= 0xFE;
    default:
        return false;
    }
}

unsigned char ToLower(UINT codePage, unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (codePage != 1252 || c < 0x80)
        return c;
    // The gap leaves out 0xD7, the multiplication sign: 0xC4 becomes 0xE4, but 0xD7 stays.
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE))
        return static_cast<unsigned char>(c + 0x20);
    switch (c)
    {
    case 0x8A: // S caron
    case 0x8C: // OE ligature
    case 0x8E: // Z caron
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Y diaeresis
        return 0xFF;
    default:
        return c;
    }
}

unsigned char ToUpper(UINT codePage, unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (codePage != 1252 || c < 0x80)
        return c;
    // 0xF7 is the division sign and stays. 0xFF is handled below, as its capital is 0x9F and not
    // 0xDF.
    if ((c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE))
        return static_cast<unsigned char>(c - 0x20);
    switch (c)
    {
    case 0x9A:
    case 0x9C:
    case 0x9E:
        return static_cast<unsigned char>(c - 0x10);
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

} // namespace afxcp
