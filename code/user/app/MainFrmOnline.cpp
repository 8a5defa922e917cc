// The main frame's online and debug commands that the program carries out through the
// executive: RUN and STOP, Power-Up Reset, Erase Memory Cartridge, First Scan, Unforce All,
// the status switches, pause, execution status, status operand mode and Enable Outputs; the
// password retry of a protected controller; and the binding of the shell's commands.
#include <Plindora/MainFrm.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/services/PdPropertiesSheet.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/commands/PdUserTools.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Regbroker/Regbroker.h>
#include <ui/CWinApp.h>
#include <ui/ZelWaitCursor.h>

#include <QDockWidget>
#include <QToolBar>

#include <thread>

#define PD_SOURCE_FILE "MainFrm"

namespace
{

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
    return (static_cast<DWORD>(status) & 0xFFFFF000u) == 0xA0088000u;
}

} // namespace

LONG CMainFrame::CallWithPasswordRetry(const std::function<LONG()>& call)
{
    LONG status = call();
    if (status != PD_NEEDS_PASSWORD)
        return status;
    PdProjectPassword dialog(0, 0, this);
    if (dialog.DoModal() != IDOK)
        return 0;
    CString password = dialog.GetPassword();
    std::string buffer = password.Str();
    PdWipeString(password);
    dialog.Wipe();
    status = COM_Authorize(buffer.data());
    for (char& c : buffer)
        c = '\0';
    if (status != 0)
        return status;
    return call();
}

void CMainFrame::OnToggleProgramStatus()
{
    CWaitCursor wait;
    ClearStatusLost();
    PdSetStatusSwitching(0, 1);
    if (QToolBar* debug = GetCustomToolBar(1))
    {
        m_bStateFresh = FALSE;
        UpdateCommandUI();
        debug->repaint();
    }
    // Every open document toggles status of kind 0 (its own part of the program).
    if (PdPlindoraApp* app = App())
        for (int kind = 0; kind < 5; ++kind)
            if (auto* doc = dynamic_cast<PdDocument*>(app->GetEditorDocument(kind)))
                doc->OnStartStatus(0);
    PdSetStatusSwitching(0, 0);
    m_bStateFresh = FALSE;
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        ShowStatusPanes();
    else
        ShowEditorPanes();
}

void CMainFrame::OnStatusLoopStopped(LONG status)
{
    // A status thread that failed lost its controller: the chart keeps the last values it
    // read, shown as not current, and the user is told in the status bar and a message.
    const bool bLost = IsLinkFailure(status) && PdIsAnyStatusOn();
    if (PdIsChartStatusOn())
        if (const LONG rc = CHT_StatusOff(nullptr); rc != 0)
            PdReportError(IDS_PD_CHART_STATUS, rc);
    if (PdIsAnyStatusOn())
        if (const LONG rc = POU_StatusOff(); rc != 0)
            PdReportError(IDS_PD_PROGRAM_STATUS, rc);
    m_bStateFresh = FALSE;
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        ShowStatusPanes();
    else
        ShowEditorPanes();
    RefreshAll(15);
    if (bLost)
    {
        m_bStatusLost = TRUE;
        if (PdPlindoraApp* app = App())
            if (auto* chart = dynamic_cast<PdDocument*>(app->GetEditorDocument(2)))
                chart->NotifyViews(kHintStatusLost);
        SetMessageText(kStatusLostBar);
        PdReportErrorText(IDS_PD_GENERAL, status, PdLoadText(kStatusLostMessage) + "\n\n" + PdStatusText(status));
    }
    else if (status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
    }
}

void CMainFrame::ClearStatusLost()
{
    if (!m_bStatusLost)
        return;
    m_bStatusLost = FALSE;
    SetMessageText(12220);
}

void CMainFrame::OnToggleChartStatus()
{
    CWaitCursor wait;
    ClearStatusLost();
    PdSetStatusSwitching(1, 1);
    if (QToolBar* debug = GetCustomToolBar(1))
    {
        m_bStateFresh = FALSE;
        UpdateCommandUI();
        debug->repaint();
    }
    CommitEditorEdits();
    if (PdPlindoraApp* app = App())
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
    m_bStateFresh = FALSE;
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        ShowStatusPanes();
    else
        ShowEditorPanes();
}

void CMainFrame::BindShellCommands()
{
    auto bind = [this](UINT nID, std::function<void()> fn) { BindShellCommand(nID, std::move(fn)); };
    InstallSheetServices();
    bind(ID_PD_VIEW_SYSTEM_BLOCK, [this] { OnSystemBlock(0); });
    bind(ID_PD_TOOLS_OPTIONS, [this] { OnOptions(); });
    bind(ID_PD_TOOLS_CUSTOMIZE, [this] { OnCustomize(); });
    auto report = [](LONG status, UINT caption = IDS_PD_GENERAL)
    {
        if (status != 0)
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
        if (mode != 1)
            return TRUE;
        if (AfxMessageBox(PdLoadText(8032), MB_OKCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDOK)
            return FALSE;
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
             SetMessageText(12225);
             const long status = COM_PowerUpReset();
             if (status != 0)
                 report(status);
             else
                 std::this_thread::sleep_for(std::chrono::milliseconds(m_nPowerUpWaitMs));
             SetMessageText(12220);
             unsigned short mode = 0;
             COM_GetOpMode(&mode);
             if (status == 0)
                 AfxMessageBox(PdLoadText(12425), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
         });
    bind(ID_PD_PLC_ERASE_CARTRIDGE,
         [this, report, stopFirst]
         {
             SetMessageText(12229);
             if (AfxMessageBox(PdLoadText(15820), MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDYES)
                 return;
             CWaitCursor wait;
             if (!stopFirst(IDS_PD_GENERAL))
             {
                 SetMessageText(12220);
                 return;
             }
             const LONG status = CallWithPasswordRetry([] { return static_cast<LONG>(COM_EraseEEPROM(0)); });
             if (status != 0)
                 report(status);
             else
                 AfxMessageBox(PdLoadText(15729), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
             SetMessageText(12220);
         });
    bind(ID_PD_DEBUG_FIRST_SCAN,
         [this, report]
         {
             CWaitCursor wait;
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
                 PdPlindoraApp* app = App();
                 PdMultiDocTemplate* chart = app ? app->GetEditorTemplate(2) : nullptr;
                 if (!chart || !chart->HasEditor())
                     return;
                 if (!app->GetEditorDocument(2))
                     app->OpenEditorWindow(2);
                 BringUpEditor(3);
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
                 long status = GRID_IsTriggerPaused(&paused);
                 if (status == 0)
                     status = GRID_PauseTrigger(paused ? 0 : 1);
                 report(status);
             });
    bind(ID_PD_DEBUG_EXECUTION_STATUS,
         []
         {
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
             if (setting.GetValue() == 1)
             {
                 setting.SetValue(0);
                 return;
             }
             const CString question = PdLoadText(12196) + PdLoadText(12197);
             const int answer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL));
             setting.SetValue(answer == IDYES ? 1 : 0);
         });
    bind(ID_PD_TOOLS_DVPC_INTERFACE,
         [this, report]
         {
             CommitEditorEdits();
             long status = COM_RunDvPCInterface();
             sCOMMZel_AP_DATA access{};
             if (status == 0)
                 status = COM_GetAccessPointData(&access);
             report(status);
         });

    // Bars.
    bind(ID_PD_VIEW_INSTRUCTION_TREE,
         [this]
         {
             if (m_pTree)
                 m_pTree->Show(!m_pTree->IsVisible());
         });
    const std::pair<UINT, int> bars[] = {{ID_PD_VIEW_TOOLBAR_STANDARD, 0},
                                         {ID_PD_VIEW_TOOLBAR_DEBUG, 1},
                                         {ID_PD_VIEW_TOOLBAR_COMMON, 2},
                                         {ID_PD_VIEW_TOOLBAR_INSTRUCTION, 3}};
    for (const auto& bar : bars)
    {
        const int position = bar.second; // a named copy: the lambda captures it
        bind(bar.first, [this, position] { ShowCustomToolBar(position, !IsCustomToolBarVisible(position)); });
    }

    // Objects.
    const std::pair<UINT, Pd_IDType> inserts[] = {
        {ID_PD_INSERT_SUBROUTINE, 1001},   {ID_PD_INSERT_SUBROUTINE_TREE, 1001},
        {ID_PD_INSERT_INTERRUPT, 1002},    {ID_PD_INSERT_INTERRUPT_TREE, 1002},
        {ID_PD_INSERT_CHART, 4000},        {ID_PD_INSERT_CHART_TREE, 4000},
        {ID_PD_INSERT_SYMBOL_TABLE, 3000}, {ID_PD_INSERT_SYMBOL_TABLE_TREE, 3000}};
    for (const auto& insert : inserts)
    {
        const Pd_IDType type = insert.second; // a named copy: the lambda captures it
        bind(insert.first,
             [this, type]
             {
                 if (InsertObject(type) && (type == 1001 || type == 1002))
                     SendMessage(WM_PD_REFRESH_EDITOR, 3, 0);
             });
    }
    bind(ID_PD_TREE_RENAME,
         [this]
         {
             if (m_pTree)
                 m_pTree->GetTreeCtrl().EditSelectedLabel();
         });
    bind(ID_PD_SET_PASSWORD, [this] { OnSetProjectPassword(); });
    bind(ID_PD_FIND, [this] { ShowFindSheet(0); });
    bind(ID_PD_ADD_REMOVE_LIBRARY, [this] { OnAddRemoveLibraries(); });
    bind(ID_PD_CREATE_LIBRARY, [this] { CreateLibrary(); });
    const std::pair<UINT, std::pair<Pd_IDType, Pd_IDType>> properties[] = {{ID_PD_PROPERTIES_POU, {1000, 1004}},
                                                                           {ID_PD_PROPERTIES_DATA_BLOCK, {5000, 5002}}};
    for (const auto& [id, range] : properties)
        bind(id,
             [this, range = range]
             {
                 Pd_ID object;
                 if (!m_pTree || !m_pTree->GetSelectedObjectId(object) || object.type < range.first ||
                     object.type > range.second)
                     return;
                 PdPropertiesSheet sheet(object, this);
                 sheet.DoModal();
             });
    bind(ID_PD_CHECK_VERSION, [this] { OnLibraryCheckVersion(); });
    bind(ID_PD_REPLACE, [this] { ShowFindSheet(1); });
    bind(ID_PD_GOTO, [this] { ShowFindSheet(2); });
    BindCommandRules();
    BindObjectMessages();
    BindOnlineDialogs();
}
