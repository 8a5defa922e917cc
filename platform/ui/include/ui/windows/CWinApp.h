// CWinApp: the application object over QApplication. Every place where Qt hands control to
// our code (events, commands, posted messages, timers) runs through ZelGuard, so an
// exception never crosses Qt's event loop: it is reported and the program goes on.
#pragma once

#include <ui/windows/CCmdTarget.h>

#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QWidget;
class CWnd;
class CFrameWnd;
class CDocTemplate;

class CWinApp : public CCmdTarget
{
public:
    // Creates the QApplication unless one exists already (tests make their own).
    CWinApp(int& argc, char** argv);
    ~CWinApp() override;

    static CWinApp* Get() { return s_pApp; }

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // Runs InitInstance and then the event loop; answers the exit code.
    virtual int Run();
    // Runs the update-UI pass of the main window's menus and toolbars; the event loop calls it
    // when idle (at most every 200 ms).
    virtual BOOL OnIdle(LONG lCount);

    CFrameWnd* m_pMainWnd = nullptr; // not owned
    void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    int GetDocTemplateCount() const { return static_cast<int>(m_templates.size()); }
    CDocTemplate* GetDocTemplate(int nIndex) const;

    // Commands reach the application last in the route.
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    // What happens to an exception caught at a dispatch point; the default writes it to the
    // debug output and shows nothing. The program installs its report (a message box).
    using ExceptionReporter = std::function<void(std::exception_ptr)>;
    void SetExceptionReporter(ExceptionReporter reporter) { m_reporter = std::move(reporter); }
    void ReportException(std::exception_ptr e);
    int GetReportedExceptionCount() const { return m_nReported; }

private:
    std::unique_ptr<QApplication> m_pOwnApp;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    ExceptionReporter m_reporter;
    int m_nReported = 0;
    static CWinApp* s_pApp;
};

inline CWinApp* AfxGetApp()
{
    return CWinApp::Get();
}
CWnd* AfxGetMainWnd();

// Runs `fn` and catches whatever it throws, handing it to the application's reporter (or to
// the debug output when there is no application). Answers whether `fn` ended normally.
BOOL ZelGuard(const std::function<void()>& fn);
// Describes a caught exception for a report: a status code as "0x%08X", else what() text.
CString ZelDescribeException(std::exception_ptr e);

// Modal runs and message boxes go through one runner that tests replace: the runner gets the
// widget to run (a QDialog) or the message box's text and flags and answers the result.
struct ZelModalRunner
{
    std::function<int(QWidget* pDialog)> runDialog;
    std::function<int(const CString& text, const CString& caption, UINT nType)> messageBox;
};
// Installs a runner; a member left empty keeps the real behaviour. Answers the previous one.
ZelModalRunner ZelSetModalRunner(ZelModalRunner runner);
int ZelRunModal(QWidget* pDialog);
// The help context of the message boxes while it is set (0: none) and what opens its page:
// F1 on such a box calls `show` with the context. Answers the previous setting.
struct ZelMessageBoxHelp
{
    DWORD context = 0;
    std::function<void(DWORD context)> show;
};
ZelMessageBoxHelp ZelSetMessageBoxHelp(ZelMessageBoxHelp help);
DWORD ZelGetMessageBoxHelpContext();
int AfxMessageBox(const CString& text, UINT nType = MB_OK, const CString& caption = CString());
int AfxMessageBox(UINT nTextID, UINT nType = MB_OK);
void MessageBeep(UINT nType);
// Counts beeps, so tests can tell that a control refused input.
int ZelGetBeepCount();
