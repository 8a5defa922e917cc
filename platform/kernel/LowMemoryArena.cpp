// The low memory arena: one region mapped below 4 GB, carved first-fit into blocks.
#include <kernel/LowMemoryArena.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace
{
constexpr std::size_t kArenaSize = 16u << 20;
constexpr std::size_t kAlign = 16;

struct Arena
{
    std::mutex lock;
    std::uintptr_t base = 0;
    std::size_t size = 0;
    std::map<std::uintptr_t, std::size_t> live; // block start -> size
    std::map<std::uintptr_t, std::size_t> free; // free run start -> size

    Arena()
    {
        void* region = MAP_FAILED;
#ifdef MAP_32BIT
        region = mmap(nullptr, kArenaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
#endif
        // Without MAP_32BIT, ask for a place below 4 GB and keep it only if we got one.
        for (std::uintptr_t hint = 0x10000000; region == MAP_FAILED && hint < 0xF0000000; hint += 0x10000000)
        {
            void* tried = mmap(reinterpret_cast<void*>(hint), kArenaSize, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (tried == MAP_FAILED)
                continue;
            if (reinterpret_cast<std::uintptr_t>(tried) + kArenaSize <= 0xFFFFFFFFu)
                region = tried;
            else
                munmap(tried, kArenaSize);
        }
        if (region == MAP_FAILED)
            return;
        base = reinterpret_cast<std::uintptr_t>(region);
        size = kArenaSize;
        // Address 0 stays unused so that 0 always means "no address".
        free[base + kAlign] = size - kAlign;
    }
};

Arena& A()
{
    static Arena arena;
    return arena;
}
} // namespace

void* LowMemoryArena::Allocate(std::size_t bytes)
{
    Arena& a = A();
    const std::size_t rounded = (std::max<std::size_t>(bytes, 1) + kAlign - 1) / kAlign * kAlign;
    std::lock_guard<std::mutex> hold(a.lock);
    for (auto run = a.free.begin(); run != a.free.end(); ++run)
    {
        if (run->second < rounded)
            continue;
        const std::uintptr_t start = run->first;
        const std::size_t left = run->second - rounded;
        a.free.erase(run);
        if (left != 0)
            a.free[start + rounded] = left;
        a.live[start] = rounded;
        void* block = reinterpret_cast<void*>(start);
        std::memset(block, 0, rounded);
        return block;
    }
    return nullptr;
}

void LowMemoryArena::Free(void* block)
{
    if (block == nullptr)
        return;
    Arena& a = A();
    std::lock_guard<std::mutex> hold(a.lock);
    auto found = a.live.find(reinterpret_cast<std::uintptr_t>(block));
    if (found == a.live.end())
        return;
    std::uintptr_t start = found->first;
    std::size_t size = found->second;
    a.live.erase(found);
    // Join with the free runs on either side.
    auto after = a.free.find(start + size);
    if (after != a.free.end())
    {
        size += after->second;
        a.free.erase(after);
    }
    auto before = a.free.lower_bound(start);
    if (before != a.free.begin())
    {
        --before;
        if (before->first + before->second == start)
        {
            start = before->first;
            size += before->second;
            a.free.erase(before);
        }
    }
    a.free[start] = size;
}

namespace
{
// The live block holding an address, or live.end().
std::map<std::uintptr_t, std::size_t>::iterator BlockOf(Arena& a, std::uintptr_t address)
{
    auto next = a.live.upper_bound(address);
    if (next == a.live.begin())
        return a.live.end();
    auto block = std::prev(next);
    return address < block->first + block->second ? block : a.live.end();
}
} // namespace

ULONG LowMemoryArena::Address32(const void* pointer)
{
    Arena& a = A();
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    std::lock_guard<std::mutex> hold(a.lock);
    if (pointer == nullptr || BlockOf(a, address) == a.live.end())
        return 0;
    return static_cast<ULONG>(address);
}

void* LowMemoryArena::Pointer(ULONG address, std::size_t bytes)
{
    Arena& a = A();
    std::lock_guard<std::mutex> hold(a.lock);
    auto block = BlockOf(a, address);
    if (address == 0 || block == a.live.end() || address + bytes > block->first + block->second)
        return nullptr;
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
}

std::size_t LowMemoryArena::LiveBlocks()
{
    Arena& a = A();
    std::lock_guard<std::mutex> hold(a.lock);
    return a.live.size();
}
