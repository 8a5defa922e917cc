// The connection server's runners and the host's run with its windows.
#include <CommZelUi/CommZelUi.h>

#include <CommZelUi/CCommZelHostTray.h>
#include <CommZelUi/CIPAddress.h>
#include <CommZelUi/CModemConnectDlg.h>
#include <CommZelUi/CModemSettingsSheet.h>

#include <Linkeight/CommZelServer.h>

#include <com/ClassRegistry.h>
#include <ui/windows/CWinApp.h>
#include <win/Sync.h>

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <dlfcn.h>

namespace
{

// Runs `work` on the windows' thread and waits; false without an application.
bool OnWindowThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    if (QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(
            app, [&work] { ZelGuard(work); }, Qt::BlockingQueuedConnection);
    return true;
}

} // namespace

CommZelUserInterface CommZelUiRunners()
{
    CommZelUserInterface ui;
    ui.sheet = [](LONG locale)
    {
        OnWindowThread(
            [locale]
            {
                g_hLangLib = CommZelLanguageOfLocale(locale);
                CModemSettingsSheet sheet(CLangString(g_hLangLib, 486));
                sheet.DoModal();
            });
    };
    ui.dialog = [](CCommZel* server, LONG locale, LONG mainWnd, bool silent)
    {
        bool ok = false;
        OnWindowThread(
            [&]
            {
                CModemConnectDlg dialog(&CommZelModemLineOf(server), CommZelInterfaceOf(server),
                                        CommZelLanguageOfLocale(locale), locale, mainWnd, silent);
                ok = dialog.DoModal() == IDOK;
            });
        return ok;
    };
    ui.browser = [](LONG locale, LONG helpContext, bool showSAPs, DWORD* address, std::string* localTsap,
                    std::string* remoteTsap)
    {
        bool ok = false;
        OnWindowThread(
            [&]
            {
                CIPAddressBrowser browser(CommZelLanguageOfLocale(locale), showSAPs);
                browser.m_nHelpContext = static_cast<DWORD>(helpContext);
                if (browser.DoModal() != IDOK)
                    return;
                // The destination holds the address in the socket functions' order; the browser
                // keeps the first number of the dotted form in the most significant byte.
                *address = htonl(browser.GetChosenAddress());
                *localTsap = browser.GetLocalTsap();
                *remoteTsap = browser.GetRemoteTsap();
                ok = true;
            });
        return ok;
    };
    return ui;
}

void CommZelUiInstall()
{
    const CommZelUserInterface ui = CommZelUiRunners();
    CommZelInstallUserInterface(&ui);
}

namespace
{

// The registered server library, held open while its servers have these windows.
void* g_inProcessLibrary = nullptr;

CommZelSetUserInterfaceFn InProcessEntry()
{
    return g_inProcessLibrary == nullptr
               ? nullptr
               : reinterpret_cast<CommZelSetUserInterfaceFn>(dlsym(g_inProcessLibrary, kCommZelSetUserInterface));
}

} // namespace

bool CommZelUiInstallInProcess()
{
    if (!CommZelHasDesktop())
        return false;
    if (g_inProcessLibrary == nullptr)
    {
        std::string path;
        if (FAILED(ZelGetInprocServerPath(CLSID_CommZel, &path)))
            return false;
        g_inProcessLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    const CommZelSetUserInterfaceFn entry = InProcessEntry();
    if (entry == nullptr)
        return false;
    const CommZelUserInterface ui = CommZelUiRunners();
    entry(&ui);
    return true;
}

void CommZelUiUninstallInProcess()
{
    if (const CommZelSetUserInterfaceFn entry = InProcessEntry())
        entry(nullptr);
    if (g_inProcessLibrary != nullptr)
        dlclose(g_inProcessLibrary);
    g_inProcessLibrary = nullptr;
}

void CommZelUiUninstall()
{
    CommZelInstallUserInterface(nullptr);
}

std::function<HRESULT(ICommZel** ppComm)> CommZelHostServerCreator()
{
    return [](ICommZel** pp) { return CommZelCreateServer(pp); };
}

bool CommZelHasDesktop()
{
    // A platform that shows nothing is no desktop: a dialog there would wait for a user who
    // cannot see it, and the client's call with it.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform != nullptr && *platform != '\0')
        return std::strncmp(platform, "offscreen", 9) != 0 && std::strncmp(platform, "minimal", 7) != 0;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return true;
    return false;
}

long CommZelHostRun(const std::function<HRESULT()>& serve, void* hQuit, int& argc, char** argv)
{
    if (!CommZelHasDesktop())
        return serve();
    CWinApp app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CommZelUiInstall();
    CCommZelHostTray tray;
    tray.SetExitText(LoadLanguageString(16385).c_str());
    // Exit sets the quit event: the host lets its clients go and ends every apartment, and
    // with them every connection.
    tray.Create([hQuit] { SetEvent(static_cast<HANDLE>(hQuit)); });
    HRESULT hr = S_OK;
    std::thread serving(
        [&]
        {
            hr = serve();
            QMetaObject::invokeMethod(
                qApp, [] { QApplication::quit(); }, Qt::QueuedConnection);
        });
    QApplication::exec();
    // The loop may also end otherwise: the host then ends as on its quit event.
    SetEvent(static_cast<HANDLE>(hQuit));
    serving.join();
    tray.Remove();
    CommZelUiUninstall();
    return hr;
}
