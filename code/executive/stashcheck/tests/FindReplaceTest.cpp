// The find engine: the row matcher and the replace steps, and the walk over status charts and
// symbol tables through the find verbs.
#include <testing/DocumentFixture.h>

#include <Regbroker/Regbroker.h>
#include <Stashcheck/PdFindReplace.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

namespace
{

// Fields without a parameter here (replaceText, startPos, range, spanTabs) keep what
// FIND_REPLACE_OPTIONS gives them, so a test that depends on one sets it afterwards. Direction 1
// searches forward and 0 backward; the grid Replace All tests pass 2.
FIND_REPLACE_OPTIONS Options(const char* find, LONG direction = 1, LONG wholeWord = 0, LONG matchCase = 0)
{
    FIND_REPLACE_OPTIONS options;
    options.findText = find;
    options.direction = direction;
    options.wholeWord = wholeWord;
    options.matchCase = matchCase;
    return options;
}

TEST(FindString, CasesOfTheRowMatcher)
{
    struct Case
    {
        const char* text;
        const char* find;
        LONG direction;
        LONG wholeWord;
        LONG matchCase;
        // For a backward search this is the end to search down from: the text length 5 finds the
        // second "A1" of "A1 A1" at 3, while 0 leaves nothing in front of it.
        WORD startPos;
        int pos;
    } cases[] = {
        {"#A1 A1", "A1", 1, 1, 0, 0, 4},   // "#" belongs to the word in front
        {"A1#", "A1", 1, 1, 0, 0, -1},     // and behind it, for this matcher
        {"xA1 A1", "a1", 1, 0, 0, 0, 1},   // case ignored
        {"xA1 A1", "a1", 1, 0, 1, 0, -1},  // case kept
        {"A1 A1", "A1", 0, 0, 0, 5, 3},    // backward finds the last one first
        {"A1 A1", "A1", 0, 0, 0, 0, -1},   // backward from 0: nothing
        {"A1 xA1", "A1", 0, 1, 0, 6, 0},   // backward whole word skips xA1
        {"A1", "A1 long", 1, 0, 0, 0, -1}, // longer than the text
        {"", "A", 1, 0, 0, 0, -1},
        {"abc", "b", 1, 0, 0, 4, -1}, // start beyond the text
        {"abcb", "b", 1, 0, 0, 2, 3},
        {"\x85"
         "A1\x90",
         "A1", 1, 1, 0, 0, 1}, // high bytes are delimiters
    };
    for (const Case& c : cases)
    {
        FIND_REPLACE_OPTIONS options = Options(c.find, c.direction, c.wholeWord, c.matchCase);
        options.startPos = c.startPos;
        // 99 is no expected position and not -1 either, so a matcher that leaves pos unwritten
        // fails the row.
        int pos = 99;
        // Not finding the text is no error: the status is 0 for such rows too, and -1 in pos tells
        // the caller.
        EXPECT_EQ(PdFindReplace::FindString(options, c.text, pos), 0);
        EXPECT_EQ(pos, c.pos) << c.text << " / " << c.find;
    }
}

TEST(FindString, TextMatcherDelimitersDifferOnlyForHashBehind)
{
    // The first argument is the character in front of the match, the second the one behind. "#"
    // behind is accepted here, while FindString refuses "A1#" in the table above; "#" in front is
    // refused by both.
    EXPECT_TRUE(PdFindReplace::ValidStringDelimiters(' ', '#'));
    EXPECT_FALSE(PdFindReplace::ValidStringDelimiters('#', ' '));
    EXPECT_TRUE(PdFindReplace::ValidStringDelimiters(0, 0));
    // A high byte has to arrive as its unsigned value. 0x85 is a delimiter, but -1, which a signed
    // char holding 0xFF widens to, is refused.
    EXPECT_TRUE(PdFindReplace::ValidStringDelimiters(0x85, 0x90));
    EXPECT_FALSE(PdFindReplace::ValidStringDelimiters(-1, ' '));
    EXPECT_FALSE(PdFindReplace::ValidStringDelimiters(' ', '_'));
}

TEST(FindString, ReplaceAllEndsWhenTheReplacementHoldsTheFindText)
{
    FIND_REPLACE_OPTIONS options = Options("ab");
    options.replaceText = "xaby";
    CString text = "ab ab";
    int count = 0;
    // The search has to go on behind the inserted text. After the first step the text is "xaby ab"
    // and the next search starts at 4, finding the old "ab" at 5; starting at 1 would find the
    // "ab" inside "xaby" again and never end.
    ASSERT_EQ(PdFindReplace::ReplaceAllString(options, text, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(text, CString("xaby xaby"));
    EXPECT_EQ(options.startPos, 0) << "the caller's options stay";

    // Backward too.
    options.direction = 0;
    // 5 is the length of "ab ab". The row matcher finds nothing backward from 0, so a backward run
    // has to start at the end of the text.
    options.startPos = 5;
    text = "ab ab";
    ASSERT_EQ(PdFindReplace::ReplaceAllString(options, text, count), 0);
    // count still held 2 from the forward run, so 2 here also shows that the call starts its count
    // anew instead of adding to it.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(text, CString("xaby xaby"));

    // An empty find text is the user's mistake.
    options.findText = "";
    EXPECT_EQ(PdFindReplace::ReplaceAllString(options, text, count), SC_FIND_EMPTY_TEXT);
}

using doctest::DocumentTest;

// Gives the verb tests a symbol table and a status chart of the fixture's project. The base SetUp
// has to run first, because both ids are looked up in that project. The mode is written to a
// settings object that outlives a test, so it is put to 0 before and after.
class FindVerbTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        SetIecMode(0);
        ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, m_Table), 0);
        ASSERT_EQ(g_Retrieve.SRV_CHT_GetId(4000, 0, m_Chart), 0);
    }
    void TearDown() override
    {
        SetIecMode(0);
        DocumentTest::TearDown();
    }
    static void SetIecMode(int mode)
    {
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_CurrentMode.SetValue(mode);
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test runs on with
    // a partly filled row.
    void Symbol(WORD row, const char* name, const char* value, const char* comment)
    {
        ASSERT_EQ(g_Store.SRV_SYM_SetName(m_Table, row, name), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, row, value), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetComment(m_Table, row, comment), 0);
    }
    // Uses EXPECT because ASSERT needs a function that returns void. After a failed read the
    // caller gets the element without valid row data.
    SYM_ELEMENT Row(WORD row)
    {
        SYM_ELEMENT element;
        EXPECT_EQ(g_Retrieve.SRV_SYM_GetRow(m_Table, row, element), 0);
        return element;
    }
    Pd_ID m_Table;
    Pd_ID m_Chart;
};

TEST_F(FindVerbTest, SymbolSearchWalksTheCellsWrapsWithAQuestionAndEndsAtItsStart)
{
    Symbol(0, "Start", "I0.0", "first I0.0 user");
    Symbol(1, "Pump", "Q0.1", "");
    Symbol(2, "Stop", "I0.0x", "");
    SYM_FIND_LOCATION location{m_Table, 1, 3};
    // Whole word matters here: without it the "I0.0x" of row 2 would match before the walk reaches
    // the end of the table.
    FIND_REPLACE_OPTIONS options = Options("I0.0", 1, 1);
    ASSERT_EQ(g_Retrieve.SRV_SYM_SetFindOptions(options, location), 0);
    // Forward from row 1: nothing more in this table, the end is passed with a question.
    EXPECT_EQ(g_Retrieve.SRV_SYM_Find(location, 1), SC_FIND_WRAPPED_TABS_DOWN);
    // The question comes without a match. The location already stands at the top, and calling Find
    // again with it is how the caller agrees to go on.
    EXPECT_EQ(location.row, 0);
    ASSERT_EQ(g_Retrieve.SRV_SYM_Find(location, 1), 0);
    EXPECT_EQ(location.row, 0);
    EXPECT_EQ(location.column, 4);
    // The comment column (6) comes next; column 5 is passed by while the type column is off.
    ASSERT_EQ(g_Retrieve.SRV_SYM_Find(location, 1), 0);
    EXPECT_EQ(location.column, 6);
    // Behind the comment of row 0 the walk is back at row 1, column 3, where it was started, so it
    // ends instead of asking to wrap a second time.
    EXPECT_EQ(g_Retrieve.SRV_SYM_Find(location, 1), SC_FIND_NOTHING_MORE);

    // Backward from row 2 column 3 finds the comment of row 0 first.
    location = SYM_FIND_LOCATION{m_Table, 2, 3};
    options.direction = 0;
    // Find takes no options, so a change to the local struct has no effect until it is handed over
    // again.
    ASSERT_EQ(g_Retrieve.SRV_SYM_SetFindOptions(options, location), 0);
    ASSERT_EQ(g_Retrieve.SRV_SYM_Find(location, 1), 0);
    EXPECT_EQ(location.row, 0);
    // Backward, a row is walked from right to left: row 1 holds no match, and in row 0 the comment
    // (6) is met before the value (4).
    EXPECT_EQ(location.column, 6);
}

TEST_F(FindVerbTest, ReplaceAllInSymbolsCountsAndRefusesANameThatWouldBeCut)
{
    Symbol(0, "Motor", "Q0.0", "Motor on");
    Symbol(1, "MotorB", "Q0.1", "the second Motor");
    SYM_FIND_LOCATION location{m_Table, 0, 3};
    FIND_REPLACE_OPTIONS options = Options("Motor", 2, 1, 1);
    options.replaceText = "Drive";
    ASSERT_EQ(g_Retrieve.SRV_SYM_SetFindOptions(options, location), 0);
    WORD count = 0;
    // A completed Replace All ends with this code, not with 0; what it did is told by count.
    EXPECT_EQ(g_Retrieve.SRV_SYM_ReplaceAll(count), SC_FIND_NOTHING_MORE);
    // The three are the name and comment of row 0 and the comment of row 1. "MotorB" is no
    // whole-word match.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Row(0).strName, CString("Drive"));
    EXPECT_EQ(Row(0).strComment, CString("Drive on"));
    EXPECT_EQ(Row(1).strName, CString("MotorB"));
    EXPECT_EQ(Row(1).strComment, CString("the second Drive"));

    // A name that the replacement would make longer than 23 characters is refused, not cut.
    options.findText = "Drive";
    // 24 characters, one more than a name can hold.
    options.replaceText = "AVeryLongReplacementText";
    ASSERT_EQ(g_Retrieve.SRV_SYM_SetFindOptions(options, location), 0);
    location = SYM_FIND_LOCATION{m_Table, 0, 3};
    EXPECT_EQ(g_Retrieve.SRV_SYM_Replace(location), SC_FIND_NAME_TOO_LONG);
    EXPECT_EQ(Row(0).strName, CString("Drive"));

    // No text to find, and a range that runs backwards, are the user's mistakes.
    options.findText = "";
    // An empty find text passes here and is refused when the search runs, whereas the backward
    // range below is refused by SetFindOptions itself.
    ASSERT_EQ(g_Retrieve.SRV_SYM_SetFindOptions(options, location), 0);
    EXPECT_EQ(g_Retrieve.SRV_SYM_Find(location, 1), SC_FIND_EMPTY_TEXT);
    EXPECT_EQ(g_Retrieve.SRV_SYM_ReplaceAll(count), SC_FIND_EMPTY_TEXT);
    options.findText = "x";
    options.range = 1;
    options.rangeBegin = 3;
    options.rangeEnd = 1;
    EXPECT_EQ(g_Retrieve.SRV_SYM_SetFindOptions(options, location), SC_FIND_BAD_RANGE);
    EXPECT_GT(static_cast<DWORD>(SC_FIND_BAD_RANGE) >> 28, 0u);
    // The cast makes the shift work on an unsigned value; a negative status would otherwise bring
    // its sign bits down with it.
    EXPECT_EQ(static_cast<DWORD>(SC_FIND_BAD_RANGE) >> 28, 0xAu);
}

TEST_F(FindVerbTest, ChartSearchRangeAndFixedColumns)
{
    // "V" matches in all five rows, so it is the range alone that keeps rows 0, 1 and 4 out of the
    // hits.
    for (WORD row = 0; row < 5; ++row)
        ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, row, row % 2 == 0 ? "VB10" : "VW20"), 0);
    // Range rows 2 to 3, forward: the first Find looks at row 2 column 1 whatever the caret.
    CHT_FIND_LOCATION location{m_Chart, 0, 2};
    FIND_REPLACE_OPTIONS options = Options("V", 1);
    options.range = 1;
    options.rangeBegin = 2;
    options.rangeEnd = 3;
    ASSERT_EQ(g_Retrieve.SRV_CHT_SetFindOptions(options, location), 0);
    // SetFindOptions writes to the caller's location: the caret at row 0, column 2 moves to the
    // first cell of the range.
    EXPECT_EQ(location.row, 2);
    EXPECT_EQ(location.column, 1);
    ASSERT_EQ(g_Retrieve.SRV_CHT_Find(location, 1), 0);
    EXPECT_EQ(location.row, 2);
    ASSERT_EQ(g_Retrieve.SRV_CHT_Find(location, 1), 0);
    EXPECT_EQ(location.row, 3);
    EXPECT_EQ(g_Retrieve.SRV_CHT_Find(location, 1), SC_FIND_NOTHING_MORE);

    // The format column is replaced through the format verb; a format name that does not
    // exist is refused by it.
    location = CHT_FIND_LOCATION{m_Chart, 0, 1};
    options = Options("Unsigned", 2);
    // Assigning a new struct also drops the range set above, so the replace can reach row 4, which
    // is read back below.
    options.replaceText = "Hexadecimal";
    ASSERT_EQ(g_Retrieve.SRV_CHT_SetFindOptions(options, location), 0);
    unsigned short count = 0;
    EXPECT_EQ(g_Retrieve.SRV_CHT_ReplaceAll(count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 3);
    CHT_ELEMENT element;
    ASSERT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, 4, element, CHT_REFRESH_NO_TREND), 0);
    EXPECT_EQ(element.formatText, CString("Hexadecimal"));
}

TEST_F(FindVerbTest, LocalVariablesWrapInTheirTableAndReplaceFindsFirstAfterTheOptions)
{
    const Pd_ID unit = Main();
    for (WORD row : {0, 1})
    {
        PdLocal open;
        // The qualified name calls the GetRow of PdVarObjMgr itself, whatever a derived class
        // declares under that name.
        ASSERT_EQ(g_VarDataMgr.PdVarObjMgr::GetRow(unit, row, open), 0);
        open.SetEditable(1);
        ASSERT_EQ(g_VarDataMgr.SetRow(unit, row, open, 1), 0);
    }
    ASSERT_EQ(g_Store.SRV_VAR_SetName(unit, 0, "count"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetComment(unit, 0, "the count"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetName(unit, 1, "total"), 0);

    // Replace straight after the options runs a Find first and replaces in the cell it finds.
    VAR_FIND_LOCATION location{unit, 1, 1};
    FIND_REPLACE_OPTIONS options = Options("count", 1, 1);
    options.replaceText = "items";
    ASSERT_EQ(g_Retrieve.SRV_VAR_SetFindOptions(options, location), 0);
    // "count" stands in row 0 alone, so the Find started from row 1 wraps first. Replace hands
    // that status back and changes nothing: the next Find still meets the old name.
    EXPECT_EQ(g_Retrieve.SRV_VAR_Replace(location), SC_FIND_WRAPPED_TABS_DOWN)
        << "past the last row with spanTabs the walk goes round its own table";
    ASSERT_EQ(g_Retrieve.SRV_VAR_Find(location, 1), 0);
    EXPECT_EQ(location.row, 0);
    EXPECT_EQ(location.column, 1);
    // The location now stands on a hit, so this cell is replaced without searching on; a further
    // Find would have moved to the comment.
    ASSERT_EQ(g_Retrieve.SRV_VAR_Replace(location), 0);
    VAR_ELEMENT element;
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetRow(unit, 0, element), 0);
    EXPECT_EQ(element.strName, CString("items"));

    // Replace All over the table: the variable type column cannot be replaced and is passed by.
    VAR_ELEMENT typed;
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetRow(unit, 0, typed), 0);
    // An empty type text would make Replace All stop with SC_FIND_EMPTY_TEXT and never reach the
    // type column.
    ASSERT_FALSE(typed.strVarType.IsEmpty());
    location = VAR_FIND_LOCATION{unit, 0, 1};
    options = Options(typed.strVarType.GetString(), 2, 1, 1);
    options.spanTabs = 0;
    options.replaceText = "x";
    ASSERT_EQ(g_Retrieve.SRV_VAR_SetFindOptions(options, location), 0);
    // Starts at 9 so that the 0 expected below must have been written by Replace All.
    WORD count = 9;
    EXPECT_EQ(g_Retrieve.SRV_VAR_ReplaceAll(count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetRow(unit, 0, element), 0);
    EXPECT_EQ(element.strVarType, typed.strVarType);
}

TEST_F(FindVerbTest, CrossReferenceThatIsNotCurrentFindsNothing)
{
    XREF_FIND_LOCATION location;
    location.m_wRow = 0;
    location.m_wColumn = 1;
    ASSERT_EQ(g_Retrieve.SRV_XREF_SetFindOptions(Options("I0.0", 1), location), 0);
    // Starts as TRUE, so the block below is entered just when the verb itself answered FALSE.
    BOOL current = TRUE;
    ASSERT_EQ(g_Retrieve.SRV_XREF_IsXrefCurrent(&current), 0);
    if (current == FALSE)
    {
        EXPECT_EQ(g_Retrieve.SRV_XREF_XREF_Find(location, 1), SC_FIND_NOTHING_MORE);
        EXPECT_EQ(g_Retrieve.SRV_XREF_BYTE_Find(location, 1), SC_FIND_NOTHING_MORE);
        EXPECT_EQ(g_Retrieve.SRV_XREF_BIT_Find(location, 1), SC_FIND_NOTHING_MORE);
        EXPECT_EQ(g_Retrieve.SRV_XREF_Edge_Find(location, 1), SC_FIND_NOTHING_MORE);
    }
    // Backward with a range the shared start column is 4.
    FIND_REPLACE_OPTIONS options = Options("x", 0);
    options.range = 1;
    options.rangeBegin = 0;
    options.rangeEnd = 2;
    ASSERT_EQ(g_Retrieve.SRV_XREF_SetFindOptions(options, location), 0);
    // Backward starts at the end of the range, row 2, where the forward chart search starts at
    // rangeBegin.
    EXPECT_EQ(location.m_wRow, 2);
    EXPECT_EQ(location.m_wColumn, 4);
}

TEST(CreateOperand, GridOperandShowsWhatTheFlagsSay)
{
    // Symbols shown alone (the display option off); with it on, with their addresses.
    auto& general = GetLocalMachineRegistryObject()->m_Product.m_Version.m_General;
    // The setting is shared, so its value is kept and written back below. The checks in between
    // are EXPECTs, which let the test run on to that line after a failure.
    const int before = general.ReadIntValue("ShowSymbolsWithAddresses", 1);
    general.WriteIntValue("ShowSymbolsWithAddresses", 0);
    OPERAND_ELEMENT symbol{"Start", "I0.0", "", {}};
    symbol.flags.m_dwFlags = 0x800 | 0x200;
    EXPECT_EQ(PdFindReplace::CreateOperand(symbol), CString("Start"));
    general.WriteIntValue("ShowSymbolsWithAddresses", 1);
    EXPECT_EQ(PdFindReplace::CreateOperand(symbol), CString("Start:I0.0"));
    general.WriteIntValue("ShowSymbolsWithAddresses", before);
    OPERAND_ELEMENT address{"", "I0.0", "", {}};
    address.flags.m_dwFlags = 0x200;
    EXPECT_EQ(PdFindReplace::CreateOperand(address), CString("I0.0"));
    OPERAND_ELEMENT value{"", "", "16#FF", {}};
    value.flags.m_dwFlags = 0x400;
    EXPECT_EQ(PdFindReplace::CreateOperand(value), CString("16#FF"));
    // The three texts are filled but no flag is set: the flags decide what is shown, not which
    // texts are present.
    OPERAND_ELEMENT none{"a", "b", "c", {}};
    EXPECT_TRUE(PdFindReplace::CreateOperand(none).IsEmpty());
    VIEW_XR_REFERENCE reference;
    reference.m_strAddress = "I0.0";
    EXPECT_EQ(PdFindReplace::CreateOperand(reference), CString("I0.0"));
}

} // namespace
