// The LAD network verbs.
#include "PdGridVerbs.h"

#include "VerbBodies.h"
#include <Stashcheck/verbs/Lad.h>
#include "VerbBodiesEnd.h"

#include <Stashcheck/CommonClipboard.h>

// Serves ladder-editor requests by passing them to shared managers: g_LadderMgr for the operands
// and elements of a network, g_StatusLoopMgr for live values, forcing and run state. Text typed by
// the user is first turned into a status record or an operand, and only a successful conversion
// goes further. The read side fills the caller's structures with display text. Results travel as
// status codes, with negative ones treated as failures throughout, while some steps accept nothing
// but 0.
long PdStore::SRV_LAD_WriteOperand(Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, CString value)
{
    PdStatus record;
    const long status = CCommonClipboard().ParseLadOperandValue(pou, network, location, value, record);
    return status == 0 ? g_StatusLoopMgr.Write(record) : status;
}

long PdStore::SRV_LAD_ForceOperand(Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, CString value)
{
    PdStatus record;
    // The text is parsed against the operand at this location, so the record is ready for forcing
    // only when the parse gives exactly 0; a positive code also ends the call unforced.
    const long status = CCommonClipboard().ParseLadOperandValue(pou, network, location, value, record);
    return status == 0 ? g_StatusLoopMgr.ForceOperand(record) : status;
}

long PdRetrieve::SRV_LAD_IsStatusOn(int& bOn)
{
    g_StatusLoopMgr.IsLADStatusOn(bOn);
    return 0;
}

long PdRetrieve::SRV_LAD_IsPLCInRunMode(int& bRun)
{
    g_StatusLoopMgr.IsPLCInRunMode(bRun);
    return 0;
}

// Unforcing needs no value, so the operand is looked up in the network instead of being parsed
// from text. Only a negative lookup status stops it.
long PdStore::SRV_LAD_UnforceOperand(Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location)
{
    COperand operand;
    CBaseOperand* pElementOperand = nullptr;
    OPERAND_FLAGS flags;
    eSIGZel_LITERAL_TYPE literalType{};
    const LONG status = g_LadderMgr.GetOperand(pou, network, location, operand, pElementOperand, &flags, literalType);
    if (status < 0)
        return status;
    return g_StatusLoopMgr.Unforce(operand);
}

long PdStore::SRV_LAD_SetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const CString& text)
{
    COperand operand;
    // The callback lets OperandFromText read what the cell holds now; the flags and literal type
    // it also receives are dropped.
    const LONG status = PdGridVerbs::OperandFromText(
        pou, text,
        [&](COperand& current)
        {
            CBaseOperand* pElementOperand = nullptr;
            OPERAND_FLAGS flags;
            eSIGZel_LITERAL_TYPE literalType{};
            return g_LadderMgr.GetOperand(pou, network, location, current, pElementOperand, &flags, literalType);
        },
        operand);
    if (status < 0)
        return status;
    // An operand the parameter does not take is refused and the cell keeps what it holds.
    const LONG checked = g_LadderMgr.CheckOperand(pou, network, location, operand);
    if (checked < 0)
        return checked;
    return g_LadderMgr.SetOperand(pou, network, location, operand);
}

long PdRetrieve::SRV_LAD_OpenPOU(Pd_ID pou, WORD network)
{
    const LONG status = g_LadderMgr.OpenPOU(pou, network);
    if (status < 0)
        return status;
    // This result replaces the one from OpenPOU, so a positive code from opening is not passed on.
    return g_PouDataMgr.RefreshSIT(pou);
}

long PdRetrieve::SRV_LAD_GetElement(Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT& element)
{
    const LONG status = g_LadderMgr.GetElement(pou, network, cell, &element);
    if (status != 0 || element.boxBottom == 0)
        return status;
    if (!PdGridVerbs::IsTimerBox(element.instId))
        return 0;
    // The timer's operand stands one row above the box's last row.
    COperand operand;
    CBaseOperand* pElementOperand = nullptr;
    OPERAND_FLAGS flags;
    eSIGZel_LITERAL_TYPE literalType{};
    // A box at row 0 has no row above it, so the lookup is skipped and TimerText gets this code as
    // the read status.
    LONG read = SC_SRV_NOTHING_USABLE;
    if (cell.row >= 1)
    {
        GRID_OPERAND_LOCATION timer;
        timer.cell = GridCell(cell.row - 1, cell.column);
        timer.region = 0;
        read = g_LadderMgr.GetOperand(pou, network, timer, operand, pElementOperand, &flags, literalType);
    }
    const CString text = PdGridVerbs::TimerText(pou, element.instId, read, operand, flags);
    // The instruction id picks the text slot: 502 writes region 0's text2, while 503 writes region
    // 1, in text2 if align2 is 1 and otherwise in text1.
    if (element.instId <= 502)
    {
        PdCopyGridText(element.regions[0].text2, text);
        element.regions[0].align2 = 2;
    }
    else if (element.regions[1].align2 == 1)
    {
        element.regions[1].align2 = 0;
        PdCopyGridText(element.regions[1].text2, text);
    }
    else
    {
        element.regions[1].align1 = 0;
        PdCopyGridText(element.regions[1].text1, text);
    }
    return 0;
}

long PdRetrieve::SRV_LAD_GetOperand(Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, OPERAND_ELEMENT& operand)
{
    // Cleared before any lookup, so an early return leaves no text from an earlier call in the
    // caller's record.
    operand.symbol.Empty();
    operand.address.Empty();
    operand.value.Empty();
    operand.flags = OPERAND_FLAGS{};
    // A position that holds no operand (an empty cell, a wire, an instruction without
    // operands, a pin without a parameter) has nothing to show: the record stays empty.
    int bOperand = 0;
    const LONG asked = g_LadderMgr.IsOperand(pou, network, location, &bOperand);
    if (asked < 0)
        return asked;
    if (bOperand == 0)
        return 0;
    COperand value;
    CBaseOperand* pElementOperand = nullptr;
    eSIGZel_LITERAL_TYPE literalType{};
    const LONG status =
        g_LadderMgr.GetOperand(pou, network, location, value, pElementOperand, &operand.flags, literalType);
    if (status < 0)
        return status;
    // Formatting runs for positive lookup codes too, and the caller still receives that code.
    PdGridVerbs::DisplayOperand(pou, value, pElementOperand, operand, false, static_cast<LONG>(literalType));
    return status;
}
