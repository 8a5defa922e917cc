// The link-layer engine of a soft device and the softbus it joins: the users of a soft
// device (opened with IOCTL_L2_OPEN through the softbus device), their request blocks and
// buffers, SAPs with their receive buffers, the station table of the softbus with its
// live list, and the routing of send-and-request messages between stations.
#pragma once

#include <sbusk/SbusAdapters.h>

inline constexpr int SOFT_USERS = 10;
inline constexpr ULONG SOFT_HANDLE_MARK = 0x300000;

inline constexpr LONG SOFT_NO_RESOURCE = static_cast<LONG>(0x800000CAu);
inline constexpr LONG SOFT_BAD_BLOCK = static_cast<LONG>(0x800000CEu);
inline constexpr LONG SOFT_BAD_HANDLE = static_cast<LONG>(0x800000CFu);
inline constexpr LONG SOFT_START_REFUSED = static_cast<LONG>(0x80000312u);
inline constexpr LONG SOFT_START_TIMEOUT = static_cast<LONG>(0x80000313u);
inline constexpr LONG SOFT_SAP_NOT_OWNED = static_cast<LONG>(0x80000319u);
inline constexpr LONG SOFT_FATAL = static_cast<LONG>(0x8000031Cu);

// The device controls of a soft device's users (open, close, buffers, request blocks);
// true when the request was one of them and has been completed or held.
bool Qnl2_SoftDeviceControl(IRP* irp, IO_STACK_LOCATION* stack, NTSTATUS* status);
// The link-layer request entry of a soft device (the shell's request path).
LONG Qnl2_SoftRequest(L2_CONTEXT* context, ULONG handle, ULONG block, IRP* irp);
// The cancel routine of a held link-layer request: a request still held is withdrawn and
// completes as cancelled; one that is finishing completes as it would.
void Qnl2_CancelIrp(DEVICE_OBJECT* device, IRP* irp);
// Closes every user of a soft device and takes its station off the softbus.
void Qnl2_CloseSoftDevice(int entry);

// Opens the softbus with the memory of its station table: 0x44, 0x55 when it is open
// already. The driver opens it once at its start; closing (0x44, 0x53 while stations are
// registered, 0x54 when not open) is for the driver's unload.
USHORT l1_startup(void* tableMemory);
USHORT l1_shutdown();

// The softbus service for a hard adapter's station, whose station control block its
// partner lays out: add (0x44, or 0x56 when the address is taken), remove (0x57 for an
// address without a station) and send (the block's queued messages are routed to soft
// stations and return to it as confirmations; 0x70 when the partner refuses a delivery).
USHORT SbusAddHardStation(int owner, ULONG address, BYTE* block);
USHORT SbusRemoveHardStation(ULONG address);
USHORT SbusSendHardStation(ULONG address);

// The softbus's live list as its stations see it: 0x30 for a station on the bus (the
// answer of a soft device to the FDL status request), 0x10 for an address without one.
void SbusLifeList(BYTE list[127]);
// The addresses of the stations on the softbus.
int SbusStationCount();
