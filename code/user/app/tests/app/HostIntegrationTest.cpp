// The host tool's settings as the program reads them: version, mnemonic set, language and
// installation folder; and the keys of the host-integration file.
#include <Plindora/app/PdHostIntegration.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <ui/windows/ZelSingleInstance.h>

#include <testing/TestLocale.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

constexpr const char* kHostTool = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\HostTool";

void SetHostToolString(const char* key, const char* name, const char* value)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(k);
}

void SetHostToolInt(const char* key, const char* name, DWORD value)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
}

// Each test has settings of its own: tests run side by side in processes of their own.
class HostTool : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
    void SetUp() override { RegDeleteTreeA(HKEY_LOCAL_MACHINE, kHostTool); }
    void TearDown() override { RegDeleteTreeA(HKEY_LOCAL_MACHINE, kHostTool); }
    static std::string Key(const char* sub) { return std::string(kHostTool) + (sub ? std::string("\\") + sub : ""); }
};

TEST_F(HostTool, VersionFromItsText)
{
    const std::pair<const char*, int> cases[] = {
        {"4.02", 1}, {"4.1", 1}, {"4.01", 0}, {"4.020", 1}, {"5", 1}, {"3.99", 0}, {"", 0}, {"abc", 0},
    };
    // A German locale's atof read "4.1" as 4.
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (auto [text, expected] : cases)
                EXPECT_EQ(PdIsHostToolVersionTextAtLeast(text), expected) << text;
        });
    EXPECT_EQ(PdIsHostToolVersionAtLeast(), 0); // no host tool
    SetHostToolString(Key(nullptr).c_str(), "Version", "4.1");
    EXPECT_EQ(PdIsHostToolVersionAtLeast(), 1);
}

TEST_F(HostTool, MnemonicSet)
{
    EXPECT_EQ(PdGetHostToolMnemonic(), 1); // unreadable: international
    const std::pair<const char*, int> cases[] = {{"TESSALY", 0}, {"tessaly", 0}, {"IEC", 1}, {"", 1}};
    for (auto [text, expected] : cases)
    {
        SetHostToolString(Key(nullptr).c_str(), "MnemonicSet", text);
        EXPECT_EQ(PdGetHostToolMnemonic(), expected) << text;
    }
    // The mode flag of 1 means international without looking at the set.
    SetHostToolString(Key(nullptr).c_str(), "MnemonicSet", "TESSALY");
    SetHostToolInt(Key(nullptr).c_str(), "Mode", 1);
    EXPECT_EQ(PdGetHostToolMnemonic(), 1);
}

// The host's language text is matched by its first character against the first character
// of the installed languages' file extensions ("A" German, "B" English, ... "K" Chinese).
TEST_F(HostTool, LanguageByTheFirstCharacter)
{
    EXPECT_EQ(PdGetHostToolLanguageIndex(), -1); // nothing set
    SetHostToolString(Key(nullptr).c_str(), "Current", "Lang");
    EXPECT_EQ(PdGetHostToolLanguageIndex(), -1); // the named value is missing
    const std::pair<const char*, int> cases[] = {
        {"B-English", 2}, {"Kanji", 6}, {"A", 1}, {"Zulu", -1}, {"b-lower", -1}, {"", -1},
    };
    for (auto [text, expected] : cases)
    {
        SetHostToolString(Key("Languages").c_str(), "Lang", text);
        EXPECT_EQ(PdGetHostToolLanguageIndex(), expected) << text;
    }
}

TEST_F(HostTool, DirectoryWithItsProgramFolder)
{
    EXPECT_STREQ(PdGetHostToolDirectory().GetString(), "");
    SetHostToolString(Key("Install").c_str(), "Qnbin_SDir", "bin");
    EXPECT_STREQ(PdGetHostToolDirectory().GetString(), ""); // no installation folder
    SetHostToolString(Key("Install").c_str(), "VERRICK_Dir", "/opt/host");
    EXPECT_STREQ(PdGetHostToolDirectory().GetString(), "/opt/host/bin");
}

TEST(HostFile, ClearingEmptiesTheProjectKeysOnly)
{
    zeltest::ScopedRegistry registry;
    for (const char* key : {"CurName", "ObjType", "ObjID", "UnitType", "UnitID", "envType", "envID", "Open"})
        ASSERT_TRUE(PdWriteHostKey(key, "x"));
    PdClearHostIntegrationKeys();
    for (const char* key : {"CurName", "ObjType", "ObjID", "UnitType", "UnitID", "envType", "envID"})
        EXPECT_STREQ(PdReadHostKey(key, "missing").GetString(), "") << key;
    EXPECT_STREQ(PdReadHostKey("Open").GetString(), "x");
    EXPECT_EQ(PdReadHostInt("Missing", 10), 10);
    PdWriteHostKey("Open", nullptr);
}

// A running instance is found by the lock it holds.
TEST(HostFile, ARunningInstanceIsFound)
{
    zeltest::TempDir runtime{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    EXPECT_EQ(PdFindPlindoraWindow(), 0);
    {
        ZelSingleInstance running("Plindora");
        ASSERT_TRUE(running.Acquire());
        EXPECT_EQ(PdFindPlindoraWindow(), 1);
    }
    EXPECT_EQ(PdFindPlindoraWindow(), 0);
}

} // namespace
