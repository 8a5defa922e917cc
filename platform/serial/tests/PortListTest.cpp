// The port list over a made-up device tree (links to a pseudo-terminal stand for a UART and a
// USB adapter), the port numbers the device map keeps, and which open failure is which.
#include "serial/PortList.h"
#include "serial/SerialPort.h"

#include <registry/Registry.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

constexpr char kById[] = "usb-Test_Serial_Adapter_T0001-if00-port0";

class PortList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM");
        m_root = fs::temp_directory_path() / ("zel-ports-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "dev/serial/by-id");
        fs::create_directories(m_root / "sys/class/tty");
        fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(::grantpt(m_master), 0);
        ASSERT_EQ(::unlockpt(m_master), 0);
        m_pts = ::ptsname(m_master);
        // A UART (the kernel says its type), a ttyS node without one, a node the kernel tree
        // does not know, USB adapters, and names that are no serial ports.
        Uart("ttyS0", "4", m_pts);
        Uart("ttyS1", "0", "");
        File("ttyS3");
        fs::create_symlink(m_pts, m_root / "dev/ttyUSB0");
        fs::create_symlink("../../ttyUSB0", m_root / "dev/serial/by-id" / kById);
        for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "tty0", "ttyprintk", "ttySx"})
            File(name);
        ::setenv("ZEL_DEVICE_ROOT", m_root.c_str(), 1);
        m_tree = serial::DeviceTree::System();
    }
    void TearDown() override
    {
        ::unsetenv("ZEL_DEVICE_ROOT");
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM");
        if (m_master >= 0)
            ::close(m_master);
        fs::remove_all(m_root);
    }
    void File(const char* name) { std::ofstream(m_root / "dev" / name) << ""; }
    void Uart(const char* name, const char* type, const std::string& target)
    {
        if (target.empty())
            File(name);
        else
            fs::create_symlink(target, m_root / "dev" / name);
        fs::create_directories(m_root / "sys/class/tty" / name);
        std::ofstream(m_root / "sys/class/tty" / name / "type") << type << "\n";
    }
    std::string Dev(const std::string& name) const { return (m_root / "dev" / name).string(); }

    fs::path m_root;
    int m_master = -1;
    std::string m_pts;
    serial::DeviceTree m_tree;
};

TEST_F(PortList, ListsTheDevicesOfTheTreeWithTheirNumbers)
{
    EXPECT_EQ(m_tree.devDir, (m_root / "dev").string());
    // Port 6 is stored in a setting, and its device is not there.
    const std::vector<serial::PortEntry> ports = serial::ListPorts(m_tree, {6, 1});
    struct Expected
    {
        int number;
        std::string path;
        const char* kernel;
        bool present;
        std::string label;
    };
    const std::string byId = Dev("serial/by-id/") + kById;
    const Expected expected[] = {
        {1, Dev("ttyS0"), "ttyS0", true, "COM 1 (" + Dev("ttyS0") + ")"},
        {4, Dev("ttyS3"), "ttyS3", true, "COM 4 (" + Dev("ttyS3") + ")"},
        {0, byId, "ttyUSB0", true, "ttyUSB0: " + byId},
        {0, Dev("ttyUSB2"), "ttyUSB2", true, Dev("ttyUSB2")},
        {0, Dev("ttyUSB10"), "ttyUSB10", true, Dev("ttyUSB10")},
        {0, Dev("ttyACM0"), "ttyACM0", true, Dev("ttyACM0")},
        {6, Dev("ttyS5"), "", false, "COM 6 (" + Dev("ttyS5") + ") (not present)"},
    };
    ASSERT_EQ(ports.size(), std::size(expected));
    for (size_t i = 0; i < ports.size(); ++i)
    {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(ports[i].number, expected[i].number);
        EXPECT_EQ(ports[i].path, expected[i].path);
        EXPECT_EQ(ports[i].kernel, expected[i].kernel);
        EXPECT_EQ(ports[i].present, expected[i].present);
        EXPECT_EQ(serial::PortLabel(ports[i], "(not present)"), expected[i].label);
        std::printf("    %s\n", serial::PortLabel(ports[i], "(not present)").c_str());
    }
}

// An adapter gets the lowest number that no UART and no other device has, keeps it, and is
// opened by it; a ttyS port keeps its own number without the map.
TEST_F(PortList, AnAdapterKeepsItsNumberAndIsOpenedByIt)
{
    const std::string byId = Dev("serial/by-id/") + kById;
    EXPECT_EQ(serial::AssignPortNumber(Dev("ttyS0"), m_tree), 1);
    EXPECT_EQ(serial::AssignPortNumber(Dev("ttyS3"), m_tree), 4);
    EXPECT_EQ(serial::AssignPortNumber(byId, m_tree), 2);
    EXPECT_EQ(serial::AssignPortNumber(Dev("ttyACM0"), m_tree), 3);
    EXPECT_EQ(serial::AssignPortNumber(Dev("ttyUSB2"), m_tree), 5);
    EXPECT_EQ(serial::AssignPortNumber(byId, m_tree), 2);
    EXPECT_EQ(serial::AssignPortNumber("", m_tree), 0);
    EXPECT_EQ(serial::MappedPortPath(2), byId);
    EXPECT_EQ(serial::MappedPortPath(1), "");

    EXPECT_EQ(serial::PortPath(1), Dev("ttyS0"));
    EXPECT_EQ(serial::PortPath(2), byId);
    EXPECT_EQ(serial::PortPath(3), Dev("ttyACM0"));
    const std::vector<serial::PortEntry> ports = serial::ListPorts(m_tree);
    ASSERT_GE(ports.size(), 3u);
    EXPECT_EQ(serial::PortLabel(ports[2], ""), "COM 2 (ttyUSB0: " + byId + ")");

    // Port 2 reaches the pseudo-terminal behind the adapter's stable name.
    auto port = serial::OpenPort(serial::PortPath(2));
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->Configure({19200, serial::Parity::Even, 8, 1}));
    const BYTE out[] = {0x10, 0x02, 0x00, 0x49};
    ASSERT_EQ(port->Write(out, sizeof out, 1000), serial::IoResult::Ok);
    BYTE seen[8] = {};
    ssize_t got = -1;
    for (int i = 0; i < 100 && got <= 0; ++i)
    {
        got = ::read(m_master, seen, sizeof seen);
        if (got <= 0)
            ::usleep(10000);
    }
    EXPECT_EQ(got, 4);
}

TEST_F(PortList, OpenFailuresSayWhich)
{
    // Busy: another opener has the device, under its own or under another of its names (as
    // root too, whom the terminal's exclusive mode lets through).
    auto first = serial::OpenPort(Dev("ttyUSB0"));
    ASSERT_NE(first, nullptr);
    for (const std::string& path : {Dev("ttyUSB0"), Dev("serial/by-id/") + kById, m_pts})
    {
        int error = 0;
        EXPECT_EQ(serial::OpenPort(path, &error), nullptr) << path;
        EXPECT_EQ(serial::FailureOf(error), serial::OpenFailure::Busy) << path << ": " << error;
    }
    first.reset();
    EXPECT_NE(serial::OpenPort(Dev("ttyUSB0")), nullptr);

    // Missing: no such device, or a ttyS node whose UART is not there.
    int error = 0;
    EXPECT_EQ(serial::OpenPort(Dev("ttyUSB7"), &error), nullptr);
    EXPECT_EQ(serial::FailureOf(error), serial::OpenFailure::Missing);
    for (int e : {ENOENT, ENODEV, ENXIO})
        EXPECT_EQ(serial::FailureOf(e), serial::OpenFailure::Missing) << e;
    EXPECT_EQ(serial::FailureOf(EIO), serial::OpenFailure::Other);

    // No permission: a user who is not in the device's group (root ignores modes, so a child
    // drops to another user first). The group is the device's.
    const std::string locked = Dev("ttyUSB9");
    File("ttyUSB9");
    const group* dialout = ::getgrnam("dialout");
    const gid_t gid = dialout != nullptr ? dialout->gr_gid : 20;
    ASSERT_EQ(::chown(locked.c_str(), 0, gid), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0660), 0);
    if (const group* owner = ::getgrgid(gid))
    {
        EXPECT_EQ(serial::DeviceGroup(locked), owner->gr_name);
    }
    EXPECT_EQ(serial::DeviceGroup(Dev("ttyUSB7")), "");
    if (::geteuid() != 0)
        GTEST_SKIP() << "the permission case needs root to become another user";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        int childError = -1;
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
            serial::OpenPort(locked, &childError) != nullptr)
            childError = 0;
        (void)!::write(pipeFds[1], &childError, sizeof childError);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int childError = -2;
    ASSERT_EQ(::read(pipeFds[0], &childError, sizeof childError), static_cast<ssize_t>(sizeof childError));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(childError, EACCES);
    EXPECT_EQ(serial::FailureOf(childError), serial::OpenFailure::NoPermission);
}

} // namespace
