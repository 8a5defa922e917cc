// The debounce worker of the connection server.
#include "CDebounceThread.h"

#include <algorithm>
#include <chrono>

CDebounceThread::CDebounceThread(IUnknown* owner, std::vector<LONG>* clients, std::recursive_mutex* clientsLock)
    : m_pOwner(owner), m_pClients(clients), m_pClientsLock(clientsLock)
{
}

CDebounceThread::~CDebounceThread()
{
    Stop();
    // The worker's last act can be the release that destroys the server and with it this
    // object: then the thread is left to end by itself.
    if (m_thread.joinable())
    {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void CDebounceThread::AddDropProcess(LONG pid)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (std::find(m_drop.begin(), m_drop.end(), pid) == m_drop.end())
        m_drop.push_back(pid);
}

void CDebounceThread::Trigger()
{
    if (m_bRunning)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        LONG zero = 0;
        m_lTimeout.compare_exchange_strong(zero, 1);
        m_bWake = true;
        m_wake.notify_all();
        return;
    }
    if (m_bOwnerReleased)
        return;
    // The previous worker has finished its work; let its thread go before starting anew.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bWake = false;
        m_bQuit = false;
    }
    // The reference is taken here, before the worker exists, so the server cannot go in
    // between.
    m_pOwner->AddRef();
    m_bRunning = true;
    m_thread = std::thread([this] { Threadproc(); });
}

void CDebounceThread::Stop()
{
    if (m_bRunning)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_bQuit = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }
    else if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    m_bRunning = false;
}

void CDebounceThread::Threadproc()
{
    std::vector<LONG> drop;
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;)
        {
            if (m_bQuit)
                break;
            const LONG timeout = m_lTimeout;
            const auto woken = [this] { return m_bWake || m_bQuit; };
            bool woke = true;
            if (timeout < 0)
                m_wake.wait(hold, woken);
            else
                woke = m_wake.wait_for(hold, std::chrono::milliseconds(timeout), woken);
            if (m_bQuit)
                break;
            if (woke)
            {
                // A wake restarts the wait with the timeout now in force.
                m_bWake = false;
                continue;
            }
            if (m_bModemInUse)
                continue;
            break;
        }
        drop = m_drop;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(*m_pClientsLock);
        m_pClients->erase(std::remove_if(m_pClients->begin(), m_pClients->end(),
                                         [&](LONG pid)
                                         { return std::find(drop.begin(), drop.end(), pid) != drop.end(); }),
                          m_pClients->end());
    }
    // Everything of this object is done before the reference goes: it may be the last one.
    IUnknown* owner = m_pOwner;
    const bool release = !m_bOwnerReleased;
    m_bRunning = false;
    if (release)
        owner->Release();
}
