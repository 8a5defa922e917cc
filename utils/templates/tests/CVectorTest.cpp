// Tests of the block vector: block layout on insertion, splitting, joining, removal and copies.
#include "Templates/CVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Exposes the block table so that tests can check the layout.
template <class T, class ARG> class PeekVector : public CVector<T, ARG>
{
public:
    using CVector<T, ARG>::CVector;

    struct Layout
    {
        int nStart;
        int nSize;
        int nCapacity;
        bool operator==(const Layout&) const = default;
    };

    std::vector<Layout> Blocks() const
    {
        std::vector<Layout> result;
        for (int b = 0; b < this->m_nBlocks; ++b)
        {
            const auto& info = this->m_pBlocks[b];
            result.push_back({info.nStart, info.pBlk->m_nSize, info.pBlk->m_nMaxSize});
        }
        return result;
    }

    int GrowBy() const { return this->m_nGrowBy; }
    int MaxBlocks() const { return this->m_nMaxBlocks; }

    // The table holds one entry beyond the bound; every entry past the blocks in use is free.
    // A vector that never held a block has no table yet.
    bool FreeEntriesClean() const
    {
        if (this->m_pBlocks == nullptr)
            return this->m_nBlocks == 0;
        for (int b = this->m_nBlocks; b <= this->m_nMaxBlocks; ++b)
        {
            if (this->m_pBlocks[b].nStart != -1 || this->m_pBlocks[b].pBlk != nullptr)
                return false;
        }
        return true;
    }
};

using IntVector = PeekVector<int, int>;
using Layout = IntVector::Layout;

std::vector<int> Contents(const CVector<int, int>& v)
{
    std::vector<int> result;
    for (int i = 0; i < v.GetSize(); ++i)
        result.push_back(v.ElementAt(i));
    return result;
}

IntVector Filled(int n)
{
    IntVector v;
    for (int i = 0; i < n; ++i)
        v.Add(i);
    return v;
}

TEST(CVectorTest, BoundsAreRaisedToOne)
{
    IntVector v(0, 0);
    EXPECT_EQ(v.GrowBy(), 1);
    EXPECT_EQ(v.MaxBlocks(), 1);
    EXPECT_TRUE(v.FreeEntriesClean()); // two free entries
    v.Add(5);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 1, 1}}));
}

TEST(CVectorTest, InsertIntoFullBlockSplitsIt)
{
    IntVector v = Filled(8);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 8, 8}}));
    v.InsertAt(3, 100);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 3, 8}, {3, 6, 8}}));
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 1, 2, 100, 3, 4, 5, 6, 7}));
}

TEST(CVectorTest, InsertAtFrontOfFullFirstBlockMakesNewFirstBlock)
{
    IntVector v = Filled(8);
    v.InsertAt(3, 100); // blocks at 0 (3 of 8) and 3 (6 of 8)
    for (int k = 0; k < 5; ++k)
        v.InsertAt(1, 101 + k); // room in block 0

    ASSERT_EQ(v.Blocks(), (std::vector<Layout>{{0, 8, 8}, {8, 6, 8}}));
    v.InsertAt(0, -1);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 1, 8}, {1, 8, 8}, {9, 6, 8}}));
    EXPECT_EQ(v.ElementAt(0), -1);
    EXPECT_EQ(v.ElementAt(1), 0);
}

TEST(CVectorTest, InsertAtFirstIndexOfFullBlockUsesRoomInPredecessor)
{
    IntVector v = Filled(8);
    v.InsertAt(3, 100); // block 0 holds 3 of 8, block 1 holds 6 of 8 from 3
    v.InsertAt(9, 9);   // fill block 1
    v.InsertAt(10, 10);
    ASSERT_EQ(v.Blocks(), (std::vector<Layout>{{0, 3, 8}, {3, 8, 8}}));
    v.InsertAt(3, 200);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 4, 8}, {4, 8, 8}}));
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 1, 2, 200, 100, 3, 4, 5, 6, 7, 9, 10}));
}

TEST(CVectorTest, InsertBeyondEndFillsGapWithDefaults)
{
    IntVector v;
    v.InsertAt(10, 42);
    EXPECT_EQ(v.GetSize(), 11);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 11, 16}}));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v.ElementAt(i), 0);
    EXPECT_EQ(v.ElementAt(10), 42);

    // Beyond the capacity of the last block: a new block holds the gap and the element.
    IntVector w = Filled(8);
    w.InsertAt(12, 7);
    EXPECT_EQ(w.Blocks(), (std::vector<Layout>{{0, 8, 8}, {8, 5, 8}}));
    EXPECT_EQ(w.ElementAt(12), 7);
    EXPECT_EQ(w.ElementAt(9), 0);
}

TEST(CVectorTest, BoundOfOneKeepsOneGrowingBlock)
{
    IntVector v(8, 1);
    for (int i = 0; i < 8; ++i)
        v.Add(i);
    v.InsertAt(3, 100);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 9, 16}}));
    for (int i = 0; i < 20; ++i)
        v.InsertAt(1, i);
    EXPECT_EQ(v.Blocks().size(), 1u);
    EXPECT_EQ(v.Blocks()[0].nCapacity % 8, 0);
    EXPECT_EQ(v.GetSize(), 29);
}

TEST(CVectorTest, OverBoundJoinsSmallestLowerOnTie)
{
    // Bound 2: the third block joins the smaller of blocks 0 and 1 (block 0 on a tie).
    IntVector v(4, 2);
    for (int i = 0; i < 4; ++i)
        v.Add(i);
    v.InsertAt(2, 100); // split: {0,2,4} {2,3,4}
    ASSERT_EQ(v.Blocks(), (std::vector<Layout>{{0, 2, 4}, {2, 3, 4}}));
    v.Add(50);        // fills block 1: {2,4,4}
    v.InsertAt(1, 7); // room in block 0: {0,3,4}
    v.InsertAt(1, 8); // {0,4,4}
    ASSERT_EQ(v.Blocks(), (std::vector<Layout>{{0, 4, 4}, {4, 4, 4}}));
    // Split of block 1 makes three blocks of 4, 1 and 4: block 1 is the smallest.
    v.InsertAt(5, 9);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 4, 4}, {4, 5, 8}}));

    IntVector t(4, 2);
    for (int i = 0; i < 4; ++i)
        t.Add(i);
    t.InsertAt(2, 100); // {0,2,4} {2,3,4}
    t.Add(60);          // {2,4,4}
    // Split of block 1 at its second index: blocks of 2, 1 and 4; block 1 (1 element) joins.
    t.InsertAt(3, 9);
    EXPECT_EQ(t.Blocks(), (std::vector<Layout>{{0, 2, 4}, {2, 5, 8}}));
    EXPECT_EQ(Contents(t), (std::vector<int>{0, 1, 100, 9, 2, 3, 60}));
}

TEST(CVectorTest, TieForSmallestJoinsLowerBlock)
{
    IntVector v(2, 2);
    v.Add(0);
    v.Add(1);          // {0,2,2}
    v.InsertAt(1, 10); // split: {0,1,2} {1,2,2}
    ASSERT_EQ(v.Blocks(), (std::vector<Layout>{{0, 1, 2}, {1, 2, 2}}));
    v.Add(20); // new block after the full last: {3,1,2}
    // Three blocks 1, 2, 1 over bound 2: block 0 is the smallest among 0..1.
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 3, 4}, {3, 1, 2}}));
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 10, 1, 20}));
}

TEST(CVectorTest, RemovingLastElementOfBlockDropsTheBlock)
{
    IntVector v = Filled(8);
    v.InsertAt(3, 100); // {0,3,8} {3,6,8}
    v.InsertAt(0, -1);  // room in block 0: {0,4,8} {4,6,8}
    IntVector w = Filled(8);
    w.InsertAt(0, -1); // {0,1,8} {1,8,8}
    ASSERT_EQ(w.Blocks(), (std::vector<Layout>{{0, 1, 8}, {1, 8, 8}}));
    EXPECT_EQ(w.RemoveAt(0), 1);
    EXPECT_EQ(w.Blocks(), (std::vector<Layout>{{0, 8, 8}}));
    EXPECT_TRUE(w.FreeEntriesClean());
    EXPECT_EQ(Contents(w), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    EXPECT_EQ(v.RemoveAt(5), 1);
    EXPECT_EQ(v.Blocks(), (std::vector<Layout>{{0, 4, 8}, {4, 5, 8}}));
}

TEST(CVectorTest, OutOfRangeIndexChangesNothing)
{
    IntVector v = Filled(3);
    int x = 77;
    EXPECT_EQ(v.GetAt(-1, x), 0);
    EXPECT_EQ(v.GetAt(3, x), 0);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(v.GetAt(2, x), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(v.RemoveAt(3), 0);
    EXPECT_EQ(v.RemoveAt(-1), 0);
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 1, 2}));
}

TEST(CVectorTest, SetSizeCompactsIntoOneBlock)
{
    struct Case
    {
        int nElements;
        int nNewSize;
        std::vector<int> expected;
        int nCapacity;
    };
    const Case cases[] = {
        {3, 0, {}, 0},
        {3, 5, {0, 1, 2, 0, 0}, 8},
        {3, 2, {0, 1}, 8},
        {20, -1, {}, 24},
    };
    for (const Case& c : cases)
    {
        IntVector v = Filled(c.nElements);
        v.InsertAt(1, 0); // make several blocks where there are enough elements
        v.RemoveAt(1);
        v.SetSize(c.nNewSize, 8, 8);
        if (c.nNewSize < 0)
        {
            EXPECT_EQ(Contents(v), Contents(Filled(c.nElements)));
        }
        else
        {
            EXPECT_EQ(Contents(v), c.expected);
        }
        if (c.nCapacity == 0)
        {
            EXPECT_TRUE(v.Blocks().empty());
        }
        else
        {
            ASSERT_EQ(v.Blocks().size(), 1u);
            EXPECT_EQ(v.Blocks()[0].nCapacity, c.nCapacity);
        }
        EXPECT_TRUE(v.FreeEntriesClean());
    }
    IntVector w = Filled(4);
    w.SetSize(4, 2, 3);
    EXPECT_EQ(w.MaxBlocks(), 3);
    EXPECT_EQ(w.GrowBy(), 2);
    EXPECT_TRUE(w.FreeEntriesClean());
}

// Emptying keeps one small block's storage for the next first block; the vector refilled
// after it must look exactly like a new one, also where the kept storage is too small.
TEST(CVectorTest, RefillAfterEmptyingLooksLikeNew)
{
    struct Case
    {
        const char* name;
        int nFirstIndex; // the first insertion after emptying
        std::vector<Layout> expected;
    };
    const Case cases[] = {
        {"append", 0, {{0, 1, 8}}},
        {"inside kept storage", 5, {{0, 6, 8}}},
        {"beyond kept storage", 20, {{0, 21, 24}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PeekVector<std::string, const std::string&> v;
        for (int round = 0; round < 3; ++round)
        {
            for (int i = 0; i < 6; ++i)
                v.Add("old " + std::to_string(i));
            v.RemoveAll();
            EXPECT_EQ(v.GetSize(), 0);
            v.InsertAt(c.nFirstIndex, "new");
            std::vector<PeekVector<std::string, const std::string&>::Layout> blocks = v.Blocks();
            ASSERT_EQ(blocks.size(), c.expected.size());
            for (std::size_t b = 0; b < blocks.size(); ++b)
            {
                EXPECT_EQ(blocks[b].nStart, c.expected[b].nStart);
                EXPECT_EQ(blocks[b].nSize, c.expected[b].nSize);
                EXPECT_EQ(blocks[b].nCapacity, c.expected[b].nCapacity);
            }
            for (int i = 0; i < c.nFirstIndex; ++i)
                EXPECT_EQ(v.ElementAt(i), "") << i; // default elements, no stale ones
            EXPECT_EQ(v.ElementAt(c.nFirstIndex), "new");
            v.RemoveAll();
        }
    }
    // Removing the last element one by one empties the vector the same way.
    IntVector w = Filled(3);
    for (int i = 2; i >= 0; --i)
        w.RemoveAt(i);
    w.Add(7);
    EXPECT_EQ(w.Blocks(), (std::vector<Layout>{{0, 1, 8}}));
    EXPECT_EQ(Contents(w), (std::vector<int>{7}));
}

TEST(CVectorTest, CopyKeepsLayoutAndIsDeep)
{
    PeekVector<std::string, const std::string&> v;
    for (int i = 0; i < 20; ++i)
        v.InsertAt(i / 2, "text number " + std::to_string(i));
    PeekVector<std::string, const std::string&> copy;
    copy = v;
    ASSERT_EQ(copy.GetSize(), v.GetSize());
    EXPECT_EQ(copy.Blocks(), v.Blocks());
    for (int i = 0; i < v.GetSize(); ++i)
        EXPECT_EQ(copy.ElementAt(i), v.ElementAt(i));
    copy.ElementAt(0) = "changed";
    EXPECT_NE(v.ElementAt(0), "changed");

    const auto before = v.Blocks();
    auto& self = v;
    v = self;
    EXPECT_EQ(v.Blocks(), before);
    EXPECT_EQ(v.ElementAt(1), copy.ElementAt(1));
}

// A random mix of insertions and removals against std::vector, with strings, whose bytes may
// not be moved bitwise.
TEST(CVectorTest, RandomMixMatchesStdVector)
{
    for (int nBound : {1, 2, 8})
    {
        PeekVector<std::string, const std::string&> v(8, nBound);
        std::vector<std::string> oracle;
        unsigned seed = 12345u + static_cast<unsigned>(nBound);
        auto next = [&seed]
        {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFFu;
        };
        for (int step = 0; step < 3000; ++step)
        {
            const unsigned r = next();
            if (r % 3 != 0 || oracle.empty())
            {
                const int nAt = static_cast<int>(next() % (oracle.size() + 1));
                const std::string s = "a long enough string to leave the small buffer " + std::to_string(step);
                v.InsertAt(nAt, s);
                oracle.insert(oracle.begin() + nAt, s);
            }
            else
            {
                const int nAt = static_cast<int>(next() % oracle.size());
                EXPECT_EQ(v.RemoveAt(nAt), 1);
                oracle.erase(oracle.begin() + nAt);
            }
            ASSERT_LE(static_cast<int>(v.Blocks().size()), nBound);
        }
        ASSERT_EQ(v.GetSize(), static_cast<int>(oracle.size()));
        int nExpectedStart = 0;
        for (const auto& block : v.Blocks())
        {
            EXPECT_EQ(block.nStart, nExpectedStart);
            EXPECT_GT(block.nSize, 0);
            nExpectedStart += block.nSize;
        }
        for (int i = 0; i < v.GetSize(); ++i)
            ASSERT_EQ(v.ElementAt(i), oracle[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(v.FreeEntriesClean());
    }
}

TEST(CVectorTest, InsertingAnElementOfTheVectorItself)
{
    CVector<std::string, const std::string&> v;
    for (int i = 0; i < 8; ++i)
        v.Add("element number " + std::to_string(i) + " with some length");
    v.InsertAt(3, v.ElementAt(6)); // the split moves the source element
    EXPECT_EQ(v.ElementAt(3), "element number 6 with some length");
    EXPECT_EQ(v.ElementAt(7), "element number 6 with some length");
}

} // namespace
