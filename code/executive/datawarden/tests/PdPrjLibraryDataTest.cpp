// Tests of the project data manager's instruction libraries: completing a dropped call of a
// library unit (ladder and the dependency step itself), what the editor shows of a library,
// and loading the libraries the local-machine settings name.
#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProjectList.h>
#include <com/ClassRegistry.h>
#include <registry/Registry.h>

#include "FbdFixture.h"
#include "LadderFixture.h"

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using laddertest::LadderTest;

// Follows an instruction id that names a loaded library until it has become an ordinary call in
// the project. A fixture template builds a one-unit library in the global project list and
// registers its signatures, over either a ladder or an FBD base. The tests then drop boxes through
// the editor managers or call the project data manager directly, and judge the outcome by the
// cells, the project's units and its symbol tables. The project list and signature server are
// global, so setup has to finish before a drop and teardown has to empty the list again. The last
// tests cover registry settings and library files.
constexpr GUID LibGuid = {0x5EEDC0DE, 0x1234, 0x4321, {1, 2, 3, 4, 5, 6, 7, 8}};

// The link text comes back without a terminating zero, so the string is built from the returned
// length. On failure the length counts as 0 and the folder is empty, which leaves the caller with
// a bare file name.
std::filesystem::path BinFolder()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    return std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
}

// The cast is unchecked and the result is dereferenced at once: the class id asked for and the
// type cast to must stay a matching pair.
PdPouMap& PousOf(PdProject& project)
{
    return *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
}

PdGlbTableMap& TablesOf(PdProject& project)
{
    return *static_cast<PdGlbTableMap*>(project.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID));
}

// Creates the key if it is not there yet and opens it otherwise, so a test can add several values
// to one path. False means that either the key or the value could not be written.
bool WriteString(const char* path, const char* name, const std::string& text)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, path, &hKey) != ERROR_SUCCESS)
        return false;
    // The size of a REG_SZ value includes its terminating zero: "x" is stored as 2 bytes and an
    // empty text as 1.
    const LONG status = RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>(text.size() + 1));
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

bool WriteInt(const char* path, const char* name, DWORD value)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, path, &hKey) != ERROR_SUCCESS)
        return false;
    // A REG_DWORD is exactly 4 bytes, which is the size of the DWORD parameter whose address is
    // passed.
    const LONG status = RegSetValueExA(hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

// A loaded library "Tools" with one unit "LibAdd" (its subroutine 0) and a symbol table of
// its GUID, known to the signature server as library number 2000 (unit 0).
template <class Base> class LibraryFixture : public Base
{
protected:
    using Base::m_Pou;
    using Base::m_PouId;
    // The order counts: the base project must exist first, because the library unit is built
    // inside it. The signature server gets its list map before the library's list is added at the
    // end.
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_EQ(ZelRegisterServerLibrary((BinFolder() / "libSignserver.so").c_str()), S_OK);
        ASSERT_EQ(g_pISigServer->CreateLibrarySignatureListMap(), S_OK);
        int index = -1;
        ASSERT_EQ(m_Prj.CreateLibProject(LibGuid, index), 0);
        m_pLib = g_Projects.GetLibAt(index);
        ASSERT_NE(m_pLib, nullptr);
        m_pLib->SetName(EXString("Tools"));

        // The unit is made as a normal project subroutine, since the managers that give it a
        // block, a name and a variable table work on the project.
        Pd_ID made;
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, made), 0);
        ASSERT_EQ(m_Pou.Insert(made, 0, 1, PD_LANG_LAD), 0);
        ASSERT_EQ(m_Pou.SetName(made, PdString(CString("LibAdd"))), 0);
        // Its variable table has the enable input, so that a call of it is a box.
        ASSERT_EQ(g_VarDataMgr.Initialialize(made), 0);
        PdPou* pMade = nullptr;
        ASSERT_EQ(m_Pou.GetPou(made, pMade), 0);
        // The unit is copied while the project still holds it and filed under the library's GUID.
        // Deleting the project's one afterwards means that a "LibAdd" found there later was put
        // there by the code under test.
        const PdPou copy(*pMade);
        PousOf(*m_pLib).InsertAt(LibUnit(), &copy);
        ASSERT_EQ(m_Pou.Delete(made), 0);

        // An empty table is enough: the tests ask whether a table exists under this GUID and which
        // version it has, not what it contains.
        PdGlbTable table;
        ASSERT_TRUE(TablesOf(*m_pLib).InsertAt(Pd_ID(PD_IDTYPE_SYM_LIB, 0, PD_PROT_DEFAULT, LibGuid), table));

        // The library's own server numbers its unit as subroutine 0; its list joins the map.
        ASSERT_EQ(m_LibServer.CoCreateInstance(CLSID_SigZelServer), S_OK);
        ASSERT_EQ(m_LibServer->CreateInstructionSignatures(nullptr), S_OK);
        CComPtr<ISigZelSignature> signature;
        ASSERT_EQ(signature.CoCreateInstance(CLSID_SigZelSignature), S_OK);
        ASSERT_EQ(signature->SetGuid(LibGuid), S_OK);
        // 1001 is the instruction id that subroutine calls carry in the cells, and sub id 0
        // matches the offset in LibUnit(). The signature needs the library's GUID, set just
        // before, to lead back to the loaded library.
        ASSERT_EQ(m_LibServer->AddSignature(1001, 0, u"LibAdd", signature), S_OK);
        CComPtr<ISigZelSignatureListMap> map;
        ASSERT_EQ(g_pISigServer->GetLibrarySignatureListMap(&map), S_OK);
        CComPtr<ISigZelSignatureList> units;
        ASSERT_EQ(m_LibServer->GetSubroutineSignatureList(&units), S_OK);
        // The map hands out the number under which the library is known. Tests pass it as the
        // instruction id of a drop.
        ASSERT_EQ(map->Add(units, &m_nLibNum), S_OK);
    }
    void TearDown() override
    {
        // The libraries sit in a global list that outlives the fixture, so without this the next
        // test would start with this one's library still loaded.
        g_Projects.RemoveAllLibs();
        Base::TearDown();
    }
    static Pd_ID LibUnit() { return Pd_ID(PD_IDTYPE_SBR, 0, PD_PROT_DEFAULT, LibGuid); }

    // The project's copies of the library unit.
    std::vector<Pd_ID> Copies() const
    {
        // A unit counts as a copy only if both its GUID and its name match, so the base fixture's
        // own subroutines are left out. Ids are fetched by index instead of being built from it,
        // because an index need not equal the unit's offset.
        std::vector<Pd_ID> copies;
        WORD count = 0;
        m_Pou.GetCount(PD_IDTYPE_SBR, count);
        for (WORD i = 0; i < count; ++i)
        {
            Pd_ID id;
            PdPou* pPou = nullptr;
            if (m_Pou.GetId(PD_IDTYPE_SBR, i, id) == 0 && m_Pou.GetPou(id, pPou) == 0 && pPou->GetGUID() == LibGuid &&
                pPou->GetName().CompareNoCase("LibAdd") == 0)
                copies.push_back(id);
        }
        return copies;
    }
    // Subroutine boxes here take their enable input as power flow.
    void PowerFlowEnable()
    {
        // Changes the signature of instruction 1001 that the server hands out, so it has to run
        // before the drop. The tests that expect a placed box call it first.
        CComPtr<ISigZelSignature> callTemplate;
        ASSERT_EQ(g_pISigServer->GetSignature(1001, -1, &callTemplate), S_OK);
        CComPtr<ISigZelParameter> en;
        ASSERT_EQ(callTemplate->GetParameter(0, &en), S_OK);
        ASSERT_EQ(en->SetDataTypes(0x80000000u), S_OK);
    }

    PdPrjObjMgr m_Prj;
    PdSymObjMgr m_Sym;
    // Borrowed from the global project list: not to be used once a test has removed the library
    // there.
    PdProject* m_pLib = nullptr;
    CComPtr<ISigZelServer> m_LibServer;
    // Set by the signature map at the end of SetUp, and narrowed to a WORD wherever it serves as
    // an instruction id.
    int m_nLibNum = 0;
};

class PdPrjLibraryDataTest : public LibraryFixture<LadderTest>
{
protected:
    // Inserts into network 0 of the fixture's unit and returns the manager's status: negative for
    // a failure, otherwise a code that tells whether library parts had to be copied.
    LONG Drop(int row, int column, WORD instId, WORD subId)
    {
        GRID_CELL_LOCATION target = GridCell(row, column);
        return g_LadderMgr.SetElementInst(m_PouId, 0, target, instId, subId, PD_EDIT_INSERT, &m_Cursor, &m_Rect, 0, 1);
    }
};

class PdFbdLibraryDropTest : public LibraryFixture<fbdtest::FbdTest>
{
protected:
    // The FBD counterpart of the ladder helper, with the same meaning of the ids and of the
    // result.
    LONG Drop(int row, int column, WORD instId, WORD subId)
    {
        GRID_CELL_LOCATION target = GridCell(row, column);
        return g_FbdDataMgr.SetElementInst(m_PouId, 0, target, instId, subId, PD_EDIT_INSERT, &m_Cursor, &m_Rect, 0, 1,
                                           1, 0, 1);
    }
};

TEST_F(PdFbdLibraryDropTest, ADroppedLibraryBoxBecomesACallOfTheProjectsCopy)
{
    PowerFlowEnable();
    EXPECT_EQ(Drop(0, 1, static_cast<WORD>(m_nLibNum), 0), SC_LAD_LIB_SYMBOLS_ADDED);
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    bool found = false;
    // The box is looked for by its ids in all cells, not at the drop position. The bound catches a
    // library number left in any cell: a stored 2000 would fail it.
    for (const auto& [at, cell] : Cells())
    {
        if (cell.instId == 1001 && cell.subId == copies[0].offset)
            found = true;
        EXPECT_LT(cell.instId, 1002) << "no library id is stored";
    }
    EXPECT_TRUE(found);
    // A library that is not loaded places nothing.
    const size_t before = Cells().size();
    // Setup registered a single library, so a number five above its own belongs to none. The cell
    // count shows that the refusal came without a partial edit.
    EXPECT_LT(Drop(3, 1, static_cast<WORD>(m_nLibNum + 5), 0), 0);
    EXPECT_EQ(Cells().size(), before);
}

// Traces the id translation: instruction 2000 with sub id 0 goes in, and the cell must hold 1001
// with the offset of the project's copy.
TEST_F(PdPrjLibraryDataTest, ADroppedLibraryCallBecomesACallOfTheProjectsCopy)
{
    ASSERT_EQ(m_nLibNum, 2000);
    PowerFlowEnable();
    // The first drop copies the unit and the library's symbol table into the project.
    EXPECT_EQ(Drop(0, 1, static_cast<WORD>(m_nLibNum), 0), SC_LAD_LIB_SYMBOLS_ADDED);
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    const Pd_ID copy = copies[0];
    // The copy must get a number of its own and not replace the unit being edited.
    EXPECT_NE(copy.offset, m_PouId.offset);
    PdGlbTable* pTable = nullptr;
    EXPECT_EQ(m_Sym.GetSymTable(LibGuid, pTable), 0);
    auto cells = Cells();
    const std::pair<int, int> first(0, 1);
    // Checked before the lookups below, because operator[] would quietly add an empty cell for a
    // missing position.
    ASSERT_EQ(cells.count(first), 1u);
    EXPECT_EQ(cells[first].instId, 1001);
    EXPECT_EQ(cells[first].subId, copy.offset);

    // Everything is present now: the second drop copies nothing and still calls the copy
    // (not the subroutine that has the library unit's own number).
    EXPECT_EQ(Drop(2, 1, static_cast<WORD>(m_nLibNum), 0), SC_LAD_LIB_PLACED);
    EXPECT_EQ(Copies().size(), 1u);
    cells = Cells();
    const std::pair<int, int> second(2, 1);
    ASSERT_EQ(cells.count(second), 1u);
    EXPECT_EQ(cells[second].instId, 1001);
    EXPECT_EQ(cells[second].subId, copy.offset);
}

TEST_F(PdPrjLibraryDataTest, AFailedDependencyStepPlacesNothing)
{
    const auto before = Cells();
    // No unit 7 in the library.
    EXPECT_LT(Drop(0, 1, static_cast<WORD>(m_nLibNum), 7), 0);
    // A library whose symbol table is missing.
    ASSERT_TRUE(TablesOf(*m_pLib).RemoveAt(Pd_ID(PD_IDTYPE_SYM_LIB, 0, PD_PROT_DEFAULT, LibGuid)));
    // Unit 0 does exist, so the missing table alone stops this drop. The exact status is compared,
    // not just its sign.
    EXPECT_EQ(Drop(0, 1, static_cast<WORD>(m_nLibNum), 0), SC_DW_GRID);
    EXPECT_EQ(Cells().size(), before.size());
    PdGlbTable* pTable = nullptr;
    // Neither failed drop may leave a symbol table of the library behind in the project.
    EXPECT_NE(m_Sym.GetSymTable(LibGuid, pTable), 0);
}

TEST_F(PdPrjLibraryDataTest, TheSymbolTableOfAnotherVersionIsRefused)
{
    // Both ids are passed by reference and overwritten: they go in as library number and library
    // unit, and come out as 1001 and the number of the project's unit.
    WORD instId = static_cast<WORD>(m_nLibNum);
    WORD subId = 0;
    int bAdded = 0;
    ASSERT_EQ(g_PrjDataMgr.CreateLibraryDependencies(instId, subId, bAdded), 0);
    EXPECT_EQ(instId, 1001);
    EXPECT_EQ(bAdded, 1);
    PdGlbTable* pTable = nullptr;
    ASSERT_EQ(m_Sym.GetSymTable(LibGuid, pTable), 0);
    VERSION_TAG other;
    other.m_byMajor = 9;
    // Changes the project's table through the pointer, so its version no longer agrees with that
    // of the table in the loaded library.
    pTable->SetVersion(other);
    // The ids are set again because the first call replaced them. With 1001 left in place, the
    // second call would not name a library at all.
    instId = static_cast<WORD>(m_nLibNum);
    subId = 0;
    EXPECT_EQ(g_PrjDataMgr.CreateLibraryDependencies(instId, subId, bAdded), static_cast<LONG>(0xA00008CD));
}

TEST_F(PdPrjLibraryDataTest, LibrarySymbolsOfTheIncludedUnitsStopAtTheFirstFailure)
{
    EXCompilerProperties props;
    ASSERT_EQ(m_Prj.SetCompilerProperties(props), 0);
    PdLibSymbolMap symbols;
    // With no unit included, an empty map is a success and not an error.
    EXPECT_EQ(g_PrjDataMgr.GenerateLibrarySymbolMap(symbols), 0);
    EXPECT_EQ(symbols.GetCount(), 0);

    PdString name;
    ASSERT_EQ(m_Pou.GetName(m_PouId, name), 0);
    props.AddPouExplicit(name.m_Text, m_PouId);
    // Every change to the properties is handed to the project again before the next map is
    // generated.
    ASSERT_EQ(m_Prj.SetCompilerProperties(props), 0);
    EXPECT_EQ(g_PrjDataMgr.GenerateLibrarySymbolMap(symbols), 0);
    // A unit the project lacks is the result.
    props.AddPouExplicit("Ghost", Pd_ID(PD_IDTYPE_SBR, 99, PD_PROT_DEFAULT, GUID_NULL));
    ASSERT_EQ(m_Prj.SetCompilerProperties(props), 0);
    // The unit that exists was added before the missing one, so a good unit ahead of it does not
    // hide the error.
    EXPECT_EQ(g_PrjDataMgr.GenerateLibrarySymbolMap(symbols), SC_OBJ_NO_POU);
}

TEST_F(PdPrjLibraryDataTest, LibraryInfoWithAndWithoutItsRegistryKey)
{
    zeltest::ScopedRegistry registry;
    LIB_CATEGORY_INFO info;
    // Serves as a marker: an unknown GUID gives result 0 yet leaves the structure alone, so a
    // caller cannot tell from the result that it was filled.
    std::strcpy(info.szName, "untouched");
    EXPECT_EQ(g_PrjDataMgr.GetLibInfo(GUID{7, 7, 7, {}}, info), 0);
    EXPECT_STREQ(info.szName, "untouched");

    ASSERT_EQ(g_PrjDataMgr.GetLibInfo(LibGuid, info), 0);
    EXPECT_STREQ(info.szName, "Tools");
    EXPECT_EQ(info.guid, LibGuid);
    EXPECT_EQ(info.bHasSymbolTable, 1);
    // These two numbers and the help file are what a library without a registry key gets.
    EXPECT_EQ(info.nHelpOffset, 16012);
    EXPECT_EQ(info.nHelpContext, 11052);
    EXPECT_NE(std::strstr(info.szHelpFile, "zlk-pd3"), nullptr);
    EXPECT_EQ(std::string(info.szHelpFile).substr(std::strlen(info.szHelpFile) - 4), ".hlp");

    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    ASSERT_NE(pMachine, nullptr);
    // A library's settings lie in a key named by its GUID in text form, below the libraries path
    // of the product version.
    const CString key = pMachine->m_Product.m_Version.m_Libraries.GetFullPath() + "\\" + EXString(LibGuid);
    ASSERT_TRUE(WriteInt(key.GetString(), "HelpOffset", 640));
    ASSERT_EQ(g_PrjDataMgr.GetLibInfo(LibGuid, info), 0);
    EXPECT_EQ(info.nHelpOffset, 640);
    // Only HelpOffset was written, yet the context changes as well, from 11052 to 581: the
    // fallback for a missing context depends on whether the library's key exists.
    EXPECT_EQ(info.nHelpContext, 581);

    // The flag follows the library's table map at each call, so removing the table turns it from 1
    // to 0.
    ASSERT_TRUE(TablesOf(*m_pLib).RemoveAt(Pd_ID(PD_IDTYPE_SYM_LIB, 0, PD_PROT_DEFAULT, LibGuid)));
    ASSERT_EQ(g_PrjDataMgr.GetLibInfo(LibGuid, info), 0);
    EXPECT_EQ(info.bHasSymbolTable, 0);
}

TEST_F(PdPrjLibraryDataTest, LoadingTheLibrariesTheSettingsName)
{
    zeltest::ScopedRegistry registry;
    zeltest::TempDir dir;
    const std::string base = (dir.Path() / "Tools").string();
    const std::string user = (dir.Path() / "Mine.pdl").string();
    // Both files hold the same library with the same GUID, one for the standard route and one for
    // the user route. The loaded one is then removed, so that whatever is found later must have
    // come from a file.
    ASSERT_EQ(m_Prj.SaveLib(0, (base + "B.pdl").c_str()), 0);
    ASSERT_EQ(m_Prj.SaveLib(0, user.c_str()), 0);
    ASSERT_EQ(m_Prj.RemoveLibAt(LibGuid), 0);

    auto& version = GetLocalMachineRegistryObject()->m_Product.m_Version;
    const CString standard = version.m_Libraries.GetFullPath();
    const CString users = version.m_UserLibraries.GetFullPath();
    const CString stdKey = standard + "\\" + EXString(LibGuid);
    // BaseName holds the path without the ending: "Tools" here leads to "ToolsB.pdl".
    ASSERT_TRUE(WriteString(stdKey.GetString(), "BaseName", base));
    // A standard key without a BaseName. It stays in place through all the loads below, which must
    // get past it.
    ASSERT_TRUE(WriteString((standard + "\\{00000000-0000-0000-0000-000000000001}").GetString(), "Other", "x"));

    // "EN" missing: the standard library stays out, user libraries come in; a user key
    // without "path" is skipped.
    ASSERT_TRUE(WriteString((users + "\\Empty").GetString(), "other", "x"));
    ASSERT_TRUE(WriteString((users + "\\Mine").GetString(), "path", user));
    EXPECT_EQ(g_PrjDataMgr.LoadInstructionLibs(), 0);
    ASSERT_EQ(g_Projects.GetNumLibs(), 1);
    EXPECT_EQ(g_Projects.GetLibAt(0)->GetGuid(), LibGuid);

    // With "EN" set the standard library is loaded from the file of the user's language, or
    // else from its "B" file; the user library is loaded already, which is the result.
    ASSERT_TRUE(WriteString((users + "\\Mine").GetString(), "path", ""));
    EXPECT_EQ(g_PrjDataMgr.ReloadInstructionLibs(), 0);
    // With the user path emptied and "EN" still missing, the reload drops the old library and
    // finds no other. The library counted after the next reload must therefore come from the
    // standard key.
    EXPECT_EQ(g_Projects.GetNumLibs(), 0);
    // "EN" is a value of the common libraries key, not of one library's own key.
    ASSERT_TRUE(WriteInt(standard.GetString(), "EN", 1));
    EXPECT_EQ(g_PrjDataMgr.ReloadInstructionLibs(), 0);
    ASSERT_EQ(g_Projects.GetNumLibs(), 1);
    EXPECT_EQ(g_Projects.GetLibAt(0)->GetGuid(), LibGuid);

    // A named file that is not there is the result, and loading goes on.
    ASSERT_TRUE(WriteString((users + "\\Gone").GetString(), "path", (dir.Path() / "Gone.pdl").string()));
    EXPECT_LT(g_PrjDataMgr.ReloadInstructionLibs(), 0);
    // The one library left is the standard one, so the failed user file did not undo it.
    EXPECT_EQ(g_Projects.GetNumLibs(), 1);
}

} // namespace
