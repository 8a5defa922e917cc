// PlcSimPeer: the simulated controller of the tests, started for a user who has no controller
// to try the program against. One controller answers over two links at once: an Ethernet
// module's ISO-on-TCP server on the loopback address only, and the intelligent PC/Tarvic cable
// at the far end of a pseudo-terminal. It prints where each link is and runs until it is ended
// (Ctrl+C, SIGTERM or SIGHUP), or for --timeout seconds. It is test equipment: the program
// itself knows nothing of it and reaches it as it reaches any controller.
#include <BrightPeer/CBrightPeer.h>
#include <IsoTcpServer/CIsoTcpServer.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The controller the program's feature file knows: type CPU M4X, release 02.01.
void SetUp(CSimController& plc)
{
    plc.SetUpAsCpuM4X();
}

int Usage(const char* name)
{
    std::fprintf(stderr, "usage: %s [--timeout SECONDS]\n", name);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    long timeout = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            char* end = nullptr;
            timeout = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || timeout <= 0)
                return Usage(argv[0]);
        } else {
            return Usage(argv[0]);
        }
    }
    // The signals that end the peer are taken in this thread only: blocked before the links'
    // threads start, so that those threads inherit the mask.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // A link stops by itself after this long without traffic; a day is beyond any session.
    constexpr int kIdleSeconds = 24 * 60 * 60;
    CIsoTcpServer tcp(kIdleSeconds);
    CBrightPeer cable(9600, kIdleSeconds);
    if (tcp.Port() == 0 || cable.DevicePath().empty()) {
        std::fprintf(stderr, "The simulated controller could not open its links.\n");
        return 1;
    }
    tcp.Configure(SetUp);
    cable.Configure(SetUp);

    std::printf("Simulated controller CPU M4X 02.01, station address 2. Ctrl+C ends it.\n"
                "TCP/IP: address 127.0.0.1 port %u\n"
                "  start the program with ZEL_TCPIP_PORT=%u and give 127.0.0.1 as the IP address in the\n"
                "  Communications dialog (an access point on TCP/IP).\n"
                "Serial: device %s\n"
                "  start the program with ZEL_SERIAL_PORT_1=%s: the PC/Tarvic cable on COM 1\n"
                "  (the default access point) reaches the controller at address 2.\n",
                static_cast<unsigned>(tcp.Port()), static_cast<unsigned>(tcp.Port()), cable.DevicePath().c_str(),
                cable.DevicePath().c_str());
    std::fflush(stdout);

    int signal = 0;
    if (timeout > 0) {
        const timespec wait{static_cast<time_t>(timeout), 0};
        signal = sigtimedwait(&ending, nullptr, &wait);
    } else {
        sigwait(&ending, &signal);
    }
    std::printf("The simulated controller has stopped.\n");
    return 0;
}
