// The numerical model of the pulse-train output's linear-ramp generator and its segment table.
#include <Ifaceset/motion/EX_PTOProfileModel.h>

#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace
{

// x truncated toward zero to a 32-bit integer (saturated outside its range).
int PtoTrunc(double x)
{
    // Comparisons with NaN are false, so without this test a NaN would reach the cast below, whose
    // result C++ leaves undefined for values that do not fit an int.
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(x);
}

// Cuts a frequency down to a multiple of 1/2048, the resolution in which steps and segment
// frequencies are kept. 1000.3 becomes 2048614/2048, about 1000.2998. PtoTrunc saturates the
// product, so results stop just under 1048576.
double PtoReduce(double f)
{
    return PtoTrunc(f * 2048.0) / 2048.0;
}

// No profile needs more pulses of ramp than this; a run past it is a ramp that never ends.
constexpr long long PtoPulseBudget = 4000000;

} // namespace

EX_PTOProfileModel::EX_PTOProfileModel() : EX_PositionControlBase(MaxStepsPerProfile, MaxProfiles) {}

// Zeroes everything ComputeAccelConstants and ComputeDecelConstants derive. HasRampModel answers 0
// from then on, until both have run again.
void EX_PTOProfileModel::ResetRampFields()
{
    m_nAccelRate = m_nDecelRate = 0;
    m_dAccelInterval = m_dDecelInterval = 0.0;
    m_dAccelStep = m_dDecelStep = 0.0;
    m_nAccelExponent = m_nDecelExponent = 0;
}

// With useGiven 0 the floor is the start speed cut to whole pulses. Otherwise b is the floor,
// replaced by 1.0 when it is not positive, so that form does not answer 0 or less. The second
// argument has no influence.
double EX_PTOProfileModel::GetMinSpeed(int useGiven, double /*a*/, double b) const
{
    if (useGiven == 0)
        return static_cast<double>(TruncToPulses(m_dStartSpeed));
    return b > 0.0 ? b : 1.0;
}

// Each size equals 4 plus 10 for every segment that EX_PTOSegmentArray::GetNumSegmentsInProfile
// counts for that shape. A stepped profile of 3 steps has 8 segments and takes 24 + 60 = 84; a
// triggered one has 5 segments (54) or 4 (44). A change to the segment layout has to be made in
// both places.
int EX_PTOProfileModel::CalculateVMemoryForProfiles() const
{
    int total = 0;
    for (int i = 0; i < m_Profiles.GetSize(); ++i)
    {
        const MotionProfile& profile = m_Profiles[i];
        switch (static_cast<int>(profile.GetMode()))
        {
        case MOTION_PROFILE_PTO_SINGLE_SPEED:
            total += 24;
            break;
        case MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED:
            total += profile.GetNumSteps() > 0 && profile.GetStep(0).m_lTargetPosPulses != 0 ? 54 : 44;
            break;
        default:
            total += 24 + 20 * profile.GetNumSteps();
            break;
        }
    }
    return total;
}

// Derives the ramp constants for one direction and returns the exponent k, 1 to 9, or 0 when there
// is no rate. Example: clock 4000000, start 100, maximum 10100 and 1000 ms give rate 10000. With k
// = 1 the interval is 256/4000000 s and the step 0.64, which is too small; with k = 2 the interval
// is 0.000256 s and the step 2.56, so 2 is returned.
int EX_PTOProfileModel::ComputeRate(int timeMs, int& rate, double& interval, double& step)
{
    rate = 0;
    interval = 0.0;
    step = 0.0;
    // A ramp time or clock of 0 has no rate: refused instead of divided by.
    if (timeMs <= 0 || m_nClockFrequency <= 0)
        return 0;
    const double t = timeMs * 0.001;
    const uint32_t difference =
        static_cast<uint32_t>(PtoTrunc(m_dMaxSpeed)) - static_cast<uint32_t>(PtoTrunc(m_dStartSpeed));
    rate = PtoTrunc(difference / t);
    int k = 1;
    // Each k makes the interval, and with it the step, four times as long. The search takes the
    // shortest interval whose step reaches 1, and at k = 9 accepts whatever step it has.
    for (;; ++k)
    {
        interval = std::ldexp(1.0, 2 * k + 6) / m_nClockFrequency;
        step = interval * rate;
        if (std::fabs(step) >= 1.0 || k == 9)
            break;
    }
    // The simulation must use the same step that the packed constants can hold, so it is cut to
    // 2048ths here: 2.56 becomes 5242/2048 = 2.5595703125.
    step = PtoTrunc(step * 2048.0) / 2048.0;
    return k;
}

// Packs the exponent into the top byte and the step, in 2048ths, below it. Exponent 2 with step
// 5242/2048 gives 0x0200147A. The fields it sets are what the ramp simulation reads, so it must
// run before any segment calculation.
unsigned long EX_PTOProfileModel::ComputeAccelConstants()
{
    m_nAccelExponent = ComputeRate(m_nAccelTime, m_nAccelRate, m_dAccelInterval, m_dAccelStep);
    if (m_nAccelExponent == 0)
        return 0;
    const uint32_t step = static_cast<uint32_t>(PtoTrunc(m_dAccelStep * 2048.0));
    return (static_cast<uint32_t>(m_nAccelExponent) << 24) + step;
}

unsigned long EX_PTOProfileModel::ComputeDecelConstants()
{
    m_nDecelExponent = ComputeRate(m_nDecelTime, m_nDecelRate, m_dDecelInterval, m_dDecelStep);
    if (m_nDecelExponent == 0)
        return 0;
    // Only the packed word carries the negative step; m_dDecelStep itself stays positive. The mask
    // keeps the sign bit and the low 24 bits and leaves bits 24 to 30 free for the exponent. 5242
    // negated is 0xFFFFEB86, and with exponent 2 the word becomes 0x82FFEB86.
    const uint32_t negated = 0U - static_cast<uint32_t>(PtoTrunc(m_dDecelStep * 2048.0));
    return (static_cast<uint32_t>(m_nDecelExponent) << 24) | (negated & 0x80FFFFFFU);
}

CString EX_PTOProfileModel::GetAccelDebugString()
{
    CString text;
    // This call must be a statement of its own, before Format: it sets the rate, interval and step
    // that are passed there as arguments, and the order in which arguments are evaluated is not
    // fixed.
    const unsigned long word = ComputeAccelConstants();
    text.Format("K_ACC = %08lX, arate=%d, taint = %e, delta_faccel= %e", word, m_nAccelRate, m_dAccelInterval,
                m_dAccelStep);
    return text;
}

CString EX_PTOProfileModel::GetDecelDebugString()
{
    CString text;
    const unsigned long word = ComputeDecelConstants();
    text.Format("K_DEC=%08lX, drate=%d, tdint = %e, delta_fdecel= %e", word, m_nDecelRate, m_dDecelInterval,
                m_dDecelStep);
    return text;
}

// Advances a ramp by one pulse and returns the new period in clock cycles. The frequency changes
// by the step once per whole interval that passed during the pulse. Example: clock 4000000, f =
// 100, interval 0.000256 and step 2.5595703125. The pulse lasts 40000 cycles or 39.0625 intervals,
// so f rises by 39 steps to 199.8232421875 and 0.0625 is carried in frac. The returned period is
// 20018.
int EX_PTOProfileModel::RampPulse(Ramp& ramp, double step, double interval)
{
    // A frequency of 0 has no period; the pulse budget ends a ramp that would never finish.
    if (!(ramp.f > 0.0) || ++m_nPulseBudget > PtoPulseBudget)
        THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
    ramp.count += 1;
    const double clk = m_nClockFrequency;
    const int cycles = PtoTrunc(clk / ramp.f);
    const double x = cycles / clk / interval + ramp.frac;
    const int n = PtoTrunc(x);
    // The unfinished part of an interval goes over to the next pulse. Without it short pulses at
    // high frequency, each lasting less than one interval, would never change the frequency.
    ramp.frac = x - n;
    ramp.f = PtoTrunc((n * step + ramp.f) * 2048.0) / 2048.0;
    // The period is computed from the frequency in 32nds. Below 1/32 that value is 0 and cannot
    // divide, so the longest possible period is returned.
    const int scaled = PtoTrunc(ramp.f * 32.0);
    if (scaled <= 0)
        return INT_MAX;
    // The product is formed in 64 bits because a clock above 67108863 times 32 does not fit an
    // int.
    return static_cast<int>(static_cast<long long>(m_nClockFrequency) * 32 / scaled);
}

// Plans a step that another step follows: a ramp from fs towards ft, then constant speed for the
// remaining pulses. It returns the frequency really reached, which may fall short of ft when the
// pulses run out; CalculateStepped starts the next step from it.
double EX_PTOProfileModel::CalculateNextStep(int pulses, double fs, double ft, int& ramp, int& constant)
{
    if (!(ft > 0.0))
        THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
    Ramp r{fs, 0.0, 1};
    const int target = PtoTrunc(m_nClockFrequency / ft);
    if (ft >= fs)
    {
        int period = 0;
        int minimum = 0;
        do
        {
            period = AccelPulse(r);
            // Keeps one pulse plus one for each full 1000 of frequency free for the constant part.
            // At 5000 the ramp must leave 6 pulses.
            minimum = 1 + PtoTrunc(r.f / 1000.0);
        } while (period > target && static_cast<long long>(minimum) + r.count < pulses);
        ramp = r.count;
        constant = pulses - r.count;
    }
    else
    {
        int period = 0;
        int minimum = 0;
        do
        {
            // Taken before the pulse, so the pulse that ends the downward ramp counts as constant,
            // not as ramp.
            ramp = r.count;
            period = DecelPulse(r);
            minimum = 1 + PtoTrunc(r.f / 1000.0);
        } while (period < target && static_cast<long long>(ramp) + minimum < pulses);
        constant = pulses - ramp;
    }
    return PtoReduce(r.f);
}

// Plans a move that starts and ends at fs, with accel + constant + decel + 1 equal to pulses. The
// peak is not known in advance: it is estimated by running both ramps upwards together, then
// tested with real stop ramps and raised one pulse at a time. The result is the peak frequency; fa
// and fd are the frequencies just before and after the last deceleration pulse.
double EX_PTOProfileModel::CalculateSingleStep(int pulses, double fs, double ft, int& accel, int& constant, int& decel,
                                               int& fa, int& fd)
{
    if (!(ft > 0.0) || !(fs > 0.0))
        THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
    const int clk = m_nClockFrequency;
    const int target = PtoTrunc(clk / ft);
    // Pulses withheld from the meeting search. It grows by one each time the estimated peak proves
    // too high to stop from, which ends the next search earlier and lowers the peak.
    long long reserve = 0;
    Ramp up;
    double fb = fs;
    double fe = fs;
    int w = 0;
    int c = 0;
    for (;;)
    {
        // 1. Meeting search of the acceleration and the rising mirror of the stop ramp.
        up = Ramp{fs, 0.0, 1};
        Ramp mirror{fs, 0.0, 0};
        int v = PtoTrunc(clk / fs);
        double top = fs;
        w = 0;
        c = 0;
        bool accelNext = true;
        while ((w > target || v > target) && static_cast<long long>(up.count) + c + mirror.count + reserve < pulses)
        {
            if (accelNext)
            {
                // Holds the frequency before the pulse, so top trails the ramp by one pulse. A
                // search that makes only one acceleration pulse leaves top at fs, and the move
                // gets no ramp.
                top = up.f;
                w = AccelPulse(up);
                c = 2 + PtoTrunc(up.f / 1000.0);
            }
            else
            {
                v = RampPulse(mirror, m_dDecelStep, m_dDecelInterval);
            }
            // The ramp with the longer period, that is the lower frequency, moves next. Both
            // therefore climb side by side, and mirror.count approximates the pulses needed to
            // stop from the present height.
            accelNext = w >= v;
        }
        // 2. The acceleration never left the start frequency: no ramp at all.
        if (top == fs)
        {
            accel = 0;
            decel = 0;
            fb = fe = fs;
            up.f = fs;
            break;
        }
        // 3. Rebuild the acceleration up to the meeting frequency.
        up = Ramp{fs, 0.0, 1};
        // Replays the same pulses with the same rounding, so count, fraction and period again
        // belong to the frequency top.
        while (up.f < top)
        {
            w = AccelPulse(up);
            c = 2 + PtoTrunc(up.f / 1000.0);
        }
        // 4 and 5. Stop ramps from the top, one acceleration pulse higher each pass.
        double stopFrac = 0.0;
        bool firstPass = true;
        bool restart = false;
        bool haveFallback = false;
        int fallbackA = 0, fallbackD = 0;
        double fallbackB = fs, fallbackE = fs;
        for (;;)
        {
            Ramp down{up.f, stopFrac, 0};
            do
            {
                // Count and frequency are saved before each pulse. On leaving the loop fb is the
                // frequency before the last pulse and fe the one after it, and decel leaves out
                // that last pulse.
                decel = down.count;
                fb = down.f;
                DecelPulse(down);
                fe = down.f;
            } while (!(down.f < fs) && static_cast<long long>(up.count) + c + decel < pulses);
            stopFrac = down.frac;
            // Even the lowest peak tried cannot get below fs in the pulses available. The search
            // is repeated with one more pulse in reserve.
            if (firstPass && !(fe < fs))
            {
                ++reserve;
                restart = true;
                break;
            }
            firstPass = false;
            if (w <= target || static_cast<long long>(up.count) + c + decel >= pulses)
                break;
            // This peak can be stopped from and there is room left, so it is remembered before one
            // more acceleration pulse is tried.
            haveFallback = true;
            fallbackA = up.count;
            fallbackD = decel;
            fallbackB = fb;
            fallbackE = fe;
            w = AccelPulse(up);
            c = 2 + PtoTrunc(up.f / 1000.0);
        }
        if (restart)
        {
            if (reserve >= pulses)
                THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
            continue;
        }
        accel = up.count;
        // The last raise ran out of pulses while still above fs; the plan of the pass before it,
        // which did reach the end, is taken instead.
        if (haveFallback && fe > fs && static_cast<long long>(accel) + c + decel >= pulses)
        {
            accel = fallbackA;
            decel = fallbackD;
            fb = fallbackB;
            fe = fallbackE;
        }
        break;
    }
    // 6.
    constant = pulses - accel - decel - 1;
    const int periodB = PtoTrunc(clk / fb);
    const int periodE = PtoTrunc(clk / fe);
    if (periodB <= 0 || periodE <= 0)
        THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
    // Goes through the whole-cycle period, so the result is the whole frequency the clock can
    // give. For 999.5 at clock 4000000 the period is 4002 cycles and the result 999.
    fa = clk / periodB;
    fd = clk / periodE;
    return PtoReduce(up.f);
}

// Plans the step that ends the profile, entering at fs and stopping at the start speed. Accel,
// constant and decel plus one stop pulse add up to pulses. An impossible step is thrown as
// SC_PROFILE_TOO_MANY_STEPS; strict adds two refusals to the branch that slows down.
double EX_PTOProfileModel::CalculateLastStep(int pulses, double fs, double ft, int& accel, int& constant, int& decel,
                                             int& fa, int& fd, int strict)
{
    const double start = m_dStartSpeed;
    const int clk = m_nClockFrequency;
    if (!(ft > 0.0))
        THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
    int before = 0;
    int last = 0;
    double speed = fs;
    if (ft >= fs)
    {
        // Counts the pulses needed to stop from the entry speed alone. These are set aside,
        // because CalculateSingleStep only plans the way up and back down to fs, not the rest of
        // the way to the start speed.
        Ramp stop{fs, 0.0, 0};
        do
        {
            decel = stop.count;
            if (decel >= pulses)
                THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
            DecelPulse(stop);
        } while (!(stop.f < start));
        int unusedConstant = 0, unusedDecel = 0, unusedA = 0, unusedD = 0;
        speed = CalculateSingleStep(pulses - decel, fs, ft, accel, unusedConstant, unusedDecel, unusedA, unusedD);
        // The peak is known now, so the complete stop ramp is run from there to the start speed;
        // its count replaces the one set aside.
        Ramp down{speed, 0.0, 0};
        last = before = PtoTrunc(clk / speed);
        do
        {
            decel = down.count;
            before = last;
            last = DecelPulse(down);
        } while (!(down.f < start));
    }
    else
    {
        const int target = PtoTrunc(clk / ft);
        Ramp slow{fs, 0.0, 0};
        int period = 0;
        int minimum = 0;
        do
        {
            accel = slow.count;
            speed = slow.f;
            period = DecelPulse(slow);
            minimum = 2 + PtoTrunc(slow.f / 1000.0);
        } while (period < target && static_cast<long long>(accel) + minimum < pulses);
        // Only a provisional figure: the constant part is computed again from the final ramp
        // counts after both branches.
        constant = minimum;
        if (strict != 0 && static_cast<long long>(accel) + minimum >= pulses)
            THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
        Ramp down{speed, 0.0, 0};
        last = before = PtoTrunc(clk / speed);
        bool reachedEnd = false;
        do
        {
            decel = down.count;
            before = last;
            last = DecelPulse(down);
            reachedEnd = static_cast<long long>(accel) + minimum + decel >= pulses;
        } while (!(down.f < start) && !reachedEnd);
        if (strict != 0 && reachedEnd)
            THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
    }
    constant = pulses - accel - decel - 1;
    if (before <= 0 || last <= 0)
        THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
    fa = clk / before;
    fd = clk / last;
    return PtoReduce(speed);
}

// Splits the distance after the trigger into constant speed, stop ramp and one stop pulse. With
// 500 pulses and a ramp of 80, constant becomes 419. A distance no longer than the ramp is refused
// by the exception.
void EX_PTOProfileModel::CalculateDecelForContinuousTriggeredProfile(int pulses, double f, int& constant, int& decel)
{
    Ramp down{f, 0.0, 0};
    do
    {
        decel = down.count;
        if (decel >= pulses)
            THROW_STATUS(SC_PROFILE_TOO_MANY_STEPS);
        DecelPulse(down);
    } while (!(down.f < m_dStartSpeed));
    constant = pulses - decel - 1;
}

int EX_PTOProfileModel::HasRampModel() const
{
    // Clock, ramp rates and start speed are divisors of the model: without them there is none.
    return m_nClockFrequency > 0 && m_nAccelRate > 0 && m_nDecelRate > 0 && m_dAccelStep != 0.0 &&
                   m_dDecelStep != 0.0 && TruncToPulses(m_dStartSpeed) > 0 && m_dStartSpeed > 0.0
               ? 1
               : 0;
}

int EX_PTOProfileModel::CalculateSegmentsForProfileAt(int index, EX_PTOSegmentArray& out)
{
    // An index out of range leaves the caller's table as it was; a valid one is calculated with
    // the strict checks.
    if (index < 0 || index >= m_Profiles.GetSize())
        return 0;
    return CalculateSegmentsForProfile(m_Profiles[index], out, 1);
}

// Recomputes the ramp constants from the present settings, clears the table and hands over to the
// calculation for the mode. On 0 the table may already hold the steps planned before the failure,
// so callers must go by the result.
int EX_PTOProfileModel::CalculateSegmentsForProfile(const MotionProfile& profile, EX_PTOSegmentArray& out, int strict)
{
    ComputeAccelConstants();
    ComputeDecelConstants();
    out.Initialize();
    out.SetMode(profile.GetMode());
    if (HasRampModel() == 0 || profile.GetNumSteps() < 1)
        return 0;
    // The budget counts the pulses of all ramps of one profile together, so it starts anew here
    // and not in the ramp methods.
    m_nPulseBudget = 0;
    // The ramp methods report an impossible move by throwing; here that becomes the plain answer
    // 0. Only status exceptions are converted.
    try
    {
        const int mode = static_cast<int>(profile.GetMode());
        if (mode == MOTION_PROFILE_PTO_SINGLE_SPEED || mode == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED)
            return CalculateContinuous(profile, out);
        return CalculateStepped(profile, out, strict);
    }
    catch (const CStatusException&)
    {
        return 0;
    }
}

int EX_PTOProfileModel::CalculateContinuous(const MotionProfile& profile, EX_PTOSegmentArray& out)
{
    const double fs = m_dStartSpeed;
    const double ft = profile.GetStep(0).m_dwEndingSpeedPulses;
    // A ramp must last at least a millisecond. At rate 10000 a speed less than 10 above the start
    // speed is refused.
    if ((ft - fs) / m_nAccelRate < 0.001)
        return 0;
    int a = 0, c = 0, d = 0, fa = 0, fd = 0;
    // INT_MAX stands for no distance limit, so the ramp is ended by the target speed. Only the
    // ramp count and the peak are used.
    const double top = CalculateSingleStep(INT_MAX, fs, ft, a, c, d, fa, fd);
    if (a == 0)
        return 0;
    const EX_PTOStepSegments first{a, -1, PtoTrunc(fs * 2048.0), PtoTrunc(top * 2048.0)};
    out.Add(first);
    out.ValidateAndSaveFinalDecel(-1);
    if (profile.GetMode() == MOTION_PROFILE_PTO_SINGLE_SPEED)
        return 1;
    const LONG distance = profile.GetStep(0).m_lTargetPosPulses;
    if (distance != 0)
    {
        int constant = 0, decel = 0;
        CalculateDecelForContinuousTriggeredProfile(distance, ft, constant, decel);
        out.Add({a, constant, first.m_lStartFrequency, first.m_lEndFrequency});
        out.ValidateAndSaveFinalDecel(decel);
    }
    else
    {
        // Distance 0 means stopping as soon as the trigger comes. The constant count is stored as
        // 0, and by that EX_PTOSegmentArray recognises the shape with four segments.
        int ramp = 0, constant = 0, decel = 0;
        CalculateLastStep(INT_MAX, ft, fs, ramp, constant, decel, fa, fd, 1);
        out.Add({ramp, 0, first.m_lStartFrequency, first.m_lEndFrequency});
        out.ValidateAndSaveFinalDecel(decel);
    }
    return 1;
}

// Plans the steps in order, each starting at the frequency the one before really reached. A single
// step is planned as a complete move; otherwise the last step includes the stop.
int EX_PTOProfileModel::CalculateStepped(const MotionProfile& profile, EX_PTOSegmentArray& out, int strict)
{
    const int n = profile.GetNumSteps();
    auto speedOf = [&](int i) { return static_cast<double>(profile.GetStep(i).m_dwEndingSpeedPulses); };
    auto pulsesOf = [&](int i) { return static_cast<int>(profile.GetStep(i).m_lTargetPosPulses); };
    double f = m_dStartSpeed;
    if ((speedOf(0) - f) / m_nAccelRate < 0.001)
        return 0;
    if (n == 1)
    {
        int a = 0, c = 0, d = 0, fa = 0, fd = 0;
        const double top = CalculateSingleStep(pulsesOf(0), f, speedOf(0), a, c, d, fa, fd);
        if (a == 0 || c == 0)
            return 0;
        out.Add({a, c, PtoTrunc(f * 2048.0), PtoTrunc(top * 2048.0)});
        out.ValidateAndSaveFinalDecel(d);
        return 1;
    }
    for (int i = 0; i < n - 1; ++i)
    {
        const int start = PtoTrunc(f * 2048.0);
        int r = 0, c = 0;
        f = CalculateNextStep(pulsesOf(i), f, speedOf(i), r, c);
        const int end = PtoTrunc(f * 2048.0);
        const double s = speedOf(i + 1);
        // The change to the next speed, up or down, must also take a millisecond at its own rate,
        // measured from the reached frequency and not from the requested one.
        if (s > f ? (s - f) / m_nAccelRate < 0.001 : (f - s) / m_nDecelRate < 0.001)
            return 0;
        // A negative ramp count marks a step that slows down; GetSegmentInformation reads the
        // direction from the sign. The first step needs no test, since it was checked above to
        // rise from the start speed.
        if (i > 0 && static_cast<float>(speedOf(i)) < static_cast<float>(speedOf(i - 1)))
            r = -r;
        out.Add({r, c, start, end});
    }
    const int start = PtoTrunc(f * 2048.0);
    int r = 0, c = 0, d = 0, fa = 0, fd = 0;
    const double result =
        CalculateLastStep(pulsesOf(n - 1), f, static_cast<float>(speedOf(n - 1)), r, c, d, fa, fd, strict);
    out.ValidateAndSaveFinalDecel(d);
    const int end = PtoTrunc(result * 2048.0);
    // Strict planning also demands a real stop ramp: at least one pulse, from a speed at least a
    // millisecond of deceleration above the start speed.
    if (strict != 0 && (d == 0 || (result - m_dStartSpeed) / m_nDecelRate < 0.001))
        return 0;
    if (static_cast<float>(speedOf(n - 1)) < static_cast<float>(speedOf(n - 2)))
        r = -r;
    out.Add({r, c, start, end});
    return 1;
}

// Tries the whole calculation on a table that is then dropped. The profile stays unchanged;
// message is emptied on success and otherwise gets the text for the profile's mode.
int EX_PTOProfileModel::ValidateProfile(MotionProfile& profile, CString& message, int strict)
{
    EX_PTOSegmentArray table;
    if (CalculateSegmentsForProfile(profile, table, strict) != 0)
    {
        message.Empty();
        return 1;
    }
    message = EXString(profile.GetMode() == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED ? 16023 : 16000);
    return 0;
}
