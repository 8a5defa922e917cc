// The client-side connection description: defaults, TCP/IP addresses, comparison and copying.
#include <Ifaceset/sysblock/PdNetworkInfo.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(PdNetworkInfoTest, ANewDescriptionHasTheDefaultsAndTheProcessId)
{
    PdNetworkInfo info;
    EXPECT_EQ(info.GetNetworkType(), eCOMMZel_NETWORK_TYPE_INVALID);
    EXPECT_EQ(info.GetStationAddress(), 2);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_byLocTSAP[0], 0x50);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_byLocTSAP[1], 0x64);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_byRemTSAP[0], 0x50);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_byRemTSAP[1], 0x64);
    EXPECT_EQ(static_cast<DWORD>(info.GetInfo().m_lProcessID), PdNetworkInfo::CurrentProcessId());
    EXPECT_TRUE(info.GetIPAddressText().IsEmpty());
}

TEST(PdNetworkInfoTest, AnIPAddressMakesATcpDestinationAndZeroChangesNothing)
{
    PdNetworkInfo info;
    info.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    EXPECT_FALSE(info.SetIPAddress(0));
    EXPECT_EQ(info.GetNetworkType(), eCOMMZel_NETWORK_TYPE_Tarvic);

    EXPECT_TRUE(info.SetIPAddress(0x0A01A8C0));
    EXPECT_EQ(info.GetNetworkType(), eCOMMZel_NETWORK_TYPE_TCPIP);
    EXPECT_EQ(info.GetIPAddressText(), "192.168.1.10");
    EXPECT_EQ(info.GetParsedIPAddress(), 0x0A01A8C0u);
}

TEST(PdNetworkInfoTest, AssignTakesATcpAddressWithDefaultTsapsAndItsBytesFirstOctetFirst)
{
    sCOMMZel_NETWORK_INFO raw{};
    raw.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    raw.m_lProcessID = 4242;
    raw.m_sTCPIPInfo.m_lIPAddress = static_cast<LONG>(0x0A01A8C0);
    raw.m_sTCPIPInfo.m_byLocTSAP[0] = raw.m_sTCPIPInfo.m_byRemTSAP[1] = 0x11;
    raw.m_sTCPIPInfo.m_bUseLifeListTimeout = 1;
    PdNetworkInfo info;
    info.Assign(raw);
    EXPECT_EQ(info.GetIPAddressText(), "192.168.1.10");
    const BYTE expected[4] = {192, 168, 1, 10};
    EXPECT_EQ(std::memcmp(info.GetIPBytes(), expected, 4), 0);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_byLocTSAP[0], 0x50);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_byRemTSAP[1], 0x64);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_bUseLifeListTimeout, 1);
    EXPECT_EQ(static_cast<DWORD>(info.GetInfo().m_lProcessID), PdNetworkInfo::CurrentProcessId());

    // No address: still a TCP/IP destination, without text or bytes.
    raw.m_sTCPIPInfo.m_lIPAddress = 0;
    info.Assign(raw);
    EXPECT_EQ(info.GetNetworkType(), eCOMMZel_NETWORK_TYPE_TCPIP);
    EXPECT_TRUE(info.GetIPAddressText().IsEmpty());
    EXPECT_EQ(info.GetParsedIPAddress(), 0u);
}

TEST(PdNetworkInfoTest, EqualityComparesWhatTheNetworkTypeUses)
{
    PdNetworkInfo a;
    PdNetworkInfo b;
    a.SetIPAddress(0x0A01A8C0);
    b.SetIPAddress(0x0A01A8C0);
    EXPECT_TRUE(a == b);
    b.GetInfo().m_sTCPIPInfo.m_byRemTSAP[1] = 0x01;
    EXPECT_FALSE(a == b) << "same address, other remote TSAP";

    PdNetworkInfo c;
    PdNetworkInfo d;
    c.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    d.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    c.SetStationAddress(4);
    d.SetStationAddress(4);
    d.GetInfo().m_sTCPIPInfo.m_lIPAddress = 77;
    EXPECT_TRUE(c == d) << "Tarvic: the IP part does not count";
    d.SetStationAddress(5);
    EXPECT_FALSE(c == d);
    d.SetStationAddress(4);
    d.GetInfo().m_lProcessID = 1;
    EXPECT_FALSE(c == d);
}

TEST(PdNetworkInfoTest, ACopyCarriesTheCopyingProcessId)
{
    PdNetworkInfo source;
    source.SetIPAddress(0x0100007F);
    source.GetInfo().m_lProcessID = 12345;
    PdNetworkInfo copy(source);
    EXPECT_EQ(copy.GetIPAddress(), 0x0100007Fu);
    EXPECT_EQ(copy.GetIPAddressText(), "127.0.0.1");
    EXPECT_EQ(static_cast<DWORD>(copy.GetInfo().m_lProcessID), PdNetworkInfo::CurrentProcessId());
    copy = copy;
    EXPECT_EQ(copy.GetIPAddress(), 0x0100007Fu);
}

} // namespace
