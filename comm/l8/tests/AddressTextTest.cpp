// The texts of TCP/IP destinations.
#include "CommAddressText.h"

#include <gtest/gtest.h>

namespace
{

TEST(AddressText, DottedAddressesEachPartOneByte)
{
    LONG address = 0;
    ASSERT_EQ(CommParseIPAddress("192.168.1.20", &address), S_OK);
    // The first part goes to the lowest byte: 192, 168, 1 and 20 are 0xC0, 0xA8, 0x01 and 0x14,
    // which gives 0x1401A8C0.
    EXPECT_EQ(static_cast<DWORD>(address), 0x1401A8C0u);
    EXPECT_EQ(CommFormatIPAddress(address), "192.168.1.20");
    ASSERT_EQ(CommParseIPAddress("0.0.0.0", &address), S_OK);
    EXPECT_EQ(address, 0);
    // A marker value, so that the last check shows a refused text leaves the output alone.
    address = 77;
    // A part above 255 is refused, not cut to its low byte (256 would become 0).
    for (const char* bad : {"192.168.1.256", "300.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", "1.2.3.4 ", "a.b.c.d",
                            "1.2.3.0004", "", "-1.2.3.4"})
        EXPECT_EQ(CommParseIPAddress(bad, &address), E_INVALIDARG) << bad;
    EXPECT_EQ(address, 77);
}

TEST(AddressText, TsapTexts)
{
    BYTE tsap[2] = {};
    ASSERT_EQ(CommParseTSAP("10.02", tsap), S_OK);
    EXPECT_EQ(tsap[0], 0x10);
    EXPECT_EQ(tsap[1], 0x02);
    ASSERT_EQ(CommParseTSAP("4D57", tsap), S_OK);
    EXPECT_EQ(tsap[0], 0x4D);
    EXPECT_EQ(tsap[1], 0x57);
    // Each byte needs two hexadecimal digits. The dot may be left out, as in "4D57", but "1.2" has
    // one digit per byte.
    EXPECT_EQ(CommParseTSAP("1.2", tsap), E_INVALIDARG);
    EXPECT_EQ(CommParseTSAP("1G.02", tsap), E_INVALIDARG);
}

} // namespace
