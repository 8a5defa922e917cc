// The resources of driver services: what others use, which offers collide, and the marks.
#include <cardprog/DriverResources.h>

#include <cardprog/CardprogLibrary.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

namespace
{

void SetNumber(const std::string& service, const char* name, DWORD value)
{
    const std::string key = "System\\CurrentControlSet\\Services\\" + service + "\\Parameters";
    DvSP_RegCreateKey(key.c_str());
    DvSP_RegSetValueTyped(key.c_str(), name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

TEST(DriverResourcesTest, RangesThatTouchOverlap)
{
    EXPECT_TRUE(RangesOverlap(0x300, 0x30F, 0x30F, 0x320));
    EXPECT_TRUE(RangesOverlap(0x300, 0x400, 0x310, 0x320)); // one inside the other
    EXPECT_FALSE(RangesOverlap(0x300, 0x30F, 0x310, 0x320));
    const std::vector<std::string> used = {"0300-030F", "5"};
    EXPECT_FALSE(IsResourceFree(used, "030F-0310", ResourceKind::InputOutput));
    EXPECT_TRUE(IsResourceFree(used, "0310-0317", ResourceKind::InputOutput));
    EXPECT_FALSE(IsResourceFree({}, "0000-0010", ResourceKind::InputOutput)); // start 0
    EXPECT_FALSE(IsResourceFree({}, "0320-0310", ResourceKind::InputOutput)); // end below start
    EXPECT_FALSE(IsResourceFree({}, "0320", ResourceKind::InputOutput));      // no end part
    EXPECT_FALSE(IsResourceFree(used, "5", ResourceKind::Interrupt));
    EXPECT_TRUE(IsResourceFree(used, "7", ResourceKind::Interrupt));
}

TEST(DriverResourcesTest, OffersAreMarkedAndTheCurrentIsSelected)
{
    ResourceEntries e = FillResourceEntries("5,7,9", {"7", "9"}, "9", ResourceKind::Interrupt);
    EXPECT_EQ(e.entries, (std::vector<std::string>{"*#9", "*7", "5"}));
    EXPECT_EQ(e.selection, 0);
    e = FillResourceEntries("5, 7", {}, "",
                            ResourceKind::Interrupt); // a blank after a comma ends the list
    EXPECT_EQ(e.entries, std::vector<std::string>{"5"});
    e = FillResourceEntries("10,11,12", {"10"}, "", ResourceKind::Interrupt);
    EXPECT_EQ(e.entries[e.selection], "11");
}

TEST(DriverResourcesTest, ServicesNameTheirResourcesAndBusCardsTheirOwn)
{
    zeltest::ScopedRegistry registry;
    SetNumber("mcard", "InterruptNumber", 5);
    SetNumber("mcard", "IOBaseAddress", 0x378);
    SetNumber("mcard", "IOEndAddress", 0x37F);
    SetNumber("serial", "InterruptNumber", 4);
    SetNumber("serial", "MemoryBaseAddress", 0);
    SetNumber("serial", "MemoryEndAddress", 0x10);
    SetNumber("CP_H1_1", "MemoryMappedBaseAddress", 0xE8000);
    SetNumber("CP_H1_2", "MemoryMappedBaseAddress", 0xE10000);
    SetNumber("CP_L2_1", "MemoryMappedBaseAddress", 0xD0000);
    SetNumber("CP_L2_1", "DpramSize", 0x4000);
    SetNumber("CP_L2_1", "IOBaseAddress", 0x300);
    const ResourceUse use = GetUsedResources("MCARD");
    EXPECT_EQ(use.current[0], "5");
    EXPECT_EQ(use.current[2], "0378-037F");
    EXPECT_EQ(use.used[0], std::vector<std::string>{"4"});
    EXPECT_EQ(use.used[1], (std::vector<std::string>{"000E8000-00107FFF", "00E10000-00E1FFFF", "000D0000-000D3FFF"}));
    EXPECT_EQ(use.used[2], std::vector<std::string>{"0300-0303"});
}

} // namespace
