// Program status in the main program against the simulated controller behind the
// PC/Tarvic cable: a one-network program is loaded and run, the user opens it in the ladder
// editor and switches program status on and off through the frame's commands; the contact
// whose input is on is drawn in the power-flow colour while status runs, and not otherwise.
// The status loop hands the view one round of data at a time, and a protected program unit
// takes its rounds without showing them.
#include <shelltest/SimStationFixture.h>

#include "ExecPlcRoadRecord.h"

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <BrightPeer/CBrightPeer.h>
#include <PlcSim/CSimProgramDecode.h>
#include <Controls/PdColor.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <registry/Registry.h>
#include <ui/CDialog.h>
#include <ui/UiTypes.h>

#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using shelltest::SimStationFrame;

constexpr BYTE kSimAreaI = 129;
constexpr BYTE kSimAreaQ = 130;

class ProgramStatusSim : public SimStationFrame
{
protected:
    // One run of the load dialog's steps: the request, then the transfer.
    static long Download()
    {
        void* pRecord = nullptr;
        EXPECT_EQ(PRJ_GetUDMStateStruct(&pRecord), 0);
        if (pRecord == nullptr)
            return E_POINTER;
        roadtest::Request(pRecord, false);
        PRJ_SetUDMState(roadtest::kStateInit);
        EXPECT_TRUE(roadtest::AllClear(pRecord)) << std::hex << roadtest::Error(pRecord);
        roadtest::LeaveOutCartridge(pRecord);
        return PRJ_SetUDMState(roadtest::kStateCompile);
    }

    // The pixels of the editor's window drawn in the power-flow colour.
    int FlowPixels(const char* screenshot) { return ColourPixels(screenshot, PE_CLR_FLOW); }

    // The power-flow pixels of the editor's window right of the power rail and the wire stub
    // that leaves it (both are drawn in that colour whenever status runs): those of the
    // elements themselves and the wires between them.
    int FlowPixelsBesideRail(const char* screenshot)
    {
        QApplication::processEvents();
        CView* view = Frame().GetActiveView();
        if (view == nullptr || view->GetWidget() == nullptr)
            return -1;
        const QImage image = view->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shelltest::Screenshot(Window(), screenshot);
        const QRgb flow = ZelQColor(PdColor::GetColor(PE_CLR_FLOW)).rgb();
        int rail = -1;
        for (int x = 0; x < image.width() && rail < 0; ++x)
            for (int y = 0; y < image.height() && rail < 0; ++y)
                if (image.pixel(x, y) == flow)
                    rail = x;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = rail + 45; rail >= 0 && x < image.width(); ++x)
                count += image.pixel(x, y) == flow ? 1 : 0;
        return count;
    }

    // The pixels of the editor's window drawn in one of the editor's colours.
    int ColourPixels(const char* screenshot, int colour)
    {
        QApplication::processEvents();
        CView* view = Frame().GetActiveView();
        if (view == nullptr || view->GetWidget() == nullptr)
            return -1;
        const QImage image = view->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shelltest::Screenshot(Window(), screenshot);
        const QRgb flow = ZelQColor(PdColor::GetColor(colour)).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == flow ? 1 : 0;
        return count;
    }

    template <class F> static bool Eventually(F condition)
    {
        // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end)
        {
            QApplication::processEvents();
            if (condition())
                return true;
            QThread::msleep(10);
        }
        return condition();
    }

    // The main program written as the user does: one network in statement list, shown in
    // ladder as a contact and a coil; compiled, loaded into the controller and run.
    void LoadAndRunOneNetwork()
    {
        InstallCable("Plindora");
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_STREQ(PdGetAccessPoint().GetString(), "Plindora");
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        ChooseMenu(ID_PD_VIEW_STL);
        ASSERT_NE(dynamic_cast<PdPEView*>(Frame().GetActiveView()), nullptr);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, CString("LD I0.0\r\n= Q0.0\r\n")), 0);
        ChooseMenu(ID_PD_VIEW_LADDER);
        m_pView = dynamic_cast<PdPEView*>(Frame().GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        m_pView->GetWidget()->resize(900, 500);
        int valid = 0;
        ASSERT_EQ(POU_IsValidNet(m_main, 0, valid), 0);
        ASSERT_TRUE(valid) << "the network is a valid ladder network";
        // Compiled as the user does, through the frame's command: it also stamps the compile,
        // so that status finds the program it loaded unchanged whatever the clock shows by then
        // (switching the view to ladder above stamps the unit a moment after its last compile).
        ChooseMenu(ID_PD_PLC_COMPILE);
        ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
        int needs = 1;
        ASSERT_EQ(PRJ_NeedsCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), 1, needs), 0);
        ASSERT_EQ(needs, 0) << "the compile left the program needing another";
        ASSERT_EQ(Download(), 0);
        ASSERT_EQ(COM_SetOpMode(1), 0);
        // Input I0.0 is on: the contact passes power and the coil sets Q0.0.
        m_station.Configure(
            [](CSimController& plc)
            {
                plc.Area(kSimAreaI)[0] |= 1;
                plc.Area(kSimAreaQ)[0] |= 1;
            });
        // Plain program status: the power flow of the last scan, not the execution status.
        if (MenuAction(ID_PD_DEBUG_EXECUTION_STATUS)->isChecked())
            ChooseMenu(ID_PD_DEBUG_EXECUTION_STATUS);
        WatchStatusData();
    }

    // Every round of status data the active view is handed passes here first; while m_bHold
    // is set the view does not take it, so the status loop is still waiting for it.
    void WatchStatusData()
    {
        m_pView = dynamic_cast<PdEditorView*>(Frame().GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        m_pView->OnMessage(WM_PE_STATUS_DATA,
                           [this](WPARAM, LPARAM) -> LRESULT
                           {
                               ++m_nDeliveries;
                               if (!m_bHold)
                                   m_pView->OnStatusData();
                               return 0;
                           });
    }

    void TearDown() override
    {
        if (m_pView)
            m_pView->OnMessage(WM_PE_STATUS_DATA,
                               [view = m_pView](WPARAM, LPARAM) -> LRESULT
                               {
                                   view->OnStatusData();
                                   return 0;
                               });
        // A test that failed half way leaves no status running into the next.
        if (PdIsProgramStatusOn())
            POU_StatusOff();
        if (PdIsChartStatusOn())
            CHT_StatusOff(nullptr);
        COM_SetOpMode(0);
        ShellFrame::TearDown();
    }

    // The status reads the controller has answered since the journal was last cleared.
    int StatusReads()
    {
        int reads = 0;
        m_station.Configure(
            [&](CSimController& plc)
            {
                for (const std::string& job : plc.Journal())
                    reads += job == "04" ? 1 : 0;
            });
        return reads;
    }

    // Lets the program run for a while without a condition to wait for.
    static void RunFor(int milliseconds)
    {
        for (int i = 0; i < milliseconds / 10; ++i)
        {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    }

    const Pd_ID m_main{1000, 0, 1, GUID_NULL};
    PdEditorView* m_pView = nullptr;
    int m_nDeliveries = 0;
    bool m_bHold = false;
};

TEST_F(ProgramStatusSim, TheContactThatIsOnShowsPowerFlowWhileStatusRuns)
{
    LoadAndRunOneNetwork();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(FlowPixels("program_status_before"), 0);

    // The first round stays with the view untaken for a while: the loop goes on reading the
    // controller but hands the view nothing more until it has taken that round.
    m_bHold = true;
    m_station.Configure([](CSimController& plc) { plc.ClearJournal(); });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn());
    ASSERT_TRUE(Eventually([&] { return m_nDeliveries >= 1; })) << "no status data came";
    const int readsBefore = StatusReads();
    EXPECT_GT(readsBefore, 0) << "no status request reached the controller";
    RunFor(600);
    EXPECT_EQ(m_nDeliveries, 1) << "a second round came before the view had taken the first";
    EXPECT_EQ(FlowPixels("program_status_held"), 0) << "a round the view has not taken is not shown";

    // Taken: the rounds come again and the contact is drawn with power flowing.
    m_bHold = false;
    m_pView->OnStatusData();
    EXPECT_TRUE(Eventually([&] { return m_nDeliveries >= 3; })) << m_nDeliveries;
    EXPECT_GT(StatusReads(), readsBefore);
    EXPECT_TRUE(Eventually([&] { return FlowPixels("program_status_on") > 20; }));

    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
    EXPECT_TRUE(Eventually([&] { return FlowPixels("program_status_off") == 0; }));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
}

// A program unit protected against reading takes every round of status data, so the loop
// goes on, but shows none of it.
TEST_F(ProgramStatusSim, AProtectedUnitTakesTheStatusDataButShowsNothing)
{
    LoadAndRunOneNetwork();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(TAB_SetDisplayProtection(m_main, "abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
    // The editor's tabs are made again for the unit as it now stands.
    PdRefreshEditorTabs(1004, 0);
    Frame().RefreshAll(7);
    WatchStatusData();
    Pd_PROTECTION protection = 0;
    ASSERT_EQ(TAB_GetProtectionCategory(m_main, protection), 0);
    ASSERT_NE(protection & 0xF00, 0) << "the unit is read-protected";
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn());
    EXPECT_TRUE(Eventually([&] { return m_nDeliveries >= 3; })) << m_nDeliveries;
    EXPECT_EQ(FlowPixels("program_status_protected"), 0);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
}

} // namespace

namespace
{

// Program status against a controller that holds no program (nothing was downloaded): the
// user is told that the controller's program is not the project's, not that a block is missing.
TEST_F(ProgramStatusSim, WithoutADownloadStatusSaysTheControllerDiffers)
{
    InstallCable("Plindora");
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    ChooseMenu(ID_PD_VIEW_STL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, CString("LD I0.0\r\n= Q0.0\r\n")), 0);
    ChooseMenu(ID_PD_VIEW_LADDER);
    ChooseMenu(ID_PD_PLC_COMPILE);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    ASSERT_EQ(COM_SetOpMode(1), 0);
    bool asked = false;
    m_dialogs.push_back(
        [&](QWidget*)
        {
            asked = true;
            return IDCANCEL;
        });
    m_answers = {IDCANCEL, IDCANCEL};
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    std::string texts;
    for (const auto& box : m_boxes)
        texts += std::string(box.text.GetString()) + "\n";
    EXPECT_EQ(texts.find("does not exist"), std::string::npos) << texts;
    EXPECT_TRUE(asked || texts.find("not the same as the compiled project") != std::string::npos) << texts;
    EXPECT_FALSE(PdIsProgramStatusOn());
    m_dialogs.clear();
}

} // namespace

namespace
{

// A timer in program status: the controller runs the program it was given, the TON box's
// timer counts while its input is on, and the status shows the current value the controller
// returns, in ladder (the timer operand above the box) and in the statement list.
class TimerStatusSim : public ProgramStatusSim
{
protected:
    void LoadAndRunTimer(const char* program, UINT view, bool maximize = true, bool executionStatus = false,
                         const char* secondNetwork = nullptr)
    {
        InstallCable("Plindora");
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        m_station.Configure(
            [](CSimController& plc)
            {
                plc.RunProgram(
                    [](const std::vector<BYTE>& block)
                    {
                        std::string error;
                        auto decoded = PlcSimDecodeProgram(block, "", &error);
                        EXPECT_EQ(error, "");
                        return decoded;
                    });
            });
        ChooseMenu(ID_PD_VIEW_STL);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, CString(program)), 0);
        if (secondNetwork != nullptr)
        {
            ASSERT_EQ(TXT_InsBlock(m_main, 1, 0, 0, endLine, endColumn, CString(secondNetwork)), 0);
        }
        // Every line is an instruction of the mnemonics the program uses (the international ones
        // of a new installation): a line it cannot read compiles to an error, which the compile
        // writes to the output window only, and the download would leave its network out.
        unsigned short errors = 0;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
        ASSERT_EQ(errors, 0) << "the program compiles";
        if (view != ID_PD_VIEW_STL)
            ChooseMenu(view);
        ASSERT_TRUE(m_boxes.empty()) << "after the view switch: " << m_boxes.front().text.GetString();
        ChooseMenu(ID_PD_PLC_COMPILE);
        ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
        ASSERT_EQ(Download(), 0);
        ASSERT_EQ(COM_SetOpMode(1), 0);
        m_station.Configure([](CSimController& plc) { plc.Area(kSimAreaI)[0] |= 1; });
        if (MenuAction(ID_PD_DEBUG_EXECUTION_STATUS)->isChecked() != executionStatus)
            ChooseMenu(ID_PD_DEBUG_EXECUTION_STATUS);
        // Room for the network, as a user gives the editor for status.
        Window()->resize(1400, 900);
        if (QMdiSubWindow* active = maximize ? Frame().GetMdiArea()->activeSubWindow() : nullptr)
            active->showMaximized();
        WatchStatusData();
    }

    // The value text of the network's operand that names `address` (ladder and FBD grids).
    CString GridValue(const char* address)
    {
        for (BYTE row = 0; row < 16; ++row)
            for (BYTE column = 0; column < 16; ++column)
                for (BYTE region = 0; region < 4; ++region)
                {
                    GRID_OPERAND_LOCATION location;
                    location.cell.row = row;
                    location.cell.column = column;
                    location.region = region;
                    OPERAND_ELEMENT operand;
                    if (GRID_GetOperand(m_main, 0, location, operand) == 0 && operand.address == address)
                        return operand.value;
                }
        return CString("(no operand ") + address + ")";
    }

    // The value text of the statement list operand that names `address` on a line.
    CString StlValue(int line, const char* address)
    {
        for (int column = 0; column < 24; ++column)
        {
            OPERAND_ELEMENT operand;
            if (TXT_GetOperand(m_main, 0, line, column, operand) == 0 && operand.address == address)
                return operand.value;
        }
        return CString("(no operand ") + address + ")";
    }

    static int Number(const CString& text)
    {
        const std::string s = text.GetString();
        if (s.rfind("(no operand", 0) == 0)
            return -1;
        // A word of the logic and shift families shows in hexadecimal: 16#000C.
        if (const size_t hex = s.find("16#"); hex != std::string::npos)
            return static_cast<int>(std::strtol(s.c_str() + hex + 3, nullptr, 16));
        const size_t at = s.find_first_of("+-0123456789");
        return at == std::string::npos ? -1 : std::atoi(s.c_str() + at);
    }

    int ControllerValue(int timer)
    {
        int value = 0;
        m_station.Configure(
            [&](CSimController& plc) {
                value = CSimProgramScan::ElementValue(plc.Area(CSimProgramScan::kAreaTimer),
                                                      CSimProgramScan::kAreaTimer, timer);
            });
        return value;
    }

    // The value the status shows rises with the controller's.
    void ExpectRisingValue(const std::function<CString()>& shown, const char* what)
    {
        int first = -1;
        ASSERT_TRUE(Eventually([&] { return (first = Number(shown())) > 0; }))
            << what << ": " << shown().GetString() << " (the controller's T37: " << ControllerValue(37) << ", I0.0 "
            << GridValue("I0.0").GetString() << ")";
        EXPECT_LE(first, ControllerValue(37) + 1) << what;
        EXPECT_TRUE(Eventually([&] { return Number(shown()) > first; })) << what << ": " << shown().GetString();
    }
};

// One test per editor: a view switch stamps the unit, so each loads the program it compiled.
TEST_F(TimerStatusSim, LadderShowsTheTimerValue)
{
    LoadAndRunTimer("LD I0.0\r\nTON T37, 32000\r\n", ID_PD_VIEW_LADDER);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn());
    ExpectRisingValue([&] { return GridValue("T37"); }, "ladder");
    EXPECT_EQ(GridValue("I0.0"), CString("")) << "a bit shows as power flow, not as text";
    FlowPixels("timer_status_ladder");
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_EQ(GridValue("T37"), CString("")) << "status off: no value";
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
}

TEST_F(TimerStatusSim, StlShowsTheTimerValue)
{
    LoadAndRunTimer("LD I0.0\r\nTON T37, 32000\r\n", ID_PD_VIEW_STL, false);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn());
    ExpectRisingValue([&] { return StlValue(1, "T37"); }, "STL");
    FlowPixels("timer_status_stl");
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
}

// The statement list maximized, as a user gives it room: status runs without a message.
TEST_F(TimerStatusSim, StlMaximizedShowsTheTimerValue)
{
    LoadAndRunTimer("LD I0.0\r\nTON T37, 32000\r\n", ID_PD_VIEW_STL, true);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn());
    ExpectRisingValue([&] { return StlValue(1, "T37"); }, "STL maximized");
    RunFor(500);
    FlowPixels("timer_status_stl_maximized");
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.size() << " boxes, the first: " << m_boxes.front().text.GetString();
}

// The TON box in FBD with the input's contact on its enable pin: a valid network that
// compiles as it came from the statement list and shows the timer's value above the box.
TEST_F(TimerStatusSim, FbdShowsTheTimerValue)
{
    LoadAndRunTimer("LD I0.0\r\nTON T37, 32000\r\n", ID_PD_VIEW_FBD);
    if (HasFatalFailure())
        return;
    int valid = 0;
    ASSERT_EQ(POU_IsValidNet(m_main, 0, valid), 0);
    EXPECT_TRUE(valid) << "the timer's network is a valid FBD network";
    // The value is drawn before the timer's name above the box, in the literals' colour that
    // the preset beside its pin also has: status adds pixels of that colour and takes them
    // away again when it stops.
    const int before = ColourPixels("timer_status_fbd_before", PE_CLR_LITERALS);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn());
    ExpectRisingValue([&] { return GridValue("T37"); }, "FBD");
    EXPECT_TRUE(Eventually([&] { return ColourPixels("timer_status_fbd", PE_CLR_LITERALS) > before; }))
        << "the value above the box is drawn while status runs";
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_EQ(GridValue("T37"), CString("")) << "status off: no value";
    EXPECT_TRUE(Eventually([&] { return ColourPixels("timer_status_fbd_off", PE_CLR_LITERALS) <= before; }))
        << "the value above the box is shown while status runs, not after";
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
}

// A counter counts the rising edges of its input while status runs: the value above the box
// follows, in FBD and in ladder (a counter from the statement list is a counter box there too).
class CounterStatusSim : public TimerStatusSim
{
protected:
    void ExpectCounting(UINT view, const char* screenshot)
    {
        LoadAndRunTimer("LD I0.0\r\nLD I0.1\r\nCTU C5, 100\r\n", view);
        if (HasFatalFailure())
            return;
        int valid = 0;
        ASSERT_EQ(POU_IsValidNet(m_main, 0, valid), 0);
        EXPECT_TRUE(valid);
        ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        ASSERT_TRUE(PdIsProgramStatusOn());
        ASSERT_TRUE(Eventually([&] { return Number(GridValue("C5")) >= 1; })) << GridValue("C5").GetString();
        const int first = Number(GridValue("C5"));
        for (int edge = 0; edge < 3; ++edge)
        {
            m_station.Configure([](CSimController& plc) { plc.Area(kSimAreaI)[0] &= ~1; });
            RunFor(250);
            m_station.Configure([](CSimController& plc) { plc.Area(kSimAreaI)[0] |= 1; });
            RunFor(250);
        }
        EXPECT_TRUE(Eventually([&] { return Number(GridValue("C5")) >= first + 3; })) << GridValue("C5").GetString();
        RunFor(300);
        ColourPixels(screenshot, PE_CLR_LITERALS);
        ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        EXPECT_EQ(GridValue("C5"), CString("")) << "status off: no value";
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    }
};

TEST_F(CounterStatusSim, Fbd)
{
    ExpectCounting(ID_PD_VIEW_FBD, "counter_status_fbd");
}

TEST_F(CounterStatusSim, Ladder)
{
    ExpectCounting(ID_PD_VIEW_LADDER, "counter_status_ladder");
}

} // namespace

namespace
{

// Program status with the settings a new installation has: Use Execution Status ticked. The
// controller records the status of the program it runs (power flow, stack and operand values
// of each statement), and every editor shows it: the contact and coil of the input that is on
// in the power-flow colour (LAD, FBD), and the statements' values in the statement list.
struct DefaultStatusCase
{
    UINT view;
    const char* picture;
};

class DefaultStatusSim : public TimerStatusSim, public ::testing::WithParamInterface<DefaultStatusCase>
{
};

TEST_P(DefaultStatusSim, ShowsPowerFlowAndValues)
{
    const DefaultStatusCase& c = GetParam();
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", c.view, true, true, "LD I0.0\r\nTON T37, 32000\r\n");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(MenuAction(ID_PD_DEBUG_EXECUTION_STATUS)->isChecked()) << "the default is execution status";
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    EXPECT_TRUE(PdIsExecutionStatusOn());
    if (c.view == ID_PD_VIEW_STL)
    {
        // The bit operands show their values as the words do.
        EXPECT_TRUE(Eventually([&] { return StlValue(0, "I0.0") == CString("ON"); }))
            << StlValue(0, "I0.0").GetString();
        EXPECT_TRUE(Eventually([&] { return StlValue(1, "Q0.0") == CString("ON"); }))
            << StlValue(1, "Q0.0").GetString();
    }
    else
    {
        int valid = 0;
        ASSERT_EQ(POU_IsValidNet(m_main, 0, valid), 0);
        ASSERT_TRUE(valid);
        // Power flows through the contact and the coil, not only along the rail.
        EXPECT_TRUE(Eventually([&] { return FlowPixelsBesideRail(c.picture) > 50; })) << "no power flow shown";
    }
    RunFor(300);
    FlowPixels(c.picture);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
    if (c.view != ID_PD_VIEW_STL)
    {
        EXPECT_TRUE(Eventually([&] { return FlowPixels("default_status_off") == 0; }));
    }
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

INSTANTIATE_TEST_SUITE_P(Editors, DefaultStatusSim,
                         ::testing::Values(DefaultStatusCase{ID_PD_VIEW_LADDER, "default_status_ladder"},
                                           DefaultStatusCase{ID_PD_VIEW_FBD, "default_status_fbd"},
                                           DefaultStatusCase{ID_PD_VIEW_STL, "default_status_stl"}));

// A move and an addition in program status: the controller runs them (as the LAD and FBD
// compilers emit them too, with the boxes' ENO joined into the power flow), every editor shows
// the word the program computed, and the coil behind the boxes is on.
class ArithmeticStatusSim : public TimerStatusSim, public ::testing::WithParamInterface<UINT>
{
};

TEST_P(ArithmeticStatusSim, ShowsTheComputedWord)
{
    const UINT view = GetParam();
    LoadAndRunTimer("LD I0.0\r\nMOVW +7, VW0\r\n+I +5, VW0\r\n= Q0.1\r\n", view, true, true);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    // The word as LAD and the statement list show it (the FBD boxes' operands are not looked up
    // here: there the coil shows that both boxes ran).
    auto shown = [&] { return view == ID_PD_VIEW_STL ? StlValue(2, "VW0") : GridValue("VW0"); };
    if (view != ID_PD_VIEW_FBD)
        EXPECT_TRUE(Eventually([&] { return Number(shown()) == 12; })) << shown().GetString();
    else
        EXPECT_TRUE(Eventually([&] { return PdIsProgramStatusOn() && m_nDeliveries >= 3; }));
    bool on = false;
    int mode = -1;
    int fatal = -1;
    m_station.Configure(
        [&](CSimController& plc)
        {
            on = (plc.Area(kSimAreaQ)[0] & 0x02) != 0;
            mode = plc.OpModeLocked();
            fatal = plc.Area(3)[471];
        });
    EXPECT_TRUE(on) << "the coil behind the boxes is on; mode " << mode << ", fatal error " << fatal;
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

INSTANTIATE_TEST_SUITE_P(Editors, ArithmeticStatusSim,
                         ::testing::Values(ID_PD_VIEW_LADDER, ID_PD_VIEW_FBD, ID_PD_VIEW_STL));

} // namespace

namespace
{

// One value the status shows: the word operand `address` on line `line` of the network (STL),
// between `least` and `most`.
struct ShownValue
{
    int network;
    int line;
    const char* address;
    int least;
    int most;
};

// A program of one instruction family in status, in each editor: every value the status
// draws is the controller's, and the coil Q0.1 that the family's result drives is drawn lit.
struct FamilyCase
{
    const char* family;
    const char* program;
    const char* second;
    std::vector<ShownValue> values;
    // The network (0 or 1) whose last line is "= Q0.1", and that line.
    int coilNetwork;
    int coilLine;
};

std::ostream& operator<<(std::ostream& out, const FamilyCase& c)
{
    return out << c.family;
}

class FamilyStatusSim : public TimerStatusSim, public ::testing::WithParamInterface<std::tuple<FamilyCase, UINT>>
{
protected:
    // The value text of the operand that names `address` in a network's grid (LAD and FBD).
    CString GridValueIn(int network, const char* address)
    {
        for (BYTE row = 0; row < 16; ++row)
            for (BYTE column = 0; column < 16; ++column)
                for (BYTE region = 0; region < 4; ++region)
                {
                    GRID_OPERAND_LOCATION location;
                    location.cell.row = row;
                    location.cell.column = column;
                    location.region = region;
                    OPERAND_ELEMENT operand;
                    if (GRID_GetOperand(m_main, static_cast<unsigned short>(network), location, operand) == 0 &&
                        operand.address == address)
                        return operand.value;
                }
        // What the network shows instead.
        CString shown = CString("(no operand ") + address + "; the network shows";
        for (BYTE row = 0; row < 16; ++row)
            for (BYTE column = 0; column < 16; ++column)
                for (BYTE region = 0; region < 4; ++region)
                {
                    OPERAND_ELEMENT operand;
                    if (GRID_GetOperand(m_main, static_cast<unsigned short>(network), GridOperand(row, column, region),
                                        operand) == 0 &&
                        !(operand.address.IsEmpty() && operand.symbol.IsEmpty()))
                        shown += CString(" ") + operand.symbol + "/" + operand.address + "=" + operand.value;
                }
        return shown + ")";
    }

    CString StlValueIn(int network, int line, const char* address)
    {
        for (int column = 0; column < 24; ++column)
        {
            OPERAND_ELEMENT operand;
            if (TXT_GetOperand(m_main, static_cast<unsigned short>(network), line, column, operand) == 0 &&
                operand.address == address)
                return operand.value;
        }
        return CString("(no operand ") + address + ")";
    }

    // Whether the network's picture draws the element that writes Q0.1 with power leaving it:
    // the rightmost coil in ladder, the rightmost box in FBD.
    bool CoilLit(int network, UINT view, std::string* what)
    {
        GRID_MATRIX_ELEMENT last;
        int lastColumn = -1;
        for (BYTE row = 0; row < 16; ++row)
            for (BYTE column = 0; column < 16; ++column)
            {
                GRID_MATRIX_ELEMENT element;
                if (GRID_GetElement(m_main, static_cast<unsigned short>(network), GridCell(row, column), &element) != 0)
                    continue;
                const bool wanted =
                    view == ID_PD_VIEW_LADDER
                        ? element.graphic == COIL
                        : (element.graphic == BOX_POWER || element.graphic == BOX_NO_POWER) && element.boxTop != 0;
                if (wanted && column > lastColumn)
                {
                    last = element;
                    lastColumn = column;
                }
            }
        if (lastColumn < 0)
        {
            *what = "no element";
            return false;
        }
        *what = "status words " + std::to_string(last.Status(0)) + " " + std::to_string(last.Status(1)) + " " +
                std::to_string(last.Status(2)) + " " + std::to_string(last.Status(3));
        return view == ID_PD_VIEW_LADDER ? (last.Status(1) & 0x4) != 0 : (last.Status(3) & 0x4) != 0;
    }
};

TEST_P(FamilyStatusSim, EveryElementShowsTheControllersValue)
{
    const auto& [c, view] = GetParam();
    LoadAndRunTimer(c.program, view, true, true, c.second);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    for (const ShownValue& v : c.values)
    {
        SCOPED_TRACE(v.address);
        auto shown = [&] {
            return view == ID_PD_VIEW_STL ? StlValueIn(v.network, v.line, v.address)
                                          : GridValueIn(v.network, v.address);
        };
        EXPECT_TRUE(Eventually(
            [&]
            {
                const int n = Number(shown());
                return n >= v.least && n <= v.most;
            }))
            << "shown: " << shown().GetString();
    }
    std::string what;
    if (view == ID_PD_VIEW_STL)
    {
        EXPECT_TRUE(Eventually([&] { return StlValueIn(c.coilNetwork, c.coilLine, "Q0.1") == CString("ON"); }))
            << StlValueIn(c.coilNetwork, c.coilLine, "Q0.1").GetString();
    }
    else
    {
        EXPECT_TRUE(Eventually([&] { return CoilLit(c.coilNetwork, view, &what); })) << what;
    }
    bool on = false;
    m_station.Configure([&](CSimController& plc) { on = (plc.Area(kSimAreaQ)[0] & 0x02) != 0; });
    EXPECT_TRUE(on) << "the controller's Q0.1";
    FlowPixels((std::string("family_status_") + c.family).c_str());
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

const FamilyCase kFamilyCases[] = {
    {"math",
     "LD I0.0\r\nMOVW +7, VW0\r\n+I +5, VW0\r\n*I +3, VW0\r\n= Q0.1\r\n",
     nullptr,
     {{0, 3, "VW0", 36, 36}},
     0,
     4},
    {"move",
     "LD I0.0\r\nMOVB 9, VB10\r\nMOVW +300, VW12\r\n= Q0.1\r\n",
     nullptr,
     {{0, 1, "VB10", 9, 9}, {0, 2, "VW12", 300, 300}},
     0,
     3},
    {"compare", "LD I0.0\r\nMOVW +8, VW20\r\nAW>= VW20, +5\r\n= Q0.1\r\n", nullptr, {{0, 1, "VW20", 8, 8}}, 0, 3},
    {"convert", "LD I0.0\r\nMOVB 200, VB30\r\nBTI VB30, VW32\r\n= Q0.1\r\n", nullptr, {{0, 2, "VW32", 200, 200}}, 0, 3},
    {"table", "LD I0.0\r\nFILL +4, VW60, 3\r\n= Q0.1\r\n", nullptr, {{0, 1, "VW60", 4, 4}}, 0, 2},
    // The timer's own value counts up while the input is on; its bit drives the coil.
    {"timer", "LD I0.0\r\nTON T37, +1\r\n", "LD T37\r\n= Q0.1\r\n", {{0, 1, "T37", 1, 32767}}, 1, 1},
    // One rising edge of the input: the counter's own value is 1, and reaches its preset.
    {"counter", "LD I0.0\r\nLD I0.1\r\nCTU C10, +1\r\n", "LD C10\r\n= Q0.1\r\n", {{0, 2, "C10", 1, 1}}, 1, 1},
    // A logic operation and a shift after a move (international mnemonics, as the editor reads them).
    {"logic", "LD I0.0\r\nMOVW +12, VW40\r\nWANDW +10, VW40\r\n= Q0.1\r\n", nullptr, {{0, 2, "VW40", 8, 8}}, 0, 3},
    {"shift", "LD I0.0\r\nMOVW +3, VW50\r\nSHL_W VW50, 2\r\n= Q0.1\r\n", nullptr, {{0, 2, "VW50", 12, 12}}, 0, 3},
};

INSTANTIATE_TEST_SUITE_P(Families, FamilyStatusSim,
                         ::testing::Combine(::testing::ValuesIn(kFamilyCases),
                                            ::testing::Values(ID_PD_VIEW_LADDER, ID_PD_VIEW_FBD, ID_PD_VIEW_STL)),
                         [](const ::testing::TestParamInfo<std::tuple<FamilyCase, UINT>>& info)
                         {
                             const UINT view = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).family) + (view == ID_PD_VIEW_LADDER ? "_Lad"
                                                                                   : view == ID_PD_VIEW_FBD  ? "_Fbd"
                                                                                                             : "_Stl");
                         });

} // namespace

namespace
{

// The user switches the program's language after the download: View > STL, View > Ladder.
// A switch that leaves the code as it was leaves the project equal to the controller, so
// program status starts without a question; a real change is asked about, with the
// controller's own times and a Compare that says what differs.
class LanguageSwitchSim : public TimerStatusSim
{
protected:
    // The control of a dialog with the id the dialog gave it.
    template <class W = QWidget> static W* Control(QWidget* dialog, int id)
    {
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (ZelGetCtrlId(child) == id)
                return qobject_cast<W*>(child);
        return nullptr;
    }
    static CString Text(QWidget* dialog, int id)
    {
        QLabel* label = Control<QLabel>(dialog, id);
        return label ? ZelCString(label->text()) : CString("(no label)");
    }
};

class SwitchStatusSim : public LanguageSwitchSim, public ::testing::WithParamInterface<bool>
{
};

// With Use Execution Status ticked (the default) and without.
TEST_P(SwitchStatusSim, UnchangedCodeAsksNothing)
{
    const bool execution = GetParam();
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, execution);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_VIEW_STL);
    ChooseMenu(ID_PD_VIEW_LADDER);
    ASSERT_TRUE(m_boxes.empty()) << Texts();
    WatchStatusData();
    bool asked = false;
    m_dialogs.push_back(
        [&](QWidget*)
        {
            asked = true;
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(asked) << "the project was taken to differ from the controller";
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return FlowPixelsBesideRail("language_switch_status") > 50; }));
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    m_dialogs.clear();
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

INSTANTIATE_TEST_SUITE_P(Mode, SwitchStatusSim, ::testing::Bool());

// The user watches the program in ladder, then switches to the statement list or FBD a while
// after the download and starts status again: the switch leaves the code as the controller
// has it, so status goes on in the new language without a question about the time stamps,
// and Compare finds the program block equal to the controller's.
class SwitchedLanguageStatusSim : public LanguageSwitchSim,
                                  public ::testing::WithParamInterface<std::tuple<UINT, const char*>>
{
protected:
    // The program block's lines of a Compare the user runs from the PLC menu.
    std::vector<std::string> CompareProgram()
    {
        std::vector<std::string> lines;
        bool shown = false;
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                shown = true;
                if (QPushButton* begin = Control<QPushButton>(dialog, 3970))
                    begin->click();
                if (QComboBox* list = Control<QComboBox>(dialog, 40207))
                    for (int i = 0; i < list->count(); ++i)
                        lines.push_back(list->itemText(i).toStdString());
                return IDCANCEL;
            });
        ChooseMenu(ID_PD_PLC_COMPARE);
        m_dialogs.clear();
        EXPECT_TRUE(shown) << "no compare dialog";
        return lines;
    }
};

TEST_P(SwitchedLanguageStatusSim, StatusGoesOnInTheNewLanguage)
{
    const auto [view, program] = GetParam();
    LoadAndRunTimer(program, ID_PD_VIEW_LADDER, true, true);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return FlowPixelsBesideRail("switched_language_ladder") > 50; }));
    // The project's times count whole seconds: the switch comes in a later second than the
    // download, as the user's does.
    const qint64 loaded = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(Eventually([&] { return QDateTime::currentSecsSinceEpoch() > loaded + 1; }));
    ChooseMenu(view);
    ASSERT_TRUE(m_boxes.empty()) << Texts();
    WatchStatusData();
    bool asked = false;
    m_dialogs.push_back(
        [&](QWidget*)
        {
            asked = true;
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    m_dialogs.clear();
    EXPECT_FALSE(asked) << "the time stamps were asked about after a switch that left the code as it was";
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    if (view == ID_PD_VIEW_STL)
    {
        EXPECT_TRUE(Eventually([&] { return StlValue(0, "I0.0") == CString("ON"); }))
            << StlValue(0, "I0.0").GetString();
    }
    else
    {
        EXPECT_TRUE(Eventually([&] { return FlowPixelsBesideRail("switched_language_fbd") > 50; }));
    }
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
    const std::vector<std::string> lines = CompareProgram();
    EXPECT_EQ(lines, std::vector<std::string>{"No differences were found."});
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

INSTANTIATE_TEST_SUITE_P(
    Editors, SwitchedLanguageStatusSim,
    ::testing::Combine(::testing::Values(ID_PD_VIEW_STL, ID_PD_VIEW_FBD),
                       ::testing::Values("LD I0.0\r\n= Q0.0\r\n", "LD I0.0\r\nMOVW +7, VW0\r\n+I +5, VW0\r\n= Q0.1\r\n",
                                         "LD I0.0\r\nLPS\r\nA I0.1\r\n= Q0.0\r\nLPP\r\nAN I0.2\r\n= Q0.1\r\n",
                                         "LD I0.0\r\nO I0.3\r\nAN M0.0\r\n= Q0.0\r\nS Q0.2, 1\r\n",
                                         "LD I0.0\r\nLDW>= VW0, +5\r\nOLD\r\n= Q0.0\r\n")));

// A program edited a while after the download, and compiled by a view switch, is asked about
// when status starts: the question shows the controller's own times, and its Compare lists
// what differs and keeps Continue off.
TEST_F(LanguageSwitchSim, AChangedProgramIsAskedAboutWithTheControllersTimesAndCompare)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, false);
    if (HasFatalFailure())
        return;
    // The user edits a while after the download: the project's times count whole seconds.
    const qint64 loaded = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(Eventually([&] { return QDateTime::currentSecsSinceEpoch() > loaded + 1; }));
    ChooseMenu(ID_PD_VIEW_STL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 0, 2, 0, endLine, endColumn, CString("= Q0.1\r\n")), 0);
    ChooseMenu(ID_PD_VIEW_LADDER);
    WatchStatusData();
    CString plcCreated;
    CString plcModified;
    CString afterCompare;
    int differences = 0;
    bool continueAfterCompare = true;
    bool asked = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            asked = true;
            plcCreated = Text(dialog, 2459);
            plcModified = Text(dialog, 2460);
            if (QPushButton* compare = Control<QPushButton>(dialog, 2454))
                compare->click();
            afterCompare = Text(dialog, 2456);
            if (QComboBox* list = Control<QComboBox>(dialog, 2461))
                for (int i = 0; i < list->count(); ++i)
                    differences += list->itemText(i) != QStringLiteral("No differences were found.") ? 1 : 0;
            QPushButton* proceed = Control<QPushButton>(dialog, 2455);
            continueAfterCompare = proceed != nullptr && proceed->isEnabled();
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(asked) << "a changed program was not asked about; status on: " << PdIsProgramStatusOn() << "; "
                       << Texts();
    EXPECT_FALSE(PdIsProgramStatusOn());
    // The controller's times as it gave them (its clock is set), never the empty time.
    EXPECT_EQ(std::string(plcCreated.GetString()).find("00/00/0000"), std::string::npos) << plcCreated.GetString();
    EXPECT_EQ(std::string(plcModified.GetString()).find("00/00/0000"), std::string::npos) << plcModified.GetString();
    EXPECT_NE(std::string(plcModified.GetString()).find("20"), std::string::npos) << plcModified.GetString();
    // Compare says what differs, and the two agree: a difference keeps Continue off.
    EXPECT_EQ(afterCompare, CString("The project and the controller differ:"));
    EXPECT_GT(differences, 0);
    EXPECT_FALSE(continueAfterCompare);
    m_dialogs.clear();
}

// The controller stops answering (the cable pulled) when the user starts program status: the
// start fails with a message. Once the controller answers again, the next start opens the
// link anew and status shows the power flow, without a restart of program or controller.
TEST_F(LanguageSwitchSim, AFailedLinkIsOpenedAgainByTheNextOperation)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, true);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_VIEW_STL);
    ChooseMenu(ID_PD_VIEW_LADDER);
    WatchStatusData();
    m_station.SetSilent(true);
    m_answers = {IDOK, IDOK, IDOK, IDOK};
    m_dialogs.push_back([](QWidget*) { return IDCANCEL; });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_TRUE(Eventually([&] { return !PdIsProgramStatusOn(); })) << "status went on without the controller";
    EXPECT_FALSE(m_boxes.empty()) << "the failed start said nothing";
    m_dialogs.clear();
    m_boxes.clear();

    m_station.SetSilent(false);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return FlowPixelsBesideRail("link_opened_again") > 50; }))
        << "no status after the link came back";
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
    // An ordinary operation too: the controller's mode is read.
    unsigned short mode = 0;
    EXPECT_EQ(COM_GetOpMode(&mode), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

} // namespace

namespace
{

// Program status and chart status share the controller: started one after the other and
// stopped in either order, neither stop is refused for a controller the program has not
// reserved ("The program has not reserved the controller for this change."), and both end.
TEST_F(TimerStatusSim, ProgramAndChartStatusStopInEitherOrder)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, true);
    if (HasFatalFailure())
        return;
    for (const bool programFirst : {true, false})
    {
        SCOPED_TRACE(programFirst ? "program status stopped first" : "chart status stopped first");
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
        Frame().GetMdiArea()->activateNextSubWindow();
        WatchStatusData();
        ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
        RunFor(500);
        ChooseMenu(programFirst ? ID_PD_DEBUG_PROGRAM_STATUS : ID_PD_DEBUG_CHART_STATUS);
        RunFor(500);
        ChooseMenu(programFirst ? ID_PD_DEBUG_CHART_STATUS : ID_PD_DEBUG_PROGRAM_STATUS);
        RunFor(500);
        EXPECT_FALSE(PdIsAnyStatusOn());
        EXPECT_TRUE(m_boxes.empty()) << Texts();
        m_boxes.clear();
    }
}

} // namespace
