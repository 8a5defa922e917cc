// PlcSimPeer: the simulated controller of the tests, started for a user who has no controller
// to try the program against. A controller answers on each of two links: an Ethernet
// module's ISO-on-TCP server on the loopback address only, and the intelligent PC/Tarvic cable
// at the far end of a pseudo-terminal. It prints where each link is and runs until it is ended
// (Ctrl+C, SIGTERM or SIGHUP), or for --timeout seconds; SIGUSR1 prints the blocks the controller
// on the cable holds, SIGUSR2 those of the controller behind the TCP/IP link, and SIGWINCH
// makes the controller on the cable answer slowly (half a second an answer) until the next
// SIGWINCH, so that a test can act in the middle of a transfer. It is test equipment: the program
// itself knows nothing of it and reaches it as it reaches any controller.
#include <BrightPeer/CBrightPeer.h>
#include <IsoTcpServer/CIsoTcpServer.h>
#include <PlcSim/CSimProgramDecode.h>
#include <PlcSim/CSimRack.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The controller the program's feature file knows: type CPU M4X, release 02.01. It runs the
// program it is given (the instructions of its table, timers at the type's resolutions).
void SetUp(CSimController& plc)
{
    plc.SetUpAsCpuM4X();
    plc.SetTimerRanges(PlcSimTimerRanges(PLCSIM_FEATURE_FILE, "CPU M4X"));
    plc.RunProgram(
        [](const std::vector<BYTE>& block)
        {
            std::string error;
            std::vector<CSimProgramScan::Instruction> program = PlcSimDecodeProgram(block, "", &error);
            if (!error.empty())
                std::fprintf(stderr, "The simulated controller runs its program up to: %s.\n", error.c_str());
            return program;
        });
}

// One line for each block the controller holds (type, number, size and a digest of its bytes)
// and one for its operating mode: what a road test compares after a download or a cancel.
void PrintBlocks(CSimController& plc)
{
    for (char type : {'8', 'A', 'B'})
        for (int number = 0; number <= 2; ++number)
        {
            if (!plc.HasBlock(type, number, 'A'))
                continue;
            const std::vector<BYTE> bytes = plc.Block(type, number, 'A');
            unsigned long digest = 2166136261UL;
            for (BYTE b : bytes)
                digest = ((digest ^ b) * 16777619UL) & 0xFFFFFFFFUL;
            std::printf("block %c %d size %zu digest %08lx\n", type, number, bytes.size(), digest);
        }
    // The first bytes of V memory (VB0 to VB111: a road's results and a table at VB100) and the
    // forced inputs and outputs beside them.
    const std::vector<BYTE>& v = plc.Area(132);
    std::printf("v");
    for (size_t i = 0; i < 112 && i < v.size(); ++i)
        std::printf(" %02x", v[i]);
    std::printf("\nforced %zu\n", plc.ForcedCount());
    std::printf("mode %s\nend of blocks\n", plc.OpMode() == 1 ? "RUN" : "STOP");
    std::fflush(stdout);
}

int Usage(const char* name)
{
    std::fprintf(stderr,
                 "usage: %s [--timeout SECONDS] [--delay-ms MS] [--password TEXT --level 2|3|4] [rack options]\n"
                 "  --password, --level: the controller's protection, as a system block gives it (level 2\n"
                 "  writing needs the password, 3 reading too, 4 as 3 and no upload); a downloaded system\n"
                 "  block sets its own.\n%s",
                 name, CSimRack::Usage());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long timeout = 0;
    long delayMs = 0;
    long level = 0;
    std::string password;
    CSimRack::Options rack;
    for (int i = 1; i < argc; ++i)
    {
        std::string rackError;
        if (CSimRack::ParseOption(argc, argv, i, rack, rackError))
        {
            if (!rackError.empty())
            {
                std::fprintf(stderr, "%s: %s.\n", argv[0], rackError.c_str());
                return Usage(argv[0]);
            }
        }
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            timeout = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || timeout <= 0)
                return Usage(argv[0]);
        }
        else if (std::strcmp(argv[i], "--delay-ms") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            delayMs = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || delayMs < 0 || delayMs > 10000)
                return Usage(argv[0]);
        }
        else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            level = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || level < 2 || level > 4)
                return Usage(argv[0]);
        }
        else if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc)
        {
            // The text is taken and wiped from the command line the process list shows.
            password = argv[++i];
            std::memset(argv[i], '*', std::strlen(argv[i]));
            if (password.empty() || password.size() > 8)
                return Usage(argv[0]);
        }
        else
        {
            return Usage(argv[0]);
        }
    }
    // A protection needs both: a level without a password (or the reverse) protects nothing.
    if ((level == 0) != password.empty())
        return Usage(argv[0]);
    // The signals that end the peer are taken in this thread only: blocked before the links'
    // threads start, so that those threads inherit the mask.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    sigaddset(&ending, SIGUSR1);
    sigaddset(&ending, SIGUSR2);
    sigaddset(&ending, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // A link stops by itself after this long without traffic; a day is beyond any session.
    constexpr int kIdleSeconds = 24 * 60 * 60;
    CIsoTcpServer tcp(kIdleSeconds);
    // The cable's own serial line runs at 115.2 kbit/s, the first rate the program tries on a
    // cable it has not talked to yet (then 57.6 and 19.2): at 9.6 kbit/s it never found it.
    CBrightPeer cable(115200, kIdleSeconds);
    if (tcp.Port() == 0 || cable.DevicePath().empty())
    {
        std::fprintf(stderr, "The simulated controller could not open its links.\n");
        return 1;
    }
    tcp.Configure(SetUp);
    cable.Configure(SetUp);
    // Each controller's modules and PID loops (see CSimRack); they live as long as the links.
    std::vector<std::unique_ptr<CSimRack>> racks;
    const auto fillRack = [&racks, &rack](CSimController& plc)
    { racks.push_back(std::make_unique<CSimRack>(plc, rack)); };
    tcp.Configure(fillRack);
    cable.Configure(fillRack);
    // One controller on the cable's network, at the address printed below; --delay-ms makes the
    // cable's controller answer each request that much later (a slow line, for a test to act
    // in the middle of a transfer).
    cable.SetStations({2});
    cable.Configure([delayMs](CSimController& plc) { plc.SetDelayMs(static_cast<int>(delayMs)); });
    if (level > 1)
    {
        const auto protect = [&](CSimController& plc) { plc.SetProtection(static_cast<int>(level), password); };
        tcp.Configure(protect);
        cable.Configure(protect);
        std::fill(password.begin(), password.end(), '\0');
    }

    std::printf("Simulated controller CPU M4X 02.01, station address 2. Ctrl+C ends it.\n"
                "TCP/IP: address 127.0.0.1 port %u\n"
                "  start the program with ZEL_TCPIP_PORT=%u and give 127.0.0.1 as the IP address in the\n"
                "  Communications dialog (an access point on TCP/IP).\n"
                "Serial: device %s\n"
                "  start the program with ZEL_SERIAL_PORT_1=%s: the PC/Tarvic cable on COM 1\n"
                "  (the default access point) reaches the controller at address 2.\n%s",
                static_cast<unsigned>(tcp.Port()), static_cast<unsigned>(tcp.Port()), cable.DevicePath().c_str(),
                cable.DevicePath().c_str(), CSimRack::Describe(rack).c_str());
    if (level > 1)
        std::printf("Both controllers are protected at level %ld (the password given).\n", level);
    std::fflush(stdout);

    // SIGUSR1 prints the blocks of the controller on the cable, SIGWINCH slows its answers or
    // ends the slowing; the other signals end the peer.
    constexpr int kSlowAnswerMs = 500;
    bool slow = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    for (;;)
    {
        int signal = 0;
        if (timeout > 0)
        {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::seconds(0))
                break;
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            const timespec wait{
                static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
            signal = sigtimedwait(&ending, nullptr, &wait);
            if (signal < 0 && errno == EINTR)
                continue;
        }
        else
        {
            sigwait(&ending, &signal);
        }
        if (signal == SIGUSR1)
            cable.Configure(PrintBlocks);
        else if (signal == SIGUSR2)
            tcp.Configure(PrintBlocks);
        else if (signal == SIGWINCH)
        {
            slow = !slow;
            const int ms = slow ? kSlowAnswerMs : static_cast<int>(delayMs);
            cable.Configure([ms](CSimController& plc) { plc.SetDelayMs(ms); });
            std::printf("The controller on the cable answers %d ms late.\n", ms);
            std::fflush(stdout);
        }
        else
            break;
    }
    std::printf("The simulated controller has stopped.\n");
    return 0;
}
