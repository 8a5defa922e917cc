// EX_PTOWizardConfiguration: the motion wizard's configuration of one built-in pulse output
// (type 132), as a pulse-train output with up to 25 profiles or as a pulse-width-modulated
// output. The pulse generator model and the position-control settings come from its second
// base; the pulse generator number is the configuration's unique identifier.
#pragma once

#include <Ifaceset/EX_PTOProfileModel.h>
#include <Sysbase/PdWizardConfiguration.h>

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
class EX_PTOWizardConfiguration : public PdWizardConfiguration, public EX_PTOProfileModel
{
public:
    static constexpr WIZARD_CONFIG_TYPE PtoType = 132;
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
    // defaults: ramps 1000 ms, jerk 0, maximum speed 100000, start and jog speed 5000, jog
    // increment 1, PTO on the first generator, time base 1, no counter.
    int InitializeFromRegistry();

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

    ePULSE_CONFIG_TYPE GetPulseConfigType() const { return m_ePulseConfigType; }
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
    // Texts 12650 (PTO) or 12651, and 12652 (time base 0) or 12653.
    CString GetPulseConfigTypeString() const;
    CString GetTimeBaseString() const;
    // The output's name, "Q0.n" or, with the other mnemonic set, "A0.n": of the configured
    // output, and of the output the configuration is being moved to.
    CString GetPulseGeneratorString() const;
    CString GetNewGeneratorString() const;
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
    ePULSE_CONFIG_TYPE m_ePulseConfigType = ePULSE_CONFIG_PTO;
    ePULSE_GENERATOR m_ePulseGenerator = ePULSE_GENERATOR_0;
    eTIME_BASE m_eTimeBase = eTIME_BASE_1;
    int m_bUseHSC = 0;
    ePULSE_GENERATOR m_eNewGenerator = ePULSE_GENERATOR_0;
};
