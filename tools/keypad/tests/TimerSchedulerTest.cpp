// The timer scheduler over a simulated clock: firing order, short intervals and removal.
#include "Padwright/TimerScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Padwright;

namespace
{

// Runs the scheduler on a clock that the tests move by hand. The scheduler gets three callbacks,
// for starting, stopping and reading the time; the fixture records the first two and answers the
// third from its own counter. RunFor plays the platform timer by moving the clock and calling
// OnTimer, and each client that fires adds its name to a shared log, from which the tests count.
struct Client final : Timer
{
    Client(std::string n, int ms, std::vector<std::string>& log, bool bRepeat = true)
        : name(std::move(n)), nMs(ms), rLog(log), bRepeat(bRepeat)
    {
    }
    void Fire() override { rLog.push_back(name); }
    int IntervalMs() const override { return nMs; }
    bool Repeat() const override { return bRepeat; }
    void Removed(int nLeft) override { nRemoved = nLeft; }
    std::string name;
    int nMs;
    std::vector<std::string>& rLog;
    bool bRepeat;
    // Stays -1 until the scheduler reports a removal.
    int nRemoved = -1;
};

class TimerSchedulerTest : public ::testing::Test
{
protected:
    // Runs the simulated clock: the platform timer fires every period while it runs.
    void RunFor(int nMs)
    {
        const std::int64_t nEnd = m_nNow + nMs;
        // The period is read again on each turn, because a firing can remove a client and so
        // change the period or stop the timer.
        while (m_Scheduler.IsRunning() && m_nNow + m_Scheduler.Period() <= nEnd)
        {
            m_nNow += m_Scheduler.Period();
            m_Scheduler.OnTimer();
        }
        // Time that is too short for another period still passes, so later remainders are measured
        // from the full span.
        m_nNow = nEnd;
    }

    std::int64_t m_nNow = 1000;
    std::vector<int> m_Starts;
    int m_nStops = 0;
    TimerScheduler m_Scheduler{
        {[this](int ms) { m_Starts.push_back(ms); }, [this] { ++m_nStops; }, [this] { return m_nNow; }}};
    std::vector<std::string> m_Log;
};

TEST_F(TimerSchedulerTest, ClientsFireInOrderOfTheirIntervals)
{
    Client blink("blink", 750, m_Log);
    Client fast("fast", 100, m_Log);
    m_Scheduler.AddTimer(blink);
    EXPECT_EQ(m_Starts.back(), 750);
    m_Scheduler.AddTimer(fast);
    // A client with a shorter interval starts the platform timer again at the new period.
    EXPECT_EQ(m_Starts.back(), 100);
    RunFor(1500);
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "fast"), 15);
    // 750 is no multiple of 100, yet both firings must fall within 1500 ms: a late first firing
    // may not push the second one back.
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "blink"), 2);
}

TEST_F(TimerSchedulerTest, ShortIntervalsFireEveryTenMilliseconds)
{
    Client tiny("tiny", 3, m_Log);
    m_Scheduler.AddTimer(tiny);
    EXPECT_EQ(m_Scheduler.Period(), 10);
    RunFor(100);
    // An interval of 3 ms is raised to 10, and the missed firings are not made up: 100 / 10 = 10,
    // not 33.
    EXPECT_EQ(m_Log.size(), 10u);
}

TEST_F(TimerSchedulerTest, RemovingTheLastClientStopsTheTimer)
{
    Client once("once", 50, m_Log, false);
    Client blink("blink", 750, m_Log);
    m_Scheduler.AddTimer(once);
    m_Scheduler.AddTimer(blink);
    RunFor(60);
    EXPECT_EQ(m_Log, std::vector<std::string>{"once"});
    EXPECT_FALSE(m_Scheduler.Contains(once));
    // The clock moves without an OnTimer call, so the remainder has to come from the time itself:
    // 60 + 100 = 160 ms of 750 are gone.
    m_nNow += 100;
    m_Scheduler.RemoveTimer(blink);
    EXPECT_EQ(blink.nRemoved, 750 - 160);
    EXPECT_FALSE(m_Scheduler.IsRunning());
    // The one-shot client left earlier without a stop, because blink was still waiting.
    EXPECT_EQ(m_nStops, 1);
}

} // namespace
