// CCommZelHostThrd: the body of the host process. It listens on the user's socket, opens one
// connection server per access point (names compared without case) with its own worker
// thread and call queue, runs every client's calls there in arrival order, sends the
// server's events to the client whose call is running, and ends when no client has been
// connected for the idle time. The caller of a request is the process id that the kernel
// gives for the socket's peer.
#pragma once

#include <CommZel/CommZelRemote.h>

#include <com/ComPtr.h>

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

    // Listens and serves until idle or Stop. S_FALSE when another host already serves the
    // socket.
    HRESULT Run();
    void Stop();
    // Access points open now, for tests.
    size_t OpenAccessPoints() const;

    struct CCommZelAptThrd;
    struct Connection;

private:

    void Serve(std::shared_ptr<Connection> connection);
    // The apartment of an access point, made (with its connection server) for the first client.
    std::shared_ptr<CCommZelAptThrd> GetAccessInterface(const std::u16string& name, HRESULT* status);
    // Ends an apartment whose last client left, or every apartment at the end.
    static void RemoveApartment(const std::shared_ptr<CCommZelAptThrd>& point);
    void Post(const std::shared_ptr<CCommZelAptThrd>& point, std::function<void()> job);
    static void Work(std::shared_ptr<CCommZelAptThrd> point);
    void Leave(const std::shared_ptr<Connection>& connection);

    Options m_options;
    int m_listenFd = -1;
    int m_lockFd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_lock;
    std::map<std::string, std::shared_ptr<CCommZelAptThrd>> m_points;
    int m_nConnections = 0;
    std::set<int> m_open;
    std::vector<std::thread> m_threads;
};
