// PdFbdDataMgr: placement checks, box creation, rows, columns, deletion, blocking
// resolution and the box inputs of the AND and OR families.
#include "FbdCommon.h"

#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdOperandList.h>
#include <com/Bstr.h>

#include <algorithm>

using namespace fbd;

namespace
{
// Edits a network held as a grid of cells, keeping the in-memory grid and the object manager's
// stored cells and operands in step. The public edits check their arguments, open the network,
// test whether the change fits, turn recording on, change cells, redraw the power flow and turn
// recording off. Rows and columns are inserted or removed by moving cells one at a time, so the
// order of the loops matters. After a deletion, the blocking repair inserts columns or stretches
// boxes until nothing overlaps. A box fills a vertical run of cells in one column, and its main
// cell carries the operands.
inline constexpr STATUSCODE SC_FBD_WIRE_COLUMN0 = ZelResult(0xA00001F4);
inline constexpr STATUSCODE SC_FBD_WIRE_LAST_COLUMN = ZelResult(0xA00001F5);
inline constexpr STATUSCODE SC_FBD_WIRE_BLOCKED = ZelResult(0xA00001F6);
inline constexpr STATUSCODE SC_FBD_WIRE_IMMEDIATE = ZelResult(0xA00001F8);
inline constexpr STATUSCODE SC_FBD_INPUT_NEEDS_SIGNAL = ZelResult(0xA00001FE);
inline constexpr STATUSCODE SC_FBD_BOX_ROW0 = ZelResult(0xA0000206);
} // namespace

// ---- Signature profile and placement ------------------------------------------------------

LONG PdFbdDataMgr::GetSigProfile(ISigZelSignature* pSignature, int& valueIn, int& powerIn, int& valueOut, int& powerOut)
{
    if (pSignature == nullptr)
        return SC_DW_GRID;
    // All four counts are cleared before the first call that can fail. After an error they may
    // hold a partial tally, so callers must look at the status first.
    valueIn = powerIn = valueOut = powerOut = 0;
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
    DW_CHECK(pSignature->GetInstructionType(&type));
    // For a function block type the count starts at parameter 1, so parameter 0 is in none of the
    // four totals. A function is counted from parameter 0, and every other instruction type is
    // refused.
    int start = 0;
    if (type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE)
        start = 1;
    else if (type != eSIGZel_INST_TYPE_FUNCTION)
        return SC_FBD_RANGE;
    int count = 0;
    DW_CHECK(pSignature->GetParameterCount(&count));
    if (count < 0 || count > 512)
        return SC_LAD_BAD_BOX;
    bool outputSeen = false;
    for (int i = start; i < count; ++i)
    {
        DWORD types = 0;
        eSIGZel_VAR_TYPE varType = eSIGZel_VAR_TYPE(0);
        DW_CHECK(pSignature->GetParameterDataTypes(i, &types));
        DW_CHECK(pSignature->GetParameterVarType(i, &varType));
        const int v = static_cast<int>(varType);
        if (v > 4)
            return SC_DW_LANGUAGE;
        // Kinds 0 and 1 both count as inputs and kind 2 as an output. Kinds 3 and 4 end as a bad
        // box, while anything above 4 has already been refused with a different status.
        if (v == 0 || v == 1)
        {
            // Inputs must all come before the first output. A list of input, output, input is
            // refused at its third parameter.
            if (outputSeen)
                return SC_LAD_BAD_BOX;
            ++(IsPowerFlowMask(types) ? powerIn : valueIn);
        }
        else if (v == 2)
        {
            outputSeen = true;
            ++(IsPowerFlowMask(types) ? powerOut : valueOut);
        }
        else
            return SC_LAD_BAD_BOX;
    }
    // A box can drive at most one power-flow output. A second one is refused even when every
    // parameter was valid by itself.
    return powerOut > 1 ? SC_LAD_BAD_BOX : 0;
}

// The answer starts as 1 and drops to 0 only when the signature shows neither value nor power
// inputs. Ids 4 and 1001 keep the 1 without any signature being fetched.
LONG PdFbdDataMgr::InstructionHasInputs(WORD instId, WORD subId, int& bHasInputs)
{
    bHasInputs = 1;
    if (instId == 4 || instId == 1001)
        return 0;
    CComPtr<ISigZelSignature> signature;
    DW_CHECK(GetSignature(instId, subId, signature));
    int vi = 0, pi = 0, vo = 0, po = 0;
    DW_CHECK(GetSigProfile(signature, vi, pi, vo, po));
    if (vi + pi == 0)
        bHasInputs = 0;
    return 0;
}

// Decides whether a wire may stand in a cell. operandIndex stays -1 unless the wire would land on
// a power-flow operand of a neighbouring box; then it holds that operand's number and instCell the
// main cell of the box.
LONG PdFbdDataMgr::CanPlaceHorizontal(BYTE row, BYTE column, int& operandIndex, GRID_CELL_LOCATION& instCell)
{
    operandIndex = -1;
    if (column >= GRID_MAX_COLUMNS - 1)
        return SC_FBD_WIRE_LAST_COLUMN;
    if (column == 0)
        return SC_FBD_WIRE_COLUMN0;
    const GRID_GRAPHIC graphic = GraphicOf(m_Grid(row, column));
    // An existing box or wire is accepted before the neighbours are examined, so operandIndex is
    // still -1 and instCell untouched on this path.
    if (IsBox(graphic) || graphic == HORIZONTAL)
        return 0;
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    GetAllBlocks(row, column, bBelow, bLeft, bRight, tick2, tick1);
    // A side neighbour is tolerable only when it has a tick towards this cell: tick2 belongs to
    // the left neighbour, tick1 to the right one. Without the tick a wire would run into a plain
    // box side. Something reaching in from below always refuses the wire.
    if (bBelow || (bLeft && tick2 == 0) || (bRight && tick1 == 0))
        return SC_FBD_WIRE_BLOCKED;
    if (!bLeft && !bRight)
        return 0;
    if (bRight)
    {
        if (GetInstCell(GridCell(row, column + 1), instCell) < 0)
            return SC_FBD_WIRE_BLOCKED;
        const PdGridMatrixElement* pMain = m_Grid(instCell.row, instCell.column);
        if (pMain == nullptr)
            return SC_DW_GRID;
        if (pMain->GetInstID() == 4)
            return 0;
        // The call must still match its subroutine before its parameters are read. A mismatch or a
        // missing name is turned into one status of its own, and other failures pass through
        // unchanged.
        if (pMain->GetInstID() == 1001)
        {
            const LONG status = ValidateCallAt(instCell.row, instCell.column);
            if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                return SC_LAD_CALL_NO_SUBROUTINE;
            DW_CHECK(status);
        }
    }
    // With boxes on both sides this overwrites the instCell found on the right, so the operand
    // examined below is the left box's.
    if (bLeft)
    {
        if (GetInstCell(GridCell(row, column - 1), instCell) < 0)
            return SC_FBD_WIRE_BLOCKED;
        const PdGridMatrixElement* pMain = m_Grid(instCell.row, instCell.column);
        if (pMain == nullptr)
            return SC_DW_GRID;
        if (pMain->GetInstID() == 4)
            return 0;
    }
    DWORD types = 0;
    WORD number = 0;
    GRID_ALIGN side = 0;
    if (GetDataType(row, column, instCell.column, types, number, side) < 0)
        return SC_DW_GRID;
    // A wire carries only power flow, so a cell that holds a value operand stays blocked.
    if (!IsPowerFlowMask(types))
        return SC_FBD_WIRE_BLOCKED;
    operandIndex = number;
    // operandIndex is already set when the immediate status is returned, so a caller that gets
    // that status can still tell which operand was meant. The left tick decides when both sides
    // have one.
    return IsImmediate(bLeft ? tick2 : tick1) ? SC_FBD_WIRE_IMMEDIATE : 0;
}

// row and column are both input and output: the caller must place the box at the values handed
// back, not at those it passed in. They change for row 0, for column 0 and when the target cell
// belongs to an existing box.
LONG PdFbdDataMgr::CanPlaceBox(BYTE& row, BYTE& column, WORD instId, WORD subId, int bPowerIn, int bPowerOut)
{
    int bEmpty = 0;
    // Row 0 is accepted only as a request on an empty network and becomes row 1. On a network with
    // content the same request is refused.
    if (row == 0)
    {
        DW_CHECK(IsNetworkEmpty(m_CurrentPou, m_nCurrentNetwork, &bEmpty));
        if (!bEmpty)
            return SC_FBD_BOX_ROW0;
        row = 1;
    }
    if (column == 0)
    {
        int bInputs = 1;
        DW_CHECK(InstructionHasInputs(instId, subId, bInputs));
        // A box with inputs needs a column to its left for them. In an empty network column 0
        // therefore becomes 1, otherwise it is refused. A box without inputs may stay in column 0.
        if (bInputs)
        {
            DW_CHECK(IsNetworkEmpty(m_CurrentPou, m_nCurrentNetwork, &bEmpty));
            if (!bEmpty)
                return SC_LAD_BOX_IN_COLUMN0;
            column = 1;
        }
    }
    else
    {
        if (column >= GRID_MAX_COLUMNS - 1)
            return SC_LAD_LAST_COLUMN_BOX;
        if (row >= GRID_MAX_ROWS - 1)
            return SC_LAD_BOX_LAST_ROW;
    }
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    GetAllBlocks(row, column, bBelow, bLeft, bRight, tick2, tick1);
    if (bBelow)
        return SC_LAD_BOX_BLOCKED;
    FBD_PROVIDER_TYPE provider = 2;
    FBD_CONSUMER_TYPE consumer = 1;
    // Something reaching in from the left is acceptable only if it is a provider of kind 1 and the
    // new box has a power input to take it. The right side is examined only when the left is free,
    // and there the neighbour must be a consumer of kind 0.
    if (bLeft)
    {
        DW_CHECK(GetCellPowerInfo(row, B(column - 1), provider, consumer));
        if (provider != 1 || !bPowerIn)
            return SC_LAD_BOX_BLOCKED;
    }
    else if (bRight)
    {
        DW_CHECK(GetCellPowerInfo(row, B(column + 1), provider, consumer));
        if (consumer != 0)
            return SC_LAD_BOX_BLOCKED;
    }
    // Any cell of an existing box stands for the whole box, so the position is moved to its main
    // cell. The neighbour tests after this use the adjusted row and column.
    if (IsBox(GraphicOf(m_Grid(row, column))))
    {
        GRID_CELL_LOCATION mainCell;
        DW_CHECK(GetInstCell(GridCell(row, column), mainCell));
        row = mainCell.row;
        column = mainCell.column;
    }
    // A signal arriving at a box without a Boolean input, or a Boolean input expected
    // right of a box without a Boolean output.
    if (column > 0)
    {
        DW_CHECK(GetCellPowerInfo(row, B(column - 1), provider, consumer));
        if ((provider == 0 || provider == 1) && !bPowerIn && IsBox(GraphicOf(m_Grid(row, column - 1))))
            return SC_FBD_INPUT_NEEDS_SIGNAL;
    }
    // The cell to test on the right is the one that will touch the new box. When overwriting, or
    // when standing on a wire or an open end, the new box takes this cell itself, so at column 3
    // the neighbour is column 4.
    const GRID_GRAPHIC here = GraphicOf(m_Grid(row, column));
    const BYTE probe =
        B(m_eEditMode == PD_EDIT_OVERWRITE || here == HORIZONTAL || here == POWER_FLOW_REQUIRED ? column + 1 : column);
    // The bound on probe matters because column + 1 can step past the grid. A box being replaced
    // skips the test.
    if (probe < GRID_MAX_COLUMNS && !IsBox(here))
    {
        DW_CHECK(GetCellPowerInfo(row, probe, provider, consumer));
        if (consumer == 0 && !bPowerOut && IsBox(GraphicOf(m_Grid(row, probe))))
            return SC_LAD_BOX_RIGHT_TAKEN;
    }
    return 0;
}

// ---- Rows ----------------------------------------------------------------------------------

LONG PdFbdDataMgr::GetLowestInsertRow(GRID_CELL_LOCATION mainCell, BYTE& row)
{
    // Finds the lowest row at which a box may be pulled apart by inserted rows. Callers compare it
    // with their own row: at or above the result the box can be stretched, below it the box has to
    // move as a whole.
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_DW_GRID;
    row = mainCell.row;
    // For id 4 the answer is the main row itself. InsertRow stretches only below the main row, so
    // such a box is always moved and never stretched.
    if (pMain->GetInstID() == 4)
        return 0;
    if (pMain->GetInstID() == 1001)
    {
        const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
            return status;
        DW_CHECK(status);
    }
    CComPtr<ISigZelSignature> signature;
    DW_CHECK(GetSignature(pMain->GetInstID(), pMain->GetSubID(), signature));
    int bPowerIn = 0;
    signature->HasPowerFlowIn(&bPowerIn);
    // The walk goes down from the main cell and stops at the first cell that ends the stretchable
    // part: a powerless cell with a tick, a power cell of an instruction that has no power input,
    // or the bottom cell. A gap before any of these means the box is broken and gives an error.
    for (int r = mainCell.row; r < GRID_MAX_ROWS; ++r)
    {
        const PdGridMatrixElement* pCell = m_Grid(r, mainCell.column);
        if (pCell == nullptr || !IsBox(pCell->GetElementType()))
            return SC_LAD_NO_SPINE;
        const bool ticks = pCell->GetTick_1(0) != 0 || pCell->GetTick_2(0) != 0;
        const GRID_CELL_LINE boxBottom = pCell->GetBoxBottomPoint();
        if ((pCell->GetElementType() == BOX_NO_POWER && ticks) || (pCell->GetElementType() == BOX_POWER && !bPowerIn) ||
            boxBottom != 0)
        {
            row = B(r);
            return 0;
        }
    }
    return SC_LAD_NO_SPINE;
}

// Moves exactly one cell, in the grid and in the object manager, together with its operands.
// Whatever stood in the destination cell is lost, even when the source turns out to be empty. It
// knows nothing of boxes as a whole, so callers move each cell of a box.
LONG PdFbdDataMgr::MoveCell(BYTE fromRow, BYTE fromColumn, BYTE toRow, BYTE toColumn)
{
    if (fromRow == toRow && fromColumn == toColumn)
        return 0;
    // Every call of the object manager costs a copy of the unit for its own rollback: a
    // deleted cell takes its operands with it, and only a cell with operands reads them.
    if (m_Grid(toRow, toColumn) != nullptr)
    {
        m_Grid.DeleteCell(toRow, toColumn);
        const LONG status = m_pObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, toRow, toColumn);
        // The object manager may have no element for a cell the grid holds, so that status counts
        // as success here and at the end of the method.
        if (status < 0 && status != SC_OBJ_NO_ELEMENT)
            return status;
    }
    const PdGridMatrixElement* pSource = m_Grid(fromRow, fromColumn);
    if (pSource == nullptr)
        return 0;
    PdOperandList* pList = nullptr;
    DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, fromRow, fromColumn, pList));
    const bool operands = pList != nullptr && pList->GetCount() > 0;
    if (operands)
    {
        // The operands are read into m_apOperands, which is shared by the whole object, so a list
        // still open from an earlier call is closed first.
        if (m_bOperandsOpen)
            CloseOperands(0);
        DW_CHECK(OpenOperands(m_CurrentPou, m_nCurrentNetwork, fromRow, fromColumn, 0));
    }
    if (!m_Grid.AddElement(pSource, toRow, toColumn))
        return SC_DW_NO_MEMORY;
    LONG status = StoreGridCell(toRow, toColumn);
    if (operands)
    {
        // Empty slots before a present operand are made by the store itself; only trailing
        // ones need their own slot.
        size_t last = 0;
        // last becomes one past the final operand present. For slots A, empty, B, empty it is 3:
        // slot 1 is skipped because storing B creates it, and slot 3 is inserted explicitly so
        // that the operand count survives the move.
        for (size_t i = 0; i < m_apOperands.size(); ++i)
            last = m_apOperands[i] != nullptr ? i + 1 : last;
        for (size_t i = 0; i < m_apOperands.size() && status >= 0; ++i)
        {
            if (m_apOperands[i] != nullptr)
                status = m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, toRow, toColumn, static_cast<WORD>(i),
                                                 *m_apOperands[i], 0);
            else if (i >= last)
                status =
                    m_pObjMgr->InsertOperand(m_CurrentPou, m_nCurrentNetwork, toRow, toColumn, static_cast<WORD>(i), 0);
        }
        // The loop keeps its error in status instead of returning, so that the operand list is
        // closed on failure too. The status is checked only afterwards.
        CloseOperands(0);
    }
    DW_CHECK(status);
    // The source is removed only once the copy and its operands are stored. A failed store leaves
    // the old cell where it was.
    m_Grid.DeleteCell(fromRow, fromColumn);
    status = m_pObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, fromRow, fromColumn);
    return status == SC_OBJ_NO_ELEMENT ? 0 : status;
}

// Differs from MoveCell in how it treats the two ends: an occupied destination is deleted as a
// whole element, so one cell of a box takes the entire box with it, and an open signal end is not
// carried along.
LONG PdFbdDataMgr::MoveElementAndOperands(BYTE fromRow, BYTE fromColumn, BYTE toRow, BYTE toColumn)
{
    if (fromRow == toRow && fromColumn == toColumn)
        return 0;
    if (m_Grid(toRow, toColumn) != nullptr)
    {
        GRID_CELL_LOCATION destination = GridCell(toRow, toColumn);
        DW_CHECK(DeleteElementPrivate(destination));
    }
    // The source is looked up after the destination was deleted, because deleting an element can
    // also change cells around it.
    PdGridMatrixElement* pSource = m_Grid(fromRow, fromColumn);
    if (pSource == nullptr)
        return 0;
    if (pSource->GetElementType() == POWER_FLOW_REQUIRED)
    {
        // The open end of a signal is drawn again by the power-flow update; only a vertical
        // through it moves.
        const GRID_VERTICAL vertical = pSource->GetVerticalType();
        if (vertical == 0)
        {
            m_Grid.DeleteCell(fromRow, fromColumn);
            const LONG status = m_pObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, fromRow, fromColumn);
            return status == SC_OBJ_NO_ELEMENT ? 0 : status;
        }
        *pSource = *m_pEmptyCell;
        // The whole cell was just overwritten with the empty prototype, so the vertical saved
        // beforehand has to be put back before the cell is stored and moved.
        pSource->SetVerticalType(vertical);
        DW_CHECK(StoreGridCell(fromRow, fromColumn));
    }
    return MoveCell(fromRow, fromColumn, toRow, toColumn);
}

// Only tests and changes nothing, so it can run before recording starts. rows is the number of
// rows in use; inserting below them moves no cell and is accepted.
LONG PdFbdDataMgr::CanInsertRows(int row, int count, int rows, int columns)
{
    if (count <= 0 || rows < row)
        return 0;
    if (rows + count > GRID_MAX_ROWS)
        return SC_LAD_TOO_MANY_ROWS;
    // When the new rows fill the grid exactly, the last used row ends up in the last grid row,
    // where no box may start and no vertical may lead down. With 30 rows in use and 2 inserted,
    // row 29 becomes row 31, so row 29 is the one examined.
    if (rows + count == GRID_MAX_ROWS && rows > 0)
    {
        for (int c = 0; c < columns; ++c)
        {
            const PdGridMatrixElement* pCell = m_Grid(rows - 1, c);
            if (pCell == nullptr)
                continue;
            // A box would start in row 31.
            const GRID_CELL_LINE boxTop = pCell->GetBoxTopPoint();
            if (IsBox(pCell->GetElementType()) && boxTop != 0)
                return SC_LAD_BOX_LAST_ROW;
            if (pCell->GetVerticalType() == GRID_VERT_DOWN || pCell->GetVerticalType() == GRID_VERT_BOTH)
                return SC_LAD_VERTICAL_DOWN_LAST;
        }
    }
    return 0;
}

// Handles each column separately, since a new row may cut through a box in one column and pass
// between elements in the next. Space is made by moving cells, then filled with box body or a
// continued vertical.
LONG PdFbdDataMgr::InsertRow(int row, int count, BYTE rows, BYTE columns)
{
    if (count <= 0 || row >= rows)
        return 0;
    if (rows + count - 1 >= GRID_MAX_ROWS)
        return SC_LAD_TOO_MANY_ROWS;
    for (int c = 0; c < columns; ++c)
    {
        // Where the column splits: a box that the new rows pass through is stretched when it
        // may be, else moved as a whole.
        int split = -1;
        bool stretch = false;
        WORD instId = 0;
        WORD subId = 0;
        // Only the first occupied cell at or below the insertion row decides how the column
        // splits. If there is none, nothing needs to move and the column is skipped.
        for (int r = row; r < rows; ++r)
        {
            const PdGridMatrixElement* pCell = m_Grid(r, c);
            if (pCell == nullptr)
                continue;
            if (!IsBox(pCell->GetElementType()))
            {
                split = r;
                break;
            }
            GRID_CELL_LOCATION mainCell;
            DW_CHECK(GetInstCell(GridCell(r, c), mainCell));
            BYTE lowest = 0;
            DW_CHECK(GetLowestInsertRow(mainCell, lowest));
            GRID_CELL_LOCATION top;
            DW_CHECK(GetSpineTop(GridCell(r, c), top));
            // Take a box with top row 1, main row 2 and lowest insert row 4. Inserting at 3
            // stretches it. Inserting at 2 would part the top from the main row, and inserting at
            // 5 lies below the stretchable part, so in both cases the split goes up to row 1 and
            // the whole box moves.
            if (top.row < r && lowest >= r && mainCell.row < r)
            {
                split = r;
                stretch = true;
                instId = pCell->GetInstID();
                subId = pCell->GetSubID();
            }
            else
                split = top.row;
            break;
        }
        if (split < 0)
            continue;
        // Cells move from the bottom up so that each destination has already been vacated. With
        // split 2, count 2 and 5 rows, the moves are 4 to 6, 3 to 5 and 2 to 4; the other
        // direction would delete row 4 before it had moved.
        for (int r = rows - 1; r >= split; --r)
        {
            if (m_Grid(r, c) != nullptr)
                DW_CHECK(MoveElementAndOperands(B(r), B(c), B(r + count), B(c)));
        }
        if (stretch)
        {
            for (int r = split; r < split + count; ++r)
            {
                // The new body cells must carry the ids of the box they extend, because later
                // lookups read the instruction from whichever cell they meet.
                PdGridMatrixElement body(*m_pBoxBody);
                body.SetInstID(instId);
                body.SetSubID(subId);
                DW_CHECK(PutCell(body, B(r), B(c)));
            }
        }
        else if (row > 0)
        {
            // A vertical that ran from the row above into the row below is now torn apart. Both
            // ends must point at each other before the gap is filled, so unrelated verticals are
            // not joined.
            const GRID_VERTICAL above = VerticalOf(m_Grid(row - 1, c));
            const GRID_VERTICAL below = VerticalOf(m_Grid(row + count, c));
            if ((above & GRID_VERT_DOWN) && (below & GRID_VERT_UP))
            {
                for (int r = row; r < row + count; ++r)
                {
                    PdGridMatrixElement line(*m_pEmptyCell);
                    line.SetVerticalType(GRID_VERT_BOTH);
                    DW_CHECK(PutCell(line, B(r), B(c)));
                }
            }
        }
    }
    return 0;
}

// Recorded entry for inserting rows. Failures before recording has started pass 0 to AbortFunction
// and later ones pass 1; that flag has to follow RecordOn if steps are reordered.
LONG PdFbdDataMgr::InsertRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return AbortFunction(SC_FBD_STATUS_ON, 0);
            if (count == 0)
                return 0;
            if (row >= GRID_MAX_ROWS || column >= GRID_MAX_COLUMNS)
                return AbortFunction(SC_FBD_RANGE, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (rows == 0 || row >= rows)
                return 0;
            BYTE at = row;
            // If the chosen cell lies inside a box, the rows go in above the top of that box, so
            // the selected box moves down instead of being stretched.
            if (IsBox(GraphicOf(m_Grid(row, column))))
            {
                GRID_CELL_LOCATION top;
                if (GetSpineTop(GridCell(row, column), top) < 0)
                    return AbortFunction(SC_DW_GRID, 0);
                at = top.row;
            }
            // The test comes before RecordOn, so a refused insertion leaves no recording open.
            status = CanInsertRows(at, count, rows, columns);
            if (status < 0)
                return AbortFunction(status, 0);
            status = RecordOn(EditPath(row, column), EDT_INS_ROW);
            if (status < 0)
                return AbortFunction(status, 0);
            status = InsertRow(at, count, rows, columns);
            if (status >= 0)
                status = UpdatePowerFlow();
            if (status >= 0)
                status = RecordOff();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// ---- Columns ---------------------------------------------------------------------------------

LONG PdFbdDataMgr::InsertColumn(int column, int count, BYTE rows, BYTE columns)
{
    // Callers must have checked that the columns fit, as this method does not. In each row the
    // cells move from right to left, so that no cell lands on one that still has to move.
    for (int r = 0; r < rows; ++r)
    {
        for (int c = columns - 1; c >= column; --c)
        {
            if (m_Grid(r, c) != nullptr)
                DW_CHECK(MoveElementAndOperands(B(r), B(c), B(r), B(c + count)));
        }
    }
    // With nothing to the left of the new column there is no connection to restore.
    if (column == 0)
        return 0;
    for (int r = 0; r < rows; ++r)
    {
        FBD_PROVIDER_TYPE provider = 2, p2 = 2;
        FBD_CONSUMER_TYPE consumer = 1, c1 = 1;
        DW_CHECK(GetCellPowerInfo(B(r), B(column - 1), provider, c1));
        if (column + count >= GRID_MAX_COLUMNS)
            continue;
        DW_CHECK(GetCellPowerInfo(B(r), B(column + count), p2, consumer));
        // The gap is wired only where a signal source on its left faces a power input on its
        // right. p2 and c1 receive the halves of the answers that are not needed.
        if (!(provider == 0 || provider == 1 || provider == 3) || consumer != 0)
            continue;
        for (int j = column; j < column + count; ++j)
        {
            int operandIndex = -1;
            GRID_CELL_LOCATION instCell;
            DW_CHECK(CanPlaceHorizontal(B(r), B(j), operandIndex, instCell));
            // The wire replaces the whole cell, so a vertical passing through it is read first and
            // set on the wire.
            const GRID_VERTICAL vertical = VerticalOf(m_Grid(r, j));
            PdGridMatrixElement wire(*m_pHorizontal);
            wire.SetVerticalType(vertical);
            DW_CHECK(PutCell(wire, B(r), B(j)));
            DW_CHECK(DeleteCoveredOperandsForHorizontal(GridOperand(B(r), B(j), 0)));
        }
    }
    return 0;
}

// Returns 1 when a column was really inserted, 0 when nothing had to move, and a negative status
// when it was refused. The repair loop relies on the difference between 0 and 1 to know when it
// has finished.
LONG PdFbdDataMgr::InsertColumnAt(int column, BYTE& tracked)
{
    BYTE rows = 0;
    BYTE columns = 0;
    GetNetworkDimensions(rows, columns);
    const LONG status = CanInsertColumns(column, 1, rows, columns);
    if (status == SC_LAD_CALL_COLUMN)
        return status;
    // Only the call column status keeps its own meaning; every other refusal reaches the caller as
    // too many columns.
    if (status < 0)
        return SC_LAD_TOO_MANY_COLUMNS;
    // A column right of every cell moves nothing: it is no change.
    if (column >= columns)
        return 0;
    DW_CHECK(InsertColumn(column, 1, rows, columns));
    // tracked follows the element the caller is interested in. If it is 5, an insertion at 3 makes
    // it 6, while an insertion at 6 leaves it at 5.
    if (tracked >= column)
        ++tracked;
    return 1;
}

// Checks the columns that would become neighbours. Deleting columns 2 and 3 brings column 4
// against column 1, so those two are compared row by row. Deleting from column 0 instead tests
// what may stand in column 0.
LONG PdFbdDataMgr::CanDeleteColumns(int column, int count, int rows)
{
    for (int r = 0; r < rows; ++r)
    {
        if (column > 0 && column + count < GRID_MAX_COLUMNS)
        {
            FBD_PROVIDER_TYPE provider = 2, p2 = 2;
            FBD_CONSUMER_TYPE consumer = 1, c1 = 1;
            GetCellPowerInfo(B(r), B(column - 1), provider, c1);
            GetCellPowerInfo(B(r), B(column + count), p2, consumer);
            const PdGridMatrixElement* pLeft = m_Grid(r, column - 1);
            const bool rightBox = IsBox(GraphicOf(m_Grid(r, column + count)));
            // A box cell that provides nothing must not end up against a power input, and a
            // vertical must not end up directly beside a box.
            if (IsBox(GraphicOf(pLeft)) && provider == 2 && consumer == 0)
                return SC_LAD_COLUMNS_JOIN;
            if (VerticalOf(pLeft) != 0 && rightBox)
                return SC_LAD_COLUMNS_JOIN;
        }
        else if (column == 0 && count < GRID_MAX_COLUMNS)
        {
            const PdGridMatrixElement* pCell = m_Grid(r, count);
            if (pCell == nullptr)
                continue;
            // A box is judged once, at its top cell. It may slide into column 0 only if its
            // instruction has no inputs, as there would be no column left for them.
            if (IsBox(pCell->GetElementType()) && pCell->GetBoxTopPoint() != 0)
            {
                int bInputs = 1;
                DW_CHECK(InstructionHasInputs(pCell->GetInstID(), pCell->GetSubID(), bInputs));
                if (bInputs)
                    return SC_LAD_BOX_IN_COLUMN0;
            }
            else if (pCell->GetElementType() == HORIZONTAL)
                return SC_FBD_WIRE_COLUMN0;
            else if (pCell->GetVerticalType() != 0)
                return ZelResult(0xA0000204);
        }
    }
    return 0;
}

// With bRecord 0 the same work is done without recording, and AbortFunction is then told that none
// is open. This lets the deletion run as part of another operation.
LONG PdFbdDataMgr::DeleteColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return AbortFunction(SC_FBD_STATUS_ON, 0);
            if (count == 0)
                return 0;
            if (column >= GRID_MAX_COLUMNS || column + count > GRID_MAX_COLUMNS)
                return AbortFunction(SC_FBD_RANGE, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (columns == 0 || column >= columns)
                return 0;
            status = CanDeleteColumns(column, count, rows);
            if (status < 0)
                return AbortFunction(status, 0);
            if (bRecord)
            {
                status = RecordOn(EditPath(row, column), EDT_DEL_COL);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            auto body = [&]() -> LONG
            {
                // Every column asked for is emptied, not only the first.
                for (int c = column; c < column + count && c < columns; ++c)
                {
                    for (int r = 0; r < rows; ++r)
                    {
                        // DeleteElementPrivate rewrites its argument to the main cell of a box, so
                        // each round uses a cell of its own and the loop indices stay intact.
                        GRID_CELL_LOCATION cell = GridCell(r, c);
                        if (m_Grid(r, c) != nullptr)
                            DW_CHECK(DeleteElementPrivate(cell));
                    }
                }
                for (int r = 0; r < rows; ++r)
                {
                    // The remaining cells close up from left to right. With 6 columns, column 2
                    // and count 2, the moves are 4 to 2 and 5 to 3, each into a cell that is
                    // already empty.
                    for (int j = column; j + count < columns; ++j)
                        DW_CHECK(MoveElementAndOperands(B(r), B(j + count), B(r), B(j)));
                }
                // The column left of the cut may keep verticals that led to something now deleted,
                // so loose ones are removed before the operands and overlaps are examined.
                if (column > 0 && rows > 0)
                {
                    for (int r = 0; r < rows; ++r)
                        DW_CHECK(DeleteLooseVerticals(B(r), B(column - 1), B(r), B(column - 1)));
                }
                for (int c = column > 0 ? column - 1 : 0; c <= column && c < GRID_MAX_COLUMNS; ++c)
                {
                    for (int r = 0; r < GRID_MAX_ROWS; ++r)
                    {
                        GRID_CELL_LOCATION mainCell;
                        // The column is scanned cell by cell, and the main cell test makes sure
                        // each box is treated once instead of once per row. Only the two columns
                        // that now meet can hold operands newly covered by a neighbour.
                        if (IsBox(GraphicOf(m_Grid(r, c))) && GetInstCell(GridCell(r, c), mainCell) >= 0 &&
                            mainCell == GridCell(r, c))
                            DW_CHECK(DeleteCoveredOperands(mainCell));
                    }
                }
                BYTE tracked = column;
                // Any failure of the repair is reported as columns that cannot be joined, whatever
                // its real status was.
                if (ResolveBlocking(B(column > 0 ? column - 1 : 0), B(column + 1), tracked) < 0)
                    return SC_LAD_COLUMNS_JOIN;
                DW_CHECK(UpdatePowerFlow());
                return bRecord ? RecordOff() : 0;
            };
            status = body();
            return status < 0 ? AbortFunction(status, bRecord) : 0;
        });
}

// ---- Verticals and deletion --------------------------------------------------------------------

LONG PdFbdDataMgr::CanChangeVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* pCanSet,
                                     int* pHasVertical)
{
    return Guarded(
        [&]() -> LONG
        {
            // Both answers are written: a caller that passes no place for one gets a clear error.
            if (pCanSet == nullptr || pHasVertical == nullptr)
                return SC_DW_NULL;
            *pCanSet = 0;
            *pHasVertical = 0;
            // Both answers are already 0 here, so a cell outside the grid gives defined values
            // along with the error.
            if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return SC_FBD_RANGE;
            DW_CHECK(OpenNetwork(pou, network));
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            // A vertical can be set neither in the first or last column nor on a box cell. An
            // empty cell qualifies. Whether one is present is answered separately, so a cell can
            // have a vertical without allowing one to be set.
            if (cell.column != 0 && cell.column != GRID_MAX_COLUMNS - 1 && !IsBox(GraphicOf(pCell)))
                *pCanSet = 1;
            if (pCell != nullptr && pCell->GetVerticalType() != 0)
                *pHasVertical = 1;
            return 0;
        });
}

// Removes operands that no longer have a free cell to be shown in: first those of this box which
// lie under another box or a wire, then those of boxes directly beside it. It does nothing for a
// cell that is no box or has id 4.
LONG PdFbdDataMgr::DeleteCoveredOperands(GRID_CELL_LOCATION mainCell)
{
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || !IsBox(pMain->GetElementType()) || pMain->GetInstID() == 4)
        return 0;
    PdOperandList* pList = nullptr;
    DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, pList));
    if (pList == nullptr)
        return 0;
    // The count is taken once and the numbers simply run up, so the loop depends on DeleteOperand
    // leaving the numbers of later operands unchanged.
    const int count = pList->GetCount();
    for (int n = 0; n < count; ++n)
    {
        GRID_CELL_LOCATION location;
        if (GetOperandLocation(mainCell.row, mainCell.column, static_cast<WORD>(n), location) < 0)
            continue;
        const GRID_GRAPHIC there = GraphicOf(m_Grid(location.row, location.column));
        if (IsBox(there) || there == HORIZONTAL)
            DW_CHECK(m_pObjMgr->DeleteOperand(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column,
                                              static_cast<WORD>(n)));
    }
    // A box standing directly beside this one touches it: the output of a box on the left
    // feeds an input of this box, and this box's output feeds the input of a box on the
    // right. The neighbour's operand lay in a cell of this box and goes.
    const auto deleteTouching = [&](GRID_CELL_LOCATION neighbour, bool bLeft) -> LONG
    {
        GRID_CELL_LOCATION other;
        // The neighbour counts only if its main cell is in the adjacent column.
        if (GetInstCell(neighbour, other) < 0 || other.column != neighbour.column)
            return 0;
        const PdGridMatrixElement* pOther = m_Grid(other.row, other.column);
        if (pOther == nullptr || !IsBox(pOther->GetElementType()) || pOther->GetInstID() == 4)
            return 0;
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        DW_CHECK(GetCellPowerInfo(neighbour.row, neighbour.column, provider, consumer));
        // On the left the neighbour must give a signal, on the right it must expect one. Otherwise
        // the two boxes only stand side by side and the operand is left alone.
        if (bLeft ? provider != 1 : consumer != 0)
            return 0;
        WORD number = 0;
        GRID_ALIGN side = 0;
        // The operand is looked up by the place where it was shown, which is the neighbour's row
        // in this box's own column.
        if (GetOperandNumber(GridOperand(neighbour.row, mainCell.column, 0), other, number, side) < 0)
            return 0;
        return m_pObjMgr->DeleteOperand(m_CurrentPou, m_nCurrentNetwork, other.row, other.column, number);
    };
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    for (int r = mainCell.row; r <= bottom.row && r < GRID_MAX_ROWS; ++r)
    {
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        DW_CHECK(GetCellPowerInfo(B(r), mainCell.column, provider, consumer));
        // Inputs can occur on any row of the box from the main row down, so the left side is
        // checked on each of them. The power output is looked for on the main row only.
        if (mainCell.column >= 1 && consumer == 0)
            DW_CHECK(deleteTouching(GridCell(r, mainCell.column - 1), true));
        if (r == mainCell.row && provider == 1 && mainCell.column + 1 < GRID_MAX_COLUMNS)
            DW_CHECK(deleteTouching(GridCell(r, mainCell.column + 1), false));
    }
    return 0;
}

// Deletes the cells of a box from its top down to the cell with the bottom line. Freed operands
// are created first, while the main cell still exists, and the top is looked up again afterwards.
LONG PdFbdDataMgr::DeleteMultiCellElement(GRID_CELL_LOCATION mainCell)
{
    // The pins beside the box get their operands back in the cells it frees.
    GRID_CELL_LOCATION top;
    DW_CHECK(GetSpineTop(mainCell, top));
    DW_CHECK(CreateUncoveredOperands(mainCell));
    DW_CHECK(GetSpineTop(mainCell, top));
    for (int r = top.row; r < GRID_MAX_ROWS; ++r)
    {
        const PdGridMatrixElement* pCell = m_Grid(r, mainCell.column);
        if (pCell == nullptr || !IsBox(pCell->GetElementType()))
            return SC_FBD_RANGE;
        // The bottom mark is read before the cell is deleted, since pCell must not be used after
        // that. If the cells end without a bottom mark, an error is returned.
        const GRID_CELL_LINE boxBottom = pCell->GetBoxBottomPoint();
        DW_CHECK(DeleteElementAndOperands(B(r), mainCell.column));
        if (boxBottom != 0)
            return 0;
    }
    return SC_FBD_RANGE;
}

// Removes whatever element owns the cell, without recording or repairing the layout; callers see
// to both. An empty cell counts as success. For a box, cell comes back as its main cell.
LONG PdFbdDataMgr::DeleteElementPrivate(GRID_CELL_LOCATION& cell)
{
    const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
    if (pCell == nullptr)
        return 0;
    const GRID_GRAPHIC graphic = pCell->GetElementType();
    if (IsBox(graphic))
    {
        GRID_CELL_LOCATION mainCell;
        DW_CHECK(GetInstCell(cell, mainCell));
        DW_CHECK(DeleteMultiCellElement(mainCell));
        DW_CHECK(m_pObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column));
        cell = mainCell;
        return 0;
    }
    if (graphic == HORIZONTAL)
        return DeleteHorizontal(cell);
    return DeleteAndRetainVertical(cell.row, cell.column);
}

// Recorded entry for deleting one element. Empty cells succeed without a recording, and the kind
// of element decides whether only a vertical or a whole element goes.
LONG PdFbdDataMgr::DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return SC_FBD_STATUS_ON;
            if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return SC_FBD_RANGE;
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            if (pCell == nullptr || pCell->IsCellEmpty())
                return 0;
            const GRID_GRAPHIC graphic = pCell->GetElementType();
            // A power-flow element is drawn by the manager: only a vertical through it is the
            // user's to delete.
            const bool verticalOnly = graphic == NO_ELEMENT || graphic == POWER_FLOW_REQUIRED;
            if (graphic == POWER_FLOW_REQUIRED && pCell->GetVerticalType() == 0)
                return AbortFunction(SC_LAD_NOTHING_TO_DELETE, 0);
            if (!verticalOnly && !IsBox(graphic) && graphic != HORIZONTAL)
                return AbortFunction(ZelResult(0xE0000AF2), 0);
            status = RecordOn(EditPath(cell.row, cell.column), EDT_DEL_ELEM);
            if (status < 0)
                return AbortFunction(status, 1);
            // The column is kept before the deletion because cell may be rewritten by it. The
            // repair then covers this column and one on each side.
            const BYTE column = cell.column;
            BYTE tracked = column;
            if (verticalOnly)
                status = DeleteVertical(pou, network, cell, 0);
            else
            {
                status = DeleteElementPrivate(cell);
                // Removing an element can bring operands of the neighbours back into view, and
                // these may collide, so the overlaps are resolved before the power flow is
                // redrawn. Deleting only a vertical skips this step.
                if (status >= 0)
                    status = ResolveBlocking(B(column > 0 ? column - 1 : 0), B(column + 1), tracked);
            }
            if (status >= 0)
                status = UpdatePowerFlow();
            if (status >= 0)
                status = RecordOff();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// ---- Blocking resolution --------------------------------------------------------------------------

LONG PdFbdDataMgr::SecondaryExpansion(BYTE row, BYTE& column, BYTE leftColumn, int& bChanged)
{
    // Makes room for the lower inputs of the box in column by pushing its lower rows down past
    // what stands in leftColumn. If a column is inserted, column returns the box's new position,
    // and bChanged says whether the layout was altered.
    bChanged = 0;
    bool adjacent = leftColumn + 1 == column;
    const BYTE originalRow = row;
    // A second round happens only after a column was inserted between the two. Everything about
    // the box is then read again, because its cells have moved.
    for (int round = 0; round < 2; ++round)
    {
        const PdGridMatrixElement* pCell = m_Grid(row, column);
        if (pCell == nullptr || !IsBox(pCell->GetElementType()))
            return SC_LAD_NO_SPINE;
        const WORD instId = pCell->GetInstID();
        const WORD subId = pCell->GetSubID();
        GRID_CELL_LOCATION bottom;
        GRID_CELL_LOCATION mainCell;
        BYTE lowest = 0;
        DW_CHECK(GetSpineBottom(GridCell(originalRow, column), bottom));
        DW_CHECK(GetInstCell(GridCell(originalRow, column), mainCell));
        DW_CHECK(GetLowestInsertRow(mainCell, lowest));
        // The stretch starts at the requested row, but not below the lowest row that may be split
        // and not at or above the main row. The main cell therefore never moves, and its position
        // stays valid to the end.
        BYTE r0 = originalRow > lowest ? lowest : originalRow;
        if (r0 <= mainCell.row)
            r0 = B(mainCell.row + 1);
        if (r0 > bottom.row)
            return 0;
        int depth = 0;
        // Counts the rows to skip, including the one where the left column becomes free. With r0 =
        // 3 and rows 3 and 4 occupied, row 5 ends the search and depth is 3. If no such row is
        // found, depth stays 0 and nothing is stretched.
        for (int r = r0; r < GRID_MAX_ROWS; ++r)
        {
            const PdGridMatrixElement* pLeft = m_Grid(r, leftColumn);
            const GRID_CELL_LINE boxBottom = pLeft != nullptr ? pLeft->GetBoxBottomPoint() : 0;
            if (CellIsEmpty(pLeft) || boxBottom != 0 || (!adjacent && pLeft->GetTick_2(0) == 0))
            {
                depth = r - r0 + 1;
                break;
            }
        }
        const int end = r0 + depth;
        if (adjacent && round == 0)
        {
            bool facing = false;
            for (int r = r0; r < end; ++r)
            {
                const PdGridMatrixElement* pLeft = m_Grid(r, leftColumn);
                facing =
                    facing || (pLeft != nullptr && (pLeft->GetTick_2(0) != 0 || pLeft->GetElementType() == HORIZONTAL));
            }
            // A tick or a wire pointing at the box needs a free column in between, so an insertion
            // is tried before stretching. If there is no room for a column, the code goes on and
            // stretches the box where it is.
            if (facing)
            {
                BYTE tracked = column;
                const LONG status = InsertColumnAt(column, tracked);
                if (status == SC_LAD_CALL_COLUMN || (status < 0 && status != SC_LAD_TOO_MANY_COLUMNS))
                    return status;
                if (status > 0)
                {
                    column = tracked;
                    bChanged = 1;
                    adjacent = false;
                    continue;
                }
            }
        }
        if (bottom.row + depth >= GRID_MAX_ROWS)
            return SC_LAD_TOO_MANY_ROWS;
        if (depth == 0)
            return 0;
        // Rows are made below the box when cells stand where it will reach.
        bool blocked = false;
        for (int r = bottom.row + 1; r <= bottom.row + depth; ++r)
            blocked = blocked || !CellIsEmpty(m_Grid(r, column));
        if (blocked)
        {
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            // The rows are inserted just below the box, so the box itself is not split by them. If
            // they do not fit, a column is inserted instead and the box is left unstretched.
            if (CanInsertRows(bottom.row + 1, depth, rows, columns) >= 0)
                DW_CHECK(InsertRow(bottom.row + 1, depth, rows, columns));
            else
            {
                BYTE tracked = column;
                const LONG inserted = InsertColumnAt(column, tracked);
                if (inserted < 0)
                    return inserted;
                column = tracked;
                bChanged = inserted > 0 ? 1 : 0;
                return 0;
            }
        }
        // The lower part moves from the bottom up: with bottom 5, r0 3 and depth 3 the moves are 5
        // to 8, 4 to 7 and 3 to 6. Rows 3 to 5 are then filled with body cells of the same box.
        for (int r = bottom.row; r >= r0; --r)
        {
            if (m_Grid(r, column) != nullptr)
                DW_CHECK(MoveCell(B(r), column, B(r + depth), column));
        }
        for (int r = r0; r < end; ++r)
        {
            PdGridMatrixElement body(*m_pBoxBody);
            body.SetInstID(instId);
            body.SetSubID(subId);
            DW_CHECK(PutCell(body, B(r), column));
        }
        bChanged = 1;
        // The lower pins now stand in other rows. Operands that became covered are removed first,
        // then those with a free cell again are created.
        DW_CHECK(DeleteCoveredOperands(mainCell));
        return CreateUncoveredOperandsOfThisBox(mainCell);
    }
    return 0;
}

// Scans the columns from first to last again and again until a whole pass changes nothing. tracked
// is moved along with each insertion to its left, so the caller can find its element afterwards.
LONG PdFbdDataMgr::ResolveBlocking(BYTE first, BYTE last, BYTE& tracked)
{
    if (first >= GRID_MAX_COLUMNS)
        return SC_LAD_TOO_MANY_COLUMNS;
    int lastColumn = std::min<int>(last, GRID_MAX_COLUMNS - 1);
    // The pass count is kept in a member and so remains readable after the call. It is 0 when the
    // range was empty.
    m_nLastPasses = 0;
    if (first > lastColumn)
        return 0;
    // A pass that changes nothing ends the repair; a layout that keeps changing is refused
    // after a bounded number of passes instead of looping.
    for (;;)
    {
        if (++m_nLastPasses > MaxBlockingPasses)
            return SC_LAD_TOO_MANY_COLUMNS;
        bool changed = false;
        bool restart = false;
        for (int c = first; c <= lastColumn && !restart; ++c)
        {
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            for (int r = 0; r < rows && !restart; ++r)
            {
                int bBelow = 0, bLeft = 0, bRight = 0;
                GRID_TICK_TYPE tick2 = 0, tick1 = 0;
                GetAllBlocks(B(r), B(c), bBelow, bLeft, bRight, tick2, tick1);
                const bool rightFacing = bRight && tick1 != 0;
                const bool leftFacing = bLeft && tick2 != 0;
                // A side counts as a conflict only if its tick points into this cell, which means
                // an operand wants to be shown here. An occupied cell tolerates none except a
                // direct connection; a free cell has room for one.
                const int conflicts = bBelow + (rightFacing ? 1 : 0) + (leftFacing ? 1 : 0);
                const GRID_GRAPHIC graphic = GraphicOf(m_Grid(r, c));
                const bool element = IsBox(graphic) || graphic == HORIZONTAL;
                // A wire that meets a box side without a tick has nothing to connect to, so a
                // column is inserted to separate them.
                if (graphic == HORIZONTAL && bRight && tick1 == 0)
                {
                    const LONG status = InsertColumnAt(c + 1, tracked);
                    DW_CHECK(status);
                    changed = changed || status > 0;
                    continue;
                }
                FBD_PROVIDER_TYPE provider = 2, p2 = 2;
                FBD_CONSUMER_TYPE consumer = 1, c1 = 1;
                if (element && conflicts >= 1 && rightFacing)
                {
                    GetCellPowerInfo(B(r), B(c), provider, c1);
                    GetCellPowerInfo(B(r), B(c + 1), p2, consumer);
                    // Source and input meet directly, so this is a valid connection and not a
                    // conflict.
                    if ((provider == 0 || provider == 1) && consumer == 0)
                        continue;
                    GRID_CELL_LOCATION x;
                    GRID_CELL_LOCATION y;
                    if (IsBox(graphic))
                        DW_CHECK(GetInstCell(GridCell(r, c), x));
                    else
                        x = GridCell(r, c);
                    DW_CHECK(GetInstCell(GridCell(r, c + 1), y));
                    // Stretching moves only rows below the main row of the right box, so it cannot
                    // help on that row itself. Above the main row of the left element a column is
                    // needed as well.
                    bool insert = r < x.row || r == y.row;
                    if (!insert)
                    {
                        GRID_CELL_LOCATION bottom;
                        DW_CHECK(GetSpineBottom(y, bottom));
                        // Further down, the two boxes may be joined by a signal. Stretching would
                        // pull that joint apart, so one such row is enough to choose the column.
                        for (int rr = r; rr <= bottom.row && !insert; ++rr)
                        {
                            GetCellPowerInfo(B(rr), B(c), provider, c1);
                            GetCellPowerInfo(B(rr), B(c + 1), p2, consumer);
                            insert = consumer == 0 && (provider == 0 || provider == 1);
                        }
                    }
                    if (insert)
                    {
                        const LONG status = InsertColumnAt(c + 1, tracked);
                        DW_CHECK(status);
                        if (status > 0)
                        {
                            changed = true;
                            // Everything right of the insertion has moved, so the scan starts
                            // again from the first column.
                            restart = true;
                        }
                        continue;
                    }
                    BYTE boxColumn = B(c + 1);
                    int bExpanded = 0;
                    DW_CHECK(SecondaryExpansion(B(r), boxColumn, B(c), bExpanded));
                    // SecondaryExpansion does its own tracking internally and reports only the new
                    // box column, so tracked has to be adjusted here. A box going from 5 to 6
                    // takes a tracked value of 5 to 6.
                    if (boxColumn > c + 1 && tracked >= c + 1)
                        ++tracked;
                    changed = changed || bExpanded;
                    continue;
                }
                if (element && conflicts >= 1 && leftFacing)
                {
                    GetCellPowerInfo(B(r), B(c), provider, consumer);
                    // A consumer of kind 0 takes the signal from the left directly. Anything else
                    // would cover the operand shown here, so it is pushed one column to the right.
                    if (consumer != 0)
                    {
                        const LONG status = InsertColumnAt(c, tracked);
                        DW_CHECK(status);
                        changed = changed || status > 0;
                    }
                    continue;
                }
                // From here on the cell is free or has no side conflict. A single operand fits
                // into it, and only two claims on the same cell need a repair.
                if (conflicts < 2)
                    continue;
                if (bBelow && rightFacing)
                {
                    const LONG status = InsertColumnAt(c + 1, tracked);
                    DW_CHECK(status);
                    changed = changed || status > 0;
                }
                else if (bBelow && leftFacing)
                {
                    const LONG status = InsertColumnAt(c, tracked);
                    DW_CHECK(status);
                    changed = changed || status > 0;
                }
                else if (leftFacing && rightFacing && graphic != BOX_POWER && graphic != HORIZONTAL)
                {
                    GRID_CELL_LOCATION y;
                    DW_CHECK(GetInstCell(GridCell(r, c + 1), y));
                    // The right box can be stretched only below its main row and not at a power
                    // cell. The test for column 0 also keeps c - 1 below from leaving the grid.
                    if (r == y.row || GraphicOf(m_Grid(r, c + 1)) == BOX_POWER || c == 0)
                    {
                        const LONG status = InsertColumnAt(c, tracked);
                        DW_CHECK(status);
                        changed = changed || status > 0;
                    }
                    else
                    {
                        // Left and right operand share the free cell c between two boxes. Lowering
                        // the inputs of the right box past the left one, which stands in c - 1,
                        // separates them without widening the network.
                        BYTE boxColumn = B(c + 1);
                        int bExpanded = 0;
                        DW_CHECK(SecondaryExpansion(B(r), boxColumn, B(c - 1), bExpanded));
                        if (boxColumn > c + 1 && tracked >= c + 1)
                            ++tracked;
                        changed = changed || bExpanded;
                    }
                }
            }
        }
        if (!changed)
            return 0;
        // Insertions push elements to the right, out of the range first asked for. The range
        // therefore grows by two columns after each changing pass, up to the last grid column.
        lastColumn = std::min(lastColumn + 2, GRID_MAX_COLUMNS - 1);
    }
}
