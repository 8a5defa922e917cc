// The transport driver's worker threads: the timer tick and the completion thread.
#include <mtransk/TranWorkers.h>

#include <mtransk/QnL4Frame.h>
#include <mtransk/TranTimer.h>

#include <kernel/ExPool.h>
#include <kernel/KeDpc.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace
{
struct CompletionElement
{
    CompletionElement* next = nullptr;
    ULONG kind = 0;
    BYTE* apb = nullptr;
};

struct TranWorkers
{
    // T_TimeCop.
    std::atomic<bool> timerRunning{false};
    HANDLE_THREAD timerThread = nullptr;
    KEVENT stopEvent;
    KTIMER fastTimer;
    KTIMER slowTimer;
    // T_Completion.
    std::atomic<bool> completionRunning{false};
    HANDLE_THREAD completionThread = nullptr;
    KSPIN_LOCK queueLock;
    CompletionElement* head = nullptr;
    CompletionElement* tail = nullptr;
    KSEMAPHORE semaphore;
    std::atomic<LONG> queued{0};
};

constexpr char kWorkerTag[] = "TRA";
constexpr ULONG kElementTag = PoolTag('W', 'd', 'm', ' ');
// The completion semaphore counts queued elements; more than ten may wait, so its limit is
// not the ten a release could overrun.
constexpr LONG kCompletionLimit = 0x7FFFFFFF;

TranWorkers g_workers;
// The hooks may be set while the threads run: they are read and written under a lock.
std::mutex g_hooksLock;
TRAN_COMPLETION_HOOKS g_hooks;

TRAN_COMPLETION_HOOKS Hooks()
{
    std::lock_guard<std::mutex> hold(g_hooksLock);
    return g_hooks;
}

void Tick(void* context)
{
    const int fast = *static_cast<int*>(context);
    const TRAN_COMPLETION_HOOKS hooks = Hooks();
    if (hooks.tick != nullptr)
        hooks.tick(fast);
    else
        TranTimerUpdate(fast);
}

void T_TimeCop(PVOID)
{
    PVOID objects[3] = {&g_workers.stopEvent, &g_workers.fastTimer, &g_workers.slowTimer};
    NTSTATUS status = STATUS_SUCCESS;
    for (;;)
    {
        status = KeWaitForMultipleObjects(3, objects, WaitAny, Executive, KernelMode, FALSE, nullptr);
        if (status < STATUS_WAIT_0 || status > STATUS_WAIT_0 + 2 || !g_workers.timerRunning)
        {
            trc_driver_print("T_TimeCop()", TRC_INFO, kWorkerTag, __FILE__, __LINE__, "STOP cause of Status=0x%08x",
                             static_cast<unsigned>(status));
            break;
        }
        OsTakeCallback();
        const bool saved = OsInProtocolWork();
        OsSetInProtocolWork(true);
        int fast = status == STATUS_WAIT_0 + 1 ? 1 : 0;
        if ((OsReadFlags() & 8) != 0 && status == STATUS_WAIT_0 + 2)
        {
            char line[64];
            std::snprintf(line, sizeof(line), "#################### Timer %10uus\r\n", TranTimerBase() / 10);
            OutputDebugStringA(line);
        }
        OsRunArmed(&Tick, &fast);
        OsSetInProtocolWork(saved);
        OsReleaseCallback();
    }
    trc_driver_print("T_TimeCop()", TRC_INFO, kWorkerTag, __FILE__, __LINE__, "... terminating (0x%08x).", status);
    KeCancelTimer(&g_workers.fastTimer);
    KeCancelTimer(&g_workers.slowTimer);
}

CompletionElement* TakeFirst()
{
    KIRQL irql;
    KeAcquireSpinLock(&g_workers.queueLock, &irql);
    CompletionElement* element = g_workers.head;
    if (element != nullptr)
    {
        g_workers.head = element->next;
        if (g_workers.head == nullptr)
            g_workers.tail = nullptr;
    }
    KeReleaseSpinLock(&g_workers.queueLock, irql);
    return element;
}

void T_Completion(PVOID)
{
    for (;;)
    {
        KeWaitForSingleObject(&g_workers.semaphore, Executive, KernelMode, FALSE, nullptr);
        if (!g_workers.completionRunning)
            break;
        CompletionElement* element = TakeFirst();
        if (element == nullptr)
        {
            trc_driver_print("T_Completion()", TRC_ERROR, kWorkerTag, __FILE__, __LINE__,
                             "THERE SHOULD HAVE BEEN SOMETHING IN THE QUEUE!");
            continue;
        }
        CompletionHelper(element->apb, element->kind);
        ExFreePool(element);
        --g_workers.queued;
    }
    trc_driver_print("T_Completion()", TRC_INFO, kWorkerTag, __FILE__, __LINE__, "free all Elements queued ...");
    while (CompletionElement* element = TakeFirst())
    {
        ExFreePool(element);
        --g_workers.queued;
    }
    trc_driver_print("T_Completion()", TRC_INFO, kWorkerTag, __FILE__, __LINE__, "... terminating (0x%08x).",
                     static_cast<unsigned>(STATUS_SUCCESS));
}

struct HelperCall
{
    BYTE* apb;
    ULONG kind;
};

void RunCompletion(void* context)
{
    const auto* call = static_cast<HelperCall*>(context);
    const TRAN_COMPLETION_HOOKS hooks = Hooks();
    if (call->kind == 0)
    {
        if (hooks.queueLowerDone != nullptr)
            hooks.queueLowerDone(call->apb);
        if (!OsInProtocolWork())
        {
            OsSetInProtocolWork(true);
            if (hooks.runQueues != nullptr)
                hooks.runQueues();
            OsSetInProtocolWork(false);
        }
    }
    else if (call->kind == 1 && hooks.farlinkDone != nullptr)
    {
        hooks.farlinkDone(call->apb);
    }
}

NTSTATUS WaitForThread(HANDLE_THREAD thread)
{
    LARGE_INTEGER limit;
    limit.QuadPart = RelativeMilliseconds(10000);
    return KhWaitForThread(thread, &limit);
}
} // namespace

void TranSetCompletionHooks(const TRAN_COMPLETION_HOOKS& hooks)
{
    std::lock_guard<std::mutex> hold(g_hooksLock);
    g_hooks = hooks;
}

NTSTATUS InitializeWorkerThreads()
{
    NTSTATUS status = STATUS_SUCCESS;
    if (!g_workers.timerRunning)
    {
        g_workers.timerRunning = true;
        KeInitializeEvent(&g_workers.stopEvent, NotificationEvent, FALSE);
        KeInitializeTimerEx(&g_workers.fastTimer, SynchronizationTimer);
        KeInitializeTimerEx(&g_workers.slowTimer, SynchronizationTimer);
        LARGE_INTEGER due;
        due.QuadPart = RelativeMilliseconds(10);
        KeSetTimerEx(&g_workers.fastTimer, due, 10, nullptr);
        KeSetTimerEx(&g_workers.slowTimer, due, static_cast<LONG>(TranTimerBase() / 10000), nullptr);
        status = PsCreateSystemThread(&g_workers.timerThread, &T_TimeCop, nullptr);
        if (!NT_SUCCESS(status))
        {
            trc_driver_print("InitializeWorkerThreads()", TRC_ERROR, kWorkerTag, __FILE__, __LINE__,
                             "COULD NOT CREATE TIMER THREAD!");
            g_workers.timerRunning = false;
            KeCancelTimer(&g_workers.fastTimer);
            KeCancelTimer(&g_workers.slowTimer);
            return status;
        }
        KeSetPriorityThread(g_workers.timerThread, 16);
    }
    if (!g_workers.completionRunning)
    {
        KeInitializeSpinLock(&g_workers.queueLock);
        g_workers.head = g_workers.tail = nullptr;
        KeInitializeSemaphore(&g_workers.semaphore, 0, kCompletionLimit);
        g_workers.completionRunning = true;
        status = PsCreateSystemThread(&g_workers.completionThread, &T_Completion, nullptr);
        if (!NT_SUCCESS(status))
        {
            trc_driver_print("InitializeWorkerThreads()", TRC_ERROR, kWorkerTag, __FILE__, __LINE__,
                             "COULD NOT CREATE COMPLETION THREAD!");
            g_workers.completionRunning = false;
            return status;
        }
    }
    return status;
}

LONG KillWorkerThreads()
{
    if (g_workers.timerRunning)
    {
        trc_driver_print("KillWorkerThreads()", TRC_INFO, kWorkerTag, __FILE__, __LINE__,
                         "Signal T_TimeCop to be unloaded ...");
        g_workers.timerRunning = false;
        KeSetEvent(&g_workers.stopEvent, IO_NO_INCREMENT, FALSE);
        trc_driver_print("KillWorkerThreads()", TRC_INFO, kWorkerTag, __FILE__, __LINE__, "Awaiting T_TimeCop ...");
        // A stop that is not acknowledged within 10 s is not waited for longer; the thread
        // is then left to end by itself.
        const NTSTATUS status = WaitForThread(g_workers.timerThread);
        trc_driver_print("KillWorkerThreads()", TRC_INFO, kWorkerTag, __FILE__, __LINE__,
                         "Wait satisfied with Status=0x%08x", static_cast<unsigned>(status));
        if (status == STATUS_SUCCESS)
            KhCloseThread(g_workers.timerThread);
        g_workers.timerThread = nullptr;
    }
    if (g_workers.completionRunning)
    {
        g_workers.completionRunning = false;
        KeReleaseSemaphore(&g_workers.semaphore, IO_NO_INCREMENT, 1, FALSE);
        if (WaitForThread(g_workers.completionThread) == STATUS_SUCCESS)
            KhCloseThread(g_workers.completionThread);
        g_workers.completionThread = nullptr;
    }
    return 0;
}

void TranQueueCompletion(BYTE* apb, ULONG kind)
{
    auto* element =
        static_cast<CompletionElement*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(CompletionElement), kElementTag));
    if (element == nullptr)
        return;
    element->next = nullptr;
    element->kind = kind;
    element->apb = apb;
    ++g_workers.queued;
    KIRQL irql;
    KeAcquireSpinLock(&g_workers.queueLock, &irql);
    if (g_workers.tail != nullptr)
        g_workers.tail->next = element;
    else
        g_workers.head = element;
    g_workers.tail = element;
    KeReleaseSpinLock(&g_workers.queueLock, irql);
    KeReleaseSemaphore(&g_workers.semaphore, IO_NO_INCREMENT, 1, FALSE);
}

void CompletionHelper(BYTE* apb, ULONG kind)
{
    OsTakeCallback();
    HelperCall call{apb, kind};
    OsRunArmed(&RunCompletion, &call);
    OsReleaseCallback();
}

LONG TranQueuedCompletions()
{
    return g_workers.queued;
}
