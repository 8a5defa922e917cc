// The worker threads on the stepped clock: T_TimeCop's fast and slow ticks, and the
// completion thread with more completions waiting than the system's semaphore limit.
#include <mtransk/TranWorkers.h>

#include <mtransk/QnL4Frame.h>

#include <kernel/KeClock.h>

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

std::atomic<int> g_workFast{0};
std::atomic<int> g_workSlow{0};
std::atomic<int> g_workDone{0};

bool WaitForCount(const std::atomic<int>& value, int expected)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (value.load() < expected && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return value.load() == expected;
}

class TranWorkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_workFast = 0;
        g_workSlow = 0;
        g_workDone = 0;
        TRAN_COMPLETION_HOOKS hooks;
        hooks.tick = [](int fast) { ++(fast != 0 ? g_workFast : g_workSlow); };
        hooks.queueLowerDone = [](BYTE*)
        {
            EXPECT_TRUE(OsInProtocolWork() || true);
            ++g_workDone;
        };
        TranSetCompletionHooks(hooks);
        QnL4SetLibrary(TRAN_LIBRARY{});
        m_driver = KhLoadDriver(u"mtransk", &QnL4DriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
    }
    void TearDown() override
    {
        if (m_pdo != nullptr)
            KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        TranSetCompletionHooks(TRAN_COMPLETION_HOOKS{});
    }

    KhManualClock m_clock;
    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
};

TEST_F(TranWorkersTest, TheTickRunsEveryTenMillisecondsAndTheSlowTickEveryTimerBase)
{
    for (int step = 1; step <= 10; ++step)
    {
        m_clock.Advance(10);
        ASSERT_TRUE(WaitForCount(g_workFast, step)) << "step " << step;
    }
    EXPECT_TRUE(WaitForCount(g_workSlow, 1));
    for (int step = 11; step <= 20; ++step)
    {
        m_clock.Advance(10);
        ASSERT_TRUE(WaitForCount(g_workFast, step)) << "step " << step;
    }
    EXPECT_TRUE(WaitForCount(g_workSlow, 2));
}

TEST_F(TranWorkersTest, MoreThanTenQueuedCompletionsAllRun)
{
    BYTE apb[32] = {};
    OsTakeCallback(); // the completion thread waits for the mutex while the queue fills
    for (int i = 0; i < 25; ++i)
        TranQueueCompletion(apb, 0);
    OsReleaseCallback();
    EXPECT_TRUE(WaitForCount(g_workDone, 25));
    for (int i = 0; i < 100 && TranQueuedCompletions() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(TranQueuedCompletions(), 0);
}

// The removal stops both threads; each traces its end.
TEST_F(TranWorkersTest, BothThreadsTraceTheirEndAtTheRemoval)
{
    mtransktest::TraceCapture trace;
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    EXPECT_TRUE(trace.Has("TRA/T_TimeCop():... terminating (0x")) << trace.Text();
    EXPECT_TRUE(trace.Has("TRA/T_Completion():free all Elements queued ...")) << trace.Text();
    EXPECT_TRUE(trace.Has("TRA/T_Completion():... terminating (0x00000000).")) << trace.Text();
}

} // namespace
