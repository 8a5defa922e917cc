// The in-memory serial port of the tests.
#include "serial/FakeSerialPort.h"

namespace serial
{

// The lock lets a test queue bytes from another thread while a reader waits. Write and
// WaitReadable call their hooks with the lock released, because this method takes it and
// std::mutex can't be locked twice by one thread.
void FakeSerialPort::Feed(const std::vector<BYTE>& bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
}

bool FakeSerialPort::Configure(const Settings& settings)
{
    m_settings = settings;
    return true;
}

IoResult FakeSerialPort::Write(const BYTE* data, size_t length, int timeoutMs)
{
    // A refused write leaves no trace: it is not added to m_written and the responder doesn't run.
    // A hang-up outranks the two switched-on failures.
    if (m_hungUp)
        return IoResult::Closed;
    if (m_failWrites)
        return IoResult::Failed;
    if (m_timeOutWrites)
        return IoResult::TimedOut;
    std::vector<BYTE> written(data, data + length);
    m_written.push_back(written);
    if (m_responder)
        m_responder(*this, written);
    return IoResult::Ok;
}

void FakeSerialPort::SetIdleWait(IdleWait idle)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_idleWait = std::move(idle);
    // Counting restarts with each new hook, so its first call gets wait = 1.
    m_idleWaits = 0;
}

IoResult FakeSerialPort::WaitReadable(int timeoutMs)
{
    IdleWait idle;
    int wait = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_input.empty() && m_lineErrors == 0 && m_idleWait)
        {
            // Copied under the lock and called after it, so the hook may call Feed or even replace
            // itself through SetIdleWait.
            idle = m_idleWait;
            wait = ++m_idleWaits;
        }
    }
    if (idle)
        idle(*this, wait);
    // The state is looked at afresh, since the hook may have fed bytes or hung up. No real time
    // passes here: timeoutMs is not used, and an idle port reports TimedOut at once.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_input.empty() && m_hungUp)
        return IoResult::Closed;
    return m_input.empty() && m_lineErrors == 0 ? IoResult::TimedOut : IoResult::Ok;
}

IoResult FakeSerialPort::Read(BYTE* data, size_t capacity, size_t* got)
{
    std::lock_guard<std::mutex> hold(m_lock);
    size_t n = 0;
    while (n < capacity && !m_input.empty())
    {
        data[n++] = m_input.front();
        m_input.pop_front();
    }
    *got = n;
    // Bytes queued before the hang-up come out first. With 3 queued and a capacity of 2, the reads
    // give 2, then 1, then Closed.
    return n == 0 && m_hungUp ? IoResult::Closed : IoResult::Ok;
}

int FakeSerialPort::QueuedInput()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_input.size());
}

void FakeSerialPort::PurgeInput()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_input.clear();
}

bool FakeSerialPort::TakeLineErrors(DWORD* flags)
{
    *flags = m_lineErrors;
    m_lineErrors = 0;
    return true;
}

bool FakeSerialPort::SetRts(bool on)
{
    m_rts = on;
    return true;
}

bool FakeSerialPort::SetDtr(bool on)
{
    m_dtr = on;
    return true;
}

bool FakeSerialPort::GetDsr(bool* on)
{
    *on = m_dsr;
    return true;
}

} // namespace serial
