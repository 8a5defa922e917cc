// The main frame's online dialogs: the frame's side of the online services (compiles, status
// bar, output, tree, editors) and the commands that open the upload/download, compare,
// controller type, clock, information, scans and Communications dialogs and the RUN and STOP
// confirmations.
#include <Plindora/MainFrm.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>

#include <Online/CDialogCPUType.h>
#include <Online/CDialogCompare.h>
#include <Online/CDialogInformation.h>
#include <Online/CDialogRunMode.h>
#include <Online/CDialogScans.h>
#include <Online/CTODClockDialog.h>
#include <Online/CUpDownDlg.h>
#include <Online/DialogEnterPassword.h>
#include <Online/PdCommLinks.h>
#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>
#include <Online/PdStatusQuestions.h>
#include <Panels/CMotionControlPanel.h>
#include <Panels/CPIDTune.h>
#include <Execgate/ExecWiz.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <ui/CWinApp.h>
#include <ui/ZelWaitCursor.h>

#include <string>

namespace
{

// The online services with the program's main frame behind them (looked up at each call, so
// that no frame is held beyond its life); without a main frame the defaults answer.
class PdFrameOnlineServices final : public PdOnlineServices
{
public:
    int ReportError(UINT nCaptionId, LONG status) override { return PdReportError(nCaptionId, status); }
    LONG CompileProgramBlocks(int& nErrors) override
    {
        return Compile(nErrors, [](CMainFrame& f, unsigned short& e) { return f.CompileProgramBlocks(e, 1); });
    }
    LONG CompileDataBlock(int& nErrors) override
    {
        return Compile(nErrors, [](CMainFrame& f, unsigned short& e) { return f.CompileDataBlock(e); });
    }
    LONG CompileSystemBlock(int& nErrors) override
    {
        return Compile(nErrors, [](CMainFrame& f, unsigned short& e) { return f.CompileSystemBlock(e); });
    }
    LONG PostCompile(int& nErrors) override
    {
        return Compile(nErrors, [](CMainFrame& f, unsigned short& e) { return f.PostCompile(e); });
    }
    BOOL SaveProject() override { return Frame() && Frame()->SaveProject() != 0; }
    LRESULT SendToFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        CMainFrame* frame = Frame();
        if (!frame)
            return 0;
        if (nMsg == WM_COMMAND)
        {
            frame->RouteCommand(static_cast<UINT>(wParam & 0xFFFF));
            return 0;
        }
        return frame->SendMessage(nMsg, wParam, lParam);
    }
    HWND GetMainWindowHandle() override { return Frame() ? Frame()->GetSafeHwnd() : nullptr; }
    void ClearOutput() override
    {
        if (CMainFrame* frame = Frame())
            frame->GetOutputWindow().Clear();
    }
    void ShowOutput() override
    {
        if (CMainFrame* frame = Frame())
            frame->GetOutputWindow().ShowLog();
    }
    void SetStatusText(UINT nTextId) override
    {
        if (CMainFrame* frame = Frame())
            frame->SetMessageText(nTextId);
    }
    void BeginStatusProgress(int nRange) override
    {
        if (CMainFrame* frame = Frame())
            frame->BeginStatusProgress(0, nRange, 1);
    }
    void SetStatusProgress(int nPosition) override
    {
        if (CMainFrame* frame = Frame())
            frame->SetStatusProgress(nPosition);
    }
    void ShowStatusPanes() override
    {
        if (CMainFrame* frame = Frame())
            frame->ShowStatusPanes();
    }
    void CheckConnection() override
    {
        if (CMainFrame* frame = Frame())
            frame->CheckConnectionStatus();
    }
    void RefreshTree() override
    {
        if (CMainFrame* frame = Frame(); frame && frame->GetTreeBar())
            frame->GetTreeBar()->Refresh();
    }
    void SaveEditorWindowOrder() override
    {
        if (CMainFrame* frame = Frame())
            frame->SaveEditorWindowOrder();
    }
    int GetDateFormat() override { return PdReadOnlineOption("DateFormat", 0); }
    int GetTimeFormat24() override { return PdReadOnlineOption("TimeFormat24", 1); }

private:
    static CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    template <class F> static LONG Compile(int& nErrors, F compile)
    {
        nErrors = 0;
        CMainFrame* frame = Frame();
        if (!frame)
            return 0;
        unsigned short errors = 0;
        const LONG status = compile(*frame, errors);
        nErrors = errors;
        return status;
    }
};

// Brings an open panel's window forward.
void ShowPanelWindow(CDialog& panel)
{
    if (QDialog* dialog = panel.GetDialog())
    {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
}

} // namespace

void CMainFrame::RunUpDownDialog(const std::function<void(CUpDownDlg&)>& request)
{
    CommitEditorEdits();
    CUpDownDlg dialog(PdOnline().GetUDMState(), this);
    request(dialog);
    PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
}

void CMainFrame::OnUpload()
{
    RunUpDownDialog([](CUpDownDlg& d) { d.DoUpload(0, 0, 0); });
}

void CMainFrame::OnDownload()
{
    COM_CacheActualDevObj();
    RunUpDownDialog([](CUpDownDlg& d) { d.DoDownload(PdInRunModeEdit()); });
    COM_ReleaseActualDevObj();
}

void CMainFrame::BindOnlineDialogs()
{
    static PdFrameOnlineServices s_frameOnline;
    PdSetOnlineServices(&s_frameOnline);
    auto bind = [this](UINT nID, std::function<void()> fn) { BindShellCommand(nID, std::move(fn)); };
    auto upDown = [this](const std::function<void(CUpDownDlg&)>& request) { RunUpDownDialog(request); };
    bind(ID_PD_UPLOAD, [this] { OnUpload(); });
    bind(ID_PD_DOWNLOAD, [this] { OnDownload(); });
    bind(ID_PD_PLC_CLEAR, [upDown] { upDown([](CUpDownDlg& d) { d.DoClear(); }); });
    bind(ID_PD_PLC_PROGRAM_CARTRIDGE, [upDown] { upDown([](CUpDownDlg& d) { d.DoMemoryCartridge(); }); });
    bind(ID_PD_PLC_RUN,
         [this]
         {
             CDialogRunMode dialog(this);
             if (dialog.DoModal() == IDOK && m_pPIDTune)
                 m_pPIDTune->OnPLCRun();
             PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
         });
    bind(ID_PD_PLC_STOP,
         [this]
         {
             CDialogStopMode dialog(this);
             if (dialog.DoModal() == IDOK && m_pPIDTune)
                 m_pPIDTune->OnPLCStop();
             PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
         });
    bind(ID_PD_PLC_COMPARE,
         [this]
         {
             CommitEditorEdits();
             CDialogCompare dialog(this);
             PdNetworkInfo target;
             if (COM_GetRemoteAddress(target) == 0)
                 dialog.m_options.destination = target;
             CString type;
             CString version;
             if (PRJ_GetDeviceIDs(type, version) == 0)
                 dialog.m_options.deviceType = type;
             // Compare compiles the blocks it compares, which rewrites their code but changes
             // nothing the user made: a project that had nothing to save has nothing afterwards.
             int dirty = 1;
             const bool clean = PRJ_IsDirty(&dirty) == 0 && dirty == 0;
             dialog.DoModal();
             if (dialog.m_bCompiled)
                 RefreshAll(0);
             if (clean && dialog.m_bCompiled)
                 PRJ_SetDirty(0);
         });
    bind(ID_PD_PLC_TYPE,
         [this]
         {
             CDialogCPUType dialog(this, ePLC_TYPE_ALL);
             if (dialog.DoModal() == IDOK)
             {
                 if (PdTree* tree = GetTreeBar())
                     tree->Refresh();
             }
         });
    bind(ID_PD_PLC_CLOCK,
         [this]
         {
             CTODClockDialog dialog(this);
             dialog.DoModal();
         });
    bind(ID_PD_PLC_INFORMATION,
         [this]
         {
             unsigned short mode = 0;
             if (const long status = COM_GetOpMode(&mode); status != 0)
             {
                 PdReportError(10585, status);
                 return;
             }
             PdNetworkInfo target;
             if (const long status = COM_GetRemoteAddress(target); status != 0)
             {
                 PdReportError(IDS_PD_GENERAL, status);
                 return;
             }
             CDialogInformation dialog(target, this);
             dialog.DoModal();
         });
    bind(ID_PD_DEBUG_MULTIPLE_SCANS,
         [this]
         {
             CDialogScans dialog(this);
             if (dialog.DoModal() != IDOK)
                 return;
             CWaitCursor wait;
             const unsigned short count = static_cast<unsigned short>(dialog.GetScanCount());
             const LONG status = CallWithPasswordRetry([count] { return static_cast<LONG>(COM_ExecuteScans(count)); });
             if (status != 0)
                 PdReportError(IDS_PD_GENERAL, status);
         });
    // Program edit in RUN: entered by the edit-in-RUN upload; left after the user chose what
    // becomes of changes that were not downloaded.
    bind(ID_PD_DEBUG_RUN_MODE_EDIT,
         [this, upDown]
         {
             if (!PdInRunModeEdit())
             {
                 upDown([](CUpDownDlg& d) { d.DoUpload(0, 1, 0); });
                 RefreshAll(0);
                 return;
             }
             int changed = 0;
             PRJ_NeedsCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), 1, changed);
             int choice = 3;
             if (changed)
             {
                 PdEditChangesDialog dialog(this);
                 dialog.DoModal();
                 choice = dialog.GetChoice();
             }
             if (choice == 1)
                 return;
             if (choice == 2)
             {
                 COM_CacheActualDevObj();
                 upDown([](CUpDownDlg& d) { d.DoDownload(1); });
                 COM_ReleaseActualDevObj();
             }
             if (const long status = PRJ_SetRunModeEdit(0); status < 0)
                 PdReportError(12400, status);
             RefreshAll(0);
         });
    bind(ID_PD_TOOLS_PID_PANEL, [this] { OpenPIDTunePanel(); });
    // Offered by its rule while the project has a PID loop; whether the controller answers is
    // asked when the command runs (a menu's refresh does not talk to the controller).
    OnMessage(WM_PD_PID_PANEL_CLOSED,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  ClosePIDTunePanel();
                  return 0;
              });
    bind(ID_PD_TOOLS_MOTION_PANEL, [this] { OpenMotionPanel(); });
    OnMessage(WM_PD_MOTION_PANEL_CLOSED,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  CloseMotionPanel();
                  return 0;
              });
    bind(ID_PD_TOOLS_COMMUNICATIONS,
         [this]
         {
             CommitEditorEdits();
             PdCommLinks dialog(this);
             dialog.DoModal();
             PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
         });
}

void CMainFrame::OpenPIDTunePanel()
{
    if (m_pPIDTune)
    {
        ShowPanelWindow(*m_pPIDTune);
        return;
    }
    CommitEditorEdits();
    if (!ConfirmProjectInController(16106))
        return;
    auto panel = std::make_unique<CPIDTune>(this);
    if (!panel->Create())
        return;
    m_pPIDTune = std::move(panel);
    if (QDialog* dialog = m_pPIDTune->GetDialog())
        dialog->show();
}

void CMainFrame::ClosePIDTunePanel()
{
    if (!m_pPIDTune)
        return;
    std::unique_ptr<CPIDTune> panel = std::move(m_pPIDTune);
    panel->QuerySaveConfig();
    panel->StopTuneThread();
    panel->DestroyWindow();
    if (PdTree* tree = GetTreeBar())
        tree->Refresh();
}

void CMainFrame::OpenMotionPanel()
{
    // A panel closed a moment ago whose news has not arrived yet is let go first.
    if (m_pMotionPanel && m_pMotionPanel->IsClosing())
        CloseMotionPanel();
    if (m_pMotionPanel)
    {
        ShowPanelWindow(*m_pMotionPanel);
        return;
    }
    CommitEditorEdits();
    // Offered by its rule while the project has a position module.
    if (!ConfirmProjectInController(4818))
        return;
    auto panel = std::make_unique<CMotionControlPanel>();
    if (!panel->Create(this))
        return;
    m_pMotionPanel = std::move(panel);
    if (QDialog* dialog = m_pMotionPanel->GetDialog())
        dialog->show();
}

void CMainFrame::CloseMotionPanel()
{
    if (!m_pMotionPanel)
        return;
    std::unique_ptr<CMotionControlPanel> panel = std::move(m_pMotionPanel);
    panel->OnClose();
    panel->DestroyWindow();
}

BOOL CMainFrame::ConfirmProjectInController(UINT nCaptionId)
{
    int equal = 0;
    LONG status = 0;
    {
        CWaitCursor wait;
        status = PRJ_ComparePrjToPlcTimeStamps(&equal);
    }
    // A protected controller: one password, then the comparison once more; a cancel ends the
    // command (the panel never opens on a controller it could not compare with).
    if (status == static_cast<LONG>(eCOMMZel_ERROR_PROTECTION))
    {
        CString password;
        if (!PdAskControllerPassword(this, password))
            return FALSE;
        std::string buffer = password.Str();
        PdWipeString(password);
        status = COM_Authorize(buffer.data());
        for (char& c : buffer)
            c = '\0';
        if (status == 0)
        {
            CWaitCursor wait;
            status = PRJ_ComparePrjToPlcTimeStamps(&equal);
        }
    }
    if (status != 0)
    {
        PdReportError(nCaptionId, status);
        return FALSE;
    }
    if (equal)
        return TRUE;
    // The controller's own times (none when it holds no program) beside the project's.
    SYSTEMTIME plcCreated{};
    SYSTEMTIME plcModified{};
    status = COM_GetPlcTimeStamps(&plcCreated, &plcModified);
    if (status == static_cast<LONG>(eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT))
    {
        plcCreated = SYSTEMTIME{};
        plcModified = SYSTEMTIME{};
    }
    else if (status != 0)
    {
        PdReportError(nCaptionId, status);
        return FALSE;
    }
    SYSTEMTIME created{};
    SYSTEMTIME modified{};
    if (status = PRJ_GetPrjTimeStamps(&created, &modified); status != 0)
    {
        PdReportError(nCaptionId, status);
        return FALSE;
    }
    return PdConfirmTimestampMismatch(this, FALSE, plcCreated, plcModified);
}
