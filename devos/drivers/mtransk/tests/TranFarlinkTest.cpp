// The remote-service path of a serial adapter (subsystem 0x76) through the whole transport
// driver, against a small serial adapter driver of the test: the remote-service connection
// of a channel, blocks answered at once, held and answered later, cancelled, refused, and
// ended by the cancel that every close sends first.
#include <mtransk/TranLib.h>

#include <mtransk/TranBinding.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>

#include "FakeLinkLayer.h"

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

constexpr ULONG kTsHandle = 0x20;
constexpr BYTE kOpcodeRefused = 0xEE; // the adapter's queue is full for this one
constexpr BYTE kAnswered = 0x41;      // the adapter's response to a served block

// The serial adapter of the test: one unit "fakets#1" that serves the remote-service
// device controls. Opcodes 10 to 12 are answered at once, kOpcodeRefused is refused, every
// other block is held until the test finishes it or a cancel ends it.
struct FakeTs : mtransktest::FakeLinkLayer
{
    static inline DEVICE_OBJECT* lower = nullptr;
    static inline std::u16string link;
    static inline std::mutex lock;
    static inline std::vector<std::u16string> opened;
    static inline std::vector<ULONG> calls; // device-control codes in order
    static inline std::vector<IRP*> held;
    static inline bool open = false;

    static BYTE* Block(IRP* irp)
    {
        const auto* words = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
        return static_cast<BYTE*>(LowMemoryArena::Pointer(words[1], 80));
    }
    // Ends a held block: its response, word 12 = 0, success.
    static void Finish(IRP* irp, BYTE response)
    {
        Block(irp)[scp_rb::response] = response;
        static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer)[3] = 0;
        Complete(irp, STATUS_SUCCESS, 16);
    }
    static NTSTATUS Dispatch(DEVICE_OBJECT*, IRP* irp)
    {
        if (NTSTATUS status = STATUS_SUCCESS; ServePnp(irp, lower, link, status))
            return status;
        IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
        if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL)
            return Complete(irp, STATUS_SUCCESS, 0);
        auto* words = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
        const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
        std::unique_lock guard(lock);
        calls.push_back(code);
        switch (code)
        {
        case IOCTL_L2_TS_OPEN:
        {
            const auto* name = static_cast<const char16_t*>(LowMemoryArena::Pointer(words[0], 2));
            opened.emplace_back(name != nullptr ? name : u"");
            words[1] = open ? 0x80000338u : kTsHandle;
            open = true;
            return Complete(irp, STATUS_SUCCESS, 8);
        }
        case IOCTL_L2_TS_CLOSE:
            words[1] = (words[0] & 0xFFFF) == kTsHandle ? 0 : 0x800000CFu;
            open = open && words[1] != 0;
            return Complete(irp, STATUS_SUCCESS, 8);
        case IOCTL_L2_TS_CANCEL:
        {
            words[2] = (words[0] & 0xFFFF) == kTsHandle ? 0 : 0x800000CFu;
            std::vector<IRP*> ended;
            ended.swap(held);
            guard.unlock();
            for (IRP* pending : ended)
                Finish(pending, 96);
            return Complete(irp, STATUS_SUCCESS, 12);
        }
        case IOCTL_L2_TS_REQUEST:
        {
            BYTE* block = Block(irp);
            const BYTE opcode = block[scp_rb::opcode];
            if (opcode >= 10 && opcode <= 12)
            {
                block[scp_rb::response] = kAnswered;
                words[3] = 1;
                return Complete(irp, STATUS_SUCCESS, 16);
            }
            if (opcode == kOpcodeRefused)
            {
                words[3] = 0x800000CAu;
                return Complete(irp, STATUS_SUCCESS, 16);
            }
            IoMarkIrpPending(irp);
            held.push_back(irp);
            return STATUS_PENDING;
        }
        default:
            return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
        }
    }
    static NTSTATUS AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo)
    {
        DEVICE_OBJECT* device = nullptr;
        IoCreateDevice(driver, 0, nullptr, 0x8801, 0, FALSE, &device);
        IoRegisterDeviceInterface(pdo, kL2InterfaceClasses[2], &link);
        KhSetDeviceInterfaceValue(link, "Unit", u"fakets#1");
        lower = IoAttachDeviceToDeviceStack(device, pdo);
        device->Flags &= ~DO_DEVICE_INITIALIZING;
        return STATUS_SUCCESS;
    }
    static NTSTATUS Entry(DRIVER_OBJECT* driver, const std::u16string&)
    {
        for (UCHAR major : {IRP_MJ_CREATE, IRP_MJ_CLOSE, IRP_MJ_CLEANUP, IRP_MJ_DEVICE_CONTROL, IRP_MJ_PNP})
            driver->MajorFunction[major] = &Dispatch;
        driver->DriverExtension->AddDevice = &AddDevice;
        return STATUS_SUCCESS;
    }
    static std::vector<IRP*> TakeHeld()
    {
        std::lock_guard guard(lock);
        std::vector<IRP*> taken;
        taken.swap(held);
        return taken;
    }
    static size_t HeldCount()
    {
        std::lock_guard guard(lock);
        return held.size();
    }
};

Bytes FarlinkBlock(BYTE opcode, WORD fill1 = 0, WORD seg1 = 0, WORD fill2 = 0)
{
    Bytes block(80 + 64, 0);
    block[scp_rb::subsystem] = SCP_SUBSYS_FARLINK;
    block[scp_rb::opcode] = opcode;
    TranPutWord(block.data(), scp_rb::fill_length_1, fill1);
    TranPutWord(block.data(), scp_rb::seg_length_1, seg1);
    TranPutWord(block.data(), scp_rb::fill_length_2, fill2);
    block[80] = opcode; // marks the data as this block's
    return block;
}

class TranFarlinkTest : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
    void SetUp() override
    {
        FakeTs::opened.clear();
        FakeTs::calls.clear();
        FakeTs::held.clear();
        FakeTs::open = false;
        m_ts = KhLoadDriver(u"fakets", &FakeTs::Entry);
        ASSERT_EQ(KhAddAndStartDevice(m_ts, &m_tsPdo), STATUS_SUCCESS);
        m_driver = KhLoadDriver(u"mtransk", &MtranskDriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        const std::string key = std::string(kLogDevicesPath) + "\\FARLINK";
        KhRegSetString(key, "Unit", u"fakets#1");
        KhRegSetString(key, "ts_device", u"1");
    }
    void TearDown() override
    {
        KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        KhRemoveDevice(m_tsPdo);
        KhUnloadDriver(m_ts);
        KhRegDeleteTree(kLogDevicesPath);
    }
    // The next completed block of the handle (empty when none comes).
    static Bytes Receive(LONG handle, LONG timeout = 5000)
    {
        Bytes received(1104, 0);
        WORD length = 0;
        if (SCP_receive(handle, timeout, &length, static_cast<WORD>(received.size()), received.data()) != 0)
            return {};
        received.resize(length);
        return received;
    }
    static LONG Send(LONG handle, const Bytes& block)
    {
        return SCP_send(handle, static_cast<WORD>(block.size()), block.data());
    }

    DRIVER_OBJECT* m_ts = nullptr;
    DEVICE_OBJECT* m_tsPdo = nullptr;
    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
};

TEST_F(TranFarlinkTest, BlocksAnsweredAtOnceHeldOrRefusedAllComeBackToTheirChannel)
{
    const LONG handle = SCP_open("FARLINK");
    ASSERT_GE(handle, 0) << SCP_get_errno();
    ASSERT_EQ(FakeTs::opened, (std::vector<std::u16string>{u"FARLINK"}));
    // A remote-service channel has no engine: transport and DP diagnosis blocks are refused.
    for (BYTE subsystem : {SCP_SUBSYS_TRAN, SCP_SUBSYS_DP_DIAG})
    {
        Bytes block = FarlinkBlock(10);
        block[scp_rb::subsystem] = subsystem;
        EXPECT_EQ(Send(handle, block), -1) << int(subsystem);
    }

    // Answered at once; the return length follows the fill lengths.
    struct Case
    {
        WORD fill1, seg1, fill2;
        size_t length;
    };
    for (const Case& c : {Case{12, 0, 0, 92}, Case{0, 5, 7, 92}, Case{0, 30, 0, 80}})
    {
        ASSERT_EQ(Send(handle, FarlinkBlock(11, c.fill1, c.seg1, c.fill2)), 0);
        const Bytes answer = Receive(handle);
        ASSERT_EQ(answer.size(), c.length);
        EXPECT_EQ(answer[scp_rb::response], kAnswered);
    }

    // Held by the adapter: nothing until it answers, then exactly that block.
    ASSERT_EQ(Send(handle, FarlinkBlock(3, 4)), 0);
    EXPECT_TRUE(Receive(handle, 0).empty());
    std::vector<IRP*> held = FakeTs::TakeHeld();
    ASSERT_EQ(held.size(), 1u);
    FakeTs::Finish(held[0], 0x22);
    Bytes answer = Receive(handle);
    ASSERT_EQ(answer.size(), 84u);
    EXPECT_EQ(answer[scp_rb::opcode], 3);
    EXPECT_EQ(answer[scp_rb::response], 0x22);
    EXPECT_EQ(answer[80], 3);

    // Cancelled while the adapter held it: the block comes back unserved rather than never.
    ASSERT_EQ(Send(handle, FarlinkBlock(4)), 0);
    held = FakeTs::TakeHeld();
    ASSERT_EQ(held.size(), 1u);
    held[0]->IoStatus.Status = STATUS_CANCELLED;
    held[0]->IoStatus.Information = 0;
    held[0]->Cancel = TRUE;
    IoCompleteRequest(held[0], IO_NO_INCREMENT);
    answer = Receive(handle);
    ASSERT_EQ(answer.size(), 80u);
    EXPECT_EQ(answer[scp_rb::opcode], 4);
    EXPECT_EQ(answer[scp_rb::response], TRAN_FARLINK_UNSERVED);

    // Refused by the adapter: the block comes back unserved, once.
    ASSERT_EQ(Send(handle, FarlinkBlock(kOpcodeRefused)), 0);
    answer = Receive(handle);
    ASSERT_EQ(answer.size(), 80u);
    EXPECT_EQ(answer[scp_rb::opcode], kOpcodeRefused);
    EXPECT_EQ(answer[scp_rb::response], TRAN_FARLINK_UNSERVED);
    EXPECT_TRUE(Receive(handle, 0).empty());

    EXPECT_EQ(SCP_close(handle), 0);
}

TEST_F(TranFarlinkTest, CloseCancelsHeldBlocksBeforeItClosesTheRemoteServiceConnection)
{
    const LONG handle = SCP_open("FARLINK");
    ASSERT_GE(handle, 0) << SCP_get_errno();
    // One remote-service connection at a time: a second channel's open fails.
    EXPECT_EQ(SCP_open("FARLINK"), -1);
    ASSERT_EQ(Send(handle, FarlinkBlock(1)), 0);
    ASSERT_EQ(Send(handle, FarlinkBlock(2)), 0);
    EXPECT_EQ(FakeTs::HeldCount(), 2u);

    // The close finishes although two blocks were held: the cancel ended them first.
    EXPECT_EQ(SCP_close(handle), 0);
    EXPECT_EQ(FakeTs::HeldCount(), 0u);
    std::vector<ULONG> tail;
    for (ULONG code : FakeTs::calls)
    {
        if (code == IOCTL_L2_TS_CANCEL || code == IOCTL_L2_TS_CLOSE)
            tail.push_back(code);
    }
    EXPECT_EQ(tail, (std::vector<ULONG>{IOCTL_L2_TS_CANCEL, IOCTL_L2_TS_CLOSE}));
    EXPECT_FALSE(FakeTs::open);
    // The connection is free again for the next channel.
    const LONG again = SCP_open("FARLINK");
    EXPECT_GE(again, 0);
    SCP_close(again);
}

} // namespace
