// PdStatusChartMap: the project's folder of status charts, the trend buffers of the watched
// addresses and the trend thread that samples them.
#pragma once

#include <Sysbase/project/PdBlkFolder.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <Sysbase/data/PdTrendData.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

class CCompMemFile;
class PdStatusChartMapThread;

extern const GUID g_pdStatChartMapID;

// The message that tells the chart view that new samples are ready (wParam 1, lParam 0).
inline constexpr UINT PdTrendReadyMessage = 0xA011;

// Owns its charts and the trend buffers. The trend thread only ever runs between StatusOn and
// StatusOff (or Empty, or the destruction of the map): each of these stops it and waits for it
// to end before anything it reads can change or go away.
class PdStatusChartMap : public PdBlkFolder
{
public:
    explicit PdStatusChartMap(PdObject* pContainer = nullptr);
    PdStatusChartMap(const PdStatusChartMap& other);
    ~PdStatusChartMap() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdStatusChartMap& operator=(const PdStatusChartMap& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    // A position is the key of a chart in the map; null past the last one. It stays valid
    // while that chart is in the map.
    using POSITION = const Pd_ID*;
    POSITION GetStartPosition() const;
    // The position of the first chart whose id is not below the id.
    POSITION GetSuccessorPosition(const Pd_ID& id) const;
    void GetNextAssoc(POSITION& pos, Pd_ID& id, PdStatusChart*& pChart) const;

    bool GetAt(const Pd_ID& id, PdStatusChart*& pChart) const;
    BOOL InsertAt(const Pd_ID& id, const PdStatusChart* pChart);
    BOOL ReplaceAt(const Pd_ID& id, const PdStatusChart* pChart);
    BOOL RemoveAt(const Pd_ID& id);
    Pd_ID Add(Pd_IDType type);
    WORD GetCnt(Pd_IDType type) const;
    Pd_ID GetId(Pd_IDType type, int nIndex) const;
    WORD GetOffset(const Pd_ID& id, Pd_IDType type) const;
    bool GetProtectionLevel(const Pd_ID& id, Pd_PROTECTION& level) const;
    bool SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION level, const CByteArray& password);
    // A copy of the chart's password as the chart holds it.
    bool GetPassword(const Pd_ID& id, CByteArray& password) const;
    int GetCount() const { return static_cast<int>(m_Charts.size()); }
    void SwitchToSymbol();
    void SwitchToValue();

    void StatusOn(PdStatusChart* pChart, HWND hWnd);
    // Stops the trend thread and waits for it to end (at most one sampling step).
    void StatusOff();
    void SelectChart(PdStatusChart* pChart, HWND hWnd);
    void SetTrendReady(BOOL bReady) { m_bTrendReady.store(bReady); }
    void SetViewReady(BOOL bReady) { m_bTrendReady.store(bReady); }
    BOOL GetViewReady() const { return m_bTrendReady.load(); }
    void SetTrendPause(BOOL b) { m_bTrendPause = b; }
    BOOL GetTrendPause() const { return m_bTrendPause; }
    void SetWndHandle(HWND hWnd);
    HWND GetViewWindow() const;
    // Also marks the map's project modified.
    void SetTimeBase(DWORD nIntervalMs);
    void ChangeTimeBase(DWORD nIntervalMs);
    void SetTrendTimeBase(TRD_TIMEBASE timeBase);
    TRD_TIMEBASE GetTrendTimeBase() const { return m_eTimeBase; }
    DWORD GetTrendTimeBaseValue() const;
    PdStatusChartMapThread* GetTrendThread() const { return m_pThread.get(); }
    PdStatusChart* GetActiveChart() const { return m_pSelected; }
    int GetTrendDataCount() const { return static_cast<int>(m_TrendData.size()); }

    PdTrendData* AddTrendClient(const ADDRESS_STRUCT& address, PdStatusChart* pChart);
    void RemoveTrendClient(PdTrendData* pData, PdStatusChart* pChart);
    void RemoveTrendArray(PdTrendData* pData);
    // Clears every buffer, unlinks them from their rows and drops them.
    void RemoveAll();
    using TrendDataMap = std::map<std::string, std::unique_ptr<PdTrendData>>;
    // The buffers by address text.
    const TrendDataMap& GetTrendDataMap() const { return m_TrendData; }
    void TrendClearAll();
    void TrendClear(PdTrendData* pData);
    void NotifyInterval();
    // One sampling step with a given sample limit.
    void NotifyInterval(DWORD nLimit);
    // The trend thread's step after sampling: the window to tell, or null when the view has
    // not drawn the last notification yet.
    HWND TakeTrendReady();

    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

protected:
    // A chart with the map as container; a copy of a chart; a chart emptied and detached.
    virtual std::unique_ptr<PdStatusChart> New();
    virtual std::unique_ptr<PdStatusChart> MakeCopy(const PdStatusChart* pChart);
    virtual void FreeCopy(std::unique_ptr<PdStatusChart> pChart);

private:
    struct IdLess
    {
        bool operator()(const Pd_ID& a, const Pd_ID& b) const { return Pd_ID::CompareKeys(a, b) < 0; }
    };

    void Insert(DWORD nHandle);
    void Remove(DWORD nHandle);
    void StartThread();
    void StopThread();

    std::map<Pd_ID, std::unique_ptr<PdStatusChart>, IdLess> m_Charts;
    PdBlkFolder m_WizFolder;
    PdBlkFolder m_LibFolder;
    std::unique_ptr<PdStatusChartMapThread> m_pThread;
    BOOL m_bTrendPause = 0;
    HWND m_hViewWindow = nullptr;
    TrendDataMap m_TrendData;
    PdStatusChart* m_pSelected = nullptr;
    std::atomic<BOOL> m_bTrendReady{1};
    TRD_TIMEBASE m_eTimeBase = TRD_TIMEBASE_0_25_SECOND;
};
