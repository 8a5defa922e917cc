// Scanner and grammar of data-block text: longest match, line-start rules, keywords,
// literals, row types, comments, bindings, prefixes, recovery counts and the limits.
#include "Stashcheck/DBLineParser.h"

#include <testing/TestLocale.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Parsed
{
    LONG result;
    int errors;
};

Parsed ParseText(PdDBParser& parser, const std::string& text)
{
    parser.SetText(text);
    const LONG result = parser.Parse();
    return {result, parser.GetErrorCount()};
}

const DBOperandRecord& Op(PdDBParser& parser, size_t line, size_t n)
{
    return *parser.GetLine(line).operands.at(n);
}

TEST(DBLineParser, EmptyTextHasNoLines)
{
    PdDBParser parser;
    const Parsed p = ParseText(parser, "");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.errors, 0);
    EXPECT_EQ(parser.GetLineCount(), 0u);
}

TEST(DBLineParser, AddressAndUnsignedValues)
{
    PdDBParser parser;
    const Parsed p = ParseText(parser, "VB0 1, 2, 3");
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.errors, 0);
    ASSERT_EQ(parser.GetLineCount(), 1u);
    const DBLineRecord& line = parser.GetLine(0);
    ASSERT_EQ(line.operands.size(), 4u);
    EXPECT_EQ(line.rowType, PD_DB_ROW_ADDRESS);
    EXPECT_EQ(Op(parser, 0, 0).kind, DBOperandKind::Address);
    EXPECT_EQ(Op(parser, 0, 0).size, PD_DB_SIZE_BYTE);
    EXPECT_EQ(Op(parser, 0, 0).offset, 0u);
    const BYTE sizes[] = {PD_DB_SIZE_BIT, PD_DB_SIZE_BYTE, PD_DB_SIZE_BYTE};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Op(parser, 0, i + 1).literalType, PD_DB_LIT_UNSIGNED);
        EXPECT_EQ(Op(parser, 0, i + 1).value, i + 1);
        EXPECT_EQ(Op(parser, 0, i + 1).size, sizes[i]);
    }
    EXPECT_EQ(Op(parser, 0, 2).lineOffset, 7u);
    EXPECT_EQ(parser.GetLineText(0), "VB0 1, 2, 3");
}

// A bit past the last 32-bit bit number is a syntax error of its line, which keeps its text.
TEST(DBLineParser, BitAddressPastTheAreaIsALineError)
{
    PdDBParser parser;
    Parsed p = ParseText(parser, "V536870911.7 1");
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.errors, 0);
    EXPECT_FALSE(Op(parser, 0, 0).illegal);

    p = ParseText(parser, "V536870912.3 1");
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.errors, 1);
    ASSERT_EQ(parser.GetLineCount(), 1u);
    EXPECT_EQ(parser.GetLine(0).status, PD_E_DB_RANGE);
    EXPECT_TRUE(Op(parser, 0, 0).illegal);
    EXPECT_EQ(parser.GetLineText(0), "V536870912.3 1");
}

// One line each: the kind of its first value, and what the scanner made of it.
struct ValueCase
{
    const char* text;
    BYTE literalType;
    DWORD value;
    BYTE size;
};

TEST(DBLineParser, ValueLiterals)
{
    const ValueCase cases[] = {
        {"VW10 16#1234", PD_DB_LIT_HEX, 0x1234, PD_DB_SIZE_WORD},
        {"VW10 16#FF_FF", PD_DB_LIT_HEX, 0xffff, PD_DB_SIZE_WORD},
        {"VB0 2#1010", PD_DB_LIT_BASE2, 10, PD_DB_SIZE_BYTE},
        {"VB0 TRUE", PD_DB_LIT_BASE2, 1, PD_DB_SIZE_BIT},
        {"VB0 off", PD_DB_LIT_BASE2, 0, PD_DB_SIZE_BIT},
        {"VD0 -200", PD_DB_LIT_SIGNED, static_cast<DWORD>(-200), PD_DB_SIZE_WORD},
        {"VD0 +99999999999", PD_DB_LIT_SIGNED, 0x7fffffff, PD_DB_SIZE_DWORD},
        {"VD0 99999999999", PD_DB_LIT_UNSIGNED, 0xffffffff, PD_DB_SIZE_DWORD},
        {"VD0 1.5", PD_DB_LIT_REAL, 0x3fc00000, PD_DB_SIZE_DWORD},
        {"VD0 -0.1", PD_DB_LIT_REAL, 0xbdcccccd, PD_DB_SIZE_DWORD},
        {"VD0 .25", PD_DB_LIT_REAL, 0x3e800000, PD_DB_SIZE_DWORD},
        {"VD0 2.5e-3", PD_DB_LIT_REAL, 0x3b23d70a, PD_DB_SIZE_DWORD},
        {"VD0 1D2", PD_DB_LIT_REAL, 0x42c80000, PD_DB_SIZE_DWORD},
        {"VD0 1e39", PD_DB_LIT_REAL, 0x7f800000, PD_DB_SIZE_DWORD},
        {"VD0 -1e39", PD_DB_LIT_REAL, 0xff800000, PD_DB_SIZE_DWORD},
        {"VD0 1e-39", PD_DB_LIT_REAL, 0, PD_DB_SIZE_DWORD},
        {"VD0 -INF", PD_DB_LIT_REAL, 0xff800000, PD_DB_SIZE_DWORD},
        {"VD0 +inf", PD_DB_LIT_REAL, 0x7f800000, PD_DB_SIZE_DWORD},
        {"VD0 DW#1.0", PD_DB_LIT_REAL, 0x3f800000, PD_DB_SIZE_DWORD},
        {"VB0 'A'", PD_DB_LIT_ASCII, 0, PD_DB_SIZE_STRING},
        {"VB0 \"ab$24$$\"", PD_DB_LIT_STRING, 0, PD_DB_SIZE_STRING},
    };
    // The reals are read the same whatever the locale (strtod of a German locale stops at the
    // point: 1.5 was 1.0).
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const ValueCase& c : cases)
            {
                SCOPED_TRACE(c.text);
                PdDBParser parser;
                const Parsed p = ParseText(parser, c.text);
                EXPECT_EQ(p.result, 0);
                EXPECT_EQ(p.errors, 0);
                ASSERT_EQ(parser.GetLine(0).operands.size(), 2u);
                EXPECT_EQ(Op(parser, 0, 1).literalType, c.literalType);
                EXPECT_EQ(Op(parser, 0, 1).value, c.value);
                EXPECT_EQ(Op(parser, 0, 1).size, c.size);
            }
        });
}

TEST(DBLineParser, ARealWrittenWithADecimalCommaIsRefusedNotReadAsTwoValues)
{
    // "1,5.0" is what a comma locale made of 1.5 before; read as the values 1 and 5.0 it would
    // put constants nobody wrote into V memory, so the line is refused. Values typed without a
    // blank after the comma, in any other form, stay a list.
    testing_locale::ForEachNumberLocale(
        [](const char*)
        {
            for (const char* text : {"VD0 1,5.0", "VD0 -0,25.0", "VD0 1,5E+20", "VD0 2, 1,5.0"})
            {
                PdDBParser parser;
                EXPECT_GT(ParseText(parser, text).errors, 0) << text;
            }
            struct List
            {
                const char* text;
                std::vector<DWORD> values;
            };
            const List lists[] = {{"VB100 1,2,3", {1, 2, 3}},
                                  {"VD0 1,5.25", {1, 0x40a80000}},
                                  {"VD0 -1,2e5", {static_cast<DWORD>(-1), 0x48435000}},
                                  {"VD0 1, 5.0", {1, 0x40a00000}}};
            for (const List& l : lists)
            {
                SCOPED_TRACE(l.text);
                PdDBParser parser;
                const Parsed p = ParseText(parser, l.text);
                EXPECT_EQ(p.errors, 0);
                ASSERT_EQ(parser.GetLine(0).operands.size(), l.values.size() + 1);
                for (size_t i = 0; i < l.values.size(); ++i)
                    EXPECT_EQ(Op(parser, 0, i + 1).value, l.values[i]) << i;
            }
        });
}

TEST(DBLineParser, QuotedTextDecoding)
{
    PdDBParser parser;
    ParseText(parser, "VB0 \"a$\"b$Lc$41$$\"");
    EXPECT_EQ(Op(parser, 0, 1).text, "a\"b\ncA$");
}

// Row types and the first operand: longest match and the rules that apply at line start.
struct RowCase
{
    const char* text;
    int errors;
    BYTE rowType;
    DBOperandKind first;
    BYTE size;
    DWORD offset;
};

TEST(DBLineParser, RowTypesAndLineStart)
{
    const RowCase cases[] = {
        {"  5, 6", 0, PD_DB_ROW_CONTINUED, DBOperandKind::Address, PD_DB_SIZE_BYTE, 0},
        {"V100 1.5", 0, PD_DB_ROW_NOSIZE, DBOperandKind::Address, PD_DB_SIZE_NONE, 100},
        {"100 1", 0, PD_DB_ROW_NOSIZE, DBOperandKind::Address, PD_DB_SIZE_NONE, 100},
        {"  VB0 1", 0, PD_DB_ROW_ADDRESS, DBOperandKind::Address, PD_DB_SIZE_BYTE, 0},
        {"DB1.DBW4 7", 0, PD_DB_ROW_ADDRESS, DBOperandKind::Address, PD_DB_SIZE_WORD, 4},
        {"V10.3 1", 0, PD_DB_ROW_ADDRESS, DBOperandKind::Address, PD_DB_SIZE_BIT, 10},
        {"DB1.DBX2.3 1", 0, PD_DB_ROW_ADDRESS, DBOperandKind::Address, PD_DB_SIZE_BIT, 2},
        {"sym 1", 0, PD_DB_ROW_ADDRESS, DBOperandKind::Name, PD_DB_SIZE_NONE, 0},
        // Blanks before a bit address do not belong to it: V10 then the real .3, an error
        // reported twice (once more where recovery expects an address).
        {"  V10.3", 2, PD_DB_ROW_ADDRESS, DBOperandKind::Address, PD_DB_SIZE_NONE, 10},
    };
    for (const RowCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        PdDBParser parser;
        const Parsed p = ParseText(parser, c.text);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.errors, c.errors);
        ASSERT_FALSE(parser.GetLine(0).operands.empty());
        EXPECT_EQ(parser.GetLine(0).rowType, c.rowType);
        EXPECT_EQ(Op(parser, 0, 0).kind, c.first);
        EXPECT_EQ(Op(parser, 0, 0).size, c.size);
        EXPECT_EQ(Op(parser, 0, 0).offset, c.offset);
    }
    PdDBParser parser;
    ParseText(parser, "  5, 6");
    EXPECT_EQ(Op(parser, 0, 0).addressing, 3);
}

TEST(DBLineParser, HexAtLineStartIsAnIllegalName)
{
    PdDBParser parser;
    const Parsed p = ParseText(parser, "16#FF 1");
    EXPECT_GE(p.errors, 1);
    EXPECT_EQ(Op(parser, 0, 0).kind, DBOperandKind::Name);
    EXPECT_TRUE(Op(parser, 0, 0).illegal);
    EXPECT_EQ(parser.GetLine(0).status, PD_E_DB_SYNTAX);
}

TEST(DBLineParser, Comments)
{
    PdDBParser parser;
    ParseText(parser, "// text\r\nVB0 1 // after\r\nVB1 2\r\n");
    ASSERT_EQ(parser.GetLineCount(), 3u);
    EXPECT_EQ(parser.GetLineComment(0).kind, PD_DB_COMMENT_LINE);
    EXPECT_EQ(parser.GetLineComment(0).text, " text");
    EXPECT_EQ(parser.GetLineComment(0).column, 0u);
    EXPECT_EQ(parser.GetLineComment(1).kind, PD_DB_COMMENT_AFTER_DATA);
    EXPECT_EQ(parser.GetLineComment(1).column, 6u);
    EXPECT_EQ(parser.GetLineComment(1).text, " after");
    EXPECT_EQ(parser.GetLineComment(2).kind, PD_DB_COMMENT_NONE);
    EXPECT_EQ(parser.GetLineText(1), "VB0 1 // after\r\n");
    EXPECT_EQ(parser.GetErrorCount(), 0);
}

TEST(DBLineParser, LineFeedOnlyAndBareCarriageReturns)
{
    PdDBParser parser;
    ParseText(parser, "VB0 1\nVB1 2\n");
    EXPECT_EQ(parser.GetLineCount(), 2u);
    EXPECT_EQ(Op(parser, 1, 0).offset, 1u);
    // Line numbers count line feeds only.
    ParseText(parser, "VB0 1\rVB1 2\r");
    EXPECT_EQ(parser.GetLine(1).operands.size(), 0u);
}

TEST(DBLineParser, NameBinding)
{
    PdDBParser parser;
    const Parsed p = ParseText(parser, "sym:VB4 7");
    EXPECT_EQ(p.errors, 0);
    const DBLineRecord& line = parser.GetLine(0);
    ASSERT_EQ(line.operands.size(), 2u);
    EXPECT_EQ(line.operands[0]->name, "sym");
    ASSERT_NE(line.operands[0]->attached, nullptr);
    EXPECT_EQ(line.operands[0]->attached->offset, 4u);
    EXPECT_EQ(line.operands[1]->value, 7u);
}

TEST(DBLineParser, Prefixes)
{
    struct Case
    {
        const char* text;
        int errors;
        BYTE size;
    } const cases[] = {
        {"VB0 B#300", 1, PD_DB_SIZE_WORD},     {"VB0 B#30", 0, PD_DB_SIZE_BYTE},     {"VB0 W#'AB'", 0, PD_DB_SIZE_WORD},
        {"VB0 W#'ABC'", 1, PD_DB_SIZE_STRING}, {"VB0 DWORD#5", 0, PD_DB_SIZE_DWORD},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        PdDBParser parser;
        const Parsed p = ParseText(parser, c.text);
        EXPECT_EQ(p.errors, c.errors);
        EXPECT_EQ(Op(parser, 0, 1).size, c.size);
    }
    PdDBParser parser;
    ParseText(parser, "VB0 DWORD#5");
    EXPECT_EQ(Op(parser, 0, 1).lineOffset, 4u);
}

TEST(DBLineParser, ReservedWords)
{
    // nan is reserved and fits nowhere; the import keywords are errors in typed text.
    struct Case
    {
        const char* text;
        int errors;
    } const cases[] = {
        {"VB0 nan", 2},
        {"VB0 NaN\r\nVB1 1", 2},
        {"data_block_tab", 3},
        {"BEGIN\r\n", 1},
        {"VB0 1\r\nend_data_block_tab\r\n", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        PdDBParser parser;
        const Parsed p = ParseText(parser, c.text);
        EXPECT_EQ(p.errors, c.errors);
    }
}

TEST(DBLineParser, RecoveryReportsAgainOnlyAfterThreeShifts)
{
    PdDBParser parser;
    // A bad token in a line: the syntax error, and the report where recovery resumes at an
    // address.
    Parsed p = ParseText(parser, "VB3 4 :\r\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.errors, 2);
    // Further bad tokens before three tokens have been shifted are dropped quietly.
    p = ParseText(parser, "VB0 1 ::::\r\n");
    EXPECT_EQ(p.errors, 2);
    p = ParseText(parser, "VB0 1 ::: :\r\nVB1 2\r\nVB2 3\r\nVB3 4 :\r\n");
    EXPECT_EQ(p.errors, 5);
    EXPECT_EQ(parser.GetLine(0).status, PD_E_DB_SYNTAX);
    EXPECT_EQ(parser.GetLine(1).status, 0);
    EXPECT_EQ(parser.GetLine(2).status, 0);
    EXPECT_EQ(parser.GetLine(3).status, PD_E_DB_SYNTAX);
}

TEST(DBLineParser, ManyValuesOnOneLineParse)
{
    // The value list has no fixed length limit.
    std::string text = "VB0 ";
    for (int i = 0; i < 2000; ++i)
        text += i ? ", 1" : "1";
    PdDBParser parser;
    const Parsed p = ParseText(parser, text);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.errors, 0);
    EXPECT_EQ(parser.GetLine(0).operands.size(), 2001u);
}

TEST(DBLineParser, TokenBufferLimit)
{
    PdDBParser parser;
    std::string log;
    std::string name(PdDBParser::TokenCapacity - 1, 'a');
    Parsed p = ParseText(parser, "VB0 " + name);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(Op(parser, 0, 1).name.size(), PdDBParser::TokenCapacity - 1);
    name += 'a';
    parser.SetText("VB0 " + name);
    parser.SetErrorLog(&log);
    EXPECT_EQ(parser.Parse(), PD_E_TOKEN_OVERFLOW);
    EXPECT_EQ(parser.GetErrorCount(), 1);
    EXPECT_NE(log.find(">>>>>>>>Token buffer overflow"), std::string::npos);
}

TEST(DBLineParser, ImportWithTwoTabs)
{
    const std::string file = "data_block_tab first\r\n"
                             "// about the first\r\n"
                             "BEGIN\r\n"
                             "VB0 1\r\n"
                             "VB1 2\r\n"
                             "end_data_block_tab\r\n"
                             "data_block_tab second\r\n"
                             "BEGIN\r\n"
                             "VW0 3\r\n"
                             "end_data_block_tab\r\n";
    PdDBParser parser;
    parser.SetImportFile(file);
    EXPECT_EQ(parser.Parse(), 0);
    EXPECT_EQ(parser.GetErrorCount(), 0);
    const PdDBBlks& blocks = parser.GetBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    const PdDBBlk& first = blocks.at({5000, 0});
    const PdDBBlk& second = blocks.at({5000, 1});
    EXPECT_EQ(first.name, "first");
    EXPECT_EQ(first.comment, " about the first\r\n");
    ASSERT_GE(first.lines.size(), 2u);
    EXPECT_EQ(first.lines[1].operands.at(0)->offset, 1u);
    EXPECT_EQ(second.name, "second");
    ASSERT_GE(second.lines.size(), 1u);
    EXPECT_EQ(second.lines[0].operands.at(0)->size, PD_DB_SIZE_WORD);
}

TEST(DBLineParser, ImportErrorsGoToTheLogNotTheLines)
{
    PdDBParser parser;
    std::string log;
    parser.SetImportFile("data_block_tab t\r\nBEGIN\r\nVB0 1 :\r\nend_data_block_tab\r\n");
    parser.SetErrorLog(&log);
    EXPECT_EQ(parser.Parse(), 0);
    EXPECT_GE(parser.GetErrorCount(), 1);
    EXPECT_EQ(parser.GetBlocks().at({5000, 0}).lines.at(0).status, 0);
    EXPECT_NE(log.find("\r\n\r\n>>>>>>>>Syntax error at token: :\r\n\r\n\r\n"), std::string::npos);
}

} // namespace

namespace
{

TEST(DBLineParser, StackOverflowIsReportedAsAFailure)
{
    // Tabs and blank lines in turn nest the grammar's text rule: past the parser's depth
    // the parse fails with its own result and message instead of dropping the rest.
    std::string file;
    for (int i = 0; i < 400; ++i)
        file += "data_block_tab t\r\nBEGIN\r\nVB0 1\r\nend_data_block_tab\r\n\r\n";
    PdDBParser parser;
    std::string log;
    parser.SetImportFile(file);
    parser.SetErrorLog(&log);
    EXPECT_EQ(parser.Parse(), 2);
    EXPECT_NE(log.find(">>>>>>>>Parser stack overflow"), std::string::npos);
    EXPECT_GE(parser.GetErrorCount(), 1);
}

} // namespace

namespace
{

TEST(DBLineParser, InputEndingInsideALongerTokenKeepsTheShorterMatch)
{
    // "1.5e" at the very end: the real 1.5 is the token and the e is scanned again, as a
    // name (the grammar takes a name after a value as the start of the next line's data).
    PdDBParser parser;
    const Parsed p = ParseText(parser, "VD0 1.5e");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.errors, 0);
    ASSERT_GE(parser.GetLine(0).operands.size(), 3u);
    EXPECT_EQ(Op(parser, 0, 1).value, 0x3fc00000u);
    EXPECT_EQ(Op(parser, 0, 2).name, "e");
    // With the exponent's digits the whole text is one real.
    const Parsed whole = ParseText(parser, "VD0 1.5e1");
    EXPECT_EQ(whole.errors, 0);
    EXPECT_EQ(Op(parser, 0, 1).value, 0x41700000u);
}

} // namespace
