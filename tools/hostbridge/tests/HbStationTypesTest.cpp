// The station type descriptors and the module's start-up: language, resource library and help
// file from the host tool's settings.
#include "Hostbridge/HbStartup.h"
#include "Hostbridge/HbStationTypes.h"
#include "Hostbridge/Stations.h"

#include "testing/TempDir.h"

#include <registry/Registry.h>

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

TEST(HbStationTypesTest, GroupHoldsTheThreeDescriptorsInOrder)
{
    const auto& children = HbStationTypes().Children();
    ASSERT_EQ(children.size(), 3u);
    struct Row
    {
        LONG type;
        const char* name;
        LONG icon;
        LONG help;
    };
    const Row rows[] = {{kTypeFremdStation, "TESSALY Zel Station", 105, 0x10101},
                        {kTypeDvStation, "Dv/PC", 103, 0x10103},
                        {kTypeKvStation, "TESSALY Kv", 104, 0x10102}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(children[i]->TypeId(), rows[i].type);
        EXPECT_EQ(children[i]->TypeName(), rows[i].name);
        EXPECT_EQ(children[i]->IconId(), rows[i].icon);
        EXPECT_EQ(children[i]->HelpContext(), rows[i].help);
        EXPECT_EQ(children[i]->GetValue(), HbStationTypeNode::kValue);
        EXPECT_EQ(children[i]->TableKind(), 0x145300);
    }
    EXPECT_EQ(HbStationTypes().Find(0x145201), nullptr);
}

TEST(HbStationTypesTest, CreateElementDeclaresNamesAndKeepsTheTypeText)
{
    const HbStationTypeNode* kv = HbStationTypes().Find(kTypeKvStation);
    ASSERT_NE(kv, nullptr);
    std::unique_ptr<StationV0> station = kv->CreateElement("Press");
    ASSERT_NE(station, nullptr);
    EXPECT_NE(dynamic_cast<KvStation*>(station.get()), nullptr);
    EXPECT_EQ(station->m_identity[0], kTypeKvStation);
    EXPECT_EQ(station->m_typeText, "TESSALY Kv");
    EXPECT_EQ(station->m_typeNameText, "TESSALY Kv");
    EXPECT_EQ(station->m_declareCount, 1);
    EXPECT_EQ(station->GetName(), "Press");
    LONG hw = 0;
    EXPECT_EQ(station->GetLongAttribute(kAttrStationTypeHw, hw), 0);
    EXPECT_EQ(hw, 0x1000002);
    // A changed stored type name does not change what 0x1002 answers.
    station->SetStringAttribute(kAttrObjectTypeName, "Something else", 1);
    std::string typeName;
    EXPECT_EQ(station->GetStringAttribute(kAttrObjectTypeName, typeName), 0);
    EXPECT_EQ(typeName, "TESSALY Kv");
    // A clone keeps the type text; a Dv/PC station's open dialog does not travel with it.
    std::unique_ptr<StationV0> dv = HbStationTypes().Find(kTypeDvStation)->CreateElement("PG");
    static_cast<DvStation&>(*dv).m_dialogOpen = 1;
    std::unique_ptr<NamedTableElement> copy = dv->Clone();
    auto* dvCopy = dynamic_cast<DvStation*>(copy.get());
    ASSERT_NE(dvCopy, nullptr);
    EXPECT_EQ(dvCopy->m_typeText, "Dv/PC");
    EXPECT_EQ(dvCopy->m_dialogOpen, 0);
    EXPECT_EQ(dvCopy->GetName(), "PG");
}

TEST(HbStationTypesTest, DvTypeTextsAndDefaultNames)
{
    const HbStationTypeNode* dv = HbStationTypes().Find(kTypeDvStation);
    std::string text;
    EXPECT_EQ(dv->TextQuery(0x100B, text), 0);
    EXPECT_EQ(text.rfind("THAT\xB4S ME@65537@", 0), 0u);
    EXPECT_NE(text.find(";THAT WAS ME@65538@"), std::string::npos);
    EXPECT_EQ(dv->TextQuery(0x100C, text), 0);
    EXPECT_EQ(text, HbStartup().helpFile);
    // Other ids and the other types answer ";" with code 39 reported.
    EXPECT_EQ(HbStationTypes().Find(kTypeKvStation)->TextQuery(0x100B, text), -1);
    EXPECT_EQ(text, ";");
    EXPECT_EQ(dv->DefaultName(nullptr), "Dv/PC(1)");
}

} // namespace
