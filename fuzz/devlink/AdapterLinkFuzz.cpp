// Fuzz target: octets from a serial adapter on the serial adapter driver's link, in the
// character link (first octet's bit 0 clear) or the windowed framed link (set), with the message layer
// behind it that takes the adapter's management answers. Nothing may crash, read outside a
// frame or hang the link's worker.
#include <seradk/AdapterLink.h>
#include <seradk/AdapterMessages.h>
#include <seradk/CommPort.h>
#include <serial/SerialPort.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// The line in memory: the octets come through the port's reception like a line's, and what
// the driver sends is taken and dropped. A look for input waits for it a millisecond at the
// most, so that the port's reader neither spins beside the link's worker nor holds up the
// port's close for long.
class MemoryLine final : public serial::ISerialPort
{
public:
    void Feed(const std::vector<BYTE>& bytes)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_input.insert(m_input.end(), bytes.begin(), bytes.end());
        }
        m_arrived.notify_all();
    }
    // All that came has been read, and the reader has handed the last of it to the link (it
    // looks for input again).
    bool Resting()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_input.empty() && !m_handing;
    }

    bool Configure(const serial::Settings& settings) override
    {
        m_settings = settings;
        return true;
    }
    bool GetSettings(serial::Settings* settings) override
    {
        *settings = m_settings;
        return true;
    }
    serial::IoResult Write(const BYTE*, size_t, int) override { return serial::IoResult::Ok; }
    serial::IoResult WaitReadable(int timeoutMs) override
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_handing = false;
        m_arrived.wait_for(hold,
                           std::chrono::milliseconds(timeoutMs > 1   ? 1
                                                     : timeoutMs < 0 ? 0
                                                                     : timeoutMs),
                           [this] { return !m_input.empty(); });
        return m_input.empty() ? serial::IoResult::TimedOut : serial::IoResult::Ok;
    }
    serial::IoResult Read(BYTE* data, size_t capacity, size_t* got) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        size_t n = 0;
        while (n < capacity && !m_input.empty())
        {
            data[n++] = m_input.front();
            m_input.pop_front();
        }
        *got = n;
        m_handing = n > 0;
        return serial::IoResult::Ok;
    }
    int QueuedInput() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return static_cast<int>(m_input.size());
    }
    void PurgeInput() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_input.clear();
    }
    void PurgeOutput() override {}
    bool TakeLineErrors(DWORD* flags) override
    {
        *flags = 0;
        return true;
    }
    bool SetRts(bool) override { return true; }
    bool SetDtr(bool) override { return true; }
    bool GetDsr(bool* on) override
    {
        *on = true;
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<BYTE> m_input;
    bool m_handing = false;
    serial::Settings m_settings;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    AdapterLink link;
    CommPort port(link);
    MemoryLine* line = nullptr;
    port.SetOpener(
        [&line](const std::string&)
        {
            auto opened = std::make_unique<MemoryLine>();
            line = opened.get();
            return std::unique_ptr<serial::ISerialPort>(std::move(opened));
        });
    if (port.CommInit(1, -1, 0, "") != COMM_OK || line == nullptr)
        std::abort();
    link.Attach(&port);
    AdapterMessages messages(link);
    messages.mgmt_init();
    link.link_init(2);
    if ((data[0] & 1) != 0)
    {
        std::lock_guard<std::recursive_mutex> guard(link.Lock());
        link.set_link_mode(LINK_MODE_WINDOWED);
    }
    // Bit 1: the driver sends a message first (the line then answers its start); else the
    // line speaks first, as an adapter does after a reset.
    if ((data[0] & 2) != 0)
        link.link_queue_message({0x05, 0x01, 0x00, 0x01}, [](BYTE) {});
    port.CommEnable();
    line->Feed(std::vector<BYTE>(data + 1, data + size));
    // The port's reception and the link's worker take what came; both must come to rest
    // (in microseconds: the limit, far above what the slowest machine takes, finds a hang).
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!line->Resting() || !link.EventsIdle())
    {
        if (std::chrono::steady_clock::now() > until)
            std::abort();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    link.link_shutdown();
    port.CommExit();
    link.Attach(nullptr); // the port goes first
    return 0;
}
