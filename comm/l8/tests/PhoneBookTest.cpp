// The phone book's connection records: numbering, the current and default connection, the
// values kept only under their switches, and names.
#include <Linkeight/CCommZelSettings.h>
#include <Linkeight/CConnectionRecord.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// gtest builds a fresh fixture for each test, so every test starts with its own scoped registry,
// temporary directory and key file path. m_key must stay declared after m_dir, because its
// initializer builds the path from that directory.
class PhoneBook : public ::testing::Test
{
protected:
    // The new-connection switch is static and outlives the fixture. A test that stops at a failed
    // ASSERT between SetNew(true) and SetNew(false) would otherwise leave it on for the next test.
    void TearDown() override { CConnectionRecord::SetNew(false); }

    static std::string Stored(const std::string& key, const char* name)
    {
        HKEY entry = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + key).c_str(), 0, KEY_READ, &entry) !=
            ERROR_SUCCESS)
            return "<none>";
        char buffer[256] = {};
        DWORD size = sizeof buffer, type = 0;
        const LONG status = RegQueryValueExA(entry, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(entry);
        return status == ERROR_SUCCESS ? std::string(buffer) : "<none>";
    }
    // Writes an entry without going through CConnectionRecord, so a test can plant one of a
    // category that Save would not give it.
    static void Entry(const std::string& key, DWORD category, const std::string& name)
    {
        HKEY entry = nullptr;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + key).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &entry, nullptr);
        RegSetValueExA(entry, "Category", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&category), sizeof category);
        // The length counts the terminating null, as REG_SZ data should.
        RegSetValueExA(entry, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>(name.size() + 1));
        RegCloseKey(entry);
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_key{"ZEL_SECRET_KEY", (m_dir / "user.key").string()};
};

TEST_F(PhoneBook, NewEntriesTakeTheFirstFreeNumberAndBecomeCurrent)
{
    CConnectionRecord first;
    first.m_name = "Pump";
    ASSERT_EQ(first.Save(), S_OK);
    EXPECT_EQ(first.m_key, "Listing0");
    EXPECT_EQ(CConnectionRecord::CurrentConnection(), "Listing0");
    // The first save into an empty phone book sets the default as well as the current connection.
    // Later saves move only the current one.
    EXPECT_EQ(CConnectionRecord::DefaultConnection(), "Listing0");

    // A paging entry at number 2 is skipped by number, and its name is no connection's.
    Entry("Listing2", 2, "Tank");
    EXPECT_FALSE(CConnectionRecord::FindByName("Tank"));
    EXPECT_TRUE(CConnectionRecord::FindByName("Pump"));
    // Names are matched by exact case.
    EXPECT_FALSE(CConnectionRecord::FindByName("pump"));
    EXPECT_EQ(CConnectionRecord::NameOf("Listing0"), "Pump");
    EXPECT_EQ(CConnectionRecord::NameOf("Listing2"), "");
    // A key with path parts in it is not followed to another entry; it names no connection and
    // gives an empty name.
    EXPECT_EQ(CConnectionRecord::NameOf("Listing0\\..\\Listing2"), "");

    // While the wizard edits a new connection, a save makes a new entry whatever the record
    // holds; the default stays.
    CConnectionRecord::SetNew(true);
    CConnectionRecord loaded;
    // S_FALSE is a success code, so SUCCEEDED() would not tell this from a real load. Callers have
    // to compare with S_OK to know that the record was filled.
    EXPECT_EQ(loaded.LoadCurrent(), S_FALSE);
    EXPECT_TRUE(loaded.GetName().empty());
    // first still holds the key "Listing0" from its earlier save. Without the switch on, that key
    // would matter; with it on, the save takes the lowest gap instead: 0 is in use, 2 is the
    // paging entry, so it becomes 1.
    first.m_name = "Tank";
    ASSERT_EQ(first.Save(), S_OK);
    EXPECT_EQ(first.m_key, "Listing1");
    EXPECT_EQ(CConnectionRecord::CurrentConnection(), "Listing1");
    EXPECT_EQ(CConnectionRecord::DefaultConnection(), "Listing0");
    // Two entries now bear the name "Tank", numbers 1 and 2. The lookup passes over the paging
    // entry and returns the connection.
    EXPECT_EQ(CConnectionRecord::KeyOfName("Tank"), "Listing1");
    CConnectionRecord::SetNew(false);
    ASSERT_EQ(loaded.LoadCurrent(), S_OK);
    EXPECT_EQ(loaded.GetName(), "Tank");
}

TEST_F(PhoneBook, ValuesUnderTheirSwitches)
{
    CConnectionRecord record;
    record.m_name = "Well";
    record.m_phoneNumber = "0911 4711";
    record.m_useDialingRules = 1;
    record.m_areaCode = "911";
    record.m_countryCode = "49";
    record.m_saveCallback = 1;
    record.m_callbackNumber = "0911 999";
    record.m_connectionType = 4;
    record.m_pinCommand = "+CPIN=";
    record.m_pin = "0815";
    ASSERT_EQ(record.Save(), S_OK);
    const std::string key = record.m_key;

    CConnectionRecord loaded;
    ASSERT_EQ(loaded.Load(key), S_OK);
    EXPECT_EQ(loaded.GetPhoneNumber(), "0911 4711");
    EXPECT_EQ(loaded.GetAreaCode(), "911");
    EXPECT_EQ(loaded.GetCountryCode(), "49");
    EXPECT_EQ(loaded.GetCallbackNumber(), "0911 999");
    EXPECT_EQ(loaded.GetPinCommand(), "+CPIN=");
    EXPECT_EQ(loaded.GetPin(), "0815");
    // The PIN is kept under the value name "CheckSum". The load above has shown that it was
    // stored; this shows that its digits can't be read there.
    EXPECT_EQ(Stored(key, "CheckSum").find("0815"), std::string::npos);

    // Dialling rules off: the stored codes stay but are not read; no saved callback: the
    // stored number is emptied.
    loaded.m_useDialingRules = 0;
    // A differing code is set on purpose: if Save wrote area codes with the switch off, the stored
    // "911" would turn into "1".
    loaded.m_areaCode = "1";
    loaded.m_saveCallback = 0;
    ASSERT_EQ(loaded.Save(), S_OK);
    EXPECT_EQ(Stored(key, "AreaCode"), "911");
    EXPECT_EQ(Stored(key, "CallbackNumber"), "");
    CConnectionRecord again;
    ASSERT_EQ(again.Load(key), S_OK);
    // Neither the "911" still in the registry nor the "1" set before saving comes back, since the
    // load skips the codes while the switch is off.
    EXPECT_EQ(again.GetAreaCode(), "");
    EXPECT_EQ(again.GetCountryCode(), "");
    EXPECT_EQ(again.GetCallbackNumber(), "");
}

} // namespace

namespace
{

TEST(CommSettings, DeclaredDefaultsAndKeptValues)
{
    zeltest::ScopedRegistry registry;
    // Nothing stored yet: the defaults.
    EXPECT_EQ(commzelsettings::DefaultConnTimeout(), 90u);
    EXPECT_EQ(commzelsettings::LanguageName(1031), "Deutsch");
    // A language without a declared default gives an empty name, not an error.
    EXPECT_EQ(commzelsettings::LanguageName(1049), "");

    ASSERT_EQ(commzelsettings::SetDefaultConnTimeout(45), S_OK);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              (std::string(commzelsettings::kCommonKey) + "\\Communications\\Languages").c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char german[] = "German";
    // The value name is the language id in hexadecimal without a prefix: 1031 is 0x407. "German"
    // differs from the default "Deutsch", so the checks below can tell a kept value from a
    // refilled one.
    RegSetValueExA(key, "407", 0, REG_SZ, reinterpret_cast<const BYTE*>(german), sizeof german);
    RegCloseKey(key);

    // Saving the tree fills in what is missing and keeps what is set.
    ASSERT_EQ(commzelsettings::SaveTree(), S_OK);
    EXPECT_EQ(commzelsettings::DefaultConnTimeout(), 45u);
    EXPECT_EQ(commzelsettings::LanguageName(1031), "German");
    EXPECT_EQ(commzelsettings::LanguageName(1033), "English");
    // Nothing in this test writes this key itself, so finding it with its values shows that
    // SaveTree lays down the declared defaults.
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      (std::string(commzelsettings::kCommonKey) + "\\General\\Wizards\\Modem\\Brightcord").c_str(), 0,
                      KEY_READ, &key),
        ERROR_SUCCESS);
    DWORD bits = 0, size = sizeof bits, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "DataBits", nullptr, &type, reinterpret_cast<BYTE*>(&bits), &size), ERROR_SUCCESS);
    EXPECT_EQ(bits, 8u);
    char at[16] = {};
    // The query before set size to the 4 bytes it returned. Left at that, this one would fail with
    // ERROR_MORE_DATA, as "S0=1" takes 5 bytes with its null.
    size = sizeof at;
    EXPECT_EQ(RegQueryValueExA(key, "GenAT", nullptr, &type, reinterpret_cast<BYTE*>(at), &size), ERROR_SUCCESS);
    EXPECT_STREQ(at, "S0=1");
    RegCloseKey(key);
}

} // namespace
