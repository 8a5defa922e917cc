// The softbus driver's shell: driver entry, the one plug-and-play device, the dispatch
// routine, the lock primitives, the device timer and the three worker threads of a soft
// device. The adapters, soft devices and the bus itself build on these.
#pragma once

#include <kernel/IoManager.h>
#include <kernel/KeDpc.h>

#include <atomic>
#include <string>

struct SBUS_DEVICE;
struct L2_CONTEXT;

// What the link-layer engine of a soft device gives the shell: its timeout procedure, its
// layer-1 event handler and its completion pump (which answers true when it has already
// given up the engine lock).
using SBUS_TIMEOUT_PROC = void (*)(L2_CONTEXT* context);
using SBUS_PUMP_PROC = bool (*)(L2_CONTEXT* context);

struct L2_CONTEXT
{
    SBUS_DEVICE* device = nullptr;
    LONG phase = 0; // engine phase; 0 and 6 mean no timeout is handled
    SBUS_TIMEOUT_PROC startTimeout = nullptr;
    SBUS_TIMEOUT_PROC l2_int_handler = nullptr;
    SBUS_PUMP_PROC completionPump = nullptr;
};

// A worker thread's wake-up: semaphore, spin lock and pending count.
struct SBUS_THREAD_BLOCK
{
    KSEMAPHORE semaphore;
    KSPIN_LOCK lock;
    SHORT pending = 0;
    HANDLE_THREAD thread = nullptr;
};

struct SBUS_TIMER_BLOCK
{
    SHORT number = 0;
    SHORT state = 0; // 0 idle, 2 armed
    SBUS_THREAD_BLOCK worker;
    KDPC dpc;
    KTIMER timer;
    SBUS_TIMEOUT_PROC timeout = nullptr;
    LONGLONG defaultDueTime = 0; // relative, 100-ns units
    LONGLONG dueTime = 0;
    LONGLONG stamp = 0;
    L2_CONTEXT* context = nullptr;
};

inline constexpr ULONG SBUS_PNP_ADAPTER_INDEX = 32;
inline constexpr ULONG SBUS_STATE_ADDED = 4;
inline constexpr ULONG SBUS_STATE_STARTED = 1;
inline constexpr ULONG SBUS_STATE_QUERY_PENDING = 2;
inline constexpr ULONG SBUS_STATE_READY = 5;

inline constexpr NTSTATUS STATUS_DEVICE_BUSY = static_cast<NTSTATUS>(0x80000011u);
inline constexpr NTSTATUS STATUS_DEVICE_NOT_READY = static_cast<NTSTATUS>(0xC00000A3u);

inline constexpr char kL2InterfaceClassA[] = "{4E8888E3-0A44-44A3-84F5-DC5A8539E4B8}";
inline constexpr char kL2InterfaceClassB[] = "{AD9EA049-4E1B-4BBE-B595-9085321502D6}";

inline constexpr ULONG IOCTL_L2_ALLOC_BUFFER = 0x88012088;
inline constexpr ULONG IOCTL_L2_FREE_BUFFER = 0x8801208C;
inline constexpr ULONG IOCTL_L2_ALLOC_APB = 0x88012090;
inline constexpr ULONG IOCTL_L2_FREE_APB = 0x88012094;
inline constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;

// The device record: the plug-and-play device's extension, and each soft device's record.
struct SBUS_DEVICE
{
    char16_t name[24] = {};
    ULONG adapterIndex = 0;
    std::atomic<LONG> openCount{0};
    L2_CONTEXT* context = nullptr;
    KMUTEX stationMutex;
    KEVENT engineLockEvent;
    std::atomic<LONG> engineLockCount{0};
    KEVENT startEvent;
    KSEMAPHORE deviceSemaphore;
    SBUS_THREAD_BLOCK l1Event;
    KSEMAPHORE tableSemaphore;
    SBUS_THREAD_BLOCK callback;
    SBUS_TIMER_BLOCK timer;
    DEVICE_OBJECT* deviceObject = nullptr;
    std::u16string interfaceLinks[2];
    DEVICE_OBJECT* lowerDevice = nullptr;
    ULONG deviceState = 0;
    ULONG stopPending = 0;
    ULONG removePending = 0;
    ULONG removed = 0;
    std::atomic<LONG> outstandingIo{1};
    KSEMAPHORE pnpSemaphore;
    KEVENT removeEvent;
    LONG systemPowerState = 1;
    LONG devicePowerState = 1;
    ULONG powerType = 0; // of the last set-power request: 0 system, 1 device
    LONG newSystemState = 1;
    LONG newDeviceState = 1;
};

// The softbus part that serves the device controls (adapters and soft devices). It answers
// true when it completed the request itself; otherwise it has set *device to the soft
// device that the request's handle names, and the shell serves the link-layer request.
using SBUS_DISPATCH_SFTBUS = bool (*)(SBUS_DEVICE** device, IRP* irp, NTSTATUS* status);
void SbusSetSoftbusDispatch(SBUS_DISPATCH_SFTBUS dispatch);
// The link-layer request entry of a soft device's engine: 1 when done at once, 0 when it
// holds the request (the IRP stays pending until the engine completes it).
using SBUS_REQUEST_ENTRY = LONG (*)(L2_CONTEXT* context, ULONG handle, ULONG block, IRP* irp);
void SbusSetRequestEntry(SBUS_REQUEST_ENTRY entry);

NTSTATUS SbuskDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS Qnl2_AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice);
NTSTATUS Qnl2_Dispatch(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS Qnl2_DispatchPnp(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS Qnl2_DispatchPower(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS Qnl2_DispatchWmi(DEVICE_OBJECT* device, IRP* irp);
// Power: the set-power step, its completion routine, the callback of the device power
// request that a system power request causes, the query and the plain pass-down.
NTSTATUS Qnl2_SetPowerState(SBUS_DEVICE* record, IRP* irp);
NTSTATUS Qnl2_PowerCompletionRoutine(DEVICE_OBJECT* device, IRP* irp, PVOID context);
void Qnl2_PowerCallback(DEVICE_OBJECT* device, UCHAR minorFunction, POWER_STATE state, PVOID systemIrp,
                        IO_STATUS_BLOCK* ioStatus);
NTSTATUS Qnl2_QueryPowerState(SBUS_DEVICE* record, IRP* irp);
NTSTATUS Qnl2_PassDownToNextPowerDriver(SBUS_DEVICE* record, IRP* irp);
NTSTATUS Qnl2_BuildDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT** device);
void Qnl2_Unload(DRIVER_OBJECT* driver);
void Qnl2_DeleteDevice(SBUS_DEVICE* record);

// The event-log level read at entry (default 1).
ULONG SbusEventLogLevel();

// Lock primitives.
void blocking(L2_CONTEXT* context, int kind);
void unblocking(L2_CONTEXT* context, int kind);
void block_global(L2_CONTEXT* context, int kind);
void unblock_global(L2_CONTEXT* context, int kind);

// The device timer.
void timer_init(L2_CONTEXT* context);
void drv_start_timer(L2_CONTEXT* context, int number, LONG milliseconds);
void drv_stop_timer(L2_CONTEXT* context, int kind);

// The worker threads of a soft device: started by its first open, ended by its last close
// (open count 0) at their next wake-up.
NTSTATUS DpcThreadStart(SBUS_DEVICE* record);
void SbusKickCallbackThread(SBUS_DEVICE* record);
// Wakes every worker of a device whose open count has dropped to 0 (the timer thread, the
// callback thread, the layer-1 event thread) and waits until they ended.
void l2_stop_threads(SBUS_DEVICE* record);
// Registers a link-layer device interface of the physical device and writes its "Unit" value
// (the device name); on failure the link name is forgotten. Returns the status.
NTSTATUS l2_register_interface(DEVICE_OBJECT* physicalDevice, const char* classGuid, std::u16string* link,
                               const char16_t* unit);
void SbusInitDeviceRecord(SBUS_DEVICE* record);
