// The module's trace: switched on only by a complete set of settings, filtered by level, and
// lines cut to 511 characters.
#include <Hostbridge/host/HbRegistryText.h>
#include <Hostbridge/host/HbTrace.h>

#include "testing/TempDir.h"

#include <registry/Registry.h>

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

namespace
{

// Configure writes its settings under this key in HKEY_LOCAL_MACHINE before it starts the trace.
constexpr const char* kDebugKey = "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Debug";

// Writes a REG_DWORD. The registry text test also uses it to plant a value of the wrong type for a
// text read.
void SetNumber(HKEY key, const char* name, DWORD value)
{
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// TearDown stops the trace before the members are destroyed, so a test that ends early on a failed
// assertion does not leave the trace running into the next one.
class HbTraceTest : public ::testing::Test
{
protected:
    // Stores the settings, then starts the trace. With withMax false LevelMax is not written,
    // which makes the set incomplete; this works only if no earlier call in the same test has
    // stored LevelMax.
    void Configure(bool withMax)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDebugKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        SetNumber(key, "DoTrace", 1);
        SetNumber(key, "LevelMin", 80);
        if (withMax)
            SetNumber(key, "LevelMax", 100);
        const std::string file = m_file.string();
        // The size passed for a REG_SZ includes the terminating zero, hence the + 1.
        RegSetValueExA(key, "TraceFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>(file.size() + 1));
        RegCloseKey(key);
        // Start comes last because the settings it acts on must already be stored.
        HbTrace::Instance().Start();
    }

    void TearDown() override { HbTrace::Instance().Stop(); }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_dir;
    // Initialised from m_dir, so it must stay declared after it.
    std::filesystem::path m_file = m_dir / "trace.txt";
};

TEST_F(HbTraceTest, LevelsFilterAndLongLinesAreCut)
{
    Configure(true);
    // With the levels 80 to 100 from Configure, 96 lies inside the range and is written, while 72
    // on the next line lies below it and is dropped. TraceLine takes no level and is written as
    // well.
    TraceLineAt(96, "trouble %d\n", 1);
    TraceLineAt(72, "progress %d\n", 2);
    TraceLine("always %d\n", 3);
    // The format has no newline, which is why the end mark is looked for directly behind the x's.
    TraceLine("%s", std::string(600, 'x').c_str());
    // The file is read only after Stop, so that the TRACE END line is in it.
    HbTrace::Instance().Stop();
    const std::string text = zeltest::ReadFileBytes(m_file);
    EXPECT_EQ(text.rfind("TRACE BEGIN: ", 0), 0u);
    EXPECT_NE(text.find("trouble 1\n"), std::string::npos);
    EXPECT_EQ(text.find("progress 2"), std::string::npos);
    EXPECT_NE(text.find("always 3\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(511, 'x') + "TRACE END: "), std::string::npos);
}

TEST_F(HbTraceTest, IncompleteSettingsLeaveTheTraceOff)
{
    Configure(false);
    EXPECT_FALSE(HbTrace::Instance().IsOn());
    // Incomplete settings must not even leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

// Each way a registry text cannot be had answers false and names the key or value in its line.
TEST_F(HbTraceTest, RegistryTextFailuresNameTheirKeyOrValue)
{
    constexpr const char* kTexts = "Software\\Halvren\\TextsOfTest";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTexts, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetNumber(key, "Number", 7);
    // One byte is just the terminating zero: the value exists as a text of length 0, unlike
    // "Missing", which is not stored at all.
    RegSetValueExA(key, "Blank", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegSetValueExA(key, "Word", 0, REG_SZ, reinterpret_cast<const BYTE*>("w"), 2);
    RegCloseKey(key);
    struct Case
    {
        const char* key;
        const char* subkey;
        const char* value;
        bool mustNotBeEmpty;
        const char* line; // empty: the text is had and nothing is traced
    };
    // "Number" exists but is no text, and it gives the same line as a missing value. "Blank"
    // appears twice: it fails only when mustNotBeEmpty is set. When a subkey cannot be opened, the
    // line names the subkey alone.
    const Case cases[] = {
        {"Software\\Halvren\\NoSuchKey", nullptr, "Word", false,
         "can't open registry key Software\\Halvren\\NoSuchKey on LOCAL_MACHINE\n"},
        {kTexts, "NoSuchSubkey", "Word", false, "can't open registry key NoSuchSubkey\n"},
        {kTexts, nullptr, "Number", false, "can't fetch registry string value Number\n"},
        {kTexts, nullptr, "Missing", false, "can't fetch registry string value Missing\n"},
        {kTexts, nullptr, "Blank", true, "registry value Blank is empty\n"},
        {kTexts, nullptr, "Blank", false, ""},
        {kTexts, nullptr, "Word", true, ""},
    };
    for (const Case& c : cases)
    {
        // Each case traces to the same path. The last two expect no "registry" in the file
        // although earlier cases wrote such lines, so each start has to begin the file anew.
        Configure(true);
        std::string text;
        // An empty expected line stands for success, so *c.line == 0 is also the expected return
        // value.
        EXPECT_EQ(ReadRegistryText(c.key, c.subkey, c.value, text, c.mustNotBeEmpty), *c.line == 0) << c.value;
        HbTrace::Instance().Stop();
        const std::string traced = zeltest::ReadFileBytes(m_file);
        if (*c.line != 0)
            EXPECT_NE(traced.find(std::string("ZelkorOMX: ZelkorOMX: ") + c.line), std::string::npos) << c.line << "\n"
                                                                                                      << traced;
        else
            EXPECT_EQ(traced.find("registry"), std::string::npos) << c.value << "\n" << traced;
    }
}

// The trace file named in the settings is never written through a link, nor into a FIFO or
// another user's file: the trace stays off and what is there is left as it is.
TEST_F(HbTraceTest, ATraceFileThatIsALinkOrAFifoIsNotWritten)
{
    const std::filesystem::path victim = m_dir / "victim.txt";
    zeltest::WriteFileBytes(victim, "victim");
    // The link sits at the configured path, so opening that path in the ordinary way would reach
    // victim.txt.
    ASSERT_EQ(::symlink(victim.c_str(), m_file.c_str()), 0);
    Configure(true);
    TraceLine("through the link\n");
    EXPECT_FALSE(HbTrace::Instance().IsOn());
    HbTrace::Instance().Stop();
    EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
    // Removes the link itself, not its target. The path must be free, or mkfifo fails because the
    // name exists.
    std::filesystem::remove(m_file);
    ASSERT_EQ(::mkfifo(m_file.c_str(), 0666), 0);
    // Nothing reads this FIFO, so an ordinary blocking open for writing would hang the test here
    // instead of failing it.
    Configure(true);
    EXPECT_FALSE(HbTrace::Instance().IsOn());
    HbTrace::Instance().Stop();
    EXPECT_TRUE(std::filesystem::is_fifo(m_file));
}

} // namespace
