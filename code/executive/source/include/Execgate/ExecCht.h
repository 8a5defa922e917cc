// The CHT_ functions: status charts, their rows, the chart status loop, trend settings and
// undo. Edits of the rows pause a running chart status around the edit.
#pragma once

#include <Execgate/ExecTypes.h>

long CHT_GetCount(Pd_IDType kind, unsigned short& count);
long CHT_StoreStatus();
long CHT_IsModified(const Pd_ID& chart, int& modified);
long CHT_GetNumberRows(const Pd_ID& chart, unsigned short& rows);
long CHT_GetRow(const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element, CHT_REFRESH_TYPE refresh);
long CHT_SetTrendRow(const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element);
long CHT_GetFormatTypes(const Pd_ID& chart, unsigned short row, CString& formats);
long CHT_GetDataTypeMask(const Pd_ID& chart, unsigned short row, DATA_TYPE_MASK& mask);
long CHT_SetAddress(const Pd_ID& chart, unsigned short row, const CString& address);
long CHT_SetFormat(const Pd_ID& chart, unsigned short row, const CString& format);
long CHT_SetWrite(const Pd_ID& chart, unsigned short row, const CString& value);
long CHT_SetTimeBase(const Pd_ID& chart, unsigned short row, const TRD_TIMEBASE& timeBase);
long CHT_SetRowHeight(const Pd_ID& chart, unsigned short row, const int& height);
long CHT_GetRowHeight(const Pd_ID& chart, unsigned short row, int& height);
long CHT_SetActiveRow(const Pd_ID& chart, unsigned short row, const int& active);
long CHT_SetLockRange(const Pd_ID& chart, unsigned short row, const int& lock);
long CHT_IncrementAddress(const Pd_ID& chart, unsigned short row);
long CHT_IncrementFormat(const Pd_ID& chart, unsigned short row);
long CHT_InsertRow(const Pd_ID& chart, unsigned short row, unsigned short count);
long CHT_DeleteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect);
long CHT_Sort(const Pd_ID& chart, unsigned short first, unsigned short last, SORT_ORDER order);
long CHT_CutRect(const Pd_ID& chart, const CHT_RECTANGLE& rect);
long CHT_CopyRect(const Pd_ID& chart, const CHT_RECTANGLE& rect);
long CHT_PasteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect, unsigned short& pasted);
long CHT_IsPasteAvailable(int* available);
long CHT_StatusOn(void* view, const Pd_ID& chart, unsigned short first, unsigned short last);
long CHT_StatusOff(void* view);
long CHT_SetViewReady(int ready);
long CHT_SetTrendReady(int ready);
long CHT_SetStatusRectangle(void* view, const Pd_ID& chart, unsigned short first, unsigned short last);
long CHT_IsStatusOn(int& on);
long CHT_SingleRead(const Pd_ID& chart);
long CHT_Write(const Pd_ID& chart);
long CHT_ReadAllForced(const Pd_ID& chart);
long CHT_Force(const Pd_ID& chart, unsigned short row, FORCE_TYPE type);
long CHT_CanForceUnforce(const Pd_ID& chart, unsigned short row, int& possible);
long CHT_Unforce(const Pd_ID& chart, unsigned short row);
long CHT_IsUndoAvailable(const Pd_ID& chart, int& available);
long CHT_Undo(const Pd_ID& chart, CHT_RECTANGLE& changed, CHT_UNDO_OPTION& option);
long CHT_FlushUndo(const Pd_ID& chart);
long CHT_SetFindOptions(FIND_REPLACE_OPTIONS& options, CHT_FIND_LOCATION& location);
long CHT_Find(CHT_FIND_LOCATION& location);
long CHT_Replace(CHT_FIND_LOCATION& location);
long CHT_ReplaceAll(unsigned short& count);
long CHT_PauseChart(int pause);
long CHT_SetViewType(const Pd_ID& chart, int trendView);
long CHT_GetViewType(const Pd_ID& chart, int& trendView);
long CHT_SetPauseTrend(int pause);
long CHT_GetPauseTrend(int& paused);
long CHT_SetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE timeBase);
long CHT_GetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE& timeBase);
long CHT_WriteOperand(const Pd_ID& chart, unsigned short row, CString value);
long CHT_ForceOperand(const Pd_ID& chart, unsigned short row, CString value);
long CHT_TrendClear(const Pd_ID& chart, unsigned short row);
long CHT_TrendClearAll(const Pd_ID& chart);
long CHT_GetTrendDataTypes(const Pd_ID& chart, unsigned short row, const CString& address, CStringArray& types);
long CHT_TrendIsAddressValid(const Pd_ID& chart, unsigned short row, const CString& address, int& valid);
long CHT_TabChange(const Pd_ID& chart);
