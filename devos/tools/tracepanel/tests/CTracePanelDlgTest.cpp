// The trace control panel's windows, driven as a user drives them: the levels chosen in the
// panel reach the softbus driver on the harness and change what it writes.
#include <tracepanel/CTracePanelDlg.h>

#include <kernel/IoManager.h>
#include <sbusk/SbusShell.h>
#include <testing/TempDir.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>
#include <win/DebugOutput.h>

#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace
{

// Scripts the modal dialogs and message boxes of one test.
class ModalScript
{
public:
    using Step = std::function<int(CDialog&)>;
    // Both runners capture this, so the object must stay in place for as long as they are
    // installed. Dialogs take their step from m_steps and message boxes take their answer from
    // m_answers; the two queues run independently of each other.
    ModalScript()
    {
        m_previous = ZelSetModalRunner({[this](QWidget* w)
                                        {
                                            auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
                                            // A dialog nobody scripted fails the test and closes
                                            // with IDCANCEL, so the run goes on instead of waiting
                                            // for a user.
                                            if (m_steps.empty() || dialog == nullptr)
                                            {
                                                ADD_FAILURE() << "unscripted dialog";
                                                return IDCANCEL;
                                            }
                                            // The step leaves the queue before it runs. A step may
                                            // call Then() and open a further dialog: the nested
                                            // dialog must find its own step at the front, and a
                                            // growing vector must not move the function being
                                            // executed.
                                            Step step = std::move(m_steps.front());
                                            m_steps.erase(m_steps.begin());
                                            return step(*dialog);
                                        },
                                        [this](const CString& text, const CString&, UINT)
                                        {
                                            // The text is recorded before an answer is looked up,
                                            // so boxes also holds the messages the test did not
                                            // script.
                                            boxes.push_back(text.GetString());
                                            // With no answer queued a box counts as confirmed.
                                            // Unlike an unscripted dialog this is no failure;
                                            // tests that care check boxes afterwards.
                                            if (m_answers.empty())
                                                return IDOK;
                                            const int answer = m_answers.front();
                                            m_answers.erase(m_answers.begin());
                                            return answer;
                                        }});
    }
    // Puts back the runner found at construction, since the lambdas would otherwise outlive the
    // object they point to.
    ~ModalScript() { ZelSetModalRunner(m_previous); }
    // Steps are used in the order they were added, one for each dialog that opens, nested ones
    // included.
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    // An answer no box has consumed stays queued and goes to the next box, whichever that is, so
    // answers must be queued in the exact order of the boxes.
    void Answer(int answer) { m_answers.push_back(answer); }
    std::vector<std::string> boxes;

private:
    std::vector<Step> m_steps;
    std::vector<int> m_answers;
    ZelModalRunner m_previous;
};

// Leaves a picture of the window for people to look at; nothing is compared, and the result of
// save() does not affect the test.
void Screenshot(QWidget* w, const char* name)
{
    if (!w->isVisible())
        w->show();
    // This resizes the real window, so later steps of the same test work on the adjusted layout.
    w->adjustSize();
    const QString folder = QStringLiteral(ZEL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    w->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// A check box reacts to clicks on its indicator and label, not on its whole rectangle. The default
// click position is the widget's centre, which can miss both in a wide control, so the click goes
// six pixels from the left edge at half height.
void Click(QWidget* w)
{
    // The assertion leaves just this function: the test is marked as failed, but the caller
    // continues with its next line.
    ASSERT_NE(w, nullptr);
    if (auto* check = qobject_cast<QCheckBox*>(w))
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

// Reports a running service and a successful restart whatever the panel does, so the window tests
// depend on no service state.
class FakeService final : public ITraceService
{
public:
    State Query() override { return State::Active; }
    bool Restart() override { return true; }
};

class CTracePanelDlgTest : public ::testing::Test
{
protected:
    // Gives sbusk the service key that its check box asks for. No other driver gets one here, and
    // ADriverWithoutItsServiceStaysUnchecked relies on mtransk being absent.
    void SetUp() override
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\sbusk", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr);
        RegCloseKey(key);
    }
    // Starts the softbus driver and answers the lines it wrote.
    static std::vector<std::string> StartSoftbusDriver()
    {
        std::vector<std::string> lines;
        // The hook writes into a local vector by reference, so it has to be taken out again before
        // the function returns.
        const auto previous = ZelSetDebugOutputHook([&lines](const char* text) { lines.push_back(text); });
        // Every call loads the driver afresh, because a level written by the panel takes effect at
        // the next start of the driver. Lines written while unloading are collected too.
        DRIVER_OBJECT* driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        KhUnloadDriver(driver);
        ZelSetDebugOutputHook(previous);
        return lines;
    }
    // Searches for the start banner alone, so other lines do not matter. With no lines at all the
    // answer is false.
    static bool Started(const std::vector<std::string>& lines)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("S T A R T") != std::string::npos; });
    }

    zeltest::ScopedRegistry m_registry;
    // The two environment settings below build their values from this folder, so it must be
    // declared before them.
    zeltest::TempDir m_folder;
    zeltest::ScopedEnv m_traceDir{"ZEL_TRACE_DIR", (m_folder / "trace").string()};
    zeltest::ScopedEnv m_appData{"ZEL_COMMON_APPDATA", (m_folder / "appdata").string()};
    FakeService m_service;
    ModalScript m_script;
};

TEST_F(CTracePanelDlgTest, LevelsChosenInThePanelChangeWhatTheDriverWrites)
{
    CTracePanelDlg panel(m_service, (m_folder / "start").string());
    // The script is queued first because DoModal() returns only once the dialog has ended. All the
    // clicking therefore happens inside this step, while the panel is open.
    m_script.Then(
        [&](CDialog& d)
        {
            auto* tabs = qobject_cast<QTabWidget*>(d.GetDlgItemWidget(1000));
            EXPECT_EQ(tabs->count(), 3);
            EXPECT_EQ(tabs->tabText(1), QStringLiteral("Driver Level"));
            Screenshot(d.GetWidget(), "main-level");
            Click(d.GetDlgItemWidget(1003));
            tabs->setCurrentIndex(1);
            CDriverLevelPage& page = panel.DriverLevelPage();
            Click(page.GetDlgItemWidget(1069)); // sbus(32): its service key exists
            EXPECT_TRUE(qobject_cast<QCheckBox*>(page.GetDlgItemWidget(1069))->isChecked());
            // This is the default level of sbus: the marker digit 2 in front and all eight low
            // bits set.
            EXPECT_EQ(qobject_cast<QLineEdit*>(page.GetDlgItemWidget(1042))->text(), QStringLiteral("200000ff"));
            Screenshot(d.GetWidget(), "driver-level");

            // The click below runs through both boxes before it returns, so the answers have to be
            // waiting already.
            m_script.Answer(IDYES); // initialise the trace client anew
            m_script.Answer(IDOK);  // the reboot notice
            Click(d.GetDlgItemWidget(1006));
            EXPECT_TRUE(Started(StartSoftbusDriver()));

            // The trace level dialog without FM: the driver's information lines stay away.
            m_script.Then(
                [&](CDialog& levels)
                {
                    Screenshot(levels.GetWidget(), "trace-level");
                    // Clears one of the eight level flags, the one worth 0x40: 0xff becomes 0xbf,
                    // which the edit shows below as 200000bf.
                    Click(levels.GetDlgItemWidget(1064));
                    return IDOK;
                });
            // Opens the level dialog, which takes the step queued just above; the click returns
            // after that dialog has closed with IDOK.
            Click(page.GetDlgItemWidget(1047));
            EXPECT_EQ(qobject_cast<QLineEdit*>(page.GetDlgItemWidget(1042))->text(), QStringLiteral("200000bf"));
            // Declining the new initialisation does not hold back the driver's level, as the
            // missing start line below shows.
            m_script.Answer(IDNO);
            m_script.Answer(IDOK);
            Click(d.GetDlgItemWidget(1006));
            // The marker digit is still there; bit 0x40 alone is gone, and the start banner goes
            // with it.
            EXPECT_FALSE(Started(StartSoftbusDriver()));

            // A level typed into the edit counts as well.
            QLineEdit* edit = qobject_cast<QLineEdit*>(page.GetDlgItemWidget(1042));
            // Typing replaces the selection. Without it the full edit of eight characters would
            // have no room for new ones.
            edit->selectAll();
            QTest::keyClicks(edit, "2000004099"); // the edit keeps eight characters
            // Ten characters were typed and the closing 99 was dropped. What remains is the marker
            // 2 and bit 0x40, just enough to bring the start banner back.
            EXPECT_EQ(edit->text(), QStringLiteral("20000040"));
            m_script.Answer(IDNO);
            m_script.Answer(IDOK);
            Click(d.GetDlgItemWidget(1006));
            EXPECT_TRUE(Started(StartSoftbusDriver()));

            tabs->setCurrentIndex(2);
            Screenshot(d.GetWidget(), "set-output");
            // The dialog's menu holds the about box.
            m_script.Then(
                [](CDialog& about)
                {
                    Screenshot(about.GetWidget(), "about");
                    return IDOK;
                });
            EXPECT_EQ(d.GetWidget()->actions().size(), 1);
            // The expectation above does not stop the test, so front() needs its own guard against
            // an empty list.
            if (!d.GetWidget()->actions().isEmpty())
                d.GetWidget()->actions().front()->trigger();
            return IDCANCEL;
        });
    panel.DoModal();
    // The comparison includes the trailing blanks of the message.
    EXPECT_EQ(m_script.boxes.front(), "Should QnTrace be initialised new ?   ");
}

TEST_F(CTracePanelDlgTest, ADriverWithoutItsServiceStaysUnchecked)
{
    CTracePanelDlg panel(m_service, (m_folder / "start").string());
    m_script.Then(
        [&](CDialog& d)
        {
            qobject_cast<QTabWidget*>(d.GetDlgItemWidget(1000))->setCurrentIndex(1);
            CDriverLevelPage& page = panel.DriverLevelPage();
            // Each of the two clicks raises one box. No answers are queued, so both are confirmed
            // with IDOK, and the panel takes the check mark back by itself.
            Click(page.GetDlgItemWidget(1067)); // pcmcard has no service on this system
            Click(page.GetDlgItemWidget(1066)); // mtrans(32): mtransk is not installed
            EXPECT_FALSE(qobject_cast<QCheckBox*>(page.GetDlgItemWidget(1067))->isChecked());
            EXPECT_FALSE(qobject_cast<QCheckBox*>(page.GetDlgItemWidget(1066))->isChecked());
            return IDCANCEL;
        });
    panel.DoModal();
    // Exactly one message for each refused driver. This must be an ASSERT, because the next lines
    // index the vector.
    ASSERT_EQ(m_script.boxes.size(), 2u);
    EXPECT_EQ(m_script.boxes[0], "Vista \nDriver not supported!");
    EXPECT_EQ(m_script.boxes[1], "Reg Key not found: \n\"HKLM\\SYSTEM\\CurrentControlSet\\Services\\mtransk\"   ");
}

TEST_F(CTracePanelDlgTest, DriverControlsCarryTheNamesOfTheirFields)
{
    CTracePanelDlg panel(m_service, (m_folder / "start").string());
    const int mcard = DriverIndex("mcard");
    m_script.Then(
        [&](CDialog& d)
        {
            qobject_cast<QTabWidget*>(d.GetDlgItemWidget(1000))->setCurrentIndex(1);
            CDriverLevelPage& page = panel.DriverLevelPage();
            QWidget* pageWidget = page.GetWidget();
            // Walks the whole driver table, so a new entry is checked without touching the test:
            // looking a control up by object name and by dialog id must lead to the same widget.
            for (const TraceDriverInfo& info : kTraceDrivers)
            {
                EXPECT_EQ(pageWidget->findChild<QCheckBox*>(QLatin1String(info.activName)),
                          page.GetDlgItemWidget(info.checkId))
                    << info.word;
                EXPECT_EQ(pageWidget->findChild<QPushButton*>(QLatin1String(info.levelButtonName)),
                          page.GetDlgItemWidget(info.buttonId))
                    << info.word;
            }
            // The level dialog of one driver: its level-active box is that driver's field.
            m_script.Then(
                [&](CDialog& levels)
                {
                    auto* active = levels.GetWidget()->findChild<QCheckBox*>(QStringLiteral("LevelActivMcard"));
                    EXPECT_EQ(active, levels.GetDlgItemWidget(1057));
                    // The flag is set by default, so this single click clears it.
                    Click(active);
                    return IDOK;
                });
            Click(pageWidget->findChild<QPushButton*>(QStringLiteral("LevelButtonMcard")));
            // Cancel leaves out edits on the visible page, as
            // CancelSavesTheSettingsWithoutTheVisiblePagesEdits shows, so the page is committed
            // first.
            panel.CommitDriverLevelPage();
            Click(d.GetDlgItemWidget(IDCANCEL)); // Cancel stores the committed settings
            return IDCANCEL;
        });
    panel.DoModal();
    const PanelSettings& s = panel.Core().Settings();
    EXPECT_EQ(s.drivers[mcard].flags.levelActive, 0);
    // A second driver is checked to prove that the click changed mcard's record and not a flag
    // shared by all drivers.
    EXPECT_EQ(s.drivers[DriverIndex("serad")].flags.levelActive, 1);
    // The store keeps the flag under the same name.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(ReadFlagValue(key, "LevelActivMcard"), 0);
    EXPECT_EQ(ReadFlagValue(key, "LevelActivSerad"), 1);
    RegCloseKey(key);
}

TEST_F(CTracePanelDlgTest, ClearOutputOffersTheFilesUntilNoneIsLeft)
{
    const std::string folder = (m_folder / "trace").string();
    QDir().mkpath(QString::fromLocal8Bit(folder.c_str()));
    // Two files match the pattern *.trc; kept.log does not and must survive.
    for (const char* name : {"qnfile1.trc", "qnfile2.trc"})
        zeltest::WriteFileBytes(m_folder / "trace" / name, "line\n");
    zeltest::WriteFileBytes(m_folder / "trace" / "kept.log", "other\n");
    int offered = 0;
    // The runner refers to locals of this test and is therefore put back below, before they go out
    // of scope.
    const auto previous = ZelSetFileDialogRunner(
        [&](ZelFileRequest& request)
        {
            EXPECT_EQ(std::string(request.title.GetString()), "Clear Output");
            EXPECT_EQ(std::string(request.fileName.GetString()), folder + "/*.trc");
            // Plays a user who picks qnfile1.trc the first time and qnfile2.trc the second; the
            // counter also tells how often the file dialog came up.
            request.path = CString((folder + "/qnfile" + std::to_string(++offered) + ".trc").c_str());
            return IDOK;
        });
    CTracePanelDlg panel(m_service, (m_folder / "start").string());
    m_script.Then(
        [&](CDialog& d)
        {
            // One answer for each deletion question. A single click on the button runs through
            // both rounds.
            m_script.Answer(IDYES);
            m_script.Answer(IDYES);
            Click(d.GetDlgItemWidget(1004));
            return IDCANCEL;
        });
    panel.DoModal();
    ZelSetFileDialogRunner(previous);
    // A third round would have raised the counter to 3. The offers end once no .trc file is left,
    // although kept.log is still in the folder.
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(m_script.boxes.front(), "Should the file: \n\"qnfile1.trc\"    \nbe deleted ? ");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "trace" / "qnfile2.trc"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "trace" / "kept.log"));
}

TEST_F(CTracePanelDlgTest, CancelSavesTheSettingsWithoutTheVisiblePagesEdits)
{
    // The order of the rounds matters, because both use the same store: the round without a tab
    // change must still find the trace id empty, and the other one then stores it.
    for (const bool changeTab : {false, true})
    {
        CTracePanelDlg panel(m_service, (m_folder / "start").string());
        m_script.Then(
            [&](CDialog& d)
            {
                auto* id = qobject_cast<QLineEdit*>(panel.MainLevelPage().GetDlgItemWidget(1031));
                id->selectAll();
                QTest::keyClicks(id, "CARDPROG");
                // Leaving a page takes its edits into the settings, which is the one difference
                // between the two rounds.
                if (changeTab)
                    qobject_cast<QTabWidget*>(d.GetDlgItemWidget(1000))->setCurrentIndex(2);
                Click(d.GetDlgItemWidget(IDCANCEL));
                return IDCANCEL;
            });
        panel.DoModal();
        // Read back from the store into a fresh object, so the check does not rest on what the
        // panel holds in memory.
        PanelSettings stored;
        LoadSettings(&stored);
        EXPECT_EQ(stored.TraceId, changeTab ? "CARDPROG" : "") << changeTab;
        // The selected tab is saved on Cancel in both rounds, even where the typed text is not.
        EXPECT_EQ(stored.PropertyPage, changeTab ? 2 : 0);
    }
}

TEST_F(CTracePanelDlgTest, LargeFilesAndManyFilesAreWarnedAboutButKept)
{
    CTracePanelDlg panel(m_service, (m_folder / "start").string());
    m_script.Then(
        [&](CDialog& d)
        {
            qobject_cast<QTabWidget*>(d.GetDlgItemWidget(1000))->setCurrentIndex(2);
            COutputPage& page = panel.OutputPage();
            auto* bytes = qobject_cast<QLineEdit*>(page.GetDlgItemWidget(1027));
            bytes->selectAll();
            // The keys arrive one by one. The first eight digits make 30000000, below the limit of
            // 256000000, and the ninth goes past it, so there is exactly one box at this point.
            QTest::keyClicks(bytes, "300000000");
            EXPECT_EQ(m_script.boxes.size(), 1u);
            // Nine characters are there already and eight more would make seventeen, so the final
            // 8 is dropped.
            QTest::keyClicks(bytes, "12345678"); // sixteen characters at most
            EXPECT_EQ(bytes->text(), QStringLiteral("3000000001234567"));
            auto* count = qobject_cast<QLineEdit*>(page.GetDlgItemWidget(1029));
            count->selectAll();
            QTest::keyClicks(count, "100");
            Click(d.GetDlgItemWidget(1006));
            return IDCANCEL;
        });
    panel.DoModal();
    EXPECT_EQ(m_script.boxes[0], "Maybe you will get problems using files \ngreater than 256000000 bytes");
    // Searched for instead of indexed, as the test does not fix how many size warnings came before
    // it.
    EXPECT_NE(std::find(m_script.boxes.begin(), m_script.boxes.end(), "File Count is limited to 99  \n"),
              m_script.boxes.end());
    // The warning does not correct the value: 100 reaches the settings although the message names
    // 99 as the limit.
    EXPECT_EQ(panel.Core().Settings().Count_Engine, "100");
}

// A trace file comes as a pair numbered 1 and 2, an engine file as a set numbered _NN. Choosing
// any member gives the common name without its number; a choice that does not fit the pattern
// gives the second argument back.
TEST(TracePanelPagesTest, FileChoicesNameTheirPairOrSet)
{
    EXPECT_EQ(TraceFileNameFromChoice("/traces/qnfile1.trc", "x.trc"), "qnfile.trc");
    EXPECT_EQ(TraceFileNameFromChoice("/traces/qnfile2.trc", "x.trc"), "qnfile.trc");
    EXPECT_EQ(TraceFileNameFromChoice("/traces/other.trc", "x.trc"), "x.trc");
    // Ends in a 1 but has no extension, so it does not count as half of a pair.
    EXPECT_EQ(TraceFileNameFromChoice("/traces/nodot1", "x.trc"), "x.trc");
    EXPECT_EQ(EngineFileNameFromChoice("/b/Qnsdd_TraceFile_03.btf", "x.btf"), "Qnsdd_TraceFile.btf");
    // The bare name of the set carries no number and falls back as well.
    EXPECT_EQ(EngineFileNameFromChoice("/b/Qnsdd_TraceFile.btf", "x.btf"), "x.btf");
}

} // namespace
