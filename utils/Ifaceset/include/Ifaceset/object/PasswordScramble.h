// The password scramble of projects, units, data blocks, charts and the system block.
#pragma once

#include <win/WinTypes.h>

// Scrambles nLength bytes in place: each little-endian word is XORed with the key and with
// the scrambled word before it; an odd last byte takes the low byte of both. A scramble,
// not encryption. Both return 0; a null or empty buffer changes nothing.
long Pd_GLOBAL_EnCrypt(BYTE* pBytes, WORD nKey, int nLength);
// Undoes Pd_GLOBAL_EnCrypt with the same key and length.
long Pd_GLOBAL_DeCrypt(BYTE* pBytes, WORD nKey, int nLength);
