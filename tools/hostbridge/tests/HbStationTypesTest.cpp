// The station type descriptors and the module's start-up: language, resource library and help
// file from the host tool's settings.
#include <Hostbridge/host/HbStartup.h>
#include <Hostbridge/stations/HbTypeTree.h>
#include <Hostbridge/stations/Stations.h>

#include "testing/TempDir.h"

#include <registry/Registry.h>
#include <win/CodePage.h>

#include <gtest/gtest.h>

namespace
{

void SetText(const char* keyPath, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

constexpr const char* kPaths = "Software\\Halvren\\VERRICK\\2.0\\General\\Paths";
constexpr const char* kLanguages = "Software\\Halvren\\VERRICK\\2.0\\General\\Languages";
constexpr const char* kExtensions = "Software\\Halvren\\VERRICK\\2.0\\General\\LangExtensions";

class HbStartupTest : public ::testing::Test
{
protected:
    void TearDown() override { HbInitInstance(); }
    zeltest::ScopedRegistry m_registry;
};

TEST_F(HbStartupTest, LanguageFallsBackToBAndNamesLibraryAndHelpFile)
{
    SetText(kPaths, "VERRICK_Dir", "/h");
    SetText(kPaths, "Qnbin_SDir", "BIN");
    HbInitInstance();
    EXPECT_EQ(HbStartup().languageExtension, "B");
    EXPECT_EQ(HbStartup().resourceLibrary, "/h/BIN/ZelkorRCB.so");
    EXPECT_EQ(HbStartup().helpFile, "/h/BIN/QnNFOHPB.hlp");
    EXPECT_FALSE(HbStartup().resourceLibraryLoaded);
    // Without a resource library the module's own German strings serve.
    EXPECT_EQ(HbModuleString(3), "ZelkorOMX");
    EXPECT_EQ(HbModuleString(288), "--- nicht vernetzt ---");
    EXPECT_EQ(HbModuleString(999999), "");
}

TEST_F(HbStartupTest, CurrentLanguageSelectsItsExtension)
{
    SetText(kLanguages, "Current", "English");
    SetText(kExtensions, "English", "A");
    HbInitInstance();
    EXPECT_EQ(HbStartup().languageExtension, "A");
    // No paths: the installation folder is "." and the subfolder empty.
    EXPECT_EQ(HbStartup().helpFile, ".//QnNFOHPA.hlp");
    // A current language without an extension of its own falls back to "B".
    SetText(kLanguages, "Current", "Klingon");
    HbInitInstance();
    EXPECT_EQ(HbStartup().languageExtension, "B");
}

// A station made by its type's descriptor keeps its type text through a clone; a Dv/PC
// station's open dialog does not travel with the copy.
TEST(HbStationTypesTest, ClonesKeepTheTypeTextButNotTheOpenDialog)
{
    std::unique_ptr<StationV0> kv = HbCreateStation(kTypeKvStation, "Press");
    ASSERT_NE(kv, nullptr);
    EXPECT_EQ(kv->m_typeText, "TESSALY Kv");
    // A changed stored type name does not change what 0x1002 answers.
    kv->SetStringAttribute(kAttrObjectTypeName, "Something else", 1);
    std::string typeName;
    EXPECT_EQ(kv->GetStringAttribute(kAttrObjectTypeName, typeName), 0);
    EXPECT_EQ(typeName, "TESSALY Kv");

    std::unique_ptr<StationV0> dv = HbCreateStation(kTypeDvStation, "Dv station");
    static_cast<DvStation&>(*dv).m_dialogOpen = 1;
    std::unique_ptr<NamedTableElement> copy = dv->Clone();
    auto* dvCopy = dynamic_cast<DvStation*>(copy.get());
    ASSERT_NE(dvCopy, nullptr);
    EXPECT_EQ(dvCopy->m_typeText, "Dv/PC");
    EXPECT_EQ(dvCopy->m_dialogOpen, 0);
    EXPECT_EQ(dvCopy->GetName(), "Dv station");
}

TEST(HbStationTypesTest, TheDvTypeAnswersItsVerbMenuAndHelpFile)
{
    HbTypeNode* dv = HbTypeTreeRoot().Find(kTypeDvStation);
    ASSERT_NE(dv, nullptr);
    BSTR text = nullptr;
    EXPECT_EQ(dv->TextQuery(0x100B, &text), 0);
    const std::string menu = ZelBytesFromBstr(text, CP_ACP);
    EXPECT_EQ(menu.rfind("THAT\xB4S ME@65537@", 0), 0u);
    EXPECT_NE(menu.find(";THAT WAS ME@65538@"), std::string::npos);
    EXPECT_EQ(dv->TextQuery(0x100C, &text), 0);
    EXPECT_EQ(ZelBytesFromBstr(text, CP_ACP), HbStartup().helpFile);
    // Other queries of the type are the base's: ";" and code 39.
    EXPECT_EQ(dv->TextQuery(0x100D, &text), -1);
    EXPECT_EQ(ZelBytesFromBstr(text, CP_ACP), ";");
    SysFreeString(text);
}

} // namespace
