// Code-page knowledge shared by the string code: lead bytes and case mapping.
#pragma once

#include "win/WinTypes.h"

#include <string>

namespace afxcp
{

// The process code page that the string functions work in.
UINT ActiveCodePage();

// True for a byte that starts a two-byte character in the code page.
bool IsLeadByte(UINT codePage, unsigned char c);
inline bool IsDoubleByte(UINT codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Length in bytes of the character that starts at index i (1 or 2); a lead
// byte at the very end counts as one byte.
inline std::size_t CharLength(UINT codePage, const std::string& s, std::size_t i)
{
    if (i + 1 < s.size() && IsLeadByte(codePage, static_cast<unsigned char>(s[i])))
        return 2;
    return 1;
}

// Single-byte case mapping in the code page (only called for bytes that are
// not part of a two-byte character).
unsigned char ToLower(UINT codePage, unsigned char c);
unsigned char ToUpper(UINT codePage, unsigned char c);

} // namespace afxcp
