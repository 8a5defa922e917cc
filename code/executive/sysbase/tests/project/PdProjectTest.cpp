// Tests of the project object: default settings, copies, compile stamps and the project tree.
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/data/PdDataBlock.h>

#include <Regbroker/Regbroker.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Returns a reference into the machine's registry object, not a copy, so keys a test writes
// through it outlive that test's project. The tests that add keys under it delete them at their
// end.
CRDCLg_oRegLMach::CProduct::CVersion& Version()
{
    return GetLocalMachineRegistryObject()->m_Product.m_Version;
}

// Walks the direct children in folder order, turning each index into a handle and the handle into
// a node. A handle without a node gives -1 instead of being skipped, so positions in the result
// stay equal to child indexes.
std::vector<PdNodeType> ChildTypes(const PdFolder& folder)
{
    std::vector<PdNodeType> types;
    for (int i = 0; i < folder.GetNodeCnt(); ++i)
    {
        const PdNode* pNode = folder.GetNode(folder.GetNodeAt(i));
        types.push_back(pNode != nullptr ? pNode->GetNodeType() : -1);
    }
    return types;
}

// Searches the direct children only and stops at the first one of the type. The pointer leads into
// the folder's own tree, so it is good only while that node lives. Null means no such child, which
// is why callers assert on it before use.
const PdFolder* ChildFolderOfType(const PdFolder& folder, PdNodeType type)
{
    for (int i = 0; i < folder.GetNodeCnt(); ++i)
    {
        const PdNode* pNode = folder.GetNode(folder.GetNodeAt(i));
        if (pNode != nullptr && pNode->GetNodeType() == type)
            return static_cast<const PdFolder*>(pNode->QueryBase(g_pdFolderID));
    }
    return nullptr;
}

TEST(PdProjectTest, NewProjectSettings)
{
    PdProject project;
    EXPECT_FALSE(project.IsLIB());
    EXPECT_FALSE(project.IsDirty());
    EXPECT_EQ(project.GetStopRunCnt(), 0xFFFF);
    EXPECT_TRUE(project.ComparedWithMx());
    EXPECT_EQ(project.GetBaudRate(), 0);
    EXPECT_EQ(project.GetSDBBlockMode(0), 1);
    EXPECT_EQ(project.GetSDBBlockMode(1), 1);
    EXPECT_EQ(project.GetVersionText(), "4.0.6.35");
    CString type, version;
    project.GetDeviceIDs(type, version);
    EXPECT_EQ(type, Version().m_General.m_CurrentDeviceType.GetValue());

    const PRINT_PROPERTIES props = project.GetPrintProperties();
    // The number is stored low byte first. The shift binds tighter than the bitwise or, so 208 in
    // byte 148 and 2 in byte 149 give 208 + 2 * 256 = 720.
    EXPECT_EQ(props.m_Bytes[148] | props.m_Bytes[149] << 8, 720);
    EXPECT_EQ(props.m_Bytes[160] | props.m_Bytes[161] << 8, 720);
    EXPECT_EQ(props.m_Bytes[174], 2);
    EXPECT_EQ(props.m_Bytes[176], 2);
    // The texts lie inside the byte block as zero-terminated strings, the second one 256 bytes
    // after the first. The comparison ends at the terminator, so bytes behind it are not checked.
    EXPECT_STREQ(reinterpret_cast<const char*>(props.m_Bytes + 178), "%[PROJECT]  /  %[OBJECT]");
    EXPECT_STREQ(reinterpret_cast<const char*>(props.m_Bytes + 434), "%[PAGE]");

    struct Case
    {
        EDITOR_PRINT_PROPERTIES options;
        std::vector<WORD> expected;
    };
    const Case cases[] = {
        {project.GetLadPrintOptions(), {8, 1, 1, 1, 1, 0}}, {project.GetFBDPrintOptions(), {8, 1, 1, 1, 1, 0}},
        {project.GetSTLPrintOptions(), {0, 1, 1, 0, 0, 1}}, {project.GetSYMPrintOptions(), {0, 1, 0, 0, 0, 0}},
        {project.GetCHTPrintOptions(), {0, 1, 0, 0, 0, 0}}, {project.GetDBPrintOptions(), {0, 1, 0, 0, 0, 0}},
    };
    // The pointer pair copies exactly six values out of each set, so a mismatch prints the whole
    // row of options and not just one number.
    for (const Case& c : cases)
        EXPECT_EQ(std::vector<WORD>(c.options.m_Values, c.options.m_Values + 6), c.expected);
}

TEST(PdProjectTest, CopyKeepsTheTargetsIdentity)
{
    PdProject source;
    // A password of one byte makes the source differ from a new project, so that the empty
    // password read from the target further down shows that assignment leaves it behind.
    CByteArray password;
    password.Add('x');
    source.SetProtectionLevel(0x800, password);
    source.SetGuid(GUID{1, 2, 3, {4}});
    source.SetStopRunCnt(7);
    source.SetPath("C:\\p");
    source.SetAddressMode(1);
    // Starts at 0 so that the 0x800 expected below can only have come from the call.
    Pd_PROTECTION level = 0;
    source.GetProtectionLevel(level);
    EXPECT_EQ(level, 0x800u);

    PdProject target;
    const GUID own{9, 9, 9, {9}};
    target.SetGuid(own);
    // Assigned after the target got its own GUID. With {9, 9, 9} here and {1, 2, 3} in the source,
    // the checks below can tell a kept identity from a copied one, while stop count, path and
    // address mode must come over.
    target = source;
    EXPECT_EQ(target.GetStopRunCnt(), 7);
    EXPECT_EQ(target.GetPath(), "C:\\p");
    EXPECT_EQ(target.GetAddressMode(), 1);
    EXPECT_EQ(target.GetGuid(), own);
    CByteArray back;
    target.GetPassword(back);
    EXPECT_EQ(back.GetSize(), 0);
    // The target keeps a tree of its own.
    EXPECT_EQ(target.GetNode(target.GetDeviceNodeHandle())->GetContainer(), &target);
}

TEST(PdProjectTest, FeatureListAndEdgeTableAreCopies)
{
    PdProject project;
    CByteArray bytes;
    bytes.Add(1);
    bytes.Add(2);
    project.SetFeatureList(bytes);
    // Changes the caller's array after it was handed over. The project must still return 1 in the
    // first place, which holds only if it stored a copy.
    bytes[0] = 9;
    CByteArray back;
    project.GetFeatureList(back);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0], 1);

    // An edge table whose count runs past its bytes is refused and the table kept.
    CByteArray edge;
    // The count starts at byte 4, low byte first. Here it is 2, which matches the two bytes 7 and
    // 8 behind it, so the table is accepted.
    for (BYTE b : {1, 0, 0, 0, 2, 0, 7, 8})
        edge.Add(b);
    project.SetEdgeTable(edge);
    EXPECT_EQ(project.GetEdgeTable().GetUsageCount(), 2);
    // Now the count claims 9 while two bytes still follow, so the call must throw. The good table
    // was set first so that there is a known count of 2 to find again after the refusal.
    edge[4] = 9;
    EXPECT_ANY_THROW(project.SetEdgeTable(edge));
    EXPECT_EQ(project.GetEdgeTable().GetUsageCount(), 2);
}

TEST(PdProjectTest, CompileStamps)
{
    PdProject project;
    // Starts as "no compile needed", so the first 1 must have been written by the call. The return
    // value is a separate status, and 0 there says nothing about whether a compile is due.
    int needs = 0;
    // Block type 3 and flag 0 need a compile without looking at any time.
    EXPECT_EQ(project.NeedsCompile(3, 1, needs), 0);
    EXPECT_EQ(needs, 1);
    EXPECT_EQ(project.NeedsCompile(1, 0, needs), 0);
    EXPECT_EQ(needs, 1);

    // The times are those of the main program and of data block 0.
    ASSERT_TRUE(project.AddSymTable(Pd_ID(3001, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddPou(Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddDataBlock(Pd_ID(5000, 0, PD_PROT_DEFAULT, GUID_NULL)));
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, so
    // the clock times are 12:30:15 here and 12:31:00 for the later one.
    const SYSTEMTIME edited{2024, 5, 5, 3, 12, 30, 15, 0};
    const SYSTEMTIME later{2024, 5, 5, 3, 12, 31, 0, 0};
    for (int block : {PD_BLOCKTYPE_OB, PD_BLOCKTYPE_DB})
    {
        SCOPED_TRACE(block);
        if (block == PD_BLOCKTYPE_OB)
            project.SetTimeModified(edited, TRUE);
        else
            project.SetDbTimeModified(edited, TRUE);
        // The flag puts the compile stamp a second before the edit.
        EXPECT_EQ(project.NeedsCompile(block, 1, needs), 0);
        // The edit is at 12:30:15 and the compile stamp at 12:30:14, so the block is out of date.
        EXPECT_EQ(needs, 1);
        EXPECT_EQ(project.StampCompile(block, 1), 0);
        // Stamping takes over the block's modification time and not the current time: the stamp
        // moves from second 14 to second 15, equals the edit, and the block counts as compiled.
        EXPECT_EQ(project.GetCompileStamp(block).wSecond, 15);
        EXPECT_EQ(project.NeedsCompile(block, 1, needs), 0);
        EXPECT_EQ(needs, 0);
        // Flag 0 stamps nothing.
        if (block == PD_BLOCKTYPE_OB)
            project.SetTimeModified(later, FALSE);
        else
            project.SetDbTimeModified(later, FALSE);
        EXPECT_EQ(project.StampCompile(block, 0), 0);
        EXPECT_EQ(project.NeedsCompile(block, 1, needs), 0);
        // The stamp is still 12:30:15 and the edit 12:31:00. The stamping call with flag 0
        // returned success all the same, so success alone does not mean that the block is up to
        // date.
        EXPECT_EQ(needs, 1);
    }

    project.SetTimeCreated(edited);
    // Clears the mark left by the calls before, so the dirty state checked below must come from
    // locking the time stamp or from the attempt to set the time after it.
    project.SetDirty(FALSE);
    project.LockTimeStamp(TRUE);
    project.SetTimeCreated(later);
    EXPECT_TRUE(project.IsDirty());
    // Minute 30 and not 31: once locked, the creation time ignores the new value without reporting
    // an error.
    EXPECT_EQ(project.GetTimeCreated().wMinute, 30);
}

// An edit of the main program or of a data page in the second of the block's compile reads
// the compile's time; the edit itself still makes the block need a compile, and only the
// next compile of that block clears it.
TEST(PdProjectTest, AnEditInTheSecondOfTheCompileNeedsACompile)
{
    PdProject project;
    ASSERT_TRUE(project.AddSymTable(Pd_ID(3001, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddPou(Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddDataBlock(Pd_ID(5000, 0, PD_PROT_DEFAULT, GUID_NULL)));
    // These pointers lead to the project's own blocks, so an edit made through them must show in
    // the project's answers. They are fetched once and reused in both rounds.
    PdPou* pMain = project.GetPou(Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL));
    PdDataBlock* pPage = project.GetDataBlock(Pd_ID(5000, 0, PD_PROT_DEFAULT, GUID_NULL));
    ASSERT_NE(pMain, nullptr);
    ASSERT_NE(pPage, nullptr);
    const SYSTEMTIME compiled{2026, 3, 2, 10, 9, 15, 40, 100};
    const SYSTEMTIME edited{2026, 3, 2, 10, 9, 15, 40, 700}; // the same second
    for (int block : {PD_BLOCKTYPE_OB, PD_BLOCKTYPE_DB})
    {
        SCOPED_TRACE(block);
        const int other = block == PD_BLOCKTYPE_OB ? PD_BLOCKTYPE_DB : PD_BLOCKTYPE_OB;
        // Both blocks are put back to the compiled state in each round, since the round before has
        // edited one of them. Without this the check that the other block stays clean would not
        // start from a known state.
        project.SetTimeModified(compiled, FALSE);
        project.SetDbTimeModified(compiled, FALSE);
        ASSERT_EQ(project.StampCompile(PD_BLOCKTYPE_OB, 1), 0);
        ASSERT_EQ(project.StampCompile(PD_BLOCKTYPE_DB, 1), 0);
        // A value that is neither answer, so the 0 expected next must have been written by the
        // call.
        int needs = -1;
        ASSERT_EQ(project.NeedsCompile(block, 1, needs), 0);
        EXPECT_EQ(needs, 0);
        if (block == PD_BLOCKTYPE_OB)
            pMain->SetTimeModified(&edited);
        else
            pPage->SetTimeModified(&edited);
        // The stored time of the edit now equals the compile stamp, so comparing the two times
        // would answer 0. The block has to remember the edit in some other way for the answer to
        // be 1.
        ASSERT_EQ(project.NeedsCompile(block, 1, needs), 0);
        EXPECT_EQ(needs, 1) << "the edit in the second of the compile does not count";
        ASSERT_EQ(project.NeedsCompile(other, 1, needs), 0);
        EXPECT_EQ(needs, 0) << "an edit of one block marks the other";
        ASSERT_EQ(project.StampCompile(block, 1), 0);
        ASSERT_EQ(project.NeedsCompile(block, 1, needs), 0);
        EXPECT_EQ(needs, 0);
    }
}

TEST(PdProjectTest, AnEditInTheHourRepeatedAtTheEndOfDaylightSavingNeedsACompile)
{
    PdProject project;
    ASSERT_TRUE(project.AddSymTable(Pd_ID(3001, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddPou(Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddDataBlock(Pd_ID(5000, 0, PD_PROT_DEFAULT, GUID_NULL)));
    // Compiled at 02:50 summer time on 25 October 2026; edited twenty minutes later, at 02:10
    // winter time, after the clocks went back from 03:00 to 02:00.
    const SYSTEMTIME compiled{2026, 10, 0, 25, 2, 50, 0, 0};
    // On the clock this is forty minutes before the compile although it happened after it. A test
    // for "later than the stamp" would miss the edit, so a time that merely differs from the stamp
    // must count.
    const SYSTEMTIME edited{2026, 10, 0, 25, 2, 10, 0, 0};
    for (int block : {PD_BLOCKTYPE_OB, PD_BLOCKTYPE_DB})
    {
        SCOPED_TRACE(block);
        int needs = -1;
        if (block == PD_BLOCKTYPE_OB)
            project.SetTimeModified(compiled, FALSE);
        else
            project.SetDbTimeModified(compiled, FALSE);
        ASSERT_EQ(project.StampCompile(block, 1), 0);
        EXPECT_EQ(project.NeedsCompile(block, 1, needs), 0);
        EXPECT_EQ(needs, 0);
        if (block == PD_BLOCKTYPE_OB)
            project.SetTimeModified(edited, FALSE);
        else
            project.SetDbTimeModified(edited, FALSE);
        EXPECT_EQ(project.NeedsCompile(block, 1, needs), 0);
        EXPECT_EQ(needs, 1);
    }
}

TEST(PdProjectTest, TreeWithoutNewsStartsWithTheDevice)
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    ASSERT_NE(pUser, nullptr);
    pUser->m_Product.m_WhatsNew.SetValue(0);
    // The tree is built in the constructor, which reads the user's setting then. The setting can
    // therefore go back to 1 right after, and this project still has no news entry, while the one
    // constructed later in the test does.
    PdProject project;
    pUser->m_Product.m_WhatsNew.SetValue(1);
    ASSERT_GT(project.GetNodeCnt(), 0);
    EXPECT_EQ(project.GetNodeAt(0), project.GetDeviceNodeHandle());
    EXPECT_EQ(project.GetNode(project.GetNodeAt(0))->GetNodeType(), 3);
    // The device node carries the device type as its name, so changing the ids must rename the
    // node already in the tree.
    project.SetDeviceIDs("CPU X9", "02.00");
    EXPECT_EQ(project.GetNode(project.GetDeviceNodeHandle())->GetName(), "CPU X9");

    PdProject withNews;
    EXPECT_EQ(withNews.GetNode(withNews.GetNodeAt(0))->GetNodeType(), 2);

    // The fixed entries: three leaves with system write protection.
    const PdFolder* pFixed = ChildFolderOfType(withNews, 48);
    ASSERT_NE(pFixed, nullptr);
    EXPECT_EQ(ChildTypes(*pFixed), (std::vector<PdNodeType>{49, 50, 41}));
    const PdNode* pLast = pFixed->GetNode(pFixed->GetNodeAt(2));
    EXPECT_EQ(pLast->GetID().type, 6000);
    EXPECT_EQ(pLast->GetProtection(), 0x80u);
    EXPECT_EQ(pLast->GetHelp(), 131363u);
}

TEST(PdProjectTest, ToolsListOnlyComponentsTheTextServiceKnows)
{
    CRegDeclKey& components = Version().m_Components;
    const CString path = components.GetFullPath();
    // All three components are marked as installed, and before the project is constructed. Yet the
    // tools folder may show just one node of type 90 after its two fixed ones, so being installed
    // is not enough to be listed.
    for (const char* name : {"Aardvark", "Padwright", "Zebra"})
        ASSERT_TRUE(components.WriteIntValue((path + "\\" + name).GetString(), "Installed", 1));

    PdProject project;
    const PdFolder* pTools = ChildFolderOfType(project, 87);
    ASSERT_NE(pTools, nullptr);
    ASSERT_EQ(ChildTypes(*pTools), (std::vector<PdNodeType>{88, 89, 90}));
    const PdNode* pComponent = pTools->GetNode(pTools->GetNodeAt(2));
    EXPECT_EQ(pComponent->GetID().type, 11000);
    EXPECT_EQ(pComponent->GetID().offset, 2);
    EXPECT_EQ(pComponent->GetHelp(), 5535u);
    EXPECT_FALSE(pComponent->GetName().IsEmpty());
    components.DeleteRegKey(&components);
}

TEST(PdProjectTest, LibraryTreeTakesItsHelpIdsFromTheRegistry)
{
    const GUID listed = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    CRegDeclKey& libraries = Version().m_Libraries;
    // The key is named after the library's GUID in lower case. The GUID given to the project below
    // must be the same one, or the help offset is not found.
    const CString key = libraries.GetFullPath() + "\\" + CString(EXString(listed).GetString()).MakeLower();
    ASSERT_TRUE(libraries.WriteIntValue(key.GetString(), "HelpOffset", 500));

    PdProject unlisted;
    unlisted.SetProjectType(1);
    unlisted.NewLeafNode();
    unlisted.UpdateLibraryInfo(1);
    EXPECT_EQ(unlisted.GetNodeType(), 113);
    // Without a registry entry there is no offset to count from, so the library and its leaf share
    // one general help id, and the node type is 113 instead of 112.
    EXPECT_EQ(unlisted.GetHelp(), 16012u);
    EXPECT_EQ(unlisted.GetNode(unlisted.GetNodeAt(0))->GetHelp(), 16012u);

    PdProject library;
    library.SetGuid(listed);
    library.SetProjectType(1);
    // Changing the type to a library drops the project tree at once, so the leaves added next are
    // the only children and start at index 0.
    EXPECT_EQ(library.GetNodeCnt(), 0);
    for (int i = 0; i < 3; ++i)
        library.NewLeafNode();
    library.UpdateLibraryInfo(1);
    EXPECT_EQ(library.GetNodeType(), 112);
    EXPECT_EQ(library.GetHelp(), 500u);
    // Leaf help ids follow the library's own: with an offset of 500 the library has 500 and its
    // leaves 501, 502 and 503 by position.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(library.GetNode(library.GetNodeAt(i))->GetHelp(), 501u + i);

    // Back to a project: the library entries go and the project tree returns.
    library.SetProjectType(0);
    EXPECT_EQ(library.GetNodeType(), 1);
    EXPECT_NE(library.GetDeviceNodeHandle(), 0u);
    libraries.DeleteRegKey(&libraries);
}

// The ids of the children of the symbol table folder, in order.
std::vector<std::pair<Pd_IDType, WORD>> TableIds(const PdFolder& folder)
{
    // Pairs compare by type first and by offset second, so a sorted list of them is exactly the id
    // order of the tables.
    std::vector<std::pair<Pd_IDType, WORD>> ids;
    for (int i = 0; i < folder.GetNodeCnt(); ++i)
    {
        const PdNode* pNode = folder.GetNode(folder.GetNodeAt(i));
        ids.emplace_back(pNode != nullptr ? pNode->GetIDType() : -1, pNode != nullptr ? pNode->GetIDOffset() : 0);
    }
    return ids;
}

TEST(PdProjectTest, SymbolTablesAreAFolderOfTheProjectTree)
{
    PdProject project;
    // The folder follows the program block and comes before the status charts.
    const std::vector<PdNodeType> types = ChildTypes(project);
    const auto block = std::find(types.begin(), types.end(), 4);
    ASSERT_NE(block, types.end());
    // Each position is checked against the end before it is read, so a tree that stops early fails
    // the test instead of reading past the vector.
    ASSERT_NE(block + 1, types.end());
    EXPECT_EQ(*(block + 1), 21);
    ASSERT_NE(block + 2, types.end());
    EXPECT_EQ(*(block + 2), 28);
    const PdFolder* pFolder = ChildFolderOfType(project, 21);
    ASSERT_NE(pFolder, nullptr);
    // The table map is itself the folder in the tree, not a copy of its contents. The cast to the
    // base class is needed so that both pointers name the same part of the object.
    EXPECT_EQ(pFolder, static_cast<const PdFolder*>(project.GetSymTableMap()));
    EXPECT_EQ(pFolder->GetName(), "Symbol Table");
    EXPECT_EQ(pFolder->GetHelp(), 24011u);
    EXPECT_EQ(pFolder->GetNodeCnt(), project.GetSymTableMap()->GetCount());

    // Tables of every kind stand in id order, whatever order they were added in.
    const Pd_ID lib = project.AddSymTable(3002);
    // Added with types 3002, 3001, 3000 and 3000, nearly the reverse of the expected order, so a
    // folder that merely appended would fail the sorting check.
    const Pd_ID pou = project.AddSymTable(3001);
    const Pd_ID first = project.AddSymTable(3000);
    const Pd_ID second = project.AddSymTable(3000);
    std::vector<std::pair<Pd_IDType, WORD>> ids = TableIds(*pFolder);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(ids.size(), static_cast<size_t>(project.GetSymTableMap()->GetCount()));
    struct Case
    {
        Pd_ID id;
        PdNodeType type;
    };
    for (const Case& c : {Case{first, 22}, Case{second, 22}, Case{pou, 23}, Case{lib, 25}})
    {
        PdGlbTable* pTable = project.GetSymTable(c.id);
        ASSERT_NE(pTable, nullptr);
        EXPECT_NE(pFolder->GetNodeIdx(pTable->GetHandle()), -1) << c.id.type;
        EXPECT_EQ(pTable->GetNodeType(), c.type) << c.id.type;
    }
    // A table a wizard owns can be opened but neither renamed nor deleted from the tree.
    PdGlbTable* pSecond = project.GetSymTable(second);
    // The node type follows the protection: the same table goes from 22 to 27 with no other call
    // on the folder.
    pSecond->SetProtection(PD_PROT_WIZ);
    EXPECT_EQ(pSecond->GetNodeType(), 27);

    // A new name shows through the same node; a deleted table leaves the folder.
    project.GetSymTable(first)->SetName("Pumps");
    const DWORD firstNode = project.GetSymTable(first)->GetHandle();
    EXPECT_EQ(pFolder->GetNode(firstNode)->GetName(), "Pumps");
    // The handle is saved before the deletion because the table pointer must not be used after it.
    const DWORD secondNode = pSecond->GetHandle();
    ASSERT_TRUE(project.DelSymTable(second));
    EXPECT_EQ(pFolder->GetNodeIdx(secondNode), -1);
    EXPECT_EQ(pFolder->GetNode(secondNode), nullptr);
    EXPECT_EQ(pFolder->GetNodeCnt(), project.GetSymTableMap()->GetCount());

    // Replacing a table lists the new one in place of the old.
    PdGlbTable renamed(*project.GetSymTable(first));
    renamed.SetName("Valves");
    ASSERT_TRUE(project.SetSymTable(first, renamed));
    // Replacing keeps the id but not the node handle. Code that holds a handle across such a call
    // must fetch the table again by its id, as the name check below does.
    EXPECT_EQ(pFolder->GetNodeIdx(firstNode), -1);
    ids = TableIds(*pFolder);
    EXPECT_EQ(ids.size(), static_cast<size_t>(project.GetSymTableMap()->GetCount()));
    EXPECT_EQ(pFolder->GetNode(project.GetSymTable(first)->GetHandle())->GetName(), "Valves");

    // A copy of the project lists its own tables, not the source's.
    PdProject copy;
    copy = project;
    const PdFolder* pCopyFolder = ChildFolderOfType(copy, 21);
    ASSERT_NE(pCopyFolder, nullptr);
    // Equal ids together with handles unknown to the source's folder show that the copy has the
    // same tables in nodes of its own.
    EXPECT_EQ(TableIds(*pCopyFolder), TableIds(*pFolder));
    for (int i = 0; i < pCopyFolder->GetNodeCnt(); ++i)
        EXPECT_EQ(pFolder->GetNodeIdx(pCopyFolder->GetNodeAt(i)), -1);

    // Emptying the project empties the folder and keeps it in the tree.
    project.Empty();
    // The folder is looked up again instead of reusing the pointer from before the project was
    // emptied.
    pFolder = ChildFolderOfType(project, 21);
    ASSERT_NE(pFolder, nullptr);
    EXPECT_EQ(pFolder->GetNodeCnt(), 0);
    EXPECT_EQ(pFolder->GetName(), "Symbol Table");
}

} // namespace
