// Tests of the project object manager's library members (the units a library call needs,
// their copies and calls, the library symbols), the library file fallback, the
// intelligent-module mapping and the upload lists.
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Ifaceset/object/EXInstuctionLibProperties.h>
#include <Ifaceset/object/EXLibPOUIdentifier.h>
#include <Signserver/SigZelInterfaces.h>
#include <Ifaceset/wizard/EX_IMWizardInfoArray.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProjectDataZel.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <com/ClassRegistry.h>

#include <testing/ObjkeepFixture.h>

#include <testing/TempDir.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{

using objkeeptest::Address;
using objkeeptest::ObjkeepTest;
using objkeeptest::Symbol;
using objkeeptest::Wizard;

// The GUID is what tells a library's unit from a project's unit: SBR 1 with this GUID is Lib1,
// while SBR 1 with a null GUID is a subroutine of the project.
constexpr GUID LibGuid = {0x0BADC0DE, 0x1234, 0x4321, {9, 8, 7, 6, 5, 4, 3, 2}};

std::filesystem::path BinFolder()
{
    char exe[4096] = {};
    // The link is read so that the server library is found beside the test binary whatever the
    // working directory. readlink writes no terminating zero, so the length comes from n; a
    // failure gives -1, which turns into an empty path.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    return std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
}

// Reaches the unit map of a given project directly, because the object manager's calls work on the
// current project and a library is never that here. The interface id and the cast belong together:
// changing one without the other would misread the object.
PdPouMap& PousOf(PdProject& project)
{
    return *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
}

PdString Text(const char* text)
{
    PdString s;
    s = text;
    return s;
}

// A loaded library of three subroutines: 0 calls 1 (and depends on it), 2 stands alone.
// The project has two subroutines of its own, so that the copies take other numbers.
class PdPrjLibraryTest : public ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        // The server library must be registered before CoCreateInstance can find the class of the
        // signature server in it.
        ASSERT_EQ(ZelRegisterServerLibrary((BinFolder() / "libSignserver.so").c_str()), S_OK);
        // A reference to the previous server is taken before the global lets go of its own, so
        // that TearDown can put the same server back. The global must be empty before
        // CoCreateInstance fills it.
        m_pSaved = g_pISigServer;
        g_pISigServer.Release();
        ASSERT_EQ(g_pISigServer.CoCreateInstance(CLSID_SigZelServer), S_OK);
        ASSERT_EQ(g_pISigServer->CreateInstructionSignatures(nullptr), S_OK);
        ASSERT_EQ(g_pISigServer->CreateLibrarySignatureListMap(), S_OK);

        int index = -1;
        ASSERT_EQ(m_Prj.CreateLibProject(LibGuid, index), 0);
        m_pLib = g_Projects.GetLibAt(index);
        ASSERT_NE(m_pLib, nullptr);
        // The library's units are made in the project with the managers, copied over and
        // taken out again.
        Pd_ID made[3];
        for (int i = 0; i < 3; ++i)
        {
            // This call chooses the number and hands the new id back in made[i]; the calls after
            // it address the unit by that id. The names Lib0 to Lib2 are what the dependency map
            // and the later lookups go by.
            ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, made[i]), 0);
            ASSERT_EQ(m_Pou.Insert(made[i], 0, 1, PD_LANG_LAD), 0);
            ASSERT_EQ(m_Pou.SetName(made[i], Text(("Lib" + std::to_string(i)).c_str())), 0);
        }
        GRID_MATRIX_ELEMENT call;
        call.instId = CInstruction::ID_CALL;
        // The callee is stored by its number alone. In the library 1 means Lib1, but in the
        // project it means one of the project's own subroutines, which is why copied calls have to
        // be renumbered.
        call.subId = 1;
        call.graphic = BOX_POWER;
        ASSERT_EQ(PdLadObjMgr().StoreCell(made[0], 0, 0, 1, call, 1), 0);
        PdPou* pCaller = nullptr;
        ASSERT_EQ(m_Pou.GetPou(made[0], pCaller), 0);
        // The dependency names the callee by its id inside the library, not by made[1], since that
        // unit is deleted from the project further down.
        pCaller->GetDependancies().SetAt(EXString("Lib1"), Pd_ID(PD_IDTYPE_SBR, 1, PD_PROT_DEFAULT, LibGuid));
        for (int i = 0; i < 3; ++i)
        {
            PdPou* pPou = nullptr;
            ASSERT_EQ(m_Pou.GetPou(made[i], pPou), 0);
            VERSION_TAG version;
            version.m_byMajor = 2;
            // The minor number follows the unit, giving 2.0, 2.1 and 2.2, so a version read later
            // shows which unit it came from.
            version.m_byMinor = static_cast<BYTE>(i);
            pPou->SetVersion(version);
            // The copy is taken only now, after the name, the call, the dependency and the version
            // are in place; whatever is set on the project's unit later would not reach the
            // library.
            const PdPou copy(*pPou);
            // The library has no table for the unit's symbol: the unit goes in without it.
            PousOf(*m_pLib).InsertAt(LibId(i), &copy);
            PdPou* pIn = nullptr;
            // The result of InsertAt is left unchecked because the symbol table is absent; finding
            // the unit again is the proof that it went in.
            ASSERT_TRUE(PousOf(*m_pLib).GetAt(LibId(i), pIn));
        }
        for (int i = 2; i >= 0; --i)
            ASSERT_EQ(m_Pou.Delete(made[i]), 0);
        // The own subroutines come after the deletion so that they get the freed numbers 0 and 1.
        // Several tests build on this: copies must be numbered 2 or higher, and a call of SBR 1 is
        // a call of the project's own unit.
        for (Pd_ID& id : m_Own)
            ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, id), 0);
    }
    // The libraries are removed while the test's signature server is still in place, then the
    // saved server returns, and the base fixture ends last because SetUp started it first.
    void TearDown() override
    {
        g_Projects.RemoveAllLibs();
        g_pISigServer = m_pSaved;
        ObjkeepTest::TearDown();
    }
    // Builds the id of unit n as the library knows it. Only 0, 1 and 2 exist, so numbers such as
    // 7, 9 and 60 serve the tests as units that cannot be found.
    static Pd_ID LibId(int n) { return Pd_ID(PD_IDTYPE_SBR, static_cast<WORD>(n), PD_PROT_DEFAULT, LibGuid); }

    CComPtr<ISigZelServer> m_pSaved;
    // Looked up in g_Projects and not owned here; it must not be used once the library has been
    // unloaded or removed.
    PdProject* m_pLib = nullptr;
    PdPouObjMgr m_Pou;
    Pd_ID m_Own[2];
    zeltest::TempDir m_Dir;
};

TEST_F(PdPrjLibraryTest, ACallOfALibraryUnitCopiesWhatItNeedsAndCallsTheCopies)
{
    // The three steps build on each other: the check fills the map of needed units, the copy turns
    // its library ids into project units, and the reference update then redirects the calls
    // between those copies.
    VERSION_TAG version;
    PdLibPouMap needed;
    ASSERT_EQ(m_Prj.CheckLibPouDependencies(LibGuid, LibId(0), version, needed), 0);
    EXPECT_EQ(version.m_byMajor, 2);
    EXPECT_EQ(version.m_byMinor, 0);
    // The map holds the called unit itself as well as its callee, because neither is in the
    // project yet. Lib2 is left out since Lib0 does not depend on it.
    ASSERT_EQ(needed.GetCount(), 2);
    Pd_ID id;
    ASSERT_TRUE(needed.Lookup("Lib0", id));
    EXPECT_EQ(Pd_ID::CompareKeys(id, LibId(0)), 0);
    ASSERT_TRUE(needed.Lookup("Lib1", id));
    EXPECT_FALSE(needed.Lookup("Lib2", id));

    // In and out parameter: it goes in as the id of Lib0 in the library and comes back as the id
    // of the project's copy.
    Pd_ID target = LibId(0);
    ASSERT_EQ(m_Prj.CopyLibPous(LibGuid, needed, target), 0);
    // The copies take the numbers after the project's own subroutines.
    EXPECT_EQ(target.type, PD_IDTYPE_SBR);
    // Numbers 0 and 1 are taken by m_Own. Which copy gets which number is left open, so the callee
    // is looked up by name instead of by an expected number.
    EXPECT_GE(target.offset, 2);
    Pd_ID copyOfCallee;
    ASSERT_EQ(m_Pou.FindPouByName("Lib1", copyOfCallee), 0);
    PdPou* pCopy = nullptr;
    ASSERT_EQ(m_Pou.GetPou(target, pCopy), 0);
    // A copy gets a new id but keeps the library's GUID and the unit's name, and through these it
    // can still be matched with its original.
    EXPECT_EQ(pCopy->GetGUID(), LibGuid);
    EXPECT_EQ(pCopy->GetName(), EXString("Lib0"));

    // The call in Lib0 was stored with number 1, which here would reach the project's own
    // subroutine. After the update it has to carry the number of the Lib1 copy.
    ASSERT_EQ(m_Prj.UpdateLibPouReferences(LibGuid, needed, 1), 0);
    PdCellElement* pCall = nullptr;
    ASSERT_EQ(PdLadObjMgr().GetCell(target, 0, 0, 1, pCall), 0);
    EXPECT_EQ(pCall->GetInstId(), CInstruction::ID_CALL);
    EXPECT_EQ(pCall->GetSubId(), copyOfCallee.offset);

    // Everything is present now: nothing more is needed.
    PdLibPouMap again;
    ASSERT_EQ(m_Prj.CheckLibPouDependencies(LibGuid, LibId(0), version, again), 0);
    EXPECT_EQ(again.GetCount(), 0);

    // An unknown library and an unknown unit in a known library are told apart by their codes.
    EXPECT_EQ(m_Prj.CheckLibPouDependencies(GUID{1, 2, 3, {}}, LibId(0), version, again), SC_OBJ_NO_LIBRARY);
    EXPECT_EQ(m_Prj.CheckLibPouDependencies(LibGuid, LibId(9), version, again), SC_OBJ_NO_POU);
}

TEST_F(PdPrjLibraryTest, AFailedCopyLeavesTheProjectAsItWas)
{
    // The whole stored project is compared byte for byte, so even a half-finished copy left behind
    // would show.
    const std::vector<BYTE> before = Stored();
    PdLibPouMap needed;
    needed.SetAt("Lib2", LibId(2));
    // Lib2 exists and could be copied, but number 7 does not. The pair shows that the copy is all
    // or nothing, and that the target id keeps its library value on failure.
    needed.SetAt("Gone", LibId(7));
    Pd_ID target = LibId(2);
    EXPECT_EQ(m_Prj.CopyLibPous(LibGuid, needed, target), SC_OBJ_NO_POU);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Pd_ID::CompareKeys(target, LibId(2)), 0);
    // References of units that were never copied cannot be updated.
    EXPECT_EQ(m_Prj.UpdateLibPouReferences(LibGuid, needed, 1), SC_OBJ_NO_POU);
    EXPECT_EQ(Stored(), before);
}

TEST_F(PdPrjLibraryTest, TheSymbolsAUnitForALibraryUses)
{
    // The project's own unit uses VW200 ("Speed"); the copy of a library unit uses VW200
    // too, which its library's table names "Tool_Speed".
    PdSymObjMgr sym;
    const Pd_ID table(PD_IDTYPE_SYM_FIRST, 0, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(sym.InsertAt(table), 0);
    PdGlobal speed = Symbol("Speed", "");
    speed.SetAddress(Address(AREA_V, OPSIZE_WORD, 200).m_Address);
    ASSERT_EQ(sym.InsertRow(table, 0, speed), 0);
    // This symbol is used by no operand in the test, so it must not turn up in the generated map.
    ASSERT_EQ(sym.InsertRow(table, 1, Symbol("Unused", "")), 0);
    EXCompilerProperties props;
    props.m_strName = "Tools";
    props.m_guid = LibGuid;
    PdLibSymbolMap libTable;
    PdGlobal toolSpeed = Symbol("Tool_Speed", "");
    toolSpeed.SetAddress(Address(AREA_V, OPSIZE_WORD, 200).m_Address);
    libTable.SetAt("Tool_Speed", toolSpeed);
    // From here on two tables name VW200, and only the origin of the unit that uses the address
    // can decide between Speed and Tool_Speed.
    ASSERT_EQ(sym.AddLibrarySymbolTable(libTable, props, 0), 0);

    PdLibPouMap needed;
    needed.SetAt("Lib2", LibId(2));
    Pd_ID copy = LibId(2);
    ASSERT_EQ(m_Prj.CopyLibPous(LibGuid, needed, copy), 0);
    GRID_MATRIX_ELEMENT move;
    move.instId = 100;
    move.graphic = BOX_POWER;
    PdLadObjMgr lad;
    // Both units get the same cell with the same operand. Any difference between the two maps
    // below therefore comes from where the unit belongs, not from its code.
    for (const Pd_ID& unit : {m_Own[0], copy})
    {
        ASSERT_EQ(m_Pou.Insert(unit, 0, 1, PD_LANG_LAD), 0);
        ASSERT_EQ(lad.StoreCell(unit, 0, 0, 1, move, 1), 0);
        ASSERT_EQ(lad.StoreOperand(unit, 0, 0, 1, 0, Address(AREA_V, OPSIZE_WORD, 200), 1), 0);
    }

    PdLibSymbolMap own;
    ASSERT_EQ(m_Prj.GenerateLibrarySymbolMap(EXLibPOUIdentifier(m_Own[0], "SBR_0", POU_INCLUDE_EXPLICIT), own), 0);
    // One entry means that Unused was skipped as not referenced and that the library's name for
    // the same address was not added.
    ASSERT_EQ(own.GetCount(), 1);
    PdGlobal found;
    ASSERT_TRUE(own.Lookup("Speed", found));
    EXPECT_EQ(found.GetAddress().m_ulOffset, 200U);
    PdLibSymbolMap fromLibrary;
    ASSERT_EQ(m_Prj.GenerateLibrarySymbolMap(EXLibPOUIdentifier(copy, "Lib2", POU_INCLUDE_DEPENDENT), fromLibrary), 0);
    ASSERT_EQ(fromLibrary.GetCount(), 1);
    EXPECT_TRUE(fromLibrary.Lookup("Tool_Speed", found));
    EXPECT_EQ(m_Prj.GenerateLibrarySymbolMap(EXLibPOUIdentifier(LibId(60), "X", POU_INCLUDE_DEPENDENT), own),
              SC_OBJ_NO_POU);
}

TEST_F(PdPrjLibraryTest, TheLibrariesAProjectUsesAndAUserLibraryMadeFromIt)
{
    const GUID userGuid = {0x600DF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXCompilerProperties props;
    props.m_strName = "Mine";
    props.m_guid = userGuid;
    props.m_version.m_nMajor = 3;
    props.m_version.m_nMinor = 7;
    PdString name;
    ASSERT_EQ(m_Pou.GetName(m_Own[0], name), 0);
    // The explicit units in the compiler properties decide what goes into the user library; this
    // one is looked up there later under the same id.
    props.AddPouExplicit(name.m_Text.GetString(), m_Own[0]);
    g_pProject->SetCompilerProperties(props);
    PdLibSymbolMap symbols;
    PdGlobal speed = Symbol("Speed", "");
    speed.SetAddress(Address(AREA_V, OPSIZE_WORD, 200).m_Address);
    PdGlobal flags = Symbol("Flags", "");
    // The word at 200 fills bytes 200 and 201 and the double word at 204 fills 204 to 207. The
    // length expected below is 208 - 200 = 8, so the gap of two bytes counts; adding up the sizes
    // would give only 6.
    flags.SetAddress(Address(AREA_V, OPSIZE_DWORD, 204).m_Address);
    symbols.SetAt("Speed", speed);
    symbols.SetAt("Flags", flags);
    ASSERT_EQ(PdSymObjMgr().AddLibrarySymbolTable(symbols, props, 0), 0);

    int count = 0;
    ASSERT_EQ(m_Prj.GetNumLibsInUse(count), 0);
    // The library loaded by SetUp is not counted, since the project holds no symbol table of it.
    // Being in use is a matter of the project's tables, not of what is loaded.
    ASSERT_EQ(count, 1);
    GUID guid = GUID_NULL;
    ASSERT_EQ(m_Prj.GetLibInUseAt(0, guid), 0);
    EXPECT_EQ(guid, userGuid);
    EXPECT_EQ(m_Prj.GetLibInUseAt(1, guid), SC_OBJ_NO_SYM_TABLE);
    EXInstuctionLibProperties lib;
    ASSERT_EQ(m_Prj.GetInstLibraryProperties(userGuid, lib), 0);
    EXPECT_EQ(lib.m_bFound, 1);
    EXPECT_EQ(lib.m_strName, CString("Mine"));
    EXPECT_EQ(lib.m_addrData.m_ulOffset, 200U);
    EXPECT_EQ(lib.m_nDataLength, 8); // VW200 to the end of VD204
    EXPECT_EQ(lib.m_bSymbolError, 0);
    // An unknown GUID is no error: the call succeeds and answers through m_bFound. The structure
    // is reused on purpose, as the 1 from the previous call has to be cleared.
    ASSERT_EQ(m_Prj.GetInstLibraryProperties(GUID{7, 7, 7, {}}, lib), 0);
    EXPECT_EQ(lib.m_bFound, 0);

    int index = -1;
    // Adding hands out the index that creating and unloading then expect; an index that was never
    // handed out is refused with SC_OBJ_NO_LIBRARY.
    ASSERT_EQ(m_Prj.AddUserLibrary(index), 0);
    ASSERT_EQ(m_Prj.CreateUserLibrary(index), 0);
    PdProject* pUser = g_Projects.GetLibAt(userGuid);
    ASSERT_NE(pUser, nullptr);
    PdPou* pUnit = nullptr;
    ASSERT_TRUE(PousOf(*pUser).GetAt(m_Own[0], pUnit));
    // The library's units carry the library's version; the project's own unit keeps its own.
    EXPECT_EQ(pUnit->GetVersion().m_byMajor, 3);
    EXPECT_EQ(pUnit->GetVersion().m_byMinor, 7);
    PdPou* pOwn = nullptr;
    ASSERT_TRUE(PousOf(*g_pProject).GetAt(m_Own[0], pOwn));
    // The major version 0 shows that the 3.7 was put on a unit separate from the project's own.
    EXPECT_EQ(pOwn->GetVersion().m_byMajor, 0);
    ASSERT_EQ(m_Prj.UnloadUserLibrary(index), 0);
    // Unloading also takes the loaded library away, so pUser and pUnit must not be used from here
    // on.
    EXPECT_EQ(g_Projects.GetLibAt(userGuid), nullptr);
    EXPECT_EQ(m_Prj.CreateUserLibrary(index + 5), SC_OBJ_NO_LIBRARY);
    EXPECT_EQ(m_Prj.UnloadUserLibrary(index + 5), SC_OBJ_NO_LIBRARY);
    ASSERT_EQ(m_Prj.UnloadAllLibraries(), 0);
    EXPECT_EQ(g_Projects.GetNumLibs(), 0);
}

// The report's lines (separated by "|").
std::vector<std::string> Lines(const CString& report)
{
    std::vector<std::string> lines;
    const std::string text = report.Str();
    // For "a|b" the first round takes "a" and moves start to 2; the second finds no further bar,
    // takes "b" and returns. A report without a bar gives one line, and an empty report gives one
    // empty line, so index 0 is always valid.
    for (size_t start = 0;;)
    {
        const size_t end = text.find('|', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// True when every part occurs somewhere in the line, in whatever order but with matching case. The
// tests can so check the facts of a report without fixing its full wording.
bool Mentions(const std::string& line, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
    {
        if (line.find(part) == std::string::npos)
            return false;
    }
    return true;
}

PdGlbTableMap& TablesOf(PdProject& project)
{
    return *static_cast<PdGlbTableMap*>(project.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID));
}

PdGlobal VSymbol(const char* name, DWORD offset)
{
    PdGlobal symbol = Symbol(name, "");
    symbol.SetAddress(Address(AREA_V, OPSIZE_WORD, offset).m_Address);
    return symbol;
}

// A project that placed a call of Lib0 when the library was older: its copy of Lib0 is of
// version 1.0 and Lib0 did not yet need Lib1; its table of the library's symbols is of
// version 1.0 and was placed at VW100. The library now is of version 2.0 (that of Lib0),
// Lib0 calls Lib1, and its table has a second symbol.
TEST_F(PdPrjLibraryTest, AnOldUseOfALibraryIsReportedAndBroughtInLine)
{
    // Only Lib0 is asked for, so its callee stays out of the project; this is what the check later
    // reports as missing.
    PdLibPouMap old;
    old.SetAt("Lib0", LibId(0));
    Pd_ID copy = LibId(0);
    ASSERT_EQ(m_Prj.CopyLibPous(LibGuid, old, copy), 0);
    PdPou* pCopy = nullptr;
    ASSERT_EQ(m_Pou.GetPou(copy, pCopy), 0);
    // The copy came with version 2.0 from the library; setting it back to 1.0 in the project alone
    // makes it look outdated.
    pCopy->SetVersion(VERSION_TAG{1, 0});
    EXCompilerProperties props;
    props.m_strName = "Tools";
    props.m_guid = LibGuid;
    props.m_version.m_nMajor = 1;
    PdLibSymbolMap oldSymbols;
    oldSymbols.SetAt("Tool_Speed", VSymbol("Tool_Speed", 100));
    ASSERT_EQ(PdSymObjMgr().AddLibrarySymbolTable(oldSymbols, props, 0), 0);
    PdGlbTable libTable;
    // The library's table holds offsets from 0, while the project placed its block at VW100. After
    // the update the symbols must lie at 100 + 0 = 100 and 100 + 2 = 102.
    ASSERT_TRUE(libTable.Add(VSymbol("Tool_Speed", 0)));
    ASSERT_TRUE(libTable.Add(VSymbol("Tool_Zone", 2)));
    libTable.SetVersion(VERSION_TAG{2, 0});
    const Pd_ID libTableId(PD_IDTYPE_SYM_LIB, 0, 0x002, LibGuid);
    ASSERT_TRUE(TablesOf(*m_pLib).InsertAt(libTableId, libTable));
    TablesOf(*m_pLib).SetGUID(libTableId, LibGuid);
    // The project's own unit calls its own SBR 1, the number the library gives Lib1.
    GRID_MATRIX_ELEMENT call;
    // This call guards against an update that renumbers every call of SBR 1 instead of only those
    // inside the copied units.
    call.instId = CInstruction::ID_CALL;
    call.subId = 1;
    call.graphic = BOX_POWER;
    ASSERT_EQ(m_Pou.Insert(m_Own[0], 0, 1, PD_LANG_LAD), 0);
    ASSERT_EQ(PdLadObjMgr().StoreCell(m_Own[0], 0, 0, 1, call, 1), 0);

    // Check only: three findings, nothing changed.
    const std::vector<BYTE> before = Stored();
    CString report = "stale";
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 0), SC_OBJ_LIB_USAGE_CHANGED);
    EXPECT_EQ(Stored(), before);
    std::vector<std::string> lines = Lines(report);
    ASSERT_EQ(lines.size(), 3u) << report.Str();
    EXPECT_TRUE(Mentions(lines[0], {"Lib0", "1.0", "2.0"})) << lines[0];
    EXPECT_TRUE(Mentions(lines[1], {"Lib1", "missing"})) << lines[1];
    EXPECT_TRUE(Mentions(lines[2], {"Symbol table", "1.0", "2.0"})) << lines[2];

    // Update: the copy is the library's unit, its call goes to the new copy of Lib1.
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 1), SC_OBJ_LIB_USAGE_CHANGED);
    // The update returns the same code as the check although it succeeded, so a caller must not
    // take a nonzero result for a failure. The report repeats the three findings and adds a line
    // on the outcome.
    lines = Lines(report);
    ASSERT_EQ(lines.size(), 4u) << report.Str();
    EXPECT_TRUE(Mentions(lines[3], {"brought in line", "2.0"})) << lines[3];
    // The unit is fetched again because the update may have replaced the object; the id stays
    // valid, the earlier pointer need not.
    ASSERT_EQ(m_Pou.GetPou(copy, pCopy), 0);
    EXPECT_EQ(pCopy->GetVersion(), (VERSION_TAG{2, 0}));
    EXPECT_EQ(pCopy->GetGUID(), LibGuid);
    Pd_ID callee;
    ASSERT_EQ(m_Pou.FindPouByName("Lib1", callee), 0);
    EXPECT_GE(callee.offset, 2);
    PdCellElement* pCall = nullptr;
    ASSERT_EQ(PdLadObjMgr().GetCell(copy, 0, 0, 1, pCall), 0);
    EXPECT_EQ(pCall->GetInstId(), CInstruction::ID_CALL);
    EXPECT_EQ(pCall->GetSubId(), callee.offset);
    ASSERT_EQ(PdLadObjMgr().GetCell(m_Own[0], 0, 0, 1, pCall), 0);
    EXPECT_EQ(pCall->GetSubId(), 1) << "a call of the project's own unit stays";
    Pd_ID unused;
    EXPECT_NE(m_Pou.FindPouByName("Lib2", unused), 0) << "only what is needed is copied";
    // The table is the library's, in the block the project had placed.
    PdGlbTable* pTable = nullptr;
    ASSERT_EQ(PdSymObjMgr().GetSymTable(LibGuid, pTable), 0);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetVersion(), (VERSION_TAG{2, 0}));
    ASSERT_EQ(pTable->GetSize(), 2);
    EXPECT_EQ(pTable->GetAt(0)->GetAddress().m_ulOffset, 100U);
    EXPECT_EQ(pTable->GetAt(1)->GetAddress().m_ulOffset, 102U);

    // A second check finds nothing to change.
    const std::vector<BYTE> updated = Stored();
    // The returned 0 shows that the update settled every finding. Asking for another update must
    // then leave the stored bytes alone.
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 0), 0);
    lines = Lines(report);
    ASSERT_EQ(lines.size(), 1u) << report.Str();
    EXPECT_TRUE(Mentions(lines[0], {"up to date"})) << lines[0];
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 1), 0);
    EXPECT_EQ(Stored(), updated);

    // A library that is not loaded.
    report = "kept";
    // With no library to compare against, the call refuses before it touches either the report or
    // the project, even when asked to update.
    EXPECT_EQ(m_Prj.VersionCheckLibraryUsage(GUID{1, 2, 3, {}}, report, 1), SC_OBJ_LIB_NOT_FOUND);
    EXPECT_EQ(report, CString("kept"));
    EXPECT_EQ(m_Prj.VersionCheckLibraryUsage(GUID_NULL, report, 0), SC_OBJ_LIB_NOT_FOUND);
    EXPECT_EQ(Stored(), updated);
}

// A table of the library's symbols with no unit of the library left goes on update; a copy
// of a unit the library no longer has is reported and kept.
TEST_F(PdPrjLibraryTest, LeftoverSymbolsGoAndRetiredUnitsStay)
{
    CString report;
    // A loaded library that the project does not use is in order: the result is 0 and the report
    // says so.
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 0), 0);
    EXPECT_TRUE(Mentions(report.Str(), {"uses none"})) << report.Str();

    EXCompilerProperties props;
    props.m_guid = LibGuid;
    props.m_strName = "Tools";
    PdLibSymbolMap symbols;
    symbols.SetAt("Tool_Speed", VSymbol("Tool_Speed", 0));
    ASSERT_EQ(PdSymObjMgr().AddLibrarySymbolTable(symbols, props, 0), 0);
    const std::vector<BYTE> before = Stored();
    // A "|" in a name does not split the report's line.
    m_pLib->SetName(EXString("Tools|2"));
    // The bar in the library's name reaches the report as a slash, so splitting still yields a
    // single line.
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 0), SC_OBJ_LIB_USAGE_CHANGED);
    ASSERT_EQ(Lines(report).size(), 1u) << report.Str();
    EXPECT_TRUE(Mentions(report.Str(), {"Tools/2", "not needed"})) << report.Str();
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 1), SC_OBJ_LIB_USAGE_CHANGED);
    int count = -1;
    // The update removed the leftover table, and with it the project's last use of the library.
    ASSERT_EQ(m_Prj.GetNumLibsInUse(count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, 0), 0);

    PdLibPouMap one;
    // Lib2 calls nothing, so its copy brings no second finding about a missing callee.
    one.SetAt("Lib2", LibId(2));
    Pd_ID retired = LibId(2);
    ASSERT_EQ(m_Prj.CopyLibPous(LibGuid, one, retired), 0);
    // Copies are matched by name, so renaming one has the same effect as the library dropping the
    // unit.
    ASSERT_EQ(m_Pou.SetName(retired, Text("Retired")), 0);
    // The update also answers with a finding, since it cannot resolve this one without deleting
    // the unit, and the unit has to stay.
    for (int bUpdate = 0; bUpdate <= 1; ++bUpdate)
    {
        ASSERT_EQ(m_Prj.VersionCheckLibraryUsage(LibGuid, report, bUpdate), SC_OBJ_LIB_USAGE_CHANGED);
        EXPECT_TRUE(Mentions(Lines(report)[0], {"Retired", "no longer"})) << report.Str();
        PdPou* pPou = nullptr;
        EXPECT_EQ(m_Pou.GetPou(retired, pPou), 0);
    }
}

// The loading of the standard libraries opens the file of the user's language and, when
// that one is missing, the language-neutral "B" file; the object manager reports a
// missing file with the file-open code so that this works.
TEST_F(PdPrjLibraryTest, AMissingLanguageFileFallsBackToTheNeutralOne)
{
    const std::string base = (m_Dir.Path() / "Tools").string();
    int index = -1;
    // Saving takes the library's index but removing takes its GUID, so the index is searched for
    // by pointer first.
    for (int i = 0; i < g_Projects.GetNumLibs(); ++i)
    {
        if (g_Projects.GetLibAt(i) == m_pLib)
            index = i;
    }
    ASSERT_GE(index, 0);
    ASSERT_EQ(m_Prj.SaveLib(index, (base + "B.pdl").c_str()), 0);
    // The library has to be removed before it can be opened from the file, because a GUID that is
    // already loaded is refused, as the end of the test shows. m_pLib is not valid after this.
    ASSERT_EQ(m_Prj.RemoveLibAt(LibGuid), 0);

    LONG status = m_Prj.OpenLib((base + "E.pdl").c_str(), 1);
    EXPECT_EQ(status, SC_PRJ_FILE_NOT_FOUND);
    // Only this one code leads to the neutral file; another refusal of the first file would be
    // passed on as it is.
    if (status == SC_PRJ_FILE_NOT_FOUND)
        status = m_Prj.OpenLib((base + "B.pdl").c_str(), 1);
    EXPECT_EQ(status, 0);
    EXPECT_NE(g_Projects.GetLibAt(LibGuid), nullptr);
    // Other refusals keep their own codes: the library is loaded already.
    EXPECT_EQ(m_Prj.OpenLib((base + "B.pdl").c_str(), 1), static_cast<LONG>(0xA00008D7));
}

TEST_F(ObjkeepTest, IntelligentModulesByPositionAndByTheirIdentificationText)
{
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_POSITION_MODULE, 1, "Motion")), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 1, "PID")), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_INTERNET_MODULE, 1, "Internet")), 0);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_MODEM_MODULE, 2, "Modem")), 0);
    EX_IMWizardInfoArray info;
    // An entry for position 7 is put in beforehand to show that the mapping replaces the array's
    // content: later that position gives type 0 and index -1.
    info.CreateAndAddElement(WIZ_KIND_ASI_MODULE, 7, 0);
    ASSERT_EQ(m_Prj.GetWizardToIntelligentModuleMapping(info), 0);
    // The PID wizard is no module and is left out, which leaves motion and Internet at position 1
    // and the modem at position 2. The shared position 1 is the reported duplicate.
    ASSERT_EQ(info.GetSize(), 3);
    EXPECT_EQ(info.DuplicatesForModulePositionExist(), 1);
    EXPECT_EQ(info.GetInfoForModulePosition(1).m_nType, 129);
    EXPECT_EQ(info.GetInfoForModulePosition(2).m_nType, 32);
    EXPECT_EQ(info.GetInfoForModulePosition(7).m_nType, 0);
    EXPECT_EQ(info.GetInfoForModulePosition(7).m_nConfigIndex, -1);

    const struct
    {
        const char* m_Text;
        WIZARD_CONFIG_TYPE m_nType;
    } cases[] = {{"cpq09-1 internet module", WIZ_KIND_INTERNET_MODULE}, {"CPQ09-1 ETHERNET", WIZ_KIND_ETHERNET_MODULE},
                 {"EMQ6 position", WIZ_KIND_POSITION_MODULE},           {"EMQ2 modem", WIZ_KIND_MODEM_MODULE},
                 {"CPQ09-2 ASi master", WIZ_KIND_ASI_MODULE},           {"EM 8 inputs", WIZ_KIND_NONE}};
    // The texts show that case does not matter and that the same leading number can mean Internet
    // or Ethernet depending on the words after it. A text that matches no module still succeeds
    // and gives WIZ_KIND_NONE.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Text);
        // Starts at a value no case expects, so that even WIZ_KIND_NONE must have been written by
        // the call.
        WIZARD_CONFIG_TYPE type = static_cast<WIZARD_CONFIG_TYPE>(-1);
        ASSERT_EQ(m_Prj.GetWizardTypeForModuleIdString(c.m_Text, type), 0);
        EXPECT_EQ(type, c.m_nType);
    }
}

TEST(PdPrjObjMgrUploadTest, TheUploadListsAreClearedWithTheirProject)
{
    PdPrjObjMgr prj;
    WORD handle = 0;
    ASSERT_EQ(prj.Add(handle), 0);
    ASSERT_EQ(prj.SetCurrentProject(handle), 0);
    // Both lists are globals and do not belong to a project object, so they would carry over into
    // the next project if nobody emptied them.
    g_aPousUploaded.Add(Pd_ID(PD_IDTYPE_SBR, 1, 1, GUID_NULL));
    g_aDBsUploaded.Add(Pd_ID(5000, 1, 1, GUID_NULL));
    ASSERT_EQ(prj.ClearUploadLists(), 0);
    EXPECT_EQ(g_aPousUploaded.GetSize(), 0);
    EXPECT_EQ(g_aDBsUploaded.GetSize(), 0);
    // Filled once more so that the emptying seen next is the work of Remove and not of the
    // explicit call above.
    g_aPousUploaded.Add(Pd_ID(PD_IDTYPE_SBR, 1, 1, GUID_NULL));
    ASSERT_EQ(prj.Remove(handle), 0);
    EXPECT_EQ(g_aPousUploaded.GetSize(), 0);
    WIZARD_CONFIG_TYPE type = WIZ_KIND_NONE;
    EXPECT_EQ(prj.GetWizardTypeForModuleIdString("EMQ6", type), SC_OBJ_NO_PROJECT);
}

} // namespace
