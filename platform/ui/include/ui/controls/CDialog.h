// Dialogs addressed by control id, data exchange, and property sheets (tabbed or wizard).
#pragma once

#include <ui/controls/CControls.h>

#include <QDialog>

class CDialog;
class QStackedWidget;
class QTabBar;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

// The exchange between a dialog's controls and its members, in either direction.
class CDataExchange
{
public:
    CDataExchange(CDialog* pDlg, BOOL bSaveAndValidate) : m_pDlgWnd(pDlg), m_bSaveAndValidate(bSaveAndValidate) {}
    // Marks the exchange failed: UpdateData answers FALSE and the control keeps the focus.
    void Fail() { m_bFailed = TRUE; }
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    BOOL m_bFailed = FALSE;
    int m_nFailedID = 0;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Refuses a text that is no whole number (the exchange fails with a message).
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

// A dialog. Its layout comes from a Qt Designer form (set up in CreateControls) or is built
// there by code; controls carry their id in the dynamic property "zelId" (see ZelSetCtrlId).
class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate = 0, CWnd* pParent = nullptr);
    ~CDialog() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    QDialog* GetDialog() const;

    // Runs modally through the modal runner; answers IDOK, IDCANCEL or EndDialog's value. A
    // dialog that ends in its OnInitDialog is not run: DoModal answers that value at once.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless.
    virtual BOOL Create(UINT nIDTemplate = 0, CWnd* pParent = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX) {}
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Whether OnInitDialog has run for the dialog's current window.
    BOOL IsInitDone() const { return m_bInitDone; }

    // Builds the widgets: a form's setupUi, or code. Called once, before OnInitDialog.
    virtual void CreateControls(QDialog* pDialog) {}

protected:
    friend class CPropertySheet;
    QWidget* CreateWidget(QWidget* pParent) override;
    void EnsureCreated();
    void WireStandardButtons();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    BOOL m_bInitDone = FALSE;

private:
    // While DoModal runs OnInitDialog: an EndDialog then is kept for DoModal to answer.
    bool m_bInModalInit = false;
    bool m_bEndedInInit = false;
    int m_nEndedInInit = IDCANCEL;
};

// Gives a widget its control id.
void ZelSetCtrlId(QWidget* pWidget, int nID);
int ZelGetCtrlId(const QWidget* pWidget);

class CPropertySheet;

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);
    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    // Wizard steps: answer 0 to go on, -1 to stay, or the page index to go to.
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    virtual BOOL OnWizardFinish() { return TRUE; }
    virtual BOOL OnApply() { return TRUE; }
    virtual BOOL OnQueryCancel() { return TRUE; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString m_strCaption;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
};

// Control ids of the sheet's own controls.
inline constexpr int ID_SHEET_TABCONTROL = 12320;
inline constexpr int ID_SHEET_APPLY = 12321;
inline constexpr int ID_WIZBACK = 12323;
inline constexpr int ID_WIZNEXT = 12324;

// Wizard buttons.
inline constexpr DWORD PSWIZB_BACK = 0x1;
inline constexpr DWORD PSWIZB_NEXT = 0x2;
inline constexpr DWORD PSWIZB_FINISH = 0x4;
inline constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
inline constexpr int ID_WIZFINISH = 0x3025;

// A sheet of pages (not owned): tabs with OK, Cancel and Apply, or wizard mode with Back,
// Next, Finish and Cancel.
class CPropertySheet : public CDialog
{
public:
    explicit CPropertySheet(const CString& caption = CString(), CWnd* pParent = nullptr);
    // Adds a page; once the sheet exists the page's window is created at once.
    void AddPage(CPropertyPage* pPage);
    // Takes a page out of the sheet and destroys its window; the page object stays its
    // owner's and is created anew when it is added again.
    void RemovePage(int nIndex);
    void RemovePage(CPropertyPage* pPage);
    int GetPageIndex(const CPropertyPage* pPage) const;
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    // Hides the Apply button of a tabbed sheet (before the sheet is created).
    void HideApplyButton(BOOL bHide = TRUE) { m_bHideApply = bHide; }
    // The tab row (null in wizard mode) and the page area.
    QTabBar* GetTabControl() const { return m_pTabs; }
    QStackedWidget* GetPageStack() const { return m_pStack; }
    BOOL SetTabText(int nIndex, const CString& text);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nIndex) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    BOOL SetActivePage(int nIndex);
    void SetWizardMode() { m_bWizard = TRUE; }
    BOOL IsWizardMode() const { return m_bWizard; }
    void SetWizardButtons(DWORD dwFlags);
    DWORD GetWizardButtons() const { return m_dwWizButtons; }
    // The buttons as the user presses them.
    void PressNext();
    void PressBack();
    void PressFinish();
    void PressApply();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void CreateControls(QDialog* pDialog) override;

protected:
    // Every page asked to accept its input (the active page's OnKillActive) and to apply;
    // FALSE when one refused, and the sheet stays.
    BOOL ApplyPages();
    // Called after a page became the active one.
    virtual void OnActivePageChanged() {}
    // The sheet's outer layout and its row of buttons, for sheets that add controls.
    QVBoxLayout* GetSheetLayout() const { return m_pLayout; }
    QHBoxLayout* GetButtonRow() const { return m_pButtonRow; }

private:
    void CreatePageWindow(CPropertyPage* pPage);

    std::vector<CPropertyPage*> m_pages;
    BOOL m_bHideApply = FALSE;
    QVBoxLayout* m_pLayout = nullptr;
    QHBoxLayout* m_pButtonRow = nullptr;
    int m_nActive = -1;
    BOOL m_bWizard = FALSE;
    DWORD m_dwWizButtons = PSWIZB_NEXT;
    QStackedWidget* m_pStack = nullptr;
    QTabBar* m_pTabs = nullptr;
    QPushButton* m_pBack = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pFinish = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pApply = nullptr;
    CString m_strCaption;
};
