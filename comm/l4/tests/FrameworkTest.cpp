// The transport framework: destinations, connection and process tables, traces.
#include "CApi.h"
#include "TestLinks.h"

#include <testing/ConnectionPointChecks.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{

// The member order matters: `journal` is declared before `link`, so it exists when the link takes
// its address and is destroyed only after the destructor body has released the link. The fixture
// holds one reference of its own, which keeps the raw pointer valid for the whole test.
struct Link
{
    Link() : link(new CJournalLink(&journal, "A")) { link->AddRef(); }
    ~Link() { link->Release(); }
    LinkJournal journal;
    CJournalLink* link;
};

// Only the second TSAP byte varies, so two destinations can share an IP address and still differ.
sCOMMZel_NETWORK_INFO Tcp(const char* ip, BYTE remoteTsap)
{
    sCOMMZel_NETWORK_INFO info{};
    info.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    in_addr address{};
    ::inet_pton(AF_INET, ip, &address);
    // inet_pton writes network byte order and the raw copy keeps it, so the first byte in memory
    // is the first octet: 192 for 192.168.0.5.
    std::memcpy(&info.m_sTCPIPInfo.m_lIPAddress, &address.s_addr, 4);
    info.m_sTCPIPInfo.m_byRemTSAP[0] = 0x02;
    info.m_sTCPIPInfo.m_byRemTSAP[1] = remoteTsap;
    return info;
}

// The second argument of TarvicStation is the process id, and it takes no part in equality:
// station 2 equals station 2 for processes 1 and 7. For TCP/IP the TSAP does count in equality but
// not in StationKey, so t1 and t2 differ under one key.
TEST(Framework, DestinationsCompareByTheirStation)
{
    const CDestInfo a(TarvicStation(2, 1)), b(TarvicStation(2, 7)), c(TarvicStation(3, 1));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    const CDestInfo t1(Tcp("192.168.0.5", 1)), t2(Tcp("192.168.0.5", 2));
    EXPECT_FALSE(t1 == t2);
    EXPECT_FALSE(a == t1);
    EXPECT_EQ(t1.m_strIPAddress, "192.168.0.5");
    EXPECT_EQ(t1.m_abyIPAddress[0], 192);
    EXPECT_EQ(t1.StationKey(), t2.StationKey());
    EXPECT_EQ(a.StationKey(), 2);
    EXPECT_FALSE(CDestInfo().IsValid());
    EXPECT_FALSE(CDestInfo(TarvicStation(-1)).IsValid());
    EXPECT_TRUE(a.IsValid());
}

// The connection count is per station, while uses are counted per process below it: three connects
// to station 2 still give a count of 1.
TEST(Framework, EveryProcessOfAStationIsCounted)
{
    Link l;
    const auto a = TarvicStation(2, 100), b = TarvicStation(2, 200);
    // A twice, B once: the link stays until all three uses are given up.
    ASSERT_EQ(l.link->ConnectAddress(a), S_OK);
    ASSERT_EQ(l.link->ConnectAddress(a), S_OK);
    ASSERT_EQ(l.link->ConnectAddress(b), S_OK);
    l.link->DisconnectAddress(b);
    EXPECT_EQ(l.link->GetConnectionCount(), 1);
    l.link->DisconnectAddress(a);
    EXPECT_EQ(l.link->GetConnectionCount(), 1);
    l.link->DisconnectAddress(a);
    EXPECT_EQ(l.link->GetConnectionCount(), 0);
    // A's disconnect does not drop B's link, whoever came first.
    l.link->ConnectAddress(a);
    l.link->ConnectAddress(b);
    l.link->DisconnectAddress(a);
    EXPECT_EQ(l.link->GetConnectionCount(), 1);
    // A process that has gone is forgotten; the link stays for B, and B releases it.
    l.link->ConnectAddress(a);
    // At this point A and B hold one use each. Deleting process 100 removes A's use, so the single
    // disconnect by B is enough to bring the count to 0.
    EXPECT_EQ(l.link->DelProcessID(100), S_OK);
    EXPECT_EQ(l.link->GetConnectionCount(), 1);
    l.link->DisconnectAddress(b);
    EXPECT_EQ(l.link->GetConnectionCount(), 0);
    // Process id -1 releases whatever the counts.
    l.link->ConnectAddress(a);
    l.link->ConnectAddress(b);
    l.link->DisconnectAddress(TarvicStation(2, -1));
    EXPECT_EQ(l.link->GetConnectionCount(), 0);
    EXPECT_TRUE(l.link->ProcessTable().empty());
}

TEST(Framework, ConnectionListMasksTheAddressAndIsTaskMemory)
{
    Link l;
    sCOMMZel_CONNECTION_INFO* list = nullptr;
    int count = -1;
    // With no connections the call succeeds but writes neither output, so the null pointer and the
    // -1 set above survive.
    EXPECT_EQ(l.link->GetAllConnections(&list, &count), S_OK);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(l.link->GetAllConnections(nullptr, &count), E_POINTER);
    // Bit 7 is masked off in the list: 0x82 is reported as 2, while 0x7F stays as it is.
    l.link->ConnectAddress(TarvicStation(0x82));
    l.link->ConnectAddress(TarvicStation(0x7F));
    ASSERT_EQ(l.link->GetAllConnections(&list, &count), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].m_sNetInfo.m_nPROFIBUSAddress, 2);
    EXPECT_EQ(list[1].m_sNetInfo.m_nPROFIBUSAddress, 0x7F);
    EXPECT_TRUE(list[0].m_bPermanent);
    // The caller owns the returned array. The pointer is reset before the next call, because an
    // empty list would leave the freed address in it.
    CoTaskMemFree(list);
    l.link->StopAll();
    list = nullptr;
    count = 0;
    EXPECT_EQ(l.link->GetAllConnections(&list, &count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(Framework, TracesShowStatusTextsAndHidePasswords)
{
    Link l;
    std::string out;
    // The hook captures `out` by reference, so the previous hook has to be put back before `out`
    // leaves scope.
    auto previous = ZelSetDebugOutputHook([&](const char* text) { out += text; });
    // The result is handed back unchanged whether or not tracing is on, so a caller can wrap a
    // return value in it.
    EXPECT_EQ(l.link->TraceHResult(eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED), eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    EXPECT_TRUE(out.empty()); // tracing off
    l.link->SetTracing(1);
    l.link->TraceHResult(eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    EXPECT_EQ(out, "\n\nError HRESULT : The operation requested is not supported\n\n\n");
    out.clear();
    EXPECT_EQ(l.link->TraceHResult(ZelResult(0xA0088FFF)), ZelResult(0xA0088FFF));
    EXPECT_TRUE(out.empty());
    // A legitimize job inside a link frame: the password bytes never reach the trace.
    BYTE frame[7 + 30] = {0x68, 33, 33, 0x68, 2, 0, 0x5C};
    // The PDU starts after seven link header bytes; the length byte 33 covers the last three of
    // them plus the 30 PDU bytes.
    BYTE* pdu = frame + 7;
    pdu[0] = 0x32, pdu[1] = 7, pdu[10] = 0, pdu[15] = 0x45, pdu[16] = 1;
    // The eight password bytes fill PDU offsets 22 to 29, the end of the frame. The dump has a hex
    // and an ASCII column, so both forms are searched for below.
    std::memcpy(pdu + 22, "SECRET!!", 8);
    l.link->HexDumpBuffer("frame\n", frame, sizeof(frame));
    EXPECT_EQ(out.find("53 45 43"), std::string::npos); // "SEC"
    EXPECT_EQ(out.find("SEC"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '*'), 8);
    out.clear();
    l.link->TraceString("AT+CPIN=4711\r");
    EXPECT_EQ(out.find("4711"), std::string::npos);
    out.clear();
    // A dump of 20 bytes: two rows, the second padded to the ASCII column.
    BYTE twenty[20] = {};
    l.link->HexDumpBuffer("t\n", twenty, 20);
    // Row 0010 holds the remaining 4 bytes. The 12 missing ones take three characters each, which
    // gives the 36 spaces.
    EXPECT_NE(out.find("0010:  00 00 00 00" + std::string(36, ' ') + " - ...."), std::string::npos);
    ZelSetDebugOutputHook(previous);
}

TEST(Framework, BaseResultsAndKeepAliveRequest)
{
    Link l;
    BYTE buffer[32] = {};
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, buffer);
    // Bytes 4 and 5 are zero here; the modem and radio tests overwrite them with a reference that
    // their fake station echoes.
    const BYTE expected[24] = {0x32, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x04, 0x01,
                               0x12, 0x0A, 0x10, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x0F, 0x18};
    EXPECT_EQ(length, 24);
    EXPECT_EQ(std::memcmp(buffer, expected, 24), 0);
    // The limit is inclusive, and a negative length is refused although it is smaller than the
    // buffer size.
    EXPECT_TRUE(CBaseComm::FitsInBuffer(1024, 1024));
    EXPECT_FALSE(CBaseComm::FitsInBuffer(1025, 1024));
    EXPECT_FALSE(CBaseComm::FitsInBuffer(-1, 1024));
    ICommZelL4* l4 = l.link;
    EXPECT_EQ(l4->LifeList(0), E_NOTIMPL);
    EXPECT_EQ(l4->GetPDUSize(TarvicStation(2), &length), E_NOTIMPL);
    LONG flag = 0;
    EXPECT_EQ(l4->Is11bit(&flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(l4->DoRoleSwap(nullptr), E_POINTER);
    EXPECT_EQ(l4->SCP_Open(nullptr), E_POINTER);
    INotifyZel* notify = nullptr;
    // A successful QueryInterface adds a reference, so `notify` needs its own Release besides the
    // one in the fixture.
    ASSERT_EQ(l4->QueryInterface(INotifyZel::iid, reinterpret_cast<void**>(&notify)), S_OK);
    EXPECT_EQ(notify->FoundStation(nullptr), E_NOTIMPL);
    notify->Release();
}

TEST(TransportFramework, EnumeratesItsOneConnectionPoint)
{
    CComPtr<ICommZelL4> link(static_cast<ICommZelL4*>(new CApiCable()));
    ExpectTheOneConnectionPoint(link, INotifyZel::iid);
}

} // namespace
