// PdFbdDataMgr: box creation and the set-element operation, the extent of an element, the
// network self-check, and the inputs of the AND and OR boxes.
#include "FbdCommon.h"
#include <Datawarden/documents/PdPrjDataMgr.h>

#include <Ifaceset/codec/CBaseOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdOperandList.h>
#include <com/Bstr.h>
#include <texts/Resbroker.h>

#include <algorithm>
#include <memory>
#include <new>

using namespace fbd;

namespace
{
// A box's rectangle takes in the operand cells on both sides.
void WidenRectangle(GRID_RECTANGLE& rectangle)
{
    // A rectangle of one row is left as it is, so the rectangle of a wire stays on its cell. For a
    // box on rows 2 to 4 of column 5 the columns become 4 to 6. At the first or last grid column
    // that side stays put instead of leaving the grid.
    if (rectangle.start.cell.row == rectangle.end.cell.row)
        return;
    if (rectangle.start.cell.column > 0)
        --rectangle.start.cell.column;
    if (rectangle.end.cell.column < GRID_MAX_COLUMNS - 1)
        ++rectangle.end.cell.column;
}

// The first two are answers of InstructionCanExpand for a box that can grow or shrink no further.
// The third is returned when a new input finds no room, and by CreateHorizontal when a box row
// cannot make way for a wire.
inline constexpr STATUSCODE SC_FBD_MOST_INPUTS = ZelResult(0xA00001FC);
inline constexpr STATUSCODE SC_FBD_FEWEST_INPUTS = ZelResult(0xA00001FD);
inline constexpr STATUSCODE SC_FBD_NO_ROOM_FOR_INPUT = ZelResult(0xA0000278);
} // namespace

// Opens the network for editing and turns it into FBD first if it has another language. That
// change is recorded in a transaction which ends here, so callers run this before their own
// RecordOn, as SetElementInst and SetVertical do. A network that is FBD already is opened without
// a record.
LONG PdFbdDataMgr::EnsureFbd(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell)
{
    LANGUAGE language = PD_LANG_NONE;
    DW_CHECK(m_PouMgr.GetLanguage(pou, network, language));
    if (language == PD_LANG_FBD)
        return OpenEditable(pou, network);
    EDT_PATH path;
    path.id = pou;
    path.network = network;
    path.region = 4;
    path.row = cell.row;
    path.column = cell.column;
    DW_CHECK(m_PouMgr.RecordOn(path, EDT_DEL_NET));
    // The language change is an undo step of its own, before the element's.
    LONG status = m_PouMgr.SetLanguage(pou, network, PD_LANG_FBD);
    if (status >= 0)
        status = OpenEditable(pou, network);
    // A failure of SetLanguage and one of OpenEditable end the same way: the record started above
    // has to be aborted here, because RecordOff is reached on success alone.
    if (status < 0)
    {
        m_PouMgr.RecordAbort();
        return status;
    }
    return m_PouMgr.RecordOff();
}

// Two boxes have the same shape when their instruction types and the four numbers of GetSigProfile
// agree: value inputs, Boolean inputs, value outputs and Boolean outputs, in the order
// CreateInstruction reads them. Parameter names and data types are not compared, so a match speaks
// for the layout, not for the types. bSame stays 0 when a query fails.
LONG PdFbdDataMgr::CompareBoxSignatures(ISigZelSignature* pFirst, ISigZelSignature* pSecond, int& bSame)
{
    bSame = 0;
    int a[4] = {};
    int b[4] = {};
    DW_CHECK(GetSigProfile(pFirst, a[0], a[1], a[2], a[3]));
    DW_CHECK(GetSigProfile(pSecond, b[0], b[1], b[2], b[3]));
    eSIGZel_INST_TYPE typeA = eSIGZel_INST_TYPE_CONTACT;
    eSIGZel_INST_TYPE typeB = eSIGZel_INST_TYPE_CONTACT;
    DW_CHECK(pFirst->GetInstructionType(&typeA));
    DW_CHECK(pSecond->GetInstructionType(&typeB));
    bSame = typeA == typeB && std::equal(a, a + 4, b) ? 1 : 0;
    return 0;
}

// Replaces the cell in place, or adds it where the grid has none, and then stores it. The old cell
// is overwritten whole, including its vertical line, so a caller that wants to keep the line must
// copy the vertical type into the element first, as CreateHorizontal does. A row and a column
// beyond the grid give the same status.
LONG PdFbdDataMgr::PutCell(const PdGridMatrixElement& element, BYTE row, BYTE column)
{
    if (row >= GRID_MAX_ROWS || column >= GRID_MAX_COLUMNS)
        return SC_LAD_TOO_MANY_ROWS;
    PdGridMatrixElement* pCell = m_Grid(row, column);
    if (pCell == nullptr)
    {
        if (!m_Grid.AddElement(element, row, column))
            return SC_DW_NO_MEMORY;
    }
    else
        *pCell = element;
    return StoreGridCell(row, column);
}

// Readies the target cell for the wire that CreateHorizontal has staged in m_apInst. An empty cell
// and an existing wire need nothing. In overwrite mode a box is left alone here as well, because
// CreateHorizontal deletes it itself.
LONG PdFbdDataMgr::PrepareArraysForHorizontal(BYTE row, BYTE column)
{
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    const GRID_GRAPHIC graphic = GraphicOf(pCell);
    if (pCell == nullptr || graphic == HORIZONTAL)
        return 0;
    if (graphic == NO_ELEMENT || graphic == POWER_FLOW_REQUIRED)
    {
        // PutCell will overwrite this cell, so its vertical line survives by being copied to the
        // staged wire now.
        if (PdGridMatrixElement* pWire = m_apInst[row][column])
            pWire->SetVerticalType(pCell->GetVerticalType());
        return 0;
    }
    if (!IsBox(graphic) || m_eEditMode == PD_EDIT_OVERWRITE)
        return 0;
    // The wire takes the box's place: the box moves one column right.
    BYTE rows = 0;
    BYTE columns = 0;
    GetNetworkDimensions(rows, columns);
    // The check comes before the insertion, so a refusal leaves the grid as it was.
    DW_CHECK(CanInsertColumns(column, 1, rows, columns));
    return InsertColumn(column, 1, rows, columns);
}

// Places one wire cell: checks the place, stages the wire in m_apInst, merges it into the grid,
// and then brings power flow and operands in line with it. It opens no network and starts no
// record; both are up to the caller. SetVertical also uses it on a cell that has just received a
// vertical line, which the wire takes over.
LONG PdFbdDataMgr::CreateHorizontal(GRID_CELL_LOCATION target)
{
    int operandIndex = -1;
    GRID_CELL_LOCATION instCell;
    // operandIndex and instCell are filled by the check but not needed here; JoinBoxes, which
    // makes the same call, does use the operand index.
    DW_CHECK(CanPlaceHorizontal(target.row, target.column, operandIndex, instCell));
    if (m_eEditMode != PD_EDIT_OVERWRITE && IsBox(GraphicOf(m_Grid(target.row, target.column))))
    {
        // A box row that takes no Boolean signal cannot be pushed right by a wire.
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 1;
        DW_CHECK(GetCellPowerInfo(target.row, target.column, provider, consumer));
        if (consumer != 0)
            return SC_FBD_NO_ROOM_FOR_INPUT;
    }
    ClearInstArray();
    m_apInst[target.row][target.column] = new (std::nothrow) PdGridMatrixElement(*m_pHorizontal);
    if (m_apInst[target.row][target.column] == nullptr)
        return SC_DW_NO_MEMORY;
    // The merge runs in a lambda so that an early exit from any of its steps still reaches the
    // ClearInstArray below, and no staged wire is left for the next operation.
    auto merge = [&]() -> LONG
    {
        // This step may change the staged wire and may push a box out of the target cell. The wire
        // is therefore copied, and the old cell looked up, after it and not before.
        DW_CHECK(PrepareArraysForHorizontal(target.row, target.column));
        PdGridMatrixElement wire(*m_apInst[target.row][target.column]);
        const PdGridMatrixElement* pOld = m_Grid(target.row, target.column);
        if (IsBox(GraphicOf(pOld)))
        {
            // Overwriting a box replaces the whole box (with its operands); the wire takes
            // no vertical from it.
            GRID_CELL_LOCATION old = target;
            DW_CHECK(DeleteElementPrivate(old));
        }
        else if (pOld != nullptr && GraphicOf(pOld) == HORIZONTAL)
            wire.SetVerticalType(pOld->GetVerticalType());
        return PutCell(wire, target.row, target.column);
    };
    const LONG status = merge();
    ClearInstArray();
    DW_CHECK(status);
    // The operand of a pin that the wire now feeds or takes is no longer shown.
    DW_CHECK(ExtendPowerFlow(target, 0));
    // Power flow is settled before the covered operands are removed, at the point where the wire
    // already stands in the grid.
    DW_CHECK(UpdatePowerFlow());
    DW_CHECK(DeleteCoveredOperandsForHorizontal(GridOperand(target.row, target.column, 0)));
    return 0;
}

// Moves the cursor on after a wire so that the next wire can follow it. For a wire, subId gives
// the direction: 0 goes right, another value left. From column 5 the cursor goes to 6 or to 4. It
// stays where it is at the edge of the grid, for a box, and where no further wire could be placed.
void PdFbdDataMgr::UpdateCursor(GRID_CELL_LOCATION* pCursor, GRID_GRAPHIC graphic, WORD subId)
{
    if (pCursor == nullptr || graphic != HORIZONTAL)
        return;
    int candidate = pCursor->column;
    if (subId == 0)
        ++candidate;
    else if (candidate == 0)
        return;
    else
        --candidate;
    if (candidate >= GRID_MAX_COLUMNS)
        return;
    int operandIndex = -1;
    GRID_CELL_LOCATION instCell;
    if (CanPlaceHorizontal(pCursor->row, B(candidate), operandIndex, instCell) == 0)
        pCursor->column = B(candidate);
}

// Checks a call box, instruction 1001, against the signature of the called unit; other
// instructions pass without a check. pinRows is the number of pin rows to compare, and 0 means
// that they are counted in the grid. An empty cell is a range error, not a legal instruction.
LONG PdFbdDataMgr::InstructionIsLegal(BYTE row, BYTE column, BYTE pinRows)
{
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    if (pCell == nullptr)
        return SC_FBD_RANGE;
    if (pCell->GetInstID() != 1001)
        return 0;
    GRID_CELL_LOCATION mainCell;
    if (GetInstCell(GridCell(row, column), mainCell) < 0)
        return SC_DW_GRID;
    BYTE count = pinRows;
    if (count == 0)
    {
        GRID_CELL_LOCATION bottom;
        if (GetSpineBottom(mainCell, bottom) < 0)
            return SC_DW_GRID;
        // The count starts at the main cell, so a title row above it is left out. Body rows that
        // merely stretch the box are passed over too, because they are not of type BOX_POWER.
        for (int r = mainCell.row; r <= bottom.row; ++r)
        {
            const PdGridMatrixElement* pBox = m_Grid(r, mainCell.column);
            if (pBox == nullptr)
                return SC_DW_GRID;
            if (pBox->GetElementType() == BOX_POWER)
                ++count;
        }
    }
    CComPtr<ISigZelSignature> signature;
    if (GetSignature(1001, pCell->GetSubID(), signature) < 0 || !signature)
        return SC_DW_NO_POU_NAME;
    PdOperandList* pOperands = nullptr;
    DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, pOperands));
    const LONG status = ValidatePOUCall(signature, pOperands, PD_LANG_FBD, count);
    // This one code is turned into the status that a missing signature gives above, so callers
    // have one status to test for a call without a target.
    return status == ZelResult(0xA0030001) ? SC_DW_NO_POU_NAME : status;
}

// Places a bare wire with no check and without moving anything. JoinBoxes and JoinBoxesForward
// have already made sure that the gap is empty and that a wire may stand there; without that the
// cell's content would be overwritten.
LONG PdFbdDataMgr::PlaceJoiningWire(BYTE row, BYTE column)
{
    DW_CHECK(PutCell(*m_pHorizontal, row, column));
    return DeleteCoveredOperandsForHorizontal(GridOperand(row, column, 0));
}

LONG PdFbdDataMgr::JoinBoxes(GRID_CELL_LOCATION location)
{
    // A new box one free cell right of a box's Boolean output is wired to it, as long as the
    // output still has its placeholder operand.
    if (location.column < 2 || !CellIsEmpty(m_Grid(location.row, location.column)) ||
        !CellIsEmpty(m_Grid(location.row, location.column - 1)) ||
        GraphicOf(m_Grid(location.row, location.column - 2)) != BOX_POWER)
        return 0;
    // For a new box at column 6 the gap is column 5 and the output has to stand at column 4. The
    // cell at the new box's own place must still be empty, which is why this runs before MergeBox.
    const BYTE gap = B(location.column - 1);
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    GetAllBlocks(location.row, gap, bBelow, bLeft, bRight, tick2, tick1);
    // There must be a box on the left, and it must have an output pin on this very row. A box row
    // without a pin there is no reason for a wire.
    if (!bLeft || tick2 == 0)
        return 0;
    int operandIndex = -1;
    GRID_CELL_LOCATION instCell;
    const LONG status = CanPlaceHorizontal(location.row, gap, operandIndex, instCell);
    // This status means that no wire goes here, which is no failure of the placement: the box is
    // simply left unjoined. Other failures are passed on.
    if (status == ZelResult(0xA00001F8))
        return 0;
    DW_CHECK(status);
    GRID_CELL_LOCATION leftMain;
    DW_CHECK(GetInstCell(GridCell(location.row, gap - 1), leftMain));
    const PdGridMatrixElement* pLeft = m_Grid(leftMain.row, leftMain.column);
    // An instruction 4 box is given no operands by CreateInstruction, so there is no operand to
    // look at and the wire is placed at once.
    bool place = pLeft->GetInstID() == 4;
    if (!place && operandIndex >= 0)
    {
        PdOperandList* pList = nullptr;
        DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, leftMain.row, leftMain.column, pList));
        const CBaseOperand* pOperand = pList != nullptr && operandIndex < pList->GetCount()
                                           ? pList->GetAt(static_cast<WORD>(operandIndex))
                                           : nullptr;
        // An operand that has been filled in is kept, and then no wire is drawn, because
        // PlaceJoiningWire would remove the operand shown in the gap. A missing operand also means
        // no wire.
        place = pOperand != nullptr && IsInitialOperand(static_cast<COperand>(*pOperand));
    }
    return place ? PlaceJoiningWire(location.row, gap) : 0;
}

// The counterpart of JoinBoxes for the right side: it looks from a box that stands in the grid
// already, across one free cell, to an input pin of the next box. Two more columns are needed, one
// for the gap and one for that box. Nothing to join is success, not an error.
LONG PdFbdDataMgr::JoinBoxesForward(GRID_CELL_LOCATION location)
{
    if (location.column >= GRID_MAX_COLUMNS - 2 || !CellIsEmpty(m_Grid(location.row, location.column + 1)))
        return 0;
    const BYTE gap = B(location.column + 1);
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    GetAllBlocks(location.row, gap, bBelow, bLeft, bRight, tick2, tick1);
    FBD_PROVIDER_TYPE provider = 2;
    FBD_CONSUMER_TYPE consumer = 1;
    // consumer starts at 1, a value that rules the wire out. The join goes on when the query has
    // set it to 0, that is, when the row on the right takes a Boolean signal.
    GetCellPowerInfo(location.row, B(gap + 1), provider, consumer);
    if (!bRight || tick1 == 0 || consumer != 0)
        return 0;
    int operandIndex = -1;
    GRID_CELL_LOCATION instCell;
    const LONG status = CanPlaceHorizontal(location.row, gap, operandIndex, instCell);
    if (status == ZelResult(0xA00001F8))
        return 0;
    DW_CHECK(status);
    GRID_CELL_LOCATION rightMain;
    if (GetInstCell(GridCell(location.row, gap + 1), rightMain) < 0)
        return SC_DW_GRID;
    const PdGridMatrixElement* pRight = m_Grid(rightMain.row, rightMain.column);
    bool place = pRight->GetInstID() == 4;
    if (!place)
    {
        WORD number = 0;
        GRID_ALIGN side = 0;
        // The pin of the right box is found from the gap cell, since that is where the operand of
        // its input is shown. Its number then selects the entry in the box's operand list.
        if (GetOperandNumber(GridOperand(location.row, gap, 0), rightMain, number, side) < 0)
            return SC_DW_GRID;
        PdOperandList* pList = nullptr;
        DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, rightMain.row, rightMain.column, pList));
        // Here a missing operand is an inconsistent grid and an error, while JoinBoxes takes a
        // missing one on its side as a reason not to join.
        if (pList == nullptr || number >= pList->GetCount() || pList->GetAt(number) == nullptr)
            return SC_DW_GRID;
        place = IsInitialOperand(static_cast<COperand>(*pList->GetAt(number)));
    }
    return place ? PlaceJoiningWire(location.row, gap) : 0;
}

LONG PdFbdDataMgr::CreateInstruction(GRID_CELL_LOCATION& target, WORD instId, WORD subId, int bJoin, int bPasted,
                                     int bCheck)
{
    // A wire has no signature, title or pins and leaves here; what follows is for boxes.
    if (instId == 1)
        return CreateHorizontal(target);
    CComPtr<ISigZelSignature> signature;
    CString title = "???";
    // These defaults describe instruction 4, which has no signature to ask: one Boolean input, one
    // Boolean output and no value pins.
    int vi = 0, pi = 1, vo = 0, po = 1;
    int bFunctionBlock = 0;
    int bPowerIn = 1;
    int bPowerOut = 1;
    if (instId != 4)
    {
        DW_CHECK(GetSignature(instId, subId, signature));
        CComBSTR name;
        DW_CHECK(g_pISigServer->GetSignatureName(instId, subId, &name));
        title = TextOf(name);
        eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_CONTACT;
        DW_CHECK(signature->GetInstructionType(&type));
        // Functions and function blocks are the two kinds that can be drawn as a box here; other
        // instruction types are refused before anything in the grid is touched.
        if (type != eSIGZel_INST_TYPE_FUNCTION && type != eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE)
            return SC_FBD_RANGE;
        bFunctionBlock = type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE ? 1 : 0;
        GetInstructionPowerFlows(signature, instId, bPowerIn, bPowerOut);
        DW_CHECK(GetSigProfile(signature, vi, pi, vo, po));
    }
    BYTE row = target.row;
    BYTE column = target.column;
    if (bPasted)
        DW_CHECK(CanPlaceBoxFromClipboard(row, column, instId, subId, bPowerIn, bPowerOut));
    else if (bCheck)
        DW_CHECK(CanPlaceBox(row, column, instId, subId, bPowerIn, bPowerOut));
    const int m = std::max(pi, po);
    // Boolean rows come first and value rows below them. With one Boolean input, two value inputs,
    // one value output and one Boolean output, m is 1 and the height is max(2, 1) + 1 = 3. Without
    // a Boolean input, the first value input shares the row of the Boolean output: two value
    // inputs and one Boolean output give max(2, 0 + 1) = 2.
    int height = pi == 0 ? std::max(vi, vo + po) : std::max(vi, vo) + m;
    // The rows the box takes: a title row above a function whose first pin row has a pin
    // (an input, or the output of a function without inputs), the instance operand's row above
    // a function block.
    const bool titleRow = instId == 4 || (!bFunctionBlock && (vi + pi > 0 || vo + po > 0) && height > 0);
    const int above = titleRow || bFunctionBlock ? 1 : 0;
    // The title row or the instance operand needs a row above the main row, so such a box cannot
    // have its main row at grid row 0. CanDropInstruction moves its test from row 0 to row 1
    // accordingly.
    if (row < above)
        return ZelResult(0xA0000206);
    // The box replaces the box it was dropped on in overwrite mode; otherwise what stands
    // in its column moves one column right.
    // A box of the same shape takes over the operands and marks of the box it replaces.
    bool carry = false;
    std::vector<std::unique_ptr<COperand>> keptOperands;
    TickSet keptTicks;
    if (IsBox(GraphicOf(m_Grid(row, column))) && m_eEditMode == PD_EDIT_OVERWRITE)
    {
        const PdGridMatrixElement* pOld = m_Grid(row, column);
        CComPtr<ISigZelSignature> oldSignature;
        // Operands are carried over when both the old and the new box have a signature to compare.
        // A pasted box brings its own, and instruction 4 has none.
        if (!bPasted && signature && pOld->GetInstID() > 4 &&
            GetSignature(pOld->GetInstID(), pOld->GetSubID(), oldSignature) >= 0)
        {
            int bSame = 0;
            DW_CHECK(CompareBoxSignatures(oldSignature, signature, bSame));
            carry = bSame != 0;
        }
        if (carry)
        {
            // Only the first input may keep an immediate mark on the new box: the marks of
            // the other inputs are cleared before the marks are carried over.
            GRID_CELL_LOCATION oldMain;
            if (GetInstCell(GridCell(row, column), oldMain) >= 0 && oldMain == GridCell(row, column))
                DW_CHECK(CleanImmediateTicks(oldMain));
            if (m_bOperandsOpen)
                CloseOperands(0);
            DW_CHECK(OpenOperands(m_CurrentPou, m_nCurrentNetwork, row, column, 0));
            // The operands are moved out before the cache is closed, and the marks are copied
            // below for the same reason. All this has to come before DeleteElementPrivate, since
            // afterwards there is no box left to read them from.
            keptOperands = std::move(m_apOperands);
            CloseOperands(0);
            DW_CHECK(OpenTicks(GridCell(row, column), 0));
            keptTicks = m_aTickSets[0];
            CloseTicks(0);
        }
        GRID_CELL_LOCATION old = GridCell(row, column);
        DW_CHECK(DeleteElementPrivate(old));
    }
    // A box without pins still takes one row, hence the minimum of 1. row + height may equal
    // GRID_MAX_ROWS: the box then ends on the last grid row.
    if (row + std::max(height, 1) > GRID_MAX_ROWS)
        return SC_LAD_TOO_MANY_ROWS;
    // The cells of the box.
    std::vector<std::pair<int, PdGridMatrixElement>> cells;
    // Each entry pairs a grid row with the cell for it, from the top down. The column is left out
    // because all cells of a box share one.
    if (instId == 4)
    {
        cells.emplace_back(row - 1, *m_pEmptyTitle);
        cells.emplace_back(row, *m_pEnEno);
    }
    else if (height == 0)
    {
        PdGridMatrixElement body(*m_pBoxBody);
        // With no pins the single row is both the upper and the lower end of the box, so it gets
        // both edge points and the title.
        body.SetBoxTopPoint(2);
        body.SetBoxBottomPoint(3);
        body.SetTextString_1(0, title, GRID_ALIGN_CENTER);
        cells.emplace_back(row, body);
    }
    else
    {
        int count = 0;
        DW_CHECK(signature->GetParameterCount(&count));
        for (int i = 0; i < height; ++i)
        {
            PdGridMatrixElement cell(i < m ? *m_pBoxPin : *m_pBoxBody);
            // Exactly one cell of a box carries a bottom point, its last. ChangeInstructionId
            // walks down the column until it meets that point, so a box without one would send it
            // on into whatever lies below.
            if (i == height - 1)
                cell.SetBoxBottomPoint(3);
            cells.emplace_back(row + i, cell);
        }
        if (bFunctionBlock)
            cells.front().second.SetBoxTopPoint(2);
        // Inputs fill the rows from the first one down in signature order, and value outputs start
        // below the Boolean rows. With m = 1, three inputs take rows 0, 1 and 2, the Boolean
        // output row 0 and the value output row 1. Boolean inputs land on the Boolean rows because
        // the signature is expected to list them first; nothing here sorts them.
        int inputRow = 0;
        int valueOutRow = m;
        // Parameter 0 of a function block is the instance operand, which is shown above the box
        // and gets no pin, so the loop starts at 1 for a block.
        for (int p = bFunctionBlock; p < count; ++p)
        {
            CComBSTR name;
            eSIGZel_VAR_TYPE varType = eSIGZel_VAR_TYPE(0);
            DWORD types = 0;
            DW_CHECK(signature->GetParameterName(p, &name));
            DW_CHECK(signature->GetParameterVarType(p, &varType));
            DW_CHECK(signature->GetParameterDataTypes(p, &types));
            const CString text = TextOf(name);
            if (static_cast<int>(varType) <= 1)
            {
                PdGridMatrixElement& cell = cells[static_cast<size_t>(inputRow++)].second;
                cell.SetTextString_1(0, text, GRID_ALIGN_LEFT);
                // The tick is what makes a row a pin: tick 1 on the left, tick 2 on the right.
                // ValidateNetwork, OpenPOU and the joining methods find inputs and outputs by it,
                // not by the text.
                cell.SetTick_1(0, GRID_TICK_PIN);
            }
            else
            {
                const int r = IsPowerFlowMask(types) ? 0 : valueOutRow++;
                PdGridMatrixElement& cell = cells[static_cast<size_t>(r)].second;
                cell.SetTextString_2(0, text, GRID_ALIGN_RIGHT);
                cell.SetTick_2(0, GRID_TICK_PIN);
            }
        }
        PdGridMatrixElement& first = cells.front().second;
        if (bFunctionBlock)
        {
            // A function block has no title row. Its name goes into the first free text place: the
            // left and then the right of the first row, then the right of the second row.
            if (first.IsTextEmpty_1(0))
                first.SetTextString_1(0, title, GRID_ALIGN_CENTER);
            else if (first.IsTextEmpty_2(0))
                first.SetTextString_2(0, title, GRID_ALIGN_RIGHT);
            else if (cells.size() > 1)
                cells[1].second.SetTextString_2(0, title, GRID_ALIGN_RIGHT);
            else
            {
                // A block of one pin row with both its pins named (the edge boxes P and N) shows
                // its name in a row of its own below them, where a taller block has it.
                first.SetBoxBottomPoint(0);
                PdGridMatrixElement below(*m_pBoxBody);
                below.SetBoxBottomPoint(3);
                below.SetTextString_2(0, title, GRID_ALIGN_RIGHT);
                cells.emplace_back(row + 1, below);
                // The extra row has to be counted, because PrepareArraysForBox makes room by this
                // height, and the limit tested earlier was for one row less.
                ++height;
                if (row + height > GRID_MAX_ROWS)
                    return SC_LAD_TOO_MANY_ROWS;
            }
        }
        else if (first.IsTextEmpty_1(0) && first.IsTextEmpty_2(0))
        {
            // With no pin named on the first row, the title can stand there and no row is added
            // above.
            first.SetTextString_1(0, title, GRID_ALIGN_CENTER);
            first.SetBoxTopPoint(2);
        }
        else
        {
            PdGridMatrixElement top(*m_pBoxBody);
            top.SetBoxTopPoint(2);
            top.SetTextString_1(0, title, GRID_ALIGN_CENTER);
            // The title row goes in front, one row above the main row. Inserting moves the cells,
            // so the reference first must not be used after this.
            cells.insert(cells.begin(), {row - 1, top});
        }
    }
    // The box is staged in its column, the grid makes room for it, and it is merged.
    ClearInstArray();
    for (auto& [r, cell] : cells)
    {
        // Each row carries the instruction of the whole box, so that a method given any cell of it
        // can tell what the box is.
        cell.SetInstID(instId);
        cell.SetSubID(subId);
        // The mark that was copied with the box goes to its first input row, and only where that
        // row has an input pin at all.
        if (bPasted && r == row)
        {
            if (m_nPastedTick1 != 0 && cell.GetTick_1(0) != 0)
                cell.SetTick_1(0, m_nPastedTick1);
        }
        // The staged cells are owned by m_apInst until MergeElement takes them out. Each way out
        // from here on clears the array, so that none of them turns up in a later placement.
        m_apInst[r][column] = new (std::nothrow) PdGridMatrixElement(cell);
        if (m_apInst[r][column] == nullptr)
        {
            ClearInstArray();
            return SC_DW_NO_MEMORY;
        }
    }
    // Of the box's rows, this many take Boolean inputs and may be moved to rows where signals
    // arrive. The rest simply follow them. A box without pins has none.
    const BYTE booleanRows = height > 0 ? B(pi) : 0;
    LONG status = PrepareArraysForBox(row, column, B(std::max(height, 1)), booleanRows, bPowerIn, bPowerOut);
    if (status < 0)
    {
        ClearInstArray();
        return status;
    }
    // PrepareArraysForBox may have moved the box to the right to keep clear of a line. The target
    // is taken over afterwards, so that all later steps and the caller work with the cell where
    // the box really stands.
    target = GridCell(row, column);
    // A wire from a box output one free cell on the left is drawn before the box stands there.
    if (bJoin && bPowerIn)
        status = JoinBoxes(target);
    if (status >= 0)
        status = MergeBox(target, signature, instId == 4 ? 1 : 0, bPasted);
    ClearInstArray();
    DW_CHECK(status);
    if (instId != 4)
    {
        // All operands are created first and the ones that wires or neighbouring boxes stand in
        // for are removed afterwards by DeleteCoveredOperands. That needs the merged box in the
        // grid.
        DW_CHECK(CreateAndStoreOperands(row, column, signature));
        // Pins that a wire or a box output feeds, or that a wire or box takes, carry no operand.
        PdOperandList* pList = nullptr;
        DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, row, column, pList));
        const int operands = pList != nullptr ? pList->GetCount() : 0;
        for (int n = 0; n < operands; ++n)
        {
            CBaseOperand* pOperand = pList->GetAt(static_cast<WORD>(n));
            if (pOperand == nullptr)
                continue;
            DW_CHECK(StoreOperand(row, column, static_cast<WORD>(n), static_cast<COperand>(*pOperand)));
        }
        DW_CHECK(DeleteCoveredOperands(target));
        if (carry)
        {
            // The operand cache holds the replaced box's operands again while they are copied.
            if (m_bOperandsOpen)
                CloseOperands(0);
            // ReplaceOperands works from the open operand cache, so the kept operands are put
            // there and the cache is marked open by hand. It is closed again before the status is
            // looked at, otherwise a failure would leave the old box's operands in it.
            m_apOperands = std::move(keptOperands);
            m_bOperandsOpen = 1;
            const LONG status = ReplaceOperands(row, column, 0);
            CloseOperands(0);
            DW_CHECK(status);
            if (keptTicks.count > 0)
                DW_CHECK(ReplaceTicks(target, keptTicks.ticks, keptTicks.sides, keptTicks.count));
        }
    }
    // The right side is joined last, as JoinBoxesForward starts from a box that is already in the
    // grid. The left side had to be joined before the merge.
    if (bJoin && bPowerOut)
        DW_CHECK(JoinBoxesForward(target));
    BYTE tracked = column;
    // Blocked cells are cleared up from one column left of the box to three right of it. This can
    // shift columns, and tracked follows the box, so the target is set again from it.
    DW_CHECK(ResolveBlocking(B(column > 0 ? column - 1 : 0), B(column + 3), tracked));
    target = GridCell(row, tracked);
    if (bJoin)
        DW_CHECK(ExtendPowerFlow(target, 0));
    // Power flow is worked out once at the end, over the final positions of the box and its wires.
    return UpdatePowerFlow();
}

LONG PdFbdDataMgr::SetElementInst(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& target, WORD instId, WORD subId,
                                  Pd_EDIT_MODE mode, GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle,
                                  int bPasted, int bConvertLanguage, int bJoin, int bCreateAnew, int bCheck)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCursor == nullptr || pRectangle == nullptr)
                return SC_DW_NULL;
            // From here on the second argument of AbortFunction tells whether a record is open: 0
            // up to RecordOn, 1 after it. A new exit has to follow this, or a failed change would
            // not be closed as such.
            if (m_bStatusOn)
                return AbortFunction(SC_FBD_STATUS_ON, 0);
            if (target.row >= GRID_MAX_ROWS || target.column >= GRID_MAX_COLUMNS)
                return AbortFunction(SC_FBD_RANGE, 0);
            LONG status = bConvertLanguage ? EnsureFbd(pou, network, target) : OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            if (m_pEmptyCell == nullptr || m_pBoxPin == nullptr || m_pEnEno == nullptr)
                return AbortFunction(SC_DW_NO_MEMORY, 0);
            m_eEditMode = mode;
            // An element dropped on any row of a box counts as dropped on its main cell, so target
            // itself is replaced by that cell.
            if (IsBox(GraphicOf(m_Grid(target.row, target.column))) && GetInstCell(target, target) < 0)
                return AbortFunction(SC_DW_GRID, 0);
            // A library instruction becomes a call of the project's copy of the library unit.
            const bool bLibrary = instId > 1001;
            int bSymbolsAdded = 0;
            // Whether this is a library instruction is noted before the call, since the ids may be
            // exchanged by it; newId is taken after it for the same reason. Any status other than
            // 0 ends the operation here, not just a negative one.
            if (bLibrary)
            {
                status = g_PrjDataMgr.CreateLibraryDependencies(instId, subId, bSymbolsAdded);
                if (status != 0)
                    return AbortFunction(status, 0);
            }
            WORD newId = instId;
            const PdGridMatrixElement* pOld = m_Grid(target.row, target.column);
            const WORD oldId = pOld != nullptr ? pOld->GetInstID() : 0;
            // Overwriting an AND or OR box by the other family keeps its number of inputs, and
            // so do its operands; dropping the family's first box on one of its own keeps the box.
            WORD switchTo = 0;
            if (mode == PD_EDIT_OVERWRITE && pOld != nullptr && !bPasted)
            {
                // The two families run in parallel, 35 apart. Dropping 50 on an OR box 87 gives 87
                // - 35 = 52, and dropping 85 on 52 gives 87 again. AND box 49 is left out because
                // 49 + 35 = 84 lies below 85, the smallest OR box; it is replaced in the ordinary
                // way.
                if (instId == 50 && IsOrFamily(oldId))
                    switchTo = static_cast<WORD>(oldId - 35);
                else if (instId == 85 && IsAndFamily(oldId) && oldId >= 50)
                    switchTo = static_cast<WORD>(oldId + 35);
                else if ((instId == 120 && oldId == 121) || (instId == 121 && oldId == 120))
                    switchTo = instId;
                else if (!bCreateAnew && ((instId == 50 && IsAndFamily(oldId)) || (instId == 85 && IsOrFamily(oldId))))
                    newId = oldId;
            }
            status = RecordOn(EditPath(target.row, target.column), EDT_SET_ELEM);
            if (status < 0)
                return AbortFunction(status, 0);
            if (switchTo != 0)
            {
                // A switch rewrites title and instruction in place, so operands, wires and marks
                // are not touched. It ends with its own RecordOff and returns the box's rectangle
                // without the operand cells.
                status = ChangeInstructionId(target, switchTo);
                if (status >= 0)
                    status = RecordOff();
                if (status < 0)
                    return AbortFunction(status, 1);
                *pCursor = target;
                return SizeCursor(pou, network, target, pRectangle, 0);
            }
            status = CreateInstruction(target, newId, subId, bJoin, bPasted, bCheck);
            if (status < 0)
                return AbortFunction(status, 1);
            *pCursor = target;
            // For a box the cursor stays on its main cell. For a wire subId gives the direction in
            // which the cursor moves on.
            UpdateCursor(pCursor, GraphicOf(m_Grid(target.row, target.column)), subId);
            DW_CHECK(SizeCursor(pou, network, target, pRectangle, 0));
            WidenRectangle(*pRectangle);
            // A pasted element leaves the transaction open: the paste stores its operands and
            // marks in it and ends it.
            if (!bPasted)
            {
                status = RecordOff();
                if (status < 0)
                    return AbortFunction(status, 1);
            }
            if (!bLibrary)
                return 0;
            // A placed library instruction does not end with 0: the status says that it was
            // placed, or that symbols were added for it as well.
            return bSymbolsAdded ? SC_LAD_LIB_SYMBOLS_ADDED : SC_LAD_LIB_PLACED;
        });
}

// Answers whether a box could be placed, using the checks of CreateInstruction without starting a
// record or creating a box. A refusal by CanPlaceBox is an answer in pCanDrop, not an error; an
// error is returned for a bad cell or for an instruction that cannot be a box.
LONG PdFbdDataMgr::CanDropInstruction(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId,
                                      Pd_EDIT_MODE mode, int* pCanDrop)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCanDrop == nullptr)
                return SC_DW_NULL;
            *pCanDrop = 0;
            m_eEditMode = mode;
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return AbortFunction(SC_FBD_RANGE, 0);
            if (IsBox(GraphicOf(m_Grid(cell.row, cell.column))) && GetInstCell(cell, cell) < 0)
                return AbortFunction(SC_DW_GRID, 0);
            // Wires and instruction 4 are not asked about here, although SetElementInst can place
            // both.
            if (instId == 0 || instId == 1 || instId == 4)
                return AbortFunction(SC_FBD_RANGE, 0);
            BYTE row = cell.row;
            BYTE column = cell.column;
            // A library instruction will end up as a call, so the check is made for instruction
            // 1001. Nothing is copied into the project for the question alone.
            if (instId > 1001)
            {
                *pCanDrop = CanPlaceBox(row, column, 1001, 0, 0, 0) == 0 ? 1 : 0;
                return 0;
            }
            CComPtr<ISigZelSignature> signature;
            eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_CONTACT;
            status = GetSignature(instId, subId, signature);
            if (status >= 0)
                status = signature->GetInstructionType(&type);
            if (status < 0)
                return AbortFunction(status, 0);
            if (type != eSIGZel_INST_TYPE_FUNCTION && type != eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE)
                return AbortFunction(SC_DW_LANGUAGE, 0);
            int bPowerIn = 0;
            int bPowerOut = 0;
            GetInstructionPowerFlows(signature, instId, bPowerIn, bPowerOut);
            // The box needs a row above its main row for its title or instance operand, so at the
            // top edge the place tested is row 1.
            if (row == 0)
                row = 1;
            *pCanDrop = CanPlaceBox(row, column, instId, subId, bPowerIn, bPowerOut) == 0 ? 1 : 0;
            return 0;
        });
}

// Draws a vertical line between the cell and its neighbour above or below, and stores one half of
// it in each of the two cells. Both must therefore be changed together. The first refusals depend
// on the arguments alone and come before EnsureFbd, so they do not change the network's language.
LONG PdFbdDataMgr::SetVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction,
                               GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCursor == nullptr || pRectangle == nullptr)
                return SC_DW_NULL;
            if (m_bStatusOn)
                return SC_FBD_STATUS_ON;
            const BYTE r = cell.row;
            const BYTE c = cell.column;
            if (direction == 0 || direction == 3 || r > 31 || c > 31)
                return SC_FBD_RANGE;
            // A line may stand in neither the first nor the last column, and at the top and bottom
            // rows there is no neighbour in the direction asked for.
            if (c == 0)
                return ZelResult(0xA0000204);
            if (c == 31)
                return SC_LAD_LAST_COLUMN_VERTICAL;
            if (r == 0 && direction == GRID_VERT_UP)
                return SC_LAD_VERTICAL_UP_ROW0;
            if (r == 31 && direction == GRID_VERT_DOWN)
                return SC_LAD_VERTICAL_DOWN_LAST;
            LONG status = EnsureFbd(pou, network, cell);
            if (status < 0)
                return AbortFunction(status, 0);
            const BYTE o = B(direction == GRID_VERT_UP ? r - 1 : r + 1);
            // Both ends are checked before the record starts. A box at either end, or a cell that
            // cannot lie on a line, ends the operation with nothing of the line drawn.
            for (BYTE row : {r, o})
            {
                const GRID_GRAPHIC graphic = GraphicOf(m_Grid(row, c));
                if (IsBox(graphic))
                    return AbortFunction(SC_LAD_VERTICAL_ON_BOX, 0);
                if (graphic != NO_ELEMENT && graphic != HORIZONTAL && graphic != POWER_FLOW_REQUIRED)
                    return AbortFunction(SC_DW_LANGUAGE, 0);
                int bBelow = 0, bLeft = 0, bRight = 0;
                GRID_TICK_TYPE tick2 = 0, tick1 = 0;
                GetAllBlocks(row, c, bBelow, bLeft, bRight, tick2, tick1);
                if (bBelow)
                    return AbortFunction(ZelResult(0xA0000201), 0);
            }
            status = RecordOn(EditPath(r, c), EDT_SET_VERTICAL);
            if (status < 0)
                return AbortFunction(status, 0);
            auto body = [&]() -> LONG
            {
                // A box right beside the line in either row is pushed one column to the right,
                // which leaves a free cell between the line and the box for an operand or a wire.
                if (IsBox(GraphicOf(m_Grid(r, c + 1))) || IsBox(GraphicOf(m_Grid(o, c + 1))))
                {
                    BYTE rows = 0;
                    BYTE columns = 0;
                    GetNetworkDimensions(rows, columns);
                    DW_CHECK(CanInsertColumns(c + 1, 1, rows, columns));
                    DW_CHECK(InsertColumn(c + 1, 1, rows, columns));
                }
                for (BYTE row : {r, o})
                {
                    // The vertical type is kept in a grid element, so an end without one is given
                    // an empty cell to hold it.
                    if (m_Grid(row, c) == nullptr && !m_Grid.AddElement(m_pEmptyCell, row, c))
                        return SC_DW_NO_MEMORY;
                }
                PdGridMatrixElement* pHere = m_Grid(r, c);
                PdGridMatrixElement* pOther = m_Grid(o, c);
                const GRID_VERTICAL here = pHere->GetVerticalType();
                const GRID_VERTICAL other = pOther->GetVerticalType();
                // 1 is a line up, 2 a line down and 3 both. Drawing up from a cell that has a line
                // down gives 3 there. The cell above gets 2, or 3 if it already had a line up.
                const GRID_VERTICAL newHere =
                    direction == GRID_VERT_UP ? (here == 2 || here == 3 ? 3 : 1) : (here == 1 || here == 3 ? 3 : 2);
                const GRID_VERTICAL newOther =
                    direction == GRID_VERT_UP ? (other == 1 || other == 3 ? 3 : 2) : (other == 2 || other == 3 ? 3 : 1);
                // A cell that merely called for power flow becomes a real wire when it gains a
                // line. The whole cell is assigned, so this must come before the new vertical type
                // is set.
                if (newHere != here && pHere->GetElementType() == POWER_FLOW_REQUIRED)
                    *pHere = *m_pHorizontal;
                pHere->SetVerticalType(newHere);
                pOther->SetVerticalType(newOther);
                // The rectangle covers both ends from top to bottom, whichever way the line was
                // drawn. The cursor goes to the far end, so that repeating the command continues
                // the line.
                pRectangle->start.network = pRectangle->end.network = m_nCurrentNetwork;
                pRectangle->start.area = pRectangle->end.area = GRID_AREA_CELLS;
                pRectangle->start.cell = GridCell(std::min(r, o), c);
                pRectangle->end.cell = GridCell(std::max(r, o), c);
                *pCursor = GridCell(o, c);
                DW_CHECK(StoreGridCell(r, c));
                DW_CHECK(StoreGridCell(o, c));
                // A signal source on the left of the row is joined by a wire.
                for (int k = c - 1; k >= 1; --k)
                {
                    const PdGridMatrixElement* pLeft = m_Grid(r, k);
                    if (pLeft == nullptr)
                        continue;
                    DWORD types = 0;
                    WORD number = 0;
                    GRID_ALIGN side = 0;
                    bool join = false;
                    if (IsBox(pLeft->GetElementType()) && GetDataType(r, B(k + 1), B(k), types, number, side) >= 0)
                    {
                        // A box pin right beside the line is joined whatever its type. From
                        // further away the output must be Boolean and must still have its initial
                        // operand, so a filled-in operand keeps the wire from being drawn.
                        if (k == c - 1)
                            join = true;
                        else if (IsPowerFlowMask(types))
                        {
                            GRID_CELL_LOCATION leftMain;
                            DW_CHECK(GetInstCell(GridCell(r, k), leftMain));
                            PdOperandList* pList = nullptr;
                            DW_CHECK(m_pObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, leftMain.row,
                                                            leftMain.column, pList));
                            const CBaseOperand* pOperand =
                                pList != nullptr && number < pList->GetCount() ? pList->GetAt(number) : nullptr;
                            join = pOperand != nullptr && IsInitialOperand(static_cast<COperand>(*pOperand));
                        }
                    }
                    else if (pLeft->GetElementType() == POWER_FLOW_REQUIRED)
                        join = true;
                    // CreateHorizontal keeps the vertical line that was just stored in this cell,
                    // because the staged wire takes over the vertical type of an empty cell.
                    if (join && GraphicOf(m_Grid(r, c)) != HORIZONTAL)
                        DW_CHECK(CreateHorizontal(GridCell(r, c)));
                    break;
                }
                DW_CHECK(UpdatePowerFlow());
                return RecordOff();
            };
            status = body();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// Gives the extent of the element at a cell: the cell itself, or for a box the column from its top
// to its bottom row. Operand cells are not included; WidenRectangle and SizeVisibleRectangle add
// them. With bOpen 0 the network must be open already, because the grid and m_nCurrentNetwork are
// read as they stand.
LONG PdFbdDataMgr::SizeCursor(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* pRectangle,
                              int bOpen)
{
    if (pRectangle == nullptr)
        return AbortFunction(SC_DW_NULL, 0);
    if (bOpen)
        DW_CHECK(OpenNetwork(pou, network));
    pRectangle->start.network = pRectangle->end.network = m_nCurrentNetwork;
    pRectangle->start.area = pRectangle->end.area = GRID_AREA_CELLS;
    pRectangle->start.cell = pRectangle->end.cell = cell;
    const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
    if (pCell == nullptr || !IsBox(pCell->GetElementType()))
        return 0;
    GRID_CELL_LOCATION mainCell;
    LONG status = GetInstCell(cell, mainCell);
    if (status < 0)
        return AbortFunction(status, 0);
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_FBD_RANGE;
    GRID_CELL_LOCATION top;
    status = GetSpineTop(mainCell, top);
    GRID_CELL_LOCATION bottom;
    if (status >= 0)
        status = GetSpineBottom(mainCell, bottom);
    if (status < 0)
        return AbortFunction(SC_DW_GRID, 0);
    pRectangle->start.cell = top;
    pRectangle->end.cell = bottom;
    return 0;
}

// Like SizeCursor, but with the operand cells: one column on each side of a box and, for a
// function block, the row of its instance operand above. Unlike WidenRectangle it also widens a
// box of a single row.
LONG PdFbdDataMgr::SizeVisibleRectangle(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                        GRID_RECTANGLE* pRectangle, int bOpen)
{
    if (pRectangle == nullptr)
        return AbortFunction(SC_DW_NULL, 0);
    if (bOpen)
        DW_CHECK(OpenNetwork(pou, network));
    GRID_CELL_LOCATION mainCell;
    // A cell from which no box can be found is measured as itself, so an empty cell or a wire is
    // no error.
    if (GetInstCell(cell, mainCell) < 0 || m_Grid(mainCell.row, mainCell.column) == nullptr)
        mainCell = cell;
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || !IsBox(pMain->GetElementType()))
        return SizeCursor(pou, network, cell, pRectangle, 0);
    DW_CHECK(SizeCursor(pou, network, mainCell, pRectangle, 0));
    if (pRectangle->start.cell.column > 0)
        --pRectangle->start.cell.column;
    if (pRectangle->end.cell.column < GRID_MAX_COLUMNS - 1)
        ++pRectangle->end.cell.column;
    // Calls and instruction 4 have no instance row, and the signature server is not asked about
    // them.
    if (pMain->GetInstID() == 1001 || pMain->GetInstID() == 4)
        return 0;
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
    const HRESULT hr =
        g_pISigServer ? g_pISigServer->GetInstructionType(pMain->GetInstID(), pMain->GetSubID(), &type) : SC_DW_GRID;
    if (FAILED(hr))
        return AbortFunction(hr, 0);
    if (type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE && pRectangle->start.cell.row > 0)
        --pRectangle->start.cell.row;
    return 0;
}

// Checks the open network in two passes and shows the result if asked to. The first visits each
// box once, at its main cell, and checks its operands and its spine. The second checks for each
// pin that the cell beside it yields a data type. An inconsistency gives an error status.
LONG PdFbdDataMgr::ValidateNetwork(const Pd_ID& pou, WORD network, int bShowMessage)
{
    return Guarded(
        [&]() -> LONG
        {
            DW_CHECK(OpenNetwork(pou, network));
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            int confirmed = 0;
            for (int r = 0; r < rows; ++r)
            {
                for (int c = 0; c < columns; ++c)
                {
                    GRID_CELL_LOCATION mainCell;
                    if (!IsBox(GraphicOf(m_Grid(r, c))) || GetInstCell(GridCell(r, c), mainCell) < 0 ||
                        mainCell != GridCell(r, c))
                        continue;
                    // A network with an illegal call is not checked any further, and the return
                    // value is still 0: the message, if wanted, is the only sign of it.
                    if (m_Grid(r, c)->GetInstID() == 1001 && ValidateCallAt(B(r), B(c)) < 0)
                    {
                        if (bShowMessage)
                            ShowFbdMessage("Cannot validate networks with illegal POU references.");
                        return 0;
                    }
                    if (m_bOperandsOpen)
                        CloseOperands(0);
                    DW_CHECK(OpenOperands(pou, network, B(r), B(c), 0));
                    LONG status = 0;
                    // Each operand slot must have a place in the grid, even one without an
                    // operand, while the number shown at the end counts filled slots alone.
                    for (size_t n = 0; n < m_apOperands.size() && status >= 0; ++n)
                    {
                        GRID_CELL_LOCATION location;
                        status = GetOperandLocation(B(r), B(c), static_cast<WORD>(n), location);
                        if (status >= 0 && m_apOperands[n] != nullptr)
                            ++confirmed;
                    }
                    // The cache is closed before the status is tested, so a slot without a place
                    // does not leave it open.
                    CloseOperands(0);
                    DW_CHECK(status);
                    // The two results are not used. The calls are made for their status, which
                    // fails for a box whose rows do not hang together.
                    BYTE lowest = 0;
                    GRID_CELL_LOCATION bottom;
                    DW_CHECK(GetLowestInsertRow(mainCell, lowest));
                    DW_CHECK(GetSpineBottom(mainCell, bottom));
                }
            }
            for (int r = 0; r < rows; ++r)
            {
                for (int c = 0; c < columns; ++c)
                {
                    const PdGridMatrixElement* pCell = m_Grid(r, c);
                    if (pCell == nullptr || !IsBox(pCell->GetElementType()) ||
                        (pCell->GetElementType() == BOX_POWER && pCell->GetInstID() == 4))
                        continue;
                    DWORD types = 0;
                    WORD number = 0;
                    GRID_ALIGN side = 0;
                    // The operand of an input is one cell to the left, so an input in column 0 is
                    // an error in itself. The column test comes first and keeps c - 1 from being
                    // formed there; the outputs below are treated in the same way at the last
                    // column.
                    if (pCell->GetTick_1(0) != 0 &&
                        (c == 0 || GetDataType(B(r), B(c - 1), B(c), types, number, side) < 0))
                        return SC_DW_GRID;
                    if (pCell->GetTick_2(0) != 0 &&
                        (c + 1 >= GRID_MAX_COLUMNS || GetDataType(B(r), B(c + 1), B(c), types, number, side) < 0))
                        return SC_DW_GRID;
                }
            }
            if (bShowMessage)
            {
                CString text;
                text.Format("VALID NETWORK \nConfirmed operands: %d", confirmed);
                ShowFbdMessage(text);
            }
            return 0;
        });
}

// ---- Inputs of the AND and OR boxes ----------------------------------------------------------

LONG PdFbdDataMgr::InstructionCanExpand(WORD instId, int bGrow, int& bCan, WORD& newId)
{
    // Each number of inputs is an instruction of its own, so one input more or less means the next
    // or the previous id: 50 becomes 51 or 49. AND boxes end at 49 and 80, OR boxes at 85 and 115.
    // For other instructions bCan stays 0, the status is 0, and newId is not set.
    bCan = 0;
    if (!IsAndFamily(instId) && !IsOrFamily(instId))
        return 0;
    if (bGrow)
    {
        if (instId == 80 || instId == 115)
            return SC_FBD_MOST_INPUTS;
        newId = static_cast<WORD>(instId + 1);
    }
    else
    {
        if (instId == 49 || instId == 85)
            return SC_FBD_FEWEST_INPUTS;
        newId = static_cast<WORD>(instId - 1);
    }
    bCan = 1;
    return 0;
}

LONG PdFbdDataMgr::CanAddRemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int& bCanAdd,
                                              int& bCanRemove)
{
    return Guarded(
        [&]() -> LONG
        {
            // Both answers start as no, so cells outside the grid, empty cells and other boxes
            // need no further handling.
            bCanAdd = bCanRemove = 0;
            DW_CHECK(OpenNetwork(pou, network));
            if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return 0;
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            if (pCell == nullptr)
                return 0;
            GRID_CELL_LOCATION bottom;
            DW_CHECK(GetSpineBottom(cell, bottom));
            const WORD id = pCell->GetInstID();
            if (!IsAndFamily(id) && !IsOrFamily(id))
                return 0;
            bCanAdd = id != 80 && id != 115 ? 1 : 0;
            // An input can be added from any row of the box, but removed from its bottom row
            // alone, since it is the last input that goes.
            bCanRemove = id != 49 && id != 85 && bottom == cell ? 1 : 0;
            return 0;
        });
}

// Turns a box into another instruction of the same build by rewriting its title and the id in each
// row, from the top to the row with the bottom point. It adds and removes no rows and no operands.
// The bottom point must be in the right place beforehand; running into anything but a box row
// before it is an error.
LONG PdFbdDataMgr::ChangeInstructionId(GRID_CELL_LOCATION cell, WORD newId)
{
    GRID_CELL_LOCATION mainCell;
    GRID_CELL_LOCATION top;
    DW_CHECK(GetInstCell(cell, mainCell));
    DW_CHECK(GetSpineTop(mainCell, top));
    CComBSTR name;
    DW_CHECK(g_pISigServer->GetSignatureName(newId, 0, &name));
    m_Grid(top.row, top.column)->SetTextString_1(0, TextOf(name), GRID_ALIGN_CENTER);
    for (int r = top.row; r < GRID_MAX_ROWS; ++r)
    {
        PdGridMatrixElement* pCell = m_Grid(r, top.column);
        if (pCell == nullptr || !IsBox(pCell->GetElementType()))
            return SC_DW_GRID;
        pCell->SetInstID(newId);
        DW_CHECK(StoreGridCell(B(r), top.column));
        if (pCell->GetBoxBottomPoint() != 0)
            return 0;
    }
    return SC_DW_GRID;
}

// Moves one operand of a box to another number, as needed when the output moves up to make way for
// a new input. If the slot is empty, a fresh initial operand for the target parameter is stored
// instead. A source beyond the list leaves everything as it is.
LONG PdFbdDataMgr::MoveOperand(GRID_CELL_LOCATION mainCell, WORD instId, WORD source, WORD target)
{
    if (m_bOperandsOpen)
        CloseOperands(0);
    if (OpenOperands(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, 0) < 0)
        return SC_FBD_RANGE;
    if (source >= m_apOperands.size())
        return CloseOperands(0);
    COperand operand;
    if (m_apOperands[source] != nullptr)
        operand = *m_apOperands[source];
    else
    {
        CComPtr<ISigZelParameter> parameter;
        LONG status = GetFormalParameterOfInstruction(instId, 0, target, &parameter);
        int bPowerFlow = 0;
        if (status >= 0)
            status = CreateInitialOperand(parameter, operand, bPowerFlow);
        if (status < 0)
        {
            CloseOperands(0);
            return status;
        }
        operand.m_dwFlags |= 2;
    }
    // The operand has been copied by value, so the cache can be closed before storing. The target
    // is written first and the source deleted last, so a failed store does not lose the operand.
    CloseOperands(0);
    DW_CHECK(StoreOperand(mainCell.row, mainCell.column, target, operand));
    return m_pObjMgr->DeleteOperand(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, source);
}

// The frame that adding and removing a box input share: the checks (a cell where the input
// cannot change only places the cursor there), the box's instruction with the one it becomes,
// its spine, the undo record around the change and the cursor on the box after it. change
// edits the grid; it may move the box (inst) and its bottom cell to the right.
LONG PdFbdDataMgr::ChangeInputCount(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, bool add,
                                    GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle, const InputChange& change)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCursor == nullptr || pRectangle == nullptr)
                return SC_DW_NULL;
            if (m_bStatusOn)
                return AbortFunction(SC_FBD_STATUS_ON, 0);
            int bCanAdd = 0;
            int bCanRemove = 0;
            // A cell where the input count cannot change is not an error: the cursor and the
            // rectangle are set on it and 0 is returned. No record has been started at this point,
            // so nothing appears as an undo step.
            if (CanAddRemoveInputParameter(pou, network, cell, bCanAdd, bCanRemove) < 0 ||
                !(add ? bCanAdd : bCanRemove))
            {
                *pCursor = cell;
                SizeCursor(pou, network, cell, pRectangle, 1);
                return 0;
            }
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            GRID_CELL_LOCATION inst;
            if (GetInstCell(cell, inst) < 0)
                return AbortFunction(SC_FBD_RANGE, 0);
            const PdGridMatrixElement* pInst = m_Grid(inst.row, inst.column);
            if (pInst == nullptr)
                return AbortFunction(SC_DW_GRID, 0);
            int bCan = 0;
            WORD newId = 0;
            status = InstructionCanExpand(pInst->GetInstID(), add ? 1 : 0, bCan, newId);
            if (status < 0 || !bCan)
                return AbortFunction(status < 0 ? status : SC_FBD_RANGE, 0);
            GRID_CELL_LOCATION bottom;
            status = GetSpineBottom(inst, bottom);
            if (status < 0)
                return AbortFunction(status, 0);
            // A new input takes at least one more row, so a box that ends on the last grid row
            // cannot grow.
            if (add && bottom.row >= GRID_MAX_ROWS - 1)
                return AbortFunction(SC_LAD_TOO_MANY_ROWS, 0);
            status = RecordOn(EditPath(inst.row, inst.column), EDT_SET_ELEM);
            if (status < 0)
                return AbortFunction(status, 0);
            auto body = [&]() -> LONG
            {
                // inst is read after the change, because the change may have shifted the box.
                // Taking the rectangle or the cursor earlier would point them at the old column.
                DW_CHECK(change(inst, bottom, newId));
                DW_CHECK(SizeCursor(pou, network, inst, pRectangle, 0));
                WidenRectangle(*pRectangle);
                *pCursor = inst;
                DW_CHECK(UpdatePowerFlow());
                return RecordOff();
            };
            status = body();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

LONG PdFbdDataMgr::AddInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                     GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle)
{
    // The change works in stages: keep clear of a box on the left, choose the row, extend the
    // spine down to it, put the new input there, renumber the operands, and finally give lines and
    // wires beside the new rows their space. It runs inside the record of ChangeInputCount, so an
    // error at any stage may simply be returned.
    return ChangeInputCount(
        pou, network, cell, true, pCursor, pRectangle,
        [&](GRID_CELL_LOCATION& inst, GRID_CELL_LOCATION& bottom, WORD newId) -> LONG
        {
            BYTE rows = 0;
            BYTE columns = 0;
            // Spacing from a box on the left whose outputs reach below this box.
            if (inst.column > 0 && GraphicOf(m_Grid(bottom.row, inst.column - 1)) == BOX_POWER)
            {
                GRID_CELL_LOCATION leftMain;
                GRID_CELL_LOCATION leftBottom;
                if (GetInstCell(GridCell(bottom.row, inst.column - 1), leftMain) < 0 ||
                    GetSpineBottom(leftMain, leftBottom) < 0)
                    return SC_DW_GRID;
                bool outputBelow = false;
                // Output pins of the left box below this box would lie right beside the new rows.
                // One column in between gives them back their operand cells. inst and bottom move
                // together, since they are cells of the same box.
                for (int r = bottom.row + 1; r <= leftBottom.row; ++r)
                    outputBelow = outputBelow || m_Grid(r, inst.column - 1)->GetTick_2(0) != 0;
                if (outputBelow)
                {
                    GetNetworkDimensions(rows, columns);
                    if (CanInsertColumns(inst.column, 1, rows, columns) < 0 ||
                        InsertColumn(inst.column, 1, rows, columns) < 0)
                        return SC_FBD_NO_ROOM_FOR_INPUT;
                    ++inst.column;
                    ++bottom.column;
                }
            }
            // The row of the new input: the first row below the box where a signal ends
            // on the left, else a free row, else a row made for it.
            const int next = bottom.row + 1;
            GetNetworkDimensions(rows, columns);
            // leftLimit is the row just below the first box met on the left, searching from this
            // box's bottom row down. A row inserted there does not cut through that box. It stays
            // -1 when there is none.
            int leftLimit = -1;
            for (int r = bottom.row; r < rows && leftLimit < 0; ++r)
            {
                for (int c = inst.column - 1; c >= 0; --c)
                {
                    if (!IsBox(GraphicOf(m_Grid(r, c))))
                        continue;
                    GRID_CELL_LOCATION otherMain;
                    GRID_CELL_LOCATION otherBottom;
                    if (GetInstCell(GridCell(r, c), otherMain) < 0 || GetSpineBottom(otherMain, otherBottom) < 0)
                        return SC_DW_GRID;
                    leftLimit = otherBottom.row + 1;
                    break;
                }
            }
            int target = -1;
            int remembered = -1;
            auto insertRow = [&](int at) -> LONG
            {
                // The dimensions are read again on each use, because inserting rows or columns
                // changes them.
                GetNetworkDimensions(rows, columns);
                if (CanInsertRows(at, 1, rows, columns) < 0)
                    return SC_FBD_NO_ROOM_FOR_INPUT;
                return InsertRow(at, 1, rows, columns) < 0 ? SC_FBD_NO_ROOM_FOR_INPUT : 0;
            };
            for (int r = next; r < rows && target < 0; ++r)
            {
                const LAD_ROW_STATUS rowStatus = GetRowStatus(B(r), inst.column);
                // A row where a signal arrives is taken at once. The first free row is only
                // remembered, so a signal further down still wins. A blocked row is taken when no
                // free row came before it and a line runs on below its left cell.
                if (rowStatus == LAD_ROW_FEEDS)
                    target = r;
                else if (rowStatus == LAD_ROW_FREE)
                    remembered = remembered < 0 ? r : remembered;
                else if (rowStatus == LAD_ROW_BLOCKED)
                {
                    int bBelow = 0, bLeft = 0, bRight = 0;
                    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
                    GetAllBlocks(B(r), B(inst.column - 1), bBelow, bLeft, bRight, tick2, tick1);
                    if (remembered < 0 && bBelow)
                        target = r;
                }
                else
                {
                    // An occupied row ends the search. A remembered free row is used if there is
                    // one; otherwise a row is inserted below the left box if that lies no lower
                    // than this row, or else right below the bottom row when the obstacle is
                    // there.
                    if (remembered >= 0)
                        target = remembered;
                    else if (leftLimit >= 1 && leftLimit <= r)
                    {
                        DW_CHECK(insertRow(leftLimit));
                        target = leftLimit;
                    }
                    else if (r == next)
                    {
                        DW_CHECK(insertRow(next));
                        target = next;
                    }
                    else
                        target = next;
                    break;
                }
                GetNetworkDimensions(rows, columns);
                // At the last row in use, the row after it becomes the choice if none was
                // remembered: with five rows in use, that is row 5. At the very end of the grid
                // there is no such row, and the row below the box is tried.
                if (target < 0 && r == rows - 1)
                    remembered = r == GRID_MAX_ROWS - 1 ? next : (remembered < 0 ? r + 1 : remembered);
            }
            if (target < 0)
                target = remembered >= 0 ? remembered : next;
            if (target >= GRID_MAX_ROWS)
                return SC_LAD_TOO_MANY_ROWS;
            // A cell that the new rows would overwrite is no place for them.
            for (int r = next; r <= target; ++r)
            {
                const GRID_GRAPHIC there = GraphicOf(m_Grid(r, inst.column));
                if (IsBox(there) || there == HORIZONTAL || VerticalOf(m_Grid(r, inst.column)) != 0)
                    return SC_FBD_NO_ROOM_FOR_INPUT;
            }
            PdGridMatrixElement* pBottom = m_Grid(bottom.row, bottom.column);
            // The old bottom row becomes an inner row. This has to happen before
            // ChangeInstructionId runs, which would otherwise stop here and leave the new rows
            // out.
            pBottom->SetBoxBottomPoint(0);
            DW_CHECK(StoreGridCell(bottom.row, bottom.column));
            // Rows between the old bottom and the new input are filled with body cells, because
            // the spine must have no gaps. For a bottom row 4 and a target row 7 these are rows 5
            // and 6.
            for (int r = next; r < target; ++r)
            {
                PdGridMatrixElement filler(*m_pBoxBody);
                filler.SetInstID(newId);
                filler.SetSubID(0);
                DW_CHECK(PutCell(filler, B(r), inst.column));
            }
            // An output that now touches the new input directly no longer shows an operand, so the
            // operand of the left box's pin is deleted.
            if (inst.column > 0 && GraphicOf(m_Grid(target, inst.column - 1)) == BOX_POWER)
            {
                GRID_CELL_LOCATION otherMain;
                WORD number = 0;
                GRID_ALIGN side = 0;
                if (GetInstCell(GridCell(target, inst.column - 1), otherMain) >= 0 &&
                    GetOperandNumber(GridOperand(B(target), inst.column, 0), otherMain, number, side) >= 0)
                    DW_CHECK(m_pObjMgr->DeleteOperand(m_CurrentPou, m_nCurrentNetwork, otherMain.row, otherMain.column,
                                                      number));
            }
            // The new input has the number just below that of the output. If the grown box has its
            // output at 3, the input is number 2, which is where the smaller box kept its output.
            const WORD inputNumber = static_cast<WORD>(OutputNumber(newId) - 1);
            PdGridMatrixElement pin(*m_pBoxPin);
            pin.SetInstID(newId);
            pin.SetSubID(0);
            pin.SetBoxBottomPoint(3);
            CComBSTR name;
            CComPtr<ISigZelSignature> signature;
            // The signature is that of the new instruction, as the old one has no parameter for
            // this input.
            DW_CHECK(GetSignature(newId, 0, signature));
            DW_CHECK(signature->GetParameterName(inputNumber, &name));
            pin.SetTextString_1(0, TextOf(name), GRID_ALIGN_LEFT);
            pin.SetTick_1(0, GRID_TICK_PIN);
            DW_CHECK(PutCell(pin, B(target), inst.column));
            // The pin with the new bottom point is in the grid by now, so the walk down the spine
            // ends on it. MoveOperand must follow before anything is stored for the new input,
            // because that number still holds the output's operand.
            DW_CHECK(ChangeInstructionId(inst, newId));
            DW_CHECK(MoveOperand(inst, newId, inputNumber, OutputNumber(newId)));
            FBD_PROVIDER_TYPE provider = 2;
            FBD_CONSUMER_TYPE consumer = 1;
            if (inst.column > 0)
                DW_CHECK(GetCellPowerInfo(B(target), B(inst.column - 1), provider, consumer));
            // Providers 0 and 1 feed the input from the left, and it needs no operand then. In
            // column 0 the starting value 2 stays and an initial operand is stored.
            if (provider != 0 && provider != 1)
            {
                CComPtr<ISigZelParameter> parameter;
                DW_CHECK(GetFormalParameterOfInstruction(newId, 0, inputNumber, &parameter));
                COperand operand;
                int bPowerFlow = 0;
                DW_CHECK(CreateInitialOperand(parameter, operand, bPowerFlow));
                operand.m_dwFlags |= 2;
                DW_CHECK(m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, inst.row, inst.column, inputNumber,
                                                 operand, 0));
            }
            // A line directly on the left of the new input leaves no cell for an operand or wire,
            // so the box is moved one column to the right.
            if (inst.column > 0 && VerticalOf(m_Grid(target, inst.column - 1)) != 0)
            {
                GetNetworkDimensions(rows, columns);
                if (CanInsertColumns(inst.column, 1, rows, columns) < 0 ||
                    InsertColumn(inst.column, 1, rows, columns) < 0)
                    return SC_FBD_NO_ROOM_FOR_INPUT;
                ++inst.column;
            }
            BYTE tracked = inst.column;
            if (ResolveBlocking(B(inst.column > 0 ? inst.column - 1 : 0), B(inst.column + 1), tracked) < 0)
                return SC_LAD_TOO_MANY_COLUMNS;
            inst.column = tracked;
            bool wireRight = false;
            for (int r = next; r <= target && inst.column + 1 < GRID_MAX_COLUMNS; ++r)
                wireRight = wireRight || GraphicOf(m_Grid(r, inst.column + 1)) == HORIZONTAL;
            // A wire right beside the new rows is pushed one column away. The output stays in its
            // own row; this concerns only the rows from next to target.
            if (wireRight)
            {
                GetNetworkDimensions(rows, columns);
                if (CanInsertColumns(inst.column + 1, 1, rows, columns) < 0 ||
                    InsertColumn(inst.column + 1, 1, rows, columns) < 0)
                    return SC_FBD_NO_ROOM_FOR_INPUT;
            }
            return ExtendPowerFlow(GridCell(target, inst.column), 0);
        });
}

LONG PdFbdDataMgr::RemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                        GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle)
{
    return ChangeInputCount(
        pou, network, cell, false, pCursor, pRectangle,
        [&](GRID_CELL_LOCATION& inst, GRID_CELL_LOCATION& bottom, WORD newId) -> LONG
        {
            int bBelow = 0, bLeft = 0, bRight = 0;
            GRID_TICK_TYPE tick2 = 0, tick1 = 0;
            // What lies beside the bottom row is read before that row is deleted. The answer is
            // needed at the end to give a box on the left its operand back.
            GetAllBlocks(bottom.row, bottom.column, bBelow, bLeft, bRight, tick2, tick1);
            // The rows go from the bottom up: the last input and the body rows above it, until the
            // next pin row, which becomes the new bottom. With pins on rows 4, 5 and 7 and a body
            // row 6, rows 7 and 6 are deleted and row 5 gets the bottom point.
            for (int r = bottom.row; r >= inst.row; --r)
            {
                PdGridMatrixElement* pCell = m_Grid(r, inst.column);
                if (pCell == nullptr)
                    return SC_DW_GRID;
                if (r == bottom.row || pCell->GetElementType() == BOX_NO_POWER)
                {
                    DW_CHECK(DeleteElementAndOperands(B(r), inst.column));
                    continue;
                }
                if (pCell->GetElementType() != BOX_POWER)
                    return SC_DW_GRID;
                pCell->SetBoxBottomPoint(3);
                DW_CHECK(StoreGridCell(B(r), inst.column));
                break;
            }
            // The bottom point has just been moved up, which is where the walk of
            // ChangeInstructionId has to end.
            DW_CHECK(ChangeInstructionId(inst, newId));
            // The number of the smaller box's output is that of the input being removed: if the
            // output is now number 2, number 2 was the last input before, with the output behind
            // it at 3.
            DW_CHECK(
                m_pObjMgr->RemoveOperand(m_CurrentPou, m_nCurrentNetwork, inst.row, inst.column, OutputNumber(newId)));
            DW_CHECK(DeleteCoveredOperands(inst));
            // The output of a box on the left that faced the removed row gets its operand
            // back.
            if (bLeft && tick2 != 0 && bottom.column > 0)
            {
                GRID_CELL_LOCATION leftMain;
                WORD number = 0;
                GRID_ALIGN side = 0;
                // If the left box or its pin cannot be found, the step is skipped without an
                // error. The input has been removed by then.
                if (GetInstCell(GridCell(bottom.row, bottom.column - 1), leftMain) >= 0 &&
                    GetOperandNumber(GridOperand(bottom.row, bottom.column, 0), leftMain, number, side) >= 0)
                {
                    const PdGridMatrixElement* pLeft = m_Grid(leftMain.row, leftMain.column);
                    CComPtr<ISigZelParameter> parameter;
                    DW_CHECK(
                        GetFormalParameterOfInstruction(pLeft->GetInstID(), pLeft->GetSubID(), number, &parameter));
                    COperand operand;
                    int bPowerFlow = 0;
                    DW_CHECK(CreateInitialOperand(parameter, operand, bPowerFlow));
                    operand.m_dwFlags |= 2;
                    DW_CHECK(m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, leftMain.row, leftMain.column,
                                                     number, operand, 0));
                }
            }
            return 0;
        });
}

// ---- Subroutine calls and help ---------------------------------------------------------------------

LONG PdFbdDataMgr::OpenPOU(const Pd_ID& pou, WORD network)
{
    // Goes through the FBD networks of the unit, checks the calls in them and brings the pin names
    // shown up to date with the called units. It ends with the requested network open. Calls that
    // no longer fit do not stop it; they are reported by one status at the end.
    return Guarded(
        [&]() -> LONG
        {
            WORD count = 0;
            LONG status = m_PouMgr.GetNetCnt(pou, count);
            if (status < 0)
                return AbortFunction(status, 0);
            bool illegal = false;
            bool rewrite = false;
            for (WORD n = 0; n < count; ++n)
            {
                int bValid = 0;
                status = m_PouMgr.IsValidNet(pou, n, bValid, PD_LANG_FBD);
                if (status < 0)
                    return AbortFunction(status, 0);
                // Networks that are not valid as FBD, such as those in another language, are
                // passed over.
                if (!bValid)
                    continue;
                status = OpenNetwork(pou, n);
                if (status < 0)
                    return AbortFunction(status, 0);
                BYTE rows = 0;
                BYTE columns = 0;
                GetNetworkDimensions(rows, columns);
                for (int r = 0; r < rows; ++r)
                {
                    for (int c = 0; c < columns; ++c)
                    {
                        const PdGridMatrixElement* pCell = m_Grid(r, c);
                        GRID_CELL_LOCATION mainCell;
                        if (pCell == nullptr || !IsBox(pCell->GetElementType()) || pCell->GetInstID() != 1001)
                            continue;
                        status = GetInstCell(GridCell(r, c), mainCell);
                        if (status < 0)
                            return AbortFunction(status, 0);
                        // Each row of a box leads to the same main cell, so going on from that
                        // cell alone handles each call once.
                        if (mainCell != GridCell(r, c))
                            continue;
                        status = ValidateCallAt(B(r), B(c));
                        if (status == SC_DW_NO_POU_NAME || status == SC_LAD_CALL_MISMATCH)
                        {
                            // The names of a call that does not fit are left as they are, as its
                            // pins cannot be matched with the parameters any more.
                            illegal = true;
                            continue;
                        }
                        if (status < 0)
                            return AbortFunction(status, 0);
                        GRID_CELL_LOCATION bottom;
                        CComPtr<ISigZelSignature> signature;
                        status = GetSpineBottom(mainCell, bottom);
                        if (status >= 0)
                            status = GetSignature(1001, pCell->GetSubID(), signature);
                        if (status < 0)
                            return AbortFunction(status, 0);
                        // The number runs on from the left pins to the right pins, each from the
                        // top down. That is the order in which CreateInstruction lays out a
                        // signature with its inputs first.
                        int parameter = 0;
                        for (GRID_ALIGN side : {GRID_ALIGN_LEFT, GRID_ALIGN_RIGHT})
                        {
                            for (int row = r; row <= bottom.row; ++row)
                            {
                                PdGridMatrixElement* pRow = m_Grid(row, c);
                                // Alignment separates a pin's name from a title that stands in the
                                // same row: names are at 0 on the left and 2 on the right, while
                                // titles of functions are centred.
                                const bool pin = side == GRID_ALIGN_LEFT
                                                     ? pRow->GetTick_1(0) != 0 && pRow->GetAlignment1(0) == 0
                                                     : pRow->GetTick_2(0) != 0 && pRow->GetAlignment2(0) == 2;
                                if (!pin)
                                    continue;
                                CComBSTR name;
                                status = signature->GetParameterName(parameter++, &name);
                                if (status < 0)
                                    return AbortFunction(status, 0);
                                const CString text = TextOf(name);
                                const CString shown =
                                    side == GRID_ALIGN_LEFT ? pRow->GetTextString_1(0) : pRow->GetTextString_2(0);
                                // From the first name that differs on, every name is written.
                                if (!rewrite && text.Left(23) == shown)
                                    continue;
                                // The flag belongs to the whole run and is not set back, so later
                                // calls and later networks of the unit are rewritten as well.
                                rewrite = true;
                                if (side == GRID_ALIGN_LEFT)
                                    pRow->SetTextString_1(0, text, pRow->GetAlignment1(0));
                                else
                                    pRow->SetTextString_2(0, text, pRow->GetAlignment2(0));
                                status = StoreGridCell(B(row), B(c));
                                if (status < 0)
                                    return AbortFunction(status, 0);
                            }
                        }
                    }
                }
                DW_CHECK(CloseNetwork());
            }
            // The loop has closed each network it opened, so the one the caller asked for is
            // opened last.
            DW_CHECK(OpenNetwork(pou, network));
            return illegal ? SC_LAD_CALL_MISMATCH : 0;
        });
}

LONG PdFbdDataMgr::GetHelpId(const Pd_ID& pou, WORD network, BYTE row, BYTE column, DWORD& helpId)
{
    return Guarded(
        [&]() -> LONG
        {
            // The general help is the starting value and stays if the cell belongs to nothing more
            // particular.
            helpId = 5577;
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            const GRID_CELL_LOCATION cell = GridCell(row, column);
            if (GetInstCell(cell, mainCell) >= 0)
            {
                // A cell in the box's own column belongs to the box. For a cell beside it the
                // instruction's help is given if an operand is shown there.
                bool take = mainCell.column == column;
                int bOperand = 0;
                if (!take && IsOperand(pou, network, cell, &bOperand) >= 0 && bOperand)
                    take = true;
                DW_CHECK(OpenNetwork(pou, network));
                if (take)
                {
                    if (const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column))
                        helpId = static_cast<DWORD>(Resbroker_GetInstructionHelpId(pMain->GetInstID()));
                    return 0;
                }
            }
            const PdGridMatrixElement* pCell = m_Grid(row, column);
            const GRID_GRAPHIC graphic = GraphicOf(pCell);
            // Wires, cells that call for power flow and empty cells with a line through them share
            // one help topic.
            if (graphic == POWER_FLOW_REQUIRED || graphic == HORIZONTAL ||
                (pCell != nullptr && graphic == NO_ELEMENT && pCell->GetVerticalType() != 0))
                helpId = 5551;
            return 0;
        });
}

// ---- Staged placement of a box ---------------------------------------------------------------------

int PdFbdDataMgr::IsColumnEmpty(BYTE column) const
{
    // A cell counts as taken as soon as it holds an element, even an empty one that was added to
    // carry a vertical line.
    for (int r = 0; r < GRID_MAX_ROWS; ++r)
    {
        if (m_Grid(r, column) != nullptr)
            return 0;
    }
    return 1;
}

// Tells whether a row inserted at this row would cut through anything. The column of the box being
// placed is left out, since that box is meant to run through the new row.
int PdFbdDataMgr::NewRowWouldBeEmpty(BYTE row, BYTE column)
{
    for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
    {
        const PdGridMatrixElement* pCell = c != column ? m_Grid(row, c) : nullptr;
        if (pCell == nullptr)
            continue;
        const GRID_VERTICAL vertical = pCell->GetVerticalType();
        // A line up to the row above would run through the new row.
        if (vertical == GRID_VERT_UP || vertical == GRID_VERT_BOTH)
            return 0;
        if (pCell->GetElementType() == BOX_POWER)
        {
            // A pin row that is not the main row continues a box from above, which a new row would
            // tear apart. A box with its main cell on row 3 and a pin on row 4 therefore rules out
            // row 4. A body row without a top point is an inner row too.
            GRID_CELL_LOCATION mainCell;
            if (GetInstCell(GridCell(row, B(c)), mainCell) < 0 || mainCell.row != row)
                return 0;
        }
        else if (pCell->GetElementType() == BOX_NO_POWER && pCell->GetBoxTopPoint() == 0)
            return 0;
    }
    return 1;
}

LONG PdFbdDataMgr::ExpandArrays(BYTE furtherBooleanRows, BYTE otherRows, BYTE row, BYTE column, BYTE& lastRow)
{
    // Finds rows for the rest of the box below its first row. Boolean rows go by preference to
    // rows where a signal arrives, then to free rows, and the box is stretched to reach them.
    // Other rows follow directly below. If stretching is not possible, the box keeps its compact
    // form and wires in its way are moved down. lastRow returns the lowest row taken.
    const int n = furtherBooleanRows;
    const int m = otherRows;
    const int r0 = row;
    const int c = column;
    lastRow = row;
    if (n + m == 0)
        return 0;
    // This also keeps chosen and stretch within their arrays, which have room for indexes up to
    // GRID_MAX_ROWS.
    if (n >= GRID_MAX_ROWS)
        return SC_LAD_TOO_MANY_ROWS;
    // For each Boolean row k (k = 0: the first row): the grid row chosen for it and the
    // stretch of the box down to it. Its compact row is the row after row k - 1's.
    int chosen[GRID_MAX_ROWS + 1] = {};
    int stretch[GRID_MAX_ROWS + 1] = {};
    chosen[0] = r0;
    int placed = 0;
    int insertion = -1;
    int extra = 0;
    bool compact = false;
    // With the previous row on 3 and the next on 6, the compact row would be 4, so the stretch
    // grows by 6 - 4 = 2. A following row on 7 adds 7 - 7 = 0.
    auto place = [&](int r)
    {
        const int k = placed + 1;
        chosen[k] = r;
        stretch[k] = stretch[k - 1] + r - (chosen[k - 1] + 1);
        placed = k;
    };
    // Places the next Boolean row on row r unless the box may not stretch that far.
    auto choose = [&](int r) -> LONG
    {
        // Without any stretch the question need not be asked. If the box may not be stretched so
        // far, the row is not placed and the whole layout falls back to compact, which ends both
        // searches below.
        const int total = stretch[placed] + r - (chosen[placed] + 1);
        if (total != 0)
        {
            int bCan = 0;
            DW_CHECK(CanExpandBox(B(r0 + placed + 1), B(c), B(total), bCan));
            if (!bCan)
            {
                compact = true;
                return 0;
            }
        }
        place(r);
        return 0;
    };
    // Boolean rows on rows with a signal on their left.
    for (int r = r0 + 1; !compact && placed < n && r < GRID_MAX_ROWS; ++r)
    {
        // Only rows with an arriving signal are taken in this pass; free rows are passed over. An
        // occupied row ends it, as the box cannot reach beyond.
        const LAD_ROW_STATUS status = GetRowStatus(B(r), B(c));
        if (status == LAD_ROW_OCCUPIED)
            break;
        if (status == LAD_ROW_FEEDS)
            DW_CHECK(choose(r));
    }
    // The rest on any row that is free, up to a row the box cannot take.
    for (int r = chosen[placed] + 1; !compact && placed < n; ++r)
    {
        if (r >= GRID_MAX_ROWS)
        {
            compact = true;
            break;
        }
        const LAD_ROW_STATUS status = GetRowStatus(B(r), B(c));
        if (status == LAD_ROW_FEEDS || status == LAD_ROW_FREE)
            DW_CHECK(choose(r));
        else if (status == LAD_ROW_OCCUPIED)
        {
            // Where the occupied row is such an extended top, the new rows go below that row and
            // extra stands for it. Otherwise they go right at the obstacle and push it down.
            if (IsExtendedTop(B(r), B(c)))
            {
                if (r + 1 >= GRID_MAX_ROWS - 1)
                    compact = true;
                insertion = r + 1;
                extra = 1;
            }
            else
                insertion = r;
            break;
        }
    }
    // The other rows follow the last Boolean row and must find their cells free.
    if (!compact && placed == n)
    {
        for (int i = 0, r = chosen[placed] + 1; i < m; ++i, ++r)
        {
            if (r >= GRID_MAX_ROWS)
            {
                compact = true;
                break;
            }
            if (IsExtendedTop(B(r), B(c)))
            {
                if (r + 1 >= GRID_MAX_ROWS - 1)
                    compact = true;
                insertion = r + 1;
                extra = 1;
                break;
            }
            const PdGridMatrixElement* pCell = m_Grid(r, c);
            const PdGridMatrixElement* pLeft = c > 1 ? m_Grid(r, c - 1) : nullptr;
            const GRID_VERTICAL leftVertical = VerticalOf(pLeft);
            // The obstacles are a wire, the top of another box, and a cell on the left where a
            // vertical line ends. The rows for the rest of the box are then inserted there.
            if (GraphicOf(pCell) == HORIZONTAL || (IsBox(GraphicOf(pCell)) && pCell->GetBoxTopPoint() != 0) ||
                (pLeft != nullptr && pLeft->GetElementType() == NO_ELEMENT &&
                 (leftVertical == GRID_VERT_UP || leftVertical == GRID_VERT_DOWN)))
            {
                if (r == GRID_MAX_ROWS - 1)
                    compact = true;
                insertion = r;
                break;
            }
        }
    }
    // Boolean rows that found no row get rows of their own at the insertion row.
    bool complete = false;
    // Rows are inserted one at a time, each becoming the row of the next Boolean input. The
    // insertion row moves down with them, so the obstacle stays below.
    if (!compact && insertion >= 0 && placed < n)
    {
        while (placed < n)
        {
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (CanInsertRows(insertion, 1, rows, columns) < 0)
            {
                compact = true;
                break;
            }
            // A row that would cut through something in another column is not wanted here. The
            // remaining rows are then left to the calculation below.
            if (!NewRowWouldBeEmpty(B(insertion), B(c)))
                break;
            DW_CHECK(InsertRow(insertion, 1, rows, columns));
            place(insertion - extra);
            ++insertion;
        }
        complete = !compact && placed == n && m == 0;
    }
    // The rows still to place go below the last chosen row; what the gap above the insertion
    // row cannot hold is inserted there.
    int toInsert = 0;
    if (!compact && insertion >= 0 && !complete)
    {
        // For one Boolean row and three other rows still to place, with the last chosen row 5 and
        // the insertion row 8, toPlace is 4 and the gap of rows 6 and 7 holds 2. So 2 rows are
        // inserted.
        const int toPlace = (n - placed) + m;
        const int gap = std::max(0, insertion - extra - chosen[placed] - 1);
        toInsert = std::max(0, toPlace - gap) + extra;
        if (toInsert > 0)
        {
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            // This is asked before anything is stretched, so that the compact form is still open
            // if the rows do not fit.
            if (CanInsertRows(insertion, toInsert, rows, columns) < 0)
                compact = true;
        }
    }
    if (!compact)
    {
        // The rows are handled from the top down, as each compact row is counted from the row
        // chosen just before it. For chosen rows 3 and 6, the box is stretched at row 4 by 2 rows.
        for (int k = 1; k <= placed; ++k)
        {
            const int compactRow = chosen[k - 1] + 1;
            if (chosen[k] <= compactRow)
                continue;
            DW_CHECK(ExpandBox(B(compactRow), B(c), B(chosen[k] - compactRow)));
            // The row now stands level with a signal and is wired to an output one free cell to
            // the left. That has to be done while the box is still staged, because JoinBoxes wants
            // an empty cell at the box's place.
            DW_CHECK(JoinBoxes(GridCell(B(chosen[k]), B(c))));
        }
        if (toInsert > 0)
        {
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            DW_CHECK(InsertRow(insertion, toInsert, rows, columns));
            // With 2 rows inserted at row 8, the box ends on row 9. Without insertion it ends
            // below the last chosen row: for row 6, with one of one Boolean rows placed and two
            // others, that is 6 - 1 + 1 + 2 = 8.
            lastRow = B(insertion + toInsert - 1);
        }
        else
            lastRow = B(chosen[placed] - placed + n + m);
    }
    else
    {
        // Compact: the box keeps its rows from its first row; a wire its rows would cover
        // goes below it.
        if (r0 + n + m >= GRID_MAX_ROWS)
            return SC_LAD_TOO_MANY_ROWS;
        // The insertion row found for the stretched form does not apply to the compact one and is
        // searched for afresh.
        insertion = -1;
        for (int r = r0 + 1; r <= r0 + n + m; ++r)
        {
            if (IsExtendedTop(B(r), B(c)))
            {
                if (r + 1 >= GRID_MAX_ROWS - 1)
                    return SC_LAD_TOO_MANY_ROWS;
                insertion = r + 1;
                extra = 1;
                break;
            }
            if (GraphicOf(m_Grid(r, c)) == HORIZONTAL)
            {
                if (r == GRID_MAX_ROWS - 1)
                    return SC_LAD_TOO_MANY_ROWS;
                insertion = r;
                break;
            }
        }
        if (insertion >= 0)
        {
            // Enough rows are inserted to move the obstacle just below the box. A box on rows 3 to
            // 6 with a wire on row 5 needs 3 + 1 + 2 + 1 - 5 = 2 rows; the wire goes to row 7 and
            // lastRow is 5 + 2 - 1 = 6.
            toInsert = r0 + n + m + 1 + extra - insertion;
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            DW_CHECK(CanInsertRows(insertion, toInsert, rows, columns));
            DW_CHECK(InsertRow(insertion, toInsert, rows, columns));
            lastRow = B(insertion + toInsert - 1);
        }
        else
            lastRow = B(r0 + n + m);
    }
    // An output of a lower row that faces a wire, or a body row of another box, needs its own
    // operand cell: one column right of the box.
    for (int r = r0 + 1; r <= lastRow && c + 1 < GRID_MAX_COLUMNS; ++r)
    {
        // Rows from the insertion row on have just been made and have nothing on their right yet.
        if (insertion >= 0 && r >= insertion)
            break;
        const GRID_GRAPHIC right = GraphicOf(m_Grid(r, c + 1));
        const PdGridMatrixElement* pNew = m_apInst[r][c];
        if (right != HORIZONTAL && !(right == BOX_NO_POWER && pNew != nullptr && pNew->GetTick_2(0) != 0))
            continue;
        BYTE rows = 0;
        BYTE columns = 0;
        GetNetworkDimensions(rows, columns);
        const LONG status = CanInsertColumns(c + 1, 1, rows, columns);
        if (status == SC_LAD_CALL_COLUMN)
            return status;
        // Laying the box out again compactly would leave rows already inserted or stretched,
        // and meet the same refusal: the placement fails.
        if (status < 0)
            return SC_LAD_TOO_MANY_COLUMNS;
        // One column serves all rows, so the search ends with the first row that needs it.
        return InsertColumn(c + 1, 1, rows, columns);
    }
    return 0;
}

LONG PdFbdDataMgr::PrepareArraysForBox(BYTE row, BYTE& column, BYTE rows, BYTE booleanRows, int, int bPowerOut)
{
    // The last column is refused because the box needs a column on its right for its outputs.
    if (column >= GRID_MAX_COLUMNS - 1)
        return SC_LAD_TOO_MANY_COLUMNS;
    // Columns inserted at the box's column; for a line on its left the box moves one column
    // right, leaving an empty column between the line and its inputs.
    auto insertAtBox = [&](int count, int bLineLeft) -> LONG
    {
        if (count == 0)
            return 0;
        if (bLineLeft && column + 1 >= GRID_MAX_COLUMNS - 1)
            return SC_LAD_TOO_MANY_COLUMNS;
        BYTE gridRows = 0;
        BYTE gridColumns = 0;
        GetNetworkDimensions(gridRows, gridColumns);
        DW_CHECK(CanInsertColumns(column, count, gridRows, gridColumns));
        DW_CHECK(InsertColumn(column, count, gridRows, gridColumns));
        if (bLineLeft)
        {
            // The staged cells have to move together with column. Otherwise MergeBox, which looks
            // in the new column, would not find the box.
            DW_CHECK(InsertInstColumn(column, 1));
            ++column;
        }
        return 0;
    };
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    // All three conditions are read before the first insertion, since that shifts the cells they
    // refer to.
    const int bBoxHere = m_eEditMode == PD_EDIT_INSERT && IsBox(GraphicOf(pCell)) ? 1 : 0;
    const int bLineLeft = column > 0 && VerticalOf(m_Grid(row, column - 1)) != 0 ? 1 : 0;
    const int bLineHere = VerticalOf(pCell) != 0 && !bBoxHere ? 1 : 0;
    // With a line on the left in column 4 and another at the box's column 5, two columns are
    // inserted at 5. The box moves to 6, the second line to 7, and column 5 stays free for the
    // operands.
    DW_CHECK(insertAtBox(bLineLeft + bLineHere, bLineLeft));
    if (bBoxHere)
    {
        // The box found there moves one column right.
        BYTE gridRows = 0;
        BYTE gridColumns = 0;
        GetNetworkDimensions(gridRows, gridColumns);
        DW_CHECK(CanInsertColumns(column, 1, gridRows, gridColumns));
        DW_CHECK(InsertColumn(column, 1, gridRows, gridColumns));
    }
    // The output faces an input of a box two columns on that takes an operand: both keep
    // their operand cells.
    if (bPowerOut && column < GRID_MAX_COLUMNS - 2)
    {
        int bBelow = 0, bLeft = 0, bRight = 0;
        GRID_TICK_TYPE tick2 = 0, tick1 = 0;
        GetAllBlocks(row, B(column + 1), bBelow, bLeft, bRight, tick2, tick1);
        FBD_PROVIDER_TYPE provider = 2;
        FBD_CONSUMER_TYPE consumer = 0;
        if (bRight && tick1 != 0 && GetCellPowerInfo(row, B(column + 2), provider, consumer) >= 0 && consumer == 1)
        {
            BYTE gridRows = 0;
            BYTE gridColumns = 0;
            GetNetworkDimensions(gridRows, gridColumns);
            DW_CHECK(CanInsertColumns(column + 1, 1, gridRows, gridColumns));
            DW_CHECK(InsertColumn(column + 1, 1, gridRows, gridColumns));
        }
    }
    // This is the last row of the box as it is laid out. ExpandArrays replaces it when the rows
    // are spread, and a box without Boolean inputs keeps it.
    BYTE lastRow = B(row + std::max<int>(rows, 1) - 1);
    if (booleanRows > 0)
        DW_CHECK(ExpandArrays(B(booleanRows - 1), B(rows - booleanRows), row, column, lastRow));
    int bLeftLine = 0;
    int bHereLine = 0;
    // Lines beside the lower rows can be looked for only now, when it is settled how far down the
    // box reaches. The first row was dealt with above, and one insertion serves all rows together.
    for (int r = row + 1; r <= lastRow; ++r)
    {
        bLeftLine = bLeftLine || (column > 0 && VerticalOf(m_Grid(r, column - 1)) != 0);
        bHereLine = bHereLine || VerticalOf(m_Grid(r, column)) != 0;
    }
    return insertAtBox(bLeftLine + bHereLine, bLeftLine);
}

LONG PdFbdDataMgr::MergeElement(GRID_CELL_LOCATION cell, ISigZelSignature*, int& bTicksCarry, int& bOperandsCarry, int)
{
    bTicksCarry = 0;
    bOperandsCarry = 0;
    // Ownership passes from the staging array to this pointer and the slot is emptied, so
    // ClearInstArray cannot free the cell a second time. The cell goes into the grid as it was
    // staged, and both carry flags are returned as 0.
    std::unique_ptr<PdGridMatrixElement> pNew(m_apInst[cell.row][cell.column]);
    m_apInst[cell.row][cell.column] = nullptr;
    if (pNew == nullptr)
        return 0;
    return PutCell(*pNew, cell.row, cell.column);
}

LONG PdFbdDataMgr::MergeBox(GRID_CELL_LOCATION mainCell, ISigZelSignature* pSignature, int bEmptyBox, int)
{
    const BYTE c = mainCell.column;
    int top = 0;
    // The box may begin above its main cell, with a title row, so its top is searched for from row
    // 0. Its staged rows have to follow one another without a gap, because the loop below ends at
    // the first empty slot. If nothing is staged, nothing is merged and the result is 0.
    while (top < GRID_MAX_ROWS && m_apInst[top][c] == nullptr)
        ++top;
    for (int r = top; r < GRID_MAX_ROWS && m_apInst[r][c] != nullptr; ++r)
    {
        int bTicks = 0;
        int bOperands = 0;
        DW_CHECK(
            MergeElement(GridCell(B(r), c), r == mainCell.row ? pSignature : nullptr, bTicks, bOperands, bEmptyBox));
    }
    return 0;
}
