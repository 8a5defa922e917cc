// The kernel's device events for the tray watchdog.
#include <traywatch/UeventWatch.h>

#include <cstring>
#include <linux/netlink.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The programmer's USB identity as the kernel writes it in PRODUCT ("7a3c/2/100").
constexpr const char* kProgrammerProduct = "7a3c/2/";
} // namespace

std::optional<DeviceEvent> ParseProgrammerUevent(const char* buffer, size_t length)
{
    std::string action, subsystem, devtype, product, devpath;
    size_t at = 0;
    bool first = true;
    while (at < length)
    {
        const char* field = buffer + at;
        const size_t n = strnlen(field, length - at);
        const std::string text(field, n);
        at += n + 1;
        if (first)
        {
            // The header "ACTION@path" of kernel events; a library's own events start with
            // another text and are not the kernel's.
            first = false;
            if (text.find('@') == std::string::npos)
                return std::nullopt;
            continue;
        }
        const size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = text.substr(0, equals);
        const std::string value = text.substr(equals + 1);
        if (key == "ACTION")
            action = value;
        else if (key == "SUBSYSTEM")
            subsystem = value;
        else if (key == "DEVTYPE")
            devtype = value;
        else if (key == "PRODUCT")
            product = value;
        else if (key == "DEVPATH")
            devpath = value;
    }
    if (subsystem != "usb" || devtype != "usb_interface" ||
        product.rfind(kProgrammerProduct, 0) != 0)
        return std::nullopt;
    DeviceEvent event{};
    if (action == "bind")
        event.event = DBT_DEVICEARRIVAL;
    else if (action == "unbind")
        event.event = DBT_DEVICEREMOVECOMPLETE;
    else
        return std::nullopt;
    event.record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    event.record.dbcc_classguid = kProgrammerInterfaceClass;
    event.record.dbcc_name = devpath;
    return event;
}

std::unique_ptr<UeventWatch> UeventWatch::Open()
{
    const int fd =
        ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return nullptr;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; // the kernel's own events
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<UeventWatch>(new UeventWatch(fd));
}

UeventWatch::~UeventWatch()
{
    ::close(m_fd);
}

std::vector<DeviceEvent> UeventWatch::ReadEvents()
{
    std::vector<DeviceEvent> events;
    for (;;)
    {
        char buffer[8192];
        sockaddr_nl sender{};
        socklen_t senderLength = sizeof(sender);
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof(buffer), 0,
                                     reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (n <= 0)
            break;
        // Only the kernel (port 0) speaks for the devices.
        if (senderLength != sizeof(sender) || sender.nl_pid != 0)
            continue;
        if (auto event = ParseProgrammerUevent(buffer, static_cast<size_t>(n)))
            events.push_back(std::move(*event));
    }
    return events;
}
