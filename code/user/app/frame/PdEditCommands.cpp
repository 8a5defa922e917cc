// The main frame's Edit menu and the project tree's object commands: insert, open, delete, cut,
// copy, paste and rename of the project's objects, their properties, the frame messages that
// open or show an object, and the Find, Replace and Go To sheet.
#include <Plindora/frame/PdEditCommands.h>

#include <Plindora/frame/PdFrameHost.h>
#include <Plindora/frame/PdViewCommands.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <Plindora/find/CFindReplaceGoto.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdPropertiesSheet.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <ui/windows/CDocView.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

// Turns menu commands, project tree commands and frame messages into calls on the project model
// and then brings the tree and the editors into line with the result. Bind registers the handlers.
// Those that work on an object hold a Pd_ID, whose type GetGroupType maps to a group and
// EditorKindOfGroup maps to an editor kind; the kind then selects the template, the open document
// and the refresh message. Delete, cut and paste end in OnObjectChanged once the model has
// accepted the change. The find sheet is made on first use and kept for later calls.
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
    // Matches the group value itself, so a member type has to pass through GetGroupType first:
    // 1001 handed in directly gives -1, while GetGroupType turns it into 1004 and the result is 0.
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

PdEditCommands::PdEditCommands(PdFrameHost& frame) : m_frame(frame) {}

// Defined here, where the include makes CFindReplaceGoto a complete type; a std::unique_ptr cannot
// delete an incomplete one.
PdEditCommands::~PdEditCommands() = default;

// The handlers registered here capture this object by pointer, so it has to live for as long as
// the frame can still call them.
void PdEditCommands::Bind()
{
    auto bind = [this](UINT nID, std::function<void()> fn) { m_frame.BindShellCommand(nID, std::move(fn)); };
    // Each object type has two command ids, one of them for the tree, and both run the same
    // insertion.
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
                 // The refresh carries editor kind 3, the symbol tables, and goes out only when a
                 // subroutine or interrupt routine was really inserted; charts and symbol tables
                 // are inserted without it.
                 if (InsertObject(type) && (type == 1001 || type == 1002))
                     m_frame.Window().SendMessage(WM_PD_REFRESH_EDITOR, 3, 0);
             });
    }
    for (UINT id : {ID_PD_INSERT_DATA_BLOCK, ID_PD_INSERT_DATA_BLOCK_TREE})
        bind(id, [this] { InsertObject(5000); });
    bind(ID_PD_SYSTEM_SYMBOL_TABLE,
         [this]
         {
             // Only into an open symbol table editor.
             if (!m_frame.App() || !m_frame.App()->GetEditorDocument(3))
                 return;
             CWaitCursor wait;
             Pd_ID table;
             // Any status other than zero counts as a failure here, positive ones included, and
             // the id in table is used only after a zero.
             if (const long status = SYM_LoadSystemTable(table); status != 0)
             {
                 PdReportError(IDS_PD_GENERAL, status);
                 return;
             }
             OpenObject(table);
         });
    bind(ID_PD_TREE_RENAME,
         [this]
         {
             // Only puts the selected label into edit mode; nothing here applies the new name.
             if (PdTree* tree = m_frame.GetTreeBar())
                 tree->GetTreeCtrl().EditSelectedLabel();
         });
    // The number is the page of the shared sheet: 0 Find, 1 Replace, 2 Go To.
    bind(ID_PD_FIND, [this] { ShowFindSheet(0); });
    bind(ID_PD_REPLACE, [this] { ShowFindSheet(1); });
    bind(ID_PD_GOTO, [this] { ShowFindSheet(2); });
    // Both ends of a range belong to it. With an object of type 5000 selected, the command for
    // 1000 to 1004 does nothing and the one for 5000 to 5002 opens the sheet.
    const std::pair<UINT, std::pair<Pd_IDType, Pd_IDType>> properties[] = {{ID_PD_PROPERTIES_POU, {1000, 1004}},
                                                                           {ID_PD_PROPERTIES_DATA_BLOCK, {5000, 5002}}};
    // The lambda takes the range as an init capture because C++17 does not allow a structured
    // binding to be captured by name; the copy also outlives this local array.
    for (const auto& [id, range] : properties)
        bind(id,
             [this, range = range]
             {
                 Pd_ID object;
                 PdTree* tree = m_frame.GetTreeBar();
                 // The order of the tests matters: the type is read only once the tree has filled
                 // in the id.
                 if (!tree || !tree->GetSelectedObjectId(object) || object.type < range.first ||
                     object.type > range.second)
                     return;
                 PdPropertiesSheet sheet(object, &m_frame.Window());
                 sheet.DoModal();
             });
    BindMessages();
    m_frame.Window().OnMessage(WM_PD_FIND_TARGET_CHANGED,
                               [this](WPARAM, LPARAM) -> LRESULT
                               {
                                   RefreshFindDialog();
                                   return 1;
                               });
}

// The group is named by the last type of its range, so 1001 gives 1004 and 3000 gives 3003. A type
// outside the table gives 0, which EditorKindOfGroup turns into -1.
Pd_IDType PdEditCommands::GetGroupType(const Pd_ID& id)
{
    static const std::pair<Pd_IDType, Pd_IDType> ranges[] = {{1000, 1004}, {3000, 3003},   {4000, 4002},
                                                             {5000, 5002}, {6000, 6001},   {7000, 7014},
                                                             {8000, 8001}, {10000, 10001}, {11000, 11001}};
    for (auto [first, last] : ranges)
        if (InTypeRange(id.type, first, last))
            return last;
    return 0;
}

// The tree is refreshed for any object, the editor only when the group has one: type 4000 sends
// kind 2, while type 7000 stops after the tree.
void PdEditCommands::OnObjectChanged(const Pd_ID& id)
{
    m_frame.RefreshTree();
    const int kind = EditorKindOfGroup(GetGroupType(id));
    if (kind >= 0)
        m_frame.Window().SendMessage(WM_PD_REFRESH_EDITOR, static_cast<WPARAM>(kind), 0);
}

BOOL PdEditCommands::InsertObject(Pd_IDType type)
{
    // Editors that are part of the program insert through their tabs; until an editor of the
    // kind exists, the object goes into the model directly and shows in the tree.
    const int kind = EditorKindOfGroup(GetGroupType(Pd_ID(type, 0, 0, GUID_NULL)));
    PdMultiDocTemplate* pTemplate = kind >= 0 ? m_frame.App()->GetEditorTemplate(kind) : nullptr;
    // Where the kind has an editor but no open document, the insertion is refused without a
    // message. A type without a kind, or a kind without an editor, goes on to the model.
    if (pTemplate && pTemplate->HasEditor() && !m_frame.App()->GetEditorDocument(kind))
        return FALSE;
    Pd_ID id;
    if (const long status = TAB_Insert(type, id); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return FALSE;
    }
    // An editor of the kind shows the new object as a tab of its own.
    if (auto* doc = kind >= 0 ? dynamic_cast<PdDocument*>(m_frame.App()->GetEditorDocument(kind)) : nullptr)
        if (PdTabManager* manager = doc->GetTabManager())
            manager->AddTab(id, 1);
    m_frame.RefreshTree();
    return TRUE;
}

// TRUE means the editor was brought forward, not that the object was found in it. FALSE means the
// type has no editor kind or the editor is not available, and only the second case shows a
// message.
BOOL PdEditCommands::OpenObject(const Pd_ID& id)
{
    const int kind = EditorKindOfGroup(GetGroupType(id));
    if (kind < 0)
        return FALSE;
    PdMultiDocTemplate* pTemplate = m_frame.App()->GetEditorTemplate(kind);
    if (!pTemplate || !pTemplate->HasEditor())
    {
        m_frame.View().ShowEditorNotAvailable(kind);
        return FALSE;
    }
    // The document has to exist before the editor is brought up and the object selected.
    // BringUpEditor takes the kind plus one, so the symbol tables, kind 3, go in as 4.
    if (!m_frame.App()->GetEditorDocument(kind))
        m_frame.App()->OpenEditorWindow(kind);
    // The editor comes up (it may have been closed, which hides it) with the object in view; a
    // program unit opens in its own tab of the program editor.
    m_frame.View().BringUpEditor(kind + 1);
    // The program units' folder value only brings the editor forward: its unit and cursor stay
    // where the user left them (an instruction from the tree goes in there).
    if (id.type == 1003)
    {
        m_frame.RefreshTree();
        return TRUE;
    }
    // The document is looked up again because it may have been created just above; without one the
    // selection is skipped.
    if (auto* doc = dynamic_cast<PdDocument*>(m_frame.App()->GetEditorDocument(kind)))
    {
        PdNavigationTarget target;
        target.id = id;
        if (kind == 0 && id.type >= 1000 && id.type <= 1002)
        {
            target.kind = 3;
            doc->SelectObject(target, 1);
        }
        else
        {
            // The target has its own numbering, which differs from the editor kinds: kind 3 stays
            // 3, kind 2 becomes 4, kind 1 becomes 5. The cross reference and type 1004 get 0.
            target.kind = kind == 3 ? 3 : kind == 2 ? 4 : kind == 1 ? 5 : 0;
            doc->SelectObject(target, 0);
        }
    }
    m_frame.RefreshTree();
    return TRUE;
}

void PdEditCommands::DeleteProjectObject(const Pd_ID& id)
{
    if (!PdCanDelete(id))
        return;
    CString question;
    // The loaded text serves as the format string and must hold one string placeholder. The name
    // is fetched now, while the object still exists.
    question.Format(PdLoadText(4861).GetString(), PdGetObjectDisplayName(id).GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | PD_MB_DEFBUTTON2, PdLoadText(IDS_PD_GENERAL)) != IDYES)
        return;
    // Created after the question, so the message box still has the normal cursor.
    CWaitCursor wait;
    if (const long status = TAB_Delete(id); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    int changed = 0;
    // A failure of this check is reported but does not end the method: the object is already gone,
    // and the views have to follow.
    if (const long status = TAB_CheckForChanges(id, changed); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    // The id no longer stands for an object; only its type is used, to find the group and its
    // editor.
    OnObjectChanged(id);
}

// Runs the same steps as DeleteProjectObject, with its own permission test, question text and
// model call; a change to the order there usually belongs here too.
void PdEditCommands::CutObject(const Pd_ID& id)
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

void PdEditCommands::CopyObject(const Pd_ID& id)
{
    if (!PdCanCopy(id))
        return;
    CWaitCursor wait;
    if (const long status = TAB_Copy(id); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
}

// The model chooses what is pasted and returns its id, from which OnObjectChanged finds the editor
// to refresh.
void PdEditCommands::PasteObject()
{
    CWaitCursor wait;
    Pd_ID id;
    if (const long status = TAB_Paste(id); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    OnObjectChanged(id);
}

// The group is not looked at: each call refreshes the whole tree.
void PdEditCommands::SyncEditorTabs(Pd_IDType)
{
    m_frame.RefreshTree();
}

void PdEditCommands::BindMessages()
{
    m_frame.Window().OnMessage(WM_PD_OPEN_OBJECT,
                               [this](WPARAM wParam, LPARAM lParam) -> LRESULT
                               {
                                   // The message carries a type in WPARAM and a 16-bit number in
                                   // LPARAM; higher bits are cut off, so 0x10002 arrives as 2.
                                   const Pd_ID id(static_cast<Pd_IDType>(wParam), static_cast<WORD>(lParam), 0,
                                                  GUID_NULL);
                                   const Pd_IDType group = GetGroupType(id);
                                   // Groups with an editor kind are dealt with first; the tests
                                   // below see only the remaining groups. The sender gets 1
                                   // whether or not OpenObject succeeded.
                                   if (EditorKindOfGroup(group) >= 0)
                                   {
                                       OpenObject(id);
                                       return 1;
                                   }
                                   if (group == 10001)
                                   {
                                       // While a status display or a program edit in RUN is
                                       // active, the request is swallowed without a message.
                                       if (PdIsAnyStatusOn() || PdInRunModeEdit())
                                           return 1;
                                       if (id.offset == 1)
                                           m_frame.Window().RouteCommand(ID_PD_TOOLS_DVPC_INTERFACE);
                                       else
                                           m_frame.SetMessageText(IDS_PD_NOT_BUILT);
                                       return 1;
                                   }
                                   if (group == 6001)
                                   {
                                       m_frame.View().OnSystemBlock(id.offset);
                                       return 1;
                                   }
                                   // The control panels come with their own part of the program.
                                   if (group == 11001)
                                       m_frame.SetMessageText(IDS_PD_NOT_BUILT);
                                   return 1;
                               });
    m_frame.Window().OnMessage(WM_PD_SHOW_OBJECT_TAB, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    m_frame.Window().OnMessage(WM_PD_SYNC_EDITOR_TABS,
                               [this](WPARAM, LPARAM) -> LRESULT
                               {
                                   for (Pd_IDType group : {Pd_IDType(1004), Pd_IDType(3003), Pd_IDType(5002)})
                                       SyncEditorTabs(group);
                                   return 1;
                               });
    m_frame.Window().OnMessage(WM_PD_TREE_REFRESH,
                               [this](WPARAM, LPARAM) -> LRESULT
                               {
                                   m_frame.RefreshTree();
                                   return 1;
                               });
}

void PdEditCommands::ShowFindSheet(int nPage)
{
    if (!m_pFind)
    {
        m_pFind = std::make_unique<CFindReplaceGoto>(&m_frame.Window());
        // A new find target tells a visible sheet, which reads it once the registration is
        // complete.
        PdFindData::SetChangeHook(
            [this]
            {
                // A hidden sheet is left alone. The message is posted, so the sheet handles it
                // after the code that registers the target has returned.
                if (m_pFind && m_pFind->GetWidget() && m_pFind->GetWidget()->isVisible())
                    m_pFind->PostMessage(WM_PD_FIND_RELAYOUT, 0, 0);
            });
    }
    // Also reached when the sheet already exists, so a second command switches the page of the
    // same sheet.
    m_pFind->ShowPage(nPage);
}

void PdEditCommands::RefreshFindDialog()
{
    if (m_pFind && m_pFind->GetWidget() && m_pFind->GetWidget()->isVisible())
        m_pFind->PostMessage(WM_PD_FIND_RELAYOUT, 0, 0);
}
