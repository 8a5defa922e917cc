// Pool memory of the harness: counted, tagged and checked against the caller's IRQL.
#include <kernel/ExPool.h>

#include <kernel/KeBugCheck.h>
#include <kernel/KeSync.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<LONG> g_outstanding{0};

// Each block carries its tag in front, so that a free with the wrong tag is caught.
struct alignas(16) PoolHeader
{
    ULONG tag;
    ULONG magic;
};
constexpr ULONG kMagic = 0x4C4F4F50;
} // namespace

PVOID ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T bytes, ULONG tag)
{
    if (KeGetCurrentIrql() > DISPATCH_LEVEL || (type == PagedPool && KeGetCurrentIrql() >= DISPATCH_LEVEL))
        KeBugCheckEx(BAD_POOL_CALLER, 0x9, KeGetCurrentIrql(), type, bytes);
    auto* header = static_cast<PoolHeader*>(std::calloc(1, sizeof(PoolHeader) + bytes));
    if (header == nullptr)
        return nullptr;
    header->tag = tag;
    header->magic = kMagic;
    ++g_outstanding;
    return header + 1;
}

void ExFreePoolWithTag(PVOID block, ULONG tag)
{
    if (block == nullptr)
        KeBugCheckEx(BAD_POOL_CALLER, 0x46, 0, 0, 0);
    auto* header = static_cast<PoolHeader*>(block) - 1;
    if (header->magic != kMagic || (tag != 0 && header->tag != tag))
        KeBugCheckEx(BAD_POOL_CALLER, 0x7, reinterpret_cast<ULONG_PTR>(block), header->tag, tag);
    header->magic = 0;
    --g_outstanding;
    std::free(header);
}

void ExFreePool(PVOID block)
{
    ExFreePoolWithTag(block, 0);
}

LONG KhOutstandingPoolBlocks()
{
    return g_outstanding.load();
}
