// The softbus driver's shell: the plug-and-play device's states, the link-layer request
// path, the engine lock, and the device timer with its threads on the stepped clock.
#include <sbusk/SbusShell.h>

#include <sbusk/SbusAdapters.h>
#include <sbusk/SbusStationMachine.h>

#include <kernel/ExPool.h>
#include <kernel/KeClock.h>
#include <kernel/PoManager.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

class SbuskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        ASSERT_NE(m_driver, nullptr);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        m_device = IoGetAttachedDevice(m_pdo);
        m_record = static_cast<SBUS_DEVICE*>(m_device->DeviceExtension);
    }
    void TearDown() override
    {
        SbusSetRequestEntry(nullptr);
        KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
    }
    NTSTATUS Pnp(UCHAR minor)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp = IoBuildDeviceIoControlRequest(0, m_device, nullptr, 0, nullptr, 0, FALSE, &done, &status);
        IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_PNP;
        IoGetNextIrpStackLocation(irp)->MinorFunction = minor;
        IoCallDriver(m_device, irp);
        return status.Status;
    }
    NTSTATUS Request(KPROCESSOR_MODE mode, ULONG words[4], ULONG length = 16)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp =
            IoBuildDeviceIoControlRequest(IOCTL_L2_REQUEST, m_device, words, length, words, 16, FALSE, &done, &status);
        irp->RequestorMode = mode;
        if (IoCallDriver(m_device, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        return status.Status;
    }

    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    DEVICE_OBJECT* m_device = nullptr;
    SBUS_DEVICE* m_record = nullptr;
};

TEST_F(SbuskTest, TheDeviceIsFoundAsSbusAndServesOnlyWhenReady)
{
    EXPECT_EQ(m_record->deviceState, SBUS_STATE_READY);
    EXPECT_EQ(m_record->adapterIndex, SBUS_PNP_ADAPTER_INDEX);
    EXPECT_EQ(ampro_valid_mark(), AMPRO_VALID) << "the driver's start initialises the station machine";
    for (const char* cls : {kL2InterfaceClassA, kL2InterfaceClassB})
    {
        const auto links = IoGetDeviceInterfaces(cls);
        ASSERT_EQ(links.size(), 1u) << cls;
        std::u16string unit;
        EXPECT_EQ(KhQueryDeviceInterfaceValue(links[0], "Unit", &unit), STATUS_SUCCESS);
        EXPECT_EQ(unit, u"sbus");
    }
    EXPECT_EQ(SbusEventLogLevel(), 1u);

    // With a handle open a query-remove is refused; without one it is accepted, and while it
    // is pending no request is served.
    FILE_OBJECT* file = nullptr;
    const auto links = IoGetDeviceInterfaces(kL2InterfaceClassA);
    ASSERT_EQ(KhOpenDeviceInterface(links[0], KernelMode, &file), STATUS_SUCCESS);
    EXPECT_EQ(m_record->openCount.load(), 1);
    EXPECT_EQ(Pnp(IRP_MN_QUERY_REMOVE_DEVICE), STATUS_DEVICE_BUSY);
    KhCloseFile(file);
    EXPECT_EQ(m_record->openCount.load(), 0);
    EXPECT_EQ(Pnp(IRP_MN_QUERY_REMOVE_DEVICE), STATUS_SUCCESS);
    ULONG words[4] = {1, 2, 0, 0};
    EXPECT_EQ(Request(KernelMode, words), STATUS_DEVICE_NOT_READY);
    EXPECT_EQ(Pnp(0x03), STATUS_SUCCESS); // cancel remove
    EXPECT_EQ(m_record->deviceState, SBUS_STATE_READY);
}

LONG g_entryCalls = 0;
LONG AnswerAtOnce(L2_CONTEXT*, ULONG handle, ULONG block, IRP*)
{
    ++g_entryCalls;
    return handle == 7 && block == 0x1234 ? 1 : static_cast<LONG>(0x800000CF);
}

TEST_F(SbuskTest, LinkLayerRequestsComeOnlyFromKernelModeWithTheirLength)
{
    // A soft device in use at entry 7, as an open would leave it.
    SBUS_DEVICE soft;
    SbusInitDeviceRecord(&soft);
    soft.adapterIndex = 7;
    L2_CONTEXT context;
    context.device = &soft;
    soft.context = &context;
    SBUS_ADAPTER& adapter = SbusAdapterTable()[7];
    adapter.state = 2;
    adapter.device = &soft;
    adapter.context = &context;
    SbusSetRequestEntry(&AnswerAtOnce);
    g_entryCalls = 0;
    ULONG words[4] = {7, 0x1234, 0, 0};
    EXPECT_EQ(Request(KernelMode, words), STATUS_SUCCESS);
    EXPECT_EQ(words[3], 1u);
    EXPECT_EQ(g_entryCalls, 1);

    ULONG again[4] = {7, 0x1234, 0, 0};
    EXPECT_EQ(Request(UserMode, again), STATUS_ACCESS_DENIED);
    EXPECT_EQ(Request(KernelMode, again, 12), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(g_entryCalls, 1);
    // A handle whose entry is not in use reaches no soft device: the record says so.
    ULONG other[4] = {9, 0x1234, 0, 0};
    EXPECT_EQ(Request(KernelMode, other), STATUS_SUCCESS);
    EXPECT_EQ(other[3], 0x800000CFu);
    EXPECT_EQ(g_entryCalls, 1);
    adapter = SBUS_ADAPTER{};
}

TEST_F(SbuskTest, TheEngineLockLetsTheFirstHolderInAndTheNextWait)
{
    L2_CONTEXT context;
    context.device = m_record;
    blocking(&context, 0);
    std::atomic<bool> entered{false};
    std::thread second(
        [&]
        {
            blocking(&context, 2);
            entered = true;
            unblocking(&context, 2);
        });
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered.load());
    unblocking(&context, 0);
    second.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(m_record->engineLockCount.load(), 0);
}

struct TimeoutProbe
{
    static std::atomic<int> calls;
    static KEVENT fired;
    static void Timeout(L2_CONTEXT*)
    {
        ++calls;
        KeSetEvent(&fired, IO_NO_INCREMENT, FALSE);
    }
};
std::atomic<int> TimeoutProbe::calls{0};
KEVENT TimeoutProbe::fired;

TEST_F(SbuskTest, SystemSleepTakesTheDeviceToD3AndWorkingBackToD0)
{
    EXPECT_EQ(KhReportedPowerState(m_device, DevicePowerState), PowerDeviceD0);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(KhReportedPowerState(m_device, DevicePowerState), PowerDeviceD3);
    EXPECT_EQ(m_record->systemPowerState, static_cast<LONG>(PowerSystemSleeping3));
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(KhReportedPowerState(m_device, DevicePowerState), PowerDeviceD0);

    // While a handle is open the device does not agree to leave D0.
    ++m_record->openCount;
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_QUERY_POWER, SystemPowerState, PowerSystemSleeping3),
              STATUS_DEVICE_BUSY);
    --m_record->openCount;
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_QUERY_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    // A device request that cannot be issued fails its system request and blocks nothing.
    KhFailNextPowerRequests(1);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemHibernate),
              STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_SUCCESS);
}

TEST(SbuskTimerTest, DueTimesAndTimeoutsOnTheSteppedClock)
{
    auto* record = new SBUS_DEVICE;
    SbusInitDeviceRecord(record);
    L2_CONTEXT context;
    context.device = record;
    context.phase = 1;
    context.startTimeout = &TimeoutProbe::Timeout;
    record->context = &context;
    timer_init(&context);

    struct Case
    {
        LONG ms;
        LONGLONG due;
    };
    for (const Case& c : {Case{50, -510000}, Case{100, -1000000}, Case{0, -30000000}, Case{99, -1000000}})
    {
        drv_start_timer(&context, 0, c.ms);
        EXPECT_EQ(record->timer.dueTime, c.due) << c.ms;
        EXPECT_EQ(record->timer.state, 2);
        drv_stop_timer(&context, 0);
        EXPECT_EQ(record->timer.state, 0);
    }

    KhManualClock clock;
    KeInitializeEvent(&TimeoutProbe::fired, NotificationEvent, FALSE);
    TimeoutProbe::calls = 0;
    for (int round = 0; round < 2; ++round)
    {
        // The first open starts the threads; the last close ends them at their next wake-up.
        record->openCount = 1;
        ASSERT_EQ(DpcThreadStart(record), STATUS_SUCCESS);
        KeClearEvent(&TimeoutProbe::fired);
        drv_start_timer(&context, 0, 50);
        // Due 51 ms, set one clock increment later.
        clock.Advance(60);
        LARGE_INTEGER poll;
        poll.QuadPart = 0;
        EXPECT_EQ(KeWaitForSingleObject(&TimeoutProbe::fired, Executive, KernelMode, FALSE, &poll), STATUS_TIMEOUT);
        clock.Advance(1);
        EXPECT_EQ(KeWaitForSingleObject(&TimeoutProbe::fired, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
        EXPECT_EQ(TimeoutProbe::calls.load(), round + 1);
        EXPECT_EQ(record->timer.state, 0);

        // A stopped timer never calls its procedure.
        drv_start_timer(&context, 0, 20);
        drv_stop_timer(&context, 1);
        clock.Advance(100);
        EXPECT_EQ(TimeoutProbe::calls.load(), round + 1);

        record->openCount = 0;
        l2_stop_threads(record);
        EXPECT_EQ(record->callback.thread, nullptr);
    }
    delete record;
}

} // namespace
