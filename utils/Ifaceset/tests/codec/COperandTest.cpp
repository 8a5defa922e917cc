// Tests of the operand value records: address order and equality, literal and operand equality.
#include "Ifaceset/codec/COperand.h"

#include <gtest/gtest.h>

namespace
{

ADDRESS_STRUCT Address(DWORD area, LONG size, DWORD offset, LONG mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT address;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = static_cast<OPERAND_SIZE>(size);
    address.m_ulOffset = offset;
    address.m_eMode = static_cast<ADDRESSING_MODE>(mode);
    return address;
}

LITERAL_STRUCT Literal(LONG type, LONG size, DWORD value, const char* text = "")
{
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(type);
    literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    literal.m_Data.m_ulValue = value;
    literal.m_Data.m_strText = text;
    return literal;
}

TEST(COperandTest, DefaultsAndNoKindNeverEqual)
{
    const COperand a;
    const COperand b;
    EXPECT_EQ(a.m_nKind, OPERAND_NONE);
    EXPECT_EQ(a.m_Literal.m_eType, LITERAL_NOFORMAT);
    EXPECT_EQ(a.m_Literal.m_eSize, OPSIZE_UNDEFINED);
    EXPECT_EQ(a.m_Address.m_eMode, ADDR_INVALID);
    EXPECT_EQ(a.m_Variable.m_eKind, ADDR_INVALID);
    EXPECT_EQ(a.m_dwWordA, 1u);
    EXPECT_EQ(a.m_dwWordB, 0u);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == a);
}

TEST(COperandTest, AddressOrder)
{
    // The bit address V1.0 and the byte address VB1 share the bit position 8; equal modes
    // leave the size to decide, and the bit comes first.
    const ADDRESS_STRUCT bit = Address(AREA_V, OPSIZE_BIT, 8);
    const ADDRESS_STRUCT byte = Address(AREA_V, OPSIZE_BYTE, 1);
    EXPECT_EQ(bit.GetBitPosition(), byte.GetBitPosition());
    EXPECT_TRUE(bit < byte);
    EXPECT_TRUE(byte > bit);
    EXPECT_FALSE(bit == byte);

    // Areas compare unsigned: 0x80000000 orders after every smaller area.
    const ADDRESS_STRUCT high = Address(0x80000000, OPSIZE_BYTE, 0);
    EXPECT_TRUE(Address(AREA_OB, OPSIZE_BYTE, 100) < high);
    EXPECT_FALSE(high < Address(AREA_I, OPSIZE_BYTE, 0));

    // Mode decides before size.
    EXPECT_TRUE(Address(AREA_V, OPSIZE_DWORD, 4, ADDR_DIRECT) < Address(AREA_V, OPSIZE_BYTE, 4, ADDR_INDIRECT));
    // Identical addresses are neither smaller nor greater.
    const ADDRESS_STRUCT a = Address(AREA_M, OPSIZE_WORD, 2);
    EXPECT_FALSE(a < a);
    EXPECT_FALSE(a > a);
}

TEST(COperandTest, AddressEquality)
{
    EXPECT_FALSE(Address(AREA_V, OPSIZE_BYTE, 10) == Address(AREA_V, OPSIZE_WORD, 10));
    // An accumulator is one address whatever its size.
    EXPECT_TRUE(Address(AREA_AC, OPSIZE_BYTE, 0) == Address(AREA_AC, OPSIZE_DWORD, 0));
    EXPECT_FALSE(Address(AREA_AC, OPSIZE_BYTE, 0) == Address(AREA_AC, OPSIZE_BYTE, 1));
    EXPECT_FALSE(Address(AREA_V, OPSIZE_BYTE, 10, ADDR_DIRECT) == Address(AREA_V, OPSIZE_BYTE, 10, ADDR_ADDRESSOF));
}

TEST(COperandTest, LiteralEquality)
{
    struct Case
    {
        LITERAL_STRUCT a;
        LITERAL_STRUCT b;
        bool equal;
    };
    const Case cases[] = {
        // A signed byte -1 equals a signed word -1 ...
        {Literal(LITERAL_SIGNED, OPSIZE_BYTE, 0xFF), Literal(LITERAL_SIGNED, OPSIZE_WORD, 0xFFFF), true},
        // ... but an unsigned byte 255 is not the unsigned word 0xFFFF.
        {Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 0xFF), Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 0xFFFF), false},
        // Equal sizes compare the low bytes only, whatever the types.
        {Literal(LITERAL_HEX, OPSIZE_BYTE, 0x1FF), Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 0xFF), true},
        {Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 0x12345), Literal(LITERAL_SIGNED, OPSIZE_WORD, 0x2345), true},
        // Strings compare value and text, case-sensitive.
        {Literal(LITERAL_STRING, OPSIZE_STRING, 0, "Abc"), Literal(LITERAL_STRING, OPSIZE_STRING, 0, "Abc"), true},
        {Literal(LITERAL_STRING, OPSIZE_STRING, 0, "Abc"), Literal(LITERAL_STRING, OPSIZE_STRING, 0, "abc"), false},
        // Different sizes with a type outside the integer-like ones never compare equal.
        {Literal(LITERAL_REAL, OPSIZE_DWORD, 5), Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 5), false},
        {Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 5), Literal(LITERAL_HEX, OPSIZE_WORD, 5), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.m_Data.m_ulValue << " vs " << c.b.m_Data.m_ulValue;
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(COperandTest, SetAddressAndSetVariableResetTheOtherParts)
{
    COperand operand;
    VARIABLE_STRUCT variable;
    variable.m_eKind = ADDR_DIRECT;
    variable.m_strName = "Speed";
    operand.SetVariable(variable);
    operand.m_dwWordA = 5;
    operand.m_dwFlags = 7;
    EXPECT_EQ(operand.m_nKind, OPERAND_VARIABLE);

    operand.SetAddress(Address(AREA_V, OPSIZE_WORD, 100));
    EXPECT_EQ(operand.m_nKind, OPERAND_ADDRESS);
    EXPECT_TRUE(operand.m_Variable.m_strName.IsEmpty());
    EXPECT_EQ(operand.m_Variable.m_eKind, ADDR_INVALID);
    EXPECT_EQ(operand.m_dwFlags, 0u);
    EXPECT_EQ(operand.m_dwWordA, 5u);
    EXPECT_EQ(operand.m_Address.m_ulOffset, 100u);

    // Setting an operand from its own part is safe.
    operand.SetAddress(operand.m_Address);
    EXPECT_EQ(operand.m_Address.m_ulOffset, 100u);
    operand.SetVariable(variable);
    operand.SetVariable(operand.m_Variable);
    EXPECT_EQ(operand.m_Variable.m_strName, "Speed");
    EXPECT_EQ(operand.m_Address.m_eMode, ADDR_INVALID);
}

TEST(COperandTest, OperandEquality)
{
    COperand a;
    a.SetAddress(Address(AREA_V, OPSIZE_WORD, 100));
    COperand b = a;
    EXPECT_TRUE(a == b);
    b.m_dwWordB = 1;
    EXPECT_FALSE(a == b);

    // Variables compare by name only.
    VARIABLE_STRUCT x;
    x.m_strName = "Speed";
    VARIABLE_STRUCT y = x;
    y.m_eKind = ADDR_INDIRECT;
    y.m_wFlags = VARIABLE_STRUCT::FLAG_LOCAL;
    COperand c;
    c.SetVariable(x);
    COperand d;
    d.SetVariable(y);
    EXPECT_TRUE(c == d);
    d.m_Variable.m_strName = "speed";
    EXPECT_FALSE(c == d);
    EXPECT_FALSE(a == c);
}

} // namespace
