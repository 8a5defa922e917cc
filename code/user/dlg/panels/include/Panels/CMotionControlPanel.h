// The position-module control panel: a modeless sheet that watches and drives one position
// module of the controller's rack (operation, configuration and diagnostics pages). Its own
// reads, writes and commands go through a connection of its own (the connection host's for the
// access point) on the user-interface thread; its worker polls the module's status on another.
#pragma once

#include <Panels/CBaseThrd.h>
#include <Panels/CModulePages.h>

#include <Sheets/PdWizardSheet.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>

#include <array>
#include <memory>
#include <vector>

class QLabel;

// Posted to the main window when the panel closes (wParam 1).
inline constexpr UINT WM_PD_MOTION_PANEL_CLOSED = 0x80CA;
// The main frame's command that takes the controller's data block into the project.
inline constexpr UINT ID_PD_CREATE_DB_FROM_RAM = 2577;
// The help context of the panel's own message boxes.
inline constexpr DWORD PD_MOTION_PANEL_HELP = 98894;

// The modal choice of one position module when the rack holds more than one.
class CSelectEMQ6Module : public CDialog
{
public:
    CSelectEMQ6Module(const std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& modules, int nModulePlaces, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;
    int GetResult() const { return m_nResult; }
    // The rows' positions in order.
    std::vector<int> Rows() const;
    void SelectRow(int nRow);

private:
    const std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& m_modules;
    int m_nModulePlaces;
    int m_nResult = -1;
    class QTreeWidget* m_pList = nullptr;
};

class CMotionControlPanel : public PdWizardSheet
{
public:
    // `makeLink` gives the panel and its worker a connection each (null: the connection host's).
    explicit CMotionControlPanel(CWnd* pParent = nullptr, CPanelPoller::LinkMaker makeLink = {});
    ~CMotionControlPanel() override;

    // Creates the window; FALSE (after telling the user) when the panel cannot work.
    BOOL Create(CWnd* pParent);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }
    void OnTimer(UINT_PTR nIDEvent) override;

    // The operations of the pages: 1 on success, 0 after the user was told.
    int ReadConfiguration();
    int WriteConfiguration();
    int ReadInteractiveBlock();
    int WriteInteractiveBlock();
    int ReadProfiles();
    int WriteProfile(int nProfile);
    int IssueCommand(int bDone);
    int AbortCommand(int bDone);
    int ResetCommand();
    int WriteCommandItems(sCOMMZel_MEM_STRUCT* pRecords, int nCount);
    void SuspendPolling();
    void StopPolling();
    // The closing steps (the worker stops, a running command is withdrawn, the offer to take
    // the controller's data over), then the main window is told.
    void OnClose();

    // The command byte's code, its execute bit unchanged.
    void SetCommandCode(int nCode) { m_byCommand = static_cast<BYTE>((m_byCommand & 0x80) | (nCode & 0x7F)); }
    int GetCommandCode() const { return m_byCommand & 0x7F; }
    BOOL IsDone() const { return (m_byResult & 0x80) != 0; }
    int GetResultCode() const { return m_byResult & 0x7F; }
    BOOL IsEngineeringUnits() const { return m_bEngineeringUnits != 0; }
    float CurrentPositionReal() const;
    float CurrentSpeedReal() const;

    // State the pages and the tests look at.
    CBaseThrd& Worker() { return m_worker; }
    BOOL IsFailed() const { return m_bFailed; }
    BOOL IsBlinking() const { return m_bBlinking; }
    BOOL IsCommFailed() const { return m_bCommFailed; }
    // Closed by the user; the main window lets it go when it hears so.
    BOOL IsClosing() const { return m_bClosing; }
    CModuleOperation& OperationPage() { return m_operation; }
    CModuleConfiguration& ConfigurationPage() { return m_configuration; }
    CModuleErrors& ErrorsPage() { return m_errors; }

    // The panel's members, as the pages read and set them.
    int m_bFailed = 0;
    int m_nModulePlaces = 0;
    PdNetworkInfo m_destination;
    int m_nSelectedPosition = -1;
    int m_nModuleOffset = 0;
    int m_nOperatingMode = 0;
    std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION> m_modules;
    int m_nPositionModules = 0;
    sCOMMZel_MOTION_MODULE_INFO m_info{};
    int m_nCommandByte = 0;
    CString m_strModuleType;
    CString m_strRevision;
    CString m_strCommandByteName;
    CString m_strDiagnosticsTitle;
    BYTE m_byInputStatus = 0;
    BYTE m_byModuleStatus = 0;
    BYTE m_byResult = 0x80;
    BYTE m_byCommand = 0;
    int m_nCurrentPosition = 0;
    int m_nCurrentSpeed = 0;
    int m_nCurrentStep = 0;
    int m_nCurrentProfile = 255;
    int m_nModuleError = 0;
    BYTE m_bConfigChanged = 0;
    EX_EMQ6WizardConfiguration m_config;
    int m_nInteractiveMode = 0;
    std::array<int, 3> m_nInteractive{};
    std::array<float, 3> m_fInteractive{};
    int m_bEngineeringUnits = 1;

private:
    enum
    {
        kBlinkTimer = 1,
        kResumeTimer = 2
    };

    int FindPositionModules();
    int ReadModuleInfo();
    void OnStatus();
    void OnDone();
    // A warning box with the text of a status code or text id.
    void Warn(LONG nTextOrStatus);
    void ShowCommState();

    // The panel's own connection, opened at construction (its status kept for the opening).
    std::unique_ptr<IPdPanelLink> m_pLink;
    HRESULT m_hrLink = E_POINTER;
    CBaseThrd m_worker;
    CModuleOperation m_operation;
    CModuleConfiguration m_configuration;
    CModuleErrors m_errors;
    // The result byte (SM) and the command byte (Q), one data byte each.
    std::array<sCOMMZel_MEM_STRUCT, 2> m_commandItems{};
    std::array<BYTE, 2> m_commandData{};
    sCOMMZel_MEM_STRUCT* m_pConfigItems = nullptr;
    int m_nConfigItems = 0;
    sCOMMZel_MEM_STRUCT* m_pSpeedItems = nullptr;
    int m_nSpeedItems = 0;
    sCOMMZel_MEM_STRUCT* m_pInteractiveItems = nullptr;
    int m_nInteractiveItems = 0;
    BOOL m_bBlinking = FALSE;
    BOOL m_bCommFailed = FALSE;
    BOOL m_bClosing = FALSE;
    QLabel* m_pCommState = nullptr;
};
