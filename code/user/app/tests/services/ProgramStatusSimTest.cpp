// Program status in the main program against the simulated controller behind the
// PC/Tarvic cable: a one-network program is loaded and run, the user opens it in the ladder
// editor and switches program status on and off through the frame's commands; the contact
// whose input is on is drawn in the power-flow colour while status runs, and not otherwise.
// The status loop hands the view one round of data at a time, and a protected program unit
// takes its rounds without showing them.
#include <shelltest/SimStationFixture.h>

#include "FatalStopRoads.h"

#include <testing/ExecPlcRoadRecord.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <BrightPeer/CBrightPeer.h>
#include <PlcSim/CSimProgramDecode.h>
#include <Controls/PdColor.h>
#include <Datawarden/updown/PdUpDownProjectModel.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Execgate/ExecTxt.h>
#include <TableEditors/charts/PdChartExec.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Ifaceset/codec/CEdgeTable.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/symbols/PdLocTable.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Execgate/ExecWiz.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <EditorFramework/PdDocument.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Wizards/PIDWizard.h>
#include <registry/Registry.h>
#include <ui/controls/CDialog.h>
#include <ui/windows/CWnd.h>
#include <ui/windows/UiTypes.h>

#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QTimer>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using shelltest::SimStationFrame;

constexpr BYTE kSimAreaI = 129;
constexpr BYTE kSimAreaQ = 130;
constexpr BYTE kSimAreaVars = 132;

class ProgramStatusSim : public SimStationFrame
{
protected:
    // Upload from the menu with Begin pressed in its dialog: whether the dialog came.
    bool UploadThroughItsDialog()
    {
        auto shown = std::make_shared<bool>(false);
        m_dialogs.push_back(
            [shown](QWidget* dialog)
            {
                *shown = true;
                for (QWidget* child : dialog->findChildren<QWidget*>())
                    if (ZelGetCtrlId(child) == 3970)
                        if (auto* begin = qobject_cast<QPushButton*>(child))
                            begin->click();
                return IDOK;
            });
        ChooseMenu(ID_PD_UPLOAD);
        return *shown;
    }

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
        ChooseLanguageAfterEdits(ID_PD_VIEW_LADDER);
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
// The station search names a station by its model text with the release ("CPU M4X REL
// 02.01"), and the Communications dialog stores that text with no version: the project's type
// is then the model and the version the release, as when the type and version are given apart
// (the project tree, the Type dialog and the download's check read the same), and the download
// to that controller goes through.
TEST_F(ProgramStatusSim, AStationsModelTextIsStoredAsTheTypeAndItsRelease)
{
    InstallCable("Plindora");
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    const struct
    {
        const char* type;
        const char* version;
    } given[] = {{"CPU M4X REL 02.01", ""}, {"CPU M4X", "02.01"}, {"CPU M4X REL 02.01", "02.01"}, {"CPU M4X", "0201"}};
    // What the project stores for the type and version given apart.
    ASSERT_NE(g_pProject, nullptr);
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    CString storedType;
    CString storedVersion;
    g_pProject->GetDeviceIDs(storedType, storedVersion);
    ASSERT_EQ(std::string(storedType.GetString()), "CPU M4X");
    for (const auto& g : given)
    {
        SCOPED_TRACE(std::string(g.type) + " / " + g.version);
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M1", "01.10"), 0);
        EXPECT_EQ(PRJ_SetDeviceIDs(g.type, g.version), 0);
        CString type;
        CString version;
        g_pProject->GetDeviceIDs(type, version);
        EXPECT_EQ(type, storedType) << "stored: " << type.GetString();
        EXPECT_EQ(version, storedVersion) << "stored: " << version.GetString();
        ASSERT_EQ(PRJ_GetCPUOnlyDeviceIDs(type, version), 0);
        EXPECT_EQ(std::string(type.GetString()), "CPU M4X");
        EXPECT_EQ(std::string(version.GetString()), "02.01");
        ASSERT_EQ(PRJ_GetDeviceIDs(type, version), 0);
        EXPECT_EQ(std::string(type.GetString()), "CPU M4X REL 02.01");
    }
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X REL 02.01", ""), 0);
    ChooseMenu(ID_PD_VIEW_STL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, CString("LD I0.0\r\n= Q0.0\r\n")), 0);
    ChooseMenu(ID_PD_PLC_COMPILE);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_EQ(Download(), 0) << Texts();
}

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
    ChooseLanguageAfterEdits(ID_PD_VIEW_LADDER);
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
class TimerStatusSim : public fatalstop::Road<ProgramStatusSim>
{
protected:
    void OnController(const std::function<void(CSimController&)>& change) override { m_station.Configure(change); }

    // The control of a dialog with the id the dialog gave it.
    template <class W = QWidget> static W* Control(QWidget* dialog, int id)
    {
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (ZelGetCtrlId(child) == id)
                return qobject_cast<W*>(child);
        return nullptr;
    }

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

    // Program status started with its status data watched; the question about a project that
    // differs from the controller is cancelled if it comes. True when it came.
    bool StartStatusAskedAboutTheProgram()
    {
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
        return asked;
    }

    void LoadAndRunTimer(const char* program, UINT view, bool maximize = true, bool executionStatus = false,
                         const char* secondNetwork = nullptr, const std::function<void()>& prepare = {})
    {
        InstallCable("Plindora");
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        if (prepare)
            prepare();
        m_station.Configure(&fatalstop::RunTheLoadedProgram);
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
    CString StlValue(int line, const char* address, int network = 0)
    {
        for (int column = 0; column < 24; ++column)
        {
            OPERAND_ELEMENT operand;
            if (TXT_GetOperand(m_main, network, line, column, operand) == 0 && operand.address == address)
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
// A controller that left RUN with a fatal error (the program's jump back to its label runs
// until the watchdog ends the scan) and is started again: chart status shows its values, and
// the mode in the status bar follows the controller's mode as soon as it is read.
TEST_F(TimerStatusSim, ChartStatusAfterAFatalStopAndARestart)
{
    LoadAndRunTimer("LBL 1\r\n", ID_PD_VIEW_STL, true, false, "LD I0.1\r\nJMP 1\r\n");
    if (HasFatalFailure())
        return;
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    // The chart of a program with timers, counters, analog values and pointers, each format.
    ASSERT_EQ(CHT_InsertRow(chart, 0, 9), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VW10"), 0);
    const struct
    {
        const char* address;
        const char* format;
    } rows[] = {{"T37", "Bit"},      {"T37", "Signed"},          {"C5", "Bit"},  {"C5", "Signed"}, {"AIW0", "Signed"},
                {"*VD40", "Signed"}, {"VD50", "Floating Point"}, {"I0.1", "Bit"}};
    for (unsigned short row = 1; row <= 8; ++row)
    {
        ASSERT_EQ(CHT_SetAddress(chart, row, rows[row - 1].address), 0) << rows[row - 1].address;
        ASSERT_EQ(CHT_SetFormat(chart, row, CString(rows[row - 1].format)), 0) << rows[row - 1].address;
    }
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaVars)[10] = 0x00;
            plc.Area(kSimAreaVars)[11] = 0x2A;
        });
    Frame().RefreshAll(0);
    const auto current = [&]
    {
        CHT_ELEMENT element;
        return CHT_GetRow(chart, 0, element, CHT_REFRESH_NO_TREND) < 0 ? CString("?") : element.currentText;
    };
    const auto modePane = [&] { return std::string(Frame().GetPaneTextById(ID_PD_PANE_MODE).GetString()); };
    // No interval tick comes within the test: the pane shows what status itself read.
    const int interval = g_StatusLoopMgr.IntervalDelay();
    g_StatusLoopMgr.SetIntervalDelay(24 * 60 * 60 * 1000);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return current() == CString("+42"); })) << current().GetString() << Texts();
    EXPECT_TRUE(Eventually([&] { return modePane() == "RUN"; })) << modePane();

    // The jump back runs until the watchdog: the controller stops with a fatal error, and the
    // status bar says STOP once status has read it, not a check later.
    m_station.Configure([](CSimController& plc) { plc.Area(kSimAreaI)[0] |= 0x02; });
    int mode = 1;
    ASSERT_TRUE(Eventually(
        [&]
        {
            m_station.Configure([&](CSimController& plc) { mode = plc.OpModeLocked(); });
            return mode == 0;
        }));
    EXPECT_TRUE(Eventually([&] { return modePane() == "STOP"; })) << "the status bar still shows " << modePane();
    g_StatusLoopMgr.SetIntervalDelay(interval);

    // The input off again, the controller started with the program's RUN while chart status
    // runs: the chart goes on with the controller's values, and starts again after a stop.
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaI)[0] &= ~0x02;
            plc.Area(kSimAreaVars)[10] = 0x00;
            plc.Area(kSimAreaVars)[11] = 0x2B;
        });
    m_boxes.clear();
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (ZelGetCtrlId(button) == 1149)
                {
                    button->click();
                    break;
                }
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_PLC_RUN);
    EXPECT_TRUE(m_dialogs.empty()) << "no RUN dialog";
    ASSERT_TRUE(Eventually(
        [&]
        {
            m_station.Configure([&](CSimController& plc) { mode = plc.OpModeLocked(); });
            return mode == 1;
        }))
        << Texts();
    EXPECT_TRUE(Eventually([&] { return PdIsChartStatusOn() && current() == CString("+43"); }))
        << current().GetString() << Texts();
    EXPECT_TRUE(Eventually([&] { return modePane() == "RUN"; })) << modePane();
    if (PdIsChartStatusOn())
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    m_station.Configure([](CSimController& plc) { plc.Area(kSimAreaVars)[11] = 0x2C; });
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_TRUE(PdIsChartStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return current() == CString("+44"); })) << current().GetString() << Texts();
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    if (PdIsChartStatusOn())
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
}

// The controller left RUN with a fatal error, and the user starts the program again (a new
// project, the controller's CPU set) and chart status: the question whether to start the
// controller is answered with RUN, and the chart shows the controller's values; stopped and
// started again, the chart goes on.
TEST_F(TimerStatusSim, ChartStatusWhenTheProgramIsStartedAgainOnAFatalStop)
{
    LoadAndRunTimer("LBL 1\r\n", ID_PD_VIEW_STL, true, false, "LD I0.1\r\nJMP 1\r\n");
    if (HasFatalFailure())
        return;
    SetInput(true);
    ASSERT_TRUE(StoppedEventually());
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaI)[0] &= ~0x02;
            plc.Area(kSimAreaVars)[10] = 0x00;
            plc.Area(kSimAreaVars)[11] = 0x2A;
            // The pointer a table instruction stepped on its way to the fault points nowhere.
            for (int i = 40; i < 44; ++i)
                plc.Area(kSimAreaVars)[i] = 0xFF;
        });
    // The program ended and started again.
    m_pView = nullptr;
    m_answers.assign(4, IDNO);
    Stop();
    m_boxes.clear();
    m_answers.clear();
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    // The rows of a program with timers, counters, analog values, pointers and the
    // controller's own bytes, each format.
    const struct
    {
        const char* address;
        const char* format;
    } rows[] = {{"VW10", "Signed"}, {"T37", "Bit"},     {"T37", "Signed"},          {"C5", "Bit"},
                {"C5", "Signed"},   {"AIW0", "Signed"}, {"*VD40", "Signed"},        {"VD50", "Floating Point"},
                {"I0.1", "Bit"},    {"SMB1", "Binary"}, {"VB60", "String"},         {"SW0", "Hexadecimal"},
                {"VB70", "ASCII"},  {"AC0", "Signed"},  {"HC0", "Signed"},          {"SMW22", "Unsigned"},
                {"M0.0", "Bit"},    {"Q0.0", "Bit"},    {"VD20", "Floating Point"}, {"LB0", "Hexadecimal"}};
    ASSERT_EQ(CHT_InsertRow(chart, 0, static_cast<unsigned short>(std::size(rows))), 0);
    for (unsigned short row = 0; row < std::size(rows); ++row)
    {
        ASSERT_EQ(CHT_SetAddress(chart, row, rows[row].address), 0) << rows[row].address;
        ASSERT_EQ(CHT_SetFormat(chart, row, CString(rows[row].format)), 0) << rows[row].address;
    }
    Frame().RefreshAll(0);
    const auto current = [&]
    {
        CHT_ELEMENT element;
        return CHT_GetRow(chart, 0, element, CHT_REFRESH_NO_TREND) < 0 ? CString("?") : element.currentText;
    };
    std::vector<std::string> asked;
    const auto answerRun = [&](QWidget* dialog)
    {
        asked.push_back(dialog->windowTitle().toStdString());
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (ZelGetCtrlId(button) == 1149)
            {
                button->click();
                break;
            }
        return qobject_cast<QDialog*>(dialog)->result();
    };
    m_answers.assign(4, IDOK);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        m_dialogs.push_back(answerRun);
        m_station.Configure([&](CSimController& plc) { plc.Area(kSimAreaVars)[11] = static_cast<BYTE>(0x2A + round); });
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        m_dialogs.clear();
        ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
        const CString expected = round == 0 ? CString("+42") : CString("+43");
        EXPECT_TRUE(Eventually([&] { return current() == expected; })) << current().GetString() << Texts();
        EXPECT_TRUE(m_boxes.empty()) << Texts();
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        EXPECT_FALSE(PdIsChartStatusOn());
    }
    EXPECT_EQ(ControllerMode(), 1) << "asked: " << asked.size();
}

// Over the cable: the controller left RUN with a fatal error (the jump back runs until the
// watchdog), the program is uploaded from it in that STOP, and chart status is started with the
// question answered RUN: the chart shows the controller's values without a message, and again
// after status was stopped and started.
TEST_F(TimerStatusSim, ChartStatusAfterAFatalStopAndAnUpload)
{
    LoadAndRunTimer("LBL 1\r\n", ID_PD_VIEW_STL, true, false, "LD I0.1\r\nJMP 1\r\n");
    if (HasFatalFailure())
        return;
    SetInput(true);
    ASSERT_TRUE(StoppedEventually());
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaI)[0] &= ~0x02;
            plc.Area(kSimAreaVars)[10] = 0x00;
            plc.Area(kSimAreaVars)[11] = 0x2A;
            plc.ClearJournal();
        });
    m_boxes.clear();
    m_answers.assign(4, IDNO); // the changed project is not saved first
    const bool shown = UploadThroughItsDialog();
    EXPECT_TRUE(shown) << "no upload dialog: " << Texts();
    int uploaded = 0;
    m_station.Configure(
        [&](CSimController& plc)
        {
            for (const std::string& job : plc.Journal())
                uploaded += job.rfind("1E", 0) == 0 ? 1 : 0;
        });
    EXPECT_GT(uploaded, 0) << "nothing was uploaded; " << Texts();
    m_dialogs.clear();
    ExpectChartStatusWithRunAnswered();
}

// The status bar over the cable as File > New leaves it: the link and the mode are shown while
// status runs and the position panes while it does not, as at start; a new project made while
// chart status runs ends status and takes the layout of the start, and status started in the
// new project shows the link and the mode again.
TEST_F(TimerStatusSim, FileNewKeepsTheStatusBarOfTheStart)
{
    const auto shown = [&]
    {
        std::string panes;
        for (UINT id :
             {ID_PD_PANE_DEVICE, ID_PD_PANE_BAUD, ID_PD_PANE_LOCAL, ID_PD_PANE_MODE, ID_PD_PANE_POS1, ID_PD_PANE_POS2})
            panes += Frame().IsPaneVisible(id) ? "1" : "0";
        return panes;
    };
    const auto pane = [&](UINT id) { return std::string(Frame().GetPaneTextById(id).GetString()); };
    LoadAndRunTimer("LD I0.0\r\nTON T37, 32000\r\n", ID_PD_VIEW_STL, false);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(shown(), "000011") << "the editing layout while no status runs";

    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    EXPECT_EQ(shown(), "111100");
    // (The device pane names the access point's device: this fixture's device key.)
    EXPECT_EQ(pane(ID_PD_PANE_DEVICE), "TARVICCABLE");
    EXPECT_EQ(pane(ID_PD_PANE_LOCAL), "Local 0, COM1");
    const std::string remote = pane(ID_PD_PANE_REMOTE);
    EXPECT_EQ(remote.rfind("Remote 2", 0), 0u) << "the controller's station: " << remote;
    EXPECT_TRUE(Eventually([&] { return pane(ID_PD_PANE_MODE) == "RUN"; })) << pane(ID_PD_PANE_MODE);

    // File > New as the menu gives it, the changed project not saved.
    m_pView = nullptr;
    m_answers.assign(4, IDNO);
    ChooseMenu(ID_PD_FILE_NEW);
    m_answers.clear();
    ASSERT_TRUE(Frame().IsProjectLayout()) << Texts();
    EXPECT_FALSE(PdIsAnyStatusOn()) << "status runs on in the new project";
    EXPECT_EQ(shown(), "000011") << "File > New leaves the status bar other than the start";

    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    m_boxes.clear();
    m_answers.assign(4, IDOK);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    EXPECT_EQ(shown(), "111100") << "status in the new project shows no link";
    EXPECT_EQ(pane(ID_PD_PANE_DEVICE), "TARVICCABLE");
    EXPECT_EQ(pane(ID_PD_PANE_LOCAL), "Local 0, COM1");
    EXPECT_EQ(pane(ID_PD_PANE_REMOTE), remote);
    EXPECT_TRUE(Eventually([&] { return pane(ID_PD_PANE_MODE) == "RUN"; })) << pane(ID_PD_PANE_MODE);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_EQ(shown(), "000011");
}

// The main unit's comment is the project's, not the controller's: the program block carries the
// units' names and code but no comment or title, so an upload into a new project leaves the new
// unit's default comment, and Compare finds the program block equal.
TEST_F(TimerStatusSim, AnUploadIntoANewProjectKeepsTheNewUnitsCommentAndComparesEqual)
{
    LoadAndRunTimer("LD I0.0\r\nTON T37, 32000\r\n", ID_PD_VIEW_STL, false);
    if (HasFatalFailure())
        return;
    // The comment given, and the program downloaded with it.
    ASSERT_EQ(POU_SetComment(m_main, CString("Bottling line")), 0);
    ASSERT_EQ(COM_SetOpMode(0), 0);
    ASSERT_EQ(Download(), 0);
    CString comment;
    ASSERT_EQ(POU_GetComment(m_main, comment), 0);
    ASSERT_EQ(comment, CString("Bottling line"));
    m_pView = nullptr;
    m_answers.assign(4, IDNO);
    ChooseMenu(ID_PD_FILE_NEW);
    m_answers.clear();
    ASSERT_TRUE(Frame().IsProjectLayout()) << Texts();
    m_boxes.clear();
    const bool shown = UploadThroughItsDialog();
    m_dialogs.clear();
    ASSERT_TRUE(shown) << "no upload dialog: " << Texts();
    ASSERT_EQ(POU_GetComment(m_main, comment), 0);
    EXPECT_EQ(comment, CString("Main program comments"));
    EXPECT_EQ(CompareProgram(), std::vector<std::string>{"No differences were found."}) << Texts();
}

// Over the cable, for each way the program can stop the controller: chart status runs on
// through the STOP and the RUN of the PLC menu, and after a second STOP and a restart of the
// program it starts on the stopped controller with the RUN question answered.
class FatalStopSim : public TimerStatusSim, public ::testing::WithParamInterface<fatalstop::Program>
{
};

TEST_P(FatalStopSim, ChartStatusThroughTheStopAndAfterRestarts)
{
    InstallCable("Plindora");
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    m_station.Configure(&fatalstop::RunTheLoadedProgram);
    FatalStopAndRestarts(
        GetParam(), [] { ASSERT_EQ(Download(), 0); }, [] { ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0); });
}

INSTANTIATE_TEST_SUITE_P(Programs, FatalStopSim, ::testing::ValuesIn(fatalstop::kPrograms), fatalstop::ProgramName);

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

// The timer box in ladder status in the shapes a real program gives it: fed by a chain of real
// compares, behind or beside other boxes, a retentive timer with its reset, a timer that resets
// itself through its own contact, preset from a word, named by a symbol, in a later network, and
// after the view went LAD -> FBD -> LAD. In each the value above the box rises with the
// controller's.
struct TimerShape
{
    const char* name;
    const char* first;  // network 1
    const char* second; // network 2, or null
    int timer;
    unsigned short network; // the network of the box
    const char* symbol;     // a symbol for the timer, or null
    bool symbolLater;       // the symbol defined after the download, not before the program
    bool switchViews;
};

class TimerShapeStatusSim : public TimerStatusSim, public ::testing::WithParamInterface<std::tuple<TimerShape, bool>>
{
protected:
    CString BoxValue(unsigned short network, const std::string& timer, const std::string& symbol)
    {
        CString value = CString("(no operand ") + timer.c_str() + ")";
        int boxColumn = -1;
        for (BYTE row = 0; row < 16; ++row)
            for (BYTE column = 0; column < 16; ++column)
                for (BYTE region = 0; region < 4; ++region)
                {
                    GRID_OPERAND_LOCATION location;
                    location.cell.row = row;
                    location.cell.column = column;
                    location.region = region;
                    OPERAND_ELEMENT operand;
                    if (GRID_GetOperand(m_main, network, location, operand) != 0)
                        continue;
                    const std::string address = operand.address.GetString();
                    const std::string name = operand.symbol.GetString();
                    // The box's operand lies right of a contact of the timer's bit.
                    if ((address == timer || (!symbol.empty() && (address == symbol || name == symbol))) &&
                        column >= boxColumn)
                    {
                        boxColumn = column;
                        value = operand.value;
                    }
                }
        return value;
    }

    // The network's operands as the grid gives them, for a failure's message.
    std::string Operands(unsigned short network)
    {
        std::string all;
        for (BYTE row = 0; row < 16; ++row)
            for (BYTE column = 0; column < 16; ++column)
                for (BYTE region = 0; region < 4; ++region)
                {
                    GRID_OPERAND_LOCATION location;
                    location.cell.row = row;
                    location.cell.column = column;
                    location.region = region;
                    OPERAND_ELEMENT operand;
                    if (GRID_GetOperand(m_main, network, location, operand) == 0 &&
                        !(operand.address.IsEmpty() && operand.symbol.IsEmpty() && operand.value.IsEmpty()))
                        all += "\n  " + std::to_string(row) + "," + std::to_string(column) + "," +
                               std::to_string(region) + ": symbol \"" + operand.symbol.GetString() + "\" address \"" +
                               operand.address.GetString() + "\" value \"" + operand.value.GetString() + "\"";
                }
        return all;
    }
};

TEST_P(TimerShapeStatusSim, LadderShowsTheTimerValue)
{
    const TimerShape& shape = std::get<0>(GetParam());
    const auto defineSymbol = [&]
    {
        const Pd_ID symbols = PdGetObjectId(3003, 0);
        ASSERT_EQ(SYM_InsertRow(symbols, 0, 1), 0);
        ASSERT_EQ(SYM_SetName(symbols, 0, shape.symbol), 0);
        ASSERT_EQ(SYM_SetValue(symbols, 0, ("T" + std::to_string(shape.timer)).c_str()), 0);
    };
    // Plain status and execution status (a new installation's default).
    LoadAndRunTimer(shape.first, shape.switchViews ? ID_PD_VIEW_FBD : ID_PD_VIEW_LADDER, true, std::get<1>(GetParam()),
                    shape.second, shape.symbol && !shape.symbolLater ? std::function<void()>(defineSymbol) : nullptr);
    if (HasFatalFailure())
        return;
    if (shape.switchViews)
    {
        ChooseMenu(ID_PD_VIEW_LADDER);
        ASSERT_TRUE(m_boxes.empty()) << Texts();
        WatchStatusData();
    }
    if (shape.symbol != nullptr && shape.symbolLater)
    {
        defineSymbol();
        Frame().RefreshAll(0);
    }
    m_station.Configure(
        [](CSimController& plc)
        {
            // VW20 = 32000 (a preset from a word), VD50 = 2.5 (the real the compares read).
            plc.Area(kSimAreaVars)[20] = 0x7D;
            plc.Area(kSimAreaVars)[21] = 0x00;
            plc.Area(kSimAreaVars)[50] = 0x40;
            plc.Area(kSimAreaVars)[51] = 0x20;
        });
    m_boxes.clear();
    m_answers.assign(4, IDOK);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    const std::string timer = "T" + std::to_string(shape.timer);
    const std::string symbol = shape.symbol ? shape.symbol : "";
    auto shown = [&] { return BoxValue(shape.network, timer, symbol); };
    int first = -1;
    EXPECT_TRUE(Eventually([&] { return (first = Number(shown())) > 0; }))
        << "shows \"" << shown().GetString() << "\", the controller's " << timer << ": " << ControllerValue(shape.timer)
        << "; the network's operands:" << Operands(shape.network);
    EXPECT_TRUE(Eventually([&] { return Number(shown()) > first; })) << shown().GetString();
    FlowPixels((std::string("timer_shape_") + shape.name + (std::get<1>(GetParam()) ? "_execution" : "")).c_str());
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TimerShapeStatusSim,
    ::testing::Combine(
        ::testing::Values(TimerShape{"CompareChain", "LD I0.0\r\nAR>= VD50, 1.0\r\nAR< VD50, 4.5\r\nTON T37, 32000\r\n",
                                     nullptr, 37, 0, nullptr, false, false},
                          TimerShape{"CompareChainFirst", "LDR>= VD50, 1.0\r\nAR< VD50, 4.5\r\nTON T38, 32000\r\n",
                                     nullptr, 38, 0, nullptr, false, false},
                          TimerShape{"BehindAMove", "LD I0.0\r\nMOVW +5, VW0\r\nTON T37, 32000\r\n", nullptr, 37, 0,
                                     nullptr, false, false},
                          TimerShape{"BesideAMove", "LD I0.0\r\nLPS\r\nMOVW +5, VW0\r\nLPP\r\nTON T37, 32000\r\n",
                                     nullptr, 37, 0, nullptr, false, false},
                          TimerShape{"WithACoil", "LD I0.0\r\nLPS\r\nTON T37, 32000\r\nLPP\r\n= Q0.0\r\n", nullptr, 37,
                                     0, nullptr, false, false},
                          TimerShape{"ResetBySelf", "LD I0.0\r\nAN T37\r\nTON T37, 32000\r\n", "LD T37\r\n= Q0.0\r\n",
                                     37, 0, nullptr, false, false},
                          TimerShape{"RetentiveWithReset", "LD I0.0\r\nTONR T5, 32000\r\n", "LD I0.5\r\nR T5, 1\r\n", 5,
                                     0, nullptr, false, false},
                          TimerShape{"PresetFromAWord", "LD I0.0\r\nTON T37, VW20\r\n", nullptr, 37, 0, nullptr, false,
                                     false},
                          TimerShape{"InTheSecondNetwork", "LD I0.1\r\n= Q0.1\r\n", "LD I0.0\r\nTON T37, 32000\r\n", 37,
                                     1, nullptr, false, false},
                          TimerShape{"NamedBySymbol", "LD I0.0\r\nTON Fill_Timer, 32000\r\n", nullptr, 37, 0,
                                     "Fill_Timer", false, false},
                          TimerShape{"SymbolDefinedAfterTheDownload", "LD I0.0\r\nTON T37, 32000\r\n", nullptr, 37, 0,
                                     "Fill_Timer", true, false},
                          TimerShape{"AfterFbdAndBack", "LD I0.0\r\nAR>= VD50, 1.0\r\nTON T37, 32000\r\n", nullptr, 37,
                                     0, nullptr, false, true}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<TimerShape, bool>>& info)
    { return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Execution" : "Plain"); });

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

// The statement list scrolled on while status runs, from a place where the second network
// shows only its first line at the foot of the view to one where it shows whole: the controller
// is asked for the lines in view at the new place, so every line of the network shows its
// values (not only the line that was in view before).
TEST_F(TimerStatusSim, StlStatusScrolledOnShowsTheLinesNowInView)
{
    LoadAndRunTimer("LD SM0.0\r\nITD AIW0, AC0\r\nDTR AC0, AC0\r\n*R 10.0, AC0\r\n/R 32000.0, AC0\r\n", ID_PD_VIEW_STL,
                    true, true, "LDR> VD0, 1.0\r\nAR< VD0, 9.0\r\nAR> VD4, 1.0\r\n= Q0.2\r\n");
    if (HasFatalFailure())
        return;
    m_station.Configure(
        [](CSimController& plc)
        {
            // VD0 = 5.0, VD4 = 2.0
            const BYTE reals[8] = {0x40, 0xA0, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
            std::copy(std::begin(reals), std::end(reals), plc.Area(kSimAreaVars).begin());
        });
    // A view some ten lines high.
    Window()->resize(1400, 640);
    QApplication::processEvents();
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    // The status columns' lines of a network as they were last drawn (1 = the first line).
    const auto drawn = [&](int network)
    {
        QApplication::processEvents();
        PEBaseCtrl* part = m_pView->GetPart(network, PE_PART_STL_STATUS);
        return part && part->IsVisible() ? std::make_pair(part->GetFirstStatusLine(), part->GetLastStatusLine())
                                         : std::make_pair(-1, -1);
    };
    int place = 0;
    for (; place < 2000 && drawn(1) != std::make_pair(1, 1); place += 2)
        m_pView->ScrollTo(TRUE, place);
    ASSERT_EQ(drawn(1), std::make_pair(1, 1)) << "no place shows only the second network's first line";
    // Down by the height of the network's columns at once.
    m_pView->ScrollTo(TRUE, place + m_pView->GetPart(1, PE_PART_STL_STATUS)->GetHeight(FALSE));
    ASSERT_EQ(drawn(1).second, 4) << "the second network is not whole in view (from " << place << " to "
                                  << m_pView->GetTable().GetScrollPos(TRUE) << ", the view " << m_pView->GetViewHeight()
                                  << " high)";
    const std::pair<int, const char*> shown[] = {{1, "VD0"}, {2, "VD4"}, {3, "Q0.2"}};
    const char* wanted[] = {"5.0", "2.0", "ON"};
    for (size_t k = 0; k < std::size(shown); ++k)
        EXPECT_TRUE(Eventually([&] { return StlValue(shown[k].first, shown[k].second, 1) == CString(wanted[k]); }))
            << "line " << shown[k].first << ": " << StlValue(shown[k].first, shown[k].second, 1).GetString();
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
}

// A chain of real compares in the statement list, in the second network behind real
// arithmetic: every compare of the chain shows the values it compared, and the coil behind
// them its output, not only the first compare.
TEST_F(TimerStatusSim, StlShowsEveryCompareOfAChain)
{
    LoadAndRunTimer("LD SM0.0\r\nITD AIW0, AC0\r\nDTR AC0, AC0\r\n*R 10.0, AC0\r\n/R 32000.0, AC0\r\n", ID_PD_VIEW_STL,
                    true, true, "LDR> VD0, 1.0\r\nAR< VD0, 9.0\r\nAR> VD4, 1.0\r\n= Q0.2\r\n");
    if (HasFatalFailure())
        return;
    m_station.Configure(
        [](CSimController& plc)
        {
            // VD0 = 5.0, VD4 = 2.0
            const BYTE reals[8] = {0x40, 0xA0, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
            std::copy(std::begin(reals), std::end(reals), plc.Area(kSimAreaVars).begin());
        });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    const std::pair<int, const char*> shown[] = {{0, "VD0"}, {1, "VD0"}, {2, "VD4"}, {3, "Q0.2"}};
    const char* wanted[] = {"5.0", "5.0", "2.0", "ON"};
    for (size_t k = 0; k < std::size(shown); ++k)
        EXPECT_TRUE(Eventually([&] { return StlValue(shown[k].first, shown[k].second, 1) == CString(wanted[k]); }))
            << "line " << shown[k].first << ": " << StlValue(shown[k].first, shown[k].second, 1).GetString();
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
}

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
    // The user edits a while after the download (the project's times count whole seconds): a
    // line added to network 1 in STL, then back to ladder, which compiles it.
    void EditAWhileAfterTheDownload()
    {
        const qint64 loaded = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(Eventually([&] { return QDateTime::currentSecsSinceEpoch() > loaded + 1; }));
        ChooseMenu(ID_PD_VIEW_STL);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_main, 0, 2, 0, endLine, endColumn, CString("= Q0.1\r\n")), 0);
        ChooseLanguageAfterEdits(ID_PD_VIEW_LADDER);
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
    // Status colours the networks it shows: nothing of that is an edit to undo, so the switch
    // below has no undo list to end and asks nothing.
    int undo = 1;
    ASSERT_EQ(TAB_IsUndoAvailable(m_main, undo), 0);
    EXPECT_EQ(undo, 0) << "program status left steps to undo";
    // The project's times count whole seconds: the switch comes in a later second than the
    // download, as the user's does.
    const qint64 loaded = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(Eventually([&] { return QDateTime::currentSecsSinceEpoch() > loaded + 1; }));
    ChooseMenu(view);
    ASSERT_TRUE(m_boxes.empty()) << Texts();
    EXPECT_FALSE(StartStatusAskedAboutTheProgram())
        << "the time stamps were asked about after a switch that left the code as it was";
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

// A switch made with status off, in a program that holds a network the new language cannot
// draw (it stays in the statement list), changes no code: status starts without a question
// about the time stamps and Compare finds nothing, in each language the user switches to.
TEST_F(LanguageSwitchSim, AnUndrawnNetworkChangesNoCode)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, true, "LD SM0.1\r\nENI\r\n");
    if (HasFatalFailure())
        return;
    for (const UINT view : {ID_PD_VIEW_FBD, ID_PD_VIEW_STL, ID_PD_VIEW_LADDER})
    {
        SCOPED_TRACE(view);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(Eventually([&] { return QDateTime::currentSecsSinceEpoch() > before + 1; }));
        ChooseMenu(view);
        m_boxes.clear();
        EXPECT_FALSE(StartStatusAskedAboutTheProgram())
            << "the time stamps were asked about after a switch that left the code as it was";
        ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
        ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        EXPECT_FALSE(PdIsProgramStatusOn());
        EXPECT_EQ(CompareProgram(), std::vector<std::string>{"No differences were found."});
        EXPECT_TRUE(m_boxes.empty()) << Texts();
    }
}

// A program edited a while after the download, and compiled by a view switch, is asked about
// when status starts: the question shows the controller's own times, and its Compare lists
// what differs and keeps Continue off.
TEST_F(LanguageSwitchSim, AChangedProgramIsAskedAboutWithTheControllersTimesAndCompare)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, false);
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(EditAWhileAfterTheDownload());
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

// The cable is pulled out while program status runs (the line hangs up, the adapter's device
// goes): status stops and the loss is told once, in one message and the status bar, not once
// for each round the loop would have read; the window goes on answering. Once the cable is
// back, starting status opens the line again and the power flow shows, without a restart.
TEST_F(LanguageSwitchSim, APulledCableIsToldOnceAndStatusStartsAgain)
{
    NameCableByLink();
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, true);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_VIEW_STL);
    ChooseMenu(ID_PD_VIEW_LADDER);
    WatchStatusData();
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    ASSERT_TRUE(Eventually([&] { return FlowPixelsBesideRail("pulled_cable_before") > 50; }));

    m_answers.assign(8, IDOK);
    PullCable();
    ASSERT_TRUE(Eventually([&] { return CableGone(); })) << "the line did not hang up";
    ASSERT_TRUE(Eventually([&] { return !PdIsProgramStatusOn() && !m_boxes.empty(); }))
        << "status went on without the cable: " << Texts();
    // The loop's threads all end on the loss; a second report would follow within a few rounds.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    RunFor(2000);
    EXPECT_TRUE(ticked) << "the window stopped answering";
    EXPECT_EQ(m_boxes.size(), 1u) << Texts();
    EXPECT_NE(Texts().find("does not answer"), std::string::npos) << Texts();
    // The cable's word for its loss: every connection through it went.
    EXPECT_NE(Texts().find("All connections were lost."), std::string::npos) << Texts();
    EXPECT_NE(std::string(Frame().GetMessageText().GetString()).find("does not answer"), std::string::npos)
        << Frame().GetMessageText().GetString();

    // While the cable is away, a start fails with one message and leaves status off.
    m_boxes.clear();
    m_answers.assign(8, IDOK);
    m_dialogs.push_back([](QWidget*) { return IDCANCEL; });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_TRUE(Eventually([&] { return !PdIsProgramStatusOn() && !m_boxes.empty(); })) << Texts();
    RunFor(1000);
    EXPECT_EQ(m_boxes.size(), 1u) << Texts();
    m_dialogs.clear();

    ASSERT_TRUE(PlugCableIn());
    m_boxes.clear();
    m_answers.clear();
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return FlowPixelsBesideRail("pulled_cable_back") > 50; }))
        << "no status after the cable came back";
    EXPECT_EQ(std::string(Frame().GetMessageText().GetString()).find("does not answer"), std::string::npos);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_FALSE(PdIsProgramStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Program status on a controller protected against reads (level 3) asks for the password as
// a download does: Cancel leaves status off without a message, a wrong password is told as
// such, and the right one starts status, which shows the power flow.
TEST_F(LanguageSwitchSim, StatusOnAProtectedControllerAsksThePassword)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, true);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_VIEW_STL);
    ChooseMenu(ID_PD_VIEW_LADDER);
    WatchStatusData();
    m_station.Configure([](CSimController& plc) { plc.SetProtection(3, "Kessel7"); });
    struct Case
    {
        const char* name;
        const char* typed; // nullptr: Cancel
        bool started;
    };
    const Case cases[] = {
        {"Cancel", nullptr, false},
        {"a wrong password", "Kessel8", false},
        {"the right password", "KESSEL7", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_answers.assign(4, IDOK);
        int asked = 0;
        m_dialogs.push_back(shelltest::AnswerPasswordPrompt(c.typed, &asked));
        ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        EXPECT_EQ(asked, 1) << "the password was not asked for: " << Texts();
        m_dialogs.clear();
        if (c.started)
        {
            ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
            EXPECT_TRUE(Eventually([&] { return FlowPixelsBesideRail("protected_status") > 50; })) << Texts();
            EXPECT_TRUE(m_boxes.empty()) << Texts();
            ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        }
        else
        {
            EXPECT_TRUE(Eventually([&] { return !PdIsProgramStatusOn(); })) << Texts();
            if (c.typed == nullptr)
            {
                EXPECT_TRUE(m_boxes.empty()) << Texts();
            }
            else
            {
                EXPECT_NE(Texts().find("The password is not correct."), std::string::npos) << Texts();
            }
        }
        EXPECT_EQ(Texts().find("protection level does not allow"), std::string::npos) << Texts();
        EXPECT_EQ(Texts().find("KESSEL"), std::string::npos) << "a password stands in a message";
    }
    EXPECT_FALSE(PdIsProgramStatusOn());
    m_answers.clear();
}

// A program edited after the download, on a controller protected against reads: the
// comparison needs the password, and once it is given the start compares as any start does.
// The programs differ, so the user is asked about them before status runs; Cancel leaves
// status off.
TEST_F(LanguageSwitchSim, AChangedProgramIsAskedAboutAfterThePassword)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_LADDER, true, false);
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(EditAWhileAfterTheDownload());
    WatchStatusData();
    m_station.Configure([](CSimController& plc) { plc.SetProtection(3, "Kessel7"); });
    int passwordAsked = 0;
    bool stampsAsked = false;
    m_dialogs.push_back(shelltest::AnswerPasswordPrompt("KESSEL7", &passwordAsked));
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            // The question about the programs: it offers a Compare.
            stampsAsked = Control<QPushButton>(dialog, 2454) != nullptr;
            return IDCANCEL;
        });
    m_answers.assign(4, IDOK);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_EQ(passwordAsked, 1) << Texts();
    EXPECT_TRUE(stampsAsked) << "the start after the password did not compare the programs; status on: "
                             << PdIsProgramStatusOn() << "; " << Texts();
    EXPECT_TRUE(Eventually([&] { return !PdIsProgramStatusOn(); })) << Texts();
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    m_dialogs.clear();
    m_answers.clear();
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

// While chart status runs, Upload stays on offer, reads the controller's blocks and leaves
// status running; printing is off, and its commands say why in their tool tip and prompt (the
// status bar shows it when the user points at the greyed entry) until status ends.
TEST_F(TimerStatusSim, WhileChartStatusRunsUploadWorksAndPrintingSaysWhyItIsOff)
{
    LoadAndRunTimer("LD I0.0\r\n= Q0.0\r\n", ID_PD_VIEW_STL, true, true);
    if (HasFatalFailure())
        return;
    const UINT printing[] = {ID_PD_FILE_PRINT, ID_PD_PRINT_PREVIEW, ID_PD_PAGE_SETUP};
    Frame().UpdateCommandUI();
    std::map<QAction*, std::pair<QString, QString>> own;
    for (UINT id : printing)
    {
        ASSERT_FALSE(Frame().FindActions(id).empty()) << id;
        for (QAction* action : Frame().FindActions(id))
            own[action] = {action->toolTip(), action->statusTip()};
    }
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    Frame().UpdateCommandUI();
    const QString why = ZelQString(PdLoadText(IDS_PD_PRINT_OFF_FOR_STATUS));
    for (UINT id : printing)
        for (QAction* action : Frame().FindActions(id))
        {
            EXPECT_FALSE(action->isEnabled()) << id;
            EXPECT_EQ(action->toolTip().toStdString(), why.toStdString()) << id;
            EXPECT_EQ(action->statusTip().toStdString(), why.toStdString()) << id;
        }
    // The user who points at the greyed menu entry reads why in the status bar.
    QAction* print = MenuAction(ID_PD_FILE_PRINT);
    auto* menu = qobject_cast<QMenu*>(print->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(Window()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(Eventually([&] { return menu->isVisible(); }));
    QTest::mouseMove(menu, menu->actionGeometry(print).center());
    QApplication::processEvents();
    QStatusBar* bar = Window()->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentMessage().toStdString(), why.toStdString());
    menu->hide();

    m_station.Configure([](CSimController& plc) { plc.ClearJournal(); });
    m_answers = {IDNO}; // the changed project is not saved first
    const bool shown = UploadThroughItsDialog();
    EXPECT_TRUE(shown) << "no upload dialog: " << Texts();
    int uploaded = 0;
    m_station.Configure(
        [&](CSimController& plc)
        {
            for (const std::string& job : plc.Journal())
                uploaded += job.rfind("1E", 0) == 0 ? 1 : 0;
        });
    EXPECT_GT(uploaded, 0) << "nothing was uploaded; " << Texts();
    EXPECT_EQ(m_boxes.size(), 1u) << Texts();
    EXPECT_TRUE(PdIsChartStatusOn()) << "the upload stopped chart status";
    m_dialogs.clear();
    m_answers.clear();

    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_FALSE(PdIsChartStatusOn());
    Frame().UpdateCommandUI();
    for (UINT id : printing)
        for (QAction* action : Frame().FindActions(id))
        {
            EXPECT_TRUE(action->isEnabled()) << id;
            EXPECT_EQ(action->toolTip().toStdString(), own[action].first.toStdString()) << id;
            EXPECT_EQ(action->statusTip().toStdString(), own[action].second.toStdString()) << id;
        }
}

} // namespace

namespace
{

// One small program per instruction family, imported as the user imports a statement list
// file, loaded and run once; then program status in ladder, FBD and the statement list in
// turn, and a chart of the same addresses: each value the editor's status shows is the value
// the controller holds, and the value the program computes.
enum class Shown
{
    Word,   // a signed word or double word, always the same
    Real,   // a real, always the same
    Bit,    // on or off: a text in the statement list; ladder and FBD draw it as power flow
    Rising, // a timer, counter or count that goes up while the program runs
};

struct Watched
{
    unsigned short network;
    const char* address;
    Shown kind;
    double expected; // a rising value: the least the controller must have reached
    // The program unit the network is in: the main program, or interrupt routine 0 (1002).
    Pd_IDType unit = 1000;
};

struct ImportedFamily
{
    const char* name;
    const char* program; // the import file's text
    std::vector<Watched> watched;
    // Words of V memory set before RUN (offset, value), for the program to read.
    std::vector<std::pair<int, int>> words = {};
    // The data block's lines, typed into its page before the compile.
    const char* data = nullptr;
    // The language the project is compiled in before the download.
    UINT compiledIn = ID_PD_VIEW_STL;
};

const ImportedFamily kImportedFamilies[] = {
    {"Compares",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLDW>= VW0, +15\nAW< VW0, +30\n= Q0.2\nNetwork 2\n"
     "LDR> VD4, 2.5\nMOVW +1, VW10\nEND_ORGANIZATION_BLOCK\n",
     {{0, "VW0", Shown::Word, 20}, {0, "Q0.2", Shown::Bit, 1}, {1, "VW10", Shown::Word, 1}},
     {{0, 20}, {4, 0x4040}, {6, 0}}},
    {"Moves",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nMOVW +1234, VW4\nBMW VW20, VW30, 2\n"
     "END_ORGANIZATION_BLOCK\n",
     {{0, "VW4", Shown::Word, 1234}, {0, "VW30", Shown::Word, 5}},
     {{20, 5}, {22, 6}}},
    {"Arithmetic",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nMOVW +7, VW0\n+I +5, VW0\nMOVR 1.5, VD10\n*R 4.0, VD10\n"
     "END_ORGANIZATION_BLOCK\n",
     {{0, "VW0", Shown::Word, 12}, {0, "VD10", Shown::Real, 6.0}}},
    {"Conversions",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nMOVW +300, VW0\nITD VW0, VD4\nDTR VD4, VD8\n"
     "ROUND VD8, VD12\nEND_ORGANIZATION_BLOCK\n",
     {{0, "VD4", Shown::Word, 300}, {0, "VD8", Shown::Real, 300.0}, {0, "VD12", Shown::Word, 300}}},
    {"Table",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nMOVW +0, VW120\nFND= VW102, +20, VW120\n"
     "END_ORGANIZATION_BLOCK\n",
     {{0, "VW120", Shown::Word, 1}},
     {{100, 4}, {102, 3}, {104, 10}, {106, 20}, {108, 30}}},
    {"Timers",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nTON T37, 32000\nEND_ORGANIZATION_BLOCK\n",
     {{0, "T37", Shown::Rising, 2}}},
    {"Counters",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.5\nLD I0.1\nCTU C5, 1000\nEND_ORGANIZATION_BLOCK\n",
     {{0, "C5", Shown::Rising, 2}}},
    // I0.0 is on: the jump leaves network 2 out; the network after the label runs.
    {"Jumps",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nJMP 1\nNetwork 2\nLD SM0.0\nMOVW +99, VW0\n"
     "Network 3\nLBL 1\nNetwork 4\nLD SM0.0\nMOVW +5, VW2\n+I +3, VW2\nEND_ORGANIZATION_BLOCK\n",
     {{3, "VW2", Shown::Word, 8}}},
    // The loop body runs four times a scan; the index ends one past its end, which the word
    // after the loop takes.
    {"Loops",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nMOVW +0, VW20\nFOR VW22, +1, +4\nNetwork 2\n"
     "LD SM0.0\n+I +3, VW20\nNetwork 3\nNEXT\nNetwork 4\nLD SM0.0\nMOVW VW20, VW24\nMOVW VW22, VW26\n"
     "END_ORGANIZATION_BLOCK\n",
     {{1, "VW20", Shown::Word, 12}, {3, "VW24", Shown::Word, 12}, {3, "VW26", Shown::Word, 5}}},
    // The first scan starts step 1, which passes to step 2 at once; step 2 stays.
    {"Segments",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.1\nS S0.0, 1\nNetwork 2\nLSCR S0.0\nNetwork 3\n"
     "LD SM0.0\nMOVW +1, VW30\nNetwork 4\nLD SM0.0\nSCRT S0.1\nNetwork 5\nSCRE\nNetwork 6\nLSCR S0.1\n"
     "Network 7\nLD SM0.0\nMOVW +2, VW32\nNetwork 8\nSCRE\nNetwork 9\nLD SM0.0\nMOVW +3, VW34\n"
     "END_ORGANIZATION_BLOCK\n",
     {{6, "VW32", Shown::Word, 2}, {8, "VW34", Shown::Word, 3}, {5, "S0.1", Shown::Bit, 1}}},
    // A timed interrupt every 20 ms counts in its first network and moves in its second.
    {"Interrupts",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.1\nMOVB 20, SMB34\nATCH INT0, 10\nENI\n"
     "Network 2\nLD SM0.0\nMOVW +4, VW44\nEND_ORGANIZATION_BLOCK\nINTERRUPT_BLOCK TICK:INT0\nBEGIN\n"
     "Network 1\nLD SM0.0\nINCW VW40\nMOVW VW40, VW46\nNetwork 2\nLD SM0.0\nMOVW +7, VW42\n"
     "END_INTERRUPT_BLOCK\n",
     {{1, "VW44", Shown::Word, 4}, {0, "VW46", Shown::Rising, 1, 1002}, {1, "VW42", Shown::Word, 7, 1002}}},
    // The logic stack, an edge and the bit logic of two loads; the last coil's bit moves a word.
    // Two NOTs after a load turn the value over twice.
    {"BitLogic",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nLPS\nA I0.0\n= Q0.0\nLPP\nAN I0.1\nEU\n"
     "S Q0.3, 1\nNetwork 2\nLD I0.0\nO I0.1\nLD I0.0\nON I0.2\nALD\nNOT\n= Q0.4\nNetwork 3\n"
     "LDN Q0.4\nMOVW +9, VW60\nNetwork 4\nLD I0.0\nNOT\nNOT\n= Q0.5\nEND_ORGANIZATION_BLOCK\n",
     {{0, "Q0.0", Shown::Bit, 1},
      {0, "Q0.3", Shown::Bit, 1},
      {1, "Q0.4", Shown::Bit, 0},
      {2, "VW60", Shown::Word, 9},
      {3, "Q0.5", Shown::Bit, 1}}},
    // Increments, word logic and shifts in the international mnemonics of a new installation.
    {"IncrementsLogicShifts",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.0\nMOVW +10, VW70\nINCW VW70\nDECW VW70\nINCW VW70\n"
     "Network 2\nLD I0.0\nMOVW 16#00F0, VW72\nWORW 16#000F, VW72\nWXORW 16#0003, VW72\nNetwork 3\nLD I0.0\n"
     "MOVB 1, VB74\nSHL_B VB74, 3\nMOVW 16#8001, VW76\nROL_W VW76, 1\nEND_ORGANIZATION_BLOCK\n",
     {{0, "VW70", Shown::Word, 11},
      {1, "VW72", Shown::Word, 252},
      {2, "VB74", Shown::Word, 8},
      {2, "VW76", Shown::Word, 3}}},
    // A call with an input and an output: the subroutine adds 5 to its input into its output,
    // which the controller writes back to the caller's word. A second one counts in its
    // in-out word by its input's step while its bit input is on, and returns early once the
    // count has reached 100 (from 50 by 3: 101). The calls' boxes show the words.
    {"Subroutines",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.0\nCALL Scale, VW80, VW82\nNetwork 2\nLD SM0.0\n"
     "CALL Count, +3, SM0.0, VW84\nEND_ORGANIZATION_BLOCK\nSUBROUTINE_BLOCK Scale:SBR0\nVAR_INPUT\nspeed:INT;\n"
     "END_VAR\nVAR_OUTPUT\nresult:INT;\nEND_VAR\nBEGIN\nNetwork 1\nLD SM0.0\nMOVW LW0, LW2\n+I +5, LW2\n"
     "END_SUBROUTINE_BLOCK\nSUBROUTINE_BLOCK Count:SBR1\nVAR_INPUT\ndelta:INT;\nenabled:BOOL;\nEND_VAR\n"
     "VAR_IN_OUT\ntotal:INT;\nEND_VAR\nBEGIN\nNetwork 1\nLDN #enabled\nCRET\nNetwork 2\nLDW>= #total, +100\n"
     "CRET\nNetwork 3\nLD SM0.0\n+I #delta, #total\nEND_SUBROUTINE_BLOCK\n",
     {{0, "VW80", Shown::Word, 10}, {0, "VW82", Shown::Word, 15}, {1, "VW84", Shown::Word, 101}},
     {{80, 10}, {84, 50}}},
    // The bottling line's calls: the first scan sets the table's pointer and the calls' words,
    // then the subroutine is called twice with an IN, an IN_OUT and an OUT (OUT = IN_OUT + IN):
    // once with words, once with a constant IN.
    {"BottlingCalls",
     fatalstop::kBottlingProgram.c_str(),
     {{7, "VD4", Shown::Real, 0.0},
      {8, "Q0.3", Shown::Bit, 1},
      {15, "VW8", Shown::Word, 7},
      {15, "VW10", Shown::Word, 100},
      {15, "VW12", Shown::Word, 107},
      {16, "VW14", Shown::Word, 20},
      {16, "VW16", Shown::Word, 25}},
     {},
     fatalstop::kBottlingData,
     ID_PD_VIEW_LADDER},
    // The clock set from an 8-byte buffer and read back into two others: the month and the
    // minutes the write fixed (the clock the controller starts with holds others). FBD draws
    // a clock box only as the start of a network (it runs on the logic the network before
    // left, here on), ladder only behind a contact: each form reads the clock once, and stays
    // in the statement list in the language that cannot draw it.
    {"Clock",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.0\nMOVD 16#27031409, VD0\nMOVD 16#45000006, VD4\n"
     "Network 2\nTODW VB0\nNetwork 3\nLD SM0.0\nTODR VB10\nNetwork 4\nTODR VB30\nNetwork 5\nLD SM0.0\n"
     "MOVB VB11, VB20\nMOVB VB14, VB21\nMOVB VB31, VB22\nEND_ORGANIZATION_BLOCK\n",
     {{4, "VB11", Shown::Word, 0x03}, {4, "VB14", Shown::Word, 0x45}, {4, "VB31", Shown::Word, 0x03}}},
    // A loop of gain only (the integral time infinite, no derivative, no integral sum): one
    // sample gives the gain times the error, 0.5 x (0.8 - 0.2).
    {"Pid",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.0\nMOVR 0.2, VD100\nMOVR 0.8, VD104\nMOVR 0.5, VD112\n"
     "MOVR 1.0, VD116\nNetwork 2\nLD SM0.0\nMOVD 16#7F800000, VD120\nMOVR 0.0, VD124\nMOVR 0.0, VD128\n"
     "Network 3\nLD SM0.0\nPID VB100, 0\nNetwork 4\nLD SM0.0\nMOVR VD108, VD200\nEND_ORGANIZATION_BLOCK\n",
     {{3, "VD108", Shown::Real, 0.3}, {3, "VD200", Shown::Real, 0.3}}},
    // A number written as text and read back as hex digits; the same number as a string, a
    // string built from constants, their lengths and a search in each.
    {"Strings",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.0\nMOVW +12345, VW0\nITA VW0, VB10, 16#00\n"
     "Network 2\nLD SM0.0\nATH VB14, VB40, 4\nNetwork 3\nLD SM0.0\nITS VW0, 16#00, VB50\nSTR_LEN VB50, VB60\n"
     "Network 4\nLD SM0.0\nSTR_CPY \"PUMP\", VB70\nSTR_CAT \"-7\", VB70\nSTR_LEN VB70, VB61\nNetwork 5\n"
     "LD SM0.0\nMOVB 1, VB62\nMOVB 1, VB63\nNetwork 6\nLD SM0.0\nSTR_FIND VB70, \"-\", VB62\n"
     "STR_FIND VB50, \"45\", VB63\nEND_ORGANIZATION_BLOCK\n",
     {{1, "VB40", Shown::Word, 0x23},
      {2, "VB60", Shown::Word, 8},
      {3, "VB61", Shown::Word, 6},
      {5, "VB62", Shown::Word, 5},
      {5, "VB63", Shown::Word, 7}}},
};

class ImportedFamilyStatusSim : public TimerStatusSim, public ::testing::WithParamInterface<ImportedFamily>
{
protected:
    // A program imported into a new project as the user imports a statement list file.
    void Import(const char* program)
    {
        InstallCable("Plindora");
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        m_station.Configure(&fatalstop::RunTheLoadedProgram);
        ImportProgram(program);
        if (HasFatalFailure())
            return;
        PdRefreshEditorTabs(1004, 0);
        Frame().RefreshAll(7);
    }

    // The output window's lines.
    std::string Output()
    {
        std::string output;
        for (int i = 0; i < Frame().GetOutputWindow().GetLineCount(); ++i)
            output += std::string(Frame().GetOutputWindow().GetLine(i).GetString()) + "\n";
        return output;
    }

    // The project compiled from the statement list as the user does it, and again as the
    // download does it: a network that does not compile is told in the output window only,
    // and the download would leave it out.
    void CompileFromStl(UINT view = ID_PD_VIEW_STL)
    {
        ChooseMenu(view);
        ChooseMenu(ID_PD_PLC_COMPILE);
        ASSERT_TRUE(m_boxes.empty()) << Texts();
        unsigned short compileErrors = 0;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePous(compileErrors, size, 0), 0);
        if (compileErrors != 0)
            FAIL() << compileErrors << " compile errors: " << Output();
    }

    // The family's program imported into the new project, compiled from the statement list,
    // loaded and run with I0.0 on.
    void ImportAndRun(const ImportedFamily& c)
    {
        Import(c.program);
        if (HasFatalFailure())
            return;
        if (c.data != nullptr)
        {
            int endLine = 0;
            int endColumn = 0;
            ASSERT_EQ(TXT_InsBlock(Pd_ID(5000, 0, 1, GUID_NULL), 0, 0, 0, endLine, endColumn, CString(c.data)), 0);
        }
        CompileFromStl(c.compiledIn);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Download(), 0);
        m_station.Configure(
            [&](CSimController& plc)
            {
                plc.Area(kSimAreaI)[0] |= 1;
                for (const auto& [offset, value] : c.words)
                {
                    plc.Area(kSimAreaVars)[offset] = static_cast<BYTE>(value >> 8);
                    plc.Area(kSimAreaVars)[offset + 1] = static_cast<BYTE>(value);
                }
            });
        ASSERT_EQ(COM_SetOpMode(1), 0);
        if (MenuAction(ID_PD_DEBUG_EXECUTION_STATUS)->isChecked())
            ChooseMenu(ID_PD_DEBUG_EXECUTION_STATUS);
        Window()->resize(1400, 900);
        if (QMdiSubWindow* active = Frame().GetMdiArea()->activeSubWindow())
            active->showMaximized();
    }

    // The status text of the first operand naming `address` in a network of a program unit.
    CString StatusText(UINT view, const Pd_ID& unit, unsigned short network, const char* address)
    {
        if (view == ID_PD_VIEW_STL)
        {
            for (int line = 0; line < 24; ++line)
                for (int column = 0; column < 24; ++column)
                {
                    OPERAND_ELEMENT operand;
                    if (TXT_GetOperand(unit, network, line, column, operand) == 0 && operand.address == address)
                        return operand.value;
                }
        }
        else
        {
            // The first pin naming the address that shows a value: a box that works in place
            // names the address at an input and at its output, and shows the value at one.
            CString shown = CString("(no operand ") + address + ")";
            for (BYTE row = 0; row < 16; ++row)
                for (BYTE column = 0; column < 16; ++column)
                    for (BYTE region = 0; region < 4; ++region)
                    {
                        GRID_OPERAND_LOCATION location;
                        location.cell.row = row;
                        location.cell.column = column;
                        location.region = region;
                        OPERAND_ELEMENT operand;
                        if (GRID_GetOperand(unit, network, location, operand) != 0 || operand.address != address)
                            continue;
                        if (!operand.value.IsEmpty())
                            return operand.value;
                        shown = operand.value;
                    }
            return shown;
        }
        return CString("(no operand ") + address + ")";
    }

    // The value the controller holds at an address of the table ("VW0", "VD4", "Q0.1", "S0.1",
    // "T37", "C5"); a real's bits as a float.
    double Held(const Watched& w)
    {
        const std::string text = w.address;
        double value = 0;
        m_station.Configure(
            [&](CSimController& plc)
            {
                const char area = text[0];
                if (area == 'T' || area == 'C')
                {
                    const BYTE kind = area == 'T' ? CSimProgramScan::kAreaTimer : CSimProgramScan::kAreaCounter;
                    value = CSimProgramScan::ElementValue(plc.Area(kind), kind, std::atoi(text.c_str() + 1));
                    return;
                }
                const BYTE wire = area == 'V'   ? kSimAreaVars
                                  : area == 'Q' ? kSimAreaQ
                                  : area == 'I' ? kSimAreaI
                                                : CSimProgramScan::kAreaS;
                const std::vector<BYTE>& bytes = plc.Area(wire);
                const size_t dot = text.find('.');
                if (dot != std::string::npos)
                {
                    const int byte = std::atoi(text.c_str() + 1);
                    value = (bytes[static_cast<size_t>(byte)] >> std::atoi(text.c_str() + dot + 1)) & 1;
                    return;
                }
                const size_t offset = static_cast<size_t>(std::atoi(text.c_str() + 2));
                const int width = text[1] == 'B' ? 1 : text[1] == 'W' ? 2 : 4;
                DWORD bits = 0;
                for (int k = 0; k < width; ++k)
                    bits = (bits << 8) | bytes[offset + static_cast<size_t>(k)];
                if (w.kind == Shown::Real)
                {
                    float real = 0;
                    std::memcpy(&real, &bits, sizeof real);
                    value = real;
                }
                else
                    value = width == 1   ? static_cast<double>(bits)
                            : width == 2 ? static_cast<SHORT>(bits)
                                         : static_cast<LONG>(bits);
            });
        return value;
    }

    // A status text as a number: "+12", "-3", "6.0", "+300.0", a word of the logic family in
    // hexadecimal ("16#00FC"); bits "ON"/"OFF" (the statement list) or "2#1"/"2#0" (the chart)
    // as 1 and 0; NaN for anything else.
    static double Parsed(const CString& shown)
    {
        const std::string s = shown.GetString();
        if (s == "ON" || s == "2#1")
            return 1;
        if (s == "OFF" || s == "2#0")
            return 0;
        if (s.rfind("16#", 0) == 0 && s.size() > 3)
        {
            char* end = nullptr;
            const long value = std::strtol(s.c_str() + 3, &end, 16);
            return *end == '\0' ? static_cast<double>(value) : std::nan("");
        }
        char* end = nullptr;
        const double value = std::strtod(s.c_str(), &end);
        return s.empty() || end == s.c_str() ? std::nan("") : value;
    }

    // The shown value agrees with the controller's: the same, or for a rising value one the
    // controller had reached (it has gone on since), and the program's value.
    bool Agrees(const Watched& w, double shown)
    {
        if (std::isnan(shown))
            return false;
        const double held = Held(w);
        if (w.kind == Shown::Rising)
            return shown >= w.expected && shown <= held;
        if (w.kind == Shown::Real)
            return std::fabs(shown - held) < 1e-3 && std::fabs(held - w.expected) < 1e-3;
        return shown == held && held == w.expected;
    }

    void ExpectTheSameCodeInEveryLanguage(const char* program);

    Pd_ID m_chart;
};

// A subroutine with an input and an output, called with a parameter for each from the main
// program.
constexpr const char* kCallWithParameters =
    "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.0\nCALL Scale, VW80, VW82\n"
    "END_ORGANIZATION_BLOCK\nSUBROUTINE_BLOCK Scale:SBR0\nVAR_INPUT\nspeed:INT;\nEND_VAR\n"
    "VAR_OUTPUT\nresult:INT;\nEND_VAR\nBEGIN\nNetwork 1\nLD SM0.0\nMOVW LW0, LW2\n+I +5, LW2\n"
    "END_SUBROUTINE_BLOCK\n";

// The output window's words for a network that a language cannot show.
constexpr const char* kNotDrawn = "cannot be drawn";

// A call box stands in the network's picture (ladder or FBD).
bool DrawsACall(const Pd_ID& unit, unsigned short network)
{
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 10; ++column)
        {
            GRID_MATRIX_ELEMENT element{};
            if (GRID_GetElement(unit, network, GridCell(row, column), &element) == 0 && element.instId == 1001)
                return true;
        }
    return false;
}

// The statement list of a network of the main program, one line a line, its words one blank
// apart.
std::vector<std::string> StlLines(const Pd_ID& unit, unsigned short network)
{
    std::vector<std::string> lines;
    int count = 0;
    EXPECT_EQ(TXT_GetLineCount(unit, network, count), 0);
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        if (TXT_GetLines(unit, network, i, line) != 0)
            break;
        const CString read = line;
        std::string words;
        for (const char c : read.Str())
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

// The imported call drawn in ladder and FBD and built back into the statement list keeps its
// unit and both parameters, and the program compiles without an error after each switch.
TEST_F(ImportedFamilyStatusSim, ACallWithParametersKeepsItsOperandsInEveryLanguage)
{
    Import(kCallWithParameters);
    if (HasFatalFailure())
        return;
    CompileFromStl();
    if (HasFatalFailure())
        return;
    const std::vector<std::string> imported = StlLines(m_main, 0);
    ASSERT_EQ(imported.size(), 2u) << ::testing::PrintToString(imported);
    EXPECT_EQ(imported[1].rfind("CALL ", 0), 0u) << imported[1];
    EXPECT_NE(imported[1].find(", VW80, VW82"), std::string::npos) << imported[1];
    for (const auto& [view, name] : {std::pair<UINT, const char*>{ID_PD_VIEW_LADDER, "LAD"},
                                     {ID_PD_VIEW_STL, "STL"},
                                     {ID_PD_VIEW_FBD, "FBD"},
                                     {ID_PD_VIEW_STL, "STL"}})
    {
        SCOPED_TRACE(name);
        LOG_ClearEvents();
        ChooseMenu(view);
        ASSERT_TRUE(m_boxes.empty()) << "after the view switch: " << Texts();
        // A network the language cannot show is told in the event log, with its unit.
        int count = 0;
        LOG_GetNumEvents(&count);
        for (int i = 0; i < count; ++i)
        {
            char text[EVENT_TEXT_BUFFER_SIZE + 1] = {};
            EVENT_PATH_UNION path;
            LOG_GetEventAt(i, text, &path);
            const Pd_ID& unit = path.pathType == EVENT_PATH_STL ? path.stl.pouId : path.ladFbd.pouId;
            ADD_FAILURE() << "unit " << unit.type << "." << unit.offset << ": " << text;
        }
        // Ladder and FBD draw the call as its box.
        if (view == ID_PD_VIEW_LADDER || view == ID_PD_VIEW_FBD)
        {
            EXPECT_TRUE(DrawsACall(m_main, 0)) << "the call is not drawn; the output window says: " << Output();
            EXPECT_EQ(Output().find(kNotDrawn), std::string::npos) << Output();
        }
        CompileFromStl();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(StlLines(m_main, 0), imported);
    }
}

// A call of the imported subroutine placed in ladder from the F9 list by keyboard behind a
// contact and given its input and output in the order the editor walks the box's pins: the
// network compiles and the statement list shows the call with both parameters.
TEST_F(ImportedFamilyStatusSim, ACallPlacedInLadderFromTheListTakesItsParameters)
{
    Import(kCallWithParameters);
    if (HasFatalFailure())
        return;
    CompileFromStl();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_VIEW_LADDER);
    ASSERT_TRUE(m_boxes.empty()) << Texts();
    ASSERT_EQ(POU_InsNet(m_main, 1, 1), 0);
    GRID_CELL_LOCATION cell{};
    GRID_RECTANGLE rect{};
    ASSERT_EQ(GRID_SetElementInst(m_main, 1, GridOperand(0, 0, 1), 20, 0, 0, &cell, &rect), 0);
    ASSERT_EQ(GRID_SetOperand(m_main, 1, GridOperand(0, 0, 0), "I0.0"), 0);
    Frame().RefreshAll(7);
    QApplication::processEvents();
    auto* view = dynamic_cast<PdEditorView*>(Frame().GetActiveView());
    ASSERT_NE(view, nullptr);
    view->GoTo(1);
    PEBaseCtrl* part = view->GetPart(1, PE_PART_LAD);
    ASSERT_NE(part, nullptr);
    CWnd* wnd = PEGetPartWnd(part);
    auto* ctrl = dynamic_cast<PECodeGraphicsCtrl*>(wnd);
    ASSERT_NE(ctrl, nullptr);
    wnd->SetFocus();
    wnd->GetWidget()->setFocus();
    QApplication::processEvents();
    PEGraphicsCursor(wnd, PE_PART_LAD, m_main, 1).SetCursorCellLine(GridCell(0, 1), 1);
    QTest::keyClick(wnd->GetWidget(), Qt::Key_F9);
    QApplication::processEvents();
    PEInstructionList* list = ctrl->GetInstructionList();
    ASSERT_TRUE(list->IsWindowVisible());
    int found = -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemData(i) == 1001u)
            found = i;
    ASSERT_GE(found, 0) << "the F9 list offers the subroutine";
    list->SetCurSel(found);
    QTest::keyClick(list->GetWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << Texts();

    int column = -1;
    for (int c = 1; c < 4 && column < 0; ++c)
    {
        GRID_MATRIX_ELEMENT box{};
        if (GRID_GetElement(m_main, 1, GridCell(0, c), &box) == 0 && box.instId == 1001)
            column = c;
    }
    ASSERT_GE(column, 0) << "the call stands in the rung";
    GRID_OPERAND_LOCATION first{};
    ASSERT_EQ(GRID_GetClosestInstOperand(m_main, 1, GridCell(0, column), &first), 0);
    GRID_OPERAND_LOCATION at = first;
    std::vector<std::string> given;
    do
    {
        DATA_TYPE_MASK types = DT_NONE;
        ASSERT_EQ(GRID_GetOperandDataType(m_main, 1, at, types), 0);
        if ((types & DT_INT) != 0)
        {
            const std::string text = given.empty() ? "VW90" : "VW92";
            ASSERT_EQ(GRID_SetOperand(m_main, 1, at, text.c_str()), 0) << text;
            given.push_back(text);
        }
        GRID_OPERAND_LOCATION next{};
        if (GRID_GetNextInstOperandLoc(m_main, 1, at, &next) != 0)
            break;
        at = next;
    } while (!(at == first) && given.size() < 4);
    ASSERT_EQ(given.size(), 2u) << "the call has an input and an output";

    unsigned short errors = 0xFFFF;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    EXPECT_EQ(errors, 0) << Output();
    ChooseMenu(ID_PD_VIEW_STL);
    ASSERT_TRUE(m_boxes.empty()) << Texts();
    const std::vector<std::string> lines = StlLines(m_main, 1);
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "LD I0.0");
    EXPECT_EQ(lines[1].rfind("CALL ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(", VW90, VW92"), std::string::npos) << lines[1];
    // The imported call is as it was.
    EXPECT_NE(StlLines(m_main, 0).back().find(", VW80, VW82"), std::string::npos);
}

// The program block a download sends, assembled from the project as it is now compiled,
// without its 36 header bytes (they carry the time stamps of the last change).
std::vector<BYTE> ProgramCode()
{
    unsigned short errors = 0;
    unsigned short size = 0;
    EXPECT_EQ(POU_CompilePous(errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    if (g_pProject == nullptr)
        return {};
    PdUpDownProjectModel model(*g_pProject, g_pIBlockwright, g_pISigServer, g_pIDeviceZelFeatureServer);
    BYTE* pImage = nullptr;
    LONG imageSize = 0;
    BYTE* pEdge = nullptr;
    LONG edgeSize = 0;
    const LONG version = model.SelectBlockVersion(TRUE);
    EXPECT_EQ(model.AssembleBlock(1, 1, version, FALSE, TRUE, FALSE, &pImage, &imageSize, &pEdge, &edgeSize), S_OK);
    std::vector<BYTE> block;
    constexpr LONG kHeader = 36;
    if (pImage != nullptr && imageSize > kHeader)
        block.assign(pImage + kHeader, pImage + imageSize);
    CoTaskMemFree(pImage);
    CoTaskMemFree(pEdge);
    return block;
}

// The bytes of a block in hexadecimal, for a message.
std::string Hex(const std::vector<BYTE>& bytes)
{
    std::ostringstream out;
    for (const BYTE b : bytes)
        out << std::hex << (b < 16 ? "0" : "") << static_cast<int>(b) << ' ';
    return out.str();
}

// What Compare and the start of program status look at in the project: each unit's name,
// protection and local variable table, and the code of each of its networks as the project
// compiles it. (The times may move: a language switch draws the networks again, and the
// code decides. A protected unit's bytes in the block move with them, as it goes encrypted
// whole.)
std::string CompareState()
{
    std::ostringstream out;
    if (g_pProject == nullptr)
        return {};
    ProgramCode();
    PdPouMap* map = g_pProject->GetPouMap();
    for (int i = 0; map != nullptr && i < map->GetCnt(PD_IDTYPE_POU_ALL); ++i)
    {
        const Pd_ID id = map->GetId(PD_IDTYPE_POU_ALL, i);
        PdPou* pou = g_pProject->GetPou(id);
        if (pou == nullptr)
            continue;
        CCompMemFile file;
        pou->GetLocTable().Store(file);
        const std::vector<BYTE> locals = PdDocClipboard::Contents(file);
        out << CString(pou->GetName()).GetString() << (pou->IsReadWriteProtected() ? " protected" : "") << " locals "
            << std::hash<std::string>{}(std::string(locals.begin(), locals.end())) << '\n';
        for (WORD n = 0; n < pou->GetNumNetworks(); ++n)
        {
            PdNetwork* network = pou->GetNetwork(n);
            if (network == nullptr)
                continue;
            CByteArray bytes;
            CEdgeTable edges;
            EXPECT_EQ(network->GetCompInsts().Assemble(bytes, edges, id), 0);
            std::vector<BYTE> code;
            for (int b = 0; b < bytes.GetSize(); ++b)
                code.push_back(bytes[b]);
            out << "  network " << n + 1 << ": " << Hex(code) << '\n';
        }
    }
    return out.str();
}

// Viewing an imported program in ladder, FBD and the statement list changes nothing it
// compiles to: the code a download would send stays the same byte for byte, so Compare and
// the check before status see the program as it was loaded. A network a language cannot show
// as it is stays in its language.
void ImportedFamilyStatusSim::ExpectTheSameCodeInEveryLanguage(const char* program)
{
    Import(program);
    if (HasFatalFailure())
        return;
    CompileFromStl();
    if (HasFatalFailure())
        return;
    const std::vector<BYTE> loaded = ProgramCode();
    ASSERT_FALSE(loaded.empty());
    for (const auto& [view, name] : {std::pair<UINT, const char*>{ID_PD_VIEW_LADDER, "LAD"},
                                     {ID_PD_VIEW_FBD, "FBD"},
                                     {ID_PD_VIEW_STL, "STL"},
                                     {ID_PD_VIEW_FBD, "FBD"},
                                     {ID_PD_VIEW_LADDER, "LAD"}})
    {
        SCOPED_TRACE(name);
        ChooseMenu(view);
        ASSERT_TRUE(m_boxes.empty()) << "after the view switch: " << Texts();
        const std::vector<BYTE> shown = ProgramCode();
        EXPECT_EQ(shown, loaded) << "loaded: " << Hex(loaded) << "\nnow:    " << Hex(shown) << "\n" << Output();
    }
}

TEST_P(ImportedFamilyStatusSim, ASwitchLeavesTheCompiledCodeAsItWas)
{
    ExpectTheSameCodeInEveryLanguage(GetParam().program);
}

TEST_F(ImportedFamilyStatusSim, ASwitchLeavesACallWithParametersAsItWas)
{
    ExpectTheSameCodeInEveryLanguage(kCallWithParameters);
}

TEST_P(ImportedFamilyStatusSim, StatusShowsWhatTheControllerHolds)
{
    const ImportedFamily& c = GetParam();
    ImportAndRun(c);
    if (HasFatalFailure())
        return;
    const struct
    {
        UINT view;
        const char* name;
    } languages[] = {{ID_PD_VIEW_LADDER, "LAD"}, {ID_PD_VIEW_FBD, "FBD"}, {ID_PD_VIEW_STL, "STL"}};
    // The units the family watches, the main program first.
    std::vector<Pd_IDType> units;
    for (const Watched& w : c.watched)
        if (std::find(units.begin(), units.end(), w.unit) == units.end())
            units.push_back(w.unit);
    for (const auto& language : languages)
    {
        SCOPED_TRACE(language.name);
        ChooseMenu(language.view);
        ASSERT_TRUE(m_boxes.empty()) << "after the view switch: " << Texts();
        for (const Pd_IDType type : units)
        {
            SCOPED_TRACE(type);
            const Pd_ID unit = type == m_main.type ? m_main : PdGetObjectId(type, 0);
            // The unit's tab in front, as the user clicks it.
            PdTabManager* tabs = PdGetEditorTabManager(0);
            ASSERT_NE(tabs, nullptr);
            tabs->ActivateObject(unit, 1);
            QApplication::processEvents();
            EXPECT_FALSE(StartStatusAskedAboutTheProgram()) << "the view switch changed the program";
            ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
            for (const Watched& w : c.watched)
            {
                if (w.unit != type)
                    continue;
                // The network brought into view as the user does it (Go To): status reads the
                // networks the editor shows, and a network further down is out of view.
                m_pView->GoTo(w.network);
                // Ladder and FBD show a bit as power flow, not as a text.
                if (w.kind == Shown::Bit && language.view != ID_PD_VIEW_STL)
                    continue;
                auto shown = [&] { return StatusText(language.view, unit, w.network, w.address); };
                EXPECT_TRUE(Eventually([&] { return Agrees(w, Parsed(shown())); }))
                    << w.address << " in network " << w.network + 1 << " shows \"" << shown().GetString()
                    << "\", the controller holds " << Held(w);
            }
            FlowPixels((std::string("family_") + c.name + "_" + language.name + "_" + std::to_string(type)).c_str());
            ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
            EXPECT_FALSE(PdIsProgramStatusOn());
            EXPECT_TRUE(m_boxes.empty()) << Texts();
            m_boxes.clear();
        }
        if (HasFatalFailure())
            return;
    }

    // The same addresses in the status chart (a real in the chart's own floating-point format).
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, m_chart), 0);
    const unsigned short rows = static_cast<unsigned short>(c.watched.size());
    ASSERT_EQ(CHT_InsertRow(m_chart, 0, rows), 0);
    for (unsigned short row = 0; row < rows; ++row)
    {
        ASSERT_EQ(CHT_SetAddress(m_chart, row, c.watched[row].address), 0) << c.watched[row].address;
        // A timer's or counter's row shows its bit unless told to show the value.
        if (c.watched[row].kind == Shown::Real)
        {
            ASSERT_EQ(CHT_SetFormat(m_chart, row, CString("Floating Point")), 0);
        }
        else if (c.watched[row].kind == Shown::Rising && std::strchr("TC", c.watched[row].address[0]) != nullptr)
        {
            ASSERT_EQ(CHT_SetFormat(m_chart, row, CString("Signed")), 0);
        }
    }
    Frame().RefreshAll(0);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    for (unsigned short row = 0; row < rows; ++row)
    {
        const Watched& w = c.watched[row];
        auto current = [&]
        {
            CHT_ELEMENT element;
            return CHT_GetRow(m_chart, row, element, CHT_REFRESH_NO_TREND) < 0 ? CString("?") : element.currentText;
        };
        EXPECT_TRUE(Eventually([&] { return Agrees(w, Parsed(current())); }))
            << "chart row " << w.address << " shows \"" << current().GetString() << "\", the controller holds "
            << Held(w);
    }
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// The subroutine with parameters watched in ladder, then in FBD and in the statement list, as
// the user switches a while after the download: each switch compiles the subroutine to the code
// the controller holds, so Compare finds no difference and status goes on in the new language
// without a question about the time stamps, showing the call's values.
TEST_F(ImportedFamilyStatusSim, ASubroutineWatchedInLadderIsTheControllersInEveryLanguage)
{
    const auto family = std::find_if(std::begin(kImportedFamilies), std::end(kImportedFamilies),
                                     [](const ImportedFamily& f) { return std::string(f.name) == "Subroutines"; });
    ASSERT_NE(family, std::end(kImportedFamilies));
    ImportAndRun(*family);
    if (HasFatalFailure())
        return;
    const qint64 loaded = QDateTime::currentSecsSinceEpoch();
    for (const auto& [view, name] :
         {std::pair<UINT, const char*>{ID_PD_VIEW_LADDER, "LAD"}, {ID_PD_VIEW_FBD, "FBD"}, {ID_PD_VIEW_STL, "STL"}})
    {
        SCOPED_TRACE(name);
        if (view != ID_PD_VIEW_LADDER)
        {
            // The project's times count whole seconds: the switch comes in a later second.
            ASSERT_TRUE(Eventually([&] { return QDateTime::currentSecsSinceEpoch() > loaded + 1; }));
        }
        ChooseMenu(view);
        ASSERT_TRUE(m_boxes.empty()) << "after the view switch: " << Texts();
        EXPECT_EQ(CompareProgram(), std::vector<std::string>{"No differences were found."});
        // Compare compiles the units it compares: a network drawn as it was shown is no edit.
        for (const Pd_ID& unit : {m_main, PdGetObjectId(PD_IDTYPE_SBR, 0), PdGetObjectId(PD_IDTYPE_SBR, 1)})
        {
            int undo = 1;
            ASSERT_EQ(TAB_IsUndoAvailable(unit, undo), 0);
            EXPECT_EQ(undo, 0) << "Compare left a step to undo in unit " << unit.type << "." << unit.offset;
        }
        EXPECT_FALSE(StartStatusAskedAboutTheProgram()) << "the time stamps were asked about";
        ASSERT_TRUE(PdIsProgramStatusOn()) << Texts();
        for (const Watched& w : family->watched)
        {
            auto shown = [&] { return StatusText(view, m_main, w.network, w.address); };
            EXPECT_TRUE(Eventually([&] { return Agrees(w, Parsed(shown())); }))
                << w.address << " shows \"" << shown().GetString() << "\", the controller holds " << Held(w);
        }
        ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        EXPECT_FALSE(PdIsProgramStatusOn());
        EXPECT_TRUE(m_boxes.empty()) << Texts();
        m_boxes.clear();
    }
}

// A project as a user builds it: the main program calls a subroutine with locals and attaches
// an interrupt, the PID wizard adds its protected subroutine and interrupt, a status chart of
// 18 rows watches it. Loaded from the statement list and run; then every view switch, a switch
// to each unit, and a chart session with writes and two forces: nothing of it changes what
// Compare and the start of program status look at, so status starts without the question
// and Compare finds nothing.
TEST_F(ImportedFamilyStatusSim, NoSwitchOrChartSessionChangesWhatTheControllerCompares)
{
    Import(fatalstop::kBottlingProgram.c_str());
    if (HasFatalFailure())
        return;
    // The wizard's loop as it proposes it.
    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            for (int i = 0; i < 6; ++i)
                if (auto* next = Control<QAbstractButton>(dialog, ID_WIZNEXT))
                    next->click();
            m_answers.push_back(IDYES);
            if (auto* finish = Control<QAbstractButton>(dialog, ID_WIZFINISH))
                finish->click();
            return static_cast<QDialog*>(dialog)->result();
        });
    Frame().Tools().RunWizard(7005, -1, -1);
    ASSERT_TRUE(m_dialogs.empty());
    int loops = 0;
    ASSERT_EQ(WIZ_GetCountPIDWizardConfigs(&loops), 0);
    ASSERT_EQ(loops, 1);
    m_answers.clear();
    m_boxes.clear();
    PdRefreshEditorTabs(1004, 0);
    Frame().RefreshAll(7);

    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    const char* rows[] = {"I0.0", "I0.1", "Q0.0", "Q0.1", "Q0.2", "Q0.3", "Q0.4", "VW8", "VW10",
                          "VW12", "VW14", "VW16", "VW18", "VW20", "VD0",  "VD4",  "C1",  "T1"};
    ASSERT_EQ(CHT_InsertRow(chart, 0, static_cast<unsigned short>(std::size(rows))), 0);
    for (unsigned short r = 0; r < std::size(rows); ++r)
        ASSERT_EQ(CHT_SetAddress(chart, r, rows[r]), 0) << rows[r];

    CompileFromStl();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Download(), 0);
    ASSERT_EQ(COM_SetOpMode(1), 0);
    Window()->resize(1400, 900);
    EXPECT_EQ(CompareProgram(), std::vector<std::string>{"No differences were found."}) << "after the download";
    const std::string loaded = CompareState();

    auto chartSession = [&]
    {
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
        ASSERT_EQ(CHT_SetWrite(chart, 7, "+7"), 0);
        ASSERT_EQ(CHT_SetWrite(chart, 8, "+100"), 0);
        ChooseMenu(ID_PD_DEBUG_WRITE_ALL);
        auto* doc = dynamic_cast<PdDocument*>(m_app->GetEditorDocument(2));
        PdTabManager* manager = doc ? doc->GetTabManager() : nullptr;
        auto* view = manager ? dynamic_cast<PdStatusChartView*>(manager->GetActivePane()) : nullptr;
        ASSERT_NE(view, nullptr);
        for (const int row : {11, 13})
        {
            ASSERT_EQ(CHT_SetWrite(chart, static_cast<unsigned short>(row - 1), "+5"), 0);
            view->GetGrid().SelectRange(CZelGridRange{row, 1, row, 4});
            ChooseMenu(ID_PD_DEBUG_FORCE);
        }
        size_t forced = 0;
        m_station.Configure([&](CSimController& plc) { forced = plc.ForcedCount(); });
        EXPECT_EQ(forced, 2u) << Texts();
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        EXPECT_FALSE(PdIsChartStatusOn());
        // Back to the program editor, where status starts.
        Frame().View().ActivateEditor(1, PD_LANG_NONE);
        QApplication::processEvents();
    };
    auto unit = [&](Pd_IDType type, WORD offset)
    {
        return [&, type, offset]
        {
            Frame().View().ActivateEditor(1, PD_LANG_NONE);
            PdTabManager* tabs = PdGetEditorTabManager(0);
            ASSERT_NE(tabs, nullptr);
            tabs->ActivateObject(Pd_ID(type, offset, 1, GUID_NULL), 1);
            QApplication::processEvents();
        };
    };
    // A protected unit in the statement list has no lines to watch: status does not start
    // there (and asks nothing).
    const struct
    {
        const char* name;
        std::function<void()> run;
        bool watched = true;
    } steps[] = {
        {"a chart session with writes and two forces", chartSession},
        {"View > Ladder", [&] { ChooseMenu(ID_PD_VIEW_LADDER); }},
        {"the subroutine with locals", unit(PD_IDTYPE_SBR, 0)},
        {"the wizard's protected subroutine", unit(PD_IDTYPE_SBR, 1)},
        {"the interrupt", unit(PD_IDTYPE_INT, 0)},
        {"the wizard's interrupt", unit(PD_IDTYPE_INT, 1)},
        {"View > FBD", [&] { ChooseMenu(ID_PD_VIEW_FBD); }},
        {"the subroutine with locals in FBD", unit(PD_IDTYPE_SBR, 0)},
        {"the wizard's protected subroutine in FBD", unit(PD_IDTYPE_SBR, 1)},
        {"View > STL over the protected subroutine", [&] { ChooseMenu(ID_PD_VIEW_STL); }, false},
        {"the subroutine with locals in STL", unit(PD_IDTYPE_SBR, 0)},
        {"the interrupt in STL", unit(PD_IDTYPE_INT, 0)},
        {"the wizard's protected subroutine in STL", unit(PD_IDTYPE_SBR, 1), false},
        {"the main program", unit(PD_IDTYPE_OB, 0)},
        {"View > Ladder again", [&] { ChooseMenu(ID_PD_VIEW_LADDER); }},
        {"a chart session in ladder", chartSession},
        {"the wizard's protected subroutine in LAD", unit(PD_IDTYPE_SBR, 1)},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.run();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(m_boxes.empty()) << Texts();
        m_boxes.clear();
        EXPECT_EQ(CompareState(), loaded);
        EXPECT_FALSE(StartStatusAskedAboutTheProgram()) << "the time stamps were asked about";
        EXPECT_EQ(PdIsProgramStatusOn(), step.watched) << Texts();
        if (PdIsProgramStatusOn())
            ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        EXPECT_EQ(CompareProgram(), std::vector<std::string>{"No differences were found."});
        m_boxes.clear();
    }
    ChooseMenu(ID_PD_DEBUG_UNFORCE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Families, ImportedFamilyStatusSim, ::testing::ValuesIn(kImportedFamilies),
                         [](const ::testing::TestParamInfo<ImportedFamily>& info)
                         { return std::string(info.param.name); });

} // namespace

namespace
{

// Trying the program without a controller, as the README tells it: the simulated controller
// started by its script (what `make plcsim` runs after building it), the program with the
// pseudo-terminal the script printed as its first serial port; the example mixer program
// imported into the new project, compiled, downloaded and run; the values it computes are
// read back from the simulator itself (SIGUSR1 prints the first bytes of V memory).
class TryWithoutAControllerSim : public ProgramStatusSim
{
protected:
    void TearDown() override
    {
        const std::filesystem::path folder = m_dir;
        ProgramStatusSim::TearDown();
        if (m_peer.state() != QProcess::NotRunning)
        {
            m_peer.terminate();
            m_peer.waitForFinished(60000);
        }
        // The script's simulator shares the test's settings folder and writes it as it ends.
        zeltest::RemoveTree(folder);
    }

    // Starts the script with the simulator beside the program (and `options` of the simulator);
    // the device it answers on.
    std::string StartSimulator(const QStringList& options = {})
    {
        return fatalstop::StartSimulator(
            m_peer, QStringLiteral(ZEL_PLCSIM_SCRIPT),
            QStringList{QStringLiteral(ZEL_BIN_DIR "/PlcSimPeer"), QStringLiteral("--timeout"), QStringLiteral("600")} +
                options,
            "Serial: device ");
    }

    // The first bytes of the simulator's V memory, and its mode, as it prints them.
    std::vector<int> VMemory(std::string& mode)
    {
        std::vector<int> bytes;
        m_printed.clear();
        ::kill(static_cast<pid_t>(m_peer.processId()), SIGUSR1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end)
        {
            if (!m_peer.canReadLine())
            {
                m_peer.waitForReadyRead(100);
                continue;
            }
            const std::string line = m_peer.readLine().toStdString();
            m_printed += line;
            if (line.rfind("v ", 0) == 0)
            {
                bytes.clear();
                std::istringstream words(line.substr(2));
                std::string word;
                while (words >> word)
                    bytes.push_back(std::stoi(word, nullptr, 16));
            }
            else if (line.rfind("mode ", 0) == 0)
                mode = line.substr(5, line.find_first_of("\r\n") - 5);
            else if (line.rfind("end of blocks", 0) == 0)
                break;
        }
        return bytes;
    }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    QProcess m_peer;
    std::string m_printed;
};

TEST_F(TryWithoutAControllerSim, TheMixerExampleRunsOnTheSimulator)
{
    const std::string device = StartSimulator();
    ASSERT_FALSE(device.empty()) << "the script printed no device: " << m_peer.readAllStandardError().toStdString();
    SetEnv("ZEL_SERIAL_PORT_1", device);
    InstallCable("Plindora");
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    // The controller's type as the Communications dialog reads it from the simulator.
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    // The user's copy of the example (the import writes the lines it could not take beside it).
    const std::filesystem::path copy = m_dir / "mixer.stl";
    std::filesystem::copy_file(ZEL_PLCSIM_EXAMPLE, copy);
    m_files.push_back(CString(copy.string().c_str()));
    ASSERT_TRUE(PdGetEditorHost().CanImport(m_main));
    PdGetEditorHost().ImportObject(m_main.type);
    ASSERT_TRUE(m_files.empty()) << "the import asked for no file";
    std::string output;
    for (int i = 0; i < Frame().GetOutputWindow().GetLineCount(); ++i)
        output += std::string(Frame().GetOutputWindow().GetLine(i).GetString()) + "\n";
    ASSERT_TRUE(m_boxes.empty()) << Texts() << output;
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    EXPECT_EQ(networks, 10) << "the example's main program";
    ChooseMenu(ID_PD_PLC_COMPILE);
    ASSERT_TRUE(m_boxes.empty()) << Texts();
    ASSERT_EQ(Download(), 0);
    ASSERT_EQ(COM_SetOpMode(1), 0);
    // The status chart the README names, in chart status: the simulated controller scans its
    // program as the program talks to it.
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    const char* const addresses[] = {"VW0", "VW2", "VB4", "VW6", "VB4"};
    ASSERT_EQ(CHT_InsertRow(chart, 0, 5), 0);
    for (unsigned short row = 0; row < 5; ++row)
        ASSERT_EQ(CHT_SetAddress(chart, row, addresses[row]), 0);
    // A second row of VB4, in the signed format.
    ASSERT_EQ(CHT_SetFormat(chart, 4, CString("Signed")), 0);
    Frame().RefreshAll(0);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    auto current = [&](unsigned short row)
    {
        CHT_ELEMENT element;
        return CHT_GetRow(chart, row, element, CHT_REFRESH_NO_TREND) < 0 ? CString("?") : element.currentText;
    };
    // The chart's default formats: a word signed, with its sign; a byte unsigned, without; the
    // same byte in the signed format has its sign.
    EXPECT_TRUE(Eventually([&] { return current(2) == CString("2"); }))
        << "VB4 shows \"" << current(2).GetString() << "\", VW0 \"" << current(0).GetString() << "\"";
    EXPECT_EQ(current(1), CString("+22"));
    EXPECT_EQ(current(3), CString("+8"));
    EXPECT_TRUE(Eventually([&] { return current(4) == CString("+2"); })) << current(4).GetString();
    EXPECT_GE(std::atoi(current(0).GetString()), 10);
    // The values the program computes: the ticks of the timed interrupt (VW0), the dose
    // (VW2 = 22), the SCR step (VB4 = 2 after ten ticks) and the stirring time (VW6 = 8).
    std::vector<int> v;
    std::string mode;
    EXPECT_TRUE(Eventually(
        [&]
        {
            v = VMemory(mode);
            return v.size() >= 8 && mode == "RUN" && v[4] == 2;
        }))
        << "mode " << mode << ", " << v.size() << " bytes, VB4 " << (v.size() > 4 ? v[4] : -1)
        << "; the simulator: " << m_printed << m_peer.readAllStandardError().toStdString();
    ASSERT_GE(v.size(), 8u);
    EXPECT_GE(v[0] * 256 + v[1], 10) << "ticks";
    EXPECT_EQ(v[2] * 256 + v[3], 22) << "the dose";
    EXPECT_EQ(v[6] * 256 + v[7], 8) << "the stirring time";
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// The separate simulator the roads under Xvfb start, over the cable, answering 30 ms late as
// there: the test reaches it only as the program does, through the program's own link.
class PeerFatalStopSim : public fatalstop::LinkRoad<TryWithoutAControllerSim>,
                         public ::testing::WithParamInterface<fatalstop::Program>
{
protected:
    template <class W> static W* Control(QWidget* dialog, int id)
    {
        for (W* child : dialog->findChildren<W*>())
            if (ZelGetCtrlId(child) == id)
                return child;
        return nullptr;
    }

    // The Communications dialog's station search, as the roads under Xvfb run it before the
    // download: a double-click on the list's refresh row, the controller found selected, OK.
    void FindStation()
    {
        std::vector<std::string> found;
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                auto* list = Control<QListWidget>(dialog, 1055);
                if (list == nullptr)
                    return IDCANCEL;
                m_dialogs.push_back(
                    [](QWidget* progress)
                    {
                        progress->show();
                        for (int i = 0; i < 6000 && progress->isVisible(); ++i)
                        {
                            ZelWindowTable::DeliverPending();
                            QCoreApplication::processEvents();
                            QThread::msleep(5);
                        }
                        EXPECT_FALSE(progress->isVisible()) << "the search did not end";
                        return qobject_cast<QDialog*>(progress)->result();
                    });
                dialog->show();
                QApplication::processEvents();
                const QRect refresh = list->visualItemRect(list->item(list->count() - 1));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, refresh.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, refresh.center());
                for (int i = 0; i < list->count(); ++i)
                    found.push_back(list->item(i)->text().toStdString());
                if (auto* ok = Control<QAbstractButton>(dialog, IDOK))
                    ok->click();
                return IDOK;
            });
        ChooseMenu(ID_PD_TOOLS_COMMUNICATIONS);
        EXPECT_TRUE(m_dialogs.empty()) << "the Communications dialog or its search did not open";
        m_dialogs.clear();
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [](const std::string& row) { return row.rfind("CPU M4X", 0) == 0; }))
            << ::testing::PrintToString(found);
        EXPECT_TRUE(m_boxes.empty()) << Texts();
    }
};

TEST_P(PeerFatalStopSim, ChartStatusThroughTheStopAndAfterRestarts)
{
    const std::string device = StartSimulator({QStringLiteral("--delay-ms"), QStringLiteral("30")});
    ASSERT_FALSE(device.empty()) << "the script printed no device: " << m_peer.readAllStandardError().toStdString();
    SetEnv("ZEL_SERIAL_PORT_1", device);
    InstallCable("Plindora");
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    FindStation();
    if (HasFatalFailure())
        return;
    CString type;
    CString version;
    ASSERT_EQ(PRJ_GetDeviceIDs(type, version), 0);
    EXPECT_NE(std::string(type.GetString()).find("CPU M4X"), std::string::npos) << type.GetString();
    FatalStopAndRestarts(
        GetParam(), [] { ASSERT_EQ(Download(), 0); }, [] {});
    EXPECT_TRUE(m_boxes.empty()) << Texts() << m_peer.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, PeerFatalStopSim, ::testing::ValuesIn(fatalstop::kPrograms), fatalstop::ProgramName);

} // namespace
