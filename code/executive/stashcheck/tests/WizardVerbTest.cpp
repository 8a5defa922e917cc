// The wizard verbs that read configurations back over a new project: a configuration of a
// kind at a key that has none gets default settings and names made unique against the
// project; a stored one is read back and completed; the list, PID, network, print and
// suggestion verbs. The wizard kinds are stood in for by one test class that keeps what the
// verbs set; the wizard manager's generators by a fake.
#include <testing/DocumentFixture.h>
#include "FakeCommZel.h"

#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/project/PdComServers.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Ifaceset/wizard/PdWizardKind.h>
#include <com/ClassRegistry.h>
#include <texts/Resbroker.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>

namespace
{

using doctest::DocumentTest;

// A wizard configuration of any kind that keeps everything the verbs hand it.
class TestKind final : public PdWizardConfiguration, public PdWizardKind
{
public:
    // The position module is the default because many tests here read that kind; the others name
    // theirs.
    explicit TestKind(WIZARD_CONFIG_TYPE type = WIZ_KIND_POSITION_MODULE) : PdWizardConfiguration(type) {}
    // Copies every member, the notes in m_calls and m_online included, unlike the assignment
    // below, which leaves the notes of its target alone.
    TestKind(const TestKind& other) = default;

    // The copy is allocated with new and belongs to the caller.
    PdObject* Clone() const override { return new TestKind(*this); }
    // The common part is assigned first, then the test's own part if the source is a TestKind too.
    // From a plain PdWizardConfiguration the cast gives null and the own members keep their
    // values.
    PdObject& operator=(const PdObject* pSource) override
    {
        PdWizardConfiguration::operator=(pSource);
        if (const auto* pOther = dynamic_cast<const TestKind*>(pSource))
            CopyKind(*pOther);
        return *this;
    }
    // Drops names, items and the key but keeps settings such as m_nNewKey and m_nPulseType. The
    // note is added to m_calls without clearing it, so a test can see what came before and after.
    void Empty() override
    {
        PdWizardConfiguration::Empty();
        m_pous.clear();
        m_items.clear();
        m_bHasKey = false;
        m_nKey = 0;
        m_calls.push_back("Empty");
    }

    // Without a key the argument is left as it was, so callers must look at the result; a test
    // that presets -1 can tell the two cases apart.
    bool GetKey(LONG& key) const override
    {
        if (m_bHasKey)
            key = m_nKey;
        return m_bHasKey;
    }
    bool SetKey(LONG key) override
    {
        m_bHasKey = true;
        m_nKey = key;
        return true;
    }
    // A negative m_nNewKey stands for no new key, which leaves 0 usable as a real one.
    bool GetNewKey(LONG& key) const override
    {
        if (m_nNewKey >= 0)
            key = m_nNewKey;
        return m_nNewKey >= 0;
    }
    int InitializeFromRegistry() override
    {
        m_calls.push_back("InitializeFromRegistry");
        return 1;
    }
    // The processor value goes into the note in decimal, so a test can compare it with the one the
    // project reports.
    void SetDefaultCommandByte(DWORD cpu) override
    {
        m_calls.push_back("SetDefaultCommandByte " + std::to_string(cpu));
    }
    void Initialize() override { m_calls.push_back("Initialize"); }
    // The fixed number 7 differs from the key 3 that the recipe test passes, so the names show
    // which of the two was used.
    int InitializeIndexToNextAvailable() override
    {
        m_calls.push_back("InitializeIndexToNextAvailable");
        SetUniqueIdentifier(7);
        return 1;
    }
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override
    {
        m_pous[{set, slot}] = name;
        return true;
    }
    // A slot that was not set reads as an empty string, which the tests use to prove that a verb
    // left it alone.
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override
    {
        const auto it = m_pous.find({set, slot});
        return it == m_pous.end() ? CString() : it->second;
    }
    // Counts entries under one list and parent, whatever their names, so an item stored with an
    // empty name still counts. The result is a number of entries and not the highest index: items
    // must run from 0 without gaps if they are to be walked by index.
    int GetNumNamedItems(WIZ_ITEM_LIST list, int parent) const override
    {
        int count = 0;
        for (const auto& [at, name] : m_items)
            if (at.list == list && at.parent == parent)
                ++count;
        return count;
    }
    CString GetItemName(WIZ_ITEM_LIST list, int parent, int item) const override
    {
        const auto it = m_items.find({list, parent, item});
        return it == m_items.end() ? CString() : it->second;
    }
    void SetItemName(WIZ_ITEM_LIST list, int parent, int item, const CString& name) override
    {
        m_items[{list, parent, item}] = name;
    }
    // Kinds exist for the connections list alone; other lists, and connections beyond the vector,
    // answer 0. The parent is ignored.
    int GetItemKind(WIZ_ITEM_LIST list, int, int item) const override
    {
        return list == WIZ_ITEMS_CONNECTIONS && item < static_cast<int>(m_connectionKinds.size())
                   ? m_connectionKinds[item]
                   : 0;
    }
    LONG GetPulseConfigType() const override { return m_nPulseType; }
    void SetClockFrequency(LONG hertz) override { m_nClock = hertz; }
    BOOL IsLoopAutoTunable() const override { return m_bAutoTune; }
    void ConvertLoopToAutoTune() override { m_bAutoTune = TRUE; }
    void SetSharedRoutine(BOOL shared) override { m_nShared = shared; }
    ADDRESS_STRUCT GetSampleTimerAddress() const override { return m_Timer; }
    void SetSampleTimerAddress(const ADDRESS_STRUCT& address) override { m_Timer = address; }
    CString GetWizardUIExtensionString() const override { return m_strSuffix; }

    // The online read's setters note what they were given.
    void DecodeInOutConfig(BYTE value) override { Online("inout", value); }
    // The input number is joined to the label, as in "response2 1", so a mix-up between inputs
    // shows in the notes.
    void SetInputResponse(int input, BYTE value) override { Online("response" + std::to_string(input), value); }
    void DecodeFilterTimeConfig(BYTE value) override { Online("filter", value); }
    void SetUseEngineeringUnits(BOOL on) override { Online("engineering", on); }
    void ValidateAndSetEngineeringUnitsString(const CString& text) override
    {
        m_online.push_back("units " + std::string(text.GetString()));
    }
    void DecodeRPConfig(BYTE value) override { Online("rp", value); }
    void ValidateAndSetAccelTime(LONG ms) override { Online("accel", ms); }
    void ValidateAndSetDecelTime(LONG ms) override { Online("decel", ms); }
    void ValidateAndSetJerkTime(LONG ms) override { Online("jerk", ms); }
    void ValidateAndSetPulsesPerRevolution(LONG pulses) override { Online("pulses/rev", pulses); }
    void ValidateAndSetUnitsPerRevolution(float units) override { Online("units/rev", units); }
    void SetRPSearchSetting(LONG value) override { Online("search", value); }
    // The flag picks the label and the four values follow in parameter order: fast, slow,
    // backlash, offset. A swapped pair would change the noted line.
    void SetReferencePointValues(BOOL engineering, double fast, double slow, double backlash, double offset) override
    {
        Online(engineering ? "rp engr" : "rp pulses", fast, slow, backlash, offset);
    }
    void ValidateAndSetStartSpeedEngr(double value) override { Online("start engr", value); }
    void ValidateAndSetMaxSpeedEngr(double value) override { Online("max engr", value); }
    void ValidateAndSetJogSpeedEngr(double value) override { Online("jog engr", value); }
    void ValidateAndSetJogIncrementEngr(double value) override { Online("increment engr", value); }
    // The labels with "pulses" differ from those with "engr" above, so the notes tell which family
    // of setters the read chose.
    void ValidateAndSetStartSpeedPulses(DWORD value) override { Online("start pulses", value); }
    void ValidateAndSetMaxSpeedPulses(DWORD value) override { Online("max pulses", value); }
    void ValidateAndSetJogSpeedPulses(DWORD value) override { Online("jog pulses", value); }
    void ValidateAndSetJogIncrementPulses(DWORD value) override { Online("increment pulses", value); }
    // Joins the label and the values with single spaces by a fold over the pack: "accel" with 500
    // becomes "accel 500", and four values make one line, not four.
    template <class... V> void Online(const std::string& what, V... values)
    {
        std::string line = what;
        ((line += " " + Number(values)), ...);
        m_online.push_back(line);
    }
    // Going through double makes a BYTE print as a number, 33 and not the character '!'. With %g
    // the text has at most six significant digits, so 2.5 stays "2.5" but 1000000 would read
    // "1e+06"; test values should stay below that.
    template <class V> static std::string Number(V value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    // What the setters were given, in call order. Assignment does not carry it over, so it tells
    // what was set on this object.
    std::vector<std::string> m_online;
    int CalculateConfigSize() const override { return 80; }
    // Adds just the name as a heading, so the print tests can tell this one line from whatever the
    // verb adds around it.
    void Print(EXPrintData& data) const override
    {
        CString name;
        GetConfigurationName(name);
        data.AddHeading2Line(name);
    }

    // Names one item by its list, its parent (-1 for a list without one) and its index; serves as
    // the key of m_items.
    struct Item
    {
        int list;
        int parent;
        int item;
        // Compares list, then parent, then item. All three must take part, or std::map would treat
        // different items as the same one.
        bool operator<(const Item& o) const
        {
            return std::tie(list, parent, item) < std::tie(o.list, o.parent, o.item);
        }
    };

    // Keyed by name set and slot, so the current, new and former names of one slot stand side by
    // side.
    std::map<std::pair<int, int>, CString> m_pous;
    std::map<Item, CString> m_items;
    // Indexed by connection number; a connection with kind 0 is one that the completion leaves
    // unnamed.
    std::vector<int> m_connectionKinds;
    // The order of the entries matters: tests compare the whole list and so also catch an extra or
    // missing initialisation.
    std::vector<std::string> m_calls;
    // Kept apart from m_nKey because 0 is a valid key; the modem test stores at 0.
    bool m_bHasKey = false;
    LONG m_nKey = 0;
    LONG m_nNewKey = -1;
    LONG m_nPulseType = 0;
    // Starts at -1 because 0 is a value the pulse output verb may set, when the device has no
    // clock speed to give.
    LONG m_nClock = -1;
    BOOL m_bAutoTune = FALSE;
    // Starts at -1, neither TRUE nor FALSE, so a check for FALSE proves that the verb set it.
    BOOL m_nShared = -1;
    ADDRESS_STRUCT m_Timer;
    CString m_strSuffix;

private:
    // Leaves out m_calls, m_online and m_nClock: they record what happened to one object, and
    // copying them would mix the stored configuration's past into the one read back. A new setting
    // that should survive storing must be added here.
    void CopyKind(const TestKind& o)
    {
        m_pous = o.m_pous;
        m_items = o.m_items;
        m_connectionKinds = o.m_connectionKinds;
        m_bHasKey = o.m_bHasKey;
        m_nKey = o.m_nKey;
        m_nNewKey = o.m_nNewKey;
        m_nPulseType = o.m_nPulseType;
        m_bAutoTune = o.m_bAutoTune;
        m_nShared = o.m_nShared;
        m_Timer = o.m_Timer;
        m_strSuffix = o.m_strSuffix;
    }
};

// The wizard manager's read-back and PID members with settable answers.
class FakeGenerators final : public IPdWizardGenerators
{
public:
    // These read-backs note the call and give the settable answer without touching the
    // configuration, so whatever a test finds in it came from the store or from the verb.
    LONG FindEMQ6Configuration(PdWizardConfiguration&) override { return Noted("FindEMQ6Configuration"); }
    LONG FindEMQ2Configuration(PdWizardConfiguration&) override { return Noted("FindEMQ2Configuration"); }
    LONG FindEthernetConfiguration(PdWizardConfiguration&) override { return Noted("FindEthernetConfiguration"); }
    LONG FindASiConfiguratedSymbols(PdWizardConfiguration&) override { return Noted("FindASiConfiguratedSymbols"); }
    LONG FindPIDConfiguration(PdWizardConfiguration&) override { return Noted("FindPIDConfiguration"); }
    LONG FindRecipeConfiguration(PdWizardConfiguration&) override { return Noted("FindRecipeConfiguration"); }
    // The timer is set before the answer is looked up, so a failing answer still leaves an address
    // behind. The test of the second loop relies on this.
    LONG AssignPIDSampleTimer(PdWizardConfiguration& config) override
    {
        // A configuration without the kind interface gives null here; the call is then noted and
        // answered all the same.
        if (auto* pKind = PdWizardKindOf(config))
        {
            ADDRESS_STRUCT timer;
            timer.m_eArea = AREA_SM;
            timer.m_ulOffset = 34;
            pKind->SetSampleTimerAddress(timer);
        }
        return Noted("AssignPIDSampleTimer");
    }

    // Looks the answer up by method name and gives 0, success, when a test has set none. Using
    // find keeps the lookup from adding entries to m_answers.
    LONG Noted(const std::string& name)
    {
        m_calls.push_back(name);
        const auto it = m_answers.find(name);
        return it == m_answers.end() ? 0 : it->second;
    }
    std::map<std::string, LONG> m_answers;
    std::vector<std::string> m_calls;
};

// An error that the tests hand to the fake and expect back unchanged, which shows that the verb
// passes on the status it was given.
constexpr long kUserError = ZelResult(0xA0000123);

// Sets up a project with a device over the feature server and puts the fake generators in front of
// it. The globals replaced in SetUp are restored in TearDown in reverse order.
class WizardVerbTest : public DocumentTest
{
protected:
    // The controller's model and memory come from the shipped feature server.
    void SetUp() override
    {
        // The library has to be registered before its class can be created, and the server stands
        // in the global before the base set-up runs.
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_pFeatures.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        // Saved before it is overwritten, so that TearDown can give the next fixture the global as
        // it was.
        m_pOldFeatures = g_pIDeviceZelFeatureServer;
        g_pIDeviceZelFeatureServer = m_pFeatures;
        DocumentTest::SetUp();
        ASSERT_EQ(g_pProject->CreateProfile(), S_OK);
        ASSERT_EQ(g_pProject->SetDeviceIDs("CPU M3P", "02.01"), S_OK);
        m_pOld = PdWizardDataMgr::InstallGenerators(&m_Generators);
    }
    void TearDown() override
    {
        // The generators go first and the feature server last, so the base tear-down still runs
        // with the server it was set up with.
        PdWizardDataMgr::InstallGenerators(m_pOld);
        DocumentTest::TearDown();
        g_pIDeviceZelFeatureServer = m_pOldFeatures;
    }
    static void Store(const PdWizardConfiguration& config) { g_pProject->StoreWizardConfig(config); }
    // A name taken among the program units: a subroutine renamed.
    void TakePouName(const char* name)
    {
        // The insert fills in the id that the renaming needs. A name taken this way forces a
        // suggestion to move on: with POS1_CTRL taken, the next candidate is POS1_CTRL_0.
        Pd_ID id;
        ASSERT_EQ(g_Store.SRV_POU_Insert(PD_IDTYPE_SBR, id), 0);
        ASSERT_EQ(g_Store.SRV_POU_SetName(id, name), 0);
    }
    // Sets key and unique identifier to the same number, because some lookups go by the one and
    // some by the other.
    static TestKind Keyed(WIZARD_CONFIG_TYPE type, LONG key, const char* name = "")
    {
        TestKind config(type);
        config.SetKey(key);
        config.SetUniqueIdentifier(key);
        config.SetConfigurationName(name);
        return config;
    }

    FakeGenerators m_Generators;
    IPdWizardGenerators* m_pOld = nullptr;
    CComPtr<IDeviceZelFeatureServer> m_pFeatures;
    IDeviceZelFeatureServer* m_pOldFeatures = nullptr;
};

TEST_F(WizardVerbTest, PositionWithoutConfigurationGetsDefaultsAndNamesMadeUnique)
{
    // One taken name and one taken together with its first substitute: POS1_CTRL leads to
    // POS1_CTRL_0, while POS1_RUN and POS1_RUN_0 lead to POS1_RUN_1.
    TakePouName("POS1_CTRL");
    TakePouName("POS1_RUN");
    TakePouName("POS1_RUN_0");
    CPU_TYPE_MASK cpu = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCPUType(cpu), 0);

    TestKind config;
    config.SetConfigurationName("left over");
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetMotionModuleWizardConfigAt(1, config), 0);

    // The object is emptied before the defaults go in; the other way round the defaults would be
    // wiped. The command byte comes last and depends on the project's processor.
    EXPECT_EQ(config.m_calls, (std::vector<std::string>{"Empty", "InitializeFromRegistry",
                                                        "SetDefaultCommandByte " + std::to_string(cpu)}));
    LONG key = -1;
    EXPECT_TRUE(config.GetKey(key));
    EXPECT_EQ(key, 1);
    // The configuration is told which list it belongs to, though the list does not hold it yet.
    EXPECT_EQ(config.GetContainer(), static_cast<PdObject*>(g_pProject->GetWizardListPointer()));
    EXPECT_EQ(g_pProject->GetNumWizardConfigs(), 0); // placed, not added
    // The position in this array is the name slot, so the order is part of what is checked.
    const char* const expected[] = {"POS1_CTRL_0", "POS1_MAN",   "POS1_RUN_1", "POS1_SRATE", "POS1_GOTO", "POS1_DIS",
                                    "POS1_LDOFF",  "POS1_LDPOS", "POS1_RSEEK", "POS1_CLR",   "POS1_CFG"};
    for (int slot = 0; slot < 11; ++slot)
        EXPECT_EQ(config.GetPOUName(WIZ_NAMES_CURRENT, slot), CString(expected[slot])) << slot;
    EXPECT_EQ(config.GetSymTableName(), CString("POS1_SYM"));
    EXPECT_EQ(config.GetDataPageName(), CString("POS1_DATA"));
    // The read of a new configuration fills the current names; the new names are for a
    // reconfiguration.
    EXPECT_TRUE(config.GetPOUName(WIZ_NAMES_NEW, 0).IsEmpty());
}

TEST_F(WizardVerbTest, SuggestionForAReconfigurationFillsOnlyTheNewNamesWithTheNewPosition)
{
    // The key is 1 and the new key below is 3, so the digit in a name tells which position it was
    // built from.
    TestKind config = Keyed(WIZ_KIND_POSITION_MODULE, 1);
    config.SetPOUName(WIZ_NAMES_CURRENT, 0, "POS1_CTRL");
    config.ValidateAndSetDataPageName("POS1_DATA");
    config.ValidateAndSetSymTableName("POS1_SYM");
    config.SetUpdateType(2);
    config.m_nNewKey = 3;
    // The new names are made unique too: POS3_MAN is taken, so slot 1 becomes POS3_MAN_0.
    TakePouName("POS3_MAN");

    ASSERT_EQ(g_Retrieve.SRV_WIZ_SuggestEMQ6ComponentNames(config), 0);
    EXPECT_EQ(config.GetPOUName(WIZ_NAMES_NEW, 0), CString("POS3_CTRL"));
    EXPECT_EQ(config.GetPOUName(WIZ_NAMES_NEW, 1), CString("POS3_MAN_0"));
    EXPECT_EQ(config.GetNewSymTableName(), CString("POS3_SYM"));
    EXPECT_EQ(config.GetNewDataPageName(), CString("POS3_DATA"));
    EXPECT_EQ(config.GetPOUName(WIZ_NAMES_CURRENT, 0), CString("POS1_CTRL"));
    // Slot 1 had no current name and still has none: the suggestion does not fill gaps in the
    // current set.
    EXPECT_EQ(config.GetPOUName(WIZ_NAMES_CURRENT, 1), CString());
    EXPECT_EQ(config.GetDataPageName(), CString("POS1_DATA"));
    EXPECT_EQ(config.GetSymTableName(), CString("POS1_SYM"));
}

TEST_F(WizardVerbTest, SuggestionsOfEveryKindFollowTheirFormats)
{
    // One row gives a suggestion verb and the names it must produce for number 2. The expected
    // subroutines stand in slot order.
    struct Case
    {
        const char* name;
        WIZARD_CONFIG_TYPE type;
        // Handed out by GetPulseConfigType; of the verbs listed, it is the pulse output one whose
        // two rows differ by it.
        LONG pulseType;
        long (PdRetrieve::*suggest)(PdWizardConfiguration&);
        std::vector<const char*> pous;
        const char* symTable;
        const char* dataPage;
    } const cases[] = {
        {"text display",
         WIZ_KIND_TEXT_DISPLAY,
         0,
         &PdRetrieve::SRV_WIZ_SuggestTDQ3ComponentNames,
         {"TD_ALM_2", "TD_CTRL_2"},
         "TD_SYM_2",
         "TD_DATA_2"},
        {"pulse train",
         WIZ_KIND_PULSE_OUTPUTS,
         0,
         &PdRetrieve::SRV_WIZ_SuggestPTOComponentNames,
         {"PTO2_CTRL", "PTO2_MAN", "PTO2_RUN", "PTO2_LDPOS", "PTO2_ADV"},
         "PTO2_SYM",
         "PTO2_DATA"},
        {"pulse width",
         WIZ_KIND_PULSE_OUTPUTS,
         1,
         &PdRetrieve::SRV_WIZ_SuggestPTOComponentNames,
         {"PTO2_CTRL", "PWM2_RUN", "PTO2_RUN", "PWM2_LDPOS", "PTO2_ADV"},
         "PTO2_SYM",
         "PTO2_DATA"},
        {"modem",
         WIZ_KIND_MODEM_MODULE,
         0,
         &PdRetrieve::SRV_WIZ_SuggestEMQ2ComponentNames,
         {"MOD2_XFR", "MOD2_CTRL", "MOD2_MSG"},
         "MOD2_SYM",
         "MOD2_DATA"},
        {"Ethernet",
         WIZ_KIND_ETHERNET_MODULE,
         0,
         &PdRetrieve::SRV_WIZ_SuggestEthernetComponentNames,
         {"ETH2_XFR", "ETH2_CTRL", "ETH2_CFG"},
         "ETH2_SYM",
         "ETH2_DATA"},
        {"Internet",
         WIZ_KIND_INTERNET_MODULE,
         0,
         &PdRetrieve::SRV_WIZ_SuggestInternetComponentNames,
         {"ETH2_XFR", "ETH2_CTRL", "ETH2_CFG", "ETH2_EMAIL", "ETH2_FTPC"},
         "ETH2_SYM",
         "ETH2_DATA"},
        {"AS-Interface",
         WIZ_KIND_ASI_MODULE,
         0,
         &PdRetrieve::SRV_WIZ_SuggestASiComponentNames,
         {"ASI2_CTRL", "ASI2_READ", "ASI2_WRITE"},
         "ASI2_SYM",
         ""},
        {"recipe",
         WIZ_KIND_RECIPE,
         0,
         &PdRetrieve::SRV_WIZ_SuggestRecipeComponentNames,
         {"RCP2_READ", "RCP2_WRITE"},
         "RCP2_SYM",
         "RCP2_DATA"},
        {"data log",
         WIZ_KIND_DATA_LOG,
         0,
         &PdRetrieve::SRV_WIZ_SuggestDataLogComponentNames,
         {"DAT2_WRITE"},
         "DAT2_SYM",
         "DAT2_DATA"},
    };
    // A new configuration per row keeps names from an earlier kind out of the next check.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestKind config = Keyed(c.type, 2);
        // With pulse type 1, two slots change: slot 1 goes from PTO2_MAN to PWM2_RUN and slot 3
        // from PTO2_LDPOS to PWM2_LDPOS. The symbol table and data page keep the PTO prefix.
        config.m_nPulseType = c.pulseType;
        ASSERT_EQ((g_Retrieve.*c.suggest)(config), 0);
        for (std::size_t slot = 0; slot < c.pous.size(); ++slot)
            EXPECT_EQ(config.GetPOUName(WIZ_NAMES_CURRENT, static_cast<int>(slot)), CString(c.pous[slot])) << slot;
        // The slot behind the last expected name must be empty, which catches a verb that suggests
        // one name too many.
        EXPECT_TRUE(config.GetPOUName(WIZ_NAMES_CURRENT, static_cast<int>(c.pous.size())).IsEmpty());
        EXPECT_EQ(config.GetSymTableName(), CString(c.symTable));
        EXPECT_EQ(config.GetDataPageName(), CString(c.dataPage));
    }
}

// The suggestions land in the members of the real module classes: the transfer, control and
// configuration subroutines of the Ethernet module, the Internet module's e-mail and FTP
// client subroutines, and the modem's peer, init and messaging subroutines; a move fills
// the new names only.
TEST_F(WizardVerbTest, SuggestionsFillTheModuleClassesOwnNames)
{
    EX_InternetWizardConfiguration internet;
    // The real classes take their number from the module position, where TestKind uses its key:
    // position 2 gives the ETH2 names.
    internet.SetModulePosition(2);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_SuggestInternetComponentNames(internet), 0);
    EXPECT_EQ(internet.m_strXfrSbrName, CString("ETH2_XFR"));
    EXPECT_EQ(internet.m_strCtrlSbrName, CString("ETH2_CTRL"));
    EXPECT_EQ(internet.m_strCfgSbrName, CString("ETH2_CFG"));
    EXPECT_EQ(internet.m_strEmailSbrName, CString("ETH2_EMAIL"));
    EXPECT_EQ(internet.m_strFtpSbrName, CString("ETH2_FTPC"));
    EXPECT_EQ(internet.GetSymTableName(), CString("ETH2_SYM"));

    EX_EMQ2WizardConfiguration modem;
    modem.SetModulePosition(3);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_SuggestEMQ2ComponentNames(modem), 0);
    EXPECT_EQ(modem.m_strPeerSbrName, CString("MOD3_XFR"));
    EXPECT_EQ(modem.m_strInitSbrName, CString("MOD3_CTRL"));
    EXPECT_EQ(modem.m_strMessageSbrName, CString("MOD3_MSG"));
    EXPECT_EQ(modem.GetDataPageName(), CString("MOD3_DATA"));

    EX_EMQ4WizardConfiguration ethernet;
    ethernet.SetModulePosition(1);
    // A current name is set beforehand, so the check below can show that the move from 1 to 4
    // leaves it alone.
    ethernet.m_strCtrlSbrName = "ETH1_CTRL";
    ethernet.SetMoveToPosition(4);
    ethernet.SetUpdateType(2);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_SuggestEthernetComponentNames(ethernet), 0);
    EXPECT_EQ(ethernet.m_strNewCtrlSbrName, CString("ETH4_CTRL"));
    EXPECT_EQ(ethernet.m_strNewXfrSbrName, CString("ETH4_XFR"));
    EXPECT_EQ(ethernet.m_strCtrlSbrName, CString("ETH1_CTRL"));
    EXPECT_EQ(ethernet.GetNewSymTableName(), CString("ETH4_SYM"));
}

TEST_F(WizardVerbTest, RecipeSuggestionsFillTheCurrentNamesWhateverTheUpdateType)
{
    TestKind config = Keyed(WIZ_KIND_RECIPE, 4);
    config.SetUpdateType(1);
    // A new key is offered but must be ignored: the names carry the 4 of the key, not the 9.
    config.m_nNewKey = 9;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_SuggestRecipeComponentNames(config), 0);
    EXPECT_EQ(config.GetPOUName(WIZ_NAMES_CURRENT, 0), CString("RCP4_READ"));
    EXPECT_EQ(config.GetDataPageName(), CString("RCP4_DATA"));
    EXPECT_TRUE(config.GetNewDataPageName().IsEmpty());
}

TEST_F(WizardVerbTest, StoredPositionIsCompletedWhateverTheEncoderAnswers)
{
    // Profiles: 0 named, 1 nameless. Answers: the encoder's status comes back only when no
    // profile had to be named.
    struct Case
    {
        // Whether the second profile lacks a name, what the encoder answers, and what the verb
        // must then return.
        bool nameless;
        long encoder;
        long expected;
    } const cases[] = {{true, kUserError, 0}, {false, kUserError, kUserError}, {false, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nameless) + " " + std::to_string(c.encoder));
        // Each round stores one configuration, so removing index 0 clears the one from the round
        // before. Without this, two would share key 2.
        if (g_pProject->GetNumWizardConfigs() > 0)
            g_pProject->RemoveWizardConfigAt(0);
        TestKind stored = Keyed(WIZ_KIND_POSITION_MODULE, 2, "Axis");
        stored.SetItemName(WIZ_ITEMS_MOTION_PROFILES, -1, 0, "Home");
        // Even in the nameless case the profile has an entry, so it counts as an item and can be
        // given a name.
        stored.SetItemName(WIZ_ITEMS_MOTION_PROFILES, -1, 1, c.nameless ? "" : "Jog");
        // A stale name, to show that the read replaces the data page by the one derived from the
        // key, POS2_DATA.
        stored.ValidateAndSetDataPageName("OLD");
        Store(stored);
        m_Generators.m_answers["FindEMQ6Configuration"] = c.encoder;

        TestKind config;
        // With a nameless profile the encoder's error is covered by the 0 of the naming; with both
        // profiles named, the same error comes through. The checks below hold in either case, so
        // completion does not depend on the status.
        EXPECT_EQ(g_Retrieve.SRV_WIZ_GetMotionModuleWizardConfigAt(2, config), c.expected);
        CString name;
        config.GetConfigurationName(name);
        EXPECT_EQ(name, CString("Axis"));
        EXPECT_EQ(config.GetItemName(WIZ_ITEMS_MOTION_PROFILES, -1, 0), CString("Home"));
        // The made-up name holds the key and the item's index: key 2 and profile 1 give
        // "Profile2_1".
        EXPECT_EQ(config.GetItemName(WIZ_ITEMS_MOTION_PROFILES, -1, 1), CString(c.nameless ? "Profile2_1" : "Jog"));
        EXPECT_EQ(config.GetDataPageName(), CString("POS2_DATA"));
        EXPECT_TRUE(config.m_calls.empty()); // no defaults for a stored configuration
    }
}

TEST_F(WizardVerbTest, StoredModemGetsNamesForItsNamelessItemsInOrder)
{
    // Key 0 is a valid position and appears in the names like any other, as in "PagerPhone0_0".
    TestKind stored = Keyed(WIZ_KIND_MODEM_MODULE, 0, "Modem");
    stored.SetItemName(WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS, -1, 0, "");
    stored.SetItemName(WIZ_ITEMS_PEER_TO_PEER_TRANSFERS, -1, 0, "Given");
    stored.SetItemName(WIZ_ITEMS_PEER_TO_PEER_TRANSFERS, -1, 1, "");
    Store(stored);
    TestKind config;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetModemModuleWizardConfigAt(0, config), 0);
    EXPECT_EQ(config.GetItemName(WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS, -1, 0), CString("PagerPhone0_0"));
    EXPECT_EQ(config.GetItemName(WIZ_ITEMS_PEER_TO_PEER_TRANSFERS, -1, 0), CString("Given"));
    // The number is the item's own index, not a count of the nameless ones: transfer 0 has a name,
    // and transfer 1 still becomes "PeerXfr0_1".
    EXPECT_EQ(config.GetItemName(WIZ_ITEMS_PEER_TO_PEER_TRANSFERS, -1, 1), CString("PeerXfr0_1"));
    EXPECT_EQ(config.GetDataPageName(), CString("MOD0_DATA"));

    // The encoder's failure ends the read back before any completion.
    m_Generators.m_answers["FindEMQ2Configuration"] = kUserError;
    TestKind failed;
    EXPECT_EQ(g_Retrieve.SRV_WIZ_GetModemModuleWizardConfigAt(0, failed), kUserError);
    // The missing data page name shows that the modem read stops at the error, whereas the
    // position read goes on to complete the configuration.
    EXPECT_TRUE(failed.GetDataPageName().IsEmpty());
}

TEST_F(WizardVerbTest, StoredEthernetNamesOnlyTheConnectionsThatCarryTransfers)
{
    TestKind stored = Keyed(WIZ_KIND_ETHERNET_MODULE, 1, "Eth");
    // Connection 0 has kind 1 and connection 1 has kind 0. Both lack a name, so the kind alone
    // decides which one gets it.
    stored.m_connectionKinds = {1, 0};
    stored.SetItemName(WIZ_ITEMS_CONNECTIONS, -1, 0, "");
    stored.SetItemName(WIZ_ITEMS_CONNECTIONS, -1, 1, "");
    // For transfers the parent is the connection's index, here 0. The name holds all three
    // numbers: module 1, connection 0, transfer 0 give "Xfr1_0_0".
    stored.SetItemName(WIZ_ITEMS_CONNECTION_TRANSFERS, 0, 0, "");
    stored.SetItemName(WIZ_ITEMS_CONNECTION_TRANSFERS, 0, 1, "Kept");
    Store(stored);
    TestKind config;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetEthernetWizardConfigAt(1, config), 0);
    EXPECT_EQ(config.GetItemName(WIZ_ITEMS_CONNECTIONS, -1, 0), CString("Conn1_0"));
    EXPECT_EQ(config.GetItemName(WIZ_ITEMS_CONNECTIONS, -1, 1), CString());
    EXPECT_EQ(config.GetItemName(WIZ_ITEMS_CONNECTION_TRANSFERS, 0, 0), CString("Xfr1_0_0"));
    EXPECT_EQ(config.GetItemName(WIZ_ITEMS_CONNECTION_TRANSFERS, 0, 1), CString("Kept"));
    EXPECT_EQ(config.GetDataPageName(), CString("ETH1_DATA"));
}

TEST_F(WizardVerbTest, SecondPidLoopSharesTheFirstLoopsRoutineAndTimer)
{
    // Makes the first loop settle for PID_EXE_0, a name the second loop could not arrive at by
    // just taking the plain default.
    TakePouName("PID_EXE");
    TestKind first(WIZ_KIND_PID);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPIDWizardConfigAt(0, first), 0);
    EXPECT_EQ(first.GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_PID_INIT), CString("PID0_INIT"));
    EXPECT_EQ(first.GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_PID_EXE), CString("PID_EXE_0"));
    // The first loop has no one to share with; FALSE here differs from the initial -1, so the verb
    // did set it.
    EXPECT_EQ(first.m_nShared, FALSE);
    EXPECT_EQ(first.GetSymTableName(), CString("PID0_SYM"));
    EXPECT_EQ(first.GetDataPageName(), CString("PID0_DATA"));
    EXPECT_EQ(first.GetStartingAddress().m_eArea, AREA_V);
    // The cast to a signed type gives the check its force: an unsigned offset would pass it
    // whatever its value.
    EXPECT_GE(static_cast<int>(first.GetStartingAddressOffset()), 0);
    EXPECT_EQ(first.GetStartingAddress().m_ulOffset, first.GetStartingAddressOffset());
    EXPECT_EQ(first.m_Timer.m_ulOffset, 34u); // assigned by the wizard manager
    first.SetConfigurationName("Loop0");
    // The first loop must be in the project before the second is read, because the second takes
    // routine and timer from what is stored.
    Store(first);

    TestKind second(WIZ_KIND_PID);
    // The failure is arranged for the second loop only. The verb returns it, yet names, key,
    // sharing and timer have been filled in by then.
    m_Generators.m_answers["AssignPIDSampleTimer"] = kUserError;
    EXPECT_EQ(g_Retrieve.SRV_WIZ_GetPIDWizardConfigAt(1, second), kUserError);
    EXPECT_EQ(second.GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_PID_INIT), CString("PID1_INIT"));
    // The routine's name is the first loop's, while the init routine above carries the loop's own
    // number, PID1_INIT.
    EXPECT_EQ(second.GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_PID_EXE), CString("PID_EXE_0"));
    EXPECT_EQ(second.m_nShared, TRUE);
    EXPECT_EQ(second.m_Timer.m_eArea, AREA_SM);
    LONG key = -1;
    ASSERT_TRUE(second.GetKey(key));
    EXPECT_EQ(key, 1);

    // The stored loop reads back with its data page and a symbol table name when it has none.
    TestKind back(WIZ_KIND_PID);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPIDWizardConfigAt(0, back), 0);
    EXPECT_EQ(back.GetDataPageName(), CString("PID0_DATA"));
    EXPECT_EQ(back.GetSymTableName(), CString("PID0_SYM"));
    EXPECT_EQ(g_Retrieve.SRV_WIZ_ValidatePIDConfigs(), 0);
    // The same check on the same loop now fails, so the validation does ask the generators and
    // returns their status.
    m_Generators.m_answers["FindPIDConfiguration"] = kUserError;
    EXPECT_EQ(g_Retrieve.SRV_WIZ_ValidatePIDConfigs(), kUserError);
}

TEST_F(WizardVerbTest, AutoTunableLoopsAreCountedAndListedByTheirOwnOrder)
{
    for (LONG loop : {0, 1, 2})
    {
        TestKind config = Keyed(WIZ_KIND_PID, loop, loop == 0 ? "Oven" : loop == 1 ? "Pump" : "Fan");
        // Loops 0 and 2 can be tuned and loop 1 cannot. This gap makes the index in the tunable
        // list differ from the loop number.
        config.m_bAutoTune = loop != 1;
        config.m_strSuffix = " (PID)";
        Store(config);
    }
    int count = -1;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetNumAutoTunePIDWizardConfigs(count), 0);
    // Preset to -1, so the 2 has been written by the verb: Oven and Fan.
    EXPECT_EQ(count, 2);
    int loop = -1;
    CString text;
    // Index 1 in the list of tunable loops is Fan, whose loop number is 2; Pump is skipped. The
    // text is the name followed by the kind's suffix.
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetUIForAutoTunePIDWizardConfigAt(1, loop, text), 0);
    EXPECT_EQ(loop, 2);
    EXPECT_EQ(text, CString("Fan (PID)"));
    loop = -1;
    text = "kept";
    // Index 2 is past the two tunable loops. This verb still answers 0, so a caller sees the miss
    // only in the untouched outputs.
    EXPECT_EQ(g_Retrieve.SRV_WIZ_GetUIForAutoTunePIDWizardConfigAt(2, loop, text), 0);
    EXPECT_EQ(loop, -1);
    EXPECT_EQ(text, CString("kept"));

    // The plain list text of every loop; an index past the end leaves the outputs.
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetUIForPIDWizardConfigAt(1, loop, text), 0);
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(text, CString("Pump (PID)"));
    // The plain list, unlike the tunable one, reports an index past its end with a negative
    // status.
    EXPECT_LT(g_Retrieve.SRV_WIZ_GetUIForPIDWizardConfigAt(3, loop, text), 0);
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(text, CString("Pump (PID)"));
}

TEST_F(WizardVerbTest, NetworkReadWriteIsProposedOnceAndReadBackWithItsFormerRoutine)
{
    TakePouName("NET_EXE");
    TestKind proposal(WIZ_KIND_NET_READ_WRITE);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetNETWizardConfig(proposal), 0);
    // With NET_EXE taken, the proposal moves on to NET_EXE_0. No key is passed to this verb: the
    // kind is looked up without one.
    EXPECT_EQ(proposal.GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_NET_EXE), CString("NET_EXE_0"));
    EXPECT_EQ(proposal.GetSymTableName(), CString("NET_SYMS"));
    EXPECT_EQ(proposal.GetContainer(), static_cast<PdObject*>(g_pProject->GetWizardListPointer()));

    TestKind stored(WIZ_KIND_NET_READ_WRITE);
    stored.SetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_NET_EXE, "MY_NET");
    // A former name that differs from the current one, so that the read must overwrite it to meet
    // the last check.
    stored.SetPOUName(WIZ_NAMES_FORMER, WIZ_POU_NET_EXE, "OLD_NET");
    Store(stored);
    TestKind back(WIZ_KIND_NET_READ_WRITE);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetNETWizardConfig(back), 0);
    EXPECT_EQ(back.GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_NET_EXE), CString("MY_NET"));
    // After a read the former name equals the stored current one; a later rename can then be told
    // by comparing the two.
    EXPECT_EQ(back.GetPOUName(WIZ_NAMES_FORMER, WIZ_POU_NET_EXE), CString("MY_NET"));
}

TEST_F(WizardVerbTest, PulseOutputListsByGeneratorAndANewOneTakesTheDeviceClock)
{
    TestKind stored = Keyed(WIZ_KIND_PULSE_OUTPUTS, 1, "Axis");
    stored.m_strSuffix = " Q0.1";
    Store(stored);
    // Preset to the other generator, so the 1 expected below has to come from the stored key and
    // not from the list index 0.
    ePULSE_GENERATOR generator = ePULSE_GENERATOR_0;
    CString text;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetUIForPTOConfigAt(0, generator, text), 0);
    EXPECT_EQ(generator, ePULSE_GENERATOR_1);
    EXPECT_EQ(text, CString("Axis Q0.1"));

    TestKind found(WIZ_KIND_PULSE_OUTPUTS);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPTOWizardConfigAt(ePULSE_GENERATOR_1, found), 0);
    // The suffix exists in the stored object alone, so finding it here proves that generator 1 was
    // matched by its key.
    EXPECT_EQ(found.m_strSuffix, CString(" Q0.1"));
    EXPECT_TRUE(found.GetDataPageName().IsEmpty()); // a stored one is not renamed

    TestKind fresh(WIZ_KIND_PULSE_OUTPUTS);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPTOWizardConfigAt(ePULSE_GENERATOR_0, fresh), 0);
    // A new pulse output is not emptied first, unlike the position module.
    EXPECT_EQ(fresh.m_calls, std::vector<std::string>{"InitializeFromRegistry"});
    int megahertz = 0;
    const long clock = g_Retrieve.SRV_PRJ_GetLinearPTOClockSpeed(megahertz);
    // The verb reports megahertz and the configuration takes hertz, so a speed of 4 would arrive
    // as 4000000. If the device has no speed to give, the clock is set to 0 and the read still
    // succeeds.
    EXPECT_EQ(fresh.m_nClock, clock < 0 ? 0 : megahertz * 1000000);
    EXPECT_EQ(fresh.GetPOUName(WIZ_NAMES_CURRENT, 0), CString("PTO0_CTRL"));
}

TEST_F(WizardVerbTest, NewRecipeTakesTheNextFreeNumberNotTheKey)
{
    TestKind config(WIZ_KIND_RECIPE);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetRecipeWizardConfigAt(3, config), 0);
    // Initialisation precedes the search for a free number, and the names come after both, since
    // they contain that number.
    EXPECT_EQ(config.m_calls, (std::vector<std::string>{"Initialize", "InitializeIndexToNextAvailable"}));
    EXPECT_EQ(config.GetUniqueIdentifier(), 7);
    // The 3 passed in is not stored as a key; the recipe is known by its identifier 7, hence
    // RCP7_READ.
    EXPECT_FALSE(config.m_bHasKey);
    EXPECT_EQ(config.GetPOUName(WIZ_NAMES_CURRENT, 0), CString("RCP7_READ"));
}

TEST_F(WizardVerbTest, HighSpeedCounterRoutinesAreTheTextsMadeUnique)
{
    CString init;
    // The expected name is read from the text resources and not spelled out, so the test follows
    // the text if it changes.
    ASSERT_TRUE(Resbroker_GetString(11321, init));
    TakePouName(init.GetString());
    TestKind config(WIZ_KIND_HIGH_SPEED_COUNTER);
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetHSCWizardConfig(config), 0);
    // The text itself is now taken by a subroutine, so the first free form is the text with "_0".
    EXPECT_EQ(config.GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_HSC_INIT), init + "_0");
    for (int slot : {WIZ_POU_HSC_INT0, WIZ_POU_HSC_INT1, WIZ_POU_HSC_INT2})
        EXPECT_FALSE(config.GetPOUName(WIZ_NAMES_CURRENT, slot).IsEmpty()) << slot;
}

TEST_F(WizardVerbTest, CountNameAndPrintOfTheProjectsConfigurations)
{
    // The order of storing decides the index by which the verbs below address a configuration: 0
    // the counter, 1 the AS-Interface master, 2 the recipe.
    Store(Keyed(WIZ_KIND_HIGH_SPEED_COUNTER, 0, "Counter"));
    Store(Keyed(WIZ_KIND_ASI_MODULE, 1, "Master"));
    Store(Keyed(WIZ_KIND_RECIPE, 2, "Recipe"));
    unsigned short count = 0;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetCount(Pd_IDType(7001), count), 0);
    EXPECT_EQ(count, 3);
    CString name = "kept";
    // With three stored, index 3 is the first one past the end; the verb gives an error and leaves
    // the name as it was.
    EXPECT_EQ(g_Retrieve.SRV_WIZ_GetName(Pd_ID(7000, 3, 0, GUID_NULL), name), static_cast<LONG>(0xE0000AFF));
    EXPECT_EQ(name, CString("kept"));

    EXPrintData counter;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPrintData(Pd_ID(7000, 0, 0, GUID_NULL), counter), 0);
    EXPECT_EQ(counter.GetSize(), 1); // a counter has nothing to read back: its print-out alone

    EXPrintData recipe;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPrintData(Pd_ID(7000, 2, 0, GUID_NULL), recipe), 0);
    EXPECT_EQ(recipe.GetSize(), 1); // read back without trouble: the configuration alone

    // A read back that fails puts a note before the print-out.
    m_Generators.m_answers["FindASiConfiguratedSymbols"] = kUserError;
    EXPrintData master;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPrintData(Pd_ID(7000, 1, 0, GUID_NULL), master), 0);
    // Two lines of note and the one heading that TestKind prints. The verb itself still returns 0:
    // the trouble is told in the print-out.
    EXPECT_EQ(master.GetSize(), 3);
}

// A text display's print-out is the common header followed by the display's own report,
// read from the part the project keeps with the configuration.
TEST_F(WizardVerbTest, TextDisplayPrintsItsOwnPartBehindTheHeader)
{
    EX_TDQ3WizardConfiguration display;
    display.SetUpdateRate(3);
    PdWizardConfiguration config(WIZ_KIND_TEXT_DISPLAY);
    config.SetUniqueIdentifier(40);
    config.SetStartingAddress(40);
    config.SetConfigurationName("Panel");
    // Packs the display into the configuration, which is what gets stored; changes made to the
    // display after this point would not reach the print-out.
    PdWriteTextDisplayKind(display, config);
    Store(config);

    EXPrintData data;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPrintData(Pd_ID(7000, 0, 0, GUID_NULL), data), 0);
    // Stops the test if the report is missing, because index 14, the first line behind the 14
    // header lines, is read below.
    ASSERT_GT(data.GetSize(), 14);
    EXPECT_EQ(data.ElementAt(1).ElementAt(0).m_strText, CString(EXString(4813)));
    EXPECT_EQ(data.ElementAt(14).ElementAt(0).m_strText, CString(EXString(18753)));
    // Looks for the update rate's label anywhere in the report, so the test does not depend on
    // which line it stands in. The size is compared first, which keeps ElementAt(0) off an empty
    // line.
    bool bRate = false;
    for (int i = 0; i < data.GetSize(); ++i)
        bRate = bRate || (data.ElementAt(i).GetSize() == 2 &&
                          data.ElementAt(i).ElementAt(0).m_strText == CString(EXString(18806)));
    EXPECT_TRUE(bRate);

    // A part that does not read leaves the header alone.
    PdWizardConfiguration broken(WIZ_KIND_TEXT_DISPLAY);
    broken.SetUniqueIdentifier(60);
    broken.SetStartingAddress(60);
    // A single byte is too little to be a display's part, so reading it back must fail.
    CByteArray junk;
    junk.Add(7);
    broken.SetKindData(junk);
    Store(broken);
    EXPrintData header;
    // The broken display was stored second and is therefore index 1. The print verb succeeds even
    // so.
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetPrintData(Pd_ID(7000, 1, 0, GUID_NULL), header), 0);
    EXPECT_EQ(header.GetSize(), 14); // no project components: 14 header lines
}

TEST_F(WizardVerbTest, TextDisplayReadFindsByIdentifierOrProposesANewOne)
{
    TestKind stored = Keyed(WIZ_KIND_TEXT_DISPLAY, 5, "Panel");
    Store(stored);
    TestKind config(WIZ_KIND_TEXT_DISPLAY);
    // The 5 in the reference matches the stored identifier; the 6 used further down matches none
    // and leads to a new proposal.
    ASSERT_EQ(g_Retrieve.SRV_WIZ_ReadTDQ3Configuration(EXTDQ3ConfigReference(1, 5), config), 0);
    CString name;
    config.GetConfigurationName(name);
    EXPECT_EQ(name, CString("Panel"));

    TestKind fresh(WIZ_KIND_TEXT_DISPLAY);
    // A leftover name that must be gone afterwards, which shows that the object is cleared before
    // the proposal is written.
    fresh.SetConfigurationName("old");
    ASSERT_EQ(g_Retrieve.SRV_WIZ_ReadTDQ3Configuration(EXTDQ3ConfigReference(1, 6), fresh), 0);
    fresh.GetConfigurationName(name);
    EXPECT_TRUE(name.IsEmpty());
    // The proposal's names are numbered 0, not with the 6 that was asked for.
    EXPECT_EQ(fresh.GetPOUName(WIZ_NAMES_CURRENT, 0), CString("TD_ALM_0"));
    EXPECT_EQ(fresh.GetDataPageName(), CString("TD_DATA_0"));
}

// ---- the position module's configuration block, read online ----

// A controller whose V memory is a byte image; values of more than one byte are handed over
// in the order of the host.
class VMemoryCommZel final : public CommZelNotImplemented<VMemoryCommZel>
{
public:
    // Serves a whole request from the image: it notes the type of each item, allocates its buffer
    // and copies the bytes. A failing request returns before any item is touched, so it leaves no
    // types and no buffers behind.
    HRESULT DataRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        // Counted before the comparison, so requests are numbered from 1 and the default 0 in
        // m_nFailingRead matches none.
        ++m_nReads;
        if (m_nReads == m_nFailingRead)
            return kCommFailure;
        for (int i = 0; i < nItems; ++i)
        {
            sCOMMZel_MEM_STRUCT& item = pItems[i];
            m_types.push_back(item.m_sAddress.m_eMemType);
            // A byte takes one byte and any other type four, which fits the DWORD and REAL items
            // used here. A two-byte type would need a case of its own.
            const LONG size = item.m_sAddress.m_eMemType == eCOMMZel_MEM_TYPE_BYTE ? 1 : 4;
            // The length is in bytes while the request counts values: six REALs make 24.
            item.m_nDataLength = size * item.m_nNumberOfAddr;
            // The buffer comes from the COM task allocator, as is usual for memory that the
            // receiver is to release with CoTaskMemFree.
            item.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(item.m_nDataLength));
            std::memcpy(item.m_pData, m_image + item.m_sAddress.m_nByteOffset, item.m_nDataLength);
        }
        return S_OK;
    }
    // Copies the value's bytes as they lie in the host's memory. memcpy also copes with offsets
    // that are not aligned for the type, such as 162.
    template <class T> void Put(int offset, T value) { std::memcpy(m_image + offset, &value, sizeof(value)); }

    static constexpr HRESULT kCommFailure = ZelResult(0xA0080011);
    // Indexed by absolute V offset. The last value placed here, at 188, ends at 192, well inside
    // the array; a block placed further up must still fit.
    BYTE m_image[400] = {};
    int m_nReads = 0;
    int m_nFailingRead = 0;
    // Runs on over all requests of a test, so an index counts items from the first request onward.
    std::vector<LONG> m_types;
};

// Swaps the global communication object for the byte image and fills it with a block in
// engineering units; a test changes single fields of it to get another case.
class OnlineReadTest : public WizardVerbTest
{
protected:
    void SetUp() override
    {
        WizardVerbTest::SetUp();
        m_pSaved = g_pIComm;
        m_pComm = new VMemoryCommZel;
        // Holds the fake for the fixture's lifetime; TearDown gives this reference back.
        m_pComm->AddRef();
        g_pIComm = m_pComm;
        // The block from V100.
        const BYTE settings[] = {0x21, 1, 2, 3, 0x44, 1, 0};
        // Bytes 13 to 18 of the block turn up in the notes: 0x21 as "inout 33", then 1, 2, 3 as
        // the responses of inputs 2, 1 and 0, 0x44 as "filter 68", and 1 as the engineering flag.
        std::memcpy(m_pComm->m_image + S + 13, settings, sizeof(settings));
        // Two letters and two zero bytes fill the text field at 28 to 31; the 7 lands at 32 and is
        // noted as "rp 7". The length is given because the literal has zeros inside.
        std::memcpy(m_pComm->m_image + S + 28, "mm\0\0\x07", 5);
        // The three times are not neighbours: acceleration at 62, deceleration at 66, jerk at 74.
        // The field at 70 between them belongs to the reference point.
        m_pComm->Put<LONG>(S + 62, 500);
        m_pComm->Put<LONG>(S + 66, 600);
        m_pComm->Put<LONG>(S + 74, 700);
        m_pComm->Put<DWORD>(S + 20, 4000);
        // This value and the fractions below are exact in binary, so they print without rounding
        // noise.
        m_pComm->Put<float>(S + 24, 2.5f);
        m_pComm->Put<LONG>(S + 34, 9);
        // In block order: fast and slow reference point speed, then start, maximum and jog speed
        // and the jog increment.
        const float speeds[] = {1.5f, 0.5f, 10.0f, 100.0f, 20.0f, 5.0f};
        std::memcpy(m_pComm->m_image + S + 38, speeds, sizeof(speeds));
        // Backlash at 70 and offset at 88 lie apart from the speeds, yet reach the configuration
        // in the same call as the first two of them.
        m_pComm->Put<float>(S + 70, 0.25f);
        m_pComm->Put<float>(S + 88, 7.75f);
    }
    void TearDown() override
    {
        // The global is restored before the release, so it does not point at an object that may be
        // gone.
        g_pIComm = m_pSaved;
        m_pComm->Release();
        WizardVerbTest::TearDown();
    }
    // The block's first byte; the offsets added to it are positions within the block.
    static constexpr int S = 100;
    ICommZel* m_pSaved = nullptr;
    VMemoryCommZel* m_pComm = nullptr;
};

TEST_F(OnlineReadTest, EngineeringUnitsTakeTheUnitsTextAndRealSpeeds)
{
    TestKind config;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_ReadOnlineEMQ6Configuration(S, config), 0);
    // The block is fetched in two requests, which is why the failure test below has two cases.
    EXPECT_EQ(m_pComm->m_nReads, 2);
    // The order is checked along with the values; the units text comes right after the flag that
    // calls for it.
    EXPECT_EQ(config.m_online,
              (std::vector<std::string>{"inout 33", "response2 1", "response1 2", "response0 3", "filter 68",
                                        "engineering 1", "units mm", "rp 7", "accel 500", "decel 600", "jerk 700",
                                        "pulses/rev 4000", "units/rev 2.5", "search 9", "rp engr 1.5 0.5 0.25 7.75",
                                        "start engr 10", "max engr 100", "jog engr 20", "increment engr 5"}));
    // Ten items over both requests; the assertion protects the index in the next line.
    ASSERT_EQ(m_pComm->m_types.size(), 10u);
    EXPECT_EQ(m_pComm->m_types[7], eCOMMZel_MEM_TYPE_REAL);
}

TEST_F(OnlineReadTest, PulsesWithoutEngineeringUnitsAndFailedReadsStopTheRead)
{
    // Byte 18 of the block is the engineering flag; clearing it is what switches the read to
    // pulses.
    m_pComm->m_image[S + 13 + 5] = 0;
    // DWORDs and floats are both four bytes, so these six values cover the six speeds of the
    // set-up exactly, in the same order.
    const DWORD pulses[] = {1500, 500, 100, 10000, 2000, 50};
    std::memcpy(m_pComm->m_image + S + 38, pulses, sizeof(pulses));
    m_pComm->Put<DWORD>(S + 70, 25);
    m_pComm->Put<DWORD>(S + 88, 775);
    TestKind config;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_ReadOnlineEMQ6Configuration(S, config), 0);
    // The last five notes are the ones that depend on the unit; the 13 before them do not differ
    // in form.
    const std::vector<std::string> tail(config.m_online.end() - 5, config.m_online.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"rp pulses 1500 500 25 775", "start pulses 100", "max pulses 10000",
                                              "jog pulses 2000", "increment pulses 50"}));
    // The letters "mm" are still in the image, so their absence shows that the flag was obeyed and
    // not that the text was missing.
    EXPECT_EQ(std::count(config.m_online.begin(), config.m_online.end(), "units mm"), 0);
    // The same item was read as REAL in the engineering case: the flag from the first request
    // decides the type asked for in the second.
    EXPECT_EQ(m_pComm->m_types[7], eCOMMZel_MEM_TYPE_DWORD);

    // The first request fails: nothing is set. The second fails: the 13 settings of the first
    // part stay (no units text without engineering units).
    for (const int failing : {1, 2})
    {
        // The read above has already counted two requests; without starting again from 0, the
        // failing number would not be met.
        m_pComm->m_nReads = 0;
        m_pComm->m_nFailingRead = failing;
        TestKind partial;
        EXPECT_EQ(g_Retrieve.SRV_WIZ_ReadOnlineEMQ6Configuration(S, partial), VMemoryCommZel::kCommFailure);
        // Without the units text a full read makes 18 notes. The last five come from the second
        // request, which leaves 13 when that one fails.
        EXPECT_EQ(partial.m_online.size(), failing == 1 ? 0u : 13u);
    }
}

} // namespace
