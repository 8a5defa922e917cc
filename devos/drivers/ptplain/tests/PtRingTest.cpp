// The multi-master build of the token protocol: the gap addresses a station probes, and,
// against a second master simulated on a pseudo-terminal, listening and joining the ring,
// token passing both ways, the gap probed for stations, station probes through the connect
// sequence, a request served on a token hold, and the ring kept alone after the other
// master fell silent.
#include <ptplain/PtProtocol.h>

#include <TokenStation/CTokenStation.h>

#include <serial/SerialPort.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace pt_ring_tests
{

using Bytes = std::vector<BYTE>;

class RingConfirm final : public IPtConfirm
{
public:
    void SendConfirmed(BYTE result, const Bytes& data) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sends.emplace_back(result, data);
        m_wake.notify_all();
    }
    void StatusConfirmed(BYTE station, BYTE result) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_statuses.emplace_back(station, result);
        m_wake.notify_all();
    }
    std::optional<std::pair<BYTE, Bytes>> NextSend(int seconds = 10)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_wake.wait_for(guard, std::chrono::seconds(seconds), [this] { return m_sendTaken < m_sends.size(); }))
            return std::nullopt;
        return m_sends[m_sendTaken++];
    }
    std::optional<std::pair<BYTE, BYTE>> NextStatus(int seconds = 10)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_wake.wait_for(guard, std::chrono::seconds(seconds),
                             [this] { return m_statusTaken < m_statuses.size(); }))
            return std::nullopt;
        return m_statuses[m_statusTaken++];
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<std::pair<BYTE, Bytes>> m_sends;
    std::vector<std::pair<BYTE, BYTE>> m_statuses;
    size_t m_sendTaken = 0;
    size_t m_statusTaken = 0;
};

// Waits for up to two minutes by default: far above what the slowest machine takes, below the test's own time-out.
template <typename Predicate> bool RingEventually(Predicate done, int ms = 120000)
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

PtSettings Ring(BYTE ts, BYTE hsa, BYTE tgap)
{
    PtSettings settings;
    settings.multiMaster = true;
    settings.ts_adr = ts;
    settings.highest_adr = hsa;
    settings.tgap = tgap;
    settings.baudrate = 1;
    settings.retries = 7; // the multi-master build tries three times whatever this says
    // The simulated master answers from a thread of a loaded test machine.
    settings.timerScale = 10;
    return settings;
}

class PtRingFixture : public ::testing::Test
{
protected:
    PtRingFixture() : m_protocol(m_line, m_confirm) { m_line.SetSink(&m_protocol); }
    ~PtRingFixture() override
    {
        m_protocol.ProtocolHalt();
        m_line.CommExit();
    }
    // The station's gap addresses for `holds` token holds, with the given stations active
    // (the line stays closed: nothing is sent).
    std::vector<BYTE> GapAddresses(const PtSettings& settings, const std::vector<BYTE>& active, int holds)
    {
        EXPECT_TRUE(m_protocol.ProtocolStartup(settings));
        m_protocol.ProtocolHalt();
        for (BYTE address : active)
            m_protocol.ListAddStation(address)->status = 0x30;
        m_protocol.ResetNextPreviousStation();
        std::vector<BYTE> gaps;
        for (int i = 0; i < holds; ++i)
            gaps.push_back(m_protocol.GetNextGapUpdate());
        return gaps;
    }
    void Start(CTokenStation& peer, const PtSettings& settings)
    {
        serial::SetPortPath(59, peer.DevicePath());
        ASSERT_EQ(m_line.CommInit(59, true), 0u);
        serial::SetPortPath(59, "");
        ASSERT_EQ(m_line.CommOpen(1, settings.baudrate, 8, 1), 0u);
        ASSERT_TRUE(m_protocol.ProtocolStartup(settings));
        EXPECT_EQ(m_protocol.CurrentState(), MS_LISTEN_TOKEN);
        EXPECT_FALSE(m_protocol.Joined());
    }
    static bool HasFrame(CTokenStation& peer, const Bytes& frame)
    {
        const auto frames = peer.Frames();
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }

    RingConfirm m_confirm;
    PtSerialLine m_line;
    PtProtocol m_protocol;
};

TEST_F(PtRingFixture, GapAddresses)
{
    // TS 2 and NS 5, "tgap" 10: addresses 3 and 4 in turn on every tenth token hold.
    std::vector<BYTE> gaps = GapAddresses(Ring(2, 15, 10), {5}, 41);
    std::vector<BYTE> probes;
    for (size_t i = 0; i < gaps.size(); ++i)
    {
        if (gaps[i] != 255)
        {
            EXPECT_EQ(i % 10, 0u) << i;
            probes.push_back(gaps[i]);
        }
    }
    EXPECT_EQ(probes, (std::vector<BYTE>{3, 4, 3, 4}));

    // TS 10 and NS 2 below it: the gap wraps after the highest address; the opening user
    // is released at the wrap.
    EXPECT_FALSE(m_protocol.Joined());
    gaps = GapAddresses(Ring(10, 15, 1), {2}, 10);
    EXPECT_EQ(gaps, (std::vector<BYTE>{255, 11, 12, 13, 14, 15, 0, 1, 11, 12}));
    EXPECT_TRUE(m_protocol.Joined());

    // An empty gap never gives an address; "tgap" 0 probes once in 256 holds.
    gaps = GapAddresses(Ring(4, 15, 1), {5}, 6);
    EXPECT_EQ(gaps, std::vector<BYTE>(6, 255));
    gaps = GapAddresses(Ring(2, 15, 0), {9}, 600);
    EXPECT_EQ(std::count_if(gaps.begin(), gaps.end(), [](BYTE g) { return g != 255; }), 3);
    EXPECT_EQ(gaps[0], 3);
    EXPECT_EQ(gaps[256], 4);
}

// A baud rate index the build does not know ends the start.
TEST_F(PtRingFixture, UnknownBaudRateGoesOffline)
{
    PtSettings settings = Ring(2, 15, 10);
    settings.baudrate = 100;
    EXPECT_FALSE(m_protocol.ProtocolStartup(settings));
    EXPECT_EQ(m_protocol.CurrentState(), MS_OFFLINE);
}

// The station listens to the other master's tokens, joins as its neighbour, is taken into
// the ring and passes the token back after every hold; it probes its gap (3..9) and finds
// the passive stations there; a station probe completes through the connect sequence; a
// request goes out on the next token hold.
TEST_F(PtRingFixture, JoinsTheRingWithASecondMaster)
{
    CTokenStation peer({5, 7});
    peer.StartMaster(10, 2);
    Start(peer, Ring(2, 15, 1));
    ASSERT_TRUE(RingEventually([&] { return m_protocol.Joined(); }));
    EXPECT_TRUE(peer.DriverInRing());
    EXPECT_EQ(m_protocol.PreviousStation(), 10);
    EXPECT_EQ(m_protocol.NextStation(), 10);
    ASSERT_TRUE(RingEventually([&] { return peer.MasterTokens() >= 3; }));
    EXPECT_TRUE(HasFrame(peer, {0xDC, 10, 2}));
    // The status answer of a master in the ring.
    EXPECT_TRUE(HasFrame(peer, {0x10, 10, 2, 0x20, 0x2C, 0x16}));

    ASSERT_TRUE(RingEventually(
        [&]
        { return m_protocol.ListFindStationCopy(5).has_value() && m_protocol.ListFindStationCopy(7).has_value(); }));
    EXPECT_EQ(m_protocol.ListFindStationCopy(5)->status, 0x00);
    EXPECT_TRUE(HasFrame(peer, PtProtocol::BuildSD1(3, 2, 0x49))); // an empty gap address
    EXPECT_EQ(m_protocol.NextStation(), 10);                       // passive stations do not change the ring

    // A known station answers at once; an unknown one after its probe timed out.
    ASSERT_TRUE(m_protocol.ProbeStation(7));
    auto status = m_confirm.NextStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (std::pair<BYTE, BYTE>{7, 0x00}));
    ASSERT_TRUE(m_protocol.ProbeStation(9));
    status = m_confirm.NextStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (std::pair<BYTE, BYTE>{9, PT_NO_ANSWER}));

    ASSERT_TRUE(m_protocol.SendRequest(5, {0x11, 0x22}));
    EXPECT_FALSE(m_protocol.SendRequest(5, {0x33})); // one request at a time
    auto sent = m_confirm.NextSend();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->first, 0x08);
    EXPECT_EQ(sent->second, (Bytes{0x11, 0x22}));
    EXPECT_EQ(peer.Requests(5), 1);
}

// The other master falls silent with the token: the station claims it after the token-lost
// time, drops the silent master after three token frames, keeps the token to itself and
// still serves requests.
TEST_F(PtRingFixture, LostTokenIsRecovered)
{
    CTokenStation peer({5});
    peer.StartMaster(10, 2);
    Start(peer, Ring(2, 15, 1));
    ASSERT_TRUE(RingEventually([&] { return m_protocol.Joined() && peer.MasterTokens() >= 2; }));
    peer.StopMaster();
    ASSERT_TRUE(RingEventually([&] { return m_protocol.NextStation() == 255; }));
    EXPECT_EQ(m_protocol.ListFindStationCopy(10), std::nullopt);
    ASSERT_TRUE(RingEventually([&] { return HasFrame(peer, {0xDC, 2, 2}); }));
    // Three token frames to the silent master: the pass and two retries, at least once.
    const auto frames = peer.Frames();
    EXPECT_GE(std::count(frames.begin(), frames.end(), Bytes{0xDC, 10, 2}), 3);

    ASSERT_TRUE(RingEventually([&] { return m_protocol.ListFindStationCopy(5).has_value(); }));
    ASSERT_TRUE(m_protocol.SendRequest(5, {0x44}));
    auto sent = m_confirm.NextSend();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->first, 0x08);
    EXPECT_EQ(sent->second, Bytes{0x44});
}

// A master that answers a gap probe as ready for the ring becomes the station's next
// station: the token goes to it, and it passes it on to the master after it.
TEST_F(PtRingFixture, ANewMasterInTheGapBecomesTheNextStation)
{
    CTokenStation peer(std::vector<BYTE>{});
    peer.StartMaster(10, 2);
    Start(peer, Ring(2, 15, 1));
    ASSERT_TRUE(RingEventually([&] { return m_protocol.Joined() && peer.MasterTokens() >= 1; }));
    EXPECT_EQ(m_protocol.NextStation(), 10);
    peer.AddGapMaster(5, 10);
    ASSERT_TRUE(RingEventually([&] { return m_protocol.NextStation() == 5; }));
    ASSERT_TRUE(RingEventually([&] { return peer.GapMasterTokens() >= 2; }));
    EXPECT_TRUE(HasFrame(peer, {0xDC, 5, 2}));
    EXPECT_EQ(m_protocol.ListFindStationCopy(5)->status, 0x20);
    const int before = peer.MasterTokens();
    ASSERT_TRUE(RingEventually([&] { return peer.MasterTokens() > before; })); // through the new master
}

// Another station passing the token under the station's own address: it goes offline.
TEST_F(PtRingFixture, DuplicateOwnAddressGoesOffline)
{
    CTokenStation peer(std::vector<BYTE>{});
    Start(peer, Ring(2, 15, 1));
    peer.StartMaster(2, 3);
    ASSERT_TRUE(RingEventually([&] { return m_protocol.CurrentState() == MS_OFFLINE; }));
    EXPECT_FALSE(m_protocol.Joined());
}

} // namespace pt_ring_tests
