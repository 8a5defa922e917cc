// Fuzz target: octets on the cable driver's line, as other stations and masters (or noise)
// put them there, while the token protocol awaits the answer to a probe and a request. The
// first octet chooses the build (plain or multi-master) and the own address; the protocol must
// neither crash nor confirm a request more than once.
#include <ptplain/PtProtocol.h>
#include <ptplain/PtSerialLine.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

class CountingConfirm final : public IPtConfirm
{
public:
    void SendConfirmed(BYTE, const std::vector<BYTE>& data) override
    {
        if (data.size() > 255)
            std::abort();
        ++sends;
    }
    void StatusConfirmed(BYTE, BYTE) override { ++statuses; }

    std::atomic<int> sends{0};
    std::atomic<int> statuses{0};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CountingConfirm confirm;
    PtSerialLine line; // not opened: what the protocol sends goes nowhere
    PtProtocol protocol(line, confirm);
    line.SetSink(&protocol);
    PtSettings settings;
    settings.multiMaster = (data[0] & 0x80) != 0;
    settings.ts_adr = static_cast<BYTE>(data[0] & 0x0F);
    settings.highest_adr = 31;
    settings.retries = 1;
    if (!protocol.ProtocolStartup(settings))
        return 0;
    int probes = protocol.ProbeStation(2) ? 1 : 0;
    int requests = 0;
    for (std::size_t i = 1; i < size; ++i)
    {
        protocol.ByteReceived(data[i]);
        if (i == size / 2 && protocol.SendRequest(2, {0x01, 0x02, 0x03}))
            ++requests;
    }
    protocol.ProtocolHalt();
    // One confirmation a request at most.
    if (confirm.sends > requests || confirm.statuses > probes)
        std::abort();
    return 0;
}
