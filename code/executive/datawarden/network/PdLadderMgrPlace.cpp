// PdLadderMgr: placement checks, instruction creation, grid expansion and element
// replacement of the ladder network manager.
#include "LadderCommon.h"
#include <Datawarden/documents/PdPrjDataMgr.h>

#include <Regbroker/Regbroker.h>
#include <Sysbase/project/PdComServers.h>
#include <com/Bstr.h>

#include <algorithm>

using namespace ladder;

// --- Placement checks -----------------------------------------------------------------------

LONG PdLadderMgr::CanPlaceContact(int row, int column)
{
    // Column 31 is the last one. A contact passes power on to the cell at its right, so it has to
    // stay left of it, unlike a coil, for which CanPlaceCoil has no such test.
    if (column >= 31)
        return SC_LAD_LAST_COLUMN_CONTACT;
    if (GetCellBlock(row, column) != LAD_NOT_BLOCKED)
        return SC_LAD_CONTACT_BLOCKED;
    return 0;
}

namespace
{
// These are the plain elements that matter at the right of a coil or of a box without a power-flow
// output. Boxes and power wires are left out, so callers that care about them test IsBox,
// BOX_POWER or IsPowerWire separately.
bool IsWireContactOrCoil(GRID_GRAPHIC graphic)
{
    return graphic == HORIZONTAL || graphic == CONTACT || graphic == COIL;
}
} // namespace

// Decides whether a coil may end the rung at this cell. Overwrite mode is judged first, by what
// the coil would replace, and then falls through to the shared checks unless a refusal or the
// coil-on-coil case has already answered. The mode is read from m_eEditMode, so the caller must
// have set it before the call.
LONG PdLadderMgr::CanPlaceCoil(BYTE row, BYTE column)
{
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    // In column 31 there is no right neighbour, so NO_ELEMENT stands in for it. That keeps the
    // grid access in range and lets the right-hand checks below pass.
    const GRID_GRAPHIC right = column < 31 ? GraphicOf(m_Grid(row, column + 1)) : NO_ELEMENT;
    if (m_eEditMode == PD_EDIT_OVERWRITE && pCell != nullptr)
    {
        if (pCell->GetVerticalType() != 0)
            return SC_LAD_COIL_ON_VERTICAL;
        const GRID_GRAPHIC graphic = pCell->GetElementType();
        if (IsBox(graphic))
        {
            GRID_CELL_LOCATION top;
            if (GetInstCell(GridCell(row, column), top) < 0)
                return SC_DW_GRID;
            // The box is probed at its top cell, whatever row of it was hit, because what
            // continues from the box is looked for beside the top row.
            if (top.column < 31 && IsWireContactOrCoil(GraphicOf(m_Grid(top.row, top.column + 1))))
                return SC_LAD_COIL_RIGHT_TAKEN;
        }
        else if (graphic == CONTACT)
        {
            if (IsWireContactOrCoil(right) || right == BOX_POWER)
                return SC_LAD_COIL_RIGHT_TAKEN;
        }
        else if (graphic == COIL)
        {
            // Coil over coil changes neither the shape of the rung nor its neighbours, so the
            // block and right-side checks are skipped.
            return 0;
        }
    }
    if (GetCellBlock(row, column) != LAD_NOT_BLOCKED)
        return SC_LAD_COIL_BLOCKED;
    if (VerticalOf(pCell) != 0)
        return SC_LAD_COIL_ON_VERTICAL;
    // Outside overwrite mode an occupied cell other than a plain wire is judged here. Modes other
    // than insert accept it at once. Insert mode pushes the occupant one column right, so a
    // contact, coil or box would end up behind the coil and is refused.
    if (m_eEditMode != PD_EDIT_OVERWRITE && pCell != nullptr && pCell->GetElementType() != HORIZONTAL)
    {
        if (m_eEditMode != PD_EDIT_INSERT)
            return 0;
        const GRID_GRAPHIC graphic = pCell->GetElementType();
        if (graphic == CONTACT || graphic == COIL || IsBox(graphic))
            return SC_LAD_COIL_RIGHT_TAKEN;
        // A power wire can be replaced by the coil, but not when a real element to its right draws
        // from it: that element would be cut off from its feed. A further power wire on the right
        // is no obstacle.
        if (IsPowerWire(graphic) && column < 31 && m_Grid(row, column + 1) != nullptr &&
            CellHasLeftConnection(row, B(column + 1)) && !IsPowerWire(right))
            return SC_LAD_COIL_RIGHT_TAKEN;
        return 0;
    }
    // Reached for an empty cell, a plain wire, or an overwrite that passed its own tests. Nothing
    // may follow a coil directly, whether wire, contact, coil or box.
    if (IsWireContactOrCoil(right) || IsBox(right))
        return SC_LAD_COIL_RIGHT_TAKEN;
    return 0;
}

// Column is both input and output: a box dropped at column 0 of an empty network is moved to
// column 1, and the caller has to go on with the changed value. A null refusal code of 0 means the
// box may be placed.
LONG PdLadderMgr::CanPlaceBox(BYTE row, BYTE& column, int bPowerFlowOut, WORD instId)
{
    // A box at column 0 is accepted only while the network is empty, in which case it goes to
    // column 1. Instruction ids 432 and 433 skip that rule and are checked where they stand, even
    // at column 0.
    if (instId == 432 || instId == 433 || column != 0)
    {
        if (column >= 31)
            return SC_LAD_LAST_COLUMN_BOX;
        if (row >= 31)
            return SC_LAD_BOX_LAST_ROW;
        if (GetCellBlock(row, column) != LAD_NOT_BLOCKED)
            return SC_LAD_BOX_BLOCKED;
    }
    else
    {
        int bEmpty = 0;
        DW_CHECK(IsNetworkEmpty(m_CurrentPou, m_nCurrentNetwork, &bEmpty));
        if (!bEmpty)
            return SC_LAD_BOX_IN_COLUMN0;
        column = 1;
    }
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    if (m_eEditMode == PD_EDIT_OVERWRITE && pCell != nullptr)
    {
        const GRID_GRAPHIC graphic = pCell->GetElementType();
        // What stands right of the replaced element needs power. A box with a power-flow output
        // keeps feeding it, so nothing is refused; a box without one would leave it unfed.
        const LONG refusal = bPowerFlowOut ? 0 : SC_LAD_BOX_RIGHT_TAKEN;
        if (IsBox(graphic))
        {
            GRID_CELL_LOCATION top;
            if (GetInstCell(GridCell(row, column), top) < 0)
                return SC_DW_GRID;
            if (top.column < 31 && IsWireContactOrCoil(GraphicOf(m_Grid(top.row, top.column + 1))))
                return refusal;
            return 0;
        }
        if (graphic == CONTACT || graphic == HORIZONTAL)
        {
            const GRID_GRAPHIC right = column < 31 ? GraphicOf(m_Grid(row, column + 1)) : NO_ELEMENT;
            if (pCell->GetVerticalType() != 0 || IsWireContactOrCoil(right) || right == BOX_POWER)
                return refusal;
            return 0;
        }
        if (graphic == COIL)
            return 0;
    }
    // For the remaining cases a box with a power-flow output behaves like a contact and one
    // without it like a coil, so their rules are reused. Their specific refusal codes are folded
    // into one box code.
    const LONG status = bPowerFlowOut ? CanPlaceContact(row, column) : CanPlaceCoil(row, column);
    return status < 0 ? SC_LAD_BOX_AS_ELEMENT : 0;
}

// Derives the height of a box from its parameters: one row per power-flow input or output,
// whichever are more, then one row per three operands, taking the longer of the input and output
// sides. It also enforces the order power-flow inputs, operand inputs, power-flow output, operand
// outputs, on which the text layout in CreateBox relies.
LONG PdLadderMgr::ComputeCellsNeeded(ISigZelSignature* pSignature, BYTE& powerFlowInputs, BYTE& powerFlowOutput,
                                     LONG& operandInputs, LONG& operandOutputs, BYTE& cells, GRID_CELL_LINE& bottomLine)
{
    if (pSignature == nullptr)
        return SC_DW_GRID;
    powerFlowInputs = 0;
    powerFlowOutput = 0;
    operandInputs = 0;
    operandOutputs = 0;
    cells = 0;
    bottomLine = 0;
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_CONTACT;
    DW_CHECK(pSignature->GetInstructionType(&type));
    int start = 0;
    // Parameter 0 of a function block type takes no place in the layout, so counting starts at 1.
    // CreateBox starts its own loop the same way, and the two must agree or the texts would not
    // fit the computed rows.
    if (type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE)
        start = 1;
    else if (type != eSIGZel_INST_TYPE_FUNCTION)
        return SC_DW_RANGE;
    int count = 0;
    DW_CHECK(pSignature->GetParameterCount(&count));
    if (count < 1 || count > 512)
        return SC_LAD_BAD_BOX;
    for (int i = start; i < count; ++i)
    {
        DWORD types = 0;
        eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
        DW_CHECK(pSignature->GetParameterDataTypes(i, &types));
        DW_CHECK(pSignature->GetParameterVarType(i, &varType));
        if (varType > 4)
            return SC_DW_LANGUAGE;
        const bool powerFlow = IsPowerFlowMask(types) != 0;
        if (varType == eSIGZel_VAR_INPUT || varType == eSIGZel_VAR_IN_OUT)
        {
            // Once an output has been seen, a later input or in-out breaks the required order and
            // the signature is refused.
            if (powerFlowOutput || operandOutputs > 0)
                return SC_LAD_BAD_BOX;
            if (powerFlow)
            {
                // Power-flow inputs must come before operand inputs. The test for 255 stops the
                // BYTE counter from wrapping to 0.
                if (operandInputs > 0 || powerFlowInputs == 255)
                    return SC_LAD_BAD_BOX;
                ++powerFlowInputs;
            }
            else
            {
                // An operand input is accepted only after a power-flow input, so the top row of
                // the box has a place for the incoming power.
                if (powerFlowInputs == 0)
                    return SC_LAD_BAD_BOX;
                ++operandInputs;
            }
        }
        else if (varType == eSIGZel_VAR_OUTPUT)
        {
            if (powerFlowInputs == 0)
                return SC_LAD_BAD_BOX;
            if (powerFlow)
            {
                if (operandOutputs > 0 || powerFlowOutput)
                    return SC_LAD_BAD_BOX;
                powerFlowOutput = 1;
            }
            else
            {
                ++operandOutputs;
            }
        }
        else
        {
            return SC_LAD_BAD_BOX;
        }
    }
    const LONG m = std::max(operandInputs, operandOutputs);
    // The division rounds up. With one power-flow input, one power-flow output, four operand
    // inputs and two operand outputs, m is 4, (4 + 2) / 3 gives 2, and the box takes 1 + 2 = 3
    // rows.
    const LONG total = std::max<LONG>(powerFlowInputs, powerFlowOutput) + (m + 2) / 3;
    // The total is capped before the cast. 250 power-flow inputs and 200 operand inputs give 250 +
    // 67 = 317, which a BYTE would turn into 61; capped at 255 it is still far too tall and
    // CreateBox refuses it.
    cells = static_cast<BYTE>(std::min<LONG>(total, 255));
    // The loop already rejects operands without a power-flow input. This catches the function
    // block type whose only parameter is the skipped number 0, where the loop does not run at all.
    if (powerFlowInputs == 0)
        return SC_LAD_BAD_BOX;
    // The closing line of the box depends on how full the last operand row is. For m = 4 the last
    // row holds one operand and the line is 3, for m = 5 it holds two and the line is 6, and a
    // full row, or no operand row, gives 9.
    static const GRID_CELL_LINE lines[3] = {9, 3, 6};
    bottomLine = lines[m % 3];
    return 0;
}

// Two boxes count as the same when their instruction type and their four parameter counts agree.
// Names and data types of the parameters are not compared. ReplaceElement uses the answer to
// decide whether the operands of the old box can be carried over to the new one.
LONG PdLadderMgr::CompareBoxSignatures(ISigZelSignature* pFirst, ISigZelSignature* pSecond, int& bSame)
{
    bSame = 0;
    BYTE pfIn[2] = {};
    BYTE pfOut[2] = {};
    LONG opIn[2] = {};
    LONG opOut[2] = {};
    BYTE cells[2] = {};
    GRID_CELL_LINE bottom[2] = {};
    DW_CHECK(ComputeCellsNeeded(pFirst, pfIn[0], pfOut[0], opIn[0], opOut[0], cells[0], bottom[0]));
    DW_CHECK(ComputeCellsNeeded(pSecond, pfIn[1], pfOut[1], opIn[1], opOut[1], cells[1], bottom[1]));
    eSIGZel_INST_TYPE type[2] = {};
    DW_CHECK(pFirst->GetInstructionType(&type[0]));
    DW_CHECK(pSecond->GetInstructionType(&type[1]));
    // The cell count and bottom line are not compared because they follow from the counts that
    // are.
    bSame =
        pfIn[0] == pfIn[1] && pfOut[0] == pfOut[1] && opIn[0] == opIn[1] && opOut[0] == opOut[1] && type[0] == type[1]
            ? 1
            : 0;
    return 0;
}

// A trial run of the placement checks that changes no element. A refused placement is not an
// error: it gives status 0 with *pCanDrop set to 0. A negative status means that the question
// itself could not be answered, for instance because the network did not open.
LONG PdLadderMgr::CanDropInstruction(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId,
                                     Pd_EDIT_MODE mode, int* pCanDrop)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCanDrop == nullptr)
                return SC_DW_NULL;
            // The mode has to be stored before the checks run, since CanPlaceCoil and CanPlaceBox
            // read it from m_eEditMode and not from a parameter.
            m_eEditMode = mode;
            auto body = [&]() -> LONG
            {
                DW_CHECK(OpenNetwork(pou, network));
                // A drop on a lower row of a box is meant for the whole box, so the cell is
                // replaced by the one the instruction belongs to.
                if (IsBox(GraphicOf(m_Grid(cell.row, cell.column))))
                    DW_CHECK(GetInstCell(cell, cell));
                if (instId <= 4)
                    return SC_DW_RANGE;
                LONG answer = 0;
                // Ids above 1001 are library instructions, which enter the project as a call. They
                // are therefore checked as instruction 1001 without a power-flow output, and no
                // signature is fetched for them.
                if (instId > 1001)
                {
                    // CanPlaceBox may change column 0 to 1. A local copy takes that change, as a
                    // trial run has no use for it.
                    BYTE column = cell.column;
                    answer = CanPlaceBox(cell.row, column, 0, 1001);
                }
                else
                {
                    CComPtr<ISigZelSignature> signature;
                    DW_CHECK(GetSignature(instId, subId, signature));
                    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_CONTACT;
                    DW_CHECK(signature->GetInstructionType(&type));
                    if (type > 3)
                        return SC_DW_LANGUAGE;
                    if (type == eSIGZel_INST_TYPE_CONTACT)
                        answer = CanPlaceContact(cell.row, cell.column);
                    else if (type == eSIGZel_INST_TYPE_COIL)
                        answer = CanPlaceCoil(cell.row, cell.column);
                    else
                    {
                        int bOut = 0;
                        DW_CHECK(signature->HasPowerFlowOut(&bOut));
                        BYTE column = cell.column;
                        answer = CanPlaceBox(cell.row, column, bOut, instId);
                    }
                }
                *pCanDrop = answer == 0 ? 1 : 0;
                return 0;
            };
            const LONG status = body();
            return status < 0 ? AbortFunction(status, 0) : 0;
        });
}

// Checks a call (id 1001) against the current signature of the unit it calls; other instructions
// pass at once. A signature that can't be fetched counts as a mismatch. Of the validation results
// only the mismatch and the missing unit name are reported, and others are turned into 0.
LONG PdLadderMgr::InstructionIsLegal(BYTE row, BYTE column, BYTE powerFlowRows)
{
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    if (pCell == nullptr)
        return SC_DW_RANGE;
    if (pCell->GetInstID() != 1001)
        return 0;
    CComPtr<ISigZelSignature> signature;
    if (GetSignature(1001, pCell->GetSubID(), signature) < 0)
        return SC_LAD_CALL_MISMATCH;
    PdOperandList* pOperands = nullptr;
    DW_CHECK(m_pLadObjMgr->GetOperands(m_CurrentPou, m_nCurrentNetwork, row, column, pOperands));
    BYTE count = powerFlowRows;
    // When the caller gives no row count and there are no operands, the power-flow rows are
    // counted on the grid, from the given cell down to the bottom of the box. The cell should
    // therefore be the top one.
    if (pOperands == nullptr && count == 0)
    {
        GRID_CELL_LOCATION bottom;
        if (GetSpineBottom(GridCell(row, column), bottom) < 0)
            return SC_DW_GRID;
        for (int r = row; r <= bottom.row; ++r)
        {
            const PdGridMatrixElement* pBox = m_Grid(r, column);
            if (pBox == nullptr)
                return SC_DW_GRID;
            if (pBox->GetElementType() == BOX_POWER)
                ++count;
        }
    }
    const LONG status = ValidatePOUCall(signature, pOperands, PD_LANG_LAD, count);
    return status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME ? status : 0;
}

int PdLadderMgr::IsColumnEmpty(BYTE column) const
{
    for (int row = 0; row < GRID_MAX_ROWS; ++row)
    {
        if (m_Grid(row, column) != nullptr)
            return 0;
    }
    return 1;
}

// Looks rightwards from startColumn for the first column that can absorb a shift by one, so that a
// new element can push its neighbours along without a new column for the whole network. Returns 0
// when an obstacle comes first. With bFlag set, plain wires do not count as room, which is what
// placing a wire onto a wire needs.
int PdLadderMgr::HasSlackColumn(BYTE row, BYTE startColumn, BYTE& slackColumn, int bFlag) const
{
    for (int column = startColumn; column < GRID_MAX_COLUMNS; ++column)
    {
        const PdGridMatrixElement* pCell = m_Grid(row, column);
        const GRID_GRAPHIC graphic = GraphicOf(pCell);
        // A power wire is room even if it carries a vertical, so this test has to come before the
        // one for verticals.
        if (pCell != nullptr && IsPowerWire(graphic))
        {
            slackColumn = B(column);
            return 1;
        }
        if (IsBox(graphic))
            return 0;
        // A vertical ties the cell to its neighbour rows, and sliding it would break the branch. A
        // plain wire is exempt when bFlag is 0, because it is itself used up as room.
        if (pCell != nullptr && pCell->GetVerticalType() != 0 && !(graphic == HORIZONTAL && !bFlag))
            return 0;
        const LAD_CELL_BLOCKED block = GetCellBlock(row, column);
        if (block == LAD_NOT_BLOCKED &&
            (pCell == nullptr || graphic == NO_ELEMENT || (graphic == HORIZONTAL && !bFlag)))
        {
            slackColumn = B(column);
            return 1;
        }
        // A cell blocked by the coil on its left can still take that coil when it moves right,
        // provided the cell is the last column or the next cell is one kept free for a box.
        if (block == LAD_BLOCKED_COIL_LEFT && (column == 31 || GetCellBlock(row, column + 1) == LAD_BLOCKED_BOX_RIGHT))
        {
            slackColumn = B(column);
            return 1;
        }
    }
    return 0;
}

// Tells whether a row inserted at this position would be blank outside the given column. It would
// not be if another column had to carry something through it: a vertical going up, or the
// continuation of a box. A box cell with top point 0 is a continuation, not the start of a box.
int PdLadderMgr::NewRowWouldBeEmpty(BYTE row, BYTE column) const
{
    for (int c = 0; c < GRID_MAX_COLUMNS; ++c)
    {
        if (c == column)
            continue;
        const PdGridMatrixElement* pCell = m_Grid(row, c);
        if (pCell == nullptr)
            continue;
        if (pCell->GetVerticalType() & GRID_VERT_UP)
            return 0;
        if (pCell->GetElementType() == BOX_POWER && pCell->GetBoxTopPoint() == 0)
            return 0;
        if (pCell->GetElementType() == BOX_NO_POWER)
            return 0;
    }
    return 1;
}

// Classifies a row as a possible place for a further power-flow row of a box in this column.
// Occupied means the column cell itself is taken, blocked means something at the left prevents
// use, feeds means something at the left can supply power, and free means nothing stands in the
// way. ExpandArrays stops at occupied rows and skips blocked ones.
LAD_ROW_STATUS PdLadderMgr::GetRowStatus(BYTE row, BYTE column) const
{
    if (IsRowEmpty(row))
        return LAD_ROW_FREE;
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    if (pCell != nullptr)
    {
        const GRID_GRAPHIC graphic = pCell->GetElementType();
        // Lower rows of a box already in this column do not occupy the row, since the new box
        // replaces that box. The same holds for a POWER_FLOW_REQUIRED cell.
        const bool boxContinues = graphic == BOX_NO_POWER || (graphic == BOX_POWER && pCell->GetBoxTopPoint() == 0);
        if (!boxContinues && graphic != POWER_FLOW_REQUIRED)
            return LAD_ROW_OCCUPIED;
    }
    if (GetCellBlock(row, column) == LAD_BLOCKED_COIL_LEFT)
        return LAD_ROW_OCCUPIED;
    if (column == 0)
        return LAD_ROW_FREE;
    const PdGridMatrixElement* pLeft = m_Grid(row, column - 1);
    if (GetCellBlock(row, column - 1) == LAD_BLOCKED_COIL_LEFT || VerticalOf(pLeft) == GRID_VERT_BOTH)
        return LAD_ROW_BLOCKED;
    if (pLeft != nullptr && CellHasRightConnection(row, B(column - 1)))
    {
        // The left neighbour reaches the column, but a vertical that goes up from it joins this
        // row to the one above, so the row can't serve as a separate input.
        const GRID_VERTICAL vertical = pLeft->GetVerticalType();
        return vertical == GRID_VERT_NONE || vertical == GRID_VERT_DOWN ? LAD_ROW_FEEDS : LAD_ROW_BLOCKED;
    }
    // The direct neighbour gave no answer, so the walk goes left until a cell decides. For column
    // 5 with columns 4 and 3 empty and unblocked, a cell at column 2 that has a right connection
    // and no vertical makes the row one that feeds. Reaching the left edge undecided means free.
    for (int c = column - 2; c >= 0; --c)
    {
        const PdGridMatrixElement* pWalk = m_Grid(row, c);
        const GRID_VERTICAL vertical = VerticalOf(pWalk);
        if (pWalk != nullptr && CellHasRightConnection(row, B(c)) && vertical != GRID_VERT_UP &&
            vertical != GRID_VERT_BOTH)
            return LAD_ROW_FEEDS;
        if (pWalk != nullptr && pWalk->GetElementType() == NO_ELEMENT &&
            (vertical == GRID_VERT_UP || vertical == GRID_VERT_DOWN))
            return LAD_ROW_FEEDS;
        if (vertical == GRID_VERT_BOTH)
            return LAD_ROW_BLOCKED;
        if (pWalk != nullptr && IsPowerWire(pWalk->GetElementType()))
            return LAD_ROW_FEEDS;
        if (GetCellBlock(row, c) != LAD_NOT_BLOCKED || IsBox(GraphicOf(pWalk)) || vertical != 0)
            return LAD_ROW_BLOCKED;
    }
    return LAD_ROW_FREE;
}

// --- Creation ----------------------------------------------------------------------------

LONG PdLadderMgr::CreateInstruction(const Pd_ID& pou, GRID_CELL_LOCATION& target, WORD instId, WORD subId,
                                    GRID_CELL_LOCATION* pCursor)
{
    if (pCursor == nullptr)
        return SC_DW_NULL;
    if (instId == 0)
        return AbortFunction(SC_DW_RANGE, 0);
    LONG status = 0;
    switch (instId)
    {
    case 1:
        status = CreateHorizontal(pou, target);
        if (status < 0)
            return AbortFunction(status, 0);
        *pCursor = target;
        // For a wire the sub id acts as the drawing direction: 0 moves the cursor right, another
        // value moves it left.
        UpdateCursor(pCursor, HORIZONTAL, subId);
        return 0;
    case 2:
        status = CreateContact(pou, target, instId, subId, nullptr, "???");
        if (status < 0)
            return AbortFunction(status, 0);
        *pCursor = target;
        return 0;
    case 3:
        status = CreateCoil(pou, target, instId, subId, nullptr, "???");
        if (status < 0)
            return AbortFunction(status, 0);
        *pCursor = target;
        return 0;
    case 4:
        return CreateBox(target, instId, subId, nullptr, CString(), pCursor);
    default:
        break;
    }
    CComPtr<ISigZelSignature> signature;
    // The status is carried through the next steps, so the first failure skips the remaining calls
    // and is the one reported.
    status = GetSignature(instId, subId, signature);
    CComBSTR name;
    if (status >= 0)
        status = g_pISigServer->GetSignatureName(instId, subId, &name);
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_CONTACT;
    if (status >= 0)
        status = signature->GetInstructionType(&type);
    if (status < 0)
        return AbortFunction(status, 0);
    const CString mnemonic = TextOf(name);
    switch (type)
    {
    case eSIGZel_INST_TYPE_CONTACT:
        status = CreateContact(pou, target, instId, subId, signature, mnemonic);
        if (status < 0)
            return AbortFunction(status, 0);
        *pCursor = target;
        UpdateCursor(pCursor, CONTACT, 0);
        return 0;
    case eSIGZel_INST_TYPE_COIL:
        status = CreateCoil(pou, target, instId, subId, signature, mnemonic);
        if (status < 0)
            return AbortFunction(status, 0);
        *pCursor = target;
        return 0;
    case eSIGZel_INST_TYPE_FUNCTION:
    case eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE:
        return CreateBox(target, instId, subId, signature, mnemonic, pCursor);
    default:
        return AbortFunction(SC_DW_GRID, 0);
    }
}

// Common second half for wire, contact and coil. The caller has put the new element into m_apInst
// at the target; this method starts the undo record, makes room, merges the element into the grid
// and then repairs the power flow. m_apInst is emptied on each way out.
LONG PdLadderMgr::FinishSimpleElement(GRID_CELL_LOCATION target, ISigZelSignature* pSignature, int bContact, int bFlag)
{
    // Recording starts before the first change to the network, so that the shift and the merge
    // belong to one undo step. From here on AbortFunction gets 1 instead of 0 as its second
    // argument.
    LONG status = RecordOn(EditPath(target.row, target.column), EDT_SET_ELEM);
    if (status < 0)
    {
        ClearInstArray();
        return AbortFunction(status, 0);
    }
    status = bContact ? PrepareArraysForContact(target.row, target.column, bFlag)
                      : PrepareArraysForNonBox(target.row, target.column, bFlag);
    if (status < 0)
    {
        ClearInstArray();
        return AbortFunction(status, 1);
    }
    // Room must have been made before this: the merge replaces whatever still stands at the
    // target.
    status = MergeElement(target, pSignature);
    ClearInstArray();
    if (status >= 0)
        status = ExtendPowerFlow(target, 0);
    if (status >= 0)
        status = UpdatePowerFlow();
    if (status < 0)
        return AbortFunction(status, 1);
    return 0;
}

LONG PdLadderMgr::CreateHorizontal(const Pd_ID&, GRID_CELL_LOCATION target)
{
    // A wire passes power to the right like a contact, so the same placement rule applies.
    DW_CHECK(CanPlaceContact(target.row, target.column));
    if (m_pHorizontal == nullptr)
        return SC_DW_NO_MEMORY;
    ClearInstArray();
    // m_apInst owns this copy until MergeElement deletes it or ClearInstArray drops it. The array
    // is cleared first so that no element left from an earlier call is merged or lost.
    m_apInst[target.row][target.column] = new PdGridMatrixElement(*m_pHorizontal);
    // The second flag makes a wire placed on a wire push the old one aside. A contact passes 0
    // there and takes the place of the wire.
    return FinishSimpleElement(target, nullptr, 1, 1);
}

LONG PdLadderMgr::CreateContact(const Pd_ID&, GRID_CELL_LOCATION target, WORD instId, WORD subId,
                                ISigZelSignature* pSignature, const CString& mnemonic)
{
    if (mnemonic.GetLength() == 0)
        return SC_LAD_BAD_BOX;
    DW_CHECK(CanPlaceContact(target.row, target.column));
    if (m_pContact == nullptr)
        return SC_DW_NO_MEMORY;
    ClearInstArray();
    auto* pElement = new PdGridMatrixElement(*m_pContact);
    m_apInst[target.row][target.column] = pElement;
    pElement->SetTextString_1(1, mnemonic, GRID_ALIGN_CENTER);
    pElement->SetInstID(instId);
    pElement->SetSubID(subId);
    return FinishSimpleElement(target, pSignature, 1, 0);
}

LONG PdLadderMgr::CreateCoil(const Pd_ID&, GRID_CELL_LOCATION& target, WORD instId, WORD subId,
                             ISigZelSignature* pSignature, const CString& mnemonic)
{
    // CanPlaceCoil refuses cells with a vertical, which is why a coil, unlike a contact, can go
    // through PrepareArraysForNonBox without first taking over the vertical of the cell.
    DW_CHECK(CanPlaceCoil(target.row, target.column));
    if (m_pCoil == nullptr)
        return SC_DW_NO_MEMORY;
    if (mnemonic.GetLength() == 0)
        return SC_LAD_BAD_BOX;
    ClearInstArray();
    auto* pElement = new PdGridMatrixElement(*m_pCoil);
    m_apInst[target.row][target.column] = pElement;
    pElement->SetTextString_1(1, mnemonic, GRID_ALIGN_CENTER);
    pElement->SetInstID(instId);
    pElement->SetSubID(subId);
    return FinishSimpleElement(target, pSignature, 0, 0);
}

// Builds the box column in m_apInst, writes the parameter texts into it, and touches the network
// only after that has succeeded. The column can change twice: CanPlaceBox may turn 0 into 1, and
// PrepareArraysForBox may move the box right to gain distance from its neighbours. The caller gets
// the final place through target.
LONG PdLadderMgr::CreateBox(GRID_CELL_LOCATION& target, WORD instId, WORD subId, ISigZelSignature* pSignature,
                            const CString& title, GRID_CELL_LOCATION* pCursor)
{
    ClearInstArray();
    // Without a signature the generic box is treated as having a power-flow output, and it is
    // built as a single cell.
    int bOut = 1;
    if (pSignature != nullptr)
    {
        LONG status = pSignature->HasPowerFlowOut(&bOut);
        if (status < 0)
            return AbortFunction(status, 0);
    }
    BYTE column = target.column;
    LONG status = CanPlaceBox(target.row, column, bOut, instId);
    if (status < 0)
        return AbortFunction(status, 0);
    target.column = column;
    BYTE cells = 1;
    BYTE powerFlowRows = 1;
    if (pSignature == nullptr)
    {
        if (m_pBoxTemplate == nullptr)
            return AbortFunction(SC_DW_NO_MEMORY, 0);
        auto* pTop = new PdGridMatrixElement(*m_pBoxTemplate);
        pTop->SetInstID(instId);
        pTop->SetSubID(subId);
        m_apInst[target.row][column] = pTop;
    }
    else
    {
        BYTE pfIn = 0;
        BYTE pfOut = 0;
        LONG opIn = 0;
        LONG opOut = 0;
        GRID_CELL_LINE bottomLine = 0;
        status = ComputeCellsNeeded(pSignature, pfIn, pfOut, opIn, opOut, cells, bottomLine);
        if (status < 0)
            return AbortFunction(status, 0);
        // The box must fit between its top row and the end of the grid. This also keeps the row
        // index in range when the cells are put into m_apInst below.
        if (target.row + cells > GRID_MAX_ROWS)
            return AbortFunction(SC_LAD_TOO_MANY_ROWS, 0);
        eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
        pSignature->GetInstructionType(&type);
        // The same maximum that ComputeCellsNeeded used, so cells minus powerFlowRows is the
        // number of operand rows.
        powerFlowRows = std::max(pfIn, pfOut);
        if (m_pBoxTop == nullptr || m_pBoxBody == nullptr)
            return AbortFunction(SC_DW_NO_MEMORY, 0);
        for (int i = 0; i < cells; ++i)
        {
            auto* pCell = new PdGridMatrixElement(i < powerFlowRows ? *m_pBoxTop : *m_pBoxBody);
            pCell->SetInstID(instId);
            pCell->SetSubID(subId);
            m_apInst[target.row + i][column] = pCell;
        }
        const bool block = type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE;
        // A nonzero top point marks the first row of a box. Elsewhere a BOX_POWER cell with top
        // point 0 is taken for a continuation row, so this value decides where the box is seen to
        // begin.
        m_apInst[target.row][column]->SetBoxTopPoint(block ? 5 : 2);
        m_apInst[target.row + cells - 1][column]->SetBoxBottomPoint(bottomLine);
        // The parameter texts, side by side: power-flow inputs and operand inputs on the
        // left, the power-flow output and the operand outputs on the right.
        int count = 0;
        status = pSignature->GetParameterCount(&count);
        if (status < 0)
        {
            ClearInstArray();
            return AbortFunction(status, 0);
        }
        const GRID_CELL_LOCATION top = GridCell(target.row, column);
        const GRID_CELL_LOCATION bottom = GridCell(target.row + cells - 1, column);
        GRID_OPERAND_LOCATION current;
        current.cell = top;
        GRID_ALIGN side = GRID_ALIGN_LEFT;
        int phase = 0;
        // Parameters are laid out in four phases: power-flow inputs 0, operand inputs 1,
        // power-flow output 2, operand outputs 3. Within a phase, CreateBoxParameter supplies the
        // next position; the jumps between phases are made here.
        for (int index = block ? 1 : 0; index < count; ++index)
        {
            CComPtr<ISigZelParameter> parameter;
            status = pSignature->GetParameter(index, &parameter);
            if (status < 0)
            {
                ClearInstArray();
                return AbortFunction(status, 0);
            }
            DWORD types = 0;
            eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
            parameter->GetDataTypes(&types);
            parameter->GetVarType(&varType);
            const bool output = varType == eSIGZel_VAR_OUTPUT;
            const int kind = output ? (IsPowerFlowMask(types) ? 2 : 3) : (IsPowerFlowMask(types) ? 0 : 1);
            if (kind != phase)
            {
                // Operands on both sides start in the first row below the power-flow rows. With
                // the box at row 4 and two power-flow rows, inputs and outputs both begin at row
                // 6, the inputs on the left and the outputs on the right.
                if (kind == 1 || kind == 3)
                {
                    current.cell.row = B(target.row + powerFlowRows);
                    current.region = 0;
                }
                // The first output switches to the right side. A power-flow output goes back to
                // the top row, while an operand output keeps the row set just above.
                if (kind >= 2 && phase < 2)
                {
                    side = GRID_ALIGN_RIGHT;
                    if (kind == 2)
                    {
                        current.cell = top;
                        current.region = 0;
                    }
                }
                phase = kind;
            }
            if (current.cell.row >= GRID_MAX_ROWS || m_apInst[current.cell.row][column] == nullptr)
            {
                ClearInstArray();
                return AbortFunction(SC_DW_GRID, 0);
            }
            GRID_OPERAND_LOCATION next = current;
            status = CreateBoxParameter(parameter, index, instId, m_apInst[current.cell.row][column], top, bottom,
                                        current, next, side);
            // CreateBoxParameter also advances to the next position. After the last parameter no
            // position may be left, which is fine; for an earlier one it means that the box is too
            // small.
            if (status == SC_LAD_NO_MORE && index == count - 1)
                status = 0;
            if (status < 0)
            {
                ClearInstArray();
                return AbortFunction(SC_DW_GRID, 0);
            }
            current = next;
        }
        // A function has its title in region 0. A function block takes the first free place: if
        // its power-flow input has a name, that fills the first text of region 1, so the title
        // becomes the second text there, or goes to region 2 when a power-flow output holds the
        // second one.
        PdGridMatrixElement* pTop = m_apInst[target.row][column];
        if (!block)
            pTop->SetTextString_1(0, title, GRID_ALIGN_CENTER);
        else if (pTop->IsTextEmpty_1(1))
            pTop->SetTextString_1(1, title, GRID_ALIGN_CENTER);
        else if (pTop->IsTextEmpty_2(1))
            pTop->SetTextString_2(1, title, GRID_ALIGN_RIGHT);
        else
            pTop->SetTextString_1(2, title, GRID_ALIGN_CENTER);
    }
    // The box is complete at this point, so the failures above left the network as it was and
    // needed no undo record.
    status = RecordOn(EditPath(target.row, target.column), EDT_SET_ELEM);
    if (status < 0)
    {
        ClearInstArray();
        return AbortFunction(status, 0);
    }
    // Makes room on the grid. If it moves the box to the right it moves the prepared cells in
    // m_apInst too, so the merge must use the returned column.
    status = PrepareArraysForBox(target.row, column, cells, powerFlowRows, bOut);
    if (status < 0)
    {
        ClearInstArray();
        return AbortFunction(status, 1);
    }
    target.column = column;
    status = MergeBox(target, pSignature);
    ClearInstArray();
    if (status < 0)
        return AbortFunction(status, 1);
    // Read before UpdatePowerFlow runs, so that the decision below rests on the state of cell (0,
    // 0) as the merge left it.
    const bool hadOptional = GraphicOf(m_Grid(0, 0)) == POWER_FLOW_OPTIONAL;
    status = UpdatePowerFlow();
    if (status >= 0 && hadOptional)
        status = ApplyPowerFlow(0, 0, 1);
    if (status >= 0)
        status = ExtendPowerFlow(target, 0);
    if (status >= 0)
        status = UpdatePowerFlow();
    if (status < 0)
        return AbortFunction(status, 1);
    *pCursor = target;
    if (pSignature != nullptr)
        UpdateCursor(pCursor, BOX_POWER, 0);
    return 0;
}

// Writes one parameter name and its pin into the cell of the box column and then works out the
// position for the next one. Inputs use the first text of a region, aligned left. An output takes
// the first text if it is free and otherwise the second, aligned right, so that an input and an
// output can share a line.
LONG PdLadderMgr::CreateBoxParameter(ISigZelParameter* pParameter, int, WORD, PdGridMatrixElement* pCell,
                                     GRID_CELL_LOCATION top, GRID_CELL_LOCATION bottom, GRID_OPERAND_LOCATION& current,
                                     GRID_OPERAND_LOCATION& next, GRID_ALIGN& side)
{
    if (pCell == nullptr)
        return SC_DW_NULL;
    if (pParameter == nullptr)
        return E_FAIL;
    CComBSTR name;
    DWORD types = 0;
    eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
    DW_CHECK(pParameter->GetName(&name));
    DW_CHECK(pParameter->GetDataTypes(&types));
    DW_CHECK(pParameter->GetVarType(&varType));
    const CString text = TextOf(name);
    const bool powerFlow = IsPowerFlowMask(types) != 0;
    auto putOutput = [&](GRID_CELL_REGION region)
    {
        // The tick is tested as well as the text, because an input with an empty name still
        // occupies the place with its pin.
        if (pCell->IsTextEmpty_1(region) && pCell->GetTick_1(region) == 0)
        {
            pCell->SetTextString_1(region, text, GRID_ALIGN_RIGHT);
            pCell->SetTick_1(region, GRID_TICK_PIN);
        }
        else
        {
            pCell->SetTextString_2(region, text, GRID_ALIGN_RIGHT);
            pCell->SetTick_2(region, GRID_TICK_PIN);
        }
    };
    if (varType == eSIGZel_VAR_INPUT || varType == eSIGZel_VAR_IN_OUT)
    {
        // ComputeCellsNeeded counts a power-flow in-out as a power-flow input, so this is the
        // place where such a parameter is refused.
        if (powerFlow && varType == eSIGZel_VAR_IN_OUT)
            return SC_DW_GRID;
        if (powerFlow)
        {
            pCell->SetTextString_1(1, text, GRID_ALIGN_LEFT);
            pCell->SetTick_1(1, GRID_TICK_PIN);
            // A power-flow parameter has the row to itself on its side. Setting the region to 2
            // makes the step to the next position start from the end of this cell.
            current.region = 2;
        }
        else
        {
            pCell->SetTextString_1(current.region, text, GRID_ALIGN_LEFT);
            pCell->SetTick_1(current.region, GRID_TICK_PIN);
        }
    }
    else if (varType == eSIGZel_VAR_OUTPUT)
    {
        if (powerFlow)
        {
            putOutput(1);
            current.region = 2;
        }
        else
        {
            putOutput(current.region);
        }
    }
    else if (varType <= 4)
    {
        return SC_LAD_BAD_BOX;
    }
    else
    {
        return SC_DW_LANGUAGE;
    }
    return IncrementInstOperandLocation(top, bottom, current, &next, side);
}

// Moves one prepared element from m_apInst into the grid and the stored network. Insert mode puts
// it in place with new operands; the other modes go through ReplaceElement, which may keep the old
// ones. The pointer is held by reference so that the array slot is cleared when the element is
// deleted.
LONG PdLadderMgr::MergeElement(GRID_CELL_LOCATION cell, ISigZelSignature* pSignature)
{
    PdGridMatrixElement*& pPrepared = m_apInst[cell.row][cell.column];
    if (pPrepared == nullptr)
        return SC_DW_NULL;
    if (m_eEditMode != PD_EDIT_INSERT)
    {
        const LONG status = ReplaceElement(m_CurrentPou, m_nCurrentNetwork, cell.row, cell.column, pPrepared);
        delete pPrepared;
        pPrepared = nullptr;
        return status;
    }
    // The vertical belongs to the branch structure and not to the replaced element, so it is
    // copied to the new one before the old one is deleted.
    if (const PdGridMatrixElement* pOld = m_Grid(cell.row, cell.column))
    {
        pPrepared->SetVerticalType(pOld->GetVerticalType());
        DW_CHECK(DeleteElementAndOperands(cell.row, cell.column));
    }
    m_Grid.DeleteCell(cell.row, cell.column);
    const bool added = m_Grid.AddElement(pPrepared, cell.row, cell.column);
    delete pPrepared;
    pPrepared = nullptr;
    if (!added)
        return SC_DW_NO_MEMORY;
    DW_CHECK(StoreGridCell(cell.row, cell.column));
    // Lower rows of a box come in with a null signature, because the operands of the whole box are
    // stored at its top cell.
    if (pSignature != nullptr)
        DW_CHECK(CreateAndStoreOperands(cell.row, cell.column, pSignature));
    return 0;
}

// Merges the box from the top down and stops at the first empty slot of m_apInst. The prepared
// cells must therefore follow each other without a gap; InsertInstRow fills the rows it opens
// inside a box for that reason.
LONG PdLadderMgr::MergeBox(GRID_CELL_LOCATION top, ISigZelSignature* pSignature)
{
    const PdGridMatrixElement* pOld = m_Grid(top.row, top.column);
    if (pOld != nullptr && pOld->GetInstID() == 1001)
    {
        const LONG status = ValidateCallAt(top.row, top.column);
        // A call that no longer fits its unit is removed as a whole, with its operands, before the
        // merge, so that nothing of it is matched against the new box.
        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
        {
            GRID_CELL_LOCATION oldTop;
            DW_CHECK(GetInstCell(top, oldTop));
            DW_CHECK(DeleteMultiCellElement(oldTop));
            DW_CHECK(m_pLadObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, oldTop.row, oldTop.column));
        }
    }
    DW_CHECK(MergeElement(top, pSignature));
    for (int row = top.row + 1; row < GRID_MAX_ROWS && m_apInst[row][top.column] != nullptr; ++row)
        DW_CHECK(MergeElement(GridCell(row, top.column), nullptr));
    return 0;
}

// Moves the cursor to where the next element is likely to go, or leaves it alone if that cell is
// unsuitable. If the user setting asks for parameters to be edited first, the cursor stays on a
// new contact or box.
void PdLadderMgr::UpdateCursor(GRID_CELL_LOCATION* pCursor, GRID_GRAPHIC graphic, WORD direction)
{
    if (pCursor == nullptr)
        return;
    int editParamFirst = 0;
    if (CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject())
        editParamFirst = pUser->m_Product.m_EditParamFirst.GetValue();
    const int d = editParamFirst != 0 ? pCursor->column : pCursor->column + 1;
    const int row = pCursor->row;
    auto moveIfFree = [&](int column, bool emptyOk)
    {
        if (column < 0 || column >= GRID_MAX_COLUMNS || GetCellBlock(row, column) != LAD_NOT_BLOCKED)
            return;
        const PdGridMatrixElement* pCell = m_Grid(row, column);
        // The next cell is accepted if nothing connects to it from the left, if it is a power
        // wire, or, after a contact, if it holds no element. A cell that already continues the
        // rung leaves the cursor where it is.
        if (!CellHasLeftConnection(B(row), B(column)) || (emptyOk && GraphicOf(pCell) == NO_ELEMENT) ||
            IsPowerWire(GraphicOf(pCell)))
            pCursor->column = B(column);
    };
    switch (graphic)
    {
    case BOX_POWER:
    {
        GRID_CELL_LOCATION top;
        if (GetInstCell(*pCursor, top) < 0 || !CellHasRightConnection(top.row, top.column))
            return;
        moveIfFree(d, false);
        return;
    }
    case CONTACT:
        moveIfFree(d, true);
        return;
    case HORIZONTAL:
    {
        const int column = direction != 0 ? pCursor->column - 1 : pCursor->column + 1;
        if (column >= 0 && column < GRID_MAX_COLUMNS && GetCellBlock(row, column) == LAD_NOT_BLOCKED)
            pCursor->column = B(column);
        return;
    }
    default:
        return;
    }
}

// --- Grid expansion -----------------------------------------------------------------------

LONG PdLadderMgr::InsertColumns(int column, int count)
{
    if (count == 0)
        return 0;
    BYTE rows = 0;
    BYTE columns = 0;
    GetNetworkDimensions(rows, columns);
    DW_CHECK(CanInsertColumns(column, count, rows, columns));
    return InsertColumn(column, count, rows, columns);
}

// Moves a cell with its operands in both the stored network and the grid. What stood at the target
// is deleted first, so moving an empty cell simply empties the target. Moving a cell onto itself
// has to be caught at the start, or that deletion would destroy it.
LONG PdLadderMgr::MoveElementAndOperands(BYTE sourceRow, BYTE sourceColumn, BYTE targetRow, BYTE targetColumn)
{
    if (sourceRow == targetRow && sourceColumn == targetColumn)
        return 0;
    if (m_Grid(targetRow, targetColumn) != nullptr)
        DW_CHECK(DeleteElementAndOperands(targetRow, targetColumn));
    const PdGridMatrixElement* pSource = m_Grid(sourceRow, sourceColumn);
    if (pSource == nullptr)
        return 0;
    if (m_bOperandsOpen)
        CloseOperands(0);
    // The operands are loaded into m_apOperands before the stored ones are deleted, since they are
    // written back from there at the new position.
    DW_CHECK(OpenOperands(m_CurrentPou, m_nCurrentNetwork, sourceRow, sourceColumn));
    auto body = [&]() -> LONG
    {
        DW_CHECK(m_pLadObjMgr->DeleteCell(m_CurrentPou, m_nCurrentNetwork, sourceRow, sourceColumn));
        DW_CHECK(m_pLadObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, sourceRow, sourceColumn));
        DW_CHECK(m_pLadObjMgr->StoreCell(m_CurrentPou, m_nCurrentNetwork, targetRow, targetColumn,
                                         pSource->GetMatrixElement(), 0));
        // The element is added at the target before the source cell is deleted, because pSource
        // points into the grid and is not valid afterwards.
        if (!m_Grid.AddElement(pSource, targetRow, targetColumn))
            return SC_DW_NO_MEMORY;
        m_Grid.DeleteCell(sourceRow, sourceColumn);
        for (size_t i = 0; i < m_apOperands.size(); ++i)
        {
            if (m_apOperands[i] == nullptr)
                continue;
            DW_CHECK(m_pLadObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, targetRow, targetColumn,
                                                static_cast<WORD>(i), *m_apOperands[i], 0));
        }
        return 0;
    };
    const LONG status = body();
    CloseOperands(0);
    return status;
}

// Shifts the cells firstColumn to lastColumn to the right by count. The cells the range lands on
// must be free or expendable, as the move deletes what it finds there.
LONG PdLadderMgr::SlideCells(BYTE row, BYTE firstColumn, BYTE lastColumn, BYTE count)
{
    if (count == 0)
        return 0;
    if (lastColumn + count > 31)
        return SC_LAD_TOO_MANY_COLUMNS;
    // The rightmost cell would land in column 31. Elements that need something to their right, and
    // cells with a vertical, are refused there, while a coil may go there.
    if (lastColumn + count == 31)
    {
        if (const PdGridMatrixElement* pLast = m_Grid(row, lastColumn))
        {
            const GRID_GRAPHIC graphic = pLast->GetElementType();
            if (IsBox(graphic))
                return SC_LAD_LAST_COLUMN_BOX;
            if (graphic == CONTACT || graphic == HORIZONTAL)
                return SC_LAD_LAST_COLUMN_CONTACT;
            if ((graphic == NO_ELEMENT || IsPowerWire(graphic)) && pLast->GetVerticalType() != 0)
                return SC_LAD_LAST_COLUMN_VERTICAL;
        }
    }
    // The loop runs from right to left, so that a cell lands on a place that has already been
    // vacated and not on one still waiting to be moved.
    for (int column = lastColumn; column >= firstColumn; --column)
    {
        PdGridMatrixElement* pCell = m_Grid(row, column);
        const PdGridMatrixElement* pLanding = m_Grid(row, column + count);
        // The move deletes the cell landed on, so its vertical is handed to the arriving element
        // to keep the branch at that column intact.
        if (pCell != nullptr && pLanding != nullptr)
            pCell->SetVerticalType(pLanding->GetVerticalType());
        DW_CHECK(MoveElementAndOperands(row, B(column), row, B(column + count)));
    }
    return 0;
}

// Nothing is shifted when the contact can take the place of what is there: an empty cell, a bare
// vertical, a power wire, or a plain wire if bFlag is 0. The vertical of that cell is kept. Other
// elements are handled like those for a coil.
LONG PdLadderMgr::PrepareArraysForContact(BYTE row, BYTE column, int bFlag)
{
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    if (pCell == nullptr)
        return 0;
    const GRID_GRAPHIC graphic = pCell->GetElementType();
    if (graphic == NO_ELEMENT || IsPowerWire(graphic) || (graphic == HORIZONTAL && !bFlag))
    {
        if (m_apInst[row][column] != nullptr)
            m_apInst[row][column]->SetVerticalType(pCell->GetVerticalType());
        return 0;
    }
    return PrepareArraysForNonBox(row, column, bFlag);
}

// Frees the target cell, preferring the change that affects least: nothing in overwrite mode, a
// shift within this row if it has room, and a new column through the whole network otherwise.
LONG PdLadderMgr::PrepareArraysForNonBox(BYTE row, BYTE column, int bFlag)
{
    if (m_eEditMode == PD_EDIT_OVERWRITE)
        return 0;
    BYTE slack = 0;
    if (HasSlackColumn(row, column, slack, bFlag))
    {
        if (slack == column)
            return 0;
        // With contacts at columns 3 and 4, column 5 free and the target at 3, slack is 5: columns
        // 3 to 4 slide by one and column 3 is free.
        return SlideCells(row, column, B(slack - 1), 1);
    }
    return InsertColumns(column, 1);
}

// Used in overwrite mode after a column was inserted for a vertical. The insertion pushed the
// element to be overwritten to the right, so it is pulled back for the new box to land on it, and
// a wire fills the place it left.
LONG PdLadderMgr::Rebound(BYTE row, BYTE column, BYTE count)
{
    const int from = column + count;
    if (from >= GRID_MAX_COLUMNS)
        return 0;
    const PdGridMatrixElement* pCell = m_Grid(row, from);
    if (pCell == nullptr)
        return 0;
    GRID_VERTICAL keep = 0;
    const GRID_GRAPHIC graphic = pCell->GetElementType();
    if (graphic == BOX_POWER)
    {
        GRID_CELL_LOCATION bottom;
        DW_CHECK(GetSpineBottom(GridCell(row, from), bottom));
        for (int r = row; r <= bottom.row; ++r)
            DW_CHECK(MoveElementAndOperands(B(r), B(from), B(r), column));
    }
    else if (graphic == CONTACT || graphic == COIL)
    {
        // Only the element moves back. Its vertical stays in the shifted column and is passed on
        // to the wire, so the branch keeps its new distance from the box.
        PdGridMatrixElement copy(*pCell);
        keep = copy.GetVerticalType();
        copy.SetVerticalType(0);
        DW_CHECK(ReplaceElement(m_CurrentPou, m_nCurrentNetwork, row, column, &copy));
    }
    else
    {
        return 0;
    }
    if (m_pHorizontal == nullptr)
        return SC_DW_NO_MEMORY;
    PdGridMatrixElement wire(*m_pHorizontal);
    wire.SetVerticalType(keep);
    return ReplaceElement(m_CurrentPou, m_nCurrentNetwork, row, B(from), &wire);
}

// Opens count rows in the prepared elements of m_apInst, from row downwards. The last count rows
// must be empty, as their contents would otherwise be pushed off the grid and lost.
LONG PdLadderMgr::InsertInstRow(BYTE row, BYTE count)
{
    if (count == 0)
        return 0;
    if (row + count > 31)
        return SC_LAD_TOO_MANY_ROWS;
    for (int column = 0; column < GRID_MAX_COLUMNS; ++column)
    {
        for (int r = GRID_MAX_ROWS - count; r < GRID_MAX_ROWS; ++r)
        {
            if (m_apInst[r][column] != nullptr)
                return SC_LAD_TOO_MANY_ROWS;
        }
    }
    for (int column = 0; column < GRID_MAX_COLUMNS; ++column)
    {
        // Runs from the bottom up and clears each source slot after the move, so that an element
        // has exactly one owner in the array.
        for (int r = GRID_MAX_ROWS - 1; r >= row + count; --r)
        {
            delete m_apInst[r][column];
            m_apInst[r][column] = m_apInst[r - count][column];
            m_apInst[r - count][column] = nullptr;
        }
        // If a box cell was pushed down, the opened rows are filled with body cells of the same
        // instruction. With box cells at rows 5 and 6 and count 2, these move to 7 and 8, and 5
        // and 6 get body cells, which keeps the column free of gaps.
        const PdGridMatrixElement* pBelow = m_apInst[row + count][column];
        if (pBelow == nullptr || !IsBox(pBelow->GetElementType()))
            continue;
        for (int r = row; r < row + count; ++r)
        {
            if (m_pBoxBody == nullptr)
                return SC_DW_NO_MEMORY;
            m_apInst[r][column] = new PdGridMatrixElement(*m_pBoxBody);
            m_apInst[r][column]->SetInstID(pBelow->GetInstID());
            m_apInst[r][column]->SetSubID(pBelow->GetSubID());
        }
    }
    return 0;
}

// Makes room on the grid in a fixed order: verticals beside the top row, distance to a box on the
// left, distance to the right, then the rows below through ExpandArrays, and last the same column
// checks for those rows. When columns are inserted at the left, c and the prepared cells in
// m_apInst move together.
LONG PdLadderMgr::PrepareArraysForBox(BYTE row, BYTE& column, BYTE cells, BYTE powerFlowRows, int bPowerFlowOut)
{
    int c = column;
    if (c > 30)
        return SC_DW_RANGE;
    const PdGridMatrixElement* pTarget = m_Grid(row, c);
    // Insert mode pushes the present element right: one column for a contact or coil, three for a
    // box, which is the place of the new box plus the two columns kept between boxes.
    int displacement = 0;
    if (m_eEditMode == PD_EDIT_INSERT && pTarget != nullptr)
    {
        const GRID_GRAPHIC graphic = pTarget->GetElementType();
        if (IsBox(graphic))
            displacement = 3;
        else if (graphic == CONTACT || graphic == COIL)
            displacement = 1;
    }
    // Verticals at the target.
    const int left = c > 0 && VerticalOf(m_Grid(row, c - 1)) != 0 ? 1 : 0;
    const int here = VerticalOf(pTarget) != 0 && displacement == 0 ? 1 : 0;
    if (left + here != 0)
    {
        // A vertical in the column to the left and one in the target column need a column each. If
        // the occupant is displaced anyway, its vertical goes with it and here is 0.
        DW_CHECK(InsertColumns(c, left + here));
        // If both columns were inserted, the old element now stands at c + 2 and is pulled back to
        // c + 1, which becomes the box column below. If just one was inserted, it goes from c + 1
        // back to c.
        if (here && m_eEditMode == PD_EDIT_OVERWRITE)
            DW_CHECK(Rebound(row, B(left + here == 2 ? c + 1 : c), 1));
        if (left)
        {
            if (c + 1 > 30)
                return SC_LAD_TOO_MANY_COLUMNS;
            DW_CHECK(InsertInstColumn(B(c), 1));
            ++c;
        }
    }
    // Gap to a box on the left.
    auto leftGap = [&](int r) -> int
    {
        // Two columns are kept between boxes. A box directly at the left needs two new ones, and a
        // box one column further away needs one.
        if (GetCellBlock(r, c) == LAD_BLOCKED_BOX_LEFT || (c > 0 && IsBox(GraphicOf(m_Grid(r, c - 1)))))
            return 2;
        if (c > 1 && (GetCellBlock(r, c - 1) == LAD_BLOCKED_BOX_LEFT || IsBox(GraphicOf(m_Grid(r, c - 2)))))
            return 1;
        return 0;
    };
    int gap = leftGap(row);
    if (gap + displacement != 0)
    {
        // Only the gap moves the new box; the displacement opens space to its right. With c = 4,
        // gap 1 and displacement 3, four columns are inserted, the new box goes to 5 and the old
        // one from 4 to 8, which leaves 6 and 7 between them.
        DW_CHECK(InsertColumns(c, gap + displacement));
        if (gap != 0)
        {
            if (c + gap > 30)
                return SC_LAD_TOO_MANY_COLUMNS;
            DW_CHECK(InsertInstColumn(B(c), B(gap)));
            c += gap;
        }
    }
    // Gap to a box on the right.
    auto rightGap = [&](int r, bool elementRule) -> int
    {
        int g = 0;
        if (c + 1 < GRID_MAX_COLUMNS && IsBox(GraphicOf(m_Grid(r, c + 1))))
            g = std::max(g, 2);
        if (c + 2 < GRID_MAX_COLUMNS && IsBox(GraphicOf(m_Grid(r, c + 2))))
            g = std::max(g, 1);
        // A box without a power-flow output must not touch a wire, contact or coil on its right,
        // which would look connected. The rule is switched off for the lower rows, since
        // ExpandArrays has already dealt with them through RightSideColumn.
        if (elementRule && !bPowerFlowOut && c + 1 < GRID_MAX_COLUMNS &&
            IsWireContactOrCoil(GraphicOf(m_Grid(r, c + 1))))
            g = std::max(g, 1);
        return g;
    };
    gap = rightGap(row, true);
    if (gap != 0)
        DW_CHECK(InsertColumns(c + 1, gap));
    int lastRow = row;
    // Passes the power-flow rows beyond the top one and the operand rows as separate numbers,
    // because the former may line up with existing branches while the latter need clear space.
    // lastRow returns the bottom row of the box.
    DW_CHECK(ExpandArrays(powerFlowRows - 1, cells - powerFlowRows, row, c, lastRow));
    if (lastRow > row)
    {
        int anyLeft = 0;
        int anyHere = 0;
        int maxLeftGap = 0;
        int maxRightGap = 0;
        // A new column runs through all rows, so the lower rows are examined together and the
        // largest need is met once, not row by row.
        for (int r = row + 1; r <= lastRow; ++r)
        {
            anyLeft |= c > 0 && VerticalOf(m_Grid(r, c - 1)) != 0 ? 1 : 0;
            anyHere |= VerticalOf(m_Grid(r, c)) != 0 ? 1 : 0;
        }
        if (anyLeft + anyHere != 0)
        {
            DW_CHECK(InsertColumns(c, anyLeft + anyHere));
            if (anyLeft)
            {
                if (c + 1 > 30)
                    return SC_LAD_TOO_MANY_COLUMNS;
                DW_CHECK(InsertInstColumn(B(c), 1));
                ++c;
            }
        }
        for (int r = row + 1; r <= lastRow; ++r)
            maxLeftGap = std::max(maxLeftGap, leftGap(r));
        if (maxLeftGap != 0)
        {
            DW_CHECK(InsertColumns(c, maxLeftGap));
            if (c + maxLeftGap > 30)
                return SC_LAD_TOO_MANY_COLUMNS;
            DW_CHECK(InsertInstColumn(B(c), B(maxLeftGap)));
            c += maxLeftGap;
        }
        for (int r = row + 1; r <= lastRow; ++r)
            maxRightGap = std::max(maxRightGap, rightGap(r, false));
        if (maxRightGap != 0)
            DW_CHECK(InsertColumns(c + 1, maxRightGap));
    }
    column = B(c);
    return 0;
}

// Puts one column at the right of the box if a lower row has an element directly beside it. One
// insertion serves these rows together, so the method returns after the first hit. Rows from
// stopRow on have just been inserted and are skipped; a negative stopRow means there are none.
LONG PdLadderMgr::RightSideColumn(int top, int lastRow, int stopRow, int column, LONG refusal)
{
    for (int r = top + 1; r <= lastRow && (stopRow < 0 || r < stopRow); ++r)
    {
        const GRID_GRAPHIC graphic = column + 1 < GRID_MAX_COLUMNS ? GraphicOf(m_Grid(r, column + 1)) : NO_ELEMENT;
        if (IsBox(graphic) || IsWireContactOrCoil(graphic))
        {
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (CanInsertColumns(column + 1, 1, rows, columns) < 0)
                return refusal;
            return InsertColumn(column + 1, 1, rows, columns);
        }
    }
    return 0;
}

// Finds grid rows for the lower part of a box with top R in column C: E further power-flow rows
// and O operand rows, with L returning the last row. Power-flow rows are matched to existing
// branches where possible, and the box is stretched to reach them. If that can't be done,
// ExpandFallback lays the rows out without stretching.
LONG PdLadderMgr::ExpandArrays(int E, int O, int R, int C, int& L)
{
    if (E + O == 0)
    {
        L = R;
        return 0;
    }
    std::vector<int> M(static_cast<size_t>(E + 1), R);
    std::vector<int> A(static_cast<size_t>(E + 1), R);
    std::vector<int> S(static_cast<size_t>(E + 1), 0);
    int i = 0;
    int X = -1;
    // M holds the grid row given to power-flow row k, A the row it would have directly below the
    // previous one, and S the stretch summed up so far. With R = 2 and matches at rows 3 and 6, M
    // is 2, 3, 6, A is 2, 3, 4 and S is 0, 0, 2. Result 1 means that the stretch was refused, and
    // i then stays as it was.
    auto match = [&](int k, int m, bool askExpand) -> int
    {
        M[k] = m;
        A[k] = M[k - 1] + 1;
        S[k] = S[k - 1] + M[k] - A[k];
        if (askExpand && S[k] != 0)
        {
            int bCan = 0;
            const LONG status = CanExpandBox(B(R + k), B(C), B(S[k]), bCan);
            if (status < 0)
                return status;
            if (!bCan)
                return 1;
        }
        i = k;
        return 0;
    };
    bool fallback = false;
    if (E >= 1)
    {
        // The first pass accepts just those rows that something on the left can feed, so that
        // existing branches get connected before blank rows are used.
        for (int r = R + 1; r <= 31 && i < E; ++r)
        {
            const LAD_ROW_STATUS status = GetRowStatus(B(r), B(C));
            if (status == LAD_ROW_OCCUPIED)
                break;
            if (status != LAD_ROW_FEEDS)
                continue;
            const int result = match(i + 1, r, true);
            if (result < 0)
                return result;
            if (result == 1)
            {
                fallback = true;
                break;
            }
        }
        if (!fallback && i < E)
        {
            // The second pass continues below the last match and takes free rows too. X records
            // the first occupied row, which is where new rows have to be inserted.
            for (int r = M[i] + 1; r <= 31 && i < E; ++r)
            {
                const LAD_ROW_STATUS status = GetRowStatus(B(r), B(C));
                if (status == LAD_ROW_OCCUPIED)
                {
                    X = r;
                    break;
                }
                if (status == LAD_ROW_BLOCKED)
                    continue;
                const int result = match(i + 1, r, true);
                if (result < 0)
                    return result;
                if (result == 1)
                {
                    fallback = true;
                    break;
                }
            }
        }
    }
    if (!fallback && X < 0 && O >= 1)
    {
        // Operand rows must follow the last power-flow row without a gap. The first row that can't
        // be used becomes X; if that is row 31, or the grid ends first, the fallback takes over.
        for (int n = 0; n < O; ++n)
        {
            const int r = M[i] + 1 + n;
            if (r > 31)
            {
                fallback = true;
                break;
            }
            const PdGridMatrixElement* pCell = m_Grid(r, C);
            const GRID_GRAPHIC graphic = GraphicOf(pCell);
            bool usable =
                pCell == nullptr || graphic == BOX_NO_POWER || (graphic == BOX_POWER && pCell->GetBoxTopPoint() == 0);
            if (usable && C > 0)
            {
                const PdGridMatrixElement* pLeft = m_Grid(r, C - 1);
                // An element on the left of an operand row would seem to feed it. A cell with a
                // vertical is tolerated, because PrepareArraysForBox later puts a column between
                // it and the box.
                if (pLeft != nullptr)
                    usable = pLeft->GetVerticalType() != 0;
                else
                {
                    usable = GetCellBlock(r, C - 1) != LAD_BLOCKED_BOX_LEFT;
                    if (usable && C > 1)
                    {
                        const PdGridMatrixElement* pLeft2 = m_Grid(r, C - 2);
                        usable = !(
                            pLeft2 != nullptr && pLeft2->GetElementType() == NO_ELEMENT &&
                            (pLeft2->GetVerticalType() == GRID_VERT_UP || pLeft2->GetVerticalType() == GRID_VERT_DOWN));
                    }
                }
            }
            if (!usable)
            {
                if (r == 31)
                    fallback = true;
                else
                    X = r;
                break;
            }
        }
    }
    int missing = 0;
    if (!fallback && X >= 0)
    {
        while (i < E)
        {
            BYTE rows = 0;
            BYTE columns = 0;
            GetNetworkDimensions(rows, columns);
            if (CanInsertRows(X, 1, rows, columns) < 0)
            {
                fallback = true;
                break;
            }
            // A blank row is inserted for a power-flow row only if it would cut through nothing in
            // the other columns. Otherwise the remaining rows are inserted together further down.
            if (!NewRowWouldBeEmpty(B(X), B(C)))
                break;
            DW_CHECK(InsertRow(X, 1, rows, columns));
            match(i + 1, X, false);
            // The insertion pushed the obstacle down by one row, so X follows it.
            ++X;
        }
        if (!fallback)
        {
            const int needed = (E - i) + O;
            // Available is the number of usable rows between the last match and the obstacle. With
            // the last match at row 3, X = 5 and two operand rows needed, one row is available and
            // one is missing; it is inserted at 5 and L becomes 5.
            const int available = X <= M[i] + 1 ? 0 : X - M[i] - 1;
            if (needed > available)
            {
                missing = needed - available;
                BYTE rows = 0;
                BYTE columns = 0;
                GetNetworkDimensions(rows, columns);
                if (CanInsertRows(X, missing, rows, columns) < 0)
                    fallback = true;
            }
        }
    }
    if (fallback)
        return ExpandFallback(E, O, R, C, L);
    // The stretching was put off until the fallback was ruled out. It goes from the top down, so
    // that each A[k] already counts the rows added for the matches above it.
    for (int k = 1; k <= i; ++k)
    {
        if (M[k] > A[k])
            DW_CHECK(ExpandBox(B(A[k]), B(C), B(M[k] - A[k])));
    }
    if (X >= 0 && missing > 0)
    {
        BYTE rows = 0;
        BYTE columns = 0;
        GetNetworkDimensions(rows, columns);
        DW_CHECK(InsertRow(X, missing, rows, columns));
        L = X + missing - 1;
    }
    else
    {
        L = M[i] + (E - i) + O;
    }
    // 1 is passed as the refusal value because it can't be confused with an error status: it leads
    // to the fallback, while a negative status is returned as an error.
    const LONG status = RightSideColumn(R, L, X, C, 1);
    if (status == 1)
        return ExpandFallback(E, O, R, C, L);
    return status;
}

// Lays the box out in consecutive rows R to R + E + O. The rows are tested in turn and, from the
// first unusable one, the rest are inserted as new rows. No further alternative exists after this,
// so refusals here are real errors.
LONG PdLadderMgr::ExpandFallback(int E, int O, int R, int C, int& L)
{
    int Y = -1;
    for (int r = R + 1; r <= R + E + O; ++r)
    {
        if (r > 31)
        {
            Y = r;
            break;
        }
        const bool powerRow = r <= R + E;
        const PdGridMatrixElement* pCell = m_Grid(r, C);
        const GRID_GRAPHIC graphic = GraphicOf(pCell);
        bool usable = pCell == nullptr || graphic == BOX_NO_POWER ||
                      (graphic == BOX_POWER && pCell->GetBoxTopPoint() == 0) || (powerRow && IsPowerWire(graphic));
        // A power-flow row may have an element on its left, as long as it is not a coil, since
        // that element can feed it. An operand row needs an empty cell there.
        if (usable && C > 0)
        {
            const PdGridMatrixElement* pLeft = m_Grid(r, C - 1);
            if (GetCellBlock(r, C - 1) == LAD_BLOCKED_BOX_LEFT)
                usable = false;
            else if (powerRow)
                usable = GraphicOf(pLeft) != COIL;
            else
                usable = pLeft == nullptr;
        }
        if (!usable)
        {
            Y = r;
            break;
        }
    }
    if (Y >= 0)
    {
        if (Y >= 31)
            return SC_LAD_TOO_MANY_ROWS;
        // With R = 2, E = 1 and O = 2 the last row is 5. If row 4 is the first unusable one, count
        // is 2, and the new rows are 4 and 5.
        const int count = R + E + O + 1 - Y;
        BYTE rows = 0;
        BYTE columns = 0;
        GetNetworkDimensions(rows, columns);
        DW_CHECK(CanInsertRows(Y, count, rows, columns));
        DW_CHECK(InsertRow(Y, count, rows, columns));
    }
    L = R + E + O;
    const LONG status = RightSideColumn(R, L, Y, C, SC_LAD_TOO_MANY_COLUMNS);
    return status;
}

// --- Replacement and placement ------------------------------------------------------------

LONG PdLadderMgr::EnsureLadder(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell)
{
    LANGUAGE language = PD_LANG_NONE;
    LONG status = m_PouMgr.GetLanguage(pou, network, language);
    if (status < 0)
        return AbortFunction(status, 0);
    if (language == PD_LANG_LAD)
    {
        status = OpenNetwork(pou, network);
        return status < 0 ? AbortFunction(status, 0) : 0;
    }
    EDT_PATH path;
    path.id = pou;
    path.network = network;
    path.region = 4;
    path.row = cell.row;
    path.column = cell.column;
    // Recording has to begin before SetLanguage, so that a failure in the steps after it can be
    // taken back with RecordAbort.
    status = m_PouMgr.RecordOn(path, EDT_DEL_NET);
    if (status < 0)
        return AbortFunction(status, 0);
    // The language change and the power-flow wires of the new ladder network are one undo
    // step of their own, before the element's.
    status = m_PouMgr.SetLanguage(pou, network, PD_LANG_LAD);
    if (status >= 0)
        status = OpenEditable(pou, network);
    if (status >= 0)
        status = UpdatePowerFlow();
    if (status < 0)
    {
        m_PouMgr.RecordAbort();
        return AbortFunction(status, 0);
    }
    status = m_PouMgr.RecordOff();
    return status < 0 ? AbortFunction(status, 0) : 0;
}

// Entry point for placing an instruction. It opens the network, settles mode and target, brings a
// library unit into the project if needed, creates the element and computes the rectangle to be
// shown. For a library instruction, a completed placement is reported by one of the SC_LAD_LIB
// codes instead of 0.
LONG PdLadderMgr::SetElementInst(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& target, WORD instId, WORD subId,
                                 Pd_EDIT_MODE mode, GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle,
                                 int bKeepTransaction, int bLanguage)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCursor == nullptr || pRectangle == nullptr)
                return SC_DW_NULL;
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            // Checked before the first grid access, since the target comes from the caller and is
            // used as an index right away.
            if (target.row >= GRID_MAX_ROWS || target.column >= GRID_MAX_COLUMNS)
                return SC_DW_RANGE;
            if (bLanguage)
            {
                DW_CHECK(EnsureLadder(pou, network, target));
            }
            else
            {
                LONG status = OpenEditable(pou, network);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            m_eEditMode = mode;
            if (IsBox(GraphicOf(m_Grid(target.row, target.column))))
            {
                // Writes to target itself, so a hit on a lower row of a box is redirected to the
                // instruction's own cell for the caller too.
                LONG status = GetInstCell(target, target);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            // A library instruction enters the project as a call of the project's copy of
            // the library unit, which the project data manager makes.
            const bool bLibrary = instId > 1001;
            LONG libStatus = 0;
            int bSymbolsAdded = 0;
            if (bLibrary)
            {
                libStatus = g_PrjDataMgr.CreateLibraryDependencies(instId, subId, bSymbolsAdded);
                // The notice does not stop the placement. It is kept in libStatus and returned at
                // the end in place of the usual library result.
                if (libStatus != 0 && libStatus != SC_LAD_LIB_NOTICE)
                    return AbortFunction(libStatus, 0);
            }
            LONG status = CreateInstruction(pou, target, instId, subId, pCursor);
            // CreateInstruction has already aborted on failure, so a second AbortFunction would be
            // wrong here.
            if (status < 0)
                return status;
            status = SizeCursorOpen(m_nCurrentNetwork, *pCursor, pRectangle);
            if (status < 0)
                return AbortFunction(status, 1);
            // A rectangle over several rows is widened by one column on either side, within
            // columns 0 to 31. Columns 4 to 4 become 3 to 5.
            if (pRectangle->start.cell.row != pRectangle->end.cell.row)
            {
                if (pRectangle->start.cell.column > 0)
                    --pRectangle->start.cell.column;
                if (pRectangle->end.cell.column < 31)
                    ++pRectangle->end.cell.column;
            }
            // With bKeepTransaction set, the undo record stays open, and the caller has to close
            // it.
            if (!bKeepTransaction)
            {
                status = RecordOff();
                if (status < 0)
                    return AbortFunction(status, 1);
            }
            if (!bLibrary)
                return 0;
            if (libStatus == SC_LAD_LIB_NOTICE)
                return SC_LAD_LIB_NOTICE;
            return bSymbolsAdded ? SC_LAD_LIB_SYMBOLS_ADDED : SC_LAD_LIB_PLACED;
        });
}

// Puts an element in place of another and keeps the old operands if they fit the new instruction.
// The old operands are opened into m_apOperands first, then deleted from the stored network, and
// at the end either written back or replaced by new ones. CloseOperands runs on success and on
// failure.
LONG PdLadderMgr::ReplaceElement(const Pd_ID& pou, WORD network, BYTE row, BYTE column, const PdGridMatrixElement* pNew)
{
    if (pNew == nullptr)
        return SC_DW_NULL;
    if (m_bOperandsOpen)
        CloseOperands(0);
    DW_CHECK(OpenOperands(pou, network, row, column));
    auto body = [&]() -> LONG
    {
        DW_CHECK(m_pLadObjMgr->DeleteOperands(pou, network, row, column));
        WORD oldId = 0;
        WORD oldSub = 0;
        GRID_GRAPHIC oldGraphic = NO_ELEMENT;
        GRID_VERTICAL oldVertical = 0;
        bool keepAllowed = true;
        const PdGridMatrixElement* pOld = m_Grid(row, column);
        if (pOld != nullptr && !IsBox(pOld->GetElementType()))
        {
            oldId = pOld->GetInstID();
            oldSub = pOld->GetSubID();
            oldGraphic = pOld->GetElementType();
            oldVertical = pOld->GetVerticalType();
            DW_CHECK(DeleteElementAndOperands(row, column));
        }
        else if (pOld != nullptr)
        {
            GRID_CELL_LOCATION top;
            DW_CHECK(GetInstCell(GridCell(row, column), top));
            const PdGridMatrixElement* pTop = m_Grid(top.row, top.column);
            // If the replaced call no longer matches its unit, its operands can't be assigned to
            // parameters reliably, so they are not carried over. Other validation failures end the
            // replacement.
            if (pTop->GetInstID() == 1001)
            {
                const LONG status = ValidateCallAt(top.row, top.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                    keepAllowed = false;
                else if (status < 0)
                    return status;
            }
            // The ids are read before DeleteMultiCellElement, after which pTop no longer points to
            // a valid cell.
            oldId = pTop->GetInstID();
            oldSub = pTop->GetSubID();
            oldGraphic = pOld->GetElementType();
            DW_CHECK(DeleteMultiCellElement(top));
        }
        m_Grid.DeleteCell(row, column);
        if (!m_Grid.AddElement(pNew, row, column))
            return SC_DW_NO_MEMORY;
        PdGridMatrixElement* pCell = m_Grid(row, column);
        // The vertical of a replaced single cell is restored here, whatever the new element
        // brought along. After an empty cell or a box it is 0.
        pCell->SetVerticalType(oldVertical);
        DW_CHECK(StoreGridCell(row, column));
        const GRID_GRAPHIC newGraphic = pCell->GetElementType();
        // Operands belong to contacts, coils and the first row of a box. Wires, continuation rows
        // and instructions without a signature are finished at this point.
        if (!InstructionHasSignature(pCell->GetInstID()) ||
            (newGraphic != CONTACT && newGraphic != COIL && pCell->GetBoxTopPoint() == 0))
            return 0;
        CComPtr<ISigZelSignature> newSignature;
        DW_CHECK(GetSignature(pCell->GetInstID(), pCell->GetSubID(), newSignature));
        bool keep = false;
        if (keepAllowed && InstructionHasSignature(oldId))
        {
            CComPtr<ISigZelSignature> oldSignature;
            const LONG status = GetSignature(oldId, oldSub, oldSignature);
            // The called unit may be gone, so a missing signature is accepted for id 1001 and just
            // means that the operands are not kept. For other instructions it is an error.
            if (status < 0 && oldId != 1001)
                return status;
            if (status >= 0)
            {
                // Boxes must agree in layout, while contacts and coils need the same number of
                // parameters, so a contact can hand its operand to a coil. Between a box and a
                // contact or coil nothing is kept.
                if (newGraphic == BOX_POWER && oldGraphic == BOX_POWER)
                {
                    int bSame = 0;
                    DW_CHECK(CompareBoxSignatures(newSignature, oldSignature, bSame));
                    keep = bSame != 0;
                }
                else if ((newGraphic == CONTACT || newGraphic == COIL) && (oldGraphic == CONTACT || oldGraphic == COIL))
                {
                    int a = 0;
                    int b = 0;
                    DW_CHECK(newSignature->GetParameterCount(&a));
                    DW_CHECK(oldSignature->GetParameterCount(&b));
                    keep = a == b;
                }
            }
        }
        if (keep)
            return ReplaceOperands(row, column);
        return CreateAndStoreOperands(row, column, newSignature);
    };
    const LONG status = body();
    CloseOperands(0);
    return status;
}

// Writes the operands held in m_apOperands back to a cell that already has its new instruction.
// The operands must still be open. The position in the array is the parameter number, so empty
// positions are skipped and not closed up.
LONG PdLadderMgr::ReplaceOperands(BYTE row, BYTE column)
{
    DW_CHECK(m_pLadObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, row, column));
    for (size_t i = 0; i < m_apOperands.size(); ++i)
    {
        if (m_apOperands[i] == nullptr)
            continue;
        DW_CHECK(RefreshOperand(m_CurrentPou, m_nCurrentNetwork, GridCell(row, column), static_cast<WORD>(i),
                                *m_apOperands[i]));
    }
    return 0;
}

// Stores one carried-over operand for the instruction now in the cell. The operand is passed by
// value, so rebuilding it below does not alter the caller's copy.
LONG PdLadderMgr::RefreshOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD number, COperand operand)
{
    const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
    if (pCell == nullptr)
        return SC_DW_GRID;
    CComPtr<ISigZelSignature> signature;
    DW_CHECK(GetSignature(pCell->GetInstID(), pCell->GetSubID(), signature));
    CComPtr<ISigZelParameter> parameter;
    DW_CHECK(signature->GetParameter(number, &parameter));
    // An operand with this flag is built anew from the parameter of the new instruction instead of
    // being carried over unchanged. A power-flow parameter takes no operand, so meeting one here
    // means that numbers and parameters do not match.
    if (operand.m_dwFlags & 2u)
    {
        int bPowerFlow = 0;
        DW_CHECK(CreateInitialOperand(parameter, operand, bPowerFlow));
        if (bPowerFlow)
            return SC_DW_GRID;
    }
    return m_pLadObjMgr->StoreOperand(pou, network, cell.row, cell.column, number, operand, 0);
}
