// The keep-alive thread of one station.
#include "CKeepAliveThread.h"

#include "CBaseComm.h"

#include <win/DebugOutput.h>
#include <win/Time.h>

#include <chrono>
#include <cstdio>

CKeepAliveThread::CKeepAliveThread(CBaseComm* owner, const CDestInfo& destination, DWORD period, IL4Clock& clock,
                                   bool trace)
    : m_pOwner(owner), m_dest(destination), m_clock(clock), m_bTrace(trace), m_dwPeriod(period),
      m_deadline(clock.Now() + period)
{
    m_clockId = m_clock.Subscribe(
        [this]
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_wake.notify_all();
        });
    m_thread = std::thread([this] { Run(); });
}

CKeepAliveThread::~CKeepAliveThread()
{
    Stop();
}

void CKeepAliveThread::Touch()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_deadline = m_clock.Now() + m_dwPeriod;
    m_bSignaled = true;
    m_wake.notify_all();
}

void CKeepAliveThread::Rearm(DWORD period)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_dwPeriod = period;
    m_deadline = m_clock.Now() + period;
    m_bSignaled = true;
    m_wake.notify_all();
}

DWORD CKeepAliveThread::Period()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_dwPeriod;
}

void CKeepAliveThread::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bQuit = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_clockId != 0)
    {
        m_clock.Unsubscribe(m_clockId);
        m_clockId = 0;
    }
}

void CKeepAliveThread::Trace(const char* format, LONG value, LONG second)
{
    if (!m_bTrace)
        return;
    char line[200];
    std::snprintf(line, sizeof(line), format, static_cast<unsigned>(GetTickCount()), GetCurrentThreadId(), value,
                  second);
    OutputDebugStringA(line);
}

// Waits for the link lock without blocking the thread's stop: a keep-alive that waits while
// its owner holds the lock must still end when the owner stops it.
bool CKeepAliveThread::LockLink(std::unique_lock<std::mutex>& hold)
{
    while (!m_link.TryLock())
    {
        if (m_bQuit)
            return false;
        m_wake.wait_for(hold, std::chrono::milliseconds(2));
    }
    return !m_bQuit;
}

void CKeepAliveThread::Run()
{
    std::unique_lock<std::mutex> hold(m_lock);
    Trace("\n%u---CKeepAliveThread started...  ID = 0x%X\n");
    while (!m_bQuit)
    {
        if (m_dwPeriod == 0)
        {
            m_wake.wait(hold, [this] { return m_bQuit || m_dwPeriod != 0; });
            continue;
        }
        Trace("\n%u---CKeepAliveThread (0x%X) waiting...  Address = %d, timeout = %d\n",
              m_dest.m_sInfo.m_nPROFIBUSAddress, static_cast<LONG>(m_dwPeriod));
        ULONGLONG now = m_clock.Now();
        while (!m_bQuit && now < m_deadline)
        {
            if (m_clock.IsManual())
                m_wake.wait(hold);
            else
                m_wake.wait_for(hold, std::chrono::milliseconds(m_deadline - now));
            now = m_clock.Now();
        }
        if (m_bQuit)
            break;
        m_bSignaled = false;
        Trace("\n%u---CKeepAliveThread (0x%X) : Timed out.\n");
        if (!LockLink(hold))
            break;
        Trace("\n%u---CKeepAliveThread (0x%X) : Lock\n");
        if (m_bSignaled)
            Trace("\n%u---CKeepAliveThread (0x%X) : Signaled.  No message sent!\n");
        else
        {
            Trace("\n%u---CKeepAliveThread (0x%X) : Sending message...\n");
            const CDestInfo destination = m_dest;
            hold.unlock();
            m_pOwner->SendKeepAlive(destination);
            hold.lock();
        }
        m_deadline = m_clock.Now() + m_dwPeriod;
        Trace("\n%u---CKeepAliveThread (0x%X) : Unlock\n");
        m_link.Unlock();
    }
    m_link.Unlock();
    Trace("\n%u---CKeepAliveThread (0x%X) : Quit event set.\n");
}
