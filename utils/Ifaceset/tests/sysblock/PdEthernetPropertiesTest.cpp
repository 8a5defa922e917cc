// Tests of the Ethernet address value: checked setting and the stored form.
#include "Ifaceset/sysblock/PdEthernetProperties.h"
#include "Ifaceset/object/StatusCode.h"

#include "../MemoryRecordStream.h"

#include <gtest/gtest.h>

namespace
{

TEST(PdEthernetPropertiesTest, SetsAllThreeForms)
{
    PdEthernetProperties ip;
    EXPECT_EQ(ip.SetIPAddress(CString("192.168.0.1")), 1);
    EXPECT_EQ(ip.GetIPAddressAsString(), "192.168.0.1");
    EXPECT_EQ(ip.GetIPAddressAsDWORD() & 0xFF, 192u);
    const BYTE* b = ip.GetIPAddressAsBYTE();
    EXPECT_EQ(b[0], 192);
    EXPECT_EQ(b[1], 168);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 1);
}

TEST(PdEthernetPropertiesTest, RefusedTextsLeaveNoAddress)
{
    for (const char* text : {"0.0.0.0", "255.255.255.255", "no address", ""})
    {
        PdEthernetProperties ip;
        ip.SetIPAddress(CString("10.0.0.1"));
        EXPECT_EQ(ip.SetIPAddress(CString(text)), 0) << text;
        EXPECT_EQ(ip.GetIPAddressAsDWORD(), 0u);
        EXPECT_EQ(ip.GetIPAddressAsString(), "");
        EXPECT_EQ(ip.GetIPAddressAsBYTE()[0], 0);
    }
    PdEthernetProperties ip;
    EXPECT_EQ(ip.SetIPAddress(DWORD{0}), 0);
}

TEST(PdEthernetPropertiesTest, LeadingZerosKeepTextBytesFollowPlatform)
{
    PdEthernetProperties ip;
    EXPECT_EQ(ip.SetIPAddress(CString("010.0.0.1")), 1);
    EXPECT_EQ(ip.GetIPAddressAsString(), "010.0.0.1");
    EXPECT_EQ(ip.GetIPAddressAsBYTE()[0], 8); // a leading 0 reads as octal
}

TEST(PdEthernetPropertiesTest, StoredFormRoundTrip)
{
    PdEthernetProperties ip;
    ip.SetIPAddress(CString("10.1.2.3"));
    MemoryRecordStream out;
    ip.Store(out);
    EXPECT_EQ(out.Bytes(), (std::vector<BYTE>{1, 10, 1, 2, 3}));
    PdEthernetProperties back;
    back.Retrieve(out);
    EXPECT_EQ(back.GetIPAddressAsString(), "10.1.2.3");
    EXPECT_EQ(back.GetIPAddressAsDWORD(), ip.GetIPAddressAsDWORD());

    MemoryRecordStream bare({192, 168, 1, 2});
    back.Retrieve(bare, 1);
    EXPECT_EQ(back.GetIPAddressAsString(), "192.168.1.2");

    MemoryRecordStream zero({1, 0, 0, 0, 0});
    back.Retrieve(zero);
    EXPECT_EQ(back.GetIPAddressAsString(), "");

    MemoryRecordStream cut({1, 10, 1});
    EXPECT_THROW(back.Retrieve(cut), CStatusException);
    EXPECT_EQ(back.GetIPAddressAsDWORD(), 0u);
}

} // namespace
