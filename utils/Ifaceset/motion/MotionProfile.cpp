// The motion steps, profiles, position-control settings and a profile's segment table.
#include <Ifaceset/motion/MotionProfile.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// Reads a word-length string and refuses one longer than the model's 255 characters.
void ReadMotionName(CCompMemFile& file, CString& text)
{
    // Read into a local first, so a name that is refused for its length leaves the caller's text
    // unchanged.
    CString read;
    file.ReadWordString(read);
    if (read.GetLength() > MotionProfile::MaxNameLength)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    text = read;
}

} // namespace

// ---------------------------------------------------------------- MotionStep

float MotionStep::GetTargetPos(int useEngr) const
{
    // A step holds its position twice, in engineering units and in pulses, and this only selects
    // one; nothing is converted between them. A float holds whole numbers exactly up to 16777216,
    // so the pulse count 16777217 comes back as 16777216.
    return useEngr != 0 ? m_fTargetPosEngr : static_cast<float>(m_lTargetPosPulses);
}

float MotionStep::GetEndingSpeed(int useEngr) const
{
    return useEngr != 0 ? m_fEndingSpeedEngr : static_cast<float>(m_dwEndingSpeedPulses);
}

// Looks only at the chosen set of units. A step with values in pulses alone is empty when asked
// with useEngr nonzero.
int MotionStep::StepIsEmpty(int useEngr) const
{
    return GetTargetPos(useEngr) == 0.0F && GetEndingSpeed(useEngr) == 0.0F ? 1 : 0;
}

// Writes a version byte and both sets of units. Retrieve reads the values in this same order, so
// the two must change together.
void MotionStep::Store(CCompMemFile& file) const
{
    file.WriteByte(1);
    file.WriteFloat(m_fTargetPosEngr);
    file.WriteLong(m_lTargetPosPulses);
    file.WriteFloat(m_fEndingSpeedEngr);
    file.WriteDWord(m_dwEndingSpeedPulses);
}

void MotionStep::Retrieve(CCompMemFile& file)
{
    // Asks for the full size of a step before the first read, so the check comes before any field
    // is changed.
    file.RequireBytes(StoredSize);
    // The version byte is read only to move past it; its value makes no difference to the layout
    // read here.
    file.ReadByte();
    m_fTargetPosEngr = file.ReadFloat();
    m_lTargetPosPulses = file.ReadLong();
    m_fEndingSpeedEngr = file.ReadFloat();
    m_dwEndingSpeedPulses = file.ReadDWord();
}

// ---------------------------------------------------------------- MotionProfile

MotionProfile::MotionProfile()
{
    ClearSteps();
}

// Chooses between the two stepped modes: nonzero for absolute positions, 0 for relative distances.
// A mode value selects the next constructor instead.
MotionProfile::MotionProfile(int absolute) : m_eMode(absolute != 0 ? MOTION_PROFILE_ABSOLUTE : MOTION_PROFILE_RELATIVE)
{
    ClearSteps();
}

MotionProfile::MotionProfile(MOTION_PROFILE_MODE mode) : m_eMode(mode)
{
    ClearSteps();
}

MotionProfile::MotionProfile(const MotionProfile& other) : MotionProfile()
{
    *this = other;
}

MotionProfile& MotionProfile::operator=(const MotionProfile& other)
{
    // Needed because the steps are removed before they are copied; assigning a profile to itself
    // would otherwise lose them all.
    if (this == &other)
        return *this;
    m_Steps.RemoveAll();
    for (int i = 0; i < other.m_Steps.GetSize(); ++i)
        m_Steps.Add(other.m_Steps[i]);
    m_eMode = other.m_eMode;
    m_strSymbolicName = other.m_strSymbolicName;
    m_nInterruptEvent = other.m_nInterruptEvent;
    return *this;
}

// Leaves one empty step, not an empty list, so a new profile can be edited at once. A profile read
// by Retrieve may still have no steps.
void MotionProfile::ClearSteps()
{
    m_Steps.RemoveAll();
    m_Steps.Add(MotionStep());
}

int MotionProfile::GetStringIdForMode() const
{
    // Works on the plain number because several modes share a text: 2, 3, 6, 7, 10 and 11 have one
    // in common, and modes not listed fall to the last.
    switch (static_cast<int>(m_eMode))
    {
    case 0:
        return 12729;
    case 1:
        return 12730;
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
        return 12731;
    default:
        return 12732;
    }
}

CString MotionProfile::GetModeString() const
{
    return EXString(GetStringIdForMode());
}

// Absolute profiles are judged by the differences between neighbouring positions, relative ones by
// the sign of each distance, and for other modes the mode alone decides.
int MotionProfile::GetProfileDirection(int useEngr) const
{
    const int n = m_Steps.GetSize();
    auto p = [&](int i) { return m_Steps[i].GetTargetPos(useEngr); };
    switch (static_cast<int>(m_eMode))
    {
    case MOTION_PROFILE_ABSOLUTE:
    {
        if (n < 2)
            return MOTION_DIRECTION_UNDETERMINED;
        // The first two positions set the direction, and equal positions count as rising. Later
        // equal positions fit either direction. Positions 0, 100, 100, 50 are mixed because of the
        // final -50.
        const bool rising = p(1) - p(0) >= 0.0F;
        for (int i = 2; i < n; ++i)
        {
            const float d = p(i) - p(i - 1);
            if (rising ? d < 0.0F : d > 0.0F)
                return MOTION_DIRECTION_MIXED;
        }
        return rising ? MOTION_DIRECTION_POSITIVE : MOTION_DIRECTION_NEGATIVE;
    }
    case MOTION_PROFILE_RELATIVE:
    {
        // A profile read without steps has no direction.
        if (n < 1)
            return MOTION_DIRECTION_UNDETERMINED;
        // A distance of 0 counts as forward. So 100, 0 is positive, but -5, 0 is mixed.
        const bool forward = p(0) >= 0.0F;
        for (int i = 1; i < n; ++i)
        {
            if (forward != (p(i) >= 0.0F))
                return MOTION_DIRECTION_MIXED;
        }
        return forward ? MOTION_DIRECTION_POSITIVE : MOTION_DIRECTION_NEGATIVE;
    }
    case 2:
    case 6:
    case 8:
        return MOTION_DIRECTION_POSITIVE;
    default:
        return MOTION_DIRECTION_NEGATIVE;
    }
}

// For absolute profiles this is the distance between the first and last position, whatever lies
// between: 0, 100, 40 gives 40. For relative profiles it is the signed sum, so 100, -30 gives 70
// and the result can be negative. Other modes answer 0.
float MotionProfile::GetTotalMovement(int useEngr) const
{
    const int n = m_Steps.GetSize();
    if (n < 1)
        return 0.0F;
    if (m_eMode == MOTION_PROFILE_ABSOLUTE)
        return std::fabs(m_Steps[n - 1].GetTargetPos(useEngr) - m_Steps[0].GetTargetPos(useEngr));
    if (m_eMode == MOTION_PROFILE_RELATIVE)
    {
        float sum = 0.0F;
        for (int i = 0; i < n; ++i)
            sum += m_Steps[i].GetTargetPos(useEngr);
        return sum;
    }
    return 0.0F;
}

// The search starts from 0, so a profile without steps answers 0.
float MotionProfile::GetMaxSpeed(int useEngr) const
{
    float top = 0.0F;
    for (int i = 0; i < m_Steps.GetSize(); ++i)
    {
        const float speed = m_Steps[i].GetEndingSpeed(useEngr);
        if (speed > top)
            top = speed;
    }
    return top;
}

void MotionProfile::GenerateDefaultSymbol(int a, int b)
{
    // The name pattern is a string resource and receives both numbers as integers, so a changed or
    // translated text must keep two integer placeholders.
    const EXString format(14287);
    m_strSymbolicName.Format(static_cast<LPCSTR>(format), a, b);
}

// The version byte 1 tells Retrieve that the interrupt event follows the name. The step count must
// come before the steps, as it is the only mark of where they end.
void MotionProfile::Store(CCompMemFile& file) const
{
    file.WriteByte(1);
    file.WriteLong(m_Steps.GetSize());
    for (int i = 0; i < m_Steps.GetSize(); ++i)
        m_Steps[i].Store(file);
    file.WriteByte(static_cast<BYTE>(m_eMode));
    file.WriteWordString(m_strSymbolicName);
    file.WriteLong(m_nInterruptEvent);
}

void MotionProfile::Retrieve(CCompMemFile& file)
{
    const BYTE version = file.ReadByte();
    const LONG count = file.ReadLong();
    if (count > 0)
    {
        try
        {
            // Checks that the rest of the file can hold that many steps before the present ones
            // are removed, so a damaged count does not start a long loop. Whatever the check
            // throws is turned into the one status used for unreadable records.
            file.RequireBytes(static_cast<ULONGLONG>(count), MotionStep::StoredSize);
        }
        catch (...)
        {
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        }
    }
    // A count of 0 or less simply gives a profile without steps.
    m_Steps.RemoveAll();
    for (LONG i = 0; i < count; ++i)
    {
        MotionStep step;
        step.Retrieve(file);
        m_Steps.Add(step);
    }
    m_eMode = static_cast<MOTION_PROFILE_MODE>(file.ReadByte());
    ReadMotionName(file, m_strSymbolicName);
    // Records of version 0 end after the name. Reading on would take bytes of the next profile, so
    // the event is set to 0 instead.
    m_nInterruptEvent = version > 0 ? static_cast<int>(file.ReadLong()) : 0;
}

// ---------------------------------------------------------------- EX_PositionControlBase

EX_PositionControlBase::EX_PositionControlBase() : EX_PositionControlBase(4, 25) {}

EX_PositionControlBase::EX_PositionControlBase(unsigned long maxStepsPerProfile, unsigned long maxNumProfiles)
{
    Initialize(maxStepsPerProfile, maxNumProfiles);
}

EX_PositionControlBase::EX_PositionControlBase(const EX_PositionControlBase& other)
{
    *this = other;
}

// Copies the settings, the two limits and the profiles, but nothing that a derived class adds. The
// test for self-assignment protects the profile list, which is emptied before copying.
EX_PositionControlBase& EX_PositionControlBase::operator=(const EX_PositionControlBase& other)
{
    if (this == &other)
        return *this;
    m_bUseEngineeringUnits = other.m_bUseEngineeringUnits;
    m_nPulsesPerRevolution = other.m_nPulsesPerRevolution;
    m_strEngineeringUnits = other.m_strEngineeringUnits;
    m_fUnitsPerRevolution = other.m_fUnitsPerRevolution;
    m_dStartSpeed = other.m_dStartSpeed;
    m_dMaxSpeed = other.m_dMaxSpeed;
    m_dJogSpeed = other.m_dJogSpeed;
    m_dJogIncrement = other.m_dJogIncrement;
    m_nAccelTime = other.m_nAccelTime;
    m_nDecelTime = other.m_nDecelTime;
    m_nJerkTime = other.m_nJerkTime;
    m_ulMaxStepsPerProfile = other.m_ulMaxStepsPerProfile;
    m_ulMaxNumProfiles = other.m_ulMaxNumProfiles;
    m_Profiles.RemoveAll();
    for (int i = 0; i < other.m_Profiles.GetSize(); ++i)
        m_Profiles.Add(other.m_Profiles[i]);
    return *this;
}

// Returns to an empty state with the given limits. Speeds, times and both revolution values become
// 0, so there is no usable ratio or ramp until they are set.
void EX_PositionControlBase::Initialize(unsigned long maxStepsPerProfile, unsigned long maxNumProfiles)
{
    m_bUseEngineeringUnits = 0;
    m_nPulsesPerRevolution = 0;
    m_fUnitsPerRevolution = 0.0F;
    m_dStartSpeed = m_dMaxSpeed = m_dJogSpeed = m_dJogIncrement = 0.0;
    m_nAccelTime = m_nDecelTime = m_nJerkTime = 0;
    m_strEngineeringUnits.Empty();
    m_ulMaxStepsPerProfile = maxStepsPerProfile;
    m_ulMaxNumProfiles = maxNumProfiles;
    m_Profiles.RemoveAll();
}

// The base has no model to test a profile against, so it accepts each one and leaves message
// alone. EX_PTOProfileModel has its own version that calculates the segments.
int EX_PositionControlBase::ValidateProfile(MotionProfile& /*profile*/, CString& /*message*/, int /*strict*/)
{
    return 1;
}

CString EX_PositionControlBase::GetAccelDebugString()
{
    return CString();
}

CString EX_PositionControlBase::GetDecelDebugString()
{
    return CString();
}

// Like the other setters, it answers 1 when the value was taken and 0 when it was refused. No
// range is checked here.
int EX_PositionControlBase::ValidateAndSetPulsesPerRevolution(int value)
{
    m_nPulsesPerRevolution = value;
    return 1;
}

// A refused value leaves the old one in place. The ratio in GetPulsesPerEngrUnit divides by this
// field; negative values are accepted.
int EX_PositionControlBase::ValidateAndSetUnitsPerRevolution(float value)
{
    // No ratio exists for 0 (or a value that is not a number) units per revolution.
    if (!(value != 0.0F) || std::isnan(value))
        return 0;
    m_fUnitsPerRevolution = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetEngineeringUnitsString(const CString& value)
{
    m_strEngineeringUnits = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetAccelTime(int value)
{
    m_nAccelTime = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetDecelTime(int value)
{
    m_nDecelTime = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetJerkTime(int value)
{
    m_nJerkTime = value;
    return 1;
}

// Stored without a check against the other speeds. Set the start speed first, then the maximum,
// then the jog speed, because each of the later two is tested against what is already stored.
int EX_PositionControlBase::ValidateAndSetStartSpeedEngr(double value)
{
    m_dStartSpeed = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetMaxSpeedEngr(double value)
{
    // The maximum may equal the start speed but not lie below it. On refusal the old maximum
    // stays.
    if (value < m_dStartSpeed)
        return 0;
    m_dMaxSpeed = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetJogSpeedEngr(double value)
{
    // The jog speed must lie between the minimum speed and the stored maximum, both included. With
    // a maximum of 5000 a jog speed of 6000 is refused. While the maximum is still 0 after
    // Initialize, no positive jog speed is accepted.
    if (value > m_dMaxSpeed || value < GetMinSpeed(0, 0.0, 0.0))
        return 0;
    m_dJogSpeed = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetJogIncrementEngr(double value)
{
    m_dJogIncrement = value;
    return 1;
}

int EX_PositionControlBase::ValidateAndSetStartSpeedPulses(unsigned long value)
{
    // The pulse setters write the same fields as the engineering ones. A stored speed carries no
    // unit of its own; m_bUseEngineeringUnits decides how Encode reads it.
    return ValidateAndSetStartSpeedEngr(static_cast<double>(value));
}

int EX_PositionControlBase::ValidateAndSetMaxSpeedPulses(unsigned long value)
{
    return ValidateAndSetMaxSpeedEngr(static_cast<double>(value));
}

int EX_PositionControlBase::ValidateAndSetJogSpeedPulses(unsigned long value)
{
    return ValidateAndSetJogSpeedEngr(static_cast<double>(value));
}

int EX_PositionControlBase::ValidateAndSetJogIncrementPulses(unsigned long value)
{
    return ValidateAndSetJogIncrementEngr(static_cast<double>(value));
}

// Drops the fraction and keeps the low 32 bits. Going through a 64-bit integer gives negative
// values a defined result: -1 becomes 4294967295, while 3000000000.7 becomes 3000000000. The limit
// lies just below the largest 64-bit value, and the negated comparison also catches NaN.
unsigned long EX_PositionControlBase::TruncToPulses(double value)
{
    // Outside the 64-bit range (or not a number) there is no truncation to take.
    if (!(std::fabs(value) < 9.2e18))
        return 0;
    return static_cast<unsigned long>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

// Gives the 32-bit form of a value: a whole number in pulses, or the bit pattern of a float in
// engineering units. 1.0 becomes 1 in the first case and 0x3F800000 in the second.
unsigned long EX_PositionControlBase::Encode(double value) const
{
    if (m_bUseEngineeringUnits == 0)
        return TruncToPulses(value);
    const float single = static_cast<float>(value);
    uint32_t bits = 0;
    // Copying the bytes is the permitted way to read a float's bits; reading it through a pointer
    // to an integer would be undefined.
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

float EX_PositionControlBase::GetPulsesPerEngrUnit() const
{
    // The setter refuses 0, but Initialize leaves 0 in the field and Retrieve takes what the file
    // holds, so the test is needed here too. 0 then means there is no ratio. Otherwise 4000 pulses
    // and 5 units per revolution give 800.
    if (m_fUnitsPerRevolution == 0.0F)
        return 0.0F;
    return static_cast<float>(m_nPulsesPerRevolution) / m_fUnitsPerRevolution;
}

// Writes the settings only; the profiles go through StoreProfiles, and the two limits are not
// written at all. The units flag is reduced to 0 or 1 for its byte.
void EX_PositionControlBase::Store(CCompMemFile& file) const
{
    file.WriteByte(0);
    file.WriteByte(static_cast<BYTE>(m_bUseEngineeringUnits != 0 ? 1 : 0));
    file.WriteLong(m_nPulsesPerRevolution);
    file.WriteWordString(m_strEngineeringUnits);
    file.WriteFloat(m_fUnitsPerRevolution);
    file.WriteDouble(m_dStartSpeed);
    file.WriteDouble(m_dMaxSpeed);
    file.WriteDouble(m_dJogSpeed);
    file.WriteDouble(m_dJogIncrement);
    file.WriteLong(m_nAccelTime);
    file.WriteLong(m_nDecelTime);
    file.WriteLong(m_nJerkTime);
}

int EX_PositionControlBase::Retrieve(CCompMemFile& file)
{
    // An unknown version is refused before any setting is changed. The fields that follow must be
    // read in the order Store writes them.
    if (file.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_bUseEngineeringUnits = file.ReadByte();
    m_nPulsesPerRevolution = file.ReadLong();
    ReadMotionName(file, m_strEngineeringUnits);
    m_fUnitsPerRevolution = file.ReadFloat();
    m_dStartSpeed = file.ReadDouble();
    m_dMaxSpeed = file.ReadDouble();
    m_dJogSpeed = file.ReadDouble();
    m_dJogIncrement = file.ReadDouble();
    m_nAccelTime = file.ReadLong();
    m_nDecelTime = file.ReadLong();
    m_nJerkTime = file.ReadLong();
    return 1;
}

void EX_PositionControlBase::StoreProfiles(CCompMemFile& file) const
{
    file.WriteLong(m_Profiles.GetSize());
    for (int i = 0; i < m_Profiles.GetSize(); ++i)
        m_Profiles[i].Store(file);
}

// Replaces the profile list with the stored one. The count is checked against the bytes left in
// the file: with 80 bytes left, a count above 10 is refused.
void EX_PositionControlBase::RetrieveProfiles(CCompMemFile& file)
{
    const LONG count = file.ReadLong();
    // The smallest stored profile (no steps, empty name, version 0) takes 8 bytes.
    if (count < 0 || static_cast<ULONGLONG>(count) * 8 > file.GetLength() - file.GetPosition())
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    // The profiles are collected here first, so a failure while reading one leaves m_Profiles as
    // it was.
    CArray<MotionProfile> read;
    for (LONG i = 0; i < count; ++i)
    {
        MotionProfile profile;
        profile.Retrieve(file);
        read.Add(profile);
    }
    m_Profiles.RemoveAll();
    for (int i = 0; i < read.GetSize(); ++i)
        m_Profiles.Add(read[i]);
}

// ---------------------------------------------------------------- EX_PTOSegmentArray

void EX_PTOSegmentArray::Initialize()
{
    RemoveAll();
    m_eMode = MOTION_PROFILE_RELATIVE;
    m_nFinalDecel = 0;
}

int EX_PTOSegmentArray::ValidateAndSaveFinalDecel(int value)
{
    // No value is refused. For a continuous profile -1 is stored, as it has no stop ramp of its
    // own.
    m_nFinalDecel = value;
    return 1;
}

// In a stepped profile each element gives a ramp and a constant segment, and the final
// deceleration and the stop pulse follow: 3 elements make 8 segments. A triggered profile has one
// segment more when it runs on at constant speed after the trigger.
int EX_PTOSegmentArray::GetNumSegmentsInProfile() const
{
    switch (m_eMode)
    {
    case MOTION_PROFILE_RELATIVE:
        return 2 * GetSize() + 2;
    case MOTION_PROFILE_PTO_SINGLE_SPEED:
        return 2;
    case MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED:
        return GetSize() > 1 && GetAt(1).m_lConstantPulses != 0 ? 5 : 4;
    default:
        return 0;
    }
}

// Translates a segment number, counted from 0, into the element it comes from and the values to
// show for it. On 0 the output arguments are unchanged, since they are written only through the
// helper set.
int EX_PTOSegmentArray::GetSegmentInformation(int segment, int& stepIndex, int& property, int& pulseCount,
                                              int& frequency, unsigned long startSpeed, CString& comment) const
{
    const int total = GetNumSegmentsInProfile();
    if (segment < 0 || segment >= total)
        return 0;
    const int n = GetSize();
    // The shift multiplies by 2048, the scale in which the elements hold their frequencies: a
    // start speed of 100 becomes 204800.
    const int stopFrequency = static_cast<int>(static_cast<uint32_t>(startSpeed) << 11);
    auto element = [&](int k) -> const EX_PTOStepSegments& { return GetAt(k); };
    auto set = [&](int step, int prop, int count, int freq, int textId)
    {
        stepIndex = step;
        property = prop;
        pulseCount = count;
        frequency = freq;
        comment = EXString(textId);
    };
    if (m_eMode == MOTION_PROFILE_RELATIVE)
    {
        if (segment < 2 * n)
        {
            // Even segments are ramps and odd ones constant runs, so segments 4 and 5 both belong
            // to element 2.
            const int k = segment / 2;
            const EX_PTOStepSegments& e = element(k);
            if (segment % 2 == 1)
            {
                set(k, 4, e.m_lConstantPulses, e.m_lEndFrequency, 16016);
                return 1;
            }
            // A ramp that follows a constant run is given -1 instead of a start frequency. The
            // first ramp always shows its own.
            const int freq = k > 0 && element(k - 1).m_lConstantPulses > 0 ? -1 : e.m_lStartFrequency;
            // The sign holds the direction and the count is shown without it: -120 becomes 120
            // with property 0. The negation is done unsigned because the smallest int has no
            // positive counterpart.
            if (e.m_lRampPulses >= 0)
                set(k, 8, e.m_lRampPulses, freq, 16017);
            else
                set(k, 0, static_cast<int>(0U - static_cast<uint32_t>(e.m_lRampPulses)), freq, 16015);
            return 1;
        }
        // The last two segments belong to no element: the stop ramp takes its count from
        // m_nFinalDecel, and the stop is one pulse at the start speed.
        if (segment == total - 2)
            set(n - 1, 0, m_nFinalDecel, -1, 16015);
        else
            set(n - 1, 16, 1, stopFrequency, 16018);
        return 1;
    }
    // Continuous profiles: the first element always exists once the table was computed.
    if (n < 1 || (segment >= 2 && n < 2))
        return 0;
    switch (segment)
    {
    case 0:
        set(0, 8, element(0).m_lRampPulses, element(0).m_lStartFrequency, 16017);
        break;
    // The run at constant speed has no planned length, so its pulse count is 0 and it shows the
    // frequency reached by the ramp.
    case 1:
        set(0, 24, 0, element(0).m_lEndFrequency, 16020);
        break;
    case 2:
        // A constant count of 0 in the second element marks a stop directly at the trigger. This
        // must be the same test as in GetNumSegmentsInProfile, or numbers and contents would no
        // longer match.
        if (element(1).m_lConstantPulses != 0)
            set(1, 4, element(1).m_lConstantPulses, -1, 16016);
        else
            set(1, 0, element(1).m_lRampPulses, -1, 16015);
        break;
    case 3:
        if (element(1).m_lConstantPulses != 0)
            set(1, 0, m_nFinalDecel, -1, 16015);
        else
            set(1, 16, 1, stopFrequency, 16019);
        break;
    // Only segment 4 gets here, the stop pulse of the shape with five segments.
    default:
        set(1, 16, 1, stopFrequency, 16019);
        break;
    }
    return 1;
}

CString EX_PTOSegmentArray::DumpText() const
{
    CString text;
    text.AppendFormat("Number of Segments for this profile........== %d\n", GetNumSegmentsInProfile());
    for (int i = 0; i < GetSize(); ++i)
    {
        // Ramp counts are printed with their sign, so a step that slows down shows a negative
        // number.
        text.AppendFormat("n%daccel........==%d\n", i, static_cast<int>(GetAt(i).m_lRampPulses));
        text.AppendFormat("n%dflat.........==%d\n", i, static_cast<int>(GetAt(i).m_lConstantPulses));
    }
    // The stop ramp and stop pulse are numbered after the last element: with 2 elements the lines
    // read n2decel and n2stop.
    text.AppendFormat("n%ddecel........==%d\n", GetSize(), m_nFinalDecel);
    text.AppendFormat("n%dstop.........==%d\n", GetSize(), 1);
    return text;
}
