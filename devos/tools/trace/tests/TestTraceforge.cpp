// A trace engine for the client's tests: it notes its calls in the file the test names.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Stands in for the trace engine and appends one line per call to a log, so a test can read back
// the order and the arguments. Write, command and close compare what they get with the expected
// handle, numbers and writer, and a mismatch puts a question mark after the call's name.
void Note(const char* text, const unsigned char* data = nullptr, int length = 0)
{
    FILE* log = std::fopen(std::getenv("ZEL_TEST_ENGINE_LOG"), "ab");
    if (log == nullptr)
        return;
    std::fputs(text, log);
    for (int i = 0; i < length; ++i)
        std::fprintf(log, " %02x", data[i]);
    std::fputc('\n', log);
    std::fclose(log);
}
int g_handle = 7;
} // namespace

extern "C" int TraceOpenA(const char* meta, const char* settings, const char* folder, int, const char* version,
                          void** handle)
{
    char text[1024];
    std::snprintf(text, sizeof(text), "open %s %s %s %s", meta, settings, folder, version);
    Note(text);
    *handle = &g_handle;
    // The variable's presence alone decides: even an empty value refuses the open. The handle is
    // set either way.
    return std::getenv("ZEL_TEST_ENGINE_REFUSE") != nullptr ? 1 : 0;
}

extern "C" int TraceWrite(void* handle, int, int, int one, const unsigned char* record, int length)
{
    Note(handle == &g_handle && one == 1 ? "write" : "write?", record, length);
    return 0;
}

extern "C" int TraceCommand(int command, const char16_t* writer)
{
    Note(command == 2 && writer[0] == u'Q' ? "command" : "command?");
    return 0;
}

extern "C" int TraceClose(void* handle)
{
    Note(handle == &g_handle ? "close" : "close?");
    return 0;
}
