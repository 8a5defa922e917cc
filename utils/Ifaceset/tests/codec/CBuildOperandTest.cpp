// Tests of the operand text builder: addresses in both mnemonic sets and in programming mode,
// literal forms, symbols, type names and symbol-name conversion.
#include "Ifaceset/codec/CBuildOperand.h"

#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/Regcommon.h>

#include "Ifaceset/codec/COperandTextSettings.h"
#include "Ifaceset/object/IfacesetModule.h"
#include "Ifaceset/object/Pd_ID.h"

#include <afx/CArray.h>
#include <testing/TempDir.h>
#include <testing/TestLocale.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

LONG g_nMnemonic = 1;
LONG g_nMode = 0;
LONG ReadMnemonic()
{
    return g_nMnemonic;
}
LONG ReadMode()
{
    return g_nMode;
}

// Installs readers for the two settings and restores the defaults afterwards.
class CBuildOperandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_nMnemonic = 1;
        g_nMode = 0;
        COperandTextSettings::SetReaders(ReadMnemonic, ReadMode);
    }
    void TearDown() override { COperandTextSettings::SetReaders(nullptr, nullptr); }

    static ADDRESS_STRUCT Address(DWORD area, LONG size, DWORD offset, LONG mode = ADDR_DIRECT)
    {
        ADDRESS_STRUCT address;
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
        address.m_eSize = static_cast<OPERAND_SIZE>(size);
        address.m_ulOffset = offset;
        address.m_eMode = static_cast<ADDRESSING_MODE>(mode);
        return address;
    }

    static LITERAL_STRUCT Literal(LONG type, LONG size, DWORD value, const CString& text = "")
    {
        LITERAL_STRUCT literal;
        literal.m_eType = static_cast<LITERAL_TYPE>(type);
        literal.m_eSize = static_cast<OPERAND_SIZE>(size);
        literal.m_Data.m_ulValue = value;
        literal.m_Data.m_strText = text;
        return literal;
    }

    static DWORD Bits(float value)
    {
        DWORD bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    CBuildOperand m_Builder;
};

TEST_F(CBuildOperandTest, DefaultSettingsAreInternationalWithoutPercent)
{
    COperandTextSettings::SetReaders(nullptr, nullptr);
    EXPECT_EQ(COperandTextSettings::GetMnemonicSet(), 1);
    EXPECT_EQ(COperandTextSettings::GetProgrammingMode(), 0);
    EXPECT_EQ(m_Builder.BuildAddressString(Address(AREA_Q, OPSIZE_BIT, 3)), "Q0.3");
}

TEST_F(CBuildOperandTest, SettingsComeFromTheDeclaredRegistryTrees)
{
    COperandTextSettings::SetReaders(nullptr, nullptr);
    auto& mnemonic = GetCmnCUser()->m_Common.m_Settings.m_CurrentMnemonic;
    auto& mode = GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_CurrentMode;
    const int oldMnemonic = mnemonic.GetValue();
    const int oldMode = mode.GetValue();

    mnemonic.SetValue(0);
    mode.SetValue(1);
    EXPECT_EQ(COperandTextSettings::GetMnemonicSet(), 0);
    EXPECT_EQ(COperandTextSettings::GetProgrammingMode(), 1);
    EXPECT_EQ(m_Builder.BuildAddressString(Address(AREA_Q, OPSIZE_BIT, 3)), "%A0.3");

    mnemonic.SetValue(oldMnemonic);
    mode.SetValue(oldMode);
}

// Roots the library takes while a test runs: trees of the test's own, or the declared trees
// handed in each other's place.
IfacesetRegistryRoots g_roots;
IfacesetRegistryRoots TestRoots()
{
    return g_roots;
}

// Each setting is read from the root of its own class only, and anew for every text: a change
// between two texts shows in the second, and a root of the other class (or none) reads as the
// default, whatever that tree holds at the place of the setting.
TEST_F(CBuildOperandTest, SettingsFollowTheRootsAndEveryChangeOfThem)
{
    zeltest::ScopedRegistry registry;
    COperandTextSettings::SetReaders(nullptr, nullptr);
    auto pUser = std::make_unique<CRDCLg_oRegCmnCUser>();
    auto pMachine = std::make_unique<CRDCLg_oRegLMach>();
    auto& mnemonic = pUser->m_Common.m_Settings.m_CurrentMnemonic;
    auto& mode = pMachine->m_Product.m_Version.m_General.m_CurrentMode;
    CRegDeclHive* const user = pUser.get();
    CRegDeclHive* const machine = pMachine.get();

    struct Case
    {
        CRegDeclHive* commonUser;
        CRegDeclHive* localMachine;
        int mnemonic;
        int mode;
        const char* text;
    };
    const Case cases[] = {
        {user, machine, 1, 0, "Q0.3"},
        {user, machine, 0, 0, "A0.3"},
        {user, machine, 0, 1, "%A0.3"},
        {user, machine, 1, 1, "%Q0.3"},
        {user, machine, 1, 0, "Q0.3"},
        // The trees in each other's place, and no trees: the defaults.
        {machine, user, 0, 1, "Q0.3"},
        {nullptr, nullptr, 0, 1, "Q0.3"},
        // Back to the right roots, with the values the wrong ones did not show.
        {user, machine, 0, 1, "%A0.3"},
        {user, nullptr, 0, 1, "A0.3"},
        {nullptr, machine, 0, 1, "%Q0.3"},
    };
    const IfacesetRootProvider old = IfacesetSetRootProvider(&TestRoots);
    for (const Case& c : cases)
    {
        g_roots.CommonCurrentUser = c.commonUser;
        g_roots.LocalMachine = c.localMachine;
        IfacesetSetRootProvider(&TestRoots);
        mnemonic.SetValue(c.mnemonic);
        mode.SetValue(c.mode);
        EXPECT_EQ(m_Builder.BuildAddressString(Address(AREA_Q, OPSIZE_BIT, 3)), c.text)
            << "mnemonic " << c.mnemonic << ", mode " << c.mode;
    }
    IfacesetSetRootProvider(old);
    g_roots = IfacesetRegistryRoots{};
}

TEST_F(CBuildOperandTest, AddressesInBothMnemonicSetsAndProgrammingMode)
{
    struct Case
    {
        ADDRESS_STRUCT address;
        const char* international;
        const char* tessaly;
        const char* percent; // international in programming mode 1
    };
    const Case cases[] = {
        {Address(AREA_I, OPSIZE_BIT, 13), "I1.5", "E1.5", "%I1.5"},
        {Address(AREA_Q, OPSIZE_BYTE, 2), "QB2", "AB2", "%QB2"},
        {Address(AREA_AI, OPSIZE_WORD, 4), "AIW4", "AEW4", "%AIW4"},
        {Address(AREA_AQ, OPSIZE_WORD, 8), "AQW8", "AAW8", "%AQW8"},
        {Address(AREA_C, OPSIZE_BIT, 12), "C12", "Z12", "%C12"},
        {Address(AREA_T, OPSIZE_BIT, 37), "T37", "T37", "%T37"},
        {Address(AREA_V, OPSIZE_DWORD, 100, ADDR_INDIRECT), "*VD100", "*VD100", "%*VD100"},
        {Address(AREA_V, OPSIZE_BYTE, 100, ADDR_ADDRESSOF), "&VB100", "&VB100", "%&VB100"},
        {Address(AREA_V, OPSIZE_BIT, 0, ADDR_INDIRECT), "*V", "*V", "%*V"},
        {Address(AREA_V, OPSIZE_UNDEFINED, 7, ADDR_INDIRECT), "*V", "*V", "%*V"},
        {Address(AREA_Q, OPSIZE_BIT, 9, ADDR_ADDRESSOF), "&Q", "&A", "%&Q"},
        {Address(AREA_I, OPSIZE_WORD, 6, ADDR_ADDRESSOF), "&IW6", "&EW6", "%&IW6"},
        {Address(AREA_T, OPSIZE_WORD, 37, ADDR_ADDRESSOF), "&T37", "&T37", "%&T37"},
        {Address(AREA_V, OPSIZE_UNDEFINED, 7), "V7", "V7", "%V7"},
        {Address(AREA_M, OPSIZE_DWORD, 4), "MD4", "MD4", "%MD4"},
        {Address(AREA_SM, OPSIZE_BIT, 1), "SM0.1", "SM0.1", "%SM0.1"},
        {Address(AREA_S, OPSIZE_BIT, 9), "S1.1", "S1.1", "%S1.1"},
        {Address(AREA_SD, OPSIZE_BYTE, 3), "SDB3", "SDB3", "%SDB3"},
        {Address(AREA_HC, OPSIZE_DWORD, 2), "HC2", "HC2", "%HC2"},
        {Address(AREA_AC, OPSIZE_DWORD, 1), "AC1", "AC1", "%AC1"},
        {Address(AREA_AC, OPSIZE_DWORD, 1, ADDR_INDIRECT), "*AC1", "*AC1", "%*AC1"},
        {Address(AREA_L, OPSIZE_BIT, 10), "L1.2", "L1.2", "%L1.2"},
        {Address(AREA_L | AREA_CONSTANT, OPSIZE_WORD, 10), "LW10", "LW10", "%LW10"},
        {Address(AREA_OB, OPSIZE_DWORD, 0), "OB1", "OB1", "%OB1"},
        {Address(AREA_SBR, OPSIZE_WORD, 0), "SBR0", "SBR0", "%SBR0"},
        {Address(AREA_INT, OPSIZE_BYTE, 3), "INT3", "INT3", "%INT3"},
        // Offsets at both ends of their range: every digit written, none left over.
        {Address(AREA_I, OPSIZE_BIT, 0), "I0.0", "E0.0", "%I0.0"},
        {Address(AREA_M, OPSIZE_BIT, 0xFFFFFFFFu), "M536870911.7", "M536870911.7", "%M536870911.7"},
        {Address(AREA_V, OPSIZE_DWORD, 0xFFFFFFFFu), "VD4294967295", "VD4294967295", "%VD4294967295"},
        {Address(AREA_V, OPSIZE_WORD, 1000000000u, ADDR_INDIRECT), "*VW1000000000", "*VW1000000000", "%*VW1000000000"},
        {Address(AREA_T, OPSIZE_BIT, 0), "T0", "T0", "%T0"},
        {Address(AREA_C, OPSIZE_BIT, 10), "C10", "Z10", "%C10"},
        {Address(AREA_OB, OPSIZE_DWORD, 0xFFFFFFFFu), "OB0", "OB0", "%OB0"},
        {Address(AREA_NONE, OPSIZE_BYTE, 3), "", "", ""},
        {Address(AREA_INDIRECT, OPSIZE_BYTE, 3), "", "", ""},
    };
    for (const Case& c : cases)
    {
        g_nMnemonic = 1;
        g_nMode = 0;
        EXPECT_EQ(m_Builder.BuildAddressString(c.address), c.international);
        g_nMnemonic = 0;
        EXPECT_EQ(m_Builder.BuildAddressString(c.address), c.tessaly);
        g_nMnemonic = 1;
        g_nMode = 1;
        EXPECT_EQ(m_Builder.BuildAddressString(c.address), c.percent);
    }
}

TEST_F(CBuildOperandTest, LiteralsInEditForm)
{
    struct Case
    {
        LITERAL_STRUCT literal;
        const char* text;
    };
    const Case cases[] = {
        {Literal(LITERAL_BOOL, OPSIZE_BIT, 0), "OFF"},
        {Literal(LITERAL_BOOL, OPSIZE_DWORD, 0x100), "ON"},
        {Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 0xFF), "255"},
        {Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 0x12345), "9029"},
        {Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 4000000000u), "4000000000"},
        {Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 0), "0"},
        {Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 0xFFFFFFFFu), "4294967295"},
        {Literal(LITERAL_UNSIGNED, OPSIZE_BIT, 0x10A), "10"},
        {Literal(LITERAL_UNSIGNED, OPSIZE_STRING, 5), ""},
        {Literal(LITERAL_SIGNED, OPSIZE_BYTE, 0xFF), "-1"},
        {Literal(LITERAL_SIGNED, OPSIZE_WORD, 25), "+25"},
        {Literal(LITERAL_SIGNED, OPSIZE_DWORD, 0), "+0"},
        {Literal(LITERAL_SIGNED, OPSIZE_DWORD, 0xFFFFFED4), "-300"},
        {Literal(LITERAL_SIGNED, OPSIZE_DWORD, 0x80000000u), "-2147483648"},
        {Literal(LITERAL_SIGNED, OPSIZE_DWORD, 0x7FFFFFFFu), "+2147483647"},
        {Literal(LITERAL_SIGNED, OPSIZE_WORD, 0x8000), "-32768"},
        {Literal(LITERAL_SIGNED, OPSIZE_BYTE, 0x7F), "+127"},
        {Literal(LITERAL_HEX, OPSIZE_BIT, 0xA), "16#A"},
        {Literal(LITERAL_HEX, OPSIZE_BYTE, 0xA), "16#0A"},
        {Literal(LITERAL_HEX, OPSIZE_WORD, 0x5ABCD), "16#ABCD"},
        {Literal(LITERAL_HEX, OPSIZE_DWORD, 0x1F), "16#0000001F"},
        {Literal(LITERAL_BINARY, OPSIZE_BYTE, 0x35), "2#110101"},
        {Literal(LITERAL_BINARY, OPSIZE_BYTE, 0), "2#0"},
        {Literal(LITERAL_BINARY, OPSIZE_BIT, 1), "2#1"},
        {Literal(LITERAL_TIME, OPSIZE_DWORD, 86400000u + 3600000u + 60000u + 1000u + 1u), "T#1D1H1M1S1MS"},
        {Literal(LITERAL_TIME, OPSIZE_DWORD, 5400000u), "T#1H30M"},
        {Literal(LITERAL_TIME, OPSIZE_WORD, 500), "T#500MS"},
        {Literal(LITERAL_TIME, OPSIZE_DWORD, 0), "T#"},
        {Literal(LITERAL_ASCII, OPSIZE_WORD, 0x4241), "'AB'"},
        {Literal(LITERAL_ASCII, OPSIZE_BYTE, 0x4241), "'A'"},
        {Literal(LITERAL_ASCII, OPSIZE_DWORD, 0x41), "'A$00$00$00'"},
        {Literal(LITERAL_ASCII, OPSIZE_STRING, 0, "x\"y"), "'x$\"y'"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, Bits(1.0F)), "1.0"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, Bits(1.5F)), "1.5"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, Bits(-0.25F)), "-0.25"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, Bits(1.0e20F)), "1E+20"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, 0x00000001), "NAN"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, 0x7FC00000), "NAN"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, 0x7F800000), "+INF"},
        {Literal(LITERAL_REAL, OPSIZE_DWORD, 0xFF800000), "-INF"},
        {Literal(LITERAL_STRING, OPSIZE_STRING, 0, "a'b$c"), "\"a$'b$$c\""},
        {Literal(LITERAL_STRING, OPSIZE_STRING, 0, CString("t\tn\nf\fr\r\x1b\x7f\xe9", 11)),
         "\"t$Tn$Nf$Pr$R$1b$7f\xe9\""},
        {Literal(LITERAL_STRING, OPSIZE_STRING, 0, CString("a\0b", 3)), "\"a$00b\""},
        {Literal(LITERAL_STRING, OPSIZE_DWORD, 0, "abc"), ""},
        {Literal(LITERAL_NOFORMAT, OPSIZE_DWORD, 5), ""},
    };
    // A German or French locale must not make a comma of the point ("1,5" would be read back
    // as 1 and 5), nor "1,5.0" of 1.5.
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const Case& c : cases)
                EXPECT_EQ(m_Builder.BuildLiteralString(c.literal), c.text) << c.text;
        });
}

TEST_F(CBuildOperandTest, StatusFormCorrectsTheLiteral)
{
    LITERAL_STRUCT binary = Literal(LITERAL_BINARY, OPSIZE_BYTE, 0x135, "junk");
    EXPECT_EQ(m_Builder.BuildLiteralStatusString(binary), "2#0011_0101");
    EXPECT_EQ(binary.m_Data.m_ulValue, 0x35u);
    EXPECT_TRUE(binary.m_Data.m_strText.IsEmpty());

    LITERAL_STRUCT word = Literal(LITERAL_BINARY, OPSIZE_WORD, 0x8001);
    EXPECT_EQ(m_Builder.BuildLiteralStatusString(word), "2#1000_0000_0000_0001");

    LITERAL_STRUCT sbyte = Literal(LITERAL_SIGNED, OPSIZE_BYTE, 0xFF);
    EXPECT_EQ(m_Builder.BuildLiteralStatusString(sbyte), "-1");
    EXPECT_EQ(sbyte.m_Data.m_ulValue, 0xFFFFFFFFu);

    LITERAL_STRUCT sword = Literal(LITERAL_SIGNED, OPSIZE_WORD, 0x18000);
    m_Builder.BuildLiteralStatusString(sword);
    EXPECT_EQ(sword.m_Data.m_ulValue, 0xFFFF8000u);

    // Other types and sizes are left alone.
    LITERAL_STRUCT real = Literal(LITERAL_REAL, OPSIZE_DWORD, Bits(2.5F), "keep");
    EXPECT_EQ(m_Builder.BuildLiteralStatusString(real), "2.5");
    EXPECT_EQ(real.m_Data.m_strText, "keep");
    LITERAL_STRUCT udword = Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 0x12345, "keep");
    m_Builder.BuildLiteralStatusString(udword);
    EXPECT_EQ(udword.m_Data.m_ulValue, 0x12345u);
    EXPECT_EQ(udword.m_Data.m_strText, "keep");
}

TEST_F(CBuildOperandTest, StringFromBytes)
{
    CByteArray bytes;
    EXPECT_EQ(m_Builder.BuildLiteralString(bytes), "");
    bytes.Add('O');
    bytes.Add('K');
    bytes.Add('$');
    EXPECT_EQ(m_Builder.BuildLiteralString(bytes), "\"OK$$\"");
}

TEST_F(CBuildOperandTest, OperandsByKind)
{
    VARIABLE_STRUCT local;
    local.m_eKind = ADDR_INDIRECT;
    local.m_wFlags = VARIABLE_STRUCT::FLAG_LOCAL;
    local.m_strName = "Speed";
    EXPECT_EQ(m_Builder.BuildSymbolString(local), "*#Speed");
    local.m_strName = "#Speed";
    EXPECT_EQ(m_Builder.BuildSymbolString(local), "*#Speed");
    local.m_eKind = ADDR_ADDRESSOF;
    local.m_wFlags = 0;
    local.m_strName = "Motor";
    EXPECT_EQ(m_Builder.BuildSymbolString(local), "&Motor");

    COperand empty;
    empty.SetVariable(VARIABLE_STRUCT());
    EXPECT_EQ(m_Builder.GetOperandString(empty), "");
    EXPECT_EQ(m_Builder.GetOperand(Pd_ID(), empty), "????");

    COperand address;
    address.SetAddress(Address(AREA_V, OPSIZE_WORD, 100));
    EXPECT_EQ(m_Builder.GetOperand(Pd_ID(), address), "VW100");
    EXPECT_EQ(m_Builder.GetOperandString(address), "VW100");

    COperand literal;
    literal.m_nKind = OPERAND_LITERAL;
    literal.m_Literal = Literal(LITERAL_SIGNED, OPSIZE_WORD, 25);
    EXPECT_EQ(m_Builder.GetOperand(Pd_ID(), literal), "+25");

    COperand none;
    EXPECT_EQ(m_Builder.GetOperand(Pd_ID(), none), "");
}

// A real as the STL status columns and the chart show it (the value read from the controller,
// formatted as an operand and in the status form): seven significant digits rounded to the
// nearest, never cut; ".0" where the text has no point or exponent; the exponent form for
// large and small values; NAN for a NaN or a denormal, +INF and -INF.
TEST_F(CBuildOperandTest, RealsRoundToSevenDigits)
{
    const struct
    {
        DWORD bits;
        const char* text;
    } cases[] = {
        {Bits(std::sqrt(5.0F)), "2.236068"}, // 2.2360680 rounded up from 2.23606797...
        {Bits(2.2360675F), "2.236068"},      // up at the last digit (2.23606753...)
        {Bits(2.2360674F), "2.236067"},
        {Bits(-std::sqrt(5.0F)), "-2.236068"},
        {Bits(std::nextafter(2.0F, 0.0F)), "2.0"}, // 1.99999988 rounded up to a whole number
        {Bits(0.99999994F), "0.9999999"},
        {Bits(9999999.0F), "9999999.0"},
        {Bits(99999999.0F), "1E+08"},
        {Bits(12345678.0F), "1.234568E+07"},
        {Bits(3.4028235e38F), "3.402823E+38"},
        {Bits(-3.4028235e38F), "-3.402823E+38"},
        {Bits(1.17549435e-38F), "1.175494E-38"}, // the smallest normal
        {Bits(1.0e-10F), "1E-10"},
        {Bits(0.0001F), "0.0001"},
        {Bits(0.00001F), "1E-05"},
        {Bits(0.1F), "0.1"},
        {Bits(5.0F), "5.0"},
        {Bits(0.0F), "0.0"},
        {Bits(-0.0F), "-0.0"},
        {0x00400000, "NAN"}, // a denormal
        {0xFFC00000, "NAN"},
        {0x7F800001, "NAN"},
        {0x7F800000, "+INF"},
        {0xFF800000, "-INF"},
    };
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const auto& c : cases)
            {
                COperand value;
                value.m_nKind = OPERAND_LITERAL;
                value.m_Literal = Literal(LITERAL_REAL, OPSIZE_DWORD, c.bits);
                EXPECT_EQ(m_Builder.GetOperand(Pd_ID(), value), c.text) << c.text;
                LITERAL_STRUCT status = Literal(LITERAL_REAL, OPSIZE_DWORD, c.bits);
                EXPECT_EQ(m_Builder.BuildLiteralStatusString(status), c.text) << c.text;
            }
        });
}

TEST_F(CBuildOperandTest, TypeNames)
{
    EXPECT_EQ(m_Builder.BuildTypeString(DT_BYTE | DT_STRING), "STRING");
    EXPECT_EQ(m_Builder.BuildTypeString(DT_INT_POU), "INT");
    EXPECT_EQ(m_Builder.BuildTypeString(DT_BOOL2), "BOOL");
    EXPECT_EQ(m_Builder.BuildTypeString(DT_REAL | DT_DINT), "DINT");
    EXPECT_EQ(m_Builder.BuildTypeString(0), "");
    EXPECT_EQ(m_Builder.BuildVarTypeString(VAR_IN_OUT), "IN_OUT");
    EXPECT_EQ(m_Builder.BuildVarTypeString(VAR_EXTERNAL), "VAR_EXTERNAL");
    EXPECT_EQ(m_Builder.BuildVarTypeString(5), "");

    DWORD mask = 0xFFFF;
    EXPECT_EQ(m_Builder.GetDataTypeMask("int", mask), 1);
    EXPECT_EQ(mask, static_cast<DWORD>(DT_INT));
    EXPECT_EQ(m_Builder.GetDataTypeMask("Bool", mask), 1);
    EXPECT_EQ(mask, static_cast<DWORD>(DT_BOOL));
    EXPECT_EQ(m_Builder.GetDataTypeMask("BOOLEAN", mask), 0);
    EXPECT_EQ(mask, 0u);
}

TEST_F(CBuildOperandTest, RealClassification)
{
    EXPECT_EQ(CBuildOperand::IsNANFloat(0x00000001), 1);
    EXPECT_EQ(CBuildOperand::IsNANFloat(0x7F800001), 1);
    EXPECT_EQ(CBuildOperand::IsNANFloat(0x7F800000), 0);
    EXPECT_EQ(CBuildOperand::IsNANFloat(0), 0);
    EXPECT_EQ(CBuildOperand::InfiniteFloat(0xFF800000), 1);
    EXPECT_EQ(CBuildOperand::PositiveInfiniteFloat(0xFF800000), 0);
    EXPECT_EQ(CBuildOperand::NegativeInfiniteFloat(0xFF800000), 1);
}

TEST_F(CBuildOperandTest, SymbolNameHelpers)
{
    EXPECT_EQ(m_Builder.ConvertSymbolCharacters("2 fast-motor"), "_2_fast_motor");
    EXPECT_EQ(m_Builder.ConvertSymbolCharacters("abcdefghijklmnopqrstuvwxyzABCD"), "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(m_Builder.ConvertSymbolCharacters("Tank\"Level"), "Tank");
    EXPECT_EQ(m_Builder.ConvertSymbolCharacters("M\xfc hle"), "M\xfc_hle");

    int removed = -1;
    EXPECT_EQ(m_Builder.RemoveExtraOperandInfo("VW100 (Speed)", removed), "VW100");
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(m_Builder.RemoveExtraOperandInfo("(x)", removed), "(x)");
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(m_Builder.RemoveExtraOperandInfo("VW100", removed), "VW100");
    EXPECT_EQ(removed, 0);

    EXPECT_EQ(m_Builder.RemoveLocalInfo("#Speed"), "Speed");
    EXPECT_EQ(m_Builder.RemoveLocalInfo("Speed"), "Speed");
    EXPECT_EQ(m_Builder.RemoveLocalInfo(""), "");
    EXPECT_EQ(m_Builder.RemoveLocalInfo("*#Speed"), "#Speed");
}

} // namespace
