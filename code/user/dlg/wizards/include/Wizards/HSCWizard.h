// The high-speed counter wizard: one counter of the controller (its number and counting mode,
// the initialisation subroutine with the starting values and input options, the interrupt
// events it reacts to and the steps that reprogram it at each CV=PV event). The wizard always
// starts from a new configuration: the counter keeps none in the project.
#pragma once

#include <Sheets/PdWizardSheet.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EXHSCWizardConfiguration.h>

class CWizardHSCPropertySheet;

// Common to the counter's pages: the sheet and its configuration; every page has the caption
// of the wizard and asks before Cancel.
class CWizardHSCPage : public PdWizardPage
{
public:
    CWizardHSCPage(CWizardHSCPropertySheet& sheet, UINT nIDTemplate);

protected:
    EXHSCWizardConfiguration& Config();
    void SetButtons(DWORD flags);
    CWizardHSCPropertySheet& m_sheet;
};

class HSCWizSelectCounterAndModePage : public CWizardHSCPage
{
public:
    enum : int
    {
        IDC_COUNTER = 1899,
        IDC_MODE = 1900,
        IDC_DESCRIPTION = 1914
    };
    explicit HSCWizSelectCounterAndModePage(CWizardHSCPropertySheet& sheet) : CWizardHSCPage(sheet, 345) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    virtual void FillModeList();

private:
    void ShowDescription();
};

class HSCWizInitializationOptionsPage : public CWizardHSCPage
{
public:
    enum : int
    {
        IDC_INTRO = 1915,
        IDC_INIT_NAME = 1924,
        IDC_PRESET = 1925,
        IDC_CURRENT = 1926,
        IDC_DIRECTION = 1901,
        IDC_RESET_LEVEL = 1902,
        IDC_START_LEVEL = 1903,
        IDC_RATE = 1904,
        IDC_RESET_LABEL = 1921,
        IDC_START_LABEL = 1922,
        IDC_RATE_LABEL = 1923
    };
    explicit HSCWizInitializationOptionsPage(CWizardHSCPropertySheet& sheet) : CWizardHSCPage(sheet, 346) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    virtual void EnableOptionsForMode();
    virtual void EnableResetLevel(int bEnable);
    virtual void EnableStartLevel(int bEnable);
    virtual void EnableCountingRate(int bEnable);

    // The texts of the starting values and the direction as last shown or typed (the step
    // page shows them as the values in effect before the first step).
    CString PresetText() const;
    CString CurrentText() const;
    CString DirectionText() const;

private:
    // Reads a starting value: a whole number, a double-word address or a symbol.
    bool ReadValue(int nID, COperand& operand);

    // The routine name and the starting values as the user left them by Back: shown again on
    // coming back; they reach the configuration only through the checks of Next.
    CString m_strKeptName, m_strKeptPreset, m_strKeptCurrent;
    bool m_bKept = false;
};

class CWizardHSCPropertyPage4 : public CWizardHSCPage
{
public:
    enum : int
    {
        IDC_INTRO = 1927,
        IDC_RESET = 1928,
        IDC_DIRECTION = 1929,
        IDC_PRESET = 1930,
        IDC_RESET_NAME = 1935,
        IDC_DIRECTION_NAME = 1936,
        IDC_PRESET_NAME = 1937,
        IDC_RESET_LABEL = 2079,
        IDC_DIRECTION_LABEL = 1931,
        IDC_PRESET_LABEL = 1932,
        IDC_STEPS_TEXT = 1933,
        IDC_STEPS_QUESTION = 1934,
        IDC_STEPS = 1938,
        IDC_STEPS_SPIN = 1908
    };
    explicit CWizardHSCPropertyPage4(CWizardHSCPropertySheet& sheet) : CWizardHSCPage(sheet, 347) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    virtual void EnableEventsForMode();
    virtual void EnableResetEvent(int bEnable);
    virtual void EnableDirectionEvent(int bEnable);
    virtual void EnablePresetEvent(int bEnable);

    int m_nStepCount = 0;

private:
    void ShowEvent(int nCheckId, bool bChecked, const CString& storedName);
    // Reads the step count from its field (0 to 10); false when it is no such number.
    bool ReadStepCount();
    bool CheckEventName(int nEditId, CString& storedName);
    int m_bRefusalShown = 0;
};

class CWizardHSCPropertyPage4A : public CWizardHSCPage
{
public:
    enum : int
    {
        IDC_ATTACH = 2370,
        IDC_ROUTINE = 2363,
        IDC_ROUTINE_LABEL = 2371,
        IDC_NEW_ROUTINE = 2377,
        IDC_NEW_ROUTINE_LABEL = 2359,
        IDC_UPDATE_PRESET = 2372,
        IDC_PRESET = 2364,
        IDC_PRESET_LABEL = 2373,
        IDC_NEW_PRESET = 2379,
        IDC_NEW_PRESET_LABEL = 2360,
        IDC_PRESET_SPIN = 2380,
        IDC_UPDATE_CURRENT = 2374,
        IDC_CURRENT = 2365,
        IDC_CURRENT_LABEL = 2375,
        IDC_NEW_CURRENT = 2381,
        IDC_NEW_CURRENT_LABEL = 2361,
        IDC_CURRENT_SPIN = 2382,
        IDC_UPDATE_DIRECTION = 2358,
        IDC_DIRECTION = 2366,
        IDC_DIRECTION_LABEL = 2376,
        IDC_NEW_DIRECTION = 2367,
        IDC_NEW_DIRECTION_LABEL = 2362,
        IDC_PREVIOUS_STEP = 2383,
        IDC_NEXT_STEP = 2384,
        IDC_GROUP = 2369,
        IDC_TEXT = 2368
    };
    explicit CWizardHSCPropertyPage4A(CWizardHSCPropertySheet& sheet) : CWizardHSCPage(sheet, 245) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    virtual void ShowStep();
    virtual BOOL SaveStep();
    virtual void UpdateStepButtons();

    int m_nStep = 1;
    LONG m_nPresetSpin = 0;
    LONG m_nCurrentSpin = 0;

private:
    void EnableRoutine(bool bEnable);
    void EnableValue(int nCheckId, bool bEnable);
    void EnableDirection(bool bEnable);
    void OnAttachClicked();
    void OnValueClicked(int nCheckId);
    void OnValueSpin(int nEditId, LONG& spin, int nDelta);
    void OnStepButton(int nDelta);
    bool SaveValue(int nCheckId, int& bUpdate, LONG& value);
};

class CWizardHSCPropertySheet : public PdWizardSheet
{
public:
    explicit CWizardHSCPropertySheet(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    CPropertyPage* GetChoicePage() override { return &m_Counter; }
    // TRUE when the name may be given to a routine of the counter; the step index is 255 for
    // the routines of the pages, else the step whose routine it names (from 0).
    BOOL ValidateRoutineName(CString& name, int nStepIndex, int bShow);

    EXHSCWizardConfiguration& GetConfiguration() { return m_Config; }

    EXHSCWizardConfiguration m_Config;
    HSCWizSelectCounterAndModePage m_Counter;
    HSCWizInitializationOptionsPage m_Options;
    CWizardHSCPropertyPage4 m_Events;
    CWizardHSCPropertyPage4A m_Steps;
    CWizardCompletionPage m_Completion;
};
