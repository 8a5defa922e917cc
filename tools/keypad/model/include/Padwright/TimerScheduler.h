// TimerScheduler: many timer clients on one platform timer. The entries are kept in firing
// order with counts relative to the entry before; the platform timer always runs for the
// first entry's count, never below 10 ms, and only while there are entries.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

namespace Padwright
{

class Timer
{
public:
    virtual ~Timer() = default;
    virtual void Fire() = 0;
    virtual int IntervalMs() const = 0;
    // True to be scheduled again after firing.
    virtual bool Repeat() const { return true; }
    // Called when the client is removed, with the milliseconds it still had.
    virtual void Removed(int /*nRemainingMs*/) {}
};

class TimerScheduler
{
public:
    static constexpr int kMinimumMs = 10;

    // The platform's timer: start (or restart) with a period, and stop. The tick count gives
    // the milliseconds since some fixed start.
    struct Platform
    {
        std::function<void(int)> start;
        std::function<void()> stop;
        std::function<std::int64_t()> tickCount;
    };

    explicit TimerScheduler(Platform platform) : m_Platform(std::move(platform)) {}

    void AddTimer(Timer& client);
    void RemoveTimer(Timer& client);
    // The platform timer's message: fires every client that is due.
    void OnTimer();

    bool IsRunning() const { return m_bRunning; }
    int Period() const { return m_nPeriod; }
    bool Contains(const Timer& client) const;

private:
    struct Entry
    {
        Timer* pClient;
        int nCount;
    };

    void Update();
    void Insert(Timer& client, int nCount);
    void Restart(int nPeriod);
    void Stop();

    Platform m_Platform;
    std::list<Entry> m_Entries;
    bool m_bRunning = false;
    int m_nPeriod = 0;
    std::int64_t m_nLastTick = 0;
    bool m_bTicked = false;
};

} // namespace Padwright
