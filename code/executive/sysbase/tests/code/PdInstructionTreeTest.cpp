// Tests of the instruction tree of the project list: language folders from the signatures,
// categories, favourites in the registry, the subroutine folder, and the names, kinds and
// tooltips of instruction leaves.
#include <Sysbase/project/PdProjectList.h>

#include "../FakeTreeSigServer.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Sysbase/code/PdProgramHost.h>
#include <texts/Resbroker.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

using zeltest::FakeTreeSigServer;
using zeltest::TreeParam;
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
    {10, 1 | 2 | 4, 1, 1, 1},                 // bit logic everywhere in the own set
    {11, 4, 0, 1, 1},                         // STL only, in no set: still in STL in both modes
    {12, 1, 2, 1, 1},                         // IEC LAD only
    {13, 1 | 2 | 4, 1 | 2, 1048576, 1048576}, // not visible
    {14, 1, 1, 8320, 8320},                   // program control
};

TEST(PdInstructionTreeTest, LanguageFoldersFollowEditorsSetsAndCategories)
{
    PdProjectList list;
    FakeTreeSigServer server(Signatures);
    list.SetEditor(PD_EDITOR_LAD);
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

    list.SetEditor(PD_EDITOR_STL);
    EXPECT_EQ(CategoryIds(list, 93), (std::vector<int>{10, 11}));
    const PdNode* pLeaf = list.GetNode(Folder(list, Folder(list, list.GetLangFolder())->GetNodeAt(1))->GetNodeAt(0));
    EXPECT_EQ(pLeaf->GetIDType(), 9000);
    EXPECT_EQ(pLeaf->GetProtection(), 0x80u);

    // In the IEC mode the sets decide LAD and FBD again; the STL bit counts in both modes.
    list.SetEditor(PD_EDITOR_IEC_LD);
    list.InitSignatures(&server);
    EXPECT_EQ(CategoryIds(list, 93), (std::vector<int>{12}));
    list.SetEditor(PD_EDITOR_IEC_STL);
    EXPECT_EQ(CategoryIds(list, 93), (std::vector<int>{10, 11}));
    list.SetEditor(PD_EDITOR_LAD);
}

// The subroutine call's category is the subroutine folder itself: one "Call Subroutines"
// folder per language, whatever the signatures hold.
TEST(PdInstructionTreeTest, OneSubroutineFolderPerLanguage)
{
    std::vector<TreeSig> signatures = Signatures;
    signatures.push_back({1001, 1 | 2 | 4, 1 | 2, 524288, 524288});
    PdProjectList list;
    FakeTreeSigServer server(signatures);
    for (PROGRAMMING_EDITOR editor : {PD_EDITOR_LAD, PD_EDITOR_STL, PD_EDITOR_FBD})
    {
        list.SetEditor(editor);
        list.InitSignatures(&server);
        const PdFolder* pLang = Folder(list, list.GetLangFolder());
        ASSERT_NE(pLang, nullptr);
        int named = 0;
        for (int i = 0; i < pLang->GetNodeCnt(); ++i)
        {
            const PdNode* pNode = list.GetNode(pLang->GetNodeAt(i));
            named += pNode != nullptr && (pNode->GetNodeType() == 111 || pNode->GetName().Str() == EXString(4846).Str())
                         ? 1
                         : 0;
        }
        EXPECT_EQ(named, 1) << "editor " << editor;
        EXPECT_EQ(pLang->GetNodeAt(pLang->GetNodeCnt() - 1), list.GetSbrFolder());
    }
    list.SetEditor(PD_EDITOR_LAD);
}

TEST(PdInstructionTreeTest, FavouritesAreAddedOnceAndLiveInTheRegistry)
{
    PdProjectList list;
    FakeTreeSigServer server(Signatures);
    list.SetEditor(PD_EDITOR_LAD);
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
        again.SetEditor(PD_EDITOR_LAD);
        again.InitSignatures(&server);
        const PdFolder* pFavs = Folder(again, again.GetFavsFolder());
        ASSERT_EQ(pFavs->GetNodeCnt(), 1);
        EXPECT_EQ(again.GetNode(pFavs->GetNodeAt(0))->GetIDOffset(), 10);
        again.SetEditor(PD_EDITOR_LAD);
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

// Makes the server the global one and the editor the current one for the leaf functions,
// and puts both back afterwards.
class GlobalServerScope
{
public:
    explicit GlobalServerScope(ISigZelServer* pServer) { g_pISigServer = pServer; }
    ~GlobalServerScope()
    {
        g_pISigServer = nullptr;
        g_Projects.SetEditor(PD_EDITOR_LAD);
    }
};

DWORD NewLeaf(PdFolder& folder, const Pd_ID& id)
{
    const DWORD h = folder.NewLeafNode();
    folder.GetNode(h)->SetID(id);
    return h;
}

Pd_ID Command(int nId)
{
    return Pd_ID(9000, static_cast<WORD>(nId), 0x80, GUID_NULL);
}

TEST(PdInstructionTreeTest, InitCmdNamesAndKindsFollowEditorTypeSetsAndSupport)
{
    using T = eSIGZel_INST_TYPE;
    struct Case
    {
        PROGRAMMING_EDITOR editor;
        T type;
        int sets;
        int supported;
        const char* name;
        PdNodeType nodeType;
    };
    constexpr T Contact = eSIGZel_INST_TYPE_CONTACT;
    constexpr T Coil = eSIGZel_INST_TYPE_COIL;
    constexpr T Box = eSIGZel_INST_TYPE_FUNCTION;
    const Case cases[] = {
        {PD_EDITOR_LAD, Contact, 1, 1, "-|NO|-", 114},
        {PD_EDITOR_LAD, Contact, 1, 0, "-|NO|-", 115},
        {PD_EDITOR_LAD, Coil, 1, 1, "-(NO)", 118},
        {PD_EDITOR_LAD, Coil, 1, 0, "-(NO)", 119},
        {PD_EDITOR_LAD, Box, 1, 1, "NO", 122},
        {PD_EDITOR_LAD, eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE, 1, 0, "NO", 123},
        // The non-standard IEC bit counts in the IEC mode only.
        {PD_EDITOR_LAD, Contact, 4, 1, "-|NO|-", 114},
        {PD_EDITOR_IEC_LD, Contact, 2, 1, "-|NO|-", 114},
        {PD_EDITOR_IEC_LD, Contact, 4, 1, "-|NO|-", 116},
        {PD_EDITOR_IEC_LD, Contact, 4, 0, "-|NO|-", 117},
        {PD_EDITOR_IEC_LD, Coil, 4, 1, "-(NO)", 120},
        {PD_EDITOR_IEC_LD, Coil, 4, 0, "-(NO)", 125},
        {PD_EDITOR_IEC_FBD, Box, 4, 1, "NO", 124},
        {PD_EDITOR_IEC_FBD, Box, 4, 0, "NO", 125},
        // Statement list shows the plain name whatever the kind.
        {PD_EDITOR_STL, Contact, 1, 1, "NO", 126},
        {PD_EDITOR_IEC_STL, Coil, 4, 0, "NO", 127},
    };
    int nId = 20;
    std::vector<TreeSig> sigs;
    for (const Case& c : cases)
        sigs.push_back({.id = nId++, .sets = c.sets, .type = c.type, .name = u"NO", .supported = c.supported});
    FakeTreeSigServer server(sigs);
    GlobalServerScope scope(&server);
    PdFolder units;
    nId = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(nId);
        g_Projects.SetEditor(c.editor);
        const DWORD h = NewLeaf(units, Command(nId));
        EXPECT_EQ(InitCmd(h), h);
        const PdNode* pLeaf = units.GetNode(h);
        EXPECT_EQ(pLeaf->GetName(), c.name);
        EXPECT_EQ(pLeaf->GetNodeType(), c.nodeType);
        EXPECT_EQ(pLeaf->GetHelp(), static_cast<DWORD>(Resbroker_GetInstructionHelpId(nId)));
        ++nId;
    }
}

// A signature name that carries its wires already ("-|NOT|-", "-(S)") is shown as it is, not
// wired a second time; a plain one gets them.
TEST(PdInstructionTreeTest, InitCmdWiresANameOnce)
{
    const struct
    {
        eSIGZel_INST_TYPE type;
        const char16_t* name;
        const char* shown;
    } cases[] = {
        {eSIGZel_INST_TYPE_CONTACT, u"-|NOT|-", "-|NOT|-"},
        {eSIGZel_INST_TYPE_CONTACT, u"-||-", "-||-"},
        {eSIGZel_INST_TYPE_CONTACT, u"NOT", "-|NOT|-"},
        {eSIGZel_INST_TYPE_COIL, u"-(S)", "-(S)"},
        {eSIGZel_INST_TYPE_COIL, u"-()", "-()"},
        {eSIGZel_INST_TYPE_COIL, u"S", "-(S)"},
    };
    int nId = 40;
    std::vector<TreeSig> sigs;
    for (const auto& c : cases)
        sigs.push_back({.id = nId++, .type = c.type, .name = c.name});
    FakeTreeSigServer server(sigs);
    GlobalServerScope scope(&server);
    g_Projects.SetEditor(PD_EDITOR_LAD);
    PdFolder units;
    nId = 40;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(nId);
        const DWORD h = NewLeaf(units, Command(nId++));
        EXPECT_EQ(InitCmd(h), h);
        EXPECT_EQ(units.GetNode(h)->GetName(), c.shown);
    }
}

TEST(PdInstructionTreeTest, InitCmdLeavesNodesItCannotDescribe)
{
    FakeTreeSigServer server({
        {.id = 30, .type = eSIGZel_INST_TYPE_CONTACT, .name = u"I"},
        {.id = 31, .type = eSIGZel_INST_TYPE_CONTACT, .name = u"I", .supportedResult = E_FAIL},
        {.id = 2005, .subId = 1, .type = eSIGZel_INST_TYPE_FUNCTION, .name = u"LibBox"},
    });
    PdFolder units;
    auto blank = [&units](const Pd_ID& id)
    {
        const DWORD h = NewLeaf(units, id);
        units.GetNode(h)->SetName("old");
        units.GetNode(h)->SetNodeType(7);
        units.GetNode(h)->SetHelp(9);
        return h;
    };
    auto unchanged = [&units](DWORD h)
    {
        const PdNode* pNode = units.GetNode(h);
        return pNode->GetName() == "old" && pNode->GetNodeType() == 7 && pNode->GetHelp() == 9u;
    };

    // Without a server nothing is known.
    const DWORD known = blank(Command(30));
    EXPECT_EQ(InitCmd(known), known);
    EXPECT_TRUE(unchanged(known));

    GlobalServerScope scope(&server);
    g_Projects.SetEditor(PD_EDITOR_LAD);
    const DWORD unknown = blank(Command(99));
    const DWORD failing = blank(Command(31));
    EXPECT_EQ(InitCmd(unknown), unknown);
    EXPECT_EQ(InitCmd(failing), failing);
    EXPECT_TRUE(unchanged(unknown));
    EXPECT_TRUE(unchanged(failing));
    // A folder is no instruction leaf, and a stale handle is ignored.
    const DWORD folder = units.NewFolderNode();
    units.GetNode(folder)->SetID(Command(30));
    units.GetNode(folder)->SetName("old");
    EXPECT_EQ(InitCmd(folder), folder);
    EXPECT_EQ(units.GetNode(folder)->GetName(), "old");
    EXPECT_EQ(InitCmd(0xFFFFFFF0u), 0xFFFFFFF0u);

    // A library subroutine keeps its help id.
    const DWORD lib = blank(Pd_ID(2005, 1, 0x020, GUID_NULL));
    EXPECT_EQ(InitCmd(lib), lib);
    EXPECT_EQ(units.GetNode(lib)->GetName(), "LibBox");
    EXPECT_EQ(units.GetNode(lib)->GetNodeType(), 122);
    EXPECT_EQ(units.GetNode(lib)->GetHelp(), 9u);
}

TEST(PdInstructionTreeTest, InitTipListsTheReadableParameters)
{
    const DWORD Power = 0x80000000;
    const std::vector<TreeParam> params = {
        {u"EN", eSIGZel_VAR_INPUT, DT_BOOL | Power},
        {nullptr, eSIGZel_VAR_INPUT, DT_INT}, // unreadable: left out
        {u"IN1", eSIGZel_VAR_INPUT, DT_INT},
        {u"OUT", eSIGZel_VAR_OUTPUT, DT_INT},
    };
    FakeTreeSigServer server({
        {.id = 40, .name = u"ADD_I", .params = params},
        {.id = 1001, .subId = 3, .name = u"Pump", .params = {{u"Speed", eSIGZel_VAR_IN_OUT, DT_WORD}}},
        {.id = 2005, .subId = 1, .name = u"LibBox"},
    });
    GlobalServerScope scope(&server);
    PdFolder units;
    const CBuildOperand build;
    auto line = [&build](const char* name, VAR_TYPE varType, DWORD types)
    { return CString("  ") + name + "(" + build.BuildVarTypeString(varType) + "):" + build.BuildTypeString(types); };

    // An instruction's tip starts with its text by id; the power-flow pin is marked.
    const DWORD inst = NewLeaf(units, Command(40));
    EXPECT_EQ(InitTip(inst), inst);
    const CString expected = EXString(5040) + "\r\n" + line("EN", VAR_IN, DT_BOOL) + ",POWER\r\n" +
                             line("IN1", VAR_IN, DT_INT) + "\r\n" + line("OUT", VAR_OUT, DT_INT);
    EXPECT_EQ(units.GetNode(inst)->GetTip(), expected);

    // Subroutines start with the signature's name.
    const DWORD sbr = NewLeaf(units, Pd_ID(PD_IDTYPE_SBR, 3, PD_PROT_DEFAULT, GUID_NULL));
    InitTip(sbr);
    EXPECT_EQ(units.GetNode(sbr)->GetTip(), CString("Pump\r\n") + line("Speed", VAR_IN_OUT, DT_WORD));
    const DWORD lib = NewLeaf(units, Pd_ID(2005, 1, 0x020, GUID_NULL));
    InitTip(lib);
    EXPECT_EQ(units.GetNode(lib)->GetTip(), "LibBox\r\n");

    // A folder keeps its tip.
    const DWORD folder = units.NewFolderNode();
    units.GetNode(folder)->SetID(Command(40));
    units.GetNode(folder)->SetTip("folder");
    EXPECT_EQ(InitTip(folder), folder);
    EXPECT_EQ(units.GetNode(folder)->GetTip(), "folder");
}

} // namespace
