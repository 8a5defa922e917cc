// The debounce worker, the client-process watch and the thread messages they use.
#include "CDebounceThread.h"
#include "CProcessWatcher.h"
#include <testing/CommZelFixture.h>

#include <com/ThreadQueue.h>
#include <win/Sync.h>
#include <win/Time.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Waits for a condition that another thread brings about; false after two minutes (far above
// what the slowest machine takes).
bool Eventually(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class Owner final : public ZelComObject<Owner, IUnknown>
{
public:
    LONG Count()
    {
        AddRef();
        return static_cast<LONG>(Release());
    }
};

// A process that has ended: its id, not collected yet (a zombie) or collected.
LONG EndedChild(bool collect)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (collect)
        ::waitpid(child, nullptr, 0);
    else
        Eventually(
            [&]
            {
                siginfo_t info{};
                return ::waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
            });
    return child;
}

TEST(DebounceThread, HoldsTheOwnerUntilTheTimeRunsOutThenDropsItsProcesses)
{
    auto* owner = new Owner;
    CComPtr<IUnknown> held(owner);
    std::recursive_mutex lock;
    std::vector<LONG> clients{100, 200, 300};
    {
        CDebounceThread debounce(owner, &clients, &lock);
        EXPECT_EQ(debounce.Timeout(), 100);
        debounce.SetTimeout(-1);
        debounce.AddDropProcess(100);
        debounce.AddDropProcess(300);
        debounce.Trigger();
        ASSERT_TRUE(debounce.IsRunning());
        EXPECT_EQ(owner->Count(), 2);
        // A modem connection keeps the countdown going past its time.
        debounce.SetModemInUse(true);
        debounce.SetTimeout(0);
        debounce.Trigger();
        // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
        // come, and a busy machine can only hide a fault here, never fail a sound program.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(debounce.IsRunning());
        debounce.SetModemInUse(false);
        debounce.Trigger();
        ASSERT_TRUE(Eventually([&] { return !debounce.IsRunning(); }));
        EXPECT_EQ(owner->Count(), 1);
        {
            std::lock_guard<std::recursive_mutex> hold(lock);
            EXPECT_EQ(clients, std::vector<LONG>{200});
        }
        // The next trigger starts a new countdown with a fresh reference; Stop ends it.
        debounce.SetTimeout(-1);
        debounce.Trigger();
        EXPECT_EQ(owner->Count(), 2);
        debounce.Stop();
        EXPECT_FALSE(debounce.IsRunning());
        EXPECT_EQ(owner->Count(), 1);
        // Once the owner is released nothing starts again.
        debounce.SetOwnerReleased();
        debounce.Trigger();
        EXPECT_FALSE(debounce.IsRunning());
    }
    EXPECT_EQ(owner->Count(), 1);
}

class Debounce : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
        m_impl = static_cast<CCommZel*>(m_comm.p);
        ASSERT_EQ(m_comm->SetAccessPointByName(u"SIM"), S_OK);
    }
    void TearDown() override
    {
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetProcessWatchIntervals({});
    }
    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CComPtr<ICommZel> m_comm;
    CCommZel* m_impl = nullptr;
};

// Reads the debounce timeout while a request is inside the call frame.
class TimeoutProbe final : public ZelComObject<TimeoutProbe, INotifyZel>
{
public:
    explicit TimeoutProbe(CCommZel* server) : m_server(server) {}
    HRESULT FoundStation(sCOMMZel_DEVICE*) override { return S_OK; }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST*) override { return S_OK; }
    HRESULT UpdateAddress(sCOMMZel_DEVICE*) override { return S_OK; }
    HRESULT TransferTotal(int*) override { return Probe(); }
    HRESULT Transferred(int*) override { return Probe(); }
    std::vector<LONG> m_seen;

private:
    HRESULT Probe()
    {
        m_seen.push_back(m_server->Debounce()->Timeout());
        return S_OK;
    }
    CCommZel* m_server;
};

TEST_F(Debounce, RequestsSuspendTheCountdownAndTheLastOneRestoresIt)
{
    ASSERT_EQ(m_comm->AddProcessID(100), S_OK);
    ASSERT_EQ(m_comm->DeBounce(60000, 100), S_OK);
    ASSERT_NE(m_impl->Debounce(), nullptr);
    EXPECT_TRUE(m_impl->Debounce()->IsRunning());

    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(m_comm->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    auto* probe = new TimeoutProbe(m_impl);
    CComPtr<INotifyZel> held(probe);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(probe, &cookie), S_OK);

    std::vector<BYTE> block(300, 7);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    ASSERT_EQ(m_comm->DownloadBlock(SimDestination(100), eCOMMZel_BLOCK_TYPE_SDB, 1, block.data(), 300), S_OK);
    ASSERT_FALSE(probe->m_seen.empty());
    for (LONG seen : probe->m_seen)
        EXPECT_EQ(seen, -1);
    EXPECT_EQ(m_impl->Debounce()->Timeout(), 60000);
    EXPECT_EQ(m_impl->CallNesting(), 0);
    point->Unadvise(cookie);

    // A zero timeout ends the countdown for good.
    ASSERT_EQ(m_comm->DeBounce(0, 100), S_OK);
    EXPECT_EQ(m_impl->Debounce(), nullptr);
}

TEST_F(Debounce, RunningOutDropsTheRegisteredProcess)
{
    ASSERT_EQ(m_comm->AddProcessID(100), S_OK);
    ASSERT_EQ(m_comm->AddProcessID(200), S_OK);
    ASSERT_EQ(m_comm->DeBounce(30, 100), S_OK);
    ASSERT_TRUE(Eventually([&] { return !m_impl->Debounce()->IsRunning(); }));
    EXPECT_EQ(m_impl->ClientProcesses(), std::vector<LONG>{200});
}

TEST_F(Debounce, TheCountdownKeepsTheServerAliveUntilItRunsOut)
{
    CComPtr<ICommZelL7> l7;
    ASSERT_EQ(m_comm->GetServerObject(ICommZelL7::iid, reinterpret_cast<void**>(&l7)), S_OK);
    const auto references = [&]
    {
        l7.p->AddRef();
        return l7.p->Release();
    };
    ASSERT_EQ(m_comm->AddProcessID(100), S_OK);
    ASSERT_EQ(m_comm->DeBounce(-1, 100), S_OK);
    const ULONG held = references();
    ASSERT_GT(held, 1u);
    // The last client reference goes: the countdown's own reference keeps the server.
    CCommZel* server = m_impl;
    m_comm.Release();
    m_impl = nullptr;
    EXPECT_EQ(references(), held);
    EXPECT_EQ(server->ClientProcesses(), std::vector<LONG>{100});
    // When the time runs out the server goes, on the countdown's thread.
    server->Debounce()->SetTimeout(0);
    server->Debounce()->Trigger();
    EXPECT_TRUE(Eventually([&] { return references() == 1u; }));
}

TEST(ProcessWatcher, TellsLivingFromEndedProcesses)
{
    struct Case
    {
        const char* what;
        LONG pid;
        bool alive;
    };
    const Case cases[] = {
        {"this process", static_cast<LONG>(::getpid()), true},
        {"ended, not collected", EndedChild(false), false},
        {"ended and collected", EndedChild(true), false},
        {"no process", 0, false},
        {"negative", -5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CProcessWatcher::ProcessAlive(c.pid), c.alive) << c.what;
    ::waitpid(-1, nullptr, WNOHANG);
}

// A thread that serves thread messages, as a host apartment does.
class HostThread
{
public:
    HostThread()
    {
        m_thread = std::thread(
            [this]
            {
                {
                    std::lock_guard<std::mutex> hold(m_lock);
                    m_id = GetCurrentThreadId();
                }
                ZelRegisterThreadQueue(m_id,
                                       [this](UINT message, WPARAM w, LPARAM l)
                                       {
                                           std::lock_guard<std::mutex> hold(m_lock);
                                           m_messages.emplace_back(message, w, l);
                                       });
                std::unique_lock<std::mutex> hold(m_lock);
                m_ready = true;
                m_wake.notify_all();
                m_wake.wait(hold, [this] { return m_stop; });
            });
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait(hold, [this] { return m_ready; });
    }
    ~HostThread()
    {
        ZelRevokeThreadQueue(m_id);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
            m_wake.notify_all();
        }
        m_thread.join();
    }
    DWORD Id() const { return m_id; }
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> Messages()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_ready = false;
    bool m_stop = false;
    DWORD m_id = 0;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> m_messages;
    std::thread m_thread;
};

TEST_F(Debounce, WatchReportsEndedClientsToTheHostThreadAndSignalsIdleWhenNoneIsLeft)
{
    CCommZel::SetProcessWatchIntervals({20, 20});
    HostThread host;
    EXPECT_FALSE(PostThreadMessage(host.Id() + 100000, ZEL_WM_COMMAND, ID_HOST_DEL_PROCESS, 1));
    HANDLE idle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_EQ(m_comm->SetHostThreadID(static_cast<LONG>(host.Id())), S_OK);
    CComPtr<ICommZelHostEvent> link;
    ASSERT_EQ(m_comm->QueryInterface(ICommZelHostEvent::iid, reinterpret_cast<void**>(&link)), S_OK);
    ASSERT_EQ(link->SetQuitEvent(reinterpret_cast<LONG_PTR>(idle)), S_OK);

    const LONG ended = EndedChild(true);
    const LONG self = static_cast<LONG>(::getpid());
    ASSERT_EQ(m_comm->AddProcessID(self), S_OK);
    ASSERT_EQ(m_comm->AddProcessID(ended), S_OK);
    ASSERT_TRUE(Eventually([&] { return !host.Messages().empty(); }));
    const auto first = host.Messages().front();
    EXPECT_EQ(std::get<0>(first), ZEL_WM_COMMAND);
    EXPECT_EQ(std::get<1>(first), ID_HOST_DEL_PROCESS);
    EXPECT_EQ(std::get<2>(first), ended);
    for (const auto& message : host.Messages())
        EXPECT_EQ(std::get<2>(message), ended);
    EXPECT_EQ(WaitForSingleObject(idle, 0), WAIT_TIMEOUT);

    // The host answers with DelProcessID; once the list is empty the watch signals idle
    // and ends.
    ASSERT_EQ(m_comm->DelProcessID(ended), S_OK);
    ASSERT_EQ(m_comm->DelProcessID(self), S_OK);
    EXPECT_EQ(WaitForSingleObject(idle, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(Eventually([&] { return !m_impl->ProcessWatcher()->IsRunning(); }));
    CloseHandle(idle);
}

} // namespace
