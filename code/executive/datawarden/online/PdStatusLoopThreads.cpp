// PdStatusLoopMgr: the thread base with its start/stop protocol, the interval, execution-status
// and end-of-scan threads, the messages to the views and the destination refresh.
#include "Datawarden/online/PdStatusLoopMgr.h"

#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/project/ZelWindowPoster.h>
#include <win/TaskMem.h>

#include <chrono>
#include <cstring>

namespace
{

std::mutex g_FactoryLock;
PdOnlineLinkFactory g_Factory = PdOpenCommZelLink;

bool SamePou(const Pd_ID& a, const Pd_ID& b)
{
    return a.type == b.type && a.offset == b.offset;
}

} // namespace

void PdSetOnlineLinkFactory(PdOnlineLinkFactory factory)
{
    std::lock_guard guard(g_FactoryLock);
    g_Factory = factory ? std::move(factory) : PdOnlineLinkFactory(PdOpenCommZelLink);
}

HRESULT PdOpenOnlineLink(std::unique_ptr<IPdOnlineLink>& link)
{
    PdOnlineLinkFactory factory;
    {
        std::lock_guard guard(g_FactoryLock);
        factory = g_Factory;
    }
    link.reset();
    if (!factory)
        return E_NOINTERFACE;
    const HRESULT hr = factory(link);
    if (hr >= 0 && !link)
        return E_NOINTERFACE;
    if (hr < 0)
        link.reset();
    return hr;
}

// ---- Events and the thread base ----

void PdStatusEvent::Set()
{
    m_bSet.store(true);
    std::lock_guard guard(m_Lock);
    m_Wake.notify_all();
}

PdBaseThread::PdBaseThread()
    : m_IntervalStop(m_Wake, m_WakeLock), m_EditorEOSRegion(m_Wake, m_WakeLock), m_ExeRegion(m_Wake, m_WakeLock),
      m_ChartRegion(m_Wake, m_WakeLock), m_ChartStop(m_Wake, m_WakeLock), m_EditorStop(m_Wake, m_WakeLock)
{
}

PdBaseThread::~PdBaseThread()
{
    StopAndJoinAll();
}

bool PdBaseThread::WaitAny(std::stop_token stop, int milliseconds, std::initializer_list<const PdStatusEvent*> events)
{
    return WaitAnyUntil(stop, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), events);
}

bool PdBaseThread::WaitAnyUntil(std::stop_token stop, std::chrono::steady_clock::time_point deadline,
                                std::initializer_list<const PdStatusEvent*> events)
{
    auto anySet = [&]
    {
        for (const PdStatusEvent* pEvent : events)
            if (pEvent != nullptr && pEvent->IsSet())
                return true;
        return false;
    };
    std::unique_lock lock(m_WakeLock);
    return m_Wake.wait_until(lock, stop, deadline, anySet);
}

void PdBaseThread::PauseForCycle(std::stop_token stop, std::chrono::steady_clock::time_point cycleStart,
                                 int minimumCycle, const PdStatusEvent& stopEvent, const PdStatusEvent* pEditorRegion,
                                 const std::atomic<bool>* pViewReady)
{
    auto wanted = [&]
    {
        return stopEvent.IsSet() ||
               (pEditorRegion != nullptr && pViewReady != nullptr && pEditorRegion->IsSet() && pViewReady->load());
    };
    const auto due = cycleStart + std::chrono::milliseconds(minimumCycle);
    if (std::chrono::steady_clock::now() >= due || wanted())
        return;
    std::unique_lock lock(m_WakeLock);
    m_Wake.wait_until(lock, stop, due, wanted);
}

LONG PdStatusLoopMgr::SetEDTViewReady(int ready)
{
    m_bEditorReady.store(ready != 0);
    if (ready != 0)
    {
        {
            std::lock_guard guard(m_WakeLock);
        }
        m_Wake.notify_all();
    }
    return 0;
}

void PdBaseThread::JoinWorker(std::unique_ptr<PdStatusWorker>& worker)
{
    if (!worker)
        return;
    worker->thread.request_stop();
    if (worker->thread.joinable())
        worker->thread.join();
    worker.reset();
}

bool PdBaseThread::IsRunning(const std::unique_ptr<PdStatusWorker>& worker)
{
    return worker && !worker->bLeaving && !worker->thread.get_stop_token().stop_requested();
}

bool PdBaseThread::LeaveIfStopped(eTHREAD_TYPE type, const PdStatusEvent& stopEvent, std::stop_token stop)
{
    std::lock_guard guard(m_ThreadLock);
    if (!stopEvent.IsSet() && !stop.stop_requested())
        return false;
    std::unique_ptr<PdStatusWorker>& worker = type == eTHREAD_EXE_STATUS   ? m_pExe
                                              : type == eTHREAD_EOS_STATUS ? m_pEos
                                                                           : m_pInterval;
    if (worker && worker->thread.get_id() == std::this_thread::get_id())
        worker->bLeaving = true;
    return true;
}

bool PdBaseThread::StartWorker(std::unique_ptr<PdStatusWorker>& worker, const Runner& run)
{
    if (IsRunning(worker))
        return true;
    if (!run || !CanStartThread())
        return false;
    auto pWorker = std::make_unique<PdStatusWorker>();
    auto pEnded = pWorker->pEnded;
    try
    {
        pWorker->thread = std::jthread(
            [run, pEnded](std::stop_token stop)
            {
                run(stop);
                pEnded->store(true);
            });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    worker = std::move(pWorker);
    return true;
}

bool PdBaseThread::StartThread(PdBaseThread* pThread, eTHREAD_TYPE type)
{
    if (pThread == nullptr)
        return true;
    // A worker that was told to stop, or has decided to end, is still ending: wait for it
    // (outside the lock, which it takes once more on its way out) before a new one starts,
    // so that a restart leaves exactly one running thread of each kind.
    for (;;)
    {
        std::unique_ptr<PdStatusWorker> ending;
        {
            std::lock_guard guard(m_ThreadLock);
            if (m_nThreadUsers == 0 && m_pInterval && !IsRunning(m_pInterval))
                ending = std::move(m_pInterval);
            else if (type == eTHREAD_EXE_STATUS && m_pExe && !IsRunning(m_pExe))
                ending = std::move(m_pExe);
            else if (type == eTHREAD_EOS_STATUS && m_pEos && !IsRunning(m_pEos))
                ending = std::move(m_pEos);
            else
                return StartLocked(type);
        }
        JoinWorker(ending);
    }
}

bool PdBaseThread::StartLocked(eTHREAD_TYPE type)
{
    if (m_nThreadUsers == 0)
    {
        m_IntervalStop.Reset();
        if (!StartWorker(m_pInterval, m_fnInterval))
            return false;
    }
    switch (type)
    {
    case eTHREAD_EXE_STATUS:
        m_EditorStop.Reset();
        if (IsRunning(m_pExe))
            return true;
        if (!StartWorker(m_pExe, m_fnExe))
            return false;
        if (!m_bExeCounted)
        {
            ++m_nThreadUsers;
            m_bExeCounted = true;
        }
        break;
    case eTHREAD_EOS_STATUS:
        m_ChartStop.Reset();
        if (!IsRunning(m_pEos))
        {
            if (!StartWorker(m_pEos, m_fnEos))
                return false;
            if (m_nChartUsers == 0)
                ++m_nThreadUsers;
        }
        ++m_nChartUsers;
        break;
    case eTHREAD_RUN_MODE_EDIT:
        ++m_nThreadUsers;
        break;
    }
    return true;
}

bool PdBaseThread::StopThread(PdBaseThread* pThread, eTHREAD_TYPE type)
{
    if (pThread == nullptr)
        return true;
    std::lock_guard guard(m_ThreadLock);
    switch (type)
    {
    case eTHREAD_EXE_STATUS:
        m_EditorStop.Set();
        if (m_pExe)
            m_pExe->thread.request_stop();
        if (m_bExeCounted)
            --m_nThreadUsers;
        m_bExeCounted = false;
        break;
    case eTHREAD_EOS_STATUS:
        if (--m_nChartUsers <= 0)
        {
            m_nChartUsers = 0;
            m_ChartStop.Set();
            if (m_pEos)
                m_pEos->thread.request_stop();
            --m_nThreadUsers;
        }
        break;
    case eTHREAD_RUN_MODE_EDIT:
        --m_nThreadUsers;
        break;
    }
    if (m_nThreadUsers <= 0)
    {
        m_nThreadUsers = 0;
        m_IntervalStop.Set();
        if (m_pInterval)
            m_pInterval->thread.request_stop();
    }
    return true;
}

void PdBaseThread::StopAndJoinAll()
{
    std::unique_ptr<PdStatusWorker> interval, exe, eos;
    {
        std::lock_guard guard(m_ThreadLock);
        interval = std::move(m_pInterval);
        exe = std::move(m_pExe);
        eos = std::move(m_pEos);
        m_nChartUsers = 0;
        m_nThreadUsers = 0;
        m_bExeCounted = false;
        m_IntervalStop.Set();
        m_EditorStop.Set();
        m_ChartStop.Set();
    }
    JoinWorker(exe);
    JoinWorker(eos);
    JoinWorker(interval);
}

int PdBaseThread::GetChartUsers() const
{
    std::lock_guard guard(m_ThreadLock);
    return m_nChartUsers;
}

int PdBaseThread::GetThreadUsers() const
{
    std::lock_guard guard(m_ThreadLock);
    return m_nThreadUsers;
}

bool PdBaseThread::HasWorker(eTHREAD_TYPE type) const
{
    std::lock_guard guard(m_ThreadLock);
    const std::unique_ptr<PdStatusWorker>& worker = type == eTHREAD_EXE_STATUS   ? m_pExe
                                                    : type == eTHREAD_EOS_STATUS ? m_pEos
                                                                                 : m_pInterval;
    return worker && !worker->pEnded->load();
}

// ---- Messages ----

void PdStatusLoopMgr::NotifyInterval()
{
    IZelWindowPoster* pPoster = ZelGetWindowPoster();
    const HWND hMain = m_hMain.load();
    if (pPoster != nullptr && hMain != nullptr)
        pPoster->Post(hMain, WM_STATUS_INTERVAL, 0, 0);
}

void PdStatusLoopMgr::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    IZelWindowPoster* pPoster = ZelGetWindowPoster();
    if (pPoster == nullptr)
        return;
    if (const HWND hMain = m_hMain.load())
    {
        pPoster->PostSingle(hMain, message, wParam, lParam);
        return;
    }
    for (const std::atomic<HWND>* pView : {&m_hLad, &m_hFbd, &m_hStl, &m_hCht})
        if (const HWND hView = pView->load())
            pPoster->Post(hView, message, wParam, lParam);
}

void PdStatusLoopMgr::PostEDTRefresh()
{
    if (!m_bEditorReady.load())
        return;
    // An empty region (status switched off) has nothing to show: a view that has just been
    // switched on must not take it for its own.
    if (m_AppEditor.pou.type == PD_IDTYPE_NONE || static_cast<WORD>(m_AppEditor.rect.nFirstNetwork) == 0xFFFF)
        return;
    {
        std::lock_guard guard(m_KeyLock);
        if (!(SamePou(m_ReqEditorKey.pou, m_AppEditor.pou) && m_ReqEditorKey.rect == m_AppEditor.rect))
            return;
    }
    HWND hView = m_hLad.load();
    if (hView == nullptr)
        hView = m_hFbd.load();
    if (hView == nullptr)
        hView = m_hStl.load();
    if (hView == nullptr)
        return;
    m_bEditorReady.store(false);
    if (IZelWindowPoster* pPoster = ZelGetWindowPoster())
        pPoster->Post(hView, WM_STATUS_REFRESH, 0, 0);
}

void PdStatusLoopMgr::PostCHTRefresh()
{
    const HWND hChart = m_hCht.load();
    if (!m_bChartReady.load() || hChart == nullptr || m_AppChart.chart.type == PD_IDTYPE_NONE)
        return;
    {
        std::lock_guard guard(m_KeyLock);
        if (!(SamePou(m_ReqChartKey.chart, m_AppChart.chart) && m_ReqChartKey.nFirst == m_AppChart.nFirst &&
              m_ReqChartKey.nLast == m_AppChart.nLast))
            return;
    }
    m_bChartReady.store(false);
    if (IZelWindowPoster* pPoster = ZelGetWindowPoster())
        pPoster->Post(hChart, WM_STATUS_REFRESH, 0, 0);
}

LONG PdStatusLoopMgr::CheckStatusError(STATUS_CONTROLLER_ERRORS statusWord, bool& bResend)
{
    bResend = false;
    switch (statusWord)
    {
    case 0:
    case 4:
    case 5:
        return 0;
    case 1:
        bResend = true;
        return 0;
    case 2:
    case 3:
        return SC_SL_STATUS_WORD_LOST;
    case 6:
        return SC_SL_STATUS_WORD_6;
    case 7:
        return SC_SL_STATUS_WORD_7;
    default:
        return SC_SL_STATUS_WORD_OTHER;
    }
}

// ---- Destination ----

LONG PdStatusLoopMgr::SetCommRemoteAddress(bool bReadOpMode)
{
    PdNetworkInfo current;
    PdPrjObjMgr prj;
    if (const LONG status = prj.GetCommRemoteAddress(current); status < 0)
        return status;
    current.UpdateProcessId();
    if (!(current == m_Dest))
        m_Dest = current;
    m_Dest.UpdateProcessId();
    SetThreadDestination(m_Dest.GetInfo());
    if (bReadOpMode)
    {
        LONG status = 0;
        IPdOnlineLink* pLink = UiLink(status);
        if (pLink == nullptr)
            return status;
        LONG mode = eCOMMZel_OPMODE_RUN;
        if (const HRESULT hr = pLink->GetOpMode(m_Dest.GetInfo(), &mode); hr < 0)
            return hr;
        m_nOpMode.store(mode);
    }
    // The main frame's Enable Outputs command keeps its choice in the machine's settings.
    m_bOutputsEnabled = PdStatusSettings::OutputsEnabled();
    return 0;
}

IPdOnlineLink* PdStatusLoopMgr::UiLink(LONG& status)
{
    status = 0;
    if (!m_pUiLink)
    {
        status = PdOpenOnlineLink(m_pUiLink);
        // The program's own manager holds its workers and this link until the servers are
        // released: then they go first, so that no connection outlives the servers.
        if (this == &g_StatusLoopMgr)
        {
            static const bool s_bHooked = (PdAddServerReleaseHook(
                                               []
                                               {
                                                   g_StatusLoopMgr.StopAndJoinAll();
                                                   g_StatusLoopMgr.CloseUiLink();
                                               }),
                                           true);
            (void)s_bHooked;
        }
    }
    return m_pUiLink.get();
}

void PdStatusLoopMgr::CloseUiLink()
{
    m_pUiLink.reset();
}

void PdStatusLoopMgr::SetThreadDestination(const sCOMMZel_NETWORK_INFO& dest)
{
    std::lock_guard guard(m_KeyLock);
    m_ThreadDest = dest;
}

sCOMMZel_NETWORK_INFO PdStatusLoopMgr::ThreadDestination() const
{
    std::lock_guard guard(m_KeyLock);
    return m_ThreadDest;
}

HRESULT PdStatusLoopMgr::OpenThreadLink(std::unique_ptr<IPdOnlineLink>& link)
{
    const HRESULT hr = PdOpenOnlineLink(link);
    // A thread that cannot reach the connection server says so; the main frame then
    // switches status off instead of showing a status that never comes.
    if (hr < 0)
        PostMessage(WM_STATUS_ERROR, static_cast<WPARAM>(static_cast<DWORD>(hr)), 0);
    return hr;
}

// ---- Threads ----

void PdStatusLoopMgr::RunIntervalThread(std::stop_token stop)
{
    for (;;)
    {
        NotifyInterval();
        WaitAny(stop, IntervalDelay(), {&m_IntervalStop});
        if (LeaveIfStopped(eTHREAD_RUN_MODE_EDIT, m_IntervalStop, stop))
            return;
    }
}

void PdStatusLoopMgr::RunExeThread(std::stop_token stop)
{
    std::unique_ptr<IPdOnlineLink> link;
    if (OpenThreadLink(link) < 0)
        return;
    const sCOMMZel_NETWORK_INFO dest = ThreadDestination();
    const LONG pid = dest.m_lProcessID;
    link->LockSemaphore(pid);
    if (const HRESULT hr = link->StatusOn(dest); hr < 0)
    {
        PostMessage(WM_STATUS_ERROR, static_cast<WPARAM>(static_cast<DWORD>(hr)), 0);
        m_EditorStop.Set();
    }

    bool bHold = false;
    bool bDefined = false;
    EditorRegion region;
    LONG nStart = 0;
    LONG nCount = 0;
    // The timers and counters the records leave out, read by address after each record.
    PdEosTree unrecorded;
    PdMemBuffer unrecordedBuf;
    auto cycleStart = std::chrono::steady_clock::time_point{};
    for (;;)
    {
        // Never faster than the minimum cycle, whatever the views ask: a new region is taken
        // up by the next cycle (this thread sets the region itself when the controller asks
        // for the definition again); only a stop ends the pause at once.
        PauseForCycle(stop, cycleStart, m_nMinCycle.load(), m_EditorStop);
        cycleStart = std::chrono::steady_clock::now();

        {
            std::lock_guard guard(m_ExeLock);
            if (!m_bTriggerPaused.load())
                bHold = false;
        }
        if (LeaveIfStopped(eTHREAD_EXE_STATUS, m_EditorStop, stop))
            break;
        if (bHold)
            continue;

        bool bChanged = false;
        {
            std::lock_guard guard(m_ExeLock);
            if (m_ExeRegion.IsSet())
            {
                bChanged = true;
                region = m_ReqEditor;
                nStart = m_nExeStartLine;
                nCount = m_nExeLineCount;
                unrecorded.RemoveAll();
                for (auto* pNode = m_ExeUnrecorded.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
                    unrecorded.SetAt(pNode->key, pNode->value);
                m_ExeRegion.Reset();
            }
        }
        if (bChanged)
        {
            FreeEOSBuffer(unrecordedBuf);
            unrecordedBuf.clear();
            PackAddresses(unrecorded, unrecordedBuf);
            bDefined = false;
            if (nCount != 0)
            {
                const STATUS_EXE_DEF def{nStart, nCount};
                const HRESULT hr = link->ThreadDefineExeStatus(dest, &def, 1);
                if (hr >= 0)
                    bDefined = true;
                else
                {
                    PostMessage(WM_STATUS_ERROR, static_cast<WPARAM>(static_cast<DWORD>(hr)), 0);
                    m_EditorStop.Set();
                }
            }
        }
        BYTE* pData = nullptr;
        int nBytes = 0;
        bool bKept = false;
        if (bDefined)
        {
            const HRESULT hr = link->ThreadGatherExeStatus(dest, &pData, &nBytes);
            const WORD word = pData != nullptr && nBytes >= 4 ? static_cast<WORD>((pData[2] << 8) | pData[3]) : 0;
            if (hr >= 0 && word == 0)
            {
                std::lock_guard guard(m_ExeLock);
                if (m_bTriggerPaused.load())
                    bHold = true;
                bKept = pData != nullptr;
            }
            else
            {
                bool bResend = false;
                const LONG mapped = word != 0 ? CheckStatusError(word, bResend) : 0;
                if (bResend)
                    m_ExeRegion.Set();
                const LONG code = hr < 0 ? hr : mapped;
                if (code != 0)
                {
                    PostMessage(WM_STATUS_ERROR, static_cast<WPARAM>(static_cast<DWORD>(code)), 0);
                    m_EditorStop.Set();
                }
                CoTaskMemFree(pData);
                pData = nullptr;
            }
        }
        // The values that go with the record; without them this cycle's are not shown.
        bool bUnrecordedRead = false;
        if (bKept && !unrecordedBuf.empty())
        {
            bool bCancelled = false;
            const HRESULT hr = ReadComm(link.get(), unrecordedBuf, bCancelled);
            if (hr < 0)
            {
                PostMessage(WM_STATUS_ERROR, static_cast<WPARAM>(static_cast<DWORD>(hr)), 0);
                m_EditorStop.Set();
            }
            bUnrecordedRead = hr >= 0 && !bCancelled;
        }

        LockCurrentData();
        if (bChanged)
        {
            RecordNetworksToClean(region, true);
            m_AppEditor = region;
            m_CurExeUnrecorded.RemoveAll();
            for (auto* pNode = unrecorded.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
                m_CurExeUnrecorded.SetAt(pNode->key, pNode->value);
            FreeEOSBuffer(m_CurExeUnrecordedBuf);
            m_CurExeUnrecordedBuf.clear();
            PackAddresses(m_CurExeUnrecorded, m_CurExeUnrecordedBuf);
        }
        if (bUnrecordedRead)
            CopyData(unrecordedBuf, m_CurExeUnrecordedBuf);
        FreeEOSBuffer(unrecordedBuf);
        m_bPlcRunning.store(1);
        if (bKept)
        {
            try
            {
                m_CurExe.assign(pData, pData + nBytes);
            }
            catch (const std::bad_alloc&)
            {
                m_CurExe.clear();
                PostMessage(WM_STATUS_ERROR, static_cast<WPARAM>(static_cast<DWORD>(SC_SL_NO_MEMORY)), 0);
                m_EditorStop.Set();
            }
        }
        else
        {
            m_bPlcRunning.store(0);
            m_CurExe.clear();
        }
        CoTaskMemFree(pData);
        PostEDTRefresh();
        UnlockCurrentData();
    }

    FreeEOSBuffer(unrecordedBuf);
    LockCurrentData();
    m_CurExeUnrecorded.RemoveAll();
    FreeEOSBuffer(m_CurExeUnrecordedBuf);
    m_CurExeUnrecordedBuf.clear();
    UnlockCurrentData();
    const STATUS_EXE_DEF none{0, 0};
    link->ThreadDefineExeStatus(dest, &none, 1);
    link->StatusOff(dest);
    link->UnlockSemaphore(pid);
}

void PdStatusLoopMgr::RunEosThread(std::stop_token stop)
{
    std::unique_ptr<IPdOnlineLink> link;
    if (OpenThreadLink(link) < 0)
        return;
    const sCOMMZel_NETWORK_INFO dest = ThreadDestination();
    // The controller is reserved for this thread's status as for the execution-status thread:
    // the two may start and stop in either order, and each holds its own reservation.
    const LONG pid = dest.m_lProcessID;
    link->LockSemaphore(pid);
    link->StatusOn(dest);

    PdEosTree workDirect;
    PdEosTree workStrings;
    PdMemBuffer directBuf;
    PdMemBuffer stringBuf;
    int opCounter = 5;
    bool bChartApplied = false;
    bool bEditorApplied = false;
    // A region taken from its request but not yet applied (its read was cancelled by a
    // newer region) stays pending, so that it is applied with the next complete read.
    bool bChartPending = false;
    bool bEditorPending = false;
    ChartRegion chart;
    EditorRegion editor;
    auto cycleStart = std::chrono::steady_clock::time_point{};
    for (;;)
    {
        // A new chart region waits for the next cycle; a new editor region for a ready view is
        // read at once (only the view sets it, once per region it shows).
        PauseForCycle(stop, cycleStart, m_nMinCycle.load(), m_ChartStop, &m_EditorEOSRegion, &m_bEditorReady);
        cycleStart = std::chrono::steady_clock::now();

        if (LeaveIfStopped(eTHREAD_EOS_STATUS, m_ChartStop, stop))
            break;
        bool bChanged = false;
        {
            std::lock_guard guard(m_EosLock);
            if (m_ChartRegion.IsSet())
            {
                chart = m_ReqChart;
                CombineLists(workDirect, workStrings);
                bChartPending = bChanged = true;
                m_ChartRegion.Reset();
            }
            if (m_EditorEOSRegion.IsSet())
            {
                editor = m_ReqEditor;
                CombineLists(workDirect, workStrings);
                bEditorPending = bChanged = true;
                m_EditorEOSRegion.Reset();
            }
        }
        if (bChanged)
        {
            FreeEOSBuffer(directBuf);
            FreeEOSBuffer(stringBuf);
            stringBuf.clear();
            if (PackAddresses(workDirect, directBuf) == 0)
                directBuf.clear();
        }

        bool bCancelled = false;
        HRESULT hr = ReadComm(link.get(), directBuf, bCancelled);
        if (bCancelled)
            continue;
        if (hr >= 0 && workStrings.GetCount() != 0)
        {
            FreeEOSBuffer(stringBuf);
            if (UpdateAddresses(workStrings, workDirect, stringBuf) == 0)
                stringBuf.clear();
            hr = ReadComm(link.get(), stringBuf, bCancelled);
            if (bCancelled)
                continue;
        }
        else if (workStrings.GetCount() == 0)
            stringBuf.clear();
        if (hr < 0)
        {
            m_bChartLost.store(true);
            PostMessage(WM_STATUS_ERROR, static_cast<WPARAM>(static_cast<DWORD>(hr)), 0);
            m_ChartStop.Set();
        }
        bool bAllOk = hr >= 0;
        if (opCounter > 3)
        {
            opCounter = 0;
            LONG mode = eCOMMZel_OPMODE_RUN;
            const HRESULT hrMode = link->GetOpMode(dest, &mode);
            if (hrMode >= 0)
            {
                // A mode other than the one last read reaches the main window's mode pane at
                // once, not at the next interval tick.
                const int running = mode == eCOMMZel_OPMODE_RUN ? 1 : 0;
                if (m_bPlcRunning.exchange(running) != running)
                    NotifyInterval();
            }
            else
                bAllOk = false;
        }
        else
            ++opCounter;

        LockCurrentData();
        if (bChartPending)
        {
            RecordChartRowsToClean(chart);
            m_AppChart = chart;
            UpdateList(workDirect);
            bChartApplied = true;
            bChartPending = false;
        }
        if (bEditorPending)
        {
            RecordNetworksToClean(editor, false);
            m_AppEditor = editor;
            UpdateList(workDirect);
            bEditorApplied = true;
            bEditorPending = false;
        }
        if (bAllOk)
        {
            CopyData(directBuf, m_CurDirectBuf);
            if (!stringBuf.empty())
            {
                UpdateStringList(workStrings);
                CopyData(stringBuf, m_CurStringBuf);
            }
        }
        if (bChartApplied)
            PostCHTRefresh();
        if (bEditorApplied)
            PostEDTRefresh();
        FreeEOSBuffer(directBuf);
        FreeEOSBuffer(stringBuf);
        UnlockCurrentData();
    }

    link->StatusOff(dest);
    link->UnlockSemaphore(pid);
    FreeEOSBuffer(directBuf);
    FreeEOSBuffer(stringBuf);
    LockCurrentData();
    m_CurDirect.RemoveAll();
    m_CurStrings.RemoveAll();
    FreeEOSBuffer(m_CurDirectBuf);
    FreeEOSBuffer(m_CurStringBuf);
    m_CurDirectBuf.clear();
    m_CurStringBuf.clear();
    UnlockCurrentData();
}
