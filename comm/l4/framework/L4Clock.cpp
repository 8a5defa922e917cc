// The keep-alive clocks.
#include "L4Clock.h"

#include <win/Time.h>

ULONGLONG CSystemClock::Now()
{
    return GetTickCount64();
}

CSystemClock& CSystemClock::Instance()
{
    static CSystemClock clock;
    return clock;
}

ULONGLONG CManualClock::Now()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_now;
}

int CManualClock::Subscribe(std::function<void()> wake)
{
    std::lock_guard<std::mutex> hold(m_waitLock);
    m_waiters[m_nextId] = std::move(wake);
    return m_nextId++;
}

void CManualClock::Unsubscribe(int id)
{
    std::lock_guard<std::mutex> hold(m_waitLock);
    m_waiters.erase(id);
}

void CManualClock::Advance(ULONGLONG ms)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_now += ms;
    }
    std::lock_guard<std::mutex> hold(m_waitLock);
    for (auto& entry : m_waiters)
        entry.second();
}
