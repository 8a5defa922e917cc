// The Internet module wizard: one Internet expansion module in four steps. The module step
// (position and command byte, addresses and connection type, connections with their data
// transfers, checksum and keep-alive, administrator, services, V-memory block, name), then in
// any order the eight user accounts, the e-mail servers with 32 e-mails and the 32 FTP client
// operations. Passwords stay in the configuration object as typed; the module's files carry
// them scrambled.
#pragma once

#include <Sheets/CWizardSheetBase.h>
#include <Wizards/EthernetModulePages.h>
#include <Wizards/PdModuleWizardPage.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>

class CInternetWizardSheet;

// Common to the pages of their own: the sheet, its configuration and the title every page shows.
class CInternetWizPage : public PdModuleWizardPage<CInternetWizardSheet>
{
public:
    using PdModuleWizardPage::PdModuleWizardPage;

protected:
    // The message, then the focus (and the whole text) on the control.
    void Refuse(UINT nTextId, int nID);
    void RefuseStatus(LONG status, int nID);
    // Refuses the first field of the page whose text has a letter that the module's files
    // (texts in the project's code page) cannot hold; true when one was refused.
    bool RefuseLettersOutsideCodePage();
};

class CInternetWizCompilePage : public PdWizardIntroductionPage
{
public:
    explicit CInternetWizCompilePage(CInternetWizardSheet& sheet) : PdWizardIntroductionPage(646, 1), m_sheet(sheet) {}
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

private:
    CInternetWizardSheet& m_sheet;
};

class InternetWizExistingConfig : public PdWizardExistingConfigPage
{
public:
    explicit InternetWizExistingConfig(CInternetWizardSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;

private:
    // Only the module step while the module is moved or deleted; all steps otherwise.
    void ShowSteps();
    CInternetWizardSheet& m_sheet;
};

class InternetWizModulePosition : public PdWizardModulePositionPage
{
public:
    explicit InternetWizModulePosition(CInternetWizardSheet& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    int m_bFirstNext = 1;

private:
    CInternetWizardSheet& m_sheet;
};

// The module's pages, as the Ethernet module wizard has them too.
using InternetWizModuleAddress = CEthModuleAddressPage;
using InternetWizNumConnections = CEthModuleConnectionsPage;
using InternetWizGenerateCRC = CEthModuleCRCPage;
using InternetWizAllocateConfigTable = CEthModuleTablePage;

class InternetWizAdminPage : public CInternetWizPage
{
public:
    enum : int
    {
        IDC_LOGIN_LABEL = 3923,
        IDC_LOGIN = 3924,
        IDC_PASSWORD_LABEL = 3925,
        IDC_PASSWORD = 1201,
        IDC_VERIFY_LABEL = 2579,
        IDC_VERIFY = 1202,
        IDC_WEB = 3939,
        IDC_WEB_TEXT = 3941,
        IDC_GROUP = 3942
    };
    explicit InternetWizAdminPage(CInternetWizardSheet& sheet) : CInternetWizPage(sheet, 652) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

class InternetWizEnableFlagsPage : public CInternetWizPage
{
public:
    enum : int
    {
        IDC_TEXT = 3947,
        IDC_EMAIL = 3943,
        IDC_FTP = 3944,
        IDC_HTTP = 3946
    };
    explicit InternetWizEnableFlagsPage(CInternetWizardSheet& sheet) : CInternetWizPage(sheet, 654) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

class InternetWizModuleConfigCompletionPage : public CWizardCompletionPage
{
public:
    explicit InternetWizModuleConfigCompletionPage(CInternetWizardSheet& sheet) : m_sheet(sheet) {}
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

private:
    CInternetWizardSheet& m_sheet;
};

// The numbered entry buttons of the user, e-mail and FTP pages: red for a used entry, black
// for an empty one, the shown one latched.
class CInternetWizEntryPage : public CInternetWizPage
{
public:
    enum : int
    {
        IDC_FIRST_ENTRY = 3846,
        IDC_CLEAR = 3966
    };
    CInternetWizEntryPage(CInternetWizardSheet& sheet, UINT nIDTemplate, int nEntries)
        : CInternetWizPage(sheet, nIDTemplate), m_nEntries(nEntries)
    {
    }
    int GetShown() const { return m_nShown; }

protected:
    // A grid of the numbered buttons, each running OnEntry.
    QWidget* CreateEntryButtons(QWidget* parent, int nColumns);
    void ColourEntries();
    virtual bool IsEntryUsed(int nIndex) const = 0;
    virtual void ShowEntry() = 0;
    virtual bool SaveEntry() = 0;
    virtual bool EntryChanged() const = 0;
    // No to the question on leaving: an incomplete entry cleared, the stored one shown again.
    virtual void DropEntry() = 0;
    // Leaving the page (Next, a step button or its key): the question when the entry changed.
    BOOL LeaveEntry(int nStep);
    void OnEntry(int nIndex);

    int m_nEntries;
    int m_nShown = 0;
};

class CInternetWizUserPage1 : public CInternetWizEntryPage
{
public:
    enum : int
    {
        IDC_LOGIN_LABEL = 3913,
        IDC_LOGIN = 3909,
        IDC_PASSWORD_LABEL = 3914,
        IDC_PASSWORD = 834,
        IDC_VERIFY_LABEL = 2579,
        IDC_VERIFY = 1201,
        IDC_PRIVILEGES = 3932,
        IDC_READ = 3933,
        IDC_READ_WRITE = 3934,
        IDC_SYSTEM_STATE = 3935,
        IDC_FTP = 3936,
        IDC_ENTRIES_LABEL = 1079
    };
    explicit CInternetWizUserPage1(CInternetWizardSheet& sheet) : CInternetWizEntryPage(sheet, 632, 8) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

protected:
    bool IsEntryUsed(int nIndex) const override;
    void ShowEntry() override;
    bool SaveEntry() override;
    bool EntryChanged() const override;
    void DropEntry() override;
};

class CInternetWizEmailPage1 : public CInternetWizPage
{
public:
    enum : int
    {
        IDC_TEXT = 3880,
        IDC_FROM_LABEL = 3881,
        IDC_FROM = 3884,
        IDC_SERVER1_LABEL = 3883,
        IDC_SERVER1 = 3885,
        IDC_PORT1_LABEL = 1045,
        IDC_PORT1 = 1201,
        IDC_PORT1_SPIN = 1676,
        IDC_SERVER2_LABEL = 3886,
        IDC_SERVER2 = 3887,
        IDC_PORT2_LABEL = 3888,
        IDC_PORT2 = 1202,
        IDC_PORT2_SPIN = 1677,
        IDC_NOTE = 3882
    };
    explicit CInternetWizEmailPage1(CInternetWizardSheet& sheet) : CInternetWizPage(sheet, 642) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

private:
    void ShowValues();
    bool Save();
    bool Changed() const;
};

class CInternetWizEmailPage2 : public CInternetWizEntryPage
{
public:
    enum : int
    {
        IDC_TO_LABEL = 3889,
        IDC_TO = 1011,
        IDC_CC_LABEL = 1021,
        IDC_CC = 3893,
        IDC_SUBJECT_LABEL = 3891,
        IDC_SUBJECT = 3894,
        IDC_TEXT_LABEL = 3892,
        IDC_TEXT = 3895,
        IDC_NAME_LABEL = 3930,
        IDC_NAME = 3931,
        IDC_INSERT = 3068
    };
    explicit CInternetWizEmailPage2(CInternetWizardSheet& sheet) : CInternetWizEntryPage(sheet, 643, 32) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

protected:
    bool IsEntryUsed(int nIndex) const override;
    void ShowEntry() override;
    bool SaveEntry() override;
    bool EntryChanged() const override;
    void DropEntry() override;

private:
    // Puts a PLC data reference into the message text at its selection.
    void OnInsertData();
};

class CInternetWizFTPPage1 : public CInternetWizEntryPage
{
public:
    enum : int
    {
        IDC_TYPE_LABEL = 3900,
        IDC_TYPE = 3926,
        IDC_PICTURE = 3919,
        IDC_START_LABEL = 3908,
        IDC_START = 1002,
        IDC_END_LABEL = 3906,
        IDC_END = 3929,
        IDC_LENGTH_LABEL = 3904,
        IDC_LENGTH = 1003,
        IDC_LENGTH_SPIN = 1676,
        IDC_PATH_LABEL = 3905,
        IDC_PATH = 1004,
        IDC_USER_LABEL = 3907,
        IDC_USER = 3909,
        IDC_PASSWORD_LABEL = 3910,
        IDC_PASSWORD = 834,
        IDC_VERIFY_LABEL = 2579,
        IDC_VERIFY = 1201,
        IDC_SERVER_LABEL = 3911,
        IDC_SERVER = 1005,
        IDC_NAME_LABEL = 3927,
        IDC_NAME = 3928,
        IDC_ENTRIES_LABEL = 1079
    };
    explicit CInternetWizFTPPage1(CInternetWizardSheet& sheet) : CInternetWizEntryPage(sheet, 644, 32) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

    int m_nVMemBytes = 0;

protected:
    bool IsEntryUsed(int nIndex) const override;
    void ShowEntry() override;
    bool SaveEntry() override;
    bool EntryChanged() const override;
    void DropEntry() override;

private:
    int SelectedType() const;
    void OnTypeChanged();
    void UpdateEndAddress();
    // The start address as a V byte offset that fits with the length; with bReport the
    // refusal is shown and the focus goes to the start field.
    bool CheckStart(bool bReport, int& nOffset);
    int ReadLength() const;
};

// The end of a step: Finish, or another step from the step bar.
class CInternetWizFinishedPage : public CInternetWizPage
{
public:
    enum : int
    {
        IDC_HEADING = 833,
        IDC_TEXT1 = 3897,
        IDC_TEXT2 = 3898
    };
    explicit CInternetWizFinishedPage(CInternetWizardSheet& sheet) : CInternetWizPage(sheet, 30727) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    void SetHeading(const CString& text);
    CString GetHeading() const { return m_strHeading; }
    CPropertyPage* m_pPrevious = nullptr;

private:
    CString m_strHeading;
};

class CInternetWizardSheet : public CWizardSheetBase
{
public:
    enum : int
    {
        STEP_MODULE = 0,
        STEP_USERS = 1,
        STEP_EMAIL = 2,
        STEP_FTP = 3
    };
    explicit CInternetWizardSheet(const CString& caption = CString(), CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int IsSymbolNameUnique(const CString& name) override;
    int LoadConfiguration(int nIndex) override;
    CPropertyPage* GetConfigurationPage() override { return &m_Existing; }
    CPropertyPage* GetChoicePage() override { return &m_Position; }

    EX_InternetWizardConfiguration& GetConfiguration() { return m_Config; }
    CString Title() const { return m_Config.GetWizardTitle(EX_InternetWizardConfiguration::TitleTextId, 1); }
    // The command byte came from the module read from the controller.
    DWORD& CommandByteKnown() { return m_dwWord1; }
    DWORD& EditsExisting() { return m_dwWord3; }
    // Shows the step-finished page after a step's last page.
    void ShowFinished(CPropertyPage* pFrom, UINT nHeadingId);
    // A step button or its key: the step's first page, when the step is shown.
    void GoToStep(int nStep);

    EX_InternetWizardConfiguration m_Config;
    CInternetWizCompilePage m_Intro;
    InternetWizExistingConfig m_Existing;
    InternetWizModulePosition m_Position;
    InternetWizModuleAddress m_Address;
    InternetWizNumConnections m_Connections;
    InternetWizGenerateCRC m_CRC;
    InternetWizAdminPage m_Admin;
    InternetWizEnableFlagsPage m_Flags;
    InternetWizAllocateConfigTable m_Allocate;
    InternetWizModuleConfigCompletionPage m_Completion;
    CInternetWizUserPage1 m_Users;
    CInternetWizEmailPage1 m_EmailServers;
    CInternetWizEmailPage2 m_Emails;
    CInternetWizFTPPage1 m_Ftp;
    CInternetWizFinishedPage m_Finished;

protected:
    LRESULT OnStepPicked(WPARAM wParam);
};
