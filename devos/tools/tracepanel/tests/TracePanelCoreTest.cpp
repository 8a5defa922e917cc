// The trace control panel's work: writers, level rules, engine files, the binary trace
// converter, and what a driver on the harness makes of the levels the panel writes.
#include <tracepanel/TracePanelCore.h>

#include <kernel/IoManager.h>
#include <sbusk/SbusShell.h>
#include <testing/NamedPaths.h>
#include <testing/TempDir.h>
#include <trace/TraceClient.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace
{

// Records what the panel would show, ask or start, and answers from fields the test can set. By
// default each question is answered with no and each process starts.
class FakeShell final : public ITracePanelShell
{
public:
    void ErrorBox(const std::string& text) override { boxes.push_back(text); }
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return answer;
    }
    bool StartProcess(const std::vector<std::string>& arguments) override
    {
        // Recorded before the outcome is known, so a test can inspect the command line of a start
        // that failed.
        started.push_back(arguments);
        return startWorks;
    }
    std::vector<std::string> boxes;
    std::vector<std::string> questions;
    std::vector<std::vector<std::string>> started;
    bool answer = false;
    bool startWorks = true;
};

// Answers with the state the test has set. Restart() counts its calls, failed ones included, and
// leaves that state alone.
class FakeService final : public ITraceService
{
public:
    State Query() override { return state; }
    bool Restart() override
    {
        ++restarts;
        return restartWorks;
    }
    State state = State::Active;
    int restarts = 0;
    bool restartWorks = true;
};

// Creating a key also creates the missing keys above it, so "sbusk\\TrcParams" makes the service
// key as well as its subkey.
void CreateServiceKey(const std::string& service)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, ("SYSTEM\\CurrentControlSet\\Services\\" + service).c_str(), 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
}

// Any failure to open counts as absent, not just a key that is missing.
bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::string Value(const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    char data[512] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(data) : "<none>";
}

class TracePanelCoreTest : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_folder;
    zeltest::ScopedEnv m_traceDir{"ZEL_TRACE_DIR", (m_folder / "trace").string()};
    zeltest::ScopedEnv m_appData{"ZEL_COMMON_APPDATA", (m_folder / "appdata").string()};
    zeltest::ScopedEnv m_programs{"ZEL_PROGRAM_FILES", (m_folder / "programs").string()};
    FakeShell m_shell;
    FakeService m_service;
    // Declared last, because it takes references to the shell and the service and must be built
    // after the environment is set. Start() is not called here, so the tests begin with the
    // default settings.
    TracePanelCore m_panel{m_shell, m_service, (m_folder / "start").string()};
};

TEST_F(TracePanelCoreTest, ActiveTraceWithoutDriversWritesTheUserKeyAndRemovesEveryDriverKey)
{
    // Stands for parameters left behind by an earlier run; the apply below has to clear them away.
    CreateServiceKey("sbusk\\TrcParams");
    PanelSettings& s = m_panel.Settings();
    s.TraceActiv = 1;
    // Deliberately at odds with the drivers, none of which is enabled. The apply corrects it to 0.
    s.DriverTraceOn = 1;
    m_panel.ApplyRefresh();
    // The settings hold the level as eight hex digits; the 0x is added when it is written for the
    // trace client.
    EXPECT_EQ(Value(TRC_PARAMS_KEY, "Level"), "0x000000ff");
    EXPECT_EQ(Value(TRC_PARAMS_KEY, "Output"), "File");
    EXPECT_EQ(Value(TRC_PARAMS_KEY, "Byte/File"), "2097152");
    EXPECT_FALSE(KeyExists("SYSTEM\\CurrentControlSet\\Services\\sbusk\\TrcParams"));
    EXPECT_EQ(s.DriverTraceOn, 0);
    EXPECT_EQ(m_panel.StatusLines(),
              std::vector<std::string>{"Output: File - Write to Key: HKLM\\SOFTWARE\\Halvren\\VARNE\\TrcParams"});
    // The question came once and was answered with no, and the user key was written all the same.
    EXPECT_EQ(m_shell.questions.size(), 1u);
    EXPECT_TRUE(m_shell.boxes.empty());

    // Switched off: both removed, nothing asked, no reboot message.
    m_panel.ClearStatus();
    s.TraceActiv = 0;
    m_panel.ApplyRefresh();
    EXPECT_FALSE(KeyExists(TRC_PARAMS_KEY));
    // The count still includes the question from the first apply, so 1 means that nothing new was
    // asked.
    EXPECT_EQ(m_shell.questions.size(), 1u);
    EXPECT_EQ(m_panel.StatusLines(), std::vector<std::string>{"Output: File - Trace not Active !!!"});
}

TEST_F(TracePanelCoreTest, DriversAreWrittenUnderTheirServiceWhenInstalled)
{
    CreateServiceKey("sbusk");
    CreateServiceKey("seradk");
    CreateServiceKey("sbus"); // the older name is never used on this system
    PanelSettings& s = m_panel.Settings();
    s.TraceActiv = 1;
    // tsad is enabled without having a service key, to see that it is passed over.
    for (const char* word : {"sbus", "serad", "tsad"})
        s.drivers[DriverIndex(word)].enabled = 1;
    s.drivers[DriverIndex("serad")].level = "20000010";
    // Unlike a bare apply this also saves the settings, which the last expectation of the test
    // checks.
    m_panel.Ok();
    EXPECT_EQ(Value("SYSTEM\\CurrentControlSet\\Services\\sbusk\\TrcParams", "Level"), "0x200000ff");
    // Drivers take their format from FormatDriver, whose default is short, while the default of
    // Format is long.
    EXPECT_EQ(Value("SYSTEM\\CurrentControlSet\\Services\\sbusk\\TrcParams", "Format"), "short");
    EXPECT_EQ(Value("SYSTEM\\CurrentControlSet\\Services\\seradk\\TrcParams", "Level"), "0x20000010");
    EXPECT_FALSE(KeyExists("SYSTEM\\CurrentControlSet\\Services\\sbus\\TrcParams"));
    // Writing must not bring a service key into being for a driver that is not installed.
    EXPECT_FALSE(KeyExists("SYSTEM\\CurrentControlSet\\Services\\tsadk"));
    EXPECT_EQ(s.DriverTraceOn, 1);
    // One line for the user key and one each for sbusk and seradk. The skipped tsad leaves no
    // line.
    ASSERT_EQ(m_panel.StatusLines().size(), 3u);
    EXPECT_EQ(m_panel.StatusLines()[1],
              "Output: File - Write to Key: HKLM\\SYSTEM\\CurrentControlSet\\Services\\sbusk\\TrcParams");
    // Two drivers were written, yet the reboot notice appears once. The exact comparison also
    // shows that tsad raised no error box.
    EXPECT_EQ(m_shell.boxes, std::vector<std::string>{"To refresh Driver Trace:    \nReboot your System !     "});
    EXPECT_TRUE(PanelStoreExists());
}

TEST_F(TracePanelCoreTest, TheModuleListJoinsTheActiveModulesWithPressedTags)
{
    PanelSettings& s = m_panel.Settings();
    s.LevelActivEpa = 1;
    s.LevelActivSoi = 1;
    // The active EPA module contributes the tags SSP and MCP, both pressed by default, and SOI
    // follows.
    EXPECT_EQ(ModuleList(s), "SSP MCP SOI");
    // Text entered by hand goes in front of the tags.
    s.ModulAiSm = "XYZ";
    EXPECT_EQ(ModuleList(s), "XYZ SSP MCP SOI");
    ToggleModuleTag(&s, TAG_MCP); // released: no tag, the level is still written
    s.TraceActiv = 1;
    m_panel.WriteUserTraceParams();
    EXPECT_EQ(Value(TRC_PARAMS_KEY, "Module"), "XYZ SSP SOI");
    EXPECT_EQ(Value(TRC_PARAMS_KEY, "qnepa_level"), "0x00000000");

    // A second write with fewer values leaves nothing of the first.
    s.LevelActivEpa = 0;
    // Each write starts from a clean key. If it merely added values, the qnepa_level of the first
    // write would still be found.
    m_panel.WriteUserTraceParams();
    EXPECT_EQ(Value(TRC_PARAMS_KEY, "qnepa_level"), "<none>");
}

TEST_F(TracePanelCoreTest, MarkerBoxesAddTheirMarkerOncePerGroup)
{
    PanelSettings& s = m_panel.Settings();
    ToggleMarkerBox(&s, LevelMarkerBox::ApplicationInterface);
    // Both boxes stand for the same marker digit. It is set once, giving 100000ff and not
    // 200000ff.
    ToggleMarkerBox(&s, LevelMarkerBox::QnEpa);
    EXPECT_EQ(s.LevelAiSm, "100000ff");
    // Clearing one box of the group keeps the marker, because the QnEpa box is still on; clearing
    // that one too removes it.
    ToggleMarkerBox(&s, LevelMarkerBox::ApplicationInterface);
    EXPECT_EQ(s.LevelAiSm, "100000ff");
    ToggleMarkerBox(&s, LevelMarkerBox::QnEpa);
    EXPECT_EQ(s.LevelAiSm, "000000ff");

    // QnEPA does not touch the library's level: the interface marker stays there.
    EXPECT_EQ(s.LibraryOn, "10000000");
    // Both levels are set by hand here so that the Library box starts from known values.
    s.LevelAiSm = "100000ff";
    s.LibraryOn = "00000000";
    // Adds its own digit to both texts: 100000ff becomes 110000ff and 00000000 becomes 01000000.
    ToggleMarkerBox(&s, LevelMarkerBox::Library);
    EXPECT_EQ(s.LevelAiSm, "110000ff");
    EXPECT_EQ(s.Library, s.LibraryOn); // the "..." button is pressed: the level follows
    EXPECT_EQ(s.LibraryOn, "01000000");
    // Releasing the button zeroes Library but leaves LibraryOn alone, and pressing it again can
    // therefore restore 01000000.
    ToggleLibraryButton(&s);
    EXPECT_EQ(s.Library, "00000000");
    ToggleLibraryButton(&s);
    EXPECT_EQ(s.Library, "01000000");

    TraceLevelFlags flags;
    // Fresh flags have all eight bits set and the level active, so merging them changes nothing.
    EXPECT_EQ(MergeLevelText("400000ff", flags), "400000ff");
    flags.levelActive = 0;
    // An inactive level clears the low byte and keeps the digits in front, the marker among them.
    EXPECT_EQ(MergeLevelText("400000ff", flags), "40000000");
    OnlineLevelFlags online;
    online.flags[0] = online.flags[5] = 1;
    // The first flag is worth 0x001 and the sixth 0x200, which add up to 0x201.
    EXPECT_EQ(FormatOnlineLevel(online), "00000201");
}

TEST_F(TracePanelCoreTest, CheckingADriverBoxNeedsItsServiceKey)
{
    // Just the older service name exists, and it must not satisfy the check, which looks for
    // sbusk.
    CreateServiceKey("sbus");
    EXPECT_EQ(CheckDriverBox(DriverIndex("sbus"), true),
              "Reg Key not found: \n\"HKLM\\SYSTEM\\CurrentControlSet\\Services\\sbusk\"   ");
    // An empty answer means no objection. Clearing a box needs no service key.
    EXPECT_EQ(CheckDriverBox(DriverIndex("sbus"), false), "");
    EXPECT_EQ(CheckDriverBox(DriverIndex("pcmcard"), true), "Vista \nDriver not supported!");
}

// The levels that the panel writes reach the softbus driver the next time it starts, and
// decide which lines it writes.
TEST_F(TracePanelCoreTest, PanelLevelsDecideWhatTheSoftbusDriverWrites)
{
    CreateServiceKey("sbusk");
    std::vector<std::string> lines;
    // The hook refers to the local vector, so it is put back at the end of the test, before that
    // vector is destroyed.
    const auto previous = ZelSetDebugOutputHook([&lines](const char* text) { lines.push_back(text); });
    // Clears the lines first and returns a copy, so each result belongs to one run of the driver
    // and stays valid when a later run clears the vector.
    const auto startDriver = [&lines]()
    {
        lines.clear();
        DRIVER_OBJECT* driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        EXPECT_NE(driver, nullptr);
        KhUnloadDriver(driver);
        return lines;
    };
    PanelSettings& s = m_panel.Settings();
    s.TraceActiv = 1;
    const int sbus = DriverIndex("sbus");
    s.drivers[sbus].enabled = 1;
    // The level has to be in the registry before the driver is started, since a driver already
    // running would not pick it up.
    m_panel.Ok();
    const std::vector<std::string> written = startDriver();
    // An ASSERT, because the next line reads the first element.
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written[0].find("DriverEntry():- - - S T A R T - - -"), std::string::npos) << written[0];

    // The trace level dialog with "level active" cleared keeps only the marker.
    s.drivers[sbus].flags.levelActive = 0;
    // Clearing the flag does not alter the level text by itself; merging carries it over, turning
    // 200000ff into 20000000.
    s.drivers[sbus].level = MergeLevelText(s.drivers[sbus].level, s.drivers[sbus].flags);
    EXPECT_EQ(s.drivers[sbus].level, "20000000");
    m_panel.Ok();
    // The marker without any level bit lets no line through.
    EXPECT_TRUE(startDriver().empty());

    // Only the information bit, without the layer-2 marker: still nothing.
    s.drivers[sbus].level = "00000040";
    m_panel.Ok();
    // The reverse case: the bit for information lines is set but the marker is missing. The driver
    // needs both, as 20000040 shows in the dialog test.
    EXPECT_TRUE(startDriver().empty());
    ZelSetDebugOutputHook(previous);
}

TEST_F(TracePanelCoreTest, ABinaryTraceFileConvertsToTheGoldenText)
{
    // The test needs ZEL_TEST_DATA to name the folder that holds records.btf and the expected
    // records.TRC.
    const std::string data = std::getenv("ZEL_TEST_DATA");
    const std::string source = (m_folder / "records.btf").string();
    zeltest::WriteFileBytes(source, zeltest::ReadFileBytes(data + "/records.btf"));
    const std::string target = (m_folder / "records.TRC").string();
    ASSERT_TRUE(m_panel.ConvertBtfToText(source, target));
    std::string golden = zeltest::ReadFileBytes(data + "/records.TRC");
    // The first line of a converted file names its source, and that path differs from run to run.
    // The expected text holds the eight characters {SOURCE} in its place.
    golden.replace(golden.find("{SOURCE}"), 8, source);
    EXPECT_EQ(zeltest::ReadFileBytes(target), golden);
    EXPECT_TRUE(m_shell.boxes.empty());
}

TEST_F(TracePanelCoreTest, ABadBinaryTraceFileIsRefusedWithAMessage)
{
    // An empty box text means that no message may appear; otherwise the first message has to
    // contain it.
    struct Case
    {
        std::string bytes;
        const char* box;
        bool converted;
    };
    // The length is given explicitly because the literal contains a zero byte, at which a plain
    // conversion to a string would stop.
    const std::string id = std::string("\x12\x11\x00", 3) + "QnCOMMONTRACEFILE";
    const Case cases[] = {
        {"\x13" + id.substr(1), "wrong BTF Format", false},
        {id + std::string("\x05\x00\x00", 3), "wrong BTF Format", false}, // kind 5 in the header
        {"", "", true},                                                   // nothing read: the first line only
        // A record that claims more than the file holds ends at the file's end.
        {id + std::string("\x0c\x00\x00\x03\xff\x00", 6) + std::string(16, 'h') + "cut", "", true},
    };
    for (const Case& c : cases)
    {
        m_shell.boxes.clear();
        const std::string source = (m_folder / "case.btf").string();
        zeltest::WriteFileBytes(source, c.bytes);
        // The target is the same in every round and is written anew each time; after the loop it
        // holds the result of the last case.
        EXPECT_EQ(m_panel.ConvertBtfToText(source, (m_folder / "case.TRC").string()), c.converted);
        if (*c.box == 0)
            EXPECT_TRUE(m_shell.boxes.empty());
        else
            EXPECT_NE(m_shell.boxes.at(0).find(c.box), std::string::npos);
        // The first line is there for refused files as well: it is written before the format of
        // the source is judged.
        const std::string text = zeltest::ReadFileBytes(m_folder / "case.TRC");
        EXPECT_EQ(text.rfind("This File is converted from ", 0), 0u);
    }
    // Skips the 28 characters of "This File is converted from " and the path after them. What is
    // left is the text of the last case: the three bytes "cut", without the sixteen filler bytes
    // in front of them.
    EXPECT_EQ(zeltest::ReadFileBytes(m_folder / "case.TRC").substr(28 + (m_folder / "case.btf").string().size()),
              "\r\ncut\r\n");
    // A file that cannot be opened for writing is not converted.
    EXPECT_FALSE(m_panel.ConvertBtfToText((m_folder / "missing.btf").string(), (m_folder / "x.TRC").string()));
    EXPECT_NE(m_shell.boxes.back().find("open File"), std::string::npos);
}

// A trace file converted or copied is a path the user named: a FIFO never makes the panel wait,
// what is not a regular file is refused (the converter says why), a regular file reads.
TEST_F(TracePanelCoreTest, TraceFilesAreReadOnlyWhenRegularAndNeverWaitedOn)
{
    const std::string records = zeltest::ReadFileBytes(std::string(std::getenv("ZEL_TEST_DATA")) + "/records.btf");
    // Numbers the targets, so that every attempt writes to a new name and no earlier output can
    // pass for its result.
    int converted = 0;
    const struct
    {
        const char* name;
        bool says; // tells the user why in a box
        // Returns true when the file was read in full, which each entry below judges in its own
        // way.
        std::function<bool(const std::string&)> read;
    } readers[] = {
        {"the converter", true,
         [&](const std::string& path)
         {
             m_shell.boxes.clear();
             const std::string target = (m_folder / ("out" + std::to_string(++converted) + ".TRC")).string();
             // A conversion that succeeds but shows a message does not count as read.
             return m_panel.ConvertBtfToText(path, target) && m_shell.boxes.empty();
         }},
        {"the copy", false,
         [&](const std::string& path)
         {
             const std::filesystem::path target = m_folder / ("copy" + std::to_string(++converted));
             // The target comes first and the source second. The copy must match the records byte
             // for byte.
             return TracePanelCore::CopyWholeFile(target.string(), path) && zeltest::ReadFileBytes(target) == records;
         }},
    };
    for (const auto& reader : readers)
        for (const zeltest::NamedKind kind : zeltest::kEveryNamedKind)
        {
            // Offers the records under the given name as the given kind of file and runs the
            // reader on that path.
            const zeltest::NamedRead result =
                zeltest::ReadNamed(m_folder.Path(), "named.btf", kind, records, reader.read);
            const std::string what = std::string(reader.name) + ", " + zeltest::NamedKindName(kind);
            EXPECT_FALSE(result.waited) << what;
            // Every kind other than the regular file has to be refused, by the converter and by
            // the copy alike.
            EXPECT_EQ(result.read, kind == zeltest::NamedKind::Regular) << what;
            // The wording is checked for the FIFO and for the converter alone, as the copy has no
            // shell to speak through.
            if (reader.says && kind == zeltest::NamedKind::Fifo)
            {
                ASSERT_FALSE(m_shell.boxes.empty()) << what;
                EXPECT_NE(m_shell.boxes.back().find("not a regular file"), std::string::npos) << m_shell.boxes.back();
            }
        }
}

// The converter writes neither through a link at the converted file's name nor into a source
// that is a link, a FIFO or a folder: the file the link names keeps its bytes and the panel says
// it could not open the file.
TEST_F(TracePanelCoreTest, TheConverterWritesThroughNoPlantedName)
{
    namespace fs = std::filesystem;
    const std::string data = std::getenv("ZEL_TEST_DATA");
    const fs::path source = m_folder / "records.btf";
    zeltest::WriteFileBytes(source, zeltest::ReadFileBytes(data + "/records.btf"));
    // The target of the first link. Its content is compared after every round, so a single write
    // through a link would show.
    const fs::path victim = m_folder / "victim.txt";
    zeltest::WriteFileBytes(victim, "victim");
    struct Plant
    {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // The dangling link is the subtle one: opening it for writing in the usual way would create
    // made.txt, which is checked for below.
    const Plant plants[] = {
        {"a link to the victim", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(m_folder / "made.txt", at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
    };
    int n = 0;
    for (const Plant& plant : plants)
        for (const bool atTarget : {true, false})
        {
            SCOPED_TRACE(std::string(plant.name) + (atTarget ? " at the converted file" : " as the source"));
            // A new number in each round keeps the names free, as the planted links, FIFOs and
            // folders stay where they are.
            const fs::path target = m_folder / ("out" + std::to_string(++n) + ".TRC");
            // Just one end is planted at a time; the other is the good source or an unused target
            // name, so the refusal can be put down to the plant.
            const fs::path planted = atTarget ? target : m_folder / ("in" + std::to_string(n) + ".btf");
            plant.make(planted);
            m_shell.boxes.clear();
            EXPECT_FALSE(m_panel.ConvertBtfToText(atTarget ? source.string() : planted.string(), target.string()));
            // The message tells which end was refused, "create File" for the converted file and
            // "open File" for the source.
            EXPECT_NE(m_shell.boxes.at(0).find(atTarget ? "create File" : "open File"), std::string::npos)
                << m_shell.boxes.at(0);
            EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
            EXPECT_FALSE(fs::exists(m_folder / "made.txt"));
        }
}

TEST_F(TracePanelCoreTest, EngineSettingsFilesAreCreatedOnceAndUpdatedInPlace)
{
    PanelSettings& s = m_panel.Settings();
    s.TraceActiv = 1;
    // With this output the parameters go to the settings files of the trace engine, which the
    // apply creates when they are absent.
    s.Output = "Traceforge";
    s.Path_Engine = (m_folder / "btf").string();
    s.FileName_Engine = "Qnsdd_TraceFile.btf";
    m_panel.ApplyRefresh();
    const std::string shared = (m_folder / "programs").string() + "/Halvren/qndos";
    EXPECT_TRUE(std::filesystem::exists(shared + "/meta/trace/Settings/Qnsdd_TraceSettings.xml"));
    EXPECT_TRUE(std::filesystem::exists(shared + "/meta/trace/DecodeInformation/qnsdd_TraceMetaInfo.xml"));
    const std::string writer = (m_folder / "appdata").string() +
                               "/Halvren/Automation/Traceforge/meta/TraceWriter/Qnsdd_TraceFileWriter-Settings.xml";
    std::string text = zeltest::ReadFileBytes(writer);
    // The extension is dropped: Qnsdd_TraceFile.btf is written as Qnsdd_TraceFile.
    EXPECT_NE(text.find("\t\t<Setting Name=\"filename\" Value=\"Qnsdd_TraceFile\" />\r\n"), std::string::npos);
    // The folder is written with a closing slash that the setting itself does not have.
    EXPECT_NE(text.find("Value=\"" + s.Path_Engine + "/\""), std::string::npos);
    EXPECT_NE(text.find("\t\t<Setting Name=\"overflow\"   Value=\"drop_last\"/>\r\n"), std::string::npos);
    // The apply also creates the output folder; the test did not make it.
    EXPECT_TRUE(std::filesystem::is_directory(s.Path_Engine));
    EXPECT_EQ(m_panel.StatusLines().back(),
              "Output: Traceforge - Write to Settings File: Qnsdd_TraceFileWriter-Settings.xml");

    // A hand edit outside lines 4 to 7 survives the next Apply; a name without a dot empties
    // the file name.
    text.replace(text.find("500"), 3, "750");
    zeltest::WriteFileBytes(writer, text);
    s.FileName_Engine = "nodot";
    s.Count_Engine = "5";
    // A service that is not installed is reported, but the settings file is updated all the same,
    // as the values below show.
    m_service.state = ITraceService::State::NotInstalled;
    m_panel.ApplyRefresh();
    text = zeltest::ReadFileBytes(writer);
    EXPECT_NE(text.find("Value=\"750\""), std::string::npos);
    EXPECT_NE(text.find("\t\t<Setting Name=\"filename\" Value=\"\" />\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t<Setting Name=\"file_count\" Value=\"5\" />\r\n"), std::string::npos);
    // No temporary file may be left beside the settings after the update.
    EXPECT_FALSE(std::filesystem::exists(writer + ".TMP"));
    EXPECT_EQ(m_shell.boxes.back(), "Error Service not installed !   \n\nTraceforgesvc  ");
    EXPECT_EQ(m_panel.StatusLines()[1], "Output: Traceforge - ERROR Service not installed: Traceforgesvc");
}

TEST_F(TracePanelCoreTest, TheDebugViewSizeFieldGrowsWithTheFileLimit)
{
    PanelSettings& s = m_panel.Settings();
    // Pairs a file size limit in bytes with the last argument of the command line. That argument
    // has three digits with leading zeros, and a limit of 0 still gives 001.
    const std::pair<const char*, const char*> cases[] = {
        {"2097152", "001"}, {"100000000", "002"}, {"1600000000", "011"}, {"0", "001"}};
    for (const auto& [bytes, field] : cases)
    {
        s.Byte = bytes;
        EXPECT_EQ(m_panel.DebugViewCommandLine().back(), field) << bytes;
    }
    s.FileName = "nodot";
    // Without a dot the name is taken as empty, leaving just the extension .log.
    EXPECT_EQ(m_panel.DebugViewCommandLine()[2], s.Path + "/.log");
    s.FileName = "qnfile.trc";
    // The start fails from here on, so the panel has to name the program it looked for in its
    // start folder.
    m_shell.startWorks = false;
    m_panel.StartDebugView();
    EXPECT_EQ(m_shell.boxes.back(),
              "Trace View not started !  File not found: \n\n" + (m_folder / "start").string() + "/Dbgview.exe  ");
    // The trace file's extension is replaced with .log. The shell recorded the arguments although
    // the start failed.
    EXPECT_EQ(m_shell.started.back()[2], s.Path + "/qnfile.log");
}

TEST_F(TracePanelCoreTest, AStoredPageOutsideTheTabsStartsOnTheFirst)
{
    PanelSettings stored = DefaultPanelSettings();
    // The panel has three tabs, numbered 0 to 2, so 5 cannot be selected.
    stored.PropertyPage = 5;
    stored.DriverTraceOn = 1;
    // With this value stored, the MCP tag starts out released and empty while SSP stays pressed.
    stored.ModulEpa2 = 1;
    SaveSettings(stored);
    // Start() loads the store. The panel was built before the settings were saved, so what is
    // checked below was read by this call.
    m_panel.Start();
    EXPECT_EQ(m_panel.Settings().PropertyPage, 0);
    EXPECT_EQ(m_panel.Settings().tags[TAG_SSP], "SSP");
    EXPECT_EQ(m_panel.Settings().tags[TAG_MCP], "");
    EXPECT_EQ(m_shell.started.size(), 1u); // the driver trace is on: DebugView starts
    EXPECT_EQ(m_panel.StatusLines(), std::vector<std::string>{"Output: File - Trace not Active !!!"});
}

TEST_F(TracePanelCoreTest, TheServiceIsRestartedOrThePanelSaysWhyNot)
{
    // The service of this platform: stopped before, running after the restart.
    RegistryTraceService service;
    // A second panel around the registry-based service. It shares the shell with m_panel, so the
    // messages of both end up in the same lists.
    TracePanelCore panel{m_shell, service, (m_folder / "start").string()};
    // Answers yes, so that no question can hold back the restart.
    m_shell.answer = true;
    panel.RestartService();
    // The service key does not exist yet, and the panel reports that instead of a restart.
    EXPECT_EQ(m_shell.boxes, std::vector<std::string>{"Error Service not installed !   \n\nTraceforgesvc  "});
    CreateServiceKey("Traceforgesvc");
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\Traceforgesvc", 0, KEY_SET_VALUE, &key),
        ERROR_SUCCESS);
    // Marks the service as stopped. The size of 2 covers the digit and its terminator.
    RegSetValueExA(key, "Active", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
    RegCloseKey(key);
    // Boxes and status lines both pile up across calls, so they are cleared before the next
    // attempt.
    m_shell.boxes.clear();
    panel.ClearStatus();
    panel.RestartService();
    EXPECT_TRUE(m_shell.boxes.empty());
    // The service object itself must now report that it is running, not just the panel's status
    // line.
    EXPECT_EQ(service.Query(), ITraceService::State::Active);
    EXPECT_EQ(panel.StatusLines(), std::vector<std::string>{"Traceforgesvc has been restarted !"});

    // A service that cannot be restarted from here is not reported as restarted.
    m_service.restartWorks = false;
    m_panel.ClearStatus();
    m_panel.RestartService();
    // The restart was tried once and not repeated after the failure.
    EXPECT_EQ(m_service.restarts, 1);
    ASSERT_EQ(m_shell.boxes.size(), 1u);
    EXPECT_EQ(m_shell.boxes[0], "Error Service could not be restarted !   \n\nTraceforgesvc  ");
    ASSERT_EQ(m_panel.StatusLines().size(), 1u);
    EXPECT_NE(m_panel.StatusLines()[0].find("ERROR Service not restarted: Traceforgesvc"), std::string::npos);
}

} // namespace
