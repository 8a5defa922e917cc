// BlockScramble: the unit password scramble of program blocks and the scramble of protected
// regions, with the three values they are keyed by. Each value is a setting whose default is
// written down in data/README-blocks.md; the controller must expect the same values.
#pragma once

#include "BlockBytes.h"

#include <win/WinTypes.h>

// Local-machine key and value of the password key: the same setting under which the project
// server holds unit passwords, so that both scramble alike.
inline constexpr const char* kBlockPasswordKeyPath = "Software\\Halvren\\Brunnel\\Common\\ProjectFile";
inline constexpr const char* kBlockPasswordKeyValue = "BlockPasswordKey";
inline constexpr WORD kDefaultBlockPasswordKey = 0x5A3C;

// Local-machine key of the region scramble's values.
inline constexpr const char* kBlockBuilderKeyPath = "Software\\Halvren\\Brunnel\\Common\\BlockBuilder";
inline constexpr const char* kFallbackKeyByteValue = "FallbackKeyByte";
inline constexpr const char* kRegionStepValue = "RegionStep";
inline constexpr BYTE kDefaultFallbackKeyByte = 0xA5;
inline constexpr BYTE kDefaultRegionStep = 0x1D;

struct BlockScrambleKeys
{
    WORD m_wPasswordKey = kDefaultBlockPasswordKey;
    BYTE m_byFallbackKey = kDefaultFallbackKeyByte;
    BYTE m_byRegionStep = kDefaultRegionStep;
};

// The three values as the settings hold them now (defaults for missing or mistyped values;
// a fallback key byte of 0xFF, which the region scramble never uses, also gives the default).
BlockScrambleKeys ReadBlockScrambleKeys();

// The 4-byte unit password: the plain form scrambled in place and back, with the project's
// one password scramble routine.
void ScrambleBlockPassword(BYTE* pPassword, WORD nKey);
void DescrambleBlockPassword(BYTE* pPassword, WORD nKey);
inline bool HasBlockPassword(const BYTE* pPassword)
{
    return (pPassword[0] | pPassword[1] | pPassword[2] | pPassword[3]) != 0;
}

// CRC-16/MCRF4XX (reflected polynomial 0x8408, initial 0xFFFF, no final XOR).
WORD Crc16Mcrf4xx(const BYTE* pData, std::size_t nSize);

// The key byte of the regions of a block, from its 36 header bytes: the XOR of the CRC's two
// bytes, or the fallback when the bytes are equal or the XOR is 0xFF.
BYTE RegionKeyByte(const BYTE* pHeader, BYTE fallback);

// Byte i of a region becomes its complement XORed with the low 8 bits of key + i * step; the
// same call restores it.
void ScrambleRegion(BYTE* pRegion, std::size_t nLength, BYTE key, BYTE step);
