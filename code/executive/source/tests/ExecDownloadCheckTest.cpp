// What blocks a download, found before anything goes to the controller and named so that the
// user can act on it, and the data block's initial values of every kind on their way to the
// controller and back: the program's own start-up, a controller at the far end of a
// pseudo-terminal, and the up/down dialog's steps as the road tests take them.
#include <testing/ExecPlcRoadTransfer.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ExecgateInterfaces/DialogOptions.h>
#include <ExecgateInterfaces/DialogRecords.h>

#include <BrightPeer/CBrightPeer.h>
#include <Datawarden/updown/PdUpDownState.h>
#include <Eventkeep/Eventkeep.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include "ExecInstall.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr Pd_IDType kMain = 1000;
constexpr Pd_IDType kSymbolTable = 3000;
constexpr Pd_IDType kDataPage = 5000;
constexpr LANGUAGE kStl = PD_LANG_STL;
constexpr LANGUAGE kLad = PD_LANG_LAD;
constexpr LANGUAGE kFbd = PD_LANG_FBD;
using exectest::InstallAccessPoint;
using exectest::InstallServers;
using exectest::kAccessPoint;

struct Logged
{
    DWORD status = 0;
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
        events.push_back({static_cast<DWORD>(path.status), text});
    }
    return events;
}

std::string Dump(const std::vector<Logged>& events)
{
    std::ostringstream all;
    for (const Logged& e : events)
        all << e.text << " [0x" << std::hex << e.status << "]\n";
    return all.str();
}

UDMGR_DATA& State()
{
    void* pRecord = nullptr;
    EXPECT_EQ(PRJ_GetUDMStateStruct(&pRecord), 0);
    return *static_cast<UDMGR_DATA*>(pRecord);
}

class ExecDownloadCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Station.DevicePath().empty());
        ::setenv("ZEL_SERIAL_PORT_1", m_Station.DevicePath().c_str(), 1);
        m_Station.Configure(
            [](CSimController& plc)
            {
                std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
                plc.SetPDUSize(240);
            });
        m_Started = exectest::StartServers(m_Servers);
    }
    void TearDown() override
    {
        exectest::StopServers();
        ::unsetenv("ZEL_SERIAL_PORT_1");
    }

    static void Type(const Pd_ID& document, const char* text)
    {
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(document, 0, 0, 0, endLine, endColumn, CString(text)), 0) << text;
    }

    // A look at the controller in step with the station's thread.
    std::vector<BYTE> Block(char type, WORD number)
    {
        std::vector<BYTE> block;
        m_Station.Configure([&](CSimController& plc) { block = plc.Block(type, number, 'A'); });
        return block;
    }

    zeltest::ScopedRegistry m_Registry;
    CBrightPeer m_Station;
    long m_Started = -1;
    PdComServerStatus m_Servers;
};

// A use of a symbol that no table holds (the symbol deleted after the networks were
// written), in each language: the compile counts it as an error that names the unit, the
// network and the symbol (the download dialog compiles first and stops at such an error).
TEST_F(ExecDownloadCheck, AUseOfASymbolNoTableHoldsIsACompileError)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    for (const LANGUAGE language : {kLad, kFbd, kStl})
    {
        SCOPED_TRACE(static_cast<int>(language));
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        Pd_ID table;
        ASSERT_EQ(TAB_GetId(kSymbolTable, 0, table), 0);
        ASSERT_EQ(SYM_SetName(table, 0, "Motor"), 0);
        ASSERT_EQ(SYM_SetValue(table, 0, "Q0.0"), 0);
        const Pd_ID main(kMain, 0, 1, GUID_NULL);
        Type(main, "LD I0.0\r\n= Motor\r\n");
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
        ASSERT_EQ(errors, 0) << Dump(Events());
        if (language != kStl)
        {
            ASSERT_EQ(PRJ_SetLanguage(language), 0);
            ASSERT_EQ(POU_ReverseCompilePou(main), 0);
        }
        ASSERT_EQ(SYM_DeleteRow(table, 0, 1), 0);
        LOG_ClearEvents();
        ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
        EXPECT_EQ(errors, 1) << Dump(Events());
        std::vector<Logged> events = Events();
        ASSERT_EQ(events.size(), 1u) << Dump(events);
        EXPECT_EQ(events[0].status, 0xA00007D7u);
        EXPECT_NE(events[0].text.find("Network 1"), std::string::npos) << events[0].text;
        EXPECT_NE(events[0].text.find("MAIN uses the symbol \"Motor\""), std::string::npos) << events[0].text;

        // Compiled again as it is, the error stays: a download, which compiles what changed
        // since the last compile without errors, stops there.
        int needs = 0;
        ASSERT_EQ(PRJ_NeedsCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), 1, needs), 0);
        EXPECT_NE(needs, 0);
    }
}

// A project for another CPU than the controller's: a string in the data block leaves the
// download as it is without one (the project for CPU M1 goes to the CPU M4X with the note
// that names both types), instead of failing in the data block's assembly with a system
// block message.
TEST_F(ExecDownloadCheck, AStringInTheDataBlockKeepsTheTypeMismatchNote)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    for (const char* line : {"VB0 1\r\n", "VB60 \"BOTTLE\"\r\n"})
    {
        SCOPED_TRACE(line);
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M1", "01.10"), 0);
        const Pd_ID page(kDataPage, 0, 1, GUID_NULL);
        Type(page, line);
        UDMGR_DATA& state = State();
        roadtest::Request(&state, false);
        PRJ_SetUDMState(roadtest::kStateInit);
        EXPECT_TRUE(roadtest::AllClear(&state)) << std::hex << roadtest::Error(&state);
        EXPECT_EQ(state.m_sNotes.bTypeMismatchNote, 1);
        EXPECT_EQ(state.m_sConditions.hrError, 0) << std::hex << state.m_sConditions.hrError;
        roadtest::LeaveOutCartridge(&state);
        EXPECT_EQ(PRJ_SetUDMState(roadtest::kStateCompile), 0);
        EXPECT_EQ(state.m_sConditions.hrError, 0) << std::hex << state.m_sConditions.hrError;
        EXPECT_FALSE(Block('A', 1).empty());
        unsigned short project = 0;
        ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
        ASSERT_EQ(PRJ_Close(project), 0);
    }
}

// Every kind of initial value the data block takes goes to the controller, lies in its V
// memory as the line says, and comes back in an upload that compares equal.
TEST_F(ExecDownloadCheck, EveryKindOfInitialValueGoesToTheControllerAndBack)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    struct Value
    {
        const char* line;
        std::size_t offset;
        std::vector<BYTE> bytes;
    };
    const std::vector<Value> values = {
        {"VB0 5", 0, {5}},
        {"VB1 16#A5", 1, {0xA5}},
        {"VB2 -3", 2, {0xFD}},
        {"VB3 2#101", 3, {5}},
        {"VW4 1000", 4, {0x03, 0xE8}},
        {"VW6 -2", 6, {0xFF, 0xFE}},
        {"VW8 16#1234", 8, {0x12, 0x34}},
        {"VD10 100000", 10, {0x00, 0x01, 0x86, 0xA0}},
        {"VD14 -1", 14, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"VD18 16#DEADBEEF", 18, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"VD22 1.5", 22, {0x3F, 0xC0, 0x00, 0x00}},
        {"VD26 -2.25", 26, {0xC0, 0x10, 0x00, 0x00}},
        {"VB30 'AB'", 30, {'A', 'B'}},
        {"VB40 \"BOTTLE\"", 40, {6, 'B', 'O', 'T', 'T', 'L', 'E'}},
        {"VB50 1, 2, 3", 50, {1, 2, 3}},
        {"VW54 10, -20", 54, {0x00, 0x0A, 0xFF, 0xEC}},
        {"VD60 7, -7", 60, {0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xF9}},
        {"VD68 0.5, -0.5", 68, {0x3F, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x00}},
    };
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const Pd_ID page(kDataPage, 0, 1, GUID_NULL);
    std::string text;
    for (const Value& v : values)
        text += std::string(v.line) + "\r\n";
    Type(page, text.c_str());
    unsigned short size = 0;
    unsigned short errors = 0xFFFF;
    ASSERT_EQ(DB_Compile(page, &size, &errors), 0);
    ASSERT_EQ(errors, 0) << Dump(Events());
    ASSERT_EQ(roadtest::Transfer(false), 0) << std::hex << State().m_sConditions.hrError << "\n" << Dump(Events());
    std::vector<BYTE> memory;
    m_Station.Configure([&](CSimController& plc) { memory = plc.Area(0x84); });
    for (const Value& v : values)
    {
        SCOPED_TRACE(v.line);
        ASSERT_GE(memory.size(), v.offset + v.bytes.size());
        EXPECT_EQ(std::vector<BYTE>(memory.begin() + static_cast<std::ptrdiff_t>(v.offset),
                                    memory.begin() + static_cast<std::ptrdiff_t>(v.offset + v.bytes.size())),
                  v.bytes);
    }
    // Up into a new project: the lines come back, and the controller holds what it holds.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(roadtest::Transfer(true), 0) << Dump(Events());
    COMPARE_DLG_OPTIONS options;
    options.bRecipes = options.bDataLogs = 0;
    COMPARE_RESULTS results;
    ASSERT_EQ(PRJ_ExecuteCompare(options, &results, 0, 0), 0);
    std::string differences;
    for (int i = 0; i < results.aDataBlock.GetSize(); ++i)
        differences += std::string(results.aDataBlock[i].Str()) + "\n";
    EXPECT_EQ(differences, "");
    int count = 0;
    ASSERT_EQ(TXT_GetLineCount(page, 0, count), 0);
    std::string uploaded;
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        ASSERT_EQ(TXT_GetLines(page, 0, i, line), 0);
        uploaded += std::string(static_cast<CString>(line).Str()) + "\n";
    }
    for (const Value& v : values)
    {
        const std::string address = std::string(v.line).substr(0, std::string(v.line).find(' '));
        EXPECT_NE(uploaded.find(address), std::string::npos) << v.line << "\n" << uploaded;
    }
}

} // namespace
