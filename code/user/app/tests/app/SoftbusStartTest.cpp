// The main program on the softbus access point, as a user who picked it runs it: the
// program's start-up creates the connection server in the connection host, and the first
// call that needs the controller opens the device-layer access point there. The softbus and
// transport drivers start in the host by themselves (they configure their soft device when
// they start), the open reaches the softbus, and the host still ends by itself once idle.
#include <shelltest/ShellFixture.h>

#include <Execgate/ExecCom.h>
#include <Plindora/app/PdHelpers.h>

#include <LinkeightInterfaces/CommZelRemote.h>
#include <LinksevenInterfaces/CommZelTypes.h>

#include <com/LocalServer.h>
#include <registry/Registry.h>

#include <QApplication>
#include <QThread>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

namespace
{

using shelltest::ShellFrame;

void WriteMachine(const std::string& key, const char* name, const char* value)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(std::strlen(value) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
}

bool MachineKeyExists(const char* key)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

constexpr char kSoftDeviceService[] = "System\\CurrentControlSet\\Services\\sbus#01";

class SoftbusStart : public ShellFrame
{
protected:
    // The settings an installation writes when the user puts the program's access point on
    // the softbus: a logical device served by the first soft device. The device-layer
    // transport opens the logical device of the access point's own name.
    static void InstallSoftbus(const char* accessPoint)
    {
        const std::string device = std::string("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\") + accessPoint;
        WriteMachine(std::string("SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + accessPoint, "LogDevice", accessPoint);
        WriteMachine(device, "DeviceID", "*QNSB01");
        WriteMachine(device, "Unit", "sbus#01");
        WriteMachine(device, "Baudrate", "3");
    }

    // The process of the connection host that serves this program now; 0 when none runs.
    static pid_t HostProcess()
    {
        std::string socket;
        if (FAILED(CommZelHostSocketPath(&socket)))
            return 0;
        const int fd = ZelConnectUnixSocket(socket);
        if (fd < 0)
            return 0;
        const pid_t pid = ZelPeerProcessId(fd);
        ::close(fd);
        return pid;
    }

    // True once the process has ended (a process that hangs at its end stays). Gives up
    // after a minute.
    static bool Ended(pid_t pid)
    {
        const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
        for (int i = 0; i < 600; ++i)
        {
            std::ifstream in(stat);
            std::string line;
            if (!std::getline(in, line))
                return true;
            // The state follows the program's name in parentheses: Z once it has ended.
            const std::size_t close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
                return true;
            QApplication::processEvents();
            QThread::msleep(100);
        }
        return false;
    }
};

// (A short name: the host's socket lies in a folder named after the test.)
TEST_F(SoftbusStart, DriversStartInTheHost)
{
    InstallSoftbus("Plindora");
    Start();
    ASSERT_STREQ(PdGetAccessPoint().GetString(), "Plindora");
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    EXPECT_FALSE(MachineKeyExists(kSoftDeviceService)) << "no driver has run yet";

    // The first call that needs the controller opens the access point on the softbus; no
    // controller is there, so only the connection to the station fails (a transport whose
    // drivers are missing does not open at all).
    EXPECT_EQ(COM_SetOpMode(0), eCOMMZel_ERROR_NO_CONNECTION);
    EXPECT_TRUE(MachineKeyExists(kSoftDeviceService)) << "the drivers started in the connection host";
    const pid_t host = HostProcess();
    ASSERT_NE(host, 0);

    // The program ends and releases the connection server; the host, idle, ends with the
    // drivers it started.
    Stop();
    EXPECT_TRUE(Ended(host)) << "the connection host did not end";
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
}

} // namespace
