// The host process's server: socket, access points, workers and events.
#include "CCommZelHostThrd.h"

#include <com/LocalServer.h>
#include <com/ThreadQueue.h>
#include <com/ZelComObject.h>
#include <win/Sync.h>
#include <win/Time.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <future>
#include <map>

#include <fcntl.h>

#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

struct CCommZelHostThrd::Connection
{
    int fd = -1;
    LONG pid = 0;
    std::mutex writeLock;
    std::shared_ptr<CCommZelAptThrd> point;
    // The windows and threads this client advised and has not unadvised, so that they go
    // when the client does (used on the apartment's thread only).
    std::vector<LONG_PTR> advised;

    bool Send(const ZelFrame& frame)
    {
        std::lock_guard<std::mutex> hold(writeLock);
        return ZelSendFrame(fd, frame);
    }
};

// Passes the connection server's events to the client whose call runs now.
class CCommZelHostEventSink final : public ZelComObject<CCommZelHostEventSink, INotifyZel>
{
public:
    std::shared_ptr<CCommZelHostThrd::Connection>* m_current = nullptr;

    HRESULT FoundStation(sCOMMZel_DEVICE* p) override { return Device(kCommRemoteEventFoundStation, p); }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST* p) override
    {
        if (p == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Bytes(p, sizeof *p);
        return Send(kCommRemoteEventStationData, w);
    }
    HRESULT UpdateAddress(sCOMMZel_DEVICE* p) override { return Device(kCommRemoteEventUpdateAddress, p); }
    HRESULT TransferTotal(int* p) override { return Count(kCommRemoteEventTransferTotal, p); }
    HRESULT Transferred(int* p) override { return Count(kCommRemoteEventTransferred, p); }

private:
    HRESULT Count(WORD method, const int* p)
    {
        ZelWireWriter w;
        w.Long(p != nullptr ? *p : 0);
        return Send(method, w);
    }
    HRESULT Device(WORD method, const sCOMMZel_DEVICE* p)
    {
        if (p == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Bytes(p, sizeof *p);
        return Send(method, w);
    }
    HRESULT Send(WORD method, ZelWireWriter& w)
    {
        if (m_current == nullptr || *m_current == nullptr)
            return S_OK;
        ZelFrame frame;
        frame.kind = kZelFrameEvent;
        frame.method = method;
        frame.payload = std::move(w.Data());
        (*m_current)->Send(frame);
        return S_OK;
    }
};

// One access point: a worker thread that owns the connection server, runs every call of
// its clients in arrival order and serves the thread commands ID_HOST_ADD_PROCESS and
// ID_HOST_DEL_PROCESS (the latter posted by the server's process watch).
class CCommZelHostThrd::CCommZelAptThrd
{
public:
    std::string key;
    std::u16string name;
    CComPtr<ICommZel> server;
    CCommZelHostEventSink* sink = nullptr;
    DWORD cookie = 0;
    std::shared_ptr<Connection> current;
    int clients = 0; // guarded by the host's lock
    // The open connections of each client process (guarded by the host's lock): a process
    // often has several (one per status thread), and what it holds goes with its last one.
    std::map<LONG, int> processConnections;
    // The server's abort event, for the connections' readers to signal beside a running
    // call; 0 while there is no server.
    std::atomic<LONG_PTR> abortHandle{0};
    // Readable (hung up) once the apartment's thread has ended; -1 when none could be made.
    int doneFd = -1;

    CCommZelAptThrd();
    ~CCommZelAptThrd();
    CCommZelAptThrd(const CCommZelAptThrd&) = delete;
    CCommZelAptThrd& operator=(const CCommZelAptThrd&) = delete;

    // Starts the worker, which makes the server; waits until it is ready. The status of the
    // set-up (creation, access point) is the result.
    HRESULT Start(const ServerCreator& creator);
    // The interface `riid` of the server; E_NOINTERFACE when the apartment has none.
    HRESULT GetInterface(REFIID riid, void** ppv);
    // Registers a client process with the server, after whatever is queued.
    BOOL PostProcessID(LONG pid) { return PostThreadMessage(ThreadId(), ZEL_WM_COMMAND, ID_HOST_ADD_PROCESS, pid); }
    // False when the apartment has ended: the job does not run.
    bool Post(std::function<void()> job);
    // Runs the job on the calling thread when the apartment is idle (nothing queued, nothing
    // running), one job at a time with the worker's; else queues it as Post does.
    bool RunOrPost(std::function<void()> job);
    // Ends the worker after what is queued; the server goes on the worker's thread.
    void Quit();
    DWORD ThreadId()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_threadId;
    }

private:
    void ThreadProc();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_bRunning = false; // a job runs, on the worker or on a connection's thread
    bool m_bStop = false;
    DWORD m_threadId = 0;
    std::thread m_worker;
    HRESULT m_status = S_OK;
    std::once_flag m_started;
    std::promise<HRESULT> m_ready;
    // The writing end of the done pipe, closed when the thread ends.
    int m_doneWrite = -1;
    std::mutex m_joinLock;
};

CCommZelHostThrd::CCommZelAptThrd::CCommZelAptThrd()
{
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) == 0)
    {
        doneFd = fds[0];
        m_doneWrite = fds[1];
    }
}

CCommZelHostThrd::CCommZelAptThrd::~CCommZelAptThrd()
{
    if (m_doneWrite >= 0)
        ::close(m_doneWrite);
    if (doneFd >= 0)
        ::close(doneFd);
}

namespace
{

// Access point names compare without case.
std::string KeyOf(const std::u16string& name)
{
    std::string key;
    for (char16_t c : name)
    {
        if (c < 128)
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        else
        {
            key.push_back(static_cast<char>(0x80 | (c >> 8)));
            key.push_back(static_cast<char>(c & 0xFF));
        }
    }
    return key;
}

HRESULT CreateRegistered(ICommZel** pp)
{
    return CoCreateInstance(CLSID_CommZel, nullptr, CLSCTX_INPROC_SERVER, ICommZel::iid, reinterpret_cast<void**>(pp));
}

} // namespace

CCommZelHostThrd::CCommZelHostThrd(Options options) : m_options(std::move(options))
{
    if (!m_options.creator)
        m_options.creator = CreateRegistered;
    // Made before any thread can reach the host: Stop, from another thread, writes to it.
    if (::pipe2(m_wakeFd, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wakeFd[0] = m_wakeFd[1] = -1;
}

CCommZelHostThrd::~CCommZelHostThrd()
{
    Stop();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    QuitApartments();
    if (m_listenFd >= 0)
    {
        ZelRemoveLocalServerSocket(m_options.socketPath, m_lockFd);
        ::close(m_listenFd);
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    for (int fd : m_wakeFd)
        if (fd >= 0)
            ::close(fd);
}

void CCommZelHostThrd::Stop()
{
    m_bStop = true;
    if (m_hQuit != nullptr)
        SetEvent(m_hQuit);
    if (m_wakeFd[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd[1], &byte, 1);
    }
}

size_t CCommZelHostThrd::OpenAccessPoints() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_points.size();
}

HRESULT CCommZelHostThrd::Run()
{
    if (m_wakeFd[0] < 0)
        return E_FAIL;
    const HRESULT hr = ZelListenLocalServer(m_options.socketPath, &m_listenFd, &m_lockFd);
    if (hr != S_OK)
        return hr;
    RebuildWaitSet(false);
    auto idleSince = std::chrono::steady_clock::now();
    while (!m_bStop)
    {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // While the set is being made, the socket and the refresh pipe alone.
            if (m_bArmed)
                fds = m_waitSet;
            else
                fds = {{m_listenFd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        }
        const int ready = ::poll(fds.data(), fds.size(), 20);
        if (ready > 0 && (fds[1].revents & POLLIN) != 0)
        {
            // Refresh: the set has changed (or Stop was called); the next wait takes it up.
            char drain[64];
            while (::read(m_wakeFd[0], drain, sizeof drain) > 0)
            {
            }
        }
        for (size_t i = 2; ready > 0 && i < fds.size(); ++i)
            if ((fds[i].revents & (POLLIN | POLLHUP)) != 0)
                RemoveEndedApartment(fds[i].fd);
        // Asked to end: no new clients; the clients' connections close and then every
        // apartment ends (the destructor).
        if (m_hQuit != nullptr && WaitForSingleObject(m_hQuit, 0) == WAIT_OBJECT_0)
            break;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Only clients with an access point keep the host: a connection that never opens
            // one (a probe whether the host runs) does not.
            if (!m_points.empty())
                idleSince = std::chrono::steady_clock::now();
            else if (std::chrono::steady_clock::now() - idleSince >= std::chrono::milliseconds(m_options.idleMs))
                break;
        }
        if (ready <= 0 || (fds[0].revents & POLLIN) == 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Only this user's processes are served, and each one is known by the kernel's word.
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != ::getuid() ||
            credentials.pid <= 0)
        {
            ::close(fd);
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        connection->pid = credentials.pid;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            ++m_nConnections;
            m_open.insert(fd);
        }
        m_threads.emplace_back([this, connection] { Serve(connection); });
    }
    // Stop listening first, so that a new client starts a new host.
    ZelRemoveLocalServerSocket(m_options.socketPath, m_lockFd);
    {
        // The clients still leaving rebuild the wait set from it.
        std::lock_guard<std::mutex> hold(m_lock);
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    if (m_hDone != nullptr)
        SetEvent(m_hDone);
    return S_OK;
}

HRESULT CCommZelHostThrd::CCommZelAptThrd::Start(const ServerCreator& creator)
{
    std::call_once(m_started,
                   [&]
                   {
                       m_worker = std::thread([this] { ThreadProc(); });
                       // The server is made on the worker, where all its calls will run.
                       Post(
                           [this, &creator]
                           {
                               HRESULT hr = creator(&server);
                               if (SUCCEEDED(hr))
                               {
                                   server->SetHostThreadID(static_cast<LONG>(ThreadId()));
                                   hr = server->SetAccessPointByName(name.c_str());
                               }
                               LONG_PTR handle = 0;
                               if (SUCCEEDED(hr) && SUCCEEDED(server->GetAbortHandle(0, &handle)))
                                   abortHandle = handle;
                               if (SUCCEEDED(hr))
                               {
                                   sink = new CCommZelHostEventSink;
                                   sink->AddRef();
                                   sink->m_current = &current;
                                   CComPtr<IConnectionPointContainer> container;
                                   CComPtr<IConnectionPoint> cp;
                                   if (SUCCEEDED(server->QueryInterface(IConnectionPointContainer::iid,
                                                                        reinterpret_cast<void**>(&container))) &&
                                       SUCCEEDED(container->FindConnectionPoint(INotifyZel::iid, &cp)))
                                       cp->Advise(sink, &cookie);
                               }
                               m_ready.set_value(hr);
                           });
                       m_status = m_ready.get_future().get();
                   });
    return m_status;
}

HRESULT CCommZelHostThrd::CCommZelAptThrd::GetInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // The server is set before the ready promise is kept and does not change until the end.
    if (FAILED(m_status) || server == nullptr)
        return E_NOINTERFACE;
    return server->QueryInterface(riid, ppv);
}

bool CCommZelHostThrd::CCommZelAptThrd::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bStop)
            return false;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_all();
    return true;
}

bool CCommZelHostThrd::CCommZelAptThrd::RunOrPost(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bStop)
            return false;
        if (m_bRunning || !m_queue.empty() || m_threadId == 0)
        {
            m_queue.push_back(std::move(job));
            m_wake.notify_all();
            return true;
        }
        m_bRunning = true;
    }
    job();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bRunning = false;
        // What was queued meanwhile (and the worker's end) waited for this job.
        if (!m_queue.empty() || m_bStop)
            m_wake.notify_all();
    }
    return true;
}

void CCommZelHostThrd::CCommZelAptThrd::Quit()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    // Ended from more than one place (the host thread for an apartment that ended by itself,
    // the last client's leaving): one join.
    std::lock_guard<std::mutex> hold(m_joinLock);
    if (m_worker.joinable())
        m_worker.join();
}

void CCommZelHostThrd::CCommZelAptThrd::ThreadProc()
{
    const DWORD self = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_threadId = self;
    }
    // Thread commands run between the calls, in the order they arrive.
    ZelRegisterThreadQueue(self,
                           [this](UINT message, WPARAM wParam, LPARAM lParam)
                           {
                               if (message != ZEL_WM_COMMAND)
                                   return;
                               const auto command = static_cast<UINT>(wParam & 0xFFFF);
                               const auto pid = static_cast<LONG>(lParam);
                               if (command == ID_HOST_ADD_PROCESS)
                                   Post(
                                       [this, pid]
                                       {
                                           if (server != nullptr)
                                               server->AddProcessID(pid);
                                       });
                               else if (command == ID_HOST_DEL_PROCESS)
                                   Post(
                                       [this, pid]
                                       {
                                           if (server != nullptr)
                                               server->DelProcessID(pid);
                                       });
                           });
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [&] { return !m_bRunning && (m_bStop || !m_queue.empty()); });
            if (m_queue.empty())
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_bRunning = true;
        }
        job();
        std::lock_guard<std::mutex> hold(m_lock);
        m_bRunning = false;
    }
    ZelRevokeThreadQueue(self);
    // The server goes on the thread that made it.
    if (server != nullptr && cookie != 0)
    {
        CComPtr<IConnectionPointContainer> container;
        CComPtr<IConnectionPoint> cp;
        if (SUCCEEDED(server->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container))) &&
            SUCCEEDED(container->FindConnectionPoint(INotifyZel::iid, &cp)))
            cp->Unadvise(cookie);
    }
    abortHandle = 0;
    if (server != nullptr)
        server->CloseAllDevices(-1);
    server.Release();
    if (sink != nullptr)
        sink->Release();
    // Done: the host sees the pipe hang up.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_doneWrite >= 0)
        ::close(m_doneWrite);
    m_doneWrite = -1;
}

std::shared_ptr<CCommZelHostThrd::CCommZelAptThrd> CCommZelHostThrd::GetAccessInterface(const std::u16string& name,
                                                                                        bool* created)
{
    const std::string key = KeyOf(name);
    std::lock_guard<std::mutex> hold(m_lock);
    *created = false;
    auto it = m_points.find(key);
    if (it != m_points.end())
    {
        ++it->second->clients;
        return it->second;
    }
    *created = true;
    auto point = std::make_shared<CCommZelAptThrd>();
    point->key = key;
    point->name = name;
    point->clients = 1;
    m_points[key] = point;
    return point;
}

HRESULT CCommZelHostThrd::QueryAccessInterface(const std::u16string& name, LONG pid, REFIID riid, void** ppv,
                                               std::shared_ptr<CCommZelAptThrd>* apartment)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (name.empty())
        return E_INVALIDARG;
    bool created = false;
    auto point = GetAccessInterface(name, &created);
    if (created)
        RebuildWaitSet(true);
    if (apartment != nullptr)
    {
        *apartment = point;
        std::lock_guard<std::mutex> hold(m_lock);
        ++point->processConnections[pid];
    }
    HRESULT hr = point->Start(m_options.creator);
    if (SUCCEEDED(hr))
        hr = point->GetInterface(riid, ppv);
    if (SUCCEEDED(hr) && !point->PostProcessID(pid))
        hr = E_FAIL;
    return hr;
}

void CCommZelHostThrd::RemoveApartment(const std::shared_ptr<CCommZelAptThrd>& point)
{
    point->Quit();
}

void CCommZelHostThrd::QuitApartments()
{
    std::map<std::string, std::shared_ptr<CCommZelAptThrd>> points;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        points.swap(m_points);
    }
    RebuildWaitSet(false);
    for (auto& [key, point] : points)
        RemoveApartment(point);
}

void CCommZelHostThrd::EndApartmentThread(const std::shared_ptr<CCommZelAptThrd>& apartment)
{
    if (apartment != nullptr)
        apartment->Quit();
}

void CCommZelHostThrd::RebuildWaitSet(bool addition)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (addition)
    {
        m_bArmed = false;
        if (m_wakeFd[1] >= 0)
        {
            const char byte = 2;
            [[maybe_unused]] const ssize_t n = ::write(m_wakeFd[1], &byte, 1);
        }
    }
    m_waitSet.clear();
    m_waitSet.push_back({m_listenFd, POLLIN, 0});
    m_waitSet.push_back({m_wakeFd[0], POLLIN, 0});
    for (const auto& [key, point] : m_points)
        if (point->doneFd >= 0)
            m_waitSet.push_back({point->doneFd, POLLIN, 0});
    m_bArmed = true;
}

size_t CCommZelHostThrd::WaitSetSize() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_bArmed ? m_waitSet.size() : 0;
}

void CCommZelHostThrd::RemoveEndedApartment(int doneFd)
{
    std::shared_ptr<CCommZelAptThrd> ended;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto it = m_points.begin(); it != m_points.end(); ++it)
            if (it->second->doneFd == doneFd)
            {
                ended = it->second;
                m_points.erase(it);
                break;
            }
    }
    if (ended == nullptr)
        return;
    RebuildWaitSet(false);
    // Its clients' calls find it ended, and they leave.
    RemoveApartment(ended);
}

void CCommZelHostThrd::SetEvents(HANDLE hQuit, HANDLE hDone)
{
    m_hQuit = hQuit;
    m_hDone = hDone;
}

CCommZelHostSignals::CCommZelHostSignals(HANDLE hQuit)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_thread = std::thread(
        [this, set, hQuit]
        {
            while (!m_bStop)
            {
                const timespec wait{0, 100 * 1000 * 1000};
                if (sigtimedwait(&set, nullptr, &wait) > 0)
                    SetEvent(hQuit);
            }
        });
}

CCommZelHostSignals::~CCommZelHostSignals()
{
    m_bStop = true;
    m_thread.join();
}

HRESULT CCommZelHost::QueryAccessInterface(const WCHAR* pAccessPoint, LONG lhProcess, REFIID riid, void** ppvObject)
{
    if (m_pHost == nullptr)
        return E_FAIL;
    if (pAccessPoint == nullptr || ppvObject == nullptr)
        return E_POINTER;
    return m_pHost->QueryAccessInterface(std::u16string(pAccessPoint), lhProcess, riid, ppvObject);
}

void CCommZelHostThrd::Serve(std::shared_ptr<Connection> connection)
{
    ZelFrameDecoder decoder;
    ZelFrame frame;
    while (ZelReceiveFrame(connection->fd, decoder, &frame))
    {
        if (frame.kind != kZelFrameCall)
            break;
        if (connection->point == nullptr)
        {
            ZelFrame reply;
            reply.kind = kZelFrameReply;
            reply.method = frame.method;
            reply.callId = frame.callId;
            ZelWireWriter w;
            HRESULT hr = E_INVALIDARG;
            ZelWireReader r(frame.payload);
            std::u16string name;
            if (frame.method == kCommRemoteOpen && r.Text16(&name) && !name.empty())
            {
                // The caller is the process the kernel names for the socket, whatever the
                // request says.
                CComPtr<ICommZel> comm;
                hr = QueryAccessInterface(name, connection->pid, ICommZel::iid, reinterpret_cast<void**>(&comm),
                                          &connection->point);
            }
            w.Long(hr);
            reply.payload = std::move(w.Data());
            if (!connection->Send(reply) || FAILED(hr))
                break;
            continue;
        }
        auto point = connection->point;
        if (frame.method == kCommRemoteSignalAbort)
        {
            // Served here, beside the call it is meant to end.
            if (const LONG_PTR handle = point->abortHandle.load(); handle != 0)
                SetEvent(reinterpret_cast<HANDLE>(handle));
            continue;
        }
        // The semaphore calls touch nothing but the server's own table: they run on this
        // thread when the apartment is idle, in their turn, sparing the hand-over to the
        // apartment's thread and back. Every other call runs there, so that this thread goes
        // on reading the client's abort signal beside it.
        const bool here = frame.method == kCommRemoteLockSemaphore || frame.method == kCommRemoteUnlockSemaphore;
        auto job = [point, connection, call = std::move(frame)]
        {
            ZelFrame reply;
            reply.kind = kZelFrameReply;
            reply.method = call.method;
            reply.callId = call.callId;
            if (point->server == nullptr)
            {
                ZelWireWriter w;
                w.Long(E_FAIL);
                reply.payload = std::move(w.Data());
            }
            else
            {
                point->current = connection;
                const HRESULT hr =
                    CommZelStubDispatch(point->server, call.method, call.payload, connection->pid, &reply.payload);
                point->current.reset();
                if (SUCCEEDED(hr))
                    NoteAdvice(*connection, call);
            }
            connection->Send(reply);
        };
        const bool queued = here ? point->RunOrPost(std::move(job)) : point->Post(std::move(job));
        // An apartment that has ended answers nothing more: the client sees the host go.
        if (!queued)
            break;
    }
    Leave(connection);
}

void CCommZelHostThrd::NoteAdvice(Connection& connection, const ZelFrame& call)
{
    if (call.method != kCommRemoteAdvise && call.method != kCommRemoteUnadvise)
        return;
    ZelWireReader in(call.payload);
    const DWORD low = in.Dword(), high = in.Dword();
    if (!in.Ok())
        return;
    const auto value = static_cast<LONG_PTR>((static_cast<std::uint64_t>(high) << 32) | low);
    if (call.method == kCommRemoteAdvise)
    {
        connection.advised.push_back(value);
        return;
    }
    auto it = std::find(connection.advised.begin(), connection.advised.end(), value);
    if (it != connection.advised.end())
        connection.advised.erase(it);
}

void CCommZelHostThrd::Leave(const std::shared_ptr<Connection>& connection)
{
    ::shutdown(connection->fd, SHUT_RDWR);
    if (auto point = connection->point)
    {
        // After the calls it queued, the process's entries go with its last connection: what a
        // client held when it ended or was killed does not stay held, while a connection that
        // one of its threads closes leaves what its other connections hold.
        bool lastOfProcess = true;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto it = point->processConnections.find(connection->pid);
            if (it != point->processConnections.end() && --it->second > 0)
                lastOfProcess = false;
            else if (it != point->processConnections.end())
                point->processConnections.erase(it);
        }
        std::promise<void> left;
        const bool queued = point->Post(
            [point, connection, pid = connection->pid, lastOfProcess, &left]
            {
                if (point->server != nullptr)
                {
                    for (const LONG_PTR value : connection->advised)
                        point->server->Unadvise(value);
                    connection->advised.clear();
                    if (lastOfProcess)
                    {
                        point->server->DelProcessID(pid);
                        point->server->CloseAllDevices(pid);
                    }
                }
                left.set_value();
            });
        if (queued)
            left.get_future().wait();
        bool last = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            last = --point->clients == 0;
            auto it = m_points.find(point->key);
            if (last && it != m_points.end() && it->second == point)
                m_points.erase(it);
        }
        if (last)
        {
            RebuildWaitSet(false);
            RemoveApartment(point);
        }
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_open.erase(connection->fd);
    ::close(connection->fd);
    --m_nConnections;
}
