// traywatch: watches the USB memory card programmer from the notification area.
#include <traywatch/CMainFrame.h>
#include <traywatch/UeventWatch.h>

#include <cardprog/CardprogLibrary.h>
#include <cardprog/TrayChannel.h>
#include <cardprog/UsbDeviceRepair.h>
#include <registry/Registry.h>
#include <trace/TraceClient.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>
#include <ui/windows/ZelSingleInstance.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QMenu>
#include <QPainter>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <memory>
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

QIcon IconPicture(UINT id)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = Qt::gray;
    switch (id)
    {
    case IDI_PROMMER_ACTIVE:
        colour = QColor(0, 150, 0);
        break;
    case IDI_PROMMER_NOT_SELECTED:
        colour = QColor(0, 90, 200);
        break;
    case IDI_PROMMER_MISSING:
        colour = QColor(200, 0, 0);
        break;
    case IDI_ADD_BLINK:
        colour = QColor(255, 200, 0);
        break;
    case IDI_REMOVE_BLINK:
        colour = QColor(255, 120, 0);
        break;
    default:
        break;
    }
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    painter.drawRoundedRect(4, 8, 24, 16, 3, 3);
    return QIcon(picture);
}
} // namespace

// The icon in the notification area, with its tip and its popup menu.
class CQnTrayIcon final
{
public:
    void SetNotificationData(UINT icon, const char* tip)
    {
        m_nIconId = icon;
        m_icon.setToolTip(QString::fromUtf8(tip));
        m_icon.setIcon(IconPicture(icon));
        m_open = m_menu.addAction(QStringLiteral("&oeffnen"));
        m_end = m_menu.addAction(QStringLiteral("&beenden"));
        m_menu.setDefaultAction(m_open);
        m_icon.setContextMenu(&m_menu);
    }
    void SetIcon() { m_icon.show(); }
    bool ChangeIcon(UINT icon)
    {
        if (icon == 0)
            return false;
        m_nIconId = icon;
        m_icon.setIcon(IconPicture(icon));
        return true;
    }
    void RemoveIcon()
    {
        m_icon.hide();
        m_nIconId = 0;
    }
    bool IsVisible() const { return m_icon.isVisible(); }
    // The popup's items and a double click on the icon.
    void OnTrayNotification(std::function<void()> open, std::function<void()> end)
    {
        QObject::connect(m_open, &QAction::triggered, [open] { ZelGuard(open); });
        QObject::connect(m_end, &QAction::triggered, [end] { ZelGuard(end); });
        QObject::connect(&m_icon, &QSystemTrayIcon::activated,
                         [open](QSystemTrayIcon::ActivationReason reason)
                         {
                             if (reason == QSystemTrayIcon::DoubleClick)
                                 ZelGuard(open);
                         });
    }

private:
    QSystemTrayIcon m_icon;
    QMenu m_menu;
    QAction* m_open = nullptr;
    QAction* m_end = nullptr;
    UINT m_nIconId = 0;
};

// The application: the options, the single instance, the applet library, and what the
// watchdog's logic asks of its surroundings.
class CTraywatchApp final : public ITrayHost
{
public:
    CTraywatchApp(const TraywatchOptions& options)
        : m_strApp(options.app), m_strLangExt(options.langExt), m_strWinLang(options.winLang)
    {
        const DvSP_PlatformVersion version = DvSP_GetPlatformVersion();
        m_dwPlatformId = version.dwPlatformId;
        dwBuildNumber = version.dwBuildNumber;
    }

    // Takes the single-instance lock; when another watchdog holds it, its published process
    // is returned (0 when the value is stale, which is then deleted).
    bool IsFirstInstance(unsigned long* other)
    {
        *other = 0;
        if (m_hMutex.Acquire())
            return true;
        HKEY key = nullptr;
        char data[32] = {};
        DWORD size = sizeof(data) - 1;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppletKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
        {
            RegQueryValueExA(key, "USBHWND", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
            RegCloseKey(key);
        }
        if (data[0] == 0)
            return false;
        // The published window counts while a process of this user listens as it.
        const unsigned long window = std::strtoul(data, nullptr, 0);
        if (TrayWindowAlive(window))
        {
            *other = window;
            return false;
        }
        DvMSP_RegDelValue(kAppletKey, "USBHWND");
        return false;
    }

    // The hidden frame: its "window" (this process) is published for the applet.
    bool GetOwnHwnd()
    {
        unsigned long other = 0;
        if (!IsFirstInstance(&other))
            return false;
        // The window the applet and a second watchdog reach: this process's socket.
        if (!m_channel.Listen())
            QN_TRACE(TRC_FE, "MCP", "GetOwnHwnd: ", "the window cannot listen");
        char handle[32];
        std::snprintf(handle, sizeof(handle), "0x%x", static_cast<unsigned>(::getpid()));
        DvMCP_RegSetValue(kAppletKey, "USBHWND", handle);
        m_pMainWnd = std::make_unique<CMainFrame>(*this);
        m_TrayIcon.SetNotificationData(IDI_WATCH, "TESSALY USB-Prommer erkennen");
        m_TrayIcon.OnTrayNotification([this] { m_pMainWnd->OnCplOpen(); },
                                      [this]
                                      {
                                          if (!m_pMainWnd->m_bCplRunning)
                                              m_pMainWnd->OnCplSuspend();
                                      });
        QObject::connect(&m_blink, &QTimer::timeout, [this] { ZelGuard([this] { m_pMainWnd->OnTimer(m_blinkId); }); });
        return true;
    }

    // Watches until the frame closes.
    int Run()
    {
        CMainFrame& frame = *m_pMainWnd;
        frame.InitIcon();
        frame.SubRegisterDeviceNotification();
        DvMCP_RegSetValue(kAppletKey, "USBNOTIFY", "YES");
        // The applet's commands and "-close" of another instance arrive at the window.
        std::unique_ptr<QSocketNotifier> channel;
        if (m_channel.IsListening())
        {
            channel = std::make_unique<QSocketNotifier>(m_channel.Fd(), QSocketNotifier::Read);
            QObject::connect(channel.get(), &QSocketNotifier::activated,
                             [this, &frame]
                             {
                                 ZelGuard(
                                     [this, &frame]
                                     {
                                         for (const TrayMessage& message : m_channel.Receive())
                                         {
                                             QN_TRACE(TRC_FM, "MCP", "OnTrayControl: ", "message 0x%x code %lu",
                                                      message.message, static_cast<unsigned long>(message.code));
                                             if (message.message == WM_TRAY_CONTROL)
                                                 frame.OnTrayControl(message.code);
                                         }
                                     });
                             });
        }
        // The session's end arrives as a signal; it ends the watchdog as code 3.
        QTimer suspend;
        QObject::connect(&suspend, &QTimer::timeout,
                         [&frame]
                         {
                             if (g_suspend.exchange(false))
                                 ZelGuard([&frame] { frame.OnTrayControl(TRI_SUSPEND); });
                         });
        suspend.start(250);
        QApplication::exec();
        channel.reset();
        m_channel.Close();
        if (frame.m_hDevNotify != nullptr && frame.SubUnregisterDeviceNotification(frame.m_hDevNotify))
            frame.m_hDevNotify = nullptr;
        m_TrayIcon.RemoveIcon();
        return 0;
    }

    void ShowIcon(UINT icon) override
    {
        m_TrayIcon.ChangeIcon(icon);
        m_TrayIcon.SetIcon();
    }
    void RemoveIcon() override { m_TrayIcon.RemoveIcon(); }
    bool IsIconVisible() const override { return m_TrayIcon.IsVisible(); }
    void Beep() override { MessageBeep(0x30); }
    void StartTimer(UINT id, UINT ms) override
    {
        m_blinkId = id;
        m_blink.start(static_cast<int>(ms));
    }
    void StopTimer(UINT) override { m_blink.stop(); }
    // The applet's dialog listens in its own process, whoever opened it.
    bool PostToWindow(unsigned long window, UINT message, WPARAM wParam) override
    {
        return TrayPostMessage(window, message, wParam, 0);
    }
    bool IsWindow(unsigned long window) const override { return TrayWindowAlive(window); }
    bool OpenApplet() override
    {
        // The applet runs in a process of its own with this watchdog as its caller (StartCpl
        // with this window), as it would from the control panel: the watchdog goes on hearing
        // the dialog meanwhile, and returns when the dialog has closed.
        const QString program = QString::fromStdString(ProgramFolder() + "/" + m_strCplRunner);
        QProcess applet;
        QEventLoop wait;
        QObject::connect(&applet, &QProcess::finished, &wait, &QEventLoop::quit);
        QObject::connect(&applet, &QProcess::errorOccurred, &wait,
                         [&wait](QProcess::ProcessError error)
                         {
                             if (error == QProcess::FailedToStart)
                                 wait.quit();
                         });
        applet.setProcessChannelMode(QProcess::ForwardedChannels);
        applet.start(program, {QString::number(OwnWindow())});
        if (!applet.waitForStarted(-1))
            return false;
        wait.exec();
        QN_TRACE(TRC_FM, "MCP", "OnCplOpen: ", "the applet returned %d", applet.exitCode());
        return true;
    }
    void CloseFrame() override
    {
        m_frameOpen = false;
        QApplication::quit();
    }
    bool FrameExists() const override { return m_frameOpen; }
    bool ProgrammerAttached() override { return UsbProgrammerAttached(); }
    unsigned long OwnWindow() const override { return static_cast<unsigned long>(::getpid()); }
    bool PostToOwnWindow(UINT message, WPARAM wParam) override
    {
        if (!m_frameOpen || message != WM_MY_DEV_NOTIFY)
            return false;
        QTimer::singleShot(0, [this, wParam] { ZelGuard([this, wParam] { m_pMainWnd->OnMyDevNotify(wParam); }); });
        return true;
    }
    // The kernel's device events of the programmer, read when they arrive.
    void* RegisterDeviceNotification(const GUID&) override
    {
        if (m_notifier != nullptr)
        {
            m_notifier->setEnabled(false);
            m_notifier.release()->deleteLater();
        }
        m_watch = UeventWatch::Open();
        if (m_watch == nullptr)
            return nullptr;
        m_notifier = std::make_unique<QSocketNotifier>(m_watch->Fd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                         [this]
                         {
                             ZelGuard(
                                 [this]
                                 {
                                     if (m_watch == nullptr)
                                         return;
                                     for (const DeviceEvent& e : m_watch->ReadEvents())
                                         m_pMainWnd->OnDeviceChange(e.event, &e.record);
                                 });
                         });
        return m_watch.get();
    }
    bool UnregisterDeviceNotification(void* handle) override
    {
        if (handle == nullptr || handle != m_watch.get())
            return false;
        // The applet may end the watching from inside the notifier's own signal (its modal
        // run dispatches the watchdog's messages): the notifier goes once that has returned.
        m_notifier->setEnabled(false);
        m_notifier.release()->deleteLater();
        m_watch.reset();
        return true;
    }
    bool IsAdministrator() const override { return ::geteuid() == 0; }
    bool NdisLockHeld() const override
    {
        ZelSingleInstance probe("_Qn_NDIS_LPW_MUTEX_");
        return !probe.Acquire();
    }

    std::string m_strCplName = "libCardprog.so";
    // The program that runs the applet library in a process of its own.
    std::string m_strCplRunner = "cardprogcpl";
    std::string m_strCplEntry = "StartCpl";
    void* m_hCplDll = nullptr;
    ZelSingleInstance m_hMutex{"_Qn_EPR_USB_EXE_MUTEX_"};
    std::unique_ptr<CMainFrame> m_pMainWnd;
    CQnTrayIcon m_TrayIcon;
    std::string m_strApp;
    std::string m_strLangExt;
    std::string m_strWinLang;
    DWORD m_dwPlatformId = 0;
    DWORD dwBuildNumber = 0;

private:
    TrayEndpoint m_channel;
    std::unique_ptr<UeventWatch> m_watch;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_blink;
    UINT m_blinkId = 0;
    bool m_frameOpen = true;
};

int main(int argc, char** argv)
{
    CWinApp app(argc, argv);
    trc_set_trace_id("TRAYWATC");
    const TraywatchOptions options = ParseTraywatchCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help)
    {
        AfxMessageBox(CString(TraywatchUsage().c_str()), MB_OK | MB_ICONWARNING, CString("Ifsetprog"));
        return 0;
    }
    CTraywatchApp watchdog(options);
    if (watchdog.m_dwPlatformId != 1 && watchdog.m_dwPlatformId != 2)
        return 0;
    // The language: the texts of this program are its own; the choice is traced.
    std::string language, extension;
    DvMSP_GetLanguage(options, &language, &extension);
    QN_TRACE(TRC_FM, "SSP", "GetAppLanguage: ", "language %s extension %s", language.c_str(), extension.c_str());
    int result = 0;
    if (options.close)
    {
        // "-close": the running watchdog ends as on code 3.
        unsigned long other = 0;
        if (!watchdog.IsFirstInstance(&other) && other != 0)
            TrayPostMessage(other, WM_TRAY_CONTROL, TRI_SUSPEND, 0);
    }
    else if (options.trayIcon && watchdog.GetOwnHwnd())
    {
        std::signal(SIGTERM, [](int) { g_suspend = true; });
        result = watchdog.Run();
    }
    DvMSP_RegDelValue(kAppletKey, "USBHWND");
    trc_close();
    return result;
}
