// Pool memory of the driver harness, counted per tag so that a test can see a leak, and
// checked against the caller's IRQL.
#pragma once

#include <kernel/KeTypes.h>

PVOID ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T bytes, ULONG tag);
void ExFreePool(PVOID block);
void ExFreePoolWithTag(PVOID block, ULONG tag);
// Blocks allocated and not yet freed.
LONG KhOutstandingPoolBlocks();

constexpr ULONG PoolTag(char a, char b, char c, char d)
{
    return static_cast<ULONG>(static_cast<unsigned char>(a)) | static_cast<ULONG>(static_cast<unsigned char>(b)) << 8 |
           static_cast<ULONG>(static_cast<unsigned char>(c)) << 16 |
           static_cast<ULONG>(static_cast<unsigned char>(d)) << 24;
}
