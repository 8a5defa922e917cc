// Every fuzz target starts with the debug output silenced: the trace line that each refused
// input writes would drown the fuzzer's own output and slow it down many times over. It is
// done at start-up (the libraries, and so the debug sink, are set up before the program's own
// objects), so that a target is free to define its own LLVMFuzzerInitialize.
#include <win/DebugOutput.h>

namespace
{

const bool g_bQuiet = []
{
    ZelSetDebugOutputHook([](const char*) {});
    return true;
}();

} // namespace
