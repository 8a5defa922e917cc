// The download of the largest program: the program block that fills the program memory of
// the largest controller (24576 bytes of code) and the data block that fills the rest of
// its block memory (51200 bytes), with the system block; state 1 (initialisation, gather,
// validation) and state 5 (prepare and transfer) of the up/down run, through the connection
// server in process, the protocol server and the simulated controller. A download that
// follows this program's own download takes its safety copy from what it wrote (the
// controller's headers unchanged); one over another program's blocks reads them back.
#include <testing/CommZelFixture.h>
#include <testing/PdUpDownFakeProject.h>

#include <Datawarden/updown/PdUpDownMgr.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace
{

constexpr int kProgramCode = 24576;
constexpr int kDataBytes = 75776 - 24576;

struct Setup
{
    std::filesystem::path dir;
    std::shared_ptr<CSimController> plc = std::make_shared<CSimController>();
    CComPtr<FakeFeatureServer> features = new FakeFeatureServer;
    CComPtr<ICommZel> comm;
    FakeUpDownProject project;

    Setup()
    {
        dir = std::filesystem::temp_directory_path() / ("updown-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ::setenv("ZEL_REGISTRY_DIR", dir.c_str(), 1);
        UseSimulatedController(plc);
        features->m_record->Set("GetTotalOutputTable", 2);
        CCommZel::SetFeatureServerFactory(
            [this](IDeviceZelFeatureServer** pp) -> HRESULT
            { return features->QueryInterface(IDeviceZelFeatureServer::iid, reinterpret_cast<void**>(pp)); });
        ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&comm));
        comm->SetAccessPointByName(u"SIM");
        sCOMMZel_AP_DATA ap{};
        comm->GetAccessPointData(&ap);
        project.remote = SimDestination(0);
        project.sdb.nStationAddress = project.remote.m_nPROFIBUSAddress;
        project.sdb.nBaudRate = ap.m_eBaudRate;
        project.blocks[1] = TestBlockImage(0x08, kProgramCode, 1);
        project.blocks[2] = TestBlockImage(0x0A, kDataBytes, 2);
        project.blocks[3] = TestBlockImage(0x0B, 120, 3);
        project.facts.bIsMx = TRUE;
        project.facts.nMemoryLimit15 = 75776 + 100;
        project.projectFacts = project.facts;
        project.obSize = project.obNoWiz = kProgramCode + 36;
        project.dbSize = kDataBytes;
        UDM_SetConnection(comm);
        UDM_SetProject(&project);
    }
    ~Setup()
    {
        UDM_SetProject(nullptr);
        UDM_SetConnection(nullptr);
        comm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetFeatureServerFactory(nullptr);
        std::filesystem::remove_all(dir);
    }
};

void BM_DownloadLargestProgram(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state)
    {
        g_sState = UDMGR_DATA();
        g_sState.m_bDownload = 1;
        UDM_SetState(eUDM_STATE_INIT);
        if (UDM_SetState(eUDM_STATE_COMPILE) != S_OK || !g_sState.m_bSucceeded)
        {
            state.SkipWithError("the download failed");
            break;
        }
    }
    const auto bytes = static_cast<int64_t>(setup.project.blocks[1].size() + setup.project.blocks[2].size() +
                                            setup.project.blocks[3].size());
    state.SetBytesProcessed(state.iterations() * bytes);
    g_sState = UDMGR_DATA();
}
BENCHMARK(BM_DownloadLargestProgram)->Unit(benchmark::kMillisecond);

// A block image with the compile times that another program stamped into its header.
std::vector<BYTE> OtherProgramImage(BYTE kind, int bodySize, BYTE seed)
{
    std::vector<BYTE> image = TestBlockImage(kind, bodySize, seed);
    for (size_t at : {16u, 22u})
    {
        image[at + 1] = 0x36; // about an hour into the day
        image[at + 4] = 0x3A; // a day in 2025
        image[at + 5] = seed;
    }
    return image;
}

// The same download over a controller that runs another program of the same size (written
// by another program, with its own time stamps): the safety copy of its blocks, read before
// the download, is part of the run.
void BM_DownloadOverARunningProgram(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state)
    {
        state.PauseTiming();
        setup.plc->PutBlock('8', 1, 'A', OtherProgramImage(0x08, kProgramCode, 11));
        setup.plc->PutBlock('A', 1, 'A', OtherProgramImage(0x0A, kDataBytes, 12));
        setup.plc->PutBlock('B', 0, 'A', OtherProgramImage(0x0B, 120, 13));
        state.ResumeTiming();
        g_sState = UDMGR_DATA();
        g_sState.m_bDownload = 1;
        UDM_SetState(eUDM_STATE_INIT);
        if (UDM_SetState(eUDM_STATE_COMPILE) != S_OK || !g_sState.m_bSucceeded)
        {
            state.SkipWithError("the download failed");
            break;
        }
    }
    g_sState = UDMGR_DATA();
}
BENCHMARK(BM_DownloadOverARunningProgram)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
