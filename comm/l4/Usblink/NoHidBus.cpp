// A build without hidapi: no HID device is ever present.
#include "UsbHid.h"

namespace usbhid
{

namespace
{

class CNoHidBus final : public IHidBus
{
public:
    std::vector<std::string> List() override { return {}; }
    std::unique_ptr<IHidDevice> Open(const std::string&) override { return nullptr; }
};

} // namespace

IHidBus& SystemBus()
{
    static CNoHidBus bus;
    return bus;
}

} // namespace usbhid
