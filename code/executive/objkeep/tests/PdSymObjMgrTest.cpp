// Tests of the symbol table object manager: table limits, look-ups, and symbol table files.
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/PdGlbTable.h>
#include <Sysbase/PdSymTableFile.h>

#include "ObjkeepFixture.h"

#include <testing/TempDir.h>

#include <fstream>

namespace
{

using objkeeptest::ObjkeepTest;
using objkeeptest::Symbol;

class PdSymObjMgrTest : public ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        ASSERT_EQ(m_Sym.InsertAt(m_Id), 0);
        ASSERT_EQ(m_Sym.SetName(m_Id, "Plant"), 0);
        ASSERT_EQ(m_Sym.InsertRow(m_Id, 0, Symbol("Motor", "main drive")), 0);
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
    const PdGlbTable exported(*pTable);
    const std::vector<BYTE> before = Stored();

    // Change the table, then import the file over it.
    ASSERT_EQ(m_Sym.DeleteRow(m_Id, 0), 0);
    ASSERT_EQ(m_Sym.SetName(m_Id, "Other"), 0);
    ASSERT_EQ(m_Sym.LoadSymbolTable(m_Id, path), 0);
    ASSERT_EQ(m_Sym.GetSymTable(m_Id, pTable), 0);
    EXPECT_TRUE(*pTable == exported);
    EXPECT_EQ(Stored(), before);
}

TEST_F(PdSymObjMgrTest, AMalformedSymbolFileIsRefusedAndChangesNothing)
{
    const CString path = (m_Dir.Path() / "plant.sym").string().c_str();
    ASSERT_EQ(m_Sym.SaveSymbolTable(m_Id, path), 0);
    std::vector<char> good;
    {
        std::ifstream in(path.GetString(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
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
        std::vector<char> bad = good;
        if (c.m_Truncate != 0)
            bad.resize(c.m_Truncate);
        else
            bad[c.m_Offset] = static_cast<char>(bad[c.m_Offset] ^ c.m_Byte);
        const CString badPath = (m_Dir.Path() / "bad.sym").string().c_str();
        {
            std::ofstream out(badPath.GetString(), std::ios::binary | std::ios::trunc);
            out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
        }
        EXPECT_EQ(m_Sym.LoadSymbolTable(m_Id, badPath), c.m_Expected);
        EXPECT_EQ(Stored(), before);
    }
    EXPECT_EQ(m_Sym.LoadSymbolTable(m_Id, (m_Dir.Path() / "missing.sym").string().c_str()),
              SC_OBJ_SYMBOL_FILE_FAILED);
    EXPECT_EQ(m_Sym.SaveSymbolTable(Pd_ID(PD_IDTYPE_SYM_LAST, 9, 1, GUID_NULL), path),
              SC_OBJ_NO_SYM_TABLE);
    EXPECT_EQ(Stored(), before);
}

TEST_F(PdSymObjMgrTest, TableTypesProtectionAndLimits)
{
    const struct
    {
        Pd_IDType m_Type;
        Pd_PROTECTION m_Protection;
    } cases[] = {
        {PD_IDTYPE_SYM_FIRST, 0x001}, {PD_IDTYPE_SYM_POU, 0x080}, {PD_IDTYPE_SYM_LIB, 0x002}};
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
    int dup = 0;
    ASSERT_EQ(m_Sym.IsNameDup(m_Id, 1, "MOTOR", dup), 0);
    EXPECT_EQ(dup, 1);
    ASSERT_EQ(m_Sym.IsNameDup(m_Id, 0, "Motor", dup), 0);
    EXPECT_EQ(dup, 0);
    WORD rows = 0;
    ASSERT_EQ(m_Sym.GetNumRows(m_Id, rows), 0);
    EXPECT_EQ(rows, 2);
    PdGlobal row;
    EXPECT_EQ(m_Sym.GetRow(m_Id, 2, row), SC_OBJ_ROW_FAILED);
}

} // namespace
