// PdLadderMgr: operands, operand positions and cursor navigation of the ladder manager.
#include "LadderCommon.h"

#include <Regbroker/Regbroker.h>
#include <Sysbase/symbols/PdSymbol.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/project/PdComServers.h>
#include <texts/Resbroker.h>

#include <algorithm>
#include <memory>

using namespace ladder;

namespace
{
// The rising and falling edge contacts (-|P|-, -|N|-).
bool IsEdgeContact(WORD id)
{
    return id == 25 || id == 26;
}
} // namespace

// Says whether the box row at location has a pin on the given side; a cell has three regions, 0 to
// 2. location must name the box's own column, not the operand cell beside it. Centre is answered
// like left, and a cell without a box gives 0.
int PdLadderMgr::RegionHasTick(GRID_OPERAND_LOCATION location, GRID_ALIGN side) const
{
    const PdGridMatrixElement* pCell = m_Grid(location.cell.row, location.cell.column);
    if (pCell == nullptr || !IsBox(pCell->GetElementType()))
        return 0;
    const int region = static_cast<int>(location.region);
    if (side == GRID_ALIGN_LEFT || side == GRID_ALIGN_CENTER)
        return RowHasLeftPin(*pCell, region);
    if (side == GRID_ALIGN_RIGHT)
        return RowHasRightPin(*pCell, region);
    return 0;
}

// Fixes the order in which a box's operand positions are visited: the centre, then the left side
// downwards, then the right side downwards, three regions to a row. Operand numbers depend on this
// order. side is read and updated, so a walk has to pass the same variable from step to step.
LONG PdLadderMgr::IncrementInstOperandLocation(GRID_CELL_LOCATION top, GRID_CELL_LOCATION bottom,
                                               GRID_OPERAND_LOCATION current, GRID_OPERAND_LOCATION* pNext,
                                               GRID_ALIGN& side)
{
    if (pNext == nullptr)
        return SC_DW_NULL;
    GRID_OPERAND_LOCATION next = current;
    switch (side)
    {
    case GRID_ALIGN_CENTER:
        // The centre position exists once per box, at its top cell.
        if (current.cell != top)
            return SC_LAD_NO_SPINE;
        // A change of side moves the column to the cell beside the box, while a walk begun in the
        // box's own column stays there until then. Callers that hand out a position therefore set
        // the column themselves.
        next = GridOperand(top.row, top.column - 1, 0);
        side = GRID_ALIGN_LEFT;
        break;
    case GRID_ALIGN_LEFT:
        // For a box in rows 2 and 3 the left side runs through row 2 regions 0, 1, 2 and row 3
        // regions 0, 1, 2, and then continues on the right at row 2, region 0.
        if (current.region < 2)
            ++next.region;
        else if (current.cell.row >= bottom.row)
        {
            next = GridOperand(top.row, top.column + 1, 0);
            side = GRID_ALIGN_RIGHT;
        }
        else
            next = GridOperand(current.cell.row + 1, current.cell.column, 0);
        break;
    case GRID_ALIGN_RIGHT:
        if (current.region < 2)
            ++next.region;
        else if (current.cell.row >= bottom.row)
        {
            *pNext = current;
            // The last region of the bottom row on the right ends the walk; pNext keeps the
            // current position instead of one outside the box.
            return SC_LAD_NO_MORE;
        }
        else
            next = GridOperand(current.cell.row + 1, current.cell.column, 0);
        break;
    default:
        break;
    }
    *pNext = next;
    return 0;
}

// Maps the box's top point to the region of its top parameter: 5 gives region 0 and 8 gives region
// 1. With 0 or 2 there is no such parameter, reported as SC_LAD_NO_SPINE, which the walk over a
// box takes as a normal answer. Other values mean a broken grid.
LONG PdLadderMgr::GetBoxTopParameterLocation(GRID_CELL_LOCATION top, GRID_OPERAND_LOCATION& location)
{
    const PdGridMatrixElement* pTop = m_Grid(top.row, top.column);
    if (pTop == nullptr || pTop->GetElementType() != BOX_POWER)
        return SC_LAD_NO_SPINE;
    switch (pTop->GetBoxTopPoint())
    {
    case 5:
        location = GridOperand(top.row, top.column, 0);
        return 0;
    case 8:
        location = GridOperand(top.row, top.column, 1);
        return 0;
    case 0:
    case 2:
        return SC_LAD_NO_SPINE;
    default:
        return SC_DW_GRID;
    }
}

// Returns the first position at or after start where the box has a pin or a top parameter, in the
// order of IncrementInstOperandLocation. side follows the walk. bPowerFlow is 1 for a left or
// right pin in a BOX_POWER row and 0 for the top parameter and for pins in other rows.
// SC_LAD_NO_MORE means the right side was passed without a find.
LONG PdLadderMgr::GetInstOperandAtOrNearest(GRID_OPERAND_LOCATION start, GRID_CELL_LOCATION top,
                                            GRID_CELL_LOCATION bottom, GRID_OPERAND_LOCATION* pOut, GRID_ALIGN& side,
                                            int& bPowerFlow)
{
    bPowerFlow = 0;
    if (pOut == nullptr)
        return SC_DW_NULL;
    GRID_OPERAND_LOCATION position = start;
    // Every step moves forward through at most 3 regions of 32 rows on two sides.
    for (int guard = 0; guard < 400; ++guard)
    {
        const PdGridMatrixElement* pBox = m_Grid(position.cell.row, top.column);
        if (pBox == nullptr)
            return SC_LAD_NO_SPINE;
        // position may name the operand cell beside the box, while pins belong to the box's own
        // column, so the test combines position's row and region with top.column.
        const GRID_OPERAND_LOCATION boxRow = GridOperand(position.cell.row, top.column, position.region);
        if (pBox->GetElementType() == BOX_POWER)
        {
            if (side == GRID_ALIGN_LEFT || side == GRID_ALIGN_RIGHT)
            {
                if (RegionHasTick(boxRow, side))
                {
                    *pOut = position;
                    bPowerFlow = 1;
                    return 0;
                }
            }
            else
            {
                // The centre is looked up through the top point instead of a pin. A box without a
                // top parameter is no error; the walk goes on to the left side.
                GRID_OPERAND_LOCATION topParameter;
                const LONG status = GetBoxTopParameterLocation(top, topParameter);
                if (status >= 0)
                {
                    *pOut = topParameter;
                    return 0;
                }
                if (status != SC_LAD_NO_SPINE)
                    return status;
            }
        }
        else if (pBox->GetElementType() == BOX_NO_POWER)
        {
            // The centre belongs to the box's top, a BOX_POWER cell, so a centre position in a row
            // without power means the grid is inconsistent.
            if (side != GRID_ALIGN_LEFT && side != GRID_ALIGN_RIGHT)
                return SC_DW_GRID;
            if (RegionHasTick(boxRow, side))
            {
                *pOut = position;
                return 0;
            }
        }
        else
        {
            return SC_DW_GRID;
        }
        GRID_OPERAND_LOCATION next;
        const LONG status = IncrementInstOperandLocation(top, bottom, position, &next, side);
        if (status == SC_LAD_NO_MORE)
            return status;
        position = next;
    }
    return SC_DW_GRID;
}

// Turns a grid position into the operand's index, the number that the signature and the operand
// list use. For a box it walks from the top and counts finds until one matches, and power pins are
// counted too. In a box without a top parameter, with a power input and then a data pin on the
// left, the data pin is number 1. side tells where the match was.
LONG PdLadderMgr::GetOperandNumber(GRID_OPERAND_LOCATION location, GRID_CELL_LOCATION mainCell, WORD& number,
                                   GRID_ALIGN& side)
{
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_DW_RANGE;
    const GRID_GRAPHIC graphic = pMain->GetElementType();
    if (graphic == CONTACT || graphic == COIL)
    {
        // Region 0 holds operand 0 and region 2 holds operand 1; the middle region holds none.
        if (location.cell != mainCell || location.region == 1)
            return SC_LAD_NO_SPINE;
        number = location.region == 0 ? 0 : 1;
        side = GRID_ALIGN_CENTER;
        return 0;
    }
    if (graphic != BOX_POWER)
        return SC_DW_RANGE;
    GRID_CELL_LOCATION bottom;
    DW_CHECK(GetSpineBottom(mainCell, bottom));
    side = GRID_ALIGN_CENTER;
    WORD count = 0;
    GRID_OPERAND_LOCATION position = GridOperand(mainCell.row, mainCell.column, 0);
    // A 32-row grid has at most 1 + 2 * 3 * 32 = 193 positions, so 400 rounds suffice for a sound
    // grid, and running out is reported as SC_DW_GRID.
    for (int guard = 0; guard < 400; ++guard)
    {
        GRID_OPERAND_LOCATION found;
        int bPowerFlow = 0;
        // Once the pins are used up this yields SC_LAD_NO_MORE, which is how a position beside the
        // box without an operand is answered.
        DW_CHECK(GetInstOperandAtOrNearest(position, mainCell, bottom, &found, side, bPowerFlow));
        // A pin beside the box is addressed by the operand cell next to it.
        GRID_OPERAND_LOCATION shown = found;
        if (side == GRID_ALIGN_LEFT)
            shown.cell.column = B(mainCell.column - 1);
        else if (side == GRID_ALIGN_RIGHT)
            shown.cell.column = B(mainCell.column + 1);
        if (shown == location || (side == GRID_ALIGN_CENTER && found == location))
        {
            number = count;
            return 0;
        }
        DW_CHECK(IncrementInstOperandLocation(mainCell, bottom, found, &position, side));
        ++count;
    }
    return SC_DW_GRID;
}

// Says whether there is an operand at location, which holds when its number is below the
// signature's parameter count. Positions without an operand succeed with 0; failure codes are kept
// for a call without a matching subroutine and for real errors.
LONG PdLadderMgr::IsOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, int* pIsOperand)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pIsOperand == nullptr)
                return SC_DW_NULL;
            *pIsOperand = 0;
            if (OpenNetwork(pou, network) < 0)
                return AbortFunction(SC_DW_RANGE, 0);
            GRID_CELL_LOCATION mainCell;
            // A cell that belongs to no instruction has no operand, which is an answer and not an
            // error.
            if (GetInstCell(location.cell, mainCell) < 0)
                return 0;
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return 0;
            // Instruction 1001 is a call, whose parameters depend on the called unit. If the call
            // does not match that unit or the unit name is missing, no number is worked out: a pin
            // beside the box gives SC_LAD_CALL_NO_SUBROUTINE, other positions give 0.
            if (pMain->GetInstID() == 1001)
            {
                const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                {
                    if (location.cell.column == mainCell.column)
                        return 0;
                    GRID_OPERAND_LOCATION visible;
                    if (GetVisibleOperandWithinCellAtOrNearest(location, &visible, 0, 0) >= 0)
                        return SC_LAD_CALL_NO_SUBROUTINE;
                    return 0;
                }
                if (status < 0)
                    return status;
            }
            const GRID_GRAPHIC graphic = pMain->GetElementType();
            if (graphic != BOX_POWER && graphic != CONTACT && graphic != COIL)
                return AbortFunction(SC_DW_RANGE, 0);
            if (!InstructionHasSignature(pMain->GetInstID()))
                return 0;
            CComPtr<ISigZelSignature> signature;
            int count = 0;
            LONG status = GetSignature(pMain->GetInstID(), pMain->GetSubID(), signature);
            if (status >= 0)
                status = signature->GetParameterCount(&count);
            if (status < 0)
                return AbortFunction(status, 0);
            WORD number = 0;
            GRID_ALIGN side = GRID_ALIGN_CENTER;
            status = GetOperandNumber(location, mainCell, number, side);
            // Neither status is a failure here: the position touches the instruction but lies on
            // none of its operands.
            if (status == SC_LAD_NO_SPINE || status == SC_LAD_NO_MORE)
                return 0;
            if (status < 0)
                return AbortFunction(status, 0);
            *pIsOperand = number < count ? 1 : 0;
            // An edge contact typed without its edge number (the block builder numbers the
            // edges) carries no operand for that parameter: there is nothing to show or read.
            if (*pIsOperand != 0 && IsEdgeContact(pMain->GetInstID()))
            {
                PdOperandList* pList = nullptr;
                // With a list of one operand, number 1 lies past its end, so the second place of
                // such a contact reports 0.
                if (m_pLadObjMgr->GetOperands(pou, network, mainCell.row, mainCell.column, pList) >= 0 &&
                    (pList == nullptr || number >= pList->GetCount()))
                    *pIsOperand = 0;
            }
            return 0;
        });
}

// Reads one operand together with its flags and literal format. OpenOperands loads the operands of
// the whole instruction into m_apOperands and m_apBaseOperands, the requested one is copied out,
// and the set is closed again on success.
LONG PdLadderMgr::GetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, COperand& operand,
                             CBaseOperand*& pBaseOperand, OPERAND_FLAGS* pFlags, eSIGZel_LITERAL_TYPE& literalType)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pFlags == nullptr)
                return SC_DW_NULL;
            // This default stands when the parameter check below is skipped for a call that fails
            // validation.
            literalType = eSIGZel_LITERAL_UNSIGNED;
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            if (GetInstCell(location.cell, mainCell) < 0)
                return AbortFunction(SC_DW_RANGE, 0);
            WORD number = 0;
            GRID_ALIGN side = GRID_ALIGN_CENTER;
            LONG status = GetOperandNumber(location, mainCell, number, side);
            if (status == SC_LAD_NO_MORE)
                return AbortFunction(status, 0);
            if (status < 0)
                return AbortFunction(SC_DW_GRID, 0);
            // The loaded operands are one set of members shared by the manager's methods, so a set
            // left open is closed before another instruction's operands are loaded.
            if (m_bOperandsOpen)
                CloseOperands(0);
            if (OpenOperands(pou, network, mainCell.row, mainCell.column) < 0)
                return AbortFunction(SC_DW_RANGE, 0);
            if (number >= m_apOperands.size())
                return AbortFunction(SC_DW_GRID, 0);
            // An empty slot hands status 0 to AbortFunction; operand and pBaseOperand stay as the
            // caller passed them.
            if (m_apOperands[number] == nullptr)
                return AbortFunction(0, 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            bool validated = true;
            // A call that fails validation is not checked against its signature. Its operand is
            // marked instead, and since this happens before the copy below, the caller's operand
            // carries the mark.
            if (pMain->GetInstID() == 1001 && ValidateCallAt(mainCell.row, mainCell.column) < 0)
            {
                m_apOperands[number]->m_dwFlags |= 1u;
                validated = false;
            }
            if (validated)
            {
                PdCellElement* pElement = nullptr;
                status = m_pLadObjMgr->GetCell(pou, network, mainCell.row, mainCell.column, pElement);
                CComPtr<ISigZelParameter> parameter;
                if (status >= 0)
                    status = g_pISigServer ? g_pISigServer->GetSignatureParameter(pMain->GetInstID(), pMain->GetSubID(),
                                                                                  number, &parameter)
                                           : SC_DW_GRID;
                // An operand the parameter refuses is still read: the flags mark it
                // (0x10 not taken, 0x20 text that did not parse) so that it can be shown
                // and typed over.
                if (status >= 0)
                {
                    status = pElement->ValidateOperand(number, *pFlags, 0);
                    if (status == SC_OPERAND_REFUSED)
                        status = 0;
                }
                if (status >= 0)
                    status = parameter->GetDefStatusFormat(&literalType);
                if (status < 0)
                    return AbortFunction(status, 0);
                status = StatusLiteralType(mainCell.row, mainCell.column, pMain->GetInstID(), literalType);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            operand = *m_apOperands[number];
            pBaseOperand = m_apBaseOperands[number];
            // cached refers into m_apOperands, so it has to be read before CloseOperands at the
            // end.
            const COperand& cached = *m_apOperands[number];
            DWORD flags = pFlags->m_dwFlags;
            // Bits 22 and 23 are rewritten from the lowest bit of m_dwWordA and m_dwWordB,
            // whatever they held before.
            flags = (flags & ~0x400000u) | ((cached.m_dwWordA & 1u) << 22);
            flags = (flags & ~0x800000u) | ((cached.m_dwWordB & 1u) << 23);
            // The first matching source flag wins: 0x10 becomes 0x40, else 0x40 becomes 0x80, else
            // 0x20 becomes 0x100. An operand with 0x30 therefore adds 0x40 and not 0x100.
            if (cached.m_dwFlags & 0x10u)
                flags |= 0x40u;
            else if (cached.m_dwFlags & 0x40u)
                flags |= 0x80u;
            else if (cached.m_dwFlags & 0x20u)
                flags |= 0x100u;
            // Without a user registry object the execution status counts as 1.
            int executionStatus = 1;
            if (CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject())
                executionStatus = pUser->m_Product.m_ExecutionStatus.GetValue();
            const bool literal = cached.m_nKind == OPERAND_LITERAL;
            // Bit 0x20000 is set for a literal in either state. Another operand gets it if the
            // execution status is 0 and it is an address with mode 1 or 2 or with an area bit in
            // 0x3000; otherwise the bit is cleared.
            if (executionStatus != 0 && !literal)
                flags &= ~0x20000u;
            else
            {
                const bool pointerLike = cached.m_nKind == OPERAND_ADDRESS &&
                                         (cached.m_Address.m_eMode == 1 || cached.m_Address.m_eMode == 2 ||
                                          (cached.m_Address.m_eArea & 0x3000) != 0);
                if (literal || pointerLike)
                    flags |= 0x20000u;
                else
                    flags &= ~0x20000u;
            }
            // Bits 0x1000 and 0x2000 encode the side: neither for right, 0x2000 for left, 0x1000
            // for centre. The two are not set together.
            if (side == GRID_ALIGN_RIGHT)
                flags &= ~0x3000u;
            else if (side == GRID_ALIGN_LEFT)
                flags = (flags | 0x2000u) & ~0x1000u;
            else
                flags = (flags | 0x1000u) & ~0x2000u;
            pFlags->m_dwFlags = flags;
            CloseOperands(0);
            return 0;
        });
}

// Stores an operand as a recorded edit. The location is first translated into the instruction's
// main cell and the operand number, because m_pLadObjMgr stores operands by those. operand is
// taken by value since it may be replaced by an initial one on the way.
LONG PdLadderMgr::SetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, COperand operand)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return AbortFunction(SC_LAD_STATUS_ON, 0);
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            GRID_CELL_LOCATION mainCell;
            WORD number = 0;
            GRID_ALIGN side = GRID_ALIGN_CENTER;
            // A position that is no operand is an error here, while CheckOperand accepts it.
            if (GetInstCell(location.cell, mainCell) < 0 || GetOperandNumber(location, mainCell, number, side) < 0)
                return AbortFunction(SC_DW_RANGE, 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return AbortFunction(0, 0);
            CComPtr<ISigZelParameter> parameter;
            status = g_pISigServer ? g_pISigServer->GetSignatureParameter(pMain->GetInstID(), pMain->GetSubID(), number,
                                                                          &parameter)
                                   : SC_DW_GRID;
            if (status < 0)
                return AbortFunction(status, 0);
            if (operand.m_nKind == OPERAND_VARIABLE)
            {
                const std::string& name = operand.m_Variable.m_strName.Str();
                // An empty or placeholder name stands for nothing entered, so the parameter's
                // initial operand is stored instead. If that turns out to be power flow, the place
                // takes no operand and the edit is refused before a record is started.
                if (name.empty() || name == "????" || name == "??.?")
                {
                    int bPowerFlow = 0;
                    status = CreateInitialOperand(parameter, operand, bPowerFlow);
                    if (status < 0)
                        return AbortFunction(status, 0);
                    if (bPowerFlow)
                        return AbortFunction(SC_DW_GRID, 0);
                }
            }
            EDT_PATH path = EditPath(location.cell.row, location.cell.column);
            // The edit path keeps the cell given by the caller and adds the operand number, while
            // the store goes to the main cell. For a pin beside a box these are different cells.
            path.element = number;
            status = RecordOn(path, EDT_SET_OPERAND);
            if (status < 0)
                return AbortFunction(status, 1);
            status = m_pLadObjMgr->StoreOperand(pou, network, mainCell.row, mainCell.column, number, operand, 0);
            if (status >= 0)
                status = RecordOff();
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}

// Tests an operand without storing or recording it. A position without an operand returns 0, since
// there is no parameter that could refuse it.
LONG PdLadderMgr::CheckOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const COperand& operand)
{
    return Guarded(
        [&]() -> LONG
        {
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            WORD number = 0;
            GRID_ALIGN side = GRID_ALIGN_CENTER;
            if (GetInstCell(location.cell, mainCell) < 0 || GetOperandNumber(location, mainCell, number, side) < 0)
                return 0;
            return RefuseUntakenOperand(pou, network, mainCell, number, operand);
        });
}

// Tries the operand on a copy of the element's operand list and validates that copy against the
// signature, so the element's own list is not edited. Only a definite refusal is returned; if the
// trial cannot be set up, the answer is 0, meaning no objection.
LONG PdLadderMgr::RefuseUntakenOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION mainCell, WORD number,
                                       const COperand& operand)
{
    // Text that did not parse is kept as typed (the read marks it); a call's parameters come
    // from the called unit and are checked when the call is.
    if ((operand.m_dwFlags & DF_ILLEGAL_SYNTAX) != 0)
        return 0;
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr || pMain->GetInstID() == 1001)
        return 0;
    PdCellElement* pElement = nullptr;
    if (m_pLadObjMgr->GetCell(pou, network, mainCell.row, mainCell.column, pElement) < 0 || pElement == nullptr)
        return 0;
    CComPtr<ISigZelSignature> signature;
    if (GetSignature(pMain->GetInstID(), pMain->GetSubID(), signature) < 0 || !signature)
        return 0;
    PdOperandList probe(pElement->GetOperands());
    // The list may be shorter than the operand's index, so it is padded with null entries. With
    // one entry and number 2, a null goes in at 1 and the operand is then inserted at 2; an index
    // already present is replaced instead.
    while (probe.GetSize() < number)
    {
        if (!probe.InsertAt(static_cast<WORD>(probe.GetSize()), nullptr))
            return 0;
    }
    std::unique_ptr<CBaseOperand> pModel(PdBaseOperand::CreateOperand(operand));
    const int stored =
        number < probe.GetSize() ? probe.ReplaceAt(number, pModel.get()) : probe.InsertAt(number, pModel.get());
    if (!stored)
        return 0;
    OPERAND_FLAGS flags;
    const STATUSCODE status = probe.Validate(signature, number, flags, 0);
    // The status and the OPF_INVALID flag are both required: a refusal without the flag is let
    // through as 0, as is another failure of the validation.
    return status == SC_OPERAND_REFUSED && (flags.m_dwFlags & OPF_INVALID) != 0 ? status : 0;
}

// Stores an operand by main cell and number instead of by grid position. It makes no RecordOn or
// RecordOff of its own, so a caller that wants the change recorded has to do that around this
// call.
LONG PdLadderMgr::StoreOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION mainCell, WORD number,
                               COperand operand)
{
    return Guarded(
        [&]() -> LONG
        {
            LONG status = OpenEditable(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            GRID_CELL_LOCATION found;
            // mainCell must be the very cell that stands for the instruction. A lower cell of a
            // box resolves to the box's top, differs from it and is refused.
            if (GetInstCell(mainCell, found) < 0 || found != mainCell)
                return AbortFunction(SC_DW_RANGE, 0);
            status = m_pLadObjMgr->StoreOperand(pou, network, mainCell.row, mainCell.column, number, operand, 0);
            return status < 0 ? AbortFunction(status, 0) : 0;
        });
}

// Looks up the types that the signature allows for the parameter at location and returns the
// operand number and side along with them. It reads m_Grid directly, so the network must already
// be open.
LONG PdLadderMgr::GetDataType(GRID_OPERAND_LOCATION location, DWORD& dataTypes, WORD& number, GRID_ALIGN& side)
{
    GRID_CELL_LOCATION mainCell;
    DW_CHECK(GetInstCell(location.cell, mainCell));
    const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
    if (pMain == nullptr)
        return SC_DW_GRID;
    if (pMain->GetInstID() == 1001)
    {
        // The signature of a call is used after the call has been validated. A mismatch and a
        // missing unit name are merged into one code for the caller.
        const LONG status = ValidateCallAt(mainCell.row, mainCell.column);
        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
            return SC_LAD_CALL_NO_SUBROUTINE;
        DW_CHECK(status);
    }
    CComPtr<ISigZelSignature> signature;
    DW_CHECK(GetSignature(pMain->GetInstID(), pMain->GetSubID(), signature));
    DW_CHECK(GetOperandNumber(location, mainCell, number, side));
    return signature->GetParameterDataTypes(number, &dataTypes);
}

namespace
{

// The machine-wide setting that gives symbols data types of their own.
bool TypedSymbols()
{
    // A missing registry object counts as the setting being off.
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr && pMachine->m_Product.m_Version.m_General.ReadIntValue("TypedSymbols", 0) != 0;
}

DWORD Bit(int n)
{
    // Bits are numbered from 0, so Bit(4) is 0x10.
    return 1u << n;
}

// The data types an operand's own value admits.
void AddOperandTypes(const COperand& operand, DWORD& dataTypes)
{
    // Adds to the mask instead of setting it, so the caller's starting value shows through. Bit 1
    // goes with single bits, 2 with bytes, 3 and 4 with words and double words, 6 and 7 with their
    // signed forms, 12 with reals and 20 with strings. An operand that is neither an address nor a
    // literal leaves the mask alone.
    if (operand.m_nKind == OPERAND_ADDRESS)
    {
        // An address has a width but no number format, so a word admits bits 3 and 6, and a double
        // word bits 4, 7 and 12.
        switch (operand.m_Address.m_eSize)
        {
        case OPSIZE_BIT:
            dataTypes |= Bit(1);
            break;
        case OPSIZE_BYTE:
            dataTypes |= Bit(2);
            // A byte address in AREA_V may also stand for a string. For other areas bit 20 is
            // taken out, even if the caller had set it.
            if (operand.m_Address.m_eArea == AREA_V)
                dataTypes |= Bit(20);
            else
                dataTypes &= ~Bit(20);
            break;
        case OPSIZE_WORD:
            dataTypes |= Bit(3) | Bit(6);
            break;
        case OPSIZE_DWORD:
            dataTypes |= Bit(4) | Bit(7) | Bit(12);
            break;
        default:
            break;
        }
        return;
    }
    if (operand.m_nKind != OPERAND_LITERAL)
        return;
    const LITERAL_STRUCT& literal = operand.m_Literal;
    switch (literal.m_eType)
    {
    case LITERAL_BOOL:
        dataTypes |= Bit(1);
        break;
    case LITERAL_UNSIGNED:
    case LITERAL_HEX:
    case LITERAL_BINARY:
    case LITERAL_ASCII:
        // An unsigned literal is accepted at its own size and at larger ones: a byte gives bits 2,
        // 3 and 4, together 0x1C.
        if (literal.m_eSize == OPSIZE_BIT)
            dataTypes |= Bit(1) | Bit(2) | Bit(3) | Bit(4);
        else if (literal.m_eSize == OPSIZE_BYTE)
            dataTypes |= Bit(2) | Bit(3) | Bit(4);
        else if (literal.m_eSize == OPSIZE_WORD)
            dataTypes |= Bit(3) | Bit(4);
        else if (literal.m_eSize == OPSIZE_DWORD)
            dataTypes |= Bit(4);
        break;
    case LITERAL_SIGNED:
        // There is no signed type below a word in this mask, so bit, byte and word sizes alike
        // give bits 6 and 7, together 0xC0.
        if (literal.m_eSize == OPSIZE_DWORD)
            dataTypes |= Bit(7);
        else if (literal.m_eSize == OPSIZE_BIT || literal.m_eSize == OPSIZE_BYTE || literal.m_eSize == OPSIZE_WORD)
            dataTypes |= Bit(6) | Bit(7);
        break;
    case LITERAL_REAL:
        dataTypes |= Bit(12);
        break;
    case LITERAL_STRING:
        dataTypes |= Bit(20);
        break;
    default:
        break;
    }
}

} // namespace

// Has two sources for the answer. With typed symbols off it returns the parameter's types from the
// signature; with them on the types come from the operand itself, after a symbol has been replaced
// by what it stands for. In the second case bits are added to the dataTypes passed in, and an
// empty operand leaves it unchanged.
LONG PdLadderMgr::GetOperandDataType(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& dataTypes)
{
    return Guarded(
        [&]() -> LONG
        {
            DW_CHECK(OpenNetwork(pou, network));
            WORD number = 0;
            GRID_ALIGN side = GRID_ALIGN_CENTER;
            if (!TypedSymbols())
                return GetDataType(location, dataTypes, number, side);
            GRID_CELL_LOCATION mainCell;
            DW_CHECK(GetInstCell(location.cell, mainCell));
            DW_CHECK(GetOperandNumber(location, mainCell, number, side));
            PdOperandList* pList = nullptr;
            DW_CHECK(m_pLadObjMgr->GetOperands(pou, network, mainCell.row, mainCell.column, pList));
            if (pList == nullptr || pList->GetAt(number) == nullptr)
                return 0;
            // A local copy, because a variable is turned into its literal or address below while
            // the list keeps the variable.
            COperand operand = static_cast<COperand>(*pList->GetAt(number));
            if (operand.m_nKind == OPERAND_VARIABLE)
            {
                const auto* pVariable = dynamic_cast<const PdVariableOperand*>(pList->GetModelAt(number));
                const PdSymbol* pSymbol = pVariable != nullptr ? pVariable->GetSymbol() : nullptr;
                // Without a valid symbol the operand stays a variable, and AddOperandTypes then
                // adds nothing.
                if (pSymbol != nullptr && pSymbol->IsValid())
                {
                    // The mode belongs to the way the variable is used and not to the symbol. It
                    // is read before the operand is rewritten and then put on the symbol's
                    // address.
                    const ADDRESSING_MODE mode = operand.m_Variable.m_eKind;
                    if (pSymbol->IsLiteral())
                    {
                        operand.m_nKind = OPERAND_LITERAL;
                        operand.m_Literal = pSymbol->GetLiteral();
                    }
                    else if (pSymbol->IsAddress())
                    {
                        ADDRESS_STRUCT address = pSymbol->GetAddress();
                        address.m_eMode = mode;
                        operand.SetAddress(address);
                    }
                }
            }
            AddOperandTypes(operand, dataTypes);
            return 0;
        });
}

// Picks a help topic: the instruction's own if the cell is part of it, 5551 for wires and
// verticals, 5575 for the rest. 5575 is set first, so it is also what remains if a later step
// fails.
LONG PdLadderMgr::GetHelpId(const Pd_ID& pou, WORD network, BYTE row, BYTE column, DWORD& helpId)
{
    return Guarded(
        [&]() -> LONG
        {
            helpId = 5575;
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            const GRID_CELL_LOCATION cell = GridCell(row, column);
            if (GetInstCell(cell, mainCell) >= 0)
            {
                const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
                // A cell in the instruction's own column counts at once. A cell beside it counts
                // if one of its three regions holds an operand; otherwise it is treated as plain
                // grid.
                bool take = mainCell.column == column;
                for (int region = 0; region < 3 && !take; ++region)
                {
                    int bOperand = 0;
                    if (IsOperand(pou, network, GridOperand(row, column, region), &bOperand) >= 0 && bOperand)
                        take = true;
                    // IsOperand opens the network itself and may leave through AbortFunction, so
                    // the network is opened again before m_Grid is read further.
                    DW_CHECK(OpenNetwork(pou, network));
                }
                if (take && pMain != nullptr)
                {
                    helpId = static_cast<DWORD>(Resbroker_GetInstructionHelpId(pMain->GetInstID()));
                    return 0;
                }
            }
            const PdGridMatrixElement* pCell = m_Grid(row, column);
            const GRID_GRAPHIC graphic = GraphicOf(pCell);
            if (IsPowerWire(graphic) || graphic == HORIZONTAL ||
                (pCell != nullptr && graphic == NO_ELEMENT && pCell->GetVerticalType() != 0))
                helpId = 5551;
            return 0;
        });
}

// --- Cursor and navigation ----------------------------------------------------------------

LONG PdLadderMgr::GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, PdGridMatrixElement* pElement)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pElement == nullptr)
                return SC_DW_NULL;
            LONG status = OpenNetwork(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            // An empty cell succeeds and leaves *pElement as the caller passed it.
            if (pCell == nullptr)
                return 0;
            *pElement = *pCell;
            if (pCell->GetInstID() == 1001)
            {
                // The element has been copied by now, so a call without a matching subroutine is
                // still delivered with success, while other validation errors are passed on.
                status = ValidateCallAt(cell.row, cell.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                    return 0;
                return status < 0 ? status : 0;
            }
            return 0;
        });
}

// Adapts the other overload to callers that hold a plain record. The temporary is built from the
// caller's record, so an empty cell, for which nothing is copied, gives back the values that were
// passed in. The record is written back on failure too.
LONG PdLadderMgr::GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* pRecord)
{
    if (pRecord == nullptr)
        return SC_DW_NULL;
    PdGridMatrixElement element(pRecord);
    const LONG status = GetElement(pou, network, cell, &element);
    *pRecord = element.GetMatrixElement();
    return status;
}

// Works out the cursor rectangle in the network that is already open. A plain cell is covered on
// its own; a box is covered in its own column, from the top parameter or top edge down to its
// bottom line, whichever of its cells was given.
LONG PdLadderMgr::SizeCursorOpen(WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* pRectangle)
{
    if (pRectangle == nullptr)
        return AbortFunction(SC_DW_NULL, 0);
    GRID_CORNER corner;
    corner.network = network;
    corner.area = GRID_AREA_CELLS;
    corner.cell = cell;
    pRectangle->start = corner;
    pRectangle->end = corner;
    const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
    if (pCell != nullptr && IsBox(pCell->GetElementType()))
    {
        GRID_CELL_LOCATION top;
        LONG status = GetInstCell(cell, top);
        if (status < 0)
            return AbortFunction(status, 0);
        GRID_OPERAND_LOCATION topParameter;
        status = GetBoxTopParameterLocation(top, topParameter);
        LONG r1 = 0;
        // The rectangle starts at the top parameter's region if there is one. Without one the
        // region follows from the top point, where 2 means region 0.
        if (status >= 0)
            r1 = topParameter.region;
        else if (status == SC_LAD_NO_SPINE)
        {
            const GRID_CELL_LINE line = m_Grid(top.row, top.column)->GetBoxTopPoint();
            if (line == 2)
                r1 = 0;
            else if (line == 5)
                r1 = 1;
            else
                return AbortFunction(SC_DW_GRID, 0);
        }
        else
            return AbortFunction(status, 0);
        GRID_CELL_LOCATION bottom;
        if (GetSpineBottom(top, bottom) < 0 || m_Grid(bottom.row, bottom.column) == nullptr)
            return AbortFunction(SC_DW_GRID, 0);
        // Bottom points 3, 6 and 9 stand for a box ending in region 0, 1 or 2, so line / 3 - 1
        // turns 6 into 1. Other values are refused because the division would hide them.
        const GRID_CELL_LINE line = m_Grid(bottom.row, bottom.column)->GetBoxBottomPoint();
        if (line != 3 && line != 6 && line != 9)
            return AbortFunction(SC_DW_GRID, 0);
        pRectangle->start.cell = top;
        pRectangle->start.region = r1;
        pRectangle->end.cell = bottom;
        pRectangle->end.region = line / 3 - 1;
        return 0;
    }
    BYTE rows = 0;
    BYTE columns = 0;
    GetNetworkDimensions(rows, columns);
    pRectangle->start.region = 0;
    // Row number rows is the one just below the last used row; there the cursor is one region high
    // instead of three.
    pRectangle->end.region = cell.row == rows ? 0 : 2;
    return 0;
}

LONG PdLadderMgr::SizeCursor(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* pRectangle,
                             int bOpen)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pRectangle == nullptr)
                return AbortFunction(SC_DW_NULL, 0);
            // bOpen 0 is for a caller that already has this network open, since SizeCursorOpen
            // reads m_Grid without opening anything.
            if (bOpen)
                DW_CHECK(OpenNetwork(pou, network));
            return SizeCursorOpen(network, cell, pRectangle);
        });
}

// Gives the cursor rectangle widened to take in the operands. For a power box it grows by one
// column on both sides, where the operand cells are, and stops at columns 0 and 31.
LONG PdLadderMgr::SizeVisibleRectangle(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                                       GRID_RECTANGLE* pRectangle, int bOpen)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pRectangle == nullptr)
                return AbortFunction(SC_DW_NULL, 0);
            if (bOpen)
                DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION cell = location.cell;
            GRID_CELL_LOCATION mainCell;
            // A cell beside a box is resolved to the box, so pointing at an operand yields the
            // whole instruction. A cell that belongs to no instruction is sized on its own.
            if (GetInstCell(location.cell, mainCell) >= 0 && m_Grid(mainCell.row, mainCell.column) != nullptr)
                cell = mainCell;
            DW_CHECK(SizeCursorOpen(network, cell, pRectangle));
            if (GraphicOf(m_Grid(cell.row, cell.column)) == BOX_POWER)
            {
                if (pRectangle->start.cell.column > 0)
                    --pRectangle->start.cell.column;
                if (pRectangle->end.cell.column < 31)
                    ++pRectangle->end.cell.column;
            }
            return 0;
        });
}

// A null location or a region outside 0 to 2 counts as not visible.
int PdLadderMgr::RegionIsVisible(const GRID_OPERAND_LOCATION* pLocation, int row0, int row1, int row2)
{
    if (pLocation == nullptr)
        return 0;
    const int flags[3] = {row0, row1, row2};
    const LONG region = pLocation->region;
    return region >= 0 && region <= 2 && flags[region] != 0 ? 1 : 0;
}

// Looks inside one cell of the open network for an operand in a visible region, from
// location.region on. For a row that is partly out of view the first-row mask applies if bFirstRow
// is set, else the last-row mask if bLastRow is set; with neither, the three regions all count as
// visible. SC_LAD_NO_MORE means this cell has nothing to offer.
LONG PdLadderMgr::GetVisibleOperandWithinCellAtOrNearest(GRID_OPERAND_LOCATION location, GRID_OPERAND_LOCATION* pOut,
                                                         int bFirstRow, int bLastRow)
{
    if (pOut == nullptr)
        return SC_DW_NULL;
    const int* visible = bFirstRow ? m_aFirstRowVisible : (bLastRow ? m_aLastRowVisible : nullptr);
    static const int all[3] = {1, 1, 1};
    if (visible == nullptr)
        visible = all;
    auto isVisible = [&](LONG region) { return region >= 0 && region <= 2 && visible[region] != 0; };
    const PdGridMatrixElement* pCell = m_Grid(location.cell.row, location.cell.column);
    const GRID_GRAPHIC graphic = GraphicOf(pCell);
    if (pCell == nullptr || graphic == NO_ELEMENT)
    {
        // An empty cell can still show an operand of the box next to it. A box on its left
        // contributes right pins and a box on its right contributes left pins.
        const LAD_CELL_BLOCKED block = GetCellBlock(location.cell.row, location.cell.column);
        int boxColumn = -1;
        GRID_ALIGN side = GRID_ALIGN_LEFT;
        if (block == LAD_BLOCKED_BOX_LEFT)
        {
            boxColumn = location.cell.column - 1;
            side = GRID_ALIGN_RIGHT;
        }
        else if (block == LAD_BLOCKED_BOX_RIGHT)
        {
            boxColumn = location.cell.column + 1;
            side = GRID_ALIGN_LEFT;
        }
        if (boxColumn < 0)
            return SC_LAD_NO_MORE;
        // The pin is tested in the box's column but the answer names the operand cell: for cell
        // column 6 and a box in column 5, column 5 is tested and column 6 returned.
        for (LONG region = std::max<LONG>(location.region, 0); region <= 2; ++region)
        {
            if (RegionHasTick(GridOperand(location.cell.row, boxColumn, region), side) && isVisible(region))
            {
                *pOut = GridOperand(location.cell.row, location.cell.column, region);
                return 0;
            }
        }
        return SC_LAD_NO_MORE;
    }
    if (graphic == BOX_POWER)
    {
        GRID_CELL_LOCATION top;
        DW_CHECK(GetSpineTop(location.cell, top));
        GRID_OPERAND_LOCATION topParameter;
        // In the box's own column the top parameter is the one operand there is. It is offered
        // when the search enters the top cell at region 0; from region 1 on it counts as already
        // passed.
        if (location.region == 0 && location.cell == top && GetBoxTopParameterLocation(top, topParameter) >= 0 &&
            isVisible(topParameter.region))
        {
            *pOut = topParameter;
            return 0;
        }
        return SC_LAD_NO_MORE;
    }
    if (graphic == CONTACT || graphic == COIL)
    {
        if (!InstructionHasSignature(pCell->GetInstID()))
            return SC_LAD_NO_MORE;
        CComPtr<ISigZelSignature> signature;
        int count = 0;
        LONG status = GetSignature(pCell->GetInstID(), pCell->GetSubID(), signature);
        if (status >= 0)
            status = signature->GetParameterCount(&count);
        if (status < 0)
            return AbortFunction(status, 0);
        // Regions 1 and 2 both lead to the lower operand, as the middle region has none. If the
        // upper region is hidden the search falls through to the lower one.
        LONG region = location.region == 0 ? 0 : 2;
        if (!isVisible(region))
        {
            if (region == 2)
                return SC_LAD_NO_MORE;
            region = 2;
            if (!isVisible(region))
                return SC_LAD_NO_MORE;
        }
        // The lower place is operand 1, so an instruction with a single parameter has nothing
        // there.
        const int operandIndex = region == 0 ? 0 : 1;
        if (operandIndex < count)
        {
            *pOut = GridOperand(location.cell.row, location.cell.column, region);
            return 0;
        }
        return SC_LAD_NO_MORE;
    }
    return SC_LAD_NO_MORE;
}

// Scans the rectangle for the next visible operand: cells from left to right, rows downwards, then
// the next network from its row 0. Partly visible rows are filtered by the masks that
// GetClosestOperand sets. After SC_LAD_NO_MORE, pNetwork may already name a later network than the
// one passed in.
LONG PdLadderMgr::GetOperandAtOrNearest(const Pd_ID& pou, const GRID_RECTANGLE& rectangle, WORD network,
                                        GRID_OPERAND_LOCATION start, WORD* pNetwork, GRID_OPERAND_LOCATION* pOut)
{
    if (pNetwork == nullptr || pOut == nullptr)
        return SC_DW_NULL;
    // Held as a DWORD so that stepping past network 65535 does not wrap to 0 and keep the loop
    // going.
    DWORD current = network;
    *pNetwork = network;
    if (current > rectangle.end.network)
        return SC_LAD_NO_MORE;
    int row = start.cell.row;
    int column = start.cell.column;
    LONG region = start.region;
    for (;;)
    {
        LONG status = OpenNetwork(pou, static_cast<WORD>(current));
        if (status < 0)
            return AbortFunction(status, 0);
        BYTE rows = 0;
        BYTE columns = 0;
        GetNetworkDimensions(rows, columns);
        const bool endNetwork = current == rectangle.end.network;
        const bool startNetwork = current == rectangle.start.network;
        // The starting region applies to the first cell probed in the starting network; cells
        // after it are searched from region 0.
        bool firstCell = true;
        auto tryRow = [&](int r, int fromColumn, int bFirst, int bLast) -> bool
        {
            for (int c = fromColumn; c <= rectangle.end.cell.column; ++c)
            {
                GRID_OPERAND_LOCATION probe = GridOperand(r, c, firstCell ? region : 0);
                firstCell = false;
                GRID_OPERAND_LOCATION found;
                if (GetVisibleOperandWithinCellAtOrNearest(probe, &found, bFirst, bLast) >= 0)
                {
                    *pNetwork = static_cast<WORD>(current);
                    *pOut = found;
                    return true;
                }
            }
            return false;
        };
        // The rectangle's top row is handled on its own because its upper regions may be hidden. A
        // search that begins further down skips this block. The given column applies to the first
        // row scanned, and later rows begin at the rectangle's left column.
        if (startNetwork && row == rectangle.start.cell.row)
        {
            if (tryRow(row, column, 1, 0))
                return 0;
            ++row;
            column = rectangle.start.cell.column;
        }
        while (row < rows)
        {
            // The rectangle's bottom row limits the last network; networks before it are scanned
            // to their own last row.
            if (endNetwork && row > rectangle.end.cell.row)
                return SC_LAD_NO_MORE;
            const int bLast = endNetwork && row == rectangle.end.cell.row ? 1 : 0;
            if (tryRow(row, column, 0, bLast))
                return 0;
            ++row;
            column = rectangle.start.cell.column;
        }
        ++current;
        row = 0;
        column = rectangle.start.cell.column;
        region = 0;
        firstCell = true;
        if (current > rectangle.end.network)
            return SC_LAD_NO_MORE;
        *pNetwork = static_cast<WORD>(current);
    }
}

// Begins a walk over the visible operands: it derives the two visibility masks from the rectangle
// and then searches from its top left cell. The masks stay in the members and GetNextOperandLoc
// uses them without setting them, so this call has to come first, and again when the rectangle
// changes.
LONG PdLadderMgr::GetClosestOperand(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD* pNetwork,
                                    GRID_OPERAND_LOCATION* pLocation)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pNetwork == nullptr || pLocation == nullptr)
                return SC_DW_NULL;
            // start.region is the first visible region of the top row: 1 gives the mask 0, 1, 1
            // and 2 gives 0, 0, 1. Other values than 0 to 2 keep the previous mask.
            switch (rectangle.start.region)
            {
            case 0:
                std::fill(std::begin(m_aFirstRowVisible), std::end(m_aFirstRowVisible), 1);
                break;
            case 1:
                m_aFirstRowVisible[0] = 0;
                m_aFirstRowVisible[1] = m_aFirstRowVisible[2] = 1;
                break;
            case 2:
                m_aFirstRowVisible[0] = m_aFirstRowVisible[1] = 0;
                m_aFirstRowVisible[2] = 1;
                break;
            default:
                break;
            }
            // end.region is the last visible region of the bottom row: 0 gives the mask 1, 0, 0
            // and 1 gives 1, 1, 0.
            switch (rectangle.end.region)
            {
            case 0:
                m_aLastRowVisible[0] = 1;
                m_aLastRowVisible[1] = m_aLastRowVisible[2] = 0;
                break;
            case 1:
                m_aLastRowVisible[0] = m_aLastRowVisible[1] = 1;
                m_aLastRowVisible[2] = 0;
                break;
            case 2:
                std::fill(std::begin(m_aLastRowVisible), std::end(m_aLastRowVisible), 1);
                break;
            default:
                break;
            }
            GRID_OPERAND_LOCATION start;
            start.cell = rectangle.start.cell;
            // The search starts at region 0 even if that is hidden, because the mask filters it
            // out.
            start.region = 0;
            return GetOperandAtOrNearest(pou, rectangle, rectangle.start.network, start, pNetwork, pLocation);
        });
}

// Steps one position past current and lets GetOperandAtOrNearest search from there; without the
// step the same operand would be found again. The step tries region, column, row and network in
// that order: from region 2 in the last column of row 4 it goes to region 0 in the rectangle's
// left column of row 5.
LONG PdLadderMgr::GetNextOperandLoc(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD network,
                                    GRID_OPERAND_LOCATION current, WORD* pNetwork, GRID_OPERAND_LOCATION* pLocation)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pNetwork == nullptr || pLocation == nullptr)
                return SC_DW_NULL;
            GRID_OPERAND_LOCATION next = current;
            WORD nextNetwork = network;
            if (current.region < 2)
            {
                ++next.region;
            }
            else if (current.cell.column < rectangle.end.cell.column)
            {
                next = GridOperand(current.cell.row, current.cell.column + 1, 0);
            }
            else
            {
                BYTE rows = 0;
                BYTE columns = 0;
                BYTE display = 0;
                DW_CHECK(GetNetworkDimensions(pou, network, &rows, &columns, &display, 1));
                // In the last network the rectangle's bottom row ends the walk. In earlier ones
                // the network's own row count decides when to go on to row 0 of network + 1.
                if (network == rectangle.end.network)
                {
                    if (current.cell.row >= rectangle.end.cell.row)
                        return SC_LAD_NO_MORE;
                    next = GridOperand(current.cell.row + 1, rectangle.start.cell.column, 0);
                }
                else if (current.cell.row + 1 < rows)
                    next = GridOperand(current.cell.row + 1, rectangle.start.cell.column, 0);
                else
                {
                    next = GridOperand(0, rectangle.start.cell.column, 0);
                    nextNetwork = static_cast<WORD>(network + 1);
                }
            }
            return GetOperandAtOrNearest(pou, rectangle, nextNetwork, next, pNetwork, pLocation);
        });
}

// Finds the first operand to offer for the instruction at cell. pLocation is preset to the cell,
// so it names a position even when the call fails later. Beside a box the search stays in that row
// and on that side; on the box itself it walks from the top and passes over power pins.
LONG PdLadderMgr::GetClosestInstOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                        GRID_OPERAND_LOCATION* pLocation, int bCheckCall)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pLocation == nullptr)
                return SC_DW_NULL;
            *pLocation = GridOperand(cell.row, cell.column, 0);
            LONG status = OpenNetwork(pou, network);
            if (status < 0)
                return AbortFunction(status, 0);
            GRID_CELL_LOCATION mainCell;
            if (GetInstCell(cell, mainCell) < 0)
                return AbortFunction(SC_LAD_NO_MORE, 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return AbortFunction(SC_DW_GRID, 0);
            if (bCheckCall && pMain->GetInstID() == 1001)
            {
                status = ValidateCallAt(mainCell.row, mainCell.column);
                if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                {
                    // For a call without a matching subroutine, a cell beside the box that shows
                    // no pin is just empty. A visible pin or the box's own column reports the
                    // missing subroutine.
                    GRID_OPERAND_LOCATION visible;
                    if (cell.column != mainCell.column &&
                        GetVisibleOperandWithinCellAtOrNearest(GridOperand(cell.row, cell.column, 0), &visible, 0, 0) <
                            0)
                        return SC_LAD_NO_MORE;
                    return SC_LAD_CALL_NO_SUBROUTINE;
                }
                if (status < 0)
                    return status;
            }
            GRID_ALIGN side;
            // The column relative to the instruction gives the side: column 4 is on the left of a
            // box in column 5. A cell further away is no operand cell of it.
            if (mainCell.column == cell.column + 1)
                side = GRID_ALIGN_LEFT;
            else if (cell.column == mainCell.column + 1)
                side = GRID_ALIGN_RIGHT;
            else if (cell.column == mainCell.column)
                side = GRID_ALIGN_CENTER;
            else
                return AbortFunction(SC_LAD_NO_SPINE, 0);
            const GRID_GRAPHIC graphic = pMain->GetElementType();
            if (graphic == BOX_POWER)
            {
                GRID_CELL_LOCATION bottom;
                status = GetSpineBottom(mainCell, bottom);
                if (status < 0)
                    return AbortFunction(status, 0);
                if (side != GRID_ALIGN_CENTER)
                {
                    // Pins alone are tested here, so a power pin is returned like an operand; the
                    // walk below tells the two apart.
                    for (LONG region = 0; region <= 2; ++region)
                    {
                        if (RegionHasTick(GridOperand(cell.row, mainCell.column, region), side))
                        {
                            *pLocation = GridOperand(cell.row, cell.column, region);
                            return 0;
                        }
                    }
                    return AbortFunction(SC_LAD_NO_MORE, 0);
                }
                GRID_OPERAND_LOCATION position = GridOperand(mainCell.row, mainCell.column, 0);
                GRID_ALIGN walk = GRID_ALIGN_CENTER;
                for (int guard = 0; guard < 400; ++guard)
                {
                    GRID_OPERAND_LOCATION found;
                    int bPowerFlow = 0;
                    status = GetInstOperandAtOrNearest(position, mainCell, bottom, &found, walk, bPowerFlow);
                    if (status < 0)
                        return AbortFunction(status, 0);
                    // The first find that is not a power pin is the answer. Its column is moved
                    // from the walk's position to the operand cell beside the box, while a top
                    // parameter keeps the box's column.
                    if (!bPowerFlow)
                    {
                        if (walk == GRID_ALIGN_LEFT)
                            found.cell.column = B(mainCell.column - 1);
                        else if (walk == GRID_ALIGN_RIGHT)
                            found.cell.column = B(mainCell.column + 1);
                        *pLocation = found;
                        return 0;
                    }
                    status = IncrementInstOperandLocation(mainCell, bottom, found, &position, walk);
                    if (status < 0)
                        return AbortFunction(status, 0);
                }
                return AbortFunction(SC_DW_GRID, 0);
            }
            if (graphic == CONTACT || graphic == COIL)
            {
                // The operands are loaded just to see whether there are any. The answer is taken
                // before CloseOperands, and a set left open earlier is closed first.
                if (m_bOperandsOpen)
                    CloseOperands(0);
                status = OpenOperands(pou, network, mainCell.row, mainCell.column);
                if (status < 0)
                    return AbortFunction(status, 0);
                const bool empty = m_apOperands.empty();
                CloseOperands(0);
                if (empty)
                    return AbortFunction(SC_LAD_NO_MORE, 0);
                *pLocation = GridOperand(mainCell.row, mainCell.column, 0);
                return 0;
            }
            return AbortFunction(SC_LAD_NO_MORE, 0);
        });
}

// Moves from one operand of an instruction to the next, passing over power pins. When none is
// left, pLocation is set to a resting place and SC_LAD_NO_MORE goes to AbortFunction, so the
// caller can still place the cursor.
LONG PdLadderMgr::GetNextInstOperandLoc(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION current,
                                        GRID_OPERAND_LOCATION* pLocation)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pLocation == nullptr)
                return SC_DW_NULL;
            *pLocation = current;
            DW_CHECK(OpenNetwork(pou, network));
            GRID_CELL_LOCATION mainCell;
            LONG status = GetInstCell(current.cell, mainCell);
            if (status < 0)
                return AbortFunction(status, 0);
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            if (pMain == nullptr)
                return AbortFunction(SC_DW_RANGE, 0);
            GRID_ALIGN side;
            if (mainCell.column == current.cell.column + 1)
                side = GRID_ALIGN_LEFT;
            else if (current.cell.column == mainCell.column + 1)
                side = GRID_ALIGN_RIGHT;
            else if (current.cell.column == mainCell.column)
                side = GRID_ALIGN_CENTER;
            else
                return AbortFunction(SC_LAD_NO_SPINE, 0);
            const GRID_GRAPHIC graphic = pMain->GetElementType();
            if (graphic == BOX_POWER)
            {
                GRID_CELL_LOCATION bottom;
                status = GetSpineBottom(mainCell, bottom);
                if (status < 0)
                    return AbortFunction(status, 0);
                // Walk positions in the box's own column; answers are the operand cells beside it.
                GRID_OPERAND_LOCATION position = current;
                // From the centre the walk restarts at the top cell, since
                // IncrementInstOperandLocation accepts no other cell there. From a side just the
                // column changes, and row and region are kept.
                if (side == GRID_ALIGN_CENTER)
                    position.cell = mainCell;
                else
                    position.cell.column = mainCell.column;
                // The resting place after the last operand is region 1 of the box's top cell, or
                // of the cell to its right if the top cell has a right pin in that region.
                auto rest = [&]()
                {
                    *pLocation = GridOperand(mainCell.row, mainCell.column, 1);
                    if (RowHasRightPin(*pMain, 1))
                        pLocation->cell.column = B(mainCell.column + 1);
                };
                GRID_OPERAND_LOCATION next;
                // The step comes before the first search, or the current operand would be found
                // again.
                status = IncrementInstOperandLocation(mainCell, bottom, position, &next, side);
                for (int guard = 0; status >= 0 && guard < 400; ++guard)
                {
                    // A change of side leaves the position in the cell beside the box, so it is
                    // brought back to the box's own column.
                    if (side != GRID_ALIGN_CENTER)
                        next.cell.column = mainCell.column;
                    GRID_OPERAND_LOCATION found;
                    int bPowerFlow = 0;
                    status = GetInstOperandAtOrNearest(next, mainCell, bottom, &found, side, bPowerFlow);
                    if (status < 0)
                        break;
                    if (!bPowerFlow)
                    {
                        if (side == GRID_ALIGN_LEFT)
                            found.cell.column = B(mainCell.column - 1);
                        else if (side == GRID_ALIGN_RIGHT)
                            found.cell.column = B(mainCell.column + 1);
                        *pLocation = found;
                        return 0;
                    }
                    status = IncrementInstOperandLocation(mainCell, bottom, found, &next, side);
                }
                // Reached when the pins have run out, a step has failed or the guard has expired.
                // In the last case status is not negative and SC_DW_GRID is reported instead.
                rest();
                return AbortFunction(status < 0 ? status : SC_DW_GRID, 0);
            }
            if (graphic == CONTACT || graphic == COIL)
            {
                // From the upper or middle region there is a next operand if at least two are
                // loaded; region 2 is already the last place.
                if (current.region != 2)
                {
                    if (m_bOperandsOpen)
                        CloseOperands(0);
                    status = OpenOperands(pou, network, mainCell.row, mainCell.column);
                    if (status < 0)
                        return AbortFunction(status, 0);
                    const bool two = m_apOperands.size() >= 2;
                    CloseOperands(0);
                    if (two)
                    {
                        *pLocation = GridOperand(mainCell.row, mainCell.column, 2);
                        return 0;
                    }
                }
                *pLocation = graphic == CONTACT ? GridOperand(mainCell.row, mainCell.column + 1, 1)
                                                : GridOperand(mainCell.row, mainCell.column, 1);
                // With no further operand a contact passes on to region 1 of the next cell, while
                // a coil stays in region 1 of its own cell.
                return AbortFunction(SC_LAD_NO_MORE, 0);
            }
            return AbortFunction(SC_DW_RANGE, 0);
        });
}
