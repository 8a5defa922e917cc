// The motion wizard's windows for the built-in pulse outputs: the sheet, its introduction
// page, the output and pulse-mode pages, the motor speeds, the ramp times, an existing
// configuration (edit, move to the other output, delete, its profiles), the V-memory block of
// the configuration table, and the profile definition dialog with its preview graph.
#pragma once

#include <Sheets/PdWizardSheet.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Sysbase/wizard/EX_PTOWizardConfiguration.h>

#include <ui/CDialog.h>

#include <vector>

class CMotionWizardDlg;
class QWidget;

// What the preview graph draws, in the control's pixels: line segments, each with its pen.
struct MotionPreviewLine
{
    enum Pen : int
    {
        Black = 0,
        Blue = 1,
        Green = 2
    };
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    Pen pen = Black;
    bool dotted = false;
    bool operator==(const MotionPreviewLine&) const = default;
};

// The graph of one profile, speed upwards over travel, in a client area of w by h pixels:
// the base line, the axis of a relative profile and the ramps and speeds of every step, the
// highlighted step in green. A profile without scale (no top speed, no span) draws no steps.
std::vector<MotionPreviewLine> MotionPreviewLines(const MotionProfile* pProfile, int useEngr, int nHighlight, int w,
                                                  int h);

// The preview graph of the profile dialog.
class CMotionPreviewPane
{
public:
    static constexpr UINT IDS_CAPTION = 14252;
    explicit CMotionPreviewPane(int useEngr) : m_bUseEngr(useEngr) {}

    // The widget that paints the graph, made once.
    QWidget* Create(QWidget* parent, int nID);
    QWidget* Widget() const { return m_pWidget; }
    void SetProfile(const MotionProfile* pProfile) { m_pProfile = pProfile; }
    const MotionProfile* GetProfile() const { return m_pProfile; }
    void SetHighlightStep(int nStep);
    int GetHighlightStep() const { return m_nHighlight; }
    int UseEngr() const { return m_bUseEngr; }
    void Invalidate();

private:
    QWidget* m_pWidget = nullptr;
    const MotionProfile* m_pProfile = nullptr;
    int m_bUseEngr;
    int m_nHighlight = 0;
};

// The motion profiles of a configuration, one profile and one step at a time, on a copy that
// is handed back only after Save.
class CMotionDefineProfile : public CDialog
{
public:
    enum : int
    {
        IDC_INTRO = 2600,
        IDC_PROFILE_GROUP = 2601,
        IDC_MODE_LABEL = 2602,
        IDC_MODE = 2643,
        IDC_DIRECTION = 2603,
        IDC_STEP_GROUP = 2604,
        IDC_SPEED_LABEL = 2605,
        IDC_SPEED = 2599,
        IDC_SPEED_SPIN = 2674,
        IDC_SPEED_UNITS = 2606,
        IDC_SPEED_RANGE = 2607,
        IDC_POSITION_LABEL = 2608,
        IDC_POSITION = 2675,
        IDC_POSITION_SPIN = 2676,
        IDC_POSITION_UNITS = 2609,
        IDC_TOTAL_LABEL = 2610,
        IDC_TOTAL = 2611,
        IDC_TOTAL_UNITS = 2612,
        IDC_RPS_STOP = 2845,
        IDC_INTERRUPT = 4212,
        IDC_DISTANCE_TEXT = 2613,
        IDC_DISTANCE = 2614,
        IDC_DISTANCE_UNITS = 2615,
        IDC_NAME_LABEL = 2616,
        IDC_NAME = 2617,
        IDC_PREVIEW = 2618,
        IDC_PREVIOUS_PROFILE = 2637,
        IDC_NEXT_PROFILE = 2636,
        IDC_DELETE_PROFILE = 4211,
        IDC_PREVIOUS_STEP = 2645,
        IDC_NEW_STEP = 2644,
        IDC_DELETE_STEP = 2694,
        IDC_PLOT = 2657,
        IDC_SAVE = 2687,
        IDC_CANCEL = 2686
    };
    static constexpr int MaxNameLength = 23;

    CMotionDefineProfile(EX_PositionControlBase& control, const CString& units, const CString& configName,
                         CWnd* pParent, int bDefaultAbsolute, int nNameNumber);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int GetProfileCount() const { return m_Profiles.GetSize(); }
    const MotionProfile& GetProfile(int index) const { return m_Profiles[index]; }
    int GetCurrentProfile() const { return m_nProfile; }
    int GetCurrentStep() const { return m_nStep; }
    CMotionPreviewPane& Preview() { return m_Preview; }
    DWORD GetHelpContext() const { return m_dwHelp; }
    // The caller's side of OK: the configuration's profiles become the dialog's.
    void CopyProfilesTo(EX_PositionControlBase& control) const;

    void OnPreviousProfile();
    void OnNextProfile();
    void OnDeleteProfile();
    void OnPreviousStep();
    void OnNewStep();
    void OnDeleteStep();
    void OnPlotStep();
    void OnModeChanged();
    void OnRpsStopClicked();
    void OnInterruptClicked();
    void OnSpeedFocusLost();
    void OnPositionFocusLost();
    void OnSpeedSpin(int nDelta);
    void OnPositionSpin(int nDelta);
    void UpdateTotalMovement();

private:
    MotionProfile* Current() { return m_nProfile >= 0 ? &m_Profiles[m_nProfile] : nullptr; }
    int UnitsOf(const MotionProfile& profile) const;
    // The edits into the current profile; false (with a message) when one holds no number.
    bool TakeData();
    void ShowData();
    int ValidateStep(int bComplete);
    int SaveProfile();
    void LoadProfile();
    void UpdateControls();
    void UpdateStepLabels();
    void UpdateStepButtons();
    void UpdateProfileButtons();
    void Refuse(UINT nTextId, int nEditId);
    // The keyboard in the speed of the step just shown, its text selected.
    void FocusSpeed();
    void RefuseText(const CString& text, int nEditId);
    void SetLabelWidths(bool bWide);
    double MinSpeed() const;
    double MaxSpeed() const;

    EX_PositionControlBase& m_Control;
    CArray<MotionProfile> m_Profiles;
    int m_bDefaultAbsolute;
    int m_nNameNumber;
    DWORD m_dwHelp;
    int m_bUseEngr;
    int m_nProfile = -1;
    int m_nStep = 0;
    CString m_strUnits;
    CString m_strConfigName;
    CMotionPreviewPane m_Preview;
};

// Common to the wizard's own pages: the sheet, its configuration and title.
class CMotionWizPage : public PdWizardPage
{
public:
    CMotionWizPage(CMotionWizardDlg& sheet, UINT nIDTemplate) : PdWizardPage(nIDTemplate, 1), m_sheet(sheet) {}

protected:
    EX_PTOWizardConfiguration& Config();
    BOOL ActivateWithTitle();
    CMotionWizardDlg& m_sheet;
};

// The choice between the pulse outputs and the position module.
class CMotionWizInit : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_WELCOME = 2520,
        IDC_PTO_TEXT = 2521,
        IDC_PTO = 2522,
        IDC_MODULE_TEXT = 2523,
        IDC_MODULE = 2524,
        IDC_HINT = 2525,
        IDC_PTO_PICTURE = 2526,
        IDC_MODULE_PICTURE = 2527
    };
    explicit CMotionWizInit(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 403) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void OnKindClicked();
};

class CPulseOutChooseOutput : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_INTRO = 2530,
        IDC_GROUP = 2531,
        IDC_QUESTION = 2532,
        IDC_OUTPUT = 2533
    };
    explicit CPulseOutChooseOutput(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 404) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

class CPulseOutPTO_PWM : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_DESCRIPTION = 2540,
        IDC_GROUP = 2541,
        IDC_TYPE = 2542,
        IDC_PTO_PICTURE = 2543,
        IDC_PWM_PICTURE = 2544,
        IDC_USE_HSC = 2545,
        IDC_TIME_BASE_LABEL = 2546,
        IDC_TIME_BASE = 2547
    };
    explicit CPulseOutPTO_PWM(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 405) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    void ApplyVisibility();
};

class CMotionMotorSpeedConfig : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_GROUP = 2550,
        IDC_START_TEXT = 2551,
        IDC_START = 2552,
        IDC_START_SPIN = 2553,
        IDC_START_UNITS = 2554,
        IDC_MAX_TEXT = 2555,
        IDC_MAX = 2556,
        IDC_MAX_SPIN = 2557,
        IDC_MAX_UNITS = 2558,
        IDC_MIN_TEXT = 2559,
        IDC_MIN = 2560,
        IDC_MIN_UNITS = 2561
    };
    explicit CMotionMotorSpeedConfig(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 406) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    void ClampStart();
    void ClampMax();

    float m_fStartEngr = 0.0F;
    float m_fMaxEngr = 0.0F;
    unsigned long m_ulStart = 0;
    unsigned long m_ulMax = 0;

private:
    bool Engr() const;
    void ReadFields();
    void ShowFields();
    void Step(int nID, int nDelta);
};

class CMotionAccelConfig : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_GROUP = 2570,
        IDC_ACCEL_TEXT = 2571,
        IDC_ACCEL = 2572,
        IDC_ACCEL_SPIN = 2573,
        IDC_ACCEL_UNITS = 2574,
        IDC_DECEL_TEXT = 2575,
        IDC_DECEL = 2576,
        IDC_DECEL_SPIN = 2577,
        IDC_DECEL_UNITS = 2578,
        IDC_CALCULATE = 2579
    };
    explicit CMotionAccelConfig(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 409) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    void OnCalculate();

    int m_nAccel = 0;
    int m_nDecel = 0;

private:
    void Clamp(int nID, int& value);
    bool StoreTimes();
};

// An existing pulse-output configuration: edit it, move it to the other output, delete it,
// or change only its profiles.
class CMotionModuleExistingConfig : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_INTRO = 2580,
        IDC_GROUP = 2581,
        IDC_MOVE_TEXT = 2582,
        IDC_MOVE = 2583,
        IDC_NEW_LABEL = 2584,
        IDC_NEW_OUTPUT = 2585,
        IDC_DELETE_TEXT = 2586,
        IDC_DELETE = 2587,
        IDC_PROFILES = 2588
    };
    explicit CMotionModuleExistingConfig(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 415) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    void OnMoveClicked();
    void OnDeleteClicked();
    void OnMotionProfiles();
};

class CMotionModuleAllocateConfigTable : public PdWizardAllocateConfigTablePage
{
public:
    explicit CMotionModuleAllocateConfigTable(CMotionWizardDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    CMotionWizardDlg& m_sheet;
};

class CMotionWizardDlg : public Pd_IMWizardSheet
{
public:
    static constexpr int KindModule = 16;
    static constexpr int KindPulseOutputs = 132;

    explicit CMotionWizardDlg(const CString& caption = CString(), CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int ActivateStartPage() override;
    int LoadConfiguration(int nIndex) override;
    CPropertyPage* GetConfigurationPage() override { return &m_PulseMode; }
    CPropertyPage* GetChoicePage() override { return &m_ChooseOutput; }

    EX_PTOWizardConfiguration& GetConfiguration() { return m_Config; }
    EX_PositionControlBase& GetPositionControl() { return m_Config; }
    // Resets the configuration to the registry defaults, attached to the project's container.
    int EnsurePulseOutputConfiguration();
    CString Title() const { return m_Config.GetWizardTitle(EX_PTOWizardConfiguration::TitleTextId, 1); }
    // Opens the profile definition dialog on the configuration; its profiles are replaced on
    // Save. The dialog's result.
    INT_PTR DefineProfiles(int nNameNumber);

    int m_nWizardKind = KindModule;
    CString m_strUnits;
    // The output the user chose for a new configuration.
    int m_nChosenOutput = 0;

    EX_PTOWizardConfiguration m_Config;
    CMotionWizInit m_Init;
    CMotionModuleExistingConfig m_Existing;
    CMotionAccelConfig m_Accel;
    CMotionMotorSpeedConfig m_MotorSpeed;
    CMotionModuleAllocateConfigTable m_Allocate;
    CWizardCompletionPage m_Completion;
    CPulseOutChooseOutput m_ChooseOutput;
    CPulseOutPTO_PWM m_PulseMode;
};
