// Tests of the pulse generator model: ramp words, refused divisors, memory sizes and the
// segment tables of stepped and continuous profiles.
#include <Ifaceset/motion/EX_PTOProfileModel.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <utility>

namespace
{

// 2 MHz clock, 5000 to 100000 pulses per second in 1 s both ways.
EX_PTOProfileModel MakeModel()
{
    EX_PTOProfileModel model;
    model.SetClockFrequencyMHz(2);
    model.ValidateAndSetMaxSpeedPulses(100000);
    model.ValidateAndSetStartSpeedPulses(5000);
    model.ValidateAndSetAccelTime(1000);
    model.ValidateAndSetDecelTime(1000);
    return model;
}

MotionProfile Stepped(std::initializer_list<std::pair<LONG, DWORD>> steps)
{
    MotionProfile profile(MOTION_PROFILE_RELATIVE);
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

TEST(PTOProfileModelTest, RampWords)
{
    EX_PTOProfileModel model = MakeModel();
    // rate 95000; k = 1: interval 2^8 / 2e6 = 128 us, step 12.16 -> 24903 / 2048.
    EXPECT_EQ(model.ComputeAccelConstants(), 0x01006147UL);
    EXPECT_EQ(model.m_nAccelRate, 95000);
    EXPECT_EQ(model.m_nAccelExponent, 1);
    EXPECT_DOUBLE_EQ(model.m_dAccelInterval, 256.0 / 2000000.0);
    EXPECT_DOUBLE_EQ(model.m_dAccelStep, 24903.0 / 2048.0);
    // Equal times: equal constants; K_DEC carries the sign in bit 31 and the negated step.
    EXPECT_EQ(model.ComputeDecelConstants(), 0x81FF9EB9UL);
    EXPECT_EQ(model.m_nDecelRate, model.m_nAccelRate);
    EXPECT_EQ(model.m_nDecelExponent, model.m_nAccelExponent);
    EXPECT_DOUBLE_EQ(model.m_dDecelStep, model.m_dAccelStep);

    // A slow ramp needs a larger exponent: 95 pulses/s^2 at 2 MHz reaches a step of 1 at k = 5.
    model.ValidateAndSetAccelTime(1000000);
    EXPECT_EQ(model.ComputeAccelConstants() >> 24, 5UL);
    EXPECT_EQ(model.m_nAccelRate, 95);

    // Ramp times and clocks of 0 are refused rather than divided by.
    for (const auto& [clock, accel, decel] :
         {std::tuple{0, 1000, 1000}, std::tuple{2, 0, 1000}, std::tuple{2, 1000, 0}})
    {
        EX_PTOProfileModel refused = MakeModel();
        refused.SetClockFrequencyMHz(clock);
        refused.ValidateAndSetAccelTime(accel);
        refused.ValidateAndSetDecelTime(decel);
        EX_PTOSegmentArray table;
        EXPECT_EQ(refused.CalculateSegmentsForProfile(Stepped({{20000, 50000}}), table, 1), 0);
        CString message;
        MotionProfile profile = Stepped({{20000, 50000}});
        EXPECT_EQ(refused.ValidateProfile(profile, message, 1), 0);
    }
    EXPECT_EQ(EX_PTOProfileModel().ComputeAccelConstants(), 0UL);
    EX_PTOProfileModel noStart = MakeModel();
    noStart.ValidateAndSetStartSpeedPulses(0);
    EX_PTOSegmentArray table;
    EXPECT_EQ(noStart.CalculateSegmentsForProfile(Stepped({{20000, 50000}}), table, 1), 0);
}

TEST(PTOProfileModelTest, ClockMemoryAndAnswers)
{
    EX_PTOProfileModel model = MakeModel();
    model.SetClockFrequencyMHz(8);
    EXPECT_EQ(model.GetClockFrequency(), 8000000);
    model.SetClockFrequency(7999999);
    EXPECT_EQ(model.GetClockFrequencyMHz(), 7);
    EXPECT_EQ(model.GetMaxStepsPerProfile(), 29UL);
    EXPECT_DOUBLE_EQ(model.GetMinSpeed(0, 0.0, 0.0), 5000.0);
    EXPECT_DOUBLE_EQ(model.GetMinSpeed(1, 0.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(model.GetMinSpeed(1, 0.0, 7.5), 7.5);

    EXPECT_EQ(model.CalculateVMemoryForProfiles(), 0);
    model.AddProfile(Stepped({{1000, 20000}, {1000, 30000}, {1000, 10000}}));
    EXPECT_EQ(model.CalculateVMemoryForProfiles(), 84);
    MotionProfile triggered(MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED);
    model.AddProfile(triggered);
    EXPECT_EQ(model.CalculateVMemoryForProfiles(), 84 + 44);
    triggered.GetStep(0).m_lTargetPosPulses = 500;
    model.AddProfile(triggered);
    model.AddProfile(MotionProfile(MOTION_PROFILE_PTO_SINGLE_SPEED));
    EXPECT_EQ(model.CalculateVMemoryForProfiles(), 84 + 44 + 54 + 24);
}

TEST(PTOProfileModelTest, SteppedSegments)
{
    EX_PTOProfileModel model = MakeModel();
    EX_PTOSegmentArray table;
    // One step: accelerate, run, stop; every pulse of the step is accounted for.
    ASSERT_EQ(model.CalculateSegmentsForProfile(Stepped({{40000, 50000}}), table, 1), 1);
    ASSERT_EQ(table.GetSize(), 1);
    const EX_PTOStepSegments& only = table[0];
    EXPECT_GT(only.m_lRampPulses, 0);
    EXPECT_GT(only.m_lConstantPulses, 0);
    EXPECT_GT(table.GetFinalDecel(), 0);
    EXPECT_EQ(only.m_lRampPulses + only.m_lConstantPulses + table.GetFinalDecel() + 1, 40000);
    EXPECT_EQ(only.m_lStartFrequency, 5000 << 11);
    // The ramp ends at the first frequency whose period in clock ticks is the target's.
    const int endScaled = static_cast<int>(only.m_lEndFrequency / 2048.0 * 32.0);
    EXPECT_EQ(64000000 / endScaled, 2000000 / 50000);
    EXPECT_LT(only.m_lEndFrequency / 2048.0, 50000.0);

    // Two steps, the second slower: its ramp count is the falling one, negated.
    ASSERT_EQ(model.CalculateSegmentsForProfile(Stepped({{40000, 60000}, {40000, 20000}}), table, 1), 1);
    ASSERT_EQ(table.GetSize(), 2);
    EXPECT_GT(table[0].m_lRampPulses, 0);
    EXPECT_LT(table[1].m_lRampPulses, 0);
    EXPECT_EQ(table[1].m_lStartFrequency, table[0].m_lEndFrequency);
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 6);
    EXPECT_EQ(table.GetTotalVMemRequiredForProfile(), 62);

    // Failing profiles: first speed at the start speed, neighbours with equal speeds, a step
    // too short for its ramps, no steps.
    const MotionProfile bad[] = {Stepped({{40000, 5000}}), Stepped({{40000, 5002}}), Stepped({{3, 90000}}),
                                 Stepped({{40000, 60000}, {3, 20000}}), Stepped({})};
    for (const MotionProfile& profile : bad)
        EXPECT_EQ(model.CalculateSegmentsForProfile(profile, table, 1), 0) << profile.GetNumSteps();
    MotionProfile tooShort = Stepped({{3, 90000}});
    CString message;
    EXPECT_EQ(model.ValidateProfile(tooShort, message, 1), 0);
    EXPECT_FALSE(message.IsEmpty());
}

TEST(PTOProfileModelTest, ContinuousSegments)
{
    EX_PTOProfileModel model = MakeModel();
    EX_PTOSegmentArray table;
    MotionProfile run(MOTION_PROFILE_PTO_SINGLE_SPEED);
    run.GetStep(0).m_dwEndingSpeedPulses = 40000;
    ASSERT_EQ(model.CalculateSegmentsForProfile(run, table, 1), 1);
    ASSERT_EQ(table.GetSize(), 1);
    EXPECT_EQ(table[0].m_lConstantPulses, -1);
    EXPECT_EQ(table.GetFinalDecel(), -1);
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 2);

    MotionProfile triggered(MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED);
    triggered.GetStep(0).m_dwEndingSpeedPulses = 40000;
    triggered.GetStep(0).m_lTargetPosPulses = 30000;
    ASSERT_EQ(model.CalculateSegmentsForProfile(triggered, table, 1), 1);
    ASSERT_EQ(table.GetSize(), 2);
    EXPECT_EQ(table[1].m_lConstantPulses + table.GetFinalDecel() + 1, 30000);
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 5);
    EXPECT_EQ(table.GetTotalVMemRequiredForProfile(), 52);

    triggered.GetStep(0).m_lTargetPosPulses = 0; // immediate stop after the trigger
    ASSERT_EQ(model.CalculateSegmentsForProfile(triggered, table, 1), 1);
    EXPECT_EQ(table[1].m_lConstantPulses, 0);
    EXPECT_GT(table[1].m_lRampPulses, 0);
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 4);
    EXPECT_EQ(table.GetTotalVMemRequiredForProfile(), 42);

    triggered.GetStep(0).m_lTargetPosPulses = 10; // too short for the stop ramp
    EXPECT_EQ(model.CalculateSegmentsForProfile(triggered, table, 1), 0);
}

} // namespace
