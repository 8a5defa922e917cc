// The navigation tree functions over nodes of the model's node tree: names in short and long
// form, the cross-reference folder's count, GUIDs, and handles that name no node.
#include <Execgate/ExecTree.h>

#include "ExecTestFakes.h"

#include <Ifaceset/object/PdFolder.h>
#include <Sysbase/project/PdProjectList.h>

#include <gtest/gtest.h>

namespace
{
// A node of the given kind, name and type, registered under its own handle while it lives.
std::unique_ptr<PdFolder> MakeNode(Pd_IDType kind, WORD offset, const char* name, PdNodeType type = 0)
{
    auto node = std::make_unique<PdFolder>();
    node->SetID(Pd_ID(kind, offset, 1, GUID_NULL));
    node->SetName(EXString(CString(name)));
    node->SetNodeType(type);
    return node;
}

TEST(ExecTree, NamesInShortAndLongForm)
{
    struct Case
    {
        Pd_IDType kind;
        WORD offset;
        const char* name;
        int shortForm;
        const char* expected;
    };
    const Case cases[] = {
        {1000, 0, "MAIN", 0, "MAIN (OB1)"},    {1001, 2, "Mixer", 0, "Mixer (SBR2)"},
        {1002, 0, "Alarm", 0, "Alarm (INT0)"}, {1001, 2, "Mixer", 1, "Mixer"},
        {7003, 0, "PID0 (x)", 1, "PID0 "},     {7003, 0, "PID0", 1, "PID0"},
        {7003, 0, "PID0 (x)", 0, "PID0 (x)"},  {3000, 0, "Table (1)", 1, "Table (1)"},
    };
    for (const Case& c : cases)
    {
        const auto node = MakeNode(c.kind, c.offset, c.name);
        CString name;
        EXPECT_EQ(TREE_GetName(node->GetHandle(), name, c.shortForm), 0);
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(ExecTree, ProjectNodeShowsItsPathWhenItHasOne)
{
    class PathRetrieve final : public ExecFakeRetrieve
    {
    public:
        using ExecFakeRetrieve::ExecFakeRetrieve;
        CString m_path;
        long SRV_PRJ_GetPath(PdString& path) override
        {
            path = m_path;
            return m_log.Noted("SRV_PRJ_GetPath");
        }
    };
    ExecFakeLog log;
    PathRetrieve retrieve(log);
    const ExecVerbsOverride use(nullptr, &retrieve);
    const auto node = MakeNode(0, 0, "Line3", 1);
    CString name;
    ASSERT_EQ(TREE_GetName(node->GetHandle(), name, 0), 0);
    EXPECT_EQ(name, "Line3");
    retrieve.m_path = "/plant/Line3.pdp";
    ASSERT_EQ(TREE_GetName(node->GetHandle(), name, 0), 0);
    EXPECT_EQ(name, "Line3 (/plant/Line3.pdp)");
}

TEST(ExecTree, CrossReferenceFolderHidesTheEdgeViewOutsideRunModeEdit)
{
    ASSERT_EQ(g_pProject, nullptr);
    auto folder = MakeNode(0, 0, "Cross Reference", 43);
    for (int i = 0; i < 4; ++i)
        folder->NewLeafNode();
    int count = -1;
    ASSERT_EQ(TREE_GetCnt(folder->GetHandle(), count), 0);
    EXPECT_EQ(count, 3);

    const auto empty = MakeNode(0, 0, "Cross Reference", 43);
    ASSERT_EQ(TREE_GetCnt(empty->GetHandle(), count), 0);
    EXPECT_EQ(count, 0);

    const auto plain = MakeNode(0, 0, "Charts", 40);
    plain->NewLeafNode();
    ASSERT_EQ(TREE_GetCnt(plain->GetHandle(), count), 0);
    EXPECT_EQ(count, 1);
}

TEST(ExecTree, HandleWithoutNodeLeavesOutputsAndZeroesTheGuid)
{
    DWORD unused = 0;
    {
        const auto gone = MakeNode(0, 0, "gone");
        unused = gone->GetHandle();
    }
    CString name = "kept";
    int count = 7;
    unsigned long help = 9;
    GUID guid;
    guid.Data1 = 0x1234;
    EXPECT_EQ(TREE_GetName(unused, name, 0), 0);
    EXPECT_EQ(TREE_GetCnt(unused, count), 0);
    EXPECT_EQ(TREE_GetHelpId(unused, help), 0);
    EXPECT_EQ(TREE_GetGUID(unused, guid), 0);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(count, 7);
    EXPECT_EQ(help, 9u);
    EXPECT_EQ(guid.Data1, 0u);
    EXPECT_EQ(TREE_AddFav(unused), 0);
}

TEST(ExecTree, OwnGuidOnlyForItsTwoNodeTypes)
{
    GUID own{};
    own.Data1 = 0xBEEF;
    for (const PdNodeType type : {112, 113, 5})
    {
        const auto node = MakeNode(0, 0, "lib", type);
        node->SetGUID(own);
        GUID guid{};
        ASSERT_EQ(TREE_GetGUID(node->GetHandle(), guid), 0);
        EXPECT_EQ(guid.Data1, type == 5 ? 0u : 0xBEEFu) << type;
    }
}

TEST(ExecTree, RootIsTheProjectList)
{
    unsigned long root = 0;
    ASSERT_EQ(TREE_GetRoot(root), 0);
    EXPECT_EQ(root, g_Projects.GetHandle());
    EXPECT_NE(root, 0u);
}
} // namespace
