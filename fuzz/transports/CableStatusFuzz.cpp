// Fuzz target: the intelligent cable's verdict on a received message. Only a six-byte
// disconnect message with an error code is a failure, and then one of the codes that say
// what was lost; every other message passes.
#include "BrightMessages.h"
#include "CBrightcord.h"

#include <cstdlib>
#include <vector>

namespace
{

class CCableUnderTest final : public CBrightcord
{
public:
    using CBrightcord::CheckRCVBuffer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<BYTE> message(data, data + size);
    CComPtr<ICommZelL4> holder;
    auto* cable = new CCableUnderTest();
    holder = static_cast<ICommZelL4*>(cable);
    const HRESULT hr = cable->CheckRCVBuffer(message);
    const bool error = size == 6 && data[2] == bright::kDisconnect && (data[4] & 0x0F) != 0;
    if (!error && hr != S_OK)
        std::abort();
    if (error && hr != eCOMMZel_ERROR_NO_CONNECTION && hr != eCOMMZel_ERROR_LOST_ALL_CONNECTIONS)
        std::abort();
    return 0;
}
