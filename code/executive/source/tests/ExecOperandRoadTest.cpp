// Timers, counters and operand errors on the road a new user walks: the program's own start-up
// brings the servers (signature server, device features through the connection server, block
// builder), a new project is set to each controller type, and typed statement-list lines
// compile, go into a program block and come back, or fail at their line with their own text.
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <Eventkeep/Eventkeep.h>
#include <Featserver/IDeviceZelFeatures.h>
#include <Datawarden/updown/PdUpDownProjectModel.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include "ExecInstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr Pd_IDType kSubroutine = 1001;
constexpr LANGUAGE kStl = 6;
constexpr LANGUAGE kLad = 2;
constexpr LANGUAGE kFbd = 1;
using exectest::InstallAccessPoint;
using exectest::InstallServers;
using exectest::kAccessPoint;

struct Logged
{
    DWORD status = 0;
    DWORD line = 0;
    std::string text;
};

std::vector<Logged> Events()
{
    std::vector<Logged> events;
    int count = 0;
    LOG_GetNumEvents(&count);
    for (int i = 0; i < count; ++i)
    {
        char text[EVENT_TEXT_BUFFER_SIZE] = {};
        EVENT_PATH_UNION path;
        LOG_GetEventAt(i, text, &path);
        events.push_back({static_cast<DWORD>(path.status), path.stl.line, text});
    }
    return events;
}

std::string Dump(const std::vector<Logged>& events)
{
    std::string all;
    for (const Logged& e : events)
        all += e.text + " [0x" + std::to_string(e.status) + " line " + std::to_string(e.line) + "]\n";
    return all;
}

// The unit's first network as STL lines, each with its blanks run together.
std::vector<std::string> StlLines(const Pd_ID& unit)
{
    std::vector<std::string> back;
    int count = 0;
    EXPECT_EQ(TXT_GetLineCount(unit, 0, count), 0);
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        EXPECT_EQ(TXT_GetLines(unit, 0, i, line), 0);
        std::string words;
        for (const char ch : std::string(static_cast<CString>(line).Str()))
        {
            const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
            if (blank && (words.empty() || words.back() == ' '))
                continue;
            words += blank ? ' ' : ch;
        }
        while (!words.empty() && words.back() == ' ')
            words.pop_back();
        if (!words.empty())
            back.push_back(words);
    }
    return back;
}

// Walks the first network's operands as the ladder painter does, over the whole network, and
// reads each: "row.column.region=address" per operand, or the first refused status.
std::string LadderOperands(const Pd_ID& unit)
{
    unsigned char rows = 0;
    unsigned char columns = 0;
    unsigned char width = 0;
    if (const long status = GRID_GetNetworkDimensions(unit, 0, &rows, &columns, &width); status != 0)
        return "dimensions refused " + std::to_string(status);
    GRID_RECTANGLE rect{};
    rect.start.area = rect.end.area = GRID_AREA_CELLS;
    rect.end.cell.row = static_cast<BYTE>(rows > 0 ? rows - 1 : 0);
    rect.end.cell.column = 31;
    rect.end.region = 2;
    unsigned short network = 0;
    GRID_OPERAND_LOCATION location;
    std::string walked;
    long status = GRID_GetClosestOperand(unit, rect, &network, &location);
    for (int guard = 0; status == 0 && guard < 32 * 32 * 3; ++guard)
    {
        OPERAND_ELEMENT element;
        const std::string place = std::to_string(location.cell.row) + "." + std::to_string(location.cell.column) + "." +
                                  std::to_string(location.region);
        long read = -1;
        try
        {
            read = GRID_GetOperand(unit, network, location, element);
        }
        catch (...)
        {
            return walked + place + " thrown";
        }
        if (read != 0)
            return walked + place + " refused " + std::to_string(read);
        const CString& text = !element.address.IsEmpty()  ? element.address
                              : !element.symbol.IsEmpty() ? element.symbol
                                                          : element.value;
        walked += place + "=" + std::string(text.Str()) + " ";
        unsigned short nextNetwork = network;
        GRID_OPERAND_LOCATION next;
        status = GRID_GetNextOperandLoc(unit, rect, network, location, &nextNetwork, &next);
        network = nextNetwork;
        location = next;
    }
    return walked;
}

class ExecOperandRoad : public ::testing::Test
{
protected:
    void SetUp() override { m_Started = exectest::StartServers(m_Servers); }
    void TearDown() override { exectest::StopServers(); }

    // Types the text into a new subroutine of the current project and compiles it.
    static unsigned short Compile(const std::string& text, Pd_ID& unit)
    {
        EXPECT_EQ(TAB_Insert(kSubroutine, unit), 0);
        int endLine = 0;
        int endColumn = 0;
        EXPECT_EQ(TXT_InsBlock(unit, 0, 0, 0, endLine, endColumn, CString(text.c_str())), 0) << text;
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        EXPECT_EQ(POU_CompilePou(unit, errors, size, 0), 0) << text;
        return errors;
    }

    zeltest::ScopedRegistry m_Registry;
    long m_Started = -1;
    PdComServerStatus m_Servers;
};

// The controller types as the feature data lists them, with their numbers of timers and
// counters. The timers run in groups of 64: T0 to T31 retentive (TONR), T32 to T63 not
// (TON, TOF), and again from T64 and T96.
struct ControllerRow
{
    const char* type;
    const char* version;
    int timers;
    int counters;
};
const ControllerRow kControllers[] = {
    {"CPU K0", "01.00", 128, 128}, {"CPU K1", "01.00", 128, 128},  {"CPU L1", "01.10", 64, 64},
    {"CPU L2", "01.11", 128, 128}, {"CPU L3", "01.02", 256, 256},  {"CPU L4", "01.02", 256, 256},
    {"CPU M1", "01.10", 256, 256}, {"CPU M2", "01.20", 256, 256},  {"CPU M3", "02.01", 256, 256},
    {"CPU M4", "02.01", 256, 256}, {"CPU M4X", "02.01", 256, 256}, {"CPU M3P", "02.01", 256, 256},
};

struct OperandCase
{
    std::string line;
    DWORD status; // 0: compiles
};

// For one controller type: each timer and counter instruction with its first and last valid
// number, and the numbers it refuses.
std::vector<OperandCase> TimerAndCounterCases(const ControllerRow& c)
{
    const int lastRetentive = c.timers > 64 ? 95 : 31;
    const std::string t = std::to_string(c.timers - 1);
    const std::string past = std::to_string(c.timers);
    const std::string lastC = std::to_string(c.counters - 1);
    const std::string pastC = std::to_string(c.counters);
    constexpr DWORD range = 0xA0000AE0;
    constexpr DWORD kind = 0xA0000AE1;
    return {
        {"TON T32, 100", 0},      {"TON T" + t, 0},         {"TOF T32, 100", 0},
        {"TOF T" + t, 0},         {"TONR T0, 10", 0},       {"TONR T" + std::to_string(lastRetentive), 0},
        {"CTU C0, 5", 0},         {"CTU C" + lastC, 0},     {"CTD C0, 5", 0},
        {"CTD C" + lastC, 0},     {"CTUD C0, 5", 0},        {"CTUD C" + lastC, 0},
        {"TON T" + past, range},  {"TOF T" + past, range},  {"TONR T" + past, range},
        {"TON T0", kind},         {"TOF T31", kind},        {"TONR T32", kind},
        {"CTU C" + pastC, range}, {"CTD C" + pastC, range}, {"CTUD C" + pastC, range},
    };
}

// Every timer and counter instruction takes its first and last number on every controller
// type, the compiled program goes into a program block, and a number the type does not have
// for the instruction is reported at its line with its own text.
TEST_F(ExecOperandRoad, TimersAndCountersOfEveryControllerType)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(m_Servers.m_hrFeatures, S_OK);
    for (const ControllerRow& c : kControllers)
    {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString(c.type), CString(c.version)), 0);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        for (const OperandCase& k : TimerAndCounterCases(c))
        {
            // A preset that the line leaves out is 100.
            const std::string line = k.line.find(',') == std::string::npos ? k.line + ", 100" : k.line;
            Pd_ID unit;
            const unsigned short errors = Compile("LD I0.0\r\n" + line, unit);
            const std::vector<Logged> events = Events();
            if (k.status == 0)
            {
                EXPECT_EQ(errors, 0) << line << "\n" << Dump(events);
                continue;
            }
            EXPECT_EQ(errors, 1) << line << "\n" << Dump(events);
            ASSERT_EQ(events.size(), 1u) << line << "\n" << Dump(events);
            EXPECT_EQ(events[0].status, k.status) << line << "\n" << Dump(events);
            EXPECT_EQ(events[0].line, 1u) << line;
            EXPECT_EQ(events[0].text.find("Translation Required"), std::string::npos) << events[0].text;
        }
        // The valid lines together, as the download sends them: the block builder takes the
        // program block.
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString(c.type), CString(c.version)), 0);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        std::string all;
        for (const OperandCase& k : TimerAndCounterCases(c))
            if (k.status == 0)
                all += "LD I0.0\r\n" + (k.line.find(',') == std::string::npos ? k.line + ", 100" : k.line) + "\r\n";
        Pd_ID unit;
        ASSERT_EQ(Compile(all, unit), 0) << Dump(Events());
        unsigned short errors = 0;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
        ASSERT_EQ(errors, 0) << Dump(Events());
        PdUpDownProjectModel download(*g_pProject, g_pIBlockwright, g_pISigServer, g_pIDeviceZelFeatureServer);
        BYTE* pImage = nullptr;
        LONG imageSize = 0;
        BYTE* pEdge = nullptr;
        LONG edgeSize = 0;
        const LONG version = download.SelectBlockVersion(std::string(c.type).rfind("CPU M", 0) == 0);
        EXPECT_EQ(download.AssembleBlock(1, 1, version, FALSE, TRUE, FALSE, &pImage, &imageSize, &pEdge, &edgeSize),
                  S_OK);
        EXPECT_GT(imageSize, 0);
        CoTaskMemFree(pImage);
        CoTaskMemFree(pEdge);
    }
}

// A timer typed in STL comes back from the ladder picture and compiles there; the ladder
// compiler refuses a timer of the other kind with the same text.
TEST_F(ExecOperandRoad, TimerBoxesCompileInLadder)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3"), CString("02.01")), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    Pd_ID good;
    ASSERT_EQ(Compile("LD I0.0\r\nTON T37, 100\r\nLD I0.1\r\nCTU C0, 5", good), 0) << Dump(Events());
    Pd_ID wrong;
    ASSERT_EQ(Compile("LD I0.0\r\nTONR T37, 100", wrong), 1) << Dump(Events());
    ASSERT_EQ(PRJ_SetLanguage(kLad), 0);
    ASSERT_EQ(POU_ReverseCompilePou(good), 0);
    ASSERT_EQ(POU_ReverseCompilePou(wrong), 0);
    LOG_ClearEvents();
    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(good, errors, size, 0), 0);
    EXPECT_EQ(errors, 0) << Dump(Events());
    LOG_ClearEvents();
    ASSERT_EQ(POU_CompilePou(wrong, errors, size, 0), 0);
    EXPECT_EQ(errors, 1);
    const std::vector<Logged> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].status, 0xA0000AE1u) << Dump(events);
}

// Timers and counters typed in STL show in FBD with their inputs' contacts on the boxes'
// enable and count pins: a valid network that compiles there, goes to ladder and back to FBD,
// and gives the same lines back.
TEST_F(ExecOperandRoad, TimerAndCounterBoxesGoThroughFbd)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3"), CString("02.01")), 0);
    const std::vector<std::vector<std::string>> networks = {
        {"LD I0.0", "TON T37, 100"},         {"LD I0.0", "TONR T1, 10"},
        {"LD I0.0", "TOF T33, 10"},          {"LD I0.0", "LD I0.1", "CTU C0, 5"},
        {"LD I0.0", "LD I0.1", "CTD C1, 5"}, {"LD I0.0", "LD I0.1", "LD I0.2", "CTUD C2, 5"},
        {"LDN I0.0", "TON T38, 100"},        {"LD I0.0", "A I0.1", "TON T39, 100"},
    };
    for (const std::vector<std::string>& lines : networks)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        SCOPED_TRACE(text);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        Pd_ID unit;
        ASSERT_EQ(Compile(text, unit), 0) << Dump(Events());
        ASSERT_EQ(PRJ_SetLanguage(kFbd), 0);
        ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
        int valid = 0;
        ASSERT_EQ(POU_IsValidNet(unit, 0, valid), 0);
        EXPECT_TRUE(valid) << "the network is a valid FBD network";
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << Dump(Events());
        // On to ladder and back to FBD: each compiles.
        for (const LANGUAGE language : {kLad, kFbd})
        {
            ASSERT_EQ(PRJ_SetLanguage(language), 0);
            ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
            ASSERT_EQ(POU_IsValidNet(unit, 0, valid), 0);
            EXPECT_TRUE(valid) << "language " << int(language);
            LOG_ClearEvents();
            ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
            EXPECT_EQ(errors, 0) << "language " << int(language) << "\n" << Dump(Events());
        }
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
        EXPECT_EQ(StlLines(unit), lines);
    }
}

// Counters typed in STL show in ladder as the editor places them: the counter above the box,
// the count and reset loads on its power inputs, the preset beside its pin. Each operand place
// the painter's walk offers reads back (the counter was not counted, so the preset was read as
// the reset input's operand and refused); the network compiles there and gives the same lines
// back. The set/reset boxes share the layout (their bit above the box); their lines come back
// as the bit logic the ladder box compiles to.
TEST_F(ExecOperandRoad, CounterBoxesGoThroughLadder)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3"), CString("02.01")), 0);
    struct Case
    {
        std::vector<std::string> lines;
        std::string operands;
        bool sameLines = true;
    };
    const std::vector<Case> cases = {
        {{"LD I0.0", "LD I0.1", "CTU C0, 5"}, "0.0.0=I0.0 0.2.0=C0 1.0.0=I0.1 2.1.0=5 "},
        {{"LD I0.0", "LD I0.1", "CTD C1, 3"}, "0.0.0=I0.0 0.2.0=C1 1.0.0=I0.1 2.1.0=3 "},
        {{"LD I0.0", "LD I0.1", "LD I0.2", "CTUD C2, 5"}, "0.0.0=I0.0 0.2.0=C2 1.0.0=I0.1 2.0.0=I0.2 3.1.0=5 "},
        {{"LD I0.0", "A I0.3", "LDN I0.1", "CTU C3, VW10"}, "0.0.0=I0.0 0.1.0=I0.3 0.3.0=C3 1.0.0=I0.1 2.2.0=VW10 "},
        {{"LD I0.0", "TON T37, 100"}, "0.0.0=I0.0 0.2.0=T37 1.1.0=100 "},
        {{"LD I0.0", "LD I0.1", "SR M1.0"}, "0.0.0=I0.0 0.2.0=M1.0 1.0.0=I0.1 ", false},
        {{"LD I0.0", "LD I0.1", "RS M1.1"}, "0.0.0=I0.0 0.2.0=M1.1 1.0.0=I0.1 ", false},
    };
    for (const Case& row : cases)
    {
        std::string text;
        for (const std::string& line : row.lines)
            text += line + "\r\n";
        SCOPED_TRACE(text);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        Pd_ID unit;
        ASSERT_EQ(Compile(text, unit), 0) << Dump(Events());
        ASSERT_EQ(PRJ_SetLanguage(kLad), 0);
        ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
        int valid = 0;
        ASSERT_EQ(POU_IsValidNet(unit, 0, valid), 0);
        EXPECT_TRUE(valid) << "the network is a valid ladder network";
        EXPECT_EQ(LadderOperands(unit), row.operands);
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << Dump(Events());
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
        if (row.sameLines)
        {
            EXPECT_EQ(StlLines(unit), row.lines);
        }
        ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << Dump(Events());
    }
}

// A counter from the statement list is edited in ladder where its operands show: the counter
// above the box and the preset beside its pin take new operands, the statement list has them.
TEST_F(ExecOperandRoad, CounterBoxTakesOperandsInLadder)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3"), CString("02.01")), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    Pd_ID unit;
    ASSERT_EQ(Compile("LD I0.0\r\nLD I0.1\r\nLD I0.2\r\nCTUD C2, 5\r\n", unit), 0) << Dump(Events());
    ASSERT_EQ(PRJ_SetLanguage(kLad), 0);
    ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
    auto at = [](int row, int column, int region)
    {
        GRID_OPERAND_LOCATION location;
        location.cell.row = static_cast<BYTE>(row);
        location.cell.column = static_cast<BYTE>(column);
        location.region = region;
        return location;
    };
    EXPECT_EQ(GRID_SetOperand(unit, 0, at(0, 2, 0), "C9"), 0);
    EXPECT_EQ(GRID_SetOperand(unit, 0, at(1, 0, 0), "M0.4"), 0);
    EXPECT_EQ(GRID_SetOperand(unit, 0, at(2, 0, 0), "I0.5"), 0);
    EXPECT_EQ(GRID_SetOperand(unit, 0, at(3, 1, 0), "+12"), 0);
    EXPECT_EQ(LadderOperands(unit), "0.0.0=I0.0 0.2.0=C9 1.0.0=M0.4 2.0.0=I0.5 3.1.0=+12 ");
    unsigned short errors = 0xFFFF;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
    EXPECT_EQ(errors, 0) << Dump(Events());
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
    EXPECT_EQ(StlLines(unit), (std::vector<std::string>{"LD I0.0", "LD M0.4", "LD I0.5", "CTUD C9, +12"}));
}

// Operands the signature takes but the project's controller type does not have, or that name
// no bit: each has its own text at its line.
TEST_F(ExecOperandRoad, OperandErrorsHaveTheirOwnTextAtTheirLine)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3"), CString("02.01")), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    const struct
    {
        const char* text;
        DWORD status;
        DWORD line;
    } cases[] = {
        {"LD I0.0\r\n= Q99.9", 0xA0000AE3, 1},       {"LD I0.8\r\n= Q0.0", 0xA0000AE3, 0},
        {"LD I0.0\r\n= Q99.0", 0xA0000AE0, 1},       {"LD I0.0\r\nMOVW +1, VW99999", 0xA0000AE0, 1},
        {"LD I0.0\r\nMOVD HC0, AC4", 0xA0000AE0, 1}, {"LD I0.0\r\nHSC 9", 0xA0000AE2, 1},
        {"LD I0.0\r\nHDEF 0, 15", 0xA0000AE2, 1},    {"LD I0.0\r\nTON VW0, 100", 0xA000004B, 1},
    };
    for (const auto& c : cases)
    {
        Pd_ID unit;
        EXPECT_EQ(Compile(c.text, unit), 1) << c.text << "\n" << Dump(Events());
        const std::vector<Logged> events = Events();
        ASSERT_EQ(events.size(), 1u) << c.text << "\n" << Dump(events);
        EXPECT_EQ(events[0].status, c.status) << c.text << "\n" << Dump(events);
        EXPECT_EQ(events[0].line, c.line) << c.text;
        EXPECT_EQ(events[0].text.find("Translation Required"), std::string::npos) << events[0].text;
    }
    // The same addresses where the type has them compile.
    Pd_ID unit;
    EXPECT_EQ(Compile("LD I0.7\r\n= Q15.7\r\nMOVW +1, VW10238\r\nMOVD HC0, AC3\r\nHDEF 0, 1", unit), 0)
        << Dump(Events());

    // A data-block line past the bit numbering of V memory says so at its line.
    const Pd_ID page(5000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 1\r\nV536870912.3 1\r\n"), 0);
    LOG_ClearEvents();
    unsigned short size = 0;
    unsigned short errors = 0;
    ASSERT_EQ(DB_Compile(page, &size, &errors), 0);
    const std::vector<Logged> events = Events();
    ASSERT_EQ(events.size(), 1u) << Dump(events);
    EXPECT_EQ(events[0].status, 0xA0000AD3u) << Dump(events);
    EXPECT_NE(events[0].text.find("line 2"), std::string::npos) << events[0].text;
}

// The edge instructions take no operand in a program: typed by hand they compile on every
// controller type, in a main program and in a subroutine, and go into the program block.
TEST_F(ExecOperandRoad, EdgeInstructionsCompileOnEveryControllerType)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    for (const ControllerRow& c : kControllers)
    {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString(c.type), CString(c.version)), 0);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        const std::string text = "LD I0.0\r\nEU\r\n= Q0.0\r\nLD I0.1\r\nED\r\n= Q0.1\r\n"
                                 "LD SM0.0\r\nA SM0.5\r\nEU\r\nINCW VW0";
        Pd_ID unit;
        EXPECT_EQ(Compile(text, unit), 0) << Dump(Events());
        // The main program.
        const Pd_ID main(1000, 0, 1, GUID_NULL);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(main, 0, 0, 0, endLine, endColumn, CString(text.c_str())), 0);
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << Dump(Events());
    }
}

// What a compile pass keeps of the servers' answers holds only for the controller type it
// started with: a type chosen after one Compile All (between two passes, or with the pass
// still running) bounds the next compile by the new type's own timers.
TEST_F(ExecOperandRoad, ACompileAllAfterTheControllerTypeChangedChecksTheNewType)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    for (const bool inOnePass : {false, true})
    {
        SCOPED_TRACE(inOnePass ? "the type changed inside one pass" : "the type changed between passes");
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3P"), CString("02.01")), 0);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        // T200 is one of the 256 timers of the larger controller; the smallest has 128.
        Pd_ID unit;
        ASSERT_EQ(Compile("LD I0.0\r\nTON T200, 100", unit), 0) << Dump(Events());
        std::optional<POU_CompilePass> outer;
        if (inOnePass)
            outer.emplace();
        const auto compileAll = []
        {
            LOG_ClearEvents();
            unsigned short errors = 0xFFFF;
            unsigned short size = 0;
            EXPECT_EQ(POU_CompilePous(errors, size, 0), 0);
            return errors;
        };
        EXPECT_EQ(compileAll(), 0) << Dump(Events());
        ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU K0"), CString("01.00")), 0);
        EXPECT_EQ(compileAll(), 1) << Dump(Events());
        const std::vector<Logged> events = Events();
        ASSERT_EQ(events.size(), 1u) << Dump(events);
        // Past the controller's timers (not a timer number of another kind).
        EXPECT_EQ(events[0].status, 0xA0000AE0u) << Dump(events);
        EXPECT_EQ(events[0].line, 1u) << Dump(events);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3P"), CString("02.01")), 0);
        EXPECT_EQ(compileAll(), 0) << Dump(Events());
    }
}

} // namespace
