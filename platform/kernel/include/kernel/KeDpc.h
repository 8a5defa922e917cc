// Deferred procedure calls, timers and system threads of the driver harness. DPCs run one
// at a time on the harness's DPC thread at DISPATCH_LEVEL; timers fall due on the harness
// clock and queue their DPC; system threads run at PASSIVE_LEVEL.
#pragma once

#include <kernel/KeSync.h>

#include <memory>

struct KDPC;
using PKDEFERRED_ROUTINE = void (*)(KDPC* dpc, PVOID context, PVOID argument1, PVOID argument2);

struct KDPC
{
    PKDEFERRED_ROUTINE routine = nullptr;
    PVOID context = nullptr;
    PVOID argument1 = nullptr;
    PVOID argument2 = nullptr;
    bool queued = false;
};

void KeInitializeDpc(KDPC* dpc, PKDEFERRED_ROUTINE routine, PVOID context);
// FALSE when the DPC was already queued.
BOOLEAN KeInsertQueueDpc(KDPC* dpc, PVOID argument1, PVOID argument2);
BOOLEAN KeRemoveQueueDpc(KDPC* dpc);

struct KTIMER
{
    DISPATCHER_HEADER header;
    LONGLONG dueTime = 0; // absolute, on the harness clock
    LONG period = 0;      // milliseconds; 0 fires once
    KDPC* dpc = nullptr;
    bool inserted = false;
};

void KeInitializeTimer(KTIMER* timer);
void KeInitializeTimerEx(KTIMER* timer, TIMER_TYPE type);
// TRUE when the timer was already set (it is set anew).
BOOLEAN KeSetTimer(KTIMER* timer, LARGE_INTEGER dueTime, KDPC* dpc);
BOOLEAN KeSetTimerEx(KTIMER* timer, LARGE_INTEGER dueTime, LONG periodMs, KDPC* dpc);
// TRUE when the timer was set (it no longer is).
BOOLEAN KeCancelTimer(KTIMER* timer);
BOOLEAN KeReadStateTimer(const KTIMER* timer);

// System threads.
using PKSTART_ROUTINE = void (*)(PVOID context);
struct KhThread;
using HANDLE_THREAD = KhThread*;

NTSTATUS PsCreateSystemThread(HANDLE_THREAD* thread, PKSTART_ROUTINE routine, PVOID context);
// For tests: after the next `skip` creations of system threads succeed, `count` of them fail
// with STATUS_INSUFFICIENT_RESOURCES.
void KhFailSystemThreads(int skip, int count);
// Ends the calling system thread (it returns to the harness, which marks it ended).
[[noreturn]] NTSTATUS PsTerminateSystemThread(NTSTATUS exitStatus);
LONG KeSetPriorityThread(HANDLE_THREAD thread, LONG priority);
// Waits (on the harness clock) until the thread has ended; STATUS_TIMEOUT otherwise.
NTSTATUS KhWaitForThread(HANDLE_THREAD thread, const LARGE_INTEGER* timeout);
// Releases the handle of an ended thread (joins it).
void KhCloseThread(HANDLE_THREAD thread);
// The thread being run, or null outside system threads.
HANDLE_THREAD KeGetCurrentThread();
