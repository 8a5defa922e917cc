// The kernel trace module: one level word and one formatting buffer under a spin lock.
#include <ktrace/KTrace.h>

#include <kernel/KeRegistry.h>
#include <kernel/KeSync.h>
#include <win/DebugOutput.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<ULONG> g_level{0};
std::atomic<bool> g_initialised{false};
KSPIN_LOCK g_traceLock;
char g_buffer[512];

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

void ReadLevel(const std::string& key)
{
    std::u16string text;
    ULONG level = 0;
    if (NT_SUCCESS(KhRegQueryString(key, "Level", &text)))
        level = static_cast<ULONG>(std::strtoul(Narrow(text).c_str(), nullptr, 0));
    g_level = level;
    g_initialised = true;
}
} // namespace

void trc_driver_init(const std::u16string& registryPath) { ReadLevel(Narrow(registryPath) + "\\TrcParams"); }

ULONG trc_level()
{
    if (!g_initialised)
        ReadLevel("\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\TrcParams");
    return g_level;
}

void trc_set_level(ULONG level)
{
    g_level = level;
    g_initialised = true;
}

void trc_driver_print(const char* function, ULONG level, const char* tag, const char*, int, const char* format, ...)
{
    if ((trc_level() & level) == 0)
        return;
    KIRQL irql;
    KeAcquireSpinLock(&g_traceLock, &irql);
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_buffer, sizeof(g_buffer), format, args);
    va_end(args);
    char line[640];
    std::snprintf(line, sizeof(line), "%s/%s:%s\n", tag, function, g_buffer);
    KeReleaseSpinLock(&g_traceLock, irql);
    OutputDebugStringA(line);
}
