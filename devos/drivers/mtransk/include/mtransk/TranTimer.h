// The transport timers: 2000 one-shot timers that count slow ticks of the timer thread, in
// one running list ordered by expiry (each entry keeps its delta to the one before), and
// the fast 10 ms tick's periodic hooks.
#pragma once

#include <win/WinTypes.h>

inline constexpr int kTranTimers = 2000;
inline constexpr BYTE TRAN_TIME_BASE_10MS = 2;
inline constexpr BYTE TRAN_TIME_BASE_1S = 4;

inline constexpr WORD TRAN_TIMER_OK = 1;
inline constexpr WORD TRAN_TIMER_RESTARTED = 0x0A;
inline constexpr WORD TRAN_TIMER_NOT_RUNNING = 0x0B;
inline constexpr WORD TRAN_TIMER_NONE_FREE = 0xA0;
inline constexpr WORD TRAN_TIMER_BAD_STATE = 0xA1;

// Called at expiry with (timer id, user id); a timer without one reaches the engine's
// time-out entry.
using TRAN_TIMER_ROUTINE = void (*)(USHORT timerId, ULONG userId);

// What the tick calls beside the timers: the DP engine's tick, the probe repetition (every
// fifth fast tick) and the library's run queues (after every tick).
struct TRAN_TIMER_HOOKS
{
    TRAN_TIMER_ROUTINE engineTimeout = nullptr;
    void (*dpTick)() = nullptr;
    void (*probeRepeat)() = nullptr;
    void (*runRqbs)() = nullptr;
};

// The timer base in 100-ns units: the largest whole multiple of the clock increment that
// does not exceed 100 ms (computed at driver start; a test may set its own).
ULONG TranTimerBase();
void TranSetTimerBase(ULONG base100ns);
ULONG TranComputeTimerBase(ULONG clockIncrement);

// Sets the table up (every timer free, chained in index order) or drops it; the tick does
// nothing while there is no table.
void TranTimersInit(const TRAN_TIMER_HOOKS& hooks);
void TranTimersExit();

WORD TranAllocTimer(BYTE timerType, BYTE timeBase, USHORT* timerId, TRAN_TIMER_ROUTINE routine);
WORD TranFreeTimer(USHORT timerId);
WORD TranStartTimer(USHORT timerId, ULONG userId, WORD time);
WORD TranStopTimer(USHORT timerId);
// One tick: 1 for a fast tick, 0 for a slow one.
void TranTimerUpdate(int fast);

// The state of a timer (0 free, 1 allocated, 2 running), for diagnosis and tests.
BYTE TranTimerState(USHORT timerId);
