// The character link to the adapter, against the adapter simulator on a pseudo-terminal:
// frame bytes with DLE doubling and block check, messages both ways, a corrupted frame of
// the adapter refused and repeated, a refused frame of the driver sent again from STX,
// requests answered by the adapter, and a silent line ending in a link failure.
#include <seradk/AdapterLink.h>

#include <AdapterSim/CAdapterSim.h>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{

using Bytes = std::vector<BYTE>;

// Waits for up to two minutes by default: far above what the slowest machine takes, below the test's own time-out.
template <typename Predicate> bool WaitUntil(Predicate done, int ms = 120000)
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

TEST(AdapterLinkFrames, DleIsDoubledAndTheBlockCheckCoversTheSentOctets)
{
    const struct
    {
        Bytes message;
        Bytes frame;
    } cases[] = {
        {{0x01, 0x02}, {0x01, 0x02, 0x10, 0x03, 0x10}},
        {{0x10, 0x05}, {0x10, 0x10, 0x05, 0x10, 0x03, 0x16}},
        {{0x02}, {0x02, 0x10, 0x03, 0x11}}, // an STX in the data is data
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdapterLink::BuildFrame(c.message), c.frame);
}

class AdapterLinkFixture : public ::testing::Test
{
protected:
    AdapterLinkFixture() : m_port(m_link)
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
    }
    ~AdapterLinkFixture() override
    {
        m_link.link_shutdown();
        m_port.CommExit();
    }
    void Open(const std::string& path)
    {
        ASSERT_EQ(m_port.CommInit(9, -1, 0, path), COMM_OK);
        ASSERT_EQ(m_link.link_init(2), COMM_OPEN_OK);
    }
    // Queues a message and records its delivery status.
    void Queue(const Bytes& message)
    {
        ASSERT_TRUE(m_link.link_queue_message(message,
                                              [this](BYTE status)
                                              {
                                                  std::lock_guard<std::mutex> guard(m_lock);
                                                  m_statuses.push_back(status);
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

    AdapterLink m_link;
    CommPort m_port;
    std::mutex m_lock;
    Bytes m_statuses;
    std::vector<Bytes> m_dispatched;
    Bytes m_failures;
};

TEST_F(AdapterLinkFixture, MessagesCrossBothWays)
{
    CAdapterSim sim;
    Open(sim.DevicePath());
    const Bytes message{0x01, 0x10, 0x02, 0x03, 0x7E};
    Queue(message);
    ASSERT_TRUE(WaitUntil([&] { return Statuses().size() == 1; }));
    EXPECT_EQ(Statuses(), Bytes{MSG_DELIVERED});
    EXPECT_EQ(sim.Received(), std::vector<Bytes>{message});
    Bytes wire{LINK_STX};
    Bytes frame = AdapterLink::BuildFrame(message);
    wire.insert(wire.end(), frame.begin(), frame.end());
    EXPECT_EQ(sim.Wire(), wire);

    sim.Send({0x05, 0x10, 0x10, 0x06});
    ASSERT_TRUE(WaitUntil([&] { return Dispatched().size() == 1; }));
    EXPECT_EQ(Dispatched()[0], (Bytes{0x05, 0x10, 0x10, 0x06}));
    EXPECT_TRUE(WaitUntil([&] { return sim.Delivered() == 1; }));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(AdapterLinkFixture, CorruptedFrameOfTheAdapterIsRefusedAndRepeated)
{
    CAdapterSim sim;
    Open(sim.DevicePath());
    // Reception opens with the driver's first transmission.
    Queue({0x20});
    ASSERT_TRUE(WaitUntil([&] { return Statuses().size() == 1; }));
    sim.CorruptNextFrame();
    sim.Send({0x21, 0x22});
    ASSERT_TRUE(WaitUntil([&] { return sim.Delivered() == 1; }));
    EXPECT_EQ(sim.Naks(), 1);
    EXPECT_EQ(Dispatched(), std::vector<Bytes>{(Bytes{0x21, 0x22})});
}

TEST_F(AdapterLinkFixture, RefusedFrameIsSentAgainFromStx)
{
    CAdapterSim sim;
    Open(sim.DevicePath());
    sim.RefuseNextFrame();
    Queue({0x31});
    ASSERT_TRUE(WaitUntil([&] { return Statuses().size() == 1; }));
    EXPECT_EQ(Statuses(), Bytes{MSG_DELIVERED});
    EXPECT_EQ(sim.Received(), std::vector<Bytes>{Bytes{0x31}});
    const Bytes wire = sim.Wire();
    EXPECT_EQ(std::count(wire.begin(), wire.end(), LINK_STX), 2);
}

// On a collision the driver gives way: it takes the adapter's frame first and then sends
// its own again. Every good frame received renews the three collisions allowed; a fourth
// collision without one in between ends the link.
TEST_F(AdapterLinkFixture, CollisionsGiveWay)
{
    const struct
    {
        int collisions;
        bool spoil;
        bool delivered;
    } cases[] = {{3, true, true}, {4, false, true}, {4, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.collisions << (c.spoil ? " spoilt" : " good"));
        CAdapterSim sim;
        sim.CollideNextStx(c.collisions, {0x51, 0x52}, c.spoil);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_statuses.clear();
            m_dispatched.clear();
            m_failures.clear();
        }
        Open(sim.DevicePath());
        Queue({0x50});
        ASSERT_TRUE(WaitUntil([&] { return Statuses().size() == 1; }));
        if (c.delivered)
        {
            EXPECT_EQ(Statuses(), Bytes{MSG_DELIVERED});
            EXPECT_EQ(sim.Received(), std::vector<Bytes>{Bytes{0x50}});
            EXPECT_EQ(Dispatched().size(), c.spoil ? 0u : static_cast<size_t>(c.collisions));
            EXPECT_TRUE(Failures().empty());
        }
        else
        {
            EXPECT_EQ(Statuses(), Bytes{MSG_FAILED});
            EXPECT_EQ(Failures(), Bytes{LINK_BREAK});
        }
        m_link.link_shutdown();
        m_port.CommExit();
    }
}

// Garbage instead of DLE starts a pause in which all input is dropped; the STX repeated
// after the pause gets through.
TEST_F(AdapterLinkFixture, GarbageWhileWaitingForDlePausesTheLink)
{
    CAdapterSim sim;
    Open(sim.DevicePath());
    sim.GarbleNextStx();
    Queue({0x61});
    ASSERT_TRUE(WaitUntil([&] { return Statuses().size() == 1; }));
    EXPECT_EQ(Statuses(), Bytes{MSG_DELIVERED});
    EXPECT_EQ(sim.Received(), std::vector<Bytes>{Bytes{0x61}});
    const Bytes wire = sim.Wire();
    EXPECT_EQ(std::count(wire.begin(), wire.end(), LINK_STX),
              3); // first, during the pause, after it
}

// Line status from the port: a break ends the link; another error outside a frame is
// answered with NAK only.
TEST_F(AdapterLinkFixture, LineStatusBreakEndsTheLink)
{
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    Open(::ptsname(master));
    Queue({0x71});
    BYTE octet = 0;
    ASSERT_TRUE(WaitUntil([&] { return ::read(master, &octet, 1) == 1; }));
    EXPECT_EQ(octet, LINK_STX);

    m_link.ChrState(COMM_LSR_PARITY);
    ASSERT_TRUE(WaitUntil([&] { return ::read(master, &octet, 1) == 1; }));
    EXPECT_EQ(octet, LINK_NAK);
    EXPECT_TRUE(Failures().empty());

    m_link.ChrState(COMM_LSR_BREAK);
    ASSERT_TRUE(WaitUntil([&] { return !Failures().empty(); }));
    EXPECT_EQ(Failures(), Bytes{LINK_BREAK});
    EXPECT_EQ(Statuses(), Bytes{MSG_FAILED});
    m_link.link_shutdown();
    m_port.CommExit();
    ::close(master);
}

TEST_F(AdapterLinkFixture, RequestsAreAnsweredInOrder)
{
    CAdapterSim sim;
    sim.SetResponder([](const Bytes& request) { return std::vector<Bytes>{Bytes{0x80, request[0]}}; });
    Open(sim.DevicePath());
    for (BYTE n = 1; n <= 6; ++n)
    {
        // The pool holds four messages; the rest wait for a free buffer.
        if (!m_link.link_queue_message({n}, {}))
        {
            ASSERT_TRUE(WaitUntil([&] { return m_link.link_queue_message({n}, {}); }));
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return Dispatched().size() == 6; })) << [&]
    {
        std::string text;
        for (BYTE b : sim.Wire())
            text += std::to_string(b) + " ";
        text += "| got " + std::to_string(Dispatched().size()) + " sent " + std::to_string(sim.Received().size()) +
                " naks " + std::to_string(sim.Naks());
        return text;
    }();
    for (BYTE n = 1; n <= 6; ++n)
        EXPECT_EQ(Dispatched()[n - 1], (Bytes{0x80, n}));
}

TEST_F(AdapterLinkFixture, BadLengthsAreRefused)
{
    CAdapterSim sim;
    Open(sim.DevicePath());
    EXPECT_FALSE(m_link.link_queue_message({}, {}));
    EXPECT_FALSE(m_link.link_queue_message(Bytes(LINK_MAX_MESSAGE + 1, 0x01), {}));
    EXPECT_TRUE(m_link.link_queue_message(Bytes(LINK_MAX_MESSAGE, 0x10), {}));
    ASSERT_TRUE(WaitUntil([&] { return sim.Received().size() == 1; }));
    EXPECT_EQ(sim.Received()[0], Bytes(LINK_MAX_MESSAGE, 0x10));
}

TEST_F(AdapterLinkFixture, SilentLineEndsInALinkFailure)
{
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    m_link.SetTimeouts(150, 150);
    Open(::ptsname(master));
    Queue({0x41});
    ASSERT_TRUE(WaitUntil([&] { return Statuses().size() == 1; }));
    EXPECT_EQ(Statuses(), Bytes{MSG_FAILED});
    EXPECT_EQ(Failures(), Bytes{LINK_RETRIES_EXHAUSTED});
    // The STX went out once and was repeated twice.
    BYTE wire[16];
    ssize_t n = ::read(master, wire, sizeof(wire));
    EXPECT_EQ(n, 3);
    m_link.link_shutdown();
    m_port.CommExit();
    ::close(master);
}

} // namespace
