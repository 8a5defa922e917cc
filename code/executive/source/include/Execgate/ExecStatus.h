// The executive interface's status filter and the codes the executive produces itself.
//
// Every exported function hands its verb's status through FilterStatus: internal errors
// (customer bit and both severity bits set, 0xE0000000 and above) are traced and thrown on to
// the main program; every other code is returned.
#pragma once

#include <Ifaceset/object/StatusCode.h>
#include <win/WinTypes.h>

// The language of the program, or the object kind of an id, is not one the function serves.
inline constexpr LONG EXEC_KIND_NOT_SERVED = ZelResult(0xE0000AF0);
// A required output or text pointer is null (network grid family, the online text functions).
inline constexpr LONG EXEC_NULL_OUTPUT = ZelResult(0xE0000AF1);
// A required record pointer of an online function is null.
inline constexpr LONG EXEC_NULL_RECORD = ZelResult(0xE0000AFB);
// A required pointer argument of a project function is null.
inline constexpr LONG EXEC_NULL_ARGUMENT = ZelResult(0xE0000AFF);
// A caller's text buffer cannot hold the whole text and its terminating zero; the buffer holds
// as much of the text as fits, terminated.
inline constexpr LONG EXEC_BUFFER_TOO_SMALL = ZelResult(0xA0000AF9);
// The service layer does not offer the verb behind this function yet.
inline constexpr LONG EXEC_VERB_NOT_SERVED = E_NOTIMPL;

// The line and file that the filter's trace line names: the executive's global definitions.
inline constexpr int EXEC_FILTER_LINE = 20;
inline constexpr const char* EXEC_FILTER_FILE = "code/executive/source/globaldefs";

// Returns the status, or writes the trace line and throws it when it is an internal error.
long FilterStatus(const long& status);

// True for the codes that FilterStatus throws.
constexpr bool IsInternalStatus(long status)
{
    return (status & 0x20000000L) != 0 && (status & ZelResult(0xC0000000)) == ZelResult(0xC0000000);
}
