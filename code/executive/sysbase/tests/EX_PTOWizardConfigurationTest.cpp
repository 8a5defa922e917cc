// Tests of the pulse output configuration: defaults and identity, the round trips through
// the project stream, the description parameter and the configuration list, and the
// bounded readers.
#include <Sysbase/EX_DescriptionCursor.h>
#include <Sysbase/EX_PTOWizardConfiguration.h>
#include <Sysbase/PdWizardConfigList.h>

#include <Ifaceset/CCompMemFile.h>
#include <Ifaceset/StatusCode.h>
#include <afx/CFile.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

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
        auto made = PdWizardConfigList::New(132, nullptr);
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

} // namespace
