// The wizard manager and the project data manager's wizard stores: the generators that the
// wizard encoders install, what happens without them, and the module overlap checks.
#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdTxtDataMgr.h>
#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Objkeep/PdUndoMgr.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <testing/FakeWizardGenerators.h>
#include <testing/ObjkeepFixture.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using objkeeptest::ObjkeepTest;
using objkeeptest::Wizard;

// Records every call by name and answers the scripted status.
class FakeGenerators final : public RecordingWizardGenerators
{
public:
    LONG EncodeOriginalTDQ3(PdWizardConfiguration&) override { return Called("EncodeOriginalTDQ3"); }
};

// A text display configuration of a hardware version that counts the clearings of its copy
// buffer.
class TextDisplay final : public PdWizardConfiguration
{
public:
    TextDisplay(LONG nVersion, LONG nId) : PdWizardConfiguration(WIZ_KIND_TEXT_DISPLAY), m_nVersion(nVersion)
    {
        SetUniqueIdentifier(nId);
    }
    PdObject* Clone() const override { return new TextDisplay(*this); }
    LONG GetTextDisplayCode() const override { return m_nVersion; }
    void ClearCopyBuffer() override { ++m_nClears; }

    LONG m_nVersion;
    int m_nClears = 0;
};

// A module configuration that knows its command byte.
class Module final : public PdWizardConfiguration
{
public:
    Module(WIZARD_CONFIG_TYPE type, LONG nPosition, int nCommandByte)
        : PdWizardConfiguration(type), m_nCommandByte(nCommandByte)
    {
        SetUniqueIdentifier(nPosition);
    }
    PdObject* Clone() const override { return new Module(*this); }
    int GetCommandByte() const override { return m_nCommandByte; }

    int m_nCommandByte;
};

// Installs the generators for one test and puts the ones before back.
class ScopedGenerators
{
public:
    explicit ScopedGenerators(IPdWizardGenerators* pGenerators)
        : m_pBefore(PdWizardDataMgr::InstallGenerators(pGenerators))
    {
    }
    ~ScopedGenerators() { PdWizardDataMgr::InstallGenerators(m_pBefore); }

private:
    IPdWizardGenerators* m_pBefore;
};

int Count(WIZARD_CONFIG_TYPE type)
{
    int count = -1;
    EXPECT_EQ(g_PrjDataMgr.GetNumWizardConfigsOfType(type, count), 0);
    return count;
}

using Store = LONG (PdPrjDataMgr::*)(PdWizardConfiguration&);

struct StoreRow
{
    const char* m_pStore;
    Store m_Store;
    WIZARD_CONFIG_TYPE m_nType;
    const char* m_pEncoder;
};

const StoreRow g_StoreRows[] = {
    {"StoreMotionModuleConfig", &PdPrjDataMgr::StoreMotionModuleConfig, WIZ_KIND_POSITION_MODULE, "EncodeEMQ6"},
    {"StorePTOConfig", &PdPrjDataMgr::StorePTOConfig, WIZ_KIND_PULSE_OUTPUTS, "EncodePTO"},
    {"StoreModemModuleConfig", &PdPrjDataMgr::StoreModemModuleConfig, WIZ_KIND_MODEM_MODULE, "EncodeEMQ2"},
    {"StoreEthernetWizardConfig", &PdPrjDataMgr::StoreEthernetWizardConfig, WIZ_KIND_ETHERNET_MODULE, "EncodeEthernet"},
    {"StoreInternetWizardConfig", &PdPrjDataMgr::StoreInternetWizardConfig, WIZ_KIND_INTERNET_MODULE, "EncodeInternet"},
    {"StoreRecipeWizardConfig", &PdPrjDataMgr::StoreRecipeWizardConfig, WIZ_KIND_RECIPE, "EncodeRecipe"},
    {"StoreDataLogWizardConfig", &PdPrjDataMgr::StoreDataLogWizardConfig, WIZ_KIND_DATA_LOG, "EncodeDataLog"},
    {"StoreASiWizardConfig", &PdPrjDataMgr::StoreASiWizardConfig, WIZ_KIND_ASI_MODULE, "EncodeASi"},
    {"StorePIDWizardConfig", &PdPrjDataMgr::StorePIDWizardConfig, WIZ_KIND_PID, "EncodePID"},
    {"StoreNETWizardConfig", &PdPrjDataMgr::StoreNETWizardConfig, WIZ_KIND_NET_READ_WRITE, "EncodeNET"},
};

// True when the object lies inside the wizard manager.
bool InsideWizardManager(const void* pObject)
{
    const auto* pBegin = reinterpret_cast<const char*>(&g_WizDataMgr);
    const auto* p = static_cast<const char*>(pObject);
    return p >= pBegin && p < pBegin + sizeof(PdWizardDataMgr);
}

// A current project made by the project object manager.
class PdWizardStoreTest : public ObjkeepTest
{
};

// The last registered object managers of the text, program-unit and data-block kinds as the
// library left them when it loaded: taken before any test runs, since objects that tests make
// on first use (the installed compilers' own managers among them) register after them.
const std::vector<const void*> g_LastRegisteredAtLoad = {
    PdUndoMgr::GetRegistered(PdTxtObjMgr(FALSE).GetObjectManagerId()),
    PdUndoMgr::GetRegistered(PdPouObjMgr(FALSE).GetObjectManagerId()),
    PdUndoMgr::GetRegistered(PdDbObjMgr(FALSE).GetObjectManagerId()),
};

} // namespace

// The wizard manager is built after the text, program-unit and data-block managers: its own
// object managers are the last of their kinds to enter the undo registry.
TEST(PdWizardDataMgrTest, IsBuiltAfterTheDocumentManagers)
{
    for (size_t i = 0; i < g_LastRegisteredAtLoad.size(); ++i)
        EXPECT_TRUE(InsideWizardManager(g_LastRegisteredAtLoad[i])) << "kind " << i;
}

TEST(PdWizardDataMgrTest, CopiesStayOutOfTheRegistry)
{
    const GUID& db = PdDbObjMgr(FALSE).GetObjectManagerId();
    PdUndoMgr* pBefore = PdUndoMgr::GetRegistered(db);
    {
        PdWizardDataMgr copy(g_WizDataMgr);
        copy = g_WizDataMgr;
        EXPECT_EQ(PdUndoMgr::GetRegistered(db), pBefore);
    }
    EXPECT_EQ(PdUndoMgr::GetRegistered(db), pBefore);
}

// Without generators every member answers the one status and changes nothing.
TEST_F(PdWizardStoreTest, WizardManagerWithoutGeneratorsAnswersNotAvailable)
{
    ScopedGenerators none(nullptr);
    ASSERT_EQ(m_Prj.StoreWizardConfig(TextDisplay(2, 5)), 0);
    const std::vector<BYTE> before = Stored();

    PdWizardConfiguration config(WIZ_KIND_POSITION_MODULE);
    EXTDQ3ConfigReference reference(1, 5);
    const std::vector<std::pair<const char*, std::function<LONG()>>> calls = {
        {"EncodeEMQ6", [&] { return g_WizDataMgr.EncodeEMQ6(config); }},
        {"EncodePTO", [&] { return g_WizDataMgr.EncodePTO(config); }},
        {"EncodeEMQ2", [&] { return g_WizDataMgr.EncodeEMQ2(config); }},
        {"EncodeEthernetConfiguration", [&] { return g_WizDataMgr.EncodeEthernetConfiguration(config); }},
        {"EncodeInternetConfiguration", [&] { return g_WizDataMgr.EncodeInternetConfiguration(config); }},
        {"EncodeRecipeConfiguration", [&] { return g_WizDataMgr.EncodeRecipeConfiguration(config); }},
        {"EncodeDataLogConfiguration", [&] { return g_WizDataMgr.EncodeDataLogConfiguration(config); }},
        {"EncodeTD", [&] { return g_WizDataMgr.EncodeTD(config); }},
        {"EncodeASi", [&] { return g_WizDataMgr.EncodeASi(config); }},
        {"EncodePID", [&] { return g_WizDataMgr.EncodePID(config); }},
        {"EncodeNET", [&] { return g_WizDataMgr.EncodeNET(config); }},
        {"EncodeHSC", [&] { return g_WizDataMgr.EncodeHSC(config); }},
        {"EncodeOriginalTDQ3", [&] { return g_WizDataMgr.EncodeOriginalTDQ3(config); }},
        {"DeleteWizardComponentsAndConfig",
         [&] { return g_WizDataMgr.DeleteWizardComponentsAndConfig(WIZ_KIND_TEXT_DISPLAY, 5); }},
        {"DeleteTDQ3WizardComponentsAndConfig",
         [&] { return g_WizDataMgr.DeleteTDQ3WizardComponentsAndConfig(reference); }},
        {"AssignNET_SCRs", [&] { return g_WizDataMgr.AssignNET_SCRs(config); }},
        {"AssignPIDSampleTimer", [&] { return g_WizDataMgr.AssignPIDSampleTimer(config); }},
        {"ReadOriginalTDQ3Configuration",
         [&] { return g_WizDataMgr.ReadOriginalTDQ3Configuration(reference, config); }},
        {"FindEMQ6Configuration", [&] { return g_WizDataMgr.FindEMQ6Configuration(config); }},
        {"FindEMQ2Configuration", [&] { return g_WizDataMgr.FindEMQ2Configuration(config); }},
        {"FindEthernetConfiguration", [&] { return g_WizDataMgr.FindEthernetConfiguration(config); }},
        {"FindInternetConfiguration", [&] { return g_WizDataMgr.FindInternetConfiguration(config); }},
        {"FindASiConfiguratedSymbols", [&] { return g_WizDataMgr.FindASiConfiguratedSymbols(config); }},
        {"FindRecipeConfiguration", [&] { return g_WizDataMgr.FindRecipeConfiguration(config); }},
        {"FindDataLogConfiguration", [&] { return g_WizDataMgr.FindDataLogConfiguration(config); }},
        {"FindPIDConfiguration", [&] { return g_WizDataMgr.FindPIDConfiguration(config); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), SC_DW_WIZARD_NOT_AVAILABLE) << name;
    // The regeneration is the manager's own: it finds no configuration of the kind and key.
    EXPECT_EQ(g_WizDataMgr.UpdateWizardComponents(WIZ_KIND_POSITION_MODULE, 0, 1), SC_WIZ_NO_CONFIGURATION);
    for (const StoreRow& row : g_StoreRows)
    {
        PdWizardConfiguration kind(row.m_nType);
        EXPECT_EQ((g_PrjDataMgr.*row.m_Store)(kind), SC_DW_WIZARD_NOT_AVAILABLE) << row.m_pStore;
    }
    TextDisplay display(2, 6);
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(display), SC_DW_WIZARD_NOT_AVAILABLE);
    EXPECT_EQ(Stored(), before);
}

// The text display search is the manager's own: with or without generators it lists the
// project's own configurations (and the first-generation blocks, of which there are none).
TEST_F(PdWizardStoreTest, TextDisplaySearchListsTheProjectsOwnConfigurations)
{
    TextDisplay first(2, 5);
    first.SetConfigurationName("Panel");
    ASSERT_EQ(m_Prj.StoreWizardConfig(first), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 5, "Loop")), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(TextDisplay(4, 9)), 0);

    EXTDQ3ConfigReferenceArray references;
    references.Add(EXTDQ3ConfigReference(0, 1, "stale"));
    {
        ScopedGenerators none(nullptr);
        EXPECT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
        ASSERT_EQ(references.GetSize(), 2);
        EXPECT_TRUE(references[0].ConfigInSysData());
        EXPECT_EQ(references[0].GetUI(), 5);
        EXPECT_EQ(references[0].m_strName, CString("Panel"));
        EXPECT_EQ(references[1].GetUI(), 9);
    }
    FakeGenerators fake;
    ScopedGenerators installed(&fake);
    EXTDQ3ConfigReferenceArray found;
    EXPECT_EQ(g_WizDataMgr.FindTDConfigurations(found), 0);
    EXPECT_EQ(found.GetSize(), 2);
    EXPECT_TRUE(fake.m_Calls.empty());
}

TEST_F(PdWizardStoreTest, WizardManagerHandsItsWorkToTheInstalledGenerators)
{
    FakeGenerators fake;
    ScopedGenerators installed(&fake);
    fake.m_nStatus = 3;
    PdWizardConfiguration module(WIZ_KIND_POSITION_MODULE);
    EXPECT_EQ(g_WizDataMgr.EncodeEMQ6(module), 3);
    // What the fake does not implement stays not available.
    PdWizardConfiguration config(WIZ_KIND_HIGH_SPEED_COUNTER);
    EXPECT_EQ(g_WizDataMgr.EncodeHSC(config), SC_DW_WIZARD_NOT_AVAILABLE);
    EXPECT_EQ(fake.m_Calls, std::vector<std::string>{"EncodeEMQ6"});
}

// Each store encodes with its kind's encoder: a failing encoder leaves the project as it was
// and its status is returned; a successful one has the configuration stored, replacing the one
// of the same kind and key.
TEST_F(PdWizardStoreTest, WizardStoresEncodeThenKeepTheConfiguration)
{
    FakeGenerators fake;
    ScopedGenerators installed(&fake);
    const LONG failure = ZelResult(0xA0000714);
    for (const StoreRow& row : g_StoreRows)
    {
        SCOPED_TRACE(row.m_pStore);
        fake.m_Calls.clear();
        ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(row.m_nType, 1, "Before")), 0);
        const std::vector<BYTE> before = Stored();

        PdWizardConfiguration config = Wizard(row.m_nType, 1, "After");
        fake.m_nStatus = failure;
        EXPECT_EQ((g_PrjDataMgr.*row.m_Store)(config), failure);
        EXPECT_EQ(Stored(), before);

        fake.m_nStatus = 0;
        EXPECT_EQ((g_PrjDataMgr.*row.m_Store)(config), 0);
        EXPECT_EQ(Count(row.m_nType), 1);
        EXPECT_EQ(
            g_pProject->GetWizardListPointer()->GetWizardConfigOfTypeAtIndex(row.m_nType, 0)->GetUniqueIdentifier(), 1);
        CString name;
        g_pProject->GetWizardListPointer()->GetWizardConfigOfTypeAtIndex(row.m_nType, 0)->GetConfigurationName(name);
        EXPECT_EQ(name, CString("After"));

        PdWizardConfiguration second = Wizard(row.m_nType, 2, "Second");
        EXPECT_EQ((g_PrjDataMgr.*row.m_Store)(second), 0);
        EXPECT_EQ(Count(row.m_nType), 2);
        EXPECT_EQ(fake.m_Calls, std::vector<std::string>(3, row.m_pEncoder));
    }
}

// A configuration of another kind reaches no encoder and is not stored.
TEST_F(PdWizardStoreTest, WizardStoreRefusesAConfigurationOfAnotherKind)
{
    FakeGenerators fake;
    ScopedGenerators installed(&fake);
    const std::vector<BYTE> before = Stored();
    PdWizardConfiguration pid = Wizard(WIZ_KIND_PID, 1, "Loop");
    EXPECT_EQ(g_PrjDataMgr.StoreMotionModuleConfig(pid), SC_DW_RANGE);
    TextDisplay display(2, 1);
    EXPECT_EQ(g_PrjDataMgr.StorePIDWizardConfig(display), SC_DW_RANGE);
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(pid), SC_DW_RANGE);
    EXPECT_TRUE(fake.m_Calls.empty());
    EXPECT_EQ(Stored(), before);
}

// The first text-display generation is only encoded in its own format; a later one has its
// copy buffer cleared, is encoded and kept, and not kept when its encoding fails.
TEST_F(PdWizardStoreTest, TextDisplayStoreByHardwareVersion)
{
    FakeGenerators fake;
    ScopedGenerators installed(&fake);

    TextDisplay original(0, 1);
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(original), 0);
    EXPECT_EQ(fake.m_Calls, std::vector<std::string>{"EncodeOriginalTDQ3"});
    EXPECT_EQ(original.m_nClears, 0);
    EXPECT_EQ(Count(WIZ_KIND_TEXT_DISPLAY), 0);

    fake.m_Calls.clear();
    fake.m_nStatus = ZelResult(0xA0000714);
    TextDisplay later(2, 1);
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(later), fake.m_nStatus);
    EXPECT_EQ(Count(WIZ_KIND_TEXT_DISPLAY), 0);

    fake.m_nStatus = 0;
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(later), 0);
    EXPECT_EQ(fake.m_Calls, (std::vector<std::string>{"EncodeTD", "EncodeTD"}));
    EXPECT_EQ(later.m_nClears, 2);
    EXPECT_EQ(Count(WIZ_KIND_TEXT_DISPLAY), 1);
}

TEST_F(PdWizardStoreTest, ModulePositionAndCommandByteOverlaps)
{
    EXPECT_EQ(g_PrjDataMgr.CheckForIMWizardPositionOverlap(1), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Module(WIZ_KIND_POSITION_MODULE, 1, 9)), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Module(WIZ_KIND_INTERNET_MODULE, 3, -1)), 0);
    // Not modules: a PID loop and a recipe whose keys are small numbers too.
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 2, "Loop")), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Module(WIZ_KIND_RECIPE, 4, 12)), 0);

    const struct
    {
        int m_nValue;
        LONG m_nPosition;
        LONG m_nCommandByte;
    } rows[] = {
        {1, SC_DW_IM_POSITION_OVERLAP, 0},
        {2, 0, 0},
        {3, SC_DW_IM_POSITION_OVERLAP, 0},
        {4, 0, 0},
        {9, 0, SC_DW_IM_COMMAND_BYTE_OVERLAP},
        {12, 0, 0},
        {-1, 0, 0},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(g_PrjDataMgr.CheckForIMWizardPositionOverlap(row.m_nValue), row.m_nPosition) << row.m_nValue;
        EXPECT_EQ(g_PrjDataMgr.CheckForIMWizardCommandByteOverlap(row.m_nValue), row.m_nCommandByte) << row.m_nValue;
    }
}

TEST(PdWizardDataMgrTest, OverlapChecksWithoutAProjectReportTheOverlap)
{
    ASSERT_EQ(g_pProject, nullptr);
    EXPECT_EQ(g_PrjDataMgr.CheckForIMWizardPositionOverlap(0), SC_DW_IM_POSITION_OVERLAP);
    EXPECT_EQ(g_PrjDataMgr.CheckForIMWizardCommandByteOverlap(0), SC_DW_IM_COMMAND_BYTE_OVERLAP);
}

namespace
{

// Records the kind, identifier and update type of every configuration an encoder receives; a
// scripted identifier fails after the encoder has added a unit to the project.
class UpdateRecorder final : public RecordingWizardGenerators
{
public:
    LONG Encode(PdWizardConfiguration& config)
    {
        m_Seen.push_back({config.GetConfigType(), config.GetUniqueIdentifier(), config.GetUpdateType()});
        if (config.GetUniqueIdentifier() != m_nFailing)
            return 0;
        Pd_ID unit;
        EXPECT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOU(PD_IDTYPE_SBR, "HALF_DONE", unit); }), 0);
        return ZelResult(0xA0000714);
    }
    LONG EncodeEMQ6(PdWizardConfiguration& config) override { return Encode(config); }
    LONG EncodePID(PdWizardConfiguration& config) override { return Encode(config); }
    LONG EncodeTD(PdWizardConfiguration& config) override { return Encode(config); }
    LONG EncodeRecipeConfiguration(PdWizardConfiguration& config) override { return Encode(config); }

    struct Seen
    {
        WIZARD_CONFIG_TYPE m_nType;
        LONG m_nId;
        WIZARD_CONFIG_ACTIONS m_nAction;
        bool operator==(const Seen& other) const
        {
            return m_nType == other.m_nType && m_nId == other.m_nId && m_nAction == other.m_nAction;
        }
    };
    std::vector<Seen> m_Seen;
    LONG m_nFailing = -1;
};

// Regenerating or moving one configuration stores a copy with the action as its update type;
// deleting all of a kind goes from the last to the first and removes them.
TEST_F(PdWizardStoreTest, RegenerationStoresACopyWithTheAction)
{
    UpdateRecorder encoder;
    ScopedGenerators installed(&encoder);
    for (LONG id : {4, 7, 9})
        ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, id, ("Loop" + std::to_string(id)).c_str())), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_POSITION_MODULE, 1, "Axis")), 0);

    EXPECT_EQ(g_WizDataMgr.UpdateWizardComponents(WIZ_KIND_PID, 7, 0), 0);
    EXPECT_EQ(g_WizDataMgr.UpdateWizardComponents(WIZ_KIND_POSITION_MODULE, 1, 2), 0);
    EXPECT_EQ(Count(WIZ_KIND_PID), 3);
    using S = UpdateRecorder::Seen;
    EXPECT_EQ(encoder.m_Seen, (std::vector<S>{{WIZ_KIND_PID, 7, 0}, {WIZ_KIND_POSITION_MODULE, 1, 2}}));

    encoder.m_Seen.clear();
    EXPECT_EQ(g_WizDataMgr.DeleteAllWizardComponentsAndConfigsOfType(WIZ_KIND_PID), 0);
    EXPECT_EQ(encoder.m_Seen, (std::vector<S>{{WIZ_KIND_PID, 9, 1}, {WIZ_KIND_PID, 7, 1}, {WIZ_KIND_PID, 4, 1}}));
    EXPECT_EQ(Count(WIZ_KIND_PID), 0);
    EXPECT_EQ(Count(WIZ_KIND_POSITION_MODULE), 1);

    // A kind without configurations: nothing to do.
    encoder.m_Seen.clear();
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_WizDataMgr.DeleteAllWizardComponentsAndConfigsOfType(WIZ_KIND_RECIPE), 0);
    EXPECT_TRUE(encoder.m_Seen.empty());
    EXPECT_EQ(Stored(), before);
}

// An unknown identifier, the high-speed counter kind (even with such a configuration in the
// list) and an unknown kind are refused before anything is stored.
TEST_F(PdWizardStoreTest, RegenerationRefusesWhatItCannotFind)
{
    UpdateRecorder encoder;
    ScopedGenerators installed(&encoder);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 4, "Loop")), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_HIGH_SPEED_COUNTER, 1, "Counter")), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(static_cast<WIZARD_CONFIG_TYPE>(77), 1, "Odd")), 0);
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_WizDataMgr.UpdateWizardComponents(WIZ_KIND_PID, 5, 0), SC_WIZ_NO_CONFIGURATION);
    EXPECT_EQ(g_WizDataMgr.UpdateWizardComponents(WIZ_KIND_HIGH_SPEED_COUNTER, 1, 0), SC_WIZ_NO_CONFIGURATION);
    EXPECT_EQ(g_WizDataMgr.UpdateWizardComponents(static_cast<WIZARD_CONFIG_TYPE>(77), 1, 1), SC_WIZ_NO_CONFIGURATION);
    EXPECT_EQ(g_WizDataMgr.DeleteAllWizardComponentsAndConfigsOfType(WIZ_KIND_HIGH_SPEED_COUNTER),
              SC_WIZ_NO_CONFIGURATION);
    EXPECT_TRUE(encoder.m_Seen.empty());
    EXPECT_EQ(Stored(), before);
}

// A store that fails half way is put back whole: the unit its encoder had added goes, the
// configuration stays. Deleting all of a kind stops there; those after it in the walk stay.
TEST_F(PdWizardStoreTest, FailingRegenerationLeavesTheProjectUnchanged)
{
    UpdateRecorder encoder;
    ScopedGenerators installed(&encoder);
    for (LONG id : {1, 2, 3})
        ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_RECIPE, id, ("Recipe" + std::to_string(id)).c_str())), 0);
    encoder.m_nFailing = 2;
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_WizDataMgr.UpdateWizardComponents(WIZ_KIND_RECIPE, 2, 0), ZelResult(0xA0000714));
    EXPECT_EQ(Stored(), before);
    Pd_ID unit;
    EXPECT_NE(g_PouDataMgr.FindPouByName("HALF_DONE", unit), 0);

    EXPECT_EQ(g_WizDataMgr.DeleteAllWizardComponentsAndConfigsOfType(WIZ_KIND_RECIPE), ZelResult(0xA0000714));
    EXPECT_EQ(Count(WIZ_KIND_RECIPE), 2);
    EXPECT_EQ(g_pProject->GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_RECIPE, 3), -1);
    EXPECT_GE(g_pProject->GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_RECIPE, 2), 0);
    EXPECT_GE(g_pProject->GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_RECIPE, 1), 0);
}

// A reference to a kept text display configuration deletes it as a configuration of kind 1.
TEST_F(PdWizardStoreTest, TextDisplayReferenceToAKeptConfiguration)
{
    UpdateRecorder encoder;
    ScopedGenerators installed(&encoder);
    ASSERT_EQ(m_Prj.StoreWizardConfig(TextDisplay(2, 5)), 0);
    EXPECT_EQ(g_WizDataMgr.DeleteTDQ3WizardComponentsAndConfig(EXTDQ3ConfigReference(2, 5)), 0);
    using S = UpdateRecorder::Seen;
    EXPECT_EQ(encoder.m_Seen, (std::vector<S>{{WIZ_KIND_TEXT_DISPLAY, 5, 1}}));
    EXPECT_EQ(Count(WIZ_KIND_TEXT_DISPLAY), 0);
}

} // namespace
