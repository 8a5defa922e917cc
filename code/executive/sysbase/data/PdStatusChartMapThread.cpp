// PdStatusChartMapThread: the sampling loop of the trend view.
#include "Sysbase/data/PdStatusChartMapThread.h"

#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/project/ZelWindowPoster.h>
#include <win/Sync.h>

PdStatusChartMapThread::PdStatusChartMapThread(PdStatusChartMap* pMap, DWORD nIntervalMs)
    : m_hStopEvent(CreateEventA(nullptr, FALSE, FALSE)), m_pMap(pMap), m_nInterval(nIntervalMs)
{
}

PdStatusChartMapThread::~PdStatusChartMapThread()
{
    Stop();
    if (m_hStopEvent != nullptr)
        CloseHandle(m_hStopEvent);
}

void PdStatusChartMapThread::Start()
{
    if (!m_Thread.joinable())
        m_Thread = std::thread([this] { Run(); });
}

void PdStatusChartMapThread::Stop()
{
    m_bStop.store(1);
    if (m_hStopEvent != nullptr)
        SetEvent(m_hStopEvent);
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
        m_Thread.join();
}

void PdStatusChartMapThread::Run()
{
    if (m_pMap == nullptr || m_nInterval == 0 || m_hStopEvent == nullptr)
        return;
    try
    {
        for (;;)
        {
            if (WaitForSingleObject(m_hStopEvent, m_nInterval) == WAIT_OBJECT_0 || m_bStop.load())
                break;
            m_pMap->NotifyInterval();
            if (m_bStop.load())
                break;
            // The view sets the flag again once it has drawn: one notification at a time.
            HWND hWnd = m_pMap->TakeTrendReady();
            IZelWindowPoster* pPoster = ZelGetWindowPoster();
            if (hWnd != nullptr && pPoster != nullptr)
                pPoster->PostSingle(hWnd, PdTrendReadyMessage, 1, 0);
        }
    }
    catch (...)
    {
        // Any failure ends sampling; the map stays as it was.
    }
}
