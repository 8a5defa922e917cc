// The slot controller driver's adapter list (numbered registry entries that tie a card's PCI
// position to its adapter number and station number) and its pairing with the softbus: the
// entry point, the connect, the station commands and the softbus's callback.
#include <slotk/SlotCtrl.h>

#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace slotk
{
namespace
{
constexpr char kAdaTag[] = "**ADA";

#define ADA_TRACE(level, function, ...)                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_LAYER2) != 0)                                           \
            trc_driver_print(function, level, kAdaTag, "slotpair", __LINE__, __VA_ARGS__);                             \
    } while (0)

constexpr char kConnectTag[] = "**CRTCON";

#define CON_TRACE(level, function, ...)                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_LAYER2) != 0)                                           \
            trc_driver_print(function, level, kConnectTag, "slotpair", __LINE__, __VA_ARGS__);                         \
    } while (0)

AdapterEntry g_adapters[4];
bool g_firstScan = true;
std::atomic<SBUS_ENTRY> g_softbus{nullptr};
std::atomic<LONG> g_connected{0};
// The named event "CrateSync" that guards the adapter keys, as a process-wide lock here.
std::mutex g_crateSync;

std::string KeyOf(const AdapterEntry& entry)
{
    std::string key = kServicesRoot;
    for (char16_t c : entry.name)
    {
        if (c == 0)
            break;
        key.push_back(static_cast<char>(c));
    }
    return key;
}

void CRTL_ReadAdapEntry(AdapterEntry* entry)
{
    const std::string key = KeyOf(*entry);
    const struct
    {
        const char* name;
        LONG* field;
    } values[] = {{"state", &entry->state},
                  {"slot", &entry->slot},
                  {"BusNumber", &entry->BusNumber},
                  {"vmdid", &entry->vmdid},
                  {"subsystemid", &entry->subsystemid}};
    for (const auto& value : values)
    {
        ULONG data = 0;
        if (NT_SUCCESS(KhRegQueryDword(key, value.name, &data)))
            *value.field = static_cast<LONG>(data);
    }
}

// Calls the softbus for an adapter; 0x52 without a connection.
USHORT Call(CRTL_EXT* ext, ULONG command, PVOID argument)
{
    SBUS_ENTRY entry = g_softbus;
    if (g_connected == 0 || entry == nullptr)
        return 0x52;
    return entry(ext->adapterIndex, command, argument);
}

void ConnectRetry(CRTL_EXT* ext)
{
    CRTL_ConnectSoftbus(ext);
}
} // namespace

AdapterEntry* CRTL_AdapterTable()
{
    return g_adapters;
}
bool CRTL_SoftbusConnected()
{
    return g_connected != 0;
}

void CRTL_ResetAdapters()
{
    for (int i = 0; i < 4; ++i)
    {
        g_adapters[i] = AdapterEntry{};
        const std::u16string name = u"sbush" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        std::copy(name.begin(), name.end(), g_adapters[i].name);
    }
    g_firstScan = true;
    g_softbus = nullptr;
    g_connected = 0;
}

NTSTATUS CRTL_WriteAdap(const AdapterEntry& entry, int kind)
{
    const std::string key = KeyOf(entry);
    if (kind == 1)
    {
        NTSTATUS status = KhRegSetString(key + "\\Ndi", "DeviceID", u"*QNMA081");
        if (NT_SUCCESS(status))
            status = KhRegSetString(key + "\\Ndi", "NoResources", u"YES");
        if (!NT_SUCCESS(status))
        {
            ADA_TRACE(TRC_ERROR, "CRTL_WriteAdap", "CreateAdapterReg: Error ");
            return status;
        }
    }
    const struct
    {
        const char* name;
        LONG value;
    } values[] = {{"state", entry.state},
                  {"slot", entry.slot},
                  {"BusNumber", entry.BusNumber},
                  {"vmdid", entry.vmdid},
                  {"subsystemid", entry.subsystemid}};
    for (const auto& value : values)
    {
        const NTSTATUS status = KhRegSetDword(key, value.name, static_cast<ULONG>(value.value));
        if (!NT_SUCCESS(status))
        {
            ADA_TRACE(TRC_ERROR, "CRTL_WriteAdap", "WriteAdapterReg: Error ");
            return status;
        }
        if (kind == 3)
            break; // the state only
    }
    return STATUS_SUCCESS;
}

void CRTL_GetAdapList()
{
    for (int index = 0; index < 4; ++index)
    {
        AdapterEntry& entry = g_adapters[index];
        if (!KhRegKeyExists(KeyOf(entry)))
        {
            entry.state = -1;
            continue;
        }
        CRTL_ReadAdapEntry(&entry);
        ADA_TRACE(TRC_INFO, "CRTL_GetAdapList", "Adapter entry found! Index  %d, State %d", index + 1,
                  static_cast<int>(entry.state));
        BYTE header[4] = {};
        const ULONG read = HalGetBusDataByOffset(PCIConfiguration, static_cast<ULONG>(entry.BusNumber),
                                                 static_cast<ULONG>(entry.slot) & 0x1F, header, 0, 4);
        if (read != 0 && read != 2)
        {
            const USHORT vendor = static_cast<USHORT>(header[0] | header[1] << 8);
            const USHORT device = static_cast<USHORT>(header[2] | header[3] << 8);
            if (vendor != kCardVendor || (device != 0x4009 && device != 0x403A))
            {
                if (entry.state != 2)
                {
                    entry.state = 2;
                    ADA_TRACE(TRC_INFO, "CRTL_GetAdapList", "Adapter entry Index  %d OBSOLETE!", index + 1);
                    CRTL_WriteAdap(entry, 3);
                }
            }
            else if (device == 0x403A && entry.state != 3 && g_firstScan)
            {
                entry.state = 3;
                CRTL_WriteAdap(entry, 3);
            }
        }
        else if (entry.state != 2)
        {
            entry.state = 2;
            ADA_TRACE(TRC_INFO, "CRTL_GetAdapList", "Adapter entry Index  %d Hardware Changed!", index + 1);
            CRTL_WriteAdap(entry, 3);
        }
    }
    g_firstScan = false;
}

LONG CRTL_GetAdapIndex(ULONG bus, ULONG device, ULONG subsystemId, AdapterEntry** found)
{
    std::lock_guard<std::mutex> hold(g_crateSync);
    CRTL_GetAdapList();
    LONG index = -1;
    int kind = 0;
    for (int i = 0; i < 4 && index < 0; ++i)
    {
        AdapterEntry& entry = g_adapters[i];
        if (entry.state == -1 || entry.slot != static_cast<LONG>(device) || entry.BusNumber != static_cast<LONG>(bus))
            continue;
        index = i;
        if (entry.subsystemid != static_cast<LONG>(subsystemId))
        {
            entry.subsystemid = static_cast<LONG>(subsystemId);
            kind = 1;
        }
    }
    for (int i = 0; i < 4 && index < 0; ++i)
    {
        if (g_adapters[i].state != -1)
            continue;
        index = i;
        kind = 1;
    }
    for (int i = 0; i < 4 && index < 0; ++i)
    {
        if (g_adapters[i].state != 2)
            continue;
        index = i;
        kind = 2;
        g_adapters[i].vmdid = -1;
    }
    if (index < 0)
        return -1;
    AdapterEntry& entry = g_adapters[index];
    entry.slot = static_cast<LONG>(device);
    entry.BusNumber = static_cast<LONG>(bus);
    entry.subsystemid = static_cast<LONG>(subsystemId);
    if (kind != 0)
        CRTL_WriteAdap(entry, kind);
    *found = &entry;
    return index;
}

void CRTL_SetAdapState(AdapterEntry* entry, LONG state)
{
    if (entry == nullptr)
        return;
    entry->state = state;
    if (KhRegKeyExists(KeyOf(*entry)))
        CRTL_WriteAdap(*entry, 3);
}

SBUS_ENTRY CRTL_GetSoftbusPointer(CRTL_EXT* ext)
{
    FILE_OBJECT* file = nullptr;
    NTSTATUS status = STATUS_OBJECT_NAME_NOT_FOUND;
    if (CurrentBuild() == SlotBuild::Slotk32)
    {
        // The harness's list of interfaces cannot fail to be read: only an empty one is
        // told apart.
        const std::vector<std::u16string> links = IoGetDeviceInterfaces(kSoftbusInterfaceClass);
        if (links.empty())
            CON_TRACE(TRC_WARNING, "CRTL_GetSoftbusPointer", "Symbolic Link List empty!");
        else
            CON_TRACE(TRC_INFO, "CRTL_GetSoftbusPointer", "Symbolic Link List not empty!");
        for (const std::u16string& link : links)
        {
            std::u16string unit;
            const NTSTATUS read = KhQueryDeviceInterfaceValue(link, "Unit", &unit);
            if (!NT_SUCCESS(read))
            {
                CON_TRACE(TRC_ERROR, "CRTL_GetSoftbusPointer", "could not read registry, Status = %x ",
                          static_cast<unsigned>(read));
                continue;
            }
            if (unit.size() != 4)
                continue;
            bool same = true;
            for (size_t i = 0; i < 4 && same; ++i)
                same = (unit[i] | 0x20) == u"sbus"[i];
            if (!same)
                continue;
            CON_TRACE(TRC_INFO, "CRTL_GetSoftbusPointer", "found Symbolic Link!");
            status = KhOpenDeviceInterface(link, KernelMode, &file);
            break;
        }
    }
    else
        status = KhOpenDeviceName(u"\\Device\\sbus", KernelMode, &file);
    if (!NT_SUCCESS(status))
        return nullptr;
    ULONG version = 0x1000;
    BYTE output[sizeof(void*)] = {};
    BYTE buffer[sizeof(void*)] = {};
    std::memcpy(buffer, &version, 4);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK io;
    IRP* irp = IoBuildDeviceIoControlRequest(IOCTL_GET_SOFTBUS_POINTER, file->DeviceObject, buffer, 4, output,
                                             sizeof output, FALSE, &done, &io);
    SBUS_ENTRY entry = nullptr;
    if (irp != nullptr)
    {
        IoGetNextIrpStackLocation(irp)->FileObject = file;
        status = IoCallDriver(file->DeviceObject, irp);
        if (status >= 0)
        {
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
            status = io.Status;
        }
        if (NT_SUCCESS(status))
            std::memcpy(&entry, output, sizeof entry);
    }
    if (entry != nullptr && ext->softbusProblemReported != 0)
    {
        CRPL_EventLog(EVT_SOFTBUS_CONNECTED, 14, 0, ext->self, &ext->link);
        ext->softbusProblemReported = 0;
    }
    if (entry == nullptr && ext->softbusProblemReported == 0)
    {
        CRPL_EventLog(EVT_SOFTBUS_VERSION, 1, STATUS_DEVICE_CONFIGURATION_ERROR, ext->self, &ext->link);
        ext->softbusProblemReported = 1;
    }
    KhCloseFile(file);
    return entry;
}

void CRTL_ConnectSoftbus(CRTL_EXT* ext)
{
    if (g_connected == 0)
    {
        if (SBUS_ENTRY entry = CRTL_GetSoftbusPointer(ext))
        {
            g_softbus = entry;
            g_connected = 1;
        }
    }
    if (g_connected == 0)
    {
        // Retried every period until the softbus is there.
        set_timeout_proc(ext, &ConnectRetry);
        drv_start_timer(ext, 0);
        return;
    }
    CRTL_CONNECT_BLOCK block;
    block.stationNumber = static_cast<ULONG>(ext->entry->vmdid);
    block.context = ext;
    block.callback = &CRTL_SoftbusCallback;
    set_timeout_proc(ext, &plc_watchdog);
    if (Call(ext, 4, &block) == 0x56)
    {
        CRPL_EventLog(EVT_VMDID_IN_USE, 3, STATUS_DEVICE_CONFIGURATION_ERROR, ext->self, &ext->link);
        ext->stationProblemReported = 1;
        return;
    }
    ext->entry->vmdid = static_cast<LONG>(block.stationNumber);
    if (block.stationNumber < 126)
    {
        if (ext->stationProblemReported != 0)
        {
            CRPL_EventLog(EVT_VMDID_OK, 15, 0, ext->self, &ext->link);
            ext->stationProblemReported = 0;
        }
        plc_start(ext);
        return;
    }
    CRPL_EventLog(EVT_VMDID_INVALID, 2, STATUS_DEVICE_CONFIGURATION_ERROR, ext->self, &ext->link);
    ext->stationProblemReported = 1;
}

void CRTL_DisconnectSoftbus(CRTL_EXT* ext)
{
    plc_exit(ext);
    plc_set_host_ready(ext, 0);
    if (g_connected != 0)
        Call(ext, 5, nullptr);
}

USHORT CRTL_SoftbusAddStation(CRTL_EXT* ext)
{
    const ULONG area = LowMemoryArena::Address32(ext->stationArea);
    const USHORT result = Call(ext, 2, const_cast<ULONG*>(&area));
    plc_restart_others();
    return result;
}

USHORT CRTL_SoftbusRemoveStation(CRTL_EXT* ext)
{
    const USHORT result = Call(ext, 3, nullptr);
    plc_restart_others();
    return result;
}

USHORT CRTL_SoftbusSend(CRTL_EXT* ext)
{
    const USHORT result = Call(ext, 1, nullptr);
    plc_restart_others();
    return result;
}

USHORT CRTL_SoftbusCallback(PVOID context, ULONG command, ULONG value)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    switch (command)
    {
    case 1:
        blocking(ext, 1);
        disable_int();
        plc_set_host_lock(ext);
        return 0x44;
    case 2:
        plc_clear_host_lock(ext);
        enable_int();
        unblocking(ext, 1);
        return 0x44;
    case 3:
        plc_signal(ext);
        return 0x44;
    case 4:
        return plc_ok(ext);
    case 6:
        ext->entry->vmdid = static_cast<LONG>(value);
        plc_start(ext);
        return 0x44;
    case 7:
        plc_exit(ext);
        return 0x44;
    case 8:
        plc_exit(ext);
        plc_set_host_ready(ext, 0);
        g_connected = 0;
        if ((ext->pnpState & 1) != 0)
        {
            set_timeout_proc(ext, &ConnectRetry);
            drv_start_timer(ext, 0);
        }
        return 0x44;
    case 9:
        plc_set_host_ready(ext, 0);
        return 0x44;
    default:
        return 0x51;
    }
}
} // namespace slotk
