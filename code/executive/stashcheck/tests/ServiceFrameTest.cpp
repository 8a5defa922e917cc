// The verb tables become members of the two service objects.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <gtest/gtest.h>

#include <type_traits>

TEST(ServiceFrame, TableRowsBecomeMembersOfTheirClass)
{
    // Pins owner class, return type and parameter at compile time, so a changed signature stops
    // the build.
    static_assert(
        std::is_same_v<decltype(&PdRetrieve::SRV_SYS_GetNumFormatTypes), long (PdRetrieve::*)(unsigned short*)>);
    // Starts at 0, so the 9 below must have been written through the pointer.
    unsigned short count = 0;
    EXPECT_EQ(g_Retrieve.SRV_SYS_GetNumFormatTypes(&count), 0);
    EXPECT_EQ(count, 9);
}

TEST(ServiceFrame, ExportFlagIsOffUntilSet)
{
    // A fresh local object shows the constructed defaults, before any setter runs.
    PdStore store;
    EXPECT_FALSE(store.m_bExport);
    EXPECT_FALSE(store.m_bTabText);
    store.SetExportFlag(true);
    EXPECT_TRUE(store.m_bExport);
}
