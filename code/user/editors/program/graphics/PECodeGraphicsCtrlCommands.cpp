// PECodeGraphicsCtrl: the edit commands, their enable rules, and the operand commands of the
// LAD/FBD network control.
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>

#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/model/PEEditorSettings.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>
#include <ProgramEditor/graphics/PEGridElement.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/view/PEMessages.h>
#include <ProgramEditor/model/PENetworkModel.h>
#include <ProgramEditor/graphics/PEOperandDialogs.h>

#include <Controls/PEOperand.h>

namespace
{
// One pointer serves every network control. It is not owned here and is null until dialogs are
// installed, so users have to test it.
PEOperandDialogs* g_pOperandDialogs = nullptr;
// The constant has its top bit set and does not fit a positive LONG. The cast gives it the same
// signed form as the status values it is compared with in Unforce.
constexpr LONG kPasswordNeeded = static_cast<LONG>(0xA0080010);
} // namespace

PEOperandDialogs* PEGetOperandDialogs()
{
    return g_pOperandDialogs;
}

// Returns the former pointer so that a caller can put it back later. Ownership stays with the
// caller, who must keep the object alive while it is installed; passing null removes the dialogs.
PEOperandDialogs* PESetOperandDialogs(PEOperandDialogs* pDialogs)
{
    PEOperandDialogs* previous = g_pOperandDialogs;
    g_pOperandDialogs = pDialogs;
    return previous;
}

// Common frame for commands that change the network. The operation runs first, then the parent
// gets the chance to lay out the new height, then the cursor change is announced, and the repaint
// comes last. An editor hidden here is not asked to commit its text.
void PECodeGraphicsCtrl::CommandSequence(const std::function<void()>& operation, BOOL hideEditor)
{
    PEGraphicsProperties metrics(m_nKind);
    if (hideEditor && m_pOperandEditor->GetWidget() != nullptr)
        m_pOperandEditor->ShowWindow(FALSE);
    operation();
    SendMessage(WM_PE_LAYOUT);
    SendMessage(WM_PE_CURSOR_MOVED);
    Refresh();
}

void PECodeGraphicsCtrl::BindCommands()
{
    // The operation is copied into the handler because this helper is gone when the command
    // arrives. The inner lambda can hold a reference, since CommandSequence runs it before
    // returning. A new matrix for each command picks up the block and network valid at that
    // moment.
    auto matrixCommand = [this](UINT id, std::function<void(PECodeGraphicsMatrix&)> operation)
    {
        OnCommand(id,
                  [this, operation]
                  {
                      CommandSequence(
                          [this, &operation]
                          {
                              PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
                              operation(matrix);
                          },
                          TRUE);
                  });
    };
    matrixCommand(ID_PE_INSERT_ROW, [](PECodeGraphicsMatrix& m) { m.InsertRow(); });
    matrixCommand(ID_PE_DELETE_ROW, [](PECodeGraphicsMatrix& m) { m.DeleteRow(); });
    matrixCommand(ID_PE_INSERT_COLUMN, [](PECodeGraphicsMatrix& m) { m.InsertColumn(); });
    matrixCommand(ID_PE_DELETE_COLUMN, [](PECodeGraphicsMatrix& m) { m.DeleteColumn(); });
    matrixCommand(ID_PE_VERTICAL_UP, [](PECodeGraphicsMatrix& m) { m.SetVertical(GRID_VERT_UP); });
    // The plain insert and delete commands both work on the line going down from the cursor cell;
    // ID_PE_VERTICAL_UP above is the one that goes up.
    matrixCommand(ID_PE_INSERT_VERTICAL, [](PECodeGraphicsMatrix& m) { m.SetVertical(GRID_VERT_DOWN); });
    matrixCommand(ID_PE_DELETE_VERTICAL, [](PECodeGraphicsMatrix& m) { m.DeleteVertical(GRID_VERT_DOWN); });
    matrixCommand(ID_PE_LINE_LEFT, [](PECodeGraphicsMatrix& m) { m.SetElementInstruction(1, 1); });
    matrixCommand(ID_PE_LINE_RIGHT, [](PECodeGraphicsMatrix& m) { m.SetElementInstruction(1, 0); });
    // The LAD and FBD commands replay the matching function key, so menu and keyboard share one
    // path in OnKeyDown. The enable rules further down switch off the commands of the other
    // language.
    for (const UINT id : {ID_PE_CONTACT, ID_PE_FBD_AND})
        OnCommand(id, [this] { OnKeyDown(PE_VK_F4, 1, 0); });
    for (const UINT id : {ID_PE_COIL, ID_PE_FBD_OR})
        OnCommand(id, [this] { OnKeyDown(PE_VK_F6, 1, 0); });
    OnCommand(ID_PE_BOX, [this] { OnKeyDown(PE_VK_F9, 1, 0); });
    OnCommand(ID_PE_ADD_INPUT, [this] { FbdInputCommand(TRUE); });
    OnCommand(ID_PE_REMOVE_INPUT, [this] { FbdInputCommand(FALSE); });
    OnCommand(ID_PE_TOGGLE_NEGATE, [this] { ToggleTickCommand(1); });
    OnCommand(ID_PE_TOGGLE_IMMEDIATE, [this] { ToggleTickCommand(3); });
    OnCommand(ID_PE_WRITE, [this] { OperandValueDialog(4); });
    OnCommand(ID_PE_FORCE,
              [this]
              {
                  if (m_pOperandEditor->GetWidget() != nullptr)
                      m_pOperandEditor->ShowWindow(FALSE);
                  OperandValueDialog(1);
              });
    OnCommand(ID_PE_UNFORCE, [this] { Unforce(); });
    // The id is captured by value for each command, and SymbolCommand uses it to choose the
    // dialog.
    for (const UINT id : {ID_PE_DEFINE_SYMBOL, ID_PE_EDIT_SYMBOL, ID_PE_SELECT_SYMBOL})
        OnCommand(id, [this, id] { SymbolCommand(id); });
    OnCommandRange(ID_PE_DEBUG_PROPERTIES_1, ID_PE_DEBUG_PROPERTIES_3,
                   [this](UINT id)
                   {
                       PEGraphicsProperties metrics(m_nKind);
                       const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
                       GRID_OPERAND_LOCATION location;
                       cursor.GetCursorOperandLocation(location);
                       // The offset from the first id selects the page, so the first command
                       // passes 0 and the third passes 2. The ids therefore have to stay
                       // consecutive and in this order.
                       const LONG status = PEModel().DebugProperties(static_cast<int>(id - ID_PE_DEBUG_PROPERTIES_1),
                                                                     m_pouId, static_cast<WORD>(m_nNetwork), location);
                       if (status != 0)
                           PEGraphicsBase::ReportError(status);
                   });

    // Enable rules.
    auto cursorCell = [this]
    {
        // The cell is read again at each update, because the cursor may have moved since the last
        // one. The rules below capture this lambda by value, since the local one ends with
        // BindCommands.
        PEGraphicsProperties metrics(m_nKind);
        const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
        GRID_CELL_LOCATION cell;
        cursor.GetCursorCell(cell);
        return cell;
    };
    // The grid ends at row and column 31. With the cursor on 30 an insertion is still offered, on
    // 31 it is not.
    OnUpdateCommandUI(ID_PE_INSERT_ROW, [=, this](CCmdUI* ui) { ui->Enable(!IsReadOnly() && cursorCell().row < 31); });
    OnUpdateCommandUI(ID_PE_INSERT_COLUMN,
                      [=, this](CCmdUI* ui) { ui->Enable(!IsReadOnly() && cursorCell().column < 31); });
    for (const UINT id : {ID_PE_DELETE_ROW, ID_PE_DELETE_COLUMN, ID_PE_LINE_LEFT, ID_PE_LINE_RIGHT, ID_PE_BOX})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!IsReadOnly()); });
    auto vertical = [=, this](CCmdUI* ui, int which)
    {
        // A read-only network is settled before the model is asked, so no model error can come up
        // for it here.
        if (IsReadOnly())
        {
            ui->Enable(FALSE);
            return;
        }
        const GRID_CELL_LOCATION cell = cursorCell();
        int canSet = 0;
        int canDelete = 0;
        const LONG status =
            PEModel().CanChangeVertical(m_pouId, static_cast<WORD>(m_nNetwork), cell, &canSet, &canDelete);
        if (status != 0)
        {
            PEGraphicsBase::ReportError(status);
            ui->Enable(FALSE);
            return;
        }
        // Drawing up needs only canSet. Drawing down also needs a row below, so it is off in row
        // 31 even if the model would allow it. Deleting follows canDelete alone.
        if (which == 0)
            ui->Enable(canSet);
        else if (which == 1)
            ui->Enable(canSet && cell.row != 31);
        else
            ui->Enable(canDelete);
    };
    OnUpdateCommandUI(ID_PE_VERTICAL_UP, [=](CCmdUI* ui) { vertical(ui, 0); });
    OnUpdateCommandUI(ID_PE_INSERT_VERTICAL, [=](CCmdUI* ui) { vertical(ui, 1); });
    OnUpdateCommandUI(ID_PE_DELETE_VERTICAL, [=](CCmdUI* ui) { vertical(ui, 2); });
    for (const UINT id : {ID_PE_CONTACT, ID_PE_COIL})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(IsLad() && !IsReadOnly()); });
    for (const UINT id : {ID_PE_FBD_AND, ID_PE_FBD_OR})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(IsFbd() && !IsReadOnly()); });
    OnUpdateCommandUI(ID_PE_ADD_INPUT,
                      [this](CCmdUI* ui)
                      {
                          int canAdd = 0;
                          int canRemove = 0;
                          // Both results start at 0, so a LAD or read-only network disables the
                          // command without building a matrix. One matrix call answers for adding
                          // and removing, and each rule uses its own half.
                          if (IsFbd() && !IsReadOnly())
                          {
                              PEGraphicsProperties metrics(m_nKind);
                              PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
                              matrix.CanAddRemoveInputParameter(canAdd, canRemove);
                          }
                          ui->Enable(canAdd);
                      });
    OnUpdateCommandUI(ID_PE_REMOVE_INPUT,
                      [this](CCmdUI* ui)
                      {
                          int canAdd = 0;
                          int canRemove = 0;
                          if (IsFbd() && !IsReadOnly())
                          {
                              PEGraphicsProperties metrics(m_nKind);
                              PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
                              matrix.CanAddRemoveInputParameter(canAdd, canRemove);
                          }
                          ui->Enable(canRemove);
                      });
    OnUpdateCommandUI(ID_PE_TOGGLE_NEGATE,
                      [this](CCmdUI* ui)
                      {
                          int flag = 0;
                          // The flag stays 0 unless the network is an editable FBD one; only then
                          // does the matrix decide about the tick under the cursor.
                          if (IsFbd() && !IsReadOnly())
                          {
                              PEGraphicsProperties metrics(m_nKind);
                              PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
                              matrix.CanToggleTick(flag);
                          }
                          ui->Enable(flag);
                      });
    OnUpdateCommandUI(ID_PE_TOGGLE_IMMEDIATE,
                      [this](CCmdUI* ui)
                      {
                          int flag = 0;
                          if (IsFbd() && !IsReadOnly())
                          {
                              PEGraphicsProperties metrics(m_nKind);
                              PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
                              // The immediate tick has its own test, so it can be available where
                              // negation is not, and the reverse.
                              matrix.CanToggleTick2(flag);
                          }
                          ui->Enable(flag);
                      });
    auto statusCommand = [this](CCmdUI* ui, auto allowed)
    {
        DWORD flags = 0;
        DWORD flags2 = 0;
        // The order of the conditions counts: IsOperandAtCursor fills flags, and allowed must not
        // look at them before that. With program status off, neither is evaluated.
        BOOL on = PEModel().IsProgramStatusOn() && IsOperandAtCursor(flags, flags2) && allowed(flags);
        // While execution status is on, the PLC must also be in run mode. If the query fails, the
        // error is reported and the command is disabled.
        if (on && PEModel().IsExecutionStatusOn())
        {
            int run = 0;
            const LONG status = PEModel().IsPlcInRunMode(run);
            if (status != 0)
                PEGraphicsBase::ReportError(status);
            on = status == 0 && run != 0;
        }
        ui->Enable(on);
    };
    // Extracts a single flag: for 0x28, bit 3 gives 1 and bit 4 gives 0.
    auto bit = [](DWORD flags, int n) { return (flags >> n) & 1; };
    // Writing needs bit 21 set and bits 3, 4 and 5 clear: flags of 0x200000 allow it, 0x200008 do
    // not.
    OnUpdateCommandUI(
        ID_PE_WRITE, [=](CCmdUI* ui)
        { statusCommand(ui, [=](DWORD f) { return !bit(f, 3) && !bit(f, 4) && !bit(f, 5) && bit(f, 21); }); });
    // Forcing needs bit 15, and besides bits 3 to 5 also bits 7 and 8 must be clear: 0x8000
    // passes, 0x8080 fails because of bit 7.
    OnUpdateCommandUI(
        ID_PE_FORCE,
        [=](CCmdUI* ui)
        {
            statusCommand(ui, [=](DWORD f)
                          { return !bit(f, 3) && !bit(f, 4) && !bit(f, 5) && bit(f, 15) && !bit(f, 7) && !bit(f, 8); });
        });
    // Depends on bit 6 with bits 7 and 8 clear, so 0x40 enables the command and 0xC0 disables it.
    // Bits 3 to 5 play no part here.
    OnUpdateCommandUI(ID_PE_UNFORCE, [=](CCmdUI* ui)
                      { statusCommand(ui, [=](DWORD f) { return bit(f, 6) && !bit(f, 7) && !bit(f, 8); }); });
    // Each symbol command has its own flag bit. Flags of 0x80000 have only bit 19 set, so on an
    // editable network editing is offered while defining and selecting are not.
    const std::pair<UINT, int> symbols[] = {
        {ID_PE_DEFINE_SYMBOL, 18}, {ID_PE_EDIT_SYMBOL, 19}, {ID_PE_SELECT_SYMBOL, 20}};
    for (const auto& symbol : symbols)
    {
        const int n = symbol.second; // a named copy: the lambda below captures it
        OnUpdateCommandUI(symbol.first,
                          [=, this](CCmdUI* ui)
                          {
                              DWORD flags = 0;
                              DWORD flags2 = 0;
                              ui->Enable(!IsReadOnly() && IsOperandAtCursor(flags, flags2) && bit(flags, n));
                          });
    }
}

BOOL PECodeGraphicsCtrl::CanUndo()
{
    if (!HasFocus() || IsReadOnly())
        return FALSE;
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
    int available = 0;
    matrix.IsUndoAvailable(available);
    return available != 0;
}

// Copying works on the single element at the cursor, so an existing selection turns it off. Only
// cells with a graphic value from 1 to 5 qualify, and a failed model read disables the command
// without a message.
BOOL PECodeGraphicsCtrl::CanCopy()
{
    if (!HasFocus() || m_selection.HasSelection())
        return FALSE;
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    GRID_MATRIX_ELEMENT element;
    if (PEModel().GetElement(m_pouId, static_cast<WORD>(m_nNetwork), cell, &element) != 0)
        return FALSE;
    return element.graphic >= 1 && element.graphic <= 5;
}

// The focus and selection conditions come in through CanCopy.
BOOL PECodeGraphicsCtrl::CanCut()
{
    return !IsReadOnly() && CanCopy();
}

BOOL PECodeGraphicsCtrl::CanPaste()
{
    if (!HasFocus() || IsReadOnly())
        return FALSE;
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
    return matrix.IsElementPasteAvailable();
}

BOOL PECodeGraphicsCtrl::CanDelete()
{
    if (!HasFocus())
        return FALSE;
    return m_selection.HasSelection() || IsSelected();
}

void PECodeGraphicsCtrl::Undo()
{
    CommandSequence(
        [this]
        {
            PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
            matrix.Undo();
        },
        FALSE);
}

void PECodeGraphicsCtrl::Cut()
{
    CommandSequence(
        [this]
        {
            PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
            matrix.CutElement();
        },
        FALSE);
}

// The network does not change, so no layout or cursor message is needed, only a repaint.
void PECodeGraphicsCtrl::Copy()
{
    PEGraphicsProperties metrics(m_nKind);
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
    matrix.CopyElement();
    Refresh();
}

void PECodeGraphicsCtrl::Paste()
{
    CommandSequence(
        [this]
        {
            PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
            matrix.PasteElement();
            // DrawNetworkInto draws no cursor while there is a selection. Clearing it before the
            // closing refresh brings the cursor back on the pasted element.
            ClearSelection();
        },
        FALSE);
}

void PECodeGraphicsCtrl::Delete()
{
    CommandSequence(
        [this]
        {
            PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
            // A selection takes precedence over the element at the cursor. Its rectangle is
            // fetched before Clear drops it. The return leaves only this lambda, so
            // CommandSequence still sends the layout and cursor messages.
            if (m_selection.HasSelection())
            {
                GRID_RECTANGLE rect;
                m_selection.GetSelectionRect(rect);
                matrix.DeleteSelection(rect);
                m_selection.Clear();
                return;
            }
            matrix.DeleteElement();
        },
        TRUE);
}

void PECodeGraphicsCtrl::InsertInstruction(int instruction, int variant)
{
    if (IsReadOnly())
        return;
    CommandSequence(
        [&]
        {
            PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
            matrix.SetElementInstruction(instruction, variant);
        },
        TRUE);
    // Posted and not sent, so the operand editor can open only after this call has returned and
    // the messages and refresh of the command sequence are done.
    PostMessage(WM_PE_EDIT_PARAMETER);
}

// Does nothing on a LAD network. It follows the same steps as CommandSequence, with the tick box
// handled in between.
void PECodeGraphicsCtrl::FbdInputCommand(BOOL add)
{
    if (!IsFbd())
        return;
    PEGraphicsProperties metrics(m_nKind);
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
    if (add)
        matrix.AddInputParameter();
    else
        matrix.RemoveInputParameter();
    // The tick box is remembered statically. After inputs were added or removed it could point to
    // a place that no longer matches the box, so it is dropped before the new layout.
    PEGraphicsTickCursor::ClearTickBox();
    SendMessage(WM_PE_LAYOUT);
    SendMessage(WM_PE_CURSOR_MOVED);
    Refresh();
}

// The tick value selects the kind of mark; the command bindings pass 1 for negate and 3 for
// immediate. No layout message is sent, only a repaint.
void PECodeGraphicsCtrl::ToggleTickCommand(GRID_TICK_TYPE tick)
{
    if (!IsFbd())
        return;
    PEGraphicsProperties metrics(m_nKind);
    if (m_pOperandEditor->GetWidget() != nullptr)
        m_pOperandEditor->ShowWindow(FALSE);
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork);
    matrix.ToggleTick(tick);
    Refresh();
}

BOOL PECodeGraphicsCtrl::IsOperandAtCursor(DWORD& flags, DWORD& flags2)
{
    // Cleared first, so the caller gets defined values even when the result is FALSE.
    flags = flags2 = 0;
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    int isOperand = 0;
    // A cursor without an operand is normal during menu updates, so this case ends quietly, as
    // does a failure of the query itself. Only a failure to read the flags below is reported.
    if (PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand) != 0 || !isOperand)
        return FALSE;
    const LONG status = PEModel().GetOperandFlags(m_pouId, static_cast<WORD>(m_nNetwork), location, flags, flags2);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        return FALSE;
    }
    return TRUE;
}

// The mode goes unchanged to the dialog: the write command passes 4 and the force command 1. The
// operand is read from the model first, so the dialog receives its formatted name and its current
// value.
void PECodeGraphicsCtrl::OperandValueDialog(int mode)
{
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    PE_OPERAND operand;
    const LONG status = PEModel().GetOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, operand);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        return;
    }
    OPERAND_ELEMENT element;
    element.strSymbol = operand.symbol;
    element.strAddress = operand.address;
    element.strValue = operand.value;
    element.dwFlags = operand.flags;
    PEOperand formatter(0, 0, 0, 0);
    // Without installed dialogs the command comes down to a repaint.
    if (PEOperandDialogs* dialogs = PEGetOperandDialogs())
        dialogs->WriteForce(mode, m_pouId, static_cast<WORD>(m_nNetwork), location, formatter.Format(element, 0, 0),
                            operand.value);
    Refresh();
}

// The operand location is read once, before the first attempt, so the second attempt after the
// password dialog addresses the same operand.
void PECodeGraphicsCtrl::Unforce()
{
    if (m_pOperandEditor->GetWidget() != nullptr)
        m_pOperandEditor->ShowWindow(FALSE);
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    LONG status = PEModel().UnforceOperand(m_pouId, static_cast<WORD>(m_nNetwork), location);
    if (status == kPasswordNeeded)
    {
        PEOperandDialogs* dialogs = PEGetOperandDialogs();
        // If Authorize returns 0, the model is tried once more and that result counts. Any other
        // answer becomes the status and is reported. With no dialogs installed the original status
        // stays, so the user sees the refusal.
        const LONG authorised = dialogs != nullptr ? dialogs->Authorize(status) : status;
        status =
            authorised == 0 ? PEModel().UnforceOperand(m_pouId, static_cast<WORD>(m_nNetwork), location) : authorised;
    }
    if (status != 0)
        PEGraphicsBase::ReportError(status);
    else
        Refresh();
}

void PECodeGraphicsCtrl::SymbolCommand(UINT command)
{
    if (m_pOperandEditor->GetWidget() != nullptr)
        m_pOperandEditor->ShowWindow(FALSE);
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    PENetworkModel& model = PEModel();
    const WORD network = static_cast<WORD>(m_nNetwork);
    PE_OPERAND operand;
    DWORD mask = 0;
    LONG status = 0;
    // Selecting an existing symbol needs only the data type, so the operand is not read for it.
    // Defining and editing start from the operand's present name and address and stop if these
    // cannot be read.
    if (command != ID_PE_SELECT_SYMBOL && (status = model.GetOperand(m_pouId, network, location, operand)) != 0)
    {
        PEGraphicsBase::ReportError(status);
        return;
    }
    if ((status = model.GetOperandDataType(m_pouId, network, location, mask)) != 0)
    {
        PEGraphicsBase::ReportError(status);
        return;
    }
    PEOperandDialogs* dialogs = PEGetOperandDialogs();
    if (dialogs == nullptr)
        return;
    CString name = operand.symbol;
    // Flag 0x400 means the address to offer is in the value field. With flags of 0x401 the address
    // comes from the value, and a definition also starts with an empty name because bit 0 is set.
    const CString address = (operand.flags & 0x400) ? operand.value : operand.address;
    BOOL confirmed = FALSE;
    if (command == ID_PE_DEFINE_SYMBOL)
    {
        if (operand.flags & 0x1)
            name.Empty();
        confirmed = dialogs->DefineSymbol(name, address, mask);
    }
    else if (command == ID_PE_EDIT_SYMBOL)
        confirmed = dialogs->EditSymbol(name, address, mask);
    else
        confirmed = dialogs->SelectSymbol(name, mask);
    // Cancelling leaves the network as it was.
    if (!confirmed)
        return;
    // The dialogs return the chosen name through the name argument, and that name is then entered
    // as the operand, so the network refers to the symbol from here on.
    status = model.SetOperand(m_pouId, network, location, name.GetString());
    if (status != 0)
        PEGraphicsBase::ReportError(status);
    else
        SendMessage(WM_PE_LAYOUT);
}
