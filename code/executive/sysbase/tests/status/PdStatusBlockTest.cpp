// Status unpacking from crafted controller blocks: records, values, pointers, EOS data and
// forced states; truncated and malformed blocks are refused.
#include "Sysbase/status/PdStatusBlock.h"

#include "Sysbase/status/PdEosStatBase.h"
#include "Sysbase/code/PdInstruction.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Feeds hand-written bytes to the status readers and checks what they make of them. The block path
// runs from SplitRecords, which yields start and length of each record, through the flag readers
// of PdInstruction and ReadValue, whose offsets count from the record's length byte, to
// DecodeIndirect, which turns a raw pointer into an address. The EOS and forced-state tests need
// no block: they start from an EOS_STATUS_DATA descriptor and from a tree of forced addresses. The
// tests share no state.
TEST(PdStatusBlockTest, RecordsGivePowerFlowAndValues)
{
    // Two records: LD with Stk0 and ENO and Valid; a move with ENO, Valid, value 0x1234 at
    // offset 3 and a pointer to VB100 at offset 5.
    const std::vector<BYTE> block = {2, 0xC1, 0x00, 8, 0xC0, 0x01, 0x12, 0x34, 0x08, 0x00, 0x00, 0x64};
    std::vector<PdStatusBlock::Record> records;
    ASSERT_TRUE(PdStatusBlock::SplitRecords(block.data(), static_cast<DWORD>(block.size()), 0, 0, records));
    ASSERT_EQ(records.size(), 2u);
    // The first record is its length byte 2 and two more bytes, so the second starts at index 3.
    // There the length byte is 8, and m_nLength counts that byte as well: 9.
    EXPECT_EQ(records[1].m_nStart, 3u);
    EXPECT_EQ(records[1].m_nLength, 9u);

    PdInstruction load(nullptr, true);
    load.ReadTopOfStack(block.data() + records[0].m_nStart);
    load.ReadENO(block.data() + records[0].m_nStart);
    load.ReadValid(block.data() + records[0].m_nStart);
    EXPECT_EQ(load.GetStk0(), 1);
    EXPECT_EQ(load.GetENO(), 1);
    EXPECT_EQ(load.CalculatePowerFlow(1), 1);

    const BYTE* pMove = block.data() + records[1].m_nStart;
    PdInstruction move(nullptr, true);
    move.ReadZeroFlag(pMove);
    move.ReadENO(pMove);
    EXPECT_EQ(move.GetZeroFlag(), 1);
    DWORD value = 0;
    ASSERT_TRUE(PdStatusBlock::ReadValue(pMove, records[1].m_nLength, 3, 2, true, value));
    EXPECT_EQ(value, 0x1234u);
    DWORD pointer = 0;
    ASSERT_TRUE(PdStatusBlock::ReadValue(pMove, records[1].m_nLength, 5, 4, true, pointer));
    // The bytes 08 00 00 64 were read as 0x08000064: code 0x08 stands for V, and the remaining
    // 0x64 is byte 100.
    const ADDRESS_STRUCT target = PdStatusBlock::DecodeIndirect(pointer, OPSIZE_BYTE);
    EXPECT_EQ(target.m_eArea, AREA_V);
    EXPECT_EQ(target.m_ulOffset, 100u);
    EXPECT_EQ(target.m_eMode, ADDR_DIRECT);
    // A value past the record's end is refused.
    EXPECT_FALSE(PdStatusBlock::ReadValue(pMove, records[1].m_nLength, 7, 4, true, value));
    // Offset -1 would reach back to the last byte of the record before, so negative offsets are
    // refused like those past the end.
    EXPECT_FALSE(PdStatusBlock::ReadValue(pMove, records[1].m_nLength, -1, 1, true, value));
}

TEST(PdStatusBlockTest, TruncatedOrShortBlocksAreRefused)
{
    std::vector<PdStatusBlock::Record> records;
    const std::vector<BYTE> truncated = {2, 0xC1, 0x00, 8, 0xC0};
    // The second record announces eight bytes but one follows. Although the first record is whole,
    // the list stays empty.
    EXPECT_FALSE(PdStatusBlock::SplitRecords(truncated.data(), 5, 0, 0, records));
    EXPECT_TRUE(records.empty());
    const std::vector<BYTE> one = {0};
    // The third argument is the cursor, the fourth the number of records asked for. The 0 passed
    // as that number above does not limit the split: both records came back.
    EXPECT_TRUE(PdStatusBlock::SplitRecords(one.data(), 1, 0, 1, records)) << "n = 0 is one byte";
    EXPECT_FALSE(PdStatusBlock::SplitRecords(one.data(), 1, 0, 2, records)) << "fewer records than asked";
    EXPECT_FALSE(PdStatusBlock::SplitRecords(one.data(), 1, 5, 1, records)) << "cursor past the end";
}

TEST(PdStatusBlockTest, PointersDecodeByAreaCode)
{
    struct Case
    {
        DWORD pointer;
        MEMORY_AREA_MASK area;
        DWORD offset;
    };
    // T has two codes here. Under 0x05 the offset is the element number (0x25 = 37); under 0x09 it
    // is halved (0x4A = 74, giving 37), as it is for C under 0x0A (10 gives 5). In the last case
    // 0xE8 & 0x1F is 0x08, hence V.
    const Case cases[] = {
        {0x00000004, AREA_I, 4}, {0x01000002, AREA_Q, 2},   {0x05000025, AREA_T, 37}, {0x0900004A, AREA_T, 37},
        {0x0A00000A, AREA_C, 5}, {0x1F000010, AREA_SD, 16}, {0xE8000010, AREA_V, 16}, // top three bits take no part
    };
    for (const Case& c : cases)
    {
        const ADDRESS_STRUCT a = PdStatusBlock::DecodeIndirect(c.pointer, OPSIZE_WORD);
        EXPECT_EQ(a.m_eArea, c.area) << std::hex << c.pointer;
        EXPECT_EQ(a.m_ulOffset, c.offset) << std::hex << c.pointer;
    }
    // Code 0x07 gives no area. Size is reset along with mode and area, so the OPSIZE_WORD passed
    // in does not survive.
    const ADDRESS_STRUCT invalid = PdStatusBlock::DecodeIndirect(0x07000001, OPSIZE_WORD);
    EXPECT_EQ(invalid.m_eMode, ADDR_INVALID);
    EXPECT_EQ(invalid.m_eSize, OPSIZE_UNDEFINED);
    EXPECT_EQ(invalid.m_eArea, AREA_NONE);
}

ADDRESS_STRUCT Address(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = area;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

TEST(PdStatusBlockTest, EosDataUnpackWithinTheirBuffer)
{
    BYTE bytes[] = {0x81, 0x12, 0x34, 0x56, 0x78};
    BYTE* pBuffer = bytes;
    DWORD length = sizeof(bytes);
    EOS_STATUS_DATA data{&pBuffer, 1, -1, &length};
    BYTE extra = 0;
    EXPECT_EQ(PdEosStatBase::UnpackStatusData(data, Address(AREA_V, OPSIZE_WORD, 0), extra), 0x1234u);
    // Offset -1 means unplaced: reading starts at the first byte, low byte first, so 81 12 gives
    // 0x1281. A placed word is read high byte first.
    data.m_nOffset = -1;
    EXPECT_EQ(PdEosStatBase::UnpackStatusData(data, Address(AREA_V, OPSIZE_WORD, 0), extra), 0x1281u)
        << "unplaced data are read as stored";
    // A timer takes three bytes: 0x81 goes to extra, and 12 34 is read low byte first even though
    // the data are placed.
    data.m_nOffset = 0;
    EXPECT_EQ(PdEosStatBase::UnpackStatusData(data, Address(AREA_T, OPSIZE_WORD, 37), extra), 0x3412u);
    EXPECT_EQ(extra, 0x81);
    data.m_nBit = 7;
    EXPECT_EQ(PdEosStatBase::UnpackStatusData(data, Address(AREA_V, OPSIZE_BIT, 0), extra), 1u);
    // Offset 2 plus four bytes needs a buffer of six; this one has five.
    data.m_nOffset = 2;
    data.m_nBit = -1;
    EXPECT_EQ(PdEosStatBase::UnpackStatusData(data, Address(AREA_V, OPSIZE_DWORD, 0), extra), 0u)
        << "a double word that runs past the buffer gives nothing";
    // Without a length there is no bound to check against, so both readers give 0.
    data.m_pnLength = nullptr;
    EXPECT_EQ(PdEosStatBase::UnpackStatusData(data, Address(AREA_V, OPSIZE_BYTE, 0), extra), 0u);
    EXPECT_EQ(PdEosStatBase::PreserveTCData(data), 0u);
}

// The public using-declaration lets the tests call GetForcedEffect directly, without an object.
class ForcedProbe final : public PdStatBase
{
public:
    using PdStatBase::GetForcedEffect;
};

TEST(PdStatusBlockTest, ForcedStates)
{
    PdForcedTree forced;
    // Bits 8 to 15 make up IB1 and leave IB0 free. IW0 is therefore partly forced, while IB1 is
    // only indirectly forced: its bits are in the tree, the byte itself is not.
    for (DWORD bit = 8; bit < 16; ++bit)
        forced.SetAt(Address(AREA_I, OPSIZE_BIT, bit), nullptr);
    forced.SetAt(Address(AREA_V, OPSIZE_WORD, 100), nullptr);
    EXPECT_EQ(ForcedProbe::GetForcedEffect(forced, Address(AREA_I, OPSIZE_BIT, 8)), eACTUALLY_FORCED);
    EXPECT_EQ(ForcedProbe::GetForcedEffect(forced, Address(AREA_I, OPSIZE_WORD, 0)), ePARTIALLY_FORCED)
        << "last bits forced, first not";
    EXPECT_EQ(ForcedProbe::GetForcedEffect(forced, Address(AREA_I, OPSIZE_BYTE, 1)), eINDIRECTLY_FORCED);
    EXPECT_EQ(ForcedProbe::GetForcedEffect(forced, Address(AREA_V, OPSIZE_WORD, 100)), eACTUALLY_FORCED);
    // VW100 covers bytes 100 and 101. VB101 lies wholly inside it; VD99, bytes 99 to 102, reaches
    // past it on both sides.
    EXPECT_EQ(ForcedProbe::GetForcedEffect(forced, Address(AREA_V, OPSIZE_BYTE, 101)), eINDIRECTLY_FORCED);
    EXPECT_EQ(ForcedProbe::GetForcedEffect(forced, Address(AREA_V, OPSIZE_DWORD, 99)), ePARTIALLY_FORCED);
    EXPECT_EQ(ForcedProbe::GetForcedEffect(forced, Address(AREA_M, OPSIZE_BYTE, 100)), eNOT_FORCED);
}
} // namespace
