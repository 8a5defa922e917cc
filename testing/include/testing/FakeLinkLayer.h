// A scripted link-layer driver for the transport driver's tests: it registers the cable
// drivers' interface class with a chosen "Unit" (or a named device), lends request blocks,
// answers the link start at once (or keeps it), and holds every frame job until the test
// confirms it, completing the request at DISPATCH_LEVEL as a deferred routine would.
#pragma once

#include <kernel/IoManager.h>
#include <kernel/KeSync.h>
#include <kernel/LowMemoryArena.h>
#include <l2shell/L2Apb.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakel2
{
inline constexpr char kTarvicClass[] = "{4713ADAE-1BC6-4602-8B65-29EEF33A15AD}";

struct Job
{
    BYTE reqFc = 0;
    BYTE station = 0;
    WORD usr = 0;
    std::vector<BYTE> data;
};

struct State
{
    std::mutex lock;
    std::deque<std::pair<IRP*, BYTE*>> held;
    std::vector<Job> jobs;
    std::vector<BYTE*> blocks;
    int opens = 0;
    int closes = 0;
    int fdlRequests = 0;
    bool keepStart = false;
    std::u16string nextUnit = u"fakel2";
    std::u16string nextName;
    std::vector<DEVICE_OBJECT*> devices;
};

inline State& Fake()
{
    static State state;
    return state;
}

inline NTSTATUS Done(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

inline NTSTATUS Dispatch(DEVICE_OBJECT*, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL)
        return Done(irp, STATUS_SUCCESS, 0);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    State& fake = Fake();
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case 0x88012080:
    { // open
        std::lock_guard<std::mutex> hold(fake.lock);
        ++fake.opens;
        l2::Put32(buffer, 4, 0);
        return Done(irp, STATUS_SUCCESS, 8);
    }
    case 0x88012084:
    { // close
        std::lock_guard<std::mutex> hold(fake.lock);
        ++fake.closes;
        l2::Put32(buffer, 4, 0);
        return Done(irp, STATUS_SUCCESS, 8);
    }
    case 0x88012090:
    { // alloc request block
        auto* place = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(buffer, 4), 4));
        auto* block = static_cast<BYTE*>(LowMemoryArena::Allocate(32));
        std::lock_guard<std::mutex> hold(fake.lock);
        fake.blocks.push_back(block);
        l2::Put32(place, 0, LowMemoryArena::Address32(block));
        l2::Put32(buffer, 8, 0);
        return Done(irp, STATUS_SUCCESS, 12);
    }
    case 0x88012094:
    { // free request block
        auto* block = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(buffer, 4), 32));
        std::lock_guard<std::mutex> hold(fake.lock);
        std::erase(fake.blocks, block);
        LowMemoryArena::Free(block);
        l2::Put32(buffer, 8, 0);
        return Done(irp, STATUS_SUCCESS, 12);
    }
    case 0x88012098:
    { // request
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(buffer, 4), 32));
        std::unique_lock<std::mutex> hold(fake.lock);
        if (apb[l2::APB_OPCODE] == l2::L2_FDL_REQUEST)
        {
            ++fake.fdlRequests;
            if (apb[l2::APB_FDL_SVC] == l2::L2_FDL_READ_BUSPAR && !fake.keepStart)
            {
                apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
                apb[l2::APB_FDL_ST] = 0;
                l2::Put32(buffer, 12, 1);
                return Done(irp, STATUS_SUCCESS, 16);
            }
        }
        else
        {
            Job job{apb[l2::APB_REQ_FC], apb[l2::APB_REM_ADR], l2::Get16(apb, l2::APB_USR), {}};
            const auto* data = static_cast<const BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_REQ_BUF), 1));
            if (data != nullptr)
                job.data.assign(data, data + apb[l2::APB_REQ_LEN]);
            fake.jobs.push_back(job);
        }
        IoMarkIrpPending(irp);
        fake.held.emplace_back(irp, apb);
        return STATUS_PENDING;
    }
    default:
        return Done(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}

inline NTSTATUS Pnp(DEVICE_OBJECT* device, IRP* irp)
{
    DEVICE_OBJECT* lower = device->lowerDevice;
    if (IoGetCurrentIrpStackLocation(irp)->MinorFunction == IRP_MN_REMOVE_DEVICE)
    {
        IoDetachDevice(lower);
        IoDeleteDevice(device);
    }
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(lower, irp);
}

inline NTSTATUS AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physical)
{
    State& fake = Fake();
    DEVICE_OBJECT* device = nullptr;
    const std::u16string name = fake.nextName;
    NTSTATUS status = IoCreateDevice(driver, 0, name.empty() ? nullptr : &name, 0x8801, 0, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    std::u16string link;
    IoRegisterDeviceInterface(physical, kTarvicClass, &link);
    KhSetDeviceInterfaceValue(link, "Unit", fake.nextUnit);
    IoSetDeviceInterfaceState(link, TRUE);
    IoAttachDeviceToDeviceStack(device, physical);
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

inline NTSTATUS Entry(DRIVER_OBJECT* driver, const std::u16string&)
{
    for (UCHAR major : {IRP_MJ_CREATE, IRP_MJ_CLOSE, IRP_MJ_CLEANUP, IRP_MJ_DEVICE_CONTROL})
        driver->MajorFunction[major] = &Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &Pnp;
    driver->DriverExtension->AddDevice = &AddDevice;
    return STATUS_SUCCESS;
}

// Waits (in real time, without touching the harness clock) until the condition holds.
// Waits for up to two minutes by default: far above what the slowest machine takes, below the test's own time-out.
template <typename Predicate> bool Eventually(Predicate done, int ms = 120000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

inline size_t HeldCount()
{
    std::lock_guard<std::mutex> hold(Fake().lock);
    return Fake().held.size();
}

inline std::vector<Job> Jobs()
{
    std::lock_guard<std::mutex> hold(Fake().lock);
    return Fake().jobs;
}

// Confirms the oldest held job with a status and, for a poll, data; false when none is held.
inline bool Confirm(BYTE status, const std::vector<BYTE>& data = {}, ULONG word = 0)
{
    IRP* irp = nullptr;
    BYTE* apb = nullptr;
    {
        std::lock_guard<std::mutex> hold(Fake().lock);
        if (Fake().held.empty())
            return false;
        std::tie(irp, apb) = Fake().held.front();
        Fake().held.pop_front();
    }
    apb[l2::APB_OPCODE] = static_cast<BYTE>(apb[l2::APB_OPCODE] + 2);
    apb[l2::APB_RSP_ST] = status;
    if (!data.empty())
    {
        auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_RESP_BUF), data.size()));
        if (target != nullptr)
            std::memcpy(target, data.data(), data.size());
        apb[l2::APB_RESP_LEN] = static_cast<BYTE>(data.size());
    }
    l2::Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, word);
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = 16;
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    KeLowerIrql(old);
    return true;
}

inline void Reset()
{
    State& fake = Fake();
    std::lock_guard<std::mutex> hold(fake.lock);
    fake.held.clear();
    fake.jobs.clear();
    for (BYTE* block : fake.blocks)
        LowMemoryArena::Free(block);
    fake.blocks.clear();
    fake.opens = fake.closes = fake.fdlRequests = 0;
    fake.keepStart = false;
    fake.nextUnit = u"fakel2";
    fake.nextName.clear();
}
} // namespace fakel2
