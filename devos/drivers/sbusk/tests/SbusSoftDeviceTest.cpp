// Soft devices on the softbus: users opened through the softbus device, sends routed to a
// station's SAP and its receive buffers, sends that wait for a buffer, requests held at a
// close, the live list and its change reports, and station numbers in use.
#include <sbusk/SbusSoftDevice.h>

#include <sbusk/SbusStationMachine.h>

#include <kernel/KeClock.h>
#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{

constexpr char kSoftServices[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";
constexpr char kSoftbusInterfaceClass[] = "{AD9EA049-4E1B-4BBE-B595-9085321502D6}";

// A request sent with IOCTL_L2_REQUEST; a held one completes later.
struct SentRequest
{
    KEVENT done;
    IO_STATUS_BLOCK status{};
    ULONG words[4] = {};
    NTSTATUS sent = STATUS_SUCCESS;
    IRP* irp = nullptr; // valid while the request is held

    bool Wait()
    {
        LARGE_INTEGER limit;
        limit.QuadPart = RelativeMilliseconds(2000);
        return sent != STATUS_PENDING ||
               KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, &limit) == STATUS_SUCCESS;
    }
};

// A kernel-mode user of a soft device.
class LinkUser
{
public:
    ~LinkUser() { Close(); }
    ULONG Open(const char16_t* logicalDevice)
    {
        std::u16string link;
        for (const std::u16string& candidate : IoGetDeviceInterfaces(kSoftbusInterfaceClass))
            link = candidate;
        if (!NT_SUCCESS(KhOpenDeviceInterface(link, KernelMode, &m_file)))
            return 0xFFFFFFFFu;
        const size_t length = std::char_traits<char16_t>::length(logicalDevice);
        auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate((length + 1) * 2));
        std::memcpy(name, logicalDevice, length * 2);
        ULONG words[2] = {LowMemoryArena::Address32(name), 0};
        m_status = Control(0x88012080, words, 8);
        LowMemoryArena::Free(name);
        m_handle = NT_SUCCESS(m_status) ? words[1] : 0xFFFFFFFFu;
        return m_handle;
    }
    void Close()
    {
        if (m_file == nullptr)
            return;
        if ((m_handle & 0x80000000u) == 0)
        {
            ULONG words[2] = {m_handle, 0};
            Control(0x88012084, words, 8);
        }
        KhCloseFile(m_file);
        m_file = nullptr;
    }
    NTSTATUS Control(ULONG code, ULONG* words, ULONG length)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp = IoBuildDeviceIoControlRequest(code, m_file->DeviceObject, words, length, words, length, FALSE, &done,
                                                 &status);
        IoGetNextIrpStackLocation(irp)->FileObject = m_file;
        if (IoCallDriver(m_file->DeviceObject, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        return status.Status;
    }
    BYTE* Block(ULONG code, size_t size)
    {
        auto* variable = static_cast<ULONG*>(LowMemoryArena::Allocate(4));
        ULONG words[4] = {m_handle, LowMemoryArena::Address32(variable), static_cast<ULONG>(size), 0};
        Control(code, words, code == 0x88012088 ? 16 : 12);
        auto* block = static_cast<BYTE*>(LowMemoryArena::Pointer(*variable, size));
        LowMemoryArena::Free(variable);
        return block;
    }
    BYTE* Apb() { return Block(0x88012090, 32); }
    BYTE* Buffer() { return Block(0x88012088, 256); }
    std::unique_ptr<SentRequest> Send(BYTE* apb) { return Send(apb, m_handle); }
    std::unique_ptr<SentRequest> Send(BYTE* apb, ULONG handle)
    {
        auto request = std::make_unique<SentRequest>();
        KeInitializeEvent(&request->done, NotificationEvent, FALSE);
        request->words[0] = handle;
        request->words[1] = LowMemoryArena::Address32(apb);
        IRP* irp = IoBuildDeviceIoControlRequest(0x88012098, m_file->DeviceObject, request->words, 16, request->words,
                                                 16, FALSE, &request->done, &request->status);
        IoGetNextIrpStackLocation(irp)->FileObject = m_file;
        request->irp = irp;
        request->sent = IoCallDriver(m_file->DeviceObject, irp);
        return request;
    }
    BYTE ActivateSap(BYTE sap, BYTE access)
    {
        BYTE* apb = Apb();
        apb[4] = 0x10;
        apb[8] = 0;
        apb[15] = sap;
        apb[16] = 244;
        apb[17] = access;
        apb[18] = 0xFF;
        Send(apb);
        return apb[9];
    }
    std::unique_ptr<SentRequest> Provide(BYTE sap, BYTE** apbOut = nullptr)
    {
        BYTE* apb = Apb();
        BYTE* buffer = Buffer();
        apb[4] = 0x00;
        const ULONG address = LowMemoryArena::Address32(buffer);
        std::memcpy(apb + 14, &address, 4);
        apb[18] = 0xFF;
        apb[23] = sap;
        if (apbOut != nullptr)
            *apbOut = apb;
        return Send(apb);
    }
    BYTE* SendData(BYTE station, BYTE sap, const std::vector<BYTE>& data, std::unique_ptr<SentRequest>* request)
    {
        BYTE* apb = Apb();
        BYTE* buffer = Buffer();
        std::memcpy(buffer, data.data(), data.size());
        apb[4] = 0x25; // high priority, with the two header bytes of the extension
        const ULONG address = LowMemoryArena::Address32(buffer);
        std::memcpy(apb + 14, &address, 4);
        apb[18] = static_cast<BYTE>(data.size());
        apb[19] = static_cast<BYTE>(station | 0x80);
        apb[21] = 0x0D;
        apb[22] = sap;
        apb[23] = 0x11;
        apb[24] = 0xF1;
        apb[25] = 0x07;
        *request = Send(apb);
        return apb;
    }
    ULONG Handle() const { return m_handle; }
    NTSTATUS Status() const { return m_status; }

private:
    FILE_OBJECT* m_file = nullptr;
    ULONG m_handle = 0xFFFFFFFFu;
    NTSTATUS m_status = STATUS_SUCCESS;
};

class SoftDeviceTest : public ::testing::Test
{
protected:
    // Each case has a registry of its own: cases run in parallel processes.
    zeltest::ScopedRegistry m_registry;
    void SetUp() override
    {
        const struct
        {
            const char* service;
            ULONG station;
            const char* device;
        } devices[] = {{"sbus#01", 2, "A"}, {"sbus#02", 5, "B"}, {"sbus#03", 5, "C"}};
        for (const auto& d : devices)
        {
            KhRegSetDword(std::string(kSoftServices) + d.service, "vmdid", d.station);
            std::u16string unit(d.service, d.service + std::strlen(d.service));
            KhRegSetString(std::string(kLogDevicesPath) + "\\" + d.device, "Unit", unit);
        }
        m_driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        ASSERT_NE(m_driver, nullptr);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
    }
    void TearDown() override
    {
        m_a.Close();
        m_b.Close();
        KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        KhRegDeleteTree(kLogDevicesPath);
        for (const char* service : {"sbus#01", "sbus#02", "sbus#03"})
            KhRegDeleteTree(std::string(kSoftServices) + service);
    }

    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    LinkUser m_a;
    LinkUser m_b;
};

// The first open of a soft device starts its threads, each start traced.
TEST_F(SoftDeviceTest, TheFirstOpenStartsTheThreadsOfTheDevice)
{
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
    EXPECT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    for (const char* line : {"DpcThreadStart():DpcThreads der Timer starten ...",
                             "DpcThreadStart():DpcThread des synchronisierten Callback starten ...",
                             "DpcThreadStart():L1EventThread starten ..."})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
}

// The driver's start is logged from the service's "EventLogLevel" 3 on, with the level.
TEST(SoftbusStartTest, TheStartIsLoggedFromLevelThree)
{
    for (ULONG level : {0u, 2u, 3u, 5u})
    {
        SCOPED_TRACE(level);
        zeltest::ScopedRegistry registry;
        KhClearErrorLog();
        if (level != 0)
            KhRegSetDword(std::string(kSoftServices) + "sbusk\\Parameters", "EventLogLevel", level);
        DRIVER_OBJECT* driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        ASSERT_NE(driver, nullptr);
        const auto entries = KhErrorLogEntries();
        KhUnloadDriver(driver);
        if (level < 3)
        {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(static_cast<ULONG>(entries[0].ErrorCode), 0x40080300u);
        ASSERT_EQ(entries[0].data.size(), 4u);
        ULONG dumped = 0;
        std::memcpy(&dumped, entries[0].data.data(), 4);
        EXPECT_EQ(dumped, level);
    }
}

TEST_F(SoftDeviceTest, ASendReachesABufferOfTheStationsSapAndIsConfirmed)
{
    ASSERT_EQ(m_a.Open(u"A") & 0xFFF0001Fu, SOFT_HANDLE_MARK | 4u);
    ASSERT_EQ(m_b.Open(u"B") & 0xFFF0001Fu, SOFT_HANDLE_MARK | 5u);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0xFF), 0);
    BYTE* indication = nullptr;
    auto buffer = m_b.Provide(0x30, &indication);
    ASSERT_EQ(buffer->sent, STATUS_PENDING);
    std::unique_ptr<SentRequest> send;
    BYTE* apb = m_a.SendData(5, 0x30, {0xAA, 0xBB, 0xCC}, &send);
    EXPECT_EQ(send->sent, STATUS_PENDING) << "confirmed at the sending station's next poll";
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(send->words[3], 0u);
    EXPECT_EQ(apb[4], 0x27); // the confirmation keeps the variant bits
    EXPECT_EQ(apb[13], 9);   // acknowledged without reply data
    ASSERT_TRUE(buffer->Wait());
    EXPECT_EQ(buffer->words[3], 0u);
    EXPECT_EQ(indication[4], 0x03);
    ASSERT_EQ(indication[18], 5);
    ULONG address = 0;
    std::memcpy(&address, indication + 14, 4);
    const auto* data = static_cast<const BYTE*>(LowMemoryArena::Pointer(address, 5));
    EXPECT_EQ(std::vector<BYTE>(data, data + 5), (std::vector<BYTE>{0xF1, 0x07, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(indication[19], 0x82); // the sender, with SAP addressing
    EXPECT_EQ(indication[22], 0x11); // the sender's SAP
    EXPECT_EQ(indication[23], 0x30);
}

// A buffer the softbus fills waits in the destination's station until the station's poll
// hands it to the user task: a station that is not polled passes nothing on, and one that
// closes meanwhile gives the buffer back to its user.
TEST_F(SoftDeviceTest, FilledBuffersReachTheirUsersOnlyThroughTheStationsPoll)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0xFFF0001Fu, SOFT_HANDLE_MARK | 5u);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0xFF), 0);
    L2_CONTEXT* station = SbusAdapterTable()[5].context;
    ASSERT_NE(station, nullptr);
    const SBUS_TIMEOUT_PROC poll = station->l2_int_handler;
    auto setPoll = [station](SBUS_TIMEOUT_PROC handler)
    {
        blocking(station, 2);
        station->l2_int_handler = handler;
        unblocking(station, 2);
    };
    auto stillHeld = [](SentRequest& request)
    {
        LARGE_INTEGER limit;
        limit.QuadPart = RelativeMilliseconds(200);
        return KeWaitForSingleObject(&request.done, Executive, KernelMode, FALSE, &limit) == STATUS_TIMEOUT;
    };

    setPoll(nullptr);
    BYTE* first = nullptr;
    auto held = m_b.Provide(0x30, &first);
    ASSERT_EQ(held->sent, STATUS_PENDING);
    std::unique_ptr<SentRequest> send;
    BYTE* apb = m_a.SendData(5, 0x30, {0x01}, &send);
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(apb[13], 9); // delivered into the station
    EXPECT_TRUE(stillHeld(*held));

    // Polled again: the next wake-up hands over both, each with its own data.
    setPoll(poll);
    BYTE* second = nullptr;
    auto next = m_b.Provide(0x30, &second);
    m_a.SendData(5, 0x30, {0x02}, &send);
    ASSERT_TRUE(send->Wait());
    ASSERT_TRUE(held->Wait());
    ASSERT_TRUE(next->Wait());
    for (const auto& [indication, request, value] :
         {std::tuple{first, held.get(), BYTE{0x01}}, std::tuple{second, next.get(), BYTE{0x02}}})
    {
        EXPECT_EQ(request->words[3], 0u);
        EXPECT_EQ(indication[4], 0x03);
        ASSERT_EQ(indication[18], 3);
        ULONG address = 0;
        std::memcpy(&address, indication + 14, 4);
        EXPECT_EQ(static_cast<const BYTE*>(LowMemoryArena::Pointer(address, 3))[2], value);
    }

    setPoll(nullptr);
    auto last = m_b.Provide(0x30);
    m_a.SendData(5, 0x30, {0x03}, &send);
    ASSERT_TRUE(send->Wait());
    EXPECT_TRUE(stillHeld(*last));
    m_b.Close();
    ASSERT_TRUE(last->Wait());
    EXPECT_EQ(last->words[3], 0x800000D7u); // back without message, not lost
    // The close of the last user ended the soft device with its engine: nothing to restore.
}

TEST_F(SoftDeviceTest, SendsThatTheDestinationCannotTakeAreRefused)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0x09), 0); // only station 9 may send
    const struct
    {
        BYTE station;
        BYTE sap;
        BYTE status;
    } cases[] = {
        {7, 0x30, 0x9F}, // no station at the address
        {5, 0x31, 3},    // SAP not active
        {5, 0x30, 3},    // the SAP takes another station only
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<SentRequest> send;
        BYTE* apb = m_a.SendData(c.station, c.sap, {1}, &send);
        ASSERT_TRUE(send->Wait()) << "refused, not held";
        EXPECT_EQ(apb[13], c.status) << int(c.station) << "/" << int(c.sap);
    }
}

// An unacknowledged send to address 127 reaches every other station that has a buffer on
// the SAP, never the sender, and confirms with 0 whether or not anyone took it.
TEST_F(SoftDeviceTest, ABroadcastReachesTheOtherStationsAndNeverWaits)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_EQ(m_a.ActivateSap(0x30, 0xFF), 0);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0xFF), 0);
    std::vector<std::unique_ptr<SentRequest>> held; // the sender's own buffers, never served
    for (BYTE service : {4, 6})
    {
        SCOPED_TRACE(int(service));
        // Nobody has a buffer: confirmed at once all the same.
        std::unique_ptr<SentRequest> send;
        BYTE* apb = m_a.Apb();
        BYTE* data = m_a.Buffer();
        data[0] = 0x5A;
        auto prepare = [&]
        {
            apb[4] = 0x05;
            const ULONG address = LowMemoryArena::Address32(data);
            std::memcpy(apb + 14, &address, 4);
            apb[18] = 1;
            apb[19] = 127 | 0x80;
            apb[21] = service;
            apb[22] = 0x30;
            apb[23] = 0x11;
        };
        prepare();
        send = m_a.Send(apb);
        ASSERT_TRUE(send->Wait()) << "a broadcast never waits for a buffer";
        EXPECT_EQ(apb[4], 0x07);
        EXPECT_EQ(apb[13], 0);

        BYTE* own = nullptr;
        auto ownBuffer = m_a.Provide(0x30, &own);
        BYTE* indication = nullptr;
        auto buffer = m_b.Provide(0x30, &indication);
        ASSERT_EQ(buffer->sent, STATUS_PENDING);
        prepare();
        send = m_a.Send(apb);
        ASSERT_TRUE(send->Wait());
        EXPECT_EQ(apb[13], 0);
        ASSERT_TRUE(buffer->Wait());
        EXPECT_EQ(indication[4], 0x03);
        EXPECT_EQ(indication[19], 0x82);
        EXPECT_EQ(indication[21], service);
        ASSERT_EQ(indication[18], 1);
        ULONG address = 0;
        std::memcpy(&address, indication + 14, 4);
        EXPECT_EQ(*static_cast<const BYTE*>(LowMemoryArena::Pointer(address, 1)), 0x5A);
        EXPECT_EQ(ownBuffer->sent, STATUS_PENDING);
        LARGE_INTEGER shortWait;
        shortWait.QuadPart = RelativeMilliseconds(50);
        EXPECT_EQ(KeWaitForSingleObject(&ownBuffer->done, Executive, KernelMode, FALSE, &shortWait), STATUS_TIMEOUT)
            << "the sender's own buffer stays empty";
        held.push_back(std::move(ownBuffer));
    }

    // An unacknowledged send to one station: missed without a buffer, delivered with one,
    // confirmed with 0 either way, and to an address without a station as well.
    const struct
    {
        BYTE station;
        bool provide;
    } singles[] = {{5, false}, {5, true}, {7, false}};
    for (const auto& c : singles)
    {
        SCOPED_TRACE(int(c.station));
        BYTE* indication = nullptr;
        std::unique_ptr<SentRequest> buffer;
        if (c.provide)
            buffer = m_b.Provide(0x30, &indication);
        BYTE* apb = m_a.Apb();
        BYTE* data = m_a.Buffer();
        data[0] = 0x66;
        apb[4] = 0x05;
        const ULONG address = LowMemoryArena::Address32(data);
        std::memcpy(apb + 14, &address, 4);
        apb[18] = 1;
        apb[19] = static_cast<BYTE>(c.station | 0x80);
        apb[21] = 4;
        apb[22] = 0x30;
        apb[23] = 0x11;
        auto send = m_a.Send(apb);
        ASSERT_TRUE(send->Wait()) << "an unacknowledged send never waits";
        EXPECT_EQ(apb[13], 0);
        if (buffer)
        {
            ASSERT_TRUE(buffer->Wait());
            EXPECT_EQ(indication[21], 4);
            EXPECT_EQ(indication[19], 0x82);
        }
    }
    m_a.Close();
}

TEST_F(SoftDeviceTest, ASendWaitsForTheNextBufferOfItsSap)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0xFF), 0);
    std::unique_ptr<SentRequest> send;
    BYTE* apb = m_a.SendData(5, 0x30, {0x42}, &send);
    ASSERT_EQ(send->sent, STATUS_PENDING);
    BYTE* indication = nullptr;
    auto buffer = m_b.Provide(0x30, &indication);
    ASSERT_TRUE(buffer->Wait());
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(send->words[3], 0u); // confirmed later: the completion carries the block
    EXPECT_EQ(apb[13], 9);
    EXPECT_EQ(indication[18], 3);
}

TEST_F(SoftDeviceTest, ACancelledHeldRequestIsWithdrawnAndServesNothingLater)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0xFF), 0);
    // A receive buffer cancelled by its owner: the next send waits for another one.
    auto buffer = m_b.Provide(0x30);
    ASSERT_EQ(buffer->sent, STATUS_PENDING);
    EXPECT_TRUE(IoCancelIrp(buffer->irp));
    ASSERT_TRUE(buffer->Wait());
    EXPECT_EQ(buffer->status.Status, STATUS_CANCELLED);
    std::unique_ptr<SentRequest> send;
    m_a.SendData(5, 0x30, {1}, &send);
    EXPECT_EQ(send->sent, STATUS_PENDING);
    // A waiting send cancelled by its sender: the buffer provided next stays for a later send.
    EXPECT_TRUE(IoCancelIrp(send->irp));
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(send->status.Status, STATUS_CANCELLED);
    BYTE* indication = nullptr;
    auto next = m_b.Provide(0x30, &indication);
    EXPECT_EQ(next->sent, STATUS_PENDING);
    std::unique_ptr<SentRequest> later;
    m_a.SendData(5, 0x30, {2, 3}, &later);
    ASSERT_TRUE(later->Wait());
    EXPECT_EQ(later->status.Status, STATUS_SUCCESS);
    ASSERT_TRUE(next->Wait());
    EXPECT_EQ(next->status.Status, STATUS_SUCCESS);
    EXPECT_EQ(indication[18], 4); // the later send's two bytes after its header
}

// A SAP and its receive buffers are the station's: its machine refuses a SAP the station
// cannot serve, keeps a SAP active while it holds a buffer, and a buffer withdrawn through it
// takes no more data. A station that has left the softbus receives nothing.
TEST_F(SoftDeviceTest, SapsAndReceiveBuffersAreTheStationsAndAWithdrawnBufferTakesNoMoreData)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    // A management or buffer request that the device answers at once.
    auto answered = [this](BYTE* apb)
    {
        auto request = m_b.Send(apb);
        EXPECT_EQ(request->sent, STATUS_SUCCESS);
        EXPECT_TRUE(request->Wait());
    };
    auto activate = [&](BYTE sap, BYTE access, BYTE service)
    {
        BYTE* apb = m_b.Apb();
        apb[4] = 0x10;
        apb[8] = 0;
        apb[15] = sap;
        apb[16] = 244;
        apb[17] = access;
        apb[18] = 0xFF;
        apb[19] = service;
        answered(apb);
        return apb[9];
    };
    const struct
    {
        BYTE sap, access, service, status;
    } activations[] = {
        {0x30, 0xFF, 0, 0},     //
        {0x30, 0xFF, 0, 6},     // in use
        {0xFF, 0x05, 0, 0x0B},  // the default SAP serves every station
        {0x31, 0xFF, 16, 0x0B}, // no such service
        {254, 0xFF, 0, 0x0B},   // beyond the highest SAP
        {0xFF, 0xFF, 0, 0},     //
    };
    for (const auto& c : activations)
        EXPECT_EQ(activate(c.sap, c.access, c.service), c.status) << int(c.sap) << "/" << int(c.access);
    auto deactivate = [&](BYTE sap)
    {
        BYTE* apb = m_b.Apb();
        apb[4] = 0x10;
        apb[8] = 1;
        apb[15] = sap;
        answered(apb);
        return apb[9];
    };
    auto withdraw = [&](BYTE sap)
    {
        BYTE* apb = m_b.Apb();
        apb[4] = 0x00;
        apb[21] = 2;
        apb[23] = sap;
        answered(apb);
        EXPECT_EQ(apb[4], 0x01);
        return apb[13];
    };

    BYTE* first = nullptr;
    auto held = m_b.Provide(0x30, &first);
    ASSERT_EQ(held->sent, STATUS_PENDING);
    ULONG address = 0;
    std::memcpy(&address, first + 14, 4);
    BYTE* area = static_cast<BYTE*>(LowMemoryArena::Pointer(address, 16));
    std::memset(area, 0xEE, 16);
    EXPECT_EQ(deactivate(0x30), 7) << "a SAP that holds a buffer stays active";

    EXPECT_EQ(withdraw(0x30), 0);
    ASSERT_TRUE(held->Wait());
    EXPECT_EQ(held->words[3], 0u);
    EXPECT_EQ(first[4], 0x12) << "the buffer comes back withdrawn";
    EXPECT_EQ(withdraw(0x30), 7) << "no buffer left on the SAP";

    // The SAP is still active: a send waits for the next buffer, and the withdrawn one stays
    // as it was.
    std::unique_ptr<SentRequest> send;
    BYTE* apb = m_a.SendData(5, 0x30, {0x42}, &send);
    EXPECT_EQ(send->sent, STATUS_PENDING);
    BYTE* second = nullptr;
    auto next = m_b.Provide(0x30, &second);
    ASSERT_TRUE(next->Wait());
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(apb[13], 9);
    EXPECT_EQ(second[4], 0x03);
    EXPECT_EQ(second[18], 3);
    EXPECT_EQ(std::vector<BYTE>(area, area + 16), std::vector<BYTE>(16, 0xEE));
    EXPECT_EQ(deactivate(0x30), 0);

    // Off the softbus, the station takes nothing more.
    m_b.Close();
    apb = m_a.SendData(5, 0xFF, {0x43}, &send);
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(apb[13], 0x9F);
}

// A SAP read answers with the station's settings of the SAP, its service as the user named it.
// A SAP number beyond the highest and a default SAP already taken are traced with their
// number; each poll of the station traces the device and each management answer it brings;
// the station's lock and its sends through the softbus name the station.
TEST_F(SoftDeviceTest, RefusedSapActivationsAndTheStationsPollAreTraced)
{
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
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u); // a second station: the live lists change
    auto activate = [this](BYTE sap)
    {
        BYTE* apb = m_b.Apb();
        apb[4] = 0x10;
        apb[8] = 0;
        apb[15] = sap;
        apb[16] = 244;
        apb[17] = 0xFF;
        apb[18] = 0xFF;
        apb[19] = 0;
        auto request = m_b.Send(apb);
        EXPECT_EQ(request->sent, STATUS_SUCCESS);
        EXPECT_TRUE(request->Wait());
        return apb[9];
    };
    EXPECT_EQ(activate(254), 0x0B);
    EXPECT_EQ(activate(0xFF), 0);
    EXPECT_EQ(activate(0xFF), 6);
    // A send of station 2 (to a SAP nobody activated) goes through the softbus.
    std::unique_ptr<SentRequest> send;
    m_a.SendData(5, 0x31, {0x01}, &send);
    ASSERT_TRUE(send->Wait());
    const auto has = [&](const char* text)
    {
        std::lock_guard<std::mutex> guard(lock);
        return lines.find(text) != std::string::npos;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!has("l2_int_handler():fma event") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    for (const char* line : {"fma_request():sap nr  254 invalid", "fma_request():sap nr 255 not free",
                             "l2_int_handler():device  0x", "l2_int_handler():fma event", "amp_lock_scb():vmdid  0x 5",
                             "amp_unlock_scb():vmdid  0x 5", "amp_send():vmdid    2"})
        EXPECT_TRUE(has(line)) << line << "\n" << lines.substr(0, 8000);
}

TEST_F(SoftDeviceTest, ASapReadShowsTheStationsSettingsOfTheSap)
{
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    auto management = [this](BYTE code, BYTE sap, BYTE mask, BYTE length, BYTE access, BYTE service)
    {
        BYTE* apb = m_b.Apb();
        apb[4] = 0x10;
        apb[8] = code;
        apb[9] = mask;
        apb[15] = sap;
        apb[16] = length;
        apb[17] = access;
        apb[18] = 0xFF;
        apb[19] = service;
        auto request = m_b.Send(apb);
        EXPECT_EQ(request->sent, STATUS_SUCCESS);
        EXPECT_EQ(apb[4], 0x0D);
        return apb;
    };
    ASSERT_EQ(management(0, 0x30, 0, 200, 0xFF, 2)[9], 0);
    ASSERT_EQ(management(0, 0x31, 0, 244, 0x05, 5)[9], 0);
    ASSERT_EQ(management(2, 0x31, 0x10, 100, 0, 0)[9], 0); // a shorter maximum length
    const struct
    {
        BYTE sap, status, length, access, service;
    } reads[] = {
        {0x30, 0, 200, 0x7F, 2},
        {0x31, 0, 100, 0x05, 5},
        {0x32, 6, 0xAA, 0xAA, 0xAA},   // free: nothing read
        {254, 0x0B, 0xAA, 0xAA, 0xAA}, // beyond the highest SAP
    };
    for (const auto& r : reads)
    {
        const BYTE* apb = management(3, r.sap, 0, 0xAA, 0xAA, 0xAA);
        EXPECT_EQ(apb[9], r.status) << int(r.sap);
        EXPECT_EQ(apb[16], r.length) << int(r.sap);
        EXPECT_EQ(apb[17], r.access) << int(r.sap);
        EXPECT_EQ(apb[19], r.service) << int(r.sap);
    }
    // An unknown management code is refused; the device stays usable.
    EXPECT_EQ(management(5, 0x30, 0, 0, 0, 0)[9], 0x0B);
    EXPECT_EQ(management(3, 0x30, 0, 0xAA, 0xAA, 0xAA)[9], 0);
}

// A request takes a copy in the station memory only until the station is done with it: with
// every copy held, the next buffer is refused at once, and traffic well beyond the number of
// copies never runs short of them.
TEST_F(SoftDeviceTest, RequestsHoldStationMemoryOnlyUntilTheStationIsDoneWithThem)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0xFF), 0);
    std::vector<std::unique_ptr<SentRequest>> held;
    BYTE* refused = nullptr;
    while (refused == nullptr && held.size() < 2000)
    {
        BYTE* apb = nullptr;
        auto request = m_b.Provide(0x30, &apb);
        if (request->sent == STATUS_PENDING)
            held.push_back(std::move(request));
        else
            refused = apb;
    }
    ASSERT_NE(refused, nullptr) << "the station memory has room for a limited number of requests";
    EXPECT_EQ(refused[4], 0x01);
    EXPECT_EQ(refused[13], 0x0B);
    EXPECT_GT(held.size(), 100u);
    BYTE* withdraw = m_b.Apb();
    withdraw[4] = 0x00;
    withdraw[21] = 2;
    withdraw[23] = 0x30;
    auto withdrawn = m_b.Send(withdraw);
    ASSERT_TRUE(withdrawn->Wait());
    EXPECT_EQ(withdraw[13], 0);
    for (const auto& request : held)
        ASSERT_TRUE(request->Wait());

    const size_t rounds = held.size() + 100;
    for (size_t round = 0; round < rounds; ++round)
    {
        BYTE* indication = nullptr;
        auto buffer = m_b.Provide(0x30, &indication);
        ASSERT_EQ(buffer->sent, STATUS_PENDING) << round;
        std::unique_ptr<SentRequest> send;
        const BYTE value = static_cast<BYTE>(round);
        BYTE* apb = m_a.SendData(5, 0x30, {value}, &send);
        ASSERT_TRUE(send->Wait()) << round;
        ASSERT_TRUE(buffer->Wait()) << round;
        ASSERT_EQ(apb[13], 9) << round;
        ULONG address = 0;
        std::memcpy(&address, indication + 14, 4);
        ASSERT_EQ(static_cast<const BYTE*>(LowMemoryArena::Pointer(address, 3))[2], value) << round;
    }
}

// The management codes beyond the SAP services: those a soft device answers at once, the
// watchdog it keeps, the MAC-event request that waits until it is withdrawn or its user
// closes, and the live-list trigger that brings the list it waited for.
TEST_F(SoftDeviceTest, ManagementCodesBeyondTheSapServicesAreAnsweredByTheDevice)
{
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    auto request = [this](BYTE code, BYTE length, USHORT value, BYTE** list = nullptr)
    {
        BYTE* apb = m_b.Apb();
        apb[4] = 0x10;
        apb[8] = code;
        BYTE* buffer = m_b.Buffer();
        std::memset(buffer, 0xEE, 127);
        const ULONG address = LowMemoryArena::Address32(buffer);
        std::memcpy(apb + 10, &address, 4);
        apb[14] = length;
        apb[16] = static_cast<BYTE>(value & 0xFF);
        apb[17] = static_cast<BYTE>(value >> 8);
        if (list != nullptr)
            *list = buffer;
        return std::make_pair(apb, m_b.Send(apb));
    };
    const struct
    {
        BYTE code, length, status;
    } immediate[] = {
        {14, 16, 7},       // no MAC-event request waits
        {13, 0, 0x0B},     // a MAC-event request without room
        {0x25, 126, 0x0B}, // a live-list trigger with data without room for the list
        {0x26, 0, 0},      // live-list reporting off
        {0x18, 16, 0x0B},  // codes the station does not know
        {5, 16, 0x0B},
    };
    for (const auto& c : immediate)
    {
        auto [apb, sent] = request(c.code, c.length, 0);
        EXPECT_EQ(sent->sent, STATUS_SUCCESS) << int(c.code);
        EXPECT_EQ(apb[4], 0x0D) << int(c.code);
        EXPECT_EQ(apb[9], c.status) << int(c.code);
    }
    const struct
    {
        USHORT value, old;
    } watchdog[] = {{0xFFFF, 0xFFFE}, {500, 0xFFFE}, {0xFFFF, 500}, {700, 500}, {0xFFFE, 700}, {0xFFFF, 0xFFFE}};
    for (const auto& w : watchdog)
    {
        auto [apb, sent] = request(0x16, 0, w.value);
        EXPECT_EQ(sent->sent, STATUS_SUCCESS) << w.value;
        EXPECT_EQ(apb[9], 0) << w.value;
        EXPECT_EQ(apb[18] | apb[19] << 8, w.old) << w.value;
    }

    // A MAC-event request waits; a second one is refused; a withdrawal hands it back.
    auto [event, waiting] = request(13, 16, 0);
    ASSERT_EQ(waiting->sent, STATUS_PENDING);
    EXPECT_EQ(request(13, 16, 0).first[9], 0x0B);
    auto [withdraw, withdrawn] = request(14, 16, 0);
    EXPECT_EQ(withdrawn->sent, STATUS_SUCCESS);
    EXPECT_EQ(withdraw[9], 0);
    ASSERT_TRUE(waiting->Wait());
    EXPECT_EQ(waiting->words[3], 0u);
    EXPECT_EQ(event[4], 0x11);
    EXPECT_EQ(event[9], 0);
    EXPECT_EQ(event[14], 0);

    // The trigger with data waits for the next change and brings the list with it.
    BYTE* list = nullptr;
    auto [trigger, triggered] = request(0x25, 127, 0, &list);
    ASSERT_EQ(triggered->sent, STATUS_PENDING);
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_TRUE(triggered->Wait());
    EXPECT_EQ(trigger[4], 0x11);
    EXPECT_EQ(trigger[8], 0x28);
    EXPECT_EQ(trigger[9], 0);
    EXPECT_EQ(trigger[14], 127);
    for (int station = 0; station < 127; ++station)
        EXPECT_EQ(list[station], station == 2 || station == 5 ? 0x04 : 0) << station;
    // One whose buffer its user frees while it waits comes back without the list.
    auto [freed, orphan] = request(0x25, 127, 0, &list);
    ASSERT_EQ(orphan->sent, STATUS_PENDING);
    ULONG words[4] = {m_b.Handle(), LowMemoryArena::Address32(list), 0, 0};
    ASSERT_EQ(m_b.Control(0x8801208C, words, 16), STATUS_SUCCESS);
    ASSERT_EQ(words[2], 0u);
    m_a.Close();
    ASSERT_TRUE(orphan->Wait());
    EXPECT_EQ(freed[4], 0x11);
    EXPECT_EQ(freed[14], 0);

    // A MAC-event request still waiting when its user closes comes back to its sender.
    auto [last, held] = request(13, 16, 0);
    ASSERT_EQ(held->sent, STATUS_PENDING);
    m_b.Close();
    ASSERT_TRUE(held->Wait());
}

TEST_F(SoftDeviceTest, CloseGivesHeldBlocksBackWithoutMessage)
{
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_EQ(m_b.ActivateSap(0x30, 0xFF), 0);
    auto first = m_b.Provide(0x30);
    auto second = m_b.Provide(0x30);
    ASSERT_EQ(first->sent, STATUS_PENDING);
    m_b.Close();
    ASSERT_TRUE(first->Wait());
    ASSERT_TRUE(second->Wait());
    EXPECT_EQ(first->words[3], 0x800000D7u);
    EXPECT_EQ(second->words[3], 0x800000D7u);
    EXPECT_EQ(SbusStationCount(), 0);
}

TEST_F(SoftDeviceTest, TheLiveListFollowsTheStationsAndReportsTheirChanges)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    BYTE* trigger = m_a.Apb();
    trigger[4] = 0x10;
    trigger[8] = 11;
    auto waiting = m_a.Send(trigger);
    ASSERT_EQ(waiting->sent, STATUS_PENDING);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_TRUE(waiting->Wait());
    EXPECT_EQ(trigger[4], 0x11);

    BYTE* read = m_a.Apb();
    BYTE* list = m_a.Buffer();
    read[4] = 0x10;
    read[8] = 12;
    const ULONG address = LowMemoryArena::Address32(list);
    std::memcpy(read + 10, &address, 4);
    read[14] = 127;
    m_a.Send(read);
    EXPECT_EQ(read[9], 0);
    EXPECT_EQ(read[16], 2); // the own station
    BYTE life[127];
    SbusLifeList(life);
    for (int station = 0; station < 127; ++station)
    {
        const bool present = station == 2 || station == 5;
        EXPECT_EQ(list[station], present ? 0x04 : 0) << station;
        EXPECT_EQ(life[station], present ? 0x30 : 0x10) << station;
    }
    m_b.Close();
    SbusLifeList(life);
    EXPECT_EQ(life[5], 0x10);
}

// A user's live list asks every other station for its FDL status through the own station,
// one request at a time, and comes back as an indication: the own station shows 0x30, a
// station on the softbus its type bits, every free address 0x10.
TEST_F(SoftDeviceTest, ALiveListAsksEveryStationThroughTheStationAndComesBackAsAnIndication)
{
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
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u); // station 2
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u); // station 5
    auto ask = [this](BYTE* list, BYTE length)
    {
        BYTE* apb = m_a.Apb();
        apb[4] = 0x80;
        apb[12] = 26;
        const ULONG address = LowMemoryArena::Address32(list);
        std::memcpy(apb + 8, &address, 4);
        apb[18] = length;
        std::memset(list, 0xEE, 127);
        return std::make_pair(apb, m_a.Send(apb));
    };
    BYTE* list = m_a.Buffer();
    auto [apb, request] = ask(list, 127);
    EXPECT_EQ(request->sent, STATUS_PENDING);
    bool done = false;
    for (int i = 0; i < 60 && !done; ++i) // two minutes at the most
        done = request->Wait();
    ASSERT_TRUE(done);
    EXPECT_EQ(apb[4], 0x82);
    EXPECT_EQ(apb[13], 0);
    EXPECT_EQ(apb[18], 127);
    for (int station = 0; station < 127; ++station)
        EXPECT_EQ(list[station], station == 2 || station == 5 ? 0x30 : 0x10) << station;
    // A buffer too short for the list is refused at once.
    auto [shortApb, refused] = ask(m_a.Buffer(), 126);
    EXPECT_NE(refused->sent, STATUS_PENDING);
    EXPECT_EQ(shortApb[4], 0x81);
    EXPECT_EQ(shortApb[13], 0x0B);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    for (const char* line : {"build_lifelist():FDL Status adr 53 mode 11", "l2_int_handler():lifelist event",
                             "build_lifelist():Lifelist ends successfully"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
    EXPECT_EQ(lines.find("FDL Status adr 23 mode"), std::string::npos); // the own address is not asked
}

// A link-layer handle carries the sequence number of its open, counted over all soft devices:
// a handle of another device's user or of a user closed since names no user.
TEST_F(SoftDeviceTest, HandlesCountTheOpensOfAllSoftDevices)
{
    const ULONG a = m_a.Open(u"A");
    const ULONG b = m_b.Open(u"B");
    ASSERT_EQ(a & 0x80000000u, 0u);
    ASSERT_EQ(b & 0x80000000u, 0u);
    EXPECT_EQ((b >> 9) & 0x3F, ((a >> 9) + 1) & 0x3F);
    LinkUser again;
    const ULONG c = again.Open(u"A");
    ASSERT_EQ(c & 0x80000000u, 0u);
    EXPECT_EQ((c >> 9) & 0x3F, ((a >> 9) + 2) & 0x3F);
}

// The softbus as the station machine calls it, with the stations it added by address, so
// that a test can stand in for the softbus in announcing that a station left it.
AMPRO_SOFTBUS g_realSoftbus;
std::atomic<AMPRO_STATION*> g_addedStations[127];
std::atomic<int> g_addCounts[127];

void RecordingAdd(AMPRO_STATION* station)
{
    g_addedStations[station->parameters[0] % 127] = station;
    ++g_addCounts[station->parameters[0] % 127];
    g_realSoftbus.add(station);
}

// Polls until the softbus has added the station at an address so many times (two minutes
// at the most).
bool AddedTimes(int address, int times)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (g_addCounts[address] < times)
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// What the softbus writes into a station's control block when the station at an address
// leaves it, here for the station's own address while it still thinks itself on the bus.
void AnnounceOwnDeparture(AMPRO_STATION* station)
{
    {
        std::lock_guard<std::mutex> guard(station->lock);
        station->control->liveList[station->parameters[0]] = 0x08;
        station->control->flags |= 1;
    }
    g_realSoftbus.signal(station);
}

// True once the station has taken in every change of its live list (its poll and the
// engine's read of the list).
bool Settled(AMPRO_STATION* station)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        {
            std::lock_guard<std::mutex> guard(station->lock);
            if ((station->control->flags & 1) == 0 && station->liveListChanged == 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A station that finds itself gone from the softbus's live list while online goes offline:
// every user waiting for a change of the live list gets the list in which each station the
// device knew shows as gone (8), with the indication's codes. Its users stay open, so the
// station starts again: the softbus adds it once more, and the SAPs and receive buffers its
// users gave it before (with the settings they changed since) are its own again.
TEST_F(SoftDeviceTest, AStationLostFromTheSoftbusGoesOfflineTellsItsUsersAndStartsAgain)
{
    g_realSoftbus = ampro_softbus();
    for (auto& added : g_addedStations)
        added = nullptr;
    for (auto& count : g_addCounts)
        count = 0;
    AMPRO_SOFTBUS recording = g_realSoftbus;
    recording.add = &RecordingAdd;
    ampro_set_softbus(recording);

    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    LinkUser second;
    ASSERT_EQ(second.Open(u"A") & 0x80000000u, 0u);
    AMPRO_STATION* station = g_addedStations[2];
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(Settled(station));
    {
        std::lock_guard<std::mutex> guard(station->lock);
        ASSERT_EQ(station->inRing, 1);
    }
    ASSERT_EQ(g_addCounts[2], 1);
    auto management = [](LinkUser& user, BYTE code, BYTE sap, BYTE mask, BYTE length, BYTE access, BYTE service)
    {
        BYTE* apb = user.Apb();
        apb[4] = 0x10;
        apb[8] = code;
        apb[9] = mask;
        apb[15] = sap;
        apb[16] = length;
        apb[17] = access;
        apb[18] = 0xFF;
        apb[19] = service;
        EXPECT_EQ(user.Send(apb)->sent, STATUS_SUCCESS);
        return apb;
    };
    ASSERT_EQ(management(m_a, 0, 0x30, 0, 244, 0xFF, 0)[9], 0);
    ASSERT_EQ(management(second, 0, 0x31, 0, 244, 0x05, 5)[9], 0);
    ASSERT_EQ(management(second, 2, 0x31, 0x10, 100, 0, 0)[9], 0);
    BYTE* indication = nullptr;
    auto buffer = m_a.Provide(0x30, &indication);
    ASSERT_EQ(buffer->sent, STATUS_PENDING);

    struct Waiter
    {
        LinkUser* user;
        BYTE* apb = nullptr;
        BYTE* list = nullptr;
        std::unique_ptr<SentRequest> request;
    } waiters[] = {{&m_a, nullptr, nullptr, nullptr}, {&second, nullptr, nullptr, nullptr}};
    for (Waiter& w : waiters)
    {
        w.apb = w.user->Apb();
        w.list = w.user->Buffer();
        std::memset(w.list, 0xEE, 127);
        w.apb[4] = 0x10;
        w.apb[8] = 11;
        const ULONG address = LowMemoryArena::Address32(w.list);
        std::memcpy(w.apb + 10, &address, 4);
        w.apb[14] = 127;
        w.request = w.user->Send(w.apb);
        ASSERT_EQ(w.request->sent, STATUS_PENDING);
    }

    AnnounceOwnDeparture(station);
    for (Waiter& w : waiters)
    {
        ASSERT_TRUE(w.request->Wait());
        EXPECT_EQ(w.apb[4], 0x11);
        EXPECT_EQ(w.apb[9], 0x28);
        EXPECT_EQ(w.apb[14], 0x7F);
        for (int address = 0; address < 127; ++address)
            EXPECT_EQ(w.list[address], address == 2 || address == 5 ? 0x08 : 0) << address;
    }

    // The restart runs in the station's event work; a request of its users waits for it.
    ASSERT_TRUE(AddedTimes(2, 2));
    const struct
    {
        LinkUser* user;
        BYTE sap, length, access, service;
    } saps[] = {{&m_a, 0x30, 244, 0x7F, 0}, {&second, 0x31, 100, 0x05, 5}};
    for (const auto& sap : saps)
    {
        const BYTE* apb = management(*sap.user, 3, sap.sap, 0, 0xAA, 0xAA, 0xAA);
        EXPECT_EQ(apb[9], 0) << int(sap.sap);
        EXPECT_EQ(apb[16], sap.length) << int(sap.sap);
        EXPECT_EQ(apb[17], sap.access) << int(sap.sap);
        EXPECT_EQ(apb[19], sap.service) << int(sap.sap);
    }
    EXPECT_EQ(buffer->sent, STATUS_PENDING);
    std::unique_ptr<SentRequest> send;
    BYTE* sent = m_b.SendData(2, 0x30, {0x5A}, &send);
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(sent[13], 9); // acknowledged: the buffer given before the restart took it
    ASSERT_TRUE(buffer->Wait());
    EXPECT_EQ(buffer->words[3], 0u);
    EXPECT_EQ(indication[4], 0x03);
    ASSERT_EQ(indication[18], 3);
    ULONG address = 0;
    std::memcpy(&address, indication + 14, 4);
    const auto* data = static_cast<const BYTE*>(LowMemoryArena::Pointer(address, 3));
    EXPECT_EQ(std::vector<BYTE>(data, data + 3), (std::vector<BYTE>{0xF1, 0x07, 0x5A}));

    second.Close();
    m_a.Close();
    m_b.Close();
    ampro_set_softbus(g_realSoftbus);
}

TEST_F(SoftDeviceTest, OpensFollowTheConfigurationAndStationNumbersInUse)
{
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    LinkUser c;
    EXPECT_EQ(c.Open(u"C"), 0xFFFFFFFFu);
    EXPECT_EQ(c.Status(), SBUS_STATION_IN_USE);
    m_b.Close();
    // The unit's name in upper case; a hard adapter's name; a logical device without unit.
    KhRegSetString(std::string(kLogDevicesPath) + "\\UPPER", "Unit", u"SBUS#03");
    KhRegSetString(std::string(kLogDevicesPath) + "\\HARD", "Unit", u"sbush1");
    LinkUser upper;
    EXPECT_EQ(upper.Open(u"UPPER") & 0xFFF0001Fu, SOFT_HANDLE_MARK | 6u);
    for (const char16_t* name : {u"HARD", u"NOUNIT"})
    {
        LinkUser refused;
        EXPECT_EQ(refused.Open(name), 0xFFFFFFFFu);
        EXPECT_EQ(refused.Status(), STATUS_DEVICE_CONFIGURATION_ERROR);
    }
}

TEST_F(SoftDeviceTest, RecordsWithAddressesAreRefusedFromUserModeAndForStaleHandles)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    std::u16string link = IoGetDeviceInterfaces(kSoftbusInterfaceClass).front();
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, UserMode, &file), STATUS_SUCCESS);
    ULONG words[2] = {0, 0};
    ULONG returned = 0;
    EXPECT_EQ(KhDeviceIoControl(file, 0x88012080, words, 8, words, 8, &returned), STATUS_ACCESS_DENIED);
    KhCloseFile(file);
    // A block sent under a handle that names no user comes back at once with its refusal.
    BYTE* apb = m_a.Apb();
    apb[4] = 0x10;
    auto request = m_a.Send(apb, m_a.Handle() ^ (1u << 5));
    EXPECT_EQ(request->sent, STATUS_SUCCESS);
    EXPECT_EQ(apb[4], 0x0D);
    EXPECT_EQ(apb[9], 0x0B);
    // A request without a block is answered in its record.
    auto empty = m_a.Send(nullptr);
    EXPECT_EQ(empty->sent, STATUS_SUCCESS);
    EXPECT_EQ(empty->words[3], 0x800000CEu);
}

TEST_F(SoftDeviceTest, UpdatesBringTheAdapterTableToTheRegistry)
{
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(IoGetDeviceInterfaces(kSoftbusInterfaceClass).front(), UserMode, &file),
              STATUS_SUCCESS);
    auto update = [file]()
    {
        ULONG status = 0xFFFFFFFFu;
        ULONG returned = 0;
        return KhDeviceIoControl(file, IOCTL_UPDATE_SOFTBUS, nullptr, 0, &status, 4, &returned);
    };
    auto updateNode = [file](const std::u16string& name)
    {
        std::vector<BYTE> input;
        for (char16_t c : name + u'\0')
        {
            input.push_back(static_cast<BYTE>(c & 0xFF));
            input.push_back(static_cast<BYTE>(c >> 8));
        }
        ULONG status = 0;
        ULONG returned = 0;
        return KhDeviceIoControl(file, IOCTL_UPDATE_SOFTBUS_NODE, input.data(), static_cast<ULONG>(input.size()),
                                 &status, 4, &returned);
    };
    const SBUS_ADAPTER* table = SbusAdapterTable();
    EXPECT_EQ(update(), STATUS_SUCCESS); // nothing changed
    KhRegSetDword(std::string(kSoftServices) + "sbus#05", "vmdid", 12);
    KhRegSetDword(std::string(kSoftServices) + "sbus#03", "vmdid", 7);
    EXPECT_EQ(update(), STATUS_SUCCESS);
    EXPECT_EQ(table[8].state, 1u);
    EXPECT_EQ(table[8].stationNumber, 12u);
    EXPECT_EQ(table[6].stationNumber, 7u);
    // An open soft device keeps its number; the pass stops there and changes nothing more.
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    KhRegSetDword(std::string(kSoftServices) + "sbus#02", "vmdid", 9);
    KhRegSetDword(std::string(kSoftServices) + "sbus#06", "vmdid", 14);
    EXPECT_EQ(update(), SBUS_DEVICE_BUSY);
    EXPECT_EQ(table[5].stationNumber, 5u);
    EXPECT_EQ(table[9].state, 0u);
    // One adapter by its name; a name of no adapter.
    EXPECT_EQ(updateNode(u"sbus#06"), STATUS_SUCCESS);
    EXPECT_EQ(table[9].state, 1u);
    EXPECT_EQ(updateNode(u"xbus#06"), STATUS_DEVICE_CONFIGURATION_ERROR);
    // A soft device whose key has gone is removed once it is closed.
    KhRegDeleteTree(std::string(kSoftServices) + "sbus#05");
    m_b.Close();
    KhRegSetDword(std::string(kSoftServices) + "sbus#02", "vmdid", 5);
    EXPECT_EQ(update(), STATUS_SUCCESS);
    EXPECT_EQ(table[8].state, 0u);
    EXPECT_EQ(table[8].device, nullptr);
    KhCloseFile(file);
}

// A slot controller card's station, laid out by its partner as the softbus reads it.
struct FakePartner
{
    static USHORT Callback(PVOID context, ULONG command, ULONG)
    {
        auto* self = static_cast<FakePartner*>(context);
        self->commands.push_back(command);
        if (command == 4 && self->checksBeforeRefusal >= 0 && self->checksBeforeRefusal-- == 0)
            return 0x70;
        return self->refuse && command == 4 ? USHORT{0x70} : USHORT{0x44};
    }
    static void Put16(BYTE* at, WORD value)
    {
        at[0] = static_cast<BYTE>(value & 0xFF);
        at[1] = static_cast<BYTE>(value >> 8);
    }
    static WORD Get16(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }
    void EmptyList(WORD head)
    {
        Put16(block + head, head);
        Put16(block + head + 2, head);
    }
    void Append(WORD head, WORD member)
    {
        const WORD last = Get16(block + head + 2);
        Put16(block + member, head);
        Put16(block + member + 2, last);
        Put16(block + last, member);
        Put16(block + head + 2, member);
    }
    static WORD Sap(BYTE sap) { return static_cast<WORD>(0xBA + (sap + 1) * 14); }
    void Init()
    {
        block = static_cast<BYTE*>(LowMemoryArena::Allocate(0x800));
        Put16(block, 2);
        block[6] = 0x40; // highest SAP
        for (WORD head : {0x0C, 0x10, 0x14, 0x18, 0x1C})
            EmptyList(head);
        for (int index = 0; index <= 0x41; ++index)
        {
            const WORD entry = static_cast<WORD>(0xBA + index * 14);
            EmptyList(entry);
            EmptyList(static_cast<WORD>(entry + 4));
            block[entry + 9] = 0x7F;
            block[entry + 10] = 0xFE;
        }
    }
    void ActivateSap(BYTE sap)
    {
        BYTE* entry = block + Sap(sap);
        entry[8] = 240;
        entry[9] = 0xFF;
        entry[10] = 0xFF;
        entry[12] = 240;
    }
    void Message(WORD at, ULONG dataAt, BYTE kind, BYTE length)
    {
        block[at + 4] = kind;
        std::memcpy(block + at + 14, &dataAt, 4);
        block[at + 18] = length;
    }

    BYTE* block = nullptr;
    std::vector<ULONG> commands;
    bool refuse = false;
    int checksBeforeRefusal = -1; // delivery checks passed before one is refused; -1: none refused
};

// A slot controller card whose partner claims the address of a running soft station is told
// the address is in use, and its own station's add and remove cannot take the soft station
// off the softbus: the softbus removes only a card's station at that address.
TEST_F(SoftDeviceTest, ACardClaimingASoftStationsAddressCannotTakeItOffTheSoftbus)
{
    g_realSoftbus = ampro_softbus();
    for (auto& added : g_addedStations)
        added = nullptr;
    AMPRO_SOFTBUS recording = g_realSoftbus;
    recording.add = &RecordingAdd;
    ampro_set_softbus(recording);
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    AMPRO_STATION* station = g_addedStations[2];
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(Settled(station));

    FakePartner partner;
    partner.Init();
    SOFTBUS_CONNECT_BLOCK connect;
    connect.stationNumber = 2;
    connect.partnerContext = &partner;
    connect.partnerCallback = &FakePartner::Callback;
    EXPECT_EQ(SoftbusEntry(0, 4, &connect), 0x56);
    const ULONG area = LowMemoryArena::Address32(partner.block);
    EXPECT_EQ(SoftbusEntry(0, 2, const_cast<ULONG*>(&area)), 0x56);
    EXPECT_EQ(partner.block[4], 0x56);
    EXPECT_EQ(partner.block[5], 3); // address taken
    EXPECT_EQ(SoftbusEntry(0, 3, nullptr), 0x57);
    {
        std::lock_guard<std::mutex> guard(station->lock);
        EXPECT_EQ(station->control->liveList[2], 0x04);
        EXPECT_EQ(station->control->flags & 1, 0);
        EXPECT_EQ(station->inRing, 1);
    }
    BYTE life[127];
    SbusLifeList(life);
    EXPECT_EQ(life[2], 0x30);
    EXPECT_EQ(SoftbusEntry(0, 5, nullptr), 0x44);

    m_a.Close();
    ampro_set_softbus(g_realSoftbus);
    LowMemoryArena::Free(partner.block);
}

TEST_F(SoftDeviceTest, AHardStationJoinsTheSoftbusThroughItsStationControlBlock)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    FakePartner partner;
    partner.Init();
    SOFTBUS_CONNECT_BLOCK connect;
    connect.stationNumber = 9;
    connect.partnerContext = &partner;
    connect.partnerCallback = &FakePartner::Callback;
    ASSERT_EQ(SoftbusEntry(0, 4, &connect), 0x44);
    const ULONG area = LowMemoryArena::Address32(partner.block);
    ASSERT_EQ(SoftbusEntry(0, 2, const_cast<ULONG*>(&area)), 0x44);
    EXPECT_EQ(partner.block[5], 1);           // added
    EXPECT_EQ(partner.block[0x38 + 2], 0x0C); // it learns the soft station
    EXPECT_NE(FakePartner::Get16(partner.block + 2) & 1, 0);
    BYTE life[127];
    SbusLifeList(life);
    EXPECT_EQ(life[9], 0x30);

    // A soft station's send lands in a receive buffer of the hard station's SAP.
    partner.ActivateSap(0x20);
    partner.Message(0x500, 0x600, 0, 0);
    partner.Append(FakePartner::Sap(0x20), 0x500);
    std::unique_ptr<SentRequest> send;
    BYTE* apb = m_a.SendData(9, 0x20, {0xAA, 0xBB, 0xCC}, &send);
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(apb[13], 9);
    EXPECT_EQ(FakePartner::Get16(partner.block + 0x14), 0x500); // the buffer is on receive queue 1
    EXPECT_EQ(partner.block[0x500 + 4] & 0x1F, 3);
    EXPECT_EQ(partner.block[0x500 + 18], 5);
    EXPECT_EQ(std::vector<BYTE>(partner.block + 0x600, partner.block + 0x605),
              (std::vector<BYTE>{0xF1, 0x07, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(partner.block[0x500 + 19], 0x82);

    // The hard station's send reaches the soft station's SAP and comes back confirmed.
    ASSERT_EQ(m_a.ActivateSap(0x30, 0xFF), 0);
    BYTE* indication = nullptr;
    auto buffer = m_a.Provide(0x30, &indication);
    partner.Message(0x540, 0x700, 5, 3);
    partner.block[0x540 + 19] = 0x82;
    partner.block[0x540 + 21] = 13;
    partner.block[0x540 + 22] = 0x30;
    partner.block[0x540 + 23] = 0x20;
    std::memcpy(partner.block + 0x700, "xyz", 3);
    partner.Append(0x0C, 0x540);
    EXPECT_EQ(SoftbusEntry(0, 1, nullptr), 0x44);
    ASSERT_TRUE(buffer->Wait());
    EXPECT_EQ(indication[18], 3);
    EXPECT_EQ(indication[19], 0x89);
    EXPECT_EQ(indication[22], 0x20);
    EXPECT_EQ(FakePartner::Get16(partner.block + 0x0C), 0x0C);      // its send queue is empty
    EXPECT_EQ(FakePartner::Get16(partner.block + 0x14 + 2), 0x540); // last on receive queue 1
    EXPECT_EQ(partner.block[0x540 + 4] & 0x1F, 7);
    EXPECT_EQ(partner.block[0x540 + 13], 9);

    // A partner that refuses the delivery; the station leaves.
    partner.refuse = true;
    apb = m_a.SendData(9, 0x20, {1}, &send);
    ASSERT_TRUE(send->Wait());
    EXPECT_EQ(apb[13], 0x9F);
    partner.refuse = false;
    // The refusal is pending: after the send the partner is told to restart its station.
    EXPECT_EQ(partner.commands.back(), 6u);
    EXPECT_EQ(SbusPairTable()[0].pendingResult, 0x44u);
    EXPECT_EQ(SoftbusEntry(0, 3, nullptr), 0x44);
    EXPECT_EQ(partner.block[5], 4);
    SbusLifeList(life);
    EXPECT_EQ(life[9], 0x10);
    // Removed once more: the softbus knows no station at its address.
    EXPECT_EQ(SoftbusEntry(0, 3, nullptr), 0x57);
    EXPECT_EQ(partner.block[4], 0x57);
    EXPECT_EQ(partner.block[5], 6);
    EXPECT_EQ(SoftbusEntry(0, 5, nullptr), 0x44);
    LowMemoryArena::Free(partner.block);
}

// A slot card's sends meet the soft station's SAPs as its station machine keeps them: a SAP
// not active or reserved for another station refuses (3), one without a buffer has none (2),
// and a buffer takes the message.
TEST_F(SoftDeviceTest, AHardStationsSendsMeetTheSoftStationsSaps)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    ASSERT_EQ(m_a.ActivateSap(0x30, 0xFF), 0);
    ASSERT_EQ(m_a.ActivateSap(0x32, 0x04), 0); // station 4 only
    FakePartner partner;
    partner.Init();
    SOFTBUS_CONNECT_BLOCK connect;
    connect.stationNumber = 9;
    connect.partnerContext = &partner;
    connect.partnerCallback = &FakePartner::Callback;
    ASSERT_EQ(SoftbusEntry(0, 4, &connect), 0x44);
    const ULONG area = LowMemoryArena::Address32(partner.block);
    ASSERT_EQ(SoftbusEntry(0, 2, const_cast<ULONG*>(&area)), 0x44);
    const struct
    {
        BYTE sap, service;
        bool provide;
        BYTE status;
    } cases[] = {
        {0x31, 3, false, 3}, // not active
        {0x30, 3, false, 2}, // no buffer
        {0x32, 3, true, 3},  // for another station
        {0x30, 3, true, 0},  // delivered
        {0x30, 13, true, 9}, // delivered, no reply data
    };
    std::vector<std::unique_ptr<SentRequest>> buffers;
    WORD at = 0x500;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.sap));
        BYTE* indication = nullptr;
        if (c.provide)
            buffers.push_back(m_a.Provide(c.sap, &indication));
        partner.Message(at, 0x700, 5, 1);
        partner.block[at + 19] = 0x80 | 2;
        partner.block[at + 21] = c.service;
        partner.block[at + 22] = c.sap;
        partner.block[at + 23] = 0x20;
        partner.block[0x700] = 0x61;
        partner.Append(0x0C, at);
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(SoftbusEntry(0, 1, nullptr), 0x44);
        // A destination without a buffer is given 20 ms to provide one before the sender learns of it.
        if (c.status == 2)
        {
            EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(20));
        }
        EXPECT_EQ(partner.block[at + 4] & 0x1F, 7);
        EXPECT_EQ(partner.block[at + 13], c.status);
        if (c.status == 0 || c.status == 9)
        {
            ASSERT_TRUE(buffers.back()->Wait());
            EXPECT_EQ(indication[4], 0x03);
            EXPECT_EQ(indication[19], 0x89);
            EXPECT_EQ(indication[21], c.service);
            ASSERT_EQ(indication[18], 1);
            ULONG address = 0;
            std::memcpy(&address, indication + 14, 4);
            EXPECT_EQ(*static_cast<const BYTE*>(LowMemoryArena::Pointer(address, 1)), 0x61);
        }
        at = static_cast<WORD>(at + 0x20);
    }
    // A partner that refuses the delivery check when its message is to be returned: the send
    // stops, and the message stays first in its send queue, taken.
    buffers.push_back(m_a.Provide(0x30));
    partner.Message(at, 0x700, 5, 1);
    partner.block[at + 19] = 0x80 | 2;
    partner.block[at + 21] = 3;
    partner.block[at + 22] = 0x30;
    partner.block[at + 23] = 0x20;
    partner.Append(0x0C, at);
    partner.checksBeforeRefusal = 1;
    EXPECT_EQ(SoftbusEntry(0, 1, nullptr), 0x70);
    EXPECT_EQ(FakePartner::Get16(partner.block + 0x0C), at);
    EXPECT_EQ(partner.block[at + 4], 0x80 | 5);
    partner.checksBeforeRefusal = -1;
    EXPECT_EQ(SoftbusEntry(0, 3, nullptr), 0x44);
    EXPECT_EQ(SoftbusEntry(0, 5, nullptr), 0x44);
    // The buffer the refusing SAP kept comes back with the close.
    m_a.Close();
    ASSERT_TRUE(buffers[0]->Wait());
    EXPECT_EQ(buffers[0]->words[3], 0x800000D7u);
    LowMemoryArena::Free(partner.block);
}

// Two slot controller cards on the softbus: one card's station sends to the other's SAP,
// and a broadcast from it reaches the other card and the soft station.
TEST_F(SoftDeviceTest, HardStationsReachEachOtherAndBroadcast)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    FakePartner sender;
    FakePartner receiver;
    const struct
    {
        FakePartner* partner;
        USHORT adapter;
        ULONG station;
    } cards[] = {{&sender, 0, 9}, {&receiver, 1, 11}};
    for (const auto& card : cards)
    {
        card.partner->Init();
        SOFTBUS_CONNECT_BLOCK connect;
        connect.stationNumber = card.station;
        connect.partnerContext = card.partner;
        connect.partnerCallback = &FakePartner::Callback;
        ASSERT_EQ(SoftbusEntry(card.adapter, 4, &connect), 0x44);
        const ULONG area = LowMemoryArena::Address32(card.partner->block);
        ASSERT_EQ(SoftbusEntry(card.adapter, 2, const_cast<ULONG*>(&area)), 0x44);
    }
    EXPECT_EQ(sender.block[0x38 + 11], 0x0C); // the cards see each other
    receiver.ActivateSap(0x20);
    receiver.Message(0x500, 0x600, 0, 0);
    receiver.Append(FakePartner::Sap(0x20), 0x500);

    auto queue = [&sender](WORD at, WORD dataAt, BYTE address, BYTE service, const char* text)
    {
        sender.Message(at, dataAt, 5, 3);
        sender.block[at + 19] = static_cast<BYTE>(0x80 | address);
        sender.block[at + 21] = service;
        sender.block[at + 22] = 0x20;
        sender.block[at + 23] = 0x21;
        std::memcpy(sender.block + dataAt, text, 3);
        sender.Append(0x0C, at);
    };
    queue(0x540, 0x700, 11, 3, "xyz");
    ASSERT_EQ(SoftbusEntry(0, 1, nullptr), 0x44);
    EXPECT_EQ(FakePartner::Get16(receiver.block + 0x14), 0x500); // on the receiver's receive queue 1
    EXPECT_EQ(receiver.block[0x500 + 4] & 0x1F, 3);
    EXPECT_EQ(receiver.block[0x500 + 18], 3);
    EXPECT_EQ(receiver.block[0x500 + 19], 0x89);
    EXPECT_EQ(receiver.block[0x500 + 22], 0x21);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(receiver.block + 0x600), 3), "xyz");
    EXPECT_EQ(sender.block[0x540 + 4] & 0x1F, 7);
    EXPECT_EQ(sender.block[0x540 + 13], 9);

    // To nobody, and to itself: 0x9F; the receiver's SAP without buffers: 2. Unacknowledged
    // sends are never refused.
    const struct
    {
        BYTE address;
        BYTE service;
        BYTE status;
    } refusals[] = {{12, 3, 0x9F}, {9, 3, 0x9F}, {11, 3, 2}, {12, 4, 0}, {11, 6, 0}, {2, 4, 0}};
    WORD at = 0x560;
    for (const auto& r : refusals)
    {
        queue(at, 0x720, r.address, r.service, "abc");
        ASSERT_EQ(SoftbusEntry(0, 1, nullptr), 0x44);
        EXPECT_EQ(sender.block[at + 13], r.status) << int(r.address) << '/' << int(r.service);
        at = static_cast<WORD>(at + 0x20);
    }

    // A broadcast reaches the other card and the soft station, never the sender.
    receiver.Message(0x5C0, 0x640, 0, 0);
    receiver.Append(FakePartner::Sap(0x20), 0x5C0);
    sender.ActivateSap(0x20);
    sender.Message(0x7C0, 0x7E0, 0, 0);
    sender.Append(FakePartner::Sap(0x20), 0x7C0);
    ASSERT_EQ(m_a.ActivateSap(0x20, 0xFF), 0);
    BYTE* indication = nullptr;
    auto buffer = m_a.Provide(0x20, &indication);
    queue(0x660, 0x740, 127, 4, "bro");
    ASSERT_EQ(SoftbusEntry(0, 1, nullptr), 0x44);
    EXPECT_EQ(sender.block[0x660 + 13], 0);
    EXPECT_EQ(receiver.block[0x5C0 + 4] & 0x1F, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(receiver.block + 0x640), 3), "bro");
    EXPECT_EQ(FakePartner::Get16(sender.block + FakePartner::Sap(0x20)), 0x7C0) << "the sender's buffer stays";
    ASSERT_TRUE(buffer->Wait());
    EXPECT_EQ(indication[19], 0x89);
    EXPECT_EQ(indication[18], 3);

    for (const auto& card : cards)
    {
        EXPECT_EQ(SoftbusEntry(card.adapter, 3, nullptr), 0x44);
        EXPECT_EQ(SoftbusEntry(card.adapter, 5, nullptr), 0x44);
        LowMemoryArena::Free(card.partner->block);
    }
}

// A send with request for reply data between two cards: the receiver's SAP answers with its
// first reply buffer, copied into the sender's reply area (status 8 for service 12, 10 for
// 13); a reply longer than the sender's area gives 0xBF, a SAP without a reply buffer 9.
// The used reply buffer goes back to its card as kind 10.
TEST_F(SoftDeviceTest, ASendWithRequestForReplyDataBetweenCardsBringsTheReply)
{
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    FakePartner sender;
    FakePartner receiver;
    const struct
    {
        FakePartner* partner;
        USHORT adapter;
        ULONG station;
    } cards[] = {{&sender, 0, 9}, {&receiver, 1, 11}};
    for (const auto& card : cards)
    {
        card.partner->Init();
        SOFTBUS_CONNECT_BLOCK connect;
        connect.stationNumber = card.station;
        connect.partnerContext = card.partner;
        connect.partnerCallback = &FakePartner::Callback;
        ASSERT_EQ(SoftbusEntry(card.adapter, 4, &connect), 0x44);
        const ULONG area = LowMemoryArena::Address32(card.partner->block);
        ASSERT_EQ(SoftbusEntry(card.adapter, 2, const_cast<ULONG*>(&area)), 0x44);
    }
    receiver.ActivateSap(0x20);
    const struct
    {
        const char* what;
        BYTE service;
        const char* reply; // the receiver's reply buffer, or none
        BYTE room;         // the sender's reply area
        BYTE status;
        BYTE replyLength;
    } cases[] = {
        {"reply, service 12", 12, "RPL", 10, 8, 3}, {"reply, service 13", 13, "ANSWER", 10, 10, 6},
        {"empty reply", 12, "", 10, 0, 0},          {"reply longer than the area", 12, "TOOLONG", 4, 0xBF, 0},
        {"no reply buffer", 12, nullptr, 10, 9, 0},
    };
    WORD at = 0x470; // behind the SAP table
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WORD buffer = at;
        const WORD reply = static_cast<WORD>(at + 0x20);
        const WORD message = static_cast<WORD>(at + 0x40);
        const WORD data = static_cast<WORD>(at + 0x60);
        const WORD area = static_cast<WORD>(at + 0x70);
        const WORD replyData = static_cast<WORD>(at + 0x80);
        receiver.Message(buffer, static_cast<ULONG>(at + 0x90), 0, 0);
        receiver.Append(FakePartner::Sap(0x20), buffer);
        if (c.reply != nullptr)
        {
            receiver.Message(reply, replyData, 0, static_cast<BYTE>(std::strlen(c.reply)));
            std::memcpy(receiver.block + replyData, c.reply, std::strlen(c.reply));
            receiver.Append(static_cast<WORD>(FakePartner::Sap(0x20) + 4), reply);
        }
        sender.Message(message, data, 5, 3);
        sender.block[message + 19] = static_cast<BYTE>(0x80 | 11);
        sender.block[message + 21] = c.service;
        sender.block[message + 22] = 0x20;
        sender.block[message + 23] = 0x21;
        const ULONG areaAt = area;
        std::memcpy(sender.block + message + 8, &areaAt, 4);
        sender.block[message + 12] = c.room;
        std::memset(sender.block + area, 0, 16);
        std::memcpy(sender.block + data, "req", 3);
        sender.Append(0x0C, message);
        ASSERT_EQ(SoftbusEntry(0, 1, nullptr), 0x44);
        EXPECT_EQ(sender.block[message + 4] & 0x1F, 7);
        EXPECT_EQ(sender.block[message + 13], c.status);
        EXPECT_EQ(sender.block[message + 12], c.replyLength);
        if (c.replyLength != 0)
        {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(sender.block + area), c.replyLength), c.reply);
        }
        // The request data reached the receiver's buffer; a used reply buffer is back as kind 10.
        EXPECT_EQ(receiver.block[buffer + 4] & 0x1F, 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(receiver.block + at + 0x90), 3), "req");
        if (c.reply != nullptr)
        {
            EXPECT_EQ(receiver.block[reply + 4] & 0x1F, 10);
        }
        at = static_cast<WORD>(at + 0xA0);
    }

    for (const auto& card : cards)
    {
        EXPECT_EQ(SoftbusEntry(card.adapter, 3, nullptr), 0x44);
        EXPECT_EQ(SoftbusEntry(card.adapter, 5, nullptr), 0x44);
        LowMemoryArena::Free(card.partner->block);
    }
}

TEST(SbusSeedTest, AFreshSystemGetsASoftDeviceItsLogicalDeviceAndAccessPoint)
{
    zeltest::ScopedRegistry registry;
    DRIVER_OBJECT* driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(driver, &pdo), STATUS_SUCCESS);
    ULONG station = 0xFF;
    EXPECT_EQ(KhRegQueryDword(std::string(kSoftServices) + "sbus#01", "vmdid", &station), STATUS_SUCCESS);
    EXPECT_EQ(station, 0u);
    std::u16string text;
    EXPECT_EQ(KhRegQueryString(std::string(kLogDevicesPath) + "\\SOFTBUS", "Unit", &text), STATUS_SUCCESS);
    EXPECT_EQ(text, u"sbus#01");
    EXPECT_EQ(KhRegQueryString("\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogNames\\SOFTBUS", "LogDevice", &text),
              STATUS_SUCCESS);
    EXPECT_EQ(text, u"SOFTBUS");
    // The seeded soft device opens at once.
    LinkUser user;
    EXPECT_EQ(user.Open(u"SOFTBUS") & 0x80000000u, 0u);
    user.Close();
    KhRemoveDevice(pdo);
    KhUnloadDriver(driver);
    // A logical device of the user's own is never changed.
    KhRegSetString(std::string(kLogDevicesPath) + "\\SOFTBUS", "Unit", u"sbus#07");
    KhRegDeleteTree(std::string(kSoftServices) + "sbus#01");
    driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
    EXPECT_EQ(KhRegQueryString(std::string(kLogDevicesPath) + "\\SOFTBUS", "Unit", &text), STATUS_SUCCESS);
    EXPECT_EQ(text, u"sbus#07");
    KhUnloadDriver(driver);
}

} // namespace

namespace
{

TEST_F(SoftDeviceTest, ASynchronousOpenWaitsForItsStationOnTheSoftbusAndGivesUpAfterThreeSeconds)
{
    KhManualClock clock;
    // The station is attached to the station machine while the device is open.
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    EXPECT_EQ(ampro_attached_stations(), 1);
    m_a.Close();
    EXPECT_EQ(ampro_attached_stations(), 0);
    ASSERT_EQ(m_a.Open(u"A") & 0x80000000u, 0u);
    EXPECT_EQ(ampro_attached_stations(), 1);

    // A hard station holds address 5: the station of soft device B never sees itself on the
    // softbus, and its opener waits for the 3-second start time-out.
    FakePartner partner;
    partner.Init();
    ASSERT_EQ(SbusAddHardStation(0, 5, partner.block), 0x44);
    const SBUS_ADAPTER& entryB = SbusAdapterTable()[5];
    auto opening = std::async(std::launch::async, [this] { return m_b.Open(u"B"); });
    // The clock moves in steps; the open cannot end before 3 seconds have passed on it.
    LONGLONG advanced = 0;
    while (opening.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready && advanced < 60000)
    {
        clock.Advance(50);
        advanced += 50;
    }
    ASSERT_EQ(opening.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_GE(advanced, 3000);
    EXPECT_EQ(opening.get(), static_cast<ULONG>(SOFT_START_TIMEOUT));
    // B was its station's only user: the device is closed again, its station detached.
    EXPECT_EQ(entryB.state, 1u);
    EXPECT_EQ(ampro_attached_stations(), 1);
    m_b.Close();

    // Once the address is free, B opens at once.
    ASSERT_EQ(SbusRemoveHardStation(5), 0x44);
    ASSERT_EQ(m_b.Open(u"B") & 0x80000000u, 0u);
    EXPECT_EQ(ampro_attached_stations(), 2);
    BYTE life[127];
    SbusLifeList(life);
    EXPECT_EQ(life[2], 0x30);
    EXPECT_EQ(life[5], 0x30);
}

} // namespace
