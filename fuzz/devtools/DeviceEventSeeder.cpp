// Writes DeviceEventFuzz's seeds: the kernel's device events of a USB programmer that is
// plugged in, bound, unbound and removed, and of another device (fields ended by zero bytes).
#include <fuzz/SeedWriter.h>

#include <initializer_list>
#include <string>

namespace
{

// Every field gets its own zero byte, the last one included: {"libudev", "ACTION=bind"} becomes 8
// + 12 = 20 bytes.
std::string Event(std::initializer_list<const char*> fields)
{
    std::string bytes;
    for (const char* field : fields)
    {
        bytes += field;
        // Appending a C string stops before its terminator, so the zero that separates the fields
        // has to be added by hand.
        bytes.push_back('\0');
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    // The interface 1-2:1.0 lies below the device 1-2; bind and unbind share this path, while
    // add-device spells out the device's own.
    const char* path = "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0";
    seeds.Add("add-device", Event({"add@/devices/pci0000:00/0000:00:14.0/usb1/1-2", "ACTION=add",
                                   "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2", "SUBSYSTEM=usb",
                                   "DEVTYPE=usb_device", "PRODUCT=7a3c/2/100", "SEQNUM=4711"}));
    seeds.Add("bind",
              Event({"bind@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "ACTION=bind", path, "SUBSYSTEM=usb",
                     "DEVTYPE=usb_interface", "PRODUCT=7a3c/2/100", "DRIVER=usbprog", "SEQNUM=4712"}));
    seeds.Add("unbind", Event({"unbind@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "ACTION=unbind", path,
                               "SUBSYSTEM=usb", "DEVTYPE=usb_interface", "PRODUCT=7a3c/2/100", "SEQNUM=4713"}));
    // Same action and device type as the bind seed, but with another PRODUCT and no DRIVER field.
    seeds.Add("other-device", Event({"bind@/devices/x/1-3:1.0", "ACTION=bind", "DEVPATH=/devices/x/1-3:1.0",
                                     "SUBSYSTEM=usb", "DEVTYPE=usb_interface", "PRODUCT=46d/c52b/1211"}));
    // The first field here has no action@path form, and no DEVPATH follows.
    seeds.Add("library-message", Event({"libudev", "ACTION=bind", "SUBSYSTEM=usb"}));
    return seeds.Finish();
}
