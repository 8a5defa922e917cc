// The slot controller driver with a simulated card and the softbus driver: the card's PLC
// joins the softbus, messages flow both ways, the watchdog takes a lost card off the bus and
// brings it back on the stepped clock; the device controls with their checks and rights; the
// adapter list; the named builds and the second card generation's control word.
#include <slotk/SlotCtrl.h>

#include <SlotCard/CSlotCardSim.h>
#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>
#include <sbusk/SbusShell.h>
#include <sbusk/SbusSoftDevice.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace
{
using Bytes = std::vector<BYTE>;
using namespace slotk;

// SoftUser::Open looks for the soft devices under this class. It differs from
// kSoftbusInterfaceClass, the class under which the slot driver itself searches for the softbus,
// so the two cannot be swapped.
constexpr char kSoftbusUsers[] = "{AD9EA049-4E1B-4BBE-B595-9085321502D6}";
// The fixture uses this bus and device pair twice: in the "sbush1" registry entry and in Plug.
// Both must agree, because the driver finds a card's entry, and with it the station number, by the
// card's place.
constexpr ULONG kPciBus = 1;
constexpr ULONG kPciDevice = 4;
// Written as the entry's vmdid, so it is the station the card must come up with. In request blocks
// it appears with the top bit set: 9 | 0x80 = 0x89.
constexpr BYTE kCardStation = 9;

// How long a wait for the driver's threads may last: far above what the slowest machine
// takes, below the test's own time-out.
constexpr int kWaitMs = 120000;

// Polls on real time, not on the stepped clock, because the driver's threads run on their own
// while the test waits. The condition is tested before the deadline, so it is tried at least once
// however short the limit, and false is returned only after a failed try. The predicate runs on
// the test's thread and may be called many times, so it must not change anything.
template <typename Predicate> bool Soon(Predicate done, int ms = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Takes a fresh copy of the softbus's life list on each call, so it can be polled through Soon.
// The station must be 0 to 126, the bounds of the list. The tests read 0x30 as a station that has
// joined and 0x10 as one that is off the softbus.
BYTE LifeOf(BYTE station)
{
    BYTE list[127];
    SbusLifeList(list);
    return list[station];
}

// A kernel-mode user of a soft device: open, request blocks, sends and receive buffers.
class SoftUser
{
public:
    // One request in flight. The request built by Send keeps the addresses of the event, the
    // status block and the words in here, so the object must neither move nor go away before the
    // request is back. That is why Send hands it out behind a unique_ptr.
    struct Held
    {
        KEVENT done;
        IO_STATUS_BLOCK status{};
        ULONG words[4] = {};
        // What IoCallDriver returned. Any value other than STATUS_PENDING makes Done true without
        // looking at the event, and that includes this initial value.
        NTSTATUS sent = STATUS_SUCCESS;
        // Whether the request has come back.
        bool Done()
        {
            // A limit of zero turns the wait into a plain test of the event. The event is a
            // notification event, so a successful test does not reset it and Done stays true on
            // later calls.
            LARGE_INTEGER limit;
            limit.QuadPart = 0;
            return sent != STATUS_PENDING ||
                   KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, &limit) == STATUS_SUCCESS;
        }
        // Polls instead of blocking without limit, so a message that never arrives ends as a
        // failed assertion and not as a hanging test.
        bool Wait()
        {
            return Soon([this] { return Done(); });
        }
    };
    // Gives the handle back before closing the file, since the control still has to go through
    // that file. Without a file, Open got nowhere and there is nothing to undo.
    ~SoftUser()
    {
        if (m_file == nullptr)
            return;
        ULONG words[2] = {m_handle, 0};
        Control(0x88012084, words, 8);
        KhCloseFile(m_file);
        for (BYTE* block : m_blocks)
            (void)block; // the soft device's pools own them
    }
    // Opens in two steps: a file on the last interface link found, then a control that turns the
    // logical device's name into a handle. The control receives the name's address in words[0] and
    // leaves the handle in words[1]. The later requests of this class carry that handle in their
    // first word.
    bool Open(const char16_t* logicalDevice)
    {
        std::u16string link;
        for (const std::u16string& candidate : IoGetDeviceInterfaces(kSoftbusUsers))
            link = candidate;
        if (!NT_SUCCESS(KhOpenDeviceInterface(link, KernelMode, &m_file)))
            return false;
        const size_t length = std::char_traits<char16_t>::length(logicalDevice);
        // The control passes addresses as 32-bit words, so the name has to be copied into the low
        // memory arena; the address of an ordinary string need not fit into 32 bits.
        auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate((length + 1) * 2));
        std::memcpy(name, logicalDevice, length * 2);
        ULONG words[2] = {LowMemoryArena::Address32(name), 0};
        const NTSTATUS status = Control(0x88012080, words, 8);
        // The copy can go only now: Control waits for a pending request, so the driver has
        // finished with the control before the name's memory is released.
        LowMemoryArena::Free(name);
        m_handle = words[1];
        // A successful control is not enough, as a handle with its top bit set also counts as a
        // failure. The starting value 0xFFFFFFFF of m_handle falls under the same rule.
        return NT_SUCCESS(status) && (m_handle & 0x80000000u) == 0;
    }
    // Sends a control and waits for its end. The same words serve as input and output, so results
    // overwrite what the caller passed in. The event and the status block live on this stack
    // frame, which is why the function must not return while the request is pending.
    NTSTATUS Control(ULONG code, ULONG* words, ULONG length)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp = IoBuildDeviceIoControlRequest(code, m_file->DeviceObject, words, length, words, length, FALSE, &done,
                                                 &status);
        // IoBuildDeviceIoControlRequest leaves the file object empty. It is set by hand in the
        // next stack location so that the driver can tell which open file the request belongs to.
        IoGetNextIrpStackLocation(irp)->FileObject = m_file;
        if (IoCallDriver(m_file->DeviceObject, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        return status.Status;
    }
    // Lets the soft device provide a block. The driver gets the 32-bit address of a variable,
    // writes the block's own 32-bit address there, and Pointer turns that back into a usable
    // pointer for the given size. The tests take 32-byte request blocks with 0x88012090 and
    // 256-byte data buffers with 0x88012088; the latter control takes four words instead of three.
    BYTE* Block(ULONG code, size_t size)
    {
        auto* variable = static_cast<ULONG*>(LowMemoryArena::Allocate(4));
        ULONG words[4] = {m_handle, LowMemoryArena::Address32(variable), static_cast<ULONG>(size), 0};
        Control(code, words, code == 0x88012088 ? 16 : 12);
        auto* block = static_cast<BYTE*>(LowMemoryArena::Pointer(*variable, size));
        LowMemoryArena::Free(variable);
        return block;
    }
    // Sends a request block without waiting, unlike Control. A receive may stay pending until a
    // message arrives, so the caller gets the Held and asks it later through Done or Wait.
    std::unique_ptr<Held> Send(BYTE* apb)
    {
        auto request = std::make_unique<Held>();
        KeInitializeEvent(&request->done, NotificationEvent, FALSE);
        request->words[0] = m_handle;
        request->words[1] = LowMemoryArena::Address32(apb);
        IRP* irp = IoBuildDeviceIoControlRequest(0x88012098, m_file->DeviceObject, request->words, 16, request->words,
                                                 16, FALSE, &request->done, &request->status);
        IoGetNextIrpStackLocation(irp)->FileObject = m_file;
        request->sent = IoCallDriver(m_file->DeviceObject, irp);
        return request;
    }
    // Byte 4 of a request block selects the service, and the place of the other values depends on
    // it: here, with 0x10, the SAP goes into byte 15, while Provide and SendData put a SAP into
    // bytes 22 and 23.
    void ActivateSap(BYTE sap)
    {
        BYTE* apb = Block(0x88012090, 32);
        apb[4] = 0x10;
        apb[15] = sap;
        apb[16] = 244;
        apb[17] = 0xFF;
        apb[18] = 0xFF;
        Send(apb);
    }
    // Offers an empty 256-byte buffer for a message to the given SAP and returns at once. When the
    // request is back, byte 18, sent as 0xFF, holds the number of bytes received and byte 19 the
    // sender's station with the top bit set; "xyz" from station 9 gives 3 and 0x89.
    std::unique_ptr<Held> Provide(BYTE sap, BYTE** apbOut, BYTE** bufferOut)
    {
        BYTE* apb = Block(0x88012090, 32);
        BYTE* buffer = Block(0x88012088, 256);
        apb[4] = 0x00;
        const ULONG address = LowMemoryArena::Address32(buffer);
        // Offset 14 is not a multiple of four, so the 32-bit buffer address is copied byte by byte
        // instead of being stored through a ULONG pointer.
        std::memcpy(apb + 14, &address, 4);
        apb[18] = 0xFF;
        apb[23] = sap;
        *apbOut = apb;
        *bufferOut = buffer;
        return Send(apb);
    }
    // Sends data to a SAP of another station and returns the block, so that the caller can read
    // its result byte once the request is back. The length has a single byte in the block, so data
    // may have at most 255 bytes. For three bytes to station 9, byte 18 becomes 3 and byte 19
    // becomes 0x89.
    BYTE* SendData(BYTE station, BYTE sap, const Bytes& data, std::unique_ptr<Held>* request)
    {
        BYTE* apb = Block(0x88012090, 32);
        BYTE* buffer = Block(0x88012088, 256);
        std::memcpy(buffer, data.data(), data.size());
        apb[4] = 0x25;
        const ULONG address = LowMemoryArena::Address32(buffer);
        std::memcpy(apb + 14, &address, 4);
        apb[18] = static_cast<BYTE>(data.size());
        apb[19] = static_cast<BYTE>(station | 0x80);
        apb[21] = 0x0D;
        apb[22] = sap;
        apb[23] = 0x11;
        // These two bytes travel ahead of the data: the card's queue shows F1 07 before the
        // payload.
        apb[24] = 0xF1;
        apb[25] = 0x07;
        *request = Send(apb);
        return apb;
    }

private:
    FILE_OBJECT* m_file = nullptr;
    ULONG m_handle = 0xFFFFFFFFu;
    std::vector<BYTE*> m_blocks;
};

// Writes one adapter entry below the services root. Negative values are stored as their 32-bit
// pattern, so -1 becomes 0xFFFFFFFF. Note the order of slot before bus, the reverse of Plug and
// KhAddPciFunction. The tests write their entries before they load the slot driver or call
// CRTL_ResetAdapters.
void AdapterKey(const char* name, LONG state, LONG slot, LONG bus, LONG vmdid, LONG subsystem)
{
    const std::string key = std::string(kServicesRoot) + name;
    KhRegSetDword(key, "state", static_cast<ULONG>(state));
    KhRegSetDword(key, "slot", static_cast<ULONG>(slot));
    KhRegSetDword(key, "BusNumber", static_cast<ULONG>(bus));
    KhRegSetDword(key, "vmdid", static_cast<ULONG>(vmdid));
    KhRegSetDword(key, "subsystemid", static_cast<ULONG>(subsystem));
}

// Brings up the softbus, a simulated card and the slotk32 build, in that order, and starts each
// test with the card's PLC already joined as station 9. Tests change the card through m_card and
// read the driver's state straight from its extension, m_ext.
class SlotCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log outlives a single test, and several tests count entries or take the first match,
        // so entries left by an earlier test would spoil their results.
        KhClearErrorLog();
        // The softbus's own unit gets station 2 and the logical name A. SoftUser opens that name,
        // and the card addresses its messages to that station.
        KhRegSetDword(std::string(kServicesRoot) + "sbus#01", "vmdid", 2);
        KhRegSetString(std::string(kLogDevicesPath) + "\\A", "Unit", u"sbus#01");
        // State 3 is an inactive entry. Its slot and bus match the place where the card is plugged
        // below, so the driver finds this entry and takes station 9 from it.
        AdapterKey("sbush1", 3, kPciDevice, kPciBus, kCardStation, 0x403B);
        m_sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_sbusk, &m_sbuskPdo), STATUS_SUCCESS);
        m_card = std::make_unique<CSlotCardSim>(0xE0000000ull, 11);
        // The card must be in its slot before KhAddAndStartDevice, which needs a card to build the
        // device for.
        m_card->Plug(kPciBus, kPciDevice);
        m_slotk = KhLoadDriver(u"slotk32", &Slotk32DriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_slotk, &m_slotkPdo), STATUS_SUCCESS);
        m_ext = CRTL_Context(0);
        ASSERT_NE(m_ext, nullptr);
        // A successful device start does not mean that the PLC runs: the start goes on in the
        // driver's threads. Both sides are awaited, the driver's own state and the softbus's life
        // list, so that no test begins halfway through the joining.
        ASSERT_TRUE(Soon([this] { return m_ext->swState == 2 && LifeOf(kCardStation) == 0x30; }));
    }
    // Undoes SetUp backwards. The slot device goes while the softbus is still loaded, because its
    // station has to be taken off it, and the card goes last, because the driver works on the
    // card's memory until it is unloaded.
    void TearDown() override
    {
        // Null when a test has already removed the device itself, or when SetUp failed early;
        // TearDown runs in that case too.
        if (m_slotkPdo != nullptr)
            KhRemoveDevice(m_slotkPdo);
        KhUnloadDriver(m_slotk);
        KhRemoveDevice(m_sbuskPdo);
        KhUnloadDriver(m_sbusk);
        m_card.reset();
    }
    // Steps the clock one watchdog period at a time until the condition holds; each period
    // is given 50 ms to show it before the next (a busy machine only takes more periods).
    template <typename Predicate> bool Watchdog(KhManualClock& clock, Predicate done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < end)
        {
            // One step equals one watchdog period: the timer's period of -500000 is in units of
            // 100 ns, which is 50 ms. A larger step could blur how many ticks a condition needed.
            clock.Advance(50);
            if (Soon(done, 50))
                return true;
        }
        return false;
    }
    NTSTATUS Control(FILE_OBJECT* file, ULONG code, const Bytes& input, Bytes* output, ULONG* returned)
    {
        return KhDeviceIoControl(file, code, input.data(), static_cast<ULONG>(input.size()),
                                 output != nullptr ? output->data() : nullptr,
                                 output != nullptr ? static_cast<ULONG>(output->size()) : 0, returned);
    }

    // As the first member it is destroyed last, so the registry scope is still in place while
    // TearDown removes the devices and unloads the drivers.
    zeltest::ScopedRegistry m_registry;
    DRIVER_OBJECT* m_sbusk = nullptr;
    DEVICE_OBJECT* m_sbuskPdo = nullptr;
    DRIVER_OBJECT* m_slotk = nullptr;
    DEVICE_OBJECT* m_slotkPdo = nullptr;
    std::unique_ptr<CSlotCardSim> m_card;
    CRTL_EXT* m_ext = nullptr;
};

// Builds the record of the register controls: type, offset and length as 32-bit words at bytes 0,
// 4 and 8, then the data from byte 12. The length is not derived from the data, so a test can
// claim 8 bytes and supply 4. Type 0 addresses the card's memory and type 1 its status; types 2, 3
// and 5 are the SS, PSA and STROBE_BFRES writes.
Bytes Request(ULONG type, ULONG offset, ULONG length, const Bytes& data = {})
{
    Bytes record(12 + data.size(), 0);
    std::memcpy(record.data(), &type, 4);
    std::memcpy(record.data() + 4, &offset, 4);
    std::memcpy(record.data() + 8, &length, 4);
    std::copy(data.begin(), data.end(), record.begin() + 12);
    return record;
}

TEST_F(SlotCard, TheCardJoinsTheSoftbusTrafficFlowsAndTheWatchdogRestartsALostCard)
{
    // From here on the driver's watchdog ticks only when the test advances the clock, so the steps
    // below decide exactly when a tick can happen.
    KhManualClock clock;
    EXPECT_EQ(m_card->StationNumber(), kCardStation);
    EXPECT_EQ(m_card->Starts(), 1);
    EXPECT_TRUE(Soon([this] { return m_card->InterruptEnabled(); })); // re-enabled after the interrupt work

    SoftUser user;
    ASSERT_TRUE(user.Open(u"A"));
    // A soft station's send lands in the card's receive queue and the card is signalled.
    const int signals = m_card->Signals();
    std::unique_ptr<SoftUser::Held> sent;
    BYTE* apb = user.SendData(kCardStation, 0x20, {0xAA, 0xBB, 0xCC}, &sent);
    ASSERT_TRUE(sent->Wait());
    // SendData does not set byte 13, so this 9 was filled in while the request was handled. It is
    // not the station number: the card's own send further down ends with the same 9.
    EXPECT_EQ(apb[13], 9);
    ASSERT_EQ(m_card->Received().size(), 1u);
    // Five bytes arrive for three sent, as bytes 24 and 25 of the request block come first.
    EXPECT_EQ(m_card->Received()[0], (Bytes{0xF1, 0x07, 0xAA, 0xBB, 0xCC}));
    EXPECT_GT(m_card->Signals(), signals);
    // The host lock has to be released by the time the send is over; one left set would show up
    // here.
    EXPECT_FALSE(m_card->HostLocked());

    // The card's send reaches the soft station through the interrupt path.
    user.ActivateSap(0x30);
    BYTE* indication = nullptr;
    BYTE* buffer = nullptr;
    // The receive is offered before the card sends, so the message finds a buffer waiting for it.
    auto waiting = user.Provide(0x30, &indication, &buffer);
    m_card->Send(2, 0x30, 0x20, 13, {'x', 'y', 'z'});
    ASSERT_TRUE(waiting->Wait());
    EXPECT_EQ(indication[18], 3);
    EXPECT_EQ(indication[19], 0x80 | kCardStation);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 3), "xyz");
    // The receiver's request may be back before the driver has written the result to the card, so
    // the status is polled instead of read once.
    EXPECT_TRUE(Soon([this] { return m_card->SendStatus() == 9; }));

    // A send whose interrupt got lost: the watchdog sees the command pending for a whole
    // period and handles it at its second tick.
    waiting = user.Provide(0x30, &indication, &buffer);
    m_card->Send(2, 0x30, 0x20, 13, {'l', 'o', 's', 't'}, false);
    LARGE_INTEGER now;
    now.QuadPart = 0;
    // With a limit of zero this only looks at the event. It shows that the message does not come
    // through without a clock step, so the delivery below is the watchdog's work and not that of a
    // late interrupt.
    EXPECT_NE(KeWaitForSingleObject(&waiting->done, Executive, KernelMode, FALSE, &now), STATUS_SUCCESS);
    ASSERT_TRUE(Watchdog(clock, [&] { return waiting->Done(); }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 4), "lost");

    // Card loss: the watchdog takes the station off the softbus; when the card is back and
    // asks to be started it gets its station number again and rejoins.
    m_card->Lose();
    // Both conditions are needed: swState is the driver's view of the loss, while the life list
    // proves that the softbus was told as well.
    ASSERT_TRUE(Watchdog(clock, [this] { return m_ext->swState == 3 && LifeOf(kCardStation) == 0x10; }));
    EXPECT_EQ(m_ext->hwOk, 0);
    const auto resets = []
    {
        int count = 0;
        for (const auto& entry : KhErrorLogEntries())
            count += entry.ErrorCode == EVT_PLC_RESET ? 1 : 0;
        return count;
    };
    // Two more ticks with the card still missing. A watchdog that logged on every tick would raise
    // the count above one.
    clock.Advance(50);
    clock.Advance(50);
    EXPECT_EQ(resets(), 1); // logged once per loss
    m_card->Recover();
    ASSERT_TRUE(Watchdog(clock, [this] { return m_ext->swState == 2 && LifeOf(kCardStation) == 0x30; }));
    // One start from SetUp and one after the loss; a third would mean that the driver started the
    // card twice for a single recovery.
    EXPECT_EQ(m_card->Starts(), 2);
    EXPECT_EQ(m_card->StationNumber(), kCardStation);

    // Sleep and resume: the PLC leaves the softbus before the device leaves full power and
    // joins again when it is back (the card asks to be started after its power-up).
    CRTL_SetPowerState(m_ext, 4);
    // Read without polling on purpose: the station has to be off the softbus by the time
    // CRTL_SetPowerState returns, since the device loses full power after that.
    EXPECT_EQ(LifeOf(kCardStation), 0x10);
    // The restart thread exists only between leaving and regaining full power: it is made on the
    // way down and must be gone again after the call with state 1.
    EXPECT_NE(m_ext->restartThread, nullptr);
    m_card->Recover();
    CRTL_SetPowerState(m_ext, 1);
    EXPECT_EQ(m_ext->restartThread, nullptr);
    ASSERT_TRUE(Soon([this] { return m_ext->swState == 2 && LifeOf(kCardStation) == 0x30; }));
    EXPECT_EQ(m_card->Starts(), 3);
}

// The system's sleep takes the device to D3 and the PLC off the softbus first; the working
// state brings the device to D0 and the PLC back; a query to leave full power is refused while
// the PLC runs.
TEST_F(SlotCard, SystemSleepTakesThePlcOffTheSoftbusAndWorkingBringsItBack)
{
    // The driver's own device object sits on top of the stack. Reported power states are kept per
    // device object, so they are asked for on this one and not on the bus's object.
    DEVICE_OBJECT* fdo = IoGetAttachedDevice(m_slotkPdo);
    EXPECT_EQ(KhSendPowerRequest(m_slotkPdo, IRP_MN_QUERY_POWER, SystemPowerState, PowerSystemSleeping3),
              STATUS_DEVICE_BUSY);
    EXPECT_EQ(KhSendPowerRequest(m_slotkPdo, IRP_MN_QUERY_POWER, DevicePowerState, PowerDeviceD3), STATUS_DEVICE_BUSY);
    EXPECT_EQ(KhSendPowerRequest(m_slotkPdo, IRP_MN_QUERY_POWER, SystemPowerState, PowerSystemWorking), STATUS_SUCCESS);
    // The refused queries above do not stop this set request. It is sent for the system only; the
    // driver derives the device's request from it, and the checks below find the device in D3 as
    // soon as the system request is back.
    EXPECT_EQ(KhSendPowerRequest(m_slotkPdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(KhReportedPowerState(fdo, DevicePowerState), static_cast<ULONG>(PowerDeviceD3));
    EXPECT_EQ(m_ext->devPower, PowerDeviceD3);
    EXPECT_EQ(LifeOf(kCardStation), 0x10);
    m_card->Recover();
    EXPECT_EQ(KhSendPowerRequest(m_slotkPdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(KhReportedPowerState(fdo, DevicePowerState), static_cast<ULONG>(PowerDeviceD0));
    // 1 is PowerDeviceD0, the same value that the extension starts with.
    EXPECT_EQ(m_ext->devPower, 1);
    EXPECT_EQ(m_ext->restartThread, nullptr);
    ASSERT_TRUE(Soon([this] { return m_ext->swState == 2 && LifeOf(kCardStation) == 0x30; }));
    // A device request that cannot be asked for fails its system request; the next one works.
    KhFailNextPowerRequests(1);
    // The system request depends on the device request made for it, so a failure to make that one
    // has to come back as the system request's status and must not leave the driver stuck, as the
    // following request shows.
    EXPECT_EQ(KhSendPowerRequest(m_slotkPdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking),
              STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(KhSendPowerRequest(m_slotkPdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_SUCCESS);
}

TEST_F(SlotCard, RegisterAndMemoryControlsAreCheckedAndNeedTheAdministrator)
{
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kCrtlInterfaceClass))
        link = candidate;
    std::u16string unit;
    ASSERT_TRUE(NT_SUCCESS(KhQueryDeviceInterfaceValue(link, "Unit", &unit)));
    EXPECT_EQ(unit, u"sbush1");
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, UserMode, &file), STATUS_SUCCESS);
    Bytes output(64, 0);
    ULONG returned = 0;
    // The record itself is well formed; the very same one succeeds in the table below under
    // administrator rights. So the refusal comes from the missing rights alone.
    EXPECT_EQ(Control(file, IOCTL_CRTL_READ_REG, Request(0, 0x1000, 16), &output, &returned), STATUS_ACCESS_DENIED);
    {
        KhAdministratorScope administrator;
        // The bounds follow the 0x80000-byte memory window. 0x7FFF0 + 0x20 = 0x80010 runs past its
        // end, and 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a check of the plain sum would
        // let it pass. 65 bytes exceed the 64-byte output buffer. SS refuses the value 4 and PSA
        // the value 2, while SS accepts 2.
        const struct
        {
            ULONG code;
            Bytes record;
            // Zero means that the control is sent without an output buffer at all, not with an
            // empty one.
            ULONG outputSize;
            NTSTATUS status;
        } cases[] = {
            {IOCTL_CRTL_READ_REG, Request(0, 0x1000, 16), 64, STATUS_SUCCESS},
            {IOCTL_CRTL_READ_REG, Request(0, 0x7FFF0, 0x20), 64, STATUS_INVALID_PARAMETER},
            {IOCTL_CRTL_READ_REG, Request(0, 0xFFFFFFF0u, 0x20), 64, STATUS_INVALID_PARAMETER}, // would wrap
            {IOCTL_CRTL_READ_REG, Request(0, 0, 65), 64, STATUS_INVALID_PARAMETER},
            {IOCTL_CRTL_READ_REG, Request(7, 0, 4), 64, STATUS_INVALID_PARAMETER},
            {IOCTL_CRTL_WRITE_REG, Request(0, 0x78000, 4, {1, 2, 3, 4}), 0, STATUS_SUCCESS},
            {IOCTL_CRTL_WRITE_REG, Request(0, 0xFFFFFFFEu, 4, {1, 2, 3, 4}), 0, STATUS_INVALID_PARAMETER},
            {IOCTL_CRTL_WRITE_REG, Request(0, 0x78000, 8, {1, 2, 3, 4}), 0, STATUS_INVALID_PARAMETER}, // short input
            {IOCTL_CRTL_WRITE_REG, Request(2, 0, 1, {4}), 0, STATUS_INVALID_PARAMETER},
            {IOCTL_CRTL_WRITE_REG, Request(3, 0, 1, {2}), 0, STATUS_INVALID_PARAMETER},
            {IOCTL_CRTL_WRITE_REG, Request(2, 0, 1, {2}), 0, STATUS_SUCCESS},
            {0x9C406488, Request(0, 0, 0), 0, STATUS_NOT_IMPLEMENTED},
        };
        for (const auto& c : cases)
        {
            Bytes out(c.outputSize, 0);
            EXPECT_EQ(Control(file, c.code, c.record, c.outputSize != 0 ? &out : nullptr, &returned), c.status)
                << std::hex << c.code << " " << c.record[0];
        }
        // Reads back what the table's successful write stored at 0x78000, so this relies on the
        // table having run first. The refused writes to the same offset must have left nothing
        // behind. The next check looks at the card's memory directly, so that a read and a write
        // sharing the same wrong offset cannot hide each other.
        ASSERT_EQ(Control(file, IOCTL_CRTL_READ_REG, Request(0, 0x78000, 4), &output, &returned), STATUS_SUCCESS);
        EXPECT_EQ(returned, 4u);
        EXPECT_EQ(Bytes(output.begin(), output.begin() + 4), (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(Bytes(m_card->Memory() + 0x78000, m_card->Memory() + 0x78004), (Bytes{1, 2, 3, 4}));

        // The FUM record: 12 bytes, the value first, then the eight bytes.
        EXPECT_EQ(Control(file, IOCTL_CRTL_WRITE_FUM, Bytes(11, 1), nullptr, &returned), STATUS_INVALID_PARAMETER);
        Bytes fum = {1, 2, 3, 4, 5, 6, 7, 8, 0x78, 0x56, 0x34, 0x12};
        EXPECT_EQ(Control(file, IOCTL_CRTL_WRITE_FUM, fum, nullptr, &returned), STATUS_SUCCESS);
        // Whatever order the driver writes in, the 12 bytes end up at offset 0x40 in the order of
        // the record.
        EXPECT_EQ(Bytes(m_card->Memory() + 0x40, m_card->Memory() + 0x4C), fum);
        int writing = 0;
        int shortFum = 0;
        for (const auto& entry : KhErrorLogEntries())
        {
            writing += entry.ErrorCode == EVT_FUM_WRITING ? 1 : 0;
            shortFum += entry.ErrorCode == EVT_FUM_SHORT ? 1 : 0;
        }
        // Two for one successful write: the short record of 11 bytes also logs the start of
        // writing, and only then its own EVT_FUM_SHORT.
        EXPECT_EQ(writing, 2);
        EXPECT_EQ(shortFum, 1);

        // One mapping per handle.
        Bytes address(4, 0);
        // The mapping's address comes back as a 32-bit word. It must point at the card's user
        // area, 0x4000 bytes from offset 0x78000, and not at a copy.
        ASSERT_EQ(Control(file, IOCTL_CRTL_MAP_MEMORY, {}, &address, &returned), STATUS_SUCCESS);
        ULONG mapped = 0;
        std::memcpy(&mapped, address.data(), 4);
        EXPECT_EQ(LowMemoryArena::Pointer(mapped, 0x4000), m_card->Memory() + 0x78000);
        // The handle already holds a mapping, so a second one is refused until the first is
        // undone. An unmap without a mapping is refused as well.
        EXPECT_EQ(Control(file, IOCTL_CRTL_MAP_MEMORY, {}, &address, &returned), STATUS_UNSUCCESSFUL);
        EXPECT_EQ(Control(file, IOCTL_CRTL_UNMAP_MEMORY, {}, nullptr, &returned), STATUS_SUCCESS);
        EXPECT_EQ(Control(file, IOCTL_CRTL_UNMAP_MEMORY, {}, nullptr, &returned), STATUS_UNSUCCESSFUL);
    }
    KhCloseFile(file);
}

TEST_F(SlotCard, ADeviceThatIsNotStartedRefusesRequests)
{
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kCrtlInterfaceClass))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, UserMode, &file), STATUS_SUCCESS);
    // Sets the state by hand, so only the check in front of the device controls is tested, without
    // the work of a real stop. The full plug-and-play sequence has its own test below.
    m_ext->pnpState = 2; // a query-stop is pending
    KhAdministratorScope administrator;
    Bytes output(8, 0);
    ULONG returned = 0;
    EXPECT_EQ(Control(file, IOCTL_CRTL_READ_REG, Request(1, 0, 4), &output, &returned), slotk::STATUS_DEVICE_NOT_READY);
    m_ext->pnpState = 5;
    EXPECT_EQ(Control(file, IOCTL_CRTL_READ_REG, Request(1, 0, 4), &output, &returned), STATUS_SUCCESS);
    ULONG status = 0;
    std::memcpy(&status, output.data(), 4);
    // 0x30000000 ^ 0x01010000 = 0x31010000: in this build the status word is handed out with two
    // bits inverted against what the card holds.
    EXPECT_EQ(status, (0x30000000u ^ 0x01010000u)); // ready, no interrupt; bits 16 and 24 flipped
    KhCloseFile(file);
}

// A plug-and-play request to the top of a device's stack.
NTSTATUS Pnp(DEVICE_OBJECT* pdo, UCHAR minor)
{
    // The request enters at the top of the stack, as one from the plug-and-play manager would, so
    // the slot driver sees it before the bus does.
    DEVICE_OBJECT* top = IoGetAttachedDevice(pdo);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    // The request was built as a device control with code 0 because that builder supplies the
    // event and status handling. Overwriting the major and minor function in the next stack
    // location turns it into a plug-and-play request before it is sent.
    next->MajorFunction = IRP_MJ_PNP;
    next->MinorFunction = minor;
    if (IoCallDriver(top, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return status.Status;
}

// A device-relations query is traced by the relation it asks for.
TEST_F(SlotCard, ADeviceRelationsQueryIsTracedByItsRelation)
{
    // The hook may be called from the driver's own threads while the test adds to or reads the
    // text, so access to the string goes through this lock.
    std::mutex lock;
    std::string lines;
    // The trace level is shared by the whole process, so it is saved here and put back, or later
    // tests would run with full tracing.
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
        });
    for (ULONG relation : {BusRelations, PowerRelations})
    {
        DEVICE_OBJECT* top = IoGetAttachedDevice(m_slotkPdo);
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
        IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_PNP;
        next->MinorFunction = IRP_MN_QUERY_DEVICE_RELATIONS;
        next->Parameters.QueryDeviceRelations.Type = relation;
        if (IoCallDriver(top, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    }
    // The hook refers to the local string and lock, so it has to be taken out before they go out
    // of scope.
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    EXPECT_NE(lines.find("CRTL_DispatchPnp:QUERY_DEVICE_RELATION: BusRelations"), std::string::npos) << lines;
    EXPECT_NE(lines.find("CRTL_DispatchPnp:QUERY_DEVICE_RELATION: PowerRelations"), std::string::npos) << lines;
}

// Walks through query-stop, stop and start. Controls are refused from the query on, not just from
// the stop. After the start the registers answer at once, but the PLC joins the softbus only when
// the card asks to be started, which Recover brings about.
TEST_F(SlotCard, AStoppedDeviceRefusesRequestsUntilItStartsAgain)
{
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kCrtlInterfaceClass))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    KhAdministratorScope administrator;
    Bytes output(8, 0);
    ULONG returned = 0;
    ASSERT_EQ(Pnp(m_slotkPdo, 0x05), STATUS_SUCCESS); // query stop
    EXPECT_EQ(Control(file, IOCTL_CRTL_READ_REG, Request(1, 0, 4), &output, &returned), slotk::STATUS_DEVICE_NOT_READY);
    ASSERT_EQ(Pnp(m_slotkPdo, IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(LifeOf(kCardStation), 0x10); // the card's station left the softbus
    // A stop must also end the worker threads; one still running could touch the card's memory
    // while the device has no resources.
    EXPECT_EQ(m_ext->threadsRunning, 0);
    EXPECT_EQ(Control(file, IOCTL_CRTL_READ_REG, Request(1, 0, 4), &output, &returned), slotk::STATUS_DEVICE_NOT_READY);
    ASSERT_EQ(Pnp(m_slotkPdo, IRP_MN_START_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(Control(file, IOCTL_CRTL_READ_REG, Request(1, 0, 4), &output, &returned), STATUS_SUCCESS);
    m_card->Recover(); // the restarted card asks to be started
    ASSERT_TRUE(Soon([this] { return m_ext->swState == 2 && LifeOf(kCardStation) == 0x30; }));
    KhCloseFile(file);
}

// An event-log entry of the driver with its code: its unique value and final status, or
// nothing.
std::optional<std::pair<ULONG, NTSTATUS>> Logged(NTSTATUS code)
{
    // Returns the first entry with the code, so the log has to be cleared before the step under
    // test. The entry's data begins with the unique value in bytes 0 to 3 and the final status in
    // bytes 4 to 7; an entry with fewer than eight bytes cannot hold both and is passed over.
    for (const auto& entry : KhErrorLogEntries())
    {
        if (entry.ErrorCode != code || entry.data.size() < 8)
            continue;
        ULONG unique = 0;
        NTSTATUS status = 0;
        std::memcpy(&unique, entry.data.data(), 4);
        std::memcpy(&status, entry.data.data() + 4, 4);
        return std::make_pair(unique, status);
    }
    return std::nullopt;
}

// The fixture with every trace line of the drivers collected from before the card starts.
class SlotCardTraced : public SlotCard
{
protected:
    void SetUp() override
    {
        m_level = trc_level();
        trc_set_level(TRC_LAYER2 | 0xFF);
        // Each driver reads its trace level when it loads.
        for (const char* service : {"sbusk", "slotk32"})
            KhRegSetString(std::string("\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\") + service +
                               "\\TrcParams",
                           "Level", u"0x200000FF");
        // Installed before the base SetUp, as lines from loading the drivers and starting the card
        // are among those the test looks for.
        m_previous = ZelSetDebugOutputHook(
            [this](const char* line)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_lines += line;
                // Line ends are added here, which keeps neighbouring trace lines apart in the
                // collected text.
                m_lines += '\n';
            });
        SlotCard::SetUp();
    }
    // The base TearDown comes first, so the hook still collects while the devices go. The hook
    // holds a pointer to this fixture and must be out before the object is destroyed.
    void TearDown() override
    {
        SlotCard::TearDown();
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    // Takes the lock, so it can be polled through Soon while the driver's threads go on tracing.
    bool Has(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines.find(text) != std::string::npos;
    }
    std::string Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

    std::mutex m_lock;
    std::string m_lines;
    ULONG m_level = 0;
    ZelDebugOutputHook m_previous = nullptr;
};

// The card's start, its interrupt path and its timer trace each step, the interrupt and timer
// functions under their own tag; the register writes name what they write; a signal to the
// card names the station; the interrupt thread says when it ends.
TEST_F(SlotCardTraced, TheCardsStartInterruptsTimerAndRegisterWritesAreTraced)
{
    {
        // The stepped clock exists only within this block, long enough to force a watchdog tick;
        // the rest of the test needs no stepping.
        KhManualClock clock;
        ASSERT_TRUE(Watchdog(clock, [&] { return Has("DpcThreadTimer:Timeout handled"); }));
    }
    SoftUser user;
    ASSERT_TRUE(user.Open(u"A"));
    std::unique_ptr<SoftUser::Held> sent;
    user.SendData(kCardStation, 0x20, {0x01}, &sent);
    ASSERT_TRUE(sent->Wait());
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kCrtlInterfaceClass))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    {
        KhAdministratorScope administrator;
        ULONG returned = 0;
        // One write for each register line expected below: type 2 gives "writing SS", type 3
        // "writing PSA" and type 5 "writing STROBE_BFRES".
        EXPECT_EQ(Control(file, IOCTL_CRTL_WRITE_REG, Request(2, 0, 1, {2}), nullptr, &returned), STATUS_SUCCESS);
        EXPECT_EQ(Control(file, IOCTL_CRTL_WRITE_REG, Request(3, 0, 1, {1}), nullptr, &returned), STATUS_SUCCESS);
        EXPECT_EQ(Control(file, IOCTL_CRTL_WRITE_REG, Request(5, 0, 0), nullptr, &returned), STATUS_SUCCESS);
    }
    KhCloseFile(file);
    ASSERT_TRUE(Soon([&] { return Has("DpcThreadIsr:pci_eoi is coming"); }));
    // The device is removed within the test because the interrupt thread traces its end only then.
    // The pointer is cleared so that TearDown does not remove it a second time, and the lines are
    // copied only after the removal.
    KhRemoveDevice(m_slotkPdo);
    m_slotkPdo = nullptr;
    const std::string lines = Lines();
    const std::string crtwin = "**CRTWIN/";
    // The numbers in these lines come from the fixture: int_nr=11 is the interrupt given to the
    // simulated card, and the 9 is the card's station.
    for (const std::string& line :
         {crtwin + "timer_init:Init TimerInfo", crtwin + "init_handler:int_nr=11",
          crtwin + "init_handler:Connect Interrupt", crtwin + "init_handler:****** Success ******",
          crtwin + "DpcThreadIsr:Interrupt DpcThread()", crtwin + "DpcThreadIsr:pci_eoi is coming",
          crtwin + "TimerDpc:Request Timer Dpc scheduled", crtwin + "DpcThreadTimer:Timeout handled",
          crtwin + "DpcThreadIsr: - - - kill myself - - -", std::string("PLC/plc_set_vmdid:Local VMDID = 9"),
          std::string("PLC/plc_signal:vmdid    9"), std::string("PLC/plc_write_reg:writing SS"),
          std::string("PLC/plc_write_reg:writing PSA"), std::string("PLC/plc_write_reg:writing STROBE_BFRES"),
          std::string("PLC/plc_watchdog:DEV_EXT Id = 0, VmdId = 9 ")})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines.substr(0, 8000);
    // The interrupt connection comes before the interrupt thread's first work.
    EXPECT_LT(lines.find("init_handler:Connect Interrupt"), lines.find("DpcThreadIsr:pci_eoi is coming"));
}

TEST(SlotAdapters, CardsKeepTheirEntriesAndObsoleteEntriesAreReused)
{
    zeltest::ScopedRegistry registry;
    // The adapter table has four entries. This test fills them step by step: the card at 2/5 keeps
    // entry 0, entry 1 turns obsolete, the next two cards take entries 2 and 3, then entry 1 is
    // used again, and the last request finds no room.
    KhAddPciFunction(2, 5, 0x6D2E, 0x4009);
    KhAddPciFunction(2, 6, 0x6D2E, 0x4009);
    KhAddPciFunction(2, 7, 0x1234, 0x4009); // another maker's card now sits there
    KhAddPciFunction(2, 8, 0x6D2E, 0x4009);
    KhAddPciFunction(2, 9, 0x6D2E, 0x4009);
    AdapterKey("sbush1", 3, 5, 2, 9, 0x403B);
    // This entry claims to be in use at bus 2, device 7, but the function there has the vendor
    // 0x1234 and not kCardVendor, so the entry no longer belongs to a card.
    AdapterKey("sbush2", 1, 7, 2, 11, 0x403B);
    // The table is kept by the driver between tests, so it is reset after the keys are written and
    // before the first lookup.
    CRTL_ResetAdapters();
    AdapterEntry* entry = nullptr;
    EXPECT_EQ(CRTL_GetAdapIndex(2, 5, 0x403C, &entry),
              0); // same slot: same entry, new subsystem written
    EXPECT_EQ(entry->vmdid, 9);
    ULONG stored = 0;
    ASSERT_TRUE(NT_SUCCESS(KhRegQueryDword(std::string(kServicesRoot) + "sbush1", "subsystemid", &stored)));
    EXPECT_EQ(stored, 0x403Cu);
    std::u16string ndi;
    EXPECT_TRUE(NT_SUCCESS(KhRegQueryString(std::string(kServicesRoot) + "sbush1\\Ndi", "DeviceID", &ndi)));
    EXPECT_EQ(CRTL_AdapterTable()[1].state, 2); // obsolete
    // Each card added takes its entry into use, as adding the device does.
    EXPECT_EQ(CRTL_GetAdapIndex(2, 6, 0x403B, &entry), 2); // a free entry first
    CRTL_SetAdapState(entry, 1);
    EXPECT_EQ(CRTL_GetAdapIndex(2, 8, 0x403B, &entry), 3);
    CRTL_SetAdapState(entry, 1);
    EXPECT_EQ(CRTL_GetAdapIndex(2, 9, 0x403B, &entry), 1); // then the obsolete one, without station
    // The obsolete entry had station 11. It must not pass to the new card, which would then join
    // the softbus under the number of a card that is gone.
    EXPECT_EQ(entry->vmdid, -1);
    CRTL_SetAdapState(entry, 1);
    EXPECT_EQ(CRTL_GetAdapIndex(2, 10, 0x403B, &entry), -1); // four cards: no room
    // A fifth card's device is refused, and logged on the driver.
    KhClearErrorLog();
    // The four functions added above are still present here, so none of their entries becomes
    // obsolete and the table stays full for this card.
    CSlotCardSim fifth(0xE0200000ull, 13);
    fifth.Plug(2, 10);
    DRIVER_OBJECT* slotk = KhLoadDriver(u"slotk32", &Slotk32DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    EXPECT_EQ(KhAddAndStartDevice(slotk, &pdo), slotk::STATUS_DEVICE_CONFIGURATION_ERROR);
    const auto logged = Logged(EVT_TOO_MANY_CARDS);
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->first, 12u);
    EXPECT_EQ(logged->second, slotk::STATUS_DEVICE_CONFIGURATION_ERROR);
    if (pdo != nullptr)
        KhRemoveDevice(pdo);
    KhUnloadDriver(slotk);
    for (ULONG device : {5u, 6u, 7u, 8u, 9u})
        KhRemovePciFunction(2, device);
}

// The PLC cannot join the softbus: its station number is 126 or above, or another station
// has it (an open soft device); or the card's interrupt cannot be connected. Each is logged
// with its unique value and status.
TEST(SlotEvents, EachProblemOfTheCardsStartIsLogged)
{
    // Station 130 is above the permitted numbers. Station 2 is valid but already held by the soft
    // device. The interrupt case uses a good station, so that its failure has only one possible
    // cause.
    const struct
    {
        LONG station;
        int failedInterrupts;
        bool softUser; // the soft device with station 2 is open
        NTSTATUS code;
        ULONG unique;
    } cases[] = {
        {130, 0, false, EVT_VMDID_INVALID, 2},
        {kCardStation, 1, false, EVT_NO_INTERRUPT, 6},
        {2, 0, true, EVT_VMDID_IN_USE, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<ULONG>(c.code));
        zeltest::ScopedRegistry registry;
        KhClearErrorLog();
        KhRegSetDword(std::string(kServicesRoot) + "sbus#01", "vmdid", 2);
        KhRegSetString(std::string(kLogDevicesPath) + "\\A", "Unit", u"sbus#01");
        AdapterKey("sbush1", 3, kPciDevice, kPciBus, c.station, 0x403B);
        DRIVER_OBJECT* sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        DEVICE_OBJECT* sbuskPdo = nullptr;
        ASSERT_EQ(KhAddAndStartDevice(sbusk, &sbuskPdo), STATUS_SUCCESS);
        CSlotCardSim card(0xE0000000ull, 11);
        card.Plug(kPciBus, kPciDevice);
        std::unique_ptr<SoftUser> user;
        // The soft device is opened before the slot driver loads, so that station 2 is already
        // taken when the card tries to join.
        if (c.softUser)
        {
            user = std::make_unique<SoftUser>();
            ASSERT_TRUE(user->Open(u"A"));
        }
        DRIVER_OBJECT* slotk = KhLoadDriver(u"slotk32", &Slotk32DriverEntry);
        DEVICE_OBJECT* pdo = nullptr;
        // With a count of zero nothing is made to fail, so the call can stand in the common path
        // of the cases.
        KhFailNextInterruptConnections(c.failedInterrupts);
        // The start itself still succeeds in each case. The problem shows only in the log,
        // possibly after this call has returned, which is why the entry is polled for next.
        ASSERT_EQ(KhAddAndStartDevice(slotk, &pdo), STATUS_SUCCESS);
        EXPECT_TRUE(Soon([&] { return Logged(c.code).has_value(); }));
        const auto logged = Logged(c.code);
        if (logged)
        {
            EXPECT_EQ(logged->first, c.unique);
            // The status of a failed interrupt connection comes from the kernel call, so only its
            // being a failure is checked; the station problems carry the driver's own fixed
            // status.
            if (c.code == EVT_NO_INTERRUPT)
                EXPECT_FALSE(NT_SUCCESS(logged->second));
            else
                EXPECT_EQ(logged->second, slotk::STATUS_DEVICE_CONFIGURATION_ERROR);
        }
        CRTL_EXT* ext = CRTL_Context(0);
        ASSERT_NE(ext, nullptr);
        // The flag belongs to station number problems alone, so a missing interrupt must leave it
        // at zero.
        EXPECT_EQ(ext->stationProblemReported, c.code == EVT_NO_INTERRUPT ? 0 : 1);
        KhRemoveDevice(pdo);
        user.reset();
        KhUnloadDriver(slotk);
        KhRemoveDevice(sbuskPdo);
        KhUnloadDriver(sbusk);
    }
}

// Every code the driver logs has its English message, ending in a line end, and the messages
// differ; a code it does not log has none.
TEST(SlotEvents, EveryLoggedCodeHasItsMessage)
{
    // A set drops duplicates, so its final size of 14 for 14 codes proves that no two codes share
    // a message.
    std::set<std::string> texts;
    for (NTSTATUS code : {EVT_SOFTBUS_VERSION, EVT_VMDID_INVALID, EVT_VMDID_IN_USE, EVT_FUM_WRITING, EVT_FUM_SHORT,
                          EVT_NO_INTERRUPT, EVT_PLC_RESET, EVT_TOO_MANY_CARDS, EVT_NO_MDL, EVT_NO_DEVICE, EVT_NO_LINK,
                          EVT_NO_THREAD, EVT_SOFTBUS_CONNECTED, EVT_VMDID_OK})
    {
        const char* text = CRPL_EventText(code);
        ASSERT_NE(text, nullptr) << std::hex << code;
        const std::string message = text;
        EXPECT_GE(message.size(), 4u);
        EXPECT_EQ(message.substr(message.size() - 2), "\r\n") << message;
        EXPECT_NE(message.find("Device %"), std::string::npos) << message;
        texts.insert(message);
    }
    EXPECT_EQ(texts.size(), 14u);
    EXPECT_STREQ(CRPL_EventText(EVT_PLC_RESET), "Device %1 PLC Reset!.\r\n");
    EXPECT_STREQ(CRPL_EventText(EVT_NO_LINK), "Device %1: Couldt not create link %2.\r\n");
    // The number right after the last code of the table, which shows that an unlisted code yields
    // null and not a neighbouring text.
    EXPECT_EQ(CRPL_EventText(static_cast<NTSTATUS>(0xC022040Eu)), nullptr);
}

// A worker thread of the card that cannot be made fails the device's start: the timer
// thread's and the interrupt thread's failures are logged with their own unique values and
// traced.
TEST(SlotEvents, AWorkerThreadThatCannotBeMadeFailsTheStart)
{
    const struct
    {
        // The driver makes the timer thread before the interrupt thread, so skipping none hits the
        // first and skipping one hits the second.
        int skip; // thread creations that succeed first
        ULONG unique;
        const char* line;
    } cases[] = {
        {0, 10, "PLC/DpcThreadStart:!!!! COULD NOT START Timer-THREAD !!!!"},
        {1, 11, "PLC/DpcThreadStart:!!!! COULD NOT START Isr-THREAD !!!!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unique);
        zeltest::ScopedRegistry registry;
        KhClearErrorLog();
        KhRegSetDword(std::string(kServicesRoot) + "sbus#01", "vmdid", 2);
        AdapterKey("sbush1", 3, kPciDevice, kPciBus, kCardStation, 0x403B);
        DRIVER_OBJECT* sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        DEVICE_OBJECT* sbuskPdo = nullptr;
        ASSERT_EQ(KhAddAndStartDevice(sbusk, &sbuskPdo), STATUS_SUCCESS);
        CSlotCardSim card(0xE0000000ull, 11);
        card.Plug(kPciBus, kPciDevice);
        DRIVER_OBJECT* slotk = KhLoadDriver(u"slotk32", &Slotk32DriverEntry);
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
        DEVICE_OBJECT* pdo = nullptr;
        // Armed only after the softbus has started, so that the softbus's own thread creations are
        // neither counted nor made to fail.
        KhFailSystemThreads(c.skip, 1);
        EXPECT_NE(KhAddAndStartDevice(slotk, &pdo), STATUS_SUCCESS);
        // Switched off again at once, so that nothing left of it can hit the removal or the next
        // round.
        KhFailSystemThreads(0, 0);
        ZelSetDebugOutputHook(previous);
        trc_set_level(level);
        const auto logged = Logged(EVT_NO_THREAD);
        ASSERT_TRUE(logged.has_value());
        EXPECT_EQ(logged->first, c.unique);
        EXPECT_FALSE(NT_SUCCESS(logged->second));
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines.substr(0, 6000);
        // A failed start may or may not have left a device behind, so both outcomes are handled.
        if (pdo != nullptr)
            KhRemoveDevice(pdo);
        KhUnloadDriver(slotk);
        KhRemoveDevice(sbuskPdo);
        KhUnloadDriver(sbusk);
    }
}

// The search for the softbus among the interfaces of its class traces each step: an empty
// list, a link without a unit, a link of another unit, and the softbus's own link.
TEST(SlotSoftbus, TheSearchForTheSoftbusTracesEachStep)
{
    zeltest::ScopedRegistry registry;
    std::mutex lock;
    std::string text;
    DRIVER_OBJECT* slotk = KhLoadDriver(u"slotk32", &Slotk32DriverEntry);
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            text += line;
        });
    // Empties the text while returning it, so each step below is checked against its own lines
    // only. That matters most for the step that expects certain lines to be absent.
    const auto taken = [&]
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::exchange(text, std::string());
    };
    // An extension without any device is enough here, as the search only needs somewhere to keep
    // its state.
    CRTL_EXT ext;
    EXPECT_EQ(CRTL_GetSoftbusPointer(&ext), nullptr);
    std::string lines = taken();
    EXPECT_NE(lines.find("CRTL_GetSoftbusPointer:Symbolic Link List empty!"), std::string::npos) << lines;

    // Registers an enabled link in the softbus's class without a "Unit" value. The search must
    // report the failed read, c0000034 being the status for a name that was not found, and come
    // back empty.
    DEVICE_OBJECT stranger{};
    std::u16string link;
    ASSERT_EQ(IoRegisterDeviceInterface(&stranger, kSoftbusInterfaceClass, &link), STATUS_SUCCESS);
    ASSERT_EQ(IoSetDeviceInterfaceState(link, TRUE), STATUS_SUCCESS);
    EXPECT_EQ(CRTL_GetSoftbusPointer(&ext), nullptr);
    lines = taken();
    EXPECT_NE(lines.find("CRTL_GetSoftbusPointer:Symbolic Link List not empty!"), std::string::npos) << lines;
    EXPECT_NE(lines.find("CRTL_GetSoftbusPointer:could not read registry, Status = c0000034 "), std::string::npos)
        << lines;

    // Now the unit can be read but belongs to something else. The link is passed over quietly, so
    // neither the read error nor the found line may appear.
    KhSetDeviceInterfaceValue(link, "Unit", u"xbus");
    EXPECT_EQ(CRTL_GetSoftbusPointer(&ext), nullptr);
    lines = taken();
    EXPECT_EQ(lines.find("found Symbolic Link!"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("could not read registry"), std::string::npos) << lines;

    DRIVER_OBJECT* sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
    DEVICE_OBJECT* sbuskPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(sbusk, &sbuskPdo), STATUS_SUCCESS);
    trc_set_level(TRC_LAYER2 | 0xFF); // the driver's start read its own level
    taken();
    // The stranger's link is still enabled at this point, so the search has to get past it to
    // reach the softbus.
    EXPECT_NE(CRTL_GetSoftbusPointer(&ext), nullptr);
    lines = taken();
    EXPECT_NE(lines.find("CRTL_GetSoftbusPointer:found Symbolic Link!"), std::string::npos) << lines;

    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    // The link stands for a device object on this stack frame, so it is disabled before the object
    // goes out of scope.
    IoSetDeviceInterfaceState(link, FALSE);
    KhRemoveDevice(sbuskPdo);
    KhUnloadDriver(sbusk);
    KhUnloadDriver(slotk);
}

// A softbus that refuses to give its entry point is logged once as a version problem; the
// softbus found again afterwards is logged as connected.
NTSTATUS RefusingSoftbus(DEVICE_OBJECT*, IRP* irp)
{
    // Only device controls are refused. Opening and closing succeed, so the search gets as far as
    // asking for the entry point and fails there, and not earlier at the open.
    const bool control = IoGetCurrentIrpStackLocation(irp)->MajorFunction == IRP_MJ_DEVICE_CONTROL;
    irp->IoStatus.Status = control ? STATUS_NOT_IMPLEMENTED : STATUS_SUCCESS;
    irp->IoStatus.Information = 0;
    // The status is copied before IoCompleteRequest, because the request may already be freed when
    // that call returns.
    const NTSTATUS status = irp->IoStatus.Status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

TEST(SlotSoftbus, AVersionProblemIsLoggedOnceAndTheConnectionAfterIt)
{
    zeltest::ScopedRegistry registry;
    KhClearErrorLog();
    DRIVER_OBJECT* slotk = KhLoadDriver(u"slotk32", &Slotk32DriverEntry);
    DRIVER_OBJECT refusing;
    std::fill(std::begin(refusing.MajorFunction), std::end(refusing.MajorFunction), &RefusingSoftbus);
    DEVICE_OBJECT stranger{};
    stranger.DriverObject = &refusing;
    std::u16string link;
    ASSERT_EQ(IoRegisterDeviceInterface(&stranger, kSoftbusInterfaceClass, &link), STATUS_SUCCESS);
    // This unit name makes the search accept the link as the softbus; with another name it would
    // be passed over, as in the test before, and no request would reach RefusingSoftbus.
    ASSERT_EQ(KhSetDeviceInterfaceValue(link, "Unit", u"SBUS"), STATUS_SUCCESS);
    ASSERT_EQ(IoSetDeviceInterfaceState(link, TRUE), STATUS_SUCCESS);
    CRTL_EXT ext;
    // Both calls use the same extension, whose softbusProblemReported remembers the first report.
    // A second entry would mean that each retry fills the log.
    EXPECT_EQ(CRTL_GetSoftbusPointer(&ext), nullptr);
    EXPECT_EQ(CRTL_GetSoftbusPointer(&ext), nullptr);
    int problems = 0;
    for (const auto& entry : KhErrorLogEntries())
        problems += entry.ErrorCode == EVT_SOFTBUS_VERSION ? 1 : 0;
    EXPECT_EQ(problems, 1);
    auto logged = Logged(EVT_SOFTBUS_VERSION);
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->first, 1u);
    EXPECT_EQ(logged->second, slotk::STATUS_DEVICE_CONFIGURATION_ERROR);
    EXPECT_FALSE(Logged(EVT_SOFTBUS_CONNECTED).has_value());
    // Takes the refusing device out of the class, so that the next search meets only the real
    // softbus.
    IoSetDeviceInterfaceState(link, FALSE);

    DRIVER_OBJECT* sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
    DEVICE_OBJECT* sbuskPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(sbusk, &sbuskPdo), STATUS_SUCCESS);
    EXPECT_NE(CRTL_GetSoftbusPointer(&ext), nullptr);
    logged = Logged(EVT_SOFTBUS_CONNECTED);
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->first, 14u);
    EXPECT_EQ(logged->second, 0);
    // The good connection clears the flag.
    EXPECT_EQ(ext.softbusProblemReported, 0);
    KhRemoveDevice(sbuskPdo);
    KhUnloadDriver(sbusk);
    KhUnloadDriver(slotk);
}

TEST(SlotBuilds, SubsystemIdsNamedDevicesAndTheSecondGenerationsControlWord)
{
    zeltest::ScopedRegistry registry;
    // Of the eight characters after SUBSYS_ the first four are the result: "403B6D2E" gives
    // 0x403B, in either letter case. Which ids fit depends on the loaded build: 0x4008 is accepted
    // by slotkx, while 0x403B is not. Hence each round loads the driver of its case before asking.
    const struct
    {
        PDRIVER_INITIALIZE entry;
        const char16_t* hardwareId;
        ULONG subsystem;
    } cases[] = {
        {&Slotk32DriverEntry, u"PCI\\VEN_6D2E&DEV_4009&SUBSYS_403B6D2E", 0x403B},
        {&Slotk32DriverEntry, u"pci\\ven_6d2e&dev_4009&subsys_403c6d2e", 0x403C},
        {&Slotk32DriverEntry, u"PCI\\VEN_6D2E&DEV_4009&SUBSYS_40066D2E", 0},
        {&Slotk32DriverEntry, u"PCI\\VEN_6D2E&DEV_4009", 0},
        {&SlotkxDriverEntry, u"PCI\\VEN_6D2E&DEV_4009&SUBSYS_40086D2E", 0x4008},
        {&SlotkxDriverEntry, u"PCI\\VEN_6D2E&DEV_4009&SUBSYS_403B6D2E", 0},
    };
    for (const auto& c : cases)
    {
        DRIVER_OBJECT* driver = KhLoadDriver(u"slotk", c.entry);
        EXPECT_EQ(CRTL_SubsystemIdOf(c.hardwareId), c.subsystem);
        KhUnloadDriver(driver);
    }

    // The second generation: SS 2 then PSA 1 leave bits 5 and 8 set, bit 2 clear, the rest of
    // the shadow as it was.
    DRIVER_OBJECT* driver = KhLoadDriver(u"slotkx", &SlotkxDriverEntry);
    // No device is needed: the register window and the bridge window are plain arrays here, so
    // every write of the driver can be read back from them.
    auto ext = std::make_unique<CRTL_EXT>();
    BYTE registers[32] = {};
    BYTE bridge[128] = {};
    ext->registers = registers;
    ext->bridge = bridge;
    ext->controlShadow = 0x002E5C96;
    // The layout that Request builds, written out: type 2, offset 0, length 1, then the value 2 as
    // the thirteenth byte. The second write changes only the type and the value.
    BYTE record[13] = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2};
    EXPECT_EQ(plc_write_reg(ext.get(), record, 13), 0u);
    record[0] = 3;
    record[12] = 1;
    EXPECT_EQ(plc_write_reg(ext.get(), record, 13), 0u);
    // Traced from 0x002E5C96: clearing 0x24 turns the low byte 0x96 into 0x92, setting 0x20 makes
    // it 0xB2, and setting 0x100 makes the byte above it 0x5D, so 0x002E5DB2 is expected.
    const ULONG expected = (0x002E5C96u & ~0x24u & ~0x100u) | 0x20u | 0x100u;
    EXPECT_EQ(ext->controlShadow, expected);
    ULONG written = 0;
    // The word in the bridge window at offset 0x50 must equal the shadow. Later changes are built
    // on the shadow, so a difference between the two would carry stale bits to the card.
    std::memcpy(&written, bridge + 0x50, 4);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(registers[0x04], 0xC3); // the PSA strobe
    KhUnloadDriver(driver);
}

// The second card generation in the slotkx build: its named device, its control word behind
// the SS and PSA requests, and its user area.
TEST(SlotBuilds, TheSecondGenerationsCardIsServedThroughItsControlWord)
{
    zeltest::ScopedRegistry registry;
    AdapterKey("sbush1", 3, 6, 3, 9, 0x4008);
    CSlotCardSim card(0xC0000000ull, 13, 0x4008);
    card.Plug(3, 6);
    DRIVER_OBJECT* driver = KhLoadDriver(u"slotkx", &SlotkxDriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(driver, &pdo), STATUS_SUCCESS);
    FILE_OBJECT* file = nullptr;
    // This build has no device interface, so the device is opened by its link name.
    ASSERT_EQ(KhOpenDeviceName(u"\\DosDevices\\sbush1", UserMode, &file), STATUS_SUCCESS);
    {
        KhAdministratorScope administrator;
        ULONG returned = 0;
        Bytes ss = Request(2, 0, 1, {2});
        Bytes psa = Request(3, 0, 1, {1});
        EXPECT_EQ(KhDeviceIoControl(file, IOCTL_CRTL_WRITE_REG, ss.data(), 13, nullptr, 0, &returned), STATUS_SUCCESS);
        EXPECT_EQ(KhDeviceIoControl(file, IOCTL_CRTL_WRITE_REG, psa.data(), 13, nullptr, 0, &returned), STATUS_SUCCESS);
        // The same two writes as in the test before, now through the device controls. The result
        // also shows that the start leaves the control word at 0x002E5C96, since the other bits
        // must come from there.
        EXPECT_EQ(card.ControlWord(), (0x002E5C96u & ~0x24u & ~0x100u) | 0x20u | 0x100u);
        Bytes address(4, 0);
        ASSERT_EQ(KhDeviceIoControl(file, IOCTL_CRTL_MAP_MEMORY, nullptr, 0, address.data(), 4, &returned),
                  STATUS_SUCCESS);
        ULONG mapped = 0;
        std::memcpy(&mapped, address.data(), 4);
        // This generation's memory window is 0x40000 bytes, and the user area is its last 0x4000
        // bytes, so it begins at 0x3C000 and not at 0x78000.
        EXPECT_EQ(LowMemoryArena::Pointer(mapped, 0x4000), card.Memory() + 0x3C000);
        Bytes status(4, 0);
        Bytes read = Request(1, 0, 4);
        ASSERT_EQ(KhDeviceIoControl(file, IOCTL_CRTL_READ_REG, read.data(), 12, status.data(), 4, &returned),
                  STATUS_SUCCESS);
        ULONG word = 0;
        std::memcpy(&word, status.data(), 4);
        EXPECT_EQ(word & 0x30000000u, 0x30000000u); // the status word as the card shows it
    }
    KhCloseFile(file);
    KhRemoveDevice(pdo);
    KhUnloadDriver(driver);
}

TEST(SlotBuilds, TheNamedBuildMakesItsDeviceAndLinkOrNothing)
{
    zeltest::ScopedRegistry registry;
    KhClearErrorLog();
    AdapterKey("sbush1", 3, 4, 3, 9, 0x403B);
    CSlotCardSim card(0xD0000000ull, 12);
    card.Plug(3, 4);
    DRIVER_OBJECT* driver = KhLoadDriver(u"slotk", &SlotkDriverEntry);
    {
        // The device's name is taken: the device is not made, and its name is logged.
        DRIVER_OBJECT other;
        DEVICE_OBJECT* taken = nullptr;
        // The device's name counts from 0 while the link and the registry key count from 1, so
        // "sbush0" and "sbush1" are the same adapter.
        const std::u16string name = u"\\Device\\sbush0";
        ASSERT_EQ(IoCreateDevice(&other, 0, &name, 0x22, 0, FALSE, &taken), STATUS_SUCCESS);
        DEVICE_OBJECT* refused = nullptr;
        EXPECT_NE(KhAddAndStartDevice(driver, &refused), STATUS_SUCCESS);
        // The name is freed again, so the later attempts can fail only for the reason they set up.
        IoDeleteDevice(taken);
        const auto logged = Logged(EVT_NO_DEVICE);
        ASSERT_TRUE(logged.has_value());
        EXPECT_EQ(logged->first, 8u);
        EXPECT_EQ(logged->second, STATUS_OBJECT_NAME_COLLISION);
        if (refused != nullptr)
            KhRemoveDevice(refused);
        card.Plug(3, 4);
        KhClearErrorLog();
    }
    // Here the device is made first and the link then fails. The driver has to delete the device
    // again, which the lookup after the failed start checks.
    KhFailNextSymbolicLinks(1);
    DEVICE_OBJECT* pdo = nullptr;
    EXPECT_NE(KhAddAndStartDevice(driver, &pdo), STATUS_SUCCESS);
    EXPECT_EQ(KhFindNamedDevice(u"\\Device\\sbush0"), nullptr);
    bool logged = false;
    for (const auto& entry : KhErrorLogEntries())
        logged = logged || entry.ErrorCode == EVT_NO_LINK;
    EXPECT_TRUE(logged);
    if (pdo != nullptr)
        KhRemoveDevice(pdo);
    // The card is plugged again before each new attempt, since the device of the failed one has
    // been removed.
    card.Plug(3, 4);
    pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(driver, &pdo), STATUS_SUCCESS);
    EXPECT_NE(KhFindNamedDevice(u"\\Device\\sbush0"), nullptr);
    // The link must lead to the very same device object, not just to some device.
    EXPECT_EQ(KhFindNamedDevice(u"\\DosDevices\\sbush1"), KhFindNamedDevice(u"\\Device\\sbush0"));
    // The removal names the device object it deletes.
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
    // Looked up before the removal, because afterwards the name no longer leads to the object.
    // Only the pointer's value is used later; the object itself is not touched again.
    DEVICE_OBJECT* const named = KhFindNamedDevice(u"\\Device\\sbush0");
    KhRemoveDevice(pdo);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    char expected[64];
    // The trace prints eight hex digits, so the pointer is cut to its low 32 bits here as well.
    std::snprintf(expected, sizeof expected, "CRTL_DeleteWdmDevice:device Object 0x%08x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(named)));
    EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
    EXPECT_EQ(KhFindNamedDevice(u"\\DosDevices\\sbush1"), nullptr);
    KhUnloadDriver(driver);
}
} // namespace
