// The slot controller driver's shell: entries of the three builds, adding a card's device,
// plug and play with the card's resources, the power handling that takes a running PLC off
// the softbus and brings it back, the device controls and the event-log writer.
#include <slotk/SlotCtrl.h>

#include <kernel/ExPool.h>
#include <kernel/IoErrorLog.h>
#include <kernel/LowMemoryArena.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace slotk
{
namespace
{
constexpr char kShellTag[] = "**MAI6";
constexpr UCHAR IRP_MJ_SHUTDOWN = 0x10;
constexpr UCHAR IRP_MN_QUERY_STOP = 0x05;
constexpr UCHAR IRP_MN_CANCEL_REMOVE = 0x03;
constexpr UCHAR IRP_MN_CANCEL_STOP = 0x06;

#define SHELL_TRACE(level, function, ...)                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_LAYER2) != 0)                                           \
            trc_driver_print(function, level, kShellTag, "slotshell", __LINE__, __VA_ARGS__);                          \
    } while (0)

SlotBuild g_build = SlotBuild::Slotk32;

CRTL_EXT* ExtOf(DEVICE_OBJECT* device)
{
    return static_cast<CRTL_EXT*>(device->DeviceExtension);
}

NTSTATUS CRTL_CompleteRequest(IRP* irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

void CRTL_IoIncrement(CRTL_EXT* ext)
{
    ++ext->ioCount;
}
void CRTL_IoDecrement(CRTL_EXT* ext)
{
    if (--ext->ioCount == 0)
        KeSetEvent(&ext->removeEvent, 0, FALSE);
}

NTSTATUS PassDown(CRTL_EXT* ext, IRP* irp)
{
    IoSkipCurrentIrpStackLocation(irp);
    const NTSTATUS status = IoCallDriver(ext->lower, irp);
    CRTL_IoDecrement(ext);
    return status;
}

std::u16string WithDigit(const char16_t* text, int digit)
{
    std::u16string name = text;
    name.push_back(static_cast<char16_t>(u'0' + digit));
    return name;
}

// The named builds' device link ("\\DosDevices\\sbush1".."4"); the device goes again when the
// link cannot be made.
NTSTATUS Qnl2_CreateDevice(CRTL_EXT* ext, const std::u16string& deviceName, USHORT number)
{
    ext->deviceName = deviceName;
    ext->link = WithDigit(u"\\DosDevices\\sbush", number);
    const NTSTATUS status = IoCreateSymbolicLink(ext->link, deviceName);
    if (NT_SUCCESS(status))
        return status;
    CRPL_EventLog(EVT_NO_LINK, 9, status, ext->self, &ext->link);
    DEVICE_OBJECT* device = ext->self;
    ext->~CRTL_EXT();
    IoDeleteDevice(device);
    return status;
}

NTSTATUS CRTL_BuildDevice(DRIVER_OBJECT* driver, USHORT number, CRTL_EXT** built)
{
    DEVICE_OBJECT* device = nullptr;
    const bool named = g_build != SlotBuild::Slotk32;
    const std::u16string deviceName = WithDigit(u"\\Device\\sbush", number - 1);
    SHELL_TRACE(TRC_INFO, "CRTL_BuildDevice", "Try to Create Device.");
    NTSTATUS status = IoCreateDevice(driver, sizeof(CRTL_EXT), named ? &deviceName : nullptr, CRTL_DEVICE_TYPE,
                                     named ? 0 : FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
    {
        if (named)
            CRPL_EventLog(EVT_NO_DEVICE, 8, status, driver, &deviceName);
        return status;
    }
    SHELL_TRACE(TRC_INFO, "CRTL_BuildDevice", "Create Device successful.");
    auto* ext = new (device->DeviceExtension) CRTL_EXT;
    ext->driver = driver;
    ext->self = device;
    const std::u16string unit = WithDigit(u"sbush", number);
    std::copy(unit.begin(), unit.end(), ext->unit);
    if (named)
    {
        status = Qnl2_CreateDevice(ext, deviceName, number);
        if (!NT_SUCCESS(status))
            return status;
    }
    timer_init(ext);
    KeInitializeMutex(&ext->hostMutex, 0);
    KeInitializeSpinLock(&ext->hostSpin);
    KeInitializeEvent(&ext->gateEvent, SynchronizationEvent, FALSE);
    KeInitializeSemaphore(&ext->deviceLock, 1, 1);
    KeInitializeSemaphore(&ext->pnpSem, 1, 1);
    KeInitializeEvent(&ext->removeEvent, NotificationEvent, TRUE);
    ext->adapterIndex = static_cast<USHORT>(number - 1);
    SHELL_TRACE(TRC_INFO, "CRTL_BuildDevice", "Device ready ! Index = %x", static_cast<unsigned>(ext->adapterIndex));
    *built = ext;
    return STATUS_SUCCESS;
}

void CRTL_DeleteDevice(CRTL_EXT* ext)
{
    if (g_build != SlotBuild::Slotk32)
    {
        SHELL_TRACE(TRC_INFO, "CRTL_DeleteDevice", "Delete Symbolic Link of Device.");
        IoDeleteSymbolicLink(ext->link);
    }
    DEVICE_OBJECT* device = ext->self;
    ext->~CRTL_EXT();
    SHELL_TRACE(TRC_INFO, "CRTL_DeleteDevice", "Delete DeviceObject.");
    IoDeleteDevice(device);
    SHELL_TRACE(TRC_INFO, "CRTL_DeleteDevice", "Device gone.");
}

void CRTL_FreeResources(CRTL_EXT* ext)
{
    if (ext->resourcesMapped == 0)
        return;
    --ext->resourcesMapped;
    ext->memory = nullptr;
    ext->registers = nullptr;
    ext->bridge = nullptr;
    ext->userArea = nullptr;
}

BYTE* CRTL_MapMemoryResource(const KhMemoryResource& range)
{
    return static_cast<BYTE*>(MmMapIoSpace(range.physical, range.length, 0));
}

// The level of the first interrupt of the raw resources, 255 when there is none.
ULONG CRTL_GetRawIrq(const KhCardResources& resources)
{
    return resources.hasInterrupt ? resources.interruptLevel : 255;
}

NTSTATUS CRTL_GetResources(CRTL_EXT* ext, const KhCardResources& resources)
{
    const bool second = g_build == SlotBuild::Slotkx;
    if (resources.hasInterrupt)
    {
        ext->vector = resources.interruptVector;
        ext->level = resources.interruptLevel;
        ext->affinity = resources.affinity;
        ext->mode = resources.mode;
    }
    ext->rawLevel = CRTL_GetRawIrq(resources);
    for (const KhMemoryResource& range : resources.memory)
    {
        BYTE* mapped = CRTL_MapMemoryResource(range);
        if (range.length == (second ? kRegisterWindowX : kRegisterWindow))
            ext->registers = mapped;
        else if (second && range.length == kBridgeWindowX)
            ext->bridge = mapped;
        else if (range.length == (second ? kMemoryWindowX : kMemoryWindow))
        {
            ext->memory = mapped;
            ext->memoryLength = range.length;
        }
    }
    if (ext->registers == nullptr || ext->memory == nullptr || (second && ext->bridge == nullptr))
        return STATUS_INSUFFICIENT_RESOURCES;
    ULONG userOffset = 0x78000;
    if (second)
        userOffset = ext->subsystemId == 0x4006 ? 0xC000 : ext->subsystemId == 0x4008 ? 0x3C000 : 0;
    if (userOffset != 0)
        ext->userArea = ext->memory + userOffset;
    else
        CRPL_EventLog(EVT_NO_MDL, 13, STATUS_DEVICE_CONFIGURATION_ERROR, ext->self, &ext->link);
    ++ext->resourcesMapped;
    return STATUS_SUCCESS;
}

void StopCard(CRTL_EXT* ext)
{
    DpcThreadStop(ext);
    CRTL_DisconnectSoftbus(ext);
    CRTL_FreeResources(ext);
}

NTSTATUS CRTL_StartCompletion(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    KeSetEvent(static_cast<KEVENT*>(context), 0, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS CRTL_StartDevice(CRTL_EXT* ext, IRP* irp)
{
    if ((ext->pnpState & 1) != 0)
    {
        CRTL_IoDecrement(ext);
        return STATUS_SUCCESS;
    }
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &CRTL_StartCompletion, &done, TRUE, TRUE, TRUE);
    if (IoCallDriver(ext->lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    NTSTATUS status = irp->IoStatus.Status;
    const KhCardResources* resources = KhDeviceResources(ext->pdo);
    if (NT_SUCCESS(status) && resources == nullptr)
        status = STATUS_INSUFFICIENT_RESOURCES;
    if (NT_SUCCESS(status))
    {
        status = CRTL_GetResources(ext, *resources);
        if (!NT_SUCCESS(status))
            CRTL_FreeResources(ext);
    }
    if (!NT_SUCCESS(status))
    {
        CRTL_IoDecrement(ext);
        return status;
    }
    ext->stopPending = 0;
    ext->devPower = 1;
    ext->sysPower = 1;
    plc_init(ext);
    timer_init(ext);
    status = DpcThreadStart(ext);
    if (!NT_SUCCESS(status))
    {
        CRTL_FreeResources(ext);
        CRTL_IoDecrement(ext);
        return status;
    }
    ext->pnpState |= 1;
    CRTL_ConnectSoftbus(ext);
    if (g_build == SlotBuild::Slotk32)
        IoSetDeviceInterfaceState(ext->link, TRUE);
    return STATUS_SUCCESS;
}

void CRTL_QueryStopRemove(CRTL_EXT* ext, UCHAR minor)
{
    if ((ext->pnpState & 1) != 0)
    {
        ext->savedState = ext->pnpState;
        ext->pnpState = 2;
    }
    (minor == IRP_MN_QUERY_STOP ? ext->stopPending : ext->removePending) = 1;
}

void CRTL_StopDevice(CRTL_EXT* ext)
{
    if ((ext->pnpState & 1) == 0 && ext->pnpState != 2)
        return;
    ext->pnpState = 4;
    StopCard(ext);
    if (g_build == SlotBuild::Slotk32)
        IoSetDeviceInterfaceState(ext->link, FALSE);
    CRTL_IoDecrement(ext);
}

// The named builds' removal: the device goes after the request went down.
void CRTL_DeleteWdmDevice(CRTL_EXT* ext)
{
    SHELL_TRACE(TRC_INFO, "CRTL_DeleteWdmDevice", "device Object 0x%08x",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(ext->self)));
    ext->pnpState = 0;
    IoDetachDevice(ext->lower);
    CRTL_DeleteDevice(ext);
}

NTSTATUS CRTL_RemoveDevice(CRTL_EXT* ext, IRP* irp)
{
    const bool started = (ext->pnpState & 1) != 0 || ext->pnpState == 2;
    if (started)
        CRTL_IoDecrement(ext);
    CRTL_SetAdapState(ext->entry, 3);
    CRTL_IoDecrement(ext);
    CRTL_IoDecrement(ext);
    if (ext->ioCount > 0)
        KeWaitForSingleObject(&ext->removeEvent, Executive, KernelMode, FALSE, nullptr);
    if (started)
        StopCard(ext);
    // A restart thread still waiting for the return to full power goes before the device.
    if (ext->restartThread != nullptr)
    {
        KeReleaseSemaphore(&ext->restartSemaphore, 0, 1, FALSE);
        KhWaitForThread(ext->restartThread, nullptr);
        KhCloseThread(ext->restartThread);
        ext->restartThread = nullptr;
    }
    ext->pnpState = 0;
    ext->removed = 1;
    IoSkipCurrentIrpStackLocation(irp);
    const NTSTATUS status = IoCallDriver(ext->lower, irp);
    if (g_build != SlotBuild::Slotk32)
    {
        CRTL_DeleteWdmDevice(ext);
        return status;
    }
    IoDetachDevice(ext->lower);
    IoSetDeviceInterfaceState(ext->link, FALSE);
    CRTL_DeleteDevice(ext);
    return status;
}

// The PLC of a running adapter leaves the softbus before the device leaves full power; a
// restart thread waits for the return and brings it back.
void CRTL_PowerUp(PVOID context)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    KeWaitForSingleObject(&ext->deviceLock, Executive, KernelMode, FALSE, nullptr);
    blocking(ext, 0);
    SHELL_TRACE(TRC_INFO, "CRTL_PowerUp", "PowerUpThread gestartet");
    KeWaitForSingleObject(&ext->restartSemaphore, Executive, KernelMode, FALSE, nullptr);
    SHELL_TRACE(TRC_INFO, "CRTL_PowerUp", "Neuanlauf gestartet");
    if (ext->removed == 0 && (ext->pnpState & 1) != 0)
        CRTL_ConnectSoftbus(ext);
    unblocking(ext, 0);
    KeReleaseSemaphore(&ext->deviceLock, 0, 1, FALSE);
    SHELL_TRACE(TRC_INFO, "CRTL_PowerUp", " - - - kill myself - - -");
}

void CRTL_PowerDown(CRTL_EXT* ext)
{
    CRTL_DisconnectSoftbus(ext);
    KeInitializeSemaphore(&ext->restartSemaphore, 0, 45);
    ext->restartStatus = PsCreateSystemThread(&ext->restartThread, &CRTL_PowerUp, ext);
    if (!NT_SUCCESS(ext->restartStatus))
    {
        ext->restartThread = nullptr;
        SHELL_TRACE(TRC_ERROR, "CRTL_PowerDown", "!!!! COULD NOT START PowerUp-THREAD !!!!");
        return;
    }
    KeSetPriorityThread(ext->restartThread, 31);
}

ULONG_PTR MappingOf(IRP* irp)
{
    FILE_OBJECT* file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    return file != nullptr ? reinterpret_cast<ULONG_PTR>(file->FsContext) : 0;
}

void SetMapping(IRP* irp, ULONG_PTR value)
{
    if (FILE_OBJECT* file = IoGetCurrentIrpStackLocation(irp)->FileObject)
        file->FsContext = reinterpret_cast<PVOID>(value);
}

NTSTATUS CRTL_ReadRequest(CRTL_EXT* ext, IRP* irp, ULONG input, ULONG output)
{
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    ULONG_PTR count = 0;
    const bool bad = input < 12 || buffer == nullptr || plc_read_reg(ext, buffer, buffer, output, &count) != 0;
    irp->IoStatus.Information = count;
    return bad ? STATUS_INVALID_PARAMETER : STATUS_SUCCESS;
}

NTSTATUS CRTL_WriteRequest(CRTL_EXT* ext, IRP* irp, ULONG input)
{
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    ULONG length = 0;
    if (buffer != nullptr && input >= 12)
        std::memcpy(&length, buffer + 8, 4);
    if (buffer == nullptr || input < 12 || static_cast<ULONGLONG>(input) < 12ull + length ||
        plc_write_reg(ext, buffer, input) != 0)
        return STATUS_INVALID_PARAMETER;
    return STATUS_SUCCESS;
}

// A user mapping is the 32-bit address of the card's 16 KB user area, kept per handle.
NTSTATUS CRTL_MapMemory(CRTL_EXT* ext, IRP* irp, ULONG output)
{
    if (MappingOf(irp) != 0 || ext->userArea == nullptr)
        return STATUS_UNSUCCESSFUL;
    const ULONG address = LowMemoryArena::Address32(ext->userArea);
    SetMapping(irp, address);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    if (output < 4 || buffer == nullptr)
        return STATUS_INVALID_PARAMETER;
    std::memcpy(buffer, &address, 4);
    irp->IoStatus.Information = 4;
    return STATUS_SUCCESS;
}

NTSTATUS CRTL_UnmapMemory(IRP* irp)
{
    if (MappingOf(irp) == 0)
        return STATUS_UNSUCCESSFUL;
    SetMapping(irp, 0);
    return STATUS_SUCCESS;
}

NTSTATUS DeviceControl(CRTL_EXT* ext, IRP* irp, IO_STACK_LOCATION* stack)
{
    const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    const ULONG input = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG output = stack->Parameters.DeviceIoControl.OutputBufferLength;
    if (code != IOCTL_CRTL_READ_REG && code != IOCTL_CRTL_WRITE_REG && code != IOCTL_CRTL_WRITE_FUM &&
        code != IOCTL_CRTL_MAP_MEMORY && code != IOCTL_CRTL_UNMAP_MEMORY)
        return STATUS_NOT_IMPLEMENTED;
    // The card's registers and memory are the administrator's.
    if (!KhCallerIsAdministrator(irp->RequestorMode))
        return STATUS_ACCESS_DENIED;
    NTSTATUS status = STATUS_SUCCESS;
    blocking(ext, 0);
    switch (code)
    {
    case IOCTL_CRTL_READ_REG:
        status = CRTL_ReadRequest(ext, irp, input, output);
        break;
    case IOCTL_CRTL_WRITE_REG:
        status = CRTL_WriteRequest(ext, irp, input);
        break;
    case IOCTL_CRTL_WRITE_FUM:
    {
        auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
        if (buffer == nullptr || plc_write_fum(ext, buffer, input) != 0)
            status = STATUS_INVALID_PARAMETER;
        break;
    }
    case IOCTL_CRTL_MAP_MEMORY:
        status = CRTL_MapMemory(ext, irp, output);
        break;
    default:
        status = CRTL_UnmapMemory(irp);
        break;
    }
    unblocking(ext, 0);
    return status;
}
} // namespace

SlotBuild CurrentBuild()
{
    return g_build;
}

const char* CRPL_EventText(NTSTATUS code)
{
    static const struct
    {
        NTSTATUS code;
        const char* text;
    } kMessages[] = {
        {EVT_SOFTBUS_VERSION, "Device %1 Has Version Problems with SoftBus Version.\r\n"},
        {EVT_VMDID_INVALID, "Device %1 Communication couldt not be started: VmdId invalid.\r\n"},
        {EVT_VMDID_IN_USE, "Device %1 Communication couldt not be started: VmdId in use.\r\n"},
        {EVT_FUM_WRITING, "Writing Fum to Device %1.\r\n"},
        {EVT_FUM_SHORT, "Fum couldt not be written to Device %1: not enough input.\r\n"},
        {EVT_NO_INTERRUPT, "Device %1 Communication couldt not be started: Interrupt not available.\r\n"},
        {EVT_PLC_RESET, "Device %1 PLC Reset!.\r\n"},
        {EVT_TOO_MANY_CARDS, "Device %1: Too many Cards!.\r\n"},
        {EVT_NO_MDL, "Device %1: Couldt not build MDL.\r\n"},
        {EVT_NO_DEVICE, "Device %2: Couldt not create device.\r\n"},
        {EVT_NO_LINK, "Device %1: Couldt not create link %2.\r\n"},
        {EVT_NO_THREAD, "Device %1: Couldt not create worker thread.\r\n"},
        {EVT_SOFTBUS_CONNECTED, "Device %1: Connection to Softbus established.\r\n"},
        {EVT_VMDID_OK, "Device %1: VmdId OK.\r\n"},
    };
    for (const auto& message : kMessages)
    {
        if (message.code == code)
            return message.text;
    }
    return nullptr;
}

void CRPL_EventLog(NTSTATUS code, ULONG unique, NTSTATUS finalStatus, PVOID, const std::u16string* text)
{
    const ULONG textBytes = text != nullptr ? static_cast<ULONG>(text->size() * 2 + 2) : 0;
    IO_ERROR_LOG_PACKET* packet = IoAllocateErrorLogEntry(ERROR_LOG_HEADER_SIZE + textBytes);
    if (packet == nullptr)
    {
        SHELL_TRACE(TRC_WARNING, "CRPL_EventLog", "No Packet available");
        return;
    }
    packet->ErrorCode = code;
    packet->data.assign(textBytes + 8, 0);
    std::memcpy(packet->data.data(), &unique, 4);
    std::memcpy(packet->data.data() + 4, &finalStatus, 4);
    if (text != nullptr)
    {
        packet->NumberOfStrings = 1;
        packet->StringOffset = ERROR_LOG_HEADER_SIZE;
        for (size_t i = 0; i < text->size(); ++i)
        {
            packet->data[8 + i * 2] = static_cast<BYTE>((*text)[i]);
            packet->data[8 + i * 2 + 1] = static_cast<BYTE>((*text)[i] >> 8);
        }
    }
    IoWriteErrorLogEntry(packet);
}

ULONG CRTL_SubsystemIdOf(const std::u16string& hardwareIds)
{
    std::u16string upper = hardwareIds;
    for (char16_t& c : upper)
    {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    const std::u16string marker = u"&SUBSYS_";
    const bool second = g_build == SlotBuild::Slotkx;
    for (size_t at = upper.find(marker); at != std::u16string::npos; at = upper.find(marker, at + 1))
    {
        const std::u16string id = upper.substr(at + marker.size(), 8);
        if (!second && id == u"403B6D2E")
            return 0x403B;
        if (!second && id == u"403C6D2E")
            return 0x403C;
        if (second && id == u"40066D2E")
            return 0x4006;
        if (second && id == u"40086D2E")
            return 0x4008;
    }
    return 0;
}

NTSTATUS CRTL_GetSubsystemId(DEVICE_OBJECT* pdo, ULONG* id)
{
    const KhCardResources* resources = KhDeviceResources(pdo);
    *id = resources != nullptr ? CRTL_SubsystemIdOf(resources->hardwareId) : 0;
    return *id != 0 ? STATUS_SUCCESS : STATUS_DEVICE_CONFIGURATION_ERROR;
}

NTSTATUS CRTL_RegisterInterface(DEVICE_OBJECT* pdo, CRTL_EXT* ext)
{
    NTSTATUS status = IoRegisterDeviceInterface(pdo, kCrtlInterfaceClass, &ext->link);
    if (NT_SUCCESS(status))
        status = KhSetDeviceInterfaceValue(ext->link, "Unit", ext->unit);
    if (!NT_SUCCESS(status))
        ext->link.clear();
    return status;
}

NTSTATUS CRTL_InitDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo, LONG index, AdapterEntry* entry, ULONG subsystem)
{
    CRTL_EXT* ext = nullptr;
    NTSTATUS status = CRTL_BuildDevice(driver, static_cast<USHORT>(index + 1), &ext);
    if (!NT_SUCCESS(status))
        return status;
    ext->subsystemId = subsystem;
    if (g_build == SlotBuild::Slotk32)
    {
        status = CRTL_RegisterInterface(pdo, ext);
        if (!NT_SUCCESS(status))
        {
            CRTL_DeleteDevice(ext);
            return status;
        }
    }
    ext->entry = entry;
    ext->pdo = pdo;
    ext->lower = IoAttachDeviceToDeviceStack(ext->self, pdo);
    ext->self->Flags = (ext->self->Flags & ~DO_DEVICE_INITIALIZING) | DO_POWER_PAGABLE | DO_BUFFERED_IO;
    CRTL_SetAdapState(entry, 1);
    ext->pnpState |= 4;
    return STATUS_SUCCESS;
}

NTSTATUS CRTL_AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo)
{
    const KhCardResources* resources = KhDeviceResources(pdo);
    ULONG subsystem = 0;
    if (resources == nullptr || !NT_SUCCESS(CRTL_GetSubsystemId(pdo, &subsystem)))
    {
        SHELL_TRACE(TRC_ERROR, "CRTL_AddDevice", "Inf-File?");
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    }
    AdapterEntry* entry = nullptr;
    const LONG index = CRTL_GetAdapIndex(resources->pciBus, resources->pciDevice, subsystem, &entry);
    if (index < 0)
    {
        CRPL_EventLog(EVT_TOO_MANY_CARDS, 12, STATUS_DEVICE_CONFIGURATION_ERROR, driver, nullptr);
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    }
    return CRTL_InitDevice(driver, pdo, index, entry, subsystem);
}

NTSTATUS CRTL_DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    CRTL_EXT* ext = ExtOf(device);
    CRTL_IoIncrement(ext);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    switch (minor)
    {
    case IRP_MN_START_DEVICE:
    {
        KeWaitForSingleObject(&ext->pnpSem, Executive, KernelMode, FALSE, nullptr);
        const NTSTATUS status = CRTL_StartDevice(ext, irp);
        KeReleaseSemaphore(&ext->pnpSem, 0, 1, FALSE);
        SHELL_TRACE(TRC_INFO, "CRTL_DispatchPnp", "Device Started!, Status 0x%08x", static_cast<unsigned>(status));
        return CRTL_CompleteRequest(irp, status);
    }
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP:
        CRTL_QueryStopRemove(ext, minor);
        return PassDown(ext, irp);
    case IRP_MN_CANCEL_REMOVE:
    case IRP_MN_CANCEL_STOP:
    {
        (minor == IRP_MN_CANCEL_STOP ? ext->stopPending : ext->removePending) = 0;
        const LONG other = minor == IRP_MN_CANCEL_STOP ? ext->removePending : ext->stopPending;
        if (ext->pnpState == 2 && other == 0)
            ext->pnpState = ext->savedState;
        return PassDown(ext, irp);
    }
    case IRP_MN_STOP_DEVICE:
        KeWaitForSingleObject(&ext->pnpSem, Executive, KernelMode, FALSE, nullptr);
        CRTL_StopDevice(ext);
        KeReleaseSemaphore(&ext->pnpSem, 0, 1, FALSE);
        irp->IoStatus.Status = STATUS_SUCCESS;
        return PassDown(ext, irp);
    case IRP_MN_REMOVE_DEVICE:
        KeWaitForSingleObject(&ext->pnpSem, Executive, KernelMode, FALSE, nullptr);
        return CRTL_RemoveDevice(ext, irp);
    case IRP_MN_QUERY_DEVICE_RELATIONS:
    {
        static const char* const kRelations[] = {
            "QUERY_DEVICE_RELATION: BusRelations", "QUERY_DEVICE_RELATION: EjectionRelations",
            "QUERY_DEVICE_RELATION: PowerRelations", "QUERY_DEVICE_RELATION: RemovalRelations",
            "QUERY_DEVICE_RELATION: TargetDeviceRelation"};
        const ULONG type = IoGetCurrentIrpStackLocation(irp)->Parameters.QueryDeviceRelations.Type;
        if (type < 5)
            SHELL_TRACE(TRC_INFO, "CRTL_DispatchPnp", "%s", kRelations[type]);
        return PassDown(ext, irp);
    }
    default:
        return PassDown(ext, irp);
    }
}

NTSTATUS CRTL_DispatchWmi(DEVICE_OBJECT* device, IRP* irp)
{
    CRTL_EXT* ext = ExtOf(device);
    if (ext->removed != 0)
    {
        SHELL_TRACE(TRC_WARNING, "CRTL_DispatchWmi()", "WMI request during Device Removal");
        return CRTL_CompleteRequest(irp, STATUS_DELETE_PENDING);
    }
    CRTL_IoIncrement(ext);
    return PassDown(ext, irp);
}

namespace
{
constexpr NTSTATUS kDeviceBusy = static_cast<NTSTATUS>(0x80000011u); // STATUS_DEVICE_BUSY

// The device request that a system set-power asked for has ended: so does the system request.
void CRTL_SystemPowerDone(DEVICE_OBJECT* device, UCHAR, POWER_STATE, PVOID context, IO_STATUS_BLOCK* ioStatus)
{
    auto* systemIrp = static_cast<IRP*>(context);
    PoStartNextPowerIrp(systemIrp);
    Qnl2_PowerCallback(ExtOf(device), systemIrp, ioStatus->Status);
}

NTSTATUS CRTL_SetPowerDone(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    if (ext->powerType == 0)
    {
        // The device follows the system: full power in the working state, else off (D3).
        SHELL_TRACE(TRC_INFO, "CRTL_PowerCompletionRoutine", " startPoRequestPowerIrp");
        POWER_STATE wanted{};
        wanted.DeviceState = ext->newSysPower == PowerSystemWorking ? PowerDeviceD0 : PowerDeviceD3;
        ext->sysPower = ext->newSysPower;
        const NTSTATUS requested =
            PoRequestPowerIrp(ext->self, IRP_MN_SET_POWER, wanted, &CRTL_SystemPowerDone, irp, nullptr);
        SHELL_TRACE(TRC_INFO, "CRTL_PowerCompletionRoutine", "PoRequestPowerIrp: Return 0x%08x, DeviceState 0x%02x",
                    static_cast<unsigned>(requested), static_cast<unsigned>(wanted.DeviceState));
        if (requested != STATUS_PENDING)
        {
            // No device request follows: the system request ends with that failure.
            PoStartNextPowerIrp(irp);
            irp->IoStatus.Status = requested;
            KeReleaseSemaphore(&ext->pnpSem, 0, 1, FALSE);
            return STATUS_SUCCESS;
        }
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    if (ext->newDevPower != ext->devPower)
    {
        if (NT_SUCCESS(irp->IoStatus.Status) && ext->devPower != 1)
        {
            POWER_STATE state{};
            state.DeviceState = static_cast<ULONG>(ext->newDevPower);
            PoSetPowerState(ext->self, DevicePowerState, state);
        }
        // Back at full power: a restart thread of the power-down connects the PLC again.
        if (ext->newDevPower == 1)
            CRTL_PowerCompletionRoutine(ext->self, irp, ext);
        ext->devPower = ext->newDevPower;
    }
    PoStartNextPowerIrp(irp);
    return STATUS_SUCCESS;
}
} // namespace

NTSTATUS CRTL_DispatchPower(DEVICE_OBJECT* device, IRP* irp)
{
    CRTL_EXT* ext = ExtOf(device);
    if (ext->removed != 0)
    {
        SHELL_TRACE(TRC_WARNING, "CRTL_DispatchPower()", "Power request during Device Removal");
        PoStartNextPowerIrp(irp);
        return CRTL_CompleteRequest(irp, STATUS_DELETE_PENDING);
    }
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    const ULONG type = stack->Parameters.Power.Type;
    const ULONG state = type == SystemPowerState ? stack->Parameters.Power.State.SystemState
                                                 : stack->Parameters.Power.State.DeviceState;
    switch (stack->MinorFunction)
    {
    case IRP_MN_QUERY_POWER:
        PoStartNextPowerIrp(irp);
        // A running PLC at full power keeps the device from leaving it.
        if (state != 1 && ext->devPower == 1 && ext->swState != 0)
            return CRTL_CompleteRequest(irp, kDeviceBusy);
        IoCopyCurrentIrpStackLocationToNext(irp);
        return PoCallDriver(ext->lower, irp);
    case IRP_MN_SET_POWER:
        break;
    default:
        PoStartNextPowerIrp(irp);
        IoSkipCurrentIrpStackLocation(irp);
        return PoCallDriver(ext->lower, irp);
    }
    ext->powerType = type == SystemPowerState ? 0 : 1;
    if (type == SystemPowerState)
    {
        // A system set-power holds the plug-and-play semaphore until its device request ends.
        KeWaitForSingleObject(&ext->pnpSem, Executive, KernelMode, FALSE, nullptr);
        if (ext->pnpState == 0)
        {
            PoStartNextPowerIrp(irp);
            CRTL_CompleteRequest(irp, STATUS_DELETE_PENDING);
            KeReleaseSemaphore(&ext->pnpSem, 0, 1, FALSE);
            return STATUS_DELETE_PENDING;
        }
        ext->newSysPower = static_cast<LONG>(state);
        SHELL_TRACE(TRC_INFO, "CRTL_SetPowerState", "SystemState: CurrentState  0x%02x, NewState  0x%02x",
                    static_cast<unsigned>(ext->sysPower), static_cast<unsigned>(state));
    }
    else
    {
        ext->newDevPower = static_cast<LONG>(state);
        SHELL_TRACE(TRC_INFO, "CRTL_SetPowerState", "DeviceState: CurrentState  0x%02x, NewState  0x%02x",
                    static_cast<unsigned>(ext->devPower), static_cast<unsigned>(state));
        if (ext->devPower == 1 && state != 1)
        {
            // Leaving full power: the power manager learns it first, the PLC leaves the softbus.
            POWER_STATE reported{};
            reported.DeviceState = state;
            PoSetPowerState(ext->self, DevicePowerState, reported);
            CRTL_SetPowerState(ext, static_cast<LONG>(state));
        }
    }
    IoMarkIrpPending(irp);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &CRTL_SetPowerDone, ext, TRUE, TRUE, TRUE);
    const NTSTATUS status = PoCallDriver(ext->lower, irp);
    SHELL_TRACE(TRC_INFO, "CRTL_SetPowerState", "Return Value %8x", static_cast<unsigned>(status));
    return STATUS_PENDING;
}

// The end of a device set-power: on the return to full power a waiting restart thread
// connects the PLC again.
NTSTATUS CRTL_PowerCompletionRoutine(DEVICE_OBJECT*, IRP*, PVOID context)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    if (ext->devPower == 1 || ext->restartThread == nullptr)
        return STATUS_SUCCESS;
    ext->devPower = 1;
    KeReleaseSemaphore(&ext->restartSemaphore, 0, 1, FALSE);
    KhWaitForThread(ext->restartThread, nullptr);
    KhCloseThread(ext->restartThread);
    ext->restartThread = nullptr;
    return STATUS_SUCCESS;
}

// The end of the device request that a system set-power asked for: the system request
// completes with its status and the plug-and-play semaphore is free again.
void Qnl2_PowerCallback(CRTL_EXT* ext, IRP* systemIrp, NTSTATUS status)
{
    if (systemIrp != nullptr)
        CRTL_CompleteRequest(systemIrp, status);
    KeReleaseSemaphore(&ext->pnpSem, 0, 1, FALSE);
}

void CRTL_SetPowerState(CRTL_EXT* ext, LONG deviceState)
{
    if (deviceState > 1 && ext->devPower == 1)
    {
        ext->devPower = deviceState;
        KeWaitForSingleObject(&ext->deviceLock, Executive, KernelMode, FALSE, nullptr);
        if (ext->swState == 2)
        {
            blocking(ext, 0);
            CRTL_PowerDown(ext);
            unblocking(ext, 0);
        }
        KeReleaseSemaphore(&ext->deviceLock, 0, 1, FALSE);
        return;
    }
    if (deviceState == 1)
        CRTL_PowerCompletionRoutine(ext->self, nullptr, ext);
}

NTSTATUS CRTL_Dispatch(DEVICE_OBJECT* device, IRP* irp)
{
    CRTL_EXT* ext = ExtOf(device);
    if (ext->pnpState != 5)
    {
        SHELL_TRACE(TRC_WARNING, "CRTL_Dispatch", "---Device not ready! --- return synch , IRP=0x%p",
                    static_cast<void*>(irp));
        return CRTL_CompleteRequest(irp, STATUS_DEVICE_NOT_READY);
    }
    CRTL_IoIncrement(ext);
    if ((trc_level() & TRC_DETAIL) != 0)
    {
        char unit[12] = {};
        for (size_t i = 0; i < 11 && ext->unit[i] != 0; ++i)
            unit[i] = static_cast<char>(ext->unit[i] & 0xFF);
        SHELL_TRACE(TRC_DETAIL, "CRTL_Dispatch", "CRTL_Dispatch for Device %s", unit);
    }
    irp->IoStatus.Information = 0;
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    NTSTATUS status = STATUS_SUCCESS;
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        SetMapping(irp, 0);
        break;
    case IRP_MJ_CLOSE:
        CRTL_UnmapMemory(irp);
        break;
    case IRP_MJ_CLEANUP:
        break;
    case IRP_MJ_DEVICE_CONTROL:
        status = DeviceControl(ext, irp, stack);
        break;
    case IRP_MJ_SHUTDOWN:
        ext->userArea = nullptr;
        plc_exit(ext);
        plc_set_host_ready(ext, 0);
        CRTL_SetAdapState(ext->entry, 3);
        break;
    default:
        status = STATUS_NOT_IMPLEMENTED;
        break;
    }
    irp->IoStatus.Status = status;
    SHELL_TRACE(TRC_DETAIL, "CRTL_Dispatch", "---END--- return synch. (0x%08x)", static_cast<unsigned>(status));
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    CRTL_IoDecrement(ext);
    return status;
}

namespace
{
void CRTL_Unload(DRIVER_OBJECT*)
{
    SHELL_TRACE(TRC_DETAIL, "CRTL_Unload", "...done");
}

NTSTATUS Entry(DRIVER_OBJECT* driver, const std::u16string& registryPath, SlotBuild build)
{
    trc_driver_init(registryPath);
    TrcSetObjects(driver, nullptr);
    g_build = build;
    CRTL_ResetAdapters();
    SHELL_TRACE(TRC_DETAIL, "DriverEntry", "- - - S T A R T - - -");
    for (UCHAR major : {IRP_MJ_CREATE, IRP_MJ_CLOSE, IRP_MJ_CLEANUP, IRP_MJ_DEVICE_CONTROL, IRP_MJ_SHUTDOWN})
        driver->MajorFunction[major] = &CRTL_Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &CRTL_DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &CRTL_DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &CRTL_DispatchWmi;
    driver->DriverUnload = &CRTL_Unload;
    driver->DriverExtension->AddDevice = &CRTL_AddDevice;
    return STATUS_SUCCESS;
}
} // namespace

NTSTATUS Slotk32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    return Entry(driver, registryPath, SlotBuild::Slotk32);
}

NTSTATUS SlotkDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    return Entry(driver, registryPath, SlotBuild::Slotk);
}

NTSTATUS SlotkxDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    return Entry(driver, registryPath, SlotBuild::Slotkx);
}
} // namespace slotk
