// The interface between the layer-2 request code and the request engine: configuration
// checks of the device start and the bus parameter block, requests completed at once or
// through the interrupt work, SAPs given back before they are deactivated, the live list
// requested and read, and blocks that cannot be matched to their request.
#include <seradk/AdapterConfig.h>
#include <seradk/AdapterInterface.h>
#include <seradk/AdapterRemote.h>

#include <AdapterSim/CAdapterSim.h>
#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace seradk_interface_tests
{

using Bytes = std::vector<BYTE>;
using namespace l2;

// Waits for up to two minutes by default: far above what the slowest machine takes, below the test's own time-out.
template <typename Predicate> bool SoonTrue(Predicate done, int ms = 120000)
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

TEST(AdapterInterfaceBlocks, BusParameterBlockAndBaudCodes)
{
    AdapterConfig config;
    config.ttr = 0x12345;
    config.tslot = 0x0102;
    config.baudrate = 12;
    config.ts_adr = 3;
    config.highest_adr = 31;
    config.soft_entry = 4;
    config.subnet_typ = 1;
    config.L4_Force_Dpt = true;
    config.l4_poll_timeout = 7;
    const Bytes block = AdapterInterface::BusParameterBlock(config);
    ASSERT_EQ(block.size(), 32u);
    EXPECT_EQ((Bytes{block[0], block[1]}), (Bytes{0x45, 0x23})); // the low 16 bits of ttr
    EXPECT_EQ((Bytes{block[2], block[3]}), (Bytes{0x02, 0x01}));
    EXPECT_EQ(block[12], 5); // index 12 is code 5
    EXPECT_EQ(block[13], 3);
    EXPECT_EQ(block[14], 31);
    EXPECT_EQ(block[19], 0x80 | 0x09 | 0x02 | 0x40);
    EXPECT_EQ((Bytes{block[22], block[24], block[26], block[28], block[30]}), (Bytes{1, 12, 20, 60, 70}));

    BYTE code = 0;
    EXPECT_FALSE(AdapterInterface::BaudCode(9, &code));
    EXPECT_FALSE(AdapterInterface::BaudCode(13, &code));
    EXPECT_TRUE(AdapterInterface::BaudCode(2, &code));
    EXPECT_EQ(code, 6);
}

TEST(AdapterConfigKeywords, RangesDefaultsAndTheirTargets)
{
    const auto index = [](const char* name)
    {
        for (int i = 0; i < seradk::ADAPTER_CONFIG_KEYWORDS; ++i)
        {
            if (std::string(seradk::ConfigKeyword(i)) == name)
                return i;
        }
        return -1;
    };
    const struct
    {
        const char* name;
        std::string text;
        int result;
    } cases[] = {
        {"baudrate", "12", 0},
        {"baudrate", "8", 1},
        {"baudrate", "7", 0},
        {"tslot", "16384", 1},
        {"ComRate", "10", 1},
        {"UseQuillon", "2", 1},
        {"Busparam", "USER", 0},
        {"Busparam", "other", 1},
        {"DeviceID", "ABCDEFGHIJKLM", 1},
        {"ComDriverName", std::string(32, 'x'), 1},
        {"L4_Force_Dpt", "yes", 0},
        {"device", "0", 0},
    };
    for (const auto& c : cases)
    {
        AdapterConfig config;
        AdapterSettings settings;
        ASSERT_GE(index(c.name), 0) << c.name;
        EXPECT_EQ(seradk::eval_config(index(c.name), c.text, &config, &settings), c.result) << c.name << " " << c.text;
    }

    zeltest::ScopedRegistry registry;
    AdapterConfig config;
    AdapterSettings settings;
    EXPECT_EQ(seradk::read_config("NOSUCH", &config, &settings), 1);
    const std::string key = std::string(kLogDevicesPath) + "\\ADK";
    KhRegSetString(key, "device", u"0");
    KhRegSetString(key, "UseQuillon", u"1");
    KhRegSetString(key, "ComRate", u"4 (38400)");
    KhRegSetString(key, "subnet_typ", u"DP");
    KhRegSetString(key, "ttr", u"70000");
    KhRegSetString(key, "Busparam", u"uni");
    ASSERT_EQ(seradk::read_config("ADK", &config, &settings), 0);
    EXPECT_EQ(settings.portNumber, 0); // a modem line
    EXPECT_TRUE(settings.UseQuillon);
    EXPECT_EQ(settings.ComRate, 4u);
    EXPECT_EQ(config.subnet_typ, 1);
    EXPECT_EQ(config.ttr, 65535u); // a dp subnet takes any target rotation time
    EXPECT_EQ(config.Busparam, 2);
    EXPECT_EQ(config.tgap, 5); // absent: the default
    EXPECT_EQ(config.tslot, 415);
    KhRegSetString(key, "retries", u"16");
    EXPECT_EQ(seradk::read_config("ADK", &config, &settings), 1);
}

// The interface's trace lines ("BRC/<operation>:<text>") while it lives, every level on.
class TraceCapture
{
public:
    TraceCapture() : m_level(trc_level())
    {
        trc_set_level(TRC_LAYER2 | 0xFF);
        m_previous = ZelSetDebugOutputHook(
            [this](const char* text)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_text += text;
            });
    }
    ~TraceCapture()
    {
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    bool Has(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text.find("BRC/" + line) != std::string::npos;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }

private:
    ULONG m_level;
    ZelDebugOutputHook m_previous;
    std::mutex m_lock;
    std::string m_text;
};

class AdapterInterfaceFixture : public ::testing::Test
{
protected:
    // The line closes before the engine goes: its queued messages complete into the engine.
    void TearDown() override { m_device.port_release(); }
    // What the driver's threads write is read under the driver's lock.
    BYTE State(BYTE station)
    {
        std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
        return m_engine.StationStates()[station];
    }
    BYTE Listed(BYTE station)
    {
        std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
        return m_interface.las_read()[station];
    }
    void Open(CAdapterSim& sim)
    {
        sim.SetResponder(
            [](const Bytes& request) -> std::vector<Bytes>
            {
                if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                    return {Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20, 'V', '0', '0', '.', '7', '9'}};
                return {};
            });
        m_device.Settings().ComDriverName = sim.DevicePath();
        m_device.Settings().UseQuillon = true;
        m_device.Settings().responseTicks = 40;
        ASSERT_EQ(m_device.l2_port_open("*QNMA011", 9, 0, 0), 0u);
        m_device.Link().SetTimeouts(600, 400);
        m_engine.engine_init();
        ASSERT_EQ(m_interface.device_init(), 0u);
    }

    std::vector<BYTE> m_events; // MAC events lent to the interface: outlives it
    AdapterDevice m_device;
    AdapterEngine m_engine{m_device.Messages()};
    AdapterInterface m_interface{m_device.Messages(), m_engine};
};

TEST_F(AdapterInterfaceFixture, StartChecksTheConfiguration)
{
    CAdapterSim sim;
    Open(sim);
    const struct
    {
        bool active;
        BYTE baud;
        BYTE softEntry;
        BYTE subnet;
    } refused[] = {{false, 6, 1, 0}, {true, 9, 1, 0}, {true, 6, 5, 0}, {true, 6, 1, 2}};
    for (const auto& r : refused)
    {
        AdapterConfig config;
        config.act_station = r.active;
        config.baudrate = r.baud;
        config.soft_entry = r.softEntry;
        config.subnet_typ = r.subnet;
        const int before = m_interface.Exceptions();
        EXPECT_EQ(m_interface.device_start(config), ADAPTER_START_FAILED);
        EXPECT_EQ(m_interface.Exceptions(), before + 1);
    }
    EXPECT_TRUE(sim.Received().empty()); // nothing went to the adapter
    EXPECT_FALSE(m_engine.Started());

    ASSERT_EQ(m_interface.device_start(AdapterConfig{}), 0u);
    EXPECT_TRUE(m_engine.Started());
    ASSERT_TRUE(SoonTrue([&] { return State(0) == 0x0C; }));

    // The live list right after the adapter became ready.
    EXPECT_EQ(m_interface.las_trigger(), L2_NOT_DIR_CON);
    ASSERT_TRUE(SoonTrue([&] { return Listed(126) == 0x04; }));
    EXPECT_EQ(Listed(0), 0x04);
}

TEST_F(AdapterInterfaceFixture, RequestsComeBackThroughTheInterruptWork)
{
    CAdapterSim sim;
    Open(sim);
    ASSERT_EQ(m_interface.device_start(AdapterConfig{}), 0u);
    ASSERT_TRUE(SoonTrue([&] { return State(0) == 0x0C; }));

    EXPECT_EQ(m_interface.sap_activate(AdapterSapRecord{12, 0, 0, 0x33, 0, 0}), 0);
    EXPECT_EQ(m_interface.sap_activate(AdapterSapRecord{12, 0, 0, 0x33, 0, 0}), 6);

    std::mutex lock;
    std::vector<CardBlock*> completed;
    const auto record = [&](CardBlock* block)
    {
        std::lock_guard<std::mutex> guard(lock);
        completed.push_back(block);
    };
    const auto count = [&]
    {
        std::lock_guard<std::mutex> guard(lock);
        return completed.size();
    };

    // A SAP service is answered at once; a send comes back through the interrupt work.
    CardBlock modify;
    modify.opcode = L2_FMA_REQUEST;
    modify.svc = FMA_SAP_MODIFY;
    EXPECT_EQ(m_interface.drv_l2_req(4, &modify, record), L2_DIR_CON);
    EXPECT_EQ(modify.opcode, L2_FMA_CONFIRM);
    EXPECT_EQ(count(), 0u); // complete on return: no completion runs

    CardBlock send;
    send.opcode = L2_MAC_REQUEST_LOW;
    send.req_fc = L2_SRD_LOW;
    send.rem_adr = 0x82;
    send.rsap = 20;
    send.lsap = 12;
    send.snd_buf = {0x71, 0x72};
    send.snd_len = 2;
    EXPECT_EQ(m_interface.drv_l2_req(7, &send, record), L2_NOT_DIR_CON);
    EXPECT_EQ(send.usr, 7 << 5);
    ASSERT_TRUE(SoonTrue([&] { return count() == 1; }));
    EXPECT_EQ(completed[0], &send);
    EXPECT_EQ(send.opcode, L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(send.rsp_st, 0);
    EXPECT_EQ(sim.Received().back(), (Bytes{0, 12, 20, 12, 0x71, 0x72}));

    // A waiting receive request is given back before its SAP is deactivated.
    CardBlock receive;
    receive.opcode = L2_FLC_REQUEST;
    receive.req_fc = L2_IND_RESOURCE_PROVIDE;
    receive.lsap = 12;
    receive.snd_buf = Bytes(8, 0);
    EXPECT_EQ(m_interface.drv_l2_req(9, &receive, record), L2_NOT_DIR_CON);
    EXPECT_EQ(m_interface.sap_deactivate(AdapterSapRecord{12, 0, 0, 0, 0, 0}), 0);
    ASSERT_TRUE(SoonTrue([&] { return count() == 2; }));
    EXPECT_EQ(receive.opcode, L2_FLC_IND_RES_WITHDRAW);
    EXPECT_FALSE(
        [&]
        {
            std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
            return m_engine.SapActivated(12);
        }());

    // Blocks that cannot be matched: a wrong handle is refused, a foreign number dropped.
    CardBlock stray;
    stray.handle = 2;
    const int before = m_interface.Exceptions();
    EXPECT_NE(m_interface.drv_l2_req(10, &stray, record), L2_DIR_CON);
    EXPECT_EQ(m_interface.Exceptions(), before + 1);
    EXPECT_NE(m_interface.drv_l2_req(ADAPTER_REQUESTS, &send, record), L2_DIR_CON);
    EXPECT_EQ(count(), 2u);
}

// Every operation traces its entry and its end, the request with its result.
TEST_F(AdapterInterfaceFixture, EachOperationTracesItsEntryAndItsEnd)
{
    CAdapterSim sim;
    TraceCapture trace;
    Open(sim);
    ASSERT_EQ(m_interface.device_start(AdapterConfig{}), 0u);
    ASSERT_TRUE(SoonTrue([&] { return State(0) == 0x0C; }));
    CardBlock modify;
    modify.opcode = L2_FMA_REQUEST;
    modify.svc = FMA_SAP_MODIFY;
    EXPECT_EQ(m_interface.drv_l2_req(4, &modify, [](CardBlock*) {}), L2_DIR_CON);
    // A send comes back through the interrupt work.
    EXPECT_EQ(m_interface.sap_activate(AdapterSapRecord{12, 0, 0, 0x33, 0, 0}), 0);
    std::atomic<bool> back{false};
    CardBlock send;
    send.opcode = L2_MAC_REQUEST_LOW;
    send.req_fc = L2_SRD_LOW;
    send.rem_adr = 0x82;
    send.rsap = 20;
    send.lsap = 12;
    send.snd_buf = {0x71, 0x72};
    send.snd_len = 2;
    EXPECT_EQ(m_interface.drv_l2_req(7, &send, [&](CardBlock*) { back = true; }), L2_NOT_DIR_CON);
    ASSERT_TRUE(SoonTrue([&] { return back.load(); }));
    m_interface.mac_evt_prov(&m_events);
    Listed(0);
    CardBlock stray;
    stray.handle = 2;
    m_interface.drv_l2_req(10, &stray, [](CardBlock*) {});
    m_interface.device_uninit();
    for (const char* line :
         {"device_init:Status = 0x00000000\n", "drv_l2_req:Status = 0x00000001\n", "drv_l2_req:Status = 0x800000CA\n",
          "mac_evt_prov:Result = 0x", "las_read:Device = 0x", "l2_int_handler:Device = 0x", "l2_int_handler:\n",
          "BrcException:\n", "device_uninit:Device = 0x", "device_uninit:\n"})
        EXPECT_TRUE(trace.Has(line)) << line << "\n" << trace.Text().substr(0, 6000);
}

} // namespace seradk_interface_tests
