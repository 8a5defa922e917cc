// PECodeGraphicsMatrix: the element commands of a LAD/FBD network.
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>

#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>

#include <Controls/PEOperand.h>

// Runs the editing commands of one network: cut, copy, paste, delete, insert, instruction and tick
// changes, input parameters and undo. A typical command reads the cell under the graphics cursor,
// or the active tick pin through PinOf, hands it to PEModel() and then puts the cursor where the
// edit left it. Error statuses go mostly through Fail, which reports them and gives the command
// its FALSE. Commands guarded by Refused return TRUE without calling the model while program
// status is on. Paste, SetVertical, SetElementInstruction and RemoveInputParameter also pass the
// rectangle the model changed on to PEGraphicsCursor.
PECodeGraphicsMatrix::PECodeGraphicsMatrix(CWnd* pControl, int kind, const Pd_ID& pouId, short network)
    : PEGraphicsBase(pControl, kind, pouId, network)
{
}

// The tool tip pointer may be null: PaintVisible tests it before clearing it. The selected flag
// makes the painting swap its pen, text and background colours for the selection ones.
PECodeGraphicsMatrix::PECodeGraphicsMatrix(CWnd* pControl, int kind, const Pd_ID& pouId, short network,
                                           PEToolTipData* pToolTips, BOOL selected)
    : PEGraphicsBase(pControl, kind, pouId, network), m_pToolTips(pToolTips), m_bSelected(selected)
{
}

PECodeGraphicsMatrix::~PECodeGraphicsMatrix()
{
    DeletePens();
}

// Builds the operand formatter on first use and afterwards only recolours it. Callers share one
// object, so a later call with other colours also changes what an earlier reference shows.
PEOperand& PECodeGraphicsMatrix::Formatter(COLORREF symbol, COLORREF address, COLORREF value, COLORREF separator)
{
    if (!m_pFormatter)
        m_pFormatter = std::make_unique<PEOperand>(symbol, address, value, separator);
    else
        m_pFormatter->SetColors(symbol, address, value, separator);
    return *m_pFormatter;
}

// Guard for the commands that change the network. They answer TRUE when it holds, so a refused
// command shows no error and its caller can't tell it from one that succeeded.
BOOL PECodeGraphicsMatrix::Refused() const
{
    return PEModel().IsProgramStatusOn();
}

BOOL PECodeGraphicsMatrix::Fail(LONG status) const
{
    ReportError(status);
    return FALSE;
}

// Builds its own table after the caller's edit, so a clamp goes by a table made once rows may have
// gone. With clampRow, row 9 becomes 6 when LastRow() is 6; without it the cell is taken as given.
void PECodeGraphicsMatrix::CursorTo(GRID_CELL_LOCATION cell, BOOL clampRow)
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    if (clampRow && cell.row > table.LastRow())
        cell.row = static_cast<BYTE>(table.LastRow());
    PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    cursor.SetCursorCell(cell);
}

// The active tick wins over the cell cursor and brings the side of its pin with it. Without a
// tick, the cursor cell is used with GRID_ALIGN_CENTER, meaning no particular side.
void PECodeGraphicsMatrix::PinOf(GRID_CELL_LOCATION& cell, GRID_ALIGN& align) const
{
    if (PEGraphicsTickCursor::s_bTickActive)
    {
        const PEGraphicsTickCursor tick(m_pControl, m_nKind, m_pouId, m_nNetwork);
        tick.GetTick(cell, align);
        return;
    }
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    cursor.GetCursorCell(cell);
    align = GRID_ALIGN_CENTER;
}

BOOL PECodeGraphicsMatrix::CutElement()
{
    const PEGraphicsTable before(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int lastRow = before.LastRow();
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().CutElement(m_pouId, static_cast<WORD>(m_nNetwork), cell);
    if (status != 0)
        return Fail(status);
    if (cell.row > lastRow)
        cell.row = static_cast<BYTE>(lastRow);
    CursorTo(cell, FALSE);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::CopyElement()
{
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().CopyElement(m_pouId, static_cast<WORD>(m_nNetwork), cell);
    return status == 0 ? TRUE : Fail(status);
}

// Both answers have to fit: something is available and its type is 1. Other clipboard content
// gives a plain FALSE, while a failed query gives FALSE and is reported as well.
BOOL PECodeGraphicsMatrix::IsElementPasteAvailable()
{
    int available = 0;
    LONG type = 1;
    const LONG status = PEModel().IsElementOnClipboard(available, type);
    if (status != 0)
        return Fail(status);
    return type == 1 && available != 0;
}

BOOL PECodeGraphicsMatrix::PasteElement()
{
    // Having nothing to paste is no error, so the command ends with TRUE and the network stays as
    // it was.
    if (!IsElementPasteAvailable())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    // Starting from the cursor cell keeps the cursor in place if the model leaves newCell
    // unwritten.
    GRID_CELL_LOCATION newCell = cell;
    GRID_RECTANGLE changed{};
    const LONG status = PEModel().PasteElement(m_pouId, static_cast<WORD>(m_nNetwork), cell, PEModel().GetEditMode(),
                                               &newCell, &changed);
    if (status != 0)
        return Fail(status);
    CursorTo(newCell, FALSE);
    PEGraphicsCursor::SetChangedRect(changed);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::DeleteElement()
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().DeleteElement(m_pouId, static_cast<WORD>(m_nNetwork), cell);
    // Tested before the general check so that an empty cell gives FALSE without an error report.
    if (status == PE_SC_NOTHING_TO_DELETE)
        return FALSE;
    if (status != 0)
        return Fail(status);
    // The network may have fewer rows now, hence the clamp; the row and column deletes need it
    // too.
    CursorTo(cell, TRUE);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::DeleteRow()
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().DeleteRow(m_pouId, static_cast<WORD>(m_nNetwork), cell.row, cell.column);
    if (status != 0)
        return Fail(status);
    CursorTo(cell, TRUE);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::DeleteColumn()
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().DeleteColumn(m_pouId, static_cast<WORD>(m_nNetwork), cell.row, cell.column);
    if (status != 0)
        return Fail(status);
    CursorTo(cell, TRUE);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::DeleteVertical(GRID_VERTICAL direction)
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().DeleteVertical(m_pouId, static_cast<WORD>(m_nNetwork), cell, direction);
    if (status != 0)
        return Fail(status);
    CursorTo(cell, TRUE);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::DeleteSelection(GRID_RECTANGLE rect)
{
    if (IsReadOnly())
        return TRUE;
    // Network and area are overwritten here, so the caller only has to supply the cells. The
    // rectangle is passed by value, so the caller's own copy stays unchanged.
    rect.start.network = rect.end.network = static_cast<WORD>(m_nNetwork);
    rect.start.area = rect.end.area = GRID_AREA_CELLS;
    const LONG status = PEModel().DeleteSelection(m_pouId, rect);
    if (status != 0)
        return Fail(status);
    // The cells that held the selection may no longer exist; the first cell doesn't depend on how
    // many rows are left.
    CursorTo(GridCell(0, 0), FALSE);
    return TRUE;
}

// The cursor isn't moved after an insert, so it keeps the same row and column numbers even if the
// content there has shifted.
BOOL PECodeGraphicsMatrix::InsertRow()
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().InsertRow(m_pouId, static_cast<WORD>(m_nNetwork), cell.row, cell.column);
    return status == 0 ? TRUE : Fail(status);
}

BOOL PECodeGraphicsMatrix::InsertColumn()
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    const LONG status = PEModel().InsertColumn(m_pouId, static_cast<WORD>(m_nNetwork), cell.row, cell.column);
    return status == 0 ? TRUE : Fail(status);
}

BOOL PECodeGraphicsMatrix::SetVertical(GRID_VERTICAL direction)
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    GRID_CELL_LOCATION newCell = cell;
    GRID_RECTANGLE changed{};
    const LONG status =
        PEModel().SetVertical(m_pouId, static_cast<WORD>(m_nNetwork), cell, direction, &newCell, &changed);
    if (status != 0)
        return Fail(status);
    CursorTo(newCell, FALSE);
    PEGraphicsCursor::SetChangedRect(changed);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::SetElementInstruction(int instruction, int variant)
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    // An instruction goes to an operand location, which is more precise than the cell the other
    // commands use; the cell inside it still serves as the starting value of newCell.
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    GRID_CELL_LOCATION newCell = location.cell;
    GRID_RECTANGLE changed{};
    const LONG status =
        PEModel().SetElementInst(m_pouId, static_cast<WORD>(m_nNetwork), location, static_cast<WORD>(instruction),
                                 static_cast<WORD>(variant), PEModel().GetEditMode(), &newCell, &changed);
    // Three statuses ask for the open editors to be refreshed, but only two of them count as
    // success. PE_SC_REFUSED_REFRESH refreshes here and then still falls into Fail below, so the
    // refresh has to come before that test.
    if (status == PE_SC_REFRESH_EDITORS_1 || status == PE_SC_REFRESH_EDITORS_2 || status == PE_SC_REFUSED_REFRESH)
        PEModel().RefreshOpenEditors();
    if (status != 0 && status != PE_SC_REFRESH_EDITORS_1 && status != PE_SC_REFRESH_EDITORS_2)
        return Fail(status);
    CursorTo(newCell, FALSE);
    PEGraphicsCursor::SetChangedRect(changed);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::ToggleTick(GRID_TICK_TYPE tick)
{
    if (Refused())
        return TRUE;
    GRID_CELL_LOCATION cell;
    GRID_ALIGN align = GRID_ALIGN_CENTER;
    PinOf(cell, align);
    const LONG status = PEModel().ToggleTick(m_pouId, static_cast<WORD>(m_nNetwork), cell, tick, align);
    // Running out of operands is a normal end of toggling and stays quiet. Other failures are
    // reported, yet the return value remains TRUE, so callers can't use it to detect them.
    if (status != 0 && status != PE_SC_NO_MORE_OPERANDS)
        ReportError(status);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::AddInputParameter()
{
    if (Refused())
        return TRUE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    GRID_CELL_LOCATION newCell = cell;
    GRID_RECTANGLE changed{};
    const LONG status = PEModel().AddInputParameter(m_pouId, static_cast<WORD>(m_nNetwork), cell, &newCell, &changed);
    if (status != 0)
        return Fail(status);
    // Cleared only once the model has accepted the change; after a failure the tick stays where it
    // was.
    PEGraphicsTickCursor::ClearTickBox();
    const int last = changed.end.cell.row;
    // The cursor visits the row below the changed block and then settles on the block's last row.
    // With last at 12 it goes to 13 and then 12; row 31 is not stepped past, so there both calls
    // use 31. The order matters, as the second call decides the final place.
    CursorTo(GridCell(last == 31 ? last : last + 1, newCell.column), FALSE);
    CursorTo(GridCell(last, newCell.column), FALSE);
    return TRUE;
}

BOOL PECodeGraphicsMatrix::RemoveInputParameter()
{
    // Removing needs a definite pin. Because the tick is active past this point, PinOf takes its
    // tick branch rather than the cell cursor.
    if (Refused() || !PEGraphicsTickCursor::s_bTickActive)
        return TRUE;
    GRID_CELL_LOCATION cell;
    GRID_ALIGN align = GRID_ALIGN_CENTER;
    PinOf(cell, align);
    GRID_CELL_LOCATION newCell = cell;
    GRID_RECTANGLE changed{};
    const LONG status =
        PEModel().RemoveInputParameter(m_pouId, static_cast<WORD>(m_nNetwork), cell, &newCell, &changed);
    if (status != 0)
        return Fail(status);
    PEGraphicsTickCursor::ClearTickBox();
    CursorTo(newCell, FALSE);
    PEGraphicsCursor::SetChangedRect(changed);
    return TRUE;
}

// TRUE means the question was answered, not that anything is allowed; the permissions are in the
// two out values, which are zero whenever the query is skipped or fails.
BOOL PECodeGraphicsMatrix::CanAddRemoveInputParameter(int& canAdd, int& canRemove)
{
    canAdd = canRemove = 0;
    if (Refused() || !PEGraphicsTickCursor::s_bTickActive)
        return TRUE;
    GRID_CELL_LOCATION cell;
    GRID_ALIGN align = GRID_ALIGN_CENTER;
    PinOf(cell, align);
    const LONG status =
        PEModel().CanAddRemoveInputParameter(m_pouId, static_cast<WORD>(m_nNetwork), cell, canAdd, canRemove);
    if (status != 0)
    {
        canAdd = canRemove = 0;
        return Fail(status);
    }
    // Adding takes precedence, so at most one of the two is set: an answer of 1 and 1 leaves the
    // caller as 1 and 0.
    if (canAdd)
        canRemove = 0;
    return TRUE;
}

// One model query answers for both tick kinds; this method passes on the first answer and
// CanToggleTick2 the second. A failure gives 0 and FALSE with no error report, unlike the
// commands.
BOOL PECodeGraphicsMatrix::CanToggleTick(int& first)
{
    GRID_CELL_LOCATION cell;
    GRID_ALIGN align = GRID_ALIGN_CENTER;
    PinOf(cell, align);
    int second = 0;
    first = 0;
    if (PEModel().CanToggleTick(m_pouId, static_cast<WORD>(m_nNetwork), cell, align, &first, &second) != 0)
    {
        first = 0;
        return FALSE;
    }
    return first;
}

BOOL PECodeGraphicsMatrix::CanToggleTick2(int& second)
{
    GRID_CELL_LOCATION cell;
    GRID_ALIGN align = GRID_ALIGN_CENTER;
    PinOf(cell, align);
    int first = 0;
    second = 0;
    if (PEModel().CanToggleTick(m_pouId, static_cast<WORD>(m_nNetwork), cell, align, &first, &second) != 0)
    {
        second = 0;
        return FALSE;
    }
    return second;
}

BOOL PECodeGraphicsMatrix::Undo()
{
    PE_UNDO_PLACE place;
    const LONG status = PEModel().Undo(m_pouId, place);
    if (status != 0)
        return Fail(status);
    // The cursor follows the undone edit only for events 3 to 11 and only inside this network.
    // Event 5 in another network is still undone, but this cursor stays put.
    if (place.event >= 3 && place.event <= 11 && place.network == m_nNetwork)
    {
        PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
        cursor.SetCursorCellLine(GridCell(place.row, place.column), 0);
    }
    return TRUE;
}

// The return value tells whether the query worked and the out value holds the answer, which is
// forced to 0 on failure.
BOOL PECodeGraphicsMatrix::IsUndoAvailable(int& available)
{
    available = 0;
    const LONG status = PEModel().IsUndoAvailable(m_pouId, available);
    if (status != 0)
    {
        available = 0;
        return Fail(status);
    }
    return TRUE;
}
