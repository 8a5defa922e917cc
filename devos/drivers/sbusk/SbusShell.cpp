// The softbus driver's shell: entry, the plug-and-play device, dispatch, locks, the device
// timer and the worker threads of a soft device.
#include <sbusk/SbusShell.h>

#include <sbusk/SbusAdapters.h>
#include <sbusk/SbusSoftDevice.h>
#include <sbusk/SbusStationMachine.h>

#include <kernel/ExPool.h>
#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>

#include <cstring>
#include <new>

namespace
{
DRIVER_OBJECT* g_driver = nullptr;
ULONG g_eventLogLevel = 1;
KMUTEX g_globalMutexA;
KMUTEX g_globalMutexB;
KSEMAPHORE g_softbusSemaphore;
std::atomic<SBUS_DISPATCH_SFTBUS> g_softbusDispatch{nullptr};
std::atomic<SBUS_REQUEST_ENTRY> g_requestEntry{nullptr};

constexpr char kMain[] = "**MAI6";
constexpr char kWdm[] = "**WDM";
constexpr char kWinNt[] = "**WINNT";
constexpr LONG kWorkerLimit = 45;

std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

SBUS_DEVICE* Record(DEVICE_OBJECT* device)
{
    return static_cast<SBUS_DEVICE*>(device->DeviceExtension);
}

NTSTATUS Complete(IRP* irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

void DropIo(SBUS_DEVICE* record)
{
    if (--record->outstandingIo == 0)
        KeSetEvent(&record->removeEvent, IO_NO_INCREMENT, FALSE);
}

// Wakes a worker: count its work under its spin lock, release its semaphore unless it is
// signalled already.
bool Wake(SBUS_THREAD_BLOCK* worker)
{
    KIRQL irql;
    KeAcquireSpinLock(&worker->lock, &irql);
    ++worker->pending;
    const bool released = KeReadStateSemaphore(&worker->semaphore) == 0;
    if (released)
        KeReleaseSemaphore(&worker->semaphore, 0, 1, FALSE);
    KeReleaseSpinLock(&worker->lock, irql);
    return released;
}

SHORT TakePending(SBUS_THREAD_BLOCK* worker)
{
    KIRQL irql;
    KeAcquireSpinLock(&worker->lock, &irql);
    const SHORT pending = worker->pending;
    worker->pending = 0;
    KeReleaseSpinLock(&worker->lock, irql);
    return pending;
}

SHORT Pending(SBUS_THREAD_BLOCK* worker)
{
    KIRQL irql;
    KeAcquireSpinLock(&worker->lock, &irql);
    const SHORT pending = worker->pending;
    KeReleaseSpinLock(&worker->lock, irql);
    return pending;
}

void WaitWorker(SBUS_THREAD_BLOCK* worker)
{
    KeWaitForSingleObject(&worker->semaphore, Executive, KernelMode, FALSE, nullptr);
}

[[noreturn]] void EndThread()
{
    SBUS_TRACE(TRC_INFO, kWinNt, "Thread", " - - - kill myself - - -");
    PsTerminateSystemThread(STATUS_SUCCESS);
}

// Runs the engine's completion pump; releases the engine lock unless the pump already did.
void PumpAndRelease(L2_CONTEXT* context)
{
    const bool released = context->completionPump != nullptr && context->completionPump(context);
    if (!released)
        unblocking(context, 2);
}

void Cb_Thread(PVOID parameter)
{
    auto* record = static_cast<SBUS_DEVICE*>(parameter);
    SBUS_TRACE(TRC_INFO, kWinNt, "Cb_Thread()", "Cb_Thread started");
    for (;;)
    {
        if (Pending(&record->callback) == 0)
            WaitWorker(&record->callback);
        if (record->openCount == 0)
            EndThread();
        L2_CONTEXT* context = record->context;
        if (context == nullptr)
            continue;
        blocking(context, 2);
        TakePending(&record->callback);
        PumpAndRelease(context);
    }
}

void L1EventThread(PVOID parameter)
{
    auto* record = static_cast<SBUS_DEVICE*>(parameter);
    SBUS_TRACE(TRC_INFO, kWinNt, "L1EventThread()", "L1EventThread started");
    for (;;)
    {
        WaitWorker(&record->l1Event);
        if (record->openCount == 0)
            EndThread();
        L2_CONTEXT* context = record->context;
        if (context == nullptr)
            continue;
        blocking(context, 2);
        if (TakePending(&record->l1Event) < 1)
        {
            unblocking(context, 2);
            continue;
        }
        if (context->l2_int_handler != nullptr)
            context->l2_int_handler(context);
        PumpAndRelease(context);
    }
}

void DpcThreadTimer(PVOID parameter)
{
    auto* timer = static_cast<SBUS_TIMER_BLOCK*>(parameter);
    L2_CONTEXT* context = timer->context;
    SBUS_DEVICE* record = context->device;
    SBUS_TRACE(TRC_INFO, kWinNt, "DpcThreadTimer()", "Timer DpcThread() für Timer %d", timer->number);
    for (;;)
    {
        if (Pending(&timer->worker) == 0)
            WaitWorker(&timer->worker);
        if (record->openCount == 0)
            EndThread();
        // A wake-up left on the semaphore after the thread took its count without waiting
        // carries no expiry: only a counted one is a timeout.
        if (TakePending(&timer->worker) == 0)
            continue;
        blocking(context, 2);
        if (timer->state == 0 || context->phase == 6 || context->phase == 0)
        {
            unblocking(context, 2);
            SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadTimer()", "Timeout Nr %d NOT handled", timer->number);
            continue;
        }
        timer->stamp = KeQueryPerformanceCounter(nullptr).QuadPart;
        timer->state = 0;
        if (timer->timeout != nullptr)
            timer->timeout(context);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadTimer()", "Timeout Nr %d handled", timer->number);
        PumpAndRelease(context);
    }
}

// The timer's DPC only wakes the timer thread.
void TimerDpc(KDPC*, PVOID parameter, PVOID, PVOID)
{
    auto* timer = static_cast<SBUS_TIMER_BLOCK*>(parameter);
    KeAcquireSpinLockAtDpcLevel(&timer->worker.lock);
    ++timer->worker.pending;
    if (KeReadStateSemaphore(&timer->worker.semaphore) == 0)
        KeReleaseSemaphore(&timer->worker.semaphore, 0, 1, FALSE);
    KeReleaseSpinLockFromDpcLevel(&timer->worker.lock);
}

void InitWorker(SBUS_THREAD_BLOCK* worker)
{
    KeInitializeSemaphore(&worker->semaphore, 0, kWorkerLimit);
    KeInitializeSpinLock(&worker->lock);
    worker->pending = 0;
    worker->thread = nullptr;
}

// Passes a request down and waits for it.
NTSTATUS SignalEvent(DEVICE_OBJECT*, IRP*, PVOID context)
{
    KeSetEvent(static_cast<KEVENT*>(context), IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS PassDownAndWait(SBUS_DEVICE* record, IRP* irp)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &SignalEvent, &done, TRUE, TRUE, TRUE);
    if (IoCallDriver(record->lowerDevice, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return irp->IoStatus.Status;
}

NTSTATUS PassDown(SBUS_DEVICE* record, IRP* irp)
{
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(record->lowerDevice, irp);
}

void SetInterfaces(SBUS_DEVICE* record, BOOLEAN enable)
{
    for (const std::u16string& link : record->interfaceLinks)
    {
        if (!link.empty())
            IoSetDeviceInterfaceState(link, enable);
    }
}
} // namespace

void SbusSetSoftbusDispatch(SBUS_DISPATCH_SFTBUS dispatch)
{
    g_softbusDispatch = dispatch;
}
void SbusSetRequestEntry(SBUS_REQUEST_ENTRY entry)
{
    g_requestEntry = entry;
}
ULONG SbusEventLogLevel()
{
    return g_eventLogLevel;
}

void SbusInitDeviceRecord(SBUS_DEVICE* record)
{
    KeInitializeMutex(&record->stationMutex, 0);
    KeInitializeEvent(&record->engineLockEvent, SynchronizationEvent, FALSE);
    record->engineLockCount = 0;
    KeInitializeEvent(&record->startEvent, NotificationEvent, FALSE);
    KeInitializeSemaphore(&record->deviceSemaphore, 1, 1);
    KeInitializeSemaphore(&record->tableSemaphore, 1, 1);
    InitWorker(&record->l1Event);
    InitWorker(&record->callback);
    InitWorker(&record->timer.worker);
    KeInitializeDpc(&record->timer.dpc, &TimerDpc, &record->timer);
    KeInitializeTimer(&record->timer.timer);
    KeInitializeSemaphore(&record->pnpSemaphore, 1, 1);
    KeInitializeEvent(&record->removeEvent, NotificationEvent, TRUE);
}

NTSTATUS SbuskDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    g_driver = driver;
    trc_driver_init(registryPath);
    SBUS_TRACE(TRC_INFO, kMain, "DriverEntry()", "- - - S T A R T - - -");
    std::string path;
    for (char16_t c : registryPath)
        path.push_back(static_cast<char>(c));
    ULONG level = 1;
    if (!NT_SUCCESS(KhRegQueryDword(path + "\\Parameters", "EventLogLevel", &level)))
        level = 1;
    g_eventLogLevel = level;
    // "Event logging enabled": the start is logged from level 3, with the level as dump data.
    if (level >= 3)
    {
        if (IO_ERROR_LOG_PACKET* entry = IoAllocateErrorLogEntry(ERROR_LOG_HEADER_SIZE + 4))
        {
            entry->ErrorCode = static_cast<NTSTATUS>(0x40080300u);
            entry->UniqueErrorValue = 1;
            entry->StringOffset = static_cast<USHORT>(ERROR_LOG_HEADER_SIZE + 4);
            entry->data.assign(4, 0);
            std::memcpy(entry->data.data(), &level, 4);
            IoWriteErrorLogEntry(entry);
        }
    }
    driver->MajorFunction[IRP_MJ_CREATE] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &Qnl2_DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &Qnl2_DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &Qnl2_DispatchWmi;
    driver->DriverUnload = &Qnl2_Unload;
    driver->DriverExtension->AddDevice = &Qnl2_AddDevice;
    KeInitializeMutex(&g_globalMutexA, 0);
    KeInitializeMutex(&g_globalMutexB, 0);
    KeInitializeSemaphore(&g_softbusSemaphore, 1, 1);
    Qnl2_SeedConfiguration();
    g_softbusDispatch = &Qnl2_DispatchSftBus;
    g_requestEntry = &Qnl2_SoftRequest;
    // The softbus opens once, with the driver's station table.
    static BYTE s_stationTable[127 * 8];
    l1_startup(s_stationTable);
    SBUS_TRACE(TRC_INFO, kMain, "DriverEntry()", "ampro_startup()...");
    // The station protocol machine, with its task table in the driver's static memory.
    static AMPRO_TASK s_amproTasks[AMPRO_TASKS];
    AMPRO_COMMAND startup;
    startup.command = 0x80;
    startup.first = s_amproTasks;
    startup.entries = AMPRO_TASKS;
    ampro_command(&startup);
    SBUS_TRACE(TRC_INFO, kMain, "DriverEntry()", "DriverEntry (0x%08x)", 0u);
    return STATUS_SUCCESS;
}

void Qnl2_Unload(DRIVER_OBJECT*)
{
    // A driver loaded again opens the softbus again.
    l1_shutdown();
    SBUS_TRACE(TRC_INFO, kMain, "Qnl2_Unload()", "DriverUnload complete.");
}

NTSTATUS Qnl2_BuildDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT** device)
{
    SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_BuildDevice()", "Try to Create Device.");
    const NTSTATUS created =
        IoCreateDevice(driver, sizeof(SBUS_DEVICE), nullptr, 0x8801, FILE_DEVICE_SECURE_OPEN, FALSE, device);
    if (!NT_SUCCESS(created))
        return created;
    SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_BuildDevice()", "Create Device successful.");
    auto* record = new ((*device)->DeviceExtension) SBUS_DEVICE;
    // The template "sbus#00" cut at its fifth character: the device's unit is "sbus".
    const char16_t name[] = u"sbus#00";
    std::memcpy(record->name, name, sizeof(name));
    record->name[4] = 0;
    record->deviceObject = *device;
    record->adapterIndex = SBUS_PNP_ADAPTER_INDEX;
    SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_BuildDevice()", "FTHR_READY! Index = %x", record->adapterIndex);
    return STATUS_SUCCESS;
}

NTSTATUS l2_register_interface(DEVICE_OBJECT* physicalDevice, const char* classGuid, std::u16string* link,
                               const char16_t* unit)
{
    NTSTATUS status = IoRegisterDeviceInterface(physicalDevice, classGuid, link);
    if (!NT_SUCCESS(status))
        return status;
    status = KhSetDeviceInterfaceValue(*link, "Unit", unit);
    if (!NT_SUCCESS(status))
        link->clear();
    return status;
}

NTSTATUS Qnl2_AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_AddDevice()", "device starts");
    DEVICE_OBJECT* device = nullptr;
    const NTSTATUS created = Qnl2_BuildDevice(driver, &device);
    if (!NT_SUCCESS(created))
        return created;
    SBUS_DEVICE* record = Record(device);
    const char* classes[2] = {kL2InterfaceClassA, kL2InterfaceClassB};
    for (int i = 0; i < 2; ++i)
    {
        const NTSTATUS status =
            l2_register_interface(physicalDevice, classes[i], &record->interfaceLinks[i], record->name);
        if (!NT_SUCCESS(status))
        {
            record->~SBUS_DEVICE();
            IoDeleteDevice(device);
            return status;
        }
    }
    SbusInitDeviceRecord(record);
    Qnl2_InitSoftBus(record);
    record->outstandingIo = 1;
    record->lowerDevice = IoAttachDeviceToDeviceStack(device, physicalDevice);
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    device->Flags |= DO_POWER_PAGABLE | DO_BUFFERED_IO;
    record->deviceState |= SBUS_STATE_ADDED;
    SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_AddDevice()", "device state %u", record->deviceState);
    return STATUS_SUCCESS;
}

NTSTATUS Qnl2_DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    SBUS_DEVICE* record = Record(device);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    switch (minor)
    {
    case IRP_MN_START_DEVICE:
    {
        SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_DispatchPnp()", "device starts");
        NTSTATUS status = PassDownAndWait(record, irp);
        if (NT_SUCCESS(status))
        {
            SetInterfaces(record, TRUE);
            record->stopPending = 0;
            record->systemPowerState = 1;
            record->devicePowerState = 1;
            POWER_STATE d0{};
            d0.DeviceState = PowerDeviceD0;
            PoSetPowerState(record->deviceObject, DevicePowerState, d0);
            record->deviceState |= SBUS_STATE_STARTED;
        }
        return Complete(irp, status);
    }
    case 0x05: // query stop
    case IRP_MN_QUERY_REMOVE_DEVICE:
        if (record->openCount != 0)
            return Complete(irp, STATUS_DEVICE_BUSY);
        record->deviceState |= SBUS_STATE_QUERY_PENDING;
        (minor == 0x05 ? record->stopPending : record->removePending) = 1;
        irp->IoStatus.Status = STATUS_SUCCESS;
        return PassDown(record, irp);
    case 0x03: // cancel remove
    case 0x06: // cancel stop
        record->deviceState &= ~SBUS_STATE_QUERY_PENDING;
        record->stopPending = 0;
        record->removePending = 0;
        irp->IoStatus.Status = STATUS_SUCCESS;
        return PassDown(record, irp);
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
    {
        record->deviceState &= ~SBUS_STATE_QUERY_PENDING;
        if ((record->deviceState & SBUS_STATE_STARTED) != 0)
            Qnl2_SoftbusDown();
        record->deviceState &= ~SBUS_STATE_STARTED;
        irp->IoStatus.Status = STATUS_SUCCESS;
        const NTSTATUS status = PassDown(record, irp);
        SetInterfaces(record, FALSE);
        return status;
    }
    case IRP_MN_REMOVE_DEVICE:
    {
        SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_DispatchPnp()", "- - - S T A R T - - -");
        // Drop the initial reference and wait for requests still in progress.
        if (--record->outstandingIo > 0)
            KeWaitForSingleObject(&record->removeEvent, Executive, KernelMode, FALSE, nullptr);
        if ((record->deviceState & SBUS_STATE_STARTED) != 0)
            Qnl2_SoftbusDown();
        record->deviceState = 0;
        record->removed = 1;
        irp->IoStatus.Status = STATUS_SUCCESS;
        DEVICE_OBJECT* lower = record->lowerDevice;
        const NTSTATUS status = PassDown(record, irp);
        IoDetachDevice(lower);
        SetInterfaces(record, FALSE);
        Qnl2_DeleteDevice(record);
        return status;
    }
    default:
        return PassDown(record, irp);
    }
}

NTSTATUS Qnl2_PassDownToNextPowerDriver(SBUS_DEVICE* record, IRP* irp)
{
    PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(record->lowerDevice, irp);
}

NTSTATUS Qnl2_QueryPowerState(SBUS_DEVICE* record, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    NTSTATUS status = STATUS_SUCCESS;
    const bool lower = stack->Parameters.Power.Type == SystemPowerState
                           ? stack->Parameters.Power.State.SystemState != PowerSystemWorking
                           : stack->Parameters.Power.State.DeviceState != PowerDeviceD0;
    // A device with open handles does not agree to leave D0.
    if (lower && record->devicePowerState == static_cast<LONG>(PowerDeviceD0) && record->openCount != 0)
        status = STATUS_DEVICE_BUSY;
    PoStartNextPowerIrp(irp);
    if (!NT_SUCCESS(status))
        return Complete(irp, status);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(record->lowerDevice, irp);
}

void Qnl2_PowerCallback(DEVICE_OBJECT* device, UCHAR, POWER_STATE, PVOID systemIrp, IO_STATUS_BLOCK* ioStatus)
{
    auto* irp = static_cast<IRP*>(systemIrp);
    PoStartNextPowerIrp(irp);
    irp->IoStatus.Status = ioStatus->Status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    KeReleaseSemaphore(&Record(device)->pnpSemaphore, 0, 1, FALSE);
}

NTSTATUS Qnl2_PowerCompletionRoutine(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* record = static_cast<SBUS_DEVICE*>(context);
    if (record->powerType == DevicePowerState)
    {
        if (record->newDeviceState != record->devicePowerState && NT_SUCCESS(irp->IoStatus.Status) &&
            record->devicePowerState != static_cast<LONG>(PowerDeviceD0))
        {
            POWER_STATE state{};
            state.DeviceState = static_cast<ULONG>(record->newDeviceState);
            PoSetPowerState(record->deviceObject, DevicePowerState, state);
            record->devicePowerState = record->newDeviceState;
        }
        PoStartNextPowerIrp(irp);
        return STATUS_SUCCESS;
    }
    SBUS_TRACE(TRC_DETAIL, kWdm, "Qnl2_PowerCompletionRoutine()", " startPoRequestPowerIrp");
    POWER_STATE wanted{};
    wanted.DeviceState =
        record->newSystemState == static_cast<LONG>(PowerSystemWorking) ? PowerDeviceD0 : PowerDeviceD3;
    const NTSTATUS requested =
        PoRequestPowerIrp(record->deviceObject, IRP_MN_SET_POWER, wanted, &Qnl2_PowerCallback, irp, nullptr);
    SBUS_TRACE(TRC_DETAIL, kWdm, "Qnl2_PowerCompletionRoutine()",
               "PoRequestPowerIrp: Return 0x%08x, DeviceState 0x%02x", static_cast<unsigned>(requested),
               static_cast<unsigned>(wanted.DeviceState));
    record->systemPowerState = record->newSystemState;
    if (requested != STATUS_PENDING)
    {
        // No device request follows: the system request ends with that failure.
        PoStartNextPowerIrp(irp);
        irp->IoStatus.Status = requested;
        KeReleaseSemaphore(&record->pnpSemaphore, 0, 1, FALSE);
        return STATUS_SUCCESS;
    }
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS Qnl2_SetPowerState(SBUS_DEVICE* record, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    record->powerType = stack->Parameters.Power.Type;
    if (stack->Parameters.Power.Type == DevicePowerState)
    {
        record->newDeviceState = static_cast<LONG>(stack->Parameters.Power.State.DeviceState);
        SBUS_TRACE(TRC_DETAIL, kWdm, "Qnl2_SetPowerState()", "DeviceState: CurrentState  0x%02x, NewState  0x%02x",
                   static_cast<unsigned>(record->devicePowerState), static_cast<unsigned>(record->newDeviceState));
        if (record->devicePowerState == static_cast<LONG>(PowerDeviceD0) &&
            record->newDeviceState > static_cast<LONG>(PowerDeviceD0))
        {
            PoSetPowerState(record->deviceObject, DevicePowerState, stack->Parameters.Power.State);
            record->devicePowerState = record->newDeviceState;
        }
    }
    else
    {
        if (record->deviceState == 0)
        {
            PoStartNextPowerIrp(irp);
            Complete(irp, STATUS_DELETE_PENDING);
            KeReleaseSemaphore(&record->pnpSemaphore, 0, 1, FALSE);
            return STATUS_DELETE_PENDING;
        }
        record->newSystemState = static_cast<LONG>(stack->Parameters.Power.State.SystemState);
        SBUS_TRACE(TRC_DETAIL, kWdm, "Qnl2_SetPowerState()", "SystemState: CurrentState  0x%02x, NewState  0x%02x",
                   static_cast<unsigned>(record->systemPowerState), static_cast<unsigned>(record->newSystemState));
    }
    IoMarkIrpPending(irp);
    IoCopyCurrentIrpStackLocationToNext(irp);
    SBUS_TRACE(TRC_DETAIL, kWdm, "Qnl2_SetPowerState()", "Set Power Completion Routine");
    IoSetCompletionRoutine(irp, &Qnl2_PowerCompletionRoutine, record, TRUE, TRUE, TRUE);
    const NTSTATUS status = PoCallDriver(record->lowerDevice, irp);
    SBUS_TRACE(TRC_DETAIL, kWdm, "Qnl2_SetPowerState()", "Return Value %8x", static_cast<unsigned>(status));
    return STATUS_PENDING;
}

NTSTATUS Qnl2_DispatchPower(DEVICE_OBJECT* device, IRP* irp)
{
    SBUS_DEVICE* record = Record(device);
    ++record->outstandingIo;
    if (record->removed != 0)
    {
        DropIo(record);
        PoStartNextPowerIrp(irp);
        return Complete(irp, STATUS_DELETE_PENDING);
    }
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    NTSTATUS status = STATUS_SUCCESS;
    switch (stack->MinorFunction)
    {
    case IRP_MN_SET_POWER:
        if (stack->Parameters.Power.Type == SystemPowerState)
            KeWaitForSingleObject(&record->pnpSemaphore, Executive, KernelMode, FALSE, nullptr);
        status = Qnl2_SetPowerState(record, irp);
        break;
    case IRP_MN_QUERY_POWER:
        status = Qnl2_QueryPowerState(record, irp);
        break;
    default:
        status = Qnl2_PassDownToNextPowerDriver(record, irp);
        break;
    }
    DropIo(record);
    return status;
}

NTSTATUS Qnl2_DispatchWmi(DEVICE_OBJECT* device, IRP* irp)
{
    SBUS_DEVICE* record = Record(device);
    if (record->removed != 0)
        return Complete(irp, STATUS_DELETE_PENDING);
    ++record->outstandingIo;
    const NTSTATUS status = PassDown(record, irp);
    DropIo(record);
    return status;
}

void Qnl2_DeleteDevice(SBUS_DEVICE* record)
{
    SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_DeleteDevice()", "Delete DeviceObject.");
    if (record->adapterIndex == SBUS_PNP_ADAPTER_INDEX)
        Qnl2_UnInitSoftBus(record);
    if (record->adapterIndex < SBUS_ADAPTERS)
    {
        SbusAdapterTable()[record->adapterIndex].state = 0;
        SbusAdapterTable()[record->adapterIndex].device = nullptr;
    }
    DEVICE_OBJECT* device = record->deviceObject;
    record->~SBUS_DEVICE();
    if (device != nullptr)
        IoDeleteDevice(device);
    else
        ExFreePool(record);
    SBUS_TRACE(TRC_INFO, kWdm, "Qnl2_DeleteDevice()", "Device gone.");
}

NTSTATUS Qnl2_Dispatch(DEVICE_OBJECT* device, IRP* irp)
{
    SBUS_DEVICE* record = Record(device);
    irp->IoStatus.Information = 0;
    SBUS_TRACE(TRC_DETAIL, kMain, "Qnl2_Dispatch()", "Qnl2_Dispatch for Device %s", Narrow(record->name).c_str());
    if (record->deviceState != SBUS_STATE_READY)
    {
        SBUS_TRACE(TRC_WARNING, kMain, "Qnl2_Dispatch()", "---Device not ready! --- return synch , IRP=%p",
                   static_cast<void*>(irp));
        return Complete(irp, STATUS_DEVICE_NOT_READY);
    }
    ++record->outstandingIo;
    struct Drop
    {
        SBUS_DEVICE* record;
        ~Drop() { DropIo(record); }
    } drop{record};
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    SBUS_DEVICE* served = record;
    const SBUS_DISPATCH_SFTBUS softbus = g_softbusDispatch;
    NTSTATUS status = STATUS_SUCCESS;
    if (softbus != nullptr && softbus(&served, irp, &status))
        return status;
    if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL)
        return Complete(irp, STATUS_SUCCESS);
    const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    // The link-layer requests carry kernel addresses; a user program may not send them.
    if (irp->RequestorMode != KernelMode)
        return Complete(irp, STATUS_ACCESS_DENIED);
    if (code != IOCTL_L2_REQUEST || served->context == nullptr || g_requestEntry.load() == nullptr)
        return Complete(irp, STATUS_NOT_IMPLEMENTED);
    if (stack->Parameters.DeviceIoControl.InputBufferLength != 16)
        return Complete(irp, STATUS_INVALID_PARAMETER);
    irp->IoStatus.Information = 16;
    auto* words = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
    L2_CONTEXT* context = served->context;
    blocking(context, 0);
    const LONG result = g_requestEntry.load()(context, words[0], words[1], irp);
    if (result == 0)
    {
        IoMarkIrpPending(irp);
        SbusKickCallbackThread(served);
        unblocking(context, 0);
        return STATUS_PENDING;
    }
    words[3] = static_cast<ULONG>(result);
    SbusKickCallbackThread(served);
    unblocking(context, 0);
    return Complete(irp, STATUS_SUCCESS);
}

// Locks.

void blocking(L2_CONTEXT* context, int kind)
{
    SBUS_DEVICE* record = context->device;
    switch (kind)
    {
    case 0:
    case 2:
        if (++record->engineLockCount > 1)
            KeWaitForSingleObject(&record->engineLockEvent, Executive, KernelMode, FALSE, nullptr);
        break;
    case 1:
        KeWaitForSingleObject(&record->startEvent, Executive, KernelMode, FALSE, nullptr);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "blocking()", "warte_auf_event OK.");
        break;
    case 5:
        KeWaitForSingleObject(&record->stationMutex, Executive, KernelMode, FALSE, nullptr);
        break;
    default:
        break;
    }
}

void unblocking(L2_CONTEXT* context, int kind)
{
    SBUS_DEVICE* record = context->device;
    switch (kind)
    {
    case 0:
    case 2:
        if (--record->engineLockCount > 0)
            KeSetEvent(&record->engineLockEvent, IO_NO_INCREMENT, FALSE);
        break;
    case 1:
        KeSetEvent(&record->startEvent, IO_NO_INCREMENT, FALSE);
        break;
    case 5:
        KeReleaseMutex(&record->stationMutex, FALSE);
        break;
    case 6:
        if (Wake(&record->l1Event))
            SBUS_TRACE(TRC_DETAIL, kWinNt, "unblocking()", "L1Event signaled");
        else
            SBUS_TRACE(TRC_DETAIL, kWinNt, "unblocking()", "L1Event Thread already running");
        break;
    default:
        break;
    }
}

void block_global(L2_CONTEXT*, int kind)
{
    if (kind == 4)
    {
        KeWaitForSingleObject(&g_softbusSemaphore, Executive, KernelMode, FALSE, nullptr);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "block_global()", "softbus_flag OK.");
        return;
    }
    KeWaitForSingleObject(kind != 0 ? &g_globalMutexA : &g_globalMutexB, Executive, KernelMode, FALSE, nullptr);
}

void unblock_global(L2_CONTEXT*, int kind)
{
    if (kind == 4)
    {
        KeReleaseSemaphore(&g_softbusSemaphore, 0, 1, FALSE);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "unblock_global()", "softbus_flag Released.");
        return;
    }
    KeReleaseMutex(kind != 0 ? &g_globalMutexA : &g_globalMutexB, FALSE);
}

// The timer.

void timer_init(L2_CONTEXT* context)
{
    SBUS_TRACE(TRC_DETAIL, kWinNt, "timer_init()", "Init TimerInfo");
    SBUS_TIMER_BLOCK& timer = context->device->timer;
    timer.number = 0;
    timer.state = 0;
    timer.timeout = context->startTimeout;
    timer.defaultDueTime = -30000000;
    timer.context = context;
}

void drv_start_timer(L2_CONTEXT* context, int number, LONG milliseconds)
{
    SBUS_TIMER_BLOCK& timer = context->device->timer;
    if (number == 0 && milliseconds > 0)
    {
        SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_start_timer()", "Start timer Nr. %d, time = %d", number, milliseconds);
        timer.dueTime = milliseconds < 100 ? static_cast<LONGLONG>(milliseconds + 1) * -10000
                                           : static_cast<LONGLONG>(milliseconds) * -10000;
    }
    else
    {
        SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_start_timer()", "Start timer Nr. %d, time = default", number);
        timer.dueTime = timer.defaultDueTime;
    }
    timer.state = 2;
    LARGE_INTEGER due;
    due.QuadPart = timer.dueTime - static_cast<LONGLONG>(KeQueryTimeIncrement());
    KeSetTimer(&timer.timer, due, &timer.dpc);
    timer.stamp = KeQueryPerformanceCounter(nullptr).QuadPart;
}

void drv_stop_timer(L2_CONTEXT* context, int kind)
{
    SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_stop_timer()", " - - - STOP (type=%d)", kind);
    SBUS_TIMER_BLOCK& timer = context->device->timer;
    timer.state = 0;
    KeCancelTimer(&timer.timer);
}

// Threads.

NTSTATUS DpcThreadStart(SBUS_DEVICE* record)
{
    SBUS_TRACE(TRC_INFO, kWinNt, "DpcThreadStart()", "DpcThreads der Timer starten ...");
    record->timer.context = record->context;
    InitWorker(&record->timer.worker);
    NTSTATUS status = PsCreateSystemThread(&record->timer.worker.thread, &DpcThreadTimer, &record->timer);
    if (!NT_SUCCESS(status))
    {
        SBUS_TRACE(TRC_ERROR, kWinNt, "DpcThreadStart()", "!!!! COULD NOT START DPC-THREAD !!!!");
        return status;
    }
    SBUS_TRACE(TRC_INFO, kWinNt, "DpcThreadStart()", "DpcThread des synchronisierten Callback starten ...");
    InitWorker(&record->callback);
    status = PsCreateSystemThread(&record->callback.thread, &Cb_Thread, record);
    if (!NT_SUCCESS(status))
    {
        SBUS_TRACE(TRC_ERROR, kWinNt, "DpcThreadStart()", "!!!! COULD NOT START Callback-THREAD !!!!");
        return status;
    }
    SBUS_TRACE(TRC_INFO, kWinNt, "DpcThreadStart()", "L1EventThread starten ...");
    InitWorker(&record->l1Event);
    status = PsCreateSystemThread(&record->l1Event.thread, &L1EventThread, record);
    if (!NT_SUCCESS(status))
    {
        SBUS_TRACE(TRC_ERROR, kWinNt, "DpcThreadStart()", "!!!! COULD NOT START L1Event-THREAD !!!!");
        return status;
    }
    KeSetPriorityThread(record->l1Event.thread, 31);
    return STATUS_SUCCESS;
}

void SbusKickCallbackThread(SBUS_DEVICE* record)
{
    if (record->callback.thread == nullptr)
        return;
    if (Wake(&record->callback))
        SBUS_TRACE(TRC_DETAIL, kMain, "Qnl2_Dispatch()", "Callback Thread starten");
    else
        SBUS_TRACE(TRC_DETAIL, kMain, "Qnl2_Dispatch()", "Callback Thread laeuft schon");
}

void l2_stop_threads(SBUS_DEVICE* record)
{
    SBUS_THREAD_BLOCK* workers[3] = {&record->timer.worker, &record->callback, &record->l1Event};
    for (SBUS_THREAD_BLOCK* worker : workers)
    {
        if (worker->thread == nullptr)
            continue;
        KIRQL irql;
        KeAcquireSpinLock(&worker->lock, &irql);
        if (KeReadStateSemaphore(&worker->semaphore) < kWorkerLimit)
            KeReleaseSemaphore(&worker->semaphore, 0, 1, FALSE);
        KeReleaseSpinLock(&worker->lock, irql);
        KhWaitForThread(worker->thread, nullptr);
        KhCloseThread(worker->thread);
        worker->thread = nullptr;
    }
}
