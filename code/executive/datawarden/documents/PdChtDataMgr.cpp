// PdChtDataMgr: status charts and the "Pd CHT TABLE ALL" clipboard format.
#include <Datawarden/documents/PdChtDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <texts/Resbroker.h>

namespace
{

// Creates, copies, cuts, pastes and deletes whole status charts through m_Cht, which also records
// undo. Copy stores a chart together with its packed id in a clipboard document. Paste reads both
// back and files the chart under that id, or under a newly inserted one if the id is taken.
// Failures travel back as negative status codes, so callers test for values below zero.
constexpr STATUSCODE SC_DW_CLIPBOARD_REFUSED = ZelResult(0x800401D0);

// Paste accepts these two types; 4002, which Insert uses to go through the charts, is not among
// them.
bool IsChartType(Pd_IDType type)
{
    return type == 4000 || type == 4001;
}

} // namespace

LONG PdChtDataMgr::Insert(Pd_IDType type, Pd_ID& id)
{
    LONG status = m_Cht.Insert(type, id);
    if (status < 0)
        return status;
    status = InsertRow(id, 0, 5);
    if (status < 0)
        return status;
    // InsertRow has just recorded an undo step. Flushing it keeps an undo from taking away the
    // rows a new chart starts with.
    m_Cht.FlushUndo(id);
    CString base;
    Resbroker_GetString(4728, base);
    WORD count = 0;
    status = m_Cht.GetCount(4002, count);
    if (status < 0)
        return status;
    // The search starts at the chart's offset plus one: offset 2 tries number 3, then 4. It must
    // end, since count existing names can block at most count different candidates. A chart whose
    // id or name cannot be read blocks none.
    for (int number = id.offset + 1;; ++number)
    {
        CString candidate;
        candidate.Format("%s%d", base.GetString(), number);
        bool taken = false;
        for (WORD i = 0; i < count && !taken; ++i)
        {
            Pd_ID other;
            CString name;
            if (m_Cht.GetId(4002, i, other) >= 0 && m_Cht.GetName(other, name) >= 0)
                taken = name == candidate;
        }
        if (!taken)
            return m_Cht.SetName(id, candidate);
    }
}

LONG PdChtDataMgr::GetNumberRows(const Pd_ID& id, WORD& rows) const
{
    PdStatusChart* pChart = nullptr;
    // Zeroed first, so a failed lookup leaves 0. A successful lookup without a chart also reports
    // 0 rows, with a success status.
    rows = 0;
    const LONG status = m_Cht.GetStatChart(id, pChart);
    if (status >= 0 && pChart != nullptr)
        rows = static_cast<WORD>(pChart->GetSize());
    return status;
}

LONG PdChtDataMgr::InsertRow(const Pd_ID& id, WORD first, WORD count)
{
    WORD rows = 0;
    LONG status = GetNumberRows(id, rows);
    if (status < 0)
        return status;
    // The sum is computed as int, so two large WORD values cannot wrap around and slip under the
    // limit.
    if (rows + count > MaxRows)
        return SC_CHT_TOO_MANY_ROWS;
    CHT_RECTANGLE rect;
    rect.startColumn = 1;
    rect.startRow = first;
    rect.endColumn = 4;
    // The end row is inclusive: first 0 and count 5 give rows 0 to 4.
    rect.endRow = static_cast<WORD>(first + count - 1);
    status = m_Cht.RecordOn(id, rect, 5);
    if (status < 0)
        return status;
    status = m_Cht.InsertRow(id, first, count);
    // Recording is closed even if the insertion failed, as it would otherwise stay open. The
    // insertion's error takes precedence over one from closing.
    const LONG off = m_Cht.RecordOff();
    return status < 0 ? status : off;
}

LONG PdChtDataMgr::Delete(const Pd_ID& id)
{
    const LONG status = m_Cht.FlushUndo(id);
    // Having nothing to flush is no reason to keep the chart; other flush errors stop the
    // deletion.
    if (status < 0 && status != SC_UNDO_NOTHING)
        return status;
    return m_Cht.Delete(id);
}

void PdChtDataMgr::RegisterClipboardFormatA()
{
    PdRegisterClipFormat(PD_CF_CHT_TABLE);
}

LONG PdChtDataMgr::Copy(const Pd_ID& id)
{
    RegisterClipboardFormatA();
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdStatusChart* pChart = nullptr;
            LONG status = m_Cht.GetStatChart(id, pChart);
            // A success status without a chart becomes an error here, because the pointer is
            // dereferenced below.
            if (status >= 0 && pChart == nullptr)
                status = SC_OBJ_NO_CHART;
            if (status < 0)
                return status;
            CCompMemFile file;
            pChart->Store(file);
            PdClipDataSource source;
            source.CacheData(PD_CF_CHT_TABLE,
                             PdDocClipboard::WrapDocument(PdDocClipboard::PackId(id), PdDocClipboard::Contents(file)));
            return source.SetClipboard() ? status : SC_DW_CLIPBOARD_REFUSED;
        });
}

LONG PdChtDataMgr::Cut(const Pd_ID& id)
{
    // The chart is deleted only after Copy has succeeded, so a refused clipboard leaves it in
    // place.
    const LONG status = Copy(id);
    if (status < 0)
        return status;
    return Delete(id);
}

LONG PdChtDataMgr::IsPasteAvailable(int& bAvailable) const
{
    bAvailable = 0;
    RegisterClipboardFormatA();
    if (!PdDocClipboard::IsOnClipboard(PD_CF_CHT_TABLE))
        return 0;
    WORD count = 0;
    const LONG status = m_Cht.GetCount(4000, count);
    if (status < 0)
        return status;
    // Room for one more chart is required: a count of MaxCharts - 1 still allows a paste,
    // MaxCharts does not.
    bAvailable = count < MaxCharts ? 1 : 0;
    return 0;
}

LONG PdChtDataMgr::Paste(Pd_ID& id)
{
    int bAvailable = 0;
    LONG status = IsPasteAvailable(bAvailable);
    // With nothing to paste, or no room, this returns success and leaves id as it was.
    if (status < 0 || !bAvailable)
        return status;
    return ZelCatchStatus(
        [&]() -> LONG
        {
            if (g_pProject == nullptr)
                return SC_OBJ_NO_PROJECT;
            CCompMemFile file;
            LONG result = PdDocClipboard::ReadDocument(PD_CF_CHT_TABLE, id, file);
            if (result < 0)
                return result;
            // The id now comes from the clipboard, so its type is checked before it is used to
            // file a chart.
            if (!IsChartType(id.type))
                return SC_DW_CLIPBOARD_EMPTY;
            PdStatusChartMap& map = *g_pProject->GetStatusChartMap();
            PdStatusChart pasted(&map);
            pasted.Retrieve(file);
            if (pasted.GetSize() > MaxRows)
                return SC_CHT_TOO_MANY_ROWS;
            PdStatusChart* pExisting = nullptr;
            if (!map.GetAt(id, pExisting))
                return map.InsertAt(id, &pasted) ? 0 : SC_OBJ_NO_CHART;
            result = Insert(id.type, id);
            if (result < 0)
                return result;
            // Insert has replaced id and chosen a free name. That name is read before ReplaceAt
            // and set again afterwards, so the pasted contents cannot bring in a name already in
            // use.
            CString name;
            result = m_Cht.GetName(id, name);
            if (result < 0)
                return result;
            if (!map.ReplaceAt(id, &pasted))
                return SC_OBJ_NO_CHART;
            return m_Cht.SetName(id, name);
        });
}
