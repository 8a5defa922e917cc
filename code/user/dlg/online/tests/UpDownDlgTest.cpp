// The upload/download dialog against a scripted up/down manager: request words, progress,
// Cancel during a transfer, the password retry, the report and the controls' rules.
#include "FakeOnline.h"

#include <Online/CUpDownDlg.h>
#include <Online/DialogEnterPassword.h>
#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/UiTypes.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using onlinetest::FakeOnline;
using onlinetest::ModalScript;

// Runs CUpDownDlg against the scripted manager m_online and checks what the user would see and
// what the manager was asked to do. A test that runs the dialog first prepares m_online and, where
// needed, m_transfer, and queues its steps in m_script, because DoDownload, DoClear and
// DoMemoryCartridge return after those steps have been played. State requests reach the fixture
// through m_onState, which leads to State and from there to m_transfer. Dialog and manager share
// the UDMGR_DATA record m_online.m_state, so tests set flags there and read the outcome back from
// it.
constexpr LONG kNeedsPassword = static_cast<LONG>(0xA0080010);
constexpr LONG kWrongPassword = static_cast<LONG>(0xA0080012);

// Brings the dialog on screen if needed and clicks the middle of a button, or the left end of a
// checkable one. The assertion leaves just this function when the control is missing, so the
// calling test goes on after the failure is recorded.
void Click(CWnd& dialog, int nID)
{
    if (QWidget* top = dialog.GetWidget(); top && !top->isVisible())
        top->show();
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(nID));
    ASSERT_NE(button, nullptr) << nID;
    // A check box takes a click on its box or its text, not on the empty rest of its row.
    const QPoint at = button->isCheckable() ? QPoint(6, button->height() / 2) : QPoint();
    // A null QPoint tells QTest to click the centre of the widget.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

std::string Text(LONG id)
{
    return PdOnlineText(id).GetString();
}

// Fixture whose manager answers for a download with all three blocks enabled. A test changes the
// behaviour of the transfer by assigning m_transfer, or replaces m_onState when the preparing
// states must differ too.
class UpDownDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 10, 10), 1);
        // The manager's gather and validate: texts of a download, everything allowed.
        m_online.m_onState = [this](int state) { return State(state); };
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    LONG State(int state) { return State(state, m_online.m_state); }
    // Plays the manager for one state request and returns its status, 0 meaning success. The
    // record is a parameter so that a test with a second manager can reuse the same answers.
    LONG State(int state, UDMGR_DATA& s)
    {
        // The preparing requests end here with a ready record and never reach m_transfer, so a
        // counter in m_transfer counts transfers alone.
        if (state == eUDM_STATE_INIT || state == eUDM_STATE_GATHER || state == eUDM_STATE_VALIDATE)
        {
            s.m_nCaptionTextId = 15721;
            s.m_nButtonTextId = 15721;
            s.m_nReadyTextId = 15803;
            s.m_nDoneTextId = 15722;
            s.m_nAbortedTextId = 15807;
            s.m_bProgramBlockEnabled = s.m_bDataBlockEnabled = s.m_bSystemBlockEnabled = 1;
            s.m_nState = eUDM_STATE_READY;
            s.m_bAllClear = 1;
            return 0;
        }
        // An empty m_transfer means a transfer that succeeds at once.
        if (m_transfer)
            return m_transfer();
        s.m_nState = eUDM_STATE_READY;
        s.m_bSucceeded = 1;
        return 0;
    }

    FakeOnline m_online;
    ModalScript m_script;
    CWnd m_parent;
    // Tests store lambdas here that refer to their own locals, so it may be called only while the
    // test body is running.
    std::function<LONG()> m_transfer;
};

TEST_F(UpDownDlgTest, DownloadRunsTheStatesAndClosesOnSuccess)
{
    m_online.m_nMode = 1; // in RUN: asked, stopped, and back to RUN afterwards
    PdWriteOnlineOption("AutoClose", 1);
    PdWriteOnlineOption("PromptOnRun", 1);
    PdWriteOnlineOption("PromptOnStop", 1);
    m_script.Answer(IDOK); // RUN to STOP
    m_script.Answer(IDOK); // STOP back to RUN
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    m_script.Then(
        [](CDialog& d)
        {
            Click(d, 3970);
            return d.GetDialog()->result();
        });
    EXPECT_EQ(dialog.DoDownload(0), 0);
    EXPECT_EQ(m_online.m_states, (std::vector<int>{eUDM_STATE_INIT, eUDM_STATE_COMPILE}));
    EXPECT_EQ(m_online.m_state.m_nState, eUDM_STATE_CLOSED);
    ASSERT_EQ(m_script.m_boxes.size(), 2u);
    EXPECT_EQ(m_script.m_boxes[0], Text(15825));
    EXPECT_EQ(m_script.m_boxes[1], Text(15826));
    // The whole list is compared, so the order counts: opmode 0 has to follow the last stamp, and
    // opmode 1 closes the sequence.
    const std::vector<std::string> expected = {"compile ob",  "stamp 1",    "compile db", "stamp 2",
                                               "compile sdb", "compile ob", "stamp 1",    "compile db",
                                               "stamp 2",     "opmode 0",   "opmode 1"};
    EXPECT_EQ(m_online.m_calls, expected);
    EXPECT_EQ(m_online.m_log.back(), Text(8030));
}

// Each ticked block box names its own block after the manager's source word, as the real
// manager's texts give them; an unticked box shows nothing beside it.
TEST_F(UpDownDlgTest, EachBlockBoxNamesItsOwnBlock)
{
    PdWriteOnlineOption("OptionsMin", 0);
    m_online.m_onState = [this](int state)
    {
        const LONG status = State(state);
        m_online.m_state.m_nLabelTextId = 15800;
        m_online.m_state.m_nBlocksTextId = 15796;
        return status;
    };
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    std::vector<std::string> companions;
    m_script.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            Click(d, 3972); // the data block is left out
            // The ids are read in the order program, data, system, so the unticked data block must
            // give the empty middle entry.
            for (int id : {40165, 40166, 40167})
                companions.push_back(PdGetItemText(d, id).GetString());
            return IDCANCEL;
        });
    dialog.DoDownload(0);
    EXPECT_EQ(companions, (std::vector<std::string>{"Download : Program block", "", "Download : System block"}));
}

TEST_F(UpDownDlgTest, CancelDuringTheTransferStopsTheManagerAndReportsIt)
{
    PdWriteOnlineOption("AutoClose", 1);
    int blocksDone = 0;
    // The transfer lambda is written before the dialog exists, so it reaches the dialog through
    // this pointer, which is set before DoDownload runs.
    CUpDownDlg* pDialog = nullptr;
    m_transfer = [&]() -> LONG
    {
        UDMGR_DATA& s = m_online.m_state;
        s.m_nState = eUDM_STATE_EXECUTE;
        for (LONG block = 1; block <= 3; ++block)
        {
            s.m_nTask = block == 1 ? 1 : 13;
            s.m_nBytesTotal = 1000;
            s.m_nBytesDone = 500;
            m_online.Update();
            if (block == 2)
                Click(*pDialog, IDCANCEL); // the user, while the second block goes
            // The click on Cancel has to have set bAbort by the time this is tested. Leaving here
            // skips both the count and m_bSucceeded, so the run ends ready but without success.
            if (s.m_sNotes.bAbort)
            {
                s.m_nState = eUDM_STATE_READY;
                return 0;
            }
            ++blocksDone;
        }
        s.m_bSucceeded = 1;
        s.m_nState = eUDM_STATE_READY;
        return 0;
    };
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    pDialog = &dialog;
    bool stayedOpen = false;
    m_script.Then(
        [&](CDialog& d)
        {
            Click(d, 3970);
            // Taken inside the script, because the IDCANCEL returned below ends the dialog.
            // AutoClose is on, yet a cancelled run has to leave the dialog open with its report.
            stayedOpen = d.GetWidget()->isVisible();
            // The report: no finding, the cancel warning; Begin is offered again.
            EXPECT_NE(dialog.GetReportText().Find(PdOnlineText(15807)), -1) << dialog.GetReportText().GetString();
            EXPECT_EQ(dialog.GetReportText().Find(PdOnlineText(15871)), -1);
            EXPECT_TRUE(d.GetDlgItemWidget(3970)->isVisibleTo(d.GetWidget()));
            return IDCANCEL;
        });
    dialog.DoDownload(0);
    // Block 1 passes the abort test and is counted; block 2 is aborted before the increment, so 1
    // remains.
    EXPECT_EQ(blocksDone, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(dialog.IsCancelled());
    // A cancelled download writes neither "finished" nor "not finished".
    EXPECT_TRUE(std::find(m_online.m_log.begin(), m_online.m_log.end(), Text(8030)) == m_online.m_log.end());
    EXPECT_TRUE(std::find(m_online.m_log.begin(), m_online.m_log.end(), Text(8033)) == m_online.m_log.end());
}

TEST_F(UpDownDlgTest, TheAnimationShowsTheTransferKindAndPlaysOnlyWhileExecuting)
{
    PdWriteOnlineOption("AutoClose", 0);
    PdWriteOnlineOption("PromptOnRun", 0);
    for (const bool throughModule : {false, true})
    {
        SCOPED_TRACE(throughModule);
        CUpDownDlg* pDialog = nullptr;
        bool playedWhileExecuting = false;
        int framesAdvanced = 0;
        m_transfer = [&]() -> LONG
        {
            UDMGR_DATA& s = m_online.m_state;
            s.m_nState = eUDM_STATE_EXECUTE;
            s.m_nTask = 1;
            // The dialog learns of the execute state through this update, so it has to come before
            // the animation is queried.
            m_online.Update();
            playedWhileExecuting = pDialog->IsAnimationPlaying() != 0;
            // The picture moves on its timer; give it a few frames.
            const int first = pDialog->GetAnimationFrame();
            // Waits at most 150 times 20 ms, which is 3 seconds, and stops at the first changed
            // frame. qWait runs the event loop, without which the timer could not fire.
            for (int i = 0; i < 150 && pDialog->GetAnimationFrame() == first; ++i)
                QTest::qWait(20);
            framesAdvanced = pDialog->GetAnimationFrame() != first ? 1 : 0;
#ifdef ZEL_SCREENSHOT_DIR
            if (!throughModule)
                pDialog->GetWidget()->grab().save(QStringLiteral(ZEL_SCREENSHOT_DIR "/updown-running.png"));
#endif
            s.m_nState = eUDM_STATE_READY;
            s.m_bSucceeded = 1;
            return 0;
        };
        CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
        pDialog = &dialog;
        m_online.m_state.m_bTargetIsModule = throughModule ? 1 : 0;
        m_script.Then(
            [&](CDialog& d)
            {
                // Before the run: the kind is chosen, nothing plays.
                EXPECT_EQ(std::string(dialog.GetAnimation().GetString()),
                          throughModule ? "downloadmod.avi" : "download.avi");
                EXPECT_FALSE(dialog.IsAnimationPlaying());
                Click(d, 3970);
                // After it: stopped on the first frame.
                EXPECT_FALSE(dialog.IsAnimationPlaying());
                EXPECT_EQ(dialog.GetAnimationFrame(), 0);
                return IDCANCEL;
            });
        dialog.DoDownload(0);
        EXPECT_TRUE(playedWhileExecuting);
        EXPECT_EQ(framesAdvanced, 1);
    }
}

TEST_F(UpDownDlgTest, ProgressShowsThePercentageAndIgnoresOtherKinds)
{
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    UDMGR_DATA& s = m_online.m_state;
    s.m_nState = eUDM_STATE_EXECUTE;
    s.m_nTask = 1;
    const std::string action = Text(15726);
    // With a total of 0 there is nothing to divide by, and the text must stay without a
    // percentage.
    s.m_nBytesTotal = 0;
    EXPECT_EQ(std::string(dialog.BuildStatusText().GetString()), action);
    // The cases build on each other and must stay in this order. Kind 5 sets the total to 200 and
    // kind 6 the bytes done: 50 of 200 gives 25%. Kind 7 changes nothing, and 400 of 200 is held
    // at 100%.
    struct Case
    {
        WPARAM kind;
        LPARAM value;
        const char* suffix;
    } cases[] = {{5, 200, " -   0%"}, {6, 50, " -  25%"}, {7, 150, " -  25%"}, {6, 400, " - 100%"}};
    // The progress message needs a window to arrive at, so the dialog is created here without
    // being run.
    dialog.Create(30728, &m_parent);
    for (const Case& c : cases)
    {
        dialog.SendMessage(UDM_WM_PROGRESS, c.kind, c.value);
        EXPECT_EQ(std::string(dialog.BuildStatusText().GetString()), action + c.suffix) << c.kind << " " << c.value;
    }
}

TEST_F(UpDownDlgTest, CancelIsRefusedDuringTheStepsThatCannotStop)
{
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    UDMGR_DATA& s = m_online.m_state;
    s.m_bUpload = 0;
    s.m_bDownload = 1;
    s.m_bProgramBlock = 1;
    s.m_bDataBlock = 0;
    m_script.Then(
        [&](CDialog& d)
        {
            s.m_nState = eUDM_STATE_EXECUTE;
            // Cancel has to be enabled for 13 and 16 to 18, then go grey for 12, 14, 15, 19 and
            // 20.
            for (LONG action : {13, 16, 17, 18, 12, 14, 15, 19, 20})
            {
                s.m_nTask = action;
                d.SendMessage(UDM_WM_UPDATE);
                const bool stoppable = action == 13 || (action >= 16 && action <= 18);
                EXPECT_EQ(d.GetDlgItemWidget(IDCANCEL)->isEnabled(), stoppable) << action;
            }
            s.m_nTask = 13;
            s.m_bRunModeEdit = 1;
            d.SendMessage(UDM_WM_UPDATE);
            EXPECT_FALSE(d.GetDlgItemWidget(IDCANCEL)->isEnabled());
            s.m_bRunModeEdit = 0;
            s.m_nState = eUDM_STATE_READY;
            return IDCANCEL;
        });
    dialog.DoClear();
}

TEST_F(UpDownDlgTest, WrongPasswordAsksAgainAndCancelEndsWithTheCancelWarning)
{
    int asked = 0;
    // The first transfer asks for a password and the second succeeds, so asked ends at 2: once
    // before the password is accepted and once as the retry.
    m_transfer = [&]() -> LONG
    {
        m_online.m_state.m_nState = eUDM_STATE_READY;
        ++asked;
        return asked == 1 ? kNeedsPassword : 0;
    };
    m_online.m_authorizeResults = {kWrongPassword, 0};
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    auto typePassword = [](const char* text)
    {
        return [text](CDialog& d)
        {
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(1000));
            d.GetWidget()->show();
            QTest::keyClicks(edit, text);
            Click(d, IDOK);
            return IDOK;
        };
    };
    // The steps are queued in the order the dialogs open: the click on Begin opens the password
    // dialog inside this first step, and that dialog takes the next entries.
    m_script.Then(
        [&](CDialog& d)
        {
            Click(d, 3970);
            return IDCANCEL;
        });
    m_script.Then(typePassword("wrong"));
    m_script.Then(typePassword("secret12"));
    dialog.DoDownload(0);
    ASSERT_EQ(m_online.m_passwords.size(), 2u);
    // The explicit length keeps the two closing zeros: 8 typed characters and 2 zeros make 10. A
    // plain C string would end before them.
    EXPECT_EQ(m_online.m_passwords[1], std::string("secret12\0\0", 10));
    EXPECT_EQ(asked, 2);

    // Cancel in the password dialog: no finding, the cancel warning.
    FakeOnline second;
    second.m_onState = [&](int state)
    {
        if (state != eUDM_STATE_COMPILE)
            return State(state, second.m_state);
        second.m_state.m_nState = eUDM_STATE_READY;
        return kNeedsPassword;
    };
    m_transfer = nullptr;
    CUpDownDlg again(second.GetUDMState(), &m_parent);
    m_script.Then(
        [&](CDialog& d)
        {
            Click(d, 3970);
            EXPECT_TRUE(again.IsCancelled());
            EXPECT_EQ(again.GetReportText(), PdOnlineText(15807));
            return IDCANCEL;
        });
    m_script.Then([](CDialog&) { return IDCANCEL; });
    again.DoDownload(0);
    EXPECT_TRUE(second.m_passwords.empty());
}

TEST_F(UpDownDlgTest, DownloadWithoutDialogThatFailsOpensTheDialogWithTheReport)
{
    constexpr LONG kTimeout = static_cast<LONG>(0xA0088004);
    // The main window: connection checks queued during the run are dropped, other messages stay.
    int checks = 0;
    int others = 0;
    m_parent.OnMessage(0xA00C, [&](WPARAM, LPARAM) { return LRESULT(++checks); });
    m_parent.OnMessage(0xA00D, [&](WPARAM, LPARAM) { return LRESULT(++others); });
    m_online.m_hMainWnd = m_parent.GetSafeHwnd();
    m_transfer = [&]() -> LONG
    {
        m_parent.PostMessage(0xA00C, 0, 0);
        m_parent.PostMessage(0xA00D, 0, 0);
        m_parent.PostMessage(0xA00C, 0, 0);
        m_online.m_state.m_nState = eUDM_STATE_READY;
        return kTimeout;
    };
    m_online.m_nRunEdit = 1;
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    m_script.Then(
        [&](CDialog&)
        {
            EXPECT_TRUE(dialog.IsCommFailure());
            // Position 0 means the report opens with this text rather than merely containing it.
            EXPECT_EQ(dialog.GetReportText().Find(PdOnlineText(15734)), 0) << dialog.GetReportText().GetString();
            return IDCANCEL;
        });
    // The argument 1 starts the run without the dialog; the dialog comes up because the transfer
    // failed.
    EXPECT_EQ(dialog.DoDownload(1), kTimeout);
    EXPECT_EQ(m_script.DialogCount(), 1);
    EXPECT_EQ(m_online.m_log.back(), Text(8033));
    // Edit in RUN is left after a failure other than a compile error.
    EXPECT_NE(std::find(m_online.m_calls.begin(), m_online.m_calls.end(), "runedit 0"), m_online.m_calls.end());
    // Messages left in the queue are handed out now. Of the three posted, the two 0xA00C must be
    // gone and the one 0xA00D must arrive.
    ZelWindowTable::DeliverPending();
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(others, 1);
    // The record holds the run's outcome.
    EXPECT_EQ(m_online.m_state.nRunStatus, kTimeout);
    EXPECT_TRUE(m_online.m_state.bCommFailure);
}

TEST_F(UpDownDlgTest, CartridgeBlocksGoTogetherUnlessSelectableOneByOne)
{
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    m_script.Then(
        [&](CDialog& d)
        {
            auto checked = [&](int id) { return qobject_cast<QCheckBox*>(d.GetDlgItemWidget(id))->isChecked(); };
            Click(d, 3972);
            EXPECT_FALSE(checked(3971));
            EXPECT_FALSE(checked(3972));
            EXPECT_FALSE(checked(3973));
            EXPECT_EQ(m_online.m_state.m_bProgramBlock, 0);
            EXPECT_EQ(m_online.m_states.back(), eUDM_STATE_VALIDATE);
            // While this flag is 0, one click clears the three boxes together. With 1, the next
            // click ticks the data block alone.
            m_online.m_state.m_bDetailsAvailable = 1;
            // A second click soon after the first would be a double click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            Click(d, 3972);
            EXPECT_FALSE(checked(3971));
            EXPECT_TRUE(checked(3972));
            return IDCANCEL;
        });
    dialog.DoMemoryCartridge();
}

TEST_F(UpDownDlgTest, ReportOfWarningsOnlySeparatesThemWithTheNoteHeading)
{
    CUpDownDlg dialog(m_online.GetUDMState(), &m_parent);
    UDMGR_DATA& s = m_online.m_state;
    s.m_nState = eUDM_STATE_READY;
    s.m_sNotes.bClearNote = 1;
    s.m_sNotes.bModulesNotAdjacent = 1;
    // With notes alone, the heading 15871 stands between the first note and the second.
    const std::string expected = Text(15838) + "\r\n\r\n" + Text(15871) + "\r\n\r\n" + Text(15860) + " " + Text(15861);
    EXPECT_EQ(std::string(dialog.BuildStatusText().GetString()), expected);

    // A finding comes first, the warnings after it.
    s.m_sConditions.bNothingSelected = 1;
    // Once there is a finding, the same heading moves up to follow it, and both notes come after
    // the heading.
    const std::string withFinding = Text(15751) + " " + Text(15752) + "\r\n\r\n" + Text(15871) + "\r\n\r\n" +
                                    Text(15838) + "\r\n\r\n" + Text(15860) + " " + Text(15861);
    EXPECT_EQ(std::string(dialog.BuildStatusText().GetString()), withFinding);
}

} // namespace
