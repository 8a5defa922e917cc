// The polling worker the online panels share: a thread with a connection of its own (opened,
// used and closed on that thread) that runs one cycle per period and posts one message to its
// window after each. It never touches a window; Stop ends it within one period (after a read
// in progress).
#pragma once

#include <Ifaceset/sysblock/PdNetworkInfo.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One memory record of a direct address, without data (the read allocates it; a write sets it).
inline sCOMMZel_MEM_STRUCT PdPanelRecord(LONG eType, DWORD dwArea, LONG nByteOffset, LONG nCount)
{
    sCOMMZel_MEM_STRUCT r{};
    r.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
    r.m_sAddress.m_eMemType = eType;
    r.m_sAddress.m_dwMemoryArea = dwArea;
    r.m_sAddress.m_nByteOffset = nByteOffset;
    r.m_nNumberOfAddr = nCount;
    return r;
}

// A panel's or a panel worker's own connection: opened, used and closed on one thread.
class IPdPanelLink
{
public:
    virtual ~IPdPanelLink() = default;
    virtual HRESULT Open() = 0;
    virtual HRESULT DataRead(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* records, int count) = 0;
    // The position module's status record in task memory (the caller frees it); the pointer is
    // written only on success.
    virtual HRESULT GetMotionModuleInfo(const sCOMMZel_NETWORK_INFO& destination, int offset,
                                        sCOMMZel_MOTION_MODULE_INFO** ppInfo)
    {
        return E_NOTIMPL;
    }
    // Writes of memory records: the plain write and the debug write of the online services.
    virtual HRESULT DataWrite(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* records, int count)
    {
        return E_NOTIMPL;
    }
    virtual HRESULT DebugWrite(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* records, int count)
    {
        return E_NOTIMPL;
    }
    virtual void Close() = 0;
};

// The connection host's ICommZel for the access point, in the worker's own apartment.
std::unique_ptr<IPdPanelLink> PdMakeHostPanelLink(const GUID& hostClass, const CString& accessPoint);
// The same for the project's current access point and host class.
std::unique_ptr<IPdPanelLink> PdMakeProjectPanelLink();

class CPanelPoller
{
public:
    using LinkMaker = std::function<std::unique_ptr<IPdPanelLink>()>;
    // One cycle on the worker's thread; what it answers becomes the status.
    using Cycle = std::function<HRESULT(IPdPanelLink&)>;

    CPanelPoller(LinkMaker makeLink, int nPeriodMs, UINT nMessage);
    ~CPanelPoller();
    CPanelPoller(const CPanelPoller&) = delete;
    CPanelPoller& operator=(const CPanelPoller&) = delete;

    // Starts the worker posting to `hNotify` (wParam 0, lParam 0); FALSE when it runs already.
    // A connection that does not open ends the worker after one message with its status.
    BOOL Start(HWND hNotify, Cycle cycle);
    // Ends the worker: it leaves its wait at once and ends after a cycle in progress.
    void Stop();
    BOOL IsRunning() const { return m_bRunning.load(); }
    HRESULT GetStatus() const { return m_hrStatus.load(); }
    int GetCycleCount() const { return m_nCycles.load(); }
    int GetPeriod() const { return m_nPeriod; }
    void SetPeriod(int nPeriodMs) { m_nPeriod = nPeriodMs < 10 ? 10 : nPeriodMs; }

private:
    void Run(HWND hNotify, Cycle cycle);

    LinkMaker m_makeLink;
    int m_nPeriod;
    UINT m_nMessage;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::atomic<HRESULT> m_hrStatus{0};
    std::atomic<bool> m_bRunning{false};
    std::atomic<int> m_nCycles{0};
    std::thread m_worker;
};
