// The transport driver's memory services: pool memory counted while it is held.
#pragma once

#include <win/WinTypes.h>

#include <new>

// Memory of the transport library: pool memory with the tag "Wdm " (pageable memory comes
// from the non-paged pool while any trace bit is set), counted while it is held.
void* OsMallocPagable(ULONG length);
void* OsMallocNonPagable(ULONG length);
void OsFree(void* block);
// Allocations of the two allocators not yet freed.
LONG OsMallocCount();
// A record of the library in memory of the allocators (null when there is none).
template <typename T> T* OsNew()
{
    void* memory = OsMallocPagable(sizeof(T));
    return memory != nullptr ? new (memory) T : nullptr;
}
template <typename T> void OsDelete(T* record)
{
    if (record == nullptr)
        return;
    record->~T();
    OsFree(record);
}

// Copies; a non-zero length with an address of 0xFFFFFFFF (a block that was never filled
// in) is a fatal error of the driver, with both addresses as its values.
void OsMemCopy(void* destination, const void* source, ULONG length);
