// The transport library: channels and devices, the dispatch of SCP request blocks by
// subsystem, the transport connections with the glue to the QnL4 engine, the link-layer
// management pass-through, and the QnL4 system adaptation with its run queues. Every entry
// runs with MxCallback held.
#pragma once

#include <mtransk/QnL4Frame.h>
#include <mtransk/TranRecords.h>

#include <deque>
#include <memory>

inline constexpr int kRequestIndices = 2000;

// The library record: channels and devices by index, the run queues, the request indices
// and the remote-service requests sent and not yet answered.
struct TranGlobal
{
    std::unique_ptr<TRAN_CHANNEL> channels[QNL4_USER_SLOTS];
    std::unique_ptr<TRAN_DEVICE> devices[QNL4_DEVICE_SLOTS];
    std::deque<BYTE*> lowerDone;
    std::deque<L4_RQB*> upperDone;
    TRAN_REQ* indices[kRequestIndices + 1] = {};
    TRAN_REQ* farlinkHead = nullptr;
    TRAN_REQ* farlinkTail = nullptr;
};

// The library record, or none before TranInit.
TranGlobal* TranGetGlobal();

LONG TranInit();
void TranExit();
LONG TranCreateChannel(UCHAR channelId, LONG devIndex, ULONG* channelFlags);
void TranSetChannelFlags(UCHAR channelId, ULONG flags);
LONG TranInitDevice(UCHAR channelId, LONG devIndex);
LONG TranCheckDevice(UCHAR channelId, LONG devIndex);
LONG TranUninitDevice(UCHAR channelId, LONG devIndex);
LONG TranSCPOpen(UCHAR channelId, LONG devIndex);
LONG TranSCPClose(UCHAR channelId, LONG devIndex);
void TranCheckSCPClose(TRAN_CHANNEL* channel);
void TranDeleteChannel(UCHAR channelId);
LONG TranSCPSend(UCHAR channelId, BYTE* block, ULONG length);
LONG TranSCPReceive(UCHAR channelId, BYTE* buffer, ULONG room, ULONG* length);

TRAN_CHANNEL* TranGetChannel(UCHAR channelId);
TRAN_DEVICE* TranGetDevice(LONG devIndex);
// SAP configuration of a device: initialise (1) or check (0) against the registry.
LONG TranReadSaps(TRAN_CHANNEL* channel, int initialise);
// The exclusion list of a device's SAPs (numbers and ranges separated by commas): marks the
// SAPs excluded (initialise 1) or checks that exactly those of the SAP range are (0).
LONG TranReadExcludeSaps(TRAN_CHANNEL* channel, const char* name, int initialise);
// A decimal logical-device value of the channel's user, or the default.
ULONG TranReadNumber(TRAN_CHANNEL* channel, const char* name, ULONG defaultValue);
// One string value of a user's logical device: 1 found, 0 not (an empty value counts as missing).
int OsReadReg(UCHAR channelId, const char* name, char* destination, size_t size);
// The same for a value of the driver's global key.
int OsReadGlobReg(const char* name, char* destination, size_t size);
inline constexpr char kTranGlobalKey[] = "\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\mtransk";

// The remote-service path of a serial adapter (subsystem 0x76).
LONG TranFarlinkSend(TRAN_CHANNEL* channel, const BYTE* block, ULONG length);
void TranFarlinkDone(BYTE* block);
// 1 while a remote-service request of the channel is still active.
int TranFarlinkRequestActive(const TRAN_CHANNEL* channel);

LONG SCPSendTran(TRAN_CHANNEL* channel, const BYTE* block, ULONG length);
// A request wrapper with a private copy of a block (none without a block); the caller owns
// it until it is returned or freed.
TRAN_REQ* tran_copy_request(TRAN_CHANNEL* channel, const BYTE* block, ULONG returnLength, ULONG copyLength);
void tran_free_request(TRAN_REQ* request);
// A 256-byte l4_address, its head preset; null when memory is short.
BYTE* hlp_alloc_address();
void hlp_free_address(BYTE* address);
void ReturnReq(TRAN_REQ* request);
void TranCloseConnection(TRAN_CONN* conn, bool deferred);
void TranRemoveConnection(TRAN_CONN* conn);
TRAN_CONN* tran_find_connection(TRAN_CHANNEL* channel, WORD reference);
void HlpQnl4RequestUpperDone(L4_RQB* rqb);

LONG scp_fdl_request(TRAN_CHANNEL* channel, const BYTE* block, ULONG length);
void scp_fdl_confirm(BYTE* apb);
// Subsystem 0x28: the DP diagnosis of a station, read with one send-and-request to its SAP 60.
LONG scp_fdl_dp_diag_request(TRAN_CHANNEL* channel, const BYTE* block, ULONG length);
void scp_fdl_dp_diag_confirm(BYTE* apb);
// Withdraws the channel's outstanding state requests (service 43) at its close.
void scp_fdl_close(TRAN_CHANNEL* channel);

// The whole transport driver: the frame's library table filled with the binding and the
// library, and the worker threads' hooks.
void TranInstallLibrary();

// The driver's entry with its transport library installed.
NTSTATUS MtranskDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
