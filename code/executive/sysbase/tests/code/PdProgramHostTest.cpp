// Tests of the code model inside a real project: the project's program host with the real
// signature server, unit symbols in the project's symbol tables, symbol switching, symbol
// uses and call renaming down the project -> units -> networks -> elements chain, the main
// program's time stamps and protection by id.
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/code/PdTypeConvert.h>

#include <com/ClassRegistry.h>
#include <win/CodePage.h>
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Folder of the running test program, from which the signature server library is loaded. readlink
// adds no terminator, so the text is built from the returned length; on failure that length counts
// as 0 and the path comes out empty.
std::filesystem::path BinFolder()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    return std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
}

// Key of an item that belongs to the project itself: the null GUID marks it as not coming from a
// library. Copies of library units carry the library's GUID in their key instead.
Pd_ID Id(Pd_IDType type, WORD offset)
{
    return Pd_ID(type, offset, PD_PROT_DEFAULT, GUID_NULL);
}

// Direct address whose offset counts bits for the memory areas, so a word at byte 100 is passed as
// 8 * 100 = 800.
ADDRESS_STRUCT Address(MEMORY_AREA_MASK area, OPERAND_SIZE size, ULONG offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = area;
    address.m_eSize = size;
    address.m_ulOffset = offset;
    return address;
}

// Wraps an address as a model operand, the absolute form that SwitchToSymbol turns into a
// PdVariableOperand when a symbol has that address.
PdAddressOperand AddressOperand(const ADDRESS_STRUCT& address)
{
    PdAddressOperand operand;
    operand.SetAddress(address);
    operand.SetInitial(0);
    return operand;
}

// Operand that refers to a global symbol by name alone. Its address is not held here; it comes
// from the project's symbol tables when the operand is resolved.
PdVariableOperand Global(const char* name)
{
    PdVariableOperand operand;
    operand.SetName(PdString(name));
    operand.SetScope(PD_SCOPE_GLOBAL);
    operand.SetAddressingMode(ADDR_DIRECT);
    operand.SetInitial(0);
    return operand;
}

PdGlobal Symbol(const char* name, const ADDRESS_STRUCT& address)
{
    PdGlobal symbol;
    symbol.SetName(PdString(name));
    symbol.SetAddress(address);
    return symbol;
}

std::u16string SignatureName(ISigZelServer* pServer, int subId)
{
    BSTR name = nullptr;
    if (FAILED(pServer->GetSignatureName(CInstruction::ID_CALL, subId, &name)))
        return u"<none>";
    std::u16string text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

// A project in slot 1 of the project list with the real signature server (created through
// the class registry), a unit symbol table (3001) and a user symbol table (3000).
class ProgramHostTest : public ::testing::Test
{
protected:
    // The steps depend on each other: the library must be registered before its class can be
    // created, and the project needs the server and both symbol tables before a unit is added,
    // since adding one files a signature and a symbol. A failed ASSERT here makes the test body be
    // skipped.
    void SetUp() override
    {
        ASSERT_EQ(ZelRegisterServerLibrary((BinFolder() / "libSignserver.so").c_str()), S_OK);
        ASSERT_EQ(m_Server.CoCreateInstance(CLSID_SigZelServer), S_OK);
        ASSERT_EQ(m_Server->CreateInstructionSignatures(nullptr), S_OK);
        g_Projects.InitAt(Slot);
        m_pProject = g_Projects.GetAt(Slot);
        ASSERT_NE(m_pProject, nullptr);
        m_pProject->SetSigServer(m_Server);
        PdGlbTableMap* pTables = m_pProject->GetSymTableMap();
        ASSERT_NE(pTables, nullptr);
        // The table that takes the symbols of the units. Without it a unit is filed with no
        // symbol, as the test of the older body relies on.
        ASSERT_TRUE(pTables->InsertAt(Id(PD_IDTYPE_SYM_POU, 0), PdGlbTable()));
        PdGlbTable user;
        // These two symbols are what most lookups below expect: Motor on bit 0 of area Q, Speed on
        // the word at byte 100 of area V.
        user.Add(Symbol("Motor", Address(AREA_Q, OPSIZE_BIT, 0)));
        user.Add(Symbol("Speed", Address(AREA_V, OPSIZE_WORD, 8 * 100)));
        ASSERT_TRUE(pTables->InsertAt(Id(PD_IDTYPE_SYM_FIRST, 0), user));
        ASSERT_NE(Pous(), nullptr);
    }

    // The project list is global, so the slot has to be emptied or the next test would start with
    // this project's units and symbols.
    void TearDown() override { g_Projects.RemoveAt(Slot); }

    PdPouMap* Pous() const { return m_pProject->GetPouMap(); }
    // Looks the table up afresh on each call and answers null when the project has none. One test
    // deletes the table and has it made again, so a pointer kept from before would be stale.
    PdGlbTable* PouTable() const
    {
        PdGlbTable* pTable = nullptr;
        m_pProject->GetSymTableMap()->GetAt(Id(PD_IDTYPE_SYM_POU, 0), pTable);
        return pTable;
    }
    // Finds a symbol in the unit table only; Motor and Speed of the user table are never found
    // here. Null means either no such name or no table.
    const PdGlobal* UnitSymbol(const char* name) const
    {
        const PdGlbTable* pTable = PouTable();
        return pTable != nullptr ? pTable->FindName(PdString(name)) : nullptr;
    }
    // A subroutine with one LAD network.
    PdPou* AddUnitWithNetwork(Pd_IDType type, PdCellNetwork*& pNetwork)
    {
        // The type chooses between main program and subroutine; the map picks the number and the
        // default name. The network is handed back through the reference so that callers can place
        // cells in it.
        const Pd_ID id = Pous()->Add(type, nullptr);
        PdPou* pPou = m_pProject->GetPou(id);
        EXPECT_NE(pPou, nullptr);
        pPou->InsertNetwork(0, PD_LANG_LAD, 1);
        pPou->GetNetworks().GetAt(0, reinterpret_cast<PdNetwork*&>(pNetwork));
        return pPou;
    }

    static constexpr int Slot = 1;
    // Declared before m_Server and so destroyed after it: the server is released while the
    // registry entries still exist.
    zeltest::ScopedRegistry m_Registry;
    CComPtr<ISigZelServer> m_Server;
    PdProject* m_pProject = nullptr;
};

TEST_F(ProgramHostTest, ProjectIsTheHostOfItsUnits)
{
    // The project is asked for its host interface by id, the way code without knowledge of the
    // project class would reach it.
    auto* pHost = static_cast<IPdProgramHost*>(m_pProject->QueryBase(g_pdProgramHostID));
    ASSERT_NE(pHost, nullptr);
    EXPECT_EQ(pHost->GetSigServer(), m_Server);
    EXPECT_EQ(pHost->GetLang(), m_pProject->GetLang());
    ASSERT_NE(pHost->GetUnitSymbols(), nullptr);

    const Pd_ID id = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    PdPou* pPou = pHost->GetPou(id);
    ASSERT_NE(pPou, nullptr);
    // Starting from the unit alone, the search has to arrive at the same host object as the direct
    // query.
    EXPECT_EQ(PdFindProgramHost(pPou), pHost);
    // A new signature object comes from the server library's class.
    CComPtr<ISigZelSignature> signature;
    ASSERT_EQ(pHost->CreateSignature(&signature), S_OK);
    EXPECT_NE(signature, nullptr);
}

// Follows one subroutine through adding, renaming and removing, and after each step checks the
// places that hold its name: the signature server and the unit symbol table. The folder in the
// project tree is checked after adding and after removal.
TEST_F(ProgramHostTest, SubroutineKeepsSignatureSymbolAndTreeNodeInStep)
{
    const Pd_ID id = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    PdPou* pPou = m_pProject->GetPou(id);
    ASSERT_NE(pPou, nullptr);
    EXPECT_EQ(pPou->GetName().GetString(), std::string("SBR_0"));
    EXPECT_EQ(SignatureName(m_Server, 0), u"SBR_0");
    const PdGlobal* pSymbol = UnitSymbol("SBR_0");
    ASSERT_NE(pSymbol, nullptr);
    // The symbol is tied to its unit by address, not just by name; a rename has to find it that
    // way.
    EXPECT_TRUE(pSymbol->GetAddress() == PdUnitAddress(id));
    // The project list's subroutine folder shows the unit.
    const PdNode* pFolder = g_Projects.GetNode(g_Projects.GetSbrFolder());
    ASSERT_NE(pFolder, nullptr);
    const auto* pSbrs = static_cast<const PdFolder*>(pFolder->QueryBase(g_pdFolderID));
    // GetNodeIdx answers a negative index for a handle that the folder does not hold, which is
    // what the last check of this test uses.
    EXPECT_GE(pSbrs->GetNodeIdx(pPou->GetHandle()), 0);

    // A name with a byte above 0x7F reaches the server through the code page.
    const char renamed[] = {'\xDC', 'b', 'e', 'r', 0};
    ASSERT_TRUE(Pous()->SetName(id, EXString(renamed)));
    // The single byte 0xDC in the unit's name arrives as the character U+00DC, while the symbol
    // table is still searched with the original bytes.
    EXPECT_EQ(SignatureName(m_Server, 0), u"\u00DCber");
    EXPECT_NE(UnitSymbol(renamed), nullptr);
    EXPECT_EQ(UnitSymbol("SBR_0"), nullptr);

    // Taken before the removal, because pPou must not be used once the map has dropped the unit.
    const DWORD handle = pPou->GetHandle();
    ASSERT_TRUE(Pous()->RemoveAt(id));
    EXPECT_EQ(SignatureName(m_Server, 0), u"<none>");
    EXPECT_EQ(UnitSymbol(renamed), nullptr);
    EXPECT_LT(pSbrs->GetNodeIdx(handle), 0);
}

// The copy of a library's subroutine keeps its symbol in the unit table: renaming, replacing
// and removing the copy find that symbol, so no stale name is left behind to push the
// replacement onto another name.
TEST_F(ProgramHostTest, ALibraryUnitsCopyKeepsItsSymbolInStep)
{
    // Any GUID other than null will do: it makes the unit's key differ from that of the project's
    // own subroutine 0.
    const GUID library = {0x5EEDF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    const Pd_ID id(PD_IDTYPE_SBR, 0, PD_PROT_DEFAULT, library);
    PdPou unit;
    unit.RecordID(id);
    unit.RecordName(EXString("PumpStart"));
    ASSERT_TRUE(Pous()->InsertAt(id, &unit));
    EXPECT_NE(UnitSymbol("PumpStart"), nullptr);
    ASSERT_TRUE(Pous()->SetName(id, EXString("PumpGo")));
    EXPECT_EQ(UnitSymbol("PumpStart"), nullptr);
    EXPECT_NE(UnitSymbol("PumpGo"), nullptr);

    // The replacement bears the very name the held copy has now. It can keep "PumpGo" only if the
    // old copy's symbol is gone before the new name is tested for being free.
    unit.RecordName(EXString("PumpGo"));
    ASSERT_TRUE(Pous()->ReplaceAt(id, &unit));
    PdPou* pCopy = nullptr;
    ASSERT_TRUE(Pous()->GetAt(id, pCopy));
    EXPECT_EQ(pCopy->GetName().GetString(), std::string("PumpGo"));
    ASSERT_TRUE(Pous()->RemoveAt(id));
    EXPECT_EQ(UnitSymbol("PumpGo"), nullptr);
}

TEST_F(ProgramHostTest, UnitNameTakenByASymbolGetsTheNextFreeName)
{
    PdGlbTable* pUser = nullptr;
    ASSERT_TRUE(m_pProject->GetSymTableMap()->GetAt(Id(PD_IDTYPE_SYM_FIRST, 0), pUser));
    pUser->Add(Symbol("SBR_0", Address(AREA_V, OPSIZE_BYTE, 0)));
    // The symbol was added to the table directly, so the table map is told that its names have
    // changed before the next unit name is checked against them.
    m_pProject->GetSymTableMap()->InvalidateNames();
    const Pd_ID id = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    // SBR_0 would be the default for the first subroutine, but names are unique across units and
    // symbols, so counting goes on to SBR_1.
    EXPECT_EQ(m_pProject->GetPou(id)->GetName().GetString(), std::string("SBR_1"));
}

// Takes one contact from address to symbol and back. The dynamic type of the operand tells which
// form it has: PdVariableOperand for a symbol, PdAddressOperand for an address.
TEST_F(ProgramHostTest, SymbolSwitchingAndUsesReachEveryOperand)
{
    PdCellNetwork* pNetwork = nullptr;
    PdPou* pPou = AddUnitWithNetwork(PD_IDTYPE_SBR, pNetwork);
    ASSERT_NE(pNetwork, nullptr);
    PdCellElement contact;
    contact.SetInstId(510);
    contact.SetGraphicType(CONTACT);
    const PdAddressOperand q00 = AddressOperand(Address(AREA_Q, OPSIZE_BIT, 0));
    contact.AddOperand(&q00);
    ASSERT_TRUE(pNetwork->GetElements().InsertAt(0, 1, &contact));
    // The checks need the element that sits in the network, since the local `contact` is not part
    // of the project and no switch reaches it.
    PdCellElement* pCell = pNetwork->GetElement(0, 1);
    ASSERT_NE(pCell, nullptr);

    m_pProject->SwitchToSymbol(0, GUID_NULL);
    // Switching puts an operand of another class in the slot, so the operand has to be fetched
    // again after each switch; a pointer from before must not be used.
    const auto* pSymbolic = dynamic_cast<const PdVariableOperand*>(pCell->GetOperand(0));
    ASSERT_NE(pSymbolic, nullptr) << "the address became its global symbol";
    EXPECT_EQ(pSymbolic->GetName().m_Text, CString("Motor"));

    m_pProject->RefreshSymUses(0);
    // One operand names a symbol, so there is one use row, and it carries the symbol's name.
    ASSERT_EQ(pNetwork->GetSymUseCnt(), 1);
    EXPECT_EQ(std::string(pNetwork->GetSymUseRow(0)->GetString()), "Motor");
    // The uses follow the operands that enter and leave the element.
    pCell->RemoveOperand(0);
    EXPECT_EQ(pNetwork->GetSymUseCnt(), 0);
    // A replaced address in a unit with symbol tables is shown by its symbol at once.
    pCell->AddOperand(&q00);
    // The address goes in unchanged, yet the operand read back is already symbolic, with no call
    // to SwitchToSymbol in between.
    pCell->ReplaceOperand(0, &q00);
    EXPECT_NE(dynamic_cast<const PdVariableOperand*>(pCell->GetOperand(0)), nullptr);

    m_pProject->SwitchToValue(0, GUID_NULL);
    const auto* pAbsolute = dynamic_cast<const PdAddressOperand*>(pCell->GetOperand(0));
    ASSERT_NE(pAbsolute, nullptr);
    EXPECT_TRUE(pAbsolute->GetAddress() == q00.GetAddress());
    (void)pPou;
}

// Every cell of a network switches, whether or not a cell before it had an address to
// switch: the cells share the unit's symbol context.
TEST_F(ProgramHostTest, SymbolSwitchingReachesEveryCellOfANetwork)
{
    PdCellNetwork* pNetwork = nullptr;
    AddUnitWithNetwork(PD_IDTYPE_SBR, pNetwork);
    ASSERT_NE(pNetwork, nullptr);
    const PdAddressOperand q00 = AddressOperand(Address(AREA_Q, OPSIZE_BIT, 0));
    PdCellElement empty;
    empty.SetInstId(510);
    empty.SetGraphicType(CONTACT);
    // Gives the cell an operand slot that holds null, so the switch meets an operand position with
    // nothing to convert.
    empty.AddOperand(nullptr);
    PdCellElement contact;
    contact.SetInstId(510);
    contact.SetGraphicType(CONTACT);
    contact.AddOperand(&q00);
    // The empty cell takes the first column so that it is visited ahead of the two contacts. If a
    // cell without an address ended the switch or spoiled the shared context, columns 2 and 3
    // would stay absolute.
    ASSERT_TRUE(pNetwork->GetElements().InsertAt(0, 1, &empty));
    ASSERT_TRUE(pNetwork->GetElements().InsertAt(0, 2, &contact));
    ASSERT_TRUE(pNetwork->GetElements().InsertAt(0, 3, &contact));

    m_pProject->SwitchToSymbol(0, GUID_NULL);
    // The null slot stays null; no operand is invented for it.
    EXPECT_EQ(pNetwork->GetElement(0, 1)->GetOperand(0), nullptr);
    for (const WORD col : {WORD(2), WORD(3)})
    {
        const auto* pSymbolic = dynamic_cast<const PdVariableOperand*>(pNetwork->GetElement(0, col)->GetOperand(0));
        ASSERT_NE(pSymbolic, nullptr) << col;
        EXPECT_EQ(pSymbolic->GetName().m_Text, CString("Motor")) << col;
    }
    m_pProject->SwitchToValue(0, GUID_NULL);
    for (const WORD col : {WORD(2), WORD(3)})
    {
        const auto* pAbsolute = dynamic_cast<const PdAddressOperand*>(pNetwork->GetElement(0, col)->GetOperand(0));
        ASSERT_NE(pAbsolute, nullptr) << col;
        EXPECT_TRUE(pAbsolute->GetAddress() == q00.GetAddress()) << col;
    }
}

// A unit's networks switch to every symbol the unit can name, in cells and lines alike: by
// a local or by a user symbol, whichever tables are left; a unit symbol alone names none.
TEST_F(ProgramHostTest, NetworksSwitchToTheSymbolsTheirUnitCanName)
{
    // Which symbol sources a case has, and the names expected for Q bit 0 and L bit 0. An empty
    // string means that the operand stays an address.
    struct Case
    {
        const char* what;
        bool userTable;
        bool local;
        const char* q00;
        const char* l00;
    };
    const Case cases[] = {
        {"user table and a local", true, true, "Motor", "Temp"},
        {"user table only", true, false, "Motor", ""},
        {"a local only, beside unit symbols", false, true, "", "Temp"},
        {"unit symbols only", false, false, "", ""},
    };
    const ADDRESS_STRUCT addresses[] = {Address(AREA_I, OPSIZE_BIT, 0), Address(AREA_Q, OPSIZE_BIT, 0),
                                        Address(AREA_L, OPSIZE_BIT, 0), Address(AREA_SBR, OPSIZE_WORD, 0)};
    // Name of the symbol an operand shows, or an empty string if it is an address or null, so one
    // comparison covers both the switched and the unswitched result.
    const auto shown = [](const CBaseOperand* pOperand)
    {
        const auto* pSymbol = dynamic_cast<const PdVariableOperand*>(pOperand);
        return pSymbol != nullptr ? std::string(pSymbol->GetName().m_Text.GetString()) : std::string();
    };
    // Each case a unit of its own; the cases without the user table come last.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A count above 1 means that the user table still stands beside the unit table. The third
        // case removes it and the fourth finds it gone; nothing puts it back, so the cases without
        // it must stay at the end.
        if (!c.userTable && m_pProject->GetSymTableMap()->GetCount() > 1)
        {
            ASSERT_TRUE(m_pProject->GetSymTableMap()->RemoveAt(Id(PD_IDTYPE_SYM_FIRST, 0)));
        }
        PdCellNetwork* pCells = nullptr;
        PdPou* pPou = AddUnitWithNetwork(PD_IDTYPE_SBR, pCells);
        ASSERT_NE(pCells, nullptr);
        // The unit just added has filed its symbol, so even the case with unit symbols only runs
        // against a table that is not empty.
        ASSERT_GT(PouTable()->GetSize(), 0);
        if (c.local)
        {
            PdLocal temp;
            temp.SetName(PdString("Temp"));
            temp.SetVarType(VAR_TEMP);
            temp.SetEditable(1);
            temp.SetAddress(Address(AREA_L, OPSIZE_BIT, 0));
            // The local sits on L bit 0, the third address of the list, and belongs to this unit
            // only; units of the other cases do not see it.
            ASSERT_NE(pPou->GetLocTable().Add(&temp), 0);
        }
        // Inserted behind the LAD network, so the unit holds both kinds and a single switch has to
        // reach cells and lines alike.
        ASSERT_EQ(pPou->InsertNetwork(1, PD_LANG_STL, 1), 1);
        PdNetwork* pNetwork = nullptr;
        ASSERT_TRUE(pPou->GetNetworks().GetAt(1, pNetwork));
        auto* pLines = dynamic_cast<PdLineNetwork*>(pNetwork);
        ASSERT_NE(pLines, nullptr);
        // The first address of each network has no symbol in any case.
        for (WORD k = 0; k < 4; ++k)
        {
            // The same operand goes into a cell and a line: address k lands in column k + 1 of the
            // LAD network and in line k of the STL network.
            const PdAddressOperand operand = AddressOperand(addresses[k]);
            PdCellElement cell;
            cell.SetInstId(510);
            cell.SetGraphicType(CONTACT);
            cell.AddOperand(&operand);
            ASSERT_TRUE(pCells->GetElements().InsertAt(0, static_cast<WORD>(k + 1), &cell));
            PdLineElement line;
            line.SetInstId(510);
            line.AddOperand(&operand);
            ASSERT_NE(pLines->AddElement(&line), 0);
        }

        m_pProject->SwitchToSymbol(0, GUID_NULL);
        // Runs parallel to `addresses`. For "a local only" it reads "", "", "Temp", "": Motor went
        // with the user table, while the local still gives its name.
        const std::string expected[] = {"", c.q00, c.l00, ""};
        for (WORD k = 0; k < 4; ++k)
        {
            PdLineElement* pLine = nullptr;
            ASSERT_TRUE(pLines->GetElement(k, pLine));
            EXPECT_EQ(shown(pCells->GetElement(0, static_cast<WORD>(k + 1))->GetOperand(0)), expected[k]) << k;
            EXPECT_EQ(shown(pLine->GetOperand(0)), expected[k]) << k;
        }
    }
}

// A network's symbol uses go into the references of the symbols they name: by address into
// its address references, by name into its name references, and out again when removed.
TEST_F(ProgramHostTest, SymbolUsesEnterAndLeaveTheReferencesOfTheirSymbols)
{
    PdCellNetwork* pNetwork = nullptr;
    AddUnitWithNetwork(PD_IDTYPE_SBR, pNetwork);
    ASSERT_NE(pNetwork, nullptr);
    // Three kinds of use: Q bit 0 reaches Motor by its address, Q bit 1 has no symbol at all, and
    // the third operand reaches Speed by name.
    const PdAddressOperand q00 = AddressOperand(Address(AREA_Q, OPSIZE_BIT, 0));
    const PdAddressOperand unnamed = AddressOperand(Address(AREA_Q, OPSIZE_BIT, 1));
    const PdVariableOperand speed = Global("Speed");
    const CBaseOperand* operands[] = {&q00, &unnamed, &speed};
    for (WORD k = 0; k < 3; ++k)
    {
        PdCellElement cell;
        cell.SetInstId(510);
        cell.SetGraphicType(CONTACT);
        cell.AddOperand(operands[k]);
        ASSERT_TRUE(pNetwork->GetElements().InsertAt(0, static_cast<WORD>(k + 1), &cell));
    }
    PdGlbTable* pUser = nullptr;
    ASSERT_TRUE(m_pProject->GetSymTableMap()->GetAt(Id(PD_IDTYPE_SYM_FIRST, 0), pUser));
    PdGlobal* pMotor = pUser->FindName(PdString("Motor"));
    PdGlobal* pSpeed = pUser->FindName(PdString("Speed"));
    ASSERT_TRUE(pMotor != nullptr && pSpeed != nullptr);
    // Sizes in the order Motor by address, Motor by name, Speed by address, Speed by name. {1, 0,
    // 0, 1} therefore means that each symbol has one reference, each of the kind its operand calls
    // for.
    const auto refs = [&]()
    {
        return std::vector<int>{pMotor->GetAddrRefs().GetSize(), pMotor->GetNameRefs().GetSize(),
                                pSpeed->GetAddrRefs().GetSize(), pSpeed->GetNameRefs().GetSize()};
    };

    // With 0 the network enters its uses. Three operands give two uses, because the address
    // without a symbol counts for nothing.
    pNetwork->UpdateSymUses(0);
    EXPECT_EQ(refs(), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(pNetwork->GetSymUseCnt(), 2);
    // Refreshing over uses that are already entered must not count them twice, so the sizes stay
    // as they were.
    m_pProject->RefreshSymUses(1);
    EXPECT_EQ(refs(), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(pNetwork->GetSymUseCnt(), 2);
    // With 1 the uses are taken out again, from the symbols' references as well as from the
    // network's own list.
    pNetwork->UpdateSymUses(1);
    EXPECT_EQ(refs(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pNetwork->GetSymUseCnt(), 0);
    // Entered once more so that the removal of an operand below has a reference to take away.
    pNetwork->UpdateSymUses(0);
    // An operand that leaves its cell leaves its symbol's references.
    pNetwork->GetElement(0, 1)->RemoveOperand(0);
    EXPECT_EQ(refs(), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(pNetwork->GetSymUseCnt(), 1);
}

TEST_F(ProgramHostTest, DataBlocksAndChartsTakeProtectionPasswordAndSymbols)
{
    // A data block line on the address of a symbol.
    const Pd_ID tab = Id(5000, 0);
    ASSERT_TRUE(m_pProject->AddDataBlock(tab));
    PdDataBlock* pTab = m_pProject->GetDataBlock(tab);
    ASSERT_NE(pTab, nullptr);
    PdDBLine line;
    const PdAddressOperand speed = AddressOperand(Address(AREA_V, OPSIZE_WORD, 8 * 100));
    // The order of the operands matters: the address comes first as operand 0, which the checks
    // below read, and its value second.
    line.AddOperand(&speed);
    LITERAL_STRUCT five;
    five.m_eType = LITERAL_UNSIGNED;
    five.m_eSize = OPSIZE_WORD;
    five.m_Data.m_ulValue = 5;
    const PdLiteralOperand value(five);
    line.AddOperand(&value);
    ASSERT_TRUE(pTab->InsertAt(0, &line));

    m_pProject->SwitchToSymbol(0, GUID_NULL);
    const auto* pSymbolic = dynamic_cast<const PdVariableOperand*>(pTab->GetOperand(0, 0));
    ASSERT_NE(pSymbolic, nullptr) << "the data block line shows its symbol";
    EXPECT_EQ(pSymbolic->GetName().m_Text, CString("Speed"));
    m_pProject->SwitchToValue(0, GUID_NULL);
    EXPECT_NE(dynamic_cast<const PdAddressOperand*>(pTab->GetOperand(0, 0)), nullptr);

    CByteArray password;
    for (BYTE b : {'a', 'b', '1', '2'})
        password.Add(b);
    const Pd_ID chart = m_pProject->AddStatusChart(4000);
    // Data blocks and status charts live in different maps but must answer the same calls in the
    // same way, so both ids go through one set of checks.
    for (const Pd_ID& id : {tab, chart})
    {
        SCOPED_TRACE(id.type);
        // These calls answer 1 when the item was found and 0 when the id leads to nothing, as the
        // last check of this test shows.
        ASSERT_EQ(m_pProject->SetProtectionLevel(id, 0xF00, password), 1);
        Pd_PROTECTION level = 0;
        ASSERT_EQ(m_pProject->GetProtectionLevel(id, level), 1);
        // The test asks only that some bit in the range 0xF00 is set and none in 0x00F; it does
        // not fix the exact level that is held.
        EXPECT_NE(level & 0xF00, 0u);
        EXPECT_EQ(level & 0x00F, 0u);
        CByteArray held;
        ASSERT_EQ(m_pProject->GetPassword(id, held), 1);
        // Only the length is compared, since the held bytes may be scrambled.
        EXPECT_EQ(held.GetSize(), 4);
    }
    // Ids outside every map still answer 0.
    Pd_PROTECTION level = 0;
    EXPECT_EQ(m_pProject->GetProtectionLevel(Id(6000, 0), level), 0);
}

// A chart row that names a symbol shows the symbol's address; a blank row (no name) shows
// none, even beside a symbol table row that has an address but no name.
TEST_F(ProgramHostTest, ChartRowsTakeTheirSymbolsAddressAndABlankRowNone)
{
    PdGlbTable* pUser = nullptr;
    ASSERT_TRUE(m_pProject->GetSymTableMap()->GetAt(Id(PD_IDTYPE_SYM_FIRST, 0), pUser));
    // The trap for the blank row: a symbol with an empty name and a real address. A plain search
    // by name would match it and show offset 40 in a row that names nothing.
    pUser->Add(Symbol("", Address(AREA_V, OPSIZE_WORD, 40)));
    PdStatusChart* pChart = m_pProject->GetStatusChart(m_pProject->AddStatusChart(4000));
    ASSERT_NE(pChart, nullptr);
    struct Case
    {
        const char* name;
        MEMORY_AREA_MASK area;
        DWORD offset;
    };
    // The expected area of the blank row is that of a fresh ADDRESS_STRUCT, so the check follows
    // the default instead of naming an area.
    const Case cases[] = {{"Speed", AREA_V, 8 * 100}, {"Motor", AREA_Q, 0}, {"", ADDRESS_STRUCT().m_eArea, 0}};
    for (WORD i = 0; i < 3; ++i)
    {
        PdStatus row;
        // GetOperand gives a record to work on; the name takes effect only once SetOperand puts
        // the record back into the row.
        COperand operand = row.GetOperand();
        operand.m_Variable.m_strName = cases[i].name;
        row.SetOperand(operand);
        ASSERT_TRUE(pChart->InsertAt(i, &row));
    }
    for (WORD i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        PdStatus* pRow = nullptr;
        ASSERT_TRUE(pChart->GetAt(i, pRow));
        const ADDRESS_STRUCT address = pRow->GetAddressStruct();
        EXPECT_EQ(address.m_eArea, cases[i].area);
        // For the blank row the area alone is checked; its offset is left open.
        if (cases[i].name[0] != 0)
        {
            EXPECT_EQ(address.m_ulOffset, cases[i].offset);
        }
    }
}

TEST_F(ProgramHostTest, BookmarksAcrossUnitsAndDeletedAtOnce)
{
    const Pd_ID main = Pous()->Add(PD_IDTYPE_OB, nullptr);
    const Pd_ID sbr = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    for (const Pd_ID& id : {main, sbr})
        ASSERT_TRUE(m_pProject->GetPou(id)->InsertNetwork(0, PD_LANG_STL, 2));
    Pous()->SetBookmark(sbr, 1, 1);
    int flag = 0;
    EXPECT_EQ(Pous()->GetBookmark(sbr, 1, flag), 0);
    EXPECT_EQ(flag, 1);
    // Network 7 does not exist, as the unit has two. That is no error: the call still answers 0
    // and clears the flag left at 1 by the call before.
    EXPECT_EQ(Pous()->GetBookmark(sbr, 7, flag), 0);
    EXPECT_EQ(flag, 0);

    // Forward from the main program's first network runs on into the subroutine.
    Pd_ID id = main;
    // Unit and network are passed by reference, as the start of the search going in and as the hit
    // coming out. They have to be set again before each search, or it would start from the last
    // hit.
    WORD network = 0;
    int found = 0;
    EXPECT_EQ(Pous()->FindNextBookmark(id, network, found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Pd_ID::CompareKeys(id, sbr), 0);
    EXPECT_EQ(network, 1);
    // Backward from the main program's start wraps round to it as well.
    id = main;
    network = 0;
    found = 0;
    EXPECT_EQ(Pous()->FindPrevBookmark(id, network, found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Pd_ID::CompareKeys(id, sbr), 0);

    // No subroutine 9 exists, so the search has no place to start from and answers an error code,
    // unlike the question about a missing network above.
    id = Id(PD_IDTYPE_SBR, 9);
    found = 0;
    EXPECT_EQ(Pous()->FindNextBookmark(id, network, found), static_cast<LONG>(0xE0000AFE));

    EXPECT_EQ(m_pProject->DeleteAllBookmarks(), 0);
    EXPECT_EQ(Pous()->GetBookmark(sbr, 1, flag), 0);
    EXPECT_EQ(flag, 0);
}

TEST_F(ProgramHostTest, OlderBodyGetsItsUnitSymbolTableAndPresentNames)
{
    // SetUp made this table; it is removed so that the units below are filed with nowhere to put
    // their symbols.
    ASSERT_TRUE(m_pProject->DelSymTable(Id(PD_IDTYPE_SYM_POU, 0)));
    ASSERT_EQ(PouTable(), nullptr);
    // Units as an old body brings them: the oldest default names, no unit symbols.
    PdPou sbr;
    sbr.SetName(EXString("SBR3"));
    Pous()->InsertAt(Id(PD_IDTYPE_SBR, 3), &sbr);
    // A name that does not follow the old default pattern. It has to survive the conversion, which
    // turns only "SBR3" into "SBR_3".
    PdPou own;
    own.SetName(EXString("Mixer"));
    Pous()->InsertAt(Id(PD_IDTYPE_INT, 0), &own);
    ASSERT_EQ(UnitSymbol("SBR3"), nullptr);

    // Makes the missing table, brings old default names to their present form and files a symbol
    // for each unit. The symbol must carry the new name, so "SBR3" may not be found afterwards.
    Pous()->CreatePouSymTable();
    const PdGlbTable* pTable = PouTable();
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(std::string(pTable->GetName().GetString()), std::string(EXString(12351).GetString()));
    EXPECT_EQ(pTable->GetSize(), 2);
    EXPECT_EQ(std::string(m_pProject->GetPou(Id(PD_IDTYPE_SBR, 3))->GetName().GetString()), "SBR_3");
    EXPECT_NE(UnitSymbol("SBR_3"), nullptr);
    EXPECT_EQ(UnitSymbol("SBR3"), nullptr);
    EXPECT_NE(UnitSymbol("Mixer"), nullptr);

    // A project that has the table already is left as it is.
    Pous()->CreatePouSymTable();
    // Two units, two symbols: a second call must not file them again.
    EXPECT_EQ(PouTable()->GetSize(), 2);
}

TEST_F(ProgramHostTest, ChartTimeBaseIsStoredWithTheProject)
{
    // Building the project in SetUp may have marked it dirty, so the mark is cleared to show that
    // setting the time base alone sets it.
    m_pProject->SetDirty(FALSE);
    m_pProject->GetStatusChartMap()->SetTimeBase(1000);
    EXPECT_TRUE(m_pProject->IsDirty());
    // The getter does not hand back the 1000 that was set; for that time base it answers 3.
    EXPECT_EQ(m_pProject->GetStatusChartMap()->GetTrendTimeBase(), 3);
}

TEST_F(ProgramHostTest, CompiledInstructionsKeepNoSymbolUses)
{
    PdCellNetwork* pNetwork = nullptr;
    AddUnitWithNetwork(PD_IDTYPE_SBR, pNetwork);
    ASSERT_NE(pNetwork, nullptr);
    PdInstruction instruction;
    instruction.SetID(510);
    const PdVariableOperand motor = Global("Motor");
    instruction.AddOperand(&motor);
    PdInstructionList compiled;
    compiled.Add(instruction);
    pNetwork->ReplaceCompInsts(compiled);
    // Points at the instruction inside the network's compiled list, not at the local one, so the
    // operand added next goes into something the network owns.
    PdInstruction* pCompiled = &pNetwork->GetCompInsts()[0];
    // The same step on a network element would enter a symbol use. Compiled instructions are the
    // exception, and the network's count stays 0.
    pCompiled->InsertOperandAt(0, &motor);
    EXPECT_EQ(pNetwork->GetSymUseCnt(), 0);
    // The instruction's operands are model operands that find the project's symbols.
    EXPECT_EQ(pCompiled->SwitchToValue(Id(PD_IDTYPE_SBR, 0), 0), 2);
    EXPECT_NE(dynamic_cast<const CAddressOperand*>(pCompiled->GetOperands()->GetAt(0)), nullptr);
}

TEST_F(ProgramHostTest, RenamingAndRenumberingReachTheCalls)
{
    const Pd_ID sbr = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    // The main program calls SBR_0 once in LAD (by number) and once in STL (by symbol).
    PdCellNetwork* pLad = nullptr;
    PdPou* pMain = AddUnitWithNetwork(PD_IDTYPE_OB, pLad);
    ASSERT_NE(pLad, nullptr);
    PdCellElement box;
    // The box refers to its target by number: subroutine 0, with no symbol involved.
    box.SetInstructionId(CInstruction::ID_CALL, 0);
    box.SetGraphicType(BOX_POWER);
    ASSERT_TRUE(pLad->GetElements().InsertAt(0, 1, &box));
    ASSERT_TRUE(pMain->InsertNetwork(1, PD_LANG_STL, 1));
    PdNetwork* pNetwork = nullptr;
    pMain->GetNetworks().GetAt(1, pNetwork);
    // QueryBase answers null for an object that is not of the requested kind, so the check after
    // the cast confirms that the STL network really holds lines.
    auto* pStl = static_cast<PdLineNetwork*>(pNetwork->QueryBase(g_pdLineNetworkID));
    ASSERT_NE(pStl, nullptr);
    PdLineElement call;
    call.SetInstId(CInstruction::ID_CALL);
    const PdVariableOperand target = Global("SBR_0");
    call.AddOperand(&target);
    ASSERT_TRUE(pStl->AddElement(&call));
    PdLineElement* pLine = nullptr;
    ASSERT_TRUE(pStl->GetElement(0, pLine));
    // No number was ever set on this line; it is worked out from the symbol SBR_0 in operand 0.
    EXPECT_EQ(pLine->GetSubId(), 0) << "the call's symbol names subroutine 0";

    // This overload takes names and renames the unit. The line's operand holds the old name as
    // text, so it has to be rewritten, or the call would refer to a symbol that no longer exists.
    Pous()->MoveTo(EXString("SBR_0"), EXString("Fill"));
    const auto* pRenamed = dynamic_cast<const PdVariableOperand*>(pLine->GetOperand(0));
    ASSERT_NE(pRenamed, nullptr);
    EXPECT_EQ(pRenamed->GetName().m_Text, CString("Fill"));

    // This overload takes ids and renumbers the unit from 0 to 3. The LAD box stores the number
    // and must be updated, while the STL line has to give 3 through its symbol.
    ASSERT_TRUE(Pous()->MoveTo(sbr, Id(PD_IDTYPE_SBR, 3)));
    EXPECT_EQ(pLad->GetElement(0, 1)->GetSubId(), 3);
    EXPECT_EQ(pLine->GetSubId(), 3);

    // SetSubId puts the subroutine's symbol in as operand 0.
    PdLineElement other;
    other.SetInstId(CInstruction::ID_CALL);
    ASSERT_TRUE(pStl->AddElement(&other));
    ASSERT_TRUE(pStl->GetElement(1, pLine));
    // The new line has no operand yet. Setting number 3 has to find the symbol of that subroutine,
    // by now called "Fill".
    pLine->SetSubId(3);
    const auto* pSet = dynamic_cast<const PdVariableOperand*>(pLine->GetOperand(0));
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->GetName().m_Text, CString("Fill"));
}

TEST_F(ProgramHostTest, ProjectTimesAreThoseOfTheMainProgram)
{
    // The project keeps no creation time of its own to fall back on, so without a main program the
    // year reads 0.
    EXPECT_EQ(m_pProject->GetTimeCreated().wYear, 0) << "no main program yet";
    const Pd_ID main = Pous()->Add(PD_IDTYPE_OB, nullptr);
    PdPou* pMain = m_pProject->GetPou(main);
    ASSERT_NE(pMain, nullptr);

    SYSTEMTIME time{};
    time.wYear = 2020;
    time.wMonth = 5;
    time.wDay = 6;
    time.wHour = 7;
    // Set through the project and read back from the main program, then the other way round
    // through the project's getter.
    m_pProject->SetTimeCreated(time);
    EXPECT_EQ(pMain->GetTimeCreated().wYear, 2020);
    EXPECT_EQ(m_pProject->GetTimeCreated().wHour, 7);

    int needs = 0;
    time.wYear = 2021;
    m_pProject->SetTimeModified(time, TRUE);
    EXPECT_EQ(pMain->GetTimeModified().wYear, 2021);
    // The modification just stamped lies after any compile, so a compile is due. StampCompile
    // records one, and the same question then answers 0.
    m_pProject->NeedsCompile(PD_BLOCKTYPE_OB, 1, needs);
    EXPECT_EQ(needs, 1);
    m_pProject->StampCompile(PD_BLOCKTYPE_OB, 1);
    m_pProject->NeedsCompile(PD_BLOCKTYPE_OB, 1, needs);
    EXPECT_EQ(needs, 0);

    // The lock holds the project's and the units' own stamps; the project still turns dirty.
    m_pProject->SetDirty(FALSE);
    m_pProject->LockTimeStamp(TRUE);
    EXPECT_TRUE(pMain->IsTimeStampLocked());
    time.wYear = 2030;
    // The year 2030 must not get through: under the lock the main program keeps 2020 as created
    // and 2021 as modified, whether the stamp is set through the project or on the unit.
    m_pProject->SetTimeCreated(time);
    pMain->SetTimeModified(nullptr);
    EXPECT_EQ(pMain->GetTimeCreated().wYear, 2020);
    EXPECT_EQ(pMain->GetTimeModified().wYear, 2021);
    EXPECT_TRUE(m_pProject->IsDirty());
    m_pProject->LockTimeStamp(FALSE);
    EXPECT_FALSE(pMain->IsTimeStampLocked());
}

// A scrambler that leaves the bytes as they are, so a password can be set without its content
// changing.
void NoScramble(CByteArray&, WORD) {}

TEST_F(ProgramHostTest, ProtectionByIdGoesToTheMapOfItsType)
{
    // The scrambler is one setting for the whole process, so the earlier one is kept here and put
    // back on the last line for the tests that follow.
    const PdPasswordScrambleFn previous = PdGetPasswordScrambler();
    PdSetPasswordScrambler(&NoScramble);
    const Pd_ID sbr = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    CByteArray password;
    password.Add('a');
    password.Add('b');
    // The type in the id selects the map that is asked. The same project call serves units here
    // and symbol tables below.
    ASSERT_EQ(m_pProject->SetProtectionLevel(sbr, 0x100, password), 1);
    Pd_PROTECTION level = 0;
    ASSERT_EQ(m_pProject->GetProtectionLevel(sbr, level), 1);
    EXPECT_EQ(level, 0x100u);
    CByteArray held;
    ASSERT_EQ(m_pProject->GetPassword(sbr, held), 1);
    EXPECT_EQ(held.GetSize(), 2);

    const Pd_ID table = Id(PD_IDTYPE_SYM_FIRST, 0);
    ASSERT_EQ(m_pProject->GetProtectionLevel(table, level), 1);
    EXPECT_EQ(level, PD_PROT_DEFAULT);

    // Two ways to miss, one answer: type 7000 belongs to no map, while subroutine 9 has a map but
    // no entry in it. Both give 0.
    EXPECT_EQ(m_pProject->GetProtectionLevel(Id(7000, 0), level), 0);
    EXPECT_EQ(m_pProject->SetProtectionLevel(Id(7000, 0), 0x100, password), 0);
    EXPECT_EQ(m_pProject->GetProtectionLevel(Id(PD_IDTYPE_SBR, 9), level), 0);
    PdSetPasswordScrambler(previous);
}

TEST_F(ProgramHostTest, ExitStatusAndShallowCopyPassDownToTheCells)
{
    PdCellNetwork* pNetwork = nullptr;
    AddUnitWithNetwork(PD_IDTYPE_OB, pNetwork);
    ASSERT_NE(pNetwork, nullptr);
    PdCellElement contact;
    contact.SetInstId(510);
    contact.SetGraphicType(CONTACT);
    ASSERT_TRUE(pNetwork->GetElements().InsertAt(0, 1, &contact));
    PdCellElement* pCell = pNetwork->GetElement(0, 1);
    // A status value is planted in the cell, and ExitStatus, called on the project, has to pass
    // through unit and network to reset it to 0.
    pCell->SetStatusWord(2, 7);
    m_pProject->ExitStatus();
    EXPECT_EQ(pCell->GetStatusWord(2), 0);

    // Outside program edit in RUN a shallow copy changes no operand.
    PdProject copy(*m_pProject);
    // Makes sure the copy has the same main program, so that the shallow copy below has a matching
    // unit to work on.
    ASSERT_NE(copy.GetPou(Id(PD_IDTYPE_OB, 0)), nullptr);
    m_pProject->ShallowCopy(copy);
    EXPECT_EQ(pCell->GetOperandCnt(), 0);
}

TEST_F(ProgramHostTest, UnitCommentLivesInItsSymbol)
{
    const Pd_ID id = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    PdPou* pPou = m_pProject->GetPou(id);
    ASSERT_NE(pPou, nullptr);
    // With a symbol in the table the text goes to the symbol, and the unit's getter reads it from
    // there; both ways must show the same comment.
    pPou->SetComment(PdString("fills the tank"));
    const PdGlobal* pSymbol = UnitSymbol("SBR_0");
    ASSERT_NE(pSymbol, nullptr);
    EXPECT_EQ(std::string(pSymbol->GetComment().m_Text.GetString()), "fills the tank");
    PdString text;
    pPou->GetComment(text);
    EXPECT_EQ(std::string(text.m_Text.GetString()), "fills the tank");

    // A unit filed with a comment of its own hands it to its new symbol, shown once.
    PdPou source;
    source.RecordName("Drain");
    source.SetComment(PdString("empties it"));
    ASSERT_TRUE(Pous()->InsertAt(Id(PD_IDTYPE_SBR, 3), &source));
    // The checks use the unit filed in the map, not `source`, which stays outside the project and
    // so has no symbol. That difference is what the last step of this test uses.
    PdPou* pDrain = m_pProject->GetPou(Id(PD_IDTYPE_SBR, 3));
    ASSERT_NE(pDrain, nullptr);
    pDrain->GetComment(text);
    EXPECT_EQ(std::string(text.m_Text.GetString()), "empties it");
    ASSERT_NE(UnitSymbol("Drain"), nullptr);
    EXPECT_EQ(std::string(UnitSymbol("Drain")->GetComment().m_Text.GetString()), "empties it");

    // Without a symbol the unit keeps the text itself.
    source.SetComment(PdString("loose"));
    source.GetComment(text);
    EXPECT_EQ(std::string(text.m_Text.GetString()), "loose");
}

// Builds a word-sized local at a byte position: byte 6 becomes bit offset 48. Flag 1 is set on
// each row, so the row passed 0x08 ends up with 0x09.
PdLocal Local(const char* name, VAR_TYPE kind, WORD byte, LOC_FLAGS flags = 0)
{
    PdLocal local;
    local.SetName(PdString(name));
    local.SetVarType(kind);
    local.SetDataType(DT_WORD);
    local.SetAddress(Address(AREA_L, OPSIZE_WORD, 8u * byte));
    local.SetMemArea(AREA_V | AREA_L);
    local.SetStatFormat(STATUS_FORMAT_HEX);
    local.SetFlags(static_cast<LOC_FLAGS>(flags | 1));
    return local;
}

// What the tests need from a signature. The -1 in both fields stands for "no answer" and differs
// from the 0 of a subroutine without parameters.
struct SignatureView
{
    int count = -1;
    int scheme = -1;
};

// Reads parameter count and status scheme of a subroutine's call signature. If the server has none
// for that number, both fields stay at -1.
SignatureView Signature(ISigZelServer* pServer, WORD subId)
{
    SignatureView view;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(pServer->GetSignature(CInstruction::ID_CALL, subId, &signature)) || !signature)
        return view;
    pServer->GetSignatureParameterCount(CInstruction::ID_CALL, subId, &view.count);
    signature->GetExecutionStatusScheme(&view.scheme);
    return view;
}

TEST_F(ProgramHostTest, SubroutineLocalsBecomeItsSignatureParameters)
{
    const Pd_ID id = Pous()->Add(PD_IDTYPE_SBR, nullptr);
    // Subroutine 1 is there for comparison: changing the locals of subroutine 0 must not touch its
    // signature.
    Pous()->Add(PD_IDTYPE_SBR, nullptr);
    PdPou* pPou = m_pProject->GetPou(id);
    ASSERT_NE(pPou, nullptr);

    const char name[] = {'\xC4', 'n', 0};
    PdLocTable table;
    // Only rows that can be passed in a call become parameters. The temporary and the row with the
    // illegal name drop out, which leaves the first and the last, hence the count of 2 below.
    const PdLocal rows[] = {Local(name, VAR_IN, 0), Local("Temp", VAR_TEMP, 2),
                            Local("Bad", VAR_IN, 4, 0x08), // illegal name syntax
                            Local("Out", VAR_OUT, 6)};
    table.Add(nullptr); // an empty row
    for (const PdLocal& row : rows)
        table.Add(&row);
    pPou->SetLocals(table);
    // The unit keeps the table whole, including the empty row and those that never reach the
    // signature.
    EXPECT_EQ(pPou->GetLocTable(), table);
    SignatureView view = Signature(m_Server, id.offset);
    EXPECT_EQ(view.count, 2);
    // Two parameters give scheme 4; further down one or none gives 0.
    EXPECT_EQ(view.scheme, 4);

    CComPtr<ISigZelParameter> first;
    // The index counts parameters, not table rows: parameter 1 below is "Out", although that row
    // is the fifth in the table.
    ASSERT_EQ(m_Server->GetSignatureParameter(CInstruction::ID_CALL, id.offset, 0, &first), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(first->GetName(&text), S_OK);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"\u00C4n");
    SysFreeString(text);
    // Starts with a kind that is not expected, so a call that leaves it unset fails the check.
    eSIGZel_VAR_TYPE kind = eSIGZel_VAR_VARIABLE;
    first->GetVarType(&kind);
    EXPECT_EQ(kind, eSIGZel_VAR_INPUT);
    DWORD types = 0;
    first->GetDataTypes(&types);
    // The power flow bit is masked out, as it does not come from the local's own data type; what
    // is left must be exactly DT_WORD.
    EXPECT_EQ(types & ~SIGZEL_DATA_POWER_FLOW, static_cast<DWORD>(DT_WORD));
    eSIGZel_LITERAL_TYPE format{};
    first->GetDefStatusFormat(&format);
    EXPECT_EQ(format, SigConvert(STATUS_FORMAT_HEX));
    CComPtr<ISigZelParameter> second;
    ASSERT_EQ(m_Server->GetSignatureParameter(CInstruction::ID_CALL, id.offset, 1, &second), S_OK);
    second->GetVarType(&kind);
    EXPECT_EQ(kind, eSIGZel_VAR_OUTPUT);

    // One parameter: scheme 0; the other subroutine's signature is left alone.
    const int otherCount = Signature(m_Server, 1).count;
    PdLocTable one;
    const PdLocal only = Local("Only", VAR_IN_OUT, 0);
    one.Add(&only);
    // Setting a new table replaces the old parameters instead of adding to them: the count falls
    // from 2 to 1.
    pPou->SetLocals(one);
    view = Signature(m_Server, id.offset);
    EXPECT_EQ(view.count, 1);
    EXPECT_EQ(view.scheme, 0);
    EXPECT_EQ(Signature(m_Server, 1).count, otherCount);

    // An empty table clears the parameters but keeps the signature: the count is 0, not the -1 of
    // a missing one.
    pPou->SetLocals(PdLocTable());
    view = Signature(m_Server, id.offset);
    EXPECT_EQ(view.count, 0);
    EXPECT_EQ(view.scheme, 0);
}

} // namespace
