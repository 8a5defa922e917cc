// The status loop through the real stack: the connection server in this process, the protocol
// server and the simulated controller. Chart status with forcing, editor status of a network,
// a scroll that cancels the running read.
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Objkeep/PdChtObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdNetwork.h>
#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/Regbroker.h>
#include <testing/TempDir.h>

#include <testing/CommZelFixture.h>
#include <testing/DocumentFixture.h>
#include "FakeStatusSigServer.h"
#include "PdStatusLoopFakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace
{

using namespace statustest;

// The handles are plain numbers that tell the views apart: posted messages land in the fake
// poster, and WaitFor and Count look them up by handle. The values must therefore differ from one
// another and from kFbd (0x500) and kStl (0x600) in the editor test below.
const HWND kMain = reinterpret_cast<HWND>(0x100);
const HWND kLad = reinterpret_cast<HWND>(0x200);
const HWND kChart = reinterpret_cast<HWND>(0x400);
// The simulated controller keeps its memory by area number. Poke takes this number, while the rows
// and operands use AREA_V; both must lead to the same memory, or the values poked would not be the
// ones read back.
constexpr BYTE kAreaV = 0x84;
constexpr BYTE kAreaQ = 0x82;

// Builds a direct address. For the bytes and words used here the offset counts bytes, so VB30 has
// offset 30 and matches Poke(kAreaV, 30, ...).
ADDRESS_STRUCT Addr(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = area;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

// Polls the condition every 5 ms and returns at the first true. The condition runs an unknown
// number of times, so it must bear repeating; several tests use this to store the status and
// report the view ready again on each look.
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
    // One last look after the deadline: a condition that came true during the last sleep still
    // counts, and so does one on a machine that stalled past the deadline.
    return condition();
}

// The host process gives every client its own proxy and runs their calls one at a time on
// its apartment thread; in this process one lock does the same for the shared server.
class SerialLink final : public IPdOnlineLink
{
public:
    // Takes over the inner link and shares the lock. The fixture holds the same mutex, so a link
    // and the test's own access to the controller's memory exclude each other.
    SerialLink(std::unique_ptr<IPdOnlineLink> inner, std::shared_ptr<std::mutex> lock)
        : m_pInner(std::move(inner)), m_pLock(std::move(lock))
    {
    }
// The body of a forwarding override. The guard lives until the inner call has returned, so a whole
// request runs under the lock. The mutex is not recursive: a thread that already holds it, as in
// the blocks that look at m_pPlc, must not call through such a link.
#define SERIAL(call)                                                                                                   \
    {                                                                                                                  \
        std::lock_guard guard(*m_pLock);                                                                               \
        return m_pInner->call;                                                                                         \
    }
    // The macro hides the method bodies from the formatter, so a HRESULT at the end of a line is
    // the return type of the method that follows. Keep the two together when adding or removing an
    // override.
    HRESULT StatusOn(sCOMMZel_NETWORK_INFO d) override SERIAL(StatusOn(d)) HRESULT
        StatusOff(sCOMMZel_NETWORK_INFO d) override SERIAL(StatusOff(d)) HRESULT
        GetOpMode(sCOMMZel_NETWORK_INFO d, LONG* p) override SERIAL(GetOpMode(d, p)) HRESULT
        SingleTransmitRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n, int* r, int* b) override
        SERIAL(SingleTransmitRead(d, p, n, r, b)) HRESULT
        DataRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override SERIAL(DataRead(d, p, n)) HRESULT
        DataWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override SERIAL(DataWrite(d, p, n)) HRESULT
        DebugWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override SERIAL(DebugWrite(d, p, n)) HRESULT
        Force(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override SERIAL(Force(d, p, n)) HRESULT
        UnForce(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* p, int n) override SERIAL(UnForce(d, p, n)) HRESULT
        UnForceAll(sCOMMZel_NETWORK_INFO d) override SERIAL(UnForceAll(d)) HRESULT
        GatherForceInfo(sCOMMZel_NETWORK_INFO d, STATUS_FORCE_LOCATIONS** a, int* b, STATUS_FORCE_LOCATIONS** c, int* e,
                        sCOMMZel_MEM_STRUCT** f, int* g) override SERIAL(GatherForceInfo(d, a, b, c, e, f, g)) HRESULT
        ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO d, const STATUS_EXE_DEF* p, int n) override
        SERIAL(ThreadDefineExeStatus(d, p, n)) HRESULT
        ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO d, BYTE** p, int* n) override
        SERIAL(ThreadGatherExeStatus(d, p, n)) HRESULT LockSemaphore(LONG pid) override
        SERIAL(LockSemaphore(pid)) HRESULT UnlockSemaphore(LONG pid) override SERIAL(UnlockSemaphore(pid)) HRESULT
        UploadBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, LONG s, BYTE** p, int* b) override
        SERIAL(UploadBlock(d, t, n, s, p, b)) HRESULT
        GatherExecutionStatus(sCOMMZel_NETWORK_INFO d, BYTE** p, int* n) override
        SERIAL(GatherExecutionStatus(d, p, n)) HRESULT ClearBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n) override
        SERIAL(ClearBlock(d, t, n)) HRESULT Authorize(sCOMMZel_NETWORK_INFO d, const char* p) override
        SERIAL(Authorize(d, p)) HRESULT GetStatusFeatures(sCOMMZel_NETWORK_INFO d, STATUS_FEATURES& f) override
    {
        // The simulated controller records no execution status here: end-of-scan status.
        f = STATUS_FEATURES{};
        // The other features stay zero, so bExecutionStatus is false, and the tests wait for the
        // end of the eTHREAD_EOS_STATUS worker. This override asks neither the inner link nor the
        // lock, since the answer is fixed.
        f.bReadAQ = TRUE;
        return S_OK;
    }
#undef SERIAL

private:
    std::unique_ptr<IPdOnlineLink> m_pInner;
    // Shared rather than owned, so the mutex lasts as long as the last of its users: the fixture,
    // the factory's lambda and the links.
    std::shared_ptr<std::mutex> m_pLock;
};

// Joins the real parts to a project: chart rows lead the manager to addresses, its worker reads
// them through a link into CCommZel, and the answer comes from the simulated controller. Poke
// fills the controller's memory at one end, and RowValue and RowFlags look at the stored chart at
// the other. In between a test waits for the refresh message and calls CHTStoreStatus.
class StatusSimTest : public doctest::DocumentTest
{
protected:
    // The controller and the feature factory are put in place before the connection server is
    // created and given its access point, and the link factory before a test can start status. A
    // failed ASSERT leaves SetUp at once, and the test body is then not run.
    void SetUp() override
    {
        DocumentTest::SetUp();
        UseSimulatedController(m_pPlc);
        // No feature record: the connection server then reads the forces of the first layout.
        CCommZel::SetFeatureServerFactory([](IDeviceZelFeatureServer**) -> HRESULT { return E_NOINTERFACE; });
        // Area 3 gets a name of 16 characters, padded with blanks, and four more characters behind
        // it at offset 16. Both copies go without a terminating zero, and unlike Poke they do not
        // grow the area, which must already hold at least 20 bytes.
        std::memcpy(m_pPlc->Area(3).data(), "CPU M4X         ", 16);
        std::memcpy(m_pPlc->Area(3).data() + 16, "0201", 4);
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_pComm)), S_OK);
        ASSERT_EQ(m_pComm->SetAccessPointByName(u"SIM"), S_OK);
        // The lambda keeps a plain pointer, which holds no reference. m_pComm owns the server, so
        // the factory has to be withdrawn before m_pComm is released, as TearDown does.
        ICommZel* pComm = m_pComm;
        auto lock = m_pLock;
        // Runs for every link that is opened. Each gets a wrapper of its own around the one
        // server, and they all take the same lock, so requests from different threads go through
        // one at a time.
        PdSetOnlineLinkFactory(
            [pComm, lock](std::unique_ptr<IPdOnlineLink>& link) -> HRESULT
            {
                link = std::make_unique<SerialLink>(PdMakeCommZelLink(pComm), lock);
                return S_OK;
            });
        // The remote address is kept in the project. Tests that call the connection server
        // directly must address the same station 2 on the same network type.
        PdNetworkInfo dest;
        dest.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
        dest.SetStationAddress(2);
        ASSERT_EQ(m_Prj.SetCommRemoteAddress(dest), 0);
        ZelSetWindowPoster(&m_Poster);
        m_Mgr.SetMainWindowHandle(kMain);
        // The minimum cycle is in milliseconds. A short one keeps the tests that wait for several
        // refreshes quick.
        m_Mgr.SetMinimumCycle(2);
        PdChtObjMgr charts;
        // m_Chart must be known before SetRow, RowValue or a status call can use it, so a failed
        // lookup ends the set-up.
        ASSERT_EQ(charts.GetId(4002, 0, m_Chart), 0);
    }
    void TearDown() override
    {
        // The workers go first: they use links into m_pComm and post to m_Poster, so neither may
        // be taken away while one of them still runs. The manager's own link follows, and only
        // then are the factory and the poster withdrawn.
        m_Mgr.StopAndJoinAll();
        m_Mgr.CloseUiLink();
        PdSetOnlineLinkFactory(nullptr);
        ZelSetWindowPoster(nullptr);
        // By now no link or factory that holds the plain pointer is left in use, so the reference
        // can go. The protocol and feature factories are withdrawn after it.
        m_pComm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetFeatureServerFactory(nullptr);
        DocumentTest::TearDown();
    }
    // Writes a fresh status into the row, so a read value or a mark that the row held before is
    // replaced.
    void SetRow(WORD row, const ADDRESS_STRUCT& address, STATUS_FORMAT format)
    {
        PdChtObjMgr charts;
        const WORD rows = charts.GetNumRows(m_Chart);
        if (rows <= row)
        {
            // Fills the gap up to the wanted row: with 2 rows and row 4 asked for, 4 + 1 - 2 = 3
            // rows are inserted at position 2. An ASSERT in a helper leaves only the helper; the
            // test itself goes on.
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
    // Looks at the stored chart, not at the manager, so a new value shows only after
    // CHTStoreStatus. 0xDEAD stands for a row without a valid read; the tests never poke that
    // value, so it cannot be mistaken for data.
    DWORD RowValue(WORD row)
    {
        PdChtObjMgr charts;
        PdStatus status;
        EXPECT_EQ(charts.GetRow(m_Chart, row, status), 0);
        return status.IsReadValid() ? status.GetRead() : 0xDEADu;
    }
    // Returns all flags of the stored row; the tests mask them with 0x1C to compare the forced
    // marks alone.
    CHT_FLAGS RowFlags(WORD row)
    {
        PdChtObjMgr charts;
        PdStatus status;
        EXPECT_EQ(charts.GetRow(m_Chart, row, status), 0);
        return status.GetFlags();
    }
    // Takes the lock because a worker may be reading the same vector, which may also move when it
    // grows. New bytes up to the offset are zero. It must not be called with m_pLock already held.
    void Poke(BYTE area, DWORD offset, BYTE value)
    {
        std::lock_guard guard(*m_pLock);
        auto& bytes = m_pPlc->Area(area);
        if (bytes.size() <= offset)
            bytes.resize(offset + 1);
        bytes[offset] = value;
    }

    // The settings of the test's own (default: execution status wanted, outputs disabled).
    zeltest::ScopedRegistry m_Registry;
    std::shared_ptr<CSimController> m_pPlc = std::make_shared<CSimController>();
    CComPtr<ICommZel> m_pComm;
    std::shared_ptr<std::mutex> m_pLock = std::make_shared<std::mutex>();
    FakePoster m_Poster;
    // Declared after the controller, the server and the poster, so it is destroyed before them.
    PdStatusLoopMgr m_Mgr;
    Pd_ID m_Chart;
};

TEST_F(StatusSimTest, ChartStatusWithForcingThroughTheConnectionServer)
{
    // A word has its high byte first: 0x12 at offset 0 and 0x34 at offset 1 make VW0 0x1234.
    Poke(kAreaV, 0, 0x12);
    Poke(kAreaV, 1, 0x34);
    Poke(kAreaV, 30, 0x56);
    SetRow(0, Addr(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_SIGNED);
    SetRow(1, Addr(AREA_V, OPSIZE_BYTE, 30), STATUS_FORMAT_UNSIGNED);

    // Rows 0 to 1, both included. The worker starts here, so from now on the controller's memory
    // may be touched only under the lock.
    ASSERT_EQ(m_Mgr.CHTStatusOn(kChart, m_Chart, 0, 1), 0);
    ASSERT_TRUE(m_Poster.WaitFor(kChart, WM_STATUS_REFRESH));
    // The refresh message only tells that data is there; this call moves it into the chart rows.
    // Without it RowValue would still give 0xDEAD.
    ASSERT_EQ(m_Mgr.CHTStoreStatus(), 0);
    EXPECT_EQ(RowValue(0), 0x1234u);
    EXPECT_EQ(RowValue(1), 0x56u);

    // Force VB30 and write VW0 while status runs; the next refresh shows both.
    COperand vb30;
    vb30.m_nKind = OPERAND_ADDRESS;
    vb30.m_Address = Addr(AREA_V, OPSIZE_BYTE, 30);
    PdStatus force;
    force.SetOperand(vb30);
    force.SetStatusFormat(STATUS_FORMAT_UNSIGNED);
    // The value to force travels in the write field of the status.
    force.SetWrite(0x99);
    ASSERT_EQ(m_Mgr.ForceOperand(force), 0);
    EXPECT_EQ(m_Mgr.GetForcedNonIOCount(), 1);
    {
        // The block ends before the next call to the manager. That call goes through a SerialLink,
        // which would wait forever for a lock this thread still held.
        std::lock_guard guard(*m_pLock);
        EXPECT_EQ(m_pPlc->ForcedCount(), 1u);
    }
    COperand vw0;
    vw0.m_nKind = OPERAND_ADDRESS;
    vw0.m_Address = Addr(AREA_V, OPSIZE_WORD, 0);
    PdStatus write;
    write.SetOperand(vw0);
    write.SetStatusFormat(STATUS_FORMAT_SIGNED);
    write.SetWrite(0x0BCD);
    ASSERT_EQ(m_Mgr.Write(write), 0);

    // The view reports that it has taken the first refresh. Until it does so no further refresh is
    // posted.
    m_Mgr.SetCHTViewReady(1);
    EXPECT_TRUE(Eventually(
        [&]
        {
            // Each look stores what has arrived and reports ready again, because the first data
            // stored may come from a cycle that began before the force or the write.
            m_Mgr.CHTStoreStatus();
            m_Mgr.SetCHTViewReady(1);
            return RowValue(0) == 0x0BCDu && RowValue(1) == 0x99u;
        }));
    // The mask takes the bits 0x04, 0x08 and 0x10. A row forced by its own address must show 0x04
    // and neither of the others.
    EXPECT_EQ(RowFlags(1) & 0x1C, 0x04) << "the forced row shows its mark";
    EXPECT_EQ(RowFlags(0) & 0x1C, 0) << "the written row is not forced";

    // The forced list is read back from the controller (without a feature record the
    // connection server reports the I/O tables only).
    ASSERT_EQ(m_Mgr.ReadAllPLCForced(), 0);
    ASSERT_EQ(m_Mgr.UnforceAll(), 0);
    EXPECT_EQ(m_Mgr.GetForcedList().GetCount(), 0);
    {
        std::lock_guard guard(*m_pLock);
        EXPECT_EQ(m_pPlc->ForcedCount(), 0u);
    }
    // 3 is the number of the chart view. The call may return while the worker is still finishing,
    // so its end is waited for.
    EXPECT_EQ(m_Mgr.StatusOff(3), 0);
    EXPECT_TRUE(Eventually([&] { return !m_Mgr.HasWorker(eTHREAD_EOS_STATUS); }));
}

// Without the connection host the user-interface thread and the status worker share the one
// in-process connection server, with nothing wired around it: their requests take turns.
TEST_F(StatusSimTest, TheUserInterfaceAndTheStatusWorkerShareTheInProcessServer)
{
    Poke(kAreaV, 0, 0x12);
    Poke(kAreaV, 1, 0x34);
    SetRow(0, Addr(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_SIGNED);
    ICommZel* pComm = m_pComm;
    // Replaces the factory of SetUp before status starts, so the worker's link carries no
    // SerialLink and no lock of the test. TearDown withdraws this factory in the same way.
    PdSetOnlineLinkFactory(
        [pComm](std::unique_ptr<IPdOnlineLink>& link) -> HRESULT
        {
            link = PdMakeCommZelLink(pComm);
            return S_OK;
        });
    ASSERT_EQ(m_Mgr.CHTStatusOn(kChart, m_Chart, 0, 0), 0);
    ASSERT_TRUE(m_Poster.WaitFor(kChart, WM_STATUS_REFRESH));
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 2;
    dest.m_lProcessID = static_cast<LONG>(PdNetworkInfo::CurrentProcessId());
    // Failures are counted instead of asserted, so all 300 requests are made against the running
    // worker and the result is a single number.
    int failures = 0;
    for (int i = 0; i < 300; ++i)
    {
        LONG mode = -1;
        if (m_pComm->GetOpMode(dest, &mode) != S_OK)
            ++failures;
    }
    EXPECT_EQ(failures, 0);
    m_Mgr.CHTStoreStatus();
    // The worker's own read must have come through the crowd of requests unharmed.
    EXPECT_EQ(RowValue(0), 0x1234u);
    // An error of the loop may be posted to the main window or to the view, so both are counted.
    EXPECT_EQ(m_Poster.Count(kMain, WM_STATUS_ERROR) + m_Poster.Count(kChart, WM_STATUS_ERROR), 0);
    EXPECT_EQ(m_Mgr.StatusOff(3), 0);
    EXPECT_TRUE(Eventually([&] { return !m_Mgr.HasWorker(eTHREAD_EOS_STATUS); }));
}

// The rows lie at VW0, VW100 up to VW5900. The region moves from rows 0 to 49 to rows 10 to 59, so
// row 59 can get a value only from a read of the new region, and row 0 must lose its own.
TEST_F(StatusSimTest, AScrollCancelsTheRunningReadAndTheNewRegionIsShown)
{
    // Rows far apart: every row is an entry of its own, so one cycle takes many reads.
    for (WORD row = 0; row < 60; ++row)
        SetRow(row, Addr(AREA_V, OPSIZE_WORD, row * 100u), STATUS_FORMAT_SIGNED);
    // The low byte of row 59: its word begins at 59 * 100 = 5900, so 42 at offset 5901 gives the
    // value 42.
    Poke(kAreaV, 5901, 42);
    ASSERT_EQ(m_Mgr.CHTStatusOn(kChart, m_Chart, 0, 49), 0);
    ASSERT_TRUE(m_Poster.WaitFor(kChart, WM_STATUS_REFRESH));
    m_Mgr.CHTStoreStatus();
    m_Mgr.SetCHTViewReady(1);
    // The view is ready and a read of the old region may be under way. Whatever that read brings
    // must not keep the new region from being read and shown.
    m_Mgr.SetCHTStatusRegion(kChart, m_Chart, 10, 59);
    EXPECT_TRUE(Eventually(
        [&]
        {
            m_Mgr.CHTStoreStatus();
            m_Mgr.SetCHTViewReady(1);
            return RowValue(59) == 42u;
        }));
    EXPECT_EQ(RowValue(0), 0xDEADu) << "rows that left the region are cleaned";
    EXPECT_EQ(m_Mgr.StatusOff(3), 0);
}

// Before program status the controller's program block is compared with the project's last
// compile, through the connection server down to the controller.
TEST_F(StatusSimTest, ProgramStatusStartsOnlyOnTheProgramThatWasCompiled)
{
    // Puts the test's server into the global pointer and the old one back when the test is left,
    // also through a failed ASSERT. Neither pointer holds a reference; m_pComm outlives the guard,
    // as it is released only in TearDown.
    struct UseComm
    {
        explicit UseComm(ICommZel* pComm) : m_pOld(g_pIComm) { g_pIComm = pComm; }
        ~UseComm() { g_pIComm = m_pOld; }
        ICommZel* m_pOld;
    } use(m_pComm);
    const STAT_RECTANGLE rect{0, 0, 0, 0};
    SYSTEMTIME prj{};
    SYSTEMTIME plc{};
    // Starts at 1, so a query that left the variable untouched would fail the check for 0.
    int on = 1;

    // No program in the controller: no status.
    EXPECT_NE(m_Mgr.LadStatusOn(kLad, Main(), rect, prj, plc, 1, 0), 0);
    m_Mgr.IsLADStatusOn(on);
    EXPECT_EQ(on, 0);

    // A program block whose header carries its time stamps (changed, then created).
    std::vector<BYTE> block(64, 0);
    block[5] = 8;
    block[7] = 1;
    const BYTE modifiedStamp[6] = {0x02, 0x00, 0x10, 0x00, 0x20, 0x10};
    const BYTE createdStamp[6] = {0x01, 0x00, 0x00, 0x00, 0x20, 0x0F};
    // The two stamps lie side by side: six bytes for the change from offset 16, then six for the
    // creation from 16 + 6 = 22.
    std::memcpy(block.data() + 16, modifiedStamp, 6);
    std::memcpy(block.data() + 22, createdStamp, 6);
    {
        std::lock_guard guard(*m_pLock);
        m_pPlc->PutBlock('8', 1, 'A', block);
    }
    PdNetworkInfo dest;
    ASSERT_EQ(m_Prj.GetCommRemoteAddress(dest), 0);
    dest.StampProcessId();
    sCOMMZel_SYSTEMTIME created{};
    sCOMMZel_SYSTEMTIME modified{};
    // The expected times are read back through the connection server rather than worked out here,
    // so the comparison rests on the same decoding that the status start uses.
    ASSERT_EQ(m_pComm->GetBlockTimeStamps(dest, 8, 1, 0, &created, &modified), S_OK);
    auto toSystem = [](const sCOMMZel_SYSTEMTIME& t)
    {
        SYSTEMTIME s{};
        s.wYear = t.wYear;
        s.wMonth = t.wMonth;
        s.wDayOfWeek = t.wDayOfWeek;
        s.wDay = t.wDay;
        s.wHour = t.wHour;
        s.wMinute = t.wMinute;
        s.wSecond = t.wSecond;
        s.wMilliseconds = t.wMilliseconds;
        return s;
    };
    PdPrjObjMgr project;
    SYSTEMTIME other = toSystem(modified);
    // One second off, and still a valid second: 59 becomes 0. The result differs from the
    // controller's time for any start value.
    other.wSecond = static_cast<WORD>((other.wSecond + 1) % 60);
    // Sets the times the project holds for the comparison: first a change time that differs from
    // the controller's, further down the equal one.
    ASSERT_EQ(project.SetComparedTimes(toSystem(created), other), 0);
    EXPECT_EQ(m_Mgr.LadStatusOn(kLad, Main(), rect, prj, plc, 1, 0), SC_SL_PRJ_PLC_DIFFER);
    EXPECT_FALSE(m_Mgr.HasWorker(eTHREAD_EOS_STATUS));
    m_Mgr.IsLADStatusOn(on);
    EXPECT_EQ(on, 0);

    ASSERT_EQ(project.SetComparedTimes(toSystem(created), toSystem(modified)), 0);
    ASSERT_EQ(m_Mgr.LadStatusOn(kLad, Main(), rect, prj, plc, 1, 0), 0);
    m_Mgr.IsLADStatusOn(on);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(plc.wYear, modified.wYear) << "the controller's time comes back for the editor";
    EXPECT_EQ(m_Mgr.StatusOff(0), 0);
    EXPECT_TRUE(Eventually([&] { return !m_Mgr.HasWorker(eTHREAD_EOS_STATUS); }));

    // End-of-scan status of a program compiled since its last change compares the time
    // stamps without compiling again.
    struct EndOfScan
    {
        EndOfScan() { GetCurrentUserRegistryObject()->m_Product.m_ExecutionStatus.SetValue(0); }
        ~EndOfScan() { GetCurrentUserRegistryObject()->m_Product.m_ExecutionStatus.SetValue(1); }
    } endOfScan;
    ASSERT_EQ(project.StampCompile(PD_BLOCKTYPE_OB, 1), 0);
    // Both starts below, the refused one and the accepted one, must leave this count as it is,
    // because StampCompile has just marked the block as compiled.
    const int compiles = m_Compiler.m_nCompiles;
    ASSERT_EQ(project.SetComparedTimes(toSystem(created), other), 0);
    EXPECT_EQ(m_Mgr.LadStatusOn(kLad, Main(), rect, prj, plc, 1, 0), SC_SL_PRJ_PLC_DIFFER);
    ASSERT_EQ(project.SetComparedTimes(toSystem(created), toSystem(modified)), 0);
    EXPECT_EQ(m_Mgr.LadStatusOn(kLad, Main(), rect, prj, plc, 1, 0), 0);
    EXPECT_EQ(m_Compiler.m_nCompiles, compiles);
    EXPECT_EQ(m_Mgr.StatusOff(0), 0);
}

// Runs one network through the ladder, block diagram and statement list views in turn. In each,
// the instruction's two words are read, the refresh is posted to that view's window, and colouring
// is asked for in that view's language.
TEST_F(StatusSimTest, EditorStatusOfLadFbdAndStlNetworksReadsTheirOperandsAtTheEndOfTheScan)
{
    // The scripted server describes instruction 781 as two signed word inputs, to match the two
    // operands added to it below.
    zeltest::StatusSignatureDef def;
    zeltest::StatusParameterDef word;
    word.m_nSize = OPSIZE_WORD;
    word.m_eDefType = eSIGZel_LITERAL_SIGNED;
    word.m_eVarType = eSIGZel_VAR_INPUT;
    def.m_Parameters = {word, word};
    auto* pSig = new zeltest::FakeStatusSigServer;
    pSig->m_Signatures[781] = def;
    CComPtr<ISigZelServer> saved = g_pISigServer;
    g_pISigServer = pSig;
    std::vector<std::pair<LANGUAGE, WORD>> colored;
    // Stands in for the painting: it records the language and the network and returns 0 for
    // success. It refers to a local vector, so it may only be called while this test runs.
    m_Mgr.SetColorer(
        [&](LANGUAGE language, const Pd_ID&, WORD network, int, int)
        {
            colored.push_back({language, network});
            return LONG{0};
        });
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(g_PouDataMgr.GetNetwork(Main(), 0, pNetwork), 0);
    PdInstruction inst(nullptr, true);
    inst.SetID(781);
    PdAddressOperand a(Addr(AREA_V, OPSIZE_WORD, 10));
    PdAddressOperand b(Addr(AREA_V, OPSIZE_WORD, 12));
    inst.AddOperand(&a);
    inst.AddOperand(&b);
    pNetwork->GetCompInsts().Add(inst);
    Poke(kAreaV, 10, 0x01);
    Poke(kAreaV, 11, 0x02);

    const HWND kFbd = reinterpret_cast<HWND>(0x500);
    const HWND kStl = reinterpret_cast<HWND>(0x600);
    struct Case
    {
        int view;
        HWND hWnd;
        LANGUAGE language;
    };
    // The first number is the view as StatusOff knows it: 0 for ladder, 1 for block diagram, 2 for
    // statement list.
    const Case cases[] = {{0, kLad, PD_LANG_LAD}, {1, kFbd, PD_LANG_FBD}, {2, kStl, PD_LANG_STL}};
    for (const Case& c : cases)
    {
        SYSTEMTIME prj{};
        SYSTEMTIME plc{};
        STAT_RECTANGLE rect{0, 0, 0, 0};
        LONG status = 0;
        // The last two arguments ask for end-of-scan status and skip the comparison with the
        // controller's program, so no block has to be put into the controller here.
        if (c.view == 0)
            status = m_Mgr.LadStatusOn(c.hWnd, Main(), rect, prj, plc, 1, 1);
        else if (c.view == 1)
            status = m_Mgr.FbdStatusOn(c.hWnd, Main(), rect, prj, plc, 1, 1);
        else
            status = m_Mgr.STLStatusOn(c.hWnd, Main(), rect, prj, plc, 1, 1);
        ASSERT_EQ(status, 0) << c.view;
        ASSERT_TRUE(m_Poster.WaitFor(c.hWnd, WM_STATUS_REFRESH)) << c.view;
        // Emptied just before the colouring, so the one entry expected comes from this view and
        // from network 0.
        colored.clear();
        if (c.view == 0)
            EXPECT_EQ(m_Mgr.LadColorStatus(), 0);
        else if (c.view == 1)
            EXPECT_EQ(m_Mgr.FBDColorStatus(), 0);
        else
            EXPECT_EQ(m_Mgr.STLColorStatus(), 0);
        ASSERT_EQ(colored.size(), 1u) << c.view;
        EXPECT_EQ(colored[0].first, c.language) << "the picture is rebuilt in the editor's language";
        EXPECT_EQ(m_Mgr.StatusOff(c.view), 0);
        // The next view starts its own status, so the worker of this one must have ended first.
        EXPECT_TRUE(Eventually([&] { return !m_Mgr.HasWorker(eTHREAD_EOS_STATUS); })) << c.view;
    }
    // Workers may still use the signature server, so they are joined before the old server is put
    // back.
    m_Mgr.StopAndJoinAll();
    g_pISigServer = saved;
}

} // namespace
