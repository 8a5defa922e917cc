// The USB cable's HID reports and the port over a HID device.
#include "UsbHid.h"

#include <algorithm>
#include <cstring>

namespace usbhid
{

std::vector<BYTE> BuildOutputReport(const BYTE* frame, size_t length, size_t reportLength)
{
    if (frame == nullptr || length + 1 > reportLength)
        return {};
    std::vector<BYTE> report(reportLength, 0);
    std::memcpy(report.data() + 1, frame, length);
    return report;
}

bool ParseInputReport(const BYTE* report, size_t length, const BYTE** frame, size_t* frameLength)
{
    if (report == nullptr || length < 3)
        return false;
    const size_t needed = static_cast<size_t>(report[2]) + 8;
    if (1 + needed > length)
        return false;
    *frame = report + 1;
    *frameLength = needed;
    return true;
}

serial::IoResult CHidPort::Write(const BYTE* data, size_t length, int timeoutMs)
{
    const std::vector<BYTE> report = BuildOutputReport(data, length, m_device->OutputReportLength());
    if (report.empty())
        return serial::IoResult::Failed;
    return m_device->Write(report, timeoutMs);
}

serial::IoResult CHidPort::WaitReadable(int timeoutMs)
{
    if (!m_input.empty())
        return serial::IoResult::Ok;
    std::vector<BYTE> report(std::max<size_t>(m_device->InputReportLength(), 3));
    size_t got = 0;
    const serial::IoResult result = m_device->Read(report.data(), report.size(), timeoutMs, &got);
    if (result != serial::IoResult::Ok)
        return result;
    const BYTE* frame = nullptr;
    size_t frameLength = 0;
    if (!ParseInputReport(report.data(), std::min(got, report.size()), &frame, &frameLength))
        return serial::IoResult::Failed;
    m_input.insert(m_input.end(), frame, frame + frameLength);
    return serial::IoResult::Ok;
}

serial::IoResult CHidPort::Read(BYTE* data, size_t capacity, size_t* got)
{
    const size_t n = std::min(capacity, m_input.size());
    std::copy(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(n), data);
    m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(n));
    *got = n;
    return serial::IoResult::Ok;
}

} // namespace usbhid
