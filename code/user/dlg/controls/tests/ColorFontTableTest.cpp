// The named colour and font tables: defaults, the user's stored values, the edit copy.
#include <Controls/PdColor.h>
#include <Controls/PdFont.h>

#include "../PdSettingsStore.h"

#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <testing/TempDir.h>

#include <cstdlib>

namespace
{

// Both tables are process-wide, so a test's values would carry into the next one. Deleting the
// stored root and unloading the tables on both sides of a test makes the next use load again from
// the defaults.
struct TableFixture : ::testing::Test
{
    // Each test gets a registry of its own.
    zeltest::ScopedRegistry registry{zeltest::ProgramRegistryFolder()};
    void SetUp() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, PdSettingsStore::kAppearanceRoot);
        PdColor::Unload();
        PdFont::Unload();
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, PdSettingsStore::kAppearanceRoot);
        PdColor::Unload();
        PdFont::Unload();
    }
};

TEST_F(TableFixture, ColourDefaultsResolveSystemColoursAndFixedValues)
{
    // The slots named here fit index = group * 30 + slot: 1 * 30 + 5 = 35 and 1 * 30 + 6 = 36.
    struct Case
    {
        int index;
        COLORREF expected;
    } cases[] = {
        {35, GetSysColor(COLOR_WINDOWTEXT)}, // group 1, slot 5 "DefaultText"
        {36, RGB(0, 128, 0)},                // group 1, slot 6 "Comments"
        {61, GetSysColor(COLOR_WINDOW)},     // group 2 background
        {241, GetSysColor(COLOR_BTNSHADOW)}, // the navigation bar's own background
        {245, GetSysColor(COLOR_WINDOW)},    // and its light text
        {269, RGB(255, 0, 0)},               // "InstructionTick"
        {272, RGB(0, 0, 0)},
        {276, GetSysColor(COLOR_SCROLLBAR)},
        {279, GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdColor(c.index).m_color, c.expected) << c.index;
    // The table keeps the marker itself; only the PdColor object holds the resolved system colour.
    EXPECT_EQ(PdColor::s_current[35], PD_SYSTEM_COLOR);
}

TEST_F(TableFixture, FirstUseReadsTheRegistryOnceAndStoredValuesWin)
{
    // This must precede the first PdColor, whose construction loads the table.
    PdSettingsStore::WriteInt(PdColor::GroupKey(1), "DefaultText", static_cast<int>(RGB(1, 2, 3)), 0);
    int reads = PdColor::s_nRegistryReads;
    EXPECT_EQ(PdColor(35).m_color, RGB(1, 2, 3));
    EXPECT_EQ(PdColor(35).m_color, RGB(1, 2, 3));
    // The counter is static and keeps growing, so it is compared with its earlier reading: two
    // constructions add one read.
    EXPECT_EQ(PdColor::s_nRegistryReads, reads + 1);
}

TEST_F(TableFixture, EditCopyAppliesOnlyWhenApplied)
{
    PdColor::BeginEdit();
    PdColor::s_edit[36] = RGB(9, 9, 9);
    EXPECT_EQ(PdColor::GetColor(36), RGB(0, 128, 0)) << "editing does not touch the current table";
    PdColor::ResetEditToDefaults();
    EXPECT_EQ(PdColor::GetEditColor(36), RGB(0, 128, 0));
    // Cancelled: nothing was written.
    EXPECT_EQ(PdSettingsStore::ReadInt(PdColor::GroupKey(1), "Comments", -7), -7);

    PdColor::BeginEdit();
    PdColor::s_edit[36] = PD_SYSTEM_COLOR; // the automatic choice
    PdColor::ApplyEditCopy();
    EXPECT_EQ(PdSettingsStore::ReadInt(PdColor::GroupKey(1), "Comments", 0), static_cast<int>(PD_SYSTEM_COLOR));
    PdColor::Unload();
    // The default of entry 36 is a fixed green, yet the stored marker wins and is resolved through
    // s_sysIndex.
    EXPECT_EQ(PdColor(36).m_color, GetSysColor(PdColor::s_sysIndex[36])) << "after a restart it resolves again";
}

TEST_F(TableFixture, FontDefaultsAndStoredEntries)
{
    PdFont init;
    LOGFONT zero = PdFont::GetLogFont(0);
    EXPECT_STREQ(zero.lfFaceName, "Arial");
    EXPECT_EQ(zero.lfHeight, 8);
    LOGFONT stl = PdFont::GetLogFont(12);
    EXPECT_STREQ(stl.lfFaceName, "Courier");
    EXPECT_EQ(stl.lfHeight, 10);
    EXPECT_EQ(PdFont::GetLogFont(57).lfWeight, 700);
    EXPECT_EQ(PdFont::GetLogFont(57).lfUnderline, 1);
    EXPECT_EQ(PdFont::GetLogFont(3).lfWeight, 400);

    PdSettingsStore::WriteInt(PdFont::EntryKey(5), "CharSet", 0x1A1, 0);
    PdSettingsStore::WriteString(PdFont::EntryKey(5), "FaceName", CString('x', 40), "");
    // Without unloading, the table already in memory would hide the two values just stored.
    PdFont::Unload();
    PdFont again;
    EXPECT_EQ(PdFont::GetLogFont(5).lfCharSet, 0xA1) << "stored as its low byte";
    // A face name holds 32 characters including the terminator, so 31 of the 40 remain.
    EXPECT_EQ(std::string(PdFont::GetLogFont(5).lfFaceName).size(), 31u);
    PdFont::WriteToRegistry();
    EXPECT_EQ(PdSettingsStore::ReadInt(PdFont::EntryKey(0), "Height", -1), -1) << "entry 0 is never stored";
}

TEST_F(TableFixture, ApplyingANewSizeRemakesTheFontAndItsHeight)
{
    PdFont init;
    int before = PdFont::GetHeight(12);
    ASSERT_NE(PdFont(12).m_pFont, nullptr);
    PdFont::BeginEdit();
    LOGFONT lf = PdFont::GetEditLogFont(12);
    lf.lfHeight = 30;
    PdFont::SetEditLogFont(12, lf);
    PdFont::ApplyEditCopy();
    // Applying marks the entry invalid, and the next GetHeight measures it anew and makes it
    // valid. This check must therefore come before any height query.
    EXPECT_FALSE(PdFont::IsValid(12));
    EXPECT_GT(PdFont::GetHeight(12), before);
    EXPECT_TRUE(PdFont::IsValid(12));
    EXPECT_EQ(PdSettingsStore::ReadInt(PdFont::EntryKey(12), "Height", 0), 30);
    EXPECT_NE(PdFont::GetSampleFont(12), nullptr);
    PdFont::DeleteAllFonts();
    // Deleting the fonts also clears the valid flags, so the heights have to be measured again.
    EXPECT_FALSE(PdFont::IsValid(12));
}

} // namespace
