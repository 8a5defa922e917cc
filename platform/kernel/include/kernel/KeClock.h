// The harness's one clock: system time, tick count, timers, delays and timed waits all
// read it. It runs on real time, or, for tests, stands still until it is stepped, so that
// protocol timing is exercised without sleeping.
#pragma once

#include <kernel/KeTypes.h>

// Time since the harness started, in 100-ns units.
LONGLONG KhNow();

// Switches the clock to manual stepping (time stands still at its current value) or back
// to real time. Tests use KhManualClock rather than calling these directly.
void KhUseManualClock(bool manual);
bool KhClockIsManual();

// Moves the manual clock forward, fires every timer that falls due on the way (in order of
// due time), and returns when their DPCs and the DPCs queued meanwhile have run.
void KhAdvanceClock(LONGLONG units100ns);
inline void KhAdvanceMilliseconds(LONGLONG ms)
{
    KhAdvanceClock(ms * 10000);
}

// Waits until every queued DPC has run (both clock modes).
void KhFlushDpcs();

// Scoped manual clock for a test.
class KhManualClock final
{
public:
    KhManualClock() { KhUseManualClock(true); }
    ~KhManualClock() { KhUseManualClock(false); }
    KhManualClock(const KhManualClock&) = delete;
    KhManualClock& operator=(const KhManualClock&) = delete;
    void Advance(LONGLONG ms) { KhAdvanceMilliseconds(ms); }
};

union LARGE_INTEGER
{
    struct
    {
        ULONG LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// 100-ns units per clock tick: 10 ms.
ULONG KeQueryTimeIncrement();
void KeQueryTickCount(LARGE_INTEGER* tickCount);
void KeQuerySystemTime(LARGE_INTEGER* time);
LARGE_INTEGER KeQueryPerformanceCounter(LARGE_INTEGER* frequency);
