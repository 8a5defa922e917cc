// Tests of the block folder: class identity, copies and the sort by protection and id.
#include <Sysbase/project/PdBlkFolder.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

DWORD AddBlock(PdFolder& folder, Pd_IDType type, WORD offset, Pd_PROTECTION protection)
{
    const DWORD h = folder.NewLeafNode();
    PdNode* pNode = folder.GetNode(h);
    pNode->SetID(Pd_ID(type, offset, protection, GUID_NULL));
    pNode->SetProtection(protection);
    return h;
}

std::vector<DWORD> Children(const PdFolder& folder)
{
    std::vector<DWORD> handles;
    for (int i = 0; i < folder.GetNodeCnt(); ++i)
        handles.push_back(folder.GetNodeAt(i));
    return handles;
}

TEST(PdBlkFolderTest, SortsBlocksByProtectionThenIdAndKeepsFoldersLast)
{
    PdBlkFolder folder;
    const DWORD sub1 = folder.NewFolderNode();
    const DWORD sbr3 = AddBlock(folder, 1001, 3, 0x001);
    const DWORD sub2 = folder.NewFolderNode();
    const DWORD lib = AddBlock(folder, 1001, 0, 0x020);
    const DWORD ob = AddBlock(folder, 1000, 0, 0x001);
    const DWORD sbr3b = AddBlock(folder, 1001, 3, 0x001);
    const DWORD int0 = AddBlock(folder, 1002, 0, 0x001);

    folder.Sort();
    // Equal protection and id keep their order; the sub-folders follow in their old order.
    EXPECT_EQ(Children(folder), (std::vector<DWORD>{ob, sbr3, sbr3b, int0, lib, sub1, sub2}));
    // The folder still owns what it created.
    EXPECT_EQ(folder.GetNode(ob)->GetContainer(), &folder);
}

TEST(PdBlkFolderTest, IdentityCopyAndEmpty)
{
    PdBlkFolder folder;
    EXPECT_EQ(folder.GetClsId(), g_pdBlkFolderID);
    EXPECT_EQ(folder.QueryBase(g_pdBlkFolderID), &folder);
    EXPECT_EQ(folder.QueryBase(g_pdFolderID), static_cast<PdFolder*>(&folder));

    folder.Empty(); // no children: nothing happens
    EXPECT_EQ(folder.GetNodeCnt(), 0);
    AddBlock(folder, 1000, 0, 0x001);
    AddBlock(folder, 1001, 1, 0x001);

    std::unique_ptr<PdObject> pClone(folder.Clone());
    ASSERT_NE(pClone, nullptr);
    auto* pCopy = static_cast<PdBlkFolder*>(pClone->QueryBase(g_pdBlkFolderID));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetNodeCnt(), 2);
    EXPECT_NE(pCopy->GetNodeAt(0), folder.GetNodeAt(0));
    EXPECT_EQ(pCopy->GetContainer(), nullptr);

    // Assignment from an object of another class changes nothing.
    PdFolder plain;
    *pCopy = static_cast<const PdObject*>(&plain);
    EXPECT_EQ(pCopy->GetNodeCnt(), 2);

    std::unique_ptr<PdObject> pMade(PdObject::Create(g_pdBlkFolderID));
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->GetClsId(), g_pdBlkFolderID);

    const DWORD h = folder.GetNodeAt(0);
    folder.Empty();
    EXPECT_EQ(folder.GetNodeCnt(), 0);
    EXPECT_EQ(folder.GetNode(h), nullptr);
}

} // namespace
