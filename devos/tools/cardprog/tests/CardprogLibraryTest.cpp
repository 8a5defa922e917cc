// The applet's function library: key paths, lists, the registry functions and the services.
#include <cardprog/CardprogLibrary.h>

#include <cardprog/Cardprogcore.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

class CardprogLibraryTest : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
};

TEST_F(CardprogLibraryTest, KeysJoinAndListsSplit)
{
    EXPECT_EQ(sKeyConcat("", "p"), "p");
    EXPECT_EQ(sKeyConcat("p", ""), "p");
    EXPECT_EQ(sKeyConcat("a", "b", "c"), "a\\b\\c");
    EXPECT_EQ(sKeyConcat("a\\", "b"), "a\\\\b");

    std::string list = "IRQ5, IRQ7";
    EXPECT_EQ(sFirstFromSeperatedListOneOf(&list, ", ;"), "IRQ5");
    EXPECT_EQ(list, " IRQ7");
    list = "whole";
    EXPECT_EQ(sFirstFromSeperatedListOneOf(&list, ", ;"), "whole");
    EXPECT_EQ(list, "");
    EXPECT_EQ(sFirstFromSeperatedListOneOf(std::string("a;b"), ", ;"), "a");
}

TEST_F(CardprogLibraryTest, RegistryFunctionsKeepTheirResultCodes)
{
    const char* key = "SOFTWARE\\HALVREN\\VARNE\\DefDevices\\NT_Services\\mcard";
    EXPECT_EQ(DvSP_RegCreateKey(key), 0);
    EXPECT_EQ(DvSP_RegCreateKey(key), DvSP_ERR_LOG_DEVICE_EXISTS);
    DvSP_RegSetValue(key, "DisplayName", "Memory card");
    DvSP_RegSetValue(key, "DisplayNameA", "Speicherkarte");
    std::string text;
    EXPECT_EQ(DvSP_RegGetValue(key, "DisplayName", &text), 0);
    EXPECT_EQ(text, "Memory card");
    DvSP_SetLanguageExtension("A");
    EXPECT_EQ(DvSP_RegGetValue(key, "DisplayName", &text), 0);
    EXPECT_EQ(text, "Speicherkarte");
    DvSP_SetLanguageExtension("");
    EXPECT_EQ(DvSP_RegGetValue("SOFTWARE\\nothing", "x", &text), DvSP_ERR_CANT_OPEN_KEY);

    // Copying: the plain copy makes every value a text and refuses an existing target; the
    // typed copy keeps types and may write onto an existing key.
    const DWORD number = 0x00343332;
    DvSP_RegSetValueTyped(key, "Type", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    DvSP_RegCreateKey("SOFTWARE\\src\\sub\\deeper");
    DvSP_RegSetValue("SOFTWARE\\src\\sub\\deeper", "v", "1");
    DvSP_RegSetValueTyped("SOFTWARE\\src", "n", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    EXPECT_EQ(DvSP_RegCopyKey("SOFTWARE\\src", "SOFTWARE\\plain"), 0);
    EXPECT_EQ(DvSP_RegCopyKey("SOFTWARE\\src", "SOFTWARE\\plain"), DvSP_ERR_LOG_DEVICE_EXISTS);
    unsigned long type = 0, size = 8;
    BYTE data[8] = {};
    EXPECT_EQ(DvSP_RegGetValueTyped("SOFTWARE\\plain", "n", type, data, size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data)), "234");
    EXPECT_EQ(DvSP_RegGetValue("SOFTWARE\\plain\\sub\\deeper", "v", &text), 0);
    // Onto an existing target the values arrive; its existing sub-key then stops the copy.
    EXPECT_EQ(DvSP_RegCopyKeyTyped("SOFTWARE\\src", "SOFTWARE\\plain", 1), DvSP_ERR_LOG_DEVICE_EXISTS);
    size = 8;
    DvSP_RegGetValueTyped("SOFTWARE\\plain", "n", type, data, size);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(DvSP_RegCopyKeyTyped("SOFTWARE\\src", "SOFTWARE\\plain", 0), DvSP_ERR_LOG_DEVICE_EXISTS);
    EXPECT_EQ(DvSP_RegCopyKeyTyped("SOFTWARE\\src", "SOFTWARE\\typed", 0), 0);
    size = 8;
    DvSP_RegGetValueTyped("SOFTWARE\\typed", "n", type, data, size);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(DvSP_RegGetValue("SOFTWARE\\typed\\sub\\deeper", "v", &text), 0);

    EXPECT_EQ(DvSP_RegDelKey("SOFTWARE\\plain"), 0);
    EXPECT_EQ(DvMCP_RegKeyExists("SOFTWARE\\plain", KEY_READ), 0);
    EXPECT_EQ(DvMCP_RegKeyExists("SOFTWARE\\src\\sub", KEY_READ), 1);
}

// Runs the body on one platform line and restores the version this system reports.
class PlatformLine final
{
public:
    explicit PlatformLine(bool newer) : m_saved(DvSP_GetPlatformVersion())
    {
        DvSP_PlatformVersion version = m_saved;
        version.dwMajorVersion = newer ? 6 : 5;
        DvSP_SetPlatformVersion(version);
    }
    ~PlatformLine() { DvSP_SetPlatformVersion(m_saved); }

private:
    DvSP_PlatformVersion m_saved;
};

TEST_F(CardprogLibraryTest, BothPlatformLinesKeepTheRegistryFunctionsResults)
{
    EXPECT_FALSE(DvSP_IsNewerPlatform()); // this system's own answer
    for (const bool newer : {false, true})
    {
        SCOPED_TRACE(newer ? "newer platform" : "older platform");
        PlatformLine line(newer);
        EXPECT_EQ(DvSP_IsNewerPlatform(), newer);
        const std::string root = newer ? "SOFTWARE\\newer" : "SOFTWARE\\older";
        const std::string key = root + "\\a\\b\\c";
        EXPECT_EQ(DvSP_RegCreateKey(key.c_str()), 0);
        EXPECT_EQ(DvSP_RegCreateKey(key.c_str()), DvSP_ERR_LOG_DEVICE_EXISTS);
        EXPECT_EQ(DvSP_RegSetValue((root + "\\missing").c_str(), "v", "x"), DvSP_ERR_CANT_OPEN_KEY);
        EXPECT_EQ(DvSP_RegSetValue(key.c_str(), "v", "x"), 0);
        const DWORD number = 7;
        EXPECT_EQ(DvSP_RegSetValueTyped(key.c_str(), "n", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), 0);
        std::string text;
        EXPECT_EQ(DvSP_RegGetValue(key.c_str(), "v", &text), 0);
        EXPECT_EQ(text, "x");
        EXPECT_EQ(DvSP_RegDelValue(key.c_str(), "v"), 0);
        EXPECT_NE(DvSP_RegGetValue(key.c_str(), "v", &text), 0);

        // The plain copy refuses an existing target on both lines.
        const std::string copy = root + "\\copy";
        EXPECT_EQ(DvSP_RegCopyKey((root + "\\a").c_str(), copy.c_str()), 0);
        EXPECT_EQ(DvSP_RegCopyKey((root + "\\a").c_str(), copy.c_str()), DvSP_ERR_LOG_DEVICE_EXISTS);
        EXPECT_EQ(DvSP_RegCopyKey((root + "\\none").c_str(), (root + "\\x").c_str()), DvSP_ERR_CANT_OPEN_KEY);
        unsigned long type = 0, size = 8;
        BYTE data[8] = {};
        EXPECT_EQ(DvSP_RegGetValueTyped((copy + "\\b\\c").c_str(), "n", type, data, size), 0);
        // The older line's plain copy stores texts; the core keeps each value's type.
        EXPECT_EQ(type, newer ? REG_DWORD : REG_SZ);

        // The typed copy onto an existing tree: the older line stops at the target's existing
        // sub-key, the core copies onto it.
        DvSP_RegSetValue(key.c_str(), "late", "arrives");
        EXPECT_EQ(DvSP_RegCopyKeyTyped((root + "\\a").c_str(), copy.c_str(), 1),
                  newer ? 0 : DvSP_ERR_LOG_DEVICE_EXISTS);
        EXPECT_EQ(DvSP_RegGetValue((copy + "\\b\\c").c_str(), "late", &text) == 0, newer);

        EXPECT_EQ(DvSP_RegDelKey(root.c_str()), 0);
        EXPECT_EQ(DvMCP_RegKeyExists(root.c_str(), KEY_READ), 0);
    }
}

TEST_F(CardprogLibraryTest, TheCoreRefusesWhatWouldHarmTheStore)
{
    EXPECT_EQ(Reg_DeleteKey(""), ERROR_INVALID_PARAMETER); // never the whole hive
    EXPECT_EQ(Reg_DeleteKey(nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Reg_SetValue("SOFTWARE", "v", nullptr), ERROR_INVALID_PARAMETER);
    DWORD disposition = 0;
    EXPECT_EQ(Reg_CreateKey("SOFTWARE\\core", &disposition), 0);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(Reg_CreateKey("SOFTWARE\\core", &disposition), 0);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // A copy into its own sub-tree would never end; the key names compare without case.
    const int no = 0;
    EXPECT_EQ(Reg_CopyKey("SOFTWARE\\core", "software\\CORE\\inner", &no), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Reg_CopyKey("SOFTWARE\\core", "SOFTWARE\\core", &no), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DvMCP_RegKeyExists("SOFTWARE\\core\\inner", KEY_READ), 0);
    EXPECT_EQ(Reg_CopyKey("SOFTWARE\\core", "SOFTWARE\\corer", &no), 0);
}

TEST_F(CardprogLibraryTest, DriverServicesAreInstalledOnceFromTheirDefaults)
{
    const char* defaults = "SOFTWARE\\HALVREN\\VARNE\\DefDevices\\NT_Services\\mcard";
    DvSP_RegCreateKey(defaults);
    DvSP_RegSetValue(defaults, "Group", "Extended Base");
    DvSP_RegCreateKey((std::string(defaults) + "\\Parameters").c_str());
    DvSP_RegSetValue((std::string(defaults) + "\\Parameters").c_str(), "IoBase", "0x378");
    EXPECT_EQ(MCP_NT_InstallDriver("mcard", 0), 0);
    const char* service = "System\\CurrentControlSet\\Services\\mcard";
    std::string text;
    EXPECT_EQ(DvSP_RegGetValue(service, "ImagePath", &text), 0);
    EXPECT_EQ(text, "\\SystemRoot\\System32\\Drivers\\mcard.SYS");
    DvSP_RegGetValue(service, "Group", &text);
    EXPECT_EQ(text, "Extended Base");
    DWORD start = 0;
    unsigned long type = 0, size = 4;
    DvSP_RegGetValueTyped(service, "Start", type, reinterpret_cast<BYTE*>(&start), size);
    EXPECT_EQ(start, 3u); // on demand
    EXPECT_EQ(DvSP_RegGetValue((std::string(service) + "\\Parameters").c_str(), "IoBase", &text), 0);

    DvSP_RegSetValue(service, "Marker", "kept");
    EXPECT_EQ(MCP_NT_InstallDriver("mcard", 2), DvSP_ERR_SERVICE_EXISTS);
    EXPECT_EQ(DvSP_RegGetValue(service, "Marker", &text), 0);
    EXPECT_EQ(MCP_NT_DeinstallDriver("mcard"), 0);
    EXPECT_EQ(DvMCP_RegKeyExists(service, KEY_READ), 0);
    EXPECT_EQ(MCP_NT_DeinstallDriver("nothing"), 0);
}

TEST_F(CardprogLibraryTest, LibrariesLoadFromTheSystemFolderByNameOnly)
{
    zeltest::TempDir folder;
    zeltest::ScopedEnv system("ZEL_SYSTEM_DIR", folder.Path().string());
    void* handle = reinterpret_cast<void*>(1);
    for (const char* name : {"Setupcore.so", "../lib/libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6", "sub\\x.so", ""})
    {
        EXPECT_EQ(DvSP_DllLoad(name, &handle), DvSP_ERR_CANT_FIND_DLL) << name;
        EXPECT_EQ(handle, nullptr);
    }
}

TEST_F(CardprogLibraryTest, TheLanguageComesFromTheFirstRuleThatNamesOne)
{
    const char* dvmcp = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
    const char* convert = "SOFTWARE\\HALVREN\\VARNE\\DvMCP\\WinLangConvert";
    zeltest::ScopedEnv lang("LANG", "C");
    zeltest::ScopedEnv all("LC_ALL", "");
    zeltest::ScopedEnv messages("LC_MESSAGES", "");
    std::string language, extension;
    DvSP_GetLanguage(language, extension);
    EXPECT_EQ(language, "ENGLISH");
    EXPECT_EQ(extension, "B");

    DvSP_RegCreateKey(convert);
    DvSP_RegSetValue(convert, "DE", "A");
    {
        zeltest::ScopedEnv german("LANG", "de_DE.UTF-8");
        DvSP_GetLanguage(language, extension);
        EXPECT_EQ(extension, "A");
    }
    DvSP_RegSetValue(dvmcp, "WinLang", "FRANCAIS");
    DvSP_RegSetValue(convert, "FR", "C");
    DvSP_GetLanguage(language, extension);
    EXPECT_EQ(language, "FRANCAIS");
    EXPECT_EQ(extension, "C");
    // A stored extension that the system does not support is passed over.
    DvSP_RegSetValue(dvmcp, "LangExt", "E");
    DvSP_RegSetValue(convert, "SupportedLangExtensions", "ABC");
    DvSP_GetLanguage(language, extension);
    EXPECT_EQ(extension, "C");
    DvSP_RegSetValue(convert, "SupportedLangExtensions", "ABCE");
    DvSP_GetLanguage(language, extension);
    EXPECT_EQ(language, "");
    EXPECT_EQ(extension, "E");
    // The calling application's own language wins.
    DvSP_RegSetValue(dvmcp, "CallingApp", "verrick");
    DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Languages");
    DvSP_RegSetValue("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Languages", "Current", "DEUTSCH");
    DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\LangExtensions");
    DvSP_RegSetValue("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\LangExtensions", "DEUTSCH", "A");
    DvSP_GetLanguage(language, extension);
    EXPECT_EQ(language, "DEUTSCH");
    EXPECT_EQ(extension, "A");
    char letter = 0;
    GetLanguage(&letter);
    EXPECT_EQ(letter, 'A');

    EXPECT_EQ(LanguageModuleName("CardprogX", "A"), "CardprogA");
    EXPECT_EQ(LanguageModuleName("Cardprogx", "B"), "CardprogB");
    EXPECT_EQ(LanguageModuleName("Cardprog", "A"), "Cardprog");
    EXPECT_EQ(LanguageIdForLetter('a'), 7u);
    EXPECT_EQ(LanguageIdForLetter('C'), 0x40Cu);
    EXPECT_EQ(LanguageIdForLetter('x'), 0u);
}

TEST_F(CardprogLibraryTest, TheRestartGoesToTheSessionManagerAndSaysWhyWhenRefused)
{
    // A stand-in session manager in the program path: it notes its arguments and answers
    // as told.
    zeltest::TempDir bin;
    const std::string script = (bin / "systemctl").string();
    const std::string noted = (bin / "noted").string();
    for (const auto& [answer, expected] : {std::pair<int, bool>{0, true}, {1, false}})
    {
        {
            std::ofstream out(script);
            out << "#!/bin/sh\necho \"$@\" > '" << noted << "'\nexit " << answer << "\n";
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        DvSP_RegCreateKey(kRestartKey);
        ASSERT_EQ(DvSP_RegSetValue(kRestartKey, kRestartProgram, script), 0);
        std::string why;
        EXPECT_EQ(CardprogRestartComputer(&why), expected) << answer;
        EXPECT_EQ(zeltest::ReadFileBytes(noted), "reboot\n");
        EXPECT_EQ(why, expected ? "" : "systemctl reboot answered 1");
    }
    // The program path does not choose the session manager: a "systemctl" found there is not
    // started when the setting names one that is missing, nor when the setting is not a full
    // path.
    std::filesystem::remove(noted);
    zeltest::ScopedEnv path("PATH", bin.Path().string());
    for (const std::string& configured : {(bin / "none" / "systemctl").string(), std::string("systemctl")})
    {
        ASSERT_EQ(DvSP_RegSetValue(kRestartKey, kRestartProgram, configured), 0);
        std::string why;
        EXPECT_FALSE(CardprogRestartComputer(&why)) << configured;
        EXPECT_NE(why.find("systemctl"), std::string::npos) << why;
        EXPECT_FALSE(std::filesystem::exists(noted)) << configured;
    }
}

} // namespace
