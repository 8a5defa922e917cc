// The main frame's object commands: insert, open, delete, cut, copy and paste of the project's
// objects, the frame messages that open or show an object, the tree bar's refresh, and the
// project password.
#include <Plindora/MainFrm.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <Plindora/find/CFindReplaceGoto.h>
#include <Plindora/library/PdAddRemoveLibs.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/library/PdLibVersionCheckDlg.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/commands/PdUserTools.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Eventkeep/Eventkeep.h>
#include <Regbroker/Regbroker.h>
#include <ui/CWinApp.h>
#include <ui/ZelHelp.h>
#include <ui/ZelWaitCursor.h>

// Changes project objects through the executive's calls and then brings the tree and the open
// editors into line with the model. An object's type number steers nearly everything: GetGroupType
// folds it to its group, and EditorKindOfGroup turns the group into the index that picks the
// template, the document and the refresh message. The model changes first, and the tree and tabs
// follow only once that call has succeeded. BindObjectMessages and BindObjectCommands tie these
// methods to messages and command ids through lambdas, most of which hold the frame's pointer and
// so must not run after it is gone.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

BOOL InTypeRange(Pd_IDType type, Pd_IDType first, Pd_IDType last)
{
    return type >= first && type <= last;
}

// The editor kind (0 program, 1 data block, 2 charts, 3 symbol tables, 4 cross reference) of
// a group type; -1 for the others.
int EditorKindOfGroup(Pd_IDType group)
{
    // The cases are the last number of each range, as GetGroupType returns it, so a raw object
    // type must be folded first: 5000 passed directly gives -1, while 5000 folded to 5002 gives 1.
    switch (group)
    {
    case 1004:
        return 0;
    case 5002:
        return 1;
    case 4002:
        return 2;
    case 3003:
        return 3;
    case 8001:
        return 4;
    default:
        return -1;
    }
}

} // namespace

// Folds a type to the last number of the range it lies in, both ends included: 1001 gives 1004 and
// 4000 gives 4002, while 2000 lies in no range and gives 0. Only id.type is read, so an id with a
// zero offset and a null GUID will do. Some groups, such as 6001 and 10001, have no editor, and
// callers must expect -1 from EditorKindOfGroup for them.
Pd_IDType CMainFrame::GetGroupType(const Pd_ID& id)
{
    static const std::pair<Pd_IDType, Pd_IDType> ranges[] = {{1000, 1004}, {3000, 3003},   {4000, 4002},
                                                             {5000, 5002}, {6000, 6001},   {7000, 7014},
                                                             {8000, 8001}, {10000, 10001}, {11000, 11001}};
    for (auto [first, last] : ranges)
        if (InTypeRange(id.type, first, last))
            return last;
    return 0;
}

void CMainFrame::RefreshTree()
{
    if (m_pTree)
        m_pTree->Refresh();
}

// Runs after the model has changed, so the id may name an object that is already deleted or cut;
// that works because only its type is used here. A type without an editor, such as 6000, refreshes
// the tree and sends no message.
void CMainFrame::OnObjectChanged(const Pd_ID& id)
{
    RefreshTree();
    const int kind = EditorKindOfGroup(GetGroupType(id));
    if (kind >= 0)
        SendMessage(WM_PD_REFRESH_EDITOR, static_cast<WPARAM>(kind), 0);
}

BOOL CMainFrame::InsertObject(Pd_IDType type)
{
    // Editors that are part of the program insert through their tabs; until an editor of the
    // kind exists, the object goes into the model directly and shows in the tree.
    const int kind = EditorKindOfGroup(GetGroupType(Pd_ID(type, 0, 0, GUID_NULL)));
    PdMultiDocTemplate* pTemplate = kind >= 0 ? App()->GetEditorTemplate(kind) : nullptr;
    // When the kind has an editor but its window is not open, the insertion stops with no message
    // and nothing added to the model; the caller sees only FALSE. A type without an editor kind
    // leaves pTemplate null and passes on to TAB_Insert.
    if (pTemplate && pTemplate->HasEditor() && !App()->GetEditorDocument(kind))
        return FALSE;
    Pd_ID id;
    // TAB_Insert fills in id, which the new tab is then opened with, so the model has to accept
    // the object before the tab manager hears of it.
    if (const long status = TAB_Insert(type, id); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return FALSE;
    }
    // An editor of the kind shows the new object as a tab of its own.
    if (auto* doc = kind >= 0 ? dynamic_cast<PdDocument*>(App()->GetEditorDocument(kind)) : nullptr)
        if (PdTabManager* manager = doc->GetTabManager())
            manager->AddTab(id, 1);
    RefreshTree();
    return TRUE;
}

// Returns FALSE when the type has no editor or the editor is not available, and the second case is
// also shown to the user. The window must be open before BringUpEditor looks for its frame, and
// the frame is brought up before the object is selected in it.
BOOL CMainFrame::OpenObject(const Pd_ID& id)
{
    const int kind = EditorKindOfGroup(GetGroupType(id));
    if (kind < 0)
        return FALSE;
    PdMultiDocTemplate* pTemplate = App()->GetEditorTemplate(kind);
    if (!pTemplate || !pTemplate->HasEditor())
    {
        ShowEditorNotAvailable(kind);
        return FALSE;
    }
    if (!App()->GetEditorDocument(kind))
        App()->OpenEditorWindow(kind);
    // The editor comes up (it may have been closed, which hides it) with the object in view; a
    // program unit opens in its own tab of the program editor.
    BringUpEditor(kind + 1);
    // The program units' folder value only brings the editor forward: its unit and cursor stay
    // where the user left them (an instruction from the tree goes in there).
    if (id.type == 1003)
    {
        RefreshTree();
        return TRUE;
    }
    // The document is looked up again here because OpenEditorWindow may have created it only a
    // moment ago.
    if (auto* doc = dynamic_cast<PdDocument*>(App()->GetEditorDocument(kind)))
    {
        PdNavigationTarget target;
        target.id = id;
        // Types 1000 to 1002 are the single program units and select with a second argument of 1;
        // the rest of the group takes the other branch.
        if (kind == 0 && id.type >= 1000 && id.type <= 1002)
        {
            target.kind = 3;
            doc->SelectObject(target, 1);
        }
        else
        {
            // The target's kind has its own numbering, apart from the editor kind. A chart of type
            // 4000 folds to 4002, has editor kind 2 and gets target kind 4; a data block goes from
            // 1 to 5, a symbol table stays 3, and what remains gets 0.
            target.kind = kind == 3 ? 3 : kind == 2 ? 4 : kind == 1 ? 5 : 0;
            doc->SelectObject(target, 0);
        }
    }
    RefreshTree();
    return TRUE;
}

// Counts editors from 1, one higher than EditorKindOfGroup: the chart editor is document 2 but is
// brought up with 3. Zero, a negative number or a kind without a frame does nothing.
void CMainFrame::BringUpEditor(int nEditorKind)
{
    PdChildFrame* frame = nEditorKind > 0 ? PdChildFrame::FindByEditorKind(nEditorKind) : nullptr;
    if (!frame)
        return;
    frame->ShowChildWindow(5);
    MDIActivate(frame);
}

void CMainFrame::DeleteProjectObject(const Pd_ID& id)
{
    if (!PdCanDelete(id))
        return;
    CString question;
    // The question needs the object's display name, so it is built while the object is still in
    // the model.
    question.Format(PdLoadText(4861).GetString(), PdGetObjectDisplayName(id).GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | PD_MB_DEFBUTTON2, PdLoadText(IDS_PD_GENERAL)) != IDYES)
        return;
    CWaitCursor wait;
    // A failed deletion returns before any refresh, leaving the tree and the editors as they were.
    if (const long status = TAB_Delete(id); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    // The object is already gone at this point, so a failure of this check is reported but does
    // not return; the tree and the editor still have to be refreshed.
    int changed = 0;
    if (const long status = TAB_CheckForChanges(id, changed); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    OnObjectChanged(id);
}

// Follows the same order as DeleteProjectObject, with its own permission test and question. The
// wait cursor is created after the answer, so it does not cover the message box.
void CMainFrame::CutObject(const Pd_ID& id)
{
    if (!PdCanCut(id))
        return;
    CString question;
    question.Format(PdLoadText(4863).GetString(), PdGetObjectDisplayName(id).GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | PD_MB_DEFBUTTON2, PdLoadText(IDS_PD_GENERAL)) != IDYES)
        return;
    CWaitCursor wait;
    if (const long status = TAB_Cut(id); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    int changed = 0;
    if (const long status = TAB_CheckForChanges(id, changed); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    OnObjectChanged(id);
}

// Leaves the project as it is, so it asks nothing and sends no refresh afterwards.
void CMainFrame::CopyObject(const Pd_ID& id)
{
    if (!PdCanCopy(id))
        return;
    CWaitCursor wait;
    if (const long status = TAB_Copy(id); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
}

void CMainFrame::PasteObject()
{
    CWaitCursor wait;
    Pd_ID id;
    // TAB_Paste reports through id what was pasted, and the type in it decides which editor
    // OnObjectChanged refreshes.
    if (const long status = TAB_Paste(id); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    OnObjectChanged(id);
}

// The type is ignored: a call for any group refreshes the whole tree.
void CMainFrame::SyncEditorTabs(Pd_IDType)
{
    RefreshTree();
}

void CMainFrame::OnSetProjectPassword()
{
    int isProtected = 0;
    // Only a negative status counts as failure for the two password calls here, whereas the TAB_
    // calls treat any nonzero status as one.
    if (const long status = PRJ_IsProtected(isProtected); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    PdProjectPassword dialog(1, isProtected, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The empty password takes the protection off.
    CString password = dialog.GetProtect() ? dialog.GetPassword() : CString();
    // The status is kept and reported only after both wipes, so the local password and the
    // dialog's copy are cleared whether or not the call succeeded.
    const long status = PRJ_SetPassword(password);
    PdWipeString(password);
    dialog.Wipe();
    if (status < 0)
        PdReportError(IDS_PD_GENERAL, status);
}

void CMainFrame::BindObjectMessages()
{
    OnMessage(WM_PD_OPEN_OBJECT,
              [this](WPARAM wParam, LPARAM lParam) -> LRESULT
              {
                  // wParam carries the type and lParam a number cut to 16 bits, so 0x10001 arrives
                  // as 1. The GUID is null, so the receiver has only these numbers to find the
                  // object by.
                  const Pd_ID id(static_cast<Pd_IDType>(wParam), static_cast<WORD>(lParam), 0, GUID_NULL);
                  const Pd_IDType group = GetGroupType(id);
                  if (EditorKindOfGroup(group) >= 0)
                  {
                      // OpenObject's result is not passed back; the sender gets 1 even when
                      // nothing was opened.
                      OpenObject(id);
                      return 1;
                  }
                  if (group == 10001)
                  {
                      // While any status is on or a run mode edit is under way, the request counts
                      // as handled but nothing starts.
                      if (PdIsAnyStatusOn() || PdInRunModeEdit())
                          return 1;
                      if (id.offset == 1)
                          RouteCommand(ID_PD_TOOLS_DVPC_INTERFACE);
                      else
                          SetMessageText(IDS_PD_NOT_BUILT);
                      return 1;
                  }
                  if (group == 6001)
                  {
                      // The offset is handed on as the argument of OnSystemBlock, which the View
                      // menu's command calls with 0.
                      OnSystemBlock(id.offset);
                      return 1;
                  }
                  // The control panels come with their own part of the program.
                  if (group == 11001)
                      SetMessageText(IDS_PD_NOT_BUILT);
                  return 1;
              });
    // The message is answered as handled and has no further effect.
    OnMessage(WM_PD_SHOW_OBJECT_TAB, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    OnMessage(WM_PD_SYNC_EDITOR_TABS,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  for (Pd_IDType group : {Pd_IDType(1004), Pd_IDType(3003), Pd_IDType(5002)})
                      SyncEditorTabs(group);
                  return 1;
              });
    OnMessage(WM_PD_TREE_REFRESH,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  RefreshTree();
                  return 1;
              });
}

void CMainFrame::ShowFindSheet(int nPage)
{
    // The sheet is made on first use and kept, and the change hook is set along with it, so later
    // calls only switch the page. The shell commands pass 0 for find, 1 for replace and 2 for go
    // to.
    if (!m_pFind)
    {
        m_pFind = std::make_unique<CFindReplaceGoto>(this);
        // A new find target tells a visible sheet, which reads it once the registration is
        // complete.
        PdFindData::SetChangeHook(
            [this]
            {
                // The hook tests the sheet anew on each change, since it may be hidden by then; a
                // hidden sheet is sent nothing.
                if (m_pFind && m_pFind->GetWidget() && m_pFind->GetWidget()->isVisible())
                    m_pFind->PostMessage(WM_PD_FIND_RELAYOUT, 0, 0);
            });
    }
    m_pFind->ShowPage(nPage);
}

void CMainFrame::OnAddRemoveLibraries()
{
    PdAddRemoveLibs dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    RefreshTree();
    RefreshAll(0);
}

void CMainFrame::OnLibraryCheckVersion()
{
    GUID library{};
    // Without a tree or a selected library the command ends quietly; past this line the GUID is
    // filled in.
    if (!m_pTree || !m_pTree->GetSelectedLibraryGuid(library))
        return;
    LIB_CATEGORY_INFO info{};
    if (const long status = PRJ_GetLibInfo(library, info); status != 0)
    {
        // Internal statuses leave as an exception and show no message here; other failures are
        // reported and end the command.
        if (PdIsInternalStatus(static_cast<LONG>(status)))
            PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    PdLibVersionCheckDlg dialog(CString(info.szName), library, this);
    if (dialog.DoModal() != IDOK)
        return;
    for (const CString& line : PdSplitLibraryReport(dialog.GetReport()))
    {
        const ULONG status = LOG_SendInfo(line.GetString());
        // The cast makes codes with the top bit set negative: 0xA0080010 throws, while 1 passes. A
        // throw partway leaves the earlier lines sent and skips ShowLog.
        if (static_cast<LONG>(status) < 0)
            PdThrowStatus(static_cast<LONG>(status), __LINE__, "MainFrmCommands");
    }
    ShowLog();
}

void CMainFrame::ShowHelpContext(DWORD dwContext)
{
    // The book has to be set before the page is looked up in it.
    if (PdPlindoraApp* app = App())
        ZelHelp::SetBook(app->GetHelpBookPath());
    // The page of the context, else the contents; a book without either is said, not swallowed.
    if (!ZelHelp::ShowContextOrContents(dwContext))
        SetMessageText(IDS_PD_NO_HELP_PAGE);
}

void CMainFrame::BindObjectCommands()
{
    // The View menu's data block and status chart are carried out with the other editors.
    m_builtCommands.insert(ID_PD_VIEW_DATA_BLOCK);
    m_builtCommands.insert(ID_PD_VIEW_STATUS_CHART);
    // The menu and the tree have separate ids for one action. Type 5000 folds to 5002, so
    // InsertObject works with editor kind 1.
    for (UINT id : {ID_PD_INSERT_DATA_BLOCK, ID_PD_INSERT_DATA_BLOCK_TREE})
        BindShellCommand(id, [this] { InsertObject(5000); });
    BindShellCommand(ID_PD_SYSTEM_SYMBOL_TABLE,
                     [this]
                     {
                         // Only into an open symbol table editor.
                         if (!App() || !App()->GetEditorDocument(3))
                             return;
                         CWaitCursor wait;
                         Pd_ID table;
                         if (const long status = SYM_LoadSystemTable(table); status != 0)
                         {
                             PdReportError(IDS_PD_GENERAL, status);
                             return;
                         }
                         // The loaded table opens the same way as one picked in the tree, which
                         // also refreshes the tree.
                         OpenObject(table);
                     });
    BindShellCommand(ID_PD_LIBRARY_HELP,
                     [this]
                     {
                         GUID library{};
                         if (!m_pTree || !m_pTree->GetSelectedLibraryGuid(library))
                             return;
                         LIB_CATEGORY_INFO info{};
                         if (const long status = PRJ_GetLibInfo(library, info); status != 0)
                         {
                             if (PdIsInternalStatus(static_cast<LONG>(status)))
                                 throw status;
                             PdReportError(IDS_PD_GENERAL, status);
                             return;
                         }
                         ShowHelpContext(static_cast<DWORD>(info.nHelpContext));
                     });
    BindShellCommand(ID_PD_CONTEXT_HELP, [this] { ShowHelpContext(16010); });
    BindShellCommand(ID_PD_PLC_DB_FROM_RAM, [this] { OnCreateDataBlockFromRam(); });
    BindShellCommand(ID_PD_BOOKMARKS_SPAN,
                     []
                     {
                         // Flips the stored setting. A missing value reads as 1, so the first use
                         // writes 0 and the next writes 1.
                         if (CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject())
                             user->m_Product.WriteIntValue("BookmarksSpanPou",
                                                           user->m_Product.ReadIntValue("BookmarksSpanPou", 1) ? 0 : 1);
                     });
    BindShellCommand(ID_PD_DESCRIPTOR,
                     [this]
                     {
                         CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
                         // A missing setting reads as 0, so the command does nothing unless the
                         // machine's registry holds a nonzero value.
                         if (!machine || !machine->m_Product.ReadIntValue("AllowDescriptorChange", 0))
                             return;
                         CWaitCursor wait;
                         // Pending edits are committed while the old view is still set, and
                         // RefreshAll comes last so that it runs under the new one.
                         CommitEditorEdits();
                         PdSetDescriptorView(PdIsDescriptorView() ? 0 : 1);
                         RefreshAll(0);
                     });
}
