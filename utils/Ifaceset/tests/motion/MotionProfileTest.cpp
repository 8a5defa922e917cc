// Tests of the motion model: profile directions and totals, the position-control setters and
// data-block words, the stored forms with their bounds, and the segment table.
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/motion/MotionProfile.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace
{

// A position control answering the device queries with fixed figures.
class TestPositionControl : public EX_PositionControlBase
{
public:
    // Whatever arguments the base class passes, GetMinSpeed returns this value. It starts at 0 so
    // that most tests have no lower limit to consider, and SettersAndLimits raises it to 20
    // halfway through.
    double m_dMinSpeed = 0.0;
    float GetMaxLegalSpeed() const override { return 100000.0F; }
    double GetMinSpeed(int, double, double) const override { return m_dMinSpeed; }
    int CalculateVMemoryForProfiles() const override { return 0; }
    int IsAbsoluteModeSupported() const override { return 1; }
    int IsRelativeModeSupported() const override { return 1; }
    int IsEMQ6SingleSpeedModeSupported() const override { return 0; }
    int IsPTOSingleSpeedModeSupported() const override { return 1; }
    int IsTwoSpeedModeSupported() const override { return 0; }
};

MotionProfile ProfileWith(MOTION_PROFILE_MODE mode, std::initializer_list<LONG> positions)
{
    MotionProfile profile(mode);
    // A newly constructed profile can already hold one empty step. If it stayed, each step added
    // below would sit one index too high and the count would be one too large.
    profile.RemoveAllSteps();
    for (LONG position : positions)
    {
        MotionStep step;
        step.m_lTargetPosPulses = position;
        step.m_fTargetPosEngr = static_cast<float>(position) / 10.0F;
        profile.AddStep(step);
    }
    return profile;
}

// Turns the outcome of an action into a number the tests can compare: the status code if a
// CStatusException is thrown, 0 if the action finishes. Exceptions of other types are not caught
// and fail the test.
long StatusOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CStatusException& e)
    {
        return static_cast<long>(e.GetStatusCode());
    }
    return 0;
}

TEST(MotionProfileTest, DirectionAndTotalMovement)
{
    struct Case
    {
        MOTION_PROFILE_MODE mode;
        std::vector<LONG> positions;
        int direction;
        float total;
    };
    // Absolute steps are places, so the total is the net distance between first and last: {100,
    // 40, 60} gives |60 - 100| = 40 even though the path turns back. Relative steps are distances
    // and are summed with their sign: -10 + -5 = -15. A zero distance counts as positive, which
    // makes {-10, 0} mixed, while a repeated absolute position does not affect the direction. The
    // two single-speed modes have a fixed direction whatever the sign of the step, and a total of
    // 0.
    const std::vector<Case> cases = {
        {MOTION_PROFILE_ABSOLUTE, {0, 100, 100, 50}, MOTION_DIRECTION_MIXED, 50.0F},
        {MOTION_PROFILE_ABSOLUTE, {0, 100, 100}, MOTION_DIRECTION_POSITIVE, 100.0F},
        {MOTION_PROFILE_ABSOLUTE, {100, 40, 40, 10}, MOTION_DIRECTION_NEGATIVE, 90.0F},
        {MOTION_PROFILE_ABSOLUTE, {100, 40, 60}, MOTION_DIRECTION_MIXED, 40.0F},
        {MOTION_PROFILE_ABSOLUTE, {7}, MOTION_DIRECTION_UNDETERMINED, 0.0F},
        {MOTION_PROFILE_RELATIVE, {-10, 0}, MOTION_DIRECTION_MIXED, -10.0F},
        {MOTION_PROFILE_RELATIVE, {-10, -5}, MOTION_DIRECTION_NEGATIVE, -15.0F},
        {MOTION_PROFILE_RELATIVE, {0, 5, 20}, MOTION_DIRECTION_POSITIVE, 25.0F},
        {MOTION_PROFILE_EMQ6_SINGLE_SPEED, {-10}, MOTION_DIRECTION_POSITIVE, 0.0F},
        {MOTION_PROFILE_PTO_SINGLE_SPEED, {10}, MOTION_DIRECTION_NEGATIVE, 0.0F},
        {MOTION_PROFILE_RELATIVE, {}, MOTION_DIRECTION_UNDETERMINED, 0.0F},
    };
    for (const Case& c : cases)
    {
        MotionProfile profile(c.mode);
        // Needed for the last case as well, which expects the results of a profile with no steps
        // at all.
        profile.RemoveAllSteps();
        for (LONG position : c.positions)
        {
            MotionStep step;
            step.m_lTargetPosPulses = position;
            profile.AddStep(step);
        }
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.positions.size() << " steps");
        EXPECT_EQ(profile.GetProfileDirection(0), c.direction);
        EXPECT_FLOAT_EQ(profile.GetTotalMovement(0), c.total);
    }
    // The engineering-unit flag reads the other set of values.
    const MotionProfile scaled = ProfileWith(MOTION_PROFILE_ABSOLUTE, {0, 100});
    // The pulse values would give 100 here. The engineering values are 0.0 and 10.0, so a result
    // of 10 proves that the flag was followed.
    EXPECT_FLOAT_EQ(scaled.GetTotalMovement(1), 10.0F);
}

TEST(MotionProfileTest, ConstructionCopyAndSpeeds)
{
    // A plain integer also selects a mode: 0 gives a relative profile and 1 an absolute one.
    EXPECT_EQ(MotionProfile(0).GetMode(), MOTION_PROFILE_RELATIVE);
    EXPECT_EQ(MotionProfile(1).GetMode(), MOTION_PROFILE_ABSOLUTE);
    MotionProfile profile(MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED);
    EXPECT_EQ(profile.GetNumSteps(), 1);
    EXPECT_EQ(profile.GetStep(0).StepIsEmpty(0), 1);
    EXPECT_EQ(profile.GetStringIdForMode(), 12731);
    EXPECT_EQ(MotionProfile(MOTION_PROFILE_RELATIVE).GetStringIdForMode(), 12730);
    // The cast forces in a mode value that differs from the two checked above, and the lookup
    // still answers, with a third id.
    EXPECT_EQ(MotionProfile(static_cast<MOTION_PROFILE_MODE>(40)).GetStringIdForMode(), 12732);

    // 3000000000 is above 2147483647, the largest signed 32-bit value. Read as signed it would be
    // negative, and the 500 of the slower step would win the maximum below.
    profile.GetStep(0).m_dwEndingSpeedPulses = 3000000000U; // read as unsigned
    MotionStep slower;
    slower.m_dwEndingSpeedPulses = 500;
    slower.m_fEndingSpeedEngr = -4.0F;
    profile.AddStep(slower);
    profile.SetInterruptEvent(13);
    profile.SetSymbolicName("Feed");
    EXPECT_FLOAT_EQ(profile.GetMaxSpeed(0), 3.0e9F);
    EXPECT_FLOAT_EQ(profile.GetMaxSpeed(1), 0.0F); // negative speeds never win

    MotionProfile copy(profile);
    EXPECT_EQ(copy.GetNumSteps(), 2);
    EXPECT_EQ(copy.GetInterruptEvent(), 13);
    EXPECT_EQ(copy.GetSymbolicName(), CString("Feed"));
    // ClearSteps leaves one step behind, unlike RemoveAllSteps, which leaves none. The original
    // still has its two steps afterwards, so the copy holds its own list.
    copy.ClearSteps();
    EXPECT_EQ(copy.GetNumSteps(), 1);
    EXPECT_EQ(profile.GetNumSteps(), 2);
}

TEST(MotionProfileTest, StoredFormRoundTripAndVersionZero)
{
    MotionProfile profile = ProfileWith(MOTION_PROFILE_RELATIVE, {100, -40, 7});
    profile.GetStep(1).m_dwEndingSpeedPulses = 4000000000U;
    profile.GetStep(2).m_fEndingSpeedEngr = 0.5F;
    profile.SetSymbolicName("Profile0_1");
    profile.SetInterruptEvent(-2);

    CCompMemFile file;
    profile.Store(file);
    // The sum is 73 bytes: version byte, four-byte step count, three steps of 17 bytes, mode byte,
    // two-byte name length, the ten characters of the name and the four-byte interrupt event. A
    // change to the stored layout shows up here first.
    EXPECT_EQ(file.GetLength(), 1U + 4 + 3 * 17 + 1 + 2 + 10 + 4);
    file.SeekToBegin();
    // Starts in the other mode, so the relative mode found below can only have come from the
    // stream.
    MotionProfile read(MOTION_PROFILE_ABSOLUTE);
    read.Retrieve(file);
    // The reader must consume exactly what the writer produced, because profiles are stored one
    // behind the other and a leftover byte would shift the next one.
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    ASSERT_EQ(read.GetNumSteps(), 3);
    EXPECT_EQ(read.GetMode(), MOTION_PROFILE_RELATIVE);
    EXPECT_EQ(read.GetStep(1).m_lTargetPosPulses, -40);
    EXPECT_EQ(read.GetStep(1).m_dwEndingSpeedPulses, 4000000000U);
    EXPECT_FLOAT_EQ(read.GetStep(2).m_fEndingSpeedEngr, 0.5F);
    EXPECT_EQ(read.GetSymbolicName(), CString("Profile0_1"));
    EXPECT_EQ(read.GetInterruptEvent(), -2);

    // Version 0: no interrupt event; a count of 0 leaves the profile without steps.
    CCompMemFile old;
    old.WriteByte(0);
    old.WriteLong(0);
    old.WriteByte(10);
    old.WriteWordString("Old");
    old.SeekToBegin();
    // Sets a stale value on purpose. The 0 expected below shows that reading an old form resets
    // the event instead of keeping what the object held before. The three steps from the first
    // read must go too.
    read.SetInterruptEvent(9);
    read.Retrieve(old);
    EXPECT_EQ(read.GetNumSteps(), 0);
    EXPECT_EQ(read.GetInterruptEvent(), 0);
    EXPECT_EQ(read.GetMode(), MOTION_PROFILE_PTO_SINGLE_SPEED);
    // The direction follows from the single-speed mode alone, so it is known even without steps.
    EXPECT_EQ(read.GetProfileDirection(0), MOTION_DIRECTION_NEGATIVE);
}

TEST(MotionProfileTest, BoundedReadersRefuseDamagedStreams)
{
    // A bad count, an overlong name and an unknown version all report this same status, so the
    // code alone does not tell which check refused the stream.
    const long refused = static_cast<long>(SC_RECORD_VERSION_UNKNOWN);
    // A step count far past the end is refused before anything is allocated.
    CCompMemFile huge;
    huge.WriteByte(1);
    // At 17 bytes a step this count would need about 36.5 GB, yet nothing follows it in the
    // stream.
    huge.WriteLong(0x7FFFFFFF);
    huge.SeekToBegin();
    MotionProfile profile;
    EXPECT_EQ(StatusOf([&] { profile.Retrieve(huge); }), refused);

    // A name longer than 255 characters is refused.
    CCompMemFile longName;
    MotionProfile named;
    // One character over the limit. Store runs outside StatusOf and must succeed, so the limit is
    // enforced when reading, not when writing.
    named.SetSymbolicName(CString('x', 256));
    named.Store(longName);
    longName.SeekToBegin();
    EXPECT_EQ(StatusOf([&] { profile.Retrieve(longName); }), refused);

    // A profile count past the end and an unknown position-control version.
    CCompMemFile profiles;
    profiles.WriteLong(1000);
    profiles.SeekToBegin();
    TestPositionControl control;
    EXPECT_EQ(StatusOf([&] { control.RetrieveProfiles(profiles); }), refused);
    CCompMemFile version;
    version.WriteByte(1);
    version.SeekToBegin();
    EXPECT_EQ(StatusOf([&] { control.Retrieve(version); }), refused);

    // Every truncation of a good profile fails with a status and never reads past the end.
    CCompMemFile good;
    ProfileWith(MOTION_PROFILE_RELATIVE, {1, 2}).Store(good);
    // The loop stops one byte short of the full length, because the complete stream would be read
    // successfully. The first pass, with a cut of 0, tries an empty stream.
    for (DWORD cut = 0; cut < good.GetLength(); ++cut)
    {
        CCompMemFile part;
        // Reading moves the position, so the source has to be rewound on each pass or the second
        // copy would get no bytes.
        good.SeekToBegin();
        std::vector<BYTE> bytes(good.GetLength());
        good.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        part.Write(bytes.data(), cut);
        part.SeekToBegin();
        MotionProfile target;
        // Only a non-zero status is required, since the code depends on where the cut falls: a
        // number cut short and a count that does not fit are refused by different checks.
        EXPECT_NE(StatusOf([&] { target.Retrieve(part); }), 0) << "cut at " << cut;
    }
}

TEST(PositionControlBaseTest, SettersAndLimits)
{
    TestPositionControl control;
    EXPECT_EQ(control.GetMaxStepsPerProfile(), 4U);
    EXPECT_EQ(control.GetMaxNumProfiles(), 25U);
    // The start speed is the lower limit for the maximum speed, and the limit itself is allowed:
    // 99.999 is refused and 100.0 accepted.
    ASSERT_EQ(control.ValidateAndSetStartSpeedEngr(100.0), 1);
    EXPECT_EQ(control.ValidateAndSetMaxSpeedEngr(99.999), 0);
    EXPECT_EQ(control.ValidateAndSetMaxSpeedEngr(100.0), 1);
    ASSERT_EQ(control.ValidateAndSetMaxSpeedEngr(5000.0), 1);
    // From here the jog speed must lie between 20 and the maximum of 5000, both ends included. The
    // values half a unit outside are refused.
    control.m_dMinSpeed = 20.0;
    EXPECT_EQ(control.ValidateAndSetJogSpeedEngr(19.5), 0);
    EXPECT_EQ(control.ValidateAndSetJogSpeedEngr(5000.5), 0);
    EXPECT_EQ(control.ValidateAndSetJogSpeedEngr(20.0), 1);
    EXPECT_EQ(control.ValidateAndSetJogSpeedEngr(5000.0), 1);
    EXPECT_DOUBLE_EQ(control.GetJogSpeedEngr(), 5000.0);
    EXPECT_EQ(control.GetMinSpeedPulses(), 20U);

    // The pulse setter reads its argument as unsigned.
    EXPECT_EQ(control.ValidateAndSetMaxSpeedPulses(2147483653UL), 1);
    EXPECT_DOUBLE_EQ(control.GetMaxSpeedEngr(), 2147483653.0);
    EXPECT_EQ(control.GetMaxSpeedPulses(), 2147483653UL);

    // 0 units per revolution is refused; the ratio never divides by it.
    EXPECT_FLOAT_EQ(control.GetPulsesPerEngrUnit(), 0.0F);
    EXPECT_EQ(control.ValidateAndSetUnitsPerRevolution(0.0F), 0);
    control.ValidateAndSetPulsesPerRevolution(4000);
    EXPECT_EQ(control.ValidateAndSetUnitsPerRevolution(10.0F), 1);
    // 4000 pulses per revolution divided by 10 units per revolution. The refused 0 that follows
    // must leave the 10 in place.
    EXPECT_FLOAT_EQ(control.GetPulsesPerEngrUnit(), 400.0F);
    EXPECT_EQ(control.ValidateAndSetUnitsPerRevolution(0.0F), 0);
    EXPECT_FLOAT_EQ(control.GetUnitsPerRevolution(), 10.0F);

    control.ValidateAndSetAccelTime(1500);
    // The time is set in milliseconds: 1500 / 1000 = 1.5 seconds.
    EXPECT_DOUBLE_EQ(control.GetAccelTimeSeconds(), 1.5);
}

TEST(PositionControlBaseTest, EncodedWords)
{
    TestPositionControl control;
    control.SetUseEngineeringUnits(1);
    ASSERT_EQ(control.ValidateAndSetMaxSpeedEngr(0.1), 1);
    // With engineering units on, the word carries the bit pattern of the speed as a 32-bit IEEE
    // float, and 0x3DCCCCCD is 0.1. With them off it carries a whole number whose fraction is
    // dropped, so 1999.9 becomes 1999 and not 2000.
    EXPECT_EQ(control.GetMaxSpeedEncoded(), 0x3DCCCCCDUL);
    control.SetUseEngineeringUnits(0);
    ASSERT_EQ(control.ValidateAndSetMaxSpeedEngr(1999.9), 1);
    EXPECT_EQ(control.GetMaxSpeedEncoded(), 1999UL);
    control.ValidateAndSetJogIncrementEngr(-3.7); // truncated toward zero, low 32 bits
    // -3.7 becomes -3, which is 0xFFFFFFFD in two's complement. Rounding would give -4, or
    // 0xFFFFFFFC.
    EXPECT_EQ(control.GetJogIncrementPulses(), 0xFFFFFFFDUL);
}

TEST(PositionControlBaseTest, StoredFormRoundTrip)
{
    TestPositionControl control;
    control.SetUseEngineeringUnits(1);
    control.ValidateAndSetPulsesPerRevolution(4000);
    control.ValidateAndSetEngineeringUnitsString("mm");
    control.ValidateAndSetUnitsPerRevolution(10.0F);
    // The order matters because the setters check against each other: the maximum must not be
    // below the start speed, nor the jog speed above the maximum. The return values are not
    // checked here, so a refused value would only show in the comparisons after reading.
    control.ValidateAndSetStartSpeedEngr(2.5);
    control.ValidateAndSetMaxSpeedEngr(250.25);
    control.ValidateAndSetJogSpeedEngr(12.0);
    control.ValidateAndSetJogIncrementEngr(0.75);
    control.ValidateAndSetAccelTime(1000);
    control.ValidateAndSetDecelTime(800);
    control.ValidateAndSetJerkTime(-5);
    control.AddProfile(ProfileWith(MOTION_PROFILE_ABSOLUTE, {0, 10}));
    control.AddProfile(ProfileWith(MOTION_PROFILE_RELATIVE, {5}));

    CCompMemFile file;
    control.Store(file);
    // 58 bytes in all. The text "mm" takes four, two for its length and two for its characters;
    // the 32 are four doubles and the 12 are three times. The profiles are not part of this form.
    EXPECT_EQ(file.GetLength(), 1U + 1 + 4 + 4 + 4 + 32 + 12);
    // Profiles are written by a separate call behind the control's own data, so reading needs
    // Retrieve first and RetrieveProfiles second, on the same stream.
    control.StoreProfiles(file);
    file.SeekToBegin();
    TestPositionControl read;
    ASSERT_EQ(read.Retrieve(file), 1);
    read.RetrieveProfiles(file);
    EXPECT_EQ(read.UseEngineeringUnits(), 1);
    EXPECT_EQ(read.GetPulsesPerRevolution(), 4000);
    EXPECT_EQ(read.GetEngineeringUnitsString(), CString("mm"));
    EXPECT_FLOAT_EQ(read.GetUnitsPerRevolution(), 10.0F);
    EXPECT_DOUBLE_EQ(read.GetStartSpeedEngr(), 2.5);
    EXPECT_DOUBLE_EQ(read.GetMaxSpeedEngr(), 250.25);
    EXPECT_DOUBLE_EQ(read.GetJogSpeedEngr(), 12.0);
    EXPECT_DOUBLE_EQ(read.GetJogIncrementEngr(), 0.75);
    EXPECT_EQ(read.GetAccelTime(), 1000);
    EXPECT_EQ(read.GetDecelTime(), 800);
    EXPECT_EQ(read.GetJerkTime(), -5);
    ASSERT_EQ(read.GetNumProfiles(), 2);
    EXPECT_EQ(read.GetProfile(0).GetStep(1).m_lTargetPosPulses, 10);
    EXPECT_EQ(read.GetProfile(1).GetMode(), MOTION_PROFILE_RELATIVE);

    TestPositionControl copy;
    // Assignment must carry over the list of profiles as well as the plain values.
    copy = read;
    EXPECT_EQ(copy.GetNumProfiles(), 2);
    EXPECT_DOUBLE_EQ(copy.GetMaxSpeedEngr(), 250.25);
}

TEST(PTOSegmentArrayTest, SegmentCountsAndRows)
{
    EX_PTOSegmentArray table;
    EXPECT_EQ(table.GetMode(), MOTION_PROFILE_RELATIVE);
    // The size is 2 bytes plus 10 per segment. An empty relative table already counts two
    // segments, the final deceleration and the stop, hence 2 + 2 * 10 = 22.
    EXPECT_EQ(table.GetTotalVMemRequiredForProfile(), 22);
    table.Add({120, 300, 200 << 11, 1000 << 11});
    table.Add({-80, 0, 1000 << 11, 600 << 11});
    table.ValidateAndSaveFinalDecel(55);
    // Each of the two entries gives a ramp and a constant run, and the deceleration and the stop
    // follow: 2 * 2 + 2 = 6 segments, or 62 bytes.
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 6);
    EXPECT_EQ(table.GetTotalVMemRequiredForProfile(), 62);

    struct Row
    {
        int segment, step, property, pulses, frequency;
    };
    // Pulses are reported without sign, so the ramp stored as -80 reads 80. Ramps after the first
    // report -1 as frequency. The stop is a single pulse at the starting frequency of the first
    // entry, and both closing segments name the last step.
    const std::vector<Row> rows = {
        {0, 0, 8, 120, 200 << 11}, {1, 0, 4, 300, 1000 << 11}, {2, 1, 0, 80, -1},
        {3, 1, 4, 0, 600 << 11},   {4, 1, 0, 55, -1},          {5, 1, 16, 1, 200 << 11},
    };
    for (const Row& r : rows)
    {
        // -9 occurs in no expected row, so an output that the call failed to write would be
        // noticed.
        int step = -9, property = -9, pulses = -9, frequency = -9;
        CString comment;
        ASSERT_EQ(table.GetSegmentInformation(r.segment, step, property, pulses, frequency, 200, comment), 1);
        EXPECT_EQ(step, r.step) << r.segment;
        EXPECT_EQ(property, r.property) << r.segment;
        EXPECT_EQ(pulses, r.pulses) << r.segment;
        EXPECT_EQ(frequency, r.frequency) << r.segment;
    }
    int untouched = 77, a = 0, b = 0, c = 0;
    CString comment;
    // Index 6 is one past the last segment. A refused call returns 0 and must leave its outputs as
    // they were.
    EXPECT_EQ(table.GetSegmentInformation(6, untouched, a, b, c, 200, comment), 0);
    EXPECT_EQ(table.GetSegmentInformation(-1, untouched, a, b, c, 200, comment), 0);
    EXPECT_EQ(untouched, 77);

    table.SetMode(MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED);
    // The constant run of the second entry is 0 pulses long and is left out in this mode, whereas
    // the relative mode listed it as segment 3. Giving it 9 pulses brings the segment back, and
    // the size becomes 2 + 5 * 10 = 52.
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 4); // no constant run after the trigger
    table[1].m_lConstantPulses = 9;
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 5);
    EXPECT_EQ(table.GetTotalVMemRequiredForProfile(), 52);
    table.SetMode(MOTION_PROFILE_PTO_SINGLE_SPEED);
    // The count now comes from the mode alone, although the table still holds two entries.
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 2);
    table.SetMode(MOTION_PROFILE_ABSOLUTE);
    EXPECT_EQ(table.GetNumSegmentsInProfile(), 0);
    EXPECT_EQ(table.GetSegmentInformation(0, untouched, a, b, c, 200, comment), 0);

    // Changing the mode keeps the entries, so the dump shows the 9 pulses set earlier. It prints
    // stored values, which is why the ramp appears as -80 here and as 80 in GetSegmentInformation.
    table.SetMode(MOTION_PROFILE_RELATIVE);
    EXPECT_EQ(table.DumpText(), CString("Number of Segments for this profile........== 6\n"
                                        "n0accel........==120\nn0flat.........==300\n"
                                        "n1accel........==-80\nn1flat.........==9\n"
                                        "n2decel........==55\nn2stop.........==1\n"));
    table.Initialize();
    EXPECT_EQ(table.GetSize(), 0);
    EXPECT_EQ(table.GetFinalDecel(), 0);
}

} // namespace
