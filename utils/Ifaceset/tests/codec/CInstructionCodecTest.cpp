// Tests of the instruction codec: the byte forms of formats A to J in both directions, the
// operand adjustment, round trips over every format and addressing form, and the failures
// of input that cannot be decoded or instructions that cannot be encoded.
#include "Ifaceset/codec/CInstruction.h"

#include "Ifaceset/codec/CInstructionList.h"

#include "FakeSigServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

CByteArray ToArray(const Bytes& bytes)
{
    CByteArray array;
    for (BYTE b : bytes)
        array.Add(b);
    return array;
}

Bytes FromArray(const CByteArray& array)
{
    return Bytes(array.GetData(), array.GetData() + array.GetSize());
}

CAddressOperand Address(DWORD area, LONG size, DWORD offset, LONG mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT address;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = static_cast<OPERAND_SIZE>(size);
    address.m_ulOffset = offset;
    address.m_eMode = static_cast<ADDRESSING_MODE>(mode);
    return CAddressOperand(address);
}

CAddressOperand Bit(DWORD area, DWORD byte, DWORD bit)
{
    return Address(area, OPSIZE_BIT, byte * 8 + bit);
}

CLiteralOperand Literal(LONG type, LONG size, DWORD value, const char* text = "")
{
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(type);
    literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    literal.m_Data.m_ulValue = value;
    literal.m_Data.m_strText = text;
    return CLiteralOperand(literal);
}

DWORD RealBits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class CInstructionCodecTest : public ::testing::Test
{
protected:
    CInstructionCodecTest()
    {
        zeltest::fakesig::FillTable(m_Table);
        m_Server = &m_Table;
    }

    CInstruction Make(WORD id, std::initializer_list<const CBaseOperand*> operands)
    {
        CInstruction instruction(m_Server);
        instruction.SetID(id);
        for (const CBaseOperand* pOperand : operands)
            instruction.AddOperand(pOperand);
        return instruction;
    }

    // Encodes and returns the status; the bytes go to out. Every encoding checks that
    // counting the bytes gives the same status and size as writing them.
    LONG Encode(CInstruction& instruction, Bytes& out)
    {
        CEdgeTable countedEdges;
        int counted = -1;
        const LONG countStatus = instruction.MeasureCode(countedEdges, counted);
        CByteArray bytes;
        const LONG status = instruction.Assemble(bytes, m_Edges);
        out = FromArray(bytes);
        EXPECT_EQ(countStatus, status);
        EXPECT_EQ(counted, status == 0 ? bytes.GetSize() : 0);
        return status;
    }

    Bytes Encoded(CInstruction& instruction)
    {
        Bytes out;
        EXPECT_EQ(Encode(instruction, out), 0);
        return out;
    }

    // Decodes one instruction; the bytes that remain go back to rest.
    LONG Decode(const Bytes& bytes, CInstruction& target, Bytes* pRest = nullptr)
    {
        CByteArray array = ToArray(bytes);
        target.RemoveOperands();
        const LONG status = target.DisAssemble(array, m_Edges);
        if (pRest != nullptr)
            *pRest = FromArray(array);
        return status;
    }

    static COperand Record(const CInstruction& instruction, WORD index)
    {
        const CBaseOperand* pOperand = instruction.Operands().GetAt(index);
        EXPECT_NE(pOperand, nullptr);
        return pOperand != nullptr ? static_cast<COperand>(*pOperand) : COperand();
    }

    static void ExpectAddress(const CInstruction& instruction, WORD index, DWORD area, LONG size, DWORD offset,
                              LONG mode = ADDR_DIRECT)
    {
        const COperand record = Record(instruction, index);
        EXPECT_EQ(record.m_nKind, OPERAND_ADDRESS) << "operand " << index;
        EXPECT_EQ(static_cast<DWORD>(record.m_Address.m_eArea), area) << "operand " << index;
        EXPECT_EQ(record.m_Address.m_eSize, size) << "operand " << index;
        EXPECT_EQ(record.m_Address.m_ulOffset, offset) << "operand " << index;
        EXPECT_EQ(record.m_Address.m_eMode, mode) << "operand " << index;
    }

    // Every field of a decoded operand against the one encoded: kind, literal type, size,
    // value and text, or area, size, offset and addressing mode.
    static void ExpectSame(const CInstruction& instruction, WORD index, const CBaseOperand& expected)
    {
        const COperand actual = Record(instruction, index);
        const COperand wanted = expected;
        ASSERT_EQ(actual.m_nKind, wanted.m_nKind) << "operand " << index;
        if (wanted.m_nKind == OPERAND_LITERAL)
        {
            EXPECT_EQ(actual.m_Literal.m_eType, wanted.m_Literal.m_eType) << "operand " << index;
            EXPECT_EQ(actual.m_Literal.m_eSize, wanted.m_Literal.m_eSize) << "operand " << index;
            EXPECT_EQ(actual.m_Literal.m_Data.m_ulValue, wanted.m_Literal.m_Data.m_ulValue) << "operand " << index;
            EXPECT_EQ(actual.m_Literal.m_Data.m_strText.Str(), wanted.m_Literal.m_Data.m_strText.Str())
                << "operand " << index;
            return;
        }
        EXPECT_EQ(actual.m_Address.m_eArea, wanted.m_Address.m_eArea) << "operand " << index;
        EXPECT_EQ(actual.m_Address.m_eSize, wanted.m_Address.m_eSize) << "operand " << index;
        EXPECT_EQ(actual.m_Address.m_ulOffset, wanted.m_Address.m_ulOffset) << "operand " << index;
        EXPECT_EQ(actual.m_Address.m_eMode, wanted.m_Address.m_eMode) << "operand " << index;
    }

    zeltest::FakeSigServer m_Table;
    CComPtr<ISigZelServer> m_Server;
    CEdgeTable m_Edges;
};

TEST_F(CInstructionCodecTest, FormatAAndItsFallbackToB)
{
    const CAddressOperand i23 = Bit(AREA_I, 2, 3);
    CInstruction a = Make(2, {&i23});
    EXPECT_EQ(Encoded(a), (Bytes{0x10, 0xC2}));

    const CAddressOperand i64 = Bit(AREA_I, 64, 0);
    CInstruction far = Make(2, {&i64});
    EXPECT_EQ(Encoded(far), (Bytes{0x81, 0x00, 0x40}));

    // Timers in the editor's form hold their number.
    const CAddressOperand t41 = Address(AREA_T, OPSIZE_BIT, 41);
    CInstruction timer = Make(2, {&t41});
    EXPECT_EQ(Encoded(timer), (Bytes{0x1A, 0x45}));
    const CAddressOperand t600 = Address(AREA_T, OPSIZE_BIT, 600);
    CInstruction bigTimer = Make(2, {&t600});
    EXPECT_EQ(Encoded(bigTimer), (Bytes{0x81, 0x50, 0x4B}));

    // A V bit has no format A code: format B.
    const CAddressOperand v = Bit(AREA_V, 261, 1);
    CInstruction vbit = Make(2, {&v});
    EXPECT_EQ(Encoded(vbit), (Bytes{0x81, 0x83, 0x05}));
}

TEST_F(CInstructionCodecTest, FormatADecoding)
{
    CInstruction target(m_Server);
    ASSERT_EQ(Decode({0x1A, 0x45}, target), 0);
    EXPECT_EQ(target.GetID(), 2);
    ExpectAddress(target, 0, AREA_T, OPSIZE_BIT, 41);

    ASSERT_EQ(Decode({0x10, 0xC2, 0x99}, target, nullptr), 0);
    ExpectAddress(target, 0, AREA_I, OPSIZE_BIT, 19);

    Bytes rest;
    EXPECT_EQ(Decode({0x0E, 0x00}, target, &rest), E_FAIL);
    EXPECT_EQ(rest, (Bytes{0x0E, 0x00}));
}

TEST_F(CInstructionCodecTest, FormatBOpcodesAndAddressForms)
{
    CInstruction target(m_Server);
    // 0x83: opcode 3; 0x83 0x05: V (code 8), bit 1, byte 261.
    ASSERT_EQ(Decode({0x83, 0x83, 0x05}, target), 0);
    EXPECT_EQ(target.GetID(), 3);
    ExpectAddress(target, 0, AREA_V, OPSIZE_BIT, 261 * 8 + 1);

    // 0x87 keeps its value as opcode.
    ASSERT_EQ(Decode({0x87, 0x00, 0x40}, target), 0);
    EXPECT_EQ(target.GetID(), 20);
    ExpectAddress(target, 0, AREA_I, OPSIZE_BIT, 64 * 8);

    // Medium and long bit forms.
    ASSERT_EQ(Decode({0x87, 0xF6, 0x80, 0x13, 0x88}, target), 0);
    ExpectAddress(target, 0, AREA_V, OPSIZE_BIT, 5000 * 8 + 3);
    ASSERT_EQ(Decode({0x87, 0xF3, 0xC0, 0x08, 0x00, 0x10, 0x00, 0x00}, target), 0);
    ExpectAddress(target, 0, AREA_V, OPSIZE_BIT, 0x100000u * 8 + 1);

    // Opcode 7 cannot take the longer form: 0x87 is another instruction.
    const CAddressOperand far = Bit(AREA_I, 100, 0);
    CInstruction ldn = Make(8, {&far});
    Bytes out;
    EXPECT_EQ(Encode(ldn, out), E_FAIL);
    EXPECT_TRUE(out.empty());
}

TEST_F(CInstructionCodecTest, FormatDOperandForms)
{
    struct Case
    {
        WORD id;
        CBaseOperand* in;
        CBaseOperand* out;
        Bytes bytes;
    };
    CAddressOperand t37 = Address(AREA_T, OPSIZE_BIT, 37);
    CAddressOperand vw10 = Address(AREA_V, OPSIZE_WORD, 10);
    CAddressOperand vd5000 = Address(AREA_V, OPSIZE_DWORD, 5000);
    CAddressOperand vdLong = Address(AREA_V, OPSIZE_DWORD, 0x100000);
    CAddressOperand pvd100 = Address(AREA_V, OPSIZE_DWORD, 100, ADDR_INDIRECT);
    CAddressOperand pac1 = Address(AREA_AC, OPSIZE_DWORD, 1, ADDR_INDIRECT);
    CAddressOperand ac0 = Address(AREA_AC, OPSIZE_WORD, 0);
    CAddressOperand avb100 = Address(AREA_V, OPSIZE_BYTE, 100, ADDR_ADDRESSOF);
    CAddressOperand vb0 = Address(AREA_V, OPSIZE_BYTE, 0);
    CLiteralOperand w1234 = Literal(LITERAL_SIGNED, OPSIZE_WORD, 0x1234);
    CLiteralOperand ab = Literal(LITERAL_ASCII, OPSIZE_WORD, 0x4241);
    CAddressOperand hc2 = Address(AREA_HC, OPSIZE_DWORD, 2);
    CAddressOperand vd10 = Address(AREA_V, OPSIZE_DWORD, 10);
    CAddressOperand plw5 = Address(AREA_L, OPSIZE_DWORD, 0, ADDR_INDIRECT);
    const Case cases[] = {
        // T37 as a word: short form, code 9, offset 74.
        {40, &t37, &vw10, {0xA0, 0x00, 0x90, 0x4A, 0x80, 0x0A}},
        {42, &vd5000, &vd10, {0xA2, 0x00, 0xF0, 0x80, 0x13, 0x88, 0x80, 0x0A}},
        {42, &vdLong, &vd10, {0xA2, 0x00, 0xF1, 0xC0, 0x08, 0x00, 0x10, 0x00, 0x00, 0x80, 0x0A}},
        {40, &pvd100, &vw10, {0xA0, 0x80, 0x80, 0x64, 0x80, 0x0A}},
        {40, &pac1, &ac0, {0xA0, 0x9C}},
        {40, &plw5, &vw10, {0xA0, 0x80, 0xE0, 0x00, 0x80, 0x0A}},
        {40, &avb100, &vw10, {0xA0, 0x70, 0x08, 0x00, 0x00, 0x64, 0x80, 0x0A}},
        {40, &w1234, &vw10, {0xA0, 0x40, 0x12, 0x34, 0x80, 0x0A}},
        {40, &ab, &vw10, {0xA0, 0x60, 0x41, 0x42, 0x80, 0x0A}},
        // High-speed counters count four bytes per element.
        {42, &hc2, &vd10, {0xA2, 0x00, 0xB0, 0x08, 0x80, 0x0A}},
        {41, &vb0, &vb0, {0xA1, 0x00, 0x80, 0x00, 0x80, 0x00}},
    };
    for (const Case& c : cases)
    {
        CInstruction instruction = Make(c.id, {c.in, c.out});
        EXPECT_EQ(Encoded(instruction), c.bytes);
        CInstruction target(m_Server);
        ASSERT_EQ(Decode(c.bytes, target), 0);
        EXPECT_EQ(target.GetID(), c.id);
        ASSERT_EQ(target.GetNumOperands(), 2);
        const COperand in = Record(target, 0);
        const COperand expectedIn = static_cast<COperand>(*c.in);
        if (expectedIn.m_nKind == OPERAND_LITERAL)
            EXPECT_TRUE(in.m_Literal == expectedIn.m_Literal);
        else
            EXPECT_TRUE(in.m_Address == expectedIn.m_Address)
                << in.m_Address.m_eArea << " " << in.m_Address.m_ulOffset << " " << in.m_Address.m_eSize;
    }
}

TEST_F(CInstructionCodecTest, FormatDDescriptorAccumulatorAndLiteral)
{
    // 0xC4: operand 1 AC0, operand 2 an integer literal of the parameter's size.
    CInstruction target(m_Server);
    ASSERT_EQ(Decode({0xA0, 0xC4, 0xFF, 0x38}, target), 0);
    ExpectAddress(target, 0, AREA_AC, OPSIZE_WORD, 0);
    const COperand literal = Record(target, 1);
    EXPECT_EQ(literal.m_Literal.m_eType, LITERAL_SIGNED);
    EXPECT_EQ(static_cast<LONG>(literal.m_Literal.m_Data.m_ulValue), -200);
    EXPECT_EQ(literal.m_Literal.m_eSize, OPSIZE_WORD);

    // One parameter: the low nibble 0xC is not read.
    const CAddressOperand vw2 = Address(AREA_V, OPSIZE_WORD, 2);
    CInstruction inc = Make(44, {&vw2});
    EXPECT_EQ(Encoded(inc), (Bytes{0xA3, 0x0C, 0x80, 0x02}));
}

TEST_F(CInstructionCodecTest, TimerCounterAndInterruptBoxes)
{
    const CAddressOperand t37 = Address(AREA_T, OPSIZE_BIT, 37);
    const CLiteralOperand pt = Literal(LITERAL_SIGNED, OPSIZE_WORD, 100);
    CInstruction ton = Make(855, {&t37, &pt});
    const Bytes tonBytes = Encoded(ton);
    EXPECT_EQ(tonBytes, (Bytes{0xA6, 0x44, 0x00, 0x25, 0x00, 0x64}));
    CInstruction target(m_Server);
    ASSERT_EQ(Decode(tonBytes, target), 0);
    ExpectAddress(target, 0, AREA_T, OPSIZE_BIT, 37);

    const CAddressOperand c5 = Address(AREA_C, OPSIZE_BIT, 5);
    CInstruction ctu = Make(700, {&c5, &pt});
    const Bytes ctuBytes = Encoded(ctu);
    EXPECT_EQ(ctuBytes, (Bytes{0xA8, 0x44, 0x00, 0x05, 0x00, 0x64}));
    ASSERT_EQ(Decode(ctuBytes, target), 0);
    ExpectAddress(target, 0, AREA_C, OPSIZE_BIT, 5);

    const CAddressOperand int2 = Address(AREA_INT, OPSIZE_BYTE, 2);
    const CLiteralOperand event = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 10);
    CInstruction atch = Make(755, {&int2, &event});
    const Bytes atchBytes = Encoded(atch);
    EXPECT_EQ(atchBytes, (Bytes{0xB0, 0x44, 0x02, 0x0A}));
    ASSERT_EQ(Decode(atchBytes, target), 0);
    ExpectAddress(target, 0, AREA_INT, OPSIZE_BYTE, 2);

    // Format I names its timer by the opcode's low byte 0x0F.
    CInstruction tof = Make(856, {&t37, &pt});
    const Bytes tofBytes = Encoded(tof);
    EXPECT_EQ(tofBytes, (Bytes{0xFE, 0x0F, 0x44, 0x00, 0x25, 0x00, 0x64}));
    ASSERT_EQ(Decode(tofBytes, target), 0);
    ExpectAddress(target, 0, AREA_T, OPSIZE_BIT, 37);
    // The encoder names a timer or counter by its number only: bytes that give it as a word
    // address would encode back to other bytes, and the decoder refuses them.
    EXPECT_EQ(Decode({0xFE, 0x0F, 0x04, 0x90, 0x4A, 0x00, 0x64}, target), E_FAIL);
    EXPECT_EQ(Decode({0xA6, 0x04, 0x90, 0x4A, 0x00, 0x64}, target), E_FAIL);
}

TEST_F(CInstructionCodecTest, LiteralAdjustment)
{
    // A literal 5 of size 1 for a word parameter goes out as a word and comes back as a byte.
    const CLiteralOperand five = Literal(LITERAL_SIGNED, OPSIZE_BIT, 5);
    const CAddressOperand vw0 = Address(AREA_V, OPSIZE_WORD, 0);
    CInstruction mov = Make(40, {&five, &vw0});
    const Bytes bytes = Encoded(mov);
    EXPECT_EQ(bytes, (Bytes{0xA0, 0x40, 0x00, 0x05, 0x80, 0x00}));
    CInstruction target(m_Server);
    ASSERT_EQ(Decode(bytes, target), 0);
    EXPECT_EQ(Record(target, 0).m_Literal.m_eSize, OPSIZE_BYTE);

    const CLiteralOperand minus = Literal(LITERAL_SIGNED, OPSIZE_WORD, static_cast<DWORD>(-300));
    CInstruction mov2 = Make(40, {&minus, &vw0});
    ASSERT_EQ(Decode(Encoded(mov2), target), 0);
    EXPECT_EQ(Record(target, 0).m_Literal.m_eSize, OPSIZE_WORD);
    EXPECT_EQ(static_cast<LONG>(Record(target, 0).m_Literal.m_Data.m_ulValue), -300);

    // An integer for a real parameter goes out as the equal real.
    const CLiteralOperand three = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 3);
    const CAddressOperand vd0 = Address(AREA_V, OPSIZE_DWORD, 0);
    CInstruction movr = Make(43, {&three, &vd0});
    const Bytes real = Encoded(movr);
    const DWORD bits = RealBits(3.0F);
    EXPECT_EQ(real, (Bytes{0xFE, 0x05, 0x70, static_cast<BYTE>(bits >> 24), static_cast<BYTE>(bits >> 16), 0x00, 0x00,
                           0x80, 0x00}));
    ASSERT_EQ(Decode(real, target), 0);
    EXPECT_EQ(Record(target, 0).m_Literal.m_eType, LITERAL_REAL);
    EXPECT_EQ(Record(target, 0).m_Literal.m_Data.m_ulValue, bits);
}

TEST_F(CInstructionCodecTest, FormatsEFGH)
{
    const CLiteralOperand in = Literal(LITERAL_SIGNED, OPSIZE_WORD, 7);
    const CLiteralOperand hex = Literal(LITERAL_HEX, OPSIZE_DWORD, 0xCAFE);
    const CAddressOperand q = Bit(AREA_Q, 0, 1);
    CInstruction tbl = Make(50, {&in, &hex, &q});
    const Bytes bytes = Encoded(tbl);
    EXPECT_EQ(bytes, (Bytes{0xFE, 0x30, 0x44, 0x00, 0x07, 0x58, 0x00, 0x00, 0xCA, 0xFE, 0x01, 0x12, 0x00}));
    CInstruction target(m_Server);
    ASSERT_EQ(Decode(bytes, target), 0);
    ASSERT_EQ(target.GetNumOperands(), 3);
    EXPECT_EQ(Record(target, 1).m_Literal.m_eType, LITERAL_HEX);
    EXPECT_EQ(Record(target, 1).m_Literal.m_Data.m_ulValue, 0xCAFEu);
    ExpectAddress(target, 2, AREA_Q, OPSIZE_BIT, 1);

    const CLiteralOperand label = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 12);
    CInstruction jmp = Make(60, {&label});
    EXPECT_EQ(Encoded(jmp), (Bytes{0xF6, 0x0C}));
    const CLiteralOperand scr = Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 0x1234);
    CInstruction lscr = Make(61, {&scr});
    EXPECT_EQ(Encoded(lscr), (Bytes{0xF7, 0x12, 0x34}));
    const CLiteralOperand big = Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 0x01020304);
    CInstruction setd = Make(62, {&big});
    EXPECT_EQ(Encoded(setd), (Bytes{0xF8, 0x01, 0x02, 0x03, 0x04}));
    ASSERT_EQ(Decode({0xF8, 0x01, 0x02, 0x03, 0x04}, target), 0);
    EXPECT_EQ(Record(target, 0).m_Literal.m_Data.m_ulValue, 0x01020304u);
    EXPECT_EQ(Record(target, 0).m_Literal.m_eSize, OPSIZE_DWORD);

    // The short call: format G with the subroutine's number.
    const CAddressOperand sbr5 = Address(AREA_SBR, OPSIZE_WORD, 5);
    CInstruction call = Make(CInstruction::ID_CALL, {&sbr5});
    EXPECT_EQ(Encoded(call), (Bytes{0xD5, 0x00, 0x05}));
    ASSERT_EQ(Decode({0xD5, 0x00, 0x05}, target), 0);
    EXPECT_EQ(target.GetID(), CInstruction::ID_CALL);
    ExpectAddress(target, 0, AREA_SBR, OPSIZE_WORD, 5);
    EXPECT_EQ(target.GetSubID(), 5);
}

TEST_F(CInstructionCodecTest, FormatJCallWithStringParameters)
{
    const CAddressOperand sbr5 = Address(AREA_SBR, OPSIZE_WORD, 5);
    const CLiteralOperand in = Literal(LITERAL_SIGNED, OPSIZE_WORD, 0x1234);
    const CAddressOperand text = Address(AREA_V, OPSIZE_BYTE, 100);
    const CAddressOperand out = Address(AREA_V, OPSIZE_DWORD, 300, ADDR_INDIRECT);
    CInstruction call = Make(CInstruction::ID_CALL, {&sbr5, &in, &text, &out});
    const Bytes bytes = Encoded(call);
    EXPECT_EQ(bytes, (Bytes{0xFE, 0x23, 0x04, 0x03, 0x01, 0x00, 0x05,
                            // input, literal, word: 0x4000 | 0x0200 | 0x0100 | 1
                            0x43, 0x01, 0x12, 0x34,
                            // in-out string VB100 goes as &VB100: 0x8000 | 0x1B80 | 1
                            0x9B, 0x81, 0x08, 0x00, 0x00, 0x64,
                            // output *VD300: 0xC000 | 0x0400 | 0x0180 | 1
                            0xC5, 0x81, 0x81, 0x2C}));
    CInstruction target(m_Server);
    ASSERT_EQ(Decode(bytes, target), 0);
    EXPECT_EQ(target.GetID(), CInstruction::ID_CALL);
    ASSERT_EQ(target.GetNumOperands(), 4);
    ExpectAddress(target, 0, AREA_SBR, OPSIZE_WORD, 5);
    EXPECT_EQ(Record(target, 1).m_Literal.m_Data.m_ulValue, 0x1234u);
    ExpectAddress(target, 2, AREA_V, OPSIZE_BYTE, 100);
    ExpectAddress(target, 3, AREA_V, OPSIZE_DWORD, 300, ADDR_INDIRECT);

    // *LD10 as the string parameter travels as LD10 and comes back.
    const CAddressOperand local = Address(AREA_L, OPSIZE_DWORD, 10, ADDR_INDIRECT);
    CInstruction call2 = Make(CInstruction::ID_CALL, {&sbr5, &in, &local, &out});
    ASSERT_EQ(Decode(Encoded(call2), target), 0);
    ExpectAddress(target, 2, AREA_L, OPSIZE_DWORD, 10, ADDR_INDIRECT);
}

TEST_F(CInstructionCodecTest, FormatJStringLiteralAndAccumulators)
{
    const CLiteralOperand in = Literal(LITERAL_SIGNED, OPSIZE_WORD, 1);
    const CLiteralOperand abc = Literal(LITERAL_STRING, OPSIZE_STRING, 0, "abc");
    const CAddressOperand ac2 = Address(AREA_AC, OPSIZE_DWORD, 2);
    CInstruction scpy = Make(70, {&in, &abc, &ac2});
    const Bytes bytes = Encoded(scpy);
    EXPECT_EQ(bytes, (Bytes{0xFE, 0x40, 0x03, 0x03, 0x01, 0x00, 0x01, 0x2A, 0x04, 0x03, 'a', 'b', 'c', 0x17, 0x81}));
    CInstruction target(m_Server);
    ASSERT_EQ(Decode(bytes, target), 0);
    ASSERT_EQ(target.GetNumOperands(), 3);
    EXPECT_EQ(Record(target, 1).m_Literal.m_eType, LITERAL_STRING);
    EXPECT_EQ(Record(target, 1).m_Literal.m_Data.m_strText, "abc");
    ExpectAddress(target, 2, AREA_AC, OPSIZE_DWORD, 2);

    // A descriptor word that stands for no operand is skipped.
    ASSERT_EQ(Decode({0xFE, 0x40, 0x02, 0x03, 0x01, 0x00, 0x01, 0x3A, 0x00}, target), 0);
    EXPECT_EQ(target.GetNumOperands(), 1);
}

// A string in memory, as the compiler gives it (an address of string size), goes by its first
// byte, as the editors write it and the decoder reads it back; a plain byte address the same.
TEST_F(CInstructionCodecTest, FormatJStringInMemoryGoesByItsFirstByte)
{
    const CLiteralOperand in = Literal(LITERAL_SIGNED, OPSIZE_WORD, 1);
    const CAddressOperand ac2 = Address(AREA_AC, OPSIZE_DWORD, 2);
    const Bytes expected{0xFE, 0x40, 0x03, 0x03, 0x01, 0x00, 0x01, 0x00, 0x81, 0x80, 0x32, 0x17, 0x81};
    for (const LONG size : {OPSIZE_STRING, OPSIZE_BYTE})
    {
        SCOPED_TRACE(size);
        const CAddressOperand text = Address(AREA_V, size, 50);
        CInstruction scpy = Make(70, {&in, &text, &ac2});
        EXPECT_EQ(Encoded(scpy), expected);
        CInstruction target(m_Server);
        ASSERT_EQ(Decode(expected, target), 0);
        ASSERT_EQ(target.GetNumOperands(), 3);
        ExpectAddress(target, 1, AREA_V, OPSIZE_BYTE, 50);
    }
}

TEST_F(CInstructionCodecTest, EdgeInstructionsInRunModeEdit)
{
    const CLiteralOperand edge = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 7);
    CInstruction eu = Make(30, {&edge});
    EXPECT_EQ(Encoded(eu), (Bytes{0x90}));
    EXPECT_EQ(m_Edges.GetUsageCount(), 0);

    m_Table.m_nRunModeEdit = 1;
    EXPECT_EQ(Encoded(eu), (Bytes{0x90}));
    ASSERT_EQ(m_Edges.GetUsageCount(), 1);
    EXPECT_EQ(m_Edges.GetUsage()[0], 7);

    m_Edges.SetUsage(m_Edges.GetUsage(), m_Edges.GetUsageCount());
    CInstruction target(m_Server);
    ASSERT_EQ(Decode({0x90}, target), 0);
    ASSERT_EQ(target.GetNumOperands(), 1);
    EXPECT_EQ(Record(target, 0).m_Literal.m_Data.m_ulValue, 7u);

    m_Table.m_nRunModeEdit = 0;
    ASSERT_EQ(Decode({0x90}, target), 0);
    EXPECT_EQ(target.GetNumOperands(), 0);
}

TEST_F(CInstructionCodecTest, FormatBOpcodeAbove0x90)
{
    // LSCR S0.1: the opcode byte as it stands, then the short bit address (S is code 3).
    const CAddressOperand s01 = Bit(AREA_S, 0, 1);
    CInstruction lscr = Make(21, {&s01});
    const Bytes bytes = Encoded(lscr);
    EXPECT_EQ(bytes, (Bytes{0xDB, 0x32, 0x00}));
    CInstruction target(m_Server);
    Bytes rest;
    ASSERT_EQ(Decode(bytes, target, &rest), 0);
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(target.GetID(), 21);
    ASSERT_EQ(target.GetNumOperands(), 1);
    ExpectSame(target, 0, s01);
}

// An edge instruction with two edge parameters pushes one number per parameter, in order,
// and the decoder reads both back.
TEST_F(CInstructionCodecTest, TwoEdgeNumbersInRunModeEdit)
{
    const CLiteralOperand first = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 3);
    const CLiteralOperand second = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 9);
    CInstruction ec = Make(31, {&first, &second});
    EXPECT_EQ(Encoded(ec), (Bytes{0x93}));
    EXPECT_EQ(m_Edges.GetUsageCount(), 0) << "edge numbers travel only in an edit in RUN mode";

    m_Table.m_nRunModeEdit = 1;
    EXPECT_EQ(Encoded(ec), (Bytes{0x93}));
    ASSERT_EQ(m_Edges.GetUsageCount(), 2);
    EXPECT_EQ(m_Edges.GetUsage()[0], 3);
    EXPECT_EQ(m_Edges.GetUsage()[1], 9);

    m_Edges.SetUsage(m_Edges.GetUsage(), m_Edges.GetUsageCount());
    CInstruction target(m_Server);
    ASSERT_EQ(Decode({0x93}, target), 0);
    ASSERT_EQ(target.GetNumOperands(), 2);
    ExpectSame(target, 0, first);
    ExpectSame(target, 1, second);

    // One edge number short: the decoder would take another instruction's number.
    CInstruction half = Make(31, {&first});
    Bytes out;
    EXPECT_EQ(Encode(half, out), E_FAIL);
    // An edge number beyond a byte has no place in the table.
    const CLiteralOperand wide = Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 0x100);
    CInstruction far = Make(31, {&first, &wide});
    EXPECT_EQ(Encode(far, out), E_FAIL);
}

// A power-flow pin in format E keeps an empty slot and writes no byte.
TEST_F(CInstructionCodecTest, FormatEPowerFlowPinHasNoBytes)
{
    const CAddressOperand c5 = Address(AREA_C, OPSIZE_BIT, 5);
    const CLiteralOperand pv = Literal(LITERAL_SIGNED, OPSIZE_BYTE, 10);
    CInstruction ctu = Make(72, {&c5, nullptr, &pv});
    const Bytes bytes = Encoded(ctu);
    // C5 as a word counter (code 10, offset 10), then the literal as a word.
    EXPECT_EQ(bytes, (Bytes{0xFE, 0x42, 0x00, 0xA0, 0x0A, 0x44, 0x00, 0x0A}));
    CInstruction target(m_Server);
    ASSERT_EQ(Decode(bytes, target), 0);
    ASSERT_EQ(target.GetNumOperands(), 3);
    ExpectSame(target, 0, c5);
    EXPECT_EQ(target.Operands().GetAt(1), nullptr);
    ExpectSame(target, 2, pv);

    // An operand in the pin's slot would be lost.
    const CAddressOperand m0 = Bit(AREA_M, 0, 0);
    CInstruction wrong = Make(72, {&c5, &m0, &pv});
    Bytes out;
    EXPECT_EQ(Encode(wrong, out), E_FAIL);
}

// A string is addressed by its first byte; a string constant takes the integer nibble and
// is written as its length and characters, where the parameter holds a string (and only
// there: a word parameter would read its bytes as a number).
TEST_F(CInstructionCodecTest, StringCompareOperands)
{
    const CAddressOperand vb10 = Address(AREA_V, OPSIZE_BYTE, 10);
    const CAddressOperand pointer = Address(AREA_V, OPSIZE_DWORD, 20, ADDR_INDIRECT);
    CInstruction compare = Make(73, {&vb10, &pointer});
    const Bytes bytes = Encoded(compare);
    EXPECT_EQ(bytes, (Bytes{0xFE, 0x43, 0x08, 0x80, 0x0A, 0x80, 0x14}));
    CInstruction target(m_Server);
    ASSERT_EQ(Decode(bytes, target), 0);
    ExpectSame(target, 0, vb10);
    ExpectSame(target, 1, pointer);

    const CLiteralOperand text = Literal(LITERAL_STRING, OPSIZE_STRING, 0, "ab");
    CInstruction constant = Make(73, {&vb10, &text});
    const Bytes withText = Encoded(constant);
    EXPECT_EQ(withText, (Bytes{0xFE, 0x43, 0x04, 0x80, 0x0A, 0x02, 'a', 'b'}));
    CInstruction back(m_Server);
    ASSERT_EQ(Decode(withText, back), 0);
    ExpectSame(back, 0, vb10);
    ExpectSame(back, 1, text);
}

TEST_F(CInstructionCodecTest, TruncatedOrUnknownInputFails)
{
    const std::vector<Bytes> bad = {
        {0x10},                                     // format A needs two bytes
        {0x81},                                     // format B without its address
        {0x81, 0xF0, 0x80},                         // medium form cut short
        {0x81, 0xF1, 0xC0, 0x08, 0x00},             // long form cut short
        {0xA0, 0x00, 0x80},                         // format D operand cut short
        {0xA0},                                     // no descriptor
        {0xFE},                                     // no second opcode byte
        {0xFE, 0x30, 0x44, 0x00},                   // format E cut short
        {0xFE, 0x40, 0x03, 0x03},                   // format J cut short in a word
        {0xFE, 0x40, 0x01, 0x2A, 0x04, 0x05, 'a'},  // string longer than the bytes
        {0xFE, 0x23, 0x02, 0x03, 0x01, 0x00},       // call cut in its number
        {0xFE, 0x23, 0x02, 0x03, 0x01, 0x00, 0x09}, // no such subroutine
        {0xF7, 0x12},                               // format G cut short
        {0xF8, 0x01, 0x02},                         // format H cut short
        {0xF6},                                     // format F without its byte
        {0xEE},                                     // no signature for the opcode
        {0x81, 0x70, 0x00},                         // area code 7
        {0x81, 0xF1, 0xC0, 0x1F, 0, 0, 0, 0},       // area code 31
    };
    for (const Bytes& bytes : bad)
    {
        CInstruction target(m_Server);
        Bytes rest;
        EXPECT_NE(Decode(bytes, target, &rest), 0) << "input of " << bytes.size() << " bytes";
        EXPECT_EQ(rest, bytes);
    }
    // Without a server nothing decodes.
    CComPtr<ISigZelServer> none;
    CInstruction orphan(none);
    CByteArray array = ToArray({0x10, 0xC2});
    EXPECT_EQ(orphan.DisAssemble(array, m_Edges), E_FAIL);
}

TEST_F(CInstructionCodecTest, InexpressibleOperandsFailTheEncoding)
{
    const CAddressOperand vw0 = Address(AREA_V, OPSIZE_WORD, 0);
    const CAddressOperand pac0 = Address(AREA_AC, OPSIZE_DWORD, 0, ADDR_INDIRECT);
    const CAddressOperand ac4 = Address(AREA_AC, OPSIZE_WORD, 4);
    const CAddressOperand sd = Address(AREA_SD, OPSIZE_WORD, 0);
    const CAddressOperand pm = Address(AREA_M, OPSIZE_DWORD, 0, ADDR_INDIRECT);
    const CAddressOperand none = Address(AREA_V, OPSIZE_WORD, 0, ADDR_INVALID);
    const CAddressOperand pvFar = Address(AREA_V, OPSIZE_DWORD, 0x200000, ADDR_INDIRECT);
    const CAddressOperand avFar = Address(AREA_V, OPSIZE_BYTE, 0x1000000, ADDR_ADDRESSOF);
    const CAddressOperand avb = Address(AREA_V, OPSIZE_BYTE, 0, ADDR_ADDRESSOF);
    const CLiteralOperand text = Literal(LITERAL_STRING, OPSIZE_STRING, 0, "x");
    const CLiteralOperand noSize = Literal(LITERAL_UNSIGNED, OPSIZE_UNDEFINED, 1);
    const CLiteralOperand in = Literal(LITERAL_SIGNED, OPSIZE_WORD, 1);
    const CLiteralOperand hex = Literal(LITERAL_HEX, OPSIZE_DWORD, 1);
    const CAddressOperand q = Bit(AREA_Q, 0, 1);
    const CAddressOperand vb = Address(AREA_V, OPSIZE_BYTE, 0);
    const CLiteralOperand longText = Literal(LITERAL_STRING, OPSIZE_STRING, 0, std::string(200, 'x').c_str());

    std::vector<CInstruction> cases;
    cases.push_back(Make(40, {&pac0, &vw0}));          // *AC0 has no nibble
    cases.push_back(Make(40, {&ac4, &vw0}));           // AC4 does not exist
    cases.push_back(Make(40, {&sd, &vw0}));            // SD has no area code
    cases.push_back(Make(40, {&pm, &vw0}));            // a pointer must be in V, L or AC
    cases.push_back(Make(40, {&none, &vw0}));          // no addressing mode
    cases.push_back(Make(40, {&pvFar, &vw0}));         // pointer offset beyond 20 bits
    cases.push_back(Make(40, {&avFar, &vw0}));         // address-of offset beyond 24 bits
    cases.push_back(Make(40, {&text, &vw0}));          // a string constant where a word is read
    cases.push_back(Make(40, {&vw0}));                 // the second operand is missing
    cases.push_back(Make(40, {&vw0, &vw0, &vw0}));     // a third one has no place
    cases.push_back(Make(40, {nullptr, &vw0}));        // empty slot
    cases.push_back(Make(43, {&avb, &vw0}));           // format I has no address-of
    cases.push_back(Make(50, {&in, &hex, &avb}));      // nor has format E
    cases.push_back(Make(50, {&in, &hex}));            // format E: one operand per parameter
    cases.push_back(Make(2, {}));                      // format A without its operand
    cases.push_back(Make(2, {&vw0}));                  // format A/B takes a bit address
    cases.push_back(Make(20, {&in}));                  // format B takes an address
    cases.push_back(Make(60, {}));                     // format F without its operand
    cases.push_back(Make(62, {&vw0}));                 // format H takes a literal
    cases.push_back(Make(70, {&in, &longText, &vb}));  // string too long for the word
    cases.push_back(Make(70, {&in, &noSize, &vb}));    // literal without byte form
    cases.push_back(Make(70, {&in, &text, &vb, &vb})); // no parameter 3: truncated J
    cases.push_back(Make(71, {}));                     // no compile format
    const CLiteralOperand realLiteral = Literal(LITERAL_REAL, OPSIZE_DWORD, RealBits(1.5f));
    const CLiteralOperand wide = Literal(LITERAL_SIGNED, OPSIZE_DWORD, static_cast<DWORD>(-70000));
    const CLiteralOperand byteTooBig = Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 300);
    const CLiteralOperand wordTooBig = Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 0x10000);
    const CAddressOperand sbr5 = Address(AREA_SBR, OPSIZE_WORD, 5);
    cases.push_back(Make(40, {&realLiteral, &vw0})); // no real nibble in format D
    cases.push_back(Make(40, {&wide, &vw0}));        // a word parameter cannot hold -70000
    cases.push_back(Make(41, {&byteTooBig, &vb}));   // nor a byte parameter 300
    cases.push_back(Make(60, {&byteTooBig}));        // format F: one byte
    cases.push_back(Make(60, {&realLiteral}));       // format F: no real
    cases.push_back(Make(61, {&wordTooBig}));        // format G: one word
    cases.push_back(Make(61, {&text}));              // format G: no string
    cases.push_back(Make(61, {&sbr5}));              // format G: an address only for the call
    cases.push_back(Make(62, {&realLiteral}));       // format H: no real
    cases.push_back(Make(32, {&sbr5}));              // format C drops a label's operand
    cases.push_back(Make(30, {&in, &in}));           // format C: one edge per parameter
    cases.push_back(Make(999, {}));                  // no signature
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        Bytes out = {0xAA};
        CByteArray bytes = ToArray(out);
        EXPECT_EQ(cases[i].Assemble(bytes, m_Edges), E_FAIL) << "case " << i;
        EXPECT_EQ(FromArray(bytes), out) << "case " << i;
        // Counting the bytes refuses the same instructions.
        int size = -1;
        CEdgeTable edges;
        EXPECT_EQ(cases[i].MeasureCode(edges, size), E_FAIL) << "case " << i;
        EXPECT_EQ(size, 0) << "case " << i;
    }
}

// Every format and addressing form goes to bytes and comes back in the editor's form.
TEST_F(CInstructionCodecTest, RoundTripOverEveryFormatAndAddressingForm)
{
    std::vector<CAddressOperand> addresses = {
        Bit(AREA_I, 0, 0),
        Bit(AREA_Q, 63, 7),
        Bit(AREA_M, 511, 5),
        Bit(AREA_S, 2, 1),
        Bit(AREA_SM, 0, 1),
        Bit(AREA_V, 4095, 2),
        Bit(AREA_V, 0xFFFFF, 6),
        Bit(AREA_V, 0x100000, 3),
        Bit(AREA_L, 10, 4),
        Address(AREA_T, OPSIZE_BIT, 255),
        Address(AREA_C, OPSIZE_BIT, 1023),
    };
    for (const CAddressOperand& bit : addresses)
    {
        for (WORD id : {WORD(1), WORD(20)})
        {
            CInstruction instruction = Make(id, {&bit});
            Bytes bytes;
            ASSERT_EQ(Encode(instruction, bytes), 0);
            CInstruction target(m_Server);
            ASSERT_EQ(Decode(bytes, target), 0);
            SCOPED_TRACE("bit offset " + std::to_string(bit.GetOffset()));
            ExpectSame(target, 0, bit);
        }
    }

    std::vector<CAddressOperand> words = {
        Address(AREA_V, OPSIZE_WORD, 0),
        Address(AREA_V, OPSIZE_WORD, 4095),
        Address(AREA_V, OPSIZE_WORD, 4096),
        Address(AREA_V, OPSIZE_WORD, 0xFFFFF),
        Address(AREA_V, OPSIZE_WORD, 0x100000),
        Address(AREA_V, OPSIZE_WORD, 0xFFFFFFFF),
        Address(AREA_AI, OPSIZE_WORD, 16),
        Address(AREA_AQ, OPSIZE_WORD, 2),
        Address(AREA_L, OPSIZE_WORD, 60),
        Address(AREA_M, OPSIZE_WORD, 30),
        Address(AREA_SM, OPSIZE_WORD, 22),
        Address(AREA_I, OPSIZE_WORD, 0),
        Address(AREA_T, OPSIZE_BIT, 37),
        Address(AREA_C, OPSIZE_BIT, 2000),
        Address(AREA_HC, OPSIZE_WORD, 5),
        Address(AREA_AC, OPSIZE_WORD, 3),
        Address(AREA_V, OPSIZE_DWORD, 100, ADDR_INDIRECT),
        Address(AREA_V, OPSIZE_DWORD, 0xFFFFF, ADDR_INDIRECT),
        Address(AREA_L, OPSIZE_DWORD, 4, ADDR_INDIRECT),
        Address(AREA_AC, OPSIZE_DWORD, 1, ADDR_INDIRECT),
        Address(AREA_AC, OPSIZE_DWORD, 3, ADDR_INDIRECT),
        Address(AREA_V, OPSIZE_BYTE, 0xFFFFFF, ADDR_ADDRESSOF),
        Address(AREA_AI, OPSIZE_WORD, 4, ADDR_ADDRESSOF),
    };
    const CAddressOperand vw0 = Address(AREA_V, OPSIZE_WORD, 0);
    for (const CAddressOperand& word : words)
    {
        CInstruction instruction = Make(40, {&word, &vw0});
        Bytes bytes;
        ASSERT_EQ(Encode(instruction, bytes), 0) << word.GetOffset();
        CInstruction target(m_Server);
        ASSERT_EQ(Decode(bytes, target), 0);
        SCOPED_TRACE("area " + std::to_string(word.GetMemoryArea()) + " offset " + std::to_string(word.GetOffset()));
        ExpectSame(target, 0, word);
    }

    std::vector<CLiteralOperand> literals = {
        Literal(LITERAL_SIGNED, OPSIZE_BYTE, static_cast<DWORD>(-5)),
        Literal(LITERAL_SIGNED, OPSIZE_WORD, 30000),
        Literal(LITERAL_HEX, OPSIZE_WORD, 0xBEEF),
        Literal(LITERAL_ASCII, OPSIZE_WORD, 0x4241),
        Literal(LITERAL_SIGNED, OPSIZE_WORD, static_cast<DWORD>(-32768)),
        Literal(LITERAL_HEX, OPSIZE_BYTE, 0x7F),
    };
    for (const CLiteralOperand& literal : literals)
    {
        CInstruction instruction = Make(40, {&literal, &vw0});
        Bytes bytes;
        ASSERT_EQ(Encode(instruction, bytes), 0);
        CInstruction target(m_Server);
        ASSERT_EQ(Decode(bytes, target), 0);
        SCOPED_TRACE("value " + std::to_string(literal.GetLiteral().m_Data.m_ulValue));
        ExpectSame(target, 0, literal);
    }

    // An integer literal carries no sign in the bytes: the parameter's default type decides,
    // so unsigned values go to an unsigned parameter (MOVD), and reals to format I.
    const CAddressOperand vd0 = Address(AREA_V, OPSIZE_DWORD, 0);
    const CLiteralOperand small = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 200);
    const CLiteralOperand dword = Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 70000);
    const CLiteralOperand real = Literal(LITERAL_REAL, OPSIZE_DWORD, RealBits(-2.5f));
    for (const auto& [id, pLiteral] :
         {std::pair<WORD, const CLiteralOperand*>{42, &small}, std::pair<WORD, const CLiteralOperand*>{42, &dword},
          std::pair<WORD, const CLiteralOperand*>{43, &real}})
    {
        CInstruction instruction = Make(id, {pLiteral, &vd0});
        Bytes bytes;
        ASSERT_EQ(Encode(instruction, bytes), 0) << id;
        CInstruction target(m_Server);
        ASSERT_EQ(Decode(bytes, target), 0) << id;
        ExpectSame(target, 0, *pLiteral);
        ExpectSame(target, 1, vd0);
    }
}

TEST_F(CInstructionCodecTest, SubIdAndBinarySize)
{
    CInstruction fresh(m_Server);
    EXPECT_EQ(fresh.GetID(), CInstruction::ID_NONE);
    EXPECT_EQ(fresh.GetBinarySize(), 0);

    const CAddressOperand sbr5 = Address(AREA_SBR, OPSIZE_WORD, 5);
    CInstruction call = Make(CInstruction::ID_CALL, {&sbr5});
    EXPECT_EQ(call.GetBinarySize(), 3);
    EXPECT_EQ(call.GetSubID(1), 5);
    EXPECT_EQ(call.GetNumOperands(), 1);
    EXPECT_EQ(call.Operands().GetAt(0), nullptr);
    EXPECT_EQ(call.GetSubID(), 0);
}

// Inside a lookup scope the server's answers are kept per kind of instruction: id, sub-id
// and operand count (a call's opcode depends on its parameters), and a refused instruction
// leaves nothing kept. Every instruction measures as it does outside a scope, in any order.
TEST_F(CInstructionCodecTest, ALookupScopeMeasuresEveryInstructionAsWithoutIt)
{
    const CAddressOperand i0 = Bit(AREA_I, 0, 0);
    const CAddressOperand m100 = Bit(AREA_M, 100, 3);
    const CAddressOperand sbr5 = Address(AREA_SBR, OPSIZE_WORD, 5);
    const CAddressOperand sbr6 = Address(AREA_SBR, OPSIZE_WORD, 6);
    const CLiteralOperand in = Literal(LITERAL_SIGNED, OPSIZE_WORD, 0x1234);
    const CAddressOperand text = Address(AREA_V, OPSIZE_BYTE, 100);
    const CAddressOperand out = Address(AREA_V, OPSIZE_DWORD, 300, ADDR_INDIRECT);
    const CAddressOperand vw0 = Address(AREA_V, OPSIZE_WORD, 0);
    const CAddressOperand vw2 = Address(AREA_V, OPSIZE_WORD, 2);
    const CAddressOperand ac4 = Address(AREA_AC, OPSIZE_WORD, 4);

    std::vector<CInstruction> cases;
    cases.push_back(Make(20, {&i0}));                                        // format A
    cases.push_back(Make(20, {&m100}));                                      // the same kind, format B
    cases.push_back(Make(CInstruction::ID_CALL, {&sbr5}));                   // a call without parameters
    cases.push_back(Make(CInstruction::ID_CALL, {&sbr5, &in, &text, &out})); // with them
    cases.push_back(Make(CInstruction::ID_CALL, {&sbr6}));                   // another unit
    cases.push_back(Make(40, {&ac4, &vw0}));                                 // refused
    cases.push_back(Make(40, {&vw2, &vw0}));                                 // its kind encodes
    cases.push_back(Make(0xFFF0, {&i0}));                                    // no such instruction

    std::vector<std::pair<LONG, int>> expected;
    for (const CInstruction& instruction : cases)
    {
        CEdgeTable edges;
        int size = -1;
        const LONG status = instruction.MeasureCode(edges, size);
        expected.emplace_back(status, size);
    }
    ASSERT_EQ(expected[0].first, 0);
    ASSERT_NE(expected[2].second, expected[3].second);
    ASSERT_NE(expected[5].first, 0);
    ASSERT_EQ(expected[6].first, 0);

    const CInstruction::CodeLookupScope scope;
    for (int round = 0; round < 2; ++round)
    {
        for (size_t k = 0; k < cases.size(); ++k)
        {
            // Forward in the first round, backward in the second.
            const size_t i = round == 0 ? k : cases.size() - 1 - k;
            {
                const CInstruction::CodeLookupScope nested;
                CEdgeTable edges;
                int size = -1;
                EXPECT_EQ(cases[i].MeasureCode(edges, size), expected[i].first) << "case " << i;
                EXPECT_EQ(size, expected[i].second) << "case " << i;
            }
            Bytes bytes;
            EXPECT_EQ(Encode(cases[i], bytes), expected[i].first) << "case " << i;
        }
    }
}

} // namespace
