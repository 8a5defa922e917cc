// The motion model shared by the position module and the pulse-train output configurations:
// the motion step, the motion profile, the position-control settings and the segment table
// into which a pulse-train output breaks one profile.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

class CCompMemFile;
class CDumpContext;
class EXPrintData;

// Operating mode of a profile; held as a 32-bit value, stored as one byte.
enum MOTION_PROFILE_MODE : int
{
    MOTION_PROFILE_ABSOLUTE = 0,
    MOTION_PROFILE_RELATIVE = 1,
    MOTION_PROFILE_EMQ6_SINGLE_SPEED = 2,
    MOTION_PROFILE_EMQ6_TWO_SPEED = 8,
    MOTION_PROFILE_PTO_SINGLE_SPEED = 10,
    MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED = 11,
};

enum MOTION_PROFILE_DIRECTION : int
{
    MOTION_DIRECTION_UNDETERMINED = 0,
    MOTION_DIRECTION_POSITIVE = 1,
    MOTION_DIRECTION_NEGATIVE = 2,
    MOTION_DIRECTION_MIXED = 3,
};

// One step; each value is carried once per unit system, the model never converts them.
class MotionStep
{
public:
    MotionStep() = default;
    MotionStep(const MotionStep&) = default;
    MotionStep& operator=(const MotionStep&) = default;
    virtual ~MotionStep() = default;

    float GetTargetPos(int useEngr) const;
    float GetEndingSpeed(int useEngr) const;
    int StepIsEmpty(int useEngr) const;

    // 17 bytes: version 1, then the four values. Any version byte is accepted.
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

    static constexpr UINT StoredSize = 17;

    // The step's line of a stepped profile's table: its index, ending speed and target
    // position, in engineering units or in pulses, with the units name given.
    virtual void Print(EXPrintData& data, int index, int useEngr, const CString& units) const;
    // The step's diagnostic text.
    virtual void Dump(CDumpContext& dc, int index, int useEngr) const;

    float m_fTargetPosEngr = 0.0F;
    LONG m_lTargetPosPulses = 0;
    float m_fEndingSpeedEngr = 0.0F;
    DWORD m_dwEndingSpeedPulses = 0;
};

// A named sequence of steps with an operating mode. Every constructor and ClearSteps leave
// exactly one zero step.
class MotionProfile
{
public:
    MotionProfile();
    explicit MotionProfile(int absolute);
    explicit MotionProfile(MOTION_PROFILE_MODE mode);
    MotionProfile(const MotionProfile& other);
    MotionProfile& operator=(const MotionProfile& other);

    void ClearSteps();

    MOTION_PROFILE_MODE GetMode() const { return m_eMode; }
    void SetMode(MOTION_PROFILE_MODE mode) { m_eMode = mode; }
    const CString& GetSymbolicName() const { return m_strSymbolicName; }
    void SetSymbolicName(const CString& name) { m_strSymbolicName = name; }
    int GetNumSteps() const { return m_Steps.GetSize(); }
    int GetInterruptEvent() const { return m_nInterruptEvent; }
    void SetInterruptEvent(int event) { m_nInterruptEvent = event; }
    MotionStep& GetStep(int index) { return m_Steps[index]; }
    const MotionStep& GetStep(int index) const { return m_Steps[index]; }
    int AddStep(const MotionStep& step) { return m_Steps.Add(step); }
    void RemoveAllSteps() { m_Steps.RemoveAll(); }

    int GetStringIdForMode() const;
    CString GetModeString() const;
    int GetProfileDirection(int useEngr) const;
    float GetTotalMovement(int useEngr) const;
    float GetMaxSpeed(int useEngr) const;
    void GenerateDefaultSymbol(int a, int b);

    // Version 1, step count, steps, mode byte, word-length name, interrupt event. Reading is
    // bounded: a count past the end or a name longer than 255 throws SC_RECORD_VERSION_UNKNOWN.
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

    static constexpr int MaxNameLength = 255;

    // The profile's report: its heading and mode, then the lines of its kind (stepped,
    // single-speed or two-speed), with the units name used for distances.
    void Print(EXPrintData& data, int index, int useEngr, const CString& units) const;
    // The profile's diagnostic text, with its steps for the stepped modes.
    void Dump(CDumpContext& dc, int index, int useEngr) const;
    // The name of a mode in the diagnostic texts; empty for a mode that has none.
    static CString GetModeName(int mode);

protected:
    void PrintSteppedProfile(EXPrintData& data, int index, int useEngr, const CString& units) const;
    void PrintSingleSpeedProfile(EXPrintData& data, int useEngr, const CString& units) const;
    void PrintTwoSpeedProfile(EXPrintData& data, int useEngr, const CString& units) const;
    // Step i, or a zero step where the profile has fewer steps than its kind reads.
    MotionStep StepOrZero(int index) const;

private:
    MOTION_PROFILE_MODE m_eMode = MOTION_PROFILE_ABSOLUTE;
    CString m_strSymbolicName;
    int m_nInterruptEvent = 0;
    CArray<MotionStep> m_Steps;
};

class EXPrintData;

// The position-control settings common to the position module and the pulse-train output.
// The derived configuration answers the device-dependent queries and stores its profiles.
class EX_PositionControlBase
{
public:
    EX_PositionControlBase();
    EX_PositionControlBase(unsigned long maxStepsPerProfile, unsigned long maxNumProfiles);
    EX_PositionControlBase(const EX_PositionControlBase& other);
    EX_PositionControlBase& operator=(const EX_PositionControlBase& other);
    virtual ~EX_PositionControlBase() = default;

    void Initialize(unsigned long maxStepsPerProfile, unsigned long maxNumProfiles);

    virtual float GetMaxLegalSpeed() const = 0;
    virtual double GetMinSpeed(int useGiven, double a, double b) const = 0;
    virtual int CalculateVMemoryForProfiles() const = 0;
    virtual int IsAbsoluteModeSupported() const = 0;
    virtual int IsRelativeModeSupported() const = 0;
    virtual int IsEMQ6SingleSpeedModeSupported() const = 0;
    virtual int IsPTOSingleSpeedModeSupported() const = 0;
    virtual int IsTwoSpeedModeSupported() const = 0;
    virtual int ValidateProfile(MotionProfile& profile, CString& message, int strict);
    virtual CString GetAccelDebugString();
    virtual CString GetDecelDebugString();

    // The drive sections of the position module and pulse output reports.
    virtual void PrintEngrUnits(EXPrintData& data) const;
    virtual void PrintMotorSpeedRange(EXPrintData& data) const;
    virtual void PrintJogAndJerk(EXPrintData& data) const;
    virtual void PrintAccelDecelTimes(EXPrintData& data) const;
    // The units name of distances: the engineering units string, or the pulse unit's text.
    CString GetReportUnits() const;

    int UseEngineeringUnits() const { return m_bUseEngineeringUnits; }
    void SetUseEngineeringUnits(int use) { m_bUseEngineeringUnits = use; }
    int GetPulsesPerRevolution() const { return m_nPulsesPerRevolution; }
    const CString& GetEngineeringUnitsString() const { return m_strEngineeringUnits; }
    float GetUnitsPerRevolution() const { return m_fUnitsPerRevolution; }
    int GetAccelTime() const { return m_nAccelTime; }
    int GetDecelTime() const { return m_nDecelTime; }
    double GetAccelTimeSeconds() const { return m_nAccelTime * 0.001; }
    double GetDecelTimeSeconds() const { return m_nDecelTime * 0.001; }
    int GetJerkTime() const { return m_nJerkTime; }
    unsigned long GetMaxStepsPerProfile() const { return m_ulMaxStepsPerProfile; }
    unsigned long GetMaxNumProfiles() const { return m_ulMaxNumProfiles; }

    int ValidateAndSetPulsesPerRevolution(int value);
    int ValidateAndSetUnitsPerRevolution(float value);
    int ValidateAndSetEngineeringUnitsString(const CString& value);
    int ValidateAndSetAccelTime(int value);
    int ValidateAndSetDecelTime(int value);
    int ValidateAndSetJerkTime(int value);
    int ValidateAndSetStartSpeedEngr(double value);
    int ValidateAndSetMaxSpeedEngr(double value);
    int ValidateAndSetJogSpeedEngr(double value);
    int ValidateAndSetJogIncrementEngr(double value);
    int ValidateAndSetStartSpeedPulses(unsigned long value);
    int ValidateAndSetMaxSpeedPulses(unsigned long value);
    int ValidateAndSetJogSpeedPulses(unsigned long value);
    int ValidateAndSetJogIncrementPulses(unsigned long value);

    double GetStartSpeedEngr() const { return m_dStartSpeed; }
    double GetMaxSpeedEngr() const { return m_dMaxSpeed; }
    double GetJogSpeedEngr() const { return m_dJogSpeed; }
    double GetJogIncrementEngr() const { return m_dJogIncrement; }
    unsigned long GetStartSpeedPulses() const { return TruncToPulses(m_dStartSpeed); }
    unsigned long GetMaxSpeedPulses() const { return TruncToPulses(m_dMaxSpeed); }
    unsigned long GetJogSpeedPulses() const { return TruncToPulses(m_dJogSpeed); }
    unsigned long GetJogIncrementPulses() const { return TruncToPulses(m_dJogIncrement); }
    unsigned long GetMinSpeedPulses() const { return TruncToPulses(GetMinSpeed(0, 0.0, 0.0)); }

    unsigned long GetStartSpeedEncoded() const { return Encode(m_dStartSpeed); }
    unsigned long GetMaxSpeedEncoded() const { return Encode(m_dMaxSpeed); }
    unsigned long GetJogSpeedEncoded() const { return Encode(m_dJogSpeed); }
    unsigned long GetJogIncrementEncoded() const { return Encode(m_dJogIncrement); }

    // Pulses per revolution over units per revolution; 0 while no units per revolution are
    // set (the setter refuses 0, so the ratio is never a division by it).
    float GetPulsesPerEngrUnit() const;

    int GetNumProfiles() const { return m_Profiles.GetSize(); }
    MotionProfile& GetProfile(int index) { return m_Profiles[index]; }
    const MotionProfile& GetProfile(int index) const { return m_Profiles[index]; }
    int AddProfile(const MotionProfile& profile) { return m_Profiles.Add(profile); }
    void RemoveAllProfiles() { m_Profiles.RemoveAll(); }

    // The settings without the profiles. Retrieve throws SC_RECORD_VERSION_UNKNOWN on a version
    // byte other than 0 and on an engineering-units string longer than 255.
    void Store(CCompMemFile& file) const;
    int Retrieve(CCompMemFile& file);

    // The profile list in its stored form (a 32-bit count, then the profiles), as the derived
    // configurations write it; the count is bounded by the bytes left.
    void StoreProfiles(CCompMemFile& file) const;
    void RetrieveProfiles(CCompMemFile& file);

    // Truncation toward zero, the low 32 bits of the 64-bit result.
    static unsigned long TruncToPulses(double value);

protected:
    unsigned long Encode(double value) const;

    int m_bUseEngineeringUnits = 0;
    int m_nPulsesPerRevolution = 0;
    CString m_strEngineeringUnits;
    float m_fUnitsPerRevolution = 0.0F;
    double m_dStartSpeed = 0.0;
    double m_dMaxSpeed = 0.0;
    double m_dJogSpeed = 0.0;
    double m_dJogIncrement = 0.0;
    int m_nAccelTime = 0;
    int m_nDecelTime = 0;
    int m_nJerkTime = 0;
    unsigned long m_ulMaxStepsPerProfile = 4;
    unsigned long m_ulMaxNumProfiles = 25;
    CArray<MotionProfile> m_Profiles;
};

// One element of a segment table. Frequencies are pulses per second times 2048.
struct EX_PTOStepSegments
{
    LONG m_lRampPulses = 0;
    LONG m_lConstantPulses = 0;
    LONG m_lStartFrequency = 0;
    LONG m_lEndFrequency = 0;
};

class EX_PTOSegmentArray : public CArray<EX_PTOStepSegments>
{
public:
    EX_PTOSegmentArray() = default;
    EX_PTOSegmentArray(const EX_PTOSegmentArray&) = default;
    EX_PTOSegmentArray& operator=(const EX_PTOSegmentArray&) = default;

    void Initialize();
    MOTION_PROFILE_MODE GetMode() const { return m_eMode; }
    void SetMode(MOTION_PROFILE_MODE mode) { m_eMode = mode; }
    int GetFinalDecel() const { return m_nFinalDecel; }
    int ValidateAndSaveFinalDecel(int value);

    int GetNumSegmentsInProfile() const;
    int GetTotalVMemRequiredForProfile() const { return 10 * GetNumSegmentsInProfile() + 2; }
    int GetSegmentInformation(int segment, int& stepIndex, int& property, int& pulseCount, int& frequency,
                              unsigned long startSpeed, CString& comment) const;
    // The diagnostic text of the table, one line per entry.
    CString DumpText() const;

private:
    MOTION_PROFILE_MODE m_eMode = MOTION_PROFILE_RELATIVE;
    int m_nFinalDecel = 0;
};
