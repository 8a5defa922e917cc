// The local variable table's data: its columns, the fixed first row, read-only units and
// program status, and the stores of name, data type and comment.
#include <testing/ChartFakes.h>

#include <TableEditors/localvars/PdVarGridData.h>

#include <Controls/PdColor.h>

#include <gtest/gtest.h>

namespace
{
using charttest::FakeShell;

// Checks the data behind the local variable table's grid against a table held in memory. A test
// reads cells through Style or stores text through PdVarGridData, which passes it on to
// FakeVarExec; the fake records the store, changes its row and answers storeStatus.
// ProgramStatusShell supplies the program status and collects reported failures. Grid rows count
// from 1 and the fake's from 0, so grid row 2 is exec.rows[1]. The refusal status is negative as a
// LONG, which is what marks it as a failure.
constexpr LONG kVarRefused = static_cast<LONG>(0xA0000C01u);

class FakeVarExec : public IPdVarExec
{
public:
    std::vector<VAR_ELEMENT> rows;
    std::vector<std::string> calls;
    LONG storeStatus = 0;

    LONG GetNumberRows(const Pd_ID&, WORD& count) override
    {
        count = static_cast<WORD>(rows.size());
        return 0;
    }
    // The row counts from 0. A row past the end is refused and the element is left as it was.
    LONG GetRow(const Pd_ID&, WORD row, VAR_ELEMENT& element) override
    {
        if (row >= rows.size())
            return kVarRefused;
        element = rows[row];
        return 0;
    }
    // The one path for all three setters; the member pointer picks the column. The call is
    // recorded before the status is looked at, so refused stores show up in calls too. The text is
    // written only if the status is not negative and the row exists, but the answer is storeStatus
    // in either case.
    LONG Store(const char* name, WORD row, CString VAR_ELEMENT::*field, const CString& text)
    {
        calls.emplace_back(name);
        if (storeStatus >= 0 && row < rows.size())
            rows[row].*field = text;
        return storeStatus;
    }
    LONG SetName(const Pd_ID&, WORD row, const CString& text) override
    {
        return Store("SetName", row, &VAR_ELEMENT::strName, text);
    }
    LONG SetDataType(const Pd_ID&, WORD row, const CString& text) override
    {
        return Store("SetDataType", row, &VAR_ELEMENT::strDataType, text);
    }
    LONG SetComment(const Pd_ID&, WORD row, const CString& text) override
    {
        return Store("SetComment", row, &VAR_ELEMENT::strComment, text);
    }
    LONG GetDataTypes(const Pd_ID&, WORD, CString& types) override
    {
        // Each name ends with a line break, the last one too. The grid must make three choices of
        // this and not a fourth, empty one.
        types = "BOOL\r\nBYTE\r\nINT\r\n";
        return 0;
    }
    // These commands are not part of the tests: they succeed and change no row. Where a plain
    // number is handed back it is set to 0, so the caller does not read an unset value.
    LONG InsertRow(const Pd_ID&, WORD) override { return 0; }
    LONG InsertRowBelow(const Pd_ID&, WORD) override { return 0; }
    LONG DeleteRect(const Pd_ID&, const VAR_RECTANGLE&) override { return 0; }
    LONG PasteRect(const Pd_ID&, const VAR_RECTANGLE&) override { return 0; }
    LONG IsUndoAvailable(const Pd_ID&, int& available) override
    {
        available = 0;
        return 0;
    }
    LONG Undo(const Pd_ID&, VAR_RECTANGLE&) override { return 0; }
    LONG SetFindOptions(const FIND_REPLACE_OPTIONS&, VAR_FIND_LOCATION&) override { return 0; }
    LONG Find(VAR_FIND_LOCATION&) override { return 0; }
    LONG Replace(VAR_FIND_LOCATION&) override { return 0; }
    LONG ReplaceAll(WORD& count) override
    {
        count = 0;
        return 0;
    }
};

class ProgramStatusShell : public FakeShell
{
public:
    int bProgramStatus = 0;
    int IsProgramStatusOn() override { return bProgramStatus; }
};

// The kind is the declaration, such as IN or TEMP, and goes to strVarType; the type, such as INT,
// goes to strDataType.
VAR_ELEMENT VarRow(const char* address, const char* name, const char* kind, const char* type, WORD flags)
{
    VAR_ELEMENT row;
    row.strAddress = address;
    row.strName = name;
    row.strVarType = kind;
    row.strDataType = type;
    row.strComment = "";
    row.flags = flags;
    return row;
}

class VarGridData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first row has no flags, which makes it the fixed one. The second is an ordinary row
        // whose name gets a syntax colour, and the third carries two marks at once, so that their
        // precedence can be tested.
        exec.rows = {VarRow("L0.0", "EN", "IN", "BOOL", 0), VarRow("LW1", "Count", "IN", "INT", 0x8 | 0x4),
                     VarRow("", "Speed", "TEMP", "INT", 0x1 | 0x2)};
    }
    // Starts from a fresh style each time, so nothing carries over between cells. The read has an
    // effect as well: it brings m_bFirstRowLocked up to date.
    PdTableCellStyle Style(int row, int col)
    {
        PdTableCellStyle style;
        EXPECT_TRUE(data.GetCellStyle(row, col, style, PD_STYLE_REQUEST_DRAW));
        return style;
    }
    FakeVarExec exec;
    ProgramStatusShell shell;
    PdVarGridData data{Pd_ID(1001, 0, 1, GUID{}), &exec};
};

TEST_F(VarGridData, ColumnsCarryTheirValuesColoursControlsAndLimits)
{
    const struct
    {
        int col;
        const char* value;
        int text;
        int limit;
    } cases[] = {{0, "LW1", 39, 23}, {1, "Count", 49, 23}, {2, "IN", 35, 23}, {3, "INT", 42, 79}, {4, "", 36, 79}};
    // All cells are taken from grid row 2, the fake's second row. The address, name and variable
    // type are limited to 23 characters, the data type and comment to 79.
    for (const auto& c : cases)
    {
        const PdTableCellStyle style = Style(2, c.col);
        EXPECT_EQ(style.GetValue(), CString(c.value)) << c.col;
        EXPECT_EQ(style.textColor, PdColor::GetColor(c.text)) << c.col;
        EXPECT_EQ(style.maxLength, c.limit) << c.col;
    }
    EXPECT_EQ(Style(2, 3).nControlId, PD_CTRL_LIST);
    EXPECT_EQ(Style(2, 3).choices->size(), 3u);
    EXPECT_EQ(Style(2, 2).interiorColor, PdColor::GetColor(33));
    EXPECT_EQ(Style(2, 4).interiorColor, PdColor::GetColor(31));
    // The syntax mark is not shown while the name is being edited.
    data.m_bModified = 1;
    EXPECT_EQ(Style(2, 1).textColor, PdColor::GetColor(38));
    // Illegal use wins over undefined as the marking colour.
    const PdTableCellStyle marked = Style(3, 1);
    // Bit 0 of the user flags switches the marking on. Flags that were never set count as 0, so a
    // missing mark fails here.
    EXPECT_EQ(marked.userFlags.value_or(0) & 1, 1u);
    EXPECT_EQ(marked.nMarkColor, 50);
}

TEST_F(VarGridData, AFixedFirstRowAndTheVariableTypeAreNeverEditable)
{
    // Read just for its effect on the lock, which is not known until a cell of the first row has
    // been fetched. The same read is repeated after every change to that row below.
    Style(1, 1);
    EXPECT_EQ(data.m_bFirstRowLocked, 1);
    EXPECT_FALSE(data.IsCellEditable(1, 1));
    // The locked row has the interior colour of the variable type column, 33, and not the 31 that
    // an open comment cell has.
    EXPECT_EQ(Style(1, 4).interiorColor, PdColor::GetColor(33));
    EXPECT_TRUE(data.IsCellEditable(2, 1));
    EXPECT_FALSE(data.IsCellEditable(2, 2));
    // The flag 0x8 alone opens the first row, though its address, name and types stay the same.
    exec.rows[0].flags = 0x8;
    Style(1, 1);
    EXPECT_EQ(data.m_bFirstRowLocked, 0);
    EXPECT_TRUE(data.IsCellEditable(1, 1));
    // An open row first (a subroutine's table in STL, which hides the enable input): not filled
    // in, without a name, and open to typing.
    exec.rows[0] = VarRow("", "", "IN", "", 0);
    Style(1, 1);
    EXPECT_EQ(data.m_bFirstRowLocked, 0);
    EXPECT_TRUE(data.IsCellEditable(1, 1));
}

TEST_F(VarGridData, NothingIsEditableInAReadOnlyUnitOrWhileProgramStatusRuns)
{
    // The third part of the id carries the attributes: 0x10 makes the unit read-only. Going back
    // to 1 shows that the state follows the id and does not stick.
    data.SetPouId(Pd_ID(1001, 0, 0x10, GUID{}));
    EXPECT_TRUE(data.IsReadOnly());
    EXPECT_FALSE(data.IsCellEditable(2, 4));
    data.SetPouId(Pd_ID(1001, 0, 1, GUID{}));
    EXPECT_FALSE(data.IsReadOnly());
    // The id is still the writable one, so the program status alone must block the editing.
    shell.bProgramStatus = 1;
    EXPECT_TRUE(data.IsReadOnly());
    EXPECT_FALSE(data.IsCellEditable(2, 4));
    data.SetPouId(Pd_ID(1001, 0, 0x101, GUID{}));
    EXPECT_TRUE(data.IsProtected());
}

TEST_F(VarGridData, StoresReachTheModelAndARefusalIsReportedAndKept)
{
    EXPECT_TRUE(data.StoreStyleRowCol(2, 1, "Counter"));
    EXPECT_TRUE(data.StoreStyleRowCol(2, 3, "DINT"));
    EXPECT_TRUE(data.StoreStyleRowCol(2, 4, "pulses"));
    // A store to the variable type column answers success but reaches no setter: the calls below
    // hold three names, and the row still says IN.
    EXPECT_TRUE(data.StoreStyleRowCol(2, 2, "OUT"));
    EXPECT_EQ(exec.calls, (std::vector<std::string>{"SetName", "SetDataType", "SetComment"}));
    EXPECT_EQ(exec.rows[1].strName, CString("Counter"));
    EXPECT_EQ(exec.rows[1].strVarType, CString("IN"));
    // From here the fake refuses. The name stored before must stay, and the shell must hold
    // exactly one report, with the model's own status in it.
    exec.storeStatus = kVarRefused;
    EXPECT_FALSE(data.StoreStyleRowCol(2, 1, "1bad"));
    EXPECT_EQ(exec.rows[1].strName, CString("Counter"));
    EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_LOCAL_VARS_FAILED, kVarRefused}}));
}
} // namespace
