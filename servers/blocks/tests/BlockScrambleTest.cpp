// Password and region scrambles and their settings.
#include "BlockScramble.h"

#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(BlockScrambleTest, PasswordScrambleUndoesItself)
{
    const BYTE cases[][4] = {{0, 0, 0, 0}, {'a', 'b', '1', '2'}, {0xFF, 0xFF, 0xFF, 0xFF}, {1, 0, 0, 0}};
    for (const auto& plain : cases)
    {
        BYTE bytes[4];
        std::memcpy(bytes, plain, 4);
        ScrambleBlockPassword(bytes, kDefaultBlockPasswordKey);
        // First word XOR key; second word XOR key and the scrambled first word.
        const WORD w0 = static_cast<WORD>(plain[0] | plain[1] << 8) ^ kDefaultBlockPasswordKey;
        const WORD w1 = static_cast<WORD>(plain[2] | plain[3] << 8) ^ kDefaultBlockPasswordKey ^ w0;
        EXPECT_EQ(bytes[0] | bytes[1] << 8, w0);
        EXPECT_EQ(bytes[2] | bytes[3] << 8, w1);
        DescrambleBlockPassword(bytes, kDefaultBlockPasswordKey);
        EXPECT_EQ(std::memcmp(bytes, plain, 4), 0);
    }
    const BYTE none[4] = {};
    EXPECT_FALSE(HasBlockPassword(none));
}

TEST(BlockScrambleTest, CrcAndKeyByte)
{
    // The check value of CRC-16/MCRF4XX.
    const char* check = "123456789";
    EXPECT_EQ(Crc16Mcrf4xx(reinterpret_cast<const BYTE*>(check), 9), 0x6F91);
    // Find headers whose CRC bytes are equal, XOR to 0xFF, or neither.
    bool sawEqual = false, sawFF = false, sawPlain = false;
    BYTE header[36] = {};
    for (int i = 0; i < 200000 && !(sawEqual && sawFF && sawPlain); ++i)
    {
        header[0] = static_cast<BYTE>(i);
        header[1] = static_cast<BYTE>(i >> 8);
        header[2] = static_cast<BYTE>(i >> 16);
        const WORD crc = Crc16Mcrf4xx(header, 36);
        const BYTE low = static_cast<BYTE>(crc), high = static_cast<BYTE>(crc >> 8);
        const BYTE key = RegionKeyByte(header, 0x42);
        if (low == high)
        {
            sawEqual = true;
            EXPECT_EQ(key, 0x42);
        }
        else if ((low ^ high) == 0xFF)
        {
            sawFF = true;
            EXPECT_EQ(key, 0x42);
        }
        else
        {
            sawPlain = true;
            EXPECT_EQ(key, low ^ high);
        }
    }
    EXPECT_TRUE(sawEqual && sawFF && sawPlain);
}

TEST(BlockScrambleTest, RegionScrambleTwiceRestores)
{
    BYTE region[300];
    for (int i = 0; i < 300; ++i)
        region[i] = static_cast<BYTE>(i * 7);
    BYTE copy[300];
    std::memcpy(copy, region, sizeof region);
    ScrambleRegion(region, sizeof region, 0x5C, kDefaultRegionStep);
    EXPECT_EQ(region[0], static_cast<BYTE>(~copy[0] ^ 0x5C));
    EXPECT_EQ(region[2], static_cast<BYTE>(~copy[2] ^ static_cast<BYTE>(0x5C + 2 * kDefaultRegionStep)));
    ScrambleRegion(region, sizeof region, 0x5C, kDefaultRegionStep);
    EXPECT_EQ(std::memcmp(region, copy, sizeof region), 0);
}

TEST(BlockScrambleTest, ValuesAreSettingsWithTheirDefaults)
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kBlockBuilderKeyPath);
    BlockScrambleKeys keys = ReadBlockScrambleKeys();
    EXPECT_EQ(keys.m_wPasswordKey, kDefaultBlockPasswordKey);
    EXPECT_EQ(keys.m_byFallbackKey, kDefaultFallbackKeyByte);
    EXPECT_EQ(keys.m_byRegionStep, kDefaultRegionStep);
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kBlockBuilderKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                              nullptr),
              ERROR_SUCCESS);
    DWORD value = 0x33;
    RegSetValueExA(hKey, kFallbackKeyByteValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    value = 0xFF; // a step of any byte is allowed
    RegSetValueExA(hKey, kRegionStepValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(hKey);
    keys = ReadBlockScrambleKeys();
    EXPECT_EQ(keys.m_byFallbackKey, 0x33);
    EXPECT_EQ(keys.m_byRegionStep, 0xFF);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kBlockBuilderKeyPath);
}

} // namespace
