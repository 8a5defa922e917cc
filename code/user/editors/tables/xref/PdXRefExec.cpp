// PdXRefExecGate: the cross reference window's executive calls.
#include <TableEditors/xref/PdXRefExec.h>

// Forwards the window's calls to the XREF functions, choosing the function by usage kind. Callers
// reach the gate through PdGetXRefExec, which hands out one shared instance unless another
// executive has been set.
LONG PdXRefExecGate::GetNumberReferences(WORD& count)
{
    unsigned short value = 0;
    const LONG status = XREF_GetNumberReferences(value);
    count = value;
    return status;
}

LONG PdXRefExecGate::GetNumberUsageRows(PdUsageKind kind, WORD& count, WORD width)
{
    // Starts at 0, so a kind without a case reports no rows and success.
    unsigned short value = 0;
    LONG status = 0;
    switch (kind)
    {
    case PdUsageKind::Byte:
        status = XREF_GetNumberByteUsageRows(value, width);
        break;
    case PdUsageKind::Bit:
        status = XREF_GetNumberBitUsageRows(value, width);
        break;
    case PdUsageKind::Edge:
        status = XREF_GetNumberEdgeRows(value, width);
        break;
    }
    count = value;
    return status;
}

LONG PdXRefExecGate::GetUsageRow(PdUsageKind kind, WORD row, CString& address, CString& usage, WORD width)
{
    switch (kind)
    {
    case PdUsageKind::Byte:
        return XREF_GetByteUsageRow(row, address, usage, width);
    case PdUsageKind::Bit:
        return XREF_GetBitUsageRow(row, address, usage, width);
    case PdUsageKind::Edge:
        // The edge case leaves the switch for the final return, which gives the function a result
        // on every path.
        break;
    }
    return XREF_GetEdgeUsageRow(row, address, usage, width);
}

LONG PdXRefExecGate::FindUsage(PdUsageKind kind, XREF_FIND_LOCATION& location)
{
    switch (kind)
    {
    case PdUsageKind::Byte:
        return XREF_BYTE_Find(location);
    case PdUsageKind::Bit:
        return XREF_BIT_Find(location);
    case PdUsageKind::Edge:
        break;
    }
    return XREF_Edge_Find(location);
}

namespace
{
IPdXRefExec* g_pXRefExecOverride = nullptr;
}

IPdXRefExec& PdGetXRefExec()
{
    static PdXRefExecGate s_xrefGate;
    return g_pXRefExecOverride != nullptr ? *g_pXRefExecOverride : s_xrefGate;
}

// The pointer is kept, not owned, so the object must live as long as it is set. Null brings the
// shared gate back. Grid data built earlier keeps the executive it was given.
void PdSetXRefExec(IPdXRefExec* pExec)
{
    g_pXRefExecOverride = pExec;
}
