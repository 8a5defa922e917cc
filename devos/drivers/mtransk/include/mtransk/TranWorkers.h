// The transport driver's two worker threads: T_TimeCop, the tick of the transport timers
// (a fast 10 ms timer and a slow one of the timer base), and T_Completion, which feeds the
// completions of asynchronous link-layer requests into the transport library. Both work
// with MxCallback held.
#pragma once

#include <kernel/KeTypes.h>
#include <win/WinTypes.h>

// Where a completion goes: kind 0 (an engine or subsystem request) to the lower-done
// queue, then the library's queues are run; kind 1 (a remote-service request) to the
// library's remote-service completion.
struct TRAN_COMPLETION_HOOKS
{
    void (*queueLowerDone)(BYTE* apb) = nullptr;
    void (*runQueues)() = nullptr;
    void (*farlinkDone)(BYTE* apb) = nullptr;
    void (*tick)(int fast) = nullptr;
};
void TranSetCompletionHooks(const TRAN_COMPLETION_HOOKS& hooks);

NTSTATUS InitializeWorkerThreads();
LONG KillWorkerThreads();
// Queues a completion for T_Completion (from the completion routine above passive level).
void TranQueueCompletion(BYTE* apb, ULONG kind);
// Runs one completion with MxCallback held.
void CompletionHelper(BYTE* apb, ULONG kind);
// Elements queued and not yet run.
LONG TranQueuedCompletions();
