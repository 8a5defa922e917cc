// The low memory arena: memory whose addresses fit in the 32-bit address fields that
// request blocks and the hardware hold. A 32-bit address turns back into a pointer only
// when it lies inside a block the arena handed out, so a field filled by a caller can
// never point anywhere else.
#pragma once

#include <win/WinTypes.h>

#include <cstddef>

namespace LowMemoryArena
{
// A zeroed block of at least bytes, or null when the arena is full.
void* Allocate(std::size_t bytes);
void Free(void* block);
// The 32-bit address of a pointer into an arena block (0 for null or anything outside).
ULONG Address32(const void* pointer);
// The pointer for a 32-bit address, or null when it does not lie inside a live block with
// at least bytes from it to the block's end.
void* Pointer(ULONG address, std::size_t bytes = 1);
// Blocks handed out and not freed.
std::size_t LiveBlocks();
} // namespace LowMemoryArena
