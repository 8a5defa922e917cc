// CDebounceThread: keeps the connection server alive between the requests of a client that
// comes and goes. While its worker runs it holds a reference on the server; when no request
// has arrived for the timeout (and no modem connection is up), the worker drops the
// registered processes from the server's client list and gives the reference back, so that
// the host can end the apartment. Every request restarts the countdown.
#pragma once

#include <win/WinTypes.h>

#include <com/Unknown.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CDebounceThread
{
public:
    // `clients` and `clientsLock` are the server's client process list and its lock.
    CDebounceThread(IUnknown* owner, std::vector<LONG>* clients, std::recursive_mutex* clientsLock);
    ~CDebounceThread();
    CDebounceThread(const CDebounceThread&) = delete;
    CDebounceThread& operator=(const CDebounceThread&) = delete;

    // Restarts the countdown with the current timeout, starting the worker when it is not
    // running (unless the owner has been released).
    void Trigger();
    // Ends the worker and returns once it has ended.
    void Stop();

    // -1 waits without end.
    void SetTimeout(LONG timeout) { m_lTimeout = timeout; }
    LONG Timeout() const { return m_lTimeout; }
    void AddDropProcess(LONG pid);
    // Set by the modem line controller while a modem connection is up: a time-out then does
    // not end the countdown.
    void SetModemInUse(bool inUse) { m_bModemInUse = inUse; }
    bool ModemInUse() const { return m_bModemInUse; }
    void SetOwnerReleased() { m_bOwnerReleased = true; }
    bool IsRunning() const { return m_bRunning; }

private:
    void Threadproc();

    IUnknown* m_pOwner;
    std::vector<LONG>* m_pClients;
    std::recursive_mutex* m_pClientsLock;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bWake = false;
    bool m_bQuit = false;
    std::vector<LONG> m_drop;
    std::atomic<LONG> m_lTimeout{100};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bModemInUse{false};
    std::atomic<bool> m_bOwnerReleased{false};
    std::thread m_thread;
};
