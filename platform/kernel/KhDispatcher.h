// The harness's dispatcher: the one lock over every waitable object's state and the timer
// list, the condition that waiters sleep on, and the clock. Private to the harness.
#pragma once

#include <kernel/KeDpc.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace kh
{
struct Dispatcher
{
    std::mutex lock;
    std::condition_variable changed;
    // The clock.
    bool manual = false;
    LONGLONG manualNow = 0; // manual time, 100-ns units
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    LONGLONG realOffset = 0; // added to real time so switching modes never goes back
    // Timers and DPCs.
    std::deque<KTIMER*> timers;
    std::deque<KDPC*> dpcs;
    bool dpcRunning = false;
    bool stopping = false;
};

Dispatcher& D();
LONGLONG NowLocked(const Dispatcher& d);
// Waits on the dispatcher's condition until notified or (on the harness clock) the deadline.
void SleepUntilLocked(std::unique_lock<std::mutex>& hold, LONGLONG deadline, bool hasDeadline);
void EnsureDpcThread();
void CheckCanWait(const LARGE_INTEGER* timeout);
} // namespace kh
