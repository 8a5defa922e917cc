// The client side of ICommZel across processes: every call goes to the host as a frame and
// the calling thread reads the socket up to its reply, firing the events that come
// meanwhile at the sinks advised on the proxy; between calls a reader thread takes the
// events from the socket.
#include <CommZel/CommZelRemote.h>

#include "CommZelAsi.h"

#include <CommZel/CommZelWindows.h>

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
#include <cstdint>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr size_t kItemHead = offsetof(sCOMMZel_MEM_STRUCT, m_pData);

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

    // ICommZel
    HRESULT BlockExists(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, LONG* pbExists) override
    {
        if (pbExists == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type), w.Long(number), w.Long(status);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteBlockExists, w, &reply);
        ZelWireReader r(reply);
        *pbExists = r.Long();
        return hr;
    }
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, BYTE** ppBuffer,
                        int* pnBytes) override
    {
        if (ppBuffer == nullptr || pnBytes == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type), w.Long(number), w.Long(status);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteUploadBlock, w, &reply);
        ZelWireReader r(reply);
        std::vector<BYTE> bytes;
        if (SUCCEEDED(hr) && r.Bytes(&bytes))
        {
            *ppBuffer = static_cast<BYTE*>(CoTaskMemAlloc(bytes.empty() ? 1 : bytes.size()));
            if (*ppBuffer == nullptr)
                return eCOMMZel_ERROR_OUT_MEMORY;
            if (!bytes.empty())
                std::memcpy(*ppBuffer, bytes.data(), bytes.size());
            *pnBytes = static_cast<int>(bytes.size());
        }
        return hr;
    }
    HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, BYTE* pBuffer, int nBytes) override
    {
        if (pBuffer == nullptr || nBytes < 0)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type), w.Long(number);
        w.Bytes(pBuffer, static_cast<size_t>(nBytes));
        std::vector<BYTE> reply;
        return Call(kCommRemoteDownloadBlock, w, &reply);
    }
    HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status) override
    {
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type), w.Long(number), w.Long(status);
        std::vector<BYTE> reply;
        return Call(kCommRemoteDeleteBlock, w, &reply);
    }
    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status,
                               sCOMMZel_SYSTEMTIME* psCreate, sCOMMZel_SYSTEMTIME* psModify) override
    {
        if (psCreate == nullptr || psModify == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type), w.Long(number), w.Long(status);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetBlockTimeStamps, w, &reply);
        ZelWireReader r(reply);
        sCOMMZel_SYSTEMTIME created{}, modified{};
        if (r.Fixed(&created, sizeof created) && r.Fixed(&modified, sizeof modified))
            *psCreate = created, *psModify = modified;
        return hr;
    }
    HRESULT Directory1(sCOMMZel_NETWORK_INFO d, int* pnOBs, int* pnDBs, int* pnSDBs) override
    {
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteDirectory1, w, &reply);
        ZelWireReader r(reply);
        int* outs[3] = {pnOBs, pnDBs, pnSDBs};
        for (int* p : outs)
        {
            const LONG value = r.Long();
            if (p != nullptr && SUCCEEDED(hr))
                *p = value;
        }
        return hr;
    }
    HRESULT Directory2(sCOMMZel_NETWORK_INFO d, LONG type, sCOMMZel_DIR2_DATA** paData, int* pnBlocks) override
    {
        if (paData == nullptr || pnBlocks == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type);
        return ArrayCall(kCommRemoteDirectory2, w, paData, pnBlocks);
    }
    HRESULT Directory3(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status,
                       sCOMMZel_DIR3_DATA* psData) override
    {
        if (psData == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type), w.Long(number), w.Long(status);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteDirectory3, w, &reply);
        ZelWireReader r(reply);
        sCOMMZel_DIR3_DATA data{};
        if (r.Fixed(&data, sizeof data))
            *psData = data;
        return hr;
    }
    HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO d, sCOMMZel_BLOCK_INFORMATION** ppInfo, int* pnCount) override
    {
        if (ppInfo == nullptr || pnCount == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetAllBlocks, w, &reply);
        ZelWireReader r(reply);
        const LONG count = r.Long();
        std::vector<BYTE> bytes;
        if (r.Bytes(&bytes) && count > 0 && bytes.size() == sizeof(sCOMMZel_BLOCK_INFORMATION) * size_t(count))
        {
            *ppInfo = static_cast<sCOMMZel_BLOCK_INFORMATION*>(CoTaskMemAlloc(bytes.size()));
            if (*ppInfo == nullptr)
                return eCOMMZel_ERROR_OUT_MEMORY;
            std::memcpy(*ppInfo, bytes.data(), bytes.size());
            *pnCount = count;
        }
        return hr;
    }
    HRESULT StatusOn(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteStatusOn, d); }
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteStatusOff, d); }
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* defs, int nEntries) override
    {
        return StatusDefs(kCommRemoteThreadDefineExeStatus, d, defs, nEntries);
    }
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO d, BYTE** ppData, int* pnBytes) override
    {
        return StatusGather(kCommRemoteThreadGatherExeStatus, d, ppData, pnBytes);
    }
    HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* defs, int nEntries) override
    {
        return StatusDefs(kCommRemoteDefineExecutionStatus, d, defs, nEntries);
    }
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO d, BYTE** ppData, int* pnBytes) override
    {
        return StatusGather(kCommRemoteGatherExecutionStatus, d, ppData, pnBytes);
    }
    HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO d, LONG number, BYTE** ppbyEdgeTable, int* pnBytesReturned) override
    {
        if (ppbyEdgeTable == nullptr || pnBytesReturned == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(number);
        return BytesCall(kCommRemoteGetEdgeTable, w, ppbyEdgeTable, pnBytesReturned);
    }
    HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO d, LONG number, BYTE* pBlock, int nBlock, BYTE* pTable,
                         int nTable) override
    {
        if (pBlock == nullptr || pTable == nullptr || nBlock < 0 || nTable < 0)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(number);
        w.Bytes(pBlock, static_cast<size_t>(nBlock));
        w.Bytes(pTable, static_cast<size_t>(nTable));
        std::vector<BYTE> reply;
        return Call(kCommRemoteSetEdgeTable, w, &reply);
    }
    HRESULT GetClockData(sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* psTime) override
    {
        if (psTime == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetClockData, w, &reply);
        ZelWireReader r(reply);
        sCOMMZel_SYSTEMTIME time{};
        if (r.Fixed(&time, sizeof time))
            *psTime = time;
        return hr;
    }
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* psTime) override
    {
        if (psTime == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Bytes(psTime, sizeof *psTime);
        std::vector<BYTE> reply;
        return Call(kCommRemoteSetClockData, w, &reply);
    }
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* psData) override
    {
        if (psData == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetAccessPointData, w, &reply);
        ZelWireReader r(reply);
        sCOMMZel_AP_DATA record{};
        if (r.Fixed(&record, sizeof record))
            *psData = record;
        return hr;
    }
    // The access point of a proxy is the one it was opened on.
    HRESULT SetAccessPoint(sCOMMZel_AP_DATA* psData) override
    {
        if (psData == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Bytes(psData, sizeof *psData);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteSetAccessPoint, w, &reply);
        // The server may adjust the record (a device type it serves another way).
        ZelWireReader r(reply);
        sCOMMZel_AP_DATA record{};
        if (r.Fixed(&record, sizeof record))
            *psData = record;
        return hr;
    }
    HRESULT SetAccessPointByName(const WCHAR* pszName) override
    {
        if (pszName == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Text16(pszName);
        std::vector<BYTE> reply;
        return Call(kCommRemoteSetAccessPointByName, w, &reply);
    }
    HRESULT Authorize(sCOMMZel_NETWORK_INFO d, const char* szPassword) override
    {
        if (szPassword == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Bytes(szPassword, strnlen(szPassword, 8));
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteAuthorize, w, &reply);
        return hr;
    }
    HRESULT ReleaseAuthorization(sCOMMZel_NETWORK_INFO d) override
    {
        return DestCall(kCommRemoteReleaseAuthorization, d);
    }
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO d, LONG* pbIsAuthorized) override
    {
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteIsAuthorized, w, &reply);
        ZelWireReader r(reply);
        const LONG authorized = r.Long();
        if (pbIsAuthorized != nullptr && r.Ok())
            *pbIsAuthorized = authorized;
        return hr;
    }
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO d, LONG* peOpMode) override
    {
        if (peOpMode == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetOpMode, w, &reply);
        ZelWireReader r(reply);
        const LONG mode = r.Long();
        if (SUCCEEDED(hr))
            *peOpMode = mode;
        return hr;
    }
    HRESULT SetOpMode(sCOMMZel_NETWORK_INFO d, LONG eOpMode) override
    {
        ZelWireWriter w;
        Dest(w, d);
        w.Long(eOpMode);
        std::vector<BYTE> reply;
        return Call(kCommRemoteSetOpMode, w, &reply);
    }
    HRESULT GetMCSize(sCOMMZel_NETWORK_INFO d, sCOMMZel_MC_DATA* psData) override
    {
        if (psData == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetMCSize, w, &reply);
        ZelWireReader r(reply);
        sCOMMZel_MC_DATA data{};
        if (r.Fixed(&data, sizeof data))
            *psData = data;
        return hr;
    }
    HRESULT DataRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count) override
    {
        return Items(kCommRemoteDataRead, d, items, count);
    }
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count) override
    {
        return Items(kCommRemoteDataWrite, d, items, count);
    }
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count, int* pnElements,
                               int* pnBytes) override
    {
        if (items == nullptr || pnElements == nullptr || pnBytes == nullptr)
            return E_POINTER;
        if (count < 0)
            return E_INVALIDARG;
        ZelWireWriter w;
        Dest(w, d);
        WriteItems(w, items, count, false);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteSingleTransmitRead, w, &reply);
        ZelWireReader r(reply);
        const LONG elements = r.Long(), bytes = r.Long();
        if (!r.Ok())
            return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
        *pnElements = static_cast<int>(elements);
        *pnBytes = static_cast<int>(bytes);
        return ReadBackItems(r, items, count, false, hr);
    }
    HRESULT ProgramMC(sCOMMZel_NETWORK_INFO d, sCOMMZel_PROGRAM_MC_DATA data) override
    {
        ZelWireWriter w;
        Dest(w, d);
        w.Bytes(&data, sizeof data);
        std::vector<BYTE> reply;
        return Call(kCommRemoteProgramMC, w, &reply);
    }
    HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* psStatus) override
    {
        if (psStatus == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetDSTStatus, w, &reply);
        ZelWireReader r(reply);
        sCOMMZel_DST_STATUS status{};
        if (r.Fixed(&status, sizeof status))
            *psStatus = status;
        return hr;
    }
    HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* psStatus) override
    {
        if (psStatus == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Bytes(psStatus, sizeof *psStatus);
        std::vector<BYTE> reply;
        return Call(kCommRemoteSetDSTStatus, w, &reply);
    }
    HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO d, LONG nCount) override
    {
        ZelWireWriter w;
        Dest(w, d);
        w.Long(nCount);
        std::vector<BYTE> reply;
        return Call(kCommRemoteExecuteScans, w, &reply);
    }
    HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteResetScanTimes, d); }
    HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO d, int* pnCurrent, int* pnAvailable) override
    {
        if (pnCurrent == nullptr || pnAvailable == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetPortInfo, w, &reply);
        ZelWireReader r(reply);
        const LONG current = r.Long(), available = r.Long();
        if (r.Ok())
            *pnCurrent = static_cast<int>(current), *pnAvailable = static_cast<int>(available);
        return hr;
    }
    HRESULT ValidateBaudRate(LONG eBaud, LONG* pbIsValid) override
    {
        if (pbIsValid == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Long(eBaud);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteValidateBaudRate, w, &reply);
        ZelWireReader r(reply);
        const LONG valid = r.Long();
        if (!r.Ok())
            return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
        *pbIsValid = valid;
        return hr;
    }
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count) override
    {
        return Items(kCommRemoteDebugWrite, d, items, count);
    }
    HRESULT Force(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count) override
    {
        return Items(kCommRemoteForce, d, items, count);
    }
    HRESULT UnForce(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count) override
    {
        return Items(kCommRemoteUnForce, d, items, count);
    }
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteUnForceAll, d); }
    HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteFreezeOutputTable, d); }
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
    HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize) override
    {
        if (psMemArea == nullptr || ppbyData == nullptr || pnDataSize == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Bytes(psMemArea, kItemHead);
        return BytesCall(kCommRemoteBuildAnyPointer, w, ppbyData, pnDataSize);
    }
    HRESULT DecodeAnyPointer(BYTE* pbyData, int nSize, sCOMMZel_MEM_STRUCT* psMemArea) override
    {
        if (pbyData == nullptr || psMemArea == nullptr || nSize < 0)
            return E_POINTER;
        ZelWireWriter w;
        w.Bytes(pbyData, static_cast<size_t>(nSize));
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteDecodeAnyPointer, w, &reply);
        // The item's fixed part comes back; its data pointer stays the caller's.
        ZelWireReader r(reply);
        sCOMMZel_MEM_STRUCT item = *psMemArea;
        if (r.Fixed(&item, kItemHead))
        {
            item.m_pData = psMemArea->m_pData;
            *psMemArea = item;
        }
        return hr;
    }
    HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT* psAddrStruct, int nElements, BYTE** ppbyData,
                                          int* pnDataSize) override
    {
        if (psAddrStruct == nullptr || ppbyData == nullptr || pnDataSize == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Long(nElements);
        w.Bytes(psAddrStruct, sizeof *psAddrStruct);
        return BytesCall(kCommRemoteBuildAnyPointerFromAddrStruct, w, ppbyData, pnDataSize);
    }
    HRESULT DecodeAnyPointerFromAddrStruct(BYTE* pbyData, int nSize, sCOMMZel_ADDRESS_STRUCT* psAddrStruct) override
    {
        if (pbyData == nullptr || psAddrStruct == nullptr)
            return E_POINTER;
        if (nSize < 0)
            return E_INVALIDARG;
        ZelWireWriter w;
        w.Bytes(pbyData, static_cast<size_t>(nSize));
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteDecodeAnyPointerFromAddrStruct, w, &reply);
        ZelWireReader r(reply);
        std::vector<BYTE> bytes;
        if (SUCCEEDED(hr) && r.Bytes(&bytes) && bytes.size() == sizeof *psAddrStruct)
            std::memcpy(psAddrStruct, bytes.data(), sizeof *psAddrStruct);
        else if (SUCCEEDED(hr))
            return RPC_E_DISCONNECTED;
        return hr;
    }
    HRESULT CloseAllDevices(LONG pid) override { return PidCall(kCommRemoteCloseAllDevices, pid); }
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteConnectAddress, d); }
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteDisconnectAddress, d); }
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteSendPoll, d); }
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnConnections) override
    {
        if (paList == nullptr || pnConnections == nullptr || *paList != nullptr)
            return E_POINTER;
        ZelWireWriter w;
        return ArrayCall(kCommRemoteGetAllConnections, w, paList, pnConnections);
    }
    HRESULT LockSemaphore(LONG pid) override { return PidCall(kCommRemoteLockSemaphore, pid); }
    HRESULT UnlockSemaphore(LONG pid) override { return PidCall(kCommRemoteUnlockSemaphore, pid); }
    // Abort events and the client list belong to the host.
    // The server's abort event lives in the host: the client gets an event of its own, and
    // signalling it signals the server's (a life list running in the host ends).
    HRESULT GetAbortHandle(LONG lProcessID, LONG_PTR* plAbortHandle) override
    {
        if (plAbortHandle == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Long(lProcessID);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetAbortHandle, w, &reply);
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
    HRESULT AddProcessID(LONG) override { return E_ACCESSDENIED; }
    HRESULT DelProcessID(LONG) override { return E_ACCESSDENIED; }
    HRESULT SetHostThreadID(LONG) override { return E_ACCESSDENIED; }
    HRESULT DeBounce(LONG lTimeout, LONG lProcessID) override
    {
        ZelWireWriter w;
        w.Long(lTimeout), w.Long(lProcessID);
        std::vector<BYTE> reply;
        return Call(kCommRemoteDeBounce, w, &reply);
    }
    // ICommZelModem: the dialogs run in the host.
    HRESULT Configure(LONG lLocaleID) override { return LocaleCall(kCommRemoteModemConfigure, lLocaleID, 0); }
    HRESULT Connect(LONG lLocaleID, LONG lhMainWnd) override
    {
        return LocaleCall(kCommRemoteModemConnect, lLocaleID, lhMainWnd);
    }
    HRESULT Disconnect(LONG lLocaleID, LONG lhMainWnd) override
    {
        return LocaleCall(kCommRemoteModemDisconnect, lLocaleID, lhMainWnd);
    }
    HRESULT IsConfigured(LONG* pbIsConfigured) override
    {
        return FlagCall(kCommRemoteModemIsConfigured, pbIsConfigured);
    }
    HRESULT IsConnected(LONG* pbIsConnected) override { return FlagCall(kCommRemoteModemIsConnected, pbIsConnected); }
    HRESULT ProgramRemote(LONG bBrightcord, LONG b10bit, int nPINLength, BYTE* pbyPINBuffer, int nConfigLength,
                          BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer, LONG lProcessID) override
    {
        if (nPINLength < 0 || nConfigLength < 0 || nSuffixLength < 0 || (nPINLength > 0 && pbyPINBuffer == nullptr) ||
            (nSuffixLength > 0 && pbySuffixBuffer == nullptr) || (nConfigLength > 0 && pbyConfigBuffer == nullptr))
            return E_POINTER;
        ZelWireWriter w;
        w.Long(bBrightcord), w.Long(b10bit), w.Long(lProcessID), w.Long(pbyConfigBuffer != nullptr ? 1 : 0);
        w.Bytes(pbyPINBuffer, static_cast<size_t>(nPINLength));
        w.Bytes(pbyConfigBuffer, static_cast<size_t>(nConfigLength));
        w.Bytes(pbySuffixBuffer, static_cast<size_t>(nSuffixLength));
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteModemProgramRemote, w, &reply);
        // The PIN went out in the request, which is gone now.
        std::fill(w.Data().begin(), w.Data().end(), BYTE(0));
        return hr;
    }

    // ICommZelSilentModem
    HRESULT GetCurrConnectionName(WCHAR** ppszConnectionName) override
    {
        if (ppszConnectionName == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetCurrConnectionName, w, &reply);
        if (FAILED(hr))
            return hr;
        ZelWireReader r(reply);
        std::u16string name;
        if (!r.Text16(&name))
            return RPC_E_DISCONNECTED;
        *ppszConnectionName = TaskText(name);
        return *ppszConnectionName == nullptr ? E_OUTOFMEMORY : hr;
    }
    HRESULT ConnectByName(LONG lLocaleID, const WCHAR* pszConnectionName) override
    {
        return NameCall(kCommRemoteConnectByName, lLocaleID, pszConnectionName);
    }
    HRESULT DisconnectByName(LONG lLocaleID, const WCHAR* pszConnectionName) override
    {
        return NameCall(kCommRemoteDisconnectByName, lLocaleID, pszConnectionName);
    }

    HRESULT RunDvPCInterface(LONG lLocaleID) override
    {
        ZelWireWriter w;
        w.Long(lLocaleID);
        std::vector<BYTE> reply;
        return Call(kCommRemoteRunDvPCInterface, w, &reply);
    }

    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO d, LONG type, LONG number) override
    {
        ZelWireWriter w;
        Dest(w, d);
        w.Long(type), w.Long(number);
        std::vector<BYTE> reply;
        return Call(kCommRemoteClearBlock, w, &reply);
    }
    // The memory force items carry buffers of their own; they are read in the host's process.
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO d, sCOMMZel_FORCE_LOCATIONS** ppIn, int* pnIn,
                            sCOMMZel_FORCE_LOCATIONS** ppOut, int* pnOut, sCOMMZel_MEM_STRUCT** ppMemory,
                            int* pnMemory) override
    {
        if (ppIn == nullptr || pnIn == nullptr || ppOut == nullptr || pnOut == nullptr || ppMemory == nullptr ||
            pnMemory == nullptr)
            return E_POINTER;
        *ppIn = nullptr, *ppOut = nullptr, *ppMemory = nullptr;
        *pnIn = 0, *pnOut = 0, *pnMemory = 0;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGatherForceInfo, w, &reply);
        ZelWireReader r(reply);
        std::vector<BYTE> inputs, outputs;
        const LONG nIn = r.Long();
        const bool haveIn = r.Bytes(&inputs);
        const LONG nOut = r.Long();
        const bool haveOut = r.Bytes(&outputs);
        const DWORD nMemory = r.Dword();
        if (!haveIn || !haveOut || !r.Ok() || inputs.size() % sizeof(sCOMMZel_FORCE_LOCATIONS) != 0 ||
            outputs.size() % sizeof(sCOMMZel_FORCE_LOCATIONS) != 0 || nMemory > 4096)
            return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
        std::vector<sCOMMZel_MEM_STRUCT> items(nMemory);
        std::vector<std::vector<BYTE>> data(nMemory);
        for (DWORD i = 0; i < nMemory; ++i)
            if (!r.Fixed(&items[i], kItemHead) || !r.Bytes(&data[i]))
                return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
        auto copy = [](const std::vector<BYTE>& bytes, auto** out)
        {
            if (bytes.empty())
                return true;
            *out = static_cast<std::remove_pointer_t<decltype(out)>>(CoTaskMemAlloc(bytes.size()));
            if (*out == nullptr)
                return false;
            std::memcpy(static_cast<void*>(*out), bytes.data(), bytes.size());
            return true;
        };
        bool ok = copy(inputs, ppIn) && copy(outputs, ppOut);
        if (ok && nMemory > 0)
        {
            *ppMemory = static_cast<sCOMMZel_MEM_STRUCT*>(CoTaskMemAlloc(sizeof(sCOMMZel_MEM_STRUCT) * nMemory));
            ok = *ppMemory != nullptr;
            for (DWORD i = 0; ok && i < nMemory; ++i)
            {
                (*ppMemory)[i] = items[i];
                (*ppMemory)[i].m_pData = nullptr;
                ok = copy(data[i], &(*ppMemory)[i].m_pData);
            }
        }
        if (!ok)
            return E_OUTOFMEMORY;
        *pnIn = static_cast<int>(nIn);
        *pnOut = static_cast<int>(nOut);
        *pnMemory = static_cast<int>(nMemory);
        return hr;
    }
    HRESULT ReadOutputTable(sCOMMZel_NETWORK_INFO d, BYTE** ppTable, int* pnElements, BYTE* pbyFreeze,
                            int* pnTableSize) override
    {
        if (ppTable == nullptr || pnElements == nullptr || pbyFreeze == nullptr || pnTableSize == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteReadOutputTable, w, &reply);
        if (FAILED(hr))
            return hr;
        ZelWireReader r(reply);
        std::vector<BYTE> table;
        const LONG freeze = r.Long(), size = r.Long();
        if (!r.Bytes(&table) || !r.Ok())
            return RPC_E_DISCONNECTED;
        *ppTable = static_cast<BYTE*>(CoTaskMemAlloc(table.empty() ? 1 : table.size()));
        if (*ppTable == nullptr)
            return E_OUTOFMEMORY;
        if (!table.empty())
            std::memcpy(*ppTable, table.data(), table.size());
        *pnElements = static_cast<int>(table.size());
        *pbyFreeze = static_cast<BYTE>(freeze);
        *pnTableSize = size;
        return hr;
    }
    HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO d, BYTE* pbyTable, int nSize) override
    {
        if (pbyTable == nullptr || nSize < 0)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Bytes(pbyTable, static_cast<size_t>(nSize));
        std::vector<BYTE> reply;
        return Call(kCommRemoteWriteOutputTable, w, &reply);
    }
    HRESULT PowerUpReset(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemotePowerUpReset, d); }
    HRESULT AreIMsAdjacent(sCOMMZel_NETWORK_INFO d) override { return DestCall(kCommRemoteAreIMsAdjacent, d); }
    HRESULT GetRMEInformation(sCOMMZel_NETWORK_INFO d, sCOMMZel_RME_INFORMATION* psData) override
    {
        return RecordCall(kCommRemoteGetRMEInformation, d, psData, sizeof *psData);
    }
    HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_ERROR_INFORMATION* psData) override
    {
        return RecordCall(kCommRemoteGetDeviceErrorInfo, d, psData, sizeof *psData);
    }
    HRESULT GetDeviceIdentities(LONG bAutoBaud, LONG bNewDeviceList, sCOMMZel_DEVICE_LIFE_LIST** paData,
                                int* pnCount) override
    {
        if (paData == nullptr || pnCount == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Long(bAutoBaud), w.Long(bNewDeviceList);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetDeviceIdentities, w, &reply);
        if (FAILED(hr))
            return hr;
        ZelWireReader r(reply);
        std::vector<BYTE> entries;
        if (!r.Bytes(&entries) || entries.size() % sizeof(sCOMMZel_DEVICE_LIFE_LIST) != 0)
            return RPC_E_DISCONNECTED;
        // An empty list leaves the caller's outputs as they were.
        if (entries.empty())
            return hr;
        *paData = static_cast<sCOMMZel_DEVICE_LIFE_LIST*>(CoTaskMemAlloc(entries.size()));
        if (*paData == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(*paData, entries.data(), entries.size());
        *pnCount = static_cast<int>(entries.size() / sizeof(sCOMMZel_DEVICE_LIFE_LIST));
        return hr;
    }
    HRESULT GetScanTimes(sCOMMZel_NETWORK_INFO d, sCOMMZel_PLC_SCAN_TIMES* psData) override
    {
        return RecordCall(kCommRemoteGetScanTimes, d, psData, sizeof *psData);
    }
    HRESULT GetL3Info(sCOMMZel_NETWORK_INFO d, sCOMMZel_L3_INFO** ppsData) override
    {
        if (ppsData == nullptr)
            return E_POINTER;
        sCOMMZel_L3_INFO record{};
        const HRESULT hr = RecordCall(kCommRemoteGetL3Info, d, &record, sizeof record);
        if (FAILED(hr))
            return hr;
        *ppsData = static_cast<sCOMMZel_L3_INFO*>(CoTaskMemAlloc(sizeof record));
        if (*ppsData == nullptr)
            return E_OUTOFMEMORY;
        **ppsData = record;
        return hr;
    }
    // The event log stays with the host's clients in process.
    HRESULT GetEventLog(sCOMMZel_NETWORK_INFO d, sCOMMZel_EVENT_LOG** ppEventLog, int* pnLogs) override
    {
        if (ppEventLog == nullptr || pnLogs == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        return ArrayCall(kCommRemoteGetEventLog, w, ppEventLog, pnLogs);
    }
    HRESULT GetDeviceInformation(sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_INFORMATION** ppDeviceInfo,
                                 sCOMMZel_DEVICE_MODULE_INFORMATION** paDeviceModInfo, int* nNumModElements) override
    {
        if (ppDeviceInfo == nullptr || paDeviceModInfo == nullptr || nNumModElements == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetDeviceInformation, w, &reply);
        if (FAILED(hr))
            return hr;
        ZelWireReader r(reply);
        std::vector<BYTE> device, modules;
        if (!r.Bytes(&device) || !r.Bytes(&modules) || device.size() != sizeof(sCOMMZel_DEVICE_INFORMATION) ||
            modules.empty() || modules.size() % sizeof(sCOMMZel_DEVICE_MODULE_INFORMATION) != 0)
            return RPC_E_DISCONNECTED;
        auto* outDevice = static_cast<sCOMMZel_DEVICE_INFORMATION*>(CoTaskMemAlloc(device.size()));
        auto* outModules = static_cast<sCOMMZel_DEVICE_MODULE_INFORMATION*>(CoTaskMemAlloc(modules.size()));
        if (outDevice == nullptr || outModules == nullptr)
        {
            CoTaskMemFree(outDevice);
            CoTaskMemFree(outModules);
            return E_OUTOFMEMORY;
        }
        std::memcpy(outDevice, device.data(), device.size());
        std::memcpy(outModules, modules.data(), modules.size());
        *ppDeviceInfo = outDevice;
        *paDeviceModInfo = outModules;
        *nNumModElements = static_cast<int>(modules.size() / sizeof(sCOMMZel_DEVICE_MODULE_INFORMATION));
        return hr;
    }
    HRESULT GetDPModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_DP_MODULE_INFO** ppsData) override
    {
        return ModuleCall(kCommRemoteGetDPModuleInfo, d, off, ppsData, false);
    }
    HRESULT GetMotionModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_MOTION_MODULE_INFO** ppsData) override
    {
        return ModuleCall(kCommRemoteGetMotionModuleInfo, d, off, ppsData, false);
    }
    HRESULT GetModemModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_MODEM_MODULE_INFO** ppsData) override
    {
        return ModuleCall(kCommRemoteGetModemModuleInfo, d, off, ppsData, false);
    }
    HRESULT GetUnknownIntModule(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_INTELLIGENT_MODULE_HEADER** ppsData) override
    {
        return ModuleCall(kCommRemoteGetUnknownIntModule, d, off, ppsData, false);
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
    // ICommZelUDM (GetAllBlocks is the one of ICommZel)
    HRESULT MustReadForceInfo(sCOMMZel_NETWORK_INFO d, LONG* pbReadForceFromPLC, LONG* pbIsFirstGen) override
    {
        if (pbReadForceFromPLC == nullptr || pbIsFirstGen == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(*pbIsFirstGen);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteMustReadForceInfo, w, &reply);
        ZelWireReader r(reply);
        const LONG mustRead = r.Long();
        const LONG firstGeneration = r.Long();
        if (!r.Ok())
            return SUCCEEDED(hr) ? RPC_E_DISCONNECTED : hr;
        *pbReadForceFromPLC = mustRead;
        *pbIsFirstGen = firstGeneration;
        return hr;
    }
    HRESULT GetUDMInformation(sCOMMZel_NETWORK_INFO d, LONG eBlockType, LONG nBlockNumber,
                              sCOMMZel_UDM_INFORMATION* pUDMInfo) override
    {
        if (pUDMInfo == nullptr)
            return E_POINTER;
        *pUDMInfo = sCOMMZel_UDM_INFORMATION{};
        ZelWireWriter w;
        Dest(w, d);
        w.Long(eBlockType), w.Long(nBlockNumber);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetUDMInformation, w, &reply);
        ZelWireReader r(reply);
        std::vector<BYTE> bytes;
        if (!r.Bytes(&bytes) || bytes.size() != sizeof *pUDMInfo)
            return SUCCEEDED(hr) ? RPC_E_DISCONNECTED : hr;
        std::memcpy(pUDMInfo, bytes.data(), sizeof *pUDMInfo);
        return hr;
    }
    // The record is the caller's also when the call fails, as in process.
    HRESULT GetEthernetModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_ETHERNET_MODULE_INFO** ppsData) override
    {
        return ModuleCall(kCommRemoteGetEthernetModuleInfo, d, off, ppsData, true);
    }
    HRESULT ClearDeviceIdentitiesCache() override
    {
        ZelWireWriter w;
        std::vector<BYTE> reply;
        return Call(kCommRemoteClearDeviceIdentitiesCache, w, &reply);
    }
    HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO d, WCHAR** ppType, WCHAR** ppVersion) override
    {
        if (ppType == nullptr || ppVersion == nullptr)
            return E_POINTER;
        *ppType = nullptr;
        *ppVersion = nullptr;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetActualDevice, w, &reply);
        if (FAILED(hr))
            return hr;
        ZelWireReader r(reply);
        std::u16string type, version;
        if (!r.Text16(&type) || !r.Text16(&version))
            return RPC_E_DISCONNECTED;
        *ppType = TaskText(type);
        *ppVersion = TaskText(version);
        if (*ppType == nullptr || *ppVersion == nullptr)
        {
            CoTaskMemFree(*ppType);
            CoTaskMemFree(*ppVersion);
            *ppType = nullptr;
            *ppVersion = nullptr;
            return E_OUTOFMEMORY;
        }
        return hr;
    }

    HRESULT GetErrorString(LONG lLocaleID, HRESULT hrErrCode, WCHAR** ppszError) override
    {
        if (ppszError == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Long(lLocaleID);
        w.Long(hrErrCode);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteGetErrorString, w, &reply);
        if (FAILED(hr))
            return hr;
        ZelWireReader r(reply);
        std::u16string text;
        if (!r.Text16(&text))
            return RPC_E_DISCONNECTED;
        *ppszError = TaskText(text);
        return *ppszError == nullptr ? E_OUTOFMEMORY : hr;
    }
    HRESULT SetDefaultLocale(LONG lLocaleID) override
    {
        ZelWireWriter w;
        w.Long(lLocaleID);
        std::vector<BYTE> reply;
        return Call(kCommRemoteSetDefaultLocale, w, &reply);
    }

    // The browser runs in the host; the chosen destination comes back.
    HRESULT ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO* psDestInfo, LONG lLocaleID, LONG lHelpContext,
                                 LONG bShowSAPs) override
    {
        if (psDestInfo == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        w.Long(lLocaleID), w.Long(lHelpContext), w.Long(bShowSAPs);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(kCommRemoteShowIPAddressBrowser, w, &reply);
        ZelWireReader r(reply);
        std::vector<BYTE> bytes;
        if (!r.Bytes(&bytes))
            return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
        // An empty record: a browser was open already, and the destination stays.
        if (bytes.size() == sizeof *psDestInfo)
            std::memcpy(psDestInfo, bytes.data(), sizeof *psDestInfo);
        return hr;
    }
    // The windows and threads are this process's: the host learns of the registration (so
    // that its server passes the events on) and the proxy delivers what the host sends.
    HRESULT Advise(LONG_PTR value) override
    {
        if (value == 0)
            return E_INVALIDARG;
        const HRESULT hr = ValueCall(kCommRemoteAdvise, value);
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
        const HRESULT hr = ValueCall(kCommRemoteUnadvise, value);
        std::lock_guard<std::mutex> hold(m_advisedLock);
        auto it = std::find(m_advised.begin(), m_advised.end(), value);
        if (it != m_advised.end())
            m_advised.erase(it);
        return hr;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
    {
        return ZelEnumConnectionPoints::Create({&m_notify}, ppEnum);
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override { return m_notify.Find(riid, ppCP); }

private:
    static void Dest(ZelWireWriter& w, const sCOMMZel_NETWORK_INFO& d) { w.Bytes(&d, sizeof d); }
    static WCHAR* TaskText(const std::u16string& text)
    {
        auto* out = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
        if (out == nullptr)
            return nullptr;
        std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
        out[text.size()] = 0;
        return out;
    }
    // A call whose reply is a count and that many records, handed out as one array in task
    // memory (null for none).
    template <class Record> HRESULT ArrayCall(WORD method, ZelWireWriter& w, Record** ppArray, int* pnCount)
    {
        std::vector<BYTE> reply;
        const HRESULT hr = Call(method, w, &reply);
        ZelWireReader r(reply);
        const LONG count = r.Long();
        std::vector<BYTE> bytes;
        if (!r.Bytes(&bytes) || count < 0 || bytes.size() != sizeof(Record) * static_cast<size_t>(count))
            return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
        *ppArray = nullptr;
        *pnCount = static_cast<int>(count);
        if (count == 0)
            return hr;
        *ppArray = static_cast<Record*>(CoTaskMemAlloc(bytes.size()));
        if (*ppArray == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(static_cast<void*>(*ppArray), bytes.data(), bytes.size());
        return hr;
    }
    // A call on a destination that answers one fixed-size record.
    // A call whose reply is one byte block, handed out in task memory.
    HRESULT BytesCall(WORD method, ZelWireWriter& w, BYTE** ppBytes, int* pnBytes)
    {
        std::vector<BYTE> reply;
        const HRESULT hr = Call(method, w, &reply);
        ZelWireReader r(reply);
        std::vector<BYTE> bytes;
        if (FAILED(hr))
            return hr;
        if (!r.Bytes(&bytes))
            return RPC_E_DISCONNECTED;
        *ppBytes = static_cast<BYTE*>(CoTaskMemAlloc(bytes.empty() ? 1 : bytes.size()));
        if (*ppBytes == nullptr)
            return eCOMMZel_ERROR_OUT_MEMORY;
        if (!bytes.empty())
            std::memcpy(*ppBytes, bytes.data(), bytes.size());
        *pnBytes = static_cast<int>(bytes.size());
        return hr;
    }

    HRESULT RecordCall(WORD method, const sCOMMZel_NETWORK_INFO& d, void* record, size_t size)
    {
        if (record == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(method, w, &reply);
        ZelWireReader r(reply);
        std::vector<BYTE> bytes;
        if (SUCCEEDED(hr) && r.Bytes(&bytes) && bytes.size() == size)
            std::memcpy(record, bytes.data(), size);
        else if (SUCCEEDED(hr))
            return RPC_E_DISCONNECTED;
        return hr;
    }

    // A module record by its block offset: a new record in task memory on success (and,
    // with evenOnFailure, also on a failure that brought a record back).
    template <class Record>
    HRESULT ModuleCall(WORD method, const sCOMMZel_NETWORK_INFO& d, int offset, Record** ppsData, bool evenOnFailure)
    {
        if (ppsData == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(offset);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(method, w, &reply);
        if (FAILED(hr) && !evenOnFailure)
            return hr;
        ZelWireReader r(reply);
        std::vector<BYTE> bytes;
        if (!r.Bytes(&bytes) || bytes.size() != sizeof(Record))
            return SUCCEEDED(hr) ? RPC_E_DISCONNECTED : hr;
        auto* record = static_cast<Record*>(CoTaskMemAlloc(sizeof(Record)));
        if (record == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(record, bytes.data(), sizeof(Record));
        *ppsData = record;
        return hr;
    }

    // The line ranges of a status definition travel as a count and the records.
    HRESULT StatusDefs(WORD method, const sCOMMZel_NETWORK_INFO& d, const sCOMMZel_ES_DEF* defs, int count)
    {
        if (count < 0)
            return E_INVALIDARG;
        if (defs == nullptr && count > 0)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        w.Long(count);
        w.Bytes(defs, sizeof(sCOMMZel_ES_DEF) * static_cast<size_t>(count));
        std::vector<BYTE> reply;
        return Call(method, w, &reply);
    }
    // The gathered status comes back as one block; the caller's pointer must be null, as the
    // protocol server wants it.
    HRESULT StatusGather(WORD method, const sCOMMZel_NETWORK_INFO& d, BYTE** ppData, int* pnBytes)
    {
        if (ppData == nullptr || pnBytes == nullptr || *ppData != nullptr)
            return E_POINTER;
        ZelWireWriter w;
        Dest(w, d);
        return BytesCall(method, w, ppData, pnBytes);
    }
    HRESULT DestCall(WORD method, const sCOMMZel_NETWORK_INFO& d)
    {
        ZelWireWriter w;
        Dest(w, d);
        std::vector<BYTE> reply;
        return Call(method, w, &reply);
    }
    HRESULT LocaleCall(WORD method, LONG locale, LONG window)
    {
        ZelWireWriter w;
        w.Long(locale), w.Long(window);
        std::vector<BYTE> reply;
        return Call(method, w, &reply);
    }
    HRESULT FlagCall(WORD method, LONG* flag)
    {
        if (flag == nullptr)
            return E_POINTER;
        ZelWireWriter w;
        std::vector<BYTE> reply;
        const HRESULT hr = Call(method, w, &reply);
        ZelWireReader r(reply);
        const LONG value = r.Long();
        if (!r.Ok())
            return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
        *flag = value;
        return hr;
    }
    HRESULT NameCall(WORD method, LONG locale, const WCHAR* name)
    {
        ZelWireWriter w;
        w.Long(locale);
        w.Text16(name != nullptr ? name : u"");
        std::vector<BYTE> reply;
        return Call(method, w, &reply);
    }
    // A window handle or thread id: 64 bits on the wire.
    HRESULT ValueCall(WORD method, LONG_PTR value)
    {
        ZelWireWriter w;
        const auto wide = static_cast<std::uint64_t>(value);
        w.Dword(static_cast<DWORD>(wide & 0xFFFFFFFFu));
        w.Dword(static_cast<DWORD>(wide >> 32));
        std::vector<BYTE> reply;
        return Call(method, w, &reply);
    }
    std::vector<LONG_PTR> Advised()
    {
        std::lock_guard<std::mutex> hold(m_advisedLock);
        return m_advised;
    }
    HRESULT PidCall(WORD method, LONG pid)
    {
        ZelWireWriter w;
        w.Long(pid);
        std::vector<BYTE> reply;
        return Call(method, w, &reply);
    }
    HRESULT Items(WORD method, const sCOMMZel_NETWORK_INFO& d, sCOMMZel_MEM_STRUCT* items, int count)
    {
        if (items == nullptr)
            return E_POINTER;
        if (count < 0)
            return E_INVALIDARG;
        const bool write = method != kCommRemoteDataRead;
        ZelWireWriter w;
        Dest(w, d);
        WriteItems(w, items, count, write);
        std::vector<BYTE> reply;
        const HRESULT hr = Call(method, w, &reply);
        ZelWireReader r(reply);
        return ReadBackItems(r, items, count, write, hr);
    }
    // The items of a request: their fixed parts and, for a write, their data.
    static void WriteItems(ZelWireWriter& w, const sCOMMZel_MEM_STRUCT* items, int count, bool write)
    {
        w.Dword(static_cast<DWORD>(count));
        for (int i = 0; i < count; ++i)
        {
            w.Bytes(&items[i], kItemHead);
            if (write)
                w.Bytes(items[i].m_pData,
                        items[i].m_pData != nullptr && items[i].m_nDataLength > 0 ? size_t(items[i].m_nDataLength) : 0);
        }
    }
    // The items as the host sent them back: codes and types always, the data of a read in
    // new task memory.
    static HRESULT ReadBackItems(ZelWireReader& r, sCOMMZel_MEM_STRUCT* items, int count, bool write, HRESULT hr)
    {
        const DWORD returned = r.Dword();
        if (!r.Ok() || returned != static_cast<DWORD>(count))
            return hr;
        for (int i = 0; i < count; ++i)
        {
            sCOMMZel_MEM_STRUCT head{};
            if (!r.Fixed(&head, kItemHead))
                return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
            BYTE* data = items[i].m_pData;
            std::memcpy(&items[i], &head, kItemHead);
            items[i].m_pData = data;
            if (!write)
            {
                std::vector<BYTE> bytes;
                if (!r.Bytes(&bytes))
                    return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
                items[i].m_pData = nullptr;
                if (!bytes.empty())
                {
                    items[i].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
                    if (items[i].m_pData != nullptr)
                        std::memcpy(items[i].m_pData, bytes.data(), bytes.size());
                }
                items[i].m_nDataLength = static_cast<LONG>(bytes.size());
            }
        }
        return hr;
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

HRESULT CommZelHostSocketPath(std::string* path)
{
    std::string folder;
    const HRESULT hr = ZelLocalServerFolder(&folder);
    if (FAILED(hr))
        return hr;
    *path = folder + "/Linkeighthost.sock";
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
