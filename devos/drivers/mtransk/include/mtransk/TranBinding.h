// The transport driver's binding to link-layer drivers: the table of bound units (TRANDEV),
// finding a logical device's unit through the link-layer device interfaces, the synchronous
// and asynchronous device controls of type 0x8801, the completion of asynchronous requests
// and the resolution of common ids. Link-layer request blocks (APB) and buffers live in the
// low memory arena; the device controls carry their 32-bit addresses.
#pragma once

#include <mtransk/QnL4Frame.h>
#include <mtransk/TranMemory.h>

inline constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
inline constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
inline constexpr ULONG IOCTL_L2_ALLOC_BUFFER = 0x88012088;
inline constexpr ULONG IOCTL_L2_FREE_BUFFER = 0x8801208C;
inline constexpr ULONG IOCTL_L2_ALLOC_APB = 0x88012090;
inline constexpr ULONG IOCTL_L2_FREE_APB = 0x88012094;
inline constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;
inline constexpr ULONG IOCTL_L2_TS_OPEN = 0x8801209C;
inline constexpr ULONG IOCTL_L2_TS_CLOSE = 0x880120A0;
inline constexpr ULONG IOCTL_L2_TS_CANCEL = 0x880120A4;
inline constexpr ULONG IOCTL_L2_TS_REQUEST = 0x880120A8;
inline constexpr ULONG IOCTL_L2_OPEN_ASYNC = 0x880120B0;

inline constexpr LONG TRAN_BIND_NO_UNIT = static_cast<LONG>(0xB59B0382u);
inline constexpr LONG TRAN_BIND_NO_MEMORY = static_cast<LONG>(0xB59B0315u);
inline constexpr LONG TRAN_BIND_IRQ_BUSY = static_cast<LONG>(0xB59B0318u);
inline constexpr LONG TRAN_L2_NO_ASYNC_OPEN = static_cast<LONG>(0x800000CDu);
inline constexpr LONG TRAN_L2_ZERO_HANDLE = static_cast<LONG>(0x800000D1u);

// The return codes of an asynchronous request.
inline constexpr ULONG L2_NOT_DIR_CON = 0;
inline constexpr ULONG L2_DIR_CON = 1;

// Completion kinds: a request of IOCTL_L2_REQUEST, a remote-service request.
inline constexpr ULONG L2_KIND_REQUEST = 0;
inline constexpr ULONG L2_KIND_TS = 1;

// The interface classes that link-layer drivers register, searched in this order.
inline constexpr const char* kL2InterfaceClasses[3] = {
    "{AD9EA049-4E1B-4BBE-B595-9085321502D6}",
    "{89029B4E-74E5-4D63-AB12-018281CC0600}",
    "{4713ADAE-1BC6-4602-8B65-29EEF33A15AD}",
};

struct TRANDEV
{
    LONG engineHandle = 0;
    UCHAR index = 0;
    LONG userCount = 0;
    USHORT inUse = 0;
    LONG engineUsers = 0;
    char16_t unitName[16] = {};
    FILE_OBJECT* file = nullptr;
    DEVICE_OBJECT* device = nullptr;
    KMUTEX DeviceMutex;
};

// The entry of a dev id, or null.
TRANDEV* TranDevEntry(LONG devId);

// Binds the user to the unit of its logical device: the dev id, or an open error.
LONG OsConnectDevice(UserInfo* user, const std::u16string& logicalDevice);
LONG L2DriverRelease(LONG devId);
void L2DriverCloseObject(LONG devId);
// The unit name a logical device's "Unit" or "L2DRIVER" text stands for.
std::u16string TranUnitName(const std::u16string& text);

NTSTATUS SyncCallL2(LONG devId, ULONG code, void* buffer, ULONG length);
NTSTATUS ASyncCallL2(LONG devId, ULONG code, const void* buffer, ULONG length);

LONG CallL2VxDOpen(const std::u16string& logicalDevice, LONG devId, BOOLEAN asynchronous);
LONG CallL2VxDClose(LONG handle, LONG devId);
// The remote-service connection of a serial adapter: its handle or an error; the result.
LONG CallL2VxDts_Open(const std::u16string& logicalDevice, LONG devId);
LONG CallL2VxDts_Close(LONG handle, LONG devId);
LONG CallL2VxDts_Cancel(LONG handle, LONG devId, ULONG flags);
BYTE* CallL2VxDAlloc(LONG handle, LONG devId, ULONG length);
ULONG CallL2VxDFree(LONG handle, LONG devId, BYTE* buffer);
BYTE* CallL2VxDAlloc_Apb(LONG handle, LONG devId);
ULONG CallL2VxDFree_Apb(LONG handle, LONG devId, BYTE* apb);
// 1 when the request was confirmed at once, 0 when the link layer holds it, -1 otherwise.
LONG CallL2VxDReq(LONG handle, BYTE* apb, ULONG kind, LONG devId, ULONG code);
LONG OsL2Submit(LONG handle, BYTE* apb, LONG devId);
// Sends an SCP request block of subsystem 0x76 on the remote-service path of the channel's
// user (completion kind 1).
LONG OsL2TsRequest(UCHAR commonId, BYTE* block);

// A common id names a channel (bit 7 clear: the user's handle and device) or a bound
// device (bit 7 set: its engine handle). False when it names nothing.
bool OsGetL2Binding(UCHAR commonId, LONG* handle, LONG* devId);
LONG OsL2Request(UCHAR commonId, BYTE* apb);
// The trace of a link-layer request block on its way down ("L2Req") or back ("RunL2").
void TranApbTrace(const char* where, const BYTE* apb);
BYTE* OsL2AllocRqb(UCHAR commonId, ULONG length);
void OsL2FreeRqb(UCHAR commonId, BYTE* apb);
BYTE* OsL2AllocBuffer(UCHAR commonId, ULONG length);
ULONG OsL2FreeBuffer(UCHAR commonId, BYTE* buffer);
void OsSignalUser(UCHAR channelId);

// The completion work of an asynchronous request's IRP.
NTSTATUS QnL4Completion(TRANDEV* context, IRP* irp);

// The binding's routines for the frame's library table.
void TranBindingFillLibrary(TRAN_LIBRARY* library);
