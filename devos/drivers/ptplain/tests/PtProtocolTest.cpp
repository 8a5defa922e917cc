// The cable driver's token protocol (plain build): frame bytes and check sums, the
// protocol times, the station list, and requests against passive stations on a
// pseudo-terminal: probes, sends answered at once or after polls, frame count bits,
// a corrupted answer repeated, a lost answer, and the token claimed back after a line error.
#include <ptplain/PtProtocol.h>

#include <LinkStation/CLinkStation.h>
#include <TokenStation/CTokenStation.h>

#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>
#include <serial/SerialPort.h>
#include <testing/TempDir.h>
#include <testing/Within.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace
{

using Bytes = std::vector<BYTE>;

class RecordingConfirm final : public IPtConfirm
{
public:
    struct Confirmation
    {
        BYTE result;
        Bytes data;
    };
    void SendConfirmed(BYTE result, const Bytes& data) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sends.push_back({result, data});
        m_wake.notify_all();
    }
    void StatusConfirmed(BYTE station, BYTE result) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_statuses.push_back({station, result});
        m_wake.notify_all();
    }
    // Waits for the next send confirmation (two seconds at most).
    std::optional<Confirmation> NextSend()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_wake.wait_for(guard, std::chrono::seconds(2), [this] { return m_taken < m_sends.size(); }))
            return std::nullopt;
        return m_sends[m_taken++];
    }
    std::optional<std::pair<BYTE, BYTE>> NextStatus()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_wake.wait_for(guard, std::chrono::seconds(3), [this] { return m_statusTaken < m_statuses.size(); }))
            return std::nullopt;
        return m_statuses[m_statusTaken++];
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Confirmation> m_sends;
    std::vector<std::pair<BYTE, BYTE>> m_statuses;
    size_t m_taken = 0;
    size_t m_statusTaken = 0;
};

// Waits for up to two minutes by default: far above what the slowest machine takes, below the test's own time-out.
template <typename Predicate> bool Eventually(Predicate done, int ms = 120000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

TEST(PtFrames, BytesAndCheckSums)
{
    EXPECT_EQ(PtProtocol::BuildSD1(2, 0, 0x49), (Bytes{0x10, 0x02, 0x00, 0x49, 0x4B, 0x16}));
    EXPECT_EQ(PtProtocol::BuildSD1(0x7E, 0x7D, 0x7C), (Bytes{0x10, 0x7E, 0x7D, 0x7C, 0x77, 0x16})); // sum wraps
    EXPECT_EQ(PtProtocol::BuildSD2(2, 0, 0x5C, {0x01, 0x02}),
              (Bytes{0x68, 0x05, 0x05, 0x68, 0x02, 0x00, 0x5C, 0x01, 0x02, 0x61, 0x16}));
    // Sent with address extension: DSAP and SSAP lead the data unit, and the sum takes DA
    // and SA with their bit 7.
    EXPECT_EQ(PtProtocol::BuildSD2(0x82, 0x80, 0x5C, {0x32, 0x33}),
              (Bytes{0x68, 0x05, 0x05, 0x68, 0x82, 0x80, 0x5C, 0x32, 0x33, 0xC3, 0x16}));
    EXPECT_EQ(PtProtocol::BuildToken(5, 0), (Bytes{0xDC, 0x05, 0x00}));
}

class NullLineSink final : public IPtLineSink
{
public:
    void LineErrors(BYTE) override {}
    void ByteReceived(BYTE) override {}
};

TEST(PtSerialLine, LineParametersAreCheckedBeforeTheLineIsTouched)
{
    CTokenStation peer({2});
    NullLineSink sink;
    PtSerialLine line;
    line.SetSink(&sink);
    serial::SetPortPath(62, peer.DevicePath());
    ASSERT_EQ(line.CommInit(62, true), 0u);
    serial::SetPortPath(62, "");
    const struct
    {
        BYTE parity, baud, data, stop;
        ULONG result;
    } cases[] = {
        {3, 1, 8, 1, PT_SER_FAILED},
        {1, 1, 6, 1, PT_SER_FAILED},
        {1, 1, 8, 0, PT_SER_FAILED},
        {1, 5, 8, 1, PT_SER_FAILED},
        {2, 4, 7, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line.CommOpen(c.parity, c.baud, c.data, c.stop), c.result)
            << int(c.parity) << int(c.baud) << int(c.data) << int(c.stop);
    EXPECT_EQ(line.LineSettings().baudRate, 115200u);
    EXPECT_EQ(line.LineSettings().parity, serial::Parity::Odd);
    EXPECT_EQ(line.CommExit(), 0u);
    EXPECT_EQ(line.CommExit(), 0u);

    serial::SetPortPath(63, "/nonexistent/tty");
    EXPECT_EQ(line.CommInit(63, false), PT_SER_FAILED);
    serial::SetPortPath(63, "");
}

TEST(PtSerialLine, TheDeviceMapNamesThePortsDevice)
{
    const struct
    {
        BYTE port;
        const char* name;
        const char* data;
        const char* result;
    } cases[] = {
        {3, "\\Device\\Serial7", "COM3", "\\Device\\Serial7"},
        {3, "\\Device\\Serial7", "com3", ""}, // compared with case
        {1, "\\Device\\Serial7", "COM10", ""},
        {10, "\\Device\\Serial2", "COM10", "\\Device\\Serial2"},
        {3, "\\Device\\VeryLongSerial7", "COM3", ""}, // does not fit the name
    };
    for (const auto& c : cases)
    {
        std::string name;
        PtSerialLine::ser_match_com_name(c.port, c.name, c.data, &name);
        EXPECT_EQ(name, c.result) << c.name << " " << c.data;
    }

    zeltest::ScopedRegistry registry;
    CTokenStation peer({2});
    NullLineSink sink;
    PtSerialLine line;
    line.SetSink(&sink);
    KhRegSetString("\\REGISTRY\\Machine\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\Serial57", u"COM3");
    serial::SetPortPath(58, peer.DevicePath());
    ASSERT_EQ(line.CommInit(3, true), 0u);
    EXPECT_EQ(line.DeviceName(), "\\Device\\Serial57");
    EXPECT_EQ(line.CommExit(), 0u);
    serial::SetPortPath(58, "");
    // Without an entry the port's own number below it is taken.
    serial::SetPortPath(5, peer.DevicePath());
    ASSERT_EQ(line.CommInit(5, true), 0u);
    EXPECT_EQ(line.DeviceName(), "\\Device\\Serial4");
    EXPECT_EQ(line.CommExit(), 0u);
    serial::SetPortPath(5, "");
}

class PtProtocolFixture : public ::testing::Test
{
protected:
    PtProtocolFixture() : m_protocol(m_line, m_confirm) { m_line.SetSink(&m_protocol); }
    ~PtProtocolFixture() override { m_line.CommExit(); }

    void Start(CTokenStation& peer, const PtSettings& settings) { StartOn(peer.DevicePath(), settings); }
    void StartOn(const std::string& path, const PtSettings& settings)
    {
        serial::SetPortPath(61, path);
        ASSERT_EQ(m_line.CommInit(61, true), 0u);
        serial::SetPortPath(61, "");
        ASSERT_EQ(m_line.CommOpen(1, settings.baudrate, 8, 1), 0u);
        ASSERT_TRUE(m_protocol.ProtocolStartup(settings));
    }
    // One exchange as the request layer makes it: the request is handed over once the
    // station holds the token (the layer waits two seconds for that); its confirmation.
    std::optional<RecordingConfirm::Confirmation> Exchange(BYTE station, const Bytes& data)
    {
        if (!Eventually([&] { return m_protocol.SendRequest(station, data); }))
            return std::nullopt;
        return m_confirm.NextSend();
    }
    // Probes a station so that it enters the station table.
    void Probe(BYTE station)
    {
        ASSERT_TRUE(m_protocol.ProbeStation(station));
        auto status = m_confirm.NextStatus();
        ASSERT_TRUE(status);
        ASSERT_EQ(status->first, station);
        ASSERT_EQ(status->second, 0x00); // a passive station
    }
    static PtSettings Slow()
    {
        PtSettings settings;
        settings.baudrate = 0;
        settings.tslot = 300; // generous slot time: the pseudo-terminal runs under sanitizers
        return settings;
    }

    RecordingConfirm m_confirm;
    PtSerialLine m_line;
    PtProtocol m_protocol;
};

TEST_F(PtProtocolFixture, ProtocolTimesFollowTheBaudRateAndSlotTime)
{
    const struct
    {
        BYTE baud;
        ULONG tslot;
        BYTE ts;
        ULONG Tslot, Tsync, lost, chr, Tfdl, Tttr;
    } cases[] = {
        {0, 100, 0, 12, 4, 72, 1145, 19, 28},
        {1, 100, 0, 6, 2, 36, 572, 10, 14},
        {0, 300, 0, 36, 4, 216, 1145, 43, 76},
        {4, 100, 3, 1, 1, 12, 95, 2, 3},
    };
    for (const auto& c : cases)
    {
        PtSettings settings;
        settings.baudrate = c.baud;
        settings.tslot = c.tslot;
        settings.ts_adr = c.ts;
        ASSERT_TRUE(m_protocol.ProtocolStartup(settings));
        EXPECT_EQ(m_protocol.CurrentState(), MS_PASS_TOKEN);
        EXPECT_EQ(m_protocol.Tslot(), c.Tslot) << int(c.baud);
        EXPECT_EQ(m_protocol.Tsync(), c.Tsync) << int(c.baud);
        EXPECT_EQ(m_protocol.TokenLostTime(), c.lost) << int(c.baud);
        EXPECT_EQ(m_protocol.CharTime(), c.chr) << int(c.baud);
        EXPECT_EQ(m_protocol.Tfdl(), c.Tfdl) << int(c.baud);
        EXPECT_EQ(m_protocol.Tttr(), c.Tttr) << int(c.baud);
        m_protocol.ProtocolHalt();
    }

    PtSettings badBaud;
    badBaud.baudrate = 5;
    EXPECT_FALSE(m_protocol.ProtocolStartup(badBaud));
    EXPECT_EQ(m_protocol.CurrentState(), MS_OFFLINE);
    PtSettings ownAboveHighest;
    ownAboveHighest.ts_adr = 7;
    ownAboveHighest.highest_adr = 5;
    EXPECT_FALSE(m_protocol.ProtocolStartup(ownAboveHighest));
    EXPECT_EQ(m_protocol.CurrentState(), MS_OFFLINE);
}

TEST_F(PtProtocolFixture, NeighboursFromTheStationTable)
{
    PtSettings settings;
    settings.ts_adr = 10;
    ASSERT_TRUE(m_protocol.ProtocolStartup(settings));
    EXPECT_EQ(m_protocol.ListAddStation(10), nullptr); // never the own address
    for (BYTE address : {3, 12, 20})
        m_protocol.ListAddStation(address)->status = 0x20;
    m_protocol.ListAddStation(25); // known but not active
    m_protocol.ResetNextPreviousStation();
    EXPECT_EQ(m_protocol.NextStation(), 12);
    EXPECT_EQ(m_protocol.PreviousStation(), 3);
    EXPECT_TRUE(m_protocol.ListRemoveStation(3));
    EXPECT_FALSE(m_protocol.ListRemoveStation(3));
    m_protocol.ResetNextPreviousStation();
    EXPECT_EQ(m_protocol.NextStation(), 12);
    EXPECT_EQ(m_protocol.PreviousStation(), 20);
}

TEST_F(PtProtocolFixture, ProbeThenSendWithExactFramesAndAlternatingFrameCount)
{
    CTokenStation peer({2});
    peer.SetResponder([](BYTE, const Bytes& request) { return Bytes(request.rbegin(), request.rend()); });
    Start(peer, Slow());
    Probe(2);

    // A station that never probed in is refused without a frame on the line.
    ASSERT_TRUE(m_protocol.SendRequest(9, {0x01}));
    auto refused = m_confirm.NextSend();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, PT_NO_ANSWER);

    // The first request after the probe carries the frame count bit set.
    const BYTE expectedFc[] = {0x7C, 0x5C, 0x7C};
    for (BYTE fc : expectedFc)
    {
        ASSERT_TRUE(m_protocol.SendRequest(2, {0x01, 0x02}));
        auto answer = m_confirm.NextSend();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, 0x08);
        EXPECT_EQ(answer->data, (Bytes{0x02, 0x01}));
        EXPECT_EQ(peer.Frames().back(), PtProtocol::BuildSD2(2, 0, fc, {0x01, 0x02}));
    }
    auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], (Bytes{0x10, 0x02, 0x00, 0x49, 0x4B, 0x16}));
    EXPECT_EQ(frames[1], (Bytes{0x68, 0x05, 0x05, 0x68, 0x02, 0x00, 0x7C, 0x01, 0x02, 0x81, 0x16}));
    EXPECT_EQ(peer.Requests(2), 3);
    EXPECT_EQ(m_protocol.CurrentState(), MS_PASS_TOKEN);
}

TEST_F(PtProtocolFixture, AcknowledgedSendIsFetchedByPollingUntilData)
{
    CTokenStation peer({2});
    peer.SetAnswerAfterPolls(2);
    Start(peer, Slow());
    Probe(2);

    ASSERT_TRUE(m_protocol.SendRequest(2, {0x11, 0x22, 0x33}));
    auto ack = m_confirm.NextSend();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->result, 0);
    EXPECT_TRUE(ack->data.empty());

    std::optional<RecordingConfirm::Confirmation> answer;
    int polls = 0;
    while (polls < 5)
    {
        ASSERT_TRUE(m_protocol.PollRequest(2));
        ++polls;
        answer = m_confirm.NextSend();
        ASSERT_TRUE(answer);
        if (answer->result != 0)
            break;
    }
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(answer->result, 0x08);
    EXPECT_EQ(answer->data, (Bytes{0x11, 0x22, 0x33}));
    // The polls are SD1 frames with the next frame count bits: 0x5C, then 0x7C.
    auto frames = peer.Frames();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[frames.size() - 2], PtProtocol::BuildSD1(2, 0, 0x5C));
    EXPECT_EQ(frames.back(), PtProtocol::BuildSD1(2, 0, 0x7C));
}

TEST_F(PtProtocolFixture, CorruptedAnswerIsRepeatedWithTheSameFrameCount)
{
    CTokenStation peer({2});
    Start(peer, Slow());
    Probe(2);
    peer.CorruptNextReply();
    ASSERT_TRUE(m_protocol.SendRequest(2, {0x05}));
    auto answer = m_confirm.NextSend();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, 0x08);
    EXPECT_EQ(answer->data, Bytes{0x05});
    // The request went out twice with the same bytes; the station took the second as a
    // repeat and processed the request once.
    auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[2]);
    EXPECT_EQ(peer.Requests(2), 1);
    auto log = peer.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "2: repeat"), log.end());
}

TEST_F(PtProtocolFixture, UnansweredRequestsAndProbesEndWithNoAnswer)
{
    CTokenStation peer({2});
    PtSettings settings = Slow();
    settings.retries = 0;
    Start(peer, settings);
    Probe(2);
    peer.DropNextReply();
    ASSERT_TRUE(m_protocol.SendRequest(2, {0x01}));
    auto answer = m_confirm.NextSend();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, PT_NO_ANSWER);
    EXPECT_EQ(peer.Frames().size(), 2u); // one attempt with "retries" 0
    EXPECT_EQ(m_protocol.CurrentState(), MS_PASS_TOKEN);

    // A station that does not exist on the line: probed again until the budget is spent.
    ASSERT_TRUE(m_protocol.ProbeStation(7));
    auto status = m_confirm.NextStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (std::pair<BYTE, BYTE>{7, PT_NO_ANSWER}));
    EXPECT_FALSE(m_protocol.ListFindStationCopy(7));
}

// Every trace line while it lives.
class TraceLines
{
public:
    TraceLines() : m_level(trc_level())
    {
        trc_set_level(TRC_LAYER2 | 0xFF);
        m_previous = ZelSetDebugOutputHook(
            [this](const char* line)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_lines.emplace_back(line);
            });
    }
    ~TraceLines()
    {
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

private:
    ULONG m_level;
    ZelDebugOutputHook m_previous = nullptr;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The protocol's timers trace their set-up, each start with its time, each expiry handled
// with the time since its start (never below the time asked for plus one millisecond), and
// the stop of all of them when the protocol halts; the waits for an answer trace the state
// in which they run out.
TEST_F(PtProtocolFixture, TimersTraceTheirStartsExpiriesAndStops)
{
    TraceLines trace;
    {
        PtSerialLine idle;
        RecordingConfirm confirm;
        PtProtocol other(idle, confirm);
    }
    CTokenStation peer({2});
    PtSettings settings = Slow();
    settings.retries = 0;
    Start(peer, settings);
    Probe(2);
    peer.DropNextReply();
    ASSERT_TRUE(m_protocol.SendRequest(2, {0x01}));
    ASSERT_TRUE(m_confirm.NextSend());
    // An unanswered poll: its wait runs out too.
    peer.DropNextReply();
    ASSERT_TRUE(Eventually([&] { return m_protocol.PollRequest(2); }));
    ASSERT_TRUE(m_confirm.NextSend());
    m_protocol.ProtocolHalt();
    const std::vector<std::string> lines = trace.Lines();
    const auto has = [&](const std::string& text)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("**WINNT/timer_init:Init TimerInfo"));
    EXPECT_TRUE(has("**WINNT/drv_stop_timer: - - - STOP (type=10)"));
    // Each expiry of a wait for an answer says in which state it finds the protocol.
    EXPECT_TRUE(has("Tarvic/AwaitDataDpcThread:ProtocolRunning = 1, wCurrentState = 9, bLongTimeout = 0"));
    EXPECT_TRUE(has("Tarvic/AwaitDataPollTimeout:ProtocolRunning = 1, wCurrentState = 9, bLongTimeout = 0"));
    // The answer's wait (timer 3) ran out: its expiry came no earlier than asked.
    int asked = -1;
    int handled = -1;
    for (const std::string& line : lines)
    {
        int value = 0;
        const size_t start = line.find("**WINNT/drv_start_timer:Start timer Nr. 3, time = ");
        if (start != std::string::npos &&
            std::sscanf(line.c_str() + start, "**WINNT/drv_start_timer:Start timer Nr. 3, time = %d", &value) == 1)
            asked = value;
        const size_t expiry = line.find("**WINNT/DpcThreadTimer:Timeout Nr 3 handled, time = ");
        if (expiry != std::string::npos && asked >= 0 &&
            std::sscanf(line.c_str() + expiry, "**WINNT/DpcThreadTimer:Timeout Nr 3 handled, time = %d", &value) == 1)
        {
            handled = value;
            break;
        }
    }
    ASSERT_GE(asked, 0);
    ASSERT_GE(handled, 0);
    EXPECT_GE(handled, asked + 1);
}

TEST_F(PtProtocolFixture, TokenIsClaimedBackAfterALineError)
{
    CTokenStation peer({2});
    Start(peer, Slow());
    // A frame with a wrong check sum while the station holds the token.
    peer.SendRaw({0x10, 0x00, 0x02, 0x20, 0x00, 0x16});
    ASSERT_TRUE(Eventually([&] { return m_protocol.CurrentState() == MS_ACTIVE_IDLE; }));
    // Quiet line for the token-lost time: the token comes back.
    ASSERT_TRUE(Eventually([&] { return m_protocol.CurrentState() == MS_PASS_TOKEN; }));
    Probe(2);
}

TEST_F(PtProtocolFixture, ReceiveMachineDropsBrokenHeadersAndTakesTheNextFrame)
{
    CTokenStation peer({2});
    Start(peer, Slow());
    Probe(2);
    // An SD2 header whose length bytes differ is dropped without a line error; the status
    // answer that follows is taken as it stands.
    peer.SendRaw({0x68, 0x05, 0x06});
    ASSERT_TRUE(m_protocol.ProbeStation(2));
    auto status = m_confirm.NextStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->second, 0x00);
    EXPECT_EQ(m_protocol.CurrentState(), MS_PASS_TOKEN);
}

// While a request waits for its answer, only the asked station's response answers it: a
// response of another station and a request frame (frame control bit 6) of the asked
// station are dropped, and the request's own answer (after a retry) is what the user gets.
TEST_F(PtProtocolFixture, OnlyTheAskedStationsResponseAnswersARequest)
{
    const struct
    {
        const char* what;
        Bytes frame;
    } foreign[] = {
        {"response of another station", PtProtocol::BuildSD2(0, 5, 0x08, {0xEE})},
        {"request of the asked station", PtProtocol::BuildSD2(0, 2, 0x6C, {0xEF})},
    };
    CTokenStation peer({2});
    PtSettings settings = Slow();
    settings.tslot = 6000; // a long wait for the answer: the foreign frame lands in it
    Start(peer, settings);
    Probe(2);
    for (const auto& c : foreign)
    {
        SCOPED_TRACE(c.what);
        peer.DropNextReply();
        const size_t before = peer.Frames().size();
        ASSERT_TRUE(m_protocol.SendRequest(2, {0x05}));
        ASSERT_TRUE(Eventually([&] { return peer.Frames().size() > before; }));
        peer.SendRaw(c.frame);
        auto answer = m_confirm.NextSend();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, 0x08);
        EXPECT_EQ(answer->data, Bytes{0x05});
    }
}

// Another master on the line does not take this station, the only master, out of service.
// Idle, it steps back at a foreign token (the sender is recorded as an active station) and
// claims the token again once the line has been quiet for the token-lost time, without a
// token being passed to it; a request under way when a token frame comes runs on and is
// answered. A token from an address above the highest station address is a line error.
TEST_F(PtProtocolFixture, TokenFramesOfAnotherMaster)
{
    CTokenStation peer({2});
    peer.SetResponder([](BYTE, const Bytes& request) { return Bytes(request.rbegin(), request.rend()); });
    PtSettings settings = Slow();
    settings.highest_adr = 31;
    Start(peer, settings);
    Probe(2);
    peer.SendRaw(PtProtocol::BuildToken(7, 5));
    ASSERT_TRUE(Eventually([&] { return m_protocol.ListFindStationCopy(5).has_value(); }));
    EXPECT_EQ(m_protocol.ListFindStationCopy(5)->status, 0x20);
    peer.SendRaw({0xDC, 0x05, 0x7F}); // from 127: dropped as a line error
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(m_protocol.ListFindStationCopy(0x7F).has_value());
    ASSERT_TRUE(Eventually([&] { return m_protocol.CurrentState() == MS_PASS_TOKEN; }));

    // One stray token frame (5 to 3), then exchanges: every one is answered.
    peer.SendRaw({0xDC, 0x05, 0x03});
    for (BYTE i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(int(i));
        auto answer = Exchange(2, {i, 0x42});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, 0x08);
        EXPECT_EQ(answer->data, (Bytes{0x42, i}));
    }

    // A token frame right behind the request: the request runs on and gets its answer.
    for (BYTE i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(int(i));
        ASSERT_TRUE(Eventually([&] { return m_protocol.SendRequest(2, {i}); }));
        peer.SendRaw(PtProtocol::BuildToken(9, 4));
        auto answer = m_confirm.NextSend();
        ASSERT_TRUE(answer) << "a request that a token frame met was never confirmed";
        EXPECT_EQ(answer->result, 0x08);
    }
}

// The driver against a line full of noise: token frames of other masters, their status
// requests, frames cut off after a few octets and random octets. While the noise lasts an
// exchange may fail, but every request is confirmed; once it ends, and after a frame start
// that stalls on a quiet line, every exchange succeeds. ZEL_NOISE_SECONDS sets how long the
// noise lasts (the long check runs a minute).
TEST_F(PtProtocolFixture, ExchangesSucceedAgainOnceTheLineNoiseEnds)
{
    const char* text = std::getenv("ZEL_NOISE_SECONDS");
    const int seconds = text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 2;
    CTokenStation peer({2}, 2 * seconds + 60);
    peer.SetResponder([](BYTE, const Bytes& request) { return Bytes(request.rbegin(), request.rend()); });
    PtSettings settings = Slow();
    settings.highest_adr = 31;
    Start(peer, settings);
    Probe(2);

    peer.StartNoise(81, settings.ts_adr, settings.highest_adr);
    int duringOk = 0;
    int duringFailed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (BYTE i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        // The request layer hands a request over while the station holds the token (it waits
        // up to two seconds for that); every request handed over is confirmed.
        if (!Eventually([&] { return m_protocol.SendRequest(2, {i, 0x17}); }))
        {
            ++duringFailed;
            continue;
        }
        auto answer = m_confirm.NextSend();
        ASSERT_TRUE(answer) << "a request was never confirmed";
        const bool ok = answer->result == 0x08 && answer->data == Bytes({0x17, i});
        (ok ? duringOk : duringFailed) += 1;
    }
    peer.StopNoise();

    // The fault the noise is made of, once more on its own: six octets of a frame start that
    // stalls, followed by a quiet line (half a second, then three seconds: longer than the
    // token-lost time and the request layer's patience). Every exchange after it succeeds.
    int afterOk = 0;
    for (const int quietMs : {500, 3000})
    {
        SCOPED_TRACE(quietMs);
        peer.SendRaw({0x68, 0xF0, 0xF0, 0x68, 0x00, 0x05});
        std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
        for (BYTE i = 0; i < 60; ++i)
        {
            SCOPED_TRACE(int(i));
            auto answer = Exchange(2, {i, 0x71});
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->result, 0x08);
            EXPECT_EQ(answer->data, (Bytes{0x71, i}));
            afterOk += answer->result == 0x08 && answer->data == Bytes({0x71, i}) ? 1 : 0;
        }
    }
    std::printf("noise %d s, %d bursts: %d exchanges answered and %d failed during the noise, %d of 120 "
                "answered after it\n",
                seconds, peer.NoiseBursts(), duringOk, duringFailed, afterOk);
    EXPECT_GT(peer.NoiseBursts(), 10);
    EXPECT_EQ(afterOk, 120);
}

// Requests of another master to this station: a status request is answered with the
// station's status while it does not hold the token, a poll with "no service activated".
TEST_F(PtProtocolFixture, AnswersToAnotherMaster)
{
    CTokenStation peer({2});
    Start(peer, Slow());
    peer.SendRaw(PtProtocol::BuildSD1(0, 5, PT_FC_FDL_STATUS)); // holding the token: no answer
    peer.SendRaw(PtProtocol::BuildToken(7, 5));
    ASSERT_TRUE(Eventually([&] { return m_protocol.CurrentState() == MS_ACTIVE_IDLE; }));
    peer.SendRaw(PtProtocol::BuildSD1(0, 5, PT_FC_FDL_STATUS));
    peer.SendRaw(PtProtocol::BuildSD1(0, 5, 0x5C));
    ASSERT_TRUE(Eventually([&] { return peer.Frames().size() >= 2; }));
    const auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], PtProtocol::BuildSD1(5, 0, 0x10));
    EXPECT_EQ(frames[1], PtProtocol::BuildSD1(5, 0, 0x03));
}

// The transports' link station, an independent peer with a simulated controller behind
// it: a read job sent through the token protocol is acknowledged, then fetched by a poll.
// The port the line opens, counting the reader's waits for input.
class CountingPort final : public serial::ISerialPort
{
public:
    CountingPort(std::unique_ptr<serial::ISerialPort> port, std::atomic<long>& waits)
        : m_port(std::move(port)), m_waits(waits)
    {
    }
    bool Configure(const serial::Settings& settings) override { return m_port->Configure(settings); }
    bool GetSettings(serial::Settings* settings) override { return m_port->GetSettings(settings); }
    serial::IoResult Write(const BYTE* data, size_t length, int timeoutMs) override
    {
        return m_port->Write(data, length, timeoutMs);
    }
    serial::IoResult WaitReadable(int timeoutMs) override
    {
        ++m_waits;
        return m_port->WaitReadable(timeoutMs);
    }
    serial::IoResult Read(BYTE* data, size_t capacity, size_t* got) override
    {
        return m_port->Read(data, capacity, got);
    }
    int QueuedInput() override { return m_port->QueuedInput(); }
    void PurgeInput() override { m_port->PurgeInput(); }
    void PurgeOutput() override { m_port->PurgeOutput(); }
    bool TakeLineErrors(DWORD* flags) override { return m_port->TakeLineErrors(flags); }
    bool SetRts(bool on) override { return m_port->SetRts(on); }
    bool SetDtr(bool on) override { return m_port->SetDtr(on); }
    bool GetDsr(bool* on) override { return m_port->GetDsr(on); }

private:
    std::unique_ptr<serial::ISerialPort> m_port;
    std::atomic<long>& m_waits;
};

// The line hangs up under a running protocol (a USB serial adapter pulled out): a request
// ends with no answer instead of waiting for ever, a frame written to the dead line is a
// failure, the reader pauses between its tries instead of spinning on a line that shows
// itself readable for ever, and the line closes at once. Once the station is back, the line
// opened again carries the job.
TEST_F(PtProtocolFixture, AHungUpLineFailsItsRequestsWithoutSpinningAndOpensAgain)
{
    using namespace std::chrono_literals;
    const Bytes job = {0x32, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00, 0x0E, 0x00, 0x00, 0x04, 0x01,
                       0x12, 0x0A, 0x10, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x0F, 0x18};
    std::atomic<long> waits{0};
    m_line.SetOpener(
        [&](const std::string& path) -> std::unique_ptr<serial::ISerialPort>
        {
            auto port = serial::OpenPort(path);
            if (!port)
                return nullptr;
            return std::make_unique<CountingPort>(std::move(port), waits);
        });
    CLinkStation station({2});
    PtSettings settings = Slow();
    settings.retries = 0;
    StartOn(station.DevicePath(), settings);
    Probe(2);
    ASSERT_TRUE(m_protocol.SendRequest(2, job));
    auto ack = m_confirm.NextSend();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->result, 0);

    station.HangUp();
    ASSERT_TRUE(station.HungUp());
    // Requests on the dead line come back unanswered; none is confirmed as sent.
    bool failed = false;
    ASSERT_TRUE(Eventually(
        [&]
        {
            if (!m_protocol.SendRequest(2, job))
                return false;
            auto answer = m_confirm.NextSend();
            failed = answer && answer->result != 0;
            return answer.has_value();
        }))
        << "a request on the hung-up line was never confirmed";
    EXPECT_TRUE(failed) << "a request on the hung-up line was confirmed as answered";
    EXPECT_EQ(m_line.ComXmitBuff(job.data(), job.size()), 255u) << "a write to the dead line succeeded";
    // Reading at its 20 ms pace the reader waits some 50 times a second; a reader that spins
    // on the dead line waits many thousand times. A loaded machine only waits fewer times.
    const long before = waits.load();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(waits.load() - before, 500) << "the reader spins on the hung-up line";
    EXPECT_EQ(zeltest::Within(60s, "closing a hung-up line", [&] { return m_line.CommExit(); }), 0u);

    ASSERT_TRUE(station.ComeBack());
    StartOn(station.DevicePath(), settings);
    Probe(2);
    ASSERT_TRUE(Eventually([&] { return m_protocol.SendRequest(2, job); }));
    ack = m_confirm.NextSend();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->result, 0) << "the line opened again carries no job";
}

TEST_F(PtProtocolFixture, LinkStationAnswersAReadJobFetchedByPolling)
{
    CLinkStation station({2});
    station.SetBusyPolls(1);
    StartOn(station.DevicePath(), Slow());
    Probe(2);
    const Bytes job = {0x32, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00, 0x0E, 0x00, 0x00, 0x04, 0x01,
                       0x12, 0x0A, 0x10, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x0F, 0x18};
    ASSERT_TRUE(m_protocol.SendRequest(2, job));
    auto ack = m_confirm.NextSend();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->result, 0);
    ASSERT_TRUE(m_protocol.PollRequest(2));
    auto answer = m_confirm.NextSend();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, 0x08);
    ASSERT_GE(answer->data.size(), 12u);
    EXPECT_EQ(answer->data[0], 0x32);
    EXPECT_EQ(answer->data[1], 0x03); // an answer with data
    EXPECT_EQ(answer->data[4], 0x12); // to our job's reference
    EXPECT_EQ(answer->data[5], 0x34);
    EXPECT_EQ(station.Processed(2), 1);
    EXPECT_EQ(station.Repeats(2), 0);
}

} // namespace
