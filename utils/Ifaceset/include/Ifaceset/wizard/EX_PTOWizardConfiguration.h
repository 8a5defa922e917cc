// EX_PTOWizardConfiguration: the motion wizard's configuration of one built-in pulse output
// (type 132), as a pulse-train output with up to 25 profiles or as a pulse-width-modulated
// output. The pulse generator model and the position-control settings come from its second
// base; the pulse generator number is the configuration's unique identifier.
#pragma once

#include <Ifaceset/motion/EX_PTOProfileModel.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>

extern const GUID g_exPTOWizardConfigurationID;

enum ePULSE_CONFIG_TYPE : int
{
    ePULSE_CONFIG_PTO = 0,
    ePULSE_CONFIG_PWM = 1,
};

// The built-in pulse output a pulse-output configuration drives: 0 at Q0.0, 1 at Q0.1.
enum ePULSE_GENERATOR : LONG
{
    ePULSE_GENERATOR_0 = 0,
    ePULSE_GENERATOR_1 = 1,
};

enum eTIME_BASE : int
{
    eTIME_BASE_0 = 0,
    eTIME_BASE_1 = 1,
};

// Project stream after the common record and the position-control record: format 0, the
// control, manual, run, load-position and advance routine names, the profiles, the type,
// generator, time base and counter bytes and the clock (32). Description parameter: format 0,
// 0, the four bytes, clock, maximum and start speed, ramp times, the five names, the profiles
// by mode.
class EX_PTOWizardConfiguration : public PdWizardConfiguration, public EX_PTOProfileModel, public PdWizardKind
{
public:
    static constexpr int TitleTextId = 12674;

    explicit EX_PTOWizardConfiguration(PdObject* pContainer = nullptr);
    EX_PTOWizardConfiguration(const EX_PTOWizardConfiguration& other);
    ~EX_PTOWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_PTOWizardConfiguration& operator=(const EX_PTOWizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    void Empty() override {}
    bool HasOwnStream() const override { return true; }
    void Copy(const EX_PTOWizardConfiguration& other) { *this = other; }

    // The position-control part re-initialised (29 steps, 25 profiles) and the wizard's
    // defaults read from the machine's settings (key PTOWizard of the product version), each
    // with its fallback: ramps 1000 ms, jerk 0, maximum speed 100000, start and jog speed
    // 5000, jog increment 1; then PTO on the first generator, time base 1, no counter.
    // Without the machine's settings the fallbacks are taken and the result is 0, else 1.
    int InitializeFromRegistry() override;

    // PdWizardKind: the pulse generator is the key, the generator of a move the new key; the
    // five subroutines by slot (control, manual or PWM run, run, load position, advance); the
    // position control through the forwarders below.
    bool GetKey(LONG& key) const override
    {
        key = m_ePulseGenerator;
        return true;
    }
    bool SetKey(LONG key) override
    {
        SetPulseGenerator(static_cast<ePULSE_GENERATOR>(key));
        return true;
    }
    bool GetNewKey(LONG& key) const override
    {
        key = m_eNewGenerator;
        return true;
    }
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    void SetClockFrequency(LONG hertz) override { EX_PTOProfileModel::SetClockFrequency(static_cast<int>(hertz)); }
    void SetUseEngineeringUnits(BOOL on) override { EX_PositionControlBase::SetUseEngineeringUnits(on); }
    void ValidateAndSetEngineeringUnitsString(const CString& text) override
    {
        EX_PositionControlBase::ValidateAndSetEngineeringUnitsString(text);
    }
    void ValidateAndSetAccelTime(LONG ms) override { EX_PositionControlBase::ValidateAndSetAccelTime(ms); }
    void ValidateAndSetDecelTime(LONG ms) override { EX_PositionControlBase::ValidateAndSetDecelTime(ms); }
    void ValidateAndSetJerkTime(LONG ms) override { EX_PositionControlBase::ValidateAndSetJerkTime(ms); }
    void ValidateAndSetPulsesPerRevolution(LONG pulses) override
    {
        EX_PositionControlBase::ValidateAndSetPulsesPerRevolution(pulses);
    }
    void ValidateAndSetUnitsPerRevolution(float units) override
    {
        EX_PositionControlBase::ValidateAndSetUnitsPerRevolution(units);
    }
    void ValidateAndSetStartSpeedEngr(double v) override { EX_PositionControlBase::ValidateAndSetStartSpeedEngr(v); }
    void ValidateAndSetMaxSpeedEngr(double v) override { EX_PositionControlBase::ValidateAndSetMaxSpeedEngr(v); }
    void ValidateAndSetJogSpeedEngr(double v) override { EX_PositionControlBase::ValidateAndSetJogSpeedEngr(v); }
    void ValidateAndSetJogIncrementEngr(double v) override
    {
        EX_PositionControlBase::ValidateAndSetJogIncrementEngr(v);
    }
    void ValidateAndSetStartSpeedPulses(DWORD v) override { EX_PositionControlBase::ValidateAndSetStartSpeedPulses(v); }
    void ValidateAndSetMaxSpeedPulses(DWORD v) override { EX_PositionControlBase::ValidateAndSetMaxSpeedPulses(v); }
    void ValidateAndSetJogSpeedPulses(DWORD v) override { EX_PositionControlBase::ValidateAndSetJogSpeedPulses(v); }
    void ValidateAndSetJogIncrementPulses(DWORD v) override
    {
        EX_PositionControlBase::ValidateAndSetJogIncrementPulses(v);
    }

    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    int CalculateConfigSize() const override { return CalculateVMemoryForProfiles() + 26; }
    void MoveConfig() override { SetPulseGenerator(m_eNewGenerator); }
    CString GetWizardTitle(int /*nTextId*/, int bWithName) const override
    {
        return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
    }

    LONG GetPulseConfigType() const override { return m_ePulseConfigType; }
    void SetPulseConfigType(ePULSE_CONFIG_TYPE type) { m_ePulseConfigType = type; }
    ePULSE_GENERATOR GetPulseGenerator() const { return m_ePulseGenerator; }
    void SetPulseGenerator(ePULSE_GENERATOR generator);
    ePULSE_GENERATOR GetNewGenerator() const { return m_eNewGenerator; }
    void SetNewGenerator(ePULSE_GENERATOR generator) { m_eNewGenerator = generator; }
    eTIME_BASE GetTimeBase() const { return m_eTimeBase; }
    void SetTimeBase(eTIME_BASE base) { m_eTimeBase = base; }
    int GetUseHSC() const { return m_bUseHSC; }
    void SetUseHSC(int use) { m_bUseHSC = use; }
    // Counter 3 on the second output, 0 on the first; during a move, of the new output.
    int GetHSCNumber() const;
    // The last three bytes of the configuration's V memory are the routines' scratch area.
    int CalculateScratchpadOffset() const { return GetEndingAddressOffset() - 2; }
    // The output's name, "Q0.n" or, with the other mnemonic set, "A0.n": of the configured
    // output, and of the output the configuration is being moved to.
    CString GetPulseGeneratorString() const;
    CString GetNewGeneratorString() const;
    CString GetWizardUIExtensionString() const override;
    void AssignDefaultName(const CString& baseName) override;
    // With update type 2 the new names (and data page) are used.
    CString GetCompletionUsageText() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    // A PWM output has no V memory: its folder without the data page node.
    void AddTreeNodesForConfig() override;
    // Texts 12650 (PTO) or 12651, and 12652 (time base 0) or 12653.
    CString GetPulseConfigTypeString() const;
    CString GetTimeBaseString() const;

    // The pulse output's report: the output and its kind, and for a pulse train the counter,
    // the speeds, the ramps and the profiles.
    void Print(EXPrintData& data) const override;
    // One single-speed profile of a pulse output (the speed and the stop of its first step).
    void PrintSingleSpeedProfile(EXPrintData& data, int index, const CString& units) const;
    // The common dump, the output, speeds, ramps, counter and each profile with its segments.
    void Dump(CDumpContext& dc) const override;
    int NeedRunSubroutine() const;
    int NeedSymbolTable() const { return NeedRunSubroutine(); }
    int NeedSTOPSubroutine() const;

    CString m_strControlName;
    CString m_strRunName;
    CString m_strAdvanceName;
    CString m_strManualName;
    CString m_strLoadPositionName;
    CString m_strNewControlName;
    CString m_strNewManualName;
    CString m_strNewRunName;
    CString m_strNewLoadPositionName;
    CString m_strNewAdvanceName;

private:
    // The names to use: the new ones while a move is pending.
    // The name field of a slot, null for none.
    CString* POUNameOf(WIZ_NAME_SET set, int slot);
    const CString& ControlName() const { return GetUpdateType() == 2 ? m_strNewControlName : m_strControlName; }
    const CString& ManualName() const { return GetUpdateType() == 2 ? m_strNewManualName : m_strManualName; }
    const CString& RunName() const { return GetUpdateType() == 2 ? m_strNewRunName : m_strRunName; }
    const CString& LoadPositionName() const
    {
        return GetUpdateType() == 2 ? m_strNewLoadPositionName : m_strLoadPositionName;
    }
    const CString& AdvanceName() const { return GetUpdateType() == 2 ? m_strNewAdvanceName : m_strAdvanceName; }

    ePULSE_CONFIG_TYPE m_ePulseConfigType = ePULSE_CONFIG_PTO;
    ePULSE_GENERATOR m_ePulseGenerator = ePULSE_GENERATOR_0;
    eTIME_BASE m_eTimeBase = eTIME_BASE_1;
    int m_bUseHSC = 0;
    ePULSE_GENERATOR m_eNewGenerator = ePULSE_GENERATOR_0;
};

// The controller addresses of one pulse output's configuration (G the new generator while
// the update type is not 0, else the generator; b = 180 for G 1, else 170; s the scratch
// offset): 0 SMB b, 1 to 3 SM b.0 to b.2, 4 SMB b+1, 5 SM(b+1).7, 6 SMD b+2, 7 HC0 or HC3,
// 8 SM66.6 or SM76.6, 9 SMB67 or 77, 10 SMW68 or 78, 11 SMW70 or 80, 12 SMB166 or 176,
// 13 SMW168 or 178, 14 SMB37 or 137, 15 SMD38 or 138, 16 SM37.7 or SM137.7, 17 to 21 V s.2
// to V s.6, 22 VB s+1, 23 VB s+2.
class EX_PTOAddresses
{
public:
    static constexpr int AddressCount = 24;

    explicit EX_PTOAddresses(const EX_PTOWizardConfiguration& config);

    ADDRESS_STRUCT m_Addresses[AddressCount];
};
