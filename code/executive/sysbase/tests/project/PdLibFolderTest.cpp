// Tests of the library folder: class identity and the sort by node type and name.
#include <Sysbase/project/PdLibFolder.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

DWORD AddNamed(PdFolder& folder, PdNodeType type, const char* name)
{
    const DWORD h = folder.NewLeafNode();
    folder.GetNode(h)->SetNodeType(type);
    folder.GetNode(h)->SetName(name);
    return h;
}

std::vector<DWORD> Children(const PdFolder& folder)
{
    std::vector<DWORD> handles;
    for (int i = 0; i < folder.GetNodeCnt(); ++i)
        handles.push_back(folder.GetNodeAt(i));
    return handles;
}

TEST(PdLibFolderTest, SortsByNodeTypeThenNameStably)
{
    PdLibFolder folder;
    const DWORD b112 = AddNamed(folder, 112, "beta");
    const DWORD a113 = AddNamed(folder, 113, "Alpha");
    const DWORD same1 = AddNamed(folder, 112, "alpha");
    const DWORD same2 = AddNamed(folder, 112, "alpha");
    const DWORD upper = AddNamed(folder, 112, "ALPHA");
    const DWORD sub = folder.NewFolderNode();
    folder.GetNode(sub)->SetNodeType(111);

    folder.Sort();
    // Names compare without case first, then with case ("ALPHA" < "alpha"); equal entries
    // keep their order; folders sort like any other child.
    EXPECT_EQ(Children(folder), (std::vector<DWORD>{sub, upper, same1, same2, b112, a113}));
}

TEST(PdLibFolderTest, IdentityAndClone)
{
    PdLibFolder folder;
    EXPECT_EQ(folder.GetClsId(), g_pdLibFolderID);
    EXPECT_EQ(folder.QueryBase(g_pdLibFolderID), &folder);
    AddNamed(folder, 112, "x");
    std::unique_ptr<PdObject> pClone(folder.Clone());
    ASSERT_NE(pClone, nullptr);
    auto* pCopy = static_cast<PdLibFolder*>(pClone->QueryBase(g_pdLibFolderID));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetNodeCnt(), 1);
    PdLibFolder assigned(folder);
    EXPECT_EQ(assigned.GetNodeCnt(), 1);
    EXPECT_EQ(assigned.GetContainer(), nullptr);
}

} // namespace
