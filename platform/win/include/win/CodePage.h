// Code-page conversions between the model's byte text and UTF-16, over glibc iconv.
#pragma once

#include "win/LastError.h"
#include "win/WinTypes.h"

#include <string>
#include <string_view>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

// The process code page: 1252 unless ZelSetACP chose another (936 for Chinese
// projects). CP_ACP and CP_OEMCP stand for it in the conversions below.
UINT GetACP();
// Sets the process code page; returns the previous one.
UINT ZelSetACP(UINT codePage);

// Converts bytes in a code page to UTF-16 with Windows' length rules: a
// length of -1 means a zero-terminated text and counts the terminator; an
// output size of 0 returns the size needed; a short buffer returns 0 with
// ERROR_INSUFFICIENT_BUFFER. Bytes that are not valid in the code page become
// U+FFFD for UTF-8 and '?' otherwise, unless MB_ERR_INVALID_CHARS asks for a
// failure (ERROR_NO_UNICODE_TRANSLATION). Code pages are 1252, 936, 65001 and
// any other that iconv knows as "CP<number>". Returns the characters written.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide, int wideCount);

// Converts UTF-16 to bytes in a code page with the same length rules.
// Characters that the code page lacks become the default character ('?', or
// the first byte of defaultChar) and set *usedDefaultChar. For UTF-8 the
// default character must be null and an unpaired surrogate becomes U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR bytes, int byteCount,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Whole-string forms of the two conversions (CP_ACP allowed); an unknown code
// page gives an empty result.
std::u16string ZelToUtf16(std::string_view bytes, UINT codePage = CP_ACP);
std::string ZelFromUtf16(std::u16string_view wide, UINT codePage = CP_ACP);
// The user interface's edge: model bytes in a code page to and from UTF-8.
std::string ZelToUtf8(std::string_view bytes, UINT codePage = CP_ACP);
std::string ZelFromUtf8(std::string_view utf8, UINT codePage = CP_ACP);
// The same conversion from UTF-8 without loss: false (and out untouched) when the bytes are
// not UTF-8 or a character has no place in the code page.
bool ZelTryFromUtf8(std::string_view utf8, std::string& out, UINT codePage = CP_ACP);
// Whether every character of the UTF-16 text has a place in the code page.
bool ZelFitsCodePage(std::u16string_view wide, UINT codePage = CP_ACP);
