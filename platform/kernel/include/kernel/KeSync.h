// Kernel-style synchronisation of the driver harness: the IRQL of each thread, spin locks,
// and the waitable objects (events, mutexes, semaphores, timers) with their waits. Every
// call checks the rules a driver must keep (no waiting at raised IRQL, spin locks not taken
// twice nor released by another thread, mutexes taken in ascending level and released by
// their owner) and raises the harness's bug check when one is broken.
#pragma once

#include <kernel/KeClock.h>
#include <kernel/KeTypes.h>

#include <atomic>
#include <mutex>
#include <thread>

KIRQL KeGetCurrentIrql();
void KeRaiseIrql(KIRQL newIrql, KIRQL* oldIrql);
void KeLowerIrql(KIRQL newIrql);

// A spin lock; the harness keeps who holds it so that the checks can name the fault.
struct KSPIN_LOCK
{
    std::mutex lock;
    std::atomic<std::thread::id> owner{};
};

void KeInitializeSpinLock(KSPIN_LOCK* lock);
void KeAcquireSpinLock(KSPIN_LOCK* lock, KIRQL* oldIrql);
void KeReleaseSpinLock(KSPIN_LOCK* lock, KIRQL newIrql);
void KeAcquireSpinLockAtDpcLevel(KSPIN_LOCK* lock);
void KeReleaseSpinLockFromDpcLevel(KSPIN_LOCK* lock);

enum class KhObjectType : UCHAR
{
    NotificationEvent,
    SynchronizationEvent,
    Mutex,
    Semaphore,
    NotificationTimer,
    SynchronizationTimer
};

// What every waitable object starts with. Its state is guarded by the harness's one
// dispatcher lock.
struct DISPATCHER_HEADER
{
    KhObjectType type = KhObjectType::NotificationEvent;
    LONG signalState = 0;
};

enum EVENT_TYPE
{
    NotificationEvent = 0,
    SynchronizationEvent = 1
};
enum TIMER_TYPE
{
    NotificationTimer = 0,
    SynchronizationTimer = 1
};
enum KWAIT_REASON
{
    Executive = 0,
    UserRequest = 6
};
enum WAIT_TYPE
{
    WaitAll = 0,
    WaitAny = 1
};

struct KEVENT
{
    DISPATCHER_HEADER header;
};

struct KMUTEX
{
    DISPATCHER_HEADER header;
    std::thread::id owner{};
    ULONG level = 0;
};

struct KSEMAPHORE
{
    DISPATCHER_HEADER header;
    LONG limit = 0;
};

void KeInitializeEvent(KEVENT* event, EVENT_TYPE type, BOOLEAN state);
LONG KeSetEvent(KEVENT* event, LONG increment, BOOLEAN wait);
void KeClearEvent(KEVENT* event);
LONG KeResetEvent(KEVENT* event);
LONG KeReadStateEvent(const KEVENT* event);

// Level 0 takes part in no order check; other levels must be taken in ascending order.
void KeInitializeMutex(KMUTEX* mutex, ULONG level);
LONG KeReleaseMutex(KMUTEX* mutex, BOOLEAN wait);
LONG KeReadStateMutex(const KMUTEX* mutex);

void KeInitializeSemaphore(KSEMAPHORE* semaphore, LONG count, LONG limit);
LONG KeReleaseSemaphore(KSEMAPHORE* semaphore, LONG increment, LONG adjustment, BOOLEAN wait);
LONG KeReadStateSemaphore(const KSEMAPHORE* semaphore);

// Waits on an event, mutex, semaphore or timer. A null timeout waits without limit, a
// negative one is relative (100-ns units), a positive one absolute on the harness clock.
// STATUS_SUCCESS when the object was signalled, STATUS_TIMEOUT when the time ran out.
NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON reason, KPROCESSOR_MODE mode, BOOLEAN alertable,
                               const LARGE_INTEGER* timeout);
// WaitAny: STATUS_WAIT_0 + the index of the signalled object, or STATUS_TIMEOUT.
NTSTATUS KeWaitForMultipleObjects(ULONG count, PVOID objects[], WAIT_TYPE waitType, KWAIT_REASON reason,
                                  KPROCESSOR_MODE mode, BOOLEAN alertable, const LARGE_INTEGER* timeout);
NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE mode, BOOLEAN alertable, const LARGE_INTEGER* interval);

// A thread that sleeps for ever in steps of the given interval (a driver that must not go on
// after a failure it cannot recover from). It never returns by itself; the harness sees it in
// KhParkedThreads and ends it with KhEndParkedThreads: a system thread then ends as by
// PsTerminateSystemThread, any other thread gets KhParkEnded thrown to its caller.
[[noreturn]] void KhSleepForever(const LARGE_INTEGER* step);
struct KhParkEnded
{
};
int KhParkedThreads();
void KhEndParkedThreads();

inline constexpr NTSTATUS STATUS_WAIT_0 = 0;
