// The printed reports of the PID loop, network read/write, recipe, data log and AS-Interface
// master configurations.
#include "Ifaceset/wizard/EXNETWizardConfiguration.h"
#include "Ifaceset/wizard/EXPIDWizardConfiguration.h"
#include "Ifaceset/wizard/EX_ASiWizardConfiguration.h"
#include "Ifaceset/wizard/EX_DataLogWizardConfiguration.h"
#include "Ifaceset/wizard/EX_MemCartridgeRecord.h"
#include "Ifaceset/wizard/EX_RecipeWizardConfiguration.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/print/EXConfigReport.h>
#include <Ifaceset/print/EXPrintData.h>

#include <cmath>

namespace
{

// The format must hold exactly one floating-point conversion, because the value passes through a
// variable argument list. A unit can travel in the format itself: 1.5 with "%0.2f sec." gives
// "1.50 sec.".
CString DataReportNumber(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// The parameter is long to match "%ld", so narrower integers widen at the call and need no cast
// there.
CString DataReportInt(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

} // namespace

// ---- PID loop ----

void EXPIDWizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    // The common part goes out first, so the loop's own sections follow it on the page. Lines
    // appear in the order of the calls, which makes the order of the statements below the layout
    // of the report.
    PdWizardConfiguration::Print(data);
    data.AddHeading1Line(R::Text(10284));
    R::AddPair(data, "PID Number", DataReportInt(m_nLoopNumber));
    R::AddPair(data, "Setpoint High Range", DataReportNumber("%0.2f", static_cast<double>(m_fSetpointHigh)));
    R::AddPair(data, "Setpoint Low Range", DataReportNumber("%0.2f", static_cast<double>(m_fSetpointLow)));
    R::AddPair(data, "Gain", DataReportNumber("%0.2f", static_cast<double>(m_fGain)));
    R::AddPair(data, "Sample Time", DataReportNumber("%0.2f sec.", static_cast<double>(m_fSampleTime)));
    // Just positive infinity counts as an integral time of "INF". It is caught here because the
    // number format would otherwise print the library's own word for infinity followed by "min.".
    const bool bInfinite = std::isinf(m_fIntegralTime) && !std::signbit(m_fIntegralTime);
    R::AddPair(data, "Integral Time",
               bInfinite ? CString("INF") : DataReportNumber("%.2f min.", static_cast<double>(m_fIntegralTime)));
    R::AddPair(data, "Derivative Time", DataReportNumber("%0.2f min.", static_cast<double>(m_fDerivativeTime)));
    data.AddEmptyLine();

    data.AddHeading1Line(R::Text(10300));
    R::AddPair(data, R::Text(10301), GetScalingTypeString(m_nInputScaling));
    R::AddPair(data, R::Text(10309), R::YesNo(m_bInput20Percent));
    R::AddPair(data, R::Text(10311), DataReportInt(m_nInputLow));
    R::AddPair(data, R::Text(10314), DataReportInt(m_nInputHigh));
    data.AddEmptyLine();

    data.AddHeading1Line(R::Text(10304));
    R::AddPair(data, R::Text(10305), GetOutputTypeString(m_nOutputType));
    // Type 0 has a scaling and a range to show. Any other output type shows its duty cycle in
    // seconds instead, so the two groups of lines exclude each other.
    if (m_nOutputType == 0)
    {
        R::AddPair(data, R::Text(10301), GetScalingTypeString(m_nOutputScaling));
        R::AddPair(data, R::Text(10309), R::YesNo(m_bOutput20Percent));
        // The output limits are held as floating-point values but printed as whole numbers, cut
        // toward zero and not rounded: 6400.9 prints as 6400 and -0.5 as 0. The input limits above
        // need no such step.
        R::AddPair(data, R::Text(10311), DataReportInt(static_cast<long>(std::trunc(m_fOutputLow))));
        R::AddPair(data, R::Text(10314), DataReportInt(static_cast<long>(std::trunc(m_fOutputHigh))));
    }
    else
    {
        R::AddPair(data, R::Text(10321), DataReportNumber("%0.2f sec.", static_cast<double>(m_fDutyCycle)));
    }
    data.AddEmptyLine();

    data.AddHeading1Line(R::Text(10340));
    R::AddPair(data, "Low Alarm (PV)", R::YesNo(m_bLowAlarm));
    // A limit is printed just for an alarm that is switched on. The yes or no line above it
    // appears either way, so a stored limit of a disabled alarm does not show up in the report.
    if (m_bLowAlarm != 0)
        R::AddPair(data, R::Text(10343), DataReportNumber("%0.2f", static_cast<double>(m_fLowAlarmLimit)));
    R::AddPair(data, "High Alarm (PV)", R::YesNo(m_bHighAlarm));
    if (m_bHighAlarm != 0)
        R::AddPair(data, R::Text(10346), DataReportNumber("%0.2f", static_cast<double>(m_fHighAlarmLimit)));
    R::AddPair(data, "Analog input module error", R::YesNo(m_bModuleError));
    // The module position follows the same pattern as the alarm limits and depends on the error
    // flag.
    if (m_bModuleError != 0)
        R::AddPair(data, "Analog input module position", DataReportInt(m_nAnalogModulePosition));
    R::AddPair(data, "Manual Control", R::YesNo(m_bManualControl));
}

// ---- network read/write ----

void EXNetTransfer::Print(EXPrintData& data, int index) const
{
    using R = EXConfigReport;
    // The index is the zero-based place of the transfer in the configuration, as the loop in
    // EXNETWizardConfiguration::Print counts it.
    R::AddPair(data, R::Format(18837, {index}), GetOpTypeString());
    R::AddPair(data, R::Text(11318), DataReportInt(m_nRemoteAddress));
    // The same length is labelled by direction: operation type 0 takes text 18838, any other type
    // takes 18839.
    R::AddPair(data, R::Text(m_nOpType == 0 ? 18838 : 18839), DataReportInt(m_nDataLength));
    R::AddPair(data, R::Text(18840), R::FormatText("(%s - %s)", {RenderLocalTableStart(), RenderLocalTableEnd()}));
    R::AddPair(data, R::Text(18841), R::FormatText("(%s - %s)", {RenderRemoteTableStart(), RenderRemoteTableEnd()}));
    data.AddEmptyLine();
    const CBuildOperand build;
    // Both step bits are stored as address structures, so they are turned into address text before
    // they are put into the sentence.
    data.AddLine(
        EXPrintColumn(R::Format(18845, {build.BuildAddressString(m_StepBit1), build.BuildAddressString(m_StepBit2)})));
    data.AddEmptyLine();
}

void EXNETWizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    PdWizardConfiguration::Print(data);
    R::AddPair(data, R::Text(18842), DataReportInt(m_nPort));
    data.AddEmptyLine();
    data.AddHeading1Line(R::Text(18843));
    data.AddLine(EXPrintColumn(R::Format(18844, {GetNumDataTransfers()})));
    data.AddEmptyLine();
    // The index goes into m_Transfers without a check, so GetNumDataTransfers must not exceed the
    // number of stored transfers.
    for (int i = 0; i < GetNumDataTransfers(); ++i)
        m_Transfers[static_cast<size_t>(i)].Print(data, i);
}

// ---- recipe ----

void EX_MemCartridgeField::Print(EXPrintData& data, int withValue) const
{
    EXPrintLine line;
    line.AddColumn(m_strName, 20, 0, PRINT_FONT_NORMAL);
    line.AddColumn(GetDataTypeAsString(), 20, 0, PRINT_FONT_NORMAL);
    // The value column is optional: the recipe report asks for it with 1, the data log report
    // leaves it out with 0. The headers built by those two reports must follow the same column
    // order.
    if (withValue != 0)
        line.AddColumn(RenderDefaultValue(), 20, 0, PRINT_FONT_NORMAL);
    line.AddColumn(m_strDescription, 40, 0, PRINT_FONT_NORMAL);
    data.AddLine(line);
}

void EX_RecipeDataSetArray::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    data.AddLine(EXPrintColumn(R::Format(18761, {GetSize()})));
    data.AddEmptyLine();
    // Without a record there are no field names to print, so each data set is reduced to its
    // heading line.
    const int nFields = m_pRecord != nullptr ? m_pRecord->GetNumberFields() : 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const EX_RecipeDataSet& set = (*this)[i];
        data.AddLine(EXPrintColumn(R::FormatText("%s (%s %d)", {set.m_strName, R::Text(18762), i})));
        for (int j = 0; j < nFields; ++j)
        {
            // A data set may hold fewer values than the record has fields. With four fields and
            // three values, the fourth name is still printed, with an empty value beside it.
            const CString value = j < set.GetSize() ? set.m_Values[static_cast<size_t>(j)].Render() : CString();
            R::AddPair(data, (*m_pRecord)[j].GetName(), value);
        }
        data.AddEmptyLine();
    }
}

void EX_RecipeWizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    PdWizardConfiguration::Print(data);
    data.AddHeading1Line(R::Text(18759));
    // The widths 20, 20, 20 and 40 repeat those of EX_MemCartridgeField::Print with the value
    // column, which keeps headings above their columns.
    EXPrintLine header;
    header.AddColumn(R::Text(18752), 20, 16, PRINT_FONT_HEADING1);
    header.AddColumn(R::Text(10964), 20, 16, PRINT_FONT_HEADING1);
    header.AddColumn(R::Text(18162), 20, 16, PRINT_FONT_HEADING1);
    header.AddColumn(R::Text(10965), 40, 16, PRINT_FONT_HEADING1);
    data.AddLine(header);
    // The configuration is itself the record. The base reference makes the index operator and the
    // field count plainly those of the record.
    const EX_MemCartridgeRecord& record = *this;
    for (int i = 0; i < record.GetNumberFields(); ++i)
        record[i].Print(data, 1);
    data.AddEmptyLine();
    data.AddHeading1Line(R::Text(18760));
    // The data sets are built from the record just for this report and go away with the function.
    const EX_RecipeDataSetArray sets(record, 1);
    sets.Print(data);
}

// ---- data log ----

void EX_DataLogWizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    PdWizardConfiguration::Print(data);
    data.AddHeading1Line(R::Text(18746));
    data.AddLine(EXPrintColumn(R::Format(18747, {m_nMaxRecords})));
    R::AddPair(data, R::Text(18748), R::YesNo(m_bUseDateStamp));
    R::AddPair(data, R::Text(18749), R::YesNo(m_bUseTimeStamp));
    R::AddPair(data, R::Text(18750), R::YesNo(m_bClearOnUpload));
    data.AddEmptyLine();
    data.AddHeading1Line(R::Text(18751));
    EXPrintLine header;
    header.AddColumn(R::Text(18752), 20, 16, PRINT_FONT_HEADING1);
    header.AddColumn(R::Text(10964), 20, 16, PRINT_FONT_HEADING1);
    header.AddColumn(R::Text(10965), 60, 16, PRINT_FONT_HEADING1);
    data.AddLine(header);
    const EX_MemCartridgeRecord& record = *this;
    // Passing 0 drops the default value column, so the description follows directly after the
    // type, as in the header above.
    for (int i = 0; i < record.GetNumberFields(); ++i)
        record[i].Print(data, 0);
    data.AddEmptyLine();
}

// ---- AS-Interface master ----

void ASIWIZ_ASI_SLAVE::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    // Any type other than 0 is treated as analog, which selects both the heading text and the way
    // symbols are numbered.
    const bool bAnalog = m_nType != 0;
    data.AddHeading2Line(R::Format(bAnalog ? 15156 : 15155, {GetAddressString(), GetProfileStringA()}));
    data.AddLine(EXPrintColumn(R::Text(18737)));
    for (int i = 1; i <= SymbolCount; ++i)
    {
        const CString& name = m_Symbols[i - 1].m_strName;
        // An unnamed symbol is skipped without closing the gap: the label below comes from the
        // slot, not from a count of printed names.
        if (name.IsEmpty())
            continue;
        // Digital symbols are numbered in two groups that each start at 1. Slot 6 of a digital
        // slave gets text 15198 with number 2, while slot 6 of an analog slave gets text 15180
        // with number 6.
        CString label;
        if (bAnalog)
            label = R::Format(15180, {i});
        else if (i <= 4)
            label = R::Format(15197, {i});
        else
            label = R::Format(15198, {i - 4});
        R::AddPair(data, label, name);
    }
    data.AddEmptyLine();
}

void EX_ASiWizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    PdWizardConfiguration::Print(data);
    data.AddHeading1Line(R::Text(18708));
    R::AddPair(data, R::Text(12573), DataReportInt(GetModulePosition()));
    data.AddEmptyLine();
    data.AddHeading1Line(R::Text(18738));
    R::AddPair(data, R::Text(18739), RenderStatusByteAddress());
    R::AddPair(data, R::Text(18740), RenderControlByteAddress());
    R::AddPair(data, R::Text(18741), RenderAnalogInputsStartAddress());
    R::AddPair(data, R::Text(18742), RenderAnalogOutputsStartAddress());
    data.AddHeading1Line(R::Text(18743));
    R::AddPair(data, R::Text(15172), R::YesNo(m_bStandard));
    R::AddPair(data, R::Text(15173), R::YesNo(m_bExtendedA));
    R::AddPair(data, R::Text(15174), R::YesNo(m_bExtendedB));
    R::AddPair(data, R::Text(15175), R::YesNo(m_bAnalog));
    CString count;
    // The casts matter because the arguments are variable: "%s" needs a character pointer and "%d"
    // an int, while the map's size is a wider type on 64-bit builds.
    count.Format("%s: %d", static_cast<LPCSTR>(R::Text(18744)), static_cast<int>(m_Slaves.size()));
    data.AddLine(EXPrintColumn(count));
    data.AddEmptyLine();
    // The map is ordered by key: standard and A slaves (1 to 31) before the B slaves.
    for (const auto& [key, slave] : m_Slaves)
    {
        // Entries with a key above 63 or a profile of 255 get no section of their own.
        if (key <= 63 && slave.GetProfile() != 255)
            slave.Print(data);
    }
}
