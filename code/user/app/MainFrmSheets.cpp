// The main frame's sheets: the System Block sheet and the services the sheets and wizards ask of
// the program.
#include <Plindora/MainFrm.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCustomToolBar.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>
#include <Plindora/commands/PdUserTools.h>

#include <Execgate/ExecSys.h>
#include <Regbroker/Regbroker.h>
#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Sheets/PdCustomizeSheet.h>
#include <Sheets/PdOptionSheet.h>
#include <Sheets/PdOptionsData.h>
#include <ui/CWinApp.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QEvent>
#include <QListWidget>
#include <QPalette>
#include <QTreeWidget>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <Online/CDialogCPUType.h>
#include <Sheets/PdSheetServices.h>
#include <Sheets/SBSheet.h>

void CMainFrame::InstallSheetServices()
{
    PdSheetServices services;
    services.reportError = [](UINT nTextId, LONG status, UINT nFlags) { PdReportError(nTextId, status, nFlags); };
    services.inRunModeEdit = [] { return PdInRunModeEdit(); };
    services.refreshMain = [this] { RefreshAll(0); };
    services.compileAll = [this](int& errors)
    {
        unsigned short count = 0;
        GetOutputWindow().Clear();
        const LONG status = CompileProgramBlocks(count, 0);
        errors = count;
        return status;
    };
    services.compileDataBlock = [this](int& errors)
    {
        unsigned short count = 0;
        const LONG status = CompileDataBlock(count);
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
        CDialogCPUType dialog(pParent ? pParent : this, ePLC_TYPE_ALL);
        const int result = static_cast<int>(dialog.DoModal());
        if (result == IDOK)
            if (PdTree* tree = GetTreeBar())
                tree->Refresh();
        return result;
    };
    PdSetSheetServices(services);
}

void CMainFrame::OnSystemBlock(int nInitialBlock)
{
    SBSheet sheet(nInitialBlock, 1);
    if (sheet.DoModal() == IDOK)
        RefreshTree();
}

namespace
{

// The Options sheet opens on the topic of the window that has the keyboard focus.
int OptionsTopicOf(CMainFrame& frame)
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

} // namespace

void CMainFrame::OnOptions()
{
    ShowOptionsSheet(OptionsTopicOf(*this), 0);
}

void CMainFrame::ShowOptionsSheet(int nTopic, int nFlag)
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
        RouteCommand(ID_PD_APP_EXIT);
        return;
    }
    if (PdOptionsData::MnemonicChanged)
    {
        if (const long status = SYS_SetMnemonic(static_cast<MNEMONIC_SET>(PdOptionsData::Mnemonic)); status != 0)
            PdReportError(IDS_PD_SHEET_REPORT, status);
        RefreshTree();
    }
    RefreshAll(PdOptionsData::FontChanged || PdOptionsData::ResetAllDone ? 17 : 0);
    // The output window, the project tree and the navigation bar take their fonts and colours
    // again.
    if (QListWidget* list = GetOutputWindow().GetList().GetList())
        if (CFont* font = PdFont::GetFont(48))
            list->setFont(font->GetQFont());
    if (PdTree* tree = GetTreeBar())
        tree->ApplyAppearance();
    if (PdGroupBar* bar = GetGroupBar())
        bar->ApplyAppearance();
}

namespace
{

// Swallows the tool tips of the toolbars while they are switched off.
class ToolTipFilter final : public QObject
{
public:
    explicit ToolTipFilter(const int& bOn) : m_bOn(bOn) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::ToolTip && !m_bOn ? true : QObject::eventFilter(watched, event);
    }

private:
    const int& m_bOn;
};

std::vector<UINT> CommandsOf(QToolBar* bar)
{
    std::vector<UINT> ids;
    for (QAction* action : bar->actions())
        if (const UINT id = action->property("zelCmd").toUInt(); id != 0)
            ids.push_back(id);
    return ids;
}

} // namespace

void CMainFrame::SetToolBarTips(int bOn)
{
    m_bToolBarTips = bOn ? 1 : 0;
    QMainWindow* window = GetMainWindow();
    if (!window)
        return;
    if (!m_pTipFilter)
        m_pTipFilter = std::make_unique<ToolTipFilter>(m_bToolBarTips);
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QToolButton* button : bar->findChildren<QToolButton*>())
        {
            button->removeEventFilter(m_pTipFilter.get());
            button->installEventFilter(m_pTipFilter.get());
        }
}

void CMainFrame::SetToolBarCoolLook(int bOn)
{
    m_bToolBarCoolLook = bOn ? 1 : 0;
    if (QMainWindow* window = GetMainWindow())
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            for (QToolButton* button : bar->findChildren<QToolButton*>())
                button->setAutoRaise(m_bToolBarCoolLook != 0);
}

void CMainFrame::OnCustomize()
{
    PdToolBarManager manager;
    manager.isToolTips = [this] { return m_bToolBarTips; };
    manager.setToolTips = [this](int on) { SetToolBarTips(on); };
    manager.isCoolLook = [this] { return m_bToolBarCoolLook; };
    manager.setCoolLook = [this](int on) { SetToolBarCoolLook(on); };
    manager.commandText = [this](UINT id, CString& text) { return GetCommandText(id, 1, text) ? TRUE : FALSE; };
    PdCustomizeSheet sheet(this);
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
    if (QMainWindow* window = GetMainWindow())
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
                !(editor == 0 || editor == 2 || editor == 3 || editor == 4))
                continue;
            groups.push_back(ids);
            sheet.m_commands.AddButtonGroup(ZelCString(bar->windowTitle()), static_cast<int>(ids.size()),
                                            groups.back().data());
        }
    }
    std::vector<PdToolRecord> tools;
    for (int i = 0; i < m_pUserTools->GetCount(); ++i)
    {
        const PdUserTool& tool = m_pUserTools->GetAt(i);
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
    m_pUserTools->RemoveAll();
    for (const PdToolRecord& record : tools)
        m_pUserTools->Add({record.menuText, record.command, record.arguments, record.directory});
    if (!m_pUserTools->Save())
        PdReportError(IDS_PD_SHEET_REPORT, static_cast<LONG>(0xA00003E9u));
    RebuildToolsMenu(m_pToolsMenu);
    SetToolBarTips(m_bToolBarTips);
}
