// The client side of ICommZel across processes: every call goes to the host as a frame and
// the calling thread reads the socket up to its reply, firing the events that come
// meanwhile at the sinks advised on the proxy; between calls a reader thread takes the
// events from the socket.
#include "CommZelAsi.h"
#include "CommZelMethods.h"

#include <LinkeightInterfaces/CommZelWindows.h>

#include <Featserver/IDeviceZelFeatures.h>

#include <com/LocalServer.h>
#include <com/ZelComObject.h>
#include <com/ZelEnumConnectionPoints.h>
#include <win/Sync.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace
{

using namespace commzel_wire;

// A proxy method made from its line in CommZelMethods.h; for an Own line, the call that the
// proxy's own method makes.
#define COMMZEL_PROXY_Made(id, name, params, args, ...)                                                                \
    HRESULT name params override                                                                                       \
    {                                                                                                                  \
        return Remote<id __VA_OPT__(, ) __VA_ARGS__> args;                                                             \
    }
#define COMMZEL_PROXY_Own(id, name, params, args, ...)                                                                 \
    HRESULT Remote##name params                                                                                        \
    {                                                                                                                  \
        return Remote<id __VA_OPT__(, ) __VA_ARGS__> args;                                                             \
    }
#define COMMZEL_PROXY_METHOD(id, iface, name, proxy, params, args, ...)                                                \
    COMMZEL_PROXY_##proxy(id, name, params, args __VA_OPT__(, ) __VA_ARGS__)

class CCommZelProxy final : public ZelComObject<CCommZelProxy, ICommZel, ICommZelUDM, ICommZelModem,
                                                ICommZelSilentModem, ICommZelAsi, IConnectionPointContainer>
{
public:
    CCommZelProxy(int fd, DWORD callTimeoutMs) : m_fd(fd), m_callTimeout(std::chrono::milliseconds(callTimeoutMs))
    {
        m_reader = std::thread([this] { ReadLoop(); });
    }
    ~CCommZelProxy() override
    {
        if (m_abortWatch.joinable())
        {
            SetEvent(m_hStopWatch);
            m_abortWatch.join();
        }
        if (m_hAbort != nullptr)
            CloseHandle(m_hAbort);
        if (m_hStopWatch != nullptr)
            CloseHandle(m_hStopWatch);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_bBroken = true;
        }
        m_callsIdle.notify_all();
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_reader.joinable())
            m_reader.join();
        ::close(m_fd);
    }

    // Sends one call and waits for its reply; the reply's status is returned and `in` reads
    // the rest. RPC_E_DISCONNECTED when the host is gone; RPC_E_TIMEOUT when it has said
    // nothing for the call timeout (the connection is then given up: a reply that came
    // later would belong to no call). The caller reads the socket itself while its call
    // runs (the reader thread hands it over between two of its reads and waits), so that a
    // reply wakes the caller directly; events that come meanwhile go to the sinks from here.
    HRESULT Call(WORD method, ZelWireWriter& request, std::vector<BYTE>* reply)
    {
        // A sink that calls the proxy while the call that fired it runs cannot be answered:
        // the host runs the calls of a client one after the other.
        if (m_callThread.load() == std::this_thread::get_id())
            return E_UNEXPECTED;
        std::lock_guard<std::mutex> one(m_callLock);
        ZelFrame frame;
        frame.kind = kZelFrameCall;
        frame.method = method;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_readerFree.wait(hold, [&] { return m_bBroken || !m_bReaderReading; });
            if (m_bBroken)
                return RPC_E_DISCONNECTED;
            frame.callId = ++m_nextCall;
            m_bCallActive = true;
            m_lastHeard = std::chrono::steady_clock::now();
        }
        m_callThread.store(std::this_thread::get_id());
        frame.payload = std::move(request.Data());
        ZelFrame answer;
        const HRESULT hr = Send(frame) ? AwaitReply(frame.callId, &answer) : RPC_E_DISCONNECTED;
        m_callThread.store(std::thread::id());
        {
            // The reader is not woken here: it looks again by itself (see ReadLoop).
            std::lock_guard<std::mutex> hold(m_lock);
            m_bCallActive = false;
        }
        if (hr != S_OK)
            return hr;
        *reply = std::move(answer.payload);
        if (reply->size() < 4)
            return RPC_E_DISCONNECTED;
        LONG status = 0;
        std::memcpy(&status, reply->data(), 4);
        reply->erase(reply->begin(), reply->begin() + 4);
        return status;
    }

    // Reads the socket (the calling thread owns its reading side) up to the reply of the
    // call, firing the events that come before it.
    HRESULT AwaitReply(DWORD callId, ZelFrame* reply)
    {
        for (;;)
        {
            ZelFrame frame;
            const ZelFrameDecoder::Result next = m_decoder.Next(&frame);
            if (next == ZelFrameDecoder::kBroken)
                return GiveUp(RPC_E_DISCONNECTED);
            if (next == ZelFrameDecoder::kFrame)
            {
                Heard();
                if (frame.kind == kZelFrameEvent)
                {
                    FireEvent(frame);
                    continue;
                }
                if (frame.kind != kZelFrameReply)
                    return GiveUp(RPC_E_DISCONNECTED);
                if (frame.callId != callId)
                    continue; // a late reply belongs to no call
                *reply = std::move(frame);
                FireBufferedEvents();
                return S_OK;
            }
            std::chrono::steady_clock::time_point deadline;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                deadline = m_lastHeard + m_callTimeout;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
            {
                ::shutdown(m_fd, SHUT_RDWR);
                return GiveUp(RPC_E_TIMEOUT);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            pollfd wait{m_fd, POLLIN, 0};
            const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left, 60000)));
            if (ready < 0 && errno != EINTR)
                return GiveUp(RPC_E_DISCONNECTED);
            if (ready <= 0)
                continue;
            BYTE buffer[16384];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0)
                return GiveUp(RPC_E_DISCONNECTED);
            m_decoder.Feed(buffer, static_cast<size_t>(n));
        }
    }

    // The events that came in one read with the reply go to the sinks before the socket is
    // handed back: the reader thread only wakes for what comes later.
    void FireBufferedEvents()
    {
        for (;;)
        {
            ZelFrame frame;
            const ZelFrameDecoder::Result next = m_decoder.Next(&frame);
            if (next == ZelFrameDecoder::kNeedMore)
                return;
            if (next == ZelFrameDecoder::kBroken)
            {
                GiveUp(RPC_E_DISCONNECTED);
                return;
            }
            Heard();
            if (frame.kind == kZelFrameEvent)
                FireEvent(frame);
            else if (frame.kind != kZelFrameReply)
            {
                GiveUp(RPC_E_DISCONNECTED);
                return;
            }
        }
    }

    void Heard()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_lastHeard = std::chrono::steady_clock::now();
    }

    HRESULT GiveUp(HRESULT hr)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_bBroken = true;
        }
        m_readerFree.notify_all();
        m_callsIdle.notify_all();
        return hr;
    }

    bool Send(const ZelFrame& frame)
    {
        std::lock_guard<std::mutex> hold(m_sendLock);
        return ZelSendFrame(m_fd, frame);
    }

    HRESULT Open(const char16_t* accessPoint)
    {
        ZelWireWriter w;
        w.Text16(accessPoint);
        std::vector<BYTE> reply;
        return Call(kCommRemoteOpen, w, &reply);
    }

    // The methods that cross to the host, each made from its line in CommZelMethods.h.
    COMMZEL_REMOTE_METHODS(COMMZEL_PROXY_METHOD)

    // The server's abort event lives in the host: the client gets an event of its own, and
    // signalling it signals the server's (a life list running in the host ends).
    HRESULT GetAbortHandle(LONG lProcessID, LONG_PTR* plAbortHandle) override
    {
        if (plAbortHandle == nullptr)
            return E_POINTER;
        const HRESULT hr = RemoteGetAbortHandle(lProcessID, plAbortHandle);
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> hold(m_abortLock);
        if (m_hAbort == nullptr)
        {
            m_hAbort = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            m_hStopWatch = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            if (m_hAbort == nullptr || m_hStopWatch == nullptr)
                return eCOMMZel_ERROR_NO_ABORT_HANDLE;
            m_abortWatch = std::thread([this] { WatchAbort(); });
        }
        *plAbortHandle = reinterpret_cast<LONG_PTR>(m_hAbort);
        return hr;
    }
    // The windows and threads are this process's: the host learns of the registration (so
    // that its server passes the events on) and the proxy delivers what the host sends.
    HRESULT Advise(LONG_PTR value) override
    {
        if (value == 0)
            return E_INVALIDARG;
        const HRESULT hr = RemoteAdvise(value);
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> hold(m_advisedLock);
        m_advised.push_back(value);
        return hr;
    }
    HRESULT Unadvise(LONG_PTR value) override
    {
        if (value == 0)
            return E_FAIL;
        const HRESULT hr = RemoteUnadvise(value);
        std::lock_guard<std::mutex> hold(m_advisedLock);
        auto it = std::find(m_advised.begin(), m_advised.end(), value);
        if (it != m_advised.end())
            m_advised.erase(it);
        return hr;
    }
    // The client list belongs to the host.
    HRESULT AddProcessID(LONG) override { return E_ACCESSDENIED; }
    HRESULT DelProcessID(LONG) override { return E_ACCESSDENIED; }
    HRESULT SetHostThreadID(LONG) override { return E_ACCESSDENIED; }
    // Server objects of the host do not cross the process boundary: the device feature
    // server (a reader of the feature file) is this process's own, the protocol server's
    // interfaces are not handed out.
    HRESULT GetServerObject(REFIID riid, void** ppObject) override
    {
        if (ppObject == nullptr || *ppObject != nullptr)
            return E_POINTER;
        if (riid != IDeviceZelFeatureServer::iid)
            return E_NOINTERFACE;
        const HRESULT hr = CoCreateInstance(CLSID_DeviceZelFeatureServer, nullptr, CLSCTX_INPROC_SERVER,
                                            IDeviceZelFeatureServer::iid, ppObject);
        return FAILED(hr) ? E_NOINTERFACE : hr;
    }
    // ICommZelAsi: the exchange runs here, each step a request through the socket.
    HRESULT GetASiMasterVersion(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                int nInputOffset, int nOutputOffset, WCHAR** ppstrVersion) override
    {
        return CommZelAsiMasterVersion(this, sDestInfo, {nStatusOffset, nControlOffset, nInputOffset, nOutputOffset},
                                       ppstrVersion);
    }
    HRESULT ChangeASiSlaveAddress(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                  int nInputOffset, int nOutputOffset, BYTE byOldAddr, BYTE byNewAddr) override
    {
        return CommZelAsiChangeSlaveAddress(
            this, sDestInfo, {nStatusOffset, nControlOffset, nInputOffset, nOutputOffset}, byOldAddr, byNewAddr);
    }
    HRESULT GetASiExtTotalConfiguration(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                        int nInputOffset, int nOutputOffset,
                                        sASI_EXT_TOTAL_CONFIG** sTotalConfig) override
    {
        return CommZelAsiExtTotalConfiguration(
            this, sDestInfo, {nStatusOffset, nControlOffset, nInputOffset, nOutputOffset}, sTotalConfig);
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
    {
        return ZelEnumConnectionPoints::Create({&m_notify}, ppEnum);
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override { return m_notify.Find(riid, ppCP); }

private:
    // One call of method `Method` whose parameters are of kinds K...: the caller's
    // arguments are checked, written into the request, and what the reply brings back is
    // handed out once every kind has found its part in it.
    template <WORD Method, class... K, class... P> HRESULT Remote(P&... params)
    {
        auto callers = Kinds<K...>::Callers(params...);
        const HRESULT refused = CheckAll(callers);
        if (FAILED(refused))
            return refused;
        ZelWireWriter w;
        std::apply(
            [&](auto&... c)
            {
                (c.Begin(), ...);
                (c.Request(w), ...);
            },
            callers);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(Method, w, &reply);
        ZelWireReader r(reply);
        HRESULT step = S_OK;
        std::apply([&](auto&... c) { static_cast<void>((((step = c.Parse(r, hr)) == S_OK) && ...)); }, callers);
        if (step != S_OK)
            return step;
        std::apply([&](auto&... c) { static_cast<void>((((step = c.Commit(hr)) == S_OK) && ...)); }, callers);
        return step != S_OK ? step : hr;
    }
    std::vector<LONG_PTR> Advised()
    {
        std::lock_guard<std::mutex> hold(m_advisedLock);
        return m_advised;
    }

    // Between calls: waits for the socket to have something, then reads what is there and
    // fires the events it holds. While a call runs the socket is the caller's; the reader
    // then looks again every little while instead of being woken at each call's end, so
    // that calls one after the other do not wake it twice each (once by their reply, once
    // by their end). The host sends its events while the client's call runs: between calls
    // the reader only meets a late one or the host's end.
    void ReadLoop()
    {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> hold(m_lock);
                while (!m_bBroken && m_bCallActive)
                    m_callsIdle.wait_for(hold, std::chrono::milliseconds(20));
                if (m_bBroken)
                    return;
            }
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, -1) < 0 && errno != EINTR)
            {
                GiveUp(RPC_E_DISCONNECTED);
                return;
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_bBroken)
                    return;
                if (m_bCallActive)
                    continue; // the call reads what came
                m_bReaderReading = true;
            }
            std::vector<ZelFrame> events;
            const bool ok = ReadAvailable(events);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_bReaderReading = false;
                if (!ok)
                    m_bBroken = true;
            }
            m_readerFree.notify_all();
            // Fired after the socket is free again: a sink may call the proxy.
            for (const ZelFrame& event : events)
                FireEvent(event);
            if (!ok)
                return;
        }
    }

    // Takes what the socket holds without waiting; false when the host has gone or the
    // stream is lost.
    bool ReadAvailable(std::vector<ZelFrame>& events)
    {
        BYTE buffer[16384];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        m_decoder.Feed(buffer, static_cast<size_t>(n));
        for (;;)
        {
            ZelFrame frame;
            const ZelFrameDecoder::Result next = m_decoder.Next(&frame);
            if (next == ZelFrameDecoder::kNeedMore)
                return true;
            if (next == ZelFrameDecoder::kBroken)
                return false;
            Heard();
            if (frame.kind == kZelFrameEvent)
                events.push_back(std::move(frame));
            else if (frame.kind != kZelFrameReply)
                return false;
            // A reply between calls belongs to no call.
        }
    }

    // Passes each signal of the client's abort event on to the host, then clears it for
    // the next one.
    void WatchAbort()
    {
        const HANDLE events[2] = {m_hStopWatch, m_hAbort};
        for (;;)
        {
            const DWORD which = WaitForMultipleObjects(2, events, FALSE, INFINITE);
            if (which != WAIT_OBJECT_0 + 1)
                return;
            ResetEvent(m_hAbort);
            ZelFrame frame;
            frame.kind = kZelFrameCall;
            frame.method = kCommRemoteSignalAbort;
            Send(frame);
        }
    }

    void FireEvent(const ZelFrame& frame)
    {
        ZelWireReader r(frame.payload);
        switch (frame.method)
        {
        case kCommRemoteEventTransferTotal:
        case kCommRemoteEventTransferred:
        {
            int bytes = static_cast<int>(r.Long());
            if (!r.Ok())
                return;
            m_notify.ForEachSink(
                [&](INotifyZel* sink)
                {
                    if (frame.method == kCommRemoteEventTransferTotal)
                        sink->TransferTotal(&bytes);
                    else
                        sink->Transferred(&bytes);
                });
            CommZelSendProgress(
                Advised(),
                frame.method == kCommRemoteEventTransferTotal ? COMMZEL_PROGRESS_TOTAL : COMMZEL_PROGRESS_DONE, bytes);
            return;
        }
        case kCommRemoteEventStationData:
        {
            sCOMMZel_DEVICE_LIFE_LIST identity{};
            if (!r.Fixed(&identity, sizeof identity))
                return;
            m_notify.ForEachSink([&](INotifyZel* sink) { sink->StationData(&identity); });
            return;
        }
        case kCommRemoteEventFoundStation:
        case kCommRemoteEventUpdateAddress:
        {
            sCOMMZel_DEVICE device{};
            if (!r.Fixed(&device, sizeof device))
                return;
            m_notify.ForEachSink(
                [&](INotifyZel* sink)
                {
                    if (frame.method == kCommRemoteEventFoundStation)
                        sink->FoundStation(&device);
                    else
                        sink->UpdateAddress(&device);
                });
            return;
        }
        default:
            return;
        }
    }

    int m_fd;
    const std::chrono::steady_clock::duration m_callTimeout;
    std::chrono::steady_clock::time_point m_lastHeard; // the host's last frame (under m_lock)
    std::thread m_reader;
    std::mutex m_sendLock; // one frame at a time on the socket
    std::mutex m_abortLock;
    HANDLE m_hAbort = nullptr; // the client's abort event
    HANDLE m_hStopWatch = nullptr;
    std::thread m_abortWatch;
    std::mutex m_callLock;
    std::atomic<std::thread::id> m_callThread{}; // the thread whose call runs
    std::mutex m_lock;
    std::condition_variable m_readerFree; // the reader let go of the socket, or it broke
    std::condition_variable m_callsIdle;  // the connection broke (the reader also looks by itself)
    DWORD m_nextCall = 0;
    bool m_bCallActive = false;    // the running call reads the socket (under m_lock)
    bool m_bReaderReading = false; // the reader thread reads it (under m_lock)
    bool m_bBroken = false;
    // The frames read so far; used by whoever reads the socket (a call or the reader thread).
    ZelFrameDecoder m_decoder;
    ZelConnectionPoint<INotifyZel> m_notify{GetUnknown()};
    std::mutex m_advisedLock;
    std::vector<LONG_PTR> m_advised; // this process's windows and threads, as advised
};

#undef COMMZEL_PROXY_METHOD
#undef COMMZEL_PROXY_Own
#undef COMMZEL_PROXY_Made

} // namespace

HRESULT CommZelCreateProxy(int fd, const char16_t* accessPoint, ICommZel** ppComm, DWORD callTimeoutMs)
{
    if (ppComm == nullptr || accessPoint == nullptr)
        return E_POINTER;
    *ppComm = nullptr;
    auto* proxy = new CCommZelProxy(fd, callTimeoutMs);
    proxy->AddRef();
    const HRESULT hr = proxy->Open(accessPoint);
    if (FAILED(hr))
    {
        proxy->Release();
        return hr;
    }
    *ppComm = proxy;
    return S_OK;
}

std::string CommZelHostSettings()
{
    // What the host takes from its environment and a client may set otherwise: the paths of
    // the serial ports, the TCP/IP port, the device tree and the settings' folders.
    static const char* const kNamed[] = {"ZEL_TCPIP_PORT", "ZEL_DEVICE_ROOT", "ZEL_REGISTRY_DIR",
                                         "ZEL_SYSTEM_REGISTRY_DIR", "ZEL_SECRET_KEY"};
    std::vector<std::string> settings;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name.size() == text.size() || name.size() + 1 == text.size())
            continue; // no value, or an empty one (which sets nothing)
        const bool port = name.rfind("ZEL_SERIAL_PORT_", 0) == 0;
        if (port || std::find_if(std::begin(kNamed), std::end(kNamed), [&](const char* n) { return name == n; }) !=
                        std::end(kNamed))
            settings.push_back(text);
    }
    std::sort(settings.begin(), settings.end());
    std::string joined;
    for (const std::string& setting : settings)
        joined += setting + '\n';
    return joined;
}

HRESULT CommZelHostSocketPath(std::string* path)
{
    std::string folder;
    const HRESULT hr = ZelLocalServerFolder(&folder);
    if (FAILED(hr))
        return hr;
    // A client whose settings differ from another's gets a host of its own, on a socket named
    // after them; a host that has no clients left ends by itself.
    const std::string settings = CommZelHostSettings();
    if (settings.empty())
    {
        *path = folder + "/Linkeighthost.sock";
        return S_OK;
    }
    uint64_t digest = 14695981039346656037ULL;
    for (const char c : settings)
        digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    // Short: a socket's whole path must fit the 107 bytes of its address, in deep folders too.
    char name[32];
    std::snprintf(name, sizeof name, "/l8-%08llx.sock",
                  static_cast<unsigned long long>((digest ^ (digest >> 32)) & 0xFFFFFFFFULL));
    *path = folder + name;
    return S_OK;
}

HRESULT CommZelConnectHost(const char16_t* accessPoint, const std::string& socketPath, ICommZel** ppComm)
{
    if (ppComm == nullptr)
        return E_POINTER;
    *ppComm = nullptr;
    std::string path = socketPath;
    if (path.empty())
    {
        const HRESULT hr = CommZelHostSocketPath(&path);
        if (FAILED(hr))
            return hr;
    }
    // A host that is just ending may still take a connection and then drop it: the next
    // attempt starts a new host.
    HRESULT hr = S_OK;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        int fd = -1;
        hr = ZelConnectLocalServer(CLSID_CommZelHost, path, 5000, &fd);
        if (FAILED(hr))
            return hr;
        hr = CommZelCreateProxy(fd, accessPoint, ppComm);
        if (hr != RPC_E_DISCONNECTED)
            return hr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return hr;
}
