// The USB cable's HID side: the reports that carry its frames, a small device interface
// (the real one on hidapi, a fake in the tests), and a port over a HID device so that the
// cable's protocol runs on it unchanged.
#pragma once

#include <serial/SerialPort.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace usbhid
{

inline constexpr WORD kCableProduct = 0x0200;

class IHidDevice
{
public:
    virtual ~IHidDevice() = default;
    virtual WORD VendorId() = 0;
    virtual WORD ProductId() = 0;
    // The report lengths (report id included); 0 when they cannot be read.
    virtual size_t InputReportLength() = 0;
    virtual size_t OutputReportLength() = 0;
    virtual serial::IoResult Write(const std::vector<BYTE>& report, int timeoutMs) = 0;
    // Reads one input report into `report` (at most `capacity` bytes); *got its length.
    virtual serial::IoResult Read(BYTE* report, size_t capacity, int timeoutMs, size_t* got) = 0;
};

class IHidBus
{
public:
    virtual ~IHidBus() = default;
    // The paths of the present HID devices, in the system's order.
    virtual std::vector<std::string> List() = 0;
    virtual std::unique_ptr<IHidDevice> Open(const std::string& path) = 0;
};

// The system's HID devices (hidapi); a bus without devices when the build has no hidapi.
IHidBus& SystemBus();

// Report id 0, the frame, zeros up to the report length; empty when the frame does not fit.
std::vector<BYTE> BuildOutputReport(const BYTE* frame, size_t length, size_t reportLength);
// The frame in an input report: LE + 8 bytes from byte 1 (LE is report byte 2). False
// when the report is shorter than the frame it announces.
bool ParseInputReport(const BYTE* report, size_t length, const BYTE** frame, size_t* frameLength);

// A port over a HID device: each write goes out as one output report, each input report's
// frame comes in as the port's input.
class CHidPort final : public serial::ISerialPort
{
public:
    explicit CHidPort(std::unique_ptr<IHidDevice> device) : m_device(std::move(device)) {}

    bool Configure(const serial::Settings&) override { return true; }
    bool GetSettings(serial::Settings*) override { return false; }
    serial::IoResult Write(const BYTE* data, size_t length, int timeoutMs) override;
    serial::IoResult WaitReadable(int timeoutMs) override;
    serial::IoResult Read(BYTE* data, size_t capacity, size_t* got) override;
    int QueuedInput() override { return static_cast<int>(m_input.size()); }
    void PurgeInput() override { m_input.clear(); }
    void PurgeOutput() override {}
    bool TakeLineErrors(DWORD*) override { return false; }
    bool SetRts(bool) override { return false; }
    bool SetDtr(bool) override { return false; }
    bool GetDsr(bool*) override { return false; }

private:
    std::unique_ptr<IHidDevice> m_device;
    std::deque<BYTE> m_input;
};

} // namespace usbhid
