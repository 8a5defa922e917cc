// The main frame's import and export of project objects as text files: program units as
// statement-list text, the data block as its lines. The model reads and writes the files;
// the frame chooses them, keeps the export folder and shows the log.
#include <Plindora/MainFrm.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecPrj.h>
#include <ui/CWinApp.h>
#include <ui/ZelFileDialog.h>
#include <ui/ZelWaitCursor.h>

#undef PD_SOURCE_FILE
#define PD_SOURCE_FILE "MainFrmCommands"

namespace
{

constexpr LONG kImportFileUnreadable = static_cast<LONG>(0xA0000A8F);

bool IsProgramUnit(Pd_IDType type)
{
    return type >= 1000 && type <= 1004;
}

// The folder of a chosen file with its trailing separator; empty when the name is not in it.
CString FolderWithSeparator(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash > 0 ? path.Left(slash + 1) : CString();
}

} // namespace

LONG CMainFrame::ExportObject(const Pd_ID& id)
{
    CWaitCursor wait;
    CommitEditorEdits();
    PdPlindoraApp* app = App();
    const bool program = IsProgramUnit(id.type);
    ZelFileRequest request;
    request.bOpen = FALSE;
    request.filter = PdLoadText(program ? 4717 : 4761);
    request.defaultExt = PdLoadText(program ? 4762 : 4763);
    request.title = PdLoadText(program ? 4748 : 4764);
    request.initialFolder = app ? app->GetExportDirectory() : CString();
    if (ZelRunFileDialog(request, GetWidget()) != IDOK || request.path.IsEmpty())
        return 0;
    m_pOutput->Clear();
    CString path = request.path;
    const int slash = path.ReverseFind('/');
    if (path.Mid(slash + 1).Find('.') < 0)
        path += "." + request.defaultExt;
    // The export folder follows the chosen file also when the export fails.
    if (app && !FolderWithSeparator(path).IsEmpty())
        app->SetExportDirectory(FolderWithSeparator(path));
    const long status = PRJ_Export(id, path.GetString());
    if (status < 0)
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(status));
    RefreshAll(8);
    LOG_SendInfo(PdLoadText(status < 0 ? 8037 : 8035).GetString());
    ShowLog();
    return 0;
}

void CMainFrame::ImportObject(Pd_IDType kind)
{
    CWaitCursor wait;
    CommitEditorEdits();
    int dirty = 0;
    if (PRJ_IsDirty(&dirty) >= 0 && dirty)
    {
        switch (AfxMessageBox(PdLoadText(4715), MB_YESNOCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)))
        {
        case IDCANCEL:
            return;
        case IDYES:
            // The import changes the project: what the user typed is saved first, or nothing
            // is imported.
            if (!SaveProject())
                return;
            break;
        default:
            break;
        }
    }
    PdPlindoraApp* app = App();
    const bool dataBlock = kind == 5000;
    ZelFileRequest request;
    request.bOpen = TRUE;
    request.filter = PdLoadText(dataBlock ? 4761 : 4717);
    request.defaultExt = PdLoadText(dataBlock ? 4763 : 4762);
    request.title = PdLoadText(dataBlock ? 4765 : 4747);
    request.initialFolder = app ? app->GetExportDirectory() : CString();
    if (ZelRunFileDialog(request, GetWidget()) != IDOK || request.path.IsEmpty())
        return;
    m_pOutput->Clear();
    const CString path = request.path;
    if (app && !FolderWithSeparator(path).IsEmpty())
        app->SetExportDirectory(FolderWithSeparator(path));
    unsigned short errors = 0;
    const long status = PRJ_Import(path.GetString(), &errors);
    if (PdIsInternalStatus(static_cast<LONG>(status)))
        PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
    ShowLog();
    PdRefreshEditorTabs(5002, 0);
    PdRefreshEditorTabs(1004, 0);
    RefreshTree();
    RefreshAll(7);
    if (status == kImportFileUnreadable)
    {
        PdReportErrorText(IDS_PD_GENERAL, static_cast<LONG>(status),
                          PdStatusText(static_cast<LONG>(status)) + "\n" + path);
    }
    else if (status < 0)
    {
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(status));
    }
    else if (errors > 0)
    {
        // The model wrote the lines it could not take into "<file>.ERR" beside the file.
        CString text;
        text.Format(PdLoadText(2711).GetString(), static_cast<unsigned>(errors), (path + ".ERR").GetString());
        AfxMessageBox(text, MB_OK, PdLoadText(IDS_PD_GENERAL));
    }
    LOG_SendInfo(PdLoadText(status < 0 ? 8036 : 8034).GetString());
    ShowLog();
}
