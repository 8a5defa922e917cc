// The printed drive sections and profiles of the motion configurations, and their diagnostic
// dumps.
#include "Ifaceset/motion/MotionProfile.h"

#include "Ifaceset/print/EXConfigReport.h"
#include "Ifaceset/print/EXPrintData.h"

#include <afx/CDumpContext.h>

namespace
{

// The pulse unit's text.
constexpr int MotionPulseUnitTextId = 12608;

CString MotionDistance(double value, int useEngr, const CString& units)
{
    CString text;
    if (useEngr != 0)
        text.Format("%0.4f %s", value, static_cast<LPCSTR>(units));
    else
        text.Format("%ld %s", static_cast<long>(value), static_cast<LPCSTR>(units));
    return text;
}

CString MotionSpeed(double value, int useEngr, const CString& units)
{
    CString text;
    if (useEngr != 0)
        text.Format("%0.4f %s/s", value, static_cast<LPCSTR>(units));
    else
        text.Format("%lu %s/s", EX_PositionControlBase::TruncToPulses(value), static_cast<LPCSTR>(units));
    return text;
}

// A step value in the unit system asked for: the pulse values are integers already.
double StepSpeed(const MotionStep& step, int useEngr)
{
    return useEngr != 0 ? static_cast<double>(step.m_fEndingSpeedEngr)
                        : static_cast<double>(step.m_dwEndingSpeedPulses);
}

double StepTarget(const MotionStep& step, int useEngr)
{
    return useEngr != 0 ? static_cast<double>(step.m_fTargetPosEngr) : static_cast<double>(step.m_lTargetPosPulses);
}

} // namespace

// ---- steps ----

void MotionStep::Print(EXPrintData& data, int index, int useEngr, const CString& units) const
{
    CString number;
    number.Format("%d", index);
    EXPrintLine line;
    EXPrintColumn column(number);
    column.SetWidth(10);
    line.AddColumn(column);
    column.Initialize();
    column.m_strText = MotionSpeed(StepSpeed(*this, useEngr), useEngr, units);
    column.SetWidth(20);
    line.AddColumn(column);
    column.Initialize();
    column.m_strText = MotionDistance(StepTarget(*this, useEngr), useEngr, units);
    column.SetWidth(70);
    line.AddColumn(column);
    data.AddLine(line);
}

void MotionStep::Dump(CDumpContext& dc, int index, int useEngr) const
{
    CString text;
    text.Format("\r\n----------------------------- Step %d --------------------------\r\n\r\n", index);
    dc << text;
    if (useEngr != 0)
    {
        text.Format("Target Speed for this step.................== %0.2f units/sec\r\n",
                    static_cast<double>(m_fEndingSpeedEngr));
        dc << text;
        text.Format("%0.2f", static_cast<double>(m_fTargetPosEngr));
        dc << "Ending Position for this step..............== " << text << " units"
           << "\r\n";
        return;
    }
    dc << "Target Speed for this step.................== " << static_cast<unsigned long>(m_dwEndingSpeedPulses)
       << " pulses/sec\r\n";
    dc << "Ending Position for this step..............== " << static_cast<long>(m_lTargetPosPulses) << " pulses\r\n";
}

// ---- profiles ----

MotionStep MotionProfile::StepOrZero(int index) const
{
    return index < m_Steps.GetSize() ? m_Steps[index] : MotionStep();
}

void MotionProfile::Print(EXPrintData& data, int index, int useEngr, const CString& units) const
{
    data.AddHeading2Line(
        EXConfigReport::FormatText("%s (%s %d)", {GetSymbolicName(), EXConfigReport::Text(18726), index}));
    data.AddTwoColumnLine(EXConfigReport::Text(18727), 40, GetModeString(), 60);
    switch (static_cast<int>(m_eMode))
    {
    case 0:
    case 1:
        PrintSteppedProfile(data, index, useEngr, units);
        return;
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
        PrintSingleSpeedProfile(data, useEngr, units);
        return;
    default:
        PrintTwoSpeedProfile(data, useEngr, units);
        return;
    }
}

void MotionProfile::PrintSteppedProfile(EXPrintData& data, int index, int useEngr, const CString& units) const
{
    CString count;
    count.Format("%s: %d", static_cast<LPCSTR>(EXConfigReport::Text(18728)), GetNumSteps());
    data.AddLine(EXPrintColumn(count));
    data.AddEmptyLine();

    EXPrintLine header;
    header.AddColumn(EXConfigReport::Text(18729), 10, 16, PRINT_FONT_HEADING2);
    header.AddColumn(EXConfigReport::Text(18730), 20, 16, PRINT_FONT_HEADING2);
    header.AddColumn(EXConfigReport::Text(18731), 70, 16, PRINT_FONT_HEADING2);
    data.AddLine(header);
    for (int j = 0; j < GetNumSteps(); ++j)
        m_Steps[j].Print(data, j, useEngr, units);
    data.AddEmptyLine();

    const double total = static_cast<double>(GetTotalMovement(useEngr));
    CString movement;
    const char* prefix = m_eMode == MOTION_PROFILE_ABSOLUTE ? "> " : "";
    if (useEngr != 0)
        movement.Format("%s%0.4f %s", prefix, total, static_cast<LPCSTR>(units));
    else
        movement.Format("%s%ld %s", prefix, static_cast<long>(total), static_cast<LPCSTR>(units));
    data.AddTwoColumnLine(EXConfigReport::Format(14232, {index}), 40, movement, 60);
    data.AddEmptyLine();
}

void MotionProfile::PrintSingleSpeedProfile(EXPrintData& data, int useEngr, const CString& units) const
{
    const MotionStep first = StepOrZero(0);
    const int mode = static_cast<int>(m_eMode);
    const bool bTriggered = mode == 6 || mode == 7;
    data.AddTwoColumnLine(EXConfigReport::Text(18730), 40, MotionSpeed(StepSpeed(first, useEngr), useEngr, units), 60);
    data.AddTwoColumnLine(EXConfigReport::Text(18732), 40, EXConfigReport::Text(mode == 2 || mode == 6 ? 12603 : 12604),
                          60);
    data.AddTwoColumnLine(EXConfigReport::Text(14247), 40, EXConfigReport::YesNo(bTriggered ? 1 : 0), 60);
    if (bTriggered)
        data.AddTwoColumnLine(EXConfigReport::Text(18733), 40,
                              MotionDistance(StepTarget(first, useEngr), useEngr, units), 60);
    data.AddEmptyLine();
}

void MotionProfile::PrintTwoSpeedProfile(EXPrintData& data, int useEngr, const CString& units) const
{
    data.AddTwoColumnLine(EXConfigReport::Text(18734), 40,
                          MotionSpeed(StepSpeed(StepOrZero(0), useEngr), useEngr, units), 60);
    data.AddTwoColumnLine(EXConfigReport::Text(18735), 40,
                          MotionSpeed(StepSpeed(StepOrZero(1), useEngr), useEngr, units), 60);
    data.AddTwoColumnLine(EXConfigReport::Text(18732), 40, EXConfigReport::Text(m_eMode == 8 ? 12603 : 12604), 60);
    data.AddEmptyLine();
}

CString MotionProfile::GetModeName(int mode)
{
    switch (mode)
    {
    case 0:
        return "ABSOLUTE_POSITION";
    case 1:
        return "RELATIVE_POSITION";
    case 2:
        return "SINGLE_SPEED_POS";
    case 3:
        return "SINGLE_SPEED_NEG";
    case 6:
        return "SINGLE_SPEED_POS_TRIGGERED";
    case 7:
        return "SINGLE_SPEED_NEG_TRIGGERED";
    case 8:
        return "TWO_SPEED_POS";
    case 9:
        return "TWO_SPEED_NEG";
    case 10:
        return "ePTO_SINGLE_SPEED";
    case 11:
        return "ePTO_SINGLE_SPEED_TRIGGERED";
    default:
        return CString();
    }
}

void MotionProfile::Dump(CDumpContext& dc, int index, int useEngr) const
{
    CString text;
    text.Format("\r\n----------------------------- Motion Profile %d --------------------------\r\n\r\n", index);
    dc << text;
    const CString name = GetModeName(static_cast<int>(m_eMode));
    if (name.IsEmpty())
        dc << "MODE.........== ***ILLEGAL VALUE***\r\n";
    else
        dc << "MODE................== " << name << "\r\n";
    dc << "Profile Symbol......== '" << GetSymbolicName() << "'\r\n";
    const MotionStep first = StepOrZero(0);
    switch (static_cast<int>(m_eMode))
    {
    case 0:
    case 1:
        dc << "Number of Steps.....== " << GetNumSteps() << "\r\n\r\n";
        for (int j = 0; j < GetNumSteps(); ++j)
            m_Steps[j].Dump(dc, j, useEngr);
        return;
    case 10:
        dc << "Target Speed........== " << static_cast<unsigned long>(first.m_dwEndingSpeedPulses) << " pulses\r\n\r\n";
        return;
    case 11:
        dc << "Target Speed................. == " << static_cast<unsigned long>(first.m_dwEndingSpeedPulses)
           << " pulses\r\n";
        dc << "Interrupt Event...............== " << GetInterruptEvent() << "\r\n";
        dc << "Distance to travel after stop == " << static_cast<long>(first.m_lTargetPosPulses) << " pulses\r\n\r\n";
        return;
    default:
        return;
    }
}

// ---- the drive sections ----

CString EX_PositionControlBase::GetReportUnits() const
{
    return m_bUseEngineeringUnits != 0 ? m_strEngineeringUnits : EXConfigReport::Text(MotionPulseUnitTextId);
}

void EX_PositionControlBase::PrintEngrUnits(EXPrintData& data) const
{
    data.AddHeading1Line(EXConfigReport::Text(12582));
    if (m_bUseEngineeringUnits != 0)
    {
        data.AddBulletLine(EXConfigReport::Text(12583), PRINT_ICON_BULLET);
        CString value;
        value.Format("%d", m_nPulsesPerRevolution);
        data.AddTwoColumnLine(EXConfigReport::Text(12676), 50, value, 50);
        data.AddTwoColumnLine(EXConfigReport::Text(12587), 50, m_strEngineeringUnits, 50);
        value.Format("%0.4f", static_cast<double>(m_fUnitsPerRevolution));
        data.AddTwoColumnLine(EXConfigReport::Format(12588, {m_strEngineeringUnits}), 50, value, 50);
    }
    else
    {
        data.AddBulletLine(EXConfigReport::Text(12584), PRINT_ICON_BULLET);
    }
    data.AddEmptyLine();
}

void EX_PositionControlBase::PrintMotorSpeedRange(EXPrintData& data) const
{
    const CString units = GetReportUnits();
    EXConfigReport::AddPair(data, "MAX_SPEED", MotionSpeed(m_dMaxSpeed, m_bUseEngineeringUnits, units));
    EXConfigReport::AddPair(data, "MIN_SPEED", MotionSpeed(GetMinSpeed(0, 0.0, 0.0), m_bUseEngineeringUnits, units));
    EXConfigReport::AddPair(data, "SS_SPEED", MotionSpeed(m_dStartSpeed, m_bUseEngineeringUnits, units));
    data.AddEmptyLine();
}

void EX_PositionControlBase::PrintJogAndJerk(EXPrintData& data) const
{
    const CString units = GetReportUnits();
    EXConfigReport::AddPair(data, "JOG_SPEED", MotionSpeed(m_dJogSpeed, m_bUseEngineeringUnits, units));
    CString increment;
    if (m_bUseEngineeringUnits != 0)
        increment.Format("%0.4f %s", m_dJogIncrement, static_cast<LPCSTR>(units));
    else
        increment.Format("%lu %s", TruncToPulses(m_dJogIncrement), static_cast<LPCSTR>(units));
    EXConfigReport::AddPair(data, "JOG_INCREMENT", increment);
    CString jerk;
    jerk.Format("%d ms", m_nJerkTime);
    EXConfigReport::AddPair(data, "JERK_TIME", jerk);
    data.AddEmptyLine();
}

void EX_PositionControlBase::PrintAccelDecelTimes(EXPrintData& data) const
{
    CString value;
    value.Format("%d ms", m_nAccelTime);
    EXConfigReport::AddPair(data, "ACCEL_TIME", value);
    value.Format("%d ms", m_nDecelTime);
    EXConfigReport::AddPair(data, "DECEL_TIME", value);
    data.AddEmptyLine();
}
