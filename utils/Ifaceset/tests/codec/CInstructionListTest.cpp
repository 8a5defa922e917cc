// Tests of the instruction list and the edge table: copies, search, whole-program byte code
// with its failures, stored form, and the edge table's cursor and byte form.
#include "Ifaceset/codec/CInstructionList.h"

#include "FakeSigServer.h"
#include "../MemoryRecordStream.h"

#include <Ifaceset/object/StatusCode.h>

#include <afx/CDumpContext.h>

#include <gtest/gtest.h>

#include <sstream>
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

CAddressOperand Bit(DWORD area, DWORD byte, DWORD bit)
{
    ADDRESS_STRUCT address;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = OPSIZE_BIT;
    address.m_ulOffset = byte * 8 + bit;
    address.m_eMode = ADDR_DIRECT;
    return CAddressOperand(address);
}

class CInstructionListTest : public ::testing::Test
{
protected:
    CInstructionListTest()
    {
        zeltest::fakesig::FillTable(m_Table);
        m_Server = &m_Table;
    }

    CInstruction Make(WORD id, DWORD byte)
    {
        CInstruction instruction(m_Server);
        instruction.SetID(id);
        const CAddressOperand operand = Bit(AREA_I, byte, 0);
        instruction.AddOperand(&operand);
        return instruction;
    }

    zeltest::FakeSigServer m_Table;
    CComPtr<ISigZelServer> m_Server;
};

TEST_F(CInstructionListTest, EditsCopiesAndSearch)
{
    CInstructionList list(m_Server);
    EXPECT_EQ(list.GetLastIdx(), -1);
    list.Add(Make(1, 0));
    list.Add(Make(2, 1));
    list.Add(Make(1, 2));
    EXPECT_EQ(list.Find(1, 0), 0);
    EXPECT_EQ(list.Find(1, 1), 2);
    EXPECT_EQ(list.Find(1, 3), -1);
    EXPECT_EQ(list.Find(3, 0), -1);

    CInstruction target(m_Server);
    EXPECT_EQ(list.GetAt(3, target), 0);
    EXPECT_EQ(list.GetAt(1, target), 1);
    EXPECT_EQ(target.GetID(), 2);
    EXPECT_EQ(list.ReplaceAt(3, target), 0);
    EXPECT_EQ(list.RemoveAt(-1), 0);

    CInstructionList other(m_Server);
    EXPECT_EQ(other.CopyAt(0, 5, list), 0); // the source ends first
    EXPECT_EQ(other.GetSize(), 3);
    EXPECT_EQ(other.CopyAt(0, 1, other), 0); // never from itself
    EXPECT_EQ(other.GetSize(), 3);
    EXPECT_EQ(other.CopyEnd(2, list), 1);
    EXPECT_EQ(other.GetSize(), 5);
    other.Move(list);
    EXPECT_EQ(other.GetSize(), 8);
    EXPECT_EQ(list.GetSize(), 0);
    CInstructionList copy(other);
    EXPECT_EQ(copy.GetSize(), 8);
    EXPECT_EQ(copy[4].GetID(), 2);
}

TEST_F(CInstructionListTest, WholeProgramByteCode)
{
    CInstructionList list(m_Server);
    list.Add(Make(1, 0));
    list.Add(Make(2, 1));
    list.Add(Make(20, 100));
    CByteArray bytes = ToArray({0x55});
    CEdgeTable edges;
    ASSERT_EQ(list.Assemble(bytes, edges), 0);
    const Bytes program = FromArray(bytes);
    EXPECT_EQ(program, (Bytes{0x00, 0x00, 0x10, 0x01, 0x87, 0x00, 0x64}));
    EXPECT_EQ(list.GetBinarySize(), 7);

    CInstructionList decoded(m_Server);
    ASSERT_EQ(decoded.DisAssemble(bytes, edges), 0);
    EXPECT_EQ(FromArray(bytes), program);
    ASSERT_EQ(decoded.GetSize(), 3);
    EXPECT_EQ(decoded[2].GetID(), 20);

    // An instruction that cannot be encoded empties the bytes and the edge usage.
    CInstruction broken(m_Server);
    broken.SetID(2);
    list.Add(broken);
    edges.PushUsage(3);
    EXPECT_EQ(list.Assemble(bytes, edges), E_FAIL);
    EXPECT_EQ(bytes.GetSize(), 0);
    EXPECT_EQ(edges.GetUsageCount(), 0);
}

TEST_F(CInstructionListTest, UndecodableInputLeavesTheListEmptyAndTheBytesAlone)
{
    const std::vector<Bytes> bad = {
        // The third instruction has no signature.
        {0x00, 0x00, 0x10, 0x40, 0xEE, 0x00},
        // The input ends inside the third instruction.
        {0x00, 0x00, 0x10, 0x40, 0xA0, 0x00, 0x80},
    };
    for (const Bytes& input : bad)
    {
        CInstructionList list(m_Server);
        list.Add(Make(1, 0));
        CByteArray bytes = ToArray(input);
        CEdgeTable edges;
        EXPECT_NE(list.DisAssemble(bytes, edges), 0);
        EXPECT_EQ(list.GetSize(), 0);
        EXPECT_EQ(FromArray(bytes), input);
    }
}

TEST_F(CInstructionListTest, StoredFormKeepsNullEntries)
{
    CInstructionList list(m_Server);
    list.Add(Make(1, 0));
    list.Add(Make(2, 3));
    list.RemoveAt(0);
    CInstruction last = Make(3, 4);
    list.InsertAt(2, last); // leaves a null entry at 1
    list.InsertAt(0, last);
    list.RemoveAt(0);
    ASSERT_EQ(list.GetSize(), 3);

    MemoryRecordStream stream;
    list.Store(stream);
    CInstructionList back(m_Server);
    back.Add(Make(1, 9));
    stream.Rewind();
    back.Retrieve(stream);
    ASSERT_EQ(back.GetSize(), 3);
    CInstruction target(m_Server);
    EXPECT_EQ(back.GetAt(1, target), 0);
    EXPECT_EQ(back[0].GetID(), 2);
    EXPECT_EQ(back[2].GetID(), 3);
    EXPECT_EQ(back[2].GetNumOperands(), 1);
}

TEST_F(CInstructionListTest, DumpTexts)
{
    CInstructionList list(m_Server);
    CInstruction ld(m_Server);
    ld.SetID(1);
    const CAddressOperand i00 = Bit(AREA_I, 0, 0);
    ld.AddOperand(&i00);
    list.Add(ld);
    std::ostringstream text;
    CDumpContext dc(text);
    list.Dump(dc);
    EXPECT_EQ(text.str(), "LD      I0.0;\n");
}

TEST(CEdgeTableTest, CursorAndByteForm)
{
    CEdgeTable table;
    const BYTE usage[] = {5, 9};
    table.SetUsage(usage, 2);
    EXPECT_EQ(table.PopUsage(), 5);
    EXPECT_EQ(table.PopUsage(), 9);
    EXPECT_EQ(table.PopUsage(), 2);
    EXPECT_EQ(table.PopUsage(), 3);
    table.PushUsage(7);
    ASSERT_EQ(table.GetUsageCount(), 3);
    EXPECT_EQ(table.GetUsage()[2], 7);

    table.SetSeqNumber(0x1234);
    CByteArray bytes;
    table.GetByteArray(bytes);
    EXPECT_EQ(FromArray(bytes), (Bytes{0x34, 0x12, 0x00, 0x00, 0x03, 0x00, 5, 9, 7}));
    const CEdgeTable copy(bytes);
    EXPECT_EQ(copy.GetSeqNumber(), 0x1234);
    EXPECT_EQ(copy.GetUsageCount(), 3);

    // A form shorter than its header gives an empty table.
    CEdgeTable shortForm;
    shortForm = ToArray({1, 2, 3, 4});
    EXPECT_EQ(shortForm.GetSeqNumber(), 0);
    EXPECT_EQ(shortForm.GetUsageCount(), 0);
    EXPECT_EQ(shortForm.PopUsage(), 0);

    // A count beyond the bytes is refused; the table stays as it was.
    CEdgeTable kept(bytes);
    const LONG status = ZelCatchStatus([&] { kept = ToArray({1, 0, 0, 0, 0x10, 0x00, 1, 2}); });
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(kept.GetSeqNumber(), 0x1234);
    EXPECT_EQ(kept.GetUsageCount(), 3);

    kept.Reset();
    EXPECT_EQ(kept.GetUsageCount(), 0);
    EXPECT_EQ(kept.GetSeqNumber(), 0x1234);
}

} // namespace
