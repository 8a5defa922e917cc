// PdChtObjMgr: the object manager of the status charts: charts and their rows, with undo.
#pragma once

#include <afx/CString.h>
#include <Objkeep/PdEventMap.h>
#include <Objkeep/PdUndoMgr.h>

class PdStatus;
class PdStatusChart;
class PdStatusChartMap;
class PdTrendData;

// Every operation returns SC_OBJ_NO_PROJECT without a current project and SC_OBJ_NO_CHART
// for an id the project has no chart of; a failed operation changes nothing. Changes are
// recorded in the chart's undo list while a recording of that chart is open.
class PdChtObjMgr final : public PdUndoMgr
{
public:
    explicit PdChtObjMgr(int bRegister = TRUE);
    PdChtObjMgr(const PdChtObjMgr& other);
    PdChtObjMgr& operator=(const PdChtObjMgr& other);
    ~PdChtObjMgr() override;

    const GUID& GetObjectManagerId() const override;
    PdUndoMgr* New() const override;

    LONG GetStatChart(const Pd_ID& id, PdStatusChart*& pChart) const;
    WORD GetNumRows(const Pd_ID& id) const;
    // A copy of the row (its trend data attached); SC_OBJ_ROW_FAILED without a row there.
    LONG GetRow(const Pd_ID& id, WORD row, PdStatus& status) const;
    LONG GetRow(const Pd_ID& id, WORD row, PdStatus& status, PdTrendData*& pTrend) const;
    // Replaces the row by a copy; SC_OBJ_ROW_FAILED when it cannot.
    LONG SetRow(const Pd_ID& id, WORD row, const PdStatus& status);
    // Inserts count default rows at the row; SC_OBJ_ROW_FAILED when one cannot be.
    LONG InsertRow(const Pd_ID& id, WORD row, WORD count);
    LONG DeleteRow(const Pd_ID& id, WORD row, WORD count);

    LONG GetName(const Pd_ID& id, CString& name) const;
    // SC_OBJ_NAME_IN_USE when another chart has the name.
    LONG SetName(const Pd_ID& id, const CString& name);
    LONG GetViewType(const Pd_ID& id, LONG& viewType) const;
    // A new chart of type 4000 under the next free offset: SC_OBJ_BAD_CHART_TYPE for any
    // other type, SC_OBJ_TOO_MANY_CHARTS when the offset would be 32 or more.
    LONG Insert(Pd_IDType type, Pd_ID& id);
    // A new chart with exactly that id; SC_OBJ_EXISTS when there is one.
    LONG InsertAt(const Pd_ID& id);
    LONG Delete(const Pd_ID& id);
    // Type 4002 counts and enumerates every chart.
    LONG GetCount(Pd_IDType type, WORD& count) const;
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const;
    LONG GetOffset(const Pd_ID& id, Pd_IDType type, WORD& offset) const;
    // 1 for a chart that is not write protected.
    LONG CanDelete(const Pd_ID& id, int& bCan) const;
    LONG CanCopy(const Pd_ID& id, int& bCan) const;

    using PdUndoMgr::RecordOn;
    using PdUndoMgr::Undo;
    LONG RecordOn(const Pd_ID& id, const CHT_RECTANGLE& rect, const CHT_UNDO_OPTION& option);
    // Undoes the chart's last recording and gives its rectangle and option. The flag is
    // the data manager's (1 after a failed edit) and changes nothing here.
    LONG Undo(const Pd_ID& id, CHT_RECTANGLE& rect, CHT_UNDO_OPTION& option, int bFlag);

protected:
    PdUndoList GetUndoList() const override { return PD_UNDO_LIST_CHT; }

private:
    static PdStatusChartMap& Map();
    static PdStatusChart& Chart(const Pd_ID& id);

    PdChtEventMap m_Events;
};
