// The request engine against the adapter simulator: the start request and the
// identification, SAP management and receive resources, data both ways in data messages,
// requests the adapter answers itself, the live list at once after start and by polling
// every station, and a data message for a SAP without a receive request refused.
#include <seradk/AdapterEngine.h>
#include <seradk/AdapterRemote.h>

#include <AdapterSim/CAdapterSim.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace seradk_engine_tests
{

using Bytes = std::vector<BYTE>;
using namespace l2;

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

// The adapter: identifies with `version`, answers requests of type 20 with a station
// state (0x30 for station 3, else "no station"), records data messages.
std::vector<Bytes> Adapter(const std::string& version, const Bytes& request)
{
    if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
    {
        Bytes answer{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20};
        answer.insert(answer.end(), version.begin(), version.end());
        return {answer};
    }
    if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_DATA_REQUEST && request.size() >= 10)
    {
        const BYTE station = request[7];
        const BYTE state = station == 3 ? 0x30 : 0x0F;
        Bytes answer{MSG_CLASS_MGMT, MGMT_DATA_REQUEST, 0x20, request[3], request[4], 2,
                     state,          station,           0xFF, 0xFF,       0xD1,       0xD2};
        return {answer};
    }
    return {};
}

class AdapterEngineFixture : public ::testing::Test
{
protected:
    // The line closes before the engine goes: its queued messages complete into the engine.
    void TearDown() override { m_device.port_release(); }
    template <typename F> auto Locked(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
        return f();
    }
    void Start(CAdapterSim& sim, const std::string& version, bool useQuillon)
    {
        sim.SetResponder([version](const Bytes& request) { return Adapter(version, request); });
        m_device.Settings().ComDriverName = sim.DevicePath();
        m_device.Settings().UseQuillon = useQuillon;
        m_device.Settings().responseTicks = 40;
        ASSERT_EQ(m_device.l2_port_open("*QNMA011", 9, 0, 0), 0u);
        m_device.Link().SetTimeouts(600, 400);
        m_engine.engine_init();
        {
            std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
            m_device.Messages().GetSinks().live_list_compl = [this](BYTE status, const Bytes& states)
            { m_liveList = std::make_pair(status, states); };
        }
        CardBlock early = Fma(FMA_SAP_ACTIVATE);
        early.sap = 10;
        EXPECT_EQ(m_engine.engine_request(&early), L2_DIR_CON);
        EXPECT_EQ(early.st, 11); // not started yet

        CardBlock start = Fma(FMA_START);
        start.fmaData = Bytes(39, 0);
        start.fmaData[4] = 2;
        start.fmaData[5] = 1;
        start.fmaData[20] = 30; // highest SAP
        start.busArea = Bytes(48, 0);
        ASSERT_EQ(m_engine.engine_request(&start), L2_DIR_CON);
        ASSERT_EQ(start.opcode, L2_FMA_CONFIRM);
        ASSERT_EQ(start.st, 0);
        ASSERT_TRUE(WaitFor([&] { return Locked([&] { return m_engine.StationStates()[0] == 0x0C; }); }));
    }
    static CardBlock Fma(BYTE svc)
    {
        CardBlock block;
        block.opcode = L2_FMA_REQUEST;
        block.svc = svc;
        return block;
    }
    // The next completed block, waiting for it.
    CardBlock* Next()
    {
        CardBlock* block = nullptr;
        WaitFor([&] { return (block = m_engine.fetch_completed_request()) != nullptr; });
        return block;
    }

    AdapterDevice m_device;
    AdapterEngine m_engine{m_device.Messages()};
    std::optional<std::pair<BYTE, Bytes>> m_liveList;
};

TEST_F(AdapterEngineFixture, SapsReceiveResourcesAndTheFirstLiveList)
{
    CAdapterSim sim;
    Start(sim, "V00.79", true);

    // Right after the adapter became ready the live list is answered at once, with the
    // changed bit cleared in the copy.
    CardBlock las = Fma(FMA_LAS_TRIGGER_PROVIDE);
    EXPECT_EQ(m_engine.engine_request(&las), L2_NOT_DIR_CON);
    EXPECT_EQ(Next(), &las);
    EXPECT_EQ(las.opcode, L2_FMA_INDICATION);
    EXPECT_EQ(las.fmaData, Bytes(127, 0x04));

    const struct
    {
        BYTE svc;
        BYTE sap;
        BYTE st;
    } steps[] = {
        {FMA_SAP_ACTIVATE, 10, 0},  {FMA_SAP_ACTIVATE, 10, 6},    {FMA_SAP_ACTIVATE, 31, 11},
        {FMA_SAP_ACTIVATE, 255, 0}, {FMA_SAP_DEACTIVATE, 255, 0},
    };
    for (const auto& s : steps)
    {
        CardBlock block = Fma(s.svc);
        block.sap = s.sap;
        EXPECT_EQ(m_engine.engine_request(&block), L2_DIR_CON);
        EXPECT_EQ(block.st, s.st) << int(s.svc) << " " << int(s.sap);
    }

    CardBlock receive;
    receive.opcode = L2_FLC_REQUEST;
    receive.req_fc = L2_IND_RESOURCE_PROVIDE;
    receive.lsap = 10;
    receive.snd_buf = Bytes(16, 0);
    EXPECT_EQ(m_engine.engine_request(&receive), L2_NOT_DIR_CON);
    CardBlock notActive = receive;
    notActive.lsap = 11;
    EXPECT_EQ(m_engine.engine_request(&notActive), L2_DIR_CON);
    EXPECT_EQ(notActive.rsp_st, 6);

    // A SAP with a waiting receive request stays activated.
    CardBlock deactivate = Fma(FMA_SAP_DEACTIVATE);
    deactivate.sap = 10;
    EXPECT_EQ(m_engine.engine_request(&deactivate), L2_DIR_CON);
    EXPECT_EQ(deactivate.st, 11);
    EXPECT_TRUE(Locked([&] { return m_engine.SapActivated(10); }));

    CardBlock withdraw;
    withdraw.opcode = L2_FLC_REQUEST;
    withdraw.req_fc = L2_IND_RESOURCE_WITHDRAW;
    withdraw.lsap = 10;
    EXPECT_EQ(m_engine.engine_request(&withdraw), L2_DIR_CON);
    EXPECT_EQ(withdraw.rsp_st, 0);
    EXPECT_EQ(Next(), &receive);
    EXPECT_EQ(receive.opcode, L2_FLC_IND_RES_WITHDRAW);
    deactivate.opcode = L2_FMA_REQUEST;
    EXPECT_EQ(m_engine.engine_request(&deactivate), L2_DIR_CON);
    EXPECT_EQ(deactivate.st, 0);

    CardBlock unknown = Fma(40);
    EXPECT_EQ(m_engine.engine_request(&unknown), L2_DIR_CON);
    EXPECT_EQ(unknown.opcode, L2_FMA_CONFIRM);
    EXPECT_EQ(unknown.st, 11);
}

// Older firmware: data messages of class 0; a request that only newer firmware answers
// itself is refused.
TEST_F(AdapterEngineFixture, DataBothWaysOnOlderFirmware)
{
    CAdapterSim sim;
    Start(sim, "V00.79", true);
    CardBlock activate = Fma(FMA_SAP_ACTIVATE);
    activate.sap = 10;
    ASSERT_EQ(m_engine.engine_request(&activate), L2_DIR_CON);

    CardBlock send;
    send.opcode = 0x24; // low priority with a two-octet prefix
    send.req_fc = L2_SRD_LOW;
    send.rem_adr = 0x85;
    send.rsap = 20;
    send.lsap = 10;
    send.prefix = {0xE1, 0xE2};
    send.snd_buf = {0x31, 0x32, 0x33};
    send.snd_len = 3;
    EXPECT_EQ(m_engine.engine_request(&send), L2_NOT_DIR_CON);
    EXPECT_EQ(Next(), &send);
    EXPECT_EQ(send.opcode, 0x26);
    EXPECT_EQ(send.rsp_st, 0);
    EXPECT_EQ(sim.Received().back(), (Bytes{0, 12, 20, 10, 0xE1, 0xE2, 0x31, 0x32, 0x33}));

    CardBlock status;
    status.opcode = L2_MAC_REQUEST_LOW;
    status.req_fc = L2_FDL_STATUS;
    status.rem_adr = 5;
    EXPECT_EQ(m_engine.engine_request(&status), L2_DIR_CON);
    EXPECT_EQ(status.opcode, L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(status.rsp_st, 11);

    // The adapter's data message waits until a receive request is there: refused first.
    sim.Send({0, 13, 10, 40, 0x41, 0x42});
    ASSERT_TRUE(WaitFor([&] { return sim.Naks() >= 1; }));
    CardBlock receive;
    receive.opcode = L2_FLC_REQUEST;
    receive.req_fc = L2_IND_RESOURCE_PROVIDE;
    receive.lsap = 10;
    receive.snd_buf = Bytes(16, 0);
    ASSERT_EQ(m_engine.engine_request(&receive), L2_NOT_DIR_CON);
    sim.Send({0, 13, 10, 40, 0x41, 0x42});
    EXPECT_EQ(Next(), &receive);
    EXPECT_EQ(receive.opcode, L2_MAC_INDICATION_HIGH);
    EXPECT_EQ(receive.req_fc, L2_SRD_HIGH);
    EXPECT_EQ(receive.snd_len, 2);
    EXPECT_EQ(receive.rsap, 40);
    EXPECT_EQ(receive.lsap, 10);
    EXPECT_EQ(receive.rem_adr, 0x81);
    EXPECT_EQ(receive.addr2, 0x80);
    EXPECT_EQ((Bytes{receive.snd_buf[0], receive.snd_buf[1]}), (Bytes{0x41, 0x42}));

    // A message for the default SAP 255 comes from station 1.
    CardBlock activateDefault = Fma(FMA_SAP_ACTIVATE);
    activateDefault.sap = 255;
    ASSERT_EQ(m_engine.engine_request(&activateDefault), L2_DIR_CON);
    ASSERT_EQ(activateDefault.st, 0);
    CardBlock receiveDefault;
    receiveDefault.opcode = L2_FLC_REQUEST;
    receiveDefault.req_fc = L2_IND_RESOURCE_PROVIDE;
    receiveDefault.lsap = 255;
    receiveDefault.snd_buf = Bytes(4, 0);
    ASSERT_EQ(m_engine.engine_request(&receiveDefault), L2_NOT_DIR_CON);
    sim.Send({0, 12, 0xFF, 0xFF, 0x5A});
    EXPECT_EQ(Next(), &receiveDefault);
    EXPECT_EQ(receiveDefault.rem_adr, 1);
    EXPECT_EQ(receiveDefault.addr2, 0);
    EXPECT_EQ(receiveDefault.snd_len, 1);
}

// Newer firmware over the windowed link: class-4 data messages, a status request answered
// by the adapter itself, and the live list polled station by station.
TEST_F(AdapterEngineFixture, NewerFirmwarePollsTheLiveList)
{
    CAdapterSim sim;
    Start(sim, "V00.87", false);
    ASSERT_TRUE(WaitFor([&] { return m_device.Link().get_link_mode() == LINK_MODE_WINDOWED; }));

    CardBlock send;
    send.opcode = L2_MAC_REQUEST_HIGH;
    send.req_fc = L2_SRD_HIGH;
    send.rem_adr = 0x86;
    send.addr2 = 0x07;
    send.rsap = 21;
    send.lsap = 11;
    send.snd_buf = {0x51};
    send.snd_len = 1;
    EXPECT_EQ(m_engine.engine_request(&send), L2_NOT_DIR_CON);
    EXPECT_EQ(Next(), &send);
    EXPECT_EQ(send.opcode, L2_MAC_CONFIRM_HIGH);
    EXPECT_EQ(sim.Received().back(), (Bytes{4, 0x86, 0x07, 13, 21, 11, 0x51}));

    CardBlock status;
    status.opcode = L2_MAC_REQUEST_LOW;
    status.req_fc = L2_FDL_STATUS;
    status.rem_adr = 3;
    EXPECT_EQ(m_engine.engine_request(&status), L2_NOT_DIR_CON);
    EXPECT_EQ(Next(), &status);
    EXPECT_EQ(status.opcode, L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(status.rsp_st, 0x30);
    EXPECT_EQ(status.rsp_buf, (Bytes{0xD1, 0xD2}));
    EXPECT_EQ(sim.Received().back(), (Bytes{1, 20, 2, 4, 9, 0, 0, 3, 0xFF, 0xFF}));

    EXPECT_EQ(m_engine.request_live_list(), 0);
    EXPECT_EQ(m_engine.request_live_list(), 2); // one cycle at a time
    ASSERT_TRUE(WaitFor(
        [&]
        {
            m_engine.fetch_completed_request();
            return Locked([&] { return m_liveList.has_value(); });
        },
        30000));
    const auto [result, states] = Locked([&] { return *m_liveList; });
    EXPECT_EQ(result, 0);
    Bytes expected(127, 0x10);
    expected[3] = 0x30;
    EXPECT_EQ(states, expected);
}

// The remote-service build sends every MAC request as a data message, a status request
// too, and asks for the live list with the management request whatever the firmware.
TEST_F(AdapterEngineFixture, RemoteServiceBuildSendsEveryRequestAsData)
{
    CAdapterSim sim;
    m_device.Messages().SetRemoteServiceBuild(true);
    Start(sim, "V00.79", true);
    CardBlock status;
    status.opcode = L2_MAC_REQUEST_LOW;
    status.req_fc = L2_FDL_STATUS;
    status.rem_adr = 3;
    EXPECT_EQ(m_engine.engine_request(&status), L2_NOT_DIR_CON);
    EXPECT_EQ(Next(), &status);
    EXPECT_EQ(status.opcode, L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(status.rsp_st, 0);
    EXPECT_EQ(sim.Received().back(), (Bytes{0, L2_FDL_STATUS, 0xFF, 0xFF}));
    EXPECT_EQ(m_engine.request_live_list(), 0);
    ASSERT_TRUE(WaitFor([&] { return sim.Received().back() == Bytes{MSG_CLASS_MGMT, MGMT_LIVE_LIST, 2}; }));
}

// A line that cannot be opened or set up fails the open with the engine's status: a missing
// device with its own status marked as an error, a baud rate the line cannot take as the
// engine not started, on the windowed line as a station not on the bus.
TEST(AdapterPortOpen, AFailedLineGivesTheEnginesStatus)
{
    CAdapterSim sim;
    struct Case
    {
        const char* path;
        BYTE port;
        ULONG rate;
        ULONG status;
    };
    const std::string device = sim.DevicePath();
    for (const Case& c : {Case{"/nonexistent/serial-port", 9, 2, 0x80000334u}, Case{device.c_str(), 9, 99, 0x80000334u},
                          Case{device.c_str(), 255, 99, 0x80000332u}})
    {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.port) + " " + std::to_string(c.rate));
        AdapterDevice adapter;
        adapter.Settings().ComDriverName = c.path;
        adapter.Settings().ComRate = c.rate;
        EXPECT_EQ(adapter.l2_port_open("*QNMA011", c.port, 0, 0), c.status);
    }
}

} // namespace seradk_engine_tests
