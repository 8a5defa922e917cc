// Tests of the position module configuration: the defaults, the speed limits, the packed
// bytes, and the round trips through the project stream, the description parameter and
// the configuration list.
#include <Sysbase/EX_DescriptionCursor.h>
#include <Sysbase/EX_EMQ6WizardConfiguration.h>
#include <Sysbase/PdWizardConfigList.h>

#include <Ifaceset/CCompMemFile.h>
#include <afx/CFile.h>

#include <gtest/gtest.h>

namespace {

TEST(EMQ6WizardConfigurationTest, DefaultsLimitsAndSizes)
{
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    EXPECT_EQ(config.GetMaxSpeedPulses(), 200000UL);
    EXPECT_EQ(config.GetStartSpeedPulses(), 10000UL);
    EXPECT_EQ(config.GetJogSpeedPulses(), 10000UL);
    EXPECT_EQ(config.m_lRpFastSpeedPulses, 133333);
    EXPECT_EQ(config.m_lRpSlowSpeedPulses, 10000);
    EXPECT_EQ(config.UseEngineeringUnits(), 1);
    EXPECT_EQ(config.GetEngineeringUnitsString(), CString("cm"));
    EXPECT_EQ(config.GetPulsesPerRevolution(), 10000);
    // 10000 pulses per unit: the legal maximum is 20 units per second.
    EXPECT_FLOAT_EQ(config.GetMaxLegalSpeed(), 20.0F);
    EXPECT_NEAR(config.GetMinSpeed(1, 1.0, 0.0), 0.01, 1e-12);

    config.SetUseEngineeringUnits(0);
    const struct
    {
        double maximum;
        double minimum;
    } limits[] = {{2000, 20}, {2001, 100}, {10000, 100}, {50000, 500}, {50001, 2000}};
    for (const auto& l : limits)
        EXPECT_DOUBLE_EQ(config.GetMinSpeed(1, l.maximum, 0.0), l.minimum) << l.maximum;

    EXPECT_EQ(config.CalculateConfigSize(), 93);
    for (int i = 0; i < 3; ++i)
        config.AddProfile(MotionProfile());
    EXPECT_EQ(config.CalculateVMemoryForProfiles(), 105);
    EXPECT_EQ(config.CalculateConfigSize(), 198);
}

TEST(EMQ6WizardConfigurationTest, PackedBytes)
{
    EX_EMQ6WizardConfiguration config;
    config.DecodeFilterTimeConfig(0x45);
    EXPECT_EQ(config.m_nFilterTime1, 3);
    EXPECT_EQ(config.m_nFilterTime2, 5);
    config.DecodeInOutConfig(0xC5);
    EXPECT_EQ(config.m_bLmtPlusActiveLevel, 1);
    EXPECT_EQ(config.m_bLmtMinusActiveLevel, 0);
    EXPECT_EQ(config.m_bRpsActiveLevel, 1);
    EXPECT_EQ(config.m_bStpActiveLevel, 0);
    EXPECT_EQ(config.m_bOutputPolarity, 1);
    EXPECT_EQ(config.m_bDirectionalConfig, 1);
    EXPECT_EQ(config.GenerateInOutConfigByte(), 0xC5);
    config.DecodeRPConfig(0x83);
    EXPECT_EQ(config.GetUseReferencePoint(), 1);
    EXPECT_EQ(config.GenerateRPConfigByte(), 0x83);
    config.DecodeRPConfig(0x40);
    EXPECT_EQ(config.GetUseReferencePoint(), 0);
}

TEST(EMQ6WizardConfigurationTest, RoundTrips)
{
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    config.SetConfigurationName("Axis");
    config.SetModulePosition(2);
    config.m_strNames[0] = "POS2_CTRL";
    config.m_strNames[10] = "POS2_CFG";
    config.m_nStpResponse = 2;
    config.m_fBacklashEngr = 0.25F;
    config.m_nRpzCount = 7;
    MotionProfile profile(1);
    profile.GetStep(0).m_fTargetPosEngr = 12.5F;
    config.AddProfile(profile);

    auto expectSame = [&](const EX_EMQ6WizardConfiguration& read) {
        EXPECT_EQ(read.GetModulePosition(), 2);
        EXPECT_EQ(read.m_strNames[10], CString("POS2_CFG"));
        EXPECT_EQ(read.GetNumProfiles(), config.GetNumProfiles());
    };
    {
        CCompMemFile file;
        config.Store(file);
        file.Seek(3, CFile::begin);
        EX_EMQ6WizardConfiguration read;
        ASSERT_EQ(read.Retrieve(file), 1);
        EXPECT_EQ(file.GetRemaining(), 0U);
        expectSame(read);
        EXPECT_EQ(read.m_nStpResponse, 2);
        EXPECT_FLOAT_EQ(read.m_fBacklashEngr, 0.25F);
        EXPECT_EQ(read.m_nRpzCount, 7);
        EXPECT_FLOAT_EQ(read.GetProfile(0).GetStep(0).m_fTargetPosEngr, 12.5F);
        EXPECT_EQ(read.GetMaxSpeedPulses(), 200000UL);
    }
    {
        CByteArray param;
        config.GetDescriptionParam(param);
        ASSERT_EQ(param.GetSize(), config.GetDescriptionParamSize());
        EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
        EX_EMQ6WizardConfiguration read;
        ASSERT_EQ(read.InitFromDescriptionParam(cursor), 1);
        EXPECT_EQ(cursor.GetRemaining(), 0U);
        EXPECT_EQ(read.GetModulePosition(), 2);
        EXPECT_EQ(read.m_strNames[0], CString("POS2_CTRL"));
    }
    {
        PdWizardConfigList list;
        list.StoreConfig(config, 1);
        CCompMemFile file;
        list.Store(file);
        file.SeekToBegin();
        PdWizardConfigList reopened;
        reopened.Retrieve(file);
        PdWizardConfiguration* pHeld = reopened.GetByName("Axis");
        ASSERT_NE(pHeld, nullptr);
        auto* pRead = static_cast<EX_EMQ6WizardConfiguration*>(pHeld->QueryBase(g_exEMQ6WizardConfigurationID));
        ASSERT_NE(pRead, nullptr);
        expectSame(*pRead);
    }
}

} // namespace
