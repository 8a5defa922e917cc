// PdFbdDataMgr: the operand cells of a box for the editor: whether a cell is an operand cell,
// reading an operand for drawing, its accepted data types, and the walk over a box's operand
// cells.
#include "FbdCommon.h"

#include <Ifaceset/codec/CBaseOperand.h>
#include <Netcompile/PdZelCompileUtils.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/project/PdComServers.h>

using namespace fbd;

// Resolves a cell the editor points at to its box with GetInstCell, then answers questions about
// the operand belonging to that cell. OperandCells builds the ordered list that the two walks
// within a box search: the instance cell above a function block first, then the ticked rows on the
// left from top to bottom, then those on the right. The rectangle walks instead scan the grid cell
// by cell across networks. The public entries run inside Guarded and open the network before they
// read m_Grid, because the grid holds only the network opened last.
LONG PdFbdDataMgr::OperandCells(GRID_CELL_LOCATION mainCell, std::vector<std::pair<GRID_CELL_LOCATION, int>>& cells)
{
    cells.clear();
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || !IsBox(pMain->GetElementType()))
        return SC_FBD_RANGE;
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    // The instance operand has no tick of its own, so it is added by rule: a function block with a
    // top point and a row above it. It is entered with flag 0, whatever stands in that cell, so
    // the walks can always stop on it.
    if (IsFunctionBlock(pMain->GetInstID(), pMain->GetSubID()) && pMain->GetBoxTopPoint() != 0 && mainCell.row > 0)
        cells.emplace_back(GridCell(mainCell.row - 1, mainCell.column), 0);
    for (GRID_ALIGN side : {GRID_ALIGN_LEFT, GRID_ALIGN_RIGHT})
    {
        const int column = side == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1;
        // A box at the edge of the grid has no neighbour column on that side, so the side adds
        // nothing. For a box in column 0 the left side would be column -1.
        if (column < 0 || column >= GRID_MAX_COLUMNS)
            continue;
        for (int r = mainCell.row; r <= bottom.row; ++r)
        {
            // The tick sits on the box's own column in this row. A row without a tick on this side
            // has no pin there and is left out, so the list may skip rows.
            if (!CellHasTick(B(r), mainCell.column, side))
                continue;
            const GRID_GRAPHIC there = GraphicOf(m_Grid(r, column));
            // The second value is 1 when something is drawn in the pin's cell, and 0 when the cell
            // is empty or shows only POWER_FLOW_REQUIRED. The walks stop only on entries with 0.
            cells.emplace_back(GridCell(r, column), there != NO_ELEMENT && there != POWER_FLOW_REQUIRED ? 1 : 0);
        }
    }
    return 0;
}

// Answers through *pIsOperand and keeps the return value for real failures: a cell that is simply
// no operand gives 0 in both. The answer is cleared before the network is opened, so early exits
// leave it at 0.
LONG PdFbdDataMgr::IsOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* pIsOperand)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pIsOperand == nullptr)
                return SC_DW_NULL;
            *pIsOperand = 0;
            if (OpenNetwork(pou, network) < 0)
                return AbortFunction(SC_FBD_RANGE, 0);
            GRID_CELL_LOCATION mainCell;
            const GRID_GRAPHIC graphic = GraphicOf(m_Grid(cell.row, cell.column));
            if (GetInstCell(cell, mainCell) < 0 || IsBox(graphic) || graphic == HORIZONTAL)
                return 0;
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr || pMain->GetInstID() == 4 || pMain->GetInstID() <= 1)
                return 0;
            if (pMain->GetInstID() == 1001)
            {
                // A call is checked against its subroutine before its signature is asked for. A
                // mismatch and a missing name are both reported as SC_LAD_CALL_NO_SUBROUTINE, so
                // the caller has one status to handle for them.
                const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                    return SC_LAD_CALL_NO_SUBROUTINE;
                DW_CHECK(status);
            }
            WORD number = 0;
            GRID_ALIGN side = 0;
            const LONG status = GetOperandNumber(GridOperand(cell.row, cell.column, 0), mainCell, number, side);
            // These two statuses mean that the cell has no pin of the box beside it. That is a
            // valid answer of 0, not an error; other negative statuses are passed on.
            if (status == SC_LAD_NO_MORE || status == SC_LAD_NO_SPINE)
                return 0;
            if (status < 0)
                return AbortFunction(status, 0);
            CComPtr<ISigZelSignature> signature;
            int count = 0;
            LONG sig = GetSignature(pMain->GetInstID(), pMain->GetSubID(), signature);
            if (sig >= 0)
                sig = signature->GetParameterCount(&count);
            // The count is read only if the signature was obtained, so one test covers both calls.
            // Numbers start at 0: with a count of 3, numbers 0 to 2 are operands, while number 3
            // is a pin outside the signature and answers 0.
            if (sig < 0)
                return AbortFunction(sig, 0);
            *pIsOperand = number < count ? 1 : 0;
            return 0;
        });
}

// Reads in four steps: find the box and the operand number, load the box's operands into
// m_apOperands, check the operand against its formal parameter, then merge the cached operand's
// state into *pFlags. The flags are both input and output: bits that no step touches keep the
// value the caller passed in.
LONG PdFbdDataMgr::GetOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, COperand& operand,
                              CBaseOperand*& pBaseOperand, OPERAND_FLAGS* pFlags, GRID_TICK_TYPE& tick,
                              eSIGZel_LITERAL_TYPE& literalType)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pFlags == nullptr)
                return SC_DW_NULL;
            literalType = eSIGZel_LITERAL_TYPE(0);
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            DW_CHECK(GetInstCell(cell, mainCell));
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return AbortFunction(SC_DW_GRID, 0);
            if (pMain->GetInstID() == 4)
                return SC_LAD_NO_MORE;
            WORD number = 0;
            GRID_ALIGN side = 0;
            LONG status = GetOperandNumber(GridOperand(cell.row, cell.column, 0), mainCell, number, side);
            // SC_LAD_NO_MORE is kept so that a caller can tell "no operand here" from a grid
            // problem; other failures become SC_DW_GRID.
            if (status < 0)
                return AbortFunction(status == SC_LAD_NO_MORE ? status : SC_DW_GRID, 0);
            // Ticks are stored on the element in the box's column at the operand's row, not on the
            // operand's cell: Tick_1 faces left and Tick_2 faces right. A centred operand has
            // neither and is reported as a pin.
            const PdGridMatrixElement* pRow = m_Grid(cell.row, mainCell.column);
            tick = side == GRID_ALIGN_CENTER ? GRID_TICK_PIN
                   : side == GRID_ALIGN_LEFT ? pRow->GetTick_1(0)
                                             : pRow->GetTick_2(0);
            // Operands left open by an earlier call may belong to another box, so they are closed
            // before this box's set is loaded.
            if (m_bOperandsOpen)
                CloseOperands(0);
            if (OpenOperands(pou, network, mainCell.row, mainCell.column, 0) < 0)
                return AbortFunction(SC_FBD_RANGE, 0);
            if (number >= m_apOperands.size())
                return AbortFunction(SC_DW_GRID, 0);
            // A slot without an operand is not treated as an error. The tick is already set and
            // literalType is 0, but operand, pBaseOperand and *pFlags stay as the caller passed
            // them.
            if (m_apOperands[number] == nullptr)
                return CloseOperands(0);
            CComPtr<ISigZelParameter> parameter;
            bool validated = true;
            // The EN of a program-control box is no parameter of its signature.
            if (const int enable = ControlEnableIndex(mainCell); enable >= 0 && number >= enable)
                validated = false;
            else if (pMain->GetInstID() == 1001 && ValidateCallAt(mainCell.row, mainCell.column) < 0)
            {
                // Bit 0 marks the operand of a call that failed its check. It is set on the cached
                // operand before the copy below, so the caller receives it too.
                m_apOperands[number]->m_dwFlags |= 1u;
                validated = false;
            }
            if (validated)
            {
                PdCellElement* pElement = nullptr;
                status = m_pObjMgr->GetCell(pou, network, mainCell.row, mainCell.column, pElement);
                if (status >= 0)
                    status = GetFormalParameterOfInstruction(pMain->GetInstID(), pMain->GetSubID(), number, &parameter);
                // An operand the pin does not take is still read: the flags mark it (0x10 not
                // taken, 0x20 text that did not parse), so that it is shown and typed over.
                if (status >= 0)
                {
                    status = PdZelCompileUtils::ValidateBoxOperand(*pElement, number, *pFlags, 0);
                    // Only this refusal is turned into success; other failures still end the read
                    // below. ValidateBoxOperand has been handed *pFlags by then, so its marks stay
                    // in place.
                    if (status == SC_OPERAND_REFUSED)
                        status = 0;
                }
                if (status >= 0)
                    status = parameter->GetDefStatusFormat(&literalType);
                if (status < 0)
                    return AbortFunction(status, 0);
                // The parameter's default format is only the starting value; this call gets
                // literalType together with the box's position and instruction before the caller
                // sees it.
                status = StatusLiteralType(mainCell.row, mainCell.column, pMain->GetInstID(), literalType);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            // This reference points into the opened operand set, so all reading and copying is
            // done before CloseOperands at the end. pBaseOperand receives the stored pointer, not
            // a copy of the object.
            const COperand& cached = *m_apOperands[number];
            operand = cached;
            pBaseOperand = m_apBaseOperands[number];
            DWORD flags = pFlags->m_dwFlags;
            // Bit 0 of m_dwWordA moves to bit 22 (0x400000) and bit 0 of m_dwWordB to bit 23
            // (0x800000). Both targets are cleared first, so a bit left from the caller cannot
            // survive.
            flags = (flags & ~0x400000u) | ((cached.m_dwWordA & 1u) << 22);
            flags = (flags & ~0x800000u) | ((cached.m_dwWordB & 1u) << 23);
            // At most one of the three marks is added, and the order of the tests decides which.
            // Cached flags of 0x30 give 0x40 only, and 0x60 gives 0x80, because 0x20 is tested
            // last.
            if (cached.m_dwFlags & 0x10u)
                flags |= 0x40u;
            else if (cached.m_dwFlags & 0x40u)
                flags |= 0x80u;
            else if (cached.m_dwFlags & 0x20u)
                flags |= 0x100u;
            // Bit 0x20000 is decided only when a formal parameter was fetched. For an unchecked
            // operand the bit keeps its earlier value instead of being cleared.
            if ((cached.m_dwFlags & 1u) == 0 && parameter)
            {
                DWORD types = 0;
                status = parameter->GetDataTypes(&types);
                if (status < 0)
                    return AbortFunction(status, 0);
                bool set = false;
                // A literal sets the bit whatever the parameter's types are. Addresses and
                // variables need a power-flow type or one of the listed modes, areas, kinds or
                // flags; other operand kinds clear it.
                if (cached.m_nKind == OPERAND_LITERAL)
                    set = true;
                else if (cached.m_nKind == OPERAND_ADDRESS)
                    set = IsPowerFlowMask(types) || cached.m_Address.m_eMode == 1 || cached.m_Address.m_eMode == 2 ||
                          (cached.m_Address.m_eArea & 0x3000) != 0;
                else if (cached.m_nKind == OPERAND_VARIABLE)
                    set = IsPowerFlowMask(types) || cached.m_Variable.m_eKind == 1 || cached.m_Variable.m_eKind == 2 ||
                          (cached.m_Variable.m_wFlags & 0x2) != 0;
                flags = set ? flags | 0x20000u : flags & ~0x20000u;
            }
            // Bits 0x1000 and 0x2000 encode the side and are never both set afterwards: right has
            // neither, left has 0x2000, and a centred operand has 0x1000.
            if (side == GRID_ALIGN_RIGHT)
                flags &= ~0x3000u;
            else if (side == GRID_ALIGN_LEFT)
                flags = (flags | 0x2000u) & ~0x1000u;
            else
                flags = (flags | 0x1000u) & ~0x2000u;
            // The merged flags are written back in one go, so a failure while reading the data
            // types leaves *pFlags without the merged bits.
            pFlags->m_dwFlags = flags;
            return CloseOperands(0);
        });
}

// Resolves the box, then leaves the work to GetDataType, which needs the box's column as well as
// the cell. The operand number and side it also fills in are dropped here.
LONG PdFbdDataMgr::GetOperandDataType(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, DWORD& dataTypes)
{
    return Guarded(
        [&]() -> LONG
        {
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            DW_CHECK(GetInstCell(cell, mainCell));
            WORD number = 0;
            GRID_ALIGN side = 0;
            return GetDataType(cell.row, cell.column, mainCell.column, dataTypes, number, side);
        });
}

// A cell beside the box is either its own answer or a failure; a cell in the box's column leads to
// the first free operand cell. *pCell starts as the given cell, so success for a side cell needs
// no further assignment.
LONG PdFbdDataMgr::GetClosestInstOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                         GRID_CELL_LOCATION* pCell, int bValidateCalls)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCell == nullptr)
                return SC_DW_NULL;
            *pCell = cell;
            if (OpenNetwork(pou, network) < 0)
                return AbortFunction(SC_LAD_NO_MORE, 0);
            if (GraphicOf(m_Grid(cell.row, cell.column)) == HORIZONTAL)
                return AbortFunction(SC_LAD_NO_MORE, 0);
            GRID_CELL_LOCATION mainCell;
            if (GetInstCell(cell, mainCell) < 0)
                return AbortFunction(SC_LAD_NO_MORE, 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return AbortFunction(SC_DW_GRID, 0);
            if (pMain->GetInstID() == 4)
                return SC_LAD_NO_MORE;
            // The check is optional, so a caller can still move around the pins of a call whose
            // subroutine does not match.
            if (bValidateCalls && pMain->GetInstID() == 1001)
            {
                const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                    return SC_LAD_CALL_NO_SUBROUTINE;
                DW_CHECK(status);
            }
            // Only the box's column and its direct neighbours count: a box in column 5 accepts
            // columns 4, 5 and 6.
            if (cell.column + 1 != mainCell.column && cell.column != mainCell.column &&
                cell.column != mainCell.column + 1)
                return AbortFunction(SC_LAD_NO_SPINE, 0);
            if (cell.column != mainCell.column)
            {
                const GRID_ALIGN side = cell.column < mainCell.column ? GRID_ALIGN_LEFT : GRID_ALIGN_RIGHT;
                // A tick in this row is enough here. Whether something is already drawn in the
                // cell plays no part, unlike in the search below.
                return CellHasTick(cell.row, mainCell.column, side) ? 0 : AbortFunction(SC_LAD_NO_MORE, 0);
            }
            std::vector<std::pair<GRID_CELL_LOCATION, int>> cells;
            DW_CHECK(OperandCells(mainCell, cells));
            // The list order makes a block's instance cell the first choice, then inputs, then
            // outputs. If all entries are covered, *pCell falls back to the box and the status is
            // SC_LAD_NO_MORE.
            for (const auto& [location, covered] : cells)
            {
                if (!covered)
                {
                    *pCell = location;
                    return 0;
                }
            }
            *pCell = mainCell;
            return AbortFunction(SC_LAD_NO_MORE, 0);
        });
}

// Finds the current cell's place in the OperandCells list and returns the next uncovered entry.
// The walk does not wrap round: past the last entry it hands back the box's cell with
// SC_LAD_NO_MORE.
LONG PdFbdDataMgr::GetNextInstOperandLoc(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION current,
                                         GRID_CELL_LOCATION* pCell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCell == nullptr)
                return SC_DW_NULL;
            *pCell = current;
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            if (GetInstCell(current, mainCell) < 0)
                return AbortFunction(SC_FBD_RANGE, 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr || !IsBox(pMain->GetElementType()))
                return AbortFunction(SC_FBD_RANGE, 0);
            if (pMain->GetInstID() == 4)
                return SC_LAD_NO_MORE;
            if (current.column + 1 != mainCell.column && current.column != mainCell.column &&
                current.column != mainCell.column + 1)
                return SC_LAD_NO_SPINE;
            std::vector<std::pair<GRID_CELL_LOCATION, int>> cells;
            DW_CHECK(OperandCells(mainCell, cells));
            // The walk goes on after the current cell. A cell in the box's column (the box itself
            // or the instance operand above a block) stands at the instance position, so the
            // next one is the first input: the walk always leaves the instance operand.
            size_t next = 0;
            if (current.column == mainCell.column)
            {
                // Only the instance entry can lie in the box's column, since the others lie one
                // column to either side. The loop therefore skips one entry for a block that has
                // it and none otherwise.
                while (next < cells.size() && cells[next].first.column == mainCell.column)
                    ++next;
            }
            else
            {
                while (next < cells.size() && cells[next].first != current)
                    ++next;
                // Steps past the current cell itself. If that cell is not in the list, next ends
                // one beyond the size, and the loop below then finds nothing. With inputs in rows
                // 4 and 5, starting at row 4 gives row 5, or the first free output if row 5 is
                // covered.
                ++next;
            }
            for (; next < cells.size(); ++next)
            {
                if (!cells[next].second)
                {
                    *pCell = cells[next].first;
                    return 0;
                }
            }
            *pCell = mainCell;
            return AbortFunction(SC_LAD_NO_MORE, 0);
        });
}

// ---- Operand cells of a rectangle ---------------------------------------------------------------

LONG PdFbdDataMgr::GetOperandAtOrNearest(const Pd_ID& pou, const GRID_RECTANGLE& rectangle, WORD network,
                                         GRID_CELL_LOCATION start, WORD* pNetwork, GRID_CELL_LOCATION* pCell)
{
    if (pNetwork == nullptr || pCell == nullptr)
        return SC_DW_NULL;
    *pNetwork = network;
    if (network > rectangle.end.network)
        return SC_LAD_NO_MORE;
    for (WORD n = network; n <= rectangle.end.network; ++n)
    {
        LONG status = OpenNetwork(pou, n);
        if (status < 0)
            return AbortFunction(status, 0);
        if (!m_bNetworkOpen)
            continue;
        BYTE rows = 0;
        BYTE columns = 0;
        GetNetworkDimensions(rows, columns);
        // Only the first network begins at the start row; later ones begin at row 0. The
        // rectangle's end row limits only the last network: with 8 rows and an end row of 5, the
        // last row is 5 there and 7 in earlier networks.
        const int firstRow = n == network ? start.row : 0;
        int lastRow = rows - 1;
        if (n == rectangle.end.network)
            lastRow = std::min<int>(lastRow, rectangle.end.cell.row);
        for (int r = firstRow; r <= lastRow; ++r)
        {
            // Only the very first row begins at start.column. For columns 2 to 8 and a start at
            // row 3, column 6, the scan covers 6 to 8 in row 3 and then 2 to 8 in row 4.
            const int firstColumn = n == network && r == firstRow ? start.column : rectangle.start.cell.column;
            for (int c = firstColumn; c <= rectangle.end.cell.column && c < GRID_MAX_COLUMNS; ++c)
            {
                const GRID_GRAPHIC graphic = GraphicOf(m_Grid(r, c));
                GRID_CELL_LOCATION mainCell;
                if (IsBox(graphic) || graphic == HORIZONTAL || GetInstCell(GridCell(r, c), mainCell) < 0)
                    continue;
                const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
                if (pMain == nullptr)
                    return SC_DW_GRID;
                if (pMain->GetInstID() == 4)
                    continue;
                *pNetwork = n;
                *pCell = GridCell(r, c);
                return 0;
            }
        }
    }
    return SC_LAD_NO_MORE;
}

// Starts the scan at the rectangle's first cell, which is itself returned if it qualifies.
LONG PdFbdDataMgr::GetClosestOperand(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD* pNetwork,
                                     GRID_CELL_LOCATION* pCell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pNetwork == nullptr || pCell == nullptr)
                return SC_DW_NULL;
            return GetOperandAtOrNearest(pou, rectangle, rectangle.start.network, rectangle.start.cell, pNetwork,
                                         pCell);
        });
}

// Moves one cell past the current one and lets GetOperandAtOrNearest search from there. Without
// that step the scan would return the current cell again.
LONG PdFbdDataMgr::GetNextOperandLoc(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD network,
                                     GRID_CELL_LOCATION current, WORD* pNetwork, GRID_CELL_LOCATION* pCell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pNetwork == nullptr || pCell == nullptr)
                return SC_DW_NULL;
            WORD n = network;
            GRID_CELL_LOCATION from = current;
            for (;;)
            {
                // The test uses the grid's width, not the rectangle's. Stepping past the right
                // edge does no harm: with columns 2 to 8, going from column 8 to 9 leaves that row
                // empty, and the scan goes on at column 2 of the next row.
                if (from.column < GRID_MAX_COLUMNS - 1)
                    from.column = B(from.column + 1);
                else
                {
                    BYTE rows = 0;
                    BYTE columns = 0;
                    BYTE display = 0;
                    DW_CHECK(GetNetworkDimensions(pou, n, &rows, &columns, &display, 1));
                    // At the last grid column the walk wraps to the next row, then to the next
                    // network, and ends after the rectangle's last network.
                    if (from.row + 1 < rows && from.row < GRID_MAX_ROWS - 1)
                        from = GridCell(from.row + 1, rectangle.start.cell.column);
                    else if (n >= rectangle.end.network)
                        return SC_LAD_NO_MORE;
                    else
                    {
                        ++n;
                        from = GridCell(0, rectangle.start.cell.column);
                    }
                }
                DW_CHECK(GetOperandAtOrNearest(pou, rectangle, n, from, pNetwork, pCell));
                if (*pNetwork < rectangle.end.network && pCell->column > rectangle.end.cell.column)
                {
                    n = *pNetwork;
                    from = *pCell;
                    continue;
                }
                if (*pNetwork > rectangle.end.network ||
                    (*pNetwork == rectangle.end.network && pCell->row > rectangle.end.cell.row))
                    return SC_LAD_NO_MORE;
                return 0;
            }
        });
}
