// Fuzz target: one request of the installer pipe service as a client sends it. Whatever the
// bytes, the service answers with its five-byte answer or not at all, and a refused caller's
// request runs nothing.
#include <ifservice/CSrvPipe.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    int calls = 0;
    IfsettoolApi api;
    // A request without its service name passes a null name on, as the library expects.
    api.NT_ServiceInstall = [&calls](const char* name)
    {
        if (name != nullptr && std::string(name).size() > 259)
            std::abort();
        ++calls;
        return 0L;
    };
    api.NT_ServicesUpdateLinks = [&calls]
    {
        ++calls;
        return 0L;
    };
    CSrvPipe pipe("fuzz-pipe-not-created", api);
    for (const bool accepted : {true, false})
    {
        calls = 0;
        std::vector<BYTE> answer;
        const CSrvPipe::Reply reply = pipe.HandleRequest(data, size, accepted, &answer);
        if (reply == CSrvPipe::Reply::Answer && answer.size() != 5)
            std::abort();
        if (reply != CSrvPipe::Reply::Answer && !answer.empty())
            std::abort();
        if (!accepted && calls != 0)
            std::abort();
    }
    return 0;
}
