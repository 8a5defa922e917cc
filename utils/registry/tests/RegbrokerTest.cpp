// Tests of our stand-in for the product's declared settings trees.
#include <Regbroker/Regbroker.h>

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include "RegTestSupport.h"

namespace
{

// These are the trees that the library built when it loaded, before any test could set up a
// temporary registry. Their values may therefore come from what was stored then, and the test
// checks only paths and that Bin is not empty.
TEST(RegbrokerTest, TreesExistWithTheProductDefaults)
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(user, nullptr);

    auto& general = machine->m_Product.m_Version.m_General;
    EXPECT_EQ(general.m_DefaultEditor.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General\\DefaultEditor"));
    EXPECT_EQ(general.m_Paths.m_Bin.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General\\Paths\\Bin"));
    EXPECT_FALSE(CString(general.m_Paths.m_Bin).IsEmpty());
    EXPECT_EQ(machine->m_Common.m_Communications.m_SDBParams.m_Port1TtrMul.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Common\\Communications\\SDBParams\\Port1TtrMul"));
    EXPECT_EQ(machine->m_Product.m_Version.m_Online.m_Timeouts.m_FtpSessionTimeout.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Online\\Timeouts\\FtpSessionTimeout"));
    // The path uses the declared registry name, IEC_FBD, which differs from the member name.
    // Renaming a member does not move its value, but changing the declared name does.
    EXPECT_EQ(machine->m_Common.m_General.m_Favorites.m_IECFBD.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Common\\General\\Favorites\\IEC_FBD"));
    EXPECT_EQ(machine->m_Product.m_Version.m_Links.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Links"));
    // The user tree has no version level: its values stand directly under the product key, unlike
    // those of the machine tree.
    EXPECT_EQ(user->m_Product.m_SelectSymbol.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Verrick-Plindora\\SelectSymbol"));
    EXPECT_EQ(user->m_Product.m_Online.m_ITModuleResetTime.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Verrick-Plindora\\Online\\ITModuleResetTime"));
}

TEST(RegbrokerTest, FreshTreesHoldTheDeclaredDefaults)
{
    // Has to be declared before the trees. They are destroyed first and then write their defaults
    // into this temporary registry.
    zeltest::ScopedRegistry registry;
    CRDCLg_oRegLMach machine;
    CRDCLg_oRegCUser user;
    auto& general = machine.m_Product.m_Version.m_General;
    EXPECT_EQ(general.m_DefaultEditor.GetValue(), 0);
    EXPECT_EQ(general.m_SymbolicDisplay.GetValue(), 1);
    EXPECT_STREQ(general.m_CurrentDeviceType, "CPU M1 REL 01.10");
    EXPECT_STREQ(general.m_CurrentDeviceVersion, "01.10");
    EXPECT_EQ(machine.m_Product.m_Version.m_STL.m_StatNormalDelay.GetValue(), 200);
    auto& sdb = machine.m_Common.m_Communications.m_SDBParams;
    EXPECT_EQ(sdb.m_Override.GetValue(), 0);
    // Both sets below end at 100, from opposite sides: 5 is raised to the minimum of Port0Tslot,
    // and 500 is lowered to the maximum of Port1TtrMul.
    sdb.m_Port0Tslot = 5;
    EXPECT_EQ(sdb.m_Port0Tslot.GetValue(), 100);
    sdb.m_Port1TtrMul = 500;
    EXPECT_EQ(sdb.m_Port1TtrMul.GetValue(), 100);
    EXPECT_EQ(user.m_Product.m_WhatsNew.GetValue(), 1);
    EXPECT_EQ(user.m_Product.m_BookmarksSpanPou.GetValue(), 1);
    EXPECT_EQ(user.m_Product.m_AddSymbolsToProject.GetValue(), 0);
    // A value that only the reader names is declared with the reader's default.
    EXPECT_EQ(machine.m_Product.m_Version.m_Libraries.GetChildKey("{GUID}")->ReadIntValue("HelpOffset", 66550), 66550);
}

} // namespace
