// EXPIDWizardConfiguration: one PID loop of the PID wizard (type 2): loop number, scaling,
// tuning and auto-tune values, alarms, manual mode, the sample timer that clocks the loop's
// interrupt and the names of the loop's two program units. EXPIDParams: the local addresses
// of the loop subroutine's parameters.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>

// Carries the state of one loop between three forms: the live fields, the project stream (Store
// and Retrieve) and the description parameter (CreateDescriptionParam and
// InitFromDescriptionParam). The loop number doubles as the key of the PdWizardKind interface and
// as the base object's unique identifier, so it has to change through SetLoopNumber. A move runs
// in two steps: the target number and new names are set aside first, then MoveConfig adopts the
// number. The length of the loop table decides both the memory the configuration needs and whether
// the loop can auto-tune. The inline setters store what they get without range checks, so limits
// are the caller's concern.
extern const GUID g_exPIDWizardConfigurationID;

using ePID_SCALING_TYPE = LONG;
using ePID_OUTPUT_TYPE = LONG;
using TIMER_TYPE = int;
using INTERRUPT_TIMER_TYPE = int;
using INTERRUPT_TIMER_EVENT = int;

// A plain set of addresses, kept apart from the configuration: neither class holds the other, so
// the two must be passed together where both are needed.
class EXPIDParams
{
public:
    EXPIDParams();

    ADDRESS_STRUCT Setpoint_R;
    ADDRESS_STRUCT PV_I;
    ADDRESS_STRUCT Auto_Manual;
    ADDRESS_STRUCT ManualOutput;
    ADDRESS_STRUCT Output;
    ADDRESS_STRUCT HighAlarm;
    ADDRESS_STRUCT LowAlarm;
    ADDRESS_STRUCT ModuleErr;
    ADDRESS_STRUCT Tmp_DI;
    ADDRESS_STRUCT Tmp_R;
};

// Project stream after the base record: version 2 and the loop's fields (the tuning values
// themselves live in the loop table of the data page); the legacy layout of base form 0 is
// read too. Description parameter after the base part: version 2, 0, the two names and the
// loop's fields, 108 bytes and the names.
class EXPIDWizardConfiguration : public PdWizardConfiguration, public PdWizardKind
{
public:
    static constexpr int TitleTextId = 10028;
    // The one length that counts as auto-tunable; IsLoopAutoTunable tests for equality, so 36 or
    // any other value reads as not tunable.
    static constexpr int AutoTuneTableLength = 80;
    static constexpr int LegacyTableLength = 36;
    // The addresses of the loop's symbols as the encoder assigns them.
    enum eSYMBOL : int
    {
        // The numbering starts at 0 and runs without gaps because SYM_COUNT sizes
        // m_SymbolAddresses. A new symbol belongs before SYM_COUNT; inserting one in the middle
        // shifts the positions of those after it.
        SYM_PV = 0,
        SYM_SETPOINT,
        SYM_OUTPUT,
        SYM_GAIN,
        SYM_SAMPLE_TIME,
        SYM_INTEGRAL_TIME,
        SYM_DERIVATIVE_TIME,
        SYM_STATUS,
        SYM_DO_TIMER,
        SYM_DO_ON_TIME,
        SYM_HIGH_ALARM,
        SYM_LOW_ALARM,
        // Not a symbol but their number, 12, and therefore not a valid index.
        SYM_COUNT
    };

    // Explicit, so a bare PdObject pointer is never turned into a loop configuration by accident;
    // without an argument the container is null.
    explicit EXPIDWizardConfiguration(PdObject* pContainer = nullptr);
    EXPIDWizardConfiguration(const EXPIDWizardConfiguration& other);
    ~EXPIDWizardConfiguration() override;

    // The virtual form lets code that knows only PdObject copy a loop; the overload below serves
    // callers that have the concrete type.
    PdObject& operator=(const PdObject* pSource) override;
    EXPIDWizardConfiguration& operator=(const EXPIDWizardConfiguration& other);
    const GUID& GetClsId() const override;
    // The result is untyped, so the caller's cast adjusts nothing. With two base classes the
    // PdObject part and the PdWizardKind part lie at different addresses, and the pointer must be
    // cast to exactly the type the identifier stands for.
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    bool HasOwnStream() const override { return true; }
    void Store(CCompMemFile& file) const override;
    // Throws SC_RECORD_VERSION_UNKNOWN on a version it does not know.
    int Retrieve(CCompMemFile& file) override;
    // Has to agree with what CreateDescriptionParam writes: that method gets a bare cursor with no
    // length, so the buffer must be big enough beforehand. A field added to one needs the same
    // change in the other and in InitFromDescriptionParam.
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    // The loop table plus 40 bytes: 80 + 40 = 120 for an auto-tune table, 36 + 40 = 76 for a
    // legacy one.
    int CalculateConfigSize() const override { return m_nPIDTableLength + 40; }
    // Needs SetMoveToLoopNumber first: the target starts at -1, and that value would become both
    // loop number and identifier. The new names are not copied here.
    void MoveConfig() override { SetLoopNumber(m_nMoveToLoopNumber); }
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardTitle(int nTextId, int bWithName) const override;
    CString GetWizardUIExtensionString() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    CString GetCompletionUsageText() const override;
    void AddTreeNodesForConfig() override;
    // The loop's report: parameters, input, output and alarms.
    void Print(EXPrintData& data) const override;
    void Dump(CDumpContext& dc) const override;

    // PdWizardKind.
    bool GetKey(LONG& key) const override
    {
        // Succeeds even for a loop that has no number yet; the key is then -1.
        key = m_nLoopNumber;
        return true;
    }
    bool SetKey(LONG key) override
    {
        // Goes through SetLoopNumber rather than the field so that the unique identifier follows
        // the key.
        SetLoopNumber(key);
        return true;
    }
    bool GetNewKey(LONG& key) const override
    {
        // The target of a move, or -1 while none has been set; the return value does not tell the
        // two apart.
        key = m_nMoveToLoopNumber;
        return true;
    }
    int InitializeFromRegistry() override;
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    BOOL IsLoopAutoTunable() const override { return m_nPIDTableLength == AutoTuneTableLength ? TRUE : FALSE; }
    // Changes the length only and leaves the tuning fields alone. A 36-byte loop then needs 120
    // bytes instead of 76, so a size calculated earlier no longer holds.
    void ConvertLoopToAutoTune() override { m_nPIDTableLength = AutoTuneTableLength; }
    // Any nonzero BOOL is reduced to 1, so the field holds 0 or 1 after this call.
    void SetSharedRoutine(BOOL bShared) override { m_bKeepInterrupt = bShared != FALSE ? 1 : 0; }
    // Returns a copy; changing it does not touch the loop until it is handed to
    // SetSampleTimerAddress.
    ADDRESS_STRUCT GetSampleTimerAddress() const override { return m_SampleTimer; }
    void SetSampleTimerAddress(const ADDRESS_STRUCT& address) override { m_SampleTimer = address; }

    int GetMoveToLoopNumber() const { return m_nMoveToLoopNumber; }
    // Only notes the target; the loop keeps its number and identifier until MoveConfig runs.
    void SetMoveToLoopNumber(int nLoop) { m_nMoveToLoopNumber = nLoop; }
    int GetLoopNumber() const { return m_nLoopNumber; }
    // Keeps the number and the base object's identifier equal. Assigning m_nLoopNumber directly
    // would leave the identifier at its old value.
    void SetLoopNumber(int nLoop)
    {
        m_nLoopNumber = nLoop;
        SetUniqueIdentifier(nLoop);
    }
    float GetSetpointHighRange() const { return m_fSetpointHigh; }
    float GetSetpointLowRange() const { return m_fSetpointLow; }
    float GetSampleTime() const { return m_fSampleTime; }
    void SetSampleTime(float value) { m_fSampleTime = value; }
    float GetGain() const { return m_fGain; }
    void SetGain(float value) { m_fGain = value; }
    float GetIntegralTime() const { return m_fIntegralTime; }
    void SetIntegralTime(float value) { m_fIntegralTime = value; }
    float GetDerivativeTime() const { return m_fDerivativeTime; }
    void SetDerivativeTime(float value) { m_fDerivativeTime = value; }
    ePID_SCALING_TYPE GetInputScalingType() const { return m_nInputScaling; }
    void SetInputScalingType(ePID_SCALING_TYPE type) { m_nInputScaling = type; }
    int GetInput20Percent() const { return m_bInput20Percent; }
    void SetInput20Percent(int value) { m_bInput20Percent = value; }
    int GetInputFiltering() const { return m_bInputFiltering; }
    void SetInputFiltering(int value) { m_bInputFiltering = value; }
    ePID_SCALING_TYPE GetOutputScalingType() const { return m_nOutputScaling; }
    void SetOutputScalingType(ePID_SCALING_TYPE type) { m_nOutputScaling = type; }
    int GetOutput20Percent() const { return m_bOutput20Percent; }
    void SetOutput20Percent(int value) { m_bOutput20Percent = value; }
    ePID_OUTPUT_TYPE GetOutputType() const { return m_nOutputType; }
    void SetOutputType(ePID_OUTPUT_TYPE type) { m_nOutputType = type; }
    float GetDutyCycle() const { return m_fDutyCycle; }
    int GetInputLowRange() const { return m_nInputLow; }
    void SetInputLowRange(int value) { m_nInputLow = value; }
    int GetInputHighRange() const { return m_nInputHigh; }
    void SetInputHighRange(int value) { m_nInputHigh = value; }
    float GetOutputLowRange() const { return m_fOutputLow; }
    void SetOutputLowRange(float value) { m_fOutputLow = value; }
    float GetOutputHighRange() const { return m_fOutputHigh; }
    void SetOutputHighRange(float value) { m_fOutputHigh = value; }
    int GetEnableLowAlarm() const { return m_bLowAlarm; }
    // Switches the alarm without touching its limit, so turning it off and on again brings back
    // the same limit.
    void SetEnableLowAlarm(int value) { m_bLowAlarm = value; }
    float GetLowAlarmLimit() const { return m_fLowAlarmLimit; }
    void SetLowAlarmLimit(float value) { m_fLowAlarmLimit = value; }
    int GetEnableHighAlarm() const { return m_bHighAlarm; }
    void SetEnableHighAlarm(int value) { m_bHighAlarm = value; }
    float GetHighAlarmLimit() const { return m_fHighAlarmLimit; }
    void SetHighAlarmLimit(float value) { m_fHighAlarmLimit = value; }
    int GetEnableModuleError() const { return m_bModuleError; }
    void SetEnableModuleError(int value) { m_bModuleError = value; }
    unsigned int GetAnalogModulePosition() const { return m_nAnalogModulePosition; }
    // The field is 16 bits wide, so the position must lie in 0 to 65535; 65536 would be stored as
    // 0.
    void SetAnalogModulePosition(unsigned int position) { m_nAnalogModulePosition = static_cast<WORD>(position); }
    int GetEnableManualControl() const { return m_bManualControl; }
    void SetEnableManualControl(int value) { m_bManualControl = value; }
    // The auto-tune parameters the tuning panel writes back (tune configuration byte in the
    // options: bits 0 and 1 automatic hysteresis and deviation, bits 2 and 3 the response).
    float GetAutoTuneHysteresis() const { return m_fAutoTuneHysteresis; }
    void SetAutoTuneHysteresis(float value) { m_fAutoTuneHysteresis = value; }
    float GetAutoTuneDeviation() const { return m_fAutoTuneDeviation; }
    void SetAutoTuneDeviation(float value) { m_fAutoTuneDeviation = value; }
    int GetAutoTuneOptions() const { return m_nAutoTuneOptions; }
    void SetAutoTuneOptions(int value) { m_nAutoTuneOptions = value; }
    float GetInitialOutputStep() const { return m_fInitialOutputStep; }
    void SetInitialOutputStep(float value) { m_fInitialOutputStep = value; }
    float GetWatchdogTime() const { return m_fWatchdogTime; }
    void SetWatchdogTime(float value) { m_fWatchdogTime = value; }
    int GetPIDTableLength() const { return m_nPIDTableLength; }
    void SetPIDTableLength(int nLength) { m_nPIDTableLength = nLength; }

    // The analog module's identification byte in special memory (8 + 2 p for p 0 to 6,
    // else 0); its error byte follows.
    int GetModulesSpecialMemoryOffset() const;
    // 1 timed interrupt; 2, 3, 4 the timers of 1, 10 and 100 ms.
    TIMER_TYPE GetTimerType() const;
    CString GetTimerResolutionString() const;
    // 0 a timer other than T96, 1 T96, 2 and 3 the two timed-interrupt registers.
    INTERRUPT_TIMER_TYPE GetInterruptTimerType() const;
    INTERRUPT_TIMER_EVENT GetInterruptEventNumber() const;
    static CString GetScalingTypeString(ePID_SCALING_TYPE type);
    static CString GetOutputTypeString(ePID_OUTPUT_TYPE type);

    // Never stored.
    int m_nMoveToLoopNumber = -1;
    // This name and the next take the place of the stored ones while the update type is 2.
    CString m_strNewSubroutineName;
    CString m_strNewInterruptName;
    int m_nFirstLoopRow = -1;
    int m_nLastLoopRow = -1;
    Pd_ID m_InterruptId;
    ADDRESS_STRUCT m_SymbolAddresses[SYM_COUNT];

    int m_nLoopNumber = -1;
    ADDRESS_STRUCT m_SampleTimer;
    int m_nReserved = 1;
    // The setpoint range has getters but no setters, so a change is made on these public fields.
    float m_fSetpointHigh = 100.0F;
    float m_fSetpointLow = 0.0F;
    float m_fSampleTime = 1.0F;
    float m_fGain = 1.0F;
    float m_fIntegralTime = 10.0F;
    float m_fDerivativeTime = 0.0F;
    // A second set of tuning values with the same defaults as the first. GetGain, GetIntegralTime
    // and GetDerivativeTime read the first set, and their setters leave this one unchanged.
    float m_fGain2 = 1.0F;
    float m_fIntegralTime2 = 10.0F;
    float m_fDerivativeTime2 = 0.0F;
    float m_fAutoTuneHysteresis = 0.02F;
    float m_fAutoTuneDeviation = 0.08F;
    // 3 is binary 0011: hysteresis and deviation start out automatic and both response bits are
    // clear. Setting bit 2 as well would give 3 + 4 = 7.
    int m_nAutoTuneOptions = 3;
    float m_fInitialOutputStep = 0.1F;
    float m_fWatchdogTime = 7200.0F;
    int m_nResponseOption = 1;
    ePID_SCALING_TYPE m_nInputScaling = 0;
    int m_bInput20Percent = 0;
    int m_bInputFiltering = 0;
    ePID_SCALING_TYPE m_nOutputScaling = 0;
    int m_bOutput20Percent = 0;
    ePID_OUTPUT_TYPE m_nOutputType = 0;
    float m_fDutyCycle = 1.0F;
    int m_nInputLow = 0;
    int m_nInputHigh = 32000;
    float m_fOutputLow = 0.0F;
    float m_fOutputHigh = 32000.0F;
    int m_bLowAlarm = 0;
    float m_fLowAlarmLimit = 0.1F;
    int m_bHighAlarm = 0;
    float m_fHighAlarmLimit = 0.9F;
    int m_bModuleError = 0;
    WORD m_nAnalogModulePosition = 0;
    int m_bManualControl = 0;
    CString m_strSubroutineName;
    CString m_strInterruptName;
    // A new loop is therefore auto-tunable from the start and takes 120 bytes.
    int m_nPIDTableLength = AutoTuneTableLength;
    int m_bKeepInterrupt = 0;
    ADDRESS_STRUCT m_SampleCounter;
    ADDRESS_STRUCT m_ModeBit;

private:
    void RetrieveLegacy(CCompMemFile& file);
    void ResetUnstored();
    // The choice depends on the update type alone: with type 2 the new name is returned even if it
    // is still empty, with no fallback to the stored one.
    CString CurrentSubroutineName() const
    {
        return GetUpdateType() == 2 ? m_strNewSubroutineName : m_strSubroutineName;
    }
    // Tests the same condition as CurrentSubroutineName, so the two names come from the same set;
    // a change to one condition has to be made in both.
    CString CurrentInterruptName() const { return GetUpdateType() == 2 ? m_strNewInterruptName : m_strInterruptName; }
};
