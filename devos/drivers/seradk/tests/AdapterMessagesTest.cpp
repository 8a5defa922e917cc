// The adapter message layer and the remote-service requests: digit and version parsing,
// the needs of a bus parameter block, the message pool's order of waiting senders, the
// identification and management answers against the adapter simulator, and remote-service
// request blocks from the channel's open to its close.
#include <seradk/AdapterRemote.h>

#include <AdapterSim/CAdapterSim.h>
#include <kernel/KeRegistry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace seradk_message_tests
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

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A management answer of the adapter for a request.
Bytes MgmtAnswer(BYTE type, const Bytes& data, BYTE marker = 0x20)
{
    Bytes answer{MSG_CLASS_MGMT, type, marker};
    answer.insert(answer.end(), data.begin(), data.end());
    return answer;
}

// A remote-service answer with a length field that matches unless told otherwise.
Bytes RemoteAnswer(BYTE opcode, BYTE status, const Bytes& data, int lengthDelta = 0)
{
    const WORD length = static_cast<WORD>(data.size() + lengthDelta);
    Bytes answer{MSG_CLASS_REMOTE, static_cast<BYTE>(opcode | 0x80), status, static_cast<BYTE>(length & 0xFF),
                 static_cast<BYTE>(length >> 8)};
    answer.insert(answer.end(), data.begin(), data.end());
    return answer;
}

TEST(AdapterMessageParsing, DigitsAndVersions)
{
    EXPECT_EQ(hex_digit('7'), 7);
    EXPECT_EQ(hex_digit('c'), 12);
    EXPECT_EQ(hex_digit('F'), 15);
    EXPECT_EQ(hex_digit('x'), 0);
    EXPECT_EQ(parse_dec2("42"), 42);
    EXPECT_EQ(parse_hex2("1f"), 0x1F);
    EXPECT_EQ(parse_hex4("0312"), 0x0312);

    const struct
    {
        const char* text;
        WORD version;
        bool feature32;
        bool featureC;
    } cases[] = {{"V00.83", 83, true, false},
                 {"V00.79", 79, false, false},
                 {"V00.85", 85, true, true},
                 {"V01.20", 120, false, false}}; // the features follow the minor number alone
    for (const auto& c : cases)
    {
        AdapterLink link;
        AdapterMessages messages(link);
        messages.mgmt_init();
        // The answer text goes through the version check of an outstanding query.
        std::lock_guard<std::recursive_mutex> guard(link.Lock());
        messages.send_version_query();
        messages.mgmt_response(MgmtAnswer(MGMT_VERSION, Text(c.text)));
        EXPECT_EQ(messages.FirmwareVersion(), c.version) << c.text;
        EXPECT_EQ(messages.get_firmware_version(), c.text);
        EXPECT_EQ(messages.Feature32(), c.feature32) << c.text;
        EXPECT_EQ(messages.FeatureB(), c.feature32) << c.text;
        EXPECT_EQ(messages.FeatureC(), c.featureC) << c.text;
    }
}

TEST(AdapterMessageParsing, BusParameterNeeds)
{
    const auto block = [](BYTE baud, BYTE station, BYTE highest, BYTE flags)
    {
        Bytes b(32, 0);
        b[12] = baud;
        b[13] = station;
        b[14] = highest;
        b[19] = flags;
        return b;
    };
    EXPECT_EQ(AdapterMessages::check_bus_parameters(block(1, 2, 10, 0x80)), 0);
    EXPECT_EQ(AdapterMessages::check_bus_parameters(block(2, 2, 10, 0x81)), 0);
    EXPECT_EQ(AdapterMessages::check_bus_parameters(block(0, 2, 10, 0x80)), 0x01);
    EXPECT_EQ(AdapterMessages::check_bus_parameters(block(3, 2, 10, 0x80)), 0x01);
    EXPECT_EQ(AdapterMessages::check_bus_parameters(block(1, 2, 11, 0x80)), 0x01);
    EXPECT_EQ(AdapterMessages::check_bus_parameters(block(1, 2, 10, 0x84)), 0x02);
    EXPECT_EQ(AdapterMessages::check_bus_parameters(block(1, 2, 10, 0xC0)), 0x04);
}

// With all four buffers in use, a freed buffer goes to a waiting management request first,
// then to remote service, then to data; after a link loss nobody waits any more.
TEST(AdapterMessagePool, WaitersResumeInOrderAndAreForgottenOnLinkLoss)
{
    AdapterLink link;
    AdapterMessages messages(link);
    messages.mgmt_init();
    std::lock_guard<std::recursive_mutex> guard(link.Lock());
    AdapterMessages::SenderRecord holders[4];
    for (auto& holder : holders)
        ASSERT_TRUE(messages.msg_alloc(MSG_KIND_DATA, &holder));
    std::vector<int> resumed;
    AdapterMessages::SenderRecord data{[&] { resumed.push_back(MSG_KIND_DATA); }};
    AdapterMessages::SenderRecord remote{[&] { resumed.push_back(MSG_KIND_REMOTE); }};
    AdapterMessages::SenderRecord mgmt{[&] { resumed.push_back(MSG_KIND_MGMT); }};
    EXPECT_FALSE(messages.msg_alloc(MSG_KIND_DATA, &data));
    EXPECT_FALSE(messages.msg_alloc(MSG_KIND_REMOTE, &remote));
    EXPECT_FALSE(messages.msg_alloc(MSG_KIND_MGMT, &mgmt));
    for (int i = 0; i < 3; ++i)
        messages.msg_free(&holders[i]);
    EXPECT_EQ(resumed, (std::vector<int>{MSG_KIND_MGMT, MSG_KIND_REMOTE, MSG_KIND_DATA}));

    resumed.clear();
    EXPECT_FALSE(messages.msg_alloc(MSG_KIND_MGMT, &mgmt) && messages.msg_alloc(MSG_KIND_MGMT, &mgmt) &&
                 messages.msg_alloc(MSG_KIND_MGMT, &mgmt) && messages.msg_alloc(MSG_KIND_MGMT, &mgmt));
    messages.msg_link_down();
    EXPECT_EQ(messages.Waiting(MSG_KIND_MGMT), 0);
    messages.msg_free(&holders[3]);
    EXPECT_TRUE(resumed.empty());
    // A data sender also waits while the link is down, even with a buffer free.
    AdapterMessages::SenderRecord late{[&] { resumed.push_back(99); }};
    EXPECT_GT(messages.FreeBuffers(), 0);
    EXPECT_FALSE(messages.msg_alloc(MSG_KIND_DATA, &late));
}

class AdapterMessagesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("ZEL_REGISTRY_DIR"))
            ::setenv("ZEL_REGISTRY_DIR", m_registry.Path().c_str(), 1);
    }
    // The line closes while what its notifications write is still there.
    void TearDown() override { m_device.port_release(); }
    void WriteDevice(const std::string& name, const std::map<std::string, std::string>& values)
    {
        const std::string key = std::string(kLogDevicesPath) + "\\" + name;
        KhRegDeleteTree(key);
        for (const auto& [value, text] : values)
            KhRegSetString(key, value, std::u16string(text.begin(), text.end()));
    }
    // Opens the device's line on the simulator (character link, response time-out in ticks).
    void OpenLine(CAdapterSim& sim, const std::string& deviceId, bool useQuillon, WORD responseTicks)
    {
        m_device.Settings().ComDriverName = sim.DevicePath();
        m_device.Settings().UseQuillon = useQuillon;
        m_device.Settings().responseTicks = responseTicks;
        ASSERT_EQ(m_device.l2_port_open(deviceId, 9, 0, 0), 0u);
        m_device.Link().SetTimeouts(600, 400);
        // A short response time-out: the port layer's own is at least ten seconds.
        m_device.Messages().Configure(deviceId, std::vector<BYTE>(32, 0), responseTicks);
        std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
        m_device.Messages().link_notify_register(4,
                                                 [this](BYTE code)
                                                 {
                                                     {
                                                         std::lock_guard<std::mutex> g(m_lock);
                                                         m_codes.push_back(code);
                                                     }
                                                     m_device.port_notify(code);
                                                 });
    }
    Bytes Codes()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_codes;
    }
    template <typename F> auto Locked(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
        return f();
    }

    zeltest::TempDir m_registry;
    AdapterDevice m_device;
    std::mutex m_lock;
    Bytes m_codes;
};

// The identification: the adapter's version text makes it ready; from firmware 83 on the
// driver changes to the windowed link after answering, and the next management request
// runs over it.
TEST_F(AdapterMessagesFixture, IdentifyMakesTheAdapterReadyAndOpensTheWindowedLink)
{
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {MgmtAnswer(MGMT_IDENTIFY, Text("V00.83"))};
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_STATION_STATUS)
                return {MgmtAnswer(MGMT_STATION_STATUS, {0x31, 0x32, 0x33, 0x34})};
            return {};
        });
    OpenLine(sim, "*QNMA011", false, 40);
    std::vector<BYTE> status;
    Locked(
        [&]
        {
            m_device.Messages().GetSinks().station_status_compl = [&](BYTE a, BYTE b, BYTE c, BYTE d) {
                status = {a, b, c, d};
            };
            m_device.Messages().adapter_identify();
            return 0;
        });
    ASSERT_TRUE(WaitFor([&] { return !Codes().empty(); }));
    EXPECT_EQ(Codes(), Bytes{LINK_ADAPTER_READY});
    EXPECT_EQ(sim.Received()[0], (Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 2}));
    EXPECT_FALSE(Locked([&] { return m_device.Messages().AdapterNotReady(); }));
    EXPECT_EQ(Locked([&] { return m_device.Messages().FirmwareVersion(); }), 83);
    ASSERT_TRUE(WaitFor([&] { return m_device.Link().get_link_mode() == LINK_MODE_WINDOWED; }));

    EXPECT_EQ(Locked([&] { return m_device.Messages().request_station_status(); }), 0);
    ASSERT_TRUE(WaitFor([&] { return Locked([&] { return status.size() == 4; }); }));
    EXPECT_EQ(Locked([&] { return status; }), (Bytes{0x31, 0x32, 0x33, 0x34}));
    EXPECT_TRUE(sim.Windowed());
}

// Answers that end the identification: an error text, a refusal, an answer of another
// type. Each reports the adapter lost.
TEST_F(AdapterMessagesFixture, IdentificationFailures)
{
    const struct
    {
        Bytes answer;
        ULONG lastStatus;
        bool reconnectDisabled;
    } cases[] = {
        {MgmtAnswer(MGMT_PING, {}), 0, true}, // the last status is left as it was
        {MgmtAnswer(MGMT_IDENTIFY, Text("E00312")), 0x80000312, false},
        {MgmtAnswer(MGMT_IDENTIFY, {}, 0x21), ADAPTER_REFUSED, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lastStatus);
        CAdapterSim sim;
        const Bytes answer = c.answer;
        sim.SetResponder([answer](const Bytes&) { return std::vector<Bytes>{answer}; });
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_codes.clear();
        }
        OpenLine(sim, "*QNMA011", true, 40);
        Locked([&] { return m_device.Messages().send_identify(); });
        ASSERT_TRUE(WaitFor([&] { return !Codes().empty(); }));
        EXPECT_EQ(Codes()[0], LINK_ADAPTER_LOST);
        EXPECT_EQ(Locked([&] { return m_device.Messages().LastStatus(); }), c.lastStatus);
        EXPECT_EQ(Locked([&] { return m_device.Messages().ReconnectDisabled(); }), c.reconnectDisabled);
        EXPECT_TRUE(Locked([&] { return m_device.Messages().AdapterNotReady(); }));
        EXPECT_EQ(Locked([&] { return m_device.Messages().MgmtState(); }), 0);
        m_device.port_release();
    }
}

// A live list answer of the right size reaches the request layer with its status; one that
// does not come in time ends the request with status 16 and no states.
TEST_F(AdapterMessagesFixture, LiveListAnswerOrTimeout)
{
    for (bool answers : {true, false})
    {
        SCOPED_TRACE(answers);
        CAdapterSim sim;
        sim.SetResponder(
            [answers](const Bytes& request) -> std::vector<Bytes>
            {
                if (!answers || request[1] != MGMT_LIVE_LIST)
                    return {};
                Bytes data{0x00, 0xAA, 0xBB};
                for (int station = 0; station < 127; ++station)
                    data.push_back(static_cast<BYTE>(station == 5 ? 0x30 : 0x10));
                return {MgmtAnswer(MGMT_LIVE_LIST, data)};
            });
        OpenLine(sim, "*QNMA011", true, 10);
        std::optional<std::pair<BYTE, Bytes>> result;
        Locked(
            [&]
            {
                m_device.Messages().GetSinks().live_list_compl = [&](BYTE st, const Bytes& states)
                { result = std::make_pair(st, states); };
                EXPECT_EQ(m_device.Messages().request_live_list(), 0);
                EXPECT_EQ(m_device.Messages().request_station_status(), 2); // one at a time
                return 0;
            });
        ASSERT_TRUE(WaitFor([&] { return Locked([&] { return result.has_value(); }); }));
        const auto got = Locked([&] { return *result; });
        if (answers)
        {
            EXPECT_EQ(got.first, 0);
            ASSERT_EQ(got.second.size(), 127u);
            EXPECT_EQ(got.second[5], 0x30);
        }
        else
        {
            EXPECT_EQ(got.first, 16);
            EXPECT_TRUE(got.second.empty());
        }
        EXPECT_EQ(Locked([&] { return m_device.Messages().MgmtState(); }), 0);
        m_device.port_release();
    }
}

// The port layer: the response time-out follows its users, bus adapters are told by their
// identifier, the capabilities by the firmware, and a windowed connection is closed in
// order before the line: the adapter confirms and the stop is reported.
TEST_F(AdapterMessagesFixture, PortLayer)
{
    EXPECT_EQ(m_device.response_timeout(), 181);
    m_device.Settings().responseTicks = 300;
    m_device.Settings().l4_timeout = 545;
    ASSERT_EQ(m_device.port_register("*qnma010", 0, 0), 0u);
    EXPECT_TRUE(m_device.is_bus_adapter());
    EXPECT_EQ(m_device.response_timeout(), 300);
    // The layer-2 device shares the kept line without opening anything.
    m_device.port_keep();
    ASSERT_EQ(m_device.port_register("*QNMA010", 0, 1), 0u);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_EQ(m_device.response_timeout(), 545);
    EXPECT_EQ(m_device.port_register("*QNMA010", 0, 1), 0x800000CAu);
    m_device.port_release(1);
    EXPECT_EQ(m_device.response_timeout(), 300);
    m_device.port_reset();
    EXPECT_EQ(m_device.response_timeout(), 181);

    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {MgmtAnswer(MGMT_IDENTIFY, Text("V00.83"))};
            return {};
        });
    OpenLine(sim, "*QNMA011", false, 40);
    EXPECT_EQ(m_device.open_capabilities(0x300001), 0x370001u); // firmware not known yet
    Locked([&] { return m_device.Messages().adapter_identify(), 0; });
    ASSERT_TRUE(WaitFor([&] { return m_device.Link().ConnectionState() == WIN_CONNECTED && sim.Connected(); }));
    EXPECT_EQ(m_device.open_capabilities(0x300001), 0x330001u);

    const auto before = std::chrono::steady_clock::now();
    m_device.port_release();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_FALSE(sim.Connected()); // the adapter saw the disconnect
    EXPECT_EQ(m_device.Link().LastFailure(), std::optional<BYTE>(LINK_CLOSE));
    const Bytes codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), LINK_ADAPTER_STOPPED), codes.end());
}

// The two users of the port name the same port and identifier (without regard to case):
// a layer-2 device holding COM 9 refuses a channel on a modem line or on another port or
// adapter; the channel's line then shares the open port, and the port stays open until its
// last user leaves.
TEST_F(AdapterMessagesFixture, PortUsersMustAgree)
{
    CAdapterSim sim;
    m_device.Settings().ComDriverName = sim.DevicePath();
    ASSERT_EQ(m_device.port_register("*QNMA011", 9, 1), 0u);
    ASSERT_TRUE(m_device.IsOpen());
    const struct
    {
        const char* id;
        BYTE port;
        ULONG result;
    } firsts[] = {{"*QNMA011", 0, 0x80000335}, // a modem line while COM 9 is held
                  {"*QNMA011", 8, 0x80000335},
                  {"*QNMA012", 9, 0x80000335},
                  {"*QNMA01", 9, 0x80000335},
                  {"*qnma011", 9, 0}};
    for (const auto& first : firsts)
        EXPECT_EQ(m_device.port_register(first.id, first.port, 0), first.result) << first.id << " " << int(first.port);
    EXPECT_EQ(m_device.port_register("*QNMA011", 0, 0), 0x80000335u); // the line: not port 0
    EXPECT_EQ(m_device.port_register("*QNMA012", 9, 0), 0x80000335u);
    ASSERT_EQ(m_device.port_register("*QnMa011", 9, 0), 0u);
    EXPECT_TRUE(m_device.RemoteLineAttached());
    EXPECT_EQ(m_device.port_register("*QNMA011", 9, 0), 0x800000CAu);
    EXPECT_EQ(m_device.port_register("*QNMA011", 9, 1), 0x800000CAu);

    m_device.port_release(1);
    EXPECT_TRUE(m_device.IsOpen()); // the channel's line stays
    m_device.port_release(0);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_FALSE(m_device.RemoteLineAttached());
    m_device.port_release(0);

    // The channel first: the layer-2 device must name its port; without a port number it
    // needs the channel's request to keep the port.
    EXPECT_EQ(m_device.port_register("*QNMA011", 0, 1), 0x80000336u);
    ASSERT_EQ(m_device.port_register("*QNMA011", 9, 0), 0u);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_EQ(m_device.port_register("*QNMA011", 0, 1), 0x80000336u);
    EXPECT_EQ(m_device.port_register("*QNMA011", 7, 1), 0x80000335u);
    EXPECT_FALSE(m_device.IsOpen());
    ASSERT_EQ(m_device.port_register("*qnma011", 9, 1), 0u);
    EXPECT_TRUE(m_device.IsOpen());
    m_device.port_release(0); // the channel without a line leaves the device its port
    EXPECT_TRUE(m_device.IsOpen());
    m_device.port_release(1);
    EXPECT_FALSE(m_device.IsOpen());
}

// A layer-2 device on the channel's kept modem line loses it when the line detaches: the
// adapter is no longer ready, the link fails with reason 0x23 and the line is closed (the
// caller's handle with it unless it asked to keep it).
TEST_F(AdapterMessagesFixture, LayerTwoDeviceLosesTheModemLine)
{
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {MgmtAnswer(MGMT_IDENTIFY, Text("V00.83"))};
            return {};
        });
    const int fd = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::cfmakeraw(&tio); // the line's owner sets the line up
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
    m_device.Settings().UseQuillon = true;
    ASSERT_EQ(m_device.port_register("*QNMA011", 0, 0), 0u);
    m_device.port_keep();
    ASSERT_EQ(m_device.port_register("*QNMA011", 0, 0, static_cast<ULONG>(fd), 1), 0u);
    ASSERT_TRUE(m_device.IsOpen());
    EXPECT_EQ(m_device.port_register("*QNMA012", 0, 1), 0x80000335u);
    ASSERT_EQ(m_device.port_register("*QNMA011", 0, 1), 0u);
    m_device.Link().SetTimeouts(600, 400);
    Locked([&] { return m_device.Messages().adapter_identify(), 0; });
    ASSERT_TRUE(WaitFor([&] { return Locked([&] { return !m_device.Messages().AdapterNotReady(); }); }));

    m_device.port_release(0);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_TRUE(m_device.PortStopped());
    EXPECT_FALSE(m_device.KeepPort());
    EXPECT_TRUE(m_device.Messages().AdapterNotReady());
    EXPECT_EQ(m_device.Link().LastFailure(), std::optional<BYTE>(LINK_BREAK));
    EXPECT_NE(::fcntl(fd, F_GETFD), -1); // the caller keeps its handle
    m_device.port_release(1);
    m_device.port_release(0);
    EXPECT_FALSE(m_device.IsOpen());
    ::close(fd);
}

// Before the adapter is ready, a message nobody takes is acknowledged all the same (and
// dropped); once it is ready, such a message is refused and the adapter repeats it.
TEST_F(AdapterMessagesFixture, UntakenMessagesBeforeAndAfterReady)
{
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request.size() > 1 && request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {MgmtAnswer(MGMT_IDENTIFY, Text("V00.79"))};
            return {};
        });
    OpenLine(sim, "*QNMA011", true, 40);
    ASSERT_TRUE(m_device.Link().link_queue_message({0x05}, {})); // opens reception
    ASSERT_TRUE(WaitFor([&] { return sim.Received().size() == 1; }));
    sim.Send({MSG_CLASS_DATA_OLD, 12, 10, 0, 0x01});
    ASSERT_TRUE(WaitFor([&] { return sim.Delivered() == 1; }));
    EXPECT_EQ(sim.Naks(), 0);

    Locked([&] { return m_device.Messages().send_identify(); });
    ASSERT_TRUE(WaitFor([&] { return !Locked([&] { return m_device.Messages().AdapterNotReady(); }); }));
    sim.Send({MSG_CLASS_DATA_OLD, 12, 10, 0, 0x02});
    ASSERT_TRUE(WaitFor([&] { return sim.Naks() >= 1; }));
}

// Closing a character link: the line is closed first, and the close ends at the next
// driver tick that finds the link idle, long before timer 0 (20 s) would end it.
TEST_F(AdapterMessagesFixture, CharacterLinkCloseEndsAtTheIdleTick)
{
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request.size() > 1 && request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {MgmtAnswer(MGMT_IDENTIFY, Text("V00.79"))};
            return {};
        });
    OpenLine(sim, "*QNMA011", true, 40);
    Locked([&] { return m_device.Messages().send_identify(); });
    ASSERT_TRUE(WaitFor([&] { return !Locked([&] { return m_device.Messages().AdapterNotReady(); }); }));
    const auto before = std::chrono::steady_clock::now();
    m_device.port_release();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_TRUE(m_device.PortStopped());
    EXPECT_EQ(Locked([&] { return m_device.Status().waiter; }), 0u);
}

// Wake-up semaphore 1 with timer 0 as its guard: only the waiter that is named is woken;
// when timer 0 runs out first, its routine fails a running start with 0x80000313, but not
// a device that is not started. Timer 0's default follows the bus baud-rate index.
TEST(AdapterPortWaiters, TimerZeroGuardsTheWakeup)
{
    AdapterDevice device;
    std::unique_lock<std::recursive_mutex> lock(device.Link().Lock());
    DeviceStatus& status = device.Status();

    status.openMode = 1;
    status.state = 3;
    device.drv_start_timer0(150);
    EXPECT_FALSE(device.WaitWakeup(1, lock));
    EXPECT_EQ(status.waiter, 0u);
    EXPECT_EQ(status.lastStatus, 0x80000313u);
    EXPECT_EQ(status.state, 3u);

    status.state = 0;
    status.lastStatus = 0x80000332;
    device.drv_start_timer0(150);
    EXPECT_FALSE(device.WaitWakeup(3, lock));
    EXPECT_EQ(status.waiter, 0u);
    EXPECT_EQ(status.lastStatus, 0x80000332u);

    status.state = 1;
    device.drv_start_timer0(120000);
    bool othersLeftIt = false;
    std::thread waker(
        [&]
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (std::chrono::steady_clock::now() < until)
            {
                std::lock_guard<std::recursive_mutex> guard(device.Link().Lock());
                if (status.waiter == 2)
                {
                    device.WakeWaiter({1, 3, 4});
                    othersLeftIt = status.waiter == 2;
                    device.WakeWaiter({1, 2, 4});
                    return;
                }
            }
        });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(device.WaitWakeup(2, lock));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
    lock.unlock();
    waker.join();
    lock.lock();
    EXPECT_TRUE(othersLeftIt);
    EXPECT_EQ(status.waiter, 0u);
    EXPECT_EQ(status.state, 1u);

    const std::pair<BYTE, ULONG> defaults[] = {{0, 480000}, {1, 240000}, {2, 60000},
                                               {12, 60000}, {3, 30000},  {7, 30000}};
    for (const auto& [index, ms] : defaults)
        EXPECT_EQ(AdapterDevice::Timer0Default(index), ms) << "index " << int(index);
}

class AdapterRemoteFixture : public AdapterMessagesFixture
{
protected:
    // A logical device of this test's own: test cases may run side by side on one registry.
    static std::string DeviceName()
    {
        return std::string("TS_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // Opens the channel on the test's logical device and attaches the simulator's line.
    void OpenChannel(CAdapterSim& sim, const std::string& useQuillon = "1")
    {
        WriteDevice(DeviceName(), {{"DEVICE", "9"},
                                   {"ComDriverName", sim.DevicePath()},
                                   {"UseQuillon", useQuillon},
                                   {"L4_TIMEOUT", "100"},
                                   {"DeviceID", "*QNMA011"}});
        ASSERT_EQ(m_remote.ts_open(DeviceName()), TS_HANDLE);
        TsBlock attach;
        attach.code = 10;
        ASSERT_EQ(m_remote.ts_request_entry(TS_HANDLE, &attach, {}), 1u);
        ASSERT_EQ(attach.status, 0);
        m_device.Link().SetTimeouts(600, 400);
    }
    // Sends a block and waits for its completion.
    void Run(TsBlock* block)
    {
        bool done = false;
        const ULONG result = m_remote.ts_request_entry(TS_HANDLE, block,
                                                       [&](TsBlock*)
                                                       {
                                                           std::lock_guard<std::mutex> g(m_lock);
                                                           done = true;
                                                       });
        ASSERT_EQ(result, 0u);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                std::lock_guard<std::mutex> g(m_lock);
                return done;
            },
            12000));
    }
    static TsBlock Block(BYTE code, const Bytes& data, WORD bufferSize = 200)
    {
        TsBlock block;
        block.code = code;
        block.bufferSize = bufferSize;
        block.data = data;
        block.data.resize(bufferSize);
        block.dataLength = static_cast<WORD>(data.size());
        return block;
    }

    AdapterRemote m_remote{m_device};
};

TEST_F(AdapterRemoteFixture, ChannelAndLine)
{
    CAdapterSim sim;
    WriteDevice(DeviceName(), {{"ComDriverName", sim.DevicePath()}});
    EXPECT_EQ(m_remote.ts_open("NOSUCH"), TS_NO_KEY);
    ASSERT_EQ(m_remote.ts_open(DeviceName()), TS_HANDLE);
    EXPECT_EQ(m_remote.ts_open(DeviceName()), TS_ALREADY_OPEN);
    TsBlock early = Block(4, {});
    EXPECT_EQ(m_remote.ts_request_entry(TS_HANDLE, &early, {}), 1u);
    EXPECT_EQ(early.status, TS_ST_NO_LINE);
    EXPECT_EQ(m_remote.ts_request_entry(7, &early, {}), TS_BAD_HANDLE);
    TsBlock attach = Block(10, {});
    EXPECT_EQ(m_remote.ts_request_entry(TS_HANDLE, &attach, {}), 1u);
    EXPECT_EQ(attach.status, 0);
    EXPECT_TRUE(m_remote.LineAttached());
    EXPECT_EQ(m_remote.ts_request_entry(TS_HANDLE, &attach, {}), 1u);
    EXPECT_EQ(attach.status, TS_ST_NO_LINE); // already attached
    EXPECT_EQ(m_remote.ts_close(5), TS_BAD_HANDLE);
    EXPECT_EQ(m_remote.ts_close(TS_HANDLE), 0u);
    EXPECT_FALSE(m_remote.LineAttached());
    EXPECT_FALSE(m_device.IsOpen());
}

// The port's users: a channel closed without a line gives its registration back (it opens
// again); while the channel's line is attached the layer-2 device shares the port, and its
// release leaves the line open; the line's detach closes it.
TEST_F(AdapterRemoteFixture, PortSharedWithTheLayerTwoDevice)
{
    CAdapterSim sim;
    WriteDevice(DeviceName(), {{"ComDriverName", sim.DevicePath()}});
    ASSERT_EQ(m_remote.ts_open(DeviceName()), TS_HANDLE);
    EXPECT_EQ(m_remote.ts_close(TS_HANDLE), 0u);
    OpenChannel(sim);
    ASSERT_TRUE(m_device.IsOpen());
    const std::string id = m_device.Settings().deviceId;
    ASSERT_EQ(m_device.port_register(id, 9, 1), 0u);
    ASSERT_EQ(m_device.l2_port_open(id, 9, 0, 0), 0u);
    m_device.port_release(1);
    EXPECT_TRUE(m_device.IsOpen());
    EXPECT_TRUE(m_remote.LineAttached());
    TsBlock detach = Block(11, {});
    EXPECT_EQ(m_remote.ts_request_entry(TS_HANDLE, &detach, {}), 1u);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_EQ(m_remote.ts_close(TS_HANDLE), 0u);
}

// Telephone numbers: '+' leaves as 0xAB in the text fields of a code-3 request and comes
// back from 0xAB in a code-2 answer; an answer longer than the buffer, and one whose length
// field is wrong, end the request with a status of their own.
TEST_F(AdapterRemoteFixture, RequestsAndAnswers)
{
    CAdapterSim sim;
    Bytes book(80, 0x20);
    book[8] = '+';
    book[48] = '+';
    book[47] = '+'; // between the fields: left alone
    Bytes answerBook = book;
    answerBook[8] = 0xAB;
    answerBook[47] = 0xAB;
    sim.SetResponder(
        [answerBook](const Bytes& request) -> std::vector<Bytes>
        {
            switch (request[1])
            {
            case 3:
                return {RemoteAnswer(3, 0, {})};
            case 2:
                return {RemoteAnswer(2, 0, answerBook)};
            case 4:
                return {RemoteAnswer(4, 0, Bytes(120, 0x41))};
            case 6:
                return {RemoteAnswer(6, 0, Bytes(10, 0x41), 1)};
            case 8:
                return {RemoteAnswer(8, 0x17, {})};
            default:
                return {};
            }
        });
    OpenChannel(sim);

    TsBlock store = Block(3, book);
    Run(&store);
    EXPECT_EQ(store.status, 0);
    ASSERT_FALSE(sim.Received().empty());
    const Bytes sent = sim.Received().back();
    ASSERT_EQ(sent.size(), 85u);
    EXPECT_EQ((Bytes{sent[0], sent[1], sent[2], sent[3], sent[4]}), (Bytes{3, 3, 0, 80, 0}));
    EXPECT_EQ(sent[5 + 8], 0xAB);
    EXPECT_EQ(sent[5 + 48], 0xAB);
    EXPECT_EQ(sent[5 + 47], '+');

    TsBlock read = Block(2, {});
    Run(&read);
    EXPECT_EQ(read.status, 0);
    ASSERT_EQ(read.dataLength, 80);
    EXPECT_EQ(read.data[8], '+');
    EXPECT_EQ(read.data[47], 0xAB);

    const struct
    {
        BYTE code;
        WORD status;
    } cases[] = {{4, TS_ST_TOO_LONG}, {6, TS_ST_ENDED}, {8, 0x17}};
    for (const auto& c : cases)
    {
        TsBlock block = Block(c.code, {}, 100);
        Run(&block);
        EXPECT_EQ(block.status, c.status) << int(c.code);
        EXPECT_EQ(block.dataLength, 0) << int(c.code);
    }

    TsBlock unsupported = Block(20, {});
    Run(&unsupported);
    EXPECT_EQ(unsupported.status, TS_ST_UNSUPPORTED);
    m_remote.ts_close(TS_HANDLE);
}

// The time-out request: values 0 are filled in from the measured round trip before the
// request leaves; given values become the link's modem time-outs once answered.
TEST_F(AdapterRemoteFixture, TimeoutRequest)
{
    CAdapterSim sim;
    sim.SetResponder([](const Bytes& request) { return std::vector<Bytes>{RemoteAnswer(request[1], 0, {})}; });
    OpenChannel(sim);
    TsBlock measure = Block(13, {});
    Run(&measure);
    EXPECT_EQ(measure.status, 0);
    const Bytes sent = sim.Received().back();
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[1], 14);
    EXPECT_EQ(sent[5] | sent[6] << 8, 2000); // a round trip on a pseudo-terminal is short
    EXPECT_EQ(sent[7] | sent[8] << 8, 1500);

    TsBlock given = Block(13, {});
    given.value1 = 3000;
    given.value2 = 2500;
    Run(&given);
    EXPECT_EQ(given.status, 0);
    WORD ack = 0;
    WORD chr = 0;
    m_device.Link().ModemTimeouts(&ack, &chr);
    EXPECT_EQ(ack, 3000);
    EXPECT_EQ(chr, 2500);
}

// Ten requests wait at most; a cancel ends them all with 0x60, the outstanding one too.
TEST_F(AdapterRemoteFixture, QueueLimitAndCancel)
{
    CAdapterSim sim; // answers nothing
    OpenChannel(sim);
    std::vector<TsBlock> blocks(11, Block(4, {}));
    int completed = 0;
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(m_remote.ts_request_entry(TS_HANDLE, &blocks[i], [&](TsBlock*) { ++completed; }), 0u);
    }
    EXPECT_EQ(m_remote.ts_request_entry(TS_HANDLE, &blocks[10], {}), TS_NO_RECORD);
    ASSERT_TRUE(WaitFor([&] { return sim.Received().size() == 1; }));
    EXPECT_EQ(m_remote.ts_cancel(TS_HANDLE), 0u);
    EXPECT_EQ(Locked([&] { return completed; }), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(blocks[i].status, TS_ST_ENDED);
    EXPECT_EQ(m_remote.Pending(), 0);
}

// A version answer to request 0 that names firmware above 82 changes the link to the
// windowed mode when "UseQuillon" is 0; the next request runs over it.
TEST_F(AdapterRemoteFixture, VersionAnswerOpensTheWindowedLink)
{
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[1] == 0)
                return {RemoteAnswer(0, 0, Text("REMOTE  00.85"))};
            return {RemoteAnswer(request[1], 0, {})};
        });
    OpenChannel(sim, "0");
    TsBlock version = Block(0, {});
    Run(&version);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.dataLength, 13);
    ASSERT_TRUE(WaitFor([&] { return m_device.Link().get_link_mode() == LINK_MODE_WINDOWED; }));
    TsBlock next = Block(5, {0x01});
    Run(&next);
    EXPECT_EQ(next.status, 0);
    EXPECT_TRUE(sim.Windowed());
    EXPECT_EQ(sim.Received().back(), (Bytes{3, 5, 0, 1, 0, 0x01}));
}

} // namespace seradk_message_tests
