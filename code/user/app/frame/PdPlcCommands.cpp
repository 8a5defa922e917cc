// The main frame's PLC and Debug menus: the compile of a selection and Compile All with the
// runs behind them; upload, download, clear and the memory cartridge through the up/down
// dialog; RUN and STOP with their confirmations, Power-Up Reset, the clock, information, type
// and comparison dialogs; the scans, Unforce All and the chart's write and force commands;
// program and chart status with pause, execution status and the status operand mode; Enable
// Outputs; program edit in RUN; Create Data Block from RAM; the password retry of a protected
// controller; and the online services with the program's main frame behind them.
#include <Plindora/frame/PdPlcCommands.h>

#include <Plindora/frame/PdFileCommands.h>
#include <Plindora/frame/PdFrameHost.h>
#include <Plindora/frame/PdToolsCommands.h>
#include <Plindora/frame/PdViewCommands.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Online/CDialogCPUType.h>
#include <Online/CDialogCompare.h>
#include <Online/CDialogInformation.h>
#include <Online/CDialogRunMode.h>
#include <Online/CDialogScans.h>
#include <Online/CTODClockDialog.h>
#include <Online/CUpDownDlg.h>
#include <Online/DialogEnterPassword.h>
#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>
#include <Online/PdStatusQuestions.h>
#include <Panels/CPIDTune.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecXref.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CDocView.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QApplication>
#include <QToolBar>

#include <chrono>
#include <thread>
#include <vector>

// Turns menu commands into calls on the executive libraries, whose result is a status with 0 for
// success, and reports the rest to the user. Bind registers the compiles and installs the services
// object through which the online dialogs call back into the same compile methods; BindLate
// registers the other commands and ends with BindOnlineDialogs. Faults found in the user's program
// are counted in an error count kept apart from the status, so a compile can return 0 and still
// have found errors. Transfers run inside a CUpDownDlg, and calls that may need a password go
// through CallWithPasswordRetry. Which panes show after a compile or a status change depends on
// PdIsAnyStatusOn and PdInRunModeEdit.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// CompileDataBlock returns this when the block was compiled but contains errors. Compile and
// CompileAll do not treat it as a failure, so the system block is still compiled after it.
constexpr LONG kDataBlockErrors = static_cast<LONG>(0xA0000134);
// Thrown by CompileProgramBlocks for a unit whose type is not 1000, 1001 or 1002, and handed back
// to the caller there as an ordinary status.
constexpr LONG kBadUnitType = static_cast<LONG>(0xE0000AF2);
// The executive's upload/download record cannot be reached.
constexpr LONG kNoUpDownState = static_cast<LONG>(0xE0000B09);

void LogCompileText(UINT nTextId)
{
    LOG_SendInfo(PdLoadText(nTextId).GetString());
}

// Lets the window show what the last step wrote while a long run goes on.
void Breathe()
{
    // User input is held back while the other events run, so a click or key cannot start a second
    // command in the middle of a compile. Without an application object nothing is processed.
    if (QApplication::instance())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The one status on which CallWithPasswordRetry asks for a password; other results go straight
// back to its caller.
constexpr LONG PD_NEEDS_PASSWORD = static_cast<LONG>(0xA0080010);
// The status bar's and the message's word that status stopped without the controller.
constexpr UINT kStatusLostBar = 12280;
constexpr UINT kStatusLostMessage = 12281;
// The editors' document hint PD_HINT_STATUS_LOST: the values a view shows are not current.
constexpr LPARAM kHintStatusLost = 41;

// A failure of the link to the controller (the connection server's own codes), not an answer
// of the controller.
bool IsLinkFailure(LONG status)
{
    // The low 12 bits hold the single code and are masked away. 0xA0088012 becomes 0xA0088000 and
    // counts as a link failure; PD_NEEDS_PASSWORD, 0xA0080010, becomes 0xA0080000 and does not.
    return (static_cast<DWORD>(status) & 0xFFFFF000u) == 0xA0088000u;
}

constexpr UINT IDS_PD_DB_FROM_RAM = 12435;

// The online services with the program's main frame behind them (looked up at each call, so
// that no frame is held beyond its life); without a main frame the defaults answer.
class PdFrameOnlineServices final : public PdOnlineServices
{
public:
    int ReportError(UINT nCaptionId, LONG status) override { return PdReportError(nCaptionId, status); }
    LONG CompileProgramBlocks(int& nErrors) override
    {
        // Lock flag 1 is the value that makes CompileProgramBlocks switch the panes when it is
        // done.
        return Compile(nErrors, [](PdFrameHost& f, unsigned short& e) { return f.Plc().CompileProgramBlocks(e, 1); });
    }
    LONG CompileDataBlock(int& nErrors) override
    {
        return Compile(nErrors, [](PdFrameHost& f, unsigned short& e) { return f.Plc().CompileDataBlock(e); });
    }
    LONG CompileSystemBlock(int& nErrors) override
    {
        return Compile(nErrors, [](PdFrameHost& f, unsigned short& e) { return f.Plc().CompileSystemBlock(e); });
    }
    LONG PostCompile(int& nErrors) override
    {
        return Compile(nErrors, [](PdFrameHost& f, unsigned short& e) { return f.Plc().PostCompile(e); });
    }
    BOOL SaveProject() override { return Frame() && Frame()->File().SaveProject() != 0; }
    LRESULT SendToFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        PdFrameHost* frame = Frame();
        if (!frame)
            return 0;
        // A command is routed like a menu choice instead of being sent as a message. Only the low
        // 16 bits of wParam are the command id: 0x00010065 routes command 0x65. The result is then
        // 0 whatever the command did.
        if (nMsg == WM_COMMAND)
        {
            frame->Window().RouteCommand(static_cast<UINT>(wParam & 0xFFFF));
            return 0;
        }
        return frame->Window().SendMessage(nMsg, wParam, lParam);
    }
    HWND GetMainWindowHandle() override { return Frame() ? Frame()->Window().GetSafeHwnd() : nullptr; }
    void ClearOutput() override
    {
        if (PdFrameHost* frame = Frame())
            frame->GetOutputWindow().Clear();
    }
    void ShowOutput() override
    {
        if (PdFrameHost* frame = Frame())
            frame->GetOutputWindow().ShowLog();
    }
    void SetStatusText(UINT nTextId) override
    {
        if (PdFrameHost* frame = Frame())
            frame->SetMessageText(nTextId);
    }
    void BeginStatusProgress(int nRange) override
    {
        if (PdFrameHost* frame = Frame())
            frame->BeginStatusProgress(0, nRange, 1);
    }
    void SetStatusProgress(int nPosition) override
    {
        if (PdFrameHost* frame = Frame())
            frame->SetStatusProgress(nPosition);
    }
    void ShowStatusPanes() override
    {
        if (PdFrameHost* frame = Frame())
            frame->ShowStatusPanes();
    }
    void CheckConnection() override
    {
        if (PdFrameHost* frame = Frame())
            frame->CheckConnectionStatus();
    }
    void RefreshTree() override
    {
        if (PdFrameHost* frame = Frame(); frame && frame->GetTreeBar())
            frame->GetTreeBar()->Refresh();
    }
    void SaveEditorWindowOrder() override
    {
        if (PdFrameHost* frame = Frame())
            frame->View().SaveEditorWindowOrder();
    }
    int GetDateFormat() override { return PdReadOnlineOption("DateFormat", 0); }
    int GetTimeFormat24() override { return PdReadOnlineOption("TimeFormat24", 1); }

private:
    // Gives null when there is no main window or when it is not a PdFrameHost, so the callers test
    // the result before they use it.
    static PdFrameHost* Frame() { return dynamic_cast<PdFrameHost*>(AfxGetMainWnd()); }
    // Bridges the int error count of the services interface and the unsigned short one of the
    // compile methods. Without a frame it returns status 0 with 0 errors, which a caller cannot
    // tell from a compile that went well.
    template <class F> static LONG Compile(int& nErrors, F compile)
    {
        nErrors = 0;
        PdFrameHost* frame = Frame();
        if (!frame)
            return 0;
        unsigned short errors = 0;
        const LONG status = compile(*frame, errors);
        nErrors = errors;
        return status;
    }
};

} // namespace

void PdPlcCommands::Bind()
{
    // Static because only its address is registered on the next line: the object has to outlive
    // this call and stay valid for as long as the online dialogs may ask for services.
    static PdFrameOnlineServices s_frameOnline;
    PdSetOnlineServices(&s_frameOnline);
    // The plain compile covers the program blocks only; the two zeros leave out the data block and
    // the system block.
    m_frame.BindCommand(ID_PD_PLC_COMPILE, [this] { Compile(1, 0, 0); });
    m_frame.BindCommand(ID_PD_PLC_COMPILE_ALL, [this] { CompileAll(); });
    for (UINT id : {ID_PD_PLC_COMPILE, ID_PD_PLC_COMPILE_ALL})
    {
        m_frame.MarkCommandBuilt(id);
        // The compiles need a project.
        m_frame.Window().OnUpdateCommandUI(id,
                                           [](CCmdUI* pCmdUI)
                                           {
                                               unsigned short project = 0;
                                               pCmdUI->Enable(PRJ_GetCurrentProject(&project) == 0);
                                           });
    }
    // Both messages mean that a status loop has ended and carry its status in wParam, so they
    // share one handler.
    for (UINT message : {WM_PD_STATUS_OFF, WM_PD_STATUS_OFF_2})
        m_frame.Window().OnMessage(message,
                                   [this](WPARAM wParam, LPARAM) -> LRESULT
                                   {
                                       // Going through DWORD keeps just the low 32 bits, so a
                                       // status such as 0xA0088012 comes out with the same bits
                                       // whether or not WPARAM is wider and was sign-extended on
                                       // the way.
                                       OnStatusLoopStopped(static_cast<LONG>(static_cast<DWORD>(wParam)));
                                       return 1;
                                   });
}

// The handlers registered here capture this, so the object has to live as long as the frame can
// still run these commands.
void PdPlcCommands::BindLate()
{
    auto bind = [this](UINT nID, std::function<void()> fn) { m_frame.BindShellCommand(nID, std::move(fn)); };
    // Stays silent on success and on a cancelled password: the user ended that one and needs no
    // error message about it.
    auto report = [](LONG status, UINT caption = IDS_PD_GENERAL)
    {
        if (status != 0 && status != kPasswordCancelled)
            PdReportError(caption, status);
    };
    // Asks before a controller in RUN goes to STOP; FALSE when the user declined or the mode
    // could not be read or set.
    auto stopFirst = [this, report](UINT caption) -> BOOL
    {
        unsigned short mode = 0;
        if (const long status = COM_GetOpMode(&mode); status != 0)
        {
            report(status, caption);
            return FALSE;
        }
        // Mode 1 is RUN. In other modes there is nothing to stop, so the caller goes on without a
        // question.
        if (mode != 1)
            return TRUE;
        if (AfxMessageBox(PdLoadText(8032), MB_OKCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDOK)
            return FALSE;
        // Mode 0 asks for STOP. When this fails the caller must give up, since its own command
        // counts on a stopped controller.
        if (const long status = COM_SetOpMode(0); status != 0)
        {
            report(status, caption);
            return FALSE;
        }
        return TRUE;
    };

    // RUN and STOP: their confirmation dialogs (MainFrmOnlineDialogs.cpp).
    bind(ID_PD_PLC_POWER_UP_RESET,
         [this, report, stopFirst]
         {
             CWaitCursor wait;
             if (!stopFirst(IDS_PD_GENERAL))
                 return;
             m_frame.SetMessageText(12225);
             const long status = COM_PowerUpReset();
             // Only a reset that succeeded is followed by the wait of m_nPowerUpWaitMs. The wait
             // blocks this thread, so the window does not react until it is over and the finished
             // message comes after it.
             if (status != 0)
                 report(status);
             else
                 std::this_thread::sleep_for(std::chrono::milliseconds(m_nPowerUpWaitMs));
             m_frame.SetMessageText(12220);
             unsigned short mode = 0;
             COM_GetOpMode(&mode);
             if (status == 0)
                 AfxMessageBox(PdLoadText(12425), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
         });
    bind(ID_PD_PLC_ERASE_CARTRIDGE,
         [this, report, stopFirst]
         {
             m_frame.SetMessageText(12229);
             // The erase is confirmed before stopFirst is called, so that a No here leaves the
             // controller in its present mode.
             if (AfxMessageBox(PdLoadText(15820), MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDYES)
                 return;
             CWaitCursor wait;
             if (!stopFirst(IDS_PD_GENERAL))
             {
                 m_frame.SetMessageText(12220);
                 return;
             }
             // The mode was already dealt with above; only the erase itself is repeated after a
             // password has been entered.
             const LONG status = CallWithPasswordRetry([] { return static_cast<LONG>(COM_EraseEEPROM(0)); });
             if (status != 0)
                 report(status); // a cancelled password ends it without the erased message
             else
                 AfxMessageBox(PdLoadText(15729), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
             m_frame.SetMessageText(12220);
         });
    bind(ID_PD_DEBUG_FIRST_SCAN,
         [this, report]
         {
             CWaitCursor wait;
             // The same call as for multiple scans, with a fixed count of 1.
             report(CallWithPasswordRetry(
                 [] { return static_cast<LONG>(COM_ExecuteScans(static_cast<unsigned short>(1))); }));
         });
    bind(ID_PD_DEBUG_UNFORCE_ALL,
         [this, report]
         {
             CWaitCursor wait;
             report(CallWithPasswordRetry([] { return static_cast<LONG>(PRJ_UnforceAll()); }));
         });
    // The status chart's write and force commands from the Debug menu and tool bar: when the
    // chart is not the active view (which carries them out itself), the chart window comes up
    // and its active chart carries them out.
    for (UINT id : {ID_PD_DEBUG_WRITE_ALL, ID_PD_DEBUG_FORCE, ID_PD_DEBUG_UNFORCE, ID_PD_DEBUG_READ_ALL_FORCED})
        bind(id,
             [this, id]
             {
                 PdPlindoraApp* app = m_frame.App();
                 // Index 2 is the status chart among the editor templates and documents. Without a
                 // chart editor the command ends here and does nothing.
                 PdMultiDocTemplate* chart = app ? app->GetEditorTemplate(2) : nullptr;
                 if (!chart || !chart->HasEditor())
                     return;
                 // Opening the window is what creates the document, so this has to come before the
                 // document is fetched below.
                 if (!app->GetEditorDocument(2))
                     app->OpenEditorWindow(2);
                 m_frame.View().BringUpEditor(3);
                 // Looked up again because it may only just have been created. If the document,
                 // its tab manager or an active pane is lacking, the command is dropped without a
                 // message.
                 auto* doc = dynamic_cast<PdDocument*>(app->GetEditorDocument(2));
                 PdTabManager* manager = doc ? doc->GetTabManager() : nullptr;
                 if (CWnd* view = manager ? manager->GetActivePane() : nullptr)
                     view->OnCmdMsg(id, nullptr);
             });
    bind(ID_PD_DEBUG_PROGRAM_STATUS, [this] { OnToggleProgramStatus(); });
    bind(ID_PD_DEBUG_CHART_STATUS, [this] { OnToggleChartStatus(); });
    for (UINT id : {ID_PD_DEBUG_PAUSE, ID_PD_DEBUG_PAUSE_BUTTON})
        bind(id,
             [report]
             {
                 int paused = 0;
                 // The present state is asked for each time instead of being remembered here,
                 // since the trigger can change without this command. If the question fails, its
                 // status is reported and nothing is toggled.
                 long status = GRID_IsTriggerPaused(&paused);
                 if (status == 0)
                     status = GRID_PauseTrigger(paused ? 0 : 1);
                 report(status);
             });
    bind(ID_PD_DEBUG_EXECUTION_STATUS,
         []
         {
             // The setting belongs to the user, not to the project. A value that was never stored
             // reads as 1, so the first use of the command writes 0.
             if (CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject())
                 user->m_Product.WriteIntValue("ExecutionStatus",
                                               user->m_Product.ReadIntValue("ExecutionStatus", 1) ? 0 : 1);
         });
    bind(ID_PD_DEBUG_STATUS_OPERAND_MODE,
         [report]
         {
             STATUS_OPERAND_MODE mode = 0;
             if (const long status = PRJ_GetStatusOperandMode(&mode); status != 0)
             {
                 report(status);
                 // After a failed read the mode counts as 0, so the command still goes on and sets
                 // mode 1.
                 mode = 0;
             }
             report(PRJ_SetStatusOperandMode(mode ? 0 : 1));
         });
    bind(ID_PD_DEBUG_ENABLE_OUTPUTS,
         []
         {
             CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
             if (!machine)
                 return;
             CRegDeclInt& setting = machine->m_Product.m_Version.m_General.m_EnableOutputs;
             // Switching off needs no confirmation; only switching on asks below. A stored value
             // other than 1 counts as off.
             if (setting.GetValue() == 1)
             {
                 setting.SetValue(0);
                 return;
             }
             // The question is made of two texts joined without a separator, so any space or line
             // break between them has to be in the texts.
             const CString question = PdLoadText(12196) + PdLoadText(12197);
             const int answer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL));
             // A No writes 0 as well, so after the question the setting holds either 0 or 1.
             setting.SetValue(answer == IDYES ? 1 : 0);
         });
    bind(ID_PD_PLC_DB_FROM_RAM, [this] { OnCreateDataBlockFromRam(); });
    BindOnlineDialogs();
}

void PdPlcCommands::BindOnlineDialogs()
{
    auto bind = [this](UINT nID, std::function<void()> fn) { m_frame.BindShellCommand(nID, std::move(fn)); };
    auto upDown = [this](const std::function<void(CUpDownDlg&)>& request) { RunUpDownDialog(request); };
    bind(ID_PD_UPLOAD, [this] { OnUpload(); });
    bind(ID_PD_DOWNLOAD, [this] { OnDownload(); });
    bind(ID_PD_PLC_CLEAR, [upDown] { upDown([](CUpDownDlg& d) { d.DoClear(); }); });
    bind(ID_PD_PLC_PROGRAM_CARTRIDGE, [upDown] { upDown([](CUpDownDlg& d) { d.DoMemoryCartridge(); }); });
    bind(ID_PD_PLC_RUN,
         [this]
         {
             CDialogRunMode dialog(&m_frame.Window());
             // The PID tune panel hears of RUN only when the dialog was closed with OK and the
             // panel exists; the STOP command below works the same way.
             if (dialog.DoModal() == IDOK && m_frame.Tools().GetPIDTunePanel())
                 m_frame.Tools().GetPIDTunePanel()->OnPLCRun();
             // Posted, not sent, so that the check runs from the message loop after this handler
             // has returned. It is posted after a cancel too, since the dialog may have found the
             // link changed.
             m_frame.Window().PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
         });
    bind(ID_PD_PLC_STOP,
         [this]
         {
             CDialogStopMode dialog(&m_frame.Window());
             if (dialog.DoModal() == IDOK && m_frame.Tools().GetPIDTunePanel())
                 m_frame.Tools().GetPIDTunePanel()->OnPLCStop();
             m_frame.Window().PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
         });
    bind(ID_PD_PLC_COMPARE,
         [this]
         {
             // Text still being typed in an editor has to reach the project first, or the
             // comparison would work on the older contents.
             m_frame.CommitEditorEdits();
             CDialogCompare dialog(&m_frame.Window());
             PdNetworkInfo target;
             // When the address cannot be read, the dialog keeps its own default destination and
             // no error is shown; the device type below is treated alike.
             if (COM_GetRemoteAddress(target) == 0)
                 dialog.m_options.destination = target;
             CString type;
             CString version;
             if (PRJ_GetDeviceIDs(type, version) == 0)
                 dialog.m_options.deviceType = type;
             // Compare compiles the blocks it compares, which rewrites their code but changes
             // nothing the user made: a project that had nothing to save has nothing afterwards.
             int dirty = 1;
             // The flag starts at 1 and the call has to succeed as well, so a failed query counts
             // as unsaved changes. This way the dirty mark is never removed on a guess.
             const bool clean = PRJ_IsDirty(&dirty) == 0 && dirty == 0;
             dialog.DoModal();
             if (dialog.m_bCompiled)
                 m_frame.RefreshAll(0);
             // Both conditions are needed: a project that had unsaved changes before the
             // comparison keeps its mark, and without a compile there is no mark to take back.
             if (clean && dialog.m_bCompiled)
                 PRJ_SetDirty(0);
         });
    bind(ID_PD_PLC_TYPE,
         [this]
         {
             CDialogCPUType dialog(&m_frame.Window(), ePLC_TYPE_ALL);
             if (dialog.DoModal() == IDOK)
             {
                 if (PdTree* tree = m_frame.GetTreeBar())
                     tree->Refresh();
             }
         });
    bind(ID_PD_PLC_CLOCK,
         [this]
         {
             CTODClockDialog dialog(&m_frame.Window());
             dialog.DoModal();
         });
    bind(ID_PD_PLC_INFORMATION,
         [this]
         {
             unsigned short mode = 0;
             // The mode itself is not used afterwards. The read shows that the controller answers
             // before the dialog is opened; a failure ends the command under its own caption.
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
             CDialogInformation dialog(target, &m_frame.Window());
             dialog.DoModal();
         });
    bind(ID_PD_DEBUG_MULTIPLE_SCANS,
         [this]
         {
             CDialogScans dialog(&m_frame.Window());
             if (dialog.DoModal() != IDOK)
                 return;
             CWaitCursor wait;
             // Copied into a local so that the lambda carries the number itself and the second
             // attempt after a password uses the same count.
             const unsigned short count = static_cast<unsigned short>(dialog.GetScanCount());
             const LONG status = CallWithPasswordRetry([count] { return static_cast<LONG>(COM_ExecuteScans(count)); });
             if (status != 0 && status != kPasswordCancelled)
                 PdReportError(IDS_PD_GENERAL, status);
         });
    // Program edit in RUN: entered by the edit-in-RUN upload; left after the user chose what
    // becomes of changes that were not downloaded.
    bind(ID_PD_DEBUG_RUN_MODE_EDIT,
         [this, upDown]
         {
             // This one command both enters and leaves program edit in RUN; the present mode
             // decides which.
             if (!PdInRunModeEdit())
             {
                 // The 1 in the middle is what sets this upload apart from the ordinary one in
                 // OnUpload, which passes three zeros.
                 upDown([](CUpDownDlg& d) { d.DoUpload(0, 1, 0); });
                 m_frame.RefreshAll(0);
                 return;
             }
             int changed = 0;
             PRJ_NeedsCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), 1, changed);
             // The choices are 1 to stay in the mode, 2 to download first and then leave, and 3 to
             // leave without a download. Without changes the dialog is skipped and 3 applies.
             int choice = 3;
             if (changed)
             {
                 PdEditChangesDialog dialog(&m_frame.Window());
                 dialog.DoModal();
                 choice = dialog.GetChoice();
             }
             if (choice == 1)
                 return;
             if (choice == 2)
             {
                 // The device object is cached for the length of the transfer, as in OnDownload.
                 // The release below must stay paired with it.
                 COM_CacheActualDevObj();
                 upDown([](CUpDownDlg& d) { d.DoDownload(1); });
                 COM_ReleaseActualDevObj();
             }
             // Only a negative status is reported as a failure here; a positive one passes without
             // a message.
             if (const long status = PRJ_SetRunModeEdit(0); status < 0)
                 PdReportError(12400, status);
             m_frame.RefreshAll(0);
         });
}

// Compiles the chosen parts in the order program, data block, system block, and stops at the first
// part whose status is a failure. The error counts of the parts are not added up as in CompileAll;
// the user finds them in the output window. The views are refreshed even after a failure.
void PdPlcCommands::Compile(int programUnits, int dataBlock, int systemBlock)
{
    CWaitCursor wait;
    m_frame.GetOutputWindow().Clear();
    LONG status = 0;
    unsigned short errors = 0;
    if (programUnits)
    {
        status = CompileProgramBlocks(errors, 1);
        // Status 0 only says that the run reached its end, not that the program has no errors. The
        // second step belongs to program edit in RUN and is left out otherwise.
        if (status == 0 && PdInRunModeEdit())
            status = PostCompile(errors);
    }
    if (dataBlock && status == 0)
    {
        status = CompileDataBlock(errors);
        // The block's errors are already in the log, so the status is set back to 0; otherwise the
        // system block would be skipped and a general error reported.
        if (status == kDataBlockErrors)
            status = 0;
    }
    if (systemBlock && status == 0)
        status = CompileSystemBlock(errors);
    if (status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    m_frame.RefreshAll(1);
}

// Compiles all parts and writes one total for them. Errors in the user's program do not stop it,
// but a failing status ends it at once, without the total line and without the refresh.
void PdPlcCommands::CompileAll()
{
    CWaitCursor wait;
    m_frame.GetOutputWindow().Clear();
    unsigned short unitErrors = 0;
    LONG status = CompileProgramBlocks(unitErrors, 1);
    if (status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    unsigned short programErrors = unitErrors;
    // Kept apart from programErrors because it answers another question: it decides at the end
    // whether the cross reference is stamped. Errors of the data block and the system block do not
    // enter it.
    unsigned short testedErrors = unitErrors;
    if (PdInRunModeEdit())
    {
        unsigned short postErrors = 0;
        if ((status = PostCompile(postErrors)) != 0)
        {
            PdReportError(IDS_PD_GENERAL, status);
            return;
        }
        // The errors of both steps go into the total: 2 from the units and 1 from the post compile
        // give 3.
        programErrors = static_cast<unsigned short>(unitErrors + postErrors);
        testedErrors = postErrors;
    }
    LOG_SendInfo("   ");
    unsigned short dbErrors = 0;
    status = CompileDataBlock(dbErrors);
    // kDataBlockErrors may pass, since dbErrors already holds the count for the total and the
    // system block can still be compiled.
    if (status != 0 && status != kDataBlockErrors)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    LOG_SendInfo("   ");
    unsigned short sbErrors = 0;
    if ((status = CompileSystemBlock(sbErrors)) != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    LOG_SendInfo("   ");
    CString summary;
    summary.Format(PdLoadText(11091).GetString(),
                   static_cast<unsigned>(static_cast<unsigned short>(programErrors + dbErrors + sbErrors)));
    LOG_SendInfo(summary.GetString());
    m_frame.ShowLog();
    m_frame.RefreshAll(1);
    if (testedErrors == 0)
        XREF_SetTimeStamp();
}

// Goes over the units twice: first to collect their ids and count the networks for the progress
// bar, then to compile network by network while adding up size and errors. PD_CHECK leaves the
// loops by throwing a status, which the handler at the end turns back into a return value. Errors
// in networks are not failures: the result is 0 and the caller has to look at errors.
LONG PdPlcCommands::CompileProgramBlocks(unsigned short& errors, int lockFlag)
{
    errors = 0;
    m_frame.CommitEditorEdits();
    CWaitCursor wait;
    std::vector<Pd_ID> units;
    unsigned short size = 0;
    // Shared by the normal end and the failure path. The message text and the progress bar are
    // reset for any lock flag, but the panes are touched only when it is 1.
    auto restorePanes = [this, lockFlag]
    {
        m_frame.SetMessageText(12220);
        m_frame.ClearStatusProgress();
        if (lockFlag != 1)
            return;
        if (PdIsAnyStatusOn() || PdInRunModeEdit())
            m_frame.ShowStatusPanes();
        else
            m_frame.ShowEditorPanes();
    };
    try
    {
        PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
        PD_CHECK(PRJ_GetEditor(&editor));
        int networkTotal = 0;
        const WORD count = PdGetObjectCount(1003);
        for (WORD i = 0; i < count; ++i)
        {
            const Pd_ID id = PdGetObjectId(1003, i);
            units.push_back(id);
            unsigned short lastNet = 0;
            PD_CHECK(POU_GetLastNet(id, lastNet));
            // Networks are numbered from 0, so a last network of 4 means 5 networks. The total is
            // the range of the progress bar, which moves one step for each compiled network.
            networkTotal += lastNet + 1;
        }
        // Emptied before the first network is compiled; the time stamp further down is set only
        // when the run counted no errors.
        PD_CHECK(XREF_Clear());
        OPRND_ADDRESS_MODE mode = 0;
        PD_CHECK(PRJ_GetAddressMode(&mode));
        if (mode == 0)
            PD_CHECK(PRJ_SwitchToSymbols());
        else if (mode == 1)
            PD_CHECK(PRJ_SwitchToValues());
        LogCompileText(11076);
        m_frame.BeginStatusProgress(0, networkTotal, 1);
        // Lives until the try block is left, by return or by exception, and so spans the compile
        // of all units.
        const POU_CompilePass pass;
        for (const Pd_ID& id : units)
        {
            LOG_SendInfo(PdGetObjectDisplayName(id).GetString());
            m_frame.ShowLog();
            Breathe();
            // What ran meanwhile may have changed what the servers answer.
            POU_CompilePass::Drop();
            // Read again instead of being kept from the first pass, because events have run in
            // between. A different number would only put the progress bar out of step.
            unsigned short lastNet = 0;
            PD_CHECK(POU_GetLastNet(id, lastNet));
            m_frame.SetMessageText(12223);
            // The counter is wider than lastNet on purpose: a 16-bit counter would wrap to 0 after
            // 65535, and the loop would not end for a unit with that last network.
            for (unsigned n = 0; n <= lastNet; ++n)
            {
                unsigned short netErrors = 0;
                unsigned short netSize = 0;
                int lock = lockFlag;
                LANGUAGE language = PD_LANG_NONE;
                PD_CHECK(POU_CompileNetwork(id, static_cast<unsigned short>(n), netErrors, netSize, lock, language));
                m_frame.StepStatusProgress();
                size = static_cast<unsigned short>(size + netSize);
                errors = static_cast<unsigned short>(errors + netErrors);
            }
            // Each unit costs a fixed amount on top of its networks: 8 or 1 for type 1000,
            // depending on the CPU, and 4 for types 1001 and 1002. Display protection adds 9 more.
            // A protected type 1000 unit with networks of 100 in all comes to 117 when mx is set
            // and to 110 when it is not.
            switch (id.type)
            {
            case 1000:
            {
                int mx = 0;
                PD_CHECK(DEV_IsCPUMx(mx));
                size = static_cast<unsigned short>(size + (mx ? 8 : 1));
                break;
            }
            case 1001:
            case 1002:
                size = static_cast<unsigned short>(size + 4);
                break;
            default:
                // Ends the whole compile, not just this unit; the handler below returns the status
                // to the caller.
                PdThrowStatus(kBadUnitType, __LINE__, PD_SOURCE_FILE);
            }
            DISPLAY_STYLE protection{};
            PD_CHECK(TAB_GetDisplayProtection(id, protection));
            if (protection != 0)
                size = static_cast<unsigned short>(size + 9);
        }
        units.clear();
        PD_CHECK(GRID_CloseCurrentNetwork());
        restorePanes();
        CString result;
        // With errors the size is given as 0, and m_nProgramSize keeps the value of the last run
        // without errors.
        if (errors)
        {
            result.Format(PdLoadText(11083).GetString(), 0u, static_cast<unsigned>(errors));
        }
        else
        {
            int maxWords = 0;
            PD_CHECK(DEV_GetLadMemWords(maxWords));
            // Too large a program gives only a warning in the log. The run still counts as free of
            // errors: the size is kept, both stamps are set and 0 is returned.
            if (static_cast<int>(size) > maxWords)
            {
                CString warning;
                warning.Format(PdLoadText(11088).GetString(), 820u, PdLoadText(820).GetString());
                LOG_SendInfo(warning.GetString());
            }
            m_nProgramSize = size;
            result.Format(PdLoadText(11083).GetString(), static_cast<unsigned>(size), 0u);
        }
        LOG_SendInfo(result.GetString());
        if (!errors)
        {
            XREF_SetTimeStamp();
            // Type 1 stands for the program blocks here and type 2 for the data block in
            // CompileDataBlock. The command that leaves program edit in RUN asks PRJ_NeedsCompile
            // about the same type 1.
            PRJ_StampCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), 1);
        }
        m_frame.ShowLog();
        return 0;
    }
    catch (long status)
    {
        // Internal statuses travel on to an outer handler, so callers cannot count on getting
        // every failure as a return value. A bad unit type is the exception and is returned.
        if (PdIsInternalStatus(static_cast<LONG>(status)) && status != kBadUnitType)
            throw;
        m_frame.ShowLog();
        restorePanes();
        return static_cast<LONG>(status);
    }
}

// Outside program edit in RUN it returns 0 with 0 errors and writes nothing to the log, so a
// caller may use it without testing the mode.
LONG PdPlcCommands::PostCompile(unsigned short& errors)
{
    errors = 0;
    if (!PdInRunModeEdit())
        return 0;
    CWaitCursor wait;
    LONG status = 0;
    LOG_SendInfo("   ");
    LogCompileText(11097);
    status = POU_PostCompile(errors);
    // Results that are not negative are brought down to 0, because the callers take any other
    // value as a failure. Errors are reported only through the count and the log line.
    if (status >= 0)
    {
        status = 0;
        CString line;
        if (errors)
            line.Format(PdLoadText(11098).GetString(), static_cast<unsigned>(errors));
        else
            line = PdLoadText(11099);
        LOG_SendInfo(line.GetString());
    }
    m_frame.ShowLog();
    return status;
}

LONG PdPlcCommands::CompileDataBlock(unsigned short& errors)
{
    m_frame.CommitEditorEdits();
    errors = 0;
    LogCompileText(11077);
    unsigned short size = 0;
    const long status = DB_Compile(Pd_ID(5000, 0, 1, GUID_NULL), &size, &errors);
    // The line with size and errors is written for a block with errors too, so the log shows the
    // count behind kDataBlockErrors.
    if (status >= 0)
    {
        CString line;
        line.Format(PdLoadText(11083).GetString(), static_cast<unsigned>(size), static_cast<unsigned>(errors));
        LOG_SendInfo(line.GetString());
    }
    m_frame.ShowLog();
    // Counted errors take precedence over the status of the call, even a negative one. This return
    // also keeps a block with errors from being stamped as compiled.
    if (errors)
        return kDataBlockErrors;
    if (status >= 0)
    {
        PRJ_StampCompile(static_cast<eBLOCKZel_BLOCKTYPES>(2), 1);
        return 0;
    }
    return static_cast<LONG>(status);
}

// Unlike the data block, a system block with errors still gives 0, and the number is found only in
// errors. A negative status from the validation is returned before anything about the result is
// logged.
LONG PdPlcCommands::CompileSystemBlock(unsigned short& errors)
{
    m_frame.CommitEditorEdits();
    errors = 0;
    LogCompileText(11078);
    unsigned short first = 0;
    unsigned short count = 0;
    if (const long status = PRJ_ValidateSystemBlock(&first, &count); status < 0)
        return static_cast<LONG>(status);
    CString line;
    line.Format(PdLoadText(11086).GetString(), static_cast<unsigned>(first), static_cast<unsigned>(count));
    LOG_SendInfo(line.GetString());
    m_frame.ShowLog();
    // The count from the validation serves as the number of errors; first goes only into the log
    // line.
    errors = count;
    return 0;
}

// Runs the call and, if the controller wants a password, asks once, authorizes and runs it again.
// The call can therefore run twice and must bear that. Callers have to treat kPasswordCancelled as
// the user's choice, not as an error; a second demand for a password comes back as an ordinary
// status.
LONG PdPlcCommands::CallWithPasswordRetry(const std::function<LONG()>& call)
{
    LONG status = call();
    if (status != PD_NEEDS_PASSWORD)
        return status;
    PdProjectPassword dialog(0, 0, &m_frame.Window());
    if (dialog.DoModal() != IDOK)
        return kPasswordCancelled;
    CString password = dialog.GetPassword();
    // COM_Authorize gets a plain character buffer that can be overwritten afterwards. The string
    // and the dialog's copy are wiped before the call is made.
    std::string buffer = password.Str();
    PdWipeString(password);
    dialog.Wipe();
    status = COM_Authorize(buffer.data());
    // Overwritten before the status is looked at, so that the early return after a refused
    // password passes through here as well.
    for (char& c : buffer)
        c = '\0';
    if (status != 0)
        return status;
    return call();
}

// Switches program status on or off by asking the open documents to toggle it. The switching flag
// of kind 0 is up for the whole change and is taken down before the commands are updated again.
void PdPlcCommands::OnToggleProgramStatus()
{
    CWaitCursor wait;
    ClearStatusLost();
    PdSetStatusSwitching(0, 1);
    // The change below runs in this same call, with no return to the event loop. The commands are
    // therefore updated by hand, and repaint draws at once where a queued update would show only
    // after the change.
    if (QToolBar* debug = m_frame.GetCustomToolBar(1))
    {
        m_frame.InvalidateCommandState();
        m_frame.Window().UpdateCommandUI();
        debug->repaint();
    }
    // Every open document toggles status of kind 0 (its own part of the program).
    if (PdPlindoraApp* app = m_frame.App())
        for (int kind = 0; kind < 5; ++kind)
            if (auto* doc = dynamic_cast<PdDocument*>(app->GetEditorDocument(kind)))
                doc->OnStartStatus(0);
    PdSetStatusSwitching(0, 0);
    // The earlier update showed the state during the switch; this one lets the buttons follow the
    // result.
    m_frame.InvalidateCommandState();
    // The other kind of status or program edit in RUN may still be active, so the panes depend on
    // the overall state and not on this toggle alone.
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        m_frame.ShowStatusPanes();
    else
        m_frame.ShowEditorPanes();
}

// Handles the end of a status loop, whether ordinary or by failure. It switches off what is still
// on, brings commands, panes and views in line, and only then tells the user, so that the message
// box appears over a finished state.
void PdPlcCommands::OnStatusLoopStopped(LONG status)
{
    // A status thread that failed lost its controller: the chart keeps the last values it
    // read, shown as not current, and the user is told in the status bar and a message.
    const bool bLost = IsLinkFailure(status) && PdIsAnyStatusOn();
    // bLost has to be settled before this point: once the two kinds of status are switched off,
    // PdIsAnyStatusOn can no longer tell that status was running when the link failed.
    if (PdIsChartStatusOn())
        if (const LONG rc = CHT_StatusOff(nullptr); rc != 0)
            PdReportError(IDS_PD_CHART_STATUS, rc);
    // Asked again after the chart has been switched off, so this runs only if some status is still
    // on.
    if (PdIsAnyStatusOn())
        if (const LONG rc = POU_StatusOff(); rc != 0)
            PdReportError(IDS_PD_PROGRAM_STATUS, rc);
    m_frame.InvalidateCommandState();
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        m_frame.ShowStatusPanes();
    else
        m_frame.ShowEditorPanes();
    m_frame.RefreshAll(15);
    if (bLost)
    {
        // Remembered so that the next status toggle can take the notice out of the status bar
        // through ClearStatusLost.
        m_bStatusLost = TRUE;
        if (PdPlindoraApp* app = m_frame.App())
            if (auto* chart = dynamic_cast<PdDocument*>(app->GetEditorDocument(2)))
                chart->NotifyViews(kHintStatusLost);
        m_frame.SetMessageText(kStatusLostBar);
        PdReportErrorText(IDS_PD_GENERAL, status, PdLoadText(kStatusLostMessage) + "\n\n" + PdStatusText(status));
    }
    else if (status != 0)
    {
        // Reached for a failure that is not one of the link, or for a link failure that arrives
        // when status is already off. Status 0 is an ordinary stop and shows no message.
        PdReportError(IDS_PD_GENERAL, status);
    }
}

void PdPlcCommands::ClearStatusLost()
{
    // Without this test each toggle would overwrite whatever text the status bar shows, even when
    // it is not the notice of lost status.
    if (!m_bStatusLost)
        return;
    m_bStatusLost = FALSE;
    m_frame.SetMessageText(12220);
}

// Follows the same course as OnToggleProgramStatus with kind 1, but commits the edits and makes
// sure of a chart window first.
void PdPlcCommands::OnToggleChartStatus()
{
    CWaitCursor wait;
    ClearStatusLost();
    PdSetStatusSwitching(1, 1);
    if (QToolBar* debug = m_frame.GetCustomToolBar(1))
    {
        m_frame.InvalidateCommandState();
        m_frame.Window().UpdateCommandUI();
        debug->repaint();
    }
    // A chart row still being edited has to be stored before status starts, since chart status
    // reads those rows.
    m_frame.CommitEditorEdits();
    if (PdPlindoraApp* app = m_frame.App())
    {
        // Chart status reads the rows of the status chart on screen: started without the
        // chart window, the window comes up first so that there are rows to read.
        if (!PdIsChartStatusOn() && !app->GetEditorDocument(2))
            if (PdMultiDocTemplate* chart = app->GetEditorTemplate(2); chart && chart->HasEditor())
                app->OpenEditorWindow(2);
        // Every open document toggles status of kind 1; the status chart's active view does it.
        for (int kind = 0; kind < 5; ++kind)
            if (auto* doc = dynamic_cast<PdDocument*>(app->GetEditorDocument(kind)))
                doc->OnStartStatus(1);
    }
    PdSetStatusSwitching(1, 0);
    m_frame.InvalidateCommandState();
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        m_frame.ShowStatusPanes();
    else
        m_frame.ShowEditorPanes();
}

// The common path of upload, download, clear and memory cartridge. The dialog object exists only
// while request runs, so request must finish its work before it returns and must not keep the
// reference.
void PdPlcCommands::RunUpDownDialog(const std::function<void(CUpDownDlg&)>& request)
{
    // Comes before the dialog is made, so that a transfer works on what the user sees in the
    // editors.
    m_frame.CommitEditorEdits();
    CUpDownDlg dialog(PdOnline().GetUDMState(), &m_frame.Window());
    request(dialog);
    // Posted whatever the request did, so the connection is checked after a cancelled or failed
    // transfer too.
    m_frame.Window().PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
}

void PdPlcCommands::OnUpload()
{
    RunUpDownDialog([](CUpDownDlg& d) { d.DoUpload(0, 0, 0); });
}

void PdPlcCommands::OnDownload()
{
    // Held across the whole dialog and released afterwards; a return added between the two calls
    // would leave the object cached.
    COM_CacheActualDevObj();
    // The argument tells the dialog whether this is a download during program edit in RUN.
    RunUpDownDialog([](CUpDownDlg& d) { d.DoDownload(PdInRunModeEdit()); });
    COM_ReleaseActualDevObj();
}

// Has the controller build a data block from its RAM and, if the user wishes, uploads it into the
// project. The mode, the upload restriction and the stop question come first; each can end the
// command before anything is created.
void PdPlcCommands::OnCreateDataBlockFromRam()
{
    unsigned short mode = 0;
    if (const long status = COM_GetOpMode(&mode); status != 0)
    {
        PdReportError(IDS_PD_DB_FROM_RAM, status);
        return;
    }
    int restricted = 0;
    if (const long status = PRJ_IsPLCUploadRestricted(restricted); status != 0)
    {
        PdReportError(IDS_PD_DB_FROM_RAM, status);
        return;
    }
    // Tested before the question about STOP, so that a controller is not stopped for a request
    // that is refused anyway.
    if (restricted)
    {
        AfxMessageBox(PdLoadText(15872), MB_OK | MB_ICONERROR, PdLoadText(IDS_PD_GENERAL));
        return;
    }
    if (mode == 1)
    {
        if (AfxMessageBox(PdLoadText(8032), MB_OKCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDOK)
            return;
        // Nothing further down sets the mode back to RUN, so the controller stays in STOP after
        // this command.
        if (const long status = COM_SetOpMode(0); status != 0)
        {
            PdReportError(IDS_PD_DB_FROM_RAM, status);
            return;
        }
    }
    m_frame.SetMessageText(12221);
    m_frame.GetOutputWindow().Clear();
    const LONG status = CallWithPasswordRetry([] { return static_cast<LONG>(COM_CreateDataBlockFromRAM()); });
    if (status != 0)
    {
        if (status != kPasswordCancelled)
            PdReportError(IDS_PD_DB_FROM_RAM, status);
        m_frame.SetMessageText(12220);
        return;
    }
    LOG_SendInfo(PdLoadText(8030).GetString());
    m_frame.ShowLog();
    m_frame.SetMessageText(12220);
    // The block in the controller exists by now and the question is only about the upload. After a
    // No, the editor and the tree are refreshed and the closing message is shown all the same.
    if (AfxMessageBox(PdLoadText(4529), MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) == IDYES)
    {
        m_frame.SetMessageText(12222);
        // Without the transfer record no dialog can be built. That is reported, but the method
        // still goes on to the refresh and the closing message.
        if (UDMGR_DATA* state = PdOnline().GetUDMState())
        {
            // Built here and not through RunUpDownDialog, so no edits are committed and no
            // connection check is posted for this upload.
            CUpDownDlg dialog(state, &m_frame.Window());
            dialog.DoUpload(1, 0, 1);
        }
        else
        {
            PdReportError(IDS_PD_DB_FROM_RAM, kNoUpDownState);
        }
    }
    // The data block editor and the tree show the new data block.
    if (auto* doc = dynamic_cast<PdDocument*>(m_frame.App() ? m_frame.App()->GetEditorDocument(1) : nullptr))
        if (PdTabManager* manager = doc->GetTabManager())
            manager->LoadTabs(0);
    m_frame.RefreshTree();
    LOG_SendInfo(PdLoadText(8051).GetString());
    m_frame.ShowLog();
    AfxMessageBox(PdLoadText(8051), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
    m_frame.SetMessageText(12220);
}

// Goes through the command so that this entry and the Debug menu share the one handler bound in
// BindOnlineDialogs, with its question about changes.
void PdPlcCommands::OnProgramEditInRun()
{
    m_frame.Window().RouteCommand(ID_PD_DEBUG_RUN_MODE_EDIT);
}
