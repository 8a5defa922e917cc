// The main frame's online dialogs: the frame's side of the online services (compiles, status
// bar, output, tree, editors) and the commands that open the upload/download, compare,
// controller type, clock, information, scans and Communications dialogs and the RUN and STOP
// confirmations.
#include <Plindora/MainFrm.h>

#include <Plindora/PdCommandIds.h>
#include <Plindora/PdHelpers.h>
#include <Plindora/PdOutputWindow.h>
#include <Plindora/PdShellCommandIds.h>
#include <Plindora/PdTree.h>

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

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <ui/ZelWaitCursor.h>

namespace {

// The online services with the main frame behind them.
class PdFrameOnlineServices final : public PdOnlineServices
{
public:
    explicit PdFrameOnlineServices(CMainFrame& frame) : m_frame(frame) {}

    int ReportError(UINT nCaptionId, LONG status) override { return PdReportError(nCaptionId, status); }
    LONG CompileProgramBlocks(int& nErrors) override
    {
        unsigned short errors = 0;
        const LONG status = m_frame.CompileProgramBlocks(errors, 1);
        nErrors = errors;
        return status;
    }
    LONG CompileDataBlock(int& nErrors) override
    {
        unsigned short errors = 0;
        const LONG status = m_frame.CompileDataBlock(errors);
        nErrors = errors;
        return status;
    }
    LONG CompileSystemBlock(int& nErrors) override
    {
        unsigned short errors = 0;
        const LONG status = m_frame.CompileSystemBlock(errors);
        nErrors = errors;
        return status;
    }
    LONG PostCompile(int& nErrors) override
    {
        unsigned short errors = 0;
        const LONG status = m_frame.PostCompile(errors);
        nErrors = errors;
        return status;
    }
    BOOL SaveProject() override { return m_frame.SaveProject() != 0; }
    LRESULT SendToFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (nMsg == WM_COMMAND) {
            m_frame.RouteCommand(static_cast<UINT>(wParam & 0xFFFF));
            return 0;
        }
        return m_frame.SendMessage(nMsg, wParam, lParam);
    }
    HWND GetMainWindowHandle() override { return m_frame.GetSafeHwnd(); }
    void ClearOutput() override { m_frame.GetOutputWindow().Clear(); }
    void ShowOutput() override { m_frame.GetOutputWindow().ShowLog(); }
    void SetStatusText(UINT nTextId) override { m_frame.SetMessageText(nTextId); }
    void BeginStatusProgress(int nRange) override { m_frame.BeginStatusProgress(0, nRange, 1); }
    void SetStatusProgress(int nPosition) override { m_frame.SetStatusProgress(nPosition); }
    void ShowStatusPanes() override { m_frame.ShowStatusPanes(); }
    void CheckConnection() override { m_frame.CheckConnectionStatus(); }
    void RefreshTree() override
    {
        if (PdTree* tree = m_frame.GetTreeBar())
            tree->Refresh();
    }
    void SaveEditorWindowOrder() override { m_frame.SaveEditorWindowOrder(); }
    int GetDateFormat() override { return PdReadOnlineOption("DateFormat", 0); }
    int GetTimeFormat24() override { return PdReadOnlineOption("TimeFormat24", 1); }

private:
    CMainFrame& m_frame;
};

std::unique_ptr<PdFrameOnlineServices> g_pFrameOnline;

}  // namespace

void CMainFrame::BindOnlineDialogs()
{
    g_pFrameOnline = std::make_unique<PdFrameOnlineServices>(*this);
    PdSetOnlineServices(g_pFrameOnline.get());
    auto bind = [this](UINT nID, std::function<void()> fn) { BindShellCommand(nID, std::move(fn)); };
    auto upDown = [this](const std::function<void(CUpDownDlg&)>& request) {
        CommitEditorEdits();
        CUpDownDlg dialog(PdOnline().GetUDMState(), this);
        request(dialog);
        PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
    };
    bind(ID_PD_UPLOAD, [upDown] { upDown([](CUpDownDlg& d) { d.DoUpload(0, 0, 0); }); });
    bind(ID_PD_DOWNLOAD, [upDown] {
        COM_CacheActualDevObj();
        upDown([](CUpDownDlg& d) { d.DoDownload(PdInRunModeEdit()); });
        COM_ReleaseActualDevObj();
    });
    bind(ID_PD_PLC_CLEAR, [upDown] { upDown([](CUpDownDlg& d) { d.DoClear(); }); });
    bind(ID_PD_PLC_PROGRAM_CARTRIDGE, [upDown] { upDown([](CUpDownDlg& d) { d.DoMemoryCartridge(); }); });
    bind(ID_PD_PLC_RUN, [this] {
        CDialogRunMode dialog(this);
        dialog.DoModal();
        PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
    });
    bind(ID_PD_PLC_STOP, [this] {
        CDialogStopMode dialog(this);
        dialog.DoModal();
        PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
    });
    bind(ID_PD_PLC_COMPARE, [this] {
        CommitEditorEdits();
        CDialogCompare dialog(this);
        PdNetworkInfo target;
        if (COM_GetRemoteAddress(target) == 0)
            dialog.m_options.destination = target;
        CString type;
        CString version;
        if (PRJ_GetDeviceIDs(type, version) == 0)
            dialog.m_options.deviceType = type;
        dialog.DoModal();
        if (dialog.m_bCompiled)
            RefreshAll(0);
    });
    bind(ID_PD_PLC_TYPE, [this] {
        CDialogCPUType dialog(this, ePLC_TYPE_ALL);
        if (dialog.DoModal() == IDOK) {
            if (PdTree* tree = GetTreeBar())
                tree->Refresh();
        }
    });
    bind(ID_PD_PLC_CLOCK, [this] {
        CTODClockDialog dialog(this);
        dialog.DoModal();
    });
    bind(ID_PD_PLC_INFORMATION, [this] {
        unsigned short mode = 0;
        if (const long status = COM_GetOpMode(&mode); status != 0) {
            PdReportError(10585, status);
            return;
        }
        PdNetworkInfo target;
        if (const long status = COM_GetRemoteAddress(target); status != 0) {
            PdReportError(IDS_PD_GENERAL, status);
            return;
        }
        CDialogInformation dialog(target, this);
        dialog.DoModal();
    });
    bind(ID_PD_DEBUG_MULTIPLE_SCANS, [this] {
        CDialogScans dialog(this);
        if (dialog.DoModal() != IDOK)
            return;
        CWaitCursor wait;
        const unsigned short count = static_cast<unsigned short>(dialog.GetScanCount());
        const LONG status = CallWithPasswordRetry([count] { return static_cast<LONG>(COM_ExecuteScans(count)); });
        if (status != 0)
            PdReportError(IDS_PD_GENERAL, status);
    });
    bind(ID_PD_TOOLS_COMMUNICATIONS, [this] {
        CommitEditorEdits();
        PdCommLinks dialog(this);
        dialog.DoModal();
        PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
    });
}
