// Every fuzz target starts with the debug output silenced: the trace line that each refused
// input writes would drown the fuzzer's own output and slow it down many times over.
#include <win/DebugOutput.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ZelSetDebugOutputHook([](const char*) {});
    return 0;
}
