// PdVarExecGate: the local variable table's executive calls.
#include <TableEditors/localvars/PdVarExec.h>

// Passes the table's calls on to the VAR_ functions and lets one global pointer replace the gate
// that PdGetVarExec hands out.
LONG PdVarExecGate::GetNumberRows(const Pd_ID& pou, WORD& count)
{
    unsigned short value = 0;
    const LONG status = VAR_GetNumberRows(pou, value);
    count = value;
    return status;
}

LONG PdVarExecGate::Undo(const Pd_ID& pou, VAR_RECTANGLE& changed)
{
    VAR_UNDO_OPTION option = 0;
    return VAR_Undo(pou, changed, option);
}

LONG PdVarExecGate::ReplaceAll(WORD& count)
{
    unsigned short value = 0;
    const LONG status = VAR_ReplaceAll(value);
    count = value;
    return status;
}

namespace
{
IPdVarExec* g_pVarExecOverride = nullptr;
}

IPdVarExec& PdGetVarExec()
{
    static PdVarExecGate s_varGate;
    return g_pVarExecOverride != nullptr ? *g_pVarExecOverride : s_varGate;
}

void PdSetVarExec(IPdVarExec* pExec)
{
    // The pointer is stored without taking ownership, so the object must outlive its use; null
    // brings back the built-in gate.
    g_pVarExecOverride = pExec;
}
