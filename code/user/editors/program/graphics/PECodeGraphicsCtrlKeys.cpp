// PECodeGraphicsCtrl: the keys of the LAD/FBD network control.
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>

#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/model/PEEditorSettings.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/view/PEMessages.h>
#include <ProgramEditor/model/PENetworkModel.h>

// The common end of most keys in OnKeyDown. lines0 is the table count taken before the key acted.
// A different count now, or changed set by the caller, triggers a new layout before the repaint
// and the cursor notice.
void PECodeGraphicsCtrl::KeyTail(UINT nChar, int lines0, BOOL changed)
{
    Relay(WM_PE_END_SELECTION);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork);
    // An edit can alter the network and leave the count the same, for example 5 before and 5
    // after. The changed flag covers that case.
    if (table.Count() != lines0 || changed)
        SendMessage(WM_PE_LAYOUT);
    Refresh();
    SendMessage(WM_PE_CURSOR_MOVED);
    // The plain window's own handling of a key is nothing but focus travel for Tab; asking for
    // it lets a typed character reach OnChar. Asked last: the repaint above is an event of
    // this window too and starts with no default asked for.
    if (nChar != VK_TAB)
        Default();
}

// Stands in for KeyTail when a key opens the instruction list: it does the same count check and
// cursor notice, then opens the list for the key. Callers return straight after it, so Default is
// not asked for.
void PECodeGraphicsCtrl::InstructionListPath(UINT key, int lines0)
{
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork);
    if (table.Count() != lines0)
        SendMessage(WM_PE_LAYOUT);
    SendMessage(WM_PE_CURSOR_MOVED);
    Refresh();
    CRect client;
    GetClientRect(&client);
    // The client rectangle is kept in static state of PEGraphicsProperties, not passed to Open, so
    // it is set for this control just before the list opens.
    PEGraphicsProperties::SetClientRect(client);
    m_pInstructionList->Open(key);
}

// Each case either breaks, which runs the shared tail, or returns because the key is finished or
// another window took it over. A new case must choose between the two, since the tail ends the
// selection, repaints and asks for the default handling.
void PECodeGraphicsCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    (void)nRepCnt;
    (void)nFlags;
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
    // Read before any key acts, because KeyTail and InstructionListPath compare it with the count
    // found afterwards.
    const int lines0 = table.Count();
    BOOL changed = FALSE;
    const BOOL ctrl = IsKeyDown(VK_CONTROL);
    const BOOL shift = IsKeyDown(VK_SHIFT);
    const BOOL plain = !ctrl && !shift;
    const BOOL both = ctrl && shift;
    const BOOL editable = !IsReadOnly();
    // The captures are by reference, so the tail sees the value of changed that a case set after
    // this line.
    auto tail = [&] { KeyTail(nChar, lines0, changed); };
    switch (nChar)
    {
    case VK_LEFT:
    case VK_RIGHT:
        if (both)
            break;
        if (ctrl)
            matrix.SetElementInstruction(1, nChar == VK_LEFT ? 1 : 0);
        else
            cursor.MoveCursor(nChar == VK_LEFT ? 0 : 2);
        break;
    case VK_UP:
    case VK_DOWN:
    {
        if (both)
            break;
        const BOOL up = nChar == VK_UP;
        if (ctrl)
        {
            matrix.SetVertical(up ? GRID_VERT_UP : GRID_VERT_DOWN);
            break;
        }
        // Shift with an existing selection leaves the extending to the relayed message. Without a
        // selection, Shift with the arrow falls through and moves the cursor like the plain key,
        // except that it never leaves the network.
        if (shift && IsSelected())
        {
            Relay(up ? WM_PE_EXTEND_UP : WM_PE_EXTEND_DOWN);
            return;
        }
        GRID_RECTANGLE rect;
        cursor.GetCursorRect(rect);
        // The cursor can span several rows, so up looks at its first row and down at its last. A
        // cursor over rows 2 to 4 leaves downwards when LastRow is 4, although it starts at row 2.
        const BOOL atEdge = up ? rect.start.cell.row == 0 : rect.end.cell.row == table.LastRow();
        if (plain && atEdge)
        {
            // The horizontal position goes along in the message, and the cursor of this control
            // stays where it is. The return also skips the tail.
            CPoint point;
            GetCursorPoint(&point);
            if (CWnd* parent = GetParent())
                parent->SendMessage(up ? WM_PE_LEAVE_UP : WM_PE_LEAVE_DOWN, nChar, static_cast<LPARAM>(point.x));
            return;
        }
        // The direction codes used in this method are 0 left, 1 up, 2 right, 3 down, 6 for Home
        // and 7 for End.
        cursor.MoveCursor(up ? 1 : 3);
        break;
    }
    case VK_PRIOR:
    case VK_NEXT:
        if (plain)
        {
            Relay(nChar == VK_PRIOR ? WM_PE_PAGE_UP : WM_PE_PAGE_DOWN);
            return;
        }
        if (shift && !ctrl)
        {
            if (CWnd* parent = GetParent())
                parent->SendMessage(nChar == VK_PRIOR ? WM_PE_EXTEND_UP : WM_PE_EXTEND_DOWN, nChar, 0);
            return;
        }
        break;
    case VK_HOME:
    case VK_END:
        if (ctrl)
        {
            // Ctrl+Home and Ctrl+End concern the parent, not this network's cursor. wParam is 1
            // when Shift is held as well.
            if (CWnd* parent = GetParent())
                parent->SendMessage(nChar == VK_HOME ? WM_PE_GO_FIRST : WM_PE_GO_LAST, both ? 1 : 0, 0);
        }
        else
        {
            cursor.MoveCursor(nChar == VK_HOME ? 6 : 7);
        }
        break;
    case VK_DELETE:
        if (plain && editable)
        {
            // The parent gets the first chance at the key. Delete runs here only when the parent
            // answers 0 or there is no parent.
            CWnd* parent = GetParent();
            const LRESULT handled = parent != nullptr ? parent->SendMessage(WM_PE_DELETE_KEY) : 0;
            if (handled == 0)
                Delete();
            return;
        }
        break;
    case VK_BACK:
        if (plain && editable)
        {
            // The order matters: the cursor goes to the start of the selection, then one step
            // left, and DeleteElement takes no cell of its own. Deleting before the step would hit
            // the wrong element.
            cursor.MoveToSelectionStart();
            cursor.MoveCursor(0);
            matrix.DeleteElement();
            changed = TRUE;
        }
        break;
    case VK_ESCAPE:
        ClearSelection();
        break;
    case VK_TAB:
        // Outside FBD, or with a modifier, Tab goes through the tail, which leaves out Default for
        // this key.
        if (IsFbd() && plain)
        {
            PEGraphicsTickCursor tick(this, m_nKind, m_pouId, m_nNetwork);
            tick.NextTick();
            Refresh();
            return;
        }
        break;
    case VK_RETURN:
    case VK_SPACE:
    case PE_VK_F2:
        if (plain && editable)
            BeginOperandEdit(TRUE, 0, 0);
        return;
    // A modifier pressed alone must not reach the tail: that would relay WM_PE_END_SELECTION
    // before the arrow or click that is meant to extend the selection.
    case VK_SHIFT:
    case VK_CONTROL:
        return;
    case PE_VK_F4:
    case PE_VK_F6:
        if (plain && editable)
        {
            // In FBD these two keys place an instruction directly and finish with the tail. In the
            // other kind they open the instruction list, as F9 does in both.
            if (IsFbd())
            {
                matrix.SetElementInstruction(nChar == PE_VK_F4 ? 50 : 85, 0);
                break;
            }
            InstructionListPath(nChar, lines0);
            return;
        }
        break;
    case PE_VK_F9:
        if (plain && editable)
        {
            InstructionListPath(nChar, lines0);
            return;
        }
        break;
    case PE_VK_F11:
    case PE_VK_F12:
        if (IsFbd() && editable && (plain || (ctrl && !shift)))
        {
            matrix.ToggleTick(plain ? 1 : 3);
            Refresh();
            return;
        }
        break;
    case PE_VK_ADD:
        // The keypad's + arrives plain; on most layouts the + of the main block is Shift with =
        // and arrives as this key too.
        if ((plain || (shift && !ctrl)) && editable)
        {
            OnCmdMsg(ID_PE_ADD_INPUT, nullptr);
            return;
        }
        break;
    case PE_VK_OEM_PLUS:
        // Without Shift this key falls to the tail, whose Default lets the typed character reach
        // OnChar.
        if (shift && editable)
        {
            OnCmdMsg(ID_PE_ADD_INPUT, nullptr);
            return;
        }
        break;
    case PE_VK_SUBTRACT:
    case PE_VK_OEM_MINUS:
        if (plain && editable)
        {
            OnCmdMsg(ID_PE_REMOVE_INPUT, nullptr);
            return;
        }
        break;
    default:
        break;
    }
    tail();
}

void PECodeGraphicsCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsReadOnly())
    {
        CWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // Both flags stay 0 outside FBD and for other characters, so a plus or minus typed in LAD
    // opens the operand editor. In FBD, either flag being set keeps both characters from opening
    // it.
    int canAdd = 0;
    int canRemove = 0;
    if (nChar == '+' || nChar == '-')
    {
        PEGraphicsProperties metrics(m_nKind);
        const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
        GRID_CELL_LOCATION cell;
        cursor.GetCursorCell(cell);
        if (IsFbd())
        {
            const LONG status =
                PEModel().CanAddRemoveInputParameter(m_pouId, static_cast<WORD>(m_nNetwork), cell, canAdd, canRemove);
            if (status != 0)
                PEGraphicsBase::ReportError(status);
        }
    }
    if (nChar == '/')
        SelectSymbolAtCursor();
    else if (!IsKeyDown(VK_CONTROL) && nChar > ' ' && !canAdd && !canRemove)
    {
        // Only characters above the space (32) get here, so Backspace (8), Enter (13) and the
        // space itself do not start an edit. The typed character is handed to the editor as its
        // first input.
        ClearSelection();
        PEGraphicsProperties metrics(m_nKind);
        m_pOperandEditor->StartEditWithChar(nChar);
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

// Does nothing when read-only or while program status is on, and sends the command only if the
// cursor stands on an operand.
void PECodeGraphicsCtrl::SelectSymbolAtCursor()
{
    if (IsReadOnly() || PEModel().IsProgramStatusOn())
        return;
    HideEditors();
    PEGraphicsProperties metrics(m_nKind);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    // Cleared before the query, so the answer does not depend on which region of the cell the
    // cursor was in.
    location.region = 0;
    int isOperand = 0;
    const LONG status = PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        return;
    }
    if (!isOperand)
        return;
    // The command carries no location, so the cursor is put on the operand's cell before it is
    // sent.
    cursor.SetCursorCellLine(location.cell, 0);
    OnCmdMsg(ID_PE_SELECT_SYMBOL, nullptr);
}

// From the keyboard, editing starts at the cursor without an operand check. From the mouse, the
// cursor must already be at the click, as OnLButtonDown arranges: x and y are not used. The result
// is 0 on every path.
int PECodeGraphicsCtrl::BeginOperandEdit(BOOL fromKeyboard, int x, int y)
{
    HideEditors();
    PEGraphicsProperties metrics(m_nKind);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    if (fromKeyboard)
    {
        ClearSelection();
        if (!IsReadOnly())
            m_pOperandEditor->StartEditAtCursor(TRUE);
        Refresh();
        return 0;
    }
    (void)x;
    (void)y;
    int isOperand = 0;
    const LONG status = PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        return 0;
    }
    if (isOperand)
    {
        UpdateStatusBar();
        ClearSelection();
        const BOOL ctrl = IsKeyDown(VK_CONTROL);
        // A plain click edits the operand, and Ctrl with a click drags its text instead. The drag
        // only copies, so it is also open to a read-only network.
        if (!IsReadOnly() && !ctrl)
        {
            m_pOperandEditor->BeginEdit(location, TRUE);
        }
        else if (ctrl)
        {
            // The shape is static and shared by all cursors, so it is set back after the drag.
            // UpdateWindow forces the paint now, because DragOperandText does not return until the
            // drag is over.
            PEGraphicsCursor::s_nCursorShape = PE_CURSOR_CELL_CORNERS;
            cursor.UpdateCursorRect();
            Invalidate(TRUE);
            UpdateWindow();
            DragOperandText(location);
            PEGraphicsCursor::s_nCursorShape = PE_CURSOR_FRAME;
            cursor.UpdateCursorRect();
            Invalidate(TRUE);
        }
    }
    Refresh();
    return 0;
}
