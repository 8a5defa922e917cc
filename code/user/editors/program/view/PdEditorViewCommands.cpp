// The program editor view's commands, display settings, program status, find, go-to and
// bookmarks, and the network commands of PdPEView.
#include <ProgramEditor/view/PdEditorView.h>

#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>

#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdTabManager.h>
#include <EditorFramework/PdUndoRule.h>
#include <Ifaceset/object/StatusCode.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace
{

// The undo that could not take its step back: what the unit keeps and that its list is gone.
constexpr UINT IDS_PE_UNDO_FAULT = 4750;

// These are the content types IsPasteAvailable reports, as far as this view tells them apart.
// Networks are pasted by the view itself, a POU is handed to the main frame, and other content is
// left to the focused part.
constexpr LONG kClipNetworks = 2;
constexpr LONG kClipPou = 3;
// Counts the repeated StatusOn calls after the first one, so a single start makes at most 1 + 4 =
// 5 calls.
constexpr int kMaxStatusRounds = 4;

// A password the user typed leaves no copy behind.
void WipeStatusPassword(CString& password)
{
    const int length = password.GetLength();
    if (length == 0)
        return;
    // The pointer is volatile because nothing reads the text after these writes. Through a plain
    // pointer the compiler could drop them as dead stores, and the characters would stay in
    // memory.
    volatile char* text = password.GetBuffer(length);
    for (int i = 0; i < length; ++i)
        text[i] = '\0';
    // The buffer is given back with length 0, so the caller's string is empty afterwards and not a
    // run of null characters.
    password.ReleaseBuffer(0);
}

// The location type of a part kind and back.
LONG PELocationTypeOfKind(int nKind)
{
    // Four code kinds share type 4, so the type alone doesn't lead back to one kind.
    // GoToFoundLocation picks the kind for 4 from the unit and the editor in use. A kind without a
    // type gives 0, for which GoToFoundLocation moves nothing.
    switch (nKind)
    {
    case PE_PART_POU_COMMENT:
        return 1;
    case PE_PART_TITLE:
        return 2;
    case PE_PART_COMMENT:
        return 3;
    case PE_PART_LAD:
    case PE_PART_FBD:
    case PE_PART_STL:
    case PE_PART_STL_STATUS:
        return 4;
    case PE_PART_SIT:
        return 5;
    default:
        return 0;
    }
}

} // namespace

void PdEditorView::BindCommands()
{
    // The rule is captured by value because the handler outlives this call. It runs anew at each
    // update of the command, so it must read the current state and not values taken while binding.
    auto enable = [this](UINT id, std::function<BOOL()> rule)
    { OnUpdateCommandUI(id, [rule](CCmdUI* ui) { ui->Enable(rule()); }); };
    // The part is looked up at each call and not kept, since the focus moves between parts after
    // the binding. The result can be null, so each rule tests it before use.
    auto focused = [this]() { return GetFocusedPart(); };

    OnCommand(ID_PE_EDIT_CUT, [this] { OnCut(); });
    enable(ID_PE_EDIT_CUT,
           [this, focused]() -> BOOL
           {
               PEBaseCtrl* part = focused();
               return !IsReadOnly() && (HasRange() || (part && part->CanCut()));
           });
    OnCommand(ID_PE_EDIT_COPY, [this] { OnCopy(); });
    // Copy changes nothing, so unlike cut it is not tied to IsReadOnly. It is only held back while
    // program status is on.
    enable(ID_PE_EDIT_COPY,
           [this, focused]() -> BOOL
           {
               PEBaseCtrl* part = focused();
               return !PEGetShell().IsProgramStatusOn() && (HasRange() || (part && part->CanCopy()));
           });
    OnCommand(ID_PE_EDIT_PASTE, [this] { OnPaste(); });
    enable(ID_PE_EDIT_PASTE,
           [this, focused]() -> BOOL
           {
               if (IsReadOnly())
                   return FALSE;
               int available = 0;
               LONG type = 0;
               // Networks on the clipboard can be pasted whatever part has the focus, so they are
               // tested first. A failed query counts as no networks here and leaves the answer to
               // the focused part, without a message from an enabling rule.
               if (PEGetModel().IsPasteAvailable(available, type) == 0 && available && type == kClipNetworks)
                   return TRUE;
               PEBaseCtrl* part = focused();
               return part && part->CanPaste();
           });
    OnCommand(ID_PE_EDIT_SELECT_ALL, [this] { OnSelectAll(); });
    enable(ID_PE_EDIT_SELECT_ALL, [this]() -> BOOL { return !IsReadOnly(); });
    // Undo is the typing's while a text field of the editor with typing of its own has the
    // focus, else the unit's.
    auto typing = [this]() -> QWidget*
    {
        QWidget* focus = QApplication::focusWidget();
        QWidget* own = GetWidget();
        if (!focus || !own || !own->isAncestorOf(focus))
            return nullptr;
        return TypingUndoField(focus);
    };
    // The two undo lists are kept apart by the editor entry: it returns a field only while that
    // field has typing of its own, and null otherwise. The editable rule and OnUndo both ask
    // IsReadOnly, so the command and its handler agree.
    PdBindUndo(*this, ID_PE_EDIT_UNDO,
               {.editor = typing,
                .editable = [this] { return !IsReadOnly(); },
                .available = [this](int& available) { return PEGetModel().IsUndoAvailable(m_pouId, available); },
                .editorUndo =
                    [this, typing]
                {
                    // A title or comment stores what it gives back, as its own typing does.
                    if (auto* text = dynamic_cast<PETextBaseCtrl*>(GetFocusedPart()))
                        text->Undo();
                    else
                        PdEditorUndo(typing());
                },
                .undo = [this] { OnUndo(); },
                .report = [this](LONG status) { ReportError(status); }});
    OnCommand(ID_PE_DELETE_SELECTION, [this] { OnDeleteSelection(); });
    enable(ID_PE_DELETE_SELECTION,
           [this, focused]() -> BOOL
           {
               PEBaseCtrl* part = focused();
               return !IsReadOnly() && (HasRange() || (part && part->CanDelete()));
           });
    OnCommand(ID_PE_POU_COMMENTS, [this] { ToggleDisplaySetting("POUCommentsVisible", PE_PART_POU_COMMENT, TRUE); });
    // Always offered while the view is active (the main frame greys it without one).
    OnUpdateCommandUI(ID_PE_POU_COMMENTS,
                      [](CCmdUI* ui)
                      {
                          ui->Enable(TRUE);
                          ui->SetCheck(PEReadSetting("POUCommentsVisible", 1) ? 1 : 0);
                      });
    // Bookmarks are set and searched from the cursor, not from a range, so all four commands are
    // off while a range is selected.
    for (UINT id : {ID_PE_TOGGLE_BOOKMARK, ID_PE_NEXT_BOOKMARK, ID_PE_PREV_BOOKMARK, ID_PE_REMOVE_BOOKMARKS})
        enable(id, [this]() -> BOOL { return !HasRange(); });
    OnCommand(ID_PE_TOGGLE_BOOKMARK, [this] { OnToggleBookmark(); });
    OnCommand(ID_PE_NEXT_BOOKMARK, [this] { GoToBookmark(TRUE); });
    OnCommand(ID_PE_PREV_BOOKMARK, [this] { GoToBookmark(FALSE); });
    OnCommand(ID_PE_REMOVE_BOOKMARKS, [this] { OnRemoveAllBookmarks(); });

    // The POU as a project object: the tab manager and the main frame do the work.
    auto manager = [this]() { return PdTabManager::FromPane(this); };
    for (UINT id : {ID_PE_DELETE_SUBROUTINE, ID_PE_DELETE_BLOCK})
    {
        OnCommand(id,
                  [this, manager]
                  {
                      if (!PdGetEditorHost().CanDelete(m_pouId))
                          return;
                      // The message is posted, not sent, so this handler doesn't wait for the tab
                      // manager to act on it. The unit's id travels in two halves, the type in
                      // WPARAM and the offset in LPARAM.
                      if (PdTabManager* tabs = manager())
                          tabs->PostMessage(0x8017, static_cast<WPARAM>(m_pouId.type), m_pouId.offset);
                  });
        enable(id, [this]() -> BOOL { return PdGetEditorHost().CanDelete(m_pouId); });
    }
    OnCommand(ID_PE_RENAME,
              [this, manager]
              {
                  if (PdTabManager* tabs = manager(); tabs && !IsReadOnly())
                      tabs->RenameActiveTab();
              });
    enable(ID_PE_RENAME,
           [this, manager]() -> BOOL
           {
               PdTabManager* tabs = manager();
               int active = -1;
               // GetActiveTab has to come before CanRenameTab, because it fills in the index that
               // CanRenameTab is asked about. The short-circuit also keeps a null manager from
               // being used.
               return tabs && tabs->GetActiveTab(active) && tabs->CanRenameTab(active) && !IsReadOnly();
           });
    OnCommand(ID_PE_OBJECT_CUT,
              [this]
              {
                  if (!IsReadOnly())
                      PdGetEditorHost().CutObject(m_pouId);
              });
    enable(ID_PE_OBJECT_CUT, [this]() -> BOOL { return PdGetEditorHost().CanCut(m_pouId); });
    OnCommand(ID_PE_OBJECT_COPY,
              [this]
              {
                  if (PdGetEditorHost().CanCopy(m_pouId) && !IsReadOnly())
                      PdGetEditorHost().CopyObject(m_pouId);
              });
    enable(ID_PE_OBJECT_COPY, [this]() -> BOOL { return PdGetEditorHost().CanCopy(m_pouId); });
    // The number passed here depends on whether the unit is a data block and must be the same one
    // the enabling rule below asks about. Otherwise the command would be offered for one kind of
    // object and paste another.
    OnCommand(ID_PE_OBJECT_PASTE, [this] { PdGetEditorHost().PasteObject(PEIsDataBlock(m_pouId) ? 5001 : 1003); });
    enable(ID_PE_OBJECT_PASTE,
           [this]() -> BOOL
           {
               int available = 0;
               // The query succeeds with 0 and gives its answer in the second argument, so both
               // are needed: status 0 with available still 0 means there is nothing to paste.
               return PdGetEditorHost().IsObjectPasteAvailable(PEIsDataBlock(m_pouId) ? 5001 : 1003, available) == 0 &&
                      available && !PdGetEditorHost().IsAnyStatusOn();
           });
    OnCommand(ID_PE_NEXT_TAB,
              [manager]
              {
                  if (PdTabManager* tabs = manager())
                      tabs->NextTab();
              });
    OnCommand(ID_PE_PREV_TAB,
              [manager]
              {
                  if (PdTabManager* tabs = manager())
                      tabs->PreviousTab();
              });
}

// Finishes an insertion once the model and m_table agree on the networks. The range goes first,
// because its numbers were chosen before the insertion and would now cover other networks.
void PdEditorView::AfterNetworkChange()
{
    ClearRange();
    OnDocumentHint(0);
}

// With a range the networks are cut through the model; without one the focused part cuts its own
// content. The model goes first and the view follows only on success, so a refused cut leaves the
// range, the table and the cursor as they were.
void PdEditorView::OnCut()
{
    if (IsReadOnly())
        return;
    CWaitCursor wait;
    if (!HasRange())
    {
        if (PEBaseCtrl* part = GetFocusedPart())
            part->Cut();
        return;
    }
    int start = 0;
    int count = 0;
    GetRangeArgs(start, count);
    if (const LONG rc = PEGetModel().CutNet(m_pouId, start, static_cast<WORD>(count)); rc != 0)
    {
        ReportError(rc);
        return;
    }
    // The range's first network has to be read before RemoveNetworks and ClearRange change the
    // selection, as the cursor is placed by it further down.
    const int first = m_table.SelectionFirst();
    // If the cut took every network, one is inserted at 0, because a unit is never left without a
    // network. A failure here is reported, but the view is still brought up to date, since the cut
    // itself has been made.
    if (GetNetworkCount() <= 0)
    {
        if (const LONG rc = PEGetModel().InsNet(m_pouId, 0, 1); rc != 0)
            ReportError(rc);
    }
    if (count > 0)
        m_table.RemoveNetworks(first, count);
    ClearRange();
    // The cursor stays at the place of the cut unless that now lies past the end. With networks 0
    // to 4 and a cut of 3 and 4, the last one left is 2, so min(3, 2) puts the cursor on 2.
    m_cursor = PECursorLocation{std::min(first, std::max(GetLastNetwork(), 0)), PE_PART_TITLE, 0, 0, 0};
    OnDocumentHint(0);
}

// Copying works in a read-only unit too, so IsReadOnly is not asked. The range stays selected, as
// nothing in the unit has changed.
void PdEditorView::OnCopy()
{
    CWaitCursor wait;
    if (!HasRange())
    {
        if (PEBaseCtrl* part = GetFocusedPart())
            part->Copy();
        return;
    }
    int start = 0;
    int count = 0;
    GetRangeArgs(start, count);
    if (const LONG rc = PEGetModel().CopyNet(m_pouId, start, static_cast<WORD>(count)); rc != 0)
        ReportError(rc);
}

void PdEditorView::OnPaste()
{
    if (IsReadOnly())
        return;
    CWaitCursor wait;
    int available = 0;
    LONG type = 0;
    if (const LONG rc = PEGetModel().IsPasteAvailable(available, type); rc != 0)
    {
        ReportError(rc);
        return;
    }
    // A whole POU can't go into the unit that is open, so the main frame gets a command for it and
    // the view changes nothing itself.
    if (available && type == kClipPou)
    {
        PEGetShell().SendToMainFrame(WM_COMMAND, 33356, 0);
        return;
    }
    PEBaseCtrl* part = GetFocusedPart();
    // Content that isn't networks belongs to the focused part. Without a focused part nothing
    // happens and no error is shown.
    if (!available || type != kClipNetworks)
    {
        if (part)
            part->Paste();
        return;
    }
    // The networks go in front of the range, or of the network with the cursor.
    int position = HasRange() ? m_table.SelectionFirst() : part ? part->GetNetwork() : m_cursor.network;
    // The position is cast to WORD below, where -1 would turn into 65535, so a negative one has to
    // stop here.
    if (position < 0)
    {
        ReportError(PE_SC_NO_POSITION);
        return;
    }
    // Selected networks are replaced, not just preceded. With networks 2 to 4 selected the model
    // gets position 2 and replaced 3; without a range, or with a range that holds no network,
    // replaced is 0 and the paste only inserts.
    const int replaced = HasRange() && m_table.SelectionHasNetworks() ? m_table.SelectionCount() : 0;
    if (const LONG rc = PEGetModel().PasteNet(m_pouId, static_cast<WORD>(position), static_cast<WORD>(replaced));
        rc != 0)
    {
        ReportError(rc);
        return;
    }
    // Only the replaced networks are taken out of the table, and only after the model has accepted
    // the paste.
    if (replaced > 0)
        m_table.RemoveNetworks(position, replaced);
    ClearRange();
    m_cursor = PECursorLocation{position, PE_PART_TITLE, 0, 0, 0};
    OnDocumentHint(0);
}

void PdEditorView::OnSelectAll()
{
    if (IsReadOnly())
        return;
    // The range begins at -1, one before the first network, and ends at the last index: with 5
    // networks it runs from -1 to 4. Code that takes a range start must therefore allow for a
    // negative value.
    SelectRange(-1, GetNetworkCount() - 1);
    OnDocumentHint(0);
}

// Decides whose undo applies to the focused widget. Only line edits and plain text edits can
// qualify, and one that belongs to a PETextBaseCtrl must also report typing of its own. Null means
// the unit's undo list is used.
QWidget* PdEditorView::TypingUndoField(QWidget* pFocus)
{
    if (!qobject_cast<QLineEdit*>(pFocus) && !qobject_cast<QPlainTextEdit*>(pFocus))
        return nullptr;
    if (auto* text = dynamic_cast<PETextBaseCtrl*>(CWnd::FromWidget(pFocus)); text && !text->HasOwnTyping())
        return nullptr;
    return pFocus;
}

void PdEditorView::OnUndo()
{
    if (IsReadOnly())
        return;
    // With the unit's undo list used up there is nothing to give back: the model takes a
    // request for it as an internal error, so it is not asked.
    int available = 0;
    // A failed query is treated like an empty list: a beep, with no error message and no call to
    // Undo.
    if (PEGetModel().IsUndoAvailable(m_pouId, available) != 0 || !available)
    {
        MessageBeep(MB_OK);
        return;
    }
    CWaitCursor wait;
    // The path goes in with only the unit's id set and is used after the call as the place to
    // show, which is why it is passed on to GoToFoundLocation.
    EDT_PATH path;
    path.id = m_pouId;
    EDT_UNDO_EVENT event = 0;
    LONG rc = 0;
    try
    {
        rc = PEGetModel().Undo(path, event);
    }
    catch (const CStatusException& fault)
    {
        // The model found the step it was to take back not as it left it: the unit keeps what
        // it holds now, its undo list goes, and the user hears why. Whatever the view cannot
        // read after that is a fault of the program (not caught here).
        PEGetModel().FlushUndo(m_pouId);
        // The undo list has been flushed by now. A failure to close the network is reported but
        // doesn't end the recovery, because the table must still be rebuilt from what the model
        // now holds.
        if (const LONG closed = PEGetModel().CloseCurrentNetwork(); closed != 0)
            ReportError(closed);
        ClearRange();
        m_table.SetCount(0);
        m_table.SetCount(GetNetworkCount());
        OnDocumentHint(0);
        AfxMessageBox(PEGetShell().LoadText(static_cast<UINT>(fault.GetStatusCode())) + "\n\n" +
                          PEGetShell().LoadText(IDS_PE_UNDO_FAULT),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // A status returned without an exception only means that the step was refused. It is reported,
    // and the table, the range and the cursor stay untouched.
    if (rc != 0)
    {
        ReportError(rc);
        return;
    }
    // An undone change may have brought networks back or taken them away (a deletion, a
    // language switch, a block of text): the view measures the unit afresh before it shows
    // the place.
    ClearRange();
    // This must come before GoToFoundLocation, which would otherwise place the cursor by a table
    // that still counts the networks as they were before the undo.
    m_table.SetCount(0);
    m_table.SetCount(GetNetworkCount());
    OnDocumentHint(0);
    GoToFoundLocation(path);
}

void PdEditorView::OnDeleteSelection()
{
    if (IsReadOnly())
        return;
    CWaitCursor wait;
    if (!HasRange())
    {
        if (PEBaseCtrl* part = GetFocusedPart())
            part->Delete();
        return;
    }
    // A range goes as the Delete key takes it: a unit never stays without a network.
    OnDeleteNetwork();
}

// Inserts as many networks as the range covers, or one at the focused part. A range from 2 to 4
// gives position 2 and count 3. With neither a range nor a focused part nothing is inserted.
void PdEditorView::OnInsertNetwork()
{
    if (IsReadOnly())
        return;
    int position = 0;
    int count = 1;
    if (HasRange())
    {
        position = m_table.SelectionFirst();
        count = m_table.SelectionCount();
    }
    else if (PEBaseCtrl* part = GetFocusedPart())
    {
        // The POU comment stands outside the networks and gives no position to insert at. The rule
        // that enables the command in PdPEView excludes it as well.
        if (part->GetKind() == PE_PART_POU_COMMENT)
            return;
        position = part->GetNetwork();
    }
    else
    {
        return;
    }
    if (const LONG rc = PEGetModel().InsNet(m_pouId, static_cast<WORD>(position), static_cast<WORD>(count)); rc != 0)
    {
        ReportError(rc);
        return;
    }
    // The table takes the same position and count as the model, and only after the model has
    // accepted them, so that its entries keep matching the network numbers.
    m_table.InsertNetworks(position, count);
    AfterNetworkChange();
}

// Also serves OnDeleteSelection when there is a range. Without one it deletes a single network,
// taken from the focused part or else from the cursor, so unlike an insertion it can go on with no
// part focused.
void PdEditorView::OnDeleteNetwork()
{
    if (IsReadOnly())
        return;
    CWaitCursor wait;
    int start = 0;
    int count = 1;
    if (HasRange())
    {
        GetRangeArgs(start, count);
    }
    else if (PEBaseCtrl* part = GetFocusedPart())
    {
        start = part->GetNetwork();
    }
    else
    {
        start = m_cursor.network;
    }
    if (const LONG rc = PEGetModel().DelNet(m_pouId, start, static_cast<WORD>(count)); rc != 0)
    {
        ReportError(rc);
        return;
    }
    // The model gets start as it is, but the table and the cursor count networks from 0, so a
    // negative start is raised to 0 for them.
    const int first = std::max(start, 0);
    if (GetNetworkCount() <= 0)
    {
        if (const LONG rc = PEGetModel().InsNet(m_pouId, 0, 1); rc != 0)
            ReportError(rc);
    }
    if (count > 0)
        m_table.RemoveNetworks(first, count);
    ClearRange();
    m_cursor = PECursorLocation{std::min(first, std::max(GetLastNetwork(), 0)), PE_PART_TITLE, 0, 0, 0};
    OnDocumentHint(0);
}

// A setting that was never written reads as 1, so the first toggle hides the parts. All three
// display commands go through here, each with its own setting name and part kind.
void PdEditorView::ToggleDisplaySetting(LPCSTR name, int nKind, BOOL bNotifyFind)
{
    const int value = PEReadSetting(name, 1);
    // When the parts are about to be hidden, a cursor inside one would point at something no
    // longer shown. It moves to the title of the same network before the layout is refreshed.
    if (value && m_cursor.kind == nKind)
        m_cursor = PECursorLocation{m_cursor.network, PE_PART_TITLE, 0, 0, 0};
    PEWriteSetting(name, value ? 0 : 1);
    OnDocumentHint(15);
    if (bNotifyFind)
        PEGetShell().SendToMainFrame(WM_PE_MF_FIND_REFRESH, 0, 0);
}

void PdEditorView::OnCreateStatusChart()
{
    int first = 0;
    int last = 0;
    if (HasRange())
    {
        first = m_table.SelectionFirst();
        last = m_table.SelectionLast();
    }
    else if (PEBaseCtrl* part = GetFocusedPart(); part && part->CanDelete())
    {
        first = last = part->GetNetwork();
    }
    else
    {
        return;
    }
    Pd_ID chart;
    if (const LONG rc = PEGetModel().CreateChart(m_pouId, static_cast<WORD>(first), static_cast<WORD>(last), chart);
        rc != 0)
    {
        ReportError(rc);
        return;
    }
    // CreateChart has filled in the new chart's id, so opening it must wait until the status has
    // been checked.
    PEGetShell().OpenObject(chart);
    PEGetShell().SendToMainFrame(WM_PE_MF_OPEN_OBJECT, static_cast<WPARAM>(chart.type), chart.offset);
}

void PdEditorView::OnToggleBookmark()
{
    int set = 0;
    const WORD network = static_cast<WORD>(m_cursor.network);
    // In a data block each row can carry its own bookmark. Elsewhere a bookmark belongs to the
    // whole network, so the row is fixed at 0; with the cursor's row, a second toggle from another
    // line would miss the bookmark already set.
    const WORD row = static_cast<WORD>(PEIsDataBlock(m_pouId) ? m_cursor.row : 0);
    if (const LONG rc = PEGetModel().GetBookmark(m_pouId, network, row, set); rc != 0)
    {
        ReportError(rc);
        return;
    }
    if (const LONG rc = PEGetModel().SetBookmark(m_pouId, network, row, set ? 0 : 1); rc != 0)
        ReportError(rc);
    Relayout(1);
}

void PdEditorView::OnRemoveAllBookmarks()
{
    CWaitCursor wait;
    if (const LONG rc = PEGetModel().DeleteAllBookmarks(m_pouId); rc != 0)
        ReportError(rc);
    Relayout(1);
}

BOOL PdEditorView::GoToBookmark(BOOL bNext)
{
    CWaitCursor wait;
    // These variables go in as the place to search from and come back as the place found. The
    // unit's id is copied for that reason, so that m_pouId stays unchanged.
    Pd_ID pou = m_pouId;
    WORD network = static_cast<WORD>(m_cursor.network);
    WORD line = static_cast<WORD>(m_cursor.row);
    int found = 0;
    const LONG rc = bNext ? PEGetModel().FindNextBookmark(pou, network, line, found)
                          : PEGetModel().FindPrevBookmark(pou, network, line, found);
    if (rc != 0)
    {
        PEReportFailure(4695, rc);
        return FALSE;
    }
    // TRUE here means there is nothing more to do, not that the cursor moved. FALSE stands for a
    // failure or for a bookmark in another unit.
    if (!found)
        return TRUE;
    // A bookmark in another POU is the tab manager's to show.
    if (pou.type != m_pouId.type || pou.offset != m_pouId.offset)
        return FALSE;
    if (PEIsDataBlock(m_pouId))
        MoveCursor(network, PE_PART_STL, line, 0, 0, TRUE, TRUE);
    else
        MoveCursor(network, PE_PART_TITLE, 0, 0, 0, TRUE, TRUE);
    SetFocus();
    return TRUE;
}

// Program status ---------------------------------------------------------------------------

int PdEditorView::ToggleProgramStatus()
{
    // Returns 1 when the status was switched and 0 when it was not, whether through an error or
    // because the user cancelled a question. A cancel gives no message.
    IPEShell& shell = PEGetShell();
    IPEModel& model = PEGetModel();
    LONG rc = 0;
    if (shell.IsProgramStatusOn())
    {
        rc = model.StatusOff();
    }
    else
    {
        // Both calls must come before the start: CommitEdit ends an edit still open in the view,
        // and UpdateStatusRegion fills m_statusRegion, which the next line copies.
        CommitEdit();
        UpdateStatusRegion();
        STAT_RECTANGLE region = m_statusRegion;
        void* window = GetSafeHwnd();
        int retry = 0;
        int confirmed = 0;
        bool passwordGiven = false;
        SYSTEMTIME plcCreated{};
        SYSTEMTIME plcModified{};
        rc = model.StatusOn(window, m_pouId, region, retry, confirmed, plcCreated, plcModified);
        // Each answer that asks for another call gets a bounded number of rounds.
        for (int round = 0; rc != 0 && round < kMaxStatusRounds; ++round)
        {
            if (rc == PE_SC_TIMESTAMP)
            {
                // The user ends the operation by cancelling the time-stamp question.
                if (!shell.ConfirmTimeStamp(shell.IsExecutionStatusOn(), plcCreated, plcModified))
                    return 0;
                // The answer holds for all later rounds of this start, so a password request that
                // follows doesn't bring the time-stamp question back.
                confirmed = 1;
            }
            else if (rc == PE_SC_CALL_AGAIN)
            {
                ReportError(rc);
                retry = confirmed = 1;
            }
            else if (rc == PE_SC_PASSWORD && !passwordGiven)
            {
                // One password per start: a controller that asks again refuses it.
                CString password;
                const BOOL entered = shell.EnterPassword(password);
                const LONG auth = entered ? model.Authorize(password) : 0;
                // The password is wiped right after its only use and before any of the returns
                // below, so the cancelled and the refused entry leave no copy in this string
                // either.
                WipeStatusPassword(password);
                if (!entered)
                    return 0;
                if (auth != 0)
                {
                    ReportError(auth);
                    return 0;
                }
                // The controller now gives what it refused: the start is made again as it was,
                // the comparison of the programs included (unless the user already answered it).
                passwordGiven = true;
            }
            else
            {
                // Other statuses end the loop, as does a second request for a password. The status
                // is then reported below.
                break;
            }
            // StatusOn gets a fresh copy of the region in each round, so nothing it may have
            // written to the last one is carried over.
            region = m_statusRegion;
            rc = model.StatusOn(window, m_pouId, region, retry, confirmed, plcCreated, plcModified);
        }
        // Reached with an error when the loop broke off or its rounds were used up. In both cases
        // the status has not started.
        if (rc != 0)
        {
            ReportError(rc);
            return 0;
        }
        // Only a controller that answered STOP is switched to RUN; a failed query is no answer.
        WORD mode = 1;
        if (const LONG modeRc = model.GetOpMode(mode); modeRc != 0)
            ReportError(modeRc);
        else if (mode == 0)
            shell.SendToMainFrame(WM_COMMAND, ID_PE_RUN, 0);
    }
    // A failed start has already returned above, so this reports a failure of StatusOff.
    if (rc != 0)
    {
        ReportError(rc);
        return 0;
    }
    if (shell.GetEditor() == PD_EDITOR_STL)
        OnDocumentHint(15);
    shell.SendToMainFrame(WM_PE_MF_REFRESH_ALL, 0, 0);
    return 1;
}

void PdEditorView::UpdateStatusRegion()
{
    if (!PEIsProgramUnit(m_pouId))
        return;
    STAT_RECTANGLE region;
    // The visible range may hold negative numbers when no network is in view or the view begins
    // above the first one; the region counts from 0.
    region.nFirstNetwork = std::max(m_nFirstStatus, 0);
    region.nLastNetwork = std::max(m_nLastStatus, 0);
    region.nFirstLine = 0;
    region.nLastLine = 0;
    // Line limits are worked out only for the STL editor. For the others both stay 0.
    if (PEGetShell().GetEditor() == PD_EDITOR_STL)
    {
        auto line = [this](int network, bool first)
        {
            PEBaseCtrl* part = GetPart(network, PE_PART_STL_STATUS);
            if (!part)
                return 0;
            const int value = first ? part->GetFirstStatusLine() : part->GetLastStatusLine();
            return value <= 1 ? 0 : value - 1;
        };
        region.nFirstLine = line(region.nFirstNetwork, true);
        region.nLastLine = line(region.nLastNetwork, false);
    }
    // The region is kept even while status is off, because ToggleProgramStatus reads it for the
    // next start. Only a running status is told of the change at once.
    m_statusRegion = region;
    if (!PEGetShell().IsProgramStatusOn())
        return;
    if (const LONG rc = PEGetModel().SetStatusRegion(GetSafeHwnd(), m_pouId, region); rc != 0)
        ReportError(rc);
}

void PdEditorView::OnStatusData()
{
    // A protected POU is not coloured, but the data is acknowledged all the same, so that the
    // status loop sends the next.
    if (PEGetShell().IsProgramStatusOn() && !IsProtected())
    {
        if (const LONG rc = PEGetModel().ColorStatus(); rc != 0)
            ReportError(rc);
        RepaintAll();
    }
    // This also runs after ColorStatus has failed. Returning early there would leave the data
    // unacknowledged and the display waiting.
    if (const LONG rc = PEGetModel().SetViewReady(1); rc != 0)
        ReportError(rc);
}

// Find, go-to and locations ---------------------------------------------------------------

EDT_PATH PdEditorView::GetCursorPath()
{
    EDT_PATH path;
    path.id = m_pouId;
    // The cursor may stand at a negative network, and a cast of -1 to WORD would give 65535, so it
    // is raised to 0 first. The region still tells which part is meant.
    path.network = static_cast<WORD>(std::max(m_cursor.network, 0));
    path.region = PELocationTypeOfKind(m_cursor.kind);
    path.element = -1;
    path.column = m_cursor.column;
    path.row = m_cursor.row;
    path.position = m_cursor.length;
    return path;
}

// Turns a location's region back into a part kind and moves the cursor there. Find, undo and the
// data block's go-to all end here. An unknown region leaves the cursor where it is.
void PdEditorView::GoToFoundLocation(const EDT_PATH& location)
{
    int kind = 0;
    switch (location.region)
    {
    case 1:
        kind = PE_PART_POU_COMMENT;
        break;
    case 2:
        kind = PE_PART_TITLE;
        break;
    case 3:
        kind = PE_PART_COMMENT;
        break;
    case 5:
        kind = PE_PART_SIT;
        break;
    case 4:
        // Region 4 only says that the place is in the code. A data block uses the STL kind, and
        // for other units the editor in use decides.
        kind = PEIsDataBlock(m_pouId) ? PE_PART_STL : GetCodeKindOfEditor();
        break;
    default:
        return;
    }
    if (!kind)
        return;
    MoveCursor(std::max<int>(location.network, 0), kind, location.row, location.column, location.position, FALSE,
               FALSE);
    Relayout(1);
    // In LAD and FBD the view itself takes the focus. The other kinds are parts with a text
    // position of their own, which has to be set in the part as well, after the Relayout.
    if (kind == PE_PART_LAD || kind == PE_PART_FBD)
    {
        SetFocus();
        return;
    }
    if (PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind))
        part->SetCursorLocation(m_cursor.row, m_cursor.column, m_cursor.length);
}

LONG PdEditorView::RunFind(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options, BOOL bReplace)
{
    IPEModel& model = PEGetModel();
    // Cleared before each search, so that TakeForeignMatch can't hand out a match left over from
    // an earlier one.
    m_bForeignMatch = FALSE;
    const Pd_IDType kind = PEIsDataBlock(m_pouId) ? 5002 : 1004;
    const BOOL stlStatus = PEGetShell().GetEditor() == PD_EDITOR_STL && PEGetShell().IsProgramStatusOn();
    EDT_PATH start = GetCursorPath();
    if (stlStatus && start.region == 4)
    {
        // The status display shows model line r as row r + 1.
        start.column = 0;
        start.row = std::max<LONG>(start.row - 1, 0);
    }
    if (bNewSearch)
    {
        if (const LONG rc = model.SetFindOptions(kind, options, start); rc != 0)
            return rc;
    }
    // The path goes in as the start and comes back as the match, so start stays available for the
    // comparison in the loop below.
    EDT_PATH found = start;
    LONG rc = bReplace ? model.Replace(kind, found) : model.Find(kind, found);
    while (rc == 0 && !bReplace && stlStatus && found.region == 4 && found.id.type == m_pouId.type &&
           found.id.offset == m_pouId.offset && found.network == start.network && found.row == m_cursor.row - 1)
    {
        // The match lies in the cursor's own line: search on from it.
        rc = model.Find(kind, found);
    }
    if (rc != 0)
    {
        if (bReplace)
        {
            // A length of 0 leaves no text marked after a replace that ended with a status, and
            // the part is given the same position so that it agrees with m_cursor.
            m_cursor.length = 0;
            Relayout(1);
            if (PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind))
                part->SetCursorLocation(m_cursor.row, m_cursor.column, 0);
        }
        else
        {
            OnDocumentHint(0);
        }
        return rc;
    }
    if (stlStatus && found.region == 4)
    {
        found.column = 0;
        found.row += 1;
    }
    // A match in another POU is shown by the tab manager, which activates its tab first.
    if (found.id.type != m_pouId.type || found.id.offset != m_pouId.offset)
    {
        // The result is still 0, so a caller can't tell a match in another unit from the status
        // alone. It has to ask TakeForeignMatch.
        m_foreignMatch = found;
        m_bForeignMatch = TRUE;
        return 0;
    }
    GoToFoundLocation(found);
    return 0;
}

LONG PdEditorView::Find(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options)
{
    return RunFind(bNewSearch, options, FALSE);
}

LONG PdEditorView::Replace(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options)
{
    return RunFind(bNewSearch, options, TRUE);
}

LONG PdEditorView::ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count)
{
    const Pd_IDType kind = PEIsDataBlock(m_pouId) ? 5002 : 1004;
    if (const LONG rc = PEGetModel().SetFindOptions(kind, options, GetCursorPath()); rc != 0)
        return rc;
    // The status is kept and returned only after the refresh, since some places may have been
    // replaced before a failure and the view must show them.
    const LONG rc = PEGetModel().ReplaceAll(kind, count);
    m_cursor.length = 0;
    Relayout(1);
    if (PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind))
        part->SetCursorLocation(m_cursor.row, m_cursor.column, 0);
    return rc;
}

BOOL PdEditorView::TakeForeignMatch(EDT_PATH& location)
{
    if (!m_bForeignMatch)
        return FALSE;
    // A match is handed out once. A second call returns FALSE and leaves the caller's location
    // unchanged until another search finds one.
    m_bForeignMatch = FALSE;
    location = m_foreignMatch;
    return TRUE;
}

void PdEditorView::GoTo(int nNumber)
{
    if (PEIsProgramUnit(m_pouId))
    {
        MoveCursor(nNumber, PE_PART_TITLE, 0, 0, 0, TRUE, TRUE);
        // The keys go to the network gone to: the part that had them may stand for another
        // network now that the view has scrolled. While the Go To sheet is active this makes
        // the part the window's focus, which it gets back when the sheet closes.
        PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind);
        if (part == nullptr)
        {
            int network = 0;
            int kind = 0;
            // The title may have no part to focus, so the part that follows the network number is
            // tried. NextPart can run on into the next network, and such a part is not accepted
            // because the keys would then go to the wrong network.
            m_table.NextPart(m_cursor.network, PE_PART_NET_NUMBER, &network, &kind);
            if (network == m_cursor.network)
                part = GetPart(network, kind);
        }
        if (part != nullptr)
        {
            short network = 0;
            int kind = 0;
            part->SetCursorLocation(0, 0, 0);
            // The cursor is read back from the part, so m_cursor holds the position the part
            // really took, and the kind of the part found and not the title asked for.
            part->GetCursorLocation(&network, &kind, &m_cursor.row, &m_cursor.column, &m_cursor.length);
            m_cursor.network = network;
            m_cursor.kind = kind;
            if (CWnd* wnd = PEGetPartWnd(part))
                wnd->SetFocus();
        }
        return;
    }
    // In a data block the number is a row, not a network. Region 4 with network 0 makes
    // GoToFoundLocation choose the STL part, and kRowEnd goes in as the position within the row.
    EDT_PATH location;
    location.id = m_pouId;
    location.network = 0;
    location.region = 4;
    location.row = nNumber;
    location.column = 0;
    location.element = -1;
    location.position = kRowEnd;
    GoToFoundLocation(location);
}

// PdPEView --------------------------------------------------------------------------------

PdPEView::PdPEView() = default;

// The count is asked from the model at each call and not stored, so it is right straight after a
// cut, an insertion or an undo. A failure is reported and gives 0.
int PdPEView::GetNetworkCount()
{
    WORD count = 0;
    if (const LONG rc = PEGetModel().GetNetCnt(m_pouId, count); rc != 0)
    {
        ReportError(rc);
        return 0;
    }
    return count;
}

int PdPEView::GetLastNetwork()
{
    WORD last = 0;
    if (const LONG rc = PEGetModel().GetLastNet(m_pouId, last); rc != 0)
    {
        ReportError(rc);
        return 0;
    }
    return last;
}

void PdPEView::BindCommands()
{
    PdEditorView::BindCommands();
    // The focused part decides whether the user is in the POU comment, and the cursor only when no
    // part has the focus. A selected range overrides both, because the commands then work on the
    // range.
    auto networkRule = [this]() -> BOOL
    {
        PEBaseCtrl* part = GetFocusedPart();
        const BOOL inPouComment =
            part ? part->GetKind() == PE_PART_POU_COMMENT : GetCursor().kind == PE_PART_POU_COMMENT;
        return !IsReadOnly() && !(!HasRange() && inPouComment);
    };
    // Import and export of the POU go to the main frame (the command handlers ask again).
    OnCommand(ID_PE_IMPORT,
              [this]
              {
                  if (PdGetEditorHost().CanImport(GetObjectId()))
                      PdGetEditorHost().ImportObject(GetObjectId().type);
              });
    OnCommand(ID_PE_EXPORT,
              [this]
              {
                  if (PdGetEditorHost().CanExport(GetObjectId()))
                      PdGetEditorHost().ExportObject(GetObjectId());
              });
    OnUpdateCommandUI(ID_PE_IMPORT, [this](CCmdUI* ui) { ui->Enable(PdGetEditorHost().CanImport(GetObjectId())); });
    OnUpdateCommandUI(ID_PE_EXPORT, [this](CCmdUI* ui) { ui->Enable(PdGetEditorHost().CanExport(GetObjectId())); });
    OnCommand(ID_PE_INSERT_NETWORK, [this] { OnInsertNetwork(); });
    OnUpdateCommandUI(ID_PE_INSERT_NETWORK, [networkRule](CCmdUI* ui) { ui->Enable(networkRule()); });
    OnCommand(ID_PE_DELETE_NETWORK, [this] { OnDeleteNetwork(); });
    OnUpdateCommandUI(ID_PE_DELETE_NETWORK, [networkRule](CCmdUI* ui) { ui->Enable(networkRule()); });
    OnCommand(ID_PE_NET_COMMENTS, [this] { ToggleDisplaySetting("NetCommentsVisible", PE_PART_COMMENT, TRUE); });
    OnUpdateCommandUI(ID_PE_NET_COMMENTS,
                      [](CCmdUI* ui)
                      {
                          ui->Enable(TRUE);
                          ui->SetCheck(PEReadSetting("NetCommentsVisible", 1) ? 1 : 0);
                      });
    // Unlike the two comment settings, this one passes FALSE, so the main frame is not asked to
    // refresh the find.
    OnCommand(ID_PE_SYMBOL_INFO, [this] { ToggleDisplaySetting("SITVisible", PE_PART_SIT, FALSE); });
    OnUpdateCommandUI(ID_PE_SYMBOL_INFO,
                      [](CCmdUI* ui)
                      {
                          ui->Enable(TRUE);
                          ui->SetCheck(PEReadSetting("SITVisible", 1) ? 1 : 0);
                      });
    OnCommand(ID_PE_CREATE_CHART, [this] { OnCreateStatusChart(); });
    OnUpdateCommandUI(ID_PE_CREATE_CHART,
                      [this](CCmdUI* ui)
                      {
                          PEBaseCtrl* part = GetFocusedPart();
                          // Offers the command in just the cases where OnCreateStatusChart finds
                          // networks to work on, and in addition holds it back while chart status
                          // is on.
                          ui->Enable(!PEGetShell().IsChartStatusOn() && (HasRange() || (part && part->CanDelete())));
                      });
}
