// PdCellDataManager: the common base of the network managers.
#include <Datawarden/network/PdCellDataManager.h>
#include <Netcompile/PdZelCompileUtils.h>

#include <Ifaceset/codec/CBaseOperand.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdOperandList.h>

#include <algorithm>

// Holds one network of a program unit as a grid of cells and applies edits to that grid and to the
// object manager's store side by side. LoadNetworkGrid fills m_Grid and sets the current POU and
// network, which the store and delete helpers use as their address. Recorded edits begin with
// RecordOn, change cells, refresh the power flow and end with RecordOff; a failure in between goes
// to AbortFunction, which rolls back and closes the network. A status below zero means failure,
// and DW_CHECK returns it from the nearest enclosing function, which inside a lambda is the lambda
// itself.
#define DW_CHECK(expr)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        const LONG dwStatus_ = (expr);                                                                                 \
        if (dwStatus_ < 0)                                                                                             \
            return dwStatus_;                                                                                          \
    } while (0)

PdCellDataManager::PdCellDataManager() = default;

PdCellDataManager::~PdCellDataManager()
{
    m_apOperands.clear();
    m_apBaseOperands.clear();
    m_Grid.Reset();
}

// The reopen mark is set even when no network is open, so it records the request and not whether
// something was closed.
LONG PdCellDataManager::CloseCurrentNetwork()
{
    m_bReopen = 1;
    if (m_bNetworkOpen)
        return CloseNetwork();
    return 0;
}

LONG PdCellDataManager::StatusOn()
{
    m_bStatusOn = 1;
    return 0;
}

LONG PdCellDataManager::StatusOff()
{
    m_bStatusOn = 0;
    return 0;
}

// Resetting the grid ends the life of its cells: element pointers taken from m_Grid must not be
// used after this call.
LONG PdCellDataManager::CloseNetwork()
{
    m_bNetworkOpen = 0;
    m_Grid.Reset();
    return 0;
}

// The copy comes first, so a failed copy returns before anything is deleted.
LONG PdCellDataManager::CutElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell)
{
    LONG status = CopyElement(pou, network, cell);
    if (status < 0)
        return status;
    return DeleteElement(pou, network, cell);
}

// Common exit for failed operations: it undoes the recording on request, releases what is open and
// hands the code back, so callers can write return AbortFunction(...). Pass bRollback as 1 once
// changes may have been recorded, and 0 for refusals before that point.
LONG PdCellDataManager::AbortFunction(LONG code, int bRollback)
{
    // A caller on this path must end with a failure, so a code of zero or above is replaced;
    // otherwise the aborted operation would look successful.
    if (code >= 0)
        code = SC_DW_RANGE;
    if (bRollback && m_pObjMgr != nullptr)
        m_pObjMgr->RecordAbort();
    // Operands are dropped before the grid, and both steps test their own open flag, so an abort
    // with nothing open passes straight through.
    if (m_bOperandsOpen)
        CloseOperands(0);
    if (m_bNetworkOpen)
        CloseNetwork();
    ClearInstArray();
    return code;
}

// Builds the address of a cell for the undo record from the current POU and network, so a network
// must have been loaded before the path means anything.
EDT_PATH PdCellDataManager::EditPath(int row, int column) const
{
    EDT_PATH path;
    path.id = m_CurrentPou;
    path.network = m_nCurrentNetwork;
    path.region = 4;
    path.element = -1;
    path.row = row;
    path.column = column;
    return path;
}

LONG PdCellDataManager::RecordOn(const EDT_PATH& path, EDT_UNDO_EVENT event)
{
    const LONG status = m_pObjMgr->RecordOn(path, event);
    if (status < 0)
        return status;
    // Every failure after this point goes through AbortFunction, which puts the whole
    // transaction back: the steps need no snapshots of their own.
    return m_pObjMgr->SetRollbackWhole(TRUE);
}

LONG PdCellDataManager::RecordOff()
{
    return m_pObjMgr->RecordOff();
}

// Writes the grid's cell through to the store. The change must already be in m_Grid, and a missing
// cell is an error here, unlike in StoreOrDeleteCell, which accepts it.
LONG PdCellDataManager::StoreGridCell(BYTE row, BYTE column)
{
    const PdGridMatrixElement* pElement = m_Grid(row, column);
    if (pElement == nullptr)
        return SC_DW_GRID;
    return m_pObjMgr->StoreCell(m_CurrentPou, m_nCurrentNetwork, row, column, pElement->GetMatrixElement(), 0);
}

// Writes back a cell after its vertical lines were changed. The cell may vanish from the grid in
// the process, so callers must fetch its pointer again before using it.
LONG PdCellDataManager::StoreOrDeleteCell(BYTE row, BYTE column)
{
    const PdGridMatrixElement* pElement = m_Grid(row, column);
    if (pElement == nullptr)
        return 0;
    // A cell with neither an element nor a vertical line carries nothing; it is removed from grid
    // and store together so that the two keep agreeing.
    if (pElement->GetElementType() == NO_ELEMENT && pElement->GetVerticalType() == 0)
    {
        m_Grid.DeleteCell(row, column);
        return m_pObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, row, column);
    }
    return StoreGridCell(row, column);
}

// Finds the used size as the highest occupied index plus one: a furthest row of 2 and a furthest
// column of 5 give 3 rows and 6 columns. Gaps inside that area still count.
void PdCellDataManager::MeasureGrid(BYTE& rows, BYTE& columns) const
{
    // Starting at -1 makes a grid without cells come out as 0 rows and 0 columns.
    int maxRow = -1;
    int maxColumn = -1;
    m_Grid.ForEachCell(
        [&](const PdGridMatrixElement& e)
        {
            // Cells outside the grid limits are left out, which also keeps the results within what
            // the BYTE casts below are meant to hold.
            if (e.GetRow() >= GRID_MAX_ROWS || e.GetCol() >= GRID_MAX_COLUMNS)
                return;
            maxRow = std::max<int>(maxRow, e.GetRow());
            maxColumn = std::max<int>(maxColumn, e.GetCol());
        });
    rows = static_cast<BYTE>(maxRow + 1);
    columns = static_cast<BYTE>(maxColumn + 1);
}

LONG PdCellDataManager::GetSignature(WORD instId, WORD subId, CComPtr<ISigZelSignature>& signature)
{
    // Releases an earlier signature before the pointer's address is handed out below; CComPtr
    // expects to be empty at that moment.
    signature = nullptr;
    if (!g_pISigServer)
        return SC_DW_GRID;
    // Instruction ID 1001 marks a subroutine call, whose signature is looked up by the sub ID
    // alone; other instructions need both IDs.
    HRESULT hr = instId == 1001 ? g_pISigServer->GetSubroutineSignature(subId, &signature)
                                : g_pISigServer->GetSignature(instId, subId, &signature);
    if (FAILED(hr))
        return hr;
    // A successful call can still deliver no object, and that is reported as a failure so callers
    // may use the signature without a further test.
    return signature ? 0 : SC_DW_GRID;
}

// Copies the stored cells of a network into m_Grid. The current POU, the network number and the
// open flag are set last, after each cell has been added, so a failed load does not announce a
// network as open.
LONG PdCellDataManager::LoadNetworkGrid(const Pd_ID& pou, WORD network, LANGUAGE language, const PdObjMgr& cells)
{
    int bValid = 0;
    DW_CHECK(m_PouMgr.IsValidNet(pou, network, bValid, language));
    // A network that is not valid in this language yields success without loading: the grid and
    // the current position stay as they were, so a zero status alone does not prove that the
    // network was opened.
    if (!bValid)
        return 0;
    PdCellElementMap* pCells = nullptr;
    DW_CHECK(cells.GetNetwork(pou, network, pCells));
    if (pCells == nullptr)
        return SC_DW_GRID;
    m_Grid.Reset();
    m_Grid.SetPOU_ID(pou);
    m_Grid.SetNetNumber(network);
    // Walks the map by position; GetNextAssoc moves the position on, and a null position ends the
    // loop.
    for (auto pos = pCells->GetStartPosition(); pos != nullptr;)
    {
        PdCellPos key;
        PdCellElement* pCell = nullptr;
        PdCellElementMap::GetNextAssoc(pos, key, pCell);
        if (pCell == nullptr)
        {
            // A half-loaded grid must not survive into the next opening.
            m_Grid.Reset();
            return SC_DW_GRID;
        }
        m_Grid.AddElement(pCell->GetMatrixElement(), pCell->Row(), pCell->Col());
    }
    m_CurrentPou = pou;
    m_nCurrentNetwork = network;
    m_bNetworkOpen = 1;
    return 0;
}

// Answers through pEmpty, which is written on success alone. The dimensions are requested first,
// and their failure ends the query through AbortFunction.
LONG PdCellDataManager::IsNetworkEmpty(const Pd_ID& pou, WORD network, int* pEmpty)
{
    BYTE rows = 0;
    BYTE columns = 0;
    BYTE display = 0;
    LONG status = GetNetworkDimensions(pou, network, &rows, &columns, &display, 1);
    if (status < 0)
        return AbortFunction(status, 0);
    PdNetwork* pNetwork = nullptr;
    status = m_PouMgr.GetNetwork(pou, network, pNetwork);
    if (status < 0)
        return AbortFunction(status, 0);
    // A network that is not a PdCellNetwork makes the cast give null and counts as empty, as does
    // a cell network without source.
    auto* pCells = dynamic_cast<PdCellNetwork*>(pNetwork);
    *pEmpty = pCells == nullptr || !pCells->HasSource() ? 1 : 0;
    return 0;
}

int PdCellDataManager::IsRowEmpty(BYTE row) const
{
    for (int column = 0; column < GRID_MAX_COLUMNS; ++column)
    {
        if (!CellIsEmpty(m_Grid(row, column)))
            return 0;
    }
    return 1;
}

// m_apInst owns its elements. Setting each slot to null after the delete allows repeated calls,
// which happens because AbortFunction runs this on each failure.
void PdCellDataManager::ClearInstArray()
{
    for (auto& row : m_apInst)
    {
        for (PdGridMatrixElement*& pElement : row)
        {
            delete pElement;
            pElement = nullptr;
        }
    }
}

namespace
{
bool IsBoxGraphic(GRID_GRAPHIC graphic)
{
    return graphic == BOX_POWER || graphic == BOX_NO_POWER;
}

// The value status attached to an operand: a literal beside it, or, for a symbol shown in
// place of an address, the literal beside that address.
const CBaseOperand* StatusValueOf(const PdBaseOperand& model)
{
    const CBaseOperand* pValue = model.GetOperandPtr(0);
    if (pValue == nullptr)
        return nullptr;
    if (static_cast<COperand>(*pValue).m_nKind == OPERAND_LITERAL)
        return pValue;
    const PdBaseOperand* pAttached = PdBaseOperand::FromCore(pValue);
    const CBaseOperand* pInner = pAttached != nullptr ? pAttached->GetOperandPtr(0) : nullptr;
    return pInner != nullptr && static_cast<COperand>(*pInner).m_nKind == OPERAND_LITERAL ? pInner : nullptr;
}
} // namespace

// Climbs from the cell to the first one with a top point. The box must be unbroken on the way:
// from row 5 with the top point in row 3, rows 5, 4 and 3 must all be box cells. The output is
// written on success alone.
LONG PdCellDataManager::GetSpineTop(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& top) const
{
    for (int row = cell.row; row >= 0; --row)
    {
        const PdGridMatrixElement* pElement = m_Grid(row, cell.column);
        if (pElement == nullptr || !IsBoxGraphic(pElement->GetElementType()))
            return SC_DW_GRID;
        if (pElement->GetBoxTopPoint() > 0)
        {
            top = GridCell(row, cell.column);
            return 0;
        }
    }
    return SC_DW_GRID;
}

// The downward counterpart of GetSpineTop, with its own failure code; a gap or a cell that is not
// part of a box ends the search before a bottom point is found.
LONG PdCellDataManager::GetSpineBottom(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& bottom) const
{
    if (cell.row >= GRID_MAX_ROWS)
        return SC_LAD_NO_SPINE;
    for (int row = cell.row; row < GRID_MAX_ROWS; ++row)
    {
        const PdGridMatrixElement* pElement = m_Grid(row, cell.column);
        if (pElement == nullptr || !IsBoxGraphic(pElement->GetElementType()))
            return SC_LAD_NO_SPINE;
        if (pElement->GetBoxBottomPoint() > 0)
        {
            bottom = GridCell(row, cell.column);
            return 0;
        }
    }
    return SC_LAD_NO_SPINE;
}

// Removes a cell from the grid, then from the store, then its operands. A cell absent from the
// grid counts as done and the store is not touched.
LONG PdCellDataManager::DeleteElementAndOperands(BYTE row, BYTE column)
{
    if (m_Grid(row, column) == nullptr)
        return 0;
    m_Grid.DeleteCell(row, column);
    LONG status = m_pObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, row, column);
    // A cell the store does not know is accepted, so that its operands are still deleted below.
    if (status < 0 && status != SC_OBJ_NO_ELEMENT)
        return status;
    return m_pObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, row, column);
}

// Removes an element but keeps the vertical line running through its cell, by putting an empty
// cell in its place that carries the same line bits.
LONG PdCellDataManager::DeleteAndRetainVertical(BYTE row, BYTE column)
{
    const PdGridMatrixElement* pElement = m_Grid(row, column);
    // The line bits must be read before the deletion, which takes the element and its pointer with
    // it.
    const GRID_VERTICAL vertical = pElement != nullptr ? pElement->GetVerticalType() : 0;
    DW_CHECK(DeleteElementAndOperands(row, column));
    if (vertical == 0)
        return 0;
    if (m_pEmptyCell == nullptr || !m_Grid.AddElement(m_pEmptyCell, row, column))
        return SC_DW_NO_MEMORY;
    m_Grid(row, column)->SetVerticalType(vertical);
    return StoreGridCell(row, column);
}

// Removes the vertical line of a cell together with the matching halves in the cells above and
// below. With bTransaction at 0 the caller must already have loaded the network and started
// recording; a failure in the body still rolls back the whole transaction.
LONG PdCellDataManager::DeleteVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int bTransaction)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            if (bTransaction)
            {
                LONG status = OpenEditable(pou, network);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            PdGridMatrixElement* pElement = m_Grid(cell.row, cell.column);
            // With no line to remove the call succeeds before recording starts, so no undo entry
            // is made.
            if (pElement == nullptr || pElement->GetVerticalType() == 0)
                return 0;
            if (bTransaction)
            {
                LONG status = RecordOn(EditPath(cell.row, cell.column), EDT_DEL_ELEM);
                if (status < 0)
                    return AbortFunction(status, 1);
            }
            // The steps sit in a lambda so that DW_CHECK leaves just the body; the failure then
            // passes through AbortFunction below instead of escaping without a rollback.
            auto body = [&]() -> LONG
            {
                const GRID_VERTICAL vertical = pElement->GetVerticalType();
                // A line is stored as bits in both cells it joins. For a cell in row 4 with both
                // bits set, row 3 loses its down bit and row 5 its up bit; otherwise they would
                // point at a line that no longer exists.
                if ((vertical & GRID_VERT_UP) && cell.row > 0)
                {
                    if (PdGridMatrixElement* pAbove = m_Grid(cell.row - 1, cell.column))
                    {
                        pAbove->SetVerticalType(pAbove->GetVerticalType() & ~GRID_VERT_DOWN);
                        DW_CHECK(StoreOrDeleteCell(static_cast<BYTE>(cell.row - 1), cell.column));
                    }
                }
                if ((vertical & GRID_VERT_DOWN) && cell.row + 1 < GRID_MAX_ROWS)
                {
                    if (PdGridMatrixElement* pBelow = m_Grid(cell.row + 1, cell.column))
                    {
                        pBelow->SetVerticalType(pBelow->GetVerticalType() & ~GRID_VERT_UP);
                        DW_CHECK(StoreOrDeleteCell(static_cast<BYTE>(cell.row + 1), cell.column));
                    }
                }
                // A cell without an element existed just to carry the line and goes away with it;
                // a real element stays and loses its line bits.
                if (pElement->GetElementType() == NO_ELEMENT)
                {
                    m_Grid.DeleteCell(cell.row, cell.column);
                    DW_CHECK(m_pObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, cell.row, cell.column));
                }
                else
                {
                    pElement->SetVerticalType(0);
                    DW_CHECK(StoreGridCell(cell.row, cell.column));
                }
                // Power flow depends on the changed connections, so it is refreshed while
                // recording is still on and a failure can be rolled back.
                DW_CHECK(UpdatePowerFlow());
                if (bTransaction)
                    DW_CHECK(RecordOff());
                return 0;
            };
            LONG status = body();
            if (status < 0)
                return AbortFunction(status, 1);
            return 0;
        });
}

// Works on the grid that is already loaded: the undo path and the deletions use the current POU
// and network, so these must be set before the call.
LONG PdCellDataManager::DeleteSelection(const Pd_ID& pou, GRID_RECTANGLE rectangle)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return m_nStatusCode;
            EDT_PATH path;
            path.id = m_CurrentPou;
            path.network = m_nCurrentNetwork;
            path.region = 0;
            path.element = 0;
            LONG status = RecordOn(path, EDT_DEL_NET);
            if (status < 0)
                return status;
            // Runs from the bottom right corner back to the top left. The counters are int so that
            // they can pass below 0 and end the loops when the rectangle starts at row or column
            // 0.
            for (int row = rectangle.end.cell.row; row >= rectangle.start.cell.row; --row)
            {
                for (int column = rectangle.end.cell.column; column >= rectangle.start.cell.column; --column)
                {
                    status = DeleteElementAndOperands(static_cast<BYTE>(row), static_cast<BYTE>(column));
                    // The power flow is brought up to date after each cell, so a failure is caught
                    // at the cell that caused it and the whole deletion is undone.
                    if (status >= 0)
                        status = UpdatePowerFlow();
                    if (status < 0)
                        return AbortFunction(status, 1);
                }
            }
            status = RecordOff();
            if (status < 0)
                return AbortFunction(status, 1);
            return 0;
        });
}

// Checks everything first, then records, then changes. Refusals up to RecordOn abort without
// rollback, since nothing has changed yet. The row is range-checked and goes into the undo path;
// the insertion itself works on whole columns.
LONG PdCellDataManager::InsertColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return AbortFunction(m_nStatusCode, 0);
            if (count == 0)
                return 0;
            if (row >= GRID_MAX_ROWS || column >= GRID_MAX_COLUMNS)
                return AbortFunction(m_nRangeCode, 0);
            LONG status = OpenEditable(pou, network);
            BYTE rows = 0;
            BYTE columns = 0;
            // From here each step runs when the one before it succeeded, so status carries the
            // first failure down to the abort.
            if (status >= 0)
                status = GetNetworkDimensions(rows, columns);
            if (status >= 0)
                status = CanInsertColumns(column, count, rows, columns);
            if (status < 0)
                return AbortFunction(status, 0);
            status = RecordOn(EditPath(row, column), EDT_INS_COL);
            if (status < 0)
                return AbortFunction(status, 0);
            status = InsertColumn(column, count, rows, columns);
            if (status >= 0)
                status = UpdatePowerFlow();
            if (status >= 0)
                status = RecordOff();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// Decides whether the columns fit, without changing the grid. It reads m_Grid, so the network must
// be loaded and rows and columns must be its measured size.
LONG PdCellDataManager::CanInsertColumns(int column, int count, int rows, int columns)
{
    if (count == 0 || column > columns)
        return 0;
    if (count + columns > GRID_MAX_COLUMNS)
        return SC_LAD_TOO_MANY_COLUMNS;
    for (int row = 0; row < rows; ++row)
    {
        const PdGridMatrixElement* pElement = m_Grid(row, column);
        if (pElement == nullptr || pElement->GetElementType() != BOX_POWER)
            continue;
        GRID_CELL_LOCATION mainCell;
        if (GetInstCell(GridCell(row, column), mainCell) < 0)
            return SC_DW_GRID;
        // Just the main cell of a subroutine call is checked, so a call spanning several rows is
        // validated once and other boxes are passed over.
        if (mainCell != GridCell(row, column) || pElement->GetInstID() != 1001)
            continue;
        const LONG status = ValidateCallAt(static_cast<BYTE>(row), static_cast<BYTE>(column));
        // A call that no longer matches its subroutine, or whose subroutine name is not found,
        // gets the specific column code; other failures become the general grid code.
        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
            return SC_LAD_CALL_COLUMN;
        if (status < 0)
            return SC_DW_GRID;
    }
    // When the sum exactly reaches the limit, the last used column moves from columns - 1 to
    // GRID_MAX_COLUMNS - 1, the final column of the grid. What stands there must be allowed to end
    // a network. The test for columns above 0 keeps the index below from becoming -1.
    if (count + columns == GRID_MAX_COLUMNS && columns > 0)
    {
        for (int row = 0; row < GRID_MAX_ROWS; ++row)
        {
            const PdGridMatrixElement* pElement = m_Grid(row, columns - 1);
            if (pElement == nullptr)
                continue;
            switch (pElement->GetElementType())
            {
            // Coils and power-flow ends may stand in the final column. Another element stops the
            // insertion, and the topmost one found decides which code is returned.
            case COIL:
            case POWER_FLOW_REQUIRED:
            case POWER_FLOW_OPTIONAL:
                break;
            case NO_ELEMENT:
                return SC_LAD_LAST_COLUMN_VERTICAL;
            case BOX_POWER:
            case BOX_NO_POWER:
                return SC_LAD_LAST_COLUMN_BOX;
            case CONTACT:
            case HORIZONTAL:
                return SC_LAD_LAST_COLUMN_CONTACT;
            default:
                return SC_DW_GRID;
            }
        }
    }
    return 0;
}

// Searches networks in ascending order, each row by row and left to right, for the first occupied
// cell. It reads m_Grid after asking for each network's dimensions and relies on that call to have
// loaded the network. With pAfter set, the search continues behind that cell.
LONG PdCellDataManager::ScanForElement(const Pd_ID& pou, const GRID_RECTANGLE& rectangle, WORD firstNetwork,
                                       int firstRow, int firstColumn, const GRID_CELL_LOCATION* pAfter, WORD* pNetwork,
                                       GRID_CELL_LOCATION* pCell)
{
    if (firstNetwork > rectangle.end.network)
        return SC_LAD_NO_ELEMENT;
    for (WORD network = firstNetwork; network <= rectangle.end.network; ++network)
    {
        const bool endNetwork = network == rectangle.end.network;
        // When the selection ends in the last network but outside its cell area, none of that
        // network's cells are searched.
        if (endNetwork && rectangle.end.area != GRID_AREA_CELLS)
            break;
        BYTE rows = 0;
        BYTE columns = 0;
        BYTE display = 0;
        LONG status = GetNetworkDimensions(pou, network, &rows, &columns, &display, 1);
        if (status < 0)
            return AbortFunction(status, 0);
        // Just the last network is cut at the selection's end row; earlier ones are searched down
        // to their own last row.
        const int lastRow = endNetwork ? rectangle.end.cell.row : rows - 1;
        // The right edge is the narrower of selection and network. With 0 columns it becomes -1,
        // so the column loop does not run.
        const int lastColumn = std::min<int>(rectangle.end.cell.column, columns - 1);
        const bool first = network == firstNetwork;
        for (int row = first ? firstRow : 0; row <= lastRow; ++row)
        {
            // The starting column applies to the first row of the first network alone; later rows
            // begin at the selection's left edge.
            const int startColumn = first && row == firstRow ? firstColumn : rectangle.start.cell.column;
            for (int column = startColumn; column <= lastColumn; ++column)
            {
                if (m_Grid(row, column) == nullptr)
                    continue;
                // Skips the cell the caller already has: continuing after row 2, column 3 starts
                // on that cell, passes it and looks at column 4 next.
                if (pAfter != nullptr && first && row == pAfter->row && column <= pAfter->column)
                    continue;
                *pNetwork = network;
                *pCell = GridCell(row, column);
                return 0;
            }
        }
        // A WORD counter would wrap from 0xFFFF to 0 and the loop would never end, so the highest
        // network number leaves it here.
        if (network == 0xFFFF)
            break;
    }
    return AbortFunction(SC_LAD_NO_ELEMENT, 0);
}

LONG PdCellDataManager::GetClosestElement(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD* pNetwork,
                                          GRID_CELL_LOCATION* pCell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pNetwork == nullptr || pCell == nullptr)
                return SC_DW_NULL;
            return ScanForElement(pou, rectangle, rectangle.start.network, rectangle.start.cell.row,
                                  rectangle.start.cell.column, nullptr, pNetwork, pCell);
        });
}

// The cell serves both as the starting point and as the cell to skip, so feeding each result back
// in walks through the selection without repeating a cell.
LONG PdCellDataManager::GetNextElement(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD network,
                                       GRID_CELL_LOCATION cell, WORD* pNetwork, GRID_CELL_LOCATION* pCell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pNetwork == nullptr || pCell == nullptr)
                return SC_DW_NULL;
            return ScanForElement(pou, rectangle, network, cell.row, cell.column, &cell, pNetwork, pCell);
        });
}

// Returns the width of the widest network: networks of 3, 7 and 5 columns give 7, and a POU
// without networks gives 0. If a network fails to load, the output holds the maximum of those
// before it.
LONG PdCellDataManager::GetPOUDimensions(const Pd_ID& pou, BYTE* pColumns)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pColumns == nullptr)
                return SC_DW_NULL;
            WORD count = 0;
            DW_CHECK(m_PouMgr.GetNetCnt(pou, count));
            *pColumns = 0;
            for (DWORD network = 0; network < count; ++network)
            {
                BYTE rows = 0;
                BYTE columns = 0;
                BYTE display = 0;
                DW_CHECK(GetNetworkDimensions(pou, static_cast<WORD>(network), &rows, &columns, &display, 1));
                *pColumns = std::max(*pColumns, columns);
            }
            return 0;
        });
}

LONG PdCellDataManager::GetElementInstID(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD* pInstId,
                                         WORD* pSubId)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pInstId == nullptr || pSubId == nullptr)
                return SC_DW_NULL;
            if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return AbortFunction(SC_DW_RANGE, 0);
            LONG status = OpenNetwork(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            const PdGridMatrixElement* pElement = m_Grid(cell.row, cell.column);
            // An instruction ID of 0 means the cell holds no instruction. That is treated like an
            // empty cell, and both close the network through AbortFunction.
            if (pElement == nullptr || pElement->GetInstID() == 0)
                return AbortFunction(SC_DW_RANGE, 0);
            *pInstId = pElement->GetInstID();
            *pSubId = pElement->GetSubID();
            return 0;
        });
}

LONG PdCellDataManager::GetMainCellLocation(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                            GRID_CELL_LOCATION& mainCell)
{
    return Guarded(
        [&]() -> LONG
        {
            DW_CHECK(OpenNetwork(pou, network));
            return GetInstCell(cell, mainCell);
        });
}

// Fetches one parameter description by instruction and index. The output is cleared first, so it
// is null on the early failures; on success the caller owns the returned reference, as is usual in
// COM.
LONG PdCellDataManager::GetFormalParameterOfInstruction(WORD instId, WORD subId, WORD index,
                                                        ISigZelParameter** ppParameter)
{
    if (ppParameter == nullptr)
        return SC_DW_NULL;
    *ppParameter = nullptr;
    if (!g_pISigServer)
        return SC_DW_GRID;
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = instId == 1001 ? g_pISigServer->GetSubroutineSignature(subId, &signature)
                                : g_pISigServer->GetInstructionSignatureByID(instId, &signature);
    if (FAILED(hr))
        return hr;
    if (!signature)
        return SC_DW_GRID;
    return signature->GetParameter(index, ppParameter);
}

// Row 5 and row 4 dangling with direction -1 means both cells are deleted; if row 3 has both line
// bits and an element to its right, it keeps its up bit, loses its down bit and ends the walk.
LONG PdCellDataManager::WalkLooseLine(BYTE row, BYTE column, int direction)
{
    // Deletes the dangling line from the row on in the direction (-1 up, +1 down) and ends
    // it at the first cell that still leads somewhere.
    for (int r = row;; r += direction)
    {
        if (r < 0 || r >= GRID_MAX_ROWS)
            return SC_DW_GRID;
        PdGridMatrixElement* pCell = m_Grid(r, column);
        if (pCell == nullptr)
            return 0;
        const GRID_GRAPHIC graphic = pCell->GetElementType();
        const PdGridMatrixElement* pRight = column + 1 < GRID_MAX_COLUMNS ? m_Grid(r, column + 1) : nullptr;
        const bool rightHasGraphic = pRight != nullptr && pRight->GetElementType() != NO_ELEMENT;
        // A cell is part of the loose line if it has a line, holds at most a power-flow end, and
        // nothing is connected on its right.
        const bool qualifies =
            (graphic == NO_ELEMENT || graphic == POWER_FLOW_REQUIRED || graphic == POWER_FLOW_OPTIONAL) &&
            pCell->GetVerticalType() != 0 && !rightHasGraphic;
        if (!qualifies)
        {
            // At the stopping cell the half pointing back at the deleted line is dropped. A cell
            // with both bits keeps the one leading onward; a cell with a single bit loses it.
            const GRID_VERTICAL keep = direction < 0 ? GRID_VERT_UP : GRID_VERT_DOWN;
            pCell->SetVerticalType(pCell->GetVerticalType() == GRID_VERT_BOTH ? keep : 0);
            return StoreOrDeleteCell(static_cast<BYTE>(r), column);
        }
        m_Grid.DeleteCell(r, column);
        DW_CHECK(m_pObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, static_cast<WORD>(r), column));
    }
}

// Cleans up line remains along one row or one column; a range spanning several of both is refused.
// A single cell takes the row branch, because that test comes first.
LONG PdCellDataManager::DeleteLooseVerticals(BYTE firstRow, BYTE firstColumn, BYTE lastRow, BYTE lastColumn)
{
    if (firstRow > 31 || firstColumn > 31 || lastRow > 31 || lastColumn > 31)
        return SC_DW_RANGE;
    if (firstRow != lastRow && firstColumn != lastColumn)
        return SC_DW_RANGE;
    if (firstRow > lastRow || firstColumn > lastColumn)
        return 0;
    if (firstRow == lastRow)
    {
        const int r = firstRow;
        for (int c = firstColumn; c <= lastColumn; ++c)
        {
            PdGridMatrixElement* pCell = m_Grid(r, c);
            PdGridMatrixElement* pBelow = r + 1 < GRID_MAX_ROWS ? m_Grid(r + 1, c) : nullptr;
            // A link between two rows needs the down bit above and the up bit below. Here the
            // upper half is present without its partner, so it is removed.
            if (pCell != nullptr && (pCell->GetVerticalType() & GRID_VERT_DOWN) &&
                (pBelow == nullptr || !(pBelow->GetVerticalType() & GRID_VERT_UP)))
            {
                pCell->SetVerticalType(pCell->GetVerticalType() & ~GRID_VERT_DOWN);
                DW_CHECK(StoreOrDeleteCell(static_cast<BYTE>(r), static_cast<BYTE>(c)));
            }
            // StoreOrDeleteCell may have removed the cell, so the pointer is fetched again here
            // and before the test that follows.
            pCell = m_Grid(r, c);
            // Nothing lies above row 0, so an up bit there can never have a partner.
            if (r == 0 && pCell != nullptr && (pCell->GetVerticalType() & GRID_VERT_UP))
            {
                pCell->SetVerticalType(pCell->GetVerticalType() & ~GRID_VERT_UP);
                DW_CHECK(StoreOrDeleteCell(static_cast<BYTE>(r), static_cast<BYTE>(c)));
            }
            pCell = m_Grid(r, c);
            pBelow = r + 1 < GRID_MAX_ROWS ? m_Grid(r + 1, c) : nullptr;
            // The reverse case: the cell below points up at a cell that is missing or does not
            // point down.
            if (pBelow != nullptr && (pBelow->GetVerticalType() & GRID_VERT_UP) &&
                (pCell == nullptr || !(pCell->GetVerticalType() & GRID_VERT_DOWN)))
            {
                pBelow->SetVerticalType(pBelow->GetVerticalType() & ~GRID_VERT_UP);
                DW_CHECK(StoreOrDeleteCell(static_cast<BYTE>(r + 1), static_cast<BYTE>(c)));
            }
        }
        return 0;
    }
    const int c = firstColumn;
    for (int r = firstRow; r <= lastRow; ++r)
    {
        PdGridMatrixElement* pCell = m_Grid(r, c);
        if (pCell == nullptr)
            continue;
        const PdGridMatrixElement* pRight = c + 1 < GRID_MAX_COLUMNS ? m_Grid(r, c + 1) : nullptr;
        const bool rightEmpty = pRight == nullptr || pRight->GetElementType() == NO_ELEMENT;
        // Just a cell with a single line bit, no element and nothing on its right is the end of a
        // loose line. An up bit means the line is followed upwards, a down bit below means
        // downwards.
        if (pCell->GetElementType() == NO_ELEMENT && pCell->GetVerticalType() == GRID_VERT_UP && rightEmpty)
        {
            DW_CHECK(WalkLooseLine(static_cast<BYTE>(r), static_cast<BYTE>(c), -1));
        }
        // The upward walk may have deleted or changed this cell, so it must be read again.
        pCell = m_Grid(r, c);
        if (pCell != nullptr && pCell->GetElementType() == NO_ELEMENT && pCell->GetVerticalType() == GRID_VERT_DOWN &&
            rightEmpty)
        {
            DW_CHECK(WalkLooseLine(static_cast<BYTE>(r), static_cast<BYTE>(c), +1));
        }
    }
    return 0;
}

LONG PdCellDataManager::InsertInstColumn(BYTE column, BYTE count)
{
    if (count == 0)
        return 0;
    // The two BYTE values are added as int, so a large sum is compared at its true size and does
    // not wrap.
    if (column + count > 31)
        return SC_LAD_TOO_MANY_COLUMNS;
    for (auto& row : m_apInst)
    {
        row[column + count] = row[column];
        row[column] = nullptr;
    }
    return 0;
}

// Tells through bCan whether the box in this column of m_apInst can grow by count rows. Zero means
// it does not fit; a negative status means there is no box here or the row lies below it.
LONG PdCellDataManager::CanExpandBox(BYTE row, BYTE column, BYTE count, int& bCan) const
{
    bCan = 0;
    if (column >= GRID_MAX_COLUMNS)
        return SC_DW_GRID;
    int lowest = -1;
    for (int r = GRID_MAX_ROWS - 1; r >= 0; --r)
    {
        if (m_apInst[r][column] != nullptr)
        {
            lowest = r;
            break;
        }
    }
    if (lowest < 0 || row > lowest)
        return SC_DW_GRID;
    int top = 0;
    while (top < GRID_MAX_ROWS && m_apInst[top][column] == nullptr)
        ++top;
    // With its top in row 2 and its lowest cell in row 6, the box is 5 rows high; growing by 3
    // needs 8 rows and puts its last cell in row 9, which must still be below GRID_MAX_ROWS.
    const int height = lowest - top + 1;
    // The stretched box must also end within the grid, wherever its top stands.
    bCan = height + count <= GRID_MAX_ROWS && lowest + count < GRID_MAX_ROWS ? 1 : 0;
    return 0;
}

// Opens count rows inside the box at the given row and fills them with body cells. With row 3 and
// count 2, old rows 3 and 4 move to 5 and 6, and new cells take rows 3 and 4.
LONG PdCellDataManager::ExpandBox(BYTE row, BYTE column, BYTE count)
{
    if (row + count >= GRID_MAX_ROWS)
        return SC_LAD_TOO_MANY_ROWS;
    if (count == 0)
        return 0;
    // Cells pushed past the last row would be lost and leave the box without its bottom.
    for (int r = GRID_MAX_ROWS - count; r < GRID_MAX_ROWS; ++r)
    {
        if (m_apInst[r][column] != nullptr)
            return SC_LAD_TOO_MANY_ROWS;
    }
    // Runs from the bottom up so that each slot has been moved on before it is overwritten.
    // Setting the source to null passes ownership, so no element sits in two slots and gets
    // deleted twice.
    for (int target = GRID_MAX_ROWS - 1; target >= row + count; --target)
    {
        delete m_apInst[target][column];
        m_apInst[target][column] = m_apInst[target - count][column];
        m_apInst[target - count][column] = nullptr;
    }
    // The new cells take their instruction IDs from the cell above the gap, which makes them part
    // of the same box. At row 0 there is no such cell and they keep the IDs of the body template.
    const PdGridMatrixElement* pAbove = row > 0 ? m_apInst[row - 1][column] : nullptr;
    for (int r = row; r < row + count; ++r)
    {
        delete m_apInst[r][column];
        // Each row gets its own copy, because m_apInst deletes its slots one by one. A missing
        // template gives null and ends with the memory code.
        m_apInst[r][column] = m_pBoxBody != nullptr ? new PdGridMatrixElement(*m_pBoxBody) : nullptr;
        if (m_apInst[r][column] == nullptr)
            return SC_DW_NO_MEMORY;
        if (pAbove != nullptr)
        {
            m_apInst[r][column]->SetInstID(pAbove->GetInstID());
            m_apInst[r][column]->SetSubID(pAbove->GetSubID());
        }
    }
    return 0;
}

// Builds the placeholder operand for a parameter. The flag bPowerFlow is set to 1 for power flow
// but never cleared, so the caller must pass it in as 0. The operand is written on success alone.
LONG PdCellDataManager::CreateInitialOperand(ISigZelParameter* pParameter, COperand& operand, int& bPowerFlow)
{
    if (pParameter == nullptr)
        return E_POINTER;
    DWORD dataTypes = 0;
    DW_CHECK(pParameter->GetDataTypes(&dataTypes));
    if (IsPowerFlowMask(dataTypes))
    {
        bPowerFlow = 1;
        // Power flow comes through the wiring and not from an address, so the operand gets an
        // address of reserved size as a mark.
        ADDRESS_STRUCT address;
        address.m_eSize = OPSIZE_RESERVED;
        COperand result;
        result.SetAddress(address);
        operand = result;
        return 0;
    }
    PdAddressOperand model(pParameter);
    COperand result = static_cast<COperand>(model);
    const OPERAND_SIZE size = result.m_Address.m_eSize;
    // Just bit, byte, word and double word can be given an initial operand; a parameter with
    // another size is refused.
    if (size != OPSIZE_BIT && size != OPSIZE_BYTE && size != OPSIZE_WORD && size != OPSIZE_DWORD)
        return SC_DW_GRID;
    operand = result;
    return 0;
}

// Replaces a cell's operands with fresh placeholders for the signature. The old ones are deleted
// first, so after a failure partway the caller must roll back to get them back.
LONG PdCellDataManager::CreateAndStoreOperands(BYTE row, BYTE column, ISigZelSignature* pSignature)
{
    if (pSignature == nullptr)
        return SC_DW_GRID;
    DW_CHECK(m_pObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, row, column));
    int count = 0;
    DW_CHECK(pSignature->GetParameterCount(&count));
    for (int index = 0; index < count; ++index)
    {
        CComPtr<ISigZelParameter> parameter;
        DW_CHECK(pSignature->GetParameter(index, &parameter));
        COperand operand;
        int bPowerFlow = 0;
        DW_CHECK(CreateInitialOperand(parameter, operand, bPowerFlow));
        // Power-flow parameters are skipped but still use up their index: if parameter 0 is power
        // flow, parameters 1 and 2 are stored at 1 and 2, so operand numbers keep matching
        // parameter numbers.
        if (bPowerFlow)
            continue;
        DW_CHECK(m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, row, column, static_cast<WORD>(index),
                                         operand, 0));
    }
    return 0;
}

// Compares a call with its subroutine's signature: n is the number of parameters, m the number of
// operands and p the number of power-flow pins. It reads its arguments alone and does not touch
// the grid.
LONG PdCellDataManager::ValidatePOUCall(ISigZelSignature* pSignature, const PdOperandList* pOperands, LANGUAGE language,
                                        BYTE powerFlowPins)
{
    if (pSignature == nullptr)
        return SC_DW_GRID;
    if (language != PD_LANG_FBD && language != PD_LANG_LAD)
        return SC_DW_LANGUAGE;
    if (language == PD_LANG_FBD && powerFlowPins == 0)
        return SC_DW_GRID;
    int n = 0;
    DW_CHECK(pSignature->GetParameterCount(&n));
    // A negative count is taken as 0, since converting it to size_t would ask for an enormous
    // vector.
    std::vector<int> powerFlow(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
    {
        DWORD types = 0;
        DW_CHECK(pSignature->GetParameterDataTypes(i, &types));
        powerFlow[static_cast<size_t>(i)] = IsPowerFlowMask(types);
    }
    const int p = powerFlowPins;
    // Without an operand list the pins must account for the whole interface: as many parameters as
    // pins, each of them power flow.
    if (pOperands == nullptr)
    {
        if (n != p)
            return SC_LAD_CALL_MISMATCH;
        for (int i = 0; i < n; ++i)
        {
            if (!powerFlow[static_cast<size_t>(i)])
                return SC_LAD_CALL_MISMATCH;
        }
        return 0;
    }
    const int m = pOperands->GetCount();
    if (language == PD_LANG_LAD)
    {
        if (m != n)
            return SC_LAD_CALL_MISMATCH;
        for (int i = 0; i < n; ++i)
        {
            const bool hasOperand = pOperands->GetAt(static_cast<WORD>(i)) != nullptr;
            // In ladder a null slot stands for power flow. Equal values mean either a power-flow
            // parameter with an operand or an ordinary one without, and both are mismatches.
            if (powerFlow[static_cast<size_t>(i)] == (hasOperand ? 1 : 0))
                return SC_LAD_CALL_MISMATCH;
        }
        return 0;
    }
    if (n < m || n < p)
        return SC_LAD_CALL_MISMATCH;
    int counted = 0;
    for (int i = 0; i < n; ++i)
    {
        // In a block diagram the first p parameters, and those past the operand list, must be
        // power flow, and the rest must not. With n = 4, m = 4 and p = 1, just parameter 0 may be
        // power flow.
        const bool wantPowerFlow = i >= m || i < p;
        if (powerFlow[static_cast<size_t>(i)] != (wantPowerFlow ? 1 : 0))
            return SC_LAD_CALL_MISMATCH;
        counted += powerFlow[static_cast<size_t>(i)];
    }
    // Catches power-flow parameters without a pin: with n = 4, m = 3 and p = 1, parameters 0 and 3
    // pass the loop, but the count of 2 exceeds the single pin.
    return counted > p ? SC_LAD_CALL_MISMATCH : 0;
}

LONG PdCellDataManager::ValidateCallAt(BYTE row, BYTE column)
{
    // The compilers' check of the stored call against its subroutine's current interface, in
    // the language of the network that holds it: a block-diagram call carries an operand on
    // every pin, a ladder call none on its power-flow pins.
    return PdZelCompileUtils().ValidatePOUCall(m_CurrentPou, m_nCurrentNetwork, row, column, 0);
}

// Fills in the literal type when it is still undecided and status is on. Otherwise the value
// passed in stays and the call succeeds, so a caller's own choice wins.
LONG PdCellDataManager::StatusLiteralType(BYTE row, BYTE column, WORD instId, eSIGZel_LITERAL_TYPE& literalType)
{
    if (literalType != eSIGZel_LITERAL_NO_FORMAT || !m_bStatusOn)
        return 0;
    PdOperandList* pOperands = nullptr;
    if (m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, row, column, pOperands) < 0 || pOperands == nullptr)
        return SC_DW_GRID;
    OVERLOADED_INST_TYPE type{};
    return PdZelCompileUtils().DetermineOverloadedInstType(m_CurrentPou, instId, *pOperands, type, literalType) < 0
               ? SC_DW_GRID
               : 0;
}

// Measures what m_Grid holds at the moment and opens nothing, unlike the overload that is given a
// POU and a network.
LONG PdCellDataManager::GetNetworkDimensions(BYTE& rows, BYTE& columns)
{
    MeasureGrid(rows, columns);
    return 0;
}

// Frees the operand copies held in m_apOperands; m_apBaseOperands merely points at operands of the
// list, so clearing it deletes none of them.
LONG PdCellDataManager::CloseOperands(int)
{
    m_bOperandsOpen = 0;
    m_apOperands.clear();
    m_apBaseOperands.clear();
    return 0;
}

// Fills two parallel lists, an owned copy and a pointer to the original for each operand. New
// entries are appended, so earlier ones stay until CloseOperands, and pList must outlive the
// stored pointers.
void PdCellDataManager::TakeOperands(PdOperandList* pList, bool bContactOrCoil)
{
    for (int i = 0; pList != nullptr && i < pList->GetCount(); ++i)
    {
        CBaseOperand* pOperand = pList->GetAt(static_cast<WORD>(i));
        if (pOperand == nullptr)
        {
            // An empty slot is kept as null in both lists, so that an index still names the same
            // parameter in each.
            m_apOperands.emplace_back();
            m_apBaseOperands.push_back(nullptr);
            continue;
        }
        m_apOperands.push_back(std::make_unique<COperand>(static_cast<COperand>(*pOperand)));
        m_apBaseOperands.push_back(pOperand);
        // The first status word says whether the operand's value text stays hidden: it is
        // cleared while status has attached a value to it (a timer's or counter's current
        // value above its box, a word's contents at a pin); the bit of a contact or coil
        // shows as the element's power flow instead. A symbol shown for an address keeps the
        // address beside it, and the value status attached to that address with it.
        const COperand& own = *m_apOperands.back();
        const bool bit = bContactOrCoil && own.m_nKind == OPERAND_ADDRESS && own.m_Address.m_eSize == OPSIZE_BIT;
        if (const PdBaseOperand* pModel = bit ? nullptr : PdBaseOperand::FromCore(pOperand))
            if (StatusValueOf(*pModel) != nullptr)
                m_apOperands.back()->m_dwWordA = 0;
    }
    // Set even for a null or empty list, so that a later abort goes through CloseOperands.
    m_bOperandsOpen = 1;
}
