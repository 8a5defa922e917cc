// PECodeGraphicsCtrl: mouse, selection, drag and drop, tool tips, context menu and help of the
// LAD/FBD network control.
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/model/PEShell.h>

#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/view/PEMessages.h>
#include <ProgramEditor/view/PEShared.h>
#include <ProgramEditor/model/PENetworkModel.h>
#include <ProgramEditor/graphics/PEToolTip.h>

#include <Controls/PEOperand.h>

#include <ui/controls/CMenu.h>
#include <ui/services/ZelClipboard.h>

#include <QWidget>

#include <cmath>
#include <vector>

// Drag state is static because source and target may be different network controls. It can
// therefore describe only one drag at a time in the process.
BOOL PECodeGraphicsCtrl::s_bDragActive = FALSE;
CPoint PECodeGraphicsCtrl::s_mouseDownPoint;
PE_DRAG_RECORD PECodeGraphicsCtrl::s_drag;
// Starts at 1 because OwnElementDrag takes an id of 0 as no drag.
DWORD PECodeGraphicsCtrl::s_nNextDragId = 1;

namespace
{
constexpr int kDragDistance = 14;
constexpr DWORD kDragRecordMagic = 0x4E455031; // "1PEN"

// A local static, created on first use. While it is empty, RunDrag performs the real drag and
// drop.
PECodeGraphicsCtrl::DragRunner& Runner()
{
    static PECodeGraphicsCtrl::DragRunner runner;
    return runner;
}

// The operands of the dragged element, captured when the drag starts: the drop rebuilds the
// element from them instead of going through the user's clipboard.
std::vector<CString>& DraggedOperands()
{
    // Filled by DragElement, read by DropElement and emptied when the drag ends. The texts are not
    // part of the serialized record, so only a drop in this process can use them.
    static std::vector<CString> operands;
    return operands;
}

// Writes the low byte first whatever the machine's own order is: 0x1234 with size 2 becomes 34 12.
// Bits above the given size are dropped.
void PutWord(std::string& bytes, DWORD value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller makes sure that at + size lies within the string. The cast through unsigned char
// stops a byte such as 0xF0 from being sign-extended into the higher bytes where char is signed.
DWORD GetWord(const std::string& bytes, size_t at, int size)
{
    DWORD value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<DWORD>(static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)])) << (8 * i);
    return value;
}

CString EditText(const PE_OPERAND& operand)
{
    OPERAND_ELEMENT element;
    element.strSymbol = operand.symbol;
    element.strAddress = operand.address;
    element.strValue = operand.value;
    element.dwFlags = operand.flags;
    PEOperand formatter(0, 0, 0, 0);
    return formatter.Format(element, 0, 0);
}

// The edit texts of every operand of the instruction at the cell.
std::vector<CString> OperandsOf(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell)
{
    std::vector<CString> texts;
    GRID_OPERAND_LOCATION location;
    // DropElement walks the new element with the same two calls, so the position in this list is
    // what ties a text to its operand. A non-zero status ends the walk, and the guard caps it at
    // 64 operands.
    LONG status = PEModel().GetClosestInstOperand(pou, network, cell, &location);
    for (int guard = 0; status == 0 && guard < 64; ++guard)
    {
        PE_OPERAND operand;
        if (PEModel().GetOperand(pou, network, location, operand) != 0)
            break;
        texts.push_back(EditText(operand));
        GRID_OPERAND_LOCATION next;
        status = PEModel().GetNextInstOperandLoc(pou, network, location, &next);
        location = next;
    }
    return texts;
}
} // namespace

// Writes field by field, so struct padding plays no part. The fields start at 0, 4, 8, 10, 12, 13,
// 14, 16 and 18, and the total is 22 bytes. FromBytes repeats these offsets, so a change here
// needs the same change there.
std::string PE_DRAG_RECORD::ToBytes() const
{
    std::string bytes;
    PutWord(bytes, kDragRecordMagic, 4);
    PutWord(bytes, static_cast<DWORD>(pouType), 4);
    PutWord(bytes, pouOffset, 2);
    PutWord(bytes, network, 2);
    PutWord(bytes, row, 1);
    PutWord(bytes, column, 1);
    PutWord(bytes, instruction, 2);
    PutWord(bytes, variant, 2);
    PutWord(bytes, dragId, 4);
    return bytes;
}

BOOL PE_DRAG_RECORD::FromBytes(const std::string& bytes, PE_DRAG_RECORD& record)
{
    // The exact length is tested first, which keeps every GetWord below within the string. On
    // FALSE the record is left untouched.
    if (bytes.size() != 22 || GetWord(bytes, 0, 4) != kDragRecordMagic)
        return FALSE;
    record.pouType = static_cast<LONG>(GetWord(bytes, 4, 4));
    record.pouOffset = static_cast<WORD>(GetWord(bytes, 8, 2));
    record.network = static_cast<WORD>(GetWord(bytes, 10, 2));
    record.row = static_cast<BYTE>(GetWord(bytes, 12, 1));
    record.column = static_cast<BYTE>(GetWord(bytes, 13, 1));
    record.instruction = static_cast<WORD>(GetWord(bytes, 14, 2));
    record.variant = static_cast<WORD>(GetWord(bytes, 16, 2));
    record.dragId = GetWord(bytes, 18, 4);
    return TRUE;
}

// Hands back the runner that was set before, so that a caller can restore it later.
PECodeGraphicsCtrl::DragRunner PECodeGraphicsCtrl::SetDragRunner(DragRunner runner)
{
    DragRunner previous = Runner();
    Runner() = std::move(runner);
    return previous;
}

UINT PECodeGraphicsCtrl::ElementDragFormat()
{
    // Registered once, on the first call. Source and target both ask here and so use the same
    // format number.
    static const UINT format = ZelRegisterClipboardFormat("PLINDORA_NETWORK_ELEMENT_DRAG");
    return format;
}

UINT PECodeGraphicsCtrl::InstructionDragFormat()
{
    static const UINT format = ZelRegisterClipboardFormat("INST_CLIPBOARD_FORMAT");
    return format;
}

// Sets the cursor first, because BeginOperandEdit, called further down, works from the cursor and
// not from the point. With Ctrl on an operand that call runs a whole drag before this method goes
// on.
void PECodeGraphicsCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    s_mouseDownPoint = point;
    m_bMouseDown = TRUE;
    m_pToolTip->Hide();
    m_pToolTip->SetEnabled(FALSE);
    PEGraphicsProperties metrics(m_nKind);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    cursor.SetCursorFromPoint(point.x, point.y, m_nHScroll);
    if (IsFbd())
    {
        PEGraphicsTickCursor tick(this, m_nKind, m_pouId, m_nNetwork);
        tick.TickCursorFromPoint(point.x, point.y, m_nHScroll);
    }
    const BOOL shift = IsKeyDown(VK_SHIFT);
    // The focus has to be asked for before SetFocus below. A Shift click into a network without
    // focus extends the selection across networks, which is the parent's business.
    if (shift && !HasFocus())
    {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_PE_EXTEND_TO_NETWORK, static_cast<WPARAM>(m_nNetwork), 0);
    }
    SetFocus();
    // While the network is selected, a click does not open the operand editor.
    if (!IsSelected())
        BeginOperandEdit(FALSE, point.x, point.y);
    if (shift)
        m_selection.ExtendTo(point.x, point.y);
    else
        m_selection.StartAt(point.x, point.y);
    UpdateStatusBar();
}

void PECodeGraphicsCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    Relay(WM_PE_END_SELECTION);
    SendMessage(WM_PE_CURSOR_MOVED);
    m_bMouseDown = FALSE;
}

void PECodeGraphicsCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    m_pToolTip->Hide();
    m_pToolTip->SetEnabled(FALSE);
}

void PECodeGraphicsCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // Noted before the cursor moves. A right click keeps an existing selection for the menu to act
    // on, and starts a new one only if there was none.
    const BOOL hadSelection = IsSelected() || m_selection.HasSelection();
    m_pToolTip->Hide();
    m_pToolTip->SetEnabled(FALSE);
    PEGraphicsProperties metrics(m_nKind);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    cursor.SetCursorFromPoint(point.x, point.y, m_nHScroll);
    if (IsFbd())
    {
        PEGraphicsTickCursor tick(this, m_nKind, m_pouId, m_nNetwork);
        tick.TickCursorFromPoint(point.x, point.y, m_nHScroll);
    }
    SetFocus();
    Default();
    if (!hadSelection)
        m_selection.StartAt(point.x, point.y);
    UpdateStatusBar();
}

// Starts a drag once the left button has been held and moved far enough from the point stored by
// OnLButtonDown. The tool tip is updated on every move, even when no drag can start.
void PECodeGraphicsCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    UpdateToolTip(nFlags, point.x, point.y);
    if (s_bDragActive || (nFlags & MK_LBUTTON) == 0 || !HasFocus() || IsReadOnly())
        return;
    const int dx = point.x - s_mouseDownPoint.x;
    const int dy = point.y - s_mouseDownPoint.y;
    // The distance is cut to a whole number and must exceed 14. A move of 10 by 10 gives 14.14,
    // cut to 14, and does not drag. A move of 9 by 12 gives 15 and does.
    if (static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) <= kDragDistance)
        return;
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    // What is dragged comes from the cursor, which the button press placed, and not from the
    // current mouse point, which may already be over another cell.
    cursor.GetCursorOperandLocation(location);
    int isOperand = 0;
    if (PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand) != 0)
        return;
    if (isOperand)
        DragOperandText(location);
    else
        DragElement(location.cell);
}

namespace
{
DROPEFFECT RunDrag(PECodeGraphicsCtrl* pCtrl, COleDataSource& source, DROPEFFECT allowed)
{
    // A runner that has been set replaces the real drag completely and supplies its result.
    if (Runner())
        return Runner()(pCtrl, source, allowed);
    return source.DoDragDrop(pCtrl->GetWidget(), allowed);
}
} // namespace

// Offers the operand's edit text as plain text, for copying only. The location is checked here
// again because BeginOperandEdit and OnMouseMove both call this method.
void PECodeGraphicsCtrl::DragOperandText(GRID_OPERAND_LOCATION location)
{
    int isOperand = 0;
    if (PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand) != 0 || !isOperand)
        return;
    PE_OPERAND operand;
    if (PEModel().GetOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, operand) != 0)
        return;
    COleDataSource source;
    source.CacheText(EditText(operand));
    RunDrag(this, source, DROPEFFECT_COPY);
}

// Fills the shared record and operand list, runs the drag and clears both. OnDragOver and OnDrop
// rely on them while RunDrag is under way, so the clearing must stay after it.
void PECodeGraphicsCtrl::DragElement(GRID_CELL_LOCATION cell)
{
    GRID_MATRIX_ELEMENT element;
    if (PEModel().GetElement(m_pouId, static_cast<WORD>(m_nNetwork), cell, &element) != 0)
        return;
    if (element.graphic < 1 || element.graphic > 4)
        return;
    // The element travels in the drag's own record, never through the user's clipboard.
    s_drag.pouType = m_pouId.type;
    s_drag.pouOffset = m_pouId.offset;
    s_drag.network = static_cast<WORD>(m_nNetwork);
    s_drag.row = cell.row;
    s_drag.column = cell.column;
    s_drag.instruction = element.instId;
    s_drag.variant = element.subId;
    // A new number for each drag lets OwnElementDrag tell the current record from one left over
    // from an earlier drag.
    s_drag.dragId = s_nNextDragId++;
    DraggedOperands() = OperandsOf(m_pouId, static_cast<WORD>(m_nNetwork), cell);
    COleDataSource source;
    // The bytes are a snapshot of the record, so all its fields must be filled before this line.
    source.CacheData(ElementDragFormat(), s_drag.ToBytes());
    RunDrag(this, source, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    s_drag = PE_DRAG_RECORD{};
    DraggedOperands().clear();
}

namespace
{
// The record of an element drag that started in this process and is still under way.
BOOL OwnElementDrag(COleDataObject* pData, PE_DRAG_RECORD& record)
{
    std::string bytes;
    if (pData == nullptr || !pData->GetData(PECodeGraphicsCtrl::ElementDragFormat(), bytes))
        return FALSE;
    if (!PE_DRAG_RECORD::FromBytes(bytes, record))
        return FALSE;
    // The id alone is not enough: every process counts from 1, so another instance could offer the
    // same number. The process check rules that out.
    return pData->IsFromThisProcess() && record.dragId != 0 &&
           record.dragId == PECodeGraphicsCtrl::CurrentDrag().dragId;
}
} // namespace

// Prepares the control for a drag but always answers with no effect. Whether a drop is possible is
// decided by OnDragOver.
DROPEFFECT PECodeGraphicsCtrl::OnDragEnter(COleDataObject* pData, DWORD keyState, CPoint point)
{
    (void)keyState;
    (void)point;
    ClearSelection();
    HideEditors();
    s_bDragActive = TRUE;
    if (GetParent() != nullptr)
        SetFocus();
    std::string bytes;
    // Two 4-byte values are read at offsets 4 and 8, which is why at least 12 bytes are needed.
    // Only their low 16 bits are kept, in the shared record, where OnDragOver and OnDrop find
    // them.
    if (pData != nullptr && pData->GetData(InstructionDragFormat(), bytes) && bytes.size() >= 12)
    {
        s_drag.instruction = static_cast<WORD>(GetWord(bytes, 4, 4));
        s_drag.variant = static_cast<WORD>(GetWord(bytes, 8, 4));
    }
    return DROPEFFECT_NONE;
}

// Moves the cursor along with the mouse and works out the effect. An instruction or an element
// takes precedence over text, so data that offers both is judged as an element.
DROPEFFECT PECodeGraphicsCtrl::OnDragOver(COleDataObject* pData, DWORD keyState, CPoint point)
{
    if (pData == nullptr)
        return DROPEFFECT_NONE;
    const BOOL isInstruction = pData->IsDataAvailable(InstructionDragFormat());
    PE_DRAG_RECORD record;
    const BOOL isElement = OwnElementDrag(pData, record);
    const BOOL isText = pData->IsDataAvailable(CF_TEXT);
    DROPEFFECT effect = DROPEFFECT_NONE;
    PEGraphicsProperties metrics(m_nKind);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    if (isInstruction || isElement)
    {
        PEGraphicsCursor::s_nCursorShape = PE_CURSOR_CORNERS;
        cursor.SetCursorFromPoint(point.x, point.y, m_nHScroll);
        GRID_OPERAND_LOCATION location;
        cursor.GetCursorOperandLocation(location);
        // An element brings its instruction in its own record. One from the instruction format was
        // stored in s_drag by OnDragEnter.
        const WORD instruction = isElement ? record.instruction : s_drag.instruction;
        const WORD variant = isElement ? record.variant : s_drag.variant;
        int canDrop = 0;
        if (!IsReadOnly() &&
            PEModel().CanDropInstruction(m_pouId, static_cast<WORD>(m_nNetwork), location.cell, instruction, variant,
                                         PEModel().GetEditMode(), &canDrop) == 0 &&
            canDrop)
        {
            effect = DROPEFFECT_COPY;
            // Only the POU and the network count here, not the cell. An element dragged to another
            // network is therefore copied even without Ctrl, and within its own network Ctrl turns
            // the move into a copy.
            const BOOL samePlace = record.pouType == m_pouId.type && record.pouOffset == m_pouId.offset &&
                                   record.network == static_cast<WORD>(m_nNetwork);
            if (isElement && (keyState & MK_CONTROL) == 0 && samePlace)
                effect = DROPEFFECT_MOVE;
        }
        Refresh();
    }
    else if (isText)
    {
        PEGraphicsCursor::s_nCursorShape = PE_CURSOR_CELL_CORNERS;
        cursor.SetCursorFromPoint(point.x, point.y, m_nHScroll);
        GRID_OPERAND_LOCATION location;
        cursor.GetCursorOperandLocation(location);
        int isOperand = 0;
        // Text can be dropped only on an operand, and a failing query counts as no.
        if (!IsReadOnly() && PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand) == 0)
            effect = isOperand ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        Refresh();
    }
    return effect;
}

// Deletes the source for a move, places the instruction at the cursor and then fills in the
// captured operands. FALSE means that nothing was placed, either because the drop hit its own cell
// or because placing failed.
BOOL PECodeGraphicsCtrl::DropElement(const PE_DRAG_RECORD& record, DROPEFFECT effect)
{
    PENetworkModel& model = PEModel();
    const BOOL move = effect == DROPEFFECT_MOVE && record.pouType == m_pouId.type &&
                      record.pouOffset == m_pouId.offset && record.network == static_cast<WORD>(m_nNetwork);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION target;
    // Kept in a variable because the deletion and the placing can both move the cursor, while the
    // target is needed again after each.
    cursor.GetCursorCell(target);
    // Moving an element onto itself would only delete and rebuild it. A copy onto the same cell is
    // not stopped here.
    if (move && target.row == record.row && target.column == record.column)
        return FALSE;
    BOOL deleted = FALSE;
    if (move)
    {
        // A move deletes the cell of this drag only: the record's POU, network and cell.
        GRID_CELL_LOCATION source = GridCell(record.row, record.column);
        const LONG status = model.DeleteElement(m_pouId, record.network, source);
        if (status != 0 && status != PE_SC_NOTHING_TO_DELETE)
            PEGraphicsBase::ReportError(status);
        // Set only when something was really deleted, so the Undo below cannot take back an
        // earlier, unrelated edit.
        deleted = status == 0;
        // SetElementInstruction is given no cell, so the cursor must be back on the target before
        // it runs.
        cursor.SetCursorCell(target);
    }
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
    const BOOL placed = matrix.SetElementInstruction(record.instruction, record.variant);
    if (!placed)
    {
        // The element is not lost: the deletion of the source is undone.
        if (deleted)
            matrix.Undo();
        return FALSE;
    }
    // The operands of the new element, from the cell it was placed in (the cursor has moved on).
    GRID_OPERAND_LOCATION location;
    LONG status = model.GetClosestInstOperand(m_pouId, static_cast<WORD>(m_nNetwork), target, &location);
    for (const CString& text : DraggedOperands())
    {
        if (status != 0)
            break;
        if (!text.IsEmpty() && text != "??.?")
        {
            const LONG set = model.SetOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, text.GetString());
            if (set != 0)
                PEGraphicsBase::ReportError(set);
        }
        GRID_OPERAND_LOCATION next;
        status = model.GetNextInstOperandLoc(m_pouId, static_cast<WORD>(m_nNetwork), location, &next);
        location = next;
    }
    return TRUE;
}

// Uses the cursor left by the last OnDragOver instead of the point. The formats are tried in the
// same order of precedence as there, and the result is TRUE on every path.
BOOL PECodeGraphicsCtrl::OnDrop(COleDataObject* pData, DROPEFFECT dropEffect, CPoint point)
{
    (void)point;
    if (IsReadOnly() || pData == nullptr)
        return TRUE;
    PEGraphicsProperties metrics(m_nKind);
    BOOL placed = FALSE;
    PE_DRAG_RECORD record;
    if (pData->IsDataAvailable(InstructionDragFormat()))
    {
        PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
        placed = matrix.SetElementInstruction(s_drag.instruction, s_drag.variant);
    }
    else if (OwnElementDrag(pData, record))
    {
        // placed stays FALSE for an element, which brings its operands along, so the parameter
        // edit at the end is not started for it.
        DropElement(record, dropEffect);
    }
    else if (pData->IsDataAvailable(CF_TEXT) && !pData->IsDataAvailable(ElementDragFormat()))
    {
        // Text is used only if the data carries no element format, so an element that did not pass
        // OwnElementDrag is not written into an operand as text.
        const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
        GRID_OPERAND_LOCATION location;
        cursor.GetCursorOperandLocation(location);
        const CString text = pData->GetText();
        const LONG status = PEModel().SetOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, text.GetString());
        if (status != 0)
            PEGraphicsBase::ReportError(status);
    }
    SendMessage(WM_PE_LAYOUT);
    SendMessage(WM_PE_CURSOR_MOVED);
    PEGraphicsCursor::s_nCursorShape = PE_CURSOR_FRAME;
    s_bDragActive = FALSE;
    Refresh();
    // Posted, not sent, so that editing begins only after the drop has returned to its caller.
    if (placed && !pData->IsDataAvailable(CF_TEXT))
        PostMessage(WM_PE_EDIT_PARAMETER);
    return TRUE;
}

void PECodeGraphicsCtrl::OnDragLeave()
{
    PEGraphicsCursor::s_nCursorShape = PE_CURSOR_FRAME;
    s_bDragActive = FALSE;
    Refresh();
}

// Finds the cell line under the mouse, looks up its text and arms the tool tip with it, or
// disables the tip when there is no text. The result is always 1.
int PECodeGraphicsCtrl::UpdateToolTip(UINT flags, int x, int y)
{
    PEGraphicsProperties metrics(m_nKind);
    // At least 1, because both sizes are used as divisors below.
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int lineHeight = std::max(PEGraphicsProperties::LineHeight(), 1);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork);
    // The part of the first visible column that is scrolled out of view. With width 80 and scroll
    // 100, r is 20, so x = 70 falls in column (20 + 70) / 80 = 1, at 10 pixels from its left edge.
    const int r = m_nHScroll % width;
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int column = std::min((r + x) / width, 31);
    const int line = std::min(y / lineHeight, std::max(table.LastIndex(), 0));
    const BOOL leftHalf = (r + x) % width <= PEGraphicsProperties::XMiddle();
    const int index = (PEGraphicsProperties::VisibleColumns() + 1) * line + column;
    // With a button or modifier key held, the tip is left exactly as it is.
    if (flags != 0)
        return 1;
    // The rectangle starts with no width at the left edge of the column. The branches below shift
    // both sides together to where the found text begins.
    CRect rect(width * column, lineHeight * line, width * column, lineHeight * (line + 1) + 1);
    // Kinds 2 and 3 are tried first and apply to the whole cell width. Only if both are empty does
    // the half under the mouse choose between 4 and 5.
    CString text = m_toolTipData.GetText(index, 2);
    if (text.IsEmpty())
    {
        text = m_toolTipData.GetText(index, 3);
        if (!text.IsEmpty())
            rect.left = rect.right = width * column + PEGraphicsProperties::BoxTextLeft();
    }
    if (text.IsEmpty())
    {
        if (leftHalf)
        {
            text = m_toolTipData.GetText(index, 4);
            rect.left = rect.right = width * column + PEGraphicsProperties::BoxTextLeft() - 2;
        }
        else
        {
            text = m_toolTipData.GetText(index, 5);
            rect.left = rect.right = width * column + PEGraphicsProperties::XMiddle() + 2;
        }
    }
    if (text.IsEmpty())
    {
        m_pToolTip->SetEnabled(FALSE);
        return 1;
    }
    // Column positions were computed with the scroll remainder included. Taking r off turns them
    // back into client coordinates, which ClientToScreen expects.
    rect.OffsetRect(-r, 0);
    CPoint topLeft(rect.left, rect.top);
    CPoint bottomRight(rect.right, rect.bottom);
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    m_pToolTip->SetEnabled(TRUE);
    // The mouse point is passed in client coordinates but the rectangle in screen coordinates.
    m_pToolTip->Arm(CPoint(x, y), CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y), text);
    return 1;
}

// Settles cursor and selection first, then derives from them which groups of entries the menu
// keeps, and finally shows it.
void PECodeGraphicsCtrl::OnContextMenu(CWnd* pWnd, CPoint point)
{
    (void)pWnd;
    PEGraphicsProperties metrics(m_nKind);
    const BOOL statusPou = PEModel().IsProgramStatusOn() && m_pouId.type >= 1000 && m_pouId.type <= 1004;
    SendMessage(WM_PE_CURSOR_MOVED);
    Refresh();
    m_pToolTip->Hide();
    m_pToolTip->SetEnabled(FALSE);
    CMenu popup;
    if (!PELoadContextMenu(popup, IDR_PE_CONTEXT_PROGRAM))
        return;
    // A menu opened outside the selection drops it, so the commands do not act on elements away
    // from the cursor.
    if (!m_selection.ContainsCursor())
    {
        m_selection.Clear();
        Refresh();
    }
    DWORD flags = 0;
    DWORD flags2 = 0;
    const BOOL onOperand = IsOperandAtCursor(flags, flags2);
    // Write and force entries need an operand and a POU under program status, while the symbol
    // entries need an operand and no status at all.
    const BOOL keepWriteForce = onOperand ? statusPou : FALSE;
    const BOOL keepSymbols = onOperand && !PEModel().IsAnyStatusOn();
    BOOL keepNegateImmediate = FALSE;
    if (IsFbd())
    {
        if (onOperand)
            keepNegateImmediate = TRUE;
        else
        {
            const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
            GRID_CELL_LOCATION cell;
            cursor.GetCursorCell(cell);
            GRID_MATRIX_ELEMENT element;
            const LONG status = PEModel().GetElement(m_pouId, static_cast<WORD>(m_nNetwork), cell, &element);
            if (status != 0)
            {
                PEGraphicsBase::ReportError(status);
                return;
            }
            // Away from an operand, FBD keeps these entries only on the two box graphics. In LAD
            // the flag stays FALSE.
            keepNegateImmediate = element.graphic == BOX_POWER || element.graphic == BOX_NO_POWER;
        }
    }
    const BOOL keepEdit = !statusPou && !onOperand;
    // The entries take their texts from the main frame there; the frame's route (the view,
    // then this network) carries the chosen command out and rules the entries.
    PrepareContextMenu(&popup, keepEdit, keepEdit, keepEdit, TRUE, keepWriteForce, keepSymbols, keepNegateImmediate,
                       IsSelected() || m_selection.HasSelection());
    if (!IsSelected())
        Relay(WM_PE_END_SELECTION);
    // Marks the single operand the menu applies to. The shared shape is set back to the frame
    // after TrackContextMenu returns.
    if (onOperand && IsLad())
        PEGraphicsCursor::s_nCursorShape = PE_CURSOR_CELL_FRAME;
    CPoint at = point;
    // A menu requested from the keyboard arrives with the point (-1, -1), so it is shown at the
    // cursor, converted to screen coordinates.
    if (at.x < 0 && at.y < 0)
    {
        GetCursorPoint(&at);
        ClientToScreen(&at);
    }
    TrackContextMenu(this, at.x, at.y, &popup);
    PEGraphicsCursor::s_nCursorShape = PE_CURSOR_FRAME;
    Invalidate(TRUE);
}

DWORD PECodeGraphicsCtrl::OnContextHelp()
{
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    // The starting value holds if GetHelpId succeeds without changing it.
    DWORD helpId = 5575;
    const LONG status =
        PEModel().GetHelpId(m_pouId, static_cast<WORD>(m_nNetwork), location.cell.row, location.cell.column, helpId);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        return 0;
    }
    if (PEModel().IsProgramStatusOn())
    {
        // Program status has its own topics for two of the ids: 5575 becomes 5580 and 5577 becomes
        // 5581. Any other id is returned unchanged.
        if (helpId == 5575)
            helpId = 5580;
        else if (helpId == 5577)
            helpId = 5581;
    }
    return helpId;
}
