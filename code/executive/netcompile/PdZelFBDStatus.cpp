// PdZelFBDCompiler, program status: marks which boxes, pins, wires and vertical lines of a
// block diagram drawn from instructions with the controller's status data carry power.
#include "Netcompile/PdZelFBDCompiler.h"

#include "NcPowerStatus.h"

namespace
{

using namespace ncstatus;

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}
// Ticks that invert a pin's power. The test alone changes nothing: callers flip the 0 or 1
// themselves, after they have taken the power of the cell to the left into account.
bool Negating(GRID_TICK_TYPE tick)
{
    return tick == NEG_TICK || tick == NEG_IMMEDIATE_TICK;
}

// A missing cell counts as no power, so the result of FindCell can be passed in unchecked.
int HasPower(const FBD_MATRIX_CELL* pCell)
{
    return pCell != nullptr && Passes(pCell->m_Element) ? 1 : 0;
}

// The box's result for a power input: 0 no power, 1 power, 2 not evaluated, 3 error.
int Evaluate(FBD_MATRIX_CELL& cell, int powerIn, int requested)
{
    const WORD id = cell.Id();
    // For these ids, and for a cell without an instruction, the incoming power is the result. The
    // null test has to stand before the ENO call below, which goes through the pointer.
    if (id == 372 || id == 445 || id == 447 || id == 448 || InRange(id, 450, 452) || cell.m_pInstruction == nullptr)
        return powerIn;
    return cell.m_pInstruction->ENO(powerIn, requested);
}

void SetStatus(FBD_MATRIX_CELL& cell, int status)
{
    cell.m_Operands.SetStatusFlags(status);
}

} // namespace

// Walks the matrix column by column, top to bottom within a column, because a box or wire reads
// its power from the cell to its left, whose status must be settled by then. The first failing box
// or line ends the walk, and cells marked until then stay marked.
LONG PdZelFBDCompiler::ColorMatrixForStatus()
{
    if (m_aLayers.empty() || m_aLayers.front() == nullptr)
        return SC_NC_INTERNAL;
    FBD_NETWORK_LAYER& layer = *m_aLayers.front();
    const int height = layer.GetLayerHeight();
    const int width = layer.GetLayerWidth();
    int current = 0;
    // Power met so far on the vertical line being followed down. With link values 2, 3 and 1 in
    // three rows of wires and power on the first alone, it becomes 1 in the first row, survives
    // the second and is what the third row hands to VerticalStatus.
    int carried = 0;
    for (int column = 0; column <= width; ++column)
    {
        for (int row = 0; row <= height; ++row)
        {
            FBD_MATRIX_CELL* pCell = layer.FindCell(row, column);
            // A cell without an element is still visited when a vertical line runs through it,
            // since the link handling at the end of the loop needs it.
            if (pCell == nullptr || (pCell->Kind() == NO_ELEMENT && pCell->m_Element.vertical == 0))
                continue;
            GRID_MATRIX_ELEMENT& e = pCell->m_Element;
            if (m_bStatusRequested)
                e.Status(ST_FLAGS) |= FLAG_REQUESTED;
            e.Status(ST_FLAGS) |= FLAG_VISITED;
            const int requested = (e.Status(ST_FLAGS) & FLAG_REQUESTED) != 0 ? 1 : 0;
            LONG status = 0;
            switch (pCell->Kind())
            {
            case BOX_POWER:
            case BOX_NO_POWER:
                if (InRange(pCell->Id(), 49, 80) || InRange(pCell->Id(), 85, 115))
                    status = BoxAndOrStatus(row, column, layer);
                else if (pCell->Id() == 122 || pCell->Id() == 123)
                    status = BoxAssignmentStatus(row, column, layer);
                else if (InRange(pCell->Id(), 210, 245))
                    status = BoxCompareStatus(row, column, layer, requested);
                else
                    status = BoxStatus(row, column, layer, DetermineInFlow(row, column, layer), requested);
                if (status != 0)
                    return status;
                current = HasPower(pCell);
                break;
            case HORIZONTAL:
                if (DetermineInFlow(row, column, layer) == 1)
                    e.Status(ST_POWER) |= WIRE_POWERED;
                current = HasPower(pCell);
                break;
            case POWER_FLOW_REQUIRED:
            case PRINT_BRACKET:
                return SC_NC_INTERNAL;
            default:
                break;
            }
            const GRID_VERTICAL links = e.vertical & 3;
            // A lone 1 is the lower end of a line. The line is marked from here, once the rows
            // above have been read; marking it from its top would miss power that joins further
            // down.
            if (links == 1)
            {
                if ((status = VerticalStatus(row, column, layer, current == 1 ? 1 : carried)) != 0)
                    return status;
                carried = 0;
            }
            else if ((links == 2 || links == 3) && current == 1)
                carried = 1;
        }
    }
    return 0;
}

// The row that holds the operands works for the whole box: it reads its own pin, then those of the
// power rows down to the box's bottom, and combines them as OR for ids 85 to 115 and as AND
// otherwise. Calls for the other rows return 0 without doing anything.
LONG PdZelFBDCompiler::BoxAndOrStatus(int row, int column, FBD_NETWORK_LAYER& layer)
{
    FBD_MATRIX_CELL* pCell = layer.FindCell(row, column);
    FBD_MATRIX_CELL* pOperands = pCell != nullptr ? layer.GetBoxOperandCell(row, column) : nullptr;
    if (pCell == nullptr || pOperands == nullptr)
        return SC_NC_INTERNAL;
    if (pOperands != pCell)
        return 0;
    if (!m_bStatusCurrent)
    {
        if (m_bStatusRequested)
            SetStatus(*pOperands, 0);
        return 0;
    }
    if (!pOperands->m_bScanned)
    {
        SetStatus(*pOperands, 0);
        return 0;
    }
    const bool isOr = InRange(pCell->Id(), 85, 115);
    auto inputPower = [&](FBD_MATRIX_CELL& input, int index, int& value) -> LONG
    {
        // A pin with an operand of its own has its power in power1 already. A pin fed from the
        // left takes the power of that cell, inverted by a negating tick, and stores the result in
        // power1.
        if (pOperands->OperandAt(index) != nullptr)
        {
            value = input.Line().power1 != 0 ? 1 : 0;
            return 0;
        }
        const FBD_MATRIX_CELL* pLeft = layer.FindCell(input.m_nRow, column - 1);
        if (pLeft == nullptr)
            return SC_NC_INTERNAL;
        value = HasPower(pLeft);
        if (LinePowered(pLeft->m_Element))
            value = 1;
        if (Negating(input.Line().tick1))
            value = value ? 0 : 1;
        input.Line().power1 = value;
        return 0;
    };
    int result = 0;
    if (LONG status = inputPower(*pCell, 0, result))
        return status;
    // Counts power inputs, not rows. If the box's second row is no power row and its third is, the
    // third gets index 1, which is the operand slot that belongs to it.
    int index = 1;
    int r = row;
    while (layer.FindCell(r, column)->m_Element.boxBottom == CELL_LINE_NONE)
    {
        FBD_MATRIX_CELL* pRow = layer.FindCell(++r, column);
        if (pRow == nullptr)
            return SC_NC_INTERNAL;
        if (pRow->Kind() != BOX_POWER)
            continue;
        int value = 0;
        if (LONG status = inputPower(*pRow, index++, value))
            return status;
        result = isOr ? (result || value) : (result && value);
    }
    // The result is known only after the last row, so a second pass writes it to the rows from the
    // box's top to its bottom; power2 is set just where the row has an output tick.
    for (int p = row; p <= r; ++p)
    {
        FBD_MATRIX_CELL* pRow = layer.FindCell(p, column);
        if (pRow == nullptr)
            return SC_NC_INTERNAL;
        if (result)
            pRow->m_Element.Status(ST_POWER) |= BOX_OUT;
        if (pRow->Line().tick2 != NO_TICK)
            pRow->Line().power2 = result;
    }
    return 0;
}

// Works on the operand row of a power box. With an operand at index 1 the power is read from
// power1; otherwise it comes from the left cell, passes a negating tick and is stored in power1
// before it decides on BOX_OUT.
LONG PdZelFBDCompiler::BoxAssignmentStatus(int row, int column, FBD_NETWORK_LAYER& layer)
{
    FBD_MATRIX_CELL* pCell = layer.FindCell(row, column);
    if (pCell == nullptr)
        return SC_NC_INTERNAL;
    FBD_MATRIX_CELL* pOperands = layer.GetBoxOperandCell(row, column);
    if (pOperands == nullptr)
        pOperands = pCell;
    if (!m_bStatusCurrent)
    {
        if (m_bStatusRequested)
            SetStatus(*pOperands, 0);
        return 0;
    }
    if (!pOperands->m_bScanned)
    {
        SetStatus(*pOperands, 0);
        return 0;
    }
    if (pCell != pOperands || pCell->Kind() != BOX_POWER)
        return 0;
    int power = 0;
    if (pOperands->OperandAt(1) != nullptr)
        power = pCell->Line().power1 & 1;
    else
    {
        const FBD_MATRIX_CELL* pLeft = layer.FindCell(row, column - 1);
        if (pLeft == nullptr)
            return SC_NC_INTERNAL;
        power = HasPower(pLeft);
        if (LinePowered(pLeft->m_Element))
            power = 1;
        if (Negating(pCell->Line().tick1))
            power = power ? 0 : 1;
        pCell->Line().power1 = power;
    }
    if (power)
        pCell->m_Element.Status(ST_POWER) |= BOX_OUT;
    return 0;
}

LONG PdZelFBDCompiler::BoxCompareStatus(int row, int column, FBD_NETWORK_LAYER& layer, int requested)
{
    FBD_MATRIX_CELL* pCell = layer.FindCell(row, column);
    FBD_MATRIX_CELL* pOperands = pCell != nullptr ? layer.GetBoxOperandCell(row, column) : nullptr;
    if (pCell == nullptr || pOperands == nullptr)
        return SC_NC_INTERNAL;
    if (!m_bStatusCurrent || !pOperands->m_bScanned)
    {
        if (m_bStatusCurrent || m_bStatusRequested)
            SetStatus(*pOperands, 0);
        return 0;
    }
    // A compare is evaluated with power 1 instead of its real input, so the answer rests on the
    // comparison. The results 0, 2 and 3 leave the box unmarked and its operand flags as they
    // were.
    if (Evaluate(*pOperands, 1, requested) != 1)
        return 0;
    if (pCell->Kind() == BOX_POWER)
    {
        pCell->m_Element.Status(ST_POWER) |= BOX_OUT;
        SetStatus(*pOperands, 1);
        if (pCell->Line().tick2 != NO_TICK)
            pCell->Line().power2 = 1;
        return 0;
    }
    if (pCell->Kind() == BOX_NO_POWER)
    {
        pCell->m_Element.Status(ST_POWER) |= BOX_OUT;
        SetStatus(*pOperands, 1);
        return 0;
    }
    return SC_NC_INTERNAL;
}

LONG PdZelFBDCompiler::BoxStatus(int row, int column, FBD_NETWORK_LAYER& layer, int inFlow, int requested)
{
    FBD_MATRIX_CELL* pCell = layer.FindCell(row, column);
    FBD_MATRIX_CELL* pOperands = pCell != nullptr ? layer.GetBoxOperandCell(row, column) : nullptr;
    if (pCell == nullptr || pOperands == nullptr)
        return SC_NC_INTERNAL;
    if (!m_bStatusCurrent || !pOperands->m_bScanned)
    {
        if (m_bStatusCurrent || m_bStatusRequested)
            SetStatus(*pOperands, 0);
        return 0;
    }
    int value = 0;
    if (pCell->Kind() == BOX_POWER)
    {
        const int in = Negating(pCell->Line().tick1) ? !inFlow : inFlow;
        pCell->Line().power1 = in;
        // power1 is read from the operand cell. That is the value stored one line above only if
        // pCell is the operand cell; for another row of the box the evaluation uses what the
        // operand row holds.
        value = Evaluate(*pOperands, pOperands->Line().power1, requested);
    }
    else if (pCell->Kind() == BOX_NO_POWER)
        value = Evaluate(*pOperands, Negating(pOperands->Line().tick1) ? !inFlow : inFlow, requested);
    else
        return SC_NC_INTERNAL;
    LONG& power = pCell->m_Element.Status(ST_POWER);
    switch (value)
    {
    case 0:
        SetStatus(*pOperands, 0);
        break;
    case 1:
        power |= BOX_OUT;
        SetStatus(*pOperands, 1);
        if (pCell->Kind() == BOX_POWER && pCell->Line().tick2 != NO_TICK)
            pCell->Line().power2 = 1;
        break;
    // A box that was not evaluated gets the same operand flags as a powered one, but not BOX_OUT,
    // the mark that DetermineInFlow looks for when the next box asks about its left neighbour.
    case 2:
        power |= BOX_NOT_EVALUATED;
        SetStatus(*pOperands, 1);
        break;
    case 3:
        power |= BOX_ERROR;
        SetStatus(*pOperands, 3);
        break;
    default:
        return SC_NC_INTERNAL;
    }
    return 0;
}

int PdZelFBDCompiler::DetermineInFlow(int row, int column, FBD_NETWORK_LAYER& layer) const
{
    FBD_MATRIX_CELL* pQ = layer.FindCell(row, column);
    if (pQ == nullptr)
        return 0;
    FBD_MATRIX_CELL* pR = layer.GetBoxOperandCell(row, column);
    if (pR == nullptr)
        pR = pQ;
    // A box row without an input tick has no pin that could hold power back, so it counts as
    // powered and the left cell is not looked at.
    if (pR->IsBoxRow() && pR->Line().tick1 == NO_TICK)
        return 1;
    const FBD_MATRIX_CELL* pS = layer.FindCell(pR->m_nRow, pR->m_nCol - 1);
    if (pS == nullptr)
        return 0;
    if (LinePowered(pS->m_Element))
        return 1;
    switch (pS->Kind())
    {
    case NO_ELEMENT:
    {
        if (InRange(pR->Id(), 210, 235) && pR->m_pInstruction != nullptr)
            return pR->m_pInstruction->ENO(1, m_bStatusRequested);
        // With nothing to the left the pin's stored power is used, inverted for a negating tick.
        // BoxStatus inverts the answer once more: power1 of 1 under such a tick gives 0 here and 1
        // again there, so the stored value comes through unchanged.
        const FBD_MATRIX_CELL* pRow = pQ->Kind() == BOX_POWER ? pQ : pR;
        const int power = pRow->Line().power1 != 0 ? 1 : 0;
        return Negating(pRow->Line().tick1) ? !power : power;
    }
    // This reads a mark set earlier in the same walk, which is why the columns must be visited
    // from left to right.
    case BOX_POWER:
    case BOX_NO_POWER:
        return (pS->m_Element.Status(ST_POWER) & BOX_OUT) != 0 ? 1 : 0;
    case HORIZONTAL:
        return (pS->m_Element.Status(ST_POWER) & WIRE_POWERED) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

// Without power nothing is touched. Otherwise MarkVerticalLine reaches the cells through the
// lookup below, which answers null for a position that has no cell.
LONG PdZelFBDCompiler::VerticalStatus(int row, int column, FBD_NETWORK_LAYER& layer, int power)
{
    if (!power)
        return 0;
    return MarkVerticalLine(row, column,
                            [&layer](int r, int c) -> GRID_MATRIX_ELEMENT*
                            {
                                FBD_MATRIX_CELL* pCell = layer.FindCell(r, c);
                                return pCell != nullptr ? &pCell->m_Element : nullptr;
                            });
}
