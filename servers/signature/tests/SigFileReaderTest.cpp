// Tests of the signature file reader: malformed files are refused with their line.
#include "SigFileReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using sigzel::SigFileError;
using sigzel::SigFileReader;

const std::string kHeader = "format zelkor-sig 1\n";

const std::string kGoodBox = "sig 345 +I ADD_I function\n"
                             "  editors=LAD|FBD sets=TESSALY stl=725 and=725 or=725 lad=345 fbd=345\n"
                             "  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=3 flags=eno\n"
                             "  par EN in PF - none BOOL\n"
                             "  par IN1 in INT I|V|CONST word SIGNED\n"
                             "  par IN2 in INT I|V|CONST word SIGNED\n"
                             "  par ENO out PF - none BOOL\n"
                             "  par OUT out INT V word SIGNED\n"
                             "sig 725 +I +I function\n"
                             "  editors=STL sets=TESSALY stl=725 and=725 or=725 lad=345 fbd=345\n"
                             "  opcode=0xAE format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno\n"
                             "  par IN1 in INT I|V|CONST word SIGNED\n"
                             "  par OUT inout INT V word SIGNED\n";

// The numbers checked are the values that the words of the file turn into, such as 3 for LAD|FBD,
// 4 for word and 2 for an output. Code that uses these values depends on them, so a changed
// mapping must fail here.
TEST(SigFileReaderTest, ParsesAWellFormedRecord)
{
    const auto sigs = SigFileReader::Parse(kHeader + kGoodBox, "good.sig");
    ASSERT_EQ(sigs.size(), 2u);
    const auto& box = sigs[0];
    EXPECT_EQ(box.id, 345);
    // The first mnemonic in the record goes to index 0 and the second to index 1.
    EXPECT_EQ(box.mnemonic[0], "+I");
    EXPECT_EQ(box.mnemonic[1], "ADD_I");
    EXPECT_EQ(box.instType, 2);
    EXPECT_EQ(box.editors, 3);
    EXPECT_EQ(box.stlVersion, 725);
    EXPECT_EQ(box.expFormat, 3);
    EXPECT_TRUE(box.setsEno);
    ASSERT_EQ(box.params.size(), 5u);
    // A power-flow pin has its own data type bit, although the file says BOOL, and size 32 stands
    // for "none".
    EXPECT_EQ(box.params[0].dataTypes, 0x80000000u);
    EXPECT_EQ(box.params[0].size, 32);
    // A mask is the OR of its parts: I|V|CONST gives 0x10011.
    EXPECT_EQ(box.params[1].memoryAreas, 0x1u | 0x10u | 0x10000u);
    EXPECT_EQ(box.params[1].size, 4);
    EXPECT_EQ(box.params[1].defStatusFormat, 2);
    EXPECT_EQ(box.params[4].varType, 2);
    EXPECT_EQ(sigs[1].opcode, 0xAE);
    EXPECT_EQ(sigs[1].compileFormat, 3);
    // A record keeps the line of its "sig" word, header included, which later errors can point to.
    EXPECT_EQ(sigs[1].line, 10);
}

// One malformed text with the line and the part of the message that it must give. The field what
// also becomes the name of the test, so it must be unique.
struct BadCase
{
    const char* what;
    std::string text; // appended after the header line
    int line;
    // Looked for anywhere in the message, so the wording around it may change.
    const char* message;
};

class SigFileReaderBadTest : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(SigFileReaderBadTest, RefusesWithLineNumber)
{
    const BadCase& c = GetParam();
    try
    {
        // If nothing is thrown, the FAIL after this call reports the case as accepted.
        SigFileReader::Parse(kHeader + c.text, "bad.sig");
        FAIL() << c.what << ": accepted";
    }
    catch (const SigFileError& e)
    {
        EXPECT_EQ(e.Line(), c.line) << e.what();
        EXPECT_NE(std::string(e.what()).find("bad.sig:" + std::to_string(c.line) + ":"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

const std::string kSig = "sig 600 X X function\n  editors=LAD|FBD sets=TESSALY\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SigFileReaderBadTest,
    ::testing::Values(
        BadCase{"unknown attribute", "sig 600 X X coil\n  colour=red\n", 3, "unknown attribute"},
        BadCase{"bad number", "sig 6x0 X X coil\n", 2, "bad number"},
        BadCase{"unknown kind", "sig 600 X X gadget\n", 2, "unknown instruction kind"},
        BadCase{"duplicate id", "sig 600 X X coil\n  sets=TESSALY\nsig 600 Y Y coil\n  sets=TESSALY\n", 4,
                "given twice"},
        BadCase{"id of a placeholder", "sig 3 X X coil\n  sets=TESSALY\n", 2, "outside 5 to 2000"},
        BadCase{"bad size", kSig + "  par A in INT V nibble SIGNED\n", 4, "unknown size"},
        BadCase{"operand without area", kSig + "  par A in INT - word SIGNED\n", 4, "memory area"},
        BadCase{"power flow with size", kSig + "  par EN in PF - word BOOL\n", 4, "power-flow pin"},
        BadCase{"string of word size", kSig + "  par A in STRING V word STRING qual=-8\n", 4, "size string"},
        BadCase{"two power-flow outputs",
                kSig + "  par EN in PF - none BOOL\n  par ENO out PF - none BOOL\n  par Q out PF - none BOOL\n", 2,
                "more than one power-flow output"},
        BadCase{"input after output",
                kSig + "  par EN in PF - none BOOL\n  par OUT out INT V word SIGNED\n  par IN in INT V word SIGNED\n",
                2, "out of order"},
        BadCase{"input after ENO",
                kSig + "  par EN in PF - none BOOL\n  par ENO out PF - none BOOL\n  par IN in INT V word SIGNED\n", 2,
                "out of order"},
        BadCase{"contact with three operands",
                "sig 600 X X contact\n  sets=TESSALY\n  par A in BOOL I bit BOOL\n  par B in BOOL I bit BOOL\n"
                "  par C in BOOL I bit BOOL\n",
                2, "at most 2 parameters"},
        BadCase{"coil with power flow", "sig 600 X X coil\n  sets=TESSALY\n  par EN in PF - none BOOL\n", 2,
                "no power-flow pins"},
        BadCase{"block without instance", "sig 600 X X block\n  sets=TESSALY\n  par EN in PF - none BOOL\n", 2,
                "instance operand"},
        BadCase{"opcode without format", "sig 600 X X coil\n  sets=TESSALY opcode=0x90\n", 2, "both an opcode"},
        BadCase{"format A opcode too big",
                "sig 600 X X contact\n  sets=TESSALY opcode=7 format=A\n  par A in BOOL I bit BOOL\n", 2,
                "does not fit"},
        BadCase{"format E without prefix", "sig 600 X X coil\n  sets=TESSALY opcode=0x91 format=E\n", 2,
                "does not fit"},
        BadCase{"duplicate opcode",
                "sig 600 X X coil\n  sets=TESSALY opcode=0x91 format=C\nsig 601 Y Y coil\n  sets=TESSALY opcode=0x91 "
                "format=C\n",
                4, "already used by 600"},
        BadCase{"dangling version", "sig 600 X X coil\n  sets=TESSALY stl=999\n", 2, "has no signature"},
        BadCase{"attribute after parameter", kSig + "  par A in INT V word SIGNED\n  cat=1\n", 5,
                "before the parameters"},
        BadCase{"no instruction set", "sig 600 X X coil\n  cat=1\n", 2, "no instruction set"},
        BadCase{"empty part of a mask", kSig + "  par A in INT I||V word SIGNED\n", 4, "unknown memory area ''"},
        BadCase{"mask starting with a mark", kSig + "  par A in INT |V word SIGNED\n", 4, "unknown memory area ''"},
        BadCase{"unknown flag", "sig 600 X X coil\n  sets=TESSALY flags=eno|shiny\n", 3, "unknown flag 'shiny'"},
        BadCase{"edge bit not a constant",
                "sig 600 X X contact\n  sets=TESSALY flags=edge\n  par A in BOOL I bit BOOL\n", 2, "edge bits"}),
    [](const ::testing::TestParamInfo<BadCase>& info)
    {
        // GoogleTest allows only letters, digits and underscores in such a name, so "bad number"
        // becomes bad_number. Two cases whose names differ only in other characters would collide.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Lines ended by CR LF, indented by tabs and with runs of blanks between the words read as the
// plain file does, with the same line numbers.
TEST(SigFileReaderTest, LineEndsAndBlanksDoNotChangeWhatIsRead)
{
    // The header is converted too, so the check of the first line must also cope with the carriage
    // return.
    std::string crlf;
    for (const char c : kHeader + kGoodBox)
    {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    std::string tabs;
    for (std::size_t i = 0; i < kGoodBox.size(); ++i)
    {
        // Two blanks at the start of a line become one tab, and the extra step of i skips the
        // second blank. Any other blank becomes blank, tab, blank. The test for i == 0 must come
        // before the look at the character ahead of it. The header is left as it is in this
        // variant.
        if (i + 1 < kGoodBox.size() && kGoodBox.compare(i, 2, "  ") == 0 && (i == 0 || kGoodBox[i - 1] == '\n'))
            tabs += "\t", ++i;
        else if (kGoodBox[i] == ' ')
            tabs += " \t ";
        else
            tabs += kGoodBox[i];
    }
    const auto plain = SigFileReader::Parse(kHeader + kGoodBox, "good.sig");
    // The third text lacks its last line end, so the final parameter must be read even when the
    // file stops right after it.
    for (const std::string& text : {crlf, kHeader + tabs, kHeader + kGoodBox.substr(0, kGoodBox.size() - 1)})
    {
        const auto sigs = SigFileReader::Parse(text, "good.sig");
        // ASSERT, as both lists are indexed together below; the same holds for the parameters.
        ASSERT_EQ(sigs.size(), plain.size());
        for (std::size_t i = 0; i < sigs.size(); ++i)
        {
            EXPECT_EQ(sigs[i].line, plain[i].line);
            EXPECT_EQ(sigs[i].mnemonic[0], plain[i].mnemonic[0]);
            EXPECT_EQ(sigs[i].mnemonic[1], plain[i].mnemonic[1]);
            EXPECT_EQ(sigs[i].editors, plain[i].editors);
            EXPECT_EQ(sigs[i].opcode, plain[i].opcode);
            EXPECT_EQ(sigs[i].setsEno, plain[i].setsEno);
            ASSERT_EQ(sigs[i].params.size(), plain[i].params.size());
            for (std::size_t k = 0; k < sigs[i].params.size(); ++k)
            {
                EXPECT_EQ(sigs[i].params[k].name, plain[i].params[k].name);
                EXPECT_EQ(sigs[i].params[k].memoryAreas, plain[i].params[k].memoryAreas);
                EXPECT_EQ(sigs[i].params[k].dataTypes, plain[i].params[k].dataTypes);
            }
        }
    }
}

TEST(SigFileReaderTest, RefusesAFileWithoutHeader)
{
    try
    {
        SigFileReader::Parse("\n# comment\nsig 600 X X coil\n", "x.sig");
        FAIL();
    }
    catch (const SigFileError& e)
    {
        EXPECT_EQ(e.Line(), 3);
    }
    // A text without any line is refused with the same exception; its line number is not checked.
    EXPECT_THROW(SigFileReader::Parse("", "x.sig"), SigFileError);
}

// A file that cannot be opened is reported by the same exception type as a malformed one, so a
// caller needs one handler for both.
TEST(SigFileReaderTest, MissingFileIsAClearError)
{
    try
    {
        SigFileReader::ReadFile("/nonexistent/zelkor.sig");
        FAIL();
    }
    catch (const SigFileError& e)
    {
        EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos);
    }
}

} // namespace
