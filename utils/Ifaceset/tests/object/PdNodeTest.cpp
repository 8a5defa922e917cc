// Tests of nodes: handles, the registry, parents and node fields after Empty and Clone.
#include "Ifaceset/object/PdFolder.h"
#include "Ifaceset/object/PdLeaf.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

TEST(PdNodeTest, HandlesRiseByOneAndAreNotReused)
{
    auto pFirst = std::make_unique<PdLeaf>();
    PdFolder second;
    // Leaves and folders draw from one common counter. The check holds only while no other node is
    // made between the two.
    EXPECT_EQ(second.GetHandle(), pFirst->GetHandle() + 1);
    const DWORD nGone = pFirst->GetHandle();
    EXPECT_EQ(second.GetNode(nGone), pFirst.get());
    pFirst.reset();
    EXPECT_EQ(second.GetNode(nGone), nullptr);
    PdLeaf third;
    // Destroying the first node does not give its number back: the count goes on from the highest
    // handle. Otherwise a stale handle could suddenly lead to a new node.
    EXPECT_EQ(third.GetHandle(), second.GetHandle() + 1);
    EXPECT_EQ(third.GetNode(0), nullptr);
}

// Thousands of nodes made together, then left in an order of their own, and one that outlives
// the nodes made around it: every live node is found by its handle, every gone one is not.
TEST(PdNodeTest, ManyNodesAreFoundByHandleUntilTheyGo)
{
    // Lookups go through this node, which outlives the others. A node can find any live node by
    // handle, not only its relatives.
    PdLeaf keeper;
    std::vector<std::unique_ptr<PdLeaf>> nodes;
    for (int i = 0; i < 3000; ++i)
        nodes.push_back(std::make_unique<PdLeaf>());
    // Made between the two batches, so its handle lies in the middle of those that later
    // disappear.
    auto pOutliver = std::make_unique<PdLeaf>();
    for (int i = 0; i < 3000; ++i)
        nodes.push_back(std::make_unique<PdLeaf>());
    // The handles are noted now, because they can't be asked for once the nodes are destroyed.
    std::vector<DWORD> handles;
    for (const auto& pNode : nodes)
        handles.push_back(pNode->GetHandle());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        ASSERT_EQ(keeper.GetNode(handles[i]), nodes[i].get()) << i;
    // Every other one from the back, then the rest from the front.
    for (std::size_t i = nodes.size(); i-- > 0;)
    {
        // There are 6000 nodes, so i runs from 5999 down to 0 and the odd places are destroyed.
        // The loop tests before it decrements, so the unsigned index stops at 0 without wrapping.
        if (i % 2 == 1)
            nodes[i].reset();
    }
    // After the first pass live and gone handles alternate, so each lookup has a neighbour of the
    // other kind.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        ASSERT_EQ(keeper.GetNode(handles[i]), i % 2 == 1 ? nullptr : nodes[i].get()) << i;
    for (auto& pNode : nodes)
        pNode.reset();
    for (const DWORD nHandle : handles)
        ASSERT_EQ(keeper.GetNode(nHandle), nullptr) << nHandle;
    // Everything made just before and after this node is gone, and it must still be found.
    EXPECT_EQ(keeper.GetNode(pOutliver->GetHandle()), pOutliver.get());
    EXPECT_EQ(keeper.GetNode(keeper.GetHandle()), &keeper);
    PdLeaf next;
    // The counter goes on from the last handle given out, although all the nodes in the vector are
    // gone by now.
    EXPECT_EQ(next.GetHandle(), handles.back() + 1);
    EXPECT_EQ(keeper.GetNode(next.GetHandle()), &next);
    // A handle that has not been given out yet gives null, just like a stale one.
    EXPECT_EQ(keeper.GetNode(next.GetHandle() + 1), nullptr);
}

TEST(PdNodeTest, NodeWithoutContainer)
{
    PdLeaf leaf;
    EXPECT_EQ(leaf.GetParentNode(), 0u);
    EXPECT_EQ(leaf.GetNodeIdx(), -1);
    EXPECT_EQ(leaf.GetNextNode(), 0u);
    EXPECT_EQ(leaf.GetPrevNode(), 0u);
    // Without a container there is nobody to delete the node, so the call returns 0 and the leaf
    // stays usable for the checks below.
    EXPECT_EQ(leaf.DeleteNode(), 0);
    // A node counts as its own parent in this test.
    EXPECT_EQ(leaf.IsParentNode(leaf.GetHandle()), 1);
    EXPECT_EQ(leaf.IsParentNode(leaf.GetHandle() + 1), 0);
    EXPECT_EQ(leaf.GetNodeCnt(), 0);
    EXPECT_EQ(leaf.GetNodeAt(0), 0u);
}

TEST(PdNodeTest, IsParentNodeFollowsEnclosingFolders)
{
    PdFolder top;
    const DWORD nMiddle = top.NewFolderNode();
    auto* pMiddle = static_cast<PdFolder*>(top.GetNode(nMiddle));
    const DWORD nLeaf = pMiddle->NewLeafNode();
    const DWORD nSibling = pMiddle->NewLeafNode();
    const PdNode* pLeaf = top.GetNode(nLeaf);
    ASSERT_NE(pLeaf, nullptr);
    EXPECT_EQ(pLeaf->GetParentNode(), nMiddle);
    // The walk starts at the leaf itself and goes up through the middle folder to the top one. The
    // sibling shares the parent but is not on that path.
    EXPECT_EQ(pLeaf->IsParentNode(nLeaf), 1);
    EXPECT_EQ(pLeaf->IsParentNode(nMiddle), 1);
    EXPECT_EQ(pLeaf->IsParentNode(top.GetHandle()), 1);
    EXPECT_EQ(pLeaf->IsParentNode(nSibling), 0);
    EXPECT_EQ(pLeaf->GetNextNode(), nSibling);
    EXPECT_EQ(pLeaf->GetNodeIdx(), 0);
}

TEST(PdNodeTest, EmptyResetsFieldsButNotHandle)
{
    PdLeaf leaf;
    const DWORD nHandle = leaf.GetHandle();
    leaf.SetName("Motor");
    leaf.SetTip("tip");
    leaf.SetNodeType(5);
    leaf.SetID(Pd_ID(1001, 3, 0x080, GUID_NULL));
    leaf.SetHelp(12);
    // Sets the fields back to their defaults. The handle stays, so whoever holds it still finds
    // the node.
    leaf.Empty();
    EXPECT_EQ(leaf.GetHelp(), 66550u);
    // Unprotected is a state of its own that tests as non-zero, not the mere lack of protection
    // bits.
    EXPECT_NE(leaf.IsUnProtected(), 0u);
    EXPECT_EQ(leaf.GetName(), "");
    EXPECT_EQ(leaf.GetNodeType(), 0);
    EXPECT_EQ(leaf.GetIDType(), 0);
    EXPECT_EQ(leaf.GetHandle(), nHandle);
}

TEST(PdNodeTest, ProtectionAndKindTests)
{
    PdLeaf leaf;
    leaf.SetProtection(0x040);
    leaf.SetProtection(0x888);
    // The second call replaces the first instead of adding to it: 0x040 is gone, and of 0x888
    // GetProtection reports 0x080.
    EXPECT_EQ(leaf.GetProtection(), 0x080u);
    EXPECT_NE(leaf.IsWriteProtected(), 0u);
    EXPECT_NE(leaf.IsSysProtected(), 0u);
    EXPECT_EQ(leaf.IsUserProtected(), 0u);
    leaf.SetProtection(0);
    // With protection 0 none of the seven tests holds, not even the one for unprotected. The
    // results are combined with |, so a single non-zero one would show.
    EXPECT_EQ(leaf.IsUnProtected() | leaf.IsWriteProtected() | leaf.IsReadWriteProtected() | leaf.IsUserProtected() |
                  leaf.IsLibProtected() | leaf.IsWizProtected() | leaf.IsSysProtected(),
              0u);
    // The kind tests depend on the ID type set last, so one leaf can be tested as several kinds in
    // turn.
    leaf.SetIDType(2999);
    EXPECT_EQ(leaf.IsLSBR(), 1);
    leaf.SetIDType(9001);
    EXPECT_EQ(leaf.IsCMD(), 1);
    leaf.SetIDType(1002);
    EXPECT_EQ(leaf.IsINT(), 1);
    EXPECT_EQ(leaf.IsINST(), 0);
}

TEST(PdNodeTest, CloneGivesNewHandleSameFieldsNoContainer)
{
    PdFolder owner;
    // The leaf gets a container here, so that the null container of its copies shows that this
    // field is not copied.
    PdLeaf leaf(&owner);
    const GUID g = {7, 8, 9, {1, 2, 3, 4, 5, 6, 7, 8}};
    leaf.SetName("Pump");
    leaf.SetTip("Tip");
    leaf.SetNodeType(3);
    leaf.SetID(Pd_ID(1001, 4, 0x010, g));
    leaf.SetHelp(99);
    std::unique_ptr<PdObject> pClone(leaf.Clone());
    auto* pCopy = static_cast<PdLeaf*>(pClone->QueryBase(g_pdLeafID));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy->GetHandle(), leaf.GetHandle());
    EXPECT_EQ(pCopy->GetContainer(), nullptr);
    EXPECT_EQ(pCopy->GetName(), "Pump");
    EXPECT_EQ(pCopy->GetTip(), "Tip");
    EXPECT_EQ(pCopy->GetNodeType(), 3);
    EXPECT_EQ(pCopy->GetIDOffset(), 4);
    EXPECT_EQ(pCopy->GetProtection(), 0x010u);
    EXPECT_EQ(pCopy->GetGUID(), g);
    EXPECT_EQ(pCopy->GetHelp(), 99u);

    // The copy constructor keeps to the same rules as Clone: same fields, new handle, no
    // container.
    PdLeaf copied(leaf);
    EXPECT_EQ(copied.GetContainer(), nullptr);
    EXPECT_EQ(copied.GetName(), "Pump");
    EXPECT_NE(copied.GetHandle(), leaf.GetHandle());
}

} // namespace
