// Fuzz target: the USB cable's input reports never give a frame outside the report, and a
// frame taken out goes back into an output report whole.
#include "UsbHid.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BYTE* frame = nullptr;
    size_t length = 0;
    if (!usbhid::ParseInputReport(data, size, &frame, &length))
        return 0;
    if (frame != data + 1 || length + 1 > size)
        std::abort();
    const auto report = usbhid::BuildOutputReport(frame, length, length + 1);
    if (report.size() != length + 1 || report[0] != 0 || std::memcmp(report.data() + 1, frame, length) != 0)
        std::abort();
    return 0;
}
