// The kernel trace module: one level word, one format buffer and the output, under one
// spin lock.
#include <ktrace/KTrace.h>

#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/KeSync.h>
#include <win/DebugOutput.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr NTSTATUS kEventCodes[9] = {
    static_cast<NTSTATUS>(0x40070001u), static_cast<NTSTATUS>(0xC0070002u), static_cast<NTSTATUS>(0x40070003u),
    static_cast<NTSTATUS>(0x40070004u), static_cast<NTSTATUS>(0xC0070005u), static_cast<NTSTATUS>(0x80070006u),
    static_cast<NTSTATUS>(0x40070007u), static_cast<NTSTATUS>(0x40070008u), 0};
constexpr NTSTATUS STATUS_DRIVER_INTERNAL_ERROR = static_cast<NTSTATUS>(0xC0000183u);

std::atomic<ULONG> g_level{0xFFFFFFFFu};
std::atomic<bool> g_initialised{false};
char g_buffer[152];
KSPIN_LOCK g_traceLock;
KIRQL g_savedIrql = PASSIVE_LEVEL;
DRIVER_OBJECT* g_driver = nullptr;
DEVICE_OBJECT* g_device = nullptr;

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// A number text with its base taken from the prefix; false when it is not a number.
bool ParseLevel(const std::string& text, ULONG* value)
{
    int base = 10;
    size_t start = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16, start = 2;
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'o' || text[1] == 'O'))
        base = 8, start = 2;
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        base = 2, start = 2;
    if (start >= text.size())
        return false;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str() + start, &end, base);
    if (end == text.c_str() + start || *end != 0)
        return false;
    *value = static_cast<ULONG>(parsed);
    return true;
}
} // namespace

void TrcReadLevel(const std::string& key)
{
    g_level = 0;
    g_initialised = true;
    std::u16string text;
    ULONG level = 0;
    if (!NT_SUCCESS(KhRegQueryString(key, "Level", &text)) || text.size() > 31 || !ParseLevel(Narrow(text), &level))
        return;
    g_level = level;
}

void TrcInit(const std::u16string& registryPath)
{
    TrcReadLevel(Narrow(registryPath) + "\\TrcParams");
}

void TrcSetObjects(DRIVER_OBJECT* driver, DEVICE_OBJECT* device)
{
    g_driver = driver;
    g_device = device;
}

ULONG trc_level()
{
    if (!g_initialised)
        TrcReadLevel("\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\TrcParams");
    return g_level;
}

void trc_set_level(ULONG level)
{
    g_level = level;
    g_initialised = true;
}

void TrcLock()
{
    KIRQL irql;
    KeAcquireSpinLock(&g_traceLock, &irql);
    g_savedIrql = irql;
}

void TrcUnlock()
{
    KeReleaseSpinLock(&g_traceLock, g_savedIrql);
}

const char* TrcFormat(const char* format, ...)
{
    g_buffer[0] = 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_buffer, sizeof(g_buffer), format, args);
    va_end(args);
    return g_buffer;
}

void TrcPrint(const char* function, ULONG classBits, const char* tag, const char* text)
{
    if (!g_initialised)
    {
        TrcReadLevel("\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\TrcParams");
        if ((g_level & classBits & 0x00FFFFFFu) == 0)
            return;
    }
    char line[256];
    std::snprintf(line, sizeof(line), "%s/%s:%s\n", tag, function, text);
    OutputDebugStringA(line);
    // The trace lock holds the level at dispatch; the check is for the level the line came from.
    if ((g_level & TRC_EVENT_LOG) == 0 || g_savedIrql > DISPATCH_LEVEL)
        return;
    const ULONG classes = classBits & 0x1FFu;
    if (classes == 0)
        return;
    int lowest = 0;
    while ((classes & (1u << lowest)) == 0)
        ++lowest;
    if (kEventCodes[lowest] == 0)
        return;
    std::u16string wide;
    for (const char* c = text; *c != 0; ++c)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    TrcWriteEventLog(g_driver, g_device, wide, kEventCodes[lowest]);
}

NTSTATUS TrcWriteEventLog(DRIVER_OBJECT*, DEVICE_OBJECT*, const std::u16string& text, NTSTATUS code)
{
    // The size is computed in full and capped at the largest entry; the text is cut to fit
    // (the entry also carries one word of dump data).
    constexpr ULONG kFixed = ERROR_LOG_HEADER_SIZE + 4;
    const ULONG full = kFixed + static_cast<ULONG>(text.size()) * 2 + 2;
    const ULONG size = std::min(full, ERROR_LOG_MAXIMUM_SIZE);
    IO_ERROR_LOG_PACKET* entry = IoAllocateErrorLogEntry(size);
    if (entry == nullptr)
        return STATUS_DRIVER_INTERNAL_ERROR;
    entry->ErrorCode = code;
    entry->NumberOfStrings = 1;
    entry->StringOffset = static_cast<USHORT>(kFixed);
    const size_t characters = (size - kFixed - 2) / 2;
    for (size_t i = 0; i < characters; ++i)
    {
        entry->data[4 + 2 * i] = static_cast<BYTE>(text[i] & 0xFF);
        entry->data[4 + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
    IoWriteErrorLogEntry(entry);
    return STATUS_SUCCESS;
}

void trc_driver_print(const char* function, ULONG level, const char* tag, const char*, int, const char* format, ...)
{
    if ((trc_level() & level) == 0)
        return;
    TrcLock();
    g_buffer[0] = 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_buffer, sizeof(g_buffer), format, args);
    va_end(args);
    TrcPrint(function, level, tag, g_buffer);
    TrcUnlock();
}
