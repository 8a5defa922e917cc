// traywatch: watches the USB memory card programmer from the notification area.
#include <traywatch/CMainFrame.h>

#include <cardprog/UsbDeviceRepair.h>
#include <registry/Registry.h>
#include <trace/TraceClient.h>

#include <ui/CWinApp.h>
#include <ui/ZelSingleInstance.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <unistd.h>

namespace
{
constexpr const char* kAppletKey = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
std::atomic<bool> g_suspend{false};

std::string ProgramFolder()
{
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    const std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

// A process of this program: the "window" that the watchdog publishes is its process id.
bool IsTraywatch(unsigned long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name == "traywatch";
}

QIcon IconFor(UINT id)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = Qt::gray;
    switch (id)
    {
    case IDI_PROMMER_ACTIVE: colour = QColor(0, 150, 0); break;
    case IDI_PROMMER_NOT_SELECTED: colour = QColor(0, 90, 200); break;
    case IDI_PROMMER_MISSING: colour = QColor(200, 0, 0); break;
    case IDI_ADD_BLINK: colour = QColor(255, 200, 0); break;
    case IDI_REMOVE_BLINK: colour = QColor(255, 120, 0); break;
    default: break;
    }
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    painter.drawRoundedRect(4, 8, 24, 16, 3, 3);
    return QIcon(picture);
}

class TrayHost final : public ITrayHost
{
public:
    TrayHost()
    {
        m_icon.setToolTip(QStringLiteral("TESSALY USB-Prommer erkennen"));
        auto* open = m_menu.addAction(QStringLiteral("&oeffnen"));
        auto* end = m_menu.addAction(QStringLiteral("&beenden"));
        m_menu.setDefaultAction(open);
        QObject::connect(open, &QAction::triggered, [this] { ZelGuard([this] { frame->OnCplOpen(); }); });
        QObject::connect(end, &QAction::triggered, [this] {
            ZelGuard([this] {
                if (frame->m_bCplRunning)
                    return;
                RemoveIcon();
                CloseFrame();
            });
        });
        m_icon.setContextMenu(&m_menu);
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                ZelGuard([this] { frame->OnCplOpen(); });
        });
        QObject::connect(&m_blink, &QTimer::timeout, [this] { ZelGuard([this] { frame->OnTimer(m_blinkId); }); });
    }
    void ShowIcon(UINT icon) override
    {
        m_icon.setIcon(IconFor(icon));
        m_icon.show();
    }
    void RemoveIcon() override { m_icon.hide(); }
    bool IsIconVisible() const override { return m_icon.isVisible(); }
    void Beep() override { MessageBeep(0x30); }
    void StartTimer(UINT id, UINT ms) override
    {
        m_blinkId = id;
        m_blink.start(static_cast<int>(ms));
    }
    void StopTimer(UINT) override { m_blink.stop(); }
    bool PostToWindow(unsigned long, UINT, WPARAM) override { return false; }
    bool IsWindow(unsigned long) const override { return false; }
    bool OpenApplet() override
    {
        // The applet from the program's own folder, by absolute path.
        void* library = ::dlopen((ProgramFolder() + "/libCardprog.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        using StartFn = LONG (*)(HWND, DWORD);
        auto* start = reinterpret_cast<StartFn>(::dlsym(library, "StartCpl"));
        if (start != nullptr)
            start(nullptr, 0);
        ::dlclose(library);
        return start != nullptr;
    }
    void CloseFrame() override
    {
        m_frameOpen = false;
        QApplication::quit();
    }
    bool FrameExists() const override { return m_frameOpen; }
    bool ProgrammerAttached() override { return UsbProgrammerAttached(); }

    CMainFrame* frame = nullptr;

private:
    QSystemTrayIcon m_icon;
    QMenu m_menu;
    QTimer m_blink;
    UINT m_blinkId = 0;
    bool m_frameOpen = true;
};

int Watch()
{
    TrayHost host;
    CMainFrame frame(host);
    host.frame = &frame;
    char handle[32];
    std::snprintf(handle, sizeof(handle), "0x%x", static_cast<unsigned>(::getpid()));
    DvMCP_RegSetValue(kAppletKey, "USBHWND", handle);
    frame.OnTrayControl(1);
    frame.CalcIcon();
    DvMCP_RegSetValue(kAppletKey, "USBNOTIFY", "YES");
    // The device notifications of this system: the USB device tree looked at every second.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&frame, &host] {
        ZelGuard([&frame, &host] {
            if (g_suspend.exchange(false))
                frame.OnTrayControl(TRI_SUSPEND);
            if (!frame.m_bNotifying || !host.IsIconVisible())
                return;
            const bool attached = host.ProgrammerAttached();
            if (attached && !frame.m_bEprConn)
                frame.NotifyAdd();
            else if (!attached && frame.m_bEprConn)
                frame.NotifyRemove();
        });
    });
    poll.start(1000);
    QApplication::exec();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    CWinApp app(argc, argv);
    trc_set_trace_id("TRAYWATC");
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const TraywatchOptions options = ParseTraywatchCommandLine(arguments);
    if (options.help)
    {
        AfxMessageBox(CString(TraywatchUsage().c_str()), MB_OK | MB_ICONWARNING, CString("Ifsetprog"));
        return 0;
    }
    ZelSingleInstance instance("_Qn_EPR_USB_EXE_MUTEX_");
    const bool first = instance.Acquire();
    int result = 0;
    if (options.close && !first)
    {
        // "-close": the running watchdog ends as on code 3. Its published process id is
        // checked to be a watchdog before it is signalled.
        HKEY key = nullptr;
        char data[32] = {};
        DWORD size = sizeof(data) - 1;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppletKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
        {
            RegQueryValueExA(key, "USBHWND", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
            RegCloseKey(key);
        }
        const unsigned long pid = std::strtoul(data, nullptr, 0);
        if (pid != 0 && IsTraywatch(pid))
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    else if (options.trayIcon && first)
    {
        std::signal(SIGTERM, [](int) { g_suspend = true; });
        result = Watch();
    }
    DvMSP_RegDelValue(kAppletKey, "USBHWND");
    trc_close();
    return result;
}
