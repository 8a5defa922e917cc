// The position-module control panel from the Tools menu against the simulated controller
// behind the PC/Tarvic cable, as the program wires itself: a position module in the rack moves
// its axis at the commanded speed, seeks its reference point and reports what the test injects;
// the panel's worker polls it on its own connection.
#include <testing/ExecPlcRoadTransfer.h>
#include <shelltest/SimStationFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <BrightPeer/CBrightPeer.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Panels/CMotionControlPanel.h>
#include <PlcSim/CSimPositionModule.h>
#include <PlcSim/CSimRack.h>
#include <testing/GoldenImage.h>

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using shelltest::SimStationFrame;

constexpr DWORD kConfig = 600; // the module's configuration block in V memory
constexpr int kOutputByte = 2; // the module's command byte: QB2

class MotionPanelSim : public SimStationFrame
{
protected:
    void TearDown() override
    {
        if (m_app)
            Frame().Tools().CloseMotionPanel();
        m_rack.reset();
        m_owned.clear();
        m_modules.clear();
        ShellFrame::TearDown();
    }

    // The program with a project holding a position module, downloaded into the controller,
    // and the module (or modules, at the positions given) in the simulated rack with the
    // project's configuration block. One module at position 0 is the rack of the simulator a
    // user starts (`--position VB600`), with the other modules beside it.
    void StartWithModule(std::vector<int> positions = {0}, bool bStart = true, int nProfiles = 0, bool bUnits = false,
                         bool bDownload = true)
    {
        if (bStart)
            Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        EX_EMQ6WizardConfiguration config;
        ASSERT_EQ(WIZ_GetMotionModuleConfigAt(&config, 0), 0);
        if (bUnits)
        {
            // 10000 pulses to the unit.
            config.SetUseEngineeringUnits(1);
            config.ValidateAndSetPulsesPerRevolution(10000);
            config.ValidateAndSetUnitsPerRevolution(1.0f);
            config.ValidateAndSetMaxSpeedEngr(20.0);
            config.ValidateAndSetStartSpeedEngr(0.1);
            config.ValidateAndSetJogSpeedEngr(2.0);
            config.m_fRpFastSpeedEngr = 4.0f;
            config.m_fRpSlowSpeedEngr = 0.5f;
            config.m_fRpOffsetEngr = 0.0f;
        }
        else
        {
            config.SetUseEngineeringUnits(0);
            config.ValidateAndSetMaxSpeedPulses(200000);
            config.ValidateAndSetStartSpeedPulses(1000);
            config.ValidateAndSetJogSpeedPulses(20000);
            config.m_lRpFastSpeedPulses = 40000;
            config.m_lRpSlowSpeedPulses = 5000;
            config.m_nRpOffsetPulses = 0;
        }
        config.RemoveAllProfiles();
        for (int n = 0; n < nProfiles; ++n)
            config.AddProfile(MotionProfile(MOTION_PROFILE_ABSOLUTE));
        ASSERT_EQ(WIZ_StoreMotionWizardConfig(config), 0);
        m_station.Configure(
            [&](CSimController& plc)
            {
                if (positions == std::vector<int>{0})
                {
                    CSimRack::Options options;
                    options.positionConfig = kConfig;
                    options.pidTables.clear();
                    m_rack = std::make_unique<CSimRack>(plc, options);
                    m_modules.push_back(m_rack->PositionModule());
                    return;
                }
                for (int p : positions)
                {
                    m_owned.push_back(std::make_unique<CSimPositionModule>(plc, p, kOutputByte + p, kConfig + 400 * p));
                    m_modules.push_back(m_owned.back().get());
                }
            });
        if (bDownload)
        {
            ChooseMenu(ID_PD_PLC_COMPILE_ALL);
            ASSERT_EQ(roadtest::Transfer(false), 0) << Texts();
            m_boxes.clear();
        }
        // The module's configuration block as the program's data block would hold it.
        PdNetworkInfo target;
        ASSERT_EQ(COM_GetRemoteAddress(target), 0);
        for (int p : positions)
        {
            ADDRESS_STRUCT start = config.GetStartingAddress();
            start.m_ulOffset = kConfig + 400 * static_cast<DWORD>(p);
            config.SetStartingAddress(start);
            sCOMMZel_MEM_STRUCT* items = nullptr;
            int count = 0;
            sCOMMZel_MEM_STRUCT* speeds = nullptr;
            int speedCount = 0;
            ASSERT_TRUE(config.BuildConfigAnyPtrsForRead(items, count));
            ASSERT_TRUE(config.BuildSpeedAnyPtrsForRead(speeds, speedCount));
            ASSERT_TRUE(config.EncodeConfigAnyPtrs());
            ASSERT_EQ(COM_Write(target, items, count), 0);
            ASSERT_EQ(COM_Write(target, speeds, speedCount), 0);
        }
        Frame().RefreshAll(0);
    }

    // Profile n of the block at C as the module keeps it: step count, mode, then per step the
    // target position and speed (DINT, high byte first).
    void PutProfile(int n, const std::vector<std::pair<LONG, LONG>>& steps, BYTE mode = 0)
    {
        m_station.Configure(
            [&](CSimController& plc)
            {
                BYTE* p = plc.Area(CSimPositionModule::kAreaV).data() + kConfig + 92 + 34 * n;
                p[0] = static_cast<BYTE>(steps.size());
                p[1] = mode;
                for (size_t i = 0; i < steps.size(); ++i)
                    for (int v = 0; v < 2; ++v)
                    {
                        const auto value = static_cast<DWORD>(v == 0 ? steps[i].first : steps[i].second);
                        for (int b = 0; b < 4; ++b)
                            p[2 + 8 * i + 4 * v + b] = static_cast<BYTE>(value >> (24 - 8 * b));
                    }
            });
    }
    LONG ProfileValue(int n, int step, int which)
    {
        LONG value = 0;
        m_station.Configure(
            [&](CSimController& plc)
            {
                const BYTE* p =
                    plc.Area(CSimPositionModule::kAreaV).data() + kConfig + 92 + 34 * n + 2 + 8 * step + 4 * which;
                value = static_cast<LONG>((static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
                                          (static_cast<DWORD>(p[2]) << 8) | p[3]);
            });
        return value;
    }

    CMotionControlPanel* Panel() { return Frame().Tools().GetMotionPanel(); }
    // The panel from the Tools menu.
    void OpenPanel()
    {
        ChooseMenu(ID_PD_TOOLS_MOTION_PANEL);
        ASSERT_NE(Panel(), nullptr) << Texts();
    }
    CSimPositionModule& Module(size_t i = 0) { return *m_modules[i]; }

    // A value of the module read under the station's lock.
    template <class F> auto Sim(F read)
    {
        decltype(read()) value{};
        m_station.Configure([&](CSimController&) { value = read(); });
        return value;
    }

    QWidget* Item(CWnd& page, int id) { return page.GetDlgItemWidget(id); }
    QString ItemText(CWnd& page, int id)
    {
        QWidget* w = Item(page, id);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        return QString();
    }

    std::unique_ptr<CSimRack> m_rack;
    std::vector<std::unique_ptr<CSimPositionModule>> m_owned;
    std::vector<CSimPositionModule*> m_modules;
};

// The command is offered once the project has a position module. The panel opens on the one
// module of the rack; Jog + held moves the axis at the jog speed and stops when released;
// Seek the reference point moves to the reference switch and makes it the offset; the panel
// clears the execute bit once the module reports done.
TEST_F(MotionPanelSim, JogMovesAndTheReferencePointIsFound)
{
    Start();
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    ASSERT_NE(MenuAction(ID_PD_TOOLS_MOTION_PANEL), nullptr);
    EXPECT_FALSE(MenuAction(ID_PD_TOOLS_MOTION_PANEL)->isEnabled()) << "no position module in the project yet";
    StartWithModule({0}, false);
    if (HasFatalFailure())
        return;
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_TRUE(MenuAction(ID_PD_TOOLS_MOTION_PANEL)->isEnabled());
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    EXPECT_TRUE(panel.Worker().IsRunning());
    EXPECT_EQ(panel.m_nSelectedPosition, 0);
    EXPECT_EQ(panel.m_nModuleOffset, 200);
    EXPECT_EQ(panel.m_strCommandByteName, CString("QB2"));
    EXPECT_EQ(panel.m_config.GetStartingAddressOffset(), kConfig);
    EXPECT_EQ(panel.m_config.GetJogSpeedPulses(), 20000u);
    EXPECT_FALSE(panel.IsEngineeringUnits());
    EXPECT_EQ(panel.GetDialog()->windowTitle(), QStringLiteral("EM Q6 Control Panel - position 0"));

    CModuleOperation& operation = panel.OperationPage();
    ASSERT_TRUE(Eventually([&] { return operation.JogPlus()->isEnabled(); }));
    QTest::mousePress(operation.JogPlus(), Qt::LeftButton);
    EXPECT_TRUE(operation.JogPlus()->isDown());
    EXPECT_NE(panel.m_byCommand & 0x80, 0) << "the execute bit rises on press";
    EXPECT_EQ(panel.GetCommandCode(), 124);
    // Polling pauses for a moment after the press, then the axis is seen moving.
    EXPECT_TRUE(Eventually([&] { return panel.m_nCurrentPosition > 2000; })) << panel.m_nCurrentPosition;
    EXPECT_TRUE(operation.JogPlus()->isEnabled()) << "the jog buttons stay enabled while the jog runs";
    EXPECT_TRUE(operation.JogMinus()->isEnabled());
    EXPECT_GT(panel.m_nCurrentSpeed, 0);
    QApplication::processEvents();
    // The manual operation's instruction has the height of its wrapped lines, and each input
    // light has its signal's name beneath it.
    auto* instruction = qobject_cast<QLabel*>(operation.GetDlgItemWidget(2891));
    ASSERT_NE(instruction, nullptr);
    EXPECT_GE(instruction->height(), instruction->heightForWidth(instruction->width()));
    const std::pair<int, const char*> lights[] = {{3670, "STP"}, {3668, "LMT-"}, {3674, "LMT+"},
                                                  {3672, "RPS"}, {3666, "ZP"},   {3657, "DIS"}};
    for (auto [id, name] : lights)
    {
        QWidget* light = operation.GetDlgItemWidget(id);
        ASSERT_NE(light, nullptr) << id;
        const QLabel* caption = nullptr;
        for (const QLabel* label : light->parentWidget()->findChildren<QLabel*>())
            if (label->text() == QLatin1String(name))
                caption = label;
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_TRUE(caption->isVisible()) << name;
        EXPECT_GE(caption->geometry().top(), light->geometry().bottom()) << name;
        EXPECT_LE(std::abs(caption->geometry().center().x() - light->geometry().center().x()), light->width()) << name;
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << name;
    }
    if (const char* folder = std::getenv("ZEL_PANEL_SHOTS"); folder && *folder)
    {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        panel.GetDialog()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/motion_panel_jogging.png"));
    }
    QTest::mouseRelease(operation.JogPlus(), Qt::LeftButton);
    EXPECT_EQ(panel.m_byCommand & 0x80, 0) << "the release withdraws the execute bit";
    ASSERT_TRUE(Eventually([&] { return panel.IsDone() && panel.m_nCurrentSpeed == 0; }));
    const double stopped = Sim([&] { return Module().PositionPulses(); });
    EXPECT_GT(stopped, 2000.0);
    EXPECT_EQ(Sim([&] { return Module().m_nLastCommand; }), 124);
    EXPECT_EQ(ItemText(operation, 2882), QString::number(static_cast<int>(std::lround(stopped))));
    QThread::msleep(300);
    EXPECT_DOUBLE_EQ(Sim([&] { return Module().PositionPulses(); }), stopped) << "the axis stands";

    // Seek the reference point: the module travels to its switch (at -3000) and the position
    // becomes the offset 0.
    operation.SelectCommand(126);
    EXPECT_TRUE(ItemText(operation, 2875) == QStringLiteral("Execute") && Item(operation, 2875)->isVisible());
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    EXPECT_EQ(panel.GetCommandCode(), 126);
    EXPECT_NE(panel.m_byCommand & 0x80, 0) << "126 keeps its execute bit until done";
    EXPECT_TRUE(Eventually([&] { return Sim([&] { return Module().m_bReferenced; }); }));
    EXPECT_TRUE(Eventually([&] { return panel.IsDone() && (panel.m_byCommand & 0x80) == 0; }))
        << "the panel withdraws the execute bit after the module's done";
    EXPECT_EQ(panel.m_nCurrentPosition, 0);
    EXPECT_DOUBLE_EQ(Sim([&] { return Module().PositionPulses(); }), 0.0);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    shelltest::Screenshot(panel.GetDialog(), "motion_panel_operation");
    if (const char* folder = std::getenv("ZEL_PANEL_SHOTS"); folder && *folder)
    {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        panel.GetDialog()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/motion_panel_moved.png"));
    }

    // Disable output off from idle: two writes (execute set with the result byte, then the
    // command byte alone with execute cleared); the same while the execute bit is still set:
    // three (cleared, set, cleared).
    const auto writes = [&]
    {
        int n = 0;
        for (const std::string& job : m_station.Controller()->Journal())
            n += job == "U8.14"; // the debug write
        return n;
    };
    operation.SelectCommand(118);
    m_station.Controller()->ClearJournal();
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    EXPECT_EQ(writes(), 2);
    EXPECT_EQ(panel.m_byCommand, 118);
    EXPECT_TRUE(Eventually([&] { return Sim([&] { return Module().m_bDisabled; }) == false && panel.IsDone(); }));
    operation.SelectCommand(119);
    panel.m_byCommand |= 0x80;
    m_station.Controller()->ClearJournal();
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    EXPECT_EQ(writes(), 3);
    EXPECT_EQ(panel.m_byCommand, 119);
    EXPECT_TRUE(Eventually([&] { return Sim([&] { return Module().m_bDisabled; }); }));

    // Close: the worker ends, the frame lets the panel go, nothing was changed in the module.
    qobject_cast<QPushButton*>(Item(operation, 3710))->click();
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// An error the module reports: the command's result and the module's error are decoded on the
// diagnostics page, whose tab title blinks until both are gone (Clear the following error).
TEST_F(MotionPanelSim, AnInjectedErrorIsReported)
{
    StartWithModule();
    if (HasFatalFailure())
        return;
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    m_station.Configure(
        [&](CSimController&)
        {
            Module().m_nNextResult = 5;
            Module().SetModuleError(14);
        });
    CModuleOperation& operation = panel.OperationPage();
    operation.SelectCommand(127);
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    ASSERT_TRUE(Eventually([&] { return panel.m_byResult == 0x85; })) << int(panel.m_byResult);
    EXPECT_EQ(panel.m_nModuleError, 14);
    EXPECT_TRUE(Eventually([&] { return panel.IsBlinking(); }));
    QTabBar* tabs = panel.GetTabControl();
    ASSERT_NE(tabs, nullptr);
    bool blinked = Eventually([&] { return tabs->tabText(2) == QStringLiteral("Diagnostics (error)"); });
    blinked = blinked && Eventually([&] { return tabs->tabText(2) == QStringLiteral("Diagnostics"); });
    EXPECT_TRUE(blinked) << "the diagnostics title alternates";
    panel.SetActivePage(2);
    CModuleErrors& errors = panel.ErrorsPage();
    EXPECT_TRUE(Eventually([&] { return ItemText(errors, 2861) == ZelQString(PdLoadText(14357)); }))
        << ItemText(errors, 2861).toStdString();
    EXPECT_EQ(ItemText(errors, 2859), ZelQString(PdLoadText(13936)));
    EXPECT_EQ(ItemText(errors, 2858), QStringLiteral("5"));
    EXPECT_EQ(ItemText(errors, 2857), QStringLiteral("14"));
    EXPECT_EQ(ItemText(errors, 2860), ZelQString(PdLoadText(13922)));
    EXPECT_EQ(ItemText(errors, 2853), QStringLiteral("EMQ6 position"));
    EXPECT_EQ(ItemText(errors, 2854), QStringLiteral("01.02"));
    EXPECT_EQ(ItemText(errors, 2949), QStringLiteral("QB2"));
    shelltest::Screenshot(panel.GetDialog(), "motion_panel_diagnostics");
    EXPECT_TRUE(zeltest::MatchesGolden(errors.GetDialog()->grab().toImage(), QStringLiteral(ZEL_PANELS_TEST_DATA),
                                       QString::fromStdString((m_dir / "panels").string()),
                                       QStringLiteral("motion-diagnostics")));

    // Clear the following error, then acknowledge: both gone, the title stays.
    panel.SetActivePage(0);
    operation.SelectCommand(120);
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    EXPECT_TRUE(Eventually([&] { return panel.m_nModuleError == 0 && panel.m_byResult == 0x80; }));
    EXPECT_TRUE(Eventually([&] { return !panel.IsBlinking(); }));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Diagnostics"));
    EXPECT_EQ(panel.m_byCommand & 0x80, 0) << "120 withdraws its execute bit at once";
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// A controller that stops answering: the panel says so below its pages while its worker's reads
// fail, the window goes on answering (its timers run, its tabs change), it shows the module
// again once the controller answers, and Escape closes it with its worker stopped.
TEST_F(MotionPanelSim, AControllerThatStopsAnsweringIsShownWithoutFreezing)
{
    StartWithModule();
    if (HasFatalFailure())
        return;
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    ASSERT_TRUE(Eventually([&] { return panel.Worker().GetReadCount() >= 2; }));
    auto* state = qobject_cast<QLabel*>(panel.GetDlgItemWidget(4237));
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->isVisible());
    // The controller answers so slowly that every read of the worker times out.
    m_station.Configure([](CSimController& plc) { plc.SetDelayMs(3000); });
    m_station.LoseConnectionsOnNextRequest();
    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    EXPECT_TRUE(Eventually([&] { return panel.IsCommFailed(); })) << Texts();
    EXPECT_TRUE(Eventually([&] { return ticked; })) << "the window's own timers go on";
    EXPECT_TRUE(state->isVisible());
    EXPECT_EQ(state->text(), ZelQString(PdLoadText(328)));
    EXPECT_LE(state->geometry().bottom(), panel.GetDialog()->height()) << "the line lies inside the window";
    panel.SetActivePage(2);
    EXPECT_EQ(panel.GetActiveIndex(), 2);
    QApplication::processEvents();
    shelltest::Screenshot(panel.GetDialog(), "motion_panel_no_answer");
    // Answering again: the line goes.
    m_station.Configure([](CSimController& plc) { plc.SetDelayMs(0); });
    EXPECT_TRUE(Eventually([&] { return !panel.IsCommFailed(); }));
    EXPECT_FALSE(state->isVisible());
    // Escape where the keyboard is, on a control of the page: the panel closes as Close does
    // (the page is not hidden with the panel left open).
    QWidget* page = panel.GetActivePage()->GetWidget();
    QWidget* field = nullptr;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        {
            field = w;
            break;
        }
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(panel.Worker().IsRunning());
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// The cable is pulled out while the panel reads the module (the line hangs up, the adapter's
// device goes): the panel shows the loss below its pages without a message for every read and
// goes on answering; once the cable is back its worker's reads open the line again and the
// line of the loss goes.
TEST_F(MotionPanelSim, APulledCableIsShownAndTheReadsOpenTheLineAgainWhenItIsBack)
{
    NameCableByLink();
    StartWithModule();
    if (HasFatalFailure())
        return;
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    ASSERT_TRUE(Eventually([&] { return panel.Worker().GetReadCount() >= 2; }));
    auto* state = qobject_cast<QLabel*>(panel.GetDlgItemWidget(4237));
    ASSERT_NE(state, nullptr);
    m_answers.assign(8, IDOK);
    PullCable();
    ASSERT_TRUE(Eventually([&] { return CableGone(); })) << "the line did not hang up";
    ASSERT_TRUE(Eventually([&] { return panel.IsCommFailed(); })) << Texts();
    const int reads = panel.Worker().GetReadCount();
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(Eventually([&] { return ticked && panel.Worker().GetReadCount() >= reads + 3; }))
        << "the window or the worker stopped while the cable is away";
    EXPECT_TRUE(panel.IsCommFailed());
    EXPECT_TRUE(state->isVisible());
    EXPECT_EQ(state->text(), ZelQString(PdLoadText(328)));
    EXPECT_LE(m_boxes.size(), 1u) << Texts();

    ASSERT_TRUE(PlugCableIn());
    EXPECT_TRUE(Eventually([&] { return !panel.IsCommFailed(); })) << "the line was not opened again";
    EXPECT_FALSE(state->isVisible());
    EXPECT_LE(m_boxes.size(), 1u) << Texts();
    QTest::keyClick(panel.GetDialog(), Qt::Key_Escape);
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
}

// Two position modules in the rack: the selection lists both and preselects the first; the
// panel works on the one chosen.
TEST_F(MotionPanelSim, TwoModulesAreOfferedForSelection)
{
    StartWithModule({0, 1});
    if (HasFatalFailure())
        return;
    bool seen = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            seen = true;
            auto* list = dialog->findChild<QTreeWidget*>();
            EXPECT_TRUE(list && list->topLevelItemCount() == 2);
            auto* edit = dialog->findChild<QLineEdit*>();
            EXPECT_TRUE(edit && edit->text() == QStringLiteral("0")) << "the first row preselected";
            if (list && list->topLevelItemCount() == 2)
            {
                QTreeWidgetItem* second = list->topLevelItem(1);
                emit list->itemClicked(second, 0);
            }
            EXPECT_TRUE(edit && edit->text() == QStringLiteral("1"));
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (ZelGetCtrlId(b) == IDOK)
                    b->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_TOOLS_MOTION_PANEL);
    EXPECT_TRUE(seen);
    ASSERT_NE(Panel(), nullptr) << Texts();
    EXPECT_EQ(Panel()->m_nSelectedPosition, 1);
    EXPECT_EQ(Panel()->m_nModuleOffset, 250);
    EXPECT_EQ(Panel()->m_strCommandByteName, CString("QB3"));
    EXPECT_EQ(Panel()->m_config.GetStartingAddressOffset(), kConfig + 400);
    // Choosing the command again shows the same panel (no second selection).
    CMotionControlPanel* first = Panel();
    ChooseMenu(ID_PD_TOOLS_MOTION_PANEL);
    EXPECT_EQ(Panel(), first);
    EXPECT_TRUE(Panel()->Worker().IsRunning());
}

// The configuration page: the values the controller holds, read-only until updates are allowed;
// an update writes the block back and makes the module reload it; closing then offers to take
// the controller's data into the project.
TEST_F(MotionPanelSim, AConfigurationUpdateIsWrittenAndReloaded)
{
    StartWithModule();
    if (HasFatalFailure())
        return;
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    panel.SetActivePage(1);
    CModuleConfiguration& page = panel.ConfigurationPage();
    auto* jog = qobject_cast<QLineEdit*>(Item(page, 2915));
    ASSERT_NE(jog, nullptr);
    EXPECT_EQ(jog->text(), QStringLiteral("20000"));
    QApplication::processEvents();
    EXPECT_TRUE(zeltest::MatchesGolden(page.GetDialog()->grab().toImage(), QStringLiteral(ZEL_PANELS_TEST_DATA),
                                       QString::fromStdString((m_dir / "panels").string()),
                                       QStringLiteral("motion-configuration")));
    EXPECT_TRUE(jog->isReadOnly());
    EXPECT_FALSE(Item(page, 2906)->isVisible()) << "spins hidden";
    EXPECT_FALSE(Item(page, 2849)->isEnabled());
    EXPECT_TRUE(Item(page, 3665)->isEnabled());
    qobject_cast<QCheckBox*>(Item(page, 2866))->click();
    EXPECT_FALSE(jog->isReadOnly());
    EXPECT_TRUE(Item(page, 2906)->isVisible());
    EXPECT_TRUE(Item(page, 2849)->isEnabled());
    EXPECT_FALSE(Item(page, 3665)->isEnabled());
    // Leaving a time field brings it into its range.
    auto* accel = qobject_cast<QLineEdit*>(Item(page, 2863));
    accel->setText(QStringLiteral("40000"));
    emit accel->editingFinished();
    EXPECT_EQ(accel->text(), QStringLiteral("32000"));
    jog->setText(QStringLiteral("30000"));
    emit jog->editingFinished();
    const int commands = Sim([&] { return Module().m_nCommands; });
    qobject_cast<QPushButton*>(Item(page, 2849))->click();
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    EXPECT_TRUE(Eventually([&] { return Sim([&] { return Module().m_nCommands; }) > commands; }));
    EXPECT_EQ(Sim([&] { return Module().m_nLastCommand; }), 127);
    DWORD jogSpeed = 0;
    m_station.Configure(
        [&](CSimController& plc)
        {
            const BYTE* p = plc.Area(CSimPositionModule::kAreaV).data() + kConfig + 54;
            jogSpeed = (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
                       (static_cast<DWORD>(p[2]) << 8) | p[3];
        });
    EXPECT_EQ(jogSpeed, 30000u);
    EXPECT_TRUE(panel.m_bConfigChanged);
    shelltest::Screenshot(panel.GetDialog(), "motion_panel_configuration");

    // Closing asks whether the project takes the controller's data over; No leaves it.
    m_answers.push_back(IDNO);
    qobject_cast<QPushButton*>(Item(page, 3710))->click();
    EXPECT_TRUE(Eventually([&] { return Panel() == nullptr; }));
    ASSERT_EQ(m_boxes.size(), 1u) << Texts();
    EXPECT_EQ(m_boxes[0].text, PdLoadText(14428));
}

// A controller with a password refuses the panel's debug write: the password dialog is shown
// and after a correct password the same write is repeated once; Cancel reports the refusal
// and the command does not reach the module.
TEST_F(MotionPanelSim, AProtectedControllerAsksForThePasswordOnce)
{
    StartWithModule();
    if (HasFatalFailure())
        return;
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    const auto writes = [&]
    {
        int n = 0;
        for (const std::string& job : m_station.Controller()->Journal())
            n += job == "U8.14";
        return n;
    };
    // The password as the connection server scrambles it with its default mask; the next debug
    // write is refused as protected.
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.SetPassword("Kessel7", 0x5AC3);
            plc.InjectError(0x100 + 14, 0xD2, 0x41);
        });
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
    CModuleOperation& operation = panel.OperationPage();
    operation.SelectCommand(119);
    m_station.Controller()->ClearJournal();
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    EXPECT_EQ(writes(), 3) << "refused, repeated, then the reset";
    EXPECT_TRUE(m_station.Controller()->IsLegitimized());
    EXPECT_TRUE(Eventually([&] { return Sim([&] { return Module().m_bDisabled; }); }));

    m_station.Configure([](CSimController& plc) { plc.InjectError(0x100 + 14, 0xD2, 0x41); });
    m_dialogs.push_back([](QWidget*) { return IDCANCEL; });
    m_answers.assign(2, IDOK);
    operation.SelectCommand(118);
    const BYTE before = panel.m_byCommand;
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    ASSERT_EQ(m_boxes.size(), 2u) << Texts() << "the refusal, then the page's message";
    EXPECT_EQ(m_boxes[1].text, PdLoadText(14413));
    EXPECT_EQ(panel.m_byCommand & 0x80, before & 0x80) << "the command byte keeps its bits";
    QThread::msleep(300);
    EXPECT_TRUE(Sim([&] { return Module().m_bDisabled; })) << "118 did not reach the module";
    m_answers.clear();
}

// A controller protected at level 2 (writing needs the password) opens the panel, which only
// reads, and refuses its command until the user gives the password: Cancel and a wrong password
// (reported as such) keep the command from the module; the right one repeats the write and the
// module takes it.
TEST_F(MotionPanelSim, AControllerProtectedAtLevel2TakesTheCommandOnlyWithItsPassword)
{
    StartWithModule();
    if (HasFatalFailure())
        return;
    m_station.Configure([](CSimController& plc) { plc.SetProtection(2, "Kessel7"); });
    OpenPanel();
    if (HasFatalFailure())
        return;
    CModuleOperation& operation = Panel()->OperationPage();
    struct Case
    {
        const char* name;
        const char* typed; // nullptr: Cancel
        bool taken;
    };
    const Case cases[] = {
        {"Cancel", nullptr, false},
        {"a wrong password", "Kessel8", false},
        {"the right password", "kessel7", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_answers.assign(3, IDOK);
        int asked = 0;
        m_dialogs.push_back(shelltest::AnswerPasswordPrompt(c.typed, &asked));
        operation.SelectCommand(119);
        qobject_cast<QPushButton*>(Item(operation, 2875))->click();
        EXPECT_EQ(asked, 1);
        m_dialogs.clear();
        EXPECT_EQ(m_station.Controller()->IsLegitimized(), c.taken);
        if (c.taken)
        {
            EXPECT_TRUE(m_boxes.empty()) << Texts();
            EXPECT_TRUE(Eventually([&] { return Sim([&] { return Module().m_bDisabled; }); }));
        }
        else
        {
            EXPECT_FALSE(m_boxes.empty()) << "the refusal is reported";
            if (c.typed != nullptr)
            {
                EXPECT_NE(Texts().find("The password is not correct."), std::string::npos) << Texts();
            }
            // Still locked, the controller refuses every write: none of them reaches the module.
            EXPECT_FALSE(Sim([&] { return Module().m_bDisabled; })) << "the command reached the module";
        }
        EXPECT_EQ(Texts().find("KESSEL"), std::string::npos) << "a password stands in a message";
    }
    m_answers.clear();
}

// A controller that does not hold the project (nothing downloaded): the mismatch dialog comes
// first, Cancel ends the command, and the panel neither opens nor writes anything.
TEST_F(MotionPanelSim, AControllerThatDoesNotHoldTheProjectIsRefused)
{
    StartWithModule({0}, true, 0, false, false);
    if (HasFatalFailure())
        return;
    m_station.Controller()->ClearJournal();
    bool shown = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            shown = true;
            EXPECT_EQ(dialog->windowTitle().toStdString(), PdLoadText(12240).GetString());
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_TOOLS_MOTION_PANEL);
    EXPECT_TRUE(shown) << Texts();
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    for (const std::string& job : m_station.Controller()->Journal())
        EXPECT_TRUE(job != "05" && job != "U8.14") << "nothing is written: " << job;
}

// A rack the panel cannot work with: no position module at all (text 14349), or a position
// module behind a plain module, so the intelligent modules are not adjacent (the four texts
// joined). The panel says so once and does not open.
TEST_F(MotionPanelSim, ARackWithoutAUsablePositionModuleIsRefused)
{
    StartWithModule({});
    if (HasFatalFailure())
        return;
    m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_TOOLS_MOTION_PANEL);
    EXPECT_EQ(Panel(), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u) << Texts();
    EXPECT_EQ(m_boxes[0].text, PdLoadText(14349));

    // A digital module next to the controller, the position module after it, on a controller
    // whose intelligent modules must follow it directly (a release without module addressing).
    m_station.Configure(
        [&](CSimController& plc)
        {
            std::memcpy(plc.Area(3).data(), "CPU M4          0120", 20);
            m_owned.push_back(std::make_unique<CSimPositionModule>(plc, 1, kOutputByte + 1, kConfig));
            m_modules.push_back(m_owned.back().get());
            BYTE* ids = plc.Area(CSimPositionModule::kAreaSM).data() + 6;
            ids[2] = 0x05; // 8 inputs, 8 outputs
            ids[3] = 0;
        });
    m_boxes.clear();
    m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_TOOLS_MOTION_PANEL);
    EXPECT_EQ(Panel(), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u) << Texts();
    EXPECT_EQ(m_boxes[0].text, PdLoadText(13960) + PdLoadText(13962) + PdLoadText(13963) + PdLoadText(13964));
}

// Profiles: the command list offers running and teaching them; a profile runs step by step
// with its progress shown; teaching checks the profile and step first and then stores the
// module's current position as the step, writes the profile and makes the module reload it.
TEST_F(MotionPanelSim, ProfilesRunAndAreTaught)
{
    StartWithModule({0}, true, 2);
    if (HasFatalFailure())
        return;
    PutProfile(0, {{4000, 20000}, {1000, 10000}});
    PutProfile(1, {{500, 5000}, {800, 5000}});
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    ASSERT_EQ(panel.m_config.GetNumProfiles(), 2);
    ASSERT_EQ(panel.m_config.GetProfile(0).GetNumSteps(), 2);
    EXPECT_EQ(panel.m_config.GetProfile(0).GetStep(0).m_lTargetPosPulses, 4000);
    EXPECT_EQ(panel.m_config.GetProfile(0).GetStep(1).m_dwEndingSpeedPulses, 10000u);
    CModuleOperation& operation = panel.OperationPage();
    EXPECT_EQ(operation.CommandCodes(),
              (std::vector<int>{122, 0, 126, 123, 121, 118, 119, 120, 240, 127, 241, 242, 243}));

    operation.SelectCommand(0);
    EXPECT_TRUE(Item(operation, 2887)->isVisible()) << "the profile field";
    qobject_cast<QLineEdit*>(Item(operation, 2887))->setText(QStringLiteral("0"));
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    EXPECT_EQ(panel.m_byCommand, 0x80) << "profile 0 runs with its execute bit set";
    EXPECT_TRUE(Eventually([&] { return panel.m_nCurrentProfile == 0; }));
    EXPECT_TRUE(Eventually([&] { return ItemText(operation, 2884) == QStringLiteral("0"); }));
    EXPECT_TRUE(Eventually([&] { return panel.IsDone() && (panel.m_byCommand & 0x80) == 0; }));
    EXPECT_DOUBLE_EQ(Sim([&] { return Module().PositionPulses(); }), 1000.0) << "the last step's target";

    // Teach: step 3 of a 2-step profile is refused with the profile and its step count.
    operation.SelectCommand(240);
    m_station.Controller()->ClearJournal();
    qobject_cast<QLineEdit*>(Item(operation, 2887))->setText(QStringLiteral("1"));
    qobject_cast<QLineEdit*>(Item(operation, 2951))->setText(QStringLiteral("3"));
    m_answers.push_back(IDOK);
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    ASSERT_EQ(m_boxes.size(), 1u) << Texts();
    EXPECT_EQ(m_boxes[0].text, CString("Profile 1 has 2 steps: choose a step below the step count."));
    for (const std::string& job : m_station.Controller()->Journal())
        EXPECT_NE(job, "U8.14") << "nothing is written";
    // Step 1 of profile 1 takes the current position and the target speed.
    qobject_cast<QLineEdit*>(Item(operation, 2951))->setText(QStringLiteral("1"));
    qobject_cast<QLineEdit*>(Item(operation, 2890))->setText(QStringLiteral("7000"));
    qobject_cast<QPushButton*>(Item(operation, 2875))->click();
    EXPECT_EQ(m_boxes.size(), 1u) << Texts();
    EXPECT_EQ(ProfileValue(1, 1, 0), 1000);
    EXPECT_EQ(ProfileValue(1, 1, 1), 7000);
    EXPECT_EQ(ProfileValue(1, 0, 0), 500) << "the other step stays";
    EXPECT_TRUE(Eventually([&] { return Sim([&] { return Module().m_nLastCommand; }) == 127; }));
    EXPECT_TRUE(panel.m_bConfigChanged);
    m_answers.push_back(IDNO);
}

// A module that works in engineering units: the panel reads REAL values, shows the position
// and speed with two decimals, and the jog moves the axis at the jog speed in units.
TEST_F(MotionPanelSim, EngineeringUnitsAreReadAndShown)
{
    StartWithModule({0}, true, 0, true);
    if (HasFatalFailure())
        return;
    OpenPanel();
    if (HasFatalFailure())
        return;
    CMotionControlPanel& panel = *Panel();
    EXPECT_TRUE(panel.IsEngineeringUnits());
    EXPECT_DOUBLE_EQ(panel.m_config.GetJogSpeedEngr(), 2.0);
    CModuleOperation& operation = panel.OperationPage();
    ASSERT_TRUE(Eventually([&] { return operation.JogMinus()->isEnabled(); }));
    QTest::mousePress(operation.JogMinus(), Qt::LeftButton);
    EXPECT_TRUE(Eventually([&] { return panel.CurrentPositionReal() < -0.2f; })) << panel.CurrentPositionReal();
    EXPECT_NEAR(panel.CurrentSpeedReal(), 2.0f, 0.01f) << "the jog speed in units";
    QTest::mouseRelease(operation.JogMinus(), Qt::LeftButton);
    ASSERT_TRUE(Eventually([&] { return panel.IsDone() && panel.CurrentSpeedReal() == 0.0f; }));
    EXPECT_EQ(Sim([&] { return Module().m_nLastCommand; }), 125);
    const QString shown = ItemText(operation, 2882);
    EXPECT_TRUE(shown.startsWith(QLatin1Char('-')) && shown.indexOf(QLatin1Char('.')) == shown.size() - 3)
        << shown.toStdString();
    EXPECT_EQ(ItemText(operation, 2893), ZelQString(PdLoadText(12604))) << "moving the negative way";
    panel.SetActivePage(1);
    EXPECT_EQ(ItemText(panel.ConfigurationPage(), 2915), QStringLiteral("2"));
    EXPECT_EQ(ItemText(panel.ConfigurationPage(), 2896), QStringLiteral("4"));
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

} // namespace
