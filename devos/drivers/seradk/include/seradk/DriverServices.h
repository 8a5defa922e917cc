// The operating-system services of the serial adapter driver's shell: registry access of the
// logical device key and the text and memory routines the configuration reader uses.
#pragma once

#include <kernel/KeTypes.h>

#include <string>

namespace seradk
{
// Logical device names are limited to this many characters.
inline constexpr size_t LOGDEVICE_NAME_MAX = 259;

// Builds the path of the logical device's key and checks it: 0 it exists, 1 not (a name that
// is empty, too long or could leave the logical-device tree counts as missing). The path is
// kept for the reads that follow.
int open_logdevice_key(const std::u16string& logicalDevice);
// Reads a value of the key last built by open_logdevice_key as 8-bit text into a zeroed
// buffer: 0 read (cut to size - 1 characters, so it stays terminated), 1 the key or the
// value is missing or the value is empty, 2 the read cannot be done (no buffer).
int read_registry(const char* valueName, char* buffer, ULONG size);
// Lets the key go; nothing is held open between reads.
void close_registry();
// Converts 8-bit text to UTF-16: STATUS_SUCCESS, or STATUS_INVALID_PARAMETER without text.
NTSTATUS ansi_to_unicode(std::u16string* destination, const char* text);
// 0 when both texts are equal ignoring the case of ASCII letters, else not 0.
int compare_text_nocase(const char* a, const char* b);
// The decimal value the text starts with, 0 when it starts with no digit.
ULONG text_to_int(const char* text);
} // namespace seradk
