// The transport driver on top of the PCI card driver: the transport driver finds the card
// through its link-layer interface, opens it for a logical device and hands it a request
// block; the block goes through the chip's lists, the bus and back through interrupt, DPC,
// interrupt and callback threads, the held device control and the transport driver's
// completion routine and completion thread to its lower-done queue.
#include "PcicardTestKit.h"

#include <mtransk/TranBinding.h>
#include <mtransk/TranWorkers.h>

#include <Onlinegate/Onlinegate.h>

namespace
{
std::atomic<int> g_transportDone{0};
std::atomic<BYTE*> g_transportBlock{nullptr};

struct TransportChannels
{
    static LONG Create(UCHAR, LONG, ULONG* flags) { return *flags = 4, 0; }
    static LONG Open(UCHAR, LONG) { return 0; }
    static void Delete(UCHAR) {}
    static LONG Send(UCHAR, BYTE*, ULONG) { return 0; }
    static LONG Receive(UCHAR, BYTE*, ULONG, ULONG* length) { return *length = 0, 0; }
    static LONG Close(UCHAR channel, LONG)
    {
        OsEvent(channel, TRAN_EVENT_SCP_CLOSE, 0);
        return 0;
    }
};

class PciCardTransportTest : public pcitest::PciCardTest
{
protected:
    void SetUp() override
    {
        PciCardTest::SetUp();
        g_transportDone = 0;
        g_transportBlock = nullptr;
        TRAN_LIBRARY library;
        TranBindingFillLibrary(&library);
        library.TranCreateChannel = &TransportChannels::Create;
        library.TranSCPOpen = &TransportChannels::Open;
        library.TranDeleteChannel = &TransportChannels::Delete;
        library.TranSCPSend = &TransportChannels::Send;
        library.TranSCPReceive = &TransportChannels::Receive;
        library.TranSCPClose = &TransportChannels::Close;
        QnL4SetLibrary(library);
        TRAN_COMPLETION_HOOKS hooks;
        hooks.queueLowerDone = [](BYTE* apb)
        {
            g_transportBlock = apb;
            ++g_transportDone;
        };
        hooks.runQueues = [] {};
        TranSetCompletionHooks(hooks);
        // The logical device names the card's unit and carries its bus configuration.
        KhRegSetString(std::string(kLogDevicesPath) + "\\PCIBUS", "Unit", u"pcicard#1");
    }
    void TearDown() override
    {
        if (m_transportPdo != nullptr)
            KhRemoveDevice(m_transportPdo);
        if (m_transport != nullptr)
            KhUnloadDriver(m_transport);
        TranSetCompletionHooks(TRAN_COMPLETION_HOOKS{});
        PciCardTest::TearDown();
    }
    DRIVER_OBJECT* m_transport = nullptr;
    DEVICE_OBJECT* m_transportPdo = nullptr;
};

TEST_F(PciCardTransportTest, ASendAndRequestOfTheTransportDriverReachesTheStationAndComesBack)
{
    Bring();
    m_transport = KhLoadDriver(u"mtransk", &QnL4DriverEntry);
    ASSERT_NE(m_transport, nullptr);
    ASSERT_EQ(KhAddAndStartDevice(m_transport, &m_transportPdo), STATUS_SUCCESS);

    const LONG user = SCP_open("PCIBUS");
    ASSERT_GE(user, 0) << SCP_get_errno();
    EXPECT_EQ(Device()->l2_online_status, 1u); // the transport driver's open started the card

    pcitest::ArenaBlock request(4);
    pcitest::ArenaBlock response(244);
    request.get()[0] = 0x5A;
    OsTakeCallback();
    BYTE* apb = OsL2AllocRqb(0, 32);
    ASSERT_NE(apb, nullptr);
    FillSrd(apb, l2::L2_MAC_REQUEST_LOW, 5, l2::L2_SRD_HIGH, request.address(), 1, response.address(), 244);
    EXPECT_EQ(OsL2Request(0, apb), 0); // held by the link layer
    OsReleaseCallback();

    ASSERT_TRUE(pcitest::WaitFor([] { return g_transportDone.load() == 1; }));
    EXPECT_EQ(g_transportBlock.load(), apb);
    OsTakeCallback();
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb[l2::APB_RSP_ST], 0x08);
    EXPECT_EQ(apb[l2::APB_RESP_LEN], 3);
    EXPECT_EQ(l2::Get16(apb, l2::APB_USR), 0x1234);
    EXPECT_EQ(response.get()[0], 0x11);
    OsL2FreeRqb(0, apb);
    OsReleaseCallback();
    m_bus->WithStation(5,
                       [](buscard::FdlStation& s)
                       {
                           ASSERT_EQ(s.received.size(), 1u);
                           EXPECT_EQ(s.received[0], std::vector<BYTE>{0x5A});
                       });
    EXPECT_EQ(SCP_close(user), 0);
}
} // namespace
