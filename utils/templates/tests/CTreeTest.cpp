// Tests of the balanced tree: shape after small insertions, removal, walks, searches around a
// key, and a random mix of operations against std::map.
#include "Templates/CTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

using UIntTree = CTree<std::uint32_t, std::uint32_t, int, int>;
using Node = UIntTree::SNode;

// Checks parent links, stored heights, the balance bound and the key order below a node;
// returns the subtree's height plus 1 (0 for none).
int CheckSubtree(const Node* pNode, const Node* pParent)
{
    if (pNode == nullptr)
        return 0;
    EXPECT_EQ(pNode->pParent, pParent);
    if (pNode->pLeft)
    {
        EXPECT_LT(pNode->pLeft->key, pNode->key);
    }
    if (pNode->pRight)
    {
        EXPECT_GT(pNode->pRight->key, pNode->key);
    }
    const int nLeft = CheckSubtree(pNode->pLeft, pNode);
    const int nRight = CheckSubtree(pNode->pRight, pNode);
    EXPECT_EQ(pNode->nLeftHeight, nLeft);
    EXPECT_EQ(pNode->nRightHeight, nRight);
    EXPECT_LE(std::abs(nRight - nLeft), 1);
    return std::max(nLeft, nRight) + 1;
}

// The tree's entries, walked in order, are the oracle's.
void ExpectInOrderAsOracle(const UIntTree& tree, const std::map<std::uint32_t, int>& oracle)
{
    auto it = oracle.begin();
    for (Node* p = tree.GetStartNode(); p != nullptr; p = UIntTree::NextNode(p), ++it)
    {
        ASSERT_NE(it, oracle.end());
        ASSERT_EQ(p->key, it->first);
        ASSERT_EQ(p->value, it->second);
    }
    EXPECT_EQ(it, oracle.end());
}

TEST(CTreeTest, ThreeKeysBalanceIntoOneShape)
{
    for (auto order : {std::vector<std::uint32_t>{1, 2, 3}, std::vector<std::uint32_t>{3, 1, 2},
                       std::vector<std::uint32_t>{3, 2, 1}, std::vector<std::uint32_t>{1, 3, 2}})
    {
        UIntTree tree;
        for (std::uint32_t k : order)
            EXPECT_EQ(tree.SetAt(k, static_cast<int>(k) * 10), 1);
        const Node* pRoot = tree.GetRoot();
        ASSERT_NE(pRoot, nullptr);
        EXPECT_EQ(pRoot->key, 2u);
        ASSERT_NE(pRoot->pLeft, nullptr);
        ASSERT_NE(pRoot->pRight, nullptr);
        EXPECT_EQ(pRoot->pLeft->key, 1u);
        EXPECT_EQ(pRoot->pRight->key, 3u);
        EXPECT_EQ(UIntTree::BalanceOf(pRoot), 0);
        CheckSubtree(pRoot, nullptr);
    }
}

TEST(CTreeTest, DuplicateKeyIsRefused)
{
    UIntTree tree;
    tree.SetAt(5, 1);
    tree.SetAt(7, 2);
    EXPECT_EQ(tree.SetAt(5, 99), 0);
    EXPECT_EQ(tree.GetCount(), 2);
    int v = 0;
    EXPECT_EQ(tree.Lookup(5, v), 1);
    EXPECT_EQ(v, 1);
}

TEST(CTreeTest, RemovingRootOfThreePromotesRightChild)
{
    UIntTree tree;
    for (std::uint32_t k : {1u, 2u, 3u})
        tree.SetAt(k, 0);
    EXPECT_EQ(tree.RemoveKey(2), 1);
    EXPECT_EQ(tree.GetCount(), 2);
    EXPECT_EQ(tree.GetRoot()->key, 3u);
    ASSERT_NE(tree.GetRoot()->pLeft, nullptr);
    EXPECT_EQ(tree.GetRoot()->pLeft->key, 1u);
    EXPECT_EQ(tree.RemoveKey(2), 0);
    EXPECT_EQ(tree.GetCount(), 2);
    int v = 42;
    EXPECT_EQ(tree.Lookup(2, v), 0);
    EXPECT_EQ(v, 42);
}

TEST(CTreeTest, NumericKeysOrderUnsigned)
{
    CTree<int, int, int, int> tree;
    tree.SetAt(-1, 0); // 0xFFFFFFFF
    tree.SetAt(5, 0);
    tree.SetAt(0, 0);
    std::vector<int> keys;
    for (auto* p = tree.GetStartNode(); p; p = decltype(tree)::NextNode(p))
        keys.push_back(p->key);
    EXPECT_EQ(keys, (std::vector<int>{0, 5, -1}));
}

TEST(CTreeTest, EmptyTreeGivesEmptyPositions)
{
    UIntTree tree;
    EXPECT_EQ(tree.GetStartNode(), nullptr);
    EXPECT_EQ(tree.GetEndNode(), nullptr);
    EXPECT_EQ(tree.FindNode(1), nullptr);
    EXPECT_EQ(tree.SuccessorNode(1), nullptr);
    EXPECT_EQ(tree.PredecessorNode(1), nullptr);
    EXPECT_EQ(tree.GetCount(), 0);
    Node* pos = nullptr;
    std::uint32_t key = 9;
    int value = 9;
    UIntTree::GetNextAssoc(pos, key, value);
    EXPECT_EQ(key, 9u);
    EXPECT_EQ(value, 9);
}

TEST(CTreeTest, SuccessorAndPredecessorSearches)
{
    UIntTree tree;
    for (std::uint32_t k = 10; k <= 100; k += 10)
        tree.SetAt(k, static_cast<int>(k));
    struct Case
    {
        std::uint32_t nKey;
        const Node* pSucc;
        const Node* pPred;
    };
    const Case cases[] = {
        {10, tree.FindNode(10), tree.FindNode(10)},
        {55, tree.FindNode(60), tree.FindNode(50)},
        {100, tree.FindNode(100), tree.FindNode(100)},
        {5, tree.FindNode(10), nullptr},    // below every key
        {101, nullptr, tree.FindNode(100)}, // above every key
        {0xFFFFFFFFu, nullptr, tree.FindNode(100)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tree.SuccessorNode(c.nKey), c.pSucc) << c.nKey;
        EXPECT_EQ(tree.PredecessorNode(c.nKey), c.pPred) << c.nKey;
    }
    // Beyond the range in every shape of the tree: grow it one key at a time.
    UIntTree growing;
    for (std::uint32_t k = 1; k <= 64; ++k)
    {
        growing.SetAt(2 * k, 0);
        EXPECT_EQ(growing.SuccessorNode(2 * k + 1), nullptr);
        EXPECT_EQ(growing.PredecessorNode(1), nullptr);
    }
}

TEST(CTreeTest, WalksVisitEveryEntryInOrder)
{
    UIntTree tree;
    for (std::uint32_t k : {50u, 20u, 80u, 10u, 30u, 70u, 90u, 60u})
        tree.SetAt(k, static_cast<int>(k) + 1);
    std::vector<std::uint32_t> forward;
    Node* pos = tree.GetStartNode();
    while (pos != nullptr)
    {
        std::uint32_t key = 0;
        int value = 0;
        UIntTree::GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, static_cast<int>(key) + 1);
        forward.push_back(key);
    }
    EXPECT_EQ(forward, (std::vector<std::uint32_t>{10, 20, 30, 50, 60, 70, 80, 90}));
    std::vector<std::uint32_t> backward;
    pos = tree.GetEndNode();
    while (pos != nullptr)
    {
        std::uint32_t key = 0;
        int value = 0;
        UIntTree::GetPrevAssoc(pos, key, value);
        backward.push_back(key);
    }
    EXPECT_EQ(backward, (std::vector<std::uint32_t>{90, 80, 70, 60, 50, 30, 20, 10}));
}

TEST(CTreeTest, RemoveAllAndCopiesOwnTheirEntries)
{
    CTree<std::string, const std::string&, std::string, const std::string&> tree;
    for (int i = 0; i < 20; ++i)
        tree.SetAt("key " + std::to_string(i), std::string(40, static_cast<char>('a' + i)));
    auto copy = tree;
    EXPECT_EQ(copy.GetCount(), 20);
    tree.RemoveAll();
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    std::string v;
    EXPECT_EQ(copy.Lookup("key 7", v), 1);
    EXPECT_EQ(v, std::string(40, 'h'));
    tree.SetAt("again", "x");
    EXPECT_EQ(tree.GetCount(), 1);
    copy = copy;
    EXPECT_EQ(copy.GetCount(), 20);
    tree = copy;
    EXPECT_EQ(tree.GetCount(), 20);
}

// A swap moves the entries with their node storage: each tree then inserts into, removes
// from and frees (at its end) what it holds, and the nodes kept in the other stay put.
TEST(CTreeTest, SwapExchangesTheEntriesAndTheirNodes)
{
    UIntTree full;
    for (std::uint32_t k = 0; k < 150; ++k)
        full.SetAt(k, static_cast<int>(k) + 1);
    for (std::uint32_t k = 0; k < 150; k += 2)
        full.RemoveKey(k);
    Node* pKept = full.FindNode(99);
    UIntTree single;
    single.SetAt(7, 70);
    full.Swap(single);
    EXPECT_EQ(single.GetCount(), 75);
    EXPECT_EQ(single.FindNode(99), pKept);
    ASSERT_EQ(full.GetCount(), 1);
    int value = 0;
    EXPECT_EQ(full.Lookup(7, value), 1);
    EXPECT_EQ(value, 70);
    // The free slots left by the removals go with the entries.
    for (std::uint32_t k = 0; k < 150; k += 2)
        single.SetAt(k, 0);
    full.RemoveKey(7);
    full.SetAt(8, 80);
    EXPECT_EQ(single.GetCount(), 150);
    EXPECT_EQ(full.GetCount(), 1);
    std::uint32_t previous = 0;
    int walked = 0;
    for (Node* pNode = single.GetStartNode(); pNode != nullptr; pNode = UIntTree::NextNode(pNode), ++walked)
    {
        EXPECT_TRUE(walked == 0 || pNode->key > previous);
        previous = pNode->key;
    }
    EXPECT_EQ(walked, 150);
    CheckSubtree(single.GetRoot(), nullptr);
}

TEST(CTreeTest, NodeAddressesSurviveRebalancing)
{
    UIntTree tree;
    tree.SetAt(1000, 7);
    Node* pKept = tree.FindNode(1000);
    for (std::uint32_t k = 0; k < 2000; ++k)
    {
        if (k != 1000)
            tree.SetAt(k, 0);
        if (k % 3 == 0 && k != 1000)
            tree.RemoveKey(k);
    }
    EXPECT_EQ(tree.FindNode(1000), pKept);
    EXPECT_EQ(pKept->value, 7);
}

TEST(CTreeTest, RandomMixMatchesStdMap)
{
    std::mt19937 rng(20240601u);
    UIntTree tree;
    std::map<std::uint32_t, int> oracle;
    std::uniform_int_distribution<std::uint32_t> keyDist(0, 3000);
    for (int step = 0; step < 40000; ++step)
    {
        const std::uint32_t key = keyDist(rng);
        const unsigned op = rng() % 10;
        if (op < 4)
        {
            const bool bNew = oracle.emplace(key, step).second;
            ASSERT_EQ(tree.SetAt(key, step), bNew ? 1 : 0);
        }
        else if (op < 7)
        {
            const bool bHad = oracle.erase(key) == 1;
            ASSERT_EQ(tree.RemoveKey(key), bHad ? 1 : 0);
        }
        else if (op < 9)
        {
            int value = -1;
            auto it = oracle.find(key);
            ASSERT_EQ(tree.Lookup(key, value), it != oracle.end() ? 1 : 0);
            if (it != oracle.end())
            {
                ASSERT_EQ(value, it->second);
            }
        }
        else
        {
            auto lb = oracle.lower_bound(key);
            const Node* pSucc = tree.SuccessorNode(key);
            ASSERT_EQ(pSucc == nullptr, lb == oracle.end());
            if (pSucc != nullptr)
            {
                ASSERT_EQ(pSucc->key, lb->first);
            }
            auto ub = oracle.upper_bound(key);
            const Node* pPred = tree.PredecessorNode(key);
            ASSERT_EQ(pPred == nullptr, ub == oracle.begin());
            if (pPred != nullptr)
            {
                ASSERT_EQ(pPred->key, std::prev(ub)->first);
            }
        }
        ASSERT_EQ(tree.GetCount(), static_cast<int>(oracle.size()));
        if (step % 5000 == 0)
            CheckSubtree(tree.GetRoot(), nullptr);
    }
    CheckSubtree(tree.GetRoot(), nullptr);
    ExpectInOrderAsOracle(tree, oracle);
}

// An insertion's retrace stops at the first subtree whose height it left as it was: after
// every single insertion, in orders that rotate at every depth and between removals (whose
// retrace walks to the root), every stored height and balance is that of the whole tree. A
// place found for a new key inserts there; a present key finds none and changes nothing.
TEST(CTreeTest, EveryInsertionLeavesEveryHeightRight)
{
    std::vector<std::vector<std::uint32_t>> orders(4);
    for (std::uint32_t k = 0; k < 300; ++k)
    {
        orders[0].push_back(k);
        orders[1].push_back(1000 - k);
        orders[2].push_back(k % 2 == 0 ? k : 1000 - k);
    }
    std::mt19937 rng(7u);
    for (int i = 0; i < 300; ++i)
        orders[3].push_back(rng() % 600);
    for (size_t o = 0; o < orders.size(); ++o)
    {
        SCOPED_TRACE(o);
        for (const bool bPlaces : {false, true})
        {
            UIntTree tree;
            std::map<std::uint32_t, int> oracle;
            int step = 0;
            for (const std::uint32_t key : orders[o])
            {
                const bool bNew = oracle.emplace(key, step).second;
                if (bPlaces)
                {
                    UIntTree::InsertPlace place;
                    ASSERT_EQ(tree.FindPlaceFor(key, place), bNew);
                    if (bNew)
                    {
                        const Node* pNode = tree.InsertAt(place, key, step);
                        ASSERT_EQ(pNode, tree.FindNode(key));
                    }
                }
                else
                {
                    ASSERT_EQ(tree.SetAt(key, step), bNew ? 1 : 0);
                }
                ASSERT_EQ(tree.GetCount(), static_cast<int>(oracle.size()));
                CheckSubtree(tree.GetRoot(), nullptr);
                if (::testing::Test::HasFailure())
                    return;
                if (++step % 7 == 0)
                {
                    const std::uint32_t gone = orders[o][static_cast<size_t>(step / 2)];
                    ASSERT_EQ(tree.RemoveKey(gone), oracle.erase(gone) == 1 ? 1 : 0);
                    CheckSubtree(tree.GetRoot(), nullptr);
                }
            }
            ExpectInOrderAsOracle(tree, oracle);
        }
    }
}

// A place found for a key past the last (taken without the search from the root) is the one
// that search gives: trees built with places and with SetAt from the same keys have the same
// shape node for node. The keys run up, then fall below the last (into the middle and below
// the first), repeat the last and an earlier one, and run up again.
TEST(CTreeTest, PlacesPastTheLastKeyAreThoseTheSearchFinds)
{
    std::vector<std::uint32_t> keys;
    for (std::uint32_t k = 10; k < 200; k += 3)
        keys.push_back(k);
    keys.insert(keys.end(), {199, 196, 100, 101, 11, 5, 0, 196, 10});
    for (std::uint32_t k = 300; k < 400; ++k)
        keys.push_back(k);
    keys.insert(keys.end(), {399, 398, 250, 401, 400});
    UIntTree searched;
    UIntTree placed;
    for (const std::uint32_t key : keys)
    {
        SCOPED_TRACE(key);
        const bool bNew = searched.SetAt(key, static_cast<int>(key)) == 1;
        UIntTree::InsertPlace place;
        ASSERT_EQ(placed.FindPlaceFor(key, place), bNew);
        if (bNew)
            placed.InsertAt(place, key, static_cast<int>(key));
        CheckSubtree(placed.GetRoot(), nullptr);
        ASSERT_EQ(placed.GetCount(), searched.GetCount());
        Node* pMine = placed.GetStartNode();
        for (Node* pTheirs = searched.GetStartNode(); pTheirs != nullptr; pTheirs = UIntTree::NextNode(pTheirs))
        {
            ASSERT_NE(pMine, nullptr);
            ASSERT_EQ(pMine->key, pTheirs->key);
            ASSERT_EQ(pMine->value, pTheirs->value);
            ASSERT_EQ(pMine->pParent == nullptr, pTheirs->pParent == nullptr);
            if (pMine->pParent != nullptr)
            {
                ASSERT_EQ(pMine->pParent->key, pTheirs->pParent->key);
            }
            ASSERT_EQ(pMine->nLeftHeight, pTheirs->nLeftHeight);
            ASSERT_EQ(pMine->nRightHeight, pTheirs->nRightHeight);
            pMine = UIntTree::NextNode(pMine);
        }
        ASSERT_EQ(pMine, nullptr);
    }
}

// Ascending insertion of 100,000 keys, the worst case for an unbalanced tree, keeps the
// height logarithmic; nothing recurses along it.
TEST(CTreeTest, HundredThousandAscendingKeysStayShallow)
{
    UIntTree tree;
    for (std::uint32_t k = 0; k < 100000; ++k)
        tree.SetAt(k, 0);
    EXPECT_LE(UIntTree::Height(tree.GetRoot()), 24); // 1.44 log2(100000) is about 23.9
    for (std::uint32_t k = 0; k < 100000; k += 2)
        tree.RemoveKey(k);
    EXPECT_EQ(tree.GetCount(), 50000);
    EXPECT_LE(UIntTree::Height(tree.GetRoot()), 23);
}

// A slab lent by the owner (here a vector's storage: freed by the tree too, it would be freed
// twice, which the address checker fails) takes the first nodes; more entries than it holds open the
// tree's own slabs; removals and insertions reuse its slots; the lent storage is never written
// past its end; RemoveAll, a swap and the destructor free only the tree's own slabs.
TEST(CTreeTest, ALentSlabTakesTheFirstNodesAndIsNeverFreed)
{
    for (const int nLent : {1, 2, 5})
    {
        for (const int nEntries : {1, 5, 40})
        {
            SCOPED_TRACE(testing::Message() << nLent << " lent, " << nEntries << " entries");
            constexpr std::size_t kGuard = 16;
            const std::size_t nBytes = UIntTree::LentSlabBytes(nLent);
            std::vector<std::uint64_t> storage((nBytes + kGuard) / sizeof(std::uint64_t) + 1, 0);
            auto* pBytes = reinterpret_cast<unsigned char*>(storage.data());
            std::memset(pBytes + nBytes, 0xA5, kGuard);
            std::map<std::uint32_t, int> oracle;
            {
                UIntTree tree;
                ASSERT_TRUE(tree.LendSlab(pBytes, nLent));
                EXPECT_FALSE(tree.LendSlab(pBytes, nLent));
                for (int i = 0; i < nEntries; ++i)
                {
                    const auto key = static_cast<std::uint32_t>((i * 7919) % 1000);
                    tree.SetAt(key, i);
                    oracle[key] = i;
                }
                const Node* pFirst = tree.FindNode(0);
                ASSERT_NE(pFirst, nullptr);
                EXPECT_TRUE(reinterpret_cast<const unsigned char*>(pFirst) >= pBytes &&
                            reinterpret_cast<const unsigned char*>(pFirst) < pBytes + nBytes);
                for (auto it = oracle.begin(); it != oracle.end();)
                {
                    tree.RemoveKey(it->first);
                    it = oracle.erase(it);
                    if (it != oracle.end())
                        ++it;
                }
                for (int i = 0; i < nEntries; ++i)
                {
                    const auto key = static_cast<std::uint32_t>(2000 + i);
                    tree.SetAt(key, -i);
                    oracle[key] = -i;
                }
                ASSERT_EQ(tree.GetCount(), static_cast<int>(oracle.size()));
                auto it = oracle.begin();
                for (Node* pNode = tree.GetStartNode(); pNode != nullptr; pNode = UIntTree::NextNode(pNode), ++it)
                {
                    ASSERT_NE(it, oracle.end());
                    EXPECT_EQ(pNode->key, it->first);
                    EXPECT_EQ(pNode->value, it->second);
                }
                CheckSubtree(tree.GetRoot(), nullptr);
                if (nEntries == 5)
                {
                    // The swap hands the lent slab over; the other tree's end frees only its own.
                    UIntTree other;
                    other.SetAt(1, 1);
                    other.Swap(tree);
                    EXPECT_EQ(other.GetCount(), static_cast<int>(oracle.size()));
                }
                else if (nEntries == 40)
                {
                    tree.RemoveAll();
                    EXPECT_EQ(tree.GetCount(), 0);
                    // Emptied, the tree holds no slab: new entries take its own storage.
                    tree.SetAt(3, 3);
                    EXPECT_EQ(tree.GetCount(), 1);
                }
            }
            for (std::size_t i = 0; i < kGuard; ++i)
                ASSERT_EQ(pBytes[nBytes + i], 0xA5) << i;
        }
    }
}

} // namespace
