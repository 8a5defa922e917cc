// The I/O manager of the driver harness: driver and device objects, device stacks, IRPs
// with stack locations, completion and cancel routines, file objects, device interfaces,
// buffered device I/O control from kernel mode and the checked path from user mode.
#pragma once

#include <kernel/KeSync.h>

#include <string>
#include <vector>

struct DEVICE_OBJECT;
struct DRIVER_OBJECT;
struct IRP;
struct FILE_OBJECT;

inline constexpr UCHAR IRP_MJ_CREATE = 0x00;
inline constexpr UCHAR IRP_MJ_CLOSE = 0x02;
inline constexpr UCHAR IRP_MJ_READ = 0x03;
inline constexpr UCHAR IRP_MJ_WRITE = 0x04;
inline constexpr UCHAR IRP_MJ_DEVICE_CONTROL = 0x0E;
inline constexpr UCHAR IRP_MJ_INTERNAL_DEVICE_CONTROL = 0x0F;
inline constexpr UCHAR IRP_MJ_SHUTDOWN = 0x10;
inline constexpr UCHAR IRP_MJ_CLEANUP = 0x12;
inline constexpr UCHAR IRP_MJ_POWER = 0x16;
inline constexpr UCHAR IRP_MJ_SYSTEM_CONTROL = 0x17;
inline constexpr UCHAR IRP_MJ_PNP = 0x1B;
inline constexpr UCHAR IRP_MJ_MAXIMUM_FUNCTION = 0x1B;

inline constexpr UCHAR IRP_MN_START_DEVICE = 0x00;
inline constexpr UCHAR IRP_MN_QUERY_REMOVE_DEVICE = 0x01;
inline constexpr UCHAR IRP_MN_REMOVE_DEVICE = 0x02;
inline constexpr UCHAR IRP_MN_STOP_DEVICE = 0x04;
inline constexpr UCHAR IRP_MN_SURPRISE_REMOVAL = 0x17;

inline constexpr UCHAR IRP_MN_QUERY_STOP_DEVICE = 0x05;
inline constexpr UCHAR IRP_MN_CANCEL_STOP_DEVICE = 0x06;
inline constexpr UCHAR IRP_MN_CANCEL_REMOVE_DEVICE = 0x03;
inline constexpr UCHAR IRP_MN_QUERY_DEVICE_RELATIONS = 0x07;
// The relation a device-relations query asks for.
inline constexpr ULONG BusRelations = 0;
inline constexpr ULONG EjectionRelations = 1;
inline constexpr ULONG PowerRelations = 2;
inline constexpr ULONG RemovalRelations = 3;
inline constexpr ULONG TargetDeviceRelation = 4;

// Power requests and their states.
inline constexpr UCHAR IRP_MN_WAIT_WAKE = 0x00;
inline constexpr UCHAR IRP_MN_POWER_SEQUENCE = 0x01;
inline constexpr UCHAR IRP_MN_SET_POWER = 0x02;
inline constexpr UCHAR IRP_MN_QUERY_POWER = 0x03;

enum POWER_STATE_TYPE : ULONG
{
    SystemPowerState = 0,
    DevicePowerState = 1,
};
inline constexpr ULONG PowerSystemWorking = 1;
inline constexpr ULONG PowerSystemSleeping1 = 2;
inline constexpr ULONG PowerSystemSleeping3 = 4;
inline constexpr ULONG PowerSystemHibernate = 5;
inline constexpr ULONG PowerSystemShutdown = 6;
inline constexpr ULONG PowerDeviceD0 = 1;
inline constexpr ULONG PowerDeviceD3 = 4;

union POWER_STATE
{
    ULONG SystemState;
    ULONG DeviceState;
};

inline constexpr ULONG DO_BUFFERED_IO = 0x4;
inline constexpr ULONG DO_DEVICE_INITIALIZING = 0x80;
inline constexpr ULONG DO_POWER_PAGABLE = 0x2000;
inline constexpr ULONG FILE_DEVICE_SECURE_OPEN = 0x100;

inline constexpr UCHAR SL_PENDING_RETURNED = 0x01;
inline constexpr UCHAR SL_INVOKE_ON_CANCEL = 0x20;
inline constexpr UCHAR SL_INVOKE_ON_SUCCESS = 0x40;
inline constexpr UCHAR SL_INVOKE_ON_ERROR = 0x80;

inline constexpr CCHAR IO_NO_INCREMENT = 0;

using PDRIVER_DISPATCH = NTSTATUS (*)(DEVICE_OBJECT* device, IRP* irp);
using PDRIVER_ADD_DEVICE = NTSTATUS (*)(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice);
using PDRIVER_UNLOAD = void (*)(DRIVER_OBJECT* driver);
using PIO_COMPLETION_ROUTINE = NTSTATUS (*)(DEVICE_OBJECT* device, IRP* irp, PVOID context);
using PDRIVER_CANCEL = void (*)(DEVICE_OBJECT* device, IRP* irp);
using PDRIVER_INITIALIZE = NTSTATUS (*)(DRIVER_OBJECT* driver, const std::u16string& registryPath);

struct DRIVER_EXTENSION
{
    PDRIVER_ADD_DEVICE AddDevice = nullptr;
};

struct DRIVER_OBJECT
{
    std::u16string name;
    DRIVER_EXTENSION extensionRecord;
    DRIVER_EXTENSION* DriverExtension = &extensionRecord;
    PDRIVER_DISPATCH MajorFunction[IRP_MJ_MAXIMUM_FUNCTION + 1] = {};
    PDRIVER_UNLOAD DriverUnload = nullptr;
    DEVICE_OBJECT* DeviceObject = nullptr; // first of the driver's devices
};

struct DEVICE_OBJECT
{
    DRIVER_OBJECT* DriverObject = nullptr;
    DEVICE_OBJECT* NextDevice = nullptr;     // next device of the same driver
    DEVICE_OBJECT* AttachedDevice = nullptr; // the device above in the stack
    DEVICE_OBJECT* lowerDevice = nullptr;    // the device below in the stack
    PVOID DeviceExtension = nullptr;
    ULONG DeviceType = 0;
    ULONG Characteristics = 0;
    ULONG Flags = 0;
    CCHAR StackSize = 1;
    std::vector<std::byte> extensionStorage;
};

struct FILE_OBJECT
{
    DEVICE_OBJECT* DeviceObject = nullptr;
    PVOID FsContext = nullptr;
    PVOID FsContext2 = nullptr;
};

struct IO_STATUS_BLOCK
{
    NTSTATUS Status = 0;
    ULONG_PTR Information = 0;
};

struct IO_STACK_LOCATION
{
    UCHAR MajorFunction = 0;
    UCHAR MinorFunction = 0;
    UCHAR Control = 0;
    struct
    {
        struct
        {
            ULONG OutputBufferLength;
            ULONG InputBufferLength;
            ULONG IoControlCode;
            PVOID Type3InputBuffer;
        } DeviceIoControl;
        struct
        {
            POWER_STATE_TYPE Type;
            POWER_STATE State;
        } Power;
        struct
        {
            ULONG Type; // DEVICE_RELATION_TYPE
        } QueryDeviceRelations;
    } Parameters{};
    DEVICE_OBJECT* DeviceObject = nullptr;
    FILE_OBJECT* FileObject = nullptr;
    PIO_COMPLETION_ROUTINE CompletionRoutine = nullptr;
    PVOID Context = nullptr;
};

struct KhIrpOwner; // the harness's record of who waits for an IRP it built

struct IRP
{
    IO_STATUS_BLOCK IoStatus;
    struct
    {
        PVOID SystemBuffer = nullptr;
    } AssociatedIrp;
    PVOID UserBuffer = nullptr;
    KPROCESSOR_MODE RequestorMode = KernelMode;
    BOOLEAN PendingReturned = FALSE;
    BOOLEAN Cancel = FALSE;
    KIRQL CancelIrql = PASSIVE_LEVEL;
    std::atomic<PDRIVER_CANCEL> CancelRoutine{nullptr};
    CCHAR StackCount = 0;
    CCHAR CurrentLocation = 0; // index of the current stack location; StackCount before the first call
    std::vector<IO_STACK_LOCATION> stack;
    bool completed = false;
    KhIrpOwner* owner = nullptr;
};

// Objects and stacks.
NTSTATUS IoCreateDevice(DRIVER_OBJECT* driver, ULONG extensionSize, const std::u16string* name, ULONG deviceType,
                        ULONG characteristics, BOOLEAN exclusive, DEVICE_OBJECT** device);
void IoDeleteDevice(DEVICE_OBJECT* device);
DEVICE_OBJECT* IoAttachDeviceToDeviceStack(DEVICE_OBJECT* source, DEVICE_OBJECT* target);
void IoDetachDevice(DEVICE_OBJECT* target);

// IRPs.
IRP* IoAllocateIrp(CCHAR stackSize, BOOLEAN chargeQuota);
void IoFreeIrp(IRP* irp);
IO_STACK_LOCATION* IoGetCurrentIrpStackLocation(IRP* irp);
IO_STACK_LOCATION* IoGetNextIrpStackLocation(IRP* irp);
void IoCopyCurrentIrpStackLocationToNext(IRP* irp);
void IoSkipCurrentIrpStackLocation(IRP* irp);
void IoSetCompletionRoutine(IRP* irp, PIO_COMPLETION_ROUTINE routine, PVOID context, BOOLEAN onSuccess, BOOLEAN onError,
                            BOOLEAN onCancel);
void IoMarkIrpPending(IRP* irp);
NTSTATUS IoCallDriver(DEVICE_OBJECT* device, IRP* irp);
void IoCompleteRequest(IRP* irp, CCHAR priorityBoost);
PDRIVER_CANCEL IoSetCancelRoutine(IRP* irp, PDRIVER_CANCEL routine);
BOOLEAN IoCancelIrp(IRP* irp);
void IoAcquireCancelSpinLock(KIRQL* irql);
void IoReleaseCancelSpinLock(KIRQL irql);

// A buffered (or internal) device control from kernel mode. The harness owns the IRP: on
// completion it copies the output back, fills the status block, sets the event (when one
// is given) and frees the IRP. Only METHOD_BUFFERED codes are built.
IRP* IoBuildDeviceIoControlRequest(ULONG code, DEVICE_OBJECT* device, PVOID inputBuffer, ULONG inputLength,
                                   PVOID outputBuffer, ULONG outputLength, BOOLEAN internal, KEVENT* event,
                                   IO_STATUS_BLOCK* ioStatus);

// Device interfaces: a class (GUID text in braces) and its instances, each with the values
// of its interface key.
NTSTATUS IoRegisterDeviceInterface(DEVICE_OBJECT* physicalDevice, const std::string& classGuid,
                                   std::u16string* symbolicLinkName);
NTSTATUS IoSetDeviceInterfaceState(const std::u16string& symbolicLinkName, BOOLEAN enable);
// The enabled instances of a class.
std::vector<std::u16string> IoGetDeviceInterfaces(const std::string& classGuid);
NTSTATUS KhSetDeviceInterfaceValue(const std::u16string& symbolicLinkName, const std::string& name,
                                   const std::u16string& value);
NTSTATUS KhQueryDeviceInterfaceValue(const std::u16string& symbolicLinkName, const std::string& name,
                                     std::u16string* value);

// Drivers and devices brought up as plug and play would: load the driver (its entry runs),
// add a device for a new physical device (the harness's root bus owns it) and start it;
// remove sends the removal to the stack and deletes the physical device.
DRIVER_OBJECT* KhLoadDriver(const std::u16string& name, PDRIVER_INITIALIZE entry);
void KhUnloadDriver(DRIVER_OBJECT* driver);
NTSTATUS KhAddAndStartDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT** physicalDevice);
NTSTATUS KhRemoveDevice(DEVICE_OBJECT* physicalDevice);
// The device at the top of the stack that a physical device heads.
DEVICE_OBJECT* IoGetAttachedDevice(DEVICE_OBJECT* device);

// Opening a device: through an enabled device interface; the create goes to the top of the
// stack. Kernel-mode callers and the checked user-mode path both use these.
NTSTATUS KhOpenDeviceInterface(const std::u16string& symbolicLinkName, KPROCESSOR_MODE mode, FILE_OBJECT** file);
// Opening a device by its name ("\\Device\\...") or by a symbolic link to it.
NTSTATUS KhOpenDeviceName(const std::u16string& name, KPROCESSOR_MODE mode, FILE_OBJECT** file);
// Shutdown notification: a registered device gets a shutdown request when the system shuts
// down (KhShutdownSystem sends it, last registered first, and waits for each).
NTSTATUS IoRegisterShutdownNotification(DEVICE_OBJECT* device);
void IoUnregisterShutdownNotification(DEVICE_OBJECT* device);
void KhShutdownSystem();
// Named devices (IoCreateDevice with a name) and symbolic links ("\\DosDevices\\...") to them.
NTSTATUS IoCreateSymbolicLink(const std::u16string& linkName, const std::u16string& deviceName);
NTSTATUS IoDeleteSymbolicLink(const std::u16string& linkName);
// The device a name or a symbolic link names, or null.
DEVICE_OBJECT* KhFindNamedDevice(const std::u16string& name);
// Fails the next IoCreateSymbolicLink calls (count), for tests of the failure.
void KhFailNextSymbolicLinks(int count);
// Fails the next IoCreateDevice calls of drivers (count) with STATUS_INSUFFICIENT_RESOURCES,
// for tests; the physical devices the harness makes are not counted.
void KhFailNextDeviceCreations(int count);
// Sends cleanup and close and frees the file object.
NTSTATUS KhCloseFile(FILE_OBJECT* file);

// The checked user-mode path of device I/O control. Only METHOD_BUFFERED codes pass (a
// user address is never handed to a driver); the input is copied into a system buffer and
// at most the output length comes back. Without an overlapped record the call waits for
// completion; with one it returns STATUS_PENDING when the driver holds the request.
struct KhOverlapped
{
    IRP* irp = nullptr;
    KEVENT done;
    IO_STATUS_BLOCK status;
    PVOID output = nullptr;
    ULONG outputLength = 0;
    bool active = false;
};
NTSTATUS KhDeviceIoControl(FILE_OBJECT* file, ULONG code, const void* input, ULONG inputLength, void* output,
                           ULONG outputLength, ULONG* returned, KhOverlapped* overlapped = nullptr);
// Waits for a request started with an overlapped record (timeout as for waits); the
// request's status when it completed, STATUS_TIMEOUT when not yet.
NTSTATUS KhWaitOverlapped(KhOverlapped* overlapped, const LARGE_INTEGER* timeout, ULONG* returned);
// Cancels the request and waits for it to complete.
void KhCancelOverlapped(KhOverlapped* overlapped);
