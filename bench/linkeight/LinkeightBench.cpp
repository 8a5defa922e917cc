// One ICommZel call in process and through the host: a semaphore call (no controller
// exchange, the pure cost of the call) and an operating-mode read (one exchange with the
// in-process simulated controller). The host runs on a thread of this process and is
// reached over its Unix socket exactly as a client process reaches it. Beside them, the
// same bytes over a bare Unix socket to an echoing thread: the floor that the socket and
// the two threads' wake-ups set, against which the host's call is weighed.
#include "CCommZelHostThrd.h"
#include <testing/CommZelFixture.h>

#include <LinkeightInterfaces/CommZelRemote.h>
#include <com/LocalServer.h>
#include <com/ZelFrame.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

struct Setup
{
    std::filesystem::path dir;
    std::unique_ptr<CCommZelHostThrd> host;
    std::thread hostThread;
    CComPtr<ICommZel> local;
    CComPtr<ICommZel> remote;

    Setup()
    {
        dir = std::filesystem::temp_directory_path() / ("linkeight-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ::setenv("ZEL_REGISTRY_DIR", dir.c_str(), 1);
        UseSimulatedController(std::make_shared<CSimController>());
        ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&local));
        local->SetAccessPointByName(u"SIM");
        CCommZelHostThrd::Options options;
        options.socketPath = (dir / "host.sock").string();
        options.idleMs = 60000;
        options.creator = [](ICommZel** pp)
        { return ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(pp)); };
        host = std::make_unique<CCommZelHostThrd>(options);
        hostThread = std::thread([this] { host->Run(); });
        for (int i = 0; i < 500 && remote == nullptr; ++i)
        {
            const int fd = ZelConnectUnixSocket(options.socketPath);
            if (fd >= 0)
                CommZelCreateProxy(fd, u"SIM", &remote);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~Setup()
    {
        remote.Release();
        local.Release();
        host->Stop();
        hostThread.join();
        host.reset();
        std::filesystem::remove_all(dir);
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void SemaphoreCall(benchmark::State& state, bool throughHost)
{
    ICommZel* comm = throughHost ? Shared().remote.p : Shared().local.p;
    const LONG pid = static_cast<LONG>(::getpid());
    for (auto _ : state)
    {
        comm->LockSemaphore(pid);
        comm->UnlockSemaphore(pid);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void OpModeRead(benchmark::State& state, bool throughHost)
{
    ICommZel* comm = throughHost ? Shared().remote.p : Shared().local.p;
    sCOMMZel_NETWORK_INFO dest = SimDestination(0);
    LONG mode = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(comm->GetOpMode(dest, &mode));
    state.SetItemsProcessed(state.iterations());
}

// The semaphore call's frames over a bare socket pair: the call (kind, method, call id, the
// process id) to a thread that answers each with the reply frame of a semaphore call (the
// status), as the host's connection does, but with nothing between socket and answer.
void SemaphoreFramesOverABareSocket(benchmark::State& state)
{
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    {
        state.SkipWithError("no socket pair");
        return;
    }
    std::thread echo(
        [fd = fds[1]]
        {
            ZelFrameDecoder decoder;
            ZelFrame call;
            while (ZelReceiveFrame(fd, decoder, &call))
            {
                ZelFrame reply;
                reply.kind = kZelFrameReply;
                reply.method = call.method;
                reply.callId = call.callId;
                ZelWireWriter w;
                w.Long(S_OK);
                reply.payload = std::move(w.Data());
                if (!ZelSendFrame(fd, reply))
                    break;
            }
        });
    const LONG pid = static_cast<LONG>(::getpid());
    ZelFrameDecoder decoder;
    DWORD callId = 0;
    auto call = [&](WORD method)
    {
        ZelFrame frame;
        frame.kind = kZelFrameCall;
        frame.method = method;
        frame.callId = ++callId;
        ZelWireWriter w;
        w.Long(pid);
        frame.payload = std::move(w.Data());
        ZelFrame reply;
        return ZelSendFrame(fds[0], frame) && ZelReceiveFrame(fds[0], decoder, &reply);
    };
    for (auto _ : state)
    {
        if (!call(kCommRemoteLockSemaphore) || !call(kCommRemoteUnlockSemaphore))
        {
            state.SkipWithError("the echo ended");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    ::shutdown(fds[0], SHUT_RDWR);
    echo.join();
    ::close(fds[0]);
    ::close(fds[1]);
}

BENCHMARK_CAPTURE(SemaphoreCall, InProcess, false);
BENCHMARK_CAPTURE(SemaphoreCall, ThroughHost, true);
BENCHMARK(SemaphoreFramesOverABareSocket)->Name("SemaphoreCall/BareUnixSocket");
BENCHMARK_CAPTURE(OpModeRead, InProcess, false);
BENCHMARK_CAPTURE(OpModeRead, ThroughHost, true);

} // namespace

BENCHMARK_MAIN();
