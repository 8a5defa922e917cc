// Tests of the controller's 10-byte pointer record.
#include <Ifaceset/codec/AnyPointerCodec.h>

#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

ADDRESS_STRUCT Addr(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    return ADDRESS_STRUCT{ADDR_DIRECT, size, area, offset};
}

TEST(AnyPointerCodecTest, EncodesTheRecordFieldsMostSignificantFirst)
{
    BYTE r[10] = {};
    ASSERT_EQ(AnyPointerCodec::Encode(Addr(OPSIZE_BYTE, AREA_V, 100), 0x1234, r), S_OK);
    const std::vector<BYTE> expected = {0x10, 0x02, 0x12, 0x34, 0x00, 0x01, 0x84, 0x00, 0x03, 0x20};
    EXPECT_EQ(std::vector<BYTE>(r, r + 10), expected);

    ASSERT_EQ(AnyPointerCodec::Encode(Addr(OPSIZE_BIT, AREA_M, 14 * 8 + 3), 1, r), S_OK);
    EXPECT_EQ(r[1], 0x01);
    EXPECT_EQ(r[5], 0x00);
    EXPECT_EQ(r[6], 0x83);
    EXPECT_EQ(r[9], 14 * 8 + 3);
}

TEST(AnyPointerCodecTest, RoundTripsEveryAreaAndSize)
{
    const MEMORY_AREA_MASK areas[] = {AREA_I, AREA_Q,  AREA_M, AREA_V, AREA_AI, AREA_AQ,
                                      AREA_S, AREA_SM, AREA_T, AREA_C, AREA_HC, AREA_AC};
    const OPERAND_SIZE sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD};
    for (MEMORY_AREA_MASK area : areas)
    {
        for (OPERAND_SIZE size : sizes)
        {
            const ADDRESS_STRUCT in = Addr(size, area, 1234);
            BYTE r[10] = {};
            ASSERT_EQ(AnyPointerCodec::Encode(in, 77, r), S_OK);
            ADDRESS_STRUCT out{};
            int n = 0;
            ASSERT_EQ(AnyPointerCodec::Decode(r, 10, out, &n), S_OK);
            EXPECT_EQ(out.m_eArea, area);
            EXPECT_EQ(out.m_eSize, size);
            EXPECT_EQ(out.m_ulOffset, 1234u);
            EXPECT_EQ(out.m_eMode, ADDR_DIRECT);
            EXPECT_EQ(n, 77);
        }
    }
}

TEST(AnyPointerCodecTest, RefusesWhatHasNoRecordAndLeavesTheOutputAlone)
{
    BYTE r[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(AnyPointerCodec::Encode(Addr(OPSIZE_BYTE, AREA_L, 0), 1, r), E_INVALIDARG);
    EXPECT_EQ(AnyPointerCodec::Encode(Addr(OPSIZE_STRING, AREA_V, 0), 1, r), E_INVALIDARG);
    EXPECT_EQ(AnyPointerCodec::Encode(ADDRESS_STRUCT{ADDR_INDIRECT, OPSIZE_BYTE, AREA_V, 0}, 1, r), E_INVALIDARG);
    EXPECT_EQ(AnyPointerCodec::Encode(Addr(OPSIZE_BYTE, AREA_V, 0), 0x10000, r), E_INVALIDARG);
    EXPECT_EQ(AnyPointerCodec::Encode(Addr(OPSIZE_BYTE, AREA_V, 0x200000), 1, r), E_INVALIDARG);
    EXPECT_EQ(r[0], 9);

    const BYTE good[10] = {0x10, 0x02, 0, 1, 0, 1, 0x84, 0, 0, 8};
    ADDRESS_STRUCT out = Addr(OPSIZE_WORD, AREA_T, 5);
    BYTE bad[10];
    std::copy(good, good + 10, bad);
    bad[0] = 0x11;
    EXPECT_EQ(AnyPointerCodec::Decode(bad, 10, out), E_INVALIDARG);
    std::copy(good, good + 10, bad);
    bad[6] = 0x99;
    EXPECT_EQ(AnyPointerCodec::Decode(bad, 10, out), E_INVALIDARG);
    std::copy(good, good + 10, bad);
    bad[9] = 9; // a byte address that does not start on a byte boundary
    EXPECT_EQ(AnyPointerCodec::Decode(bad, 10, out), E_INVALIDARG);
    EXPECT_EQ(AnyPointerCodec::Decode(good, 9, out), E_INVALIDARG);
    EXPECT_EQ(AnyPointerCodec::Decode(nullptr, 10, out), E_POINTER);
    EXPECT_EQ(out.m_eArea, AREA_T);
    EXPECT_EQ(AnyPointerCodec::Decode(good, 10, out), S_OK);
    EXPECT_EQ(out.m_ulOffset, 1u);
}

TEST(AnyPointerCodecTest, TheServerShapedBuildHandsOutTaskMemory)
{
    BYTE* p = nullptr;
    int n = 0;
    ASSERT_EQ(AnyPointerCodec::BuildAnyPointerFromAddrStruct(Addr(OPSIZE_WORD, AREA_C, 3), 5, &p, &n), S_OK);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(n, 10);
    ADDRESS_STRUCT out{};
    EXPECT_EQ(AnyPointerCodec::DecodeAnyPointerFromAddrStruct(p, n, &out), S_OK);
    EXPECT_EQ(out, Addr(OPSIZE_WORD, AREA_C, 3));
    CoTaskMemFree(p);
    EXPECT_EQ(AnyPointerCodec::BuildAnyPointerFromAddrStruct(Addr(OPSIZE_WORD, AREA_C, 3), 5, nullptr, &n), E_POINTER);
}

} // namespace
