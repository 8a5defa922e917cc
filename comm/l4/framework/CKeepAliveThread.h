// CKeepAliveThread: keeps one connected station's connection alive. When the station has
// seen no traffic for the period, the thread takes the link lock and has its owner send
// one keep-alive message. The owner stops and joins the thread before it goes.
#pragma once

#include "CDestInfo.h"
#include "CLinkLock.h"
#include "L4Clock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class CBaseComm;

class CKeepAliveThread
{
public:
    // `owner` and `clock` outlive the thread (the owner stops it in its destructor).
    CKeepAliveThread(CBaseComm* owner, const CDestInfo& destination, DWORD period, IL4Clock& clock, bool trace);
    ~CKeepAliveThread();
    CKeepAliveThread(const CKeepAliveThread&) = delete;
    CKeepAliveThread& operator=(const CKeepAliveThread&) = delete;

    // Traffic to the station: the period starts afresh, and a keep-alive that is already
    // waiting for the link lock is dropped.
    void Touch();
    void Rearm(DWORD period);
    // Ends the thread and waits for it.
    void Stop();
    DWORD Period();

private:
    void Run();
    void Trace(const char* format, LONG value = 0, LONG second = 0);
    bool LockLink(std::unique_lock<std::mutex>& hold);

    CBaseComm* m_pOwner;
    CDestInfo m_dest;
    IL4Clock& m_clock;
    bool m_bTrace;
    std::mutex m_lock;
    std::condition_variable m_wake;
    DWORD m_dwPeriod;
    ULONGLONG m_deadline;
    bool m_bQuit = false;
    bool m_bSignaled = false;
    int m_clockId = 0;
    CLinkLock m_link;
    std::thread m_thread;
};
