// The transport driver's frame: entry, device, users, the SCP device controls, the event
// handshake and the recovery point.
#include <mtransk/QnL4Frame.h>

#include <mtransk/TranBinding.h>
#include <mtransk/TranWorkers.h>

#include <kernel/ExPool.h>
#include <kernel/IoErrorLog.h>
#include <kernel/KeBugCheck.h>
#include <kernel/KeRegistry.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>
#include <win/Sync.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
struct QnL4Extension
{
    DEVICE_OBJECT* device = nullptr;
    DEVICE_OBJECT* lower = nullptr;
    std::u16string link;
    KMUTEX MxGlobal;
    KMUTEX MxCallback;
    std::atomic<bool> removed{false}; // surprise-removed or removed: device controls are refused
    // Plug and play and power.
    LONG pnpState = 0; // 0 not started, 1 started, 2 query-stop or query-remove pending
    LONG stopPending = 0;
    LONG removePending = 0;
    LONG ioCount = 1; // requests in progress, with the device's own reference
    KEVENT removeEvent;
    KSEMAPHORE pnpSemaphore;
    ULONG systemPowerState = 0;
    ULONG devicePowerState = 0;
    POWER_STATE_TYPE powerType = SystemPowerState;
    ULONG newSystemState = 0;
    ULONG newDeviceState = 0;
};

// A fatal error thrown to the armed recovery point.
struct QnL4Fatal
{
};

constexpr char kTag[] = "**QNL4";
constexpr NTSTATUS kFrameNameExists = static_cast<NTSTATUS>(0x40000000u); // the interface is in that state
constexpr ULONG kPoolTag = PoolTag('W', 'd', 'm', ' ');

TRAN_LIBRARY g_library;
QnL4Extension* g_global = nullptr;
ULONG g_flags = 0;
UserTable* g_userTable = nullptr;
std::atomic<bool> g_fatal{false};
std::atomic<bool> g_inProtocolWork{false};
thread_local int t_armed = 0;

UserInfo* User(IO_STACK_LOCATION* stack)
{
    return stack->FileObject != nullptr ? static_cast<UserInfo*>(stack->FileObject->FsContext) : nullptr;
}

NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    return QnL4_CompleteRequest(irp, status, information);
}

void PutLong(void* buffer, LONG value)
{
    std::memcpy(buffer, &value, 4);
}

void TakeMutexes()
{
    if ((g_flags & 4) == 0)
        KeWaitForSingleObject(&g_global->MxGlobal, Executive, KernelMode, FALSE, nullptr);
    KeWaitForSingleObject(&g_global->MxCallback, Executive, KernelMode, FALSE, nullptr);
    g_inProtocolWork = true;
}

void ReleaseMutexes()
{
    g_inProtocolWork = false;
    KeReleaseMutex(&g_global->MxCallback, FALSE);
    if ((g_flags & 4) == 0)
        KeReleaseMutex(&g_global->MxGlobal, FALSE);
}

void TakeCallback()
{
    KeWaitForSingleObject(&g_global->MxCallback, Executive, KernelMode, FALSE, nullptr);
}
void ReleaseCallback()
{
    KeReleaseMutex(&g_global->MxCallback, FALSE);
}

// Runs a call into the library at the armed recovery point: false when the driver is in
// the fatal state or a fatal error ended the call.
template <typename Call> bool Armed(Call call)
{
    if (g_fatal)
        return false;
    ++t_armed;
    try
    {
        call();
    }
    catch (const QnL4Fatal&)
    {
        --t_armed;
        return false;
    }
    --t_armed;
    return true;
}

bool OsOpenTransport()
{
    if (g_userTable != nullptr)
    {
        ++g_userTable->openFiles;
        return true;
    }
    void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(UserTable), kPoolTag);
    if (memory == nullptr)
        return false;
    bool ok = false;
    if (!Armed([&] { ok = g_library.TranInit == nullptr || g_library.TranInit() >= 0; }) || !ok)
    {
        ExFreePool(memory);
        return false;
    }
    g_userTable = new (memory) UserTable;
    g_userTable->openFiles = 1;
    return true;
}

void OsCloseTransport()
{
    if (g_userTable == nullptr)
    {
        OsFatalError(__FILE__, __LINE__, 0, 0);
        return;
    }
    if (--g_userTable->openFiles > 0)
        return;
    Armed(
        []
        {
            if (g_library.TranExit != nullptr)
                g_library.TranExit();
        });
    g_userTable->~UserTable();
    ExFreePool(g_userTable);
    g_userTable = nullptr;
}

UserInfo* OsAllocUserInfo()
{
    void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(UserInfo), kPoolTag);
    if (memory == nullptr)
        return nullptr;
    for (int slot = 0; slot < QNL4_USER_SLOTS; ++slot)
    {
        if (g_userTable->users[slot] != nullptr)
            continue;
        auto* user = new (memory) UserInfo;
        user->channelId = static_cast<UCHAR>(slot);
        KeInitializeEvent(&user->event, NotificationEvent, FALSE);
        g_userTable->users[slot] = user;
        return user;
    }
    ExFreePool(memory);
    return nullptr;
}

void FreeUserInfo(UserInfo* user)
{
    g_userTable->users[user->channelId] = nullptr;
    user->~UserInfo();
    ExFreePool(user);
}

void QnL4Cancel(DEVICE_OBJECT*, IRP* irp)
{
    UserInfo* user = User(IoGetCurrentIrpStackLocation(irp));
    if (user == nullptr)
    {
        IoReleaseCancelSpinLock(irp->CancelIrql);
        return;
    }
    IRP* taken = user->pendingAwait;
    user->pendingAwait = nullptr;
    user->pendingFlag = 0;
    IoReleaseCancelSpinLock(irp->CancelIrql);
    if (taken == irp)
        Complete(irp, STATUS_CANCELLED, 0);
    else
        trc_driver_print("QnL4Cancel()", TRC_WARNING, kTag, __FILE__, __LINE__,
                         "cancelled request is not the pending one");
}

NTSTATUS QnL4Create(IRP* irp, IO_STACK_LOCATION* stack)
{
    TakeMutexes();
    NTSTATUS status = STATUS_INSUFFICIENT_RESOURCES;
    if (OsOpenTransport())
    {
        UserInfo* user = OsAllocUserInfo();
        if (user != nullptr)
        {
            user->file = stack->FileObject;
            stack->FileObject->FsContext = user;
            status = STATUS_SUCCESS;
        }
        else
        {
            trc_driver_print("QnL4Create()", TRC_WARNING, kTag, __FILE__, __LINE__,
                             "Could not establish User Transport Info!");
            OsCloseTransport();
        }
    }
    ReleaseMutexes();
    return Complete(irp, status, 0);
}

// The user's engine connection and the device initialisation (first engine user), or the
// check of an initialised device (later ones). Entered without the mutexes, with the
// device mutex held; leaves without the mutexes.
LONG OpenEngineUser(UserInfo* user, const std::u16string& name, LONG devId, bool asynchronous)
{
    LONG result = 0;
    LONG& users = *g_library.EngineUsers(devId);
    if (++users > 1)
    {
        TakeMutexes();
        if (!Armed(
                [&]
                {
                    result =
                        g_library.TranCheckDevice != nullptr ? g_library.TranCheckDevice(user->channelId, devId) : 0;
                    if (result >= 0)
                        result = g_library.TranSCPOpen(user->channelId, devId);
                }))
            result = QNL4_FATAL;
        if (result >= 0)
        {
            user->openState = 0;
        }
        else
        {
            --users;
            if (!g_fatal)
                g_library.CallL2VxDClose(user->l2Handle, devId);
        }
        ReleaseMutexes();
        return result;
    }
    const LONG engine = g_library.CallL2VxDOpen(name, devId, asynchronous ? TRUE : FALSE);
    TakeMutexes();
    LONG& engineHandle = *g_library.EngineHandle(devId);
    bool opened = false;
    if (g_fatal)
    {
        result = QNL4_FATAL;
    }
    else if (engine < 0)
    {
        result = engine;
    }
    else
    {
        engineHandle = engine + 0x02000000;
        opened = true;
        if (!Armed([&] { result = g_library.TranInitDevice(user->channelId, devId); }))
            result = QNL4_FATAL;
        if (result >= 0)
        {
            result = OsWaitForEvent(user, TRAN_EVENT_INIT_DEVICE);
            if (g_fatal)
                result = QNL4_FATAL;
        }
        if (result >= 0)
        {
            if (!Armed([&] { result = g_library.TranSCPOpen(user->channelId, devId); }))
                result = QNL4_FATAL;
            if (result >= 0)
            {
                user->openState = 0;
            }
            else
            {
                bool uninit = false;
                Armed([&] { uninit = g_library.TranUninitDevice(user->channelId, devId) >= 0; });
                if (uninit)
                    OsWaitForEvent(user, TRAN_EVENT_UNINIT_DEVICE);
            }
        }
    }
    if (opened && !g_fatal && result < 0)
        g_library.CallL2VxDClose(engineHandle, devId);
    if (result < 0)
        --users;
    ReleaseMutexes();
    return result;
}

// The user's own link-layer connection and the channel's open; entered and left with the
// mutexes held.
LONG OpenChannel(UserInfo* user, const std::u16string& name, LONG devId, bool asynchronous)
{
    LONG result = 0;
    const bool remoteService = (user->channelFlags & 1) != 0;
    if (remoteService ? g_library.CallL2VxDts_Open != nullptr : g_library.CallL2VxDOpen != nullptr)
    {
        ReleaseMutexes();
        LONG handle = remoteService ? g_library.CallL2VxDts_Open(name, devId)
                                    : g_library.CallL2VxDOpen(name, devId, asynchronous ? TRUE : FALSE);
        TakeMutexes();
        if (g_fatal)
            handle = QNL4_FATAL;
        user->l2Handle = handle;
        if (handle < 0)
            return handle;
        if ((user->channelFlags & 1) == 0)
        {
            user->l2Handle = handle + 0x02000000;
            if ((handle & 0x10000) != 0)
                user->channelFlags |= 8;
            if ((handle & 0x20000) != 0)
                user->channelFlags = (user->channelFlags & ~4u) | 2;
            if ((handle & 0x40000) != 0)
                user->channelFlags |= 0x20;
            if (g_library.TranSetChannelFlags != nullptr)
                Armed([&] { g_library.TranSetChannelFlags(user->channelId, user->channelFlags); });
        }
    }
    KMUTEX* deviceMutex = g_library.DeviceMutex != nullptr ? g_library.DeviceMutex(devId) : nullptr;
    ReleaseMutexes();
    if (deviceMutex != nullptr)
        KeWaitForSingleObject(deviceMutex, Executive, KernelMode, FALSE, nullptr);
    if ((user->channelFlags & 2) != 0 && g_library.EngineUsers != nullptr && g_library.CallL2VxDOpen != nullptr &&
        g_library.TranInitDevice != nullptr)
    {
        result = OpenEngineUser(user, name, devId, asynchronous);
    }
    else
    {
        TakeMutexes();
        if (!Armed([&] { result = g_library.TranSCPOpen(user->channelId, devId); }))
            result = QNL4_FATAL;
        if (result >= 0)
            user->openState = 0;
        ReleaseMutexes();
    }
    if (deviceMutex != nullptr)
        KeReleaseMutex(deviceMutex, FALSE);
    TakeMutexes();
    if (g_fatal && result >= 0)
        result = QNL4_FATAL;
    return result;
}

NTSTATUS QnL4ScpOpen(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserInfo* user = User(stack);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE, 0);
    const ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    if (buffer == nullptr || out < 4 || in > 256)
        return Complete(irp, STATUS_INVALID_PARAMETER, 0);
    const bool asynchronous = stack->Parameters.DeviceIoControl.IoControlCode == SCP_OPEN_ASYNC_CODE;
    TakeMutexes();
    if (user->openState == 0 || user->opening)
    {
        ReleaseMutexes();
        PutLong(buffer, QNL4_NO_CHANNEL);
        return Complete(irp, STATUS_SUCCESS, 4);
    }
    std::u16string name;
    for (ULONG i = 0; i + 1 < in; i += 2)
        name.push_back(static_cast<char16_t>(buffer[i] | buffer[i + 1] << 8));
    if (!RegInitKey(name, user))
    {
        // No registry path can be built for an empty name.
        std::memset(buffer, 0, out);
        PutLong(buffer, QNL4_OPEN_NO_PATH);
        ReleaseMutexes();
        return Complete(irp, STATUS_SUCCESS, 4);
    }
    user->opening = true;
    LONG result = 0;
    LONG devId = -1;
    bool channel = false;
    const bool finished = Armed(
        [&]
        {
            devId = g_library.OsConnectDevice != nullptr ? g_library.OsConnectDevice(user, name) : 0;
            if (devId < 0)
            {
                result = devId;
                return;
            }
            user->devId = devId;
            result = g_library.TranCreateChannel(user->channelId, devId, &user->channelFlags);
            channel = result >= 0;
        });
    if (!finished)
        result = devId < 0 && !channel ? QNL4_OPEN_FATAL : QNL4_FATAL;
    if (finished && result >= 0)
        result = OpenChannel(user, name, devId, asynchronous);
    if (result < 0)
    {
        Armed(
            [&]
            {
                if (channel)
                    g_library.TranDeleteChannel(user->channelId);
                if (devId >= 0 && g_library.L2DriverRelease != nullptr)
                    g_library.L2DriverRelease(devId);
            });
        user->openState = -1;
    }
    else
    {
        result = 0;
    }
    user->opening = false;
    RegClearKey(user);
    PutLong(buffer, result);
    ReleaseMutexes();
    return Complete(irp, STATUS_SUCCESS, 4);
}

NTSTATUS QnL4ScpSend(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserInfo* user = User(stack);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE, 0);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    if (buffer == nullptr || in < 4 || stack->Parameters.DeviceIoControl.OutputBufferLength < 4)
        return Complete(irp, STATUS_INVALID_PARAMETER, 0);
    TakeCallback();
    LONG result = QNL4_NO_CHANNEL;
    if (user->openState == 0 && !Armed([&] { result = g_library.TranSCPSend(user->channelId, buffer, in); }))
        result = QNL4_FATAL;
    ReleaseCallback();
    PutLong(buffer, result < 0 ? result : 0);
    return Complete(irp, STATUS_SUCCESS, 4);
}

NTSTATUS QnL4ScpReceive(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserInfo* user = User(stack);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE, 0);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
    if (buffer == nullptr || out == 0 || stack->Parameters.DeviceIoControl.InputBufferLength < 4 || buffer[2] != 0 ||
        buffer[3] != 0)
        return Complete(irp, STATUS_INVALID_PARAMETER, 0);
    TakeCallback();
    LONG result = QNL4_NO_CHANNEL;
    ULONG length = 0;
    if (user->openState == 0 &&
        !Armed([&] { result = g_library.TranSCPReceive(user->channelId, buffer, out, &length); }))
        result = QNL4_FATAL;
    ReleaseCallback();
    if (result < 0)
    {
        PutLong(buffer, result);
        return Complete(irp, STATUS_SUCCESS, 4);
    }
    return Complete(irp, STATUS_SUCCESS, length);
}

NTSTATUS QnL4AwaitVarneMessage(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserInfo* user = User(stack);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE, 0);
    TakeCallback();
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    NTSTATUS status = STATUS_PENDING;
    if (user->pendingFlag != 0)
    {
        status = STATUS_UNSUCCESSFUL;
    }
    else if (user->noticesToReport > 0)
    {
        --user->noticesToReport;
        status = STATUS_SUCCESS;
    }
    else
    {
        user->pendingAwait = irp;
        user->pendingFlag = 1;
        IoSetCancelRoutine(irp, &QnL4Cancel);
        IoMarkIrpPending(irp);
    }
    IoReleaseCancelSpinLock(irql);
    ReleaseCallback();
    if (status == STATUS_UNSUCCESSFUL)
        trc_driver_print("QnL4AwaitVarneMessage()", TRC_WARNING, kTag, __FILE__, __LINE__,
                         "a wait request of this user is already pending");
    if (status != STATUS_PENDING)
        Complete(irp, status, 0);
    return status;
}

// Takes the pending await of a user out, under the cancel spin lock.
IRP* TakeAwait(UserInfo* user, const FILE_OBJECT* file)
{
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IRP* taken = nullptr;
    if (user->pendingFlag != 0 && (file == nullptr || user->file == file))
    {
        taken = user->pendingAwait;
        user->pendingAwait = nullptr;
        user->pendingFlag = 0;
        IoSetCancelRoutine(taken, nullptr);
    }
    IoReleaseCancelSpinLock(irql);
    return taken;
}

void CancelAllAwaits()
{
    if (g_global == nullptr)
        return;
    TakeCallback();
    std::vector<IRP*> taken;
    if (g_userTable != nullptr)
    {
        for (UserInfo* user : g_userTable->users)
        {
            if (user == nullptr)
                continue;
            if (IRP* irp = TakeAwait(user, nullptr))
                taken.push_back(irp);
        }
    }
    ReleaseCallback();
    for (IRP* irp : taken)
        Complete(irp, STATUS_CANCELLED, 0);
}

NTSTATUS QnL4Cleanup(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserInfo* user = User(stack);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE, 0);
    TakeCallback();
    IRP* taken = TakeAwait(user, stack->FileObject);
    ReleaseCallback();
    if (taken != nullptr)
        Complete(taken, STATUS_CANCELLED, 0);
    return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS QnL4Close(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserInfo* user = User(stack);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE, 0);
    TakeMutexes();
    if (user->openState == 0)
    {
        const LONG devId = user->devId;
        const bool remoteService = (user->channelFlags & 1) != 0;
        // Queued remote-service requests end first (unserved), so that the close can finish.
        if (remoteService && g_library.CallL2VxDts_Cancel != nullptr && !g_fatal)
            g_library.CallL2VxDts_Cancel(user->l2Handle, devId, 0);
        bool closing = false;
        Armed([&] { closing = g_library.TranSCPClose(user->channelId, devId) >= 0; });
        if (closing)
            OsWaitForEvent(user, TRAN_EVENT_SCP_CLOSE);
        KMUTEX* deviceMutex = g_library.DeviceMutex != nullptr ? g_library.DeviceMutex(devId) : nullptr;
        if (deviceMutex != nullptr)
        {
            ReleaseMutexes();
            KeWaitForSingleObject(deviceMutex, Executive, KernelMode, FALSE, nullptr);
            TakeMutexes();
        }
        LONG* users = g_library.EngineUsers != nullptr ? g_library.EngineUsers(devId) : nullptr;
        if ((user->channelFlags & 2) != 0 && users != nullptr && g_library.TranUninitDevice != nullptr && --*users == 0)
        {
            bool uninit = false;
            Armed([&] { uninit = g_library.TranUninitDevice(user->channelId, devId) >= 0; });
            if (uninit)
                OsWaitForEvent(user, TRAN_EVENT_UNINIT_DEVICE);
            Armed([&] { g_library.CallL2VxDClose(*g_library.EngineHandle(devId), devId); });
        }
        if (deviceMutex != nullptr)
        {
            ReleaseMutexes();
            KeReleaseMutex(deviceMutex, FALSE);
            TakeMutexes();
        }
        Armed(
            [&]
            {
                g_library.TranDeleteChannel(user->channelId);
                if (remoteService && g_library.CallL2VxDts_Close != nullptr)
                    g_library.CallL2VxDts_Close(user->l2Handle, devId);
                else if (!remoteService && g_library.CallL2VxDClose != nullptr)
                    g_library.CallL2VxDClose(user->l2Handle, devId);
                if (g_library.L2DriverRelease != nullptr)
                    g_library.L2DriverRelease(devId);
            });
    }
    FreeUserInfo(user);
    OsCloseTransport();
    stack->FileObject->FsContext = nullptr;
    ReleaseMutexes();
    if (g_userTable == nullptr && OsMallocCount() != 0)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "\r\nmtrans.sys: g_malloc_count=%d\r\n", OsMallocCount());
        OutputDebugStringA(line);
    }
    return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS Passthrough(QnL4Extension* ext, IRP* irp)
{
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(ext->lower, irp);
}

QnL4Extension* Extension(DEVICE_OBJECT* device)
{
    return static_cast<QnL4Extension*>(device->DeviceExtension);
}

void TakePnpSemaphore(QnL4Extension* ext)
{
    KeWaitForSingleObject(&ext->pnpSemaphore, Executive, KernelMode, FALSE, nullptr);
}
void ReleasePnpSemaphore(QnL4Extension* ext)
{
    KeReleaseSemaphore(&ext->pnpSemaphore, 0, 1, FALSE);
}

NTSTATUS QnL4_RegisterIf(QnL4Extension* ext, DEVICE_OBJECT* physicalDevice)
{
    const NTSTATUS status = IoRegisterDeviceInterface(physicalDevice, kQnL4InterfaceClass, &ext->link);
    if (!NT_SUCCESS(status))
        return status;
    return KhSetDeviceInterfaceValue(ext->link, "Unit", u"mtransk");
}

NTSTATUS QnL4_SetIf(QnL4Extension* ext, BOOLEAN enable)
{
    if (ext->link.empty())
        return STATUS_SUCCESS;
    const NTSTATUS status = IoSetDeviceInterfaceState(ext->link, enable);
    return status == kFrameNameExists ? STATUS_SUCCESS : status;
}

// The interface of a removed device names no unit any more.
void QnL4_ClearIf(QnL4Extension* ext)
{
    if (ext->link.empty())
        return;
    KhSetDeviceInterfaceValue(ext->link, "Unit", u"");
    ext->link.clear();
}

void QnL4_DeleteDevice(QnL4Extension* ext)
{
    DEVICE_OBJECT* device = ext->device;
    if (g_global == ext)
        g_global = nullptr;
    ext->~QnL4Extension();
    IoDeleteDevice(device);
}
} // namespace

NTSTATUS QnL4_CompleteRequest(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

namespace
{
LONG QnL4_IoIncrement(QnL4Extension* ext)
{
    return InterlockedIncrement(&ext->ioCount);
}

LONG QnL4_IoDecrement(QnL4Extension* ext)
{
    const LONG count = InterlockedDecrement(&ext->ioCount);
    if (count == 0)
        KeSetEvent(&ext->removeEvent, IO_NO_INCREMENT, FALSE);
    return count;
}

NTSTATUS QnL4_StartCompletion(DEVICE_OBJECT*, IRP* irp, PVOID event)
{
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    KeSetEvent(static_cast<KEVENT*>(event), IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS QnL4_StartDevice(IRP* irp, QnL4Extension* ext)
{
    if (ext->pnpState == 1)
    {
        QnL4_IoDecrement(ext);
        trc_driver_print("QnL4_StartDevice()", TRC_INFO, kTag, __FILE__, __LINE__, "device already started");
        return STATUS_SUCCESS;
    }
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &QnL4_StartCompletion, &done, TRUE, TRUE, TRUE);
    NTSTATUS status = IoCallDriver(ext->lower, irp);
    if (status == STATUS_PENDING)
    {
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        status = irp->IoStatus.Status;
    }
    if (NT_SUCCESS(status))
    {
        status = QnL4_SetIf(ext, TRUE);
        if (!NT_SUCCESS(status))
            status = QnL4_SetIf(ext, FALSE);
    }
    if (NT_SUCCESS(status))
    {
        ext->pnpState = 1;
        ext->stopPending = 0;
        ext->removed = false;
        ext->devicePowerState = PowerDeviceD0;
        ext->systemPowerState = PowerSystemWorking;
        POWER_STATE state{};
        state.DeviceState = PowerDeviceD0;
        PoSetPowerState(ext->device, DevicePowerState, state);
    }
    else
    {
        irp->IoStatus.Status = status;
        QnL4_IoDecrement(ext);
    }
    return status;
}

NTSTATUS QnL4_QueryStopRemove(IRP* irp, QnL4Extension* ext, UCHAR minor)
{
    if (ext->pnpState == 1)
        ext->pnpState = 2;
    (minor == IRP_MN_QUERY_REMOVE_DEVICE ? ext->removePending : ext->stopPending) = 1;
    const NTSTATUS status = Passthrough(ext, irp);
    QnL4_IoDecrement(ext);
    return status;
}

NTSTATUS QnL4_StopDevice(IRP* irp, QnL4Extension* ext)
{
    if (ext->pnpState != 0)
    {
        ext->pnpState = 0;
        QnL4_IoDecrement(ext);
    }
    irp->IoStatus.Status = STATUS_SUCCESS;
    const NTSTATUS status = Passthrough(ext, irp);
    QnL4_SetIf(ext, FALSE);
    QnL4_IoDecrement(ext);
    return status;
}

NTSTATUS QnL4_RemoveDevice(IRP* irp, QnL4Extension* ext)
{
    if (ext->pnpState == 1 || ext->pnpState == 2)
        QnL4_IoDecrement(ext);
    // The request's own count and the device's reference; then every request in progress
    // leaves before the device goes.
    InterlockedDecrement(&ext->ioCount);
    if (InterlockedDecrement(&ext->ioCount) != 0)
        KeWaitForSingleObject(&ext->removeEvent, Executive, KernelMode, FALSE, nullptr);
    ext->pnpState = 0;
    ext->removed = true;
    // Nobody waits for a notice from a device that has gone: every pending await ends.
    CancelAllAwaits();
    DEVICE_OBJECT* lower = ext->lower;
    const NTSTATUS status = Passthrough(ext, irp);
    trc_driver_print("QnL4_RemoveDevice()", TRC_INFO, kTag, __FILE__, __LINE__, "Close all L2-Connections...");
    if (g_userTable != nullptr)
    {
        for (LONG devId = 0; devId < QNL4_DEVICE_SLOTS; ++devId)
            L2DriverCloseObject(devId);
    }
    // The worker threads end before the mutexes they take go away.
    KillWorkerThreads();
    if (lower != nullptr)
        IoDetachDevice(lower);
    QnL4_SetIf(ext, FALSE);
    QnL4_ClearIf(ext);
    ReleasePnpSemaphore(ext);
    QnL4_DeleteDevice(ext);
    trc_driver_print("QnL4_RemoveDevice()", TRC_INFO, kTag, __FILE__, __LINE__, "Device gone.");
    return status;
}

} // namespace

NTSTATUS QnL4DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    QnL4Extension* ext = Extension(device);
    QnL4_IoIncrement(ext);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    NTSTATUS status = STATUS_SUCCESS;
    switch (minor)
    {
    case IRP_MN_START_DEVICE:
        TakePnpSemaphore(ext);
        status = QnL4_StartDevice(irp, ext);
        QnL4_CompleteRequest(irp, status, 0);
        ReleasePnpSemaphore(ext);
        return status;
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
        return QnL4_QueryStopRemove(irp, ext, minor);
    case IRP_MN_REMOVE_DEVICE:
        TakePnpSemaphore(ext);
        return QnL4_RemoveDevice(irp, ext);
    case IRP_MN_CANCEL_REMOVE_DEVICE:
        ext->removePending = 0;
        if (ext->pnpState != 0 && ext->stopPending == 0)
            ext->pnpState = 1;
        break;
    case IRP_MN_STOP_DEVICE:
        TakePnpSemaphore(ext);
        status = QnL4_StopDevice(irp, ext);
        ReleasePnpSemaphore(ext);
        return status;
    case IRP_MN_CANCEL_STOP_DEVICE:
        ext->stopPending = 0;
        if (ext->pnpState != 0 && ext->removePending == 0)
            ext->pnpState = 1;
        break;
    case IRP_MN_QUERY_DEVICE_RELATIONS:
    {
        static const char* const kRelations[] = {"BusRelations", "EjectionRelations", "PowerRelations",
                                                 "RemovalRelations", "TargetDeviceRelation"};
        const ULONG type = IoGetCurrentIrpStackLocation(irp)->Parameters.QueryDeviceRelations.Type;
        trc_driver_print("QnL4DispatchPnp()", TRC_INFO, kTag, __FILE__, __LINE__, "QUERY_DEVICE_RELATION: %s",
                         type < 5 ? kRelations[type] : "unknown");
        break;
    }
    case IRP_MN_SURPRISE_REMOVAL:
        // Device controls are refused from now on and every pending await ends.
        ext->removed = true;
        CancelAllAwaits();
        QnL4_SetIf(ext, FALSE);
        break;
    default:
        trc_driver_print("QnL4DispatchPnp()", TRC_INFO, kTag, __FILE__, __LINE__, "Other PnP request: 0x%02x", minor);
        break;
    }
    status = Passthrough(ext, irp);
    QnL4_IoDecrement(ext);
    return status;
}

namespace
{
NTSTATUS QnL4_PassDownPower(QnL4Extension* ext, IRP* irp)
{
    PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(ext->lower, irp);
}

NTSTATUS QnL4_QueryPowerState(DEVICE_OBJECT* device, IRP* irp)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    PoStartNextPowerIrp(irp);
    IoCopyCurrentIrpStackLocationToNext(irp);
    return PoCallDriver(Extension(device)->lower, irp);
}

void QnL4_PowerCallback(DEVICE_OBJECT* device, UCHAR, POWER_STATE, PVOID systemIrp, IO_STATUS_BLOCK* ioStatus)
{
    auto* irp = static_cast<IRP*>(systemIrp);
    PoStartNextPowerIrp(irp);
    irp->IoStatus.Status = ioStatus->Status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    ReleasePnpSemaphore(Extension(device));
}

NTSTATUS QnL4_PowerCompletionRoutine(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* ext = static_cast<QnL4Extension*>(context);
    if (ext->powerType == DevicePowerState)
    {
        // Coming up: the power manager learns the new state once the lower stack is up.
        if (ext->newDeviceState != ext->devicePowerState && NT_SUCCESS(irp->IoStatus.Status) &&
            ext->devicePowerState != PowerDeviceD0)
        {
            POWER_STATE state{};
            state.DeviceState = ext->newDeviceState;
            PoSetPowerState(ext->device, DevicePowerState, state);
            ext->devicePowerState = ext->newDeviceState;
        }
        PoStartNextPowerIrp(irp);
        return STATUS_SUCCESS;
    }
    POWER_STATE wanted{};
    wanted.DeviceState = ext->newSystemState == PowerSystemWorking ? PowerDeviceD0 : PowerDeviceD3;
    ext->systemPowerState = ext->newSystemState;
    const NTSTATUS requested =
        PoRequestPowerIrp(ext->device, IRP_MN_SET_POWER, wanted, &QnL4_PowerCallback, irp, nullptr);
    if (requested != STATUS_PENDING)
    {
        // No device request can follow: the system request ends with that failure.
        PoStartNextPowerIrp(irp);
        irp->IoStatus.Status = requested;
        ReleasePnpSemaphore(ext);
        return STATUS_SUCCESS;
    }
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS QnL4_SetPowerState(DEVICE_OBJECT* device, IRP* irp)
{
    QnL4Extension* ext = Extension(device);
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    ext->powerType = stack->Parameters.Power.Type;
    if (ext->powerType == SystemPowerState)
    {
        if (ext->pnpState == 0)
        {
            PoStartNextPowerIrp(irp);
            QnL4_CompleteRequest(irp, STATUS_DELETE_PENDING, 0);
            ReleasePnpSemaphore(ext);
            return STATUS_DELETE_PENDING;
        }
        ext->newSystemState = stack->Parameters.Power.State.SystemState;
    }
    else
    {
        ext->newDeviceState = stack->Parameters.Power.State.DeviceState;
        // Going down: the power manager learns the new state before the lower stack does.
        if (ext->devicePowerState == PowerDeviceD0 && ext->newDeviceState != PowerDeviceD0)
        {
            PoSetPowerState(ext->device, DevicePowerState, stack->Parameters.Power.State);
            ext->devicePowerState = ext->newDeviceState;
        }
    }
    IoMarkIrpPending(irp);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &QnL4_PowerCompletionRoutine, ext, TRUE, TRUE, TRUE);
    PoCallDriver(ext->lower, irp);
    return STATUS_PENDING;
}

} // namespace

NTSTATUS QnL4DispatchPower(DEVICE_OBJECT* device, IRP* irp)
{
    QnL4Extension* ext = Extension(device);
    QnL4_IoIncrement(ext);
    if (ext->removed)
    {
        QnL4_IoDecrement(ext);
        PoStartNextPowerIrp(irp);
        return QnL4_CompleteRequest(irp, STATUS_DELETE_PENDING, 0);
    }
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    NTSTATUS status = STATUS_SUCCESS;
    switch (stack->MinorFunction)
    {
    case IRP_MN_QUERY_POWER:
        status = QnL4_QueryPowerState(device, irp);
        break;
    case IRP_MN_SET_POWER:
        if (stack->Parameters.Power.Type == SystemPowerState)
            TakePnpSemaphore(ext);
        status = QnL4_SetPowerState(device, irp);
        break;
    default:
        status = QnL4_PassDownPower(ext, irp);
        break;
    }
    QnL4_IoDecrement(ext);
    return status;
}

NTSTATUS QnL4DispatchWmi(DEVICE_OBJECT* device, IRP* irp)
{
    QnL4Extension* ext = Extension(device);
    if (ext->removed)
    {
        trc_driver_print("QnL4DispatchWmi()", TRC_INFO, kTag, __FILE__, __LINE__, "WMI request after removal");
        return QnL4_CompleteRequest(irp, STATUS_DELETE_PENDING, 0);
    }
    QnL4_IoIncrement(ext);
    const NTSTATUS status = Passthrough(ext, irp);
    QnL4_IoDecrement(ext);
    return status;
}

void OsDisarmRecovery()
{
    t_armed = 0;
}

void OsTakeCallback()
{
    TakeCallback();
}
void OsReleaseCallback()
{
    ReleaseCallback();
}
bool OsInProtocolWork()
{
    return g_inProtocolWork;
}
void OsSetInProtocolWork(bool working)
{
    g_inProtocolWork = working;
}

bool OsRunArmed(void (*call)(void* context), void* context)
{
    return Armed([&] { call(context); });
}

void OsDelay(ULONG milliseconds)
{
    LARGE_INTEGER interval;
    interval.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
}

void OsAnsiToUnicode(std::u16string* destination, const char* text)
{
    destination->clear();
    for (; *text != 0; ++text)
        destination->push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}

void OsWriteErrorLog(const char* text)
{
    std::u16string wide;
    OsAnsiToUnicode(&wide, text);
    // The size is computed in full and capped at the largest entry; the text is cut to fit.
    const ULONG full = ERROR_LOG_HEADER_SIZE + static_cast<ULONG>(wide.size()) * 2 + 2;
    const ULONG size = std::min(full, ERROR_LOG_MAXIMUM_SIZE);
    IO_ERROR_LOG_PACKET* entry = IoAllocateErrorLogEntry(size);
    if (entry == nullptr)
        return;
    const size_t characters = (size - ERROR_LOG_HEADER_SIZE - 2) / 2;
    entry->ErrorCode = static_cast<NTSTATUS>(0xC0000000u);
    entry->NumberOfStrings = 1;
    entry->StringOffset = ERROR_LOG_HEADER_SIZE;
    for (size_t i = 0; i < characters; ++i)
    {
        entry->data[2 * i] = static_cast<BYTE>(wide[i] & 0xFF);
        entry->data[2 * i + 1] = static_cast<BYTE>(wide[i] >> 8);
    }
    IoWriteErrorLogEntry(entry);
}

bool RegInitKey(const std::u16string& name, UserInfo* user)
{
    if (name.empty())
        return false;
    OsAnsiToUnicode(&user->registryPath, kLogDevicesPath);
    user->registryPath += u"\\" + name;
    return true;
}

void RegClearKey(UserInfo* user)
{
    user->registryPath.clear();
}

void QnL4SetLibrary(const TRAN_LIBRARY& library)
{
    g_library = library;
}

ULONG OsReadFlags()
{
    std::u16string text;
    ULONG flags = 0;
    if (NT_SUCCESS(KhRegQueryString("\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\mtransk", "flags", &text)))
    {
        std::string narrow(text.begin(), text.end());
        flags = static_cast<ULONG>(std::strtoul(narrow.c_str(), nullptr, 0));
    }
    return flags;
}

NTSTATUS QnL4DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    // A driver that starts is not in the fatal state of an earlier run.
    g_fatal = false;
    g_flags = OsReadFlags();
    trc_driver_init(registryPath);
    TrcSetObjects(driver, nullptr);
    g_inProtocolWork = false;
    trc_driver_print("DriverEntry()", TRC_INFO, kTag, __FILE__, __LINE__,
                     "mtransk: multipoint transport driver, flags=0x%x", g_flags);
    driver->MajorFunction[IRP_MJ_CREATE] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &QnL4DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &QnL4DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &QnL4DispatchWmi;
    driver->DriverExtension->AddDevice = &QnL4AddDevice;
    driver->DriverUnload = &QnL4Unload;
    return STATUS_SUCCESS;
}

NTSTATUS QnL4AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    // A driver in the fatal state makes no device.
    if (g_fatal)
        return STATUS_SUCCESS;
    DEVICE_OBJECT* device = nullptr;
    const NTSTATUS status =
        IoCreateDevice(driver, sizeof(QnL4Extension), nullptr, 0x8801, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
    {
        trc_driver_print("QnL4AddDevice()", TRC_ERROR, kTag, __FILE__, __LINE__, "Error creating Device.");
        return status;
    }
    auto* ext = new (device->DeviceExtension) QnL4Extension;
    ext->device = device;
    const NTSTATUS registered = QnL4_RegisterIf(ext, physicalDevice);
    if (!NT_SUCCESS(registered))
    {
        QnL4_DeleteDevice(ext);
        return registered;
    }
    KeInitializeMutex(&ext->MxGlobal, 1);
    KeInitializeMutex(&ext->MxCallback, 2);
    KeInitializeEvent(&ext->removeEvent, NotificationEvent, TRUE);
    KeInitializeSemaphore(&ext->pnpSemaphore, 1, 1);
    ext->lower = IoAttachDeviceToDeviceStack(device, physicalDevice);
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    device->Flags |= DO_POWER_PAGABLE | DO_BUFFERED_IO;
    // Only the first device serves; a later one is attached and left idle.
    if (g_global != nullptr)
        return STATUS_SUCCESS;
    g_global = ext;
    const NTSTATUS started = InitializeWorkerThreads();
    if (!NT_SUCCESS(started))
    {
        KillWorkerThreads();
        g_global = nullptr;
        if (ext->lower != nullptr)
            IoDetachDevice(ext->lower);
        QnL4_ClearIf(ext);
        QnL4_DeleteDevice(ext);
        return started;
    }
    TrcSetObjects(driver, device);
    return STATUS_SUCCESS;
}

namespace
{
NTSTATUS QnL4DispatchRequest(DEVICE_OBJECT* device, IRP* irp);
}

NTSTATUS QnL4Dispatch(DEVICE_OBJECT* device, IRP* irp)
{
    const IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    trc_driver_print(
        "QnL4Dispatch()", TRC_ENTRY, kTag, __FILE__, __LINE__, "enter, major=0x%02x code=0x%08x", stack->MajorFunction,
        stack->MajorFunction == IRP_MJ_DEVICE_CONTROL ? stack->Parameters.DeviceIoControl.IoControlCode : 0);
    const NTSTATUS status = QnL4DispatchRequest(device, irp);
    trc_driver_print("QnL4Dispatch()", TRC_ENTRY, kTag, __FILE__, __LINE__, "leave, status=0x%08x",
                     static_cast<unsigned>(status));
    return status;
}

namespace
{
NTSTATUS QnL4DispatchRequest(DEVICE_OBJECT* device, IRP* irp)
{
    irp->IoStatus.Information = 0;
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        return QnL4Create(irp, stack);
    case IRP_MJ_CLEANUP:
        return QnL4Cleanup(irp, stack);
    case IRP_MJ_CLOSE:
        return QnL4Close(irp, stack);
    case IRP_MJ_PNP:
        return QnL4DispatchPnp(device, irp);
    case IRP_MJ_POWER:
        return QnL4DispatchPower(device, irp);
    case IRP_MJ_SYSTEM_CONTROL:
        return QnL4DispatchWmi(device, irp);
    case IRP_MJ_DEVICE_CONTROL:
        break;
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
    if (static_cast<QnL4Extension*>(device->DeviceExtension)->removed)
        return Complete(irp, STATUS_DELETE_PENDING, 0);
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case SCP_OPEN_CODE:
    case SCP_OPEN_ASYNC_CODE:
        return QnL4ScpOpen(irp, stack);
    case SCP_SEND_CODE:
        return QnL4ScpSend(irp, stack);
    case SCP_RECEIVE_CODE:
        return QnL4ScpReceive(irp, stack);
    case SCP_AWAIT_VARNE_MSG_CODE:
        return QnL4AwaitVarneMessage(irp, stack);
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}
} // namespace

void QnL4Unload(DRIVER_OBJECT*)
{
    // The device has gone with its removal: nothing is left to release.
    trc_driver_print("Unload()", TRC_INFO, kTag, __FILE__, __LINE__, "...done");
}

UserTable* OsGetUserTable()
{
    if (g_userTable == nullptr)
        OsFatalError(__FILE__, __LINE__, 0, 0);
    return g_userTable;
}

void OsEvent(UCHAR channelId, ULONG event, LONG result)
{
    UserTable* table = OsGetUserTable();
    UserInfo* user = table != nullptr ? table->users[channelId] : nullptr;
    if (user == nullptr || user->postedEvent != 0)
    {
        OsFatalError(__FILE__, __LINE__, channelId, event);
        return;
    }
    user->postedEvent = event;
    user->postedResult = result;
    KeSetEvent(&user->event, IO_NO_INCREMENT, FALSE);
}

namespace
{
// An event that is not the awaited one: the handshake is broken and the driver stops
// calling the library.
void ReportForeignEvent(ULONG awaited, ULONG posted)
{
    char line[96];
    std::snprintf(line, sizeof(line), "\r\nFataler Fehler in OsWaitForEvent(): evt=%u, current_event=%u\r\n", awaited,
                  posted);
    OutputDebugStringA(line);
    g_fatal = true;
}
} // namespace

LONG OsWaitForEvent(UserInfo* user, ULONG event)
{
    if (user->postedEvent != 0 && user->postedEvent != event)
        ReportForeignEvent(event, user->postedEvent);
    g_inProtocolWork = false;
    ReleaseCallback();
    LARGE_INTEGER slice;
    slice.QuadPart = -20000000;
    while (KeWaitForSingleObject(&user->event, Executive, KernelMode, FALSE, &slice) == STATUS_TIMEOUT)
    {
        if (g_fatal)
            break;
    }
    KeClearEvent(&user->event);
    TakeCallback();
    g_inProtocolWork = true;
    if (!g_fatal && user->postedEvent != event)
        ReportForeignEvent(event, user->postedEvent);
    user->postedEvent = 0;
    return user->postedResult;
}

void OsFatalError(const char* file, int line, ULONG parameter1, ULONG parameter2)
{
    const size_t length = std::strlen(file);
    const char* tail = length > 12 ? file + length - 12 : file;
    char text[160];
    OutputDebugStringA("\r\nFATAL ERROR in mtransk.SYS\r\n");
    std::snprintf(text, sizeof(text), "mtrans: %s\r\n", tail);
    OutputDebugStringA(text);
    std::snprintf(text, sizeof(text), "mtrans: line_nr=%d par1=0x%x par2=0x%x\r\n", line, parameter1, parameter2);
    OutputDebugStringA(text);
    std::snprintf(text, sizeof(text), "FATAL: %s, %d, %u, %u", tail, line, parameter1, parameter2);
    // Switch word 1: the developer's debugger takes over and the caller goes on.
    if ((g_flags & 3) == 1)
        return;
    g_fatal = true;
    OsWriteErrorLog(text);
    // Switch word 3: the thread that found the fault stays where it is, for ever.
    if ((g_flags & 3) == 3)
    {
        LARGE_INTEGER step;
        step.QuadPart = -100000; // 10 ms
        KhSleepForever(&step);
    }
    // The work in hand is abandoned at the recovery point; users waiting for notices are
    // woken so that they see their requests fail. Bit 1 of the switch word asks for the stop
    // even where a recovery point is armed.
    if (t_armed > 0 && (g_flags & 2) == 0)
    {
        if (g_userTable != nullptr)
        {
            for (int slot = 0; slot < QNL4_USER_SLOTS; ++slot)
            {
                if (g_userTable->users[slot] != nullptr)
                    signal_l4_ready(static_cast<UCHAR>(slot));
            }
        }
        throw QnL4Fatal{};
    }
    // No way back: the broken invariant stops the system. The first parameter is the four
    // characters of the file name that begin seven before its end ("_qnl" of "sys_qnl4.c").
    ULONG fileWord = 0;
    if (length >= 7)
    {
        for (int i = 3; i >= 0; --i)
            fileWord = (fileWord << 8) | static_cast<unsigned char>(file[length - 7 + static_cast<size_t>(i)]);
    }
    KeBugCheckEx(0xE0240267u, fileWord, static_cast<ULONG_PTR>(line), parameter1, parameter2);
}

bool QnL4FatalState()
{
    return g_fatal;
}

void signal_l4_ready(UCHAR channelId)
{
    if (g_userTable == nullptr || channelId >= QNL4_USER_SLOTS || g_userTable->users[channelId] == nullptr)
    {
        trc_driver_print("signal_l4_ready()", TRC_WARNING, kTag, __FILE__, __LINE__, "YOU GAVE ME NO USER INFO!");
        return;
    }
    UserInfo* user = g_userTable->users[channelId];
    // The caller usually holds MxCallback already; its owner takes it again.
    if (g_global != nullptr)
        TakeCallback();
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IRP* taken = nullptr;
    if (user->pendingFlag != 0)
    {
        taken = user->pendingAwait;
        user->pendingAwait = nullptr;
        user->pendingFlag = 0;
        IoSetCancelRoutine(taken, nullptr);
    }
    else
    {
        ++user->noticesToReport;
    }
    IoReleaseCancelSpinLock(irql);
    if (taken != nullptr)
        trc_driver_print("signal_l4_ready()", TRC_DETAIL, kTag, __FILE__, __LINE__, "complete async IRP(=0x%x) NOW!",
                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(taken)));
    else
        trc_driver_print("signal_l4_ready()", TRC_DETAIL, kTag, __FILE__, __LINE__, "User=0x%x: no pending IRP",
                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(user)));
    if (g_global != nullptr)
        ReleaseCallback();
    if (taken != nullptr)
        Complete(taken, STATUS_SUCCESS, 0);
}
