// LinkeighthostSim: the host process over the simulated controller, for the tests of the
// host and its clients. Every access point's connection server talks to one simulated
// controller held in this process. ZEL_SIM_DELAY_MS slows each of its answers;
// ZEL_HOST_IDLE_MS sets how long the host stays without clients; ZEL_SIM_ASI
// ("status,control,input,output") puts an AS-Interface master behind the process image;
// ZEL_SIM_EXE_STATUS gives the controller that many bytes of program status (9, 10, ...);
// ZEL_SIM_IP_CHOICE ("address,local TSAP,remote TSAP") is what the IP address browser's user
// confirms. The path of serial port 1 that this host takes from its environment
// (ZEL_SERIAL_PORT_1) stands in V memory from VB0: a client reads there whose host it reached.
#include "CCommZelHostThrd.h"
#include <testing/CommZelFixture.h>

#include <PlcSim/CSimAsiMaster.h>

#include <win/Sync.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    CCommZelHostThrd::Options options;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--socket")
            options.socketPath = argv[++i];
    if (options.socketPath.empty())
        return 2;
    const char* idle = std::getenv("ZEL_HOST_IDLE_MS");
    options.idleMs = idle != nullptr ? std::atoi(idle) : 300;
    auto plc = std::make_shared<CSimController>();
    if (const char* delay = std::getenv("ZEL_SIM_DELAY_MS"))
        plc->SetDelayMs(std::atoi(delay));
    if (const char* status = std::getenv("ZEL_SIM_EXE_STATUS"))
    {
        std::vector<BYTE> bytes(static_cast<size_t>(std::max(0, std::atoi(status))));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<BYTE>(9 + i);
        plc->SetExecutionStatus(bytes);
    }
    if (const char* choice = std::getenv("ZEL_SIM_IP_CHOICE"))
    {
        const std::string text = choice;
        const size_t first = text.find(','), second = text.find(',', first + 1);
        if (first != std::string::npos && second != std::string::npos)
        {
            CCommZel::IPAddressChoice chosen;
            chosen.ipAddress = static_cast<DWORD>(std::strtoul(text.substr(0, first).c_str(), nullptr, 0));
            chosen.localTsap = text.substr(first + 1, second - first - 1);
            chosen.remoteTsap = text.substr(second + 1);
            CCommZel::SetIPAddressBrowser([chosen](LONG, LONG, bool, CCommZel::IPAddressChoice* out)
                                          { return *out = chosen, true; });
        }
    }
    if (const char* port = std::getenv("ZEL_SERIAL_PORT_1"); port != nullptr && *port != '\0')
    {
        std::vector<BYTE>& v = plc->Area(eCOMMZel_MEM_AREA_V);
        const std::string path = port;
        if (v.size() < path.size())
            v.resize(path.size());
        std::copy(path.begin(), path.end(), v.begin());
    }
    std::unique_ptr<CSimAsiMaster> master;
    if (const char* asi = std::getenv("ZEL_SIM_ASI"))
    {
        int at[4] = {};
        if (std::sscanf(asi, "%d,%d,%d,%d", &at[0], &at[1], &at[2], &at[3]) == 4)
            master = std::make_unique<CSimAsiMaster>(*plc, at[0], at[1], at[2], at[3]);
    }
    UseSimulatedController(plc);
    // No device feature server here: the services take the answers for a controller
    // without a feature record, whatever the machine has registered.
    CCommZel::SetFeatureServerFactory([](IDeviceZelFeatureServer**) { return E_NOINTERFACE; });
    options.creator = [](ICommZel** pp)
    { return ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(pp)); };
    HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CCommZelHostSignals signals(quit);
    HRESULT hr = S_OK;
    {
        CCommZelHostThrd server(options);
        server.SetEvents(quit, nullptr);
        hr = server.Run();
    }
    CloseHandle(quit);
    CCommZel::SetProtocolServerFactory(nullptr);
    CCommZel::SetFeatureServerFactory(nullptr);
    CCommZel::SetIPAddressBrowser(nullptr);
    return FAILED(hr) ? 1 : 0;
}
