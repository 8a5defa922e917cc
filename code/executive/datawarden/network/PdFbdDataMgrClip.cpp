// PdFbdDataMgr: the block-diagram element clipboard ("Pd FBD ELEMENT"): a box with all its
// operand slots and the marks of its pins, or a horizontal wire.
#include "FbdCommon.h"

#include <Datawarden/documents/PdClipboard.h>
#include <Datawarden/network/PdElementClipboard.h>
#include <Datawarden/network/PdFbdElementStream.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

using namespace fbd;

namespace
{

// Copying gathers one element from an open network into a PdFbdElementStream, wraps it with the
// project mode and puts it on the clipboard; pasting unwraps and checks that stream, places the
// element through SetElementInst and then replaces its operands and pin marks. Both directions
// refuse to run while program status is shown. They share a skip count of 0 or 1, which shifts the
// operand numbers when slot 0 holds the edge bit. On the copy side the clipboard is written last,
// so an earlier failure leaves its former content in place.
inline constexpr STATUSCODE SC_FBD_IMMEDIATE_NOT_COPIED = ZelResult(0xA0000207);

// In run-mode edit the edge bit of an instruction that has one is made anew by every paste:
// it is neither copied nor pasted.
WORD SkipFor(WORD instId, WORD subId)
{
    // Ids up to 4 are answered without a signature lookup. Each failure here also yields 0, which
    // means that slot 0 is treated like the other slots.
    if (g_pProject == nullptr || !g_pProject->IsInRunModeEdit() || !g_pISigServer || instId <= 4)
        return 0;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(g_pISigServer->GetSignature(instId, subId, &signature)) || !signature)
        return 0;
    int bEdge = 0;
    // The result is a slot count, not a flag: callers start their loops at it and add it to
    // operand numbers.
    return SUCCEEDED(signature->GetRunModeEdgeBit(&bEdge)) && bEdge ? 1 : 0;
}

// The value travels in the clipboard envelope beside the element; without a project it is 0.
LONG ProjectMode()
{
    return g_pProject != nullptr ? static_cast<LONG>(g_pProject->GetMode()) : 0;
}

} // namespace

// Walks down the box's column from its main cell, pairing the power rows with the opened ticks in
// order, and refuses the box when a left-side pin after the first is marked immediate.
LONG PdFbdDataMgr::CanCopyBox(GRID_CELL_LOCATION mainCell)
{
    DW_CHECK(OpenTicks(mainCell, 0));
    const TickSet& ticks = m_aTickSets[0];
    LONG result = 0;
    int i = 0;
    for (int r = mainCell.row; r < GRID_MAX_ROWS && i < ticks.count; ++r)
    {
        const PdGridMatrixElement* pCell = m_Grid(r, mainCell.column);
        if (pCell == nullptr || !IsBox(pCell->GetElementType()))
            break;
        if (pCell->GetElementType() == BOX_POWER)
        {
            // The index counts power rows, not grid rows. With power rows at rows 2, 3 and 5 and a
            // plain row at 4, row 5 is checked against tick 2. Tick 0 is exempt from the check.
            if (i >= 1 && ticks.sides[i] == GRID_ALIGN_LEFT && IsImmediate(ticks.ticks[i]))
            {
                result = SC_FBD_IMMEDIATE_NOT_COPIED;
                break;
            }
            ++i;
        }
        else if (pCell->GetTick_1(0) != 0)
            break;
        // A nonzero bottom point marks the last row of this box; going on would read the cells of
        // whatever stands below it.
        const GRID_CELL_LINE boxBottom = pCell->GetBoxBottomPoint();
        if (boxBottom != 0)
            break;
    }
    CloseTicks(0);
    return result;
}

// Any cell of a box may be given, since the main cell is looked up first. An empty cell or an open
// power-flow spot returns 0 and leaves the clipboard as it was.
LONG PdFbdDataMgr::CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell)
{
    return Guarded(
        [&]() -> LONG
        {
            // While program status is shown the clipboard is not replaced either.
            if (m_bStatusOn)
                return SC_FBD_STATUS_ON;
            if (cell.row >= GRID_MAX_ROWS || cell.column >= GRID_MAX_COLUMNS)
                return ZelResult(0xE0000AF5);
            DW_CHECK(OpenNetwork(pou, network));
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            const GRID_GRAPHIC graphic = GraphicOf(pCell);
            if (graphic == NO_ELEMENT || graphic == POWER_FLOW_REQUIRED)
                return 0;
            if (!IsBox(graphic) && graphic != HORIZONTAL)
                return SC_DW_LANGUAGE;
            // Stays 0 for a wire. For a box it counts the power rows down the spine, and the paste
            // hands the number to InstructionIsLegal.
            BYTE powerFlowRows = 0;
            GRID_CELL_LOCATION mainCell = cell;
            if (IsBox(graphic))
            {
                LONG status = GetInstCell(cell, mainCell);
                if (status < 0)
                    return AbortFunction(status, 0);
                if (m_Grid(mainCell.row, mainCell.column)->GetInstID() == 1001)
                {
                    // A call that no longer matches its block, or has no block name, is refused
                    // under one common code; other failures are passed on unchanged.
                    status = ValidateCallAt(mainCell.row, mainCell.column);
                    if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                        return SC_LAD_CALL_NOT_COPIED;
                    DW_CHECK(status);
                }
                DW_CHECK(CanCopyBox(mainCell));
                GRID_CELL_LOCATION bottom;
                if (GetSpineBottom(mainCell, bottom) < 0)
                    return SC_DW_GRID;
                for (int r = mainCell.row; r <= bottom.row; ++r)
                {
                    if (m_Grid(r, mainCell.column)->GetElementType() == BOX_POWER)
                        ++powerFlowRows;
                }
            }
            const PdGridMatrixElement* pMain = m_Grid(mainCell.row, mainCell.column);
            const WORD skip = SkipFor(pMain->GetInstID(), pMain->GetSubID());
            // Operand set 0 may still be open from earlier work, so it is closed before being
            // opened for this element.
            if (m_bOperandsOpen)
                CloseOperands(0);
            LONG status = OpenOperands(pou, network, mainCell.row, mainCell.column, 0);
            if (status < 0)
                return AbortFunction(status, 0);
            PdFbdElementStream element;
            pMain->GetGridMatrixElement(element.record);
            element.powerFlowRows = powerFlowRows;
            for (size_t slot = skip; slot < m_apOperands.size(); ++slot)
            {
                // An unset slot is written as the default operand, so the stored numbers run
                // without gaps. They are relative to the skip: with a skip of 1, slot 3 is stored
                // as number 2.
                const COperand& operand = m_apOperands[slot] != nullptr ? *m_apOperands[slot] : *m_pDefaultOperand;
                element.operands.emplace_back(static_cast<WORD>(slot - skip), operand);
            }
            CloseOperands(0);
            if (IsBox(graphic))
            {
                DW_CHECK(OpenTicks(mainCell, 0));
                const TickSet& ticks = m_aTickSets[0];
                for (int i = 0; i < ticks.count; ++i)
                    element.ticks.emplace_back(ticks.ticks[i], ticks.sides[i]);
                CloseTicks(0);
            }
            // The copy leaves nothing open: the next operation reloads the network.
            DW_CHECK(CloseNetwork());
            PdClipboard* pClipboard = PdGetClipboard();
            if (pClipboard == nullptr ||
                !pClipboard->SetData(PD_CF_FBD_ELEMENT, PdElementClipboard::Wrap(element.Write(), ProjectMode())))
                return SC_DW_CLIPBOARD_EMPTY;
            return 0;
        });
}

// Works in three stages: decode and check the clipboard, place the bare element, then fill it in
// under the same transaction. Any failure in the last stage is undone through AbortFunction.
LONG PdFbdDataMgr::PasteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION target, Pd_EDIT_MODE mode,
                                GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCursor == nullptr || pRectangle == nullptr)
                return SC_DW_NULL;
            if (m_bStatusOn)
                return SC_FBD_STATUS_ON;
            if (target.row >= GRID_MAX_ROWS || target.column >= GRID_MAX_COLUMNS)
                return ZelResult(0xE0000AF5);
            PdClipboard* pClipboard = PdGetClipboard();
            std::vector<BYTE> envelope;
            if (pClipboard == nullptr || !pClipboard->IsFormatAvailable(PD_CF_FBD_ELEMENT) ||
                !pClipboard->GetData(PD_CF_FBD_ELEMENT, envelope))
                return SC_DW_CLIPBOARD_EMPTY;
            std::vector<BYTE> stream;
            LONG envelopeMode = 0;
            DW_CHECK(PdElementClipboard::Unwrap(envelope, stream, envelopeMode));
            // The whole stream is read and checked before anything is placed, so that a
            // damaged stream changes nothing.
            PdFbdElementStream element;
            DW_CHECK(element.Read(stream));
            const GRID_MATRIX_ELEMENT& record = element.record;
            const auto& entries = element.operands;
            const WORD tickCount = static_cast<WORD>(element.ticks.size());
            // ReplaceTicks takes marks and sides as two parallel arrays, so the pairs of the
            // stream are split here.
            GRID_TICK_TYPE ticks[MaxTicks] = {};
            GRID_ALIGN sides[MaxTicks] = {};
            for (WORD i = 0; i < tickCount; ++i)
            {
                ticks[i] = element.ticks[i].first;
                sides[i] = element.ticks[i].second;
            }
            const WORD instId = record.instId;
            const bool wire = record.graphic == HORIZONTAL && instId == 1;
            // Only two shapes are accepted: a horizontal wire with instruction id 1, or a box with
            // id 4 or higher. Anything else counts as if the clipboard held no element.
            if (!wire && !(IsBox(record.graphic) && (instId == 4 || instId > 4)))
                return SC_DW_CLIPBOARD_EMPTY;
            const WORD subId = wire ? 0 : record.subId;
            CComPtr<ISigZelSignature> signature;
            // Remains 0 for a wire and for id 4, which have no signature here, so a stream that
            // carries even one operand for them is refused below.
            int parameters = 0;
            if (!wire && instId != 4)
            {
                if (GetSignature(instId, subId, signature) < 0)
                    return instId == 1001 ? SC_LAD_CALL_NOT_COPIED : SC_DW_CLIPBOARD_EMPTY;
                DW_CHECK(signature->GetParameterCount(&parameters));
            }
            const WORD skip = SkipFor(instId, 0);
            for (const auto& entry : entries)
            {
                // Numbers come from outside: one beyond the signature cannot be stored.
                if (entry.first + skip >= parameters)
                    return SC_LAD_CALL_NOT_COPIED;
            }
            // The element is placed as a pasted one; the placement's transaction stays open
            // for the operands and marks and is ended here (or undone on a failure).
            m_nPastedTick1 = record.regions[0].tick1;
            m_nPastedTick2 = record.regions[0].tick2;
            GRID_CELL_LOCATION placed = target;
            LONG status = SetElementInst(pou, network, placed, wire ? 1 : instId, subId, mode, pCursor, pRectangle, 1,
                                         1, 0, 0, 1);
            // The two library codes do not stop the paste: the element is in place and work goes
            // on. Their value is then overwritten, so a completed paste returns 0.
            if (status < 0 && status != SC_LAD_LIB_SYMBOLS_ADDED && status != SC_LAD_LIB_PLACED)
            {
                m_nPastedTick1 = m_nPastedTick2 = 0;
                return status;
            }
            // Kept as a lambda so that every early return inside it still reaches the clearing of
            // the pasted ticks and the abort below.
            auto body = [&]() -> LONG
            {
                DW_CHECK(OpenEditable(pou, network));
                if (!wire && instId != 4)
                {
                    // Operands already stored for the cell are removed first, so that those from
                    // the clipboard do not mix with them.
                    DW_CHECK(m_pObjMgr->DeleteOperands(m_CurrentPou, m_nCurrentNetwork, placed.row, placed.column));
                    // Adding the skip reverses the shift made when copying: with a skip of 1,
                    // number 2 goes back to slot 3.
                    for (const auto& [number, operand] : entries)
                        DW_CHECK(StoreOperand(placed.row, placed.column, static_cast<WORD>(number + skip), operand));
                    // Slot 0 was left out of the stream, so the edge operand is built afresh from
                    // the signature's first parameter.
                    if (skip == 1)
                    {
                        CComPtr<ISigZelParameter> parameter;
                        DW_CHECK(signature->GetParameter(0, &parameter));
                        COperand edge;
                        int bPowerFlow = 0;
                        DW_CHECK(CreateInitialOperand(parameter, edge, bPowerFlow));
                        DW_CHECK(m_pObjMgr->StoreOperand(m_CurrentPou, m_nCurrentNetwork, placed.row, placed.column, 0,
                                                         edge, 0));
                    }
                    // The check needs the operands in place, so it follows the storing; the two
                    // call errors are reported as a call that cannot be copied.
                    const LONG legal = InstructionIsLegal(placed.row, placed.column, element.powerFlowRows);
                    if (legal == SC_DW_NO_POU_NAME || legal == SC_LAD_CALL_MISMATCH)
                        return SC_LAD_CALL_NOT_COPIED;
                    DW_CHECK(legal);
                    DW_CHECK(ReplaceTicks(placed, ticks, sides, tickCount));
                }
                // Runs for wires and id 4 as well, since they too change the network's power flow.
                DW_CHECK(UpdatePowerFlow());
                return RecordOff();
            };
            status = body();
            m_nPastedTick1 = m_nPastedTick2 = 0;
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}
