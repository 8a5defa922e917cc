// PdWizardEncoders: the PID loop: its symbols, its loop table as a protected data page, its
// subroutine and the timed interrupt routine that every loop of the project shares, the
// read-back of its tuning values and the choice of its sample timer.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/wizard/PdWizardStlEmitter.h>
#include <Datawarden/documents/PdXrefDataMgr.h>

#include <cstring>
#include <memory>

namespace
{

constexpr Pd_IDType PidSbrType = 1001;
constexpr Pd_IDType PidIntType = 1002;
constexpr int PidDigitalOutput = 1;

// The operands of the generated lines.
WizOp PidOp(const ADDRESS_STRUCT& address)
{
    const LONG offset = static_cast<LONG>(address.m_ulOffset);
    // Takes over area, size and offset but not the address mode.
    return WizAddr(address.m_eArea, address.m_eSize, offset);
}
WizOp PidReal(double value)
{
    // The literal carries the bit pattern of the real, not its rounded value: 1.0 goes in as
    // 0x3F800000.
    return WizLit(LITERAL_REAL, OPSIZE_DWORD, static_cast<LONG>(WizRealBits(value)));
}
WizOp PidUByte(LONG value)
{
    return WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, value);
}
WizOp PidUWord(LONG value)
{
    return WizLit(LITERAL_UNSIGNED, OPSIZE_WORD, value);
}
WizOp PidSWord(LONG value)
{
    return WizLit(LITERAL_SIGNED, OPSIZE_WORD, value);
}
WizOp PidSDWord(LONG value)
{
    return WizLit(LITERAL_SIGNED, OPSIZE_DWORD, value);
}
const WizOp PidAlwaysOn = WizBit(AREA_SM, 0, 0);
const WizOp PidFirstScan = WizBit(AREA_SM, 0, 1);

WizLine PidLine(WORD instruction, std::vector<WizOp> operands, WizText comment = WizText())
{
    WizLine line;
    line.m_nInstruction = instruction;
    line.m_Operands = std::move(operands);
    line.m_Comment = comment;
    return line;
}

WizNetwork PidNetwork(std::vector<WizLine> lines)
{
    WizNetwork network;
    network.m_Lines = std::move(lines);
    return network;
}

// The places of a loop's V memory (s its start, len its table length).
struct PidLayout
{
    // With s = 100 and len = 80, the counter is the word at 180, the status byte is 182, and the
    // alarm limits are at 212 and 216. The cycle timer is at 183 with manual control and at 182
    // without.
    explicit PidLayout(const EXPIDWizardConfiguration& config)
        : s(config.GetStartingAddressOffset()), len(static_cast<DWORD>(config.GetPIDTableLength()))
    {
        manual = config.GetEnableManualControl() != 0;
        digital = config.GetOutputType() == PidDigitalOutput;
        // Depends on manual, so it has to be computed after it. The status byte exists only with
        // manual control, and without it the digital timers move down by one byte.
        digitalTimer = s + len + (manual ? 3 : 2);
    }
    ADDRESS_STRUCT Table(DWORD offset, OPERAND_SIZE size = OPSIZE_DWORD) const
    {
        return WizDirect(AREA_V, size, s + offset);
    }
    ADDRESS_STRUCT Counter() const { return WizDirect(AREA_V, OPSIZE_WORD, s + len); }
    ADDRESS_STRUCT Status() const { return WizDirect(AREA_V, OPSIZE_BYTE, s + len + 2); }
    // Bit 0 of the status byte, given as a bit offset: byte 182 gives 1456.
    ADDRESS_STRUCT ModeBit() const { return WizDirect(AREA_V, OPSIZE_BIT, (s + len + 2) * 8); }
    ADDRESS_STRUCT CycleTimer() const { return WizDirect(AREA_V, OPSIZE_DWORD, digitalTimer); }
    ADDRESS_STRUCT OnTime() const { return WizDirect(AREA_V, OPSIZE_DWORD, digitalTimer + 4); }
    // The limits keep a fixed distance from the table whichever options are on. The digital timers
    // end at s + len + 10 at the latest, so they stay clear of this area. EncodePIDDataBlock
    // writes the limits with the same 32 and 36.
    ADDRESS_STRUCT HighLimit() const { return WizDirect(AREA_V, OPSIZE_DWORD, s + len + 32); }
    ADDRESS_STRUCT LowLimit() const { return WizDirect(AREA_V, OPSIZE_DWORD, s + len + 36); }

    DWORD s;
    DWORD len;
    bool manual;
    bool digital;
    DWORD digitalTimer;
};

} // namespace

// ---- entries ----

LONG PdWizardEncoders::EncodePID(PdWizardConfiguration& base)
{
    // Removes the old loop, then writes symbols, initialization subroutine, shared interrupt
    // routine and data page. As the interrupt routine serves the other loops too, it is generated
    // again even when this loop is being removed.
    return EncodeAs<EXPIDWizardConfiguration>(base, false,
                                              [&](EXPIDWizardConfiguration& config)
                                              {
                                                  g_WizDataMgr.editor = m_Editor;
                                                  if (config.IsExistingConfig())
                                                      RemoveExistingPIDConfiguration(config);
                                                  if (config.GetUpdateType() == 1)
                                                  {
                                                      int count = 0;
                                                      WIZ_ENCODE_STEP(g_PrjDataMgr.GetNumPIDWizardConfigs(count));
                                                      // The stored count still includes the loop being
                                                      // removed, so more than one means that other loops
                                                      // need the routine. With just this loop, it stays
                                                      // removed.
                                                      if (count > 1)
                                                      {
                                                          // In the normal path GeneratePIDInitSubroutine does
                                                          // this allocation. No subroutine is written here, so
                                                          // it has to be called directly.
                                                          AllocatePIDCommonINT(config);
                                                          GeneratePIDInterruptRoutine(config);
                                                      }
                                                      return;
                                                  }
                                                  // The symbols' own failures do not stop the loop.
                                                  ZelCatchStatus([&]() { EncodePIDSymbols(config); });
                                                  // Takes its addresses from PidLayout rather than
                                                  // from the symbols, so it is complete even if the
                                                  // symbol step stopped early. It also allocates the
                                                  // interrupt routine and must run before the
                                                  // routine's body is generated.
                                                  GeneratePIDInitSubroutine(config);
                                                  GeneratePIDInterruptRoutine(config);
                                                  EncodePIDDataBlock(config);
                                              });
}

LONG PdWizardEncoders::AssignPIDSampleTimer(PdWizardConfiguration& base)
{
    auto* pConfig = dynamic_cast<EXPIDWizardConfiguration*>(&base);
    if (pConfig == nullptr)
        return SC_WIZ_CONFIG_NOT_FOUND;
    // An existing loop, or one that keeps the interrupt, stays with the timer it has.
    if (pConfig->IsExistingConfig() || pConfig->m_bKeepInterrupt != 0)
        return 0;
    // Tried in this order, and the first one without a conflict wins. SMB34 and SMB35 hold the
    // intervals of the two timed interrupts; T96 and T32 are the timers that can raise an
    // interrupt.
    const ADDRESS_STRUCT candidates[] = {WizDirect(AREA_SM, OPSIZE_BYTE, 34), WizDirect(AREA_SM, OPSIZE_BYTE, 35),
                                         WizDirect(AREA_T, OPSIZE_WORD, 96), WizDirect(AREA_T, OPSIZE_WORD, 32)};
    for (const ADDRESS_STRUCT& candidate : candidates)
    {
        COperand operand;
        operand.SetAddress(candidate);
        if (g_XrefDataMgr.isElementConflicted(operand, 1) == 0)
        {
            pConfig->SetSampleTimerAddress(candidate);
            return 0;
        }
    }
    // The configuration still gets an address when none is free, so the status has to be checked
    // to notice the conflict.
    pConfig->SetSampleTimerAddress(candidates[0]);
    return SC_WIZ_NO_SAMPLE_TIMER;
}

LONG PdWizardEncoders::FindPIDConfiguration(PdWizardConfiguration& base)
{
    // Looks up the loop's units first, then searches the data page for the first row of the loop
    // table and leaves the rest to DecodePIDConfiguration. Rows without operands or without an
    // address are passed over.
    return FindAs<EXPIDWizardConfiguration>(base, SC_WIZ_CONFIG_NOT_FOUND,
                                            [&](EXPIDWizardConfiguration& config) -> LONG
                                            {
                                                WIZ_ENCODE_STEP(FindPIDConfigurationPOUs(config));
                                                OpenBlockPage(config.GetDataPageName());
                                                const WORD rows = RowCount();
                                                const auto start = static_cast<WORD>(config.GetStartingAddressOffset());
                                                for (WORD row = 0; row < rows; ++row)
                                                {
                                                    ADDRESS_STRUCT address;
                                                    if (RowOperands(row) == 0 || !RowAddressIfAny(row, address))
                                                        continue;
                                                    // Both offsets are compared as 16-bit values. The
                                                    // size check keeps a row of another size at the same
                                                    // offset from being taken for the start of the
                                                    // table.
                                                    if (static_cast<WORD>(address.m_ulOffset) == start &&
                                                        address.m_eSize == OPSIZE_DWORD)
                                                    {
                                                        config.m_nFirstLoopRow = row;
                                                        return DecodePIDConfiguration(config);
                                                    }
                                                }
                                                return SC_WIZ_CONFIG_NOT_FOUND;
                                            });
}

// Reads the tuning values back from the rows after m_nFirstLoopRow, which FindPIDConfiguration
// must have set. The data page has to be open already.
LONG PdWizardEncoders::DecodePIDConfiguration(EXPIDWizardConfiguration& config)
{
    // The auto-tune values are preset to these figures and are not read from the rows.
    config.m_fAutoTuneDeviation = 0.08F;
    config.m_fAutoTuneHysteresis = 0.02F;
    config.m_fInitialOutputStep = 0.1F;
    config.m_fWatchdogTime = 7200.0F;
    const WORD rows = RowCount();
    const DWORD s = config.GetStartingAddressOffset();
    // Offsets of gain, sample time, integral time, derivative time and the row that ends the
    // search. For a table at 100 these are 112, 116, 120, 124 and 132. They must match the order
    // in which EncodePIDDataBlock writes its reals.
    const DWORD expected[] = {12, 16, 20, 24, 32};
    int step = 0;
    for (WORD row = static_cast<WORD>(config.m_nFirstLoopRow + 1); row < rows; ++row)
    {
        ADDRESS_STRUCT address;
        if (RowOperands(row) == 0 || !RowAddressIfAny(row, address))
            continue;
        // The step moves on only at a match, so rows in between, such as the real at offset 28,
        // are skipped. The rows must come in ascending order to be found. The index stays within
        // the array because step 4 returns.
        if (address.m_eSize != OPSIZE_DWORD || address.m_ulOffset != s + expected[step])
            continue;
        const float value = WizReal(RowValue(row).m_Data.m_ulValue);
        switch (step)
        {
        case 0:
            config.SetGain(value);
            break;
        case 1:
            config.SetSampleTime(value);
            break;
        case 2:
            config.SetIntegralTime(value);
            break;
        case 3:
            config.SetDerivativeTime(value);
            break;
        default:
            // The row at offset 32 gives no value but marks the end of the range that
            // RemoveExistingPIDConfiguration passes to RemoveBlock.
            config.m_nLastLoopRow = row;
            return 0;
        }
        ++step;
    }
    // Values found before the missing row have already been stored in the configuration.
    return SC_WIZ_PID_TABLE_INCOMPLETE;
}

// ---- removal ----

void PdWizardEncoders::RemoveExistingPIDConfiguration(EXPIDWizardConfiguration& config)
{
    const CString password = PIDPassword();
    // Uses the row range found by the decoding, so that has to come first for an existing loop.
    RemoveBlock(config.GetDataPageName(), password, config.m_nFirstLoopRow, config.m_nLastLoopRow);
    Pd_ID unit;
    // Removal goes by the current names. The new names replace them further down, once the old
    // units have been dealt with, and the generation that follows uses the new ones.
    RemoveUnit(config.m_strInterruptName, password, unit);
    const bool bRenamed = !config.m_strNewSubroutineName.IsEmpty();
    ReplaceUnit(config.m_strSubroutineName, config.m_strNewSubroutineName, password, bRenamed,
                config.GetUpdateType() != 1);
    if (!config.m_strNewInterruptName.IsEmpty())
        config.m_strInterruptName = config.m_strNewInterruptName;
    if (bRenamed)
        config.m_strSubroutineName = config.m_strNewSubroutineName;
    RemoveSymbolTable(config.GetSymTableName());
}

// Sorts out which of the loop's two units are present. For a unit that is found, the new name is
// set to the same text and the old name stays. For one that is missing, the name moves to the new
// field and the old field becomes empty.
LONG PdWizardEncoders::FindPIDConfigurationPOUs(EXPIDWizardConfiguration& config)
{
    WORD count = 0;
    if (const LONG status = g_PouDataMgr.GetCount(1003, count); status < 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID id;
        if (const LONG status = g_PouDataMgr.GetId(1003, i, id); status < 0)
            return status;
        PdString name;
        if (const LONG status = g_PouDataMgr.GetName(id, name); status < 0)
            return status;
        if (name.m_Text == config.m_strInterruptName)
            config.m_strNewInterruptName = name.m_Text;
        if (name.m_Text == config.m_strSubroutineName)
            config.m_strNewSubroutineName = name.m_Text;
    }
    if (config.m_strNewInterruptName.IsEmpty())
    {
        // Applies when no unit matched and no new name was set beforehand. For example, a missing
        // "PID0_CTRL" leaves that text in the new name and an empty current name.
        config.m_strNewInterruptName = config.m_strInterruptName;
        config.m_strInterruptName.Empty();
    }
    if (config.m_strNewSubroutineName.IsEmpty())
    {
        config.m_strNewSubroutineName = config.m_strSubroutineName;
        config.m_strSubroutineName.Empty();
    }
    return 0;
}

// ---- symbols and loop table ----

void PdWizardEncoders::EncodePIDSymbols(EXPIDWizardConfiguration& config)
{
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    const PidLayout at(config);
    const int loop = config.GetLoopNumber();
    // The format must contain one %d for the loop number: "PID%d_Gain" becomes "PID0_Gain" for
    // loop 0.
    const auto name = [loop](const char* format)
    {
        CString text;
        text.Format(format, loop);
        return text;
    };
    const auto comment = [loop](int id) { return WizFormat(id, {loop}); };
    // The loop's symbols go through this helper, and a failed insertion ends the remaining ones.
    // EncodePID catches that status and carries on.
    const auto put = [&](const char* format, const ADDRESS_STRUCT& address, DWORD type, const CString& text)
    { WIZ_ENCODE_STEP(InsertSymbol(name(format), address, type, text)); };
    using S = EXPIDWizardConfiguration;
    // The table symbol and the process value share offset 0 but differ in size, one being a byte
    // and the other a double word.
    put("PID%d_Table", at.Table(0, OPSIZE_BYTE), 4, comment(11393));
    const struct
    {
        const char* m_pName;
        DWORD m_nOffset;
        int m_nComment;
        int m_nSymbol;
    } reals[] = {{"PID%d_PV", 0, 11394, S::SYM_PV},
                 {"PID%d_SP", 4, 11395, S::SYM_SETPOINT},
                 {"PID%d_Output", 8, 11396, S::SYM_OUTPUT},
                 {"PID%d_Gain", 12, 11397, S::SYM_GAIN},
                 {"PID%d_SampleTime", 16, 11398, S::SYM_SAMPLE_TIME},
                 {"PID%d_I_Time", 20, 11399, S::SYM_INTEGRAL_TIME},
                 {"PID%d_D_Time", 24, 11400, S::SYM_DERIVATIVE_TIME}};
    for (const auto& real : reals)
    {
        // The address is recorded before the symbol is inserted, so a failed insertion does not
        // lose it.
        config.m_SymbolAddresses[real.m_nSymbol] = at.Table(real.m_nOffset);
        put(real.m_pName, at.Table(real.m_nOffset), 4096, comment(real.m_nComment));
    }
    config.m_SampleCounter = at.Counter();
    put("PID%d_D_Counter", at.Counter(), 64, CString());
    // The status byte and mode bit have symbols only with manual control; without it the digital
    // timer may occupy that byte.
    if (at.manual)
    {
        config.m_SymbolAddresses[S::SYM_STATUS] = at.Status();
        config.m_ModeBit = at.ModeBit();
        put("PID%d_WS", at.Status(), 4, CString());
        put("PID%d_Mode", at.ModeBit(), 2, CString());
    }
    if (at.digital)
    {
        config.m_SymbolAddresses[S::SYM_DO_TIMER] = at.CycleTimer();
        config.m_SymbolAddresses[S::SYM_DO_ON_TIME] = at.OnTime();
        put("PID%d_Dig_Timer", at.CycleTimer(), 128, CString());
        put("PID%d_Output_D", at.OnTime(), 128, CString());
    }
    if (config.GetEnableHighAlarm() != 0)
    {
        config.m_SymbolAddresses[S::SYM_HIGH_ALARM] = at.HighLimit();
        put("PID%d_High_Alarm", at.HighLimit(), 4096, WizLoadText(10401));
    }
    if (config.GetEnableLowAlarm() != 0)
    {
        config.m_SymbolAddresses[S::SYM_LOW_ALARM] = at.LowLimit();
        put("PID%d_Low_Alarm", at.LowLimit(), 4096, WizLoadText(10402));
    }
}

void PdWizardEncoders::EncodePIDDataBlock(EXPIDWizardConfiguration& config)
{
    const PidLayout at(config);
    WORD row = BeginDataPage(config.GetDataPageName(), PIDPassword(),
                             {WizLoadText(11342), WizFormat(11343, {config.GetLoopNumber()})});
    const auto real = [&](DWORD offset, double value, int commentId)
    {
        const CString comment = WizLoadText(commentId);
        PutRow(row, at.Table(offset), WizValue(LITERAL_REAL, OPSIZE_DWORD, WizRealBits(value)), &comment);
    };
    // Nine reals at offsets 0 to 32. Process value, setpoint and output start at zero, and index 3
    // puts the gain at offset 12 with text 11347. DecodePIDConfiguration looks for the tuning
    // values at these places.
    const double tuning[] = {
        0.0, 0.0, 0.0, config.GetGain(), config.GetSampleTime(), config.GetIntegralTime(), config.GetDerivativeTime(),
        0.0, 0.0};
    for (int i = 0; i < 9; ++i)
        real(static_cast<DWORD>(4 * i), tuning[i], 11344 + i);
    CString comment = WizLoadText(16176);
    // The four characters fill offsets 36 to 39, and the single bytes follow from 40. The
    // auto-tune options end up at offset 43.
    PutRow(row, at.Table(36, OPSIZE_BYTE), CString("PIDA"), &comment);
    const DWORD bytes[] = {0, 0, 0, static_cast<DWORD>(config.m_nAutoTuneOptions)};
    for (int i = 0; i < 4; ++i)
    {
        comment = WizLoadText(16163 + i);
        PutRow(row, at.Table(static_cast<DWORD>(40 + i), OPSIZE_BYTE), WizValue(LITERAL_HEX, OPSIZE_BYTE, bytes[i]),
               &comment);
    }
    real(44, config.m_fAutoTuneDeviation, 16167);
    real(48, config.m_fAutoTuneHysteresis, 16168);
    real(52, config.m_fInitialOutputStep, 16169);
    real(56, config.m_fWatchdogTime, 16170);
    // Five zeros at offsets 60 to 76, so the fixed part of the table ends at 80. The alarm limits
    // further down are placed relative to the configured table length.
    for (int i = 0; i < 5; ++i)
        real(static_cast<DWORD>(60 + 4 * i), 0.0, 16171 + i);
    // Table() adds the start offset itself, so the offset here is relative. The result is the same
    // address as HighLimit().
    if (config.GetEnableHighAlarm() != 0)
        real(at.len + 32, config.GetHighAlarmLimit(), 10401);
    if (config.GetEnableLowAlarm() != 0)
        real(at.len + 36, config.GetLowAlarmLimit(), 10402);
}

// ---- the routines ----

void PdWizardEncoders::AllocatePIDCommonINT(EXPIDWizardConfiguration& config)
{
    // The routine is the loops' shared one: the one generated before is replaced, never
    // doubled.
    Pd_ID unit;
    RemoveUnit(config.m_strInterruptName, PIDPassword(), unit);
    Pd_ID id;
    // Creates the unit ahead of its contents, because the initialization subroutine has to name
    // the routine's id before the body exists. The password is the one that later removals use.
    g_WizDataMgr.GeneratePOU(PidIntType, config.m_strInterruptName, id);
    g_WizDataMgr.ProtectPOU(id, PIDPassword());
    config.m_InterruptId = id;
}

// Fills the parameter rows and, in step with them, works out the L address of each parameter. The
// two must stay in the same order, since the generated lines use the returned addresses and the
// rows define what lies there.
EXPIDParams PdWizardEncoders::GeneratePIDSubroutineParams(const EXPIDWizardConfiguration& config,
                                                          std::vector<WizParameterRow>& rows, WizParams& params)
{
    EXPIDParams local;
    const WORD first = m_Editor == 1 ? 0 : 1;
    int text = 0;
    // A text slot is used up only for a comment that is not empty. The names are string literals,
    // so the pointer kept in the row stays valid.
    const auto row = [&](WORD index, DWORD type, const char* name, const CString& comment)
    {
        WizParameterRow entry;
        entry.m_nRow = index;
        entry.m_nDataType = type;
        entry.m_pName = name;
        if (!comment.IsEmpty())
        {
            params.Text(text, comment);
            entry.m_Comment = WizText::FromParam(text++);
        }
        rows.push_back(entry);
    };
    const auto number = [](double value)
    {
        CString text;
        text.Format("%g", value);
        return text;
    };
    const PidLayout at(config);
    row(first, 64, "PV_I", WizFormat(11384, {number(config.GetInputLowRange()), number(config.GetInputHighRange())}));
    local.PV_I = WizDirect(AREA_L, OPSIZE_WORD, 0);
    row(first + 1, 4096, "Setpoint_R",
        WizFormat(11385, {number(config.GetSetpointLowRange()), number(config.GetSetpointHighRange())}));
    local.Setpoint_R = WizDirect(AREA_L, OPSIZE_DWORD, 2);
    WORD lastIn = first + 1;
    // Counts the used local memory in bits. The word at L0 and the real at L2 take six bytes, so
    // the next free bit is 48, or L6.0.
    DWORD bit = 48;
    if (at.manual)
    {
        row(first + 2, 2, "Auto_Manual", WizLoadText(11386));
        local.Auto_Manual = WizDirect(AREA_L, OPSIZE_BIT, 48);
        row(first + 3, 4096, "ManualOutput", WizLoadText(11387));
        // The mode bit takes up byte 6, so the real starts at byte 7 and ends at 10. That makes
        // byte 11, bit 88, the next free place.
        local.ManualOutput = WizDirect(AREA_L, OPSIZE_DWORD, 7);
        lastIn = first + 3;
        bit = 88;
    }
    WORD next = lastIn + 3;
    if (at.digital)
    {
        row(next++, 2, "Output", WizLoadText(11389));
        local.Output = WizDirect(AREA_L, OPSIZE_BIT, bit);
        bit += 1;
    }
    else
    {
        row(next++, 64, "Output",
            WizFormat(11388,
                      {static_cast<int>(config.GetOutputLowRange()), static_cast<int>(config.GetOutputHighRange())}));
        // The division is exact because the count is 48 or 88 here. Without manual control the
        // output is the word at L6 and the count becomes 64.
        local.Output = WizDirect(AREA_L, OPSIZE_WORD, bit / 8);
        bit += 16;
    }
    if (config.GetEnableHighAlarm() != 0)
    {
        row(next++, 2, "HighAlarm", WizFormat(11390, {number(config.GetHighAlarmLimit())}));
        local.HighAlarm = WizDirect(AREA_L, OPSIZE_BIT, bit++);
    }
    if (config.GetEnableLowAlarm() != 0)
    {
        row(next++, 2, "LowAlarm", WizFormat(11391, {number(config.GetLowAlarmLimit())}));
        local.LowAlarm = WizDirect(AREA_L, OPSIZE_BIT, bit++);
    }
    if (config.GetEnableModuleError() != 0)
    {
        row(next++, 2, "ModuleErr", WizFormat(11392, {static_cast<int>(config.GetAnalogModulePosition())}));
        local.ModuleErr = WizDirect(AREA_L, OPSIZE_BIT, bit++);
    }
    const WORD temp = static_cast<WORD>(next - 1 + 2);
    row(temp, 0x90, "Tmp_DI", CString());
    // Rounds up to a whole byte after the packed output bits. With manual control, a digital
    // output and both alarms the count is 91, which gives byte 12 for Tmp_DI and 16 for Tmp_R.
    const DWORD byte = (bit + 7) / 8;
    local.Tmp_DI = WizDirect(AREA_L, OPSIZE_DWORD, byte);
    row(temp + 1, 4096, "Tmp_R", CString());
    local.Tmp_R = WizDirect(AREA_L, OPSIZE_DWORD, byte + 4);
    return local;
}

// Writes the routine the user program calls: one-time setup, scaling of setpoint and input into
// the loop table, alarms, then scaling of the loop's output. The timed calculation itself is left
// to the shared interrupt routine.
void PdWizardEncoders::GeneratePIDInitSubroutine(EXPIDWizardConfiguration& config)
{
    const PidLayout at(config);
    const int loop = config.GetLoopNumber();
    WizPou pou;
    pou.m_nType = PidSbrType;
    pou.m_strName = config.m_strSubroutineName;
    pou.m_strPassword = PIDPassword();
    pou.m_strAuthor = WizLoadText(10260);
    pou.m_strComment = WizFormat(10019, {WizLoadText(10008)}) + WizLoadText(11339) +
                       WizFormat(10399, {loop, static_cast<int>(at.s)}) + WizFormat(11226, {config.m_strInterruptName});
    for (int id : {11227, 11228, 11230, 11231, 11232, 11233})
        pou.m_strComment += WizLoadText(id);
    WizParams params;
    const EXPIDParams local = GeneratePIDSubroutineParams(config, pou.m_Parameters, params);
    // Slots from 100 up keep these texts apart from the parameter comments, which count up from 0.
    params.Text(100, WizLoadText(11242)).Text(101, WizLoadText(11243)).Text(102, WizLoadText(11269));
    const ADDRESS_STRUCT timer = config.GetSampleTimerAddress();

    auto& nets = pou.m_Networks;
    // The setup lies between this network and the later one with the same number 0, and is tied to
    // the first scan.
    nets.push_back(PidNetwork({PidLine(513, {PidFirstScan}), PidLine(797, {PidUWord(0)})}));
    std::vector<WizLine> start = {PidLine(510, {PidAlwaysOn})};
    // Both branches give an interval of 100 ms: T32 and T96 count in milliseconds, and so do SMB34
    // and SMB35. The interrupt routine converts the sample time into tenths of a second, so
    // changing the 100 means changing that factor.
    if (config.GetTimerType() == 2)
        start.push_back(PidLine(855, {PidOp(timer), PidSWord(100)}));
    else
        start.push_back(PidLine(780, {PidUByte(100), PidOp(timer)}, WizText::FromParam(100)));
    // Must come before the next line, which puts the new id into the generated code.
    AllocatePIDCommonINT(config);
    start.push_back(PidLine(755, {PidUByte(config.m_InterruptId.offset), PidUByte(config.GetInterruptEventNumber())},
                            WizText::FromParam(101)));
    start.push_back(PidLine(753, {}));
    nets.push_back(PidNetwork(start));
    // The counter starts at the loop number instead of zero. Loops with equal sample times
    // therefore come due on different interrupts.
    std::vector<WizLine> counter = {PidLine(510, {PidAlwaysOn}), PidLine(781, {PidSWord(loop), PidOp(at.Counter())})};
    if (at.manual)
        counter.push_back(PidLine(780, {PidUByte(0), PidOp(at.Status())}));
    counter.push_back(PidLine(522, {}));
    counter.push_back(PidLine(715, {PidOp(at.Table(0, OPSIZE_BYTE)), PidUByte(loop)}));
    nets.push_back(PidNetwork(counter));
    nets.push_back(PidNetwork({PidLine(798, {PidUWord(0)})}));
    const double spLow = config.GetSetpointLowRange();
    const double spSpan = config.GetSetpointHighRange() - spLow;
    // Scales the setpoint to 0.0 to 1.0: with a range of 20 to 120, a setpoint of 70 becomes (70 -
    // 20) / 100 = 0.5. The span is the divisor and so must not be zero.
    nets.push_back(PidNetwork({PidLine(510, {PidAlwaysOn}), PidLine(711, {PidReal(spLow), PidOp(local.Setpoint_R)}),
                               PidLine(713, {PidReal(spSpan), PidOp(local.Setpoint_R)})}));
    // Adds two networks that hold a scaled value between 0.0 and 1.0. Both uses come before the
    // value is copied into the loop table, so the table gets the limited value.
    const auto clamp = [&](const ADDRESS_STRUCT& value)
    {
        nets.push_back(
            PidNetwork({PidLine(639, {PidReal(1.0), PidOp(value)}), PidLine(783, {PidReal(1.0), PidOp(value)})}));
        nets.push_back(
            PidNetwork({PidLine(636, {PidReal(0.0), PidOp(value)}), PidLine(783, {PidReal(0.0), PidOp(value)})}));
    };
    clamp(local.Setpoint_R);
    nets.push_back(
        PidNetwork({PidLine(510, {PidAlwaysOn}), PidLine(783, {PidOp(local.Setpoint_R), PidOp(at.Table(4))})}));
    // The mode bit follows Auto_Manual, and the interrupt routine tests that bit before it
    // calculates. In manual mode the caller's value goes to offset 8, the loop's output, instead.
    if (at.manual)
        nets.push_back(PidNetwork({PidLine(510, {PidOp(local.Auto_Manual)}), PidLine(532, {PidOp(at.ModeBit())}),
                                   PidLine(522, {}), PidLine(783, {PidOp(local.ManualOutput), PidOp(at.Table(8))})}));
    if (config.GetEnableModuleError() != 0)
    {
        // The special memory of an expansion module is a pair of bytes: the first identifies the
        // module, the second holds its errors. The network tests both.
        const auto id = static_cast<LONG>(config.GetModulesSpecialMemoryOffset());
        nets.push_back(
            PidNetwork({PidLine(573, {WizAddr(AREA_SM, OPSIZE_BYTE, id + 1), PidUByte(0)}, WizText::FromParam(102)),
                        PidLine(512, {WizBit(AREA_SM, id, 7)}), PidLine(515, {WizBit(AREA_SM, id, 4)}),
                        PidLine(513, {WizBit(AREA_SM, id, 2)}), PidLine(514, {WizBit(AREA_SM, id, 3)}),
                        PidLine(528, {}), PidLine(532, {PidOp(local.ModuleErr)})}));
    }
    const double inLow = config.GetInputLowRange();
    // The input is widened to 32 bits before the low end is subtracted, since a range of -32000 to
    // 32000 spans more than 16 bits hold. Example: 19200 in a range of 6400 to 32000 gives 12800 /
    // 25600 = 0.5.
    nets.push_back(PidNetwork({PidLine(510, {PidAlwaysOn}), PidLine(672, {PidOp(local.PV_I), PidOp(local.Tmp_DI)}),
                               PidLine(728, {PidSDWord(config.GetInputLowRange()), PidOp(local.Tmp_DI)}),
                               PidLine(674, {PidOp(local.Tmp_DI), PidOp(local.Tmp_R)}),
                               PidLine(713, {PidReal(config.GetInputHighRange() - inLow), PidOp(local.Tmp_R)})}));
    clamp(local.Tmp_R);
    nets.push_back(PidNetwork({PidLine(510, {PidAlwaysOn}), PidLine(783, {PidOp(local.Tmp_R), PidOp(at.Table(0))})}));
    // The comparison uses the scaled process value, so the limit has to be given on the same 0.0
    // to 1.0 scale. EncodePIDDataBlock writes it unchanged.
    if (config.GetEnableHighAlarm() != 0)
        nets.push_back(PidNetwork(
            {PidLine(630, {PidOp(at.Table(0)), PidOp(at.HighLimit())}), PidLine(532, {PidOp(local.HighAlarm)})}));
    if (config.GetEnableLowAlarm() != 0)
        nets.push_back(PidNetwork(
            {PidLine(633, {PidOp(at.Table(0)), PidOp(at.LowLimit())}), PidLine(532, {PidOp(local.LowAlarm)})}));
    if (at.digital)
    {
        // The cycle is turned from seconds into milliseconds, because SMW22 gives the last scan
        // time in milliseconds and the cycle timer adds it up.
        const double duty = config.GetDutyCycle() * 1000.0;
        nets.push_back(PidNetwork({PidLine(510, {PidAlwaysOn}),
                                   PidLine(672, {WizAddr(AREA_SM, OPSIZE_WORD, 22), PidOp(local.Tmp_DI)}),
                                   PidLine(726, {PidOp(local.Tmp_DI), PidOp(at.CycleTimer())})}));
        // The on-time is worked out anew when the cycle timer restarts, or on the first scan. A
        // cycle of 10 seconds and an output of 0.25 give 10000 and 2500. Tmp_R can be reused, as
        // the process value is already in the table.
        nets.push_back(PidNetwork({PidLine(612, {PidOp(at.CycleTimer()), PidSDWord(static_cast<LONG>(duty))}),
                                   PidLine(512, {PidFirstScan}), PidLine(782, {PidSDWord(0), PidOp(at.CycleTimer())}),
                                   PidLine(783, {PidOp(at.Table(8)), PidOp(local.Tmp_R)}),
                                   PidLine(712, {PidReal(duty), PidOp(local.Tmp_R)}),
                                   PidLine(675, {PidOp(local.Tmp_R), PidOp(at.OnTime())})}));
        // The output bit comes from comparing the on-time with the elapsed cycle time, so the
        // loop's output sets the share of the cycle in which it is on.
        nets.push_back(PidNetwork(
            {PidLine(618, {PidOp(at.OnTime()), PidOp(at.CycleTimer())}), PidLine(532, {PidOp(local.Output)})}));
    }
    else
    {
        const double outLow = config.GetOutputLowRange();
        // Reverses the input scaling: an output of 0.5 in a range of 6400 to 32000 becomes 12800,
        // plus 6400 makes 19200. The low end is added in 32 bits before the value is narrowed to a
        // word.
        nets.push_back(PidNetwork({PidLine(510, {PidAlwaysOn}), PidLine(783, {PidOp(at.Table(8)), PidOp(local.Tmp_R)}),
                                   PidLine(712, {PidReal(config.GetOutputHighRange() - outLow), PidOp(local.Tmp_R)}),
                                   PidLine(675, {PidOp(local.Tmp_R), PidOp(local.Tmp_DI)}),
                                   PidLine(726, {PidSDWord(static_cast<LONG>(outLow)), PidOp(local.Tmp_DI)}),
                                   PidLine(673, {PidOp(local.Tmp_DI), PidOp(local.Output)})}));
    }
    // Never runs: makes the loop's whole area appear as used in the cross reference.
    std::vector<WizLine> area = {PidLine(513, {PidAlwaysOn})};
    for (int done = 0; done < config.CalculateConfigSize(); done += 255)
    {
        // The length operand is an unsigned byte, so larger areas are split: 600 bytes become
        // pieces of 255, 255 and 90. Source and destination are the same address.
        const int piece = std::min(255, config.CalculateConfigSize() - done);
        const ADDRESS_STRUCT from = WizDirect(AREA_V, OPSIZE_BYTE, at.s + static_cast<DWORD>(done));
        area.push_back(PidLine(784, {PidOp(from), PidOp(from), PidUByte(piece)}));
    }
    nets.push_back(PidNetwork(area));
    WizEmitPou(g_WizDataMgr, pou, params);
}

// Appends one loop's part of the shared interrupt routine: count the interrupt, leave early until
// the sample time is reached, then calculate.
void PdWizardEncoders::GeneratePIDCommonINTSection(std::vector<WizNetwork>& nets,
                                                   const EXPIDWizardConfiguration& config)
{
    const PidLayout at(config);
    const int loop = config.GetLoopNumber();
    if (config.GetTimerType() == 2)
        nets.push_back(PidNetwork(
            {PidLine(510, {PidAlwaysOn}), PidLine(781, {PidSWord(0), PidOp(config.GetSampleTimerAddress())})}));
    nets.push_back(PidNetwork({PidLine(510, {PidAlwaysOn}), PidLine(736, {PidOp(at.Counter())})}));
    // One tick is a tenth of a second, rounded to the nearest: 1.0 gives 10 and 0.25 gives 3. The
    // result must fit a signed 16-bit word, so the sample time may be at most 3276.7 seconds.
    const auto ticks = static_cast<LONG>(static_cast<short>(static_cast<int>(config.GetSampleTime() * 10.0 + 0.5)));
    // The counter returns to zero when it reaches the ticks; otherwise the rest of this section is
    // passed over. The loop number marks both ends of the section, so loop numbers have to be
    // unique within the routine.
    nets.push_back(PidNetwork({PidLine(594, {PidOp(at.Counter()), PidSWord(ticks)}),
                               PidLine(781, {PidSWord(0), PidOp(at.Counter())}), PidLine(522, {}),
                               PidLine(797, {PidUWord(loop)})}));
    // With manual control the calculation depends on the mode bit, so the output set by hand is
    // not overwritten by it.
    nets.push_back(PidNetwork({PidLine(510, {at.manual ? PidOp(at.ModeBit()) : PidAlwaysOn}),
                               PidLine(715, {PidOp(at.Table(0, OPSIZE_BYTE)), PidUByte(loop)})}));
    nets.push_back(PidNetwork({PidLine(798, {PidUWord(loop)})}));
}

// Rebuilds the routine from scratch for the loops of the project, since they share it. Other loops
// come from their stored configurations, while the current one comes from the object passed in,
// whose values may be newer than the stored ones.
void PdWizardEncoders::GeneratePIDInterruptRoutine(EXPIDWizardConfiguration& config)
{
    WizPou pou;
    pou.m_nType = PidIntType;
    pou.m_strName = config.m_strInterruptName;
    pou.m_strPassword = PIDPassword();
    pou.m_strAuthor = WizLoadText(10260);
    const CString head = WizFormat(10019, {WizLoadText(10008)}) + WizLoadText(10021);
    // The result of one formatting step is the format of the next, so the loaded texts must keep
    // their placeholders in this order.
    const CString body = WizFormat(head, {WizLoadText(11261)}) + WizLoadText(11262);
    pou.m_strComment = WizFormat(body, {"\"" + config.m_strSubroutineName + "\""});
    int count = 0;
    WIZ_ENCODE_STEP(g_PrjDataMgr.GetNumPIDWizardConfigs(count));
    bool bPlaced = false;
    for (int i = 0; i < count; ++i)
    {
        // Lives for one pass of the loop. That is enough, because the section helper uses the
        // configuration just during its call.
        std::unique_ptr<PdWizardConfiguration> pStored;
        WIZ_ENCODE_STEP(g_PrjDataMgr.GetPIDWizardConfigAt(i, pStored));
        const auto* pLoop = dynamic_cast<const EXPIDWizardConfiguration*>(pStored.get());
        if (pLoop == nullptr)
            continue;
        if (pLoop->GetLoopNumber() != config.GetLoopNumber())
            GeneratePIDCommonINTSection(pou.m_Networks, *pLoop);
        else if (config.GetUpdateType() != 1)
        {
            GeneratePIDCommonINTSection(pou.m_Networks, config);
            bPlaced = true;
        }
    }
    // A loop that has not been stored yet is not met in the search and is added at the end. With
    // update type 1 its section is left out in both places.
    if (!bPlaced && config.GetUpdateType() != 1)
        GeneratePIDCommonINTSection(pou.m_Networks, config);
    // The initialization subroutine already carries the id from AllocatePIDCommonINT, so the
    // routine has to be emitted under the same name.
    config.m_InterruptId = WizEmitPou(g_WizDataMgr, pou, WizParams());
}
