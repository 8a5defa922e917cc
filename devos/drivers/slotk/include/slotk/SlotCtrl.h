// The slot controller driver: each controller card in a PCI slot becomes one adapter (0 to
// 3) whose PLC joins the softbus as a station. Device controls read and write the card's
// registers and dual-port memory; a start machine, a 50 ms watchdog and the card interrupt
// keep the station on the softbus. Three builds share the code: slotk32 (plug and play with a
// device interface), slotk (named device and link) and slotkx (named, second card
// generation with another register layout).
#pragma once

#include <kernel/IoManager.h>
#include <kernel/KeDpc.h>
#include <kernel/KeHardware.h>

#include <atomic>
#include <string>

namespace slotk
{
enum class SlotBuild
{
    Slotk32,
    Slotk,
    Slotkx,
};

inline constexpr ULONG CRTL_DEVICE_TYPE = 0x9C40;
inline constexpr ULONG IOCTL_CRTL_READ_REG = 0x9C406400;
inline constexpr ULONG IOCTL_CRTL_WRITE_REG = 0x9C40A440;
inline constexpr ULONG IOCTL_CRTL_WRITE_FUM = 0x9C40A444;
inline constexpr ULONG IOCTL_CRTL_MAP_MEMORY = 0x9C406480;
inline constexpr ULONG IOCTL_CRTL_UNMAP_MEMORY = 0x9C406484;
inline constexpr ULONG IOCTL_GET_SOFTBUS_POINTER = 0x9C406500;

inline constexpr char kCrtlInterfaceClass[] = "{51DDA1DE-5BEF-4248-9667-66704E0DCCB1}";
inline constexpr char kSoftbusInterfaceClass[] = "{4E8888E3-0A44-44A3-84F5-DC5A8539E4B8}";
inline constexpr char kServicesRoot[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";
inline constexpr USHORT kCardVendor = 0x6D2E;

inline constexpr ULONG kMemoryWindow = 0x80000;
inline constexpr ULONG kMemoryWindowX = 0x40000;
inline constexpr ULONG kRegisterWindow = 128;
inline constexpr ULONG kRegisterWindowX = 32;
inline constexpr ULONG kBridgeWindowX = 128;
inline constexpr ULONG kUserArea = 0x4000;

inline constexpr ULONG PLC_INVALID = 302;
inline constexpr NTSTATUS STATUS_DEVICE_NOT_READY = static_cast<NTSTATUS>(0xC00000A3u);
inline constexpr NTSTATUS STATUS_DEVICE_CONFIGURATION_ERROR = static_cast<NTSTATUS>(0xC0000182u);

// Event codes of the message table.
inline constexpr NTSTATUS EVT_SOFTBUS_VERSION = static_cast<NTSTATUS>(0xC0220400u);
inline constexpr NTSTATUS EVT_VMDID_INVALID = static_cast<NTSTATUS>(0x80220401u);
inline constexpr NTSTATUS EVT_VMDID_IN_USE = static_cast<NTSTATUS>(0xC0220402u);
inline constexpr NTSTATUS EVT_FUM_WRITING = 0x40220403;
inline constexpr NTSTATUS EVT_FUM_SHORT = static_cast<NTSTATUS>(0xC0220404u);
inline constexpr NTSTATUS EVT_NO_INTERRUPT = static_cast<NTSTATUS>(0xC0220405u);
inline constexpr NTSTATUS EVT_PLC_RESET = 0x40220406;
inline constexpr NTSTATUS EVT_TOO_MANY_CARDS = static_cast<NTSTATUS>(0xC0220407u);
inline constexpr NTSTATUS EVT_NO_MDL = static_cast<NTSTATUS>(0xC0220408u);
inline constexpr NTSTATUS EVT_NO_DEVICE = static_cast<NTSTATUS>(0xC0220409u);
inline constexpr NTSTATUS EVT_NO_LINK = static_cast<NTSTATUS>(0xC022040Au);
inline constexpr NTSTATUS EVT_NO_THREAD = static_cast<NTSTATUS>(0xC022040Bu);
inline constexpr NTSTATUS EVT_SOFTBUS_CONNECTED = 0x4022040C;
inline constexpr NTSTATUS EVT_VMDID_OK = 0x4022040D;

// One adapter entry (the registry keys "sbush1".."sbush4" below the services root).
struct AdapterEntry
{
    LONG slot = -1;
    LONG BusNumber = -1;
    LONG state = -1; // -1 free, 1 in use, 2 obsolete, 3 inactive
    LONG vmdid = -1;
    LONG subsystemid = -1;
    char16_t name[11] = {};
};

using SBUS_ENTRY = USHORT (*)(USHORT adapterIndex, ULONG command, PVOID argument);
using CRTL_CALLBACK = USHORT (*)(PVOID context, ULONG command, ULONG value);

// The connect block of softbus command 4 (the softbus's own layout).
struct CRTL_CONNECT_BLOCK
{
    ULONG reserved = 0;
    ULONG stationNumber = 0;
    PVOID context = nullptr;
    CRTL_CALLBACK callback = nullptr;
};

struct CRTL_EXT;
using TimeoutProc = void (*)(CRTL_EXT* ext);

struct CrtlTimer
{
    std::atomic<USHORT> state{0}; // 0 idle, 2 armed
    KSEMAPHORE semaphore;
    KSPIN_LOCK lock;
    std::atomic<SHORT> missed{0};
    KDPC dpc;
    KTIMER timer;
    std::atomic<TimeoutProc> procedure{nullptr};
    LONGLONG period = -500000; // 50 ms
    HANDLE_THREAD thread = nullptr;
    CRTL_EXT* ext = nullptr;
};

// The device extension of one adapter.
struct CRTL_EXT
{
    char16_t unit[11] = {};
    USHORT adapterIndex = 0;
    std::atomic<LONG> threadsRunning{0};
    AdapterEntry* entry = nullptr;
    LONG pendingSeen = 0;
    std::atomic<LONG> intsPending{0};
    std::atomic<LONG> inService{0};
    std::atomic<LONG> intEnabled{0};
    std::atomic<LONG> enableCount{0};
    std::atomic<LONG> swState{0};
    std::atomic<LONG> hwOk{0};
    ULONG vector = 0;
    LONG softbusProblemReported = 0;
    LONG stationProblemReported = 0;
    LONG resetReported = 0;
    ULONG level = 0;
    ULONG affinity = 1;
    KINTERRUPT_MODE mode = LevelSensitive;
    ULONG memoryLength = 0;
    BYTE* memory = nullptr;
    BYTE* registers = nullptr;
    BYTE* bridge = nullptr;  // slotkx
    ULONG controlShadow = 0; // slotkx: the control word as last written
    BYTE* stationArea = nullptr;
    BYTE* userArea = nullptr; // the 16 KB part that user processes may map; null when absent
    DRIVER_OBJECT* driver = nullptr;
    DEVICE_OBJECT* pdo = nullptr;
    DEVICE_OBJECT* self = nullptr;
    KINTERRUPT* interrupt = nullptr;
    DEVICE_OBJECT* lower = nullptr;
    LONG pnpState = 0;
    LONG savedState = 0;
    LONG stopPending = 0;
    LONG removePending = 0;
    LONG removed = 0;
    std::atomic<LONG> ioCount{1};
    LONG resourcesMapped = 0;
    ULONG rawLevel = 255;
    ULONG subsystemId = 0;
    KSEMAPHORE pnpSem;
    KEVENT removeEvent;
    KSEMAPHORE deviceLock;
    KSPIN_LOCK hostSpin;
    LONG hostDepth = 0;
    KMUTEX hostMutex;
    KIRQL savedIrql = PASSIVE_LEVEL;
    KEVENT gateEvent;
    std::atomic<LONG> gateCount{0};
    std::u16string link;       // interface link (slotk32) or symbolic link (slotk, slotkx)
    std::u16string deviceName; // slotk, slotkx
    LONG sysPower = 1;
    LONG devPower = 1;
    LONG powerType = 0; // of the set-power in progress: 0 system, 1 device
    LONG newSysPower = 1;
    LONG newDevPower = 1;
    KSEMAPHORE isrSemaphore;
    KSPIN_LOCK isrLock;
    std::atomic<SHORT> isrSignals{0};
    HANDLE_THREAD isrThread = nullptr;
    KDPC isrDpc;
    CrtlTimer timer;
    KSEMAPHORE restartSemaphore;
    HANDLE_THREAD restartThread = nullptr;
    NTSTATUS restartStatus = STATUS_SUCCESS;
};

// Driver entries of the three builds.
NTSTATUS Slotk32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS SlotkDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS SlotkxDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
SlotBuild CurrentBuild();

NTSTATUS CRTL_AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo);
NTSTATUS CRTL_Dispatch(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS CRTL_DispatchPnp(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS CRTL_DispatchPower(DEVICE_OBJECT* device, IRP* irp);
NTSTATUS CRTL_DispatchWmi(DEVICE_OBJECT* device, IRP* irp);
// A device set-power: leaving D0 (1) takes a running PLC off the softbus and starts the
// restart thread; the return to D0 lets it connect again.
void CRTL_SetPowerState(CRTL_EXT* ext, LONG deviceState);
NTSTATUS CRTL_PowerCompletionRoutine(DEVICE_OBJECT* device, IRP* irp, PVOID context);
void Qnl2_PowerCallback(CRTL_EXT* ext, IRP* systemIrp, NTSTATUS status);
// The subsystem id from a hardware id ("&SUBSYS_" and eight characters), 0 when none fits.
ULONG CRTL_SubsystemIdOf(const std::u16string& hardwareIds);
void CRPL_EventLog(NTSTATUS code, ULONG unique, NTSTATUS finalStatus, PVOID ioObject, const std::u16string* text);
// The driver's message table (English): the text the event viewer shows for an entry's code,
// with %1 (and %2) standing for the insertion strings; none for a code the driver does not log.
const char* CRPL_EventText(NTSTATUS code);
CRTL_EXT* CRTL_Context(int index);

// Card access.
ULONG plc_read_reg(CRTL_EXT* ext, const BYTE* request, BYTE* output, ULONG outputLength, ULONG_PTR* count);
ULONG plc_write_reg(CRTL_EXT* ext, const BYTE* request, ULONG inputLength);
ULONG plc_write_fum(CRTL_EXT* ext, const BYTE* record, ULONG inputLength);
void plc_init(CRTL_EXT* ext);
void plc_exit(CRTL_EXT* ext);
NTSTATUS plc_start(CRTL_EXT* ext);
void plc_set_vmdid(CRTL_EXT* ext, BYTE station);
void plc_signal(CRTL_EXT* ext);
USHORT plc_ok(CRTL_EXT* ext);
void plc_interrupt(CRTL_EXT* ext);
void plc_watchdog(CRTL_EXT* ext);
int plc_irq_pending(CRTL_EXT* ext);
void plc_restart_others();
void plc_set_host_lock(CRTL_EXT* ext);
void plc_clear_host_lock(CRTL_EXT* ext);
void plc_set_host_ready(CRTL_EXT* ext, BYTE value);
NTSTATUS init_handler(CRTL_EXT* ext);
void uninit_handler(CRTL_EXT* ext);
void int_enable(CRTL_EXT* ext);
void int_disable(CRTL_EXT* ext);
void blocking(CRTL_EXT* ext, int mode);
void unblocking(CRTL_EXT* ext, int mode);
void enable_int();
void disable_int();
void inc_ints_pending(CRTL_EXT* ext);
void set_ints_pending(CRTL_EXT* ext, LONG value);
void timer_init(CRTL_EXT* ext);
void set_timeout_proc(CRTL_EXT* ext, TimeoutProc procedure);
void drv_start_timer(CRTL_EXT* ext, ULONG milliseconds);
void drv_stop_timer(CRTL_EXT* ext);
NTSTATUS DpcThreadStart(CRTL_EXT* ext);
void DpcThreadStop(CRTL_EXT* ext);
BOOLEAN CRTL_Isr(KINTERRUPT* interrupt, PVOID context);

// Adapter list and softbus pairing.
void CRTL_ResetAdapters();
LONG CRTL_GetAdapIndex(ULONG bus, ULONG device, ULONG subsystemId, AdapterEntry** entry);
void CRTL_GetAdapList();
NTSTATUS CRTL_WriteAdap(const AdapterEntry& entry, int kind);
void CRTL_SetAdapState(AdapterEntry* entry, LONG state);
AdapterEntry* CRTL_AdapterTable();
SBUS_ENTRY CRTL_GetSoftbusPointer(CRTL_EXT* ext);
void CRTL_ConnectSoftbus(CRTL_EXT* ext);
void CRTL_DisconnectSoftbus(CRTL_EXT* ext);
USHORT CRTL_SoftbusAddStation(CRTL_EXT* ext);
USHORT CRTL_SoftbusRemoveStation(CRTL_EXT* ext);
USHORT CRTL_SoftbusSend(CRTL_EXT* ext);
USHORT CRTL_SoftbusCallback(PVOID context, ULONG command, ULONG value);
bool CRTL_SoftbusConnected();
} // namespace slotk
