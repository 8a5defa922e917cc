// The debug-output sink: where trace lines written with OutputDebugStringA go.
#pragma once

#include "win/WinTypes.h"

#include <functional>

// Writes the text to the debug sink, as one write. The sink is chosen by the
// environment variable ZEL_DEBUG_OUTPUT on every call: unset, empty or "-"
// means stderr, "off" discards, any other value names a file that the text is
// appended to. A null text writes nothing. Thread-safe.
void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCSTR text) { OutputDebugStringA(text); }

// Test hook: while a hook is set, every text goes to the hook instead of the
// sink, one call per OutputDebugStringA, serialised. An empty function removes
// the hook. Returns the hook that was set before.
using ZelDebugOutputHook = std::function<void(const char*)>;
ZelDebugOutputHook ZelSetDebugOutputHook(ZelDebugOutputHook hook);
