// The status loop against a fake controller: address packing, piecewise reads and their
// cancelling, the start/stop protocol of the worker threads, chart and editor status with the
// refresh protocol, and writing and forcing.
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Objkeep/PdChtObjMgr.h>
#include <Objkeep/PdFbdObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <testing/TempDir.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdNetwork.h>

#include <testing/DocumentFixture.h>
#include "FakeStatusSigServer.h"
#include "PdStatusLoopFakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using namespace statustest;

// Plain numbers that tell the views apart in the fake poster. They must stay distinct, because the
// tests count messages by handle and some check that a certain window got none.
const HWND kMain = reinterpret_cast<HWND>(0x100);
const HWND kLad = reinterpret_cast<HWND>(0x200);
const HWND kStl = reinterpret_cast<HWND>(0x300);
const HWND kChart = reinterpret_cast<HWND>(0x400);

// Builds a direct address. The offset counts bits for OPSIZE_BIT and bytes for the memory bytes
// and words, so V10.3 is 10 * 8 + 3 = 83, while VB10 is 10. For timers it is the timer's number.
ADDRESS_STRUCT Addr(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = area;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

// Waits (bounded) until the condition holds.
template <class F> bool Eventually(F condition)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Checked once more after the deadline, so a condition that came true during the last sleep is
    // not reported as failed.
    return condition();
}

// A manager that can be told to refuse creating threads.
class TestLoopMgr final : public PdStatusLoopMgr
{
public:
    // One millisecond between cycles lets tests that wait for many cycles end soon. Tests about
    // the timing itself set a longer cycle.
    TestLoopMgr() { SetMinimumCycle(1); }
    // Set before a thread is asked for; it then makes StartThread fail as if the system had
    // refused the thread.
    bool m_bRefuseThreads = false;

protected:
    bool CanStartThread() const override { return !m_bRefuseThreads; }
};

// Receives the posted messages for as long as it lives. The tests declare it before the manager,
// so the manager, which stops and joins its threads at its end, is destroyed first and no worker
// posts to a poster that is gone.
class ScopedPoster
{
public:
    ScopedPoster() { ZelSetWindowPoster(&m_Poster); }
    ~ScopedPoster() { ZelSetWindowPoster(nullptr); }
    FakePoster* operator->() { return &m_Poster; }

private:
    FakePoster m_Poster;
};

// ---- Packing and reading ----

TEST(PdStatusLoopPackTest, NearAddressesOfOneAreaShareAnEntry)
{
    // The addresses of one list, the number of read entries they must pack into, and the number of
    // elements in the first of these entries.
    struct Case
    {
        const char* what;
        std::vector<ADDRESS_STRUCT> addresses;
        int entries;
        LONG firstElements;
    };
    // The first two cases lie on either side of the limit. VB10 and VW50 are 40 apart and share
    // one read of the bytes 10 to 51, which is 42 bytes; at 41 apart there are two reads. Analog
    // inputs and timers are not joined even when they are neighbours, and different areas are
    // never joined.
    const Case cases[] = {
        {"VB10 and VW50 (40 apart)", {Addr(AREA_V, OPSIZE_BYTE, 10), Addr(AREA_V, OPSIZE_WORD, 50)}, 1, 42},
        {"VB10 and VB51 (41 apart)", {Addr(AREA_V, OPSIZE_BYTE, 10), Addr(AREA_V, OPSIZE_BYTE, 51)}, 2, 1},
        {"AIW0 and AIW2", {Addr(AREA_AI, OPSIZE_WORD, 0), Addr(AREA_AI, OPSIZE_WORD, 2)}, 2, 1},
        {"T37 and T38", {Addr(AREA_T, OPSIZE_WORD, 37), Addr(AREA_T, OPSIZE_WORD, 38)}, 2, 1},
        {"VB10 and MB10", {Addr(AREA_V, OPSIZE_BYTE, 10), Addr(AREA_M, OPSIZE_BYTE, 10)}, 2, 1},
    };
    for (const Case& c : cases)
    {
        // Packing works on the list in place: it fills the buffer with the entries to read and
        // notes in each address where its value will be found.
        PdEosTree list;
        for (const ADDRESS_STRUCT& a : c.addresses)
            list.SetAt(a, EOS_STATUS_DATA{});
        PdMemBuffer buffer;
        EXPECT_EQ(PdStatusLoopMgr::PackAddresses(list, buffer), c.entries) << c.what;
        ASSERT_FALSE(buffer.empty()) << c.what;
        EXPECT_EQ(buffer.front().m_nNumberOfAddr, c.firstElements) << c.what;
        for (auto* pNode = list.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
            EXPECT_NE(pNode->value.m_ppBuffer, nullptr) << c.what << ": every address points at its entry";
    }
}

// Bits are read as bytes. V10.3 and V12.5 span the bytes 10 to 12, so one entry of three bytes
// starts at 10; the second bit is found in byte 12 - 10 = 2 of it, at bit 5.
TEST(PdStatusLoopPackTest, BitsJoiningAByteEntryKeepTheirBytesAndBits)
{
    PdEosTree list;
    const ADDRESS_STRUCT bit = Addr(AREA_V, OPSIZE_BIT, 10 * 8 + 3);   // V10.3
    const ADDRESS_STRUCT later = Addr(AREA_V, OPSIZE_BIT, 12 * 8 + 5); // V12.5
    list.SetAt(bit, EOS_STATUS_DATA{});
    list.SetAt(later, EOS_STATUS_DATA{});
    PdMemBuffer buffer;
    ASSERT_EQ(PdStatusLoopMgr::PackAddresses(list, buffer), 1);
    EXPECT_EQ(buffer[0].m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_BYTE);
    EXPECT_EQ(buffer[0].m_sAddress.m_nByteOffset, 10);
    EXPECT_EQ(buffer[0].m_nNumberOfAddr, 3);
    EOS_STATUS_DATA first;
    EOS_STATUS_DATA second;
    ASSERT_TRUE(list.Lookup(bit, first));
    ASSERT_TRUE(list.Lookup(later, second));
    EXPECT_EQ(first.m_nOffset, 0);
    EXPECT_EQ(first.m_nBit, 3);
    EXPECT_EQ(second.m_nOffset, 2);
    EXPECT_EQ(second.m_nBit, 5);
    // The address keeps a pointer to the entry's data pointer, not to the data, which is not there
    // before the read. The entries must therefore stay where they are in memory for as long as the
    // list is used.
    EXPECT_EQ(first.m_ppBuffer, &buffer[0].m_pData);
}

// A string takes two reads: the first brings its length byte, the second the characters. The
// string list uses the same addresses as the direct list, and that is how the length belonging to
// each string is found.
TEST(PdStatusLoopPackTest, SecondLevelReadsTakeTheirLengthFromTheDirectReadAndSkipEmptyStrings)
{
    PdEosTree direct;
    const ADDRESS_STRUCT s1 = Addr(AREA_V, OPSIZE_BYTE, 100);
    const ADDRESS_STRUCT s2 = Addr(AREA_V, OPSIZE_BYTE, 200);
    direct.SetAt(s1, EOS_STATUS_DATA{});
    direct.SetAt(s2, EOS_STATUS_DATA{});
    PdMemBuffer directBuf;
    // The two length bytes are 100 apart, too far for one entry, so each has an entry to which the
    // test can attach its own value.
    ASSERT_EQ(PdStatusLoopMgr::PackAddresses(direct, directBuf), 2);
    BYTE five = 5;
    BYTE zero = 0;
    // Takes the place of the first read: the string at VB100 has 5 characters, the one at VB200
    // none.
    directBuf[0].m_pData = &five;
    directBuf[1].m_pData = &zero;
    PdEosTree strings;
    strings.SetAt(s1, EOS_STATUS_DATA{});
    strings.SetAt(s2, EOS_STATUS_DATA{});
    PdMemBuffer stringBuf;
    EXPECT_EQ(PdStatusLoopMgr::UpdateAddresses(strings, direct, stringBuf), 1) << "a string of length 0 is not read";
    EXPECT_EQ(stringBuf[0].m_nNumberOfAddr, 5);
    EXPECT_EQ(stringBuf[0].m_sAddress.m_nByteOffset, 101) << "the characters behind the length byte";
    // The two bytes are local variables of the test, so the entries must not go on pointing at
    // them when the buffer is given up.
    directBuf[0].m_pData = nullptr;
    directBuf[1].m_pData = nullptr;
}

// With one entry per transmission the three distant bytes take three transmissions, which leaves
// gaps between pieces where a change of region can be noticed.
TEST(PdStatusLoopReadTest, ManyEntriesAreReadPiecewiseAndANewRegionCancelsBetweenPieces)
{
    ScopedController plc;
    TestLoopMgr mgr;
    std::unique_ptr<IPdOnlineLink> link;
    ASSERT_EQ(PdOpenOnlineLink(link), 0);
    plc->entriesPerTransmission = 1;
    PdEosTree list;
    for (DWORD offset : {0u, 100u, 200u})
        list.SetAt(Addr(AREA_V, OPSIZE_BYTE, offset), EOS_STATUS_DATA{});
    PdMemBuffer buffer;
    ASSERT_EQ(PdStatusLoopMgr::PackAddresses(list, buffer), 3);

    bool bCancelled = false;
    EXPECT_EQ(mgr.ReadComm(link.get(), buffer, bCancelled), 0);
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(plc->transmissions, 3);
    // Gives back the data of the first read. The entries themselves stay, so the same buffer can
    // be read again below.
    PdStatusLoopMgr::FreeEOSBuffer(buffer);

    // The chart is scrolled while the first piece is under way.
    plc->transmissions = 0;
    // Called from inside the transmission, so the region changes at a known moment: after the
    // first piece has begun and before the second is asked for.
    plc->onTransmission = [&](int number)
    {
        if (number == 1)
            mgr.SetCHTStatusRegion(nullptr, Pd_ID(4000, 0, 1, GUID_NULL), 5, 24);
    };
    // A cancelled read is not an error: the result is still 0, and only the flag tells that the
    // buffer is incomplete. The remaining two pieces are not sent.
    EXPECT_EQ(mgr.ReadComm(link.get(), buffer, bCancelled), 0);
    EXPECT_TRUE(bCancelled);
    EXPECT_EQ(plc->transmissions, 1);
    // The hook refers to the local manager, so it is taken away once it has done its work.
    plc->onTransmission = nullptr;
    PdStatusLoopMgr::FreeEOSBuffer(buffer);
}

// Word 1 is no error but asks for a resend, and it is the only one that sets the flag. Words 2 and
// 3 share a code, and a word above 7 gets the general one.
TEST(PdStatusLoopMgrTest, StatusWordsMapToTheirCodes)
{
    struct Case
    {
        WORD word;
        LONG code;
        bool resend;
    };
    const Case cases[] = {{0, 0, false},
                          {1, 0, true},
                          {2, SC_SL_STATUS_WORD_LOST, false},
                          {3, SC_SL_STATUS_WORD_LOST, false},
                          {4, 0, false},
                          {5, 0, false},
                          {6, SC_SL_STATUS_WORD_6, false},
                          {7, SC_SL_STATUS_WORD_7, false},
                          {8, SC_SL_STATUS_WORD_OTHER, false}};
    for (const Case& c : cases)
    {
        // Set anew for each word, so a flag left over from word 1 cannot pass for the result of
        // the next.
        bool bResend = false;
        EXPECT_EQ(PdStatusLoopMgr::CheckStatusError(c.word, bResend), c.code) << c.word;
        EXPECT_EQ(bResend, c.resend) << c.word;
    }
}

// ---- Threads ----

TEST(PdStatusLoopThreadTest, TwoChartsShareOneEndOfScanThreadAndTheLastOffStopsIt)
{
    ScopedController plc;
    ScopedPoster poster;
    TestLoopMgr mgr;
    // Two starts of the same kind count as two chart users but as one thread user: the second
    // joins the running worker instead of making another, which the single open and the single
    // status-on confirm.
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    EXPECT_EQ(mgr.GetChartUsers(), 2);
    EXPECT_EQ(mgr.GetThreadUsers(), 1);
    EXPECT_TRUE(Eventually([&] { return plc->opens == 1 && plc->statusOn == 1; })) << "one thread, one link";

    // The first stop only takes one user away. The worker and the interval thread go on for the
    // other chart.
    mgr.StopThread(&mgr, eTHREAD_EOS_STATUS);
    EXPECT_TRUE(mgr.HasWorker(eTHREAD_EOS_STATUS));
    EXPECT_TRUE(mgr.HasWorker(eTHREAD_RUN_MODE_EDIT)) << "the interval thread";
    mgr.StopThread(&mgr, eTHREAD_EOS_STATUS);
    // The count falls within the call, but the threads notice the stop in their own time, so their
    // end is polled for.
    EXPECT_EQ(mgr.GetThreadUsers(), 0);
    EXPECT_TRUE(Eventually([&] { return !mgr.HasWorker(eTHREAD_EOS_STATUS); }));
    EXPECT_TRUE(Eventually([&] { return !mgr.HasWorker(eTHREAD_RUN_MODE_EDIT); }));
    // The worker signs off at the controller once, to match its one status-on.
    EXPECT_TRUE(Eventually([&] { return plc->statusOff == 1; }));
}

// The interval thread belongs to no single activity: it starts with the first and must last until
// the last has stopped, whichever order they end in.
TEST(PdStatusLoopThreadTest, TheIntervalThreadLivesWhileAnyActivityNeedsIt)
{
    ScopedController plc;
    ScopedPoster poster;
    TestLoopMgr mgr;
    mgr.SetMainWindowHandle(kMain);
    // Five milliseconds between interval messages, so that the two waited for below come soon.
    mgr.SetIntervalDelay(5);
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EXE_STATUS));
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    // Unlike two charts, two different kinds of status count as two thread users.
    EXPECT_EQ(mgr.GetThreadUsers(), 2);
    EXPECT_TRUE(poster->WaitFor(kMain, WM_STATUS_INTERVAL, 2));
    // The end-of-scan status is still running, so stopping the other must leave the interval
    // thread alone.
    mgr.StopThread(&mgr, eTHREAD_EXE_STATUS);
    EXPECT_TRUE(mgr.HasWorker(eTHREAD_RUN_MODE_EDIT));
    mgr.StopThread(&mgr, eTHREAD_EOS_STATUS);
    EXPECT_TRUE(Eventually([&] { return !mgr.HasWorker(eTHREAD_RUN_MODE_EDIT); }));

    // Run-mode editing alone, with no status running, needs the interval thread too. It is counted
    // like the other activities, and the thread starts again after its end above.
    EXPECT_EQ(mgr.StatusOnRME(), 0);
    EXPECT_EQ(mgr.GetThreadUsers(), 1);
    EXPECT_TRUE(mgr.HasWorker(eTHREAD_RUN_MODE_EDIT));
    EXPECT_EQ(mgr.StatusOffRME(), 0);
    EXPECT_EQ(mgr.GetThreadUsers(), 0);
}

// The risk is in the gap between a stop and the end of the old thread. A start that falls into it
// must neither be swallowed by the ending thread nor leave two of them running. Forty rounds are
// made because the moment cannot be controlled.
TEST(PdStatusLoopThreadTest, ARestartWhileTheOldThreadEndsLeavesExactlyOneRunningThread)
{
    ScopedController plc;
    ScopedPoster poster;
    TestLoopMgr mgr;
    for (int round = 0; round < 40; ++round)
    {
        ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EXE_STATUS));
        // In the rounds 1, 4, 7 and so on the thread gets a moment to begin its work before it is
        // stopped; in the others the stop may reach it before it has begun.
        if (round % 3 == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mgr.StopThread(&mgr, eTHREAD_EXE_STATUS);
        // Starts again without waiting for the old thread. The user count must be exactly 1 and a
        // worker must be there at once.
        ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EXE_STATUS));
        EXPECT_EQ(mgr.GetThreadUsers(), 1) << round;
        EXPECT_TRUE(mgr.HasWorker(eTHREAD_EXE_STATUS)) << round;
        mgr.StopThread(&mgr, eTHREAD_EXE_STATUS);
        EXPECT_EQ(mgr.GetThreadUsers(), 0) << round;
    }
    // Started and not stopped: the manager's end stops and joins it.
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EXE_STATUS));
}

// StartThread succeeds even though the controller cannot be reached, because the link is opened by
// the thread itself. The failure can therefore reach the user interface only as a posted message.
TEST(PdStatusLoopThreadTest, AThreadThatCannotConnectPostsItsError)
{
    ScopedController plc;
    ScopedPoster poster;
    TestLoopMgr mgr;
    mgr.SetMainWindowHandle(kMain);
    // Set before the start, as the worker opens its link as soon as it runs.
    plc->openFailure = ZelResult(0xA0088012);
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    ASSERT_TRUE(poster->WaitFor(kMain, WM_STATUS_ERROR));
    // The result code travels as the message parameter. The cast brings it back to 32 unsigned
    // bits, so a code with its top bit set compares equal whatever the width and sign of the
    // parameter.
    EXPECT_EQ(static_cast<DWORD>(poster->LastParam(kMain, WM_STATUS_ERROR)), 0xA0088012u);
    EXPECT_TRUE(Eventually([&] { return !mgr.HasWorker(eTHREAD_EOS_STATUS); }));
    // The worker has ended by itself, but the start still counts as a user until it is matched by
    // a stop.
    mgr.StopThread(&mgr, eTHREAD_EOS_STATUS);
}

// A refused thread must leave no user behind: with the count at 0 a later start is again the first
// one.
TEST(PdStatusLoopThreadTest, AThreadThatCannotBeCreatedIsReported)
{
    ScopedController plc;
    TestLoopMgr mgr;
    mgr.m_bRefuseThreads = true;
    EXPECT_FALSE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    EXPECT_EQ(mgr.StatusOnRME(), SC_SL_THREAD_START);
    EXPECT_EQ(mgr.GetThreadUsers(), 0);
}

// No main window is set, so the error goes to the views whose region has been set. The statement
// list view has none here and must get nothing.
TEST(PdStatusLoopThreadTest, WithoutAMainWindowAnErrorGoesToEveryViewWithStatusOn)
{
    ScopedController plc;
    ScopedPoster poster;
    TestLoopMgr mgr;
    mgr.SetLadStatusRegion(kLad, Pd_ID(1000, 0, 1, GUID_NULL), STAT_RECTANGLE{0xFFFF, 0, 0, 0});
    mgr.SetCHTStatusRegion(kChart, Pd_ID(4000, 0, 1, GUID_NULL), 0, 0);
    mgr.PostMessage(WM_STATUS_ERROR, 7, 0);
    EXPECT_EQ(poster->Count(kLad, WM_STATUS_ERROR), 1);
    EXPECT_EQ(poster->Count(kChart, WM_STATUS_ERROR), 1);
    EXPECT_EQ(poster->Count(kStl, WM_STATUS_ERROR), 0);
}

// The chart region leads to nothing that could be read, and the fake answers at once, so the wait
// for the minimum cycle is the only thing that slows the loop.
TEST(PdStatusLoopThreadTest, TheStatusLoopNeverSpinsOnAControllerThatAnswersAtOnce)
{
    ScopedController plc;
    ScopedPoster poster;
    TestLoopMgr mgr;
    mgr.SetMinimumCycle(20);
    mgr.SetCHTStatusRegion(kChart, Pd_ID(4000, 0, 1, GUID_NULL), 0, 0);
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    // The time is what is checked: a loop that spins makes thousands of cycles in it, one that
    // waits its minimum cycle ten at the most; a busy machine only makes fewer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mgr.StopThread(&mgr, eTHREAD_EOS_STATUS);
    // After the join no worker changes the counters any more, so the numbers below are final.
    mgr.StopAndJoinAll();
    // With nothing to read, every cycle reads the operating mode every fifth time only; a
    // spinning loop would have made thousands of cycles.
    std::lock_guard guard(plc->lock);
    // At most one rather than exactly one: on a busy machine the thread may be stopped before it
    // has opened its link.
    EXPECT_LE(plc->opens, 1);
    // Ten cycles of 20 ms fit into the 200 ms, so the limit of 40 leaves plenty of room without
    // letting a spinning loop through.
    EXPECT_LT(plc->statusOn + plc->transmissions, 40);
}

TEST(PdStatusLoopThreadTest, AViewThatMovesItsRegionOftenDoesNotDriveReadsFasterThanTheMinimumCycle)
{
    ScopedController plc;
    ScopedPoster poster;
    TestLoopMgr mgr;
    mgr.SetMinimumCycle(20);
    mgr.SetCHTStatusRegion(kChart, Pd_ID(4000, 0, 1, GUID_NULL), 0, 0);
    ASSERT_TRUE(mgr.StartThread(&mgr, eTHREAD_EOS_STATUS));
    // A view scrolled without pause: a new region every millisecond for 200 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // The row runs from 0 to 7 and begins again, so each call brings a region different from the
    // one before it and cannot be passed over as unchanged.
    for (WORD row = 0; std::chrono::steady_clock::now() < end; row = static_cast<WORD>((row + 1) % 8))
    {
        mgr.SetCHTStatusRegion(kChart, Pd_ID(4000, 0, 1, GUID_NULL), row, row);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mgr.StopThread(&mgr, eTHREAD_EOS_STATUS);
    mgr.StopAndJoinAll();
    // At most one cycle per 20 ms (about ten), which read the operating mode every fifth
    // time; a loop that each new region woke would have made about 200 cycles.
    std::lock_guard guard(plc->lock);
    // About ten cycles with the mode read in every fifth make about two reads. About 200 cycles
    // would make about 40, so a limit of 6 tells the two apart with a margin.
    EXPECT_LT(plc->opModeReads, 6);
}

// ---- Chart and editor status, writing and forcing, in a project ----

class StatusProjectTest : public doctest::DocumentTest
{
protected:
    // The project comes first, as the chart lookup needs it. The fake controller is a member and
    // is already in place when this runs.
    void SetUp() override
    {
        DocumentTest::SetUp();
        ZelSetWindowPoster(&m_Poster);
        m_Mgr.SetMainWindowHandle(kMain);
        PdChtObjMgr charts;
        ASSERT_EQ(charts.GetId(4002, 0, m_Chart), 0);
    }
    void TearDown() override
    {
        // Joins the workers before the poster and the project are taken away, since a running
        // cycle uses both.
        m_Mgr.StopAndJoinAll();
        m_Mgr.CloseUiLink();
        ZelSetWindowPoster(nullptr);
        // Tests change these two settings, so they go back to outputs disabled and execution
        // status wanted, whatever the test did.
        EnableOutputs(0);
        ExecutionStatusSetting(1);
        DocumentTest::TearDown();
    }
    // Replaces the whole row by a fresh status with neither read value nor marks, and adds rows
    // when the chart is too short.
    void SetRow(WORD row, const ADDRESS_STRUCT& address, STATUS_FORMAT format)
    {
        PdChtObjMgr charts;
        const WORD rows = charts.GetNumRows(m_Chart);
        if (rows <= row)
        {
            // With 3 rows and row 4 asked for, 4 + 1 - 3 = 2 rows are inserted at position 3, so
            // the wanted row becomes the last.
            ASSERT_EQ(charts.InsertRow(m_Chart, rows, static_cast<WORD>(row + 1 - rows)), 0);
        }
        PdStatus status;
        COperand operand;
        operand.m_nKind = OPERAND_ADDRESS;
        operand.m_Address = address;
        status.SetOperand(operand);
        status.SetStatusFormat(format);
        ASSERT_EQ(charts.SetRow(m_Chart, row, status), 0);
    }
    // Gives the value stored in the chart, so CHTStoreStatus or SingleRead must have run before a
    // new value shows. 0xDEAD means that the row has no valid read value, which also is how a
    // cleaned row shows itself; a value of 0 that was really read comes back as 0.
    DWORD RowValue(WORD row)
    {
        PdChtObjMgr charts;
        PdStatus status;
        EXPECT_EQ(charts.GetRow(m_Chart, row, status), 0);
        return status.IsReadValid() ? status.GetRead() : 0xDEADu;
    }
    // Gives a chart row a write value as the chart view does: the value with its literal.
    void SetRowWrite(WORD row, DWORD value)
    {
        PdChtObjMgr charts;
        PdStatus status;
        // Starts from the stored row, so its operand and format are kept and only the write part
        // changes.
        ASSERT_EQ(charts.GetRow(m_Chart, row, status), 0);
        LITERAL_STRUCT literal;
        literal.m_eType = LITERAL_SIGNED;
        // The literal takes the size of the row's own address, so the value fits a bit, a byte or
        // a word row alike.
        literal.m_eSize = status.GetOperand().m_Address.m_eSize;
        status.SetWriteLiteral(literal);
        status.SetWrite(value);
        // Clears all flags of the row, including forced marks. Tests that look at marks must
        // therefore set the write value before they force.
        status.SetFlags(0);
        ASSERT_EQ(charts.SetRow(m_Chart, row, status), 0);
    }
    // Builds a status that belongs to no chart row, for the calls that write or force an operand
    // directly. The write value carries what is to be sent.
    static PdStatus Value(const ADDRESS_STRUCT& address, DWORD write, STATUS_FORMAT format = STATUS_FORMAT_SIGNED)
    {
        PdStatus status;
        COperand operand;
        operand.m_nKind = OPERAND_ADDRESS;
        operand.m_Address = address;
        status.SetOperand(operand);
        status.SetStatusFormat(format);
        status.SetWrite(write);
        return status;
    }

    // The settings that the main frame and the user keep.
    static void EnableOutputs(int on)
    {
        // Decides whether outputs may be written while the controller is in STOP.
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_EnableOutputs.SetValue(on);
    }
    static void ExecutionStatusSetting(int on)
    {
        // With 0, program status is end-of-scan status.
        GetCurrentUserRegistryObject()->m_Product.m_ExecutionStatus.SetValue(on);
    }

    zeltest::ScopedRegistry m_Registry;
    ScopedController m_Plc;
    FakePoster m_Poster;
    // Declared after the registry, the controller and the poster, so it is destroyed before the
    // things its threads use.
    TestLoopMgr m_Mgr;
    Pd_ID m_Chart;
};

// The refresh protocol has three steps: the manager posts a refresh, the view stores the data, and
// the view reports ready. The reads go on in the meantime, but the next message waits for the
// third step, so a slow view is not flooded.
TEST_F(StatusProjectTest, ChartStatusRefreshesOnlyAfterTheViewReportsReady)
{
    m_Plc->SetByte(eCOMMZel_MEM_AREA_V, 0, 0x12);
    m_Plc->SetByte(eCOMMZel_MEM_AREA_V, 1, 0x34);
    m_Plc->SetByte(eCOMMZel_MEM_AREA_V, 10, 0x56);
    SetRow(0, Addr(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_SIGNED);
    SetRow(1, Addr(AREA_V, OPSIZE_BYTE, 10), STATUS_FORMAT_UNSIGNED);

    ASSERT_EQ(m_Mgr.CHTStatusOn(kChart, m_Chart, 0, 1), 0);
    int on = 0;
    m_Mgr.IsCHTStatusOn(on);
    EXPECT_EQ(on, 1);
    ASSERT_TRUE(m_Poster.WaitFor(kChart, WM_STATUS_REFRESH));
    EXPECT_EQ(m_Mgr.CHTStoreStatus(), 0);
    EXPECT_EQ(RowValue(0), 0x1234u);
    EXPECT_EQ(RowValue(1), 0x56u);
    {
        std::lock_guard guard(m_Plc->lock);
        ASSERT_FALSE(m_Plc->readItems.empty());
        // VW0 begins at byte 0 and VB10 ends at byte 10, so the joined read has 11 bytes,
        // including those between the two that no row asked for.
        EXPECT_EQ(m_Plc->readItems[0].m_nNumberOfAddr, 11) << "VW0 and VB10 in one byte read";
    }

    // Until the view has taken the data, no further refresh comes, however many cycles run.
    const int transmissions = [&] { return m_Plc->transmissions.load(); }();
    // More than three further transmissions show that the loop has kept running, so a second
    // refresh would have had its chance before the count is checked.
    EXPECT_TRUE(Eventually([&] { return m_Plc->transmissions.load() > transmissions + 3; }));
    EXPECT_EQ(m_Poster.Count(kChart, WM_STATUS_REFRESH), 1);
    m_Plc->SetByte(eCOMMZel_MEM_AREA_V, 10, 0x57);
    m_Mgr.SetCHTViewReady(1);
    ASSERT_TRUE(m_Poster.WaitFor(kChart, WM_STATUS_REFRESH, 2));
    EXPECT_TRUE(Eventually(
        [&]
        {
            // RowValue sees only what has been stored, so each look stores again before it
            // compares.
            m_Mgr.CHTStoreStatus();
            return RowValue(1) == 0x57u;
        }));

    EXPECT_EQ(m_Mgr.StatusOff(3), 0);
    m_Mgr.IsCHTStatusOn(on);
    EXPECT_EQ(on, 0);
    EXPECT_TRUE(Eventually([&] { return !m_Mgr.HasWorker(eTHREAD_EOS_STATUS); }));
}

// Rows 0 to 24 lie at VB0, VB100 up to VB2400. Going from rows 0 to 19 to rows 5 to 24 drops the
// rows 0 to 4 and brings in the rows 20 to 24.
TEST_F(StatusProjectTest, AChartScrollRecordsTheRowsThatLeftForCleaningAndRefreshesTheNewRegion)
{
    for (WORD row = 0; row < 25; ++row)
        SetRow(row, Addr(AREA_V, OPSIZE_BYTE, row * 100u), STATUS_FORMAT_UNSIGNED);
    m_Plc->SetByte(eCOMMZel_MEM_AREA_V, 2400, 9);
    // Makes a cycle of the first region take 20 transmissions, so the scroll has a good chance of
    // falling between two of them.
    m_Plc->entriesPerTransmission = 1;
    ASSERT_EQ(m_Mgr.CHTStatusOn(kChart, m_Chart, 0, 19), 0);
    ASSERT_TRUE(m_Poster.WaitFor(kChart, WM_STATUS_REFRESH));
    ASSERT_EQ(m_Mgr.CHTStoreStatus(), 0);
    // A zero that was really read is a valid value; after the scroll the same row must give 0xDEAD
    // instead.
    EXPECT_EQ(RowValue(0), 0u);

    // Scroll while reads are under way: the read of the old region is cancelled, and the
    // refresh that follows is for the new region.
    m_Mgr.SetCHTViewReady(1);
    m_Mgr.SetCHTStatusRegion(kChart, m_Chart, 5, 24);
    ASSERT_TRUE(Eventually(
        [&]
        {
            // Nothing is stored before the second refresh has been posted, so the value of row 24
            // comes with the message for the new region.
            if (m_Poster.Count(kChart, WM_STATUS_REFRESH) < 2)
                return false;
            m_Mgr.CHTStoreStatus();
            return RowValue(24) == 9u;
        }));
    EXPECT_EQ(RowValue(0), 0xDEADu) << "rows 0 to 4 were cleaned";
    EXPECT_EQ(m_Mgr.StatusOff(3), 0);
}

// A single read goes through DataRead, which the fake counts apart from the transmissions of the
// loop. While chart status runs, the request returns 0 without reading, because the loop already
// supplies the values.
TEST_F(StatusProjectTest, SingleReadReadsTheChartOnceAndNotWhileStatusRuns)
{
    m_Plc->SetByte(eCOMMZel_MEM_AREA_V, 20, 0x77);
    SetRow(0, Addr(AREA_V, OPSIZE_BYTE, 20), STATUS_FORMAT_UNSIGNED);
    ASSERT_EQ(m_Mgr.SingleRead(m_Chart), 0);
    EXPECT_EQ(RowValue(0), 0x77u);
    EXPECT_EQ(m_Plc->dataReads, 1);

    ASSERT_EQ(m_Mgr.CHTStatusOn(kChart, m_Chart, 0, 0), 0);
    EXPECT_EQ(m_Mgr.SingleRead(m_Chart), 0);
    EXPECT_EQ(m_Plc->dataReads, 1);
    EXPECT_EQ(m_Mgr.StatusOff(3), 0);
}

// Three cases for an output: STOP with outputs disabled is refused, STOP with outputs enabled goes
// out as a debug write, and RUN goes out as a data write. The fake keeps the two kinds of write in
// separate lists.
TEST_F(StatusProjectTest, WritingOutputsFollowsTheModeAndTheOutputsSetting)
{
    const ADDRESS_STRUCT q00 = Addr(AREA_Q, OPSIZE_BIT, 0);
    PdStatus value = Value(q00, 1, STATUS_FORMAT_BIT);

    m_Plc->opMode = eCOMMZel_OPMODE_STOP;
    EnableOutputs(0);
    EXPECT_EQ(m_Mgr.Write(value), SC_SL_OUTPUTS_DISABLED);
    // The refusal comes before anything is sent: both lists are still empty.
    EXPECT_TRUE(m_Plc->writes.empty() && m_Plc->debugWrites.empty());

    EnableOutputs(1);
    EXPECT_EQ(m_Mgr.Write(value), 0);
    EXPECT_EQ(m_Plc->debugWrites.size(), 1u) << "STOP with outputs enabled: the debug write";

    m_Plc->opMode = eCOMMZel_OPMODE_RUN;
    EXPECT_EQ(m_Mgr.Write(value), 0);
    EXPECT_EQ(m_Plc->writes.size(), 1u) << "RUN: the data write";

    // A timer is written as a status byte and the value, low byte first; not as a bit.
    PdStatus timer = Value(Addr(AREA_T, OPSIZE_WORD, 37), 0x1234);
    EXPECT_EQ(m_Mgr.Write(timer), 0);
    ASSERT_EQ(m_Plc->writes.size(), 2u);
    // Refers into the fake's list, so it must be used before another write can make the list grow.
    const sCOMMZel_MEM_STRUCT& sent = m_Plc->writes.back();
    // Three bytes for 0x1234: the status byte 0, then 0x34, then 0x12. This is the opposite of the
    // memory words, which have their high byte first.
    ASSERT_EQ(sent.m_nDataLength, 3);
    EXPECT_EQ(sent.m_pData[0], 0);
    EXPECT_EQ(sent.m_pData[1], 0x34);
    EXPECT_EQ(sent.m_pData[2], 0x12);
    // The same timer with the bit format is refused.
    PdStatus timerBit = Value(Addr(AREA_T, OPSIZE_WORD, 37), 1, STATUS_FORMAT_BIT);
    EXPECT_EQ(m_Mgr.Write(timerBit), SC_SL_TC_BIT_FORMAT);
}

// The forced list holds outputs bit by bit and memory by its address, and only the memory entries
// count toward the limit of 16.
TEST_F(StatusProjectTest, ForcingKeepsTheForcedListAndItsLimit)
{
    PdStatus qb0 = Value(Addr(AREA_Q, OPSIZE_BYTE, 0), 0xA5, STATUS_FORMAT_UNSIGNED);
    ASSERT_EQ(m_Mgr.ForceOperand(qb0), 0);
    EXPECT_EQ(m_Mgr.GetForcedList().GetCount(), 8) << "Q0.0 to Q0.7";
    PdStatus* pForced = nullptr;
    // The entry of any one of the eight bits keeps the value of the whole byte, so Q0.7 gives 0xA5
    // and not just its own bit.
    ASSERT_TRUE(m_Mgr.GetForcedList().Lookup(Addr(AREA_Q, OPSIZE_BIT, 7), pForced));
    EXPECT_EQ(pForced->GetRead() & 0xFF, 0xA5u);
    EXPECT_EQ(m_Mgr.GetForcedNonIOCount(), 0);

    // VW100 to VW130 in steps of two fill the 16 places exactly.
    for (DWORD i = 0; i < 16; ++i)
    {
        PdStatus vw = Value(Addr(AREA_V, OPSIZE_WORD, 100 + 2 * i), i);
        ASSERT_EQ(m_Mgr.ForceOperand(vw), 0) << i;
    }
    // An address that is already in the list replaces its entry and takes no new place, so the
    // limit does not apply to it.
    PdStatus again = Value(Addr(AREA_V, OPSIZE_WORD, 100), 5);
    EXPECT_EQ(m_Mgr.ForceOperand(again), 0) << "forcing one of the 16 again";
    EXPECT_EQ(m_Mgr.GetForcedNonIOCount(), 16);
    PdStatus seventeenth = Value(Addr(AREA_V, OPSIZE_WORD, 300), 1);
    EXPECT_EQ(m_Mgr.ForceOperand(seventeenth), SC_SL_FORCE_LIMIT);
    // A string is refused for its format, with a code of its own, even though the list is full at
    // this point.
    PdStatus text = Value(Addr(AREA_V, OPSIZE_BYTE, 400), 1, STATUS_FORMAT_STRING);
    EXPECT_EQ(m_Mgr.ForceOperand(text), SC_SL_FORCE_STRING);

    // Unforcing an operand not marked forced does nothing.
    COperand plain;
    plain.m_nKind = OPERAND_ADDRESS;
    plain.m_Address = Addr(AREA_V, OPSIZE_WORD, 100);
    EXPECT_EQ(m_Mgr.Unforce(plain), 0);
    EXPECT_TRUE(m_Plc->unforces.empty());
    // The operand's own flag decides whether an unforce is sent: without it the same address was
    // passed over above, though the list holds it. Afterwards the count falls from 16 to 15.
    plain.m_dwFlags = 0x10;
    EXPECT_EQ(m_Mgr.Unforce(plain), 0);
    EXPECT_EQ(m_Plc->unforces.size(), 1u);
    EXPECT_EQ(m_Mgr.GetForcedNonIOCount(), 15);

    // Takes the eight output bits and the remaining 15 words off the list together.
    EXPECT_EQ(m_Mgr.UnforceAll(), 0);
    EXPECT_EQ(m_Mgr.GetForcedList().GetCount(), 0);
    EXPECT_EQ(m_Mgr.GetForcedNonIOCount(), 0);
}

TEST_F(StatusProjectTest, WritingAChartSkipsRefusedOutputsAndForcingUsesTheLastValue)
{
    // In STOP with outputs disabled the output in row 1 is refused, while the memory rows on
    // either side of it can be written.
    m_Plc->opMode = eCOMMZel_OPMODE_STOP;
    EnableOutputs(0);
    SetRow(0, Addr(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_SIGNED);
    SetRow(1, Addr(AREA_Q, OPSIZE_BIT, 0), STATUS_FORMAT_BIT);
    SetRow(2, Addr(AREA_V, OPSIZE_WORD, 2), STATUS_FORMAT_SIGNED);
    PdChtObjMgr charts;
    for (WORD row = 0; row < 3; ++row)
        SetRowWrite(row, row + 1u);
    // The refusal is reported, but it does not end the pass: rows 0 and 2 are still written, which
    // makes two writes.
    EXPECT_EQ(m_Mgr.Write(m_Chart), SC_SL_OUTPUTS_DISABLED);
    EXPECT_EQ(m_Plc->writes.size(), 2u) << "the other rows are written";
    PdStatus done;
    ASSERT_EQ(charts.GetRow(m_Chart, 0, done), 0);
    EXPECT_TRUE(done.IsWriteEmpty()) << "a written row's write value is cleared";

    // A force without a write value forces the last value read, and nothing when none is.
    EXPECT_EQ(m_Mgr.ForceAddress(m_Chart, 0, FORCE_TYPE_VALUE), 0);
    EXPECT_TRUE(m_Plc->forces.empty());
    // The write value of row 0 was used up by the chart write. This read gives the row a valid
    // value, and the same force request then has something to send.
    ASSERT_EQ(m_Mgr.SingleRead(m_Chart), 0);
    EXPECT_EQ(m_Mgr.ForceAddress(m_Chart, 0, FORCE_TYPE_VALUE), 0);
    EXPECT_EQ(m_Plc->forces.size(), 1u);
}

// The controller reports its forced inputs as one location and one value per bit. Index 3 of the
// first byte is I0.3, so one entry at bit offset 3 is expected.
TEST_F(StatusProjectTest, TheForcedListIsReadBackFromTheController)
{
    m_Plc->inputForceBytes = 1;
    m_Plc->inputForces.bForceLocation[3] = 1;
    m_Plc->inputForces.bForceValue[3] = 1;
    ASSERT_EQ(m_Mgr.ReadAllPLCForced(), 0);
    EXPECT_EQ(m_Mgr.GetForcedList().GetCount(), 1);
    PdStatus* pForced = nullptr;
    ASSERT_TRUE(m_Mgr.GetForcedList().Lookup(Addr(AREA_I, OPSIZE_BIT, 3), pForced));
    // Both bits of the mask, 0x04 and 0x20, must be set; a test for not zero would pass with only
    // one of them.
    EXPECT_EQ(pForced->GetFlags() & 0x24, 0x24);
}

// The chart marks the rows whose address the controller has forced: a force and an unforce
// of a row update the marks, and reading the forced list adds rows for what the chart lacks.
TEST_F(StatusProjectTest, ChartRowsCarryTheForcedMarksOfTheController)
{
    m_Plc->opMode = eCOMMZel_OPMODE_RUN;
    // Rows 0 and 2 hold the same address on purpose, with a different one between them. Marks go
    // by address, not by the row that was used.
    SetRow(0, Addr(AREA_V, OPSIZE_WORD, 100), STATUS_FORMAT_SIGNED);
    SetRow(1, Addr(AREA_V, OPSIZE_WORD, 200), STATUS_FORMAT_SIGNED);
    SetRow(2, Addr(AREA_V, OPSIZE_WORD, 100), STATUS_FORMAT_SIGNED);
    PdChtObjMgr charts;
    // Reads the row afresh from the chart each time, so it sees the marks as they are after the
    // latest call.
    auto marks = [&](WORD row)
    {
        PdStatus status;
        EXPECT_EQ(charts.GetRow(m_Chart, row, status), 0);
        return status.GetFlags() & 0x1C;
    };
    // Comes before the force, because SetRowWrite clears the row's flags.
    SetRowWrite(0, 0x55);

    ASSERT_EQ(m_Mgr.ForceAddress(m_Chart, 0, FORCE_TYPE_VALUE), 0);
    ASSERT_EQ(m_Plc->forces.size(), 1u);
    EXPECT_EQ(marks(0), 0x04);
    EXPECT_EQ(marks(2), 0x04) << "another row of the same address is marked too";
    EXPECT_EQ(marks(1), 0);
    PdStatus forced;
    ASSERT_EQ(charts.GetRow(m_Chart, 0, forced), 0);
    EXPECT_TRUE(forced.IsWriteEmpty()) << "the forced value is no longer to be written";

    // Unforced through row 2 although row 0 was forced: one request goes to the controller and
    // both marks disappear.
    ASSERT_EQ(m_Mgr.UnforceAddress(m_Chart, 2), 0);
    EXPECT_EQ(m_Plc->unforces.size(), 1u);
    EXPECT_EQ(marks(0), 0);
    EXPECT_EQ(marks(2), 0);
    EXPECT_EQ(m_Mgr.GetForcedNonIOCount(), 0);

    // The controller has I0.3 forced: the chart gets a row for it, marked forced.
    m_Plc->inputForceBytes = 1;
    m_Plc->inputForces.bForceLocation[3] = 1;
    m_Plc->inputForces.bForceValue[3] = 1;
    const WORD before = charts.GetNumRows(m_Chart);
    ASSERT_EQ(m_Mgr.ReadAllForced(m_Chart), 0);
    ASSERT_EQ(charts.GetNumRows(m_Chart), before + 1);
    int found = 0;
    // The row that was added has the index that was the row count before, so the loop runs up to
    // and including it.
    for (WORD row = 0; row <= before; ++row)
    {
        PdStatus status;
        ASSERT_EQ(charts.GetRow(m_Chart, row, status), 0);
        // Only the row for I0.3 may carry the mark. The rows for VW100 and VW200 must have none,
        // since their force was taken back.
        if (status.GetOperand().m_Address == Addr(AREA_I, OPSIZE_BIT, 3))
        {
            ++found;
            EXPECT_EQ(status.GetFlags() & 0x1C, 0x04);
        }
        else
            EXPECT_EQ(status.GetFlags() & 0x1C, 0) << row;
    }
    EXPECT_EQ(found, 1);
    // Read again: the row is there already and is not added twice.
    ASSERT_EQ(m_Mgr.ReadAllForced(m_Chart), 0);
    EXPECT_EQ(charts.GetNumRows(m_Chart), before + 1);
}

// A row forced by writing its value (the chart's Force) has no forced mark in the chart yet:
// unforcing the row still reaches the controller, for a memory word and an output byte.
TEST_F(StatusProjectTest, UnforcingAChartRowForcedThroughItsValueReachesTheController)
{
    m_Plc->opMode = eCOMMZel_OPMODE_RUN;
    EnableOutputs(1);
    // A memory word and an output byte are kept differently in the forced list, the first as one
    // entry and the second as eight bits, so the unforce has to find both kinds.
    const struct
    {
        ADDRESS_STRUCT address;
        STATUS_FORMAT format;
    } cases[] = {{Addr(AREA_V, OPSIZE_WORD, 100), STATUS_FORMAT_SIGNED},
                 {Addr(AREA_Q, OPSIZE_BYTE, 0), STATUS_FORMAT_UNSIGNED}};
    PdChtObjMgr charts;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        SetRow(0, c.address, c.format);
        SetRowWrite(0, 0x55);
        PdStatus row;
        ASSERT_EQ(charts.GetRow(m_Chart, 0, row), 0);
        // Forces the copy of the row and not the row in the chart, so the list and the controller
        // know of the force while the chart does not.
        ASSERT_EQ(m_Mgr.ForceOperand(row), 0);
        ASSERT_GT(m_Mgr.GetForcedList().GetCount(), 0);
        PdStatus marked;
        ASSERT_EQ(charts.GetRow(m_Chart, 0, marked), 0);
        ASSERT_EQ(marked.GetFlags() & 0x1C, 0) << "the chart row itself is not marked";

        // The fake's list grows over both cases, so the count is taken anew before each unforce.
        const size_t before = m_Plc->unforces.size();
        ASSERT_EQ(m_Mgr.UnforceAddress(m_Chart, 0), 0);
        EXPECT_EQ(m_Plc->unforces.size(), before + 1) << "the unforce went to the controller";
        // Zero for both cases: the word has been taken off the list, and an output never counted
        // here.
        EXPECT_EQ(m_Mgr.GetForcedNonIOCount(), 0);
        // Leaves an empty forced list for the next case.
        ASSERT_EQ(m_Mgr.UnforceAll(), 0);
    }
}

// Program status of a block diagram with execution status: the records the controller
// gathered for the network's instructions colour its picture, and the AND box passes power
// only when both its inputs conduct.
TEST_F(StatusProjectTest, ProgramStatusColoursTheBoxesOfABlockDiagram)
{
    const HWND kFbd = reinterpret_cast<HWND>(0x500);
    // The project and the program unit are both set to the block diagram language before the
    // network is filled.
    ASSERT_EQ(g_PrjDataMgr.Objects().SetLang(PD_LANG_FBD), 0);
    PdPouObjMgr pous(FALSE);
    ASSERT_EQ(pous.SetLanguage(Main(), 0, PD_LANG_FBD), 0);
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(g_PouDataMgr.GetNetwork(Main(), 0, pNetwork), 0);
    // LD I0.0, A I0.1, = Q0.0
    const std::pair<WORD, ADDRESS_STRUCT> lines[] = {
        {510, Addr(AREA_I, OPSIZE_BIT, 0)}, {514, Addr(AREA_I, OPSIZE_BIT, 1)}, {532, Addr(AREA_Q, OPSIZE_BIT, 0)}};
    for (const auto& [id, address] : lines)
    {
        PdInstruction instruction(g_pProject, true);
        instruction.SetID(id);
        PdAddressOperand operand(address);
        instruction.AddOperand(&operand);
        pNetwork->GetCompInsts().Add(instruction);
    }
    // Execution status needs a controller that offers it, with room for the lines and bytes asked
    // for. Three instructions need three lines, far below the 100 offered.
    m_Plc->features.bExecutionStatus = TRUE;
    m_Plc->features.nTotalStatusLines = 100;
    m_Plc->features.nTotalStatusBufferSize = 1000;

    struct Case
    {
        const char* name;
        bool first;
        bool second;
    };
    const Case cases[] = {{"both inputs conduct", true, true}, {"the second does not", true, false}};
    // WaitFor counts the refreshes of the window since the start of the test, so the second case
    // has to wait for the second message; waiting for the first again would return at once.
    int refreshes = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One record per instruction: its length, then the status bits (valid, ENO, top of
        // the stack) and a byte of flags.
        auto record = [](bool power) { return std::vector<BYTE>{2, static_cast<BYTE>(0x80 | (power ? 0x41 : 0)), 0}; };
        {
            std::lock_guard guard(m_Plc->lock);
            m_Plc->exeData.clear();
            // The third record belongs to the output and has power only when both inputs do. For
            // true and false the data is 02 C1 00, 02 80 00, 02 80 00.
            for (bool power : {c.first, c.second, c.first && c.second})
            {
                const std::vector<BYTE> r = record(power);
                m_Plc->exeData.insert(m_Plc->exeData.end(), r.begin(), r.end());
            }
        }
        SYSTEMTIME prj{};
        SYSTEMTIME plc{};
        // The 0 asks for execution status, and the 1 skips the comparison with the controller's
        // program.
        ASSERT_EQ(m_Mgr.FbdStatusOn(kFbd, Main(), STAT_RECTANGLE{0, 0, 0, 0}, prj, plc, 0, 1), 0);
        ASSERT_TRUE(m_Poster.WaitFor(kFbd, WM_STATUS_REFRESH, ++refreshes));
        ASSERT_EQ(m_Mgr.FBDColorStatus(), 0);

        PdFbdObjMgr fbd;
        PdCellElementMap* pMap = nullptr;
        ASSERT_EQ(fbd.GetNetwork(Main(), 0, pMap), 0);
        ASSERT_NE(pMap, nullptr);
        int boxCells = 0;
        pMap->ForEachCell(
            [&](const PdCellElement& cell)
            {
                // The status is checked in the stored picture, after FBDColorStatus has rebuilt
                // and coloured it.
                const GRID_MATRIX_ELEMENT e = cell.GetMatrixElement();
                EXPECT_NE(e.Status(0) & 2, 0) << "every cell of the picture was coloured";
                if (e.instId != 50)
                    return;
                // Counted so that the test cannot pass on a picture without the AND box, where the
                // check below would never run.
                ++boxCells;
                EXPECT_EQ((e.Status(3) & 4) != 0, c.first && c.second) << cell.Row();
            });
        EXPECT_EQ(boxCells, 2) << "the AND box with its two inputs";
        EXPECT_EQ(m_Mgr.StatusOff(1), 0);
        // The worker must have ended before the next case replaces the data it reads and starts
        // status again.
        ASSERT_TRUE(Eventually([&] { return !m_Mgr.HasWorker(eTHREAD_EXE_STATUS); }));
    }
}

// Editor status: the networks carry compiled instructions that a scripted signature server
// describes.
class EditorStatusTest : public StatusProjectTest
{
protected:
    // The base comes first, since the instructions go into networks of its project.
    void SetUp() override
    {
        StatusProjectTest::SetUp();
        zeltest::StatusSignatureDef def;
        zeltest::StatusParameterDef word;
        word.m_nSize = OPSIZE_WORD;
        word.m_eDefType = eSIGZel_LITERAL_SIGNED;
        word.m_eVarType = eSIGZel_VAR_INPUT;
        // Two signed word inputs, to match the two word operands that AddInstruction gives to each
        // instruction 781.
        def.m_Parameters = {word, word};
        m_pSig = new zeltest::FakeStatusSigServer;
        m_pSig->m_Signatures[781] = def;
        // The old server is kept so that TearDown can put it back for the tests that follow.
        m_SavedSig = g_pISigServer;
        g_pISigServer = m_pSig;
        // Records the network instead of painting it, so a test can tell whether colouring was
        // asked for at all.
        m_Mgr.SetColorer(
            [this](LANGUAGE language, const Pd_ID&, WORD network, int exeMode, int running)
            {
                m_Colored.push_back(network);
                return LONG{0};
            });
        // Network 0 gets VW10 and VW50, network 1 gets VW12 and VW14. Shown together they make one
        // read of 42 bytes from offset 10; network 1 alone begins at 12. The first offset of a
        // read thus tells which region it was made for.
        AddInstruction(0, 10, 50);
        AddInstruction(1, 12, 14);
    }
    void TearDown() override
    {
        // The base joins the workers, which may still use the scripted server, before the old one
        // is put back.
        StatusProjectTest::TearDown();
        g_pISigServer = m_SavedSig;
    }
    // Adds to the compiled instructions of the network, which status and the chart builder work
    // from. Calling it again for the same network adds a further instruction.
    void AddInstruction(WORD network, DWORD first, DWORD second)
    {
        PdNetwork* pNetwork = nullptr;
        ASSERT_EQ(g_PouDataMgr.GetNetwork(Main(), network, pNetwork), 0);
        ASSERT_NE(pNetwork, nullptr);
        PdInstruction inst(nullptr, true);
        inst.SetID(781);
        PdAddressOperand a(Addr(AREA_V, OPSIZE_WORD, first));
        PdAddressOperand b(Addr(AREA_V, OPSIZE_WORD, second));
        inst.AddOperand(&a);
        inst.AddOperand(&b);
        pNetwork->GetCompInsts().Add(inst);
    }
    zeltest::FakeStatusSigServer* m_pSig = nullptr;
    CComPtr<ISigZelServer> m_SavedSig;
    std::vector<WORD> m_Colored;
};

TEST_F(EditorStatusTest, EndOfScanStatusReadsTheVisibleNetworksAndColoursAfterTheRefresh)
{
    m_Plc->features.bExecutionStatus = FALSE;
    SYSTEMTIME prj{};
    SYSTEMTIME plc{};
    // Execution status is asked for by the 0, and this controller does not offer it, so the start
    // fails even with the comparison skipped.
    EXPECT_EQ(m_Mgr.LadStatusOn(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0}, prj, plc, 0, 1), SC_SL_NO_EXE_STATUS);
    int on = 1;
    m_Mgr.IsLADStatusOn(on);
    EXPECT_EQ(on, 0) << "a failed status on leaves the view off";

    // The same request with 1 asks for end-of-scan status, which needs nothing special from the
    // controller.
    ASSERT_EQ(m_Mgr.LadStatusOn(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0}, prj, plc, 1, 1), 0);
    m_Mgr.IsEXEStatusOn(on);
    EXPECT_EQ(on, 0);
    ASSERT_TRUE(m_Poster.WaitFor(kLad, WM_STATUS_REFRESH));
    {
        std::lock_guard guard(m_Plc->lock);
        ASSERT_FALSE(m_Plc->readItems.empty());
        EXPECT_EQ(m_Plc->readItems[0].m_sAddress.m_nByteOffset, 10);
        EXPECT_EQ(m_Plc->readItems[0].m_nNumberOfAddr, 42) << "VW10 to VW50 in one read";
    }
    EXPECT_EQ(m_Mgr.LadColorStatus(), 0);
    EXPECT_FALSE(m_Colored.empty());
    m_Mgr.SetEDTViewReady(1);

    // A scroll to another region: no refresh for the old one, then one for the new.
    m_Mgr.SetLadStatusRegion(kLad, Main(), STAT_RECTANGLE{1, 0, 1, 0});
    ASSERT_TRUE(m_Poster.WaitFor(kLad, WM_STATUS_REFRESH, 2));

    EXPECT_EQ(m_Mgr.StatusOff(0), 0);
    // Emptied after status off, so an entry found afterwards could only come from the call that
    // follows. That call still returns 0: having nothing to colour is no error.
    m_Colored.clear();
    EXPECT_EQ(m_Mgr.LadColorStatus(), 0);
    EXPECT_TRUE(m_Colored.empty()) << "after status off nothing is stored or coloured";
    // A view number that does not exist is accepted without an error.
    EXPECT_EQ(m_Mgr.StatusOff(7), 0);
}

// A view that has taken its refresh and shows a new region gets the new values without
// waiting for the rest of the cycle, whichever of the two it reports first; the cycle here is
// a minute long, so a read that waited for it would never come within the wait.
TEST_F(EditorStatusTest, AReadyViewsNewRegionIsReadWithoutWaitingForTheCycle)
{
    m_Plc->features.bExecutionStatus = FALSE;
    // In milliseconds. Only a start, or a ready view with a new region, can bring a read within
    // the time the test waits.
    m_Mgr.SetMinimumCycle(60000);
    SYSTEMTIME prj{};
    SYSTEMTIME plc{};
    ASSERT_EQ(m_Mgr.LadStatusOn(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0}, prj, plc, 1, 1), 0);
    ASSERT_TRUE(m_Poster.WaitFor(kLad, WM_STATUS_REFRESH));
    EXPECT_EQ(m_Mgr.LadColorStatus(), 0);

    // Ready first, then the region.
    m_Mgr.SetEDTViewReady(1);
    m_Mgr.SetLadStatusRegion(kLad, Main(), STAT_RECTANGLE{1, 0, 1, 0});
    ASSERT_TRUE(m_Poster.WaitFor(kLad, WM_STATUS_REFRESH, 2));
    EXPECT_EQ(m_Mgr.LadColorStatus(), 0);
    {
        std::lock_guard guard(m_Plc->lock);
        ASSERT_FALSE(m_Plc->readItems.empty());
        // The last read begins at 12 and so was made for network 1 alone; a read for both networks
        // would begin at 10.
        EXPECT_EQ(m_Plc->readItems.back().m_sAddress.m_nByteOffset, 12) << "the second network's VW12 and VW14";
    }

    // The region first, then ready.
    m_Mgr.SetLadStatusRegion(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0});
    m_Mgr.SetEDTViewReady(1);
    ASSERT_TRUE(m_Poster.WaitFor(kLad, WM_STATUS_REFRESH, 3));
    {
        std::lock_guard guard(m_Plc->lock);
        EXPECT_EQ(m_Plc->readItems.back().m_sAddress.m_nByteOffset, 10);
    }
    EXPECT_EQ(m_Mgr.StatusOff(0), 0);
    m_Mgr.SetMinimumCycle(1);
}

// End-of-scan status of a program changed since its last compile: the program is compiled
// first; the controller then holds another program, so status starts only when the user
// skips the comparison. Nothing of the controller is touched before that.
TEST_F(EditorStatusTest, EndOfScanStatusCompilesAChangedProgramBeforeItCompares)
{
    m_Plc->features.bExecutionStatus = FALSE;
    // Selects end-of-scan status in the user's settings as well, the case in which a changed
    // program is compiled before the comparison.
    ExecutionStatusSetting(0);
    struct Case
    {
        const char* name;
        WORD errors;
        LONG failure;
        LONG expected;
    };
    // Ordered so that the compile that succeeds comes last: the two failures must leave the
    // program in need of a compile.
    const Case cases[] = {
        {"the compile fails", 0, E_FAIL, E_FAIL},
        {"the compile finds errors", 2, 0, SC_SL_COMPILE_ERRORS},
        {"the compile succeeds", 0, 0, SC_SL_PRJ_PLC_DIFFER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SYSTEMTIME modified{};
        modified.wYear = 2026;
        modified.wMonth = 3;
        modified.wDay = 4;
        // Sets the time of change, so the program counts as changed since its last compile. The
        // check of NeedsCompile that follows makes sure that each case really starts from there.
        g_pProject->SetTimeModified(modified, TRUE);
        int needs = 0;
        ASSERT_EQ(g_PrjDataMgr.NeedsCompile(PD_BLOCKTYPE_OB, 1, needs), 0);
        ASSERT_EQ(needs, 1);
        m_Compiler.m_nErrors = c.errors;
        m_Compiler.m_nFailure = c.failure;
        const int compiles = m_Compiler.m_nCompiles;
        SYSTEMTIME prj{};
        SYSTEMTIME plc{};
        EXPECT_EQ(m_Mgr.LadStatusOn(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0}, prj, plc, 1, 0), c.expected);
        // In all three cases the compiler must have been asked, also where its result ends the
        // start.
        EXPECT_GT(m_Compiler.m_nCompiles, compiles);
        int on = 1;
        m_Mgr.IsLADStatusOn(on);
        EXPECT_EQ(on, 0);
        EXPECT_FALSE(m_Mgr.HasWorker(eTHREAD_EOS_STATUS));
        EXPECT_EQ(m_Plc->opens.load(), 0) << "no connection before the comparison has passed";
        ASSERT_EQ(g_PrjDataMgr.NeedsCompile(PD_BLOCKTYPE_OB, 1, needs), 0);
        // After the clean compile the program no longer needs one, although status itself was
        // refused because the controller's program differs.
        EXPECT_EQ(needs, c.expected == SC_SL_PRJ_PLC_DIFFER ? 0 : 1) << "only a clean compile is stamped";
    }
    // The compiler is put back to succeed, and the start below skips the comparison, so it can go
    // through.
    m_Compiler.m_nErrors = 0;
    m_Compiler.m_nFailure = 0;
    SYSTEMTIME prj{};
    SYSTEMTIME plc{};
    ASSERT_EQ(m_Mgr.LadStatusOn(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0}, prj, plc, 1, 1), 0);
    EXPECT_EQ(m_Mgr.StatusOff(0), 0);
}

TEST_F(EditorStatusTest, AChartIsBuiltFromTheAddressesOfNetworksInAddressOrder)
{
    Pd_ID chart;
    // The first network lies behind the last, so the range is empty and no address is found.
    EXPECT_EQ(m_Mgr.BuildChart(Main(), 1, 0, chart), SC_SL_CHART_NO_ADDRESS);
    EXPECT_EQ(m_Mgr.BuildChart(Main(), 0, 2, chart), SC_SL_CHART_EMPTY_NETWORK) << "network 2 has no instructions";
    ASSERT_EQ(m_Mgr.BuildChart(Main(), 0, 1, chart), 0);
    PdChtObjMgr charts;
    ASSERT_EQ(charts.GetNumRows(chart), 4);
    // The addresses come from two networks as 10, 50, 12, 14; the chart lists them sorted and not
    // in the order of the program.
    const DWORD expected[] = {10, 12, 14, 50};
    for (WORD row = 0; row < 4; ++row)
    {
        PdStatus status;
        ASSERT_EQ(charts.GetRow(chart, row, status), 0);
        EXPECT_EQ(status.GetOperand().m_Address.m_ulOffset, expected[row]);
        EXPECT_EQ(status.GetStatusFormat(), STATUS_FORMAT_SIGNED) << "a word shows signed";
    }
    // The unit's data manager builds the same chart through the status loop manager.
    Pd_ID second;
    ASSERT_EQ(g_PouDataMgr.CreateChart(Main(), 0, 1, second), 0);
    // The second call makes another chart instead of giving back the first.
    EXPECT_NE(second.offset, chart.offset);
    EXPECT_EQ(charts.GetNumRows(second), 4);
}

TEST_F(EditorStatusTest, AChartTakesAtMost150AddressesAndShowsEachSizeInItsFormat)
{
    // Networks 0 and 1 hold four word addresses; more go into network 0 two at a time (VW100,
    // VW102, ...), and one bit and one byte address make the count odd.
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(g_PouDataMgr.GetNetwork(Main(), 0, pNetwork), 0);
    {
        // Put together by hand, because AddInstruction makes words only. V1.2 lies at bit 10 and
        // VB3 at byte 3, both in front of VW10, so they become rows 0 and 1.
        PdInstruction inst(nullptr, true);
        inst.SetID(781);
        PdAddressOperand bit(Addr(AREA_V, OPSIZE_BIT, 1 * 8 + 2)); // V1.2
        PdAddressOperand byte(Addr(AREA_V, OPSIZE_BYTE, 3));       // VB3
        inst.AddOperand(&bit);
        inst.AddOperand(&byte);
        pNetwork->GetCompInsts().Add(inst);
    }
    // 72 instructions with two new words each, from VW100 up to VW386, none of which overlaps the
    // addresses already there.
    for (DWORD offset = 100; offset < 100 + 4 * 72; offset += 4)
        AddInstruction(0, offset, offset + 2);
    // 4 + 2 + 144 = 150 addresses: a chart of 150 rows in address order.
    WORD before = 0;
    ASSERT_EQ(g_ChtDataMgr.GetCount(4000, before), 0);
    Pd_ID chart;
    ASSERT_EQ(m_Mgr.BuildChart(Main(), 0, 1, chart), 0);
    PdChtObjMgr charts;
    ASSERT_EQ(charts.GetNumRows(chart), 150);
    struct Row
    {
        WORD row;
        OPERAND_SIZE size;
        DWORD offset;
        STATUS_FORMAT format;
    };
    // Six rows come before VW100: V1.2, VB3, VW10, VW12, VW14 and VW50. Row 149 is therefore the
    // 144th of the added words, at 100 + 2 * 143 = 386, the same as 100 + 4 * 71 + 2.
    for (const Row& expected :
         {Row{0, OPSIZE_BIT, 1 * 8 + 2, STATUS_FORMAT_BIT}, Row{1, OPSIZE_BYTE, 3, STATUS_FORMAT_UNSIGNED},
          Row{2, OPSIZE_WORD, 10, STATUS_FORMAT_SIGNED}, Row{5, OPSIZE_WORD, 50, STATUS_FORMAT_SIGNED},
          Row{149, OPSIZE_WORD, 100 + 4 * 71 + 2, STATUS_FORMAT_SIGNED}})
    {
        PdStatus status;
        ASSERT_EQ(charts.GetRow(chart, expected.row, status), 0);
        EXPECT_EQ(status.GetOperand().m_Address.m_eSize, expected.size) << "row " << expected.row;
        EXPECT_EQ(status.GetOperand().m_Address.m_ulOffset, expected.offset) << "row " << expected.row;
        EXPECT_EQ(status.GetStatusFormat(), expected.format) << "row " << expected.row;
    }
    WORD after = 0;
    ASSERT_EQ(g_ChtDataMgr.GetCount(4000, after), 0);
    // The count of charts shows that exactly one was made; after the refusal below it must not
    // have moved.
    EXPECT_EQ(after, before + 1);

    // One address more: refused, and no chart is made.
    AddInstruction(1, 1000, 14);
    Pd_ID refused;
    EXPECT_EQ(m_Mgr.BuildChart(Main(), 0, 1, refused), SC_SL_CHART_TOO_MANY);
    WORD last = 0;
    ASSERT_EQ(g_ChtDataMgr.GetCount(4000, last), 0);
    EXPECT_EQ(last, after);
}

TEST_F(EditorStatusTest, ExecutionStatusDefinesTheWindowAndMapsTheStatusWord)
{
    m_Plc->features.bExecutionStatus = TRUE;
    m_Plc->features.nTotalStatusLines = 100;
    m_Plc->features.nTotalStatusBufferSize = 1000;
    SYSTEMTIME prj{};
    SYSTEMTIME plc{};
    // A controller that holds another program: nothing is defined and no thread starts.
    m_Mgr.SetComparer(
        [](int& equal, SYSTEMTIME&, SYSTEMTIME&)
        {
            equal = 0;
            return LONG{0};
        });
    EXPECT_EQ(m_Mgr.LadStatusOn(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0}, prj, plc, 0, 0), SC_SL_PRJ_PLC_DIFFER);
    EXPECT_TRUE(m_Plc->definitions.empty());
    EXPECT_FALSE(m_Mgr.HasWorker(eTHREAD_EXE_STATUS));
    // The same request with the comparison skipped: the replaced comparer no longer stands in the
    // way.
    ASSERT_EQ(m_Mgr.LadStatusOn(kLad, Main(), STAT_RECTANGLE{0, 0, 1, 0}, prj, plc, 0, 1), 0);
    int on = 0;
    m_Mgr.IsEXEStatusOn(on);
    EXPECT_EQ(on, 1);
    ASSERT_TRUE(m_Poster.WaitFor(kLad, WM_STATUS_REFRESH));
    {
        std::lock_guard guard(m_Plc->lock);
        ASSERT_GE(m_Plc->definitions.size(), 2u);
        // Status on first sends a definition without lines, and the window of the view follows as
        // the second. Networks 0 and 1 have one instruction each, hence two lines.
        EXPECT_EQ(m_Plc->definitions[0].m_nLines, 0) << "the empty definition of status on";
        EXPECT_EQ(m_Plc->definitions[1].m_nLines, 2) << "one line per instruction of networks 0 and 1";
        // Changed under the lock while the worker is running, after a first good refresh. The next
        // status that the worker gathers carries the word 2.
        m_Plc->statusWord = 2;
    }
    ASSERT_TRUE(m_Poster.WaitFor(kMain, WM_STATUS_ERROR));
    // Word 2 is the lost status, and its code arrives at the main window as the parameter of the
    // error message.
    EXPECT_EQ(static_cast<DWORD>(m_Poster.LastParam(kMain, WM_STATUS_ERROR)), 0xA0000A73u);
    EXPECT_TRUE(Eventually([&] { return !m_Mgr.HasWorker(eTHREAD_EXE_STATUS); })) << "the thread ends after its error";
    EXPECT_EQ(m_Mgr.StatusOff(0), 0);

    // The -1 makes the range of lines invalid. The start is refused, and the statement list view
    // stays off.
    STAT_RECTANGLE lines{0, -1, 1, 0};
    EXPECT_EQ(m_Mgr.STLStatusOn(kStl, Main(), lines, prj, plc, 0, 1), SC_SL_STL_LINES);
    m_Mgr.IsSTLStatusOn(on);
    EXPECT_EQ(on, 0);
}

} // namespace
