// The transport request blocks: the response conversion and the connect address in both
// directions; the device's pools of request blocks and buffers for the engine.
#include <mtransk/TranCodes.h>

#include <mtransk/QnL4Engine.h>

#include <kernel/LowMemoryArena.h>

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

TEST(TranCodesTest, EngineResponsesBecomeTransportResponses)
{
    const std::pair<WORD, WORD> cases[] = {
        {L4_RSP_OK, OK_RESP},
        {L4_RSP_OK_EOM, OK_EOM_RESP},
        {L4_RSP_ERR_SEQUENCE, INVALID_REQ},
        {L4_RSP_ERR_RESOURCE, NO_RESOURCES},
        {L4_RSP_ERR_REF, UNKNOWN_REFERENCE},
        {L4_RSP_ERR_LOC_ABORT, OK_CLOSED_RESP},
        {L4_RSP_ERR_REM_NET, REM_ABORT},
        {L4_RSP_ERR_LOWER_LAYER, NETWORK_ERROR},
        {L4_RSP_ERR_PROTOCOL, PROTOCOL_ERR},
        {L4_RSP_ERR_TIMEOUT, LOC_TIMEOUT},
        {L4_RSP_ERR_OWN_ADDR, ILLEGAL_ADDRESS},
        {L4_RSP_ERR_SYS_PATH, ILLEGAL_REQ},
        {L4_RSP_ERR_WITHDRAW, ILLEGAL_REQ},
        {0, ILLEGAL_REQ},
    };
    for (const auto& [engine, transport] : cases)
        EXPECT_EQ(TranConvertRspLSAToSCI(engine), transport) << "engine response " << engine;
    // Each conversion traces the engine response by its name, or by its number.
    {
        mtransktest::TraceCapture trace;
        TranConvertRspLSAToSCI(L4_RSP_ERR_TIMEOUT);
        TranConvertRspLSAToSCI(0x7F);
        EXPECT_TRUE(trace.Has("TRA/TranConvertRspLSAToSCI():response = L4_RSP_ERR_TIMEOUT\n")) << trace.Text();
        EXPECT_TRUE(trace.Has("TRA/TranConvertRspLSAToSCI():response = 127\n")) << trace.Text();
    }
    EXPECT_STREQ(TranCodeName(CLOSE_REQ, g_scpOpcodeNames), "CLOSE_REQ");
    EXPECT_STREQ(TranCodeName(7, g_tranResponseNames), "OK_CLOSED_RESP");
    EXPECT_STREQ(TranCodeName(99, g_l4OpcodeNames), "99");
    EXPECT_STREQ(TranCodeName(3, g_scpOpcodeNames + 15), "03"); // an empty table
}

// The device-layer transport's connect address: local selector 01 00, the station in a
// 12-byte remote address, remote selector 02 01.
Bytes StationAddress(BYTE station)
{
    return Bytes{0, 2, 1, 0, 12, 1, 0, 0, 0, station, 0, 0, 0, 0, 0, 1, 0, 2, 2, 0};
}

Bytes Field(const BYTE* record, int lengthIndex)
{
    const L4_ADDRESS_FIELDS f = TranAddressFields(record);
    return Bytes(f.field[lengthIndex - 3], f.field[lengthIndex - 3] + f.length[lengthIndex - 3]);
}

TEST(TranConnectAddressTest, MalformedAddressesAreRefusedAndLeaveTheRecord)
{
    const Bytes cases[] = {
        {0, 2, 1},                            // three bytes
        {2, 2, 1, 0, 5, 0, 0, 0, 0, 9, 1, 1}, // routed 2
        {0, 2, 1, 0, 40, 0, 0, 0},            // remote address past the end
        {0, 2, 1, 0, 3, 0, 0, 9, 1, 1},       // no station byte in the remote address
        {1, 0, 5, 0, 0, 0, 0, 9, 1, 1},       // routed without the routing-part bytes
    };
    for (const Bytes& address : cases)
    {
        BYTE record[kL4AddressSize];
        std::memset(record, 0xAA, sizeof(record));
        bool wildcard = true;
        EXPECT_FALSE(parse_connect_address(record, address.data(), address.size(), 3, kAddressFormActive, &wildcard));
        EXPECT_FALSE(wildcard);
        EXPECT_EQ(record[0], 0xAA);
    }
}

TEST(TranConnectAddressTest, AnActiveAddressNamesTheStationAndWidensSelectors)
{
    const Bytes address = {0, 1, 7, 12, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 1, 0, 1, 3};
    BYTE record[kL4AddressSize] = {};
    bool wildcard = true;
    ASSERT_TRUE(parse_connect_address(record, address.data(), address.size(), 3, kAddressFormActive, &wildcard));
    EXPECT_FALSE(wildcard);
    EXPECT_EQ(TranWord(record, 0), 250);
    EXPECT_EQ(record[2], 3);
    EXPECT_EQ(Field(record, 5), (Bytes{7, 0}));
    EXPECT_EQ(Field(record, 8), (Bytes{9}));
    EXPECT_EQ(Field(record, 9), (Bytes{3, 0}));
    EXPECT_TRUE(Field(record, 11).empty());

    // The fixed remote-address form: the station moves into route 2b and station 2 is 1.
    ASSERT_TRUE(parse_connect_address(record, address.data(), address.size(), 3, kAddressFormFixed, &wildcard));
    EXPECT_EQ(Field(record, 8), (Bytes{9}));
    EXPECT_EQ(Field(record, 11), (Bytes{1}));
}

TEST(TranConnectAddressTest, ADpAddressWithEmptyRoutesGetsSixZeroBytesForBoth)
{
    const Bytes address = {1, 1, 7, 12, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 1, 0, 1, 3, 0, 0};
    BYTE record[kL4AddressSize] = {};
    bool wildcard = false;
    ASSERT_TRUE(parse_connect_address(record, address.data(), address.size(), 0, kAddressFormDp, &wildcard));
    EXPECT_EQ(Field(record, 3), Bytes(6, 0));
    EXPECT_EQ(Field(record, 7), Bytes(6, 0));
    EXPECT_EQ(Field(record, 5), (Bytes{7})); // DP selectors stay one byte
}

TEST(TranConnectAddressTest, APassiveAddressOfZerosIsAWildcard)
{
    // The remote address names a station, yet every selector is zero: still a wildcard.
    const Bytes address = {0, 2, 0, 0, 12, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0};
    bool wildcard = false;
    EXPECT_TRUE(parse_connect_address(nullptr, address.data(), address.size(), 0, kAddressFormPassive, &wildcard));
    EXPECT_TRUE(wildcard);
    EXPECT_TRUE(parse_connect_address(nullptr, StationAddress(4).data(), 20, 0, kAddressFormPassive, &wildcard));
    EXPECT_FALSE(wildcard);
}

TEST(TranConnectAddressTest, ThePartnersAddressIsWrittenBackInTheConnectFormat)
{
    BYTE record[kL4AddressSize] = {};
    bool wildcard = false;
    const Bytes address = StationAddress(6);
    ASSERT_TRUE(parse_connect_address(record, address.data(), address.size(), 2, kAddressFormActive, &wildcard));
    BYTE segment[64];
    std::memset(segment, 0xEE, sizeof(segment));
    segment[0] = 0;
    const size_t length = write_partner_address(record, segment);
    ASSERT_EQ(length, address.size());
    // Five bytes of the remote address are left as they were.
    for (int i = 10; i <= 14; ++i)
        segment[i] = 0;
    EXPECT_EQ(Bytes(segment, segment + length), address);
}

} // namespace

namespace
{

// The device's pools for the engine: request blocks on a free list through their link word,
// buffers in a ring of 755; both hand out the oldest first, across the ring's end.
TEST(TranPoolsTest, RequestBlocksAndBuffersComeBackInTheOrderTheyWereGiven)
{
    auto device = std::make_unique<TRAN_DEVICE>();
    std::vector<BYTE*> apbs;
    for (int i = 0; i < 3; ++i)
    {
        apbs.push_back(static_cast<BYTE*>(LowMemoryArena::Allocate(apb::size)));
        std::memset(apbs.back(), 0xEE, apb::size);
        QnL4_FREE_LOWER_RQB(apbs.back(), device.get());
    }
    for (BYTE* expected : apbs)
    {
        BYTE* apb = QnL4_ALLOC_LOWER_RQB(device.get());
        EXPECT_EQ(apb, expected);
        QnL4_FREE_LOWER_RQB(apb, device.get()); // back at the tail
    }
    for (BYTE* expected : apbs)
        EXPECT_EQ(QnL4_ALLOC_LOWER_RQB(device.get()), expected);
    EXPECT_EQ(QnL4_ALLOC_LOWER_RQB(device.get()), nullptr);
    EXPECT_EQ(device->lower_rqb_tail, nullptr);

    // The ring: fill it, take part of it, refill across its end, drain it in order.
    std::vector<BYTE> storage(2000);
    for (int i = 0; i < 755; ++i)
        ASSERT_EQ(QnL4_FREE_LOWER_MEM(&storage[i], device.get()), 1);
    EXPECT_EQ(device->lower_mem_count, 755u);
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(QnL4_ALLOC_LOWER_MEM(244, device.get()), &storage[i]);
    for (int i = 755; i < 1455; ++i)
        ASSERT_EQ(QnL4_FREE_LOWER_MEM(&storage[i], device.get()), 1);
    for (int i = 700; i < 1455; ++i)
        ASSERT_EQ(QnL4_ALLOC_LOWER_MEM(244, device.get()), &storage[i]) << i;
    EXPECT_EQ(QnL4_ALLOC_LOWER_MEM(244, device.get()), nullptr);
    EXPECT_EQ(device->lower_mem_count, 0u);
    for (BYTE* apb : apbs)
        LowMemoryArena::Free(apb);
}

} // namespace
