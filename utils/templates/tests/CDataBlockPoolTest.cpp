// Tests of node blocks and object pools: slot bitmap, search hints, block release.
#include "Templates/CDataBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

struct Counted
{
    static int s_nLive;
    explicit Counted(int n = 0) : m_n(n)
    {
        if (n < 0)
            throw std::runtime_error("refused");
        ++s_nLive;
    }
    ~Counted() { --s_nLive; }
    int m_n;
};
int Counted::s_nLive = 0;

TEST(CDataBlockTest, EightSlotsUseATwoByteBitmap)
{
    CDataBlock<Counted> block(8);
    std::vector<Counted*> slots;
    for (int i = 0; i < 8; ++i)
    {
        Counted* p = block.GetFreeSlot();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, block.m_pData + i);
        slots.push_back(new (p) Counted(i));
    }
    EXPECT_EQ(block.m_pUsed[0], 0xFF);
    EXPECT_EQ(block.m_pUsed[1], 0x00);
    EXPECT_EQ(block.GetFreeSlot(), nullptr);
    EXPECT_EQ(block.IsEmpty(), 0);

    EXPECT_EQ(block.ReleaseSlot(nullptr), 0);
    Counted outside;
    EXPECT_EQ(block.ReleaseSlot(&outside), 0);
    EXPECT_EQ(block.ReleaseSlot(slots[5]), 1);
    EXPECT_EQ(block.m_pUsed[0], 0xDF);
    EXPECT_EQ(block.GetFreeSlot(), slots[5]);
    new (slots[5]) Counted(5);
    EXPECT_EQ(Counted::s_nLive, 9);
}

TEST(CDataBlockTest, DestructorDestroysLiveObjects)
{
    const int nBefore = Counted::s_nLive;
    {
        CDataBlock<Counted> block(3);
        new (block.GetFreeSlot()) Counted(1);
        new (block.GetFreeSlot()) Counted(2);
        EXPECT_EQ(Counted::s_nLive, nBefore + 2);
    }
    EXPECT_EQ(Counted::s_nLive, nBefore);
}

TEST(CDataBlockPoolTest, NinthObjectOpensSecondBlockAndReleasePointsBack)
{
    const int nBefore = Counted::s_nLive;
    {
        CDataBlockPool<Counted> pool;
        std::vector<Counted*> objects;
        for (int i = 0; i < 9; ++i)
            objects.push_back(pool.Construct(i));
        EXPECT_EQ(pool.GetBlockCount(), 2);
        EXPECT_EQ(pool.GetFirstFree(), 1);
        pool.Delete(objects[3]);
        EXPECT_EQ(pool.GetBlockCount(), 2);
        EXPECT_EQ(pool.GetFirstFree(), 0);
        EXPECT_EQ(pool.New(), objects[3]); // the freed slot is found again
        new (objects[3]) Counted(3);

        // Emptying the second block: the block after the first is dropped when empty.
        pool.Delete(objects[0]);
        pool.Delete(objects[8]); // block 1 empties; the following block (0) still holds
        EXPECT_EQ(pool.GetBlockCount(), 2);
        pool.Delete(objects[1]); // block 0 released a slot; block 1 (empty) is dropped
        EXPECT_EQ(pool.GetBlockCount(), 1);
        EXPECT_EQ(pool.GetFirstFree(), 0);
        EXPECT_EQ(Counted::s_nLive, nBefore + 6);

        pool.Delete(nullptr);
        Counted stranger;
        pool.Delete(&stranger); // not in the pool: ignored
        EXPECT_EQ(Counted::s_nLive, nBefore + 7);
    }
    EXPECT_EQ(Counted::s_nLive, nBefore);
}

// A pool of many blocks: the first block dropped while later ones hold objects (the second
// becomes the first), the blocks exchanged with an empty pool, every object found and
// destroyed once with the pool that holds it.
TEST(CDataBlockPoolTest, DroppingTheFirstOfManyBlocksAndSwappingKeepEveryObject)
{
    const int nBefore = Counted::s_nLive;
    {
        CDataBlockPool<Counted> other(2);
        {
            CDataBlockPool<Counted> pool(2);
            std::vector<Counted*> objects;
            for (int i = 0; i < 7; ++i)
                objects.push_back(pool.Construct(i));
            EXPECT_EQ(pool.GetBlockCount(), 4);
            // The last block's only object: releasing it checks block 0, which still holds.
            pool.Delete(objects[6]);
            EXPECT_EQ(pool.GetBlockCount(), 4);
            pool.Delete(objects[0]);
            pool.Delete(objects[1]);
            EXPECT_EQ(pool.GetBlockCount(), 4);
            // Block 2 releases a slot: the empty block 3 after it goes.
            pool.Delete(objects[5]);
            EXPECT_EQ(pool.GetBlockCount(), 3);
            // The last block releases a slot: the empty first block goes, the second is first.
            pool.Delete(objects[4]);
            EXPECT_EQ(pool.GetBlockCount(), 2);
            EXPECT_TRUE(pool.GetBlock(0)->Holds(objects[2]));
            EXPECT_TRUE(pool.GetBlock(0)->Holds(objects[3]));
            EXPECT_EQ(Counted::s_nLive, nBefore + 2);
            pool.Swap(other);
            EXPECT_EQ(pool.GetBlockCount(), 0);
            EXPECT_EQ(other.GetBlockCount(), 2);
            for (int i : {2, 3})
                EXPECT_EQ(objects[i]->m_n, i);
            other.Delete(objects[3]);
            EXPECT_EQ(Counted::s_nLive, nBefore + 1);
        }
        EXPECT_EQ(Counted::s_nLive, nBefore + 1);
    }
    EXPECT_EQ(Counted::s_nLive, nBefore);
}

// A list emptied from the front while its first objects stay (an instruction list keeps a
// few spare instructions) and then filled again must reuse its emptied blocks: over many
// rounds the pool may not grow.
TEST(CDataBlockPoolTest, RefillingAfterReleasingFromTheFrontReusesTheBlocks)
{
    const int nBefore = Counted::s_nLive;
    {
        CDataBlockPool<Counted> pool;
        const Counted* pKept = pool.Construct(0);
        int nBlocks = 0;
        for (int round = 0; round < 5; ++round)
        {
            std::vector<Counted*> objects;
            for (int i = 1; i < 80; ++i)
                objects.push_back(pool.Construct(i));
            if (round == 0)
                nBlocks = pool.GetBlockCount();
            EXPECT_EQ(pool.GetBlockCount(), nBlocks) << "round " << round;
            for (Counted* p : objects)
                pool.Delete(p);
            EXPECT_EQ(Counted::s_nLive, nBefore + 1);
        }
        EXPECT_EQ(nBlocks, 10);
        EXPECT_EQ(pKept->m_n, 0);
    }
    EXPECT_EQ(Counted::s_nLive, nBefore);
}

// Destroying everything at once runs each destructor once, over blocks with gaps and a
// block's second bitmap byte, keeps every block, and hands out the first slots again.
TEST(CDataBlockPoolTest, DestroyAllKeepsTheBlocksAndStartsFromTheFront)
{
    const int nBefore = Counted::s_nLive;
    {
        CDataBlockPool<Counted> pool(9);
        std::vector<Counted*> objects;
        for (int i = 0; i < 30; ++i)
            objects.push_back(pool.Construct(i));
        pool.Delete(objects[4]);
        pool.Delete(objects[17]);
        ASSERT_EQ(pool.GetBlockCount(), 4);
        EXPECT_EQ(Counted::s_nLive, nBefore + 28);
        pool.DestroyAll();
        EXPECT_EQ(Counted::s_nLive, nBefore);
        EXPECT_EQ(pool.GetBlockCount(), 4);
        EXPECT_EQ(pool.IsEmpty(), 1);
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(pool.Construct(100 + i), objects[static_cast<size_t>(i)]) << i;
        pool.DestroyAll();
        pool.DestroyAll();
        EXPECT_EQ(Counted::s_nLive, nBefore);
    }
    EXPECT_EQ(Counted::s_nLive, nBefore);
}

TEST(CDataBlockPoolTest, FailedConstructionReturnsTheSlot)
{
    CDataBlockPool<Counted> pool;
    Counted* p = pool.Construct(1);
    EXPECT_THROW(pool.Construct(-1), std::runtime_error);
    Counted* q = pool.Construct(2);
    EXPECT_EQ(q, p + 1);
    pool.RemoveAll();
    EXPECT_EQ(pool.GetBlockCount(), 0);
}

TEST(CDataBlockPoolTest, LastObjectOfSingleBlockDropsIt)
{
    CDataBlockPool<Counted> pool;
    Counted* p = pool.Construct(1);
    pool.Delete(p);
    EXPECT_EQ(pool.GetBlockCount(), 0);
    EXPECT_NE(pool.Construct(2), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 1);
}

TEST(CDataBlockPoolTest, KeepLastBlockReusesTheOnlyBlock)
{
    CDataBlockPool<Counted> pool(8, true);
    Counted* p = pool.Construct(1);
    EXPECT_FALSE(pool.IsEmpty());
    pool.Delete(p);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_EQ(pool.Construct(2), p);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    pool.RemoveAll();
    EXPECT_EQ(pool.GetBlockCount(), 0);
}

// A block in given storage zero-fills its slots unless told not to; its bitmap starts clear
// either way, so that every slot is handed out in order.
TEST(CDataBlockTest, SlotsAreZeroFilledUnlessNotWanted)
{
    for (const bool zero : {true, false})
    {
        alignas(Counted) unsigned char storage[64];
        ASSERT_LE(CDataBlock<Counted>::StorageSize(4), sizeof(storage));
        std::memset(storage, 0xAB, sizeof(storage));
        CDataBlock<Counted> block(4, storage, zero);
        const unsigned char* pSlotBytes = storage;
        EXPECT_EQ(pSlotBytes[0], zero ? 0x00 : 0xAB) << zero;
        EXPECT_EQ(pSlotBytes[4 * sizeof(Counted) - 1], zero ? 0x00 : 0xAB) << zero;
        EXPECT_EQ(block.IsEmpty(), 1) << zero;
        for (int i = 0; i < 4; ++i)
        {
            Counted* p = block.GetFreeSlot();
            ASSERT_EQ(p, block.m_pData + i) << zero;
            new (p) Counted(i);
        }
        EXPECT_EQ(block.GetFreeSlot(), nullptr) << zero;
    }
}

TEST(CDataBlockPoolTest, PoolWithoutZeroFillHandsOutAndTakesBackAsAnyOther)
{
    const int nBefore = Counted::s_nLive;
    {
        CDataBlockPool<Counted> pool(8, true, false);
        std::vector<Counted*> objects;
        for (int i = 0; i < 9; ++i)
            objects.push_back(pool.Construct(i));
        EXPECT_EQ(pool.GetBlockCount(), 2);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(objects[static_cast<std::size_t>(i)]->m_n, i);
        pool.Delete(objects[3]);
        EXPECT_EQ(pool.Construct(30), objects[3]);
        EXPECT_EQ(Counted::s_nLive, nBefore + 9);
    }
    EXPECT_EQ(Counted::s_nLive, nBefore);
}

// The memory of a dropped pool's blocks goes to the next pools of the thread: a block of
// another size is never taken for it (the sanitizer sees a block too small), new slots are
// zero-filled again, and what a thread keeps is freed when it ends (the leak check sees it).
TEST(CDataBlockPoolTest, APoolMadeAfterAnotherWasDroppedStartsAsANewOne)
{
    const auto dropAndRefill = []
    {
        const int nBefore = Counted::s_nLive;
        for (int round = 0; round < 3; ++round)
        {
            {
                std::vector<std::unique_ptr<CDataBlockPool<Counted>>> small;
                for (int i = 0; i < 40; ++i)
                {
                    small.push_back(std::make_unique<CDataBlockPool<Counted>>(2, true));
                    small.back()->Construct(i);
                    small.back()->Construct(i + 1);
                }
            }
            CDataBlockPool<Counted> large(8, true);
            std::vector<Counted*> objects;
            for (int i = 0; i < 8; ++i)
                objects.push_back(large.New());
            EXPECT_EQ(large.GetBlockCount(), 1) << round;
            for (int i = 0; i < 8; ++i)
            {
                const auto* pBytes = reinterpret_cast<const unsigned char*>(objects[static_cast<size_t>(i)]);
                EXPECT_EQ(pBytes[0], 0) << round << " slot " << i;
                new (objects[static_cast<size_t>(i)]) Counted(100 + i);
            }
            CDataBlockPool<Counted> again(2, true);
            EXPECT_EQ(again.Construct(7)->m_n, 7) << round;
            EXPECT_EQ(again.Construct(8)->m_n, 8) << round;
            EXPECT_EQ(again.GetBlockCount(), 1) << round;
        }
        EXPECT_EQ(Counted::s_nLive, nBefore);
    };
    dropAndRefill();
    std::thread worker(dropAndRefill);
    worker.join();
}

} // namespace

// Emptying a pool at once destroys every object and keeps its blocks; filling it again takes
// the slots lowest first, block by block, and opens no block while the kept ones have room.
// Blocks of 2, 8 and 11 slots: the last bitmap byte has bits past the last slot.
TEST(CDataBlockPoolTest, DestroyAllKeepsTheBlocksForTheNextObjects)
{
    for (const int nSlots : {2, 8, 11})
    {
        const int nBefore = Counted::s_nLive;
        {
            CDataBlockPool<Counted> pool(nSlots, true);
            const int nObjects = 2 * nSlots + 1;
            std::vector<Counted*> first;
            for (int i = 0; i < nObjects; ++i)
                first.push_back(pool.Construct(i));
            pool.Delete(first[1]); // a hole: the refill must not skip it nor use it twice
            EXPECT_EQ(pool.GetBlockCount(), 3) << nSlots;
            pool.DestroyAll();
            EXPECT_EQ(Counted::s_nLive, nBefore) << nSlots;
            EXPECT_EQ(pool.GetBlockCount(), 3) << nSlots;
            EXPECT_EQ(pool.IsEmpty(), 1) << nSlots;
            for (int i = 0; i < nObjects; ++i)
                EXPECT_EQ(pool.Construct(100 + i), first[static_cast<size_t>(i)]) << nSlots << " object " << i;
            EXPECT_EQ(pool.GetBlockCount(), 3) << nSlots;
            pool.Construct(999);
            EXPECT_EQ(pool.GetBlockCount(), 3) << nSlots; // the last block still had room
            EXPECT_EQ(Counted::s_nLive, nBefore + nObjects + 1) << nSlots;
        }
        EXPECT_EQ(Counted::s_nLive, nBefore) << nSlots;
    }
}

// A reserve gives an empty pool one first block of the room asked for (at most kMaxReserve
// slots): the objects up to it take no other block, the next one opens a block of the usual
// size. A pool that has a block already, and a reserve within one block, change nothing.
TEST(CDataBlockPoolTest, AReserveOpensOneFirstBlockForThatManyObjects)
{
    constexpr int kMax = CDataBlockPool<Counted>::kMaxReserve;
    struct Case
    {
        int nReserve;
        bool bFilledFirst;
        int nRoom; // objects that fit in the first block
    };
    const Case cases[] = {{20, false, 20},          {9, false, 9}, {8, false, 8}, {3, false, 8},
                          {kMax + 50, false, kMax}, {20, true, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "reserve " << c.nReserve << (c.bFilledFirst ? " after an object" : ""));
        const int nBefore = Counted::s_nLive;
        {
            CDataBlockPool<Counted> pool(8, true, false);
            std::vector<Counted*> objects;
            if (c.bFilledFirst)
                objects.push_back(pool.Construct(-0));
            pool.Reserve(c.nReserve);
            EXPECT_EQ(pool.GetBlockCount(), c.bFilledFirst || c.nReserve > 8 ? 1 : 0);
            while (static_cast<int>(objects.size()) < c.nRoom)
                objects.push_back(pool.Construct(static_cast<int>(objects.size())));
            EXPECT_EQ(pool.GetBlockCount(), 1);
            objects.push_back(pool.Construct(1000));
            EXPECT_EQ(pool.GetBlockCount(), 2);
            EXPECT_EQ(pool.GetBlock(1)->m_nSlots, 8);
            for (size_t i = 0; i < objects.size(); ++i)
                EXPECT_EQ(objects[i]->m_n, i + 1 == objects.size() ? 1000 : static_cast<int>(i));
            for (Counted* p : objects)
                pool.Delete(p);
            EXPECT_EQ(Counted::s_nLive, nBefore);
            // Emptied, it takes a reserve again.
            pool.RemoveAll();
            pool.Reserve(c.nReserve);
            EXPECT_EQ(pool.GetBlockCount(), c.nReserve > 8 ? 1 : 0);
        }
        EXPECT_EQ(Counted::s_nLive, nBefore);
    }
}

// An exact reserve gives an empty pool a first block of just the room asked for, also below
// a block's worth (at most kMaxReserve slots); the next object opens a block of the usual
// size, and every object stays whole as the pool empties. No room asked for, or a pool that
// has a block already, change nothing.
TEST(CDataBlockPoolTest, AnExactReserveOpensAFirstBlockOfJustThatRoom)
{
    constexpr int kMax = CDataBlockPool<Counted>::kMaxReserve;
    struct Case
    {
        int nReserve;
        bool bFilledFirst;
        int nFirstBlock; // slots of the first block, 0 for none
    };
    const Case cases[] = {{1, false, 1}, {3, false, 3},  {8, false, 8},           {20, false, 20},
                          {0, false, 0}, {-2, false, 0}, {kMax + 9, false, kMax}, {3, true, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "exact reserve " << c.nReserve
                                        << (c.bFilledFirst ? " after an object" : ""));
        const int nBefore = Counted::s_nLive;
        {
            CDataBlockPool<Counted> pool(8, true, false);
            std::vector<Counted*> objects;
            if (c.bFilledFirst)
                objects.push_back(pool.Construct(0));
            pool.ReserveExact(c.nReserve);
            ASSERT_EQ(pool.GetBlockCount(), c.nFirstBlock > 0 ? 1 : 0);
            const int nRoom = c.nFirstBlock > 0 ? c.nFirstBlock : 8;
            while (static_cast<int>(objects.size()) < nRoom)
                objects.push_back(pool.Construct(static_cast<int>(objects.size())));
            ASSERT_EQ(pool.GetBlockCount(), 1);
            EXPECT_EQ(pool.GetBlock(0)->m_nSlots, nRoom);
            objects.push_back(pool.Construct(1000));
            ASSERT_EQ(pool.GetBlockCount(), 2);
            EXPECT_EQ(pool.GetBlock(1)->m_nSlots, 8);
            for (size_t i = 0; i < objects.size(); ++i)
                EXPECT_EQ(objects[i]->m_n, i + 1 == objects.size() ? 1000 : static_cast<int>(i));
            // Freed from the front: the small first block goes, the usual one is kept.
            for (Counted* p : objects)
                pool.Delete(p);
            EXPECT_EQ(Counted::s_nLive, nBefore);
            EXPECT_TRUE(pool.IsEmpty());
            objects.clear();
            for (int i = 0; i < 9; ++i)
                objects.push_back(pool.Construct(i));
            for (size_t i = 0; i < objects.size(); ++i)
                EXPECT_EQ(objects[i]->m_n, static_cast<int>(i));
        }
        EXPECT_EQ(Counted::s_nLive, nBefore);
    }
}

// Objects the predicate calls bare are left undestroyed and go with their blocks; every other
// one is destroyed exactly once, over several blocks and with free slots between them.
TEST(CDataBlockPoolTest, RemoveAllButDestroysEveryObjectThatIsNotBare)
{
    struct Case
    {
        int nObjects;
        int nFreedEvery;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {8, 0}, {9, 0}, {37, 3}, {64, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nObjects);
        const int nBefore = Counted::s_nLive;
        int nBareLeft = 0;
        int nAsked = 0;
        {
            CDataBlockPool<Counted> pool(8);
            std::vector<Counted*> objects;
            for (int i = 0; i < c.nObjects; ++i)
                objects.push_back(pool.Construct(i));
            int nLive = c.nObjects;
            if (c.nFreedEvery > 0)
            {
                for (int i = 0; i < c.nObjects; i += c.nFreedEvery)
                {
                    pool.Delete(objects[static_cast<size_t>(i)]);
                    --nLive;
                }
            }
            for (int i = 0; i < c.nObjects; ++i)
            {
                if ((c.nFreedEvery == 0 || i % c.nFreedEvery != 0) && i % 2 == 0)
                    ++nBareLeft;
            }
            pool.RemoveAllBut(
                [&nAsked](const Counted& object)
                {
                    ++nAsked;
                    return object.m_n % 2 == 0;
                });
            EXPECT_EQ(nAsked, nLive);
            EXPECT_EQ(pool.GetBlockCount(), 0);
            EXPECT_TRUE(pool.HoldsNoMemory());
            // A bare object was not destroyed; the others were.
            EXPECT_EQ(Counted::s_nLive, nBefore + nBareLeft);
            // The emptied pool is used again as a new one.
            pool.Construct(1);
        }
        EXPECT_EQ(Counted::s_nLive, nBefore + nBareLeft);
        Counted::s_nLive = nBefore;
    }
}

// An owner that knows its objects hold nothing outside their slots frees the blocks without
// destroying an object, over several blocks with free slots between them; the pool is then
// empty and used again as a new one.
TEST(CDataBlockPoolTest, RemoveAllUndestroyedFreesTheBlocksAndDestroysNoObject)
{
    for (const int nObjects : {0, 1, 8, 9, 37})
    {
        SCOPED_TRACE(nObjects);
        const int nBefore = Counted::s_nLive;
        int nLive = nObjects;
        {
            CDataBlockPool<Counted> pool(8);
            std::vector<Counted*> objects;
            for (int i = 0; i < nObjects; ++i)
                objects.push_back(pool.Construct(i));
            for (int i = 0; i < nObjects; i += 3)
            {
                pool.Delete(objects[static_cast<size_t>(i)]);
                --nLive;
            }
            pool.RemoveAllUndestroyed();
            EXPECT_EQ(pool.GetBlockCount(), 0);
            EXPECT_TRUE(pool.HoldsNoMemory());
            EXPECT_EQ(Counted::s_nLive, nBefore + nLive);
            Counted* pNew = pool.Construct(7);
            EXPECT_EQ(pNew->m_n, 7);
        }
        // Only the object made after the removal was destroyed with the pool.
        EXPECT_EQ(Counted::s_nLive, nBefore + nLive);
        Counted::s_nLive = nBefore;
    }
}

// A first block with a tail: the tail is the owner's, apart from the slots and aligned for
// pointers; the block stays, tail and all, however the objects leave it (from the front, from
// the back, with further blocks or alone, with or without keeping the last block), and goes
// only with the pool's removal of everything. A removed block that stayed would be a leak
// under the leak checker, one that went early a use after free of the tail.
TEST(CDataBlockPoolTest, AFirstBlockWithATailStaysUntilThePoolIsEmptied)
{
    struct Case
    {
        int nReserve;
        int nObjects;
        bool bKeepLast;
        bool bFromTheBack;
        int nRemoval; // 0 RemoveAll, 1 RemoveAllBut, 2 RemoveAllUndestroyed, 3 the destructor
    };
    const Case cases[] = {{1, 1, false, false, 0},
                          {1, 1, true, false, 3},
                          {3, 20, false, false, 1},
                          {3, 20, false, true, 2},
                          {8, 8, false, true, 3},
                          {8, 30, true, false, 0},
                          {CDataBlockPool<Counted>::kMaxReserve + 5, 80, false, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nReserve << " reserved, " << c.nObjects << " objects, removal "
                                        << c.nRemoval);
        const int nBefore = Counted::s_nLive;
        {
            CDataBlockPool<Counted> pool(8, c.bKeepLast, false);
            const std::size_t nTail = sizeof(void*) * static_cast<std::size_t>(c.nReserve);
            auto* pTail = static_cast<unsigned char*>(pool.ReserveExactWithTail(c.nReserve, nTail));
            ASSERT_NE(pTail, nullptr);
            EXPECT_TRUE(pool.HasTail());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pTail) % alignof(void*), 0U);
            // A pool that holds a block already gives no tail.
            EXPECT_EQ(pool.ReserveExactWithTail(2, 16), nullptr);
            std::memset(pTail, 0x5A, nTail);
            std::vector<Counted*> objects;
            for (int i = 0; i < c.nObjects; ++i)
                objects.push_back(pool.Construct(i));
            const Counted* pFirst = objects.front();
            EXPECT_FALSE(pFirst >= reinterpret_cast<const Counted*>(pTail) &&
                         pFirst < reinterpret_cast<const Counted*>(pTail + nTail));
            for (int i = 0; i < c.nObjects; ++i)
                EXPECT_EQ(objects[static_cast<size_t>(i)]->m_n, i);
            for (int k = 0; k < c.nObjects; ++k)
                pool.Delete(objects[static_cast<size_t>(c.bFromTheBack ? c.nObjects - 1 - k : k)]);
            EXPECT_EQ(Counted::s_nLive, nBefore);
            ASSERT_GE(pool.GetBlockCount(), 1);
            EXPECT_EQ(pool.GetBlock(0)->m_nSlots, std::min(c.nReserve, CDataBlockPool<Counted>::kMaxReserve));
            for (std::size_t i = 0; i < nTail; ++i)
                ASSERT_EQ(pTail[i], 0x5A) << i;
            // Its slots are handed out again first.
            Counted* pAgain = pool.Construct(42);
            EXPECT_TRUE(pool.GetBlock(0)->Holds(pAgain));
            // Case 3: the destructor empties the pool.
            if (c.nRemoval != 3)
            {
                if (c.nRemoval == 0)
                    pool.RemoveAll();
                else if (c.nRemoval == 1)
                    pool.RemoveAllBut([](const Counted&) { return false; });
                else
                {
                    pool.RemoveAllUndestroyed();
                    --Counted::s_nLive;
                }
                EXPECT_FALSE(pool.HasTail());
                EXPECT_TRUE(pool.HoldsNoMemory());
                EXPECT_EQ(Counted::s_nLive, nBefore);
                // The emptied pool drops its first block as a pool without a tail does.
                Counted* pNew = pool.Construct(1);
                pool.Delete(pNew);
                EXPECT_EQ(pool.GetBlockCount(), c.bKeepLast ? 1 : 0);
            }
        }
        EXPECT_EQ(Counted::s_nLive, nBefore);
    }
}

// Swapping two pools moves the tail with its block.
TEST(CDataBlockPoolTest, ATailGoesWithItsBlockInASwap)
{
    CDataBlockPool<Counted> tailed(8);
    auto* pTail = static_cast<int*>(tailed.ReserveExactWithTail(2, sizeof(int) * 4));
    ASSERT_NE(pTail, nullptr);
    pTail[3] = 17;
    Counted* pObject = tailed.Construct(5);
    CDataBlockPool<Counted> plain(8);
    plain.Construct(6);
    tailed.Swap(plain);
    EXPECT_TRUE(plain.HasTail());
    EXPECT_FALSE(tailed.HasTail());
    plain.Delete(pObject);
    ASSERT_EQ(plain.GetBlockCount(), 1);
    EXPECT_EQ(pTail[3], 17);
}

// Pools of many blocks: the block list grows several times past its first room and loses
// blocks from the front, the middle and the back, in orders of every kind. After each step
// every object left is whole and its block is still the pool's, and a pool emptied block by
// block holds no object.
TEST(CDataBlockPoolTest, ManyBlocksComeAndGoInAnyOrder)
{
    struct Case
    {
        const char* name;
        int nObjects;
        // The order of the deletions: an index into the objects still live.
        int (*pick)(int nLive, int nStep);
    };
    const Case cases[] = {
        {"front first", 41, [](int, int) { return 0; }},
        {"back first", 41, [](int nLive, int) { return nLive - 1; }},
        {"middle first", 40, [](int nLive, int) { return nLive / 2; }},
        {"scattered", 57, [](int nLive, int nStep) { return (nStep * 7 + 3) % nLive; }},
    };
    const int nBefore = Counted::s_nLive;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDataBlockPool<Counted> pool(2);
        std::vector<Counted*> live;
        for (int i = 0; i < c.nObjects; ++i)
            live.push_back(pool.Construct(i));
        EXPECT_EQ(pool.GetBlockCount(), (c.nObjects + 1) / 2);
        std::vector<int> values;
        for (int i = 0; i < c.nObjects; ++i)
            values.push_back(i);
        for (int step = 0; !live.empty(); ++step)
        {
            const auto k = static_cast<std::size_t>(c.pick(static_cast<int>(live.size()), step));
            pool.Delete(live[k]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(k));
            ASSERT_EQ(Counted::s_nLive, nBefore + static_cast<int>(live.size())) << step;
            for (std::size_t i = 0; i < live.size(); ++i)
            {
                ASSERT_TRUE(pool.Holds(live[i])) << step << " object " << values[i];
                ASSERT_EQ(live[i]->m_n, values[i]) << step;
            }
            // Every block listed is a distinct block of two slots.
            for (int b = 0; b < pool.GetBlockCount(); ++b)
            {
                ASSERT_EQ(pool.GetBlock(b)->m_nSlots, 2) << step;
                for (int o = 0; o < b; ++o)
                    ASSERT_NE(pool.GetBlock(o), pool.GetBlock(b)) << step;
            }
        }
        EXPECT_TRUE(pool.IsEmpty());
        // Filled again, it takes its emptied blocks first and grows past them.
        for (int i = 0; i < 11; ++i)
            live.push_back(pool.Construct(100 + i));
        for (int i = 0; i < 11; ++i)
        {
            EXPECT_EQ(live[static_cast<std::size_t>(i)]->m_n, 100 + i);
            EXPECT_TRUE(pool.Holds(live[static_cast<std::size_t>(i)]));
        }
        EXPECT_LE(pool.GetBlockCount(), std::max(6, (c.nObjects + 1) / 2));
    }
    EXPECT_EQ(Counted::s_nLive, nBefore);
}

// The memory of dropped first blocks of every small size is kept and handed to the next block
// of as many slots only: pools reserved for 1 to 8 objects (and blocks of the usual size) are
// dropped in mixed order, then made again in another order and filled to the last slot.
// Memory of another size would overlap a neighbour's objects or run past its end.
TEST(CDataBlockPoolTest, KeptBlockMemoryGoesOnlyToBlocksOfItsSize)
{
    const auto run = []
    {
        const int nBefore = Counted::s_nLive;
        for (int round = 0; round < 3; ++round)
        {
            {
                std::vector<std::unique_ptr<CDataBlockPool<Counted>>> dropped;
                for (int i = 0; i < 48; ++i)
                {
                    const int n = 1 + (i * 5) % 8;
                    dropped.push_back(std::make_unique<CDataBlockPool<Counted>>(3, true));
                    dropped.back()->ReserveExact(n);
                    for (int k = 0; k < n + i % 3; ++k)
                        dropped.back()->Construct(k);
                }
            }
            std::vector<std::unique_ptr<CDataBlockPool<Counted>>> pools;
            std::vector<std::vector<Counted*>> objects;
            for (int i = 0; i < 48; ++i)
            {
                const int n = 8 - (i * 3) % 8;
                pools.push_back(std::make_unique<CDataBlockPool<Counted>>(3, true));
                pools.back()->ReserveExact(n);
                ASSERT_EQ(pools.back()->GetBlock(0)->m_nSlots, n);
                objects.emplace_back();
                for (int k = 0; k < n; ++k)
                    objects.back().push_back(pools.back()->Construct(1000 * i + k));
                EXPECT_EQ(pools.back()->GetBlockCount(), 1) << round << " pool " << i;
            }
            for (std::size_t i = 0; i < pools.size(); ++i)
            {
                for (std::size_t k = 0; k < objects[i].size(); ++k)
                {
                    EXPECT_EQ(objects[i][k]->m_n, static_cast<int>(1000 * i + k)) << round;
                    EXPECT_TRUE(pools[i]->GetBlock(0)->Holds(objects[i][k])) << round;
                }
            }
        }
        EXPECT_EQ(Counted::s_nLive, nBefore);
    };
    run();
    std::thread worker(run);
    worker.join();
}
