// Linkeighthost: the connection host process. Started on demand by the first client of this
// user (through the class registry's local server entry), it serves the connection server
// of every access point over the user's socket and ends when no client is left.
//
//     Linkeighthost [--socket PATH] [--idle-ms N]
//     Linkeighthost --register      enters this program as the host's local server
#include "CCommZelHostThrd.h"

#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <win/Sync.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    CCommZelHostThrd::Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--socket" && i + 1 < argc)
            options.socketPath = argv[++i];
        else if (arg == "--idle-ms" && i + 1 < argc)
            options.idleMs = std::atoi(argv[++i]);
        else if (arg == "--register")
        {
            char path[4096] = {};
            const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
            if (n <= 0)
                return 1;
            const ZelClassRegistration entry{CLSID_CommZelHost, COMMZELHOST_REMOTE_PROGID,
                                             COMMZELHOST_REMOTE_PROGID_INDEPENDENT, "Zelkor L8 Communications Host Class", nullptr};
            return FAILED(ZelRegisterLocalServer(entry, path)) ? 1 : 0;
        }
        else
        {
            std::fprintf(stderr, "usage: %s [--socket PATH] [--idle-ms N] | --register\n", argv[0]);
            return 2;
        }
    }
    if (options.socketPath.empty() && FAILED(CommZelHostSocketPath(&options.socketPath)))
    {
        std::fprintf(stderr, "Linkeighthost: no private runtime folder for the socket\n");
        return 1;
    }
    // Asked to end, the host lets its clients go and ends every apartment.
    HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CCommZelHostSignals signals(quit);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = S_OK;
    {
        CCommZelHostThrd server(options);
        server.SetEvents(quit, nullptr);
        hr = server.Run();
    }
    CoUninitialize();
    CloseHandle(quit);
    // S_FALSE: another host serves this user already.
    return FAILED(hr) ? 1 : 0;
}
