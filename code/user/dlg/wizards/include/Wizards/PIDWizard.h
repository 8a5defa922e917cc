// The PID wizard: one PID loop of the controller (loop number, setpoint and loop parameters,
// input and output scaling, alarms, the loop table's V-memory block and the loop's two
// program units), a new loop, an existing one edited in place, or one deleted.
#pragma once

#include <Sheets/PdWizardSheet.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>

// Edits one PID loop through a chain of wizard pages that work on the configuration held by the
// property sheet. The sheet owns the pages as members and a page keeps a reference back to it,
// which is why the sheet's name must be declared before the pages. Some pages also hold working
// values of their own, such as the setpoint limits and the routine names, beside the shared
// configuration. The sheet offers the loop number page as its choice page and the existing-loop
// page as its configuration page.
class CWizardPIDPropertySheet;

// Common to the PID pages: the sheet, its configuration and the title every page shows.
class CWizardPIDPage : public PdWizardPage
{
public:
    // The PID pages deriving from this class pass only the sheet and a template number, so they
    // all run with bConfirmCancel at 1.
    CWizardPIDPage(CWizardPIDPropertySheet& sheet, UINT nIDTemplate, int bConfirmCancel = 1);

protected:
    // Returns a reference, so a write through it changes the wizard's configuration at once; take
    // a copy first if a value may still be refused. The body can't be inline here because the
    // sheet is still an incomplete type.
    EXPIDWizardConfiguration& Config();
    BOOL ActivateWithTitle();
    void SetButtons(DWORD flags);
    CWizardPIDPropertySheet& m_sheet;
};

class CWizardPIDSelectLoopNumber : public CWizardPIDPage
{
public:
    enum : int
    {
        IDC_LOOP = 2356,
        IDC_INTRO = 2103,
        IDC_TEXT = 2104,
        IDC_LABEL = 2105
    };
    explicit CWizardPIDSelectLoopNumber(CWizardPIDPropertySheet& sheet) : CWizardPIDPage(sheet, 332) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

class CWizardPIDSetpoint : public CWizardPIDPage
{
public:
    enum : int
    {
        IDC_SP_HIGH = 3366,
        // Control ids are unique only within a page: 1201 is the low limit here but the shown high
        // limit on the input/output page, so always qualify an id with its page's class.
        IDC_SP_LOW = 1201,
        IDC_GAIN = 2118,
        IDC_GAIN_SPIN = 1950,
        IDC_SAMPLE = 2119,
        IDC_INTEGRAL = 2121,
        IDC_DERIVATIVE = 2120
    };
    explicit CWizardPIDSetpoint(CWizardPIDPropertySheet& sheet) : CWizardPIDPage(sheet, 333) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    void ShowValues();
    void OnGainLost();
    void OnHighLost();
    void OnLowLost();
    void OnSampleLost();
    // Takes the field's id together with the value it belongs to, so one handler can serve several
    // time fields; the two arguments must match.
    void OnTimeLost(int nID, float& value);
    // pdwiz::Spin reports -1 for its up arrow and +1 for its down arrow, so a handler that raises
    // the value on an up click has to subtract nDelta.
    void OnGainSpin(int nDelta);
    // Reads a field as a number; refuses it with message 1804 and the focus on the field.
    bool ReadNumber(int nID, float& value, bool bUpper = false);
    // The limits start as 0.0 to 100.0 and live in the page, apart from the configuration.
    float m_fHigh = 100.0F;
    float m_fLow = 0.0F;
};

class CWizardPIDSelectInputOutput : public CWizardPIDPage
{
public:
    enum : int
    {
        IDC_IN_SCALING = 1952,
        IDC_IN_20 = 2133,
        IDC_IN_LOW = 2138,
        IDC_IN_HIGH = 2139,
        IDC_SP_LOW_SHOWN = 4620,
        IDC_SP_HIGH_SHOWN = 1201,
        IDC_OUT_TYPE = 1951,
        IDC_OUT_SCALING = 1665,
        IDC_OUT_SCALING_LABEL = 2126,
        IDC_OUT_20 = 2136,
        IDC_OUT_LOW = 2141,
        IDC_OUT_HIGH = 2142,
        IDC_OUT_LOW_LABEL = 2131,
        IDC_OUT_HIGH_LABEL = 2132,
        IDC_DUTY = 2419,
        IDC_DUTY_SPIN = 2420,
        IDC_DUTY_LABEL = 2418,
        IDC_DUTY_UNIT = 1964
    };
    explicit CWizardPIDSelectInputOutput(CWizardPIDPropertySheet& sheet) : CWizardPIDPage(sheet, 334) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    void OnOutputTypeChanged();
    void OnInputScalingChanged();
    void OnOutputScalingChanged();
    void OnInput20();
    void OnOutput20();
    void OnRangeLost(int nID);
    void OnDutyLost();
    void OnDutySpin(int nDelta);
    void ShowDuty();
    // Yields a whole number, where the setpoint page's ReadNumber yields a float; value is
    // meaningful only when the result is true.
    bool ReadWhole(int nID, LONG& value);
};

class CWizardPIDLoopAlarmOptions : public CWizardPIDPage
{
public:
    enum : int
    {
        IDC_LOW = 2150,
        IDC_LOW_LIMIT = 2154,
        IDC_LOW_SPIN = 2416,
        IDC_LOW_LABEL = 2145,
        IDC_HIGH = 2151,
        IDC_HIGH_LIMIT = 2156,
        IDC_HIGH_SPIN = 1953,
        IDC_HIGH_LABEL = 2147,
        IDC_MODULE_ERROR = 2152,
        IDC_MODULE = 1954,
        IDC_MODULE_LABEL = 2149
    };
    explicit CWizardPIDLoopAlarmOptions(CWizardPIDPropertySheet& sheet) : CWizardPIDPage(sheet, 335) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    void OnLowClicked();
    void OnHighClicked();
    void OnModuleClicked();
    void OnLowLost();
    void OnHighLost();
    void OnLowSpin(int nDelta);
    void OnHighSpin(int nDelta);
    void ShowLimits();
};

class CWizardPIDAllocateTable : public PdWizardAllocateConfigTablePage
{
public:
    explicit CWizardPIDAllocateTable(CWizardPIDPropertySheet& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    // This page gets its base from the shared table page and not from CWizardPIDPage, so it needs
    // its own sheet reference and has no Config() or ActivateWithTitle() to call.
    CWizardPIDPropertySheet& m_sheet;
};

class CWizardPIDSelectPOUs : public CWizardPIDPage
{
public:
    enum : int
    {
        IDC_SUBROUTINE = 2172,
        IDC_INTERRUPT = 2174,
        IDC_MANUAL = 2162
    };
    explicit CWizardPIDSelectPOUs(CWizardPIDPropertySheet& sheet) : CWizardPIDPage(sheet, 337) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // By the MFC convention a FALSE result keeps the page active, and this runs on leaving in
    // either direction, unlike OnWizardNext.
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // MFC calls this both to fill the controls and to read them back; pDX->m_bSaveAndValidate
    // tells which way the data goes.
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strSubroutine;
    CString m_strInterrupt;
};

class CWizardPIDExistingConfigList : public PdWizardExistingConfigListPage
{
public:
    explicit CWizardPIDExistingConfigList(CWizardPIDPropertySheet& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL FillConfigurationList() override;
    LRESULT OnNewConfiguration() override;
    LRESULT OnExistingConfiguration(DWORD_PTR data) override;

private:
    CWizardPIDPropertySheet& m_sheet;
};

// Among the PID pages declared here, only this one overrides OnWizardFinish, so the wizard can end
// from it as well as go on with Next.
class CWizardPIDExistingConfig : public CWizardPIDPage
{
public:
    enum : int
    {
        IDC_GROUP = 3334,
        IDC_TEXT1 = 3335,
        IDC_TEXT2 = 3336,
        IDC_DELETE = 3337
    };
    explicit CWizardPIDExistingConfig(CWizardPIDPropertySheet& sheet) : CWizardPIDPage(sheet, 532) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
};

class CWizardPIDPropertySheet : public PdWizardSheet
{
public:
    explicit CWizardPIDPropertySheet(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The network sheet keeps the inherited start page; this sheet picks its own.
    int ActivateStartPage() override;
    int LoadConfiguration(int nIndex) override;
    // Differs from GetChoicePage, whereas the network sheet answers both with the same page. The
    // address stays valid as long as the sheet, since the page is a member.
    CPropertyPage* GetConfigurationPage() override { return &m_Existing; }
    CPropertyPage* GetChoicePage() override { return &m_Loop; }
    // TRUE when the name may be given to one of the loop's program units.
    BOOL ValidateRoutineName(CString& name);

    EXPIDWizardConfiguration& GetConfiguration() { return m_Config; }
    int GetConfigCount() const { return m_nConfigCount; }
    CString Title() const;

    // Declared before the pages, so it is constructed before them and destroyed after them; keep
    // that order, as pages reach it through the sheet.
    EXPIDWizardConfiguration m_Config;
    // Zero until it is set, so GetConfigCount() can't tell "none stored" from "not counted yet".
    int m_nConfigCount = 0;
    CWizardPIDSelectLoopNumber m_Loop;
    CWizardPIDSetpoint m_Setpoint;
    CWizardPIDSelectInputOutput m_InputOutput;
    CWizardPIDLoopAlarmOptions m_Alarms;
    CWizardPIDAllocateTable m_Allocate;
    CWizardPIDSelectPOUs m_POUs;
    CWizardCompletionPage m_Completion;
    CWizardPIDExistingConfigList m_List;
    CWizardPIDExistingConfig m_Existing;
};
