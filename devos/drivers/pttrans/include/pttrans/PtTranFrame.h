// The point-to-point transport driver's NT layer: the driver entries of the plug-and-play
// build (pttrans32) and the named-device build (pttrans), the device extension, the per-user
// record, the SCP device controls, the binding of the layer-2 driver (TRANDEV), the calls
// that carry request blocks to it, and the two worker threads.
#pragma once

#include <kernel/IoManager.h>
#include <kernel/KeDpc.h>

#include <atomic>
#include <string>

namespace pttrans
{
inline constexpr ULONG SCP_AWAIT_VARNE_MSG = 0x88012010;
inline constexpr ULONG SCP_SEND = 0x88012014;
inline constexpr ULONG SCP_RECEIVE = 0x88012018;
inline constexpr ULONG SCP_OPEN = 0x88012040;
inline constexpr ULONG SCP_OPEN_ASYNC = 0x88012060;

inline constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
inline constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
inline constexpr ULONG IOCTL_L2_ALLOC_APB = 0x88012090;
inline constexpr ULONG IOCTL_L2_FREE_APB = 0x88012094;
inline constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;

inline constexpr ULONG SCP_ERR_NO_PATH = 0xAAAA0381;
inline constexpr ULONG SCP_ERR_NO_L2 = 0xAAAA0382;
inline constexpr ULONG SCP_ERR_L2_MEMORY = 0xAAAA0315;
inline constexpr ULONG SCP_ERR_L2_IRQ = 0xAAAA0318;
inline constexpr ULONG L2_RETURNED = 0x800000D7;

inline constexpr char kTransportClass[] = "{5086A7A8-8A13-410D-86D1-5D01E6BC506B}";
inline constexpr char kTarvicL2Class[] = "{4713ADAE-1BC6-4602-8B65-29EEF33A15AD}";
inline constexpr char16_t kUnitName[] = u"pttrans32";
inline constexpr char16_t kDeviceName[] = u"\\Device\\pttrans0";
inline constexpr char16_t kLinkName[] = u"\\DosDevices\\pttrans";
inline constexpr ULONG kDeviceType = 0x8801;

struct UserInfo
{
    LONG qntHandle = -1;
    IRP* cur_irp = nullptr;
    IRP* async_irp = nullptr;
    BYTE async_pending = 0;
    KSEMAPHORE user_sem;
    BYTE closing = 0;
    LONG packets_to_report = 0;
};

struct completion_element
{
    completion_element* next = nullptr;
    WORD dev_id = 0;
    ULONG apb_type = 0;
    BYTE* apb = nullptr;
};

// The device extension.
struct LDI
{
    std::u16string link_name;
    DEVICE_OBJECT* self = nullptr;
    DEVICE_OBJECT* lower = nullptr;
    ULONG timer_period = 10;
    HANDLE_THREAD timer_thread = nullptr; // the creation handle; cleared once the object is kept
    HANDLE_THREAD timer_object = nullptr;
    std::atomic<BYTE> timer_running{0};
    HANDLE_THREAD completion_thread = nullptr;
    HANDLE_THREAD completion_object = nullptr;
    std::atomic<BYTE> completion_running{0};
    KSEMAPHORE completion_sem;
    struct
    {
        completion_element* head = nullptr;
        completion_element* tail = nullptr;
    } completion_queue;
    KSPIN_LOCK completion_lock;
    KMUTEX MxGlobal;
    KMUTEX MxCallback;
    KEVENT timer_stop_event;
    KEVENT async_event;
    // The area of an asynchronous layer-2 call: its record is built in async_in under
    // MxCallback; each call's packet then carries a copy of its own.
    IO_STATUS_BLOCK async_iosb;
    BYTE async_in[16] = {};
    BYTE async_out[16] = {};
    ULONG pnp_state = 0;
    ULONG stop_pending = 0;
    ULONG remove_pending = 0;
    ULONG removed = 0;
    std::atomic<LONG> io_count{0};
    KSEMAPHORE pnp_sem;
    KEVENT remove_event;
    ULONG sys_power = 1;
    ULONG dev_power = 1;
    ULONG power_type = 0;
    ULONG new_sys_power = 1;
    ULONG new_dev_power = 1;
};

// One bound layer-2 driver.
struct TRANDEV
{
    WORD open_count = 0;
    LONG user_count = 0;
    WORD dev_id = 0;
    char16_t l2_name[16] = {};
    FILE_OBJECT* l2_file = nullptr;
    DEVICE_OBJECT* l2_device = nullptr;
};

// Driver entries: the plug-and-play build and the named-device build.
NTSTATUS Pttrans32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS PttransDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS QnL4AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice);
NTSTATUS QnL4Dispatch(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS QnL4DispatchPnp(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS QnL4DispatchPower(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS QnL4DispatchWmi(DEVICE_OBJECT* device, IRP* irp);
void QnL4Unload(DRIVER_OBJECT* driver);
void QnL4Cancel(DEVICE_OBJECT* device, IRP* irp);
// Completes a user's cancelled asynchronous request.
void QnL4CancelSup(IRP* irp);
NTSTATUS QnL4_RegisterIf(DEVICE_OBJECT* physicalDevice, LDI* ldi);
NTSTATUS QnL4_Create_LL(DEVICE_OBJECT* physicalDevice, const char* classGuid, const char16_t* unit, LDI* ldi);
NTSTATUS QnL4_SetIf(LDI* ldi, BOOLEAN enable);
void QnL4_ClearUnit(LDI* ldi);
void QnL4_IoIncrement(LDI* ldi);
void QnL4_IoDecrement(LDI* ldi);
NTSTATUS QnL4_StartDevice(LDI* ldi, IRP* irp);
NTSTATUS QnL4_StartCompletion(DEVICE_OBJECT* device, IRP* irp, PVOID context);
NTSTATUS QnL4_StopDevice(LDI* ldi, IRP* irp);
NTSTATUS QnL4_QueryStopRemove(LDI* ldi, IRP* irp, UCHAR minor);
NTSTATUS QnL4_RemoveDevice(LDI* ldi, IRP* irp);
NTSTATUS QnL4_PassDownToNextPowerDriver(LDI* ldi, IRP* irp);
NTSTATUS QnL4_QueryPowerState(LDI* ldi, IRP* irp);
// A set-power request: type 0 system, 1 device; the requested state (1 working / D0).
NTSTATUS QnL4_SetPowerState(LDI* ldi, IRP* irp, ULONG type, ULONG state);
NTSTATUS QnL4_PowerCompletionRoutine(DEVICE_OBJECT* device, IRP* irp, PVOID context);
// The end of the device request a system set-power asked for: the system request completes.
void QnL4_PowerCallback(LDI* ldi, IRP* systemIrp, NTSTATUS status);
bool IsNamedDeviceBuild();

// The device extension of the driver's first device (null when there is none).
LDI* GlobalLdi();
// 1 while a thread is inside the transport library.
BYTE InLibrary();
void SetInLibrary(BYTE value);
NTSTATUS TakeMxCallback(); // the status of the wait for it
void ReleaseMxCallback();
// The same with the lock traces of the routines that enter the library ("MxCallback > > > > >").
void TakeMxCallbackTraced(const char* function);
void ReleaseMxCallbackTraced(const char* function);

// Layer-2 binding.
NTSTATUS RegInitKey(const std::u16string& name);
void RegClearKey();
int read_reg(const char* value, char* buffer, ULONG length);
SHORT LoadL2(const std::u16string& name, ULONG* error);
void deinit_tarvict_device(WORD devId, LONG tsFlag);
int L2DriverCloseObject(WORD devId);
void L2DriverTableInit();
TRANDEV* TranDev(WORD devId);

// Calls to the layer-2 driver.
NTSTATUS SyncCallL2(WORD devId, ULONG code, void* block, ULONG length);
NTSTATUS ASyncCallL2(WORD devId, ULONG code, const void* block, ULONG length);
LONG CallL2VxDOpen(const std::u16string& name, WORD devId);
LONG CallL2VxDClose(LONG l2Handle, WORD devId);
BYTE* CallL2VxDAlloc_Apb(LONG l2Handle, WORD devId);
LONG CallL2VxDFree_Apb(LONG l2Handle, WORD devId, BYTE* apb);
LONG CallL2VxD_Global(ULONG requestWord, BYTE* apb, ULONG apbType, WORD devId, ULONG code);
LONG CallL2VxDReq(ULONG requestWord, BYTE* apb, WORD devId);
NTSTATUS QnL4Completion(DEVICE_OBJECT* device, IRP* irp, PVOID context);
void wait_for_rb(SHORT fd, UserInfo* user);
void signal_l4_ready(SHORT fd, UserInfo* user);
void sleep(ULONG milliseconds);

// Worker threads.
NTSTATUS InitializeWorkerThreads(LDI* ldi);
LONG KillWorkerThreads(LDI* ldi);
void CompletionHelper(WORD devId, ULONG apbType, BYTE* apb);
// Answers queued for the completion thread and not yet taken (for tests).
LONG QueuedCompletions();
} // namespace pttrans
