// The USB programmer's device entries, on a USB device tree laid out like the kernel's.
#include <cardprog/UsbDeviceRepair.h>

#include <cardprog/CEpromModel.h>
#include <cardprog/CardprogLibrary.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class UsbDeviceRepairTest : public ::testing::Test
{
protected:
    // A device of the bus; bound: a driver on its first interface.
    void Device(const std::string& name, const char* vendor, const char* product, bool bound, bool authorised = true)
    {
        const fs::path device = m_sysfs.Path() / "bus/usb/devices" / name;
        fs::create_directories(device / (name + ":1.0"));
        zeltest::WriteFileBytes(device / "idVendor", std::string(vendor) + "\n");
        zeltest::WriteFileBytes(device / "idProduct", std::string(product) + "\n");
        zeltest::WriteFileBytes(device / "authorized", authorised ? "1\n" : "0\n");
        if (bound)
            fs::create_directory_symlink(m_sysfs.Path() / "bus/usb/drivers/usbprogk",
                                         device / (name + ":1.0") / "driver");
    }
    void DefaultLogicalDevices()
    {
        DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\*_/MCARDUSBMCK");
        DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\*_/MCARDUSBMMC");
    }
    int Reinstalls() const
    {
        const std::string log = zeltest::ReadFileBytes(m_sysfs / "reinstalls.log");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_sysfs;
    zeltest::ScopedEnv m_root{"ZEL_SYSFS_ROOT", m_sysfs.Path().string()};
    zeltest::ScopedEnv m_system{"ZEL_SYSTEM_DIR", ZEL_TEST_SYSTEM_DIR};
    zeltest::ScopedEnv m_log{"ZEL_TEST_REINSTALL_LOG", (m_sysfs / "reinstalls.log").string()};
};

TEST_F(UsbDeviceRepairTest, OnlyUnusableInstancesMakeTheDeviceInvalid)
{
    fs::create_directories(m_sysfs.Path() / "bus/usb/drivers/usbprogk");
    fs::create_directories(m_sysfs.Path() / "bus/usb/devices");
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("USB", "VID_7A3C&PID_0002"), 1); // none at all
    Device("1-1", "7a3c", "0002", false);
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("USB", "VID_7A3C&PID_0002"), 0);
    EXPECT_FALSE(UsbProgrammerAttached());
    Device("1-2", "7a3c", "0002", true);
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("USB", "VID_7A3C&PID_0002"), 1); // one works
    EXPECT_TRUE(UsbProgrammerAttached());
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("USB", "vid_7a3c&pid_0003"), 1);
    Device("2-1", "7a3c", "0003", true, false);
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("USB", "vid_7a3c&pid_0003"), 0); // switched off
}

TEST_F(UsbDeviceRepairTest, TheDriverIsReinstalledOnlyForItsProblemCodes)
{
    EXPECT_EQ(SearchInvalidInstalledDevices(), 1); // not set up: no device walk
    DefaultLogicalDevices();
    fs::create_directories(m_sysfs.Path() / "bus/usb/devices");
    Device("1-1", "7a3c", "0002", false);
    for (const char* problem : {"0", "10", "1", "28"})
    {
        zeltest::ScopedEnv code("ZEL_TEST_DEVICE_PROBLEM", problem);
        EXPECT_EQ(SearchInvalidInstalledDevices(), 0);
    }
    EXPECT_EQ(Reinstalls(), 2);
}

TEST_F(UsbDeviceRepairTest, TheReadersRefuseMissingNamesAndFitAnyLength)
{
    HKEY handle = nullptr;
    std::string text;
    DWORD type = 0, size = 4, number = 0;
    BYTE data[8] = {};
    EXPECT_EQ(RegOpenLocal(nullptr, &handle, KEY_READ), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegReadString(nullptr, "v", &text), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegReadString("SOFTWARE", nullptr, &text), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegReadTyped("SOFTWARE", nullptr, &type, data, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegReadDword(nullptr, "v", &number), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegEnumSubkey(nullptr, 0, &text), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenLocal("SOFTWARE\\nothing", &handle, KEY_READ), DvSP_ERR_CANT_OPEN_KEY);

    const char* key = "SOFTWARE\\HALVREN\\readers";
    DvSP_RegCreateKey(key);
    const std::string longText(700, 'x');
    DvSP_RegSetValue(key, "long", longText);
    DvSP_RegSetValueTyped(key, "empty", REG_BINARY, nullptr, 0);
    const DWORD seven = 7;
    DvSP_RegSetValueTyped(key, "n", REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4);
    const std::string longName(200, 'k');
    DvSP_RegCreateKey((std::string(key) + "\\" + longName).c_str());

    EXPECT_EQ(RegReadString(key, "long", &text), 0);
    EXPECT_EQ(text, longText);
    EXPECT_EQ(RegReadString(key, "empty", &text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(RegReadDword(key, "n", &number), 0);
    EXPECT_EQ(number, 7u);
    // The first byte is cleared before the read and for an empty value.
    data[0] = 0xAA;
    size = sizeof(data);
    EXPECT_EQ(RegReadTyped(key, "empty", &type, data, &size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data[0], 0);
    data[0] = 0xAA;
    size = sizeof(data);
    EXPECT_NE(RegReadTyped(key, "missing", &type, data, &size), 0);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(RegEnumSubkey(key, 0, &text), 0);
    EXPECT_EQ(text, longName);
    EXPECT_EQ(RegEnumSubkey(key, 1, &text), ERROR_NO_MORE_ITEMS);
}

TEST_F(UsbDeviceRepairTest, TheDeviceEntriesMirrorTheUsbTree)
{
    fs::create_directories(m_sysfs.Path() / "bus/usb/drivers/usbprogk");
    fs::create_directories(m_sysfs.Path() / "bus/usb/devices");
    Device("1-1", "7a3c", "0002", true);
    Device("1-2", "7a3c", "0002", false);
    Device("2-1", "046d", "c52b", true);
    const std::string usb = "System\\CurrentControlSet\\Enum\\USB";
    std::vector<std::string> names;
    std::string name;
    for (DWORD i = 0; RegEnumSubkey(usb.c_str(), i, &name) == 0; ++i)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"VID_046D&PID_C52B", "VID_7A3C&PID_0002"}));
    names.clear();
    for (DWORD i = 0; RegEnumSubkey("system\\currentcontrolset\\enum\\usb\\vid_7a3c&pid_0002", i, &name) == 0; ++i)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"1-1", "1-2"}));

    const std::string served = usb + "\\VID_7A3C&PID_0002\\1-1";
    const std::string idle = usb + "\\VID_7A3C&PID_0002\\1-2";
    std::string text;
    DWORD count = 9;
    EXPECT_EQ(RegReadString(served.c_str(), "Class", &text), 0);
    EXPECT_EQ(text, "USB");
    EXPECT_EQ(RegReadString((served + "\\Control").c_str(), "ActiveService", &text), 0);
    EXPECT_EQ(text, "usbprogk");
    EXPECT_EQ(RegReadDword((served + "\\Control").c_str(), "DisableCount", &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(RegReadString(idle.c_str(), "Class", &text), 0);
    EXPECT_NE(RegReadString((idle + "\\Control").c_str(), "ActiveService", &text), 0);
    // An instance of another kind of device is not found under this one's key.
    EXPECT_NE(RegReadDword((usb + "\\VID_7A3C&PID_0002\\2-1\\Control").c_str(), "DisableCount", &count), 0);
    // Keys beside the USB entries stay the store's.
    EXPECT_EQ(RegEnumSubkey("System\\CurrentControlSet\\Enum\\USBPRINT", 0, &text), DvSP_ERR_CANT_OPEN_KEY);
}

TEST_F(UsbDeviceRepairTest, EveryInstanceWithoutClassOrServiceIsUnusable)
{
    // Entries of another bus, kept in the store: the walk is the same.
    const std::string device = "System\\CurrentControlSet\\Enum\\PCI\\XVEN_1234&DEV_5678X";
    auto instance = [&](const char* name, const char* deviceClass, const char* service, DWORD disableCount)
    {
        const std::string key = device + "\\" + name;
        DvSP_RegCreateKey((key + "\\Control").c_str());
        if (deviceClass != nullptr)
            DvSP_RegSetValue(key.c_str(), "Class", deviceClass);
        if (service != nullptr)
            DvSP_RegSetValue((key + "\\Control").c_str(), "ActiveService", service);
        DvSP_RegSetValueTyped((key + "\\Control").c_str(), "DisableCount", REG_DWORD,
                              reinterpret_cast<const BYTE*>(&disableCount), 4);
    };
    const char* part = "ven_1234&dev_5678"; // found inside the longer key name, any case
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("PCI", part), 1);
    instance("a", "Unknown", "svc", 0);
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("PCI", part), 0);
    instance("b", "Ports", nullptr, 0);
    instance("c", "", "svc", 0);
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("PCI", part), 0);
    instance("d", "Ports", "svc", 1); // disabled, though with class and service
    instance("e", "Ports", "svc", 0);
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("PCI", part), 1);
    EXPECT_EQ(DvMCP_IsDeviceValidRegistered("PCI", "VEN_9999"), 1);
}

} // namespace
