// The host process's server: socket, access points, workers and events.
#include "CCommZelHostThrd.h"

#include <com/LocalServer.h>
#include <com/ZelComObject.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <future>

#include <fcntl.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct CCommZelHostThrd::Connection
{
    int fd = -1;
    LONG pid = 0;
    std::mutex writeLock;
    std::shared_ptr<CCommZelAptThrd> point;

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
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST*) override { return S_OK; }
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

struct CCommZelHostThrd::CCommZelAptThrd
{
    std::string key;
    std::u16string name;
    CComPtr<ICommZel> server;
    CCommZelHostEventSink* sink = nullptr;
    DWORD cookie = 0;
    std::shared_ptr<Connection> current;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stop = false;
    int clients = 0;
    std::thread worker;
};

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
    std::map<std::string, std::shared_ptr<CCommZelAptThrd>> points;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        points.swap(m_points);
    }
    for (auto& [key, point] : points)
        RemoveApartment(point);
    if (m_listenFd >= 0)
    {
        ::unlink(m_options.socketPath.c_str());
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
    const HRESULT hr = ZelListenLocalServer(m_options.socketPath, &m_listenFd, &m_lockFd);
    if (hr != S_OK)
        return hr;
    if (::pipe2(m_wakeFd, O_CLOEXEC) != 0)
        return E_FAIL;
    auto idleSince = std::chrono::steady_clock::now();
    while (!m_bStop)
    {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, 20);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_nConnections > 0)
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
    ::unlink(m_options.socketPath.c_str());
    ::close(m_listenFd);
    m_listenFd = -1;
    return S_OK;
}

std::shared_ptr<CCommZelHostThrd::CCommZelAptThrd> CCommZelHostThrd::GetAccessInterface(const std::u16string& name, HRESULT* status)
{
    const std::string key = KeyOf(name);
    std::shared_ptr<CCommZelAptThrd> point;
    bool created = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_points.find(key);
        if (it == m_points.end())
        {
            point = std::make_shared<CCommZelAptThrd>();
            point->key = key;
            point->name = name;
            m_points[key] = point;
            point->worker = std::thread([point] { Work(point); });
            created = true;
        }
        else
            point = it->second;
        ++point->clients;
    }
    if (!created)
    {
        *status = S_OK;
        return point;
    }
    // The server is made on its own worker thread, where all its calls will run.
    std::promise<HRESULT> done;
    auto result = done.get_future();
    Post(point,
         [this, point, &done]
         {
             HRESULT hr = m_options.creator(&point->server);
             if (SUCCEEDED(hr))
                 hr = point->server->SetAccessPointByName(point->name.c_str());
             if (SUCCEEDED(hr))
             {
                 point->sink = new CCommZelHostEventSink;
                 point->sink->AddRef();
                 point->sink->m_current = &point->current;
                 CComPtr<IConnectionPointContainer> container;
                 CComPtr<IConnectionPoint> cp;
                 if (SUCCEEDED(point->server->QueryInterface(IConnectionPointContainer::iid,
                                                             reinterpret_cast<void**>(&container))) &&
                     SUCCEEDED(container->FindConnectionPoint(INotifyZel::iid, &cp)))
                     cp->Advise(point->sink, &point->cookie);
             }
             done.set_value(hr);
         });
    *status = result.get();
    return point;
}

void CCommZelHostThrd::RemoveApartment(const std::shared_ptr<CCommZelAptThrd>& point)
{
    // The worker runs what is queued, then releases the server on its own thread and ends.
    {
        std::lock_guard<std::mutex> hold(point->lock);
        point->stop = true;
    }
    point->wake.notify_all();
    if (point->worker.joinable())
        point->worker.join();
}

void CCommZelHostThrd::Post(const std::shared_ptr<CCommZelAptThrd>& point, std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(point->lock);
        point->queue.push_back(std::move(job));
    }
    point->wake.notify_all();
}

void CCommZelHostThrd::Work(std::shared_ptr<CCommZelAptThrd> point)
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(point->lock);
            point->wake.wait(hold, [&] { return point->stop || !point->queue.empty(); });
            if (point->queue.empty())
                break;
            job = std::move(point->queue.front());
            point->queue.pop_front();
        }
        job();
    }
    // The server goes on the thread that made it.
    if (point->server != nullptr && point->cookie != 0)
    {
        CComPtr<IConnectionPointContainer> container;
        CComPtr<IConnectionPoint> cp;
        if (SUCCEEDED(point->server->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container))) &&
            SUCCEEDED(container->FindConnectionPoint(INotifyZel::iid, &cp)))
            cp->Unadvise(point->cookie);
    }
    if (point->server != nullptr)
        point->server->CloseAllDevices(-1);
    point->server.Release();
    if (point->sink != nullptr)
        point->sink->Release();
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
                connection->point = GetAccessInterface(name, &hr);
                if (SUCCEEDED(hr))
                {
                    std::promise<void> added;
                    Post(connection->point,
                         [point = connection->point, pid = connection->pid, &added]
                         {
                             point->server->AddProcessID(pid);
                             added.set_value();
                         });
                    added.get_future().wait();
                }
            }
            w.Long(hr);
            reply.payload = std::move(w.Data());
            if (!connection->Send(reply) || FAILED(hr))
                break;
            continue;
        }
        auto point = connection->point;
        Post(point,
             [point, connection, call = std::move(frame)]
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
                     CommZelStubDispatch(point->server, call.method, call.payload, connection->pid, &reply.payload);
                     point->current.reset();
                 }
                 connection->Send(reply);
             });
    }
    Leave(connection);
}

void CCommZelHostThrd::Leave(const std::shared_ptr<Connection>& connection)
{
    ::shutdown(connection->fd, SHUT_RDWR);
    if (auto point = connection->point)
    {
        // After the calls it queued, the process's entries go: what a client held when it
        // ended or was killed does not stay held.
        std::promise<void> left;
        Post(point,
             [point, pid = connection->pid, &left]
             {
                 if (point->server != nullptr)
                 {
                     point->server->DelProcessID(pid);
                     point->server->CloseAllDevices(pid);
                 }
                 left.set_value();
             });
        left.get_future().wait();
        bool last = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            last = --point->clients == 0;
            if (last)
                m_points.erase(point->key);
        }
        if (last)
            RemoveApartment(point);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_open.erase(connection->fd);
    ::close(connection->fd);
    --m_nConnections;
}
