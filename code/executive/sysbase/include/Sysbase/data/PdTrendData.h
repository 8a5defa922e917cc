// PdTrendData: the shared trend buffer of one controller address: its samples, newest first,
// and the latest value that the status loop stored.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/PdObject.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <afx/CArray.h>

#include <vector>

class PdStatusChart;
class PdStatusChartMap;

extern const GUID g_pdTrendArrayID;

using PdTrendArray = CArray<TREND_VALUE, const TREND_VALUE&>;

// The value of a buffer that never received one.
inline constexpr DWORD PdTrendNoValue = 0xDEADABCD;

// Owned by the chart map's trend data map. The samples and the latest value are shared with
// the status loop and the trend thread: they are read and written under the current-data
// lock (PdStatusChart::LockCurrentData).
class PdTrendData : public PdObject
{
public:
    explicit PdTrendData(PdStatusChartMap* pMap = nullptr);
    PdTrendData(const PdTrendData& other);
    ~PdTrendData() override;

    PdObject& operator=(const PdObject* pSource) override;
    // Copies samples and latest value; the chart list stays.
    PdTrendData& operator=(const PdTrendData& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override {}
    static PdObject* Factory();

    // The samples for a trend view (nonzero), the latest value for a table view (0).
    PdTrendArray* GetTrendArrayPtr(int nViewType);
    PdTrendArray* GetTrendArrayPtr() { return &m_aSamples; }
    PdTrendArray* GetLatestArrayPtr() { return &m_aLatest; }
    // Stores the value word under the lock; the active word stays.
    void SetLatest(const TREND_VALUE& value);
    DWORD GetActive() const { return m_aLatest[0].m_dwActive; }
    void SetActive(int bActive) { m_aLatest[0].m_dwActive = static_cast<DWORD>(bActive); }
    void SetActiveChart(const PdStatusChart* pChart);

    // Pushes the latest value as the newest sample and keeps at most nLimit samples. The
    // caller holds the lock. Without a limit the setting of the product is read.
    void NotifyInterval(DWORD nLimit);
    void NotifyInterval();
    void Clear() { m_aSamples.RemoveAll(); }

    void AddChart(PdStatusChart* pChart) { m_aCharts.push_back(pChart); }
    // Drops one use of the chart; the last use makes the chart map delete this buffer.
    void RemoveChart(PdStatusChart* pChart);
    PdStatusChart* GetChart(int nIndex) const;
    int GetChartCount() const { return static_cast<int>(m_aCharts.size()); }
    PdStatusChartMap* GetChartMap() const;

    void ConvertDataToNewFormat(STATUS_FORMAT oldFormat, STATUS_FORMAT newFormat);
    static void ConvertDataToFormat(PdTrendArray& values, STATUS_FORMAT format, const ADDRESS_STRUCT& address);

    // The sample limit of the product settings.
    static DWORD GetSampleLimit();

private:
    PdTrendArray m_aSamples;
    PdTrendArray m_aLatest;
    std::vector<PdStatusChart*> m_aCharts;
};
