// Tests of the object set: membership, walks in address order, set arithmetic.
#include "Ifaceset/object/PdLeaf.h"
#include "Ifaceset/object/PdObjectMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{

TEST(PdObjectMapTest, WalksInAddressOrderBothWays)
{
    std::vector<std::unique_ptr<PdLeaf>> leaves;
    PdObjectMap set;
    for (int i = 0; i < 12; ++i)
    {
        leaves.push_back(std::make_unique<PdLeaf>());
        EXPECT_EQ(set.Add(leaves.back().get()), 1);
    }
    // A member already present and a null pointer are both refused with 0, and the size stays at
    // 12.
    EXPECT_EQ(set.Add(leaves[3].get()), 0);
    EXPECT_EQ(set.Add(nullptr), 0);
    EXPECT_EQ(set.GetSize(), 12);

    std::vector<std::uintptr_t> forward;
    // GetNext returns the member at pos and moves pos on. It becomes null after the last one,
    // which ends the loop.
    for (POSITION pos = set.GetStart(); pos != nullptr;)
        forward.push_back(reinterpret_cast<std::uintptr_t>(set.GetNext(pos)));
    ASSERT_EQ(forward.size(), 12u);
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));

    std::vector<std::uintptr_t> backward;
    for (POSITION pos = set.GetLast(); pos != nullptr;)
        backward.push_back(reinterpret_cast<std::uintptr_t>(set.GetPrev(pos)));
    // The backward walk gives falling addresses, so it is checked from its end.
    EXPECT_TRUE(std::is_sorted(backward.rbegin(), backward.rend()));

    POSITION none = nullptr;
    EXPECT_EQ(set.GetNext(none), nullptr);
}

TEST(PdObjectMapTest, SelfArithmeticAndDestructionLeaveMembersAlone)
{
    PdLeaf a, b, c;
    a.SetName("a");
    auto pSet = std::make_unique<PdObjectMap>();
    *pSet += &a;
    *pSet += &b;
    *pSet += static_cast<const PdObject*>(nullptr);
    *pSet += *pSet;
    // Adding null or the set itself brings in nothing new: a and b remain.
    EXPECT_EQ(pSet->GetSize(), 2);
    *pSet -= *pSet;
    // Subtracting a set from itself leaves it as it was instead of emptying it.
    EXPECT_EQ(pSet->GetSize(), 2);

    PdObjectMap other;
    other += &b;
    other += &c;
    *pSet -= other;
    // {a, b} less {b, c} leaves {a}. That c was never a member does not matter.
    EXPECT_EQ(pSet->GetSize(), 1);
    *pSet += other;
    EXPECT_EQ(pSet->GetSize(), 3);
    EXPECT_EQ(pSet->Del(&c), 1);
    EXPECT_EQ(pSet->Del(&c), 0);

    PdObjectMap copy(*pSet);
    EXPECT_EQ(copy.GetSize(), 2);
    pSet.reset();
    // The set does not own its members: a is still there after the set is destroyed, and the copy
    // keeps its own entries.
    EXPECT_EQ(a.GetName(), "a");
    EXPECT_EQ(copy.Del(&a), 1);
}

} // namespace
