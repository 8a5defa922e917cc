// A serial port in memory for tests: what the link layer writes is kept, what the test
// queues is read back, and line errors and modem lines that a pseudo-terminal cannot show
// are set by hand.
#pragma once

#include "serial/SerialPort.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace serial
{

class FakeSerialPort final : public ISerialPort
{
public:
    // Called with each write; may queue an answer with Feed.
    using Responder = std::function<void(FakeSerialPort& port, const std::vector<BYTE>& written)>;
    // Called each time a wait for input finds nothing (`wait` counts such waits from 1 since
    // it was set); may queue bytes with Feed, which that wait then reports. It stands for
    // bytes that arrive while the reader waits, at a point the test chooses.
    using IdleWait = std::function<void(FakeSerialPort& port, int wait)>;

    void SetResponder(Responder responder) { m_responder = std::move(responder); }
    void SetIdleWait(IdleWait idle);
    void Feed(const std::vector<BYTE>& bytes);
    void InjectLineErrors(DWORD flags) { m_lineErrors |= flags; }
    void FailWrites(bool fail) { m_failWrites = fail; }
    void TimeOutWrites(bool timeOut) { m_timeOutWrites = timeOut; }
    void SetDsr(bool on) { m_dsr = on; }
    // The far end hangs up: what is queued can still be read, then the line is closed.
    void HangUp() { m_hungUp = true; }
    bool Rts() const { return m_rts; }
    bool Dtr() const { return m_dtr; }
    const Settings& Configured() const { return m_settings; }
    const std::vector<std::vector<BYTE>>& Written() const { return m_written; }

    bool Configure(const Settings& settings) override;
    bool GetSettings(Settings* settings) override
    {
        *settings = m_settings;
        return true;
    }
    IoResult Write(const BYTE* data, size_t length, int timeoutMs) override;
    IoResult WaitReadable(int timeoutMs) override;
    IoResult Read(BYTE* data, size_t capacity, size_t* got) override;
    int QueuedInput() override;
    void PurgeInput() override;
    void PurgeOutput() override {}
    bool TakeLineErrors(DWORD* flags) override;
    bool SetRts(bool on) override;
    bool SetDtr(bool on) override;
    bool GetDsr(bool* on) override;

private:
    std::mutex m_lock;
    std::deque<BYTE> m_input;
    std::vector<std::vector<BYTE>> m_written;
    Responder m_responder;
    IdleWait m_idleWait;
    int m_idleWaits = 0;
    Settings m_settings;
    DWORD m_lineErrors = 0;
    bool m_failWrites = false;
    bool m_timeOutWrites = false;
    std::atomic<bool> m_hungUp{false};
    bool m_rts = false;
    bool m_dtr = false;
    bool m_dsr = true;
};

} // namespace serial
