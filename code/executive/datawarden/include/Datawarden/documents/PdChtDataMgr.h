// PdChtDataMgr: the status charts: new charts with their default names and rows, rows with
// undo, and the status-chart clipboard format.
#pragma once

#include <Datawarden/documents/PdSymDataMgr.h>
#include <Ifaceset/codec/COperand.h>
#include <Objkeep/PdChtObjMgr.h>
#include <Sysbase/status/PdStatBase.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <afx/CArray.h>
#include <afx/CString.h>

class PdStatus;
class PdTrendData;

inline constexpr STATUSCODE SC_CHT_TOO_MANY_ROWS = ZelResult(0xA00009C9);
inline constexpr STATUSCODE SC_CHT_SYMBOL_UNDEFINED = ZelResult(0xA00009CA);
inline constexpr STATUSCODE SC_CHT_LAST_ROW = ZelResult(0xA00009D5);
inline constexpr STATUSCODE SC_CHT_NO_NEXT_ADDRESS = ZelResult(0xA00009D6);

class PdChtDataMgr
{
public:
    static constexpr WORD MaxRows = 150;
    static constexpr WORD MaxCharts = 32;

    // A new chart with 5 empty rows, named by text 4728 and the first free number.
    LONG Insert(Pd_IDType type, Pd_ID& id);
    LONG InsertRow(const Pd_ID& id, WORD first, WORD count);
    // Flushes the chart's undo list, then deletes it.
    LONG Delete(const Pd_ID& id);
    LONG GetCount(Pd_IDType type, WORD& count) const { return m_Cht.GetCount(type, count); }
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const { return m_Cht.GetId(type, index, id); }
    LONG GetName(const Pd_ID& id, CString& name) const { return m_Cht.GetName(id, name); }
    LONG SetName(const Pd_ID& id, const CString& name) { return m_Cht.SetName(id, name); }
    LONG GetNumberRows(const Pd_ID& id, WORD& rows) const;
    LONG FlushUndo(const Pd_ID& id) { return m_Cht.FlushUndo(id); }
    LONG GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const { return m_Cht.GetOffset(id, type, offset); }
    // Only the chart types 4000 and 4001 are made (SC_OBJ_BAD_CHART_TYPE for any other).
    LONG InsertAt(const Pd_ID& id);
    LONG GetViewType(const Pd_ID& id, LONG& viewType) const { return m_Cht.GetViewType(id, viewType); }
    LONG SetViewType(const Pd_ID& id, LONG viewType);
    LONG CanDelete(const Pd_ID& id, int& bCan) const { return m_Cht.CanDelete(id, bCan); }
    LONG CanCopy(const Pd_ID& id, int& bCan) const { return m_Cht.CanCopy(id, bCan); }
    LONG IsUndoAvailable(const Pd_ID& id, int& bAvailable) const { return m_Cht.IsUndoAvailable(id, bAvailable); }
    LONG Undo(const Pd_ID& id, CHT_RECTANGLE& rect, CHT_UNDO_OPTION& option) { return m_Cht.Undo(id, rect, option, 0); }
    // 1 once any row was edited, for every chart.
    LONG IsModified(const Pd_ID&, int& bModified) const
    {
        bModified = m_bModified;
        return 0;
    }

    // The row with its format fitted to its operand.
    LONG GetRow(const Pd_ID& id, WORD row, PdStatus& status) const;
    LONG GetRow(const Pd_ID& id, WORD row, PdStatus& status, PdTrendData*& pTrend) const;
    // The row setters; bUndo records the change as one undoable step.
    LONG SetAddress(const Pd_ID& id, WORD row, const COperand& operand, int bUndo);
    LONG SetFormat(const Pd_ID& id, WORD row, STATUS_FORMAT format, int bUndo);
    LONG SetWrite(const Pd_ID& id, WORD row, const PdStatus& source, int bUndo);
    LONG IncrementFormat(const Pd_ID& id, WORD row);
    // A row for the next address below the row.
    LONG IncrementAddress(const Pd_ID& id, WORD row);
    LONG GetFormatTypes(const Pd_ID& id, WORD row, CDWordArray& formats) const;
    LONG SetRowHeight(const Pd_ID& id, WORD row, LONG height, int bUndo);
    LONG GetRowHeight(const Pd_ID& id, WORD row, LONG& height) const;
    LONG SetRowActive(const Pd_ID& id, WORD row, int bActive, int bUndo);
    LONG SetLockRange(const Pd_ID& id, WORD row, int bLocked, int bUndo);
    LONG SetMinMaxRange(const Pd_ID& id, WORD row, const TREND_VALUE& minimum, const TREND_VALUE& maximum, int bUnused);
    // One trend time base for every chart of the project.
    LONG SetTrendTimeBase(const Pd_ID& id, TRD_TIMEBASE timeBase);
    LONG SetTimeBase(const Pd_ID& id, WORD row, TRD_TIMEBASE timeBase, int bUnused);
    LONG GetTrendTimeBase(const Pd_ID& id, TRD_TIMEBASE& timeBase) const;
    LONG TrendClear(const Pd_ID& id, WORD row);
    LONG TrendClearChart(const Pd_ID& id);
    LONG ChtTabChange(const Pd_ID& id);
    // Orders 2 and 3 sort by address, ascending and descending; a sort flushes the undo list.
    LONG Sort(const Pd_ID& id, WORD unused1, WORD unused2, SORT_ORDER order);
    LONG DeleteRect(const Pd_ID& id, const CHT_RECTANGLE& rect);
    LONG CutRect(const Pd_ID& id, const CHT_RECTANGLE& rect);
    // Exchanges the row and the one below it; the undo list is flushed.
    LONG SwapRows(const Pd_ID& id, WORD row);
    LONG CanForceUnforce(const Pd_ID& id, WORD row, int& bCan) const;
    LONG ClearWriteData(const Pd_ID& id, WORD row);
    LONG SetInvalidWrite(const Pd_ID& id, WORD row);
    LONG PasteRect(const Pd_ID&, const CHT_RECTANGLE&)
    {
        m_bModified = 1;
        return 0;
    }
    LONG CopyRect(const Pd_ID&, const CHT_RECTANGLE&) { return 0; }
    // The chart's part of find and replace and of the properties is kept by the find engine
    // and the project: these answer 0 (replace marks the charts modified).
    template <class Options, class Path> LONG ReplaceNext(const Options&, const Path&)
    {
        m_bModified = 1;
        return 0;
    }
    template <class Options, class Path> LONG ReplaceAll(const Options&, const Path&)
    {
        m_bModified = 1;
        return 0;
    }
    template <class Options, class Path> LONG FindFirst(const Options&, Path&) const { return 0; }
    template <class Path> LONG FindNext(Path&) const { return 0; }
    template <class Properties> LONG GetProperties(const Pd_ID&, Properties&) const { return 0; }
    template <class Properties> LONG SetProperties(const Pd_ID&, const Properties&) { return 0; }
    // Pastes the rows' cells of the rectangle's columns from the start row on, appending rows
    // as needed (their count written into the rectangle).
    LONG ReplaceRows(const Pd_ID& id, WORD start, CHT_RECTANGLE& rect, const CArray<PdStatus, const PdStatus&>& rows);

    // Marks the rows by how the controller's forced values reach them.
    LONG UpdateForced(const Pd_ID& id, const PdForcedTree& forced);
    // Marks the rows, then puts a row at the top for every fully forced address that no row
    // shows, in address order.
    LONG UpdateInsertForced(const Pd_ID& id, const PdForcedTree& forced);

    // 1, 0 or -1: the order of two addresses in a chart sorted by address.
    static LONG CompareAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b);

    static void RegisterClipboardFormatA();
    LONG Copy(const Pd_ID& id);
    LONG Cut(const Pd_ID& id);
    LONG IsPasteAvailable(int& bAvailable) const;
    LONG Paste(Pd_ID& id);

protected:
    // The address of the row's operand: a symbol always as a global one.
    static LONG GetAddressStruct(COperand operand, ADDRESS_STRUCT& address);
    // Fits the row's format (and its write marks) to its operand.
    static LONG AdjustFormat(PdStatus& status);
    LONG Delete(const Pd_ID& id, const CHT_RECTANGLE& rect, int bRows);
    // The marks of every row; the rows' count and the fully forced addresses that rows show
    // are given back.
    LONG UpdateChart(const Pd_ID& id, const PdForcedTree& forced, WORD& rows, PdForcedTree& found);
    LONG InsertForced(const Pd_ID& id, const PdForcedTree& forced, WORD rows, const PdForcedTree& found);

private:
    // Reads the row, lets the change edit it and stores it, inside an undo record of the
    // option when bUndo is set; the modified flag is set when the store succeeded.
    template <class F>
    LONG ChangeRow(const Pd_ID& id, WORD row, int bUndo, LONG column, CHT_UNDO_OPTION option, F&& change);

    PdChtObjMgr m_Cht;
    int m_bModified = 0;
};

extern PdChtDataMgr g_ChtDataMgr;
