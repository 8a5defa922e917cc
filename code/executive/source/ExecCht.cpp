// The CHT_ functions: forwards to the chart verbs; the row edits run inside the chart pause
// guard.
#include <Execgate/ExecCht.h>

#include "ExecPatterns.h"

long CHT_GetCount(Pd_IDType kind, unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetCount(kind, count));
}

long CHT_StoreStatus()
{
    return FilterStatus(ExecStore().SRV_CHT_StoreStatus());
}

long CHT_IsModified(const Pd_ID& chart, int& modified)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_IsModified(chart, modified));
}

long CHT_GetNumberRows(const Pd_ID& chart, unsigned short& rows)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetNumberRows(chart, rows));
}

long CHT_SetTrendRow(const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element)
{
    return ExecChartPauseGuard(ExecResume::Ignored,
                               [&] { return ExecStore().SRV_CHT_SetTrendRow(chart, row, element); });
}

long CHT_GetFormatTypes(const Pd_ID& chart, unsigned short row, CString& formats)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetFormatTypes(chart, row, formats));
}

long CHT_GetDataTypeMask(const Pd_ID& chart, unsigned short row, DATA_TYPE_MASK& mask)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetDataTypeMask(chart, row, mask));
}

long CHT_SetAddress(const Pd_ID& chart, unsigned short row, const CString& address)
{
    return ExecChartPauseGuard(ExecResume::Reported,
                               [&] { return ExecStore().SRV_CHT_SetAddress(chart, row, address); });
}

long CHT_SetFormat(const Pd_ID& chart, unsigned short row, const CString& format)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_SetFormat(chart, row, format); });
}

long CHT_SetWrite(const Pd_ID& chart, unsigned short row, const CString& value)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_SetWrite(chart, row, value); });
}

long CHT_SetTimeBase(const Pd_ID& chart, unsigned short row, const TRD_TIMEBASE& timeBase)
{
    return FilterStatus(ExecStore().SRV_CHT_SetTimeBase(chart, row, timeBase));
}

long CHT_SetRowHeight(const Pd_ID& chart, unsigned short row, const int& height)
{
    return FilterStatus(ExecStore().SRV_CHT_SetRowHeight(chart, row, height));
}

long CHT_GetRowHeight(const Pd_ID& chart, unsigned short row, int& height)
{
    return FilterStatus(ExecStore().SRV_CHT_GetRowHeight(chart, row, height));
}

long CHT_SetActiveRow(const Pd_ID& chart, unsigned short row, const int& active)
{
    return FilterStatus(ExecStore().SRV_CHT_SetRowActive(chart, row, active));
}

long CHT_SetLockRange(const Pd_ID& chart, unsigned short row, const int& lock)
{
    return FilterStatus(ExecStore().SRV_CHT_SetLockRange(chart, row, lock));
}

long CHT_IncrementAddress(const Pd_ID& chart, unsigned short row)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_IncrementAddress(chart, row); });
}

long CHT_IncrementFormat(const Pd_ID& chart, unsigned short row)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_IncrementFormat(chart, row); });
}

long CHT_InsertRow(const Pd_ID& chart, unsigned short row, unsigned short count)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_InsertRow(chart, row, count); });
}

long CHT_DeleteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_DeleteRect(chart, rect); });
}

long CHT_CutRect(const Pd_ID& chart, const CHT_RECTANGLE& rect)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_CutRect(chart, rect); });
}

long CHT_CopyRect(const Pd_ID& chart, const CHT_RECTANGLE& rect)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_CopyRect(chart, rect));
}

long CHT_PasteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect, unsigned short& pasted)
{
    return ExecChartPauseGuard(ExecResume::Reported,
                               [&] { return ExecStore().SRV_CHT_PasteRect(chart, rect, pasted); });
}

long CHT_IsPasteAvailable(int* available)
{
    if (!available)
        return FilterStatus(EXEC_NULL_OUTPUT);
    return FilterStatus(ExecRetrieve().SRV_CHT_IsPasteAvailable(*available));
}

long CHT_StatusOn(void* view, const Pd_ID& chart, unsigned short first, unsigned short last)
{
    return FilterStatus(ExecStore().SRV_CHT_StatusOn(view, chart, first, last));
}

long CHT_StatusOff(void* view)
{
    return FilterStatus(ExecStore().SRV_CHT_StatusOff(view));
}

long CHT_SetViewReady(int ready)
{
    return FilterStatus(ExecStore().SRV_CHT_SetViewReady(ready));
}

long CHT_SetTrendReady(int ready)
{
    return FilterStatus(ExecStore().SRV_CHT_SetTrendReady(ready));
}

long CHT_SetStatusRectangle(void* view, const Pd_ID& chart, unsigned short first, unsigned short last)
{
    return FilterStatus(ExecStore().SRV_CHT_SetStatusRegion(view, chart, first, last));
}

long CHT_IsStatusOn(int& on)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_IsStatusOn(on));
}

long CHT_SingleRead(const Pd_ID& chart)
{
    return FilterStatus(ExecStore().SRV_CHT_SingleRead(chart));
}

long CHT_Write(const Pd_ID& chart)
{
    return FilterStatus(ExecStore().SRV_CHT_Write(chart));
}

long CHT_ReadAllForced(const Pd_ID& chart)
{
    return FilterStatus(ExecStore().SRV_CHT_ReadAllForced(chart));
}

long CHT_CanForceUnforce(const Pd_ID& chart, unsigned short row, int& possible)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_CanForceUnforce(Pd_ID(chart), row, possible));
}

long CHT_Unforce(const Pd_ID& chart, unsigned short row)
{
    return FilterStatus(ExecStore().SRV_CHT_Unforce(chart, row));
}

long CHT_IsUndoAvailable(const Pd_ID& chart, int& available)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_IsUndoAvailable(chart, available));
}

long CHT_Undo(const Pd_ID& chart, CHT_RECTANGLE& changed, CHT_UNDO_OPTION& option)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecStore().SRV_CHT_Undo(chart, changed, option); });
}

long CHT_FlushUndo(const Pd_ID& chart)
{
    return FilterStatus(ExecStore().SRV_CHT_FlushUndo(chart));
}

long CHT_PauseChart(int pause)
{
    return FilterStatus(ExecStore().SRV_CHT_PauseChart(pause));
}

long CHT_SetViewType(const Pd_ID& chart, int trendView)
{
    return FilterStatus(ExecStore().SRV_CHT_SetViewType(chart, trendView));
}

long CHT_GetViewType(const Pd_ID& chart, int& trendView)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetViewType(chart, trendView));
}

long CHT_SetPauseTrend(int pause)
{
    // The trend pause is a display wish: its verb's status is not the caller's concern.
    ExecStore().SRV_CHT_SetPauseTrend(pause);
    return FilterStatus(0);
}

long CHT_GetPauseTrend(int& paused)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetPauseTrend(paused));
}

long CHT_SetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE timeBase)
{
    return FilterStatus(ExecStore().SRV_CHT_SetTrendTimeBase(chart, timeBase));
}

long CHT_GetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE& timeBase)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetTrendTimeBase(chart, timeBase));
}

long CHT_WriteOperand(const Pd_ID& chart, unsigned short row, CString value)
{
    return FilterStatus(ExecStore().SRV_CHT_WriteOperand(chart, row, value));
}

long CHT_ForceOperand(const Pd_ID& chart, unsigned short row, CString value)
{
    return FilterStatus(ExecStore().SRV_CHT_ForceOperand(chart, row, value));
}

long CHT_TrendClear(const Pd_ID& chart, unsigned short row)
{
    return FilterStatus(ExecStore().SRV_CHT_TrendClear(chart, row));
}

long CHT_TrendClearAll(const Pd_ID& chart)
{
    return FilterStatus(ExecStore().SRV_CHT_TrendClearAll(chart));
}

long CHT_GetTrendDataTypes(const Pd_ID& chart, unsigned short row, const CString& address, CStringArray& types)
{
    CString text(address);
    return FilterStatus(ExecRetrieve().SRV_CHT_GetTrendDataTypes(chart, row, text, types));
}

long CHT_TrendIsAddressValid(const Pd_ID& chart, unsigned short row, const CString& address, int& valid)
{
    return FilterStatus(ExecStore().SRV_CHT_SetTrendAddress(chart, row, address, valid));
}

long CHT_TabChange(const Pd_ID& chart)
{
    return FilterStatus(ExecStore().SRV_CHT_TabChange(chart));
}

long CHT_GetRow(const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element, CHT_REFRESH_TYPE refresh)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_GetRow(chart, row, element, refresh));
}

long CHT_Sort(const Pd_ID& chart, unsigned short first, unsigned short last, SORT_ORDER order)
{
    return ExecChartPauseGuard(ExecResume::Reported,
                               [&] { return ExecStore().SRV_CHT_Sort(chart, first, last, order); });
}

long CHT_Force(const Pd_ID& chart, unsigned short row, FORCE_TYPE type)
{
    return FilterStatus(ExecStore().SRV_CHT_Force(chart, row, type));
}

long CHT_SetFindOptions(FIND_REPLACE_OPTIONS& options, CHT_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_SetFindOptions(options, location));
}

long CHT_Find(CHT_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_CHT_Find(location, 1));
}

long CHT_Replace(CHT_FIND_LOCATION& location)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecRetrieve().SRV_CHT_Replace(location); });
}

long CHT_ReplaceAll(unsigned short& count)
{
    return ExecChartPauseGuard(ExecResume::Reported, [&] { return ExecRetrieve().SRV_CHT_ReplaceAll(count); });
}
