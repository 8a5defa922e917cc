// The feature file's reader: a valid file, and each broken rule refused with its line.
#include "FeatFileReader.h"

#include "FeatTestRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{

using featzel::FeatCount;
using featzel::FeatFileError;
using featzel::FeatFileReader;
using featzel::FeatFlag;
using featzel_test::kValidFile;

TEST(FeatFileReader, ReadsTheValidRecord)
{
    const auto records = FeatFileReader::Parse(kValidFile, "t.dvp");
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    EXPECT_EQ(r.type, "CPU M2");
    EXPECT_EQ(r.version, "0120");
    EXPECT_EQ(r.model, featzel::FeatModel::M2);
    EXPECT_EQ(r.line, 3);
    // The first number after "port" is the port and the rest are its baud-rate codes, so "port 0 0
    // 2 4" gives port 0 the codes 0, 2 and 4.
    EXPECT_EQ(r.ports.at(0), (std::set<int>{0, 2, 4}));
    // Ranges are expanded into single modes: "hsc 2 0 3 5-6" becomes 0, 3, 5 and 6 for counter 2.
    // The opcode list below does the same with 0xFE92-0xFE94.
    EXPECT_EQ(r.hsc.at(2), (std::set<int>{0, 3, 5, 6}));
    EXPECT_EQ(r.missingOpcodes, (std::set<long>{0xFE92, 0xFE93, 0xFE94, 0xD5}));
    // Memory is asked by number here, not by the file's keyword. The 1 can only come from "memory
    // ONBOARD-AQ 1", the one memory line with that value.
    EXPECT_EQ(r.Memory(21), 1);
    EXPECT_EQ(r.Count(FeatCount::IntelligentModules), 2);
    EXPECT_TRUE(r.Has(FeatFlag::Eno));
    EXPECT_FALSE(r.Has(FeatFlag::Force));
    // Ranges are counted, not timers: five "timer" lines cover the eight timers 0 to 7.
    EXPECT_EQ(r.timers.size(), 5u);
    // Calling rfind with position 0 is a prefix test. The kept text starts at the device line, so
    // the format line and the comment above it are not part of the record.
    EXPECT_EQ(r.text.rfind("device CPU M2\n", 0), 0u);
    EXPECT_EQ(r.text.substr(r.text.size() - 4), "end\n");
}

// Guards the round trip: whatever Serialise writes, ParseOne must read back with equal text,
// memory and flags. A key added to one side alone would show up here.
TEST(FeatFileReader, SerialisedRecordReadsBackTheSame)
{
    const auto record = FeatFileReader::Parse(kValidFile, "t.dvp").at(0);
    const auto again = FeatFileReader::ParseOne(FeatFileReader::Serialise(record), "list");
    EXPECT_EQ(again.text, record.text);
    EXPECT_EQ(again.memory, record.memory);
    EXPECT_EQ(again.flags, record.flags);
}

TEST(FeatFileReader, AcceptsCarriageReturnsAndSeveralRecords)
{
    // Cutting at "device" drops the format line, which stands once at the top of a file and not
    // before each record.
    std::string second = kValidFile.substr(kValidFile.find("device"));
    // The second record needs its own version, because a type and version given twice is refused.
    // The first "0120" in the text is the version line.
    second.replace(second.find("0120"), 4, "0121");
    // The extra newline puts an empty line between the two records, which the reader has to skip.
    std::string text = kValidFile + "\n" + second;
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto records = FeatFileReader::Parse(crlf, "t.dvp");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].version, "0121");
}

// One edit of kValidFile and the error it must cause. The edit hits the first occurrence of the
// text, so "from" has to be long enough to land on the intended line.
struct BrokenCase
{
    const char* name;
    const char* from; // text of the valid file to replace ...
    const char* to;   // ... by this
    const char* at;   // the error names the line that holds this text of the broken file
    const char* says; // and its message holds this
};

// Many rows go just one step past a limit that kValidFile sets elsewhere: 33 di-filters fail
// because memory I 4 gives 4 x 8 = 32 inputs. Changing a number in kValidFile can therefore shift
// what a row proves. Where a rule ties two keys, the error may name the other line: "pids 0" is
// reported at "supports", which still lists pid-autotune. An absent key is reported at the
// record's "end".
const BrokenCase kBroken[] = {
    {"format", "format zelkor-dvp 1", "format zelkor-dvp 2", "format", "first line must be"},
    {"unknown key", "    china no\n", "    china no\n    colour red\n", "colour", "unknown key 'colour'"},
    {"key twice", "    pids 8\n", "    pids 8\n    pids 4\n", "pids 4", "'pids' given twice"},
    {"missing key", "    recipes 4\n", "", "end\n", "lacks 'recipes'"},
    {"missing memory", "    memory SD 512\n", "", "end\n", "lacks 'memory SD'"},
    {"version digits", "version 0120", "version 01.20", "version", "not four digits"},
    {"unknown model", "model M2", "model M9", "model", "unknown model 'M9'"},
    {"model and text differ", "model M2", "model M3", "model", "does not begin with 'CPU M3'"},
    {"type with release", "device CPU M2", "device CPU M2 REL 01.20", "device", "carries a release"},
    {"type too long", "device CPU M2", "device CPU M2 0123456789012345678901234", "device", "longer than 31"},
    {"bad number", "pids 8", "pids eight", "pids", "bad number 'eight'"},
    {"negative count", "pids 8", "pids -1", "pids", "outside 0"},
    {"port 2", "port 1 0 2", "port 2 0 2", "port 2", "outside 0 to 1"},
    {"no port 0", "    port 0 0 2 4\n", "", "end\n", "no 'port 0'"},
    {"protocol on missing port", "    port 1 0 2\n    protocol 0 1 1 1\n", "    protocol 1 1 1 1\n", "protocol",
     "port 1, which the record does not have"},
    {"baud twice", "port 0 0 2 4", "port 0 0 2 2", "port 0", "baud-rate code 2 given twice"},
    {"hsc counter 10", "hsc 2 0 3 5-6", "hsc 10 0", "hsc 10", "outside 0 to 9"},
    {"hsc mode range backwards", "hsc 2 0 3 5-6", "hsc 2 6-5", "hsc 2", "runs backwards"},
    {"pto kind", "pto 1 plain", "pto 1 fast", "pto 1", "'linear' or 'plain'"},
    {"pto without speed", "pto-speed 1", "pto-speed 0", "pto-speed", "pto-speed above 0"},
    {"timer twice", "timer 3 1 plain", "timer 2 1 plain", "timer 2 1", "timer 2 is in two ranges"},
    {"timer gap", "    timer 3 1 plain\n", "", "memory T", "timer 3 has no 'timer' range"},
    {"timer beyond T", "timer 6-7 100 plain", "timer 6-8 100 plain", "timer 6-8", "beyond the 8 timers"},
    {"timer resolution", "timer 6-7 100 plain", "timer 6-7 50 plain", "timer 6-7", "1, 10 or 100 ms"},
    {"unknown feature", "supports retentive", "supports retentiv", "supports", "unknown feature 'retentiv'"},
    {"feature twice", "gather-status read-tod", "gather-status read-tod eno read-tod", "supports", "given twice"},
    {"output table beyond Q", "output-table 2", "output-table 3", "output-table", "exceeds the output bytes"},
    {"AQ table beyond AQ", "aq-output-table 32", "aq-output-table 33", "aq-output-table", "analog output words"},
    {"DI filters beyond I", "di-filters 20", "di-filters 33", "di-filters", "the inputs (memory I)"},
    {"short pulse form", "pulse-catch 16", "pulse-catch 17", "pulse-catch", "short pulse-catch parameter"},
    {"short filter form", "sdb-difilter 1", "sdb-difilter 0", "di-filters", "16, the inputs of the short"},
    {"record version 2", "sdb-comm 1", "sdb-comm 2", "sdb-comm", "record versions are 0 and 1"},
    {"eight modules", "modules 7", "modules 8", "modules 8", "exceeds 7 module positions"},
    {"intelligent beyond modules", "modules 7", "modules 1", "intelligent-modules", "module positions"},
    {"five recipes", "recipes 4", "recipes 5", "recipes", "4, the recipes a project keeps"},
    {"data logs without record size", "datalog-record-size 512", "datalog-record-size 0", "datalog-record-size",
     "exactly when there are data logs"},
    {"on-board AI", "ONBOARD-AI 2", "ONBOARD-AI 33", "ONBOARD-AI", "do not fit memory AI"},
    {"program with RME", "PROGRAM-RME 3000", "PROGRAM-RME 5000", "PROGRAM-RME", "exceeds PROGRAM"},
    {"IM addressing and SM", "memory SM 550", "memory SM 249", "memory SM", "blocks of the intelligent modules"},
    {"level 4 without password", "retentive password password-level4", "retentive password-level4", "supports",
     "password-level4 without password"},
    {"gather without exec", "exec-status gather-status", "gather-status", "supports", "need exec-status"},
    {"status without buffer", "status-lines 200", "status-lines 0", "supports", "status-buffer and status-lines"},
    {"autotune without PID", "pids 8", "pids 0", "supports", "pid-autotune without PID loops"},
    {"opcode too big", "0xFE92-0xFE94", "0x1FE92", "noopcodes", "outside 0 to 65535"},
    {"end with value", "end\n", "end now\n", "end now", "'end' takes no values"},
    {"not closed", "end\n", "", "noopcodes", "not closed with 'end'"},
    {"stray line", "# a comment\n", "# a comment\nmodel M2\n", "model M2\ndevice", "expected 'device'"},
};

// Gives the 1-based line on which the first occurrence of needle starts, or -1 if it does not
// occur.
int LineOf(const std::string& text, const std::string& needle)
{
    const auto pos = text.find(needle);
    if (pos == std::string::npos)
        return -1;
    // Counts the newlines before the match: "device" in kValidFile has two before it, so the
    // answer is 3.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
}

TEST(FeatFileReader, RefusesEachBrokenRuleAtItsLine)
{
    for (const BrokenCase& c : kBroken)
    {
        // Puts the row's name into each failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.name);
        std::string text = kValidFile;
        const auto pos = text.find(c.from);
        // Catches a row whose text no longer occurs in kValidFile. A fatal assertion leaves the
        // whole test, so the rows after it are not run.
        ASSERT_NE(pos, std::string::npos);
        text.replace(pos, std::strlen(c.from), c.to);
        // Looked up after the replacement, because a row may add or remove lines and so move the
        // ones below.
        const int expectedLine = LineOf(text, c.at);
        ASSERT_GT(expectedLine, 0);
        try
        {
            FeatFileReader::Parse(text, "Features.dvp");
            // Reached only if Parse did not throw. The failure is recorded and the loop goes on
            // with the next row.
            ADD_FAILURE() << "accepted";
        }
        catch (const FeatFileError& e)
        {
            EXPECT_EQ(e.Line(), expectedLine) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message must start with file name and line, for example "Features.dvp:1: " for
            // the format row.
            EXPECT_EQ(std::string(e.what()).rfind("Features.dvp:" + std::to_string(expectedLine) + ": ", 0), 0u)
                << e.what();
        }
    }
}

// Covers the number of records: none at all, the same one twice, and two where one is expected.
TEST(FeatFileReader, RefusesFilesWithoutOneRecordEach)
{
    EXPECT_THROW(FeatFileReader::Parse("", "t.dvp"), FeatFileError);
    EXPECT_THROW(FeatFileReader::Parse("format zelkor-dvp 1\n# none\n", "t.dvp"), FeatFileError);
    try
    {
        // The copy is appended without an empty line, so its device line directly follows the last
        // line of kValidFile. That is why the expected line is the newline count plus one.
        FeatFileReader::Parse(kValidFile + kValidFile.substr(kValidFile.find("device")), "t.dvp");
        ADD_FAILURE() << "a type and version given twice was accepted";
    }
    catch (const FeatFileError& e)
    {
        EXPECT_EQ(e.Line(), 1 + static_cast<int>(std::count(kValidFile.begin(), kValidFile.end(), '\n')));
        EXPECT_NE(std::string(e.what()).find("already given at line 3"), std::string::npos) << e.what();
    }
    // A feature list from a controller holds exactly one record.
    std::string second = kValidFile.substr(kValidFile.find("device"));
    second.replace(second.find("0120"), 4, "0121");
    // Parse accepts two records with different versions, as the test above shows, so the refusal
    // here comes from ParseOne itself.
    EXPECT_THROW(FeatFileReader::ParseOne(kValidFile + second, "list"), FeatFileError);
}

TEST(FeatFileReader, MissingFileIsLineZero)
{
    try
    {
        FeatFileReader::ReadFile("/nonexistent/Features.dvp");
        ADD_FAILURE();
    }
    catch (const FeatFileError& e)
    {
        // Real lines count from 1, so 0 says that the error belongs to the file and not to a line
        // in it.
        EXPECT_EQ(e.Line(), 0);
    }
}

} // namespace
