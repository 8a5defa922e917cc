// Tests of the instruction tree of the project list: language folders from the signatures,
// categories, favourites in the registry and the subroutine folder.
#include <Sysbase/PdProjectList.h>

#include "FakeTreeSigServer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zeltest::FakeTreeSigServer;
using zeltest::TreeSig;

const PdFolder* Folder(const PdNode& any, DWORD h)
{
    const PdNode* pNode = any.GetNode(h);
    return pNode != nullptr ? static_cast<const PdFolder*>(pNode->QueryBase(g_pdFolderID)) : nullptr;
}

// Instruction ids of the leaves of the language folder's category of that node type.
std::vector<int> CategoryIds(const PdProjectList& list, PdNodeType type)
{
    std::vector<int> ids;
    const PdFolder* pLang = Folder(list, list.GetLangFolder());
    for (int i = 0; pLang != nullptr && i < pLang->GetNodeCnt(); ++i)
    {
        const PdFolder* pCat = Folder(list, pLang->GetNodeAt(i));
        if (pCat == nullptr || pCat->GetNodeType() != type)
            continue;
        for (int j = 0; j < pCat->GetNodeCnt(); ++j)
            ids.push_back(list.GetNode(pCat->GetNodeAt(j))->GetIDOffset());
    }
    return ids;
}

const std::vector<TreeSig> Signatures = {
    // id, editors, sets, category, IEC category
    {10, 1 | 2 | 4, 1, 1, 1},      // bit logic everywhere in the own set
    {11, 4, 0, 1, 1},              // STL only, in no set: still in STL in both modes
    {12, 1, 2, 1, 1},              // IEC LAD only
    {13, 1 | 2 | 4, 1 | 2, 1048576, 1048576}, // not visible
    {14, 1, 1, 8320, 8320},        // program control
};

TEST(PdInstructionTreeTest, LanguageFoldersFollowEditorsSetsAndCategories)
{
    PdProjectList list;
    FakeTreeSigServer server(Signatures);
    list.SetEditor(0);
    list.InitSignatures(&server);
    EXPECT_EQ(list.GetEditor(), 0);

    const PdFolder* pLad = Folder(list, list.GetLangFolder());
    ASSERT_NE(pLad, nullptr);
    EXPECT_EQ(pLad->GetNodeType(), 91);
    // Favourites, the two categories, then the library and subroutine folders.
    ASSERT_EQ(pLad->GetNodeCnt(), 5);
    EXPECT_EQ(list.GetNode(pLad->GetNodeAt(0))->GetNodeType(), 92);
    EXPECT_EQ(pLad->GetNodeAt(3), list.GetLibFolder());
    EXPECT_EQ(pLad->GetNodeAt(4), list.GetSbrFolder());
    EXPECT_EQ(CategoryIds(list, 93), (std::vector<int>{10}));
    EXPECT_EQ(CategoryIds(list, 105), (std::vector<int>{14}));

    list.SetEditor(1);
    EXPECT_EQ(CategoryIds(list, 93), (std::vector<int>{10, 11}));
    const PdNode* pLeaf = list.GetNode(Folder(list, Folder(list, list.GetLangFolder())->GetNodeAt(1))->GetNodeAt(0));
    EXPECT_EQ(pLeaf->GetIDType(), 9000);
    EXPECT_EQ(pLeaf->GetProtection(), 0x80u);

    // In the IEC mode the sets decide LAD and FBD again; the STL bit counts in both modes.
    list.SetEditor(3);
    list.InitSignatures(&server);
    EXPECT_EQ(CategoryIds(list, 93), (std::vector<int>{12}));
    list.SetEditor(7);
    EXPECT_EQ(CategoryIds(list, 93), (std::vector<int>{10, 11}));
    list.SetEditor(0);
}

TEST(PdInstructionTreeTest, FavouritesAreAddedOnceAndLiveInTheRegistry)
{
    PdProjectList list;
    FakeTreeSigServer server(Signatures);
    list.SetEditor(0);
    list.InitSignatures(&server);
    const PdFolder* pCat = Folder(list, Folder(list, list.GetLangFolder())->GetNodeAt(1));
    const DWORD inst = pCat->GetNodeAt(0);

    const DWORD favs = list.GetFavsFolder();
    ASSERT_NE(favs, 0u);
    EXPECT_EQ(list.CanAddFav(inst), 1);
    EXPECT_EQ(list.AddFav(inst), favs);
    EXPECT_EQ(list.CanAddFav(inst), 0);
    EXPECT_EQ(list.AddFav(inst), inst);
    EXPECT_EQ(Folder(list, favs)->GetNodeCnt(), 1);
    // A folder is no instruction.
    EXPECT_EQ(list.CanAddFav(favs), 0);

    // A new tree reads the favourite back from the registry; IEC STL shares editor 1's.
    {
        PdProjectList again;
        again.SetEditor(0);
        again.InitSignatures(&server);
        const PdFolder* pFavs = Folder(again, again.GetFavsFolder());
        ASSERT_EQ(pFavs->GetNodeCnt(), 1);
        EXPECT_EQ(again.GetNode(pFavs->GetNodeAt(0))->GetIDOffset(), 10);
        again.SetEditor(0);
    }

    EXPECT_EQ(list.DelFav(inst), favs);
    EXPECT_EQ(Folder(list, favs)->GetNodeCnt(), 0);
    EXPECT_EQ(list.CanAddFav(inst), 1);
    EXPECT_EQ(list.DelFav(inst), 0u);
}

TEST(PdInstructionTreeTest, SubroutineFolderTakesOnlyOwnSubroutines)
{
    PdProjectList list;
    PdFolder units;
    const DWORD sbr = units.NewLeafNode();
    units.GetNode(sbr)->SetID(Pd_ID(PD_IDTYPE_SBR, 1, PD_PROT_DEFAULT, GUID_NULL));
    const DWORD libSbr = units.NewLeafNode();
    units.GetNode(libSbr)->SetID(Pd_ID(PD_IDTYPE_SBR, 2, 0x020, GUID_NULL));
    units.GetNode(libSbr)->SetProtection(0x020);
    const DWORD ob = units.NewLeafNode();
    units.GetNode(ob)->SetID(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL));

    EXPECT_EQ(list.AddSbr(sbr), list.GetSbrFolder());
    EXPECT_EQ(list.AddSbr(libSbr), libSbr);
    EXPECT_EQ(list.AddSbr(ob), ob);
    EXPECT_EQ(Folder(list, list.GetSbrFolder())->GetNodeCnt(), 1);
    EXPECT_EQ(list.DelSbr(ob), 0u);
    EXPECT_EQ(list.DelSbr(sbr), list.GetSbrFolder());
    EXPECT_EQ(list.DelSbr(sbr), 0u);
    // The unit still lives: the folder only listed it.
    EXPECT_NE(units.GetNode(sbr), nullptr);
}

} // namespace
