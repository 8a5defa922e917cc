// The node naming driver's shell: entry, device and interface, the per-user records, the
// four served device controls, the binding of the link-layer driver, the calls into it with
// the completion of held requests, the global mutex, the timer slots with their threads and
// the completion thread.
#include <nodenamek/NodeName.h>

#include <kernel/ExPool.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace nodenamek
{
namespace
{
constexpr char kShellTag[] = "****T";
constexpr ULONG kNnPoolTag = PoolTag('W', 'd', 'm', ' ');
constexpr NTSTATUS STATUS_NO_MEMORY_NN = static_cast<NTSTATUS>(0xC0000017u);
constexpr NTSTATUS STATUS_SHARED_IRQ_BUSY_NN = static_cast<NTSTATUS>(0xC000016Cu);
constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;
constexpr ULONG L2_RETURNED_NN = 0x800000D7;
constexpr char kLogDevicesPrefix[] = "\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogDevices\\";

// Prints when both the level and the NT layer are enabled, and evaluates the arguments in that
// case alone. The do-while form makes it a single statement, which the unbraced else in QnL4Close
// relies on.
#define NN_TRACE(level, function, ...)                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_NT_LAYER) != 0)                                         \
            trc_driver_print(function, level, kShellTag, "nodename", __LINE__, __VA_ARGS__);                           \
    } while (0)

// Carries a confirmation from a raised interrupt level to the completion thread, which frees it
// after use.
struct NnCompletion
{
    NnCompletion* next = nullptr;
    L2Callback callback = nullptr;
    BYTE* apb = nullptr;
};

// Lives in the device extension. It is built with placement new and needs an explicit destructor
// call, because IoDeleteDevice releases the memory without running one.
struct LDI
{
    DEVICE_OBJECT* self = nullptr;
    DEVICE_OBJECT* lower = nullptr;
    std::u16string link;
    ULONG pnp_state = 0;
    ULONG removed = 0;
    std::atomic<LONG> io_count{1};
    // Serialises the channel, the engine and the timers. A kernel mutex may be taken again by its
    // owner, which the timer calls made from within callbacks depend on.
    KMUTEX MxGlobal;
    KMUTEX second;
    TimerSlot slots[4];
    // Tells KillWorkerThreads whether all four timer threads exist; completion_started does the
    // same for the completion thread.
    BYTE timers_started = 0;
    KSPIN_LOCK completion_lock;
    NnCompletion* head = nullptr;
    NnCompletion* tail = nullptr;
    KSEMAPHORE completion_sem;
    HANDLE_THREAD completion_thread = nullptr;
    // Setting it to 0 makes the thread empty its queue and end at the next wake-up.
    std::atomic<BYTE> completion_running{0};
    BYTE completion_started = 0;
};

// The binding to the link-layer driver. A use count of 0 means that the entry is free.
struct TranDevNn
{
    WORD use_count = 0;
    char16_t name[16] = {};
    FILE_OBJECT* file = nullptr;
    DEVICE_OBJECT* device = nullptr;
};

// The first device added. Later devices join their stacks but own no threads and no channel.
LDI* g_global = nullptr;
TranDevNn L2DriverTable;
std::string g_RegPath;
bool g_regPathSet = false;
// Shared by the timer threads: once it is 0, their loops end.
std::atomic<BYTE> g_timerRun{1};
// Held requests and the callbacks their completions go to.
std::mutex g_callbacksLock;
std::map<BYTE*, L2Callback> g_callbacks;

// The IRP must not be touched after IoCompleteRequest, so the status comes back from the
// parameter.
NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// The per-open record sits in FsContext from create to close; null means there is none.
UserTransportInfo* UserOf(IRP* irp)
{
    FILE_OBJECT* file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    return file != nullptr ? static_cast<UserTransportInfo*>(file->FsContext) : nullptr;
}

// Needs a non-null g_global and waits without limit, so it must run at passive level. Each call
// needs its own ReleaseGlobal.
void TakeGlobal()
{
    KeWaitForSingleObject(&g_global->MxGlobal, Executive, KernelMode, FALSE, nullptr);
}
void ReleaseGlobal()
{
    KeReleaseMutex(&g_global->MxGlobal, FALSE);
}

// Reads byte by byte, lowest first, so alignment does not matter: 78 56 34 12 gives 0x12345678.
ULONG Get32(const BYTE* p, ULONG at)
{
    return static_cast<ULONG>(p[at]) | static_cast<ULONG>(p[at + 1]) << 8 | static_cast<ULONG>(p[at + 2]) << 16 |
           static_cast<ULONG>(p[at + 3]) << 24;
}
void Put32(BYTE* p, ULONG at, ULONG v)
{
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Characters from 0x100 upwards become a question mark.
std::string NarrowNn(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return out;
}

// Selects the key that read_reg uses; QnL4ScpOpen sets it before LoadL2 and clears it after the
// open.
void RegInitKey(const std::u16string& name)
{
    g_RegPath = std::string(kLogDevicesPrefix) + NarrowNn(name);
    g_regPathSet = true;
}

void RegClearKey()
{
    g_RegPath.clear();
    g_regPathSet = false;
}

// Zeroes the buffer and copies at most size bytes without adding a terminator, so a caller that
// needs one keeps an extra byte. A missing or empty value counts as failure.
bool read_reg(const char* value, char* buffer, ULONG size)
{
    std::memset(buffer, 0, size);
    if (!g_regPathSet)
        return false;
    std::u16string text;
    if (!NT_SUCCESS(KhRegQueryString(g_RegPath, value, &text)) || text.empty())
        return false;
    const std::string ansi = NarrowNn(text.substr(0, 256));
    std::memcpy(buffer, ansi.data(), std::min<size_t>(ansi.size(), size));
    return true;
}

// Binds the link-layer driver named in the registry, or raises the use count when it is bound
// already. On -1, result holds the code for the user.
LONG LoadL2(ULONG* result)
{
    // One byte more than read_reg may fill, so the text stays terminated.
    char name[17] = {};
    *result = NN_RESULT | NN_NO_L2;
    // The second value name is tried when the first yields nothing.
    if (!read_reg("Unit", name, 16) && !read_reg("L2DRIVER", name, 16))
        return -1;
    // Lowers the case and cuts at the first dot, which becomes a 1: L2A.B turns into l2a1.
    for (int i = 0; i < 16; ++i)
    {
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
        if (name[i] == '.')
        {
            name[i] = '1';
            std::memset(name + i + 1, 0, 16 - i - 1);
            break;
        }
    }
    const std::u16string wanted(name, name + std::strlen(name));
    // There is one entry, so a name that does not match the bound one is refused.
    if (L2DriverTable.use_count != 0)
    {
        if (std::equal(wanted.begin(), wanted.end(), L2DriverTable.name))
        {
            ++L2DriverTable.use_count;
            *result = 0;
            return 0;
        }
        NN_TRACE(TRC_WARNING, "LoadL2()", "TRANDEV-Array: no free entry.");
        return -1;
    }
    // The entry is claimed before the search; the failure paths below reset it.
    L2DriverTable.use_count = 1;
    std::copy(wanted.begin(), wanted.end(), L2DriverTable.name);
    const std::u16string* match = nullptr;
    const std::vector<std::u16string> links = IoGetDeviceInterfaces(kDpL2Class);
    for (const std::u16string& link : links)
    {
        std::u16string unit;
        if (!NT_SUCCESS(KhQueryDeviceInterfaceValue(link, "Unit", &unit)) || unit.size() > 12)
            continue;
        // Compares no further than the interface's unit name, so unit l2a matches the wanted l2a1.
        // Setting bit 0x20 folds the case of letters.
        bool same = unit.size() <= wanted.size();
        for (size_t i = 0; same && i < unit.size(); ++i)
            same = (unit[i] | 0x20) == (wanted[i] | 0x20);
        if (same)
        {
            // Points into links, which therefore has to outlive the open below.
            match = &link;
            break;
        }
    }
    if (match == nullptr)
    {
        NN_TRACE(TRC_WARNING, "LoadL2()", "Symbolic Link not found!");
        L2DriverTable = TranDevNn{};
        return -1;
    }
    FILE_OBJECT* file = nullptr;
    const NTSTATUS status = KhOpenDeviceInterface(*match, KernelMode, &file);
    if (!NT_SUCCESS(status))
    {
        L2DriverTable = TranDevNn{};
        // Two failures have codes of their own; others keep the NN_NO_L2 set at the start.
        if (status == STATUS_NO_MEMORY_NN)
            *result = NN_RESULT | 0x315;
        else if (status == STATUS_SHARED_IRQ_BUSY_NN)
            *result = NN_RESULT | 0x318;
        return -1;
    }
    L2DriverTable.file = file;
    L2DriverTable.device = file->DeviceObject;
    *result = 0;
    return 0;
}

// Sends a control to the link layer and waits for its end, with one buffer for input and output.
// The I/O manager frees an IRP built this way, so it is not freed here.
NTSTATUS SyncCallL2(ULONG code, void* buffer, ULONG length)
{
    if (L2DriverTable.device == nullptr)
        return STATUS_NO_SUCH_DEVICE;
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    IRP* irp = IoBuildDeviceIoControlRequest(code, L2DriverTable.device, buffer, length, buffer, length, FALSE, &done,
                                             &status);
    if (irp == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The lower driver recognises the opened instance by its file object, which the build call
    // does not fill in.
    IoGetNextIrpStackLocation(irp)->FileObject = L2DriverTable.file;
    NTSTATUS result = IoCallDriver(L2DriverTable.device, irp);
    if (result < 0)
        return result;
    // The status block and the event live on this stack, so the function must not return while the
    // request is pending.
    KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return status.Status;
}

// Link-layer callbacks run through here, so channel and engine code finds the global mutex held.
void CompletionHelper(L2Callback callback, BYTE* apb)
{
    TakeGlobal();
    callback(apb);
    ReleaseGlobal();
}

// Looks up and removes in one locked step, so a registration is handed out once.
L2Callback TakeCallback(BYTE* apb)
{
    std::lock_guard<std::mutex> hold(g_callbacksLock);
    auto found = g_callbacks.find(apb);
    if (found == g_callbacks.end())
        return nullptr;
    L2Callback callback = found->second;
    g_callbacks.erase(found);
    return callback;
}

// Reads the link layer's record: the second word gives the block, the fourth the result. The
// callback runs here at passive level and goes through the queue otherwise.
NTSTATUS QnL4Completion(DEVICE_OBJECT*, IRP* irp, PVOID)
{
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const NTSTATUS status = irp->IoStatus.Status;
    BYTE* apb = buffer != nullptr ? static_cast<BYTE*>(LowMemoryArena::Pointer(Get32(buffer, 4), 29)) : nullptr;
    // Taken before the status is checked, so a failed request leaves no registration behind.
    L2Callback callback = apb != nullptr ? TakeCallback(apb) : nullptr;
    if ((status < 0 && status != STATUS_CANCELLED) || buffer == nullptr)
        return status;
    ULONG word = Get32(buffer, 12);
    // For a cancelled request the word is turned round: 0 becomes L2_RETURNED_NN and suppresses
    // the callback, while another value such as 5 becomes 0 and lets it run.
    if (status == STATUS_CANCELLED && word != L2_RETURNED_NN)
        word = word != 0 ? 0 : L2_RETURNED_NN;
    if (word != 0 || callback == nullptr || g_global == nullptr)
        return STATUS_SUCCESS;
    // The callback needs the global mutex, and waiting for that is not allowed at a raised level.
    if (KeGetCurrentIrql() == PASSIVE_LEVEL)
    {
        CompletionHelper(callback, apb);
        return STATUS_SUCCESS;
    }
    auto* element = static_cast<NnCompletion*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(NnCompletion), kNnPoolTag));
    if (element == nullptr)
        return STATUS_SUCCESS;
    *element = NnCompletion{nullptr, callback, apb};
    KIRQL irql;
    // Appends at the tail, or at the head when the queue is empty, so confirmations keep their
    // order.
    KeAcquireSpinLock(&g_global->completion_lock, &irql);
    (g_global->tail != nullptr ? g_global->tail->next : g_global->head) = element;
    g_global->tail = element;
    KeReleaseSpinLock(&g_global->completion_lock, irql);
    // One release per element, matching the single element that T_Completion takes per wake-up.
    KeReleaseSemaphore(&g_global->completion_sem, 0, 1, FALSE);
    return STATUS_SUCCESS;
}

// The driver allocated both the IRP and its record, so they are freed here; the return value keeps
// the I/O manager from going on with the freed IRP.
NTSTATUS AsyncDoneNn(DEVICE_OBJECT* device, IRP* irp, PVOID context)
{
    QnL4Completion(device, irp, context);
    ExFreePool(irp->AssociatedIrp.SystemBuffer);
    IoFreeIrp(irp);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NnCompletion* TakeQueued()
{
    KIRQL irql;
    KeAcquireSpinLock(&g_global->completion_lock, &irql);
    NnCompletion* element = g_global->head;
    if (element != nullptr)
    {
        g_global->head = element->next;
        // Without this the next append would write into the element just removed.
        if (g_global->head == nullptr)
            g_global->tail = nullptr;
    }
    KeReleaseSpinLock(&g_global->completion_lock, irql);
    return element;
}

// Calls one queued callback per wake-up. On the stop signal the remaining elements are freed
// without being called.
void T_Completion(PVOID context)
{
    auto* ldi = static_cast<LDI*>(context);
    for (;;)
    {
        KeWaitForSingleObject(&ldi->completion_sem, Executive, KernelMode, FALSE, nullptr);
        if (ldi->completion_running == 0)
        {
            while (NnCompletion* element = TakeQueued())
                ExFreePool(element);
            return;
        }
        if (NnCompletion* element = TakeQueued())
        {
            CompletionHelper(element->callback, element->apb);
            ExFreePool(element);
        }
    }
}

// Runs at dispatch level, where callbacks must not run, so it wakes the slot's thread. Skipping a
// semaphore that is already signalled leaves room below its limit of 2 for StopSlot.
void TimerDpc(KDPC*, PVOID context, PVOID, PVOID)
{
    auto* slot = static_cast<TimerSlot*>(context);
    if (KeReadStateSemaphore(&slot->semaphore) == 0)
        KeReleaseSemaphore(&slot->semaphore, 0, 1, FALSE);
}

// Each slot has a thread of this kind, which runs the expired callback under the global mutex.
void T_TimeCop(PVOID context)
{
    auto* slot = static_cast<TimerSlot*>(context);
    while (g_timerRun != 0)
    {
        KeWaitForSingleObject(&slot->semaphore, Executive, KernelMode, FALSE, nullptr);
        // StopSlot clears this field; the shared flag then makes the other timer threads leave
        // their loops too.
        if (slot->installed == 0)
        {
            g_timerRun = 0;
            break;
        }
        TakeGlobal();
        // The slot is free again before its callback runs (the callback may start it anew).
        TimerCallback callback = slot->callback;
        PVOID argument = slot->context;
        // A timer cancelled after its DPC ran has time 0 by now, so its callback is skipped.
        const bool armed = slot->time != 0;
        slot->time = 0;
        if (armed && callback != nullptr)
            callback(argument);
        ReleaseGlobal();
    }
}

// The caller must not hold the global mutex: the thread may be waiting for it, and the wait below
// would not end.
void StopSlot(TimerSlot& slot)
{
    KeCancelTimer(&slot.timer);
    // Cleared before the release, so the woken thread sees the stop and does not take it for an
    // expiry.
    slot.installed = 0;
    KeReleaseSemaphore(&slot.semaphore, 0, 1, FALSE);
    KhWaitForThread(slot.thread, nullptr);
    KhCloseThread(slot.thread);
    slot.thread = nullptr;
}

// Starts four timer threads and the completion thread. After a failure the caller still runs
// KillWorkerThreads, which stops what the flags show as started.
NTSTATUS InitializeWorkerThreads(LDI* ldi)
{
    g_timerRun = 1;
    for (int i = 0; i < 4; ++i)
    {
        TimerSlot& slot = ldi->slots[i];
        // Counted from 1, because 0 tells callers of drx_start_timer that no slot was free.
        slot.number = static_cast<WORD>(i + 1);
        KeInitializeSemaphore(&slot.semaphore, 0, 2);
        KeInitializeDpc(&slot.dpc, &TimerDpc, &slot);
        KeInitializeTimer(&slot.timer);
        // Must be set before the thread starts, which would take 0 as the order to stop.
        slot.installed = 1;
        const NTSTATUS status = PsCreateSystemThread(&slot.thread, &T_TimeCop, &slot);
        if (!NT_SUCCESS(status))
        {
            slot.installed = 0;
            NN_TRACE(TRC_ERROR, "InitializeWorkerThreads()", "COULD NOT CREATE TIMER THREAD %d (Status=0x%08x)!", i + 1,
                     static_cast<unsigned>(status));
            // Stops the threads already running, since timers_started is not set yet and
            // KillWorkerThreads would pass them over.
            for (int j = i - 1; j >= 0; --j)
                StopSlot(ldi->slots[j]);
            return status;
        }
        KeSetPriorityThread(slot.thread, 31);
    }
    ldi->timers_started = 1;
    KeInitializeSpinLock(&ldi->completion_lock);
    KeInitializeSemaphore(&ldi->completion_sem, 0, 0x7FFFFFFF);
    ldi->completion_running = 1;
    const NTSTATUS status = PsCreateSystemThread(&ldi->completion_thread, &T_Completion, ldi);
    // The timer threads keep running here; timers_started lets the caller's KillWorkerThreads end
    // them.
    if (!NT_SUCCESS(status))
    {
        ldi->completion_running = 0;
        NN_TRACE(TRC_ERROR, "InitializeWorkerThreads()", "COULD NOT CREATE COMPLETION THREAD (Status=0x%08x)!",
                 static_cast<unsigned>(status));
        return status;
    }
    KeSetPriorityThread(ldi->completion_thread, 31);
    ldi->completion_started = 1;
    return STATUS_SUCCESS;
}

// Can follow a partial start or a second call, as the flags select what has to be stopped.
void KillWorkerThreads(LDI* ldi)
{
    if (ldi->timers_started != 0)
    {
        for (TimerSlot& slot : ldi->slots)
            StopSlot(slot);
        ldi->timers_started = 0;
    }
    if (ldi->completion_started != 0)
    {
        // Cleared before the wake-up, so that the thread finds the stop order.
        ldi->completion_running = 0;
        KeReleaseSemaphore(&ldi->completion_sem, 0, 1, FALSE);
        KhWaitForThread(ldi->completion_thread, nullptr);
        KhCloseThread(ldi->completion_thread);
        ldi->completion_started = 0;
    }
}

// The input is the profile name in UTF-16. The first four output bytes carry the handle or an
// error code, and a failed open still completes the IRP with success.
NTSTATUS QnL4ScpOpen(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserTransportInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG input = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG output = stack->Parameters.DeviceIoControl.OutputBufferLength;
    if (buffer == nullptr || output < 4 || input > 518)
        return Complete(irp, STATUS_INVALID_PARAMETER);
    user->cur_irp = irp;
    std::u16string name;
    // Takes whole pairs of bytes: an input of 5 bytes yields two characters, and the odd one is
    // dropped.
    for (ULONG i = 0; i + 1 < input; i += 2)
        name.push_back(static_cast<char16_t>(buffer[i] | buffer[i + 1] << 8));
    if (const size_t zero = name.find(u'\0'); zero != std::u16string::npos)
        name.resize(zero);
    TakeGlobal();
    // LoadL2 reads the driver name from the key of this profile, so the key must be set first.
    RegInitKey(name);
    ULONG result = 0;
    if (LoadL2(&result) < 0)
        RegClearKey();
    else
    {
        user->dev_id = 0;
        ULONG error = 0;
        const int opened = SCP_open(name, 0, user, &error);
        result = NN_RESULT | (error & 0xFFFF);
        RegClearKey();
        if (opened != 0)
            result = static_cast<ULONG>(user->handle);
        else
        {
            // Takes back the use count raised by LoadL2; ReleaseL2 then closes the driver if
            // nobody uses it, so the order matters.
            deinit_tran_device(0);
            ReleaseL2(0);
        }
    }
    ReleaseGlobal();
    // Buffered I/O shares one buffer for both directions, so the name is wiped before the result
    // is written.
    std::memset(buffer, 0, output);
    Put32(buffer, 0, result);
    user->cur_irp = nullptr;
    return Complete(irp, STATUS_SUCCESS, 4);
}

// Passes the user's block to SCP_send. Acceptance is reported here, while the outcome of the job
// comes later through SCP_RECEIVE.
NTSTATUS QnL4ScpSend(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserTransportInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    if (buffer == nullptr || user->handle < 0 || stack->Parameters.DeviceIoControl.OutputBufferLength < 4)
        return Complete(irp, STATUS_INVALID_PARAMETER);
    TakeGlobal();
    const LONG result = SCP_send(user->handle, stack->Parameters.DeviceIoControl.InputBufferLength, buffer);
    ReleaseGlobal();
    // The result may overwrite the block, because SCP_send works on a copy.
    Put32(buffer, 0, static_cast<ULONG>(result));
    return Complete(irp, STATUS_SUCCESS, 4);
}

NTSTATUS QnL4ScpReceive(IRP* irp, IO_STACK_LOCATION* stack)
{
    UserTransportInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG output = stack->Parameters.DeviceIoControl.OutputBufferLength;
    const ULONG size = std::max(output, stack->Parameters.DeviceIoControl.InputBufferLength);
    if (buffer == nullptr || output < 4 || size < 4 || user->handle < 0 || (buffer[2] | buffer[3]) != 0)
        return Complete(irp, STATUS_INVALID_PARAMETER);
    TakeGlobal();
    ULONG count = 0;
    const LONG result = SCP_receive(user->handle, &count, output, buffer);
    ReleaseGlobal();
    // The return value replaces the first four bytes of the block that was copied out.
    Put32(buffer, 0, static_cast<ULONG>(result));
    return Complete(irp, STATUS_SUCCESS, count);
}

// The I/O manager calls this with the cancel spin lock held, so the record is cleared first, then
// the lock is released at the IRP's saved level, and the IRP is completed last.
void QnL4Cancel(DEVICE_OBJECT*, IRP* irp)
{
    UserTransportInfo* user = UserOf(irp);
    if (user != nullptr && user->async_irp == irp)
    {
        user->async_irp = nullptr;
        user->async_pending = 0;
    }
    IoReleaseCancelSpinLock(irp->CancelIrql);
    Complete(irp, STATUS_CANCELLED);
}

// Waits for the end of a job. The mutex keeps signal_l4_ready out between the check of the count
// and the storing of the IRP, so a signal is not lost in between.
NTSTATUS QnL4AwaitVarneMessage(IRP* irp)
{
    UserTransportInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    TakeGlobal();
    NTSTATUS status = STATUS_PENDING;
    if (user->async_pending != 0)
        status = Complete(irp, STATUS_UNSUCCESSFUL);
    else if (user->packets_to_report > 0)
    {
        --user->packets_to_report;
        status = Complete(irp, STATUS_SUCCESS);
    }
    else
    {
        KIRQL irql;
        IoAcquireCancelSpinLock(&irql);
        IoSetCancelRoutine(irp, &QnL4Cancel);
        IoReleaseCancelSpinLock(irql);
        user->async_irp = irp;
        user->async_pending = 1;
        IoMarkIrpPending(irp);
    }
    ReleaseGlobal();
    return status;
}

// The record comes from the pool through placement new, so QnL4Close destroys it by hand before
// freeing the memory.
NTSTATUS QnL4Create(IRP* irp)
{
    void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(UserTransportInfo), kNnPoolTag);
    if (memory == nullptr)
        return Complete(irp, STATUS_INSUFFICIENT_RESOURCES);
    IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext = new (memory) UserTransportInfo;
    return Complete(irp, STATUS_SUCCESS);
}

// Takes the waiting IRP out of the record. A null return can also mean that cancellation has
// begun, in which case QnL4Cancel completes the IRP. Callers hold the global mutex.
IRP* TakeAsync(UserTransportInfo* user)
{
    IRP* pending = nullptr;
    if (user->async_pending == 0)
        return nullptr;
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    if (IoSetCancelRoutine(user->async_irp, nullptr) != nullptr)
        pending = user->async_irp;
    IoReleaseCancelSpinLock(irql);
    user->async_irp = nullptr;
    user->async_pending = 0;
    return pending;
}

// Arrives when the last handle is closed. The waiting request has to be completed here, because
// the close follows once no request is outstanding.
NTSTATUS QnL4Cleanup(IRP* irp)
{
    UserTransportInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    TakeGlobal();
    IRP* pending = TakeAsync(user);
    ReleaseGlobal();
    if (pending != nullptr)
    {
        pending->Cancel = TRUE;
        Complete(pending, STATUS_CANCELLED);
    }
    return Complete(irp, STATUS_SUCCESS);
}

// Closes the channel if the record has one, then frees the record. Without an open channel the IRP
// completes with STATUS_UNSUCCESSFUL, yet the record is freed all the same.
NTSTATUS QnL4Close(IRP* irp)
{
    UserTransportInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    TakeGlobal();
    if (user->handle >= 0)
    {
        ULONG error = 0;
        if (SCP_close(user->handle, &error) != 0)
        {
            // The same pair as after a failed open: lower the count, then close the driver at 0.
            deinit_tran_device(user->dev_id);
            ReleaseL2(user->dev_id);
            status = STATUS_SUCCESS;
        }
        else
            NN_TRACE(TRC_WARNING, "QnL4Close()", "SCP_close-Error! Quit everything.");
    }
    ReleaseGlobal();
    IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext = nullptr;
    user->~UserTransportInfo();
    ExFreePool(user);
    return Complete(irp, status);
}

NTSTATUS QnL4Dispatch(DEVICE_OBJECT*, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        return QnL4Create(irp);
    case IRP_MJ_CLOSE:
        return QnL4Close(irp);
    case IRP_MJ_CLEANUP:
        return QnL4Cleanup(irp);
    case IRP_MJ_DEVICE_CONTROL:
        switch (stack->Parameters.DeviceIoControl.IoControlCode)
        {
        case SCP_OPEN:
            return QnL4ScpOpen(irp, stack);
        case SCP_SEND:
            return QnL4ScpSend(irp, stack);
        case SCP_RECEIVE:
            return QnL4ScpReceive(irp, stack);
        case SCP_AWAIT_VARNE_MSG:
            return QnL4AwaitVarneMessage(irp);
        default:
            return Complete(irp, STATUS_NOT_IMPLEMENTED);
        }
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED);
    }
}

// The stack location is reused unchanged and no completion routine is set, so the IRP must not be
// touched afterwards.
NTSTATUS PassDown(LDI* ldi, IRP* irp)
{
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(ldi->lower, irp);
}

NTSTATUS QnL4DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    auto* ldi = static_cast<LDI*>(device->DeviceExtension);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    if (minor == IRP_MN_START_DEVICE)
    {
        const NTSTATUS status = PassDown(ldi, irp);
        // The interface appears to users after the lower drivers have started.
        if (NT_SUCCESS(status))
        {
            IoSetDeviceInterfaceState(ldi->link, TRUE);
            ldi->pnp_state = 1;
        }
        return status;
    }
    if (minor != IRP_MN_REMOVE_DEVICE)
        return PassDown(ldi, irp);
    ldi->pnp_state = 0;
    // Makes QnL4DispatchPower refuse requests from now on.
    ldi->removed = 1;
    const NTSTATUS status = PassDown(ldi, irp);
    if (ldi == g_global)
    {
        NN_TRACE(TRC_INFO, "QnL4_RemoveDevice()", "Close all L2-Connections...");
        TakeGlobal();
        if (L2DriverTable.file != nullptr)
            KhCloseFile(L2DriverTable.file);
        L2DriverTable = TranDevNn{};
        ReleaseGlobal();
        // Runs after the mutex is released, since the threads may need it to finish, and before
        // VxdExit frees memory their callbacks use.
        KillWorkerThreads(ldi);
        VxdExit();
        g_global = nullptr;
    }
    IoDetachDevice(ldi->lower);
    IoSetDeviceInterfaceState(ldi->link, FALSE);
    KhSetDeviceInterfaceValue(ldi->link, "Unit", u"");
    // The link name was needed until here; the destructor must run before the extension goes away
    // with the device.
    ldi->~LDI();
    IoDeleteDevice(device);
    return status;
}

// Also serves system control requests, which are passed down in the same way.
NTSTATUS QnL4DispatchPower(DEVICE_OBJECT* device, IRP* irp)
{
    auto* ldi = static_cast<LDI*>(device->DeviceExtension);
    if (ldi->removed != 0)
        return Complete(irp, STATUS_DELETE_PENDING);
    return PassDown(ldi, irp);
}

// Creates the device and its interface and attaches it to the stack. The first device also sets up
// the channel's pools and the threads.
NTSTATUS QnL4AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physical)
{
    DEVICE_OBJECT* device = nullptr;
    NTSTATUS status = IoCreateDevice(driver, sizeof(LDI), nullptr, 0x8801, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
    {
        NN_TRACE(TRC_ERROR, "QnL4AddDevice()", "Error creating Device.");
        return status;
    }
    auto* ldi = new (device->DeviceExtension) LDI;
    ldi->self = device;
    status = IoRegisterDeviceInterface(physical, kNamingClass, &ldi->link);
    if (NT_SUCCESS(status))
        status = KhSetDeviceInterfaceValue(ldi->link, "Unit", kNamingUnit);
    if (!NT_SUCCESS(status))
    {
        // The device is not attached yet, so there is nothing to detach on this path.
        ldi->~LDI();
        IoDeleteDevice(device);
        return status;
    }
    KeInitializeMutex(&ldi->MxGlobal, 1);
    KeInitializeMutex(&ldi->second, 2);
    ldi->lower = IoAttachDeviceToDeviceStack(device, physical);
    // Buffered I/O is what gives the handlers above their SystemBuffer.
    device->Flags = (device->Flags & ~DO_DEVICE_INITIALIZING) | DO_POWER_PAGABLE | DO_BUFFERED_IO;
    if (g_global == nullptr)
    {
        L2DriverTable = TranDevNn{};
        VxdInit();
        // Set before the threads start, because they reach the mutex and the queue through it.
        g_global = ldi;
        status = InitializeWorkerThreads(ldi);
        if (!NT_SUCCESS(status))
        {
            KillWorkerThreads(ldi);
            g_global = nullptr;
            IoDetachDevice(ldi->lower);
            ldi->~LDI();
            IoDeleteDevice(device);
            return status;
        }
    }
    return STATUS_SUCCESS;
}

void QnL4Unload(DRIVER_OBJECT*)
{
    NN_TRACE(TRC_DETAIL, "QnL4Unload()", "...done");
}
} // namespace

NTSTATUS NodenamekDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    trc_driver_init(registryPath);
    TrcSetObjects(driver, nullptr);
    for (UCHAR major : {IRP_MJ_CREATE, IRP_MJ_CLOSE, IRP_MJ_DEVICE_CONTROL, IRP_MJ_CLEANUP})
        driver->MajorFunction[major] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &QnL4DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &QnL4DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &QnL4DispatchPower;
    driver->DriverUnload = &QnL4Unload;
    driver->DriverExtension->AddDevice = &QnL4AddDevice;
    return STATUS_SUCCESS;
}

// The record's first word carries the address of the profile name and its second word returns the
// handle; -1 stands for a failed call.
LONG CallL2VxDOpen(const std::u16string& profile, WORD)
{
    // The record has room for a 32-bit address, so the text is placed in the low arena.
    auto* text = static_cast<char16_t*>(LowMemoryArena::Allocate((profile.size() + 1) * sizeof(char16_t)));
    if (text == nullptr)
        return -1;
    std::copy(profile.begin(), profile.end(), text);
    BYTE record[8] = {};
    Put32(record, 0, LowMemoryArena::Address32(text));
    const NTSTATUS status = SyncCallL2(IOCTL_L2_OPEN, record, sizeof record);
    // The call is synchronous, so the text is no longer in use.
    LowMemoryArena::Free(text);
    return status < 0 ? -1 : static_cast<LONG>(Get32(record, 4));
}

LONG CallL2VxDClose(LONG l2Handle, WORD)
{
    BYTE record[8] = {};
    Put32(record, 0, static_cast<ULONG>(l2Handle));
    const NTSTATUS status = SyncCallL2(IOCTL_L2_CLOSE, record, sizeof record);
    return status < 0 ? -1 : static_cast<LONG>(Get32(record, 4));
}

// Sends one block to the link layer. It returns 0 when the request is pending, 1 when it completed
// at once and -1 when it was refused or failed. The block must stay allocated while the request is
// pending.
LONG CallL2VxDReq(LONG channel, BYTE* apb, L2Callback callback)
{
    const LONG l2Handle = ChannelL2Handle(channel);
    if (l2Handle < 0 || L2DriverTable.device == nullptr)
        return -1;
    IRP* irp = IoAllocateIrp(L2DriverTable.device->StackSize, FALSE);
    auto* record = static_cast<BYTE*>(ExAllocatePoolWithTag(NonPagedPool, 16, kNnPoolTag));
    // One of the two allocations may have succeeded, so each is checked before it is freed.
    if (irp == nullptr || record == nullptr)
    {
        if (irp != nullptr)
            IoFreeIrp(irp);
        if (record != nullptr)
            ExFreePool(record);
        return -1;
    }
    // The callback travels with the block: the record's third word names it for the link layer.
    Put32(record, 0, static_cast<ULONG>(l2Handle));
    Put32(record, 4, LowMemoryArena::Address32(apb));
    Put32(record, 8, callback != nullptr ? 1 : 0);
    Put32(record, 12, 0);
    // Registered before the call, as the completion routine can run before IoCallDriver returns.
    if (callback != nullptr)
    {
        std::lock_guard<std::mutex> hold(g_callbacksLock);
        g_callbacks[apb] = callback;
    }
    irp->AssociatedIrp.SystemBuffer = record;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_L2_REQUEST;
    next->Parameters.DeviceIoControl.InputBufferLength = 16;
    next->Parameters.DeviceIoControl.OutputBufferLength = 16;
    next->FileObject = L2DriverTable.file;
    // Requested for success, error and cancellation alike, because AsyncDoneNn is what frees the
    // IRP and the record.
    IoSetCompletionRoutine(irp, &AsyncDoneNn, nullptr, TRUE, TRUE, TRUE);
    const NTSTATUS status = IoCallDriver(L2DriverTable.device, irp);
    if (status == STATUS_SUCCESS)
    {
        TakeCallback(apb); // confirmed at once: the callback is not called
        return 1;
    }
    // The IRP may already be freed by now, so the decision rests on the returned status.
    if (status == STATUS_PENDING || status == 0x4000000F)
        return 0;
    TakeCallback(apb);
    return -1;
}

// Arms the first free slot and returns its number, or 0 when all four are in use. A time of 0
// marks a free slot, so ms must not be 0.
WORD drx_start_timer(ULONG ms, PVOID context, TimerCallback callback)
{
    TakeGlobal();
    WORD number = 0;
    for (TimerSlot& slot : g_global->slots)
    {
        if (slot.time != 0)
            continue;
        slot.context = context;
        slot.time = ms;
        slot.callback = callback;
        LARGE_INTEGER due;
        // Negative means relative, in units of 100 ns: 3000 ms gives -30000000.
        due.QuadPart = -static_cast<LONGLONG>(ms) * 10000;
        KeSetTimer(&slot.timer, due, &slot.dpc);
        number = slot.number;
        break;
    }
    ReleaseGlobal();
    return number;
}

// Numbers outside 1 to 4 are ignored, among them the 0 that stands for no timer.
void drx_cancel_timer(WORD number)
{
    if (number < 1 || number > 4)
        return;
    TakeGlobal();
    TimerSlot& slot = g_global->slots[number - 1];
    KeCancelTimer(&slot.timer);
    // Frees the slot and also disarms an expiry that T_TimeCop has not handled yet.
    slot.time = 0;
    ReleaseGlobal();
}

// The global mutex is given up during the wait, because the confirmation that releases the
// semaphore needs it. One level is released, so the caller must hold it once.
void SemaphoreWait(KSEMAPHORE* semaphore)
{
    ReleaseGlobal();
    KeWaitForSingleObject(semaphore, Executive, KernelMode, FALSE, nullptr);
    TakeGlobal();
}

bool SemaphoreWaitFor(KSEMAPHORE* semaphore, LONG milliseconds)
{
    ReleaseGlobal();
    LARGE_INTEGER limit;
    limit.QuadPart = RelativeMilliseconds(milliseconds);
    const NTSTATUS status = KeWaitForSingleObject(semaphore, Executive, KernelMode, FALSE, &limit);
    TakeGlobal();
    // A timeout is not an error status, so the test is for STATUS_SUCCESS itself and not for
    // NT_SUCCESS.
    return status == STATUS_SUCCESS;
}

// Completes the waiting request, or counts the event for the next one when nobody waits or the
// waiting request is being cancelled.
void signal_l4_ready(LONG, UserTransportInfo* user)
{
    if (user == nullptr)
        return;
    TakeGlobal();
    IRP* pending = TakeAsync(user);
    if (pending == nullptr)
        ++user->packets_to_report;
    ReleaseGlobal();
    if (pending != nullptr)
        Complete(pending, STATUS_SUCCESS);
}

// Lowers the count without closing anything; ReleaseL2 has to follow.
void deinit_tran_device(WORD)
{
    if (L2DriverTable.use_count > 0)
        --L2DriverTable.use_count;
}

// Closes the driver's file once the count is 0 and resets the entry, so that LoadL2 can bind
// another name.
void ReleaseL2(WORD)
{
    if (L2DriverTable.use_count != 0)
        return;
    if (L2DriverTable.file != nullptr)
        KhCloseFile(L2DriverTable.file);
    L2DriverTable = TranDevNn{};
}
} // namespace nodenamek
