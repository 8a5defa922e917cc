// Sealed secrets and the phone-book records that hold them.
#include <Linkeight/CConnectionRecord.h>
#include <Linkeight/CSecretStore.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Points the secret store at a key file inside a temporary directory, so the tests neither read
// nor create the user's own. The file does not exist when a test begins. m_dir has to come before
// m_key, which takes its path from it.
class SecretStore : public ::testing::Test
{
protected:
    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_key{"ZEL_SECRET_KEY", (m_dir / "user.key").string()};
};

std::string StoredValue(const std::string& key, const char* name)
{
    HKEY entry = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + key).c_str(), 0, KEY_READ, &entry) !=
        ERROR_SUCCESS)
        return "<none>";
    char buffer[512] = {};
    DWORD size = sizeof buffer, type = 0;
    RegQueryValueExA(entry, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(entry);
    return buffer;
}

TEST_F(SecretStore, SealedSecretsComeBackAndShowNothing)
{
    std::string stored;
    ASSERT_EQ(secretstore::Protect("1234", &stored), S_OK);
    EXPECT_EQ(stored.find("1234"), std::string::npos);
    std::string again;
    ASSERT_EQ(secretstore::Protect("1234", &again), S_OK);
    EXPECT_NE(stored, again) << "every sealing takes a fresh nonce";
    std::string clear;
    // Starts as true so that the check below proves Unprotect cleared it.
    bool legacy = true;
    ASSERT_EQ(secretstore::Unprotect(stored, &clear, &legacy), S_OK);
    EXPECT_EQ(clear, "1234");
    EXPECT_FALSE(legacy);
    // An empty secret is not sealed but stays an empty string, so a stored "" means that no secret
    // is set.
    ASSERT_EQ(secretstore::Protect("", &stored), S_OK);
    EXPECT_EQ(stored, "");

    struct stat info
    {
    };
    ASSERT_EQ(::stat((m_dir / "user.key").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. The key file was made by the
    // first Protect above, readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SecretStore, AlteredValuesAndOpenKeyFilesAreRefused)
{
    std::string stored;
    ASSERT_EQ(secretstore::Protect("secret", &stored), S_OK);
    std::string altered = stored;
    // A character of the nonce, far from the end's padding bits.
    altered[8] = altered[8] == 'A' ? 'B' : 'A';
    std::string clear;
    bool legacy = false;
    EXPECT_EQ(secretstore::Unprotect(altered, &clear, &legacy), E_ACCESSDENIED);
    // Malformed text gives E_INVALIDARG, while well-formed text that can't be opened gives
    // E_ACCESSDENIED.
    EXPECT_EQ(secretstore::Unprotect("zs1:???", &clear, &legacy), E_INVALIDARG);
    // The prefix alone: refused before anything is decoded (the fuzz target's find, which
    // handed the decoder no buffer at all).
    EXPECT_EQ(secretstore::Unprotect("zs1:", &clear, &legacy), E_INVALIDARG);
    // None of the refusals so far has left any part of a secret in the output.
    EXPECT_TRUE(clear.empty());
    // A key file that others may read is not used.
    ASSERT_EQ(::chmod((m_dir / "user.key").c_str(), 0644), 0);
    EXPECT_EQ(secretstore::Unprotect(stored, &clear, &legacy), E_ACCESSDENIED);
    EXPECT_EQ(secretstore::Protect("x", &stored), E_ACCESSDENIED);
    // Another user's key does not open it.
    ASSERT_EQ(::chmod((m_dir / "user.key").c_str(), 0600), 0);
    // Sealed again because the refused Protect above was given the same output string.
    ASSERT_EQ(secretstore::Protect("secret", &stored), S_OK);
    zeltest::ScopedEnv other("ZEL_SECRET_KEY", (m_dir / "other.key").string());
    EXPECT_EQ(secretstore::Unprotect(stored, &clear, &legacy), E_ACCESSDENIED);
}

TEST_F(SecretStore, RecordsInTheEarlierFormAreSealedWhenFirstRead)
{
    // "pw" and PIN "0815" each byte rotated right by one bit, as stored before.
    auto rotate = [](std::string text)
    {
        // The lowest bit moves to the top: 'p' 0x70 becomes 0x38, and 'w' 0x77 becomes 0xBB. The
        // unsigned cast matters, as a negative char shifted right would bring in copies of its
        // sign bit.
        for (char& c : text)
        {
            const auto b = static_cast<unsigned char>(c);
            c = static_cast<char>(static_cast<unsigned char>((b >> 1) | (b << 7)));
        }
        return text;
    };
    CConnectionRecord record;
    record.m_name = "Pump station";
    record.m_connectionType = 4;
    record.m_savePassword = 1;
    ASSERT_EQ(record.Save(), S_OK);
    const std::string key = record.m_key;
    HKEY entry = nullptr;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + key).c_str(), 0, KEY_ALL_ACCESS, &entry),
        ERROR_SUCCESS);
    // Save has already made a complete entry with its switches; only the two secrets are
    // overwritten here with the earlier form.
    for (const auto& [name, value] : {std::pair{"CRCMask", rotate("pw")}, std::pair{"CheckSum", rotate("0815")}})
        RegSetValueExA(entry, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(entry);

    CConnectionRecord loaded;
    // This load does two things: it returns the clear secrets and writes them back sealed, which
    // the loop below checks in the registry.
    ASSERT_EQ(loaded.Load(key), S_OK);
    EXPECT_EQ(loaded.m_password, "pw");
    EXPECT_EQ(loaded.m_pin, "0815");
    EXPECT_EQ(loaded.m_name, "Pump station");
    for (const char* name : {"CRCMask", "CheckSum"})
    {
        const std::string now = StoredValue(key, name);
        // With start position 0, rfind can match only at the beginning, which makes this a prefix
        // test.
        EXPECT_EQ(now.rfind("zs1:", 0), 0u) << name;
    }
    CConnectionRecord again;
    // The second load reads the sealed form, so it shows that the conversion kept the PIN.
    ASSERT_EQ(again.Load(key), S_OK);
    EXPECT_EQ(again.m_pin, "0815");
    // Without "SavePassword" the password is not stored.
    again.m_savePassword = 0;
    ASSERT_EQ(again.Save(), S_OK);
    EXPECT_EQ(StoredValue(key, "CRCMask"), "");
    EXPECT_FALSE(CConnectionRecord::Keys().empty());
}

} // namespace
