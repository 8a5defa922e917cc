// PdChartExecGate: the chart editor's executive calls, each forwarded to its CHT_, COM_ or
// PRJ_ function.
#include <TableEditors/charts/PdChartExec.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>

#include <cstring>

// Passes the chart editor's calls on to the executive and hands back each status unchanged, so
// judging and reporting a failure is left to the caller. The gate keeps nothing between calls:
// chart and row come in as arguments each time. A few methods do slightly more, fixing an argument
// the interface does not offer, converting a WORD result or preparing a password record. Callers
// get the gate from PdGetChartExec, unless PdSetChartExec has put another implementation in its
// place.
LONG PdChartExecGate::GetNumberRows(const Pd_ID& chart, WORD& rows)
{
    return CHT_GetNumberRows(chart, rows);
}
LONG PdChartExecGate::GetRow(const Pd_ID& chart, WORD row, CHT_ELEMENT& element, CHT_REFRESH_TYPE refresh)
{
    return CHT_GetRow(chart, row, element, refresh);
}
LONG PdChartExecGate::GetFormatTypes(const Pd_ID& chart, WORD row, CString& formats)
{
    return CHT_GetFormatTypes(chart, row, formats);
}
LONG PdChartExecGate::GetDataTypeMask(const Pd_ID& chart, WORD row, DATA_TYPE_MASK& mask)
{
    return CHT_GetDataTypeMask(chart, row, mask);
}
LONG PdChartExecGate::SetAddress(const Pd_ID& chart, WORD row, const CString& text)
{
    return CHT_SetAddress(chart, row, text);
}
LONG PdChartExecGate::SetFormat(const Pd_ID& chart, WORD row, const CString& format)
{
    return CHT_SetFormat(chart, row, format);
}
LONG PdChartExecGate::SetWrite(const Pd_ID& chart, WORD row, const CString& value)
{
    return CHT_SetWrite(chart, row, value);
}
LONG PdChartExecGate::InsertRow(const Pd_ID& chart, WORD row, WORD count)
{
    return CHT_InsertRow(chart, row, count);
}
LONG PdChartExecGate::DeleteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect)
{
    return CHT_DeleteRect(chart, rect);
}
LONG PdChartExecGate::CutRect(const Pd_ID& chart, const CHT_RECTANGLE& rect)
{
    return CHT_CutRect(chart, rect);
}
LONG PdChartExecGate::CopyRect(const Pd_ID& chart, const CHT_RECTANGLE& rect)
{
    return CHT_CopyRect(chart, rect);
}
LONG PdChartExecGate::PasteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect, WORD& pasted)
{
    return CHT_PasteRect(chart, rect, pasted);
}
LONG PdChartExecGate::IsPasteAvailable(int& available)
{
    return CHT_IsPasteAvailable(&available);
}
LONG PdChartExecGate::IsUndoAvailable(const Pd_ID& chart, int& available)
{
    return CHT_IsUndoAvailable(chart, available);
}
LONG PdChartExecGate::Undo(const Pd_ID& chart, CHT_RECTANGLE& changed)
{
    // The option is fixed at 0 and is not handed back to the caller.
    CHT_UNDO_OPTION option = 0;
    return CHT_Undo(chart, changed, option);
}
LONG PdChartExecGate::Sort(const Pd_ID& chart, SORT_ORDER order)
{
    // Only the order comes from the caller. The two arguments before it are fixed at 0.
    return CHT_Sort(chart, 0, 0, order);
}
LONG PdChartExecGate::IncrementAddress(const Pd_ID& chart, WORD row)
{
    return CHT_IncrementAddress(chart, row);
}
LONG PdChartExecGate::IncrementFormat(const Pd_ID& chart, WORD row)
{
    return CHT_IncrementFormat(chart, row);
}
LONG PdChartExecGate::StatusOn(HWND view, const Pd_ID& chart, WORD first, WORD last)
{
    return CHT_StatusOn(view, chart, first, last);
}
LONG PdChartExecGate::StatusOff(HWND view)
{
    return CHT_StatusOff(view);
}
LONG PdChartExecGate::SetStatusRectangle(HWND view, const Pd_ID& chart, WORD first, WORD last)
{
    return CHT_SetStatusRectangle(view, chart, first, last);
}
LONG PdChartExecGate::StoreStatus()
{
    return CHT_StoreStatus();
}
LONG PdChartExecGate::SetViewReady(int ready)
{
    return CHT_SetViewReady(ready);
}
LONG PdChartExecGate::SetTrendReady(int ready)
{
    return CHT_SetTrendReady(ready);
}
LONG PdChartExecGate::TabChange(const Pd_ID& chart)
{
    return CHT_TabChange(chart);
}
LONG PdChartExecGate::SingleRead(const Pd_ID& chart)
{
    return CHT_SingleRead(chart);
}
LONG PdChartExecGate::Write(const Pd_ID& chart)
{
    return CHT_Write(chart);
}
LONG PdChartExecGate::Force(const Pd_ID& chart, WORD row)
{
    // The force type is fixed at 0, as the interface has no parameter for it.
    return CHT_Force(chart, row, static_cast<FORCE_TYPE>(0));
}
LONG PdChartExecGate::Unforce(const Pd_ID& chart, WORD row)
{
    return CHT_Unforce(chart, row);
}
LONG PdChartExecGate::CanForceUnforce(const Pd_ID& chart, WORD row, int& possible)
{
    return CHT_CanForceUnforce(chart, row, possible);
}
LONG PdChartExecGate::ReadAllForced(const Pd_ID& chart)
{
    return CHT_ReadAllForced(chart);
}
// No chart id is passed, so the call is not limited to the chart the caller is showing.
LONG PdChartExecGate::UnforceAll()
{
    return PRJ_UnforceAll();
}
// The parameter is a reference to an array, so its size is part of the type and a buffer of
// another length does not compile.
LONG PdChartExecGate::Authorize(const BYTE (&password)[PD_PASSWORD_RECORD_SIZE])
{
    // The executive takes a terminated text: the record plus a terminator, wiped at once.
    char record[PD_PASSWORD_RECORD_SIZE + 1];
    // The full record length is copied, without stopping at a zero byte as a string copy would.
    std::memcpy(record, password, PD_PASSWORD_RECORD_SIZE);
    record[PD_PASSWORD_RECORD_SIZE] = '\0';
    const LONG status = COM_Authorize(record);
    // The writes go through a volatile pointer because the buffer is not read again, and an
    // ordinary clearing loop could then be optimized away. The loop runs for success and failure
    // alike and covers the terminator too.
    volatile char* pWipe = record;
    for (size_t i = 0; i < sizeof(record); ++i)
        pWipe[i] = 0;
    return status;
}
LONG PdChartExecGate::GetOpMode(WORD& mode)
{
    // Starts at 0, so mode becomes 0 if the call writes nothing. A caller must check the status
    // before the mode, as ToggleChartStatus does, because 0 is also the mode it acts on.
    unsigned short value = 0;
    const LONG status = COM_GetOpMode(&value);
    mode = value;
    return status;
}
LONG PdChartExecGate::GetRowHeight(const Pd_ID& chart, WORD row, int& height)
{
    return CHT_GetRowHeight(chart, row, height);
}
LONG PdChartExecGate::SetRowHeight(const Pd_ID& chart, WORD row, int height)
{
    return CHT_SetRowHeight(chart, row, height);
}
LONG PdChartExecGate::SetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE timeBase)
{
    return CHT_SetTrendTimeBase(chart, timeBase);
}
LONG PdChartExecGate::GetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE& timeBase)
{
    return CHT_GetTrendTimeBase(chart, timeBase);
}
LONG PdChartExecGate::TrendClear(const Pd_ID& chart, WORD row)
{
    return CHT_TrendClear(chart, row);
}
LONG PdChartExecGate::TrendClearAll(const Pd_ID& chart)
{
    return CHT_TrendClearAll(chart);
}
LONG PdChartExecGate::GetTrendDataTypes(const Pd_ID& chart, WORD row, const CString& address, CStringArray& names)
{
    return CHT_GetTrendDataTypes(chart, row, address, names);
}
LONG PdChartExecGate::SetTrendRow(const Pd_ID& chart, WORD row, CHT_ELEMENT& element)
{
    return CHT_SetTrendRow(chart, row, element);
}
LONG PdChartExecGate::SetFindOptions(FIND_REPLACE_OPTIONS& options, CHT_FIND_LOCATION& location)
{
    return CHT_SetFindOptions(options, location);
}
LONG PdChartExecGate::Find(CHT_FIND_LOCATION& location)
{
    return CHT_Find(location);
}
LONG PdChartExecGate::Replace(CHT_FIND_LOCATION& location)
{
    return CHT_Replace(location);
}
LONG PdChartExecGate::ReplaceAll(WORD& count)
{
    // Received in a local of the executive's own type and copied to count whatever the status, so
    // count is 0 if nothing was written.
    unsigned short value = 0;
    const LONG status = CHT_ReplaceAll(value);
    count = value;
    return status;
}

namespace
{
// Held but never deleted here. Whoever installs an object must keep it alive while it is in use.
IPdChartExec* g_pChartExecOverride = nullptr;
}

IPdChartExec& PdGetChartExec()
{
    // Created on the first call and shared by all later ones. The override is checked on each
    // call, but a caller that keeps the returned reference does not notice a later change.
    static PdChartExecGate s_gate;
    return g_pChartExecOverride != nullptr ? *g_pChartExecOverride : s_gate;
}

// Passing null brings the built-in gate back.
void PdSetChartExec(IPdChartExec* pExec)
{
    g_pChartExecOverride = pExec;
}
