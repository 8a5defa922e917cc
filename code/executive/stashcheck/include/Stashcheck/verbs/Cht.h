// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Cht: one row each (see README.md in this folder). No include guard.
// The status charts: one call of the chart data manager each.
SRV_FWD(Store, long, SRV_CHT_SetViewType, (const Pd_ID& chart, int trendView), (chart, trendView),
        g_ChtDataMgr.SetViewType(chart, trendView))
SRV_FWD(Store, long, SRV_CHT_SetTrendTimeBase, (const Pd_ID& chart, TRD_TIMEBASE timeBase), (chart, timeBase),
        g_ChtDataMgr.SetTrendTimeBase(chart, timeBase))
SRV_FWD(Store, long, SRV_CHT_TrendClear, (const Pd_ID& chart, unsigned short row), (chart, row),
        g_ChtDataMgr.TrendClear(chart, row))
SRV_FWD(Store, long, SRV_CHT_TrendClearAll, (const Pd_ID& chart), (chart), g_ChtDataMgr.TrendClearChart(chart))
SRV_FWD(Store, long, SRV_CHT_SetName, (const Pd_ID& id, const CString& name), (id, name),
        g_ChtDataMgr.SetName(id, name))
SRV_FWD(Store, long, SRV_CHT_InsertAt, (const Pd_ID& chart), (chart), g_ChtDataMgr.InsertAt(chart))
SRV_FWD(Store, long, SRV_CHT_Insert, (Pd_IDType kind, Pd_ID& id), (kind, id), g_ChtDataMgr.Insert(kind, id))
SRV_FWD(Store, long, SRV_CHT_Delete, (const Pd_ID& id), (id), g_ChtDataMgr.Delete(id))
SRV_FWD(Store, long, SRV_CHT_SetProperties, (const Pd_ID& chart, const OBJECT_PROPERTIES& properties),
        (chart, properties), g_ChtDataMgr.SetProperties(chart, properties))
SRV_FWD(Store, long, SRV_CHT_SetTimeBase, (const Pd_ID& chart, unsigned short row, const TRD_TIMEBASE& timeBase),
        (chart, row, timeBase), g_ChtDataMgr.SetTimeBase(chart, row, timeBase, 1))
SRV_FWD(Store, long, SRV_CHT_SetRowHeight, (const Pd_ID& chart, unsigned short row, const int& height),
        (chart, row, height), g_ChtDataMgr.SetRowHeight(chart, row, height, 1))
SRV_FWD(Store, long, SRV_CHT_GetRowHeight, (const Pd_ID& chart, unsigned short row, int& height), (chart, row, height),
        g_ChtDataMgr.GetRowHeight(chart, row, height))
SRV_FWD(Store, long, SRV_CHT_SetRowActive, (const Pd_ID& chart, unsigned short row, const int& active),
        (chart, row, active), g_ChtDataMgr.SetRowActive(chart, row, active, 1))
SRV_FWD(Store, long, SRV_CHT_SetLockRange, (const Pd_ID& chart, unsigned short row, const int& lock),
        (chart, row, lock), g_ChtDataMgr.SetLockRange(chart, row, lock, 1))
SRV_FWD(Store, long, SRV_CHT_TabChange, (const Pd_ID& chart), (chart), g_ChtDataMgr.ChtTabChange(chart))
SRV_FWD(Store, long, SRV_CHT_IncrementAddress, (const Pd_ID& chart, unsigned short row), (chart, row),
        g_ChtDataMgr.IncrementAddress(chart, row))
SRV_FWD(Store, long, SRV_CHT_InsertRow, (const Pd_ID& chart, unsigned short row, unsigned short count),
        (chart, row, count), g_ChtDataMgr.InsertRow(chart, row, count))
SRV_FWD(Store, long, SRV_CHT_DeleteRect, (const Pd_ID& chart, const CHT_RECTANGLE& rect), (chart, rect),
        g_ChtDataMgr.DeleteRect(chart, rect))
SRV_FWD(Store, long, SRV_CHT_Undo, (const Pd_ID& chart, CHT_RECTANGLE& changed, CHT_UNDO_OPTION& option),
        (chart, changed, option), g_ChtDataMgr.Undo(chart, changed, option))
SRV_FWD(Store, long, SRV_CHT_FlushUndo, (const Pd_ID& chart), (chart), g_ChtDataMgr.FlushUndo(chart))
SRV_FWD(Store, long, SRV_CHT_CanCopy, (const Pd_ID& chart, int& bCan), (chart, bCan), g_ChtDataMgr.CanCopy(chart, bCan))
SRV_FWD(Store, long, SRV_CHT_Cut, (Pd_ID chart), (chart), g_ChtDataMgr.Cut(chart))
SRV_FWD(Store, long, SRV_CHT_Copy, (Pd_ID chart), (chart), g_ChtDataMgr.Copy(chart))
SRV_FWD(Store, long, SRV_CHT_Paste, (Pd_ID& id), (id), g_ChtDataMgr.Paste(id))
SRV_FWD(Store, long, SRV_CHT_IsPasteAvailable, (int& available), (available), g_ChtDataMgr.IsPasteAvailable(available))
SRV_FWD(Retrieve, long, SRV_CHT_GetCount, (const Pd_IDType& kind, unsigned short& count), (kind, count),
        g_ChtDataMgr.GetCount(kind, count))
SRV_FWD(Retrieve, long, SRV_CHT_GetId, (const Pd_IDType& kind, unsigned short offset, Pd_ID& id), (kind, offset, id),
        g_ChtDataMgr.GetId(kind, offset, id))
SRV_FWD(Retrieve, long, SRV_CHT_GetOffset, (const Pd_ID& id, unsigned short& offset, Pd_IDType kind),
        (id, offset, kind), g_ChtDataMgr.GetOffset(id, offset, kind))
SRV_FWD(Retrieve, long, SRV_CHT_GetName, (const Pd_ID& id, CString& name), (id, name), g_ChtDataMgr.GetName(id, name))
SRV_FWD(Retrieve, long, SRV_CHT_GetProperties, (const Pd_ID& chart, OBJECT_PROPERTIES& properties),
        (chart, properties), g_ChtDataMgr.GetProperties(chart, properties))
SRV_FWD(Retrieve, long, SRV_CHT_IsModified, (const Pd_ID& chart, int& modified), (chart, modified),
        g_ChtDataMgr.IsModified(chart, modified))
SRV_FWD(Retrieve, long, SRV_CHT_GetNumberRows, (const Pd_ID& chart, unsigned short& rows), (chart, rows),
        g_ChtDataMgr.GetNumberRows(chart, rows))
SRV_FWD(Retrieve, long, SRV_CHT_IsUndoAvailable, (const Pd_ID& chart, int& available), (chart, available),
        g_ChtDataMgr.IsUndoAvailable(chart, available))
SRV_FWD(Retrieve, long, SRV_CHT_CanForceUnforce, (Pd_ID chart, unsigned short row, int& possible),
        (chart, row, possible), g_ChtDataMgr.CanForceUnforce(chart, row, possible))
SRV_FWD(Retrieve, long, SRV_CHT_GetViewType, (const Pd_ID& chart, int& trendView), (chart, trendView),
        g_ChtDataMgr.GetViewType(chart, trendView))
SRV_FWD(Retrieve, long, SRV_CHT_GetTrendTimeBase, (const Pd_ID& chart, TRD_TIMEBASE& timeBase), (chart, timeBase),
        g_ChtDataMgr.GetTrendTimeBase(chart, timeBase))
// The chart map of the project.
SRV_OWN(Store, long, SRV_CHT_SetTrendReady, (int ready), (ready))
SRV_OWN(Store, long, SRV_CHT_SetPauseTrend, (int pause), (pause))
SRV_OWN(Retrieve, long, SRV_CHT_GetPauseTrend, (int& paused), (paused))
// The status loop.
SRV_OWN(Store, long, SRV_CHT_SetViewReady, (int ready), (ready))
SRV_OWN(Store, long, SRV_CHT_StoreStatus, (), ())
SRV_OWN(Store, long, SRV_CHT_StatusOn, (void* view, const Pd_ID& chart, unsigned short first, unsigned short last),
        (view, chart, first, last))
SRV_OWN(Store, long, SRV_CHT_StatusOff, (void* view), (view))
SRV_OWN(Store, long, SRV_CHT_SetStatusRegion,
        (void* view, const Pd_ID& chart, unsigned short first, unsigned short last), (view, chart, first, last))
SRV_OWN(Store, long, SRV_CHT_SingleRead, (const Pd_ID& chart), (chart))
SRV_OWN(Store, long, SRV_CHT_ReadAllForced, (const Pd_ID& chart), (chart))
SRV_OWN(Store, long, SRV_CHT_Write, (const Pd_ID& chart), (chart))
SRV_OWN(Store, long, SRV_CHT_Force, (const Pd_ID& chart, unsigned short row, FORCE_TYPE type), (chart, row, type))
SRV_OWN(Store, long, SRV_CHT_Unforce, (const Pd_ID& chart, unsigned short row), (chart, row))
SRV_OWN(Store, long, SRV_CHT_PauseChart, (int pause), (pause))
SRV_OWN(Retrieve, long, SRV_CHT_IsStatusOn, (int& on), (on))
// The find engine.
SRV_FWD(Store, long, SRV_CHT_ReplaceNext, (FIND_REPLACE_OPTIONS options, CHT_PATH path), (options, path),
        g_ChtDataMgr.ReplaceNext(options, path))
SRV_FWD(Store, long, SRV_CHT_ReplaceAll, (FIND_REPLACE_OPTIONS options, CHT_PATH path), (options, path),
        g_ChtDataMgr.ReplaceAll(options, path))
SRV_OWN(Retrieve, long, SRV_CHT_SetFindOptions, (FIND_REPLACE_OPTIONS options, CHT_FIND_LOCATION& location),
        (options, location))
SRV_OWN(Retrieve, long, SRV_CHT_Find, (CHT_FIND_LOCATION& location, int direction), (location, direction))
SRV_OWN(Retrieve, long, SRV_CHT_Replace, (CHT_FIND_LOCATION& location), (location))
SRV_OWN(Retrieve, long, SRV_CHT_ReplaceAll, (unsigned short& count), (count))
// Typed text, rows and rectangles.
SRV_OWN(Store, long, SRV_CHT_WriteOperand, (const Pd_ID& chart, unsigned short row, CString value), (chart, row, value))
SRV_OWN(Store, long, SRV_CHT_ForceOperand, (const Pd_ID& chart, unsigned short row, CString value), (chart, row, value))
SRV_OWN(Store, long, SRV_CHT_SetAddress, (const Pd_ID& chart, unsigned short row, const CString& text),
        (chart, row, text))
SRV_OWN(Store, long, SRV_CHT_SetTrendAddress,
        (const Pd_ID& chart, unsigned short row, const CString& address, int& valid), (chart, row, address, valid))
SRV_OWN(Store, long, SRV_CHT_SetFormat, (const Pd_ID& chart, unsigned short row, const CString& text),
        (chart, row, text))
SRV_OWN(Store, long, SRV_CHT_IncrementFormat, (const Pd_ID& chart, unsigned short row), (chart, row))
SRV_OWN(Store, long, SRV_CHT_SetWrite, (const Pd_ID& chart, unsigned short row, const CString& text),
        (chart, row, text))
SRV_OWN(Store, long, SRV_CHT_SetTrendRow, (const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element),
        (chart, row, element))
SRV_OWN(Store, long, SRV_CHT_Sort, (const Pd_ID& chart, unsigned short first, unsigned short last, SORT_ORDER order),
        (chart, first, last, order))
SRV_OWN(Store, long, SRV_CHT_CutRect, (const Pd_ID& chart, const CHT_RECTANGLE& rect), (chart, rect))
SRV_OWN(Store, long, SRV_CHT_PasteRect, (const Pd_ID& chart, const CHT_RECTANGLE& rect, unsigned short& pasted),
        (chart, rect, pasted))
SRV_OWN(Store, long, SRV_CHT_CanDelete, (const Pd_ID& chart, int& bCan), (chart, bCan))
SRV_OWN(Retrieve, long, SRV_CHT_GetRow,
        (const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element, CHT_REFRESH_TYPE refresh),
        (chart, row, element, refresh))
SRV_OWN(Retrieve, void, SRV_CHT_GetFmttedStrValue,
        (TREND_VALUE value, PdStatus status, ADDRESS_STRUCT address, CString& text), (value, status, address, text))
SRV_OWN(Retrieve, void, SRV_CHT_TranslateLitFormat, (LITERAL_STRUCT& literal, STATUS_FORMAT format),
        (literal, format))
SRV_OWN(Retrieve, long, SRV_CHT_GetFormatTypes, (const Pd_ID& chart, unsigned short row, CString& formats),
        (chart, row, formats))
SRV_OWN(Retrieve, long, SRV_CHT_GetDataTypeMask, (const Pd_ID& chart, unsigned short row, DATA_TYPE_MASK& mask),
        (chart, row, mask))
SRV_OWN(Retrieve, long, SRV_CHT_CopyRect, (const Pd_ID& chart, const CHT_RECTANGLE& rect), (chart, rect))
SRV_OWN(Retrieve, long, SRV_CHT_IsPasteAvailable, (int& available), (available))
SRV_OWN(Retrieve, long, SRV_CHT_GetTrendDataTypes,
        (const Pd_ID& chart, const unsigned short row, CString& address, CStringArray& types),
        (chart, row, address, types))
SRV_OWN(Retrieve, long, SRV_CHT_TrendIsAddressValid,
        (const Pd_ID& chart, unsigned short row, const CString& address, int& valid), (chart, row, address, valid))
