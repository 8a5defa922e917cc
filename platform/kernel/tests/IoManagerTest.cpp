// The harness's I/O manager: a small test driver under a filter, reached through its device
// interface from user mode and kernel mode.
#include <kernel/ExPool.h>
#include <kernel/IoManager.h>
#include <kernel/KeBugCheck.h>
#include <kernel/KeRegistry.h>

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace
{

constexpr char kTestClass[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
constexpr ULONG kEcho = CTL_CODE(0x8801, 0x900, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr ULONG kHold = CTL_CODE(0x8801, 0x901, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr ULONG kRelease = CTL_CODE(0x8801, 0x902, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr ULONG kNeither = CTL_CODE(0x8801, 0x903, METHOD_NEITHER, FILE_ANY_ACCESS);

struct TestExtension
{
    DEVICE_OBJECT* lower;
    std::u16string link;
    IRP* held;
    int creates;
    int cleanups;
    int closes;
};

TestExtension* Ext(DEVICE_OBJECT* device)
{
    return static_cast<TestExtension*>(device->DeviceExtension);
}

NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

void CancelHeld(DEVICE_OBJECT* device, IRP* irp)
{
    Ext(device)->held = nullptr;
    IoReleaseCancelSpinLock(irp->CancelIrql);
    Complete(irp, STATUS_CANCELLED);
}

NTSTATUS TestDispatch(DEVICE_OBJECT* device, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    TestExtension* ext = Ext(device);
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        ++ext->creates;
        return Complete(irp, STATUS_SUCCESS);
    case IRP_MJ_CLEANUP:
        ++ext->cleanups;
        return Complete(irp, STATUS_SUCCESS);
    case IRP_MJ_CLOSE:
        ++ext->closes;
        return Complete(irp, STATUS_SUCCESS);
    case IRP_MJ_PNP:
        if (stack->MinorFunction == IRP_MN_START_DEVICE)
            IoSetDeviceInterfaceState(ext->link, TRUE);
        if (stack->MinorFunction == IRP_MN_REMOVE_DEVICE)
        {
            // The removal goes down first; then the device leaves the stack for good.
            IoSetDeviceInterfaceState(ext->link, FALSE);
            IoSkipCurrentIrpStackLocation(irp);
            DEVICE_OBJECT* lower = ext->lower;
            const NTSTATUS status = IoCallDriver(lower, irp);
            IoDetachDevice(lower);
            ext->~TestExtension();
            IoDeleteDevice(device);
            return status;
        }
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(ext->lower, irp);
    case IRP_MJ_DEVICE_CONTROL:
        break;
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED);
    }
    const ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case kEcho:
    {
        // Answers the input reversed, plus the requestor mode, in one buffer.
        if (out < in + 1)
            return Complete(irp, STATUS_INVALID_PARAMETER);
        std::string copy(reinterpret_cast<char*>(buffer), in);
        for (ULONG i = 0; i < in; ++i)
            buffer[i] = static_cast<BYTE>(copy[in - 1 - i]);
        buffer[in] = static_cast<BYTE>(irp->RequestorMode);
        return Complete(irp, STATUS_SUCCESS, in + 1);
    }
    case kHold:
    {
        KIRQL irql;
        IoAcquireCancelSpinLock(&irql);
        ext->held = irp;
        IoSetCancelRoutine(irp, &CancelHeld);
        IoMarkIrpPending(irp);
        IoReleaseCancelSpinLock(irql);
        return STATUS_PENDING;
    }
    case kRelease:
    {
        KIRQL irql;
        IoAcquireCancelSpinLock(&irql);
        IRP* held = ext->held;
        ext->held = nullptr;
        if (held != nullptr)
            IoSetCancelRoutine(held, nullptr);
        IoReleaseCancelSpinLock(irql);
        if (held != nullptr)
        {
            std::memcpy(held->AssociatedIrp.SystemBuffer, "done", 4);
            Complete(held, STATUS_SUCCESS, 4);
        }
        return Complete(irp, STATUS_SUCCESS);
    }
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED);
    }
}

NTSTATUS TestAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo)
{
    DEVICE_OBJECT* device = nullptr;
    IoCreateDevice(driver, sizeof(TestExtension), nullptr, 0x8801, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    auto* ext = new (device->DeviceExtension) TestExtension{};
    ext->lower = IoAttachDeviceToDeviceStack(device, pdo);
    IoRegisterDeviceInterface(pdo, kTestClass, &ext->link);
    KhSetDeviceInterfaceValue(ext->link, "Unit", u"testdev#1");
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

NTSTATUS TestEntry(DRIVER_OBJECT* driver, const std::u16string&)
{
    for (PDRIVER_DISPATCH& routine : driver->MajorFunction)
        routine = &TestDispatch;
    driver->DriverExtension->AddDevice = &TestAddDevice;
    return STATUS_SUCCESS;
}

// A completion routine that counts, and sees the device it was set for.
struct CompletionProbe
{
    int calls = 0;
    NTSTATUS status = 0;
    static NTSTATUS Routine(DEVICE_OBJECT*, IRP* irp, PVOID context)
    {
        auto* probe = static_cast<CompletionProbe*>(context);
        ++probe->calls;
        probe->status = irp->IoStatus.Status;
        return STATUS_SUCCESS;
    }
};

class IoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_driver = KhLoadDriver(u"testdev", &TestEntry);
        ASSERT_NE(m_driver, nullptr);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        const auto links = IoGetDeviceInterfaces(kTestClass);
        ASSERT_EQ(links.size(), 1u);
        m_link = links[0];
        m_ext = Ext(IoGetAttachedDevice(m_pdo));
    }
    void TearDown() override
    {
        if (m_pdo != nullptr)
            KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
    }

    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    std::u16string m_link;
    TestExtension* m_ext = nullptr;
};

TEST_F(IoManagerTest, UserModeControlsAreBufferedAndOthersAreRefused)
{
    const LONG poolBefore = KhOutstandingPoolBlocks();
    std::u16string unit;
    EXPECT_EQ(KhQueryDeviceInterfaceValue(m_link, "Unit", &unit), STATUS_SUCCESS);
    EXPECT_EQ(unit, u"testdev#1");
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(m_link, UserMode, &file), STATUS_SUCCESS);
    EXPECT_EQ(m_ext->creates, 1);

    char out[8] = {};
    ULONG returned = 0;
    EXPECT_EQ(KhDeviceIoControl(file, kEcho, "abc", 3, out, sizeof(out), &returned), STATUS_SUCCESS);
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(std::string(out, 3), "cba");
    EXPECT_EQ(out[3], UserMode);
    // At most the caller's output length comes back.
    char small[2] = {};
    EXPECT_EQ(KhDeviceIoControl(file, kEcho, "a", 1, small, sizeof(small), &returned), STATUS_SUCCESS);
    EXPECT_EQ(returned, 2u);

    // A code that would hand the driver a user address never reaches it.
    EXPECT_EQ(KhDeviceIoControl(file, kNeither, "abc", 3, out, sizeof(out), &returned), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(KhDeviceIoControl(file, kEcho, nullptr, 3, out, sizeof(out), &returned), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(KhDeviceIoControl(file, CTL_CODE(0x8801, 0x9FF, METHOD_BUFFERED, 0), nullptr, 0, nullptr, 0, &returned),
              STATUS_NOT_IMPLEMENTED);

    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    EXPECT_EQ(m_ext->cleanups, 1);
    EXPECT_EQ(m_ext->closes, 1);
    EXPECT_EQ(KhOutstandingPoolBlocks(), poolBefore);
}

TEST_F(IoManagerTest, HeldRequestsCompleteLaterOrAreCancelled)
{
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(m_link, UserMode, &file), STATUS_SUCCESS);
    char out[8] = {};
    KhOverlapped pending;
    ASSERT_EQ(KhDeviceIoControl(file, kHold, nullptr, 0, out, sizeof(out), nullptr, &pending), STATUS_PENDING);
    LARGE_INTEGER poll;
    poll.QuadPart = 0;
    ULONG returned = 0;
    EXPECT_EQ(KhWaitOverlapped(&pending, &poll, &returned), STATUS_TIMEOUT);
    EXPECT_EQ(KhDeviceIoControl(file, kRelease, nullptr, 0, nullptr, 0, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(KhWaitOverlapped(&pending, nullptr, &returned), STATUS_SUCCESS);
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(std::string(out, 4), "done");

    KhOverlapped cancelled;
    ASSERT_EQ(KhDeviceIoControl(file, kHold, nullptr, 0, out, sizeof(out), nullptr, &cancelled), STATUS_PENDING);
    KhCancelOverlapped(&cancelled);
    EXPECT_EQ(cancelled.status.Status, STATUS_CANCELLED);
    EXPECT_EQ(m_ext->held, nullptr);
    KhCloseFile(file);
}

TEST_F(IoManagerTest, KernelRequestsRunTheirCompletionRoutineOnce)
{
    DEVICE_OBJECT* top = IoGetAttachedDevice(m_pdo);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    char out[8] = {};
    IRP* irp =
        IoBuildDeviceIoControlRequest(kEcho, top, const_cast<char*>("xy"), 2, out, sizeof(out), FALSE, &done, &status);
    ASSERT_NE(irp, nullptr);
    // A request block for the device needs a stack location for the caller's routine.
    CompletionProbe probe;
    IoSetCompletionRoutine(irp, &CompletionProbe::Routine, &probe, TRUE, TRUE, TRUE);
    EXPECT_EQ(IoCallDriver(top, irp), STATUS_SUCCESS);
    EXPECT_EQ(KeReadStateEvent(&done), 1);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(status.Information, 3u);
    EXPECT_EQ(std::string(out, 3), std::string("yx") + static_cast<char>(KernelMode));

    // A method other than buffered is not built.
    EXPECT_EQ(IoBuildDeviceIoControlRequest(kNeither, top, nullptr, 0, nullptr, 0, FALSE, &done, &status), nullptr);
}

TEST_F(IoManagerTest, CompletingARequestTwiceIsCaught)
{
    KhClearBugChecks();
    IRP* irp = IoAllocateIrp(1, FALSE);
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    EXPECT_THROW(IoCompleteRequest(irp, IO_NO_INCREMENT), KeBugCheckError);
    ASSERT_EQ(KhBugChecks().size(), 1u);
    EXPECT_EQ(KhBugChecks()[0].code, MULTIPLE_IRP_COMPLETE_REQUESTS);
    IoFreeIrp(irp);
}

TEST_F(IoManagerTest, RemovalDisablesTheInterface)
{
    EXPECT_EQ(KhRemoveDevice(m_pdo), STATUS_SUCCESS);
    m_pdo = nullptr;
    EXPECT_TRUE(IoGetDeviceInterfaces(kTestClass).empty());
    FILE_OBJECT* file = nullptr;
    EXPECT_EQ(KhOpenDeviceInterface(m_link, UserMode, &file), STATUS_OBJECT_NAME_NOT_FOUND);
}

// Named devices of drivers without plug and play: a name is held once, a symbolic link
// leads to it, an open by either name sends the create, and both go with the device.
TEST(IoManagerNamesTest, NamedDevicesAndSymbolicLinks)
{
    DRIVER_OBJECT driver;
    driver.MajorFunction[IRP_MJ_CREATE] = &TestDispatch;
    driver.MajorFunction[IRP_MJ_CLEANUP] = &TestDispatch;
    driver.MajorFunction[IRP_MJ_CLOSE] = &TestDispatch;
    const std::u16string name = u"\\Device\\khtest0";
    DEVICE_OBJECT* device = nullptr;
    ASSERT_EQ(IoCreateDevice(&driver, sizeof(TestExtension), &name, 0x8801, 0, FALSE, &device), STATUS_SUCCESS);
    new (device->DeviceExtension) TestExtension{};
    DEVICE_OBJECT* twin = nullptr;
    EXPECT_EQ(IoCreateDevice(&driver, 0, &name, 0x8801, 0, FALSE, &twin), STATUS_OBJECT_NAME_COLLISION);
    EXPECT_EQ(IoCreateSymbolicLink(u"\\DosDevices\\khtest", name), STATUS_SUCCESS);
    EXPECT_EQ(IoCreateSymbolicLink(u"\\DosDevices\\khtest", name), STATUS_OBJECT_NAME_COLLISION);
    EXPECT_EQ(KhFindNamedDevice(u"\\DosDevices\\khtest"), device);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceName(u"\\DosDevices\\khtest", UserMode, &file), STATUS_SUCCESS);
    EXPECT_EQ(Ext(device)->creates, 1);
    KhCloseFile(file);
    EXPECT_EQ(KhOpenDeviceName(u"\\Device\\other", UserMode, &file), STATUS_OBJECT_NAME_NOT_FOUND);
    KhFailNextSymbolicLinks(1);
    EXPECT_NE(IoCreateSymbolicLink(u"\\DosDevices\\khtest2", name), STATUS_SUCCESS);
    EXPECT_EQ(IoDeleteSymbolicLink(u"\\DosDevices\\khtest"), STATUS_SUCCESS);
    EXPECT_EQ(KhFindNamedDevice(u"\\DosDevices\\khtest"), nullptr);
    Ext(device)->~TestExtension();
    IoDeleteDevice(device);
    EXPECT_EQ(KhFindNamedDevice(name), nullptr);
}

TEST(KeRegistryTest, LogicalDeviceValuesReadBackThroughTheKernelPath)
{
    const std::string key = std::string(kLogDevicesPath) + "\\KhTestDevice";
    ASSERT_EQ(KhRegSetString(key, "Unit", u"sbus#1"), STATUS_SUCCESS);
    ASSERT_EQ(KhRegSetDword(key, "L4_TIMEOUT", 272), STATUS_SUCCESS);
    std::u16string unit;
    ULONG timeout = 0;
    EXPECT_EQ(KhRegQueryString(key, "Unit", &unit), STATUS_SUCCESS);
    EXPECT_EQ(unit, u"sbus#1");
    EXPECT_EQ(KhRegQueryDword(key, "L4_TIMEOUT", &timeout), STATUS_SUCCESS);
    EXPECT_EQ(timeout, 272u);
    EXPECT_EQ(KhRegQueryDword(key, "Unit", &timeout), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(KhRegQueryString(key, "Missing", &unit), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(KhRegQueryString("\\REGISTRY\\User\\X", "Unit", &unit), STATUS_OBJECT_NAME_NOT_FOUND);
    const auto names = KhRegEnumKeys(kLogDevicesPath);
    EXPECT_NE(std::find(names.begin(), names.end(), "KhTestDevice"), names.end());
    EXPECT_EQ(KhRegDeleteTree(key), STATUS_SUCCESS);
}

} // namespace
