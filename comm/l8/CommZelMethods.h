// The methods of ICommZel (and of its modem and up/download interfaces) that cross to the
// host process, one line each: the method number, the interface, the name, whether the
// proxy's method is made from the line or written by the proxy itself around the call
// (Own: the line then makes `Remote<Name>` for it), its parameters and their argument kinds
// (CommZelWire.h) in the order of the parameters. The proxy and the stub are both made from
// this list.
#pragma once

#include "CommZelWire.h"

// clang-format off
#define COMMZEL_REMOTE_METHODS(X) \
    X(kCommRemoteBlockExists, ICommZel, BlockExists, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, LONG* exists), (d, type, number, status, exists), \
      Dest, In<LONG>, In<LONG>, In<LONG>, Out<LONG, Take::kAlways>) \
    X(kCommRemoteUploadBlock, ICommZel, UploadBlock, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, BYTE** pp, int* pn), \
      (d, type, number, status, pp, pn), Dest, In<LONG>, In<LONG>, In<LONG>, TaskBytes<>) \
    X(kCommRemoteDownloadBlock, ICommZel, DownloadBlock, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, LONG number, BYTE* p, int n), (d, type, number, p, n), \
      Dest, In<LONG>, In<LONG>, InBytes<>) \
    X(kCommRemoteDeleteBlock, ICommZel, DeleteBlock, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status), (d, type, number, status), \
      Dest, In<LONG>, In<LONG>, In<LONG>) \
    X(kCommRemoteDirectory1, ICommZel, Directory1, Made, \
      (sCOMMZel_NETWORK_INFO d, int* pnOBs, int* pnDBs, int* pnSDBs), (d, pnOBs, pnDBs, pnSDBs), \
      Dest, Out<int, Take::kOnSuccess, true>, Out<int, Take::kOnSuccess, true>, Out<int, Take::kOnSuccess, true>) \
    X(kCommRemoteGetAllBlocks, ICommZel, GetAllBlocks, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_BLOCK_INFORMATION** pp, int* pn), (d, pp, pn), \
      Dest, Array<sCOMMZel_BLOCK_INFORMATION>) \
    X(kCommRemoteGetOpMode, ICommZel, GetOpMode, Made, (sCOMMZel_NETWORK_INFO d, LONG* p), (d, p), \
      Dest, Out<LONG, Take::kOnSuccess>) \
    X(kCommRemoteSetOpMode, ICommZel, SetOpMode, Made, (sCOMMZel_NETWORK_INFO d, LONG mode), (d, mode), \
      Dest, In<LONG>) \
    X(kCommRemoteDataRead, ICommZel, DataRead, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count), (d, items, count), Dest, Items<false>) \
    X(kCommRemoteDataWrite, ICommZel, DataWrite, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count), (d, items, count), Dest, Items<true>) \
    X(kCommRemoteSendPoll, ICommZel, SendPoll, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteGetAccessPointData, ICommZel, GetAccessPointData, Made, (sCOMMZel_AP_DATA* p), (p), \
      Record<sCOMMZel_AP_DATA, Take::kIfRead>) \
    X(kCommRemoteLockSemaphore, ICommZel, LockSemaphore, Made, (LONG pid), (pid), Pid) \
    X(kCommRemoteUnlockSemaphore, ICommZel, UnlockSemaphore, Made, (LONG pid), (pid), Pid) \
    X(kCommRemoteCloseAllDevices, ICommZel, CloseAllDevices, Made, (LONG pid), (pid), Pid) \
    X(kCommRemoteAuthorize, ICommZel, Authorize, Made, (sCOMMZel_NETWORK_INFO d, const char* password), \
      (d, password), Dest, Secret) \
    X(kCommRemoteConnectAddress, ICommZel, ConnectAddress, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteDisconnectAddress, ICommZel, DisconnectAddress, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteGetClockData, ICommZel, GetClockData, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* p), \
      (d, p), Dest, Record<sCOMMZel_SYSTEMTIME, Take::kIfRead>) \
    X(kCommRemoteStatusOn, ICommZel, StatusOn, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteStatusOff, ICommZel, StatusOff, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteReleaseAuthorization, ICommZel, ReleaseAuthorization, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteUnForceAll, ICommZel, UnForceAll, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteFreezeOutputTable, ICommZel, FreezeOutputTable, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteDebugWrite, ICommZel, DebugWrite, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count), (d, items, count), Dest, Items<true>) \
    X(kCommRemoteForce, ICommZel, Force, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count), (d, items, count), Dest, Items<true>) \
    X(kCommRemoteUnForce, ICommZel, UnForce, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count), (d, items, count), Dest, Items<true>) \
    X(kCommRemoteSetClockData, ICommZel, SetClockData, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* p), \
      (d, p), Dest, RecordIn<sCOMMZel_SYSTEMTIME>) \
    X(kCommRemoteIsAuthorized, ICommZel, IsAuthorized, Made, (sCOMMZel_NETWORK_INFO d, LONG* p), (d, p), \
      Dest, Out<LONG, Take::kIfRead, true>) \
    X(kCommRemoteGetMCSize, ICommZel, GetMCSize, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_MC_DATA* p), (d, p), \
      Dest, Record<sCOMMZel_MC_DATA, Take::kIfRead>) \
    X(kCommRemoteGetBlockTimeStamps, ICommZel, GetBlockTimeStamps, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, sCOMMZel_SYSTEMTIME* created, \
       sCOMMZel_SYSTEMTIME* modified), (d, type, number, status, created, modified), \
      Dest, In<LONG>, In<LONG>, In<LONG>, Record<sCOMMZel_SYSTEMTIME, Take::kIfRead>, \
      Record<sCOMMZel_SYSTEMTIME, Take::kIfRead>) \
    X(kCommRemoteClearBlock, ICommZel, ClearBlock, Made, (sCOMMZel_NETWORK_INFO d, LONG type, LONG number), \
      (d, type, number), Dest, In<LONG>, In<LONG>) \
    X(kCommRemoteReadOutputTable, ICommZel, ReadOutputTable, Made, \
      (sCOMMZel_NETWORK_INFO d, BYTE** ppTable, int* pnElements, BYTE* pbyFreeze, int* pnSize), \
      (d, ppTable, pnElements, pbyFreeze, pnSize), Dest, OutputTable) \
    X(kCommRemoteWriteOutputTable, ICommZel, WriteOutputTable, Made, (sCOMMZel_NETWORK_INFO d, BYTE* p, int n), \
      (d, p, n), Dest, InBytes<>) \
    X(kCommRemotePowerUpReset, ICommZel, PowerUpReset, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteGetRMEInformation, ICommZel, GetRMEInformation, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_RME_INFORMATION* p), (d, p), \
      Dest, Record<sCOMMZel_RME_INFORMATION, Take::kOnSuccess>) \
    X(kCommRemoteGetActualDevice, ICommZel, GetActualDevice, Made, \
      (sCOMMZel_NETWORK_INFO d, WCHAR** ppType, WCHAR** ppVersion), (d, ppType, ppVersion), \
      Dest, TextOut<true>, TextOut<true>) \
    X(kCommRemoteGetDeviceErrorInfo, ICommZel, GetDeviceErrorInfo, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_ERROR_INFORMATION* p), (d, p), \
      Dest, Record<sCOMMZel_DEVICE_ERROR_INFORMATION, Take::kOnSuccess>) \
    X(kCommRemoteAreIMsAdjacent, ICommZel, AreIMsAdjacent, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteGetDeviceIdentities, ICommZel, GetDeviceIdentities, Made, \
      (LONG autoBaud, LONG newList, sCOMMZel_DEVICE_LIFE_LIST** pp, int* pn), (autoBaud, newList, pp, pn), \
      In<LONG>, In<LONG>, Records<sCOMMZel_DEVICE_LIFE_LIST>) \
    X(kCommRemoteClearDeviceIdentitiesCache, ICommZel, ClearDeviceIdentitiesCache, Made, (), ()) \
    X(kCommRemoteGetScanTimes, ICommZel, GetScanTimes, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_PLC_SCAN_TIMES* p), \
      (d, p), Dest, Record<sCOMMZel_PLC_SCAN_TIMES, Take::kOnSuccess>) \
    X(kCommRemoteGetL3Info, ICommZel, GetL3Info, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_L3_INFO** pp), (d, pp), \
      Dest, TaskRecord<sCOMMZel_L3_INFO, false, true>) \
    X(kCommRemoteGetDeviceInformation, ICommZel, GetDeviceInformation, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_INFORMATION** ppDevice, \
       sCOMMZel_DEVICE_MODULE_INFORMATION** ppModules, int* pnModules), (d, ppDevice, ppModules, pnModules), \
      Dest, DeviceInformation) \
    X(kCommRemoteGetDPModuleInfo, ICommZel, GetDPModuleInfo, Made, \
      (sCOMMZel_NETWORK_INFO d, int offset, sCOMMZel_DP_MODULE_INFO** pp), (d, offset, pp), \
      Dest, In<int>, TaskRecord<sCOMMZel_DP_MODULE_INFO>) \
    X(kCommRemoteGetMotionModuleInfo, ICommZel, GetMotionModuleInfo, Made, \
      (sCOMMZel_NETWORK_INFO d, int offset, sCOMMZel_MOTION_MODULE_INFO** pp), (d, offset, pp), \
      Dest, In<int>, TaskRecord<sCOMMZel_MOTION_MODULE_INFO>) \
    X(kCommRemoteGetModemModuleInfo, ICommZel, GetModemModuleInfo, Made, \
      (sCOMMZel_NETWORK_INFO d, int offset, sCOMMZel_MODEM_MODULE_INFO** pp), (d, offset, pp), \
      Dest, In<int>, TaskRecord<sCOMMZel_MODEM_MODULE_INFO>) \
    X(kCommRemoteGetUnknownIntModule, ICommZel, GetUnknownIntModule, Made, \
      (sCOMMZel_NETWORK_INFO d, int offset, sCOMMZel_INTELLIGENT_MODULE_HEADER** pp), (d, offset, pp), \
      Dest, In<int>, TaskRecord<sCOMMZel_INTELLIGENT_MODULE_HEADER>) \
    /* The record is the caller's also when the call fails, as in process. */ \
    X(kCommRemoteGetEthernetModuleInfo, ICommZel, GetEthernetModuleInfo, Made, \
      (sCOMMZel_NETWORK_INFO d, int offset, sCOMMZel_ETHERNET_MODULE_INFO** pp), (d, offset, pp), \
      Dest, In<int>, TaskRecord<sCOMMZel_ETHERNET_MODULE_INFO, true>) \
    X(kCommRemoteMustReadForceInfo, ICommZelUDM, MustReadForceInfo, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG* pbReadForce, LONG* pbIsFirstGen), (d, pbReadForce, pbIsFirstGen), \
      Dest, Out<LONG, Take::kStrict>, InOutLong) \
    X(kCommRemoteGetUDMInformation, ICommZelUDM, GetUDMInformation, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, LONG number, sCOMMZel_UDM_INFORMATION* p), (d, type, number, p), \
      Dest, In<LONG>, In<LONG>, Record<sCOMMZel_UDM_INFORMATION, Take::kStrict>) \
    X(kCommRemoteGetEdgeTable, ICommZel, GetEdgeTable, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG number, BYTE** pp, int* pn), (d, number, pp, pn), Dest, In<LONG>, TaskBytes<>) \
    X(kCommRemoteBuildAnyPointerFromAddrStruct, ICommZel, BuildAnyPointerFromAddrStruct, Made, \
      (sCOMMZel_ADDRESS_STRUCT* address, int elements, BYTE** pp, int* pn), (address, elements, pp, pn), \
      AddressAndCount, TaskBytes<>) \
    X(kCommRemoteDecodeAnyPointerFromAddrStruct, ICommZel, DecodeAnyPointerFromAddrStruct, Made, \
      (BYTE* p, int n, sCOMMZel_ADDRESS_STRUCT* address), (p, n, address), \
      InBytes<E_INVALIDARG>, Record<sCOMMZel_ADDRESS_STRUCT, Take::kOnSuccess>) \
    X(kCommRemoteGetErrorString, ICommZel, GetErrorString, Made, (LONG locale, HRESULT code, WCHAR** pp), \
      (locale, code, pp), In<LONG>, In<HRESULT>, TextOut<false>) \
    X(kCommRemoteSetDefaultLocale, ICommZel, SetDefaultLocale, Made, (LONG locale), (locale), In<LONG>) \
    X(kCommRemoteDeBounce, ICommZel, DeBounce, Made, (LONG timeout, LONG pid), (timeout, pid), In<LONG>, Pid) \
    X(kCommRemoteRunDvPCInterface, ICommZel, RunDvPCInterface, Made, (LONG locale), (locale), In<LONG>) \
    X(kCommRemoteModemConfigure, ICommZelModem, Configure, Made, (LONG locale), (locale), In<LONG>, Zero) \
    X(kCommRemoteModemConnect, ICommZelModem, Connect, Made, (LONG locale, LONG window), (locale, window), \
      In<LONG>, In<LONG>) \
    X(kCommRemoteModemDisconnect, ICommZelModem, Disconnect, Made, (LONG locale, LONG window), (locale, window), \
      In<LONG>, In<LONG>) \
    X(kCommRemoteModemIsConfigured, ICommZelModem, IsConfigured, Made, (LONG* p), (p), Out<LONG, Take::kStrict>) \
    X(kCommRemoteModemIsConnected, ICommZelModem, IsConnected, Made, (LONG* p), (p), Out<LONG, Take::kStrict>) \
    X(kCommRemoteModemProgramRemote, ICommZelModem, ProgramRemote, Made, \
      (LONG bBrightcord, LONG b10bit, int nPin, BYTE* pin, int nConfig, BYTE* config, int nSuffix, BYTE* suffix, \
       LONG pid), (bBrightcord, b10bit, nPin, pin, nConfig, config, nSuffix, suffix, pid), RemoteProgramming) \
    X(kCommRemoteGetCurrConnectionName, ICommZelSilentModem, GetCurrConnectionName, Made, (WCHAR** pp), (pp), \
      TextOut<false>) \
    X(kCommRemoteConnectByName, ICommZelSilentModem, ConnectByName, Made, (LONG locale, const WCHAR* name), \
      (locale, name), In<LONG>, TextIn<false>) \
    X(kCommRemoteDisconnectByName, ICommZelSilentModem, DisconnectByName, Made, (LONG locale, const WCHAR* name), \
      (locale, name), In<LONG>, TextIn<false>) \
    X(kCommRemoteSetEdgeTable, ICommZel, SetEdgeTable, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG number, BYTE* pBlock, int nBlock, BYTE* pTable, int nTable), \
      (d, number, pBlock, nBlock, pTable, nTable), Dest, In<LONG>, InBytes<>, InBytes<>) \
    X(kCommRemoteDirectory2, ICommZel, Directory2, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, sCOMMZel_DIR2_DATA** pp, int* pn), (d, type, pp, pn), \
      Dest, In<LONG>, Array<sCOMMZel_DIR2_DATA>) \
    X(kCommRemoteDirectory3, ICommZel, Directory3, Made, \
      (sCOMMZel_NETWORK_INFO d, LONG type, LONG number, LONG status, sCOMMZel_DIR3_DATA* p), \
      (d, type, number, status, p), Dest, In<LONG>, In<LONG>, In<LONG>, Record<sCOMMZel_DIR3_DATA, Take::kIfRead>) \
    /* The access point of a proxy is the one it was opened on. */ \
    X(kCommRemoteSetAccessPoint, ICommZel, SetAccessPoint, Made, (sCOMMZel_AP_DATA* p), (p), AccessPoint) \
    X(kCommRemoteSetAccessPointByName, ICommZel, SetAccessPointByName, Made, (const WCHAR* name), (name), \
      TextIn<true>) \
    X(kCommRemoteBuildAnyPointer, ICommZel, BuildAnyPointer, Made, \
      (sCOMMZel_MEM_STRUCT* item, BYTE** pp, int* pn), (item, pp, pn), ItemHeadIn, TaskBytes<>) \
    X(kCommRemoteDecodeAnyPointer, ICommZel, DecodeAnyPointer, Made, \
      (BYTE* p, int n, sCOMMZel_MEM_STRUCT* item), (p, n, item), InBytes<>, ItemHeadOut) \
    X(kCommRemoteGetAllConnections, ICommZel, GetAllConnections, Made, \
      (sCOMMZel_CONNECTION_INFO** pp, int* pn), (pp, pn), Array<sCOMMZel_CONNECTION_INFO, true>) \
    /* The memory force items carry buffers of their own; they are read in the host's process. */ \
    X(kCommRemoteGatherForceInfo, ICommZel, GatherForceInfo, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_FORCE_LOCATIONS** ppIn, int* pnIn, sCOMMZel_FORCE_LOCATIONS** ppOut, \
       int* pnOut, sCOMMZel_MEM_STRUCT** ppMemory, int* pnMemory), \
      (d, ppIn, pnIn, ppOut, pnOut, ppMemory, pnMemory), Dest, ForceInfo) \
    X(kCommRemoteGetEventLog, ICommZel, GetEventLog, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_EVENT_LOG** pp, int* pn), (d, pp, pn), Dest, Array<sCOMMZel_EVENT_LOG>) \
    X(kCommRemoteGetAbortHandle, ICommZel, GetAbortHandle, Own, (LONG pid, LONG_PTR* handle), (pid, handle), \
      Pid, HostHandle) \
    X(kCommRemoteThreadDefineExeStatus, ICommZel, ThreadDefineExeStatus, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* defs, int count), (d, defs, count), Dest, StatusDefs) \
    X(kCommRemoteThreadGatherExeStatus, ICommZel, ThreadGatherExeStatus, Made, \
      (sCOMMZel_NETWORK_INFO d, BYTE** pp, int* pn), (d, pp, pn), Dest, TaskBytes<true>) \
    X(kCommRemoteDefineExecutionStatus, ICommZel, DefineExecutionStatus, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* defs, int count), (d, defs, count), Dest, StatusDefs) \
    X(kCommRemoteGatherExecutionStatus, ICommZel, GatherExecutionStatus, Made, \
      (sCOMMZel_NETWORK_INFO d, BYTE** pp, int* pn), (d, pp, pn), Dest, TaskBytes<true>) \
    X(kCommRemoteProgramMC, ICommZel, ProgramMC, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_PROGRAM_MC_DATA data), \
      (d, data), Dest, RecordIn<sCOMMZel_PROGRAM_MC_DATA, true>) \
    X(kCommRemoteGetDSTStatus, ICommZel, GetDSTStatus, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* p), \
      (d, p), Dest, Record<sCOMMZel_DST_STATUS, Take::kIfRead>) \
    X(kCommRemoteSetDSTStatus, ICommZel, SetDSTStatus, Made, (sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* p), \
      (d, p), Dest, RecordIn<sCOMMZel_DST_STATUS>) \
    X(kCommRemoteExecuteScans, ICommZel, ExecuteScans, Made, (sCOMMZel_NETWORK_INFO d, LONG count), (d, count), \
      Dest, In<LONG>) \
    X(kCommRemoteResetScanTimes, ICommZel, ResetScanTimes, Made, (sCOMMZel_NETWORK_INFO d), (d), Dest) \
    X(kCommRemoteGetPortInfo, ICommZel, GetPortInfo, Made, (sCOMMZel_NETWORK_INFO d, int* pnCurrent, int* pnAvailable), \
      (d, pnCurrent, pnAvailable), Dest, Out<int, Take::kIfRead>, Out<int, Take::kIfRead>) \
    X(kCommRemoteValidateBaudRate, ICommZel, ValidateBaudRate, Made, (LONG baud, LONG* p), (baud, p), \
      In<LONG>, Out<LONG, Take::kStrict>) \
    X(kCommRemoteSingleTransmitRead, ICommZel, SingleTransmitRead, Made, \
      (sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int count, int* pnElements, int* pnBytes), \
      (d, items, count, pnElements, pnBytes), Dest, TransmitRead) \
    /* The browser runs in the host; the chosen destination comes back. */ \
    X(kCommRemoteShowIPAddressBrowser, ICommZel, ShowIPAddressBrowser, Made, \
      (sCOMMZel_NETWORK_INFO* p, LONG locale, LONG help, LONG showSAPs), (p, locale, help, showSAPs), \
      ChosenDest, In<LONG>, In<LONG>, In<LONG>) \
    X(kCommRemoteAdvise, ICommZel, Advise, Own, (LONG_PTR value), (value), Value64) \
    X(kCommRemoteUnadvise, ICommZel, Unadvise, Own, (LONG_PTR value), (value), Value64)
// clang-format on
