// The data block page's edit controller.
#include <DataBlockEditor/DBController.h>

#include <DataBlockEditor/PdDBView.h>

#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/stl/PESymbolCommand.h>
#include <ProgramEditor/view/PEShared.h>

#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorMenus.h>
#include <EditorFramework/PdTabManager.h>
#include <EditorFramework/PdUndoRule.h>
#include <ui/controls/CMenu.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

namespace
{

// Carries out the commands of one data block page and decides which of them are enabled. OnCommand
// runs text edits on the text view, posts tab and bookmark jumps to the tab manager, and hands
// whole-page work to the editor host or the main frame. The page's id, m_Id, goes with the calls
// into the project model, whose negative statuses end up in Report. After a change made in the
// model rather than through the view, the view's buffer cache is dropped before observers are
// notified, so that they do not read old lines.
constexpr UINT kDbcGeneralFailure = 4694;
constexpr DWORD kDbcCanDefineSymbol = 0x40000;
constexpr DWORD kDbcCanEditSymbol = 0x80000;
// Clipboard content: a whole data block page.
constexpr LONG kDbcClipWholePage = 4;

} // namespace

DBController::DBController(CZelTextView* pView, PdDBView* pDBView) : CZelTextController(pView), m_pView(pDBView) {}

void DBController::Report(LONG status)
{
    PEGetShell().ReportError(kDbcGeneralFailure, status);
}

void DBController::OnTextNotInCodePage()
{
    // The message the project gives for such a name or comment wherever it is typed.
    Report(SC_NAME_NOT_IN_CODE_PAGE);
}

// A page is editable only when the low four bits of its protection are not all zero and neither
// run-mode editing nor program status is active. A protection of 0x10 gives 0x10 & 0xF = 0, so the
// page is read-only; 0x11 gives 1 and leaves the decision to the shell's two states.
BOOL DBController::IsReadOnly()
{
    IPEShell& shell = PEGetShell();
    return (m_Id.protection & 0xF) == 0 || shell.InRunModeEdit() || shell.IsProgramStatusOn();
}

// Asks the model in two steps, first whether the caret is on an operand, then for that operand's
// flags. FALSE covers two cases: a failure, which has already been reported here, and a caret that
// is simply not on an operand, which stays silent. Callers therefore need no message of their own.
BOOL DBController::GetOperandFlags(OPERAND_FLAGS& flags)
{
    // Cleared first, so a caller that gets FALSE for a caret off any operand sees no bits from an
    // earlier query.
    flags = OPERAND_FLAGS{};
    const int line = GetView()->GetCaretLine();
    const int column = GetView()->GetCaretColumn();
    int isOperand = 0;
    long status = TXT_IsOperand(m_Id, 0, line, column, isOperand);
    if (status < 0)
    {
        Report(status);
        return FALSE;
    }
    if (!isOperand)
        return FALSE;
    status = TXT_GetOperandFlags(m_Id, 0, line, column, flags);
    if (status < 0)
    {
        Report(status);
        return FALSE;
    }
    return TRUE;
}

// Places the caret and, with a nonzero length, selects from there to the right, never past the end
// of the line. On a line of 8 characters, column 4 with length 6 gives min(8, 4 + 6) = 8, so
// columns 4 to 8 are selected. A negative length counts as 0 and selects nothing.
BOOL DBController::GoToPosition(int nLine, int nColumn, int nLength)
{
    CZelTextView* view = GetView();
    view->ClearSelection();
    view->SetCaret(nLine, nColumn);
    if (nLength != 0)
    {
        CZelTextModel* model = view->GetModel();
        // The caret is read back from the view instead of using nLine and nColumn, so the
        // selection starts where the view really put it.
        const int end =
            model ? std::min(model->GetLineLength(view->GetCaretLine()), view->GetCaretColumn() + std::max(0, nLength))
                  : nColumn;
        view->SetSelection(view->GetCaretLine(), view->GetCaretColumn(), view->GetCaretLine(), end);
    }
    view->EnsureCaretVisible();
    view->Invalidate();
    view->UpdateWindow();
    return TRUE;
}

BOOL DBController::IsCommandEnabled(UINT nID)
{
    switch (nID)
    {
    case ID_DB_NEXT_ADDRESS_LINE:
    case ID_DB_INSERT_ROW:
    case ID_DB_DELETE_ROW:
    case ID_DB_SELECT_SYMBOL:
        return !IsReadOnly();
    case ID_DB_DEFINE_SYMBOL:
    case ID_DB_EDIT_SYMBOL:
    {
        // Tested before the operand is looked up, because GetOperandFlags can put up an error
        // message and should not do so for a page that is read-only or not being worked on.
        if (!GetView()->HasFocus() || IsReadOnly())
            return FALSE;
        OPERAND_FLAGS flags;
        if (!GetOperandFlags(flags))
            return FALSE;
        // Each command has its own bit. Flags of 0x40000 enable defining a symbol but not editing
        // one; 0xC0000 enables both.
        return (flags.m_dwFlags & (nID == ID_DB_DEFINE_SYMBOL ? kDbcCanDefineSymbol : kDbcCanEditSymbol)) != 0;
    }
    case ZTC_EDIT_UNDO:
    {
        LONG failure = 0;
        const PdUndoTarget target = PdUndoTargetNow(UndoSource(), &failure);
        if (failure < 0)
            Report(failure);
        return target != PdUndoTarget::Nothing;
    }
    case ZTC_EDIT_CUT:
    case ID_DB_DELETE_SELECTION:
        return GetView()->CanCut();
    case ZTC_EDIT_COPY:
        return GetView()->HasSelection();
    case ZTC_EDIT_PASTE:
    {
        int available = 0;
        EDT_CLIP_TYPE type = 0;
        // A whole page on the clipboard is not text, so the model's answer counts for it. For
        // other content, or when the query fails, the view decides.
        if (DB_IsPasteAvailable(available, type) >= 0 && type == kDbcClipWholePage)
            return available != 0;
        return GetView()->CanPaste();
    }
    default:
        return TRUE;
    }
}

// Commands that the page's state forbids still return TRUE: they count as handled and do nothing.
// Only ids without a case of their own take their result from the view.
BOOL DBController::OnCommand(UINT nID)
{
    CZelTextView* view = GetView();
    switch (nID)
    {
    case ID_DB_NEXT_ADDRESS_LINE:
        NextAddressLine();
        return TRUE;
    case ID_DB_INSERT_ROW:
        if (IsReadOnly())
            return TRUE;
        // A new empty line above the caret line; on line 0 below it.
        view->RunCommand(ZTC_LINE_UP);
        view->RunCommand(ZTC_LINE_END);
        view->RunCommand(ZTC_NEWLINE);
        return TRUE;
    case ID_DB_DELETE_ROW:
        if (!IsReadOnly())
            view->DeleteLine();
        return TRUE;
    case ID_DB_TOGGLE_BOOKMARK:
        ToggleBookmark();
        return TRUE;
    case ID_DB_NEXT_BOOKMARK:
    case ID_DB_PREV_BOOKMARK:
    {
        CWaitCursor wait;
        // Posted, not called: the jump may activate another page's tab, and this way it happens
        // after the command has returned.
        if (CWnd* manager = PdTabManager::FromPane(view))
            manager->PostMessage(nID == ID_DB_NEXT_BOOKMARK ? WM_DB_NEXT_BOOKMARK : WM_DB_PREV_BOOKMARK, 0, 0);
        return TRUE;
    }
    case ID_DB_REMOVE_BOOKMARKS:
    {
        CWaitCursor wait;
        const long status = TAB_DeleteAllBookmarks(m_Id);
        if (status < 0)
            Report(status);
        view->Invalidate();
        view->UpdateWindow();
        return TRUE;
    }
    case ZTC_EDIT_UNDO:
        Undo();
        return TRUE;
    case ID_DB_DELETE_BLOCK:
        if (!PdGetEditorHost().CanDelete(m_Id))
            return TRUE;
        // Posted so that this page's own command handler has returned before the page is deleted.
        // The message has room only for type and offset, which is why the receiver rebuilds the id
        // without a GUID.
        if (CWnd* manager = PdTabManager::FromPane(view))
            manager->PostMessage(WM_DB_DELETE_PAGE, static_cast<WPARAM>(m_Id.type), static_cast<LPARAM>(m_Id.offset));
        return TRUE;
    case ZTC_EDIT_PASTE:
    {
        CWaitCursor wait;
        int available = 0;
        EDT_CLIP_TYPE type = 0;
        const long status = DB_IsPasteAvailable(available, type);
        if (status < 0)
            Report(status);
        // A whole page on the clipboard is pasted as a page by the main frame.
        if (available && type == kDbcClipWholePage)
        {
            PdGetEditorHost().PasteObject(5002);
            return TRUE;
        }
        view->RunCommand(ZTC_EDIT_PASTE);
        return TRUE;
    }
    case ZTC_EDIT_CUT:
    case ZTC_EDIT_COPY:
    case ID_DB_DELETE_SELECTION:
    {
        CWaitCursor wait;
        // Deleting the selection has a different id in the text view; cut and copy are passed on
        // unchanged.
        view->RunCommand(nID == ID_DB_DELETE_SELECTION ? ZTC_EDIT_CLEAR : nID);
        return TRUE;
    }
    case ID_DB_CUT_BLOCK:
        if (PdGetEditorHost().CanCut(m_Id))
            PdGetEditorHost().CutObject(m_Id);
        return TRUE;
    case ID_DB_COPY_BLOCK:
        if (PdGetEditorHost().CanCopy(m_Id))
            PdGetEditorHost().CopyObject(m_Id);
        return TRUE;
    case ID_DB_PASTE_BLOCK:
        PdGetEditorHost().PasteObject(5002);
        return TRUE;
    case ID_DB_RENAME:
        if (!IsReadOnly())
            if (PdTabManager* manager = PdTabManager::FromPane(view))
                manager->RenameActiveTab();
        return TRUE;
    case ID_DB_PREVIOUS_TAB:
    case ID_DB_NEXT_TAB:
        if (PdTabManager* manager = PdTabManager::FromPane(view))
        {
            if (nID == ID_DB_NEXT_TAB)
                manager->NextTab();
            else
                manager->PreviousTab();
        }
        return TRUE;
    case ID_DB_IMPORT:
    case ID_DB_EXPORT:
    case ID_DB_PROPERTIES:
        // The project-object commands belong to the main frame.
        PEGetShell().SendToMainFrame(WM_COMMAND, nID, 0);
        return TRUE;
    case ZTC_EDIT_SELECT_ALL:
        if (view->HasFocus())
            view->SelectAll();
        return TRUE;
    case ZTC_LINE_UP:
    case ZTC_LINE_DOWN:
    case ZTC_SELECT_TO_END:
    case ZTC_SELECT_TO_START:
    case ZTC_TEXT_START:
    case ZTC_TEXT_END:
        view->RunCommand(nID);
        view->Invalidate();
        return TRUE;
    case ZTC_DELETE:
    {
        CWaitCursor wait;
        view->RunCommand(nID);
        return TRUE;
    }
    case ID_DB_DEFINE_SYMBOL:
    case ID_DB_EDIT_SYMBOL:
    case ID_DB_SELECT_SYMBOL:
    {
        if (IsReadOnly())
            return TRUE;
        OPERAND_FLAGS flags;
        // Only selecting a symbol looks up the operand here, since it is allowed anywhere on the
        // page. For define and edit the operand test sits in IsCommandEnabled, and TRUE is passed
        // on.
        const BOOL onOperand = nID == ID_DB_SELECT_SYMBOL ? GetOperandFlags(flags) : TRUE;
        m_pView->InvalidateBufferCache();
        PERunSymbolCommand(nID, *view, m_Id, 0, onOperand);
        return TRUE;
    }
    default:
        return view->RunCommand(nID);
    }
}

void DBController::NextAddressLine()
{
    CZelTextView* view = GetView();
    int first = 0;
    int second = 0;
    int third = 0;
    CString text;
    // The next address is worked out from the caret's position before any text changes, so a
    // failure leaves the page as it was. Of the results only the text is used; the three numbers
    // are just required by the call.
    const long status =
        TXT_IncrementAddress(m_Id, 0, view->GetCaretLine(), view->GetCaretColumn(), first, second, third, text);
    if (status < 0)
    {
        Report(status);
        return;
    }
    if (!view->GetModel() || IsReadOnly())
        return;
    // The line typed on is formatted first; the new line follows it with its address and a
    // blank to type the value after.
    m_pView->OnCaretLine(view->GetCaretLine(), TRUE, FALSE);
    view->RunCommand(ZTC_LINE_END);
    view->GetModel()->HoldRedraw(TRUE);
    view->ReplaceSelection("\r\n" + text + " ");
    view->GetModel()->HoldRedraw(FALSE);
    view->RunCommand(ZTC_LINE_END);
}

// The functions capture this controller, so the returned source must not be used after the
// controller is gone. IsCommandEnabled and Undo both build their decision on it, which keeps the
// menu and the key in agreement.
PdUndoSource DBController::UndoSource()
{
    // The page has no cell editor: its text is the document.
    return {.editable = [this] { return !IsReadOnly(); },
            .available = [this](int& available) { return static_cast<LONG>(TAB_IsUndoAvailable(m_Id, available)); },
            .undo = [this] { TakeBackStep(); },
            .report = [this](LONG status) { Report(status); }};
}

void DBController::Undo()
{
    // Ctrl+Z reaches the page whether or not the menu's Undo is enabled: the menu's rule
    // decides here too. With the page's undo list empty (a page just opened, its steps taken
    // back) the model is not asked: it takes that request as an internal error.
    LONG failure = 0;
    if (PdUndoTargetNow(UndoSource(), &failure) != PdUndoTarget::Document)
    {
        if (failure < 0)
            Report(failure);
        else
            MessageBeep(MB_OK);
        return;
    }
    TakeBackStep();
}

void DBController::TakeBackStep()
{
    CWaitCursor wait;
    EDT_PATH path;
    // The path names the page on the way in and is then used as the place to show, so the user
    // sees where the step was taken back.
    path.id = m_Id;
    path.element = -1;
    EDT_UNDO_EVENT event = 0;
    const long status = TAB_Undo(path, event);
    if (status < 0)
    {
        Report(status);
        return;
    }
    m_pView->InvalidateBufferCache();
    if (CZelTextModel* model = GetView()->GetModel())
        model->NotifyObservers();
    m_pView->GoToLocation(path);
}

void DBController::ToggleBookmark()
{
    const WORD line = static_cast<WORD>(GetView()->GetCaretLine());
    int isSet = 0;
    long status = TAB_GetBookmark(m_Id, 0, line, isSet);
    // Writes the opposite of the state just read. When reading fails nothing is written, and the
    // one check below reports either failure.
    if (status >= 0)
        status = TAB_SetBookmark(m_Id, 0, line, isSet ? 0 : 1);
    if (status < 0)
        Report(status);
    m_pView->InvalidateBufferCache();
    if (CZelTextModel* model = GetView()->GetModel())
        model->NotifyObservers();
}

void DBController::OnCaretUpdate()
{
    m_pView->OnCaretLine(GetView()->GetCaretLine(), FALSE, FALSE);
}

void DBController::OnSetFocus()
{
    m_pView->MakeFindTarget();
    m_pView->ShowCaretPosition();
}

void DBController::OnKillFocus()
{
    // TRUE is what NextAddressLine also passes to have the line formatted: leaving the page
    // finishes the line being typed, while a mere caret update passes FALSE.
    m_pView->OnCaretLine(GetView()->GetCaretLine(), TRUE, FALSE);
}

void DBController::OnContextMenu(CPoint screenPoint)
{
    IPEShell& shell = PEGetShell();
    if (!shell.HasMainFrame())
        return;
    CZelTextView* view = GetView();
    if (screenPoint.x == -1 && screenPoint.y == -1)
    {
        // Asked for from the keyboard: the menu shows at the caret, which stays.
        screenPoint = view->PositionToPoint(view->GetCaretLine(), view->GetCaretColumn());
        view->ClientToScreen(&screenPoint);
    }
    else
    {
        CPoint client = screenPoint;
        view->ScreenToClient(&client);
        int line = 0;
        int column = 0;
        view->PointToPosition(client, line, column);
        // The caret follows the click before the operand is looked up below, so the symbol entries
        // match the word under the mouse.
        view->SetCaret(line, column);
    }
    CMenu menu;
    if (!PELoadContextMenu(menu, IDR_PE_CONTEXT_DATABLOCK))
        return;
    OPERAND_FLAGS flags;
    if (!GetOperandFlags(flags))
    {
        menu.RemoveMenu(ID_DB_DEFINE_SYMBOL, MF_BYCOMMAND);
        menu.RemoveMenu(ID_DB_EDIT_SYMBOL, MF_BYCOMMAND);
    }
    shell.TranslateMenu(&menu);
    // Climbs to the outermost window, which both updates the menu's items and receives the chosen
    // command.
    CWnd* owner = view;
    while (owner->GetParent())
        owner = owner->GetParent();
    PdUpdateMenuItems(menu, owner);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, owner);
}
