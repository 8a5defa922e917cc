// Fuzz target: octets from a serial adapter on the serial adapter driver's link, in the
// character link (first octet's bit 0 clear) or the windowed framed link (set), with the message layer
// behind it that takes the adapter's management answers. Nothing may crash, read outside a
// frame or hang the link's worker.
#include <seradk/AdapterLink.h>
#include <seradk/AdapterMessages.h>
#include <seradk/CommPort.h>
#include <serial/FakeSerialPort.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    AdapterLink link;
    // A port in memory: the octets come through the port's reception like a line's; what
    // the driver sends is kept there.
    CommPort port(link);
    serial::FakeSerialPort* line = nullptr;
    port.SetOpener(
        [&line](const std::string&)
        {
            auto opened = std::make_unique<serial::FakeSerialPort>();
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
    // The port's reception and the link's worker take what came; both must come to rest.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line->QueuedInput() > 0 || !link.EventsIdle())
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
