// CBaseComm: the framework of every transport object. It holds the access-point copy, the
// send and receive buffers, the machine-wide link lock with the rule that pairs SCP_Send
// with SCP_Receive, the traces, the events to the protocol server, and the connection
// table, process table and keep-alive threads. The links derive from it.
#pragma once

#include "CDestInfo.h"
#include "CKeepAliveThread.h"
#include "CLinkLock.h"
#include "L4Clock.h"
#include "L4Codes.h"

#include <LinksevenInterfaces/ICommZelL4.h>

#include <com/ConnectionPoint.h>
#include <com/ZelComObject.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// One connection-table entry.
struct CConnection
{
    CDestInfo m_dest;
    BYTE m_abyConnection[2] = {};
    LONG m_lLink = 0;
    WORD m_wPDUSize = 0;
    BOOL m_bPermanent = FALSE;
    BOOL m_bAuthorized = FALSE;
};

// A process that uses a station, and how often it connected.
struct CProcessRef
{
    LONG first = 0;  // process id
    LONG second = 0; // use count
};

// One process-table entry: a station and every process that uses it, with its count.
struct CStationProcesses
{
    sCOMMZel_NETWORK_INFO m_sInfo{};
    std::vector<CProcessRef> m_processes;
};

inline constexpr int kL4BufferSize = 1024;
inline constexpr DWORD kLegitimizedKeepAliveMs = 45000;

class CBaseComm : public ZelComObject<CBaseComm, IConnectionPointContainer, ICommZelL4, INotifyZel>
{
public:
    ~CBaseComm() override;

    // ICommZelL4: the framework's results, which a link keeps unless it replaces them.
    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer) override;
    HRESULT SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize) override;
    HRESULT LifeList(LONG_PTR lAbortHandle) override { return E_NOTIMPL; } // the framework's default
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT Is11bit(LONG* pb11bit) override;
    HRESULT SoftEntry(int* pnBaudRate, sCOMMZel_AP_DATA* pAPData) override
    {
        return E_NOTIMPL;
    } // the framework's default
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override
    {
        return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
    }
    HRESULT GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize) override
    {
        return E_NOTIMPL;
    } // the framework's default
    HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized) override { return S_OK; }
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override { return E_NOTIMPL; } // the framework's default
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) final;
    HRESULT DelProcessID(LONG lProcessID) final;

    // IConnectionPointContainer: the one connection point, for INotifyZel.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // INotifyZel: the object only fires these to its sinks; called on it, each answers the
    // framework's default.
    HRESULT FoundStation(sCOMMZel_DEVICE*) override { return E_NOTIMPL; }          // default
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST*) override { return E_NOTIMPL; } // default
    HRESULT UpdateAddress(sCOMMZel_DEVICE*) override { return E_NOTIMPL; }         // default
    HRESULT TransferTotal(int*) override { return E_NOTIMPL; }                     // default
    HRESULT Transferred(int*) override { return E_NOTIMPL; }                       // default

    // Sends one keep-alive message to the destination; called by keep-alive threads while
    // they hold the link lock. The framework's version sends nothing.
    virtual HRESULT SendKeepAlive(CDestInfo destination) { return S_OK; }

    // The clock of the keep-alive threads (tests step a manual one); set before any starts.
    void SetClock(IL4Clock* clock) { m_pClock = clock != nullptr ? clock : &CSystemClock::Instance(); }
    bool HoldsLinkLock() const { return m_bGITHeld; }

    // Framework operations for the links.
    bool LockGIT();
    void UnlockGIT();
    HRESULT TraceHResult(HRESULT code);
    void TraceString(const char* text);
    int HexDumpBuffer(const char* title, const BYTE* data, int length);
    void TraceReceivedFrame();
    bool IsTracing() const { return m_sAPData.m_nDebugLevel != 0; }
    bool IsAborted() const;
    static bool FitsInBuffer(int length, int capacity) { return length >= 0 && length <= capacity; }
    // Waits that long (at least 1 ms).
    static void Delay(DWORD milliseconds);
    // Classifiers of a request's function byte: load, upload and program invocation; program
    // invocation alone; the cable's opening-sequence characters W, X and H.
    static bool IsLoadFunction(BYTE function);
    static bool IsProgramInvocation(BYTE function) { return function == 0x28; }
    static bool IsOpeningSequence(BYTE function) { return function == 0x57 || function == 0x58 || function == 0x48; }
    void FireFoundStation(sCOMMZel_DEVICE* device);
    void FireUpdateAddress(sCOMMZel_DEVICE* device);
    static void BuildKeepAliveRequest(int* length, BYTE* buffer);
    static const char* StatusText(HRESULT code);

    // Connection table.
    int FindConnection(const CDestInfo& destination) const;
    bool IsConnected(const CDestInfo& destination) const { return FindConnection(destination) >= 0; }
    CConnection GetConnection(const CDestInfo& destination) const;
    CConnection* ConnectionEntry(const CDestInfo& destination);
    BOOL IsConnectionPermanent(const CDestInfo& destination) const;
    void AddConnection(const CConnection& entry);
    void RemoveConnection(const CDestInfo& destination);
    BOOL SetConnectionAuthorized(const CDestInfo& destination, BOOL authorized);
    int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }

    // Process table.
    void AddProcess(const sCOMMZel_NETWORK_INFO& info);
    BOOL ReleaseProcess(const sCOMMZel_NETWORK_INFO& info);
    BOOL RemoveStation(const sCOMMZel_NETWORK_INFO& info);
    void DeleteProcess(LONG processId);
    const std::vector<CStationProcesses>& ProcessTable() const { return m_processes; }

    // Keep-alive threads, one per station key.
    void StartKeepAlive(const CDestInfo& destination, DWORD period);
    void TouchKeepAlive(const CDestInfo& destination);
    void RearmKeepAlive(const CDestInfo& destination, DWORD period);
    void StopKeepAlive(const CDestInfo& destination);
    void StopAll();
    // Stops and joins every keep-alive thread; the tables stay.
    void StopAllKeepAlive();
    bool HasKeepAlive(const CDestInfo& destination) const { return m_keepAlive.count(destination.StationKey()) != 0; }

protected:
    explicit CBaseComm(const char* deviceName);

    int StationProcessIndex(const sCOMMZel_NETWORK_INFO& info) const;

    std::vector<CConnection> m_connections;
    std::map<LONG, std::unique_ptr<CKeepAliveThread>> m_keepAlive;
    CDestInfo m_currentDest;
    sCOMMZel_AP_DATA m_sAPData{};
    std::string m_strDeviceName;
    BYTE m_byFunctionCode = 0x6C;
    BYTE m_abySendBuffer[kL4BufferSize] = {};
    int m_nFrameLength = 0;
    BYTE m_abyReceiveBuffer[kL4BufferSize] = {};
    HRESULT m_hrLastSend = S_OK;
    BOOL m_b10bit = FALSE;
    CLinkLock m_git;
    bool m_bGITHeld = false;
    BOOL m_bLegitimized = FALSE;
    LONG_PTR m_lAbortHandle = 0;
    std::vector<CStationProcesses> m_processes;
    WORD m_wPDURef = 0;
    IL4Clock* m_pClock = &CSystemClock::Instance();
    ZelConnectionPoint<INotifyZel> m_notify{GetUnknown()};
};
