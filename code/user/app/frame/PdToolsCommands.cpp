// The main frame's Tools menu: the wizards (the menu commands and the frame message that start
// one, the run of a wizard sheet with its store call, and the refresh that shows what a wizard
// generated), the PID and position-module control panels with the check that the controller
// holds the project's program, Communications and Set Dv/PC Interface, Customize, Options, the
// user tools, and the services the sheets and wizards ask of the program.
#include <Plindora/frame/PdToolsCommands.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Plindora/frame/PdFrameHost.h>
#include <Plindora/frame/PdPlcCommands.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Online/CDialogCPUType.h>
#include <Online/PdCommLinks.h>
#include <Online/PdOnlineUi.h>
#include <Online/PdStatusQuestions.h>
#include <Panels/CMotionControlPanel.h>
#include <Panels/CPIDTune.h>
#include <Sheets/PdCustomizeSheet.h>
#include <Sheets/PdOptionSheet.h>
#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>
#include <Sheets/PdWizardSheet.h>
#include <Controls/PdFont.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCommandRules.h>
#include <Plindora/commands/PdCustomToolBar.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>
#include <Plindora/commands/PdUserTools.h>
#include <Plindora/services/PdWizardLauncher.h>

#include <Execgate/ExecCom.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <win/TaskMem.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CDocView.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <string>
#include <vector>

#define PD_SOURCE_FILE "MainFrm"

namespace
{

// The menu commands and the object type each starts (0: the wizard chooser).
constexpr std::pair<UINT, Pd_IDType> kWizardMenuCommands[] = {{33143, 0},    {33144, 7009}, {33357, 7001},
                                                              {33359, 7002}, {40002, 7003}, {40144, 7000},
                                                              {40159, 7004}, {40184, 7007}, {40185, 7011}};

// The symbol tables, the data block and the program units may have new or fewer tabs (a
// wizard may also delete a configuration's components from one of its pages and be cancelled).
void ReloadEditorTabs(PdPlindoraApp* app)
{
    for (int kind : {3, 1, 0})
        if (auto* doc = dynamic_cast<PdDocument*>(app ? app->GetEditorDocument(kind) : nullptr))
            if (PdTabManager* manager = doc->GetTabManager())
                manager->LoadTabs(0);
}

// A 16-bit half of a message parameter, sign-extended.
int SignedHalf(LPARAM value)
{
    return static_cast<int>(static_cast<short>(value & 0xFFFF));
}

// The Options sheet opens on the topic of the window that has the keyboard focus.
int OptionsTopicOf(PdFrameHost& frame)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return 1;
    if (PdTree* tree = frame.GetTreeBar();
        tree && tree->GetTreeCtrl().GetWidget() &&
        (focus == tree->GetTreeCtrl().GetWidget() || tree->GetTreeCtrl().GetWidget()->isAncestorOf(focus)))
        return 8;
    if (QDockWidget* dock = frame.GetOutputWindow().GetDock(); dock && dock->isAncestorOf(focus))
        return 7;
    if (PdGroupBar* bar = frame.GetGroupBar(); bar && bar->GetDock() && bar->GetDock()->isAncestorOf(focus))
        return 9;
    return 1;
}

std::vector<UINT> CommandsOf(QToolBar* bar)
{
    std::vector<UINT> ids;
    for (QAction* action : bar->actions())
        if (const UINT id = action->property("zelCmd").toUInt(); id != 0)
            ids.push_back(id);
    return ids;
}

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

PdToolsCommands::PdToolsCommands(PdFrameHost& frame) : m_frame(frame) {}

PdToolsCommands::~PdToolsCommands() = default;

BOOL PdToolsCommands::IsWizardCommand(UINT nID, BOOL& bBuilt)
{
    for (auto [id, type] : kWizardMenuCommands)
        if (id == nID)
        {
            bBuilt = type == 0 ? static_cast<bool>(PdGetWizardChooser()) : PdFindWizardKind(type) != nullptr;
            return TRUE;
        }
    return FALSE;
}

void PdToolsCommands::Bind()
{
    auto bind = [this](UINT nID, std::function<void()> fn) { m_frame.BindShellCommand(nID, std::move(fn)); };
    auto report = [](LONG status)
    {
        if (status != 0)
            PdReportError(IDS_PD_GENERAL, status);
    };
    InstallSheetServices();
    bind(ID_PD_TOOLS_OPTIONS, [this] { OnOptions(); });
    bind(ID_PD_TOOLS_CUSTOMIZE, [this] { OnCustomize(); });
    bind(ID_PD_TOOLS_DVPC_INTERFACE,
         [this, report]
         {
             m_frame.CommitEditorEdits();
             long status = COM_RunDvPCInterface();
             sCOMMZel_AP_DATA access{};
             if (status == 0)
                 status = COM_GetAccessPointData(&access);
             report(status);
         });
    bind(ID_PD_TOOLS_PID_PANEL, [this] { OpenPIDTunePanel(); });
    // Offered by its rule while the project has a PID loop; whether the controller answers is
    // asked when the command runs (a menu's refresh does not talk to the controller).
    m_frame.Window().OnMessage(WM_PD_PID_PANEL_CLOSED,
                               [this](WPARAM, LPARAM) -> LRESULT
                               {
                                   ClosePIDTunePanel();
                                   return 0;
                               });
    bind(ID_PD_TOOLS_MOTION_PANEL, [this] { OpenMotionPanel(); });
    m_frame.Window().OnMessage(WM_PD_MOTION_PANEL_CLOSED,
                               [this](WPARAM, LPARAM) -> LRESULT
                               {
                                   CloseMotionPanel();
                                   return 0;
                               });
    bind(ID_PD_TOOLS_COMMUNICATIONS,
         [this]
         {
             m_frame.CommitEditorEdits();
             PdCommLinks dialog(&m_frame.Window());
             dialog.DoModal();
             m_frame.Window().PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
         });
    // The user tools.
    m_frame.Window().OnCommandRange(
        ID_PD_USER_TOOL_FIRST, ID_PD_USER_TOOL_LAST,
        [this](UINT nID) {
            m_frame.RunCommand([this, nID]
                               { m_frame.GetUserTools().Run(static_cast<int>(nID - ID_PD_USER_TOOL_FIRST)); });
        });
    PdInstallWizardWindows(*this);
    for (auto [id, type] : kWizardMenuCommands)
    {
        const Pd_IDType wizard = type;
        m_frame.BindShellCommand(id,
                                 [this, wizard]
                                 {
                                     if (wizard == 0)
                                         RunWizardChooser(-1, -1);
                                     else
                                         LaunchWizard(wizard, -1, -1, 0);
                                 });
    }
    m_frame.Window().OnMessage(
        WM_PD_RUN_WIZARD,
        [this](WPARAM wParam, LPARAM lParam) -> LRESULT
        {
            m_frame.RunCommand(
                [&] { RunWizard(static_cast<Pd_IDType>(wParam), SignedHalf(lParam >> 16), SignedHalf(lParam)); });
            return 1;
        });
}

void PdToolsCommands::MarkWizardCommands()
{
    // A wizard without a window is greyed and says why; one that has it shows its prompt.
    const QString why = ZelQString(PdLoadText(IDS_PD_NOT_BUILT));
    for (auto [id, type] : kWizardMenuCommands)
        for (QAction* action : m_frame.Window().FindActions(id))
        {
            if (m_frame.IsCommandBuilt(id))
            {
                action->setToolTip(QString());
                action->setStatusTip(ZelQString(m_frame.Window().GetCommandPrompt(id)));
            }
            else
            {
                action->setToolTip(why);
                action->setStatusTip(why);
            }
        }
    if (PdGroupBar* bar = m_frame.GetGroupBar())
        bar->MarkBuiltItems();
}

void PdToolsCommands::RunWizard(Pd_IDType type, int nSelector, int nStartPageId)
{
    if (!PdGetWizardLaunchInfo(type))
        return;
    // The motion and modem sheets serve two object types each; the kind tells them which.
    const bool twoKinds = type == 7001 || type == 7006 || type == 7002 || type == 7008;
    LaunchWizard(type, nSelector, nStartPageId, twoKinds ? PdGetWizardConfigType(type) : 0);
}

void PdToolsCommands::RunWizardOfType(Pd_IDType type)
{
    int count = 0;
    if (const long status = WIZ_GetNumWizardConfigsOfType(PdGetWizardConfigType(type), count); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        count = 0;
    }
    RunWizard(type, count <= 0 ? -1 : -2, -1);
}

void PdToolsCommands::DeleteWizardConfiguration(Pd_IDType type, int nIndex)
{
    if (const long status = WIZ_DeleteWizardComponentsAndConfig(PdGetWizardConfigType(type), nIndex); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    // What the wizard generated may be gone in part even when the deletion failed.
    RefreshAfterWizard();
}

void PdToolsCommands::RefreshAfterWizard()
{
    ReloadEditorTabs(m_frame.App());
    if (QMainWindow* window = m_frame.Window().GetMainWindow())
        window->menuBar()->update();
    m_frame.Window().UpdateCommandUI();
    m_frame.Window().PostMessage(WM_PD_TREE_REFRESH, 0, 0);
}

void PdToolsCommands::RunWizardChooser(int nSelector, int nStartPageId)
{
    const PdWizardChooser& chooser = PdGetWizardChooser();
    if (!chooser)
    {
        ReportWizardNotAvailable(19692);
        return;
    }
    m_frame.CommitEditorEdits();
    if (chooser(0, nSelector, nStartPageId) == IDOK)
        RefreshAfterWizard();
    else
        m_frame.RefreshAll(1);
}

void PdToolsCommands::ReportWizardNotAvailable(UINT nNameId)
{
    CString text;
    text.Format(PdLoadText(IDS_PD_WIZARD_NOT_AVAILABLE).GetString(), PdLoadText(nNameId).GetString());
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
}

void PdToolsCommands::LaunchWizard(Pd_IDType type, int nSelector, int nStartPageId, int nKind)
{
    const PdWizardLaunchInfo* info = PdGetWizardLaunchInfo(type);
    if (!info)
        return;
    const PdWizardWindowKind* kind = PdFindWizardKind(type);
    if (!kind)
    {
        ReportWizardNotAvailable(info->nNameId);
        return;
    }
    m_frame.CommitEditorEdits();
    std::unique_ptr<PdWizardSheet> sheet = kind->createSheet(info->nTitleId ? PdLoadText(info->nTitleId) : CString());
    if (!sheet)
        return;
    sheet->SetStartPageIndex(nSelector);
    sheet->SetStartPageID(nStartPageId);
    // Only the motion and modem sheets take a kind argument.
    if (kind->setKind && (type == 7001 || type == 7006 || type == 7002 || type == 7008))
        kind->setKind(*sheet, nKind);
    if (type == 7009)
        m_frame.GetOutputWindow().Clear();
    // The addressing the user works in: the wizard's first compile switches the project to
    // symbolic addressing.
    OPRND_ADDRESS_MODE userMode = 0;
    const bool modeKnown = PRJ_GetAddressMode(&userMode) == 0;
    // The wizard's first compile brings the compiled code and the data block's image up to
    // date: kept here, so that a cancelled wizard leaves them as they were.
    const bool kept = PRJ_KeepCompiledState() == 0;
    const bool finished = sheet->DoModal() == ID_WIZFINISH && (!kind->mayStore || kind->mayStore(*sheet));
    if (!finished)
    {
        // A wizard that stores nothing leaves the project as it found it: the addressing goes
        // back, and the compile in it shows the program and the data block as they were.
        OPRND_ADDRESS_MODE mode = userMode;
        if (modeKnown && PRJ_GetAddressMode(&mode) == 0 && mode != userMode)
        {
            if (const long status = PRJ_SetAddressMode(userMode); status != 0)
                PdReportError(info->nErrorId, static_cast<LONG>(status));
            else
            {
                unsigned short errors = 0;
                m_frame.Plc().CompileProgramBlocks(errors, 0);
                m_frame.Plc().CompileDataBlock(errors);
            }
        }
        // Then the units and the data block go back to what they were, compiled or not.
        if (kept)
            if (const long status = PRJ_PutBackCompiledState(1); status != 0)
                PdReportError(info->nErrorId, static_cast<LONG>(status));
        ReloadEditorTabs(m_frame.App());
        if (info->nCancelHint >= 0)
            m_frame.RefreshAll(info->nCancelHint);
        return;
    }
    if (kept)
        static_cast<void>(PRJ_PutBackCompiledState(0));
    CWaitCursor wait;
    const PdWizardConfiguration* produced = kind->configuration ? kind->configuration(*sheet) : nullptr;
    // The executive stores a copy of the kind's own class; the sheet and its configuration go
    // when the run ends.
    const long status = produced ? PdStoreWizardConfiguration(type, *produced) : 0;
    if (status != 0)
        PdReportError(info->nErrorId, status);
    // A text display that could not be encoded generated nothing to show.
    if (type == 7009 && status != 0)
        return;
    RefreshAfterWizard();
}

void PdToolsCommands::InstallSheetServices()
{
    PdSheetServices services;
    services.reportError = [](UINT nTextId, LONG status, UINT nFlags) { PdReportError(nTextId, status, nFlags); };
    services.inRunModeEdit = [] { return PdInRunModeEdit(); };
    services.refreshMain = [this] { m_frame.RefreshAll(0); };
    services.compileAll = [this](int& errors)
    {
        unsigned short count = 0;
        m_frame.GetOutputWindow().Clear();
        const LONG status = m_frame.Plc().CompileProgramBlocks(count, 0);
        errors = count;
        return status;
    };
    services.compileDataBlock = [this](int& errors)
    {
        unsigned short count = 0;
        const LONG status = m_frame.Plc().CompileDataBlock(count);
        errors = count;
        return status;
    };
    services.projectDirectoryChanged = [](const CString& folder)
    {
        if (auto* app = dynamic_cast<PdPlindoraApp*>(AfxGetApp()))
            app->SetProjectDirectory(folder);
    };
    // A wizard that needs a PLC type offers the PLC type dialog of the PLC menu.
    services.choosePlcType = [this](CWnd* pParent) -> int
    {
        CDialogCPUType dialog(pParent ? pParent : &m_frame.Window(), ePLC_TYPE_ALL);
        const int result = static_cast<int>(dialog.DoModal());
        if (result == IDOK)
            if (PdTree* tree = m_frame.GetTreeBar())
                tree->Refresh();
        return result;
    };
    PdSetSheetServices(services);
}

void PdToolsCommands::OnOptions()
{
    ShowOptionsSheet(OptionsTopicOf(m_frame), 0);
}

void PdToolsCommands::ShowOptionsSheet(int nTopic, int nFlag)
{
    auto* app = dynamic_cast<PdPlindoraApp*>(AfxGetApp());
    PdGeneralPrefsPage::s_bIntegrated = app ? app->IsIntegrated() : 0;
    PdOptionSheet sheet(nTopic, nFlag);
    if (sheet.DoModal() != IDOK)
        return;
    PdOptionsData options;
    options.Apply();
    if (PdOptionsData::LanguageIndex != PdOptionsData::LanguageIndexAtOpen ||
        PdOptionsData::ProgrammingMode != PdOptionsData::ProgrammingModeAtOpen)
    {
        // The new language or mode takes effect at the next start.
        if (const long status = SYS_SetMnemonic(static_cast<MNEMONIC_SET>(PdOptionsData::Mnemonic)); status != 0)
            PdReportError(IDS_PD_SHEET_REPORT, status);
        if (app)
            app->SetForcedExit(TRUE);
        QApplication::clipboard()->clear();
        AfxMessageBox(PdLoadText(4713), MB_OK | MB_ICONINFORMATION);
        if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        {
            machine->m_Product.m_Version.m_General.m_CurrentMode.SetValue(PdOptionsData::ProgrammingMode);
            machine->m_Product.m_Version.m_General.WriteIntValue(nullptr, "CurrentMode",
                                                                 PdOptionsData::ProgrammingMode);
        }
        m_frame.Window().RouteCommand(ID_PD_APP_EXIT);
        return;
    }
    if (PdOptionsData::MnemonicChanged)
    {
        if (const long status = SYS_SetMnemonic(static_cast<MNEMONIC_SET>(PdOptionsData::Mnemonic)); status != 0)
            PdReportError(IDS_PD_SHEET_REPORT, status);
        m_frame.RefreshTree();
    }
    m_frame.RefreshAll(PdOptionsData::FontChanged || PdOptionsData::ResetAllDone ? 17 : 0);
    // The output window, the project tree and the navigation bar take their fonts and colours
    // again.
    if (QListWidget* list = m_frame.GetOutputWindow().GetList().GetList())
        if (CFont* font = PdFont::GetFont(48))
            list->setFont(font->GetQFont());
    if (PdTree* tree = m_frame.GetTreeBar())
        tree->ApplyAppearance();
    if (PdGroupBar* bar = m_frame.GetGroupBar())
        bar->ApplyAppearance();
}

void PdToolsCommands::OnCustomize()
{
    PdToolBarManager manager;
    manager.isToolTips = [this] { return m_frame.IsToolBarTips(); };
    manager.setToolTips = [this](int on) { m_frame.SetToolBarTips(on); };
    manager.isCoolLook = [this] { return m_frame.IsToolBarCoolLook(); };
    manager.setCoolLook = [this](int on) { m_frame.SetToolBarCoolLook(on); };
    manager.commandText = [this](UINT id, CString& text) { return m_frame.GetCommandText(id, 1, text) ? TRUE : FALSE; };
    PdCustomizeSheet sheet(&m_frame.Window());
    sheet.m_commands.SetManager(&manager);
    // While the Commands page is up, the toolbars take buttons dragged from its groups (or
    // from each other) and give up the ones dragged off them.
    manager.setConfigMode = [&sheet](int on)
    {
        PdCustomToolBar::SetConfigMode(on);
        for (int i = 0; on && i < sheet.m_commands.GetGroupCount(); ++i)
            PdCustomToolBar::MakeDragSource(sheet.m_commands.GetGroupToolBar(i));
    };
    // One group per toolbar of the main window; the instruction bar only for ladder and FBD.
    std::vector<std::vector<UINT>> groups;
    if (QMainWindow* window = m_frame.Window().GetMainWindow())
    {
        const int editor = PdGetEditor();
        for (QToolBar* bar : window->findChildren<QToolBar*>())
        {
            // A customisable bar offers its whole shipped set, also what the user removed.
            std::vector<UINT> ids = CommandsOf(bar);
            if (const PdCustomToolBar* custom = PdCustomToolBar::Of(bar))
            {
                ids.clear();
                for (UINT id : custom->GetDefaultButtons())
                    if (id != 0)
                        ids.push_back(id);
            }
            if (ids.empty())
                continue;
            if (bar->objectName() == QStringLiteral("bar%1").arg(ID_PD_TOOLBAR_INSTRUCTION) &&
                !(editor == PD_EDITOR_LAD || editor == PD_EDITOR_FBD || editor == PD_EDITOR_IEC_LD ||
                  editor == PD_EDITOR_IEC_FBD))
                continue;
            groups.push_back(ids);
            sheet.m_commands.AddButtonGroup(ZelCString(bar->windowTitle()), static_cast<int>(ids.size()),
                                            groups.back().data());
        }
    }
    std::vector<PdToolRecord> tools;
    for (int i = 0; i < m_frame.GetUserTools().GetCount(); ++i)
    {
        const PdUserTool& tool = m_frame.GetUserTools().GetAt(i);
        PdToolRecord record;
        record.menuText = tool.m_strMenuText;
        record.command = tool.m_strCommand;
        record.arguments = tool.m_strArguments;
        record.directory = tool.m_strDirectory;
        tools.push_back(record);
    }
    sheet.m_tools.SetToolList(&tools);
    if (sheet.DoModal() != IDOK)
        return;
    m_frame.GetUserTools().RemoveAll();
    for (const PdToolRecord& record : tools)
        m_frame.GetUserTools().Add({record.menuText, record.command, record.arguments, record.directory});
    if (!m_frame.GetUserTools().Save())
        PdReportError(IDS_PD_SHEET_REPORT, static_cast<LONG>(0xA00003E9u));
    m_frame.RebuildToolsMenu();
    m_frame.SetToolBarTips(m_frame.IsToolBarTips());
}

void PdToolsCommands::OpenPIDTunePanel()
{
    if (m_pPIDTune)
    {
        ShowPanelWindow(*m_pPIDTune);
        return;
    }
    m_frame.CommitEditorEdits();
    if (!ConfirmProjectInController(16106) || !ConfirmControllerReads(16106))
        return;
    auto panel = std::make_unique<CPIDTune>(&m_frame.Window());
    if (!panel->Create())
        return;
    m_pPIDTune = std::move(panel);
    if (QDialog* dialog = m_pPIDTune->GetDialog())
        dialog->show();
}

void PdToolsCommands::ClosePIDTunePanel()
{
    if (!m_pPIDTune)
        return;
    std::unique_ptr<CPIDTune> panel = std::move(m_pPIDTune);
    panel->QuerySaveConfig();
    panel->StopTuneThread();
    panel->DestroyWindow();
    if (PdTree* tree = m_frame.GetTreeBar())
        tree->Refresh();
}

void PdToolsCommands::OpenMotionPanel()
{
    // A panel closed a moment ago whose news has not arrived yet is let go first.
    if (m_pMotionPanel && m_pMotionPanel->IsClosing())
        CloseMotionPanel();
    if (m_pMotionPanel)
    {
        ShowPanelWindow(*m_pMotionPanel);
        return;
    }
    m_frame.CommitEditorEdits();
    // Offered by its rule while the project has a position module.
    if (!ConfirmProjectInController(4818))
        return;
    auto panel = std::make_unique<CMotionControlPanel>();
    if (!panel->Create(&m_frame.Window()))
        return;
    m_pMotionPanel = std::move(panel);
    if (QDialog* dialog = m_pMotionPanel->GetDialog())
        dialog->show();
}

void PdToolsCommands::CloseMotionPanel()
{
    if (!m_pMotionPanel)
        return;
    std::unique_ptr<CMotionControlPanel> panel = std::move(m_pMotionPanel);
    panel->OnClose();
    panel->DestroyWindow();
}

BOOL PdToolsCommands::AuthorizeController(LONG& status)
{
    CString password;
    if (!PdAskControllerPassword(&m_frame.Window(), password))
        return FALSE;
    std::string buffer = password.Str();
    PdWipeString(password);
    status = COM_Authorize(buffer.data());
    for (char& c : buffer)
        c = '\0';
    return TRUE;
}

BOOL PdToolsCommands::ConfirmControllerReads(UINT nCaptionId)
{
    PdNetworkInfo target;
    LONG status = COM_GetRemoteAddress(target);
    // One byte of V memory, as the panel's own reads take them: a controller protected
    // against reads refuses it until it has its password.
    const auto readOne = [&target]
    {
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
        item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        item.m_nNumberOfAddr = 1;
        CWaitCursor wait;
        LONG read = COM_DataRead(target, &item, 1);
        if (read == 0)
            read = static_cast<LONG>(item.m_lErrorCode);
        CoTaskMemFree(item.m_pData);
        return read;
    };
    if (status == 0)
    {
        target.UpdateProcessId();
        status = readOne();
    }
    if (status == static_cast<LONG>(eCOMMZel_ERROR_PROTECTION))
    {
        if (!AuthorizeController(status))
            return FALSE;
        if (status == 0)
            status = readOne();
    }
    if (status != 0)
    {
        PdReportError(nCaptionId, status);
        return FALSE;
    }
    return TRUE;
}

BOOL PdToolsCommands::ConfirmProjectInController(UINT nCaptionId)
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
        if (!AuthorizeController(status))
            return FALSE;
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
    return PdConfirmTimestampMismatch(&m_frame.Window(), FALSE, plcCreated, plcModified);
}
