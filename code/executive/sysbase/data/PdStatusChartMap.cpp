// PdStatusChartMap: charts by id, their place in the project tree, the trend buffers and the
// trend thread, and the stored form of all charts.
#include "Sysbase/data/PdStatusChartMap.h"

#include "PdIdMapHelper.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <Sysbase/project/PdIdRecord.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/data/PdStatusChartMapThread.h>

// {8809D067-6D29-4A72-9935-181D67B779EE}
const GUID g_pdStatChartMapID = {0x8809D067, 0x6D29, 0x4A72, {0x99, 0x35, 0x18, 0x1D, 0x67, 0xB7, 0x79, 0xEE}};

// Keeps the project's status charts in a map ordered by id, with their places in the project tree
// and the buffers in which a background thread samples trend values. InsertAt and RemoveAt change
// map and tree together, and the map owns the copies it makes. Charts showing the same address
// share one buffer through AddTrendClient; when its last chart leaves, the buffer calls back into
// RemoveTrendArray. StatusOn selects a chart, clears old samples and starts the thread, which
// calls NotifyInterval at the time base until StatusOff. The current-data lock keeps the sampling
// thread and the other callers apart.
PD_REGISTER_FACTORY(PdStatusChartMap, g_pdStatChartMapID)

namespace
{

constexpr Pd_IDType IdTypeChart = 4000;
// Acts as a wildcard in GetCnt, GetId and GetOffset: it matches a chart of whatever type.
constexpr Pd_IDType IdTypeAllCharts = 4002;
constexpr PdNodeType NodeTypeChartMap = 28;

// Interval in ms of each time base.
constexpr DWORD g_Intervals[] = {0, 250, 500, 1000, 5000, 60000, 300000};

// Holds the current-data lock for a scope.
class CurrentDataLock
{
public:
    // The lock is static in PdStatusChart, so it is shared by all maps and by
    // PdTrendData::SetLatest, not held per map.
    CurrentDataLock() { PdStatusChart::LockCurrentData(); }
    ~CurrentDataLock() { PdStatusChart::UnlockCurrentData(); }
    CurrentDataLock(const CurrentDataLock&) = delete;
    CurrentDataLock& operator=(const CurrentDataLock&) = delete;
};

} // namespace

PdStatusChartMap::PdStatusChartMap(PdObject* pContainer) : PdBlkFolder(pContainer), m_WizFolder(this), m_LibFolder(this)
{
    PdStatusChartMap::Empty();
}

// The delegated constructor finishes first, so the assignment finds a complete, empty map without
// a container.
PdStatusChartMap::PdStatusChartMap(const PdStatusChartMap& other) : PdStatusChartMap(static_cast<PdObject*>(nullptr))
{
    *this = other;
}

PdStatusChartMap::~PdStatusChartMap()
{
    StopThread();
    // One chart at a time, each out of the map before it goes: a chart that leaves unlinks
    // its rows from their trend buffers, and the last row of a buffer has the map drop the
    // buffer and walk the remaining charts.
    m_pSelected = nullptr;
    // With the selection cleared above, RemoveAt does not go through StatusOff for these charts.
    while (!m_Charts.empty())
        RemoveAt(m_Charts.begin()->first);
    m_TrendData.clear();
}

PdObject& PdStatusChartMap::operator=(const PdObject* pSource)
{
    if (pSource != nullptr)
    {
        if (const auto* p = static_cast<const PdStatusChartMap*>(pSource->QueryBase(g_pdStatChartMapID)))
            *this = *p;
    }
    return *this;
}

// Copies the charts, the ready flag and the time base. The selection and the view window are not
// taken over, and no thread is started here.
PdStatusChartMap& PdStatusChartMap::operator=(const PdStatusChartMap& other)
{
    // Empty would destroy the very charts that are about to be copied.
    if (this == &other)
        return *this;
    Empty();
    for (const auto& [id, pChart] : other.m_Charts)
        InsertAt(id, pChart.get());
    m_bTrendReady.store(other.m_bTrendReady.load());
    m_eTimeBase = other.m_eTimeBase;
    return *this;
}

const GUID& PdStatusChartMap::GetClsId() const
{
    return g_pdStatChartMapID;
}

// The result is a void pointer that callers cast straight back, so for this class id it must be
// the address of the PdStatusChartMap itself.
void* PdStatusChartMap::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdStatChartMapID)
        return const_cast<PdStatusChartMap*>(this);
    return PdBlkFolder::QueryBase(clsid);
}

PdObject* PdStatusChartMap::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdStatusChartMap::Factory()
{
    return PdMakeObject<PdStatusChartMap>();
}

void PdStatusChartMap::Empty()
{
    // The thread reads the buffers and charts that go away here.
    StopThread();
    m_pSelected = nullptr;
    while (!m_Charts.empty())
        RemoveAt(m_Charts.begin()->first);
    // The charts are gone by now, each taken out of the tree by RemoveAt. Name and node type are
    // set again afterwards; the time base is left as it was.
    PdBlkFolder::Empty();
    SetName(EXString(4805));
    SetNodeType(NodeTypeChartMap);
    m_WizFolder.Empty();
    m_WizFolder.SetName(EXString(4866));
    m_LibFolder.Empty();
    m_LibFolder.SetName(EXString(4867));
}

// On failure pChart is left untouched. The map keeps ownership, so the pointer holds until that
// chart is removed.
bool PdStatusChartMap::GetAt(const Pd_ID& id, PdStatusChart*& pChart) const
{
    auto it = m_Charts.find(id);
    if (it == m_Charts.end())
        return false;
    pChart = it->second.get();
    return true;
}

void PdStatusChartMap::Insert(DWORD nHandle)
{
    PdIdMapHelper(*this, m_WizFolder, m_LibFolder).Insert(nHandle);
}

void PdStatusChartMap::Remove(DWORD nHandle)
{
    PdIdMapHelper(*this, m_WizFolder, m_LibFolder).Remove(nHandle);
}

// Stores a copy, so the caller keeps its own chart. A null chart or an id already present is
// refused without a change.
BOOL PdStatusChartMap::InsertAt(const Pd_ID& id, const PdStatusChart* pChart)
{
    if (pChart == nullptr || m_Charts.count(id) != 0)
        return FALSE;
    std::unique_ptr<PdStatusChart> pCopy = MakeCopy(pChart);
    // Type and offset come from the requested id, protection and GUID from the chart itself, so
    // the map key and the chart's own id agree.
    Pd_ID key(id.type, id.offset, pCopy->GetProtection(), pCopy->GetGUID());
    pCopy->SetID(key);
    // Read before the move below, after which pCopy is null.
    const DWORD handle = pCopy->GetHandle();
    m_Charts.emplace(key, std::move(pCopy));
    Insert(handle);
    return TRUE;
}

// The old chart is destroyed before the copy is made, so pChart must not point to the chart stored
// under id.
BOOL PdStatusChartMap::ReplaceAt(const Pd_ID& id, const PdStatusChart* pChart)
{
    return RemoveAt(id) ? InsertAt(id, pChart) : FALSE;
}

BOOL PdStatusChartMap::RemoveAt(const Pd_ID& id)
{
    auto it = m_Charts.find(id);
    if (it == m_Charts.end())
        return FALSE;
    std::unique_ptr<PdStatusChart> pChart = std::move(it->second);
    // id may be a reference to the key in this very node, as in Empty and the destructor, so it
    // must not be read after the erase.
    m_Charts.erase(it);
    // Sampling stops before the selected chart is destroyed, and no pointer to it stays behind in
    // m_pSelected.
    if (m_pSelected == pChart.get())
        StatusOff();
    Remove(pChart->GetHandle());
    FreeCopy(std::move(pChart));
    return TRUE;
}

Pd_ID PdStatusChartMap::Add(Pd_IDType type)
{
    // The first increment wraps 0xFFFF to 0, so the search begins at 0 and finds the lowest free
    // number: with 0, 1 and 3 taken the new chart gets 2.
    WORD number = 0xFFFF;
    do
        ++number;
    while (m_Charts.count(Pd_ID(type, number, PD_PROT_DEFAULT, GUID_NULL)) != 0);
    const Pd_ID id(type, number, PD_PROT_DEFAULT, GUID_NULL);
    PdStatusChart empty;
    InsertAt(id, &empty);
    return id;
}

WORD PdStatusChartMap::GetCnt(Pd_IDType type) const
{
    int n = 0;
    for (const auto& [id, pChart] : m_Charts)
    {
        if (type == IdTypeAllCharts || id.type == type)
            ++n;
    }
    return static_cast<WORD>(n);
}

// nIndex counts just the charts that match type, in key order from 0. An index outside that range
// yields type 0 with offset 0xFFFF.
Pd_ID PdStatusChartMap::GetId(Pd_IDType type, int nIndex) const
{
    int i = 0;
    for (const auto& [id, pChart] : m_Charts)
    {
        if (type != IdTypeAllCharts && id.type != type)
            continue;
        if (i++ == nIndex)
            return pChart->GetID();
    }
    return Pd_ID(0, 0xFFFF, PD_PROT_DEFAULT, GUID_NULL);
}

// Inverse of GetId: the position among the charts matching type, or 0xFFFF when the id is not
// among them.
WORD PdStatusChartMap::GetOffset(const Pd_ID& wanted, Pd_IDType type) const
{
    WORD i = 0;
    for (const auto& [id, pChart] : m_Charts)
    {
        if (type != IdTypeAllCharts && id.type != type)
            continue;
        if (Pd_ID::CompareKeys(id, wanted) == 0)
            return i;
        ++i;
    }
    return 0xFFFF;
}

bool PdStatusChartMap::GetProtectionLevel(const Pd_ID& id, Pd_PROTECTION& level) const
{
    PdStatusChart* pChart = nullptr;
    if (!GetAt(id, pChart))
        return false;
    level = pChart->GetProtection();
    return true;
}

bool PdStatusChartMap::GetPassword(const Pd_ID& id, CByteArray& password) const
{
    PdStatusChart* pChart = nullptr;
    if (!GetAt(id, pChart) || pChart == nullptr)
        return false;
    password.Copy(pChart->GetPassword());
    return true;
}

bool PdStatusChartMap::SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION level, const CByteArray& password)
{
    auto it = m_Charts.find(id);
    if (it == m_Charts.end())
        return false;
    // Protection is part of the key, and a map key cannot change in place, so the chart leaves the
    // map and returns under its new id. The object itself does not move, so m_pSelected stays
    // valid.
    std::unique_ptr<PdStatusChart> pChart = std::move(it->second);
    m_Charts.erase(it);
    Remove(pChart->GetHandle());
    try
    {
        pChart->SetProtection(level, password);
    }
    catch (...)
    {
        // The chart keeps its place when the password cannot be taken.
        const Pd_ID key = pChart->GetID();
        const DWORD handle = pChart->GetHandle();
        m_Charts.emplace(key, std::move(pChart));
        Insert(handle);
        throw;
    }
    const Pd_ID key = pChart->GetID();
    const DWORD handle = pChart->GetHandle();
    m_Charts.emplace(key, std::move(pChart));
    Insert(handle);
    return true;
}

void PdStatusChartMap::SwitchToSymbol()
{
    for (auto& [id, pChart] : m_Charts)
        pChart->SwitchToSymbol();
}

void PdStatusChartMap::SwitchToValue()
{
    for (auto& [id, pChart] : m_Charts)
        pChart->SwitchToValue();
}

// Does nothing while a thread exists or when the time base has no interval. The thread takes its
// interval at construction, so a new one needs a stop and a restart, as in ChangeTimeBase.
void PdStatusChartMap::StartThread()
{
    const DWORD interval = GetTrendTimeBaseValue();
    if (m_pThread != nullptr || interval == 0)
        return;
    m_pThread = std::make_unique<PdStatusChartMapThread>(this, interval);
    m_pThread->Start();
}

// Stop joins the thread, so afterwards it no longer touches the map. The caller must not hold the
// current-data lock: the thread may be waiting for it in NotifyInterval, and the join would not
// end.
void PdStatusChartMap::StopThread()
{
    if (m_pThread == nullptr)
        return;
    m_pThread->Stop();
    m_pThread.reset();
}

void PdStatusChartMap::StatusOn(PdStatusChart* pChart, HWND hWnd)
{
    SelectChart(pChart, hWnd);
    // Samples left from an earlier run go before the thread can add new ones.
    TrendClearAll();
    StartThread();
}

void PdStatusChartMap::StatusOff()
{
    m_pSelected = nullptr;
    StopThread();
    m_bTrendReady.store(0);
}

void PdStatusChartMap::SelectChart(PdStatusChart* pChart, HWND hWnd)
{
    CurrentDataLock lock;
    m_pSelected = pChart;
    // Set in advance, so the first interval already notifies the view.
    m_bTrendReady.store(1);
    m_hViewWindow = hWnd;
    for (auto& [key, pData] : m_TrendData)
        pData->SetActiveChart(pChart);
}

void PdStatusChartMap::SetWndHandle(HWND hWnd)
{
    CurrentDataLock lock;
    m_hViewWindow = hWnd;
}

HWND PdStatusChartMap::GetViewWindow() const
{
    CurrentDataLock lock;
    return m_hViewWindow;
}

HWND PdStatusChartMap::TakeTrendReady()
{
    // The exchange tests and clears the flag in one step; until it is set again, later calls
    // return null.
    if (!m_bTrendReady.exchange(0))
        return nullptr;
    return GetViewWindow();
}

void PdStatusChartMap::SetTimeBase(DWORD nIntervalMs)
{
    // The search starts at index 1, so 0 or an interval not in the table leaves TRD_TIMEBASE_NONE;
    // 1000 gives index 3.
    m_eTimeBase = TRD_TIMEBASE_NONE;
    for (LONG i = 1; i < static_cast<LONG>(std::size(g_Intervals)); ++i)
    {
        if (g_Intervals[i] == nIntervalMs)
            m_eTimeBase = static_cast<TRD_TIMEBASE>(i);
    }
    // The time base is stored with the project.
    if (auto* pProject = static_cast<PdProject*>(QueryContainer(g_pdProjectID)))
        pProject->SetDirty(TRUE);
}

// A POSITION points to the key inside a map node. Inserting other charts leaves it valid; removing
// its own chart does not.
PdStatusChartMap::POSITION PdStatusChartMap::GetStartPosition() const
{
    return m_Charts.empty() ? nullptr : &m_Charts.begin()->first;
}

// Finds the id itself or, if it is gone, the next higher one, so a walk can resume after a
// removal.
PdStatusChartMap::POSITION PdStatusChartMap::GetSuccessorPosition(const Pd_ID& id) const
{
    auto it = m_Charts.lower_bound(id);
    return it == m_Charts.end() ? nullptr : &it->first;
}

// Hands out the chart at pos and moves pos on first, so the returned chart may be removed during
// the walk, but not the one pos now points to.
void PdStatusChartMap::GetNextAssoc(POSITION& pos, Pd_ID& id, PdStatusChart*& pChart) const
{
    if (pos == nullptr)
        return;
    auto it = m_Charts.find(*pos);
    if (it == m_Charts.end())
    {
        pos = nullptr;
        return;
    }
    id = it->first;
    pChart = it->second.get();
    ++it;
    pos = it == m_Charts.end() ? nullptr : &it->first;
}

std::unique_ptr<PdStatusChart> PdStatusChartMap::New()
{
    return std::make_unique<PdStatusChart>(this);
}

std::unique_ptr<PdStatusChart> PdStatusChartMap::MakeCopy(const PdStatusChart* pChart)
{
    std::unique_ptr<PdStatusChart> pCopy = New();
    if (pChart != nullptr)
        *pCopy = *pChart;
    return pCopy;
}

void PdStatusChartMap::FreeCopy(std::unique_ptr<PdStatusChart> pChart)
{
    if (pChart == nullptr)
        return;
    // Emptied while the map is still its container, so that its rows can still reach the map to
    // unlink their buffers; the chart is destroyed on return.
    pChart->Empty();
    pChart->SetContainer(nullptr);
}

void PdStatusChartMap::ChangeTimeBase(DWORD nIntervalMs)
{
    // Saved first because StatusOff clears the selection. StatusOn then clears the buffers, so
    // samples of two intervals do not mix.
    PdStatusChart* pChart = m_pSelected;
    const HWND hWnd = GetViewWindow();
    StatusOff();
    SetTimeBase(nIntervalMs);
    if (pChart != nullptr)
        StatusOn(pChart, hWnd);
}

void PdStatusChartMap::SetTrendTimeBase(TRD_TIMEBASE timeBase)
{
    m_eTimeBase = timeBase;
    // The interval is looked up again in the same table: index 4 gives 5000, which SetTimeBase
    // finds at 4. A value out of range becomes 0 and so no time base.
    ChangeTimeBase(GetTrendTimeBaseValue());
}

DWORD PdStatusChartMap::GetTrendTimeBaseValue() const
{
    // The index may come unchecked from a stored file through Retrieve.
    if (m_eTimeBase < 0 || m_eTimeBase >= static_cast<LONG>(std::size(g_Intervals)))
        return 0;
    return g_Intervals[m_eTimeBase];
}

PdTrendData* PdStatusChartMap::AddTrendClient(const ADDRESS_STRUCT& address, PdStatusChart* pChart)
{
    if (pChart == nullptr || address.m_eMode == ADDR_INVALID)
        return nullptr;
    const std::string key = CBuildOperand().BuildAddressString(address).Str();
    // The subscript creates an empty slot for a new address, filled at once below; a known address
    // yields the buffer already shared. The map owns it, callers only borrow the pointer.
    std::unique_ptr<PdTrendData>& rData = m_TrendData[key];
    if (rData == nullptr)
        rData = std::make_unique<PdTrendData>(this);
    rData->AddChart(pChart);
    return rData.get();
}

// pData may be destroyed on return, if pChart was its last chart.
void PdStatusChartMap::RemoveTrendClient(PdTrendData* pData, PdStatusChart* pChart)
{
    if (pData != nullptr && pChart != nullptr)
        pData->RemoveChart(pChart);
}

void PdStatusChartMap::RemoveTrendArray(PdTrendData* pData)
{
    std::unique_ptr<PdTrendData> pDoomed;
    {
        CurrentDataLock lock;
        for (auto it = m_TrendData.begin(); it != m_TrendData.end(); ++it)
        {
            if (it->second.get() == pData)
            {
                // Moved out under the lock, so the thread no longer finds it, yet alive until the
                // charts below have dropped their pointers.
                pDoomed = std::move(it->second);
                m_TrendData.erase(it);
                break;
            }
        }
    }
    if (pDoomed == nullptr)
        return;
    for (auto& [id, pChart] : m_Charts)
        pChart->RemoveTrendPtr(pData);
}

void PdStatusChartMap::RemoveAll()
{
    // The rows are unlinked before their buffers go, so no row keeps a buffer that is gone.
    StopThread();
    std::map<std::string, std::unique_ptr<PdTrendData>> doomed;
    {
        CurrentDataLock lock;
        for (auto& [key, pData] : m_TrendData)
            pData->Clear();
        doomed.swap(m_TrendData);
    }
    for (auto& [key, pData] : doomed)
    {
        for (auto& [id, pChart] : m_Charts)
            pChart->RemoveTrendPtr(pData.get());
    }
}

void PdStatusChartMap::TrendClearAll()
{
    CurrentDataLock lock;
    for (auto& [key, pData] : m_TrendData)
        pData->Clear();
}

void PdStatusChartMap::TrendClear(PdTrendData* pData)
{
    {
        CurrentDataLock lock;
        pData->Clear();
    }
    for (auto& [id, pChart] : m_Charts)
        pChart->TrendClear(pData);
}

void PdStatusChartMap::NotifyInterval()
{
    // The limit is read once per interval and before the lock is taken, not for each buffer.
    NotifyInterval(PdTrendData::GetSampleLimit());
}

void PdStatusChartMap::NotifyInterval(DWORD nLimit)
{
    CurrentDataLock lock;
    for (auto& [key, pData] : m_TrendData)
        pData->NotifyInterval(nLimit);
}

// Layout: format byte 3, time base, chart count as a word, then id record and chart for each.
// Retrieve reads in the same order.
void PdStatusChartMap::Store(CCompMemFile& file) const
{
    file.WriteByte(3);
    file.WriteLong(m_eTimeBase);
    file.WriteWord(static_cast<WORD>(m_Charts.size()));
    for (const auto& [key, pChart] : m_Charts)
    {
        PdIdRecord::Store(file, pChart->GetID());
        pChart->Store(file);
    }
}

void PdStatusChartMap::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    // Format 3 added the time base; older files go straight to the count and keep the map's
    // present one.
    if (version > 2)
        m_eTimeBase = static_cast<TRD_TIMEBASE>(file.ReadLong());
    const WORD count = file.ReadWord();
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID id = PdIdRecord::Retrieve(file, version > 1);
        // The first form held only status charts.
        if (version == 0)
            id.type = IdTypeChart;
        // A temporary chart: InsertAt stores a copy. A record whose id is already present is
        // dropped.
        PdStatusChart scratch(this);
        scratch.Retrieve(file);
        scratch.SetID(id);
        InsertAt(id, &scratch);
    }
}
