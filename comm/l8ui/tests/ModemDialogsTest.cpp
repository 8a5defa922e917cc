// The modem windows against the connection server over a simulated controller and a fake AT
// modem on a pseudo-terminal: a connection added through the wizard, dialled from the
// connection dialog with a wrong password refused and retried, a callback; the settings
// sheet's phone book; the password and callback prompts; the host's tray.
#include <CommZelUi/CCommZelHostTray.h>
#include <CommZelUi/CDvPCInterfaceDlg.h>
#include <CommZelUi/CIPAddress.h>
#include <CommZelUi/CModemConnectDlg.h>
#include <CommZelUi/CModemDialogs.h>
#include <CommZelUi/CModemSettingsSheet.h>
#include <CommZelUi/CWiz2000Sheet.h>
#include <CommZelUi/CommZelUi.h>

#include <testing/CommZelFixture.h>
#include "UiScript.h"

#include <AtModem/CFakeAtModem.h>

#include <Linkeight/CCommZelSettings.h>

#include <registry/Registry.h>
#include <serial/SerialPort.h>
#include <testing/TempDir.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>

#include <arpa/inet.h>

using commzeluitest::Shot;
using commzeluitest::UiScript;

namespace
{

// Runs the Qt event loop in slices of up to 20 ms until the condition holds or the time is up.
// Dialog timers and call progress go on during the wait, so a further dialog can open, and its
// script step run, inside a step that is still spinning here.
bool SpinUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked afresh, so one met during the last slice still counts. It therefore
    // runs once more after it has come true and must bear being repeated.
    return done();
}

// Null when the control is missing or is not a push button. Click checks for that, while the steps
// that read text() or isEnabled() directly rely on the id being right.
QPushButton* ButtonOf(CWnd& w, int id)
{
    return qobject_cast<QPushButton*>(w.GetDlgItemWidget(id));
}

QLineEdit* EditOf(CWnd& w, int id)
{
    return qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id));
}

// The assertion leaves just this helper: the calling step goes on after the failure is recorded.
// The click is a real mouse event, so a disabled button does not react to it.
void Click(CWnd& w, int id)
{
    QPushButton* b = ButtonOf(w, id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads a value of a phone book record and keeps three outcomes apart: "<no entry>" for a missing
// record, "<no value>" for a value that cannot be read, and the empty string for a value that is
// present but empty. Comparing with "" thus demands that the value exists.
std::string StringValue(const std::string& key, const char* name)
{
    HKEY entry = nullptr;
    std::string value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + key).c_str(), 0, KEY_READ, &entry) !=
        ERROR_SUCCESS)
        return "<no entry>";
    char buffer[512] = {};
    DWORD type = 0, size = sizeof buffer;
    if (RegQueryValueExA(entry, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
        value = buffer;
    else
        value = "<no value>";
    RegCloseKey(entry);
    return value;
}

} // namespace

// Sets up one modem access point over the simulated controller. A test usually takes Server(),
// then PlugIn() to lead its port to the fake modem, then SaveRecord() for something to dial, and
// queues its dialog steps before it calls Connect.
class ModemWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        // The access point is tied together by names: the log name MDM points to the device
        // SIMMDM, whose settings follow, and Server() selects it as "MDM". Changing one of them
        // means changing the others.
        const std::string names = std::string(kLogNamesKey) + "\\MDM";
        commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "SIMMDM");
        CDeviceConfig::SetValue("SIMMDM", "DeviceID", "*QNMA040");
        CDeviceConfig::SetValue("SIMMDM", "UseModem", "YES");
        CDeviceConfig::SetValue("SIMMDM", "Baudrate", "0");
        CommZelUiInstall();
        // The tests compare English texts such as "Connect" and "Ready.", so the language is fixed
        // here.
        g_hLangLib = "en";
    }
    void TearDown() override
    {
        CommZelUiUninstall();
        CCommZel::SetProtocolServerFactory(nullptr);
        // PlugIn() maps the port the access point names, or port 1 if it names none. Clearing
        // ports 1 to 4 keeps the next test from reaching a pseudo-terminal of this one; a port
        // above 4 would have to be added here.
        for (int port = 1; port <= 4; ++port)
            serial::SetPortPath(port, "");
    }

    // The checks are EXPECT and not ASSERT because a function that returns a value cannot contain
    // ASSERT. A failure is recorded and the pointer is returned all the same.
    CComPtr<ICommZel> Server()
    {
        CComPtr<ICommZel> comm;
        EXPECT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&comm)), S_OK);
        EXPECT_EQ(comm->SetAccessPointByName(u"MDM"), S_OK);
        return comm;
    }
    // The access point's modem port leads to the fake modem.
    static void PlugIn(ICommZel* comm, const CFakeAtModem& modem)
    {
        // The port is asked of the server, so Server() must have selected the access point before
        // this runs. A port number of 0 or less falls back to port 1.
        sCOMMZel_AP_DATA ap{};
        ASSERT_EQ(comm->GetAccessPointData(&ap), S_OK);
        serial::SetPortPath(ap.m_nComPort > 0 ? ap.m_nComPort : 1, modem.PortPath());
    }
    // Line id and line name are taken from the same first line, so they agree and the dialog has
    // no stored line to look up again. The returned key is the record's subkey in the phone book,
    // as StringValue() expects it.
    static std::string SaveRecord(const std::string& name, const std::string& phone)
    {
        CConnectionRecord record;
        record.m_name = name;
        record.m_phoneNumber = phone;
        record.m_connectionType = 1;
        record.m_lineId = 0;
        record.m_lineName = Telephony().Lines()[0].name;
        EXPECT_EQ(record.Save(), S_OK);
        return record.m_key;
    }
    // A missing modem interface or a failing call counts as not connected, so this can be polled
    // at any stage of a call.
    static bool IsConnected(ICommZel* comm)
    {
        CComPtr<ICommZelModem> modem;
        comm->QueryInterface(ICommZelModem::iid, reinterpret_cast<void**>(&modem));
        LONG connected = 0;
        return modem != nullptr && SUCCEEDED(modem->IsConnected(&connected)) && connected != 0;
    }
    static CComPtr<ICommZelModem> Modem(ICommZel* comm)
    {
        CComPtr<ICommZelModem> modem;
        EXPECT_EQ(comm->QueryInterface(ICommZelModem::iid, reinterpret_cast<void**>(&modem)), S_OK);
        return modem;
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_dir;
    // Members are built in the order of their declaration: m_dir has to stand above this one,
    // whose path is made from it. Both exist before SetUp runs.
    zeltest::ScopedEnv m_key{"ZEL_SECRET_KEY", (m_dir / "user.key").string()};
    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
};

TEST_F(ModemWindows, DialsTheFakeModemRetriesAWrongPasswordAndHangsUp)
{
    CFakeAtModem::Script script;
    // Two answers reach the module: "wrong", which it refuses, and "geheim". The empty entry in
    // between is turned down by the prompt itself.
    script.password = "geheim";
    script.passwordAttempts = 2;
    CFakeAtModem modem(script);
    CComPtr<ICommZel> comm = Server();
    PlugIn(comm, modem);
    const std::string key = SaveRecord("Pump house", "555 0123");

    UiScript ui;
    std::string status;
    ui.Then(
        [&](CDialog& d)
        {
            // The window has to be shown first: the wait below takes an invisible window for a
            // finished dialog and would otherwise end at once.
            d.GetWidget()->show();
            EXPECT_EQ(d.GetTemplateId(), 203u);
            EXPECT_EQ(ButtonOf(d, 1010)->text().toStdString(), "Connect");
            EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItemWidget(1000))->currentText().toStdString(), "Pump house");
            EXPECT_EQ(EditOf(d, 1002)->text().toStdString(), "555 0123");
            Shot(d.GetWidget(), "modem-connect");
            Click(d, 1010);
            // The click returns while the call is still under way. The button stays disabled
            // meanwhile, so a second call cannot be started from it.
            EXPECT_FALSE(ButtonOf(d, 1010)->isEnabled());
            const bool ended = SpinUntil([&] { return !d.GetWidget()->isVisible(); });
            // Copied out to the test's own string, because the checks on it run after Connect has
            // returned and the dialog is done with.
            status = static_cast<CModemConnectDlg&>(d).GetStatusText().GetString();
            EXPECT_TRUE(ended) << status;
            return d.GetDialog()->result();
        });
    // The module refuses the first password and asks again.
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            EXPECT_EQ(d.GetTemplateId(), 211u);
            EXPECT_EQ(EditOf(d, 1090)->echoMode(), QLineEdit::Password);
            QTest::keyClicks(EditOf(d, 1090), "wrong");
            Shot(d.GetWidget(), "modem-password");
            Click(d, IDOK);
            return d.GetDialog()->result();
        });
    // The second prompt, opened after the refusal. It runs while the connection dialog's step is
    // still waiting for its window to close.
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            EXPECT_EQ(d.GetTemplateId(), 211u);
            // An empty password is refused and the prompt stays.
            Click(d, IDOK);
            EXPECT_TRUE(d.GetWidget()->isVisible());
            QTest::keyClicks(EditOf(d, 1090), "geheim");
            Click(d, IDOK);
            return d.GetDialog()->result();
        });
    // The steps above are only queued until now; they play inside this call, which returns after
    // the connection dialog has ended. AllStepsRan then shows that no expected dialog was left
    // out.
    EXPECT_EQ(Modem(comm)->Connect(1033, 0), S_OK);
    EXPECT_TRUE(ui.AllStepsRan());
    EXPECT_TRUE(IsConnected(comm));
    EXPECT_NE(status.find("The password was refused."), std::string::npos) << status;
    EXPECT_NE(status.find("Connected."), std::string::npos) << status;
    // The exact list matters: the one box comes from confirming the empty prompt. The wrong
    // password is reported in the status text and opens no box.
    EXPECT_EQ(ui.boxes, (std::vector<std::string>{"Enter the password of the modem module."}));
    // Not kept: nothing of the password is stored.
    EXPECT_EQ(StringValue(key, "CRCMask"), "");
    EXPECT_EQ(StringValue(key, "DialedNumber"), "555 0123");
    // The number as typed: no dialling rules apply to it.
    const std::vector<std::string> commands = modem.Commands();
    EXPECT_NE(commands.end(), std::find_if(commands.begin(), commands.end(),
                                           [](const std::string& c) {
                                               // rfind with position 0 can match only at the start,
                                               // so this tests for a prefix: "ATD" further inside a
                                               // command does not count.
                                               return c.rfind("ATD", 0) == 0 && c.find("555 0123") != std::string::npos;
                                           }))
        << ::testing::PrintToString(commands);

    // Opened while connected, the dialog hangs up.
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            EXPECT_EQ(ButtonOf(d, 1010)->text().toStdString(), "Disconnect");
            Click(d, 1010);
            // After hanging up, the dialog stays open and offers "Connect" again, unlike after a
            // successful call, when it closes by itself. Hence the Cancel that follows.
            EXPECT_TRUE(SpinUntil([&] { return ButtonOf(d, 1010)->text() == "Connect"; }));
            Click(d, IDCANCEL);
            return d.GetDialog()->result();
        });
    // Leaving the dialog by Cancel still gives S_OK. Whether the line is down is checked
    // separately, at the server and at the modem.
    EXPECT_EQ(Modem(comm)->Disconnect(1033, 0), S_OK);
    EXPECT_FALSE(IsConnected(comm));
    EXPECT_TRUE(modem.HungUp());
}

TEST_F(ModemWindows, CallbackNumberIsSentAndTheModuleCallsBack)
{
    CFakeAtModem::Script script;
    script.callback = true;
    CFakeAtModem modem(script);
    CComPtr<ICommZel> comm = Server();
    PlugIn(comm, modem);
    const std::string key = SaveRecord("Well", "4711");

    UiScript ui;
    std::string status;
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            Click(d, 1010);
            // The module hangs up to call back; its call rings until the line answers it, and
            // the dialog ends with the connection up.
            const auto start = std::chrono::steady_clock::now();
            // The time of the next ring. It starts equal to start, so the first ring is due as
            // soon as the other conditions allow it, and that equality also marks the one moment
            // for the screenshot.
            auto ring = start;
            EXPECT_TRUE(SpinUntil(
                [&]
                {
                    // Ringing needs a callback number and the end of the first call. Once the
                    // server answers, InCall() holds the ringing back, also on SpinUntil's final
                    // look at the condition.
                    if (!modem.CallbackNumber().empty() && !modem.InCall() && std::chrono::steady_clock::now() >= ring)
                    {
                        if (ring == start)
                            Shot(d.GetWidget(), "modem-callback-status");
                        modem.Ring();
                        // The schedule counts from start and not from the last ring. If the number
                        // arrives after 900 ms, the times 0, 200, 400, 600 and 800 are already
                        // due, so up to five rings follow in quick succession unless the call is
                        // answered first.
                        ring += std::chrono::milliseconds(200);
                    }
                    return IsConnected(comm);
                },
                15000));
            // Every status line of the call, the callback and the answered call.
            status = static_cast<CModemConnectDlg&>(d).GetStatusText().GetString();
            return d.GetDialog()->result();
        });
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            EXPECT_EQ(d.GetTemplateId(), 212u);
            EXPECT_EQ(EditOf(d, 1092)->echoMode(), QLineEdit::Normal);
            QTest::keyClicks(EditOf(d, 1092), "08154711");
            // Ticked so that the number is kept; the last check of the test finds it in the phone
            // book under "CallbackNumber".
            qobject_cast<QCheckBox*>(d.GetDlgItemWidget(1094))->setChecked(true);
            Shot(d.GetWidget(), "modem-callback");
            Click(d, IDOK);
            return d.GetDialog()->result();
        });
    EXPECT_EQ(Modem(comm)->Connect(1033, 0), S_OK);
    EXPECT_TRUE(ui.AllStepsRan());
    EXPECT_TRUE(SpinUntil([&] { return !modem.CallbackNumber().empty(); }, 3000));
    EXPECT_EQ(modem.CallbackNumber(), "08154711");
    EXPECT_NE(status.find("The modem module asks for a callback number."), std::string::npos) << status;
    EXPECT_NE(status.find("The modem module will call back."), std::string::npos) << status;
    EXPECT_NE(status.find("Waiting for the modem module to call back."), std::string::npos) << status;
    EXPECT_TRUE(IsConnected(comm));
    // ATA answers an incoming call. As the last command it shows that the connection came from the
    // module's call and not from dialling a second time.
    EXPECT_EQ(modem.Commands().back(), "ATA");
    // The answered call is the connection: the dialog hangs it up.
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            EXPECT_EQ(ButtonOf(d, 1010)->text().toStdString(), "Disconnect");
            Click(d, 1010);
            EXPECT_TRUE(SpinUntil([&] { return ButtonOf(d, 1010)->text() == "Connect"; }));
            Click(d, IDCANCEL);
            return d.GetDialog()->result();
        });
    EXPECT_EQ(Modem(comm)->Disconnect(1033, 0), S_OK);
    EXPECT_TRUE(ui.AllStepsRan());
    EXPECT_FALSE(IsConnected(comm));
    EXPECT_TRUE(modem.HungUp());
    // Kept: the number is stored with the record.
    EXPECT_EQ(StringValue(key, "CallbackNumber"), "08154711");
}

TEST_F(ModemWindows, SilentRunWithoutAStoredConnectionCancelsAtTheFirstTick)
{
    CComPtr<ICommZel> comm = Server();
    // The dialog is made directly instead of through Connect, so that m_hrState can be read once
    // the window has closed. The cast holds because Server() creates a CCommZel. TRUE asks for the
    // silent run; the tests further down pass FALSE.
    CModemConnectDlg dialog(&static_cast<CCommZel*>(comm.p)->ModemLine(), comm, "en", 1033, 0, TRUE);
    dialog.Create();
    dialog.GetWidget()->show();
    // No record was saved in this test, so there is nothing to dial. No step presses a button
    // either: the window has to close by itself within the 3 seconds below.
    EXPECT_FALSE(ButtonOf(dialog, 1010)->isEnabled());
    EXPECT_TRUE(SpinUntil([&] { return !dialog.GetWidget()->isVisible(); }, 3000));
    EXPECT_EQ(dialog.m_hrState, eCOMMZel_ERROR_NOT_CONNECTED);
}

TEST_F(ModemWindows, TheServerShowsTheBrowserAndTakesTheChosenStation)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kCommZelIPListKey) + "\\Listing0").c_str(), 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    CIPAddressEntry entry;
    entry.m_dwAddress = 0x0A000107; // 10.0.1.7
    entry.m_strLocalTsap = "1000";
    entry.m_strRemoteTsap = "10A1";
    ASSERT_TRUE(entry.Write(key));
    RegCloseKey(key);
    CComPtr<ICommZel> comm = Server();
    UiScript ui;
    ui.Then(
        [&](CDialog& d)
        {
            auto& browser = static_cast<CIPAddressBrowser&>(d);
            EXPECT_EQ(browser.m_nHelpContext, 77u);
            // This step does not show the window, so isVisible() would be false for every control.
            // isVisibleTo() asks whether the control would appear if its window were shown.
            EXPECT_TRUE(d.GetDlgItemWidget(2005)->isVisibleTo(d.GetWidget()));
            QTreeWidget* list = browser.GetList();
            list->setCurrentItem(list->topLevelItem(0));
            // Selecting an item in code does not emit itemClicked, so the signal is sent by hand
            // to let the browser react as it does to a user's click.
            emit list->itemClicked(list->topLevelItem(0), 0);
            QTest::mouseClick(ButtonOf(d, IDOK), Qt::LeftButton);
            return d.GetDialog()->result();
        });
    sCOMMZel_NETWORK_INFO dest{};
    ASSERT_EQ(comm->ShowIPAddressBrowser(&dest, 1033, 77, TRUE), S_OK);
    EXPECT_EQ(dest.m_eNetworkType, eCOMMZel_NETWORK_TYPE_TCPIP);
    // The entry holds the address in host order, the result in network order: on a little-endian
    // machine 0x0A000107 becomes 0x0701000A. The cast makes the signed field comparable with the
    // unsigned value.
    EXPECT_EQ(static_cast<DWORD>(dest.m_sTCPIPInfo.m_lIPAddress), htonl(0x0A000107u))
        << "10.0.1.7, in the socket functions' order";
    // Two hexadecimal digits of the text make one byte: the local "1000" gives 0x10, 0x00 and the
    // remote "10A1" gives 0x10, 0xA1. One byte of each is checked, at different positions.
    EXPECT_EQ(dest.m_sTCPIPInfo.m_byLocTSAP[0], 0x10);
    EXPECT_EQ(dest.m_sTCPIPInfo.m_byRemTSAP[1], 0xA1);
}

TEST(CommZelUi, ADesktopIsOneThatShowsItsWindows)
{
    // A platform named outright decides alone: "offscreen" is no desktop even with display ":0",
    // and "xcb" is one without any display. With no platform named, the display decides.
    struct Case
    {
        const char* platform;
        const char* display;
        bool desktop;
    } const cases[] = {
        {"", "", false},        {"", ":0", true},  {"offscreen", ":0", false},
        {"minimal", "", false}, {"xcb", "", true}, {"wayland", "", true},
    };
    for (const Case& c : cases)
    {
        zeltest::ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        zeltest::ScopedEnv display("DISPLAY", c.display);
        // Held empty so that the Wayland session of whoever runs the tests cannot turn the case
        // without platform and display into a desktop.
        zeltest::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        EXPECT_EQ(CommZelHasDesktop(), c.desktop) << c.platform << " / " << c.display;
    }
}

TEST_F(ModemWindows, BusyLineTimeOutAndLongNumbers)
{
    CFakeAtModem::Script script;
    // The same number as in the record saved below, so the call meets a busy line.
    script.busyNumber = "5550";
    CFakeAtModem modem(script);
    CComPtr<ICommZel> comm = Server();
    PlugIn(comm, modem);
    SaveRecord("Silo", "5550");
    // Must be set before the dialog opens, which shows it in its time-out field as "30".
    commzelsettings::SetDefaultConnTimeout(30);

    UiScript ui;
    std::string status;
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            auto& dialog = static_cast<CModemConnectDlg&>(d);
            EXPECT_EQ(EditOf(d, 1004)->text().toStdString(), "30");
            // A busy line ends the call; the dialog is ready again.
            Click(d, 1010);
            // The id is 1 while a call is being timed and -1 when no timer runs; the busy line has
            // to bring it back to -1.
            EXPECT_EQ(dialog.m_nTimerId, 1);
            EXPECT_TRUE(SpinUntil([&] { return ButtonOf(d, 1010)->isEnabled(); }, 15000));
            EXPECT_EQ(dialog.m_nTimerId, -1);
            EXPECT_GE(dialog.GetStatusText().Find("The other side is busy."), 0);
            // Only the running timer counts; the time-out drops the call and starts again.
            dialog.OnTimer(1);
            EXPECT_EQ(dialog.GetStatusText().Find("The connection was not made in time."), -1);
            // Set by hand to stand in for a running timer, which spares the test the 30 seconds.
            // The same OnTimer(1) that was ignored a moment ago now takes the time-out path.
            dialog.m_nTimerId = 1;
            dialog.OnTimer(1);
            EXPECT_EQ(dialog.m_nTimerId, -1);
            status = dialog.GetStatusText().GetString();
            // A number of 80 characters is reported and cut to 80.
            QLineEdit* phone = EditOf(d, 1002);
            phone->clear();
            // The first 80 digits fill the field; the 81st brings up the message and is dropped.
            QTest::keyClicks(phone, QString(81, '5'));
            EXPECT_EQ(phone->text().size(), 80);
            // Escape is Cancel.
            QTest::keyClick(phone, Qt::Key_Escape);
            EXPECT_FALSE(d.GetWidget()->isVisible());
            return d.GetDialog()->result();
        });
    EXPECT_EQ(Modem(comm)->Connect(1033, 0), S_OK);
    EXPECT_TRUE(ui.AllStepsRan());
    // The size is asserted before indexing. That the number message comes first also shows that
    // neither the busy line nor the time-out opened a box before it.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0], "A phone number can have at most 80 characters.");
    const size_t timeout = status.find("The connection was not made in time.");
    ASSERT_NE(timeout, std::string::npos) << status;
    // The search starts at the time-out message, so a "Ready." written earlier in the status text
    // does not satisfy it.
    EXPECT_NE(status.find("Ready.", timeout), std::string::npos) << status;
    EXPECT_FALSE(IsConnected(comm));
}

TEST_F(ModemWindows, AStoredLineIsFoundAgainByItsNameOrReportedMissing)
{
    CComPtr<ICommZel> comm = Server();
    CConnectionRecord record;
    record.m_name = "Moved";
    record.m_phoneNumber = "1";
    record.m_connectionType = 1;
    // The stored id does not fit the line, but the name does: the dialog has to find "Serial
    // modem" again and take its present id, 0.
    record.m_lineId = 7;
    record.m_lineName = "Serial modem";
    ASSERT_EQ(record.Save(), S_OK);
    {
        CModemConnectDlg dialog(&static_cast<CCommZel*>(comm.p)->ModemLine(), comm, "en", 1033, 0, FALSE);
        dialog.Create();
        EXPECT_EQ(dialog.m_nLineId, 0);
        EXPECT_TRUE(ButtonOf(dialog, 1010)->isEnabled());
        dialog.EndDialog(IDCANCEL);
    }
    CConnectionRecord stored;
    // The dialog was left by Cancel, yet the record now holds the id 0: the corrected line is
    // stored on opening, without waiting for a confirmation.
    ASSERT_EQ(stored.Load(record.m_key), S_OK);
    EXPECT_EQ(stored.m_lineId, 0);

    stored.m_lineId = 7;
    stored.m_lineName = "Gone modem";
    ASSERT_EQ(stored.Save(), S_OK);
    CModemConnectDlg dialog(&static_cast<CCommZel*>(comm.p)->ModemLine(), comm, "en", 1033, 0, FALSE);
    dialog.Create();
    // Neither id nor name leads to a line now. The dialog opens all the same, with dialling
    // disabled, the error already in m_hrState and the missing name in the status text.
    EXPECT_FALSE(ButtonOf(dialog, 1010)->isEnabled());
    EXPECT_EQ(dialog.m_hrState, eCOMMZel_ERROR_NOT_CONNECTED);
    EXPECT_GE(dialog.GetStatusText().Find("Gone modem is not installed on this computer."), 0);
    dialog.EndDialog(IDCANCEL);
}

TEST_F(ModemWindows, CellularModemGetsItsPinThenDials)
{
    CFakeAtModem::Script script;
    script.pin = "0815";
    CFakeAtModem modem(script);
    CComPtr<ICommZel> comm = Server();
    PlugIn(comm, modem);
    CConnectionRecord record;
    record.m_name = "Field pump";
    record.m_phoneNumber = "0170 1234";
    record.m_connectionType = 4;
    record.m_useCell = 1;
    record.m_lineId = 0;
    record.m_lineName = Telephony().Lines()[0].name;
    // The PIN comes from the record, so no prompt opens and the script needs a single step. It has
    // to equal the one in the modem's script.
    record.m_pin = "0815";
    record.m_cellTimeout = 20;
    // Kept small because the call really waits this out between PIN and dialling, within the 20
    // seconds the step allows for the whole call.
    record.m_cellPostAuthTimeout = 1;
    ASSERT_EQ(record.Save(), S_OK);

    UiScript ui;
    std::string status;
    ui.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            Click(d, 1010);
            const bool ended = SpinUntil([&] { return !d.GetWidget()->isVisible(); });
            status = static_cast<CModemConnectDlg&>(d).GetStatusText().GetString();
            EXPECT_TRUE(ended) << status;
            return d.GetDialog()->result();
        });
    EXPECT_EQ(Modem(comm)->Connect(1033, 0), S_OK);
    EXPECT_TRUE(IsConnected(comm)) << status;
    EXPECT_NE(status.find("Authorising the cellular modem..."), std::string::npos) << status;
    EXPECT_NE(status.find("The PIN was accepted."), std::string::npos) << status;
    // The wait after the PIN, then the call.
    const size_t waited = status.find("PIN accepted: waiting before dialling...");
    ASSERT_NE(waited, std::string::npos) << status;
    // Searched from the waiting message onwards, which proves the order: the PIN is accepted, the
    // wait follows, and only then is the number dialled.
    EXPECT_NE(status.find("Dialling...", waited), std::string::npos) << status;
    // The PIN reached the modem, and no status line showed it.
    const std::vector<std::string> commands = modem.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CPIN=0815"), commands.end())
        << ::testing::PrintToString(commands);
    // The phone number "0170 1234" does not contain these digits, so a match could only be the PIN
    // showing through.
    EXPECT_EQ(status.find("0815"), std::string::npos);
}

// The cable's properties mark a rate the user changed as chosen, so that the intelligent cable
// keeps it; confirming the rate shown leaves whoever set it as it was.
TEST(DvPCCableProperties, AChangedRateIsMarkedAsTheUsersChoice)
{
    const std::string device = "CABLECHOICE";
    const std::string path = std::string("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\") + device;
    const auto read = [&](const char* name)
    {
        char text[32] = {};
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::string("<none>");
        // One byte less than the buffer is offered; as the buffer starts zeroed, the text stays
        // terminated whatever is read.
        DWORD type = 0, size = sizeof(text) - 1;
        const LONG found = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return found == ERROR_SUCCESS ? std::string(text) : std::string("<none>");
    };
    DvPCCableSettings settings;
    // Nothing is stored for this device yet, so the first rate written counts as a change and is
    // marked USER.
    settings.baudText = "1";
    ASSERT_TRUE(settings.Write(device));
    EXPECT_EQ(read("BaudrateOrigin"), "USER");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Puts another origin in place by hand, as if the rate had not come from the user. The 8 bytes
    // are the seven letters of NETWORK and the closing zero.
    RegSetValueExA(key, "BaudrateOrigin", 0, REG_SZ, reinterpret_cast<const BYTE*>("NETWORK"), 8);
    RegCloseKey(key);
    // Another setting changes while the rate stays "1". The mark follows the rate and not the
    // write as a whole, so NETWORK has to survive.
    settings.address = 3;
    ASSERT_TRUE(settings.Write(device));
    EXPECT_EQ(read("BaudrateOrigin"), "NETWORK");
    EXPECT_EQ(read("Baudrate"), "1");
    // From "1" to "0" the rate itself differs from the stored one, so the origin goes back to
    // USER.
    settings.baudText = "0";
    ASSERT_TRUE(settings.Write(device));
    EXPECT_EQ(read("BaudrateOrigin"), "USER");
    EXPECT_EQ(read("Baudrate"), "0");
}
