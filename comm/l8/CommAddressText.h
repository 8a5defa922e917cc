// The texts of TCP/IP destinations as the IP address dialogs and lists hold them: a dotted
// IPv4 address and a TSAP of four hexadecimal digits ("10.02"-style texts with a separator
// are read by their first two and last two characters).
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

#include <string>

// "a.b.c.d", each part 0 to 255 in decimal, into the byte order of the socket functions
// (a in the lowest byte). A part above 255, a missing or extra part, or any other character
// is refused with E_INVALIDARG and leaves *pAddress unchanged.
HRESULT CommParseIPAddress(const std::string& text, LONG* pAddress);
std::string CommFormatIPAddress(LONG address);

// A TSAP text: its first two and its last two characters, each pair one hexadecimal byte.
// Shorter texts or other characters are refused with E_INVALIDARG.
HRESULT CommParseTSAP(const std::string& text, BYTE tsap[2]);
