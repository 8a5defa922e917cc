// The softbus adapter table, the soft devices created from the registry, the softbus
// device controls and the partner call interface.
#include <sbusk/SbusAdapters.h>

#include <sbusk/SbusSoftDevice.h>

#include <kernel/ExPool.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr char kCrlc[] = "**CRLC";
constexpr char kServices[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";
constexpr ULONG kDdkTag = PoolTag('D', 'd', 'k', ' ');

SBUS_ADAPTER g_adapters[SBUS_ADAPTERS];
SBUS_PAIR g_pairs[SBUS_HARD_ADAPTERS];

std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

std::u16string HardName(int n)
{
    return u"sbush" + std::u16string(1, static_cast<char16_t>(u'0' + n));
}

std::u16string SoftName(int n)
{
    return u"sbus#" + std::u16string(1, static_cast<char16_t>(u'0' + n / 10)) +
           std::u16string(1, static_cast<char16_t>(u'0' + n % 10));
}

bool ServiceKeyExists(const std::u16string& name)
{
    return KhRegKeyExists(std::string(kServices) + Narrow(name.c_str()));
}

bool ReadStationNumber(const std::u16string& name, ULONG* number)
{
    return NT_SUCCESS(KhRegQueryDword(std::string(kServices) + Narrow(name.c_str()), "vmdid", number));
}

void CallPartner(int entry, ULONG command)
{
    SBUS_ADAPTER& adapter = g_adapters[entry];
    if (adapter.partnerCallback != nullptr)
        adapter.partnerCallback(adapter.device, command, adapter.stationNumber);
}
} // namespace

SBUS_ADAPTER* SbusAdapterTable()
{
    return g_adapters;
}
SBUS_PAIR* SbusPairTable()
{
    return g_pairs;
}

int Qnl2_AdapterIndexFromName(const char16_t* name)
{
    static const char16_t prefix[] = u"sbus";
    for (int i = 0; i < 4; ++i)
    {
        if (name[i] != prefix[i] && name[i] != prefix[i] - 0x20)
            return -1;
    }
    const char16_t* rest = name + 4;
    if (rest[0] == u'#')
    {
        if (rest[1] < u'0' || rest[1] > u'9' || rest[2] < u'0' || rest[2] > u'9')
            return -1;
        const int value = (rest[1] - u'0') * 10 + (rest[2] - u'0') - 1;
        return value >= 0 && value < 29 ? value + 4 : -1;
    }
    if (rest[0] == 0 || rest[1] < u'0' || rest[1] > u'9')
        return -1;
    const int value = rest[1] - u'1';
    return value >= 0 && value <= 4 ? value : -1;
}

NTSTATUS Qnl2_CheckStationNumber(ULONG number, int ownEntry)
{
    if (number > 126)
        return SBUS_STATION_TOO_HIGH;
    for (int entry = 0; entry < 32; ++entry)
    {
        const SBUS_ADAPTER& adapter = g_adapters[entry];
        if (entry != ownEntry && adapter.state == 2 && adapter.context != nullptr && adapter.stationNumber == number)
            return SBUS_STATION_IN_USE;
    }
    return STATUS_SUCCESS;
}

NTSTATUS Qnl2_CreateSoftDevice(const char16_t* name, int number)
{
    SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_CreateSoftDevice()", "Index=0x%x", number + 3);
    ULONG station = 0xFFFFFFFFu;
    if (!ReadStationNumber(name, &station) || station == 0xFFFFFFFFu)
    {
        SBUS_TRACE(TRC_ERROR, kCrlc, "Qnl2_CreateSoftDevice()", "Error: No VmdId");
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    }
    void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(SBUS_DEVICE), kDdkTag);
    if (memory == nullptr)
    {
        SBUS_TRACE(TRC_ERROR, kCrlc, "Qnl2_CreateSoftDevice()", "Error: No Memory");
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    auto* record = new (memory) SBUS_DEVICE;
    for (int i = 0; i < 23 && name[i] != 0; ++i)
        record->name[i] = name[i];
    record->adapterIndex = static_cast<ULONG>(number + 3);
    SbusInitDeviceRecord(record);
    SBUS_ADAPTER& adapter = g_adapters[number + 3];
    adapter.state = 1;
    adapter.device = record;
    adapter.stationNumber = station;
    return STATUS_SUCCESS;
}

void Qnl2_SeedConfiguration()
{
    for (int n = 1; n <= 28; ++n)
    {
        if (ServiceKeyExists(SoftName(n)))
            return;
    }
    KhRegSetDword(std::string(kServices) + "sbus#01", "vmdid", 0);
    const std::string device = std::string(kLogDevicesPath) + "\\" + kSeedLogicalDevice;
    if (!KhRegKeyExists(device))
    {
        KhRegSetString(device, "Unit", u"sbus#01");
        KhRegSetString(device, "DeviceID", u"*QNSB01");
        KhRegSetString(device, "Baudrate", u"3");
    }
    const std::string accessPoint =
        std::string("\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + kSeedLogicalDevice;
    if (!KhRegKeyExists(accessPoint))
        KhRegSetString(accessPoint, "LogDevice", u"SOFTBUS");
}

void Qnl2_InitSoftBus(SBUS_DEVICE* record)
{
    KeInitializeSemaphore(&record->tableSemaphore, 1, 1);
    KeWaitForSingleObject(&record->tableSemaphore, Executive, KernelMode, FALSE, nullptr);
    for (int entry = 0; entry < SBUS_ADAPTERS; ++entry)
    {
        g_adapters[entry] = SBUS_ADAPTER{};
        g_adapters[entry].index = static_cast<USHORT>(entry);
    }
    for (SBUS_PAIR& pair : g_pairs)
        pair = SBUS_PAIR{};
    for (int n = 1; n <= SBUS_HARD_ADAPTERS; ++n)
    {
        if (!ServiceKeyExists(HardName(n)))
            continue;
        SBUS_ADAPTER& adapter = g_adapters[n - 1];
        adapter.state = 1;
        adapter.stationNumber = 0xFFFF;
        ReadStationNumber(HardName(n), &adapter.stationNumber);
    }
    for (int n = 1; n <= 28; ++n)
    {
        if (ServiceKeyExists(SoftName(n)))
            Qnl2_CreateSoftDevice(SoftName(n).c_str(), n);
    }
    KeReleaseSemaphore(&record->tableSemaphore, 0, 1, FALSE);
}

void Qnl2_UnInitSoftBus(SBUS_DEVICE* record)
{
    KeWaitForSingleObject(&record->tableSemaphore, Executive, KernelMode, FALSE, nullptr);
    for (int entry = SBUS_HARD_ADAPTERS; entry < 32; ++entry)
    {
        SBUS_ADAPTER& adapter = g_adapters[entry];
        if (adapter.state != 1 && adapter.state != 2)
            continue;
        auto* soft = static_cast<SBUS_DEVICE*>(adapter.device);
        KeWaitForSingleObject(&soft->deviceSemaphore, Executive, KernelMode, FALSE, nullptr);
        if (adapter.state == 2)
        {
            // The soft device's users are closed with its context; its threads end.
            Qnl2_CloseSoftDevice(entry);
            soft->openCount = 0;
            l2_stop_threads(soft);
            soft->context = nullptr;
            adapter.context = nullptr;
            adapter.state = 1;
        }
        KeReleaseSemaphore(&soft->deviceSemaphore, 0, 1, FALSE);
        adapter.state = 0;
        adapter.device = nullptr;
        Qnl2_DeleteDevice(soft);
    }
    KeReleaseSemaphore(&record->tableSemaphore, 0, 1, FALSE);
}

namespace
{
std::u16string AdapterName(int entry)
{
    return entry < SBUS_HARD_ADAPTERS ? HardName(entry + 1) : SoftName(entry - 3);
}

NTSTATUS CheckTrace(NTSTATUS status, const char* text, int entry)
{
    SBUS_TRACE(status == 0 ? TRC_INFO : TRC_WARNING, kCrlc, "Qnl2_CheckAdapter()", text, entry);
    return status;
}

void WriteStatus(IRP* irp, NTSTATUS status)
{
    std::memcpy(irp->AssociatedIrp.SystemBuffer, &status, 4);
    irp->IoStatus.Information = 4;
}
} // namespace

NTSTATUS Qnl2_CheckAdapter(const char16_t* name, int entry, SBUS_ADAPTER_RECORD* record)
{
    SBUS_ADAPTER& adapter = g_adapters[entry];
    if (adapter.state == 3)
        return CheckTrace(STATUS_DEVICE_CONFIGURATION_ERROR, "Device Nr %d Error: Device not started", entry);
    record->action = 0;
    record->entry = static_cast<ULONG>(entry);
    record->soft = entry >= SBUS_HARD_ADAPTERS ? 1 : 0;
    const bool exists = ServiceKeyExists(name);
    if (exists && adapter.state == 0)
    {
        if (record->soft == 0)
            return CheckTrace(SBUS_NOT_FOR_HARD_ADAPTER, "Device Nr %d Error:new device ILLEGAL_FOR_HARD_DEVICES",
                              entry);
        record->action = 1;
        for (int i = 0; i < 11 && name[i] != 0; ++i)
            record->name[i] = name[i];
        return CheckTrace(STATUS_SUCCESS, "Device Nr %d Success: Insert Device", entry);
    }
    if (exists)
    {
        ReadStationNumber(name, &record->stationNumber);
        if (record->stationNumber == 0x80)
            return CheckTrace(STATUS_DEVICE_CONFIGURATION_ERROR, "Device Nr %d Success: No VmdId", entry);
        if (record->stationNumber == adapter.stationNumber)
            return SBUS_NOTHING_TO_DO;
        if (record->soft != 0 && adapter.state == 2)
            return CheckTrace(SBUS_DEVICE_BUSY, "Device Nr %d Error: DEVICE_BUSY", entry);
        record->action = 3;
        return CheckTrace(STATUS_SUCCESS, "Device Nr %d Success: New VmdId", entry);
    }
    if (adapter.state == 0)
        return SBUS_NOTHING_TO_DO;
    if (record->soft == 0)
        return CheckTrace(SBUS_NOT_FOR_HARD_ADAPTER, "Device Nr %d Error: remove ILLEGAL_FOR_HARD_DEVICES", entry);
    if (adapter.state == 2)
        return CheckTrace(SBUS_DEVICE_BUSY, "Device Nr %d Error: DEVICE_BUSY", entry);
    record->action = 2;
    return CheckTrace(STATUS_SUCCESS, "Device Nr %d Success: Remove Device", entry);
}

NTSTATUS Qnl2_UpdateAdapter(const SBUS_ADAPTER_RECORD* record)
{
    const int entry = static_cast<int>(record->entry);
    SBUS_ADAPTER& adapter = g_adapters[entry];
    switch (record->action)
    {
    case 1:
    {
        const NTSTATUS status = Qnl2_CreateSoftDevice(record->name, entry - 3);
        SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_UpdateAdapter()", "Device Nr %d created", entry);
        return status;
    }
    case 2:
        if (adapter.device != nullptr)
            Qnl2_DeleteDevice(static_cast<SBUS_DEVICE*>(adapter.device));
        SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_UpdateAdapter()", "Device Nr %d deleted", entry);
        return STATUS_SUCCESS;
    case 3:
    {
        const NTSTATUS check = Qnl2_CheckStationNumber(record->stationNumber, entry);
        if (record->soft != 0 ? check != STATUS_SUCCESS : check == SBUS_STATION_IN_USE)
        {
            SBUS_TRACE(TRC_WARNING, kCrlc, "Qnl2_UpdateAdapter()", "Device Nr %d: VmdId Invalid", entry);
            return check;
        }
        if (record->soft == 0 && g_pairs[entry].connected != 0)
        {
            CallPartner(entry, 7);
            adapter.stationNumber = record->stationNumber;
            CallPartner(entry, 6);
        }
        else
        {
            adapter.stationNumber = record->stationNumber;
            if (record->soft == 0)
                adapter.presetFlag = 1;
        }
        SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_UpdateAdapter()", "Device Nr %d: VmdId Changed", entry);
        return STATUS_SUCCESS;
    }
    default:
        return STATUS_SUCCESS;
    }
}

NTSTATUS Qnl2_UpdateSoftbus(SBUS_DEVICE* device, IRP* irp, IO_STACK_LOCATION* stack)
{
    if (stack->Parameters.DeviceIoControl.OutputBufferLength < 4 || irp->AssociatedIrp.SystemBuffer == nullptr)
        return STATUS_INVALID_PARAMETER;
    std::vector<SBUS_ADAPTER_RECORD> updates;
    KeWaitForSingleObject(&device->tableSemaphore, Executive, KernelMode, FALSE, nullptr);
    NTSTATUS status = STATUS_SUCCESS;
    for (int entry = 0; entry < SBUS_HARD_ADAPTERS; ++entry)
    {
        SBUS_ADAPTER_RECORD record;
        if (Qnl2_CheckAdapter(AdapterName(entry).c_str(), entry, &record) == STATUS_SUCCESS)
            updates.push_back(record);
    }
    for (int entry = SBUS_HARD_ADAPTERS; entry < 32 && updates.size() < 32; ++entry)
    {
        SBUS_ADAPTER_RECORD record;
        const NTSTATUS checked = Qnl2_CheckAdapter(AdapterName(entry).c_str(), entry, &record);
        if (checked == SBUS_NOTHING_TO_DO)
            continue;
        if (checked != STATUS_SUCCESS)
        {
            status = checked;
            break;
        }
        updates.push_back(record);
    }
    if (status >= 0)
    {
        for (const SBUS_ADAPTER_RECORD& record : updates)
        {
            const NTSTATUS result = Qnl2_UpdateAdapter(&record);
            if (result >= 0)
                status = result;
        }
    }
    KeReleaseSemaphore(&device->tableSemaphore, 0, 1, FALSE);
    WriteStatus(irp, status);
    return status;
}

NTSTATUS Qnl2_UpdateSoftbusNode(SBUS_DEVICE* device, IRP* irp, IO_STACK_LOCATION* stack)
{
    const ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    auto* buffer = static_cast<const BYTE*>(irp->AssociatedIrp.SystemBuffer);
    if (stack->Parameters.DeviceIoControl.OutputBufferLength < 4 || buffer == nullptr)
        return STATUS_INVALID_PARAMETER;
    std::u16string name;
    bool terminated = false;
    for (ULONG i = 0; i + 1 < in; i += 2)
    {
        const auto c = static_cast<char16_t>(buffer[i] | buffer[i + 1] << 8);
        if (c == 0)
        {
            terminated = true;
            break;
        }
        name.push_back(c);
    }
    if (!terminated)
        return STATUS_INVALID_PARAMETER;
    const int entry = Qnl2_AdapterIndexFromName(name.c_str());
    NTSTATUS status = STATUS_DEVICE_CONFIGURATION_ERROR;
    if (entry >= 0 && entry < 32)
    {
        KeWaitForSingleObject(&device->tableSemaphore, Executive, KernelMode, FALSE, nullptr);
        SBUS_ADAPTER_RECORD record;
        status = Qnl2_CheckAdapter(AdapterName(entry).c_str(), entry, &record);
        if (status == STATUS_SUCCESS)
            status = Qnl2_UpdateAdapter(&record);
        KeReleaseSemaphore(&device->tableSemaphore, 0, 1, FALSE);
    }
    WriteStatus(irp, status);
    return status;
}

NTSTATUS Qnl2_GetSoftbusPointer(IRP* irp, IO_STACK_LOCATION* stack)
{
    // The entry's address is for partner drivers only.
    if (irp->RequestorMode != KernelMode)
        return STATUS_ACCESS_DENIED;
    auto* buffer = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
    if (stack->Parameters.DeviceIoControl.OutputBufferLength < sizeof(void*) || buffer == nullptr)
    {
        irp->IoStatus.Information = 0;
        return STATUS_INVALID_PARAMETER;
    }
    if (stack->Parameters.DeviceIoControl.InputBufferLength < 4 || buffer[0] != 0x1000)
        return STATUS_DEVICE_PROTOCOL_ERROR;
    auto* entry = &SoftbusEntry;
    std::memcpy(buffer, &entry, sizeof(entry));
    irp->IoStatus.Information = sizeof(entry);
    return STATUS_SUCCESS;
}

bool Qnl2_DispatchSftBus(SBUS_DEVICE** device, IRP* irp, NTSTATUS* status)
{
    SBUS_DEVICE* record = *device;
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    auto finish = [&](NTSTATUS result)
    {
        *status = result;
        irp->IoStatus.Status = result;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return true;
    };
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        ++record->openCount;
        return finish(STATUS_SUCCESS);
    case IRP_MJ_CLOSE:
        --record->openCount;
        return finish(STATUS_SUCCESS);
    case IRP_MJ_DEVICE_CONTROL:
        break;
    default:
        return finish(STATUS_NOT_IMPLEMENTED);
    }
    if (Qnl2_SoftDeviceControl(irp, stack, status))
        return true;
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case IOCTL_GET_SOFTBUS_POINTER:
        return finish(Qnl2_GetSoftbusPointer(irp, stack));
    case IOCTL_UPDATE_SOFTBUS:
    {
        SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_DispatchSftBus()", "-IOCTL_UPDATE_SOFTBUS-Start IRP=0x%x",
                   static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(irp)));
        const NTSTATUS updated = Qnl2_UpdateSoftbus(record, irp, stack);
        SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_DispatchSftBus()", "-IOCTL_UPDATE_SOFTBUS-End Status = %x",
                   static_cast<unsigned>(updated));
        return finish(updated);
    }
    case IOCTL_UPDATE_SOFTBUS_NODE:
    {
        SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_DispatchSftBus()", "-IOCTL_UPDATE_SOFTBUS_NODE-Start IRP=0x%x",
                   static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(irp)));
        const NTSTATUS updated = Qnl2_UpdateSoftbusNode(record, irp, stack);
        SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_DispatchSftBus()", "-IOCTL_UPDATE_SOFTBUS_NODE-End Status = %x",
                   static_cast<unsigned>(updated));
        return finish(updated);
    }
    case IOCTL_L2_REQUEST:
        if (Qnl2_RequestSoftbus(device, irp, stack))
            return finish(irp->IoStatus.Status);
        return false;
    default:
        return finish(STATUS_NOT_IMPLEMENTED);
    }
}

bool Qnl2_RequestSoftbus(SBUS_DEVICE** device, IRP* irp, IO_STACK_LOCATION* stack)
{
    auto* buffer = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
    irp->IoStatus.Information = 0;
    if (buffer == nullptr || stack->Parameters.DeviceIoControl.InputBufferLength != 16)
    {
        SBUS_TRACE(TRC_WARNING, kCrlc, "Qnl2_RequestSoftbus()", " Parameters invalid");
        irp->IoStatus.Status = STATUS_INVALID_PARAMETER;
        return true;
    }
    // The handle's low five bits name the soft device; a device not in use answers in the
    // record, and the request itself succeeds.
    const int entry = static_cast<int>(buffer[0] & 0x1F);
    SBUS_ADAPTER& adapter = g_adapters[entry];
    if (entry < SBUS_HARD_ADAPTERS || adapter.state != 2 || adapter.context == nullptr)
    {
        SBUS_TRACE(TRC_WARNING, kCrlc, "Qnl2_RequestSoftbus()", " handle invalid");
        buffer[3] = 0x800000CFu;
        irp->IoStatus.Information = 16;
        irp->IoStatus.Status = STATUS_SUCCESS;
        return true;
    }
    *device = static_cast<SBUS_DEVICE*>(adapter.device);
    return false;
}

USHORT Qnl2_NotifyPartner(int entry, ULONG command)
{
    SBUS_ADAPTER& adapter = g_adapters[entry];
    if (entry < 0 || entry >= SBUS_HARD_ADAPTERS || adapter.state != 2 || adapter.partnerCallback == nullptr)
        return 0x52;
    const USHORT result = adapter.partnerCallback(adapter.device, command, adapter.stationNumber);
    if (command == 4 && result != 0x44)
        g_pairs[entry].pendingResult = result;
    return result;
}

void Qnl2_RetryPartners()
{
    for (int entry = 0; entry < SBUS_HARD_ADAPTERS; ++entry)
    {
        if (g_pairs[entry].connected == 0 || g_pairs[entry].pendingResult == 0x44)
            continue;
        g_pairs[entry].pendingResult = 0x44;
        CallPartner(entry, 6);
    }
}

USHORT SoftbusEntry(USHORT adapterIndex, ULONG command, PVOID argument)
{
    if (adapterIndex >= SBUS_HARD_ADAPTERS)
        return 0x51;
    SBUS_ADAPTER& adapter = g_adapters[adapterIndex];
    switch (command)
    {
    case 1:
    case 2:
    case 3:
    {
        if (adapter.state != 2)
            return 0x52;
        USHORT result = 0x44;
        if (command == 1)
        {
            result = SbusSendHardStation(adapter.stationNumber);
        }
        else if (command == 2)
        {
            // The argument holds the station area's address: a block of the low arena.
            const auto* address = static_cast<const ULONG*>(argument);
            auto* block =
                address != nullptr ? static_cast<BYTE*>(LowMemoryArena::Pointer(*address, 0xBA + 2 * 14)) : nullptr;
            adapter.stationArea = block;
            result = SbusAddHardStation(adapterIndex, adapter.stationNumber, block);
        }
        else
        {
            result = SbusRemoveHardStation(adapter.stationNumber);
            // A station that is not on the softbus: its block shows the refusal (result 0x57,
            // state 6: the remove of an unknown address).
            if (result == 0x57 && adapter.stationArea != nullptr)
            {
                auto* block = static_cast<BYTE*>(adapter.stationArea);
                block[4] = 0x57;
                block[5] = 6;
            }
        }
        Qnl2_RetryPartners();
        return result;
    }
    case 4:
    {
        auto* block = static_cast<SOFTBUS_CONNECT_BLOCK*>(argument);
        adapter.device = block->partnerContext;
        adapter.partnerCallback = block->partnerCallback;
        if (adapter.presetFlag == 0)
        {
            adapter.stationNumber = block->stationNumber;
        }
        else
        {
            adapter.presetFlag = 0;
            block->stationNumber = adapter.stationNumber;
        }
        adapter.state = 2;
        g_pairs[adapterIndex].connected = 1;
        return Qnl2_CheckStationNumber(adapter.stationNumber, adapterIndex) == SBUS_STATION_IN_USE ? 0x56 : 0x44;
    }
    case 5:
        adapter.state = 0;
        g_pairs[adapterIndex].connected = 0;
        return 0x44;
    default:
        return 0x51;
    }
}

void Qnl2_SoftbusDown()
{
    for (int entry = 0; entry < SBUS_HARD_ADAPTERS; ++entry)
    {
        if (g_adapters[entry].state != 2)
            continue;
        g_adapters[entry].state = 1;
        g_pairs[entry].connected = 0;
        CallPartner(entry, 8);
    }
}

void Qnl2_BlueCb()
{
    SBUS_TRACE(TRC_INFO, kCrlc, "Qnl2_BlueCb()", "- - - S T A R T - - -");
    for (int entry = 0; entry < SBUS_HARD_ADAPTERS; ++entry)
    {
        if (g_pairs[entry].connected == 0)
            continue;
        CallPartner(entry, 9);
        g_pairs[entry].connected = 0;
    }
}
