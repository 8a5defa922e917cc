// The road a user walks, driven only through the executive functions and the program's own
// start-up, as the main program links them: a project with statement-list, ladder and
// function-block networks and a data page is made, compiled, saved and opened again,
// downloaded over the PC/Tarvic cable to a controller at the far end of a pseudo-terminal (the
// intelligent cable, which the access point tries first), run with chart status, a forced
// value and program status, stopped, uploaded into a new project and downloaded again. A PID
// loop stored as its wizard stores it travels with the program.
#include <testing/ExecPlcRoadTransfer.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <Eventkeep/Eventkeep.h>
#include <Stashcheck/PdServiceTypes.h>
#include <Ifaceset/object/EXString.h>
#include <BrightPeer/CBrightPeer.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/project/ZelWindowPoster.h>
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecSys.h>

#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include "ExecInstall.h"
#include "ExecWizKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
constexpr Pd_IDType kMain = 1000;
constexpr Pd_IDType kSubroutine = 1001;
constexpr Pd_IDType kDataPage = 5000;
constexpr Pd_IDType kChart = 4002;
const HWND kMainWindow = reinterpret_cast<HWND>(0x100);
const HWND kChartView = reinterpret_cast<HWND>(0x400);
const HWND kStlView = reinterpret_cast<HWND>(0x800);
constexpr LANGUAGE kStl = PD_LANG_STL;
constexpr LANGUAGE kLad = PD_LANG_LAD;
constexpr LANGUAGE kFbd = PD_LANG_FBD;
using exectest::InstallAccessPoint;
using exectest::InstallServers;
using exectest::kAccessPoint;

std::vector<std::string> StlLines(const Pd_ID& unit, unsigned short network)
{
    std::vector<std::string> lines;
    int count = 0;
    EXPECT_EQ(TXT_GetLineCount(unit, network, count), 0);
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        EXPECT_EQ(TXT_GetLines(unit, network, i, line), 0);
        std::string text = static_cast<CString>(line).Str();
        std::string words;
        for (const char c : text)
        {
            const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
            if (blank && (words.empty() || words.back() == ' '))
                continue;
            words += blank ? ' ' : c;
        }
        while (!words.empty() && words.back() == ' ')
            words.pop_back();
        if (!words.empty())
            lines.push_back(words);
    }
    return lines;
}

// Each row of a unit's local table as "name kind type".
std::vector<std::string> Locals(const Pd_ID& unit)
{
    std::vector<std::string> rows;
    unsigned short count = 0;
    EXPECT_EQ(VAR_GetNumberRows(unit, count), 0);
    for (unsigned short i = 0; i < count; ++i)
    {
        VAR_ELEMENT row;
        EXPECT_EQ(VAR_GetRow(unit, i, row), 0);
        rows.push_back(std::string(row.strName.Str()) + " " + row.strVarType.Str() + " " + row.strDataType.Str());
    }
    return rows;
}

// The program's windows as far as the status workers see them: what was posted to whom.
class RoadPoster final : public IZelWindowPoster
{
public:
    BOOL Post(HWND hWnd, UINT message, WPARAM, LPARAM) override { return Record(hWnd, message); }
    BOOL PostSingle(HWND hWnd, UINT message, WPARAM, LPARAM) override { return Record(hWnd, message); }
    // Waits (at most two minutes: far above what the slowest machine takes) for a message to
    // the window.
    bool WaitFor(HWND hWnd, UINT message)
    {
        std::unique_lock lock(m_Lock);
        return m_Changed.wait_for(lock, std::chrono::minutes(2), [&] { return m_Posts.count({hWnd, message}) > 0; });
    }
    int Count(HWND hWnd, UINT message)
    {
        std::lock_guard guard(m_Lock);
        return static_cast<int>(m_Posts.count({hWnd, message}));
    }

private:
    BOOL Record(HWND hWnd, UINT message)
    {
        std::lock_guard guard(m_Lock);
        m_Posts.insert({hWnd, message});
        m_Changed.notify_all();
        return TRUE;
    }
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::multiset<std::pair<HWND, UINT>> m_Posts;
};

// The current text of a chart row once the chart view has taken the status in.
std::string ChartValue(const Pd_ID& chart, unsigned short row)
{
    CHT_StoreStatus();
    CHT_SetViewReady(1);
    CHT_ELEMENT element;
    EXPECT_EQ(CHT_GetRow(chart, row, element, CHT_REFRESH_NO_TREND), 0);
    return element.currentText.Str();
}

template <class F> bool Eventually(F condition)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The language of a unit's first network.
int NetworkLanguage(const Pd_ID& unit)
{
    const PdPou* pPou = g_pProject != nullptr ? g_pProject->GetPou(unit) : nullptr;
    const PdNetwork* pNetwork = pPou != nullptr && pPou->GetNumNetworks() > 0 ? pPou->GetNetwork(0) : nullptr;
    return pNetwork != nullptr ? pNetwork->GetLanguage() : -1;
}

std::vector<std::string> Lines(const CStringArray& texts)
{
    std::vector<std::string> lines;
    for (int i = 0; i < texts.GetSize(); ++i)
        lines.push_back(texts[i].Str());
    return lines;
}

class ExecPlcRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LOG_ClearEvents();
        m_Dir = std::filesystem::temp_directory_path() / ("zel-road-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Dir);
        ASSERT_FALSE(m_Station.DevicePath().empty());
        ::setenv("ZEL_SERIAL_PORT_1", m_Station.DevicePath().c_str(), 1);
        m_Station.Configure(
            [](CSimController& plc)
            {
                std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
                plc.SetPDUSize(240);
            });
        InstallAccessPoint();
        InstallServers();
        // The program's start-up (SYS_CreateCOMServers), with the status of each server.
        m_Started = PdCreateCOMServers(CString(kAccessPoint), CString(), &m_Servers);
    }
    void TearDown() override
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        SYS_ReleaseCOMServers();
        ::unsetenv("ZEL_SERIAL_PORT_1");
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
        LOG_ClearEvents();
    }

    static long Transfer(bool bUpload, bool bCartridge = false) { return roadtest::Transfer(bUpload, bCartridge); }

    std::string Path(const char* file) const { return (m_Dir / file).string(); }

    // A look at the controller in step with the station's thread.
    std::vector<BYTE> Block(char type, WORD number)
    {
        std::vector<BYTE> block;
        m_Station.Configure([&](CSimController& plc) { block = plc.Block(type, number, 'A'); });
        return block;
    }
    size_t ForcedCount()
    {
        size_t count = 0;
        m_Station.Configure([&](CSimController& plc) { count = plc.ForcedCount(); });
        return count;
    }

    zeltest::ScopedRegistry m_Registry;
    CBrightPeer m_Station;
    std::filesystem::path m_Dir;
    long m_Started = -1;
    PdComServerStatus m_Servers;
};

TEST_F(ExecPlcRoad, ProjectGoesToTheControllerAndComesBackTheSame)
{
    ASSERT_EQ(m_Started, 0);
    ASSERT_NE(g_pIComm, nullptr) << std::hex << m_Servers.m_hrHost << " " << m_Servers.m_hrComm;

    // A new project in statement list with a subroutine that has a local variable; its main
    // program is then shown in ladder and a second subroutine in function blocks.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_NE(g_pProject->GetSigServer(), nullptr);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    // The controller type, as the type dialog sets it.
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const Pd_ID main(kMain, 0, 1, GUID_NULL);
    unsigned short subroutines = 0;
    ASSERT_EQ(TAB_GetCount(kSubroutine, subroutines), 0);
    Pd_ID sub;
    ASSERT_EQ(TAB_Insert(kSubroutine, sub), 0);
    ++subroutines;
    // The subroutine's local table as the editor shows it: EN and an open row of each kind.
    std::vector<std::string> locals = Locals(sub);
    ASSERT_GE(locals.size(), 4u);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(main, 0, 0, 0, endLine, endColumn, "LD SM0.0\r\n= Q0.0"), 0);
    ASSERT_EQ(TXT_InsBlock(sub, 0, 0, 0, endLine, endColumn, "LD I0.0\r\nO I0.1\r\n= Q0.1"), 0);
    // A second subroutine; the main program shown in ladder, the second subroutine in
    // function blocks, as their editors convert them.
    Pd_ID boxes;
    ASSERT_EQ(TAB_Insert(kSubroutine, boxes), 0);
    ++subroutines;
    ASSERT_EQ(TXT_InsBlock(boxes, 0, 0, 0, endLine, endColumn, "LD I0.2\r\nA I0.3\r\n= Q0.2"), 0);
    // A data page with comments of its own.
    const Pd_ID page(kDataPage, 0, 1, GUID_NULL);
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn,
                           "// Set points of the line\r\nVB0 5 // the first\r\nVW2 1000, 2000\r\n"),
              0);
    const std::vector<std::string> pageLines = StlLines(page, 0);
    ASSERT_GE(pageLines.size(), 3u);
    // A PID loop as its window stores it, with the names the system suggests and its table at
    // VB100, clear of the page's bytes, as typed on the window's memory page; its
    // initialisation routine joins the subroutines.
    EXPIDWizardConfiguration loop;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&loop, 0), 0);
    loop.SetStartingAddress(100);
    ASSERT_EQ(WIZ_StorePIDWizardConfig(loop), 0);
    EXPIDWizardConfiguration storedLoop;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&storedLoop, 0), 0);
    const std::vector<BYTE> loopForm = wizkinds::StoredForm(storedLoop);
    ASSERT_EQ(TAB_GetCount(kSubroutine, subroutines), 0);
    Pd_ID loopInit;
    ASSERT_EQ(TAB_GetId(kSubroutine, static_cast<unsigned short>(subroutines - 1), loopInit), 0);
    // Its parameters (its temporaries live in local memory only, not in the controller).
    const auto parameters = [](const Pd_ID& unit)
    {
        std::vector<std::string> rows;
        for (const std::string& row : Locals(unit))
            if (row.find(" TEMP") == std::string::npos)
                rows.push_back(row);
        return rows;
    };
    const std::vector<std::string> loopParameters = parameters(loopInit);
    ASSERT_NE(std::find(loopParameters.begin(), loopParameters.end(), "Output OUT INT"), loopParameters.end());
    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    ASSERT_EQ(errors, 0);
    ASSERT_EQ(PRJ_SetLanguage(kLad), 0);
    ASSERT_EQ(POU_ReverseCompilePou(main), 0);
    ASSERT_EQ(PRJ_SetLanguage(kFbd), 0);
    ASSERT_EQ(POU_ReverseCompilePou(boxes), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(NetworkLanguage(main), kLad);
    ASSERT_EQ(NetworkLanguage(boxes), kFbd);
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    ASSERT_EQ(errors, 0);

    // Saved, closed and opened again.
    const std::string file = Path("Road.pdp");
    ASSERT_EQ(PRJ_SaveAs(file.c_str()), 0);
    unsigned short project = 0;
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    ASSERT_EQ(PRJ_Close(project), 0);
    ASSERT_EQ(PRJ_Open(CString(file.c_str()), "", "", &project), 0);
    ASSERT_NE(g_pProject->GetSigServer(), nullptr);
    EXPECT_NE(g_pProject->GetCommRemoteAddress().m_eNetworkType, 0);
    EXPECT_EQ(std::vector<int>({NetworkLanguage(main), NetworkLanguage(boxes), NetworkLanguage(sub)}),
              std::vector<int>({kLad, kFbd, kStl}));

    // Into the controller, RUN and STOP.
    ASSERT_EQ(Transfer(false), 0);
    const std::vector<BYTE> program = Block('8', 1);
    const std::vector<BYTE> data = Block('A', 1);
    ASSERT_FALSE(program.empty());
    ASSERT_EQ(COM_SetOpMode(1), 0);
    unsigned short mode = 0;
    ASSERT_EQ(COM_GetOpMode(&mode), 0);
    EXPECT_EQ(mode, 1);

    // Chart status while it runs: a word the program does not touch, and a byte forced.
    RoadPoster poster;
    ZelSetWindowPoster(&poster);
    ASSERT_EQ(SYS_SetMainWindowHandle(kMainWindow), 0);
    m_Station.Configure(
        [](CSimController& controller)
        {
            auto& v = controller.Area(0x84);
            if (v.size() < 64)
                v.resize(64);
            v[10] = 0x12;
            v[11] = 0x34;
        });
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(kChart, 0, chart), 0);
    ASSERT_EQ(CHT_InsertRow(chart, 0, 2), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VW10"), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 1, "VB30"), 0);
    ASSERT_EQ(CHT_StatusOn(kChartView, chart, 0, 1), 0);
    EXPECT_TRUE(poster.WaitFor(kChartView, WM_STATUS_REFRESH));
    EXPECT_TRUE(Eventually([&] { return ChartValue(chart, 0) == "+4660"; })) << ChartValue(chart, 0);
    EXPECT_EQ(ChartValue(chart, 0), "+4660");
    ASSERT_EQ(CHT_ForceOperand(chart, 1, "153"), 0);
    EXPECT_TRUE(Eventually([&] { return ChartValue(chart, 1) == "153"; })) << ChartValue(chart, 1);
    EXPECT_EQ(ForcedCount(), 1u);
    // Unforce on the forced row alone (not Unforce All) takes the force away.
    ASSERT_EQ(CHT_Unforce(chart, 1), 0);
    EXPECT_EQ(ForcedCount(), 0u);
    ASSERT_EQ(CHT_StatusOff(kChartView), 0);

    // Program status of the subroutine's statement list: it starts on the compiled program the
    // controller holds and refreshes the view; the operand under a status column is the
    // line's operand, and a column past the line's operands holds none.
    STAT_RECTANGLE region;
    region.nFirstNetwork = 0;
    region.nFirstLine = 0;
    region.nLastNetwork = 0;
    region.nLastLine = 2;
    SYSTEMTIME projectTime{};
    SYSTEMTIME controllerTime{};
    // The controller's execution status of the three lines, one record each: a length byte, two
    // status bytes (scanned 0x80, power flow 0x40, top of stack 0x01) and the operand's byte.
    // The contact passes power, the second contact does not, and the coil's stack top is set.
    m_Station.Configure(
        [](CSimController& controller) {
            controller.SetExecutionStatus({0x03, 0xC1, 0x00, 0x01, 0x03, 0x80, 0x00, 0x00, 0x03, 0x81, 0x00, 0x01});
        });
    ASSERT_EQ(POU_StatusOn(kStlView, sub, region, projectTime, controllerTime, 1, 0), 0);
    EXPECT_TRUE(poster.WaitFor(kStlView, WM_STATUS_REFRESH));
    const struct
    {
        int line;
        int column;
        const char* address;
    } columns[] = {{0, 1, "I0.0"}, {1, 1, "I0.1"}, {2, 1, "Q0.1"}, {1, 2, ""}, {1, 0, ""}};
    POU_ColorStatus();
    POU_SetViewReady(1);
    for (const auto& c : columns)
    {
        OPERAND_ELEMENT operand;
        EXPECT_EQ(TXT_GetOperand(sub, 0, c.line, c.column, operand), 0) << c.line << " " << c.column;
        EXPECT_EQ(std::string(operand.address.Str()), c.address) << c.line << " " << c.column;
    }
    // Each line shows the status the controller gathered for it: contacts their power flow,
    // the coil its stack top.
    const std::vector<std::string> shown = {"ON", "OFF", "ON"};
    auto lineValues = [&]
    {
        POU_ColorStatus();
        std::vector<std::string> values;
        for (int line = 0; line < 3; ++line)
        {
            OPERAND_ELEMENT operand;
            values.push_back(TXT_GetOperand(sub, 0, line, 1, operand) == 0 ? operand.value.Str() : "?");
        }
        return values;
    };
    EXPECT_TRUE(Eventually([&] { return lineValues() == shown; }));
    EXPECT_EQ(lineValues(), shown);
    ASSERT_EQ(POU_StatusOff(), 0);
    ZelSetWindowPoster(nullptr);
    EXPECT_EQ(poster.Count(kMainWindow, WM_STATUS_ERROR) + poster.Count(kChartView, WM_STATUS_ERROR) +
                  poster.Count(kStlView, WM_STATUS_ERROR),
              0);

    ASSERT_EQ(COM_SetOpMode(0), 0);

    // Up into a new project: the same units with their text and locals.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_NE(g_pProject->GetSigServer(), nullptr);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(Transfer(true), 0);
    unsigned short uploadedSubroutines = 0;
    ASSERT_EQ(TAB_GetCount(kSubroutine, uploadedSubroutines), 0);
    EXPECT_EQ(uploadedSubroutines, subroutines);
    EXPECT_EQ(StlLines(sub, 0), (std::vector<std::string>{"LD I0.0", "O I0.1", "= Q0.1"}));
    EXPECT_EQ(Locals(sub), locals);
    // Every unit in the editor's language, whatever language it was written in.
    EXPECT_EQ(StlLines(boxes, 0), (std::vector<std::string>{"LD I0.2", "A I0.3", "= Q0.2"}));
    EXPECT_EQ(StlLines(main, 0), (std::vector<std::string>{"LD SM0.0", "= Q0.0"}));
    EXPECT_EQ(std::vector<int>({NetworkLanguage(main), NetworkLanguage(boxes), NetworkLanguage(sub)}),
              std::vector<int>({kStl, kStl, kStl}));
    // The data page's values come back; its comments never went into the controller.
    EXPECT_EQ(StlLines(page, 0), (std::vector<std::string>{"VB0 5", "VW2 1000, 2000"}));
    // The loop's routine comes back with its parameters, each in its own kind's rows.
    EXPECT_EQ(parameters(loopInit), loopParameters);
    // The loop comes back from the program block as it was stored.
    EXPIDWizardConfiguration uploadedLoop;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&uploadedLoop, 0), 0);
    EXPECT_TRUE(uploadedLoop.IsExistingConfig());
    EXPECT_TRUE(wizkinds::StoredForm(uploadedLoop) == loopForm)
        << wizkinds::FirstDifference(wizkinds::StoredForm(uploadedLoop), loopForm);

    // The controller holds what the new project holds, and gets the same bytes again.
    COMPARE_DLG_OPTIONS options;
    options.bRecipes = options.bDataLogs = 0;
    COMPARE_RESULTS results;
    ASSERT_EQ(PRJ_ExecuteCompare(options, &results, 0, 0), 0);
    // The program block needs no comparison: the controller holds this project's compilation.
    CString sameCompilation;
    sameCompilation.LoadString(12095);
    EXPECT_EQ(Lines(results.aProgramBlock), std::vector<std::string>{sameCompilation.Str()});
    EXPECT_EQ(Lines(results.aDataBlock), std::vector<std::string>{});
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('8', 1), program);
    EXPECT_EQ(Block('A', 1), data);
}

// Every wizard kind in one project, each stored as its window stores it with the names the
// system suggests: the project compiles, goes to the controller with its cartridge blocks, and
// an upload into a new project gives every configuration back byte for byte (recipe and data
// log from their cartridge blocks, the others from the program block).
TEST_F(ExecPlcRoad, EveryWizardConfigurationGoesToTheControllerAndComesBack)
{
    ASSERT_EQ(m_Started, 0);
    ASSERT_NE(g_pIComm, nullptr);
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const wizkinds::ProjectItems users = wizkinds::Items();
    wizkinds::StoredKinds kinds;
    wizkinds::StoreEveryKind(kinds);
    if (HasFatalFailure())
        return;
    const int configs = g_pProject->GetWizardListPointer()->GetSize();
    ASSERT_EQ(configs, static_cast<int>(wizkinds::Kinds().size()));
    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    ASSERT_EQ(errors, 0);

    // The memory cartridge against the project: before the download the controller has no
    // recipe and no data log, after the upload it has the same, and once the project has
    // deleted its own the controller's are named.
    const auto compareCartridge = []
    {
        COMPARE_DLG_OPTIONS options;
        options.bProgram = options.bData = options.bSystem = 0;
        COMPARE_RESULTS results;
        EXPECT_EQ(PRJ_ExecuteCompare(options, &results, 0, 0), 0);
        return std::make_pair(Lines(results.aRecipes), Lines(results.aDataLogs));
    };
    using LinePair = std::pair<std::vector<std::string>, std::vector<std::string>>;
    const auto formatted = [](int id)
    {
        CString text;
        text.Format(EXString(id), 0);
        return std::vector<std::string>{text.Str()};
    };
    EXPECT_EQ(compareCartridge(), (LinePair{formatted(12125), formatted(12128)}));

    ASSERT_EQ(Transfer(false, true), 0);
    ASSERT_FALSE(Block('8', 1).empty());

    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(g_pProject->GetWizardListPointer()->GetSize(), 0);
    ASSERT_EQ(Transfer(true, true), 0);
    EXPECT_EQ(g_pProject->GetWizardListPointer()->GetSize(), configs);
    for (std::size_t i = 0; i < wizkinds::Kinds().size(); ++i)
    {
        const wizkinds::Kind& kind = wizkinds::Kinds()[i];
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<PdWizardConfiguration> back = kind.make();
        ASSERT_EQ(kind.read(*back, kinds.keys[i]), 0);
        EXPECT_TRUE(wizkinds::StoredForm(*back) == kinds.forms[i])
            << wizkinds::FirstDifference(wizkinds::StoredForm(*back), kinds.forms[i]);
    }
    EXPECT_EQ(compareCartridge(), LinePair{});

    // In the uploaded project each configuration read back and stored again keeps its one
    // page and its routines (its symbol table, which the controller does not hold, is made
    // again); deleting them all leaves only what the user had.
    wizkinds::ProjectItems uploaded = wizkinds::Items();
    const auto withoutTables = [](wizkinds::ProjectItems items)
    {
        items.tables.clear();
        return items;
    };
    uploaded.tables.clear();
    for (std::size_t i = 0; i < wizkinds::Kinds().size(); ++i)
    {
        const wizkinds::Kind& kind = wizkinds::Kinds()[i];
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<PdWizardConfiguration> back = kind.make();
        ASSERT_EQ(kind.read(*back, kinds.keys[i]), 0);
        ASSERT_EQ(kind.store(*back), 0);
        EXPECT_EQ(withoutTables(wizkinds::Items()), uploaded);
    }
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    for (std::size_t i = 0; i < wizkinds::Kinds().size(); ++i)
    {
        const wizkinds::Kind& kind = wizkinds::Kinds()[i];
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<PdWizardConfiguration> back = kind.make();
        ASSERT_EQ(kind.read(*back, kinds.keys[i]), 0);
        ASSERT_EQ(wizkinds::Delete(kind, *back), 0);
    }
    EXPECT_EQ(wizkinds::Items(), users);
    EXPECT_EQ(compareCartridge(), (LinePair{formatted(12124), formatted(12127)}));
}

} // namespace
