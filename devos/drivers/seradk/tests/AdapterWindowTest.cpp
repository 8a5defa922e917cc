// The windowed framed link to the adapter: the frame check sequence and frame layout, the
// change from the character link with queued messages kept, a spoilt frame of either side
// sent again, the idle poll, the tick timers and the round-trip time-out table. The
// protocol runs against the adapter simulator on a pseudo-terminal, or against the test
// itself on a raw pseudo-terminal where a partner has to misbehave.
#include <seradk/AdapterLink.h>

#include <AdapterSim/CAdapterSim.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace seradk_window_tests
{

using Bytes = std::vector<BYTE>;

// Waits for up to two minutes by default: far above what the slowest machine takes, below the test's own time-out.
template <typename Predicate> bool WaitFor(Predicate done, int ms = 120000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(AdapterWindowFrames, CheckSequenceAndLayout)
{
    // The check value of the sequence over "123456789".
    const std::string text = "123456789";
    EXPECT_EQ(static_cast<WORD>(~AdapterLink::FcsOf(reinterpret_cast<const BYTE*>(text.data()), text.size())), 0x906E);

    const Bytes ready = AdapterLink::BuildWindowFrame(0x8B, {});
    ASSERT_EQ(ready.size(), 5u);
    EXPECT_EQ(ready[0], WIN_FLAG);
    EXPECT_EQ(ready[1], 0x8B);
    EXPECT_EQ(ready[4], WIN_FLAG);

    // Data that holds the flag octet needs no stuffing: the length field delimits it.
    const Bytes info = AdapterLink::BuildWindowFrame(0x25, {0x7E, 0x01, 0x10});
    EXPECT_EQ(info, (Bytes{0x7E, 0x25, 0x03, 0xFC, 0x7E, 0x01, 0x10, info[7], info[8], 0x7E}));
    // The receiver's residue over everything between the flags.
    EXPECT_EQ(AdapterLink::FcsOf(info.data() + 1, info.size() - 2), WIN_FCS_GOOD);
    EXPECT_EQ(AdapterLink::FcsOf(ready.data() + 1, ready.size() - 2), WIN_FCS_GOOD);
}

TEST(AdapterWindowFrames, FrameCodes)
{
    const struct
    {
        BYTE control;
        BYTE code;
    } cases[] = {{0x00, 0},    {0x75, 0},    {0x88, 0x88}, {0x8F, 0x88}, {0x9A, 0x98}, {0xAC, 0xA8},
                 {0xFC, 0xFC}, {0xCE, 0xCE}, {0xCA, 0xCA}, {0xF8, 0xF8}, {0x80, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AdapterLink::frame_code(c.control), c.code) << int(c.control);
}

TEST(AdapterWindowFrames, RoundTripSelectsModemTimeouts)
{
    const struct
    {
        WORD ticks;
        WORD ack;
        WORD chr;
    } cases[] = {{0, 2000, 1500},   {55, 2000, 1500},  {56, 3000, 2000},  {70, 3000, 2000},
                 {111, 3000, 2000}, {112, 4000, 2500}, {200, 5000, 3000}, {300, 6000, 4000}};
    for (const auto& c : cases)
    {
        WORD ack = 0;
        WORD chr = 0;
        AdapterLink::RoundTripTimeouts(c.ticks, &ack, &chr);
        EXPECT_EQ(ack, c.ack) << c.ticks;
        EXPECT_EQ(chr, c.chr) << c.ticks;
    }
}

// Timers expire in expiry order (equal expiries in start order), a stale handle stops
// nothing, and expiries survive the restart of the tick count at 0x8000.
TEST(AdapterTickTimers, OrderStaleHandlesAndWrap)
{
    AdapterLink link;
    std::vector<WORD> fired;
    link.SetTimerSink(
        [&](WORD handle)
        {
            fired.push_back(handle);
            return true;
        });
    const WORD a = link.tick_start(5, 0);
    const WORD b = link.tick_start(3, 0);
    const WORD c = link.tick_start(5, 0);
    const WORD d = link.tick_start(4, 0);
    EXPECT_EQ(link.tick_stop(d, 7), TICK_NONE); // another owner
    EXPECT_EQ(link.tick_stop(d, 0), d);
    EXPECT_EQ(link.tick_stop(d, 0), TICK_NONE); // already stopped
    EXPECT_EQ(link.tick_stop(40, 0), TICK_NONE);
    link.tick_handler(2);
    EXPECT_TRUE(fired.empty());
    link.tick_handler(3);
    EXPECT_EQ(fired, (std::vector<WORD>{b, a, c}));

    fired.clear();
    std::vector<WORD> handles;
    for (int i = 0; i < TICK_TIMERS; ++i)
        handles.push_back(link.tick_start(1000, 0));
    EXPECT_EQ(link.tick_start(1, 0), TICK_NONE); // all 31 records in use
    for (WORD h : handles)
        link.tick_stop(h, 0);

    // Run up to just below the restart, then start a timer across it.
    link.tick_handler(static_cast<WORD>(0x7FFF - link.CurrentTick()));
    EXPECT_EQ(link.CurrentTick(), 0x7FFF);
    link.tick_handler(1);
    const WORD across = link.tick_start(10, 0);
    link.tick_handler(9);
    EXPECT_TRUE(fired.empty());
    link.tick_handler(1);
    EXPECT_EQ(fired, std::vector<WORD>{across});
}

class AdapterWindowFixture : public ::testing::Test
{
protected:
    AdapterWindowFixture() : m_port(m_link)
    {
        m_link.Attach(&m_port);
        m_link.SetDispatch(
            [this](const Bytes& message)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_dispatched.push_back(message);
                return true;
            });
        m_link.SetFailureSink(
            [this](BYTE reason)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_failures.push_back(reason);
            });
        m_link.SetUseQuillon(false);
        m_link.SetFirmwareVersion(83);
    }
    ~AdapterWindowFixture() override
    {
        m_link.link_shutdown();
        m_port.CommExit();
        if (m_master >= 0)
            ::close(m_master);
    }
    void Open(const std::string& path)
    {
        ASSERT_EQ(m_port.CommInit(9, -1, 0, path), COMM_OK);
        ASSERT_EQ(m_link.link_init(2), COMM_OPEN_OK);
    }
    void Queue(const Bytes& message)
    {
        ASSERT_TRUE(WaitFor(
            [&]
            {
                return m_link.link_queue_message(message,
                                                 [this](BYTE status)
                                                 {
                                                     std::lock_guard<std::mutex> guard(m_lock);
                                                     m_statuses.push_back(status);
                                                 });
            }));
    }
    Bytes Statuses()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_statuses;
    }
    std::vector<Bytes> Dispatched()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_dispatched;
    }
    Bytes Failures()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_failures;
    }
    // Brings a simulator-backed link into the windowed mode: the driver's first message
    // opens reception, the adapter's frame is answered in the character link, then the
    // driver connects. What was recorded on the way is forgotten.
    void OpenWindowed(CAdapterSim& sim)
    {
        Open(sim.DevicePath());
        Queue({0x30});
        ASSERT_TRUE(WaitFor([&] { return Statuses().size() == 1; }));
        sim.Send({0x01, 0x0C, 0x20});
        ASSERT_TRUE(WaitFor([&] { return m_link.ConnectionState() == WIN_CONNECTED; }));
        EXPECT_EQ(m_link.get_link_mode(), LINK_MODE_WINDOWED);
        ASSERT_TRUE(WaitFor([&] { return sim.Connected(); }));
        std::lock_guard<std::mutex> guard(m_lock);
        m_statuses.clear();
        m_dispatched.clear();
    }

    // A raw pseudo-terminal the test plays the adapter on.
    std::string OpenRawPartner()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return {};
        return ::ptsname(m_master);
    }
    void PartnerWrite(const Bytes& bytes)
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads the driver's octets until `done` holds for what was read, or the time is up.
    template <typename Predicate> Bytes PartnerReadUntil(Predicate done, int ms = 5000)
    {
        Bytes wire;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done(wire) && std::chrono::steady_clock::now() < end)
        {
            pollfd pfd{m_master, POLLIN, 0};
            if (::poll(&pfd, 1, 20) > 0)
            {
                BYTE buffer[256];
                const ssize_t n = ::read(m_master, buffer, sizeof(buffer));
                if (n > 0)
                    wire.insert(wire.end(), buffer, buffer + n);
            }
        }
        return wire;
    }
    static size_t CountFrame(const Bytes& wire, const Bytes& frame)
    {
        size_t count = 0;
        for (size_t i = 0; i + frame.size() <= wire.size(); ++i)
            count += std::equal(frame.begin(), frame.end(), wire.begin() + static_cast<long>(i));
        return count;
    }

    AdapterLink m_link;
    CommPort m_port;
    int m_master = -1;
    std::mutex m_lock;
    Bytes m_statuses;
    std::vector<Bytes> m_dispatched;
    Bytes m_failures;
};

// Messages queued while the adapter's frame is answered in the character link wait over
// the change of mode and leave, oldest first, once the connection is open.
TEST_F(AdapterWindowFixture, ModeSwitchKeepsQueuedMessages)
{
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request)
        {
            if (request[0] == 0x41)
                return std::vector<Bytes>{Bytes{0x01, 0x0C, 0x20}};
            return std::vector<Bytes>{Bytes{0x80, request[0]}};
        });
    Open(sim.DevicePath());
    Queue({0x41});
    Queue({0x42});
    Queue({0x43, 0x7E, 0x10});
    ASSERT_TRUE(WaitFor([&] { return Statuses().size() == 3; }));
    EXPECT_EQ(Statuses(), (Bytes{MSG_DELIVERED, MSG_DELIVERED, MSG_DELIVERED}));
    EXPECT_EQ(sim.Received(), (std::vector<Bytes>{{0x41}, {0x42}, {0x43, 0x7E, 0x10}}));
    EXPECT_TRUE(sim.Windowed());
    EXPECT_EQ(m_link.get_link_mode(), LINK_MODE_WINDOWED);
    ASSERT_TRUE(WaitFor([&] { return Dispatched().size() == 3; }));
    EXPECT_EQ(Dispatched(), (std::vector<Bytes>{{0x01, 0x0C, 0x20}, {0x80, 0x42}, {0x80, 0x43}}));
    EXPECT_TRUE(Failures().empty());
}

// The "UseQuillon" value and an older firmware keep the character link.
TEST_F(AdapterWindowFixture, CharacterLinkStaysWhenAskedOrOld)
{
    const struct
    {
        bool useQuillon;
        WORD firmware;
    } cases[] = {{true, 90}, {false, 82}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firmware);
        CAdapterSim sim;
        m_link.SetUseQuillon(c.useQuillon);
        m_link.SetFirmwareVersion(c.firmware);
        Open(sim.DevicePath());
        Queue({0x50});
        ASSERT_TRUE(WaitFor([&] { return sim.Received().size() == 1; }));
        sim.Send({0x01, 0x0C, 0x20});
        ASSERT_TRUE(WaitFor([&] { return sim.Delivered() == 1; }));
        Queue({0x51});
        ASSERT_TRUE(WaitFor([&] { return sim.Received().size() == 2; }));
        EXPECT_EQ(m_link.get_link_mode(), LINK_MODE_QUILLON);
        EXPECT_FALSE(sim.Windowed());
        m_link.link_shutdown();
        m_port.CommExit();
    }
}

// A frame of the adapter spoilt on the line is dropped and comes again; a frame of the
// driver lost on the line is sent again after the acknowledge time-out, and the frames
// behind it follow it (go-back-N); each message arrives once and in order.
TEST_F(AdapterWindowFixture, SpoiltFramesAreSentAgain)
{
    CAdapterSim sim;
    m_link.SetTimeouts(400, 400);
    OpenWindowed(sim);

    sim.CorruptNextFrame();
    sim.Send({0x61, 0x62});
    sim.Send({0x63});
    ASSERT_TRUE(WaitFor([&] { return Dispatched().size() == 2; }));
    EXPECT_EQ(Dispatched(), (std::vector<Bytes>{{0x61, 0x62}, {0x63}}));
    EXPECT_GE(sim.Retransmissions(), 1);

    sim.DropNextFrame();
    Queue({0x71});
    Queue({0x72});
    Queue({0x73});
    ASSERT_TRUE(WaitFor([&] { return Statuses().size() == 3; }));
    EXPECT_EQ(Statuses(), (Bytes{MSG_DELIVERED, MSG_DELIVERED, MSG_DELIVERED}));
    EXPECT_EQ(sim.Received(), (std::vector<Bytes>{{0x30}, {0x71}, {0x72}, {0x73}}));
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(m_link.ConnectionState(), WIN_CONNECTED);
}

// An idle connection is polled with ready frames after each acknowledge time-out; a
// partner that answers keeps it, one that stops answering loses it after three polls and
// three disconnect attempts, with reason 0x11.
TEST_F(AdapterWindowFixture, IdlePollKeepsOrEndsTheConnection)
{
    CAdapterSim sim;
    m_link.SetTimeouts(200, 200);
    OpenWindowed(sim);
    ASSERT_TRUE(WaitFor([&] { return sim.PollsAnswered() >= 3; }));
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(m_link.ConnectionState(), WIN_CONNECTED);

    sim.IgnorePolls();
    ASSERT_TRUE(WaitFor([&] { return !Failures().empty(); }));
    EXPECT_EQ(Failures(), Bytes{LINK_RETRIES_EXHAUSTED});
    EXPECT_EQ(m_link.ConnectionState(), WIN_DISCONNECTED);
}

// A partner that misbehaves: a ready frame acknowledging a frame never sent ends the
// connection with an orderly disconnect and reason 0x32; a frame whose check sequence is
// wrong is not taken.
TEST_F(AdapterWindowFixture, AcknowledgingAnEmptySlotIsAProtocolError)
{
    const std::string path = OpenRawPartner();
    ASSERT_FALSE(path.empty());
    m_link.SetTimeouts(1000, 400);
    Open(path);
    m_link.set_link_mode(LINK_MODE_WINDOWED);
    Queue({0x11});
    const Bytes connect = AdapterLink::BuildWindowFrame(WIN_CONNECT, {});
    Bytes wire = PartnerReadUntil([&](const Bytes& w) { return CountFrame(w, connect) > 0; });
    ASSERT_EQ(wire, connect);
    PartnerWrite(AdapterLink::BuildWindowFrame(WIN_ACCEPT, {}));
    const Bytes info = AdapterLink::BuildWindowFrame(0x00, {0x11});
    wire = PartnerReadUntil([&](const Bytes& w) { return CountFrame(w, info) > 0; });
    ASSERT_EQ(wire, info);

    // A spoilt information frame of the partner is dropped without an answer.
    Bytes spoilt = AdapterLink::BuildWindowFrame(0x01, {0x21});
    spoilt[5] ^= 0xFF;
    PartnerWrite(spoilt);
    // Acknowledges the driver's frame 0 and, wrongly, frames 1 and 2 that were never sent.
    PartnerWrite(AdapterLink::BuildWindowFrame(WIN_READY | 3, {}));
    const Bytes disconnect = AdapterLink::BuildWindowFrame(WIN_DISCONNECT, {});
    wire = PartnerReadUntil([&](const Bytes& w) { return CountFrame(w, disconnect) > 0; });
    EXPECT_EQ(wire, disconnect);
    EXPECT_TRUE(Dispatched().empty());
    PartnerWrite(AdapterLink::BuildWindowFrame(WIN_ACCEPT, {}));
    ASSERT_TRUE(WaitFor([&] { return !Failures().empty(); }));
    EXPECT_EQ(Failures(), Bytes{LINK_PROTOCOL_ERROR});
    // Frame 0 was sent and is acknowledged before the walk reaches the empty slot.
    EXPECT_EQ(Statuses(), Bytes{MSG_DELIVERED});
}

} // namespace seradk_window_tests
