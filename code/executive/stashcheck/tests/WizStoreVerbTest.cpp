// The wizard verbs that store configurations and pass the generators' requests on, with the
// diagnostic dump of the motion configurations.
#include <testing/DocumentFixture.h>
#include <testing/FakeWizardGenerators.h>

#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Regbroker/Regbroker.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace doctest;

namespace
{

// Adds nothing of its own: the tests steer it through m_nStatus, the answer its encoders give, and
// read the encoder names back from m_Calls.
class FakeGenerators final : public RecordingWizardGenerators
{
};

// Puts the fake behind the wizard data manager for the length of one test and gives that test a
// scratch folder for dump files. Both the manager and the debug settings outlive the fixture, so
// TearDown has to put back what SetUp and the test body changed.
class WizStoreVerbTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // InstallGenerators hands back what was installed before; TearDown needs that pointer to
        // restore it.
        m_pBefore = PdWizardDataMgr::InstallGenerators(&m_Fake);
        // The process id and the test's name together keep parallel runs and neighbouring tests
        // out of one another's folder.
        m_Folder =
            std::filesystem::temp_directory_path() / ("zel-wizdump-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an aborted run is cleared first;
        // an old dump in it could otherwise satisfy or spoil a check.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        // The settings sit in the global registry object, so paths into this test's folder are
        // overwritten before the folder goes.
        SetDumpPath("EnableEMQ6DataDump", "");
        SetDumpPath("EnablePTODataDump", "");
        // m_Fake dies with the fixture, so the manager must let go of its address here.
        PdWizardDataMgr::InstallGenerators(m_pBefore);
        std::filesystem::remove_all(m_Folder);
        DocumentTest::TearDown();
    }
    // Writes to the debug key of the global registry object, the place from which the motion
    // stores take their dump path.
    static void SetDumpPath(const char* value, const std::string& path)
    {
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug.WriteStringValue(value, CString(path.c_str()));
    }
    static int Count(WIZARD_CONFIG_TYPE type) { return g_pProject->GetNumWizardConfigsOfType(type); }
    static std::string Contents(const std::filesystem::path& path)
    {
        // Binary mode keeps the "\r\n" line ends that the dump checks look for. A file that cannot
        // be opened yields an empty string, not an error.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The key goes in as the unique identifier, by which the update, delete and overlap verbs are
    // later asked for the configuration.
    static PdWizardConfiguration Config(WIZARD_CONFIG_TYPE type, LONG key, const char* name)
    {
        PdWizardConfiguration config(type);
        config.SetUniqueIdentifier(key);
        config.SetConfigurationName(name);
        return config;
    }

    FakeGenerators m_Fake;
    IPdWizardGenerators* m_pBefore = nullptr;
    std::filesystem::path m_Folder;
};

} // namespace

// Every store verb stores through its kind's encoder and returns the encoder's failure
// without storing.
TEST_F(WizStoreVerbTest, StoreVerbsEncodeAndKeepTheConfiguration)
{
    using Verb = long (PdStore::*)(PdWizardConfiguration&);
    // One row pairs a verb with the kind it stores and the encoder name the fake must note. A new
    // store verb needs just a row here, not a test of its own.
    const struct
    {
        const char* m_pVerb;
        Verb m_Verb;
        WIZARD_CONFIG_TYPE m_nType;
        const char* m_pEncoder;
    } rows[] = {
        {"StoreMotionModuleConfig", &PdStore::SRV_WIZ_StoreMotionModuleConfig, WIZ_KIND_POSITION_MODULE, "EncodeEMQ6"},
        {"StoreMotionPTOConfig", &PdStore::SRV_WIZ_StoreMotionPTOConfig, WIZ_KIND_PULSE_OUTPUTS, "EncodePTO"},
        {"StoreModemModuleConfig", &PdStore::SRV_WIZ_StoreModemModuleConfig, WIZ_KIND_MODEM_MODULE, "EncodeEMQ2"},
        {"StoreEthernetWizardConfig", &PdStore::SRV_WIZ_StoreEthernetWizardConfig, WIZ_KIND_ETHERNET_MODULE,
         "EncodeEthernet"},
        {"StoreInternetWizardConfig", &PdStore::SRV_WIZ_StoreInternetWizardConfig, WIZ_KIND_INTERNET_MODULE,
         "EncodeInternet"},
        {"StoreRecipeWizardConfig", &PdStore::SRV_WIZ_StoreRecipeWizardConfig, WIZ_KIND_RECIPE, "EncodeRecipe"},
        {"StoreDataLogWizardConfig", &PdStore::SRV_WIZ_StoreDataLogWizardConfig, WIZ_KIND_DATA_LOG, "EncodeDataLog"},
        {"StoreASiWizardConfig", &PdStore::SRV_WIZ_StoreASiWizardConfig, WIZ_KIND_ASI_MODULE, "EncodeASi"},
        {"StorePIDWizardConfig", &PdStore::SRV_WIZ_StorePIDWizardConfig, WIZ_KIND_PID, "EncodePID"},
        {"StoreNETWizardConfig", &PdStore::SRV_WIZ_StoreNETWizardConfig, WIZ_KIND_NET_READ_WRITE, "EncodeNET"},
        {"EncodeTDQ3", &PdStore::SRV_WIZ_EncodeTDQ3, WIZ_KIND_TEXT_DISPLAY, "EncodeTD"},
    };
    PdStore store;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pVerb);
        m_Fake.m_Calls.clear();
        PdWizardConfiguration config = Config(row.m_nType, 1, "First");
        // The failing attempt comes first, while the project holds nothing of this kind; a count
        // of 0 afterwards then proves that the refused configuration was not kept.
        m_Fake.m_nStatus = ZelResult(0xA0000714);
        EXPECT_EQ((store.*row.m_Verb)(config), m_Fake.m_nStatus);
        EXPECT_EQ(Count(row.m_nType), 0);
        m_Fake.m_nStatus = 0;
        // The same object goes in again, so a refusal must leave the caller's configuration fit
        // for a second try.
        EXPECT_EQ((store.*row.m_Verb)(config), 0);
        EXPECT_EQ(Count(row.m_nType), 1);
        // Two entries, one for the refused and one for the accepted attempt, and no other encoder
        // among them.
        EXPECT_EQ(m_Fake.m_Calls, std::vector<std::string>(2, row.m_pEncoder));
    }
}

// Regeneration and removal are the data manager's own: they run the stored configuration
// through its kind's store, so the back end sees the kind's encoder; a failing encoder's status
// comes back and the configuration stays; without a stored configuration nothing runs.
TEST_F(WizStoreVerbTest, RegenerationRunsTheStoredConfigurationThroughItsEncoder)
{
    PdStore store;
    EXPECT_EQ(store.SRV_WIZ_UpdateWizardComponents(WIZ_KIND_PID, 1, 0), SC_WIZ_NO_CONFIGURATION);
    EXPECT_EQ(store.SRV_WIZ_DeleteWizardComponentsAndConfig(WIZ_KIND_POSITION_MODULE, 0), SC_WIZ_NO_CONFIGURATION);
    // The missing configuration is noticed before an encoder is asked, so the call list stays
    // empty.
    EXPECT_TRUE(m_Fake.m_Calls.empty());

    PdWizardConfiguration loop = Config(WIZ_KIND_PID, 1, "Loop");
    ASSERT_EQ(store.SRV_WIZ_StorePIDWizardConfig(loop), 0);
    m_Fake.m_nStatus = ZelResult(0xA0000714);
    EXPECT_EQ(store.SRV_WIZ_UpdateWizardComponents(WIZ_KIND_PID, 1, 0), m_Fake.m_nStatus);
    EXPECT_EQ(Count(WIZ_KIND_PID), 1);
    // The first entry comes from storing the loop, the second from the update that failed.
    EXPECT_EQ(m_Fake.m_Calls, (std::vector<std::string>{"EncodePID", "EncodePID"}));
    m_Fake.m_nStatus = 0;
    EXPECT_EQ(store.SRV_WIZ_DeleteWizardComponentsAndConfig(WIZ_KIND_PID, 1), 0);
    EXPECT_EQ(Count(WIZ_KIND_PID), 0);

    // Without generators the requests answer that they are not available.
    ASSERT_EQ(store.SRV_WIZ_StorePIDWizardConfig(loop), 0);
    // The loop was stored again while the fake was still in place, because a store without
    // generators is refused. The update below therefore fails for want of generators, not for want
    // of a configuration.
    PdWizardDataMgr::InstallGenerators(nullptr);
    EXPECT_EQ(store.SRV_WIZ_UpdateWizardComponents(WIZ_KIND_PID, 1, 0), SC_DW_WIZARD_NOT_AVAILABLE);
    PdWizardConfiguration motion(WIZ_KIND_POSITION_MODULE);
    EXPECT_EQ(store.SRV_WIZ_StoreMotionModuleConfig(motion), SC_DW_WIZARD_NOT_AVAILABLE);
    EXPECT_EQ(Count(WIZ_KIND_POSITION_MODULE), 0);
}

// With a modem stored at position 2, asking about 2 reports the overlap and asking about 1 does
// not. The command byte check is separate and answers 0 for the same position.
TEST_F(WizStoreVerbTest, OverlapVerbsAskTheProjectDataManager)
{
    PdStore store;
    PdWizardConfiguration modem = Config(WIZ_KIND_MODEM_MODULE, 2, "Modem");
    ASSERT_EQ(store.SRV_WIZ_StoreModemModuleConfig(modem), 0);
    PdRetrieve retrieve;
    EXPECT_EQ(retrieve.SRV_WIZ_CheckForIMWizardPositionOverlap(2), SC_DW_IM_POSITION_OVERLAP);
    EXPECT_EQ(retrieve.SRV_WIZ_CheckForIMWizardPositionOverlap(1), 0);
    EXPECT_EQ(retrieve.SRV_WIZ_CheckForIMWizardCommandByteOverlap(2), 0);
}

// The motion stores write the configuration's dump to the file the debug setting names, then
// store; a path that cannot be written only loses the dump.
TEST_F(WizStoreVerbTest, MotionStoresDumpTheConfiguration)
{
    PdStore store;
    const std::filesystem::path motionFile = m_Folder / "motion.txt";
    const std::filesystem::path pulseFile = m_Folder / "pulse.txt";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the store. It is there to show that the file is replaced and not appended to.
    std::ofstream(motionFile) << "an older and much longer dump that the new one replaces entirely\n";
    SetDumpPath("EnableEMQ6DataDump", motionFile.string());
    SetDumpPath("EnablePTODataDump", pulseFile.string());

    PdWizardConfiguration motion = Config(WIZ_KIND_POSITION_MODULE, 3, "Axis");
    EXPECT_EQ(store.SRV_WIZ_StoreMotionModuleConfig(motion), 0);
    const std::string dump = Contents(motionFile);
    // Offset 0 means that the new dump begins the file, with nothing of the old text before it.
    EXPECT_EQ(dump.find("\r\n----------------"), 0u) << dump;
    EXPECT_NE(dump.find("Name of Configuration...............== 'Axis'\r\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("older"), std::string::npos);
    EXPECT_EQ(Count(WIZ_KIND_POSITION_MODULE), 1);

    PdWizardConfiguration pulses = Config(WIZ_KIND_PULSE_OUTPUTS, 1, "Pulses");
    EXPECT_EQ(store.SRV_WIZ_StoreMotionPTOConfig(pulses), 0);
    EXPECT_NE(Contents(pulseFile).find("Name of Configuration...............== 'Pulses'\r\n"), std::string::npos);
    EXPECT_EQ(Count(WIZ_KIND_PULSE_OUTPUTS), 1);

    // The other stores write no dump.
    std::filesystem::remove(motionFile);
    // motion.txt has just been removed while the setting still names it, so its reappearance would
    // betray a dump written by the modem store.
    PdWizardConfiguration modem = Config(WIZ_KIND_MODEM_MODULE, 1, "Modem");
    EXPECT_EQ(store.SRV_WIZ_StoreModemModuleConfig(modem), 0);
    EXPECT_FALSE(std::filesystem::exists(motionFile));

    // A folder that does not exist, and a path naming a folder: stored all the same.
    const std::filesystem::path missing = m_Folder / "missing" / "motion.txt";
    SetDumpPath("EnableEMQ6DataDump", missing.string());
    PdWizardConfiguration second = Config(WIZ_KIND_POSITION_MODULE, 4, "Second");
    EXPECT_EQ(store.SRV_WIZ_StoreMotionModuleConfig(second), 0);
    // The dump must not create the missing folder on its way to the file.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    SetDumpPath("EnableEMQ6DataDump", m_Folder.string());
    PdWizardConfiguration third = Config(WIZ_KIND_POSITION_MODULE, 5, "Third");
    EXPECT_EQ(store.SRV_WIZ_StoreMotionModuleConfig(third), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder));
    // Keys 3, 4 and 5: the one store whose dump was written and the two whose dump was lost.
    EXPECT_EQ(Count(WIZ_KIND_POSITION_MODULE), 3);
}
