// The statement-list edit controller: keys and commands of the STL network control.
#include <ProgramEditor/stl/PEController.h>

#include <ProgramEditor/stl/PECodeTextBlockBuffer.h>
#include <ProgramEditor/stl/PECodeTextCtrl.h>
#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/stl/PESymbolCommand.h>
#include <ProgramEditor/view/PEShared.h>

#include <Execgate/ExecTxt.h>
#include <ui/controls/CMenu.h>

#include <algorithm>

namespace
{

// Help contexts of the statement-list and data block text.
constexpr DWORD kCtrStlHelpId = 35060;
constexpr DWORD kCtrDataBlockHelpId = 14519;
// Operand flags that allow the symbol commands.
constexpr DWORD kCtrCanDefineSymbol = 0x40000;
constexpr DWORD kCtrCanEditSymbol = 0x80000;
// The three are neighbouring single bits, 18 to 20, one for each symbol command; IsCommandEnabled
// picks the one that belongs to the command and tests it alone.
constexpr DWORD kCtrCanSelectSymbol = 0x100000;

} // namespace

// pOwner is dereferenced without a null check all through this class, so it must be valid whenever
// a key or command arrives.
PEController::PEController(CZelTextView* pView, PECodeTextCtrl* pOwner) : CZelTextController(pView), owner(pOwner) {}

// The message is sent, not posted, so the host has finished its layout or caret move before the
// next statement here runs. Without a host the result is 0, which the delete command reads as "not
// handled".
LRESULT PEController::ToHost(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* host = owner->GetHostWnd();
    return host ? host->SendMessage(nMsg, wParam, lParam) : 0;
}

int PEController::CaretX()
{
    return static_cast<int>(GetView()->PositionToPoint(GetView()->GetCaretLine(), GetView()->GetCaretColumn()).x);
}

int PEController::LineCount()
{
    CZelTextModel* model = GetView()->GetModel();
    return model ? model->GetLineCount() : 1;
}

// Data blocks and a failed query both give 0. NewLine takes 0 as "unknown" and then does not look
// for added networks.
int PEController::NetworkCount()
{
    if (!PEIsProgramUnit(m_pouId))
        return 0;
    WORD count = 0;
    return PEGetModel().GetNetCnt(m_pouId, count) == 0 ? count : 0;
}

void PEController::NewLine()
{
    // The control is one line taller at once, so the new line shows before the relayout.
    if (QWidget* widget = GetView()->GetWidget())
        widget->resize(widget->width(), widget->height() + GetView()->GetLineHeight());
    const int networksBefore = NetworkCount();
    // The lines from the caret's on: the part of its line behind the caret and those below.
    const int linesBehind = LineCount() - GetView()->GetCaretLine();
    // Both counts above must be taken before this command, because it changes the number of lines
    // and may split the network.
    GetView()->RunCommand(ZTC_NEWLINE);
    End();
    ToHost(WM_PE_LAYOUT_NETWORK, static_cast<WPARAM>(m_nNetwork), static_cast<LPARAM>(m_nNetwork));
    // A header line ended by Return (NETWORK) made a network of the lines behind the header:
    // this control's network keeps only the lines above it. The last network it made ends with
    // the lines from the caret's on, and the typing goes on at the first of them; a statement
    // typed behind the header on its line stays above the caret.
    if (const int added = NetworkCount() - networksBefore; added > 0 && networksBefore > 0)
    {
        // The networks made by the split follow this one: with m_nNetwork 2 and one added, the
        // caret belongs in network 3.
        const int network = m_nNetwork + added;
        int count = 0;
        if (TXT_GetLineCount(m_pouId, static_cast<unsigned short>(network), count) != 0)
            count = 0;
        const int line = std::max(count - linesBehind, 0);
        const int column = line < count ? GetView()->GetCaretColumn() : 0;
        // The full layout comes first because the network that is to take the caret was made by
        // this very Return.
        ToHost(WM_PE_LAYOUT);
        ToHost(WM_PE_CARET_TO_NETWORK, static_cast<WPARAM>(network),
               static_cast<LPARAM>((static_cast<DWORD>(line) << 16) | static_cast<DWORD>(column)));
        return;
    }
    if (Moved() == 0)
        ToHost(WM_PE_LAYOUT);
}

// Shared by row insertion, row deletion and multi-line replacement: the layout of this one network
// is asked for first, and the whole view is laid out when Moved() returns 0.
void PEController::AfterRowChange()
{
    End();
    ToHost(WM_PE_LAYOUT_NETWORK, static_cast<WPARAM>(m_nNetwork), static_cast<LPARAM>(m_nNetwork));
    if (Moved() == 0)
        ToHost(WM_PE_LAYOUT);
}

// TRUE means the command is used up, even where nothing happened, such as a disabled command or a
// selection key at the edge. Caret position and line length are read once at the top, so they
// describe the state before the command runs.
BOOL PEController::OnCommand(UINT nID)
{
    CZelTextView* view = GetView();
    const int line = view->GetCaretLine();
    const int column = view->GetCaretColumn();
    const int last = LineCount() - 1;
    CZelTextModel* model = view->GetModel();
    const int lineLength = model ? model->GetLineLength(line) : 0;
    switch (nID)
    {
    case ZTC_LINE_UP:
        // On the first line the view has nowhere to go, so the host is asked to move on. The
        // caret's x goes along for vertical moves; a move to the left passes 32767 instead, and
        // one to the right passes 0.
        if (line == 0)
        {
            ToHost(WM_PE_LEAVE_UP, 38, CaretX());
            return TRUE;
        }
        view->RunCommand(nID);
        End();
        Moved();
        return TRUE;
    case ZTC_LINE_DOWN:
        if (line >= last)
        {
            ToHost(WM_PE_LEAVE_DOWN, 40, CaretX());
            End();
            return TRUE;
        }
        view->RunCommand(nID);
        End();
        Moved();
        return TRUE;
    case ZTC_CHAR_LEFT:
        if (line == 0 && column == 0)
        {
            ToHost(WM_PE_LEAVE_UP, 37, 32767);
            return TRUE;
        }
        view->RunCommand(nID);
        End();
        Moved();
        return TRUE;
    case ZTC_CHAR_RIGHT:
        // Both conditions are needed: at the end of an earlier line the view itself steps to the
        // next line, and only the end of the last line leaves the control.
        if (line >= last && column >= lineLength)
        {
            ToHost(WM_PE_LEAVE_DOWN, 39, 0);
            return TRUE;
        }
        view->RunCommand(nID);
        End();
        Moved();
        return TRUE;
    case ZTC_SELECT_UP:
    case ZTC_SELECT_DOWN:
    {
        const bool up = nID == ZTC_SELECT_UP;
        const bool atEdge = up ? line == 0 : line >= last;
        // Selection grows in three stages: by lines inside the text, then to the end of the edge
        // line, then over to the host once the owner counts as selected. At the edge with no
        // selection at all, the key does nothing.
        if (!atEdge && !owner->IsSelected())
        {
            view->RunCommand(nID);
            Moved();
            return TRUE;
        }
        if (view->HasSelection() && (up ? column > 0 : column < lineLength))
        {
            view->SetCaret(line, up ? 0 : lineLength, TRUE);
            return TRUE;
        }
        if (owner->IsSelected())
            ToHost(up ? WM_PE_EXTEND_UP : WM_PE_EXTEND_DOWN, up ? 38 : 40);
        return TRUE;
    }
    case ZTC_PAGE_UP:
        End();
        ToHost(WM_PE_PAGE_UP);
        return TRUE;
    case ZTC_PAGE_DOWN:
        End();
        ToHost(WM_PE_PAGE_DOWN);
        return TRUE;
    case ZTC_SELECT_PAGE_UP:
    case ZTC_SELECT_PAGE_DOWN:
        // A selected control hands page selection to the host; otherwise the view extends the
        // selection within its own text.
        if (owner->IsSelected())
        {
            ToHost(nID == ZTC_SELECT_PAGE_UP ? WM_PE_EXTEND_UP : WM_PE_EXTEND_DOWN,
                   nID == ZTC_SELECT_PAGE_UP ? 33 : 34);
            return TRUE;
        }
        view->RunCommand(nID);
        Moved();
        return TRUE;
    case ZTC_LINE_START:
        view->RunCommand(nID);
        End();
        ToHost(WM_PE_HOME_POSITION);
        return TRUE;
    case ZTC_LINE_END:
        view->RunCommand(nID);
        End();
        ToHost(WM_PE_END_POSITION);
        return TRUE;
    case ZTC_TEXT_START:
        End();
        // Shift is read from the keyboard here because the same command arrives with and without
        // it; 1 is the value the two selecting commands below pass outright.
        ToHost(WM_PE_GO_FIRST, CWnd::IsKeyDown(VK_SHIFT) ? 1 : 0);
        return TRUE;
    case ZTC_TEXT_END:
        End();
        ToHost(WM_PE_GO_LAST, CWnd::IsKeyDown(VK_SHIFT) ? 1 : 0);
        return TRUE;
    case ZTC_SELECT_TO_START:
        ToHost(WM_PE_GO_FIRST, 1);
        return TRUE;
    case ZTC_SELECT_TO_END:
        ToHost(WM_PE_GO_LAST, 1);
        return TRUE;
    case ZTC_NEWLINE:
        NewLine();
        return TRUE;
    case ZTC_DELETE:
    {
        // The host gets the key first, and a result other than 0 means it has dealt with the
        // deletion, so the text must not be touched as well.
        if (ToHost(WM_PE_DELETE_KEY) != 0)
            return TRUE;
        const int before = LineCount();
        view->RunCommand(nID);
        // Deleting inside a line keeps the height, so a layout is asked for only when lines were
        // joined or removed.
        if (LineCount() != before)
        {
            ToHost(WM_PE_LAYOUT_NETWORK, static_cast<WPARAM>(m_nNetwork), static_cast<LPARAM>(m_nNetwork));
            if (Moved() == 0)
                ToHost(WM_PE_LAYOUT);
        }
        return TRUE;
    }
    case ZTC_ESCAPE:
        view->RunCommand(nID);
        End();
        return TRUE;
    case ID_PE_EXTEND_PAGE_UP:
        ToHost(WM_PE_EXTEND_UP, 33);
        return TRUE;
    case ID_PE_EXTEND_PAGE_DOWN:
        ToHost(WM_PE_EXTEND_DOWN, 34);
        return TRUE;
    case ID_PE_INSERT_ROW:
        if (!IsCommandEnabled(nID))
            return TRUE;
        // A new empty line above the caret line (below it on line 0).
        view->RunCommand(ZTC_LINE_UP);
        view->RunCommand(ZTC_LINE_END);
        NewLine();
        AfterRowChange();
        return TRUE;
    case ID_PE_DELETE_ROW:
        if (!IsCommandEnabled(nID))
            return TRUE;
        view->DeleteLine();
        AfterRowChange();
        return TRUE;
    case ZTC_EDIT_CUT:
        owner->Cut();
        return TRUE;
    case ZTC_EDIT_COPY:
        owner->Copy();
        return TRUE;
    case ZTC_EDIT_PASTE:
        owner->Paste();
        return TRUE;
    case ZTC_EDIT_UNDO:
        // Undo belongs to the program editor: the host view and frame carry it out.
        if (CWnd* host = owner->GetHostWnd())
            host->SendMessage(WM_COMMAND, nID, 0);
        return TRUE;
    case ID_PE_NEXT_ADDRESS_LINE:
        // Ctrl+Enter belongs to the data block editor only.
        return TRUE;
    case ID_PE_DEFINE_SYMBOL_CMD:
    case ID_PE_EDIT_SYMBOL_CMD:
    case ID_PE_SELECT_SYMBOL_CMD:
    {
        if (!IsCommandEnabled(nID))
            return TRUE;
        // Opening the dialog must not format the line under the caret.
        lineCheckOnKillFocus = FALSE;
        if (PECodeTextBlockBuffer* buffer = owner->GetTextBuffer())
            buffer->InvalidateCache();
        PERunSymbolCommand(nID, *view, m_pouId, static_cast<unsigned short>(m_nNetwork), TRUE);
        // The check is switched on again only after the dialog has closed, since the focus is lost
        // while PERunSymbolCommand is still running.
        lineCheckOnKillFocus = TRUE;
        return TRUE;
    }
    default:
        break;
    }
    // The subtraction relies on the debug property ids being consecutive: the first gives index 0.
    if (nID >= ID_PE_DEBUG_PROPERTIES_1 && nID <= ID_PE_DEBUG_PROPERTIES_3)
    {
        const long status = TXT_DebugProperties(static_cast<int>(nID - ID_PE_DEBUG_PROPERTIES_1), m_pouId,
                                                static_cast<unsigned short>(m_nNetwork), line, column);
        if (status < 0)
            ReportError(status);
        return TRUE;
    }
    return view->RunCommand(nID);
}

// Commands without a case here count as enabled. OnCommand asks again before it runs a row or
// symbol command, so a shortcut cannot get past a disabled menu entry.
BOOL PEController::IsCommandEnabled(UINT nID)
{
    switch (nID)
    {
    case ID_PE_INSERT_ROW:
    case ID_PE_DELETE_ROW:
        return !owner->IsReadOnly();
    case ID_PE_DEFINE_SYMBOL_CMD:
    case ID_PE_EDIT_SYMBOL_CMD:
    case ID_PE_SELECT_SYMBOL_CMD:
    {
        if (!owner->HasFocus() || owner->IsReadOnly())
            return FALSE;
        OPERAND_FLAGS flags;
        if (!IsOperandAtCaret(&flags))
            return FALSE;
        const DWORD bit = nID == ID_PE_DEFINE_SYMBOL_CMD ? kCtrCanDefineSymbol
                          : nID == ID_PE_EDIT_SYMBOL_CMD ? kCtrCanEditSymbol
                                                         : kCtrCanSelectSymbol;
        return (flags.m_dwFlags & bit) != 0;
    }
    default:
        return TRUE;
    }
}

// The caller's flags are reset first, so they hold default values whenever the answer is FALSE.
// pFlags may be null; the flags are still fetched then, and a failure there is reported and also
// gives FALSE.
BOOL PEController::IsOperandAtCaret(OPERAND_FLAGS* pFlags)
{
    OPERAND_FLAGS flags;
    if (pFlags)
        *pFlags = flags;
    int isOperand = 0;
    const int line = GetView()->GetCaretLine();
    const int column = GetView()->GetCaretColumn();
    long status = TXT_IsOperand(m_pouId, static_cast<unsigned short>(m_nNetwork), line, column, isOperand);
    // A network without a line yet has no operand anywhere: that is the answer, not a fault.
    if (status == PE_NO_SUCH_LINE)
        return FALSE;
    if (status < 0)
    {
        ReportError(status);
        return FALSE;
    }
    if (!isOperand)
        return FALSE;
    status = TXT_GetOperandFlags(m_pouId, static_cast<unsigned short>(m_nNetwork), line, column, flags);
    if (status < 0)
    {
        ReportError(status);
        return FALSE;
    }
    if (pFlags)
        *pFlags = flags;
    return TRUE;
}

DWORD PEController::GetHelpId()
{
    DWORD id = PEIsDataBlock(m_pouId) ? kCtrDataBlockHelpId : kCtrStlHelpId;
    unsigned long model = 0;
    // The id for the kind of block stands unless the model gives one other than 0. A failed query
    // is not reported, because help can still open with the general id.
    if (TXT_GetHelpId(m_pouId, static_cast<unsigned short>(m_nNetwork), GetView()->GetCaretLine(),
                      GetView()->GetCaretColumn(), model) >= 0 &&
        model != 0)
        id = static_cast<DWORD>(model);
    return id;
}

void PEController::OnCaretUpdate()
{
    owner->UpdateStatusBar();
}

// The host hears of the focus twice: before anything changes, and again when the control is active
// and its current line is set. Keep the second message last, so that the host finds that state in
// place.
void PEController::OnSetFocus()
{
    ToHost(WM_PE_BEFORE_FOCUS);
    owner->SetActive(TRUE);
    owner->SetCurrentLine(GetView()->GetCaretLine());
    ToHost(WM_PE_FOCUS_GAINED);
}

void PEController::OnKillFocus()
{
    // Leaving the control checks the line being edited, except while a symbol dialog is open, when
    // OnCommand has cleared the flag.
    if (lineCheckOnKillFocus)
        owner->CheckLine(GetView()->GetCaretLine(), TRUE);
}

void PEController::OnLButtonUp(UINT, CPoint)
{
    End();
    Moved();
}

void PEController::OnRButtonUp(UINT, CPoint point)
{
    Moved();
    CPoint screen = point;
    GetView()->ClientToScreen(&screen);
    OnContextMenu(screen);
}

void PEController::OnContextMenu(CPoint screenPoint)
{
    // Running program status locks the menu for program units; a data block's menu is not affected
    // by it.
    const BOOL statusLock = PEGetShell().IsProgramStatusOn() && PEIsProgramUnit(m_pouId);
    const BOOL selected = owner->IsSelected();
    CMenu menu;
    if (!PELoadContextMenu(menu, PEIsDataBlock(m_pouId) ? IDR_PE_CONTEXT_DATABLOCK : IDR_PE_CONTEXT_PROGRAM))
        return;
    const BOOL symbols = IsOperandAtCaret(nullptr);
    PrepareContextMenu(&menu, !statusLock, !statusLock, !statusLock, TRUE, FALSE, symbols, FALSE, selected);
    // An existing selection is kept, so that the menu's commands can act on it.
    if (!selected)
        End();
    // The point (-1, -1) marks a menu opened from the keyboard. It is then placed at the caret,
    // converted from view to screen coordinates.
    if (screenPoint.x == -1 && screenPoint.y == -1)
    {
        screenPoint = GetView()->PositionToPoint(GetView()->GetCaretLine(), GetView()->GetCaretColumn());
        GetView()->ClientToScreen(&screenPoint);
    }
    TrackContextMenu(owner, screenPoint.x, screenPoint.y, &menu);
}

// A replacement that changes the number of lines needs the layout in AfterRowChange; one within
// its lines needs just Moved(). When the view refuses the text, neither happens.
BOOL PEController::ReplaceSelection(const CString& text)
{
    CZelTextView* view = GetView();
    const int before = LineCount();
    const BOOL done = view->ReplaceSelection(text);
    if (done && LineCount() != before)
        AfterRowChange();
    else if (done)
        Moved();
    return done;
}

void PEController::OnTextNotInCodePage()
{
    // The message the project gives for such a name or comment wherever it is typed.
    ReportError(SC_NAME_NOT_IN_CODE_PAGE);
}

BOOL PEController::OnDrop(int nLine, int nColumn, const CString& text, BOOL bMove)
{
    // The buffer must know of the pending paste before the base class inserts the dropped text.
    if (PECodeTextBlockBuffer* buffer = owner->GetTextBuffer())
        buffer->SetPastePending(TRUE);
    const int before = LineCount();
    const BOOL done = CZelTextController::OnDrop(nLine, nColumn, text, bMove);
    if (done && LineCount() != before)
        ToHost(WM_PE_LAYOUT);
    // The control takes the focus after a refused drop too.
    owner->SetFocus();
    return done;
}
