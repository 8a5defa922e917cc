// Tests of the shared pieces: pre-3.0 header, operand records, DOS text conversion, paths.
#include "LegacyImport/LegacyCommon.h"

#include <testing/LegacyFixtures.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using legacyfix::Bytes;

Bytes Header(const std::string& magic, const std::string& version)
{
    Bytes b(magic.begin(), magic.end());
    legacyfix::Le16(b, unsigned(version.size()));
    b.insert(b.end(), version.begin(), version.end());
    return b;
}

TEST(LegacyHeaderTest, AcceptsKnownVersionsByTheirFirstSixCharacters)
{
    struct Case
    {
        Bytes m_bytes;
        int m_nValid;
        DWORD m_dwCount;
    };
    Bytes truncated = Header("VTQ", "R02.10");
    truncated.pop_back();
    const Case cases[] = {
        {Header("VTQ", "R02.10xyz"), 1, 14},
        {Header("VTQ", "B02.00"), 1, 11},
        {Header("VTQ", "R02.1"), 0, 0},
        {Header("VTX", "R02.10"), 0, 0},
        {Header("VTQ", "R03.00"), 0, 0},
        {Header("VTQ", "R02.10-too-long"), 0, 0}, // beyond the ten bytes of the old buffer
        {truncated, 0, 0},
        {Bytes{'V', 'T'}, 0, 0},
    };
    for (const Case& c : cases)
    {
        char version[7] = {};
        DWORD count = 0;
        EXPECT_EQ(c.m_nValid, IsValidKeyAndVersion(LegacyBytes(c.m_bytes), version, &count));
        EXPECT_EQ(c.m_dwCount, count);
        if (c.m_nValid)
        {
            EXPECT_EQ(6u, std::strlen(version));
        }
    }
}

COperand Convert(LONG type, DWORD value, LONG mode = 0)
{
    COperand operand;
    ConvertToOperandUnion(Pd21_SAVEPARAM{type, value, mode}, operand);
    return operand;
}

TEST(LegacyOperandTest, AddressTypesGiveModeSizeAndArea)
{
    struct Case
    {
        LONG m_type;
        LONG m_mode;
        ADDRESSING_MODE m_eMode;
        OPERAND_SIZE m_eSize;
        MEMORY_AREA_MASK m_eArea;
    };
    const Case cases[] = {
        {7, 2, ADDR_INDIRECT, OPSIZE_DWORD, AREA_AC}, {7, 0, ADDR_DIRECT, OPSIZE_BYTE, AREA_AC},
        {1, 1, ADDR_ADDRESSOF, OPSIZE_BYTE, AREA_I},  {2, 1, ADDR_DIRECT, OPSIZE_WORD, AREA_I},
        {4, 0, ADDR_DIRECT, OPSIZE_BIT, AREA_I},      {21, 2, ADDR_INDIRECT, OPSIZE_DWORD, AREA_V},
        {20, 2, ADDR_DIRECT, OPSIZE_WORD, AREA_V},    {13, 1, ADDR_ADDRESSOF, OPSIZE_DWORD, AREA_T},
        {14, 0, ADDR_DIRECT, OPSIZE_BIT, AREA_C},     {42, 0, ADDR_DIRECT, OPSIZE_BIT, AREA_SD},
        {45, 0, ADDR_INDIRECT, OPSIZE_DWORD, AREA_V}, {49, 0, ADDR_ADDRESSOF, OPSIZE_DWORD, AREA_T},
        {53, 0, ADDR_INDIRECT, OPSIZE_BYTE, AREA_AC}, {12, 0, ADDR_DIRECT, OPSIZE_DWORD, AREA_HC},
    };
    for (const Case& c : cases)
    {
        const COperand operand = Convert(c.m_type, 77, c.m_mode);
        EXPECT_EQ(OPERAND_ADDRESS, operand.m_nKind) << c.m_type;
        EXPECT_EQ(c.m_eMode, operand.m_Address.m_eMode) << c.m_type;
        EXPECT_EQ(c.m_eSize, operand.m_Address.m_eSize) << c.m_type;
        EXPECT_EQ(c.m_eArea, operand.m_Address.m_eArea) << c.m_type;
        EXPECT_EQ(77u, operand.m_Address.m_ulOffset) << c.m_type;
    }
}

TEST(LegacyOperandTest, LiteralTypesFillOnlyTheLiteral)
{
    const COperand ascii = Convert(26, 0x02010000); // stored bytes 00 00 01 02
    EXPECT_EQ(OPERAND_NONE, ascii.m_nKind);
    EXPECT_EQ(LITERAL_ASCII, ascii.m_Literal.m_eType);
    EXPECT_EQ(258u, ascii.m_Literal.m_Data.m_ulValue);
    EXPECT_EQ(OPSIZE_WORD, ascii.m_Literal.m_eSize);
    EXPECT_EQ(OPSIZE_WORD, Convert(23, 256).m_Literal.m_eSize);
    EXPECT_EQ(OPSIZE_BYTE, Convert(23, 255).m_Literal.m_eSize);
    EXPECT_EQ(OPSIZE_DWORD, Convert(25, 0x10000).m_Literal.m_eSize);
    const COperand other = Convert(60, 0x1234);
    EXPECT_EQ(LITERAL_UNSIGNED, other.m_Literal.m_eType);
    EXPECT_EQ(OPSIZE_BYTE, other.m_Literal.m_eSize);
    EXPECT_EQ(LITERAL_UNSIGNED, Convert(-3, 1).m_Literal.m_eType);
    for (LONG type : {36, 37, 38})
    {
        try
        {
            Convert(type, 0);
            ADD_FAILURE() << type;
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(SC_LEGACY_CANNOT_CONVERT, code.GetStatusCode());
        }
    }
}

TEST(LegacyTextTest, DosBytesAreMappedAndFFEndsTheText)
{
    BYTE text[] = {0x41, 0x80, 0xFF, 0x42, 0x00};
    convert_to_windows_font(text);
    const BYTE expected[] = {0x41, 0x33, 0x00, 0x42, 0x00};
    EXPECT_EQ(0, std::memcmp(expected, text, sizeof text));
    convert_to_windows_font(nullptr);
    const BYTE more[] = {0x9A, 0xF1, 0xB7, 0x61};
    EXPECT_EQ(std::string("N\x05\xB7"
                          "a"),
              ConvertDosText(more, sizeof more));
}

TEST(LegacyPathTest, SplitsBaseNameAndFolder)
{
    const LegacyPath path = SplitLegacyPath(CString("C:\\work\\plant.prj"));
    EXPECT_EQ("C:\\work\\plant", path.m_strBase.Str());
    EXPECT_EQ("plant", path.m_strName.Str());
    EXPECT_EQ("C:\\work", path.m_strFolder.Str());
    const LegacyPath bare = SplitLegacyPath(CString("plant.VPU"));
    EXPECT_EQ("", bare.m_strName.Str());
    EXPECT_EQ("plant", bare.m_strFolder.Str());
    EXPECT_EQ(".vpu", LowerExtension(CString("plant.VPU")).Str());
    EXPECT_EQ(".bak", LowerExtension(CString("/tmp/a/plant.vpu.bak")).Str());
}

} // namespace
