// The symbol-table, local-variable and status-chart verbs over a new project: every row of the
// three tables driven once, then the verbs with logic of their own.
#include <testing/DocumentFixture.h>
#include "FakeCommZel.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/data/PdTrendData.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <testing/TestLocale.h>
#include <testing/TestTimeZone.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <tuple>
#include <type_traits>

namespace
{

using doctest::DocumentTest;

// ---- every row of a table, driven with fixed arguments ----

const char* const kUntouched = "\x01untouched";

// Gives one argument value per parameter type. A CString starts with marker text, so a row that
// writes its output string can be told from one that leaves it alone; a const char* is empty, and
// other types are value-initialised, which makes numbers zero and pointers null.
template <class T> T Fixed()
{
    // The branches must be if constexpr: a plain if would also compile the string returns for
    // numeric types, where they do not convert.
    if constexpr (std::is_same_v<T, CString>)
        return CString(kUntouched);
    else if constexpr (std::is_same_v<T, const char*>)
        return "";
    else
        return T{};
}

// Takes the parameter list out of a row lambda's call operator. The primary template is only
// declared, so a lambda that is not const, does not return long or does not start with the bool
// flag fails to compile instead of being driven wrongly.
template <class F> struct Lambda;
template <class C, class... P> struct Lambda<long (C::*)(bool, P...) const>
{
    using Values = std::tuple<std::remove_cvref_t<P>...>;
    // The tuple holds plain values even where the row takes references. A reference parameter then
    // binds to a tuple element, and what the row wrote there can be read after the call.
    static Values Make() { return Values{Fixed<std::remove_cvref_t<P>>()...}; }
};

// What one table row answered on its two paths. The test compares these after all rows have run,
// so the name is kept to say which row differed.
struct RowResult
{
    const char* name;
    long viaVerb;
    long direct;
    // Stays true only while each CString argument of the verb's call still holds the marker;
    // strings of the direct call are not looked at.
    bool outStringKept;
};

// Calls the verb and the row's own call, each with a fresh set of fixed arguments.
template <class F> RowResult RunRow(const char* name, F row)
{
    using L = Lambda<decltype(&F::operator())>;
    // Two separate sets are needed: with a shared one, outputs written by the verb would be inputs
    // of the direct call.
    typename L::Values verbArgs = L::Make();
    typename L::Values directArgs = L::Make();
    RowResult result{name, 0, 0, true};
    // The elements go in as lvalues (auto&), so output parameters write into verbArgs. The verb
    // runs before the direct call on the same project, so a row that changes the project is called
    // the second time on the changed state.
    result.viaVerb = std::apply([&](auto&... v) { return row(true, v...); }, verbArgs);
    result.direct = std::apply([&](auto&... v) { return row(false, v...); }, directArgs);
    std::apply(
        [&](auto&... v)
        {
            // Runs over the verb's arguments after the call. The fold visits each element and the
            // && makes the result stick: one changed string clears it, and later unchanged ones do
            // not set it again.
            auto check = [&](auto& value)
            {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, CString>)
                    result.outStringKept = result.outStringKept && value == CString(kUntouched);
            };
            (check(v), ...);
        },
        verbArgs);
    return result;
}

// The forwarding rows of both tables as lambdas that call either the verb or the row's call.
#define SRV_WITH_FLAG(...) (bool viaVerb __VA_OPT__(, ) __VA_ARGS__)
// Rows with logic of their own expand to nothing here, because they have no single call to compare
// with; the tests further down drive some of them by hand.
#define SRV_OWN(Cls, Ret, Name, Params, Args)
// Params arrives with its parentheses, so writing SRV_WITH_FLAG in front of it turns it into a
// macro call that puts the flag first. (WORD a) becomes (bool viaVerb, WORD a), and () becomes
// (bool viaVerb), since __VA_OPT__ drops the comma when there is nothing after it.
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call)                                                                    \
    results.push_back(RunRow(#Name,                                                                                    \
                             [] SRV_WITH_FLAG Params -> long                                                           \
                             { return viaVerb ? static_cast<long>(g_##Cls.Name Args) : static_cast<long>(Call); }));

std::vector<RowResult> DriveForwardingRows()
{
    // The included tables expand into push_back statements on this vector, so its name must stay
    // the one SRV_FWD uses. Com.h and Wiz.h are left out here and get only the compile-time check
    // below.
    std::vector<RowResult> results;
#include <Stashcheck/verbs/Sym.h>
#include <Stashcheck/verbs/Var.h>
#include <Stashcheck/verbs/Cht.h>
    return results;
}

#undef SRV_FWD
#undef SRV_OWN

// Every row is a member of its class with exactly the row's parameters.
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) SRV_OWN(Cls, Ret, Name, Params, Args)
// The cast to an exact member pointer type picks one overload, which matters for names with
// several, such as SRV_SYM_InsertSymbol. A row whose return type or parameters drift from the
// class then stops the build. Cls is pasted twice: Retrieve gives PdRetrieve here and g_Retrieve
// in the driving macro.
#define SRV_OWN(Cls, Ret, Name, Params, Args)                                                                          \
    static_assert(std::is_member_function_pointer_v<decltype(static_cast<Ret(Pd##Cls::*) Params>(&Pd##Cls::Name))>);
#include <Stashcheck/verbs/Sym.h>
#include <Stashcheck/verbs/Var.h>
#include <Stashcheck/verbs/Cht.h>
#include <Stashcheck/verbs/Com.h>
#include <Stashcheck/verbs/Wiz.h>
#undef SRV_FWD
#undef SRV_OWN

// Gives each test a project whose first symbol table is at hand in m_Table. The tests count on
// that table being USR1 with five rows, so a change to what a new project holds shifts many
// expected numbers below.
class TableVerbTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The mode sits in the machine's settings object, outside the project, so it is set before
        // a test and again after it. Without that, a test that switches to mode 1 would change the
        // type lists seen by the tests after it.
        SetIecMode(0);
        ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, m_Table), 0);
    }
    void TearDown() override
    {
        SetIecMode(0);
        DocumentTest::TearDown();
    }
    // The machine's programming mode, which the verbs and the managers read.
    static void SetIecMode(int mode)
    {
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_CurrentMode.SetValue(mode);
    }
    // Reads the row from the manager as a PdGlobal, for checks on the parsed address, the data
    // type mask and the manager's own flags. A failed read is recorded and the test goes on with
    // whatever the call left in the symbol.
    PdGlobal Row(WORD row)
    {
        PdGlobal symbol;
        EXPECT_EQ(g_SymDataMgr.GetRow(m_Table, row, symbol), 0);
        return symbol;
    }
    // Reads the same row through the verb, as the texts and flag bits that a caller of
    // SRV_SYM_GetRow gets. These flags are not the ones of PdGlobal::GetFlags, so masks must not
    // be carried from one to the other.
    SYM_ELEMENT Element(WORD row)
    {
        SYM_ELEMENT element;
        EXPECT_EQ(g_Retrieve.SRV_SYM_GetRow(m_Table, row, element), 0);
        return element;
    }
    WORD Rows()
    {
        WORD rows = 0;
        EXPECT_EQ(g_Retrieve.SRV_SYM_GetNumberRows(m_Table, rows), 0);
        return rows;
    }
    // The project's stored form, which an undo must give back byte for byte.
    static std::vector<BYTE> Stored()
    {
        // Storing leaves the file position behind the last byte, hence the seek before reading.
        // The length check keeps an empty vector's data pointer, which may be null, out of
        // ReadBytes.
        CCompMemFile file;
        g_pProject->Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    // Table 0 of kind 3000, looked up anew for each test in SetUp.
    Pd_ID m_Table;
};

TEST_F(TableVerbTest, EveryForwardingRowPassesTheManagersStatusAndKeepsStringsOnFailure)
{
    const std::vector<RowResult> results = DriveForwardingRows();
    // A lower bound on the number of rows, so that tables which expand to nothing cannot let the
    // loop pass without checking a thing.
    EXPECT_GE(results.size(), 70u);
    int failures = 0;
    for (const RowResult& row : results)
    {
        EXPECT_EQ(row.viaVerb, row.direct) << row.name;
        // Failure statuses have the top bit set, so 0xA0000967 as a LONG is negative. Only failed
        // calls must leave strings alone; a successful one may fill them.
        if (row.viaVerb < 0)
        {
            ++failures;
            EXPECT_TRUE(row.outStringKept) << row.name;
        }
    }
    // Fixed arguments name no table: most rows fail, and the failure comes through.
    EXPECT_GT(failures, 10);
}

TEST_F(TableVerbTest, ForwardingRowsPassTheirFixedArguments)
{
    // A new table with the rows of the add-rows argument.
    Pd_ID table;
    // The verb takes no row count, so the fixed argument it passes on is seen only by its effect:
    // a table of five rows. The name is USR2 because the project already holds USR1.
    ASSERT_EQ(g_Store.SRV_SYM_Insert(3000, table), 0);
    WORD rows = 0;
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetNumberRows(table, rows), 0);
    EXPECT_EQ(rows, 5);
    CString name;
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetName(table, name), 0);
    EXPECT_EQ(name, CString("USR2"));

    // Comments are recorded for undo.
    BOOL bUndo = FALSE;
    // With the undo list emptied first, an undo reported below can come only from the comment set
    // on the next line.
    g_Store.SRV_SYM_FlushUndo(m_Table);
    ASSERT_EQ(g_Store.SRV_SYM_SetComment(m_Table, 1, "pump"), 0);
    ASSERT_EQ(g_Retrieve.SRV_SYM_IsUndoAvailable(m_Table, bUndo), 0);
    EXPECT_TRUE(bUndo);
    SYM_RECTANGLE rect;
    SYM_UNDO_OPTION option = -1;
    ASSERT_EQ(g_Store.SRV_SYM_Undo(m_Table, rect, option), 0);
    // A single comment edit reports undo option 3, where a paste reports 9 in a later test. Column
    // 6 is the comment column, the last of the columns 3 to 6 that symbol rectangles use.
    EXPECT_EQ(option, 3);
    EXPECT_EQ(rect.startColumn, 6);
    EXPECT_EQ(Row(1).GetComment().m_Text, CString(""));

    // The same check for the local variables of the main block, whose undo list is separate and so
    // is flushed separately.
    g_Store.SRV_VAR_FlushUndo(Main());
    ASSERT_EQ(g_Store.SRV_VAR_SetComment(Main(), 0, "temp"), 0);
    ASSERT_EQ(g_Retrieve.SRV_VAR_IsUndoAvailable(Main(), bUndo), 0);
    EXPECT_TRUE(bUndo);
}

// ---- symbols ----

TEST_F(TableVerbTest, RowChecksRefuseBadNamesAndValuesAndChangeNothing)
{
    // Names are judged first and give 0xA0000967; values that cannot stand in a symbol row give
    // 0xA0000968. Only the SMB30 case is accepted, and it stands third so that there are refusals
    // before and after it.
    struct Case
    {
        const char* name;
        const char* value;
        LONG status;
    } cases[] = {
        {"&Pump", "V0.0", static_cast<LONG>(0xA0000967)},
        {"12ab", "V0.0", static_cast<LONG>(0xA0000967)},
        {"Pump", "SMB30", 0},
        {"Pump", "AC1", static_cast<LONG>(0xA0000968)},
        {"Pump", "LW4", static_cast<LONG>(0xA0000968)},
        {"Pump", "&VB0", static_cast<LONG>(0xA0000968)},
        {"Pump", "SBR3", static_cast<LONG>(0xA0000968)},
        {"Pump", "ok?", static_cast<LONG>(0xA0000968)},
    };
    // Hold the last accepted row, which is what row 2 must still show after a refusal. The first
    // two cases compare with an empty row, the five after SMB30 with Pump and SMB30.
    CString name;
    CString value;
    for (const Case& c : cases)
    {
        SYM_ELEMENT element;
        element.strName = c.name;
        element.strAddress = c.value;
        EXPECT_EQ(g_Store.SRV_SYM_SetRow(m_Table, 2, element), c.status) << c.name << " " << c.value;
        if (c.status == 0)
        {
            name = c.name;
            value = c.value;
        }
        EXPECT_EQ(Element(2).strName, name) << c.name << " " << c.value;
        EXPECT_EQ(Element(2).strAddress, value) << c.name << " " << c.value;
    }
    EXPECT_EQ(Element(2).strName, CString("Pump"));
    EXPECT_EQ(Element(2).strAddress, CString("SMB30"));
}

TEST_F(TableVerbTest, InsertSymbolChecksNameBeforeValueAndInsertsOneRow)
{
    // Inserting at row 0 pushes the existing rows down, so five rows become six.
    ASSERT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, 0, "Start", "I0.0", "start button"), 0);
    EXPECT_EQ(Rows(), 6);
    SYM_ELEMENT start = Element(0);
    EXPECT_EQ(start.strName, CString("Start"));
    EXPECT_EQ(start.strAddress, CString("I0.0"));
    EXPECT_EQ(start.strComment, CString("start button"));
    // Flag 0x0800 is expected on a row whose value is an address; the constant below carries
    // 0x1000 instead.
    EXPECT_TRUE(start.flags & 0x0800);

    // A used name fails before its (bad) value is looked at; a used address after it.
    EXPECT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, 0, "Start", "?", ""), static_cast<LONG>(0xA000096B));
    // Valve is a free name, so the check gets as far as the value. I0.0 already belongs to Start
    // and gives 0xA000096C, while the accumulator AC0 on the next line is no permitted value at
    // all and gives 0xA0000968.
    EXPECT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, 0, "Valve", "I0.0", ""), static_cast<LONG>(0xA000096C));
    EXPECT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, 0, "Valve", "AC0", ""), static_cast<LONG>(0xA0000968));
    // The three refused inserts must not leave a half-made row behind.
    EXPECT_EQ(Rows(), 6);

    // A constant.
    SYM_ELEMENT limit;
    limit.strName = "Limit";
    limit.strAddress = "100";
    // This overload takes no row number and puts the symbol on top, so Limit is read back from row
    // 0 and Start has moved down to row 1.
    ASSERT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, limit), 0);
    EXPECT_EQ(Element(0).strName, CString("Limit"));
    EXPECT_TRUE(Element(0).flags & 0x1000);
    EXPECT_EQ(Element(0).strAddress, CString("100"));
}

TEST_F(TableVerbTest, TypedCellsKeepBadTextAndMarkIt)
{
    // Unlike SRV_SYM_SetRow, the single-cell verbs accept text that does not parse and answer 0.
    // The fault shows only in the row's flags, so a caller must not take the status as proof of a
    // good name or value.
    ASSERT_EQ(g_Store.SRV_SYM_SetName(m_Table, 0, "bad name!"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "V?x"), 0);
    SYM_ELEMENT row = Element(0);
    EXPECT_EQ(row.strName, CString("bad name!"));
    EXPECT_TRUE(row.flags & 0x0040);
    EXPECT_TRUE(row.flags & 0x0080);
    EXPECT_EQ(row.strAddress, CString("V?x"));
    // A row with bad texts is not marked unused as well; that mark appears below, once the symbol
    // is valid.
    EXPECT_FALSE(row.flags & 0x0400);

    // Good texts clear the marks; an unused valid symbol is marked unused.
    ASSERT_EQ(g_Store.SRV_SYM_SetName(m_Table, 0, "Level"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "VW100"), 0);
    row = Element(0);
    EXPECT_EQ(row.flags & (0x0040 | 0x0080), 0u);
    EXPECT_TRUE(row.flags & 0x0400);
    // A word address fits both word types, so the data type is a mask of the two and not a single
    // type.
    EXPECT_EQ(Row(0).GetDataType(), static_cast<DWORD>(DT_WORD | DT_INT));
    EXPECT_EQ(Row(0).GetFlags() & 0x32, 0);

    // An unknown type name is refused outright, unlike a bad name or value, and the mask from
    // VW100 stays.
    EXPECT_EQ(g_Store.SRV_SYM_SetDataType(m_Table, 0, "NOTATYPE"), static_cast<LONG>(0xA0000A2B));
    EXPECT_EQ(Row(0).GetDataType(), static_cast<DWORD>(DT_WORD | DT_INT));
}

TEST_F(TableVerbTest, ValuesSetRangeAndTypeAndTypesResizeTheAddress)
{
    // Analog inputs are words at even byte offsets, so AIW3 is illegal and AIW4 is not. The verb
    // answers 0 for both; the range fault is a property of the stored row.
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "AIW3"), 0);
    EXPECT_TRUE(Row(0).IsIllegalRangeAddress());
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "AIW4"), 0);
    EXPECT_FALSE(Row(0).IsIllegalRangeAddress());

    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 1, "VB10"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetDataType(m_Table, 1, "BOOL"), 0);
    // Changing the type to BOOL resizes the address to the first bit of the byte. Bit addresses
    // count in bits, so VB10 becomes offset 10 * 8 = 80, shown as V10.0.
    const ADDRESS_STRUCT bit = Row(1).GetAddress();
    EXPECT_EQ(bit.m_eSize, OPSIZE_BIT);
    EXPECT_EQ(bit.m_ulOffset, 80u);
    EXPECT_EQ(Element(1).strAddress, CString("V10.0"));
}

TEST_F(TableVerbTest, TypeListsAppendForSymbolsAndReplaceForLocals)
{
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "VD4"), 0);
    // Text already in the string tells appending from replacing: the symbol verb must keep it, the
    // local-variable verb further down must drop it.
    CString types = "old\r\n";
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetTypesForRow(m_Table, 0, types), 0);
    EXPECT_EQ(types, CString("old\r\nDWORD\r\n"));
    // Only the mode changes here; the row still holds VD4. Mode 0 offers DWORD alone, mode 1 adds
    // DINT and REAL for the same double word.
    SetIecMode(1);
    types = "";
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetTypesForRow(m_Table, 0, types), 0);
    EXPECT_EQ(types, CString("DINT\r\nDWORD\r\nREAL\r\n"));

    CString locals = "old\r\n";
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetDataTypes(Main(), 0, locals), 0);
    // Find gives -1 when the text is absent and 0 when it stands at the start, so the old text is
    // gone and the list opens with BOOL.
    EXPECT_EQ(locals.Find("old"), -1);
    EXPECT_EQ(locals.Find("BOOL\r\n"), 0);
}

TEST_F(TableVerbTest, ValidAddressAcceptsOnlyTheAreasInputsToS)
{
    struct Case
    {
        const char* text;
        BOOL valid;
    } cases[] = {{"VB0", TRUE},  {"I0.0", TRUE}, {"SMB0", TRUE}, {"SMD0", TRUE},
                 {"AC0", FALSE}, {"LB0", FALSE}, {"100", FALSE}, {"Pump", FALSE}};
    for (const Case& c : cases)
    {
        // Neither TRUE nor FALSE, so a verb that forgot to write its answer fails in each case.
        // The status is 0 for bad addresses too, and the verdict is only in this output.
        BOOL valid = 2;
        EXPECT_EQ(g_Retrieve.SRV_SYM_ValidAddress(c.text, valid), 0) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST_F(TableVerbTest, SymbolsByNameCarryTheirTableAndInvalidOnesAreRefused)
{
    ASSERT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, 0, "Motor", "Q0.1", "main motor"), 0);
    SYM_ELEMENT element;
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetSymbol("Motor", element), 0);
    EXPECT_EQ(element.strTable, CString("USR1"));
    EXPECT_EQ(element.strAddress, CString("Q0.1"));
    EXPECT_TRUE(element.flags & 0x0800);

    Pd_ID table;
    // Starts at a row other than the expected 0, so the check below proves that the row was
    // written.
    WORD row = 9;
    // The search goes by value here, not by name: Q0.1 leads back to Motor's table and row. The
    // constant 5 belongs to no symbol and gives 0xA00007D7.
    ASSERT_EQ(g_Store.SRV_SYM_FindSymbol("Q0.1", table, row), 0);
    EXPECT_EQ(table.type, m_Table.type);
    EXPECT_EQ(table.offset, m_Table.offset);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(g_Store.SRV_SYM_FindSymbol("5", table, row), static_cast<LONG>(0xA00007D7));

    // The cell verb keeps this bad value, which makes Motor invalid. Looking it up by name then
    // gives the same status as a symbol that does not exist.
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "nonsense?"), 0);
    EXPECT_EQ(g_Retrieve.SRV_SYM_GetSymbol("Motor", element), static_cast<LONG>(0xA00007D7));
}

// A paste of rows is one step: its undo gives back the stored table byte for byte, and the
// same paste again gives back what the first one stored, over rows and past the last one.
TEST_F(TableVerbTest, PastedRowsAreOneStepThatUndoesToTheStoredTable)
{
    // Fills three rows with typed text, so that the pastes overwrite real content and not only
    // empty rows.
    for (WORD row = 0; row < 3; ++row)
    {
        const std::string n = std::to_string(row);
        ASSERT_EQ(g_Store.SRV_SYM_SetName(m_Table, row, ("Old" + n).c_str()), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, row, ("VB" + n).c_str()), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetComment(m_Table, row, ("old " + n).c_str()), 0);
    }
    // The rows a paste starts at and covers, and the columns it may change. Columns run from 3 to
    // 6; the later cases paste a single column each.
    struct Case
    {
        WORD start;
        int count;
        LONG firstColumn;
        LONG lastColumn;
    };
    // On a table of five rows the cases append 0, 1 + 900 - 5 = 896, 2 + 5 - 5 = 2, 0 and 5 + 2 -
    // 5 = 2 rows. The last one starts directly behind the last row. Each case is undone before the
    // next, so all of them start from five rows.
    const Case cases[] = {{0, 2, 3, 6}, {1, 900, 3, 6}, {2, 5, 4, 4}, {3, 1, 6, 6}, {5, 2, 3, 3}};
    for (const Case& c : cases)
    {
        CArray<PdGlobal, const PdGlobal&> symbols;
        for (int i = 0; i < c.count; ++i)
        {
            PdGlobal symbol;
            PdString text;
            text = ("New" + std::to_string(i)).c_str();
            symbol.SetName(text);
            ADDRESS_STRUCT address;
            address.m_eMode = ADDR_DIRECT;
            address.m_eArea = AREA_M;
            address.m_eSize = OPSIZE_WORD;
            // Word addresses step by two, so the pasted words MW0, MW2 and so on do not overlap
            // each other.
            address.m_ulOffset = static_cast<DWORD>(2 * i);
            symbol.SetAddress(address);
            text = ("pasted " + std::to_string(i)).c_str();
            symbol.SetComment(text);
            symbols.Add(symbol);
        }
        const std::vector<BYTE> before = Stored();
        const WORD rowsBefore = Rows();
        // The WORDs are promoted to int before the subtraction, so a paste inside the table gives
        // a negative number and not a wrapped one: 0 + 2 - 5 = -3, which max turns into 0.
        const WORD appended = static_cast<WORD>(std::max(0, c.start + c.count - rowsBefore));
        const WORD last = static_cast<WORD>(c.start + c.count - 1);
        SYM_RECTANGLE rect{c.firstColumn, c.start, c.lastColumn, last, 0};
        ASSERT_EQ(g_SymDataMgr.ReplaceRows(m_Table, c.start, rect, symbols), 0) << c.start;
        // The rectangle is also an output: flag goes in as 0 and comes back as the number of rows
        // appended, which a caller needs to show the new rows.
        EXPECT_EQ(rect.flag, appended) << c.start;
        EXPECT_EQ(Rows(), rowsBefore + appended) << c.start;
        const std::vector<BYTE> after = Stored();
        // Guards the undo check below, which would pass without meaning if the paste had changed
        // nothing.
        EXPECT_NE(after, before) << c.start;

        SYM_RECTANGLE changed{};
        SYM_UNDO_OPTION option = -1;
        ASSERT_EQ(g_Store.SRV_SYM_Undo(m_Table, changed, option), 0) << c.start;
        // One undo must take back the whole paste, overwritten and appended rows alike, and report
        // the same rectangle and appended count that the paste gave.
        EXPECT_EQ(option, 9);
        EXPECT_EQ(changed.flag, appended) << c.start;
        EXPECT_EQ(changed.startRow, c.start);
        EXPECT_EQ(changed.endRow, last);
        EXPECT_TRUE(Stored() == before) << c.start;

        // A fresh rectangle, because the first call wrote its result into rect. Equal bytes after
        // the second paste show that the undo left nothing behind that changes a later one.
        SYM_RECTANGLE again{c.firstColumn, c.start, c.lastColumn, last, 0};
        ASSERT_EQ(g_SymDataMgr.ReplaceRows(m_Table, c.start, again, symbols), 0) << c.start;
        EXPECT_TRUE(Stored() == after) << c.start;
        ASSERT_EQ(g_Store.SRV_SYM_Undo(m_Table, changed, option), 0) << c.start;
        EXPECT_TRUE(Stored() == before) << c.start;
    }
    // Each paste was undone whole: the next undo takes back the last comment typed.
    SYM_RECTANGLE changed{};
    SYM_UNDO_OPTION option = -1;
    // The undo list still holds the edits typed before the pastes. The newest is row 2's comment,
    // so the comment empties while the name Old2, set two steps earlier, stays.
    ASSERT_EQ(g_Store.SRV_SYM_Undo(m_Table, changed, option), 0);
    EXPECT_EQ(changed.startRow, 2);
    EXPECT_EQ(Element(2).strComment, CString(""));
    EXPECT_EQ(Element(2).strName, CString("Old2"));
}

TEST_F(TableVerbTest, DeletingEveryRowLeavesOneEmptyRow)
{
    // The last argument counts rows. Six of five is refused and deletes nothing, or the next call
    // could not delete five.
    ASSERT_EQ(g_Store.SRV_SYM_DeleteRow(m_Table, 0, 6), static_cast<LONG>(0xA000096D));
    ASSERT_EQ(g_Store.SRV_SYM_DeleteRow(m_Table, 0, 5), 0);
    EXPECT_EQ(Rows(), 1);
    SYM_RECTANGLE all;
    all.startColumn = 3;
    all.endColumn = 6;
    // Columns 3 to 6 make up a whole row, but the last row is kept when its rectangle is deleted,
    // so a table never drops to zero rows here.
    ASSERT_EQ(g_Store.SRV_SYM_DeleteRect(m_Table, all), 0);
    EXPECT_EQ(Rows(), 1);
}

TEST_F(TableVerbTest, SortByValuePutsRowsWithoutValueLastInBothDirections)
{
    // Rows 1 and 4 keep no value and lie between and behind the others, so the sort has to move an
    // empty row in order to put it last.
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "VB2"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 2, "7"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 3, "I0.0"), 0);
    for (SORT_ORDER order : {SORT_VALUE_ASCENDING, SORT_VALUE_DESCENDING})
    {
        ASSERT_EQ(g_Store.SRV_SYM_Sort(m_Table, order), 0);
        std::vector<CString> values;
        for (WORD row = 0; row < 5; ++row)
            values.push_back(Element(row).strAddress);
        // The constant ranks before the input and the input before the V address. Descending turns
        // round only the rows with a value; a plain reversal would bring the empty rows to the
        // top.
        const std::vector<CString> expected = order == SORT_VALUE_ASCENDING
                                                  ? std::vector<CString>{"7", "I0.0", "VB2", "", ""}
                                                  : std::vector<CString>{"VB2", "I0.0", "7", "", ""};
        EXPECT_EQ(values, expected) << order;
    }
    // Starts as TRUE so that the verb must write FALSE. The three values set above could have been
    // undone, so the sort is expected to drop the undo list.
    BOOL bUndo = TRUE;
    g_Retrieve.SRV_SYM_IsUndoAvailable(m_Table, bUndo);
    EXPECT_FALSE(bUndo);
}

TEST_F(TableVerbTest, UnitSymbolsAreNeverMarkedUnusedOrOverlapping)
{
    Pd_ID units;
    ASSERT_EQ(g_SymDataMgr.GetId(3001, 0, units), 0);
    WORD rows = 0;
    ASSERT_EQ(g_SymDataMgr.GetNumberRows(units, rows), 0);
    // Without rows the loop would check nothing and still pass.
    ASSERT_GT(rows, 0);
    for (WORD row = 0; row < rows; ++row)
    {
        SYM_ELEMENT element;
        ASSERT_EQ(g_Retrieve.SRV_SYM_GetRow(units, row, element), 0);
        // The bit 0x0400 is the unused mark seen on Level in an earlier test; the two bits are
        // checked together because unit symbols must carry neither.
        EXPECT_EQ(element.flags & (0x0200 | 0x0400), 0u) << element.strName.GetString();
    }
}

TEST_F(TableVerbTest, NoUndefinedSymbolsLeavesNoTable)
{
    // The count is compared before and after, so a table created first and then found to be
    // unneeded would be noticed even though the status is a failure.
    WORD before = 0;
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetCount(3003, before), 0);
    Pd_ID table;
    EXPECT_EQ(g_Store.SRV_SYM_CreateUndefinedSymbolTable(table), static_cast<LONG>(0xA0000973));
    WORD after = 0;
    ASSERT_EQ(g_Retrieve.SRV_SYM_GetCount(3003, after), 0);
    EXPECT_EQ(after, before);
}

TEST_F(TableVerbTest, SymbolFilesWithoutAChooserFailPlainly)
{
    EXPECT_EQ(g_Store.SRV_SYM_SaveSymbolTable(m_Table), static_cast<LONG>(0xA00007DA));
    EXPECT_EQ(g_Retrieve.SRV_SYM_LoadSymbolTable(m_Table), static_cast<LONG>(0xA00007DA));
}

// ---- local variables ----

TEST_F(TableVerbTest, LocalRowsShowTheirNarrowedTypeByStatusFormat)
{
    // A row the editor has opened for typing.
    PdLocal open;
    // The qualified name calls PdVarObjMgr's own GetRow and passes by any version a derived class
    // has. Both rows are made editable before the typing verbs are used on them.
    ASSERT_EQ(g_VarDataMgr.PdVarObjMgr::GetRow(Main(), 0, open), 0);
    open.SetEditable(1);
    ASSERT_EQ(g_VarDataMgr.SetRow(Main(), 0, open, 1), 0);
    ASSERT_EQ(g_VarDataMgr.PdVarObjMgr::GetRow(Main(), 1, open), 0);
    open.SetEditable(1);
    ASSERT_EQ(g_VarDataMgr.SetRow(Main(), 1, open, 1), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetName(Main(), 0, "count"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetDataType(Main(), 0, "INT"), 0);
    VAR_ELEMENT element;
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetRow(Main(), 0, element), 0);
    EXPECT_EQ(element.strName, CString("count"));
    EXPECT_EQ(element.strDataType, CString("INT"));
    // The first local word gets offset 0 of the L area; no address was typed, so it comes from the
    // row's place and type.
    EXPECT_EQ(element.strAddress, CString("LW0"));
    EXPECT_TRUE(element.flags & 0x8);

    // A mask of both INT and WORD shows by the status format.
    PdLocal local;
    ASSERT_EQ(g_VarDataMgr.GetRow(Main(), 0, local), 0);
    // Such a mask does not say by itself which type to show. The loop leaves the mask alone and
    // changes only the status format, so the differing texts can come from nothing else.
    local.SetDataType(DT_INT | DT_WORD);
    for (auto [format, text] : {std::pair<STATUS_FORMAT, const char*>{static_cast<STATUS_FORMAT>(9), "INT"},
                                {static_cast<STATUS_FORMAT>(1), "WORD"}})
    {
        local.SetStatFormat(format);
        ASSERT_EQ(g_VarDataMgr.SetRow(Main(), 0, local, 0), 0);
        // Reads by the variable's name and not by its row, so this lookup is covered along with
        // the type text.
        ASSERT_EQ(g_Retrieve.SRV_VAR_GetLocal(Main(), CString("count"), element), 0);
        EXPECT_EQ(element.strDataType, CString(text)) << format;
    }

    // A typed name that is no name is kept and marked.
    ASSERT_EQ(g_Store.SRV_VAR_SetName(Main(), 1, "1x"), 0);
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetRow(Main(), 1, element), 0);
    EXPECT_EQ(element.strName, CString("1x"));
    EXPECT_TRUE(element.flags & 0x4);
}

// ---- status charts ----

class ChartVerbTest : public TableVerbTest
{
protected:
    void SetUp() override
    {
        TableVerbTest::SetUp();
        // The chart is looked up after the base SetUp, which provides the project. It is chart 0
        // of kind 4000, and the tests below count on its five empty rows.
        ASSERT_EQ(g_Retrieve.SRV_CHT_GetId(4000, 0, m_Chart), 0);
    }
    // Reads without trend data, which is enough for texts and flags. The tests that need recorded
    // values call SRV_CHT_GetRow with CHT_REFRESH_WITH_TREND themselves.
    CHT_ELEMENT ChartRow(unsigned short row)
    {
        CHT_ELEMENT element;
        EXPECT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, row, element, CHT_REFRESH_NO_TREND), 0);
        return element;
    }
    // One entry per row, with empty text for an empty row, so a comparison checks order, gaps and
    // row count at once.
    std::vector<CString> Operands()
    {
        unsigned short rows = 0;
        EXPECT_EQ(g_Retrieve.SRV_CHT_GetNumberRows(m_Chart, rows), 0);
        std::vector<CString> texts;
        for (unsigned short row = 0; row < rows; ++row)
            texts.push_back(ChartRow(row).operandText);
        return texts;
    }
    Pd_ID m_Chart;
};

TEST_F(ChartVerbTest, TypedAddressesGetTheirFormatAndTheNextAddressFollows)
{
    // The next address is one operand of the same size further on: VW10 plus two bytes is VW12,
    // and I0.7 carries over into the next byte as I1.0. The format follows from the typed address
    // alone, since none is set.
    struct Case
    {
        const char* typed;
        const char* next;
        const char* format;
    } cases[] = {{"VW10", "VW12", "Signed"}, {"I0.7", "I1.0", "Bit"}, {"T5", "T6", "Bit"}, {"VB3", "VB4", "Unsigned"}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, c.typed), 0) << c.typed;
        CHT_ELEMENT row = ChartRow(0);
        EXPECT_EQ(row.operandText, CString(c.typed));
        EXPECT_EQ(row.formatText, CString(c.format)) << c.typed;
        EXPECT_TRUE(row.flags & 0x1000) << c.typed;
        ASSERT_EQ(g_Store.SRV_CHT_IncrementAddress(m_Chart, 0), 0) << c.typed;
        EXPECT_EQ(ChartRow(1).operandText, CString(c.next));
        // Takes away what the increment put in row 1, so that each case finds the chart alike. The
        // rectangle's members are first column, first row, last column, last row and the appended
        // count.
        ASSERT_EQ(g_Store.SRV_CHT_DeleteRect(m_Chart, CHT_RECTANGLE{1, 1, 4, 1, 0}), 0);
    }
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "*VD4"), 0);
    // An indirect address has no next address that could be named, so stepping on from it is
    // refused.
    EXPECT_EQ(g_Store.SRV_CHT_IncrementAddress(m_Chart, 0), static_cast<LONG>(0xA00009D6));
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "NoSuchSymbol"), 0);
    // A chart row keeps a name that no symbol has and answers 0 on entry; only a verb that needs
    // the address behind it fails.
    EXPECT_EQ(ChartRow(0).operandText, CString("NoSuchSymbol"));
    EXPECT_EQ(g_Store.SRV_CHT_IncrementAddress(m_Chart, 0), static_cast<LONG>(0xA00009D6));
}

TEST_F(ChartVerbTest, FormatsByNameAnyCaseAndTheListOfARow)
{
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VB3"), 0);
    // Names match in any case, but the row shows the format's own spelling.
    ASSERT_EQ(g_Store.SRV_CHT_SetFormat(m_Chart, 0, "hexadecimal"), 0);
    EXPECT_EQ(ChartRow(0).formatText, CString("Hexadecimal"));
    // Blank text is no error: it selects Signed, even though typing VB3 itself gives Unsigned, as
    // the test above shows.
    ASSERT_EQ(g_Store.SRV_CHT_SetFormat(m_Chart, 0, "   "), 0);
    EXPECT_EQ(ChartRow(0).formatText, CString("Signed"));
    EXPECT_EQ(g_Store.SRV_CHT_SetFormat(m_Chart, 0, "Decimal"), static_cast<LONG>(0xA0000A2B));

    CString formats = "old\r\n";
    ASSERT_EQ(g_Retrieve.SRV_CHT_GetFormatTypes(m_Chart, 0, formats), 0);
    // The list is appended to the text passed in, as for symbol types. Floating Point is missing
    // because a byte cannot hold it.
    EXPECT_EQ(formats, CString("old\r\nSigned\r\nUnsigned\r\nHexadecimal\r\nBinary\r\nASCII\r\nString\r\n"));

    // A byte row never shows floating point: stepping on from binary skips it.
    ASSERT_EQ(g_Store.SRV_CHT_SetFormat(m_Chart, 0, "Binary"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_IncrementFormat(m_Chart, 0), 0);
    EXPECT_EQ(ChartRow(0).formatText, CString("ASCII"));
}

TEST_F(ChartVerbTest, AWriteValueOfARealRowIsTheSameUnderEveryLocale)
{
    // A German strtod read 1.5 as 1.0, and the row then showed "1,0".
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VD0"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetFormat(m_Chart, 0, "Floating Point"), 0);
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            // Entry and display both depend on the decimal sign, so each pair goes through both.
            // The shown text is the value in plain notation and not an echo of what was typed:
            // -2.5E-3 comes back as -0.0025 and 7 as 7.0.
            for (auto [typed, shown] : {std::pair{"1.5", "1.5"}, {"-2.5E-3", "-0.0025"}, {"7", "7.0"}})
            {
                ASSERT_EQ(g_Store.SRV_CHT_SetWrite(m_Chart, 0, typed), 0) << typed;
                EXPECT_EQ(ChartRow(0).newValueText, CString(shown)) << typed;
            }
        });
}

TEST_F(ChartVerbTest, TableViewRowsCarryNoTrendParts)
{
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "MW0"), 0);
    CHT_ELEMENT row;
    // Left in on purpose: a row read in table view must clear the trend texts, not merely leave
    // them unfilled.
    row.timeText = "stale";
    // Trend data is asked for, but the chart is still in table view, and the view decides. The
    // mask below covers bits 19 to 26, none of which may be set.
    ASSERT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, 0, row, CHT_REFRESH_WITH_TREND), 0);
    EXPECT_TRUE(row.flags & CHT_ELEMENT_BUILT);
    EXPECT_EQ(row.flags & 0x07F80000u, 0u);
    EXPECT_EQ(row.timeBase, 1u);
    EXPECT_EQ(row.format, 9u);
    EXPECT_TRUE(row.timeText.IsEmpty());
    EXPECT_TRUE(row.highRangeText.IsEmpty());
}

// A row read with its trend (refresh 0) in trend view carries the values recorded for its
// address, newest first and in the row's format; a row read without (refresh 1) carries none.
TEST_F(ChartVerbTest, TrendRowsCarryTheirRecordedValuesInTheirFormat)
{
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VW10"), 0);
    // View type 1 is the trend view; without this call the row would come back with no trend
    // parts, as in the test above.
    ASSERT_EQ(g_ChtDataMgr.SetViewType(m_Chart, 1), 0);
    PdStatus status;
    PdTrendData* pTrend = nullptr;
    // The pointer leads to the buffer the chart itself keeps, which is why values written through
    // it below come back from the verb.
    ASSERT_EQ(g_ChtDataMgr.GetRow(m_Chart, 0, status, pTrend), 0);
    ASSERT_NE(pTrend, nullptr) << "a row with an address has its trend buffer";
    // Each pass fills the newest slot and then closes the interval, which makes the value part of
    // the record. The second value is recorded last and must come out first.
    for (DWORD value : {DWORD{20}, DWORD{0xFFFF}})
    {
        (*pTrend->GetLatestArrayPtr())[0] = TREND_VALUE{value, 1};
        pTrend->NotifyInterval(100);
    }
    CHT_ELEMENT row;
    ASSERT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, 0, row, CHT_REFRESH_WITH_TREND), 0);
    ASSERT_EQ(row.trendValues.GetSize(), 2);
    // 0xFFFF was recorded as a raw number; read in the row's signed word format it is -1. An
    // unsigned reading would give 65535.
    EXPECT_EQ(row.trendValues[0].AsSigned(), -1) << "the newest value first, as a signed word";
    EXPECT_EQ(row.trendValues[1].AsSigned(), 20);
    EXPECT_EQ(row.trendValues[0].m_dwActive, 1u);
    CHT_ELEMENT bare;
    ASSERT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, 0, bare, CHT_REFRESH_NO_TREND), 0);
    EXPECT_EQ(bare.trendValues.GetSize(), 0);
}

// The trend view's clock above its time axis is the PC's wall time in its own zone.
TEST_F(ChartVerbTest, TrendClockShowsTheLocalTimeOfThePcsZone)
{
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VW10"), 0);
    ASSERT_EQ(g_ChtDataMgr.SetViewType(m_Chart, 1), 0);
    // Formats a moment with the C library's local time, which follows the zone that
    // ForEachTimeZone has set at the time of the call.
    const auto local = [](std::time_t t)
    {
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[16] = {};
        std::strftime(text, sizeof text, "%H:%M:%S", &tm);
        return CString(text);
    };
    testing_timezone::ForEachTimeZone(
        [&](const char*)
        {
            // The clock may tick during the read, so the time is taken on both sides of it and any
            // second in between is accepted. Comparing with a single moment would fail now and
            // then.
            const std::time_t before = std::time(nullptr);
            CHT_ELEMENT row;
            ASSERT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, 0, row, CHT_REFRESH_NO_TREND), 0);
            const std::time_t after = std::time(nullptr);
            bool shown = false;
            for (std::time_t t = before; t <= after; ++t)
                shown = shown || row.timeText == local(t);
            EXPECT_TRUE(shown) << row.timeText.GetString() << " is not the local time " << local(before).GetString();
        });
}

// Across a change to daylight saving time the trend's clock moves on by the hour with it. The
// zone's rule puts the change a few seconds after the test starts (standard time is UTC, summer
// time an hour ahead), so that the clock the trend reads is seen on both sides of it.
TEST_F(ChartVerbTest, TrendClockFollowsAChangeToDaylightSavingTime)
{
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VW10"), 0);
    ASSERT_EQ(g_ChtDataMgr.SetViewType(m_Chart, 1), 0);
    // Far enough ahead to read the row once before the change, and near enough to keep the wait
    // short.
    const std::time_t change = std::time(nullptr) + 3;
    std::tm at{};
    gmtime_r(&change, &at);
    // Summer time from the change until late the next day (a zero-based day of the year, and
    // an hour count beyond 24 as the C library takes it).
    char rule[64] = {};
    // In a POSIX zone rule the offset counts westward, so DST-1 is one hour ahead of UTC. The
    // start is given in standard time, which is UTC here, so the gmtime fields fit as they are. A
    // change at 10:20:03 on day 40 gives STD0DST-1,40/10:20:03,40/47.
    std::snprintf(rule, sizeof rule, "STD0DST-1,%d/%02d:%02d:%02d,%d/47", at.tm_yday, at.tm_hour, at.tm_min, at.tm_sec,
                  at.tm_yday);
    // Must live until the end of the test, since the row is read under this zone both before and
    // after the change.
    testing_timezone::ScopedTimeZone zone(rule);
    // The clock as the trend shows it for a moment, `offset` seconds ahead of UTC.
    const auto clockAt = [](std::time_t t, int offset)
    {
        const std::time_t shifted = t + offset;
        std::tm tm{};
        gmtime_r(&shifted, &tm);
        char text[16] = {};
        std::strftime(text, sizeof text, "%H:%M:%S", &tm);
        return CString(text);
    };
    // Reads the row and says whether its clock is one of the moments of the read.
    const auto readShows = [&](int offset, CString& shown)
    {
        const std::time_t before = std::time(nullptr);
        CHT_ELEMENT row;
        EXPECT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, 0, row, CHT_REFRESH_NO_TREND), 0);
        const std::time_t after = std::time(nullptr);
        shown = row.timeText;
        bool found = false;
        for (std::time_t t = before; t <= after; ++t)
            found = found || row.timeText == clockAt(t, offset);
        return found;
    };
    CString shown;
    // On a slow start the read could fall across the change and show either time. With less than a
    // full second in hand the first half is skipped instead of failing by chance.
    if (std::time(nullptr) < change - 1)
    {
        EXPECT_TRUE(readShows(0, shown)) << shown.GetString() << " before the change is not UTC";
    }
    // The limit runs on the steady clock, so that setting the wall clock back while waiting cannot
    // make the loop endless.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Waits until the wall clock is past the change second itself, so the later read lies wholly
    // in summer time.
    while (std::time(nullptr) <= change && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Tells a wait that ran into the limit from a wrong clock; the check after it would mean
    // nothing before the change.
    ASSERT_GT(std::time(nullptr), change);
    EXPECT_TRUE(readShows(3600, shown)) << shown.GetString() << " after the change is not an hour ahead of UTC";
}

TEST_F(ChartVerbTest, SortPutsEmptyRowsLastInBothOrdersAndIgnoresCase)
{
    // Rows 0 and 2 stay empty, so the sort has gaps to close and not only texts to order.
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 1, "VW4"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 3, "IB0"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 4, "MB1"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_Sort(m_Chart, 0, 0, SORT_VALUE_ASCENDING), 0);
    EXPECT_EQ(Operands(), (std::vector<CString>{"IB0", "MB1", "VW4", "", ""}));
    ASSERT_EQ(g_Store.SRV_CHT_Sort(m_Chart, 0, 0, SORT_VALUE_DESCENDING), 0);
    // The second sort starts from the ascending result and turns round only the filled rows.
    EXPECT_EQ(Operands(), (std::vector<CString>{"VW4", "MB1", "IB0", "", ""}));
    // Other orders change nothing.
    ASSERT_EQ(g_Store.SRV_CHT_Sort(m_Chart, 0, 0, SORT_NAME_ASCENDING), 0);
    EXPECT_EQ(Operands(), (std::vector<CString>{"VW4", "MB1", "IB0", "", ""}));
}

TEST_F(ChartVerbTest, TrendRowsCheckTheirRangeByFormat)
{
    CHT_ELEMENT element;
    element.addressText = "VD0";
    element.formatText = "Signed";
    // With the range not locked its texts are ignored, so even words in the high limit do not stop
    // the row from being stored.
    element.rangeLocked = FALSE;
    element.highRangeText = "not looked at";
    ASSERT_EQ(g_Store.SRV_CHT_SetTrendRow(m_Chart, 0, element), 0);
    EXPECT_EQ(ChartRow(0).operandText, CString("VD0"));

    element.rangeLocked = TRUE;
    // Once the range is locked, its limits must suit the row's format. A Signed row takes no
    // fraction: 2.5 as the high limit gives 0xA00009DD, and as the low limit 0xA00009DC.
    element.highRangeText = "2.5";
    element.lowRangeText = "1";
    EXPECT_EQ(g_Store.SRV_CHT_SetTrendRow(m_Chart, 0, element), static_cast<LONG>(0xA00009DD));
    element.highRangeText = "10";
    element.lowRangeText = "2.5";
    EXPECT_EQ(g_Store.SRV_CHT_SetTrendRow(m_Chart, 0, element), static_cast<LONG>(0xA00009DC));
    // Under Floating Point the same 2.5 is a good limit, so what fails next is the order: a low
    // limit of 5 above a high one of 2.5 is reported with the low limit's status.
    element.formatText = "Floating Point";
    element.highRangeText = "2.5";
    element.lowRangeText = "5";
    EXPECT_EQ(g_Store.SRV_CHT_SetTrendRow(m_Chart, 0, element), static_cast<LONG>(0xA00009DC));
    element.highRangeText = "5";
    element.lowRangeText = "2.5";
    EXPECT_EQ(g_Store.SRV_CHT_SetTrendRow(m_Chart, 0, element), 0);
}

TEST_F(ChartVerbTest, ReplacingRowsFromTheLastRowAppendsWhatIsMissing)
{
    CArray<PdStatus, const PdStatus&> sources;
    for (const char* text : {"VB0", "VB1", "VB2"})
    {
        COperand operand;
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eSize = OPSIZE_BYTE;
        address.m_eArea = AREA_V;
        // The digit behind the two letters is the byte offset: VB2 gives 2. The texts thereby
        // match what Operands reports after the paste.
        address.m_ulOffset = static_cast<DWORD>(text[2] - '0');
        operand.SetAddress(address);
        PdStatus row;
        row.SetOperand(operand);
        sources.Add(row);
    }
    // Starts on the last of five rows with three sources: the first fills row 4 and the other two
    // need new rows, hence appended is 2.
    CHT_RECTANGLE rect{1, 4, 2, 6, 0};
    ASSERT_EQ(g_ChtDataMgr.ReplaceRows(m_Chart, 4, rect, sources), 0);
    EXPECT_EQ(rect.appended, 2);
    EXPECT_EQ(Operands(), (std::vector<CString>{"", "", "", "", "VB0", "VB1", "VB2"}));
    CHT_UNDO_OPTION option = -1;
    ASSERT_EQ(g_Store.SRV_CHT_Undo(m_Chart, rect, option), 0);
    // A chart paste reports undo option 8, where a symbol paste reports 9; the two option sets are
    // not interchangeable.
    EXPECT_EQ(option, 8);
    EXPECT_EQ(Operands().size(), 5u);
}

// A chart's paste is one step too: its undo gives back the stored chart byte for byte, and
// the same paste again stores what the first one stored.
TEST_F(ChartVerbTest, PastedRowsAreOneStepThatUndoesToTheStoredChart)
{
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VB7"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetFormat(m_Chart, 0, "Hexadecimal"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 1, "MW4"), 0);
    struct Case
    {
        WORD start;
        int count;
        LONG firstColumn;
        LONG lastColumn;
    };
    // Covers a paste inside the chart, one that runs 136 rows past five rows, and one limited to
    // column 2.
    const Case cases[] = {{0, 2, 1, 2}, {1, 140, 1, 2}, {3, 4, 2, 2}};
    for (const Case& c : cases)
    {
        CArray<PdStatus, const PdStatus&> sources;
        for (int i = 0; i < c.count; ++i)
        {
            COperand operand;
            ADDRESS_STRUCT address;
            address.m_eMode = ADDR_DIRECT;
            address.m_eSize = OPSIZE_BYTE;
            address.m_eArea = AREA_V;
            address.m_ulOffset = static_cast<DWORD>(i);
            operand.SetAddress(address);
            PdStatus row;
            row.SetOperand(operand);
            sources.Add(row);
        }
        const std::vector<BYTE> before = Stored();
        const std::vector<CString> operandsBefore = Operands();
        const WORD last = static_cast<WORD>(c.start + c.count - 1);
        CHT_RECTANGLE rect{c.firstColumn, c.start, c.lastColumn, last, 0};
        ASSERT_EQ(g_ChtDataMgr.ReplaceRows(m_Chart, c.start, rect, sources), 0) << c.start;
        const std::vector<BYTE> after = Stored();
        EXPECT_NE(after, before) << c.start;
        // The count comes from the call itself, so the next line checks it against the growth in
        // rows before the undo is compared with it.
        const WORD appended = rect.appended;
        EXPECT_EQ(Operands().size(), operandsBefore.size() + appended) << c.start;

        CHT_RECTANGLE changed{};
        CHT_UNDO_OPTION option = -1;
        ASSERT_EQ(g_Store.SRV_CHT_Undo(m_Chart, changed, option), 0) << c.start;
        EXPECT_EQ(option, 8);
        EXPECT_EQ(changed.appended, appended) << c.start;
        EXPECT_TRUE(Stored() == before) << c.start;
        // Checked besides the stored bytes, because the texts are read through the verb and could
        // come from state that is not stored.
        EXPECT_EQ(Operands(), operandsBefore) << c.start;

        CHT_RECTANGLE again{c.firstColumn, c.start, c.lastColumn, last, 0};
        ASSERT_EQ(g_ChtDataMgr.ReplaceRows(m_Chart, c.start, again, sources), 0) << c.start;
        EXPECT_TRUE(Stored() == after) << c.start;
        ASSERT_EQ(g_Store.SRV_CHT_Undo(m_Chart, changed, option), 0) << c.start;
        EXPECT_TRUE(Stored() == before) << c.start;
    }
}

TEST_F(ChartVerbTest, ForcedValuesMarkTheirRowsAndUnshownOnesAreInsertedOnTop)
{
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VB0"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 1, "VW0"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 2, "MB0"), 0);
    // Builds a direct byte address. The forced tree is keyed by address, so mode, size, area and
    // offset are all filled in.
    auto byteAt = [](MEMORY_AREA_MASK area, DWORD offset)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eSize = OPSIZE_BYTE;
        address.m_eArea = area;
        address.m_ulOffset = offset;
        return address;
    };
    PdStatus forcedRow;
    COperand operand;
    operand.SetAddress(byteAt(AREA_V, 10));
    forcedRow.SetOperand(operand);
    // Maps a forced address to the row to insert for it. VB0 is already on the chart and is given
    // no row; VB10 is not, so it brings one. forcedRow is declared before the tree because the
    // tree keeps its address.
    PdForcedTree forced;
    forced.SetAt(byteAt(AREA_V, 0), nullptr);
    forced.SetAt(byteAt(AREA_V, 10), &forcedRow);
    ASSERT_EQ(g_ChtDataMgr.UpdateInsertForced(m_Chart, forced), 0);
    // The row for VB10 goes in at the top and pushes the rest down by one, so the flag checks
    // below use rows 1 to 3 for the operands entered in rows 0 to 2.
    EXPECT_EQ(Operands(), (std::vector<CString>{"VB10", "VB0", "VW0", "MB0", "", ""}));
    // The bits under 0x38 tell how a row is touched by forcing. VB0 is forced itself and has 0x08;
    // VW0 only contains the forced byte VB0 and has 0x20; MB0 shares nothing and has none.
    EXPECT_EQ(ChartRow(1).flags & 0x38u, 0x08u);
    EXPECT_EQ(ChartRow(2).flags & 0x38u, 0x20u);
    EXPECT_EQ(ChartRow(3).flags & 0x38u, 0u);

    // Nothing forced any more: every mark goes.
    ASSERT_EQ(g_ChtDataMgr.UpdateForced(m_Chart, PdForcedTree()), 0);
    for (unsigned short row = 0; row < 4; ++row)
        EXPECT_EQ(ChartRow(row).flags & 0x38u, 0u) << row;
}

TEST_F(ChartVerbTest, RowsSwapOnlyAboveTheLastAndDeletingAllLeavesOne)
{
    // Row 4 is the last of five and has no row below it to change places with.
    EXPECT_EQ(g_ChtDataMgr.SwapRows(m_Chart, 4), static_cast<LONG>(0xA00009D5));
    ASSERT_EQ(g_Store.SRV_CHT_DeleteRect(m_Chart, CHT_RECTANGLE{1, 0, 4, 4, 0}), 0);
    unsigned short rows = 0;
    ASSERT_EQ(g_Retrieve.SRV_CHT_GetNumberRows(m_Chart, rows), 0);
    EXPECT_EQ(rows, 1);
    BOOL bUndo = FALSE;
    ASSERT_EQ(g_Retrieve.SRV_CHT_IsUndoAvailable(m_Chart, bUndo), 0);
    // Deleting all rows can be undone, unlike the symbol sort, which leaves no undo.
    EXPECT_TRUE(bUndo);
}

// ---- online verbs ----

TEST_F(TableVerbTest, OnlineVerbsRefuseNullOutputsBeforeTalkingToTheController)
{
    const LONG null = static_cast<LONG>(0xE0000AF1);
    EXPECT_EQ(g_Retrieve.SRV_COM_GetTimeDate(nullptr), null);
    EXPECT_EQ(g_Retrieve.SRV_COM_GetOpMode(nullptr), null);
    EXPECT_EQ(g_Retrieve.SRV_COM_GetScanTimes(nullptr), null);
    EXPECT_EQ(g_Retrieve.SRV_COM_GetConnectedPLCPort(nullptr), null);
    EXPECT_EQ(g_Retrieve.SRV_COM_Authorize(nullptr), null);
    // The values 7 show whether an output was written. One null among the three pointers is enough
    // to refuse the call, and the outputs that do exist stay as they were.
    unsigned short fatal = 7;
    unsigned short mode = 7;
    EXPECT_EQ(g_Retrieve.SRV_COM_GetStatusInfo(&fatal, nullptr, &mode), null);
    EXPECT_EQ(fatal, 7);

    CString text = "stale";
    // A code without a text is no failure: the status is 0, and the string is emptied so that no
    // earlier message stays in it.
    EXPECT_EQ(g_Retrieve.SRV_COM_GetNonFatalError(0, 12, text, 0), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(g_Store.SRV_COM_ProgramEEPROM(1), 0);

    // Requests the connection server of this build does not carry answer plainly.
    TIME_DATE_STRUCT clock;
    EXPECT_EQ(g_Retrieve.SRV_COM_GetTimeDate(&clock), static_cast<LONG>(E_NOTIMPL));
    PdNetworkInfo destination;
    CString version = "stale";
    // 0x80004002 is E_NOINTERFACE. The version is emptied even though the call fails, while the
    // string rows of the first test keep their text on failure.
    EXPECT_EQ(g_Retrieve.SRV_COM_GetASiMasterVersion(destination, 0, 0, 0, 0, version), static_cast<LONG>(0x80004002));
    EXPECT_TRUE(version.IsEmpty());
}

TEST_F(TableVerbTest, ModuleInformationNamesTheModulesFirstAddresses)
{
    CString inputs;
    CString outputs;
    // The numbers are first byte addresses, so a discrete module at 8 starts at bit 0 of input
    // byte 8. Analog modules are named by words: 2 gives AIW2.
    ASSERT_EQ(g_Retrieve.SRV_COM_GetModuleInformation(eCOMMZel_MODULE_IS_DISCRETE, 8, 4, inputs, outputs), 0);
    EXPECT_EQ(inputs, CString("I8.0"));
    EXPECT_EQ(outputs, CString("Q4.0"));
    ASSERT_EQ(g_Retrieve.SRV_COM_GetModuleInformation(eCOMMZel_MODULE_IS_ANALOG, 2, 6, inputs, outputs), 0);
    EXPECT_EQ(inputs, CString("AIW2"));
    EXPECT_EQ(outputs, CString("AQW6"));
    // An absent module has no addresses; the call fails and leaves both strings, so a caller must
    // look at the status before using them.
    inputs = "kept";
    EXPECT_EQ(g_Retrieve.SRV_COM_GetModuleInformation(eCOMMZel_MODULE_IS_ABSENT, 0, 0, inputs, outputs),
              static_cast<LONG>(0xE0000AF2));
    EXPECT_EQ(inputs, CString("kept"));
}

// ---- wizard checks ----

TEST_F(TableVerbTest, WizardValuesAreConvertedForTheirField)
{
    // The field type decides type and size of the result. For REAL, 3 becomes the float 3.0 with
    // the bits 0x40400000, while DW#16#10 is taken as raw bits and stays 16. The characters 'AB'
    // fill a word with the first in the high byte: 0x41, 0x42 gives 0x4142.
    struct Case
    {
        DATA_TYPE field;
        const char* text;
        LITERAL_TYPE type;
        OPERAND_SIZE size;
        DWORD value;
    } cases[] = {
        {DATATYPE_WORD, "5", LITERAL_UNSIGNED, OPSIZE_WORD, 5},
        {DATATYPE_INT, "5", LITERAL_SIGNED, OPSIZE_WORD, 5},
        {DATATYPE_REAL, "3", LITERAL_REAL, OPSIZE_DWORD, 0x40400000},
        {DATATYPE_REAL, "DW#16#10", LITERAL_REAL, OPSIZE_DWORD, 16},
        {DATATYPE_WORD, "'AB'", LITERAL_UNSIGNED, OPSIZE_WORD, 0x4142},
        // Too large for the field: returned as parsed.
        {DATATYPE_BYTE, "70000", LITERAL_UNSIGNED, OPSIZE_DWORD, 70000},
        {DATATYPE_BOOL, "1", LITERAL_BINARY, OPSIZE_BIT, 1},
    };
    for (const Case& c : cases)
    {
        CString text = c.text;
        LITERAL_STRUCT literal;
        // Set to a value the verb does not give, so that the 0 below must have been written.
        int invalid = 7;
        ASSERT_EQ(g_Retrieve.SRV_WIZ_ValidateStringAsLiteral(c.field, text, literal, invalid), 0) << c.text;
        EXPECT_EQ(invalid, 0) << c.text;
        EXPECT_EQ(literal.m_eType, c.type) << c.text;
        EXPECT_EQ(literal.m_eSize, c.size) << c.text;
        EXPECT_EQ(literal.m_Data.m_ulValue, c.value) << c.text;
    }
    CString address = "VB0";
    LITERAL_STRUCT literal;
    int invalid = 0;
    EXPECT_EQ(g_Retrieve.SRV_WIZ_ValidateStringAsLiteral(DATATYPE_BYTE, address, literal, invalid),
              static_cast<LONG>(0xA0000968));
    // An address is no literal. This shows both in the status and in the flag, which started at 0.
    EXPECT_EQ(invalid, 1);
}

TEST_F(TableVerbTest, WizardNamesAreMadeUniqueWithANumberedSuffix)
{
    // Takes both Axis and Axis_0, so the suffix has to count past a used number to reach Axis_1. A
    // free name, tried next, comes back without a suffix.
    ASSERT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, 0, "Axis", "VW20", ""), 0);
    ASSERT_EQ(g_Store.SRV_SYM_InsertSymbol(m_Table, 0, "Axis_0", "VW22", ""), 0);
    CString name = "Axis";
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GenerateUniqueSymbolicName(name), 0);
    EXPECT_EQ(name, CString("Axis_1"));
    name = "Free";
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GenerateUniqueSymbolicName(name), 0);
    EXPECT_EQ(name, CString("Free"));

    CString table = "USR1";
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GenerateUniqueSymTableName(table), 0);
    EXPECT_EQ(table, CString("USR1_0"));

    // A name is free, taken by another symbol, or no name at all.
    CString typed = "Spare";
    EXPECT_EQ(g_Retrieve.SRV_WIZ_ValidateAndConvertSymbol(typed, ""), 0);
    typed = "Axis";
    // The second argument names the table whose own symbols do not count as taken. Axis lives in
    // USR1, so it is a clash for OTHER and none for USR1.
    EXPECT_EQ(g_Retrieve.SRV_WIZ_ValidateAndConvertSymbol(typed, "OTHER"), static_cast<LONG>(0xA000096B));
    EXPECT_EQ(g_Retrieve.SRV_WIZ_ValidateAndConvertSymbol(typed, "USR1"), 0);
    typed = "12x";
    EXPECT_EQ(g_Retrieve.SRV_WIZ_ValidateAndConvertSymbol(typed, ""), static_cast<LONG>(0xA0000967));
}

TEST_F(TableVerbTest, WizardAddressTextsAndFreeMemory)
{
    // The outputs start with values that differ from the results, so each one must be written.
    MEMORY_AREA_MASK area = AREA_M;
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    int offset = -5;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetAddressDetailsFromOpString("VW10", area, size, offset), 0);
    EXPECT_EQ(area, AREA_V);
    EXPECT_EQ(size, OPSIZE_WORD);
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(g_Retrieve.SRV_WIZ_GetAddressDetailsFromOpString("&VB0", area, size, offset),
              static_cast<LONG>(0xA000070C));
    EXPECT_EQ(area, AREA_NONE);
    // After a failure only the area is reset. The size is still the word from the call before, so
    // a caller must not use it without looking at the status.
    EXPECT_EQ(size, OPSIZE_WORD);

    CString text;
    ASSERT_EQ(g_Retrieve.SRV_WIZ_GetOpStringFromAddressDetails(AREA_V, OPSIZE_WORD, 10, text), 0);
    EXPECT_EQ(text, CString("VW10"));

    ASSERT_EQ(g_Retrieve.SRV_WIZ_FindNextUnusedMemoryRegion(AREA_T, OPSIZE_BYTE, 4, 0, offset), 0);
    // Timers offer no free byte region. The status is still 0, and -1 as the offset is the only
    // sign that nothing was found.
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(g_Retrieve.SRV_WIZ_IsVW0Referenced(), 0);
}

// ---- online verbs with a connection server ----

// Keeps the clock it is given and answers the controller's state from settable values.
class ClockCommZel final : public CommZelNotImplemented<ClockCommZel>
{
public:
    // The clock is one stored value: what SetClockData was last given comes back here, and a test
    // may change it between the two calls.
    HRESULT GetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME* pTime) override
    {
        *pTime = m_Clock;
        return S_OK;
    }
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME* pTime) override
    {
        m_Clock = *pTime;
        return S_OK;
    }
    // The answer has a bit set above the low 16, so a verb that hands it out as an unsigned short
    // must cut 0x10001 down to 1.
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO, LONG* pMode) override
    {
        *pMode = 0x10001;
        return S_OK;
    }
    // Fills the structure even when m_hrErrors is a failure. Only so can a test see that the verb
    // does not pass on values which came with a failed answer.
    HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO, sCOMMZel_DEVICE_ERROR_INFORMATION* pInfo) override
    {
        pInfo->nOperatingMode = 1;
        pInfo->nFatalError = 0x12345;
        pInfo->nNonFatalError = 7;
        return m_hrErrors;
    }
    sCOMMZel_SYSTEMTIME m_Clock{};
    HRESULT m_hrErrors = S_OK;
};

// Puts ClockCommZel in the place of the global connection server for one test, so the online verbs
// can be followed to the call they make.
class ConnectedVerbTest : public TableVerbTest
{
protected:
    void SetUp() override
    {
        TableVerbTest::SetUp();
        // The earlier server is only set aside and put back; its reference count is not touched.
        m_pSaved = g_pIComm;
        m_pComm = new ClockCommZel;
        // Takes the fixture's own reference, which TearDown gives back, so m_pComm stays usable in
        // the test whatever the verbs do with theirs.
        m_pComm->AddRef();
        g_pIComm = m_pComm;
    }
    void TearDown() override
    {
        // The global is put back before the release, so it does not point to an object that may
        // already be gone.
        g_pIComm = m_pSaved;
        m_pComm->Release();
        TableVerbTest::TearDown();
    }
    ICommZel* m_pSaved = nullptr;
    ClockCommZel* m_pComm = nullptr;
};

TEST_F(ConnectedVerbTest, TheClockGoesToTheControllerAndComesBackByteForByte)
{
    TIME_DATE_STRUCT clock;
    clock.year = 26;
    clock.month = 12;
    clock.day = 17;
    clock.hour = 4;
    clock.minute = 5;
    clock.second = 6;
    clock.dayOfWeek = 5;
    ASSERT_EQ(g_Store.SRV_COM_SetTimeDate(&clock), 0);
    // The year goes through as the two digits given, without a century added. The milliseconds
    // have no source in the verb's structure and must be sent as 0.
    EXPECT_EQ(m_pComm->m_Clock.wYear, 26);
    EXPECT_EQ(m_pComm->m_Clock.wDayOfWeek, 5);
    EXPECT_EQ(m_pComm->m_Clock.wMilliseconds, 0);

    // Only the low byte of each word is read back, so 0x0117 gives the hour 0x17, which is 23.
    m_pComm->m_Clock.wHour = 0x0117;
    TIME_DATE_STRUCT read;
    ASSERT_EQ(g_Retrieve.SRV_COM_GetTimeDate(&read), 0);
    EXPECT_EQ(read.year, 26);
    EXPECT_EQ(read.month, 12);
    EXPECT_EQ(read.day, 17);
    EXPECT_EQ(read.hour, 0x17);
    EXPECT_EQ(read.second, 6);
    EXPECT_EQ(read.dayOfWeek, 5);
}

TEST_F(ConnectedVerbTest, SixteenBitAnswersKeepTheLowHalfAndFailuresLeaveTheOutputs)
{
    unsigned short mode = 9;
    ASSERT_EQ(g_Retrieve.SRV_COM_GetOpMode(&mode), 0);
    EXPECT_EQ(mode, 1);

    unsigned short fatal = 0;
    unsigned short nonFatal = 0;
    ASSERT_EQ(g_Retrieve.SRV_COM_GetStatusInfo(&fatal, &nonFatal, &mode), 0);
    // 0x12345 is cut to its low 16 bits, 0x2345.
    EXPECT_EQ(fatal, 0x2345);
    EXPECT_EQ(nonFatal, 7);
    EXPECT_EQ(mode, 1);
    m_pComm->m_hrErrors = static_cast<HRESULT>(0xA0080001);
    // The server fills in 0x12345 again and then reports a failure, so 99 stays only if the verb
    // checks the status before it writes.
    fatal = 99;
    EXPECT_EQ(g_Retrieve.SRV_COM_GetStatusInfo(&fatal, &nonFatal, &mode), static_cast<LONG>(0xA0080001));
    EXPECT_EQ(fatal, 99);

    SCAN_TIMES_STRUCT times;
    // ClockCommZel does not override the scan time request, so the answer of its base class comes
    // through to the caller.
    EXPECT_EQ(g_Retrieve.SRV_COM_GetScanTimes(&times), static_cast<LONG>(E_NOTIMPL));
}

} // namespace
