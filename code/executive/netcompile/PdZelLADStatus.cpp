// PdZelLADCompiler, program status: marks where power flows through a picture drawn from
// instructions that carry the controller's status data, before the picture is stored.
#include "Netcompile/PdZelLADCompiler.h"

#include "NcPowerStatus.h"

namespace
{

using namespace ncstatus;

// Ids 29 to 34 differ from the other contacts and coils twice: without power their operand gets 0
// instead of 1, and they alone may report result 3.
bool IsSetResetCoil(WORD id)
{
    return id >= 29 && id <= 34;
}

void SetOperandStatus(MATRIX_ELEMENT& cell, int status)
{
    if (cell.m_pOperands != nullptr)
        cell.m_pOperands->SetStatusFlags(status);
}

// The element's result: 0 no power flows on, 1 it flows on, 2 not evaluated, 3 error.
int Result(MATRIX_ELEMENT& cell, int powerIn, int mark)
{
    const WORD id = cell.m_Element.instId;
    // These elements hand on the power that reaches them without asking ENO. The first group does
    // so only at version 0, so id 436 at version 1 is evaluated, while 432 and 433 pass it on at
    // every version.
    const bool byArrival =
        ((id == 367 || id == 430 || (id >= 435 && id <= 437)) && cell.m_nVersion == 0) || id == 432 || id == 433;
    if (byArrival || cell.m_pInstruction == nullptr)
        return powerIn;
    return cell.m_pInstruction->ENO(powerIn, mark);
}

} // namespace

// Column 0 always has power. Any other cell depends on marks already left on its left neighbour,
// either by a powered vertical line or by the element itself, so columns must be finished from
// left to right.
int PdZelLADCompiler::DetermineInFlow(int row, int col, const NETWORK_LAYER& layer)
{
    if (col == 0)
        return 1;
    const MATRIX_ELEMENT* pLeft = GetElement(row, col - 1, layer);
    if (pLeft == nullptr)
        return 0;
    const GRID_MATRIX_ELEMENT& e = pLeft->m_Element;
    if (LinePowered(e))
        return 1;
    return Passes(e) ? 1 : 0;
}

LONG PdZelLADCompiler::ContactCoilStatus(MATRIX_ELEMENT& cell, int powerIn, int mark)
{
    GRID_MATRIX_ELEMENT& e = cell.m_Element;
    if (powerIn)
        e.Status(ST_ELEMENT) |= ELEMENT_IN;
    // Without current status, or for an instruction that was not scanned, the cell keeps at most
    // its incoming mark. Its operand is reset to 0 only if status was requested.
    if (m_bStatusCurrent && cell.m_pInstruction != nullptr && cell.m_pInstruction->WasScanned())
    {
        switch (Result(cell, powerIn, mark))
        {
        case 0:
            SetOperandStatus(cell, IsSetResetCoil(e.instId) ? 0 : 1);
            break;
        case 1:
            e.Status(ST_ELEMENT) |= ELEMENT_OUT;
            SetOperandStatus(cell, 1);
            break;
        case 3:
            // Any other contact or coil that reports an error ends the colouring of the whole
            // picture.
            if (!IsSetResetCoil(e.instId))
                return SC_NC_INTERNAL;
            e.Status(ST_ELEMENT) |= ELEMENT_ERROR;
            SetOperandStatus(cell, 3);
            break;
        // Result 2, not evaluated, also lands here: only boxes accept it.
        default:
            return SC_NC_INTERNAL;
        }
        // The contact's own value is marked whether or not power flowed through it.
        if (cell.m_pInstruction->ContactValue() == 1)
            e.Status(ST_CONTACT) = 1;
    }
    else if (m_bStatusRequested)
        SetOperandStatus(cell, 0);
    return 0;
}

LONG PdZelLADCompiler::BoxStatus(int row, int col, NETWORK_LAYER& layer, int powerIn, int mark)
{
    MATRIX_ELEMENT* pCell = GetElement(row, col, layer);
    if (pCell == nullptr)
        return SC_NC_INTERNAL;
    GRID_MATRIX_ELEMENT& e = pCell->m_Element;
    // This comes before the test for the top row, so lower rows of a box can show incoming power
    // too.
    if (e.graphic == BOX_POWER && powerIn)
        e.regions[1].power1 = 1;
    // A lower row of a box is not evaluated. It takes the low byte of the row above and keeps its
    // own higher bits: 0x0100 under 0x0003 becomes 0x0103. As rows run downwards, the top row's
    // result reaches each lower row in turn.
    if (e.boxTop == 0)
    {
        const MATRIX_ELEMENT* pAbove = row > 0 ? GetElement(row - 1, col, layer) : nullptr;
        if (pAbove == nullptr)
            return SC_NC_INTERNAL;
        e.Status(ST_POWER) = (e.Status(ST_POWER) & ~0xFF) | (pAbove->m_Element.Status(ST_POWER) & 0xFF);
        return 0;
    }
    if (pCell->m_pInstruction == nullptr)
        return SC_NC_INTERNAL;
    if (m_bStatusCurrent && pCell->m_pInstruction->WasScanned())
    {
        const int result = Result(*pCell, powerIn, mark);
        switch (result)
        {
        case 0:
            SetOperandStatus(*pCell, 0);
            break;
        case 1:
        case 2:
            // A box not evaluated differs from a powered one only in this flag; operands and the
            // second power mark are treated alike.
            e.Status(ST_POWER) |= result == 1 ? BOX_OUT : BOX_NOT_EVALUATED;
            SetOperandStatus(*pCell, 1);
            if (e.regions[1].tick2 != 0)
                e.regions[1].power2 = 1;
            break;
        case 3:
            e.Status(ST_POWER) |= BOX_ERROR;
            SetOperandStatus(*pCell, 3);
            break;
        default:
            return SC_NC_INTERNAL;
        }
    }
    else if (m_bStatusRequested)
        SetOperandStatus(*pCell, 0);
    return 0;
}

LONG PdZelLADCompiler::VerticalStatus(int row, int col, NETWORK_LAYER& layer, int powered)
{
    if (!powered)
        return 0;
    return MarkVerticalLine(row, col,
                            [&layer](int r, int c) -> GRID_MATRIX_ELEMENT*
                            {
                                MATRIX_ELEMENT* pCell = GetElement(r, c, layer);
                                return pCell != nullptr ? &pCell->m_Element : nullptr;
                            });
}

// Only the front layer is coloured. An error returns at once and leaves the cells marked so far as
// they are.
LONG PdZelLADCompiler::ColorMatrixForStatus()
{
    if (m_aLayers.empty() || m_aLayers.front() == nullptr)
        return SC_NC_INTERNAL;
    NETWORK_LAYER& layer = *m_aLayers.front();
    const int lastRow = GetLastRow(layer);
    const int lastCol = GetLastCol(layer);
    const int mark = m_bStatusRequested;
    // Remembers that a cell higher on the current vertical line passes power, until the cell that
    // closes the line is reached.
    bool linePowered = false;
    for (int col = 0; col <= lastCol; ++col)
    {
        for (int row = 0; row <= lastRow; ++row)
        {
            MATRIX_ELEMENT* pCell = GetElement(row, col, layer);
            if (pCell == nullptr)
                continue;
            GRID_MATRIX_ELEMENT& e = pCell->m_Element;
            const GRID_VERTICAL links = e.vertical & 3;
            // A cell without an element still counts when a vertical line runs through it.
            if (e.graphic == NO_ELEMENT && links == 0)
                continue;
            if (m_bStatusRequested)
                e.Status(ST_FLAGS) |= FLAG_REQUESTED;
            e.Status(ST_FLAGS) |= FLAG_VISITED;
            if (e.graphic == POWER_FLOW_OPTIONAL && col == 0)
            {
                e.Status(ST_POWER) |= WIRE_POWERED;
                continue;
            }
            const int in = DetermineInFlow(row, col, layer);
            LONG status = 0;
            switch (e.graphic)
            {
            case NO_ELEMENT:
                break;
            case BOX_POWER:
            case BOX_NO_POWER:
                status = BoxStatus(row, col, layer, in, mark);
                break;
            case CONTACT:
            case COIL:
                status = ContactCoilStatus(*pCell, in, mark);
                break;
            case HORIZONTAL:
            case POWER_FLOW_OPTIONAL:
                if (in)
                    e.Status(ST_POWER) |= WIRE_POWERED;
                break;
            default:
                return SC_NC_INTERNAL;
            }
            if (status != 0)
                return status;
            // Read only after the switch, because the marks just set decide whether the cell
            // passes power.
            const bool passes = Passes(e);
            // Links 2 and 3 only collect power; links 1 closes the line and marks it. If row 0
            // (links 2) passes while row 1 (links 3) and row 2 (links 1) do not, the line is still
            // marked as powered from row 2, before the next column looks left.
            if (links == 1)
            {
                status = VerticalStatus(row, col, layer, passes || linePowered ? 1 : 0);
                linePowered = false;
                if (status != 0)
                    return status;
            }
            else if ((links == 2 || links == 3) && passes)
                linePowered = true;
        }
    }
    return 0;
}
