// The trace client: settings, line layouts, filters and the file and shared-buffer outputs.
#include <trace/TraceClient.h>

#include <registry/Registry.h>
#include <win/DebugOutput.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Params = std::map<std::string, std::string>;

// Checks the trace client by its visible effects: the debug lines caught by a hook, the trace
// files and the shared files in a temporary folder. A test usually calls Apply to replace the
// settings, Write to pass through a trace site, and then compares Lines, FileLines or raw bytes
// with the expected text. The client keeps its state for the whole process, so SetUp and TearDown
// close it around each test and no settings leak into the next one.
class TraceClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook holds this fixture's address, so TearDown has to put the previous one back
        // before the fixture goes away.
        m_previousHook = ZelSetDebugOutputHook([this](const char* text) { m_debug.push_back(text); });
        trc_close();
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY);
    }
    void TearDown() override
    {
        // Closed while the hook, the registry scope and the folder still exist, so whatever the
        // client does on closing still meets the test's own surroundings.
        trc_close();
        ZelSetDebugOutputHook(m_previousHook);
    }
    // Writes the settings key whole, as the trace control panel does, and announces it.
    void Apply(const Params& params)
    {
        // Deleting the key first makes a name left out of params truly missing. The tests of
        // default values depend on this.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY);
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // The size counts the terminating null, which belongs to a REG_SZ value.
        for (const auto& [name, value] : params)
            RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
        // The announcement makes the client take over the new values at once; tests read
        // trc_level_mask directly after Apply.
        trc_settings_changed();
    }
    void Write(const char* function, ULONG level, const char* module, const char* message, LONG code = 0,
               LONG subcode = 0)
    {
        // A closed gate skips the lock and the formatting as well.
        if (!trc_should_trace(level))
            return;
        trc_lock();
        // The fixed path and line number make the long layout predictable: it shows them as
        // "CardProgMain,00042". trc_format is evaluated as an argument, so it runs between lock
        // and unlock and has to stay there.
        trc_write(function, level, module, code, subcode, "C:\\src\\tools\\CardProgMain.cpp", 42,
                  trc_format("%s", message));
        trc_unlock();
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& text : m_debug)
        {
            // Texts that begin with "Qnotrc" are the client's own reports, not trace lines. The
            // others lose their final newline: "f written \n" becomes "f written ", with the blank
            // kept.
            if (text.rfind("Qnotrc", 0) != 0)
                lines.push_back(text.substr(0, text.size() - 1));
        }
        return lines;
    }
    static std::vector<std::string> FileLines(const std::string& path)
    {
        std::vector<std::string> lines;
        // A file that cannot be opened gives an empty list, just as an empty file does.
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    zeltest::ScopedRegistry m_registry;
    // Has to be declared before m_traceDir, whose initialiser uses it. Destruction runs the other
    // way round, so the variable is restored before the folder object goes.
    zeltest::TempDir m_folder;
    zeltest::ScopedEnv m_traceDir{"ZEL_TRACE_DIR", (m_folder / "trace").string()};
    std::vector<std::string> m_debug;
    ZelDebugOutputHook m_previousHook;
};

TEST_F(TraceClientTest, TheFirstTraceSiteInitialisesAndAMissingLevelWritesNothingMore)
{
    // Before the first initialisation every site gets through; the call initialises.
    EXPECT_EQ(trc_level_mask(), 0xFFFFFFFFu);
    EXPECT_TRUE(trc_should_trace(TRC_FA));
    Write("f: ", TRC_FA, "MCP", "first");
    // SetUp removed the key, so initialisation finds no Level and the mask drops from all bits to
    // none. The line that set this off is not written either, although it passed the gate.
    EXPECT_EQ(trc_level_mask(), 0u);
    EXPECT_FALSE(trc_should_trace(TRC_FA));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TraceClientTest, SettingsAreReadAsTheClientReadsThem)
{
    struct Case
    {
        Params params;
        ULONG level;
        int format;
        int output;
    };
    // Level follows the C prefixes: "0x10" is 16, "010" is octal 8, and "1f" stops at the f and
    // gives 1. Names of formats and outputs match in any case, as "TeXt" and "dbg" show. An
    // unknown or missing name falls back to the long layout and the file output.
    const Case cases[] = {
        {{{"Level", "0x000000ff"}}, 0xFF, TRC_FORMAT_LONG, TRC_OUT_FILE},
        // Without the prefix the hexadecimal letters end a decimal number.
        {{{"Level", "1f"}, {"Format", "short"}}, 1, TRC_FORMAT_SHORT, TRC_OUT_FILE},
        {{{"Level", "0x10"}, {"Format", "TeXt"}, {"Output", "File"}}, 0x10, TRC_FORMAT_TEXT, TRC_OUT_FILE},
        {{{"Level", "010"}, {"Format", "nonsense"}, {"Output", "nowhere"}}, 8, TRC_FORMAT_LONG, TRC_OUT_FILE},
        {{{"Level", "7"}, {"Output", "dbg"}, {"Format", "time"}}, 7, TRC_FORMAT_TIME, TRC_OUT_DBG},
        // A value of 100 characters and more counts as missing.
        {{{"Level", "0x" + std::string(98, '1')}}, 0, TRC_FORMAT_LONG, TRC_OUT_FILE},
    };
    for (const Case& c : cases)
    {
        Apply(c.params);
        // The map sorts by name, so a failure prints the Format value in the rows that have one
        // and the Level value in the others.
        EXPECT_EQ(trc_level_mask(), c.level) << c.params.begin()->second;
        EXPECT_EQ(trc_current_format(), c.format);
        EXPECT_EQ(trc_current_output(), c.output);
    }
}

TEST_F(TraceClientTest, TheModuleLevelIsReadOnlyBesideALevel)
{
    Apply({{"qnepa_level", "0x10000040"}});
    // Names the registry value that holds the module's level. The second Apply picks the value up
    // without another call of this function.
    trc_init_module(nullptr, "qnepa_level");
    EXPECT_EQ(trc_module_level(), 0u);
    Apply({{"Level", "0x40"}, {"qnepa_level", "0x10000040"}});
    EXPECT_EQ(trc_module_level(), 0x10000040u);
}

TEST_F(TraceClientTest, LinesFollowTheirLayout)
{
    // The id is the second column of the short, long and time layouts; the text layout leaves it
    // out.
    trc_set_trace_id("QnDOSTCP");
    Apply({{"Level", "0xffffffff"}, {"Output", "DBG"}, {"Format", "SHORT"}});
    // These three calls fill the same eight-character result column in three ways: " 0  12ab" for
    // a subcode alone, "00000005" for a code, and eight blanks for a plain entry without either.
    Write("OnInit: ", TRC_FE, "MCP", "result", 0, 0x12ab);
    Write("OnInit: ", TRC_FE, "MCP", "failed", 5);
    Write("OnInit: ", TRC_FA, "MCP", "start");
    Write("OnInit: ", 0x0C, "SSP", "two bits");
    Write("OnInit: ", 0xFFFFFFFFu, "SSP", "all");
    Apply({{"Level", "0xffffffff"}, {"Output", "DBG"}, {"Format", "text"}});
    Write("OnInit: ", TRC_FA, "MCP", "plain");
    Apply({{"Level", "0xffffffff"}, {"Output", "DBG"}});
    Write("CreateSRV: ", TRC_FA, "SSP", "long line");
    Apply({{"Level", "0xffffffff"}, {"Output", "DBG"}, {"Format", "Time"}});
    Write("CreateSRV: ", TRC_FA, "SSP", "timed");
    // m_debug is not cleared between the Apply calls, so the indexes run on: 0 to 4 are short
    // lines, 5 is text, 6 is long and 7 is time.
    const std::vector<std::string> lines = Lines();
    // Has to be an ASSERT, because the checks below index up to lines[7].
    ASSERT_EQ(lines.size(), 8u);
    // The seconds show their last twelve characters: five digits, the point and six decimals.
    EXPECT_TRUE(std::regex_match(lines[7], std::regex(R"(T QnDOSTCP FA SSP {10}\d{5}\.\d{6} CreateSRV:  timed)")))
        << lines[7];
    EXPECT_EQ(lines[0], "S QnDOSTCP FE MCP  0  12ab OnInit:  result");
    EXPECT_EQ(lines[1], "S QnDOSTCP FE MCP 00000005 OnInit:  failed");
    EXPECT_EQ(lines[2], "S QnDOSTCP FA MCP" + std::string(10, ' ') + "OnInit:  start");
    EXPECT_EQ(lines[3],
              "S QnDOSTCP ?? SSP  0  0000 OnInit:  two bits"); // PE among the bits: a result
    EXPECT_EQ(lines[4], "S QnDOSTCP -- SSP  0  0000 OnInit:  all");
    EXPECT_EQ(lines[5], "OnInit:  plain ");
    EXPECT_TRUE(std::regex_match(
        lines[6], std::regex(R"(L QnDOSTCP FA SSP {10}\d\d:\d\d:\d\d,\d{3} CardProgMain,00042 CreateSRV:  long line)")))
        << lines[6];
}

TEST_F(TraceClientTest, FiltersPassWhatTheirPatternsMatch)
{
    struct Case
    {
        const char* name;
        const char* patterns;
        const char* function;
        const char* module;
        const char* message;
        bool passes;
    };
    // A question mark stands for one character and a star for any run, case is ignored, and a
    // backslash makes the star literal. Module, FctName and TraceId patterns must cover the whole
    // name: "create" misses "CreateSRV: ", "create*" matches it. String only compares the
    // beginning, so "err" passes "Error: no card" but not "no Error".
    const Case cases[] = {
        {"Module", "SS? MCP", "f", "SSP", "m", true},
        {"Module", "SS? MCP", "f", "MCP", "m", true},
        {"Module", "SS? MCP", "f", "TBL", "m", false},
        {"Module", "SS?  MCP", "f", "MCP", "m", false}, // two blanks end the list
        {"Module", " MCP", "f", "TBL", "m", true},      // a leading blank leaves it empty
        {"String", "err", "f", "MCP", "Error: no card", true},
        {"String", "err", "f", "MCP", "no Error", false},
        {"FctName", "create*", "CreateSRV: ", "SSP", "m", true},
        {"FctName", "create", "CreateSRV: ", "SSP", "m", false},
        {"FctName", "*srv*", "CreateSRV: ", "SSP", "m", true},
        {"FctName", "c\\*x", "c*x", "SSP", "m", true},
        {"FctName", "c\\*x", "cax", "SSP", "m", false},
        {"FctName", "*e:*", "Create: x", "SSP", "m", true},
        {"TraceId", "qn*", "f", "SSP", "m", true},
        {"TraceId", "cardprog", "f", "SSP", "m", false},
    };
    // The TraceId rows are matched against this id: "qn*" fits it and "cardprog" does not.
    trc_set_trace_id("QNTEST");
    for (const Case& c : cases)
    {
        // Each row replaces the whole key, so the filter of the row before is gone and one filter
        // is tested at a time.
        Apply({{"Level", "0xff"}, {"Output", "DBG"}, {"Format", "text"}, {c.name, c.patterns}});
        // Cleared after Apply, so that only the line of this row can be counted.
        m_debug.clear();
        Write(c.function, TRC_FM, c.module, c.message);
        EXPECT_EQ(Lines().size(), c.passes ? 1u : 0u)
            << c.name << " " << c.patterns << " / " << c.function << " " << c.module << " " << c.message;
    }
}

TEST_F(TraceClientTest, AnotherProcessRaisingTheCounterMakesTheNextSiteRereadTheSettings)
{
    // The mask 0x10 does not contain TRC_FM and 0x40 does. The same call is therefore dropped now
    // and written once the new level has been read.
    Apply({{"Level", "0x10"}, {"Output", "DBG"}, {"Format", "text"}});
    Write("f", TRC_FM, "MCP", "dropped");
    EXPECT_TRUE(Lines().empty());

    // The panel of another process writes the key and raises the shared counter.
    HKEY key = nullptr;
    // Apply is avoided here because it would also make this process's own announcement. Only Level
    // changes; Output and Format stay as set above.
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, KEY_ALL_ACCESS, &key);
    RegSetValueExA(key, "Level", 0, REG_SZ, reinterpret_cast<const BYTE*>("0x40"), 5);
    RegCloseKey(key);
    // Opened without O_CREAT: the client must already have made the counter file, or the assertion
    // stops the test.
    const int fd = ::open((m_folder / "trace" / "QnTRACE_SECTION").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // MAP_SHARED lets the increment reach the client's own view of the file.
    auto* counter = static_cast<DWORD*>(::mmap(nullptr, 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ++*counter;
    ::munmap(counter, 4);
    ::close(fd);

    // A marker value: rereading the settings makes system calls, yet a trace site must leave errno
    // as its caller had it.
    errno = 1234;
    Write("f", TRC_FM, "MCP", "written");
    EXPECT_EQ(errno, 1234);
    EXPECT_EQ(Lines(), std::vector<std::string>{"f written "});
}

TEST_F(TraceClientTest, ThePrivateFolderHoldsTheTwoRotatingFiles)
{
    Apply({{"Level", "0xff"}, {"Format", "text"}, {"Byte/File", "30"}, {"FileName", "qnfile.trc"}});
    const std::string folder = (m_folder / "trace").string();
    struct stat info;
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The extension of the configured name is dropped; the file number and ".TRC" are added to
    // this base, giving "qnfile1.TRC".
    EXPECT_EQ(trc_file_base_name(), folder + "/qnfile");
    // Each line is 13 bytes: the third takes file 1 past the limit, the fourth starts file 2.
    for (int i = 0; i < 4; ++i)
        Write("f", TRC_FM, "MCP", ("line " + std::to_string(i) + "   ").c_str());
    // Two lines make 26 bytes, still under 30, so the third goes into the same file and takes it
    // to 39. A file can thus exceed the limit by part of a line.
    EXPECT_EQ(FileLines(folder + "/qnfile1.TRC").size(), 3u);
    EXPECT_EQ(FileLines(folder + "/qnfile2.TRC"), std::vector<std::string>{"f line 3    "});
    // File 2 fills up too: file 1 is over the limit, so it is deleted and started anew.
    for (int i = 4; i < 7; ++i)
        Write("f", TRC_FM, "MCP", ("line " + std::to_string(i) + "   ").c_str());
    EXPECT_EQ(FileLines(folder + "/qnfile1.TRC"), std::vector<std::string>{"f line 6    "});
    // A restarted process continues in the file written last.
    const timespec older[2] = {{1000, 0}, {1000, 0}};
    // The times are set by hand because files written in such quick succession could carry equal
    // ones.
    const timespec newer[2] = {{2000, 0}, {2000, 0}};
    ::utimensat(AT_FDCWD, (folder + "/qnfile1.TRC").c_str(), older, 0);
    ::utimensat(AT_FDCWD, (folder + "/qnfile2.TRC").c_str(), newer, 0);
    trc_close();
    trc_init(nullptr);
    EXPECT_EQ(trc_current_file_number(), 2);
}

// The trace files are appended to without following a link: a link planted at a trace file's
// name is left as it is and the file it names keeps its bytes.
TEST_F(TraceClientTest, ALinkAtATraceFilesNameIsNotWrittenThrough)
{
    const std::string folder = (m_folder / "trace").string();
    // The folder and its links must exist before Apply, so that the client meets them at its first
    // open.
    std::filesystem::create_directories(folder);
    const std::string victim = (m_folder / "victim.txt").string();
    zeltest::WriteFileBytes(victim, "victim");
    std::filesystem::create_symlink(victim, folder + "/qnfile1.TRC");
    // Both numbers are linked, so moving on to the other file meets a link as well.
    std::filesystem::create_symlink(victim, folder + "/qnfile2.TRC");
    Apply({{"Level", "0xff"}, {"Format", "text"}, {"Byte/File", "30"}, {"FileName", "qnfile.trc"}});
    for (int i = 0; i < 4; ++i)
        Write("f", TRC_FM, "MCP", ("line " + std::to_string(i) + "   ").c_str());
    EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
    // is_symlink looks at the link itself, not at its target, so a link replaced by a regular file
    // would fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/qnfile1.TRC"));
}

TEST_F(TraceClientTest, TheSharedBufferWrapsAndKeepsItsCreatorsSize)
{
    Apply({{"Level", "0xff"}, {"Format", "text"}, {"Output", "SM"}, {"sm_size", "40"}});
    Write("f", TRC_FM, "MCP", "0123456789"); // "f 0123456789 \r\n" = 15 bytes
    Write("f", TRC_FM, "MCP", "abcdefghij");
    Write("f", TRC_FM, "MCP", "ABCDEFGHIJ"); // 45 bytes: wraps by 5
    // The ring starts at byte 64 of the file and is 40 bytes long; four more bytes follow it,
    // which makes 108.
    const std::string bytes = zeltest::ReadFileBytes(m_folder / "trace" / "QnSDD_Trace");
    ASSERT_EQ(bytes.size(), 108u);
    auto word = [&bytes](size_t at)
    {
        DWORD v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // The first word is the next write position: 45 bytes written into a ring of 40 leave it at 5.
    // The second word is the ring's size.
    EXPECT_EQ(word(0), 5u);
    EXPECT_EQ(word(4), 40u);
    EXPECT_EQ(word(8), 1u);
    EXPECT_EQ(word(16), 1u);
    EXPECT_EQ(word(20), 1u);
    // The third line starts at ring offset 30. Ten bytes fit before the end, and the remaining
    // five, "IJ \r\n", go to the start over the oldest text.
    EXPECT_EQ(bytes.substr(64, 5), "IJ \r\n");
    EXPECT_EQ(bytes.substr(64 + 30, 10), "f ABCDEFGH");

    // Another process with another size uses the creator's; a foreign version is left alone.
    trc_close();
    // After the close the client has to map the file again. It asks for 4000 bytes, but the
    // existing file keeps its 108.
    Apply({{"Level", "0xff"}, {"Format", "text"}, {"Output", "SM"}, {"sm_size", "4000"}});
    Write("f", TRC_FM, "MCP", "x");
    EXPECT_EQ(zeltest::ReadFileBytes(m_folder / "trace" / "QnSDD_Trace").size(), 108u);
    trc_close();
    std::string foreign = zeltest::ReadFileBytes(m_folder / "trace" / "QnSDD_Trace");
    // Changes the low byte of the word that was 1 above. The file must then stay the same byte for
    // byte, header included.
    foreign[20] = 2;
    zeltest::WriteFileBytes(m_folder / "trace" / "QnSDD_Trace", foreign);
    Apply({{"Level", "0xff"}, {"Format", "text"}, {"Output", "SM"}});
    Write("f", TRC_FM, "MCP", "not written");
    EXPECT_EQ(zeltest::ReadFileBytes(m_folder / "trace" / "QnSDD_Trace"), foreign);
}

TEST_F(TraceClientTest, AnotherProcessThatRewritesTheSizeWordDoesNotMakeTheClientWritePastItsMapping)
{
    Apply({{"Level", "0xff"}, {"Format", "text"}, {"Output", "SM"}, {"sm_size", "40"}});
    Write("f", TRC_FM, "MCP", "0123456789");
    const std::filesystem::path shared = m_folder / "trace" / "QnSDD_Trace";
    // Write position and size as another process of the user may leave them: 256 MB.
    {
        // Opening for both input and output keeps the existing contents, so only the first eight
        // bytes change.
        std::fstream file(shared, std::ios::binary | std::ios::in | std::ios::out);
        // The two words agree with each other: the position lies 16 bytes below the size, so a
        // 15-byte line would seem to fit. Only a comparison with the 40 bytes really mapped shows
        // that it does not.
        const DWORD words[2] = {0x0FFFFFF0u, 0x10000000u};
        file.write(reinterpret_cast<const char*>(words), sizeof words);
    }
    Write("f", TRC_FM, "MCP", "abcdefghij");
    const std::string bytes = zeltest::ReadFileBytes(shared);
    ASSERT_EQ(bytes.size(), 108u);
    // The line went to the start of the ring this client mapped.
    EXPECT_EQ(bytes.substr(64, 15), "f abcdefghij \r\n");
    DWORD position = 0;
    std::memcpy(&position, bytes.data(), 4);
    // Writing restarted at 0 and the line has 15 bytes, so the position word holds a usable value
    // again.
    EXPECT_EQ(position, 15u);
}

TEST_F(TraceClientTest, AHexDumpKeepsItsCharacterColumn)
{
    Apply({{"Level", "0xff"}, {"Output", "DBG"}, {"Format", "text"}});
    BYTE data[20];
    // The bytes run from 'A' to 'T', so the character column can be read off directly. The 0x07
    // set below has no printable form and shows as a dot.
    for (int i = 0; i < 20; ++i)
        data[i] = static_cast<BYTE>(0x41 + i);
    data[1] = 0x07;
    trc_hex_dump("d", TRC_FM, "MCP", 0, 0, __FILE__, __LINE__, data, 20, 16);
    // A null pointer yields no line even with a length of 20, so the count below stays at two.
    trc_hex_dump("d", TRC_FM, "MCP", 0, 0, __FILE__, __LINE__, nullptr, 20, 16);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "d 0x0000  41 07 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50  A.CDEFGHIJKLMNOP ");
    // The second row holds the 4 bytes left after 16. Each of the 12 absent ones takes three
    // blanks, which keeps the characters in line with the row above.
    EXPECT_EQ(lines[1], "d 0x0010  51 52 53 54" + std::string(12 * 3, ' ') + "  QRST ");
}

TEST_F(TraceClientTest, AMissingEngineIsReportedAtEachInitialisationAndStaysOff)
{
    zeltest::ScopedEnv root("ZEL_PROGRAM_FILES", (m_folder / "nothing").string());
    Apply({{"Level", "0xff"}, {"Output", "Traceforge"}});
    Write("f", TRC_FM, "MCP", "lost");
    int events = 0;
    // The comparison adds 1 for each text that starts with the event number and the folder
    // searched. Apply and the lost line together must give exactly one.
    for (const std::string& text : m_debug)
        events += text.rfind("Qnotrc event 0xC0001400: " + (m_folder / "nothing").string(), 0) == 0;
    EXPECT_EQ(events, 1);
}

TEST_F(TraceClientTest, EngineLinesCarryTheirLengthAndOneRefusalIsReported)
{
    zeltest::ScopedEnv root("ZEL_PROGRAM_FILES", ZEL_TEST_PROGRAM_FILES);
    zeltest::ScopedEnv log("ZEL_TEST_ENGINE_LOG", (m_folder / "engine.log").string());
    Apply({{"Level", "0xff"}, {"Output", "TRACEFORGE"}, {"Format", "text"}});
    Write("f", TRC_FM, "MCP", "AB");
    // The announcement and the close both come before the log is read, so whatever they tell the
    // engine is already in it.
    trc_settings_changed();
    trc_close();
    const std::string calls = zeltest::ReadFileBytes(m_folder / "engine.log");
    // "f AB " is five bytes: 00 47, the length 5 little-endian, then the line.
    EXPECT_NE(calls.find("open Qnsdd_TraceMetaInfo.xml Qnsdd_TraceSettings.xml " + std::string(ZEL_TEST_PROGRAM_FILES) +
                         "/Halvren/qndos/meta/trace/Settings/ 1.0.0.0\n"),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("write 00 47 05 00 66 20 41 42 20\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("command\n"), std::string::npos);
    // The test engine marks unexpected arguments with a question mark, so this one search covers
    // the handle, the command number and the writer.
    EXPECT_EQ(calls.find('?'), std::string::npos) << calls;

    // An engine that refuses the open: one event for the process, and the next line tries again.
    zeltest::ScopedEnv refuse("ZEL_TEST_ENGINE_REFUSE", "1");
    // Drops the texts of the successful run, so that only events from the refused opens are
    // counted.
    m_debug.clear();
    Apply({{"Level", "0xff"}, {"Output", "TRACEFORGE"}, {"Format", "text"}});
    Write("f", TRC_FM, "MCP", "one");
    Write("f", TRC_FM, "MCP", "two");
    int events = 0;
    for (const std::string& text : m_debug)
        events += text.rfind("Qnotrc event 0x80001402: TraceOpenA", 0) == 0;
    EXPECT_EQ(events, 1);
}

} // namespace
