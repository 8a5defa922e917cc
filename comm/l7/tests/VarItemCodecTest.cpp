// The encodings of one memory item, with the worked examples of the item layouts.
#include "VarItemCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

sCOMMZel_MEM_STRUCT Item(DWORD area, LONG type, LONG offset, LONG bit, LONG count)
{
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_dwMemoryArea = area;
    item.m_sAddress.m_eMemType = type;
    item.m_sAddress.m_nByteOffset = offset;
    item.m_sAddress.m_nBitOffset = bit;
    item.m_nNumberOfAddr = count;
    return item;
}

TEST(VarItemCodec, AnyPointersOfTheWorkedExamples)
{
    struct Case
    {
        sCOMMZel_MEM_STRUCT item;
        std::vector<BYTE> expected;
    };
    const Case cases[] = {
        {Item(132, 1, 10, 3, 1), {0x10, 0x01, 0x00, 0x01, 0x00, 0x01, 0x84, 0x00, 0x00, 0x53}},
        {Item(132, 4, 100, 0, 1), {0x10, 0x04, 0x00, 0x01, 0x00, 0x01, 0x84, 0x00, 0x03, 0x20}},
        {Item(31, 31, 37, 0, 1), {0x10, 0x1F, 0x00, 0x01, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x25}},
        // The bit offset of a byte item is not encoded.
        {Item(131, 2, 2, 5, 1), {0x10, 0x02, 0x00, 0x01, 0x00, 0x00, 0x83, 0x00, 0x00, 0x10}},
    };
    for (const Case& c : cases)
    {
        BYTE out[10] = {};
        ASSERT_EQ(EncodeAnyPointer(c.item, out), S_OK);
        EXPECT_EQ(std::vector<BYTE>(out, out + 10), c.expected);
        BYTE itemBytes[12] = {};
        ASSERT_EQ(EncodeVarSpec(c.item, itemBytes), S_OK);
        EXPECT_EQ(itemBytes[0], 0x12);
        EXPECT_EQ(itemBytes[1], 0x0A);
        EXPECT_EQ(std::vector<BYTE>(itemBytes + 2, itemBytes + 12), c.expected);
    }
}

TEST(VarItemCodec, MismatchedTypeAndAreaWritesNothing)
{
    for (const sCOMMZel_MEM_STRUCT& item : {Item(6, 2, 0, 0, 1), Item(132, 31, 0, 0, 1), Item(30, 4, 0, 0, 1)})
    {
        BYTE out[12];
        std::fill(out, out + 12, 0xEE);
        EXPECT_EQ(EncodeAnyPointer(item, out), eCOMMZel_ERROR_AREA_TYPE_MISMATCH);
        EXPECT_EQ(EncodeVarSpec(item, out), eCOMMZel_ERROR_AREA_TYPE_MISMATCH);
        EXPECT_EQ(std::vector<BYTE>(out, out + 12), std::vector<BYTE>(12, 0xEE));
    }
    EXPECT_EQ(CheckAreaType(Item(7, 5, 0, 0, 1)), S_OK);
}

TEST(VarItemCodec, DecodeIsTheInverseOfEncode)
{
    const BYTE vb10[10] = {0x10, 0x02, 0x00, 0x01, 0x00, 0x01, 0x84, 0x00, 0x00, 0x50};
    sCOMMZel_MEM_STRUCT item{};
    DecodeAnyPointerBytes(vb10, &item);
    EXPECT_EQ(item.m_sAddress.m_nByteOffset, 10);
    EXPECT_EQ(item.m_sAddress.m_nBitOffset, 0);
    EXPECT_EQ(item.m_nNumberOfAddr, 1);
    EXPECT_EQ(item.m_sAddress.m_dwMemoryArea, 132u);
    const BYTE bit[10] = {0x10, 0x01, 0x00, 0x01, 0x00, 0x01, 0x84, 0x00, 0x00, 0x53};
    DecodeAnyPointerBytes(bit, &item);
    EXPECT_EQ(item.m_sAddress.m_nByteOffset, 10);
    EXPECT_EQ(item.m_sAddress.m_nBitOffset, 3);
    const BYTE timer[10] = {0x10, 0x1F, 0x00, 0x01, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x25};
    DecodeAnyPointerBytes(timer, &item);
    EXPECT_EQ(item.m_sAddress.m_nByteOffset, 37);
}

TEST(VarItemCodec, AccessResultsAndDataItemSizes)
{
    const BYTE results[3] = {0xFF, 0xFF, 0x0A};
    int index = -1;
    EXPECT_EQ(AccessResultsToStatus(results, 3, &index), eCOMMZel_ERROR_OBJECT_LENGTH);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(AccessResultsToStatus(nullptr, 1, &index), E_POINTER);
    const std::pair<BYTE, HRESULT> table[] = {
        {0xFF, S_OK},
        {0x01, eCOMMZel_ERROR_HARDWARE_FAULT},
        {0x03, eCOMMZel_ERROR_OBJ_ACCESS},
        {0x05, eCOMMZel_ERROR_ADDRESS},
        {0x06, eCOMMZel_ERROR_DATA_TYPE},
        {0x07, eCOMMZel_ERROR_DATA_TYPE_INCONSISTENT},
        {0x0A, eCOMMZel_ERROR_OBJECT_LENGTH},
        {0x42, eCOMMZel_ERROR_UNKNOWN},
    };
    for (const auto& [result, status] : table)
        EXPECT_EQ(ItemAccessStatus(result), status) << int(result);
    EXPECT_EQ(ResponseDataBytes(4, 0x0010), 2);
    EXPECT_EQ(ResponseDataBytes(9, 0x0005), 5);
    EXPECT_EQ(ResponseDataBytes(3, 0x0001), 1);
    EXPECT_EQ(ResponseDataBytes(2, 0x0010), 0);
    EXPECT_LT(eCOMMZel_ERROR_OBJECT_LENGTH, 0);
}

TEST(VarItemCodec, WriteValuesTurnToTheControllersOrderAndStayInsideTheItem)
{
    BYTE word[4] = {0x34, 0x12, 0x78, 0x56};
    sCOMMZel_MEM_STRUCT item = Item(132, 4, 0, 0, 2);
    item.m_pData = word;
    item.m_nDataLength = 4;
    std::vector<BYTE> out;
    EXPECT_EQ(AppendValue(item, 2, 0, out), 4);
    EXPECT_EQ(out, (std::vector<BYTE>{0x12, 0x34, 0x56, 0x78}));
    // A counter's 3-byte value travels as 4 bytes, a timer's as 6.
    BYTE counter[3] = {0x00, 0x02, 0x01};
    item = Item(30, 30, 0, 0, 1);
    item.m_pData = counter;
    item.m_nDataLength = 3;
    out.clear();
    EXPECT_EQ(AppendValue(item, 1, 0, out), 3);
    EXPECT_EQ(out, (std::vector<BYTE>{0x00, 0x01, 0x02, 0x00}));
    item = Item(31, 31, 0, 0, 1);
    item.m_pData = counter;
    item.m_nDataLength = 3;
    out.clear();
    EXPECT_EQ(AppendValue(item, 1, 0, out), 5);
    EXPECT_EQ(out, (std::vector<BYTE>{0, 0, 0, 0x01, 0x02, 0x00}));
    // Three bytes asked, one given: the missing bytes go as 0 and nothing past the data is read.
    BYTE one[1] = {0xAB};
    item = Item(132, 2, 0, 0, 3);
    item.m_pData = one;
    item.m_nDataLength = 1;
    out.clear();
    EXPECT_EQ(AppendValue(item, 3, 0, out), 3);
    EXPECT_EQ(out, (std::vector<BYTE>{0xAB, 0, 0, 0}));
}

} // namespace
