// The download of the largest program over the PC/Tarvic cable's link layer, on a line paced
// at 9.6, 19.2 and 187.5 kbit/s: the program block that fills the program memory of the
// largest controller (24576 bytes of code), the data block that fills the rest of its block
// memory (51200 bytes) and the system block, downloaded by the protocol server to a station
// peer on a pseudo-terminal that takes and sends its characters no faster than the rate.
// Reported beside the time: the wire time of the bytes that went over the line both ways
// (11 bits a character), the time against it, and the round trips (frames the master sent).
// The second argument is the station: 1 answers its jobs and the master's answers at once, as
// a controller does when it has the answer ready; 0 acknowledges each first and hands the
// answer or its next request to the master's poll.
#include "CApi.h"
#include "CCommSettings.h"
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CommRegistry.h"

#include <LinkStation/CLinkStation.h>

#include <serial/SerialPort.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The cable's link layer at a rate of the bus: the plain cable opens its port at the rates
// of a PC's serial port only, so this one opens the pseudo-terminal itself and gives the link
// layer the rate code the benchmark runs at (the answer deadlines and the idle time between
// frames follow from it).
class PacedCable final : public CApi
{
public:
    explicit PacedCable(LONG baudCode) : CApi("CApi"), m_baudCode(baudCode) {}
    ~PacedCable() override { StopAll(); }
    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override
    {
        if (pAPData == nullptr)
            return E_POINTER;
        int error = 0;
        auto port = serial::OpenPort(serial::PortPath(pAPData->m_nComPort), &error);
        if (port == nullptr || !port->Configure({9600, serial::Parity::Even, 8, 1}))
            return eCOMMZel_ERROR_NOTOPEN;
        sCOMMZel_AP_DATA record = *pAPData;
        record.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(m_baudCode);
        return OpenOnPort(std::move(port), record);
    }

private:
    LONG m_baudCode;
};

std::vector<BYTE> BlockImage(BYTE kind, int bodySize, BYTE seed)
{
    std::vector<BYTE> image(36 + static_cast<size_t>(bodySize), 0);
    image[0] = 0x70;
    image[1] = kind;
    const DWORD length = static_cast<DWORD>(image.size());
    image[8] = static_cast<BYTE>(length >> 24);
    image[9] = static_cast<BYTE>(length >> 16);
    image[10] = static_cast<BYTE>(length >> 8);
    image[11] = static_cast<BYTE>(length);
    for (size_t i = 36; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(seed + i * 7);
    return image;
}

void DownloadLargestProgram(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const LONG baudCode = rate == 9600 ? 0 : rate == 19200 ? 2 : 4;
    CLinkStation station({2});
    station.SetMasterMaster(true);
    const bool atOnce = state.range(1) != 0;
    station.SetBusyPolls(atOnce ? 0 : 1);
    station.SetAsksAtOnce(atOnce);
    station.SetLineRate(rate);
    station.Configure(2, [](CSimController& plc) { plc.SetPDUSize(240); });
    serial::SetPortPath(7, station.DevicePath());
    const std::string names = std::string(kLogNamesKey) + "\\CABLE";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "PTYCABLE");
    CDeviceConfig::SetValue("PTYCABLE", "DeviceID", "*QNMA041");
    CDeviceConfig::SetValue("PTYCABLE", "Baudrate", "0");
    CDeviceConfig::SetValue("PTYCABLE", "ComPort", "7");
    // The settings as shipped (the quiet time among them), with a receive allowance that a
    // loaded machine's scheduling does not run out of.
    sCOMMZel_TIMEOUTS timeouts{};
    CCommSettings::ReadTimeouts(&timeouts);
    timeouts.RCV_Tarvic_SERIAL_CHAR_DELAY = 2000;
    CCommSettings::StoreTimeouts(timeouts);
    CComPtr<ICommZelL7> server;
    ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&server));
    PacedCable* cable = nullptr;
    static_cast<CCommZelL7*>(server.p)->SetTransportCreator(
        [&cable, baudCode](REFCLSID, ICommZelL4** pp)
        {
            cable = new PacedCable(baudCode);
            return cable->QueryInterface(ICommZelL4::iid, reinterpret_cast<void**>(pp));
        });
    server->SetAccessPointByName(u"CABLE");
    server->LockPort();
    server->UnlockPort();
    if (cable == nullptr)
    {
        state.SkipWithError("the link does not open");
        return;
    }
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 2;
    struct Block
    {
        eCOMMZel_BLOCK_TYPES type;
        int number;
        std::vector<BYTE> image;
    };
    std::vector<Block> program = {{eCOMMZel_BLOCK_TYPE_OB, 1, BlockImage(0x08, 24576, 1)},
                                  {eCOMMZel_BLOCK_TYPE_DB, 1, BlockImage(0x0A, 51200, 2)},
                                  {eCOMMZel_BLOCK_TYPE_SDB, 0, BlockImage(0x0B, 120, 3)}};
    double wire = 0, seconds = 0, frames = 0;
    for (auto _ : state)
    {
        const long bytesBefore = cable->Statistics().bytesSent + cable->Statistics().bytesReceived;
        const int framesBefore = cable->Statistics().framesSent;
        const auto start = std::chrono::steady_clock::now();
        for (Block& block : program)
            if (server->DownloadBlock(dest, block.type, block.number, block.image.data(),
                                      static_cast<int>(block.image.size())) != S_OK)
                state.SkipWithError("download failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long bytes = cable->Statistics().bytesSent + cable->Statistics().bytesReceived - bytesBefore;
        wire += static_cast<double>(bytes) * 11.0 / rate;
        frames += cable->Statistics().framesSent - framesBefore;
        station.Controller(2)->ClearJournal();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wire_s"] = wire / n;
    state.counters["time_per_wire"] = seconds / wire;
    state.counters["round_trips"] = frames / n;
    state.counters["retries"] = cable->Statistics().retries;
    server->CloseAllDevices();
    serial::SetPortPath(7, "");
}
BENCHMARK(DownloadLargestProgram)
    ->ArgsProduct({{9600, 19200, 187500}, {1, 0}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The benchmark's settings live in a registry folder of its own.
    char folder[] = "/tmp/zel-paced-bench-XXXXXX";
    if (::mkdtemp(folder) != nullptr)
        ::setenv("ZEL_REGISTRY_DIR", folder, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
