// The harness's power manager: a driver that follows system power requests with device
// power requests of its own stack, as power policy owners do.
#include <kernel/PoManager.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Seen
{
    POWER_STATE_TYPE type;
    ULONG state;
};

// All state is static because the callbacks are plain function pointers without an object; the
// driver therefore follows one device at a time, and AddDevice overwrites self and lower.
struct PolicyDriver
{
    static inline DEVICE_OBJECT* lower = nullptr;
    static inline DEVICE_OBJECT* self = nullptr;
    static inline std::vector<Seen> seen;

    // Ends the system request that SystemDone held back: context carries that IRP, and the device
    // request's status becomes its result.
    static void DeviceDone(DEVICE_OBJECT*, UCHAR, POWER_STATE, PVOID context, IO_STATUS_BLOCK* ioStatus)
    {
        auto* systemIrp = static_cast<IRP*>(context);
        systemIrp->IoStatus.Status = ioStatus->Status;
        IoCompleteRequest(systemIrp, IO_NO_INCREMENT);
    }
    // Runs once the lower drivers are done with the system request, and starts the device request
    // that follows from it.
    static NTSTATUS SystemDone(DEVICE_OBJECT*, IRP* irp, PVOID)
    {
        POWER_STATE wanted{};
        wanted.DeviceState = PowerDeviceD3;
        const NTSTATUS status = PoRequestPowerIrp(self, IRP_MN_SET_POWER, wanted, &DeviceDone, irp, nullptr);
        // Without STATUS_PENDING no DeviceDone call follows, so the error is stored here and
        // STATUS_SUCCESS lets the system IRP's completion go on.
        if (status != STATUS_PENDING)
        {
            irp->IoStatus.Status = status;
            return STATUS_SUCCESS;
        }
        // Stops the completion of the system IRP; DeviceDone completes it later, so it ends after
        // the device request.
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    static NTSTATUS Dispatch(DEVICE_OBJECT*, IRP* irp)
    {
        IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
        if (stack->MajorFunction == IRP_MJ_POWER)
        {
            // POWER_STATE is a union, so reading SystemState also yields the device state's number
            // when the type is DevicePowerState.
            seen.push_back({stack->Parameters.Power.Type, stack->Parameters.Power.State.SystemState});
            PoStartNextPowerIrp(irp);
            // A completion routine needs a next stack location to be stored in, hence the copy
            // here, where the other requests just skip theirs.
            IoCopyCurrentIrpStackLocationToNext(irp);
            if (stack->Parameters.Power.Type == SystemPowerState)
                IoSetCompletionRoutine(irp, &SystemDone, nullptr, TRUE, TRUE, TRUE);
            else
                PoSetPowerState(self, DevicePowerState, stack->Parameters.Power.State);
            return PoCallDriver(lower, irp);
        }
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(lower, irp);
    }
    static NTSTATUS AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo)
    {
        IoCreateDevice(driver, 0, nullptr, 0, 0, FALSE, &self);
        lower = IoAttachDeviceToDeviceStack(self, pdo);
        self->Flags &= ~DO_DEVICE_INITIALIZING;
        return STATUS_SUCCESS;
    }
    static NTSTATUS Entry(DRIVER_OBJECT* driver, const std::u16string&)
    {
        for (UCHAR major : {IRP_MJ_PNP, IRP_MJ_POWER})
            driver->MajorFunction[major] = &Dispatch;
        driver->DriverExtension->AddDevice = &AddDevice;
        return STATUS_SUCCESS;
    }
};

TEST(PoManagerTest, ASystemRequestEndsAfterTheDeviceRequestItCausedAndFailuresReachIt)
{
    DRIVER_OBJECT* driver = KhLoadDriver(u"policy", &PolicyDriver::Entry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(driver, &pdo), STATUS_SUCCESS);
    PolicyDriver::seen.clear();
    const LONG started = KhStartedPowerIrps();

    EXPECT_EQ(KhSendPowerRequest(pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    ASSERT_EQ(PolicyDriver::seen.size(), 2u);
    EXPECT_EQ(PolicyDriver::seen[0].type, SystemPowerState);
    EXPECT_EQ(PolicyDriver::seen[0].state, PowerSystemSleeping3);
    EXPECT_EQ(PolicyDriver::seen[1].type, DevicePowerState);
    EXPECT_EQ(PolicyDriver::seen[1].state, PowerDeviceD3);
    EXPECT_EQ(KhReportedPowerState(PolicyDriver::self, DevicePowerState), PowerDeviceD3);
    EXPECT_EQ(KhStartedPowerIrps() - started, 2);

    // A device request that cannot be issued fails the system request.
    KhFailNextPowerRequests(1);
    EXPECT_EQ(KhSendPowerRequest(pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking),
              STATUS_INSUFFICIENT_RESOURCES);
    // The refused device request does not reach Dispatch, so the second system request adds one
    // entry to the earlier two.
    EXPECT_EQ(PolicyDriver::seen.size(), 3u);

    KhRemoveDevice(pdo);
    KhUnloadDriver(driver);
}

} // namespace
