// PdFbdDataMgr: construction, network opening, cell queries, operand numbering, power flow,
// operands and negation ticks of the block-diagram network manager.
#include "FbdCommon.h"

#include <Ifaceset/codec/CBaseOperand.h>
#include <Netcompile/FbdNetworkLayer.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/project/PdProjectList.h>
#include <com/Bstr.h>

#include <algorithm>
#include <utility>

using namespace fbd;

// Holds one block-diagram network at a time in a grid of cells and answers or edits it through
// that grid. Public calls first bring the wanted network in with OpenNetwork or OpenEditable, then
// find the main cell of the box concerned, and from there translate between operand numbers and
// neighbouring cells. The numbering follows the ticks on the box edges, so operands, power flow
// and tick editing all depend on the same walk down the box. Edits are refused while the status
// display is on and are bracketed by RecordOn and RecordOff. This is the shared instance.
PdFbdDataMgr g_FbdDataMgr;

namespace
{
// Receiver of the messages shown by ShowFbdMessage. It is held, not owned: nothing here deletes
// it, so whoever sets it must take it out again before destroying it.
PdFbdMessages* g_pFbdMessages = nullptr;
} // namespace

PdFbdMessages* PdSetFbdMessages(PdFbdMessages* pMessages)
{
    // The previous receiver is handed back so that a caller can put it back afterwards.
    return std::exchange(g_pFbdMessages, pMessages);
}

void fbd::ShowFbdMessage(const CString& text)
{
    // Without a receiver the text is dropped silently.
    if (g_pFbdMessages != nullptr)
        g_pFbdMessages->Show(text);
}

PdFbdDataMgr::PdFbdDataMgr()
{
    // Both pointers refer to the same object: m_pFbdObjMgr for the block-diagram calls, m_pObjMgr
    // for the general ones. The destructor therefore deletes through the first and merely clears
    // the second.
    m_pFbdObjMgr = new PdFbdObjMgr(TRUE);
    m_pObjMgr = m_pFbdObjMgr;
    m_nStatusCode = SC_FBD_STATUS_ON;
    m_nRangeCode = SC_FBD_RANGE;
    // Makes the first OpenNetwork call go through the last network of the unit before it loads the
    // wanted one.
    m_bReopen = 1;
    // A static manager cannot report a failure: without its templates every creation
    // answers SC_DW_NO_MEMORY when it finds them missing.
    Init();
}

PdFbdDataMgr::~PdFbdDataMgr()
{
    for (PdGridMatrixElement** pp :
         {&m_pEmptyCell, &m_pHorizontal, &m_pBoxBody, &m_pBoxPin, &m_pPowerFlow, &m_pEmptyTitle, &m_pEnEno})
    {
        delete *pp;
        *pp = nullptr;
    }
    delete m_pDefaultOperand;
    m_pDefaultOperand = nullptr;
    ClearInstArray();
    m_apOperands.clear();
    m_apBaseOperands.clear();
    m_Grid.Reset();
    delete m_pFbdObjMgr;
    m_pFbdObjMgr = nullptr;
    m_pObjMgr = nullptr;
}

// Creates the template cells that are copied into the grid or handed out for empty cells. The
// first allocation that fails ends the call; templates made before it stay in their members for
// the destructor. The members are overwritten without being deleted, so they must be empty on
// entry.
LONG PdFbdDataMgr::Init()
{
    struct Template
    {
        PdGridMatrixElement** m_pp;
        GRID_GRAPHIC m_eGraphic;
        WORD m_nInstId;
    };
    const Template templates[] = {
        {&m_pEmptyCell, NO_ELEMENT, 0}, {&m_pHorizontal, HORIZONTAL, 1},         {&m_pBoxBody, BOX_NO_POWER, 0},
        {&m_pBoxPin, BOX_POWER, 0},     {&m_pPowerFlow, POWER_FLOW_REQUIRED, 0}, {&m_pEmptyTitle, BOX_NO_POWER, 4},
        {&m_pEnEno, BOX_POWER, 4},
    };
    for (const Template& t : templates)
    {
        auto* pElement = new (std::nothrow) PdGridMatrixElement();
        if (pElement == nullptr)
            return SC_DW_NO_MEMORY;
        ClearElement(pElement);
        pElement->SetElementType(t.m_eGraphic);
        pElement->SetInstID(t.m_nInstId);
        *t.m_pp = pElement;
    }
    // A top point other than zero marks the upper edge of a box; GetAllBlocks and the numbering
    // methods test for it.
    m_pEmptyTitle->SetBoxTopPoint(2);
    m_pEmptyTitle->SetTextString_1(0, "???", GRID_ALIGN_CENTER);
    m_pEnEno->SetBoxBottomPoint(3);
    m_pEnEno->SetaRegions(0, "EN", "ENO", GRID_ALIGN_LEFT, GRID_ALIGN_RIGHT, GRID_TICK_PIN, GRID_TICK_PIN);
    m_pDefaultOperand = new (std::nothrow) COperand();
    if (m_pDefaultOperand == nullptr)
        return SC_DW_NO_MEMORY;
    // The placeholder of an empty slot: a symbol without a name, in its initial form.
    VARIABLE_STRUCT variable;
    variable.m_eKind = ADDR_DIRECT;
    m_pDefaultOperand->SetVariable(variable);
    // The same flag is set on each operand that CreateInitialOperand produces in this code, so the
    // placeholder looks like any other initial operand.
    m_pDefaultOperand->m_dwFlags = 2;
    return 0;
}

// Compares identities and does not look at m_bNetworkOpen, so a match counts just while a network
// is open. OpenNetwork tests that flag first.
int PdFbdDataMgr::IsNetworkOpen(const Pd_ID& pou, WORD network) const
{
    return pou.type == m_CurrentPou.type && pou.offset == m_CurrentPou.offset && network == m_nCurrentNetwork ? 1 : 0;
}

// Makes the given network the one in the grid. If it is there already the grid stays as it is and
// nothing is reloaded; another open network is closed first, and a failure to close it keeps the
// new one from loading.
LONG PdFbdDataMgr::OpenNetwork(const Pd_ID& pou, WORD network)
{
    if (m_bReopen)
    {
        // Cleared before the nested OpenNetwork below, which would otherwise enter this block
        // again without end. It also means that a failure in here is not repeated: the next call
        // goes straight on to loading.
        m_bReopen = 0;
        WORD count = 0;
        DW_CHECK(m_PouMgr.GetNetCnt(pou, count));
        if (count > 0)
        {
            // Networks count from 0, so a unit with 5 networks is probed at number 4. An empty
            // unit skips the probe because 0 - 1 would wrap.
            const WORD last = static_cast<WORD>(count - 1);
            DW_CHECK(OpenNetwork(pou, last));
            int bEmpty = 0;
            DW_CHECK(IsNetworkEmpty(pou, last, &bEmpty));
            int bValid = 0;
            DW_CHECK(m_PouMgr.IsValidNet(pou, last, bValid, PD_LANG_FBD));
            DW_CHECK(CloseNetwork());
        }
    }
    if (m_bNetworkOpen)
    {
        if (IsNetworkOpen(pou, network))
            return 0;
        DW_CHECK(CloseNetwork());
    }
    return LoadNetworkGrid(pou, network, PD_LANG_FBD, *m_pFbdObjMgr);
}

// Loads the operands of one box into m_apOperands. A list still held there makes the call fail, so
// operands kept for a later ReplaceOperands are not overwritten.
LONG PdFbdDataMgr::OpenOperands(const Pd_ID& pou, WORD network, BYTE row, BYTE column, int)
{
    if (row > 32 || column > 32 || !m_apOperands.empty())
        return ZelResult(0xE0000AF5);
    PdOperandList* pList = nullptr;
    DW_CHECK(m_pFbdObjMgr->GetOperands(pou, network, row, column, pList));
    TakeOperands(pList);
    return 0;
}

// With bOpen at 0 the grid is measured as it stands, and pou and network are not looked at.
// Example: if 3 columns are in use and a box in column 2 has an output tick, the result is 3
// columns and 4 display columns.
LONG PdFbdDataMgr::GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* pRows, BYTE* pColumns,
                                        BYTE* pDisplayColumns, int bOpen)
{
    if (pRows == nullptr || pColumns == nullptr || pDisplayColumns == nullptr)
        return SC_DW_NULL;
    if (bOpen)
    {
        const LONG status = OpenNetwork(pou, network);
        if (status < 0)
            return AbortFunction(status, 0);
    }
    BYTE rows = 0;
    BYTE columns = 0;
    GetNetworkDimensions(rows, columns);
    *pRows = rows;
    *pColumns = columns;
    // A box output in the last column in use needs one more column for its operand.
    *pDisplayColumns = columns;
    // One output in the last column is enough to widen the display, so the search stops there. The
    // test on columns keeps an empty network from reading column -1.
    for (int r = 0; columns > 0 && r < GRID_MAX_ROWS; ++r)
    {
        const PdGridMatrixElement* pCell = m_Grid(r, columns - 1);
        if (pCell != nullptr && IsBox(pCell->GetElementType()) && pCell->GetTick_2(0) != 0)
        {
            *pDisplayColumns = static_cast<BYTE>(columns + 1);
            break;
        }
    }
    return 0;
}

// Copies a cell out of the grid; a cell without an element gives a copy of the empty template. The
// copy is made before the name of a call is looked up, so after a failed lookup the caller still
// has the stored cell. The current name goes into the copy alone and the grid keeps its own text.
LONG PdFbdDataMgr::GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, PdGridMatrixElement* pElement)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pElement == nullptr)
                return SC_DW_NULL;
            if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return AbortFunction(ZelResult(0xE0000AF5), 0);
            LONG status = OpenNetwork(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            *pElement = pCell != nullptr ? *pCell : *m_pEmptyCell;
            // Instance 1001 with a top edge is the title row of a call. The main cell that
            // ValidateCallAt needs lies one row below it, the same layout GetMainCell assumes.
            if (pCell == nullptr || pCell->GetInstID() != 1001 || pCell->GetBoxTopPoint() == 0)
                return 0;
            // The title of a call box shows the called unit's current name; a call that names
            // no unit any more keeps the stored one.
            status = ValidateCallAt(B(cell.row + 1), cell.column);
            if (status == SC_DW_NO_POU_NAME || status == SC_LAD_CALL_MISMATCH)
                return 0;
            DW_CHECK(status);
            if (!g_pISigServer)
                return SC_DW_GRID;
            CComBSTR name;
            DW_CHECK(g_pISigServer->GetSignatureName(1001, pCell->GetSubID(), &name));
            // The cell text takes at most 23 characters of the name.
            pElement->SetTextString_1(0, TextOf(name), pElement->GetAlignment1(0));
            return 0;
        });
}

LONG PdFbdDataMgr::GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* pRecord)
{
    if (pRecord == nullptr)
        return SC_DW_NULL;
    // Starting from the caller's record means that a call that fails before it reaches the grid
    // writes back what the record held, not an empty cell.
    PdGridMatrixElement element(pRecord);
    const LONG status = GetElement(pou, network, cell, &element);
    // The caller's record gets the element whatever the result.
    element.GetGridMatrixElement(*pRecord);
    return status;
}

LONG PdFbdDataMgr::Undo(EDT_PATH& path, EDT_UNDO_EVENT&)
{
    // Closing first is needed: OpenNetwork returns at once for a network that is already open, and
    // the grid would keep showing the state from before the undo.
    if (m_bNetworkOpen)
        DW_CHECK(CloseNetwork());
    return OpenNetwork(path.id, static_cast<WORD>(path.network));
}

// ---- Cell queries ---------------------------------------------------------------------

int PdFbdDataMgr::IsFunctionBlock(WORD instId, WORD subId) const
{
    // These instance numbers are answered without asking the signature server. A missing server or
    // a failed query also gives 0, so 0 does not prove that the instruction is something else.
    if (instId == 4 || instId == 1001 || instId <= 1 || !g_pISigServer)
        return 0;
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
    if (FAILED(g_pISigServer->GetInstructionType(instId, subId, &type)))
        return 0;
    return type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE ? 1 : 0;
}

// Finds the cell under which the operands of a box are stored, starting from any row of that box.
// Example: a box whose title is in row 2 has its main cell in row 3 of the same column. A box
// whose top row also carries the bottom edge, or is a power row, is its own main cell.
LONG PdFbdDataMgr::GetMainCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell)
{
    const PdGridMatrixElement* pElement = m_Grid(cell.row, cell.column);
    if (pElement == nullptr || !IsBox(pElement->GetElementType()))
        return SC_LAD_NO_SPINE;
    GRID_CELL_LOCATION top;
    if (GetSpineTop(cell, top) < 0)
        return SC_LAD_NO_SPINE;
    // A title row (a body row that is not also the last row) lies above the main cell.
    const PdGridMatrixElement* pTop = m_Grid(top.row, top.column);
    const GRID_CELL_LINE boxBottom = pTop->GetBoxBottomPoint();
    if (pTop->GetElementType() == BOX_NO_POWER && boxBottom == 0)
        mainCell = GridCell(top.row + 1, top.column);
    else
        mainCell = top;
    return 0;
}

// Describes the neighbours of a cell as possible owners of an operand there: a box to the left
// with its output tick, one to the right with its input tick, and a function block below. A
// neighbour of instance 4 without power, the kind used for the empty title, does not count as a
// box on either side. At the grid edges the missing neighbour is reported as absent.
void PdFbdDataMgr::GetAllBlocks(BYTE row, BYTE column, int& bBelow, int& bBoxLeft, int& bBoxRight,
                                GRID_TICK_TYPE& leftTick2, GRID_TICK_TYPE& rightTick1)
{
    bBelow = bBoxLeft = bBoxRight = 0;
    leftTick2 = rightTick1 = 0;
    if (column > 0)
    {
        const PdGridMatrixElement* pLeft = m_Grid(row, column - 1);
        if (pLeft != nullptr && IsBox(pLeft->GetElementType()) &&
            !(pLeft->GetInstID() == 4 && pLeft->GetElementType() == BOX_NO_POWER))
        {
            bBoxLeft = 1;
            leftTick2 = pLeft->GetTick_2(0);
        }
    }
    if (column < GRID_MAX_COLUMNS - 1)
    {
        const PdGridMatrixElement* pRight = m_Grid(row, column + 1);
        if (pRight != nullptr && IsBox(pRight->GetElementType()) &&
            !(pRight->GetInstID() == 4 && pRight->GetElementType() == BOX_NO_POWER))
        {
            bBoxRight = 1;
            rightTick1 = pRight->GetTick_1(0);
        }
    }
    // The cell above a function block takes its instance operand, so it counts just when it is
    // empty and the element below is the top of such a block.
    if (row < GRID_MAX_ROWS - 1 && CellIsEmpty(m_Grid(row, column)))
    {
        const PdGridMatrixElement* pBelow = m_Grid(row + 1, column);
        if (pBelow != nullptr && IsBox(pBelow->GetElementType()) && pBelow->GetBoxTopPoint() != 0 &&
            IsFunctionBlock(pBelow->GetInstID(), pBelow->GetSubID()))
            bBelow = 1;
    }
}

// Finds the box that a cell belongs to. A box cell belongs to its own box; otherwise the block
// below wins, then the box on the left if it has an output tick, then the one on the right if it
// has an input tick. With ticked boxes in columns 2 and 4, cell column 3 therefore leads to the
// left box. PinOfOperandCell tries the right one first, so the two are not interchangeable.
LONG PdFbdDataMgr::GetInstCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell)
{
    if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
        return SC_LAD_NO_SPINE;
    const PdGridMatrixElement* pElement = m_Grid(cell.row, cell.column);
    if (pElement != nullptr && IsBox(pElement->GetElementType()))
        return GetMainCell(cell, mainCell);
    int bBelow = 0, bLeft = 0, bRight = 0;
    GRID_TICK_TYPE tick2 = 0, tick1 = 0;
    GetAllBlocks(cell.row, cell.column, bBelow, bLeft, bRight, tick2, tick1);
    if (bBelow)
        return GetMainCell(GridCell(cell.row + 1, cell.column), mainCell);
    if (bLeft && tick2 != 0)
        return GetMainCell(GridCell(cell.row, cell.column - 1), mainCell);
    if (bRight && tick1 != 0)
        return GetMainCell(GridCell(cell.row, cell.column + 1), mainCell);
    return SC_LAD_NO_SPINE;
}

// Classifies a cell by what it gives to the right (provider) and what it takes from the left
// (consumer). StoreOperand reads the codes: a provider of 0 or 1 on the input side, or a consumer
// of 0 on the output side, means that the pin is wired and keeps no operand. A cell without an
// element gives 2 and 1, which leaves room for an operand on both sides.
LONG PdFbdDataMgr::GetCellPowerInfo(BYTE row, BYTE column, FBD_PROVIDER_TYPE& provider, FBD_CONSUMER_TYPE& consumer)
{
    const PdGridMatrixElement* pElement = m_Grid(row, column);
    if (pElement == nullptr)
    {
        provider = 2;
        consumer = 1;
        return 0;
    }
    const GRID_GRAPHIC graphic = pElement->GetElementType();
    const GRID_VERTICAL vertical = pElement->GetVerticalType();
    if (vertical > 3)
        return SC_DW_LANGUAGE;
    if (graphic == BOX_POWER && pElement->GetInstID() == 4)
    {
        provider = 1;
        consumer = 0;
        return 0;
    }
    // The types of a call's pins come from the called unit. If that unit is gone or no longer
    // matches, there is nothing to look up, so fixed codes are answered instead of an error.
    if (graphic == BOX_POWER && pElement->GetInstID() == 1001)
    {
        GRID_CELL_LOCATION mainCell;
        DW_CHECK(GetInstCell(GridCell(row, column), mainCell));
        const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
        {
            provider = 2;
            consumer = 0;
            return 0;
        }
        DW_CHECK(status);
    }
    switch (graphic)
    {
    case NO_ELEMENT:
    case POWER_FLOW_REQUIRED:
        // Without a horizontal line the vertical type decides: 0 gives 2, 3 gives 3, and 1 or 2
        // give 0.
        provider = vertical == 0 ? 2 : (vertical == 3 ? 3 : 0);
        break;
    case BOX_POWER:
        provider = pElement->GetTick_2(0) == 0 || pElement->GetTick_2(0) == 3 ? 2 : 1;
        break;
    case BOX_NO_POWER:
        provider = 2;
        break;
    case HORIZONTAL:
        provider = vertical == 0 || vertical == 2 ? 0 : 3;
        break;
    default:
        return SC_DW_LANGUAGE;
    }
    switch (graphic)
    {
    case NO_ELEMENT:
    case BOX_NO_POWER:
        consumer = 1;
        break;
    case HORIZONTAL:
        consumer = 0;
        break;
    case POWER_FLOW_REQUIRED:
        consumer = 2;
        break;
    // The remaining case is BOX_POWER, since the first switch has already returned for unknown
    // graphics. Its input takes power if the pin has a tick that is not immediate and its formal
    // parameter is of a power-flow type.
    default:
    {
        const GRID_TICK_TYPE tick = pElement->GetTick_1(0);
        if (tick == 0 || IsImmediate(tick))
        {
            consumer = 1;
            break;
        }
        // In column 0 there is no operand cell to the left, and column - 1 would not be a valid
        // cell.
        if (column == 0)
        {
            consumer = 1;
            break;
        }
        DWORD types = 0;
        WORD number = 0;
        GRID_ALIGN side = 0;
        if (GetDataType(row, B(column - 1), column, types, number, side) < 0)
            return SC_DW_GRID;
        consumer = IsPowerFlowMask(types) ? 0 : 1;
        break;
    }
    }
    return 0;
}

// Gets the permitted types of the pin whose operand lies in the given cell. The box is named by
// its own column, because an operand cell between two boxes could belong to either. Number and
// side are returned as well, so the caller need not walk the box again.
LONG PdFbdDataMgr::GetDataType(BYTE row, BYTE column, BYTE boxColumn, DWORD& dataTypes, WORD& number, GRID_ALIGN& side)
{
    GRID_CELL_LOCATION mainCell;
    DW_CHECK(GetInstCell(GridCell(row, boxColumn), mainCell));
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_DW_GRID;
    if (pMain->GetInstID() == 1001)
    {
        const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
        // Both outcomes mean that the call has no usable subroutine, and callers get one status
        // for them.
        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
            return SC_LAD_CALL_NO_SUBROUTINE;
        DW_CHECK(status);
    }
    if (GetOperandNumber(GridOperand(row, column, 0), mainCell, number, side) < 0)
        return SC_DW_GRID;
    CComPtr<ISigZelParameter> parameter;
    DW_CHECK(GetFormalParameterOfInstruction(pMain->GetInstID(), pMain->GetSubID(), number, &parameter));
    return parameter->GetDataTypes(&dataTypes);
}

// A side of 0 or 1 reads the left tick, a greater one the right tick. A cell that is no box counts
// as having none, so walks down a box need no separate check.
int PdFbdDataMgr::CellHasTick(BYTE row, BYTE column, GRID_ALIGN side) const
{
    const PdGridMatrixElement* pElement = m_Grid(row, column);
    if (pElement == nullptr || !IsBox(pElement->GetElementType()))
        return 0;
    return (side <= 1 ? pElement->GetTick_1(0) : pElement->GetTick_2(0)) != 0 ? 1 : 0;
}

// ---- Operand numbering -----------------------------------------------------------------

int PdFbdDataMgr::ControlEnableIndex(GRID_CELL_LOCATION mainCell) const
{
    // Gives the operand number of the EN pin of a program-control box, or -1 if the box has none.
    // The number is the parameter count, one past the last real parameter: with 2 parameters these
    // are 0 and 1, and EN is 2.
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || !IsFbdConditionedControlId(pMain->GetInstID()))
        return -1;
    GRID_CELL_LOCATION bottom;
    if (GetSpineBottom(mainCell, bottom) < 0)
        return -1;
    for (int r = mainCell.row; r <= bottom.row; ++r)
    {
        // Just the first ticked input row matters: EN must be the topmost input, and any other
        // text there ends the search with -1.
        if (!CellHasTick(B(r), mainCell.column, GRID_ALIGN_LEFT))
            continue;
        const PdGridMatrixElement* pRow = m_Grid(B(r), mainCell.column);
        if (pRow == nullptr || pRow->GetElementType() != BOX_POWER || pRow->GetTextString_1(0) != CString("EN"))
            return -1;
        CComPtr<ISigZelSignature> signature;
        int count = 0;
        int powerIn = 0;
        if (GetSignature(pMain->GetInstID(), pMain->GetSubID(), signature) < 0 || !signature ||
            FAILED(signature->GetParameterCount(&count)) || FAILED(signature->HasPowerFlowIn(&powerIn)) || powerIn)
            return -1;
        return count;
    }
    return -1;
}

// Turns an operand number into the cell that shows the operand. Numbers run over the instance
// operand above a function block, then the ticked inputs from top to bottom, then the ticked
// outputs. Example: for a function block with main cell (3,5), inputs in rows 3 and 4 and an
// output in row 3, the numbers 0 to 3 give (2,5), (3,4), (4,4) and (3,6). The location counts just
// with a result of 0.
LONG PdFbdDataMgr::GetOperandLocation(BYTE row, BYTE column, WORD number, GRID_CELL_LOCATION& location)
{
    const PdGridMatrixElement* pMain = m_Grid(row, column);
    if (pMain == nullptr)
        return SC_DW_GRID;
    // The pins in order: a program-control box's EN first, then its parameters.
    if (const int enable = ControlEnableIndex(GridCell(row, column)); enable >= 0)
        number = static_cast<WORD>(number == enable ? 0 : number + 1);
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(GridCell(row, column), bottom));
    int next = 0;
    if (IsFunctionBlock(pMain->GetInstID(), pMain->GetSubID()) && pMain->GetBoxTopPoint() != 0)
    {
        if (number == 0)
        {
            location = GridCell(row - 1, column);
            return row > 0 ? 0 : SC_DW_GRID;
        }
        next = 1;
    }
    for (int r = row; r <= bottom.row; ++r)
    {
        if (!CellHasTick(B(r), column, GRID_ALIGN_LEFT))
            continue;
        if (next++ == number)
        {
            location = GridCell(r, column - 1);
            return column > 0 ? 0 : SC_DW_GRID;
        }
    }
    for (int r = row; r <= bottom.row; ++r)
    {
        if (!CellHasTick(B(r), column, GRID_ALIGN_RIGHT))
            continue;
        if (next++ == number)
        {
            location = GridCell(r, column + 1);
            return column + 1 < GRID_MAX_COLUMNS ? 0 : SC_DW_GRID;
        }
    }
    return SC_DW_GRID;
}

// The reverse of GetOperandLocation and bound to the same walk; a change to one needs the same
// change in the other. A cell that touches no ticked pin gives SC_LAD_NO_MORE, which PinIsBoolean
// tells apart from real errors.
LONG PdFbdDataMgr::GetOperandNumber(GRID_OPERAND_LOCATION location, GRID_CELL_LOCATION mainCell, WORD& number,
                                    GRID_ALIGN& side)
{
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || !IsBox(pMain->GetElementType()))
        return ZelResult(0xE0000AF5);
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    WORD next = 0;
    if (IsFunctionBlock(pMain->GetInstID(), pMain->GetSubID()) && pMain->GetBoxTopPoint() != 0)
    {
        if (location.cell == GridCell(mainCell.row - 1, mainCell.column) && mainCell.row > 0)
        {
            number = 0;
            side = GRID_ALIGN_CENTER;
            return 0;
        }
        next = 1;
    }
    for (GRID_ALIGN s : {GRID_ALIGN_LEFT, GRID_ALIGN_RIGHT})
    {
        const int column = s == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1;
        for (int r = mainCell.row; r <= bottom.row; ++r)
        {
            if (!CellHasTick(B(r), mainCell.column, s))
                continue;
            if (location.cell == GridCell(r, column) && column >= 0 && column < GRID_MAX_COLUMNS)
            {
                number = next;
                side = s;
                // Undoes the shift for EN: with 2 parameters, pin 0 becomes operand 2, and pins 1
                // and 2 become operands 0 and 1.
                if (const int enable = ControlEnableIndex(mainCell); enable >= 0)
                    number = static_cast<WORD>(number == 0 ? enable : number - 1);
                return 0;
            }
            // Counts ticked pins, not rows, so rows without a pin leave no gap in the numbers. The
            // count runs on from the inputs into the outputs.
            ++next;
        }
    }
    return SC_LAD_NO_MORE;
}

// Answers 1 or 0, or a negative status if the signature cannot be read, so the result must not be
// used as a plain truth value. Apart from the fixed instances and function blocks, the name of the
// first parameter decides: a blank one gives 0.
LONG PdFbdDataMgr::InstructionHasExtendedTop(WORD instId)
{
    if (instId == 4 || instId == 1001)
        return 1;
    CComPtr<ISigZelSignature> signature;
    const LONG status = GetSignature(instId, 0, signature);
    if (status < 0)
        return status;
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
    DW_CHECK(signature->GetInstructionType(&type));
    if (type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE)
        return 1;
    int count = 0;
    DW_CHECK(signature->GetParameterCount(&count));
    if (count == 0)
        return 0;
    CComBSTR name;
    DW_CHECK(signature->GetParameterName(0, &name));
    CString text = TextOf(name);
    text.TrimRight();
    return text.IsEmpty() ? 0 : 1;
}

// ---- Power flow --------------------------------------------------------------------------

LONG PdFbdDataMgr::UpdatePowerFlow()
{
    // Rebuilds the marks for open line ends. The first pass removes the old marks but keeps their
    // vertical lines, so that the second pass judges the network without them and no mark outlives
    // the line it belonged to.
    BYTE rows = 0;
    BYTE columns = 0;
    GetNetworkDimensions(rows, columns);
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            const PdGridMatrixElement* pElement = m_Grid(r, c);
            if (pElement != nullptr && pElement->GetElementType() == POWER_FLOW_REQUIRED)
                DW_CHECK(DeleteAndRetainVertical(B(r), B(c)));
        }
    }
    // Measured again because removing the marks may have changed the extent in use.
    GetNetworkDimensions(rows, columns);
    // The second pass looks at column c + 1, so the limit of 30 keeps that column at 31 or below.
    const int start = std::min<int>(columns, 30);
    for (int r = 0; r < rows; ++r)
    {
        for (int c = start; c >= 0; --c)
        {
            const PdGridMatrixElement* pElement = m_Grid(r, c);
            if (pElement == nullptr)
                continue;
            int bBelow = 0, bLeft = 0, bRight = 0;
            GRID_TICK_TYPE t2 = 0, t1 = 0;
            // The neighbours are taken around the target cell c + 1, not around the line. A target
            // next to a box, or just above a function block, gets no mark, since it belongs to
            // that box.
            GetAllBlocks(B(r), B(c + 1), bBelow, bLeft, bRight, t2, t1);
            PdGridMatrixElement* pTarget = m_Grid(r, c + 1);
            const bool targetFree = pTarget == nullptr || pTarget->GetElementType() == NO_ELEMENT;
            bool apply = false;
            const GRID_GRAPHIC graphic = pElement->GetElementType();
            const GRID_VERTICAL vertical = pElement->GetVerticalType();
            // A line that runs into a free cell with no consumer is open. Example: a plain
            // horizontal in (2,3) with nothing in or around (2,4) puts a mark in (2,4).
            if (graphic == HORIZONTAL && (vertical == 0 || vertical == 2))
            {
                FBD_PROVIDER_TYPE provider = 2;
                FBD_CONSUMER_TYPE consumer = 1;
                DW_CHECK(GetCellPowerInfo(B(r), B(c + 1), provider, consumer));
                apply = !bBelow && !bLeft && !bRight && consumer == 1 && targetFree;
            }
            else if (graphic == NO_ELEMENT && (vertical == 1 || vertical == 2))
            {
                apply = !bBelow && !bLeft && !bRight && targetFree;
            }
            if (!apply)
                continue;
            // The template replaces the whole cell, so the vertical line that passes through the
            // target is saved first and put back after the copy.
            GRID_VERTICAL keep = 0;
            if (pTarget == nullptr)
            {
                m_Grid.AddElement(r, c + 1);
                pTarget = m_Grid(r, c + 1);
                if (pTarget == nullptr)
                    return SC_DW_NO_MEMORY;
            }
            else
                keep = pTarget->GetVerticalType();
            *pTarget = *m_pPowerFlow;
            pTarget->SetVerticalType(keep);
            DW_CHECK(StoreGridCell(B(r), B(c + 1)));
        }
    }
    return 0;
}

// ---- Operands ------------------------------------------------------------------------------

LONG PdFbdDataMgr::CreateAndStoreOperands(BYTE row, BYTE column, ISigZelSignature* pSignature)
{
    // Replaces the operands of a box by one initial operand per signature parameter, numbered by
    // parameter index. The old ones are deleted first, so a failure on the way leaves the box with
    // just the operands stored up to then. Wired pins are not considered here, unlike in
    // StoreOperand.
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
        operand.m_dwFlags |= 2;
        DW_CHECK(m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, row, column, static_cast<WORD>(index),
                                         operand, 0));
    }
    return 0;
}

// Stores an operand under its main cell. One still in its initial form is made anew from the
// formal parameter of this box, since its form depends on the pin; one that has been filled in is
// stored unchanged. The operand is passed by value, so the caller's copy is not altered.
LONG PdFbdDataMgr::RefreshOperand(GRID_CELL_LOCATION mainCell, WORD number, COperand operand)
{
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_DW_GRID;
    CComPtr<ISigZelParameter> parameter;
    DW_CHECK(GetFormalParameterOfInstruction(pMain->GetInstID(), pMain->GetSubID(), number, &parameter));
    if (IsInitialOperand(operand))
    {
        int bPowerFlow = 0;
        DW_CHECK(CreateInitialOperand(parameter, operand, bPowerFlow));
        operand.m_dwFlags |= 2;
    }
    return m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, mainCell.row, mainCell.column, number, operand, 0);
}

// Puts the operands held in m_apOperands onto a box, using their position as number. An empty slot
// gets the default operand so that the following numbers do not move. A position for which the box
// has no pin ends the call with an error, after the old operands have been deleted.
LONG PdFbdDataMgr::ReplaceOperands(BYTE row, BYTE column, int)
{
    DW_CHECK(m_pObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, row, column));
    for (size_t i = 0; i < m_apOperands.size(); ++i)
    {
        const COperand& kept = m_apOperands[i] != nullptr ? *m_apOperands[i] : *m_pDefaultOperand;
        DW_CHECK(StoreOperand(row, column, static_cast<WORD>(i), kept));
    }
    return 0;
}

// Stores an operand unless its pin is wired. A pin fed by a line or a box, or an output that leads
// into a consumer, takes its value from there, and an operand left behind would contradict the
// drawing, so it is deleted. The instance operand above the box is in the same column and passes
// both tests.
LONG PdFbdDataMgr::StoreOperand(BYTE row, BYTE column, WORD number, const COperand& operand)
{
    GRID_CELL_LOCATION location;
    DW_CHECK(GetOperandLocation(row, column, number, location));
    FBD_PROVIDER_TYPE provider = 2;
    FBD_CONSUMER_TYPE consumer = 1;
    DW_CHECK(GetCellPowerInfo(location.row, location.column, provider, consumer));
    if ((location.column < column && (provider == 0 || provider == 1)) || (location.column > column && consumer == 0))
        return m_pObjMgr->DeleteOperand(m_CurrentPou, m_nCurrentNetwork, row, column, number);
    return RefreshOperand(GridCell(row, column), number, operand);
}

// Sets the operand shown in a cell. Box, number and formal parameter are resolved before recording
// starts, so a bad location is refused without an undo step. AbortFunction gets 0 up to that point
// and 1 once RecordOn has been called.
LONG PdFbdDataMgr::SetOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION location, COperand operand)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return AbortFunction(SC_FBD_STATUS_ON, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            GRID_CELL_LOCATION mainCell;
            WORD number = 0;
            GRID_ALIGN side = 0;
            if (GetInstCell(location, mainCell) < 0 ||
                GetOperandNumber(GridOperand(location.row, location.column, 0), mainCell, number, side) < 0)
                return AbortFunction(ZelResult(0xE0000AF5), 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return AbortFunction(0, 0);
            CComPtr<ISigZelParameter> parameter;
            status = GetFormalParameterOfInstruction(pMain->GetInstID(), pMain->GetSubID(), number, &parameter);
            if (status < 0)
                return AbortFunction(status, 0);
            if (operand.m_nKind == OPERAND_VARIABLE)
            {
                const std::string name = operand.m_Variable.m_strName.Str();
                // An empty name or one of these display placeholders means that the user cleared
                // the operand. It is replaced by the initial operand of the parameter, so the
                // placeholder text is not stored as a symbol.
                if (name.empty() || name == "????" || name == "??.?" || name == ">>" || name == "<<" || name == ">|")
                {
                    int bPowerFlow = 0;
                    status = CreateInitialOperand(parameter, operand, bPowerFlow);
                    if (status < 0)
                        return AbortFunction(status, 0);
                    operand.m_dwFlags |= 2;
                }
            }
            // The undo path names the cell that was edited, while the operand itself is stored
            // under the main cell and its number.
            EDT_PATH path = EditPath(location.row, location.column);
            status = RecordOn(path, EDT_SET_OPERAND);
            if (status < 0)
                return AbortFunction(status, 1);
            status = m_pObjMgr->StoreOperand(pou, network, mainCell.row, mainCell.column, number, operand, 0);
            if (status >= 0)
                status = RecordOff();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// ---- Negation ticks -------------------------------------------------------------------------

LONG PdFbdDataMgr::PinIsBoolean(GRID_CELL_LOCATION mainCell, GRID_CELL_LOCATION operandCell, int& bBoolean)
{
    // Has three outcomes: negative for an error, 1 if the cell touches no pin, and 0 with bBoolean
    // set. Callers must check for 1 after DW_CHECK, which lets positive values pass.
    bBoolean = 0;
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_LAD_NO_SPINE;
    WORD number = 0;
    GRID_ALIGN side = 0;
    const LONG status = GetOperandNumber(GridOperand(operandCell.row, operandCell.column, 0), mainCell, number, side);
    if (status == SC_LAD_NO_MORE)
        return 1; // no pin here
    DW_CHECK(status);
    CComPtr<ISigZelParameter> parameter;
    DW_CHECK(GetFormalParameterOfInstruction(pMain->GetInstID(), pMain->GetSubID(), number, &parameter));
    DWORD types = 0;
    DW_CHECK(parameter->GetDataTypes(&types));
    bBoolean = IsPowerFlowMask(types);
    return 0;
}

// Finds the pin that an operand cell serves and reports it from the box's view: a box on the right
// is met at its left side, one on the left at its right side. With ticked boxes on both sides the
// right one wins, so the input is the pin that gets edited.
int PdFbdDataMgr::PinOfOperandCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell, GRID_ALIGN& side)
{
    // The input of a box standing right of the cell, else the output of one standing left.
    for (const int step : {1, -1})
    {
        const int column = cell.column + step;
        if (column < 0 || column >= GRID_MAX_COLUMNS)
            continue;
        const PdGridMatrixElement* pBox = m_Grid(cell.row, column);
        if (pBox == nullptr || !IsBox(pBox->GetElementType()) ||
            (step > 0 ? pBox->GetTick_1(0) : pBox->GetTick_2(0)) == 0)
            continue;
        if (GetInstCell(GridCell(cell.row, column), mainCell) < 0 || mainCell.column != column)
            continue;
        side = step > 0 ? GRID_ALIGN_LEFT : GRID_ALIGN_RIGHT;
        return 1;
    }
    return 0;
}

// Just calls need checking, because their pins depend on another unit. Both ways in which a call
// can be out of date become one status, while other errors pass through unchanged.
LONG PdFbdDataMgr::ValidateTickBox(GRID_CELL_LOCATION mainCell)
{
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || pMain->GetInstID() != 1001)
        return 0;
    const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
    if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
        return ZelResult(0xA0000203);
    return status;
}

// Tells which marks ToggleTick would accept. With GRID_ALIGN_CENTER the cell is an operand cell;
// with left or right it is a row of the box and names the edge. Both answers are cleared first, so
// an early return of 0 means that neither mark is possible. That includes an active status
// display, which is no error here.
LONG PdFbdDataMgr::CanToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side,
                                 int* pCanNegate, int* pCanImmediate)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCanNegate == nullptr || pCanImmediate == nullptr)
                return SC_DW_NULL;
            *pCanNegate = *pCanImmediate = 0;
            DW_CHECK(OpenNetwork(pou, network));
            if (m_bStatusOn || cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return 0;
            GRID_CELL_LOCATION mainCell;
            GRID_CELL_LOCATION operandCell = cell;
            if (side == GRID_ALIGN_CENTER)
            {
                if (!PinOfOperandCell(cell, mainCell, side))
                    return 0;
            }
            else if (side == GRID_ALIGN_LEFT || side == GRID_ALIGN_RIGHT)
            {
                if (m_Grid(cell.row, cell.column) == nullptr || GetInstCell(cell, mainCell) < 0)
                    return 0;
                if (side == GRID_ALIGN_LEFT && mainCell.column == 0)
                    return 0;
                // Brings both ways of addressing a pin to the same form, the operand cell beside
                // the box, which the tests below expect.
                operandCell = GridCell(cell.row, side == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1);
            }
            else
                return 0;
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain->GetInstID() == 4)
                return 0;
            DW_CHECK(ValidateTickBox(mainCell));
            int bBoolean = 0;
            const LONG status = PinIsBoolean(mainCell, operandCell, bBoolean);
            DW_CHECK(status);
            if (status == 1 || !bBoolean)
                return 0;
            *pCanNegate = side == GRID_ALIGN_LEFT ? 1 : 0;
            // An immediate pin reads or writes its operand directly, so it cannot be offered where
            // a line or another box is attached.
            const GRID_GRAPHIC there = GraphicOf(m_Grid(operandCell.row, operandCell.column));
            *pCanImmediate = there != HORIZONTAL && !IsBox(there) ? 1 : 0;
            return 0;
        });
}

// Changes one mark of a Boolean pin. Mark 1 swaps ticks 1 and 2, and 3 and 4; mark 3 swaps 1 and
// 4, and 2 and 3. Starting from 1, the marks 1, 3, 1, 3 lead to 2, 3, 4 and back to 1. A caller
// that is already recording passes bInside so that no second undo step is opened.
LONG PdFbdDataMgr::ToggleTick(GRID_CELL_LOCATION mainCell, GRID_CELL_LOCATION operandCell, GRID_TICK_TYPE mark,
                              int bInside)
{
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_LAD_NO_SPINE;
    DW_CHECK(ValidateTickBox(mainCell));
    if (pMain->GetInstID() == 4)
        return 0;
    int bBoolean = 0;
    const LONG status = PinIsBoolean(mainCell, operandCell, bBoolean);
    DW_CHECK(status);
    if (status == 1)
        return 0;
    if (!bBoolean)
        return ZelResult(0xA00001FB);
    const bool input = operandCell.column < mainCell.column;
    // Mark 1 is accepted on inputs alone; CanToggleTick answers the same for outputs.
    if (!input && mark == 1)
        return ZelResult(0xA00001FA);
    // The tick belongs to the box row beside the operand cell, which need not be the row of the
    // main cell.
    PdGridMatrixElement* pRow = m_Grid(operandCell.row, mainCell.column);
    if (pRow == nullptr)
        return SC_DW_GRID;
    const GRID_GRAPHIC there = GraphicOf(m_Grid(operandCell.row, operandCell.column));
    const bool occupied = there == HORIZONTAL || IsBox(there);
    const GRID_TICK_TYPE t = input ? pRow->GetTick_1(0) : pRow->GetTick_2(0);
    GRID_TICK_TYPE next = 0;
    if (mark == 1)
        next = t == 1 ? 2 : t == 3 ? 4 : t == 4 ? 3 : 1;
    else
    {
        // From these ticks mark 3 would lead to an immediate pin, which a wired pin cannot be. The
        // way back from 3 or 4 stays open even if the cell is occupied.
        if ((t == 1 || t == 2 || t == 0) && occupied)
            return ZelResult(0xA00001F9);
        next = t == 1 ? 4 : t == 3 ? 2 : t == 4 ? 1 : 3;
    }
    if (!bInside)
        DW_CHECK(RecordOn(EditPath(operandCell.row, operandCell.column), EDT_SET_ELEM));
    if (input)
        pRow->SetTick_1(0, next);
    else
        pRow->SetTick_2(0, next);
    DW_CHECK(StoreGridCell(operandCell.row, mainCell.column));
    if (!bInside)
        DW_CHECK(RecordOff());
    return 0;
}

// Resolves the pin and leaves the change to the overload above. With left or right the cell is a
// box row; with centre it is the operand cell. A centre cell without a pin gives SC_LAD_NO_MORE,
// so the caller can tell it from an invalid argument.
LONG PdFbdDataMgr::ToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE mark,
                              GRID_ALIGN side)
{
    return Guarded(
        [&]() -> LONG
        {
            if (mark != 1 && mark != 3)
                return ZelResult(0xE0000AF5);
            if (m_bStatusOn)
                return AbortFunction(SC_FBD_STATUS_ON, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            GRID_CELL_LOCATION mainCell;
            if (side == GRID_ALIGN_LEFT || side == GRID_ALIGN_RIGHT)
            {
                if (GetInstCell(cell, mainCell) < 0)
                    return ZelResult(0xE0000AF5);
                const int column = side == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1;
                if (column < 0 || column >= GRID_MAX_COLUMNS)
                    return ZelResult(0xE0000AF5);
                status = ToggleTick(mainCell, GridCell(cell.row, column), mark, 0);
            }
            else if (side == GRID_ALIGN_CENTER)
            {
                GRID_ALIGN pinSide = side;
                if (!PinOfOperandCell(cell, mainCell, pinSide))
                    return SC_LAD_NO_MORE;
                status = ToggleTick(mainCell, cell, mark, 0);
                if (status == SC_LAD_NO_SPINE)
                    status = SC_LAD_NO_MORE;
            }
            else
                return SC_DW_LANGUAGE;
            // The inner call can fail before or after it has started recording. An undo step is
            // rolled back just if one is open; otherwise the status is returned as it is, since
            // nothing has been changed.
            return status < 0 && m_pObjMgr->IsRecording() ? AbortFunction(status, 1) : status;
        });
}

// Saves the ticks of the Boolean pins of a box, together with their sides, in one of two sets
// chosen by the lowest bit of set. A cell that belongs to no box leaves the set empty and is no
// error. ReplaceTicks walks in the same order, which is what lets it match the saved ticks to
// another box.
LONG PdFbdDataMgr::OpenTicks(GRID_CELL_LOCATION cell, int set)
{
    TickSet& ticks = m_aTickSets[set & 1];
    ticks = TickSet();
    ticks.count = 0;
    GRID_CELL_LOCATION mainCell;
    if (GetInstCell(cell, mainCell) < 0)
        return 0;
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    // The Boolean pins in walking order: the inputs from the main cell down, then the outputs.
    for (GRID_ALIGN side : {GRID_ALIGN_LEFT, GRID_ALIGN_RIGHT})
    {
        for (int r = mainCell.row; r <= bottom.row; ++r)
        {
            if (!CellHasTick(B(r), mainCell.column, side))
                continue;
            const int column = side == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1;
            if (column < 0 || column >= GRID_MAX_COLUMNS)
                continue;
            int bBoolean = 0;
            const LONG status = PinIsBoolean(mainCell, GridCell(r, column), bBoolean);
            DW_CHECK(status);
            if (status == 1 || !bBoolean)
                continue;
            // Pins beyond the capacity of the set are left out without an error, and the ticks
            // saved so far remain usable.
            if (ticks.count >= MaxTicks)
                return 0;
            const PdGridMatrixElement* pRow = m_Grid(r, mainCell.column);
            ticks.ticks[ticks.count] = side == GRID_ALIGN_LEFT ? pRow->GetTick_1(0) : pRow->GetTick_2(0);
            ticks.sides[ticks.count] = side;
            ++ticks.count;
        }
    }
    return 0;
}

void PdFbdDataMgr::CloseTicks(int set)
{
    m_aTickSets[set & 1] = TickSet();
}

// Applies saved ticks to the Boolean pins of a box that may have other pins than the one they came
// from. Example: with two inputs and one output saved and a box with one Boolean input and one
// output, the input takes entry 0, the output skips entry 1 and takes entry 2. Surplus pins keep
// the ticks they have.
LONG PdFbdDataMgr::ReplaceTicks(GRID_CELL_LOCATION mainCell, const GRID_TICK_TYPE* pTicks, const GRID_ALIGN* pSides,
                                int count)
{
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    int saved = 0;
    for (GRID_ALIGN side : {GRID_ALIGN_LEFT, GRID_ALIGN_RIGHT})
    {
        for (int r = mainCell.row; r <= bottom.row && saved < count; ++r)
        {
            if (!CellHasTick(B(r), mainCell.column, side))
                continue;
            const int column = side == GRID_ALIGN_LEFT ? mainCell.column - 1 : mainCell.column + 1;
            if (column < 0 || column >= GRID_MAX_COLUMNS)
                continue;
            int bBoolean = 0;
            const LONG status = PinIsBoolean(mainCell, GridCell(r, column), bBoolean);
            DW_CHECK(status);
            if (status == 1 || !bBoolean)
                continue;
            // An output pin skips saved inputs that found no pin; an input pin leaves a saved
            // output waiting.
            if (side == GRID_ALIGN_RIGHT)
            {
                while (saved < count && pSides[saved] != GRID_ALIGN_RIGHT)
                    ++saved;
                if (saved >= count)
                    return 0;
            }
            else if (pSides[saved] != GRID_ALIGN_LEFT)
                continue;
            const GRID_TICK_TYPE tick = pTicks[saved++];
            // The entry is used up even if its value is out of range, so the later pins stay in
            // step; the pin itself keeps its tick.
            if (tick < 1 || tick > 4)
                continue;
            PdGridMatrixElement* pRow = m_Grid(r, mainCell.column);
            if (side == GRID_ALIGN_LEFT)
                pRow->SetTick_1(0, tick);
            else
                pRow->SetTick_2(0, tick);
            DW_CHECK(StoreGridCell(B(r), mainCell.column));
            // An immediate pin cannot be wired, the rule ToggleTick enforces by refusing. Here the
            // saved tick takes precedence and the line in its operand cell is removed.
            if (IsImmediate(tick) && GraphicOf(m_Grid(r, column)) == HORIZONTAL)
                DW_CHECK(DeleteHorizontal(GridCell(r, column)));
        }
    }
    return 0;
}

LONG PdFbdDataMgr::DebugProperties(LONG initialView, const Pd_ID& pou, WORD network,
                                   const GRID_OPERAND_LOCATION& location) const
{
    // The project does the work and adds nothing to the grid held here; without an open project
    // there is nobody to ask, so the status says so.
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    return g_pProject->DebugProperties(PD_LANG_FBD, initialView, pou, network, location);
}
