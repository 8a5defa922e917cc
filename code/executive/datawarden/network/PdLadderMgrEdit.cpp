// PdLadderMgr: rows, columns, verticals and deletion of the ladder network manager.
#include "LadderCommon.h"

#include <algorithm>

using namespace ladder;

// Edits one ladder network by whole columns, whole rows, vertical links and single elements. The
// recorded edits share one path: refuse while m_bStatusOn is set, open the network, start a
// record, change the grid, refresh the power flow and close the record. A failure while the record
// is open passes a nonzero flag to AbortFunction. Grid cells and the operands in m_pLadObjMgr have
// to change together, so shifts use a helper that moves both and box deletions are followed by
// DeleteOperands. The inner column and row inserters work on a network that is already open and
// leave recording to their caller.
LONG PdLadderMgr::InsertColumn(int column, int count, BYTE rows, BYTE columns)
{
    for (int row = 0; row < rows; ++row)
    {
        // Works from the right edge inwards so that a cell moves into a column already vacated:
        // column 2, count 1 and columns 5 give 4 to 5, 3 to 4, 2 to 3. The other direction would
        // overwrite cells still waiting to move.
        for (int c = columns - 1; c >= column; --c)
        {
            if (c + count >= GRID_MAX_COLUMNS)
            {
                // An occupied cell that would leave the grid refuses the insertion. Such cells
                // come first in a row, so their own row is still unmoved, but rows above may
                // already be shifted and the caller has to treat the edit as failed.
                if (m_Grid(row, c) != nullptr)
                    return SC_LAD_TOO_MANY_COLUMNS;
                continue;
            }
            DW_CHECK(MoveElementAndOperands(B(row), B(c), B(row), B(c + count)));
        }
    }
    if (m_pHorizontal == nullptr)
        return SC_DW_NO_MEMORY;
    for (int row = 0; row < rows; ++row)
    {
        // Whether power reaches the gap from the left. Column 0 counts as connected without
        // looking at a cell, an empty neighbour does not connect, a power wire counts if it
        // carries a vertical, and other elements are asked for a right connection.
        bool connected = column == 0;
        if (!connected)
        {
            const PdGridMatrixElement* pLeft = m_Grid(row, column - 1);
            connected = pLeft != nullptr &&
                        (IsPowerWire(pLeft->GetElementType()) ? pLeft->GetVerticalType() != 0
                                                              : CellHasRightConnection(B(row), B(column - 1)) != 0);
        }
        const int shifted = column + count;
        if (shifted >= GRID_MAX_COLUMNS)
            continue;
        // A power wire pushed to the right of the gap is blanked before CellHasLeftConnection is
        // asked about the same cell, so the wire itself is no reason to bridge the gap.
        if (PdGridMatrixElement* pCell = m_Grid(row, shifted); pCell != nullptr && IsPowerWire(pCell->GetElementType()))
        {
            pCell->SetElementType(NO_ELEMENT);
            pCell->SetInstID(0);
            DW_CHECK(StoreOrDeleteCell(B(row), B(shifted)));
        }
        if (!connected || !CellHasLeftConnection(B(row), B(shifted)))
            continue;
        // Both sides connect, so the gap is bridged with horizontals: column 3 and count 2 fill
        // columns 3 and 4.
        for (int c = column; c < shifted; ++c)
        {
            if (!CellIsEmpty(m_Grid(row, c)))
                continue;
            m_Grid.DeleteCell(row, c);
            if (!m_Grid.AddElement(m_pHorizontal, row, c))
                return SC_DW_NO_MEMORY;
            DW_CHECK(StoreGridCell(B(row), B(c)));
        }
    }
    return 0;
}

// Dry check for DeleteColumn: it changes nothing and looks, row by row, at the cells that would
// become neighbours. For column 3 and count 2 these are columns 2 and 5. One refusal stops the
// whole deletion.
LONG PdLadderMgr::CanDeleteColumns(int column, int count, int rows)
{
    for (int row = 0; row < rows; ++row)
    {
        if (column == 0)
        {
            // Deleting from column 0 brings column number count to the left edge, where a power
            // box is refused unless its instruction is 432 or 433.
            const PdGridMatrixElement* pCell = count < GRID_MAX_COLUMNS ? m_Grid(row, count) : nullptr;
            if (pCell != nullptr && pCell->GetElementType() == BOX_POWER && pCell->GetInstID() != 432 &&
                pCell->GetInstID() != 433)
                return SC_LAD_BOX_TO_COLUMN0;
            continue;
        }
        if (column + count >= GRID_MAX_COLUMNS)
            continue;
        const PdGridMatrixElement* pLeft = m_Grid(row, column - 1);
        const PdGridMatrixElement* pRight = m_Grid(row, column + count);
        const GRID_GRAPHIC left = GraphicOf(pLeft);
        const GRID_GRAPHIC right = GraphicOf(pRight);
        const bool rightElement = right == CONTACT || right == COIL || right == HORIZONTAL || IsBox(right);
        // A coil, a BOX_NO_POWER cell or a power box without a right connection may not get an
        // element as its direct right neighbour.
        if ((left == COIL || left == BOX_NO_POWER ||
             (left == BOX_POWER && !CellHasRightConnection(B(row), B(column - 1)))) &&
            rightElement)
            return SC_LAD_COLUMNS_JOIN;
        // The cells beside a box hold its operands, so two boxes may not end up with a single
        // column between them. The box tested here would land on column + 1, two to the right of
        // the one at column - 1.
        if (IsBox(left) && column + count + 1 < GRID_MAX_COLUMNS && IsBox(GraphicOf(m_Grid(row, column + count + 1))))
            return SC_LAD_COLUMNS_JOIN;
        // The same rule mirrored: the right-hand box would land on column, two to the right of a
        // box at column - 2.
        if (column > 1 && IsBox(GraphicOf(m_Grid(row, column - 2))) && IsBox(right))
            return SC_LAD_COLUMNS_JOIN;
        if (pLeft != nullptr && left != POWER_FLOW_REQUIRED && right == BOX_NO_POWER)
            return SC_LAD_COLUMNS_JOIN;
        // A box may not stand directly to the right of a vertical; SetVertical keeps the same rule
        // by inserting a column.
        if (VerticalOf(pLeft) != 0 && IsBox(right))
            return SC_LAD_COLUMNS_JOIN;
    }
    return 0;
}

// Removes count columns and closes the gap over the full height; row is range-checked and goes
// into the edit path but does not limit the deletion. A count of 0 or a column past the used width
// is a successful no-op, while a span that runs off the grid is an error. With bRecord 0 the edit
// makes no record of its own.
LONG PdLadderMgr::DeleteColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            if (count == 0)
                return 0;
            if (row >= GRID_MAX_ROWS || column >= GRID_MAX_COLUMNS || column + count > GRID_MAX_COLUMNS)
                return AbortFunction(SC_DW_RANGE, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (columns == 0 || column >= columns)
                return 0;
            // Checked before RecordOn, so a refused deletion starts no record.
            status = CanDeleteColumns(column, count, rows);
            if (status >= 0 && bRecord)
                status = RecordOn(EditPath(row, column), EDT_DEL_COL);
            if (status < 0)
                return AbortFunction(status, 0);
            auto body = [&]() -> LONG
            {
                for (int r = 0; r < GRID_MAX_ROWS; ++r)
                {
                    // Goes left to right so that a source is read before it is overwritten:
                    // columns 6, column 2 and count 1 give 3 to 2, 4 to 3, 5 to 4, and column 5 is
                    // then deleted because nothing moves into it.
                    for (int c = column; c < columns; ++c)
                    {
                        if (c + count < columns)
                            DW_CHECK(MoveElementAndOperands(B(r), B(c + count), B(r), B(c)));
                        else
                            DW_CHECK(DeleteElementAndOperands(B(r), B(c)));
                    }
                }
                // The column left of the cut has new right neighbours, so its verticals are looked
                // at again once the shift is complete. For column 0 there is no such column.
                if (column != 0 && rows > 0)
                    DW_CHECK(DeleteLooseVerticals(0, B(column - 1), B(rows - 1), B(column - 1)));
                DW_CHECK(UpdatePowerFlow());
                if (bRecord)
                    DW_CHECK(RecordOff());
                return 0;
            };
            status = body();
            return status < 0 ? AbortFunction(status, bRecord) : 0;
        });
}

// Checks that count more rows fit, without changing the grid. Nothing to insert, or an insertion
// point past the used rows, is accepted.
LONG PdLadderMgr::CanInsertRows(int row, int count, int rows, int)
{
    if (count == 0 || rows < row)
        return 0;
    if (rows + count > GRID_MAX_ROWS)
        return SC_LAD_TOO_MANY_ROWS;
    // The last used row would land exactly on the last grid row; with a limit of 32, rows 30 and
    // count 2 turn row 29 into row 31. A power box starting there or a vertical leading down would
    // have no row to continue in.
    if (rows + count == GRID_MAX_ROWS && rows > 0)
    {
        for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
        {
            const PdGridMatrixElement* pCell = m_Grid(rows - 1, c);
            if (pCell == nullptr)
                continue;
            if (pCell->GetElementType() == BOX_POWER && pCell->GetBoxTopPoint() != 0)
                return SC_LAD_BOX_LAST_ROW;
            if (pCell->GetVerticalType() & GRID_VERT_DOWN)
                return SC_LAD_VERTICAL_DOWN_LAST;
        }
    }
    return 0;
}

// Opens a gap of count rows, then repairs what crossed it: verticals are bridged first, then boxes
// cut in two are stretched or put back together. The public InsertRow adds the record and the
// power flow update around it.
LONG PdLadderMgr::InsertRow(int row, int count, BYTE rows, BYTE)
{
    if (count == 0)
        return 0;
    // Bottom row first, so the target row is already vacated: row 2, rows 5 and count 1 give 4 to
    // 5, 3 to 4, 2 to 3.
    for (int r = rows - 1; r >= row; --r)
    {
        for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
        {
            if (m_Grid(r, c) == nullptr)
                continue;
            if (r + count >= GRID_MAX_ROWS)
                return SC_LAD_TOO_MANY_ROWS;
            DW_CHECK(MoveElementAndOperands(B(r), B(c), B(r + count), B(c)));
        }
    }
    if (m_pEmptyCell == nullptr || m_pBoxBody == nullptr)
        return SC_DW_NO_MEMORY;
    const int below = row + count;
    for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
    {
        // A vertical ran through the insertion point if the row above points down and the first
        // moved row points up. The gap then gets empty cells marked GRID_VERT_BOTH, without which
        // the link would be broken.
        if (row > 0 && (VerticalOf(m_Grid(row - 1, c)) & GRID_VERT_DOWN) && below < GRID_MAX_ROWS &&
            (VerticalOf(m_Grid(below, c)) & GRID_VERT_UP))
        {
            for (int r = row; r < below; ++r)
            {
                if (m_Grid(r, c) != nullptr)
                    continue;
                if (!m_Grid.AddElement(m_pEmptyCell, r, c))
                    return SC_DW_NO_MEMORY;
                m_Grid(r, c)->SetVerticalType(GRID_VERT_BOTH);
                DW_CHECK(StoreGridCell(B(r), B(c)));
            }
        }
    }
    if (below >= GRID_MAX_ROWS)
        return 0;
    for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
    {
        const PdGridMatrixElement* pB = m_Grid(below, c);
        // A box cell without a top point continues a box that began higher up, so the gap now
        // splits that box. Box starts and other elements need no repair.
        if (pB == nullptr || !IsBox(pB->GetElementType()) || pB->GetBoxTopPoint() != 0)
            continue;
        auto fillBody = [&]() -> LONG
        {
            // Runs downwards because a new body cell takes its IDs from the cell above, which for
            // the second gap row is the one just added.
            for (int r = row; r < below; ++r)
            {
                const PdGridMatrixElement* pAbove = r > 0 ? m_Grid(r - 1, c) : nullptr;
                m_Grid.DeleteCell(r, c);
                if (!m_Grid.AddElement(m_pBoxBody, r, c))
                    return SC_DW_NO_MEMORY;
                if (pAbove != nullptr)
                {
                    m_Grid(r, c)->SetInstID(pAbove->GetInstID());
                    m_Grid(r, c)->SetSubID(pAbove->GetSubID());
                }
                DW_CHECK(StoreGridCell(B(r), B(c)));
            }
            return 0;
        };
        // Takes back the shift for the lower part of a box, which closes the gap in this column.
        // The upper rows go first because the free rows lie above them.
        auto moveUp = [&](int from, int to) -> LONG
        {
            for (int r = from; r <= to; ++r)
                DW_CHECK(MoveElementAndOperands(B(r), B(c), B(r - count), B(c)));
            return 0;
        };
        // A box with a power cell at or below the cut is stretched, so that cell keeps its shifted
        // row. A box with no further power cell is pulled back to its old height.
        if (pB->GetElementType() == BOX_POWER)
        {
            DW_CHECK(fillBody());
            continue;
        }
        if (pB->GetBoxBottomPoint() != 0)
        {
            DW_CHECK(moveUp(below, below));
            continue;
        }
        // Example: a box in rows 2 to 5 with two rows inserted at 4 has its lower part in rows 6
        // and 7. If row 7 is a power cell, rows 4 and 5 are filled and the box spans 2 to 7; if
        // neither is, rows 6 and 7 return to 4 and 5.
        int bottom = -1;
        bool powerFollows = false;
        for (int r = below + 1; r < GRID_MAX_ROWS; ++r)
        {
            const PdGridMatrixElement* pWalk = m_Grid(r, c);
            if (pWalk == nullptr || !IsBox(pWalk->GetElementType()))
                return SC_DW_GRID;
            // Tested before the bottom point, so a bottom row that is a power cell stretches the
            // box.
            if (pWalk->GetElementType() == BOX_POWER)
            {
                powerFollows = true;
                break;
            }
            if (pWalk->GetBoxBottomPoint() != 0)
            {
                bottom = r;
                break;
            }
        }
        if (powerFollows)
            DW_CHECK(fillBody());
        else if (bottom >= 0)
            DW_CHECK(moveUp(below, bottom));
        else
            return SC_DW_GRID;
    }
    return 0;
}

LONG PdLadderMgr::InsertRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            if (count == 0)
                return 0;
            if (row >= GRID_MAX_ROWS || column >= GRID_MAX_COLUMNS)
                return AbortFunction(SC_DW_RANGE, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (rows == 0 || row >= rows)
                return 0;
            BYTE start = row;
            // With the cursor in a box the insertion point moves up to that box's top row, so it
            // is pushed down whole. Boxes in other columns can still be cut, which the inner
            // InsertRow repairs.
            if (IsBox(GraphicOf(m_Grid(row, column))))
            {
                GRID_CELL_LOCATION top;
                status = GetInstCell(GridCell(row, column), top);
                if (status < 0)
                    return AbortFunction(status, 0);
                start = top.row;
            }
            status = CanInsertRows(start, count, rows, columns);
            if (status >= 0)
                status = RecordOn(EditPath(row, column), EDT_INS_ROW);
            if (status < 0)
                return AbortFunction(status, 0);
            status = InsertRow(start, count, rows, columns);
            if (status >= 0)
                status = UpdatePowerFlow();
            if (status >= 0)
                status = RecordOff();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// Deletes count rows and pulls the rest up, beginning at the top of the box under the cursor if
// there is one. A box that would lose a power cell or a row with a pin goes entirely, operands
// included; one that loses plain body rows just gets shorter.
LONG PdLadderMgr::DeleteRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            if (count == 0)
                return 0;
            if (row >= GRID_MAX_ROWS || column >= GRID_MAX_COLUMNS || row + count > GRID_MAX_ROWS)
                return AbortFunction(SC_DW_RANGE, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (rows == 0 || row >= rows)
                return 0;
            if (bRecord)
            {
                status = RecordOn(EditPath(row, column), EDT_DEL_ROW);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            auto body = [&]() -> LONG
            {
                int start = row;
                if (IsBox(GraphicOf(m_Grid(row, column))))
                {
                    GRID_CELL_LOCATION top;
                    DW_CHECK(GetInstCell(GridCell(row, column), top));
                    start = top.row;
                }
                for (int r = start; r < start + count && r < GRID_MAX_ROWS; ++r)
                {
                    for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
                    {
                        const PdGridMatrixElement* pCell = m_Grid(r, c);
                        if (pCell == nullptr)
                            continue;
                        bool cut = pCell->GetElementType() == BOX_POWER;
                        for (int region = 0; region < 3 && !cut && pCell->GetElementType() == BOX_NO_POWER; ++region)
                        {
                            cut = RegionHasTick(GridOperand(r, c, region), GRID_ALIGN_LEFT) ||
                                  RegionHasTick(GridOperand(r, c, region), GRID_ALIGN_RIGHT);
                        }
                        if (!cut)
                            continue;
                        GRID_CELL_LOCATION top;
                        DW_CHECK(GetInstCell(GridCell(r, c), top));
                        // This empties the box's cells in other rows too, so pCell is not used
                        // afterwards and further rows of the same box read as null later in the
                        // loop.
                        DW_CHECK(DeleteMultiCellElement(top));
                        DW_CHECK(m_pLadObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, top.row, top.column));
                    }
                }
                // Measured again because removed boxes may have reduced the used size.
                GetNetworkDimensions(rows, columns);
                for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
                {
                    // The bound covers start + count even if the network has become shorter, so
                    // the deleted rows are still cleared. With rows 6, start 2 and count 2, rows 4
                    // and 5 move to 2 and 3, and rows 4 and 5 are then deleted.
                    for (int r = start; r < std::max<int>(rows, start + count); ++r)
                    {
                        if (r + count < rows)
                            DW_CHECK(MoveElementAndOperands(B(r + count), B(c), B(r), B(c)));
                        else if (r < GRID_MAX_ROWS)
                            DW_CHECK(DeleteElementAndOperands(B(r), B(c)));
                    }
                }
                GetNetworkDimensions(rows, columns);
                if (columns > 0)
                {
                    // The row above the cut may hold verticals that led down into a deleted row;
                    // when the cut starts at row 0, row 0 itself is checked.
                    const BYTE above = B(start > 0 ? start - 1 : 0);
                    DW_CHECK(DeleteLooseVerticals(above, 0, above, B(columns - 1)));
                }
                DW_CHECK(UpdatePowerFlow());
                if (bRecord)
                    DW_CHECK(RecordOff());
                return 0;
            };
            status = body();
            return status < 0 ? AbortFunction(status, bRecord) : 0;
        });
}

// Draws a vertical between the cell and its neighbour above or below. The link is stored as two
// halves, a down mark in the upper cell and an up mark in the lower one, which have to be set
// together. On success pCursor names the far cell and pRectangle spans both.
LONG PdLadderMgr::SetVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction,
                              GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCursor == nullptr || pRectangle == nullptr)
                return SC_DW_NULL;
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            // These limits protect the code below, which reads column c + 1 and row other without
            // further tests. Refusing column 31, up from row 0 and down from row 31 keeps both
            // within 0 to 31.
            if ((direction != GRID_VERT_UP && direction != GRID_VERT_DOWN) || cell.row > 31 || cell.column > 31)
                return SC_DW_RANGE;
            if (cell.column == 31)
                return SC_LAD_LAST_COLUMN_VERTICAL;
            if (direction == GRID_VERT_UP && cell.row == 0)
                return SC_LAD_VERTICAL_UP_ROW0;
            if (direction == GRID_VERT_DOWN && cell.row == 31)
                return SC_LAD_VERTICAL_DOWN_LAST;
            DW_CHECK(EnsureLadder(pou, network, cell));
            const int r = cell.row;
            const int c = cell.column;
            const int other = direction == GRID_VERT_UP ? r - 1 : r + 1;
            for (int rr : {r, other})
            {
                const GRID_GRAPHIC graphic = GraphicOf(m_Grid(rr, c));
                if (IsBox(graphic))
                    return AbortFunction(SC_LAD_VERTICAL_ON_BOX, 0);
                if (graphic == COIL)
                    return AbortFunction(SC_LAD_VERTICAL_ON_COIL, 0);
                if (graphic > 7)
                    return AbortFunction(SC_DW_LANGUAGE, 0);
            }
            LONG status = RecordOn(EditPath(r, c), EDT_SET_VERTICAL);
            if (status < 0)
                return AbortFunction(status, 0);
            auto body = [&]() -> LONG
            {
                // A box directly to the right of either cell would touch the vertical, so a column
                // is inserted between them. This comes before the cell pointers are taken because
                // it moves cells.
                if (IsBox(GraphicOf(m_Grid(r, c + 1))) || IsBox(GraphicOf(m_Grid(other, c + 1))))
                    DW_CHECK(InsertColumns(c + 1, 1));
                for (int rr : {r, other})
                {
                    if (m_Grid(rr, c) == nullptr &&
                        (m_pEmptyCell == nullptr || !m_Grid.AddElement(m_pEmptyCell, rr, c)))
                        return SC_DW_NO_MEMORY;
                }
                PdGridMatrixElement* pCell = m_Grid(r, c);
                PdGridMatrixElement* pOther = m_Grid(other, c);
                const GRID_VERTICAL cellWas = pCell->GetVerticalType();
                const GRID_VERTICAL otherWas = pOther->GetVerticalType();
                const GRID_VERTICAL opposite = direction == GRID_VERT_UP ? GRID_VERT_DOWN : GRID_VERT_UP;
                // A half already present is kept: setting down on a cell that has up gives BOTH,
                // and the cell below gets up, or BOTH if it already had down.
                const GRID_VERTICAL cellNew = (cellWas & opposite) ? GRID_VERT_BOTH : direction;
                const GRID_VERTICAL otherNew = (otherWas & direction) ? GRID_VERT_BOTH : opposite;
                // The assignment replaces the whole element, which is why the old verticals are
                // read above and the new ones are set afterwards.
                if (cellNew != cellWas && IsPowerWire(pCell->GetElementType()))
                    *pCell = *m_pHorizontal;
                if (otherNew != otherWas && pOther->GetElementType() == POWER_FLOW_OPTIONAL)
                    *pOther = *m_pHorizontal;
                pCell->SetVerticalType(cellNew);
                pOther->SetVerticalType(otherNew);
                const int upper = std::min(r, other);
                const int lower = std::max(r, other);
                pRectangle->start.network = m_nCurrentNetwork;
                pRectangle->start.area = GRID_AREA_CELLS;
                pRectangle->start.cell = GridCell(upper, c);
                pRectangle->start.region = 0;
                pRectangle->end = pRectangle->start;
                pRectangle->end.cell = GridCell(lower, c);
                pRectangle->end.region = 2;
                *pCursor = GridCell(other, c);
                DW_CHECK(StoreGridCell(B(r), B(c)));
                DW_CHECK(StoreGridCell(B(other), B(c)));
                DW_CHECK(UpdatePowerFlow());
                DW_CHECK(RecordOff());
                return 0;
            };
            status = body();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// Answers for this cell alone. The neighbouring row and the top and bottom grid edges are not
// looked at, so SetVertical can still refuse after a 1 in pCanSet.
LONG PdLadderMgr::CanChangeVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* pCanSet,
                                    int* pHasVertical)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCanSet == nullptr || pHasVertical == nullptr)
                return SC_DW_NULL;
            *pCanSet = 0;
            *pHasVertical = 0;
            DW_CHECK(OpenNetwork(pou, network));
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            const GRID_GRAPHIC graphic = GraphicOf(pCell);
            *pCanSet = cell.column != 31 && (pCell == nullptr || (graphic != COIL && !IsBox(graphic))) ? 1 : 0;
            *pHasVertical = VerticalOf(pCell) != 0 ? 1 : 0;
            return 0;
        });
}

// Deletes what stands at the cell, depending on its type. For a box, cell is changed to the box's
// top cell, so the caller sees where the instruction was. An empty slot succeeds without a record.
LONG PdLadderMgr::DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            DW_CHECK(OpenEditable(pou, network));
            if (m_Grid(cell.row, cell.column) == nullptr)
                return 0;
            LONG status = RecordOn(EditPath(cell.row, cell.column), EDT_DEL_ELEM);
            if (status < 0)
                return AbortFunction(status, 0);
            auto body = [&]() -> LONG
            {
                const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
                switch (pCell->GetElementType())
                {
                case NO_ELEMENT:
                    DW_CHECK(DeleteVertical(pou, network, cell, 0));
                    break;
                case BOX_POWER:
                case BOX_NO_POWER:
                    DW_CHECK(GetInstCell(cell, cell));
                    DW_CHECK(DeleteMultiCellElement(cell));
                    DW_CHECK(m_pLadObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, cell.row, cell.column));
                    break;
                // Contacts and horizontals can share their cell with a vertical, which is
                // retained. SetVertical refuses coils, so a coil's cell goes as a whole.
                case CONTACT:
                case HORIZONTAL:
                    DW_CHECK(DeleteAndRetainVertical(cell.row, cell.column));
                    break;
                case COIL:
                    DW_CHECK(DeleteElementAndOperands(cell.row, cell.column));
                    break;
                case POWER_FLOW_REQUIRED:
                case POWER_FLOW_OPTIONAL:
                    // A wire is not deleted itself, just a vertical on it. This refusal comes
                    // after RecordOn and therefore leaves through the abort with flag 1.
                    if (pCell->GetVerticalType() == 0)
                        return SC_LAD_NOTHING_TO_DELETE;
                    DW_CHECK(DeleteVertical(pou, network, cell, 0));
                    break;
                default:
                    return SC_DW_LANGUAGE;
                }
                DW_CHECK(UpdatePowerFlow());
                DW_CHECK(RecordOff());
                return 0;
            };
            status = body();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// Removes a box from its top cell down to the cell with a bottom point, in the grid and in
// m_pLadObjMgr. It does not search upwards, so top must be the box's first cell. Operands are left
// to the caller. If the box breaks off before a bottom point, SC_DW_RANGE is returned after the
// cells above have gone.
LONG PdLadderMgr::DeleteMultiCellElement(GRID_CELL_LOCATION top)
{
    for (int row = top.row; row < GRID_MAX_ROWS; ++row)
    {
        const PdGridMatrixElement* pCell = m_Grid(row, top.column);
        if (pCell == nullptr || !IsBox(pCell->GetElementType()))
            return SC_DW_RANGE;
        const bool last = pCell->GetBoxBottomPoint() != 0;
        m_Grid.DeleteCell(row, top.column);
        DW_CHECK(m_pLadObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, B(row), top.column));
        if (last)
            return 0;
    }
    return SC_DW_RANGE;
}
