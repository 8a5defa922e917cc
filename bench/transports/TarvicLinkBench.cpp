// The Tarvic link's cost: a 64 KB block downloaded by the protocol server through the link
// layer to a station peer on a pseudo-terminal. Reported beside the time: the bytes on the
// wire (both directions) per payload byte and the round trips (frames sent), and the least
// the frame formats allow: one SD2 request answered at once by one SD2 response per PDU.
// Two stations: one that acknowledges each job and each answer first and hands its answer or
// its next request to the poll (argument 0), and one that answers at once (argument 1).
#include "CApi.h"
#include "CCommSettings.h"
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CommRegistry.h"

#include <LinkStation/CLinkStation.h>

#include <serial/SerialPort.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

void Download64KOnPty(benchmark::State& state)
{
    CLinkStation station({2});
    station.SetMasterMaster(true);
    if (state.range(0) != 0)
    {
        station.SetBusyPolls(0);
        station.SetAsksAtOnce(true);
    }
    station.Configure(2, [](CSimController& plc) { plc.SetPDUSize(240); });
    serial::SetPortPath(7, station.DevicePath());
    const std::string names = std::string(kLogNamesKey) + "\\CABLE";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "PTYCABLE");
    CDeviceConfig::SetValue("PTYCABLE", "DeviceID", "MSTCP");
    CDeviceConfig::SetValue("PTYCABLE", "Baudrate", "102");
    CDeviceConfig::SetValue("PTYCABLE", "ComPort", "7");
    sCOMMZel_TIMEOUTS timeouts{};
    CCommSettings::ReadTimeouts(&timeouts);
    // The quiet time as shipped: the frames of the download follow the station's answers.
    timeouts.RCV_Tarvic_SERIAL_CHAR_DELAY = 2000;
    CCommSettings::StoreTimeouts(timeouts);
    CComPtr<ICommZelL7> server;
    ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&server));
    CApiCable* cable = nullptr;
    static_cast<CCommZelL7*>(server.p)->SetTransportCreator(
        [&cable](REFCLSID, ICommZelL4** pp)
        {
            cable = new CApiCable();
            return cable->QueryInterface(ICommZelL4::iid, reinterpret_cast<void**>(pp));
        });
    server->SetAccessPointByName(u"CABLE");
    server->LockPort();
    server->UnlockPort();
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 2;
    std::vector<BYTE> block(65536);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 7);
    long wire = 0, frames = 0;
    for (auto _ : state)
    {
        const long before = cable->Statistics().bytesSent + cable->Statistics().bytesReceived;
        const int framesBefore = cable->Statistics().framesSent;
        if (server->DownloadBlock(dest, eCOMMZel_BLOCK_TYPE_SDB, 1, block.data(), 65536) != S_OK)
            state.SkipWithError("download failed");
        wire = cable->Statistics().bytesSent + cable->Statistics().bytesReceived - before;
        frames = cable->Statistics().framesSent - framesBefore;
        station.Controller(2)->ClearJournal();
    }
    // The least: 218 payload bytes a segment PDU (PDU size 240), one request and one
    // response frame a PDU. The segment PDU has an 18-byte head, the response one of 12.
    const double segments = (65536 + 217) / 218;
    const double least = segments * ((18 + 218 + 9) + (12 + 9));
    state.counters["wire_per_byte"] = static_cast<double>(wire) / 65536.0;
    state.counters["round_trips"] = static_cast<double>(frames);
    state.counters["least_wire_per_byte"] = least / 65536.0;
    state.counters["least_round_trips"] = segments;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536);
    server->CloseAllDevices();
}
BENCHMARK(Download64KOnPty)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // The benchmark's settings live in a registry folder of its own.
    char folder[] = "/tmp/zel-transport-bench-XXXXXX";
    if (::mkdtemp(folder) != nullptr)
        ::setenv("ZEL_REGISTRY_DIR", folder, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The settings folder of this run goes with it.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
