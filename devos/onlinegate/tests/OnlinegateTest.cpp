// Onlinegate against a small stand-in for the transport driver that speaks its five SCP
// device controls: opens, sends, completion notices, receives and the error numbers.
#include <Onlinegate/Onlinegate.h>

#include <kernel/IoManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The stand-in transport: one user per file; a sent block comes back with response 1 and
// one notice; "nomaster" and "nothere" fail the open with link-layer and binding codes.
struct FakeUser
{
    bool open = false;
    std::deque<std::vector<BYTE>> done;
    int notices = 0;
    IRP* await = nullptr;
};

struct FakeTransport
{
    std::u16string link;
    DEVICE_OBJECT* lower = nullptr;
};

KSPIN_LOCK g_fakeLock; // guards the users' notices and pending awaits (with the cancel lock)

void PutResult(BYTE* buffer, ULONG value)
{
    std::memcpy(buffer, &value, 4);
}

NTSTATUS Finish(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

void CancelAwait(DEVICE_OBJECT*, IRP* irp)
{
    auto* user = static_cast<FakeUser*>(IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext);
    if (user->await == irp)
        user->await = nullptr;
    IoReleaseCancelSpinLock(irp->CancelIrql);
    Finish(irp, STATUS_CANCELLED, 0);
}

void Notify(FakeUser* user)
{
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IRP* await = user->await;
    user->await = nullptr;
    if (await != nullptr)
        IoSetCancelRoutine(await, nullptr);
    else
        ++user->notices;
    IoReleaseCancelSpinLock(irql);
    if (await != nullptr)
        Finish(await, STATUS_SUCCESS, 0);
}

NTSTATUS FakeDispatch(DEVICE_OBJECT* device, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    auto* ext = static_cast<FakeTransport*>(device->DeviceExtension);
    FILE_OBJECT* file = stack->FileObject;
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        file->FsContext = new FakeUser;
        return Finish(irp, STATUS_SUCCESS, 0);
    case IRP_MJ_CLEANUP:
    {
        auto* user = static_cast<FakeUser*>(file->FsContext);
        KIRQL irql;
        IoAcquireCancelSpinLock(&irql);
        IRP* await = user->await;
        user->await = nullptr;
        if (await != nullptr)
            IoSetCancelRoutine(await, nullptr);
        IoReleaseCancelSpinLock(irql);
        if (await != nullptr)
            Finish(await, STATUS_CANCELLED, 0);
        return Finish(irp, STATUS_SUCCESS, 0);
    }
    case IRP_MJ_CLOSE:
        delete static_cast<FakeUser*>(file->FsContext);
        file->FsContext = nullptr;
        return Finish(irp, STATUS_SUCCESS, 0);
    case IRP_MJ_PNP:
        if (stack->MinorFunction == IRP_MN_START_DEVICE)
            IoSetDeviceInterfaceState(ext->link, TRUE);
        if (stack->MinorFunction == IRP_MN_REMOVE_DEVICE)
        {
            IoSetDeviceInterfaceState(ext->link, FALSE);
            IoSkipCurrentIrpStackLocation(irp);
            DEVICE_OBJECT* lower = ext->lower;
            const NTSTATUS status = IoCallDriver(lower, irp);
            IoDetachDevice(lower);
            ext->~FakeTransport();
            IoDeleteDevice(device);
            return status;
        }
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(ext->lower, irp);
    case IRP_MJ_DEVICE_CONTROL:
        break;
    default:
        return Finish(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
    auto* user = static_cast<FakeUser*>(file->FsContext);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case SCP_OPEN:
    {
        std::string name;
        for (ULONG i = 0; i + 1 < in; i += 2)
            name.push_back(static_cast<char>(buffer[i]));
        ULONG result = 0;
        if (name == "nomaster")
            result = 0x8000031A;
        else if (name == "nothere")
            result = 0xB59B0382;
        user->open = result == 0;
        PutResult(buffer, result);
        return Finish(irp, STATUS_SUCCESS, 4);
    }
    case SCP_SEND:
    {
        if (!user->open || in < 80)
        {
            PutResult(buffer, 0x800000CE);
            return Finish(irp, STATUS_SUCCESS, 4);
        }
        std::vector<BYTE> block(buffer, buffer + in);
        block[14] = 1;
        user->done.push_back(block);
        PutResult(buffer, 0);
        Finish(irp, STATUS_SUCCESS, 4);
        Notify(user);
        return STATUS_SUCCESS;
    }
    case SCP_RECEIVE:
    {
        if (out == 0 || in < 4 || buffer[2] != 0 || buffer[3] != 0)
            return Finish(irp, STATUS_INVALID_PARAMETER, 0);
        if (user->done.empty())
            return Finish(irp, STATUS_SUCCESS, 0);
        const std::vector<BYTE> block = user->done.front();
        if (block.size() > out)
        {
            PutResult(buffer, 0x800000CE);
            return Finish(irp, STATUS_SUCCESS, 4);
        }
        user->done.pop_front();
        std::memcpy(buffer, block.data(), block.size());
        return Finish(irp, STATUS_SUCCESS, block.size());
    }
    case SCP_AWAIT_VARNE_MSG:
    {
        KIRQL irql;
        IoAcquireCancelSpinLock(&irql);
        if (user->notices > 0)
        {
            --user->notices;
            IoReleaseCancelSpinLock(irql);
            return Finish(irp, STATUS_SUCCESS, 0);
        }
        user->await = irp;
        IoSetCancelRoutine(irp, &CancelAwait);
        IoMarkIrpPending(irp);
        IoReleaseCancelSpinLock(irql);
        return STATUS_PENDING;
    }
    default:
        return Finish(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}

NTSTATUS FakeAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo)
{
    DEVICE_OBJECT* device = nullptr;
    IoCreateDevice(driver, sizeof(FakeTransport), nullptr, 0x8801, 0, FALSE, &device);
    auto* ext = new (device->DeviceExtension) FakeTransport;
    ext->lower = IoAttachDeviceToDeviceStack(device, pdo);
    IoRegisterDeviceInterface(pdo, kTransportInterfaceClass, &ext->link);
    KhSetDeviceInterfaceValue(ext->link, "Unit", kTransportUnit);
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

NTSTATUS FakeEntry(DRIVER_OBJECT* driver, const std::u16string&)
{
    for (PDRIVER_DISPATCH& routine : driver->MajorFunction)
        routine = &FakeDispatch;
    driver->DriverExtension->AddDevice = &FakeAddDevice;
    return STATUS_SUCCESS;
}

class OnlinegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_driver = KhLoadDriver(u"faketransport", &FakeEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
    }
    void TearDown() override
    {
        KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
    }
    static std::vector<BYTE> Block(BYTE opcode)
    {
        std::vector<BYTE> block(90, 0);
        block[12] = 0x40;
        block[13] = opcode;
        block[80] = 0xAB;
        return block;
    }

    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
};

TEST_F(OnlinegateTest, ABlockSentComesBackCompleted)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    std::vector<BYTE> block = Block(6);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    BYTE answer[200] = {};
    WORD received = 0;
    ASSERT_EQ(SCP_receive(handle, 0, &received, sizeof(answer), answer), 0);
    EXPECT_EQ(received, 90);
    EXPECT_EQ(answer[13], 6);
    EXPECT_EQ(answer[14], 1);
    EXPECT_EQ(answer[80], 0xAB);

    // Nothing more: a poll fails at once and leaves the caller's buffer as it was.
    std::memset(answer, 0x5A, sizeof(answer));
    EXPECT_EQ(SCP_receive(handle, 0, &received, sizeof(answer), answer), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_NO_MESSAGE);
    EXPECT_EQ(answer[0], 0x5A);
    EXPECT_EQ(answer[14], 0x5A);

    // A block that completes while nobody waits is announced by a notice kept for the next call.
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_EQ(SCP_receive(handle, -1, &received, sizeof(answer), answer), 0);
    EXPECT_EQ(SCP_receive(handle, 10, &received, sizeof(answer), answer), 0);
    EXPECT_EQ(SCP_close(handle), 0);
    EXPECT_EQ(SCP_close(handle), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_HANDLE);
}

TEST_F(OnlinegateTest, AWaitingReceiveEndsWhenTheBlockCompletesOrTheHandleCloses)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    BYTE answer[200] = {};
    WORD received = 0;
    std::thread sender(
        [handle]
        {
            // Time for the receive to be waiting; a block sent before it waits is received all the same.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::vector<BYTE> block = Block(7);
            EXPECT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
        });
    // The send goes through while the receive waits without limit.
    EXPECT_EQ(SCP_receive(handle, -1, &received, sizeof(answer), answer), 0);
    sender.join();
    EXPECT_EQ(answer[13], 7);

    std::thread closer(
        [handle]
        {
            // Time for the receive to be waiting; a receive on a handle closed before it ends the same.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(SCP_close(handle), 0);
        });
    EXPECT_EQ(SCP_receive(handle, -1, &received, sizeof(answer), answer), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_HANDLE);
    closer.join();
}

TEST_F(OnlinegateTest, FailuresGiveTheirErrorNumbers)
{
    struct Case
    {
        const char* name;
        LONG error;
    };
    const Case cases[] = {
        {"nomaster", 0x31A},
        {"nothere", 0x382},
        {"", SCP_ERR_PARAM},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SCP_open(c.name), -1) << c.name;
        EXPECT_EQ(SCP_get_errno(), c.error) << c.name;
    }
    EXPECT_EQ(SCP_open(nullptr), -1);

    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    BYTE shortBlock[20] = {};
    EXPECT_EQ(SCP_send(handle, sizeof(shortBlock), shortBlock), -1);
    EXPECT_EQ(SCP_get_errno(), 0xCE);
    EXPECT_EQ(SCP_send(handle + 1, sizeof(shortBlock), shortBlock), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_HANDLE);
    // A completed block longer than the room stays with the driver.
    std::vector<BYTE> block = Block(6);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    BYTE small[40] = {};
    WORD received = 0;
    EXPECT_EQ(SCP_receive(handle, -1, &received, sizeof(small), small), -1);
    EXPECT_EQ(SCP_get_errno(), 0xCE);
    SCP_close(handle);
}

TEST(OnlinegateNoDriverTest, OpenFailsWithoutTheTransportDriver)
{
    EXPECT_EQ(SCP_open("SOFTBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_NO_DRIVER);
}

} // namespace
