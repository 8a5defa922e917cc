// PdStatusChartMapThread: the trend thread: samples every trend buffer of a chart map at the
// map's time base and tells the chart view when new samples are ready.
#pragma once

#include <win/WinTypes.h>

#include <atomic>
#include <thread>

class PdStatusChartMap;

// Owned by the map that starts it. Stop asks it to end and waits until it has.
class PdStatusChartMapThread final
{
public:
    PdStatusChartMapThread(PdStatusChartMap* pMap, DWORD nIntervalMs);
    PdStatusChartMapThread(const PdStatusChartMapThread&) = delete;
    PdStatusChartMapThread& operator=(const PdStatusChartMapThread&) = delete;
    ~PdStatusChartMapThread();

    void Start();
    void Stop();
    DWORD GetInterval() const { return m_nInterval; }

private:
    void Run();

    std::atomic<LONG> m_bStop{0};
    HANDLE m_hStopEvent = nullptr;
    PdStatusChartMap* m_pMap;
    DWORD m_nInterval;
    std::thread m_Thread;
};
