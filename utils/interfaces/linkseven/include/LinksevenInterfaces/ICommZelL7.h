// ICommZelL7 and ICommZelL7NonPublic: the protocol server's interfaces as the connection
// server calls them. Header only; the connection server creates the server by class id.
#pragma once

#include <LinksevenInterfaces/ICommZelL4.h>

// Defines the COM contract through which a client reaches controllers over an access point. The
// client creates the server object, chooses the access point with SetAccessPoint or
// SetAccessPointByName, and then names the station in sDestInfo on the calls that address one. A
// modem access point also needs ICommZelL7Modem::Connect before that traffic. Block, control and
// variable services sit in the main interface, while pointer encoding, edge tables and execution
// status have an interface of their own. The interfaces derive separately from IUnknown, so a
// client moves between them with QueryInterface, not with a cast.
inline constexpr CLSID CLSID_CommZelL7 = ZelGuidLiteral("{6C0D3B7A-2E51-4F9C-8A7D-3B1E5F20C471}");
inline constexpr const char* COMMZELL7_PROGID = "CommZelL7.CommZelL7.1";
// The ProgID without the trailing ".1" names no version, so clients that use it need no edit when
// the versioned name changes.
inline constexpr const char* COMMZELL7_PROGID_INDEPENDENT = "CommZelL7.CommZelL7";

// Every service takes its destination by value. Buffers and arrays handed out are task
// memory that the caller frees; where a method returns a new block, the caller's pointer
// must be null on entry.
struct ICommZelL7 : IUnknown
{
    // The IID stands for the exact order and signatures of the methods below. Callers reach them
    // by vtable slot, so inserting, removing or reordering one under the same IID makes existing
    // binaries call the wrong method.
    static constexpr IID iid = ZelGuidLiteral("{4E8A2C61-93D7-4B0E-A5F2-7C19D3E6B842}");

    // Ports and raw exchange.
    virtual HRESULT LockPort() = 0;
    // Counterpart of LockPort. A client that gives up halfway because a call failed still has to
    // get here.
    virtual HRESULT UnlockPort() = 0;
    virtual HRESULT CloseAllDevices() = 0;
    virtual HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    // Combines in one call what ICommZelL4 splits into SCP_Send and SCP_Receive. The request
    // length goes in by value and the answer's length comes back through nResponseSize.
    virtual HRESULT SendPDU(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyPDUBuffer, int nPDUBufferSize,
                            BYTE** ppbyResponse, int* nResponseSize) = 0;
    virtual HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) = 0;
    virtual HRESULT DelProcessID(LONG lProcessID) = 0;
    // Returns the abort event's handle value; signalling it ends a station search.
    virtual HRESULT GetAbortHandle(LONG lProcessID, LONG_PTR* plAbortHandle) = 0;

    // Access point and station search.
    virtual HRESULT SetAccessPoint(sCOMMZel_AP_DATA* psAccessPointData) = 0;
    virtual HRESULT SetAccessPointByName(const WCHAR* pszAccessPointName) = 0;
    virtual HRESULT GetAccessPointData(sCOMMZel_AP_DATA* psData) = 0;
    // The list arrives only when the call returns, so a client that wants to be able to stop the
    // search needs the handle from GetAbortHandle beforehand and must signal it from another
    // thread.
    virtual HRESULT GetAllDevices(BOOL bAutoBaud, sCOMMZel_DEVICE** ppsDeviceList, int* pnNumberOfDevices) = 0;
    // The verdict is in *pbIsValid; the HRESULT tells only whether the check itself worked, so
    // both need testing.
    virtual HRESULT ValidateBaudRate(eCOMMZel_BAUDRATES eBaud, BOOL* pbIsValid) = 0;

    // Blocks.
    virtual HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                  BYTE* pbyBlockBuffer, int nBytes) = 0;
    // Type, number and status are all plain LONG, so the compiler accepts them in the wrong order;
    // check the order at each call. DownloadBlock and InsertBlock take no status.
    virtual HRESULT UploadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                                BYTE** pbyBlockBuffer, int* pnBytesReturned) = 0;
    virtual HRESULT InsertBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber) = 0;
    virtual HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                LONG eBlockStatus) = 0;
    // The directory calls narrow step by step: this one gives counts per block kind, Directory2
    // lists the blocks of one type, and Directory3 fills a caller's structure for a single block.
    virtual HRESULT Directory1(sCOMMZel_NETWORK_INFO sDestInfo, int* pnNumofOBs, int* pnNumofDBs, int* pnNumofSDBs) = 0;
    virtual HRESULT Directory2(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, sCOMMZel_DIR2_DATA** paData,
                               int* pnNumberOfBlocks) = 0;
    virtual HRESULT Directory3(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                               sCOMMZel_DIR3_DATA* psData) = 0;
    virtual HRESULT BlockExists(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                                BOOL* pbExists) = 0;
    virtual HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                       LONG eBlockStatus, sCOMMZel_SYSTEMTIME* psCreateTime,
                                       sCOMMZel_SYSTEMTIME* psModifyTime) = 0;

    // Controller control.
    virtual HRESULT SetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG eOpMode) = 0;
    virtual HRESULT GetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG* peOpMode) = 0;
    virtual HRESULT GetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) = 0;
    virtual HRESULT SetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) = 0;
    virtual HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) = 0;
    virtual HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) = 0;
    virtual HRESULT Legitimize(sCOMMZel_NETWORK_INFO sDestInfo, const char* szPassword) = 0;
    virtual HRESULT ReleaseLegitimization(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    // Takes a BOOL*, while ICommZelL4::IsAuthorized takes a LONG*. On Windows these are different
    // pointer types, so an implementation that forwards the call needs a local LONG and a
    // conversion.
    virtual HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, BOOL* pbIsAuthorized) = 0;
    virtual HRESULT GetMCSize(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MC_DATA* psData) = 0;
    virtual HRESULT ProgramMC(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_PROGRAM_MC_DATA sMCData) = 0;
    virtual HRESULT GetEventLog(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_EVENT_LOG** ppEventLog, int* pnNumLogs) = 0;
    virtual HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO sDestInfo, LONG nCount) = 0;
    virtual HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO sDestInfo, int* pnCurPortNum, int* pnPortsAvailable) = 0;

    // Variable access.
    virtual HRESULT DataRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    // Unlike DataRead, this reports how many elements came back, so success need not mean that all
    // were read. If 20 are asked for and *pnElementsReturned is 12, 8 are still outstanding.
    virtual HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements,
                                       int* pnElementsReturned, int* pnBytesReturned) = 0;
    // nElements counts sCOMMZel_MEM_STRUCT entries, not bytes. DebugWrite, Force, UnForce and
    // WriteOutputTable share this signature, so calling the wrong one compiles without a warning.
    virtual HRESULT DataWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT DebugWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT Force(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT UnForce(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT UnForceAll(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
};
ZEL_DECLARE_IID(ICommZelL7);

struct ICommZelL7NonPublic : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{9B35E0D4-71C2-4A8F-B6E3-0D4F82A19C57}");

    // Neither this method nor DecodeAnyPointer takes a station: they convert between a memory area
    // description and its byte form, one in each direction.
    virtual HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize) = 0;
    // pbyData comes without a length, so the caller must make sure that the buffer holds a
    // complete pointer.
    virtual HRESULT DecodeAnyPointer(BYTE* pbyData, sCOMMZel_MEM_STRUCT* psMemArea) = 0;
    virtual HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyEdgeTable, int* pnBytesReturned) = 0;
    // The block and its edge table travel in one call, each with its own length in bytes;
    // GetEdgeTable returns the table alone.
    virtual HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyBlockBuffer, int nBlockLen,
                                 BYTE* pbyEdgeTable, int nEdgeLen) = 0;
    virtual HRESULT GetFeatureList(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyBuffer, int* pnBytesReturned) = 0;
    virtual HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_ES_DEF* asStatusDefs,
                                          int nEntries) = 0;
    // Takes no definitions of its own, only the station; the entries to report on are given
    // beforehand through DefineExecutionStatus.
    virtual HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyData, int* pnBytesReturned) = 0;
};
ZEL_DECLARE_IID(ICommZelL7NonPublic);

// The modem side of the protocol server: a modem access point is used only while its
// connection is up.
struct ICommZelL7Modem : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{1D7C5A93-6B2E-4F08-9E41-C3A85B7D2E60}");

    virtual HRESULT IsConfigured(LONG* pbIsConfigured) = 0;
    // The answer is in *pbIsConnected. A successful HRESULT does not mean that the connection is
    // up.
    virtual HRESULT IsConnected(LONG* pbIsConnected) = 0;
    // No sDestInfo here or in Disconnect: the connection belongs to the modem access point as a
    // whole, not to one station.
    virtual HRESULT Connect(sCOMMZel_MODEM_CONNECTION* psMC) = 0;
    virtual HRESULT Disconnect() = 0;
    // The PIN is the caller's and is not kept.
    virtual HRESULT ProgramRemote(BOOL bBrightcord, BOOL b10bit, int nPINLength, BYTE* pbyPINBuffer, int nConfigLength,
                                  BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer) = 0;
};
ZEL_DECLARE_IID(ICommZelL7Modem);
