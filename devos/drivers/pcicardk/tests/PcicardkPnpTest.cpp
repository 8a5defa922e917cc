// Plug and play of the PCI card driver against requests still inside it: a removal waits
// until no WMI or power request is left in the driver, and a system power request keeps
// a stop out until its device request is done.
#include "PcicardTestKit.h"

#include <kernel/PoManager.h>

#include <atomic>
#include <thread>

namespace
{
using namespace pcitest;

// The bus driver below the card's device, holding the requests of one major function (and,
// for power, only the system requests) until the test lets them go; every other request is
// completed at once with success, as the root bus does.
class HoldingBus final
{
public:
    HoldingBus(DEVICE_OBJECT* physicalDevice, UCHAR heldMajor)
        : m_pdo(physicalDevice), m_saved(physicalDevice->DriverObject)
    {
        s_bus = this;
        m_heldMajor = heldMajor;
        KeInitializeEvent(&m_release, NotificationEvent, FALSE);
        std::fill(std::begin(m_driver.MajorFunction), std::end(m_driver.MajorFunction), &Dispatch);
        m_pdo->DriverObject = &m_driver;
    }
    ~HoldingBus()
    {
        Release();
        if (m_pdo != nullptr)
            m_pdo->DriverObject = m_saved;
        s_bus = nullptr;
    }
    HoldingBus(const HoldingBus&) = delete;
    HoldingBus& operator=(const HoldingBus&) = delete;

    void Release() { KeSetEvent(&m_release, IO_NO_INCREMENT, FALSE); }
    bool Holding() const { return m_holding.load(); }
    // Gives the physical device back to its own bus driver (which deletes it at the removal)
    // while the held requests stay held.
    void Restore()
    {
        m_pdo->DriverObject = m_saved;
        m_pdo = nullptr;
    }

private:
    static NTSTATUS Dispatch(DEVICE_OBJECT*, IRP* irp)
    {
        IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
        const bool held = stack->MajorFunction == s_bus->m_heldMajor &&
                          (stack->MajorFunction != IRP_MJ_POWER || stack->Parameters.Power.Type == SystemPowerState);
        if (held)
        {
            s_bus->m_holding = true;
            KeWaitForSingleObject(&s_bus->m_release, Executive, KernelMode, FALSE, nullptr);
            s_bus->m_holding = false;
        }
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_SUCCESS;
    }

    static inline HoldingBus* s_bus = nullptr;
    DEVICE_OBJECT* m_pdo;
    DRIVER_OBJECT* m_saved;
    DRIVER_OBJECT m_driver;
    UCHAR m_heldMajor = 0;
    KEVENT m_release;
    std::atomic<bool> m_holding{false};
};

// Sends a request without a buffer of a major and minor function to the top of the stack.
NTSTATUS SendPlain(DEVICE_OBJECT* device, UCHAR major, UCHAR minor)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status{};
    IRP* irp = IoBuildDeviceIoControlRequest(0, device, nullptr, 0, nullptr, 0, FALSE, &done, &status);
    IoGetNextIrpStackLocation(irp)->MajorFunction = major;
    IoGetNextIrpStackLocation(irp)->MinorFunction = minor;
    IoCallDriver(device, irp);
    KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return status.Status;
}

TEST_F(PciCardTest, ARemovalWaitsUntilNoRequestIsLeftInsideTheDriver)
{
    Bring();
    KhCloseFile(m_file);
    m_file = nullptr;
    HoldingBus bus(m_pdo, IRP_MJ_SYSTEM_CONTROL);

    std::atomic<NTSTATUS> wmi{STATUS_PENDING};
    std::thread inside([&] { wmi = SendPlain(m_device, IRP_MJ_SYSTEM_CONTROL, 0); });
    ASSERT_TRUE(WaitFor([&] { return bus.Holding(); }));

    std::atomic<bool> removed{false};
    DEVICE_OBJECT* pdo = m_pdo;
    m_pdo = nullptr;
    std::thread removal(
        [&]
        {
            KhRemoveDevice(pdo);
            removed = true;
        });
    // The removal has begun (the device refuses new requests) but waits for the WMI request.
    ASSERT_TRUE(WaitFor([&] { return m_pldi->removed.load(); }));
    EXPECT_EQ(KhSendPowerRequest(pdo, IRP_MN_QUERY_POWER, DevicePowerState, 1), STATUS_DELETE_PENDING);
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(removed.load());
    EXPECT_NE(Qnl2_DeviceTableEntry(0).state, 0u) << "the device was deleted under a request";

    bus.Restore();
    bus.Release();
    EXPECT_TRUE(WaitFor([&] { return removed.load(); }));
    inside.join();
    removal.join();
    EXPECT_EQ(wmi.load(), STATUS_SUCCESS);
    EXPECT_EQ(Qnl2_DeviceTableEntry(0).state, 0u);
}

TEST_F(PciCardTest, ASystemPowerRequestKeepsAStopOutUntilItsDeviceRequestIsDone)
{
    Bring();
    KhCloseFile(m_file);
    m_file = nullptr;
    {
        HoldingBus bus(m_pdo, IRP_MJ_POWER);
        std::atomic<NTSTATUS> power{STATUS_PENDING};
        std::thread sleeper(
            [&] { power = KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking); });
        ASSERT_TRUE(WaitFor([&] { return bus.Holding(); }));

        std::atomic<NTSTATUS> stop{STATUS_PENDING};
        std::thread stopper([&] { stop = SendPlain(m_device, IRP_MJ_PNP, IRP_MN_STOP_DEVICE); });
        // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
        // come, and a busy machine can only hide a fault here, never fail a sound program.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(stop.load(), STATUS_PENDING);
        EXPECT_EQ(m_pldi->deviceState, PLDI_READY);

        bus.Release();
        EXPECT_TRUE(WaitFor([&] { return stop.load() != STATUS_PENDING && power.load() != STATUS_PENDING; }));
        sleeper.join();
        stopper.join();
        EXPECT_EQ(power.load(), STATUS_SUCCESS);
        EXPECT_EQ(stop.load(), STATUS_SUCCESS);
        EXPECT_EQ(m_pldi->deviceState & PLDI_STARTED, 0u);
    }

    // Started again and removed: each start's count was given back, so the removal ends.
    EXPECT_EQ(SendPlain(m_device, IRP_MJ_PNP, IRP_MN_START_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(m_pldi->deviceState, PLDI_READY);
    EXPECT_EQ(SendPlain(m_device, IRP_MJ_PNP, IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
    std::atomic<bool> removed{false};
    std::thread removal(
        [pdo = m_pdo, &removed]
        {
            KhRemoveDevice(pdo);
            removed = true;
        });
    m_pdo = nullptr;
    EXPECT_TRUE(WaitFor([&] { return removed.load(); }));
    removal.join();
    EXPECT_EQ(Qnl2_DeviceTableEntry(0).state, 0u);
}
} // namespace
