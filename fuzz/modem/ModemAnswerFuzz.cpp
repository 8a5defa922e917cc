// Fuzz target: a modem call whose far end answers anything after CONNECT. The modem line
// controller parses it as the module's first answer; it must neither crash nor read past
// the answer, and it tells the window only its own modem messages.
#include "CTapiThread.h"

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The modem: answers the dial command with CONNECT and the fuzz input behind it, then is
// silent (a read finds nothing at once).
class ScriptedModem final : public IModemPort
{
public:
    explicit ScriptedModem(std::vector<BYTE> answer) : m_answer(std::move(answer)) {}
    bool IsOpen() const override { return m_open; }
    bool Write(const BYTE* data, size_t length) override
    {
        const std::string text(reinterpret_cast<const char*>(data), length);
        if (text.rfind("ATD", 0) == 0)
        {
            const std::string connect = "CONNECT 9600\r\n";
            m_queued.insert(m_queued.end(), connect.begin(), connect.end());
            m_queued.insert(m_queued.end(), m_answer.begin(), m_answer.end());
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
    std::vector<BYTE> m_answer;
    std::deque<BYTE> m_queued;
    bool m_open = true;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> answer(data, data + size);
    bool foreign = false;
    CTapiThread::Timeouts timeouts;
    timeouts.find = 0;
    timeouts.delay = 0;
    timeouts.connect = 0;
    timeouts.initialInfo = 0;
    CTapiThread line([&](int) -> std::unique_ptr<IModemPort> { return std::make_unique<ScriptedModem>(answer); },
                     [&](UINT message, WPARAM, LPARAM)
                     { foreign = foreign || message < WM_MODEM_STATUS || message > WM_MODEM_REMOTE_HANGUP; },
                     timeouts);
    line.InitiateCall("5551234", 9600);
    if (foreign)
        std::abort();
    return 0;
}
