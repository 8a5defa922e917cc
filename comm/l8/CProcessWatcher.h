// CProcessWatcher: watches the client processes of a connection server. Every check
// interval it looks at the client list: an empty list signals the host's idle event and ends
// the watch; a process that no longer runs is reported to the host thread as
// ID_HOST_DEL_PROCESS (the host answers with DelProcessID), then the check starts over after
// a pause. The watcher calls nothing of the server; it only reads the list under its lock.
#pragma once

#include <win/WinTypes.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CProcessWatcher
{
public:
    struct Intervals
    {
        DWORD check = 5000;
        DWORD pause = 1000;
    };

    CProcessWatcher(DWORD hostThreadId, std::vector<LONG>* clients, std::recursive_mutex* clientsLock,
                    LONG_PTR hIdleEvent, Intervals intervals);
    ~CProcessWatcher();
    CProcessWatcher(const CProcessWatcher&) = delete;
    CProcessWatcher& operator=(const CProcessWatcher&) = delete;

    // Starts the worker unless it runs.
    void Start();
    // Ends the worker and returns once it has ended.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

    // Whether the process still runs (an ended process that its parent has not collected
    // yet counts as ended).
    static bool ProcessAlive(LONG pid);

private:
    void Watch();
    // Waits up to `ms` for the stop request; true when it came.
    bool WaitStop(DWORD ms);

    DWORD m_dwHostThreadId;
    std::vector<LONG>* m_pClients;
    std::recursive_mutex* m_pClientsLock;
    LONG_PTR m_hIdleEvent;
    Intervals m_intervals;
    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_bStop = false;
    std::atomic<bool> m_bRunning{false};
    std::thread m_thread;
};
