// The numerical model of the controller's linear-ramp pulse generator, the pulse-train
// output's part of its configuration: the ramp constants K_ACC and K_DEC, the segment table
// of each motion profile, and the device answers of the position-control base.
#pragma once

#include <Ifaceset/motion/MotionProfile.h>

class EX_PTOProfileModel : public EX_PositionControlBase
{
public:
    static constexpr unsigned long MaxStepsPerProfile = 29;
    static constexpr unsigned long MaxProfiles = 25;

    EX_PTOProfileModel();
    EX_PTOProfileModel(const EX_PTOProfileModel&) = default;
    EX_PTOProfileModel& operator=(const EX_PTOProfileModel&) = default;

    // The device answers.
    float GetMaxLegalSpeed() const override { return 100000.0F; }
    double GetMinSpeed(int useGiven, double a, double b) const override;
    int CalculateVMemoryForProfiles() const override;
    int IsAbsoluteModeSupported() const override { return 0; }
    int IsRelativeModeSupported() const override { return 1; }
    int IsEMQ6SingleSpeedModeSupported() const override { return 0; }
    int IsPTOSingleSpeedModeSupported() const override { return 1; }
    int IsTwoSpeedModeSupported() const override { return 0; }
    int ValidateProfile(MotionProfile& profile, CString& message, int strict) override;
    CString GetAccelDebugString() override;
    CString GetDecelDebugString() override;

    int GetClockFrequency() const { return m_nClockFrequency; }
    void SetClockFrequency(int hertz) { m_nClockFrequency = hertz; }
    int GetClockFrequencyMHz() const { return m_nClockFrequency / 1000000; }
    void SetClockFrequencyMHz(int megahertz) { m_nClockFrequency = megahertz * 1000000; }

    // Recompute the derived ramp fields and return the controller's ramp words. A ramp time
    // or clock of 0 (or below) has no ramp: the fields are set to 0 and the word is 0.
    unsigned long ComputeAccelConstants();
    unsigned long ComputeDecelConstants();

    int CalculateSegmentsForProfileAt(int index, EX_PTOSegmentArray& out);
    // 1 with the table filled; 0 when the profile cannot be built, including every profile of
    // a configuration without clock, ramp times or start speed.
    int CalculateSegmentsForProfile(const MotionProfile& profile, EX_PTOSegmentArray& out, int strict);

    // The step calculations; each throws SC_PROFILE_TOO_MANY_STEPS when the pulses do not
    // hold the ramp. Frequencies are in Hz.
    double CalculateNextStep(int pulses, double fs, double ft, int& ramp, int& constant);
    double CalculateSingleStep(int pulses, double fs, double ft, int& accel, int& constant, int& decel, int& fa,
                               int& fd);
    double CalculateLastStep(int pulses, double fs, double ft, int& accel, int& constant, int& decel, int& fa, int& fd,
                             int strict);
    void CalculateDecelForContinuousTriggeredProfile(int pulses, double f, int& constant, int& decel);

    int m_nAccelRate = 0;
    double m_dAccelInterval = 0.0;
    double m_dAccelStep = 0.0;
    int m_nAccelExponent = 0;
    int m_nDecelRate = 0;
    double m_dDecelInterval = 0.0;
    double m_dDecelStep = 0.0;
    int m_nDecelExponent = 0;

protected:
    void ResetRampFields();
    int m_nClockFrequency = 0;

private:
    // The ramp state of one run of pulses.
    struct Ramp
    {
        double f = 0.0;
        double frac = 0.0;
        int count = 0;
    };
    int ComputeRate(int timeMs, int& rate, double& interval, double& step);
    int RampPulse(Ramp& ramp, double step, double interval);
    int AccelPulse(Ramp& ramp) { return RampPulse(ramp, m_dAccelStep, m_dAccelInterval); }
    int DecelPulse(Ramp& ramp) { return RampPulse(ramp, -m_dDecelStep, m_dDecelInterval); }
    int HasRampModel() const;
    int CalculateContinuous(const MotionProfile& profile, EX_PTOSegmentArray& out);
    int CalculateStepped(const MotionProfile& profile, EX_PTOSegmentArray& out, int strict);

    long long m_nPulseBudget = 0;
};
