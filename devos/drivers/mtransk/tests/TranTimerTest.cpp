// The transport timers: tick conversion, expiry order in the delta list, stop and restart,
// exhaustion, and the fast tick's hooks.
#include <mtransk/TranTimer.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

std::vector<std::pair<int, USHORT>> g_expired; // (tick, timer id)
int g_tick = 0;
int g_probeRepeats = 0;
int g_runs = 0;

void Record(USHORT timerId, ULONG)
{
    g_expired.emplace_back(g_tick, timerId);
}

class TranTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_expired.clear();
        g_tick = 0;
        g_probeRepeats = 0;
        g_runs = 0;
        TRAN_TIMER_HOOKS hooks;
        hooks.engineTimeout = &Record;
        hooks.probeRepeat = [] { ++g_probeRepeats; };
        hooks.runRqbs = [] { ++g_runs; };
        TranSetTimerBase(937500); // 93.75 ms
        TranTimersInit(hooks);
    }
    void TearDown() override
    {
        TranTimersExit();
        TranSetTimerBase(0);
    }
    static USHORT Started(BYTE base, WORD time)
    {
        USHORT id = 0;
        EXPECT_EQ(TranAllocTimer(1, base, &id, nullptr), TRAN_TIMER_OK);
        EXPECT_EQ(TranStartTimer(id, id, time), TRAN_TIMER_OK);
        return id;
    }
    static void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ++g_tick;
            TranTimerUpdate(0);
        }
    }
    static int ExpiryOf(USHORT id)
    {
        for (const auto& [tick, timer] : g_expired)
        {
            if (timer == id)
                return tick;
        }
        return -1;
    }
};

TEST(TranTimerBaseTest, IsTheLargestMultipleOfTheClockIncrementUpTo100ms)
{
    EXPECT_EQ(TranComputeTimerBase(156250), 937500u); // a 15.625 ms clock: 93.75 ms
    EXPECT_EQ(TranComputeTimerBase(100000), 1000000u);
}

TEST_F(TranTimerTest, TimesBecomeSlowTicksCutNotRounded)
{
    struct Case
    {
        BYTE base;
        WORD time;
        int tick;
    };
    const Case cases[] = {
        {TRAN_TIME_BASE_1S, 1, 10},  // 10.67 ticks
        {TRAN_TIME_BASE_10MS, 1, 1}, // 0 ticks become 1
        {TRAN_TIME_BASE_1S, 5, 53},  // 53.3 ticks
        {TRAN_TIME_BASE_10MS, 20, 2},
    };
    std::vector<USHORT> ids;
    for (const Case& c : cases)
        ids.push_back(Started(c.base, c.time));
    Ticks(60);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ExpiryOf(ids[i]), cases[i].tick) << "case " << i;
}

TEST_F(TranTimerTest, ExpiriesKeepTheirOrderThroughInsertsAndStops)
{
    const USHORT first = Started(TRAN_TIME_BASE_10MS, 50);  // 5 ticks
    const USHORT second = Started(TRAN_TIME_BASE_10MS, 50); // 5 ticks, after the first
    const USHORT later = Started(TRAN_TIME_BASE_10MS, 90);  // 9 ticks
    Ticks(1);
    // Fewer ticks than the head has left: the new timer becomes the head and the others
    // keep their expiry.
    const USHORT head = Started(TRAN_TIME_BASE_10MS, 20); // 2 ticks from now: tick 3
    const USHORT next = Started(TRAN_TIME_BASE_10MS, 30); // tick 4
    Ticks(2);
    ASSERT_EQ(g_expired.size(), 1u);
    // Stopping a head keeps every other expiry.
    EXPECT_EQ(TranStopTimer(next), TRAN_TIMER_OK);
    Ticks(10);
    EXPECT_EQ(ExpiryOf(head), 3);
    EXPECT_EQ(ExpiryOf(next), -1);
    EXPECT_EQ(ExpiryOf(first), 5);
    EXPECT_EQ(ExpiryOf(second), 5);
    EXPECT_EQ(ExpiryOf(later), 9);
    ASSERT_EQ(g_expired.size(), 4u);
    EXPECT_EQ(g_expired[1].second, first); // started first, runs first in the same tick
    EXPECT_EQ(g_expired[2].second, second);
}

TEST_F(TranTimerTest, AdjacentExpiriesRunOneTickApart)
{
    const USHORT a = Started(TRAN_TIME_BASE_10MS, 10); // 1 tick
    const USHORT b = Started(TRAN_TIME_BASE_10MS, 20); // 2 ticks
    Ticks(1);
    EXPECT_EQ(ExpiryOf(a), 1);
    EXPECT_EQ(ExpiryOf(b), -1);
    Ticks(1);
    EXPECT_EQ(ExpiryOf(b), 2);
}

TEST_F(TranTimerTest, RestartStopAndFreeAnswerTheirCodes)
{
    USHORT id = 0;
    ASSERT_EQ(TranAllocTimer(1, TRAN_TIME_BASE_1S, &id, nullptr), TRAN_TIMER_OK);
    EXPECT_EQ(TranStopTimer(id), TRAN_TIMER_NOT_RUNNING);
    EXPECT_EQ(TranStartTimer(id, 7, 1), TRAN_TIMER_OK);
    EXPECT_EQ(TranTimerState(id), 2);
    EXPECT_EQ(TranStartTimer(id, 7, 2), TRAN_TIMER_RESTARTED);
    Ticks(15);
    EXPECT_EQ(ExpiryOf(id), -1); // the restart moved it to 21 ticks
    Ticks(6);
    EXPECT_EQ(ExpiryOf(id), 21);
    EXPECT_EQ(TranTimerState(id), 1);
    EXPECT_EQ(TranFreeTimer(id), TRAN_TIMER_OK);
    EXPECT_EQ(TranTimerState(id), 0);
}

TEST_F(TranTimerTest, TheLastTimerIsTakenThenNoneIsFree)
{
    USHORT id = 0;
    for (int i = 0; i < kTranTimers; ++i)
        ASSERT_EQ(TranAllocTimer(1, TRAN_TIME_BASE_10MS, &id, nullptr), TRAN_TIMER_OK);
    EXPECT_EQ(id, kTranTimers - 1); // handed out in index order
    EXPECT_EQ(TranAllocTimer(1, TRAN_TIME_BASE_10MS, &id, nullptr), TRAN_TIMER_NONE_FREE);
    ASSERT_EQ(TranFreeTimer(5), TRAN_TIMER_OK);
    EXPECT_EQ(TranAllocTimer(1, TRAN_TIME_BASE_10MS, &id, nullptr), TRAN_TIMER_OK);
    EXPECT_EQ(id, 5);
}

TEST_F(TranTimerTest, ARoutineRunsInsteadOfTheEngineAndMayStartItsTimerAgain)
{
    static int calls = 0;
    calls = 0;
    USHORT id = 0;
    ASSERT_EQ(TranAllocTimer(1, TRAN_TIME_BASE_10MS, &id,
                             [](USHORT timer, ULONG user)
                             {
                                 ++calls;
                                 EXPECT_EQ(user, 42u);
                                 if (calls < 3)
                                     TranStartTimer(timer, user, 10);
                             }),
              TRAN_TIMER_OK);
    ASSERT_EQ(TranStartTimer(id, 42, 10), TRAN_TIMER_OK);
    Ticks(5);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(g_expired.empty());
}

TEST_F(TranTimerTest, FastTicksRepeatProbesEveryFifthTickAndEveryTickRunsTheQueues)
{
    for (int i = 0; i < 12; ++i)
        TranTimerUpdate(1);
    EXPECT_EQ(g_probeRepeats, 2);
    EXPECT_EQ(g_runs, 12);
    TranTimersExit();
    TranTimerUpdate(1); // nothing without a table
    EXPECT_EQ(g_runs, 12);
    TranTimersInit(TRAN_TIMER_HOOKS{});
}

} // namespace
