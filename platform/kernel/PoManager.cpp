// The harness's power manager.
#include <kernel/PoManager.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace
{
std::mutex g_powerLock;
std::map<std::pair<const DEVICE_OBJECT*, ULONG>, ULONG> g_reported;
std::atomic<LONG> g_startedPowerIrps{0};
std::atomic<int> g_failPowerRequests{0};

struct PowerRequest
{
    DEVICE_OBJECT* device = nullptr;
    UCHAR minor = 0;
    POWER_STATE state{};
    PREQUEST_POWER_COMPLETE callback = nullptr;
    PVOID context = nullptr;
};

NTSTATUS PowerRequestDone(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* request = static_cast<PowerRequest*>(context);
    IO_STATUS_BLOCK status = irp->IoStatus;
    if (request->callback != nullptr)
        request->callback(request->device, request->minor, request->state, request->context, &status);
    delete request;
    IoFreeIrp(irp);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

IRP* BuildPowerIrp(DEVICE_OBJECT* top, UCHAR minor, POWER_STATE_TYPE type, POWER_STATE state, PowerRequest* request)
{
    IRP* irp = IoAllocateIrp(top->StackSize, FALSE);
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_POWER;
    next->MinorFunction = minor;
    next->Parameters.Power.Type = type;
    next->Parameters.Power.State = state;
    IoSetCompletionRoutine(irp, &PowerRequestDone, request, TRUE, TRUE, TRUE);
    return irp;
}

struct Waiter
{
    KEVENT done;
    NTSTATUS status = STATUS_PENDING;
};

void WaiterDone(DEVICE_OBJECT*, UCHAR, POWER_STATE, PVOID context, IO_STATUS_BLOCK* ioStatus)
{
    auto* waiter = static_cast<Waiter*>(context);
    waiter->status = ioStatus->Status;
    KeSetEvent(&waiter->done, IO_NO_INCREMENT, FALSE);
}
} // namespace

void PoStartNextPowerIrp(IRP*)
{
    ++g_startedPowerIrps;
}

NTSTATUS PoCallDriver(DEVICE_OBJECT* device, IRP* irp)
{
    return IoCallDriver(device, irp);
}

POWER_STATE PoSetPowerState(DEVICE_OBJECT* device, POWER_STATE_TYPE type, POWER_STATE state)
{
    std::lock_guard<std::mutex> hold(g_powerLock);
    ULONG& reported = g_reported[{device, static_cast<ULONG>(type)}];
    POWER_STATE previous{};
    previous.DeviceState = reported;
    reported = state.DeviceState;
    return previous;
}

NTSTATUS PoRequestPowerIrp(DEVICE_OBJECT* device, UCHAR minorFunction, POWER_STATE state,
                           PREQUEST_POWER_COMPLETE callback, PVOID context, IRP** irp)
{
    if (minorFunction != IRP_MN_SET_POWER && minorFunction != IRP_MN_QUERY_POWER)
        return STATUS_INVALID_PARAMETER;
    for (int left = g_failPowerRequests.load(); left > 0;)
    {
        if (g_failPowerRequests.compare_exchange_weak(left, left - 1))
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    DEVICE_OBJECT* top = IoGetAttachedDevice(device);
    auto* request = new PowerRequest{device, minorFunction, state, callback, context};
    IRP* built = BuildPowerIrp(top, minorFunction, DevicePowerState, state, request);
    if (irp != nullptr)
        *irp = built;
    PoCallDriver(top, built);
    return STATUS_PENDING;
}

NTSTATUS KhSendPowerRequest(DEVICE_OBJECT* physicalDevice, UCHAR minorFunction, POWER_STATE_TYPE type, ULONG state)
{
    Waiter waiter;
    KeInitializeEvent(&waiter.done, NotificationEvent, FALSE);
    DEVICE_OBJECT* top = IoGetAttachedDevice(physicalDevice);
    POWER_STATE value{};
    value.SystemState = state;
    auto* request = new PowerRequest{physicalDevice, minorFunction, value, &WaiterDone, &waiter};
    PoCallDriver(top, BuildPowerIrp(top, minorFunction, type, value, request));
    KeWaitForSingleObject(&waiter.done, Executive, KernelMode, FALSE, nullptr);
    return waiter.status;
}

ULONG KhReportedPowerState(DEVICE_OBJECT* device, POWER_STATE_TYPE type)
{
    std::lock_guard<std::mutex> hold(g_powerLock);
    auto found = g_reported.find({device, static_cast<ULONG>(type)});
    return found != g_reported.end() ? found->second : 0;
}

LONG KhStartedPowerIrps()
{
    return g_startedPowerIrps.load();
}

void KhFailNextPowerRequests(int count)
{
    g_failPowerRequests = count;
}
