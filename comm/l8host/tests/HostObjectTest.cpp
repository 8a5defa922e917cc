// The host's object in process: one connection server per access point whatever the case
// of its name, the client processes posted to its apartment, the apartment's thread
// commands, and the end of every apartment.
#include "CCommZelHostThrd.h"

#include <FakeCommZel.h>

#include <com/LocalServer.h>
#include <com/ThreadQueue.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

struct Journal
{
    std::mutex lock;
    std::vector<std::u16string> names;
    std::vector<LONG> added;
    std::vector<LONG> removed;
    std::vector<LONG_PTR> advised;
    std::vector<LONG_PTR> unadvised;
    std::atomic<LONG> hostThread{0};
    std::atomic<int> alive{0};
    // Calls running in the server now, the most seen at once, and a gate that holds polls.
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> pollsEntered{0};
    std::atomic<bool> pollGateOpen{true};
    std::vector<std::string> calls;

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }

    std::vector<LONG> Added()
    {
        std::lock_guard<std::mutex> hold(lock);
        return added;
    }
    std::vector<LONG> Removed()
    {
        std::lock_guard<std::mutex> hold(lock);
        return removed;
    }
    std::vector<LONG_PTR> Unadvised()
    {
        std::lock_guard<std::mutex> hold(lock);
        return unadvised;
    }
};

class RecordingServer final : public CommZelNotImplemented<RecordingServer>
{
public:
    explicit RecordingServer(Journal* journal) : m_journal(journal) { ++m_journal->alive; }
    ~RecordingServer() override { --m_journal->alive; }

    HRESULT SetAccessPointByName(const WCHAR* name) override
    {
        std::lock_guard<std::mutex> hold(m_journal->lock);
        m_journal->names.emplace_back(name);
        return S_OK;
    }
    HRESULT SetHostThreadID(LONG id) override
    {
        m_journal->hostThread = id;
        return S_OK;
    }
    HRESULT AddProcessID(LONG pid) override
    {
        std::lock_guard<std::mutex> hold(m_journal->lock);
        m_journal->added.push_back(pid);
        return S_OK;
    }
    HRESULT DelProcessID(LONG pid) override
    {
        std::lock_guard<std::mutex> hold(m_journal->lock);
        m_journal->removed.push_back(pid);
        return S_OK;
    }
    HRESULT CloseAllDevices(LONG) override { return S_OK; }
    HRESULT LockSemaphore(LONG) override
    {
        return Enter("lock", [] {});
    }
    HRESULT UnlockSemaphore(LONG) override
    {
        return Enter("unlock", [] {});
    }
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO) override
    {
        return Enter("poll",
                     [this]
                     {
                         ++m_journal->pollsEntered;
                         while (!m_journal->pollGateOpen.load())
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     });
    }
    HRESULT Advise(LONG_PTR value) override
    {
        std::lock_guard<std::mutex> hold(m_journal->lock);
        m_journal->advised.push_back(value);
        return S_OK;
    }
    HRESULT Unadvise(LONG_PTR value) override
    {
        std::lock_guard<std::mutex> hold(m_journal->lock);
        m_journal->unadvised.push_back(value);
        return S_OK;
    }

private:
    template <class Body> HRESULT Enter(const char* name, Body body)
    {
        const int now = ++m_journal->running;
        int most = m_journal->mostAtOnce.load();
        while (now > most && !m_journal->mostAtOnce.compare_exchange_weak(most, now))
        {
        }
        {
            std::lock_guard<std::mutex> hold(m_journal->lock);
            m_journal->calls.emplace_back(name);
        }
        body();
        --m_journal->running;
        return S_OK;
    }

    Journal* m_journal;
};

TEST(HostObject, OneServerPerAccessPointAndItsClientsPosted)
{
    Journal journal;
    std::atomic<int> created{0};
    CCommZelHostThrd::Options options;
    options.creator = [&](ICommZel** pp)
    {
        ++created;
        *pp = new RecordingServer(&journal);
        (*pp)->AddRef();
        return S_OK;
    };
    {
        CCommZelHostThrd host(options);
        CComPtr<ICommZelHost> object;
        {
            auto* impl = new CCommZelHost;
            object = impl;
            void* none = nullptr;
            EXPECT_EQ(object->QueryAccessInterface(u"Plant", 100, ICommZel::iid, &none), E_FAIL);
            impl->SetHostThread(&host);
        }

        CComPtr<ICommZel> upper, lower;
        ASSERT_EQ(object->QueryAccessInterface(u"PLANT", 100, ICommZel::iid, reinterpret_cast<void**>(&upper)), S_OK);
        ASSERT_EQ(object->QueryAccessInterface(u"plant", 200, ICommZel::iid, reinterpret_cast<void**>(&lower)), S_OK);
        EXPECT_EQ(upper.p, lower.p);
        EXPECT_EQ(created, 1);
        EXPECT_EQ(journal.names, std::vector<std::u16string>{u"PLANT"});
        ASSERT_TRUE(Eventually([&] { return journal.Added().size() == 2; }));
        EXPECT_EQ(journal.Added(), (std::vector<LONG>{100, 200}));

        // An interface the server lacks: refused, and the process is not posted.
        void* udm = nullptr;
        EXPECT_EQ(object->QueryAccessInterface(u"Plant", 300, ICommZelUDM::iid, &udm), E_NOINTERFACE);
        EXPECT_EQ(udm, nullptr);
        CComPtr<ICommZel> again;
        ASSERT_EQ(object->QueryAccessInterface(u"Plant", 400, ICommZel::iid, reinterpret_cast<void**>(&again)), S_OK);
        ASSERT_TRUE(Eventually([&] { return journal.Added().size() == 3; }));
        EXPECT_EQ(journal.Added().back(), 400);

        // The server's process watch reports an ended client to the apartment's thread.
        const LONG thread = journal.hostThread;
        ASSERT_NE(thread, 0);
        EXPECT_TRUE(PostThreadMessage(static_cast<DWORD>(thread), ZEL_WM_COMMAND, ID_HOST_DEL_PROCESS, 200));
        ASSERT_TRUE(Eventually([&] { return journal.Removed() == std::vector<LONG>{200}; }));

        // Another access point has a server of its own.
        CComPtr<ICommZel> other;
        ASSERT_EQ(object->QueryAccessInterface(u"Mill", 100, ICommZel::iid, reinterpret_cast<void**>(&other)), S_OK);
        EXPECT_NE(other.p, upper.p);
        EXPECT_EQ(created, 2);

        upper.Release(), lower.Release(), again.Release(), other.Release();
        host.QuitApartments();
        EXPECT_EQ(journal.alive, 0);
        // An ended apartment takes no more thread commands.
        EXPECT_FALSE(PostThreadMessage(static_cast<DWORD>(thread), ZEL_WM_COMMAND, ID_HOST_ADD_PROCESS, 500));
    }
}

// The semaphore calls of one client may run on its connection's thread, but only in their
// turn: never beside another client's call that runs in the apartment, and after it when
// they came while it ran.
TEST(HostObject, SemaphoreCallsWaitForTheCallThatRuns)
{
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    Journal journal;
    CCommZelHostThrd::Options options;
    options.socketPath = (dir / "host.sock").string();
    options.creator = [&](ICommZel** pp)
    {
        *pp = new RecordingServer(&journal);
        (*pp)->AddRef();
        return S_OK;
    };
    CCommZelHostThrd host(options);
    std::thread runner([&] { host.Run(); });
    int firstFd = -1, secondFd = -1;
    ASSERT_TRUE(Eventually([&] { return (firstFd = ZelConnectUnixSocket(options.socketPath)) >= 0; }));
    ASSERT_TRUE((secondFd = ZelConnectUnixSocket(options.socketPath)) >= 0);
    {
        CComPtr<ICommZel> first, second;
        ASSERT_EQ(CommZelCreateProxy(firstFd, u"Plant", &first), S_OK);
        ASSERT_EQ(CommZelCreateProxy(secondFd, u"Plant", &second), S_OK);
        // A poll held in the server; the other client's lock comes while it runs.
        journal.pollGateOpen = false;
        std::thread poll([&] { EXPECT_EQ(first->SendPoll(sCOMMZel_NETWORK_INFO{}), S_OK); });
        ASSERT_TRUE(Eventually([&] { return journal.pollsEntered.load() == 1; }));
        std::thread lock([&] { EXPECT_EQ(second->LockSemaphore(static_cast<LONG>(::getpid())), S_OK); });
        // Time for the lock to reach the server while the poll is held; a lock that comes later
        // still comes after the poll, so a busy machine can only hide a fault here.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        journal.pollGateOpen = true;
        poll.join();
        lock.join();
        EXPECT_EQ(journal.Calls(), (std::vector<std::string>{"poll", "lock"}));
        // Both clients at once, semaphore calls and polls mixed: one call at a time.
        auto hammer = [](ICommZel* comm)
        {
            for (int i = 0; i < 200; ++i)
            {
                EXPECT_EQ(comm->LockSemaphore(static_cast<LONG>(::getpid())), S_OK);
                if (i % 4 == 0)
                {
                    EXPECT_EQ(comm->SendPoll(sCOMMZel_NETWORK_INFO{}), S_OK);
                }
                EXPECT_EQ(comm->UnlockSemaphore(static_cast<LONG>(::getpid())), S_OK);
            }
        };
        std::thread a([&] { hammer(first.p); });
        std::thread b([&] { hammer(second.p); });
        a.join();
        b.join();
        EXPECT_EQ(journal.Calls().size(), 2u + 2 * (400 + 50));
    }
    EXPECT_EQ(journal.mostAtOnce.load(), 1);
    host.Stop();
    runner.join();
}

// A client that ends takes the windows and threads it advised with it: the host unadvises
// what the client left advised, once per registration.
TEST(HostObject, AClientsAdvisedValuesGoWithIt)
{
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    Journal journal;
    CCommZelHostThrd::Options options;
    options.socketPath = (dir / "host.sock").string();
    options.creator = [&](ICommZel** pp)
    {
        *pp = new RecordingServer(&journal);
        (*pp)->AddRef();
        return S_OK;
    };
    CCommZelHostThrd host(options);
    std::thread runner([&] { host.Run(); });
    int fd = -1;
    ASSERT_TRUE(Eventually([&] { return (fd = ZelConnectUnixSocket(options.socketPath)) >= 0; }));
    {
        CComPtr<ICommZel> comm;
        ASSERT_EQ(CommZelCreateProxy(fd, u"Plant", &comm), S_OK);
        for (LONG_PTR value : {0x11, 0x22, 0x11})
            ASSERT_EQ(comm->Advise(value), S_OK);
        ASSERT_EQ(comm->Unadvise(0x11), S_OK);
        EXPECT_EQ(journal.Unadvised(), std::vector<LONG_PTR>{0x11});
    }
    ASSERT_TRUE(Eventually([&] { return journal.Unadvised().size() == 3; }));
    EXPECT_EQ(journal.Unadvised(), (std::vector<LONG_PTR>{0x11, 0x22, 0x11}));
    host.Stop();
    runner.join();
}

// The user's runtime folder removed and made again while a host ran (a test's folder, a new
// login): the next client starts a host there, and the old host, ending afterwards, leaves the
// new host's socket alone; a client that comes then still finds the new host.
TEST(HostObject, AnEndingHostLeavesTheSocketOfTheNextHostInAFolderMadeAgain)
{
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    const std::filesystem::path folder = dir / "runtime";
    std::filesystem::create_directories(folder);
    CCommZelHostThrd::Options options;
    options.socketPath = (folder / "host.sock").string();
    options.idleMs = 600000;
    const auto answers = [&]
    {
        const int fd = ZelConnectUnixSocket(options.socketPath);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    // A host running on a thread of its own, stopped when the test leaves.
    struct Running
    {
        explicit Running(const CCommZelHostThrd::Options& options) : host(options)
        {
            runner = std::thread([this] { result = host.Run(); });
        }
        ~Running() { End(); }
        void End()
        {
            host.Stop();
            if (runner.joinable())
                runner.join();
        }
        CCommZelHostThrd host;
        std::thread runner;
        HRESULT result = E_FAIL;
    };
    Running old(options);
    ASSERT_TRUE(Eventually(answers));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Running next(options);
    ASSERT_TRUE(Eventually(answers));
    old.End();
    EXPECT_TRUE(answers()) << "the host that ended took the next host's socket with it";
    next.End();
    EXPECT_EQ(next.result, S_OK);
    EXPECT_FALSE(answers());
}

// The host waits on its socket, its refresh pipe and one done descriptor per access point:
// the set grows with each new access point (not with a second client of one), shrinks when
// the last client of one leaves, and an apartment whose thread ends by itself is removed.
TEST(HostObject, TheWaitSetFollowsTheAccessPoints)
{
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    Journal journal;
    CCommZelHostThrd::Options options;
    options.socketPath = (dir / "host.sock").string();
    options.creator = [&](ICommZel** pp)
    {
        *pp = new RecordingServer(&journal);
        (*pp)->AddRef();
        return S_OK;
    };
    CCommZelHostThrd host(options);
    std::thread runner([&] { host.Run(); });
    ASSERT_TRUE(Eventually([&] { return host.WaitSetSize() == 2; }));

    int plantFd = -1, millFd = -1, againFd = -1;
    ASSERT_TRUE(Eventually([&] { return (plantFd = ZelConnectUnixSocket(options.socketPath)) >= 0; }));
    ASSERT_TRUE((millFd = ZelConnectUnixSocket(options.socketPath)) >= 0);
    ASSERT_TRUE((againFd = ZelConnectUnixSocket(options.socketPath)) >= 0);
    {
        CComPtr<ICommZel> plant, mill, again;
        ASSERT_EQ(CommZelCreateProxy(plantFd, u"Plant", &plant), S_OK);
        EXPECT_EQ(host.WaitSetSize(), 3u);
        ASSERT_EQ(CommZelCreateProxy(millFd, u"Mill", &mill), S_OK);
        EXPECT_EQ(host.WaitSetSize(), 4u);
        ASSERT_EQ(CommZelCreateProxy(againFd, u"PLANT", &again), S_OK);
        EXPECT_EQ(host.WaitSetSize(), 4u);
        EXPECT_EQ(host.OpenAccessPoints(), 2u);
        mill.Release();
        ASSERT_TRUE(Eventually([&] { return host.WaitSetSize() == 3 && host.OpenAccessPoints() == 1; }));
        again.Release();
        EXPECT_EQ(host.WaitSetSize(), 3u); // the first client of Plant is still there
    }
    ASSERT_TRUE(Eventually([&] { return host.WaitSetSize() == 2 && host.OpenAccessPoints() == 0; }));

    // An apartment that ends while in use: the host thread sees it done and removes it.
    std::shared_ptr<CCommZelHostThrd::CCommZelAptThrd> apartment;
    CComPtr<ICommZel> direct;
    ASSERT_EQ(host.QueryAccessInterface(u"Works", 300, ICommZel::iid, reinterpret_cast<void**>(&direct), &apartment),
              S_OK);
    EXPECT_EQ(host.WaitSetSize(), 3u);
    direct.Release();
    CCommZelHostThrd::EndApartmentThread(apartment);
    ASSERT_TRUE(Eventually([&] { return host.WaitSetSize() == 2 && host.OpenAccessPoints() == 0; }));
    host.Stop();
    runner.join();
}

} // namespace
