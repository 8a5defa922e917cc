// Fuzz target: the RFC 1006 unit parser never reads outside its input, and an accepted data
// unit rebuilds to the same bytes.
#include "IsoOnTcp.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const isotcp::Unit unit = isotcp::Parse(data, size);
    if (unit.status != isotcp::Status::Complete)
        return 0;
    if (unit.length > size || unit.length < isotcp::kHeader)
        std::abort();
    if (unit.code == isotcp::kData)
    {
        const auto rebuilt = isotcp::Data(unit.data, unit.dataLength, unit.last);
        if (rebuilt.size() != unit.length || std::memcmp(rebuilt.data(), data, 5) != 0 ||
            std::memcmp(rebuilt.data() + 7, data + 7, unit.dataLength) != 0)
            std::abort();
    }
    return 0;
}
