// The printed reports and diagnostic dumps of the position module and of the built-in pulse
// outputs.
#include "Ifaceset/wizard/EX_EMQ6WizardConfiguration.h"
#include "Ifaceset/wizard/EX_PTOWizardConfiguration.h"

#include <Ifaceset/print/EXConfigReport.h>
#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/object/StatusCode.h>
#include <afx/CDumpContext.h>

namespace
{

constexpr int MotionReportPulseUnitTextId = 12608;

CString PositionModuleResponseText(int response)
{
    switch (response)
    {
    case 0:
        return EXConfigReport::Text(12601);
    case 1:
        return EXConfigReport::Text(12602);
    default:
        return EXConfigReport::Text(12600);
    }
}

CString PositionModuleActiveLevelText(int level)
{
    return EXConfigReport::Text(level == 0 ? 18720 : 18721);
}

CString PositionModuleFilterTimeText(int code)
{
    switch (code)
    {
    case 0:
        return "0.20 ms";
    case 1:
        return "0.40 ms";
    case 2:
        return "0.80 ms";
    case 3:
        return "1.6 ms";
    case 5:
        return "3.2 ms";
    case 6:
        return "6.4 ms";
    case 7:
        return "12.8 ms";
    default:
        return EXConfigReport::Text(12968);
    }
}

CString PositionModuleDirectionText(int direction)
{
    return EXConfigReport::Text(direction == 0 ? 12603 : 12604);
}

// A value of the module's reference point in engineering units or in pulses; speeds carry
// "/s" behind their unit.
CString PositionModuleValue(int useEngr, float engr, long pulses, const CString& engrUnits, bool bSpeed)
{
    CString text;
    const char* suffix = bSpeed ? "/s" : "";
    if (useEngr != 0)
        text.Format("%0.4f %s%s", static_cast<double>(engr), static_cast<LPCSTR>(engrUnits), suffix);
    else
        text.Format("%ld %s%s", pulses, static_cast<LPCSTR>(EXConfigReport::Text(MotionReportPulseUnitTextId)), suffix);
    return text;
}

// The four lines of a module response in the dump.
void DumpPositionModuleResponse(CDumpContext& dc, const char* label, int response)
{
    dc << label;
    switch (response)
    {
    case 0:
        dc << "IGNORE_INPUT\r\n";
        break;
    case 1:
        dc << "DECELERATE\r\n";
        break;
    case 2:
        dc << "IMMEDIATE_STOP\r\n";
        break;
    default:
        dc << "***ILLEGAL VALUE***\r\n";
        break;
    }
}

void DumpPositionModuleDirection(CDumpContext& dc, const char* label, int direction)
{
    dc << label;
    switch (direction)
    {
    case 0:
        dc << "SEEK_POSITIVE\r\n";
        break;
    case 1:
        dc << "SEEK_NEGATIVE\r\n";
        break;
    default:
        dc << "***ILLEGAL VALUE***\r\n";
        break;
    }
}

void DumpMotionFormat(CDumpContext& dc, const char* format, double value)
{
    CString text;
    text.Format(format, value);
    dc << text;
}

} // namespace

// ---- position module ----

void EX_EMQ6WizardConfiguration::Print(EXPrintData& data) const
{
    EX_IMWizardConfiguration::Print(data);
    PrintEngrUnits(data);
    data.AddHeading1Line(EXConfigReport::Text(18717));
    PrintMotorSpeedRange(data);
    PrintJogAndJerk(data);
    PrintAccelDecelTimes(data);
    PrintModuleInputResponses(data);
    PrintAdvancedSettings(data);
    PrintRPSSettings(data);
    data.AddHeading1Line(EXConfigReport::Text(18718));
    data.AddLine(EXPrintColumn(EXConfigReport::Format(18719, {GetNumProfiles()})));
    data.AddEmptyLine();
    const CString units = GetReportUnits();
    for (int i = 0; i < GetNumProfiles(); ++i)
        GetProfile(i).Print(data, i, UseEngineeringUnits(), units);
}

void EX_EMQ6WizardConfiguration::PrintModuleInputResponses(EXPrintData& data) const
{
    const int responses[] = {m_nLmtPlusResponse, m_nLmtMinusResponse, m_nStpResponse};
    const int labels[] = {12597, 12598, 12599};
    for (int i = 0; i < 3; ++i)
    {
        data.AddLine(EXPrintColumn(EXConfigReport::Text(labels[i])));
        data.AddBulletLine(PositionModuleResponseText(responses[i]), PRINT_ICON_BULLET);
    }
    data.AddEmptyLine();
}

void EX_EMQ6WizardConfiguration::PrintAdvancedSettings(EXPrintData& data) const
{
    data.AddHeading1Line(EXConfigReport::Text(12658));
    EXConfigReport::AddPair(data, EXConfigReport::Text(12654), PositionModuleActiveLevelText(m_bLmtPlusActiveLevel));
    EXConfigReport::AddPair(data, EXConfigReport::Text(12656), PositionModuleActiveLevelText(m_bLmtMinusActiveLevel));
    EXConfigReport::AddPair(data, EXConfigReport::Text(12663), PositionModuleActiveLevelText(m_bRpsActiveLevel));
    EXConfigReport::AddPair(data, EXConfigReport::Text(12659), PositionModuleActiveLevelText(m_bStpActiveLevel));
    data.AddEmptyLine();
    data.AddHeading1Line(EXConfigReport::Text(12665));
    EXConfigReport::AddPair(data, EXConfigReport::Text(18722), PositionModuleFilterTimeText(m_nFilterTime1), 50, 50);
    EXConfigReport::AddPair(data, EXConfigReport::Text(18723), PositionModuleFilterTimeText(m_nFilterTime2), 50, 50);
    data.AddEmptyLine();
    data.AddHeading1Line(EXConfigReport::Text(12591));
    if (m_bOutputPolarity == 0)
    {
        data.AddBulletLine(EXConfigReport::Text(12735), PRINT_ICON_BULLET);
        data.AddBulletLine(EXConfigReport::Text(m_bDirectionalConfig == 0 ? 12594 : 12595), PRINT_ICON_BULLET);
    }
    else
    {
        data.AddBulletLine(EXConfigReport::Text(12736), PRINT_ICON_BULLET);
        data.AddBulletLine(EXConfigReport::Text(m_bDirectionalConfig == 0 ? 14146 : 14147), PRINT_ICON_BULLET);
    }
    data.AddEmptyLine();
}

void EX_EMQ6WizardConfiguration::PrintRPSSettings(EXPrintData& data) const
{
    data.AddHeading1Line(EXConfigReport::Text(18724));
    if (m_bUseReferencePoint == 0)
    {
        data.AddBulletLine(EXConfigReport::Text(18725), PRINT_ICON_BULLET);
        return;
    }
    const int useEngr = UseEngineeringUnits();
    const CString& engrUnits = GetEngineeringUnitsString();
    EXConfigReport::AddPair(data, "RP_FAST",
                            PositionModuleValue(useEngr, m_fRpFastSpeedEngr, m_lRpFastSpeedPulses, engrUnits, true));
    EXConfigReport::AddPair(data, "RP_SLOW",
                            PositionModuleValue(useEngr, m_fRpSlowSpeedEngr, m_lRpSlowSpeedPulses, engrUnits, true));
    data.AddEmptyLine();
    data.AddLine(EXPrintColumn(EXConfigReport::Text(12578)));
    EXConfigReport::AddPair(data, "RP_SEEK_DIR", PositionModuleDirectionText(m_bRpSearchDirection));
    EXConfigReport::AddPair(data, "RP_APPR_DIR", PositionModuleDirectionText(m_bRpApproachDirection));
    CString sequence;
    sequence.Format("(%d)%s", m_nRpSearchSequence, static_cast<LPCSTR>(GetRpSearchSequenceString()));
    EXConfigReport::AddPair(data, EXConfigReport::Text(12605), sequence);
    if (m_nRpSearchSequence == 3 || m_nRpSearchSequence == 4)
        data.AddLine(EXPrintColumn(EXConfigReport::Format(18736, {m_nRpzCount})));
    data.AddHeading1Line(EXConfigReport::Text(12661));
    EXConfigReport::AddPair(data, "RP_OFFSET",
                            PositionModuleValue(useEngr, m_fRpOffsetEngr, m_nRpOffsetPulses, engrUnits, false));
    EXConfigReport::AddPair(data, "BKLSH_COMP",
                            PositionModuleValue(useEngr, m_fBacklashEngr, m_nBacklashPulses, engrUnits, false));
    data.AddEmptyLine();
}

void EX_EMQ6WizardConfiguration::Dump(CDumpContext& dc) const
{
    EX_IMWizardConfiguration::Dump(dc);
    const int useEngr = UseEngineeringUnits();
    dc << "Use Engineering Units...............== " << useEngr << "\r\n";
    if (useEngr != 0)
    {
        dc << "# Pulses Per Revolution.............== " << GetPulsesPerRevolution() << "\r\n";
        dc << "Engineering Unit String.............== '" << GetEngineeringUnitsString() << "'\r\n";
        DumpMotionFormat(dc, "# Units Per Revolution..............== %0.2f\r\n\r\n",
                         static_cast<double>(GetUnitsPerRevolution()));
    }
    switch (m_bDirectionalConfig)
    {
    case 0:
        dc << "Directional Outputs....== DIFFERENTIAL\r\n";
        break;
    case 1:
        dc << "Directional Outputs....== SINGLE_ENDED\r\n";
        break;
    default:
        dc << "Directional Outputs....== ***ILLEGAL VALUE***\r\n";
        break;
    }
    DumpPositionModuleResponse(dc, "LIM+ Response..........== ", m_nLmtPlusResponse);
    DumpPositionModuleResponse(dc, "LIM- Response..........== ", m_nLmtMinusResponse);
    DumpPositionModuleResponse(dc, "ESTOP Response.........== ", m_nStpResponse);
    DumpMotionFormat(dc, "Start/Stop Speed.......== %0.2f\r\n", GetStartSpeedEngr());
    DumpMotionFormat(dc, "Max Speed..............== %0.2f\r\n", GetMaxSpeedEngr());
    DumpMotionFormat(dc, "Jog Speed..............== %0.2f\r\n", GetJogSpeedEngr());
    DumpMotionFormat(dc, "RP Fast Speed..........== %0.2f\r\n", static_cast<double>(m_fRpFastSpeedEngr));
    DumpMotionFormat(dc, "RP Slow Speed..........== %0.2f\r\n", static_cast<double>(m_fRpSlowSpeedEngr));
    dc << "Accel Time.............== " << GetAccelTime() << "\r\n";
    dc << "Decel Time.............== " << GetDecelTime() << "\r\n";
    dc << "Jolt Time..............== " << GetJerkTime() << "\r\n";
    dc << (m_bUseReferencePoint != 0 ? "Configure RP?..........== YES\r\n" : "Configure RP?..........== NO\r\n");
    DumpPositionModuleDirection(dc, "RP Seek Direction......== ", m_bRpSearchDirection);
    DumpPositionModuleDirection(dc, "RP Appr Direction......== ", m_bRpApproachDirection);
    dc << "RP Search Sequence.....== " << m_nRpSearchSequence << "\r\n";
    dc << "RP Z Count.............== " << m_nRpzCount << "\r\n";
    DumpMotionFormat(dc, "RP Offset..............== %0.2f\r\n", static_cast<double>(m_fRpOffsetEngr));
    dc << "Number of Motion Profiles...........== " << GetNumProfiles() << "\r\n";
    for (int i = 0; i < GetNumProfiles(); ++i)
        GetProfile(i).Dump(dc, i, useEngr);
}

// ---- pulse outputs ----

void EX_PTOWizardConfiguration::Print(EXPrintData& data) const
{
    PdWizardConfiguration::Print(data);
    data.AddHeading1Line(EXConfigReport::Text(18753));
    EXConfigReport::AddPair(data, EXConfigReport::Text(18754), GetPulseGeneratorString());
    EXConfigReport::AddPair(data, EXConfigReport::Text(18755), GetPulseConfigTypeString());
    if (m_ePulseConfigType != ePULSE_CONFIG_PTO)
    {
        EXConfigReport::AddPair(data, EXConfigReport::Text(18756), GetTimeBaseString());
        return;
    }
    EXConfigReport::AddPair(data, EXConfigReport::Format(14764, {GetHSCNumber()}), EXConfigReport::YesNo(m_bUseHSC));
    data.AddHeading1Line(EXConfigReport::Text(18717));
    PrintMotorSpeedRange(data);
    PrintAccelDecelTimes(data);
    data.AddHeading1Line(EXConfigReport::Text(18718));
    data.AddLine(EXPrintColumn(EXConfigReport::Format(18719, {GetNumProfiles()})));
    data.AddEmptyLine();
    const CString units = GetReportUnits();
    for (int i = 0; i < GetNumProfiles(); ++i)
    {
        const MotionProfile& profile = GetProfile(i);
        if (profile.GetMode() == MOTION_PROFILE_RELATIVE)
            profile.Print(data, i, UseEngineeringUnits(), units);
        else
            PrintSingleSpeedProfile(data, i, units);
    }
}

void EX_PTOWizardConfiguration::PrintSingleSpeedProfile(EXPrintData& data, int index, const CString& units) const
{
    const MotionProfile& profile = GetProfile(index);
    const MotionStep first = profile.GetNumSteps() > 0 ? profile.GetStep(0) : MotionStep();
    data.AddHeading2Line(
        EXConfigReport::FormatText("%s (%s %d)", {profile.GetSymbolicName(), EXConfigReport::Text(18726), index}));
    EXConfigReport::AddPair(data, EXConfigReport::Text(18727), EXConfigReport::Text(12731));
    CString value;
    value.Format("%lu %s/s", static_cast<unsigned long>(first.m_dwEndingSpeedPulses), static_cast<LPCSTR>(units));
    EXConfigReport::AddPair(data, EXConfigReport::Text(18730), value);
    if (profile.GetMode() == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED)
    {
        EXConfigReport::AddPair(data, EXConfigReport::Text(14492), EXConfigReport::Text(13606));
        value.Format("%ld %s", static_cast<long>(first.m_lTargetPosPulses), static_cast<LPCSTR>(units));
        EXConfigReport::AddPair(data, EXConfigReport::Text(18758), value);
    }
    else
    {
        EXConfigReport::AddPair(data, EXConfigReport::Text(14492), EXConfigReport::Text(13607));
    }
    data.AddEmptyLine();
}

void EX_PTOWizardConfiguration::Dump(CDumpContext& dc) const
{
    PdWizardConfiguration::Dump(dc);
    if (GetUpdateType() == 0)
        dc << (m_ePulseGenerator == ePULSE_GENERATOR_0 ? "Output..............................== Q0.0\r\n"
                                                       : "Output..............................== Q0.1\r\n");
    else if (GetUpdateType() == 2)
        dc << (m_eNewGenerator == ePULSE_GENERATOR_0 ? "New Output..........................== Q0.0\r\n"
                                                     : "New Output..........................== Q0.1\r\n");
    dc << "Start/Stop Speed.......== " << GetStartSpeedPulses() << " pulses\r\n";
    dc << "Max Speed..............== " << GetMaxSpeedPulses() << " pulses\r\n";
    dc << "Accel Time.............== " << GetAccelTime() << " msec.\r\n";
    dc << "Decel Time.............== " << GetDecelTime() << " msec.\r\n\r\n";
    if (m_bUseHSC != 0)
        dc << "Use HSC" << GetHSCNumber() << " for pulse counting.\r\n";
    else
        dc << "Do not use an HSC for pulse counting.\r\n";
    dc << "Number of Motion Profiles.........== " << GetNumProfiles() << "\r\n\r\n";
    // The segments are computed on a copy: the computation keeps its ramp results in the model.
    EX_PTOProfileModel model(*this);
    for (int i = 0; i < GetNumProfiles(); ++i)
    {
        GetProfile(i).Dump(dc, i, 0);
        EX_PTOSegmentArray segments;
        try
        {
            model.CalculateSegmentsForProfileAt(i, segments);
        }
        catch (const CStatusException&)
        {
            // A profile the ramp cannot hold dumps the segments found before the failure.
        }
        dc << segments.DumpText();
    }
}
