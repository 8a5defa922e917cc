// The kernel trace module that every driver of the device operating system carries: a
// level word read from the driver's trace parameters, one-line messages to the debug
// output gated by it, and an optional copy of each line into the system event log.
#pragma once

#include <kernel/IoManager.h>

#include <string>

inline constexpr ULONG TRC_ENTRY = 0x08;
inline constexpr ULONG TRC_ERROR = 0x10;
inline constexpr ULONG TRC_WARNING = 0x20;
inline constexpr ULONG TRC_INFO = 0x40;
inline constexpr ULONG TRC_DETAIL = 0x80;
// Module enable bits: the link-layer and slot controller shells ("**" tags), the transport
// driver's NT layer ("****T"); bit 31 copies every printed line into the event log.
inline constexpr ULONG TRC_LAYER2 = 0x20000000;
inline constexpr ULONG TRC_NT_LAYER = 0x40000000;
inline constexpr ULONG TRC_EVENT_LOG = 0x80000000;

// Reads "Level" of the key "TrcParams" below the driver's service path.
void TrcInit(const std::u16string& registryPath);
// Reads the level word from "Level" of an absolute key (a number text: 0x, 0o, 0b or
// decimal); anything else leaves 0.
void TrcReadLevel(const std::string& key);
// The driver and device objects that event-log entries name.
void TrcSetObjects(DRIVER_OBJECT* driver, DEVICE_OBJECT* device);
void TrcLock();
void TrcUnlock();
// Formats into the one shared buffer (151 characters at most); valid until TrcUnlock.
const char* TrcFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints "<tag>/<function>:<text>" and, with bit 31 of the level, logs it under the code
// of its lowest class bit. Before TrcInit it first reads the machine-wide level.
void TrcPrint(const char* function, ULONG classBits, const char* tag, const char* text);
NTSTATUS TrcWriteEventLog(DRIVER_OBJECT* driver, DEVICE_OBJECT* device, const std::u16string& text, NTSTATUS code);
ULONG trc_level();
void trc_set_level(ULONG level);

// The names the other drivers of the layer use.
inline void trc_driver_init(const std::u16string& registryPath)
{
    TrcInit(registryPath);
}
void trc_driver_print(const char* function, ULONG level, const char* tag, const char* file, int line,
                      const char* format, ...) __attribute__((format(printf, 6, 7)));

// A trace line of a driver that also tests the layer-2 module bit.
#define SBUS_TRACE(level, tag, function, ...)                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_LAYER2) != 0)                                           \
            trc_driver_print(function, level, tag, __FILE__, __LINE__, __VA_ARGS__);                                   \
    } while (0)
