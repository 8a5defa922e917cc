// The panel's settings store: stored forms, defaults, and a round trip.
#include <tracepanel/PanelSettings.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

namespace
{

class PanelSettingsTest : public ::testing::Test
{
protected:
    // Opens the store when it exists already and keeps its values, so a test can call this
    // repeatedly. The caller closes the key.
    HKEY CreateStore()
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }
    zeltest::ScopedRegistry m_registry;
    // Must come before the two environment settings, whose initialisers use it.
    zeltest::TempDir m_folder;
    zeltest::ScopedEnv m_traceDir{"ZEL_TRACE_DIR", (m_folder / "trace").string()};
    zeltest::ScopedEnv m_appData{"ZEL_COMMON_APPDATA", (m_folder / "appdata").string()};
};

TEST_F(PanelSettingsTest, AFirstRunHasTheDefaultsAndSavesEveryValue)
{
    // Nothing has been saved yet, so the store key must be absent; SaveSettings() below creates
    // it.
    EXPECT_FALSE(PanelStoreExists());
    const PanelSettings defaults = DefaultPanelSettings();
    EXPECT_EQ(defaults.Format, "long");
    EXPECT_EQ(defaults.FormatDriver, "short");
    EXPECT_EQ(defaults.LevelAiSm, "000000ff");
    // The leading digit is the driver's marker, 4 for mtrans and mcard and 2 for sbus; the low
    // byte ff has all eight level flags set.
    EXPECT_EQ(defaults.drivers[DriverIndex("mtrans")].level, "400000ff");
    EXPECT_EQ(defaults.drivers[DriverIndex("sbus")].level, "200000ff");
    EXPECT_EQ(defaults.drivers[DriverIndex("mcard")].level, "400000ff");
    EXPECT_EQ(defaults.Output, "File");
    // The file output goes to the user's private folder; without an installed engine, so
    // does the engine's.
    EXPECT_EQ(defaults.Path, (m_folder / "trace").string());
    EXPECT_EQ(defaults.Path_Engine, defaults.Path);
    EXPECT_EQ(defaults.tags[TAG_SSP], "SSP");

    SaveSettings(defaults);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    // Asks for the number of values and nothing else, hence the null pointers.
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    // Every driver in the table adds four values. A setting added to or dropped from the store
    // changes this sum, so the numbers must be kept in step with it.
    EXPECT_EQ(values, 37u + 4u * kTraceDriverCount + 8u);
    EXPECT_EQ(ReadTextValue(key, "LevelButtonAiSm"), "000000ff");
    EXPECT_EQ(ReadTextValue(key, "LevelButtonOnline"), "00000000");
    EXPECT_EQ(ReadTextValue(key, "LevelActivTsad"), "1");
    RegCloseKey(key);
}

TEST_F(PanelSettingsTest, StoredFormsLoadAsTheyAreRead)
{
    HKEY key = CreateStore();
    PanelSettings loaded = DefaultPanelSettings();
    // The object held the defaults until now, so the empty results below prove that loading
    // overwrites fields whose values are missing.
    LoadSettings(&loaded);
    // An empty key loads zeros, empty texts and clear flags, not the defaults.
    EXPECT_EQ(loaded.Format, "");
    EXPECT_EQ(loaded.drivers[0].level, "");
    EXPECT_EQ(EncodeLevelFlags(loaded.LevelButtonAiSm), 0u);
    EXPECT_EQ(loaded.LevelButtonAiSm.levelActive, 0);

    // A digit value is read from its first character, so "12" loads as 1.
    WriteTextValue(key, "PropertyPage", "12");
    // Starts with a letter and therefore loads as 0; the word has no meaning to the store.
    WriteTextValue(key, "TraceActiv", "true");
    WriteTextValue(key, "DriverTraceOn", "1");
    WriteTextValue(key, "LevelButtonSbus", "000000a5");
    WriteTextValue(key, "LevelButtonOnline", "00000201");
    RegCloseKey(key);
    LoadSettings(&loaded);
    EXPECT_EQ(loaded.PropertyPage, 1);
    EXPECT_EQ(loaded.TraceActiv, 0);
    EXPECT_EQ(loaded.DriverTraceOn, 1);
    const TraceLevelFlags& sbus = loaded.drivers[DriverIndex("sbus")].flags;
    // The lowest bit comes first: 0xa5 is 10100101 in binary, with bits 0, 2, 5 and 7 set.
    EXPECT_EQ(sbus.flags, (std::array<int, 8>{1, 0, 1, 0, 0, 1, 0, 1}));
    // The online flags do not sit on consecutive bits. 0x201 is bit 0 and bit 9, and bit 9 belongs
    // to the sixth flag.
    EXPECT_EQ(loaded.LevelButtonOnline.flags, (std::array<int, 6>{1, 0, 0, 0, 0, 1}));

    // A digit value that starts with anything but a digit reads as a missing one, so that the
    // settings store back as one digit and read back the same (it once read "x" as 72, stored
    // "72" and read that back as 7).
    for (const char* damaged : {"x", "-1", " 5", "\xff"})
    {
        key = CreateStore();
        WriteTextValue(key, "Layer2", damaged);
        RegCloseKey(key);
        LoadSettings(&loaded);
        EXPECT_EQ(loaded.Layer2, 0) << damaged;
        // Saving replaces the damaged text with the value that was read, and the second load must
        // then give the same result.
        SaveSettings(loaded);
        PanelSettings again = DefaultPanelSettings();
        LoadSettings(&again);
        EXPECT_EQ(again.Layer2, 0) << damaged;
    }
}

TEST_F(PanelSettingsTest, EachDriverKeepsItsOwnRecordThroughTheStore)
{
    PanelSettings settings = DefaultPanelSettings();
    const char* words[] = {"mcard", "serad", "tsad"};
    for (int n = 0; n < 3; ++n)
    {
        DriverTraceSettings& driver = settings.drivers[DriverIndex(words[n])];
        // Each driver gets a pattern of its own, 1, 2 and 4 for n = 0, 1 and 2, so records that
        // were swapped or shared would show up.
        DecodeLevelFlags(1u << n, &driver.flags);
        // The level-active flag is stored as a value of its own beside the eight bits; it runs 0,
        // 1, 0 here.
        driver.flags.levelActive = n % 2;
        driver.enabled = 1;
        driver.level = "4000000" + std::to_string(n);
    }
    SaveSettings(settings);
    // Starts without the defaults, and everything compared below has to come from the store.
    PanelSettings loaded;
    LoadSettings(&loaded);
    for (int n = 0; n < 3; ++n)
    {
        const DriverTraceSettings& driver = loaded.drivers[DriverIndex(words[n])];
        EXPECT_EQ(EncodeLevelFlags(driver.flags), 1u << n) << words[n];
        EXPECT_EQ(driver.flags.levelActive, n % 2) << words[n];
        EXPECT_EQ(driver.level, "4000000" + std::to_string(n));
        EXPECT_EQ(driver.enabled, 1);
    }
}

} // namespace
