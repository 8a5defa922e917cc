// Tests of the symbol table object manager: table limits, look-ups, and symbol table files.
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdSymTableFile.h>

#include <testing/ObjkeepFixture.h>

#include <testing/TempDir.h>

#include <fstream>
#include <functional>

namespace
{

using objkeeptest::ObjkeepTest;
using objkeeptest::Symbol;

// Drives a symbol table manager over one small table and checks both the status it returns and the
// state it leaves behind. SetUp creates that table under a known id, so each test starts with
// Motor in row 0 and Pump in row 1. Tests of refused calls take the stored bytes with Stored()
// beforehand and compare them afterwards, so a half-done change shows up even when the status is
// right. Files are written below a temporary directory that belongs to the fixture. The last test
// adds a unit manager, because the symbols a look-up may see depend on the unit that asks.
class PdSymObjMgrTest : public ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        ASSERT_EQ(m_Sym.InsertAt(m_Id), 0);
        ASSERT_EQ(m_Sym.SetName(m_Id, "Plant"), 0);
        ASSERT_EQ(m_Sym.InsertRow(m_Id, 0, Symbol("Motor", "main drive")), 0);
        // The comment holds bytes above 0x7F, so a save and load also has to keep text outside
        // ASCII. The hex escape ends before the t, which is no hex digit, giving three characters.
        ASSERT_EQ(m_Sym.InsertRow(m_Id, 1, Symbol("Pump", "\xE9t\xE9")), 0);
    }

    PdSymObjMgr m_Sym;
    Pd_ID m_Id{PD_IDTYPE_SYM_LAST, 0, PD_PROT_DEFAULT, GUID_NULL};
    zeltest::TempDir m_Dir;
};

TEST_F(PdSymObjMgrTest, ExportThenImportGivesTheSameTable)
{
    const CString path = (m_Dir.Path() / "plant.sym").string().c_str();
    ASSERT_EQ(m_Sym.SaveSymbolTable(m_Id, path), 0);
    PdGlbTable* pTable = nullptr;
    ASSERT_EQ(m_Sym.GetSymTable(m_Id, pTable), 0);
    // A copy of the table as exported. The edits below go to the manager's own table, and pTable
    // is fetched again after the import, so neither can serve as the reference.
    const PdGlbTable exported(*pTable);
    const std::vector<BYTE> before = Stored();

    // Change the table, then import the file over it.
    ASSERT_EQ(m_Sym.DeleteRow(m_Id, 0), 0);
    ASSERT_EQ(m_Sym.SetName(m_Id, "Other"), 0);
    ASSERT_EQ(m_Sym.LoadSymbolTable(m_Id, path), 0);
    ASSERT_EQ(m_Sym.GetSymTable(m_Id, pTable), 0);
    // Both comparisons matter: the first covers what the table holds, the second the whole stored
    // project, name included. Row 0 was deleted and the name changed, so the load has to replace
    // the table's content rather than merge into it.
    EXPECT_TRUE(*pTable == exported);
    EXPECT_EQ(Stored(), before);
}

// Damages a good export in several ways, one per case. A case with a non-zero m_Truncate cuts the
// file to that length; otherwise the byte at m_Offset is combined with m_Byte by exclusive or. As
// m_Byte is non-zero in those cases, the byte is certain to change.
TEST_F(PdSymObjMgrTest, AMalformedSymbolFileIsRefusedAndChangesNothing)
{
    const CString path = (m_Dir.Path() / "plant.sym").string().c_str();
    ASSERT_EQ(m_Sym.SaveSymbolTable(m_Id, path), 0);
    std::vector<char> good;
    {
        std::ifstream in(path.GetString(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The damage has to reach past the header, so the export must have a body at all.
    ASSERT_GT(good.size(), PdSymTableFile::HeaderLength);
    const std::vector<BYTE> before = Stored();

    const struct
    {
        const char* m_Name;
        size_t m_Offset;
        char m_Byte;
        size_t m_Truncate;
        LONG m_Expected;
    } cases[] = {
        {"magic", 0, 'X', 0, SC_PRJ_FILE_CORRUPT},
        {"body byte (CRC)", PdSymTableFile::HeaderLength + 3, 0x55, 0, SC_PRJ_FILE_CORRUPT},
        {"truncated", 0, 0, PdSymTableFile::HeaderLength + 2, SC_PRJ_FILE_CORRUPT},
        {"header only", 0, 0, 10, SC_PRJ_FILE_CORRUPT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // Starts from the good bytes again, so that each case carries a single defect.
        std::vector<char> bad = good;
        if (c.m_Truncate != 0)
            bad.resize(c.m_Truncate);
        else
            bad[c.m_Offset] = static_cast<char>(bad[c.m_Offset] ^ c.m_Byte);
        const CString badPath = (m_Dir.Path() / "bad.sym").string().c_str();
        {
            // The inner block closes the stream, which writes the bytes out before LoadSymbolTable
            // opens the file. The name is reused by all cases, so the file is emptied on opening
            // and no tail of a longer case remains.
            std::ofstream out(badPath.GetString(), std::ios::binary | std::ios::trunc);
            out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
        }
        EXPECT_EQ(m_Sym.LoadSymbolTable(m_Id, badPath), c.m_Expected);
        EXPECT_EQ(Stored(), before);
    }
    // A file that cannot be opened has a status of its own, apart from the one for a file with bad
    // content.
    EXPECT_EQ(m_Sym.LoadSymbolTable(m_Id, (m_Dir.Path() / "missing.sym").string().c_str()), SC_OBJ_SYMBOL_FILE_FAILED);
    // The path is good here and the table id is not, so the refusal comes from the missing table.
    EXPECT_EQ(m_Sym.SaveSymbolTable(Pd_ID(PD_IDTYPE_SYM_LAST, 9, 1, GUID_NULL), path), SC_OBJ_NO_SYM_TABLE);
    EXPECT_EQ(Stored(), before);
}

TEST_F(PdSymObjMgrTest, TableTypesProtectionAndLimits)
{
    // The protection a new table gets without any SetProtection call depends on its type.
    const struct
    {
        Pd_IDType m_Type;
        Pd_PROTECTION m_Protection;
    } cases[] = {{PD_IDTYPE_SYM_FIRST, 0x001}, {PD_IDTYPE_SYM_POU, 0x080}, {PD_IDTYPE_SYM_LIB, 0x002}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Type);
        Pd_ID id;
        ASSERT_EQ(m_Sym.Insert(c.m_Type, id), 0);
        EXPECT_EQ(id.type, c.m_Type);
        Pd_PROTECTION protection = 0;
        ASSERT_EQ(m_Sym.GetProtection(id, protection), 0);
        EXPECT_EQ(protection, c.m_Protection);
    }
    Pd_ID id;
    WORD count = 0;
    ASSERT_EQ(m_Sym.GetCount(PD_IDTYPE_SYM_POU, count), 0);
    // Starts at the count read back, since the loop above has already made a table of this type.
    // The limit of 32 is not one over all tables: by now there are also tables of the first, last
    // and library types, and the insertions up to the 32nd unit table still succeed.
    for (int i = count; i < 32; ++i)
        ASSERT_EQ(m_Sym.Insert(PD_IDTYPE_SYM_POU, id), 0);
    const std::vector<BYTE> full = Stored();
    EXPECT_EQ(m_Sym.Insert(PD_IDTYPE_SYM_POU, id), SC_OBJ_TOO_MANY_SYM_TABLES);
    EXPECT_EQ(m_Sym.Insert(4000, id), SC_OBJ_BAD_SYM_TABLE_TYPE);
    EXPECT_EQ(Stored(), full);
}

TEST_F(PdSymObjMgrTest, LookUpsAndDuplicates)
{
    PdGlobal found;
    ASSERT_EQ(m_Sym.GetSymbol(CString("Pump"), found), 0);
    EXPECT_EQ(found.GetName().m_Text, "Pump");
    EXPECT_EQ(m_Sym.GetSymbol(CString("Nothing"), found), SC_OBJ_SYMBOL_NOT_FOUND);
    // The row passed in is left out of the comparison. "MOTOR" for row 1 clashes with row 0,
    // whatever the case of the letters; "Motor" for row 0 meets only itself and gives 0.
    int dup = 0;
    ASSERT_EQ(m_Sym.IsNameDup(m_Id, 1, "MOTOR", dup), 0);
    EXPECT_EQ(dup, 1);
    ASSERT_EQ(m_Sym.IsNameDup(m_Id, 0, "Motor", dup), 0);
    EXPECT_EQ(dup, 0);
    WORD rows = 0;
    ASSERT_EQ(m_Sym.GetNumRows(m_Id, rows), 0);
    EXPECT_EQ(rows, 2);
    PdGlobal row;
    // Rows count from 0, so with two rows index 2 is the first one refused.
    EXPECT_EQ(m_Sym.GetRow(m_Id, 2, row), SC_OBJ_ROW_FAILED);
}

// Makes a symbol with a byte-sized address, as the address look-ups below need one; the fixture's
// Symbol takes only a name and a comment.
PdGlobal At(const char* name, MEMORY_AREA_MASK area, DWORD offset)
{
    PdGlobal symbol = Symbol(name, "");
    symbol.SetAddress(objkeeptest::Address(area, OPSIZE_BYTE, offset).m_Address);
    return symbol;
}

// Two tables are laid out to overlap. The first-type table holds Level (VB10) and pump (VB12); the
// fixture's table holds Motor, Pump and, added here, Speed (VB10). Thus one name and one address
// occur in both, and the expected table shows which match wins.
TEST_F(PdSymObjMgrTest, FindingRowsAndDuplicates)
{
    const Pd_ID other(PD_IDTYPE_SYM_FIRST, 0, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(m_Sym.InsertAt(other), 0);
    ASSERT_EQ(m_Sym.InsertRow(other, 0, At("Level", AREA_V, 10)), 0);
    ASSERT_EQ(m_Sym.InsertRow(other, 1, At("pump", AREA_V, 12)), 0);
    ASSERT_EQ(m_Sym.InsertRow(m_Id, 2, At("Speed", AREA_V, 10)), 0);
    // A starting value other than the expected 0, so that a call which leaves the argument alone
    // is noticed.
    WORD offset = 9;
    ASSERT_EQ(m_Sym.GetOffset(m_Id, offset, PD_IDTYPE_SYM_LAST), 0);
    EXPECT_EQ(offset, 0);

    const struct
    {
        const char* m_Name;
        // Hides which FindSymbol overload a case calls, so name, address and whole-symbol searches
        // share one loop. The lambdas capture by reference and run inside this test.
        std::function<LONG(Pd_ID&, WORD&)> m_Find;
        LONG m_Status;
        Pd_ID m_Table;
        WORD m_Row;
    } cases[] = {
        // Tables in id order: 3000 before 3003.
        {"name, any case", [&](Pd_ID& t, WORD& r) { return m_Sym.FindSymbol(CString("PUMP"), t, r); }, 0, other, 1},
        {"address",
         [&](Pd_ID& t, WORD& r)
         { return m_Sym.FindSymbol(objkeeptest::Address(AREA_V, OPSIZE_BYTE, 10).m_Address, t, r); },
         0, other, 0},
        {"symbol", [&](Pd_ID& t, WORD& r) { return m_Sym.FindSymbol(At("Speed", AREA_V, 10), t, r); }, 0, m_Id, 2},
        {"no name", [&](Pd_ID& t, WORD& r) { return m_Sym.FindSymbol(CString("Nothing"), t, r); },
         SC_OBJ_SYMBOL_NOT_FOUND, Pd_ID(), 0},
        {"no address",
         [&](Pd_ID& t, WORD& r)
         { return m_Sym.FindSymbol(objkeeptest::Address(AREA_M, OPSIZE_BYTE, 1).m_Address, t, r); },
         SC_OBJ_SYMBOL_NOT_FOUND, Pd_ID(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        Pd_ID table;
        WORD row = 0;
        ASSERT_EQ(c.m_Find(table, row), c.m_Status);
        // After a failed search the table and row are not looked at; the Pd_ID() and 0 in those
        // cases are fillers.
        if (c.m_Status != 0)
            continue;
        EXPECT_EQ(Pd_ID::CompareKeys(table, c.m_Table), 0);
        EXPECT_EQ(row, c.m_Row);
    }

    // Duplicates are sought across tables, not just within the row's own. Starting at -1 shows
    // that the first call really writes its answer.
    int dup = -1;
    ASSERT_EQ(m_Sym.IsRowDupName(m_Id, 1, dup), 0); // "Pump" and "pump"
    EXPECT_EQ(dup, 1);
    ASSERT_EQ(m_Sym.IsRowDupName(m_Id, 0, dup), 0);
    EXPECT_EQ(dup, 0);
    ASSERT_EQ(m_Sym.IsRowDupAddr(m_Id, 2, dup), 0); // VB10 twice
    EXPECT_EQ(dup, 1);
    ASSERT_EQ(m_Sym.IsRowDupAddr(other, 1, dup), 0);
    EXPECT_EQ(dup, 0);
    // Motor and Pump both lack an address, and two missing addresses do not count as the same
    // address.
    ASSERT_EQ(m_Sym.IsRowDupAddr(m_Id, 0, dup), 0); // no address
    EXPECT_EQ(dup, 0);
    EXPECT_EQ(m_Sym.IsRowDupName(m_Id, 7, dup), SC_OBJ_ROW_FAILED);
}

// Unlike LoadSymbolTable, which replaces the table, this import adds to it: one row in the target
// plus two from the file gives three, with the file's order kept, so Pump ends in row 2.
TEST_F(PdSymObjMgrTest, ImportAppendsTheFilesRows)
{
    const CString path = (m_Dir.Path() / "plant.sym").string().c_str();
    ASSERT_EQ(m_Sym.SaveSymbolTable(m_Id, path), 0);
    const Pd_ID target(PD_IDTYPE_SYM_FIRST, 0, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(m_Sym.InsertAt(target), 0);
    ASSERT_EQ(m_Sym.InsertRow(target, 0, Symbol("First", "")), 0);
    ASSERT_EQ(m_Sym.ImportBinarySymTable(path, target), 0);
    WORD rows = 0;
    ASSERT_EQ(m_Sym.GetNumRows(target, rows), 0);
    ASSERT_EQ(rows, 3);
    PdGlobal row;
    ASSERT_EQ(m_Sym.GetRow(target, 2, row), 0);
    EXPECT_EQ(row.GetName().m_Text, CString("Pump"));
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(m_Sym.ImportBinarySymTable((m_Dir.Path() / "none.sym").string().c_str(), target),
              SC_OBJ_SYMBOL_FILE_FAILED);
    // The file is readable this time, so the status must come from the absent target table.
    EXPECT_EQ(m_Sym.ImportBinarySymTable(path, Pd_ID(PD_IDTYPE_SYM_FIRST, 5, 1, GUID_NULL)), SC_OBJ_NO_SYM_TABLE);
    EXPECT_EQ(Stored(), before);
}

TEST_F(PdSymObjMgrTest, LibraryTablesTheirAddressesAndTheUnitsThatSeeThem)
{
    EXCompilerProperties props;
    props.m_strName = "Tools";
    props.m_guid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    PdLibSymbolMap symbols;
    // Entered in reverse name order, so that the sorted table checked below cannot come from the
    // order of entry.
    symbols.SetAt("Tool_B", At("Tool_B", AREA_V, 104));
    symbols.SetAt("Tool_A", At("Tool_A", AREA_V, 100));
    Pd_ID id;
    ASSERT_EQ(m_Sym.AddLibrarySymbolTable(symbols, props, 0, id), 0);
    EXPECT_EQ(id.type, PD_IDTYPE_SYM_LIB);
    // The same library again is refused while the last argument is 0 and accepted when it is 1.
    // The size of 2 checked below shows that the second table takes the place of the first instead
    // of adding rows.
    EXPECT_EQ(m_Sym.AddLibrarySymbolTable(symbols, props, 0), SC_OBJ_EXISTS);
    ASSERT_EQ(m_Sym.AddLibrarySymbolTable(symbols, props, 1), 0);
    PdGlbTable* pTable = nullptr;
    ASSERT_EQ(m_Sym.GetSymTable(props.m_guid, pTable), 0);
    ASSERT_EQ(pTable->GetSize(), 2);
    EXPECT_EQ(pTable->GetName(), CString("Tools"));
    // Name order.
    EXPECT_EQ(static_cast<const PdGlbTable*>(pTable)->GetAt(0)->GetName().m_Text, CString("Tool_A"));

    // The block moves to VB300: both symbols by the same distance.
    ASSERT_EQ(m_Sym.AllocateLibraryAddresses(props.m_guid, objkeeptest::Address(AREA_V, OPSIZE_BYTE, 300).m_Address),
              0);
    // Fetched anew after the move. The lowest symbol, at 100, lands on 300, a distance of 200, so
    // the one at 104 lands on 304 and the gap of 4 stays.
    ASSERT_EQ(m_Sym.GetSymTable(props.m_guid, pTable), 0);
    EXPECT_EQ(static_cast<const PdGlbTable*>(pTable)->GetAt(0)->GetAddress().m_ulOffset, 300U);
    EXPECT_EQ(static_cast<const PdGlbTable*>(pTable)->GetAt(1)->GetAddress().m_ulOffset, 304U);
    EXPECT_EQ(pTable->GetLibOffset(), 300);
    EXPECT_EQ(m_Sym.AllocateLibraryAddresses(GUID{9, 9, 9, {}}, ADDRESS_STRUCT()), SC_OBJ_NO_SYM_TABLE);

    // A unit of the library sees only the library's table; a unit of the project looks in
    // every table (the model's null scope).
    PdPouObjMgr pou;
    Pd_ID own;
    ASSERT_EQ(pou.Insert(PD_IDTYPE_SBR, own), 0);
    // The GUID in the id ties the unit to the library; it is the same one the symbol table was
    // added under.
    const Pd_ID libUnit(PD_IDTYPE_SBR, 40, PD_PROT_DEFAULT, props.m_guid);
    ASSERT_EQ(pou.InsertAt(libUnit), 0);
    PdGlobal found;
    EXPECT_EQ(m_Sym.GetSymbol(CString("Tool_A"), found, libUnit), 0);
    EXPECT_EQ(m_Sym.GetSymbol(CString("Pump"), found, libUnit), SC_OBJ_SYMBOL_NOT_FOUND);
    EXPECT_EQ(m_Sym.GetSymbol(CString("Pump"), found, own), 0);
    EXPECT_EQ(m_Sym.GetSymbol(objkeeptest::Address(AREA_V, OPSIZE_BYTE, 304).m_Address, found, libUnit), 0);
    EXPECT_EQ(found.GetName().m_Text, CString("Tool_B"));
    // An unknown unit is reported as such, not as a missing symbol, although Pump does exist.
    EXPECT_EQ(m_Sym.GetSymbol(CString("Pump"), found, Pd_ID(PD_IDTYPE_SBR, 77, 1, GUID_NULL)), SC_OBJ_NO_POU);
}

} // namespace
