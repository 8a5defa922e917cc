// The program reaching the simulated controller over TCP/IP on a fresh installation, as a new
// user does it from the program alone: Set Dv/PC Interface gives the access point the TCP/IP
// interface, the Communications dialog takes the controller's IP address, and download and
// chart status then talk to the controller's Ethernet server on the loopback address.
#include <shelltest/ShellFixture.h>

#include "FatalStopRoads.h"

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <IsoTcpServer/CIsoTcpServer.h>
#include <PlcSim/CSimProgramDecode.h>
#include <TableEditors/charts/PdChartExec.h>
#include <registry/Registry.h>
#include <ui/windows/UiTypes.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

using shelltest::ShellFrame;

template <typename T> T* Child(QWidget* dialog, int id)
{
    for (auto* w : dialog->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

constexpr BYTE kSimAreaV = 0x84;

class TcpIpRoadSim : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        ASSERT_NE(m_server.Port(), 0);
        SetEnv("ZEL_TCPIP_PORT", std::to_string(m_server.Port()));
        m_server.Configure(
            [](CSimController& plc)
            {
                plc.SetUpAsCpuM4X();
                plc.Area(kSimAreaV)[10] = 0x12;
                plc.Area(kSimAreaV)[11] = 0x34;
            });
    }

    void TearDown() override
    {
        if (PdIsChartStatusOn())
            CHT_StatusOff(nullptr);
        ShellFrame::TearDown();
    }

    // A press of the left button on a widget, or on a point of it.
    static void Click(QWidget* widget, QPoint at = QPoint())
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }

    // Clicks an item of the navigation bar as the user does.
    void ClickNavigation(int group, int item)
    {
        Frame().ShowNavigationBar(TRUE);
        PdShortcutListCtrl* list = Frame().GetGroupBar()->GetShortcutBar()->GetGroupList(group);
        Frame().GetGroupBar()->GetShortcutBar()->SelectGroup(group);
        QApplication::processEvents();
        list->scrollToItem(list->item(item));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(item)).center());
        QApplication::processEvents();
    }

    // Set Dv/PC Interface from the navigation bar: the TCP/IP interface is clicked in the list
    // of interfaces and OK pressed. `devices` receives the list as the dialog showed it.
    void ChooseTcpIpInterface(std::vector<std::string>* devices)
    {
        m_dialogs.push_back(
            [this, devices](QWidget* dialog)
            {
                auto* list = Child<QListWidget>(dialog, 1002);
                for (int i = 0; i < list->count(); ++i)
                    devices->push_back(list->item(i)->text().toStdString());
                const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("TCP/IP"), Qt::MatchExactly);
                if (!found.isEmpty())
                {
                    list->scrollToItem(found.front());
                    Click(list->viewport(), list->visualItemRect(found.front()).center());
                }
                m_assignment = Child<QLabel>(dialog, 1004) ? Child<QLabel>(dialog, 1004)->text().toStdString() : "";
                shelltest::Screenshot(dialog, "tcpip_dvpc_interface");
                Click(Child<QAbstractButton>(dialog, IDOK));
                return IDOK;
            });
        ClickNavigation(0, 7);
        EXPECT_TRUE(m_dialogs.empty()) << "the interface setting did not open";
    }

    // The Communications dialog: the IP address typed into its address field, then OK.
    void EnterAddress(const char* ip)
    {
        m_dialogs.push_back(
            [this, ip](QWidget* dialog)
            {
                auto* field = Child<QLineEdit>(dialog, 3738);
                m_addressShown = field != nullptr && field->isVisibleTo(dialog);
                m_interface = Child<QLabel>(dialog, 3742) ? Child<QLabel>(dialog, 3742)->text().toStdString() : "";
                m_mode = Child<QLabel>(dialog, 3743) ? Child<QLabel>(dialog, 3743)->text().toStdString() : "";
                if (field != nullptr)
                {
                    Click(field);
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(field, QString::fromLatin1(ip));
                }
                shelltest::Screenshot(dialog, "tcpip_communications");
                Click(Child<QAbstractButton>(dialog, IDOK));
                return IDOK;
            });
        ChooseMenu(ID_PD_TOOLS_COMMUNICATIONS);
        EXPECT_TRUE(m_dialogs.empty()) << "the Communications dialog did not open";
    }

    // File > Download, with its dialog's Download button pressed.
    void Transfer(UINT command)
    {
        m_transferReport.clear();
        m_dialogs.push_back(
            [this](QWidget* dialog)
            {
                auto* begin = Child<QAbstractButton>(dialog, 3970);
                Click(begin);
                for (auto* label : dialog->findChildren<QLabel*>())
                    m_transferReport += label->text().toStdString() + "\n";
                return IDOK;
            });
        ChooseMenu(command);
        EXPECT_TRUE(m_dialogs.empty()) << "the transfer dialog did not open";
    }

    // The TCP/IP interface and the controller's address set from the program's dialogs.
    void ConnectOverTcpIp()
    {
        std::vector<std::string> devices;
        ChooseTcpIpInterface(&devices);
        EnterAddress("127.0.0.1");
        ASSERT_TRUE(m_boxes.empty()) << Texts();
    }

    // The program started and connected over TCP/IP, its project for the controller's CPU.
    void StartOverTcpIp()
    {
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ConnectOverTcpIp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    }

    // File > Download of the compiled project, its questions answered OK.
    void Download()
    {
        m_answers = {IDOK, IDOK, IDOK};
        Transfer(ID_PD_DOWNLOAD);
    }

    std::string Texts() const
    {
        std::string all;
        for (const auto& box : m_boxes)
            all += std::string(box.text.GetString()) + "\n";
        return all;
    }

    template <class F> static bool Eventually(F condition) { return shelltest::Eventually(std::move(condition)); }

    // The main program's first network as statement list.
    std::string ProgramText() const
    {
        std::string text;
        int count = 0;
        if (TXT_GetLineCount(m_main, 0, count) != 0)
            return text;
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            if (TXT_GetLines(m_main, 0, i, line) == 0)
                text += std::string(line.m_strBlock.GetString()) + "\n";
        }
        return text;
    }

    CIsoTcpServer m_server;
    const Pd_ID m_main{1000, 0, 1, GUID_NULL};
    std::string m_transferReport;
    std::string m_assignment;
    std::string m_interface;
    std::string m_mode;
    bool m_addressShown = false;
};

// The whole road from a fresh settings store: the TCP/IP interface is offered beside the cable,
// the access point takes it, the controller's address is given in the Communications dialog,
// and download and chart status reach the controller over TCP/IP.
TEST_F(TcpIpRoadSim, TheProgramReachesTheControllerOverTcpIpFromItsOwnDialogs)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    sCOMMZel_AP_DATA access{};
    ASSERT_EQ(COM_GetAccessPointData(&access), 0);
    const std::string accessPoint = access.m_szName;

    std::vector<std::string> devices;
    ChooseTcpIpInterface(&devices);
    EXPECT_NE(std::find(devices.begin(), devices.end(), "TCP/IP"), devices.end());
    EXPECT_NE(std::find(devices.begin(), devices.end(), "PC/Tarvic cable(Tarvic)"), devices.end());
    EXPECT_NE(m_assignment.find(accessPoint + " --> TCP/IP"), std::string::npos) << m_assignment;
    ASSERT_EQ(COM_GetAccessPointData(&access), 0);
    EXPECT_EQ(access.m_eDeviceType, eCOMMZel_DEVICE_TYPE_TCPIP);
    EXPECT_EQ(access.m_eProtocol, eCOMMZel_PROTOCOL_H1);
    EXPECT_EQ(access.m_szName, accessPoint) << "the program keeps its access point";

    EnterAddress("127.0.0.1");
    EXPECT_TRUE(m_addressShown) << "the Communications dialog is not in TCP/IP mode";
    EXPECT_EQ(m_interface, "TCP/IP");
    EXPECT_EQ(m_mode, "TCP/IP");
    EXPECT_TRUE(m_boxes.empty()) << Texts();

    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, CString("LD I0.0\r\n= Q0.0\r\n")), 0);
    m_answers = {IDOK, IDOK, IDOK};
    Transfer(ID_PD_DOWNLOAD);
    std::vector<BYTE> program;
    m_server.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    EXPECT_FALSE(program.empty()) << Texts() << m_transferReport;
    EXPECT_GE(m_server.Accepted(), 1);
    for (const auto& box : m_boxes)
        EXPECT_EQ(std::string(box.text.GetString()).find("0xa"), std::string::npos) << box.text.GetString();

    // The Compare dialog names the controller it compares with by its IP address.
    std::string remote = "(no dialog)";
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            auto* label = Child<QLabel>(dialog, 3983);
            remote = label ? label->text().toStdString() : "(no label)";
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_PLC_COMPARE);
    EXPECT_TRUE(m_dialogs.empty()) << "the Compare dialog did not open";
    EXPECT_EQ(remote, "127.0.0.1");

    // Chart status shows the controller's V memory as read over TCP/IP.
    ASSERT_EQ(COM_SetOpMode(1), 0);
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    ASSERT_EQ(CHT_InsertRow(chart, 0, 1), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VW10"), 0);
    Frame().RefreshAll(0);
    m_boxes.clear();
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    const auto current = [&]
    {
        CHT_ELEMENT element;
        return CHT_GetRow(chart, 0, element, CHT_REFRESH_NO_TREND) < 0 ? CString("?") : element.currentText;
    };
    EXPECT_TRUE(Eventually([&] { return current() == CString("+4660"); })) << current().GetString() << Texts();
    shelltest::Screenshot(Window(), "tcpip_chart_status");
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    COM_SetOpMode(0);

    // File > New keeps the controller the user gave: the upload into the new project goes to
    // it over TCP/IP (the only way to it: no cable is set up) and brings the program back.
    // The user makes the new project a while after the download: the times that tell whether
    // a project holds the controller's program count whole seconds.
    const qint64 loaded = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(Eventually([&] { return QDateTime::currentSecsSinceEpoch() > loaded + 1; }));
    m_boxes.clear();
    m_answers = {IDNO, IDNO}; // the changed project is not saved
    ChooseMenu(ID_PD_FILE_NEW);
    ASSERT_TRUE(Frame().IsProjectLayout());
    ASSERT_EQ(ProgramText().find("I0.0"), std::string::npos) << ProgramText();
    m_answers = {IDNO, IDOK, IDOK, IDOK}; // the new project's changes are not saved
    Transfer(ID_PD_UPLOAD);
    for (const auto& box : m_boxes)
        EXPECT_EQ(std::string(box.text.GetString()).find("0xa"), std::string::npos) << box.text.GetString();
    ChooseMenu(ID_PD_VIEW_STL);
    const std::string text = ProgramText();
    EXPECT_NE(text.find("I0.0"), std::string::npos) << text << Texts() << m_transferReport;
    EXPECT_NE(text.find("Q0.0"), std::string::npos) << text;
}

// A fresh settings store holds the TCP/IP interface beside the cable after the start, while
// the program's access point keeps the cable until the user chooses otherwise.
TEST_F(TcpIpRoadSim, AFreshStoreHoldsTheTcpIpInterfaceBesideTheCable)
{
    Start();
    const auto read = [](const char* name)
    {
        HKEY hKey = nullptr;
        std::string value;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TCP/IP", 0, KEY_READ, &hKey) !=
            ERROR_SUCCESS)
            return value;
        char text[64] = {};
        DWORD type = 0;
        DWORD size = sizeof text - 1;
        if (RegQueryValueExA(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS)
            value = text;
        RegCloseKey(hKey);
        return value;
    };
    EXPECT_EQ(read("DeviceID"), "MSTCP");
    EXPECT_EQ(read("CP_TYPE"), "H1");
    sCOMMZel_AP_DATA access{};
    ASSERT_EQ(COM_GetAccessPointData(&access), 0);
    EXPECT_STREQ(access.m_szDeviceName, "PC/Tarvic cable(Tarvic)") << "a fresh access point still takes the cable";
}

} // namespace

// Over TCP/IP: the controller runs a program that stops it with a fatal error once input I0.1
// is on; the program is uploaded from it while it is in that STOP, and the user starts chart
// status, answering the question whether to start the controller with RUN. The chart shows
// the controller's values without a message, and again after status was stopped and started.
class TcpIpFatalStop : public fatalstop::Road<TcpIpRoadSim>
{
protected:
    void OnController(const std::function<void(CSimController&)>& change) override { m_server.Configure(change); }

    // File > Download of the compiled project.
    void Load()
    {
        Download();
        std::vector<BYTE> program;
        m_server.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
        ASSERT_FALSE(program.empty()) << Texts() << m_transferReport;
    }

    void Road(const char* first, const char* second, WORD fault, bool restart = false);
};

void TcpIpFatalStop::Road(const char* first, const char* second, WORD fault, bool restart)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    ConnectOverTcpIp();
    if (HasFatalFailure())
        return;
    m_server.Configure(&fatalstop::RunTheLoadedProgram);
    ChooseMenu(ID_PD_VIEW_STL);
    ASSERT_EQ(POU_InsNet(m_main, 1, 1), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, CString(first)), 0);
    ASSERT_EQ(TXT_InsBlock(m_main, 1, 0, 0, endLine, endColumn, CString(second)), 0);
    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    ASSERT_EQ(errors, 0);
    Load();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(COM_SetOpMode(1), 0);
    SetInput(true);
    ASSERT_TRUE(StoppedEventually());
    EXPECT_EQ(FatalError(), fault) << "the controller's fatal error";
    SetInput(false);
    SetWatchedWord(0x2A);
    // The upload between the fatal STOP and the restart, into the project.
    m_boxes.clear();
    m_answers = {IDOK, IDOK, IDOK, IDOK};
    Transfer(ID_PD_UPLOAD);
    for (const auto& box : m_boxes)
        EXPECT_EQ(std::string(box.text.GetString()).find("0xa"), std::string::npos) << box.text.GetString();
    EXPECT_NE(m_transferReport.find("Connected over TCP/IP"), std::string::npos) << m_transferReport;
    if (restart)
    {
        // The program ended and started again: it reaches the controller as the user set it up.
        m_answers.assign(4, IDNO);
        Stop();
        m_boxes.clear();
        m_answers.clear();
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    }
    ExpectChartStatusWithRunAnswered();
}

// The jump back to its label runs until the watchdog ends the scan.
TEST_F(TcpIpFatalStop, AfterTheWatchdog)
{
    Road("LBL 1\r\n", "LD I0.1\r\nJMP 1\r\n", 14);
}

// A pointer that points outside the controller's V memory.
TEST_F(TcpIpFatalStop, AfterAnIllegalPointer)
{
    Road("LD SM0.0\r\nMOVD 16#84FFFF00, VD40\r\n", "LD I0.1\r\nMOVW *VD40, VW0\r\n", 12);
}

// The bottling line's table through a pointer (MOVD &VB100 and FIFO *VD40) scans on, until
// the jump back runs into the watchdog; the program ends after the upload and is started
// again (a new project) before chart status.
TEST_F(TcpIpFatalStop, AfterATableThroughAPointerTheWatchdogAndAProgramRestart)
{
    Road("LD SM0.0\r\nMOVD &VB100, VD40\r\nMOVW 4, VW100\r\nMOVW 2, VW102\r\nFIFO *VD40, VW200\r\nLBL 1\r\n",
         "LD I0.1\r\nJMP 1\r\n", 14, true);
}

// Over TCP/IP, for each way the program can stop the controller: chart status runs on through
// the STOP and the RUN of the PLC menu, and after a second STOP and a restart of the program
// it starts on the stopped controller with the RUN question answered.
class TcpIpFatalStopProgram : public TcpIpFatalStop, public ::testing::WithParamInterface<fatalstop::Program>
{
};

TEST_P(TcpIpFatalStopProgram, ChartStatusThroughTheStopAndAfterRestarts)
{
    StartOverTcpIp();
    if (HasFatalFailure())
        return;
    m_server.Configure(&fatalstop::RunTheLoadedProgram);
    FatalStopAndRestarts(
        GetParam(), [this] { Load(); }, [] { ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0); });
}

INSTANTIATE_TEST_SUITE_P(Programs, TcpIpFatalStopProgram, ::testing::ValuesIn(fatalstop::kPrograms),
                         fatalstop::ProgramName);

namespace
{

// Over TCP/IP against the separate simulator the roads under Xvfb start, reached only as the
// program reaches it, through the program's own link.
class PeerTcpIpFatalStop : public fatalstop::LinkRoad<TcpIpRoadSim>,
                           public ::testing::WithParamInterface<fatalstop::Program>
{
protected:
    void TearDown() override
    {
        const std::filesystem::path folder = m_dir;
        fatalstop::LinkRoad<TcpIpRoadSim>::TearDown();
        if (m_peer.state() != QProcess::NotRunning)
        {
            m_peer.terminate();
            m_peer.waitForFinished(60000);
        }
        zeltest::RemoveTree(folder);
    }

    // The simulator started; the TCP/IP port it printed, or an empty text.
    std::string StartSimulator()
    {
        return fatalstop::StartSimulator(m_peer, QStringLiteral(ZEL_BIN_DIR "/PlcSimPeer"),
                                         {QStringLiteral("--timeout"), QStringLiteral("600")},
                                         "TCP/IP: address 127.0.0.1 port ");
    }

    QProcess m_peer;
};

TEST_P(PeerTcpIpFatalStop, ChartStatusThroughTheStopAndAfterRestarts)
{
    const std::string port = StartSimulator();
    ASSERT_FALSE(port.empty()) << "the simulator printed no port: " << m_peer.readAllStandardError().toStdString();
    SetEnv("ZEL_TCPIP_PORT", port);
    StartOverTcpIp();
    if (HasFatalFailure())
        return;
    FatalStopAndRestarts(
        GetParam(), [this] { Download(); }, [] {});
    EXPECT_TRUE(m_boxes.empty()) << Texts() << m_peer.readAllStandardError().toStdString();
    EXPECT_EQ(m_server.Accepted(), 0) << "the fixture's own controller was reached, not the simulator";
}

INSTANTIATE_TEST_SUITE_P(Programs, PeerTcpIpFatalStop, ::testing::ValuesIn(fatalstop::kPrograms),
                         fatalstop::ProgramName);

} // namespace
