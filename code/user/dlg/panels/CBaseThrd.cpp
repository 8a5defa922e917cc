// The position-module panel's polling worker.
#include <Panels/CBaseThrd.h>

#include <win/TaskMem.h>

CBaseThrd::CBaseThrd(CPanelPoller::LinkMaker makeLink)
    : m_poller(makeLink ? std::move(makeLink) : CPanelPoller::LinkMaker([] { return PdMakeProjectPanelLink(); }), 200,
               WM_PD_MOTION_STATUS)
{
}

CBaseThrd::~CBaseThrd()
{
    Stop();
    CoTaskMemFree(m_pLatest);
    m_pLatest = nullptr;
}

BOOL CBaseThrd::Start(HWND hOwner, const PdNetworkInfo& destination, int nModuleOffset)
{
    if (m_poller.IsRunning())
        return FALSE;
    m_destination = destination;
    m_destination.UpdateProcessId();
    m_nModuleOffset = nModuleOffset;
    {
        std::lock_guard hold(m_lock);
        CoTaskMemFree(m_pLatest);
        m_pLatest = nullptr;
    }
    return m_poller.Start(hOwner, [this](IPdPanelLink& link) { return ThreadProc(link); });
}

void CBaseThrd::Stop()
{
    m_poller.Stop();
}

HRESULT CBaseThrd::ThreadProc(IPdPanelLink& link)
{
    {
        std::lock_guard hold(m_lock);
        if (!m_bPollingEnabled)
            return m_poller.GetStatus();
    }
    // The read runs without the lock: a controller that answers slowly must not hold up the
    // window, which takes the lock to copy the record or to suspend polling.
    sCOMMZel_MOTION_MODULE_INFO* pRecord = nullptr;
    const HRESULT hr = link.GetMotionModuleInfo(m_destination.GetInfo(), m_nModuleOffset, &pRecord);
    ++m_nReads;
    // A failed read keeps the record held so far.
    if (SUCCEEDED(hr) && pRecord)
    {
        std::lock_guard hold(m_lock);
        CoTaskMemFree(m_pLatest);
        m_pLatest = pRecord;
    }
    else
    {
        CoTaskMemFree(pRecord);
    }
    return hr;
}
