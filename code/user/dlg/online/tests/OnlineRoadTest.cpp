// The online dialogs as a user works them, against the simulated controller: over the
// PC/Tarvic cable (an intelligent cable at the far end of a pseudo-terminal) and over TCP/IP
// on the loopback link. Each dialog is saved as a picture under <build>/screenshots/online.
#include "FakeOnline.h"

#include <Online/CDialogCompare.h>
#include <Online/CDialogInformation.h>
#include <Online/CDialogRunMode.h>
#include <Online/CTODClockDialog.h>
#include <Online/CUpDownDlg.h>
#include <Online/PdCommLinks.h>
#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineServices.h>

#include <BrightPeer/CBrightPeer.h>
#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <IsoTcpServer/CIsoTcpServer.h>
#include <PlcSim/CSimRack.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <testing/TestTimeZone.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{

using onlinetest::ModalScript;
using onlinetest::Screenshot;

// This string is both the registry key name under LogNames and the access point handed to
// StartServers, so the two uses must stay identical. The same holds for kEthernet.
constexpr const char* kCable = "PC/Tarvic cable(Tarvic)";
constexpr const char* kEthernet = "TCP/IP(ISO)";
// The text calls address the project's pages by these identifiers: NewProject writes the statement
// list to this one and the data lines to kDataPage, and MainLines reads this one back.
const Pd_ID kMainUnit(1000, 0, 1, GUID_NULL);
const Pd_ID kDataPage(5000, 0, 1, GUID_NULL);

// Creates the key when it is absent. A failed ASSERT leaves only this function; the caller goes on
// with its next line, and the test is marked as failed.
void WriteMachine(const std::string& key, const char* name, const std::string& value)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    // The size given for a REG_SZ value counts the terminating zero, hence the + 1: the value "1"
    // is written as two bytes.
    ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
}

// An access point is found in two steps. The key under LogNames gives a device name, and the key
// of that name under LogDevices gives the device's settings: kCable leads to TARVICCABLE, whose
// DeviceID is "*QNMA040", and kEthernet leads to LOOPTCP with "MSTCP".
void InstallAccessPoints()
{
    const std::string names = "SOFTWARE\\HALVREN\\VARNE\\LogNames\\";
    const std::string devices = "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\";
    WriteMachine(names + kCable, "LogDevice", "TARVICCABLE");
    WriteMachine(devices + "TARVICCABLE", "DeviceID", "*QNMA040");
    WriteMachine(devices + "TARVICCABLE", "ComPort", "1");
    WriteMachine(devices + "TARVICCABLE", "Baudrate", "0");
    WriteMachine(names + kEthernet, "LogDevice", "LOOPTCP");
    WriteMachine(devices + "LOOPTCP", "DeviceID", "MSTCP");
    WriteMachine(devices + "LOOPTCP", "CP_TYPE", "H1");
}

// Registers the server libraries by full path from the folder that holds the test's own
// executable, so the result does not depend on the current directory. The libraries must therefore
// be built into the same folder as the test.
void InstallServers()
{
    char exe[4096] = {};
    // readlink writes no terminating zero, so its return value is the length of the path. A
    // failure returns -1, which the next statement turns into an empty string.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    const std::filesystem::path folder =
        std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
    for (const char* library : {"libLinkseven.so", "libLinkeight.so", "libFeatserver.so", "libSignserver.so",
                                "libBlockwright.so", "libTcplink.so"})
        ZelRegisterServerLibrary((folder / library).c_str());
}

// The frame's part for the road: the project compiles through the executive.
class RoadServices final : public PdOnlineServices
{
public:
    // Installing the object hands back the services that were in place, and the destructor puts
    // them back, so the replacement lasts exactly as long as the fixture object.
    RoadServices() { m_pPrevious = PdSetOnlineServices(this); }
    ~RoadServices() override { PdSetOnlineServices(m_pPrevious); }
    int ReportError(UINT nCaptionId, LONG status) override
    {
        // Reports are collected instead of shown, so no message box can stop the test run. Tests
        // that expect a clean run check at their end that this list is empty.
        m_reports.push_back({nCaptionId, status});
        return 1;
    }
    LONG CompileProgramBlocks(int& nErrors) override
    {
        unsigned short errors = 0;
        unsigned short size = 0;
        // The executive counts errors in an unsigned short while the interface wants an int, so a
        // local takes the count first. The status and the error count are separate results: a
        // return of 0 can still come with errors.
        const LONG status = POU_CompilePous(errors, size, 0);
        nErrors = errors;
        return status;
    }
    // The up/down manager compiles the data block in its own compile step.
    LONG CompileDataBlock(int& nErrors) override
    {
        nErrors = 0;
        return 0;
    }
    BOOL SaveProject() override { return TRUE; }
    HWND GetMainWindowHandle() override { return nullptr; }
    LRESULT SendToFrame(UINT, WPARAM, LPARAM) override { return 0; }
    void SetUpdateHandler(std::function<void()> handler) override
    {
        // An empty handler goes to the base class unwrapped. Wrapped in the lambda below it would
        // look like a handler that is set, and calling it would throw std::bad_function_call.
        if (!handler)
        {
            PdOnlineServices::SetUpdateHandler(nullptr);
            return;
        }
        PdOnlineServices::SetUpdateHandler(
            [this, handler]
            {
                // The hook is looked up at the moment of the update, not when the handler is
                // installed, so a test may set or clear m_onUpdate at any time. It runs before the
                // dialog's own handler and therefore sees the state the dialog is about to show.
                if (m_onUpdate)
                    m_onUpdate();
                handler();
            });
    }
    std::vector<std::pair<UINT, LONG>> m_reports;
    // A test's hook into the progress of a transfer; empty means no hook. What it captures by
    // reference must outlive it, or the test must clear it first.
    std::function<void()> m_onUpdate;

private:
    PdOnlineServices* m_pPrevious = nullptr;
};

void Press(CDialog& d, int nID)
{
    // The dialog is shown first because a simulated mouse click needs a visible widget to land on.
    d.GetWidget()->show();
    auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(nID));
    // A checkable button is clicked 6 pixels from its left edge at half height, where a check box
    // or radio button has its indicator; the middle of a wide one may lie beyond the area that
    // reacts. For other buttons the null QPoint makes QTest click the centre.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      button->isCheckable() ? QPoint(6, button->height() / 2) : QPoint());
}

// Gives an empty string when the control is absent or is not a QLabel, so a wrong ID shows up as a
// failed comparison and not as a crash.
std::string Label(CWnd& d, int nID)
{
    auto* label = qobject_cast<QLabel*>(d.GetDlgItemWidget(nID));
    return label ? label->text().toStdString() : std::string();
}

// Reads the main program as text for comparison. Trailing blanks and line ends are cut and empty
// lines are left out, so an index into the result is not a line number in the editor.
std::vector<std::string> MainLines()
{
    std::vector<std::string> lines;
    int count = 0;
    TXT_GetLineCount(kMainUnit, 0, count);
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        TXT_GetLines(kMainUnit, 0, i, line);
        std::string text = static_cast<CString>(line).Str();
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
            text.pop_back();
        if (!text.empty())
            lines.push_back(text);
    }
    return lines;
}

// The common part of both roads. A derived SetUp first prepares its simulated controller and the
// environment variable that leads to it, then calls StartServers; the tests check m_started before
// they do anything else. The derived TearDown calls this one before it removes its variable.
class OnlineRoad : public ::testing::Test
{
protected:
    void StartServers(const char* accessPoint)
    {
        LOG_ClearEvents();
        // The access points and the server libraries have to be registered before
        // PdCreateCOMServers below, which is given nothing but the access point's name.
        InstallAccessPoints();
        InstallServers();
        m_parent.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 10, 10), 1);
        m_started = PdCreateCOMServers(CString(accessPoint), CString(), &m_servers);
    }
    void TearDown() override
    {
        unsigned short project = 0;
        // Closes projects until none is current. A close that fails also ends the loop, so a
        // project that refuses to close cannot keep it running forever, and the null check comes
        // first so that no call is made without a project.
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        // The servers go after the projects and before the parent window, the reverse of the order
        // in which they were set up.
        SYS_ReleaseCOMServers();
        m_parent.DestroyWindow();
        LOG_ClearEvents();
    }
    // A new project with `lines` statement-list lines in the main program and a data page.
    void NewProject(int nLines)
    {
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_STL), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        std::string program = "LD SM0.0\r\n";
        // Walks through the output bits: i = 0 gives Q0.0, i = 9 gives Q1.1 and i = 127 gives
        // Q15.7. At i = 128 it starts again at Q0.0, so a long program such as the 1500 lines of
        // the failure test stays within 16 output bytes.
        for (int i = 0; i < nLines; ++i)
            program += "= Q" + std::to_string((i / 8) % 16) + "." + std::to_string(i % 8) + "\r\n";
        // Both inserts have to be given somewhere to put the end position; nothing here reads it.
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(kMainUnit, 0, 0, 0, endLine, endColumn, program.c_str()), 0);
        ASSERT_EQ(TXT_InsBlock(kDataPage, 0, 0, 0, endLine, endColumn,
                               "// Set points\r\nVB0 5 // the first\r\nVW2 1000, 2000\r\n"),
                  0);
    }
    // One run of the upload/download dialog: Begin, and the report when it stays open.
    LONG RunUpDown(const std::function<LONG(CUpDownDlg&)>& request, const char* picture, CString* report = nullptr)
    {
        CUpDownDlg dialog(PdOnline().GetUDMState(), &m_parent);
        // The script is queued before request() is called, because the modal call does not return
        // until the dialog closes. All clicks and readings therefore happen inside this callback.
        m_script.Then(
            [&](CDialog& d)
            {
                Screenshot(d, (std::string(picture) + "-ready").c_str());
                Press(d, 3970);
                // A run may close the dialog by itself. Only a dialog still on the screen has a
                // report to picture and copy; otherwise the caller's string keeps the value it
                // came with.
                if (d.GetWidget()->isVisible())
                {
                    Screenshot(d, (std::string(picture) + "-report").c_str());
                    if (report)
                        *report = dialog.GetReportText();
                }
                return IDOK;
            });
        return request(dialog);
    }

    // Declared first, so it is built before the other members and destroyed after them: whatever
    // they do with the registry during their lifetime happens inside the scoped one.
    zeltest::ScopedRegistry m_registry;
    RoadServices m_services;
    ModalScript m_script;
    CWnd m_parent;
    // Starts at -1 so that only a successful StartServers can bring it to the 0 the tests ask for.
    long m_started = -1;
    PdComServerStatus m_servers;
};

class CableRoad : public OnlineRoad
{
protected:
    // The pseudo-terminal's path and the controller's data are set before StartServers, so the
    // servers find a complete station from their first access on.
    void SetUp() override
    {
        ASSERT_FALSE(m_station.DevicePath().empty());
        ::setenv("ZEL_SERIAL_PORT_1", m_station.DevicePath().c_str(), 1);
        m_station.Configure(
            [](CSimController& plc)
            {
                // The identification is exactly 20 characters without the terminating zero: the
                // type padded with blanks to 16, then 0201. It matches the "CPU M4X" and "02.01"
                // that NewProject gives the project.
                std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
                plc.SetPDUSize(240);
                // Two events are stored, and the event log dialog is later expected to list
                // exactly two rows.
                plc.AddEvent(1, 24, 3, 5, 10, 20, 30, 0);
                plc.AddEvent(255, 24, 3, 5, 11, 0, 0, 5);
            });
        StartServers(kCable);
    }
    void TearDown() override
    {
        // The servers are released in the base class while the variable still names the port; only
        // then is it removed, so that it does not leak into the next test.
        OnlineRoad::TearDown();
        ::unsetenv("ZEL_SERIAL_PORT_1");
    }
    // Copies a block out of the simulated controller from inside Configure, without going through
    // the communication under test. An empty vector means that the controller holds no such block.
    std::vector<BYTE> Block(char type, int number)
    {
        std::vector<BYTE> block;
        m_station.Configure([&](CSimController& plc) { block = plc.Block(type, number, 'A'); });
        return block;
    }
    CBrightPeer m_station;
};

// One long session in which the steps build on each other: the download supplies the program that
// is run, uploaded and compared, so a failure early on makes the later checks meaningless. The
// steps that the rest depends on use ASSERT for that reason.
TEST_F(CableRoad, DownloadRunStopCompareClockInformationUpload)
{
    ASSERT_EQ(m_started, 0);
    NewProject(4);
    PdNetworkInfo target;
    ASSERT_EQ(COM_GetRemoteAddress(target), 0);

    // Download: the dialog asks before RUN goes to STOP; the controller then holds the blocks.
    m_script.Answer(IDOK);
    m_script.Answer(IDOK);
    ASSERT_EQ(RunUpDown([](CUpDownDlg& d) { return d.DoDownload(0); }, "download"), 0);
    const std::vector<BYTE> program = Block('8', 1);
    ASSERT_FALSE(program.empty());
    EXPECT_FALSE(Block('A', 1).empty());

    // RUN and STOP.
    CDialogRunMode run(&m_parent);
    m_script.Then(
        [](CDialog& d)
        {
            Screenshot(d, "run");
            Press(d, 1149);
            return IDOK;
        });
    run.DoModal();
    // The mode is asked of the controller over the connection, not read from the dialog: 1 after
    // the run dialog, 0 after the stop dialog.
    unsigned short mode = 0;
    ASSERT_EQ(COM_GetOpMode(&mode), 0);
    EXPECT_EQ(mode, 1);
    CDialogStopMode stop(&m_parent);
    m_script.Then(
        [](CDialog& d)
        {
            Screenshot(d, "stop");
            Press(d, 1693);
            return IDOK;
        });
    stop.DoModal();
    ASSERT_EQ(COM_GetOpMode(&mode), 0);
    EXPECT_EQ(mode, 0);

    // The clock: set, then read back from the controller.
    CTODClockDialog clock(&m_parent);
    m_script.Then(
        [&](CDialog& d)
        {
            qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4378))->setDate(QDate(2031, 7, 9));
            qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4379))->setTime(QTime(6, 7, 8));
            Screenshot(d, "clock");
            Press(d, IDOK);
            return IDOK;
        });
    clock.DoModal();
    TIME_DATE_STRUCT read{};
    sCOMMZel_DST_STATUS dst{};
    // The clock is read through the daylight saving status when that call succeeds, and through
    // the plain time call otherwise. Both give a two-digit year, so 2031 comes back as 31. Only
    // year and month are compared, which the seconds passing between set and read cannot change.
    if (COM_GetDSTStatus(target, &dst) == 0)
    {
        EXPECT_EQ(dst.m_sCurrentTime.wYear, 31);
        EXPECT_EQ(dst.m_sCurrentTime.wMonth, 7);
    }
    else
    {
        ASSERT_EQ(COM_GetTimeDate(&read), 0);
        EXPECT_EQ(read.year, 31);
        EXPECT_EQ(read.month, 7);
    }

    // Controller information and its event log.
    CDialogInformation information(target, &m_parent);
    m_script.Then(
        [&](CDialog& d)
        {
            // rfind with position 0 matches at the start only, so this is a prefix test: the label
            // may carry more text after the type.
            EXPECT_EQ(Label(d, 1096).rfind("CPU M4X", 0), 0u) << Label(d, 1096);
            EXPECT_EQ(Label(d, 1030), PdOnlineText(10588).GetString());
            EXPECT_FALSE(information.IsStale());
            Screenshot(d, "information");
            // Pressing this button opens the event log while this callback is still running; the
            // script queued next serves that inner dialog. If the button is disabled, events keeps
            // its -1 and the check for 2 fails.
            if (d.GetDlgItemWidget(1118)->isEnabled())
                Press(d, 1118);
            return IDOK;
        });
    int events = -1;
    m_script.Then(
        [&](CDialog& d)
        {
            Screenshot(d, "eventlog");
            // The cast to a reference throws when some other dialog has come up, so a wrong dialog
            // cannot be counted as the log.
            events = dynamic_cast<CEventLogDlg&>(d).GetList()->topLevelItemCount();
            return IDCANCEL;
        });
    information.DoModal();
    EXPECT_EQ(events, 2);

    // Upload into a new project: the controller's program comes back.
    const std::vector<std::string> downloaded = {"LD SM0.0", "= Q0.0", "= Q0.1", "= Q0.2", "= Q0.3"};
    unsigned short project = 0;
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    // The project is closed and an empty one begun before the upload, so the lines compared below
    // cannot be left over from the downloaded project.
    ASSERT_EQ(PRJ_Close(project), 0);
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetLanguage(PD_LANG_STL), 0);
    m_script.Answer(IDNO); // the new project is not saved first
    EXPECT_EQ(RunUpDown([](CUpDownDlg& d) { return d.DoUpload(0, 0, 0); }, "upload"), 0);
    std::vector<std::string> uploaded = MainLines();
    // Evens out the spacing before the comparison: leading blanks are dropped, a run of blanks
    // shrinks to one and a tab becomes a blank, so "LD   SM0.0" and "LD\tSM0.0" both read "LD
    // SM0.0". Layout may differ after an upload, the instructions may not.
    for (std::string& line : uploaded)
    {
        std::string words;
        for (char c : line)
            if (!(c == ' ' && (words.empty() || words.back() == ' ')))
                words += c == '\t' ? ' ' : c;
        line = words;
    }
    EXPECT_EQ(uploaded, downloaded);

    // Compare the program block and the data block: equal, then different after an edit.
    struct CompareLists
    {
        std::vector<std::string> program;
        std::vector<std::string> data;
        COLORREF programColour = 0;
        COLORREF dataColour = 0;
    };
    // Runs the compare dialog once and returns what it showed. The texts and colours are copied
    // while the dialog is open, since its controls are gone afterwards.
    auto compare = [&](const char* picture)
    {
        CDialogCompare dialog(&m_parent);
        dialog.m_options.destination = target;
        CompareLists lists;
        m_script.Then(
            [&](CDialog& d)
            {
                Press(d, 3970);
                const auto items = [&](int id)
                {
                    std::vector<std::string> texts;
                    auto* combo = qobject_cast<QComboBox*>(d.GetDlgItemWidget(id));
                    for (int i = 0; i < combo->count(); ++i)
                        texts.push_back(combo->itemText(i).toStdString());
                    return texts;
                };
                // Control 40207 lists the differences of the program block and 40208 those of the
                // data block; colour index 0 belongs to the first and 1 to the second.
                lists.program = items(40207);
                lists.data = items(40208);
                lists.programColour = dialog.GetListColour(0);
                lists.dataColour = dialog.GetListColour(1);
                Screenshot(d, picture);
                return IDCANCEL;
            });
        dialog.DoModal();
        return lists;
    };
    // Equal blocks give a list with this single text and not an empty list.
    const std::vector<std::string> sameLines = {PdOnlineText(12095).GetString()};
    const CompareLists same = compare("compare-equal");
    EXPECT_EQ(same.program, sameLines);
    EXPECT_EQ(same.programColour, CDialogCompare::kSame);
    EXPECT_EQ(same.data, sameLines);
    EXPECT_EQ(same.dataColour, CDialogCompare::kSame);
    int endLine = 0;
    int endColumn = 0;
    // The edit changes only the project's data page and is not downloaded, so the data block must
    // now differ while the program block still compares as equal.
    ASSERT_EQ(TXT_InsBlock(kDataPage, 0, 0, 0, endLine, endColumn, "VB40 7\r\n"), 0);
    const CompareLists different = compare("compare-different");
    EXPECT_EQ(different.program, sameLines);
    ASSERT_FALSE(different.data.empty());
    EXPECT_EQ(different.dataColour, CDialogCompare::kDifferent) << different.data[0];

    EXPECT_TRUE(m_services.m_reports.empty());
}

// The rack as the simulator's user starts it, the controller a big brick of 24 inputs and 16
// outputs and a plain analog module of 4 inputs and 2 outputs at position 6 (AIW16, AQW16). The
// controller's I/O table holds a discrete module's first input and output bit and an analog
// module's first byte; the dialog shows each module's first addresses as the rack places them.
TEST_F(CableRoad, InformationShowsTheAddressesOfTheRacksDiscreteAndAnalogModules)
{
    ASSERT_EQ(m_started, 0);
    std::unique_ptr<CSimRack> rack;
    // The rack leaves the controller while no exchange runs, whatever ends the test.
    struct RackOut
    {
        CBrightPeer& station;
        std::unique_ptr<CSimRack>& rack;
        ~RackOut()
        {
            // Being declared after rack, this guard is destroyed before it: the rack is taken down
            // inside Configure, and the unique_ptr's own destructor then finds nothing left to
            // delete. An ASSERT that returns early takes the same way out.
            station.Configure([this](CSimController&) { rack.reset(); });
        }
    } rackOut{m_station, rack};
    m_station.Configure(
        [&rack](CSimController& plc)
        {
            CSimRack::Options options;
            options.pidTables.clear();
            rack = std::make_unique<CSimRack>(plc, options);
            // The table has two bytes for each row of the dialog's list, so ids[0] and ids[1]
            // belong to row 0, the controller, and ids[14] and ids[15] to row 7, the module at
            // position 6.
            BYTE* ids = plc.Area(5).data() + 6;
            ids[0] = 0x80;
            ids[1] = 0x32;
            ids[14] = 0x19;
            ids[15] = 0;
            // Stores a value with its high byte first: 16 becomes 0x00, 0x10.
            auto word = [&plc](size_t at, int value)
            {
                plc.Area(3)[at] = static_cast<BYTE>(value >> 8);
                plc.Area(3)[at + 1] = static_cast<BYTE>(value);
            };
            // The address entries are six bytes apart. For row 7 the offsets are 26 + 42 = 68 and
            // 28 + 42 = 70, and the 16 in both is what the list must show as AIW16 and AQW16.
            word(26 + 6 * 7, 16);
            word(28 + 6 * 7, 16);
        });
    NewProject(1);
    PdNetworkInfo target;
    ASSERT_EQ(COM_GetRemoteAddress(target), 0);

    struct Expected
    {
        const char* inputs;
        const char* outputs;
    };
    // Row 0 the controller, then positions 0 to 6.
    const std::vector<Expected> expected = {{"I0.0", "Q0.0"}, {"I3.0", "Q2.0"}, {"I4.0", "Q3.0"}, {"I5.0", "Q4.0"},
                                            {"I6.0", "Q5.0"}, {"I7.0", "Q6.0"}, {"AIW0", "AQW0"}, {"AIW16", "AQW16"}};
    // Four texts from columns 2 to 5 of the list: number of inputs, first input address, number of
    // outputs, first output address.
    std::vector<std::array<std::string, 4>> rows;
    CDialogInformation information(target, &m_parent);
    m_script.Then(
        [&](CDialog& d)
        {
            QTreeWidget* list = information.GetList();
            for (int r = 0; r < list->topLevelItemCount(); ++r)
            {
                const QTreeWidgetItem* item = list->topLevelItem(r);
                rows.push_back({item->text(2).toStdString(), item->text(3).toStdString(), item->text(4).toStdString(),
                                item->text(5).toStdString()});
            }
            Screenshot(d, "information-rack");
            return IDOK;
        });
    information.DoModal();

    // The sizes must agree before the loop, which indexes expected by the row number of rows, and
    // before rows[7] is read.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r)
    {
        EXPECT_EQ(rows[r][1], expected[r].inputs) << "row " << r;
        EXPECT_EQ(rows[r][3], expected[r].outputs) << "row " << r;
    }
    EXPECT_EQ(rows[0][0], "24");
    EXPECT_EQ(rows[0][2], "16");
    EXPECT_EQ(rows[7][0], "4");
    EXPECT_EQ(rows[7][2], "2");
    EXPECT_TRUE(m_services.m_reports.empty());
}

// The controller's clock as its wall time: two-digit year, month, day, hour, minute, second.
std::array<int, 6> ControllerClock(PdNetworkInfo target)
{
    // Takes the same two ways to the clock as the session test, the daylight saving status first.
    // The check further down is an EXPECT because gtest's ASSERT cannot be used in a function that
    // returns a value.
    sCOMMZel_DST_STATUS dst{};
    if (COM_GetDSTStatus(target, &dst) == 0)
    {
        const sCOMMZel_SYSTEMTIME& t = dst.m_sCurrentTime;
        return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    }
    TIME_DATE_STRUCT read{};
    EXPECT_EQ(COM_GetTimeDate(&read), 0);
    return {read.year, read.month, read.day, read.hour, read.minute, read.second};
}

// Leaves out the weekday and the milliseconds, so only the visible date and time count. The year
// here is whatever the SYSTEMTIME holds, 2026 in this test, whereas ControllerClock gives 26; the
// two results are not comparable with each other.
std::array<int, 6> Wall(const SYSTEMTIME& t)
{
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

TEST_F(CableRoad, ClockAndTimeStampsKeepTheirWallTimesAcrossDaylightSavingChanges)
{
    using testing_timezone::ScopedTimeZone;
    ASSERT_EQ(m_started, 0);
    NewProject(2);
    PdNetworkInfo target;
    ASSERT_EQ(COM_GetRemoteAddress(target), 0);

    // The clock set to an hour on either side of each change, to the hour that Central European
    // time skips in March and to the one it has twice in October: read back, the controller and
    // the dialog's pickers hold what was set, whatever the PC's zone.
    testing_timezone::ForEachTimeZone(
        [&](const char*)
        {
            // The values are built as UTC only to carry a date and a time. As local times, 2:30 on
            // 29 March would not exist in Berlin and Qt could move it, and the test would then set
            // a different hour from the one it names.
            const QDateTime walls[] = {
                QDateTime(QDate(2026, 3, 29), QTime(1, 30, 0), Qt::UTC),
                QDateTime(QDate(2026, 3, 29), QTime(2, 30, 0), Qt::UTC),
                QDateTime(QDate(2026, 3, 29), QTime(3, 30, 0), Qt::UTC),
                QDateTime(QDate(2026, 10, 25), QTime(1, 30, 0), Qt::UTC),
                QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0), Qt::UTC),
                QDateTime(QDate(2026, 10, 25), QTime(3, 30, 0), Qt::UTC),
            };
            for (const QDateTime& wall : walls)
            {
                SCOPED_TRACE(wall.toString(Qt::ISODate).toStdString());
                CTODClockDialog set(&m_parent);
                m_script.Then(
                    [&](CDialog& d)
                    {
                        qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4378))->setDate(wall.date());
                        qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4379))->setTime(wall.time());
                        Press(d, IDOK);
                        return IDOK;
                    });
                EXPECT_EQ(set.DoModal(), IDOK);
                // The controller keeps a two-digit year, hence 26, and the seconds are 0 as in the
                // values above.
                const std::array<int, 6> expected = {
                    26, wall.date().month(), wall.date().day(), wall.time().hour(), wall.time().minute(), 0};
                EXPECT_EQ(ControllerClock(target), expected);
                // A second dialog is opened for reading, so the pickers cannot simply still hold
                // what was typed into the first. It is left with Cancel and its values are copied
                // before it closes.
                CTODClockDialog read(&m_parent);
                QDate shownDate;
                QTime shownTime;
                m_script.Then(
                    [&](CDialog& d)
                    {
                        shownDate = qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4378))->date();
                        shownTime = qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4379))->time();
                        return IDCANCEL;
                    });
                read.DoModal();
                EXPECT_EQ(shownDate, wall.date());
                EXPECT_EQ(shownTime, wall.time());
            }
        });

    // The project's stamps, made in winter and in the repeated hour of October, go to the
    // controller with the download; saved and opened again under another zone, the project
    // holds the same stamps and the controller's program is still the project's.
    const SYSTEMTIME created{2026, 1, 4, 15, 9, 5, 0, 0};
    const SYSTEMTIME modified{2026, 10, 0, 25, 2, 30, 0, 0};
    zeltest::TempDir folder;
    const std::string path = (folder / "Clocks.pdp").string();
    {
        const ScopedTimeZone berlin(testing_timezone::kBerlin);
        ASSERT_NE(g_pProject, nullptr);
        // The stamps are set before the download, which carries them to the controller, and before
        // the save, which carries them to the file. The two copies are compared again after
        // reopening.
        g_pProject->SetTimeCreated(created);
        g_pProject->SetTimeModified(modified, FALSE);
        m_script.Answer(IDOK);
        m_script.Answer(IDOK);
        ASSERT_EQ(RunUpDown([](CUpDownDlg& d) { return d.DoDownload(0); }, "download-stamps"), 0);
        int equal = 0;
        ASSERT_EQ(PRJ_ComparePrjToPlcTimeStamps(&equal), 0);
        EXPECT_NE(equal, 0);
        ASSERT_EQ(PRJ_SaveAs(path.c_str()), 0);
        unsigned short project = 0;
        ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
        ASSERT_EQ(PRJ_Close(project), 0);
    }
    // The file saved under Berlin time is opened under UTC and under Berlin. A stamp that was
    // converted through the local zone on the way would come back shifted in the UTC turn.
    for (const char* zone : {testing_timezone::kUtc, testing_timezone::kBerlin})
    {
        SCOPED_TRACE(zone);
        const ScopedTimeZone scope(zone);
        unsigned short project = 0;
        ASSERT_EQ(PRJ_Open(CString(path.c_str()), CString(), CString(), &project), 0);
        SYSTEMTIME readCreated{};
        SYSTEMTIME readModified{};
        ASSERT_EQ(PRJ_GetPrjTimeStamps(&readCreated, &readModified), 0);
        EXPECT_EQ(Wall(readCreated), Wall(created));
        EXPECT_EQ(Wall(readModified), Wall(modified));
        int equal = 0;
        ASSERT_EQ(PRJ_ComparePrjToPlcTimeStamps(&equal), 0);
        EXPECT_NE(equal, 0) << "the project and the controller do not carry the same time stamps";
        // Closing on each turn makes the next one read the stamps from the file again.
        ASSERT_EQ(PRJ_Close(project), 0);
    }
    EXPECT_TRUE(m_services.m_reports.empty());
}

// A small program is downloaded first so that the controller has something to lose; the block read
// then is what must still be there after the larger download breaks off.
TEST_F(CableRoad, DownloadFailingHalfWayIsReportedAndChangesNothing)
{
    ASSERT_EQ(m_started, 0);
    NewProject(4);
    m_script.Answer(IDOK);
    m_script.Answer(IDOK);
    ASSERT_EQ(RunUpDown([](CUpDownDlg& d) { return d.DoDownload(0); }, "download-small"), 0);
    const std::vector<BYTE> before = Block('8', 1);
    ASSERT_FALSE(before.empty());

    // The largest program, and a controller that fails while the program block is on its way.
    unsigned short project = 0;
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    ASSERT_EQ(PRJ_Close(project), 0);
    NewProject(1500);
    const std::vector<std::string> projectBefore = MainLines();
    bool injected = false;
    m_services.m_onUpdate = [&]
    {
        const UDMGR_DATA* s = PdOnline().GetUDMState();
        // The error is injected once, at the first update that shows the transfer executing with
        // task 1. Without the flag, later updates would inject it again.
        if (!injected && s->m_nState == eUDM_STATE_EXECUTE && s->m_nTask == 1)
        {
            injected = true;
            m_station.Configure([](CSimController& plc) { plc.InjectError(-1, 0x85, 0x00); });
        }
    };
    CString report;
    m_script.Answer(IDOK);
    const LONG status = RunUpDown([](CUpDownDlg& d) { return d.DoDownload(0); }, "download-failed", &report);
    // The hook holds references to locals of this test, while m_services lives on into TearDown,
    // so it is cleared before they go out of scope.
    m_services.m_onUpdate = nullptr;
    // Guards the checks below: without it, a download that failed for some other reason before
    // reaching the program block would also satisfy them.
    EXPECT_TRUE(injected);
    EXPECT_LT(status, 0);
    EXPECT_FALSE(report.IsEmpty());
    EXPECT_NE(report, PdOnlineText(15722));
    EXPECT_EQ(Block('8', 1), before) << "the controller keeps its program";
    EXPECT_EQ(MainLines(), projectBefore);
}

// A ladder network that uses a symbol no table holds any more (deleted after the network was
// drawn): the download compiles the program first and stops there, with the compile error in
// the output naming the unit, the network and the symbol; no block reaches the controller and
// the block builder's "The block's storage is not valid." is never met.
TEST_F(CableRoad, AUseOfASymbolNoTableHoldsStopsTheDownloadAtTheCompile)
{
    ASSERT_EQ(m_started, 0);
    NewProject(2);
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(3000, 0, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Motor"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "Q1.0"), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(kMainUnit, 0, 0, 0, endLine, endColumn, "LD I0.0\r\n= Motor\r\n"), 0);
    // Starts from a value that is not 0, so the zero expected below must have been written by the
    // compile.
    unsigned short errors = 0xFFFF;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    ASSERT_EQ(errors, 0);
    ASSERT_EQ(PRJ_SetLanguage(PD_LANG_LAD), 0);
    // The order matters: the text compiles while the symbol still exists, the ladder network is
    // then made from the compiled result, and only after that is the symbol's row deleted, which
    // leaves a network with a name no table knows.
    ASSERT_EQ(POU_ReverseCompilePou(kMainUnit), 0);
    ASSERT_EQ(SYM_DeleteRow(table, 0, 1), 0);
    // Drops the messages of the preparation, so the log searched below holds only what the
    // download wrote.
    LOG_ClearEvents();
    CString report;
    RunUpDown([](CUpDownDlg& d) { return d.DoDownload(0); }, "download-unknown-symbol", &report);
    // The dialog's report sends the user to the output window, which names the symbol.
    EXPECT_EQ(report.Find(PdOnlineText(15747)), 0) << report.GetString();
    // The fixture's station begins without a program block, so an empty block shows that this
    // download sent none.
    EXPECT_TRUE(Block('8', 1).empty()) << "a program went to the controller";
    std::string logged;
    int count = 0;
    LOG_GetNumEvents(&count);
    for (int i = 0; i < count; ++i)
    {
        char text[EVENT_TEXT_BUFFER_SIZE] = {};
        EVENT_PATH_UNION path;
        LOG_GetEventAt(i, text, &path);
        logged += std::string(text) + "\n";
    }
    EXPECT_NE(logged.find("Network 1"), std::string::npos) << logged;
    EXPECT_NE(logged.find("MAIN uses the symbol \"Motor\""), std::string::npos) << logged;
    EXPECT_EQ(logged.find("storage is not valid"), std::string::npos) << logged;
    EXPECT_EQ(report.Find("storage is not valid"), -1) << report.GetString();
}

// The same road over TCP/IP. The server picks its port itself, and ZEL_TCPIP_PORT passes that
// number on; it must be set before StartServers and stays set until the servers are released.
class EthernetRoad : public OnlineRoad
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_server.Port(), 0);
        ::setenv("ZEL_TCPIP_PORT", std::to_string(m_server.Port()).c_str(), 1);
        m_server.Configure(
            [](CSimController& plc)
            {
                std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
                plc.SetPDUSize(240);
            });
        StartServers(kEthernet);
    }
    void TearDown() override
    {
        OnlineRoad::TearDown();
        ::unsetenv("ZEL_TCPIP_PORT");
    }
    CIsoTcpServer m_server;
};

TEST_F(EthernetRoad, DownloadRunStopAndInformationOverTcpIp)
{
    ASSERT_EQ(m_started, 0);
    NewProject(4);
    PdNetworkInfo target;
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    // inet_pton leaves the address in network byte order, and it is passed on as it is, without
    // conversion. The address must be set before the first dialog, since the download is not given
    // one.
    target.SetIPAddress(loopback.s_addr);
    ASSERT_EQ(COM_SetRemoteAddress(target), 0);
    m_script.Answer(IDOK);
    m_script.Answer(IDOK);
    EXPECT_EQ(RunUpDown([](CUpDownDlg& d) { return d.DoDownload(0); }, "tcp-download"), 0);
    std::vector<BYTE> program;
    m_server.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    EXPECT_FALSE(program.empty());
    CDialogRunMode run(&m_parent);
    m_script.Then(
        [](CDialog& d)
        {
            Press(d, 1149);
            return IDOK;
        });
    run.DoModal();
    int mode = 0;
    // The mode is read from the simulated controller itself, so the check does not rely on the
    // connection that the dialog has just used.
    m_server.Configure([&](CSimController& plc) { mode = plc.OpMode(); });
    EXPECT_NE(mode, 0);
    CDialogStopMode stop(&m_parent);
    m_script.Then(
        [](CDialog& d)
        {
            Press(d, 1693);
            return IDOK;
        });
    stop.DoModal();
    CDialogInformation information(target, &m_parent);
    m_script.Then(
        [&](CDialog& d)
        {
            EXPECT_EQ(Label(d, 1096).rfind("CPU M4X", 0), 0u) << Label(d, 1096);
            Screenshot(d, "tcp-information");
            return IDOK;
        });
    information.DoModal();
    EXPECT_TRUE(m_services.m_reports.empty());
}

} // namespace
