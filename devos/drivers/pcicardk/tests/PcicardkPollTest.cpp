// Poll requests of the PCI card driver on the simulated card and bus: the poll blocks in the
// chip's poll list and their telegrams, read by the tests' own FDL decoder; the exchange of
// a poll's buffers while the chip is held and its withdrawal; and polls coming back through
// the returned-block list, the interrupt path and the callback queue to the waiting caller.
#include "FdlTelegramDecoder.h"
#include "PcicardTestKit.h"

#include <vector>

namespace
{
using namespace pcitest;

constexpr BYTE kPollAppend = 0x19;
constexpr BYTE kPollFirst = 0x1B;
constexpr BYTE kPollConfirm = 0x1E;
constexpr BYTE kPollWithdrawn = 0x1F;

std::vector<BYTE> BytesOf(const BYTE* at, std::size_t count)
{
    return {at, at + count};
}

class PciCardPollTest : public PciCardTest
{
protected:
    void SetUp() override
    {
        PciCardTest::SetUp();
        // A slave that answers a poll without SAPs with its input data.
        buscard::FdlStation slave;
        slave.address = 7;
        slave.replies[255] = {0x31, 0x32};
        m_bus->AddStation(slave);
    }

    // A poll of a station without SAPs: send and request data high.
    static void FillPoll(BYTE* apb, BYTE opcode, BYTE station, const ArenaBlock& out, BYTE outLength,
                         const ArenaBlock& in, BYTE inLength)
    {
        FillSrd(apb, opcode, station, L2_SRD_HIGH, out.address(), outLength, in.address(), inLength);
        apb[APB_REM_ADR] = station;
    }

    // A request answered at once: true when it was.
    bool Direct(ULONG handle, ULONG apb)
    {
        Control control;
        Request(control, handle, apb);
        return WaitFor([&] { return control.Finished(); }) && Get32(control.buffer, 12) == 1;
    }

    // A management request (hold 15, release 16); its st. A hold that is taken comes back
    // through the completion path once the chip has stopped, a release at once.
    BYTE Fma(ULONG handle, BYTE svc)
    {
        std::memset(m_fma.get(), 0, APB_SIZE);
        m_fma.get()[APB_OPCODE] = L2_FMA_REQUEST;
        m_fma.get()[APB_SVC] = svc;
        Control control;
        Request(control, handle, m_fma.address());
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(Get32(control.buffer, 12), svc == 15 ? 0u : 1u);
        EXPECT_EQ(m_fma.get()[APB_OPCODE], L2_FMA_CONFIRM);
        return m_fma.get()[APB_ST];
    }

    // A buffer exchange on a held request; its status, the buffer given back in *previous.
    BYTE Exchange(ULONG handle, ULONG target, BYTE kind, ULONG buffer, ULONG* previous = nullptr)
    {
        BYTE* block = m_exchange.get();
        std::memset(block, 0, APB_SIZE);
        block[APB_OPCODE] = L2_EXCH_REQUEST;
        Put32(block, 8, target);
        Put32(block, APB_REQ_BUF, buffer);
        block[APB_REQ_FC] = kind;
        EXPECT_TRUE(Direct(handle, m_exchange.address()));
        EXPECT_EQ(block[APB_OPCODE], L2_EXCH_CONFIRM);
        EXPECT_EQ(Get32(block, 8), target);
        if (previous != nullptr)
            *previous = Get32(block, APB_REQ_BUF);
        return block[APB_RSP_ST];
    }

    // A buffer exchange while the chip runs (kinds 32, 64): held, it comes back through the
    // chip's returned blocks and the completion path. Its status; the buffer in *previous.
    BYTE Running(ULONG handle, ULONG target, BYTE kind, ULONG buffer, ULONG* previous)
    {
        BYTE* block = m_exchange.get();
        std::memset(block, 0, APB_SIZE);
        block[APB_OPCODE] = L2_EXCH_REQUEST;
        Put32(block, 8, target);
        Put32(block, APB_REQ_BUF, buffer);
        block[APB_REQ_FC] = kind;
        Control control;
        Request(control, handle, m_exchange.address());
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(control.status.Status, STATUS_SUCCESS);
        EXPECT_EQ(block[APB_OPCODE], L2_EXCH_CONFIRM);
        EXPECT_EQ(block[APB_REQ_FC], kind);
        EXPECT_EQ(Get32(block, 8), target);
        *previous = Get32(block, APB_REQ_BUF);
        return block[APB_RSP_ST];
    }

    // The request telegrams of the bus log, decoded.
    std::vector<Telegram> Requests() const
    {
        std::vector<Telegram> out;
        for (const auto& telegram : m_bus->Log())
        {
            if (!telegram.fromCard)
                continue;
            const auto decoded = Decode(telegram.bytes);
            EXPECT_TRUE(decoded.has_value());
            if (decoded)
                out.push_back(*decoded);
        }
        return out;
    }

    ArenaBlock m_fma{APB_SIZE};
    ArenaBlock m_exchange{APB_SIZE};
};

TEST_F(PciCardPollTest, APollIsPolledInTurnItsBuffersChangeWhileHeldAndItsWithdrawalBringsItBack)
{
    Bring();
    const ULONG handle = Open();
    ArenaBlock poll(APB_SIZE);
    ArenaBlock out1(2), out2(2), out3(2);
    ArenaBlock in1(8), in2(8), in3(8);
    std::memset(in2.get(), 0xEE, 8);
    std::memcpy(out1.get(), "\x01\x02", 2);
    std::memcpy(out2.get(), "\x0A\x0B", 2);
    std::memcpy(out3.get(), "\x0C\x0D", 2);
    FillPoll(poll.get(), kPollAppend, 7, out1, 2, in1, 8);
    Control held;
    Request(held, handle, poll.address());
    ASSERT_EQ(held.called, STATUS_PENDING);

    m_bus->ClearLog();
    ASSERT_EQ(m_card->PollCycle(), 1);
    auto sent = Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sd, 0x68);
    EXPECT_EQ(sent[0].da, 7) << "no SAP";
    EXPECT_EQ(sent[0].sa, 2);
    EXPECT_EQ(sent[0].fc & 0x4F, 0x4D) << "request frame, send and request data high";
    EXPECT_EQ(sent[0].fc & 0x10, 0x10) << "frame count bit valid";
    EXPECT_EQ(sent[0].data, BytesOf(out1.get(), 2));
    const auto log = m_bus->Log();
    ASSERT_EQ(log.size(), 2u);
    const auto answer = Decode(log[1].bytes);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->data, (std::vector<BYTE>{0x31, 0x32}));
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(held.Finished()) << "a poll stays in the chip's poll list";

    // Exchanges need the chip's processing held.
    ULONG previous = 0;
    EXPECT_EQ(Exchange(handle, poll.address(), 1, in2.address(), &previous), 11);
    EXPECT_EQ(previous, in2.address()) << "the caller's buffer stays its own";
    ASSERT_EQ(Fma(handle, 15), 0);
    EXPECT_EQ(Exchange(handle, poll.address(), 1, in2.address(), &previous), 0) << "new data were received";
    EXPECT_EQ(previous, in1.address());
    EXPECT_EQ(BytesOf(in1.get(), 2), (std::vector<BYTE>{0x31, 0x32})) << "with what the poll received";
    EXPECT_EQ(Exchange(handle, poll.address(), 1, in3.address(), &previous), 5) << "nothing received since";
    EXPECT_EQ(previous, in2.address());
    EXPECT_EQ(BytesOf(in2.get(), 8), std::vector<BYTE>(8, 0xEE)) << "handed back as it was";
    EXPECT_EQ(Exchange(handle, poll.address(), 0, out2.address(), &previous), 0) << "the send data were taken";
    EXPECT_EQ(previous, out1.address());
    EXPECT_EQ(Exchange(handle, poll.address(), 0, out3.address(), &previous), 5) << "not taken since";
    EXPECT_EQ(previous, out2.address());
    EXPECT_EQ(m_card->PollCycle(), 0) << "a held chip polls nothing";
    ASSERT_EQ(Fma(handle, 16), 0);

    m_bus->WithStation(7, [](buscard::FdlStation& s) { s.replies[255] = {0x41, 0x42, 0x43}; });
    m_bus->ClearLog();
    ASSERT_EQ(m_card->PollCycle(), 1);
    sent = Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, BytesOf(out3.get(), 2)) << "the exchanged send buffer goes out";

    // Withdrawn, the poll comes back to its waiting caller with its current buffers.
    EXPECT_EQ(Exchange(handle, poll.address(), 2, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return held.Finished(); }));
    EXPECT_EQ(held.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(Get32(held.buffer, 12), 0u);
    const BYTE* p = poll.get();
    EXPECT_EQ(p[APB_OPCODE], kPollWithdrawn);
    EXPECT_EQ(p[APB_RSP_ST], 0x08) << "the last answer's status";
    EXPECT_EQ(p[APB_RESP_LEN], 3);
    EXPECT_EQ(Get32(p, APB_RESP_BUF), in3.address());
    EXPECT_EQ(BytesOf(in3.get(), 3), (std::vector<BYTE>{0x41, 0x42, 0x43}));
    EXPECT_EQ(Get32(p, APB_REQ_BUF), out3.address());
    EXPECT_EQ(p[APB_REQ_LEN], 2) << "parked while withdrawn, then put back";
    EXPECT_EQ(Get16(p, APB_USR), 0x1234);
    EXPECT_EQ(p[APB_HANDLE], 0x55);
    EXPECT_EQ(m_card->PollCycle(), 0) << "the poll list is empty";
    EXPECT_EQ(Exchange(handle, poll.address(), 0, out1.address()), 7) << "no longer held by the link layer";
}

TEST_F(PciCardPollTest, APollsBuffersChangeWhileTheChipKeepsPolling)
{
    Bring();
    const ULONG handle = Open();
    ArenaBlock poll(APB_SIZE);
    ArenaBlock out1(2), out2(2), in1(8), in2(8), in3(8);
    std::memcpy(out1.get(), "\x01\x02", 2);
    std::memcpy(out2.get(), "\x0A\x0B", 2);
    std::memset(in2.get(), 0xEE, 8);
    FillPoll(poll.get(), kPollAppend, 7, out1, 2, in1, 8);
    Control held;
    Request(held, handle, poll.address());
    ASSERT_EQ(held.called, STATUS_PENDING);
    ASSERT_EQ(m_card->PollCycle(), 1);

    ULONG previous = 0;
    EXPECT_EQ(Running(handle, poll.address(), 64, in2.address(), &previous), 0) << "new data were received";
    EXPECT_EQ(previous, in1.address());
    EXPECT_EQ(BytesOf(in1.get(), 2), (std::vector<BYTE>{0x31, 0x32})) << "with what the poll received";
    EXPECT_EQ(Running(handle, poll.address(), 64, in3.address(), &previous), 5) << "nothing received since";
    EXPECT_EQ(previous, in2.address());
    EXPECT_EQ(BytesOf(in2.get(), 8), std::vector<BYTE>(8, 0xEE)) << "handed back as it was";
    EXPECT_EQ(Running(handle, poll.address(), 32, out2.address(), &previous), 0) << "the send data were taken";
    EXPECT_EQ(previous, out1.address());
    EXPECT_FALSE(held.Finished()) << "the poll goes on";

    m_bus->WithStation(7, [](buscard::FdlStation& s) { s.replies[255] = {0x41, 0x42, 0x43}; });
    m_bus->ClearLog();
    ASSERT_EQ(m_card->PollCycle(), 1) << "no hold was needed";
    const auto sent = Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, BytesOf(out2.get(), 2)) << "the new send buffer goes out";
    EXPECT_EQ(Running(handle, poll.address(), 64, in1.address(), &previous), 0);
    EXPECT_EQ(previous, in3.address());
    EXPECT_EQ(BytesOf(in3.get(), 3), (std::vector<BYTE>{0x41, 0x42, 0x43}));

    // Withdrawn, the poll comes back with the buffers it has now.
    EXPECT_EQ(Exchange(handle, poll.address(), 2, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return held.Finished(); }));
    EXPECT_EQ(Get32(poll.get(), APB_RESP_BUF), in1.address());
    EXPECT_EQ(Get32(poll.get(), APB_REQ_BUF), out2.address());
    ArenaBlock other(2);
    EXPECT_EQ(Exchange(handle, poll.address(), 32, other.address()), 7) << "no longer held by the link layer";
}

TEST_F(PciCardPollTest, PollsGoOutInListOrderASilentStationsPollComesBackAndClosingTakesTheRestBack)
{
    Bring();
    const ULONG handle = Open();
    const ULONG other = Open();
    ArenaBlock pollA(APB_SIZE), pollB(APB_SIZE), pollC(APB_SIZE);
    ArenaBlock out(2), inA(8), inB(8), inC(8);
    std::memcpy(out.get(), "\x05\x06", 2);
    FillPoll(pollA.get(), kPollAppend, 7, out, 2, inA, 8);
    FillPoll(pollB.get(), kPollFirst, 5, out, 2, inB, 8);
    FillPoll(pollC.get(), kPollAppend, 20, out, 2, inC, 8);
    Control heldA, heldB, heldC;
    Request(heldA, handle, pollA.address());
    Request(heldB, handle, pollB.address());
    ASSERT_EQ(heldA.called, STATUS_PENDING);
    ASSERT_EQ(heldB.called, STATUS_PENDING);
    m_bus->ClearLog();
    ASSERT_EQ(m_card->PollCycle(), 2);
    auto sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].da, 5) << "0x1B went first";
    EXPECT_EQ(sent[1].da, 7);

    // No station answers at 20: the chip hands that poll back, the others stay.
    Request(heldC, other, pollC.address());
    ASSERT_EQ(heldC.called, STATUS_PENDING);
    m_bus->ClearLog();
    ASSERT_EQ(m_card->PollCycle(), 3);
    sent = Requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].da, 20);
    ASSERT_TRUE(WaitFor([&] { return heldC.Finished(); }));
    EXPECT_EQ(pollC.get()[APB_OPCODE], kPollConfirm);
    EXPECT_EQ(pollC.get()[APB_RSP_ST], 0x9F);
    EXPECT_EQ(pollC.get()[APB_RESP_LEN], 0);
    EXPECT_EQ(Get32(pollC.get(), APB_RESP_BUF), inC.address());
    EXPECT_FALSE(heldA.Finished());
    EXPECT_FALSE(heldB.Finished());

    // Services that need per-station tables are answered at once.
    struct Case
    {
        BYTE opcode;
        BYTE reqFc;
        BYTE reqFcAfter;
    };
    ArenaBlock refused(APB_SIZE);
    for (const Case c : {Case{kPollAppend, 7, 7}, Case{kPollFirst, 10, 10}, Case{kPollAppend, 15, 6}})
    {
        FillPoll(refused.get(), c.opcode, 7, out, 2, inC, 8);
        refused.get()[APB_REQ_FC] = c.reqFc;
        EXPECT_TRUE(Direct(handle, refused.address())) << int(c.reqFc);
        EXPECT_EQ(refused.get()[APB_OPCODE], kPollConfirm) << int(c.reqFc);
        EXPECT_EQ(refused.get()[APB_RSP_ST], 11) << int(c.reqFc);
        EXPECT_EQ(refused.get()[APB_REQ_FC], c.reqFcAfter) << int(c.reqFc);
        EXPECT_EQ(Get32(refused.get(), APB_REQ_BUF), out.address()) << int(c.reqFc);
        EXPECT_EQ(Get16(refused.get(), APB_USR), 0x1234) << int(c.reqFc);
    }
    EXPECT_EQ(Exchange(handle, pollA.address(), 3, inC.address()), 11) << "no such exchange";
    EXPECT_EQ(Exchange(other, pollA.address(), 0, inC.address()), 7) << "another channel's poll";

    // The closing channel's polls leave the chip's list and come back unserved.
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    ASSERT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    for (Control* control : {&heldA, &heldB})
    {
        ASSERT_TRUE(WaitFor([&] { return control->Finished(); }));
        EXPECT_EQ(Get32(control->buffer, 12), L2_ERR_RETURNED);
    }
    EXPECT_EQ(pollA.get()[APB_OPCODE], kPollAppend) << "unserved, under its own code";
    EXPECT_EQ(pollB.get()[APB_OPCODE], kPollFirst);
    EXPECT_EQ(Get32(pollA.get(), APB_RESP_BUF), inA.address());
    EXPECT_EQ(Get32(pollA.get(), APB_REQ_BUF), out.address());
    EXPECT_EQ(Get16(pollA.get(), APB_USR), 0x1234);
    m_bus->ClearLog();
    EXPECT_EQ(m_card->PollCycle(), 0);
    EXPECT_TRUE(m_bus->Log().empty());
    EXPECT_EQ(Device()->l2_online_status, 1u);
}

TEST_F(PciCardPollTest, APollHeldWhenTheCardFailsComesBackWithoutAnAnswer)
{
    Bring();
    const ULONG handle = Open();
    ArenaBlock poll(APB_SIZE);
    ArenaBlock out(2), in(8);
    std::memcpy(in.get(), "\xEE\xEE", 2);
    FillPoll(poll.get(), kPollAppend, 7, out, 2, in, 8);
    Control held;
    Request(held, handle, poll.address());
    ASSERT_EQ(held.called, STATUS_PENDING);

    // The next request finds the card failed: the device stops and hands back what it holds.
    m_card->Fail();
    ArenaBlock status(APB_SIZE);
    FillSrd(status.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control control;
    Request(control, handle, status.address());
    ASSERT_TRUE(WaitFor([&] { return control.Finished() && held.Finished(); }));
    EXPECT_EQ(Get32(held.buffer, 12), 0u);
    EXPECT_EQ(poll.get()[APB_OPCODE], kPollConfirm);
    EXPECT_EQ(poll.get()[APB_RSP_ST], 0x9F);
    EXPECT_EQ(Get32(poll.get(), APB_RESP_BUF), in.address());
    EXPECT_EQ(Get32(poll.get(), APB_REQ_BUF), out.address());
    EXPECT_EQ(Get16(poll.get(), APB_USR), 0x1234);
    EXPECT_EQ(Locked([](L2Device* d) { return d->l2_error_status; }), L2_ERR_CARD);
    EXPECT_EQ(Locked([](L2Device* d) { return d->freeApbs.size(); }), 256u) << "every exchange block is free again";
}

TEST_F(PciCardPollTest, ThePollAndItsExchangeSpeakTheOlderCodeSetsOfTheirCallers)
{
    Bring();
    const ULONG handle = Open();
    auto send = [&](ULONG codeSet, ULONG apb, Control& control)
    {
        std::memset(control.buffer, 0, sizeof control.buffer);
        Put32(control.buffer, 0, (handle & 0x00FFFFFF) | codeSet << 24);
        Put32(control.buffer, 4, apb);
        Send(control, IOCTL_L2_REQUEST, 16, 16);
    };
    // Dialect 2 numbers the appended poll 0x09.
    ArenaBlock poll(APB_SIZE);
    ArenaBlock out(2), in1(8), in2(8);
    FillPoll(poll.get(), 0x09, 7, out, 2, in1, 8);
    Control held;
    send(0, poll.address(), held);
    ASSERT_EQ(held.called, STATUS_PENDING);
    ASSERT_EQ(m_card->PollCycle(), 1);

    // Dialect 1 numbers the exchange 0x08 and its kinds 3 (receive buffer) and 0 (withdraw).
    ASSERT_EQ(Fma(handle, 15), 0);
    BYTE* exchange = m_exchange.get();
    std::memset(exchange, 0, APB_SIZE);
    exchange[APB_OPCODE] = 0x08;
    Put32(exchange, 8, poll.address());
    Put32(exchange, APB_REQ_BUF, in2.address());
    exchange[APB_REQ_FC] = 3;
    Control swap;
    send(1, m_exchange.address(), swap);
    ASSERT_TRUE(WaitFor([&] { return swap.Finished(); }));
    EXPECT_EQ(exchange[APB_OPCODE], 0x14);
    EXPECT_EQ(exchange[APB_REQ_FC], 3);
    EXPECT_EQ(exchange[APB_RSP_ST], 0);
    EXPECT_EQ(Get32(exchange, APB_REQ_BUF), in1.address());
    EXPECT_EQ(BytesOf(in1.get(), 2), (std::vector<BYTE>{0x31, 0x32}));
    ASSERT_EQ(Fma(handle, 16), 0);

    exchange[APB_OPCODE] = 0x08;
    exchange[APB_REQ_FC] = 0;
    Control withdraw;
    send(1, m_exchange.address(), withdraw);
    ASSERT_TRUE(WaitFor([&] { return withdraw.Finished() && held.Finished(); }));
    EXPECT_EQ(exchange[APB_OPCODE], 0x14);
    EXPECT_EQ(exchange[APB_RSP_ST], 0);
    EXPECT_EQ(poll.get()[APB_OPCODE], 0x0F) << "dialect 2's code of the withdrawn poll";
    EXPECT_EQ(Get32(poll.get(), APB_RESP_BUF), in2.address());
}

// An exchange request with a variant bit set takes the machine's request path; one whose poll
// block does not lie in the card's memory is refused to its caller there, and the channel and
// the card go on: the next request is served.
TEST_F(PciCardTest, AnExchangeRequestTheMachineCannotTakeIsRefusedAndTheChannelGoesOn)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u);
    ASSERT_TRUE(WaitFor([&] { return m_card->RequestBits() == 0 && m_card->InterruptControl() == 0x47; }));
    ArenaBlock outside(APB_SIZE);
    const struct
    {
        const char* what;
        ULONG block;
        BYTE function;
    } cases[] = {
        {"a block outside the card", outside.address(), 0},
        {"no block at all, withdrawing", 0, 2},
        {"an exchange of a running poll outside the card", outside.address(), 32},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ArenaBlock exchange(APB_SIZE);
        std::memset(exchange.get(), 0, APB_SIZE);
        exchange.get()[APB_OPCODE] = L2_EXCH_REQUEST | 0x40;
        Put32(exchange.get(), APB_RESP_BUF, c.block);
        exchange.get()[APB_REQ_FC] = c.function;
        Control control;
        Request(control, handle, exchange.address());
        ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
        EXPECT_EQ(exchange.get()[APB_OPCODE] & L2_OPCODE_MASK, L2_EXCH_CONFIRM);
        EXPECT_EQ(exchange.get()[APB_RSP_ST], 0x07);
    }
    // The card still serves a send-and-request of the same channel.
    ArenaBlock apb(APB_SIZE);
    ArenaBlock response(244);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 244);
    Control control;
    Request(control, handle, apb.address());
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x08);
    EXPECT_EQ(std::vector<BYTE>(response.get(), response.get() + 3), (std::vector<BYTE>{0x11, 0x22, 0x33}));
}

// Prepared poll blocks on a DP subnet: installed by management service 19, they stay in the
// chip's poll list, later polls are placed right behind the first of them, a flush of the send
// lists leaves them there, and they come back to their caller when its channel closes.
class PciCardPreparedPollTest : public PciCardPollTest
{
protected:
    void SetUp() override
    {
        PciCardPollTest::SetUp();
        WriteLogicalDevice("PCIBUS", {{"subnet_typ", "dp"}});
    }

    // Management service 19 with the blocks at offsets 16 and 20; confirmed at once, its st.
    BYTE Install(ULONG handle, ULONG first, ULONG second)
    {
        BYTE* block = m_fma.get();
        std::memset(block, 0, APB_SIZE);
        block[APB_OPCODE] = L2_FMA_REQUEST;
        block[APB_SVC] = 19;
        Put16(block, APB_USR, 0x4321);
        Put32(block, 16, first);
        Put32(block, 20, second);
        EXPECT_TRUE(Direct(handle, m_fma.address()));
        EXPECT_EQ(block[APB_OPCODE], L2_FMA_CONFIRM);
        EXPECT_EQ(Get16(block, APB_USR), 0x4321);
        EXPECT_EQ(Get32(block, 16), first) << "the caller's own addresses come back";
        EXPECT_EQ(Get32(block, 20), second);
        return block[APB_ST];
    }

    // The stations of the request telegrams of the last poll round, in their order.
    std::vector<BYTE> PolledStations()
    {
        m_bus->ClearLog();
        m_card->PollCycle();
        std::vector<BYTE> stations;
        for (const Telegram& t : Requests())
            stations.push_back(static_cast<BYTE>(t.da & 0x7F));
        return stations;
    }
};

TEST_F(PciCardPreparedPollTest, InstalledPollBlocksLeadThePollSequenceSurviveAFlushAndComeBackWithTheirChannel)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    ArenaBlock first(APB_SIZE), second(APB_SIZE), appended(APB_SIZE), front(APB_SIZE), wrong(APB_SIZE);
    ArenaBlock out(2), in1(8), in2(8), in3(8), in4(8), fresh(8);
    std::memcpy(out.get(), "\x05\x06", 2);
    FillPoll(first.get(), kPollAppend, 7, out, 2, in1, 8);
    FillPoll(second.get(), kPollAppend, 12, out, 2, in2, 8);
    FillPoll(wrong.get(), L2_MAC_REQUEST_LOW, 7, out, 2, in3, 8);

    // Refused installations leave the caller's blocks as they were given.
    struct Refused
    {
        const char* what;
        ULONG first;
        ULONG second;
    };
    for (const Refused& c : {Refused{"no block", 0, 0}, Refused{"a block that is no poll block", wrong.address(), 0},
                             Refused{"the second no poll block", first.address(), wrong.address()}})
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Install(handle, c.first, c.second), 11);
        EXPECT_EQ(first.get()[APB_OPCODE], kPollAppend);
        EXPECT_EQ(Get16(first.get(), APB_USR), 0x1234);
        EXPECT_EQ(Get32(first.get(), APB_RESP_BUF), in1.address());
        EXPECT_EQ(PolledStations(), std::vector<BYTE>{});
    }

    ASSERT_EQ(Install(handle, first.address(), second.address()), 0);
    EXPECT_EQ(Install(handle, wrong.address(), 0), 11) << "one installation at a time";
    EXPECT_EQ(PolledStations(), (std::vector<BYTE>{7, 12}));

    // Poll requests go right behind the first installed block, whichever way they ask.
    FillPoll(appended.get(), kPollAppend, 5, out, 2, in3, 8);
    FillPoll(front.get(), kPollFirst, 12, out, 2, in4, 8);
    Control heldAppended, heldFront;
    Request(heldAppended, handle, appended.address());
    ASSERT_EQ(heldAppended.called, STATUS_PENDING);
    EXPECT_EQ(PolledStations(), (std::vector<BYTE>{7, 5, 12}));
    Request(heldFront, handle, front.address());
    ASSERT_EQ(heldFront.called, STATUS_PENDING);
    EXPECT_EQ(PolledStations(), (std::vector<BYTE>{7, 12, 5, 12}));

    // An installed block is a target of the buffer exchange like a held poll, but it is not
    // withdrawn: the chip polls it for as long as the machine runs.
    ULONG previous = 0;
    EXPECT_EQ(Running(handle, first.address(), 64, fresh.address(), &previous), 0) << "new data were received";
    EXPECT_EQ(previous, in1.address());
    EXPECT_EQ(BytesOf(in1.get(), 2), (std::vector<BYTE>{0x31, 0x32}));
    EXPECT_EQ(Exchange(handle, first.address(), 2, 0), 11);
    EXPECT_EQ(PolledStations(), (std::vector<BYTE>{7, 12, 5, 12}));

    // A flush of the send lists hands the queued polls back and keeps the installed blocks.
    const BYTE result = Locked(
        [](L2Device* d)
        {
            amp_mgmt_record record;
            record.code = AMP_START_STOP;
            record.parameter = 0x09; // online, flushing the send lists
            record.pointer1 = &d->amp;
            amp_mgmt_request(&record);
            return record.result;
        });
    ASSERT_EQ(result, 0);
    for (auto [control, block] : {std::pair{&heldAppended, &appended}, std::pair{&heldFront, &front}})
    {
        ASSERT_TRUE(WaitFor([&] { return control->Finished(); }));
        EXPECT_EQ(Get32(control->buffer, 12), 0u);
        EXPECT_EQ(block->get()[APB_OPCODE], kPollConfirm);
        EXPECT_EQ(block->get()[APB_RSP_ST], 5);
        EXPECT_EQ(Get16(block->get(), APB_USR), 0x1234);
    }
    EXPECT_EQ(PolledStations(), (std::vector<BYTE>{7, 12}));
    EXPECT_EQ(Device()->l2_online_status, 1u);

    // The closing channel takes its installed blocks back, unserved, with its own buffers.
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    ASSERT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    EXPECT_EQ(first.get()[APB_OPCODE], kPollAppend);
    EXPECT_EQ(Get16(first.get(), APB_USR), 0x1234);
    EXPECT_EQ(Get32(first.get(), APB_RESP_BUF), fresh.address());
    EXPECT_EQ(Get32(second.get(), APB_RESP_BUF), in2.address());
    EXPECT_EQ(Get32(second.get(), APB_REQ_BUF), out.address());
}

TEST_F(PciCardPollTest, PreparedPollBlocksAreOnlyForADpSubnet)
{
    Bring();
    const ULONG handle = Open();
    ArenaBlock poll(APB_SIZE), out(2), in(8);
    FillPoll(poll.get(), kPollAppend, 7, out, 2, in, 8);
    BYTE* block = m_fma.get();
    std::memset(block, 0, APB_SIZE);
    block[APB_OPCODE] = L2_FMA_REQUEST;
    block[APB_SVC] = 19;
    Put32(block, 16, poll.address());
    ASSERT_TRUE(Direct(handle, m_fma.address()));
    EXPECT_EQ(block[APB_ST], 11);
    EXPECT_EQ(Get16(poll.get(), APB_USR), 0x1234);
    EXPECT_EQ(m_card->PollCycle(), 0);
}
} // namespace
