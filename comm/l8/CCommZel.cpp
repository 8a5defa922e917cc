// The connection server object: call frame, semaphores, client processes and the services.
#include "CCommZel.h"

#include <LinkeightInterfaces/CommZelWindows.h>

#include <com/ClassRegistry.h>
#include <com/ZelModule.h>
#include <com/ZelEnumConnectionPoints.h>
#include <serial/SerialPort.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace
{

CCommZel::ProtocolServerFactory& Factory()
{
    static CCommZel::ProtocolServerFactory factory;
    return factory;
}

std::mutex g_intervalsLock;
CProcessWatcher::Intervals g_intervals;

CProcessWatcher::Intervals WatchIntervals()
{
    std::lock_guard<std::mutex> hold(g_intervalsLock);
    return g_intervals;
}

} // namespace

// Receives the protocol server's events for the server object without holding it: the
// protocol server keeps the relay, the relay only points back.
class CCommZelEventRelay final : public ZelComObject<CCommZelEventRelay, INotifyZel>
{
public:
    explicit CCommZelEventRelay(CCommZel* owner) : m_owner(owner) {}
    void Detach()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_owner = nullptr;
    }

    HRESULT FoundStation(sCOMMZel_DEVICE* p) override
    {
        return Pass([&](CCommZel* o) { return o->FoundStation(p); });
    }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST* p) override
    {
        return Pass([&](CCommZel* o) { return o->StationData(p); });
    }
    HRESULT UpdateAddress(sCOMMZel_DEVICE* p) override
    {
        return Pass([&](CCommZel* o) { return o->UpdateAddress(p); });
    }
    HRESULT TransferTotal(int* p) override
    {
        return Pass([&](CCommZel* o) { return o->TransferTotal(p); });
    }
    HRESULT Transferred(int* p) override
    {
        return Pass([&](CCommZel* o) { return o->Transferred(p); });
    }

private:
    template <class F> HRESULT Pass(F&& f)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_owner != nullptr ? f(m_owner) : S_OK;
    }
    std::mutex m_lock;
    CCommZel* m_owner;
};

void CCommZel::SetProcessWatchIntervals(CProcessWatcher::Intervals intervals)
{
    std::lock_guard<std::mutex> hold(g_intervalsLock);
    g_intervals = intervals;
}

void CCommZel::SetProtocolServerFactory(ProtocolServerFactory factory)
{
    Factory() = std::move(factory);
}

CCommZel::CCommZel()
    : m_modemLine([this](int baud) { return OpenTerminalModemPort(serial::PortPath(m_nModemComPort), baud); },
                  [](UINT, WPARAM wParam, LPARAM lParam)
                  {
                      // Nobody listens until a connection dialog does: text blocks are freed.
                      if (wParam == 1 && lParam != 0)
                          CoTaskMemFree(reinterpret_cast<void*>(lParam));
                  })
{
}

CCommZel::~CCommZel()
{
    OutputDebugStringA(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>Entering CCommZel::FinalRelease()...\n");
    // The debounce worker's reference is gone by now (or this runs on the worker, in its
    // last release); it must not take one again.
    if (m_pDebounce != nullptr)
    {
        m_pDebounce->SetOwnerReleased();
        const bool running = m_pDebounce->IsRunning();
        if (running)
            OutputDebugStringA(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>Stopping Debounce thread...\n");
        m_pDebounce->Stop();
        if (running)
            OutputDebugStringA(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>Debounce thread stopped...\n");
        m_modemLine.SetDebounce(nullptr);
        m_pDebounce.reset();
    }
    if (m_pWatcher != nullptr)
    {
        m_pWatcher->Stop();
        m_pWatcher.reset();
    }
    if (m_l7 != nullptr)
    {
        m_l7->CloseAllDevices();
        CComPtr<IConnectionPointContainer> container;
        CComPtr<IConnectionPoint> point;
        if (m_dwRelayCookie != 0 &&
            SUCCEEDED(m_l7->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container))) &&
            SUCCEEDED(container->FindConnectionPoint(INotifyZel::iid, &point)))
            point->Unadvise(m_dwRelayCookie);
    }
    if (m_relay != nullptr)
    {
        m_relay->Detach();
        m_relay->Release();
    }
    OutputDebugStringA("<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<Exiting CCommZel::FinalRelease()\n");
}

HRESULT CCommZel::FinalConstruct()
{
    HRESULT hr = S_OK;
    if (Factory())
        hr = Factory()(&m_l7);
    else
    {
        hr = CoCreateInstance(CLSID_CommZelL7, nullptr, CLSCTX_INPROC_SERVER, ICommZelL7::iid,
                              reinterpret_cast<void**>(&m_l7));
        // The protocol server's library lies beside this one: a class registry that does
        // not know it yet gets it from there.
        if (hr == REGDB_E_CLASSNOTREG)
        {
            std::string path = ZelModulePath();
            const auto slash = path.rfind('/');
            if (slash != std::string::npos &&
                SUCCEEDED(ZelRegisterServerLibrary((path.substr(0, slash + 1) + "libLinkseven.so").c_str())))
                hr = CoCreateInstance(CLSID_CommZelL7, nullptr, CLSCTX_INPROC_SERVER, ICommZelL7::iid,
                                      reinterpret_cast<void**>(&m_l7));
        }
    }
    if (FAILED(hr))
        return hr;
    if (m_l7 == nullptr)
        return E_NOINTERFACE;
    if (FAILED(m_l7->QueryInterface(ICommZelL7NonPublic::iid, reinterpret_cast<void**>(&m_l7Private))))
        return E_NOINTERFACE;
    // Events of the protocol server come in through the relay, for the connection-point
    // clients from the start; a protocol server without events is tried again at Advise.
    m_relay = new CCommZelEventRelay(this);
    m_relay->AddRef();
    ConnectRelay();
    // From here on a failure is only recorded: the server works without the modem side and
    // without language texts (its error texts are then the stand-in), but its modem methods
    // answer with the failure.
    m_hrConstruct = m_l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&m_l7Modem));
    const HRESULT line =
        m_modemLine.SetInterfaces(static_cast<ICommZel*>(this), static_cast<ICommZelModem*>(this), m_l7Modem);
    if (SUCCEEDED(m_hrConstruct))
        m_hrConstruct = line;
    const HRESULT languages = LoadLanguages();
    if (SUCCEEDED(m_hrConstruct))
        m_hrConstruct = languages;
    return S_OK;
}

// ---- call frame -------------------------------------------------------------------------

HRESULT CCommZel::EnterCall(bool singleAccess)
{
    HRESULT hr = S_OK;
    int outer = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        outer = m_nNesting++;
        // Some requests need the access point to themselves: no second client process.
        if (singleAccess && m_clients.size() >= 2)
            hr = eCOMMZel_ERROR_SINGLE_ACCESS_VIOLATION;
    }
    // The countdown waits while calls are inside; the debounce worker is woken outside the
    // lock, which its ending takes.
    if (m_pDebounce != nullptr)
    {
        if (outer == 0)
        {
            m_lSavedTimeout = m_pDebounce->Timeout();
            if (SUCCEEDED(hr))
            {
                m_pDebounce->SetTimeout(-1);
                m_pDebounce->Trigger();
            }
        }
        m_pDebounce->Trigger();
    }
    return hr;
}

HRESULT CCommZel::LeaveCall(HRESULT status)
{
    int left = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_nNesting > 0)
            --m_nNesting;
        left = m_nNesting;
    }
    if (m_pDebounce != nullptr && left == 0)
    {
        m_pDebounce->SetTimeout(m_lSavedTimeout);
        m_pDebounce->Trigger();
        m_pDebounce->Trigger();
        m_lSavedTimeout = 0;
    }
    return status;
}

bool CCommZel::ClosePending() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_bClosePending;
}

bool CCommZel::SameDestination(const sCOMMZel_NETWORK_INFO& a, const sCOMMZel_NETWORK_INFO& b)
{
    if (a.m_eNetworkType != b.m_eNetworkType)
        return false;
    if (a.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic)
        return a.m_nPROFIBUSAddress == b.m_nPROFIBUSAddress;
    return a.m_sTCPIPInfo.m_lIPAddress == b.m_sTCPIPInfo.m_lIPAddress &&
           std::memcmp(a.m_sTCPIPInfo.m_byLocTSAP, b.m_sTCPIPInfo.m_byLocTSAP, 2) == 0 &&
           std::memcmp(a.m_sTCPIPInfo.m_byRemTSAP, b.m_sTCPIPInfo.m_byRemTSAP, 2) == 0;
}

HRESULT CCommZel::CheckDestination(const sCOMMZel_NETWORK_INFO& dest)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const LONG pid = dest.m_lProcessID;
    auto own =
        std::find_if(m_semaphores.begin(), m_semaphores.end(), [&](const SemaphoreEntry& e) { return e.owner == pid; });
    if (own == m_semaphores.end())
        return eCOMMZel_ERROR_SEMAPHORE_NOT_SET;
    if (SameDestination(own->dest, dest))
        return S_OK;
    const LONG count = own->count;
    m_semaphores.erase(own);
    for (const SemaphoreEntry& e : m_semaphores)
        if (SameDestination(e.dest, dest))
            return eCOMMZel_ERROR_SEMAPHORE_LOCKED;
    m_semaphores.push_back({pid, count, dest});
    return S_OK;
}

void CCommZel::MapTypes(sCOMMZel_MEM_STRUCT* items, int count)
{
    for (int i = 0; i < count; ++i)
    {
        LONG& type = items[i].m_sAddress.m_eMemType;
        if (type == eCOMMZel_MEM_TYPE_CHAR)
            type = eCOMMZel_MEM_TYPE_BYTE;
        else if (type == eCOMMZel_MEM_TYPE_INT)
            type = eCOMMZel_MEM_TYPE_WORD;
        else if (type == eCOMMZel_MEM_TYPE_DINT || type == eCOMMZel_MEM_TYPE_REAL)
            type = eCOMMZel_MEM_TYPE_DWORD;
    }
}

std::vector<CCommZel::SemaphoreEntry> CCommZel::Semaphores() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_semaphores;
}

std::vector<LONG> CCommZel::ClientProcesses() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_clients;
}

// ---- blocks -----------------------------------------------------------------------------

HRESULT CCommZel::BlockExists(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, LONG* pbExists)
{
    if (pbExists == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]
        {
            BOOL exists = FALSE;
            const HRESULT hr = m_l7->BlockExists(d, type, number, status, &exists);
            *pbExists = exists;
            return hr;
        });
}

HRESULT CCommZel::UploadBlock(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, BYTE** ppBuffer,
                              int* pnBytes)
{
    if (ppBuffer == nullptr || pnBytes == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]
        {
            HRESULT hr = m_l7->UploadBlock(d, type, number, status, ppBuffer, pnBytes);
            // A controller without system block 0 keeps its system data in block 2.
            if (hr == eCOMMZel_ERROR_BLOCK_NOT_FOUND && type == eCOMMZel_BLOCK_TYPE_SDB && number == 0)
                hr = m_l7->UploadBlock(d, type, 2, status, ppBuffer, pnBytes);
            return hr;
        });
}

HRESULT CCommZel::DownloadBlock(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, BYTE* pBuffer, int nBytes)
{
    if (pBuffer == nullptr)
        return E_POINTER;
    const HRESULT hr = CheckDestination(d);
    if (FAILED(hr))
        return hr;
    return PortFrame([&] { return m_l7->DownloadBlock(d, type, number, pBuffer, nBytes); });
}

HRESULT CCommZel::DeleteBlock(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status)
{
    const HRESULT hr = CheckDestination(d);
    if (FAILED(hr))
        return hr;
    return PortFrame([&] { return m_l7->DeleteBlock(d, type, number, status); });
}

HRESULT CCommZel::GetBlockTimeStamps(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status,
                                     sCOMMZel_SYSTEMTIME* psCreate, sCOMMZel_SYSTEMTIME* psModify)
{
    if (psCreate == nullptr || psModify == nullptr)
        return E_POINTER;
    return PortFrame([&] { return m_l7->GetBlockTimeStamps(d, type, number, status, psCreate, psModify); });
}

HRESULT CCommZel::Directory1(sCOMMZel_NETWORK_INFO d, int* pnOBs, int* pnDBs, int* pnSDBs)
{
    return PortFrame([&] { return m_l7->Directory1(d, pnOBs, pnDBs, pnSDBs); });
}

HRESULT CCommZel::Directory2(sCOMMZel_NETWORK_INFO d, LONG type, sCOMMZel_DIR2_DATA** paData, int* pnBlocks)
{
    return PortFrame([&] { return m_l7->Directory2(d, type, paData, pnBlocks); });
}

HRESULT CCommZel::Directory3(sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, sCOMMZel_DIR3_DATA* psData)
{
    return PortFrame([&] { return m_l7->Directory3(d, type, number, status, psData); });
}

HRESULT CCommZel::GetAllBlocks(sCOMMZel_NETWORK_INFO d, sCOMMZel_BLOCK_INFORMATION** ppInfo, int* pnCount)
{
    if (ppInfo == nullptr || pnCount == nullptr)
        return E_POINTER;
    return Frame(
        [&]() -> HRESULT
        {
            int counts[3] = {};
            HRESULT hr = Directory1(d, &counts[0], &counts[1], &counts[2]);
            if (FAILED(hr))
                return hr;
            const int total = std::max(0, counts[0]) + std::max(0, counts[1]) + std::max(0, counts[2]);
            *ppInfo = static_cast<sCOMMZel_BLOCK_INFORMATION*>(
                CoTaskMemAlloc(sizeof(sCOMMZel_BLOCK_INFORMATION) * static_cast<size_t>(std::max(total, 1))));
            if (*ppInfo == nullptr)
                return eCOMMZel_ERROR_OUT_MEMORY;
            std::memset(*ppInfo, 0, sizeof(sCOMMZel_BLOCK_INFORMATION) * static_cast<size_t>(std::max(total, 1)));
            *pnCount = total;
            const LONG types[3] = {eCOMMZel_BLOCK_TYPE_OB, eCOMMZel_BLOCK_TYPE_DB, eCOMMZel_BLOCK_TYPE_SDB};
            int next = 0;
            // Every block is walked; the first block that cannot be read is what the caller hears
            // about, not only how the last one went.
            HRESULT first = S_OK;
            for (int t = 0; t < 3; ++t)
            {
                if (counts[t] == 0)
                    continue;
                sCOMMZel_DIR2_DATA* entries = nullptr;
                int found = 0;
                hr = Directory2(d, types[t], &entries, &found);
                if (FAILED(hr))
                {
                    CoTaskMemFree(entries);
                    return hr;
                }
                for (int i = 0; i < found && next < total; ++i)
                {
                    sCOMMZel_DIR3_DATA info{};
                    hr = Directory3(d, types[t], entries[i].m_nBlockNumber, entries[i].m_eBlockStatus, &info);
                    if (FAILED(hr) && SUCCEEDED(first))
                        first = hr;
                    sCOMMZel_BLOCK_INFORMATION& out = (*ppInfo)[next++];
                    out.m_eBlockLocation = entries[i].m_eBlockLocation;
                    out.m_eBlockStatus = entries[i].m_eBlockStatus;
                    out.m_eBlockType = types[t];
                    out.m_nBlockNumber = entries[i].m_nBlockNumber;
                    out.m_sModifyTime = info.m_sModifyTime;
                    out.m_sCreateTime = info.m_sCreateTime;
                    out.m_lBlockLength = info.m_lBlockLength;
                    out.m_lSection1Length = info.m_lSection1Length;
                    out.m_lSection2Length = info.m_lSection2Length;
                    out.m_lSection3Length = info.m_lSection3Length;
                }
                CoTaskMemFree(entries);
            }
            return FAILED(first) ? first : hr;
        });
}

HRESULT CCommZel::StatusOn(sCOMMZel_NETWORK_INFO d)
{
    return Frame(
        [&]() -> HRESULT
        {
            HRESULT hr = CheckDestination(d);
            if (FAILED(hr))
                return hr;
            hr = ConnectAddress(d);
            if (FAILED(hr))
                return hr;
            // The port stays taken until StatusOff.
            return m_l7->LockPort();
        });
}

HRESULT CCommZel::StatusOff(sCOMMZel_NETWORK_INFO d)
{
    return Frame(
        [&]() -> HRESULT
        {
            HRESULT hr = CheckDestination(d);
            if (FAILED(hr))
                return hr;
            hr = m_l7->UnlockPort();
            if (FAILED(hr))
                return hr;
            return DisconnectAddress(d);
        });
}

// The status threads run between StatusOn and StatusOff, which hold the port for them.
HRESULT CCommZel::ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* defs, int nEntries)
{
    return DestFrame(d, false, [&] { return m_l7Private->DefineExecutionStatus(d, defs, nEntries); });
}

HRESULT CCommZel::ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO d, BYTE** ppData, int* pnBytes)
{
    if (ppData == nullptr || pnBytes == nullptr)
        return E_POINTER;
    return DestFrame(d, false, [&] { return m_l7Private->GatherExecutionStatus(d, ppData, pnBytes); });
}

HRESULT CCommZel::DefineExecutionStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* defs, int nEntries)
{
    return DestFrame(d, true,
                     [&]
                     {
                         const HRESULT hr = RequireFeature(d, &IDeviceZelFeatures::IsDefineStatusSupported);
                         return FAILED(hr) ? hr : m_l7Private->DefineExecutionStatus(d, defs, nEntries);
                     });
}

HRESULT CCommZel::GatherExecutionStatus(sCOMMZel_NETWORK_INFO d, BYTE** ppData, int* pnBytes)
{
    if (ppData == nullptr || pnBytes == nullptr)
        return E_POINTER;
    return DestFrame(d, true,
                     [&]
                     {
                         const HRESULT hr = RequireFeature(d, &IDeviceZelFeatures::IsGatherStatusSupported);
                         return FAILED(hr) ? hr : m_l7Private->GatherExecutionStatus(d, ppData, pnBytes);
                     });
}

HRESULT CCommZel::RequireFeature(const sCOMMZel_NETWORK_INFO& d, HRESULT (IDeviceZelFeatures::*ask)(BOOL*))
{
    HRESULT hr = IdentifyAndSelect(d);
    if (hr == E_NOINTERFACE)
        return S_OK;
    if (FAILED(hr))
        return hr;
    CComPtr<IDeviceZelFeatures> device = ActualDevice();
    if (device == nullptr)
        return S_OK;
    BOOL supported = FALSE;
    hr = (device.p->*ask)(&supported);
    if (FAILED(hr))
        return hr;
    return supported ? S_OK : eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
}

HRESULT CCommZel::GetEdgeTable(sCOMMZel_NETWORK_INFO d, LONG nBlockNumber, BYTE** ppTable, int* pnBytes)
{
    if (ppTable == nullptr || pnBytes == nullptr)
        return E_POINTER;
    const HRESULT hr = CheckDestination(d);
    if (FAILED(hr))
        return hr;
    if (nBlockNumber != 1)
        return eCOMMZel_ERROR_BLOCK_NOT_FOUND;
    return PortFrame([&] { return m_l7Private->GetEdgeTable(d, ppTable, pnBytes); });
}

HRESULT CCommZel::SetEdgeTable(sCOMMZel_NETWORK_INFO d, LONG nBlockNumber, BYTE* pBlock, int nBlock, BYTE* pTable,
                               int nTable)
{
    if (pBlock == nullptr || pTable == nullptr || nBlock < 0 || nTable < 0)
        return E_POINTER;
    const HRESULT hr = CheckDestination(d);
    if (FAILED(hr))
        return hr;
    if (nBlockNumber != 1)
        return eCOMMZel_ERROR_BLOCK_NOT_FOUND;
    return PortFrame([&] { return m_l7Private->SetEdgeTable(d, pBlock, nBlock, pTable, nTable); });
}

// ---- controller state ---------------------------------------------------------------------

HRESULT CCommZel::GetClockData(sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* psTime)
{
    if (psTime == nullptr)
        return E_POINTER;
    return PortFrame([&] { return m_l7->GetClockData(d, psTime); });
}

HRESULT CCommZel::SetClockData(sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* psTime)
{
    if (psTime == nullptr)
        return E_POINTER;
    return PortFrame([&] { return m_l7->SetClockData(d, psTime); });
}

HRESULT CCommZel::GetAccessPointData(sCOMMZel_AP_DATA* psData)
{
    if (psData == nullptr)
        return E_POINTER;
    return Frame([&] { return m_l7->GetAccessPointData(psData); });
}

void CCommZel::RememberModemPort()
{
    sCOMMZel_AP_DATA ap{};
    if (SUCCEEDED(m_l7->GetAccessPointData(&ap)) && ap.m_nComPort > 0)
        m_nModemComPort = ap.m_nComPort;
}

HRESULT CCommZel::ModemAllowsAccessPointChange()
{
    CComPtr<ICommZelL7Modem> modem;
    if (FAILED(m_l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&modem))))
        return E_NOINTERFACE;
    LONG connected = 0;
    const HRESULT hr = modem->IsConnected(&connected);
    if (FAILED(hr))
        return hr;
    return connected ? eCOMMZel_ERROR_NO_SET_ACCESS_POINT : S_OK;
}

HRESULT CCommZel::SetAccessPoint(sCOMMZel_AP_DATA* psData)
{
    if (psData == nullptr)
        return E_POINTER;
    return Frame(
        [&]
        {
            HRESULT hr = ModemAllowsAccessPointChange();
            if (SUCCEEDED(hr))
                hr = m_l7->SetAccessPoint(psData);
            RememberModemPort();
            return hr;
        });
}

HRESULT CCommZel::SetAccessPointByName(const WCHAR* pszName)
{
    if (pszName == nullptr)
        return E_POINTER;
    return Frame(
        [&]
        {
            HRESULT hr = ModemAllowsAccessPointChange();
            if (SUCCEEDED(hr))
                hr = m_l7->SetAccessPointByName(pszName);
            RememberModemPort();
            return hr;
        });
}

HRESULT CCommZel::Authorize(sCOMMZel_NETWORK_INFO d, const char* szPassword)
{
    // The password goes to the protocol server only; nothing here traces it.
    return PortFrame([&] { return m_l7->Legitimize(d, szPassword); });
}

HRESULT CCommZel::ReleaseAuthorization(sCOMMZel_NETWORK_INFO d)
{
    return PortFrame(
        [&]
        {
            const HRESULT hr = m_l7->ReleaseLegitimization(d);
            // A controller without a password has nothing to release.
            return hr == eCOMMZel_ERROR_PROTECTION ? S_OK : hr;
        });
}

HRESULT CCommZel::IsAuthorized(sCOMMZel_NETWORK_INFO d, LONG* pbIsAuthorized)
{
    return Frame(
        [&]
        {
            BOOL authorized = FALSE;
            const HRESULT hr = m_l7->IsAuthorized(d, &authorized);
            if (pbIsAuthorized != nullptr)
                *pbIsAuthorized = authorized;
            return hr;
        });
}

HRESULT CCommZel::GetOpMode(sCOMMZel_NETWORK_INFO d, LONG* peOpMode)
{
    if (peOpMode == nullptr)
        return E_POINTER;
    return PortFrame([&] { return m_l7->GetOpMode(d, peOpMode); });
}

HRESULT CCommZel::SetOpMode(sCOMMZel_NETWORK_INFO d, LONG eOpMode)
{
    return PortFrame([&] { return m_l7->SetOpMode(d, eOpMode); });
}

HRESULT CCommZel::GetMCSize(sCOMMZel_NETWORK_INFO d, sCOMMZel_MC_DATA* psData)
{
    return PortFrame([&] { return m_l7->GetMCSize(d, psData); });
}

HRESULT CCommZel::ProgramMC(sCOMMZel_NETWORK_INFO d, sCOMMZel_PROGRAM_MC_DATA data)
{
    return DestFrame(d, true,
                     [&]
                     {
                         const HRESULT hr = RequireFeature(d, &IDeviceZelFeatures::IsWriteMCSupported);
                         return FAILED(hr) ? hr : m_l7->ProgramMC(d, data);
                     });
}

HRESULT CCommZel::GetDSTStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* psStatus)
{
    if (psStatus == nullptr)
        return E_POINTER;
    return PortFrame([&] { return m_l7->GetDSTStatus(d, psStatus); });
}

HRESULT CCommZel::SetDSTStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* psStatus)
{
    if (psStatus == nullptr)
        return E_POINTER;
    return PortFrame([&] { return m_l7->SetDSTStatus(d, psStatus); });
}

HRESULT CCommZel::ExecuteScans(sCOMMZel_NETWORK_INFO d, LONG nCount)
{
    return PortFrame([&] { return m_l7->ExecuteScans(d, nCount); });
}

HRESULT CCommZel::ResetScanTimes(sCOMMZel_NETWORK_INFO d)
{
    return PortFrame([&] { return m_l7->ResetScanTimes(d); });
}

HRESULT CCommZel::GetPortInfo(sCOMMZel_NETWORK_INFO d, int* pnCurrent, int* pnAvailable)
{
    if (pnCurrent == nullptr || pnAvailable == nullptr)
        return E_POINTER;
    return PortFrame([&] { return m_l7->GetPortInfo(d, pnCurrent, pnAvailable); });
}

// Asked of the access point's settings only: outside the call frame.
HRESULT CCommZel::ValidateBaudRate(LONG eBaud, LONG* pbIsValid)
{
    if (pbIsValid == nullptr)
        return E_POINTER;
    BOOL valid = FALSE;
    const HRESULT hr = m_l7->ValidateBaudRate(static_cast<eCOMMZel_BAUDRATES>(eBaud), &valid);
    *pbIsValid = valid ? 1 : 0;
    return hr;
}

// ---- variables and forces ------------------------------------------------------------------

// The protocol server takes the port for each of the requests it makes.
HRESULT CCommZel::SingleTransmitRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count, int* pnElements,
                                     int* pnBytes)
{
    if (items == nullptr || pnElements == nullptr || pnBytes == nullptr)
        return E_POINTER;
    MapTypes(items, count);
    return Frame([&] { return m_l7->SingleTransmitRead(d, items, count, pnElements, pnBytes); });
}

HRESULT CCommZel::DataRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count)
{
    if (items == nullptr)
        return E_POINTER;
    if (count == 0)
        return S_OK;
    MapTypes(items, count);
    return PortFrame([&] { return m_l7->DataRead(d, items, count); });
}

HRESULT CCommZel::DataWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count)
{
    if (items == nullptr)
        return E_POINTER;
    MapTypes(items, count);
    return PortFrame([&] { return m_l7->DataWrite(d, items, count); });
}

HRESULT CCommZel::DebugWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count)
{
    if (items == nullptr)
        return E_POINTER;
    MapTypes(items, count);
    return PortFrame([&] { return m_l7->DebugWrite(d, items, count); });
}

HRESULT CCommZel::Force(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count)
{
    if (items == nullptr)
        return E_POINTER;
    MapTypes(items, count);
    return PortFrame([&] { return m_l7->Force(d, items, count); });
}

HRESULT CCommZel::UnForce(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count)
{
    if (items == nullptr)
        return E_POINTER;
    MapTypes(items, count);
    return PortFrame([&] { return m_l7->UnForce(d, items, count); });
}

HRESULT CCommZel::UnForceAll(sCOMMZel_NETWORK_INFO d)
{
    return PortFrame([&] { return m_l7->UnForceAll(d); });
}

HRESULT CCommZel::FreezeOutputTable(sCOMMZel_NETWORK_INFO d)
{
    const HRESULT hr = CheckDestination(d);
    if (FAILED(hr))
        return hr;
    return Frame([&] { return m_l7->FreezeOutputTable(d); });
}

// ---- server objects and pointer records -------------------------------------------------------

HRESULT CCommZel::GetServerObject(REFIID riid, void** ppObject)
{
    if (ppObject == nullptr || *ppObject != nullptr)
        return E_POINTER;
    return Frame(
        [&]() -> HRESULT
        {
            if (riid == ICommZelL7::iid || riid == ICommZelL7NonPublic::iid)
                return m_l7->QueryInterface(riid, ppObject);
            if (riid == IDeviceZelFeatureServer::iid)
            {
                CComPtr<IDeviceZelFeatureServer> server = FeatureServer();
                if (server == nullptr)
                    return E_NOINTERFACE;
                *ppObject = server.Detach();
                return S_OK;
            }
            return E_NOINTERFACE;
        });
}

HRESULT CCommZel::BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize)
{
    if (psMemArea == nullptr || ppbyData == nullptr || pnDataSize == nullptr)
        return E_POINTER;
    return Frame(
        [&]
        {
            MapTypes(psMemArea, std::max(*pnDataSize, 0));
            return m_l7Private->BuildAnyPointer(psMemArea, ppbyData, pnDataSize);
        });
}

HRESULT CCommZel::DecodeAnyPointer(BYTE* pbyData, int nSize, sCOMMZel_MEM_STRUCT* psMemArea)
{
    if (pbyData == nullptr || psMemArea == nullptr)
        return E_POINTER;
    // The record is always read as ten bytes: a shorter one would be read past its end.
    if (nSize < kCommAnyPointerSize)
        return E_INVALIDARG;
    return Frame([&] { return m_l7Private->DecodeAnyPointer(pbyData, psMemArea); });
}

HRESULT CCommZel::BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT* psAddr, int nElements, BYTE** ppbyData,
                                                int* pnDataSize)
{
    if (psAddr == nullptr || ppbyData == nullptr || pnDataSize == nullptr)
        return E_POINTER;
    struct Row
    {
        DWORD bit;
        DWORD area;
        LONG types[4]; // BIT, BYTE, WORD, DWORD; 0 not converted
    };
    static const Row kRows[] = {
        {eCOMMZel_I_MEM_ONLY, eCOMMZel_MEM_AREA_I, {1, 2, 4, 6}},
        {eCOMMZel_Q_MEM_ONLY, eCOMMZel_MEM_AREA_Q, {1, 2, 4, 6}},
        {eCOMMZel_M_MEM_ONLY, eCOMMZel_MEM_AREA_M, {1, 2, 4, 6}},
        {eCOMMZel_SM_MEM_ONLY, eCOMMZel_MEM_AREA_SM, {1, 2, 4, 6}},
        {eCOMMZel_SCR_MEM_ONLY, eCOMMZel_MEM_AREA_S, {1, 2, 4, 6}},
        {eCOMMZel_AI_MEM_ONLY, eCOMMZel_MEM_AREA_AI, {0, 0, 4, 0}},
        {eCOMMZel_AQ_MEM_ONLY, eCOMMZel_MEM_AREA_AQ, {0, 0, 4, 0}},
        {eCOMMZel_HC_MEM_ONLY, eCOMMZel_MEM_AREA_HC, {0, 0, 0, 32}},
        {eCOMMZel_T_MEM_ONLY, eCOMMZel_MEM_AREA_T, {31, 0, 31, 0}},
        {eCOMMZel_C_MEM_ONLY, eCOMMZel_MEM_AREA_C, {30, 0, 30, 0}},
        {eCOMMZel_V_MEM_ONLY, eCOMMZel_MEM_AREA_V, {1, 2, 4, 6}},
        {eCOMMZel_SD_MEM_ONLY, eCOMMZel_MEM_AREA_SD, {1, 2, 4, 6}},
    };
    sCOMMZel_MEM_STRUCT item{};
    item.m_nNumberOfAddr = nElements;
    int column = -1;
    switch (psAddr->size)
    {
    case eCOMMZel_OPERAND_SIZE_BIT:
        column = 0;
        break;
    case eCOMMZel_OPERAND_SIZE_BYTE:
        column = 1;
        break;
    case eCOMMZel_OPERAND_SIZE_WORD:
        column = 2;
        break;
    case eCOMMZel_OPERAND_SIZE_DWORD:
        column = 3;
        break;
    default:
        break;
    }
    for (const Row& row : kRows)
    {
        if ((psAddr->memoryArea & row.bit) == 0)
            continue;
        if (column >= 0 && row.types[column] != 0)
        {
            item.m_sAddress.m_eMemType = row.types[column];
            item.m_sAddress.m_dwMemoryArea = row.area;
            if (item.m_sAddress.m_eMemType == eCOMMZel_MEM_TYPE_BOOL)
            {
                item.m_sAddress.m_nByteOffset = static_cast<LONG>(psAddr->offset >> 3);
                item.m_sAddress.m_nBitOffset = static_cast<LONG>(psAddr->offset & 7);
            }
            else
                item.m_sAddress.m_nByteOffset = static_cast<LONG>(psAddr->offset);
        }
        break;
    }
    return Frame([&] { return m_l7Private->BuildAnyPointer(&item, ppbyData, pnDataSize); });
}

HRESULT CCommZel::DecodeAnyPointerFromAddrStruct(BYTE* pbyData, int nSize, sCOMMZel_ADDRESS_STRUCT* psAddr)
{
    if (pbyData == nullptr || psAddr == nullptr)
        return E_POINTER;
    if (nSize < kCommAnyPointerSize)
        return E_INVALIDARG;
    return Frame(
        [&]() -> HRESULT
        {
            sCOMMZel_MEM_STRUCT item{};
            const HRESULT hr = m_l7Private->DecodeAnyPointer(pbyData, &item);
            if (FAILED(hr))
                return hr;
            std::memset(psAddr, 0, sizeof *psAddr);
            const LONG type = item.m_sAddress.m_eMemType;
            psAddr->offset = static_cast<DWORD>(item.m_sAddress.m_nByteOffset);
            if (type == eCOMMZel_MEM_TYPE_BOOL)
                psAddr->offset = static_cast<DWORD>(item.m_sAddress.m_nByteOffset) * 8 +
                                 static_cast<DWORD>(item.m_sAddress.m_nBitOffset & 7);
            LONG byType = 0;
            switch (type)
            {
            case eCOMMZel_MEM_TYPE_BOOL:
                byType = eCOMMZel_OPERAND_SIZE_BIT;
                break;
            case eCOMMZel_MEM_TYPE_BYTE:
                byType = eCOMMZel_OPERAND_SIZE_BYTE;
                break;
            case eCOMMZel_MEM_TYPE_WORD:
                byType = eCOMMZel_OPERAND_SIZE_WORD;
                break;
            case eCOMMZel_MEM_TYPE_DWORD:
                byType = eCOMMZel_OPERAND_SIZE_DWORD;
                break;
            default:
                break;
            }
            switch (item.m_sAddress.m_dwMemoryArea)
            {
            case eCOMMZel_MEM_AREA_SD:
                psAddr->memoryArea = eCOMMZel_SD_MEM_ONLY;
                psAddr->size = byType;
                break;
            case eCOMMZel_MEM_AREA_S:
                psAddr->memoryArea = eCOMMZel_SCR_MEM_ONLY;
                psAddr->size = byType;
                break;
            case eCOMMZel_MEM_AREA_SM:
                psAddr->memoryArea = eCOMMZel_SM_MEM_ONLY;
                psAddr->size = byType;
                break;
            case eCOMMZel_MEM_AREA_AI:
                psAddr->memoryArea = eCOMMZel_AI_MEM_ONLY;
                psAddr->size = 4;
                break;
            case eCOMMZel_MEM_AREA_AQ:
                psAddr->memoryArea = eCOMMZel_AQ_MEM_ONLY;
                psAddr->size = 4;
                break;
            case eCOMMZel_MEM_AREA_C:
                psAddr->memoryArea = eCOMMZel_C_MEM_ONLY;
                psAddr->size = 4;
                break;
            case eCOMMZel_MEM_AREA_T:
                psAddr->memoryArea = eCOMMZel_T_MEM_ONLY;
                psAddr->size = 4;
                break;
            case eCOMMZel_MEM_AREA_HC:
                psAddr->memoryArea = eCOMMZel_HC_MEM_ONLY;
                psAddr->size = 8;
                break;
            case eCOMMZel_MEM_AREA_I:
                psAddr->memoryArea = eCOMMZel_I_MEM_ONLY;
                psAddr->size = byType;
                break;
            case eCOMMZel_MEM_AREA_Q:
                psAddr->memoryArea = eCOMMZel_Q_MEM_ONLY;
                psAddr->size = byType;
                break;
            case eCOMMZel_MEM_AREA_M:
                psAddr->memoryArea = eCOMMZel_M_MEM_ONLY;
                psAddr->size = byType;
                break;
            case eCOMMZel_MEM_AREA_V:
                psAddr->memoryArea = eCOMMZel_V_MEM_ONLY;
                psAddr->size = byType;
                break;
            default:
                break;
            }
            return S_OK;
        });
}

// ---- connections and clients ----------------------------------------------------------------

HRESULT CCommZel::CloseAllDevices(LONG pid)
{
    try
    {
        if (pid == -1)
        {
            if (ModemConnected())
                EndModemConnection();
            return m_l7->CloseAllDevices();
        }
        bool closeNow = false;
        bool drop = false;
        {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            closeNow = m_bClosePending;
            const bool listed = std::find(m_clients.begin(), m_clients.end(), pid) != m_clients.end();
            if ((listed || m_bClosePending) && pid > 0)
            {
                closeNow = closeNow || m_clients.size() < 2;
                drop = true;
            }
        }
        if (drop)
            DelProcessID(pid);
        if (!closeNow)
            return S_OK;
        if (ModemConnected())
            EndModemConnection();
        const HRESULT hr = m_l7->CloseAllDevices();
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_bClosePending = false;
        return hr;
    }
    catch (...)
    {
        m_l7->CloseAllDevices();
        return eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT;
    }
}

HRESULT CCommZel::ConnectAddress(sCOMMZel_NETWORK_INFO d)
{
    return Frame(
        [&]
        {
            HRESULT hr = m_l7->ConnectAddress(d);
            if (FAILED(hr) && d.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP)
                hr = m_l7->ConnectAddress(d);
            return hr;
        });
}

HRESULT CCommZel::DisconnectAddress(sCOMMZel_NETWORK_INFO d)
{
    return Frame([&] { return m_l7->DisconnectAddress(d); });
}

HRESULT CCommZel::SendPoll(sCOMMZel_NETWORK_INFO d)
{
    return Frame([&] { return m_l7->SendPoll(d); });
}

HRESULT CCommZel::GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnCount)
{
    if (paList == nullptr || pnCount == nullptr || *paList != nullptr)
        return E_POINTER;
    return m_l7->GetAllConnections(paList, pnCount);
}

HRESULT CCommZel::LockSemaphore(LONG pid)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto it =
        std::find_if(m_semaphores.begin(), m_semaphores.end(), [&](const SemaphoreEntry& e) { return e.owner == pid; });
    SemaphoreEntry entry = it != m_semaphores.end() ? *it : SemaphoreEntry{pid, 0, {}};
    if (it != m_semaphores.end())
        m_semaphores.erase(it);
    ++entry.count;
    m_semaphores.push_back(entry);
    return S_OK;
}

HRESULT CCommZel::UnlockSemaphore(LONG pid)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto it =
        std::find_if(m_semaphores.begin(), m_semaphores.end(), [&](const SemaphoreEntry& e) { return e.owner == pid; });
    if (it == m_semaphores.end())
        return S_OK;
    SemaphoreEntry entry = *it;
    m_semaphores.erase(it);
    entry.count = std::max<LONG>(0, entry.count - 1);
    if (entry.count > 0)
        m_semaphores.push_back(entry);
    return S_OK;
}

HRESULT CCommZel::GetAbortHandle(LONG pid, LONG_PTR* plAbortHandle)
{
    if (plAbortHandle == nullptr)
        return E_POINTER;
    return m_l7->GetAbortHandle(pid, plAbortHandle);
}

HRESULT CCommZel::AddProcessID(LONG pid)
{
    return Frame(
        [&]
        {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            if (m_pWatcher == nullptr)
                m_pWatcher = std::make_unique<CProcessWatcher>(m_dwHostThreadId, &m_clients, &m_lock, m_hIdleEvent,
                                                               WatchIntervals());
            // A watch that ended on an empty list watches again for the new client.
            m_pWatcher->Start();
            if (pid != 0 && std::find(m_clients.begin(), m_clients.end(), pid) == m_clients.end())
                m_clients.push_back(pid);
            return S_OK;
        });
}

HRESULT CCommZel::DelProcessID(LONG pid)
{
    return Frame(
        [&]() -> HRESULT
        {
            if (pid == 0)
                return S_OK;
            const HRESULT hr = m_l7->DelProcessID(pid);
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            auto it = std::find(m_clients.begin(), m_clients.end(), pid);
            if (it != m_clients.end())
                m_clients.erase(it);
            // What a process held goes with it, so a client that ended in the middle of its
            // work does not keep the controller from the others.
            m_semaphores.erase(std::remove_if(m_semaphores.begin(), m_semaphores.end(),
                                              [&](const SemaphoreEntry& e) { return e.owner == pid; }),
                               m_semaphores.end());
            if (m_clients.empty())
                m_bClosePending = true;
            return hr;
        });
}

HRESULT CCommZel::SetHostThreadID(LONG lHostHandle)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_dwHostThreadId = static_cast<DWORD>(lHostHandle);
    return S_OK;
}

HRESULT CCommZel::DeBounce(LONG lTimeout, LONG lProcessID)
{
    if (m_pDebounce != nullptr && lTimeout == 0)
    {
        m_pDebounce->Stop();
        m_pDebounce.reset();
        m_modemLine.SetDebounce(nullptr);
        return S_OK;
    }
    if (m_pDebounce == nullptr)
        m_pDebounce = std::make_unique<CDebounceThread>(GetUnknown(), &m_clients, &m_lock);
    m_pDebounce->SetTimeout(lTimeout);
    m_pDebounce->Trigger();
    m_pDebounce->AddDropProcess(lProcessID);
    // While a modem connection is up the countdown does not end.
    m_modemLine.SetDebounce(m_pDebounce.get());
    m_pDebounce->SetModemInUse(ModemConnected());
    return S_OK;
}

// ---- events ---------------------------------------------------------------------------------

HRESULT CCommZel::ConnectRelay()
{
    if (m_dwRelayCookie != 0)
        return S_OK;
    CComPtr<IConnectionPointContainer> container;
    if (FAILED(m_l7->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container))) ||
        container == nullptr)
        return E_FAIL;
    CComPtr<IConnectionPoint> point;
    HRESULT hr = container->FindConnectionPoint(INotifyZel::iid, &point);
    if (FAILED(hr))
        return hr;
    DWORD cookie = 0;
    hr = point->Advise(m_relay->GetUnknown(), &cookie);
    if (FAILED(hr))
        return hr;
    if (cookie == 0)
        return E_FAIL;
    m_dwRelayCookie = cookie;
    return S_OK;
}

HRESULT CCommZel::Advise(LONG_PTR value)
{
    if (value == 0)
        return E_INVALIDARG;
    const HRESULT hr = ConnectRelay();
    if (FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_advised.push_back(value);
    m_nAdvised.store(m_advised.size());
    return S_OK;
}

// The relay stays connected when the last registration goes: the connection-point clients
// receive the events also without an advised window.
HRESULT CCommZel::Unadvise(LONG_PTR value)
{
    if (value == 0)
        return E_FAIL;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto it = std::find(m_advised.begin(), m_advised.end(), value);
    if (it != m_advised.end())
        m_advised.erase(it);
    m_nAdvised.store(m_advised.size());
    return S_OK;
}

std::vector<LONG_PTR> CCommZel::AdvisedWindows() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_advised;
}

HRESULT CCommZel::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    return ZelEnumConnectionPoints::Create({&m_notify}, ppEnum);
}

HRESULT CCommZel::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    return m_notify.Find(riid, ppCP);
}

// A station found: its identity is read (which fills the identity cache) and the
// connection-point clients get that identity record; a sink that fails changes nothing.
HRESULT CCommZel::FoundStation(sCOMMZel_DEVICE* p)
{
    if (p == nullptr)
        return E_POINTER;
    sCOMMZel_DEVICE_LIFE_LIST identity = IdentifyStation(*p);
    m_notify.ForEachSink([&](INotifyZel* sink) { sink->StationData(&identity); });
    return S_OK;
}

// The server takes no identity records from the protocol server: it makes them itself.
HRESULT CCommZel::StationData(sCOMMZel_DEVICE_LIFE_LIST*)
{
    return E_NOTIMPL;
}

HRESULT CCommZel::UpdateAddress(sCOMMZel_DEVICE* p)
{
    m_notify.ForEachSink([&](INotifyZel* sink) { sink->UpdateAddress(p); });
    return S_OK;
}

// Progress reaches the connection-point clients (the upload/download run listens there) and
// the advised threads.
HRESULT CCommZel::TransferTotal(int* p)
{
    m_notify.ForEachSink([&](INotifyZel* sink) { sink->TransferTotal(p); });
    if (p != nullptr && m_nAdvised.load() != 0)
        CommZelSendProgress(AdvisedWindows(), COMMZEL_PROGRESS_TOTAL, *p);
    return S_OK;
}

HRESULT CCommZel::Transferred(int* p)
{
    m_notify.ForEachSink([&](INotifyZel* sink) { sink->Transferred(p); });
    if (p != nullptr && m_nAdvised.load() != 0)
        CommZelSendProgress(AdvisedWindows(), COMMZEL_PROGRESS_DONE, *p);
    return S_OK;
}

HRESULT CCommZel::SetQuitEvent(LONG_PTR hQuitEvent)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_hIdleEvent = hQuitEvent;
    return S_OK;
}
