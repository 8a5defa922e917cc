// The kernel trace module that every driver of the device operating system carries: a
// level word read from the driver's trace parameters, and trace lines written to the
// debug output when their level bit is set.
#pragma once

#include <kernel/KeTypes.h>

#include <string>

inline constexpr ULONG TRC_ERROR = 0x10;
inline constexpr ULONG TRC_WARNING = 0x20;
inline constexpr ULONG TRC_INFO = 0x40;
inline constexpr ULONG TRC_DETAIL = 0x80;
// The module enable bit that the softbus and slot controller drivers test beside a level bit.
inline constexpr ULONG TRC_LAYER2 = 0x20000000;

// Reads "Level" of the key "\TrcParams" below the driver's service path (a number text,
// base 0); a missing value leaves the level 0.
void trc_driver_init(const std::u16string& registryPath);
ULONG trc_level();
void trc_set_level(ULONG level);
// Writes "<tag>/<function>:<message>\n" to the debug output when the level bit is set.
void trc_driver_print(const char* function, ULONG level, const char* tag, const char* file, int line,
                      const char* format, ...) __attribute__((format(printf, 6, 7)));

// A trace line of a driver that also tests the layer-2 module bit.
#define SBUS_TRACE(level, tag, function, ...)                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_LAYER2) != 0)                                           \
            trc_driver_print(function, level, tag, __FILE__, __LINE__, __VA_ARGS__);                                   \
    } while (0)
