// The protocol server's speed: a 64 KB block download through the in-process simulated
// controller, and the read planner over 1,000 scattered items.
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CReadPlan.h"
#include "CommRegistry.h"
#include "PduJob.h"

#include <PlcSim/CSimController.h>
#include <PlcSim/CSimTransport.h>

#include <win/TaskMem.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace
{

void Download64K(benchmark::State& state)
{
    // The shared pointer is copied into the transport creator below, so the controller lives as
    // long as either this function or the stored creator holds it.
    auto plc = std::make_shared<CSimController>();
    plc->SetPDUSize(static_cast<int>(state.range(0)));
    CComPtr<ICommZelL7> server;
    ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&server));
    // The creator is set through the concrete class, hence the cast from the interface pointer; it
    // ties each transport it makes to this one controller.
    static_cast<CCommZelL7*>(server.p)->SetTransportCreator([plc](REFCLSID, ICommZelL4** pp)
                                                            { return CSimTransport::Create(plc, pp); });
    // The same name as the LogNames key that main writes before the benchmarks run.
    server->SetAccessPointByName(u"SIM");
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 2;
    std::vector<BYTE> block(65536);
    // The cast keeps the low byte, so the pattern repeats every 256 bytes: i = 37 gives 259,
    // stored as 3.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 7);
    for (auto _ : state)
    {
        const HRESULT hr = server->DownloadBlock(dest, eCOMMZel_BLOCK_TYPE_OB, 1, block.data(), 65536);
        if (hr != S_OK)
            state.SkipWithError("download failed");
        // One controller serves all the passes, so its journal is emptied in each of them; this
        // call is inside the measured time.
        plc->ClearJournal();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536);
}
BENCHMARK(Download64K)->Arg(240)->Arg(960)->Unit(benchmark::kMillisecond);

void PlanScatteredReads(benchmark::State& state)
{
    // 1,000 items scattered over V, M, I, Q, AQ and the timers and counters.
    std::mt19937 random(42);
    std::vector<sCOMMZel_MEM_STRUCT> items(1000);
    // 132 fills three of the nine places, so about a third of the items fall there and about a
    // ninth in each other area.
    const DWORD areas[] = {132, 132, 132, 131, 129, 130, 7, 31, 30};
    for (auto& item : items)
    {
        item = sCOMMZel_MEM_STRUCT{};
        const DWORD area = areas[random() % 9];
        item.m_sAddress.m_dwMemoryArea = area;
        // Areas 7, 31 and 30 fix the type; the others draw one from 1 to 8.
        item.m_sAddress.m_eMemType = area == 7    ? 4
                                     : area == 31 ? 31
                                     : area == 30 ? 30
                                                  : static_cast<LONG>(1 + random() % 8);
        item.m_sAddress.m_nByteOffset = static_cast<LONG>(random() % (area == 132 ? 10000 : 250));
        item.m_sAddress.m_nBitOffset = static_cast<LONG>(random() % 8);
        item.m_nNumberOfAddr = static_cast<LONG>(1 + random() % 4);
    }
    int jobs = 0;
    for (auto _ : state)
    {
        CReadPlan plan;
        plan.Plan(items.data(), static_cast<int>(items.size()));
        plan.SetPDUSize(236);
        BYTE job[kPduBufferSize];
        BOOL more = TRUE;
        // Reset in each pass, so the counter reported at the end is that of one pass and not a
        // sum.
        jobs = 0;
        while (more)
        {
            int length = 0;
            plan.FillNextJob(&more, job, &length);
            // An empty job ends the loop even while more is still set.
            if (length == 0)
                break;
            ++jobs;
            // The controller's answer: every request answered with zero bytes of its size.
            BYTE answer[kPduBufferSize] = {};
            int at = 14;
            for (int i = 0; i < job[11]; ++i)
            {
                // job[11] holds the number of requests, and each takes 12 bytes from offset 12 on.
                const BYTE* item = job + 12 + 12 * i;
                const bool element = item[8] >= 30 && item[8] <= 32;
                const int size = item[3] == 4 ? 2 : item[3] == 30 ? 3 : item[3] == 31 ? 5 : 1;
                const int bytes = size * ((item[4] << 8) | item[5]);
                answer[at] = 0xFF;
                answer[at + 1] = element ? 9 : 4;
                // The length field counts bytes for element items and bits for the rest: three
                // 2-byte values are 6 bytes, written as 6 or as 48, high byte first.
                const int field = element ? bytes : bytes * 8;
                answer[at + 2] = static_cast<BYTE>(field >> 8);
                answer[at + 3] = static_cast<BYTE>(field);
                // Four bytes of head, the data, and a fill byte after an odd length: 3 data bytes
                // move at by 8.
                at += 4 + bytes + (bytes % 2);
            }
            plan.TakeResponse(answer, at);
        }
        plan.CollectResults(items.data(), static_cast<int>(items.size()));
        for (auto& item : items)
        {
            // The collected data belongs to the caller. It is freed and the pointer nulled because
            // the next pass uses the same items.
            CoTaskMemFree(item.m_pData);
            item.m_pData = nullptr;
        }
        benchmark::DoNotOptimize(jobs);
    }
    state.counters["jobs"] = jobs;
}
BENCHMARK(PlanScatteredReads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A writable array, since mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/zel-bench-l7-XXXXXX";
    if (mkdtemp(folder) != nullptr)
        setenv("ZEL_REGISTRY_DIR", folder, 1);
    // SIM leads to the device SIMTCP, whose DeviceID is set next. Both are written after
    // ZEL_REGISTRY_DIR is set, so that they go to this run's folder.
    commreg::WriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\LogNames\\SIM", "LogDevice", "SIMTCP");
    CDeviceConfig::SetValue("SIMTCP", "DeviceID", "MSTCP");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The settings folder of this run goes with it.
    std::error_code ignored;
    // With the error code argument a failed removal is reported there instead of thrown, and the
    // exit status stays 0.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
