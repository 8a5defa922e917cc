// The trace control panel's main dialog over Qt.
#include <tracepanel/CTracePanelDlg.h>

#include <tracepanel/TracePanelDialogs.h>

#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

// Puts the trace panel's core on screen: it builds the controls, hosts three pages in a tab
// control and turns button clicks into calls of m_core. Page edits reach m_core.Settings() only
// through the commit methods, so Apply, OK, Clear and View commit before they act. Shell is the
// way back, giving the core message boxes and a way to start processes. After a core call that may
// change the state, ShowStatus fills the status list again.
class CTracePanelDlg::Shell final : public ITracePanelShell
{
public:
    void ErrorBox(const std::string& text) override { AfxMessageBox(CString(text.c_str()), MB_OK | MB_ICONERROR); }
    bool AskYesNo(const std::string& text) override
    {
        // No is the default button, so pressing Enter by habit does not confirm.
        return AfxMessageBox(CString(text.c_str()), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    bool StartProcess(const std::vector<std::string>& arguments) override
    {
        // The first element is the program and the rest are its arguments. An empty list or a path
        // that is not executable returns false without a start.
        if (arguments.empty() || !QFileInfo(QString::fromLocal8Bit(arguments[0].c_str())).isExecutable())
            return false;
        QStringList rest;
        for (size_t i = 1; i < arguments.size(); ++i)
            rest << QString::fromLocal8Bit(arguments[i].c_str());
        // The detached process lives on after the panel closes; the result only tells whether it
        // started.
        return QProcess::startDetached(QString::fromLocal8Bit(arguments[0].c_str()), rest);
    }
};

// The core receives *m_shell, so m_shell must be declared before m_core in the class: members are
// initialised in declaration order, whatever the order written here.
CTracePanelDlg::CTracePanelDlg(ITraceService& service, std::string startFolder, CWnd* pParent)
    : CDialog(102, pParent), m_shell(std::make_unique<Shell>()), m_core(*m_shell, service, std::move(startFolder))
{
}

// A reported removal would run the handler connected in OnInitDialog, which commits and shows
// pages that are just being destroyed.
CTracePanelDlg::~CTracePanelDlg()
{
    // The pages go before the dialog's window; its tab control must not report their removal.
    if (m_tabs != nullptr)
        m_tabs->blockSignals(true);
}

void CTracePanelDlg::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(QStringLiteral("Tracepanel"));
    // The system menu's entry of the about box, as the dialog's own menu.
    auto* about = new QAction(QStringLiteral("&About Tracepanel..."), pDialog);
    QObject::connect(about, &QAction::triggered, pDialog, [this] { ZelGuard([this] { OnSysCommand(0x10); }); });
    pDialog->addAction(about);
    // With this policy a right click on the dialog shows its actions as a menu, which is how the
    // about entry is reached.
    pDialog->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* layout = new QVBoxLayout(pDialog);
    m_tabs = new QTabWidget(pDialog);
    ZelSetCtrlId(m_tabs, 1000);
    layout->addWidget(m_tabs, 1);
    m_status = new QListWidget(pDialog);
    ZelSetCtrlId(m_status, 1002);
    m_status->setMaximumHeight(90);
    layout->addWidget(m_status);
    auto* row = new QHBoxLayout;
    auto* active = new QCheckBox(QStringLiteral("Trace Active"), pDialog);
    ZelSetCtrlId(active, 1003);
    // Listens to clicked, which setChecked does not emit, so filling the box in OnInitDialog
    // leaves the setting alone. Each click flips the setting, any non-zero value becoming 0, so
    // box and setting must start out equal.
    QObject::connect(
        active, &QCheckBox::clicked, pDialog,
        [this] { ZelGuard([this] { m_core.Settings().TraceActiv = m_core.Settings().TraceActiv != 0 ? 0 : 1; }); });
    row->addWidget(active);
    row->addStretch();
    const auto button = [&](int id, const char* caption, void (CTracePanelDlg::*handler)())
    {
        auto* b = new QPushButton(QString::fromLatin1(caption), pDialog);
        ZelSetCtrlId(b, id);
        // Without this a focused button would take the Enter key; it is meant for OK, the default
        // button below.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, pDialog,
                         [this, handler] { ZelGuard([this, handler] { (this->*handler)(); }); });
        return b;
    };
    row->addWidget(button(1004, "Clear Output", &CTracePanelDlg::OnClearOutput));
    row->addWidget(button(1005, "View Output", &CTracePanelDlg::OnViewOutput));
    row->addWidget(button(1006, "Apply / Refresh", &CTracePanelDlg::OnApplyRefresh));
    row->addWidget(button(1007, "Restart Traceforgesvc", &CTracePanelDlg::OnRestartService));
    layout->addLayout(row);
    auto* end = new QHBoxLayout;
    end->addStretch();
    QPushButton* ok = button(IDOK, "OK", &CTracePanelDlg::OnOK);
    ok->setDefault(true);
    end->addWidget(ok);
    end->addWidget(button(IDCANCEL, "Cancel", &CTracePanelDlg::OnCancel));
    layout->addLayout(end);
}

BOOL CTracePanelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Comes before everything that reads m_core: the status lines, the check box, the pages and
    // the stored tab index.
    m_core.Start();
    ShowStatus();
    qobject_cast<QCheckBox*>(GetDlgItemWidget(1003))->setChecked(m_core.Settings().TraceActiv != 0);
    CTracePanelPage* pages[] = {&m_mainPage, &m_driverPage, &m_outputPage};
    for (CTracePanelPage* page : pages)
    {
        page->Create(0, this);
        QWidget* widget = page->GetWidget();
        // A page is created as a dialog of its own; plain widget flags let it sit inside the tab
        // control instead of being a window.
        widget->setWindowFlags(Qt::Widget);
        m_tabs->addTab(widget, QString::fromLatin1(page->Caption()));
    }
    // Fills all three pages now, because CommitPages later commits all three, including those the
    // user never opened.
    for (int i = 0; i < 3; ++i)
        ShowPage(i);
    const int stored = m_core.Settings().PropertyPage;
    // A stored index outside 0 to 2, such as -1 or 3, selects the first page.
    m_current = stored >= 0 && stored <= 2 ? stored : 0;
    m_tabs->setCurrentIndex(m_current);
    // Connected only after the tabs are added and the start page is selected, since both can emit
    // currentChanged and would commit a page too early.
    QObject::connect(m_tabs, &QTabWidget::currentChanged, GetDialog(),
                     [this](int index)
                     {
                         ZelGuard(
                             [this, index]
                             {
                                 // m_current still names the page being left. It is committed
                                 // before the index moves on, so the page shown next is filled
                                 // from up-to-date settings.
                                 CommitPage(m_current);
                                 m_current = index;
                                 m_core.Settings().PropertyPage = index;
                                 ShowPage(index);
                             });
                     });
    return TRUE;
}

void CTracePanelDlg::OnSysCommand(UINT nID)
{
    // The low four bits are ignored, so 0x10 to 0x1F all open the about box.
    if ((nID & 0xFFF0u) != 0x10)
        return;
    CAboutDlg about(this);
    about.DoModal();
}

void CTracePanelDlg::CommitPage(int index)
{
    if (index == 0)
        CommitMainLevelPage();
    else if (index == 1)
        CommitDriverLevelPage();
    else if (index == 2)
        CommitOutputPage();
}

void CTracePanelDlg::ShowPage(int index)
{
    if (index == 0)
        ShowMainLevelPage();
    else if (index == 1)
        ShowDriverLevelPage();
    else if (index == 2)
        ShowOutputPage();
}

// The visible page may hold edits that no tab change has committed yet; going through all three
// covers it whichever it is.
void CTracePanelDlg::CommitPages()
{
    CommitOutputPage();
    CommitMainLevelPage();
    CommitDriverLevelPage();
}

void CTracePanelDlg::ShowStatus()
{
    m_status->clear();
    for (const std::string& line : m_core.StatusLines())
        m_status->addItem(QString::fromLocal8Bit(line.c_str()));
}

void CTracePanelDlg::OnApplyRefresh()
{
    // The order matters: edits go into the settings, the core applies them, and the status then
    // shows the outcome.
    CommitPages();
    m_core.ApplyRefresh();
    ShowStatus();
}

void CTracePanelDlg::OnOK()
{
    CommitPages();
    m_core.Ok();
    ShowStatus();
    // Comes last because it ends the dialog; the settings must have been handed over by then.
    CDialog::OnOK();
}

void CTracePanelDlg::OnCancel()
{
    // The visible page is not committed: its edits since the last tab change are dropped.
    m_core.Cancel();
    CDialog::OnCancel();
}

void CTracePanelDlg::OnRestartService()
{
    m_core.RestartService();
    ShowStatus();
}

// Offers one file after another for deletion. It ends when the file dialog is cancelled or when
// the folder of the last chosen file holds nothing more that matches the pattern; answering No
// just asks for a file again.
void CTracePanelDlg::ClearFiles(const std::string& folder, const char* pattern, const char* filter, bool reportLocked)
{
    while (true)
    {
        ZelFileRequest request;
        request.title = "Clear Output";
        request.filter = filter;
        request.fileName = CString((folder + "/" + pattern).c_str());
        if (ZelRunFileDialog(request, GetWidget()) != IDOK)
            return;
        const std::string path = request.path.GetString();
        // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path serves as
        // the name.
        const std::string name = path.substr(path.rfind('/') + 1);
        const std::string question = "Should the file: \n\"" + name + "\"    \nbe deleted ? ";
        // The conditions run from left to right: the file is removed only after a Yes, and errno
        // is read right after the failed remove, before another call can change it.
        if (AfxMessageBox(CString(question.c_str()), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES &&
            std::remove(path.c_str()) != 0 && reportLocked && errno == ETXTBSY)
        {
            const std::string locked = "Not deleted !   \n" + name + "    \nis locked by another process.   ";
            AfxMessageBox(CString(locked.c_str()), MB_OK | MB_ICONERROR);
        }
        // Looks in the chosen file's folder, which the user may have changed in the dialog, not in
        // the folder passed in.
        const QDir dir(QString::fromLocal8Bit(path.substr(0, path.rfind('/')).c_str()));
        if (dir.entryList({QString::fromLatin1(pattern)}, QDir::Files).isEmpty())
            return;
    }
}

void CTracePanelDlg::ClearLogFiles()
{
    ClearFiles(m_core.Settings().Path, "*.log",
               "View Output DebugView (*.log)|*.log|View Output File (*.trc)|*.trc|View Output File "
               "(*.btf)|*.btf|View Output (*.log;*.trc;*.btf)|*.log;*.trc;*.btf|All Files (*.*)|*.*||",
               false);
}

void CTracePanelDlg::ClearTrcFiles()
{
    ClearFiles(m_core.Settings().Path, "*.trc", "Delete Output File (*.trc)|*.trc|All Files (*.*)|*.*||", false);
}

void CTracePanelDlg::ClearBtfFiles()
{
    // Engine files have their own folder setting, Path_Engine, and this is the one caller that
    // asks for the message about a locked file.
    ClearFiles(m_core.Settings().Path_Engine, "*.btf", "Delete Output File (*.btf)|*.btf|All Files (*.*)|*.*||", true);
}

void CTracePanelDlg::OnClearOutput()
{
    // Committing first makes the choice below follow what the pages show now, even if it was never
    // applied.
    CommitPages();
    const PanelSettings& s = m_core.Settings();
    // Driver tracing takes precedence over Output. An Output other than "File" or "Traceforge"
    // opens no dialog at all.
    if (s.DriverTraceOn != 0)
        ClearLogFiles();
    else if (s.Output == "File")
        ClearTrcFiles();
    else if (s.Output == "Traceforge")
        ClearBtfFiles();
}

// Comes back to the file dialog after each file, so several can be viewed in a row; cancelling is
// the way out.
void CTracePanelDlg::ViewFiles(const std::string& folder, const char* pattern, const char* filter)
{
    while (true)
    {
        ZelFileRequest request;
        request.title = "View Trace";
        request.filter = filter;
        request.fileName = CString((folder + "/" + pattern).c_str());
        if (ZelRunFileDialog(request, GetWidget()) != IDOK)
            return;
        // Lives for one pass of the loop, so the wait cursor is gone before the file dialog opens
        // again.
        CWaitCursor wait;
        m_core.ViewFile(request.path.GetString());
    }
}

void CTracePanelDlg::ViewLogFiles()
{
    ViewFiles(m_core.Settings().Path, "*.log",
              "View Output DebugView (*.log)|*.log|View Output File (*.trc)|*.trc|View Output "
              "(*.trc;*.log)|*.trc;*.log|All "
              "Files (*.*)|*.*||");
}

void CTracePanelDlg::ViewTrcFiles()
{
    ViewFiles(m_core.Settings().Path, "*.trc", "View Output File (*.trc)|*.trc|All Files (*.*)|*.*||");
}

void CTracePanelDlg::ViewBtfFiles()
{
    ViewFiles(m_core.Settings().Path_Engine, "*.btf", "View Output File (*.btf)|*.btf|All Files (*.*)|*.*||");
}

void CTracePanelDlg::OnViewOutput()
{
    CommitPages();
    const PanelSettings& s = m_core.Settings();
    // The same order of choice as in OnClearOutput; a new kind of output has to be added in both,
    // or files could be viewed but not cleared.
    if (s.DriverTraceOn != 0)
        ViewLogFiles();
    else if (s.Output == "File")
        ViewTrcFiles();
    else if (s.Output == "Traceforge")
        ViewBtfFiles();
}
