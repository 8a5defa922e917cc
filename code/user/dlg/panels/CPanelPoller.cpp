// The polling worker the online panels share, and its connection through the connection host.
#include <Panels/CPanelPoller.h>

#include <Online/PdOnlineServices.h>

#include <Execgate/ExecPrj.h>

#include <LinkeightInterfaces/CommZelRemote.h>

#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>
#include <win/CodePage.h>

#include <chrono>

#include <unistd.h>

// --- the connection

namespace
{

// Runs a panel's periodic work on a thread of its own, with a connection opened, used and closed
// on that thread. Run makes the link, opens it, then alternates between waiting one period and
// calling the cycle, posting a message after each; a failed Open posts once and ends the thread.
// HostPanelLink finds the connection server and passes calls on to it. Stop wakes the wait and
// joins; Start needs it before a second run, even when the thread has ended itself.
class HostPanelLink final : public IPdPanelLink
{
public:
    HostPanelLink(const GUID& hostClass, const CString& accessPoint) : m_class(hostClass), m_name(accessPoint) {}
    ~HostPanelLink() override { Close(); }

    // The host process's connection server when the class registry names the host program (as
    // the executive connects), else the connection server of the registered class in this
    // thread's apartment, each on the access point.
    HRESULT Open() override
    {
        HRESULT hr = CoInitialize(nullptr);
        if (FAILED(hr))
            return hr;
        // CoInitialize counts per thread, and S_FALSE counts as well, so each success needs one
        // CoUninitialize, on the same thread.
        m_bInitialised = true;
        const std::u16string wide = ZelToUtf16(std::string_view(m_name.GetString(), m_name.GetLength()), CP_ACP);
        CLSID hostClass{};
        std::string program;
        hr = ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &hostClass);
        if (SUCCEEDED(hr))
            hr = ZelGetLocalServerPath(hostClass, &program);
        // Only a failed lookup leads to the else branch; a failed connect to the host program is
        // returned as it is.
        if (SUCCEEDED(hr))
        {
            hr = CommZelConnectHost(wide.c_str(), std::string(), &m_pComm);
        }
        else
        {
            hr = CoCreateInstance(m_class, nullptr, CLSCTX_ALL, ICommZelHost::iid, reinterpret_cast<void**>(&m_pHost));
            if (SUCCEEDED(hr) && m_pHost)
            {
                hr = m_pHost->QueryAccessInterface(reinterpret_cast<const WCHAR*>(wide.c_str()),
                                                   static_cast<LONG>(getpid()), ICommZel::iid,
                                                   reinterpret_cast<void**>(&m_pComm));
            }
            else
            {
                CLSID serverClass{};
                hr = ZelClsidFromProgId(COMMZEL_PROGID_INDEPENDENT, &serverClass);
                if (SUCCEEDED(hr))
                    hr = CoCreateInstance(serverClass, nullptr, CLSCTX_INPROC_SERVER, ICommZel::iid,
                                          reinterpret_cast<void**>(&m_pComm));
                // If this fails, m_pComm stays set and is released by Close.
                if (SUCCEEDED(hr) && m_pComm)
                    hr = m_pComm->SetAccessPointByName(reinterpret_cast<const WCHAR*>(wide.c_str()));
            }
        }
        // A success without an interface becomes an error, so after a successful Open m_pComm is
        // set.
        if (SUCCEEDED(hr) && !m_pComm)
            hr = E_POINTER;
        return hr;
    }

    HRESULT DataRead(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* records, int count) override
    {
        if (!m_pComm)
            return E_POINTER;
        return m_pComm->DataRead(destination, records, count);
    }

    HRESULT GetMotionModuleInfo(const sCOMMZel_NETWORK_INFO& destination, int offset,
                                sCOMMZel_MOTION_MODULE_INFO** ppInfo) override
    {
        if (!m_pComm)
            return E_POINTER;
        return m_pComm->GetMotionModuleInfo(destination, offset, ppInfo);
    }

    HRESULT DataWrite(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* records, int count) override
    {
        if (!m_pComm)
            return E_POINTER;
        return m_pComm->DataWrite(destination, records, count);
    }

    HRESULT DebugWrite(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* records, int count) override
    {
        if (!m_pComm)
            return E_POINTER;
        return m_pComm->DebugWrite(destination, records, count);
    }

    // Interfaces go before CoUninitialize ends the apartment they were obtained in. Cleared
    // pointers and flag make a second Close do nothing, as when the destructor follows Run's own
    // call.
    void Close() override
    {
        if (m_pComm)
        {
            m_pComm->Release();
            m_pComm = nullptr;
        }
        if (m_pHost)
        {
            m_pHost->Release();
            m_pHost = nullptr;
        }
        if (m_bInitialised)
        {
            CoUninitialize();
            m_bInitialised = false;
        }
    }

private:
    GUID m_class;
    CString m_name;
    ICommZelHost* m_pHost = nullptr;
    ICommZel* m_pComm = nullptr;
    bool m_bInitialised = false;
};

} // namespace

std::unique_ptr<IPdPanelLink> PdMakeHostPanelLink(const GUID& hostClass, const CString& accessPoint)
{
    return std::make_unique<HostPanelLink>(hostClass, accessPoint);
}

std::unique_ptr<IPdPanelLink> PdMakeProjectPanelLink()
{
    GUID host{};
    PRJ_GetCommZelHostGUID(host);
    CString name;
    PdOnline().GetAccessPointName(name);
    return PdMakeHostPanelLink(host, name);
}

// --- the worker

CPanelPoller::CPanelPoller(LinkMaker makeLink, int nPeriodMs, UINT nMessage)
    : m_makeLink(std::move(makeLink)), m_nPeriod(nPeriodMs < 10 ? 10 : nPeriodMs), m_nMessage(nMessage)
{
}

CPanelPoller::~CPanelPoller()
{
    Stop();
}

BOOL CPanelPoller::Start(HWND hNotify, Cycle cycle)
{
    if (m_worker.joinable() || !m_makeLink || !cycle)
        return FALSE;
    {
        std::lock_guard guard(m_lock);
        // Clears the flag an earlier Stop left, or the new worker would quit at its first wait.
        m_bStop = false;
    }
    // Set before the thread exists, so it cannot overwrite the status of a failed Open.
    m_hrStatus = 0;
    m_bRunning = true;
    m_worker = std::thread([this, hNotify, cycle = std::move(cycle)] { Run(hNotify, cycle); });
    return TRUE;
}

void CPanelPoller::Stop()
{
    {
        // Changing the flag under the lock keeps the notification from falling between the
        // worker's check and its sleep.
        std::lock_guard guard(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    // Waits for a cycle in progress, so the cycle itself must not call Stop.
    if (m_worker.joinable())
        m_worker.join();
    m_bRunning = false;
}

void CPanelPoller::Run(HWND hNotify, Cycle cycle)
{
    std::unique_ptr<IPdPanelLink> link = m_makeLink();
    HRESULT hr = link ? link->Open() : E_POINTER;
    if (FAILED(hr))
    {
        m_hrStatus = hr;
        ZelWindowTable::Post(hNotify, m_nMessage, 0, 0);
        if (link)
            link->Close();
        return;
    }
    for (;;)
    {
        {
            std::unique_lock lock(m_lock);
            // True means stop, false that the period has passed. The first cycle thus comes one
            // period after opening, and cycle time adds to the wait: 496 ms plus a 100 ms read
            // starts cycles about 596 ms apart.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(m_nPeriod), [this] { return m_bStop; }))
                break;
        }
        // A failed cycle does not end the loop; the next result replaces its status. m_lock is
        // free by now, so Stop can set its flag meanwhile.
        m_hrStatus = cycle(*link);
        ++m_nCycles;
        // Queued copies are dropped: a slow window takes only the newest news.
        ZelWindowTable::PostSingle(hNotify, m_nMessage, 0, 0);
    }
    link->Close();
}
