// The system's HID devices through hidapi (hidraw). hidapi of this release cannot read a
// device's report descriptor, so the report length is the setting "USBReportLength"
// (DWORD under the communication settings; 64 when missing).
#include "UsbHid.h"

#include <registry/Registry.h>

#include <hidapi/hidapi.h>

#include <algorithm>

namespace usbhid
{

namespace
{

size_t ReportLengthSetting()
{
    DWORD value = 64;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\Brunnel\\Common\\Communications", 0, KEY_READ, &key) ==
        ERROR_SUCCESS)
    {
        DWORD type = 0, data = 0, size = sizeof(data);
        if (RegQueryValueExA(key, "USBReportLength", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && data >= 3 && data <= 4096)
            value = data;
        RegCloseKey(key);
    }
    return value;
}

class CHidapiDevice final : public IHidDevice
{
public:
    explicit CHidapiDevice(hid_device* device) : m_device(device), m_length(ReportLengthSetting())
    {
        if (const hid_device_info* info = hid_get_device_info(m_device))
            m_vendor = info->vendor_id, m_product = info->product_id;
    }
    ~CHidapiDevice() override { hid_close(m_device); }

    WORD VendorId() override { return m_vendor; }
    WORD ProductId() override { return m_product; }
    size_t InputReportLength() override { return m_length; }
    size_t OutputReportLength() override { return m_length; }
    serial::IoResult Write(const std::vector<BYTE>& report, int) override
    {
        return hid_write(m_device, report.data(), report.size()) == static_cast<int>(report.size())
                   ? serial::IoResult::Ok
                   : serial::IoResult::Failed;
    }
    serial::IoResult Read(BYTE* report, size_t capacity, int timeoutMs, size_t* got) override
    {
        // hidapi hands over the report without its id byte when the device numbers none.
        if (capacity < 2)
            return serial::IoResult::Failed;
        report[0] = 0;
        const int n = hid_read_timeout(m_device, report + 1, capacity - 1, std::max(1, timeoutMs));
        if (n < 0)
            return serial::IoResult::Failed;
        if (n == 0)
            return serial::IoResult::TimedOut;
        *got = static_cast<size_t>(n) + 1;
        return serial::IoResult::Ok;
    }

private:
    hid_device* m_device;
    size_t m_length;
    WORD m_vendor = 0;
    WORD m_product = 0;
};

class CHidapiBus final : public IHidBus
{
public:
    std::vector<std::string> List() override
    {
        std::vector<std::string> paths;
        if (hid_init() != 0)
            return paths;
        hid_device_info* list = hid_enumerate(0, 0);
        for (const hid_device_info* info = list; info != nullptr; info = info->next)
            if (info->path != nullptr)
                paths.emplace_back(info->path);
        hid_free_enumeration(list);
        return paths;
    }
    std::unique_ptr<IHidDevice> Open(const std::string& path) override
    {
        hid_device* device = hid_open_path(path.c_str());
        if (device == nullptr)
            return nullptr;
        return std::make_unique<CHidapiDevice>(device);
    }
};

} // namespace

IHidBus& SystemBus()
{
    static CHidapiBus bus;
    return bus;
}

} // namespace usbhid
