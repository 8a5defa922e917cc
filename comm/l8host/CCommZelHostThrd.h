// CCommZelHostThrd: the body of the host process. It listens on the user's socket, opens one
// connection server per access point (names compared without case) with its own worker
// thread and call queue, runs every client's calls there in arrival order, sends the
// server's events to the client whose call is running, and ends when no client has been
// connected for the idle time or its quit event is set. The caller of a request is the
// process id that the kernel gives for the socket's peer.
//
// CCommZelHost is the host's object (ICommZelHost): it hands out the connection server of an
// access point and registers the caller as its client.
#pragma once

#include <LinkeightInterfaces/CommZelRemote.h>

#include <com/ComPtr.h>
#include <com/ZelComObject.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include <poll.h>

class CCommZelHostThrd
{
public:
    // Creates the connection server of an access point (before SetAccessPointByName).
    using ServerCreator = std::function<HRESULT(ICommZel** ppComm)>;

    struct Options
    {
        std::string socketPath;
        int idleMs = 10000;
        ServerCreator creator; // empty: the registered connection server class
    };

    explicit CCommZelHostThrd(Options options);
    ~CCommZelHostThrd();

    // The process's quit event (set: every apartment ends and Run returns) and the event
    // that Run sets when it has ended. Either may be null.
    void SetEvents(HANDLE hQuit, HANDLE hDone);

    // Listens and serves until idle or Stop. S_FALSE when another host already serves the
    // socket.
    HRESULT Run();
    void Stop();
    // Access points open now, and the descriptors Run waits on (listening socket, refresh,
    // one per access point), for tests.
    size_t OpenAccessPoints() const;
    size_t WaitSetSize() const;

    class CCommZelAptThrd;
    struct Connection;

    // The apartment of an access point (names compared without case), made and started
    // with its connection server for the first client; the interface `riid` of its server
    // for process `pid`, who is then posted to the apartment as a client.
    HRESULT QueryAccessInterface(const std::u16string& name, LONG pid, REFIID riid, void** ppv,
                                 std::shared_ptr<CCommZelAptThrd>* apartment = nullptr);
    // Ends every apartment.
    void QuitApartments();
    // Ends an apartment's thread while the host still holds it, as a server that ends by
    // itself does; the host thread then removes it.
    static void EndApartmentThread(const std::shared_ptr<CCommZelAptThrd>& apartment);

private:
    void Serve(std::shared_ptr<Connection> connection);
    // The apartment of a name; `created` tells whether it is new.
    std::shared_ptr<CCommZelAptThrd> GetAccessInterface(const std::u16string& name, bool* created);
    // Makes the set Run waits on again: the listening socket and the refresh pipe first, then
    // the done descriptor of every apartment in name order. An addition sets the refresh
    // pipe first, so that a wait on the old set ends, and the set is not waited on while it
    // is being made.
    void RebuildWaitSet(bool addition);
    // An apartment whose thread has ended by itself goes from the map.
    void RemoveEndedApartment(int doneFd);
    // Ends an apartment whose last client left.
    static void RemoveApartment(const std::shared_ptr<CCommZelAptThrd>& point);
    void Leave(const std::shared_ptr<Connection>& connection);
    // Keeps the connection's list of advised values up to date after a successful Advise
    // or Unadvise call.
    static void NoteAdvice(Connection& connection, const ZelFrame& call);

    Options m_options;
    int m_listenFd = -1;
    int m_lockFd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_lock;
    std::map<std::string, std::shared_ptr<CCommZelAptThrd>> m_points;
    std::vector<pollfd> m_waitSet;
    bool m_bArmed = false;
    int m_nConnections = 0;
    std::set<int> m_open;
    std::vector<std::thread> m_threads;
    HANDLE m_hQuit = nullptr;
    HANDLE m_hDone = nullptr;
};

// Sets the quit event when the process is asked to end (SIGTERM, SIGINT, SIGHUP), as the
// message loop of a desktop host sets it on its quit message. Make it before any other thread
// starts: the signals are blocked for every thread and taken by its own.
class CCommZelHostSignals
{
public:
    explicit CCommZelHostSignals(HANDLE hQuit);
    ~CCommZelHostSignals();
    CCommZelHostSignals(const CCommZelHostSignals&) = delete;
    CCommZelHostSignals& operator=(const CCommZelHostSignals&) = delete;

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The host's object: one per host, over its host thread.
class CCommZelHost final : public ZelComObject<CCommZelHost, ICommZelHost>
{
public:
    void SetHostThread(CCommZelHostThrd* host) { m_pHost = host; }
    // E_FAIL without a host thread.
    HRESULT QueryAccessInterface(const WCHAR* pAccessPoint, LONG lhProcess, REFIID riid, void** ppvObject) override;

private:
    CCommZelHostThrd* m_pHost = nullptr;
};
