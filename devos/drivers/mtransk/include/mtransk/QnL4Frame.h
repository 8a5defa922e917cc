// The multipoint transport driver's frame: its device, the SCP device controls that user
// programs send, the users and their channels, the event handshake with the transport
// library, and the recovery point that turns a fatal error of the library into a failed
// request.
#pragma once

#include <kernel/IoManager.h>

#include <string>

inline constexpr ULONG SCP_AWAIT_VARNE_MSG_CODE = 0x88012010;
inline constexpr ULONG SCP_SEND_CODE = 0x88012014;
inline constexpr ULONG SCP_RECEIVE_CODE = 0x88012018;
inline constexpr ULONG SCP_OPEN_CODE = 0x88012040;
inline constexpr ULONG SCP_OPEN_ASYNC_CODE = 0x88012060;

inline constexpr char kQnL4InterfaceClass[] = "{5086A7A8-8A13-410D-86D1-5D01E6BC506B}";

inline constexpr LONG QNL4_OPEN_NO_PATH = static_cast<LONG>(0xB59B0381u);
inline constexpr LONG QNL4_OPEN_FATAL = static_cast<LONG>(0xB59B00D1u);
inline constexpr LONG QNL4_FATAL = static_cast<LONG>(0x800000D1u);
inline constexpr LONG QNL4_NO_CHANNEL = static_cast<LONG>(0x800000CEu); // SCP_PARAM: no open channel

inline constexpr ULONG TRAN_EVENT_INIT_DEVICE = 1;
inline constexpr ULONG TRAN_EVENT_UNINIT_DEVICE = 2;
inline constexpr ULONG TRAN_EVENT_SCP_CLOSE = 3;

inline constexpr int QNL4_USER_SLOTS = 127;
inline constexpr int QNL4_DEVICE_SLOTS = 40;

struct UserInfo
{
    LONG l2Handle = 0;
    LONG devId = -1;
    UCHAR channelId = 0;
    ULONG channelFlags = 0;
    LONG openState = -1; // -1 no channel, 0 open
    bool opening = false;
    IRP* pendingAwait = nullptr;
    UCHAR pendingFlag = 0;
    ULONG noticesToReport = 0;
    ULONG postedEvent = 0;
    LONG postedResult = 0;
    KEVENT event;
    FILE_OBJECT* file = nullptr;
    std::u16string registryPath; // of the logical device, for the duration of one open
};

struct UserTable
{
    UserInfo* users[QNL4_USER_SLOTS] = {};
    void* devices[QNL4_DEVICE_SLOTS] = {};
    LONG openFiles = 0;
};

// The transport library and the link-layer binding as the frame calls them. Every routine
// runs with MxCallback held and may raise a fatal error (OsFatalError).
struct TRAN_LIBRARY
{
    LONG (*TranInit)() = nullptr;
    void (*TranExit)() = nullptr;
    // Binds the user to the link-layer unit of its logical device: the dev id, or an error.
    LONG (*OsConnectDevice)(UserInfo* user, const std::u16string& logicalDevice) = nullptr;
    void (*L2DriverRelease)(LONG devId) = nullptr;
    LONG (*TranCreateChannel)(UCHAR channelId, LONG devId, ULONG* channelFlags) = nullptr;
    LONG (*TranSCPOpen)(UCHAR channelId, LONG devId) = nullptr;
    void (*TranDeleteChannel)(UCHAR channelId) = nullptr;
    LONG (*TranSCPSend)(UCHAR channelId, BYTE* block, ULONG length) = nullptr;
    LONG (*TranSCPReceive)(UCHAR channelId, BYTE* buffer, ULONG room, ULONG* length) = nullptr;
    LONG (*TranSCPClose)(UCHAR channelId, LONG devId) = nullptr;
    // The link-layer connections of an open (Part of the binding); without them the open
    // binds no link-layer handle and no engine connection.
    LONG (*CallL2VxDOpen)(const std::u16string& logicalDevice, LONG devId, BOOLEAN asynchronous) = nullptr;
    LONG (*CallL2VxDClose)(LONG handle, LONG devId) = nullptr;
    // The remote-service connection of a remote-service channel (channel flag 1).
    LONG (*CallL2VxDts_Open)(const std::u16string& logicalDevice, LONG devId) = nullptr;
    LONG (*CallL2VxDts_Close)(LONG handle, LONG devId) = nullptr;
    LONG (*CallL2VxDts_Cancel)(LONG handle, LONG devId, ULONG flags) = nullptr;
    // The device-wide engine connection of a bound unit: its mutex, users and handle.
    KMUTEX* (*DeviceMutex)(LONG devId) = nullptr;
    LONG* (*EngineUsers)(LONG devId) = nullptr;
    LONG* (*EngineHandle)(LONG devId) = nullptr;
    LONG (*TranInitDevice)(UCHAR channelId, LONG devId) = nullptr;
    LONG (*TranCheckDevice)(UCHAR channelId, LONG devId) = nullptr;
    LONG (*TranUninitDevice)(UCHAR channelId, LONG devId) = nullptr;
    void (*TranSetChannelFlags)(UCHAR channelId, ULONG flags) = nullptr;
};
void QnL4SetLibrary(const TRAN_LIBRARY& library);

NTSTATUS QnL4DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS QnL4AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice);
void QnL4Unload(DRIVER_OBJECT* driver);
NTSTATUS QnL4Dispatch(DEVICE_OBJECT* device, IRP* irp);

// Offered to the library and the other parts of the driver.
void OsEvent(UCHAR channelId, ULONG event, LONG result);
LONG OsWaitForEvent(UserInfo* user, ULONG event);
UserTable* OsGetUserTable();
// A fatal error, after the switch word "flags": 1 reports it and lets the caller go on (the
// debugger's case); otherwise it is logged and the driver is fatally failed, and then 3 parks
// the thread for ever, and an armed recovery point (with bit 1 clear) fails the request in
// progress there. Anything else stops the system (bug check 0xE0240267).
void OsFatalError(const char* file, int line, ULONG parameter1, ULONG parameter2);
bool QnL4FatalState();
// Announces a completed request block of a channel to its user.
void signal_l4_ready(UCHAR channelId);
// Reads the switch word "flags" of the driver's key.
ULONG OsReadFlags();
// Leaves the calling thread's recovery point (before it gives MxCallback up).
void OsDisarmRecovery();
void OsDelay(ULONG milliseconds);
// The transport library's mutex MxCallback (recursive for its owner) and the driver-wide
// in-protocol-work flag, for the worker threads and the completion work.
void OsTakeCallback();
void OsReleaseCallback();
bool OsInProtocolWork();
void OsSetInProtocolWork(bool working);
// Runs a call at an armed recovery point: false when the fatal state or a fatal error
// ended it (the process goes on).
bool OsRunArmed(void (*call)(void* context), void* context);
void OsAnsiToUnicode(std::u16string* destination, const char* text);
// One system event-log entry with the text as its insertion string; a text too long for an
// entry is cut so that the entry keeps its largest size.
void OsWriteErrorLog(const char* text);
// The registry path of a user's logical device, kept for one open.
bool RegInitKey(const std::u16string& name, UserInfo* user);
void RegClearKey(UserInfo* user);
// Completes a request with its status and information; gives the status back.
NTSTATUS QnL4_CompleteRequest(IRP* irp, NTSTATUS status, ULONG_PTR information);
NTSTATUS QnL4DispatchPnp(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS QnL4DispatchPower(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS QnL4DispatchWmi(DEVICE_OBJECT* device, IRP* irp);
