// The kernel's device events for the tray watchdog.
#include <traywatch/UeventWatch.h>

#include <cardprog/UsbDeviceRepair.h>

#include <cstring>
#include <linux/netlink.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// The programmer's USB identity as the kernel writes it in PRODUCT ("7a3c/2/100").
constexpr const char* kProgrammerProduct = "7a3c/2/";
} // namespace

// Walks the zero-separated fields of one message and reports the binding or unbinding of the
// programmer's interface. Everything else, an empty message included, gives no event.
std::optional<DeviceEvent> ParseProgrammerUevent(const char* buffer, size_t length)
{
    std::string action, subsystem, devtype, product, devpath;
    size_t at = 0;
    bool first = true;
    while (at < length)
    {
        const char* field = buffer + at;
        // The search for the zero is bounded, as the last field may lack one. "ACTION=bind" has 11
        // characters, so the next field starts 12 further on; after an unterminated last field the
        // position passes the end and the loop stops.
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
        // The first equals sign divides key from value, so a value may contain more of them. A
        // repeated key keeps its last value.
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
    // rfind with position 0 tests for a prefix. "7a3c/2/100" passes with any revision, while
    // "7a3c/21/100" fails because the prefix includes the second slash. Events of the whole USB
    // device are dropped, so that one plugging is not reported for the device as well.
    if (subsystem != "usb" || devtype != "usb_interface" || product.rfind(kProgrammerProduct, 0) != 0)
        return std::nullopt;
    DeviceEvent event{};
    // The kernel sends "bind" once a driver has taken the interface, so an arrival means a device
    // with its driver. "add" and "remove" are ignored.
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

// An empty result selects the kernel's own events. With another root, such as "/tmp/tree", events
// come through the socket "/tmp/tree/uevent".
std::string UeventSimulatedSocket()
{
    const std::string root = CardprogSysfsRoot();
    return root == "/sys" ? std::string() : root + "/uevent";
}

// Gives null when any step fails. The path passed to the constructor also sets the mode: empty
// means netlink, otherwise ReadEvents checks credentials and the destructor removes the socket
// file.
std::unique_ptr<UeventWatch> UeventWatch::Open()
{
    if (const std::string path = UeventSimulatedSocket(); !path.empty())
    {
        sockaddr_un address{};
        // The terminating zero must fit too, so a path exactly as long as the field is refused.
        if (path.size() >= sizeof(address.sun_path))
            return nullptr;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // A socket left by an earlier watchdog of the tree goes; any other file stays.
        struct stat info
        {
        };
        // lstat looks at a symbolic link itself, so a link to a socket counts as another file and
        // makes the opening fail.
        if (::lstat(path.c_str(), &info) == 0)
        {
            if (!S_ISSOCK(info.st_mode))
                return nullptr;
            ::unlink(path.c_str());
        }
        // Non-blocking mode is what lets ReadEvents finish once the queue is empty.
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return nullptr;
        const int on = 1;
        // Credentials are switched on before the bind makes the socket reachable, so that no
        // datagram arrives without them and gets dropped.
        if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<UeventWatch>(new UeventWatch(fd, path));
    }
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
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
    return std::unique_ptr<UeventWatch>(new UeventWatch(fd, std::string()));
}

// The object owns the descriptor, and in a simulated tree the socket file as well.
UeventWatch::~UeventWatch()
{
    ::close(m_fd);
    if (!m_simulated.empty())
        ::unlink(m_simulated.c_str());
}

// Drains the socket and returns the programmer's events in order of arrival. Messages from other
// senders are skipped without ending the loop.
std::vector<DeviceEvent> UeventWatch::ReadEvents()
{
    std::vector<DeviceEvent> events;
    for (;;)
    {
        char buffer[8192];
        sockaddr_nl sender{};
        iovec data{buffer, sizeof(buffer)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        // Built anew for each datagram, because recvmsg overwrites the name and control lengths
        // with what it received.
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        if (m_simulated.empty())
        {
            message.msg_name = &sender;
            message.msg_namelen = sizeof(sender);
        }
        else
        {
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
        }
        const ssize_t n = ::recvmsg(m_fd, &message, 0);
        // Ends on an empty queue, on an error and on a datagram without content.
        if (n <= 0)
            break;
        if (m_simulated.empty())
        {
            // Only the kernel (port 0) speaks for the devices.
            if (message.msg_namelen != sizeof(sender) || sender.nl_pid != 0)
                continue;
        }
        else
        {
            // A simulated tree hears only the processes of this user.
            const cmsghdr* header = CMSG_FIRSTHDR(&message);
            ucred peer{};
            // Type and length are checked before the copy, so that a full ucred is known to be
            // there.
            if (header == nullptr || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_CREDENTIALS ||
                header->cmsg_len != CMSG_LEN(sizeof(ucred)))
                continue;
            std::memcpy(&peer, CMSG_DATA(header), sizeof(peer));
            if (peer.uid != ::geteuid())
                continue;
        }
        if (auto event = ParseProgrammerUevent(buffer, static_cast<size_t>(n)))
            events.push_back(std::move(*event));
    }
    return events;
}
