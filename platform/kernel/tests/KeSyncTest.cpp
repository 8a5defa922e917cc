// The harness's locks, waits, DPCs, timers and threads, and its checks of the kernel's rules.
#include <kernel/ExPool.h>
#include <kernel/KeBugCheck.h>
#include <kernel/KeClock.h>
#include <kernel/KeDpc.h>
#include <kernel/KeSync.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Runs a call that must break a rule; returns the bug-check code it raised (0 if none).
ULONG CheckCode(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const KeBugCheckError& check)
    {
        return check.Code();
    }
    return 0;
}

TEST(KeChecksTest, WrongCallsRaiseTheirBugCheck)
{
    struct Case
    {
        const char* what;
        ULONG code;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"wait while holding a spin lock", IRQL_NOT_LESS_OR_EQUAL,
         []
         {
             KSPIN_LOCK lock;
             KeInitializeSpinLock(&lock);
             KEVENT event;
             KeInitializeEvent(&event, NotificationEvent, TRUE);
             KIRQL old;
             KeAcquireSpinLock(&lock, &old);
             struct Release
             {
                 KSPIN_LOCK* lock;
                 KIRQL old;
                 ~Release() { KeReleaseSpinLock(lock, old); }
             } release{&lock, old};
             KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
         }},
        {"spin lock taken twice", SPIN_LOCK_ALREADY_OWNED,
         []
         {
             KSPIN_LOCK lock;
             KeInitializeSpinLock(&lock);
             KIRQL old;
             KIRQL again;
             KeAcquireSpinLock(&lock, &old);
             try
             {
                 KeAcquireSpinLock(&lock, &again);
             }
             catch (...)
             {
                 KeReleaseSpinLock(&lock, old);
                 throw;
             }
         }},
        {"spin lock released but not held", SPIN_LOCK_NOT_OWNED,
         []
         {
             KSPIN_LOCK lock;
             KeInitializeSpinLock(&lock);
             KeReleaseSpinLock(&lock, PASSIVE_LEVEL);
         }},
        {"mutexes taken against their levels", MUTEX_LEVEL_NUMBER_VIOLATION,
         []
         {
             KMUTEX global;
             KMUTEX callback;
             KeInitializeMutex(&global, 1);
             KeInitializeMutex(&callback, 2);
             KeWaitForSingleObject(&callback, Executive, KernelMode, FALSE, nullptr);
             try
             {
                 KeWaitForSingleObject(&global, Executive, KernelMode, FALSE, nullptr);
             }
             catch (...)
             {
                 KeReleaseMutex(&callback, FALSE);
                 throw;
             }
         }},
        {"mutex released by a thread that does not own it", THREAD_NOT_MUTEX_OWNER,
         []
         {
             KMUTEX mutex;
             KeInitializeMutex(&mutex, 0);
             std::thread([&mutex] { KeWaitForSingleObject(&mutex, Executive, KernelMode, FALSE, nullptr); }).join();
             KeReleaseMutex(&mutex, FALSE);
         }},
        {"paged pool at dispatch level", BAD_POOL_CALLER,
         []
         {
             KIRQL old;
             KeRaiseIrql(DISPATCH_LEVEL, &old);
             struct Lower
             {
                 KIRQL old;
                 ~Lower() { KeLowerIrql(old); }
             } lower{old};
             ExAllocatePoolWithTag(PagedPool, 16, PoolTag('T', 'e', 's', 't'));
         }},
        {"semaphore released past its limit", SEMAPHORE_LIMIT_EXCEEDED,
         []
         {
             KSEMAPHORE semaphore;
             KeInitializeSemaphore(&semaphore, 1, 1);
             KeReleaseSemaphore(&semaphore, 0, 1, FALSE);
         }},
        {"irql lowered above the current level", IRQL_NOT_LESS_OR_EQUAL, [] { KeLowerIrql(DISPATCH_LEVEL); }},
    };
    for (const Case& c : cases)
    {
        KhClearBugChecks();
        EXPECT_EQ(CheckCode(c.call), c.code) << c.what;
        ASSERT_EQ(KhBugChecks().size(), 1u) << c.what;
        EXPECT_EQ(KhBugChecks()[0].code, c.code) << c.what;
        EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL) << c.what;
    }
    // The right order and a poll at dispatch level are allowed.
    KMUTEX global;
    KMUTEX callback;
    KeInitializeMutex(&global, 1);
    KeInitializeMutex(&callback, 2);
    EXPECT_EQ(KeWaitForSingleObject(&global, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&callback, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
    KeReleaseMutex(&callback, FALSE);
    KeReleaseMutex(&global, FALSE);
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &zero), STATUS_TIMEOUT);
    KeLowerIrql(old);
}

TEST(KeSyncTest, ObjectsKeepTheirKindOfSignal)
{
    KEVENT sync;
    KeInitializeEvent(&sync, SynchronizationEvent, TRUE);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    EXPECT_EQ(KeWaitForSingleObject(&sync, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&sync, Executive, KernelMode, FALSE, &zero), STATUS_TIMEOUT);

    KEVENT notification;
    KeInitializeEvent(&notification, NotificationEvent, TRUE);
    EXPECT_EQ(KeWaitForSingleObject(&notification, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&notification, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);

    KSEMAPHORE semaphore;
    KeInitializeSemaphore(&semaphore, 2, 10);
    EXPECT_EQ(KeWaitForSingleObject(&semaphore, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&semaphore, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&semaphore, Executive, KernelMode, FALSE, &zero), STATUS_TIMEOUT);
    EXPECT_EQ(KeReleaseSemaphore(&semaphore, 0, 3, FALSE), 0);
    EXPECT_EQ(KeReadStateSemaphore(&semaphore), 3);

    // A mutex is recursive for its owner and closed to everyone else until fully released.
    KMUTEX mutex;
    KeInitializeMutex(&mutex, 0);
    KeWaitForSingleObject(&mutex, Executive, KernelMode, FALSE, nullptr);
    KeWaitForSingleObject(&mutex, Executive, KernelMode, FALSE, nullptr);
    KeReleaseMutex(&mutex, FALSE);
    NTSTATUS other = STATUS_SUCCESS;
    std::thread([&] { other = KeWaitForSingleObject(&mutex, Executive, KernelMode, FALSE, &zero); }).join();
    EXPECT_EQ(other, STATUS_TIMEOUT);
    KeReleaseMutex(&mutex, FALSE);
    std::thread(
        [&]
        {
            other = KeWaitForSingleObject(&mutex, Executive, KernelMode, FALSE, &zero);
            KeReleaseMutex(&mutex, FALSE);
        })
        .join();
    EXPECT_EQ(other, STATUS_SUCCESS);

    KEVENT a;
    KEVENT b;
    KeInitializeEvent(&a, NotificationEvent, FALSE);
    KeInitializeEvent(&b, NotificationEvent, TRUE);
    PVOID both[2] = {&a, &b};
    EXPECT_EQ(KeWaitForMultipleObjects(2, both, WaitAny, Executive, KernelMode, FALSE, nullptr), STATUS_WAIT_0 + 1);
}

struct TimerProbe
{
    std::vector<LONGLONG> firedAt;
    static void Routine(KDPC*, PVOID context, PVOID, PVOID)
    {
        EXPECT_EQ(KeGetCurrentIrql(), DISPATCH_LEVEL);
        static_cast<TimerProbe*>(context)->firedAt.push_back(KhNow());
    }
};

TEST(KeClockTest, TimersFireOnTheSteppedClockAtTheirDueTime)
{
    KhManualClock clock;
    const LONGLONG start = KhNow();
    TimerProbe once;
    TimerProbe periodic;
    KDPC onceDpc;
    KDPC periodicDpc;
    KeInitializeDpc(&onceDpc, &TimerProbe::Routine, &once);
    KeInitializeDpc(&periodicDpc, &TimerProbe::Routine, &periodic);
    KTIMER onceTimer;
    KTIMER periodicTimer;
    KeInitializeTimer(&onceTimer);
    KeInitializeTimer(&periodicTimer);
    LARGE_INTEGER due;
    due.QuadPart = RelativeMilliseconds(25);
    KeSetTimer(&onceTimer, due, &onceDpc);
    due.QuadPart = RelativeMilliseconds(10);
    KeSetTimerEx(&periodicTimer, due, 10, &periodicDpc);

    clock.Advance(24);
    EXPECT_TRUE(once.firedAt.empty());
    EXPECT_EQ(periodic.firedAt.size(), 2u);
    EXPECT_FALSE(KeReadStateTimer(&onceTimer));
    clock.Advance(1);
    ASSERT_EQ(once.firedAt.size(), 1u);
    EXPECT_EQ(once.firedAt[0] - start, 250000);
    EXPECT_TRUE(KeReadStateTimer(&onceTimer));
    clock.Advance(75);
    ASSERT_EQ(periodic.firedAt.size(), 10u);
    for (size_t i = 0; i < periodic.firedAt.size(); ++i)
        EXPECT_EQ(periodic.firedAt[i] - start, static_cast<LONGLONG>(i + 1) * 100000);
    EXPECT_TRUE(KeCancelTimer(&periodicTimer));
    EXPECT_FALSE(KeCancelTimer(&periodicTimer));
    clock.Advance(100);
    EXPECT_EQ(periodic.firedAt.size(), 10u);
    EXPECT_EQ(once.firedAt.size(), 1u);
}

TEST(KeClockTest, TimedWaitsAndDelaysEndOnlyWhenTheClockIsStepped)
{
    KhManualClock clock;
    KEVENT never;
    KeInitializeEvent(&never, NotificationEvent, FALSE);
    std::atomic<NTSTATUS> result{-1};
    // The clock as the waiter read it just before its wait and just after it.
    std::atomic<LONGLONG> started{-1};
    std::atomic<LONGLONG> ended{-1};
    HANDLE_THREAD waiter = nullptr;
    struct Context
    {
        KEVENT* event;
        std::atomic<NTSTATUS>* result;
        std::atomic<LONGLONG>* started;
        std::atomic<LONGLONG>* ended;
    } context{&never, &result, &started, &ended};
    PsCreateSystemThread(
        &waiter,
        [](PVOID p)
        {
            auto* c = static_cast<Context*>(p);
            LARGE_INTEGER timeout;
            timeout.QuadPart = RelativeMilliseconds(50);
            c->started->store(KhNow());
            const NTSTATUS status = KeWaitForSingleObject(c->event, Executive, KernelMode, FALSE, &timeout);
            c->ended->store(KhNow());
            c->result->store(status);
        },
        &context);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (started.load() < 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(started.load(), 0) << "the waiter did not start";
    // 49 ms on the clock are short of the wait's 50 whether or not the waiter has begun its
    // wait yet. An end now would be the fault, and a busy machine can only hide it, never
    // fail a sound wait: a short look is enough.
    clock.Advance(49);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(result.load(), -1);
    // The clock goes on in steps until the wait has ended: it ends once 50 ms have passed on
    // the clock since it began, never before.
    while (result.load() == -1 && std::chrono::steady_clock::now() < end)
    {
        clock.Advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(KhWaitForThread(waiter, nullptr), STATUS_SUCCESS);
    KhCloseThread(waiter);
    EXPECT_EQ(result.load(), STATUS_TIMEOUT);
    EXPECT_GE(ended.load() - started.load(), 50 * 10000);
}

TEST(KeDpcTest, ABugCheckInADpcEndsThatDpcAndTheSystemGoesOn)
{
    KhClearBugChecks();
    KDPC faulty;
    KDPC fine;
    std::atomic<int> ran{0};
    KeInitializeDpc(
        &faulty,
        [](KDPC*, PVOID, PVOID, PVOID)
        {
            KEVENT event;
            KeInitializeEvent(&event, NotificationEvent, FALSE);
            KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr); // not allowed in a DPC
        },
        nullptr);
    KeInitializeDpc(
        &fine, [](KDPC*, PVOID context, PVOID, PVOID) { ++*static_cast<std::atomic<int>*>(context); }, &ran);
    EXPECT_TRUE(KeInsertQueueDpc(&faulty, nullptr, nullptr));
    EXPECT_TRUE(KeInsertQueueDpc(&fine, nullptr, nullptr));
    KhFlushDpcs();
    EXPECT_EQ(ran.load(), 1);
    ASSERT_EQ(KhBugChecks().size(), 1u);
    EXPECT_EQ(KhBugChecks()[0].code, IRQL_NOT_LESS_OR_EQUAL);
}

// An interrupt that queues a DPC again while its last call is starting: each call gets the
// arguments of one queueing, never the first of one and the second of another.
TEST(KeDpcTest, ADpcQueuedAgainWhileItStartsRunsWithTheArgumentsOfOneQueueing)
{
    struct Calls
    {
        std::atomic<int> ran{0};
        std::atomic<int> mixed{0};
    } calls;
    KDPC dpc;
    KeInitializeDpc(
        &dpc,
        [](KDPC*, PVOID context, PVOID argument1, PVOID argument2)
        {
            auto* seen = static_cast<Calls*>(context);
            if (reinterpret_cast<uintptr_t>(argument1) + 1 != reinterpret_cast<uintptr_t>(argument2))
                ++seen->mixed;
            ++seen->ran;
        },
        &calls);
    std::thread interrupt(
        [&dpc]
        {
            for (uintptr_t i = 0; i < 20000; ++i)
                KeInsertQueueDpc(&dpc, reinterpret_cast<PVOID>(i), reinterpret_cast<PVOID>(i + 1));
        });
    interrupt.join();
    KhFlushDpcs();
    EXPECT_GT(calls.ran.load(), 0);
    EXPECT_EQ(calls.mixed.load(), 0);
}

TEST(KeThreadTest, SystemThreadsRunAtPassiveLevelAndMayEndThemselves)
{
    std::atomic<int> steps{0};
    HANDLE_THREAD thread = nullptr;
    ASSERT_EQ(PsCreateSystemThread(
                  &thread,
                  [](PVOID p)
                  {
                      auto* s = static_cast<std::atomic<int>*>(p);
                      EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);
                      EXPECT_NE(KeGetCurrentThread(), nullptr);
                      ++*s;
                      PsTerminateSystemThread(STATUS_SUCCESS);
                      ++*s; // never reached
                  },
                  &steps),
              STATUS_SUCCESS);
    EXPECT_EQ(KeSetPriorityThread(thread, 16), 8);
    EXPECT_EQ(KhWaitForThread(thread, nullptr), STATUS_SUCCESS);
    KhCloseThread(thread);
    EXPECT_EQ(steps.load(), 1);
}

// A process may end while a system thread still waits on an object that is never signalled:
// the harness's objects that the thread sleeps on do not hold up the end of the process. The
// test runs its own program again for the process that ends.
TEST(KeThreadTest, AProcessEndsWhileASystemThreadStillWaits)
{
    constexpr char kChild[] = "ZEL_KH_EXIT_CHILD";
    if (std::getenv(kChild) != nullptr)
    {
        static KEVENT never;
        static std::atomic<bool> waiting{false};
        KeInitializeEvent(&never, NotificationEvent, FALSE);
        KhFlushDpcs();
        HANDLE_THREAD thread = nullptr;
        PsCreateSystemThread(
            &thread,
            [](PVOID)
            {
                waiting = true;
                KeWaitForSingleObject(&never, Executive, KernelMode, FALSE, nullptr);
            },
            nullptr);
        while (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::exit(0);
    }
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(length, 0);
    self.resize(static_cast<size_t>(length));
    std::string filter = "--gtest_filter=KeThreadTest.AProcessEndsWhileASystemThreadStillWaits";
    char* arguments[] = {self.data(), filter.data(), nullptr};
    ASSERT_EQ(::setenv(kChild, "1", 1), 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ);
    ::unsetenv(kChild);
    ASSERT_EQ(spawned, 0);
    // A child that hangs at its end is stopped after a minute so that the failure shows.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 600 && (ended = ::waitpid(child, &status, WNOHANG)) == 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended == 0)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_NE(ended, 0) << "the process did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
