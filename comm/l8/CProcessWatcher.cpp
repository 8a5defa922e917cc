// The client-process watch of the connection server.
#include "CProcessWatcher.h"

#include <LinkeightInterfaces/ICommZel.h>

#include <com/ThreadQueue.h>
#include <win/Sync.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <signal.h>

// Runs one worker thread that polls a shared list of process ids and reports to the host by thread
// message or event. Start launches the worker, which ends by itself when the list is empty or on
// request through Stop. The list, its lock and the event are borrowed, so they must outlive the
// worker.
CProcessWatcher::CProcessWatcher(DWORD hostThreadId, std::vector<LONG>* clients, std::recursive_mutex* clientsLock,
                                 LONG_PTR hIdleEvent, Intervals intervals)
    : m_dwHostThreadId(hostThreadId), m_pClients(clients), m_pClientsLock(clientsLock), m_hIdleEvent(hIdleEvent),
      m_intervals(intervals)
{
}

CProcessWatcher::~CProcessWatcher()
{
    Stop();
}

bool CProcessWatcher::ProcessAlive(LONG pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests existence; EPERM means the process exists but
    // belongs to someone else.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // The state follows the command name, which is in parentheses and may hold anything.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // Searching from the end copes with parentheses in the name: in "7 (x) y) Z 1" the last one is
    // at 7, so the state is at 9.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return true;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

void CProcessWatcher::Start()
{
    if (m_bRunning)
        return;
    // A worker that ended by itself is still joinable, and assigning over a joinable std::thread
    // terminates the program.
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bStop = false;
    }
    m_bRunning = true;
    m_thread = std::thread([this] { Watch(); });
}

void CProcessWatcher::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bStop = true;
        m_stopped.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = false;
}

bool CProcessWatcher::WaitStop(DWORD ms)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The predicate catches a stop requested before the wait began and ignores spurious wake-ups.
    return m_stopped.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_bStop; });
}

void CProcessWatcher::Watch()
{
    DWORD wait = m_intervals.check;
    while (!WaitStop(wait))
    {
        // Checking a copy keeps the list's lock free during the process lookups and the posting.
        std::vector<LONG> clients;
        {
            std::lock_guard<std::recursive_mutex> hold(*m_pClientsLock);
            clients = *m_pClients;
        }
        if (clients.empty())
        {
            if (m_hIdleEvent != 0)
                SetEvent(reinterpret_cast<HANDLE>(m_hIdleEvent));
            break;
        }
        wait = m_intervals.check;
        for (LONG pid : clients)
        {
            // A zero entry is skipped, since ProcessAlive would call it ended; it still keeps the
            // list from being empty.
            if (pid == 0 || ProcessAlive(pid))
                continue;
            PostThreadMessage(m_dwHostThreadId, ZEL_WM_COMMAND, ID_HOST_DEL_PROCESS, pid);
            // The host needs a moment to drop it; then the whole list is checked again.
            wait = m_intervals.pause;
            break;
        }
    }
    m_bRunning = false;
}
