// The PCI card driver on the simulated card and bus: requests through the chip's lists and
// back through interrupt, DPC, interrupt and callback threads to the held device control;
// the telegrams on the bus read by a decoder of the public FDL frame format; supervision of
// a card that stops answering; the baud-rate search and the station report.
#include "FdlTelegramDecoder.h"
#include "PcicardTestKit.h"

#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace pcitest;

TEST_F(PciCardTest, SendAndRequestRunsThroughTheChipAndComesBackToTheWaitingCaller)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u);
    EXPECT_EQ(Device()->l2_online_status, 1u);
    EXPECT_TRUE(m_card->Online());
    EXPECT_EQ(m_card->ChipBitRate(), 187500u);

    ArenaBlock apb(APB_SIZE);
    ArenaBlock request(8);
    ArenaBlock response(244);
    const BYTE payload[] = {0xA1, 0xB2, 0xC3, 0xD4};
    std::memcpy(request.get(), payload, sizeof payload);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, request.address(), 4, response.address(), 244);
    m_bus->ClearLog();
    // The machine's start rings the chip once; that interrupt is served before the request.
    ASSERT_TRUE(WaitFor([&] { return m_card->RequestBits() == 0 && m_card->InterruptControl() == 0x47; }));
    const int raisedBefore = m_card->InterruptsRaised();

    Control control;
    Request(control, handle, apb.address());
    ASSERT_EQ(control.called, STATUS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    EXPECT_EQ(control.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(control.status.Information, 16u);
    EXPECT_EQ(Get32(control.buffer, 12), 0u);

    // The confirmation, rewritten in place, with the caller's own fields given back.
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x08); // response data low
    EXPECT_EQ(apb.get()[APB_RESP_LEN], 3);
    EXPECT_EQ(Get16(apb.get(), APB_USR), 0x1234);
    EXPECT_EQ(apb.get()[APB_HANDLE], 0x55);
    EXPECT_EQ(Get32(apb.get(), APB_RESP_BUF), response.address());
    EXPECT_EQ(Get32(apb.get(), APB_REQ_BUF), request.address());
    EXPECT_EQ(std::vector<BYTE>(response.get(), response.get() + 3), (std::vector<BYTE>{0x11, 0x22, 0x33}));
    m_bus->WithStation(5,
                       [&](buscard::FdlStation& s)
                       {
                           ASSERT_EQ(s.received.size(), 1u);
                           EXPECT_EQ(s.received[0], std::vector<BYTE>(payload, payload + 4));
                       });
    // It came through the card's interrupt, which the interrupt thread enabled again.
    EXPECT_GT(m_card->InterruptsRaised(), raisedBefore);
    EXPECT_TRUE(WaitFor([&] { return m_card->InterruptControl() == 0x47; }));

    const auto log = m_bus->Log();
    ASSERT_EQ(log.size(), 2u);
    const auto sent = Decode(log[0].bytes);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->sd, 0x68);
    EXPECT_EQ(sent->da, 0x85);
    EXPECT_EQ(sent->sa, 0x82);
    EXPECT_EQ(sent->fc & 0x4F, 0x4C); // request frame, send and request data low
    EXPECT_EQ(sent->fc & 0x10, 0x10); // frame count bit valid
    EXPECT_EQ(sent->dsap, std::optional<BYTE>(60));
    EXPECT_EQ(sent->ssap, std::optional<BYTE>(62));
    EXPECT_EQ(sent->data, std::vector<BYTE>(payload, payload + 4));
    const auto answer = Decode(log[1].bytes);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->da, 0x82);
    EXPECT_EQ(answer->sa, 0x85);
    EXPECT_EQ(answer->fc, 0x08); // response frame of a slave with data low
    EXPECT_EQ(answer->dsap, std::optional<BYTE>(62));
    EXPECT_EQ(answer->ssap, std::optional<BYTE>(60));
}

class PciCardPowerTest : public PciCardTest
{
protected:
    void PowerDownAndUp(bool cardBus, POWER_STATE_TYPE type);
    NTSTATUS Power(UCHAR minor, POWER_STATE_TYPE type, ULONG state)
    {
        return KhSendPowerRequest(m_pdo, minor, type, state);
    }
};

TEST_F(PciCardPowerTest, APowerDownAndUpRestoresTheCardMemoryAndTheUserKeepsItsHandle)
{
    PowerDownAndUp(false, DevicePowerState);
}
TEST_F(PciCardPowerTest, TheCardBusCardComesBackTheSameWay)
{
    PowerDownAndUp(true, DevicePowerState);
}
// A system going to sleep asks for the device's power-down, and for its power-up on waking.
TEST_F(PciCardPowerTest, TheSystemsSleepTakesTheCardDownAndItsWakingBringsItBack)
{
    PowerDownAndUp(false, SystemPowerState);
}

TEST_F(PciCardPowerTest, AnOpenCardRefusesToLeaveTheWorkingState)
{
    Bring();
    Open();
    EXPECT_EQ(Power(IRP_MN_QUERY_POWER, DevicePowerState, PowerDeviceD3), STATUS_POWER_STATE_INVALID);
    EXPECT_EQ(Power(IRP_MN_QUERY_POWER, DevicePowerState, PowerDeviceD0), STATUS_SUCCESS);
    EXPECT_EQ(Power(IRP_MN_QUERY_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_POWER_STATE_INVALID);
}

void PciCardPowerTest::PowerDownAndUp(bool cardBus, POWER_STATE_TYPE type)
{
    Bring(cardBus);
    const ULONG handle = Open();
    ASSERT_EQ(Device()->l2_online_status, 1u);
    m_card->Memory()[0x30000] = 0x5A;
    const ULONG down = type == SystemPowerState ? PowerSystemSleeping3 : PowerDeviceD3;
    ASSERT_EQ(Power(IRP_MN_SET_POWER, type, down), STATUS_SUCCESS);
    // Stopped for the power-down (912) with the memory saved; the card forgets it.
    EXPECT_EQ(Device()->l2_error_status, 0x390u);
    EXPECT_FALSE(m_card->Online());
    EXPECT_EQ(m_pldi->currentDeviceState, 4u);
    EXPECT_EQ(KhReportedPowerState(m_device, DevicePowerState), PowerDeviceD3);
    m_card->Memory()[0x30000] = 0;

    const ULONG up = type == SystemPowerState ? PowerSystemWorking : PowerDeviceD0;
    ASSERT_EQ(Power(IRP_MN_SET_POWER, type, up), STATUS_SUCCESS);
    ASSERT_TRUE(WaitFor([&] { return Device()->l2_online_status == 1; }));
    EXPECT_EQ(m_pldi->currentDeviceState, 1u);
    EXPECT_EQ(KhReportedPowerState(m_device, DevicePowerState), PowerDeviceD0);
    EXPECT_EQ(m_card->Memory()[0x30000], 0x5A);
    EXPECT_TRUE(m_card->Online());

    ArenaBlock apb(APB_SIZE);
    ArenaBlock response(244);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 244);
    Control control;
    Request(control, handle, apb.address());
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    EXPECT_EQ(control.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
}

TEST_F(PciCardTest, ServicesOnTheBusAnswerWithTheirFrameAndStatus)
{
    Bring();
    const ULONG handle = Open();
    struct Case
    {
        const char* what;
        BYTE opcode;
        BYTE station;
        BYTE fc;
        BYTE length;
        BYTE status;
        std::size_t telegrams;
        BYTE confirm;
    };
    const Case cases[] = {
        {"status of a slave", L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0x00, 2, L2_MAC_CONFIRM_LOW},
        {"status of nobody", L2_MAC_REQUEST_LOW, 40, L2_FDL_STATUS, 0, 0x9F, 1, L2_MAC_CONFIRM_LOW},
        {"send without acknowledge", L2_MAC_REQUEST_HIGH, 5, 6, 2, 0x00, 1, L2_MAC_CONFIRM_HIGH},
        {"send with acknowledge", L2_MAC_REQUEST_HIGH, 5, 5, 2, 0x00, 2, L2_MAC_CONFIRM_HIGH},
        {"request on a master without reply", L2_MAC_REQUEST_LOW, 12, L2_SRD_LOW, 1, 0x09, 2, L2_MAC_CONFIRM_LOW},
    };
    ArenaBlock apb(APB_SIZE);
    ArenaBlock request(8);
    ArenaBlock response(32);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FillSrd(apb.get(), c.opcode, c.station, c.fc, request.address(), c.length, response.address(), 32);
        m_bus->ClearLog();
        Control control;
        Request(control, handle, apb.address());
        ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(apb.get()[APB_OPCODE], c.confirm);
        EXPECT_EQ(apb.get()[APB_RSP_ST], c.status);
        const auto log = m_bus->Log();
        ASSERT_EQ(log.size(), c.telegrams);
        const auto sent = Decode(log[0].bytes);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->fc & 0x0F, c.fc);
        EXPECT_EQ(sent->da & 0x7F, c.station);
    }
}

TEST_F(PciCardTest, ACardThatStopsAnsweringIsFoundBySupervisionAndItsRequestsFailCleanly)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u);
    KhManualClock clock;
    const USHORT period = Locked([](L2Device* d) { return d->amp.params.inRing; });
    ASSERT_GT(period, 0);
    // One in-ring check period while the card still answers changes nothing: its frame goes out
    // and comes back.
    ASSERT_TRUE(WaitFor([&] { return Locked([](L2Device* d) { return d->amp.cyclicState == 2; }); }));
    clock.Advance(period * 10 + 20);
    WaitSupervisionIdle();
    EXPECT_EQ(Device()->l2_online_status, 1u);

    m_card->StopAnswering();
    ArenaBlock apb(APB_SIZE);
    ArenaBlock response(32);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 32);
    Control held;
    Request(held, handle, apb.address());
    ASSERT_EQ(held.called, STATUS_PENDING);

    // The chip raises no interrupt for the period's event of the in-ring check: at the end of
    // the next period the card is given up and the held request returns with the stop status.
    ASSERT_TRUE(StepUntil([&] { clock.Advance(period * 10 + 20); }, [&] { return held.Finished(); }, 200));
    EXPECT_EQ(held.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(Get32(held.buffer, 12), 0u);
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x9F);
    EXPECT_EQ(Get16(apb.get(), APB_USR), 0x1234);
    EXPECT_EQ(Device()->l2_online_status, 9u);
    EXPECT_EQ(Locked([](L2Device* d) { return d->l2_error_status; }), L2_ERR_CARD);

    // Later requests are refused the same way, and a further open names the card failure.
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 32);
    Control later;
    Request(later, handle, apb.address());
    // A reply that arrives while a callback run is in progress waits for the 5 ms timer.
    ASSERT_TRUE(StepUntil([&] { clock.Advance(5); }, [&] { return later.Finished(); }, 20));
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x9F);
    EXPECT_EQ(Open(), L2_ERR_CARD);
}

TEST_F(PciCardTest, WithSendConfigTheStationReportIsTheCyclicFrameOfEveryReportPeriod)
{
    WriteLogicalDevice("PCIBUS", {{"send_config", "yes"}, {"cs_ctrl_in_ring", "100"}, {"time_report_send", "400"}});
    Bring();
    Open();
    KhManualClock clock;
    // The report is the second entry of the machine's ring of cyclic frames; a report period
    // is four in-ring check periods.
    ASSERT_EQ(Locked([](L2Device* d) { return d->amp.params.inRing; }), 100);
    EXPECT_EQ(Locked([](L2Device* d) { return d->amp.periodDivisor; }), 4);
    EXPECT_EQ(Locked([](L2Device* d) { return d->amp.entries[1].next; }), 0) << "entry 1 in the ring";
    EXPECT_EQ(Locked([](L2Device* d) { return d->amp.entries[0].next; }), 1);
    auto broadcasts = [&]
    {
        std::vector<Telegram> found;
        for (const auto& telegram : m_bus->Log())
        {
            const auto frame = Decode(telegram.bytes);
            EXPECT_TRUE(frame.has_value());
            if (telegram.fromCard && frame.has_value() && frame->da == (127 | 0x80))
                found.push_back(*frame);
        }
        return found;
    };
    // The probe came back: the in-ring check sent its first frame, entry 0's to the own address.
    WaitSupervisionIdle();
    // A period that ran out before the clock was stopped (on a busy machine) has moved the ring
    // on: whole periods bring it round to one period after the probe, where the table starts.
    const auto periodCount = [&] { return Locked([](L2Device* d) { return d->amp.periodCount; }); };
    for (int step = 0; step < 4 && periodCount() != 1; ++step)
    {
        clock.Advance(100 * 10 + 20);
        WaitSupervisionIdle();
    }
    ASSERT_EQ(periodCount(), 1);
    const std::size_t earlier = broadcasts().size(); // sent in those periods (none, mostly)
    // Period by period: every fourth frame of the ring is the report, to all stations.
    std::vector<std::size_t> counts;
    for (int step = 1; step <= 8; ++step)
    {
        const USHORT expected = static_cast<USHORT>((step + 1) % 4);
        clock.Advance(100 * 10 + 20);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                return Locked(
                    [&](L2Device* d)
                    { return d->amp.cyclicEvent == 0 && d->amp.periodCount == expected && d->amp.frameCompleted; });
            }))
            << step;
        counts.push_back(broadcasts().size() - earlier);
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(Device()->l2_online_status, 1u);

    auto big16 = [](const std::vector<BYTE>& d, std::size_t at) { return static_cast<USHORT>(d[at] << 8 | d[at + 1]); };
    const std::vector<Telegram> all = broadcasts();
    const std::vector<Telegram> reports(all.begin() + static_cast<std::ptrdiff_t>(earlier), all.end());
    ASSERT_EQ(reports.size(), 2u);
    for (const Telegram& frame : reports)
    {
        EXPECT_EQ(frame.sa, 2 | 0x80);
        EXPECT_EQ(frame.fc & 0x4F, 0x44); // request frame, send data without acknowledge, low
        EXPECT_EQ(frame.dsap, std::optional<BYTE>(63));
        EXPECT_EQ(frame.ssap, std::optional<BYTE>(62));
        // The header and the report in the bus's byte order, as a listening station reads it.
        const std::vector<BYTE>& d = frame.data;
        // Block 1 only: without Busparam the report carries no cycle parameters (block 2).
        ASSERT_EQ(d.size(), 34u);
        EXPECT_EQ(d[0], 1);
        EXPECT_EQ(d[1], 2);
        EXPECT_EQ(big16(d, 2), 1); // format version
        EXPECT_EQ(d[4], 30);       // block 1: length and type
        EXPECT_EQ(d[5], 1);
        EXPECT_EQ(d[10], 2); // own address
        EXPECT_EQ(big16(d, 12), Device()->config.tslot);
        EXPECT_EQ(big16(d, 28), 100); // in-ring check period
        EXPECT_EQ(big16(d, 32), 400); // report cycle
    }
}

TEST_F(PciCardTest, ACyclicFrameThatDoesNotGoOutWithinItsPeriodStopsTheStationAsAShortCircuit)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u);
    KhManualClock clock;
    const USHORT period = Locked([](L2Device* d) { return d->amp.params.inRing; });
    ASSERT_GT(period, 0);
    WaitSupervisionIdle();
    // The chip takes the next cyclic frame and does not finish it (no token comes round).
    m_card->StallSends(true);
    clock.Advance(period * 10 + 20);
    ASSERT_TRUE(WaitFor([&] { return m_card->WorkingOnSend(); }));
    EXPECT_EQ(Device()->l2_online_status, 1u);
    // At the end of that period the machine reports the short circuit: the station goes off
    // the bus with reason 0x27 and the device stops, to be started again. (The stop resets
    // the card on the harness clock, so the condition does not wait for the device lock.)
    ASSERT_TRUE(
        StepUntil([&] { clock.Advance(period * 10 + 20); }, [&] { return Device()->l2_online_status == 7u; }, 200));
    EXPECT_EQ(Locked([](L2Device* d) { return d->l2_error_status; }), L2_ERR_BUS_FAULT);
    EXPECT_FALSE(Locked([](L2Device* d) { return d->amp.online; }));
}

TEST_F(PciCardTest, ACardReportingAFaultFailsTheRequestsItHolds)
{
    Bring();
    const ULONG handle = Open();
    m_card->Fail();
    ArenaBlock apb(APB_SIZE);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control control;
    Request(control, handle, apb.address());
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x9F);
    EXPECT_EQ(Locked([](L2Device* d) { return d->l2_error_status; }), L2_ERR_CARD);
}

// What a test tells the chip (stall its sends, stop answering) holds for every request sent
// after it, also when a pass of the chip over its lists was under way: the tests of a held or
// silent chip rely on it.
TEST_F(PciCardTest, TheChipsStallAndSilenceHoldForTheNextRequestWhileAPassIsUnderWay)
{
    WriteLogicalDevice("PCIBUS", {{"cs_ctrl_in_ring", "0"}});
    Bring();
    const ULONG handle = Open();
    WaitSupervisionIdle();
    ArenaBlock apb(APB_SIZE);
    ArenaBlock response(16);
    // Every pass takes its time, and one has begun when the test gives the chip its setting.
    m_card->SlowPasses(100);
    const auto startPass = [&]
    {
        const int begun = m_card->Passes();
        m_card->StallSends(false); // wakes the chip and changes nothing
        ASSERT_TRUE(WaitFor([&] { return m_card->Passes() > begun; }));
    };

    startPass();
    m_card->StallSends(true);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    Control stalled;
    Request(stalled, handle, apb.address());
    ASSERT_TRUE(WaitFor([&] { return m_card->WorkingOnSend() || stalled.Finished(); }));
    EXPECT_TRUE(m_card->WorkingOnSend());
    EXPECT_FALSE(stalled.Finished());
    m_card->StallSends(false);
    ASSERT_TRUE(WaitFor([&] { return stalled.Finished(); }));
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);

    startPass();
    m_card->StopAnswering();
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    Control silenced;
    Request(silenced, handle, apb.address());
    // Every pass the request woke is over, and none sent it.
    ASSERT_TRUE(WaitFor([&] { return m_card->Resting(); }));
    m_bus->WithStation(5, [](buscard::FdlStation& s) { EXPECT_EQ(s.received.size(), 1u); });
    EXPECT_FALSE(silenced.Finished());
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    ASSERT_TRUE(WaitFor([&] { return silenced.Finished(); }));
    EXPECT_EQ(Get32(silenced.buffer, 12), L2_ERR_RETURNED);
}

// The memory test at the first start writes a test word at every 4062nd byte of the
// window: a cell there that does not keep it fails the start with the memory test's
// status; a broken cell between the tested ones goes unnoticed.
TEST_F(PciCardTest, TheMemoryTestFailsTheStartOnACellThatForgets)
{
    struct Case
    {
        ULONG cell;
        bool found;
    } const cases[] = {
        {0, true},
        {4062 * 17, true},
        {4062 * 64, true}, // the last tested position of the 256 KB window
        {4062 * 17 + 2, false},
    };
    for (const Case& c : cases)
    {
        Bring();
        m_card->BreakMemoryCell(c.cell);
        const ULONG handle = Open();
        const ULONG error = Locked([](L2Device* d) { return d->l2_error_status; });
        if (c.found)
        {
            EXPECT_EQ(error, L2_ERR_MEMORY_TEST) << c.cell;
            EXPECT_NE(handle & 0x80000000u, 0u) << c.cell << ": the open failed";
        }
        else
        {
            EXPECT_NE(error, L2_ERR_MEMORY_TEST) << c.cell;
        }
        TearDown();
        m_file = nullptr;
        m_pdo = nullptr;
        m_driver = nullptr;
    }
}
} // namespace

namespace
{
using namespace pcitest;

class PciCardSearchTest : public PciCardTest
{
protected:
    // Opens on a stepped clock: the open runs on a thread of its own while the clock moves
    // in small steps, so that the card's delays and the monitor's 10 ms polls all pass.
    ULONG OpenStepped(KhManualClock& clock)
    {
        std::atomic<bool> done{false};
        ULONG handle = 0;
        std::thread opener(
            [&]
            {
                handle = Open();
                done = true;
            });
        for (int step = 0; step < 40000 && !done; ++step)
        {
            clock.Advance(5);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        opener.join();
        return handle;
    }

    // An FDL station service answered by the driver itself.
    void FdlService(ULONG handle, BYTE* apb, ULONG address, BYTE service, ULONG buffer, BYTE length, Control& control)
    {
        std::memset(apb, 0, APB_SIZE);
        apb[APB_OPCODE] = L2_FDL_REQUEST;
        apb[APB_FDL_SVC] = service;
        Put32(apb, APB_FDL_BUF, buffer);
        apb[APB_FDL_LEN] = length;
        Request(control, handle, address);
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
    }
};

TEST_F(PciCardSearchTest, TheBaudRateSearchFindsTheBusAtEachRateAndReportsIt)
{
    struct Case
    {
        USHORT code;
        USHORT divisor;
    };
    const Case cases[] = {{11, 0}, {10, 1}, {8, 3}, {7, 7}, {4, 23}, {3, 63}, {2, 127}, {12, 263}, {1, 624}, {0, 1249}};
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "search_baud"}, {"baudrate", "3"}});
    Bring();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        m_bus->SetBitRate(24000000u / (2u * (c.divisor + 1u)));
        std::optional<KhManualClock> clock;
        clock.emplace();
        const ULONG handle = OpenStepped(*clock);
        ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
        EXPECT_EQ(Device()->l2_online_status, 8u);
        EXPECT_EQ(Locked([](L2Device* d) { return d->config.baudrate; }), c.code);
        EXPECT_FALSE(m_card->Online()); // the bus is not run after a search for the rate only

        ArenaBlock apb(APB_SIZE);
        ArenaBlock report(60);
        Control control;
        FdlService(handle, apb.get(), apb.address(), L2_FDL_REPORT, report.address(), 60, control);
        EXPECT_EQ(Get32(control.buffer, 12), 1u); // confirmed at once
        EXPECT_EQ(apb.get()[APB_OPCODE], L2_FDL_CONFIRM);
        EXPECT_EQ(apb.get()[APB_FDL_ST], 41); // the search result only
        EXPECT_EQ(report.get()[9], c.code);
        EXPECT_EQ(report.get()[8], 2); // own address
        // A block that is not the report is refused while only the configuration was read.
        FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
        Control refused;
        Request(refused, handle, apb.address());
        ASSERT_TRUE(WaitFor([&] { return refused.Finished(); }));
        EXPECT_EQ(apb.get()[APB_RSP_ST], 0x0B);

        BYTE close[8] = {};
        Put16(close, 0, static_cast<USHORT>(handle));
        clock.reset();
        EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
        EXPECT_EQ(Get32(close, 4), 0u);
        EXPECT_EQ(Device()->l2_online_status, 0u);
    }
}

TEST_F(PciCardSearchTest, ASearchAtTheConfiguredRateGoesOnlineAndNamesTheStationHeard)
{
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "yes"}, {"baudrate", "3"}, {"ts_adr", "2"}});
    Bring();
    std::optional<KhManualClock> clock;
    clock.emplace();
    TraceCapture trace;
    const ULONG handle = OpenStepped(*clock);
    clock.reset();
    // The station search polls 50 times at this rate (19 polls were the rate search's count).
    EXPECT_TRUE(trace.Has("hw_mon_poll():status = 4, count =   50")) << trace.Lines().substr(0, 3000);
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    EXPECT_EQ(Device()->l2_online_status, 1u);
    EXPECT_TRUE(m_card->Online());
    // One listen phase finds the rate, a second one names a station before going online.
    EXPECT_EQ(m_card->ListenPhases(), 2);

    ArenaBlock apb(APB_SIZE);
    Control control;
    FdlService(handle, apb.get(), apb.address(), L2_FDL_READ_SEARCH, 0, 0, control);
    EXPECT_EQ(Get32(control.buffer, 12), 0u); // came back through the callback queue
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_FDL_INDICATION);
    EXPECT_EQ(apb.get()[APB_FDL_ST], 0);
    EXPECT_EQ(apb.get()[APB_PEER_ADR], 12);
    EXPECT_EQ(apb.get()[APB_OWN_ADR], 2);
    EXPECT_EQ(apb.get()[APB_PEER_TYPE], 0x30);
}

// A listen phase that the machine cannot start ends the first start with the machine error,
// at once: the search does not run down its counts on a card that does not listen.
TEST_F(PciCardSearchTest, AListenThatCannotStartFailsTheStartWithTheMachineError)
{
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "yes"}, {"baudrate", "3"}});
    Bring();
    // The machine is taken out of service (no instance is open yet): its instance can no
    // longer open for the listen.
    amp_mgmt_record exit;
    exit.code = AMP_EXIT;
    amp_mgmt_request(&exit);
    ASSERT_EQ(exit.result, 0);
    TraceCapture trace;
    std::optional<KhManualClock> clock;
    clock.emplace();
    const ULONG result = OpenStepped(*clock);
    clock.reset();
    EXPECT_EQ(result, L2_ERR_MACHINE) << std::hex << result;
    EXPECT_TRUE(trace.Has("error_handler():type 0x8000031c"));
    EXPECT_TRUE(trace.Has("drv_stop():l2_error_status 8000031c"));
    EXPECT_FALSE(trace.Has("hw_mon_poll():status = 1")); // no search was run
    EXPECT_EQ(m_card->ListenPhases(), 0);
    amp_mgmt_record init;
    init.code = AMP_INIT;
    init.pointer1 = exit.pointer1;
    init.count = exit.count;
    amp_mgmt_request(&init);
}

// A machine that aborts the start of its instance is the device's fatal error.
TEST_F(PciCardTest, AMachineThatAbortsItsStartIsTheDevicesFatalError)
{
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "no"}});
    Bring();
    amp_mgmt_record exit;
    exit.code = AMP_EXIT;
    amp_mgmt_request(&exit);
    ASSERT_EQ(exit.result, 0);
    TraceCapture trace;
    const ULONG result = Open();
    EXPECT_EQ(result, L2_ERR_MACHINE_START) << std::hex << result;
    EXPECT_TRUE(trace.Has("device_start():machine error 65"));
    EXPECT_TRUE(trace.Has("error_handler():type 0x8000031c")) << trace.Lines().substr(0, 3000);
    amp_mgmt_record init;
    init.code = AMP_INIT;
    init.pointer1 = exit.pointer1;
    init.count = exit.count;
    amp_mgmt_request(&init);
}

TEST_F(PciCardSearchTest, NoStationAtAnyRateGivesUpTheStart)
{
    m_bus = std::make_unique<buscard::CFdlBus>(187500); // an empty bus
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "search_baud"}});
    Bring();
    std::optional<KhManualClock> clock;
    clock.emplace();
    std::atomic<bool> done{false};
    ULONG result = 0;
    std::thread opener(
        [&]
        {
            result = Open(); // a synchronous open waits while the search starts over
            done = true;
        });
    // Every rate is tried once and nothing is heard: the start gives up as alone on the bus.
    for (int step = 0; step < 20000 && !done; ++step)
    {
        clock->Advance(5);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    opener.join();
    EXPECT_EQ(result, L2_ERR_ALONE);
}
} // namespace

namespace
{
using namespace pcitest;

// A bus parameter frame as a station broadcasts it (big-endian fields): format version 1, a
// block of type 1 with the bus parameters.
std::vector<BYTE> BusParameterFrame()
{
    return {0x11, 0x22, 0x00, 0x01,              // header, version 1
            30,   1,    0x00, 0x01,              // block: length, type, version
            0x05, 0x06, 0x00, 0x00,              // station values, unused
            0x01, 0x2C, 0x00, 0x3C, 0x00, 0xFA,  // slot 300, bounds 60 and 250
            0x00, 0x01, 0x00, 0x00, 0x27, 0x10,  // quiet 0, setup 1, target rotation 10000
            10,   30,   1,    2,                 // gap, highest address, retries, ring value
            0x00, 0x64, 0x00, 0xC8, 0x01, 0x90}; // in ring, out of ring, report period
}

TEST_F(PciCardSearchTest, TheBusParametersAreTakenFromAFrameHeardInAListenPhase)
{
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "get_config"}, {"baudrate", "3"}, {"ts_adr", "2"}});
    Bring();
    KhManualClock clock;
    std::atomic<bool> done{false};
    ULONG handle = 0;
    std::thread opener(
        [&]
        {
            handle = Open();
            done = true;
        });
    bool heard = false;
    for (int step = 0; step < 40000 && !done; ++step)
    {
        clock.Advance(5);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (!heard && Device()->hwMonitorState == 3)
            heard = m_card->HearFrame(12, 62, 63, BusParameterFrame());
    }
    opener.join();
    ASSERT_TRUE(heard);
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    EXPECT_EQ(Device()->l2_online_status, 8u) << "only listened";
    const BusConfig config = Locked([](L2Device* d) { return d->config; });
    EXPECT_EQ(config.tslot, 300);
    EXPECT_EQ(config.tid1, 60);
    EXPECT_EQ(config.tid2, 250);
    EXPECT_EQ(config.trdy, 59);
    EXPECT_EQ(config.ttr, 39u);
    EXPECT_EQ(config.highest_adr, 30);
    EXPECT_EQ(config.cs_ctrl_in_ring, 100);

    // The report from the bus is served in this state, as it came.
    ArenaBlock apb(APB_SIZE);
    ArenaBlock buffer(64);
    Control report;
    FdlService(handle, apb.get(), apb.address(), L2_FDL_REPORT, buffer.address(), 60, report);
    EXPECT_EQ(apb.get()[APB_FDL_ST], 0) << "report state 2: from the bus";
    EXPECT_EQ(apb.get()[APB_FDL_LEN], 60);
    EXPECT_EQ(buffer.get()[0], 0x11);
    EXPECT_EQ(Get16(buffer.get(), 10), 300);
    EXPECT_EQ(Get32(buffer.get(), 18), 10000u);
    EXPECT_EQ(buffer.get()[23], 30);
}

TEST_F(PciCardSearchTest, TheOwnAddressCheckLetsAFreeAddressOnlineAndRefusesATakenOne)
{
    WriteLogicalDevice(
        "PCIBUS",
        {{"soft_entry", "yes"}, {"check_own_addr", "yes"}, {"baudrate", "3"}, {"ts_adr", "2"}, {"start_timeout", "1"}});
    Bring();
    {
        KhManualClock clock;
        const ULONG handle = OpenStepped(clock);
        ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    }
    EXPECT_EQ(Device()->l2_online_status, 1u);
    // The rate, the check's two phases and the station search each listened.
    EXPECT_EQ(m_card->ListenPhases(), 3);
}

TEST_F(PciCardSearchTest, AStationThatUsesTheOwnAddressFailsTheStart)
{
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "yes"},
                                  {"check_own_addr", "yes"},
                                  {"baudrate", "3"},
                                  {"ts_adr", "12"},
                                  {"highest_adr", "15"},
                                  {"start_timeout", "1"}});
    Bring();
    KhManualClock clock;
    const ULONG result = OpenStepped(clock);
    EXPECT_EQ(result, 0x80000315u) << std::hex << result;
}

TEST_F(PciCardSearchTest, StationServicesAnsweredByTheDriverItself)
{
    // A passive station: its bus parameters are not held to the ring's bounds.
    WriteLogicalDevice("PCIBUS",
                       {{"tid1", "36"}, {"tqui", "3"}, {"trdy", "21"}, {"ttr", "300"}, {"act_station", "no"}});
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u);
    ArenaBlock apb(APB_SIZE);
    ArenaBlock buffer(64);

    Control busparam;
    FdlService(handle, apb.get(), apb.address(), L2_FDL_READ_BUSPAR, buffer.address(), 31, busparam);
    EXPECT_EQ(Get32(busparam.buffer, 12), 1u);
    EXPECT_EQ(apb.get()[APB_FDL_ST], 0);
    EXPECT_EQ(buffer.get()[0], 15);                  // highest station address
    EXPECT_EQ(buffer.get()[1], 2);                   // own address
    EXPECT_EQ(Get16(buffer.get(), 16), 0);           // (36 - 3 - 35) / 2 is negative
    EXPECT_EQ(Get16(buffer.get(), 18), 21);          // trdy
    EXPECT_EQ(Get32(buffer.get(), 22), 300u * 256u); // in bit times

    Control shortBuffer;
    FdlService(handle, apb.get(), apb.address(), L2_FDL_READ_BUSPAR, buffer.address(), 30, shortBuffer);
    EXPECT_EQ(apb.get()[APB_FDL_ST], 11);

    Control report;
    FdlService(handle, apb.get(), apb.address(), L2_FDL_REPORT, buffer.address(), 59, report);
    EXPECT_EQ(apb.get()[APB_FDL_ST], 11);
    EXPECT_EQ(apb.get()[APB_FDL_LEN], 0);

    // On a device that is online the wait for the end of the start-up ends at once, through
    // the callback queue.
    Control await;
    FdlService(handle, apb.get(), apb.address(), L2_FDL_AWAIT_STATE, 0, 0, await);
    EXPECT_EQ(await.called, STATUS_PENDING);
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_FDL_INDICATION);
    EXPECT_EQ(apb.get()[APB_FDL_ST], 0);
    EXPECT_EQ(Get32(apb.get(), APB_FDL_BUF), 0u);

    Control withdraw;
    FdlService(handle, apb.get(), apb.address(), L2_FDL_WITHDRAW_STATE, 0, 0, withdraw);
    EXPECT_EQ(apb.get()[APB_FDL_ST], 47); // nothing to withdraw
}

TEST_F(PciCardSearchTest, WithdrawingTheWaitForTheStartHandsBackEveryWaitingBlock)
{
    m_bus = std::make_unique<buscard::CFdlBus>(187500); // nothing to hear: the start goes on
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "search_baud"}});
    Bring();
    std::optional<KhManualClock> clock;
    clock.emplace();
    std::atomic<bool> done{false};
    ULONG handle = 0;
    std::thread opener(
        [&]
        {
            handle = Open("PCIBUS", IOCTL_L2_OPEN_ASYNC);
            done = true;
        });
    for (int step = 0; step < 2000 && !done; ++step)
    {
        clock->Advance(1);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    opener.join();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    EXPECT_EQ(Device()->l2_online_status, 2u); // the asynchronous open does not wait for the start

    ArenaBlock first(APB_SIZE);
    ArenaBlock second(APB_SIZE);
    ArenaBlock withdraw(APB_SIZE);
    Control waitFirst;
    Control waitSecond;
    for (auto [block, control] : {std::pair{&first, &waitFirst}, std::pair{&second, &waitSecond}})
    {
        std::memset(block->get(), 0, APB_SIZE);
        block->get()[APB_OPCODE] = L2_FDL_REQUEST;
        block->get()[APB_FDL_SVC] = L2_FDL_AWAIT_STATE;
        Request(*control, handle, block->address());
        EXPECT_EQ(control->called, STATUS_PENDING);
    }
    std::memset(withdraw.get(), 0, APB_SIZE);
    withdraw.get()[APB_OPCODE] = L2_FDL_REQUEST;
    withdraw.get()[APB_FDL_SVC] = L2_FDL_WITHDRAW_STATE;
    Control control;
    Request(control, handle, withdraw.address());
    for (int i = 0; i < 200 && !(control.Finished() && waitFirst.Finished() && waitSecond.Finished()); ++i)
    {
        clock->Advance(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(control.Finished() && waitFirst.Finished() && waitSecond.Finished());
    EXPECT_EQ(withdraw.get()[APB_OPCODE], L2_FDL_CONFIRM);
    EXPECT_EQ(withdraw.get()[APB_FDL_ST], 0);
    for (ArenaBlock* block : {&first, &second})
    {
        EXPECT_EQ(block->get()[APB_OPCODE], L2_FDL_CONFIRM);
        EXPECT_EQ(block->get()[APB_FDL_ST], 46);
    }

    // A waiting block whose request is cancelled comes back at once, cancelled.
    std::memset(first.get(), 0, APB_SIZE);
    first.get()[APB_OPCODE] = L2_FDL_REQUEST;
    first.get()[APB_FDL_SVC] = L2_FDL_AWAIT_STATE;
    Put16(first.get(), APB_USR, 0x4321);
    Control cancelled;
    Request(cancelled, handle, first.address());
    ASSERT_EQ(cancelled.called, STATUS_PENDING);
    IoCancelIrp(cancelled.irp);
    ASSERT_TRUE(WaitFor([&] { return cancelled.Finished(); }));
    EXPECT_EQ(cancelled.status.Status, STATUS_CANCELLED);
    EXPECT_EQ(first.get()[APB_OPCODE], L2_FDL_INDICATION);
    EXPECT_EQ(first.get()[APB_FDL_ST], 0x12);
    EXPECT_EQ(Get16(first.get(), APB_USR), 0x4321);
    clock.reset();
}
} // namespace

namespace
{
using namespace pcitest;

class PciCardFmaTest : public PciCardTest
{
protected:
    // A management request on the channel; its st.
    BYTE Fma(ULONG handle, BYTE svc, BYTE sap, std::initializer_list<BYTE> bytes16to19 = {}, BYTE st = 0)
    {
        std::memset(m_apb.get(), 0, APB_SIZE);
        m_apb.get()[APB_OPCODE] = L2_FMA_REQUEST;
        m_apb.get()[APB_SVC] = svc;
        m_apb.get()[APB_ST] = st;
        m_apb.get()[APB_FMA_LEN] = 2;
        m_apb.get()[APB_SAP] = sap;
        ULONG at = 16;
        for (BYTE b : bytes16to19)
            m_apb.get()[at++] = b;
        Control control;
        Request(control, handle, m_apb.address());
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(Get32(control.buffer, 12), 1u);
        EXPECT_EQ(m_apb.get()[APB_OPCODE], L2_FMA_CONFIRM);
        return m_apb.get()[APB_ST];
    }
    // Starts a hold of the chip's request processing (service 15) in a block of its own.
    void StartHold(ULONG handle, Control& control, ArenaBlock& block)
    {
        std::memset(block.get(), 0, APB_SIZE);
        block.get()[APB_OPCODE] = L2_FMA_REQUEST;
        block.get()[APB_SVC] = 15;
        Put16(block.get(), APB_USR, 0x0515);
        Request(control, handle, block.address());
    }
    // The chip's SAP table entry of a SAP (the default SAP has index 0, SAP k index k + 1).
    const BYTE* MachineEntry(BYTE sap) const { return m_card->Memory() + 112 + 12 * (((sap + 1) & 0xFF) + 1); }
    ArenaBlock m_apb{APB_SIZE};
};

TEST_F(PciCardFmaTest, SapsAreActivatedModifiedAndDeactivatedInTheMachinesTable)
{
    Bring();
    TraceCapture trace;
    const ULONG handle = Open();
    const ULONG other = Open();
    // The machine takes its timers through the interface, each step traced.
    EXPECT_TRUE(trace.Has("amp_alloc_timer():device  0x"));
    // bytes 16-19: minimum length, address filter, state, service (3 = send data with acknowledge)
    EXPECT_EQ(Fma(handle, 0, 60, {8, 127, 0x00, 3}), 0);
    EXPECT_EQ(MachineEntry(60)[8], 8);
    EXPECT_EQ(MachineEntry(60)[9], 127);
    EXPECT_EQ(MachineEntry(60)[10], 0x00);
    EXPECT_EQ(MachineEntry(60)[11], 5);                   // the chip's code of the service
    EXPECT_EQ(Fma(other, 0, 60, {8, 127, 0x00, 3}), 6);   // taken by another channel
    EXPECT_EQ(Fma(handle, 0, 64, {8, 127, 0x00, 3}), 11); // above max_sapid
    EXPECT_EQ(Fma(handle, 0, 61, {8, 127, 0x00, 16}), 11);
    EXPECT_EQ(Fma(handle, 0, 255, {8, 127, 0x00, 3}), 11); // the default SAP's state must be 0xFF
    EXPECT_EQ(Fma(handle, 0, 255, {8, 127, 0xFF, 3}), 0);
    EXPECT_EQ(MachineEntry(255)[10], 0xFF);

    EXPECT_EQ(Fma(handle, 2, 60, {0, 9, 0, 0}, 0x20), 0); // the filter only
    EXPECT_EQ(MachineEntry(60)[9], 9);
    EXPECT_EQ(Fma(handle, 2, 60, {0, 9, 0, 0}, 0x00), 11); // a mask naming nothing
    EXPECT_EQ(Fma(other, 2, 60, {0, 9, 0, 0}, 0x20), 6);   // not this channel's SAP

    // A local SAP the channel has not activated is refused for its resources.
    std::memset(m_apb.get(), 0, APB_SIZE);
    m_apb.get()[APB_OPCODE] = L2_FLC_REQUEST;
    m_apb.get()[APB_LSAP] = 61;
    Control flc;
    Request(flc, handle, m_apb.address());
    ASSERT_TRUE(WaitFor([&] { return flc.Finished(); }));
    EXPECT_EQ(m_apb.get()[APB_OPCODE], L2_FLC_CONFIRM);
    EXPECT_EQ(m_apb.get()[APB_RSP_ST], 6);

    EXPECT_EQ(Fma(handle, 1, 60), 0);
    EXPECT_EQ(MachineEntry(60)[10], 0xFE);
    EXPECT_EQ(Fma(handle, 1, 60), 6);
    EXPECT_TRUE(trace.Has("sap_activate():SAP nr. 0x3c"));
    EXPECT_TRUE(trace.Has("sap_deactivate():SAP nr. 0x3c"));
    // The closing channel's SAPs leave the machine.
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    EXPECT_EQ(MachineEntry(255)[10], 0xFE);
    EXPECT_EQ(Fma(other, 0, 255, {8, 127, 0xFF, 3}), 0);
}

TEST_F(PciCardFmaTest, TheWatchdogReadsSetsAndSwitchesOff)
{
    Bring();
    const ULONG handle = Open();
    auto watchdog = [&](USHORT value)
    {
        std::memset(m_apb.get(), 0, APB_SIZE);
        m_apb.get()[APB_OPCODE] = L2_FMA_REQUEST;
        m_apb.get()[APB_SVC] = 22;
        Put16(m_apb.get(), 16, value);
        Control control;
        Request(control, handle, m_apb.address());
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(m_apb.get()[APB_ST], 0);
        return Get16(m_apb.get(), 18);
    };
    EXPECT_EQ(watchdog(0xFFFF), 0xFFFE); // off after open; reading changes nothing
    EXPECT_EQ(watchdog(100), 0xFFFE);
    EXPECT_EQ(watchdog(0xFFFF), 100);
    EXPECT_EQ(watchdog(0xFFFE), 100); // switched off
    EXPECT_EQ(watchdog(0xFFFF), 0xFFFE);
    EXPECT_EQ(Fma(handle, 8, 0), 0);
    EXPECT_EQ(Fma(handle, 9, 0), 0);
    EXPECT_EQ(Fma(handle, L2_LAS_READ, 0), 11); // a buffer shorter than the list

    // The machine's other services on this station (active, not on a DP subnet).
    struct Case
    {
        BYTE svc;
        BYTE sap;
        std::initializer_list<BYTE> bytes;
        BYTE st;
    };
    const Case cases[] = {
        {4, 57, {}, 6},       // per-station tables do not exist
        {5, 10, {}, 11},      // nor for another SAP
        {17, 0, {}, 11},      // status bit 14 reporting: DP bus mode only
        {19, 0, {}, 11},      // poll blocks: likewise
        {23, 0, {10, 0}, 11}, // a response bound of 10 is too small
        {23, 0, {100, 0}, 6}, // only a passive station takes one
        {16, 0, {}, 6},       // nothing is held to be released
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fma(handle, c.svc, c.sap, c.bytes), c.st) << int(c.svc);
}

TEST_F(PciCardFmaTest, AHeldChipKeepsTheRequestsInItsListsUntilItIsReleased)
{
    Bring();
    const ULONG handle = Open();
    KhManualClock clock;
    const USHORT period = Locked([](L2Device* d) { return d->amp.params.inRing; });
    ASSERT_GT(period, 0);
    // An idle chip holds at once; the confirmation comes back through the completion path.
    WaitSupervisionIdle();
    ArenaBlock hold(APB_SIZE);
    Control holding;
    StartHold(handle, holding, hold);
    ASSERT_TRUE(WaitFor([&] { return holding.Finished(); }));
    EXPECT_EQ(Get32(holding.buffer, 12), 0u);
    EXPECT_EQ(hold.get()[APB_OPCODE], L2_FMA_CONFIRM);
    EXPECT_EQ(hold.get()[APB_ST], 0);
    EXPECT_EQ(Get16(hold.get(), APB_USR), 0x0515);
    EXPECT_EQ(Fma(handle, 15, 0), 6); // already held

    ArenaBlock apb(APB_SIZE);
    ArenaBlock request(4);
    ArenaBlock response(16);
    std::memcpy(request.get(), "\x01\x02\x03\x04", 4);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, request.address(), 4, response.address(), 16);
    Control control;
    Request(control, handle, apb.address());
    ASSERT_EQ(control.called, STATUS_PENDING);
    // In-ring check periods pass while the chip is held: it sends no cyclic frame, and the
    // station is not taken off the bus.
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(period * 10 + 20);
        // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
        // come, and a busy machine can only hide a fault here, never fail a sound program.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_FALSE(control.Finished());
    EXPECT_EQ(Device()->l2_online_status, 1u);
    m_bus->WithStation(5, [](buscard::FdlStation& s) { EXPECT_TRUE(s.received.empty()); });

    EXPECT_EQ(Fma(handle, 16, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x08);
    m_bus->WithStation(5, [](buscard::FdlStation& s) { EXPECT_EQ(s.received.size(), 1u); });
    EXPECT_EQ(Fma(handle, 16, 0), 6); // released already
    // Released, the cyclic frames go out again.
    clock.Advance(period * 10 + 20);
    WaitSupervisionIdle();
    EXPECT_EQ(Device()->l2_online_status, 1u);
}

TEST_F(PciCardFmaTest, AHoldWaitsUntilTheChipHasFinishedTheRequestItWorksOn)
{
    Bring();
    const ULONG handle = Open();
    KhManualClock clock;
    ArenaBlock first(APB_SIZE);
    ArenaBlock second(APB_SIZE);
    ArenaBlock response(16);
    ArenaBlock response2(16);
    FillSrd(first.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    FillSrd(second.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response2.address(), 16);
    WaitSupervisionIdle();
    m_card->StallSends(true);
    Control working;
    Request(working, handle, first.address());
    ASSERT_EQ(working.called, STATUS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return m_card->WorkingOnSend(); }));

    ArenaBlock hold(APB_SIZE);
    Control holding;
    StartHold(handle, holding, hold);
    ASSERT_EQ(holding.called, STATUS_PENDING);
    EXPECT_TRUE(m_card->HoldRequested());
    Control later;
    Request(later, handle, second.address());
    ASSERT_EQ(later.called, STATUS_PENDING);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(holding.Finished()); // the chip has not reported yet
    EXPECT_EQ(Fma(handle, 15, 0), 6); // one hold at a time
    EXPECT_EQ(Fma(handle, 16, 0), 6); // nothing is held yet to be released

    // The chip finishes the request it works on, stops and reports: the hold is established.
    m_card->StallSends(false);
    ASSERT_TRUE(WaitFor([&] { return holding.Finished(); }));
    EXPECT_TRUE(working.Finished());
    EXPECT_EQ(first.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(Get32(holding.buffer, 12), 0u);
    EXPECT_EQ(hold.get()[APB_OPCODE], L2_FMA_CONFIRM);
    EXPECT_EQ(hold.get()[APB_ST], 0);
    EXPECT_EQ(Get16(hold.get(), APB_USR), 0x0515);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(later.Finished());
    m_bus->WithStation(5, [](buscard::FdlStation& s) { EXPECT_EQ(s.received.size(), 1u); });

    EXPECT_EQ(Fma(handle, 16, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return later.Finished(); }));
    EXPECT_EQ(second.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    m_bus->WithStation(5, [](buscard::FdlStation& s) { EXPECT_EQ(s.received.size(), 2u); });
}

TEST_F(PciCardFmaTest, AHoldThatTheChipNeverReportsComesBackAfterItsBoundOrWithItsChannel)
{
    // Without the in-ring supervision, so that only the hold's own bound runs out.
    WriteLogicalDevice("PCIBUS", {{"cs_ctrl_in_ring", "0"}});
    Bring();
    const ULONG handle = Open();
    const ULONG other = Open();
    KhManualClock clock;
    ASSERT_EQ(Locked([](L2Device* d) { return d->amp.params.inRing; }), 0);
    ArenaBlock first(APB_SIZE);
    ArenaBlock second(APB_SIZE);
    ArenaBlock response(16);
    FillSrd(first.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    WaitSupervisionIdle();
    m_card->StallSends(true);
    Control working;
    Request(working, handle, first.address());
    ASSERT_TRUE(WaitFor([&] { return m_card->WorkingOnSend(); }));

    ArenaBlock hold(APB_SIZE);
    Control holding;
    StartHold(handle, holding, hold);
    ASSERT_EQ(holding.called, STATUS_PENDING);
    clock.Advance(kHoldBound * 10 - 50);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(holding.Finished());
    clock.Advance(100);
    ASSERT_TRUE(WaitFor([&] { return holding.Finished(); }));
    EXPECT_EQ(Get32(holding.buffer, 12), 0u);
    EXPECT_EQ(hold.get()[APB_OPCODE], L2_FMA_CONFIRM);
    EXPECT_EQ(hold.get()[APB_ST], 5); // still in use
    EXPECT_EQ(Get16(hold.get(), APB_USR), 0x0515);
    // The chip is asked to go on: nothing is held, and what waits is sent.
    EXPECT_FALSE(m_card->HoldRequested());
    EXPECT_EQ(Fma(handle, 16, 0), 6);
    FillSrd(second.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    Control later;
    Request(later, handle, second.address());
    m_card->StallSends(false);
    ASSERT_TRUE(WaitFor([&] { return working.Finished() && later.Finished(); }));

    // A channel that closes while its hold waits takes the hold back from the chip.
    m_card->StallSends(true);
    FillSrd(first.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    Control busy;
    Request(busy, other, first.address());
    ASSERT_TRUE(WaitFor([&] { return m_card->WorkingOnSend(); }));
    Control closing;
    StartHold(handle, closing, hold);
    ASSERT_EQ(closing.called, STATUS_PENDING);
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    ASSERT_TRUE(WaitFor([&] { return closing.Finished(); }));
    EXPECT_EQ(Get32(closing.buffer, 12), L2_ERR_RETURNED);
    EXPECT_FALSE(m_card->HoldRequested());
    EXPECT_EQ(Locked([](L2Device* d) { return d->amp.holdBlock; }), 0u);
    // A bound that runs out later finds nothing to hand back.
    clock.Advance(kHoldBound * 10 + 50);
    m_card->StallSends(false);
    ASSERT_TRUE(WaitFor([&] { return busy.Finished(); }));
    EXPECT_EQ(first.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
}

TEST_F(PciCardFmaTest, AHoldThatWaitsComesBackNotAvailableWhenTheCardFails)
{
    Bring();
    const ULONG handle = Open();
    KhManualClock clock;
    ArenaBlock first(APB_SIZE);
    ArenaBlock response(16);
    FillSrd(first.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    WaitSupervisionIdle();
    m_card->StallSends(true);
    Control working;
    Request(working, handle, first.address());
    ASSERT_TRUE(WaitFor([&] { return m_card->WorkingOnSend(); }));
    ArenaBlock hold(APB_SIZE);
    Control holding;
    StartHold(handle, holding, hold);
    ASSERT_EQ(holding.called, STATUS_PENDING);

    // The next request finds the card failed: the device stops and hands back what it holds.
    m_card->Fail();
    ArenaBlock probe(APB_SIZE);
    FillSrd(probe.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control refused;
    Request(refused, handle, probe.address());
    const auto all = [&] { return holding.Finished() && working.Finished() && refused.Finished(); };
    // Replies that become ready while a callback run is in progress wait for the 5 ms timer.
    ASSERT_TRUE(StepUntil([&] { clock.Advance(5); }, all, 20));
    EXPECT_EQ(hold.get()[APB_OPCODE], L2_FMA_CONFIRM);
    EXPECT_EQ(hold.get()[APB_ST], 6);
    EXPECT_EQ(Get16(hold.get(), APB_USR), 0x0515);
    EXPECT_EQ(first.get()[APB_RSP_ST], 0x9F);
    EXPECT_EQ(Locked([](L2Device* d) { return d->amp.holdBlock; }), 0u);
}

TEST_F(PciCardFmaTest, TheStationListAndMacEventsReachTheBlocksLentForThem)
{
    Bring();
    const ULONG handle = Open();
    // Blocks lent for the next list and the next events wait.
    ArenaBlock provide(APB_SIZE);
    ArenaBlock list(16);
    provide.get()[APB_OPCODE] = L2_FMA_REQUEST;
    provide.get()[APB_SVC] = L2_LAS_PROVIDE;
    Put32(provide.get(), APB_FMA_BUF, list.address());
    provide.get()[APB_FMA_LEN] = 16;
    Control listWait;
    Request(listWait, handle, provide.address());
    ASSERT_EQ(listWait.called, STATUS_PENDING);
    ArenaBlock events(APB_SIZE);
    ArenaBlock codes(16);
    events.get()[APB_OPCODE] = L2_FMA_REQUEST;
    events.get()[APB_SVC] = L2_EVENT_PROVIDE;
    Put32(events.get(), APB_FMA_BUF, codes.address());
    events.get()[APB_FMA_LEN] = 16;
    Control eventWait;
    Request(eventWait, handle, events.address());
    ASSERT_EQ(eventWait.called, STATUS_PENDING);
    EXPECT_EQ(Fma(handle, L2_LAS_PROVIDE, 0), 11) << "a second block while one waits";
    EXPECT_EQ(Fma(handle, L2_EVENT_WITHDRAW, 0), 0) << "hands the event block back";
    ASSERT_TRUE(WaitFor([&] { return eventWait.Finished(); }));
    EXPECT_EQ(events.get()[APB_OPCODE], L2_FMA_INDICATION);
    EXPECT_EQ(events.get()[APB_FMA_LEN], 0);
    EXPECT_EQ(Fma(handle, L2_EVENT_WITHDRAW, 0), 7) << "nothing left to withdraw";
    Control eventWait2;
    events.get()[APB_OPCODE] = L2_FMA_REQUEST;
    events.get()[APB_SVC] = L2_EVENT_PROVIDE;
    events.get()[APB_FMA_LEN] = 16;
    Request(eventWait2, handle, events.address());
    ASSERT_EQ(eventWait2.called, STATUS_PENDING);

    // The chip reports a change: the list is read through its live-list port, station 5
    // (passive) and 12 (in the ring) are present, the own station 2 is not in a ring yet.
    m_card->ReportStationListChange();
    ASSERT_TRUE(WaitFor([&] { return listWait.Finished(); }));
    EXPECT_EQ(provide.get()[APB_OPCODE], L2_FMA_INDICATION);
    EXPECT_EQ(provide.get()[APB_SVC], 40);
    EXPECT_EQ(provide.get()[APB_ST], 0);
    EXPECT_EQ(provide.get()[APB_FMA_LEN], 16);
    std::vector<BYTE> expected(16, 0);
    expected[2] = 0x08;
    expected[5] = 0x02;
    expected[12] = 0x04;
    EXPECT_EQ(std::vector<BYTE>(list.get(), list.get() + 16), expected);

    // The first read of a channel marks every present station new; the next does not.
    auto read = [&]
    {
        ArenaBlock block(APB_SIZE);
        block.get()[APB_OPCODE] = L2_FMA_REQUEST;
        block.get()[APB_SVC] = L2_LAS_READ;
        Put32(block.get(), APB_FMA_BUF, list.address());
        block.get()[APB_FMA_LEN] = 20;
        Control control;
        Request(control, handle, block.address());
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(block.get()[APB_ST], 0);
        EXPECT_EQ(block.get()[APB_TS], 2);
        EXPECT_EQ(block.get()[APB_FMA_LEN], 16);
        return std::vector<BYTE>(list.get(), list.get() + 16);
    };
    std::vector<BYTE> marked = expected;
    marked[5] = 0x0A;
    marked[12] = 0x0C;
    EXPECT_EQ(read(), marked);
    EXPECT_EQ(read(), expected);

    // A card failure is a MAC event (0x0A) for the block that waits for events.
    m_card->Fail();
    ArenaBlock srd(APB_SIZE);
    FillSrd(srd.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control failing;
    Request(failing, handle, srd.address());
    ASSERT_TRUE(WaitFor([&] { return eventWait2.Finished(); }));
    EXPECT_EQ(events.get()[APB_OPCODE], L2_FMA_INDICATION);
    EXPECT_EQ(events.get()[APB_SVC], L2_EVENT_PROVIDE);
    EXPECT_EQ(events.get()[APB_FMA_LEN], 1);
    EXPECT_EQ(codes.get()[0], 0x0A);
    ASSERT_TRUE(WaitFor([&] { return failing.Finished(); }));
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardSearchTest, OnADpSubnetTheLiveListFirstPollsTheSlavesForFiveSeconds)
{
    WriteLogicalDevice("PCIBUS", {{"subnet_typ", "dp"}});
    Bring();
    KhManualClock clock;
    const ULONG handle = OpenStepped(clock);
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    m_bus->ClearLog();
    ArenaBlock block(APB_SIZE);
    ArenaBlock list(127);
    block.get()[APB_OPCODE] = L2_FDL_REQUEST;
    block.get()[APB_FDL_SVC] = L2_FDL_LIFELIST;
    Put32(block.get(), APB_FDL_BUF, list.address());
    block.get()[APB_FDL_LEN] = 127;
    Control control;
    Request(control, handle, block.address());
    // Real time for the polls to go round, simulated time for timer 5.
    for (int step = 0; step < 6000 && !control.Finished(); ++step)
    {
        clock.Advance(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    EXPECT_EQ(block.get()[APB_FDL_ST], 0);
    std::vector<BYTE> expected(127, 0x10);
    expected[2] = 0x30;
    expected[5] = 0x00;
    expected[12] = 0x30;
    EXPECT_EQ(std::vector<BYTE>(list.get(), list.get() + 127), expected);
    std::size_t requests = 0;
    for (const auto& telegram : m_bus->Log())
    {
        if (telegram.fromCard && telegram.bytes.size() == 6 && (telegram.bytes[3] & 0x0F) == 9)
            ++requests;
    }
    EXPECT_GE(requests, 2u * 126u) << "the slave poll went round, then one last pass";
}

TEST_F(PciCardSearchTest, TheLiveListPollsEveryStationAndAnswersEveryWaitingBlock)
{
    Bring();
    const ULONG handle = Open();
    ArenaBlock first(APB_SIZE);
    ArenaBlock second(APB_SIZE);
    ArenaBlock listA(127);
    ArenaBlock listB(127);
    Control a;
    Control b;
    for (auto [block, list, control] : {std::tuple{&first, &listA, &a}, std::tuple{&second, &listB, &b}})
    {
        std::memset(block->get(), 0, APB_SIZE);
        block->get()[APB_OPCODE] = L2_FDL_REQUEST;
        block->get()[APB_FDL_SVC] = L2_FDL_LIFELIST;
        Put32(block->get(), APB_FDL_BUF, list->address());
        block->get()[APB_FDL_LEN] = 127;
        Request(*control, handle, block->address());
    }
    ASSERT_TRUE(WaitFor([&] { return a.Finished() && b.Finished(); }));
    for (auto [block, list] : {std::pair{&first, &listA}, std::pair{&second, &listB}})
    {
        EXPECT_EQ(block->get()[APB_OPCODE], L2_FDL_INDICATION);
        EXPECT_EQ(block->get()[APB_FDL_ST], 0);
        EXPECT_EQ(block->get()[APB_FDL_LEN], 127);
        std::vector<BYTE> expected(127, 0x10);
        expected[2] = 0x30;  // the own station
        expected[5] = 0x00;  // a slave
        expected[12] = 0x30; // a master in the ring
        EXPECT_EQ(std::vector<BYTE>(list->get(), list->get() + 127), expected);
    }
    // Every address but the own one got a status request on the bus.
    std::size_t requests = 0;
    for (const auto& telegram : m_bus->Log())
    {
        if (telegram.fromCard && telegram.bytes.size() == 6 && (telegram.bytes[3] & 0x0F) == 9)
            ++requests;
    }
    EXPECT_GE(requests, 126u);

    Control shortList;
    FdlService(handle, first.get(), first.address(), L2_FDL_LIFELIST, listA.address(), 126, shortList);
    EXPECT_EQ(first.get()[APB_FDL_ST], 11);
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardFmaTest, ResourcesLentOnASapCarryIndicationsAndAreWithdrawn)
{
    Bring();
    const ULONG handle = Open();
    // SAP 40 with a minimum resource length of 8.
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0);
    auto lend = [&](ArenaBlock& block, ArenaBlock& buffer, BYTE sap, BYTE length, Control& control)
    {
        std::memset(block.get(), 0, APB_SIZE);
        block.get()[APB_OPCODE] = L2_FLC_REQUEST;
        Put16(block.get(), APB_USR, 0x0777);
        Put32(block.get(), APB_REQ_BUF, buffer.address());
        block.get()[APB_REQ_LEN] = length;
        block.get()[APB_REQ_FC] = L2_IND_RESOURCE_PROVIDE;
        block.get()[APB_LSAP] = sap;
        Request(control, handle, block.address());
    };
    ArenaBlock buffer(64);
    ArenaBlock resource(APB_SIZE);
    Control refusedSap;
    lend(resource, buffer, 41, 32, refusedSap);
    ASSERT_TRUE(WaitFor([&] { return refusedSap.Finished(); }));
    EXPECT_EQ(resource.get()[APB_RSP_ST], 6); // SAP 41 is not the channel's
    Control tooShort;
    lend(resource, buffer, 40, 4, tooShort);
    ASSERT_TRUE(WaitFor([&] { return tooShort.Finished(); }));
    EXPECT_EQ(resource.get()[APB_OPCODE], L2_FLC_CONFIRM);
    EXPECT_EQ(resource.get()[APB_RSP_ST], 11); // below the SAP's minimum length

    Control held;
    lend(resource, buffer, 40, 32, held);
    ASSERT_EQ(held.called, STATUS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return m_card->DeliverToCard(12, 40, 41, {0xC1, 0xC2, 0xC3}); }, 1000));
    ASSERT_TRUE(WaitFor([&] { return held.Finished(); }));
    EXPECT_EQ(resource.get()[APB_OPCODE], L2_MAC_INDICATION_LOW);
    EXPECT_EQ(resource.get()[APB_REQ_LEN], 3);
    EXPECT_EQ(resource.get()[APB_REM_ADR], 12 | 0x80);
    EXPECT_EQ(resource.get()[APB_RSAP], 41);
    EXPECT_EQ(Get16(resource.get(), APB_USR), 0x0777);
    EXPECT_EQ(Get32(resource.get(), APB_REQ_BUF), buffer.address());
    EXPECT_EQ(std::vector<BYTE>(buffer.get(), buffer.get() + 3), (std::vector<BYTE>{0xC1, 0xC2, 0xC3}));

    // Two more lent and withdrawn: the withdrawal is confirmed at once, both come back.
    ArenaBlock second(APB_SIZE);
    ArenaBlock secondBuffer(64);
    Control heldA;
    Control heldB;
    lend(resource, buffer, 40, 32, heldA);
    lend(second, secondBuffer, 40, 32, heldB);
    ASSERT_EQ(heldB.called, STATUS_PENDING);
    ArenaBlock withdraw(APB_SIZE);
    std::memset(withdraw.get(), 0, APB_SIZE);
    withdraw.get()[APB_OPCODE] = L2_FLC_REQUEST;
    withdraw.get()[APB_REQ_FC] = L2_IND_RESOURCE_WITHDRAW;
    withdraw.get()[APB_LSAP] = 40;
    Control control;
    std::mutex traceLock;
    std::string lines;
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(traceLock);
            lines += line;
        });
    Request(control, handle, withdraw.address());
    ASSERT_TRUE(WaitFor([&] { return control.Finished() && heldA.Finished() && heldB.Finished(); }));
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    // Each resource is traced as it is taken for the withdrawal and as it is given back.
    for (const char* line : {"flc_request():SET PENDING apb ", "flc_withdraw():FOUND PENDING: apb "})
    {
        size_t count = 0;
        for (size_t at = lines.find(line); at != std::string::npos; at = lines.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << line << "\n" << lines;
    }
    EXPECT_EQ(Get32(control.buffer, 12), 1u);
    EXPECT_EQ(withdraw.get()[APB_RSP_ST], 0);
    EXPECT_EQ(resource.get()[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(second.get()[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW);
    EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1})); // nothing is lent any more

    // A lent resource whose request is cancelled comes back withdrawn on that request.
    Control cancelled;
    lend(resource, buffer, 40, 32, cancelled);
    ASSERT_EQ(cancelled.called, STATUS_PENDING);
    IoCancelIrp(cancelled.irp);
    ASSERT_TRUE(WaitFor([&] { return cancelled.Finished(); }));
    EXPECT_EQ(cancelled.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(resource.get()[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(Get16(resource.get(), APB_USR), 0x0777);
    EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1}));

    // Deactivating the SAP takes back what is still lent on it, and the chip's SAP goes.
    Control last;
    lend(resource, buffer, 40, 32, last);
    ASSERT_EQ(last.called, STATUS_PENDING);
    EXPECT_EQ(Fma(handle, 1, 40), 0);
    ASSERT_TRUE(WaitFor([&] { return last.Finished(); }));
    EXPECT_EQ(resource.get()[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(MachineEntry(40)[10], 0xFE);
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardFmaTest, TheLatestDataOfASapAreFetchedFromTheBufferLentForThemOrDiscarded)
{
    Bring();
    const ULONG handle = Open();
    // SAP 40 with a minimum resource length of 8.
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0);
    auto flc = [&](ArenaBlock& block, ULONG buffer, BYTE length, BYTE fc, Control& control)
    {
        std::memset(block.get(), 0, APB_SIZE);
        block.get()[APB_OPCODE] = L2_FLC_REQUEST;
        Put16(block.get(), APB_USR, 0x0777);
        Put32(block.get(), APB_REQ_BUF, buffer);
        block.get()[APB_REQ_LEN] = length;
        block.get()[APB_REQ_FC] = fc;
        block.get()[APB_LSAP] = 40;
        Request(control, handle, block.address());
    };
    ArenaBlock request(APB_SIZE);
    ArenaBlock fetched(32);
    // A fetch (6) or discard (7): confirmed at once; its status.
    auto now = [&](BYTE fc, BYTE length)
    {
        Control control;
        flc(request, fetched.address(), length, fc, control);
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(Get32(control.buffer, 12), 1u);
        EXPECT_EQ(request.get()[APB_OPCODE], L2_FLC_CONFIRM);
        return request.get()[APB_RSP_ST];
    };
    EXPECT_EQ(now(6, 32), 7); // nothing lent
    ArenaBlock plain(APB_SIZE);
    ArenaBlock plainBuffer(32);
    Control plainHeld;
    flc(plain, plainBuffer.address(), 32, L2_IND_RESOURCE_PROVIDE, plainHeld);
    ASSERT_EQ(plainHeld.called, STATUS_PENDING);
    EXPECT_EQ(now(6, 32), 7); // one buffer only
    ArenaBlock latest(APB_SIZE);
    ArenaBlock latestBuffer(32);
    Control latestHeld;
    flc(latest, latestBuffer.address(), 32, 4, latestHeld);
    ASSERT_EQ(latestHeld.called, STATUS_PENDING);
    EXPECT_EQ(now(6, 32), 4); // nothing received yet
    EXPECT_EQ(now(7, 0), 4);
    EXPECT_EQ(now(6, 4), 11); // shorter than the SAP's minimum

    // A frame for the SAP goes into the buffer lent with 4, which stays lent; so does the other.
    ASSERT_TRUE(m_card->DeliverToCard(12, 40, 41, {0xD1, 0xD2, 0xD3}));
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(plainHeld.Finished());
    EXPECT_FALSE(latestHeld.Finished());
    std::memset(latestBuffer.get(), 0, 32);
    EXPECT_EQ(now(6, 32), 0);
    EXPECT_EQ(request.get()[APB_REQ_LEN], 3);
    EXPECT_EQ(Get32(request.get(), APB_REQ_BUF), latestBuffer.address()) << "the lender's buffer, with the data";
    EXPECT_EQ(std::vector<BYTE>(latestBuffer.get(), latestBuffer.get() + 3), (std::vector<BYTE>{0xD1, 0xD2, 0xD3}));
    EXPECT_EQ(now(6, 32), 4); // fetched already

    // Newer data are discarded once.
    ASSERT_TRUE(m_card->DeliverToCard(12, 40, 41, {0xE1, 0xE2}));
    EXPECT_EQ(now(7, 0), 0);
    EXPECT_EQ(now(7, 0), 4);

    // Withdrawn, the lender comes back with the buffer the first fetch gave it.
    ArenaBlock withdraw(APB_SIZE);
    Control control;
    flc(withdraw, 0, 0, L2_IND_RESOURCE_WITHDRAW, control);
    ASSERT_TRUE(WaitFor([&] { return control.Finished() && plainHeld.Finished() && latestHeld.Finished(); }));
    EXPECT_EQ(withdraw.get()[APB_RSP_ST], 0);
    EXPECT_EQ(plain.get()[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(Get32(plain.get(), APB_REQ_BUF), plainBuffer.address());
    EXPECT_EQ(latest.get()[APB_OPCODE] & L2_OPCODE_MASK, L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(Get32(latest.get(), APB_REQ_BUF), fetched.address());
    EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1}));
}

TEST_F(PciCardFmaTest, AnOwnAddressConflictOnTheBusIsAMacEventThatStopsTheDevice)
{
    Bring();
    const ULONG handle = Open();
    ArenaBlock events(APB_SIZE);
    ArenaBlock codes(16);
    events.get()[APB_OPCODE] = L2_FMA_REQUEST;
    events.get()[APB_SVC] = L2_EVENT_PROVIDE;
    Put32(events.get(), APB_FMA_BUF, codes.address());
    events.get()[APB_FMA_LEN] = 16;
    Control waiting;
    Request(waiting, handle, events.address());
    ASSERT_EQ(waiting.called, STATUS_PENDING);

    // The chip hears its own address from another station (request bit 9).
    m_card->RaiseStatusEvent(0x200);
    ASSERT_TRUE(WaitFor([&] { return waiting.Finished(); }));
    EXPECT_EQ(events.get()[APB_OPCODE], L2_FMA_INDICATION);
    ASSERT_GE(events.get()[APB_FMA_LEN], 1);
    EXPECT_EQ(codes.get()[0], 0x23);
    // The device was stopped for it and starts again by itself.
    ASSERT_TRUE(WaitFor([&] { return Device()->l2_online_status == 1 && m_card->Online(); }));
}

TEST_F(PciCardFmaTest, RepliesOfASapAnswerStationsAndComeBackWhenReplacedUsedOrWithdrawn)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0);
    auto reply =
        [&](ArenaBlock& block, ArenaBlock& buffer, BYTE fc, std::vector<BYTE> data, BYTE status, Control& control)
    {
        std::memset(block.get(), 0, APB_SIZE);
        std::copy(data.begin(), data.end(), buffer.get());
        block.get()[APB_OPCODE] = L2_FLC_REQUEST;
        Put32(block.get(), APB_RESP_BUF, buffer.address());
        block.get()[APB_RESP_LEN] = static_cast<BYTE>(data.size());
        block.get()[APB_RSP_ST] = status;
        block.get()[APB_REQ_FC] = fc;
        block.get()[APB_LSAP] = 40;
        Request(control, handle, block.address());
    };
    using Bytes = std::vector<BYTE>;
    ArenaBlock a(APB_SIZE), b(APB_SIZE), c(APB_SIZE), bad(APB_SIZE), withdraw(APB_SIZE);
    ArenaBlock bufferA(8), bufferB(8), bufferC(8), bufferBad(8);
    Control heldA, heldB, heldC, refused, withdrawn;
    reply(a, bufferA, 1, {0x51, 0x52}, 1, heldA);
    ASSERT_EQ(heldA.called, STATUS_PENDING);
    EXPECT_EQ(m_card->AskCard(12, 40, 41), Bytes({0x51, 0x52}));
    EXPECT_EQ(m_card->AskCard(12, 40, 41), Bytes({0x51, 0x52})) << "a single reply stays";

    reply(bad, bufferBad, 1, {0x01}, 0, refused); // data without an update status
    ASSERT_TRUE(WaitFor([&] { return refused.Finished(); }));
    EXPECT_EQ(bad.get()[APB_OPCODE], L2_FLC_CONFIRM);
    EXPECT_EQ(bad.get()[APB_RSP_ST], 11);

    // A new single reply takes the place of the old one, which comes back.
    reply(b, bufferB, 1, {0x61}, 1, heldB);
    ASSERT_TRUE(WaitFor([&] { return heldA.Finished(); }));
    EXPECT_EQ(a.get()[APB_OPCODE], L2_FLC_INDICATION);
    EXPECT_EQ(Get32(a.get(), APB_RESP_BUF), bufferA.address());
    EXPECT_EQ(m_card->AskCard(12, 40, 41), Bytes({0x61}));

    // Withdrawn: it comes back marked 0x1A and the station gets no answer any more.
    std::memset(withdraw.get(), 0, APB_SIZE);
    withdraw.get()[APB_OPCODE] = L2_FLC_REQUEST;
    withdraw.get()[APB_REQ_FC] = 3;
    withdraw.get()[APB_LSAP] = 40;
    Request(withdrawn, handle, withdraw.address());
    ASSERT_TRUE(WaitFor([&] { return withdrawn.Finished() && heldB.Finished(); }));
    EXPECT_EQ(withdraw.get()[APB_RSP_ST], 0);
    EXPECT_EQ(b.get()[APB_OPCODE], 0x1A);
    EXPECT_EQ(m_card->AskCard(12, 40, 41), std::nullopt);

    // An added reply answers once and comes back as an indication.
    reply(c, bufferC, 5, {0x71}, 1, heldC);
    ASSERT_EQ(heldC.called, STATUS_PENDING);
    EXPECT_EQ(m_card->AskCard(12, 40, 41), Bytes({0x71}));
    ASSERT_TRUE(WaitFor([&] { return heldC.Finished(); }));
    EXPECT_EQ(c.get()[APB_OPCODE], L2_FLC_INDICATION);
    EXPECT_EQ(c.get()[APB_REM_ADR], 12 | 0x80);
    EXPECT_EQ(m_card->AskCard(12, 40, 41), std::nullopt);
}

TEST_F(PciCardFmaTest, ABufferExchangeGivesAHeldResourceANewBuffer)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0);
    ArenaBlock resource(APB_SIZE);
    ArenaBlock first(64);
    ArenaBlock second(64);
    resource.get()[APB_OPCODE] = L2_FLC_REQUEST;
    Put32(resource.get(), APB_REQ_BUF, first.address());
    resource.get()[APB_REQ_LEN] = 32;
    resource.get()[APB_REQ_FC] = L2_IND_RESOURCE_PROVIDE;
    resource.get()[APB_LSAP] = 40;
    Control held;
    Request(held, handle, resource.address());
    ASSERT_EQ(held.called, STATUS_PENDING);

    auto exchange = [&](ULONG target, BYTE kind, ULONG buffer, ArenaBlock& block)
    {
        std::memset(block.get(), 0, APB_SIZE);
        block.get()[APB_OPCODE] = L2_EXCH_REQUEST;
        Put32(block.get(), 8, target);
        Put32(block.get(), APB_REQ_BUF, buffer);
        block.get()[APB_REQ_FC] = kind;
        Control control;
        Request(control, handle, block.address());
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(Get32(control.buffer, 12), 1u);
        EXPECT_EQ(block.get()[APB_OPCODE], L2_EXCH_CONFIRM);
        return block.get()[APB_RSP_ST];
    };
    ArenaBlock block(APB_SIZE);
    ArenaBlock stranger(APB_SIZE);
    EXPECT_EQ(exchange(stranger.address(), 0, second.address(), block), 7) << "a block the link layer does not hold";
    EXPECT_EQ(exchange(resource.address(), 9, second.address(), block), 11) << "no such kind";
    ASSERT_EQ(exchange(resource.address(), 0, second.address(), block), 0);
    EXPECT_EQ(Get32(block.get(), APB_REQ_BUF), first.address()) << "the previous buffer comes back";

    // The next frame on the SAP lands in the new buffer.
    ASSERT_TRUE(WaitFor([&] { return m_card->DeliverToCard(12, 40, 41, {0xE1, 0xE2}); }, 1000));
    ASSERT_TRUE(WaitFor([&] { return held.Finished(); }));
    EXPECT_EQ(resource.get()[APB_OPCODE], L2_MAC_INDICATION_LOW);
    EXPECT_EQ(Get32(resource.get(), APB_REQ_BUF), second.address());
    EXPECT_EQ(std::vector<BYTE>(second.get(), second.get() + 2), (std::vector<BYTE>{0xE1, 0xE2}));
    EXPECT_EQ(first.get()[0], 0);
}

TEST_F(PciCardFmaTest, BlocksOfTheOlderCodeSetsAreImportedAndExported)
{
    Bring();
    const ULONG handle = Open();
    auto send = [&](ULONG codeSet, Control& control)
    {
        std::memset(control.buffer, 0, sizeof control.buffer);
        Put32(control.buffer, 0, (handle & 0x00FFFFFF) | codeSet << 24);
        Put32(control.buffer, 4, m_apb.address());
        Send(control, IOCTL_L2_REQUEST, 16, 16);
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
    };
    // Dialect 2 (the handle as open returns it): a management service it does not know.
    std::memset(m_apb.get(), 0, APB_SIZE);
    m_apb.get()[APB_OPCODE] = L2_FMA_REQUEST;
    m_apb.get()[APB_SVC] = 12;
    Control refused;
    send(0, refused);
    EXPECT_EQ(Get32(refused.buffer, 12), L2_ERR_BAD_APB);
    EXPECT_EQ(m_apb.get()[APB_OPCODE], L2_FMA_CONFIRM);
    EXPECT_EQ(m_apb.get()[APB_ST], 0x0B);

    // Dialect 2's service 21 is the watchdog, its new value at bytes 20-21 and the previous
    // one back at bytes 22-23.
    std::memset(m_apb.get(), 0, APB_SIZE);
    m_apb.get()[APB_OPCODE] = L2_FMA_REQUEST;
    m_apb.get()[APB_SVC] = 21;
    Put16(m_apb.get(), 20, 0xFFFF);
    Control watchdog;
    send(3, watchdog);
    EXPECT_EQ(Get32(watchdog.buffer, 12), 1u);
    EXPECT_EQ(m_apb.get()[APB_SVC], 21);
    EXPECT_EQ(Get16(m_apb.get(), 22), 0xFFFE);
    EXPECT_EQ(Get16(m_apb.get(), 20), 0xFFFF);

    // Dialect 1's service 19 is the watchdog too, with the native body.
    std::memset(m_apb.get(), 0, APB_SIZE);
    m_apb.get()[APB_OPCODE] = L2_FMA_REQUEST;
    m_apb.get()[APB_SVC] = 19;
    Put16(m_apb.get(), 16, 0xFFFF);
    Control dialect1;
    send(1, dialect1);
    EXPECT_EQ(m_apb.get()[APB_SVC], 19);
    EXPECT_EQ(Get16(m_apb.get(), 18), 0xFFFE);

    // A send request passes every code set unchanged.
    FillSrd(m_apb.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control status;
    send(0, status);
    EXPECT_EQ(m_apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(m_apb.get()[APB_RSP_ST], 0);
}
} // namespace

namespace
{
using namespace pcitest;

class PciCardChainTest : public PciCardFmaTest
{
protected:
    // A chain of blocks lending receive buffers on SAP 40: block i has a buffer of its own,
    // the service given and a link (resp_buf) to block i + 1.
    void Chain(const std::vector<BYTE>& services, BYTE length = 32)
    {
        m_blocks.clear();
        m_buffers.clear();
        for (std::size_t i = 0; i < services.size(); ++i)
        {
            m_blocks.push_back(std::make_unique<ArenaBlock>(APB_SIZE));
            m_buffers.push_back(std::make_unique<ArenaBlock>(32));
        }
        for (std::size_t i = 0; i < services.size(); ++i)
        {
            BYTE* b = Block(i);
            std::memset(b, 0, APB_SIZE);
            b[APB_OPCODE] = L2_FLC_REQUEST;
            Put16(b, APB_USR, static_cast<USHORT>(0x0700 + i));
            Put32(b, APB_REQ_BUF, m_buffers[i]->address());
            b[APB_REQ_LEN] = length;
            b[APB_REQ_FC] = services[i];
            b[APB_LSAP] = 40;
            Put32(b, APB_RESP_BUF, i + 1 < services.size() ? m_blocks[i + 1]->address() : 0);
        }
    }
    BYTE* Block(std::size_t i) const { return m_blocks[i]->get(); }
    ULONG Link(std::size_t i) const { return i + 1 < m_blocks.size() ? m_blocks[i + 1]->address() : 0; }
    // An FLC request of the channel on SAP 40 answered at once; its status.
    BYTE FlcNow(ULONG handle, BYTE fc, ULONG buffer = 0, BYTE length = 0)
    {
        std::memset(m_apb.get(), 0, APB_SIZE);
        m_apb.get()[APB_OPCODE] = L2_FLC_REQUEST;
        Put32(m_apb.get(), APB_REQ_BUF, buffer);
        m_apb.get()[APB_REQ_LEN] = length;
        m_apb.get()[APB_REQ_FC] = fc;
        m_apb.get()[APB_LSAP] = 40;
        Control control;
        Request(control, handle, m_apb.address());
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(Get32(control.buffer, 12), 1u);
        return m_apb.get()[APB_RSP_ST];
    }
    std::vector<std::unique_ptr<ArenaBlock>> m_blocks;
    std::vector<std::unique_ptr<ArenaBlock>> m_buffers;
};

TEST_F(PciCardChainTest, AChainOfReceiveBuffersTakesFramesInItsOrderAndComesBackWhole)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0); // SAP 40, minimum resource length 8
    Chain({11, 11, 0});
    Control lent;
    Request(lent, handle, m_blocks[0]->address());
    ASSERT_EQ(lent.called, STATUS_PENDING);
    for (BYTE i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(WaitFor([&] { return m_card->DeliverToCard(12, 40, 41, {static_cast<BYTE>(0xA0 + i), i}); }));
        if (i < 2)
        {
            // The request waits for the chain's last block.
            // The time is what is checked: nothing may happen in it. No condition can be polled for what must
            // not come, and a busy machine can only hide a fault here, never fail a sound program.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_FALSE(lent.Finished());
        }
    }
    ASSERT_TRUE(WaitFor([&] { return lent.Finished(); }));
    EXPECT_EQ(lent.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(Get32(lent.buffer, 12), 0u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const BYTE* b = Block(i);
        EXPECT_EQ(b[APB_OPCODE], L2_MAC_INDICATION_LOW);
        EXPECT_EQ(b[APB_REQ_LEN], 2);
        EXPECT_EQ(b[APB_REM_ADR], 12 | 0x80);
        EXPECT_EQ(b[APB_RSAP], 41);
        EXPECT_EQ(Get16(b, APB_USR), 0x0700 + i);
        EXPECT_EQ(Get32(b, APB_REQ_BUF), m_buffers[i]->address());
        EXPECT_EQ(Get32(b, APB_RESP_BUF), Link(i)); // the chain stays linked for its caller
        EXPECT_EQ(m_buffers[i]->get()[0], 0xA0 + i);
        EXPECT_EQ(m_buffers[i]->get()[1], i);
    }
    EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1})); // nothing is lent any more
    EXPECT_TRUE(WaitFor([&] { return Locked([](L2Device* d) { return d->channels[1].requests.empty(); }); }));
}

TEST_F(PciCardChainTest, AChainIsWithdrawnCancelledOrFetchedFromBlockByBlock)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0);
    // One block received, then the rest withdrawn: the request completes with the last of them.
    Chain({11, 11, 0});
    Control lent;
    Request(lent, handle, m_blocks[0]->address());
    ASSERT_EQ(lent.called, STATUS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return m_card->DeliverToCard(12, 40, 41, {0xB1, 0xB2}); }));
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(lent.Finished());
    EXPECT_EQ(FlcNow(handle, L2_IND_RESOURCE_WITHDRAW), 0);
    ASSERT_TRUE(WaitFor([&] { return lent.Finished(); }));
    EXPECT_EQ(Block(0)[APB_OPCODE], L2_MAC_INDICATION_LOW);
    EXPECT_EQ(m_buffers[0]->get()[0], 0xB1);
    for (std::size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(Block(i)[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW) << i;
        EXPECT_EQ(Get16(Block(i), APB_USR), 0x0700 + i);
        EXPECT_EQ(Get32(Block(i), APB_REQ_BUF), m_buffers[i]->address());
        EXPECT_EQ(Get32(Block(i), APB_RESP_BUF), Link(i));
    }
    EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1}));

    // A cancelled request takes its whole chain back.
    Chain({11, 11, 0});
    Control cancelled;
    Request(cancelled, handle, m_blocks[0]->address());
    ASSERT_EQ(cancelled.called, STATUS_PENDING);
    IoCancelIrp(cancelled.irp);
    ASSERT_TRUE(WaitFor([&] { return cancelled.Finished(); }));
    EXPECT_EQ(cancelled.status.Status, STATUS_SUCCESS);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Block(i)[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW) << i;
    EXPECT_EQ(Get16(Block(0), APB_USR), 0x0700);
    EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1}));

    // A chain that ends with 4: its last buffer takes the SAP's latest data in place and is
    // fetched from; the chain comes back when it is withdrawn.
    Chain({11, 4});
    Control latest;
    Request(latest, handle, m_blocks[0]->address());
    ASSERT_EQ(latest.called, STATUS_PENDING);
    ASSERT_TRUE(m_card->DeliverToCard(12, 40, 41, {0xC1, 0xC2, 0xC3}));
    ArenaBlock fetched(32);
    EXPECT_EQ(FlcNow(handle, 6, fetched.address(), 32), 0);
    EXPECT_EQ(m_apb.get()[APB_REQ_LEN], 3);
    EXPECT_EQ(Get32(m_apb.get(), APB_REQ_BUF), m_buffers[1]->address());
    EXPECT_EQ(m_buffers[1]->get()[0], 0xC1);
    EXPECT_FALSE(latest.Finished());
    EXPECT_EQ(FlcNow(handle, L2_IND_RESOURCE_WITHDRAW), 0);
    ASSERT_TRUE(WaitFor([&] { return latest.Finished(); }));
    EXPECT_EQ(Block(0)[APB_OPCODE], L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(Block(1)[APB_OPCODE] & L2_OPCODE_MASK, L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(Get32(Block(1), APB_REQ_BUF), fetched.address()) << "the buffer the fetch gave it";
    EXPECT_TRUE(WaitFor([&] { return Locked([](L2Device* d) { return d->channels[1].requests.empty(); }); }));

    // A channel that closes hands its chain back, the first block's request with the close.
    const ULONG other = Open();
    const auto freeElements = Locked([](L2Device* d) { return d->freeElements.size(); });
    Chain({11, 11, 0});
    Control closed;
    Request(closed, handle, m_blocks[0]->address());
    ASSERT_EQ(closed.called, STATUS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return m_card->DeliverToCard(12, 40, 41, {0xF1}); }));
    // The first block is back with its frame; the other two are still lent.
    ASSERT_TRUE(
        WaitFor([&] { return Locked([&](L2Device*) { return Block(0)[APB_OPCODE]; }) == L2_MAC_INDICATION_LOW; }));
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    ASSERT_TRUE(WaitFor([&] { return closed.Finished(); }));
    EXPECT_EQ(Get32(closed.buffer, 12), L2_ERR_RETURNED);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Get16(Block(i), APB_USR), 0x0700 + i) << i;
    EXPECT_EQ(m_buffers[0]->get()[0], 0xF1);
    EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1}));
    EXPECT_TRUE(WaitFor([&] { return Locked([](L2Device* d) { return d->freeElements.size(); }) == freeElements; }));
    EXPECT_NE(other, 0u);
}

TEST_F(PciCardChainTest, AChainWithABadBlockComesBackWholeAndAtOnceAndLendsNothing)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0);
    ASSERT_EQ(Fma(Open(), 0, 41, {8, 127, 0x00, 3}), 0); // another channel's SAP
    struct Case
    {
        const char* what;
        std::vector<BYTE> services;
        std::function<void(const std::vector<BYTE*>&)> spoil; // the chain's blocks
        BYTE status;
    };
    const Case cases[] = {
        {"a later block below the SAP's minimum length", {11, 11, 0}, [](const auto& b) { b[2][APB_REQ_LEN] = 4; }, 11},
        {"a later block on another channel's SAP", {11, 11, 0}, [](const auto& b) { b[1][APB_LSAP] = 41; }, 6},
        {"a later block of another service", {11, 11}, [](const auto& b) { b[1][APB_REQ_FC] = 5; }, 11},
        {"a link to nothing", {11, 11}, [](const auto&) {}, 11},
        {"a chain that runs in a circle",
         {11, 11, 11},
         [](const auto& b) { Put32(b[2], APB_RESP_BUF, LowMemoryArena::Address32(b[0])); },
         11},
    };
    const auto freeElements = Locked([](L2Device* d) { return d->freeElements.size(); });
    const auto freeApbs = Locked([](L2Device* d) { return d->freeApbs.size(); });
    const auto freeBuffers = Locked([](L2Device* d) { return d->freeBuffers.size(); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Chain(c.services);
        std::vector<BYTE*> blocks;
        for (std::size_t i = 0; i < c.services.size(); ++i)
            blocks.push_back(Block(i));
        c.spoil(blocks);
        Control control;
        Request(control, handle, m_blocks[0]->address());
        ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(Get32(control.buffer, 12), 1u);
        for (std::size_t i = 0; i < c.services.size(); ++i)
        {
            EXPECT_EQ(Block(i)[APB_OPCODE], L2_FLC_CONFIRM) << i;
            EXPECT_EQ(Block(i)[APB_RSP_ST], c.status) << i;
            EXPECT_EQ(Get16(Block(i), APB_USR), 0x0700 + i) << i;
            EXPECT_EQ(Get32(Block(i), APB_REQ_BUF), m_buffers[i]->address()) << i;
        }
        EXPECT_FALSE(m_card->DeliverToCard(12, 40, 41, {1}));
        // Nothing taken for the chain stays taken.
        EXPECT_EQ(Locked([](L2Device* d) { return d->freeElements.size(); }), freeElements);
        EXPECT_EQ(Locked([](L2Device* d) { return d->freeApbs.size(); }), freeApbs);
        EXPECT_EQ(Locked([](L2Device* d) { return d->freeBuffers.size(); }), freeBuffers);
    }
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardChainTest, BuffersLentBeforeARestartOfTheDeviceAreLentAgainAChainBlockByBlock)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(Fma(handle, 0, 40, {8, 127, 0x00, 3}), 0);
    // A single buffer lent first, then the chain.
    ArenaBlock single(APB_SIZE);
    ArenaBlock singleBuffer(32);
    std::memset(single.get(), 0, APB_SIZE);
    single.get()[APB_OPCODE] = L2_FLC_REQUEST;
    Put32(single.get(), APB_REQ_BUF, singleBuffer.address());
    single.get()[APB_REQ_LEN] = 32;
    single.get()[APB_LSAP] = 40;
    Control singleLent;
    Request(singleLent, handle, single.address());
    ASSERT_EQ(singleLent.called, STATUS_PENDING);
    Chain({11, 0});
    Control lent;
    Request(lent, handle, m_blocks[0]->address());
    ASSERT_EQ(lent.called, STATUS_PENDING);
    // The chip hears its own address from another station: the device stops and starts again.
    m_card->RaiseStatusEvent(0x200);
    ASSERT_TRUE(WaitFor([&] { return Device()->l2_online_status != 1; }));
    ASSERT_TRUE(WaitFor([&] { return Device()->l2_online_status == 1 && m_card->Online(); }));
    EXPECT_FALSE(lent.Finished());
    EXPECT_FALSE(singleLent.Finished());
    for (BYTE i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitFor([&] { return m_card->DeliverToCard(12, 40, 41, {static_cast<BYTE>(0xE0 + i)}); }));
    ASSERT_TRUE(WaitFor([&] { return lent.Finished() && singleLent.Finished(); }));
    EXPECT_EQ(single.get()[APB_OPCODE], L2_MAC_INDICATION_LOW);
    EXPECT_EQ(Get32(single.get(), APB_REQ_BUF), singleBuffer.address());
    EXPECT_EQ(singleBuffer.get()[0], 0xE0);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Block(i)[APB_OPCODE], L2_MAC_INDICATION_LOW) << i;
        EXPECT_EQ(Get32(Block(i), APB_REQ_BUF), m_buffers[i]->address()) << i;
        EXPECT_EQ(Get32(Block(i), APB_RESP_BUF), Link(i)) << i;
        EXPECT_EQ(m_buffers[i]->get()[0], 0xE1 + i) << i;
    }
}
} // namespace
