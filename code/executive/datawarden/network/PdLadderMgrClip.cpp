// PdLadderMgr: the ladder element clipboard ("Pd LAD ELEMENT").
#include "LadderCommon.h"

#include <Datawarden/documents/PdClipboard.h>
#include <Datawarden/network/PdElementClipboard.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

using namespace ladder;

namespace
{

// In run-mode edit the edge bit of the edge contacts is made anew by every paste: it is
// neither copied nor pasted.
WORD SkipFor(WORD instId)
{
    // The result serves as a number of operands to leave out and as the first slot to use. It is 1
    // for instructions 25 and 26 in run-mode edit and 0 otherwise, also when no project exists.
    const bool runModeEdit = g_pProject != nullptr && g_pProject->IsInRunModeEdit();
    return runModeEdit && (instId == 25 || instId == 26) ? 1 : 0;
}

LONG ProjectMode()
{
    // Without a project the mode written into the clipboard data is 0.
    return g_pProject != nullptr ? static_cast<LONG>(g_pProject->GetMode()) : 0;
}

} // namespace

// Writes one instruction with its operands to the clipboard as a stream: cell record, number of
// power rows, then operand count and operands if there are some. PasteElement reads in exactly
// this order, so both must change together.
LONG PdLadderMgr::CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell)
{
    return Guarded(
        [&]() -> LONG
        {
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            DW_CHECK(OpenNetwork(pou, network));
            const PdGridMatrixElement* pCell = m_Grid(cell.row, cell.column);
            const GRID_GRAPHIC graphic = GraphicOf(pCell);
            // An empty cell or a wire is no instruction: the call succeeds and the clipboard keeps
            // its old content.
            if (pCell == nullptr || graphic == NO_ELEMENT || IsPowerWire(graphic))
                return 0;
            BYTE powerFlowRows = 0;
            if (IsBox(graphic))
            {
                // Any row of a box may be picked; from here on, cell is its top cell, where the
                // record and operands are taken from.
                LONG status = GetInstCell(cell, cell);
                if (status < 0)
                    return AbortFunction(status, 0);
                const PdGridMatrixElement* pTop = m_Grid(cell.row, cell.column);
                if (pTop->GetInstID() == 1001)
                {
                    status = ValidateCallAt(cell.row, cell.column);
                    // A call that no longer fits its signature is refused here, as its operands
                    // could not be assigned to parameters when pasted.
                    if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                        return SC_LAD_CALL_NOT_COPIED;
                    DW_CHECK(status);
                }
                GRID_CELL_LOCATION bottom;
                if (GetSpineBottom(cell, bottom) < 0)
                    return SC_DW_GRID;
                // Counts the rows with a power pin. PasteElement needs the number for a call
                // without operands, to check that every parameter is such a row.
                for (int r = cell.row; r <= bottom.row; ++r)
                {
                    const PdGridMatrixElement* pBox = m_Grid(r, cell.column);
                    if (pBox == nullptr)
                        return SC_DW_GRID;
                    if (pBox->GetElementType() == BOX_POWER)
                        ++powerFlowRows;
                }
            }
            // OpenOperands refuses to run while another cell's operands are loaded, so they are
            // closed first.
            if (m_bOperandsOpen)
                CloseOperands(0);
            LONG status = OpenOperands(pou, network, cell.row, cell.column);
            if (status < 0)
                return AbortFunction(status, 0);
            const PdGridMatrixElement* pMain = m_Grid(cell.row, cell.column);
            const WORD skip = SkipFor(pCell->GetInstID());
            WORD occupied = 0;
            // Slots can be null, so the filled ones are counted instead of using the size of the
            // list.
            for (const auto& pOperand : m_apOperands)
                occupied = static_cast<WORD>(occupied + (pOperand != nullptr ? 1 : 0));
            PdElementWriter writer;
            GRID_MATRIX_ELEMENT record;
            pMain->GetGridMatrixElement(record);
            PdElementClipboard::WriteRecord(writer, record);
            writer.Byte(powerFlowRows);
            const WORD count = static_cast<WORD>(occupied - skip);
            // Without operands not even the count is written. The paste side recognises this by
            // having no bytes left to read.
            if (count != 0)
            {
                writer.Word(count);
                for (size_t slot = skip; slot < m_apOperands.size(); ++slot)
                {
                    if (m_apOperands[slot] == nullptr)
                        continue;
                    // The slot number is stored, not the position in the stream, so gaps survive.
                    // With skip at 1, slots 1 and 2 are written as 0 and 1, and PasteElement adds
                    // skip again.
                    PdElementClipboard::WriteOperand(writer, *m_apOperands[slot], static_cast<WORD>(slot - skip));
                }
            }
            CloseOperands(0);
            DW_CHECK(CloseNetwork());
            PdClipboard* pClipboard = PdGetClipboard();
            if (pClipboard == nullptr ||
                !pClipboard->SetData(PD_CF_LAD_ELEMENT, PdElementClipboard::Wrap(writer.Data(), ProjectMode())))
                return SC_DW_CLIPBOARD_EMPTY;
            return 0;
        });
}

// Reads the clipboard stream, places the instruction and then stores its operands. Calls, with id
// 1001, must fit the current signature exactly; for other instructions it is enough that each
// operand number lies within it.
LONG PdLadderMgr::PasteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION target, Pd_EDIT_MODE mode,
                               GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pCursor == nullptr || pRectangle == nullptr)
                return SC_DW_NULL;
            if (m_bStatusOn)
                return SC_LAD_STATUS_ON;
            PdClipboard* pClipboard = PdGetClipboard();
            std::vector<BYTE> envelope;
            if (pClipboard == nullptr || !pClipboard->IsFormatAvailable(PD_CF_LAD_ELEMENT) ||
                !pClipboard->GetData(PD_CF_LAD_ELEMENT, envelope))
                return SC_DW_CLIPBOARD_EMPTY;
            std::vector<BYTE> stream;
            LONG mode32 = 0;
            DW_CHECK(PdElementClipboard::Unwrap(envelope, stream, mode32));
            // The whole stream is read before anything is placed, so that a damaged stream
            // changes nothing.
            PdElementReader reader(stream.data(), stream.size());
            const GRID_MATRIX_ELEMENT record = PdElementClipboard::ReadRecord(reader);
            const BYTE powerFlowRows = reader.Byte();
            const WORD instId = record.instId;
            const WORD skip = SkipFor(instId);
            struct Entry
            {
                COperand m_Operand;
                WORD m_nNumber;
            };
            std::vector<Entry> entries;
            WORD storedCount = 0;
            // Instructions with ids below 20 have no operands to read, and neither does a stream
            // that ends after the power row count.
            if (instId >= 20 && reader.Remaining() > 0)
            {
                storedCount = reader.Word();
                // The count is read from the clipboard, so it is limited before the loop uses it.
                if (storedCount > PdElementClipboard::MaxOperandRecords)
                    return SC_DW_CLIPBOARD_EMPTY;
                for (WORD i = 0; i < storedCount; ++i)
                {
                    WORD number = 0;
                    COperand operand = PdElementClipboard::ReadOperand(reader, number);
                    entries.push_back({operand, static_cast<WORD>(number + skip)});
                }
            }
            CComPtr<ISigZelSignature> signature;
            const LONG sigStatus = GetSignature(instId, record.subId, signature);
            // A call without a signature is refused before placement, while the network is still
            // unchanged. Other instructions get this check in the body below.
            if (instId == 1001 && (sigStatus < 0 || !signature))
                return AbortFunction(SC_LAD_CALL_NOT_COPIED, 0);
            // The steps below use placed, which is handed to SetElementInst, so operands go to the
            // position that call leaves in it and target keeps the requested one.
            GRID_CELL_LOCATION placed = target;
            DW_CHECK(SetElementInst(pou, network, placed, instId, record.subId, mode, pCursor, pRectangle, 1, 1));
            // The steps after placement are gathered in a lambda so that each early return reaches
            // the common end below, where a failure is aborted.
            auto body = [&]() -> LONG
            {
                if (instId < 20)
                    return 0;
                // Operands already at this cell are removed first, so that none of them remains
                // beside the pasted ones.
                DW_CHECK(m_pLadObjMgr->DeleteOperands(pou, network, placed.row, placed.column));
                if (!signature)
                    return sigStatus < 0 ? sigStatus : SC_DW_GRID;
                int parameters = 0;
                DW_CHECK(signature->GetParameterCount(&parameters));
                if (instId != 1001)
                {
                    for (const Entry& entry : entries)
                    {
                        // Numbers come from outside: one beyond the signature is no operand.
                        if (entry.m_nNumber >= parameters)
                            return SC_DW_CLIPBOARD_EMPTY;
                        DW_CHECK(m_pLadObjMgr->StoreOperand(pou, network, placed.row, placed.column, entry.m_nNumber,
                                                            entry.m_Operand, 0));
                    }
                    // Number 0 was left out of the pasted operands because of skip, so the edge
                    // operand is created afresh from the signature's first parameter.
                    if (skip == 1)
                    {
                        CComPtr<ISigZelParameter> parameter;
                        DW_CHECK(signature->GetParameter(0, &parameter));
                        COperand edge;
                        int bPowerFlow = 0;
                        DW_CHECK(CreateInitialOperand(parameter, edge, bPowerFlow));
                        DW_CHECK(m_pLadObjMgr->StoreOperand(pou, network, placed.row, placed.column, 0, edge, 0));
                    }
                    return 0;
                }
                // Marks the parameters that are fed by power flow. They may lack a stored operand,
                // and the checks below use this to tell a permitted gap from a changed signature.
                std::vector<int> powerFlow(static_cast<size_t>(parameters));
                for (int i = 0; i < parameters; ++i)
                {
                    DWORD types = 0;
                    DW_CHECK(signature->GetParameterDataTypes(i, &types));
                    powerFlow[static_cast<size_t>(i)] = IsPowerFlowMask(types);
                }
                // A call without operands fits only if all its parameters are power flow and their
                // number equals the copied power rows, for example 2 rows and 2 parameters.
                if (entries.empty())
                {
                    if (powerFlowRows != parameters)
                        return SC_LAD_CALL_NOT_COPIED;
                    for (int pf : powerFlow)
                    {
                        if (!pf)
                            return SC_LAD_CALL_NOT_COPIED;
                    }
                    return 0;
                }
                // This must be tested first, because the loop below uses the number as its limit
                // when indexing powerFlow.
                if (entries.front().m_nNumber >= parameters)
                    return SC_LAD_CALL_NOT_COPIED;
                // Parameters before the first operand have nothing stored, so each must be power
                // flow. If the first operand has number 2, that applies to parameters 0 and 1.
                for (int i = 0; i < entries.front().m_nNumber; ++i)
                {
                    if (!powerFlow[static_cast<size_t>(i)])
                        return SC_LAD_CALL_NOT_COPIED;
                }
                for (size_t i = 0; i < entries.size(); ++i)
                {
                    const WORD number = entries[i].m_nNumber;
                    // The range test comes first and protects the index after it. The first
                    // operand may belong to a power-flow parameter; a later one may not.
                    if (number >= parameters || (i > 0 && powerFlow[number]))
                        return SC_LAD_CALL_NOT_COPIED;
                    DW_CHECK(m_pLadObjMgr->StoreOperand(pou, network, placed.row, placed.column, number,
                                                        entries[i].m_Operand, 0));
                }
                // The last operand must belong to the last parameter: with 4 parameters its number
                // has to be 3. Otherwise the signature has gained parameters at the end that the
                // copied call does not supply.
                if (entries.back().m_nNumber != parameters - 1)
                    return SC_LAD_CALL_NOT_COPIED;
                return 0;
            };
            LONG status = body();
            // Runs only when all operands are stored; if it fails, the paste is aborted like any
            // other failure.
            if (status >= 0)
                status = RecordOff();
            // The element has been placed by now, so the second argument is 1, whereas the check
            // before placement passes 0.
            return status < 0 ? AbortFunction(status, 1) : 0;
        });
}
