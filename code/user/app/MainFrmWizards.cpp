// The main frame's wizard launching: the menu commands and the frame message that start a
// wizard, the run of a wizard sheet with its store call, and the refresh that shows what a
// wizard generated.
#include <Plindora/MainFrm.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/services/PdWizardLauncher.h>

#include <Sheets/PdWizardSheet.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <ui/CWinApp.h>
#include <ui/UiTypes.h>
#include <ui/ZelWaitCursor.h>

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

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

} // namespace

BOOL CMainFrame::IsCommandBuilt(UINT nID) const
{
    for (auto [id, type] : kWizardMenuCommands)
        if (id == nID)
            return type == 0 ? static_cast<bool>(PdGetWizardChooser()) : PdFindWizardKind(type) != nullptr;
    return m_builtCommands.count(nID) != 0;
}

void CMainFrame::MarkWizardCommands()
{
    // A wizard without a window is greyed and says why; one that has it shows its prompt.
    const QString why = ZelQString(PdLoadText(IDS_PD_NOT_BUILT));
    for (auto [id, type] : kWizardMenuCommands)
        for (QAction* action : FindActions(id))
        {
            if (IsCommandBuilt(id))
            {
                action->setToolTip(QString());
                action->setStatusTip(ZelQString(GetCommandPrompt(id)));
            }
            else
            {
                action->setToolTip(why);
                action->setStatusTip(why);
            }
        }
    if (m_pGroupBar)
        m_pGroupBar->MarkBuiltItems();
}

void CMainFrame::BindWizardCommands()
{
    PdInstallWizardWindows(*this);
    for (auto [id, type] : kWizardMenuCommands)
    {
        const Pd_IDType wizard = type;
        BindShellCommand(id,
                         [this, wizard]
                         {
                             if (wizard == 0)
                                 RunWizardChooser(-1, -1);
                             else
                                 LaunchWizard(wizard, -1, -1, 0);
                         });
    }
    OnMessage(WM_PD_RUN_WIZARD,
              [this](WPARAM wParam, LPARAM lParam) -> LRESULT
              {
                  RunCommand(
                      [&] { RunWizard(static_cast<Pd_IDType>(wParam), SignedHalf(lParam >> 16), SignedHalf(lParam)); });
                  return 1;
              });
}

void CMainFrame::RunWizard(Pd_IDType type, int nSelector, int nStartPageId)
{
    if (!PdGetWizardLaunchInfo(type))
        return;
    // The motion and modem sheets serve two object types each; the kind tells them which.
    const bool twoKinds = type == 7001 || type == 7006 || type == 7002 || type == 7008;
    LaunchWizard(type, nSelector, nStartPageId, twoKinds ? PdGetWizardConfigType(type) : 0);
}

void CMainFrame::RunWizardOfType(Pd_IDType type)
{
    int count = 0;
    if (const long status = WIZ_GetNumWizardConfigsOfType(PdGetWizardConfigType(type), count); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        count = 0;
    }
    RunWizard(type, count <= 0 ? -1 : -2, -1);
}

void CMainFrame::DeleteWizardConfiguration(Pd_IDType type, int nIndex)
{
    if (const long status = WIZ_DeleteWizardComponentsAndConfig(PdGetWizardConfigType(type), nIndex); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    // What the wizard generated may be gone in part even when the deletion failed.
    RefreshAfterWizard();
}

void CMainFrame::RefreshAfterWizard()
{
    ReloadEditorTabs(App());
    if (QMainWindow* window = GetMainWindow())
        window->menuBar()->update();
    UpdateCommandUI();
    PostMessage(WM_PD_TREE_REFRESH, 0, 0);
}

void CMainFrame::RunWizardChooser(int nSelector, int nStartPageId)
{
    const PdWizardChooser& chooser = PdGetWizardChooser();
    if (!chooser)
    {
        ReportWizardNotAvailable(19692);
        return;
    }
    CommitEditorEdits();
    if (chooser(0, nSelector, nStartPageId) == IDOK)
        RefreshAfterWizard();
    else
        RefreshAll(1);
}

void CMainFrame::ReportWizardNotAvailable(UINT nNameId)
{
    CString text;
    text.Format(PdLoadText(IDS_PD_WIZARD_NOT_AVAILABLE).GetString(), PdLoadText(nNameId).GetString());
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
}

void CMainFrame::LaunchWizard(Pd_IDType type, int nSelector, int nStartPageId, int nKind)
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
    CommitEditorEdits();
    std::unique_ptr<PdWizardSheet> sheet = kind->createSheet(info->nTitleId ? PdLoadText(info->nTitleId) : CString());
    if (!sheet)
        return;
    sheet->SetStartPageIndex(nSelector);
    sheet->SetStartPageID(nStartPageId);
    // Only the motion and modem sheets take a kind argument.
    if (kind->setKind && (type == 7001 || type == 7006 || type == 7002 || type == 7008))
        kind->setKind(*sheet, nKind);
    if (type == 7009)
        m_pOutput->Clear();
    const bool finished = sheet->DoModal() == ID_WIZFINISH && (!kind->mayStore || kind->mayStore(*sheet));
    if (!finished)
    {
        ReloadEditorTabs(App());
        if (info->nCancelHint >= 0)
            RefreshAll(info->nCancelHint);
        return;
    }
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
