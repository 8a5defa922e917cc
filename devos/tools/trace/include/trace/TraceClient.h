// The user-mode trace client that every tool of the device-operating-system layer links:
// settings from the registry, four line layouts, filters, and the outputs (two rotating
// files, a shared ring buffer, the debug output, the outside trace engine).
#pragma once

#include <win/WinTypes.h>

#include <cstdarg>
#include <string>

// Level bits of a trace call and the group markers.
inline constexpr ULONG TRC_PA = 0x01;
inline constexpr ULONG TRC_PX = 0x02;
inline constexpr ULONG TRC_PE = 0x04;
inline constexpr ULONG TRC_FA = 0x08;
inline constexpr ULONG TRC_FR = 0x10;
inline constexpr ULONG TRC_FW = 0x20;
inline constexpr ULONG TRC_FM = 0x40;
inline constexpr ULONG TRC_FE = 0x80;

enum TrcFormat : int
{
    TRC_FORMAT_SHORT = 1,
    TRC_FORMAT_LONG = 2,
    TRC_FORMAT_TIME = 3,
    TRC_FORMAT_TEXT = 4,
};

enum TrcOutput : int
{
    TRC_OUT_VXD = 0,
    TRC_OUT_COM1 = 1,
    TRC_OUT_COM2 = 2,
    TRC_OUT_PIPE = 3,
    TRC_OUT_FILE = 4,
    TRC_OUT_SM = 5,
    TRC_OUT_DBG = 6,
    TRC_OUT_TRACEFORGE = 7,
};

// Event ids of trc_report_event.
inline constexpr DWORD TRC_EVENT_NO_ENGINE = 0xC0001400u;
inline constexpr DWORD TRC_EVENT_NO_ENGINE_FUNCTION = 0xC0001401u;
inline constexpr DWORD TRC_EVENT_ENGINE_REJECTED = 0x80001402u;

// The registry key (below HKEY_LOCAL_MACHINE) that the trace control panel writes.
inline constexpr const char* TRC_PARAMS_KEY = "SOFTWARE\\Halvren\\VARNE\\TrcParams";

// The program's trace id (at most 8 characters) that stands in every line; set once at
// start, before the first trace call. The default is "QNTRACE".
void trc_set_trace_id(const char* traceId);

void trc_init(LPSECURITY_ATTRIBUTES attributes);
void trc_init_module(LPSECURITY_ATTRIBUTES attributes, const char* valueName);
int trc_lock();
void trc_unlock();
const char* trc_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trc_write(const char* function, ULONG level, const char* module, LONG code, LONG subcode, const char* sourceFile,
               int line, const char* message);
void trc_hex_dump(const char* function, ULONG level, const char* module, LONG code, LONG subcode,
                  const char* sourceFile, int line, const BYTE* data, int length, int bytesPerLine);
void trc_settings_changed();
void trc_close();
void trc_report_event(WORD type, DWORD eventId, WORD textCount, const char* text1, const char* text2,
                      const char* text3);

// The test a trace site makes before it formats anything: the level mask lets the call
// through, or the settings changed since this process last read them.
bool trc_should_trace(ULONG level);
// The settings in force for this process (read-only views for the tools and their tests).
ULONG trc_level_mask();
ULONG trc_module_level();
int trc_current_format();
int trc_current_output();
int trc_current_file_number();
// The base name of the two trace files ("<folder>/<name>"; the files add "1.TRC", "2.TRC").
std::string trc_file_base_name();

// The folder of this user's trace files and shared trace objects, created private (0700)
// on first use: $ZEL_TRACE_DIR, else $XDG_STATE_HOME/zelkor/trace, else
// ~/.local/state/zelkor/trace. Empty when it cannot be made private.
std::string trc_private_folder();
// The installation root of the outside components ($ZEL_PROGRAM_FILES, else /opt/zelkor):
// where the trace engine library is looked for, by absolute path only.
std::string trc_program_files_folder();

// The trace site: test, lock, format, write, unlock.
#define QN_TRACE(level, module, function, ...)                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        if (trc_should_trace(level))                                                                                   \
        {                                                                                                              \
            trc_lock();                                                                                                \
            trc_write(function, level, module, 0, 0, __FILE__, __LINE__, trc_format(__VA_ARGS__));                     \
            trc_unlock();                                                                                              \
        }                                                                                                              \
    } while (0)
