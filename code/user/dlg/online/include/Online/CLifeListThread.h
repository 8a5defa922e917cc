// The network station search: a worker with its own connection to the connection server,
// started by the Communications dialog, watched by a small modal progress dialog that can
// cancel it at any moment.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Sent by the worker to the progress dialog when a search has ended (also when the worker
// could not set itself up).
inline constexpr UINT WM_PD_SEARCH_DONE = 1099;
// Sent by the worker to its windows when records are waiting in its queues.
inline constexpr UINT WM_PD_SEARCH_RECORDS = 0x8051;

// The worker's own connection: opened on the worker's thread, searched there.
class IPdSearchLink
{
public:
    virtual ~IPdSearchLink() = default;
    // Opens the worker's own apartment and connection; a failure ends the worker.
    virtual HRESULT Open() = 0;
    // One search; progress records go to `progress` (on the worker's thread) as they come.
    virtual HRESULT Search(int bAutoBaud, int bNewList, std::vector<sCOMMZel_DEVICE_LIFE_LIST>& found,
                           const std::function<void(const sCOMMZel_DEVICE&)>& progress) = 0;
    virtual void Close() = 0;
};

// The connection host's ICommZel for the access point, in the worker's own apartment.
std::unique_ptr<IPdSearchLink> PdMakeHostSearchLink(const GUID& hostClass, const CString& accessPoint);

class CLifeListThread
{
public:
    // Search-all-baud-rates and new-device-list start as the search kind asks: a bus search
    // 0 and 0, an Ethernet search 0 and 1.
    CLifeListThread(std::unique_ptr<IPdSearchLink> pLink, BOOL bEthernet);
    // Stops and joins the worker.
    ~CLifeListThread();

    BOOL Start();
    void SetSearchAllBaudRates(int bAll) { m_bAutoBaud = bAll; }
    void SetNewDeviceList(int bNew) { m_bNewList = bNew; }
    void SetNotifyWindow(HWND hWnd);
    // Windows that take the found stations (the Communications dialog).
    void SetStationWindow(HWND hWnd) { m_hStationWnd.store(hWnd); }
    void SetGo();
    // Ends the worker's loop and waits for it.
    void Stop();
    // Waits until the current search ended (or the worker ended); FALSE on time-out.
    BOOL WaitForIdle(int nMilliseconds);
    int GetDeviceCount() const { return m_nCount.load(); }
    HRESULT GetResult() const { return m_hrResult.load(); }
    BOOL IsSearching() const { return m_bSearching.load(); }

    // The records the worker queued for the user-interface thread.
    BOOL TakeProgress(sCOMMZel_DEVICE& record);
    BOOL TakeStation(sCOMMZel_DEVICE_LIFE_LIST& record);

private:
    void Run();
    void Notify(HWND hWnd, UINT nMsg);

    std::unique_ptr<IPdSearchLink> m_pLink;
    std::atomic<int> m_bAutoBaud{0};
    std::atomic<int> m_bNewList{0};
    std::atomic<int> m_nCount{0};
    std::atomic<HRESULT> m_hrResult{0};
    std::atomic<HWND> m_hNotifyWnd{nullptr};
    std::atomic<HWND> m_hStationWnd{nullptr};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bGo{false};
    std::atomic<bool> m_bSearching{false};
    std::atomic<bool> m_bEnded{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<sCOMMZel_DEVICE> m_progress;
    std::deque<sCOMMZel_DEVICE_LIFE_LIST> m_stations;
    std::thread m_worker;
};

// The progress dialog of a search: Cancel (enabled by the first progress record) aborts the
// search, and the dialog ends when the worker says the search ended: IDOK, or IDCANCEL after
// Cancel.
class CLifeListCancelDlg : public CDialog
{
public:
    CLifeListCancelDlg(CLifeListThread& thread, BOOL bEthernet, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void CreateControls(QDialog* pDialog) override;
    void OnProgress(const sCOMMZel_DEVICE& record);
    void OnSearchDone();
    CString GetProgressText() const { return m_strProgress; }
    BOOL IsCancelled() const { return m_bCancelled; }

private:
    CLifeListThread& m_thread;
    BOOL m_bEthernet;
    BOOL m_bRemoteService = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bDone = FALSE;
    long m_hAbort = 0;
    CString m_strProgress;
};

// The TCP/IP variants: the same worker and dialog on an Ethernet access point.
class CEthernetLifeListThread final : public CLifeListThread
{
public:
    explicit CEthernetLifeListThread(std::unique_ptr<IPdSearchLink> pLink) : CLifeListThread(std::move(pLink), TRUE) {}
};

class CEthernetLifeListCancelDlg final : public CLifeListCancelDlg
{
public:
    CEthernetLifeListCancelDlg(CLifeListThread& thread, CWnd* pParent = nullptr)
        : CLifeListCancelDlg(thread, TRUE, pParent)
    {
    }
};

// The baud rate's text id (10663 for an unknown rate).
LONG PdBaudRateTextId(LONG nBaudRate);
