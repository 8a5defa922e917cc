// Tests of folders: owned and listed children, stale handles, sorting and deep copies.
#include "Ifaceset/object/PdFolder.h"
#include "Ifaceset/object/PdLeaf.h"
#include "Ifaceset/object/PdObjectMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Exposes the protected list operations.
class TestFolder : public PdFolder
{
public:
    using PdFolder::InsertNodeAt;
    using PdFolder::PdFolder;
    using PdFolder::RemoveNodeAt;
    using PdFolder::ReorderNodes;
    using PdFolder::ReplaceNodeAt;
};

std::vector<std::string> Names(const PdFolder& folder)
{
    std::vector<std::string> names;
    for (int i = 0; i < folder.GetNodeCnt(); ++i)
    {
        const PdNode* pNode = folder.GetNode(folder.GetNodeAt(i));
        names.push_back(pNode ? std::string(pNode->GetName().GetString()) : "<none>");
    }
    return names;
}

TEST(PdFolderTest, NewLeafIsListedAndParented)
{
    PdFolder folder;
    const DWORD h = folder.NewLeafNode();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(folder.GetNodeAt(0), h);
    EXPECT_EQ(folder.GetNodeCnt(), 1);
    EXPECT_EQ(folder.GetNode(h)->GetParentNode(), folder.GetHandle());
    // An index on either side of the range gives 0, the value for no node.
    EXPECT_EQ(folder.GetNodeAt(-1), 0u);
    EXPECT_EQ(folder.GetNodeAt(1), 0u);
}

TEST(PdFolderTest, DeletingOwnedChildrenMakesTheirHandlesStale)
{
    PdFolder folder;
    std::vector<DWORD> handles;
    for (int i = 0; i < 9; ++i)
        handles.push_back(folder.NewLeafNode());
    for (DWORD h : handles)
    {
        PdNode* pNode = folder.GetNode(h);
        ASSERT_NE(pNode, nullptr);
        // DeleteNode takes the node out of its folder and destroys it. pNode must not be used
        // after this, which is why the next check goes by handle.
        EXPECT_EQ(pNode->DeleteNode(), 1);
        EXPECT_EQ(folder.GetNode(h), nullptr);
    }
    EXPECT_EQ(folder.GetNodeCnt(), 0);
}

TEST(PdFolderTest, ListedNodeSurvivesDelNode)
{
    PdFolder owner;
    PdFolder other;
    const DWORD h = owner.NewLeafNode();
    // AddNode lists a node without taking it over and returns the handle of the listing folder,
    // not of the node. The same node can be listed twice.
    EXPECT_EQ(other.AddNode(h), other.GetHandle());
    EXPECT_EQ(other.AddNode(h), other.GetHandle());
    EXPECT_EQ(other.GetNodeCnt(), 2);
    // Removes just one of the two entries. The node itself stays alive, since it belongs to the
    // other folder.
    EXPECT_EQ(other.DelNode(h), 1);
    EXPECT_EQ(other.GetNodeCnt(), 1);
    ASSERT_NE(owner.GetNode(h), nullptr);
    EXPECT_EQ(owner.GetNode(h)->GetContainer(), &owner);
    EXPECT_EQ(other.DelNode(12345678), 0);
}

TEST(PdFolderTest, NeighboursAndIndexRules)
{
    TestFolder folder;
    const DWORD a = folder.NewLeafNode();
    const DWORD b = folder.NewLeafNode();
    const DWORD c = folder.NewLeafNode();
    // The first child has no previous neighbour and the last no next one. Both are reported as 0.
    EXPECT_EQ(folder.GetPrevNode(a), 0u);
    EXPECT_EQ(folder.GetNextNode(c), 0u);
    EXPECT_EQ(folder.GetNextNode(a), b);
    EXPECT_EQ(folder.GetPrevNode(c), b);
    // Zero is a valid index, so an unknown handle gives -1 here.
    EXPECT_EQ(folder.GetNodeIdx(99999999), -1);
    EXPECT_EQ(folder.RemoveNodeAt(-1), 0);
    EXPECT_EQ(folder.RemoveNodeAt(3), 0);
    EXPECT_EQ(folder.GetNodeCnt(), 3);
}

TEST(PdFolderTest, InsertNodeAtCopiesOnlyPlainLeavesAndFolders)
{
    TestFolder folder;
    PdObjectMap notANode;
    PdLeaf free;
    free.SetName("free");
    // The folder takes a copy of the leaf, so the entry has a handle of its own and the folder as
    // its container, while the original stays free.
    EXPECT_EQ(folder.InsertNodeAt(0, free.GetHandle()), 1);
    const DWORD copy = folder.GetNodeAt(0);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, free.GetHandle());
    EXPECT_EQ(folder.GetNode(copy)->GetName(), "free");
    EXPECT_EQ(folder.GetNode(copy)->GetContainer(), &folder);

    // A node of another class, or none, is inserted as 0; beyond the end fills with 0s.
    EXPECT_EQ(folder.InsertNodeAt(3, 987654321), 1);
    EXPECT_EQ(folder.GetNodeCnt(), 4);
    EXPECT_EQ(folder.GetNodeAt(1), 0u);
    EXPECT_EQ(folder.GetNodeAt(3), 0u);

    EXPECT_EQ(folder.ReplaceNodeAt(0, free.GetHandle()), 1);
    EXPECT_EQ(folder.GetNode(copy), nullptr); // the old owned copy is gone
    // Index 4 equals the count. Unlike InsertNodeAt, ReplaceNodeAt does not extend the list.
    EXPECT_EQ(folder.ReplaceNodeAt(4, free.GetHandle()), 0);
}

TEST(PdFolderTest, SortByName)
{
    PdFolder folder;
    for (const char* name : {"b", "A", "a"})
        folder.GetNode(folder.NewLeafNode())->SetName(name);
    folder.Sort();
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"A", "a", "b"}));

    PdFolder twins;
    const DWORD first = twins.NewLeafNode();
    const DWORD second = twins.NewLeafNode();
    twins.GetNode(first)->SetName("x");
    twins.GetNode(second)->SetName("x");
    twins.Sort();
    // Children with equal names come out in reverse of the order they were added. A stable sort
    // would break this expectation.
    EXPECT_EQ(twins.GetNodeAt(0), second);
    EXPECT_EQ(twins.GetNodeAt(1), first);

    // An entry whose node is gone is dropped.
    PdFolder listing;
    auto pGone = std::make_unique<PdLeaf>();
    PdLeaf kept;
    listing.AddNode(pGone->GetHandle());
    listing.AddNode(kept.GetHandle());
    // The listing holds only the handle, so destroying the leaf leaves an entry that leads nowhere
    // until Sort removes it.
    pGone.reset();
    listing.Sort();
    EXPECT_EQ(listing.GetNodeCnt(), 1);
    EXPECT_EQ(listing.GetNodeAt(0), kept.GetHandle());
}

TEST(PdFolderTest, ReorderNodesTakesOnlyAPermutationOfTheChildren)
{
    TestFolder folder;
    PdFolder other;
    const DWORD a = folder.NewLeafNode();
    const DWORD b = folder.NewFolderNode();
    const DWORD listed = other.NewLeafNode();
    // The folder now has three children: a and b, which it owns, and one that it merely lists.
    folder.AddNode(listed);
    // Turns a list of handles into the vector type that ReorderNodes takes. The loop runs by
    // reference because Add is declared for DWORD&.
    auto order = [](std::vector<DWORD> handles)
    {
        CVector<DWORD, DWORD&> v(8, 8);
        for (DWORD& h : handles)
            v.Add(h);
        return v;
    };
    // Wrong length, a stranger, a duplicate in place of a child: refused, nothing changes.
    EXPECT_EQ(folder.ReorderNodes(order({a, b})), 0);
    EXPECT_EQ(folder.ReorderNodes(order({a, b, 999999})), 0);
    // The length is right and each handle is a child, but a stands in twice and the listed node is
    // missing. Checking length and membership alone would let this through and lose a child.
    EXPECT_EQ(folder.ReorderNodes(order({a, a, b})), 0);
    EXPECT_EQ(folder.GetNodeAt(0), a);
    EXPECT_EQ(folder.GetNodeAt(2), listed);

    EXPECT_EQ(folder.ReorderNodes(order({listed, b, a})), 1);
    EXPECT_EQ(folder.GetNodeAt(0), listed);
    EXPECT_EQ(folder.GetNodeAt(1), b);
    EXPECT_EQ(folder.GetNodeAt(2), a);
    // Ownership is unchanged: removing the owned leaf destroys it, the listed one survives.
    EXPECT_EQ(folder.DelNode(a), 1);
    EXPECT_EQ(folder.GetNode(a), nullptr);
    EXPECT_EQ(folder.DelNode(listed), 1);
    EXPECT_NE(folder.GetNode(listed), nullptr);
}

TEST(PdFolderTest, CloneCopiesDeeplyWithNewHandles)
{
    PdFolder root;
    root.SetName("root");
    const DWORD sub = root.NewFolderNode();
    auto* pSub = static_cast<PdFolder*>(root.GetNode(sub));
    pSub->SetName("sub");
    const DWORD leaf1 = pSub->NewLeafNode();
    const DWORD leaf2 = pSub->NewLeafNode();
    pSub->GetNode(leaf1)->SetName("one");
    pSub->GetNode(leaf2)->SetName("two");

    // The caller owns the clone. It comes back as a PdObject, so QueryBase is asked for the folder
    // by its class ID.
    std::unique_ptr<PdObject> pClone(root.Clone());
    auto* pCopy = static_cast<PdFolder*>(pClone->QueryBase(g_pdFolderID));
    ASSERT_NE(pCopy, nullptr);
    // The copy of the root hangs in no folder, whereas the nodes below it have the copied folders
    // as containers.
    EXPECT_EQ(pCopy->GetContainer(), nullptr);
    EXPECT_EQ(pCopy->GetName(), "root");
    ASSERT_EQ(pCopy->GetNodeCnt(), 1);
    const DWORD subCopy = pCopy->GetNodeAt(0);
    EXPECT_NE(subCopy, sub);
    auto* pSubCopy = static_cast<PdFolder*>(pCopy->GetNode(subCopy));
    EXPECT_EQ(pSubCopy->GetContainer(), pCopy);
    EXPECT_EQ(Names(*pSubCopy), (std::vector<std::string>{"one", "two"}));
    for (int i = 0; i < 2; ++i)
    {
        const DWORD h = pSubCopy->GetNodeAt(i);
        EXPECT_NE(h, leaf1);
        EXPECT_NE(h, leaf2);
        EXPECT_EQ(pSubCopy->GetNode(h)->GetContainer(), pSubCopy);
    }

    // Destroying the copy leaves the source intact; its handles go stale.
    const DWORD staleLeaf = pSubCopy->GetNodeAt(0);
    pClone.reset();
    // GetNode finds live nodes outside the folder too, so null means that the node is gone and not
    // just that it lies elsewhere.
    EXPECT_EQ(root.GetNode(staleLeaf), nullptr);
    EXPECT_EQ(Names(*pSub), (std::vector<std::string>{"one", "two"}));
}

TEST(PdFolderTest, EmptyDestroysOwnedChildren)
{
    PdFolder folder;
    PdLeaf outside;
    const DWORD owned = folder.NewFolderNode();
    // A node two levels down shows that the destruction goes through the owned folder to its own
    // children.
    const DWORD grandChild = static_cast<PdFolder*>(folder.GetNode(owned))->NewLeafNode();
    folder.AddNode(outside.GetHandle());
    folder.Empty();
    EXPECT_EQ(folder.GetNodeCnt(), 0);
    EXPECT_EQ(folder.GetNode(owned), nullptr);
    EXPECT_EQ(folder.GetNode(grandChild), nullptr);
    // The listed leaf lives on the stack and belongs to the test. Empty may drop its entry but
    // must not destroy it.
    EXPECT_EQ(folder.GetNode(outside.GetHandle()), &outside);
    EXPECT_EQ(folder.GetHelp(), 66550u);
}

} // namespace
