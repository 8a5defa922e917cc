// The PID tuning control panel from the Tools menu against the simulated controller behind
// the PC/Tarvic cable, as the program wires itself: the controller carries the rack and the PID
// loop of the simulator a user starts (its loop follows the output with a lag it computes and
// answers auto-tune), the project is downloaded into it first, and the panel's worker polls it
// on its own connection. A controller that does not hold the project is refused.
#include <testing/ExecPlcRoadTransfer.h>
#include <shelltest/SimStationFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <BrightPeer/CBrightPeer.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Online/PdOnlineUi.h>
#include <Panels/CPIDTune.h>
#include <PlcSim/CSimPidLoop.h>
#include <PlcSim/CSimRack.h>
#include <Sheets/CHeaderDlg.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using shelltest::SimStationFrame;

// A picture for a person to look at: in the test's folder, and also in ZEL_PANEL_SHOTS when
// that names a folder.
void Shot(QWidget* window, const char* name)
{
    shelltest::Screenshot(window, name);
    if (const char* folder = std::getenv("ZEL_PANEL_SHOTS"); folder && *folder)
    {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/%1.png").arg(QLatin1String(name)));
    }
}

class PidPanelSim : public SimStationFrame
{
protected:
    void ConfigureController(CSimController& plc) override
    {
        if (plc.Area(CSimPidLoop::kAreaV).size() < 4096)
            plc.Area(CSimPidLoop::kAreaV).resize(4096, 0);
    }

    void TearDown() override
    {
        if (Started())
            Frame().Tools().ClosePIDTunePanel();
        m_rack.reset();
        COM_SetOpMode(0);
        ShellFrame::TearDown();
    }

    bool Started() { return m_app != nullptr; }

    // The program with a project holding one auto-tunable loop, the simulator's rack with its
    // loop at the loop's table (as `--pid VBn` gives it), the project downloaded (unless not)
    // and the controller in RUN; the loop's setpoint as the loop's program would move it there.
    void StartWithLoop(bool bStart = true, bool bDownload = true)
    {
        if (bStart)
            Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        EXPIDWizardConfiguration loop;
        ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&loop, 0), 0);
        ASSERT_EQ(WIZ_StorePIDWizardConfig(loop), 0);
        int count = 0;
        ASSERT_EQ(WIZ_GetCountAutoTunePIDWizardConfigs(count), 0);
        ASSERT_EQ(count, 1);
        m_table = loop.GetStartingAddressOffset();
        m_station.Configure(
            [&](CSimController& plc)
            {
                CSimRack::Options options;
                options.pidTables = {m_table};
                m_rack = std::make_unique<CSimRack>(plc, options);
            });
        if (bDownload)
        {
            ChooseMenu(ID_PD_PLC_COMPILE_ALL);
            ASSERT_EQ(roadtest::Transfer(false), 0) << Texts();
            m_boxes.clear();
        }
        ASSERT_EQ(COM_SetOpMode(1), 0);
        if (bDownload)
            m_station.Configure(
                [&](CSimController&)
                {
                    m_rack->PidLoop(0)->m_fLagSeconds = 2.0f;
                    m_rack->PidLoop(0)->Initialise(0.6f, 0.5f, 1.0f, 0.02f, 0.0f);
                });
        Frame().RefreshAll(0);
    }

    CPIDTune* Panel() { return Frame().Tools().GetPIDTunePanel(); }

    float TableReal(int offset)
    {
        float value = 0;
        m_station.Configure(
            [&](CSimController& plc)
            {
                const BYTE* p = plc.Area(CSimPidLoop::kAreaV).data() + m_table + offset;
                const DWORD bits = (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
                                   (static_cast<DWORD>(p[2]) << 8) | p[3];
                std::memcpy(&value, &bits, sizeof(value));
            });
        return value;
    }

    void SetSetpoint(float sp)
    {
        m_station.Configure(
            [&](CSimController& plc)
            {
                BYTE* p = plc.Area(CSimPidLoop::kAreaV).data() + m_table + 4;
                DWORD bits = 0;
                std::memcpy(&bits, &sp, sizeof(sp));
                p[0] = static_cast<BYTE>(bits >> 24);
                p[1] = static_cast<BYTE>(bits >> 16);
                p[2] = static_cast<BYTE>(bits >> 8);
                p[3] = static_cast<BYTE>(bits);
            });
    }

    template <typename T> static T* Child(QWidget* root, int id)
    {
        for (auto* w : root->findChildren<T*>())
            if (ZelGetCtrlId(w) == id)
                return w;
        return nullptr;
    }

    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(Panel()->GetDlgItemWidget(id)); }

    std::unique_ptr<CSimRack> m_rack;
    DWORD m_table = 0;
};

// The command is offered once the project has a loop; the panel shows the process settle at
// the setpoint on its trend and follows a setpoint change; Close stops its worker and the frame
// lets the panel go.
TEST_F(PidPanelSim, TheTrendShowsTheProcessSettleAfterASetpointChange)
{
    Start();
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    ASSERT_NE(MenuAction(ID_PD_TOOLS_PID_PANEL), nullptr);
    EXPECT_FALSE(MenuAction(ID_PD_TOOLS_PID_PANEL)->isEnabled()) << "no loop in the project yet";
    StartWithLoop(false);
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    ASSERT_NE(Panel(), nullptr) << Texts();
    CPIDTune& panel = *Panel();
    EXPECT_EQ(panel.GetTableOffset(), m_table);
    EXPECT_TRUE(panel.Thread().IsRunning());
    EXPECT_TRUE(panel.IsTimerRunning()) << panel.GetStatusText().GetString() << Texts();
    // The header band above the panel's own controls: its title, subtitle and bitmap.
    const CString title = panel.GetTitleLabel().GetWindowText();
    const CString subtitle = panel.GetSubtitleLabel().GetWindowText();
    EXPECT_EQ(title, PdLoadText(PD_PID_HEADER_TITLE));
    EXPECT_EQ(subtitle, PdLoadText(PD_PID_HEADER_SUBTITLE));
    ASSERT_NE(panel.GetTitleLabel().GetWidget(), nullptr);
    EXPECT_NE(panel.GetBitmapControl().GetWidget(), nullptr);
    EXPECT_LE(panel.GetTitleLabel().GetWidget()->geometry().bottom(), PD_PID_HEADER_HEIGHT);
    EXPECT_GE(panel.GetDlgItemWidget(4250)->mapTo(panel.GetDialog(), QPoint(0, 0)).y(), PD_PID_HEADER_HEIGHT)
        << "the panel's own controls lie below the band";

    // Setpoint range 0..100: the process settles at 60.
    EXPECT_TRUE(Eventually([&] { return std::fabs(panel.Image().ProcessValue() - 60.0f) < 1.0f; }))
        << panel.Image().ProcessValue();
    EXPECT_NEAR(panel.Image().SetpointValue(), 60.0f, 0.01f);
    // A setpoint change: the trend follows down to 30.
    SetSetpoint(0.3f);
    EXPECT_TRUE(Eventually(
        [&]
        {
            const auto& pv = panel.Chart()->History(0);
            return pv.size() >= 2 && std::fabs(pv.front() - 30.0f) < 1.0f;
        }))
        << panel.Image().ProcessValue();
    const auto& pv = panel.Chart()->History(0);
    const auto& sp = panel.Chart()->History(1);
    ASSERT_FALSE(sp.empty());
    EXPECT_NEAR(sp.front(), 30.0f, 0.01f);
    EXPECT_GT(*std::max_element(pv.begin(), pv.end()), 50.0f) << "the history keeps the earlier level";
    EXPECT_GT(panel.ProcessBar()->Position(), 0);
    Shot(panel.GetDialog(), "pid_panel_settled");
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    // The help link and Close share the bottom row, the link at the left, both inside the panel.
    const QWidget* help = panel.GetFooterButton().GetWidget();
    ASSERT_NE(help, nullptr);
    const QRect link = help->geometry();
    const QRect close = Button(4260)->geometry();
    EXPECT_TRUE(panel.GetDialog()->rect().contains(link));
    EXPECT_TRUE(panel.GetDialog()->rect().contains(close));
    EXPECT_LT(link.right(), close.left());
    EXPECT_LE(close.top(), link.center().y());
    EXPECT_GE(close.bottom(), link.center().y());

    // Close: the worker ends and the frame drops the panel.
    Button(4260)->click();
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Auto-tune from the panel ends with recommendations; Update PLC writes them into the loop.
TEST_F(PidPanelSim, AutoTuneEndsWithValuesThePanelWritesBack)
{
    StartWithLoop();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    ASSERT_NE(Panel(), nullptr) << Texts();
    CPIDTune& panel = *Panel();
    ASSERT_TRUE(Eventually([&] { return Button(4236)->isEnabled(); })) << panel.GetStatusText().GetString();
    Button(4236)->click();
    EXPECT_TRUE(Eventually([&] { return panel.IsTuning(); })) << panel.GetStatusText().GetString();
    EXPECT_TRUE(Eventually([&] { return (panel.TuneBytes()[0] & 0x80) != 0; })) << panel.GetStatusText().GetString();
    EXPECT_EQ(panel.TuneBytes()[0], 0x80);
    auto* gain = qobject_cast<QLineEdit*>(panel.GetDlgItemWidget(4239));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->text(), QStringLiteral("0.8"));
    ASSERT_TRUE(Button(4240)->isEnabled());
    m_answers.push_back(IDYES);
    Button(4240)->click();
    EXPECT_EQ(panel.GetUpdateResult(), CPIDTune::UpdateWritten) << Texts();
    EXPECT_FLOAT_EQ(TableReal(12), 0.8f);
    EXPECT_FLOAT_EQ(TableReal(20), 2.0f / 60.0f);
    EXPECT_TRUE(Eventually([&] { return PdGetItemText(panel, 4298) == CString("0.8"); }))
        << PdGetItemText(panel, 4298).GetString() << "the loop values follow the controller's table";
    Shot(panel.GetDialog(), "pid_panel_autotuned_gain_written");

    // Closing asks whether the tuned loop goes into the project; No leaves it as it was.
    m_answers.push_back(IDNO);
    Button(4260)->click();
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
    EXPECT_EQ(m_boxes.size(), 2u) << Texts();
    EXPIDWizardConfiguration stored;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&stored, 0), 0);
    EXPECT_NE(stored.GetGain(), 0.8f);
}

// Advanced shows the loop's auto-tune parameters as the controller holds them; OK writes the
// four values and the configuration byte back with the new response (bits 4 to 7 kept).
TEST_F(PidPanelSim, AdvancedParametersAreWrittenToTheLoop)
{
    StartWithLoop();
    if (HasFatalFailure())
        return;
    m_station.Configure([&](CSimController& plc) { plc.Area(CSimPidLoop::kAreaV)[m_table + 43] = 0xF3; });
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    ASSERT_NE(Panel(), nullptr) << Texts();
    CPIDTune& panel = *Panel();
    ASSERT_TRUE(Eventually([&] { return Button(4307)->isEnabled(); }));
    bool seen = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            seen = true;
            auto* automatic = Child<QCheckBox>(dialog, 4319);
            EXPECT_TRUE(automatic && automatic->isChecked());
            EXPECT_TRUE(Child<QRadioButton>(dialog, 1300)->isChecked()) << "Fast";
            EXPECT_FALSE(Child<QLineEdit>(dialog, 4320)->isEnabled());
            EXPECT_EQ(Child<QLineEdit>(dialog, 4326)->text(), QStringLiteral("7200")) << "watchdog without decimals";
            automatic->click();
            EXPECT_TRUE(Child<QLineEdit>(dialog, 4320)->isEnabled());
            Child<QRadioButton>(dialog, 1319)->click(); // very slow
            Child<QPushButton>(dialog, IDOK)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    Button(4307)->click();
    EXPECT_TRUE(seen);
    BYTE config = 0;
    m_station.Configure([&](CSimController& plc) { config = plc.Area(CSimPidLoop::kAreaV)[m_table + 43]; });
    EXPECT_EQ(config, 0xFC);
    EXPECT_FLOAT_EQ(TableReal(44), 0.08f);
    EXPECT_FLOAT_EQ(TableReal(48), 0.02f);
    EXPECT_FLOAT_EQ(TableReal(56), 7200.0f);
    EXPECT_TRUE(panel.IsChanged());
    EXPECT_EQ(panel.Config().GetAutoTuneOptions(), 0xFC) << "the panel's copy of the loop follows";
    EXPECT_FLOAT_EQ(panel.Config().GetWatchdogTime(), 7200.0f);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    m_answers.push_back(IDNO);
}

// A controller that stops answering: the panel says so, stops its worker and timer, and the
// window goes on answering.
TEST_F(PidPanelSim, AControllerThatStopsAnsweringIsShownAndTheWorkerEnds)
{
    StartWithLoop();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    ASSERT_NE(Panel(), nullptr) << Texts();
    CPIDTune& panel = *Panel();
    ASSERT_TRUE(Eventually([&] { return panel.Chart()->History(0).size() >= 1; }));
    m_answers.assign(8, IDOK);
    m_station.LoseConnectionsOnNextRequest();
    EXPECT_TRUE(Eventually([&] { return panel.IsCommFailed(); })) << Texts();
    EXPECT_FALSE(panel.IsTimerRunning());
    EXPECT_FALSE(panel.Thread().IsRunning());
    EXPECT_EQ(panel.GetStatusText(), PdLoadText(328));
    EXPECT_FALSE(Button(4236)->isEnabled());
    // Escape closes the panel as Close does, pressed where the keyboard is (a field of the
    // panel).
    QWidget* field = nullptr;
    for (QLineEdit* edit : panel.GetDialog()->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->isEnabled())
        {
            field = edit;
            break;
        }
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
}

// The cable is pulled out while the panel polls the loop (the line hangs up, the adapter's
// device goes): the panel tells the loss once, stops its worker and stays open and answering.
// Once the cable is back, the panel opened again reads the loop over a line opened anew.
TEST_F(PidPanelSim, APulledCableIsToldOnceAndThePanelOpenedAgainReadsTheLoop)
{
    NameCableByLink();
    StartWithLoop();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    ASSERT_NE(Panel(), nullptr) << Texts();
    CPIDTune* panel = Panel();
    ASSERT_TRUE(Eventually([&] { return panel->Chart()->History(0).size() >= 1; }));
    m_answers.assign(8, IDOK);
    PullCable();
    ASSERT_TRUE(Eventually([&] { return CableGone(); })) << "the line did not hang up";
    ASSERT_TRUE(Eventually([&] { return panel->IsCommFailed() && !panel->Thread().IsRunning(); })) << Texts();
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    for (int i = 0; i < 200; ++i)
    {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(ticked) << "the window stopped answering";
    EXPECT_LE(m_boxes.size(), 1u) << Texts();
    EXPECT_FALSE(panel->IsTimerRunning());
    EXPECT_EQ(panel->GetStatusText(), PdLoadText(328));
    Button(4260)->click();
    ASSERT_TRUE(Eventually([&] { return Panel() == nullptr; }));

    ASSERT_TRUE(PlugCableIn());
    m_boxes.clear();
    m_answers.clear();
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    ASSERT_NE(Panel(), nullptr) << Texts();
    panel = Panel();
    EXPECT_FALSE(panel->IsCommFailed());
    EXPECT_TRUE(Eventually([&] { return panel->Chart()->History(0).size() >= 2; }))
        << panel->GetStatusText().GetString() << Texts();
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    Button(4260)->click();
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
}

// Manual tuning on a controller that holds the project: gain 5 typed and written with Update
// PLC lands in the loop's table.
TEST_F(PidPanelSim, ManualGainIsWrittenIntoTheControllerThatHoldsTheProject)
{
    StartWithLoop();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    ASSERT_NE(Panel(), nullptr) << Texts();
    CPIDTune& panel = *Panel();
    EXPECT_TRUE(m_boxes.empty()) << "the stamps agree: no question" << Texts();
    auto* manual = qobject_cast<QRadioButton*>(panel.GetDlgItemWidget(4318));
    ASSERT_TRUE(manual && Eventually([&] { return manual->isEnabled(); })) << panel.GetStatusText().GetString();
    manual->click();
    auto* gain = qobject_cast<QLineEdit*>(panel.GetDlgItemWidget(4239));
    ASSERT_TRUE(gain && Eventually([&] { return gain->isEnabled() && !gain->isReadOnly(); }));
    gain->setFocus();
    gain->selectAll();
    QTest::keyClicks(gain, "5");
    panel.OnEditDone(0);
    ASSERT_TRUE(Button(4240)->isEnabled());
    m_answers.push_back(IDYES);
    Button(4240)->click();
    EXPECT_EQ(panel.GetUpdateResult(), CPIDTune::UpdateWritten) << Texts();
    EXPECT_FLOAT_EQ(TableReal(12), 5.0f);
    EXPECT_TRUE(Eventually([&] { return std::fabs(panel.Image().Gain() - 5.0f) < 1e-6f; }));
    // The loop values follow the controller's table, the trend runs on.
    EXPECT_TRUE(Eventually(
        [&] { return PdGetItemText(panel, 4298) == CString("5.0") && panel.Chart()->History(0).size() >= 4; }))
        << PdGetItemText(panel, 4298).GetString();
    Shot(panel.GetDialog(), "pid_panel_manual_gain_5_written");
    m_answers.push_back(IDNO);
}

// A protected controller refuses the comparison: the password is asked once and the
// comparison repeated, then the panel opens; a cancelled password ends the command quietly.
TEST_F(PidPanelSim, AProtectedControllerAsksForThePasswordBeforeTheComparison)
{
    StartWithLoop();
    if (HasFatalFailure())
        return;
    // The password as the connection server scrambles it with its default mask; the next
    // block directory request (the controller's time stamps) is refused as protected.
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.SetPassword("Kessel7", 0x5AC3);
            plc.InjectError(0x100 + 3, 0xD2, 0x41);
        });
    m_dialogs.push_back([](QWidget*) { return IDCANCEL; });
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    EXPECT_EQ(Panel(), nullptr) << "a cancelled password opens nothing";
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    EXPECT_TRUE(m_dialogs.empty()) << "the password was asked";

    m_station.Configure([](CSimController& plc) { plc.InjectError(0x100 + 3, 0xD2, 0x41); });
    bool asked = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            asked = true;
            auto* edit = dialog->findChild<QLineEdit*>();
            EXPECT_NE(edit, nullptr);
            if (edit)
                edit->setText(QStringLiteral("Kessel7"));
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (ZelGetCtrlId(b) == IDOK)
                    b->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(m_station.Controller()->IsLegitimized());
    EXPECT_NE(Panel(), nullptr) << Texts();
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// A controller protected against reads (level 3), as `--password --level 3` gives it: the
// panel asks for the password as a download does. Cancel opens nothing and says nothing, a
// wrong password is told as such, the right one opens the panel, whose trend then runs.
TEST_F(PidPanelSim, AReadProtectedControllerOpensWithItsPassword)
{
    StartWithLoop();
    if (HasFatalFailure())
        return;
    m_station.Configure([](CSimController& plc) { plc.SetProtection(3, "Kessel7"); });
    struct Case
    {
        const char* name;
        const char* typed; // nullptr: Cancel
        bool opened;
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
        ChooseMenu(ID_PD_TOOLS_PID_PANEL);
        EXPECT_EQ(asked, 1) << "the password was not asked for: " << Texts();
        m_dialogs.clear();
        if (c.opened)
        {
            ASSERT_NE(Panel(), nullptr) << Texts();
            CPIDTune& panel = *Panel();
            EXPECT_TRUE(Eventually([&] { return panel.Chart()->History(0).size() >= 2; }))
                << panel.GetStatusText().GetString() << Texts();
            EXPECT_FALSE(panel.IsCommFailed());
            EXPECT_TRUE(m_boxes.empty()) << Texts();
            Button(4260)->click();
            EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
        }
        else
        {
            EXPECT_EQ(Panel(), nullptr);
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
    m_answers.clear();
}

// A controller that holds another program (here: nothing downloaded) is refused before the
// panel opens: the mismatch dialog shows the two sides' times, its Continue stays disabled
// after a comparison that finds the difference, Cancel ends the command, and nothing is
// written into the controller's V memory.
TEST_F(PidPanelSim, AControllerThatDoesNotHoldTheProjectIsRefused)
{
    StartWithLoop(true, false);
    if (HasFatalFailure())
        return;
    m_station.Configure(
        [&](CSimController& plc)
        {
            plc.Area(CSimPidLoop::kAreaV)[m_table + 12] = 0x3F; // a gain of 1.0 the controller's own program keeps
            plc.Area(CSimPidLoop::kAreaV)[m_table + 13] = 0x80;
            plc.ClearJournal();
        });
    bool shown = false;
    bool continueAtFirst = true;
    bool continueAfterCompare = true;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            shown = true;
            EXPECT_EQ(dialog->windowTitle().toStdString(), PdLoadText(12240).GetString());
            QPushButton* cont = Child<QPushButton>(dialog, 2455);
            QPushButton* compare = Child<QPushButton>(dialog, 2454);
            EXPECT_TRUE(cont && compare);
            if (!cont || !compare)
                return IDCANCEL;
            continueAtFirst = cont->isEnabled();
            Shot(dialog, "pid_panel_refused_timestamp_mismatch");
            // The comparison finds no program block in the controller: it says so and the
            // dialog ends, Continue never offered.
            m_answers.push_back(IDOK);
            compare->click();
            continueAfterCompare = dialog->isVisible() && cont->isEnabled();
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_TOOLS_PID_PANEL);
    EXPECT_TRUE(shown) << Texts();
    EXPECT_FALSE(continueAtFirst);
    EXPECT_FALSE(continueAfterCompare) << "the comparison finds the controller's program differs";
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_NE(Texts().find("The block does not exist in the controller."), std::string::npos) << Texts();
    EXPECT_FLOAT_EQ(TableReal(12), 1.0f) << "the controller's V memory is left as it was";
    std::vector<std::string> journal;
    m_station.Configure([&](CSimController& plc) { journal = plc.Journal(); });
    for (const std::string& job : journal)
        EXPECT_NE(job, "05") << "nothing is written into the controller";
}

} // namespace
