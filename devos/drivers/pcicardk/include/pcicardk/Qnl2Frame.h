// The PCI bus card's link-layer driver frame: driver entry, the device table, plug and
// play, the dispatch of create, close, shutdown and the link-layer device controls, the
// cancel routine, the card's interrupt service routine with its DPC, the start and stop
// of the driver threads, the adapter diagnostics and the event-log report.
#pragma once

#include <l2shell/L2Device.h>

#include <string>

namespace pcicardk
{
inline constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
inline constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
inline constexpr ULONG IOCTL_L2_ALLOC_BUFFER = 0x88012088;
inline constexpr ULONG IOCTL_L2_FREE_BUFFER = 0x8801208C;
inline constexpr ULONG IOCTL_L2_ALLOC_APB = 0x88012090;
inline constexpr ULONG IOCTL_L2_FREE_APB = 0x88012094;
inline constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;
inline constexpr ULONG IOCTL_L2_DIAGNOSE = 0x880120AC;
inline constexpr ULONG IOCTL_L2_OPEN_ASYNC = 0x880120B0;
inline constexpr ULONG IOCTL_HW_LED_CONTROL = 0x880120B4;
inline constexpr ULONG IOCTL_HW_GET_FLASH_POINTER = 0x880120B8;
inline constexpr ULONG IOCTL_HW_FREE_FLASH_POINTER = 0x880120BC;
inline constexpr ULONG IOCTL_SET_MCD_POINTER = 0x880120C0;

inline constexpr NTSTATUS STATUS_DEVICE_NOT_READY = static_cast<NTSTATUS>(0xC00000A3u);
inline constexpr NTSTATUS STATUS_DEVICE_BUSY = static_cast<NTSTATUS>(0x80000011u);
inline constexpr NTSTATUS STATUS_INVALID_BUFFER_SIZE = static_cast<NTSTATUS>(0xC0000206u);
inline constexpr NTSTATUS STATUS_DEVICE_CONFIGURATION_ERROR = static_cast<NTSTATUS>(0xC0000182u);

inline constexpr char kClassSulvic[] = "{AD9EA049-4E1B-4BBE-B595-9085321502D6}";
inline constexpr char kClassDp[] = "{89029B4E-74E5-4D63-AB12-018281CC0600}";
inline constexpr char kClassTarvic[] = "{4713ADAE-1BC6-4602-8B65-29EEF33A15AD}";
inline constexpr char kClassDiagnose[] = "{4DA60DE1-6B71-432B-9169-C9D4B1E77287}";

// One entry of the device table.
struct DevFather
{
    ULONG state = 0; // 0 free, 3 listed in the adapter list, 1 device object built, 2 context open
    USHORT number = 0;
    l2::L2Device* context = nullptr;
    l2::Pldi* extension = nullptr;
};

// The adapter table: the registry entries that tie an adapter index to a card's position
// on the PCI bus, so that a card keeps its unit name from one start to the next.
struct AdapterEntry
{
    LONG si = -1; // PCI device number
    LONG bn = -1; // PCI bus number
    LONG as = -1; // -1 no key, 0 free, 1 device added, 2 obsolete, 3 card present and unused
};
NTSTATUS Qnl2_GetAdapList();
// The adapter index of the card at a position, or -1 when every entry is taken.
LONG Qnl2_GetAdapIndex(ULONG bus, ULONG device);
void Qnl2_SetAdapState(ULONG index, LONG state);
AdapterEntry Qnl2_AdapterEntry(ULONG index);
// The CardBus build's one adapter entry, cbcard#1 (only "as"): 0, or -1 when a device was
// already added since the driver was loaded; its state written as the PCI card's is.
LONG Qnl2_CardBusAdapIndex();
void Qnl2_CardBusSetAdapState(LONG state);
void Qnl2_CardBusResetAdapter();
void Qnl2_InvalidateAdapList();
// Marks a device-table entry as listed in the adapter list (state 3).
void Qnl2_MarkListed(ULONG index);
inline constexpr char kServicesRoot[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";

// The handlers of the link-layer device controls: each reads its input from the request's
// buffer and writes its result there (the layouts of the control codes).
void Qnl2_Open(l2::Pldi* pldi, BYTE* buffer, bool async);
void Qnl2_Close(l2::Pldi* pldi, BYTE* buffer);
void Qnl2_Alloc(l2::Pldi* pldi, BYTE* buffer);
void Qnl2_Free(l2::Pldi* pldi, BYTE* buffer);
void Qnl2_AllocApb(l2::Pldi* pldi, BYTE* buffer);
void Qnl2_FreeApb(l2::Pldi* pldi, BYTE* buffer);
void Qnl2_LEDControl(l2::Pldi* pldi, BYTE* buffer);
void Qnl2_GetFlashPointer(l2::Pldi* pldi, BYTE* buffer);
// STATUS_INVALID_PARAMETER for a command other than claim (0) and give back (1).
NTSTATUS Qnl2_MemCardRessources(l2::Pldi* pldi, BYTE* buffer);
// IOCTL_L2_DIAGNOSE: sets the result length; the status of the request.
NTSTATUS Qnl2_Diagnose(DEVICE_OBJECT* device, IRP* irp, IO_STACK_LOCATION* stack, ULONG_PTR* information);
// Writes "IsDv" for a card with a memory-card port range (the computer is a programming device).
void Qnl2_IsDv(ULONG index);

NTSTATUS Qnl2_DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
// The CardBus card's build of the same frame: one adapter, the CardBus interrupt register block.
NTSTATUS Qnl2_CardBusDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS Qnl2_AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice);
// Add-device's steps: the device object with its extension (Qnl2_BuildDevice), then its
// interfaces, attachment, locks, timers and DPCs (Qnl2_InitWdmDevice).
NTSTATUS Qnl2_BuildDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, ULONG index, l2::Pldi** built);
NTSTATUS Qnl2_InitWdmDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, ULONG index);
// Plug-and-play start (resources mapped, interfaces on) and removal.
NTSTATUS Qnl2_StartDevice(IRP* irp, l2::Pldi* pldi);
NTSTATUS Qnl2_RemoveDevice(IRP* irp, l2::Pldi* pldi);
NTSTATUS Qnl2_Dispatch(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS Qnl2_DispatchPnp(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS Qnl2_DispatchPower(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS Qnl2_DispatchWmi(DEVICE_OBJECT* device, IRP* irp);
void Qnl2_CancelIrp(DEVICE_OBJECT* device, IRP* irp);
// Power: type 0 = system, 1 = device request; state 1 = working. A device power-down of an
// open device stops the link layer, saves the card memory and parks the power-up thread,
// which the completion of the next power-up to the working state releases: it restores
// the memory and restarts the link layer.
inline constexpr NTSTATUS STATUS_POWER_STATE_INVALID = static_cast<NTSTATUS>(0xC00002D3u);
NTSTATUS Qnl2_SetPowerState(l2::Pldi* pldi, IRP* irp, ULONG type, ULONG state);
NTSTATUS Qnl2_QueryPowerState(l2::Pldi* pldi, IRP* irp, ULONG type, ULONG state);
NTSTATUS Qnl2_PassDownToNextPowerDriver(l2::Pldi* pldi, IRP* irp);
NTSTATUS Qnl2_PowerCompletionRoutine(DEVICE_OBJECT* device, IRP* irp, PVOID context);
// The end of the device request that a system request asked for.
void Qnl2_PowerCallback(DEVICE_OBJECT* device, UCHAR minorFunction, POWER_STATE state, PVOID context,
                        IO_STATUS_BLOCK* ioStatus);
void Qnl2_PowerDown(l2::Pldi* pldi);
void Qnl2_PowerUp(PVOID context);
BOOLEAN Qnl2_Isr(KINTERRUPT* interrupt, PVOID context);
void Qnl2_DpcForIsr(KDPC* dpc, PVOID context, PVOID, PVOID);
NTSTATUS DpcThreadStart(l2::Pldi* pldi);
void DpcThreadStop(l2::Pldi* pldi);
// Writes one system event-log entry; false when none could be allocated.
bool Qnl2_LogEvent(LONG level, NTSTATUS code, ULONG unique, DEVICE_OBJECT* source, IRP* irp, const ULONG* dump,
                   ULONG dumpCount, const std::u16string* strings, ULONG stringCount);
DevFather Qnl2_DeviceTableEntry(ULONG index);
// The event-log entry of a bus event: bus faults (3, 34) once between two opens, 35 and 36
// always, any other event at level 3.
void log_bus_event(l2::L2Device* device, ULONG eventCode);
ULONG Qnl2_EventLogLevel();
} // namespace pcicardk
