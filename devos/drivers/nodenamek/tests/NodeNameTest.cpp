// The node naming driver against a scripted bus card's link layer whose DP stations answer
// diagnosis requests and take new addresses: the naming sequence on the harness's stepped
// clock, a station that does not answer, the checks of requests and the channel's rules.
#include <nodenamek/NodeName.h>

#include <kernel/KeDpc.h>
#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>
#include <kernel/LowMemoryArena.h>
#include <l2shell/L2Apb.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using Bytes = std::vector<BYTE>;
using namespace nodenamek;

// BusDispatch puts this into byte 1 of the bus parameter area it hands back, so the driver takes 1
// as its own address and has to refuse a request that would give a station this address.
constexpr BYTE kOwnAddress = 1;

// The bus: stations by address, each answering its diagnosis while present; a station may
// acknowledge a new address and then stay silent there.
struct NamingBus
{
    // The worker waits on wake with this lock and lets go of it around Answer, which takes it
    // again; a std::mutex is not recursive, so holding it there would hang the worker.
    std::mutex lock;
    std::condition_variable wake;
    // A station that moves with false here disappears from the map altogether: it is gone from the
    // old address and silent at the new one.
    std::map<BYTE, bool> stations; // address -> answers at its new address after a move
    // 0xFF matches no request, because Answer masks the station to seven bits; that value
    // therefore switches the slow station off.
    BYTE slowStation = 0xFF;       // acknowledges diagnosis requests and polls, never has data
    BYTE openStatus = 0;           // the link layer's answer to the engine's own open
    // Requests that BusDispatch has left pending, with the pointer to their request block, in
    // order of arrival. The worker takes them from the front.
    std::deque<std::pair<IRP*, BYTE*>> held;
    // Answer adds an entry before it decides the outcome, so unanswered stations appear as well.
    // The engine's own open appears too, with SAP 255; tests that compare the whole list clear it
    // after Open.
    std::vector<std::pair<BYTE, BYTE>> requests; // (remote SAP, station)
    int lifeLists = 0;
    // Set by TearDown under the lock and reset by SetUp, since the bus object outlives the single
    // test.
    bool stop = false;
    std::thread worker;
};

// One bus object serves the whole test process, created at the first call. Its contents carry over
// from test to test, which is why SetUp has to put the fields back.
NamingBus& Bus()
{
    static NamingBus bus;
    return bus;
}

void Answer(IRP* irp, BYTE* apb)
{
    NamingBus& bus = Bus();
    // The top bit of the address byte is dropped: 0x83 and 0x03 both mean station 3.
    const BYTE station = apb[l2::APB_REM_ADR] & 0x7F;
    const BYTE sap = apb[l2::APB_RSAP];
    BYTE status = 0x9F; // nobody answers
    BYTE received = 0;
    // Of the FDL requests, the bus parameter read is answered directly in BusDispatch and does not
    // come here. The others get a confirmation with length 127, the length the life-list test
    // expects back in NB_LENGTH.
    if (apb[l2::APB_OPCODE] == l2::L2_FDL_REQUEST)
    {
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        apb[l2::APB_FDL_ST] = 0;
        apb[l2::APB_FDL_LEN] = 127;
    }
    else
    {
        // The lock is held for this branch alone and is free again before the request is completed
        // below. A completion routine that sends the next request from this thread ends up in
        // BusDispatch, which takes the same lock.
        std::lock_guard<std::mutex> hold(bus.lock);
        bus.requests.emplace_back(sap, station);
        auto found = bus.stations.find(station);
        if (sap == 255)
            status = bus.openStatus; // the engine's own open
        else if (found != bus.stations.end() && sap == 55)
        {
            // Read before the erase, which makes the iterator invalid.
            const bool answersThere = found->second;
            bus.stations.erase(found);
            if (answersThere)
                bus.stations[apb[24]] = true;
            // The station acknowledges the move even if it will be silent afterwards. With {3:
            // false} and new address 7, this request gets 0, and a later diagnosis to 7 finds no
            // station and gets 0x9F.
            status = 0;
        }
        else if (station == bus.slowStation && sap == 60)
            status = 0; // acknowledged, no data yet
        else if (found != bus.stations.end() && sap == 60)
        {
            // The request block carries a 32-bit arena address for its answer, not a pointer; it
            // is turned into one here for exactly the 6 bytes written.
            auto* answer = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_RESP_BUF), 6));
            const BYTE diagnosis[6] = {0x00, 0x0C, 0x00, 0xFF, 0x80, 0x3E};
            std::memcpy(answer, diagnosis, 6);
            received = 6;
            // Status 8 goes with the six bytes of data, while status 0 with length 0 is the bare
            // acknowledgement the slow station gives.
            status = 8;
        }
        // Turns the request's opcode into that of its answer: the bits under the mask are kept and
        // 2 is added.
        apb[l2::APB_OPCODE] = static_cast<BYTE>((apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK) + 2);
        apb[l2::APB_RSP_ST] = status;
        apb[l2::APB_RESP_LEN] = received;
    }
    // The result field of the control's record, at offset 12. The 16 bytes reported in Information
    // include it.
    l2::Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, 0);
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = 16;
    KIRQL old;
    // The completion runs at DISPATCH_LEVEL, so the naming driver's completion path is exercised
    // at the raised level and must not wait there.
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    KeLowerIrql(old);
}

void Worker()
{
    NamingBus& bus = Bus();
    std::unique_lock<std::mutex> guard(bus.lock);
    while (!bus.stop)
    {
        // The condition covers both reasons to wake. A notification sent before the worker gets
        // here is not lost, because the condition is tested before the first wait.
        bus.wake.wait(guard, [&] { return bus.stop || !bus.held.empty(); });
        // The queue is emptied before stop is looked at again, so requests already held when
        // TearDown sets stop are still answered.
        while (!bus.held.empty())
        {
            // Copied out of the queue before the pop destroys the entry.
            auto [irp, apb] = bus.held.front();
            bus.held.pop_front();
            guard.unlock();
            Answer(irp, apb);
            guard.lock();
        }
    }
}

// Completes a request on the spot and returns the same status to the caller, without looking at
// the request once it has been completed.
NTSTATUS Done(IRP* irp, ULONG_PTR information)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

// Stands in for the card driver's dispatch. Other majors than device control succeed at once, two
// control codes are answered with 0 at offset 4, and the third carries the arena address of a
// request block at offset 4. A bus parameter read is answered immediately; other blocks stay
// pending for the worker, so the driver under test sees its confirmations arrive from a different
// thread.
NTSTATUS BusDispatch(DEVICE_OBJECT*, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL)
        return Done(irp, 0);
    auto* record = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case 0x88012080:
    case 0x88012084:
        l2::Put32(record, 4, 0);
        return Done(irp, 8);
    case 0x88012098:
    {
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(record, 4), 29));
        if (apb[l2::APB_OPCODE] == l2::L2_FDL_REQUEST && apb[l2::APB_FDL_SVC] == l2::L2_FDL_READ_BUSPAR)
        {
            auto* area = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), 31));
            // The area is zeroed first, so that the own address is the sole value set in the 31
            // bytes.
            std::memset(area, 0, 31);
            area[1] = kOwnAddress;
            apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
            apb[l2::APB_FDL_ST] = 0;
            // An immediate answer carries 1 at offset 12, where the worker's later answers carry
            // 0.
            l2::Put32(record, 12, 1);
            return Done(irp, 16);
        }
        // Held until the return, so the worker cannot take the request before it has been marked
        // pending and queued completely.
        std::lock_guard<std::mutex> hold(Bus().lock);
        if (apb[l2::APB_FDL_SVC] == l2::L2_FDL_LIFELIST && apb[l2::APB_OPCODE] == l2::L2_FDL_REQUEST)
            ++Bus().lifeLists;
        // Marked before it goes into the queue: once the worker can see the request it may
        // complete it, and it must not be touched here after that.
        IoMarkIrpPending(irp);
        Bus().held.emplace_back(irp, apb);
        Bus().wake.notify_all();
        return STATUS_PENDING;
    }
    default:
        irp->IoStatus.Status = STATUS_NOT_IMPLEMENTED;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_NOT_IMPLEMENTED;
    }
}

NTSTATUS BusPnp(DEVICE_OBJECT* device, IRP* irp)
{
    // Fetched first, because on a removal the device object is deleted before the request is
    // passed down to the lower one.
    DEVICE_OBJECT* lower = device->lowerDevice;
    if (IoGetCurrentIrpStackLocation(irp)->MinorFunction == IRP_MN_REMOVE_DEVICE)
    {
        IoDetachDevice(lower);
        IoDeleteDevice(device);
    }
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(lower, irp);
}

NTSTATUS BusAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physical)
{
    DEVICE_OBJECT* device = nullptr;
    IoCreateDevice(driver, 0, nullptr, 0x8801, 0, FALSE, &device);
    std::u16string link;
    // The naming driver finds the card through this interface class. SetUp starts this device
    // first, so the interface is already enabled when the driver under test starts.
    IoRegisterDeviceInterface(physical, kDpL2Class, &link);
    KhSetDeviceInterfaceValue(link, "Unit", u"pcicard1");
    IoSetDeviceInterfaceState(link, TRUE);
    IoAttachDeviceToDeviceStack(device, physical);
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

NTSTATUS BusEntry(DRIVER_OBJECT* driver, const std::u16string&)
{
    for (UCHAR major : {IRP_MJ_CREATE, IRP_MJ_CLOSE, IRP_MJ_CLEANUP, IRP_MJ_DEVICE_CONTROL})
        driver->MajorFunction[major] = &BusDispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &BusPnp;
    driver->DriverExtension->AddDevice = &BusAddDevice;
    return STATUS_SUCCESS;
}

// Polls a condition in real time and yields between looks. The condition is tested before the
// deadline, so one that already holds succeeds even with ms = 0.
template <typename Predicate> bool Soon(Predicate done, int ms = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Builds a request block: 80 bytes of header followed by room bytes for data, with both data
// offsets pointing at the end of the header. Room 244 gives 324 bytes; room 0 gives a header alone
// with the offsets at its very end. Bytes not set here are 0.
Bytes NamingBlock(BYTE requestClass, BYTE service, BYTE station, WORD room = 0)
{
    Bytes block(80 + room, 0);
    block[4] = 0x50;
    block[7] = 2;
    block[NB_CLASS] = requestClass;
    block[NB_SERVICE] = service;
    l2::Put16(block.data(), NB_ROOM, room);
    l2::Put16(block.data(), NB_OFFSET, 80);
    l2::Put16(block.data(), NB_SET_OFFSET, 80);
    block[NB_STATION] = station;
    return block;
}

Bytes SetAddress(BYTE station, BYTE newAddress)
{
    Bytes block = NamingBlock(0x28, 0x31, station);
    block[NB_NEW_ADDRESS] = newAddress;
    // The same digits as the last two bytes, 0x80 and 0x3E, of the diagnosis that Answer gives for
    // a present station.
    l2::Put16(block.data(), NB_IDENT, 0x803E);
    return block;
}

// Runs the naming driver on top of the scripted bus driver, with a fresh pair of devices and one
// open file for each test. Helpers wrap the four steps of a job: Open the channel, Send a block,
// Await completion, Fetch the result. Waiting is done in real time even where a test holds the
// harness clock still.
class NodeName : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before either driver is loaded and compared after both are unloaded, so a low
        // memory block that a driver keeps makes the test fail in TearDown.
        m_arena = LowMemoryArena::LiveBlocks();
        NamingBus& bus = Bus();
        bus.stop = false;
        bus.stations.clear();
        bus.requests.clear();
        bus.lifeLists = 0;
        bus.slowStation = 0xFF;
        bus.openStatus = 0;
        // Started after the fields are reset; until then no other thread uses them, so the resets
        // need no lock.
        bus.worker = std::thread(&Worker);
        // Open sends the name PROFIBUS by default, and this entry leads from that name to the
        // card. The NOCARD entry in a later test lacks the Unit value and is refused.
        KhRegSetString(std::string(kLogDevicesPath) + "\\PROFIBUS", "Unit", u"PCICARD.1");
        m_bus = KhLoadDriver(u"pcicardk", &BusEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_bus, &m_busPdo), STATUS_SUCCESS);
        m_driver = KhLoadDriver(u"nodenamek", &NodenamekDriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        m_file = OpenFile();
    }
    void TearDown() override
    {
        // The files go first, then the naming device, then the bus below it. A test that closes a
        // file itself must take it out of m_files, or it would be closed a second time here.
        for (FILE_OBJECT* file : m_files)
            KhCloseFile(file);
        KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        KhRemoveDevice(m_busPdo);
        KhUnloadDriver(m_bus);
        {
            // Setting stop under the lock keeps it from falling between the worker's test of the
            // condition and its wait, where the notification would be missed.
            std::lock_guard<std::mutex> hold(Bus().lock);
            Bus().stop = true;
        }
        Bus().wake.notify_all();
        // The worker is stopped after both drivers are gone, so a request sent during their
        // removal would still find somebody to answer it.
        Bus().worker.join();
        EXPECT_EQ(LowMemoryArena::LiveBlocks(), m_arena);
    }
    FILE_OBJECT* OpenFile()
    {
        std::u16string link;
        // Takes the last interface of the class that is listed.
        for (const std::u16string& candidate : IoGetDeviceInterfaces(kNamingClass))
            link = candidate;
        FILE_OBJECT* file = nullptr;
        EXPECT_EQ(KhOpenDeviceInterface(link, UserMode, &file), STATUS_SUCCESS);
        m_files.push_back(file);
        return file;
    }
    ULONG Open(FILE_OBJECT* file, const std::u16string& name = u"PROFIBUS")
    {
        Bytes input;
        // The name goes out as UTF-16 with the low byte first and without a terminating zero: the
        // 8 characters of PROFIBUS make 16 bytes.
        for (char16_t c : name)
            input.insert(input.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
        BYTE output[4] = {};
        ULONG returned = 0;
        EXPECT_EQ(
            KhDeviceIoControl(file, SCP_OPEN, input.data(), static_cast<ULONG>(input.size()), output, 4, &returned),
            STATUS_SUCCESS);
        // The control itself has to succeed even for a refused open; the refusal is in this result
        // word, as in NN_RESULT | NN_CHANNEL_OPEN.
        return l2::Get32(output, 0);
    }
    ULONG Send(const Bytes& block)
    {
        // Sent from a copy, since the result word is written over the first four bytes and callers
        // send the same block more than once.
        Bytes buffer = block;
        ULONG returned = 0;
        KhDeviceIoControl(m_file, SCP_SEND, buffer.data(), static_cast<ULONG>(buffer.size()), buffer.data(), 4,
                          &returned);
        return l2::Get32(buffer.data(), 0);
    }
    // Starts the await and waits for it in real time (the harness clock may stand still):
    // true when it completed within ms.
    bool Await(KhOverlapped* await, int ms)
    {
        ULONG returned = 0;
        // An await that is still active from an earlier call is taken up again instead of being
        // sent twice, so a test can look, move the clock and look once more with the same object.
        // A control that does not go pending counts as completed.
        if (!await->active &&
            KhDeviceIoControl(m_file, SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned, await) != STATUS_PENDING)
            return true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        LARGE_INTEGER now;
        // A zero timeout makes each wait a mere look. A longer one would be measured on the
        // harness clock, which may be standing still.
        now.QuadPart = 0;
        while (KhWaitOverlapped(await, &now, &returned) != STATUS_SUCCESS)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    std::optional<Bytes> Fetch(ULONG room = 600)
    {
        Bytes buffer(room, 0);
        ULONG returned = 0;
        KhDeviceIoControl(m_file, SCP_RECEIVE, buffer.data(), 4, buffer.data(), room, &returned);
        // No bytes returned means that there was no result to fetch; a test tells that apart from
        // a block whose response reports a failure.
        if (returned == 0)
            return std::nullopt;
        buffer.resize(returned);
        return buffer;
    }
    // Waits in real time until the await completes (the bus answers from its own thread).
    std::optional<Bytes> Result()
    {
        KhOverlapped await;
        if (!Await(&await, 5000))
            return std::nullopt;
        return Fetch();
    }

    zeltest::ScopedRegistry m_registry;
    DRIVER_OBJECT* m_bus = nullptr;
    DEVICE_OBJECT* m_busPdo = nullptr;
    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    FILE_OBJECT* m_file = nullptr;
    std::vector<FILE_OBJECT*> m_files;
    size_t m_arena = 0;
};

TEST_F(NodeName, TheDiagnosisAtTheNewAddressThreeSecondsLaterDecidesTheNaming)
{
    // The three cases are told apart by what the bus does: a station that moves and answers at 7,
    // one that moves and falls silent, and one that is absent from the start. The last fails on
    // the first request, so no verification is awaited.
    const struct
    {
        bool present;
        bool answersAtNewAddress;
        WORD response;
        bool waitsForVerification;
    } cases[] = {
        {true, true, 0, true},
        {true, false, NN_FAILED, true},   // took the address, silent there
        {false, false, NN_FAILED, false}, // does not answer at all
    };
    for (const auto& c : cases)
    {
        KhManualClock clock;
        ASSERT_EQ(Open(m_file), 0u);
        {
            std::lock_guard<std::mutex> hold(Bus().lock);
            Bus().stations.clear();
            // Cleared after Open, so that the engine's own open with SAP 255 does not show up in
            // the comparison below.
            Bus().requests.clear();
            if (c.present)
                Bus().stations[3] = c.answersAtNewAddress;
        }
        ASSERT_EQ(Send(SetAddress(3, 7)), 0u);
        KhOverlapped await;
        if (c.waitsForVerification)
        {
            // 200 ms pass in reality and none on the harness clock: whatever the driver does at
            // this point, it must be waiting for its timer.
            EXPECT_FALSE(Await(&await, 200)); // the address is set; the check waits
            // Brackets the delay from both sides: after 2999 ms nothing has completed, and one
            // more millisecond, 3000 in all, lets the diagnosis go out.
            clock.Advance(2999);
            EXPECT_FALSE(Await(&await, 100));
            clock.Advance(1);
        }
        ASSERT_TRUE(Await(&await, 5000)) << c.present << c.answersAtNewAddress;
        auto block = Fetch();
        ASSERT_TRUE(block);
        // The result word is 0 even in the failing cases: the job ran to its end, and the outcome
        // of the naming is in NB_RESPONSE.
        EXPECT_EQ(l2::Get32(block->data(), 0), 0u);
        EXPECT_EQ(l2::Get16(block->data(), NB_RESPONSE), c.response) << c.present << c.answersAtNewAddress;
        std::vector<std::pair<BYTE, BYTE>> expected = {{55, 3}};
        if (c.waitsForVerification)
            expected.emplace_back(60, 7); // the diagnosis goes to the new address
        std::lock_guard<std::mutex> hold(Bus().lock);
        EXPECT_EQ(Bus().requests, expected);
        // The next case starts with a new file and channel, so that nothing of this one carries
        // over.
        KhCloseFile(m_file);
        std::erase(m_files, m_file);
        m_file = OpenFile();
    }
}

TEST_F(NodeName, ADiagnosisIsReadAndBadRequestsAreRefusedBeforeAnythingIsSent)
{
    ASSERT_EQ(Open(m_file), 0u);
    Bus().stations[5] = true;
    // Room for 244 bytes is offered and the station gives 6, so NB_LENGTH must report 6 and the
    // data must begin at offset 80.
    ASSERT_EQ(Send(NamingBlock(0x28, 0x30, 5, 244)), 0u);
    auto diagnosis = Result();
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(l2::Get16(diagnosis->data(), NB_RESPONSE), 0);
    EXPECT_EQ(l2::Get16(diagnosis->data(), NB_LENGTH), 6);
    EXPECT_EQ(Bytes(diagnosis->begin() + 80, diagnosis->begin() + 86), (Bytes{0x00, 0x0C, 0x00, 0xFF, 0x80, 0x3E}));
    // Counts what has gone out up to here, the engine's open and the diagnosis, as the base for
    // the check at the end.
    const size_t sent = Bus().requests.size();
    Bytes outside = NamingBlock(0x28, 0x30, 5, 10);
    // The block is 90 bytes long, 80 of header and 10 of room; an area from 500 to 510 is far
    // outside it.
    l2::Put16(outside.data(), NB_OFFSET, 500); // the answer area would lie past the block
    const Bytes refused[] = {
        outside,
        SetAddress(5, kOwnAddress), // the own address
        SetAddress(5, 127),         // no station address
        SetAddress(127, 9),
        NamingBlock(0x28, 0x30, 5, 5), // room below 6
        NamingBlock(0x28, 0x32, 5),    // no such service
        NamingBlock(0x29, 0x30, 5),    // no such class
    };
    for (const Bytes& block : refused)
    {
        // Each refusal leaves the channel failed: a new channel serves the next case.
        EXPECT_EQ(Send(block), 0xFFFFFFFFu);
        KhCloseFile(m_file);
        std::erase(m_files, m_file);
        m_file = OpenFile();
        ASSERT_EQ(Open(m_file), 0u);
    }
    // Seven refusals are followed by seven opens, each of which adds one entry. A refused block
    // that had reached the bus after all would push the count above sent + 7.
    EXPECT_EQ(Bus().requests.size(), sent + std::size(refused)); // only the engine's opens went out
}

TEST_F(NodeName, AStationThatNeverHasItsAnswerReadyEndsAfterTheRequestTime)
{
    KhManualClock clock;
    ASSERT_EQ(Open(m_file), 0u);
    {
        std::lock_guard<std::mutex> hold(Bus().lock);
        // Station 6 is not in the map, so it is served by the slow branch of Answer: acknowledged
        // with status 0 and no data, however often it is asked.
        Bus().slowStation = 6;
        Bus().requests.clear();
    }
    ASSERT_EQ(Send(NamingBlock(0x28, 0x30, 6, 244)), 0u);
    KhOverlapped await;
    EXPECT_FALSE(Await(&await, 100)); // polled, no answer yet, no time has passed
    size_t polls = 0;
    {
        std::lock_guard<std::mutex> hold(Bus().lock);
        polls = Bus().requests.size();
    }
    // More than one request shows that the driver repeats the diagnosis without any help from the
    // clock.
    EXPECT_GT(polls, 1u);
    // The clock has stood still during the polls, so the request time runs out with this step and
    // not before.
    clock.Advance(1000);
    ASSERT_TRUE(Await(&await, 5000));
    auto block = Fetch();
    ASSERT_TRUE(block);
    EXPECT_EQ(l2::Get16(block->data(), NB_RESPONSE), NN_FAILED);
}

TEST_F(NodeName, OneChannelOneJobAndTheBlockLimits)
{
    ASSERT_EQ(Open(m_file), 0u);
    FILE_OBJECT* second = OpenFile();
    // The channel belongs to the driver and not to the file: a second file is refused while the
    // first has it open.
    EXPECT_EQ(Open(second), NN_RESULT | NN_CHANNEL_OPEN);
    KhRegSetString(std::string(kLogDevicesPath) + "\\NOCARD", "Other", u"x");
    EXPECT_EQ(Open(second, u"NOCARD"), NN_RESULT | NN_NO_L2);
    ULONG returned = 0;
    BYTE buffer[8] = {};
    EXPECT_EQ(KhDeviceIoControl(second, SCP_OPEN_ASYNC, buffer, 8, buffer, 8, &returned), STATUS_NOT_IMPLEMENTED);

    // 80 bytes of header and 521 of room make 601, one more than a block may have. The same
    // request with 600 bytes is accepted further down.
    Bytes tooLong = NamingBlock(0x22, 0, 0, 601 - 80);
    // In class 0x22 the word at NB_STATION picks the job: 11 here and 26 for the life list. It is
    // written over the station byte that NamingBlock set to 0.
    l2::Put16(tooLong.data(), NB_STATION, 11);
    EXPECT_EQ(Send(tooLong), 0xFFFFFFFFu);
    // The refusal has left the channel failed, so the 600-byte block needs a new file and a new
    // open.
    KhCloseFile(m_file);
    std::erase(m_files, m_file);
    m_file = OpenFile();
    ASSERT_EQ(Open(m_file), 0u);
    Bytes busParameters = NamingBlock(0x22, 0, 0, 600 - 80);
    l2::Put16(busParameters.data(), NB_STATION, 11);
    ASSERT_EQ(Send(busParameters), 0u);
    EXPECT_EQ(Send(busParameters), 0xFFFFFFFFu); // one job at a time
    auto first = Fetch(600);
    EXPECT_FALSE(first); // the refused second send left the channel failed
}

TEST_F(NodeName, AnEngineOpenTheLinkLayerRefusesFailsTheChannelOpen)
{
    {
        std::lock_guard<std::mutex> hold(Bus().lock);
        Bus().openStatus = 14;
    }
    EXPECT_EQ(Open(m_file), NN_RESULT | NN_FAILED);
    {
        std::lock_guard<std::mutex> hold(Bus().lock);
        Bus().openStatus = 0;
    }
    // The same file is used again: a failed open needs neither a close nor a new file before the
    // next try.
    EXPECT_EQ(Open(m_file), 0u); // nothing of the failed open stays behind
}

TEST_F(NodeName, FourTimerSlotsServeAtOnce)
{
    KhManualClock clock;
    // Static, because the callback has to be a plain function pointer and its lambda can capture
    // nothing; it is set back to 0 for repeated runs.
    static std::atomic<int> fired{0};
    fired = 0;
    const auto count = [](PVOID) { ++fired; };
    WORD slots[4] = {};
    for (WORD& slot : slots)
        slot = drx_start_timer(100, nullptr, count);
    EXPECT_EQ((std::vector<WORD>{slots[0], slots[1], slots[2], slots[3]}), (std::vector<WORD>{1, 2, 3, 4}));
    // Slots are numbered from 1, which leaves 0 free to say that none is available.
    EXPECT_EQ(drx_start_timer(100, nullptr, count), 0); // all four busy
    drx_cancel_timer(2);
    EXPECT_EQ(drx_start_timer(500, nullptr, count), 2); // a cancelled slot serves again
    clock.Advance(100);
    // Slots 1, 3 and 4 expire at 100 ms, while slot 2 was started again with 500 ms. The callbacks
    // run on other threads, so the count is awaited.
    EXPECT_TRUE(Soon([] { return fired == 3; }));
    clock.Advance(400);
    // 100 + 400 ms reach the 500 of slot 2, which brings the count from 3 to 4.
    EXPECT_TRUE(Soon([] { return fired == 4; }));
    EXPECT_EQ(drx_start_timer(100, nullptr, count), 1); // expired slots are free again
    drx_cancel_timer(1);
}

TEST_F(NodeName, TheLifeListIsReadTwiceAndTheSecondIsReported)
{
    ASSERT_EQ(Open(m_file), 0u);
    Bytes tooSmall = NamingBlock(0x22, 0, 0, 126);
    l2::Put16(tooSmall.data(), NB_STATION, 26);
    // Unlike a malformed block, one with too little room is accepted and gets its refusal as the
    // result of the job, without a life list being requested.
    ASSERT_EQ(Send(tooSmall), 0u);
    auto refused = Result();
    ASSERT_TRUE(refused);
    EXPECT_EQ(l2::Get16(refused->data(), NB_RESPONSE), NN_NO_ROOM);
    EXPECT_EQ(Bus().lifeLists, 0);
    // 127 bytes are the smallest room that is enough; the case before had 126.
    Bytes lifeList = NamingBlock(0x22, 0, 0, 127);
    l2::Put16(lifeList.data(), NB_STATION, 26);
    ASSERT_EQ(Send(lifeList), 0u);
    auto read = Result();
    ASSERT_TRUE(read);
    EXPECT_EQ(l2::Get16(read->data(), NB_RESPONSE), 0);
    // The service byte was sent as 0 and comes back as 1.
    EXPECT_EQ(read->at(NB_SERVICE), 1);
    EXPECT_EQ(l2::Get16(read->data(), NB_LENGTH), 127);
    // BusDispatch counts each life-list request as it arrives, so 2 here means that the job read
    // the list twice.
    EXPECT_EQ(Bus().lifeLists, 2);
}
// Registers nothing: the driver object is needed merely as the owner of the physical devices that
// the test creates by hand.
NTSTATUS NoBusEntry(DRIVER_OBJECT*, const std::u16string&)
{
    return STATUS_SUCCESS;
}

// Worker threads that cannot all be started: the add fails with the creation's status and
// its trace, the threads already started are stopped, nothing stays attached, and the next
// add makes a device that serves. Threads 1 to 4 are the timer slots, 5 the completion thread.
TEST(NodeNameThreads, AnAddWhoseThreadsCannotAllStartLeavesNothingAndTheNextServes)
{
    zeltest::ScopedRegistry registry;
    const std::string trcParams = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\nodenamek\\TrcParams";
    ASSERT_EQ(KhRegSetString(trcParams, "Level", u"0x400000FF"), STATUS_SUCCESS);
    // The hook can be called from driver threads while the test reads the text, so both sides take
    // this lock.
    std::mutex lock;
    std::string text;
    const ULONG level = trc_level();
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            text += line;
        });
    DRIVER_OBJECT* driver = KhLoadDriver(u"nodenamek", &NodenamekDriverEntry);
    DRIVER_OBJECT* bus = KhLoadDriver(u"nonamebus", &NoBusEntry);
    const struct
    {
        int after;
        const char* line;
    } cases[] = {
        {0, "COULD NOT CREATE TIMER THREAD 1 (Status=0xc000009a)!"},
        {2, "COULD NOT CREATE TIMER THREAD 3 (Status=0xc000009a)!"},
        {4, "COULD NOT CREATE COMPLETION THREAD (Status=0xc000009a)!"},
    };
    for (const auto& c : cases)
    {
        DEVICE_OBJECT* pdo = nullptr;
        ASSERT_EQ(IoCreateDevice(bus, 0, nullptr, 0, 0, FALSE, &pdo), STATUS_SUCCESS);
        // While this flag is set, an attach to the device would be refused, and the add would fail
        // for a different reason than the one under test.
        pdo->Flags &= ~DO_DEVICE_INITIALIZING;
        // Lets the given number of threads start and then fails one. With 2, timer threads 1 and 2
        // start and the third fails, which is the number the trace must name; with 4, the timers
        // all start and the completion thread fails.
        KhFailSystemThreads(c.after, 1);
        EXPECT_EQ(driver->DriverExtension->AddDevice(driver, pdo), STATUS_INSUFFICIENT_RESOURCES) << c.line;
        // Switched off at once, so that the threads of the following steps start normally.
        KhFailSystemThreads(0, 0);
        EXPECT_EQ(pdo->AttachedDevice, nullptr) << c.line;
        EXPECT_EQ(driver->DeviceObject, nullptr) << c.line;
        IoDeleteDevice(pdo);
        std::lock_guard<std::mutex> guard(lock);
        // The text keeps growing through the cases, but each of them looks for a line of its own,
        // so an earlier line cannot satisfy a later check.
        EXPECT_NE(text.find(std::string("****T/InitializeWorkerThreads():") + c.line), std::string::npos) << text;
    }
    DEVICE_OBJECT* served = nullptr;
    EXPECT_EQ(KhAddAndStartDevice(driver, &served), STATUS_SUCCESS);
    EXPECT_FALSE(IoGetDeviceInterfaces(kNamingClass).empty());
    if (served != nullptr)
        KhRemoveDevice(served);
    KhUnloadDriver(bus);
    KhUnloadDriver(driver);
    // The hook refers to variables of this test and applies to the whole process, so it has to be
    // put back before they go out of scope; the trace level is restored likewise.
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
}

} // namespace
