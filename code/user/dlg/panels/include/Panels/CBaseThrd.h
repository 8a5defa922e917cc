// The position-module panel's polling worker: reads the module's status record about five
// times a second through a connection of its own and keeps the newest one; it posts
// WM_PD_MOTION_STATUS to the panel after every cycle, also while polling is suspended. The
// motion lock guards the newest record and the polling switch; the worker takes it to look at
// the switch and to hand over a new record, not during the read itself.
#pragma once

#include <Panels/CPanelPoller.h>

#include <Ifaceset/sysblock/PdNetworkInfo.h>

#include <atomic>
#include <mutex>

// Posted by the worker to the panel after each cycle (wParam 0, lParam 0).
inline constexpr UINT WM_PD_MOTION_STATUS = 0x80C8;
// Posted by the panel to itself when the module's done bit rises.
inline constexpr UINT WM_PD_MOTION_DONE = 0x80C9;

class CBaseThrd
{
public:
    // `makeLink` gives the worker its own connection (null: the connection host's for the
    // project's access point).
    explicit CBaseThrd(CPanelPoller::LinkMaker makeLink = {});
    virtual ~CBaseThrd();
    CBaseThrd(const CBaseThrd&) = delete;
    CBaseThrd& operator=(const CBaseThrd&) = delete;

    // Starts polling the module at `nModuleOffset` of the destination for `hOwner`; FALSE when
    // it runs already.
    BOOL Start(HWND hOwner, const PdNetworkInfo& destination, int nModuleOffset);
    // Ends the worker within one period (after a read in progress).
    void Stop();
    BOOL IsRunning() const { return m_poller.IsRunning(); }

    // The motion lock; the two below are read and changed only while it is held.
    std::mutex& GetLock() { return m_lock; }
    const sCOMMZel_MOTION_MODULE_INFO* GetLatestRecord() const { return m_pLatest; }
    int IsPollingEnabled() const { return m_bPollingEnabled; }
    void SetPollingEnabled(int bEnabled) { m_bPollingEnabled = bEnabled; }

    // The opening of the connection or the last read (a cycle without a read keeps it).
    HRESULT GetStatus() const { return m_poller.GetStatus(); }
    int GetReadCount() const { return m_nReads.load(); }
    int GetCycleCount() const { return m_poller.GetCycleCount(); }
    int GetPeriod() const { return m_poller.GetPeriod(); }

private:
    // The thread's work in each period (the poller runs the thread): one read of the status
    // record, unless polling is suspended.
    HRESULT ThreadProc(IPdPanelLink& link);

    std::mutex m_lock;
    sCOMMZel_MOTION_MODULE_INFO* m_pLatest = nullptr;
    int m_bPollingEnabled = 1;
    PdNetworkInfo m_destination;
    int m_nModuleOffset = 0;
    std::atomic<int> m_nReads{0};
    // Last: stopped (joined) before the members it uses go.
    CPanelPoller m_poller;
};
