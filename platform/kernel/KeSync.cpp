// The harness's clock, IRQLs, spin locks, waitable objects and waits, DPCs, timers and
// system threads: everything that shares the one dispatcher lock.
#include <kernel/KeSync.h>

#include "KhDispatcher.h"

#include <kernel/KeBugCheck.h>
#include <kernel/KeClock.h>
#include <kernel/KeDpc.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace kh
{
// Never destroyed: system threads that a process leaves running at its end still sleep on
// its condition, and destroying a condition that has sleepers blocks the exit for ever.
Dispatcher& D()
{
    alignas(Dispatcher) static unsigned char storage[sizeof(Dispatcher)];
    static Dispatcher* const dispatcher = new (storage) Dispatcher;
    return *dispatcher;
}

LONGLONG NowLocked(const Dispatcher& d)
{
    if (d.manual)
        return d.manualNow;
    const auto elapsed = std::chrono::steady_clock::now() - d.start;
    return d.realOffset + std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
}

void SleepUntilLocked(std::unique_lock<std::mutex>& hold, LONGLONG deadline, bool hasDeadline)
{
    Dispatcher& d = D();
    if (!hasDeadline || d.manual)
    {
        // A manual clock moves only when stepped, and every step notifies.
        d.changed.wait(hold);
        return;
    }
    const LONGLONG wait = deadline - NowLocked(d);
    if (wait <= 0)
        return;
    d.changed.wait_for(hold, std::chrono::nanoseconds(wait * 100));
}
} // namespace kh

using kh::D;

namespace
{
thread_local KIRQL t_irql = PASSIVE_LEVEL;
// The mutexes this thread owns, for the level check. A plain array: a thread-local with a
// destructor is gone before the process's exit handlers run, and a driver host may stop its
// drivers (and take their mutexes) from one of those.
constexpr int kMaxHeldMutexes = 64;
struct HeldMutexes
{
    KMUTEX* items[kMaxHeldMutexes];
    int count;
    const KMUTEX* const* begin() const { return items; }
    const KMUTEX* const* end() const { return items + count; }
};
thread_local HeldMutexes t_heldMutexes{};
thread_local HANDLE_THREAD t_currentThread = nullptr;

std::thread::id Me()
{
    return std::this_thread::get_id();
}

// The deadline of a wait: none (null), now (0), relative (< 0) or absolute (> 0).
bool DeadlineOf(const LARGE_INTEGER* timeout, LONGLONG now, LONGLONG* deadline)
{
    if (timeout == nullptr)
        return false;
    *deadline = timeout->QuadPart < 0 ? now - timeout->QuadPart : (timeout->QuadPart == 0 ? now : timeout->QuadPart);
    return true;
}

DISPATCHER_HEADER* Header(PVOID object)
{
    return static_cast<DISPATCHER_HEADER*>(object);
}

bool IsSignalledLocked(PVOID object)
{
    DISPATCHER_HEADER* header = Header(object);
    if (header->type == KhObjectType::Mutex)
        return header->signalState > 0 || static_cast<KMUTEX*>(object)->owner == Me();
    return header->signalState > 0;
}

void CheckMutexOrder(KMUTEX* mutex)
{
    if (mutex->owner == Me() || mutex->level == 0)
        return;
    for (const KMUTEX* held : t_heldMutexes)
    {
        if (held->level != 0 && held->level >= mutex->level)
            KeBugCheckEx(MUTEX_LEVEL_NUMBER_VIOLATION, held->level, mutex->level, reinterpret_cast<ULONG_PTR>(mutex),
                         0);
    }
}

void AcquireLocked(PVOID object)
{
    DISPATCHER_HEADER* header = Header(object);
    switch (header->type)
    {
    case KhObjectType::SynchronizationEvent:
    case KhObjectType::SynchronizationTimer:
        header->signalState = 0;
        break;
    case KhObjectType::Semaphore:
        --header->signalState;
        break;
    case KhObjectType::Mutex:
    {
        auto* mutex = static_cast<KMUTEX*>(object);
        if (mutex->owner != Me())
        {
            mutex->owner = Me();
            if (t_heldMutexes.count == kMaxHeldMutexes)
                KeBugCheckEx(MUTEX_LEVEL_NUMBER_VIOLATION, 0, kMaxHeldMutexes, reinterpret_cast<ULONG_PTR>(mutex), 0);
            t_heldMutexes.items[t_heldMutexes.count++] = mutex;
        }
        --header->signalState;
        break;
    }
    default:
        break;
    }
}

struct KhThreadExit
{
};

} // namespace

struct KhThread
{
    std::thread thread;
    bool ended = false;
    LONG priority = 8;
};

// The clock.

LONGLONG KhNow()
{
    std::lock_guard<std::mutex> hold(D().lock);
    return kh::NowLocked(D());
}

void KhUseManualClock(bool manual)
{
    kh::Dispatcher& d = D();
    std::lock_guard<std::mutex> hold(d.lock);
    if (manual == d.manual)
        return;
    if (manual)
    {
        d.manualNow = kh::NowLocked(d);
        d.manual = true;
    }
    else
    {
        const auto elapsed = std::chrono::steady_clock::now() - d.start;
        d.realOffset = d.manualNow - std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
        d.manual = false;
    }
    d.changed.notify_all();
}

bool KhClockIsManual()
{
    std::lock_guard<std::mutex> hold(D().lock);
    return D().manual;
}

namespace
{
// Fires every timer due at the current time: signals it, queues its DPC and sets a periodic
// one again.
void FireDueTimersLocked(kh::Dispatcher& d)
{
    const LONGLONG now = kh::NowLocked(d);
    bool fired = false;
    for (;;)
    {
        auto due = std::min_element(d.timers.begin(), d.timers.end(),
                                    [](const KTIMER* a, const KTIMER* b) { return a->dueTime < b->dueTime; });
        if (due == d.timers.end() || (*due)->dueTime > now)
            break;
        KTIMER* timer = *due;
        d.timers.erase(due);
        timer->inserted = false;
        timer->header.signalState = 1;
        if (timer->period > 0)
        {
            timer->dueTime += static_cast<LONGLONG>(timer->period) * 10000;
            timer->inserted = true;
            d.timers.push_back(timer);
        }
        if (timer->dpc != nullptr && !timer->dpc->queued)
        {
            timer->dpc->queued = true;
            d.dpcs.push_back(timer->dpc);
        }
        fired = true;
    }
    if (fired)
        d.changed.notify_all();
}

bool HasDueTimerLocked(const kh::Dispatcher& d, LONGLONG until)
{
    return std::any_of(d.timers.begin(), d.timers.end(), [until](const KTIMER* t) { return t->dueTime <= until; });
}

bool IdleLocked(const kh::Dispatcher& d)
{
    return d.dpcs.empty() && !d.dpcRunning && !HasDueTimerLocked(d, kh::NowLocked(d));
}

void DpcThreadMain()
{
    kh::Dispatcher& d = D();
    std::unique_lock<std::mutex> hold(d.lock);
    t_irql = DISPATCH_LEVEL;
    while (!d.stopping)
    {
        FireDueTimersLocked(d);
        if (!d.dpcs.empty())
        {
            KDPC* dpc = d.dpcs.front();
            d.dpcs.pop_front();
            dpc->queued = false;
            d.dpcRunning = true;
            // The call's routine and arguments are taken while the lock is held: once it is
            // given up, an interrupt may queue the same DPC again with new arguments.
            const PKDEFERRED_ROUTINE routine = dpc->routine;
            PVOID const context = dpc->context;
            PVOID const argument1 = dpc->argument1;
            PVOID const argument2 = dpc->argument2;
            hold.unlock();
            try
            {
                routine(dpc, context, argument1, argument2);
            }
            catch (const KeBugCheckError&)
            {
                // Recorded by the check; the DPC is abandoned and the system goes on.
            }
            t_irql = DISPATCH_LEVEL;
            hold.lock();
            d.dpcRunning = false;
            d.changed.notify_all();
            continue;
        }
        LONGLONG next = 0;
        const bool hasNext = !d.timers.empty();
        for (const KTIMER* t : d.timers)
            next = (next == 0 || t->dueTime < next) ? t->dueTime : next;
        kh::SleepUntilLocked(hold, next, hasNext);
    }
}

struct DpcThreadHolder
{
    std::thread thread;
    ~DpcThreadHolder()
    {
        {
            std::lock_guard<std::mutex> hold(D().lock);
            D().stopping = true;
            D().changed.notify_all();
        }
        if (thread.joinable())
            thread.join();
    }
};
} // namespace

void kh::EnsureDpcThread()
{
    D();
    static DpcThreadHolder holder{std::thread(DpcThreadMain)};
}

void KhAdvanceClock(LONGLONG units100ns)
{
    kh::EnsureDpcThread();
    kh::Dispatcher& d = D();
    std::unique_lock<std::mutex> hold(d.lock);
    const LONGLONG target = d.manualNow + units100ns;
    // Step from due time to due time so that each timer's DPC sees the time it fell due.
    for (;;)
    {
        d.changed.wait(hold, [&d] { return d.dpcs.empty() && !d.dpcRunning; });
        LONGLONG next = target;
        for (const KTIMER* t : d.timers)
            next = std::min(next, std::max(t->dueTime, d.manualNow));
        d.manualNow = next;
        FireDueTimersLocked(d);
        d.changed.notify_all();
        d.changed.wait(hold, [&d] { return IdleLocked(d); });
        if (d.manualNow >= target)
            break;
    }
}

void KhFlushDpcs()
{
    kh::EnsureDpcThread();
    kh::Dispatcher& d = D();
    std::unique_lock<std::mutex> hold(d.lock);
    d.changed.wait(hold, [&d] { return d.dpcs.empty() && !d.dpcRunning; });
}

ULONG KeQueryTimeIncrement()
{
    return 100000;
}

void KeQueryTickCount(LARGE_INTEGER* tickCount)
{
    tickCount->QuadPart = KhNow() / KeQueryTimeIncrement();
}

void KeQuerySystemTime(LARGE_INTEGER* time)
{
    time->QuadPart = KhNow();
}

LARGE_INTEGER KeQueryPerformanceCounter(LARGE_INTEGER* frequency)
{
    if (frequency != nullptr)
        frequency->QuadPart = 10000000;
    LARGE_INTEGER now;
    now.QuadPart = KhNow();
    return now;
}

// IRQL and spin locks.

KIRQL KeGetCurrentIrql()
{
    return t_irql;
}

void KeRaiseIrql(KIRQL newIrql, KIRQL* oldIrql)
{
    if (newIrql < t_irql)
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, newIrql, 0, 0);
    *oldIrql = t_irql;
    t_irql = newIrql;
}

void KeLowerIrql(KIRQL newIrql)
{
    if (newIrql > t_irql)
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, newIrql, 1, 0);
    t_irql = newIrql;
}

void KeInitializeSpinLock(KSPIN_LOCK* lock)
{
    lock->owner = std::thread::id{};
}

void KeAcquireSpinLock(KSPIN_LOCK* lock, KIRQL* oldIrql)
{
    if (t_irql > DISPATCH_LEVEL)
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, reinterpret_cast<ULONG_PTR>(lock), 0, 0);
    if (lock->owner.load() == Me())
        KeBugCheckEx(SPIN_LOCK_ALREADY_OWNED, reinterpret_cast<ULONG_PTR>(lock), 0, 0, 0);
    KeRaiseIrql(DISPATCH_LEVEL, oldIrql);
    lock->lock.lock();
    lock->owner = Me();
}

void KeReleaseSpinLock(KSPIN_LOCK* lock, KIRQL newIrql)
{
    KeReleaseSpinLockFromDpcLevel(lock);
    KeLowerIrql(newIrql);
}

void KeAcquireSpinLockAtDpcLevel(KSPIN_LOCK* lock)
{
    if (t_irql < DISPATCH_LEVEL)
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, reinterpret_cast<ULONG_PTR>(lock), 2, 0);
    if (lock->owner.load() == Me())
        KeBugCheckEx(SPIN_LOCK_ALREADY_OWNED, reinterpret_cast<ULONG_PTR>(lock), 0, 0, 0);
    lock->lock.lock();
    lock->owner = Me();
}

void KeReleaseSpinLockFromDpcLevel(KSPIN_LOCK* lock)
{
    if (lock->owner.load() != Me())
        KeBugCheckEx(SPIN_LOCK_NOT_OWNED, reinterpret_cast<ULONG_PTR>(lock), 0, 0, 0);
    lock->owner = std::thread::id{};
    lock->lock.unlock();
}

// Waitable objects.

void KeInitializeEvent(KEVENT* event, EVENT_TYPE type, BOOLEAN state)
{
    std::lock_guard<std::mutex> hold(D().lock);
    event->header.type =
        type == NotificationEvent ? KhObjectType::NotificationEvent : KhObjectType::SynchronizationEvent;
    event->header.signalState = state ? 1 : 0;
}

LONG KeSetEvent(KEVENT* event, LONG, BOOLEAN)
{
    if (t_irql > DISPATCH_LEVEL)
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, reinterpret_cast<ULONG_PTR>(event), 3, 0);
    std::lock_guard<std::mutex> hold(D().lock);
    const LONG previous = event->header.signalState;
    event->header.signalState = 1;
    D().changed.notify_all();
    return previous;
}

void KeClearEvent(KEVENT* event)
{
    std::lock_guard<std::mutex> hold(D().lock);
    event->header.signalState = 0;
}

LONG KeResetEvent(KEVENT* event)
{
    std::lock_guard<std::mutex> hold(D().lock);
    const LONG previous = event->header.signalState;
    event->header.signalState = 0;
    return previous;
}

LONG KeReadStateEvent(const KEVENT* event)
{
    std::lock_guard<std::mutex> hold(D().lock);
    return event->header.signalState;
}

void KeInitializeMutex(KMUTEX* mutex, ULONG level)
{
    std::lock_guard<std::mutex> hold(D().lock);
    mutex->header.type = KhObjectType::Mutex;
    mutex->header.signalState = 1;
    mutex->owner = std::thread::id{};
    mutex->level = level;
}

LONG KeReleaseMutex(KMUTEX* mutex, BOOLEAN)
{
    std::lock_guard<std::mutex> hold(D().lock);
    if (mutex->owner != Me())
        KeBugCheckEx(THREAD_NOT_MUTEX_OWNER, reinterpret_cast<ULONG_PTR>(mutex), 0, 0, 0);
    const LONG previous = mutex->header.signalState;
    if (++mutex->header.signalState == 1)
    {
        mutex->owner = std::thread::id{};
        KMUTEX** end = std::remove(t_heldMutexes.items, t_heldMutexes.items + t_heldMutexes.count, mutex);
        t_heldMutexes.count = static_cast<int>(end - t_heldMutexes.items);
        D().changed.notify_all();
    }
    return previous;
}

LONG KeReadStateMutex(const KMUTEX* mutex)
{
    std::lock_guard<std::mutex> hold(D().lock);
    return mutex->header.signalState;
}

void KeInitializeSemaphore(KSEMAPHORE* semaphore, LONG count, LONG limit)
{
    std::lock_guard<std::mutex> hold(D().lock);
    semaphore->header.type = KhObjectType::Semaphore;
    semaphore->header.signalState = count;
    semaphore->limit = limit;
}

LONG KeReleaseSemaphore(KSEMAPHORE* semaphore, LONG, LONG adjustment, BOOLEAN)
{
    std::lock_guard<std::mutex> hold(D().lock);
    const LONG previous = semaphore->header.signalState;
    if (adjustment <= 0 || previous + adjustment > semaphore->limit)
        KeBugCheckEx(SEMAPHORE_LIMIT_EXCEEDED, reinterpret_cast<ULONG_PTR>(semaphore), previous, adjustment, 0);
    semaphore->header.signalState = previous + adjustment;
    D().changed.notify_all();
    return previous;
}

LONG KeReadStateSemaphore(const KSEMAPHORE* semaphore)
{
    std::lock_guard<std::mutex> hold(D().lock);
    return semaphore->header.signalState;
}

void kh::CheckCanWait(const LARGE_INTEGER* timeout)
{
    const bool blocking = timeout == nullptr || timeout->QuadPart != 0;
    if (t_irql > DISPATCH_LEVEL || (t_irql == DISPATCH_LEVEL && blocking))
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, blocking ? 1 : 0, 4, 0);
}

NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON, KPROCESSOR_MODE, BOOLEAN, const LARGE_INTEGER* timeout)
{
    PVOID objects[1] = {object};
    return KeWaitForMultipleObjects(1, objects, WaitAny, Executive, KernelMode, FALSE, timeout);
}

NTSTATUS KeWaitForMultipleObjects(ULONG count, PVOID objects[], WAIT_TYPE waitType, KWAIT_REASON, KPROCESSOR_MODE,
                                  BOOLEAN, const LARGE_INTEGER* timeout)
{
    kh::CheckCanWait(timeout);
    kh::Dispatcher& d = D();
    std::unique_lock<std::mutex> hold(d.lock);
    for (ULONG i = 0; i < count; ++i)
    {
        if (Header(objects[i])->type == KhObjectType::Mutex)
            CheckMutexOrder(static_cast<KMUTEX*>(objects[i]));
    }
    LONGLONG deadline = 0;
    const bool hasDeadline = DeadlineOf(timeout, kh::NowLocked(d), &deadline);
    for (;;)
    {
        if (waitType == WaitAny)
        {
            for (ULONG i = 0; i < count; ++i)
            {
                if (IsSignalledLocked(objects[i]))
                {
                    AcquireLocked(objects[i]);
                    return STATUS_WAIT_0 + static_cast<NTSTATUS>(i);
                }
            }
        }
        else if (std::all_of(objects, objects + count, IsSignalledLocked))
        {
            std::for_each(objects, objects + count, AcquireLocked);
            return STATUS_SUCCESS;
        }
        if (hasDeadline && kh::NowLocked(d) >= deadline)
            return STATUS_TIMEOUT;
        kh::SleepUntilLocked(hold, deadline, hasDeadline);
    }
}

NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE, BOOLEAN, const LARGE_INTEGER* interval)
{
    kh::CheckCanWait(interval);
    kh::Dispatcher& d = D();
    std::unique_lock<std::mutex> hold(d.lock);
    LONGLONG deadline = 0;
    DeadlineOf(interval, kh::NowLocked(d), &deadline);
    while (kh::NowLocked(d) < deadline)
        kh::SleepUntilLocked(hold, deadline, true);
    return STATUS_SUCCESS;
}

namespace
{
int g_parked = 0;        // threads in KhSleepForever
unsigned g_endRound = 0; // raised by KhEndParkedThreads
} // namespace

void KhSleepForever(const LARGE_INTEGER* step)
{
    kh::CheckCanWait(step);
    kh::Dispatcher& d = D();
    std::unique_lock<std::mutex> hold(d.lock);
    const unsigned round = g_endRound;
    ++g_parked;
    d.changed.notify_all();
    while (g_endRound == round)
    {
        LONGLONG deadline = 0;
        DeadlineOf(step, kh::NowLocked(d), &deadline);
        while (g_endRound == round && kh::NowLocked(d) < deadline)
            kh::SleepUntilLocked(hold, deadline, true);
    }
    --g_parked;
    d.changed.notify_all();
    hold.unlock();
    if (t_currentThread != nullptr)
        throw KhThreadExit{};
    throw KhParkEnded{};
}

int KhParkedThreads()
{
    std::lock_guard<std::mutex> hold(D().lock);
    return g_parked;
}

void KhEndParkedThreads()
{
    std::lock_guard<std::mutex> hold(D().lock);
    ++g_endRound;
    D().changed.notify_all();
}

// DPCs and timers.

void KeInitializeDpc(KDPC* dpc, PKDEFERRED_ROUTINE routine, PVOID context)
{
    dpc->routine = routine;
    dpc->context = context;
    dpc->queued = false;
}

BOOLEAN KeInsertQueueDpc(KDPC* dpc, PVOID argument1, PVOID argument2)
{
    kh::EnsureDpcThread();
    std::lock_guard<std::mutex> hold(D().lock);
    if (dpc->queued)
        return FALSE;
    dpc->queued = true;
    dpc->argument1 = argument1;
    dpc->argument2 = argument2;
    D().dpcs.push_back(dpc);
    D().changed.notify_all();
    return TRUE;
}

BOOLEAN KeRemoveQueueDpc(KDPC* dpc)
{
    std::lock_guard<std::mutex> hold(D().lock);
    if (!dpc->queued)
        return FALSE;
    std::erase(D().dpcs, dpc);
    dpc->queued = false;
    return TRUE;
}

void KeInitializeTimer(KTIMER* timer)
{
    KeInitializeTimerEx(timer, NotificationTimer);
}

void KeInitializeTimerEx(KTIMER* timer, TIMER_TYPE type)
{
    std::lock_guard<std::mutex> hold(D().lock);
    timer->header.type =
        type == NotificationTimer ? KhObjectType::NotificationTimer : KhObjectType::SynchronizationTimer;
    timer->header.signalState = 0;
    timer->inserted = false;
    timer->dpc = nullptr;
    timer->period = 0;
}

BOOLEAN KeSetTimer(KTIMER* timer, LARGE_INTEGER dueTime, KDPC* dpc)
{
    return KeSetTimerEx(timer, dueTime, 0, dpc);
}

BOOLEAN KeSetTimerEx(KTIMER* timer, LARGE_INTEGER dueTime, LONG periodMs, KDPC* dpc)
{
    kh::EnsureDpcThread();
    kh::Dispatcher& d = D();
    std::lock_guard<std::mutex> hold(d.lock);
    const BOOLEAN wasSet = timer->inserted ? TRUE : FALSE;
    if (timer->inserted)
        std::erase(d.timers, timer);
    const LONGLONG now = kh::NowLocked(d);
    timer->dueTime = dueTime.QuadPart < 0 ? now - dueTime.QuadPart : dueTime.QuadPart;
    timer->period = periodMs;
    timer->dpc = dpc;
    timer->header.signalState = 0;
    timer->inserted = true;
    d.timers.push_back(timer);
    d.changed.notify_all();
    return wasSet;
}

BOOLEAN KeCancelTimer(KTIMER* timer)
{
    std::lock_guard<std::mutex> hold(D().lock);
    if (!timer->inserted)
        return FALSE;
    std::erase(D().timers, timer);
    timer->inserted = false;
    return TRUE;
}

BOOLEAN KeReadStateTimer(const KTIMER* timer)
{
    std::lock_guard<std::mutex> hold(D().lock);
    return timer->header.signalState > 0 ? TRUE : FALSE;
}

// System threads.

namespace
{
// Creations of system threads still to succeed before the failing ones, and those to fail.
std::mutex g_threadFailLock;
int g_threadFailSkip = 0;
int g_threadFailCount = 0;
} // namespace

void KhFailSystemThreads(int skip, int count)
{
    std::lock_guard<std::mutex> hold(g_threadFailLock);
    g_threadFailSkip = skip;
    g_threadFailCount = count;
}

NTSTATUS PsCreateSystemThread(HANDLE_THREAD* thread, PKSTART_ROUTINE routine, PVOID context)
{
    {
        std::lock_guard<std::mutex> hold(g_threadFailLock);
        if (g_threadFailSkip > 0)
            --g_threadFailSkip;
        else if (g_threadFailCount > 0)
        {
            --g_threadFailCount;
            *thread = nullptr;
            return STATUS_INSUFFICIENT_RESOURCES;
        }
    }
    auto* record = new KhThread;
    record->thread = std::thread(
        [record, routine, context]
        {
            t_currentThread = record;
            t_irql = PASSIVE_LEVEL;
            try
            {
                routine(context);
            }
            catch (const KhThreadExit&)
            {
            }
            catch (const KeBugCheckError&)
            {
                // Recorded by the check; the thread ends and the system goes on.
            }
            std::lock_guard<std::mutex> hold(D().lock);
            record->ended = true;
            D().changed.notify_all();
        });
    *thread = record;
    return STATUS_SUCCESS;
}

NTSTATUS PsTerminateSystemThread(NTSTATUS)
{
    throw KhThreadExit{};
}

LONG KeSetPriorityThread(HANDLE_THREAD thread, LONG priority)
{
    std::lock_guard<std::mutex> hold(D().lock);
    const LONG previous = thread->priority;
    thread->priority = priority;
    return previous;
}

NTSTATUS KhWaitForThread(HANDLE_THREAD thread, const LARGE_INTEGER* timeout)
{
    kh::CheckCanWait(timeout);
    kh::Dispatcher& d = D();
    std::unique_lock<std::mutex> hold(d.lock);
    LONGLONG deadline = 0;
    const bool hasDeadline = DeadlineOf(timeout, kh::NowLocked(d), &deadline);
    while (!thread->ended)
    {
        if (hasDeadline && kh::NowLocked(d) >= deadline)
            return STATUS_TIMEOUT;
        kh::SleepUntilLocked(hold, deadline, hasDeadline);
    }
    return STATUS_SUCCESS;
}

void KhCloseThread(HANDLE_THREAD thread)
{
    if (thread == nullptr)
        return;
    if (thread->thread.joinable())
        thread->thread.join();
    delete thread;
}

HANDLE_THREAD KeGetCurrentThread()
{
    return t_currentThread;
}
