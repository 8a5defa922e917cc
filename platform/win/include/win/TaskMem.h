// The task allocator: memory handed across interfaces, freed by the receiver.
#pragma once

#include "win/WinTypes.h"

// Allocates size bytes (a valid block also for 0); null when memory is out.
LPVOID CoTaskMemAlloc(SIZE_T size);
// Resizes a block from CoTaskMemAlloc (null allocates); null on failure, the
// old block then stays valid.
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
// Frees a block from CoTaskMemAlloc; null is ignored.
void CoTaskMemFree(LPVOID block);
