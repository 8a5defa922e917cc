// The compile utilities: error classes, typed ids of overloaded instructions, the reserved
// local bits and the type an overloaded instruction takes from its operands.
#include "NetcompileFixture.h"

#include <Netcompile/PdZelCompileUtils.h>
#include <Sysbase/code/PdLiteralOperand.h>

namespace
{
using namespace nctest;

// The unit of the offset depends on the size: a bit counts in bits, so L63.7 is 63 * 8 + 7 = 511,
// while a word at byte 58 has the offset 58.
PdAddressOperand Local(OPERAND_SIZE size, DWORD byte, DWORD bit = 0)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = AREA_L;
    address.m_eSize = size;
    address.m_ulOffset = size == OPSIZE_BIT ? byte * 8 + bit : byte;
    return PdAddressOperand(address);
}

TEST(PdZelCompileUtilsTest, ErrorClasses)
{
    const struct
    {
        // Held as DWORD because values from 0x80000000 up do not fit a positive LONG and a brace
        // list refuses the narrowing; the cast is made at the call.
        DWORD code;
        WORD cls;
    } cases[] = {{0, 0},          {0xA0000001, 8}, {0xA0000010, 8}, {0xA0000020, 4}, {0xA0000028, 1},
                 {0xA000002E, 4}, {0xA000003D, 4}, {0xA0000040, 2}, {0xA0000043, 2}, {0xA0000046, 2},
                 {0xA0000274, 4}, {0xA00007D7, 4}, {0xA00007D8, 4}, {0xE0000AF0, 1}, {0x80004003, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PdZelCompileUtils::GetErrorClass(static_cast<LONG>(c.code)), c.cls) << std::hex << c.code;
}

// The id is rewritten inside the instruction. A type the instruction has no form for gives
// SC_NC_INTERNAL and leaves the id alone, as with 320 and a byte, while 510 keeps its id and still
// answers 0.
TEST(PdZelCompileUtilsTest, TypedIdsOfOverloadedInstructions)
{
    const struct
    {
        WORD generic;
        OVERLOADED_INST_TYPE type;
        WORD typed;
        LONG result;
    } cases[] = {{200, OVERLOADED_BYTE, 170, 0},
                 {205, OVERLOADED_REAL, 193, 0},
                 {243, OVERLOADED_DWORD, 225, 0},
                 {320, OVERLOADED_REAL, 330, 0},
                 {320, OVERLOADED_BYTE, 320, SC_NC_INTERNAL},
                 {410, OVERLOADED_REAL, 418, 0},
                 {463, OVERLOADED_DWORD, 481, 0},
                 {510, OVERLOADED_WORD, 510, 0}};
    for (const auto& c : cases)
    {
        PdInstruction instruction;
        instruction.SetID(c.generic);
        EXPECT_EQ(PdZelCompileUtils::ChangeOverloadedInstID(instruction, c.type), c.result) << c.generic;
        EXPECT_EQ(instruction.GetID(), c.typed) << c.generic;
    }
}

// The reserved area starts at L60.0 and reaches at least L63.7, with L59.7 the last bit before it.
// L60.0 also belongs to the special group, L63.7 does not.
TEST(PdZelCompileUtilsTest, ReservedLocalBits)
{
    const PdAddressOperand l637 = Local(OPSIZE_BIT, 63, 7);
    const PdAddressOperand l600 = Local(OPSIZE_BIT, 60, 0);
    const PdAddressOperand l597 = Local(OPSIZE_BIT, 59, 7);
    EXPECT_TRUE(PdZelCompileUtils::IsReservedLocalMemoryBit(&l637));
    EXPECT_TRUE(PdZelCompileUtils::IsReservedLocalMemoryBit(&l600));
    EXPECT_FALSE(PdZelCompileUtils::IsReservedLocalMemoryBit(&l597));
    EXPECT_TRUE(PdZelCompileUtils::IsSpecialReservedLocalMemoryBit(&l600));
    EXPECT_FALSE(PdZelCompileUtils::IsSpecialReservedLocalMemoryBit(&l637));

    // An operand counts as reserved as soon as one of its bytes is: a word at 59 covers 59 and 60,
    // a double word at 57 covers 57 to 60. A word at 58 and a double word at 56 both end at 59 and
    // are free.
    const struct
    {
        OPERAND_SIZE size;
        DWORD byte;
        int reserved;
    } cases[] = {{OPSIZE_WORD, 59, 1},  {OPSIZE_DWORD, 57, 1}, {OPSIZE_WORD, 58, 0},
                 {OPSIZE_DWORD, 56, 0}, {OPSIZE_BYTE, 60, 1},  {OPSIZE_BYTE, 59, 0}};
    for (const auto& c : cases)
    {
        PdOperandList list;
        const PdAddressOperand operand = Local(c.size, c.byte);
        list.Add(&operand);
        EXPECT_EQ(PdZelCompileUtils::HasReservedLocalMemory(&list), c.reserved) << c.size << " " << c.byte;
    }
}

// A suite of its own, because gtest does not allow TEST and TEST_F under one suite name, and
// finding the type needs the fixture's project and unit.
class PdZelCompileUtilsTypeTest : public NetcompileTest
{
};

// The value is the raw bit pattern and is not converted: a real 1.0 is passed as 0x3F800000, and
// 0xFF as a signed byte means -1.
PdLiteralOperand Literal(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = type;
    literal.m_eSize = size;
    literal.m_Data.m_ulValue = value;
    return PdLiteralOperand(literal);
}

// Meant for bytes and larger sizes, where the offset is the byte itself; a bit size would need the
// offset in bits.
PdAddressOperand V(OPERAND_SIZE size, DWORD byte)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = AREA_V;
    address.m_eSize = size;
    address.m_ulOffset = byte;
    return PdAddressOperand(address);
}

TEST_F(PdZelCompileUtilsTypeTest, TheOperandsDecideTheType)
{
    PdZelCompileUtils utils;
    const PdAddressOperand vw = V(OPSIZE_WORD, 0);
    const PdAddressOperand vd = V(OPSIZE_DWORD, 4);
    // 40000 lies above 32767 and below 65536, so it fits a word only without a sign. That is why
    // instruction 320 refuses it and the move with 410 accepts it.
    const PdLiteralOperand big = Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 40000);
    const PdLiteralOperand small = Literal(LITERAL_SIGNED, OPSIZE_BYTE, 0xFF);
    const PdLiteralOperand real = Literal(LITERAL_REAL, OPSIZE_DWORD, 0x3F800000);
    ADDRESS_STRUCT timerAddress;
    timerAddress.m_eMode = ADDR_DIRECT;
    timerAddress.m_eArea = AREA_T;
    timerAddress.m_eSize = OPSIZE_BIT;
    // For a timer the offset is its number, T37, not a position in bits. Its size says bit, yet
    // the comparison below has to treat it as a word.
    timerAddress.m_ulOffset = 37;
    const PdAddressOperand timer(timerAddress);
    const struct
    {
        const char* name;
        WORD id;
        // The position in the list matters, so nullptr fills the places for which a case gives no
        // operand. The pointers refer to the locals above.
        std::vector<const CBaseOperand*> operands;
        LONG result;
        OVERLOADED_INST_TYPE type;
    } cases[] = {
        {"compare words", 200, {nullptr, &vw, &vw}, 0, OVERLOADED_WORD},
        {"compare two constants, one signed", 200, {nullptr, &small, &small}, 0, OVERLOADED_WORD},
        {"word with a double word", 200, {nullptr, &vw, &vd}, SC_NC_OVERLOAD_TYPE, OVERLOADED_WORD},
        {"signed word with 40000", 320, {nullptr, &vw, &big, nullptr, &vw}, SC_NC_OVERLOAD_TYPE, OVERLOADED_WORD},
        {"move word with 40000", 410, {nullptr, &big, nullptr, &vw}, 0, OVERLOADED_WORD},
        {"real double word", 320, {nullptr, &vd, &real, nullptr, &vd}, 0, OVERLOADED_REAL},
        {"timer counts as a word", 200, {nullptr, &timer, &vw}, 0, OVERLOADED_WORD},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PdOperandList operands;
        for (const CBaseOperand* pOperand : c.operands)
            operands.Add(pOperand);
        // No case expects a byte, so a call that succeeds without setting the type fails the
        // comparison.
        OVERLOADED_INST_TYPE type = OVERLOADED_BYTE;
        eSIGZel_LITERAL_TYPE literal = eSIGZel_LITERAL_BOOL;
        EXPECT_EQ(utils.DetermineOverloadedInstType(m_Pou, c.id, operands, type, literal), c.result);
        // The type is compared only after success; in the refused cases the type in the table is a
        // filler.
        if (c.result == 0)
        {
            EXPECT_EQ(type, c.type);
        }
    }
}

} // namespace

namespace
{
using namespace nctest;

class PdZelConvertOperandTest : public NetcompileTest
{
};

TEST_F(PdZelConvertOperandTest, AnAddressBecomesItsSymbolAndBack)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    ASSERT_EQ(symbols.Insert(3000, table), 0);
    const PdAddressOperand q = BitOf(AREA_Q, 0, 3);
    ASSERT_EQ(InsertSymbol(symbols, table, 0, "Motor", q.GetAddress()), 0);

    PdZelCompileUtils utils;
    COperand symbolic;
    // The first argument chooses the direction: 1 turns an address into its symbol, 0 turns a
    // symbol into its address.
    ASSERT_EQ(utils.ConvertOperand(1, &q, symbolic, m_Pou), 0);
    ASSERT_EQ(symbolic.m_nKind, OPERAND_VARIABLE);
    EXPECT_EQ(std::string(symbolic.m_Variable.m_strName), "Motor");
    // The flags carry the scope of the symbol, and the way back depends on them: the same name
    // with flags 0 is refused at the end of this test.
    EXPECT_EQ(symbolic.m_Variable.m_wFlags, 1);

    // Built from the result of the first conversion, so the way back is tested with exactly the
    // name and flags the utilities produced.
    const PdVariableOperand named(symbolic);
    COperand address;
    ASSERT_EQ(utils.ConvertOperand(0, &named, address, m_Pou), 0);
    ASSERT_EQ(address.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(address.m_Address.m_ulOffset, q.GetOffset());

    // An address without a symbol stays as it is; a symbol of no scope is refused.
    const PdAddressOperand free = BitOf(AREA_Q, 1, 0);
    COperand copy;
    ASSERT_EQ(utils.ConvertOperand(1, &free, copy, m_Pou), 0);
    // Finding no symbol is not an error: the call answers 0 and the operand remains an address.
    EXPECT_EQ(copy.m_nKind, OPERAND_ADDRESS);
    symbolic.m_Variable.m_wFlags = 0;
    const PdVariableOperand noScope(symbolic);
    EXPECT_EQ(utils.ConvertOperand(0, &noScope, copy, m_Pou), SC_NC_INTERNAL);
}

} // namespace

namespace
{
using namespace nctest;

class PdZelDeviceCheckTest : public NetcompileTest
{
};

// Addresses against the project's device: the accumulators that exist and one that does not,
// memory inside the device's limits.
TEST_F(PdZelDeviceCheckTest, AddressesOutsideTheDeviceAreRefused)
{
    // The addresses are measured against the project's device, so its profile must exist before
    // any result below means something.
    ASSERT_NE(g_pProject->GetProjectProfile(), nullptr);
    // The offset is passed on unchanged and its unit follows the area and size: the register
    // number for an accumulator, a byte for VW0, a bit for M0.0.
    const auto make = [](MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = area;
        address.m_eSize = size;
        address.m_ulOffset = offset;
        return PdAddressOperand(address);
    };
    struct Case
    {
        const char* what;
        PdAddressOperand operand;
        LONG status;
    };
    const Case cases[] = {
        {"AC3", make(AREA_AC, OPSIZE_DWORD, 3), 0},
        {"AC4", make(AREA_AC, OPSIZE_DWORD, 4), SC_NC_ADDRESS_RANGE},
        {"VW0", make(AREA_V, OPSIZE_WORD, 0), 0},
        {"M0.0", make(AREA_M, OPSIZE_BIT, 0), 0},
    };
    // Taken by reference, so the pointer added to the list refers to the operand in the table,
    // which outlives the check.
    for (const Case& c : cases)
    {
        PdOperandList operands;
        operands.Add(&c.operand);
        EXPECT_EQ(PdZelCompileUtils::CheckOperandForDevice(operands, 5, 0), c.status) << c.what;
    }
}

// Names kept over a compile pass hold under the key they were read under and no other: each
// part changed alone, a server without a stamp, and outside a pass, drop them.
TEST(PdPassNameKeyTest, KeptNamesHoldOnlyInsideTheSamePassFromTheSameStampedServer)
{
    // The two integers only lend two different addresses. No server stands behind the pointers, so
    // Holds may compare them but must not call through them.
    const int servers[2] = {};
    const auto* pOne = reinterpret_cast<const ISigZelServer*>(&servers[0]);
    const auto* pOther = reinterpret_cast<const ISigZelServer*>(&servers[1]);
    // The parts are, in order, the pass, the server, its stamp, whether it gave a stamp, and the
    // code page. Most cases below change one part of this key.
    const PdPassNameKey kept{7, pOne, 3, true, 1252};
    struct Case
    {
        const char* what;
        PdPassNameKey kept;
        PdPassNameKey now;
        bool holds;
    };
    // Equal keys are not enough. In the rows with pass 0 on both sides and with no stamp on both
    // sides the keys match in all parts, and the names must still be dropped; a default key holds
    // nothing either.
    const Case cases[] = {
        {"the same", kept, kept, true},
        {"another pass", kept, {8, pOne, 3, true, 1252}, false},
        {"outside a pass", {0, pOne, 3, true, 1252}, {0, pOne, 3, true, 1252}, false},
        {"another server", kept, {7, pOther, 3, true, 1252}, false},
        {"a new stamp", kept, {7, pOne, 4, true, 1252}, false},
        {"the server gives no stamp now", kept, {7, pOne, 0, false, 1252}, false},
        {"kept without a stamp", {7, pOne, 0, false, 1252}, {7, pOne, 0, false, 1252}, false},
        {"another code page", kept, {7, pOne, 3, true, 932}, false},
        {"nothing kept yet", PdPassNameKey(), kept, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kept.Holds(c.now), c.holds) << c.what;
}
} // namespace
