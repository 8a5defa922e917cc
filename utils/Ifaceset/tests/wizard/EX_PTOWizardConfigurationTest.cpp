// Tests of the pulse output configuration: defaults and identity, the round trips through
// the project stream, the description parameter and the configuration list, and the
// bounded readers.
#include <limits>

#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/CRegDeclKey.h>
#include <Regcommon/Regcommon.h>
#include <afx/CFile.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

MotionProfile PtoProfile(MOTION_PROFILE_MODE mode, std::initializer_list<std::pair<LONG, DWORD>> steps)
{
    MotionProfile profile(mode);
    profile.RemoveAllSteps();
    for (const auto& [pulses, speed] : steps)
    {
        MotionStep step;
        step.m_lTargetPosPulses = pulses;
        step.m_dwEndingSpeedPulses = speed;
        profile.AddStep(step);
    }
    return profile;
}

EX_PTOWizardConfiguration SampleConfiguration()
{
    EX_PTOWizardConfiguration config;
    config.SetConfigurationName("Axis");
    config.SetPulseGenerator(ePULSE_GENERATOR_1);
    config.SetTimeBase(eTIME_BASE_0);
    config.SetUseHSC(1);
    config.SetClockFrequencyMHz(2);
    config.ValidateAndSetMaxSpeedPulses(80000);
    config.ValidateAndSetAccelTime(700);
    config.ValidateAndSetDecelTime(900);
    config.m_strControlName = "PTO1_CTRL";
    config.m_strManualName = "PTO1_MAN";
    config.m_strRunName = "PTO1_RUN";
    config.m_strLoadPositionName = "PTO1_LDPOS";
    config.m_strAdvanceName = "PTO1_ADV";
    config.AddProfile(PtoProfile(MOTION_PROFILE_RELATIVE, {{40000, 60000}, {-3000, 20000}}));
    config.AddProfile(PtoProfile(MOTION_PROFILE_PTO_SINGLE_SPEED, {{0, 30000}}));
    MotionProfile triggered = PtoProfile(MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED, {{25000, 45000}});
    triggered.SetInterruptEvent(12);
    config.AddProfile(triggered);
    return config;
}

void ExpectSameSettings(const EX_PTOWizardConfiguration& read, const EX_PTOWizardConfiguration& config)
{
    EXPECT_EQ(read.GetPulseGenerator(), config.GetPulseGenerator());
    EXPECT_EQ(read.GetUniqueIdentifier(), static_cast<LONG>(config.GetPulseGenerator()));
    EXPECT_EQ(read.GetTimeBase(), config.GetTimeBase());
    EXPECT_EQ(read.GetUseHSC(), config.GetUseHSC());
    EXPECT_EQ(read.GetClockFrequency(), config.GetClockFrequency());
    EXPECT_EQ(read.GetMaxSpeedPulses(), config.GetMaxSpeedPulses());
    EXPECT_EQ(read.GetAccelTime(), config.GetAccelTime());
    EXPECT_EQ(read.GetDecelTime(), config.GetDecelTime());
    EXPECT_EQ(read.m_strAdvanceName, config.m_strAdvanceName);
    EXPECT_EQ(read.m_strLoadPositionName, config.m_strLoadPositionName);
    ASSERT_EQ(read.GetNumProfiles(), 3);
    EXPECT_EQ(read.GetProfile(0).GetNumSteps(), 2);
    EXPECT_EQ(read.GetProfile(0).GetStep(1).m_lTargetPosPulses, -3000);
    EXPECT_EQ(read.GetProfile(0).GetStep(1).m_dwEndingSpeedPulses, 20000U);
    EXPECT_EQ(read.GetProfile(1).GetStep(0).m_dwEndingSpeedPulses, 30000U);
    EXPECT_EQ(read.GetProfile(2).GetInterruptEvent(), 12);
    EXPECT_EQ(read.GetProfile(2).GetStep(0).m_lTargetPosPulses, 25000);
    EXPECT_EQ(read.CalculateConfigSize(), 26 + 24 + 40 + 24 + 54);
}

TEST(PTOWizardConfigurationTest, DefaultsIdentityAndSizes)
{
    EX_PTOWizardConfiguration config;
    EXPECT_EQ(config.GetConfigType(), 132);
    EXPECT_EQ(config.GetAccelTime(), 1000);
    EXPECT_EQ(config.GetMaxSpeedPulses(), 100000UL);
    EXPECT_EQ(config.GetJogSpeedPulses(), 5000UL);
    EXPECT_EQ(config.GetTimeBase(), eTIME_BASE_1);
    EXPECT_EQ(config.GetMaxStepsPerProfile(), 29UL);
    EXPECT_EQ(config.CalculateConfigSize(), 26);
    EXPECT_EQ(config.NeedRunSubroutine(), 0);
    ADDRESS_STRUCT start = config.GetStartingAddress();
    start.m_ulOffset = 100;
    config.SetStartingAddress(start);
    EXPECT_EQ(config.CalculateScratchpadOffset(), 123); // the last three of bytes 100 to 125
    // A start a file gives past any memory ends past any memory, without overflowing.
    for (const DWORD offset : {0x7FFFFFFFUL, 0x80000000UL, 0xFFFFFFFFUL})
    {
        start.m_ulOffset = offset;
        config.SetStartingAddress(start);
        EXPECT_EQ(config.GetEndingAddressOffset(), std::numeric_limits<int>::max()) << offset;
        EXPECT_EQ(config.CalculateScratchpadOffset(), std::numeric_limits<int>::max() - 2) << offset;
    }
    start.m_ulOffset = 100;
    config.SetStartingAddress(start);

    config.SetPulseGenerator(ePULSE_GENERATOR_1);
    EXPECT_EQ(config.GetHSCNumber(), 3);
    config.SetUpdateType(static_cast<WIZARD_CONFIG_ACTIONS>(2));
    EXPECT_EQ(config.GetHSCNumber(), 0); // moving to the first output
    config.MoveConfig();
    EXPECT_EQ(config.GetPulseGenerator(), ePULSE_GENERATOR_0);
    EXPECT_EQ(config.GetUniqueIdentifier(), 0);

    const EX_PTOWizardConfiguration sample = SampleConfiguration();
    EXPECT_EQ(sample.NeedRunSubroutine(), 1);
    EXPECT_EQ(sample.NeedSTOPSubroutine(), 1);
    EX_PTOWizardConfiguration copy(sample);
    ExpectSameSettings(copy, sample);
}

TEST(PTOWizardConfigurationTest, RoundTrips)
{
    const EX_PTOWizardConfiguration config = SampleConfiguration();
    // The project stream, read back after the list's kind word.
    {
        CCompMemFile file;
        config.Store(file);
        file.Seek(3, CFile::begin);
        EX_PTOWizardConfiguration read;
        ASSERT_EQ(read.Retrieve(file), 1);
        EXPECT_EQ(file.GetRemaining(), 0U);
        ExpectSameSettings(read, config);
    }
    // The description parameter, of exactly its announced size.
    {
        CByteArray param;
        config.GetDescriptionParam(param);
        ASSERT_EQ(param.GetSize(), config.GetDescriptionParamSize());
        EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
        EX_PTOWizardConfiguration read;
        ASSERT_EQ(read.InitFromDescriptionParam(cursor), 1);
        EXPECT_EQ(cursor.GetRemaining(), 0U);
        ExpectSameSettings(read, config);

        // An unknown format byte restores the cursor.
        CByteArray later;
        config.GetDescriptionParam(later);
        later[config.PdWizardConfiguration::GetDescriptionParamSize()] = 1;
        EX_DescriptionReader laterCursor(later.GetData(), later.GetData() + later.GetSize());
        EXPECT_EQ(read.InitFromDescriptionParam(laterCursor), 0);
        EXPECT_EQ(laterCursor.GetPosition(), later.GetData());
    }
    // The configuration list makes the kind from its type code and its class id.
    {
        auto made = PdWizardConfigList::New(WIZ_KIND_PULSE_OUTPUTS, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made->QueryBase(g_exPTOWizardConfigurationID), nullptr);
        auto byId = PdWizardConfigList::NewByClsId(g_exPTOWizardConfigurationID);
        ASSERT_NE(byId, nullptr);
        *byId = static_cast<const PdObject*>(&config);
        auto* pPto = static_cast<EX_PTOWizardConfiguration*>(byId->QueryBase(g_exPTOWizardConfigurationID));
        ASSERT_NE(pPto, nullptr);
        ExpectSameSettings(*pPto, config);
    }
    // Saved with the list and read back: the list makes the kind and reads its own stream.
    {
        PdWizardConfigList list;
        list.StoreConfig(config, 1);
        CCompMemFile file;
        list.Store(file);
        file.SeekToBegin();
        PdWizardConfigList reopened;
        reopened.Retrieve(file);
        auto* pRead = static_cast<EX_PTOWizardConfiguration*>(
            reopened.GetByName("Axis") != nullptr ? reopened.GetByName("Axis")->QueryBase(g_exPTOWizardConfigurationID)
                                                  : nullptr);
        ASSERT_NE(pRead, nullptr);
        ExpectSameSettings(*pRead, config);
    }
}

TEST(PTOWizardConfigurationTest, BoundedReaders)
{
    const EX_PTOWizardConfiguration config = SampleConfiguration();
    CByteArray param;
    config.GetDescriptionParam(param);
    const int profilesAt = param.GetSize() - (1 + 4 + 16) - (1 + 4) - (1 + 4 + 1 + 4) - 4;
    // A profile count past the end is refused before anything is read.
    CByteArray huge;
    huge.Copy(param);
    huge[profilesAt] = 0xFF;
    huge[profilesAt + 1] = 0xFF;
    EX_DescriptionReader cursor(huge.GetData(), huge.GetData() + huge.GetSize());
    EX_PTOWizardConfiguration read;
    try
    {
        read.InitFromDescriptionParam(cursor);
        ADD_FAILURE() << "a count past the end was read";
    }
    catch (const CStatusException& e)
    {
        EXPECT_EQ(e.GetStatusCode(), SC_RECORD_VERSION_UNKNOWN);
    }
    // Every truncation fails with a status code.
    for (int cut = 0; cut < param.GetSize(); ++cut)
    {
        EX_DescriptionReader part(param.GetData(), param.GetData() + cut);
        EX_PTOWizardConfiguration target;
        bool failed = false;
        try
        {
            failed = target.InitFromDescriptionParam(part) == 0;
        }
        catch (const CStatusException&)
        {
            failed = true;
        }
        EXPECT_TRUE(failed) << cut;
    }
}

TEST(PTOWizardConfigurationTest, AddressTablesOfBothOutputs)
{
    struct Case
    {
        int entry;
        MEMORY_AREA_MASK area;
        OPERAND_SIZE size;
        DWORD first;  // on the first output
        DWORD second; // on the second
    };
    const Case cases[] = {
        {0, AREA_SM, OPSIZE_BYTE, 170, 180},
        {2, AREA_SM, OPSIZE_BIT, 170 * 8 + 1, 180 * 8 + 1},
        {5, AREA_SM, OPSIZE_BIT, 171 * 8 + 7, 181 * 8 + 7},
        {6, AREA_SM, OPSIZE_DWORD, 172, 182},
        {7, AREA_HC, OPSIZE_DWORD, 0, 3},
        {8, AREA_SM, OPSIZE_BIT, 66 * 8 + 6, 76 * 8 + 6},
        {11, AREA_SM, OPSIZE_WORD, 70, 80},
        {13, AREA_SM, OPSIZE_WORD, 168, 178},
        {15, AREA_SM, OPSIZE_DWORD, 38, 138},
        {16, AREA_SM, OPSIZE_BIT, 37 * 8 + 7, 137 * 8 + 7},
    };
    EX_PTOWizardConfiguration config;
    config.SetStartingAddress(200); // 26 bytes: VB200 to VB225, scratch from VB223
    ASSERT_EQ(config.CalculateScratchpadOffset(), 223);
    for (const bool second : {false, true})
    {
        config.SetPulseGenerator(second ? ePULSE_GENERATOR_1 : ePULSE_GENERATOR_0);
        const EX_PTOAddresses table(config);
        for (const Case& c : cases)
        {
            const ADDRESS_STRUCT& a = table.m_Addresses[c.entry];
            EXPECT_EQ(a.m_eMode, ADDR_DIRECT) << c.entry;
            EXPECT_EQ(a.m_eArea, c.area) << c.entry;
            EXPECT_EQ(a.m_eSize, c.size) << c.entry;
            EXPECT_EQ(a.m_ulOffset, second ? c.second : c.first) << c.entry << " second " << second;
        }
        EXPECT_EQ(table.m_Addresses[17].m_ulOffset, 223u * 8 + 2);
        EXPECT_EQ(table.m_Addresses[21].m_ulOffset, 223u * 8 + 6);
        EXPECT_EQ(table.m_Addresses[23].m_eArea, AREA_V);
        EXPECT_EQ(table.m_Addresses[23].m_ulOffset, 225u);
    }
    // A pending move uses the new output; a copy keeps every entry.
    config.SetNewGenerator(ePULSE_GENERATOR_0);
    config.SetUpdateType(2);
    const EX_PTOAddresses moved(config);
    EXPECT_EQ(moved.m_Addresses[0].m_ulOffset, 170u);
    EXPECT_EQ(config.GetHSCNumber(), 0);
    EX_PTOAddresses copy = moved;
    copy = copy;
    EXPECT_EQ(copy.m_Addresses[12].m_ulOffset, 166u);
}

TEST(PTOWizardConfigurationTest, OperandTextsNamesAndComponents)
{
    CRDCLg_oRegCmnCUser* pUser = GetCmnCUser();
    ASSERT_NE(pUser, nullptr);
    PdWizardConfigList list; // default names are checked against a list
    EX_PTOWizardConfiguration config(&list);
    config.SetPulseGenerator(ePULSE_GENERATOR_1);
    config.SetNewGenerator(ePULSE_GENERATOR_0);
    pUser->m_Common.m_Settings.m_CurrentMnemonic.SetValue(0);
    const CString local = config.GetPulseGeneratorString();
    pUser->m_Common.m_Settings.m_CurrentMnemonic.SetValue(1);
    EXPECT_EQ(local, CString("A0.1"));
    EXPECT_EQ(config.GetPulseGeneratorString(), CString("Q0.1"));
    EXPECT_EQ(config.GetNewGeneratorString(), CString("Q0.0"));
    EXPECT_NE(std::string(config.GetWizardUIExtensionString()).find("Q0.1"), std::string::npos);
    config.AssignDefaultName(CString());
    CString name;
    config.GetConfigurationName(name);
    EXPECT_NE(std::string(name).find("Q0.1"), std::string::npos);

    // The components of a pulse train: data page, control, manual, run (with profiles),
    // load position (with the counter), advance (with a triggered stop).
    config.m_strControlName = "PTO1_CTRL";
    config.m_strManualName = "PTO1_MAN";
    config.m_strRunName = "PTO1_RUN";
    config.m_strLoadPositionName = "PTO1_LDPOS";
    config.m_strAdvanceName = "PTO1_ADV";
    config.m_strNewControlName = "PTO0_CTRL";
    CStringArray texts;
    config.GetProjectComponentsStrings(texts);
    EXPECT_EQ(texts.GetSize(), 3);
    MotionProfile triggered(MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED);
    triggered.GetStep(0).m_dwEndingSpeedPulses = 20000;
    config.AddProfile(triggered);
    config.SetUseHSC(1);
    texts.RemoveAll();
    config.GetProjectComponentsStrings(texts);
    ASSERT_EQ(texts.GetSize(), 6);
    EXPECT_NE(std::string(texts[5]).find("PTO1_ADV"), std::string::npos);
    EXPECT_NE(std::string(config.GetCompletionUsageText()).find("PTO1_CTRL"), std::string::npos);
    config.SetUpdateType(2);
    EXPECT_NE(std::string(config.GetCompletionUsageText()).find("PTO0_CTRL"), std::string::npos);
    config.SetUpdateType(0);

    // Pulse width: the manual routine twice in the usage, and the load position routine.
    config.SetPulseConfigType(ePULSE_CONFIG_PWM);
    texts.RemoveAll();
    config.GetProjectComponentsStrings(texts);
    ASSERT_EQ(texts.GetSize(), 3);
    EXPECT_NE(std::string(texts[2]).find("PTO1_LDPOS"), std::string::npos);
    const std::string usage(config.GetCompletionUsageText());
    EXPECT_NE(usage.find("PTO1_MAN"), usage.rfind("PTO1_MAN"));

    // Tree: a pulse width output has only its output page; a pulse train the memory page,
    // the output, speed and profile pages.
    config.AddTreeNodesForConfig();
    EXPECT_EQ(config.GetNodeCnt(), 1);
    EX_PTOWizardConfiguration train;
    train.AddProfile(triggered);
    train.AddTreeNodesForConfig();
    EXPECT_EQ(train.GetNodeCnt(), 4);
}

TEST(PTOWizardConfigurationTest, RegistryDefaultsAreRead)
{
    CRegDeclKey* pKey = GetLocalMachineRegistryObject()->m_Product.m_Version.GetChildKey("PTOWizard");
    pKey->WriteIntValue("MAX_SPEED_Default", 40000);
    pKey->WriteIntValue("ACCEL_DECEL_Default", 250);
    EX_PTOWizardConfiguration config;
    const int result = config.InitializeFromRegistry();
    pKey->WriteIntValue("MAX_SPEED_Default", 100000);
    pKey->WriteIntValue("ACCEL_DECEL_Default", 1000);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(config.GetMaxSpeedPulses(), 40000UL);
    EXPECT_EQ(config.GetAccelTime(), 250);
    EXPECT_EQ(config.GetDecelTime(), 250);
    EXPECT_EQ(config.GetStartSpeedPulses(), 5000UL);
    EXPECT_EQ(config.GetJogSpeedPulses(), 5000UL);
}

} // namespace
