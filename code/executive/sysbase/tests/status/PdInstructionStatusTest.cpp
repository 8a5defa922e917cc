// Program status of instructions from crafted controller data: record offsets per scheme,
// power flow, operand values, decoded pointers, forced marks, EOS values and compares; short
// and truncated blocks are refused or give no value.
#include "Sysbase/code/PdInstructionList.h"

#include "FakeStatusSigServer.h"
#include "SigServerLoader.h"
#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdProgramHost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace
{
using zeltest::StatusParameterDef;
using zeltest::StatusSignatureDef;

// Offsets are plain numbers in the area, so Address(AREA_V, OPSIZE_WORD, 10) is VW10. The mode
// defaults to direct; pointer operands pass ADDR_INDIRECT or ADDR_ADDRESSOF together with a double
// word size, because the address then names the pointer and not its target.
ADDRESS_STRUCT Address(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset, ADDRESSING_MODE mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT a;
    a.m_eMode = mode;
    a.m_eArea = area;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

// The value is stored as raw bits through m_ulValue whatever the type says, so a signed or real
// constant has to be passed as its bit pattern.
LITERAL_STRUCT Literal(DWORD value, LITERAL_TYPE type = LITERAL_SIGNED, OPERAND_SIZE size = OPSIZE_WORD)
{
    LITERAL_STRUCT l;
    l.m_eType = type;
    l.m_eSize = size;
    l.m_Data.m_ulValue = value;
    return l;
}

// The defaults describe a signed input without a qualifier, so tests spell out only what differs,
// such as an output or the qualifier of a string operand.
StatusParameterDef Param(int size, eSIGZel_LITERAL_TYPE type = eSIGZel_LITERAL_SIGNED,
                         eSIGZel_VAR_TYPE var = eSIGZel_VAR_INPUT, int qualifier = 0)
{
    StatusParameterDef p;
    p.m_nSize = size;
    p.m_eDefType = type;
    p.m_eVarType = var;
    p.m_nQualifier = qualifier;
    return p;
}

// Each test runs against a fake signature server placed in the global g_pISigServer, so a
// signature exists only after Define. The previous server is put back on destruction. Tests that
// need the shipped signatures use plain TEST with ScopedSigServer instead of this fixture.
class PdInstructionStatusTest : public ::testing::Test
{
protected:
    PdInstructionStatusTest()
    {
        m_pServer = new zeltest::FakeStatusSigServer;
        // The old server must be saved before the global is overwritten; in the other order the
        // destructor would put the fake back.
        m_Saved = g_pISigServer;
        g_pISigServer = m_pServer;
    }
    ~PdInstructionStatusTest() override { g_pISigServer = m_Saved; }

    // A second Define for the same id replaces the first. The server holds a copy, so changing a
    // definition afterwards has no effect until it is defined again. Call this before building the
    // instruction that uses the id.
    void Define(int id, const StatusSignatureDef& def) { m_pServer->m_Signatures[id] = def; }

    // The operand is a local that ends with this call, so its address must not be kept. Tests
    // reach the stored operand through Operand. The order of the Add calls gives the operand
    // index, which has to match the order of the signature's parameters.
    static void Add(PdInstruction& instruction, const ADDRESS_STRUCT& address)
    {
        PdAddressOperand operand(address);
        instruction.AddOperand(&operand);
    }
    static void Add(PdInstruction& instruction, const LITERAL_STRUCT& literal)
    {
        PdLiteralOperand operand(literal);
        instruction.AddOperand(&operand);
    }
    // Index must name a position that holds an operand, since the result is dereferenced without a
    // test. Instructions with empty positions, as in the shipped-signature tests, use a lambda
    // that returns a pointer.
    static PdBaseOperand& Operand(PdInstruction& instruction, int index)
    {
        CBaseOperand* pOperand = nullptr;
        instruction.GetOperandAt(static_cast<WORD>(index), pOperand);
        return *PdBaseOperand::FromCore(pOperand);
    }
    // Returns null both when the operand has no status value at that position and when the value
    // there is not a literal, such as a decoded pointer, which sits at position 1 behind the
    // value. Hence the ASSERT_NE checks before the result is used.
    static const CLiteralOperand* Value(PdInstruction& instruction, int index, int which = 0)
    {
        return dynamic_cast<const CLiteralOperand*>(Operand(instruction, index).GetOperandPtr(which));
    }

    zeltest::FakeStatusSigServer* m_pServer = nullptr;
    CComPtr<ISigZelServer> m_Saved;
    // Empty unless a test fills it, so no operand counts as forced by default.
    PdForcedTree m_Forced;
};

// A move of a word through a pointer: IN VW10, OUT *VD20.
StatusSignatureDef MoveDef(int scheme)
{
    // The definition says nothing about pointers: whether OUT takes pointer bytes in the record
    // depends on the address mode of the operand added to the instruction.
    StatusSignatureDef def;
    def.m_nScheme = scheme;
    def.m_Parameters = {Param(OPSIZE_WORD), Param(OPSIZE_WORD, eSIGZel_LITERAL_SIGNED, eSIGZel_VAR_OUTPUT)};
    return def;
}

TEST_F(PdInstructionStatusTest, RecordOffsetsFollowTheScheme)
{
    // Offsets count from the record's length byte, while the mapped size leaves that byte out. In
    // scheme 1 the length byte and two status bytes come first, IN takes 3 to 4, the pointer 5 to
    // 8 and the value 9 to 10: 11 bytes in all, size 10. An offset of -1 means the record does not
    // hold that item.
    struct Case
    {
        int scheme;
        int size;
        LONG in;         // value offset of IN
        LONG outPointer; // pointer offset of OUT
        LONG outValue;   // value offset of OUT
    };
    const Case cases[] = {
        {1, 10, 3, 5, 9},  // in order, the pointer ahead of its value
        {2, 10, 7, 3, 9},  // pointers first
        {3, 10, 9, 3, 7},  // operand 1 first, values from 7
        {4, 8, -1, 3, 7},  // operand 0 not returned
        {5, 4, 3, -1, -1}, // only operand 0
        {8, 3, -1, -1, -1}, {9, 0, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        Define(781, MoveDef(c.scheme));
        PdInstruction move(nullptr, true);
        move.SetID(781);
        Add(move, Address(AREA_V, OPSIZE_WORD, 10));
        // The double word is the size of the pointer. The value behind it still takes two bytes,
        // from the signature's word parameter, which is why scheme 1 ends at offset 10.
        Add(move, Address(AREA_V, OPSIZE_DWORD, 20, ADDR_INDIRECT));
        EXPECT_EQ(move.MapStatusDataToOperandValues(), c.size) << "scheme " << c.scheme;
        EXPECT_EQ(Operand(move, 0).GetValueOffset(), c.in) << "scheme " << c.scheme;
        EXPECT_EQ(Operand(move, 1).GetIndAddrValueOffset(), c.outPointer) << "scheme " << c.scheme;
        EXPECT_EQ(Operand(move, 1).GetValueOffset(), c.outValue) << "scheme " << c.scheme;
        // GetIndirect follows the mapping and not just the address mode: under schemes 5, 8 and 9
        // the operand is still ADDR_INDIRECT, but no pointer is returned and the result is FALSE.
        EXPECT_EQ(Operand(move, 1).GetIndirect(), c.outPointer >= 0 ? TRUE : FALSE);
    }

    // Scheme 0 and instructions without operands.
    Define(781, MoveDef(0));
    // Under scheme 0 the size stays 3 whether or not an operand is present, since operands take no
    // room in the record. Mapping leaves the operand itself in place.
    PdInstruction none(nullptr, true);
    none.SetID(781);
    EXPECT_EQ(none.MapStatusDataToOperandValues(), 3);
    Add(none, Address(AREA_V, OPSIZE_WORD, 10));
    EXPECT_EQ(none.MapStatusDataToOperandValues(), 3);
    EXPECT_EQ(none.GetNoOperands(), 1);

    // MIX1: pointer of 2, value of 2, pointer of 0, then the values of 0 and 1.
    StatusSignatureDef mix;
    mix.m_nScheme = 6;
    mix.m_bReturnsStack = true;
    // Value sizes come from these parameters, not from the addresses: operand 0 gives one byte
    // although its pointer is a double word. Pointers take four bytes each, for ADDR_ADDRESSOF as
    // well as ADDR_INDIRECT.
    mix.m_Parameters = {Param(OPSIZE_BYTE), Param(OPSIZE_WORD), Param(OPSIZE_DWORD)};
    Define(700, mix);
    PdInstruction mixed(nullptr, true);
    mixed.SetID(700);
    Add(mixed, Address(AREA_V, OPSIZE_DWORD, 0, ADDR_INDIRECT));
    Add(mixed, Literal(5));
    Add(mixed, Address(AREA_V, OPSIZE_DWORD, 40, ADDR_ADDRESSOF));
    // The pieces run 3 + 4 + 4 + 4 + 1 + 2 = 18, which is where the value of operand 1 ends
    // (offset 16, two bytes). The expected size counts three more bytes on top of that.
    EXPECT_EQ(mixed.MapStatusDataToOperandValues(), 3 + 4 + 4 + 4 + 1 + 2 + 3);
    EXPECT_EQ(Operand(mixed, 2).GetIndAddrValueOffset(), 3);
    EXPECT_EQ(Operand(mixed, 2).GetValueOffset(), 7);
    EXPECT_EQ(Operand(mixed, 0).GetIndAddrValueOffset(), 11);
    EXPECT_EQ(Operand(mixed, 0).GetValueOffset(), 15);
    EXPECT_EQ(Operand(mixed, 1).GetValueOffset(), 16);
}

TEST_F(PdInstructionStatusTest, MappingFailuresThrowTheirCodes)
{
    // Id 999 has no definition in the fake server, so the mapping must throw and not return a
    // size. The lambda returns a LONG only because ZelCatchStatus works on a status result.
    PdInstruction unknown(nullptr, true);
    unknown.SetID(999);
    Add(unknown, Address(AREA_V, OPSIZE_WORD, 10));
    EXPECT_EQ(ZelCatchStatus(
                  [&]
                  {
                      unknown.MapStatusDataToOperandValues();
                      return LONG{0};
                  }),
              SIGZEL_E_NOT_FOUND);

    // Three operands under scheme 3, with a signature of two parameters, end in an exception
    // carrying its own code, distinct from the one for an unknown id.
    Define(781, MoveDef(3));
    PdInstruction three(nullptr, true);
    three.SetID(781);
    for (int i = 0; i < 3; ++i)
        Add(three, Address(AREA_V, OPSIZE_WORD, 10));
    EXPECT_EQ(ZelCatchStatus(
                  [&]
                  {
                      three.MapStatusDataToOperandValues();
                      return LONG{0};
                  }),
              ZelResult(0xA0000A78));
}

TEST_F(PdInstructionStatusTest, RecordGivesPowerFlowValuesAndPointers)
{
    Define(781, MoveDef(1));
    PdInstruction move(nullptr, true);
    move.SetID(781);
    Add(move, Address(AREA_V, OPSIZE_WORD, 10));
    Add(move, Address(AREA_V, OPSIZE_DWORD, 20, ADDR_INDIRECT));
    // The mapping sets the offsets that StoreStatusData reads by, so it has to come first. The
    // test stops here on any other size, because the records below are laid out for scheme 1.
    ASSERT_EQ(move.MapStatusDataToOperandValues(), 10);

    // ENO and Valid; IN = 0x1234; OUT points to VB100 (area code 8) and holds -2.
    const std::vector<BYTE> record = {10, 0xC0, 0x01, 0x12, 0x34, 0x08, 0x00, 0x00, 0x64, 0xFF, 0xFE};
    move.StoreStatusData(m_Forced, record.data(), static_cast<DWORD>(record.size()), 0);
    EXPECT_EQ(move.GetENO(), 1);
    EXPECT_EQ(move.GetValid(), 1);
    EXPECT_EQ(move.GetZeroFlag(), 1);
    EXPECT_EQ(move.CalculatePowerFlow(1), 1);
    ASSERT_NE(Value(move, 0), nullptr);
    EXPECT_EQ(Value(move, 0)->GetLiteral().m_Data.m_ulValue, 0x1234u);
    ASSERT_NE(Value(move, 1), nullptr);
    // The word 0xFFFE is widened with its sign to 0xFFFFFFFE, so the 32-bit value reads as -2 and
    // not as 65534.
    EXPECT_EQ(static_cast<LONG>(Value(move, 1)->GetLiteral().m_Data.m_ulValue), -2);
    EXPECT_EQ(Value(move, 1)->GetType(), LITERAL_SIGNED);
    const auto* pTarget = dynamic_cast<const CAddressOperand*>(Operand(move, 1).GetOperandPtr(1));
    ASSERT_NE(pTarget, nullptr) << "the decoded pointer is the second status value";
    EXPECT_EQ(pTarget->GetAddress().m_eArea, AREA_V);
    EXPECT_EQ(pTarget->GetAddress().m_ulOffset, 100u);
    // The target takes the word size of the parameter, not the double word size of the pointer
    // operand.
    EXPECT_EQ(pTarget->GetAddress().m_eSize, OPSIZE_WORD);

    // A record cut short shows its bits but no value it does not hold.
    const std::vector<BYTE> shortRecord = {4, 0x80, 0x00, 0x00, 0x07};
    move.StoreStatusData(m_Forced, shortRecord.data(), static_cast<DWORD>(shortRecord.size()), 0);
    EXPECT_EQ(move.GetENO(), 0);
    EXPECT_EQ(move.CalculatePowerFlow(1), 3) << "power in, ENO off";
    ASSERT_NE(Value(move, 0), nullptr);
    EXPECT_EQ(Value(move, 0)->GetLiteral().m_Data.m_ulValue, 7u);
    EXPECT_EQ(Operand(move, 1).GetOperandPtrCnt(), 0);
    // A length of 0 is a complete record of one byte. It clears Valid and the operand values and
    // does not leave the previous ones standing.
    const std::vector<BYTE> empty = {0};
    move.StoreStatusData(m_Forced, empty.data(), 1, 0);
    EXPECT_EQ(move.GetValid(), 0);
    EXPECT_EQ(Operand(move, 0).GetOperandPtrCnt(), 0);
}

TEST_F(PdInstructionStatusTest, ContactsShowPowerAndForcedOperands)
{
    StatusSignatureDef contact;
    contact.m_bReturnsStack = true;
    contact.m_Parameters = {Param(OPSIZE_BIT, eSIGZel_LITERAL_BOOL)};
    struct Case
    {
        WORD id;
        BYTE bits;
        DWORD value;
        LONG eno;
    };
    // The bits byte 0x41 sets ENO (0x40) and the top of the stack (0x01). Ids 510 and 513 take ENO
    // from 0x40. Id 532 takes it from the stack bit, so 0x01 alone gives 1 and 0x40 alone gives 0.
    const Case cases[] = {
        {510, 0x41, 1, 1}, // LD with power: value follows ENO
        {513, 0x41, 0, 1}, // LDN: value is the inverse
        {532, 0x01, 1, 1}, // output: Stk0
        {532, 0x40, 0, 0},
    };
    // The address as key is what marks an operand as forced; the entry carries no value. It must
    // match the contact's address below for IsActuallyForced to give 1.
    m_Forced.SetAt(Address(AREA_I, OPSIZE_BIT, 3), nullptr);
    for (const Case& c : cases)
    {
        Define(c.id, contact);
        PdInstruction load(nullptr, true);
        load.SetID(c.id);
        Add(load, Address(AREA_I, OPSIZE_BIT, 3));
        ASSERT_EQ(load.MapStatusDataToOperandValues(), 4);
        // The record has no operand bytes, only the length and three status bytes. The contact's
        // value is therefore worked out from the power flow: with ENO at 1 it is 1 for id 510 and
        // 0 for the inverse, 513.
        const std::vector<BYTE> record = {3, c.bits, 0x00, 0x00};
        load.StoreStatusData(m_Forced, record.data(), 4, 0);
        EXPECT_EQ(load.GetENO(), c.eno) << c.id;
        ASSERT_NE(Value(load, 0), nullptr) << c.id;
        EXPECT_EQ(Value(load, 0)->GetLiteral().m_Data.m_ulValue, c.value) << c.id;
        EXPECT_EQ(Operand(load, 0).IsActuallyForced(), 1) << c.id;
    }

    // With only the stack asked for, an instruction without operand status keeps its values.
    Define(781, MoveDef(0));
    PdInstruction move(nullptr, true);
    move.SetID(781);
    Add(move, Address(AREA_V, OPSIZE_WORD, 10));
    move.MapStatusDataToOperandValues();
    const std::vector<BYTE> record = {2, 0x41, 0x00};
    // The last argument, 1 here and 0 in the other calls, asks for the stack only. Bit 0x01 of
    // 0x41 gives Stk0, and the operand stays without a value.
    move.StoreStatusData(m_Forced, record.data(), 3, 1);
    EXPECT_EQ(move.GetStk0(), 1);
    EXPECT_EQ(Operand(move, 0).GetOperandPtrCnt(), 0);
}

TEST_F(PdInstructionStatusTest, ListMapsWithinTheLimitAndStoresBoundedRecords)
{
    Define(781, MoveDef(1));
    PdInstructionList list;
    PdInstruction move(nullptr, true);
    move.SetID(781);
    Add(move, Address(AREA_V, OPSIZE_WORD, 10));
    Add(move, Address(AREA_V, OPSIZE_WORD, 12));
    // The list gets three equal instructions, so every total below is a multiple of 6. With direct
    // words the offsets are 3 for operand 0 and 5 for operand 1.
    for (int i = 0; i < 3; ++i)
        list.Add(move); // record size 2 + 2 + 2 = 6 each
    EXPECT_EQ(list.MapStatusDataOffsets(), 18);
    // This is both input and output: the last instruction wanted goes in, the last one that fitted
    // comes out. With a limit of 13 two records make 12 and a third would make 18, so the result
    // is 12 and the index drops to 1.
    int last = 2;
    EXPECT_EQ(list.MapStatusDataOffsets(0, last, 13), 12);
    EXPECT_EQ(last, 1);
    // It has to be set again, because the call before lowered it.
    last = 2;
    // The total must stay below the limit: a single record of 6 against a limit of 6 does not fit.
    // Nothing is mapped, and the index comes out one below the first, here 0.
    EXPECT_EQ(list.MapStatusDataOffsets(1, last, 6), 0);
    EXPECT_EQ(last, 0) << "an instruction that alone reaches the limit";
    last = 3;
    EXPECT_EQ(list.MapStatusDataOffsets(0, last, -1), 0) << "last beyond the list";

    // Three records: one full, one of n = 0, one full; then the next network's bytes.
    const std::vector<BYTE> block = {6, 0xC0, 0, 0x00, 0x01, 0x00, 0x02, 0, 6, 0x80, 0, 0x00, 0x05, 0x00, 0x06, 0xAA};
    PdStatusCursor cursor{block.data(), static_cast<DWORD>(block.size()), 0};
    EXPECT_EQ(list.StoreStatusData(m_Forced, cursor, 0, 0, 0 /* to the end */), 15u);
    EXPECT_EQ(cursor.m_nPosition, 15u);
    EXPECT_EQ(Value(list[0], 1)->GetLiteral().m_Data.m_ulValue, 2u);
    EXPECT_EQ(list[1].GetValid(), 0);
    EXPECT_EQ(Value(list[2], 0)->GetLiteral().m_Data.m_ulValue, 5u);

    // A block whose last record runs past its end is refused as a whole.
    list.CleanStatus(0, 0);
    // The third record starts at 8 and claims 6 more bytes, up to 14, but the block ends at 12.
    // The first two records are complete, yet they are not stored either and the cursor does not
    // move, so the lengths must be checked over the whole range before anything is written.
    const std::vector<BYTE> truncated(block.begin(), block.begin() + 13);
    PdStatusCursor cut{truncated.data(), static_cast<DWORD>(truncated.size()), 0};
    EXPECT_EQ(ZelCatchStatus(
                  [&]
                  {
                      list.StoreStatusData(m_Forced, cut, 0, 0, 0);
                      return LONG{0};
                  }),
              SC_STATUS_BLOCK_MALFORMED);
    EXPECT_EQ(cut.m_nPosition, 0u);
    EXPECT_EQ(list[0].GetValid(), 0) << "nothing stored";
    EXPECT_EQ(Operand(list[0], 0).GetOperandPtrCnt(), 0);

    // A range: one record for instruction 1 from the cursor.
    PdStatusCursor second{block.data(), static_cast<DWORD>(block.size()), 8};
    EXPECT_EQ(list.StoreStatusData(m_Forced, second, 0, 1, 1), 7u);
    EXPECT_EQ(list[1].GetValid(), 1);
    EXPECT_EQ(list[0].GetValid(), 0);
}

TEST_F(PdInstructionStatusTest, ListIsAnEosStatusObject)
{
    PdInstructionList list;
    // The list has several bases, and a base part can lie at a different address from the object
    // itself. QueryBase must return the address of the part asked for, hence the casts in these
    // comparisons.
    EXPECT_EQ(list.QueryBase(g_pdEosStatBaseID), static_cast<PdEosStatBase*>(&list));
    EXPECT_EQ(list.QueryBase(g_pdInstructionListID), &list);
    EXPECT_NE(list.QueryBase(g_pdObjID), nullptr);
    EXPECT_EQ(list.GetAENO().GetContainer(), static_cast<PdObject*>(&list));
}

TEST_F(PdInstructionStatusTest, EosRequestsSkipLocalsAccumulatorsAndConstants)
{
    StatusSignatureDef def;
    // The last parameter differs in type and qualifier and marks a string operand. It is the one
    // that gives an entry in the second tree.
    def.m_Parameters = {Param(OPSIZE_WORD), Param(OPSIZE_WORD), Param(OPSIZE_DWORD), Param(OPSIZE_WORD),
                        Param(OPSIZE_BYTE, eSIGZel_LITERAL_ASCII, eSIGZel_VAR_INPUT, -8)};
    Define(781, def);
    PdInstructionList list;
    PdInstruction inst(nullptr, true);
    inst.SetID(781);
    Add(inst, Address(AREA_V, OPSIZE_WORD, 10));
    Add(inst, Address(AREA_L, OPSIZE_WORD, 0));
    Add(inst, Address(AREA_AC, OPSIZE_DWORD, 1));
    Add(inst, Literal(7));
    Add(inst, Address(AREA_V, OPSIZE_BYTE, 50));
    list.Add(inst);
    // The same instruction twice shows that requests are keyed by address: the second pass over
    // VW10 and VB50 adds nothing.
    list.Add(inst);
    PdEosTree requests;
    PdEosTree strings;
    // The end index may lie far beyond the list; 0xFFFF simply covers both instructions here.
    list.GetStatusRequests(requests, strings, 0, 0xFFFF);
    EXPECT_EQ(requests.GetCount(), 2) << "VW10 and VB50, once each";
    EXPECT_NE(requests.FindNode(Address(AREA_V, OPSIZE_WORD, 10)), nullptr);
    EXPECT_EQ(requests.FindNode(Address(AREA_L, OPSIZE_WORD, 0)), nullptr);
    EXPECT_EQ(strings.GetCount(), 1);
    // The entry is only a request at this point, so it has no place in a data buffer yet.
    EXPECT_EQ(strings.GetStartNode()->value.m_nOffset, -1);
}

TEST_F(PdInstructionStatusTest, EosValuesGiveComparePowerFlow)
{
    StatusSignatureDef compare;
    compare.m_nCategory = eSIGZel_INSTR_CATEGORY_COMPARE;
    compare.m_Parameters = {Param(OPSIZE_WORD), Param(OPSIZE_WORD)};
    // V memory is stored high byte first: 0x00 0x64 is 100 and 0x01 0x2C is 300.
    BYTE bytes[] = {0x00, 0x64, 0x01, 0x2C}; // VW10 = 100, VW12 = 300
    // The tree entries keep the address of this pointer and of the length, not the bytes
    // themselves, so all three must outlive each use of the tree.
    BYTE* pBuffer = bytes;
    DWORD length = sizeof(bytes);
    PdEosTree data;
    data.SetAt(Address(AREA_V, OPSIZE_WORD, 10), EOS_STATUS_DATA{&pBuffer, 0, -1, &length});
    data.SetAt(Address(AREA_V, OPSIZE_WORD, 12), EOS_STATUS_DATA{&pBuffer, 2, -1, &length});
    PdEosTree strings;
    struct Case
    {
        WORD id;
        LITERAL_STRUCT second;
        LONG eno;
    };
    // The first operand is 100 in every case and stands on the left: id 600 asks 100 > 99, id 603
    // asks 100 < 101, and id 597 asks 100 <= 99, which fails.
    const Case cases[] = {
        {588, Literal(100), 1}, // equal
        {591, Literal(100), 0}, // not equal
        {600, Literal(99), 1},  // greater
        {603, Literal(101), 1}, // less
        {597, Literal(99), 0},  // less or equal
    };
    for (const Case& c : cases)
    {
        Define(c.id, compare);
        PdInstruction inst(nullptr, true);
        inst.SetID(c.id);
        Add(inst, Address(AREA_V, OPSIZE_WORD, 10));
        Add(inst, c.second);
        // This overload finds values by address in the trees, so no offsets are mapped beforehand.
        // There is no status byte with an ENO bit either: ENO is the result of comparing the two
        // values.
        inst.StoreStatusData(m_Forced, data, strings);
        EXPECT_EQ(inst.GetENO(), c.eno) << c.id;
        EXPECT_EQ(inst.GetValid(), 1);
        ASSERT_NE(Value(inst, 0), nullptr);
        EXPECT_EQ(Value(inst, 0)->GetLiteral().m_Data.m_ulValue, 100u);
    }

    // Different types compare as 0; an address missing from the data passes on the value
    // before it.
    compare.m_Parameters[1].m_eDefType = eSIGZel_LITERAL_UNSIGNED;
    Define(588, compare);
    PdInstruction mixed(nullptr, true);
    mixed.SetID(588);
    Add(mixed, Address(AREA_V, OPSIZE_WORD, 10));
    Add(mixed, Address(AREA_V, OPSIZE_WORD, 90));
    mixed.StoreStatusData(m_Forced, data, strings);
    // Both operands end up as 100, since VW90 is not in the data and takes over the value of VW10.
    // By value id 588 would give 1, so the 0 here comes from the different types alone.
    EXPECT_EQ(mixed.GetENO(), 0);
    EXPECT_EQ(Value(mixed, 1)->GetLiteral().m_Data.m_ulValue, 100u);

    // A timer: the 16-bit value after the status byte.
    StatusSignatureDef timer;
    timer.m_Parameters = {Param(OPSIZE_WORD, eSIGZel_LITERAL_SIGNED)};
    Define(781, timer);
    // Unlike V memory, the timer's value is stored low byte first: after the status byte 0x80, the
    // bytes 0x2C 0x01 are 0x012C, or 300.
    BYTE tBytes[] = {0x80, 0x2C, 0x01};
    BYTE* pT = tBytes;
    DWORD tLength = sizeof(tBytes);
    PdEosTree tData;
    tData.SetAt(Address(AREA_T, OPSIZE_WORD, 37), EOS_STATUS_DATA{&pT, 0, -1, &tLength});
    PdInstruction readTimer(nullptr, true);
    readTimer.SetID(781);
    Add(readTimer, Address(AREA_T, OPSIZE_WORD, 37));
    readTimer.StoreStatusData(m_Forced, tData, strings);
    EXPECT_EQ(Value(readTimer, 0)->GetLiteral().m_Data.m_ulValue, 300u);

    // Locals get no EOS value.
    PdInstruction local(nullptr, true);
    local.SetID(781);
    Add(local, Address(AREA_L, OPSIZE_WORD, 0));
    local.StoreStatusData(m_Forced, data, strings);
    EXPECT_EQ(Operand(local, 0).GetOperandPtrCnt(), 0);
}

TEST_F(PdInstructionStatusTest, CompareHelpers)
{
    PdInstruction inst(nullptr, true);
    // The helpers choose the comparison from the instruction id alone, so this test defines no
    // signatures.
    inst.SetID(642);
    const std::vector<BYTE> none;
    const std::vector<BYTE> abc = {'a', 'b', 'c'};
    const std::vector<BYTE> abd = {'a', 'b', 'd'};
    // Two empty strings do not count as equal for id 642, and id 645, the opposite test, gives 1
    // for the same input below.
    EXPECT_EQ(inst.CompareStringOperands(none, none, 0, 0), 0) << "two empty strings";
    EXPECT_EQ(inst.CompareStringOperands(abc, abc, 3, 3), 1);
    EXPECT_EQ(inst.CompareStringOperands(abc, abd, 3, 3), 0);
    // The bytes are identical, but a length of 4 exceeds the three present, so the result is 0 and
    // no byte past the end is compared.
    EXPECT_EQ(inst.CompareStringOperands(abc, abc, 4, 4), 0) << "a length beyond the bytes";
    inst.SetID(645);
    EXPECT_EQ(inst.CompareStringOperands(none, none, 0, 0), 1);
    EXPECT_EQ(inst.CompareStringOperands(abc, abd, 3, 3), 1);

    inst.SetID(624); // real equal family
    // Literal values travel as 32-bit words, so reals are passed by their bit pattern. A plain
    // conversion would turn both 0.5 and 0.25 into 0.
    const DWORD half = std::bit_cast<std::uint32_t>(0.5F);
    const DWORD quarter = std::bit_cast<std::uint32_t>(0.25F);
    EXPECT_EQ(inst.CompareLiteralOperands(half, half, LITERAL_REAL, LITERAL_REAL), 1);
    inst.SetID(636); // greater
    EXPECT_EQ(inst.CompareLiteralOperands(half, quarter, LITERAL_REAL, LITERAL_REAL), 1);
    EXPECT_EQ(inst.CompareLiteralOperands(1, 2, LITERAL_UNSIGNED, LITERAL_SIGNED), 0);
    EXPECT_EQ(inst.CompareLiteralOperands(0xFFFFFFFF, 1, LITERAL_SIGNED, LITERAL_SIGNED), 0)
        << "signed: -1 is not greater than 1";
    inst.SetID(100);
    // For id 100 even equal values of one type give 0, so an id without a comparison does not read
    // as true.
    EXPECT_EQ(inst.CompareLiteralOperands(1, 1, LITERAL_SIGNED, LITERAL_SIGNED), 0);

    // Only the bytes that belong to the size change places: a word swaps its two low bytes, a
    // double word reverses all four, and a byte stays as it is.
    EXPECT_EQ(PdInstruction::SwapValueBySize(0x1234, OPSIZE_WORD), 0x3412u);
    EXPECT_EQ(PdInstruction::SwapValueBySize(0x12345678, OPSIZE_DWORD), 0x78563412u);
    EXPECT_EQ(PdInstruction::SwapValueBySize(0x12, OPSIZE_BYTE), 0x12u);
}

TEST_F(PdInstructionStatusTest, DisplayAttributesDropSharedInputsAndFollowLiteralFormats)
{
    StatusSignatureDef add;
    add.m_nExpansionFormat = eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1;
    add.m_Parameters = {Param(OPSIZE_WORD), Param(OPSIZE_WORD),
                        Param(OPSIZE_WORD, eSIGZel_LITERAL_SIGNED, eSIGZel_VAR_OUTPUT)};
    Define(300, add);
    PdInstruction inst(nullptr, true);
    inst.SetID(300);
    // IN1 and OUT are both VW10, while IN2 is VW12. After execution VW10 holds the result, so a
    // value shown at IN1 would really be the output's.
    Add(inst, Address(AREA_V, OPSIZE_WORD, 10));
    Add(inst, Address(AREA_V, OPSIZE_WORD, 12));
    Add(inst, Address(AREA_V, OPSIZE_WORD, 10));
    const PdLiteralOperand value(Literal(1));
    // Values are attached by hand, so the display pass can be tested without a record or a
    // mapping.
    for (int i = 0; i < 3; ++i)
        Operand(inst, i).AddOperandPtr(&value);
    inst.AdjustInstDisplayAttributes();
    EXPECT_EQ(Operand(inst, 0).GetOperandPtrCnt(), 0) << "IN1 is the output's memory";
    EXPECT_EQ(Operand(inst, 1).GetOperandPtrCnt(), 1);
    EXPECT_EQ(Operand(inst, 2).GetOperandPtrCnt(), 1);

    // The output's low word (byte offset + 2).
    add.m_nExpansionFormat = eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE4;
    // The output becomes the double word VD10, bytes 10 to 13. With the high byte first its low
    // word is VW12, which is IN1 here, so IN1 loses its value although the two offsets differ. IN2
    // at VW20 lies outside and keeps its value.
    add.m_Parameters[2].m_nSize = OPSIZE_DWORD;
    Define(301, add);
    PdInstruction wide(nullptr, true);
    wide.SetID(301);
    Add(wide, Address(AREA_V, OPSIZE_WORD, 12));
    Add(wide, Address(AREA_V, OPSIZE_WORD, 20));
    Add(wide, Address(AREA_V, OPSIZE_DWORD, 10));
    for (int i = 0; i < 3; ++i)
        Operand(wide, i).AddOperandPtr(&value);
    wide.AdjustInstDisplayAttributes();
    EXPECT_EQ(Operand(wide, 0).GetOperandPtrCnt(), 0);
    EXPECT_EQ(Operand(wide, 1).GetOperandPtrCnt(), 1);

    // A hexadecimal constant shows the output in hexadecimal too.
    StatusSignatureDef move = MoveDef(1);
    Define(781, move);
    PdInstruction hex(nullptr, true);
    hex.SetID(781);
    Add(hex, Literal(0xFF, LITERAL_HEX));
    Add(hex, Address(AREA_V, OPSIZE_WORD, 10));
    // The status value arrives as signed, as the signature says. The display pass is expected to
    // change the type shown on the output to that of the constant, 0xFF in hexadecimal.
    const PdLiteralOperand read(Literal(0x00FF, LITERAL_SIGNED));
    Operand(hex, 1).AddOperandPtr(&read);
    hex.AdjustInstDisplayAttributes();
    ASSERT_NE(Value(hex, 1), nullptr);
    EXPECT_EQ(Value(hex, 1)->GetType(), LITERAL_HEX);
}
// The shipped signatures give each expansion family the format whose shared-memory rule fits it.
TEST(PdInstructionStatusRealSignatures, FamiliesHaveTheirSharedMemoryFormats)
{
    zeltest::ScopedSigServer server;
    // Stops the test if the shipped signatures could not be loaded, before the global server is
    // used below.
    ASSERT_TRUE(server.Loaded()) << "libSignserver.so and zelkor.sig beside the tests";
    const struct
    {
        // Used only in failure messages; the lookup goes by id.
        const char* family;
        int id;
        int format;
    } rows[] = {
        {"A add", 345, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        {"B increment", 356, eSIGZel_EXP_FORMAT_ML_INOUT},
        {"C shift", 471, eSIGZel_EXP_FORMAT_ML_INNOUT},
        {"D integer to ASCII", 279, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2},
        {"E subtract", 347, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        {"F multiply", 349, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE4},
        {"real subtract", 331, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        {"SR", 140, eSIGZel_EXP_FORMAT_BISTABLE},
        {"TON", 505, eSIGZel_EXP_FORMAT_IEC_TIMER},
    };
    for (const auto& r : rows)
    {
        // Declared inside the loop so that each signature is released before the next is fetched;
        // the address of a CComPtr should be taken only while it is empty.
        CComPtr<ISigZelSignature> signature;
        ASSERT_EQ(g_pISigServer->GetSignature(r.id, 0, &signature), S_OK) << r.family;
        int format = -1;
        ASSERT_EQ(signature->GetMacroExpansionFormat(&format), S_OK) << r.family;
        EXPECT_EQ(format, r.format) << r.family;
    }
}

// A word of V memory as an operand, and the status value 1 the display pass keeps or drops.
PdAddressOperand VWord(DWORD offset)
{
    return PdAddressOperand(Address(AREA_V, OPSIZE_WORD, offset));
}

PdLiteralOperand SignedOne()
{
    LITERAL_STRUCT one;
    one.m_eType = LITERAL_SIGNED;
    one.m_eSize = OPSIZE_WORD;
    one.m_Data.m_ulValue = 1;
    return PdLiteralOperand(one);
}

// A family-A add from the shipped signature: the input that is the output's memory loses its
// value, whichever input it is; an input elsewhere keeps its value.
TEST(PdInstructionStatusRealSignatures, AddDropsTheInputThatIsTheOutput)
{
    zeltest::ScopedSigServer server;
    ASSERT_TRUE(server.Loaded()) << "libSignserver.so and zelkor.sig beside the tests";
    const PdLiteralOperand value = SignedOne();
    // EN, IN1, IN2, ENO, OUT; the shared input is IN1, then IN2.
    for (int shared : {1, 2})
    {
        PdInstruction add(nullptr, true);
        add.SetID(345);
        // With shared at 1 the operands are VW10, VW2 and VW10; with shared at 2 they are VW0,
        // VW10 and VW10. Exactly one input matches the output in each round.
        PdAddressOperand in1 = VWord(shared == 1 ? 10 : 0);
        PdAddressOperand in2 = VWord(shared == 2 ? 10 : 2);
        PdAddressOperand out = VWord(10);
        // Null operands keep the places of EN and ENO. Without them IN1, IN2 and OUT would not
        // stand at indices 1, 2 and 4, where the signature expects them.
        add.AddOperand(nullptr);
        add.AddOperand(&in1);
        add.AddOperand(&in2);
        add.AddOperand(nullptr);
        add.AddOperand(&out);
        // Returns a pointer, because positions 0 and 3 are empty and must not be dereferenced; the
        // loop below visits 1, 2 and 4 only.
        auto operand = [&add](int index)
        {
            CBaseOperand* pOperand = nullptr;
            add.GetOperandAt(static_cast<WORD>(index), pOperand);
            return PdBaseOperand::FromCore(pOperand);
        };
        for (int i : {1, 2, 4})
            operand(i)->AddOperandPtr(&value);
        add.AdjustInstDisplayAttributes();
        const int other = shared == 1 ? 2 : 1;
        EXPECT_EQ(operand(shared)->GetOperandPtrCnt(), 0) << "IN" << shared << " is the output";
        EXPECT_EQ(operand(other)->GetOperandPtrCnt(), 1) << "IN" << other;
        EXPECT_EQ(operand(4)->GetOperandPtrCnt(), 1) << "OUT";
    }
}

// A value held by a later input alone, behind an empty position and an input without one, is
// still dropped when that input is the output's memory.
TEST(PdInstructionStatusRealSignatures, TheOnlyValueOfALaterInputIsStillDropped)
{
    zeltest::ScopedSigServer server;
    ASSERT_TRUE(server.Loaded()) << "libSignserver.so and zelkor.sig beside the tests";
    const PdLiteralOperand value = SignedOne();
    // EN, IN1, IN2 (the output's memory), ENO, OUT.
    PdInstruction add(nullptr, true);
    add.SetID(345);
    const PdAddressOperand in1 = VWord(0);
    const PdAddressOperand shared = VWord(10);
    add.AddOperand(nullptr);
    add.AddOperand(&in1);
    add.AddOperand(&shared);
    add.AddOperand(nullptr);
    add.AddOperand(&shared);
    auto operand = [&add](int index)
    {
        CBaseOperand* pOperand = nullptr;
        add.GetOperandAt(static_cast<WORD>(index), pOperand);
        return PdBaseOperand::FromCore(pOperand);
    };
    // IN1 and OUT get no value. The pass must neither stop at the first position without one nor
    // need a value on the output: what counts is that IN2 and OUT have the same address, VW10.
    operand(2)->AddOperandPtr(&value);
    add.AdjustInstDisplayAttributes();
    EXPECT_EQ(operand(2)->GetOperandPtrCnt(), 0) << "IN2 is the output";
    EXPECT_EQ(operand(1)->GetOperandPtrCnt(), 0);
}
} // namespace

namespace
{
// The shipped timer and counter boxes record no value of their own element: the status shows
// the element's current value, read by address beside the record; their presets and every
// operand the record holds are not read again.
TEST(PdInstructionStatusRealSignatures, TimersAndCountersShowTheirElementsValueReadByAddress)
{
    zeltest::ScopedSigServer server;
    ASSERT_TRUE(server.Loaded()) << "libSignserver.so and zelkor.sig beside the tests";
    const ADDRESS_STRUCT timer = Address(AREA_T, OPSIZE_WORD, 37);
    const ADDRESS_STRUCT counter = Address(AREA_C, OPSIZE_WORD, 10);
    const ADDRESS_STRUCT word = Address(AREA_V, OPSIZE_WORD, 40);
    PdInstructionList list;
    // The second operand may be a temporary, since it lives until the call ends; the lambda must
    // not keep a reference to it. Line numbers in the list follow the order of the calls below.
    auto add = [&list](WORD id, const ADDRESS_STRUCT& first, const CBaseOperand& second)
    {
        PdInstruction instruction(nullptr, true);
        instruction.SetID(id);
        const PdAddressOperand element(first);
        instruction.AddOperand(&element);
        instruction.AddOperand(&second);
        list.Add(instruction);
    };
    add(855, timer, PdLiteralOperand(Literal(100)));                   // TON T37, +100
    add(700, counter, PdLiteralOperand(Literal(5)));                   // CTU C10, +5
    add(781, Address(AREA_V, OPSIZE_WORD, 0), PdAddressOperand(word)); // MOVW VW0, VW40
    // Mapping comes before the requests are gathered, because those cover just what the records
    // leave out.
    ASSERT_GT(list.MapStatusDataOffsets(), 0);

    PdEosTree requests;
    list.GetUnrecordedRequests(requests);
    EXPECT_EQ(requests.GetCount(), 2) << "the timer and the counter, nothing the records hold";
    EXPECT_NE(requests.FindNode(timer), nullptr);
    EXPECT_NE(requests.FindNode(counter), nullptr);

    // The elements as the controller reads them: status byte, then the value low byte first.
    BYTE timerBytes[] = {0x00, 0x2C, 0x01};
    BYTE counterBytes[] = {0x10, 0x03, 0x00};
    BYTE* pTimer = timerBytes;
    BYTE* pCounter = counterBytes;
    const DWORD length = 3;
    PdEosTree data;
    // The place in the buffer is given as -1 here and not 0, and the value is still taken from the
    // two bytes after the status byte.
    data.SetAt(timer, EOS_STATUS_DATA{&pTimer, -1, -1, &length});
    data.SetAt(counter, EOS_STATUS_DATA{&pCounter, -1, -1, &length});
    PdForcedTree forced;
    list.StoreUnrecordedStatus(forced, data, 0, 0);
    // The value shown on the first operand of a line (0 for none).
    auto shown = [&list](int line) -> DWORD
    {
        PdInstruction copy(nullptr, true);
        list.GetAt(line, copy);
        CBaseOperand* pOperand = nullptr;
        copy.GetOperandAt(0, pOperand);
        const auto* pValue = dynamic_cast<const CLiteralOperand*>(PdBaseOperand::FromCore(pOperand)->GetOperandPtr(0));
        return pValue != nullptr ? pValue->GetLiteral().m_Data.m_ulValue : 0;
    };
    EXPECT_EQ(shown(0), 300u) << "T37";
    EXPECT_EQ(shown(1), 3u) << "C10";
    EXPECT_EQ(shown(2), 0u) << "VW0 takes its value from the record alone";

    // Only the lines asked for take the values.
    list.CleanStatus(0, 0);
    list.StoreUnrecordedStatus(forced, data, 1, 1);
    EXPECT_EQ(shown(0), 0u);
    EXPECT_EQ(shown(1), 3u);
}
} // namespace
