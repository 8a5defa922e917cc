// The channel between the memory card applet and the tray watchdog: two processes pass every
// code both ways, strangers are not heard, and a running watchdog obeys the applet's commands.
#include <cardprog/CardprogLibrary.h>
#include <cardprog/TrayChannel.h>
#include <traywatch/CMainFrame.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <trace/TraceClient.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

constexpr const char* kAppletKey = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";

// Waits for a condition of another process, in small steps; false when it never came.
template <typename Condition> bool WaitFor(Condition condition)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The messages of an endpoint until there are `count` of them.
std::vector<TrayMessage> ReceiveAtLeast(TrayEndpoint& endpoint, size_t count)
{
    std::vector<TrayMessage> messages;
    while (messages.size() < count)
    {
        pollfd wait{endpoint.Fd(), POLLIN, 0};
        if (::poll(&wait, 1, 20000) <= 0)
            break;
        for (const TrayMessage& message : endpoint.Receive())
            messages.push_back(message);
    }
    return messages;
}

std::string Text(const char* key, const char* name)
{
    std::string text;
    return DvSP_RegGetValue(key, name, &text) == 0 ? text : std::string("(none)");
}

class TrayChannelTest : public ::testing::Test
{
protected:
    // Every trace line of the programs goes into one file, watch1.TRC in ZEL_TRACE_DIR.
    static void TraceToFile()
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"Level", "0xff"},
                                          {"Format", "text"},
                                          {"Output", "File"},
                                          {"Byte/File", "10000000"},
                                          {"FileName", "watch.trc"}})
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(std::strlen(value) + 1));
        RegCloseKey(key);
    }

    // The codes of a message that the programs' windows heard, in their order, from the trace:
    // the watchdog traces each message that reaches its window, the applet's dialog each of
    // its own.
    std::vector<WPARAM> Heard(UINT message) const
    {
        char mark[32];
        std::snprintf(mark, sizeof(mark), "message 0x%x code ", message);
        std::ifstream trace(m_dir / "trace" / "watch1.TRC");
        std::vector<WPARAM> heard;
        for (std::string line; std::getline(trace, line);)
        {
            const size_t at = line.find(mark);
            if (at != std::string::npos)
                heard.push_back(std::strtoul(line.c_str() + at + std::strlen(mark), nullptr, 10));
        }
        return heard;
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_dir{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
};

TEST_F(TrayChannelTest, TwoProcessesPassTheCodesOneToFourBothWays)
{
    TrayEndpoint applet;
    ASSERT_TRUE(applet.Listen());
    const unsigned long appletWindow = TrayOwnWindow();
    const pid_t watchdog = ::fork();
    ASSERT_GE(watchdog, 0);
    if (watchdog == 0)
    {
        // The other program: hears the four commands, then answers with the four codes.
        applet.Close();
        TrayEndpoint own;
        if (!own.Listen())
            ::_exit(10);
        const std::vector<TrayMessage> heard = ReceiveAtLeast(own, 4);
        if (heard.size() != 4)
            ::_exit(11);
        for (WPARAM code = 1; code <= 4; ++code)
        {
            const TrayMessage& message = heard[code - 1];
            if (message.message != WM_TRAY_CONTROL || message.code != code || message.param != 0)
                ::_exit(12);
        }
        for (WPARAM code = 1; code <= 4; ++code)
        {
            if (!TrayPostMessage(appletWindow, WM_CPL_CONTROL, code, code == 1 ? 1 : 0))
                ::_exit(13);
        }
        ::_exit(0);
    }
    const unsigned long watchdogWindow = static_cast<unsigned long>(watchdog);
    ASSERT_TRUE(WaitFor([&] { return TrayWindowAlive(watchdogWindow); }));
    for (WPARAM code = 1; code <= 4; ++code)
        EXPECT_TRUE(TrayPostMessage(watchdogWindow, WM_TRAY_CONTROL, code, 0)) << code;
    const std::vector<TrayMessage> answers = ReceiveAtLeast(applet, 4);
    ASSERT_EQ(answers.size(), 4u);
    for (WPARAM code = 1; code <= 4; ++code)
    {
        EXPECT_EQ(answers[code - 1].message, WM_CPL_CONTROL);
        EXPECT_EQ(answers[code - 1].code, code);
        EXPECT_EQ(answers[code - 1].param, code == 1 ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(watchdog, &status, 0), watchdog);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The ended program's window is gone: nothing is posted there.
    EXPECT_FALSE(TrayWindowAlive(watchdogWindow));
    EXPECT_FALSE(TrayPostMessage(watchdogWindow, WM_TRAY_CONTROL, 1, 0));
}

TEST_F(TrayChannelTest, AWindowIsHeardOnlyFromItsOwnProcessAndGarbageIsDropped)
{
    TrayEndpoint own;
    ASSERT_TRUE(own.Listen());
    // A second holder in the same process does not take the window over.
    TrayEndpoint second;
    EXPECT_FALSE(second.Listen());

    // A socket that claims another process's window: its listener is this process, so the
    // window is not that process and nothing goes there.
    const unsigned long other = TrayOwnWindow() + 100000;
    const std::string path = TrayWindowPath(other);
    const int impostor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    ASSERT_EQ(::bind(impostor, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(impostor, 4), 0);
    EXPECT_FALSE(TrayWindowAlive(other));
    EXPECT_FALSE(TrayPostMessage(other, WM_TRAY_CONTROL, 3, 0));
    ::close(impostor);
    ::unlink(path.c_str());

    // A peer that writes something else, and one that only looks: the next message arrives.
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", TrayWindowPath(TrayOwnWindow()).c_str());
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const char garbage[16] = "not a message";
    ASSERT_EQ(::write(peer, garbage, sizeof(garbage)), 16);
    ::close(peer);
    EXPECT_TRUE(TrayWindowAlive(TrayOwnWindow()));
    ASSERT_TRUE(TrayPostMessage(TrayOwnWindow(), WM_TRAY_CONTROL, 4, 0));
    const std::vector<TrayMessage> messages = ReceiveAtLeast(own, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 4u);
}

// The watchdog program itself, as the applet reaches it: watching off (2) and on (1), the
// icon for the setting (4), and the end (3).
TEST_F(TrayChannelTest, ARunningWatchdogObeysTheAppletsCommands)
{
    zeltest::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    // The watchdog traces what reaches its window into a file of its own.
    zeltest::ScopedEnv traces("ZEL_TRACE_DIR", (m_dir / "trace").string());
    TraceToFile();
    std::string program = ZEL_TRAYWATCH;
    std::string option = "-ti1";
    char* argv[] = {program.data(), option.data(), nullptr};
    pid_t watchdog = 0;
    ASSERT_EQ(::posix_spawn(&watchdog, program.c_str(), nullptr, nullptr, argv, environ), 0);
    const unsigned long window = static_cast<unsigned long>(watchdog);
    const auto published = [&] { return Text(kAppletKey, "USBHWND"); };
    ASSERT_TRUE(WaitFor([&] { return TrayWindowAlive(window) && Text(kAppletKey, "USBNOTIFY") == "YES"; }));
    EXPECT_EQ(std::strtoul(published().c_str(), nullptr, 0), window);

    ASSERT_TRUE(TrayPostMessage(window, WM_TRAY_CONTROL, 2, 0));
    EXPECT_TRUE(WaitFor([&] { return Text(kAppletKey, "USBNOTIFY") == "NO"; }));
    ASSERT_TRUE(TrayPostMessage(window, WM_TRAY_CONTROL, 1, 0));
    EXPECT_TRUE(WaitFor([&] { return Text(kAppletKey, "USBNOTIFY") == "YES"; }));
    const DWORD usb = 4;
    DvSP_RegCreateKey(kAppletKey);
    DvSP_RegSetValueTyped(kAppletKey, "EpSetting", REG_DWORD, reinterpret_cast<const BYTE*>(&usb), 4);
    ASSERT_TRUE(TrayPostMessage(window, WM_TRAY_CONTROL, 4, 0));
    ASSERT_TRUE(TrayPostMessage(window, WM_TRAY_CONTROL, TRI_SUSPEND, 0));
    int status = -1;
    ASSERT_EQ(::waitpid(watchdog, &status, 0), watchdog);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Text(kAppletKey, "USBNOTIFY"), "NO");
    EXPECT_EQ(published(), "(none)");
    EXPECT_FALSE(TrayWindowAlive(window));
    // Each of the four codes reached the watchdog, in the order sent.
    EXPECT_EQ(Heard(WM_TRAY_CONTROL), (std::vector<WPARAM>{2, 1, 4, 3}));
}

// A program the test started; one still running at the end of the test is asked to end
// (SIGTERM ends the watchdog as code 3 does) and then stopped.
class Child
{
public:
    Child(std::string program, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
    }
    ~Child()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (!WaitFor([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }))
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    unsigned long Window() const { return static_cast<unsigned long>(m_pid); }
    // The exit status once the program ended by itself, -1 when it did not end so.
    int Exit()
    {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = 0;
};

// The watchdog program and the applet on a desktop: a device tree without the programmer,
// whose events the test sends in the kernel's place, and the USB programmer's driver and
// logical devices set up. The user took the USB programmer before, so that its arrival switches
// without a question.
class TrayProgramsTest : public TrayChannelTest
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_sys);
        std::filesystem::create_directories(m_dir / "system" / "Drivers");
        zeltest::WriteFileBytes(m_dir / "system" / "Drivers" / "usbprogk.SYS", "driver");
        TraceToFile();
        for (const char* device : {"*_/MCARDUSBMCK", "*_/MCARDUSBMMC", "MCDCENT"})
            DvSP_RegCreateKey(
                (std::string("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\") + device).c_str());
        DvSP_RegCreateKey(kAppletKey);
        const DWORD accepted = 4;
        DvSP_RegSetValueTyped(kAppletKey, "SetbefUSB", REG_DWORD, reinterpret_cast<const BYTE*>(&accepted), 4);
    }

    static DWORD Setting()
    {
        DWORD value = 0xFF;
        unsigned long type = 0, size = 4;
        DvSP_RegGetValueTyped(kAppletKey, "EpSetting", type, reinterpret_cast<BYTE*>(&value), size);
        return value;
    }

    // The kernel's news of the programmer's driver binding ("bind") or unbinding ("unbind").
    bool DeviceEvent(const std::string& action) const
    {
        const std::string path = "/devices/usb1/1-1/1-1:1.0";
        const std::string fields[] = {action + "@" + path,     "ACTION=" + action,   "SUBSYSTEM=usb",
                                      "DEVTYPE=usb_interface", "PRODUCT=7a3c/2/100", "DEVPATH=" + path};
        std::string record;
        for (const std::string& field : fields)
            record += field + '\0';
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", (m_sys / "uevent").c_str());
        const ssize_t sent =
            ::sendto(fd, record.data(), record.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::close(fd);
        return sent == static_cast<ssize_t>(record.size());
    }

    // Starts the watchdog as the applet does and waits until it watches.
    std::unique_ptr<Child> StartWatchdog()
    {
        auto watchdog = std::make_unique<Child>(ZEL_TRAYWATCH, std::vector<std::string>{"-ti1"});
        EXPECT_TRUE(watchdog->Started());
        EXPECT_TRUE(
            WaitFor([&] { return TrayWindowAlive(watchdog->Window()) && Text(kAppletKey, "USBNOTIFY") == "YES"; }));
        return watchdog;
    }

    const std::filesystem::path m_sys = m_dir / "sys";
    zeltest::ScopedEnv m_platform{"QT_QPA_PLATFORM", "offscreen"};
    zeltest::ScopedEnv m_traces{"ZEL_TRACE_DIR", (m_dir / "trace").string()};
    zeltest::ScopedEnv m_sysfs{"ZEL_SYSFS_ROOT", m_sys.string()};
    zeltest::ScopedEnv m_system{"ZEL_SYSTEM_DIR", (m_dir / "system").string()};
    zeltest::ScopedEnv m_tables{"ZEL_DMI_TABLES", (m_dir / "no-tables").string()};
};

// The applet in a process of its own with a user: the watchdog tells the open dialog of the
// programmer's arrival (1) and its removal (2); the dialog answers each with the icon for its
// new setting (4); the user switches the detection off (2) and on (1), and an opening of the
// applet from the control panel that switches it off ends the watchdog (3).
TEST_F(TrayProgramsTest, TheWatchdogAndTheAppletPassTheirCodesBothWays)
{
    std::unique_ptr<Child> watchdog = StartWatchdog();
    Child applet(ZEL_APPLET_USER, {std::to_string(watchdog->Window())});
    ASSERT_TRUE(applet.Started());
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return Text("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance") == std::to_string(applet.Window()) &&
                   TrayWindowAlive(applet.Window());
        }));

    ASSERT_TRUE(DeviceEvent("bind"));
    EXPECT_TRUE(WaitFor([&] { return Setting() == 4; }));
    // The removal follows once the user has seen the switch to USB.
    EXPECT_TRUE(WaitFor([&] { return Text("SOFTWARE\\ZelTest\\AppletUser", "Seen") == "USB"; }));
    ASSERT_TRUE(DeviceEvent("unbind"));
    EXPECT_TRUE(WaitFor([&] { return Setting() == 0; }));

    EXPECT_EQ(applet.Exit(), 0);
    EXPECT_EQ(watchdog->Exit(), 0);
    EXPECT_FALSE(TrayWindowAlive(watchdog->Window()));
    EXPECT_FALSE(TrayWindowAlive(applet.Window()));
    // The dialog heard the arrival and the removal from the watchdog; the watchdog heard the
    // icon for each new setting, detection off and on, and the end.
    EXPECT_EQ(Heard(WM_CPL_CONTROL), (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(Heard(WM_TRAY_CONTROL), (std::vector<WPARAM>{4, 4, 2, 1, 3}));
}

// No dialog open: the watchdog opens the applet in a process of its own with its window. The
// applet takes the arrival from the registry unseen, switches to USB and tells the watchdog
// the icon (4) before it ends; the watchdog goes on watching and shows the active programmer.
TEST_F(TrayProgramsTest, AnArrivalWithoutADialogOpensTheAppletInAProcessOfItsOwn)
{
    std::unique_ptr<Child> watchdog = StartWatchdog();
    ASSERT_TRUE(DeviceEvent("bind"));
    EXPECT_TRUE(WaitFor([&] { return Setting() == 4; }));
    // The applet has ended: its dialog's window is gone from the registry.
    EXPECT_TRUE(WaitFor([&] { return Text("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance").empty(); }));
    EXPECT_TRUE(WaitFor([&] { return Heard(WM_TRAY_CONTROL) == std::vector<WPARAM>{4}; }));
    EXPECT_EQ(Text(kAppletKey, "USBCTL"), "(none)");
    EXPECT_TRUE(TrayWindowAlive(watchdog->Window()));
    ASSERT_TRUE(TrayPostMessage(watchdog->Window(), WM_TRAY_CONTROL, TRI_SUSPEND, 0));
    EXPECT_EQ(watchdog->Exit(), 0);
}

} // namespace
