// The PCI card driver's frame: device controls with their lengths, caller modes and the
// administrator right, diagnostics, the device's readiness, create and close counting, held
// requests given back at close, cancel, surprise removal, the interrupt service routine's
// claim and the event-log entry.
#include "PcicardTestKit.h"

#include <kernel/IoErrorLog.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <mutex>
#include <string>

namespace
{
using namespace pcitest;

TEST_F(PciCardTest, DeviceControlsCheckLengthCallerAndRight)
{
    Bring();
    struct Case
    {
        const char* what;
        ULONG code;
        ULONG length;
        KPROCESSOR_MODE mode;
        bool administrator;
        ULONG selector;
        NTSTATUS status;
        ULONG_PTR information;
    };
    const Case cases[] = {
        {"open with a wrong length", IOCTL_L2_OPEN, 12, KernelMode, false, 0, STATUS_INVALID_PARAMETER, 0},
        {"open from user mode", IOCTL_L2_OPEN, 8, UserMode, true, 0, STATUS_ACCESS_DENIED, 0},
        {"request from user mode", IOCTL_L2_REQUEST, 16, UserMode, true, 0, STATUS_ACCESS_DENIED, 0},
        {"block from user mode", IOCTL_L2_ALLOC_APB, 12, UserMode, true, 0, STATUS_ACCESS_DENIED, 0},
        {"serial adapter code", 0x8801209C, 8, KernelMode, false, 0, STATUS_NOT_IMPLEMENTED, 0},
        {"LED without the right", IOCTL_HW_LED_CONTROL, 8, UserMode, false, 0, STATUS_ACCESS_DENIED, 0},
        {"LED with the right", IOCTL_HW_LED_CONTROL, 8, UserMode, true, 0, STATUS_SUCCESS, 8},
        {"flash without the right", IOCTL_HW_GET_FLASH_POINTER, 8, UserMode, false, 0, STATUS_ACCESS_DENIED, 0},
        {"flash with the right", IOCTL_HW_GET_FLASH_POINTER, 8, UserMode, true, 0, STATUS_SUCCESS, 8},
        {"free without a mapping", IOCTL_HW_FREE_FLASH_POINTER, 0, UserMode, false, 0, STATUS_UNSUCCESSFUL, 0},
        {"resources for anyone", IOCTL_L2_DIAGNOSE, 4, UserMode, false, 1, STATUS_SUCCESS, 128},
        {"version without the right", IOCTL_L2_DIAGNOSE, 4, UserMode, false, 2, STATUS_ACCESS_DENIED, 0},
        {"version with the right", IOCTL_L2_DIAGNOSE, 4, UserMode, true, 2, STATUS_SUCCESS, 12},
        {"flash information without a flash window", IOCTL_L2_DIAGNOSE, 4, UserMode, true, 7, STATUS_SUCCESS, 0},
        {"unknown selector", IOCTL_L2_DIAGNOSE, 4, KernelMode, false, 9, STATUS_INVALID_PARAMETER, 0},
        {"selector too short", IOCTL_L2_DIAGNOSE, 2, KernelMode, false, 1, STATUS_INVALID_BUFFER_SIZE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BYTE buffer[128] = {};
        Put32(buffer, 0, c.selector);
        ULONG_PTR information = 99;
        NTSTATUS status = 0;
        if (c.administrator)
        {
            KhAdministratorScope right;
            status = Call(c.code, buffer, c.length, 128, c.mode, &information);
        }
        else
            status = Call(c.code, buffer, c.length, 128, c.mode, &information);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(information, c.information);
        if (c.code == IOCTL_HW_LED_CONTROL && NT_SUCCESS(status))
        {
            EXPECT_EQ(Get32(buffer, 4), L2_ERR_CARD); // this card has no LED register
        }
        if (c.code == IOCTL_L2_DIAGNOSE && c.selector == 1 && NT_SUCCESS(status))
        {
            // Selector and result, then entries of value, length and kind from offset 8.
            EXPECT_EQ(Get32(buffer, 0), 1u);
            EXPECT_EQ(Get32(buffer, 4), 0u);
            const ULONG expected[10][3] = {{static_cast<ULONG>(kPhysical) + 0x80000, 128, 1},
                                           {static_cast<ULONG>(kPhysical), 0x40000, 1},
                                           {0, 0, 2},
                                           {0, 0, 2},
                                           {0, 0, 2},
                                           {0, 0, 2},
                                           {0, 0, 2},
                                           {0, 0, 2},
                                           {kVector, kVector, 1},
                                           {0, 0, 2}};
            for (ULONG i = 0; i < 10; ++i)
                for (ULONG f = 0; f < 3; ++f)
                    EXPECT_EQ(Get32(buffer, 8 + 12 * i + 4 * f), expected[i][f]) << "entry " << i << " field " << f;
        }
        if (c.code == IOCTL_L2_DIAGNOSE && c.selector == 2 && NT_SUCCESS(status))
        {
            EXPECT_EQ(Get32(buffer, 8), 4u); // the chip's version
        }
    }
}

TEST_F(PciCardTest, BuffersAreAllocatedByTheirSizeAndFreedOnlyByTheirChannel)
{
    Bring();
    const ULONG first = Open();
    const ULONG second = Open();
    ArenaBlock variable(4);
    auto alloc = [&](ULONG handle, USHORT length, ULONG* address)
    {
        BYTE buffer[16] = {};
        Put32(buffer, 0, handle);
        Put32(buffer, 4, variable.address());
        Put16(buffer, 8, length);
        ULONG_PTR information = 0;
        EXPECT_EQ(Call(IOCTL_L2_ALLOC_BUFFER, buffer, 16, 16, KernelMode, &information), STATUS_SUCCESS);
        *address = Get32(variable.get(), 0);
        return Get32(buffer, 12);
    };
    auto free = [&](ULONG handle, ULONG address)
    {
        BYTE buffer[12] = {};
        Put32(buffer, 0, handle);
        Put32(buffer, 4, address);
        ULONG_PTR information = 0;
        EXPECT_EQ(Call(IOCTL_L2_FREE_BUFFER, buffer, 12, 12, KernelMode, &information), STATUS_SUCCESS);
        return Get32(buffer, 8);
    };
    ULONG address = 0;
    EXPECT_EQ(alloc(first, 0, &address), 0x8000031Du);
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(alloc(first, 257, &address), 0x8000031Du);
    ASSERT_EQ(alloc(first, 256, &address), 0u);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(free(second, address), 0x800000CEu) << "a block of another channel";
    EXPECT_EQ(free(first, address + 1), 0x800000CEu) << "not the start of a block";
    EXPECT_EQ(free(first, address), 0u);
    EXPECT_EQ(free(first, address), 0x800000CEu) << "freed already";
}

TEST_F(PciCardTest, CreatesCountAndTheLastCloseReleasesTheDevice)
{
    Bring();
    EXPECT_EQ(Qnl2_DeviceTableEntry(0).state, 2u);
    EXPECT_EQ(m_pldi->openCount.load(), 1);
    L2Device* context = Device();
    const auto links = IoGetDeviceInterfaces(kClassDiagnose);
    ASSERT_EQ(links.size(), 1u);
    std::u16string unit;
    EXPECT_EQ(KhQueryDeviceInterfaceValue(links[0], "Unit", &unit), STATUS_SUCCESS);
    EXPECT_EQ(unit, u"pcicard#1");
    FILE_OBJECT* second = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(links[0], KernelMode, &second), STATUS_SUCCESS);
    EXPECT_EQ(m_pldi->openCount.load(), 2);
    EXPECT_EQ(Device(), context); // one context, one set of threads
    KhCloseFile(second);
    EXPECT_EQ(Device(), context);
    KhCloseFile(m_file);
    m_file = nullptr;
    EXPECT_EQ(Device(), nullptr);
    EXPECT_EQ(Qnl2_DeviceTableEntry(0).state, 1u);
}

// The card's interrupt is connected and enabled with the first channel and disabled and
// disconnected with the device's last close, each step traced.
TEST_F(PciCardTest, TheInterruptIsConnectedEnabledDisabledAndDisconnectedWithItsLines)
{
    Bring(); // the driver's start reads its own trace level
    std::mutex lock;
    std::string lines;
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
        });
    const ULONG handle = Open();
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    KhCloseFile(m_file);
    m_file = nullptr;
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    for (const char* line :
         {"init_handler():int_nr=", "init_handler():Connect Interrupt", "init_handler():****** Success ******",
          "int_enable():enable IRQ", "int_disable():disable IRQ", "uninit_handler():disconnect IRQ"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines.substr(0, 4000);
}

TEST_F(PciCardTest, NoRequestIsServedWhileARemovalIsQueried)
{
    Bring();
    auto pnp = [&](UCHAR minor)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status{};
        IRP* irp = IoBuildDeviceIoControlRequest(0, m_device, nullptr, 0, nullptr, 0, FALSE, &done, &status);
        IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_PNP;
        IoGetNextIrpStackLocation(irp)->MinorFunction = minor;
        return IoCallDriver(m_device, irp);
    };
    // Open: neither a stop nor a removal may be queried.
    EXPECT_EQ(pnp(IRP_MN_QUERY_REMOVE_DEVICE), STATUS_DEVICE_BUSY);
    EXPECT_EQ(pnp(IRP_MN_QUERY_STOP_DEVICE), STATUS_DEVICE_BUSY);
    EXPECT_EQ(m_pldi->deviceState, PLDI_READY);
    KhCloseFile(m_file);
    m_file = nullptr;

    const auto links = IoGetDeviceInterfaces(kClassSulvic);
    ASSERT_EQ(links.size(), 1u);
    auto opens = [&]
    {
        FILE_OBJECT* file = nullptr;
        const NTSTATUS status = KhOpenDeviceInterface(links[0], KernelMode, &file);
        if (NT_SUCCESS(status))
            KhCloseFile(file);
        return status;
    };
    EXPECT_EQ(pnp(IRP_MN_QUERY_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(pnp(IRP_MN_QUERY_REMOVE_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(opens(), STATUS_DEVICE_NOT_READY);
    EXPECT_EQ(pnp(IRP_MN_CANCEL_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(opens(), STATUS_DEVICE_NOT_READY) << "the removal is still queried";
    EXPECT_EQ(pnp(IRP_MN_CANCEL_REMOVE_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(m_pldi->deviceState, PLDI_READY);
    EXPECT_EQ(opens(), STATUS_SUCCESS);

    // The removal that follows releases the device its users still hold.
    ASSERT_EQ(KhOpenDeviceInterface(links[0], KernelMode, &m_file), STATUS_SUCCESS);
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    delete m_file; // its device is gone: nothing is left to close
    m_file = nullptr;
    EXPECT_EQ(Qnl2_DeviceTableEntry(0).state, 0u);
}

TEST_F(PciCardTest, ClosingTheLastChannelGivesHeldRequestsBackAndPowersTheCardDown)
{
    Bring();
    const ULONG handle = Open();
    const ULONG other = Open();
    ASSERT_NE(handle & 0xFFFF, other & 0xFFFF);
    m_card->StopAnswering();
    ArenaBlock apb(APB_SIZE);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control held;
    Request(held, handle, apb.address());
    ASSERT_EQ(held.called, STATUS_PENDING);

    // Cancelling a request that the chip holds on a running bus leaves it to its confirmation.
    IoCancelIrp(held.irp);
    EXPECT_FALSE(WaitFor([&] { return held.Finished(); }, 50));

    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    EXPECT_EQ(Get32(close, 4), 0u);
    ASSERT_TRUE(WaitFor([&] { return held.Finished(); }));
    EXPECT_EQ(held.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(Get32(held.buffer, 12), L2_ERR_RETURNED);
    EXPECT_EQ(Get16(apb.get(), APB_USR), 0x1234);
    EXPECT_EQ(Device()->l2_online_status, 1u); // another channel is still open

    // An old handle no longer names a channel.
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    EXPECT_EQ(Get32(close, 4), L2_ERR_BAD_HANDLE);
    Control stale;
    Request(stale, handle, apb.address());
    ASSERT_TRUE(WaitFor([&] { return stale.Finished(); }));
    EXPECT_EQ(Get32(stale.buffer, 12), 1u);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x0B);

    Put16(close, 0, static_cast<USHORT>(other));
    EXPECT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
    EXPECT_EQ(Device()->l2_online_status, 0u);
    EXPECT_FALSE(m_card->Online());
}

TEST_F(PciCardTest, RequestsFromAPulledCardEndWithTheCardError)
{
    Bring();
    const ULONG handle = Open();
    m_card->StopAnswering();
    ArenaBlock apb(APB_SIZE);
    FillSrd(apb.get(), L2_MAC_REQUEST_HIGH, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control held;
    Request(held, handle, apb.address());
    ASSERT_EQ(held.called, STATUS_PENDING);

    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    IRP* irp = IoBuildDeviceIoControlRequest(0, m_device, nullptr, 0, nullptr, 0, FALSE, &done, &status);
    IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_PNP;
    IoGetNextIrpStackLocation(irp)->MinorFunction = IRP_MN_SURPRISE_REMOVAL;
    IoCallDriver(m_device, irp);
    ASSERT_TRUE(WaitFor([&] { return KeReadStateEvent(&done) != 0; }));
    EXPECT_EQ(status.Status, STATUS_SUCCESS);
    EXPECT_EQ(m_pldi->memory, nullptr); // the pulled card's windows are given back
    EXPECT_EQ(m_pldi->control, nullptr);
    ASSERT_TRUE(WaitFor([&] { return held.Finished(); }));
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_HIGH);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x9F);
    EXPECT_EQ(Locked([](L2Device* d) { return d->l2_error_status; }), L2_ERR_CARD);
}

TEST_F(PciCardTest, TheServiceRoutineClaimsOnlyWhatIsTheCards)
{
    Bring();
    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u);
    L2Device* device = Device();
    struct Case
    {
        const char* what;
        LONG latch;
        LONG enable;
        LONG monitor;
        BOOLEAN claimed;
        LONG pendingGrowth;
    };
    const Case cases[] = {
        {"latched", 1, 1, 0, FALSE, 0},
        {"not expected, own-address check", 0, 0, 7, FALSE, 0},
        {"not expected, no listen phase", 0, 0, 0, FALSE, 1},
        {"expected", 0, 1, 0, TRUE, 1},
    };
    // The device lock keeps the interrupt thread from unmasking the card. Each case runs under
    // the interrupt's own lock, as the line calls the routine: an interrupt of the card's own
    // (an in-ring check period can end at any time) comes before or after a case, never
    // between its count and its call, and never sees the case's settings.
    struct Step
    {
        const Case* c;
        L2Device* device;
        Pldi* pldi;
        DEVICE_OBJECT* object;
        BOOLEAN claimed = FALSE;
        LONG growth = 0;
    };
    const auto serve = [](PVOID context) -> BOOLEAN
    {
        auto* step = static_cast<Step*>(context);
        L2Device* d = step->device;
        const LONG savedEnable = d->softwareIntEnable;
        const LONG connected = step->pldi->interruptConnected;
        step->pldi->interruptConnected = 0; // no DPC from this call
        d->interruptLatch = step->c->latch;
        d->softwareIntEnable = step->c->enable;
        d->hwMonitorState = step->c->monitor;
        const LONG before = d->intsPending;
        step->claimed = Qnl2_Isr(nullptr, step->object);
        step->growth = d->intsPending - before;
        d->hwMonitorState = 0;
        d->softwareIntEnable = savedEnable;
        step->pldi->interruptConnected = connected;
        return TRUE;
    };
    blocking(device, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Step step{&c, device, m_pldi, m_device};
        KeSynchronizeExecution(m_pldi->interrupt, serve, &step);
        EXPECT_EQ(step.claimed, c.claimed);
        EXPECT_EQ(step.growth, c.pendingGrowth);
        if (c.claimed)
        {
            EXPECT_EQ(m_card->InterruptControl(), 0x07); // masked until the interrupt thread is done
        }
    }
    device->intsPending = 0;

    // Listen phases: the chip's cause word says what the interrupt is about. The card's own
    // interrupt is masked so that only this call serves it, and one the chip raised before the
    // mask has come first.
    mask_card_interrupt(device);
    const bool resting = WaitFor([&] { return m_card->Resting(); });
    EXPECT_TRUE(resting);
    BYTE* b = m_card->Memory() + 2080;
    const LONG connected = m_pldi->interruptConnected;
    m_pldi->interruptConnected = 0;
    device->interruptLatch = 0;
    device->softwareIntEnable = 1;
    auto isr = [&]
    {
        KIRQL old;
        KeRaiseIrql(static_cast<KIRQL>(kVector), &old);
        const BOOLEAN claimed = Qnl2_Isr(nullptr, m_device);
        KeLowerIrql(old);
        return claimed;
    };
    // Own-address check without a matching frame: finished here, no DPC.
    device->hwMonitorState = 7;
    m_card->RaiseStatusEvent(0x8000);
    LONG before = device->intsPending;
    EXPECT_TRUE(isr());
    EXPECT_EQ(device->intsPending, before);
    EXPECT_EQ(device->interruptLatch, 0);
    EXPECT_EQ(m_card->RequestBits() & 0x8000, 0) << "the cause word is acknowledged";
    // Waiting for the bus parameters with their frame in descriptor B: on to the thread.
    device->hwMonitorState = 3;
    b[6] = 20;
    b[7] = 0;
    b[8] = 20;
    b[12] = 0x3E;
    b[13] = 0x3F;
    m_card->RaiseStatusEvent(0x8000);
    before = device->intsPending;
    EXPECT_TRUE(isr());
    EXPECT_EQ(device->intsPending, before + 1);
    EXPECT_EQ(device->interruptLatch, 1);
    b[6] = b[8] = 0;
    device->hwMonitorState = 0;
    device->intsPending = 0;
    m_pldi->interruptConnected = connected;
    EndOfInterrupt(device);
    unblocking(device, 0);
}

TEST(Qnl2LogEventTest, EntriesAreSizedInFullAndRefusedWhenTheyDoNotFit)
{
    KhClearErrorLog();
    const ULONG dump[6] = {3, 0x80000310, 1, 0, 0, 0};
    const std::u16string shortText[] = {u"pcicard#1"};
    EXPECT_TRUE(Qnl2_LogEvent(-1, static_cast<NTSTATUS>(0xC0080328u), 14, nullptr, nullptr, dump, 6, shortText, 1));
    auto entries = KhErrorLogEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].StringOffset, 48 + 24);
    EXPECT_EQ(entries[0].size, 48u + 24u + 20u);
    EXPECT_EQ(Get32(entries[0].data.data(), 4), 0x80000310u);
    EXPECT_EQ(Get16(entries[0].data.data(), 24), u'p');

    // 48 + 24 + 2 * 101 = 274 bytes: in eight bits that would be an entry of 18 bytes with
    // the strings written past its end. The entry does not fit the log and is refused.
    const std::u16string longText[] = {std::u16string(100, u'x')};
    KhClearErrorLog();
    EXPECT_FALSE(Qnl2_LogEvent(-1, static_cast<NTSTATUS>(0xC0080326u), 14, nullptr, nullptr, dump, 6, longText, 1));
    EXPECT_TRUE(KhErrorLogEntries().empty());
    // Level 3 is above the default event-log level 1: nothing is written, and that is no failure.
    EXPECT_TRUE(Qnl2_LogEvent(3, static_cast<NTSTATUS>(0x40080329u), 14, nullptr, nullptr, dump, 6, nullptr, 0));
    EXPECT_TRUE(KhErrorLogEntries().empty());
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardTest, TheCardBusBuildServesItsOneCardThroughItsOneWindow)
{
    Bring(true);
    const auto links = IoGetDeviceInterfaces(kClassTarvic);
    ASSERT_EQ(links.size(), 1u);
    std::u16string unit;
    EXPECT_EQ(KhQueryDeviceInterfaceValue(links[0], "Unit", &unit), STATUS_SUCCESS);
    EXPECT_EQ(unit, u"cbcard#1");
    // Its one adapter entry: the key with its Ndi values and the state, no position.
    const std::string key = std::string(kServicesRoot) + "cbcard#1";
    std::u16string id;
    EXPECT_EQ(KhRegQueryString(key + "\\Ndi", "DeviceID", &id), STATUS_SUCCESS);
    EXPECT_EQ(id, u"*QNMA025");
    EXPECT_EQ(KhRegQueryString(key + "\\Ndi", "NoResources", &id), STATUS_SUCCESS);
    EXPECT_EQ(id, u"YES");
    ULONG as = 0;
    EXPECT_EQ(KhRegQueryDword(key, "as", &as), STATUS_SUCCESS);
    EXPECT_EQ(as, 1u);
    ULONG si = 0;
    EXPECT_NE(KhRegQueryDword(key, "si", &si), STATUS_SUCCESS);

    const ULONG handle = Open();
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    ArenaBlock apb(APB_SIZE);
    ArenaBlock response(16);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, response.address(), 16);
    Control control;
    Request(control, handle, apb.address());
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    EXPECT_EQ(apb.get()[APB_OPCODE], L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb.get()[APB_RSP_ST], 0x08);
    EXPECT_EQ(std::vector<BYTE>(response.get(), response.get() + 3), (std::vector<BYTE>{0x11, 0x22, 0x33}));
    EXPECT_GT(m_card->InterruptsRaised(), 0);

    // The card-service codes of the PCI card are not part of this build.
    for (ULONG code :
         {IOCTL_HW_LED_CONTROL, IOCTL_HW_GET_FLASH_POINTER, IOCTL_HW_FREE_FLASH_POINTER, IOCTL_SET_MCD_POINTER})
    {
        BYTE buffer[32] = {};
        KhAdministratorScope right;
        EXPECT_EQ(Call(code, buffer, code == IOCTL_SET_MCD_POINTER ? 20 : 8, 32), STATUS_NOT_IMPLEMENTED) << code;
    }

    // The diagnostics: the one window, its saved part as its length, no register window; no flash.
    {
        BYTE buffer[128] = {};
        Put32(buffer, 0, 1);
        ULONG_PTR information = 0;
        ASSERT_EQ(Call(IOCTL_L2_DIAGNOSE, buffer, 4, 128, KernelMode, &information), STATUS_SUCCESS);
        EXPECT_EQ(information, 128u);
        EXPECT_EQ(Get32(buffer, 8 + 8), 2u); // entry 0 empty
        EXPECT_EQ(Get32(buffer, 8), 0u);
        EXPECT_EQ(Get32(buffer, 20), static_cast<ULONG>(kPhysical));
        EXPECT_EQ(Get32(buffer, 24), 0x3F000u);
        EXPECT_EQ(Get32(buffer, 28), 1u);
        EXPECT_EQ(Get32(buffer, 8 + 12 * 2 + 8), 2u);
        std::memset(buffer, 0, sizeof buffer);
        Put32(buffer, 0, 7);
        KhAdministratorScope right;
        EXPECT_EQ(Call(IOCTL_L2_DIAGNOSE, buffer, 4, 128, KernelMode, &information), STATUS_INVALID_PARAMETER);
        EXPECT_EQ(information, 0u);
    }

    // A second card is refused until the driver is loaded again.
    DEVICE_OBJECT* second = nullptr;
    EXPECT_EQ(KhAddAndStartDevice(m_driver, &second), STATUS_DEVICE_CONFIGURATION_ERROR);
    KhCloseFile(m_file);
    m_file = nullptr;
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    EXPECT_EQ(KhRegQueryDword(key, "as", &as), STATUS_SUCCESS);
    EXPECT_EQ(as, 3u);
}
} // namespace

namespace
{
using namespace pcitest;

ULONG AdapterValue(int unit, const char* value)
{
    ULONG data = 0xDEAD;
    KhRegQueryDword(std::string(kServicesRoot) + "pcicard#" + std::to_string(unit), value, &data);
    return data;
}

TEST_F(PciCardTest, ACardKeepsItsAdapterEntryFromOneStartToTheNext)
{
    Bring();
    EXPECT_EQ(AdapterValue(1, "as"), 1u);
    EXPECT_EQ(AdapterValue(1, "si"), 5u);
    EXPECT_EQ(AdapterValue(1, "bn"), 0u);
    std::u16string id;
    EXPECT_EQ(KhRegQueryString(std::string(kServicesRoot) + "pcicard#1\\Ndi", "DeviceID", &id), STATUS_SUCCESS);
    EXPECT_EQ(id, u"*QNM9020");
    ULONG changed = 0;
    EXPECT_EQ(KhRegQueryDword(std::string(kServicesRoot) + "pcicardk", "ConfigChanged", &changed), STATUS_SUCCESS);
    EXPECT_EQ(changed, 1u);

    // A second card at another position gets the next entry.
    buscard::CBusCardSim other(*m_bus, 0xFD000000ULL, 12);
    other.Plug(1, 3);
    DEVICE_OBJECT* otherPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(m_driver, &otherPdo), STATUS_SUCCESS);
    EXPECT_EQ(AdapterValue(2, "as"), 1u);
    EXPECT_EQ(AdapterValue(2, "bn"), 1u);
    EXPECT_EQ(IoGetDeviceInterfaces(kClassSulvic).size(), 2u);
    KhRemoveDevice(otherPdo);
    EXPECT_EQ(AdapterValue(2, "as"), 3u); // present, no device object

    // The first card's device goes and comes back: the same entry, the same unit.
    KhCloseFile(m_file);
    m_file = nullptr;
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    EXPECT_EQ(AdapterValue(1, "as"), 3u);
    m_card->Plug();
    ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
    EXPECT_EQ(static_cast<Pldi*>(IoGetAttachedDevice(m_pdo)->DeviceExtension)->adapterIndex, 0u);
    EXPECT_EQ(AdapterValue(1, "as"), 1u);

    // A driver loaded after the second card left finds its entry obsolete.
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    other.Unplug();
    KhUnloadDriver(m_driver);
    m_driver = KhLoadDriver(u"pcicardk", &Qnl2_DriverEntry);
    EXPECT_EQ(AdapterValue(2, "as"), 2u);
    EXPECT_EQ(AdapterValue(1, "as"), 3u);
    EXPECT_EQ(Qnl2_DeviceTableEntry(0).state, 3u); // listed, no device object yet
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardTest, BusEventsReachTheEventLogByTheirLevel)
{
    KhRegSetDword(std::string(kServicesRoot) + "pcicardk\\Parameters", "EventLogLevel", 3);
    Bring();
    EXPECT_EQ(Qnl2_EventLogLevel(), 3u);
    const ULONG handle = Open();
    KhClearErrorLog();

    // A card failure becomes event 0x0A, written at level 3.
    TraceCapture trace;
    m_card->Fail();
    ArenaBlock apb(APB_SIZE);
    FillSrd(apb.get(), L2_MAC_REQUEST_LOW, 5, L2_FDL_STATUS, 0, 0, 0, 0);
    Control control;
    Request(control, handle, apb.address());
    ASSERT_TRUE(WaitFor([&] { return control.Finished(); }));
    auto entries = KhErrorLogEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(static_cast<ULONG>(entries[0].ErrorCode), 0x40080329u);
    EXPECT_EQ(Get32(entries[0].data.data(), 0), 0x0Au);
    EXPECT_EQ(Get32(entries[0].data.data(), 4), 0u); // the state before the failure: no error,
    EXPECT_EQ(Get32(entries[0].data.data(), 8), 1u); // online
    EXPECT_TRUE(trace.Has("error_handler():type 0x80000310")) << trace.Lines().substr(0, 4000);

    // A bus fault is written once between two opens.
    KhClearErrorLog();
    blocking(Device(), 0);
    log_bus_event(Device(), 3);
    log_bus_event(Device(), 34);
    log_bus_event(Device(), 35);
    unblocking(Device(), 0);
    entries = KhErrorLogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(static_cast<ULONG>(entries[0].ErrorCode), 0xC0080328u);
    EXPECT_EQ(static_cast<ULONG>(entries[1].ErrorCode), 0xC0080326u);
    Open(); // refused on the failed card, but every open clears the once-only mark
    blocking(Device(), 0);
    log_bus_event(Device(), 3);
    unblocking(Device(), 0);
    EXPECT_EQ(KhErrorLogEntries().size(), 3u);
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardTest, TheSystemShutdownPowersAnOpenCardDownAndMarksItsAdapterEntry)
{
    Bring();
    ASSERT_LT(static_cast<LONG>(Open()), 0x7FFFFFFF);
    ASSERT_TRUE(m_card->Online());
    ASSERT_EQ(AdapterValue(1, "as"), 1u);
    KhShutdownSystem();
    EXPECT_EQ(Device()->l2_online_status, 7u);
    EXPECT_FALSE(m_card->Online());
    EXPECT_EQ(AdapterValue(1, "as"), 2u);
    EXPECT_EQ(Qnl2_AdapterEntry(0).as, 2);

    // A removed device is no longer told of a shutdown.
    KhCloseFile(m_file);
    m_file = nullptr;
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    KhShutdownSystem();
}

TEST(Qnl2LogEventTest, AnEntryAboutARequestCarriesItsFunctionStatusAndCode)
{
    KhClearErrorLog();
    IRP* irp = IoAllocateIrp(1, FALSE);
    IO_STACK_LOCATION* stack = IoGetNextIrpStackLocation(irp);
    stack->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    stack->Parameters.DeviceIoControl.IoControlCode = IOCTL_L2_REQUEST;
    --irp->CurrentLocation; // the request as a driver sees it
    irp->IoStatus.Status = STATUS_CANCELLED;
    EXPECT_TRUE(Qnl2_LogEvent(-1, static_cast<NTSTATUS>(0xC0080326u), 14, nullptr, irp, nullptr, 0, nullptr, 0));
    const ULONG dump[1] = {7};
    EXPECT_TRUE(Qnl2_LogEvent(-1, static_cast<NTSTATUS>(0xC0080327u), 14, nullptr, nullptr, dump, 1, nullptr, 0));
    const auto entries = KhErrorLogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].MajorFunctionCode, IRP_MJ_DEVICE_CONTROL);
    EXPECT_EQ(entries[0].FinalStatus, STATUS_CANCELLED);
    EXPECT_EQ(entries[0].IoControlCode, IOCTL_L2_REQUEST);
    EXPECT_EQ(entries[1].MajorFunctionCode, 0);
    EXPECT_EQ(entries[1].FinalStatus, 0);
    EXPECT_EQ(entries[1].IoControlCode, 0u);
    IoFreeIrp(irp);
}
} // namespace

namespace
{
using namespace pcitest;

TEST_F(PciCardTest, AStoppedCardGivesItsWindowsAndInterfacesBackUntilItStartsAgain)
{
    Bring();
    KhCloseFile(m_file);
    m_file = nullptr;
    auto pnp = [&](UCHAR minor)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status{};
        IRP* irp = IoBuildDeviceIoControlRequest(0, m_device, nullptr, 0, nullptr, 0, FALSE, &done, &status);
        IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_PNP;
        IoGetNextIrpStackLocation(irp)->MinorFunction = minor;
        if (IoCallDriver(m_device, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        return status.Status;
    };
    ASSERT_EQ(pnp(IRP_MN_QUERY_STOP_DEVICE), STATUS_SUCCESS);
    ASSERT_EQ(pnp(IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(m_pldi->deviceState, PLDI_INITIALISED);
    EXPECT_TRUE(IoGetDeviceInterfaces(kClassSulvic).empty());
    EXPECT_TRUE(IoGetDeviceInterfaces(kClassDiagnose).empty());
    EXPECT_EQ(m_pldi->memory, nullptr);

    ASSERT_EQ(pnp(IRP_MN_START_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(m_pldi->deviceState, PLDI_READY);
    EXPECT_NE(m_pldi->memory, nullptr);
    const auto links = IoGetDeviceInterfaces(kClassSulvic);
    ASSERT_EQ(links.size(), 1u);
    ASSERT_EQ(KhOpenDeviceInterface(links[0], KernelMode, &m_file), STATUS_SUCCESS);
    EXPECT_LT(Open(), 0x80000000u);
    EXPECT_TRUE(m_card->Online());
}
} // namespace
