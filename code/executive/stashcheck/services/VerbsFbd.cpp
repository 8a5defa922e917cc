// The FBD network verbs.
#include "PdGridVerbs.h"

#include "VerbBodies.h"
#include <Stashcheck/verbs/Fbd.h>
#include "VerbBodiesEnd.h"

#include <Stashcheck/CommonClipboard.h>

// Takes requests addressed by unit, network and cell and carries them out through the FBD data
// manager and the status loop manager. Write and force parse the caller's text into a status
// record first, while unforce works from the operand already stored in the cell. Reads fill the
// caller's structures, and a timer box gets an additional text made from an operand in the rows
// above.
long PdStore::SRV_FBD_WriteOperand(Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, CString value)
{
    PdStatus record;
    const long status = CCommonClipboard().ParseFbdOperandValue(pou, network, cell, value, record);
    // Any nonzero parse status, a positive one included, is returned as it is and nothing is
    // written.
    return status == 0 ? g_StatusLoopMgr.Write(record) : status;
}

long PdStore::SRV_FBD_ForceOperand(Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, CString value)
{
    PdStatus record;
    const long status = CCommonClipboard().ParseFbdOperandValue(pou, network, cell, value, record);
    return status == 0 ? g_StatusLoopMgr.ForceOperand(record) : status;
}

long PdRetrieve::SRV_FBD_IsStatusOn(int& bOn)
{
    g_StatusLoopMgr.IsFBDStatusOn(bOn);
    return 0;
}

long PdStore::SRV_FBD_UnforceOperand(Pd_ID pou, WORD network, GRID_CELL_LOCATION cell)
{
    COperand operand;
    CBaseOperand* pElementOperand = nullptr;
    OPERAND_FLAGS flags;
    GRID_TICK_TYPE tick = 0;
    eSIGZel_LITERAL_TYPE literalType{};
    const LONG status =
        g_FbdDataMgr.GetOperand(pou, network, cell, operand, pElementOperand, &flags, tick, literalType);
    // Only a negative status stops here. After a positive one the operand is still unforced, and
    // the caller sees the result of Unforce instead.
    if (status < 0)
        return status;
    return g_StatusLoopMgr.Unforce(operand);
}

long PdStore::SRV_FBD_TestCell(Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, int& f0, int& f1, int& f2, int& f3,
                               int& f4, int& f5, int& f6, int& f7, int& f8, int& f9, int& f10, int& f11, int& f12,
                               int& f13)
{
    // The order matters: entry i points to the caller's f variable of the same number, so what
    // TestCell stores through flags[13] lands in f13.
    int* const flags[14] = {&f0, &f1, &f2, &f3, &f4, &f5, &f6, &f7, &f8, &f9, &f10, &f11, &f12, &f13};
    return g_FbdDataMgr.TestCell(pou, network, cell, flags);
}

long PdStore::SRV_FBD_SetOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, const CString& text)
{
    COperand operand;
    // The callback lets OperandFromText read the operand now in the cell. It captures this call's
    // parameters by reference, so it must not be kept beyond the call.
    const LONG status = PdGridVerbs::OperandFromText(
        pou, text,
        [&](COperand& current)
        {
            CBaseOperand* pElementOperand = nullptr;
            OPERAND_FLAGS flags;
            GRID_TICK_TYPE tick = 0;
            eSIGZel_LITERAL_TYPE literalType{};
            return g_FbdDataMgr.GetOperand(pou, network, cell, current, pElementOperand, &flags, tick, literalType);
        },
        operand);
    if (status < 0)
        return status;
    return g_FbdDataMgr.SetOperand(pou, network, cell, operand);
}

long PdRetrieve::SRV_FBD_OpenPOU(Pd_ID pou, WORD network)
{
    const LONG status = g_FbdDataMgr.OpenPOU(pou, network);
    if (status != 0)
        return status;
    // Reached only once the network has opened with status 0; the result of the refresh then
    // becomes the result of the verb.
    return g_PouDataMgr.RefreshSIT(pou);
}

long PdRetrieve::SRV_FBD_GetElement(Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT& element)
{
    const LONG status = g_FbdDataMgr.GetElement(pou, network, cell, &element);
    if (status != 0 || element.boxBottom == 0)
        return status;
    if (!PdGridVerbs::IsTimerBox(element.instId))
        return 0;
    // The timer's operand stands two rows above the box's last row (three for 505 to 507).
    const int above = element.instId >= 505 ? 3 : 2;
    COperand operand;
    CBaseOperand* pElementOperand = nullptr;
    OPERAND_FLAGS flags;
    GRID_TICK_TYPE tick = 0;
    eSIGZel_LITERAL_TYPE literalType{};
    // Stands when the box has too few rows above it: for id 505 the distance is 3, so row 2 skips
    // the read, while row 3 reads row 0. A failed read does not fail the verb; its status goes to
    // TimerText and 0 is returned.
    LONG read = SC_SRV_NOTHING_USABLE;
    if (cell.row >= above)
        read = g_FbdDataMgr.GetOperand(pou, network, GridCell(cell.row - above, cell.column), operand, pElementOperand,
                                       &flags, tick, literalType);
    const CString text = PdGridVerbs::TimerText(pou, element.instId, read, operand, flags);
    // The limit of 505 also sets the row distance above, so the two tests must change together.
    if (element.instId >= 505)
    {
        PdCopyGridText(element.regions[0].text1, text);
        element.regions[0].align1 = 0;
    }
    else
    {
        PdCopyGridText(element.regions[0].text2, text);
        element.regions[0].align2 = 2;
    }
    return 0;
}

long PdRetrieve::SRV_FBD_GetOperand(Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, OPERAND_ELEMENT& operand)
{
    // Emptied before the read, so that a failure leaves no texts of an earlier cell in the
    // caller's structure.
    operand.symbol.Empty();
    operand.address.Empty();
    operand.value.Empty();
    operand.flags = OPERAND_FLAGS{};
    COperand value;
    CBaseOperand* pElementOperand = nullptr;
    GRID_TICK_TYPE tick = 0;
    eSIGZel_LITERAL_TYPE literalType{};
    const LONG status =
        g_FbdDataMgr.GetOperand(pou, network, cell, value, pElementOperand, &operand.flags, tick, literalType);
    if (status < 0)
        return status;
    PdGridVerbs::DisplayOperand(pou, value, pElementOperand, operand, true, static_cast<LONG>(literalType));
    return status;
}
