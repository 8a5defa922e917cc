// TimerScheduler: the delta list of timer clients over one platform timer.
#include "Padwright/TimerScheduler.h"

#include <algorithm>

namespace Padwright
{

void TimerScheduler::Update()
{
    const std::int64_t nNow = m_Platform.tickCount ? m_Platform.tickCount() : 0;
    if (!m_bTicked)
    {
        m_bTicked = true;
        m_nLastTick = nNow;
        return;
    }
    std::int64_t nElapsed = nNow - m_nLastTick;
    m_nLastTick = nNow;
    for (Entry& entry : m_Entries)
    {
        if (nElapsed <= 0)
            break;
        if (entry.nCount < nElapsed)
        {
            nElapsed -= entry.nCount;
            entry.nCount = 0;
            continue;
        }
        entry.nCount -= static_cast<int>(nElapsed);
        break;
    }
}

void TimerScheduler::Insert(Timer& client, int nCount)
{
    auto it = m_Entries.begin();
    while (it != m_Entries.end() && it->nCount <= nCount)
    {
        nCount -= it->nCount;
        ++it;
    }
    if (it != m_Entries.end())
        it->nCount -= nCount;
    m_Entries.insert(it, Entry{&client, nCount});
}

void TimerScheduler::Restart(int nPeriod)
{
    m_nPeriod = std::max(nPeriod, kMinimumMs);
    m_bRunning = true;
    if (m_Platform.start)
        m_Platform.start(m_nPeriod);
}

void TimerScheduler::Stop()
{
    if (m_bRunning && m_Platform.stop)
        m_Platform.stop();
    m_bRunning = false;
    m_nPeriod = 0;
}

bool TimerScheduler::Contains(const Timer& client) const
{
    return std::any_of(m_Entries.begin(), m_Entries.end(), [&client](const Entry& e) { return e.pClient == &client; });
}

void TimerScheduler::AddTimer(Timer& client)
{
    Update();
    if (Contains(client))
        return;
    Insert(client, std::max(client.IntervalMs(), kMinimumMs));
    if (m_Entries.front().pClient != &client)
        return;
    const int nFirst = m_Entries.front().nCount;
    const auto next = std::next(m_Entries.begin());
    if (!m_bRunning)
        Restart(nFirst);
    else if (next == m_Entries.end() || next->nCount > kMinimumMs)
        Restart(nFirst);
}

void TimerScheduler::RemoveTimer(Timer& client)
{
    Update();
    int nRemaining = 0;
    bool bWasFirst = false;
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->pClient != &client)
        {
            nRemaining += it->nCount;
            continue;
        }
        nRemaining += it->nCount;
        bWasFirst = it == m_Entries.begin();
        const int nCount = it->nCount;
        it = m_Entries.erase(it);
        if (it != m_Entries.end())
            it->nCount += nCount;
        if (bWasFirst)
        {
            if (m_Entries.empty())
                Stop();
            else if (m_Entries.front().nCount > kMinimumMs)
                Restart(m_Entries.front().nCount);
        }
        client.Removed(nRemaining);
        return;
    }
}

void TimerScheduler::OnTimer()
{
    Update();
    while (!m_Entries.empty() && m_Entries.front().nCount < kMinimumMs)
    {
        Entry entry = m_Entries.front();
        m_Entries.pop_front();
        if (!m_Entries.empty())
            m_Entries.front().nCount += entry.nCount;
        Timer* pClient = entry.pClient;
        if (pClient->Repeat())
            Insert(*pClient, entry.nCount + std::max(pClient->IntervalMs(), kMinimumMs));
        pClient->Fire();
    }
    if (m_Entries.empty())
    {
        Stop();
        return;
    }
    const int nFirst = std::max(m_Entries.front().nCount, kMinimumMs);
    if (!m_bRunning || std::abs(nFirst - m_nPeriod) > kMinimumMs)
        Restart(nFirst);
}

} // namespace Padwright
