// EXHSCWizardConfiguration: the high-speed counter wizard's configuration (type 4). It goes
// to its generator only and is never kept in a project, so its identity, stored forms and
// description parameter carry the base part at most.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>
#include <afx/CArray.h>

#include <vector>

extern const GUID g_exHSCWizardConfigurationID;

// One step that reprograms the counter from interrupt to interrupt.
class EXHSC_Step
{
public:
    virtual ~EXHSC_Step() = default;

    int m_bInterruptAttached = 0;
    CString m_strInterruptName;
    int m_bUpdatePreset = 0;
    LONG m_nNewPreset = 0;
    int m_bUpdateCurrent = 0;
    LONG m_nNewCurrent = 0;
    int m_bUpdateDirection = 0;
    SHORT m_nNewDirection = 0;
};

class EXHSCWizardConfiguration : public PdWizardConfiguration, public PdWizardKind
{
public:
    static constexpr int TitleTextId = 10027;

    explicit EXHSCWizardConfiguration(PdObject* pContainer = nullptr);
    EXHSCWizardConfiguration(const EXHSCWizardConfiguration& other);
    ~EXHSCWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    // Copies the counter's own members; the base part stays as it was.
    EXHSCWizardConfiguration& operator=(const EXHSCWizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    int CalculateConfigSize() const override { return 0; }
    CString GetWizardTitle(int /*nTextId*/, int bWithName) const override
    {
        return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
    }
    // Nothing travels in a program block: the size is 0 and nothing is written or read.
    int GetDescriptionParamSize() const override { return 0; }
    void CreateDescriptionParam(BYTE*& /*pCursor*/) const override {}
    int InitFromDescriptionParam(EX_DescriptionReader& /*cursor*/) override { return 1; }

    // The counting mode's text: 10084 + mode for modes 1 to 11, text 10096 with the
    // counter's group (1 for counters other than 0) for mode 12, 10084 otherwise.
    static CString GetCounterModeDescription(unsigned int nCounter, unsigned int nMode);
    // The initialisation subroutine, the attached counter interrupts, and with more than one
    // step the steps' interrupt routines.
    void GetProjectComponentsStrings(CStringArray& texts) const override;

    // PdWizardKind: the routines by slot, each named after its text: the CV=PV interrupt
    // (WIZ_POU_HSC_INT0), the direction-changed interrupt (INT1), the initialisation
    // subroutine (INIT) and the external-reset interrupt (INT2). The counter is never
    // moved: it has the current names only.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;

    WORD m_nCounter = 0;
    WORD m_nMode = 0;
    CString m_strInitName;
    SHORT m_nDirection = 0;
    SHORT m_nResetLevel = 0;
    SHORT m_nStartLevel = 0;
    SHORT m_nRate = 0;
    COperand m_Preset;
    COperand m_Current;
    int m_bCvEqPvAttached = 0;
    CString m_strCvEqPvName;
    int m_bDirectionAttached = 0;
    CString m_strDirectionName;
    int m_bExternalResetAttached = 0;
    CString m_strExternalResetName;
    std::vector<EXHSC_Step> m_Steps;
};
