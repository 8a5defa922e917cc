// The device-interface notification of this system: the kernel's device events (uevents) read
// from a netlink socket, of which the programmer's driver binding and unbinding count as the
// arrival and removal of its interface.
#pragma once

#include <traywatch/CMainFrame.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DeviceEvent
{
    UINT event; // DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE
    DevInterfaceRecord record;
};

// One kernel device event (the "ACTION@path" line and its KEY=value fields, each ended by a
// zero byte): the arrival or removal of the USB programmer's interface when its driver binds
// or unbinds, else nothing.
std::optional<DeviceEvent> ParseProgrammerUevent(const char* buffer, size_t length);

class UeventWatch final
{
public:
    // Opens the kernel's device event socket; null when it cannot be opened. A simulated device
    // tree (ZEL_SYSFS_ROOT, the tree the programmer's presence is read from) has its own event
    // socket instead: the datagram socket "uevent" in that tree's folder, on which processes of
    // this user stand in for the kernel.
    static std::unique_ptr<UeventWatch> Open();
    ~UeventWatch();
    UeventWatch(const UeventWatch&) = delete;
    UeventWatch& operator=(const UeventWatch&) = delete;

    // The descriptor that becomes readable when events wait.
    int Fd() const { return m_fd; }
    // The programmer's events among those waiting; messages that did not come from the kernel
    // itself (of a simulated tree: from a process of this user) are dropped.
    std::vector<DeviceEvent> ReadEvents();

private:
    UeventWatch(int fd, std::string simulated) : m_fd(fd), m_simulated(std::move(simulated)) {}
    int m_fd;
    // The event socket of a simulated device tree, empty for the kernel's.
    std::string m_simulated;
};

// The event socket of the simulated device tree, empty when the kernel's tree is in use.
std::string UeventSimulatedSocket();
