// Fuzz target: one message of the kernel's device-event socket as the tray watchdog reads it.
// An arrival or removal it reports names the programmer's interface class and a device path
// that came in the message.
#include <traywatch/UeventWatch.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string message(reinterpret_cast<const char*>(data), size);
    const auto event = ParseProgrammerUevent(message.data(), message.size());
    if (!event)
        return 0;
    if (event->event != DBT_DEVICEARRIVAL && event->event != DBT_DEVICEREMOVECOMPLETE)
        std::abort();
    if (!(event->record.dbcc_classguid == kProgrammerInterfaceClass))
        std::abort();
    if (message.find(event->record.dbcc_name) == std::string::npos)
        std::abort();
    return 0;
}
