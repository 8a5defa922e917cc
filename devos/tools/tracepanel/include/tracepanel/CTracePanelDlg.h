// The trace control panel's main dialog: the tab control with its three pages, the status
// list, "Trace Active", and the Apply / Refresh, OK, Cancel, service, Clear Output and View
// Output commands.
#pragma once

#include <tracepanel/TracePanelCore.h>
#include <tracepanel/TracePanelPages.h>

#include <ui/controls/CDialog.h>

#include <memory>

class QListWidget;
class QTabWidget;

class CTracePanelDlg final : public CDialog
{
public:
    // The service is the caller's; it outlives the dialog.
    CTracePanelDlg(ITraceService& service, std::string startFolder, CWnd* pParent = nullptr);
    ~CTracePanelDlg() override;

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnApplyRefresh();
    void OnRestartService();
    void OnClearOutput();
    void OnViewOutput();
    // Command 0x10 (after masking with 0xFFF0) opens the about box.
    void OnSysCommand(UINT nID);

    TracePanelCore& Core() { return m_core; }
    CMainLevelPage& MainLevelPage() { return m_mainPage; }
    CDriverLevelPage& DriverLevelPage() { return m_driverPage; }
    COutputPage& OutputPage() { return m_outputPage; }

    // The pages' loads and commits between the master copy and their working copies.
    void ShowMainLevelPage() { m_mainPage.Show(m_core.Settings()); }
    void CommitMainLevelPage() { m_mainPage.Commit(&m_core.Settings()); }
    void ShowDriverLevelPage() { m_driverPage.Show(m_core.Settings()); }
    void CommitDriverLevelPage() { m_driverPage.Commit(&m_core.Settings()); }
    void ShowOutputPage() { m_outputPage.Show(m_core.Settings()); }
    void CommitOutputPage() { m_outputPage.Commit(&m_core.Settings()); }
    // Clear Output and View Output by what is traced.
    void ClearLogFiles();
    void ClearTrcFiles();
    void ClearBtfFiles();
    void ViewLogFiles();
    void ViewTrcFiles();
    void ViewBtfFiles();

private:
    class Shell;
    void CommitPage(int index);
    void ShowPage(int index);
    void CommitPages();
    void ShowStatus();
    // The file loop of Clear Output: the chosen file is deleted after a question while files
    // of the pattern remain in its folder.
    void ClearFiles(const std::string& folder, const char* pattern, const char* filter, bool reportLocked);
    void ViewFiles(const std::string& folder, const char* pattern, const char* filter);

    std::unique_ptr<Shell> m_shell;
    TracePanelCore m_core;
    CMainLevelPage m_mainPage;
    CDriverLevelPage m_driverPage;
    COutputPage m_outputPage;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_status = nullptr;
    int m_current = -1;
};
