// The motion wizard's windows for the built-in pulse outputs: the sheet, its introduction
// page, the output and pulse-mode pages, the motor speeds, the ramp times, an existing
// configuration (edit, move to the other output, delete, its profiles), the V-memory block of
// the configuration table, and the profile definition dialog with its preview graph.
#pragma once

#include <Sheets/PdWizardSheet.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>

#include <ui/controls/CDialog.h>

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
    int m_bFirstPass = 1;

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
    BOOL OnWizardFinish() override;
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

// The position module's pages: the list of its configurations, the module position, an
// existing configuration, the measurement system, the input responses, the jog, the jolt,
// the reference point (query, seek speeds, search sequence) and the command byte.
class CMotionExistingConfigList : public PdWizardExistingConfigListPage
{
public:
    explicit CMotionExistingConfigList(CMotionWizardDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL FillConfigurationList() override;
    LRESULT OnNewConfiguration() override;
    LRESULT OnExistingConfiguration(DWORD_PTR data) override;

private:
    CMotionWizardDlg& m_sheet;
};

class CMotionModuleOffset : public PdWizardModulePositionPage
{
public:
    explicit CMotionModuleOffset(CMotionWizardDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    int m_bFirstNext = 1;

private:
    CMotionWizardDlg& m_sheet;
};

// A position-module configuration the project holds: edit it, move it, delete it.
class CMotionModuleExistingModule : public PdWizardExistingConfigPage
{
public:
    enum : int
    {
        IDC_PROFILES = 2588
    };
    explicit CMotionModuleExistingModule(CMotionWizardDlg& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // Only the profiles changed: the profile dialog, then the configuration can be finished.
    void OnMotionProfiles();

private:
    CMotionWizardDlg& m_sheet;
};

// The advanced options of the module: a tabbed sheet over a copy of its eight hardware
// settings; each page reads the copy when it is first shown and writes it when it is left, and
// the caller writes the copy back on OK.
class CAdvancedModuleOptions;

// The filter times of the module inputs and of the RPS input.
class CAdvancedOptionsInput : public PdWizardPage
{
public:
    enum : int
    {
        IDC_FILTER1 = 2904,
        IDC_FILTER2 = 2905,
        IDC_FILTER1_TEXT = 2913,
        IDC_FILTER2_TEXT = 2914
    };
    explicit CAdvancedOptionsInput(CAdvancedModuleOptions& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

private:
    CAdvancedModuleOptions& m_sheet;
};

// The active levels of LIM+, LIM-, RPS and STOP.
class CAdvancedLimitSwitches : public PdWizardPage
{
public:
    enum : int
    {
        IDC_LMT_PLUS = 2900,
        IDC_LMT_MINUS = 2901,
        IDC_RPS = 2902,
        IDC_STP = 2903,
        IDC_LEVELS_TEXT = 2912
    };
    explicit CAdvancedLimitSwitches(CAdvancedModuleOptions& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

private:
    CAdvancedModuleOptions& m_sheet;
};

// The polarity of the pulse outputs and how the two outputs give the direction, with a picture
// of the pulse trains beside each direction option for the chosen polarity.
class CAdvancedOutputs : public PdWizardPage
{
public:
    enum : int
    {
        IDC_POLARITY_GROUP = 2906,
        IDC_POSITIVE = 2907,
        IDC_NEGATIVE = 2908,
        IDC_DIRECTIONAL_GROUP = 2909,
        IDC_DIRECTIONAL0 = 2910,
        IDC_DIRECTIONAL1 = 2911,
        IDC_POSITIVE_TEXT = 2915,
        IDC_NEGATIVE_TEXT = 2916,
        // The pictures: positive polarity beside option 0 and 1, then negative polarity.
        IDC_PICTURE_POSITIVE0 = 2917,
        IDC_PICTURE_POSITIVE1 = 2918,
        IDC_PICTURE_NEGATIVE0 = 2919,
        IDC_PICTURE_NEGATIVE1 = 2920
    };
    explicit CAdvancedOutputs(CAdvancedModuleOptions& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnPolarityClicked();

private:
    // The fixed texts; set once the controls exist as well, so the sheet has its full size
    // before this tab is first opened.
    void SetTexts();

    CAdvancedModuleOptions& m_sheet;
};

class CAdvancedModuleOptions : public PdWizardSheet
{
public:
    CAdvancedModuleOptions(const CString& caption, const EX_EMQ6WizardConfiguration& config, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // The caller's side of OK.
    void CopyTo(EX_EMQ6WizardConfiguration& config) const;

    CAdvancedOptionsInput m_Input;
    CAdvancedLimitSwitches m_LimitSwitches;
    CAdvancedOutputs m_Outputs;

    // The working copy.
    int m_nFilterTime1;
    int m_nFilterTime2;
    int m_bLmtPlusActiveLevel;
    int m_bLmtMinusActiveLevel;
    int m_bRpsActiveLevel;
    int m_bStpActiveLevel;
    int m_bOutputPolarity;
    int m_bDirectionalConfig;
};

class CMotionModuleMeasurement : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_SYSTEM_GROUP = 2800,
        IDC_ENGR = 2801,
        IDC_PULSES = 2802,
        IDC_ENGR_GROUP = 2803,
        IDC_ENGR_TEXT = 2804,
        IDC_PPR_TEXT = 2805,
        IDC_PPR = 2806,
        IDC_PPR_SPIN = 2807,
        IDC_UNIT_TEXT = 2808,
        IDC_UNIT = 2809,
        IDC_UPR_TEXT = 2810,
        IDC_UPR = 2811,
        IDC_UPR_SPIN = 2812,
        IDC_ADVANCED_TEXT = 2813,
        IDC_ADVANCED = 2814
    };
    explicit CMotionModuleMeasurement(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 410) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    void OnSystemClicked();
    void StoreUnitName(CString text);
    void OnAdvanced();

    int m_bFirstPass = 1;

private:
    // The measurement system and the pulses and units per revolution into the configuration,
    // on Next and on Back (the user finds them again when coming back).
    void StoreFields();
};

class CMotionModuleOutputs : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_GROUP = 2820,
        IDC_LMT_PLUS_TEXT = 2821,
        IDC_LMT_PLUS = 2822,
        IDC_LMT_MINUS_TEXT = 2823,
        IDC_LMT_MINUS = 2824,
        IDC_STP_TEXT = 2825,
        IDC_STP = 2826,
        IDC_WARNING = 2827
    };
    explicit CMotionModuleOutputs(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 411) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

class CMotionModuleJog : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_DESCRIPTION = 2830,
        IDC_SPEED_TEXT = 2831,
        IDC_SPEED = 2832,
        IDC_SPEED_SPIN = 2833,
        IDC_SPEED_UNITS = 2834,
        IDC_INCREMENT_TEXT = 2835,
        IDC_INCREMENT = 2836,
        IDC_INCREMENT_SPIN = 2837,
        IDC_INCREMENT_UNITS = 2838
    };
    explicit CMotionModuleJog(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 412) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

class CMotionModuleJolt : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_DESCRIPTION = 2840,
        IDC_QUESTION = 2841,
        IDC_JOLT = 2842,
        IDC_JOLT_SPIN = 2843,
        IDC_UNITS = 2844
    };
    explicit CMotionModuleJolt(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 413) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    // The jolt time typed into the configuration, on Next and on Back.
    void StoreJolt();
};

class CMotionModuleHomeQuery : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_QUESTION = 2850,
        IDC_YES = 2851,
        IDC_NO = 2852
    };
    explicit CMotionModuleHomeQuery(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 414) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

class CMotionHomeSpeedConfig : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_SPEED_GROUP = 2860,
        IDC_FAST_TEXT = 2861,
        IDC_FAST = 2862,
        IDC_FAST_SPIN = 2863,
        IDC_FAST_UNITS = 2864,
        IDC_SLOW_TEXT = 2865,
        IDC_SLOW = 2866,
        IDC_SLOW_SPIN = 2867,
        IDC_SLOW_UNITS = 2868,
        IDC_DIRECTION_GROUP = 2869,
        IDC_SEEK_TEXT = 2870,
        IDC_SEEK = 2871,
        IDC_APPROACH_TEXT = 2872,
        IDC_APPROACH = 2873,
        IDC_OFFSET = 2874
    };
    explicit CMotionHomeSpeedConfig(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 416) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    void OnOffset();
};

// The reference point offset and the backlash compensation, on a copy taken back on OK.
class CMotionModuleHomeOffset : public CDialog
{
public:
    enum : int
    {
        IDC_OFFSET_GROUP = 2960,
        IDC_OFFSET_TEXT = 2961,
        IDC_OFFSET_DESCRIPTION = 2962,
        IDC_OFFSET_CAPTION = 2963,
        IDC_OFFSET = 2964,
        IDC_OFFSET_SPIN = 2965,
        IDC_OFFSET_UNITS = 2966,
        IDC_BACKLASH_GROUP = 2967,
        IDC_BACKLASH_TEXT = 2968,
        IDC_BACKLASH = 2969,
        IDC_BACKLASH_SPIN = 2970,
        IDC_BACKLASH_UNITS = 2971
    };
    explicit CMotionModuleHomeOffset(const EX_EMQ6WizardConfiguration& config, CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOffsetFocusLost();
    void CopyTo(EX_EMQ6WizardConfiguration& config) const;

    int m_bUseEngr;
    float m_fOffsetEngr;
    int m_nOffsetPulses;
    float m_fBacklashEngr;
    int m_nBacklashPulses;
    CString m_strUnits;

private:
    void ReadFields();
    void ShowFields();
};

class CMotionModuleHome : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_GROUP = 2880,
        IDC_EXPLANATION = 2881,
        IDC_SEQUENCE = 2882,
        IDC_DESCRIPTION = 2883,
        IDC_COUNT_QUESTION = 2884,
        IDC_COUNT = 2885,
        IDC_COUNT_SPIN = 2886,
        IDC_COUNT_UNITS = 2887,
        IDC_PICTURE = 2888
    };
    explicit CMotionModuleHome(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 417) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    void OnSequenceChanged();
    // The picture of a sequence for equal or differing seek and approach directions.
    static UINT PictureOf(int nSequence, bool bSameDirection);
    UINT m_nPicture = 0;
};

class CMotionModuleCodeGen : public CMotionWizPage
{
public:
    enum : int
    {
        IDC_HINT = 2890,
        IDC_EXPLANATION = 2891,
        IDC_CAPTION = 2892,
        IDC_PREFIX = 2893,
        IDC_BYTE = 2894,
        IDC_BYTE_SPIN = 2895
    };
    explicit CMotionModuleCodeGen(CMotionWizardDlg& sheet) : CMotionWizPage(sheet, 408) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    int m_nQMemBytes = 0;

private:
    // The byte the user typed and left by Back: shown again on coming back; it reaches the
    // configuration only through the checks of Next.
    CString m_strTypedByte;
    bool m_bTypedByteKept = false;
};

class CMotionWizardDlg : public Pd_IMWizardSheet
{
public:
    explicit CMotionWizardDlg(const CString& caption = CString(), CWnd* pParent = nullptr);
    ~CMotionWizardDlg() override;

    BOOL OnInitDialog() override;
    int ActivateStartPage() override;
    int LoadConfiguration(int nIndex) override;
    CPropertyPage* GetConfigurationPage() override;
    CPropertyPage* GetChoicePage() override;

    // The pulse outputs' configuration and the position module's; the kind the wizard is on
    // decides which one the pages edit and Finish stores.
    EX_PTOWizardConfiguration& GetConfiguration() { return m_Config; }
    EX_EMQ6WizardConfiguration& GetModuleConfiguration() { return m_Module; }
    PdWizardConfiguration& GetCurrentConfiguration();
    bool IsModuleConfiguration() const { return m_nConfigKind == WIZ_KIND_POSITION_MODULE; }
    bool IsPulseOutputConfiguration() const { return m_nConfigKind == WIZ_KIND_PULSE_OUTPUTS; }
    EX_PositionControlBase& GetPositionControl();
    const EX_PositionControlBase& GetPositionControl() const;
    // Resets the configuration to the registry defaults, attached to the project's container.
    int EnsurePulseOutputConfiguration();
    int EnsureModuleConfiguration();
    CString Title() const;
    // The command byte came from the modules read from the controller.
    DWORD& CommandByteKnown() { return m_dwWord1; }
    DWORD& HadConfigurations() { return m_dwWord2; }
    // Opens the profile definition dialog on the configuration; its profiles are replaced on
    // Save. The dialog's result.
    INT_PTR DefineProfiles(int nNameNumber, int bDefaultAbsolute = 0);

    int m_nWizardKind = WIZ_KIND_POSITION_MODULE;
    CString m_strUnits;
    // The output the user chose for a new configuration.
    int m_nChosenOutput = 0;
    // The kind of configuration the pages edit now.
    int m_nConfigKind = WIZ_KIND_PULSE_OUTPUTS;
    int m_bModuleMade = 0;

    EX_PTOWizardConfiguration m_Config;
    EX_EMQ6WizardConfiguration m_Module;
    CMotionWizInit m_Init;
    CMotionModuleExistingConfig m_Existing;
    CMotionAccelConfig m_Accel;
    CMotionMotorSpeedConfig m_MotorSpeed;
    CMotionModuleAllocateConfigTable m_Allocate;
    CWizardCompletionPage m_Completion;
    CPulseOutChooseOutput m_ChooseOutput;
    CPulseOutPTO_PWM m_PulseMode;
    CMotionExistingConfigList m_List;
    CMotionModuleOffset m_Offset;
    CMotionModuleExistingModule m_ExistingModule;
    CMotionModuleMeasurement m_Measurement;
    CMotionModuleOutputs m_Outputs;
    CMotionModuleJog m_Jog;
    CMotionModuleJolt m_Jolt;
    CMotionModuleHomeQuery m_HomeQuery;
    CMotionHomeSpeedConfig m_HomeSpeed;
    CMotionModuleHome m_Home;
    CMotionModuleCodeGen m_CodeGen;
};
