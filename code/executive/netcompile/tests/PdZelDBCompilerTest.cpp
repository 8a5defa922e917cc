// The data block compiler: values written high byte first into the V memory image, overlaps
// across pages reported at both rows, addresses beyond V memory, and its codes negative.
#include "DeviceProfileFixture.h"

#include <Netcompile/Netcompile.h>
#include <Objkeep/PdDbObjMgr.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <com/ClassRegistry.h>
#include <testing/TempDir.h>

namespace
{
using namespace nctest;

class PdZelDBCompilerTest : public DeviceProfileTest
{
protected:
    void SetUp() override
    {
        DeviceProfileTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(g_pProject->SetDeviceIDs("CPU M3P", "02.01"), S_OK);
        LONG size = 0;
        ASSERT_EQ(g_pProject->GetProjectProfile()->GetMemoryLimits(5, &size), S_OK);
        m_nVSize = static_cast<DWORD>(size);
        ASSERT_GT(m_nVSize, 8u);
        WORD pages = 0;
        ASSERT_EQ(m_Db.GetCount(5001, pages), 0);
        if (pages == 0)
            ASSERT_EQ(m_Db.Insert(5001, m_Page), 0);
        else
            ASSERT_EQ(m_Db.GetId(5001, 0, m_Page), 0);
        LOG_ClearEvents();
    }

    // A line of one word address and its values.
    void Row(const Pd_ID& page, WORD line, OPERAND_SIZE size, DWORD byte, std::vector<DWORD> values)
    {
        PdDBLine row;
        row.SetID(size == OPSIZE_BYTE ? PD_DBLINE_BYTE : size == OPSIZE_WORD ? PD_DBLINE_WORD : PD_DBLINE_DWORD);
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = AREA_V;
        address.m_eSize = size;
        address.m_ulOffset = byte;
        const PdAddressOperand at(address);
        row.AddOperand(&at);
        for (DWORD value : values)
        {
            LITERAL_STRUCT literal;
            literal.m_eType = LITERAL_UNSIGNED;
            literal.m_eSize = size;
            literal.m_Data.m_ulValue = value;
            const PdLiteralOperand operand(literal);
            row.AddOperand(&operand);
        }
        ASSERT_EQ(m_Db.StoreLine(page, line, row), 0);
    }

    std::vector<BYTE> Image()
    {
        PdDataBlock* pBlock = nullptr;
        EXPECT_EQ(m_Db.GetBlock(m_Page, pBlock), 0);
        std::vector<BYTE> bytes;
        if (pBlock == nullptr)
            return bytes;
        const CByteArray& code = pBlock->GetCompCode();
        for (int i = 0; i < code.GetSize(); ++i)
            bytes.push_back(code[i]);
        return bytes;
    }

    PdDbObjMgr m_Db;
    Pd_ID m_Page;
    DWORD m_nVSize = 0;
};

TEST_F(PdZelDBCompilerTest, ValuesAreWrittenMostSignificantByteFirst)
{
    Row(m_Page, 0, OPSIZE_WORD, 0, {0x1234, 0xABCD});
    Row(m_Page, 1, OPSIZE_DWORD, 4, {0x01020304});
    Row(m_Page, 2, OPSIZE_BYTE, 9, {0x7F});
    WORD errors = 9;
    WORD size = 0;
    CFile none;
    ASSERT_EQ(g_DbCompiler.CompileDB(m_Page, errors, size, none), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(Image(), (std::vector<BYTE>{0x12, 0x34, 0xAB, 0xCD, 0x01, 0x02, 0x03, 0x04, 0x00, 0x7F}));
}

TEST_F(PdZelDBCompilerTest, OverlapsAndRangeErrorsLeaveNoTargetCode)
{
    Row(m_Page, 0, OPSIZE_WORD, 0, {1});
    Row(m_Page, 1, OPSIZE_BYTE, 1, {2});
    Row(m_Page, 2, OPSIZE_BYTE, 1, {3});
    Row(m_Page, 3, OPSIZE_DWORD, m_nVSize - 3, {4});
    WORD errors = 0;
    WORD size = 0;
    CFile none;
    ASSERT_EQ(g_DbCompiler.CompileDB(m_Page, errors, size, none), 0);
    const auto events = Events();
    // The first definition once, each later overlapping row at its own line, the range once.
    std::string all;
    for (const auto& event : events)
        all += event.text + " | ";
    ASSERT_EQ(events.size(), 4u) << all;
    EXPECT_EQ(errors, 4);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(Image().empty());
    for (const auto& event : events)
        EXPECT_LT(event.code, 0) << "a data-block code must be negative";
    EXPECT_EQ(events[0].code, SC_DB_OVERLAP);
    EXPECT_EQ(events[3].code, SC_DB_RANGE);
}

// A row that sets bytes of an earlier row of another page (a wizard's pointer word at VW0 and
// the user's byte at VB0) is reported at its own line with a message that names the earlier
// page and line; the earlier row is reported once.
TEST_F(PdZelDBCompilerTest, AnOverlappingRowNamesTheEarlierRowOfAnotherPage)
{
    ASSERT_EQ(m_Db.SetName(m_Page, CString("TD_DATA_0")), 0);
    Row(m_Page, 0, OPSIZE_BYTE, 40, {1});
    Row(m_Page, 1, OPSIZE_WORD, 0, {40});
    Pd_ID user;
    ASSERT_EQ(m_Db.Insert(5001, user), 0);
    ASSERT_EQ(m_Db.SetName(user, CString("USER1")), 0);
    Row(user, 0, OPSIZE_BYTE, 2, {5});
    Row(user, 1, OPSIZE_BYTE, 0, {9});
    WORD errors = 0;
    WORD size = 0;
    CFile none;
    ASSERT_EQ(g_DbCompiler.CompileDB(m_Page, errors, size, none), 0);
    const auto events = Events();
    std::string all;
    for (const auto& event : events)
        all += event.text + " | ";
    ASSERT_EQ(events.size(), 2u) << all;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(events[0].code, SC_DB_OVERLAP);
    EXPECT_NE(events[0].text.find("TD_DATA_0"), std::string::npos) << all;
    EXPECT_EQ(events[1].code, SC_DB_OVERLAP_ROWS);
    EXPECT_NE(events[1].text.find("USER1, line 2"), std::string::npos) << all;
    EXPECT_NE(events[1].text.find("line 2 of data page TD_DATA_0"), std::string::npos) << all;
    EXPECT_LT(SC_DB_OVERLAP_ROWS, 0);
}

TEST_F(PdZelDBCompilerTest, ItsCodesAreErrorCodes)
{
    for (LONG code : {SC_DB_OVERLAP, SC_DB_RANGE, SC_DB_NOT_PARSED, SC_DB_TOO_LARGE, SC_DB_SYMBOL})
        EXPECT_LT(code, 0);
    EXPECT_EQ(static_cast<DWORD>(SC_DB_SYMBOL), 0xA0000ADBu);
}

// A value that is still no literal after the switch to values (a name the symbol table does
// not hold, an address where a value belongs) is an error of its row: the compile goes on and
// answers a status, it does not end with an internal fault.
TEST_F(PdZelDBCompilerTest, AValueThatIsNoLiteralIsAnErrorOfItsRow)
{
    VARIABLE_STRUCT name;
    name.m_eKind = ADDR_DIRECT;
    name.m_strName = "NoSuchName";
    const PdVariableOperand symbol(name);
    ADDRESS_STRUCT where;
    where.m_eMode = ADDR_DIRECT;
    where.m_eArea = AREA_V;
    where.m_eSize = OPSIZE_BYTE;
    where.m_ulOffset = 20;
    const PdAddressOperand address(where);
    const CBaseOperand* values[] = {&symbol, &address};
    for (const CBaseOperand* pValue : values)
    {
        Row(m_Page, 0, OPSIZE_BYTE, 0, {1});
        PdDBLine row;
        row.SetID(PD_DBLINE_BYTE);
        where.m_ulOffset = 4;
        const PdAddressOperand at(where);
        row.AddOperand(&at);
        row.AddOperand(pValue);
        ASSERT_EQ(m_Db.StoreLine(m_Page, 1, row), 0);
        LOG_ClearEvents();
        WORD errors = 0;
        WORD size = 9;
        CFile none;
        const LONG status = g_DbCompiler.CompileDB(m_Page, errors, size, none);
        EXPECT_EQ(status, 0) << std::hex << status;
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(Image().empty());
    }
}

} // namespace
