// The low memory arena: 32-bit addresses, and no pointer out of an address it did not give.
#include <kernel/LowMemoryArena.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

TEST(LowMemoryArenaTest, BlocksHaveThirtyTwoBitAddressesThatTurnBackIntoPointers)
{
    const std::size_t before = LowMemoryArena::LiveBlocks();
    void* a = LowMemoryArena::Allocate(100);
    void* b = LowMemoryArena::Allocate(4000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(b), 0xFFFFFFFFu);
    const ULONG address = LowMemoryArena::Address32(a);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a), address);
    EXPECT_EQ(LowMemoryArena::Pointer(address, 100), a);
    EXPECT_EQ(LowMemoryArena::Pointer(address + 10, 10), static_cast<char*>(a) + 10);
    EXPECT_EQ(static_cast<unsigned char*>(b)[3999], 0);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), before + 2);

    // Addresses that lie outside a live block, or run past its end, give no pointer.
    int onStack = 0;
    EXPECT_EQ(LowMemoryArena::Address32(&onStack), 0u);
    EXPECT_EQ(LowMemoryArena::Pointer(0), nullptr);
    EXPECT_EQ(LowMemoryArena::Pointer(address, 4096), nullptr);
    EXPECT_EQ(LowMemoryArena::Pointer(0x1000), nullptr);
    LowMemoryArena::Free(a);
    EXPECT_EQ(LowMemoryArena::Pointer(address), nullptr);
    LowMemoryArena::Free(b);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), before);

    // Freed runs join again: a large block fits where the two were.
    void* big = LowMemoryArena::Allocate(4100);
    EXPECT_NE(big, nullptr);
    LowMemoryArena::Free(big);
}

} // namespace
