// The clock of the keep-alive threads: the system's tick count, or a clock that tests move
// by hand so that keep-alive timing is stepped instead of waited for.
#pragma once

#include <win/WinTypes.h>

#include <functional>
#include <map>
#include <mutex>

class IL4Clock
{
public:
    virtual ~IL4Clock() = default;
    virtual ULONGLONG Now() = 0;
    // A manual clock wakes its waiters itself; they wait without a time limit.
    virtual bool IsManual() const = 0;
    // Called whenever a manual clock moves; the id removes it again.
    virtual int Subscribe(std::function<void()> wake) { return 0; }
    virtual void Unsubscribe(int id) {}
};

class CSystemClock final : public IL4Clock
{
public:
    ULONGLONG Now() override;
    bool IsManual() const override { return false; }
    static CSystemClock& Instance();
};

class CManualClock final : public IL4Clock
{
public:
    ULONGLONG Now() override;
    bool IsManual() const override { return true; }
    int Subscribe(std::function<void()> wake) override;
    void Unsubscribe(int id) override;
    void Advance(ULONGLONG ms);

private:
    std::mutex m_lock;     // the time
    std::mutex m_waitLock; // the waiters, held while they are woken so none goes meanwhile
    ULONGLONG m_now = 1000;
    int m_nextId = 1;
    std::map<int, std::function<void()>> m_waiters;
};
