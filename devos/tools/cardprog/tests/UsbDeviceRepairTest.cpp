// The USB programmer's device entries, on a USB device tree laid out like the kernel's.
#include <cardprog/UsbDeviceRepair.h>

#include <cardprog/CEpromModel.h>
#include <cardprog/CardprogLibrary.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

class UsbDeviceRepairTest : public ::testing::Test
{
protected:
    // A device of the bus; bound: a driver on its first interface.
    void Device(const std::string& name, const char* vendor, const char* product, bool bound,
                bool authorised = true)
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
        DvSP_RegCreateKey(
            "SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\*_/MCARDUSBMCK");
        DvSP_RegCreateKey(
            "SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\*_/MCARDUSBMMC");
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

} // namespace
