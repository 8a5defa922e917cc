// The main frame's File menu: new, open and the recent files, close, save and save as, the
// project made from a controller station, the libraries (the library sheet and build, add or
// remove, their memory, their version check), the project password, printing over the
// project's components with the print host through which the print library reaches the
// program, page set-up and preview, and the import and export of project objects as text
// files (the model reads and writes them; the handler chooses them and keeps the folder).
#include <Plindora/frame/PdFileCommands.h>

#include <Plindora/frame/PdFrameHost.h>
#include <Plindora/frame/PdToolsCommands.h>
#include <Plindora/frame/PdViewCommands.h>

#include <EditorFramework/PdDocument.h>
#include <Online/CUpDownDlg.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPageSetupDialog.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintDialog.h>
#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdSBView.h>
#include <PrintView/PdView.h>
#include <PrintView/PrintView.h>
#include <TableEditors/xref/PdXRefDoc.h>

#include <Plindora/library/CCompileOptionsSheet.h>
#include <Plindora/library/PdAddRemoveLibs.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/find/PdFindTarget.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/library/PdLibPropsAllocateMemoryPage.h>
#include <Plindora/library/PdLibVersionCheckDlg.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecXref.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <Regbroker/Regbroker.h>
#include <registry/RegistryWriteBatch.h>
#include <ui/windows/CDocView.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>
#include <ui/services/ZelPrint.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/OwnFile.h>

#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

// Carries out the File menu, library, print, import and export commands by asking the user,
// calling the project model and refreshing the frame afterwards. Bind and BindLate register the
// handlers, and BindLate also hands the print library its host object. Closing and importing go
// through SaveProject, which passes on to SaveProjectAs when the project has no usable file name.
// Methods that save, export, import or print first commit the editors' pending edits, so that the
// model holds what the user typed. Printing and preview both wrap the open editor documents in
// PdDocumentPrintComponent.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// SaveProjectAs compares this with the file name including its extension but without the folder:
// 50 characters pass, 51 bring the dialog back.
constexpr int kLongestFileName = 50;

// Returns the folder without its trailing slash: "/jobs/a.pdp" gives "/jobs". A name without a
// slash, or with its only slash at the start, gives an empty string.
CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash > 0 ? path.Left(slash) : CString();
}

void LogText(UINT nTextId)
{
    LOG_SendInfo(PdLoadText(nTextId).GetString());
}

// BuildLibrary shows no message box for this status; the user reads of the failure in the log.
constexpr LONG kLibraryRefused = static_cast<LONG>(0xA00008D2);

// The text is used as a format string, so it has to hold exactly one string placeholder for the
// argument.
void LogFormatted(UINT nTextId, const CString& argument)
{
    CString line;
    line.Format(PdLoadText(nTextId).GetString(), argument.GetString());
    LOG_SendInfo(line.GetString());
}

// ImportObject singles this status out to show the file's path together with the status text.
constexpr LONG kImportFileUnreadable = static_cast<LONG>(0xA0000A8F);
// The model's refusal of a symbolic link at the name of the project file.
constexpr LONG kLinkRefused = static_cast<LONG>(0xA00003FE);

// The failure of a save of the project to `path`: a refused link is named with where it points.
void ReportSaveFailure(const CString& path, LONG status)
{
    // The target is resolved again only to name the link. If the status is another one, or the
    // link no longer resolves as refused, the plain report below is used.
    ZelSaveTarget target;
    if (status == kLinkRefused && ZelResolveSaveTarget(path.GetString(), target) != 0 && !target.link.empty())
    {
        CString text;
        text.Format(PdLoadText(19214).GetString(), PdShownPath(CString(target.link.c_str())).GetString(),
                    PdShownPath(CString(target.linkTarget.c_str())).GetString());
        PdReportErrorText(IDS_PD_FILE_FAILED, status, text);
        return;
    }
    PdReportError(IDS_PD_FILE_FAILED, status);
}

// Includes the folder and group values 1003 and 1004 as well as the units themselves.
bool IsProgramUnit(Pd_IDType type)
{
    return type >= 1000 && type <= 1004;
}

// The folder of a chosen file with its trailing separator; empty when the name is not in it.
CString FolderWithSeparator(const CString& path)
{
    // "/jobs/a.txt" gives "/jobs/". A file directly under the root gives an empty string, and the
    // callers then leave the stored export folder as it is.
    const int slash = path.ReverseFind('/');
    return slash > 0 ? path.Left(slash + 1) : CString();
}

// The print library's view of the program: its error report, object names, find target and
// command routing.
class PdAppPrintHost final : public PdPrintHost
{
public:
    explicit PdAppPrintHost(PdFrameHost& frame) : m_frame(frame) {}
    CString GetObjectName(const Pd_ID& id) override { return PdGetObjectName(id); }
    CString GetObjectDisplayName(const Pd_ID& id) override { return PdGetObjectDisplayName(id); }
    void ReportError(UINT nTextId, LONG status) override { PdReportError(nTextId, status); }
    BOOL InRunModeEdit() override { return PdInRunModeEdit() ? TRUE : FALSE; }
    int GetFindTargetKind() override { return PdFindData().GetKind(); }
    // Reports the selected range of the current find target. On FALSE the three outputs are left
    // untouched, so a caller must not read them.
    BOOL GetFindTargetSelection(int& nObjectIndex, int& nFirst, int& nLast) override
    {
        // The sheet's target stands in for the view that registered it.
        CWnd* target = PdFindData().GetTarget();
        if (auto* search = dynamic_cast<PdFindTarget*>(target); search && search->GetView())
            target = search->GetView();
        auto* view = dynamic_cast<PdView*>(target);
        // The view reports its range in short variables; they are widened to int when copied out.
        short first = 0;
        short last = 0;
        if (!view || !view->GetSelectedRange(first, last))
            return FALSE;
        nObjectIndex = view->GetObjectIndex();
        nFirst = first;
        nLast = last;
        return TRUE;
    }
    void SendCommand(UINT nID) override
    {
        // After the dialog that sent it has closed.
        PdFrameHost* frame = &m_frame;
        // A zero timer runs on the next pass through the event loop. The lambda holds the frame's
        // pointer and not this host, so the host may be gone by then, but the frame may not.
        QTimer::singleShot(0, [frame, nID] { frame->Window().RouteCommand(nID); });
    }

private:
    PdFrameHost& m_frame;
};

// An editor document as a component of the print job and of the preview.
class PdDocumentPrintComponent final : public PdPrintComponent, public PdPreviewDocument
{
public:
    // Wraps the document without owning it, so the wrapper must not be used once the document has
    // been closed.
    explicit PdDocumentPrintComponent(PdDocument* pDoc) : m_pDoc(pDoc) {}
    UINT CountPages(const CRect& rect, CDC* pDC, PdPrintOptions& options, CPrintInfo* pInfo) override
    {
        // The cross reference prints the views the options chose, and nothing without one.
        if (auto* xref = dynamic_cast<PdxRefDoc*>(m_pDoc))
        {
            // The order is fixed: cross reference, byte, bit and edge usage. {0, 0, 1, 0} goes on
            // to count the bit usage pages, while four zeros make the component empty.
            xref->m_bPrintTabs = {options.CrossReference(), options.ByteUsage(), options.BitUsage(),
                                  options.EdgeUsage()};
            if (xref->m_bPrintTabs == std::array<int, 4>{0, 0, 0, 0})
                return 0;
        }
        // The rectangle is stored in the document before the count, so that the document already
        // has it when it works out its pages.
        m_pDoc->SetPrintableRect(rect);
        return m_pDoc->CountPrintPages(rect.left, rect.top, rect.right, rect.bottom, pDC, options, pInfo);
    }
    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        // The printing flag encloses the whole run: it is set before the document's own
        // BeginPrinting and cleared after its EndPrinting, so both run with it on.
        m_pDoc->SetPrinting(1);
        m_pDoc->BeginPrinting(pDC, pInfo);
    }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override { m_pDoc->PrintPage(pDC, pInfo); }
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_pDoc->EndPrinting(pDC, pInfo);
        m_pDoc->SetPrinting(0);
    }
    void ResetPrintSelection() override { m_pDoc->ResetPrintOptions(); }
    // Lends the document the device context for this one call. The null at the end keeps it from
    // holding a pointer to a context that may be gone later.
    void SetPrintPageRange(CPrintInfo* pInfo, const CRect& printable, CDC* pDC) override
    {
        m_pDoc->SetPrintableRect(printable);
        m_pDoc->SetPrintPageDevice(pDC);
        m_pDoc->SetPrintPageRange(pInfo);
        m_pDoc->SetPrintPageDevice(nullptr);
    }
    LONG GetActiveTabPageOffset() override { return m_pDoc->GetActiveTabPageOffset(); }
    const PdPrintOptions& GetPrintOptions() override { return m_pDoc->m_PrintOptions; }
    std::vector<DWORD> GetPageCounts() override
    {
        return std::vector<DWORD>(m_pDoc->m_TabPageCounts.begin(), m_pDoc->m_TabPageCounts.end());
    }

private:
    // Borrowed; the application's editor owns the document.
    PdDocument* m_pDoc;
};

// The application's document slot of each print component (program units, symbol tables,
// status charts, data block, cross reference).
constexpr std::array<int, 5> kDocumentSlots = {0, 3, 2, 1, 4};

} // namespace

PdFileCommands::PdFileCommands(PdFrameHost& frame) : m_frame(frame) {}

PdFileCommands::~PdFileCommands()
{
    // The group bar was created inside the preview, so it goes first. The print host is
    // unregistered here because m_pPrintHost is destroyed after this body, and the library would
    // otherwise keep a dangling pointer.
    m_pPreviewGroupBar.reset();
    m_pPreview.reset();
    PdSetPrintHost(nullptr);
}

void PdFileCommands::Bind()
{
    CMDIFrameWnd& window = m_frame.Window();
    m_frame.BindCommand(ID_PD_FILE_NEW, [this] { m_frame.App()->OnFileNew(); });
    m_frame.BindCommand(ID_PD_FILE_OPEN, [this] { m_frame.App()->OnFileOpen(); });
    // One handler serves the whole range; the id tells OnOpenRecentFile which entry was chosen.
    window.OnCommandRange(ID_PD_FILE_MRU_FIRST, ID_PD_FILE_MRU_LAST,
                          [this](UINT nID)
                          { m_frame.RunCommand([this, nID] { m_frame.App()->OnOpenRecentFile(nID); }); });
    m_frame.BindCommand(ID_PD_FILE_CLOSE, [this] { CloseProject(); });
    m_frame.BindCommand(ID_PD_FILE_SAVE, [this] { SaveProject(); });
    m_frame.BindCommand(ID_PD_FILE_SAVE_AS, [this] { SaveProjectAs(); });
    m_frame.BindCommand(ID_PD_APP_EXIT,
                        [this]
                        {
                            // Closing the widget sends it a close event, so leaving by the menu
                            // takes the same way as closing the window.
                            if (QWidget* w = m_frame.Window().GetWidget())
                                w->close();
                        });
    // The project commands need a project.
    for (UINT id : {ID_PD_FILE_CLOSE, ID_PD_FILE_SAVE, ID_PD_FILE_SAVE_AS})
        window.OnUpdateCommandUI(id,
                                 [](CCmdUI* pCmdUI)
                                 {
                                     // Only the status matters here: zero means that there is a
                                     // current project. The handle is not used.
                                     unsigned short project = 0;
                                     pCmdUI->Enable(PRJ_GetCurrentProject(&project) == 0);
                                 });
}

// Registers the second group of commands and sets up the print host. The recent-file handler reads
// m_pRecentMenu each time it runs and copes with a null menu.
void PdFileCommands::BindLate()
{
    CMDIFrameWnd& window = m_frame.Window();
    auto bind = [this](UINT nID, std::function<void()> fn) { m_frame.BindShellCommand(nID, std::move(fn)); };
    bind(ID_PD_SET_PASSWORD, [this] { OnSetProjectPassword(); });
    bind(ID_PD_ADD_REMOVE_LIBRARY, [this] { OnAddRemoveLibraries(); });
    bind(ID_PD_CREATE_LIBRARY, [this] { CreateLibrary(); });
    bind(ID_PD_CHECK_VERSION, [this] { OnLibraryCheckVersion(); });
    bind(ID_PD_LIBRARY_MEMORY, [this] { OnLibraryMemory(); });
    // The recent-file entries: a blank one stays disabled, and out of sight, while the list is
    // empty.
    window.OnUpdateCommandUIRange(ID_PD_FILE_MRU_FIRST, ID_PD_FILE_MRU_LAST,
                                  [this](CCmdUI* pCmdUI)
                                  {
                                      PdPlindoraApp* app = m_frame.App();
                                      const bool any = app && app->GetRecentFiles().GetCount() > 0;
                                      pCmdUI->Enable(any);
                                      // Every id in the range is enabled or disabled, but the
                                      // visibility is set once, on the pass for the first id.
                                      if (pCmdUI->m_nID != ID_PD_FILE_MRU_FIRST || !m_pRecentMenu)
                                          return;
                                      // The entry is found by the command id stored in its
                                      // property. An action without that property reads as 0 and
                                      // so does not match.
                                      for (QAction* action : m_pRecentMenu->actions())
                                          if (action->property("zelCmd").toUInt() == ID_PD_FILE_MRU_FIRST)
                                              action->setVisible(any);
                                  });
    // Import and export of the object selected in the project tree.
    bind(ID_PD_TREE_IMPORT,
         [this]
         {
             Pd_ID id;
             PdTree* tree = m_frame.GetTreeBar();
             // Import needs only the type of the selected object, which chooses the kind of file
             // to offer; export below needs the object itself.
             if (tree && tree->GetSelectedObjectId(id) && PdCanImport(id))
                 ImportObject(id.type);
         });
    bind(ID_PD_TREE_EXPORT,
         [this]
         {
             Pd_ID id;
             PdTree* tree = m_frame.GetTreeBar();
             if (tree && tree->GetSelectedObjectId(id) && PdCanExport(id))
                 ExportObject(id);
         });
    for (UINT id : {ID_PD_TREE_IMPORT, ID_PD_TREE_EXPORT})
        window.OnUpdateCommandUI(
            id,
            [this](CCmdUI* pCmdUI)
            {
                // One handler serves both commands, and the id being updated chooses the test.
                // Without a tree or a selection both are disabled.
                Pd_ID object;
                PdTree* tree = m_frame.GetTreeBar();
                const BOOL selected = tree && tree->GetSelectedObjectId(object);
                pCmdUI->Enable(selected &&
                               (pCmdUI->m_nID == ID_PD_TREE_IMPORT ? PdCanImport(object) : PdCanExport(object)));
            });
    // Printing.
    m_pPrintHost = std::make_unique<PdAppPrintHost>(m_frame);
    // The library receives a plain pointer. m_pPrintHost keeps the ownership, and the destructor
    // withdraws the pointer before the host goes.
    PdSetPrintHost(m_pPrintHost.get());
    bind(ID_PD_FILE_PRINT, [this] { OnFilePrint(); });
    bind(ID_PD_PAGE_SETUP, [this] { OnPageSetup(); });
    bind(ID_PD_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

// Returns 1 once the project is closed and 0 when the user cancels, a save fails or the model
// reports an error. The order matters: pending edits and panel values reach the model before it is
// asked whether it is dirty, and the editor documents close before the project beneath them.
int PdFileCommands::CloseProject()
{
    // Program edit in RUN ends first; a user who keeps it keeps the project open.
    if (PdInRunModeEdit())
    {
        // The user may decline to end the edit, so the mode is asked again after the command
        // instead of assuming that it worked.
        m_frame.Window().RouteCommand(ID_PD_DEBUG_RUN_MODE_EDIT);
        if (PdInRunModeEdit())
            return 0;
    }
    // PrintComponents consumes this mark at the next print and then drops the print selection made
    // for the old project.
    PdSetPrintSelectionStale(1);
    // Has to come before the dirty test: an edit still open in an editor would otherwise not count
    // as a change.
    m_frame.CommitEditorEdits();
    unsigned short project = 0;
    // The handle is fetched early because PRJ_Close needs it at the end; a failure here leaves the
    // editors and the project as they are.
    if (const long status = PRJ_GetCurrentProject(&project); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    // The PID panel goes first: the tuned values it may keep belong to the project saved below.
    m_frame.Tools().ClosePIDTunePanel();
    m_frame.Tools().CloseMotionPanel();
    int dirty = 0;
    if (PRJ_IsDirty(&dirty) >= 0 && dirty)
    {
        // An exit the program forces itself offers no Cancel.
        const UINT buttons = m_frame.App() && m_frame.App()->IsForcedExit() ? MB_YESNO : MB_YESNOCANCEL;
        // Yes saves first, and No goes on without saving. In a forced exit the box has no Cancel
        // button.
        switch (AfxMessageBox(PdLoadText(4715), buttons | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)))
        {
        case IDCANCEL:
            return 0;
        case IDYES:
            // A save that fails stops the close: nothing the user typed is lost.
            if (!SaveProject())
                return 0;
            break;
        default:
            break;
        }
    }
    m_frame.GetOutputWindow().Clear();
    PdPlindoraApp* app = m_frame.App();
    {
        // The editor windows' order, placements and layouts in one save.
        const ZelRegistryWriteBatch batch;
        // The order can be recorded only while the windows still exist, so this comes before the
        // documents are closed.
        if (app && app->GetEditorDocument(0))
            m_frame.View().SaveEditorWindowOrder();
        m_frame.View().ActivateEditor(0, PD_LANG_NONE);
        if (app)
            app->CloseAllEditorDocuments();
    }
    int authorized = 0;
    // Asked while the project is still open, since the authorization is looked up through it.
    if (PRJ_IsAuthorized(&authorized) >= 0 && authorized)
        COM_DeAuthorize();
    if (const long status = PRJ_Close(project); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    if (app)
    {
        // With an empty path, a later SaveProject asks for a file name instead of writing to the
        // closed project's file.
        app->SetProjectPath(CString());
        app->SetPendingLegacyPath(CString());
    }
    m_frame.EnterStartLayout();
    return 1;
}

// A failed initialisation is shown to the user here; the value returned is the status of clearing
// the dirty flag.
LONG PdFileCommands::InitNewProject()
{
    if (const long status = PRJ_InitNewPdProject(); status < 0)
    {
        PdReportError(IDS_PD_NEW_FAILED, status);
    }
    else
    {
        PRINT_PROPERTIES properties{};
        if (PRJ_GetPrintProperties(&properties) >= 0)
            PRJ_SetPrintProperties(properties);
    }
    if (PdPlindoraApp* app = m_frame.App())
        app->SetProjectPath(CString());
    m_frame.UpdateTitle();
    // Cleared last, because the steps above write to the project and a new one should not ask to
    // be saved.
    return PRJ_SetDirty(0);
}

// Returns 0 when nothing was saved, which stops CloseProject and ImportObject. The checks run from
// the cheapest question to the write: own name, refused link, change on disk, then the save.
int PdFileCommands::SaveProject()
{
    m_frame.CommitEditorEdits();
    int isDefault = 0;
    if (const long status = PRJ_IsDefaultName(&isDefault); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    PdPlindoraApp* app = m_frame.App();
    const CString path = app ? app->GetProjectPath() : CString();
    // A project that has no file of its own yet, or one read from a file of an older format,
    // is saved under a name the user chooses.
    CString tail = path.Right(4);
    // Only this copy is lowered. "PLANT.PDP" passes the test as a current project file, and path
    // keeps its capitals, which later selects PRJ_SaveAs instead of PRJ_Save.
    tail.MakeLower();
    // A missing application object gives an empty path and so leaves here; past this line app can
    // be used without a test.
    if (isDefault || path.IsEmpty() || tail != ".pdp")
        return SaveProjectAs();
    // A link that the save would refuse (another user may have put it in the file's place) is
    // refused before anything is asked; the question names the file that is really written.
    ZelSaveTarget target;
    // Besides the verdict, this fills target.path, which the question about a changed file shows.
    if (ZelResolveSaveTarget(path.GetString(), target) != 0)
    {
        ReportSaveFailure(path, kLinkRefused);
        return 0;
    }
    // Another program saved over the file since this one read or wrote it: the
    // user chooses between overwriting its work, another file, and not saving.
    if (app->GetProjectFileGuard().ChangedOnDisk())
    {
        CString text;
        text.Format(PdLoadText(19213).GetString(), PdShownPath(CString(target.path.c_str())).GetString());
        // Yes overwrites the file, No leads to another file name, and any other answer leaves both
        // the file and the project unsaved.
        switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING))
        {
        case IDYES:
            break;
        case IDNO:
            return SaveProjectAs();
        default:
            return 0;
        }
    }
    CWaitCursor wait;
    // The model saves to "<folder>/<name>.pdp"; a file whose extension is written otherwise
    // is saved under its own path, letter for letter.
    const long status = path.Right(4) == ".pdp" ? PRJ_Save() : PRJ_SaveAs(path.GetString());
    if (status < 0)
    {
        ReportSaveFailure(path, static_cast<LONG>(status));
        return 0;
    }
    app->SetProjectPath(path);
    app->GetRecentFiles().Add(path);
    m_frame.UpdateTitle();
    return 1;
}

// There are two ways to a name: the host tool's dialog when the program was started by it,
// otherwise the program's own file dialog. In both, the stored path changes only after the model
// has saved.
int PdFileCommands::SaveProjectAs()
{
    m_frame.CommitEditorEdits();
    PdPlindoraApp* app = m_frame.App();
    // Started by the host tool: the host's dialog program names the new project.
    if (app && app->IsIntegrated())
    {
        const CString chosen = app->RunHostDialogForNew();
        if (chosen.IsEmpty())
            return 1;
        CWaitCursor wait;
        // A Save As that fails changes nothing: the project keeps its file.
        if (const long status = PRJ_SaveAs(chosen.GetString()); status < 0)
        {
            ReportSaveFailure(chosen, static_cast<LONG>(status));
            return 0;
        }
        app->SetPendingLegacyPath(CString());
        app->SetProjectPath(chosen);
        app->GetRecentFiles().Add(chosen);
        m_frame.UpdateTitle();
        return 1;
    }
    CString proposal;
    // The name is only a suggestion for the dialog, so a failure to read it is not reported and
    // leaves the field empty.
    if (PRJ_GetName(proposal) < 0)
        proposal.Empty();
    int isDefault = 0;
    if (const long status = PRJ_IsDefaultName(&isDefault); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    const CString folder = app ? app->GetSaveAsFolder() : CString();
    // Held without its dot, which is added where the path is completed below.
    const CString ext = PdLoadText(4718);
    if (isDefault)
    {
        const CString base = PdLoadText(4729);
        const WORD n = PdFindFreeFileNumber(folder + "/" + base, ext);
        // Search and proposal share the same base text and folder: if the search returns 3, the
        // dialog offers the base text followed by 3.
        proposal.Format("%s%d", base.GetString(), static_cast<int>(n));
    }
    CString path;
    for (;;)
    {
        // The request is built anew on each pass, so after a name that was too long the dialog
        // offers the original proposal again.
        ZelFileRequest request;
        request.bOpen = FALSE;
        request.title = PdLoadText(4749);
        request.filter = PdLoadText(4719);
        request.defaultExt = ext;
        request.initialFolder = folder;
        // The proposal is the project's name; the dialog takes file names.
        request.fileName = ZelPathCString(ZelQString(proposal));
        if (ZelRunFileDialog(request, m_frame.Window().GetWidget()) != IDOK)
            return 0;
        path = request.path;
        if (path.IsEmpty())
            return 1;
        // Adds the extension when the last dot lies before the file name. In "/a.b/plan" the dot
        // is at 2 and the name starts at 5, so one is added; in "/a.b/plan.x" the dot is at 9 and
        // the name stays. No dot at all gives -1 and also adds it.
        if (path.ReverseFind('.') < path.ReverseFind('/') + 1)
            path += "." + ext;
        const CString name = path.Mid(path.ReverseFind('/') + 1);
        // Tested after the extension has been added, so the limit covers the name as it will be
        // written.
        if (ZelPathQString(name).size() <= kLongestFileName)
            break;
        CString text;
        text.Format(PdLoadText(4751).GetString(), PdShownPath(path).GetString());
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
    CWaitCursor wait;
    // What the save and the recent list write goes to each hive in one save.
    const ZelRegistryWriteBatch batch;
    // A Save As that fails changes nothing: the project keeps its file, name and folder.
    if (const long status = PRJ_SaveAs(path.GetString()); status < 0)
    {
        ReportSaveFailure(path, static_cast<LONG>(status));
        return 0;
    }
    if (app)
    {
        app->SetProjectDirectory(FolderOf(path));
        app->SetProjectPath(path);
        app->SetPendingLegacyPath(CString());
        app->GetRecentFiles().Add(path);
    }
    m_frame.UpdateTitle();
    return 1;
}

// Creates a project, gives it the standard objects and the station's address, uploads into it, and
// then either shows it or closes it again. Returns 0 on success and otherwise the status that
// ended the work, which can also be positive when it comes from the up/down record.
LONG PdFileCommands::CreateProjectFromStation(UINT nStation)
{
    CWaitCursor wait;
    CString deviceType;
    CString deviceVersion;
    // Without the registry object the device type and version stay empty, and the project is
    // created with them so.
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
    {
        deviceType = machine->m_Product.m_Version.m_General.m_CurrentDeviceType.GetValue();
        deviceVersion = machine->m_Product.m_Version.m_General.m_CurrentDeviceVersion.GetValue();
    }
    unsigned short handle = 0;
    if (const long status = PRJ_New("", PdGetAccessPoint().GetString(), &handle, deviceType, deviceVersion); status < 0)
    {
        PdReportError(IDS_PD_NEW_FAILED, static_cast<LONG>(status));
        return static_cast<LONG>(status);
    }
    // The project is current from here on; the user sees it, also when a later step fails
    // and leaves it partly built.
    auto show = [this]
    {
        // The path is emptied because the new project has no file yet, so the first save asks for
        // a name.
        if (PdPlindoraApp* app = m_frame.App())
        {
            app->SetProjectPath(CString());
            app->ReopenEditorWindows();
        }
        m_frame.UpdateTitle();
    };
    // Reports, shows the partly built project and hands the status back, so that a step can leave
    // with a single return. Both lambdas refer to locals and are used only within this method.
    auto failed = [&show](long status)
    {
        PdReportError(IDS_PD_NEW_FAILED, static_cast<LONG>(status));
        show();
        return static_cast<LONG>(status);
    };
    // The standard objects in their fixed order, so that the subroutine and the interrupt
    // routine exist whatever the upload brings.
    Pd_ID symbols;
    // This table is inserted and named before the other objects; the loop below then adds one
    // object of each listed type, in the listed order.
    if (const long status = TAB_Insert(3001, symbols); status < 0)
        return failed(status);
    if (const long status = TAB_SetName(symbols, PdLoadText(12351)); status < 0)
        return failed(status);
    for (const Pd_IDType kind :
         {Pd_IDType(1001), Pd_IDType(1002), Pd_IDType(1000), Pd_IDType(3000), Pd_IDType(4000), Pd_IDType(5000)})
    {
        Pd_ID id;
        if (const long status = TAB_Insert(kind, id); status < 0)
            return failed(status);
    }
    // Storing the address asks the controller for the port it is reached through.
    PdNetworkInfo station;
    // The address keeps the low 16 bits of the station number, so 0x10005 would become 5. It is
    // stored in the project first and then given to the communication layer.
    station.StampProcessId();
    station.SetStationAddress(static_cast<LONG>(nStation & 0xFFFF));
    if (const long status = PRJ_SetRemoteAddress(station, 1, 1); status < 0)
        return failed(status);
    if (const long status = COM_SetRemoteAddress(station); status < 0)
        return failed(status);
    PRINT_PROPERTIES properties{};
    if (PRJ_GetPrintProperties(&properties) >= 0)
        PRJ_SetPrintProperties(properties);

    // The upload from the station; the up/down state record decides whether the project
    // stays, also when the user cancels the upload itself.
    m_frame.SetMessageText(12222);
    // The state has three outcomes. Negative means there is no usable record and no upload is
    // started; positive means the upload runs but is reported and the project is closed below;
    // zero keeps the project.
    void* record = nullptr;
    const long state = PRJ_GetUDMStateStruct(&record);
    if (state < 0)
    {
        PdReportError(8042, static_cast<LONG>(state));
    }
    else
    {
        CUpDownDlg dialog(static_cast<UDMGR_DATA*>(record), &m_frame.Window());
        dialog.DoUpload(1, 0, 0);
        if (state > 0)
        {
            PdReportError(8042, static_cast<LONG>(state));
        }
        else
        {
            // The data block tabs and the tree are refreshed before the log is shown, so the
            // uploaded objects are visible beside the message.
            PdRefreshEditorTabs(5002, 0);
            m_frame.RefreshTree();
            LogText(8051);
            m_frame.ShowLog();
        }
    }
    m_frame.SetMessageText(12220);
    if (state != 0)
    {
        PRJ_SetDirty(0);
        unsigned short current = 0;
        // The current project is asked for again, and nothing is closed if there is none. The
        // editor documents go before the project they display.
        if (PRJ_GetCurrentProject(&current) == 0)
        {
            if (PdPlindoraApp* app = m_frame.App())
                app->CloseAllEditorDocuments();
            PRJ_Close(current);
        }
        m_frame.EnterStartLayout();
        return static_cast<LONG>(state);
    }
    m_frame.RefreshTree();
    show();
    PdRefreshEditorTabs(3003, 0);
    m_frame.RefreshTree();
    // Comes after all the steps that touch the project, so that a fresh upload does not count as
    // an unsaved change.
    PRJ_SetDirty(0);
    return 0;
}

// Switches the project's compiler settings to library mode for the length of the build and back to
// project mode afterwards, whether or not the build succeeded.
void PdFileCommands::CreateLibrary()
{
    EXCompilerProperties properties;
    if (const long status = PRJ_GetCompilerProperties(properties); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    CCompileOptionsSheet sheet(PdLoadText(13982), properties, &m_frame.Window());
    if (sheet.DoModal() != IDOK)
        return;
    properties = sheet.GetProperties();
    properties.SetCompileAsLibrary();
    // BuildLibrary takes no arguments and reads the settings back from the model, so the user's
    // choices have to be stored before it is called.
    if (const long status = PRJ_SetCompilerProperties(properties); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    if (const LONG status = BuildLibrary(); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    properties.SetCompileAsProject();
    if (const long status = PRJ_SetCompilerProperties(properties); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    // Comes after the last store, which still passes the whole object; from here on this copy no
    // longer holds the password.
    PdWipeString(properties.m_strPassword);
    m_frame.RefreshAll(0);
}

// Works in three stages: collect the included units with everything they call, compile all their
// networks, and create the library if no network had an error. Compile errors are told in the log
// and not through the return value.
LONG PdFileCommands::BuildLibrary()
{
    CWaitCursor wait;
    EXCompilerProperties properties;
    try
    {
        PD_CHECK(PRJ_GetCompilerProperties(properties));
        properties.SetCompileAsLibrary();
        PD_CHECK(PRJ_SetCompilerProperties(properties));
        // The included units and every unit they call.
        properties.RemoveDependentIncludes();
        std::map<CString, Pd_ID> units;
        DWORD networkTotal = 0;
        // Networks are numbered from zero, so a last network of 4 means 5 networks.
        auto networksOf = [](const Pd_ID& id) -> DWORD
        {
            unsigned short last = 0;
            PD_CHECK(POU_GetLastNet(id, last));
            return static_cast<DWORD>(last) + 1;
        };
        // Repeats until no new dependency turns up. If the unit at index 2 calls an excluded unit
        // at index 0, index 0 was already passed over; adding it sets again, the pass stops after
        // index 2, and the next one starts from 0. A unit enters the map only once, so units that
        // call each other cannot keep the loop running.
        for (BOOL again = TRUE; again;)
        {
            again = FALSE;
            const WORD count = PdGetObjectCount(1003);
            for (WORD i = 0; i < count && !again; ++i)
            {
                const Pd_ID id = PdGetObjectId(1003, i);
                CString name;
                PD_CHECK(TAB_GetName(id, name));
                if (!properties.IsPOUIncluded(name) || units.count(name))
                    continue;
                // Recorded before its dependencies are read, so later passes skip this unit and
                // its networks are counted once.
                units[name] = id;
                PD_CHECK(POU_GenerateDependencyList(id));
                networkTotal += networksOf(id);
                int dependencies = 0;
                PD_CHECK(POU_GetNumDependencies(id, dependencies));
                for (int d = 0; d < dependencies; ++d)
                {
                    Pd_ID dependency;
                    CString dependencyName;
                    PD_CHECK(POU_GetDependencyAt(id, d, dependency, dependencyName));
                    if (!properties.IsPOUIncluded(dependencyName))
                    {
                        properties.AddPouDependent(dependencyName, dependency);
                        again = TRUE;
                    }
                }
            }
        }
        // Cleared when the list of units is final and before the first network is compiled; it
        // gets its time stamp only after a build without errors.
        PD_CHECK(XREF_Clear());
        m_frame.GetOutputWindow().Clear();
        LogFormatted(13980, properties.GenerateNameStringWithVersion());
        // The upper end equals the number of StepStatusProgress calls below, one for each network
        // of the collected units.
        m_frame.BeginStatusProgress(0, static_cast<int>(networkTotal), 1);
        // Stores the list with the dependents added, because PRJ_CreateUserLibrary takes no
        // arguments and has to find them in the model.
        PRJ_SetCompilerProperties(properties);
        unsigned short errors = 0;
        // The map is sorted by name, so units are compiled and logged in that order and not in the
        // order of the project.
        for (const auto& [name, id] : units)
        {
            LOG_SendInfo(name.GetString());
            m_frame.ShowLog();
            unsigned short last = 0;
            PD_CHECK(POU_GetLastNet(id, last));
            m_frame.SetMessageText(12223);
            // The counter is wider than last on purpose of the range: a 16-bit counter would wrap
            // from 65535 to 0 and the test n <= last could not end the loop.
            for (unsigned n = 0; n <= last; ++n)
            {
                unsigned short netErrors = 0;
                unsigned short netSize = 0;
                LANGUAGE language = PD_LANG_NONE;
                int lock = 1;
                PD_CHECK(POU_CompileNetwork(id, static_cast<unsigned short>(n), netErrors, netSize, lock, language));
                m_frame.StepStatusProgress();
                errors = static_cast<unsigned short>(errors + netErrors);
            }
        }
        m_frame.SetMessageText(12220);
        m_frame.ClearStatusProgress();
        CString summary;
        summary.Format(PdLoadText(13981).GetString(), static_cast<unsigned>(errors), 0u);
        LOG_SendInfo(summary.GetString());
        m_frame.ShowLog();
        // A single faulty network is enough to prevent the library; the log then ends with the
        // error count.
        if (errors == 0)
        {
            XREF_SetTimeStamp();
            LogFormatted(14072, properties.GenerateNameStringWithVersion());
            m_frame.ShowLog();
            const long status = PRJ_CreateUserLibrary();
            if (status == 0)
            {
                LogFormatted(14073, properties.m_strPath);
            }
            else
            {
                if (status != kLibraryRefused)
                    PdReportError(IDS_PD_GENERAL, status);
                LogFormatted(14074, properties.m_strPath);
            }
            m_frame.ShowLog();
        }
    }
    catch (long)
    {
        // Reached when a checked call throws its status. It undoes what the normal way has undone
        // by then: the status text and the progress bar.
        m_frame.ShowLog();
        m_frame.SetMessageText(12220);
        m_frame.ClearStatusProgress();
        m_frame.ShowEditorPanes();
    }
    PdWipeString(properties.m_strPassword);
    // Lies after the catch, so the model returns to project mode after a failure as well.
    properties.SetCompileAsProject();
    PD_CHECK(PRJ_SetCompilerProperties(properties));
    return 0;
}

void PdFileCommands::OnLibraryMemory()
{
    int count = 0;
    if (const long status = PRJ_GetNumLibsInUse(count); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    // Without a library in use the command does nothing, as the sheet would have no pages.
    if (count <= 0)
        return;
    CPropertySheet sheet(PdLoadText(14050), &m_frame.Window());
    sheet.HideApplyButton();
    // One page per library in use, in the order of the libraries in use.
    std::vector<std::unique_ptr<PdLibPropsAllocateMemoryPage>> pages;
    for (int i = 0; i < count; ++i)
    {
        GUID library{};
        EXInstuctionLibProperties properties;
        long status = PRJ_GetLibInUseAt(i, library);
        if (status == 0)
            status = PRJ_GetInstLibraryProperties(library, properties);
        // A failure for any one library ends the command before the sheet is shown, so the user
        // does not see an incomplete set of pages.
        if (status != 0)
        {
            PdReportError(IDS_PD_GENERAL, status);
            return;
        }
        // The sheet gets plain pointers to the pages. When the vector grows it moves the owning
        // pointers, not the pages, so those addresses stay valid.
        pages.push_back(std::make_unique<PdLibPropsAllocateMemoryPage>(properties));
        sheet.AddPage(pages.back().get());
    }
    if (sheet.DoModal() != IDOK)
        return;
    for (const auto& page : pages)
    {
        if (!page->IsChanged())
            continue;
        const EXInstuctionLibProperties& properties = page->GetProperties();
        if (const long status = SYM_AllocateLibraryAddresses(properties.m_guid, properties.m_addrData); status != 0)
        {
            PdReportError(IDS_PD_GENERAL, status);
            // Stops at the first failure. Blocks moved before it stay moved, which is why the
            // refresh below is sent in this case too.
            break;
        }
    }
    // The symbol tables show the moved blocks.
    m_frame.Window().SendMessage(WM_PD_REFRESH_EDITOR, 3, 0);
}

// Nothing is read back from the dialog; after OK, only the tree and the views are brought up to
// date.
void PdFileCommands::OnAddRemoveLibraries()
{
    PdAddRemoveLibs dialog(&m_frame.Window());
    if (dialog.DoModal() != IDOK)
        return;
    m_frame.RefreshTree();
    m_frame.RefreshAll(0);
}

void PdFileCommands::OnLibraryCheckVersion()
{
    GUID library{};
    PdTree* tree = m_frame.GetTreeBar();
    // Ends without a message when the selection in the tree is not a library.
    if (!tree || !tree->GetSelectedLibraryGuid(library))
        return;
    LIB_CATEGORY_INFO info{};
    if (const long status = PRJ_GetLibInfo(library, info); status != 0)
    {
        // Internal statuses leave as an exception with the source position; the others are shown
        // to the user and end the command.
        if (PdIsInternalStatus(static_cast<LONG>(status)))
            PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    PdLibVersionCheckDlg dialog(CString(info.szName), library, &m_frame.Window());
    if (dialog.DoModal() != IDOK)
        return;
    for (const CString& line : PdSplitLibraryReport(dialog.GetReport()))
    {
        const ULONG status = LOG_SendInfo(line.GetString());
        // The log returns an unsigned status, so it is read as signed to test the error bit:
        // 0x80000005 becomes negative and is thrown.
        if (static_cast<LONG>(status) < 0)
            PdThrowStatus(static_cast<LONG>(status), __LINE__, "MainFrmCommands");
    }
    m_frame.ShowLog();
}

void PdFileCommands::OnSetProjectPassword()
{
    // The current state is passed to the dialog, and if it cannot be read the password is left as
    // it is.
    int isProtected = 0;
    if (const long status = PRJ_IsProtected(isProtected); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    PdProjectPassword dialog(1, isProtected, &m_frame.Window());
    if (dialog.DoModal() != IDOK)
        return;
    // The empty password takes the protection off.
    CString password = dialog.GetProtect() ? dialog.GetPassword() : CString();
    const long status = PRJ_SetPassword(password);
    // Both copies, the local one and the dialog's, are wiped before the status is looked at, so an
    // open error message does not prolong their life.
    PdWipeString(password);
    dialog.Wipe();
    if (status < 0)
        PdReportError(IDS_PD_GENERAL, status);
}

// Without a device context, the resolution of a default one is used to turn the page set-up into
// device units.
CRect PdFileCommands::GetPrintableRect(CDC* pDC) const
{
    CDC screen;
    CDC* dc = pDC ? pDC : &screen;
    return PdComputePrintableRect(PdGetPageSetup(), dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
}

void PdFileCommands::ReadPrinterPaperSize()
{
    // The physical page of the current printer; Letter without one.
    LONG width = 12240;
    LONG height = 15840;
    if (QPrinter* printer = ZelGetAppPrinter())
    {
        const QSizeF inches = printer->pageLayout().fullRect(QPageLayout::Inch).size();
        // A printer that reports an empty page keeps the defaults of 12240 by 15840, which is 8.5
        // by 11 inches at 1440 to the inch.
        if (inches.width() > 0 && inches.height() > 0)
        {
            // Adding 0.5 before the cast rounds to the nearest unit: 8.27 inches gives 11908.8 and
            // is stored as 11909.
            width = static_cast<LONG>(inches.width() * 1440 + 0.5);
            height = static_cast<LONG>(inches.height() * 1440 + 0.5);
        }
    }
    PdPageSetup setup = PdGetPageSetup();
    // The page set-up is written back only when the size really differs.
    if (setup.paperWidth != width || setup.paperHeight != height)
    {
        setup.paperWidth = width;
        setup.paperHeight = height;
        PdSetPageSetup(setup);
    }
    m_nPaperWidth = width;
    m_nPaperHeight = height;
    // Cancels a read still pending from SetPaperSizeFromPrinter, since the size has just been
    // taken.
    m_bPaperFromPrinter = false;
}

// Only notes the request; the printer is asked when GetPaperWidth or GetPaperHeight is next
// called. The argument is not used.
void PdFileCommands::SetPaperSizeFromPrinter(int)
{
    m_bPaperFromPrinter = true;
}

// Called from the const getters, so the flag and both sizes have to be mutable members. The flag
// is cleared at once, and one request leads to one read.
void PdFileCommands::TakePaperSizeFromPrinter() const
{
    if (!m_bPaperFromPrinter)
        return;
    m_bPaperFromPrinter = false;
    // Tenths of a millimetre to twips (1440 a inch, 254 tenths of a millimetre a inch).
    const CSize paper = ZelGetPaperSize();
    // The multiplication comes first to keep the precision, and the division cuts off the rest:
    // 2100 tenths, or 210 mm, give 3024000 / 254 = 11905.
    m_nPaperWidth = static_cast<int>(paper.cx * 1440L / 254);
    m_nPaperHeight = static_cast<int>(paper.cy * 1440L / 254);
}

int PdFileCommands::GetPaperWidth() const
{
    TakePaperSizeFromPrinter();
    return m_nPaperWidth;
}

// Either getter takes both dimensions, so the order in which they are called does not matter.
int PdFileCommands::GetPaperHeight() const
{
    TakePaperSizeFromPrinter();
    return m_nPaperHeight;
}

void PdFileCommands::OnFilePrint()
{
    CView* view = nullptr;
    // The view is remembered before the dialogs take the focus and gets it back afterwards. If the
    // active frame is the main window itself, no editor is in front and nothing is restored.
    if (CFrameWnd* frame = m_frame.Window().GetActiveFrame(); frame && frame != &m_frame.Window())
        view = frame->GetActiveView();
    PrintComponents();
    if (view)
        view->SetFocus();
}

// Returns the number of printed pages, which may be 0, or -1 when the job did not start.
LONG PdFileCommands::PrintComponentsTo(QPrinter& printer, PdPrintOptions& options, UINT nFromPage, UINT nToPage)
{
    PdPrintJob job(&printer, PdGetPageSetup());
    job.SetPageRange(nFromPage, nToPage);
    std::array<std::unique_ptr<PdDocumentPrintComponent>, 5> documents;
    PdPlindoraApp* app = m_frame.App();
    for (size_t c = 0; c < kDocumentSlots.size(); ++c)
    {
        // The component number is translated to a document slot: component 1, the symbol tables,
        // looks in slot 3. An editor that is not open leaves its component out of the job.
        auto* doc = app ? dynamic_cast<PdDocument*>(app->GetEditorDocument(kDocumentSlots[c])) : nullptr;
        if (!doc)
            continue;
        documents[c] = std::make_unique<PdDocumentPrintComponent>(doc);
        job.SetComponent(static_cast<PRT_EDITOR>(c), documents[c].get());
    }
    PdSBView systemBlock;
    PrintView configurations;
    job.SetComponent(PRT_SYSTEM_BLOCK, &systemBlock);
    job.SetComponent(PRT_WIZARD_CONFIGURATIONS, &configurations);

    // The progress dialog, with Cancel, while the main window takes no commands.
    CPrtDialog progress(&m_frame.Window());
    progress.Create(160, &m_frame.Window());
    CString name;
    PRJ_GetName(name);
    progress.SetJobTexts(name, ZelCString(printer.printerName()), ZelCString(printer.outputFileName()));
    progress.ShowWindow(TRUE);
    // Clears a Cancel left from an earlier job, which would otherwise still be set when this one
    // starts.
    PdSetUserAbort(FALSE);
    if (QWidget* w = m_frame.Window().GetWidget())
        w->setEnabled(false);
    // The job calls this with the page count as it goes. It updates the dialog, and its result
    // tells the job whether to continue.
    job.SetAbortProc(
        [&progress](UINT printed)
        {
            progress.SetPageText(printed);
            return PdPrintAbortProc(nullptr, 0);
        });
    const PdPrintJobResult result = job.Run(options);
    if (QWidget* w = m_frame.Window().GetWidget())
        w->setEnabled(true);
    progress.DestroyWindow();
    if (!result.bStarted)
        return -1;
    return static_cast<LONG>(result.nPrintedPages);
}

// Runs the print dialog, prepares a printer for the job alone and passes both to
// PrintComponentsTo. Pending edits are committed first, so the paper shows what the user typed.
void PdFileCommands::PrintComponents()
{
    m_frame.CommitEditorEdits();
    // The mark set by CloseProject is used once and cleared, so later prints of the same project
    // keep their selection.
    if (PdIsPrintSelectionStale())
    {
        PdPrintDialog::SetPrintSelectionStale();
        PdSetPrintSelectionStale(0);
    }
    PdPrintOptions options;
    PdPrintDialog dialog(&m_frame.Window());
    dialog.m_pOptions = &options;
    // Kept so that cancelling the dialog can put the colour setting back.
    const int color = PdGetPrintInColor();
    CPrintInfo info;
    info.SetMinPage(1);
    // The number of pages is not known before the job runs, so the dialog gets the widest 16-bit
    // range.
    info.SetMaxPage(0xFFFF);
    if (!PdPreparePrinting(&info, dialog))
    {
        PdSetPrintInColor(color);
        return;
    }
    QPrinter* appPrinter = ZelGetAppPrinter();
    // The job has a printer object of its own, so switching it to PDF below leaves the
    // application's printer alone. The name is taken over only when that one stands for a real
    // printer.
    QPrinter printer(QPrinter::HighResolution);
    if (appPrinter->outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(appPrinter->printerName());
    PdPreparePrinter(printer, PdGetPageSetup());
    if (appPrinter->outputFormat() != QPrinter::NativeFormat)
    {
        // Without a printer the job goes to a PDF file the user names.
        ZelFileRequest request;
        request.bOpen = FALSE;
        request.filter = "PDF (*.pdf)|*.pdf||";
        request.defaultExt = "pdf";
        if (ZelRunFileDialog(request, m_frame.Window().GetWidget()) != IDOK)
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ZelPathQString(request.path));
    }
    // Only a job that did not start brings the message; a run that printed 0 pages ends quietly.
    if (PrintComponentsTo(printer, options, info.GetFromPage(), info.GetToPage()) < 0)
        AfxMessageBox(PdLoadText(4694), MB_OK | MB_ICONEXCLAMATION);
}

void PdFileCommands::OnPageSetup()
{
    // The dialog works on a copy, so a cancel leaves the set-up in use unchanged.
    PdPageSetup setup = PdGetPageSetup();
    if (!PdRunPageSetup(setup, &m_frame.Window()))
        return;
    PdSetPageSetup(setup);
    m_nPaperWidth = setup.paperWidth;
    m_nPaperHeight = setup.paperHeight;
    // A pending read from the printer is dropped; otherwise the next call of a getter would
    // replace the size the user has just chosen.
    m_bPaperFromPrinter = false;
    m_frame.RefreshAll(19);
}

// A start component of zero or more is used as given. A negative one takes the component of the
// active editor's document, or 0 when no editor is in front.
void PdFileCommands::OnFilePrintPreview(int nStartComponent)
{
    PdPlindoraApp* app = m_frame.App();
    int start = 0;
    if (nStartComponent >= 0)
        start = nStartComponent;
    else if (CFrameWnd* frame = m_frame.Window().GetActiveFrame(); frame && frame != &m_frame.Window())
        if (auto* doc = dynamic_cast<PdDocument*>(frame->GetActiveDocument()))
            start = doc->m_nPreviewComponent;
    // A preview that still shows goes with its bar.
    m_pPreviewGroupBar.reset();
    // Shared ownership lets the lambda below be copied, which an array of unique pointers would
    // not allow, and keeps the wrappers alive as long as a copy of the lambda exists.
    auto documents = std::make_shared<std::array<std::unique_ptr<PdDocumentPrintComponent>, 5>>();
    m_pPreview = std::make_unique<PdPreviewView>(
        [app, documents](int nSlot) -> PdPreviewDocument*
        {
            // The bounds match the five elements of the array, so the index below stays inside it.
            if (nSlot < 0 || nSlot > 4 || !app)
                return nullptr;
            // Here the number is the document slot itself, without the translation
            // PrintComponentsTo makes: slot 1 is the data block. The document is looked up at each
            // call, so a closed editor gives null.
            auto* doc = dynamic_cast<PdDocument*>(app->GetEditorDocument(nSlot));
            auto& slot = (*documents)[static_cast<size_t>(nSlot)];
            if (!doc)
                return nullptr;
            // Replaces the wrapper of an earlier request for the same slot, so a pointer returned
            // for it before is no longer valid.
            slot = std::make_unique<PdDocumentPrintComponent>(doc);
            return slot.get();
        },
        PdGetPageSetup());
    if (!m_pPreview->CreatePreview(nullptr))
    {
        m_pPreview.reset();
        AfxMessageBox(PdLoadText(61705), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The preview's bar shows the navigation bar with the components to print.
    m_pPreviewGroupBar = m_frame.CreatePreviewGroupBar(m_pPreview.get());
    if (PdPreviewBar* bar = m_pPreview->GetPreviewBar())
        m_pPreviewGroupBar->CreateInPreview(bar->GetWidget());
    // The callback comes from the preview itself, and deleting it there would destroy the object
    // whose code is still running. The timer waits for that code to return; then the bar goes
    // before the preview that contains it.
    m_pPreview->m_onClose = [this]
    {
        QTimer::singleShot(0,
                           [this]
                           {
                               m_pPreviewGroupBar.reset();
                               m_pPreview.reset();
                           });
    };
    // Deferred as well, so the print command starts after the preview's own handler has returned.
    m_pPreview->m_onPrint = [this]
    { QTimer::singleShot(0, [this] { m_frame.Window().RouteCommand(ID_PD_FILE_PRINT); }); };
    if (QWidget* w = m_pPreview->GetWidget())
    {
        if (QWidget* frame = m_frame.Window().GetWidget())
            w->setGeometry(frame->geometry());
        w->show();
        // The preview takes the keyboard: its keys (Page Down, Escape, ...) work at once.
        w->raise();
        w->activateWindow();
    }
    // Comes after the bar, the callbacks and the window are in place, so the first component
    // appears in a finished preview.
    m_pPreview->ShowComponent(start);
    m_pPreview->FocusToolbar();
}

// Returns 0 in every case; a failure is told through the error report and the log line.
LONG PdFileCommands::ExportObject(const Pd_ID& id)
{
    CWaitCursor wait;
    // The model writes the file from its own data, so edits still open in an editor have to reach
    // it first.
    m_frame.CommitEditorEdits();
    PdPlindoraApp* app = m_frame.App();
    // Chooses between two sets of filter, extension and title. Anything that is not a program unit
    // gets the set that also serves the data block.
    const bool program = IsProgramUnit(id.type);
    ZelFileRequest request;
    request.bOpen = FALSE;
    request.filter = PdLoadText(program ? 4717 : 4761);
    request.defaultExt = PdLoadText(program ? 4762 : 4763);
    request.title = PdLoadText(program ? 4748 : 4764);
    request.initialFolder = app ? app->GetExportDirectory() : CString();
    if (ZelRunFileDialog(request, m_frame.Window().GetWidget()) != IDOK || request.path.IsEmpty())
        return 0;
    m_frame.GetOutputWindow().Clear();
    CString path = request.path;
    const int slash = path.ReverseFind('/');
    // Looks for a dot in the file name alone, so "/a.b/plan" gets the extension although its
    // folder contains one.
    if (path.Mid(slash + 1).Find('.') < 0)
        path += "." + request.defaultExt;
    // The export folder follows the chosen file also when the export fails.
    if (app && !FolderWithSeparator(path).IsEmpty())
        app->SetExportDirectory(FolderWithSeparator(path));
    const long status = PRJ_Export(id, path.GetString());
    if (status < 0)
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(status));
    m_frame.RefreshAll(8);
    LOG_SendInfo(PdLoadText(status < 0 ? 8037 : 8035).GetString());
    m_frame.ShowLog();
    return 0;
}

// Offers to save, lets the user choose a file, hands it to the model and refreshes the views
// before any result is shown.
void PdFileCommands::ImportObject(Pd_IDType kind)
{
    CWaitCursor wait;
    m_frame.CommitEditorEdits();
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
        // No, like any answer other than Cancel and Yes, goes on with the import and leaves the
        // changes unsaved in the project.
        default:
            break;
        }
    }
    PdPlindoraApp* app = m_frame.App();
    // Only type 5000 selects the data block files; any other type is offered the program files.
    const bool dataBlock = kind == 5000;
    ZelFileRequest request;
    request.bOpen = TRUE;
    request.filter = PdLoadText(dataBlock ? 4761 : 4717);
    request.defaultExt = PdLoadText(dataBlock ? 4763 : 4762);
    request.title = PdLoadText(dataBlock ? 4765 : 4747);
    request.initialFolder = app ? app->GetExportDirectory() : CString();
    if (ZelRunFileDialog(request, m_frame.Window().GetWidget()) != IDOK || request.path.IsEmpty())
        return;
    m_frame.GetOutputWindow().Clear();
    const CString path = request.path;
    if (app && !FolderWithSeparator(path).IsEmpty())
        app->SetExportDirectory(FolderWithSeparator(path));
    unsigned short errors = 0;
    const long status = PRJ_Import(path.GetString(), &errors);
    // An internal status leaves here as an exception. With any other status, failures included,
    // the tabs, the tree and the views are refreshed first, so the messages below appear over the
    // project as it now stands.
    if (PdIsInternalStatus(static_cast<LONG>(status)))
        PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
    m_frame.ShowLog();
    PdRefreshEditorTabs(5002, 0);
    PdRefreshEditorTabs(1004, 0);
    m_frame.RefreshTree();
    m_frame.RefreshAll(7);
    // Tested before the general case because this status is negative too and would otherwise be
    // reported without the file's path.
    if (status == kImportFileUnreadable)
    {
        PdReportErrorText(IDS_PD_GENERAL, static_cast<LONG>(status),
                          PdStatusText(static_cast<LONG>(status)) + "\n" + PdShownPath(path));
    }
    else if (status < 0)
    {
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(status));
    }
    else if (errors > 0)
    {
        // The model wrote the lines it could not take into "<file>.ERR" beside the file.
        CString text;
        text.Format(PdLoadText(2711).GetString(), static_cast<unsigned>(errors),
                    PdShownPath(path + ".ERR").GetString());
        AfxMessageBox(text, MB_OK, PdLoadText(IDS_PD_GENERAL));
    }
    // The line depends on the status alone: an import that skipped some lines but returned no
    // failure is logged as done.
    LOG_SendInfo(PdLoadText(status < 0 ? 8036 : 8034).GetString());
    m_frame.ShowLog();
}
