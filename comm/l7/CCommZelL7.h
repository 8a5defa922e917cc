// CCommZelL7: the protocol server object. Turns each request of the connection server
// into the controller's PDUs, exchanges them through the access point's transport module,
// maps the controller's refusals and decodes the answers.
#pragma once

#include "CL4Link.h"
#include "CReadPlan.h"
#include "PduBytes.h"
#include "PduJob.h"

#include <LinksevenInterfaces/ICommZelL7.h>

#include <com/ConnectionPoint.h>
#include <com/ZelComObject.h>

#include <mutex>
#include <vector>

class CCommZelL7 final : public ZelComObject<CCommZelL7, ICommZelL7, ICommZelL7NonPublic, ICommZelL7Modem, INotifyZel,
                                             IConnectionPointContainer>
{
public:
    static constexpr CLSID clsid = CLSID_CommZelL7;

    CCommZelL7();
    ~CCommZelL7() override;

    // How the transport module is created (tests hand in the simulated controller's).
    void SetTransportCreator(TransportCreator creator) { m_link.SetTransportCreator(std::move(creator)); }
    CL4Link& Link() { return m_link; }
    int LockCount() const { return m_nLockCount; }
    WORD NextReferenceValue() const { return m_wPDUReference; }
    void SetNextReference(WORD value) { m_wPDUReference = value; }
    WORD NextPDUReference();

    // The status of a controller's error class and code.
    static HRESULT MapPLCError(BYTE errorClass, BYTE errorCode);

    // ICommZelL7
    HRESULT LockPort() override;
    HRESULT UnlockPort() override;
    HRESULT CloseAllDevices() override;
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT SendPDU(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyPDUBuffer, int nPDUBufferSize, BYTE** ppbyResponse,
                    int* nResponseSize) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) override;
    HRESULT DelProcessID(LONG lProcessID) override;
    HRESULT GetAbortHandle(LONG lProcessID, LONG_PTR* plAbortHandle) override;
    HRESULT SetAccessPoint(sCOMMZel_AP_DATA* psAccessPointData) override;
    HRESULT SetAccessPointByName(const WCHAR* pszAccessPointName) override;
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* psData) override;
    HRESULT GetAllDevices(BOOL bAutoBaud, sCOMMZel_DEVICE** ppsDeviceList, int* pnNumberOfDevices) override;
    HRESULT ValidateBaudRate(eCOMMZel_BAUDRATES eBaud, BOOL* pbIsValid) override;
    HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, BYTE* pbyBlockBuffer,
                          int nBytes) override;
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                        BYTE** pbyBlockBuffer, int* pnBytesReturned) override;
    HRESULT InsertBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber) override;
    HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                        LONG eBlockStatus) override;
    HRESULT Directory1(sCOMMZel_NETWORK_INFO sDestInfo, int* pnNumofOBs, int* pnNumofDBs, int* pnNumofSDBs) override;
    HRESULT Directory2(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, sCOMMZel_DIR2_DATA** paData,
                       int* pnNumberOfBlocks) override;
    HRESULT Directory3(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                       sCOMMZel_DIR3_DATA* psData) override;
    HRESULT BlockExists(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                        BOOL* pbExists) override;
    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                               sCOMMZel_SYSTEMTIME* psCreateTime, sCOMMZel_SYSTEMTIME* psModifyTime) override;
    HRESULT SetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG eOpMode) override;
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG* peOpMode) override;
    HRESULT GetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) override;
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) override;
    HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) override;
    HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) override;
    HRESULT Legitimize(sCOMMZel_NETWORK_INFO sDestInfo, const char* szPassword) override;
    HRESULT ReleaseLegitimization(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, BOOL* pbIsAuthorized) override;
    HRESULT GetMCSize(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MC_DATA* psData) override;
    HRESULT ProgramMC(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_PROGRAM_MC_DATA sMCData) override;
    HRESULT GetEventLog(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_EVENT_LOG** ppEventLog, int* pnNumLogs) override;
    HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO sDestInfo, LONG nCount) override;
    HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO sDestInfo, int* pnCurPortNum, int* pnPortsAvailable) override;
    HRESULT DataRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements,
                               int* pnElementsReturned, int* pnBytesReturned) override;
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT Force(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT UnForce(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO sDestInfo) override;

    // ICommZelL7NonPublic
    HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize) override;
    HRESULT DecodeAnyPointer(BYTE* pbyData, sCOMMZel_MEM_STRUCT* psMemArea) override;
    HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyEdgeTable, int* pnBytesReturned) override;
    HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyBlockBuffer, int nBlockLen, BYTE* pbyEdgeTable,
                         int nEdgeLen) override;
    HRESULT GetFeatureList(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyBuffer, int* pnBytesReturned) override;
    HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_ES_DEF* asStatusDefs,
                                  int nEntries) override;
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyData, int* pnBytesReturned) override;

    // ICommZelL7Modem
    HRESULT IsConfigured(LONG* pbIsConfigured) override;
    HRESULT IsConnected(LONG* pbIsConnected) override;
    HRESULT Connect(sCOMMZel_MODEM_CONNECTION* psMC) override;
    HRESULT Disconnect() override;
    HRESULT ProgramRemote(BOOL bBrightcord, BOOL b10bit, int nPINLength, BYTE* pbyPINBuffer, int nConfigLength,
                          BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer) override;

    // INotifyZel (the transport's events, relayed to this object's clients)
    HRESULT FoundStation(sCOMMZel_DEVICE* psDevInfo) override;
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST* psDevInfo) override;
    HRESULT UpdateAddress(sCOMMZel_DEVICE* psDevInfo) override;
    HRESULT TransferTotal(int* pnBytes) override;
    HRESULT Transferred(int* pnBytes) override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

private:
    // One request at a time: the job and answer buffers, the port's open count and the
    // transport belong to the request under way. Callers on several threads (the user
    // interface and the status workers of a process without the connection host) take
    // turns; a request that makes another one (on the same thread) goes on.
    class CallGuard
    {
    public:
        explicit CallGuard(const CCommZelL7& server) : m_lock(server.m_callLock) {}

    private:
        std::lock_guard<std::recursive_mutex> m_lock;
    };
    mutable std::recursive_mutex m_callLock;

    HRESULT FinishCall(HRESULT status, bool force = false);
    HRESULT UnlockPortWith(HRESULT status);
    static HRESULT CheckDestination(const sCOMMZel_NETWORK_INFO& destination);
    // The opening every service shares: the destination checked (and, with items, their
    // count), then the port taken. S_OK, or what the service returns as it stands.
    HRESULT BeginService(const sCOMMZel_NETWORK_INFO& destination);
    HRESULT BeginService(const sCOMMZel_NETWORK_INFO& destination, int nItems);
    HRESULT SendThenReceive(const sCOMMZel_NETWORK_INFO& destination);
    HRESULT ReceiveThenSend(const sCOMMZel_NETWORK_INFO& destination);
    // Receives the next response into m_response, the rest of the buffer zero.
    HRESULT ReceiveResponse();
    // The exchange of nearly every service: maps the error bytes at the two positions. A
    // response too short to hold them is a receive error.
    HRESULT ExchangePDU(const sCOMMZel_NETWORK_INFO& destination, int classAt, int codeAt);
    PduReader Response() const { return PduReader(m_response, m_nResponseLength); }
    bool IsAbortRequested() const;
    HRESULT SearchOnce();
    void FireTransfer(bool total, int bytes);
    // Repeats one event on every client connected to this object's connection point.
    template <class F> void FireEvent(F&& call) { m_notify.ForEachSink(call); }

    HRESULT DownloadCore(const sCOMMZel_NETWORK_INFO& destination, LONG blockType, LONG blockNumber, const BYTE* block,
                         int nBytes, const BYTE* edgeTable, int edgeLength);
    HRESULT WriteHistoryBitList(const sCOMMZel_NETWORK_INFO& destination, const BYTE* table, int length);
    HRESULT Directory3Core(const sCOMMZel_NETWORK_INFO& destination, LONG blockType, LONG blockNumber, LONG blockStatus,
                           sCOMMZel_DIR3_DATA* data);
    HRESULT ReadClock(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_SYSTEMTIME* time);
    HRESULT ReadAnswers(sCOMMZel_MEM_STRUCT* asMemory, int items, LONG firstCount, int* pnBytesReturned);
    HRESULT WriteItems(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* items, int count, bool debug);
    HRESULT ForceItems(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* items, int count, BYTE sub,
                       BYTE mode);
    HRESULT ContinuedService(const sCOMMZel_NETWORK_INFO& destination, BYTE sub, std::vector<BYTE>& collected,
                             bool gather, std::vector<BYTE>* header);

    int m_nLockCount = 0;
    bool m_bModemConnected = false;
    bool m_bRemoteProgramming = false;
    bool m_bMastersSeen = false;
    bool m_bSearching = false;
    HANDLE m_hAbortEvent = nullptr;
    WORD m_wPDUReference = 1;
    BYTE m_job[kPduBufferSize] = {};
    int m_nJobLength = 0;
    BYTE m_response[kPduBufferSize] = {};
    int m_nResponseLength = 0;
    // How much of m_response the last response filled (the rest is zero).
    int m_nResponseFilled = 0;
    std::vector<sCOMMZel_DEVICE> m_foundStations;
    CL4Link m_link;
    CReadPlan m_readPlan;
    ZelConnectionPoint<INotifyZel> m_notify{GetUnknown()};
};
