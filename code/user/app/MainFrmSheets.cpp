// The main frame's sheets: the System Block sheet and the services the sheets and wizards ask of
// the program.
#include <Plindora/MainFrm.h>

#include <Plindora/PdCommandIds.h>
#include <Plindora/PdHelpers.h>
#include <Plindora/PdOutputWindow.h>
#include <Plindora/PdPlindoraApp.h>
#include <Plindora/PdShellCommandIds.h>
#include <Plindora/PdTree.h>
#include <Plindora/PdTreeCtrl.h>

#include <Execgate/ExecSys.h>
#include <Regbroker/Regbroker.h>
#include <Sheets/PdOptionSheet.h>
#include <Sheets/PdOptionsData.h>
#include <ui/CWinApp.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>

#include <Sheets/PdSheetServices.h>
#include <Sheets/SBSheet.h>

void CMainFrame::InstallSheetServices()
{
    PdSheetServices services;
    services.reportError = [](UINT nTextId, LONG status, UINT nFlags) { PdReportError(nTextId, status, nFlags); };
    services.inRunModeEdit = [] { return PdInRunModeEdit(); };
    services.refreshMain = [this] { RefreshAll(0); };
    services.projectDirectoryChanged = [](const CString& folder) {
        if (auto* app = dynamic_cast<PdPlindoraApp*>(AfxGetApp()))
            app->SetProjectDirectory(folder);
    };
    PdSetSheetServices(services);
}

void CMainFrame::OnSystemBlock(int nInitialBlock)
{
    SBSheet sheet(nInitialBlock, 1);
    if (sheet.DoModal() == IDOK)
        RefreshTree();
}

namespace {

// The Options sheet opens on the topic of the window that has the keyboard focus.
int OptionsTopicOf(CMainFrame& frame)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return 1;
    if (PdTree* tree = frame.GetTreeBar(); tree && tree->GetTreeCtrl().GetWidget() &&
                                           (focus == tree->GetTreeCtrl().GetWidget() ||
                                            tree->GetTreeCtrl().GetWidget()->isAncestorOf(focus)))
        return 8;
    if (QDockWidget* dock = frame.GetOutputWindow().GetDock(); dock && dock->isAncestorOf(focus))
        return 7;
    return 1;
}

}  // namespace

void CMainFrame::OnOptions()
{
    auto* app = dynamic_cast<PdPlindoraApp*>(AfxGetApp());
    PdGeneralPrefsPage::s_bIntegrated = app ? app->IsIntegrated() : 0;
    PdOptionSheet sheet(OptionsTopicOf(*this), 0);
    if (sheet.DoModal() != IDOK)
        return;
    PdOptionsData options;
    options.Apply();
    if (PdOptionsData::LanguageIndex != PdOptionsData::LanguageIndexAtOpen ||
        PdOptionsData::ProgrammingMode != PdOptionsData::ProgrammingModeAtOpen) {
        // The new language or mode takes effect at the next start.
        if (const long status = SYS_SetMnemonic(static_cast<MNEMONIC_SET>(PdOptionsData::Mnemonic)); status != 0)
            PdReportError(IDS_PD_SHEET_REPORT, status);
        QApplication::clipboard()->clear();
        AfxMessageBox(PdLoadText(4713), MB_OK | MB_ICONINFORMATION);
        if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject()) {
            machine->m_Product.m_Version.m_General.m_CurrentMode.SetValue(PdOptionsData::ProgrammingMode);
            machine->m_Product.m_Version.m_General.WriteIntValue(nullptr, "CurrentMode", PdOptionsData::ProgrammingMode);
        }
        RouteCommand(ID_PD_APP_EXIT);
        return;
    }
    if (PdOptionsData::MnemonicChanged) {
        if (const long status = SYS_SetMnemonic(static_cast<MNEMONIC_SET>(PdOptionsData::Mnemonic)); status != 0)
            PdReportError(IDS_PD_SHEET_REPORT, status);
        RefreshTree();
    }
    RefreshAll(PdOptionsData::FontChanged || PdOptionsData::ResetAllDone ? 17 : 0);
}
