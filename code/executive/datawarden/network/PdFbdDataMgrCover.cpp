// PdFbdDataMgr: covered and uncovered operands, wire deletion, the walk over a box's Boolean
// pins, row deletion and the placement check of a pasted box.
#include "FbdCommon.h"

#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdOperandList.h>

using namespace fbd;

namespace
{
// Both codes have the top bit set, so as 32-bit signed values they are negative and are caught by
// the "status < 0" tests, such as the one after CanDeleteRows in DeleteRow.
inline constexpr STATUSCODE SC_FBD_ROWS_CUT = ZelResult(0xA00001FF);
inline constexpr STATUSCODE SC_FBD_PASTED_IMMEDIATE = ZelResult(0xA0000205);
} // namespace

// Both outputs are set on every path. Instruction 4 has power flow in and out without a signature
// being asked. For others a null signature leaves both at 0, and the input is queried only once
// the output query has succeeded.
void PdFbdDataMgr::GetInstructionPowerFlows(ISigZelSignature* pSignature, WORD instId, int& bPowerIn, int& bPowerOut)
{
    bPowerIn = bPowerOut = 0;
    if (instId == 4)
    {
        bPowerIn = bPowerOut = 1;
        return;
    }
    if (pSignature != nullptr && SUCCEEDED(pSignature->HasPowerFlowOut(&bPowerOut)))
        pSignature->HasPowerFlowIn(&bPowerIn);
}

int PdFbdDataMgr::IsExtendedTop(BYTE row, BYTE column)
{
    // The title row of a box: a body row with a box top point that is not also its last row.
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    const GRID_CELL_LINE boxTop = pCell != nullptr ? pCell->GetBoxTopPoint() : 0;
    const GRID_CELL_LINE boxBottom = pCell != nullptr ? pCell->GetBoxBottomPoint() : 0;
    if (GraphicOf(pCell) == BOX_NO_POWER && boxTop != 0 && boxBottom == 0)
        return 1;
    // Anything that is not a title row gets its answer from the blocking test, so a non-zero
    // result can also mean that the cell is blocked from below.
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    GetAllBlocks(row, column, bBelow, bLeft, bRight, tick2, tick1);
    return bBelow;
}

// Stores a fresh initial operand for the pin of a box that faces operandCell. boxCell may be a
// cell of the box other than its main cell, since GetInstCell resolves it first. The pin number
// found from the two cells selects the formal parameter, and that parameter shapes the operand.
// The unnamed last argument has no effect.
LONG PdFbdDataMgr::CreateInitialOperandAtLocation(GRID_CELL_LOCATION operandCell, GRID_CELL_LOCATION boxCell, int)
{
    GRID_CELL_LOCATION mainCell;
    DW_CHECK(GetInstCell(boxCell, mainCell));
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_DW_GRID;
    // Instruction 4 gets no operand here, and this counts as success, so callers need not filter
    // it out.
    if (pMain->GetInstID() == 4)
        return 0;
    if (pMain->GetInstID() == 1001)
    {
        // For instruction 1001 the call must validate before its parameters are looked up. A
        // mismatch or a missing name is reported to the caller as SC_LAD_CALL_COLUMN; other
        // statuses go through the normal check.
        const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
            return SC_LAD_CALL_COLUMN;
        DW_CHECK(status);
    }
    WORD number = 0;
    GRID_ALIGN side = 0;
    DW_CHECK(GetOperandNumber(GridOperand(operandCell.row, operandCell.column, 0), mainCell, number, side));
    CComPtr<ISigZelParameter> parameter;
    DW_CHECK(GetFormalParameterOfInstruction(pMain->GetInstID(), pMain->GetSubID(), number, &parameter));
    COperand operand;
    int bPowerFlow = 0;
    DW_CHECK(CreateInitialOperand(parameter, operand, bPowerFlow));
    operand.m_dwFlags |= 2;
    // The operand is filed under the main cell of the box and the pin number, not under the grid
    // cell where it is shown.
    return m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, number, operand, 0);
}

// Run after a wire has been put into a cell: a box directly left or right of it may have shown an
// operand there, and that operand is removed. A wire in column 5 looks at columns 4 and 6.
// CreateInitialOperandAtLocation is the counterpart that restores such an operand.
LONG PdFbdDataMgr::DeleteCoveredOperandsForHorizontal(GRID_OPERAND_LOCATION location)
{
    const BYTE row = location.cell.row;
    const BYTE column = location.cell.column;
    // The candidates are ints, so column 0 yields -1 and is dropped by the range test instead of
    // wrapping to 255.
    for (int c : {column - 1, column + 1})
    {
        if (c < 0 || c >= GRID_MAX_COLUMNS || !IsBox(GraphicOf(m_Grid(row, c))))
            continue;
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        DW_CHECK(GetCellPowerInfo(row, B(c), provider, consumer));
        // The box on the left matters only if it provides 1 in this row, and the box on the right
        // only if it consumes 0. Other pins keep their operands.
        if ((c < column && provider != 1) || (c > column && consumer != 0))
            continue;
        GRID_CELL_LOCATION mainCell;
        // A neighbour whose main cell cannot be found, or lies in another column, is passed over
        // without an error.
        if (GetInstCell(GridCell(row, c), mainCell) < 0 || mainCell.column != c)
            continue;
        WORD number = 0;
        GRID_ALIGN side = 0;
        DW_CHECK(GetOperandNumber(GridOperand(row, column, 0), mainCell, number, side));
        DW_CHECK(m_pObjMgr->DeleteOperand(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, number));
    }
    return 0;
}

// Gives operands back to the boxes next to the column of mainCell, over the rows from mainCell
// down to its spine bottom. With rows 2 to 4 in column 5, row 2 tests columns 4 and 6, while rows
// 3 and 4 test only column 4. The operand's place is the cell in column 5, and the neighbour is
// the box that owns it.
LONG PdFbdDataMgr::CreateUncoveredOperands(GRID_CELL_LOCATION mainCell)
{
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    const BYTE c = mainCell.column;
    for (int r = mainCell.row; r <= bottom.row; ++r)
    {
        int bBelow = 0, bLeft = 0, bRight = 0;
        GRID_TICK_TYPE tick2 = 0, tick1 = 0;
        GetAllBlocks(B(r), c, bBelow, bLeft, bRight, tick2, tick1);
        if (r == mainCell.row && bRight && tick1 != 0)
            DW_CHECK(CreateInitialOperandAtLocation(GridCell(r, c), GridCell(r, c + 1), 1));
        if (bLeft && tick2 != 0)
            DW_CHECK(CreateInitialOperandAtLocation(GridCell(r, c), GridCell(r, c - 1), 1));
    }
    return 0;
}

// Fills the gaps in the operands of one box. A parameter gets an initial operand only if it has
// none yet, has a place in the grid, and that place is neither covered by a box or wire nor
// connected to power. Cells that are no box, and instruction 4, are left alone with success.
LONG PdFbdDataMgr::CreateUncoveredOperandsOfThisBox(GRID_CELL_LOCATION mainCell)
{
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || !IsBox(pMain->GetElementType()) || pMain->GetInstID() == 4)
        return 0;
    CComPtr<ISigZelSignature> signature;
    DW_CHECK(GetSignature(pMain->GetInstID(), pMain->GetSubID(), signature));
    int count = 0;
    DW_CHECK(signature->GetParameterCount(&count));
    PdOperandList* pList = nullptr;
    DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, pList));
    for (int n = 0; n < count; ++n)
    {
        // The parameter number doubles as the index in the operand list. A short list, a null list
        // and a null entry all mean that the operand is absent.
        if (pList != nullptr && n < pList->GetCount() && pList->GetAt(static_cast<WORD>(n)) != nullptr)
            continue;
        GRID_CELL_LOCATION location;
        if (GetOperandLocation(mainCell.row, mainCell.column, static_cast<WORD>(n), location) < 0)
            continue;
        const GRID_GRAPHIC there = GraphicOf(m_Grid(location.row, location.column));
        if (IsBox(there) || there == HORIZONTAL)
            continue;
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        DW_CHECK(GetCellPowerInfo(location.row, location.column, provider, consumer));
        // On the left a provider of 0 or 1 already feeds the pin, and on the right a consumer of 0
        // already takes its signal, so an operand would compete with the connection.
        if ((location.column < mainCell.column && (provider == 0 || provider == 1)) ||
            (location.column > mainCell.column && consumer == 0))
            continue;
        DW_CHECK(CreateInitialOperandAtLocation(location, mainCell, 1));
        // The list is fetched again because an operand has just been stored; the next round must
        // not judge by the list read before that.
        DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, pList));
    }
    return 0;
}

// Removes a wire but keeps a vertical line running through its cell. A cell that holds no wire is
// left unchanged and reported as success.
LONG PdFbdDataMgr::DeleteHorizontal(GRID_CELL_LOCATION cell)
{
    if (GraphicOf(m_Grid(cell.row, cell.column)) != HORIZONTAL)
        return 0;
    DW_CHECK(DeleteAndRetainVertical(cell.row, cell.column));
    // The pins beside the wire get their operands back.
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    // The neighbours are examined after the wire is gone, so the ticks and blocks describe the
    // grid in which the new operands will stand.
    GetAllBlocks(cell.row, cell.column, bBelow, bLeft, bRight, tick2, tick1);
    if (bLeft && tick2 != 0)
        DW_CHECK(CreateInitialOperandAtLocation(cell, GridCell(cell.row, cell.column - 1), 1));
    if (bRight && tick1 != 0)
        DW_CHECK(CreateInitialOperandAtLocation(cell, GridCell(cell.row, cell.column + 1), 1));
    return 0;
}

// Toggles immediate ticks on the left side of a box, on the power rows below the main row. The
// walk goes down the column and ends at the first cell that is no box, at a row without power that
// has a tick, or at the row with the box bottom point. In column 0 there is no cell to the left to
// address, so nothing is done.
LONG PdFbdDataMgr::CleanImmediateTicks(GRID_CELL_LOCATION mainCell)
{
    if (mainCell.column == 0)
        return 0;
    for (int r = mainCell.row; r < GRID_MAX_ROWS; ++r)
    {
        const PdGridMatrixElement* pCell = m_Grid(r, mainCell.column);
        if (pCell == nullptr || !IsBox(pCell->GetElementType()))
            return 0;
        if (pCell->GetElementType() == BOX_NO_POWER && pCell->GetTick_1(0) != 0)
            return 0;
        // The tick is addressed by the cell left of the box in the same row, together with the
        // main cell. The main row itself is exempt.
        if (pCell->GetElementType() == BOX_POWER && r != mainCell.row && IsImmediate(pCell->GetTick_1(0)))
            DW_CHECK(ToggleTick(mainCell, GridCell(r, mainCell.column - 1), 3, 1));
        const GRID_CELL_LINE boxBottom = pCell->GetBoxBottomPoint();
        if (boxBottom != 0)
            return 0;
    }
    return 0;
}

// ---- Boolean pins ---------------------------------------------------------------------------------

LONG PdFbdDataMgr::BooleanPins(GRID_CELL_LOCATION mainCell,
                               std::vector<std::pair<GRID_CELL_LOCATION, GRID_ALIGN>>& pins)
{
    // Old entries are dropped first, so an empty list on success means that this box has no
    // Boolean pin, for instance because it is instruction 4.
    pins.clear();
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_DW_GRID;
    if (pMain->GetInstID() == 4)
        return 0;
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    // This order, left side before right and top to bottom within a side, defines the walk.
    // GetClosestInstTick takes the first entry and GetNextInstTick relies on the same sequence.
    for (GRID_ALIGN side : {GRID_ALIGN_LEFT, GRID_ALIGN_RIGHT})
    {
        const int column = side == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1;
        if (column < 0 || column >= GRID_MAX_COLUMNS)
            continue;
        for (int r = mainCell.row; r <= bottom.row; ++r)
        {
            if (!CellHasTick(B(r), mainCell.column, side))
                continue;
            int bBoolean = 0;
            const LONG status = PinIsBoolean(mainCell, GridCell(r, column), bBoolean);
            DW_CHECK(status);
            // A non-negative status other than 0 passes the check above but gives no usable
            // answer, so the pin is skipped. What is stored is the box's own cell in that row plus
            // the side, not the operand cell beside it.
            if (status == 0 && bBoolean)
                pins.emplace_back(GridCell(r, mainCell.column), side);
        }
    }
    return 0;
}

// Returns the first Boolean pin of the box that owns the given cell. Both outputs are written only
// on success; a box without a suitable pin gives SC_LAD_NO_MORE. The call validation for
// instruction 1001 takes place only with bSearch set.
LONG PdFbdDataMgr::GetClosestInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                      GRID_CELL_LOCATION* pCell, GRID_ALIGN* pSide, int bSearch)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCell == nullptr || pSide == nullptr)
                return SC_DW_NULL;
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            if (GetInstCell(cell, mainCell) < 0)
                return AbortFunction(SC_FBD_RANGE, 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return SC_DW_GRID;
            if (pMain->GetInstID() == 4)
                return SC_LAD_NO_MORE;
            if (bSearch && pMain->GetInstID() == 1001)
            {
                const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                    return ZelResult(0xA0000203);
                DW_CHECK(status);
            }
            std::vector<std::pair<GRID_CELL_LOCATION, GRID_ALIGN>> pins;
            DW_CHECK(BooleanPins(mainCell, pins));
            if (pins.empty())
                return SC_LAD_NO_MORE;
            // Without search only a first operand that is itself a Boolean pin counts.
            if (!bSearch)
            {
                GRID_CELL_LOCATION first;
                // The pin list holds box cells, so the column is shifted by one to compare with
                // the place of operand 0. For a main cell at row 3, column 5 and a first pin on
                // the left in row 4, operand 0 must lie at row 4, column 4.
                if (GetOperandLocation(mainCell.row, mainCell.column, 0, first) < 0 ||
                    first !=
                        GridCell(pins.front().first.row,
                                 pins.front().second == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1))
                    return SC_LAD_NO_MORE;
            }
            *pCell = pins.front().first;
            *pSide = pins.front().second;
            return 0;
        });
}

// Steps from one Boolean pin to the next, with cell and side naming the current one as the
// previous step returned them. With a single pin the walk returns that same pin again, so a caller
// must detect the end by recognising its starting point.
LONG PdFbdDataMgr::GetNextInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side,
                                   GRID_CELL_LOCATION* pCell, GRID_ALIGN* pSide)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCell == nullptr || pSide == nullptr)
                return SC_DW_NULL;
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            if (GetInstCell(cell, mainCell) < 0)
                return AbortFunction(SC_FBD_RANGE, 0);
            std::vector<std::pair<GRID_CELL_LOCATION, GRID_ALIGN>> pins;
            DW_CHECK(BooleanPins(mainCell, pins));
            if (pins.empty())
                return SC_LAD_NO_MORE;
            for (size_t i = 0; i < pins.size(); ++i)
            {
                // The side outranks the row. With pins on the left in rows 3 and 5 and on the
                // right in row 3, the walk goes left 3, left 5, right 3, then back to left 3. This
                // matches the order of BooleanPins only while GRID_ALIGN_LEFT has a smaller value
                // than GRID_ALIGN_RIGHT.
                const bool after = pins[i].second > side || (pins[i].second == side && pins[i].first.row > cell.row);
                if (after)
                {
                    *pCell = pins[i].first;
                    *pSide = pins[i].second;
                    return 0;
                }
            }
            // Past the last pin the walk starts again at the first.
            *pCell = pins.front().first;
            *pSide = pins.front().second;
            return 0;
        });
}

// Tells whether the tick at this cell and side may be changed. Most refusals are a normal answer
// of 0 with a success status: status display on, another side, instruction 4, a call that does not
// match, or a position at the grid edge.
LONG PdFbdDataMgr::IsModifiableTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side,
                                    int* pModifiable)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pModifiable == nullptr)
                return SC_DW_NULL;
            *pModifiable = 0;
            DW_CHECK(OpenNetwork(pou, network));
            if (m_bStatusOn || (side != GRID_ALIGN_LEFT && side != GRID_ALIGN_RIGHT))
                return 0;
            GRID_CELL_LOCATION mainCell;
            DW_CHECK(GetInstCell(cell, mainCell));
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr || pMain->GetInstID() == 4 || (side == GRID_ALIGN_LEFT && mainCell.column == 0))
                return 0;
            if (pMain->GetInstID() == 1001)
            {
                const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                    return 0;
                DW_CHECK(status);
            }
            const int column = side == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1;
            if (column >= GRID_MAX_COLUMNS)
                return 0;
            int bBoolean = 0;
            const LONG status = PinIsBoolean(mainCell, GridCell(cell.row, column), bBoolean);
            // A failed type query and a status of 1 both count as not modifiable rather than as an
            // error for the caller.
            if (status < 0 || status == 1)
                return 0;
            *pModifiable = bBoolean;
            return 0;
        });
}

// ---- Rows ---------------------------------------------------------------------------------------

LONG PdFbdDataMgr::CanDeleteRows(int row, int count, int columns)
{
    // Checks, column by column, whether rows row to row + count - 1 can go without cutting through
    // something that spans their edge. It changes nothing and must run before the first edit.
    for (int c = 0; c < columns; ++c)
    {
        if (row == 0)
        {
            // When deleting from the top, only the first row that survives can hold the rest of a
            // cut box. With count 3 that is row 3: a box there whose top is in row 0 passes, while
            // one whose top is in row 1 gives SC_FBD_ROWS_CUT.
            if (!IsBox(GraphicOf(m_Grid(count, c))))
                continue;
            GRID_CELL_LOCATION mainCell;
            GRID_CELL_LOCATION top;
            DW_CHECK(GetInstCell(GridCell(count, c), mainCell));
            if (mainCell != GridCell(count, c))
            {
                DW_CHECK(GetSpineTop(GridCell(count, c), top));
                if (top.row != 0)
                    return SC_FBD_ROWS_CUT;
            }
        }
        else
        {
            int bBelow = 0, bLeft = 0, bRight = 0;
            GRID_TICK_TYPE tick2 = 0, tick1 = 0;
            // Elsewhere both edges count. For row 4 and count 2, the old row 6 will end up
            // directly under row 3. The deletion is refused if row 5 is blocked from below while
            // row 3 holds an element or a vertical line; an empty or POWER_FLOW_REQUIRED cell
            // without a line does not object.
            GetAllBlocks(B(row + count - 1), B(c), bBelow, bLeft, bRight, tick2, tick1);
            const PdGridMatrixElement* pAbove = m_Grid(row - 1, c);
            if (bBelow && pAbove != nullptr &&
                ((pAbove->GetElementType() != NO_ELEMENT && pAbove->GetElementType() != POWER_FLOW_REQUIRED) ||
                 pAbove->GetVerticalType() != 0))
                return SC_FBD_ROWS_CUT;
        }
    }
    return 0;
}

// Deletes count rows and closes the gap. All checks come before recording starts, so a refusal
// leaves the grid as it was. With bRecord set, recording is opened before the first edit and
// closed either by RecordOff on success or through AbortFunction on failure.
LONG PdFbdDataMgr::DeleteRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return AbortFunction(SC_FBD_STATUS_ON, 0);
            if (count == 0)
                return 0;
            if (row >= GRID_MAX_ROWS || row + count > GRID_MAX_ROWS || column >= GRID_MAX_COLUMNS)
                return AbortFunction(SC_FBD_RANGE, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (rows == 0 || row >= rows)
                return 0;
            // If the chosen cell belongs to a box, the deletion starts at the top of that box
            // while count stays the same. Choosing row 5 of a box that begins in row 3 with count
            // 2 deletes rows 3 and 4.
            BYTE at = row;
            if (IsBox(GraphicOf(m_Grid(row, column))))
            {
                GRID_CELL_LOCATION top;
                if (GetSpineTop(GridCell(row, column), top) < 0)
                    return AbortFunction(SC_DW_GRID, 0);
                at = top.row;
            }
            status = CanDeleteRows(at, count, columns);
            if (status < 0)
                return AbortFunction(status, 0);
            if (bRecord)
            {
                status = RecordOn(EditPath(row, column), EDT_DEL_ROW);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            // The edits are wrapped in a lambda so that each early return inside it reaches the
            // single AbortFunction below, which is told whether recording is on.
            auto body = [&]() -> LONG
            {
                // Every box with a row among the deleted ones goes.
                for (int r = at; r < at + count && r < rows; ++r)
                {
                    for (int c = 0; c < columns; ++c)
                    {
                        // The grid is read afresh for each cell, so cells emptied along with a box
                        // deleted earlier are not handled twice.
                        if (!IsBox(GraphicOf(m_Grid(r, c))))
                            continue;
                        GRID_CELL_LOCATION cell = GridCell(r, c);
                        if (DeleteElementPrivate(cell) < 0)
                            return SC_FBD_ROWS_CUT;
                    }
                }
                for (int c = 0; c < columns; ++c)
                {
                    for (int r = at; r < at + count && r < rows; ++r)
                        DW_CHECK(DeleteAndRetainVertical(B(r), B(c)));
                    // Rows move up from top to bottom, so each row is moved on before its old
                    // place is filled. With 8 rows, at 2 and count 3, rows 5, 6 and 7 go to 2, 3
                    // and 4.
                    for (int t = at; t + count < rows; ++t)
                        DW_CHECK(MoveCell(B(t + count), B(c), B(t), B(c)));
                }
                // The deletion may have shrunk the network, even to nothing. Without the test for
                // columns, columns - 1 would be -1 in the calls below.
                GetNetworkDimensions(rows, columns);
                if (columns > 0)
                {
                    // The seam is the row just above the cut, or row 0 if the cut began there.
                    // Vertical lines that lost their partner are removed along it before blocking
                    // is resolved, and power flow is updated last, on the final layout.
                    const BYTE line = B(at > 0 ? at - 1 : 0);
                    DW_CHECK(DeleteLooseVerticals(line, 0, line, B(columns - 1)));
                    BYTE tracked = 0;
                    if (ResolveBlocking(0, B(columns - 1), tracked) < 0)
                        return SC_FBD_ROWS_CUT;
                    DW_CHECK(UpdatePowerFlow());
                }
                return bRecord ? RecordOff() : 0;
            };
            status = body();
            return status < 0 ? AbortFunction(status, bRecord) : 0;
        });
}

// ---- Pasted boxes ---------------------------------------------------------------------------------

LONG PdFbdDataMgr::CanPlaceBoxFromClipboard(BYTE& row, BYTE& column, WORD instId, WORD subId, int bPowerIn,
                                            int bPowerOut)
{
    DW_CHECK(CanPlaceBox(row, column, instId, subId, bPowerIn, bPowerOut));
    // In column 0 there is no left neighbour to query, and the tests below are skipped as a whole,
    // the right side included.
    if (instId == 4 || column == 0)
        return 0;
    const GRID_GRAPHIC here = GraphicOf(m_Grid(row, column));
    const bool overwrite = m_eEditMode == PD_EDIT_OVERWRITE;
    // Finds the cell that will be the right neighbour after the paste. When inserting onto a box
    // in column 5, that box is the neighbour, so column 5 is examined. Over an empty cell, a wire
    // or a POWER_FLOW_REQUIRED cell, or in overwrite mode, it is column 6.
    const BYTE right =
        B(!overwrite && here != NO_ELEMENT && here != HORIZONTAL && here != POWER_FLOW_REQUIRED ? column : column + 1);
    FBD_PROVIDER_TYPE provider = 2, p2 = 2;
    FBD_CONSUMER_TYPE consumer = 1, c1 = 1;
    DW_CHECK(GetCellPowerInfo(row, B(column - 1), provider, c1));
    // An immediate tick is refused where the pin would meet a connection: on the left the first
    // pasted tick against a provider of 0 or 1, on the right the second against a consumer of 0.
    if ((provider == 0 || provider == 1) && IsImmediate(m_nPastedTick1))
        return SC_FBD_PASTED_IMMEDIATE;
    if (right < GRID_MAX_COLUMNS)
    {
        DW_CHECK(GetCellPowerInfo(row, right, p2, consumer));
        if (consumer == 0 && IsImmediate(m_nPastedTick2))
            return SC_FBD_PASTED_IMMEDIATE;
    }
    return 0;
}

// ---- Row status and the cell diagnostic ------------------------------------------------------------

LAD_ROW_STATUS PdFbdDataMgr::GetRowStatus(BYTE row, BYTE column)
{
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    GetAllBlocks(row, column, bBelow, bLeft, bRight, tick2, tick1);
    // The cell itself is judged first. A wire, a vertical line, a box row with a top point or a
    // block from below makes it occupied, whatever lies to its left.
    if ((pCell != nullptr && (pCell->GetElementType() == HORIZONTAL || pCell->GetVerticalType() != 0 ||
                              (IsBox(pCell->GetElementType()) && pCell->GetBoxTopPoint() != 0))) ||
        bBelow)
        return LAD_ROW_OCCUPIED;
    // A ticked box on the left that provides 2 also occupies the cell, although the cell may hold
    // no element of its own.
    if (column > 0 && bLeft && tick2 != 0)
    {
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        if (GetCellPowerInfo(row, B(column - 1), provider, consumer) >= 0 && provider == 2)
            return LAD_ROW_OCCUPIED;
    }
    // Otherwise the nearest non-null cell on the left decides, and the loop goes on only over null
    // cells. A block from below met on the way ends it with LAD_ROW_BLOCKED. If column 0 is passed
    // without a find, the row is free.
    for (int c = column - 1; c >= 0; --c)
    {
        const PdGridMatrixElement* pLeft = m_Grid(row, c);
        GetAllBlocks(row, B(c), bBelow, bLeft, bRight, tick2, tick1);
        if (bBelow)
            return LAD_ROW_BLOCKED;
        if (pLeft == nullptr)
            continue;
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        GetCellPowerInfo(row, B(c), provider, consumer);
        if (provider == 0 || provider == 1 ||
            (pLeft->GetElementType() == POWER_FLOW_REQUIRED && pLeft->GetVerticalType() != 3))
            return LAD_ROW_FEEDS;
        return LAD_ROW_BLOCKED;
    }
    return LAD_ROW_FREE;
}

// Reports how the grid logic sees one cell, for diagnosis. The caller must supply 14 non-null
// pointers. Apart from the three neighbour flags, one flag is set in each group: provider 1,
// consumer 0 and row status 2 set indexes 8, 11 and 3.
LONG PdFbdDataMgr::TestCell(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* const apFlags[14])
{
    return Guarded(
        [&]() -> LONG
        {
            for (int i = 0; i < 14; ++i)
            {
                if (apFlags[i] == nullptr)
                    return SC_DW_NULL;
                *apFlags[i] = 0;
            }
            DW_CHECK(OpenNetwork(pou, network));
            DW_CHECK(ValidateNetwork(pou, network, 1));
            if (IsBox(GraphicOf(m_Grid(cell.row, cell.column))))
            {
                // A cell inside a box is replaced by the box's main cell, so all flags then
                // describe that cell and not the one passed in. If the main cell cannot be found,
                // the original cell is kept.
                GRID_CELL_LOCATION mainCell;
                if (GetInstCell(cell, mainCell) >= 0)
                    cell = mainCell;
            }
            // Flags 1 to 14 (index 0 to 13): box on the right, box on the left, blocked from
            // below; row status 2, 1, 0, other; provider 0, 1, 3, other; consumer 0, 1, other.
            FBD_PROVIDER_TYPE provider = 2;
            FBD_CONSUMER_TYPE consumer = 1;
            DW_CHECK(GetCellPowerInfo(cell.row, cell.column, provider, consumer));
            *apFlags[provider == 0 ? 7 : provider == 1 ? 8 : provider == 3 ? 9 : 10] = 1;
            *apFlags[consumer == 0 ? 11 : consumer == 1 ? 12 : 13] = 1;
            int bBelow = 0, bLeft = 0, bRight = 0;
            GRID_TICK_TYPE tick2 = 0, tick1 = 0;
            GetAllBlocks(cell.row, cell.column, bBelow, bLeft, bRight, tick2, tick1);
            *apFlags[0] = bRight;
            *apFlags[1] = bLeft;
            *apFlags[2] = bBelow;
            const LAD_ROW_STATUS status = GetRowStatus(cell.row, cell.column);
            *apFlags[status == 2 ? 3 : status == 1 ? 4 : status == 0 ? 5 : 6] = 1;
            return 0;
        });
}

// ---- Power flow from a placed element -----------------------------------------------------------

LONG PdFbdDataMgr::PlaceWireOverPlaceholder(BYTE row, BYTE column, bool& bPlaced)
{
    // A refusal is not an error: the function returns 0 and bPlaced stays false, so the caller
    // must read bPlaced as well as the status.
    bPlaced = false;
    int operandIndex = -1;
    GRID_CELL_LOCATION instCell;
    if (CanPlaceHorizontal(row, column, operandIndex, instCell) < 0)
        return 0;
    if (operandIndex >= 0)
    {
        // A wire replaces only an operand that is still the placeholder.
        PdOperandList* pList = nullptr;
        DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, instCell.row, instCell.column, pList));
        const CBaseOperand* pOperand = pList != nullptr && operandIndex < pList->GetCount()
                                           ? pList->GetAt(static_cast<WORD>(operandIndex))
                                           : nullptr;
        // A missing operand does not stop the wire; only an operand that exists and has been
        // changed from its initial value does.
        if (pOperand != nullptr && !IsInitialOperand(static_cast<COperand>(*pOperand)))
            return 0;
    }
    // A wire that is already there counts as placed and is not written again. A new one takes over
    // the vertical line of the cell it replaces, and the covered operand is deleted only after the
    // cell has been written.
    if (GraphicOf(m_Grid(row, column)) != HORIZONTAL)
    {
        PdGridMatrixElement wire(*m_pHorizontal);
        wire.SetVerticalType(VerticalOf(m_Grid(row, column)));
        DW_CHECK(PutCell(wire, row, column));
        DW_CHECK(DeleteCoveredOperandsForHorizontal(GridOperand(row, column, 0)));
    }
    bPlaced = true;
    return 0;
}

// Connects the inputs of an element to the nearest source on their left by filling the gap with
// wires. A box is handled for each row down to its spine bottom, other elements for their own row.
// Rows without a source, or that do not consume 0, are skipped.
LONG PdFbdDataMgr::ExtendPowerFlow(GRID_CELL_LOCATION location, int bNested)
{
    const BYTE col = location.column;
    if (col == 0)
        return 0;
    const PdGridMatrixElement* pCell = m_Grid(location.row, col);
    if (!bNested && GraphicOf(pCell) == BOX_POWER)
    {
        // A power box first serves as a source itself: the nearest power box or wire within three
        // columns to the right is extended leftwards. For boxes in columns 5 and 7, the nested
        // call can fill column 6. bNested stops that call from looking to the right again.
        for (int c = col + 1; c <= col + 3 && c < GRID_MAX_COLUMNS; ++c)
        {
            const GRID_GRAPHIC graphic = GraphicOf(m_Grid(location.row, c));
            if (graphic == BOX_POWER || graphic == HORIZONTAL)
            {
                DW_CHECK(ExtendPowerFlow(GridCell(location.row, c), 1));
                break;
            }
        }
    }
    int lastRow = location.row;
    if (IsBox(GraphicOf(pCell)))
    {
        GRID_CELL_LOCATION bottom;
        DW_CHECK(GetSpineBottom(location, bottom));
        lastRow = bottom.row;
    }
    for (int r = location.row; r <= lastRow; ++r)
    {
        if (m_Grid(r, col) == nullptr)
            return 0;
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        DW_CHECK(GetCellPowerInfo(B(r), col, provider, consumer));
        if (consumer != 0)
            continue;
        int operandIndex = -1;
        GRID_CELL_LOCATION instCell;
        // This is only a quick test of the cell directly left of the element; operandIndex and
        // instCell are not used afterwards.
        if (CanPlaceHorizontal(B(r), B(col - 1), operandIndex, instCell) < 0)
            continue;
        // The nearest source on the left: a signal (filled up to the element), or a power-flow
        // element without a line, which becomes the wire's start.
        int source = -1;
        bool convert = false;
        for (int c = col - 1; c >= 0 && source < 0; --c)
        {
            DW_CHECK(GetCellPowerInfo(B(r), B(c), provider, consumer));
            if (provider == 0 || provider == 1 || provider == 3)
                source = c;
            else if (provider == 2)
            {
                const PdGridMatrixElement* pLeft = m_Grid(r, c);
                if (pLeft != nullptr && pLeft->GetElementType() == POWER_FLOW_REQUIRED && pLeft->GetVerticalType() == 0)
                {
                    source = c;
                    convert = true;
                    break;
                }
                int bBelow = 0, bLeft = 0, bRight = 0;
                GRID_TICK_TYPE tick2 = 0, tick1 = 0;
                GetAllBlocks(B(r), B(c), bBelow, bLeft, bRight, tick2, tick1);
                // The gap must be empty all the way. An occupied or blocked cell ends the search
                // with source still at -1, so the row gets no wire.
                if (bBelow || !CellIsEmpty(pLeft))
                    break;
            }
            else
                return SC_DW_LANGUAGE;
        }
        if (source < 0)
            continue;
        // A signal source keeps its own cell, while a converted one becomes a wire too. With the
        // source in column 2 and the element in column 6, wires go into columns 3 to 5, or 2 to 5
        // when converting.
        for (int i = convert ? source : source + 1; i < col; ++i)
        {
            bool placed = false;
            DW_CHECK(PlaceWireOverPlaceholder(B(r), B(i), placed));
            if (!placed)
            {
                // With a converted start a refused cell is an error. With a signal source it just
                // ends this row, and the wires already placed stay.
                if (convert)
                    return SC_DW_GRID;
                break;
            }
        }
    }
    return 0;
}
