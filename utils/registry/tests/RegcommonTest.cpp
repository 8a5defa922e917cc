// Tests of the common settings trees and the language functions.
#include <Regcommon/Regcommon.h>

#include <afx/CArray.h>
#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include "RegTestSupport.h"

namespace
{

// Without a root, so the user tree and the machine tree can both be checked under it.
constexpr const char* kCommon = "Software\\Halvren\\Brunnel\\Common";

// No test makes these two objects; the library has them ready on load, each tied to its own root.
TEST(CmnTreesTest, LibraryTreesExistFromLoad)
{
    ASSERT_NE(GetCmnCUser(), nullptr);
    ASSERT_NE(GetCmnLMach(), nullptr);
    EXPECT_EQ(GetCmnCUser()->GetRootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(GetCmnLMach()->GetRootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(GetCmnCUser()->m_Common.m_Settings.m_CurrentMnemonic.GetFullPath(),
              CString("Software\\Halvren\\Brunnel\\Common\\Settings\\CurrentMnemonic"));
}

TEST(CmnTreesTest, UserTreeDefaultsRangesAndWriteBack)
{
    // Stands outside the inner block so that it outlives the tree, whose destructor does the
    // writing that is checked afterwards.
    zeltest::ScopedRegistry registry;
    {
        CRDCLg_oRegCmnCUser tree;
        auto& common = tree.m_Common;
        EXPECT_EQ(common.m_Languages.m_CurrentLangId.GetValue(), 1033);
        EXPECT_EQ(common.m_Regional.m_Date.GetValue(), 0);
        EXPECT_EQ(common.m_Settings.m_CurrentMnemonic.GetValue(), 1);
        // The value 5 is above the range and is lowered to the maximum, 2.
        common.m_Regional.m_Date = 5;
        EXPECT_EQ(common.m_Regional.m_Date.GetValue(), 2);
        // The default is already 1. Setting 0 first makes sure that the 1 below comes from
        // clamping -1, which is 0xFFFFFFFF as unsigned, and not from a set that was ignored.
        common.m_Settings.m_CurrentMnemonic = 0;
        common.m_Settings.m_CurrentMnemonic = -1;
        EXPECT_EQ(common.m_Settings.m_CurrentMnemonic.GetValue(), 1);
        common.m_Languages.m_CurrentLangId = 1031;
        EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, "Software\\Halvren\\Brunnel\\Common\\Languages", "CurrentLangId"),
                  0u); // not yet: the tree writes when it goes
    }
    const std::string base = kCommon;
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, (base + "\\Languages").c_str(), "CurrentLangId"), 1031u);
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, (base + "\\Regional").c_str(), "Date"), 2u);
    for (const char* name : {"Time", "System", "Decimal"})
    {
        // ReadInt gives 0 for a missing value too, so only this flag proves that the zero defaults
        // were written.
        bool found = false;
        EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, (base + "\\Regional").c_str(), name, &found), 0u);
        EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, (base + "\\Settings").c_str(), "CurrentMnemonic"), 1u);
}

TEST(CmnTreesTest, MachineTreeDefaultsAreWrittenWhereAllowed)
{
    zeltest::ScopedRegistry registry;
    {
        CRDCLg_oRegCmnLMach tree;
        auto& languages = tree.m_Common.m_Languages;
        // Six languages are counted, but a seventh entry is declared as well, with the extension X
        // and the id 0. It comes into play only when the count is raised.
        EXPECT_EQ(languages.m_NumLanguages.GetValue(), 6);
        // The literal is split because a hex escape takes all hex digits that follow: without the
        // break, the "a" of "ais" would be read as part of the escape.
        EXPECT_STREQ(languages.m_Language3.m_Description, "Fran\xE7"
                                                          "ais");
        EXPECT_STREQ(languages.m_Language6.m_Description, "\xD6\xD0\xCE\xC4");
        EXPECT_STREQ(languages.m_Language7.m_FileExtension, "X");
        EXPECT_EQ(languages.m_Language7.m_LangId.GetValue(), 0);
        EXPECT_EQ(languages.m_Language7.m_LangId.GetFullPath(),
                  CString("Software\\Halvren\\Brunnel\\Common\\Languages\\Language7\\LangId"));
    }
    const std::string languages = std::string(kCommon) + "\\Languages";
    EXPECT_EQ(regtest::ReadInt(HKEY_LOCAL_MACHINE, languages.c_str(), "NumLanguages"), 6u);
    EXPECT_EQ(regtest::ReadString(HKEY_LOCAL_MACHINE, (languages + "\\Language4").c_str(), "Description"),
              "Espa\xF1ol");
    EXPECT_EQ(regtest::ReadInt(HKEY_LOCAL_MACHINE, (languages + "\\Language6").c_str(), "LangId"), 2052u);
}

// The language functions work on the library's machine tree, which read the registry
// folder of the test run when the library loaded (nothing in it changes the defaults).
class LanguageFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GetCmnLMach(), nullptr);
        m_saved = NumLanguages().GetValue();
        // Sets the field directly so that the count is 6 for each test whatever was stored.
        // SetValue would also mark the value as changed, and the library's tree could then write
        // it back.
        NumLanguages().m_nValue = 6;
    }
    // The tree belongs to the library and is shared by the whole test program, so the old count
    // must return or later tests would search a different number of entries.
    void TearDown() override { NumLanguages().m_nValue = m_saved; }

    static CRegDeclInt& NumLanguages() { return GetCmnLMach()->m_Common.m_Languages.m_NumLanguages; }

    int m_saved = 6;
};

TEST_F(LanguageFunctionsTest, DefaultTable)
{
    // Indexes start at 1, so 1033 in the second entry gives 2.
    EXPECT_EQ(REG_LangIDToIndex(1033), 2);
    EXPECT_EQ(REG_LangIDToIndex(1036), 3);
    EXPECT_EQ(REG_LangIDToIndex(2052), 6);
    // 1041 is not in the table. Unknown ids fall back to the second entry, which gives index 2
    // here and the character B below.
    EXPECT_EQ(REG_LangIDToIndex(1041), 2);
    EXPECT_EQ(REG_LangIDToLangChar(1040), CString("E"));
    EXPECT_EQ(REG_LangIDToLangChar(1041), CString("B"));
    EXPECT_EQ(REG_LangCharToLangID("K"), 2052u);
    // The character is compared with its case, so "k" is unknown and gives the fallback 1033.
    EXPECT_EQ(REG_LangCharToLangID("k"), 1033u);
    // The functions treat odd indexes differently: 0 gives "Deutsch" here but the id 1033 from
    // REG_GetLangId, 7 gives the id of the uncounted seventh entry, and -1 gives an empty string.
    EXPECT_EQ(REG_GetLangString(0), CString("Deutsch"));
    EXPECT_EQ(REG_GetLangId(7), 0u);
    EXPECT_EQ(REG_GetLangId(0), 1033u);
    EXPECT_EQ(REG_GetLangString(-1), CString());

    CDWordArray installed;
    // An entry put in beforehand shows whether the call empties the array; the six ids must follow
    // it.
    installed.Add(99);
    EXPECT_EQ(REG_GetInstalledLanguages(&installed), 1);
    ASSERT_EQ(installed.GetSize(), 7); // appended, not emptied
    const DWORD expected[] = {99, 1031, 1033, 1036, 1034, 1040, 2052};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(installed[i], expected[i]);
}

TEST_F(LanguageFunctionsTest, NumLanguagesBoundsEverySearch)
{
    // With a count of 7 the last entry joins the search: the id 0 is found at index 7, and "X"
    // gives its id, 0, instead of the fallback 1033.
    NumLanguages().m_nValue = 7;
    EXPECT_EQ(REG_LangIDToIndex(0), 7);
    EXPECT_EQ(REG_LangCharToLangID("X"), 0u);
    EXPECT_EQ(REG_LangIDToLangChar(0), CString("X"));

    // With a count of 0 no entry is searched, so even known ids and characters get the fallback:
    // 1036 gives 2, not 3. The list of installed languages stays empty, though the call still
    // returns 1.
    NumLanguages().m_nValue = 0;
    EXPECT_EQ(REG_LangIDToIndex(1036), 2);
    EXPECT_EQ(REG_LangIDToLangChar(1040), CString("B"));
    EXPECT_EQ(REG_LangCharToLangID("K"), 1033u);
    CDWordArray installed;
    EXPECT_EQ(REG_GetInstalledLanguages(&installed), 1);
    EXPECT_EQ(installed.GetSize(), 0);
}

} // namespace
