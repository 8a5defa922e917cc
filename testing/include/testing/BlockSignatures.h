// BlockSignatures: the signature server for the block builder's tests, fuzz target and
// benchmark: the server library registered, with the shipped signatures beside it.
#pragma once

#include <win/WinTypes.h>

// Registers the server library (once per process; the first result is returned again).
HRESULT UseBlockSignatures(const char* signserverLibrary);
