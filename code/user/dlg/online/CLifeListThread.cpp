// The network station search and its progress dialog.
#include <Online/CLifeListThread.h>

#include <Online/PdOnlineUi.h>

#include <LinkeightInterfaces/CommZelRemote.h>

#include <Execgate/ExecCom.h>
#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <cstring>

#include <unistd.h>

// Searches a network for stations on a worker thread while a dialog shows the progress. The worker
// opens its link, waits for SetGo, searches, and puts records into queues under m_lock; posted
// messages tell the windows to fetch them. The dialog registers its window before it gives the go,
// and it closes when the worker posts the end of the search. Cancelling with an abort handle just
// signals the abort, so the dialog still waits for that message. The baud rate texts serve the
// dialog's caption.
LONG PdBaudRateTextId(LONG nBaudRate)
{
    switch (nBaudRate)
    {
    case 0:
    case 1:
        return 10680;
    case 2:
        return 10681;
    case 3:
        return 10686;
    case 4:
        return 10682;
    case 5:
        return 10688;
    case 6:
        return 10689;
    case 7:
        return 12505;
    case 8:
        return 12506;
    case 10:
        return 12507;
    case 11:
        return 12508;
    case 12:
        return 10684;
    case 100:
        return 10683;
    case 101:
        return 10685;
    case 102:
        return 10687;
    default:
        return 10663;
    }
}

namespace
{

// The connection server of the access point for the worker: the host's server for it, reached
// in the worker's apartment; where the program runs its server in process (no host registered)
// the program's own server, which serves every thread. That one is taken from the executive when
// the link is made, on the user-interface thread.
class HostSearchLink final : public IPdSearchLink
{
public:
    HostSearchLink(const GUID& hostClass, const CString& accessPoint) : m_class(hostClass), m_name(accessPoint)
    {
        // The reference obtained here is kept until the destructor. A failure leaves null, which
        // Open answers with E_NOINTERFACE when no host is registered.
        if (COM_GetConnectionServer(&m_pOwnServer) < 0)
            m_pOwnServer = nullptr;
    }
    ~HostSearchLink() override
    {
        Close();
        if (m_pOwnServer)
            m_pOwnServer->Release();
    }

    HRESULT Open() override
    {
        HRESULT hr = CoInitialize(nullptr);
        if (FAILED(hr))
            return hr;
        // Set after success alone, so that Close balances CoInitialize exactly when it took
        // effect.
        m_bInitialised = true;
        std::string program;
        if (SUCCEEDED(ZelGetLocalServerPath(m_class, &program)))
        {
            const std::u16string wide = ZelToUtf16(std::string_view(m_name.GetString(), m_name.GetLength()), CP_ACP);
            return CommZelConnectHost(wide.c_str(), std::string(), &m_pComm);
        }
        if (m_pOwnServer == nullptr)
            return E_NOINTERFACE;
        m_pComm = m_pOwnServer;
        // m_pComm gets a reference of its own, so Close can release it the same way in both cases
        // while m_pOwnServer stays valid for a later Open.
        m_pComm->AddRef();
        return S_OK;
    }

    HRESULT Search(int bAutoBaud, int bNewList, std::vector<sCOMMZel_DEVICE_LIFE_LIST>& found,
                   const std::function<void(const sCOMMZel_DEVICE&)>&) override
    {
        if (!m_pComm)
            return E_POINTER;
        sCOMMZel_DEVICE_LIFE_LIST* list = nullptr;
        LONG count = 0;
        const HRESULT hr = m_pComm->GetDeviceIdentities(bAutoBaud, bNewList, &list, &count);
        if (SUCCEEDED(hr) && list)
        {
            // A negative count is treated as zero. The records are copied before the array, which
            // the call allocated, is freed.
            found.assign(list, list + (count > 0 ? count : 0));
            CoTaskMemFree(list);
        }
        return hr;
    }

    // Has to run on the thread that called Open, because COM initialisation is counted per thread.
    // The server is released first, while the apartment still exists. Pointer and flag are
    // cleared, so the destructor's second call does nothing.
    void Close() override
    {
        if (m_pComm)
        {
            m_pComm->Release();
            m_pComm = nullptr;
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
    ICommZel* m_pComm = nullptr;
    ICommZel* m_pOwnServer = nullptr; // the program's own server, with a reference of ours
    bool m_bInitialised = false;
};

} // namespace

std::unique_ptr<IPdSearchLink> PdMakeHostSearchLink(const GUID& hostClass, const CString& accessPoint)
{
    return std::make_unique<HostSearchLink>(hostClass, accessPoint);
}

// --- the worker

CLifeListThread::CLifeListThread(std::unique_ptr<IPdSearchLink> pLink, BOOL bEthernet) : m_pLink(std::move(pLink))
{
    m_bNewList = bEthernet ? 1 : 0;
}

CLifeListThread::~CLifeListThread()
{
    Stop();
}

// Returns FALSE without a link or while an earlier worker has not been joined. m_bSearching is
// raised before the thread exists, so a WaitForIdle right after Start waits for the set-up too.
BOOL CLifeListThread::Start()
{
    if (m_worker.joinable() || !m_pLink)
        return FALSE;
    m_bSearching = true; // the set-up counts as the first step of the search
    m_worker = std::thread([this] { Run(); });
    return TRUE;
}

void CLifeListThread::SetNotifyWindow(HWND hWnd)
{
    // Store first, then test m_bEnded; Run sets m_bEnded first and then takes the handle.
    // Whichever thread comes second sees the other's write, and the exchange lets just one of them
    // post.
    m_hNotifyWnd.store(hWnd);
    // A worker that could not set itself up before the dialog was there still tells it.
    if (hWnd && m_bEnded.load())
        Notify(m_hNotifyWnd.exchange(nullptr), WM_PD_SEARCH_DONE);
}

void CLifeListThread::SetGo()
{
    {
        // Changing the flags under the lock keeps the worker from missing the wake between its
        // test and its sleep. m_bSearching goes up here, not in the worker, so that WaitForIdle
        // cannot report idle before the worker has woken.
        std::lock_guard guard(m_lock);
        m_bGo = true;
        m_bSearching = true;
    }
    m_wake.notify_all();
}

// The stop flag is looked at between searches, so the join lasts until a running Search returns.
// Calling it again is harmless, but the worker itself must not call it.
void CLifeListThread::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

BOOL CLifeListThread::WaitForIdle(int nMilliseconds)
{
    std::unique_lock lock(m_lock);
    // FALSE means the time ran out with the search still on. The worker and the idle waiters share
    // m_wake, which is why it is signalled with notify_all.
    return m_wake.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [this] { return !m_bSearching.load(); });
}

void CLifeListThread::Notify(HWND hWnd, UINT nMsg)
{
    if (hWnd)
        ZelWindowTable::Post(hWnd, nMsg, 0, 0);
}

// Hands out the oldest record, or returns FALSE and leaves the argument untouched when the queue
// is empty.
BOOL CLifeListThread::TakeProgress(sCOMMZel_DEVICE& record)
{
    std::lock_guard guard(m_lock);
    if (m_progress.empty())
        return FALSE;
    record = m_progress.front();
    m_progress.pop_front();
    return TRUE;
}

BOOL CLifeListThread::TakeStation(sCOMMZel_DEVICE_LIFE_LIST& record)
{
    std::lock_guard guard(m_lock);
    if (m_stations.empty())
        return FALSE;
    record = m_stations.front();
    m_stations.pop_front();
    return TRUE;
}

void CLifeListThread::Run()
{
    const HRESULT opened = m_pLink->Open();
    if (FAILED(opened))
    {
        // The search cannot run: the result says why, and the dialog is told all the same.
        m_hrResult = opened;
        m_pLink->Close();
        m_bEnded = true;
        {
            std::lock_guard guard(m_lock);
            m_bSearching = false;
            m_bGo = false;
        }
        m_wake.notify_all();
        Notify(m_hNotifyWnd.exchange(nullptr), WM_PD_SEARCH_DONE);
        return;
    }
    {
        std::lock_guard guard(m_lock);
        // SetGo may have come while the link was opening; then the search is already due and must
        // not look idle.
        if (!m_bGo)
            m_bSearching = false;
    }
    m_wake.notify_all();
    for (;;)
    {
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_bStop.load() || m_bGo.load(); });
            // Stop wins when both flags are set, so a pending go is dropped.
            if (m_bStop)
                break;
        }
        m_hrResult = 0;
        std::vector<sCOMMZel_DEVICE_LIFE_LIST> found;
        // The lock is not held during the search, so the dialog can take records while it runs.
        // The callback releases it again before posting.
        const HRESULT hr = m_pLink->Search(m_bAutoBaud.load(), m_bNewList.load(), found,
                                           [this](const sCOMMZel_DEVICE& record)
                                           {
                                               {
                                                   std::lock_guard guard(m_lock);
                                                   m_progress.push_back(record);
                                               }
                                               // The handle is read but left in place here, since
                                               // the end message still needs it.
                                               Notify(m_hNotifyWnd.load(), WM_PD_SEARCH_RECORDS);
                                           });
        m_hrResult = hr;
        m_nCount = SUCCEEDED(hr) ? static_cast<int>(found.size()) : 0;
        if (!found.empty())
        {
            {
                std::lock_guard guard(m_lock);
                // Stations are appended, so those not yet taken from an earlier search stay ahead
                // of the new ones.
                m_stations.insert(m_stations.end(), found.begin(), found.end());
            }
            Notify(m_hStationWnd.load(), WM_PD_SEARCH_RECORDS);
        }
        {
            std::lock_guard guard(m_lock);
            m_bGo = false;
            m_bSearching = false;
        }
        m_wake.notify_all();
        // The result, the count and the stations are in place before this message goes out. Taking
        // the handle away limits it to one message per SetNotifyWindow; a further search has to
        // name its window again.
        Notify(m_hNotifyWnd.exchange(nullptr), WM_PD_SEARCH_DONE);
    }
    m_pLink->Close();
}

// --- the progress dialog

CLifeListCancelDlg::CLifeListCancelDlg(CLifeListThread& thread, BOOL bEthernet, CWnd* pParent)
    : CDialog(bEthernet ? 669 : 668, pParent), m_thread(thread), m_bEthernet(bEthernet)
{
}

void CLifeListCancelDlg::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    QLabel* line = PdOnlineLabel(pDialog, 3967);
    line->setAlignment(Qt::AlignCenter);
    line->setMinimumWidth(260);
    layout->addWidget(line);
    QPushButton* cancel = PdOnlineButton(pDialog, IDCANCEL);
    // Stays disabled until OnProgress receives a first suitable record.
    cancel->setEnabled(false);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    OnMessage(WM_PD_SEARCH_DONE,
              [this](WPARAM, LPARAM)
              {
                  OnSearchDone();
                  return LRESULT(0);
              });
    OnMessage(WM_PD_SEARCH_RECORDS,
              [this](WPARAM, LPARAM)
              {
                  sCOMMZel_DEVICE record{};
                  // One message may find several records waiting; the messages posted for the
                  // others then find the queue empty.
                  while (m_thread.TakeProgress(record))
                      OnProgress(record);
                  return LRESULT(0);
              });
}

BOOL CLifeListCancelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdOnlineServices& online = PdOnline();
    PdSetCaption(*this, 13967);
    PdSetItemTextId(*this, IDCANCEL, 4731);
    m_strProgress = PdOnlineText(13968);
    if (!m_bEthernet)
    {
        sCOMMZel_AP_DATA access{};
        // Device type 6 keeps the fixed caption; for other types OnProgress puts the baud rate
        // there.
        if (online.GetAccessPointData(access) >= 0)
            m_bRemoteService = access.m_eDeviceType == 6;
    }
    online.Advise(GetSafeHwnd());
    online.GetAbortHandle(static_cast<unsigned long>(getpid()), m_hAbort);
    // The window has to be known before the go, or a very short search could end with nobody to
    // tell. The abort handle is fetched earlier still, so OnCancel has it once the search runs.
    m_thread.SetNotifyWindow(GetSafeHwnd());
    m_thread.SetGo();
    PdSetItemText(*this, 3967, m_strProgress);
    return TRUE;
}

void CLifeListCancelDlg::OnProgress(const sCOMMZel_DEVICE& record)
{
    if (m_bEthernet)
    {
        // The address field need not end in a zero byte: strnlen stops after 32 characters.
        m_strProgress = PdFormatText(
            PdOnlineText(13972),
            CString(std::string(record.m_sEthernetInfo.m_szIPAddress, strnlen(record.m_sEthernetInfo.m_szIPAddress, 32))
                        .c_str()));
        PdEnableItem(*this, IDCANCEL, TRUE);
    }
    else
    {
        // A record with this flag changes the line but does not enable Cancel; one that came
        // before may already have done so.
        if (record.m_bIsQnDOS)
        {
            m_strProgress = PdOnlineText(13969);
        }
        else
        {
            m_strProgress = PdFormatInt(PdOnlineText(13970), record.m_nAddr);
            PdEnableItem(*this, IDCANCEL, TRUE);
        }
        if (m_bRemoteService)
            PdSetCaption(*this, 13967);
        else if (QWidget* w = GetWidget())
            w->setWindowTitle(
                ZelQString(PdFormatText(PdOnlineText(13971), PdOnlineText(PdBaudRateTextId(record.m_eBaudRate)))));
    }
    PdSetItemText(*this, 3967, m_strProgress);
}

void CLifeListCancelDlg::OnCancel()
{
    m_bCancelled = TRUE;
    if (m_hAbort)
    {
        PdOnline().SignalAbort(m_hAbort);
        // With the handle cleared, a second cancel no longer waits for the worker but takes the
        // path below and closes at once. The same happens when no abort handle was obtained.
        m_hAbort = 0;
        return; // the dialog ends when the worker says the search ended
    }
    PdOnline().UnAdvise(GetSafeHwnd());
    CDialog::OnCancel();
}

void CLifeListCancelDlg::OnSearchDone()
{
    // A second end message must not end the dialog twice.
    if (m_bDone)
        return;
    m_bDone = TRUE;
    PdOnline().UnAdvise(GetSafeHwnd());
    // A cancelled search reports IDCANCEL even if it ran to its end before the abort took hold.
    EndDialog(m_bCancelled ? IDCANCEL : IDOK);
}
