// The machine-wide link lock and the keep-alive threads on a clock the test moves.
#include "TestLinks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

template <class Predicate> bool Eventually(Predicate predicate)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return predicate();
}

int Count(const std::vector<std::string>& entries, const std::string& entry)
{
    return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
}

TEST(LinkLock, IsAPrivateFileThatExcludesOtherHolders)
{
    CLinkLock first, second;
    ASSERT_TRUE(first.Lock());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(CLinkLock::LockFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(second.TryLock());
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
    second.Unlock();
}

TEST(LinkLock, TheSystemFreesTheLockOfAHolderThatDies)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CLinkLock held;
        held.Lock();
        const char c = 'x';
        (void)!::write(ready[1], &c, 1);
        ::pause(); // killed while holding the lock
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    CLinkLock mine;
    EXPECT_FALSE(mine.TryLock());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.TryLock());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(LinkLock, LockingTwiceAndUnlockingOnceReleases)
{
    LinkJournal journal;
    CComPtr<ICommZelL4> holder;
    auto* link = new CJournalLink(&journal, "A");
    holder = link;
    link->LockGIT();
    link->LockGIT();
    link->UnlockGIT();
    CLinkLock other;
    EXPECT_TRUE(other.TryLock());
    other.Unlock();
}

TEST(KeepAlive, FiresAfterThePeriodAndATouchPostponesIt)
{
    CManualClock clock;
    LinkJournal journal;
    CComPtr<ICommZelL4> holder;
    auto* link = new CJournalLink(&journal, "A");
    holder = link;
    link->SetClock(&clock);
    const CDestInfo station(TarvicStation(2));
    link->StartKeepAlive(station, 45000);
    clock.Advance(45000);
    ASSERT_TRUE(Eventually([&] { return Count(journal.Copy(), "A K2") == 1; }));
    // A request at 40 s pushes the next keep-alive to 85 s after the last one.
    clock.Advance(40000);
    link->SCP_Send(TarvicStation(2), 1, reinterpret_cast<BYTE*>(&clock));
    link->SCP_Receive(nullptr, nullptr, 0);
    clock.Advance(40000);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Count(journal.Copy(), "A K2"), 1);
    clock.Advance(5000);
    ASSERT_TRUE(Eventually([&] { return Count(journal.Copy(), "A K2") == 2; }));
    // Stopping joins the thread: nothing is sent afterwards.
    link->StopKeepAlive(station);
    EXPECT_FALSE(link->HasKeepAlive(station));
    clock.Advance(100000);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Count(journal.Copy(), "A K2"), 2);
}

TEST(KeepAlive, NeverLandsBetweenASendAndItsReceive)
{
    CManualClock clock;
    LinkJournal journal;
    CComPtr<ICommZelL4> holdA, holdB;
    auto* a = new CJournalLink(&journal, "A");
    auto* b = new CJournalLink(&journal, "B");
    holdA = a;
    holdB = b;
    a->SetClock(&clock);
    a->StartKeepAlive(CDestInfo(TarvicStation(5)), 1000);
    // A keep-alive that comes due while A holds the link waits for the receive.
    a->SCP_Send(TarvicStation(2), 1, reinterpret_cast<BYTE*>(&clock));
    clock.Advance(2000);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Count(journal.Copy(), "A K5"), 0);
    a->SCP_Receive(nullptr, nullptr, 0);
    ASSERT_TRUE(Eventually([&] { return Count(journal.Copy(), "A K5") == 1; }));

    // Two clients on two threads, and the clock running beside them.
    std::atomic<bool> done{false};
    std::thread mover(
        [&]
        {
            while (!done)
            {
                clock.Advance(500);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    std::thread other(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                b->SCP_Send(TarvicStation(3), 1, reinterpret_cast<BYTE*>(&clock));
                b->SCP_Receive(nullptr, nullptr, 0);
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        a->SCP_Send(TarvicStation(2), 1, reinterpret_cast<BYTE*>(&clock));
        a->SCP_Receive(nullptr, nullptr, 0);
    }
    other.join();
    done = true;
    mover.join();
    a->StopAll();
    const auto entries = journal.Copy();
    for (size_t i = 0; i + 1 < entries.size(); ++i)
    {
        if (entries[i].back() == 'S')
        {
            ASSERT_EQ(entries[i + 1], entries[i].substr(0, 1) + " R") << "at " << i;
        }
    }
    EXPECT_EQ(Count(entries, "A R"), 201);
    EXPECT_EQ(Count(entries, "B R"), 200);
}

} // namespace
