// ICommZel across processes: the host process (Linkeighthost) serves the connection server
// of each access point over a Unix socket, and a client holds a proxy that speaks ICommZel.
// Calls, replies and events travel as frames (com/ZelFrame.h); events such as transfer
// progress reach the client's sinks also while it waits for a reply.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>

#include <com/ZelFrame.h>

#include <string>
#include <vector>

// The host process's class: registered as a local server, one host per user.
inline constexpr CLSID CLSID_CommZelHost = ZelGuidLiteral("{AB5B39E8-1091-493F-B70E-7CD4B198CBE1}");
inline constexpr const char* COMMZELHOST_REMOTE_PROGID = "CommZelHost.CommZelHost.1";
inline constexpr const char* COMMZELHOST_REMOTE_PROGID_INDEPENDENT = "CommZelHost.CommZelHost";
inline constexpr const char* COMMZELHOST_REMOTE_DESCRIPTION = "Zelkor L8 Communications Host Class";

// The host process's one interface: the connection server of an access point for a client
// process. Names that differ only in case share one server; the process id is added to the
// server's clients once the interface has been handed out.
struct ICommZelHost : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{763C91C1-7341-4869-811D-A3E795ABA942}");

    virtual HRESULT QueryAccessInterface(const WCHAR* pAccessPoint, LONG lhProcess, REFIID riid, void** ppvObject) = 0;
};
ZEL_DECLARE_IID(ICommZelHost);

// Method numbers of the frames. kCommRemoteOpen is the first call of every connection: it
// names the access point (names that differ only in case share one server).
enum eCommRemoteMethod : WORD
{
    kCommRemoteOpen = 1,
    kCommRemoteBlockExists,
    kCommRemoteUploadBlock,
    kCommRemoteDownloadBlock,
    kCommRemoteDeleteBlock,
    kCommRemoteDirectory1,
    kCommRemoteGetAllBlocks,
    kCommRemoteGetOpMode,
    kCommRemoteSetOpMode,
    kCommRemoteDataRead,
    kCommRemoteDataWrite,
    kCommRemoteSendPoll,
    kCommRemoteGetAccessPointData,
    kCommRemoteLockSemaphore,
    kCommRemoteUnlockSemaphore,
    kCommRemoteCloseAllDevices,
    kCommRemoteAuthorize,
    kCommRemoteConnectAddress,
    kCommRemoteDisconnectAddress,
    kCommRemoteGetClockData,
    kCommRemoteStatusOn,
    kCommRemoteStatusOff,
    kCommRemoteReleaseAuthorization,
    kCommRemoteUnForceAll,
    kCommRemoteFreezeOutputTable,
    kCommRemoteDebugWrite,
    kCommRemoteForce,
    kCommRemoteUnForce,
    kCommRemoteSetClockData,
    kCommRemoteIsAuthorized,
    kCommRemoteGetMCSize,
    kCommRemoteGetBlockTimeStamps,
    kCommRemoteClearBlock,
    kCommRemoteReadOutputTable,
    kCommRemoteWriteOutputTable,
    kCommRemotePowerUpReset,
    kCommRemoteGetRMEInformation,
    kCommRemoteGetActualDevice,
    kCommRemoteGetDeviceErrorInfo,
    kCommRemoteAreIMsAdjacent,
    kCommRemoteGetDeviceIdentities,
    kCommRemoteClearDeviceIdentitiesCache,
    kCommRemoteGetScanTimes,
    kCommRemoteGetL3Info,
    kCommRemoteGetDeviceInformation,
    kCommRemoteGetDPModuleInfo,
    kCommRemoteGetMotionModuleInfo,
    kCommRemoteGetModemModuleInfo,
    kCommRemoteGetUnknownIntModule,
    kCommRemoteGetEthernetModuleInfo,
    kCommRemoteMustReadForceInfo,
    kCommRemoteGetUDMInformation,
    kCommRemoteGetEdgeTable,
    kCommRemoteBuildAnyPointerFromAddrStruct,
    kCommRemoteDecodeAnyPointerFromAddrStruct,
    kCommRemoteGetErrorString,
    kCommRemoteSetDefaultLocale,
    kCommRemoteDeBounce,
    kCommRemoteRunDvPCInterface,
    // ICommZelModem and ICommZelSilentModem.
    kCommRemoteModemConfigure,
    kCommRemoteModemConnect,
    kCommRemoteModemDisconnect,
    kCommRemoteModemIsConfigured,
    kCommRemoteModemIsConnected,
    kCommRemoteModemProgramRemote,
    kCommRemoteGetCurrConnectionName,
    kCommRemoteConnectByName,
    kCommRemoteDisconnectByName,
    kCommRemoteSetEdgeTable,
    kCommRemoteDirectory2,
    kCommRemoteDirectory3,
    kCommRemoteSetAccessPoint,
    kCommRemoteSetAccessPointByName,
    kCommRemoteBuildAnyPointer,
    kCommRemoteDecodeAnyPointer,
    kCommRemoteGetAllConnections,
    kCommRemoteGatherForceInfo,
    kCommRemoteGetEventLog,
    kCommRemoteGetAbortHandle,
    // The client signalled its abort handle: the host signals the server's own (a call
    // frame that gets no reply, served beside a running call).
    kCommRemoteSignalAbort,
    kCommRemoteThreadDefineExeStatus,
    kCommRemoteThreadGatherExeStatus,
    kCommRemoteDefineExecutionStatus,
    kCommRemoteGatherExecutionStatus,
    kCommRemoteProgramMC,
    kCommRemoteGetDSTStatus,
    kCommRemoteSetDSTStatus,
    kCommRemoteExecuteScans,
    kCommRemoteResetScanTimes,
    kCommRemoteGetPortInfo,
    kCommRemoteValidateBaudRate,
    kCommRemoteSingleTransmitRead,
    kCommRemoteShowIPAddressBrowser,
    kCommRemoteAdvise,
    kCommRemoteUnadvise,
    kCommRemoteMethodEnd,
    // Events from the host.
    kCommRemoteEventTransferTotal = 100,
    kCommRemoteEventTransferred,
    kCommRemoteEventFoundStation,
    kCommRemoteEventUpdateAddress,
    kCommRemoteEventStationData,
};

// The host side: runs one call frame's payload on `target` and writes the reply payload
// (the status first). `peerPid` is the caller's process id from the socket's credentials:
// it replaces the process id of every destination, and a process-id argument that names
// another process is refused with E_ACCESSDENIED. A payload that does not decode gives
// E_INVALIDARG.
HRESULT CommZelStubDispatch(ICommZel* target, WORD method, const std::vector<BYTE>& payload, LONG peerPid,
                            std::vector<BYTE>* reply);

// How long a call through the host may go without hearing from the host (neither its
// reply nor an event): a host that has stopped answering fails the call with
// RPC_E_TIMEOUT, and every later call of that proxy with RPC_E_DISCONNECTED.
inline constexpr DWORD kCommZelHostCallTimeoutMs = 120000;

// The client side: a proxy over a connected socket (which it then owns), opened on the
// access point. One reference for the caller.
HRESULT CommZelCreateProxy(int fd, const char16_t* accessPoint, ICommZel** ppComm,
                           DWORD callTimeoutMs = kCommZelHostCallTimeoutMs);

// Connects to the host of this user (started on demand through the class registry) and
// opens the access point. `socketPath` empty: the default socket in the runtime folder.
HRESULT CommZelConnectHost(const char16_t* accessPoint, const std::string& socketPath, ICommZel** ppComm);

// The default socket of the host in this user's runtime folder. Its name carries the
// settings that the host takes from the environment (CommZelHostSettings): a client whose
// settings differ from a running host's starts a host of its own.
HRESULT CommZelHostSocketPath(std::string* path);
// Those settings, one "NAME=value" line each in name order; empty when none is set.
std::string CommZelHostSettings();
