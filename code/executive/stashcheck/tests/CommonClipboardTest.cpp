// The common clipboard over a fake desktop clipboard: text splitting, copy and paste of
// symbol and chart rows (private data and text), and the typed address and value readers.
#include <testing/DocumentFixture.h>

#include <Ifaceset/object/COleDataSource.h>
#include <Regbroker/Regbroker.h>
#include <Stashcheck/CommonClipboard.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLiteralOperand.h>

#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace
{

using doctest::DocumentTest;

// Fake clipboard held as a map from format number to raw bytes. The fixture installs it with
// ZelSetClipboardAccess. Copies then arrive through SetSource, and pastes look for a format and
// fetch its bytes. A test stages input with PutText or by writing m_Data directly, which is how it
// offers wide or private data.
class FakeClipboard final : public IZelClipboardAccess
{
public:
    bool IsFormatAvailable(UINT format) const override { return m_Data.count(format) != 0; }
    bool GetData(UINT format, std::vector<BYTE>& data) const override
    {
        if (m_Data.count(format) == 0)
            return false;
        data = m_Data.at(format);
        return true;
    }
    // A copy replaces the whole content, so a format left by an earlier copy or PutText cannot be
    // pasted by mistake. It reports success in every case, so these tests do not cover a clipboard
    // that refuses the data.
    bool SetSource(const COleDataSource& source) override
    {
        m_Data.clear();
        for (const auto& [format, bytes] : source.Items())
            m_Data[format] = bytes;
        return true;
    }
    // Leaves text as the only format, which forces the next paste to parse text even if a copy had
    // stored private data before. The zero byte ends the text as clipboard text expects: "ab" is
    // stored as three bytes.
    void PutText(const std::string& text)
    {
        m_Data.clear();
        m_Data[CLIP_FORMAT_TEXT] = std::vector<BYTE>(text.begin(), text.end());
        m_Data[CLIP_FORMAT_TEXT].push_back(0);
    }
    // Gives the text without its last byte, which must be the terminator. The text format has to
    // be present, since at() throws when it is not.
    std::string Text() const
    {
        const auto& bytes = m_Data.at(CLIP_FORMAT_TEXT);
        return std::string(bytes.begin(), bytes.end() - 1);
    }
    std::map<UINT, std::vector<BYTE>> m_Data;
};

class CommonClipboardTest : public DocumentTest
{
protected:
    // The document must exist before the table lookups. A failed ASSERT here makes the test
    // framework skip the test body, so no test runs with an unset m_Table or m_Chart.
    void SetUp() override
    {
        DocumentTest::SetUp();
        SetIecMode(0);
        ZelSetClipboardAccess(&m_Clip);
        ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, m_Table), 0);
        ASSERT_EQ(g_Retrieve.SRV_CHT_GetId(4000, 0, m_Chart), 0);
    }
    void TearDown() override
    {
        // The access pointer refers to m_Clip, a member of this fixture, so it is taken back
        // before the fixture object is destroyed.
        ZelSetClipboardAccess(nullptr);
        SetIecMode(0);
        DocumentTest::TearDown();
    }
    // The mode lives in a registry object outside the fixture and would carry over into the next
    // test. That is why both SetUp and TearDown put it to 0.
    static void SetIecMode(int mode)
    {
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_CurrentMode.SetValue(mode);
    }
    // A failed read is reported but does not stop the test: the element is still returned, and the
    // caller's comparisons run on whatever it holds.
    SYM_ELEMENT Symbol(WORD row)
    {
        SYM_ELEMENT element;
        EXPECT_EQ(g_Retrieve.SRV_SYM_GetRow(m_Table, row, element), 0);
        return element;
    }
    CHT_ELEMENT ChartRow(unsigned short row)
    {
        CHT_ELEMENT element;
        EXPECT_EQ(g_Retrieve.SRV_CHT_GetRow(m_Chart, row, element, CHT_REFRESH_NO_TREND), 0);
        return element;
    }
    FakeClipboard m_Clip;
    Pd_ID m_Table;
    Pd_ID m_Chart;
};

// Rows and cells of a pasted text, whatever its line ends.
TEST_F(CommonClipboardTest, TextRowsWithAnyLineEndAndAnUnterminatedLastRowAreReadWhole)
{
    // CRLF, LF and a lone CR each end one row. An end after the last row opens no further row, but
    // two ends in succession give a row with one empty cell. Tabs separate cells, so two tabs make
    // three empty cells. Empty text has no rows at all, not one empty row.
    struct Case
    {
        const char* text;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\rc\td\r", {{"a", "b"}, {"c", "d"}}},
        {"only", {{"only"}}},
        {"x\t\r\n", {{"x", ""}}},
        {"\t\t\r\n", {{"", "", ""}}},
        {"a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        m_Clip.PutText(c.text);
        // A new object for each case, so rows split from the previous text cannot satisfy this
        // one.
        CCommonClipboard clipboard;
        ASSERT_EQ(clipboard.Paste(), 0) << c.text;
        EXPECT_EQ(clipboard.GetDataKind(), CLIP_KIND_TEXT);
        // The lines are counted as the split makes them, before it makes them.
        EXPECT_EQ(clipboard.CountTextLines(), c.rows.size()) << c.text;
        // Paste only takes the text in; the rows are read after SplitText has built them. The line
        // count above is already right before that step.
        ASSERT_EQ(clipboard.SplitText(), 0);
        const CClipboardRowArray& rows = clipboard.GetTextRows();
        // Stops on a wrong size, because the loops below index the rows and columns by the
        // expected counts.
        ASSERT_EQ(rows.GetSize(), static_cast<int>(c.rows.size())) << c.text;
        for (size_t r = 0; r < c.rows.size(); ++r)
        {
            ASSERT_EQ(rows[static_cast<int>(r)].GetColumnCount(), static_cast<int>(c.rows[r].size())) << c.text;
            for (size_t k = 0; k < c.rows[r].size(); ++k)
                EXPECT_EQ(rows[static_cast<int>(r)].GetColumn(static_cast<int>(k)).Str(), c.rows[r][k]) << c.text;
        }
    }

    // Wide text: 16-bit characters up to the terminator.
    const char16_t wide[] = u"I0.0\tx\r\nQ0.1\ty";
    // sizeof counts the terminator too: 14 characters and the zero make 15 units of two bytes, 30
    // bytes in all.
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(wide), reinterpret_cast<const BYTE*>(wide) + sizeof wide);
    // Removes the text left by the last case, so the wide format is the only one Paste can find.
    m_Clip.m_Data.clear();
    m_Clip.m_Data[CLIP_FORMAT_WIDE_TEXT] = bytes;
    CCommonClipboard clipboard;
    ASSERT_EQ(clipboard.Paste(), 0);
    EXPECT_EQ(clipboard.GetDataKind(), CLIP_KIND_WIDE_TEXT);
    EXPECT_EQ(clipboard.CountTextLines(), 2u);
    ASSERT_EQ(clipboard.SplitText(), 0);
    ASSERT_EQ(clipboard.GetTextRows().GetSize(), 2);
    EXPECT_EQ(clipboard.GetTextRows()[1].GetColumn(1), CString("y"));
}

TEST_F(CommonClipboardTest, AnEmptyClipboardOrForeignDataIsAUserErrorAndProbesAsNothing)
{
    CCommonClipboard clipboard;
    EXPECT_EQ(clipboard.Paste(), SC_CLIP_NOTHING_TO_PASTE);
    // The top four bits tell the class of a code. The cast to an unsigned type keeps the shift
    // from copying the sign bit down: 0xA0000A2B, for one, gives 0xA.
    EXPECT_EQ(static_cast<DWORD>(SC_CLIP_NOTHING_TO_PASTE) >> 28, 0xAu) << "a user error, not an internal one";
    int kind = 0;
    EXPECT_EQ(clipboard.ProbeKind(kind), 0);
    EXPECT_EQ(kind, CLIP_KIND_NONE);
    // Set to 1 beforehand, so the 0 checked below must have been written by the call. The count of
    // 7 further down serves the same purpose.
    int available = 1;
    EXPECT_EQ(g_Retrieve.SRV_CHT_IsPasteAvailable(available), 0);
    EXPECT_EQ(available, 0);
    WORD count = 7;
    EXPECT_EQ(g_Store.SRV_SYM_PasteRect(m_Table, SYM_RECTANGLE{3, 0, 4, 0, 0}, count), SC_CLIP_NOTHING_TO_PASTE);
    EXPECT_EQ(count, 0);

    // Private data of kind 203, and private data cut short.
    std::vector<BYTE> other = {0, 203, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0};
    // The format is present but its kind is neither symbols nor chart rows, so the probe answers
    // with a kind of its own instead of "none", and a chart still has nothing to paste.
    m_Clip.m_Data[CCommonClipboard::PrivateFormat()] = other;
    EXPECT_EQ(clipboard.ProbeKind(kind), 0);
    EXPECT_EQ(kind, CLIP_KIND_OTHER);
    EXPECT_EQ(g_Retrieve.SRV_CHT_IsPasteAvailable(available), 0);
    EXPECT_EQ(available, 0);
    std::vector<BYTE> cut = {0, 201, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1};
    m_Clip.m_Data[CCommonClipboard::PrivateFormat()] = cut;
    // The format is there but cannot be read to its end, so the answer is bad data and not
    // "nothing to paste". No partly read symbol may remain in the object.
    EXPECT_EQ(clipboard.Paste(), SC_CLIP_BAD_DATA);
    EXPECT_EQ(clipboard.GetSymbolRows().GetSize(), 0);
}

TEST_F(CommonClipboardTest, SymbolRowsThroughASpreadsheetTextAllArriveBack)
{
    const char* rows[][3] = {{"Start", "I0.0", "start button"},
                             {"Pump", "Q0.1", "main pump"},
                             {"Level", "VW100", ""},
                             {"Limit", "100", "a constant"},
                             {"Broken", "V?x", "kept as typed"}};
    // The five rows cover an input and an output bit, a word address without a comment, a
    // constant, and a value that is no address. Each has to survive the trip through text.
    for (WORD row = 0; row < 5; ++row)
    {
        ASSERT_EQ(g_Store.SRV_SYM_SetName(m_Table, row, rows[row][0]), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, row, rows[row][1]), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetComment(m_Table, row, rows[row][2]), 0);
    }
    // Rows given bottom up are copied top down.
    ASSERT_EQ(g_Retrieve.SRV_SYM_CopyRect(m_Table, SYM_RECTANGLE{3, 4, 6, 0, 0}), 0);
    const std::string text = m_Clip.Text();
    EXPECT_EQ(text, "Start\tI0.0\tstart button\r\nPump\tQ0.1\tmain pump\r\nLevel\tVW100\t\r\n"
                    "Limit\t100\ta constant\r\nBroken\tV?x\tkept as typed\r\n");

    // A spreadsheet gives the text back alone, with LF line ends and no end on its last row.
    std::string sheet;
    // Dropping each CR leaves LF ends, and pop_back below removes the final LF, so five rows are
    // joined by four line feeds.
    for (char ch : text)
        if (ch != '\r')
            sheet += ch;
    sheet.pop_back();
    // Empties the rows first; otherwise the old content would pass the checks even if the paste
    // wrote nothing.
    ASSERT_EQ(g_Store.SRV_SYM_DeleteRect(m_Table, SYM_RECTANGLE{3, 0, 6, 4, 0}), 0);
    // Also discards the private data of the copy above, so the rows can come only from the text.
    m_Clip.PutText(sheet);
    WORD count = 0;
    ASSERT_EQ(g_Store.SRV_SYM_PasteRect(m_Table, SYM_RECTANGLE{3, 0, 6, 4, 0}, count), 0);
    EXPECT_EQ(count, 5);
    for (WORD row = 0; row < 5; ++row)
    {
        const SYM_ELEMENT element = Symbol(row);
        EXPECT_EQ(element.strName, CString(rows[row][0])) << row;
        EXPECT_EQ(element.strAddress, CString(rows[row][1])) << row;
        EXPECT_EQ(element.strComment, CString(rows[row][2])) << row;
    }
    // Row 4 holds "V?x". Its text came back as typed, and the row must carry this flag as well.
    EXPECT_TRUE(Symbol(4).flags & 0x0080);

    // The private data pastes the same rows.
    ASSERT_EQ(g_Retrieve.SRV_SYM_CopyRect(m_Table, SYM_RECTANGLE{3, 0, 6, 2, 0}), 0);
    ASSERT_EQ(m_Clip.m_Data.count(CCommonClipboard::PrivateFormat()), 1u);
    // Rows 0 to 2 go to rows 5 to 7, so the copied row 1, "Pump" at Q0.1, must be found in row 6.
    ASSERT_EQ(g_Store.SRV_SYM_PasteRect(m_Table, SYM_RECTANGLE{3, 5, 6, 7, 0}, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Symbol(6).strAddress, CString("Q0.1"));
}

TEST_F(CommonClipboardTest, SymbolTextCellsFollowTheDataTypeSettingAndNamesAreCut)
{
    CClipboardRow row;
    row.AddColumn("  AVeryLongSymbolNameThatGoesOn  ");
    row.AddColumn("VW4");
    row.AddColumn("INT");
    CCommonClipboard clipboard;
    PdGlobal symbol;
    // The blanks around the name are trimmed and the rest is cut to 23 characters. With the data
    // type setting at 0 the third cell is the comment.
    ASSERT_EQ(clipboard.ParseSymbolRow(row, 3, 0, symbol), 0);
    EXPECT_EQ(symbol.GetName().m_Text, CString("AVeryLongSymbolNameThat"));
    EXPECT_EQ(symbol.GetComment().m_Text, CString("INT"));
    // With the setting at 1 the third cell is read as a data type. The same symbol object is used
    // again, so the "INT" left in its comment by the first call must be gone.
    ASSERT_EQ(clipboard.ParseSymbolRow(row, 3, 1, symbol), 0);
    EXPECT_TRUE(symbol.GetComment().m_Text.IsEmpty());
    EXPECT_FALSE(symbol.IsIllegalDataType());

    // A symbol with an empty name copied with columns 3 and 4 keeps an empty first cell.
    PdGlobal unnamed;
    COperand value;
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BIT;
    address.m_eArea = AREA_I;
    // The offset of a bit operand counts bits, so 1 means byte 0, bit 1, shown as I0.1. For the
    // word operands further down it counts bytes: offset 20 is VW20.
    address.m_ulOffset = 1;
    value.SetAddress(address);
    unnamed.SetValue(value);
    // The tab is written even though the name is empty. Without it the address would move into the
    // first cell and be pasted back as a name.
    EXPECT_EQ(clipboard.BuildSymbolRowText(unnamed, SYM_RECTANGLE{3, 0, 4, 0, 0}), CString("\tI0.1\r\n"));
}

TEST_F(CommonClipboardTest, ChartRowsCopyTheirSelectedColumnsAndPasteBackByName)
{
    ASSERT_EQ(g_Store.SRV_SYM_SetName(m_Table, 0, "Start"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, 0, "I0.0"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 0, "VW10"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetAddress(m_Chart, 1, "Start"), 0);
    ASSERT_EQ(g_Store.SRV_CHT_SetFormat(m_Chart, 0, "Hexadecimal"), 0);

    // Columns 2 and 3 are the format and the value, with the rows given bottom up. The value cells
    // are empty, so each line ends in a tab before its line end.
    ASSERT_EQ(g_Retrieve.SRV_CHT_CopyRect(m_Chart, CHT_RECTANGLE{2, 1, 3, 0, 0}), 0);
    EXPECT_EQ(m_Clip.Text(), "Hexadecimal\t\r\n" + std::string(ChartRow(1).formatText.Str()) + "\t\r\n");

    // A resolved address after the name is dropped on the way back.
    m_Clip.PutText("Start:I0.0\tBit\r\nVB3\tunsigned\r\n");
    unsigned short pasted = 0;
    // The two lines fill rows 2 and 3 from the address column on. Format names match whatever
    // their case: "unsigned" comes back as "Unsigned".
    ASSERT_EQ(g_Store.SRV_CHT_PasteRect(m_Chart, CHT_RECTANGLE{1, 2, 2, 3, 0}, pasted), 0);
    EXPECT_EQ(pasted, 2);
    EXPECT_EQ(ChartRow(2).operandText, CString("Start"));
    EXPECT_EQ(ChartRow(3).operandText, CString("VB3"));
    EXPECT_EQ(ChartRow(3).formatText, CString("Unsigned"));

    // A bad format fails the whole paste; nothing is applied.
    m_Clip.PutText("VB5\tunsigned\r\nVB6\tDecimal\r\n");
    EXPECT_EQ(g_Store.SRV_CHT_PasteRect(m_Chart, CHT_RECTANGLE{1, 2, 2, 3, 0}, pasted), static_cast<LONG>(0xA0000A2B));
    // The first line, VB5 with a good format, would have gone to row 2. That row still holds
    // "Start", so no line is applied before all of them have been parsed.
    EXPECT_EQ(ChartRow(2).operandText, CString("Start"));

    // One chart column pastes into a symbol table's value column.
    ASSERT_EQ(g_Retrieve.SRV_CHT_CopyRect(m_Chart, CHT_RECTANGLE{1, 0, 1, 0, 0}), 0);
    WORD count = 0;
    ASSERT_EQ(g_Store.SRV_SYM_PasteRect(m_Table, SYM_RECTANGLE{4, 3, 4, 3, 0}, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Symbol(3).strAddress, CString("VW10"));

    // And one symbol column into a chart's address column.
    ASSERT_EQ(g_Retrieve.SRV_SYM_CopyRect(m_Table, SYM_RECTANGLE{3, 0, 3, 0, 0}), 0);
    // The copied column is the name column, so the chart receives "Start" and not the symbol's
    // address I0.0.
    ASSERT_EQ(g_Store.SRV_CHT_PasteRect(m_Chart, CHT_RECTANGLE{1, 4, 1, 4, 0}, pasted), 0);
    EXPECT_EQ(ChartRow(4).operandText, CString("Start"));
}

TEST_F(CommonClipboardTest, TypedAddressesAndFormats)
{
    CCommonClipboard clipboard;
    COperand operand;
    // A number is kept as an unparsed name, not as a constant.
    ASSERT_EQ(clipboard.ParseChartAddress(m_Chart, 0, "100", operand), 0);
    EXPECT_EQ(operand.m_nKind, OPERAND_VARIABLE);
    EXPECT_EQ(operand.m_dwFlags & 1, 1u);
    EXPECT_EQ(operand.m_Variable.m_strName, CString("100"));
    ASSERT_EQ(clipboard.ParseChartAddress(m_Chart, 0, "VB7", operand), 0);
    EXPECT_EQ(operand.m_nKind, OPERAND_ADDRESS);

    // Case does not matter and leading blanks are skipped, but a blank after the name makes it
    // unknown. Empty or blank text is no error and gives format 0. An unknown name fails, and the
    // format then reads 9.
    struct Case
    {
        const char* text;
        long status;
        LONG format;
    } cases[] = {{"hexadecimal", 0, 2},
                 {"  Binary", 0, 3},
                 {"", 0, 0},
                 {"   ", 0, 0},
                 {"Binary ", static_cast<long>(ZelResult(0xA0000A2B)), 9},
                 {"Decimal", static_cast<long>(ZelResult(0xA0000A2B)), 9}};
    for (const Case& c : cases)
    {
        STATUS_FORMAT format = STATUS_FORMAT_SIGNED;
        EXPECT_EQ(clipboard.ParseDisplayFormat(c.text, format), c.status) << c.text;
        EXPECT_EQ(format, c.format) << c.text;
    }
}

TEST_F(CommonClipboardTest, TypedValuesByTheRowsFormat)
{
    CCommonClipboard clipboard;
    // Each case sets the row's format, parses the text, and checks the value and the format after
    // it. With derive on, the format follows the text: 16#FF ends with 2, the number "hexadecimal"
    // gives in the test above, and 1.5 ends with 4. With derive off, the format stays as it was.
    // Where raw is true, the text was kept as illegal syntax.
    struct Case
    {
        const char* text;
        LONG format;
        BOOL derive;
        DWORD value;
        LONG formatAfter;
        bool raw;
    } cases[] = {
        {"3", 4, FALSE, 0x40400000, 4, false},           // an integer in a real row becomes 3.0
        {"16#3F800000", 4, FALSE, 0x3F800000, 4, false}, // hexadecimal keeps its bits
        {"'AB'", 5, FALSE, 0x4142, 5, false},            // word ASCII: first character high
        {"'ABCD'", 5, FALSE, 0x41424344, 5, false},      // double word: bytes reversed
        {"16#FF", 9, TRUE, 0xFF, 2, false},              // derived: hexadecimal
        {"1.5", 9, TRUE, 0x3FC00000, 4, false},          // derived: real
        {"", 0, FALSE, 0, 0, true},                      // empty text kept as unparsed text
        {"no value", 0, FALSE, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        PdStatus status;
        status.SetStatusFormat(static_cast<STATUS_FORMAT>(c.format));
        ASSERT_EQ(clipboard.ParseStatusValue(c.text, status, Pd_ID(), 0, TRUE, c.derive), 0) << c.text;
        EXPECT_EQ(status.IsWriteIllegalSyntax(), c.raw) << c.text;
        // Text kept as illegal syntax has no literal to compare.
        if (!c.raw)
        {
            EXPECT_EQ(status.GetWriteLiteral().m_Data.m_ulValue, c.value) << c.text;
        }
        EXPECT_EQ(status.GetStatusFormat(), c.formatAfter) << c.text;
    }

    // A chart write to a row that is not there fails with the row read's code.
    PdStatus status;
    // Only the sign is checked: the error codes have their top bit set and are negative as signed
    // values.
    EXPECT_LT(clipboard.ParseStatusValue("5", status, m_Chart, 999, FALSE, FALSE), 0);

    // Values for program operands.
    auto address = [](MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
    {
        ADDRESS_STRUCT a;
        a.m_eMode = ADDR_DIRECT;
        a.m_eArea = area;
        a.m_eSize = size;
        a.m_ulOffset = offset;
        COperand operand;
        operand.SetAddress(a);
        return operand;
    };
    EXPECT_EQ(clipboard.ParseOperandValue("1", status, address(AREA_T, OPSIZE_BIT, 5), LITERAL_BOOL),
              static_cast<long>(ZelResult(0xA0000161)));
    // 16#1234 needs 13 bits, more than a byte operand holds, and is refused. The signed 12 for a
    // word operand below is accepted, and the status then carries that operand.
    EXPECT_EQ(clipboard.ParseOperandValue("16#1234", status, address(AREA_V, OPSIZE_BYTE, 0), LITERAL_UNSIGNED),
              static_cast<long>(ZelResult(0xA0000024)));
    EXPECT_EQ(clipboard.ParseOperandValue("x y", status, address(AREA_V, OPSIZE_WORD, 0), LITERAL_UNSIGNED),
              static_cast<long>(ZelResult(0xA0000029)));
    EXPECT_EQ(clipboard.ParseOperandValue("12", status, address(AREA_V, OPSIZE_WORD, 0), LITERAL_SIGNED), 0);
    EXPECT_EQ(status.GetOperand().m_Address.m_eArea, AREA_V);
}

// Private data read back through its steps: whole, header only, or, when cut short, not at
// all (no row of a half-read list stays behind, nor the other table's rows built from it).
TEST_F(CommonClipboardTest, PrivateDataIsReadWholeOrNotAtAll)
{
    for (WORD row = 0; row < 3; ++row)
    {
        ASSERT_EQ(g_Store.SRV_SYM_SetName(m_Table, row, ("S" + std::to_string(row)).c_str()), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetValue(m_Table, row, ("VB" + std::to_string(row)).c_str()), 0);
    }
    CCommonClipboard source;
    // The rectangle spans the name column alone, rows 0 to 2. This single column is why the rows
    // also turn up as chart rows when read back.
    source.SetRectangle(3, 0, 3, 2);
    source.SetDataKind(CLIP_KIND_SYMBOLS);
    for (WORD row = 0; row < 3; ++row)
    {
        PdGlobal symbol;
        ASSERT_EQ(g_SymDataMgr.GetRow(m_Table, row, symbol), 0);
        source.AddSymbol(symbol);
    }
    CCompMemFile file;
    source.WriteData(file);
    const std::vector<BYTE> data = PdDocClipboard::Contents(file);

    auto read = [](const std::vector<BYTE>& bytes, bool headerOnly, CCommonClipboard& target)
    {
        CCompMemFile in;
        PdDocClipboard::Fill(in, bytes);
        return target.ReadData(in, headerOnly);
    };
    CCommonClipboard whole;
    ASSERT_EQ(read(data, false, whole), 0);
    EXPECT_EQ(whole.GetDataKind(), CLIP_KIND_SYMBOLS);
    ASSERT_EQ(whole.GetSymbolRows().GetSize(), 3);
    EXPECT_EQ(whole.GetSymbolRows()[2].GetName().m_Text, CString("S2"));
    // One name column copied: each symbol also became a chart row.
    EXPECT_EQ(whole.GetChartRows().GetSize(), 3);

    CCommonClipboard header;
    // The header alone tells the kind, so it is known without reading any row.
    ASSERT_EQ(read(data, true, header), 0);
    EXPECT_EQ(header.GetDataKind(), CLIP_KIND_SYMBOLS);
    EXPECT_EQ(header.GetSymbolRows().GetSize(), 0);

    // Without the last byte, at half length, and with three bytes left. The 3 is written as a
    // size_t because the elements of a braced list in a range-for must all have one type.
    for (size_t cut : {data.size() - 1, data.size() / 2, size_t{3}})
    {
        CCommonClipboard broken;
        EXPECT_EQ(read(std::vector<BYTE>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut)), false, broken),
                  SC_CLIP_BAD_DATA)
            << cut;
        // With just one byte missing the header is still whole, yet the kind also falls back to
        // none. A caller that ignores the error finds neither a kind nor rows.
        EXPECT_EQ(broken.GetDataKind(), CLIP_KIND_NONE) << cut;
        EXPECT_EQ(broken.GetSymbolRows().GetSize(), 0) << cut;
        EXPECT_EQ(broken.GetChartRows().GetSize(), 0) << cut;
    }

    // A marker other than 0 carries nothing.
    std::vector<BYTE> marked = data;
    marked[0] = 1;
    CCommonClipboard other;
    // This is success with nothing in it, unlike the cut data, which is an error.
    EXPECT_EQ(read(marked, false, other), 0);
    EXPECT_EQ(other.GetDataKind(), CLIP_KIND_NONE);
    EXPECT_EQ(other.GetSymbolRows().GetSize(), 0);
}

// The program-status texts of pointer operands: the value read through the pointer with the
// address it pointed to, and the address an address-of operand holds, in hexadecimal.
TEST_F(CommonClipboardTest, PointerOperandStatusTexts)
{
    auto literal = [](LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
    {
        LITERAL_STRUCT l;
        l.m_eType = type;
        l.m_eSize = size;
        l.m_Data.m_ulValue = value;
        return PdLiteralOperand(l);
    };
    ADDRESS_STRUCT pointer;
    pointer.m_eMode = ADDR_INDIRECT;
    pointer.m_eSize = OPSIZE_WORD;
    pointer.m_eArea = AREA_V;
    pointer.m_ulOffset = 100;
    ADDRESS_STRUCT target;
    target.m_eMode = ADDR_DIRECT;
    target.m_eSize = OPSIZE_WORD;
    target.m_eArea = AREA_V;
    target.m_ulOffset = 20;

    // No value read yet: nothing to show, and the address-of text of an empty value.
    PdAddressOperand unread(pointer);
    EXPECT_TRUE(BuildOperandStatusText(&unread).IsEmpty());
    const CString emptyHex = BuildOperandHexStatusText(&unread);
    EXPECT_EQ(BuildAddressOfStatusText(&unread), emptyHex);

    // The order of the added operands matters: the value read comes first, then the address the
    // pointer held. With the value alone the text has no address part; the second operand adds "
    // (VW20)".
    PdAddressOperand indirect(pointer);
    const PdLiteralOperand value = literal(LITERAL_SIGNED, OPSIZE_WORD, 300);
    indirect.AddOperandPtr(&value);
    const CString valueOnly = BuildOperandStatusText(&indirect);
    EXPECT_FALSE(valueOnly.IsEmpty());
    const PdAddressOperand where(target);
    indirect.AddOperandPtr(&where);
    EXPECT_EQ(BuildOperandStatusText(&indirect), valueOnly + " (VW20)");

    // The same value as an address: in hexadecimal, whatever type it was read as.
    PdAddressOperand addressOf(pointer);
    const PdLiteralOperand held = literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 0x0010002A);
    addressOf.AddOperandPtr(&held);
    const CString hex = BuildOperandHexStatusText(&addressOf);
    EXPECT_NE(hex, emptyHex);
    // Searches for the significant digits of 0x0010002A only, which leaves the prefix and leading
    // zeros open.
    EXPECT_NE(hex.Str().find("10002A"), std::string::npos) << hex.Str();

    // A status value that is not a literal shows nothing.
    PdAddressOperand odd(pointer);
    // An address takes the first place here, where the value is expected, so no text is made.
    odd.AddOperandPtr(&where);
    EXPECT_TRUE(BuildOperandStatusText(&odd).IsEmpty());
}

// Text pasted into a subroutine's local variable table: EN, then one open row each of IN,
// IN_OUT, OUT and TEMP.
class LocalPasteTest : public CommonClipboardTest
{
protected:
    // Stores the whole project, not just one unit, so comparing two results shows a change
    // anywhere in it. Storing moves the file position, hence the seek before reading.
    static std::vector<BYTE> Stored()
    {
        CCompMemFile file;
        g_pProject->Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    // The table as "name kind type comment" lines; an open row shows as "- kind".
    static std::vector<std::string> Table(const Pd_ID& unit)
    {
        WORD rows = 0;
        EXPECT_EQ(g_Retrieve.SRV_VAR_GetNumberRows(unit, rows), 0);
        std::vector<std::string> lines;
        for (WORD row = 0; row < rows; ++row)
        {
            VAR_ELEMENT element;
            EXPECT_EQ(g_Retrieve.SRV_VAR_GetRow(unit, row, element), 0);
            // Flag 0x8 marks a row with a definition. A defined row without a comment ends in a
            // blank, as in "Start IN BOOL ", and the expected lines must keep that blank.
            std::string line = (element.flags & 0x8) ? element.strName.Str() : std::string("-");
            line += " " + std::string(element.strVarType.Str());
            if (element.flags & 0x8)
                line += " " + std::string(element.strDataType.Str()) + " " + element.strComment.Str();
            lines.push_back(line);
        }
        return lines;
    }
    static std::vector<std::string> Lines(std::initializer_list<const char*> lines)
    {
        return std::vector<std::string>(lines.begin(), lines.end());
    }
};

TEST_F(LocalPasteTest, PastedRowsFillTheirSectionsInOneStepThatUndoesToTheStoredUnit)
{
    const Pd_ID unit = Sbr();
    // A defined IN row and a defined OUT row to paste over.
    ASSERT_EQ(g_Store.SRV_VAR_SetName(unit, 1, "Start"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetDataType(unit, 1, "BOOL"), 0);
    // Row 4 was TEMP at first. Naming row 1 added a new open IN row below it, which moved OUT from
    // row 3 to row 4. Naming row 4 adds an open OUT row in turn, giving the seven rows checked
    // below.
    ASSERT_EQ(g_Store.SRV_VAR_SetName(unit, 4, "Level"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetDataType(unit, 4, "WORD"), 0);
    const std::vector<std::string> start = Table(unit);
    ASSERT_EQ(start, Lines({"- IN", "Start IN BOOL ", "- IN", "- IN_OUT", "Level OUT WORD ", "- OUT", "- TEMP"}));

    std::string many;
    // Pasted at row 6, the open TEMP row: 6 rows above, 40 pasted and a new open row make 47.
    for (int i = 0; i < 40; ++i)
        many += "Tmp" + std::to_string(i) + "\tTEMP\tBYTE\tt" + std::to_string(i) + "\r\n";
    struct Case
    {
        const char* name;
        std::string text;
        WORD row;
        LONG column;
        size_t rows;                      // the table's rows after the paste
        std::vector<std::string> changed; // the rows from `row` on, as many as given
    };
    // A line that fills an open row adds a new open row after it, so the table grows from 7 to 8.
    // The EN row swallows its line and stays. A comment lands only on a defined row, so c2, c3 and
    // c5 are dropped. The section of the row decides the kind: "IN" typed on the IN_OUT row gives
    // an IN_OUT variable.
    const Case cases[] = {
        {"two rows over a defined row and the open row",
         "A\tIN\tBOOL\tfirst\r\nB\tIN\tINT\tsecond\r\n",
         1,
         1,
         8,
         {"A IN BOOL first", "B IN INT second", "- IN", "- IN_OUT"}},
        {"over the EN row, which stays",
         "EN\tIN\tWORD\tx\r\nA\tIN\tBOOL\ty\r\n",
         0,
         1,
         7,
         {"- IN", "A IN BOOL y", "- IN"}},
        {"comments down the sections leave the open rows open",
         "c1\r\nc2\r\nc3\r\nc4\r\nc5\r\n",
         1,
         4,
         7,
         {"Start IN BOOL c1", "- IN", "- IN_OUT", "Level OUT WORD c4", "- OUT"}},
        {"a name and a type on a section's open row",
         "Speed\tIN\tREAL\r\n",
         3,
         1,
         8,
         {"Speed IN_OUT REAL ", "- IN_OUT"}},
        {"many rows past the last", many, 6, 1, 47, {"Tmp0 TEMP BYTE t0", "Tmp1 TEMP BYTE t1"}},
    };
    for (const Case& c : cases)
    {
        m_Clip.PutText(c.text);
        const std::vector<BYTE> before = Stored();
        // The rectangle is a single cell. It marks where the paste begins, and the text decides
        // how many rows and columns follow.
        ASSERT_EQ(g_Store.SRV_VAR_PasteRect(unit, VAR_RECTANGLE{c.column, c.row, c.column, c.row}), 0) << c.name;
        const std::vector<std::string> table = Table(unit);
        ASSERT_EQ(table.size(), c.rows) << c.name;
        for (size_t i = 0; i < c.changed.size(); ++i)
            EXPECT_EQ(table[c.row + i], c.changed[i]) << c.name << " row " << c.row + i;
        // The rows above the rectangle are as they were.
        for (size_t i = 0; i < c.row; ++i)
            EXPECT_EQ(table[i], start[i]) << c.name;
        // Shows that the stored bytes do react to the paste; without this the comparison after the
        // undo could pass for nothing.
        EXPECT_NE(Stored(), before) << c.name;

        VAR_RECTANGLE changed{};
        VAR_UNDO_OPTION option = -1;
        ASSERT_EQ(g_Store.SRV_VAR_Undo(unit, changed, option), 0) << c.name;
        EXPECT_EQ(changed.startRow, c.row) << c.name;
        EXPECT_TRUE(Stored() == before) << c.name;
        // Each case begins from the same table, so the undo has to restore it fully before the
        // next one runs.
        EXPECT_EQ(Table(unit), start) << c.name;
    }
    // The last paste is taken back whole: the next undo takes back the type typed last.
    VAR_RECTANGLE changed{};
    VAR_UNDO_OPTION option = -1;
    // One undo has already taken back each paste. If a paste had recorded a step per row, this
    // undo would meet the rest of it instead of the type typed on row 4.
    ASSERT_EQ(g_Store.SRV_VAR_Undo(unit, changed, option), 0);
    EXPECT_EQ(option, 1);
    EXPECT_EQ(changed.startRow, 4);
}

// Undo commits the table it brings back without stamping its unit anew.
TEST_F(LocalPasteTest, UndoingATypedEditGivesBackTheStoredUnit)
{
    const Pd_ID unit = Sbr();
    ASSERT_EQ(g_Store.SRV_VAR_SetName(unit, 1, "Start"), 0);
    const std::vector<BYTE> before = Stored();
    ASSERT_EQ(g_Store.SRV_VAR_SetComment(unit, 1, "xx"), 0);
    VAR_RECTANGLE changed{};
    VAR_UNDO_OPTION option = -1;
    ASSERT_EQ(g_Store.SRV_VAR_Undo(unit, changed, option), 0);
    EXPECT_TRUE(Stored() == before);
    // A second edit and undo, of the name this time, must return to the same bytes, so the first
    // undo left nothing behind.
    ASSERT_EQ(g_Store.SRV_VAR_SetName(unit, 1, "Other"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_Undo(unit, changed, option), 0);
    EXPECT_TRUE(Stored() == before);
}

TEST_F(LocalPasteTest, ABadNameRefusesThePasteAndKeepsTheUnit)
{
    const Pd_ID unit = Sbr();
    ASSERT_EQ(g_Store.SRV_VAR_SetName(unit, 1, "Start"), 0);
    ASSERT_EQ(g_Store.SRV_VAR_SetDataType(unit, 1, "BOOL"), 0);
    const std::vector<BYTE> before = Stored();
    // Two of the texts begin with a good row, so a paste that applied rows as it went would leave
    // "Good" in the table. The names are refused for a blank and "!", for a leading digit, and for
    // being an address.
    for (const char* text : {"Good\tIN\tBOOL\r\nbad name!\tIN\tBOOL\r\n", "1st\r\n", "Good\r\nI0.0\r\n"})
    {
        m_Clip.PutText(text);
        EXPECT_EQ(g_Store.SRV_VAR_PasteRect(unit, VAR_RECTANGLE{1, 1, 1, 1}), SC_VAR_BAD_NAME) << text;
        EXPECT_TRUE(Stored() == before) << text;
    }
    // Nothing was recorded: undo takes back the typed type.
    VAR_RECTANGLE changed{};
    VAR_UNDO_OPTION option = -1;
    // Had a refused paste left a step, this undo would return that step and not the type edit,
    // option 1.
    ASSERT_EQ(g_Store.SRV_VAR_Undo(unit, changed, option), 0);
    EXPECT_EQ(option, 1);
    // Foreign data is nothing to paste.
    m_Clip.m_Data.clear();
    EXPECT_EQ(g_Store.SRV_VAR_PasteRect(unit, VAR_RECTANGLE{1, 1, 1, 1}), SC_CLIP_NOTHING_TO_PASTE);
}

// A text of more lines than a table has room for is refused whole before a row is made: the
// symbol table holds at most 1,000 rows, a local variable table's rows are numbered in 16 bits.
// One line less than the refused count still pastes into the symbol table.
TEST_F(LocalPasteTest, ATextOfMoreLinesThanTheTableHoldsIsRefusedAndKeepsTheTable)
{
    auto lines = [](size_t count, const char* line)
    {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += line;
        return text;
    };
    WORD rows = 0;
    ASSERT_EQ(g_SymDataMgr.GetNumberRows(m_Table, rows), 0);
    const std::vector<BYTE> before = Stored();
    // What counts is the start row plus the lines: 0 + 1,001 and 10 + 991 both come to 1,001, one
    // more than the table holds. The last count is too large for a WORD, so it must be compared
    // before it is narrowed.
    struct Case
    {
        WORD start;
        size_t lines;
        long status;
    } symbolCases[] = {
        {0, PdSymDataMgr::MaxRows + 1u, SC_SYM_TOO_MANY_ROWS},
        {10, PdSymDataMgr::MaxRows - 9u, SC_SYM_TOO_MANY_ROWS},
        {0, 180000, SC_SYM_TOO_MANY_ROWS},
    };
    for (const Case& c : symbolCases)
    {
        m_Clip.PutText(lines(c.lines, "LD I0.0\n"));
        WORD count = 7;
        EXPECT_EQ(g_Store.SRV_SYM_PasteRect(m_Table, SYM_RECTANGLE{3, c.start, 3, c.start, 0}, count), c.status)
            << c.start << " + " << c.lines;
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(Stored() == before) << c.start << " + " << c.lines;
    }
    // 10 + 990 is exactly 1,000, the largest paste that fits from row 10.
    m_Clip.PutText(lines(PdSymDataMgr::MaxRows - 10u, "Name\r\n"));
    WORD count = 0;
    EXPECT_EQ(g_Store.SRV_SYM_PasteRect(m_Table, SYM_RECTANGLE{3, 10, 3, 10, 0}, count), 0);
    EXPECT_EQ(count, PdSymDataMgr::MaxRows - 10u);
    ASSERT_EQ(g_SymDataMgr.GetNumberRows(m_Table, rows), 0);
    EXPECT_EQ(rows, PdSymDataMgr::MaxRows);

    const Pd_ID unit = Sbr();
    // Taken again here, because the symbol paste above has changed the project since the first
    // copy.
    const std::vector<BYTE> unitBefore = Stored();
    // In the first two cases the last line would land on row 65,536, one past the highest 16-bit
    // row number: 4 + 65,533 - 1 and 1 + 65,536 - 1. A row number kept in a WORD would wrap to 0
    // there.
    for (const auto& [row, column, count] :
         {std::tuple<WORD, LONG, size_t>{4, 4, 0x10000u - 3u}, std::tuple<WORD, LONG, size_t>{1, 3, 0x10000u},
          std::tuple<WORD, LONG, size_t>{4, 4, 180000u}})
    {
        m_Clip.PutText(lines(count, "LD I0.0\r\n"));
        EXPECT_EQ(g_Store.SRV_VAR_PasteRect(unit, VAR_RECTANGLE{column, row, column, row}), SC_OBJ_ROW_FAILED)
            << row << " + " << count;
        EXPECT_TRUE(Stored() == unitBefore) << row << " + " << count;
    }
}

} // namespace
