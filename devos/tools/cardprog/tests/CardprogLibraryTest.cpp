// The applet's function library: key paths, lists, the registry functions and the services.
#include <cardprog/CardprogLibrary.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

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
    DvSP_RegSetValueTyped("SOFTWARE\\src", "n", REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          4);
    EXPECT_EQ(DvSP_RegCopyKey("SOFTWARE\\src", "SOFTWARE\\plain"), 0);
    EXPECT_EQ(DvSP_RegCopyKey("SOFTWARE\\src", "SOFTWARE\\plain"), DvSP_ERR_LOG_DEVICE_EXISTS);
    unsigned long type = 0, size = 8;
    BYTE data[8] = {};
    EXPECT_EQ(DvSP_RegGetValueTyped("SOFTWARE\\plain", "n", type, data, size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data)), "234");
    EXPECT_EQ(DvSP_RegGetValue("SOFTWARE\\plain\\sub\\deeper", "v", &text), 0);
    // Onto an existing target the values arrive; its existing sub-key then stops the copy.
    EXPECT_EQ(DvSP_RegCopyKeyTyped("SOFTWARE\\src", "SOFTWARE\\plain", 1),
              DvSP_ERR_LOG_DEVICE_EXISTS);
    size = 8;
    DvSP_RegGetValueTyped("SOFTWARE\\plain", "n", type, data, size);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(DvSP_RegCopyKeyTyped("SOFTWARE\\src", "SOFTWARE\\plain", 0),
              DvSP_ERR_LOG_DEVICE_EXISTS);
    EXPECT_EQ(DvSP_RegCopyKeyTyped("SOFTWARE\\src", "SOFTWARE\\typed", 0), 0);
    size = 8;
    DvSP_RegGetValueTyped("SOFTWARE\\typed", "n", type, data, size);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(DvSP_RegGetValue("SOFTWARE\\typed\\sub\\deeper", "v", &text), 0);

    EXPECT_EQ(DvSP_RegDelKey("SOFTWARE\\plain"), 0);
    EXPECT_EQ(DvMCP_RegKeyExists("SOFTWARE\\plain", KEY_READ), 0);
    EXPECT_EQ(DvMCP_RegKeyExists("SOFTWARE\\src\\sub", KEY_READ), 1);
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
    EXPECT_EQ(DvSP_RegGetValue((std::string(service) + "\\Parameters").c_str(), "IoBase", &text),
              0);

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
    for (const char* name :
         {"Setupcore.so", "../lib/libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6", "sub\\x.so", ""})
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

} // namespace
