// The main frame's Create Data Block from RAM: the controller's V memory becomes the
// project's data block, after the controller is in STOP and, if the user wants, the project
// is uploaded as well.
#include <Plindora/MainFrm.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <Online/CUpDownDlg.h>
#include <Online/PdOnlineServices.h>

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <ui/CWinApp.h>
#include <ui/ZelWaitCursor.h>

namespace
{

constexpr UINT IDS_PD_DB_FROM_RAM = 12435;

} // namespace

void CMainFrame::OnCreateDataBlockFromRam()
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
    if (restricted)
    {
        AfxMessageBox(PdLoadText(15872), MB_OK | MB_ICONERROR, PdLoadText(IDS_PD_GENERAL));
        return;
    }
    if (mode == 1)
    {
        if (AfxMessageBox(PdLoadText(8032), MB_OKCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDOK)
            return;
        if (const long status = COM_SetOpMode(0); status != 0)
        {
            PdReportError(IDS_PD_DB_FROM_RAM, status);
            return;
        }
    }
    SetMessageText(12221);
    m_pOutput->Clear();
    const LONG status = CallWithPasswordRetry([] { return static_cast<LONG>(COM_CreateDataBlockFromRAM()); });
    if (status != 0)
    {
        PdReportError(IDS_PD_DB_FROM_RAM, status);
        SetMessageText(12220);
        return;
    }
    LOG_SendInfo(PdLoadText(8030).GetString());
    ShowLog();
    SetMessageText(12220);
    if (AfxMessageBox(PdLoadText(4529), MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) == IDYES)
    {
        SetMessageText(12222);
        if (UDMGR_DATA* state = PdOnline().GetUDMState())
        {
            CUpDownDlg dialog(state, this);
            dialog.DoUpload(1, 0, 1);
        }
        else
        {
            PdReportError(IDS_PD_DB_FROM_RAM, static_cast<LONG>(0xA0000048));
        }
    }
    // The data block editor and the tree show the new data block.
    if (auto* doc = dynamic_cast<PdDocument*>(App() ? App()->GetEditorDocument(1) : nullptr))
        if (PdTabManager* manager = doc->GetTabManager())
            manager->LoadTabs(0);
    RefreshTree();
    LOG_SendInfo(PdLoadText(8051).GetString());
    ShowLog();
    AfxMessageBox(PdLoadText(8051), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
    SetMessageText(12220);
}
