// Benchmark of one program-status refresh of ten visible LAD networks (end-of-scan status):
// the region's requests, the packed reads through the connection server to the simulated
// controller, the current lists, the refresh message and the storing into the networks.
// The time reported is our own: the time spent inside the connection server, the protocol
// server and the simulated controller is measured separately ("link_us") and left out.
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/ZelWindowPoster.h>

#include <testing/CommZelFixture.h>
#include "FakeStatusSigServer.h"
#include "SigServerLoader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace
{

using Clock = std::chrono::steady_clock;

const HWND kLad = reinterpret_cast<HWND>(0x200);

ADDRESS_STRUCT Addr(DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = AREA_V;
    a.m_eSize = OPSIZE_WORD;
    a.m_ulOffset = offset;
    return a;
}

// Counts the refreshes that reach the editor.
class RefreshPoster final : public IZelWindowPoster
{
public:
    // Messages other than WM_STATUS_REFRESH are accepted with TRUE but not counted. The window
    // handle is ignored, so kLad never has to name a real window.
    BOOL Post(HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_STATUS_REFRESH)
        {
            std::lock_guard guard(m_Lock);
            ++m_nRefreshes;
            m_Changed.notify_all();
        }
        return TRUE;
    }
    BOOL PostSingle(HWND h, UINT message, WPARAM w, LPARAM l) override { return Post(h, message, w, l); }
    // Compares with a count the caller took earlier, so a refresh that arrives before the wait
    // begins is not missed: with count 3 and m_nRefreshes already 4 it returns at once. After five
    // seconds it returns without a refresh and does not tell the caller.
    void WaitBeyond(int count)
    {
        std::unique_lock lock(m_Lock);
        m_Changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_nRefreshes > count; });
    }
    int Count()
    {
        std::lock_guard guard(m_Lock);
        return m_nRefreshes;
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_nRefreshes = 0;
};

// Every call into the connection server, timed; one lock stands for the host's apartment.
std::mutex g_CallLock;
// Atomic because the benchmark resets and reads it without holding g_CallLock, while Timed adds to
// it.
std::atomic<long long> g_LinkNanos{0};

class TimedLink final : public IPdOnlineLink
{
public:
    explicit TimedLink(std::unique_ptr<IPdOnlineLink> inner) : m_pInner(std::move(inner)) {}
    // The clock starts only once the lock is held, so waiting for another thread's call does not
    // count as link time. The mutex is not recursive: a call that came back into Timed on the same
    // thread would block. The inner result is passed on unchanged.
    template <class F> HRESULT Timed(F&& call)
    {
        std::lock_guard guard(g_CallLock);
        const auto start = Clock::now();
        const HRESULT hr = call();
        g_LinkNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        return hr;
    }
    HRESULT StatusOn(sCOMMZel_NETWORK_INFO d) override
    {
        return Timed([&] { return m_pInner->StatusOn(d); });
    }
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO d) override
    {
        return Timed([&] { return m_pInner->StatusOff(d); });
    }
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO d, LONG* p) override
    {
        return Timed([&] { return m_pInner->GetOpMode(d, p); });
    }
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n, int* r, int* b) override
    {
        return Timed([&] { return m_pInner->SingleTransmitRead(d, p, n, r, b); });
    }
    HRESULT DataRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override
    {
        return Timed([&] { return m_pInner->DataRead(d, p, n); });
    }
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override
    {
        return Timed([&] { return m_pInner->DataWrite(d, p, n); });
    }
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override
    {
        return Timed([&] { return m_pInner->DebugWrite(d, p, n); });
    }
    HRESULT Force(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override
    {
        return Timed([&] { return m_pInner->Force(d, p, n); });
    }
    HRESULT UnForce(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override
    {
        return Timed([&] { return m_pInner->UnForce(d, p, n); });
    }
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO d) override
    {
        return Timed([&] { return m_pInner->UnForceAll(d); });
    }
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO d, STATUS_FORCE_LOCATIONS** a, int* b, STATUS_FORCE_LOCATIONS** c,
                            int* e, sCOMMZel_MEM_STRUCT** f, int* g) override
    {
        return Timed([&] { return m_pInner->GatherForceInfo(d, a, b, c, e, f, g); });
    }
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO d, const STATUS_EXE_DEF* p, int n) override
    {
        return Timed([&] { return m_pInner->ThreadDefineExeStatus(d, p, n); });
    }
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO d, BYTE** p, int* n) override
    {
        return Timed([&] { return m_pInner->ThreadGatherExeStatus(d, p, n); });
    }
    // g_CallLock covers the call alone and is free again when it returns; it is not held from here
    // until UnlockSemaphore.
    HRESULT LockSemaphore(LONG pid) override
    {
        return Timed([&] { return m_pInner->LockSemaphore(pid); });
    }
    HRESULT UnlockSemaphore(LONG pid) override
    {
        return Timed([&] { return m_pInner->UnlockSemaphore(pid); });
    }
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, LONG s, BYTE** p, int* b) override
    {
        return Timed([&] { return m_pInner->UploadBlock(d, t, n, s, p, b); });
    }
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO d, BYTE** p, int* n) override
    {
        return Timed([&] { return m_pInner->GatherExecutionStatus(d, p, n); });
    }
    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n) override
    {
        return Timed([&] { return m_pInner->ClearBlock(d, t, n); });
    }
    HRESULT Authorize(sCOMMZel_NETWORK_INFO d, const char* p) override
    {
        return Timed([&] { return m_pInner->Authorize(d, p); });
    }
    // Answered here with value-initialized features. The inner link is not asked, and nothing is
    // added to the link time.
    HRESULT GetStatusFeatures(sCOMMZel_NETWORK_INFO, STATUS_FEATURES& f) override
    {
        f = STATUS_FEATURES{};
        return S_OK;
    }

private:
    std::unique_ptr<IPdOnlineLink> m_pInner;
};

// Sets up a project, a simulated controller and ten filled networks, switches status on, then
// times one region change per iteration until its values are stored. The globals it replaces
// (poster, link factory, signature server, protocol and feature factories) are put back or cleared
// at the end, in an order that matters.
void BM_StatusRefreshOfTenNetworks(benchmark::State& state)
{
    zeltest::ScopedSigServer realSig;
    WORD handle = 0;
    if (ZelCatchStatus([&] { return g_PrjDataMgr.InitNewPdProject(handle); }) != 0)
    {
        state.SkipWithError("no project");
        return;
    }
    g_pProject->SetSigServer(g_pISigServer);

    auto plc = std::make_shared<CSimController>();
    UseSimulatedController(plc);
    CCommZel::SetFeatureServerFactory([](IDeviceZelFeatureServer**) -> HRESULT { return E_NOINTERFACE; });
    // The name is padded to exactly 16 bytes and the next text follows at offset 16, so bytes 0 to
    // 19 are filled and no terminating zero is copied.
    std::memcpy(plc->Area(3).data(), "CPU M4X         ", 16);
    std::memcpy(plc->Area(3).data() + 16, "0201", 4);
    CComPtr<ICommZel> comm;
    ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&comm));
    comm->SetAccessPointByName(u"SIM");
    // The factory below captures this raw pointer and holds no reference of its own. The object
    // must therefore outlive the factory, which is why the factory is cleared before comm is
    // released.
    ICommZel* pComm = comm;
    PdSetOnlineLinkFactory(
        [pComm](std::unique_ptr<IPdOnlineLink>& link) -> HRESULT
        {
            link = std::make_unique<TimedLink>(PdMakeCommZelLink(pComm));
            return S_OK;
        });
    PdNetworkInfo dest;
    dest.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    dest.SetStationAddress(2);
    PdPrjObjMgr prj;
    prj.SetCommRemoteAddress(dest);

    // Ten networks of eight instructions, two word operands each, spread over V memory.
    zeltest::StatusParameterDef word;
    word.m_nSize = OPSIZE_WORD;
    word.m_eDefType = eSIGZel_LITERAL_SIGNED;
    word.m_eVarType = eSIGZel_VAR_INPUT;
    zeltest::StatusSignatureDef def;
    def.m_Parameters = {word, word};
    auto* pSig = new zeltest::FakeStatusSigServer;
    // The key must equal the ID given to the instructions below, and the two parameters match the
    // two operands each of them gets.
    pSig->m_Signatures[781] = def;
    // Holds a reference to the present server while the global points to the fake one, so that it
    // can be restored at the end.
    CComPtr<ISigZelServer> saved = g_pISigServer;
    g_pISigServer = pSig;
    const Pd_ID main(PD_IDTYPE_OB, 0, 1, GUID_NULL);
    for (WORD network = 0; network < 10; ++network)
    {
        PdNetwork* pNetwork = nullptr;
        if (g_PouDataMgr.GetNetwork(main, network, pNetwork) < 0 || pNetwork == nullptr)
        {
            state.SkipWithError("no network");
            return;
        }
        for (DWORD i = 0; i < 8; ++i)
        {
            PdInstruction inst(nullptr, true);
            inst.SetID(781);
            // Networks lie 200 bytes apart, and the second operands 100 above the first. Network
            // 3, instruction 2 gives 608 and 708. The highest offset is 9 * 200 + 28 + 100 = 1928,
            // and no two operands share an address.
            PdAddressOperand a(Addr(network * 200u + i * 4));
            PdAddressOperand b(Addr(network * 200u + i * 4 + 100));
            inst.AddOperand(&a);
            inst.AddOperand(&b);
            pNetwork->GetCompInsts().Add(inst);
        }
    }

    // Lives outside the manager's block, so it is still there for whatever the manager posts until
    // it has been stopped and destroyed.
    RefreshPoster poster;
    ZelSetWindowPoster(&poster);
    {
        PdStatusLoopMgr mgr;
        mgr.SetMinimumCycle(1);
        mgr.SetColorer([](LANGUAGE, const Pd_ID&, WORD, int, int) { return LONG{0}; });
        SYSTEMTIME prjTime{};
        SYSTEMTIME plcTime{};
        if (mgr.LadStatusOn(kLad, main, STAT_RECTANGLE{0, 0, 9, 0}, prjTime, plcTime, 1, 1) != 0)
        {
            state.SkipWithError("status on failed");
            return;
        }
        // Lets the first refresh pass before the measured loop, so the cost of starting up stays
        // out of the times.
        poster.WaitBeyond(0);
        mgr.LadColorStatus();
        LONG line = 0;
        double linkTotal = 0;
        for (auto _ : state)
        {
            // A new region (the view scrolled by a line): requests, packing, reads, current
            // lists, the refresh, then the view stores the values.
            const int before = poster.Count();
            // Reset before the clock starts, so that the link time belongs to this iteration
            // alone. The refresh count is likewise read before the region changes; read later, it
            // could already include the awaited refresh.
            g_LinkNanos = 0;
            const auto start = Clock::now();
            // The line grows with every iteration, so the region always differs from the one
            // before.
            mgr.SetLadStatusRegion(kLad, main, STAT_RECTANGLE{0, ++line, 9, 0});
            mgr.SetEDTViewReady(1);
            poster.WaitBeyond(before);
            mgr.LadColorStatus();
            // Taken after LadColorStatus, so storing the values is part of the time.
            const auto total = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
            const long long link = g_LinkNanos.load();
            // Only the difference is reported, in seconds: a total of 900,000 ns with 650,000 ns
            // in the link gives 0.00025 s, shown as 0.25 ms.
            state.SetIterationTime(static_cast<double>(total - link) / 1e9);
            linkTotal += static_cast<double>(link) / 1e3;
        }
        // The sum in microseconds is divided by the number of iterations, giving the mean link
        // time of one refresh.
        state.counters["link_us"] = benchmark::Counter(linkTotal, benchmark::Counter::kAvgIterations);
        // Status is switched off and the threads are joined while the poster, the link factory and
        // the controller are all still in place.
        mgr.StatusOff(0);
        mgr.StopAndJoinAll();
        mgr.CloseUiLink();
    }
    ZelSetWindowPoster(nullptr);
    PdSetOnlineLinkFactory(nullptr);
    g_pISigServer = saved;
    comm.Release();
    CCommZel::SetProtocolServerFactory(nullptr);
    CCommZel::SetFeatureServerFactory(nullptr);
    prj.Remove(handle);
}
// UseManualTime makes the library take the values from SetIterationTime instead of its own clock.
// The count is fixed at 200, so the library does not choose one from those times.
BENCHMARK(BM_StatusRefreshOfTenNetworks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
