// Chart status against a chart model in memory: the rows the status loop reads, switching
// status on and off, the refresh handshake, stale values, and the online commands with the
// controller-password retry.
#include <testing/ChartFakes.h>

#include <gtest/gtest.h>

#include <new>

namespace
{
using namespace charttest;

// Drives the status control by direct calls, with no threads or message queue, against three
// fakes. The chart model counts calls by name and returns queued answers, the shell holds the
// status, pause and view flags and collects reports and commands, and the host supplies the
// visible band and selection and records redraws and hints. Negative codes such as this one stand
// for failures. Visible rows count from 1 and model rows from 0, so most expectations shift by
// one. Tests set the flags and answers first, call one command, then compare the records.
constexpr LONG kCommFailed = static_cast<LONG>(0xA0080002u);

class ChartStatus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Thirty rows against a visible band of twelve leave room to scroll without running past
        // the chart's end.
        for (int i = 0; i < 30; ++i)
            exec.rows.push_back(ChartRow("VW0", "+0"));
        host.nTop = 1;
        host.nBottom = 12;
    }
    FakeChartExec exec;
    FakeShell shell;
    FakeHost host;
    // Declared after the model and the host it is given, so both exist when it is built and
    // outlive it.
    PdChartStatusCtl ctl{host, &exec};
};

TEST_F(ChartStatus, StartingReadsTheRowsOnScreenAndSwitchesAStoppedControllerToRun)
{
    const struct
    {
        WORD mode;
        LONG modeStatus;
        bool bRunSent;
    } cases[] = {
        {0, 0, true},           // STOP: RUN follows
        {1, 0, false},          // already RUN
        {0, kCommFailed, false} // the mode could not be read: not taken for STOP
    };
    for (const auto& c : cases)
    {
        exec.opMode = c.mode;
        exec.opModeStatus = c.modeStatus;
        exec.rectangles.clear();
        shell.commands.clear();
        // The fake's flag decides whether the toggle starts or stops, so it is put back to off for
        // each case.
        shell.bChartStatusOn = 0;
        ctl.ToggleChartStatus();
        ASSERT_EQ(exec.rectangles.size(), 1u);
        // Visible rows 1 to 12 become model rows 0 to 11.
        EXPECT_EQ(exec.rectangles[0], std::make_pair(WORD(0), WORD(11)));
        EXPECT_EQ(!shell.commands.empty(), c.bRunSent) << c.mode << " " << c.modeStatus;
        if (c.bRunSent)
        {
            EXPECT_EQ(shell.commands[0], ID_PD_CMD_RUN);
        }
    }
    EXPECT_TRUE(shell.reports.empty());
}

TEST_F(ChartStatus, StoppingSwitchesStatusOffAndRefits)
{
    shell.bChartStatusOn = 1;
    ctl.ToggleChartStatus();
    EXPECT_EQ(exec.Count("StatusOff"), 1);
    EXPECT_EQ(host.hints, std::vector<int>({19}));
    // The fake's status flag is still 1, so the second toggle is another stop, this time with a
    // failing answer.
    exec.answers["StatusOff"] = {kCommFailed};
    ctl.ToggleChartStatus();
    ASSERT_EQ(shell.reports.size(), 1u);
    EXPECT_EQ(shell.reports[0], std::make_pair(IDS_PD_CHART_FAILED, kCommFailed));
}

TEST_F(ChartStatus, AFailedStartIsReportedAndSendsNoRun)
{
    exec.answers["StatusOn"] = {kCommFailed};
    // Mode 0 would lead to a RUN command if the start went on after the failure; the missing
    // GetOpMode call shows that it ends earlier.
    exec.opMode = 0;
    ctl.ToggleChartStatus();
    EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_CHART_FAILED, kCommFailed}}));
    EXPECT_TRUE(shell.commands.empty());
    EXPECT_EQ(exec.Count("GetOpMode"), 0);
}

TEST_F(ChartStatus, ScrollingChangesThePolledRowsAndScrollingBackToTheSameSendsNothing)
{
    shell.bChartStatusOn = 1;
    // Forgets the last band sent, so the next update has to send one even if the rows have not
    // moved.
    ctl.ResetStatusRows();
    ctl.UpdateStatusRows();
    host.nTop = 5;
    host.nBottom = 16;
    ctl.UpdateStatusRows();
    ctl.UpdateStatusRows();
    host.nTop = 1;
    host.nBottom = 12;
    ctl.UpdateStatusRows();
    // Four updates give three sends: the repeat of 5 to 16 is dropped, while 1 to 12 goes out
    // again because the comparison is with the last band sent, not with earlier ones.
    EXPECT_EQ(exec.rectangles, (std::vector<std::pair<WORD, WORD>>{{0, 11}, {4, 15}, {0, 11}}));

    // Not while status is off, and not from a view that is not the current one.
    exec.rectangles.clear();
    // A new band, so that silence below is due to the status and current-view conditions and not
    // to unchanged rows.
    host.nTop = 7;
    host.nBottom = 18;
    shell.bChartStatusOn = 0;
    ctl.UpdateStatusRows();
    shell.bChartStatusOn = 1;
    host.bCurrent = false;
    ctl.UpdateStatusRows();
    EXPECT_TRUE(exec.rectangles.empty());
    // An empty grid polls row 0 only.
    host.bCurrent = true;
    host.nBottom = 0;
    ctl.UpdateStatusRows();
    // The top is still 7 and becomes 6. Bottom 0 stays 0 instead of dropping to minus one, which
    // in a WORD would be 65535.
    EXPECT_EQ(exec.rectangles, (std::vector<std::pair<WORD, WORD>>{{6, 0}}));
}

TEST_F(ChartStatus, ARefreshRedrawsOnlyTheRowsWhoseValueChanged)
{
    shell.bChartStatusOn = 1;
    ctl.OnRefresh(0);
    // The first refresh draws every row on screen.
    EXPECT_EQ(host.redrawnRows.size(), 12u);
    host.redrawnRows.clear();
    ctl.OnRefresh(0);
    EXPECT_TRUE(host.redrawnRows.empty());
    exec.rows[3].currentText = "+17";
    // The text stays the same here, so the comparison of old and new rows has to include the
    // flags.
    exec.rows[8].flags |= 0x8; // forced meanwhile: the icon changes
    ctl.OnRefresh(0);
    // Model rows 3 and 8 are grid rows 4 and 9, each drawn by its own call.
    EXPECT_EQ(host.redrawnRows, (std::vector<std::pair<int, int>>{{4, 4}, {9, 9}}));
    EXPECT_EQ(exec.Count("StoreStatus"), 3);
    EXPECT_EQ(exec.Count("SetViewReady"), 3);
    EXPECT_EQ(exec.Count("SetTrendReady"), 0);
}

TEST_F(ChartStatus, ATrendRefreshOnTheTableRedrawsNothingButIsAnswered)
{
    shell.nViewType = 0;
    // Argument 1 marks a trend refresh and 0 a table refresh. Each kind has its own ready answer,
    // which is due even when the view on screen has nothing to draw.
    ctl.OnRefresh(1);
    EXPECT_TRUE(host.redrawnRows.empty());
    EXPECT_EQ(host.nGridRedraws, 0);
    EXPECT_EQ(exec.Count("SetTrendReady"), 1);
    EXPECT_EQ(exec.Count("StoreStatus"), 0);
    // In trend view the whole band of rows is drawn again.
    shell.nViewType = 1;
    ctl.OnRefresh(1);
    EXPECT_EQ(host.redrawnRows, (std::vector<std::pair<int, int>>{{1, 12}}));
    EXPECT_EQ(host.nGridRedraws, 1);
    // A table refresh while the trend shows stores the values and answers, drawing nothing.
    host.redrawnRows.clear();
    ctl.OnRefresh(0);
    EXPECT_TRUE(host.redrawnRows.empty());
    EXPECT_EQ(exec.Count("SetViewReady"), 1);
}

TEST_F(ChartStatus, AFailedStatusReadGreysTheValuesUntilAGoodOne)
{
    shell.bChartStatusOn = 1;
    ctl.OnRefresh(0);
    host.redrawnRows.clear();
    // Answers are used up one per call: the next refresh fails and the one after succeeds.
    exec.answers["StoreStatus"] = {kCommFailed, 0};
    ctl.OnRefresh(0);
    EXPECT_TRUE(ctl.AreValuesStale());
    EXPECT_TRUE(host.bStale);
    // Going stale changes the look of each visible row, so the band is drawn in one call although
    // no value differs.
    EXPECT_EQ(host.redrawnRows, (std::vector<std::pair<int, int>>{{1, 12}}));
    ctl.OnRefresh(0);
    EXPECT_FALSE(ctl.AreValuesStale());
    EXPECT_FALSE(host.bStale);
    // The ready answer follows every refresh, failed or not.
    EXPECT_EQ(exec.Count("SetViewReady"), 3);
    // A failed single read marks the values as stale too.
    exec.answers["SingleRead"] = {kCommFailed};
    ctl.OnSingleRead();
    EXPECT_TRUE(host.bStale);
    EXPECT_EQ(shell.reports.back(), std::make_pair(IDS_PD_CHART_FAILED, kCommFailed));
}

TEST_F(ChartStatus, WriteAllAsksForThePasswordOnceAndWritesAgain)
{
    exec.bPasswordRequired = true;
    shell.passwordAnswers = {true};
    ctl.OnWriteAll();
    EXPECT_EQ(shell.nPasswordAsked, 1);
    EXPECT_EQ(exec.nAuthorizeCalls, 1);
    // The first write is refused for want of the password; the second follows the authorisation.
    EXPECT_EQ(exec.Count("Write"), 2);
    // Without chart status the values are read back; then the grid is drawn and refitted.
    EXPECT_EQ(exec.Count("SingleRead"), 1);
    EXPECT_EQ(host.nGridRedraws, 1);
    EXPECT_EQ(host.hints, std::vector<int>({19}));
    EXPECT_TRUE(shell.reports.empty());
    // The open cell is stored once, before the first write, and not again for the repeat.
    EXPECT_EQ(host.nStores, 1);
}

TEST_F(ChartStatus, WriteAllFailuresReadTheValuesAgain)
{
    const LONG kBadPassword = static_cast<LONG>(0xA0080011u);
    const struct
    {
        const char* name;
        bool bPasswordNeeded;
        std::deque<bool> answers;
        std::deque<LONG> authorize;
        std::deque<LONG> write;
        LONG reported; // 0: nothing reported
        int nWrites;
        int nGridRedraws;
    } cases[] = {
        {"cancelled", true, {false}, {}, {}, 0, 1, 0},
        {"authorisation refused", true, {true}, {kBadPassword}, {}, kBadPassword, 1, 1},
        {"second write fails", true, {true}, {}, {PD_STATUS_PASSWORD_NEEDED, kCommFailed}, kCommFailed, 2, 0},
        {"other failure", false, {}, {}, {kCommFailed}, kCommFailed, 1, 0},
    };
    for (const auto& c : cases)
    {
        FakeChartExec model;
        FakeHost view;
        PdChartStatusCtl status(view, &model);
        shell.reports.clear();
        shell.passwordAnswers = c.answers;
        // The fake's own password check is switched on just where the write answers are not
        // scripted; in the third case the refusal comes from the script instead.
        model.bPasswordRequired = c.bPasswordNeeded && c.write.empty();
        if (!c.authorize.empty())
            model.answers["Authorize"] = c.authorize;
        if (!c.write.empty())
            model.answers["Write"] = c.write;
        status.OnWriteAll();
        EXPECT_EQ(model.Count("Write"), c.nWrites) << c.name;
        // Each failure, a cancelled password included, is followed by one read, so the chart shows
        // what the controller holds.
        EXPECT_EQ(model.Count("SingleRead"), 1) << c.name;
        EXPECT_EQ(view.nGridRedraws, c.nGridRedraws) << c.name;
        EXPECT_TRUE(view.hints.empty()) << c.name;
        if (c.reported == 0)
        {
            EXPECT_TRUE(shell.reports.empty()) << c.name;
        }
        else
        {
            EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_CHART_FAILED, c.reported}})) << c.name;
        }
    }
}

TEST_F(ChartStatus, WriteAllWithStatusOnLeavesTheReadingToTheStatusLoop)
{
    shell.bChartStatusOn = 1;
    ctl.OnWriteAll();
    EXPECT_EQ(exec.Count("Write"), 1);
    EXPECT_EQ(exec.Count("SingleRead"), 0);
}

TEST_F(ChartStatus, CancellingThePasswordDuringForceAsksAgainForTheNextRow)
{
    exec.bPasswordRequired = true;
    // Rows 2 to 4 are three rows, each refused and each asking anew. Cancelling is not a failure:
    // it is not reported and does not end the loop.
    shell.passwordAnswers = {false, false, false};
    host.bSelection = true;
    host.nSelFirst = 2;
    host.nSelLast = 4;
    ctl.OnForce();
    EXPECT_EQ(shell.nPasswordAsked, 3);
    EXPECT_EQ(exec.Count("Force"), 3);
    EXPECT_TRUE(shell.reports.empty());
    // Not every row was forced: no read back.
    EXPECT_EQ(exec.Count("SingleRead"), 0);
    EXPECT_EQ(host.hints, std::vector<int>({0}));
}

TEST_F(ChartStatus, ForceShowsTheRowsAsForcedAndUnforceClearsThem)
{
    host.bSelection = true;
    host.nSelFirst = 0;
    host.nSelLast = 2;
    EXPECT_TRUE(ctl.CanForce());
    EXPECT_FALSE(ctl.CanUnforce());
    ctl.OnForce();
    EXPECT_EQ(exec.Count("Force"), 3);
    // One read serves the three forced rows.
    EXPECT_EQ(exec.Count("SingleRead"), 1);
    EXPECT_TRUE(ctl.CanUnforce());
    ctl.OnUnforce();
    EXPECT_EQ(exec.Count("Unforce"), 3);
    EXPECT_FALSE(ctl.CanUnforce());
    // A row with a marked address can be neither forced nor written.
    exec.rows[1].flags = 0x4;
    EXPECT_FALSE(ctl.CanForce());
    EXPECT_FALSE(ctl.CanWriteRow(1));
    EXPECT_TRUE(ctl.CanWriteRow(0));
    // Nothing while the trend display is paused.
    shell.bTrendPaused = 1;
    EXPECT_FALSE(ctl.CanWriteRow(0));
    EXPECT_FALSE(ctl.CanSingleRead());
}

TEST_F(ChartStatus, AFailedForceStopsTheLoopAndReadsBack)
{
    host.bSelection = true;
    host.nSelFirst = 0;
    host.nSelLast = 4;
    // The second of five rows fails, so the third answer is never used. Unlike a cancelled
    // password, an error ends the loop, is reported and leads to a read back.
    exec.answers["Force"] = {0, kCommFailed, 0};
    ctl.OnForce();
    EXPECT_EQ(exec.Count("Force"), 2);
    EXPECT_EQ(exec.Count("SingleRead"), 1);
    EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_CHART_FAILED, kCommFailed}}));
    // Without a selection nothing happens.
    host.bSelection = false;
    exec.calls.clear();
    ctl.OnForce();
    EXPECT_EQ(exec.Count("Force"), 0);
}

TEST_F(ChartStatus, UnforceAllAndReadAllForcedReportTheirFailuresWithTheGeneralText)
{
    exec.answers["UnforceAll"] = {kCommFailed};
    ctl.OnUnforceAll();
    EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_EDITOR_FAILED, kCommFailed}}));
    // A failed Unforce All ends before the read, whereas below a failed read still sends the refit
    // hint.
    EXPECT_EQ(exec.Count("SingleRead"), 0);

    shell.reports.clear();
    exec.answers["SingleRead"] = {kCommFailed};
    ctl.OnReadAllForced();
    EXPECT_EQ(exec.Count("ReadAllForced"), 1);
    EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_EDITOR_FAILED, kCommFailed}}));
    EXPECT_EQ(host.hints.back(), 19);

    // In trend view the row heights are applied again afterwards.
    shell.reports.clear();
    exec.answers.erase("SingleRead");
    shell.nViewType = 1;
    ctl.OnReadAllForced();
    EXPECT_TRUE(shell.reports.empty());
    EXPECT_EQ(host.nRowHeightPasses, 1);
}

TEST(PasswordRecord, WipesItselfWhenItGoes)
{
    // The raw buffer outlives the object built in it, so its bytes can be examined after the
    // destructor has run. It needs the record's alignment, and the destructor must be called by
    // hand because placement new arranges no destruction.
    alignas(PdPasswordRecord) unsigned char storage[sizeof(PdPasswordRecord)];
    auto* pRecord = new (storage) PdPasswordRecord;
    EXPECT_TRUE(pRecord->IsClear());
    std::memcpy(pRecord->Bytes(), kPassword, PD_PASSWORD_RECORD_SIZE);
    EXPECT_FALSE(pRecord->IsClear());
    pRecord->~PdPasswordRecord();
    // Checks every byte the object occupied, not just the password bytes that were copied in.
    for (unsigned char b : storage)
        EXPECT_EQ(b, 0);
}
} // namespace
