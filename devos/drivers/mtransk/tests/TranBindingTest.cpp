// The binding to link-layer drivers against a small link-layer driver of the test: finding
// a logical device's unit, shared entries, the user's link-layer open and close, request
// blocks from the low arena, and asynchronous requests with their completion work.
#include <mtransk/TranBinding.h>

#include <mtransk/QnL4Engine.h>
#include <mtransk/TranLib.h>
#include <mtransk/TranWorkers.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/KeClock.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>

#include "FakeLinkLayer.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The link-layer driver of the test: one device with the interface unit "fakel2#1".
struct FakeL2 : mtransktest::FakeLinkLayer
{
    static inline DEVICE_OBJECT* lower = nullptr;
    static inline std::u16string link;
    static inline std::vector<std::u16string> opened;
    static inline std::vector<ULONG> closed;
    static inline std::vector<IRP*> held;
    static inline bool refuseAsyncOpen = false;
    // Management requests answered at once: each (service, SAP, bytes 16 to 19); a SAP that
    // is taken at the link layer is refused with status 6.
    static inline std::vector<std::vector<BYTE>> fma;
    static inline int takenSap = -1;

    static NTSTATUS Dispatch(DEVICE_OBJECT*, IRP* irp)
    {
        if (NTSTATUS status = STATUS_SUCCESS; ServePnp(irp, lower, link, status))
            return status;
        IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
        if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL)
            return Complete(irp, STATUS_SUCCESS, 0);
        auto* words = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
        const ULONG length = stack->Parameters.DeviceIoControl.InputBufferLength;
        switch (stack->Parameters.DeviceIoControl.IoControlCode)
        {
        case IOCTL_L2_OPEN_ASYNC:
            if (refuseAsyncOpen)
                return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
            [[fallthrough]];
        case IOCTL_L2_OPEN:
        {
            const auto* name = static_cast<const char16_t*>(LowMemoryArena::Pointer(words[0], 2));
            opened.emplace_back(name != nullptr ? name : u"");
            words[1] = 0x300000 + static_cast<ULONG>(opened.size());
            return Complete(irp, STATUS_SUCCESS, 8);
        }
        case IOCTL_L2_CLOSE:
            closed.push_back(words[0]);
            words[1] = 0;
            return Complete(irp, STATUS_SUCCESS, 8);
        case IOCTL_L2_ALLOC_APB:
        {
            auto* variable = static_cast<ULONG*>(LowMemoryArena::Pointer(words[1], 4));
            *variable = LowMemoryArena::Address32(LowMemoryArena::Allocate(32));
            words[2] = 0;
            return Complete(irp, STATUS_SUCCESS, length);
        }
        case IOCTL_L2_FREE_APB:
            LowMemoryArena::Free(LowMemoryArena::Pointer(words[1]));
            words[2] = 0;
            return Complete(irp, STATUS_SUCCESS, length);
        case IOCTL_L2_ALLOC_BUFFER:
        {
            auto* variable = static_cast<ULONG*>(LowMemoryArena::Pointer(words[1], 4));
            *variable = LowMemoryArena::Address32(LowMemoryArena::Allocate(words[2] & 0xFFFF));
            words[3] = 0;
            return Complete(irp, STATUS_SUCCESS, length);
        }
        case IOCTL_L2_FREE_BUFFER:
            LowMemoryArena::Free(LowMemoryArena::Pointer(words[1]));
            words[2] = 0;
            return Complete(irp, STATUS_SUCCESS, length);
        case IOCTL_L2_REQUEST:
        {
            // Byte 4 of the block: 1 confirms at once, anything else is held.
            auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(words[1], 32));
            if (apb != nullptr && apb[4] == 0x10)
            {
                fma.push_back({apb[8], apb[15], apb[16], apb[17], apb[18], apb[19]});
                apb[4] = 0x0D;
                apb[9] = apb[8] == 0 && apb[15] == takenSap ? 6 : 0;
                words[3] = L2_DIR_CON;
                return Complete(irp, STATUS_SUCCESS, 16);
            }
            if (apb != nullptr && apb[4] == 1)
            {
                words[3] = L2_DIR_CON;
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
        IoRegisterDeviceInterface(pdo, kL2InterfaceClasses[1], &link);
        KhSetDeviceInterfaceValue(link, "Unit", u"fakel2#1");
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
    // Completes a held request with a return code, at dispatch level when asked.
    static void Finish(IRP* irp, ULONG code, bool raised, bool cancelled = false)
    {
        static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer)[3] = code;
        KIRQL old = PASSIVE_LEVEL;
        if (raised)
            KeRaiseIrql(DISPATCH_LEVEL, &old);
        irp->Cancel = cancelled ? TRUE : FALSE;
        Complete(irp, cancelled ? STATUS_CANCELLED : STATUS_SUCCESS, 16);
        if (raised)
            KeLowerIrql(old);
    }
};

std::atomic<int> g_bindLowerDone{0};
std::atomic<int> g_bindRuns{0};

// A library channel per user that only counts.
struct CountingLibrary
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

class TranBindingTest : public ::testing::Test
{
protected:
    // Each case has a registry of its own: cases run in parallel processes.
    zeltest::ScopedRegistry m_registry;
    void SetUp() override
    {
        FakeL2::opened.clear();
        FakeL2::closed.clear();
        FakeL2::held.clear();
        FakeL2::refuseAsyncOpen = false;
        FakeL2::fma.clear();
        FakeL2::takenSap = -1;
        g_bindLowerDone = 0;
        g_bindRuns = 0;
        m_l2 = KhLoadDriver(u"fakel2", &FakeL2::Entry);
        ASSERT_EQ(KhAddAndStartDevice(m_l2, &m_l2Pdo), STATUS_SUCCESS);
        TRAN_LIBRARY library;
        TranBindingFillLibrary(&library);
        library.TranCreateChannel = &CountingLibrary::Create;
        library.TranSCPOpen = &CountingLibrary::Open;
        library.TranDeleteChannel = &CountingLibrary::Delete;
        library.TranSCPSend = &CountingLibrary::Send;
        library.TranSCPReceive = &CountingLibrary::Receive;
        library.TranSCPClose = &CountingLibrary::Close;
        QnL4SetLibrary(library);
        TRAN_COMPLETION_HOOKS hooks;
        hooks.queueLowerDone = [](BYTE*) { ++g_bindLowerDone; };
        hooks.runQueues = [] { ++g_bindRuns; };
        TranSetCompletionHooks(hooks);
        m_driver = KhLoadDriver(u"mtransk", &QnL4DriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        KhRegSetString(std::string(kLogDevicesPath) + "\\LDEV1", "Unit", u"FAKEL2#1");
        KhRegSetString(std::string(kLogDevicesPath) + "\\LDEV2", "L2DRIVER", u"fakel2#1.sys");
        KhRegSetString(std::string(kLogDevicesPath) + "\\NOWHERE", "Unit", u"nol2");
    }
    void TearDown() override
    {
        TranSetCompletionHooks(TRAN_COMPLETION_HOOKS{});
        KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        KhRemoveDevice(m_l2Pdo);
        KhUnloadDriver(m_l2);
        KhRegDeleteTree(kLogDevicesPath);
    }
    static bool WaitFor(const std::atomic<int>& value, int expected)
    {
        // Two minutes at the most: far above what the slowest machine takes, below the test's own
        // time-out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (value.load() != expected && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return value.load() == expected;
    }

    DRIVER_OBJECT* m_l2 = nullptr;
    DEVICE_OBJECT* m_l2Pdo = nullptr;
    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
};

TEST(TranUnitNameTest, UnitTextsAreNormalised)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"SBUS#01", u"sbus#01"},
        {u"PciCard.SYS", u"pcicard1"},
        {u"cbcard#1", u"cbcard#1"},
        {u"a.b.c", u"a1"},
    };
    for (const auto& [text, unit] : cases)
        EXPECT_EQ(TranUnitName(text), unit);
}

TEST_F(TranBindingTest, LogicalDevicesOfOneUnitShareAnEntryUntilTheLastCloses)
{
    const LONG first = SCP_open("LDEV1");
    ASSERT_GE(first, 0) << SCP_get_errno();
    // L2DRIVER names a driver file: its unit is the file name with the character 1.
    KhRegSetString(std::string(kLogDevicesPath) + "\\LDEV2", "L2DRIVER", u"FAKEL2#.sys");
    const LONG second = SCP_open("LDEV2");
    ASSERT_GE(second, 0) << SCP_get_errno();
    ASSERT_EQ(FakeL2::opened.size(), 2u);
    EXPECT_EQ(FakeL2::opened[0], u"LDEV1");
    EXPECT_EQ(FakeL2::opened[1], u"LDEV2");
    TRANDEV* entry = TranDevEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->userCount, 2);
    EXPECT_EQ(TranDevEntry(1), nullptr);
    // The user's handle carries the added bit 0x02000000.
    LONG handle = 0;
    LONG devId = -1;
    ASSERT_TRUE(OsGetL2Binding(0, &handle, &devId));
    EXPECT_EQ(handle, 0x02300001);
    EXPECT_EQ(devId, 0);

    EXPECT_EQ(SCP_close(first), 0);
    EXPECT_EQ(TranDevEntry(0)->userCount, 1);
    EXPECT_EQ(FakeL2::closed, (std::vector<ULONG>{0x02300001}));
    EXPECT_EQ(SCP_close(second), 0);
}

TEST_F(TranBindingTest, AnUnknownUnitFailsTheOpenAndBindsNothing)
{
    EXPECT_EQ(SCP_open("NOWHERE"), -1);
    EXPECT_EQ(SCP_get_errno(), 0x382);
    EXPECT_EQ(SCP_open("NOKEY"), -1);
    EXPECT_EQ(SCP_get_errno(), 0x382);
    EXPECT_TRUE(FakeL2::opened.empty());
    // A unit that appears later is found by the next open.
    KhRegSetString(std::string(kLogDevicesPath) + "\\NOWHERE", "Unit", u"fakel2#1");
    const LONG handle = SCP_open("NOWHERE");
    EXPECT_GE(handle, 0);
    SCP_close(handle);
}

TEST_F(TranBindingTest, RequestsConfirmedAtOnceDoNoCompletionWorkHeldOnesDoItOnce)
{
    const LONG handle = SCP_open("LDEV1");
    ASSERT_GE(handle, 0);
    OsTakeCallback();
    BYTE* apb = OsL2AllocRqb(0, 32);
    if (apb == nullptr)
    {
        // Leave nothing held for the tests (or passes) that follow.
        OsReleaseCallback();
        SCP_close(handle);
        FAIL() << "no request block";
    }
    apb[4] = 1;
    EXPECT_EQ(OsL2Request(0, apb), 1);
    apb[4] = 4;
    EXPECT_EQ(OsL2Request(0, apb), 0);
    EXPECT_EQ(OsL2Request(0, apb), 0);
    EXPECT_EQ(OsL2Request(0, apb), 0);
    OsReleaseCallback();
    ASSERT_EQ(FakeL2::held.size(), 3u);
    EXPECT_EQ(g_bindLowerDone.load(), 0);
    mtransktest::TraceCapture trace;

    // Completed at dispatch level: the completion thread runs it, exactly once.
    FakeL2::Finish(FakeL2::held[0], L2_NOT_DIR_CON, true);
    EXPECT_TRUE(WaitFor(g_bindLowerDone, 1));
    EXPECT_TRUE(WaitFor(g_bindRuns, 1));
    // At passive level it runs at once in the completing thread.
    FakeL2::Finish(FakeL2::held[1], L2_NOT_DIR_CON, false);
    EXPECT_EQ(g_bindLowerDone.load(), 2);
    // A cancelled request whose code was 0 does no completion work.
    FakeL2::Finish(FakeL2::held[2], L2_NOT_DIR_CON, false, true);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_bindLowerDone.load(), 2);
    EXPECT_EQ(TranQueuedCompletions(), 0);
    // Each return code the completion work meets is traced.
    EXPECT_TRUE(trace.Has("TRA/QnL4Completion():L2 returned L2_NOT_DIR_CON.")) << trace.Text();
    EXPECT_TRUE(trace.Has("TRA/QnL4Completion():L2 returned SCP_NOMESS.")) << trace.Text();

    OsTakeCallback();
    OsL2FreeRqb(0, apb);
    OsReleaseCallback();
    SCP_close(handle);
}

// A device whose link layer asks for it probes each SAP before a connection takes it: a SAP
// taken at the link layer gives no connection number, stays at the head of the free list, and
// the resources provided for it go back; a free one is activated and deactivated again.
TEST_F(TranBindingTest, ASapTakenAtTheLinkLayerGivesNoConnectionNumber)
{
    const LONG handle = SCP_open("LDEV1");
    ASSERT_GE(handle, 0);
    OsTakeCallback();
    auto device = std::make_unique<TRAN_DEVICE>();
    device->id = TranDevEntry(0) != nullptr ? TranDevEntry(0)->index : 0;
    device->cn_free_head = 20;
    device->cn_table[20].next = 21;
    device->cn_free_tail = 21;
    device->check_lsaps = 1;
    FakeL2::takenSap = 20;
    EXPECT_EQ(QnL4_ALLOC_CN(device.get()), 0);
    EXPECT_EQ(device->cn_free_head, 20u);
    EXPECT_EQ(device->cn_table[20].cn_state, 0u);
    EXPECT_EQ(device->lower_mem_count, 0u);
    EXPECT_EQ(device->lower_rqb_head, nullptr);
    EXPECT_EQ(FakeL2::fma, (std::vector<std::vector<BYTE>>{{0, 20, 0, 0xFF, 0xFF, 0x0D}}));

    FakeL2::fma.clear();
    FakeL2::takenSap = -1;
    mtransktest::TraceCapture trace;
    EXPECT_EQ(QnL4_ALLOC_CN(device.get()), 20);
    // Every request block that goes down is traced on its way.
    EXPECT_TRUE(trace.Has("TRA/ApbTrace():L2Req op=L2_FMA_REQUEST svc=L2_SAP_ACTIVATE sap= 20 st=0x00"))
        << trace.Text();
    EXPECT_TRUE(trace.Has("TRA/ApbTrace():L2Req op=L2_FMA_REQUEST svc=L2_SAP_DEACTIVATE sap= 20")) << trace.Text();
    EXPECT_EQ(device->cn_free_head, 21u);
    EXPECT_EQ(device->lower_mem_count, 4u);
    EXPECT_EQ(FakeL2::fma,
              (std::vector<std::vector<BYTE>>{{0, 20, 0, 0xFF, 0xFF, 0x0D}, {1, 20, 0, 0xFF, 0xFF, 0x0D}}));
    EXPECT_EQ(QnL4_FREE_CN(20, device.get()), 1);
    EXPECT_EQ(device->lower_mem_count, 0u);

    // Without the request nothing is probed.
    FakeL2::fma.clear();
    device->check_lsaps = 0;
    EXPECT_EQ(QnL4_ALLOC_CN(device.get()), 21);
    EXPECT_TRUE(FakeL2::fma.empty());
    EXPECT_EQ(QnL4_FREE_CN(21, device.get()), 1);
    OsReleaseCallback();
    SCP_close(handle);
}

TEST_F(TranBindingTest, ALinkLayerWithoutTheAsynchronousOpenAnswers0x800000CD)
{
    FakeL2::refuseAsyncOpen = true;
    LONG devId = -1;
    const LONG handle = SCP_open("LDEV1");
    ASSERT_GE(handle, 0);
    OsTakeCallback();
    ASSERT_NE(TranDevEntry(0), nullptr);
    devId = TranDevEntry(0)->index;
    EXPECT_EQ(CallL2VxDOpen(u"LDEV1", devId, TRUE), TRAN_L2_NO_ASYNC_OPEN);
    EXPECT_EQ(CallL2VxDClose(0, devId), 0); // a zero handle is not sent
    EXPECT_EQ(SyncCallL2(7, IOCTL_L2_CLOSE, nullptr, 0), STATUS_NO_SUCH_DEVICE);
    OsReleaseCallback();
    SCP_close(handle);
}

TEST(TranGlobalKeyTest, GlobalValuesAreCutToSizeAndEmptyOnesCountAsMissing)
{
    zeltest::ScopedRegistry registry;
    KhRegSetString(kTranGlobalKey, "long", u"abcdefghij");
    KhRegSetString(kTranGlobalKey, "empty", u"");
    char text[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(OsReadGlobReg("long", text, sizeof(text)), 1);
    EXPECT_STREQ(text, "abcde");
    EXPECT_EQ(OsReadGlobReg("empty", text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(OsReadGlobReg("absent", text, sizeof(text)), 0);
}

// A value that is empty or missing reads as the empty default; a key that is missing fails
// the query: each is traced.
TEST(TranGlobalKeyTest, AnEmptyValueAndAMissingKeyAreTracedApart)
{
    zeltest::ScopedRegistry registry;
    char text[8];
    {
        mtransktest::TraceCapture trace;
        EXPECT_EQ(OsReadGlobReg("flags", text, sizeof(text)), 0);
        EXPECT_TRUE(trace.Has("TRA/OsReadGlobReg():Query returnes 0x")) << trace.Text();
        EXPECT_FALSE(trace.Has("Entry Length NULL."));
    }
    KhRegSetString(kTranGlobalKey, "empty", u"");
    for (const char* name : {"empty", "absent"})
    {
        mtransktest::TraceCapture trace;
        EXPECT_EQ(OsReadGlobReg(name, text, sizeof(text)), 0);
        EXPECT_TRUE(trace.Has("TRA/OsReadGlobReg():Entry Length NULL.")) << name << trace.Text();
        EXPECT_FALSE(trace.Has("Query returnes"));
    }
}

} // namespace
