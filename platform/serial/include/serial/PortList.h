// The machine's serial ports as a user chooses among them: the ttyS ports that have a UART,
// USB serial adapters (ttyUSB, ttyACM) under their stable /dev/serial/by-id names, and the
// port numbers (COM numbers) by which stored projects and settings name them.
//
// Port n is /dev/ttyS<n-1> unless the serial device map names another device for it: the
// local-machine key HARDWARE\DEVICEMAP\SERIALCOMM holds one value per device chosen by a user,
// named by the device's path, with the text "COM<n>".
#pragma once

#include <string>
#include <vector>

namespace serial
{

// Where the devices are looked for: the device folder (/dev) and the tty class folder of the
// kernel's device tree (/sys/class/tty). ZEL_DEVICE_ROOT puts both under another root (a
// made-up device tree).
struct DeviceTree
{
    std::string devDir;
    std::string ttyClassDir;
    static DeviceTree System();
};

struct PortEntry
{
    int number = 0;      // its port number; 0 while none is given to it
    std::string path;    // what is opened: the by-id name where there is one
    std::string kernel;  // the kernel's name ("ttyUSB0"); empty for a port that is not there
    bool present = true; // false: a stored port number whose device is missing
};

// The ports there are, ttyS first by number, then the adapters by kernel name; `keep` adds
// the port numbers a setting uses whose device is missing (so that a dialog can keep them).
std::vector<PortEntry> ListPorts(const DeviceTree& tree = DeviceTree::System(), const std::vector<int>& keep = {});

// The number of the device `path`: ttyS<k> is k + 1; another device keeps the number the map
// gives it, or gets the lowest free one, which the map then keeps. 0 when the map cannot be
// written or no number is free (1 to 254; 255 is the USB cable).
int AssignPortNumber(const std::string& path, const DeviceTree& tree = DeviceTree::System());

// The device the map names for port `number`; empty when it names none.
std::string MappedPortPath(int number);

// The text a dialog shows for a port: "COM 3 (/dev/ttyS2)", "COM 9 (ttyUSB0:
// /dev/serial/by-id/usb-...)", "/dev/ttyACM0" while it has no number, and `missingText`
// after it for a port that is not there.
std::string PortLabel(const PortEntry& entry, const std::string& missingText);

// Why a port could not be opened, from the system's error number.
enum class OpenFailure
{
    Missing,      // no such device
    NoPermission, // the user may not open it (not in its group)
    Busy,         // another program has it open
    Other,
};
OpenFailure FailureOf(int error);
// The group that owns the device at `path` (the group a user must be in to open it); empty
// when it cannot be read.
std::string DeviceGroup(const std::string& path);
// Whether the members of that group may read and write the device (mode 0660 and the like):
// joining the group only helps where it does.
bool DeviceGroupCanReadWrite(const std::string& path);
// The user that owns the device; empty when it cannot be read.
std::string DeviceOwner(const std::string& path);

} // namespace serial
