// Tests of the text service: texts by id and language from the data folder, code pages,
// help ids and application components.
#include "texts/Resbroker.h"

#include "testing/TempDir.h"

#include <afx/CString.h>
#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{

// A data folder of its own with a few language files, the language reset to English and
// the process code page restored afterwards.
class ResbrokerTest : public ::testing::Test
{
protected:
    // Points the service at the temporary folder before the body writes the language files there.
    // They must exist before the first text is asked for, because a missing file is kept as an
    // empty table.
    ResbrokerTest() : m_env("ZEL_DATA_DIR", m_dir.Path().string())
    {
        std::filesystem::create_directories(m_dir / "texts");
        // The literal is split before "e" because a hex escape takes every hex digit that follows:
        // \x9Fe would be read as one number. Components 2 and 3 have no line here, so their names
        // fall back to the built-in ones.
        zeltest::WriteFileBytes(m_dir / "texts" / "en.tsv", "# test texts\n"
                                                            "100\tHello\n"
                                                            "0x1F5\tFive hundred one\n"
                                                            "0xA0000727\tNewer version\n"
                                                            "102\tcol1\\tcol2\\nline2\n"
                                                            "103\tG\xC3\xB6\xC3\x9F"
                                                            "e \xE4\xB8\xAD\n"
                                                            "0x7F000001\tKeypad designer (test)\n");
        zeltest::WriteFileBytes(m_dir / "texts" / "de.tsv", "100\tHallo\n");
        zeltest::WriteFileBytes(m_dir / "texts" / "zh.tsv", "100\t\xE4\xB8\xAD\xE6\x96\x87\n");
    }
    // The language lives in the service and outlasts the fixture, so a test that changed it would
    // otherwise affect the next one.
    ~ResbrokerTest() override
    {
        Resbroker_SetLanguage("en");
        ZelSetACP(m_oldCodePage);
    }

    // Must stand before m_env, which is built from its path. Members go in reverse order, so the
    // folder outlives the variable that names it.
    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_env;
    // The initializer itself switches to code page 1252 and keeps the former one for the
    // destructor.
    UINT m_oldCodePage = ZelSetACP(1252);
};

std::string Text(int id)
{
    std::string out = "<none>";
    Resbroker_GetStringA(id, out);
    return out;
}

TEST_F(ResbrokerTest, LoadsTextsByDecimalAndHexIds)
{
    EXPECT_EQ(Text(100), "Hello");
    // The file writes this id as 0x1F5, which is 501.
    EXPECT_EQ(Text(501), "Five hundred one");
    EXPECT_EQ(Text(static_cast<int>(0xA0000727u)), "Newer version");
    // The file holds backslash-t and backslash-n as two characters each; the table turned them
    // into a real tab and line break.
    EXPECT_EQ(Text(102), "col1\tcol2\nline2");
}

TEST_F(ResbrokerTest, MissingIdLeavesTheStringAlone)
{
    std::string out = "unchanged";
    EXPECT_EQ(Resbroker_GetStringA(500, out), FALSE);
    EXPECT_EQ(out, "unchanged");
    CString text = "unchanged";
    EXPECT_EQ(Resbroker_GetString(500, text), FALSE);
    EXPECT_STREQ(text, "unchanged");
}

TEST_F(ResbrokerTest, FillsTheFrameworkString)
{
    CString text;
    EXPECT_NE(Resbroker_GetString(100, text), FALSE);
    EXPECT_STREQ(text, "Hello");
    // CString::LoadString goes through the service once the library is loaded.
    CString loaded;
    EXPECT_NE(loaded.LoadString(501), FALSE);
    EXPECT_STREQ(loaded, "Five hundred one");
    EXPECT_EQ(loaded.LoadString(500), FALSE);
}

TEST_F(ResbrokerTest, LanguageWithoutFileHasNoTexts)
{
    // Succeeds although there is no fr.tsv: only the form of the code is checked. The missing file
    // shows up later, as a table without texts.
    ASSERT_TRUE(Resbroker_SetLanguage("fr"));
    EXPECT_EQ(Resbroker_GetLanguage(), "fr");
    std::string out;
    EXPECT_EQ(Resbroker_GetStringA(100, out), FALSE);
}

TEST_F(ResbrokerTest, SwitchesLanguage)
{
    EXPECT_EQ(Resbroker_GetLanguage(), "en");
    EXPECT_EQ(Text(100), "Hello");
    ASSERT_TRUE(Resbroker_SetLanguage("de"));
    EXPECT_EQ(Text(100), "Hallo");
    // No fallback to English for an id that German lacks.
    EXPECT_EQ(Text(501), "<none>");
    ASSERT_TRUE(Resbroker_SetLanguage("en"));
    EXPECT_EQ(Text(100), "Hello");
}

TEST_F(ResbrokerTest, RefusesLanguageCodesThatAreNotNames)
{
    // The last code has 16 characters, one more than allowed.
    for (const char* code : {"", "../en", "en/x", "e n", "de.tsv", "abcdefghijklmnop"})
    {
        EXPECT_EQ(Resbroker_SetLanguage(code), FALSE) << code;
        EXPECT_EQ(Resbroker_GetLanguage(), "en") << code;
    }
    EXPECT_EQ(Resbroker_SetLanguage(nullptr), FALSE);
    EXPECT_TRUE(Resbroker_SetLanguage("zh-CN_2"));
}

TEST_F(ResbrokerTest, ConvertsToTheProcessCodePage)
{
    // 1252 has o-umlaut and sharp s but no Chinese character.
    EXPECT_EQ(Text(103), "G\xF6\xDF"
                         "e ?");
    // Tables keep UTF-8 and each ask converts anew, so a new code page takes effect without
    // reading the files again.
    ZelSetACP(936);
    ASSERT_TRUE(Resbroker_SetLanguage("zh"));
    // Two characters of three bytes each in UTF-8 come out as two bytes each in code page 936.
    EXPECT_EQ(Text(100), "\xD6\xD0\xCE\xC4");
}

TEST_F(ResbrokerTest, FindsTheShippedTextsBesideTheLibrary)
{
    zeltest::ScopedEnv noDir("ZEL_DATA_DIR", "");
    // Only the presence of the shipped texts is checked, not their wording.
    EXPECT_NE(Text(static_cast<int>(0xA0000727u)), "<none>");
    EXPECT_NE(Text(static_cast<int>(0x8007000Eu)), "<none>");
}

TEST_F(ResbrokerTest, HelpIdOfAnInstruction)
{
    EXPECT_EQ(Resbroker_GetInstructionHelpId(0), RESBROKER_INSTRUCTION_HELP_BASE);
    EXPECT_EQ(Resbroker_GetInstructionHelpId(1001), RESBROKER_INSTRUCTION_HELP_BASE + 1001);
}

TEST_F(ResbrokerTest, KeepsTheSignatureServer)
{
    int server = 0;
    EXPECT_EQ(Resbroker_BindSignatureObject(&server), S_OK);
    EXPECT_EQ(Resbroker_GetSignatureObject(), &server);
    // The service keeps the bare pointer, and `server` is a local variable, so it has to be
    // unbound before the test ends.
    EXPECT_EQ(Resbroker_BindSignatureObject(nullptr), S_OK);
    EXPECT_EQ(Resbroker_GetSignatureObject(), nullptr);
}

TEST_F(ResbrokerTest, KnowsTheApplicationComponents)
{
    RESBROKER_COMPONENT_INFO info{};
    ASSERT_EQ(Resbroker_GetComponentApplicationResources("padwright", &info, 0), 0);
    // The name was asked for in lower case; the answer carries the service's own spelling.
    EXPECT_STREQ(info.szComponent, "Padwright");
    EXPECT_STREQ(info.szDisplayName, "Keypad designer (test)");
    EXPECT_EQ(info.nDisplayNameId, 0x7F000001);

    // Without a text for the display name the English name stands.
    ASSERT_EQ(Resbroker_GetComponentApplicationResources("Tracepanel", &info, 0), 0);
    EXPECT_STREQ(info.szDisplayName, "Trace Control Panel");

    RESBROKER_COMPONENT_INFO untouched{};
    // A marker: filling the structure starts by zeroing it, so 42 survives only if the call wrote
    // nothing.
    untouched.nDisplayNameId = 42;
    EXPECT_EQ(Resbroker_GetComponentApplicationResources("Nothing", &untouched, 0), E_FAIL);
    EXPECT_EQ(untouched.nDisplayNameId, 42);
    EXPECT_EQ(Resbroker_GetComponentApplicationResources(nullptr, &info, 0), E_POINTER);
    EXPECT_EQ(Resbroker_GetComponentApplicationResources("Padwright", nullptr, 0), E_POINTER);
}

TEST_F(ResbrokerTest, ComponentNamesByNumber)
{
    char buffer[64] = "untouched";
    ASSERT_EQ(Resbroker_GetComponentApplicationString(1, RESBROKER_COMPONENT_NAME_ID, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Keypad designer (test)");
    ASSERT_EQ(Resbroker_GetComponentApplicationString(3, RESBROKER_COMPONENT_NAME_ID, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Memory Card Programmer");
    // Five bytes hold four characters and the ending zero, so the name is cut to "Memo". The call
    // still answers 0; the cut is not reported.
    char small[5] = {};
    ASSERT_EQ(Resbroker_GetComponentApplicationString(3, RESBROKER_COMPONENT_NAME_ID, small, sizeof small), 0);
    EXPECT_STREQ(small, "Memo");
    std::strcpy(buffer, "untouched");
    // Numbers run from 1 to 3, so 0 and 4 are the nearest ones outside.
    EXPECT_EQ(Resbroker_GetComponentApplicationString(0, RESBROKER_COMPONENT_NAME_ID, buffer, sizeof buffer), E_FAIL);
    EXPECT_EQ(Resbroker_GetComponentApplicationString(4, RESBROKER_COMPONENT_NAME_ID, buffer, sizeof buffer), E_FAIL);
    // The language file has a text 100, but this call accepts only RESBROKER_COMPONENT_NAME_ID.
    EXPECT_EQ(Resbroker_GetComponentApplicationString(1, 100, buffer, sizeof buffer), E_FAIL);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(Resbroker_GetComponentApplicationString(1, RESBROKER_COMPONENT_NAME_ID, nullptr, 10), E_POINTER);
    // A size of 0 leaves no room even for the ending zero.
    EXPECT_EQ(Resbroker_GetComponentApplicationString(1, RESBROKER_COMPONENT_NAME_ID, buffer, 0), E_POINTER);
}

// A text file that changed under the running program is read again on request.
TEST_F(ResbrokerTest, LoadStringLibReadsTheFilesAgain)
{
    // This ask loads the table, so that there is an earlier reading to keep when the file changes.
    EXPECT_EQ(Text(100), "Hello");
    zeltest::WriteFileBytes(m_dir / "texts" / "en.tsv", "100\tHello again\n");
    EXPECT_EQ(Text(100), "Hello"); // kept from the first reading
    EXPECT_TRUE(Resbroker_LoadStringLib());
    EXPECT_EQ(Text(100), "Hello again");
}

// The stamp moves with every change that can change a text, and only then.
TEST_F(ResbrokerTest, TextsStampChangesWithTheTablesTextsComeFrom)
{
    // Asking for the stamp takes the current table if none is held yet, so the text asked for next
    // cannot move it.
    const unsigned long first = Resbroker_GetTextsStamp();
    EXPECT_EQ(Text(100), "Hello");
    EXPECT_EQ(Resbroker_GetTextsStamp(), first);
    // Setting the language it has does not change the texts.
    ASSERT_TRUE(Resbroker_SetLanguage("en"));
    EXPECT_EQ(Resbroker_GetTextsStamp(), first);

    ASSERT_TRUE(Resbroker_SetLanguage("de"));
    // Resbroker_SetLanguage only stores the code. The number moves here, when the stamp call finds
    // that the held table belongs to another language.
    const unsigned long german = Resbroker_GetTextsStamp();
    EXPECT_NE(german, first);
    EXPECT_EQ(Text(100), "Hallo");
    EXPECT_EQ(Resbroker_GetTextsStamp(), german);

    EXPECT_TRUE(Resbroker_LoadStringLib());
    const unsigned long reread = Resbroker_GetTextsStamp();
    // Language and folder are the same as before; the stamp moves because the reload dropped the
    // held table.
    EXPECT_NE(reread, german);

    zeltest::TempDir other;
    std::filesystem::create_directories(other / "texts");
    zeltest::WriteFileBytes(other / "texts" / "de.tsv", "100\tServus\n");
    {
        zeltest::ScopedEnv moved("ZEL_DATA_DIR", other.Path().string());
        // The data folder is part of what identifies the current table, so the variable alone is
        // enough to change the stamp.
        EXPECT_NE(Resbroker_GetTextsStamp(), reread);
        EXPECT_EQ(Text(100), "Servus");
    }
    // Going back counts as a change too, though the earlier table is reused without reading its
    // file. If `reread` is n, the other folder gives n + 1 and the return n + 2, so an old stamp
    // does not come back.
    EXPECT_NE(Resbroker_GetTextsStamp(), reread);
    EXPECT_EQ(Text(100), "Hallo");
}

} // namespace
