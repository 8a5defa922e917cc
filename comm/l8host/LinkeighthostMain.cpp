// Linkeighthost: the connection host process. Started on demand by the first client of this
// user (through the class registry's local server entry), it serves the connection server
// of every access point over the user's socket and ends when no client is left.
//
//     Linkeighthost [--socket PATH] [--idle-ms N]
//     Linkeighthost -RegServer      enters this program as the host's local server
//     Linkeighthost -UnregServer    removes that entry
//     Linkeighthost --help          prints this usage
//     Linkeighthost --version       prints the version
// The switches may start with "-", "--" or "/" and are compared without regard to case;
// "--register" is the same as "-RegServer".
#include "CCommZelHostThrd.h"

#ifdef ZEL_HOST_UI
#include <CommZelUi/CommZelUi.h>
#include <ui/windows/ZelDisplay.h>
#endif

#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <com/LocalServer.h>
#include <registry/Registry.h>
#include <win/Sync.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include <csignal>
#include <unistd.h>

namespace
{

// The registration switch an argument names, or null: the text after the leading "-",
// "--" or "/", compared without regard to case.
const char* RegistrationSwitch(const char* arg)
{
    if (arg[0] != '-' && arg[0] != '/')
        return nullptr;
    const char* name = arg + (arg[0] == '-' && arg[1] == '-' ? 2 : 1);
    if (strcasecmp(name, "UnregServer") == 0)
        return "UnregServer";
    if (strcasecmp(name, "RegServer") == 0 || strcasecmp(name, "register") == 0)
        return "RegServer";
    return nullptr;
}

const ZelClassRegistration kHostClass{CLSID_CommZelHost, COMMZELHOST_REMOTE_PROGID,
                                      COMMZELHOST_REMOTE_PROGID_INDEPENDENT, COMMZELHOST_REMOTE_DESCRIPTION, nullptr};

constexpr char kUsage[] =
    "usage: Linkeighthost [--socket PATH] [--idle-ms N] | -RegServer | -UnregServer | --help | --version\n"
    "The connection host of the user's programs, started on demand by its first client.\n";

bool IsHelpSwitch(const std::string& arg)
{
    return arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?";
}

// The settings the host reads, looked at before it serves: a damaged one is kept aside by the
// registry (and the hive starts empty); the host says so on its standard error, where its
// client points the user.
void ReportDamagedHives()
{
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    {
        DWORD keys = 0;
        RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
    }
    for (const ZelDamagedHive& hive : ZelRegistryTakeDamagedHives(false))
    {
        if (hive.keptAs.empty())
            std::fprintf(stderr, "Linkeighthost: the settings file %s is damaged (%s) and is not used.\n",
                         hive.file.c_str(), hive.reason.c_str());
        else
            std::fprintf(stderr, "Linkeighthost: the settings file %s was damaged (%s); it is kept as %s.\n",
                         hive.file.c_str(), hive.reason.c_str(), hive.keptAs.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    CCommZelHostThrd::Options options;
    // How long a host without clients waits before it ends; test runs shorten it, so that a
    // host a finished test left behind does not hold the test's output open.
    if (const char* idle = std::getenv("ZEL_HOST_IDLE_MS"); idle != nullptr && std::atoi(idle) > 0)
        options.idleMs = std::atoi(idle);
        // The host's own arguments. With its windows, Qt's standard options (-style, -platform,
        // -display, ...) are Qt's, which reads them from the arguments the application object is
        // given; the host reads its own from the rest.
#ifdef ZEL_HOST_UI
    const std::vector<std::string> args = ZelSplitQtOptions(argc, argv).own;
#else
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
    const int count = static_cast<int>(args.size());
    for (int i = 0; i < count; ++i)
    {
        const std::string& arg = args[static_cast<size_t>(i)];
        if (IsHelpSwitch(arg))
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version")
        {
            std::printf("Linkeighthost %s\n", ZEL_PRODUCT_VERSION);
            return 0;
        }
        const char* registration = RegistrationSwitch(arg.c_str());
        if (registration != nullptr && std::strcmp(registration, "UnregServer") == 0)
            return FAILED(ZelUnregisterClass(kHostClass)) ? 1 : 0;
        if (registration != nullptr)
        {
            char path[4096] = {};
            const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
            if (n <= 0)
                return 1;
            // The class's entries go to the class registry in one save.
            ZelRegistryBeginWriteBatch();
            const HRESULT hr = ZelRegisterLocalServer(kHostClass, path);
            const LONG saved = ZelRegistryEndWriteBatch();
            return FAILED(hr) || saved != ERROR_SUCCESS ? 1 : 0;
        }
        if (arg == "--socket" && i + 1 < count)
            options.socketPath = args[static_cast<size_t>(++i)];
        else if (arg == "--idle-ms" && i + 1 < count)
            options.idleMs = std::atoi(args[static_cast<size_t>(++i)].c_str());
        else
        {
            if (arg == "--socket" || arg == "--idle-ms")
                std::fprintf(stderr, "Linkeighthost: %s needs a value\n", arg.c_str());
            else
                std::fprintf(stderr, "Linkeighthost: unknown option %s\n", arg.c_str());
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (options.socketPath.empty() && FAILED(CommZelHostSocketPath(&options.socketPath)))
    {
        std::fprintf(stderr, "Linkeighthost: no private runtime folder for the socket\n");
        return 1;
    }
    ReportDamagedHives();
    // Asked to end, the host lets its clients go and ends every apartment.
    HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CCommZelHostSignals signals(quit);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = S_OK;
#ifdef ZEL_HOST_UI
    // The connection servers whose dialogs, browser and tray icon this host shows.
    options.creator = CommZelHostServerCreator();
#endif
    // Why the host could not serve, for its standard error (the client that started it points
    // the user there).
    std::string problem;
    {
        CCommZelHostThrd server(options);
        server.SetEvents(quit, nullptr);
        const auto run = [&server, &problem]
        {
            const HRESULT result = server.Run();
            if (FAILED(result))
                problem = ZelLocalServerProblem();
            return result;
        };
#ifdef ZEL_HOST_UI
        hr = CommZelHostRun(run, quit, argc, argv);
#else
        hr = run();
#endif
    }
    if (FAILED(hr))
    {
        std::fprintf(stderr, "Linkeighthost: cannot serve at %s: %s\n", options.socketPath.c_str(),
                     problem.empty() ? "the server did not start." : problem.c_str());
    }
    CoUninitialize();
    CloseHandle(quit);
    // S_FALSE: another host serves this user already.
    return FAILED(hr) ? 1 : 0;
}
