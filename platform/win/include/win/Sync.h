// Critical sections, events and interlocked operations over the standard library.
#pragma once

#include "win/WinTypes.h"

#include <mutex>

// A recursive lock: the owning thread may enter again and must leave as often.
// The lock lives inside the record, so Initialize and Delete have nothing to
// do; they are kept so that code written against them reads the same.
struct CRITICAL_SECTION
{
    std::recursive_mutex m_mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Events. A manual-reset event stays signalled until ResetEvent and releases
// every waiter; an auto-reset event releases exactly one waiter and resets
// itself. A named event is shared within the process: creating a name that
// exists returns a new handle to the same event and sets ERROR_ALREADY_EXISTS
// as the last error. Security attributes are ignored. Returns null on failure.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name = nullptr);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name = nullptr)
{
    return CreateEventA(attributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits up to ms milliseconds (INFINITE: no limit; 0: only tests) until the
// object is signalled. Returns WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for
// an invalid handle (last error ERROR_INVALID_HANDLE).
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// Waits for any (waitAll FALSE: returns WAIT_OBJECT_0 plus the index of the
// lowest signalled handle) or all (waitAll TRUE: returns WAIT_OBJECT_0 once
// all are signalled at the same moment; auto-reset events among them are reset
// together) of up to MAXIMUM_WAIT_OBJECTS handles.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);
// Closes a handle from CreateEventA; the event goes away with its last handle
// (a thread still waiting on it keeps it alive until its wait ends).
BOOL CloseHandle(HANDLE handle);

// Atomic operations on 32-bit values shared between threads (sequentially
// consistent). Increment and Decrement return the new value, Exchange and
// CompareExchange the old one.
inline LONG InterlockedIncrement(LONG volatile* value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* value)
{
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
