// EX_EMQ6WizardConfiguration: the position module's configuration (type 16): an intelligent
// module and a position control with the module's inputs, reference point and responses,
// and the names of the eleven subroutines the wizard generates.
#pragma once

#include <Ifaceset/MotionProfile.h>
#include <Sysbase/EX_IMWizardConfiguration.h>

extern const GUID g_exEMQ6WizardConfigurationID;

// Project stream after the module record and the position-control record: format 1, the
// eleven names, the profiles, twelve setting bytes, the reference-point and backlash values.
// Description parameter after the module part: format 1, 0, the eleven names.
class EX_EMQ6WizardConfiguration : public EX_IMWizardConfiguration, public EX_PositionControlBase
{
public:
    static constexpr WIZARD_CONFIG_TYPE PositionModuleType = 16;
    static constexpr int TitleTextId = 12673;
    static constexpr int NameCount = 11;

    explicit EX_EMQ6WizardConfiguration(PdObject* pContainer = nullptr);
    EX_EMQ6WizardConfiguration(const EX_EMQ6WizardConfiguration& other);
    ~EX_EMQ6WizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_EMQ6WizardConfiguration& operator=(const EX_EMQ6WizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    void Copy(const EX_EMQ6WizardConfiguration& other) { *this = other; }

    // The object reset and the module's defaults: ramps 1000 ms, maximum speed 200000, start
    // and jog speed 10000, reference-point speeds 133333 and 10000, engineering units on in
    // "cm" with 10000 pulses and 1 unit per revolution, filter codes 6, responses 1.
    void InitializeFromRegistry() override;

    // PdWizardKind: the verbs set the position control through these.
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
    int UseEngineeringUnits() const { return EX_PositionControlBase::UseEngineeringUnits(); }

    float GetMaxLegalSpeed() const override;
    double GetMinSpeed(int useGiven, double speed, double b) const override;
    int CalculateVMemoryForProfiles() const override { return 35 * GetNumProfiles(); }
    int IsAbsoluteModeSupported() const override { return 1; }
    int IsRelativeModeSupported() const override { return 1; }
    int IsEMQ6SingleSpeedModeSupported() const override { return 1; }
    int IsPTOSingleSpeedModeSupported() const override { return 0; }
    int IsTwoSpeedModeSupported() const override { return 1; }

    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    int CalculateConfigSize() const override { return 93 + CalculateVMemoryForProfiles(); }
    int GetCommandBytePageID() const override { return 408; }
    CString GetWizardTitle(int /*nTextId*/, int bWithName) const override
    {
        return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
    }

    // The packed bytes of the configuration block and their inverses.
    BYTE GenerateInOutConfigByte() const;
    BYTE GenerateRPConfigByte() const;
    BYTE GenerateFilterTimeConfigByte() const;
    void DecodeInOutConfig(BYTE value) override;
    void DecodeRPConfig(BYTE value) override;
    void DecodeFilterTimeConfig(BYTE value) override;

    int GetUseReferencePoint() const { return m_bUseReferencePoint; }
    void SetUseReferencePoint(int use) { m_bUseReferencePoint = use; }
    int GetRpSearchSequence() const { return m_nRpSearchSequence; }
    // Text 12609 for sequence 0, 12668 for 1, 12612 for 2, 12610 for 3, 12611 otherwise.
    CString GetRpSearchSequenceString() const;

    // The position module's report: the module header, the drive, the input responses, the
    // advanced settings, the reference-point search and the profiles.
    void Print(EXPrintData& data) const override;
    void PrintModuleInputResponses(EXPrintData& data) const;
    void PrintAdvancedSettings(EXPrintData& data) const;
    void PrintRPSSettings(EXPrintData& data) const;
    // The module dump and the drive's settings and profiles.
    void Dump(CDumpContext& dc) const override;

    int m_bLmtPlusActiveLevel = 0;
    int m_bLmtMinusActiveLevel = 0;
    int m_bStpActiveLevel = 0;
    int m_bRpsActiveLevel = 0;
    int m_nFilterTime1 = 0;
    int m_nFilterTime2 = 0;
    int m_bOutputPolarity = 0;
    int m_bDirectionalConfig = 0;
    int m_nLmtPlusResponse = 0;
    int m_nLmtMinusResponse = 0;
    int m_nStpResponse = 0;
    int m_bUseReferencePoint = 1;
    LONG m_lRpFastSpeedPulses = 0;
    LONG m_lRpSlowSpeedPulses = 0;
    float m_fRpFastSpeedEngr = 0.0F;
    float m_fRpSlowSpeedEngr = 0.0F;
    int m_bRpSearchDirection = 0;
    int m_bRpApproachDirection = 0;
    int m_nRpSearchSequence = 0;
    int m_nRpzCount = 1;
    float m_fRpOffsetEngr = 0.0F;
    int m_nRpOffsetPulses = 0;
    int m_nBacklashPulses = 0;
    float m_fBacklashEngr = 0.0F;
    CString m_strNames[NameCount];
    CString m_strNewNames[NameCount];
    // Set by the encoder; not stored.
    int m_nProfileIndexOffset = 0;
};
