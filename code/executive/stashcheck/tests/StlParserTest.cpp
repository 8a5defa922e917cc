#include <Stashcheck/PdParser.h>
#include <Stashcheck/StlParser.h>

#include "StlInstructionLines.h"

#include <SigServerLoader.h>
#include <testing/TempDir.h>
#include <testing/TestLocale.h>
#include <texts/Resbroker.h>
#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class StlParserTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_pServer = new zeltest::ScopedSigServer; }
    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_pServer->Loaded()); }

    LONG ParseText(const std::string& text, int& errors)
    {
        parser.SetInputText(text);
        errors = -1;
        return parser.ParseProgramText(errors);
    }
    LONG ParseFile(const std::string& text, int& errors, std::string* pLog = nullptr)
    {
        parser.SetImportFile(text);
        parser.SetErrorLog(pLog);
        errors = -1;
        return parser.ParseProgramText(errors);
    }
    const StlOperandRecord* Operand(const std::string& text)
    {
        parser.SetInputText(text);
        if (parser.ParseOperand() != 0)
            return nullptr;
        const StlOperandRecord* p = nullptr;
        return parser.GetOperand(p) ? p : nullptr;
    }

    static zeltest::ScopedSigServer* s_pServer;
    PdStlParser parser;
};

zeltest::ScopedSigServer* StlParserTest::s_pServer = nullptr;

void DumpOperand(std::ostream& out, const StlOperandRecord& op)
{
    out << " [" << static_cast<int>(op.kind) << ' ' << int(op.size) << ' ' << int(op.addressing) << ' ' << op.area
        << ' ' << op.offset << ' ' << int(op.bit) << ' ' << op.bitAddress << ' ' << int(op.literalType) << ' '
        << op.value << " '" << op.text << "' '" << op.name << "' " << int(op.scope) << ' ' << op.illegal << ' '
        << op.nameCut << " @" << op.lineOffset;
    if (op.attached != nullptr)
        DumpOperand(out, *op.attached);
    out << ']';
}

// Everything a parse leaves that a caller can read: the result, the error count and every
// block with its locals, networks and lines.
std::string Dump(PdStlParser& parser, LONG result, int errors)
{
    std::ostringstream out;
    out << "result " << result << " errors " << errors << " status " << parser.GetStatus() << '\n';
    for (const auto& [key, block] : parser.GetProgramBlocks())
    {
        out << "block " << key.first << '/' << key.second << " '" << block.name << "' '" << block.comment << "' "
            << block.section << '\n';
        for (const PdBlkLocal& local : block.locals)
            out << " local '" << local.name << "' " << local.section << ' ' << local.dataType << " '" << local.comment
                << "'\n";
        for (const PdBlkNetwork& network : block.networks)
        {
            out << " network '" << network.title << "' '" << network.comment << "' " << network.elements.size() << ' '
                << network.texts.size() << ' ' << network.comments.size() << '\n';
            for (const StlLineElement& element : network.elements)
            {
                out << "  element " << element.instId << ' ' << element.subId << ' ' << element.mnemonicOffset << ' '
                    << element.status;
                for (const auto& op : element.operands)
                    DumpOperand(out, *op);
                out << '\n';
            }
            for (const std::string& text : network.texts)
                out << "  text '" << text << "'\n";
            for (const StlCommentRecord& comment : network.comments)
                out << "  comment " << int(comment.kind) << ' ' << comment.column << " '" << comment.text << "'\n";
        }
    }
    return out.str();
}

struct StlInput
{
    bool bFile;
    std::string text;
};

LONG Parse(PdStlParser& parser, const StlInput& input, int& errors)
{
    if (input.bFile)
        parser.SetImportFile(input.text);
    else
        parser.SetInputText(input.text);
    errors = -1;
    return parser.ParseProgramText(errors);
}

std::string DumpOfParse(PdStlParser& parser, const StlInput& input)
{
    int errors = 0;
    const LONG result = Parse(parser, input, errors);
    return Dump(parser, result, errors);
}

// Each later input, parsed right after each earlier one (parsed the given number of times),
// reads as a new parser reads it.
void ExpectEachReadsAsNew(PdStlParser& parser, const std::vector<StlInput>& earlier, const std::vector<StlInput>& later,
                          int earlierParses)
{
    for (const StlInput& second : later)
    {
        PdStlParser fresh;
        const std::string expected = DumpOfParse(fresh, second);
        for (const StlInput& first : earlier)
        {
            int errors = 0;
            for (int i = 0; i < earlierParses; ++i)
                Parse(parser, first, errors);
            EXPECT_EQ(expected, DumpOfParse(parser, second)) << first.text.substr(0, 60) << "\nthen\n" << second.text;
        }
    }
}

// A parser that parsed before reads the next input as a new parser reads it, however the
// earlier parse ended: at the end of its input in the middle of a line or a comment, on a
// token too long for the buffer, abandoned with input left unread, or in header mode.
TEST_F(StlParserTest, AParserUsedBeforeReadsTheNextInputAsANewOne)
{
    const std::vector<StlInput> earlier = {
        {false, "LD I0.0"},
        {false, "LD I0.0 // no line end"},
        {false, "LD " + std::string(PdStlParser::TokenCapacity, 'x') + "\r\nNetwork 5\r\nLD I0.1\r\n"},
        {false, "foo\r\nNetwork 2\r\n// comment\r\nLD I0.3\r\n"},
        {true, "ORGANIZATION_BLOCK OB1\r\nBEGIN\r\nNetwork 1\r\nLD I0.0\r\nEND_ORGANIZATION_BLOCK"},
        {true, "SUBROUTINE_BLOCK SBR0\r\nBEGIN\r\nNetwork 1\r\nLD I0.0\r\n"},
        // A named block with a title, locals and a section left open; lines with operands,
        // comments and a title in more than one network.
        {true, "ORGANIZATION_BLOCK Main:OB1\r\nTITLE=main title\r\n// block comment\r\nVAR\r\n  count : INT;"
               "\r\nEND_VAR\r\nVAR_INPUT\r\nEND_VAR\r\nBEGIN\r\nNetwork 1 // first\r\nLD I0.0 // in\r\n"
               "TON T3, +300\r\nNetwork 2\r\n// own line\r\nA \"a text\"\r\n"},
        {false, "Network 1 // t\r\n// about\r\nLD I0.0 // c\r\nTON T3, +3\r\n\r\nNetwork 2\r\n= Q0.0\r\n"},
    };
    const std::vector<StlInput> later = {
        {false, "Network 1 // title\r\nLD I0.1\r\n"},
        {false, "// line comment\r\nA I0.2\r\n"},
        {false, "TON T7, +7\r\n= Q0.1"},
        {true, "ORGANIZATION_BLOCK OB1\r\nBEGIN\r\nNetwork 1\r\nLD I0.0\r\nEND_ORGANIZATION_BLOCK\r\n"},
        {true, "Network 1\r\nLD I0.0\r\nMEND\r\nSBR 2 // sub\r\nNetwork 1\r\nLD I0.1\r\nRET\r\n"},
    };
    ExpectEachReadsAsNew(parser, earlier, later, 1);
}

// The operands, operand lists and line texts one input leaves are used again by the next:
// every field an earlier operand set (a value bound to a symbol, indirect or address-of
// addressing, a cut or local name, a decoded string, an illegal mark, a bit out of range)
// and every earlier line text is gone from the later parse, which reads as a new parser's.
TEST_F(StlParserTest, OperandsAndTextsOfTheLastInputLeaveNothingInTheNext)
{
    const std::vector<StlInput> earlier = {
        {false, "LD sym:I0.0 // a comment long enough to take room of its own\r\n"},
        {false, "MOVD *VD100, &VB200\r\nMOVB B#16#FF, AC1\r\n"},
        {false, "LD #a_local_name_far_too_long_for_a_name\r\nA \"a string long enough for room\"\r\n"},
        {false, "LD I0.9\r\nA ?\r\nO 'ab', 1.5, -7, %I1.1, %*VD4\r\n"},
        {true, "ORGANIZATION_BLOCK Main:OB1\r\nVAR\r\n  count : INT; // counted\r\nEND_VAR\r\nBEGIN\r\n"
               "Network 1\r\nLD x:I0.0\r\nTON T3, +300\r\nEND_ORGANIZATION_BLOCK\r\n"},
    };
    const std::vector<StlInput> later = {
        {false, "LD I0.1\r\nA M1.1\r\nTON T5, +5\r\nMOVB 7, VB0\r\n= Q0.0\r\nMOVW +1, VW2\r\n"},
        {false, "A      I6.4\r\nTON    T35, +35\r\n"},
        {false, "LD sym\r\nLD other\r\nLD third\r\n"},
    };
    ExpectEachReadsAsNew(parser, earlier, later, 2);
}

// A line end is one token however its carriage returns and line feeds mix; each of its line
// feeds ends a line, and the next token starts on the line after the last of them.
TEST_F(StlParserTest, EveryLineFeedOfALineEndEndsALine)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> texts;
    } cases[] = {
        {"LD I0.0\r\nLD I0.1\r\n", {"LD I0.0\r\n", "LD I0.1\r\n"}},
        {"LD I0.0\r\n\rLD I0.1\r\n", {"LD I0.0\r\n", "LD I0.1\r\n"}},
        {"LD I0.0\n\r\r\nLD I0.1\n", {"LD I0.0\n", "\r\r\n", "LD I0.1\n"}},
        {"LD I0.0 \t\r\n\r\n  \r\nLD I0.1\r", {"LD I0.0 \t\r\n", "\r\n", "  \r\n", "LD I0.1"}},
        {"LD I0.0\rLD I0.1\r\n", {"LD I0.0LD I0.1\r\n"}},
    };
    for (const Case& c : cases)
    {
        int errors = 0;
        ASSERT_EQ(0, ParseText(c.text, errors)) << c.text;
        ASSERT_EQ(1u, parser.GetNetworkCount()) << c.text;
        ASSERT_EQ(c.texts.size(), parser.GetLineCount(0)) << c.text;
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(c.texts[i], parser.GetNetworkLineText(0, i)) << c.text << " line " << i;
        // The last instruction is on the last line with text.
        size_t last = c.texts.size() - 1;
        EXPECT_GE(parser.GetNetworkLineElement(0, last).instId, 0) << c.text;
    }
}

// The names a block takes when its text names none come from the text service as it is at
// each parse: its language, its data folder, its files read again and the code page.
TEST_F(StlParserTest, DefaultBlockNamesFollowTheTextsOfEachParse)
{
    zeltest::TempDir dir;
    std::filesystem::create_directories(dir / "texts");
    zeltest::WriteFileBytes(dir / "texts" / "en.tsv", "10926\tHaupt\n10934\tUP_%d\n10933\tUNT%d_X\n");
    zeltest::WriteFileBytes(dir / "texts" / "de.tsv", "10926\tPrinzipal\n10934\tUnter%d\n");
    zeltest::WriteFileBytes(dir / "texts" / "zh.tsv", "10926\t\xE4\xB8\xAD\n");
    const UINT codePage = ZelSetACP(1252);
    const std::string language = Resbroker_GetLanguage();
    const StlInput file = {true, "Network 1\r\nLD I0.0\r\nMEND\r\nSBR 2\r\nNetwork 1\r\nLD I0.1\r\nRET\r\n"
                                 "INT 4\r\nNetwork 1\r\nLD I0.2\r\nRETI\r\n"};
    const auto names = [&]
    {
        int errors = 0;
        std::string all;
        if (Parse(parser, file, errors) != 0 || errors != 0)
            return std::string("not parsed");
        for (const auto& [key, block] : parser.GetProgramBlocks())
            all += block.name + "|";
        return all;
    };
    {
        zeltest::ScopedEnv data("ZEL_DATA_DIR", dir.Path().string());
        ASSERT_TRUE(Resbroker_SetLanguage("en"));
        EXPECT_EQ("Haupt|UP_2|UNT4_X|", names());
        EXPECT_EQ("Haupt|UP_2|UNT4_X|", names());
        // A language without the routines' texts names them by their number alone.
        ASSERT_TRUE(Resbroker_SetLanguage("de"));
        EXPECT_EQ("Prinzipal|Unter2|4|", names());
        ASSERT_TRUE(Resbroker_SetLanguage("en"));
        EXPECT_EQ("Haupt|UP_2|UNT4_X|", names());
        zeltest::WriteFileBytes(dir / "texts" / "en.tsv", "10926\tOben\n10934\tS%d\n");
        EXPECT_TRUE(Resbroker_LoadStringLib());
        EXPECT_EQ("Oben|S2|4|", names());
        // A character that one code page has and the other has not.
        ASSERT_TRUE(Resbroker_SetLanguage("zh"));
        EXPECT_EQ("?|2|4|", names());
        ZelSetACP(936);
        EXPECT_EQ("\xD6\xD0|2|4|", names());
        ZelSetACP(1252);
        EXPECT_EQ("?|2|4|", names());
        ASSERT_TRUE(Resbroker_SetLanguage("en"));
    }
    // The shipped texts again, in the shipped folder.
    EXPECT_EQ("MAIN|SBR_2|INT_4|", names());
    Resbroker_SetLanguage(language.c_str());
    ZelSetACP(codePage);
    Resbroker_LoadStringLib();
}

// Words that name a keyword, in any case, are keywords; any other word, however near, is a
// symbol of the line.
TEST_F(StlParserTest, KeywordsMatchInEitherCaseAndNothingElseDoes)
{
    const char* const keywords[] = {
        "any",
        "array",
        "begin",
        "bool",
        "byte",
        "char",
        "date",
        "dint",
        "dt",
        "dword",
        "end_function",
        "end_function_block",
        "end_interrupt_block",
        "end_organization_block",
        "end_struct",
        "end_subroutine_block",
        "end_type",
        "end_var",
        "function",
        "function_block",
        "int",
        "interrupt_block",
        "nan",
        "of",
        "organization_block",
        "real",
        "string",
        "struct",
        "subroutine_block",
        "time",
        "time_of_day",
        "tod",
        "type",
        "var",
        "var_in_out",
        "var_input",
        "var_output",
        "word",
    };
    const auto isSymbol = [&](const std::string& word)
    {
        int errors = 0;
        ParseText("LD " + word + "\r\n", errors);
        if (parser.GetNetworkCount() != 1 || parser.GetLineCount(0) == 0)
            return false;
        for (const auto& op : parser.GetNetworkLineElement(0, 0).operands)
        {
            if (op->kind == StlOperandKind::Symbol && op->name == word.substr(0, 23))
                return true;
        }
        return false;
    };
    for (const std::string word : keywords)
    {
        std::string upper = word;
        std::string mixed = word;
        for (size_t i = 0; i < word.size(); ++i)
        {
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
            if (i % 2 == 1)
                mixed[i] = upper[i];
        }
        for (const std::string& written : {word, upper, mixed})
            EXPECT_FALSE(isSymbol(written)) << written;
        // Near misses: longer, the last letter changed, with a digit, an underscore or a byte
        // past ASCII.
        for (const std::string& near :
             {word + "x", word.substr(0, word.size() - 1) + "_", word + "_1", "_" + word, word + "\xC4", "x" + word})
            EXPECT_TRUE(isSymbol(near)) << near;
    }
    for (const std::string other : {"motor", "Zz", "endvar", "var_inputs", "wordy", "ba", "xyz_", "end_var_"})
        EXPECT_TRUE(isSymbol(other)) << other;
}

// The server's answers for the words it was asked are kept only while its names stay: a
// parser that read its lines under one mnemonic set reads them under the other as a new
// parser does.
TEST_F(StlParserTest, MnemonicsFollowTheServersSet)
{
    const std::vector<StlInput> lines = {
        {false, "LD I0.0\r\nA I0.1\r\nU I0.2\r\nO I0.3\r\n= Q0.0\r\nTON T3, +3\r\nNOT\r\n"},
        {false, "S Q0.1, 1\r\nR Q0.2, 1\r\nLDN I0.4\r\nUN I0.5\r\nCALL SBR0\r\nMOVB 1, VB0\r\n"},
    };
    std::vector<std::string> first;
    // The server's own set first and last.
    for (const eSIGZel_MNEMONICS set :
         {eSIGZel_MNEMONICS_TESSALY, eSIGZel_MNEMONICS_INTERNATIONAL, eSIGZel_MNEMONICS_TESSALY})
    {
        ASSERT_EQ(S_OK, g_pISigServer->SetMnemonic(set));
        std::string all;
        for (const StlInput& input : lines)
        {
            PdStlParser fresh;
            const std::string expected = DumpOfParse(fresh, input);
            EXPECT_EQ(expected, DumpOfParse(parser, input)) << set << '\n' << input.text;
            all += expected;
        }
        first.push_back(all);
    }
    // The sets read the lines differently, or the case shows nothing.
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(first[0], first[2]);
}

// The instruction a parse of one statement gives: typed into the editor, or inside a block
// of an import file; -1 when it does not read as one statement without errors.
int TypedInstruction(PdStlParser& parser, const std::string& line)
{
    parser.SetInputText(line + "\r\n");
    int errors = -1;
    if (parser.ParseProgramText(errors) != 0 || errors != 0 || parser.GetNetworkCount() != 1 ||
        parser.GetLineCount(0) == 0)
        return -1;
    return parser.GetNetworkLineElement(0, 0).instId;
}

int ImportedInstruction(PdStlParser& parser, const std::string& line)
{
    parser.SetImportFile("ORGANIZATION_BLOCK MAIN:OB1\r\nTITLE=\r\nBEGIN\r\nNetwork 1\r\n" + line +
                         "\r\nEND_ORGANIZATION_BLOCK\r\n");
    int errors = -1;
    if (parser.ParseProgramText(errors) != 0 || errors != 0)
        return -1;
    const PdBlks& blocks = parser.GetProgramBlocks();
    if (blocks.size() != 1 || blocks.begin()->second.networks.size() != 1 ||
        blocks.begin()->second.networks[0].elements.empty())
        return -1;
    return blocks.begin()->second.networks[0].elements[0].instId;
}

// Every instruction name of both mnemonic sets, as the program writes it at the start of a
// statement, reads back as that instruction: typed, and in an import file.
TEST_F(StlParserTest, EveryInstructionNameReadsBackInBothSets)
{
    for (const eSIGZel_MNEMONICS set : {eSIGZel_MNEMONICS_INTERNATIONAL, eSIGZel_MNEMONICS_TESSALY})
    {
        ASSERT_EQ(S_OK, g_pISigServer->SetMnemonic(set));
        const std::vector<zeltest::StlInstructionLine> lines = zeltest::StlInstructionLines();
        ASSERT_GT(lines.size(), 200u);
        std::string failed;
        int typed = 0;
        int imported = 0;
        for (const zeltest::StlInstructionLine& entry : lines)
        {
            const int asTyped = TypedInstruction(parser, entry.line);
            const int asImported = ImportedInstruction(parser, entry.line);
            typed += asTyped == entry.id;
            imported += asImported == entry.id;
            if (asTyped != entry.id || asImported != entry.id)
                failed += "  " + std::to_string(entry.id) + " '" + entry.line + "': typed " + std::to_string(asTyped) +
                          ", imported " + std::to_string(asImported) + "\n";
        }
        std::cout << "set " << set << ": " << lines.size() << " names, " << typed << " typed back, " << imported
                  << " imported back\n";
        EXPECT_EQ(failed, "") << "set " << set << ", the names that do not read back:\n" << failed;
    }
    ASSERT_EQ(S_OK, g_pISigServer->SetMnemonic(eSIGZel_MNEMONICS_TESSALY));
}

// Every keyword against every instruction name of both sets: a name that is also a keyword
// reads as the instruction where a statement starts, and the keyword keeps its meaning in a
// declaration.
TEST_F(StlParserTest, KeywordsThatAreMnemonicsReadAsTheInstructionWhereOneStands)
{
    std::string clashes;
    std::string unread;
    for (const eSIGZel_MNEMONICS set : {eSIGZel_MNEMONICS_INTERNATIONAL, eSIGZel_MNEMONICS_TESSALY})
    {
        ASSERT_EQ(S_OK, g_pISigServer->SetMnemonic(set));
        for (const zeltest::StlInstructionLine& entry : zeltest::StlInstructionLines())
        {
            std::string lower = entry.name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const std::string_view keyword : PdStlKeywords())
            {
                if (keyword != lower)
                    continue;
                const std::string clash = "set " + std::to_string(set) + ": " + entry.name + " (id " +
                                          std::to_string(entry.id) + ") is the keyword " + std::string(keyword);
                clashes += clash + "\n";
                if (TypedInstruction(parser, entry.line) != entry.id ||
                    ImportedInstruction(parser, entry.line) != entry.id ||
                    TypedInstruction(parser, "  " + entry.line + " // x") != entry.id)
                    unread += clash + "\n";
            }
        }
    }
    ASSERT_EQ(S_OK, g_pISigServer->SetMnemonic(eSIGZel_MNEMONICS_TESSALY));
    std::cout << "keyword clashes:\n" << clashes;
    EXPECT_EQ(unread, "") << "names that read as a keyword where an instruction stands:\n" << unread;
    // The data type WORD of a declaration, and a word past the statement's start, are not
    // the instruction.
    ASSERT_EQ(S_OK, g_pISigServer->SetMnemonic(eSIGZel_MNEMONICS_INTERNATIONAL));
    int errors = -1;
    std::string log;
    EXPECT_EQ(0, ParseFile("SUBROUTINE_BLOCK Scale:SBR0\r\nTITLE=\r\nVAR_INPUT\r\nIn:WORD;\r\nEND_VAR\r\nBEGIN\r\n"
                           "Network 1\r\nWORD VD100, VD200\r\nEND_SUBROUTINE_BLOCK\r\n",
                           errors, &log));
    EXPECT_EQ(0, errors) << log;
    const PdBlks& blocks = parser.GetProgramBlocks();
    ASSERT_EQ(1u, blocks.size());
    const PdBlk& block = blocks.begin()->second;
    ASSERT_EQ(1u, block.locals.size());
    EXPECT_EQ("In", block.locals[0].name);
    EXPECT_EQ(8, block.locals[0].dataType);
    ASSERT_EQ(1u, block.networks.size());
    ASSERT_FALSE(block.networks[0].elements.empty());
    EXPECT_EQ(768, block.networks[0].elements[0].instId);
    EXPECT_EQ(-1, TypedInstruction(parser, "LD WORD"));
    ASSERT_EQ(S_OK, g_pISigServer->SetMnemonic(eSIGZel_MNEMONICS_TESSALY));
}

TEST_F(StlParserTest, EmptyTextIsAcceptedWithoutBlocks)
{
    int errors = 0;
    EXPECT_EQ(0, ParseText("", errors));
    EXPECT_EQ(0, errors);
    EXPECT_EQ(0u, parser.GetBlockCount());
    EXPECT_EQ(1, parser.GetStatus());
}

TEST_F(StlParserTest, StatementsRecordInstructionOperandsTextAndComments)
{
    int errors = 0;
    ASSERT_EQ(0, ParseText("LD I0.0 // start\r\n= Q0.1\r\n", errors));
    EXPECT_EQ(0, errors);
    ASSERT_EQ(1u, parser.GetNetworkCount());
    StlLineElement& first = parser.GetNetworkLineElement(0, 0);
    EXPECT_GE(first.instId, 0);
    ASSERT_EQ(1u, first.operands.size());
    const StlOperandRecord& in = *first.operands[0];
    EXPECT_EQ(StlOperandKind::Address, in.kind);
    EXPECT_EQ(PD_STL_AREA_I, in.area);
    EXPECT_EQ(0u, in.offset);
    EXPECT_EQ(3u, in.lineOffset);
    EXPECT_EQ(PD_STL_COMMENT_AFTER_INSTRUCTION, parser.GetNetworkLineComment(0, 0).kind);
    EXPECT_EQ(" start", parser.GetNetworkLineComment(0, 0).text);
    EXPECT_EQ("LD I0.0 // start\r\n", parser.GetNetworkLineText(0, 0));
    StlLineElement& second = parser.GetNetworkLineElement(0, 1);
    EXPECT_GE(second.instId, 0);
    ASSERT_EQ(1u, second.operands.size());
    EXPECT_EQ(PD_STL_AREA_Q, second.operands[0]->area);
    EXPECT_EQ(1, second.operands[0]->bit);
    EXPECT_EQ(PD_STL_COMMENT_INSTRUCTION_ONLY, parser.GetNetworkLineComment(0, 1).kind);
}

TEST_F(StlParserTest, CommentWithoutBlankAfterOperandsIsALineError)
{
    int errors = 0;
    ASSERT_EQ(0, ParseText("LD I0.0// x\r\n", errors));
    // The driver's report and the operand list's own.
    EXPECT_EQ(2, errors);
    EXPECT_LT(parser.GetNetworkLineElement(0, 0).status, 0);
}

TEST_F(StlParserTest, AddressForms)
{
    struct Case
    {
        const char* text;
        DWORD area;
        BYTE size;
        DWORD offset;
    } cases[] = {
        {"DB3.DBW10", PD_STL_AREA_V, 4, 10}, {"DB3.3", PD_STL_AREA_V, 1, 3},  {"AC0", PD_STL_AREA_AC, 2, 0},
        {"ACB1", PD_STL_AREA_AC, 2, 1},      {"ACD2", PD_STL_AREA_AC, 2, 2},  {"EB4", PD_STL_AREA_I, 2, 4},
        {"AW6", PD_STL_AREA_Q, 4, 6},        {"Z5", PD_STL_AREA_C, 1, 5},     {"T37", PD_STL_AREA_T, 1, 37},
        {"AEW8", PD_STL_AREA_AI, 4, 8},      {"HC1", PD_STL_AREA_HC, 8, 1},   {"SMD20", PD_STL_AREA_SM, 8, 20},
        {"LW4", PD_STL_AREA_L, 4, 4},        {"SBR3", PD_STL_AREA_SBR, 4, 3},
    };
    for (const Case& c : cases)
    {
        const StlOperandRecord* p = Operand(c.text);
        ASSERT_NE(nullptr, p) << c.text;
        EXPECT_EQ(StlOperandKind::Address, p->kind) << c.text;
        EXPECT_EQ(c.area, p->area) << c.text;
        EXPECT_EQ(c.size, p->size) << c.text;
        EXPECT_EQ(c.offset, p->offset) << c.text;
    }
}

// The bit number of a bit address is byte * 8 + bit in 32 bits: the last byte that has one
// parses, the next is an operand error with the line and its text kept.
TEST_F(StlParserTest, BitAddressPastTheAreaIsAnOperandError)
{
    int errors = 0;
    ASSERT_EQ(0, ParseText("LD V536870911.7\r\n", errors));
    EXPECT_EQ(0, errors);
    ASSERT_EQ(1u, parser.GetNetworkLineElement(0, 0).operands.size());
    EXPECT_FALSE(parser.GetNetworkLineElement(0, 0).operands[0]->illegal);

    for (const char* text : {"LD V536870912.3\r\n", "= M4294967295.0\r\n"})
    {
        ASSERT_EQ(0, ParseText(text, errors)) << text;
        EXPECT_EQ(1, errors) << text;
        const StlLineElement& line = parser.GetNetworkLineElement(0, 0);
        EXPECT_EQ(PD_E_STL_OPERAND, line.status) << text;
        ASSERT_EQ(1u, line.operands.size()) << text;
        EXPECT_TRUE(line.operands[0]->illegal) << text;
        EXPECT_EQ(text, parser.GetNetworkLineText(0, 0));
    }
}

TEST_F(StlParserTest, LiteralForms)
{
    struct Case
    {
        const char* text;
        BYTE type;
        BYTE size;
        DWORD value;
    } cases[] = {
        {"16#_F_F", 4, 2, 255},
        {"2#1", 5, 1, 1},
        {"1", 1, 1, 1},
        {"+1", 2, 1, 1},
        {"'AB'", 6, 4, 0x4241},
        {"''", 6, 2, 0},
        {"1.0E39", 7, 8, 0x7F800000},
        {"1.5", 7, 8, 0x3fc00000},
        {"-0.1", 7, 8, 0xbdcccccd},
        {"1d2", 7, 8, 0x42c80000},
        {"1.0E-39", 7, 8, 0},
        {"-INF", 7, 8, 0xFF800000},
        {"TRUE", 5, 1, 1},
        {"W#5", 1, 4, 5},
        {"DW#16#10", 4, 8, 16},
    };
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const Case& c : cases)
            {
                const StlOperandRecord* p = Operand(c.text);
                ASSERT_NE(nullptr, p) << c.text;
                EXPECT_EQ(StlOperandKind::Literal, p->kind) << c.text;
                EXPECT_EQ(c.type, p->literalType) << c.text;
                EXPECT_EQ(c.size, p->size) << c.text;
                EXPECT_EQ(c.value, p->value) << c.text;
            }
        });
}

TEST_F(StlParserTest, ARealWrittenWithADecimalCommaIsRefusedNotReadAsTwoOperands)
{
    // What a comma locale made of 1.5, -0.25 and 1.5E+20 before: read as two operands it gave
    // constants nobody wrote. It is an operand of illegal syntax now, which the line check
    // refuses. Two operands typed without a blank stay two operands.
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const char* line : {"MOVR 1,5.0, VD0\r\n", "MOVR -0,25.0, VD0\r\n", "MOVR 1,5E+20, VD0\r\n"})
            {
                int errors = 0;
                ASSERT_EQ(0, ParseText(line, errors)) << line;
                const auto& operands = parser.GetNetworkLineElement(0, 0).operands;
                ASSERT_EQ(2u, operands.size()) << line;
                EXPECT_EQ(StlOperandKind::Symbol, operands[0]->kind) << line;
                EXPECT_TRUE(operands[0]->illegal) << line;
            }
            int errors = 0;
            ASSERT_EQ(0, ParseText("MOVR 1,5.25, VD0\r\n", errors));
            EXPECT_EQ(0, errors);
            const auto& operands = parser.GetNetworkLineElement(0, 0).operands;
            ASSERT_EQ(3u, operands.size());
            EXPECT_EQ(1u, operands[0]->value);
            EXPECT_EQ(0x40a80000u, operands[1]->value);
        });
}

TEST_F(StlParserTest, RealsOfAProgramLineAreTheSameUnderEveryLocale)
{
    // strtod of a German or French locale stopped at the point: MOVR 1.5 was MOVR 1.0.
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            int errors = 0;
            ASSERT_EQ(0, ParseText("MOVR 1.5, VD0\r\nMOVR -2.5E-3, VD4\r\nMOVR 3.25e10, VD8\r\n", errors));
            EXPECT_EQ(0, errors);
            const DWORD reals[] = {0x3fc00000, 0xbb23d70a, 0x50f224d5};
            for (size_t line = 0; line < 3; ++line)
            {
                const auto& operands = parser.GetNetworkLineElement(0, line).operands;
                ASSERT_EQ(2u, operands.size()) << line;
                EXPECT_EQ(7, operands[0]->literalType) << line;
                EXPECT_EQ(reals[line], operands[0]->value) << line;
            }
        });
}

TEST_F(StlParserTest, ByteLiteralTooLargeReportsAndKeepsItsSize)
{
    int errors = 0;
    ASSERT_EQ(0, ParseText("LD B#300\r\n", errors));
    EXPECT_EQ(1, errors);
    ASSERT_EQ(1u, parser.GetNetworkLineElement(0, 0).operands.size());
    EXPECT_EQ(4, parser.GetNetworkLineElement(0, 0).operands[0]->size);
}

TEST_F(StlParserTest, PrefixesChangeAddressingAndSize)
{
    const StlOperandRecord* p = Operand("*VD100");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(2, p->addressing);
    EXPECT_EQ(8, p->size);
    p = Operand("&VW4");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->addressing);
    EXPECT_EQ(2, p->size);
    p = Operand("&AIW0");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(4, p->size);
    p = Operand("%I0.3");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3, p->bit);
}

TEST_F(StlParserTest, SymbolWithAddressIsOneOperand)
{
    const StlOperandRecord* p = Operand("Start:I0.0");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(StlOperandKind::Symbol, p->kind);
    EXPECT_EQ("Start", p->name);
    ASSERT_NE(nullptr, p->attached);
    EXPECT_EQ(PD_STL_AREA_I, p->attached->area);
}

TEST_F(StlParserTest, OperandParseOutcomes)
{
    parser.SetInputText("");
    EXPECT_EQ(1, parser.ParseOperand());
    const StlOperandRecord* p = nullptr;
    EXPECT_FALSE(parser.GetOperand(p));

    p = Operand("   ");
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->name.empty());

    EXPECT_NE(nullptr, Operand("I0.0 // note"));
    EXPECT_EQ(nullptr, Operand("I0.0,I0.1"));
    EXPECT_EQ(nullptr, Operand("I0.0\r\nI0.1"));
    EXPECT_EQ(nullptr, Operand("LD"));

    p = Operand("my  motor");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("my_motor", p->name);
    p = Operand("\"my motor\"");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("my motor", p->text);

    int errors = 0;
    ParseText("LD I0.0\r\n", errors);
    EXPECT_FALSE(parser.GetOperand(p));
}

TEST_F(StlParserTest, SymbolNamesAreCutTo23Characters)
{
    const StlOperandRecord* p = Operand("abcdefghijklmnopqrstuvwxyz");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(23u, p->name.size());
}

TEST_F(StlParserTest, NetworkHeadersAndComments)
{
    int errors = 0;
    ASSERT_EQ(0, ParseText("LD I0.0\r\nNETWORK 5 // second\r\n// about it\r\nLD I0.1\r\n// own line\r\n", errors));
    EXPECT_EQ(0, errors);
    ASSERT_EQ(2u, parser.GetNetworkCount());
    EXPECT_EQ(" second", parser.GetNetwork(1).title);
    EXPECT_EQ(" about it", parser.GetNetwork(1).comment);
    EXPECT_GE(parser.GetNetworkLineElement(1, 0).instId, 0);
    EXPECT_EQ(PD_STL_COMMENT_LINE, parser.GetNetworkLineComment(1, 1).kind);
    // After a blank the word is no header.
    ParseText("LD network\r\n", errors);
    EXPECT_EQ(1u, parser.GetNetworkCount());
    EXPECT_EQ(StlOperandKind::Symbol, parser.GetNetworkLineElement(0, 0).operands.at(0)->kind);
}

TEST_F(StlParserTest, ErrorRecoveryCounts)
{
    struct Case
    {
        const char* text;
        LONG result;
        int errors;
    } cases[] = {
        // One word: an operand on a line without instruction, then the syntax error;
        // recovery resumes at the line end.
        {"foo\r\n", 0, 2},
        {"LD struct\r\n", 0, 1}, // a reserved word
        {"LD I0.0\r\nbar\r\nLD I0.1\r\n", 0, 2},
        {"LD I0.0 ; I0.1\r\n", 0, 2},
    };
    for (const Case& c : cases)
    {
        int errors = 0;
        EXPECT_EQ(c.result, ParseText(c.text, errors)) << c.text;
        EXPECT_EQ(c.errors, errors) << c.text;
    }
    int errors = -5;
    parser.SetInputText("foo");
    EXPECT_EQ(1, parser.ParseProgramText(errors));
    EXPECT_EQ(-5, errors);
}

TEST_F(StlParserTest, TokenBufferLimit)
{
    int errors = 0;
    EXPECT_EQ(0, ParseText("LD " + std::string(PdStlParser::TokenCapacity - 1, 'x') + "\r\n", errors));
    EXPECT_EQ(PD_E_STL_TOKEN_OVERFLOW,
              ParseText("LD " + std::string(PdStlParser::TokenCapacity, 'x') + "\r\n", errors));
}

TEST_F(StlParserTest, ParserStackOverflowAbandons)
{
    int errors = 0;
    std::string deep = "LD ";
    for (int i = 0; i < 200; ++i)
        deep += "I0.0,";
    deep += "\r\n";
    // Left-recursive operand lists keep the stack flat.
    EXPECT_EQ(0, ParseText(deep, errors));
}

// The parser's stack holds as many entries as ever: a header with one title more than it
// holds is abandoned with its message, one title fewer is read.
TEST_F(StlParserTest, ParserStackOverflowsAtTheSameDepthAsEver)
{
    const auto parse = [&](int titles, std::string& log)
    {
        std::string file = "ORGANIZATION_BLOCK OB1\r\n";
        for (int i = 0; i < titles; ++i)
            file += "TITLE=t\r\n";
        file += "BEGIN\r\nNetwork 1\r\nLD I0.0\r\nEND_ORGANIZATION_BLOCK\r\n";
        int errors = 0;
        log.clear();
        return ParseFile(file, errors, &log);
    };
    int first = -1;
    std::string log;
    for (int titles = 0; titles <= 300 && first < 0; ++titles)
    {
        if (parse(titles, log) != 0)
            first = titles;
    }
    EXPECT_EQ(147, first);
    EXPECT_NE(std::string::npos, log.find("Parser stack overflow"));
}

TEST_F(StlParserTest, FramedBlocksWithDeclarations)
{
    const std::string file = "ORGANIZATION_BLOCK Main:OB1\r\nTITLE=main title\r\n// block comment\r\n"
                             "VAR\r\n  count : INT;\r\nEND_VAR\r\nBEGIN\r\nNetwork 1 // first\r\nLD I0.0\r\n"
                             "END_ORGANIZATION_BLOCK\r\n"
                             "SUBROUTINE_BLOCK SBR0\r\nVAR_OUTPUT\r\n  done : BOOL; // out\r\nEND_VAR\r\n"
                             "VAR_INPUT\r\n  i : WORD;\r\nEND_VAR\r\nVAR\r\n  tmp : REAL;\r\nEND_VAR\r\nBEGIN\r\n"
                             "Network 1\r\nLD I0.1\r\nEND_SUBROUTINE_BLOCK\r\n";
    int errors = 0;
    std::string log;
    ASSERT_EQ(0, ParseFile(file, errors, &log));
    EXPECT_EQ(0, errors) << log;
    EXPECT_EQ(2, parser.GetStatus());
    const PdBlks& blocks = parser.GetProgramBlocks();
    ASSERT_EQ(2u, blocks.size());
    const PdBlk& main = blocks.at({1000, 0});
    EXPECT_EQ("Main", main.name);
    EXPECT_NE(std::string::npos, main.comment.find("main title"));
    ASSERT_EQ(1u, main.locals.size());
    EXPECT_EQ(64, main.locals[0].dataType);
    ASSERT_EQ(1u, main.networks.size());
    EXPECT_EQ(" first", main.networks[0].title);
    const PdBlk& sbr = blocks.at({1001, 0});
    EXPECT_EQ("SBR_0", sbr.name);
    ASSERT_EQ(3u, sbr.locals.size());
    EXPECT_EQ(PD_STL_VAR_INPUT, sbr.locals[0].section);
    EXPECT_EQ(PD_STL_VAR_OUTPUT, sbr.locals[1].section);
    EXPECT_EQ(" out", sbr.locals[1].comment);
    EXPECT_EQ(PD_STL_VAR_TEMP, sbr.locals[2].section);
}

TEST_F(StlParserTest, MainBlockRejectsInputSectionAndAddressNamedLocals)
{
    int errors = 0;
    ParseFile("ORGANIZATION_BLOCK OB1\r\nVAR_INPUT\r\nEND_VAR\r\nBEGIN\r\nNetwork 1\r\nLD I0.0\r\n"
              "END_ORGANIZATION_BLOCK\r\n",
              errors);
    EXPECT_GE(errors, 1);
    ParseFile("SUBROUTINE_BLOCK SBR1\r\nVAR\r\nT1 : INT;\r\nEND_VAR\r\nBEGIN\r\nNetwork 1\r\nLD I0.0\r\n"
              "END_SUBROUTINE_BLOCK\r\n",
              errors);
    EXPECT_GE(errors, 1);
}

TEST_F(StlParserTest, OlderBlockFormInFilesOnly)
{
    int errors = 0;
    std::string log;
    ASSERT_EQ(
        0, ParseFile("Network 1\r\nLD I0.0\r\nMEND\r\nSBR 2 // sub\r\nNetwork 1\r\nLD I0.1\r\nRET\r\n", errors, &log));
    EXPECT_EQ(0, errors) << log;
    EXPECT_EQ(1u, parser.GetProgramBlocks().count({1001, 2}));
    // In editor text the same words are illegal symbols.
    ParseText("LD INT 5\r\n", errors);
    const auto& operands = parser.GetNetworkLineElement(0, 0).operands;
    ASSERT_FALSE(operands.empty());
    EXPECT_TRUE(operands[0]->illegal);
}

// A syntax error's message names the whole token it was found at, short or long (blanks
// around a separator are part of it), and a later token's text replaces an earlier one's.
TEST_F(StlParserTest, SyntaxErrorNamesTheWholeToken)
{
    for (const size_t blanks : {0u, 1u, 31u, 32u, 40u, 200u})
    {
        const std::string token = std::string(blanks, ' ') + ";" + std::string(blanks, ' ');
        for (const std::string& before : {std::string(), std::string(100, 'x') + " ; "})
        {
            const std::string text =
                (before.empty() ? std::string() : "LD " + before + "I0.0\r\n") + "LD I0.0" + token + "I0.1\r\n";
            std::string log;
            parser.SetInputText(text);
            parser.SetErrorLog(&log);
            int errors = 0;
            ASSERT_EQ(0, parser.ParseProgramText(errors)) << text;
            EXPECT_NE(std::string::npos, log.find("\r\nSyntax error at token: " + token + "\r\n")) << blanks << "\n"
                                                                                                   << log;
        }
    }
}

// Lines after the end of a routine in a file go to the block around it (the main program),
// and a routine opened after them takes its own lines again.
TEST_F(StlParserTest, LinesAfterARoutineEndGoToTheBlockAroundIt)
{
    int errors = 0;
    ASSERT_EQ(0, ParseFile("Network 1\r\nLD I0.0\r\nSBR 2\r\nNetwork 1\r\nLD I0.1\r\nRET\r\nNetwork 2\r\n"
                           "LD I0.2\r\nINT 3\r\nNetwork 1\r\nLD I0.3\r\nRETI\r\nNetwork 3\r\nLD I0.4\r\n",
                           errors));
    EXPECT_EQ(0, errors);
    const auto lines = [&](StlBlockKey key)
    {
        std::string all;
        const auto it = parser.GetProgramBlocks().find(key);
        if (it == parser.GetProgramBlocks().end())
            return std::string("no block");
        for (const PdBlkNetwork& network : it->second.networks)
            for (const std::string& text : network.texts)
                all += text;
        return all;
    };
    // A routine's first line end closes the line that opened it, which holds no text.
    EXPECT_EQ("LD I0.0\r\n\r\n\r\nLD I0.2\r\nLD I0.4\r\n", lines({1000, 0}));
    EXPECT_EQ("\r\nLD I0.1\r\n", lines({1001, 2}));
    EXPECT_EQ("\r\nLD I0.3\r\n", lines({1002, 3}));
}

TEST_F(StlParserTest, ErrorLogEchoesInputWithMessages)
{
    int errors = 0;
    std::string log;
    ASSERT_EQ(0, ParseFile("Network 1\nLD I0.0\nfoo\n", errors, &log));
    // The stray word: an operand without instruction, then the syntax error.
    EXPECT_EQ(2, errors);
    EXPECT_NE(std::string::npos, log.find("LD I0.0\r\n"));
    EXPECT_NE(std::string::npos, log.find("Syntax error at token: "));
}

TEST_F(StlParserTest, ParserObjectSharesStatusAndModeBetweenBothParsers)
{
    EXPECT_EQ(3, g_Parser.GetStatus());
    g_Parser.SetInputText("W#16#1234");
    EXPECT_EQ(0, g_Parser.ParseOperand());
    EXPECT_EQ(0, g_Parser.GetStatus());
    std::vector<BYTE> bytes;
    ASSERT_TRUE(g_Parser.GetOperandBytes(bytes));
    EXPECT_EQ((std::vector<BYTE>{0x34, 0x12}), bytes);
    bytes.clear();
    g_Parser.SetInputText("\"ab\"");
    g_Parser.ParseOperand();
    ASSERT_TRUE(g_Parser.GetOperandBytes(bytes));
    EXPECT_EQ((std::vector<BYTE>{'a', 'b'}), bytes);

    // Any data-block call ends the operand's availability.
    g_Parser.SetDataBlockText("VB0 1\r\n");
    const StlOperandRecord* p = nullptr;
    EXPECT_FALSE(g_Parser.GetOperand(p));
    int errors = -1;
    EXPECT_EQ(0, g_Parser.ParseDataBlockText(errors));
    EXPECT_EQ(1, g_Parser.GetStatus());

    const std::string file = "Network 1\r\nLD I0.0\r\n";
    g_Parser.SetImportFile(&file);
    std::string log;
    g_Parser.SetErrorLogFile(&log);
    EXPECT_EQ(0, g_Parser.ParseProgramText(errors));
    EXPECT_EQ(2, g_Parser.GetStatus());
    EXPECT_EQ(1, g_Parser.GetBlockCount());
    g_Parser.PrepareImport();
    EXPECT_EQ(0, g_Parser.GetBlockCount());
    EXPECT_EQ(2, g_Parser.GetStatus());
    EXPECT_EQ(1, g_Parser.GetMode());

    // An accepted import without blocks: status 2, no block.
    const std::string empty;
    g_Parser.SetImportFile(&empty);
    EXPECT_EQ(0, g_Parser.ParseProgramText(errors));
    EXPECT_EQ(2, g_Parser.GetStatus());
    EXPECT_EQ(0, g_Parser.GetBlockCount());
}

} // namespace
