// The debug-output sink: where trace lines written with OutputDebugStringA go.
#pragma once

#include "win/WinTypes.h"

#include <functional>

// Writes the text to the debug sink, as one write. The sink is chosen by the
// environment variable ZEL_DEBUG_OUTPUT on every call: unset, empty or "off"
// discards (a user's terminal stays quiet), "-" or "stderr" means stderr, any
// other value names a file that the text is appended to. A null text writes
// nothing. Thread-safe.
void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCSTR text)
{
    OutputDebugStringA(text);
}

// The model's trace of the status codes its steps throw ("Throw!!!! STATUSCODE ..."): an
// ordinary run meets many codes that are handled, so the trace goes to the debug sink only
// when the user asks for it with the environment variable ZEL_MODEL_TRACE (any value but
// empty or "0"). A test hook, like a debugger, receives it always.
void ZelModelTraceA(LPCSTR text);
bool ZelModelTraceWanted();

// Test hook: while a hook is set, every text goes to the hook instead of the
// sink, one call per OutputDebugStringA, serialised. An empty function removes
// the hook. Returns the hook that was set before.
using ZelDebugOutputHook = std::function<void(const char*)>;
ZelDebugOutputHook ZelSetDebugOutputHook(ZelDebugOutputHook hook);
