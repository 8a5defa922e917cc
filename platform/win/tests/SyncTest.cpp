// Tests of events, waits, critical sections and interlocked operations.
#include "win/Sync.h"

#include "win/LastError.h"
#include "win/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

// Starts waiters that each wait once on the event and count their release.
class Waiters final
{
public:
    // The threads capture `this` and may still be starting when the constructor returns, so a test
    // cannot assume that they already wait on the event. The handle must stay open until the
    // destructor has joined them.
    Waiters(HANDLE event, int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back(
                [this, event]
                {
                    // Only a real release counts. A wait that fails ends the thread without
                    // raising the count, so it shows up as a missing release.
                    if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0)
                        ++m_released;
                });
    }
    // The waits have no time limit, so the joins return only once the event has let each thread
    // through. Joining here also keeps m_released alive for as long as a thread can raise it.
    ~Waiters()
    {
        for (auto& thread : m_threads)
            thread.join();
    }
    int Released() const { return m_released.load(); }
    // Polls until at least n waiters are released (or a generous limit passes).
    bool AwaitReleased(int n) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (m_released.load() < n && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The count is read once more, so a release that comes just as the limit passes still
        // counts.
        return m_released.load() >= n;
    }

private:
    std::atomic<int> m_released{0};
    std::vector<std::thread> m_threads;
};

TEST(Events, AutoResetReleasesExactlyOneWaiterPerSet)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    {
        // The inner scope joins the waiters before the handle is used alone and closed below.
        Waiters waiters(event, 3);
        ASSERT_TRUE(SetEvent(event));
        ASSERT_TRUE(waiters.AwaitReleased(1));
        // Give a wrongly woken second waiter time to show up: it is the fault, and a busy
        // machine can only hide it, never fail sound events.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(waiters.Released(), 1);
        // A zero timeout polls without blocking. The timeout shows that the released waiter took
        // the signal with it.
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        // Each further set waits until the release before it was seen. An auto-reset event holds
        // one signal at most, so two sets in quick succession could merge into one and leave a
        // waiter blocked.
        SetEvent(event);
        ASSERT_TRUE(waiters.AwaitReleased(2));
        SetEvent(event);
        ASSERT_TRUE(waiters.AwaitReleased(3));
    }
    // Without waiters the signal is kept for the next wait, which consumes it.
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Events, ManualResetReleasesAllWaitersAndStaysSignalled)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE);
    {
        Waiters waiters(event, 4);
        // One set is enough for all four, even for a thread that reaches its wait later, because
        // the event stays signalled until it is reset.
        SetEvent(event);
        ASSERT_TRUE(waiters.AwaitReleased(4));
    }
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);

    HANDLE initiallySet = CreateEventA(nullptr, TRUE, TRUE);
    EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
    CloseHandle(initiallySet);
}

TEST(Events, WaitTimesOutAfterTheGivenTime)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
    // Only the lower bound is checked, since a busy machine may wake the thread much later than
    // asked.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    CloseHandle(event);
}

TEST(Events, WaitForMultipleObjectsAnyAndAll)
{
    // The middle event is manual-reset and its neighbours are auto-reset. The checks below rely on
    // this difference.
    HANDLE events[3] = {CreateEventA(nullptr, FALSE, FALSE), CreateEventA(nullptr, TRUE, FALSE),
                        CreateEventA(nullptr, FALSE, FALSE)};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    // A wait for any returns WAIT_OBJECT_0 plus the index of the event that ended it, here 2. It
    // also consumes that auto-reset signal, so the same call then times out.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);

    // A signal from another thread ends a wait for any.
    std::thread setter(
        [&]
        {
            // Meant to come while the wait waits; a signal that comes first ends it the same.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            SetEvent(events[1]);
        });
    // Event 1 is manual-reset, so it remains signalled after this wait and counts as set in the
    // waits for all below.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    setter.join();

    // Waiting for all: only when every one is set, and the auto-reset ones are consumed.
    SetEvent(events[0]);
    // Events 0 and 1 are set but 2 is not. The failed wait must leave the signal of event 0
    // untouched, which the next line proves by taking it.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0); // still set, now consumed
    SetEvent(events[0]);
    SetEvent(events[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events[2], 0), WAIT_TIMEOUT);
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST(Events, BadHandlesFailAndNamesAreShared)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);

    // Creating a named event gives a valid handle whether the name is new or taken; only the last
    // error tells the two apart, so it is read straight after each call.
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, "Zel.TestEvent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateEventA(nullptr, TRUE, FALSE, "Zel.TestEvent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_NE(first, second);
    SetEvent(first);
    // The handles differ but lead to one event, so a set through the first is seen through the
    // second.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    CloseHandle(first);
    CloseHandle(second);
    // The name ends with its last handle. The old event was left signalled, so the timeout below
    // shows that this is a new one and not the old one reopened.
    HANDLE fresh = CreateEventA(nullptr, TRUE, FALSE, "Zel.TestEvent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
    CloseHandle(fresh);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // The attempt needs a thread of its own, because the owning thread would simply enter again.
    // The join comes before the return, so `entered` is final when it is read.
    auto otherCanEnter = [&section]
    {
        BOOL entered = FALSE;
        std::thread(
            [&]
            {
                entered = TryEnterCriticalSection(&section);
                if (entered)
                    LeaveCriticalSection(&section);
            })
            .join();
        return entered != FALSE;
    };
    EXPECT_FALSE(otherCanEnter());
    LeaveCriticalSection(&section);
    // Two entries need two leaves: after the first leave the section is still held, and only after
    // the second can another thread enter.
    EXPECT_FALSE(otherCanEnter());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(otherCanEnter());
    DeleteCriticalSection(&section);
}

TEST(Interlocked, CountsFromManyThreadsWithoutLoss)
{
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&counter]
            {
                // Each pass adds 1 in net (two up, one down), so 4 threads with 10000 passes give
                // 40000. A single lost update would change the sum.
                for (int i = 0; i < 10000; ++i)
                {
                    InterlockedIncrement(&counter);
                    InterlockedIncrement(&counter);
                    InterlockedDecrement(&counter);
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(InterlockedExchange(&counter, -5), 40000);
    // The last argument is the value to compare with. The counter holds -5, not 3, so nothing is
    // stored; the next call matches and stores 7. Both return the value found before, -5, whereas
    // InterlockedDecrement returns the new one.
    EXPECT_EQ(InterlockedCompareExchange(&counter, 7, 3), -5);
    EXPECT_EQ(InterlockedCompareExchange(&counter, 7, -5), -5);
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(InterlockedDecrement(&counter), 6);
}

} // namespace
