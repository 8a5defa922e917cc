// Fuzz target: the readers of the device layer's answers never read outside what came, and
// an accepted answer's data lie inside it.
#include "DosBlock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const dosrb::Reply reply = dosrb::ParseReply(data, size);
    if (reply.valid && (size < static_cast<size_t>(dosrb::kHeaderSize) || reply.data + reply.dataLength != data + size))
        std::abort();
    WORD status = 0;
    BYTE code = 0;
    dosrb::ParseBusReport(data, size, &status, &code);
    volatile BYTE sink = 0;
    for (int address = -1; address <= dosrb::kLifeListStations; ++address)
    {
        BYTE station = 0;
        if (dosrb::LifeListStatus(data, size, address, &station))
            sink = static_cast<BYTE>(sink + station);
    }
    return 0;
}
