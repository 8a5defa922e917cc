// The main frame's View menu: the editors and the System Block, the program editor's language
// (the switch recompiles and rebuilds the networks), symbolic addressing, the output window,
// the toolbars and docking bars, the editor windows' stored order, and going to the place of
// an event in its editor.
#include <Plindora/frame/PdViewCommands.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Plindora/frame/PdFrameHost.h>
#include <Plindora/frame/PdPlcCommands.h>

#include <EditorFramework/PdDocument.h>
#include <Sheets/SBSheet.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecXref.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CDocView.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <array>
#include <vector>

#define PD_SOURCE_FILE "MainFrm"

namespace
{

// Show commands of the editor frames.
constexpr int kShowNormal = 1;
constexpr int kShow = 5;
constexpr int kRestore = 9;

// The editor child frames in the frame's window order: the active one first, then the ones
// behind it.
std::vector<PdChildFrame*> FramesInWindowOrder(QMdiArea* area)
{
    std::vector<PdChildFrame*> frames;
    if (!area)
        return frames;
    // Stacking order runs from the bottom to the top.
    const QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        // FromWidget's result goes through dynamic_cast, so a subwindow whose widget has no
        // PdChildFrame behind it, or no window object at all, is left out of the list.
        CWnd* wnd = CWnd::FromWidget((*it)->widget());
        if (auto* frame = dynamic_cast<PdChildFrame*>(wnd))
            frames.push_back(frame);
    }
    return frames;
}

// Climbs from the frame's own widget through its parents until one is a QMdiSubWindow, since the
// minimized state belongs to that wrapper. A null frame, or one that sits in no MDI area, gives
// nullptr.
QMdiSubWindow* SubWindowOfFrame(PdChildFrame* frame)
{
    QWidget* w = frame ? frame->GetWidget() : nullptr;
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return nullptr;
}

} // namespace

// Connects the menu commands and two window messages to lambdas that hold this object's pointer,
// so the object has to live as long as the frame can still call them. Editor numbering changes
// along the way: templates and documents are indexed 0 to 4, child frames by kinds 1 to 5.
void PdViewCommands::Bind()
{
    auto bind = [this](UINT nID, std::function<void()> fn) { m_frame.BindShellCommand(nID, std::move(fn)); };
    // The editors: each opens its editor or says why it cannot.
    const std::pair<UINT, int> editors[] = {{ID_PD_VIEW_PROGRAM_EDITOR, 0},
                                            {ID_PD_VIEW_DATA_BLOCK, 1},
                                            {ID_PD_VIEW_STATUS_CHART, 2},
                                            {ID_PD_VIEW_SYMBOL_TABLE, 3},
                                            {ID_PD_VIEW_CROSS_REFERENCE, 4}};
    // The kind is captured by an initialiser: a structured binding cannot be captured by
    // every compiler the trees are built with (clang 14 refuses it).
    for (auto [id, editorKind] : editors)
        bind(id,
             [this, kind = editorKind]
             {
                 PdPlindoraApp* app = m_frame.App();
                 auto* pTemplate = app->GetEditorTemplate(kind);
                 if (!pTemplate || !pTemplate->HasEditor())
                 {
                     ShowEditorNotAvailable(kind);
                     return;
                 }
                 // The document is opened before the frame is looked up, because BringUpEditor
                 // does nothing when no frame of that kind exists. For the symbol table, slot 3 is
                 // opened here and frame kind 4 is brought up.
                 if (!app->GetEditorDocument(kind))
                     app->OpenEditorWindow(kind);
                 BringUpEditor(kind + 1);
             });
    // The System Block has no template or child frame; it is a modal sheet, here opened with
    // initial block 0.
    bind(ID_PD_VIEW_SYSTEM_BLOCK, [this] { OnSystemBlock(0); });

    // Addressing: symbolic or absolute, and the symbols applied anew; they need a project.
    m_frame.BindCommand(ID_PD_VIEW_SYMBOLIC_ADDRESSING, [this] { ToggleSymbolicAddressing(); });
    m_frame.BindCommand(ID_PD_APPLY_SYMBOLS, [this] { ApplySymbols(); });
    CMDIFrameWnd& window = m_frame.Window();
    for (UINT id : {ID_PD_VIEW_SYMBOLIC_ADDRESSING, ID_PD_APPLY_SYMBOLS})
    {
        m_frame.MarkCommandBuilt(id);
        // The rule asks for the current project each time the command's state is updated, so both
        // commands follow a project being opened or closed without further calls.
        window.OnUpdateCommandUI(id,
                                 [](CCmdUI* pCmdUI)
                                 {
                                     unsigned short project = 0;
                                     pCmdUI->Enable(PRJ_GetCurrentProject(&project) == 0);
                                 });
    }

    // The output window.
    for (UINT id : {ID_PD_VIEW_OUTPUT, ID_PD_VIEW_OUTPUT_HIDE})
    {
        m_frame.BindCommand(id,
                            [this]
                            {
                                QDockWidget* dock = m_frame.GetOutputWindow().GetDock();
                                // Both commands toggle, so either one can show or hide the dock.
                                // isHidden looks at the dock's own hidden state, not at whether
                                // its parent is on screen, and the check mark below uses the same
                                // test so that the two agree.
                                dock->setVisible(dock->isHidden());
                            });
        m_frame.MarkCommandBuilt(id);
    }
    m_frame.BindCommand(ID_PD_OUTPUT_CLEAR,
                        [this]
                        {
                            CWaitCursor wait;
                            m_frame.GetOutputWindow().Clear();
                        });
    m_frame.BindCommand(ID_PD_OUTPUT_COPY_ALL, [this] { m_frame.GetOutputWindow().CopyAll(); });
    window.OnUpdateCommandUI(ID_PD_VIEW_OUTPUT,
                             [this](CCmdUI* pCmdUI)
                             {
                                 QDockWidget* dock = m_frame.GetOutputWindow().GetDock();
                                 pCmdUI->Enable(TRUE);
                                 pCmdUI->SetCheck(dock && !dock->isHidden() ? 1 : 0);
                             });

    // The program editor's languages.
    const std::pair<UINT, LANGUAGE> languages[] = {
        {ID_PD_VIEW_STL, PD_LANG_STL}, {ID_PD_VIEW_LADDER, PD_LANG_LAD}, {ID_PD_VIEW_FBD, PD_LANG_FBD}};
    // The edits are stored before ActivateEditor compares languages, so a switch compiles what the
    // user last typed. Choosing the language already shown changes nothing and just brings the
    // program editor forward.
    for (auto [id, language] : languages)
        bind(id,
             [this, view = language]
             {
                 CWaitCursor wait;
                 m_frame.CommitEditorEdits();
                 ActivateEditor(1, view);
             });
    // The program editor's display settings: its view carries them out and offers them; without
    // one the rule greys them and shows the setting.
    for (UINT id : {ID_PD_VIEW_SYMBOL_INFO, ID_PD_VIEW_NETWORK_COMMENTS, ID_PD_VIEW_POU_COMMENTS})
        m_frame.MarkCommandBuilt(id);
    bind(ID_PD_BOOKMARKS_SPAN,
         []
         {
             // The setting counts as 1 until it has been written, so the first use of the command
             // stores 0 and the next one stores 1 again. Without a user registry object nothing
             // happens.
             if (CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject())
                 user->m_Product.WriteIntValue("BookmarksSpanPou",
                                               user->m_Product.ReadIntValue("BookmarksSpanPou", 1) ? 0 : 1);
         });
    bind(ID_PD_DESCRIPTOR,
         [this]
         {
             CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
             // The machine setting gates the command and defaults to 0, so without it the command
             // returns before any edit is stored or any view refreshed.
             if (!machine || !machine->m_Product.ReadIntValue("AllowDescriptorChange", 0))
                 return;
             CWaitCursor wait;
             m_frame.CommitEditorEdits();
             PdSetDescriptorView(PdIsDescriptorView() ? 0 : 1);
             m_frame.RefreshAll(0);
         });

    // The bars.
    const std::pair<UINT, int> bars[] = {{ID_PD_VIEW_TOOLBAR_STANDARD, 0},
                                         {ID_PD_VIEW_TOOLBAR_DEBUG, 1},
                                         {ID_PD_VIEW_TOOLBAR_COMMON, 2},
                                         {ID_PD_VIEW_TOOLBAR_INSTRUCTION, 3}};
    for (const auto& bar : bars)
    {
        const int position = bar.second; // a named copy: the lambda captures it
        // One handler serves each bar by reading its present visibility when the command runs, so
        // it stays right when a bar was shown or hidden by other means.
        bind(bar.first,
             [this, position] { m_frame.ShowCustomToolBar(position, !m_frame.IsCustomToolBarVisible(position)); });
    }
    bind(ID_PD_TOOLBARS_RESET_ALL, [this] { m_frame.ResetToolBars(); });
    bind(ID_PD_FRAME_RESET_ALL, [this] { m_frame.ResetFrame(); });
    bind(ID_PD_VIEW_NAVIGATION_BAR, [this] { m_frame.ShowNavigationBar(!m_frame.IsNavigationBarVisible()); });
    // Unlike the toggle above, this command passes FALSE outright, so using it on a hidden bar
    // leaves the bar hidden.
    bind(ID_PD_VIEW_NAVIGATION_HIDE, [this] { m_frame.ShowNavigationBar(FALSE); });
    bind(ID_PD_VIEW_INSTRUCTION_TREE,
         [this]
         {
             if (PdTree* tree = m_frame.GetTreeBar())
                 tree->Show(!tree->IsVisible());
         });

    // An editor frame asks for another editor to come up (wParam: its editor kind 1-5, or 0;
    // lParam: the program editor's language). The program editor asks for a language of its
    // own with kind 0.
    window.OnMessage(WM_PD_ACTIVATE_EDITOR,
                     [this](WPARAM wParam, LPARAM lParam) -> LRESULT
                     {
                         int kind = static_cast<int>(wParam);
                         // Kind 0 with a language means the program editor, kind 1. Kind 0 with
                         // language 0 stays 0, and ActivateEditor then treats it as no editor
                         // being active.
                         if (kind == 0 && lParam != 0)
                             kind = 1;
                         // A language that cannot be switched to is the user's to read, as from
                         // the menu.
                         const auto view = static_cast<LANGUAGE>(lParam);
                         m_frame.RunCommand([this, kind, view] { ActivateEditor(kind, view); });
                         return 1;
                     });
    window.OnMessage(WM_PD_GOTO_LOCATION,
                     [this](WPARAM wParam, LPARAM) -> LRESULT
                     {
                         // The message carries a bare pointer that is read during this call, so
                         // the sender has to keep the record alive until the message has been
                         // handled.
                         OnGoToLocation(reinterpret_cast<const EVENT_PATH_UNION*>(wParam));
                         return 1;
                     });
}

// Works out which editor code shows the wanted language, without changing anything. The current
// code decides the family, own or IEC, and the view decides the member within it. A current code
// outside both families, or an unknown view, gives PD_EDITOR_NONE.
PROGRAMMING_EDITOR PdViewCommands::GetTargetEditorCode(PROGRAMMING_EDITOR current, LANGUAGE view, BOOL enableStl,
                                                       PROGRAMMING_MODE mode)
{
    const bool ownSet = current == PD_EDITOR_LAD || current == PD_EDITOR_STL || current == PD_EDITOR_FBD;
    const bool iecSet = current == PD_EDITOR_IEC_LD || current == PD_EDITOR_IEC_FBD || current == PD_EDITOR_IEC_STL;
    if (!ownSet && !iecSet)
        return PD_EDITOR_NONE;
    // No language asked for means keep the present editor, so the caller sees target equal to
    // current and skips the switch. ShowObjectLocation relies on this.
    if (view == PD_LANG_NONE)
        return current;
    // An IEC editor stays in the IEC family whatever the mode is; an own editor moves there when
    // enableStl is set and the mode is 1. From PD_EDITOR_LAD with both conditions met, PD_LANG_STL
    // gives PD_EDITOR_IEC_STL; with enableStl 0 it gives PD_EDITOR_STL.
    const bool iec = iecSet || (enableStl && mode == 1);
    switch (view)
    {
    case PD_LANG_FBD:
        return iec ? PD_EDITOR_IEC_FBD : PD_EDITOR_FBD;
    case PD_LANG_LAD:
        return iec ? PD_EDITOR_IEC_LD : PD_EDITOR_LAD;
    case PD_LANG_STL:
        return iec ? PD_EDITOR_IEC_STL : PD_EDITOR_STL;
    default:
        return PD_EDITOR_NONE;
    }
}

// Brings the editor of kind 1 to 5 forward and, for the program editor, first switches its
// language if the view asks for another one. The switch comes before the frame is looked up, so it
// takes effect even when no program editor window is open.
void PdViewCommands::ActivateEditor(int nEditorKind, LANGUAGE view)
{
    if (nEditorKind <= 0 || nEditorKind > 5)
    {
        // No editor: the frame's own menu, no find target, and every pending edit stored.
        PdFindData(nullptr, 0);
        m_frame.CommitEditorEdits();
        return;
    }
    if (nEditorKind == 1)
    {
        CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
        // A missing machine object or a missing value counts as 0, which keeps an own-set editor
        // in its own family.
        const int enableStl = machine ? machine->m_Product.m_Version.m_General.ReadIntValue("EnableSTL", 0) : 0;
        const auto current = static_cast<PROGRAMMING_EDITOR>(PdGetEditor());
        const PROGRAMMING_EDITOR target = GetTargetEditorCode(current, view, enableStl, PdGetProgrammingMode());
        // The order of the two tests matters: the user is asked about lost undo steps only when
        // the language really changes. A refusal skips the switch, but the editor still comes
        // forward in its old language.
        if (target != current && ConfirmUndoEnds())
            SwitchEditor(target);
    }
    PdChildFrame* frame = PdChildFrame::FindByEditorKind(nEditorKind);
    if (!frame)
        return;
    // A frame with a document that has not been shown yet gets the normal show command. A frame
    // shown before goes through the other branch, which also restores it from minimized and makes
    // it the find target.
    if (auto* doc =
            dynamic_cast<PdDocument*>(m_frame.App() ? m_frame.App()->GetEditorDocument(nEditorKind - 1) : nullptr);
        doc && !frame->m_bShown)
    {
        frame->ShowChildWindow(kShowNormal);
    }
    else
    {
        QMdiSubWindow* sub = SubWindowOfFrame(frame);
        // The restore has to come before the plain show below, which is issued for minimized and
        // open windows alike.
        if (sub && sub->isMinimized())
            frame->ShowChildWindow(kRestore);
        frame->m_bShown = 1;
        frame->ShowChildWindow(kShow);
        frame->ActivateFindTarget();
    }
    m_frame.Window().MDIActivate(frame);
}

// Tells whether a language switch may go ahead: true when no program unit has an undo step,
// otherwise the user's answer to the question. Pending edits are stored first so that the check
// sees the units in their final state.
bool PdViewCommands::ConfirmUndoEnds()
{
    m_frame.CommitEditorEdits();
    bool steps = false;
    const WORD count = PdGetObjectCount(1003);
    for (WORD i = 0; i < count && !steps; ++i)
    {
        int available = 0;
        // The call has to succeed and report a nonzero value for a unit to count. The loop ends at
        // the first such unit, since one is enough to ask the question.
        steps = TAB_IsUndoAvailable(PdGetObjectId(1003, i), available) == 0 && available != 0;
    }
    if (!steps)
        return true;
    return AfxMessageBox(PdLoadText(16950), MB_OKCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) == IDOK;
}

// Carries out a switch that the caller has already confirmed. The order is fixed: the blocks are
// compiled while the project still has the old editor, then the new editor is set and the units
// prepared for it, and only then are the networks built again and the windows refreshed.
void PdViewCommands::SwitchEditor(PROGRAMMING_EDITOR editor)
{
    // Program status is turned off before the blocks are compiled and the networks it displays are
    // replaced.
    if (PdIsProgramStatusOn())
        m_frame.Window().SendMessage(WM_PD_STATUS_OFF, 0, 0);
    m_frame.GetOutputWindow().Clear();
    unsigned short errors = 0;
    // The error count is not consulted afterwards, so blocks that do not compile do not hold up
    // the switch. The output window was cleared just before, which keeps messages of earlier runs
    // out of it.
    m_frame.Plc().CompileProgramBlocks(errors, 1);
    // The project's language is its editor's (the model derives one from the other): setting
    // the editor once is what makes the networks be built again in its language.
    if (const long status = PRJ_SetEditor(editor); status < 0)
        PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
    // The units are prepared after the project has its new editor and before ReverseCompileAll
    // goes through them. Negative values are failures here; zero and positive ones let the switch
    // go on.
    if (const long status = POU_PrepPousForEditor(editor); status < 0)
        PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
    ReverseCompileAll();
    // While editing in run mode, the rebuilt program also needs its post-compile step. Here any
    // nonzero status is a failure, unlike the calls above, where just negative ones are.
    if (PdInRunModeEdit())
    {
        unsigned short postErrors = 0;
        if (const LONG status = m_frame.Plc().PostCompile(postErrors); status != 0)
            PdThrowStatus(status, __LINE__, PD_SOURCE_FILE);
        m_frame.ShowLog();
    }
    // The panes are chosen by the state after the switch: status panes while some status is still
    // on or run mode edit is active, editor panes otherwise.
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        m_frame.ShowStatusPanes();
    else
        m_frame.ShowEditorPanes();
    if (PdTree* tree = m_frame.GetTreeBar())
        tree->RelabelTree();
    m_frame.RefreshAll(4);
    m_frame.UpdateInstructionToolBar();
    // The program editor's window is named after the language it now shows.
    const CString title = PdGetEditorName();
    // The title is set in two places, the document and the frame's widget, and either may be
    // absent when the program editor is not open.
    if (CDocument* doc = m_frame.App() ? m_frame.App()->GetEditorDocument(0) : nullptr)
        doc->SetTitle(title);
    if (PdChildFrame* frame = PdChildFrame::FindByEditorKind(1); frame && frame->GetWidget())
        frame->GetWidget()->setWindowTitle(ZelQString(title));
}

// Builds the networks of each program unit again from its compiled form, in the language the
// project's editor now has. SwitchEditor therefore calls it after PRJ_SetEditor and
// POU_PrepPousForEditor.
LONG PdViewCommands::ReverseCompileAll()
{
    CWaitCursor wait;
    m_frame.CommitEditorEdits();
    // The count is taken after the edits are stored; it sets both the loop's end and the length of
    // the progress display, which moves one step per rebuilt unit.
    const WORD count = PdGetObjectCount(1003);
    m_frame.BeginStatusProgress(0, count, 1);
    for (WORD i = 0; i < count; ++i)
    {
        const Pd_ID unit = PdGetObjectId(1003, i);
        // The first negative status ends the run and is returned. Units before it are already
        // rebuilt, and the ones after it are left as they were.
        if (const long status = POU_ReverseCompilePou(unit); status < 0)
            return static_cast<LONG>(status);
        m_frame.StepStatusProgress();
    }
    m_frame.ClearStatusProgress();
    // The cross reference gets its time stamp after the last unit has been rebuilt, so a run that
    // ended early does not reach this line.
    XREF_SetTimeStamp();
    m_frame.ShowLog();
    return 0;
}

// Stores the editor kinds from the rearmost window to the active one, so that reopening them in
// array order ends with the active one on top.
void PdViewCommands::SaveEditorWindowOrder()
{
    // The active window is reopened last (on top); the ones behind it before it.
    std::array<BYTE, 5> order = {5, 2, 3, 4, 1};
    const std::vector<PdChildFrame*> frames = FramesInWindowOrder(m_frame.Window().GetMdiArea());
    for (std::size_t k = 0; k < frames.size() && k < 5; ++k)
    {
        const int kind = frames[k]->GetEditorKind();
        // Frames arrive front to back and are written from the end of the array. With kinds 1, 3,
        // 2, 4, 5 from front to back, order becomes 5, 4, 2, 3, 1. A kind outside 1 to 5 leaves
        // the default at its position.
        if (kind >= 1 && kind <= 5)
            order[4 - k] = static_cast<BYTE>(kind);
    }
    PdSaveEditorWindowOrder(order);
}

void PdViewCommands::OnGoToLocation(const EVENT_PATH_UNION* pRecord)
{
    ShowObjectLocation(pRecord, 1);
}

// Turns an event's path record into an editor slot and a navigation target, opens that editor if
// needed, brings it forward and has its document select the place. A null record, a missing
// application or an unlisted path type ends the call without effect.
void PdViewCommands::ShowObjectLocation(const EVENT_PATH_UNION* pRecord, LPARAM lValue)
{
    if (!pRecord || !m_frame.App())
        return;
    PdNavigationTarget target;
    // The slot picks the template and document, while target.kind tells the document what sort of
    // place is meant. The two are numbered separately: the status chart is slot 2 with kind 4, the
    // data block slot 1 with kind 5.
    int slot = -1;
    switch (pRecord->pathType)
    {
    case EVENT_PATH_LAD:
    case EVENT_PATH_FBD:
        slot = 0;
        // Ladder and FBD records share one layout in the union, so one branch reads both, and the
        // path type itself tells them apart in the target.
        target.kind = static_cast<int>(pRecord->pathType);
        target.id = pRecord->ladFbd.pouId;
        target.network = pRecord->ladFbd.network;
        target.row = pRecord->ladFbd.row;
        target.column = pRecord->ladFbd.column;
        break;
    case EVENT_PATH_STL:
        slot = 0;
        target.kind = 1;
        target.id = pRecord->stl.pouId;
        target.network = pRecord->stl.network;
        // An STL place is a line within a network; it travels in the row, and the column keeps its
        // initial value.
        target.row = static_cast<LONG>(pRecord->stl.line);
        break;
    case EVENT_PATH_SYMBOL_TABLE:
        slot = 3;
        target.kind = 3;
        target.id = pRecord->other1.id;
        target.row = static_cast<LONG>(pRecord->other1.value);
        break;
    case EVENT_PATH_STATUS_CHART:
        slot = 2;
        target.kind = 4;
        target.id = pRecord->other1.id;
        target.row = static_cast<LONG>(pRecord->other1.value);
        break;
    case EVENT_PATH_DATA_BLOCK:
        slot = 1;
        target.kind = 5;
        target.id = pRecord->db.dbId;
        target.row = static_cast<LONG>(pRecord->db.line);
        break;
    case EVENT_PATH_SYSTEM_BLOCK:
        // The System Block is a modal sheet without a document to select in, so the record's value
        // chooses the initial block and the function is done once the sheet closes.
        OnSystemBlock(static_cast<int>(pRecord->other1.value));
        return;
    default:
        return;
    }
    PdMultiDocTemplate* pTemplate = m_frame.App()->GetEditorTemplate(slot);
    if (!pTemplate || !pTemplate->HasEditor())
    {
        ShowEditorNotAvailable(slot);
        return;
    }
    if (!m_frame.App()->GetEditorDocument(slot))
        m_frame.App()->OpenEditorWindow(slot);
    auto* doc = dynamic_cast<PdDocument*>(m_frame.App()->GetEditorDocument(slot));
    if (!doc)
        return;
    // PD_LANG_NONE keeps the program editor in its present language, so going to an event does not
    // start a recompile. The window comes forward before the selection is made in it.
    ActivateEditor(slot + 1, PD_LANG_NONE);
    doc->SelectObject(target, static_cast<int>(lValue));
}

// The simple way to bring an editor forward, used by the View menu: it shows and activates the
// frame but, unlike ActivateEditor, leaves the language and the find target alone. Kinds of 0 or
// less, and kinds without a frame, do nothing.
void PdViewCommands::BringUpEditor(int nEditorKind)
{
    PdChildFrame* frame = nEditorKind > 0 ? PdChildFrame::FindByEditorKind(nEditorKind) : nullptr;
    if (!frame)
        return;
    frame->ShowChildWindow(5);
    m_frame.Window().MDIActivate(frame);
}

void PdViewCommands::ShowEditorNotAvailable(int nKind)
{
    // Indexed by the editor slot, which has to be 0 to 4 as it is not checked here. Entry 0 is a
    // filler, because the program editor's name depends on its language and comes from
    // PdGetEditorName.
    static const UINT titles[5] = {0, 4702, 4709, 4705, 4708};
    const CString name = nKind == 0 ? PdGetEditorName() : PdLoadText(titles[nKind]);
    CString text;
    text.Format(PdLoadText(19200).GetString(), name.GetString());
    m_frame.SetMessageText(text);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
}

void PdViewCommands::OnSystemBlock(int nInitialBlock)
{
    SBSheet sheet(nInitialBlock, 1);
    // The tree is refreshed when the sheet is closed with OK; cancelling leaves it as it was.
    if (sheet.DoModal() == IDOK)
        m_frame.RefreshTree();
}

// Switches the operands between symbols and values under the project's time stamp lock. If the
// lock cannot be taken, the error is reported and nothing is switched or refreshed.
void PdViewCommands::ToggleSymbolicAddressing()
{
    m_frame.CommitEditorEdits();
    if (const long status = PRJ_SetTimeStampLock(1); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    OPRND_ADDRESS_MODE mode = 0;
    if (const long status = PRJ_GetAddressMode(&mode); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        mode = 0;
    }
    // Mode 1 means values are shown and mode 0 symbols. From 1 the operands become symbols and 0
    // is recorded; from 0 they become values and 1 is recorded. The mode is recorded only after a
    // successful switch, so it keeps matching the operands.
    long switched = mode == 1 ? PRJ_SwitchToSymbols() : PRJ_SwitchToValues();
    // The switch rewrites the operands; the mode it leads to is recorded too, so that the
    // next toggle goes back.
    if (switched >= 0)
        switched = PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(mode == 1 ? 0 : 1));
    if (switched < 0)
        PdReportError(IDS_PD_GENERAL, switched);
    // The views are refreshed while the lock is still held, and both the refresh and the release
    // happen after a failed switch too.
    m_frame.RefreshAll(19);
    if (const long status = PRJ_SetTimeStampLock(0); status < 0)
        PdReportError(IDS_PD_GENERAL, status);
}

// Applies the symbols anew and leaves the project in symbolic mode whichever mode it started from,
// where ToggleSymbolicAddressing would go to the opposite one.
void PdViewCommands::ApplySymbols()
{
    m_frame.CommitEditorEdits();
    const long locked = PRJ_SetTimeStampLock(1);
    if (locked < 0)
    {
        PdReportError(IDS_PD_GENERAL, locked);
    }
    else
    {
        OPRND_ADDRESS_MODE mode = 0;
        long status = PRJ_GetAddressMode(&mode);
        if (status >= 0 && mode == 1)
        {
            status = PRJ_SwitchToSymbols();
        }
        else if (status >= 0 && mode == 0)
        {
            // Operands that are already symbolic are first turned back into values, then into
            // symbols again, so that the present symbol definitions take hold. If the first step
            // fails, the second is not tried.
            status = PRJ_SwitchToValues();
            if (status >= 0)
                status = PRJ_SwitchToSymbols();
        }
        // Reached with a good status from either mode, so mode 0 is recorded once the operands are
        // symbols; after a failure the recorded mode stays as it was.
        if (status >= 0)
            status = PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(0));
        if (status < 0)
            PdReportError(IDS_PD_GENERAL, status);
    }
    m_frame.RefreshAll(19);
    // The lock goes also after a failed switch.
    if (locked >= 0)
        if (const long status = PRJ_SetTimeStampLock(0); status < 0)
            PdReportError(IDS_PD_GENERAL, status);
}
