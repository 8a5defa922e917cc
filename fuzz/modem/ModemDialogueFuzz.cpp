// Fuzz target: a modem's answers in the AT dialogue before CONNECT. Every command the line
// controller writes (the modem's set-up and the dial) is answered with the next piece of the
// input (its first byte gives the length); the controller must neither crash nor read past an
// answer, must end the call attempt, and tells the window only its own modem messages.
#include "CTapiThread.h"

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{

class DialogueModem final : public IModemPort
{
public:
    DialogueModem(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool IsOpen() const override { return m_open; }
    bool Write(const BYTE*, size_t) override
    {
        if (m_at < m_size)
        {
            const size_t length = std::min<size_t>(m_data[m_at], m_size - m_at - 1);
            m_queued.insert(m_queued.end(), m_data + m_at + 1, m_data + m_at + 1 + length);
            m_at += 1 + length;
        }
        return m_open;
    }
    int Read(BYTE* buffer, size_t capacity, int) override
    {
        if (m_queued.empty())
            return -1;
        size_t n = 0;
        while (n < capacity && !m_queued.empty())
        {
            buffer[n++] = m_queued.front();
            m_queued.pop_front();
        }
        return static_cast<int>(n);
    }
    void Purge() override {}
    void Close() override { m_open = false; }
    int Handle() const override { return -1; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    std::deque<BYTE> m_queued;
    bool m_open = true;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool foreign = false;
    CTapiThread::Timeouts timeouts;
    timeouts.find = 0;
    timeouts.delay = 0;
    timeouts.connect = 0;
    timeouts.initialInfo = 0;
    CTapiThread line([&](int) -> std::unique_ptr<IModemPort> { return std::make_unique<DialogueModem>(data, size); },
                     [&](UINT message, WPARAM, LPARAM)
                     { foreign = foreign || message < WM_MODEM_STATUS || message > WM_MODEM_REMOTE_HANGUP; },
                     timeouts);
    line.InitiateCall("5551234", 9600);
    if (foreign)
        std::abort();
    return 0;
}
