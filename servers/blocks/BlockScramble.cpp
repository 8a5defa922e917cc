// BlockScramble: password and region scrambles and their settings.
#include "BlockScramble.h"

#include <Ifaceset/object/PasswordScramble.h>

#include <registry/Registry.h>

namespace
{

// Reads the keys of the block scrambles from the registry and applies the scrambles to buffers in
// place. A setting replaces its default only when it can be read and passes its checks. The key of
// a region comes from a CRC over the block header, so composing and reading a block must use the
// same header bytes to arrive at the same key.
bool ReadDWordSetting(const char* path, const char* name, DWORD& value)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    // The data goes into a local first, so value keeps its old content on every failing path.
    DWORD read = 0;
    DWORD size = sizeof read;
    const LONG rc = RegQueryValueExA(hKey, name, nullptr, &type, reinterpret_cast<LPBYTE>(&read), &size);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof read)
        return false;
    value = read;
    return true;
}

} // namespace

BlockScrambleKeys ReadBlockScrambleKeys()
{
    BlockScrambleKeys keys;
    DWORD value = 0;
    if (ReadDWordSetting(kBlockPasswordKeyPath, kBlockPasswordKeyValue, value))
        keys.m_wPasswordKey = static_cast<WORD>(value);
    if (ReadDWordSetting(kBlockBuilderKeyPath, kFallbackKeyByteValue, value) && value <= 0xFE)
        keys.m_byFallbackKey = static_cast<BYTE>(value);
    if (ReadDWordSetting(kBlockBuilderKeyPath, kRegionStepValue, value) && value <= 0xFF)
        keys.m_byRegionStep = static_cast<BYTE>(value);
    return keys;
}

void ScrambleBlockPassword(BYTE* pPassword, WORD nKey)
{
    Pd_GLOBAL_EnCrypt(pPassword, nKey, 4);
}

void DescrambleBlockPassword(BYTE* pPassword, WORD nKey)
{
    Pd_GLOBAL_DeCrypt(pPassword, nKey, 4);
}

WORD Crc16Mcrf4xx(const BYTE* pData, std::size_t nSize)
{
    WORD crc = 0xFFFF;
    for (std::size_t i = 0; i < nSize; ++i)
    {
        crc ^= pData[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<WORD>((crc >> 1) ^ 0x8408) : static_cast<WORD>(crc >> 1);
    }
    return crc;
}

// Reads 36 bytes, so the whole header must be present. A CRC of 0x1234 gives 0x12 ^ 0x34 = 0x26,
// while 0x3434 would give 0 and takes the fallback.
BYTE RegionKeyByte(const BYTE* pHeader, BYTE fallback)
{
    const WORD crc = Crc16Mcrf4xx(pHeader, 36);
    const BYTE low = static_cast<BYTE>(crc);
    const BYTE high = static_cast<BYTE>(crc >> 8);
    const BYTE key = static_cast<BYTE>(low ^ high);
    if (low == high || key == 0xFF)
        return fallback;
    return key;
}

void ScrambleRegion(BYTE* pRegion, std::size_t nLength, BYTE key, BYTE step)
{
    for (std::size_t i = 0; i < nLength; ++i)
        pRegion[i] = static_cast<BYTE>(~pRegion[i] ^ static_cast<BYTE>(key + i * step));
}
