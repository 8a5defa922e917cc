// PdChtObjMgr: status charts and their rows, changed through snapshots for undo.
#include <Objkeep/PdChtObjMgr.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/data/PdStatusChartMap.h>

#include <memory>

namespace
{

// {2D9C51A7-6B0E-4F3C-8E21-4C7A90B1D3E5}
constexpr GUID ChtObjMgrId = {0x2D9C51A7, 0x6B0E, 0x4F3C, {0x8E, 0x21, 0x4C, 0x7A, 0x90, 0xB1, 0xD3, 0xE5}};

// Charts are numbered 0 to 31.
constexpr WORD MaxCharts = 32;

PdStatusChartMap* MapOf(PdProject& project)
{
    // Gives null both when the project has no map object and when the object does not answer to
    // the map's id. The undo functions below tolerate that, while Map turns it into a status.
    PdObject* pObject = project.GetStatusChartMapObject();
    return pObject != nullptr ? static_cast<PdStatusChartMap*>(pObject->QueryBase(g_pdStatChartMapID)) : nullptr;
}

// One chart, put back in place so that the map and its trend clients keep their pointers.
bool StoreChart(PdProject& project, const Pd_ID& id, CCompMemFile& file)
{
    // False means that there is no such chart to save, which is the case for a chart about to be
    // inserted.
    PdStatusChartMap* pMap = MapOf(project);
    PdStatusChart* pChart = nullptr;
    if (pMap == nullptr || !pMap->GetAt(id, pChart))
        return false;
    pChart->Store(file);
    return true;
}

void RestoreChart(PdProject& project, const Pd_ID& id, CCompMemFile* pFile)
{
    PdStatusChartMap* pMap = MapOf(project);
    if (pMap == nullptr)
        return;
    // No file means that the chart did not exist in the state being restored, so it is removed.
    if (pFile == nullptr)
    {
        pMap->RemoveAt(id);
        return;
    }
    PdStatusChart* pChart = nullptr;
    if (!pMap->GetAt(id, pChart))
    {
        // The chart was deleted since the snapshot. An empty one is inserted first and then
        // fetched again, because Retrieve must fill the map's chart and not this local, which ends
        // with the block.
        PdStatusChart empty;
        pMap->InsertAt(id, &empty);
        pMap->GetAt(id, pChart);
    }
    pChart->Retrieve(*pFile);
}

// The variable exists only for its initializer, which hands the two functions to the undo manager
// during static initialization; the comma operator supplies the value.
const bool g_bChartAreas = (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_CHART, {&StoreChart, &RestoreChart}), true);

// Called as the last step of each edit, so an edit that throws does not mark the project as
// changed. The project pointer needs no test here because every caller has already passed through
// Map.
void Modified()
{
    g_pProject->SetDirty(TRUE);
}

} // namespace

PdChtObjMgr::PdChtObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdChtObjMgr::PdChtObjMgr(const PdChtObjMgr& other) : PdUndoMgr(other) {}

PdChtObjMgr& PdChtObjMgr::operator=(const PdChtObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

PdChtObjMgr::~PdChtObjMgr()
{
    m_Events.RemoveAll();
}

const GUID& PdChtObjMgr::GetObjectManagerId() const
{
    return ChtObjMgrId;
}

PdUndoMgr* PdChtObjMgr::New() const
{
    // Returns null when memory runs out instead of throwing, so the caller has to test the result.
    return new (std::nothrow) PdChtObjMgr(FALSE);
}

PdStatusChartMap& PdChtObjMgr::Map()
{
    // Throws instead of returning a status, so the public methods call it, directly or through
    // Chart, inside Edit or ZelCatchStatus.
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    PdStatusChartMap* pMap = MapOf(*g_pProject);
    if (pMap == nullptr)
        THROW_STATUS(SC_OBJ_NO_CHART);
    return *pMap;
}

PdStatusChart& PdChtObjMgr::Chart(const Pd_ID& id)
{
    PdStatusChart* pChart = nullptr;
    if (!Map().GetAt(id, pChart) || pChart == nullptr)
        THROW_STATUS(SC_OBJ_NO_CHART);
    return *pChart;
}

LONG PdChtObjMgr::GetStatChart(const Pd_ID& id, PdStatusChart*& pChart) const
{
    // Hands out the live chart of the map. A change made through this pointer bypasses Touch and
    // Modified. On failure the pointer keeps its old value.
    return ZelCatchStatus([&]() { pChart = &Chart(id); });
}

WORD PdChtObjMgr::GetNumRows(const Pd_ID& id) const
{
    WORD rows = 0;
    // The status is dropped: a missing chart gives 0 rows, just like an empty one.
    ZelCatchStatus([&]() { rows = static_cast<WORD>(Chart(id).GetSize()); });
    return rows;
}

LONG PdChtObjMgr::GetRow(const Pd_ID& id, WORD row, PdStatus& status) const
{
    PdTrendData* pTrend = nullptr;
    return GetRow(id, row, status, pTrend);
}

LONG PdChtObjMgr::GetRow(const Pd_ID& id, WORD row, PdStatus& status, PdTrendData*& pTrend) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdStatus* pRow = nullptr;
            if (!Chart(id).GetAt(row, pRow) || pRow == nullptr)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            status = *pRow;
            // Sets the trend pointer explicitly, so it does not depend on what the assignment does
            // with it. The caller gets the pointer of the live row, not trend data of its own.
            status.SetTrendDataPtr(pRow->GetTrendDataPtr());
            pTrend = pRow->GetTrendDataPtr();
        });
}

LONG PdChtObjMgr::SetRow(const Pd_ID& id, WORD row, const PdStatus& status)
{
    return Edit(
        [&]()
        {
            PdStatusChart& chart = Chart(id);
            // Checked before Touch, so a refused row takes no snapshot. With 3 rows, 0 to 2 are
            // accepted.
            if (row >= chart.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            // Must come before the change, because the snapshot has to hold the old row.
            Touch(PD_UNDO_AREA_CHART, id);
            if (!chart.ReplaceAt(row, &status))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Modified();
        });
}

LONG PdChtObjMgr::InsertRow(const Pd_ID& id, WORD row, WORD count)
{
    return Edit(
        [&]()
        {
            PdStatusChart& chart = Chart(id);
            // A row equal to the size is allowed and appends: with 3 rows, 3 is accepted and 4 is
            // refused.
            if (row > chart.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Touch(PD_UNDO_AREA_CHART, id);
            for (WORD i = 0; i < count; ++i)
            {
                // Inserting 2 rows at row 2 fills rows 2 and 3, and the former row 2 becomes row
                // 4.
                const PdStatus empty;
                if (!chart.InsertAt(static_cast<WORD>(row + i), &empty))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            Modified();
        });
}

LONG PdChtObjMgr::DeleteRow(const Pd_ID& id, WORD row, WORD count)
{
    return Edit(
        [&]()
        {
            PdStatusChart& chart = Chart(id);
            // The sum is an int, so row 65535 with count 1 gives 65536 and is refused instead of
            // wrapping to 0.
            if (static_cast<int>(row) + count > chart.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Touch(PD_UNDO_AREA_CHART, id);
            for (WORD i = 0; i < count; ++i)
            {
                // The index stays the same because the following rows move up: row 1 with count 2
                // removes the former rows 1 and 2.
                if (!chart.RemoveAt(row))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            Modified();
        });
}

LONG PdChtObjMgr::GetName(const Pd_ID& id, CString& name) const
{
    return ZelCatchStatus([&]() { name = Chart(id).GetName(); });
}

LONG PdChtObjMgr::SetName(const Pd_ID& id, const CString& name)
{
    return Edit(
        [&]()
        {
            PdStatusChartMap& map = Map();
            PdStatusChart& chart = Chart(id);
            for (int i = 0; i < map.GetCount(); ++i)
            {
                const Pd_ID other = map.GetId(PD_IDTYPE_CHT_ALL, i);
                PdStatusChart* pOther = nullptr;
                // Names are unique without regard to case. The chart itself is skipped, so it can
                // keep its name or change only the case.
                if (Pd_ID::CompareKeys(other, id) != 0 && map.GetAt(other, pOther) &&
                    pOther->GetName().CompareNoCase(name) == 0)
                    THROW_STATUS(SC_OBJ_NAME_IN_USE);
            }
            Touch(PD_UNDO_AREA_CHART, id);
            chart.SetName(EXString(name));
            Modified();
        });
}

LONG PdChtObjMgr::GetViewType(const Pd_ID& id, LONG& viewType) const
{
    return ZelCatchStatus([&]() { viewType = Chart(id).GetViewType(); });
}

LONG PdChtObjMgr::Insert(Pd_IDType type, Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdStatusChartMap& map = Map();
            if (type != PD_IDTYPE_CHT)
                THROW_STATUS(SC_OBJ_BAD_CHART_TYPE);
            const Pd_ID added = map.Add(type);
            // The offset is known only after Add, so a chart beyond 31 is taken out again. This
            // happens before TouchAdded, so undo never learns of it.
            if (added.offset >= MaxCharts)
            {
                map.RemoveAt(added);
                THROW_STATUS(SC_OBJ_TOO_MANY_CHARTS);
            }
            PdStatusChart* pChart = nullptr;
            if (!map.GetAt(added, pChart) || pChart == nullptr)
                THROW_STATUS(SC_OBJ_NO_CHART);
            // Touch would come too late here, as the chart already exists; TouchAdded records it
            // as new.
            TouchAdded(PD_UNDO_AREA_CHART, added);
            id = pChart->GetID();
            Modified();
        });
}

LONG PdChtObjMgr::InsertAt(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdStatusChartMap& map = Map();
            PdStatusChart* pChart = nullptr;
            if (map.GetAt(id, pChart))
                THROW_STATUS(SC_OBJ_EXISTS);
            // Taken while the chart is still absent, since that is the state undo has to bring
            // back.
            Touch(PD_UNDO_AREA_CHART, id);
            const PdStatusChart empty;
            if (!map.InsertAt(id, &empty))
                THROW_STATUS(SC_OBJ_EXISTS);
            Modified();
        });
}

LONG PdChtObjMgr::Delete(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            // Called only for its throw: a missing chart is refused before a snapshot is taken.
            Chart(id);
            Touch(PD_UNDO_AREA_CHART, id);
            Map().RemoveAt(id);
            Modified();
        });
}

LONG PdChtObjMgr::GetCount(Pd_IDType type, WORD& count) const
{
    return ZelCatchStatus([&]() { count = Map().GetCnt(type); });
}

LONG PdChtObjMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdStatusChartMap& map = Map();
            // The index counts within the given type, so the limit is the count of that type and
            // not of the whole map.
            if (index >= map.GetCnt(type))
                THROW_STATUS(SC_OBJ_NO_CHART);
            id = map.GetId(type, index);
        });
}

LONG PdChtObjMgr::GetOffset(const Pd_ID& id, Pd_IDType type, WORD& offset) const
{
    return ZelCatchStatus(
        [&]()
        {
            Chart(id);
            offset = Map().GetOffset(id, type);
        });
}

LONG PdChtObjMgr::CanDelete(const Pd_ID& id, int& bCan) const
{
    // Either flag forbids deleting, while CanCopy looks at PD_PROT_READWRITE alone. A chart with
    // only PD_PROT_WRITE can therefore be copied but not deleted.
    return ZelCatchStatus([&]()
                          { bCan = (Chart(id).GetProtection() & (PD_PROT_WRITE | PD_PROT_READWRITE)) == 0 ? 1 : 0; });
}

LONG PdChtObjMgr::CanCopy(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus([&]() { bCan = (Chart(id).GetProtection() & PD_PROT_READWRITE) == 0 ? 1 : 0; });
}

LONG PdChtObjMgr::RecordOn(const Pd_ID& id, const CHT_RECTANGLE& rect, const CHT_UNDO_OPTION& option)
{
    // The appended value travels in the detail beside the rectangle and the option; Undo gets it
    // back as the result of Get.
    return OpenTableRecording(id, PdUndoDetail::Of(rect, option, rect.appended), m_Events);
}

LONG PdChtObjMgr::Undo(const Pd_ID& id, CHT_RECTANGLE& rect, CHT_UNDO_OPTION& option, int)
{
    PdUndoDetail detail;
    const LONG status = UndoTable(id, detail);
    // The rectangle and the option are written only on success, so after a failure the caller
    // still has its own values.
    if (status == 0)
        rect.appended = detail.Get(rect, option);
    return status;
}
