// Tests of the document managers: new-project defaults, units and networks, local addresses
// and the document clipboard formats between two projects of one process.
#include <testing/DocumentFixture.h>
#include <testing/ObjkeepFixture.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdDataMgrGlobal.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/data/PdStatusChart.h>

#include <zlib.h>

#include <functional>
#include <vector>

namespace
{

using doctest::DocumentTest;

// ASSERT stops the test where later lines need the value just read, and EXPECT lets the remaining
// defaults be checked after a mismatch. The managers return 0 for success, and the lookups by type
// use indexes that start at 0.
TEST_F(DocumentTest, NewProjectHoldsEveryDefaultDocument)
{
    CString name;
    ASSERT_EQ(g_PrjDataMgr.GetName(name), 0);
    // The expected name is built from the project number the fixture received, so the check does
    // not depend on which number that is: project 1 would be "Project1".
    EXPECT_EQ(name, CString("Project") + CString(std::to_string(m_nFirst).c_str()));
    int bDefault = 0;
    g_PrjDataMgr.IsDefaultName(bDefault);
    EXPECT_EQ(bDefault, 1);

    // Two symbol tables: the unit-symbol table (type 3001) named by text 12351, and a user
    // table with 5 rows.
    WORD count = 0;
    // Type 3003 counts both tables together, while the lookups below ask for 3001 and 3000
    // separately, each at index 0.
    ASSERT_EQ(g_SymDataMgr.GetCount(3003, count), 0);
    EXPECT_EQ(count, 2);
    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.GetId(3001, 0, table), 0);
    ASSERT_EQ(g_SymDataMgr.GetName(table, name), 0);
    EXPECT_EQ(name, CString("POU Symbols"));
    ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, table), 0);
    WORD rows = 0;
    ASSERT_EQ(g_SymDataMgr.GetNumberRows(table, rows), 0);
    EXPECT_EQ(rows, 5);
    ASSERT_EQ(g_SymDataMgr.GetName(table, name), 0);
    EXPECT_EQ(name, CString("USR1"));

    // One unit of each kind: the main program with 25 networks, the others with 10.
    for (auto [type, networks] :
         {std::pair<Pd_IDType, WORD>{PD_IDTYPE_OB, 25}, {PD_IDTYPE_SBR, 10}, {PD_IDTYPE_INT, 10}})
    {
        // The first pair in the list spells out its type, which lets the compiler deduce the type
        // of the two short ones after it.
        ASSERT_EQ(g_PouDataMgr.GetCount(type, count), 0);
        EXPECT_EQ(count, 1) << type;
        Pd_ID unit;
        ASSERT_EQ(g_PouDataMgr.GetId(type, 0, unit), 0);
        EXPECT_EQ(Networks(unit), networks) << type;
        EXPECT_EQ(Title(unit, 0), CString("Network title"));
        PdString comment;
        ASSERT_EQ(g_PouDataMgr.GetComment(unit, 0, comment), 0);
        EXPECT_EQ(comment.m_Text, CString("Network comment"));
    }
    PdString comment;
    ASSERT_EQ(g_PouDataMgr.GetComment(Main(), comment), 0);
    EXPECT_EQ(comment.m_Text, CString("Main program comments"));

    // The subroutine's local table: EN, IN, IN_OUT, OUT, TEMP; the others four TEMP rows.
    ASSERT_EQ(g_VarDataMgr.GetNumberRows(Sbr(), rows), 0);
    // This is an ASSERT because the loop below reads exactly five rows and indexes an array of
    // five kinds.
    ASSERT_EQ(rows, 5);
    // The EN row is itself stored as an input, so the list starts with VAR_IN twice: EN at row 0
    // and the open input row at row 1.
    const VAR_TYPE kinds[] = {VAR_IN, VAR_IN, VAR_IN_OUT, VAR_OUT, VAR_TEMP};
    for (WORD row = 0; row < 5; ++row)
    {
        PdLocal local;
        ASSERT_EQ(g_VarDataMgr.GetRow(Sbr(), row, local), 0);
        EXPECT_EQ(local.GetVarType(), kinds[row]) << row;
    }
    PdLocal en;
    ASSERT_EQ(g_VarDataMgr.GetRow(Sbr(), 0, en), 0);
    EXPECT_EQ(en.GetName().m_Text, CString("EN"));
    EXPECT_EQ(en.GetDataType(), PdVarTypes::EnBool);
    EXPECT_FALSE(en.IsEditable());
    ASSERT_EQ(g_VarDataMgr.GetNumberRows(Main(), rows), 0);
    EXPECT_EQ(rows, 4);

    // A chart with 5 rows and a data page.
    ASSERT_EQ(g_ChtDataMgr.GetCount(4002, count), 0);
    EXPECT_EQ(count, 1);
    Pd_ID chart;
    ASSERT_EQ(g_ChtDataMgr.GetId(4002, 0, chart), 0);
    ASSERT_EQ(g_ChtDataMgr.GetNumberRows(chart, rows), 0);
    EXPECT_EQ(rows, 5);
    ASSERT_EQ(g_ChtDataMgr.GetName(chart, name), 0);
    EXPECT_EQ(name, CString("CHT1"));
    ASSERT_EQ(g_DBDataMgr.GetCount(5001, count), 0);
    EXPECT_EQ(count, 1);
    Pd_ID page;
    ASSERT_EQ(g_DBDataMgr.GetId(5001, 0, page), 0);
    int lines = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(page, lines), 0);
    EXPECT_EQ(lines, 6);

    // A new project carries no undo of its defaults.
    int bAvailable = 1;
    // The flag starts as 1, so a 0 afterwards must have been written by the call. Other tests here
    // preset their outputs to an unlikely value for the same reason.
    g_PouDataMgr.IsUndoAvailable(Main(), bAvailable);
    EXPECT_EQ(bAvailable, 0);
}

// Type 1003 counts units of all kinds. A new project gives 3 for it, one each of main program,
// subroutine and interrupt, so a count of 1 shows that the reset leaves just the main program.
TEST_F(DocumentTest, ResetProgramHasOneMainProgramWithTwentyFiveNetworks)
{
    ASSERT_EQ(g_PouDataMgr.Initialize(PD_LANG_LAD), 0);
    WORD count = 0;
    ASSERT_EQ(g_PouDataMgr.GetCount(1003, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Networks(Main()), 25);
}

// An insert of zero networks succeeds but must leave no undo entry, or the user would get an undo
// step that changes nothing. The counts then run 25 + 2 = 27, back to 25 by one undo, and 25 - 2 =
// 23 after the deletion.
TEST_F(DocumentTest, NetworkInsertAndDeleteAreRecordedOnceAndCountZeroIsNothing)
{
    ASSERT_EQ(g_PouDataMgr.Insert(Main(), 3, 0, PD_LANG_NONE, true), 0);
    int bAvailable = 1;
    g_PouDataMgr.IsUndoAvailable(Main(), bAvailable);
    EXPECT_EQ(bAvailable, 0);
    ASSERT_EQ(g_PouDataMgr.Insert(Main(), 3, 2, PD_LANG_NONE, true), 0);
    EXPECT_EQ(Networks(Main()), 27);
    EDT_PATH path;
    path.id = Main();
    EDT_UNDO_EVENT event = 0;
    // The caller puts the unit's id into the path and the call reports in event what kind of edit
    // it took back. Both inserted networks go in this one step.
    ASSERT_EQ(g_PouDataMgr.Undo(path, event), 0);
    EXPECT_EQ(event, EDT_INS_NET);
    EXPECT_EQ(Networks(Main()), 25);

    // 0xFFFF: the unit comment goes too, and the deletion starts at network 0.
    ASSERT_EQ(g_PouDataMgr.Delete(Main(), 0xFFFF, 2, true), 0);
    EXPECT_EQ(Networks(Main()), 23);
    PdString comment;
    ASSERT_EQ(g_PouDataMgr.GetComment(Main(), comment), 0);
    // A deleted unit comment reads back as an empty text with a successful result, not as an
    // error.
    EXPECT_EQ(comment.m_Text.GetLength(), 0);
}

// The kind follows the new text's character at the first position where the two texts differ.
// "abc" to "ab c" differs at position 2, where the new character is a space, so the edit counts as
// white space. "abc" to "abd" differs at the same position with a 'd' and is a normal edit.
TEST_F(DocumentTest, TextEditsRecordTheKindOfTheFirstDifference)
{
    struct Case
    {
        const char* before;
        const char* after;
        EDT_UNDO_EVENT event;
    };
    const Case cases[] = {
        {"abc", "xbc", EDT_SET_CHAR_NORM},   {"abc", " abc", EDT_SET_CHAR_NORM}, // position 0 is always a normal edit
        {"abc", "ab c", EDT_SET_CHAR_WHITE}, {"abc", "ab\tc", EDT_SET_CHAR_WHITE}, {"abc", "abd", EDT_SET_CHAR_NORM},
    };
    for (const Case& c : cases)
    {
        // The first call sets the starting text and the second makes the edit under test. One undo
        // therefore takes back just the second call and leaves c.before, whatever title the
        // previous case left behind.
        ASSERT_EQ(g_PouDataMgr.SetTitle(Main(), 1, PdString(c.before)), 0);
        ASSERT_EQ(g_PouDataMgr.SetTitle(Main(), 1, PdString(c.after)), 0);
        EXPECT_EQ(Title(Main(), 1), CString(c.after));
        EDT_PATH path;
        path.id = Main();
        EDT_UNDO_EVENT event = 0;
        ASSERT_EQ(g_PouDataMgr.Undo(path, event), 0);
        EXPECT_EQ(event, c.event) << c.after;
        // Undo also writes the place of the edit into the path, and for a network title the region
        // is 2.
        EXPECT_EQ(path.region, 2);
        EXPECT_EQ(Title(Main(), 1), CString(c.before));
    }
}

// The two text fields follow different rules. The name is kept as a terminated string, while the
// author may fill its field to the last byte and then has no terminator.
TEST_F(DocumentTest, PropertiesCutAuthorAndKeepNameTerminated)
{
    ASSERT_EQ(g_PouDataMgr.SetName(Sbr(), PdString("ABCDEFGHIJKLMNOPQRSTUVW")), 0);
    OBJECT_PROPERTIES props;
    ASSERT_EQ(g_PouDataMgr.GetProperties(Sbr(), props), 0);
    std::strcpy(props.m_szAuthor, "");
    // The whole author field is filled with letters and holds no terminator, so the manager has to
    // take the length from the field's size and not look for an end.
    std::memset(props.m_szAuthor, 'a', sizeof(props.m_szAuthor));
    std::strcpy(props.m_szName, "Pump");
    ASSERT_EQ(g_PouDataMgr.SetProperties(Sbr(), props), 0);
    EXPECT_EQ(UnitName(Sbr()), CString("Pump"));
    OBJECT_PROPERTIES back;
    ASSERT_EQ(g_PouDataMgr.GetProperties(Sbr(), back), 0);
    EXPECT_EQ(std::string(back.m_szName), "Pump");
    // The string is built with an explicit length because the field holds 48 letters and no
    // terminator. Reading it as a C string would run on past the field.
    EXPECT_EQ(std::string(back.m_szAuthor, sizeof(back.m_szAuthor)), std::string(48, 'a'));
}

// ---- Local variables ----

// Makes the row a defined variable of the kind and name, then gives it the type through the
// manager (which adds the open row below it and assigns the addresses).
void Define(const Pd_ID& unit, WORD row, VAR_TYPE kind, const char* name, DWORD type)
{
    PdLocal local;
    // The qualified name picks PdVarObjMgr's GetRow, whatever the manager itself declares under
    // that name. A failed ASSERT leaves this helper but not the test that called it, so one bad
    // row can show up as several later failures.
    ASSERT_EQ(g_VarDataMgr.PdVarObjMgr::GetRow(unit, row, local), 0);
    local.SetEditable(1);
    local.SetVarType(kind);
    local.SetName(PdString(name));
    local.SetIllegalSyntaxName(0);
    local.SetIllegalUseName(0);
    // The row is stored with its name and kind before the type is set, because SetDataType works
    // on the stored row and not on this copy.
    ASSERT_EQ(g_VarDataMgr.SetRow(unit, row, local, 1), 0);
    ASSERT_EQ(g_VarDataMgr.SetDataType(unit, row, type, TRUE), 0);
}

ADDRESS_STRUCT AddressOf(const Pd_ID& unit, const char* name)
{
    PdLocal local;
    // This helper returns a value, so it uses EXPECT: ASSERT returns without a value and compiles
    // in void functions only. When the name is not found, the test is marked as failed and a
    // default row's address comes back.
    EXPECT_EQ(g_VarDataMgr.GetLocal(unit, CString(name), local), 0) << name;
    return local.GetAddress();
}

TEST_F(DocumentTest, LocalsGetPackedAddressesInTableOrder)
{
    using PdVarTypes::Bool;
    using PdVarTypes::Char;
    using PdVarTypes::DWord;
    using PdVarTypes::EnBool;
    using PdVarTypes::Word;
    constexpr DWORD Byte = PdVarTypes::Byte;
    // Rows: 0 EN, 1 IN, 2 IN_OUT, 3 OUT, 4 TEMP; every typed row gets an open row below.
    Define(Sbr(), 1, VAR_IN, "a", Bool);
    Define(Sbr(), 2, VAR_IN, "b", Bool);
    Define(Sbr(), 3, VAR_IN, "c", Byte);
    // Each typed row pushes the sections below it down by one. The three inputs have moved the
    // open OUT row from 3 to 6 and the TEMP row from 4 to 7. Defining "d" adds an open OUT row at
    // 7, which puts TEMP at 8 for "e". Adding or removing a variable above means renumbering these
    // rows.
    Define(Sbr(), 6, VAR_OUT, "d", Word);
    Define(Sbr(), 8, VAR_TEMP, "e", DWord);
    struct Expect
    {
        const char* name;
        OPERAND_SIZE size;
        DWORD offset;
    };
    // L0.0, L0.1, LB1, LW2, LD4 (bit offsets count bits).
    const Expect expected[] = {{"a", OPSIZE_BIT, 0},
                               {"b", OPSIZE_BIT, 1},
                               {"c", OPSIZE_BYTE, 1},
                               {"d", OPSIZE_WORD, 2},
                               {"e", OPSIZE_DWORD, 4}};
    // EN takes no room, so "a" starts at bit 0 and "b" follows at bit 1. The byte "c" goes to the
    // next whole byte, 1. The word "d" follows at 2 and fills bytes 2 and 3, so the double word
    // "e" starts at 4.
    for (const Expect& e : expected)
    {
        const ADDRESS_STRUCT address = AddressOf(Sbr(), e.name);
        EXPECT_EQ(address.m_eArea, AREA_L) << e.name;
        EXPECT_EQ(address.m_eSize, e.size) << e.name;
        EXPECT_EQ(address.m_ulOffset, e.offset) << e.name;
    }
    // The leading BOOL inputs carry the second BOOL bit; BYTE becomes CHAR and BYTE.
    PdLocal local;
    ASSERT_EQ(g_VarDataMgr.GetLocal(Sbr(), CString("a"), local), 0);
    EXPECT_EQ(local.GetDataType(), EnBool);
    ASSERT_EQ(g_VarDataMgr.GetLocal(Sbr(), CString("c"), local), 0);
    EXPECT_EQ(local.GetDataType(), Char | Byte);
    EXPECT_FALSE(local.IsIllegalUseValue());
}

// Sixteen byte parameters fill offsets 0 to 15. EN does not count towards the limit: p15 is the
// seventeenth input row if EN is included, and it is still valid.
TEST_F(DocumentTest, SeventeenthParameterIsFlaggedAndGetsNoRoom)
{
    for (WORD i = 0; i < 17; ++i)
    {
        const std::string name = "p" + std::to_string(i);
        // Row 1 + i is the open input row each time, because typing p0 at row 1 opens row 2 for
        // p1, and so on.
        Define(Sbr(), static_cast<WORD>(1 + i), VAR_IN, name.c_str(), PdVarTypes::Byte);
    }
    PdLocal local;
    ASSERT_EQ(g_VarDataMgr.GetLocal(Sbr(), CString("p15"), local), 0);
    EXPECT_FALSE(local.IsIllegalUseValue());
    EXPECT_EQ(local.GetAddress().m_ulOffset, 15u);
    EXPECT_TRUE(local.IsValidParm());
    ASSERT_EQ(g_VarDataMgr.GetLocal(Sbr(), CString("p16"), local), 0);
    // The extra parameter is still stored and can be found by name. It is marked with the
    // illegal-use flag rather than refused when it is entered.
    EXPECT_TRUE(local.IsIllegalUseValue());
    EXPECT_FALSE(local.IsValidParm());
    // The running address is not advanced for it.
    EXPECT_EQ(local.GetAddress().m_ulOffset, 15u);
}

TEST_F(DocumentTest, LocalOffsetsStopAtTheEndOfLocalMemory)
{
    struct Case
    {
        OPERAND_SIZE previous;
        OPERAND_SIZE size;
        DWORD offset;
        DWORD expected;
        bool fits;
    };
    // Each offset is that of the previous variable, in bits after a bit and in bytes otherwise.
    // Bit 9 lies in byte 1, so a byte after it goes to 2. A bit after byte 3 starts at 4 * 8 = 32.
    // Local memory ends after byte 59: a double word at 56 takes 56 to 59 and fits, while one at
    // 57 would need byte 60. For bits the same end is 60 * 8 = 480.
    const Case cases[] = {
        {OPSIZE_RESERVED, OPSIZE_BIT, 0, 0, true},  {OPSIZE_BIT, OPSIZE_BIT, 5, 6, true},
        {OPSIZE_BIT, OPSIZE_BYTE, 9, 2, true},      {OPSIZE_BYTE, OPSIZE_BIT, 3, 32, true},
        {OPSIZE_DWORD, OPSIZE_DWORD, 52, 56, true}, {OPSIZE_DWORD, OPSIZE_DWORD, 53, 57, false},
        {OPSIZE_WORD, OPSIZE_WORD, 57, 59, false},  {OPSIZE_BYTE, OPSIZE_BYTE, 59, 60, false},
        {OPSIZE_BIT, OPSIZE_BIT, 479, 480, false},
    };
    for (const Case& c : cases)
    {
        // GetOffset changes its argument in place, so each case works on a copy. The new offset is
        // written even when the variable does not fit, which is why the failing cases have an
        // expected offset as well.
        DWORD offset = c.offset;
        EXPECT_EQ(PdVarDataMgr::GetOffset(c.previous, c.size, offset), c.fits) << c.offset;
        EXPECT_EQ(offset, c.expected) << c.offset;
    }
}

// Builds an operand that refers to a variable by name. In the tests below, flag value 2 goes with
// names of the unit's local table and 0 with global symbols.
COperand Symbolic(const char* name, WORD flags)
{
    VARIABLE_STRUCT variable;
    variable.m_strName = name;
    variable.m_wFlags = flags;
    COperand operand;
    operand.SetVariable(variable);
    return operand;
}

// Covers each kind of operand in turn: a literal, a local with an address, a local holding a
// constant, an unknown local, a global symbol with an address, and the same symbol once its
// address is marked as out of range.
TEST_F(DocumentTest, OperandsGiveTheAddressTheyStandFor)
{
    Define(Sbr(), 1, VAR_IN, "speed", PdVarTypes::Word);
    Define(Sbr(), 2, VAR_IN, "limit", PdVarTypes::Word);
    // A local whose value is a constant names no address.
    PdLocal constant;
    ASSERT_EQ(g_VarDataMgr.GetLocal(Sbr(), CString("limit"), constant), 0);
    // GetLocal returns the variable but not its row number, which SetRow needs, so the row is
    // searched for by name. The table has seven rows here, the five defaults and two opened by
    // Define, and "limit" is found at row 2.
    WORD row = 0;
    for (; row < 8; ++row)
    {
        PdLocal local;
        ASSERT_EQ(g_VarDataMgr.PdVarObjMgr::GetRow(Sbr(), row, local), 0);
        if (local.GetName().m_Text == "limit")
            break;
    }
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_SIGNED;
    literal.m_eSize = OPSIZE_WORD;
    literal.m_Data.m_ulValue = 5;
    // Giving the variable a literal replaces its address as its value, so the lookup further down
    // finds "limit" and still has no address to return.
    constant.SetLiteral(literal);
    ASSERT_EQ(g_VarDataMgr.SetRow(Sbr(), row, constant, 1), 0);

    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, table), 0);
    PdGlobal pump;
    pump.SetName(PdString("Pump"));
    ADDRESS_STRUCT q;
    q.m_eMode = ADDR_DIRECT;
    q.m_eArea = AREA_Q;
    q.m_eSize = OPSIZE_BIT;
    q.m_ulOffset = 3;
    pump.SetAddress(q);
    pump.SetDataType(PdVarTypes::Bool);
    // A negative result means that no symbol of this name exists yet. This is checked first so
    // that the later lookups can only find the row written here.
    ASSERT_EQ(g_SymDataMgr.GetSymbol(CString("Pump"), pump, Sbr()) < 0, true);
    // The row is written through a separate PdSymObjMgr object, and the operand lookup below still
    // finds it, so the stored table is shared and does not belong to one manager object.
    PdSymObjMgr symbols;
    ASSERT_EQ(symbols.SetRow(table, 0, pump, 1), 0);

    ADDRESS_STRUCT address;
    // The offset 77 is a marker. A literal operand is not an error, but it has no address, so the
    // call must return 0 and leave the caller's structure as it was.
    address.m_ulOffset = 77;
    COperand literalOperand;
    literalOperand.m_nKind = OPERAND_LITERAL;
    EXPECT_EQ(DM_GLOBAL_GetAddrStructFromOperand(literalOperand, Sbr(), address), 0);
    EXPECT_EQ(address.m_ulOffset, 77u);

    ASSERT_EQ(DM_GLOBAL_GetAddrStructFromOperand(Symbolic("speed", 2), Sbr(), address), 0);
    EXPECT_EQ(address.m_eArea, AREA_L);
    EXPECT_EQ(address.m_eSize, OPSIZE_WORD);
    EXPECT_EQ(DM_GLOBAL_GetAddrStructFromOperand(Symbolic("limit", 2), Sbr(), address), SC_DW_LOCAL_NOT_ADDRESS);
    // A missing name is checked just for a negative result, while a name that exists without a
    // usable address has its own code, one for locals and another for globals.
    EXPECT_LT(DM_GLOBAL_GetAddrStructFromOperand(Symbolic("nothing", 2), Sbr(), address), 0);

    ASSERT_EQ(DM_GLOBAL_GetAddrStructFromOperand(Symbolic("Pump", 0), Sbr(), address), 0);
    EXPECT_EQ(address.m_eArea, AREA_Q);
    EXPECT_EQ(address.m_ulOffset, 3u);
    // The symbol keeps the same address and only gains the flag, so the refusal comes from the
    // flag and not from the offset.
    pump.SetIllegalRangeAddress(1);
    ASSERT_EQ(symbols.SetRow(table, 0, pump, 1), 0);
    EXPECT_EQ(DM_GLOBAL_GetAddrStructFromOperand(Symbolic("Pump", 0), Sbr(), address), SC_DW_GLOBAL_NOT_ADDRESS);
}

// Puts a one-cell call box for the named subroutine into column 1 of a network. The network must
// be one that stores cells, which the dynamic_cast checks: any other kind gives null and ends the
// helper.
void PlaceCall(const Pd_ID& unit, WORD network, WORD row, const char* name)
{
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(g_PouDataMgr.GetNetwork(unit, network, pNetwork), 0);
    auto* pCells = dynamic_cast<PdCellNetwork*>(pNetwork);
    ASSERT_NE(pCells, nullptr);
    PdCellElement cell;
    cell.SetMatrixElement(GRID_MATRIX_ELEMENT{});
    cell.SetInstId(1001);
    cell.SetBoxLines(1, 1);
    cell.SetBoxMnemonic(PdString(name));
    // InsertAt reports success with a value other than 0, the opposite of the managers, where 0 is
    // success.
    ASSERT_NE(pCells->GetElements().InsertAt(row, 1, &cell), 0);
}

TEST_F(DocumentTest, DependenciesListEachCalledSubroutineOnceInNameOrder)
{
    // Calls of the subroutine in two networks, and of a name that is no symbol.
    const CString sbr = UnitName(Sbr());
    PlaceCall(Main(), 0, 0, sbr.GetString());
    PlaceCall(Main(), 3, 2, sbr.GetString());
    PlaceCall(Main(), 4, 0, "Nowhere");
    ASSERT_EQ(g_PouDataMgr.GenerateDependencyList(Main()), 0);
    int count = 0;
    ASSERT_EQ(g_PouDataMgr.GetNumDependencies(Main(), count), 0);
    // Three call boxes lead to one entry: the two calls of the subroutine are merged, and
    // "Nowhere" is left out without making the call fail.
    ASSERT_EQ(count, 1);
    Pd_ID dependency;
    PdString name;
    ASSERT_EQ(g_PouDataMgr.GetDependencyAt(Main(), 0, dependency, name), 0);
    EXPECT_EQ(name.m_Text, sbr);
    EXPECT_EQ(dependency.type, PD_IDTYPE_SBR);
    EXPECT_EQ(dependency.offset, 0);
    // Index 1 is one past the end of the list, which gives a code of its own instead of an empty
    // entry.
    EXPECT_EQ(g_PouDataMgr.GetDependencyAt(Main(), 1, dependency, name), SC_DW_NO_DEPENDENCY);
    // A unit without calls still gets a list: generating it succeeds and its count is 0.
    ASSERT_EQ(g_PouDataMgr.GenerateDependencyList(Sbr()), 0);
    ASSERT_EQ(g_PouDataMgr.GetNumDependencies(Sbr(), count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(DocumentTest, ANewSubroutineNumberReachesEveryCellOfItsCallBoxes)
{
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(g_PouDataMgr.GetNetwork(Main(), 2, pNetwork), 0);
    // The cast to a reference throws if the network has no cells. The reference is used again
    // after the update below, so the test relies on the update changing the cells in place and not
    // replacing the map.
    PdCellElementMap& cells = dynamic_cast<PdCellNetwork&>(*pNetwork).GetElements();
    // A box of three cells from row 1, and another call box below it.
    for (WORD row = 1; row <= 4; ++row)
    {
        PdCellElement cell;
        cell.SetMatrixElement(GRID_MATRIX_ELEMENT{});
        cell.SetInstructionId(1001, 9);
        // The two flags mark a box's first and last line. Rows 1 to 3 get (1,0), (0,0) and (0,1),
        // which makes one box of three cells, and row 4 gets (1,1), a complete box in a single
        // cell.
        cell.SetBoxLines(row == 1 || row == 4 ? 1 : 0, row == 3 || row == 4 ? 1 : 0);
        cell.SetBoxMnemonic(PdString(row == 4 ? "Other" : "Pump"));
        ASSERT_NE(cells.InsertAt(row, 2, &cell), 0);
    }
    ASSERT_EQ(g_PouDataMgr.UpdatePrjWithSbrId(CString("Pump"), 7), 0);
    for (WORD row = 1; row <= 4; ++row)
    {
        WORD id = 0;
        // All four cells start with 9. The three "Pump" cells must change to 7, including the two
        // below the box's first line, and the "Other" box directly underneath must keep 9.
        WORD sub = 0;
        cells.GetAt(row, 2)->GetInstructionId(id, sub);
        EXPECT_EQ(sub, row == 4 ? 9 : 7) << row;
    }
}

// The EN row takes no name and is never deleted; a name typed into a section's open row
// makes it a defined row, which becomes a variable once it has its type too.
TEST_F(DocumentTest, TheEnableRowTakesNoNameAndAnOpenRowTakesOne)
{
    ASSERT_EQ(g_PrjDataMgr.Objects().SetLang(PD_LANG_LAD), 0);
    EXPECT_EQ(g_VarDataMgr.SetName(Sbr(), 0, CString("x"), 0, TRUE), SC_VAR_NOT_DEFINED);
    EXPECT_EQ(g_VarDataMgr.DeleteRow(Sbr(), 0, TRUE), SC_VAR_NOT_DEFINED);
    // Row 1 is still the section's open row at this point, so it cannot be deleted either. The
    // same call succeeds at the end of the test, once the row has a name and a type.
    EXPECT_EQ(g_VarDataMgr.DeleteRow(Sbr(), 1, TRUE), SC_VAR_NOT_DEFINED);

    ASSERT_EQ(g_VarDataMgr.SetName(Sbr(), 1, CString("x"), 0, TRUE), 0);
    PdLocal local;
    ASSERT_EQ(g_VarDataMgr.GetRow(Sbr(), 1, local), 0);
    EXPECT_TRUE(local.IsEditable());
    EXPECT_TRUE(local.IsIllegalDataType());
    EXPECT_FALSE(local.IsValid());
    ASSERT_EQ(g_VarDataMgr.SetDataType(Sbr(), 1, PdVarTypes::Byte, TRUE), 0);
    ASSERT_EQ(g_VarDataMgr.GetRow(Sbr(), 1, local), 0);
    EXPECT_TRUE(local.IsValid());
    EXPECT_EQ(local.GetAddress().m_eSize, OPSIZE_BYTE);
    EXPECT_EQ(g_VarDataMgr.DeleteRow(Sbr(), 1, TRUE), 0);
}

// ---- Compilation ----

TEST_F(DocumentTest, CompileCountsUserErrorsAndTheQuietCompileDropsOnlyItsOwnEvents)
{
    // The fixture's compiler reports this number of errors and a size of 10 for each network it
    // compiles, so the totals below follow from the number of networks.
    m_Compiler.m_nErrors = 2;
    WORD errors = 0;
    WORD size = 0;
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(g_PouDataMgr.CompileNetwork(Main(), 0, errors, size, 1, &language), 0);
    // User errors are a result and not a failure: the call returns 0 and the errors come back in
    // the counter. The log holds one event for each of them.
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(size, 10);
    EXPECT_NE(language, 0);
    EXPECT_EQ(Events(), 2);
    ASSERT_EQ(g_PouDataMgr.CompilePou(Sbr(), errors, size, 0), 0);
    // The subroutine has 10 networks with 2 errors and size 10 each, which gives 20 and 100. The
    // counters are set anew and do not add to the 2 and 10 of the call before.
    EXPECT_EQ(errors, 20);
    EXPECT_EQ(size, 100);

    // A paste compiles quietly: its errors leave the log, the user's earlier events stay,
    // and the network is pasted in its own language.
    LOG_ClearEvents();
    LOG_SendInfo("earlier");
    ASSERT_EQ(g_PouDataMgr.Copy(Main(), 0, 1), 0);
    // The counter is read after the copy, so the comparison at the end covers the paste alone.
    const int conversions = m_Compiler.m_nConversions;
    EXPECT_EQ(g_PouDataMgr.Paste(Sbr(), 0, 0), 0);
    // The one event left is "earlier". The paste has to remove just the events it added itself,
    // since clearing the whole log would lose this one.
    EXPECT_EQ(Events(), 1);
    EXPECT_EQ(Networks(Sbr()), 11);
    EXPECT_EQ(m_Compiler.m_nConversions, conversions);

    // An internal failure of the compiler is the operation's failure.
    m_Compiler.m_nErrors = 0;
    m_Compiler.m_nFailure = E_FAIL;
    EXPECT_EQ(g_PouDataMgr.CompilePous(errors, size, 0), E_FAIL);
}

TEST_F(DocumentTest, OutsideRunModeEditThePostCompileCheckDoesNothing)
{
    // The 9 shows that the call sets the counter to 0 itself, even though it has nothing to check.
    WORD count = 9;
    EXPECT_EQ(g_PouDataMgr.PostCompile(count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Events(), 0);
}

TEST_F(DocumentTest, WithoutCompilersACompileFailsPlainly)
{
    // Both compiling and converting must notice that no compiler is installed and return their own
    // code instead of calling through a null pointer.
    PdSetNetCompiler(nullptr);
    WORD errors = 0;
    WORD size = 0;
    EXPECT_EQ(g_PouDataMgr.CompileNetwork(Main(), 0, errors, size, 0, nullptr), SC_DW_NO_COMPILER);
    EXPECT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, PD_LANG_LAD), SC_DW_NO_COMPILER);
}

// The program's own compilers are installed when the library loads: a new project's main
// program compiles as ladder, converts to statement list and compiles there.
TEST(NetCompilerTest, NetcompileIsInstalledWhenTheLibraryLoads)
{
    // This is a plain TEST on purpose: in DocumentTest the fixture's m_Compiler does the work and
    // would hide what loading the library installed.
    EXPECT_EQ(PdGetNetCompiler(), &PdNetcompileCompilers());
}

TEST_F(DocumentTest, TheInstalledCompilersCompileAndConvert)
{
    // Replaces the fixture's counting compiler with the program's own for this test, so errors and
    // languages here are real results.
    PdSetNetCompiler(&PdNetcompileCompilers());
    WORD errors = 9;
    WORD size = 0;
    LANGUAGE language = PD_LANG_NONE;
    EXPECT_EQ(g_PouDataMgr.CompileNetwork(Main(), 0, errors, size, 0, &language), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(language, PD_LANG_LAD);
    // The conversion changes the network itself, so the next compile reads it as a statement list
    // and reports that language.
    EXPECT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, PD_LANG_STL), 0);
    EXPECT_EQ(g_PouDataMgr.CompileNetwork(Main(), 0, errors, size, 0, &language), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(language, PD_LANG_STL);
}

// A statement list switches to block diagram through the data manager and compiles there to
// the same instructions; a list that has no block diagram refuses the switch and stays.
TEST_F(DocumentTest, TheInstalledCompilersConvertToBlockDiagram)
{
    PdSetNetCompiler(&PdNetcompileCompilers());
    // Builds a direct one-bit address in the given area. The offset counts bits, so number 1 is
    // the second bit of byte 0.
    auto bit = [](MEMORY_AREA_MASK area, DWORD number)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = area;
        address.m_eSize = OPSIZE_BIT;
        address.m_ulOffset = number;
        return PdAddressOperand(address);
    };
    // Turns pairs of instruction number and operand into an instruction list with one operand for
    // each instruction, in the order given.
    auto list = [&](std::initializer_list<std::pair<WORD, PdAddressOperand>> lines)
    {
        PdInstructionList instructions(g_pProject);
        for (const auto& [id, operand] : lines)
        {
            PdInstruction instruction(g_pProject);
            instruction.SetID(id);
            instruction.AddOperand(&operand);
            instructions.Add(instruction);
        }
        return instructions;
    };
    PdPouObjMgr pou(FALSE);
    // The main program's networks start out as ladder, so the network is switched to a statement
    // list before its instructions are set directly.
    ASSERT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, PD_LANG_STL), 0);
    const PdInstructionList good = list({{510, bit(AREA_I, 0)}, {514, bit(AREA_I, 1)}, {532, bit(AREA_Q, 0)}});
    ASSERT_EQ(pou.SetInstructions(Main(), 0, good), 0);

    EXPECT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, PD_LANG_FBD), 0);
    LANGUAGE language = PD_LANG_NONE;
    WORD errors = 9;
    WORD size = 0;
    EXPECT_EQ(g_PouDataMgr.CompileNetwork(Main(), 0, errors, size, 0, &language), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(language, PD_LANG_FBD);
    PdInstructionList compiled(g_pProject);
    ASSERT_EQ(pou.GetInstructions(Main(), 0, compiled), 0);
    // Compare returns -1 when it finds no difference between the lists, so the result must not be
    // tested as a truth value or against 0.
    EXPECT_EQ(compiled.Compare(good), -1);

    // No output at the end: nothing to draw.
    ASSERT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, PD_LANG_STL), 0);
    const PdInstructionList open = list({{510, bit(AREA_I, 0)}, {511, bit(AREA_I, 1)}});
    ASSERT_EQ(pou.SetInstructions(Main(), 0, open), 0);
    EXPECT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, PD_LANG_FBD), ZelResult(0xA000002F));
    // A refused conversion has to leave both the language and the instructions untouched. If the
    // language were changed before the conversion is known to work, the network would be left in a
    // language that cannot show it.
    ASSERT_EQ(pou.GetLanguage(Main(), 0, language), 0);
    EXPECT_EQ(language, PD_LANG_STL);
    PdInstructionList kept(g_pProject);
    ASSERT_EQ(pou.GetInstructions(Main(), 0, kept), 0);
    EXPECT_EQ(kept.Compare(open), -1);
}

// Converting a unit goes on past a network that cannot be drawn: every other network
// converts, that one stays in its language, and the event log names it with 0xA000002F.
TEST_F(DocumentTest, ConvertingAUnitReportsEachNetworkThatCannotBeDrawn)
{
    PdSetNetCompiler(&PdNetcompileCompilers());
    auto bit = [](MEMORY_AREA_MASK area, DWORD number)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = area;
        address.m_eSize = OPSIZE_BIT;
        address.m_ulOffset = number;
        return PdAddressOperand(address);
    };
    auto list = [&](std::initializer_list<std::pair<WORD, PdAddressOperand>> lines)
    {
        PdInstructionList instructions(g_pProject);
        for (const auto& [id, operand] : lines)
        {
            PdInstruction instruction(g_pProject);
            instruction.SetID(id);
            instruction.AddOperand(&operand);
            instructions.Add(instruction);
        }
        return instructions;
    };
    PdPouObjMgr pou(FALSE);
    Pd_ID unit;
    ASSERT_EQ(pou.Insert(PD_IDTYPE_SBR, unit), 0);
    ASSERT_EQ(pou.Insert(unit, 0, 3, PD_LANG_STL), 0);
    const PdInstructionList good = list({{510, bit(AREA_I, 0)}, {532, bit(AREA_Q, 0)}});
    // Two loads and no output: neither editor draws it.
    const PdInstructionList open = list({{510, bit(AREA_I, 0)}, {510, bit(AREA_I, 1)}});
    // The list that cannot be drawn sits between two good ones. A conversion that stopped at the
    // first failure would leave network 2 in its old language, which the expected values below
    // would show.
    ASSERT_EQ(pou.SetInstructions(unit, 0, good), 0);
    ASSERT_EQ(pou.SetInstructions(unit, 1, open), 0);
    ASSERT_EQ(pou.SetInstructions(unit, 2, good), 0);
    for (const LANGUAGE to : {PD_LANG_FBD, PD_LANG_LAD})
    {
        SCOPED_TRACE(to);
        // The log is emptied in each round, so the single event expected below belongs to this
        // conversion and not to the one before.
        LOG_ClearEvents();
        // The call returns 0 although one network stays behind. The log entry is what tells the
        // user about it, so a caller must not read 0 as "all networks converted".
        EXPECT_EQ(g_PouDataMgr.ReverseCompilePou(unit, to), 0);
        const LANGUAGE expected[] = {to, PD_LANG_STL, to};
        for (WORD n = 0; n < 3; ++n)
        {
            LANGUAGE language = PD_LANG_NONE;
            ASSERT_EQ(pou.GetLanguage(unit, n, language), 0);
            EXPECT_EQ(language, expected[n]) << n;
        }
        ASSERT_EQ(Events(), 1);
        char text[EVENT_TEXT_BUFFER_SIZE + 1] = {};
        EVENT_PATH_UNION path;
        LOG_GetEventAt(0, text, &path);
        EXPECT_EQ(path.status, SC_DW_NOT_SHOWABLE);
        // The path type tells which member of the union holds the place. Ladder and block diagram
        // have different types but share the ladFbd member. The network number counts from 0, so 1
        // is the middle network.
        EXPECT_EQ(path.pathType, static_cast<DWORD>(to == PD_LANG_FBD ? EVENT_PATH_FBD : EVENT_PATH_LAD));
        EXPECT_EQ(path.ladFbd.network, 1);
        PdInstructionList kept(g_pProject);
        ASSERT_EQ(pou.GetInstructions(unit, 1, kept), 0);
        EXPECT_EQ(kept.Compare(open), -1);
        // Back to the statement list for the next language.
        ASSERT_EQ(g_PouDataMgr.ReverseCompilePou(unit, PD_LANG_STL), 0);
    }
}

TEST_F(DocumentTest, EditorsMapToTheirLanguages)
{
    // Each editor of the IEC group gives the same language as its counterpart. The last entry is a
    // value outside the six editors, which must give PD_LANG_NONE and not fall back to some real
    // language.
    const std::pair<PROGRAMMING_EDITOR, LANGUAGE> table[] = {{PD_EDITOR_LAD, PD_LANG_LAD},
                                                             {PD_EDITOR_IEC_LD, PD_LANG_LAD},
                                                             {PD_EDITOR_STL, PD_LANG_STL},
                                                             {PD_EDITOR_IEC_STL, PD_LANG_STL},
                                                             {PD_EDITOR_FBD, PD_LANG_FBD},
                                                             {PD_EDITOR_IEC_FBD, PD_LANG_FBD},
                                                             {static_cast<PROGRAMMING_EDITOR>(5), PD_LANG_NONE}};
    for (auto [editor, language] : table)
        EXPECT_EQ(PdEditorLanguage(editor), language) << editor;
}

// ---- Clipboard between two projects ----

TEST_F(DocumentTest, NetworksCopiedInOneProjectPasteIntoAnother)
{
    ASSERT_EQ(g_PouDataMgr.SetTitle(Main(), 1, PdString("Start motor")), 0);
    ASSERT_EQ(g_PouDataMgr.SetTitle(Main(), 2, PdString("Stop motor")), 0);
    ASSERT_EQ(g_PouDataMgr.Copy(Main(), 1, 2), 0);
    WORD second = 0;
    // Opening a project and working in it are separate steps. After Use(second), the managers and
    // helpers such as Main() refer to the second project, while the clipboard keeps what was
    // copied in the first.
    ASSERT_EQ(NewProject(second), 0);
    Use(second);
    EXPECT_EQ(Networks(Main()), 25);
    int bAvailable = 0;
    EDT_CLIP_TYPE type = 0;
    ASSERT_EQ(g_PouDataMgr.IsPasteAvailable(bAvailable, type, nullptr), 0);
    EXPECT_EQ(bAvailable, 1);
    EXPECT_EQ(type, EDT_CLIP_NETWORK);
    // Replaces the one selected network 3.
    ASSERT_EQ(g_PouDataMgr.Paste(Main(), 3, 1), 0);
    // The last argument of Paste is the number of selected networks to replace: 25 - 1 + 2 = 26,
    // and the pasted pair stands at 3 and 4 in its copied order.
    EXPECT_EQ(Networks(Main()), 26);
    EXPECT_EQ(Title(Main(), 3), CString("Start motor"));
    EXPECT_EQ(Title(Main(), 4), CString("Stop motor"));
    EXPECT_GT(m_Compiler.m_nConversions, 0);
    // One undo takes the whole paste back.
    EDT_PATH path;
    path.id = Main();
    EDT_UNDO_EVENT event = 0;
    ASSERT_EQ(g_PouDataMgr.Undo(path, event), 0);
    EXPECT_EQ(Networks(Main()), 25);
    // Back in the first project, the copied networks must be as they were: neither the paste nor
    // its undo in the other project may reach them.
    Use(m_nFirst);
    EXPECT_EQ(Title(Main(), 1), CString("Start motor"));
}

// Networks with cells and instructions in every state their storage can be in (as built,
// read from their records, put back by an undo) copy, paste, cut and undo as built ones do:
// after each step every network of both units stores the same bytes as it does when the
// networks were built. A network read from its record keeps its instructions' index and its
// cells' tree beside them in one block; the checked tree's address checker reports any use of
// that block after it went.
TEST_F(DocumentTest, NetworksInEveryStateOfTheirStorageCopyPasteAndUndoAsBuiltOnes)
{
    // Fills one network of the main program so that its contents depend on the arguments alone.
    // This lets the same project be built again for each state and compared byte by byte.
    const auto fillNetwork = [](WORD network, int cells, int instructions, const char* comment)
    {
        PdNetwork& net = PdPouObjMgr::Network(Main(), network);
        // The cast is used only when QueryBase returns a pointer. For a network without cells this
        // part is skipped, and just the instructions and the comment are set.
        if (auto* pCells = static_cast<PdCellNetwork*>(net.QueryBase(g_pdCellNetworkID)))
        {
            pCells->RemoveElements();
            for (int c = 0; c < cells; ++c)
            {
                PdCellElement cell;
                cell.SetInstId(static_cast<WORD>(1 + c % 2));
                cell.SetGraphicType(c % 2 == 0 ? CONTACT : COIL);
                // Cells are laid out four to a row, with contacts in even and coils in odd
                // columns. Nine cells fill rows 0 and 1 and put the last one, c = 8, at row 2,
                // column 0.
                pCells->GetElements().InsertAt(static_cast<WORD>(c / 4), static_cast<WORD>(c % 4), &cell);
            }
        }
        PdInstructionList list;
        for (int i = 0; i < instructions; ++i)
        {
            PdInstruction instruction;
            // The numbers repeat from 500 to 506, so 70 instructions make ten full rounds and the
            // last one, i = 69, is 506.
            instruction.SetID(static_cast<WORD>(500 + i % 7));
            list.Add(instruction);
        }
        net.ReplaceCompInsts(list);
        net.SetComment(PdString(comment));
    };
    // The stored record of every network of both units, in order.
    const auto records = []()
    {
        std::vector<std::vector<BYTE>> out;
        for (const Pd_ID& unit : {Main(), Sbr()})
        {
            for (WORD n = 0; n < Networks(unit); ++n)
            {
                CCompMemFile file;
                PdPouObjMgr::Network(unit, n).Store(file);
                std::vector<BYTE> bytes(file.GetLength());
                // Storing leaves the position at the end of the file, so it must go back to the
                // start before the bytes are read.
                file.SeekToBegin();
                file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
                out.push_back(std::move(bytes));
            }
        }
        return out;
    };
    const auto undo = [](const Pd_ID& unit)
    {
        EDT_PATH path;
        path.id = unit;
        EDT_UNDO_EVENT event = 0;
        return g_PouDataMgr.Undo(path, event);
    };
    struct State
    {
        const char* what;
        std::function<void()> make;
    };
    // The state "as built" must stay first: its results become the reference that the other states
    // are compared with.
    const std::vector<State> states = {
        {"as built", [] {}},
        {"read from their records",
         []
         {
             for (WORD n = 0; n < 4; ++n)
             {
                 // The network is stored and then read back into the same object, so its contents
                 // stay equal while its storage becomes that of a network read from a file.
                 PdNetwork& net = PdPouObjMgr::Network(Main(), n);
                 CCompMemFile file;
                 net.Store(file);
                 file.SeekToBegin();
                 net.Retrieve(file);
             }
         }},
        {"put back by an undo",
         [&undo]
         {
             ASSERT_EQ(g_PouDataMgr.Delete(Main(), 0, 4, true), 0);
             ASSERT_EQ(undo(Main()), 0);
         }},
    };
    std::vector<std::vector<std::vector<BYTE>>> asBuilt;
    for (const State& state : states)
    {
        SCOPED_TRACE(state.what);
        // Each state in a project of its own, filled alike.
        WORD handle = 0;
        ASSERT_EQ(NewProject(handle), 0);
        Use(handle);
        // The fills cover the different mixes: network 0 has cells and instructions, 1 has many
        // instructions and a long comment but no cells, 2 has cells alone, and 3 has one of each
        // with a short comment.
        fillNetwork(0, 3, 4, "");
        fillNetwork(1, 0, 70, "a comment long enough to take memory of its own");
        fillNetwork(2, 9, 0, "");
        fillNetwork(3, 1, 1, "short");
        const std::vector<std::vector<BYTE>> filled = records();
        state.make();
        std::vector<std::vector<std::vector<BYTE>>> steps;
        steps.push_back(records());
        // Bringing the networks into a state may change how they are held in memory but not what
        // they store.
        EXPECT_EQ(steps.back(), filled);
        // Copied and pasted in front of the subroutine's networks, then undone.
        ASSERT_EQ(g_PouDataMgr.Copy(Main(), 0, 4), 0);
        // With no network selected, the paste inserts and replaces nothing: the subroutine goes
        // from 10 to 14 networks, and the undo has to take all four out again.
        ASSERT_EQ(g_PouDataMgr.Paste(Sbr(), 0, 0), 0);
        steps.push_back(records());
        ASSERT_EQ(undo(Sbr()), 0);
        steps.push_back(records());
        EXPECT_EQ(steps.back(), filled);
        // Cut out of the main program, pasted back in its place, and both undone.
        ASSERT_EQ(g_PouDataMgr.Cut(Main(), 1, 2), 0);
        steps.push_back(records());
        ASSERT_EQ(g_PouDataMgr.Paste(Main(), 1, 0), 0);
        steps.push_back(records());
        // The undos run backwards through the two edits. The first takes the paste back, which
        // leaves the main program at 23 networks, and the second takes the cut back and returns it
        // to 25.
        ASSERT_EQ(undo(Main()), 0);
        steps.push_back(records());
        ASSERT_EQ(undo(Main()), 0);
        steps.push_back(records());
        EXPECT_EQ(steps.back(), filled);
        if (asBuilt.empty())
            asBuilt = steps;
        // Each state records seven steps in the same order, and a failed ASSERT leaves the test
        // before this loop, so the index is valid in both lists. In the first round the steps are
        // compared with their own copy. A new step has to be added for all states alike.
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(steps[i], asBuilt[i]) << "step " << i;
    }
}

// A pasted unit keeps its id and its name where they are free in the target project. The two are
// decided separately, so a unit can get a new id and still keep its name.
TEST_F(DocumentTest, UnitCopiedInOneProjectPastesIntoAnotherAndIsRenamedOnAClash)
{
    ASSERT_EQ(g_PouDataMgr.SetName(Sbr(), PdString("Motor")), 0);
    ASSERT_EQ(g_PouDataMgr.SetTitle(Sbr(), 0, PdString("Motor logic")), 0);
    ASSERT_EQ(g_PouDataMgr.Copy(Sbr()), 0);
    WORD second = 0;
    ASSERT_EQ(NewProject(second), 0);
    Use(second);
    // The id SBR 0 is taken there: the pasted unit gets a new id, and keeps its free name.
    Pd_ID pasted;
    ASSERT_EQ(g_PouDataMgr.Paste(pasted), 0);
    EXPECT_EQ(pasted.type, PD_IDTYPE_SBR);
    EXPECT_NE(pasted.offset, 0);
    EXPECT_EQ(UnitName(pasted), CString("Motor"));
    EXPECT_EQ(Title(pasted, 0), CString("Motor logic"));
    EXPECT_EQ(Networks(pasted), 10);
    WORD rows = 0;
    ASSERT_EQ(g_VarDataMgr.GetNumberRows(pasted, rows), 0);
    // The local variable table travels with the unit, so its five default rows must be there under
    // the new id as well.
    EXPECT_GE(rows, 5);

    // Pasted again, the name is taken too: the unit takes the new unit's default name.
    Pd_ID again;
    ASSERT_EQ(g_PouDataMgr.Paste(again), 0);
    EXPECT_NE(again.offset, pasted.offset);
    EXPECT_NE(UnitName(again), CString("Motor"));
    WORD count = 0;
    ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, count), 0);
    // The project's own subroutine and the two pasted ones make three.
    EXPECT_EQ(count, 3);

    // A free id is kept exactly.
    ASSERT_EQ(g_PouDataMgr.Delete(Sbr()), 0);
    Pd_ID exact;
    ASSERT_EQ(g_PouDataMgr.Paste(exact), 0);
    EXPECT_EQ(exact.offset, 0);
}

// Registering a name again gives the same number, which is what lets the test compare formats by
// registering them here. The main program shares the interrupt's format, while subroutines have
// their own.
TEST_F(DocumentTest, ClipFormatsAreStableAndUnitsMapToTheirFormat)
{
    PdPouDataMgr::RegisterClipboardFormats();
    const WORD sbr = PdPouDataMgr::GetClipFormat(Sbr());
    EXPECT_EQ(PdPouDataMgr::GetClipFormat(Pd_ID(PD_IDTYPE_INT, 0, 1, GUID_NULL)), PdRegisterClipFormat("Pd POU_INT"));
    EXPECT_EQ(PdPouDataMgr::GetClipFormat(Main()), PdRegisterClipFormat("Pd POU_INT"));
    EXPECT_EQ(sbr, PdRegisterClipFormat("Pd POU_SBR"));
    EXPECT_NE(sbr, PdRegisterClipFormat("Pd POU_INT"));
}

TEST_F(DocumentTest, ChartsTablesAndPagesPasteIntoAnotherProjectUnderNewNamesOnAClash)
{
    Pd_ID chart;
    ASSERT_EQ(g_ChtDataMgr.GetId(4002, 0, chart), 0);
    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, table), 0);
    Pd_ID page;
    ASSERT_EQ(g_DBDataMgr.GetId(5001, 0, page), 0);
    WORD second = 0;
    ASSERT_EQ(NewProject(second), 0);

    // The project is chosen before each copy and each paste, because the managers work on the
    // project in use. The ids were read from the first project before the second was opened.
    Use(m_nFirst);
    ASSERT_EQ(g_ChtDataMgr.Copy(chart), 0);
    Use(second);
    Pd_ID pastedChart;
    ASSERT_EQ(g_ChtDataMgr.Paste(pastedChart), 0);
    EXPECT_NE(pastedChart.offset, chart.offset);
    CString name;
    ASSERT_EQ(g_ChtDataMgr.GetName(pastedChart, name), 0);
    // The second project already has its own CHT1, so the pasted chart takes the next free default
    // name. The symbol table below goes from USR1 to USR2 in the same way.
    EXPECT_EQ(name, CString("CHT2"));
    WORD rows = 0;
    ASSERT_EQ(g_ChtDataMgr.GetNumberRows(pastedChart, rows), 0);
    EXPECT_EQ(rows, 5);

    Use(m_nFirst);
    ASSERT_EQ(g_SymDataMgr.Copy(table), 0);
    Use(second);
    Pd_ID pastedTable;
    ASSERT_EQ(g_SymDataMgr.Paste(pastedTable), 0);
    EXPECT_NE(pastedTable.offset, table.offset);
    ASSERT_EQ(g_SymDataMgr.GetName(pastedTable, name), 0);
    EXPECT_EQ(name, CString("USR2"));

    Use(m_nFirst);
    ASSERT_EQ(g_DBDataMgr.Copy(page), 0);
    Use(second);
    Pd_ID pastedPage;
    ASSERT_EQ(g_DBDataMgr.Paste(pastedPage), 0);
    WORD count = 0;
    ASSERT_EQ(g_DBDataMgr.GetCount(5001, count), 0);
    // The target project's own default page and the pasted one make two, and the pasted page has
    // the six lines of a default page.
    EXPECT_EQ(count, 2);
    int lines = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(pastedPage, lines), 0);
    EXPECT_EQ(lines, 6);
}

// ---- Mended faults ----

TEST_F(DocumentTest, CutDeletesNothingWhenTheClipboardRefusesTheData)
{
    // A cut has to put its data on the clipboard first and delete only after the clipboard has
    // accepted it. In the other order, a refusal would lose the data. This is checked for
    // networks, a whole unit and a chart.
    m_Clipboard.m_bRefuse = true;
    EXPECT_LT(g_PouDataMgr.Cut(Main(), 0, 2), 0);
    EXPECT_EQ(Networks(Main()), 25);
    EXPECT_LT(g_PouDataMgr.Cut(Sbr()), 0);
    WORD count = 0;
    ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, count), 0);
    EXPECT_EQ(count, 1);
    Pd_ID chart;
    ASSERT_EQ(g_ChtDataMgr.GetId(4002, 0, chart), 0);
    EXPECT_LT(g_ChtDataMgr.Cut(chart), 0);
    ASSERT_EQ(g_ChtDataMgr.GetCount(4002, count), 0);
    EXPECT_EQ(count, 1);

    // While program status is shown the networks stay too.
    m_Clipboard.m_bRefuse = false;
    g_PouDataMgr.TurnStatusOn();
    EXPECT_EQ(g_PouDataMgr.Cut(Main(), 0, 2), SC_LAD_STATUS_ON);
    EXPECT_EQ(g_PouDataMgr.Paste(Main(), 0, 0), SC_LAD_STATUS_ON);
    g_PouDataMgr.TurnStatusOff();
    EXPECT_EQ(Networks(Main()), 25);
    ASSERT_EQ(g_PouDataMgr.Cut(Main(), 0, 2), 0);
    EXPECT_EQ(Networks(Main()), 23);
}

// Builds a network envelope by hand: one byte for the kind, two for the count, four for the
// unpacked length, then the compressed body. The length is a separate argument so that a test can
// announce one that does not match the body.
std::vector<BYTE> Envelope(BYTE kind, WORD count, DWORD rawLength, const std::vector<BYTE>& body)
{
    // Both numbers are written with the lowest byte first: count 2 gives 02 00, and a length of
    // 0x0102 gives 02 01 00 00.
    std::vector<BYTE> out = {kind, static_cast<BYTE>(count), static_cast<BYTE>(count >> 8)};
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(rawLength >> (8 * i)));
    // compressBound gives the largest size the result can have. compress then stores the real size
    // in length, and only that many bytes are copied below, so no unused bytes follow the body.
    uLongf length = compressBound(static_cast<uLong>(body.size()));
    std::vector<BYTE> packed(length);
    compress(packed.data(), &length, body.data(), static_cast<uLong>(body.size()));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(length));
    return out;
}

TEST_F(DocumentTest, BadNetworkEnvelopesFailThePasteAndChangeNothing)
{
    ASSERT_EQ(g_PouDataMgr.Copy(Main(), 0, 1), 0);
    const std::vector<BYTE> good = m_Clipboard.m_Formats["Pd NETWORK"];
    std::vector<BYTE> body;
    BYTE kind = 0;
    WORD count = 0;
    // The body is taken from a real copy, so most of the cases below differ from a good envelope
    // in one point and fail for that reason.
    ASSERT_EQ(PdDocClipboard::UnwrapNetworks(good, kind, count, body), 0);

    std::vector<BYTE> badLanguage = body;
    badLanguage[2] = 99; // the first network's language
    const std::vector<std::vector<BYTE>> cases = {
        Envelope(1, 1, static_cast<DWORD>(body.size() + 1), body), // announced length too long
        Envelope(1, 1, static_cast<DWORD>(body.size() - 1), body), // announced length too short
        Envelope(1, 1, PdDocClipboard::MaxRawLength + 1, body),    // above the cap
        Envelope(1, 2, static_cast<DWORD>(body.size()), body),     // more networks than the body
        Envelope(1, 1, static_cast<DWORD>(badLanguage.size()), badLanguage),
        std::vector<BYTE>(good.begin(), good.begin() + 5), // a cut header
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        m_Clipboard.SetData("Pd NETWORK", cases[i]);
        // One network is selected for replacement. The whole envelope has to be checked before
        // that network is removed, or a failed paste would leave 24 networks and lose the title.
        EXPECT_LT(g_PouDataMgr.Paste(Main(), 0, 1), 0) << i;
        EXPECT_EQ(Networks(Main()), 25) << i;
        EXPECT_EQ(Title(Main(), 0), CString("Network title")) << i;
    }
}

// The bad data reaches different depths: some envelopes are well formed around a body that cannot
// be read, one is three bytes long, and one names the wrong kind of object. The failure has to
// come back to the caller in each case.
TEST_F(DocumentTest, APasteThatFailsReturnsItsFailure)
{
    // A unit body that does not read.
    m_Clipboard.SetData("Pd POU_SBR", PdDocClipboard::WrapDocument(PdDocClipboard::PackId(Sbr()), {1, 2, 3}));
    Pd_ID id;
    EXPECT_LT(g_PouDataMgr.Paste(id), 0);
    m_Clipboard.SetData("Pd CHT TABLE ALL", PdDocClipboard::WrapDocument(0x0FA00000, {2, 0}));
    EXPECT_LT(g_ChtDataMgr.Paste(id), 0);
    m_Clipboard.SetData("Pd DB", {0, 0, 0});
    EXPECT_LT(g_DBDataMgr.Paste(id), 0);
    // A unit envelope that names a kind of object other than its format's.
    m_Clipboard.SetData("Pd POU_SBR", PdDocClipboard::WrapDocument(0x0FA00000, {}));
    EXPECT_EQ(g_PouDataMgr.Paste(id), SC_DW_CLIPBOARD_EMPTY);
    WORD count = 0;
    ASSERT_EQ(g_PouDataMgr.GetCount(1003, count), 0);
    // These are the main program, the subroutine and the interrupt of a new project, so no failed
    // paste has left a partly built unit behind.
    EXPECT_EQ(count, 3);
}

TEST_F(DocumentTest, PasswordsNeverReachTheClipboard)
{
    ASSERT_EQ(g_PouDataMgr.SetProtection(Sbr(), 16, CString("abcd")), 0);
    // The clipboard is emptied first, so that finding it empty after the refusal proves that the
    // copy wrote nothing.
    m_Clipboard.m_Formats.clear();
    EXPECT_EQ(g_PouDataMgr.Copy(Sbr()), SC_DW_BAD_PASSWORD);
    EXPECT_TRUE(m_Clipboard.m_Formats.empty());
    // Once the unit is authorised it holds no password and copies.
    EXPECT_EQ(g_PouDataMgr.Authorize(Sbr(), CString("abcx")), SC_DW_BAD_PASSWORD);
    // The password was set as "abcd". "abcdef" is accepted because its first four characters
    // match, while "abcx" above differs in the fourth.
    ASSERT_EQ(g_PouDataMgr.Authorize(Sbr(), CString("abcdef")), 0);
    Pd_PROTECTION level = 0;
    ASSERT_EQ(g_PouDataMgr.GetProtection(Sbr(), level), 0);
    // The level was set as 16, which is 0x10, and reads as 1 once the unit is authorised. The data
    // page below shows the same with 512, which is 0x200 and becomes 2.
    EXPECT_EQ(level, 1u);
    EXPECT_EQ(g_PouDataMgr.Copy(Sbr()), 0);

    // A unit that cannot be read gives none of its networks away and takes no bookmark.
    ASSERT_EQ(g_PouDataMgr.SetProtection(Sbr(), 0x100, CString("abcd")), 0);
    ASSERT_EQ(g_PouDataMgr.GetProtection(Sbr(), level), 0);
    // The lowest four bits stay 0 until the password has been given. The refusals below are tested
    // in this state.
    ASSERT_EQ(level & 0xF, 0u);
    m_Clipboard.m_Formats.clear();
    EXPECT_EQ(g_PouDataMgr.Copy(Sbr(), 0, 1), SC_DW_BAD_PASSWORD);
    EXPECT_EQ(g_PouDataMgr.Cut(Sbr(), 0, 1), SC_DW_BAD_PASSWORD);
    EXPECT_TRUE(m_Clipboard.m_Formats.empty());
    EXPECT_EQ(g_PouDataMgr.SetBookmark(Sbr(), 0, 1), SC_DW_BAD_PASSWORD);
    // The 1 set beforehand must be overwritten with 0, which shows that the refused bookmark was
    // not stored even though the call asked for it.
    int marked = 1;
    ASSERT_EQ(g_PouDataMgr.GetBookmark(Sbr(), 0, marked), 0);
    EXPECT_EQ(marked, 0);
    ASSERT_EQ(g_PouDataMgr.Authorize(Sbr(), CString("abcd")), 0);
    EXPECT_EQ(g_PouDataMgr.Copy(Sbr(), 0, 1), 0);

    // A data page alike; a two-character password is padded and accepted again.
    Pd_ID page;
    ASSERT_EQ(g_DBDataMgr.GetId(5001, 0, page), 0);
    ASSERT_EQ(g_DBDataMgr.SetProtection(page, 512, CString("ab")), 0);
    m_Clipboard.m_Formats.clear();
    EXPECT_EQ(g_DBDataMgr.Copy(page), SC_DW_BAD_PASSWORD);
    EXPECT_TRUE(m_Clipboard.m_Formats.empty());
    // "ab" is padded when it is stored, so "abc" differs from it in the third character and is
    // refused.
    EXPECT_EQ(g_DBDataMgr.Authorize(page, CString("abc")), SC_DW_BAD_PASSWORD);
    ASSERT_EQ(g_DBDataMgr.Authorize(page, CString("ab")), 0);
    ASSERT_EQ(g_DBDataMgr.GetProtection(page, level), 0);
    EXPECT_EQ(level, 2u);
    EXPECT_EQ(g_DBDataMgr.Copy(page), 0);
}

TEST_F(DocumentTest, MemoryFilesReachTheSameClipboardByFormatId)
{
    const WORD format = PdRegisterClipFormat("Pd DB");
    CCompMemFile out;
    out.WriteWord(0x1234);
    out.SeekToBegin();
    // The memory file's clipboard calls return 1 for success and 0 for failure, so their results
    // must not be checked like those of the managers.
    ASSERT_EQ(out.WriteToClipboard(format), 1);
    // The word is stored with its low byte first. The data is found under the format's name
    // although it was written by number, so both ways lead to the same clipboard entry.
    EXPECT_EQ(m_Clipboard.m_Formats["Pd DB"], (std::vector<BYTE>{0x34, 0x12}));
    CCompMemFile in;
    ASSERT_EQ(in.ReadFromClipboard(format), 1);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    // An id never registered is no format.
    EXPECT_EQ(in.ReadFromClipboard(0xBFFF), 0);
    m_Clipboard.m_bRefuse = true;
    out.SeekToBegin();
    EXPECT_EQ(out.WriteToClipboard(format), 0);
}

// The desktop's clipboard as the program hands it over: the managers' copies reach it and
// their pastes come from it, its refusal fails the cut, and taking it away puts back the
// clipboard installed before it, but not over one that took its place since.
class DesktopBoard final : public IPdDesktopClipboard
{
public:
    bool IsFormatAvailable(const char* format) const override { return m_Formats.count(format) != 0; }
    bool GetData(const char* format, std::vector<BYTE>& data) const override
    {
        // A missing format returns false and leaves the caller's data as it was.
        auto it = m_Formats.find(format);
        if (it == m_Formats.end())
            return false;
        data = it->second;
        return true;
    }
    bool SetFormats(const PdClipFormats& formats) override
    {
        // The attempt is counted before a refusal is considered, so m_nChanges includes refused
        // calls. A refusal keeps the old contents, while an accepted call replaces all formats at
        // once.
        ++m_nChanges;
        if (m_bRefuse)
            return false;
        m_Formats.clear();
        for (const auto& [name, bytes] : formats)
            m_Formats[name] = bytes;
        return true;
    }
    std::map<std::string, std::vector<BYTE>> m_Formats;
    bool m_bRefuse = false;
    int m_nChanges = 0;
};

TEST_F(DocumentTest, TheDesktopClipboardCarriesCopiesAndItsRemovalPutsTheOldOneBack)
{
    DesktopBoard desktop;
    PdSetDesktopClipboard(&desktop);
    ASSERT_NE(PdGetClipboard(), &m_Clipboard);
    ASSERT_EQ(g_PouDataMgr.SetTitle(Main(), 1, PdString("Start motor")), 0);
    ASSERT_EQ(g_PouDataMgr.Copy(Main(), 1, 1), 0);
    // One copy must reach the desktop as one change with all its formats. Each SetFormats call
    // replaces the contents, so formats sent one by one would wipe each other out.
    EXPECT_EQ(desktop.m_nChanges, 1);
    EXPECT_EQ(desktop.m_Formats.count(PD_CF_NETWORK), 1u);
    EXPECT_TRUE(m_Clipboard.m_Formats.empty()) << "the fixture's clipboard is out of play";
    ASSERT_EQ(g_PouDataMgr.Paste(Main(), 3, 0), 0);
    EXPECT_EQ(Networks(Main()), 26);
    EXPECT_EQ(Title(Main(), 3), CString("Start motor"));

    desktop.m_bRefuse = true;
    EXPECT_LT(g_PouDataMgr.Cut(Main(), 0, 2), 0);
    EXPECT_EQ(Networks(Main()), 26);

    // Handed over again it stays the one; taken away, the fixture's clipboard is back.
    PdSetDesktopClipboard(&desktop);
    PdSetDesktopClipboard(nullptr);
    EXPECT_EQ(PdGetClipboard(), &m_Clipboard);
    // Taking the desktop's clipboard away a second time must change nothing, since none is
    // installed any more.
    PdSetDesktopClipboard(nullptr);
    EXPECT_EQ(PdGetClipboard(), &m_Clipboard);

    // A clipboard installed over the desktop's stays when the desktop's is taken away.
    doctest::SharedClipboard other;
    PdSetDesktopClipboard(&desktop);
    PdSetClipboard(&other);
    PdSetDesktopClipboard(nullptr);
    EXPECT_EQ(PdGetClipboard(), &other);
    // Both desktop and other are local to this test, so the fixture's clipboard is put back before
    // they go out of scope and the installed pointer would dangle.
    PdSetClipboard(&m_Clipboard);
}

TEST(DocClipboardEnvelope, RoundTripsAndRejectsWhatDoesNotMatch)
{
    const std::vector<BYTE> body = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The packed id holds the type in its upper half and the number in its lower half: 0x03E9 is
    // 1001 and 0x0002 is 2, as the checks on UnpackId show.
    const std::vector<BYTE> envelope = PdDocClipboard::WrapDocument(0x03E90002, body);
    EXPECT_EQ(envelope[0], 0);
    DWORD packed = 0;
    std::vector<BYTE> back;
    ASSERT_EQ(PdDocClipboard::UnwrapDocument(envelope, packed, back), 0);
    EXPECT_EQ(packed, 0x03E90002u);
    EXPECT_EQ(back, body);
    const Pd_ID id = PdDocClipboard::UnpackId(packed);
    EXPECT_EQ(id.type, 1001);
    EXPECT_EQ(id.offset, 2);
    // The protection is not part of the packed value and is set from the type while unpacking:
    // 0x0BB9 is type 3001 and gives 8, 0x0BBA is type 3002 and gives 2.
    EXPECT_EQ(PdDocClipboard::UnpackId(0x0BB90000).protection, 8u);
    EXPECT_EQ(PdDocClipboard::UnpackId(0x0BBA0000).protection, 2u);

    // An empty body still wraps and unwraps.
    ASSERT_EQ(PdDocClipboard::UnwrapDocument(PdDocClipboard::WrapDocument(1, {}), packed, back), 0);
    EXPECT_TRUE(back.empty());
    // Two bytes are missing at the end, so the compressed body is incomplete. The second case
    // keeps just the first eight bytes. Both must give the same code and not a partly filled body.
    std::vector<BYTE> truncated(envelope.begin(), envelope.end() - 2);
    EXPECT_EQ(PdDocClipboard::UnwrapDocument(truncated, packed, back), SC_DW_CLIPBOARD_EMPTY);
    std::vector<BYTE> header(envelope.begin(), envelope.begin() + 8);
    EXPECT_EQ(PdDocClipboard::UnwrapDocument(header, packed, back), SC_DW_CLIPBOARD_EMPTY);
}

} // namespace
