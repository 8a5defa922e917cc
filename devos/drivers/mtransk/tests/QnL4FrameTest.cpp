// The transport driver's frame under Onlinegate, with a recording transport library: opens,
// sends and completion notices, awaits and their cancel, close, and a fatal error that fails
// its request while the process goes on.
#include <mtransk/QnL4Frame.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/IoErrorLog.h>
#include <kernel/KeBugCheck.h>
#include <kernel/KeDpc.h>
#include <kernel/KeRegistry.h>
#include <kernel/PoManager.h>
#include <kernel/KeDpc.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include "TraceCapture.h"

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <chrono>
#include <future>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// The library: a channel per user; a sent block completes at once with response 1 (opcode
// 0xEE stays in the library, 0xFF raises a fatal error); close posts its event at once.
struct FakeLibrary
{
    static std::map<int, std::deque<std::vector<BYTE>>> done;
    static int channels;
    static int closes;
    static int stops;

    static LONG Connect(UserInfo*, const std::u16string& name)
    {
        return name == u"NOBUS" ? static_cast<LONG>(0xB59B0382u) : 3;
    }
    static LONG Create(UCHAR, LONG, ULONG*) { return ++channels, 0; }
    static LONG Open(UCHAR, LONG) { return 0; }
    static void Delete(UCHAR channel)
    {
        --channels;
        done.erase(channel);
    }
    static LONG Send(UCHAR channel, BYTE* block, ULONG length)
    {
        if (length < 80)
            return static_cast<LONG>(0x800000CEu);
        if (block[13] == 0xFF)
        {
            // A stop of the system ends this call as it ends a thread of the harness.
            try
            {
                OsFatalError(__FILE__, __LINE__, block[13], 0);
            }
            catch (const KeBugCheckError&)
            {
                ++stops;
                return 0;
            }
        }
        if (block[13] == 0xEE)
            return 0;
        std::vector<BYTE> copy(block, block + length);
        copy[14] = 1;
        done[channel].push_back(copy);
        signal_l4_ready(channel);
        return 0;
    }
    static LONG Receive(UCHAR channel, BYTE* buffer, ULONG room, ULONG* length)
    {
        auto& queue = done[channel];
        *length = 0;
        if (queue.empty())
            return 0;
        if (queue.front().size() > room)
        {
            signal_l4_ready(channel);
            return static_cast<LONG>(0x800000CEu);
        }
        std::memcpy(buffer, queue.front().data(), queue.front().size());
        *length = static_cast<ULONG>(queue.front().size());
        queue.pop_front();
        return 0;
    }
    static LONG Close(UCHAR channel, LONG)
    {
        ++closes;
        OsEvent(channel, TRAN_EVENT_SCP_CLOSE, 0);
        return 0;
    }
};
std::map<int, std::deque<std::vector<BYTE>>> FakeLibrary::done;
int FakeLibrary::channels = 0;
int FakeLibrary::closes = 0;
int FakeLibrary::stops = 0;

class QnL4FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeLibrary::done.clear();
        FakeLibrary::channels = 0;
        FakeLibrary::closes = 0;
        FakeLibrary::stops = 0;
        KhClearBugChecks();
        KhClearErrorLog(); // the process's log keeps what earlier tests (or passes) wrote
        TRAN_LIBRARY library;
        library.OsConnectDevice = &FakeLibrary::Connect;
        library.TranCreateChannel = &FakeLibrary::Create;
        library.TranSCPOpen = &FakeLibrary::Open;
        library.TranDeleteChannel = &FakeLibrary::Delete;
        library.TranSCPSend = &FakeLibrary::Send;
        library.TranSCPReceive = &FakeLibrary::Receive;
        library.TranSCPClose = &FakeLibrary::Close;
        Extend(library);
        QnL4SetLibrary(library);
        m_driver = KhLoadDriver(u"mtransk", &QnL4DriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
    }
    void TearDown() override
    {
        if (m_pdo != nullptr)
            KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
    }
    // Lets a fixture give the library more routines before the driver loads.
    virtual void Extend(TRAN_LIBRARY&) {}
    // A plug-and-play or WMI request to the top of the stack; its final status.
    NTSTATUS Send(UCHAR major, UCHAR minor)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        DEVICE_OBJECT* top = IoGetAttachedDevice(m_pdo);
        IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
        IoGetNextIrpStackLocation(irp)->MajorFunction = major;
        IoGetNextIrpStackLocation(irp)->MinorFunction = minor;
        if (IoCallDriver(top, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        return status.Status;
    }
    bool Opens()
    {
        const LONG handle = SCP_open("SOFTBUS");
        if (handle < 0)
            return false;
        SCP_close(handle);
        return true;
    }
    static std::vector<BYTE> Block(BYTE opcode)
    {
        std::vector<BYTE> block(100, 0);
        block[12] = 0x40;
        block[13] = opcode;
        return block;
    }

    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
};

TEST_F(QnL4FrameTest, BlocksGoThroughTheChannelAndComeBackWithOneNoticeEach)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(FakeLibrary::channels, 1);
    // Three blocks complete while nobody waits: three receives find them, the fourth does not.
    for (BYTE opcode : {1, 2, 3})
    {
        std::vector<BYTE> block = Block(opcode);
        ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    }
    BYTE answer[200];
    WORD received = 0;
    for (BYTE opcode : {1, 2, 3})
    {
        ASSERT_EQ(SCP_receive(handle, 0, &received, sizeof(answer), answer), 0);
        EXPECT_EQ(received, 100);
        EXPECT_EQ(answer[13], opcode);
        EXPECT_EQ(answer[14], 1);
    }
    EXPECT_EQ(SCP_receive(handle, 0, &received, sizeof(answer), answer), -1);

    // A short block and a room too small give the library's parameter error; the block stays.
    BYTE shortBlock[40] = {};
    EXPECT_EQ(SCP_send(handle, sizeof(shortBlock), shortBlock), -1);
    EXPECT_EQ(SCP_get_errno(), 0xCE);
    std::vector<BYTE> block = Block(4);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_EQ(SCP_receive(handle, 0, &received, 90, answer), -1);
    EXPECT_EQ(SCP_get_errno(), 0xCE);
    EXPECT_EQ(SCP_receive(handle, 0, &received, sizeof(answer), answer), 0);
    EXPECT_EQ(answer[13], 4);

    // A block the library holds leaves the await outstanding; closing cancels it.
    block = Block(0xEE);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_EQ(SCP_receive(handle, 0, &received, sizeof(answer), answer), -1);
    EXPECT_EQ(SCP_close(handle), 0);
    EXPECT_EQ(FakeLibrary::closes, 1);
    EXPECT_EQ(FakeLibrary::channels, 0);
}

TEST_F(QnL4FrameTest, OpenFailuresLeaveNoChannel)
{
    EXPECT_EQ(SCP_open("NOBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), 0x382);
    EXPECT_EQ(FakeLibrary::channels, 0);
}

TEST_F(QnL4FrameTest, AFatalErrorFailsItsRequestAndTheDriverAnswersFatalFromThenOn)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    std::vector<BYTE> block = Block(0xFF);
    EXPECT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), 0xD1);
    EXPECT_TRUE(QnL4FatalState());
    // Checked without leaving early: the handle is closed below whatever the log holds.
    const auto entries = KhErrorLogEntries();
    EXPECT_EQ(entries.size(), 1u);
    if (!entries.empty())
    {
        EXPECT_EQ(entries[0].ErrorCode, static_cast<NTSTATUS>(0xC0000000u));
        EXPECT_EQ(entries[0].data[0], 'F'); // "FATAL: <file tail>, <line>, <par1>, <par2>"
    }
    block = Block(1);
    EXPECT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), 0xD1);
    EXPECT_EQ(SCP_open("SOFTBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), 0xD1);
    // Close frees the user's records without calling the library.
    EXPECT_EQ(SCP_close(handle), 0);
    EXPECT_EQ(FakeLibrary::closes, 0);
}

TEST_F(QnL4FrameTest, ARemovalEndsAPendingAwaitAndRefusesFurtherRequests)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    // A receive without limit waits on its await request.
    auto waiting = std::async(std::launch::async,
                              [handle]
                              {
                                  BYTE answer[200];
                                  WORD received = 0;
                                  const LONG result = SCP_receive(handle, -1, &received, sizeof(answer), answer);
                                  return std::make_pair(result, SCP_get_errno());
                              });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    DEVICE_OBJECT* top = IoGetAttachedDevice(m_pdo);
    IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
    IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_PNP;
    IoGetNextIrpStackLocation(irp)->MinorFunction = IRP_MN_SURPRISE_REMOVAL;
    IoCallDriver(top, irp);
    if (waiting.wait_for(std::chrono::minutes(2)) != std::future_status::ready)
    {
        SCP_close(handle); // ends the wait, so that the test can end
        FAIL() << "the removal left the await pending";
    }
    const auto [result, error] = waiting.get();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, SCP_ERR_REQUEST);
    std::vector<BYTE> block = Block(1);
    EXPECT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_REQUEST);
    // The handle still closes.
    EXPECT_EQ(SCP_close(handle), 0);
}

TEST_F(QnL4FrameTest, TheInterfaceNamesItsUnitWhileTheDeviceExists)
{
    const std::vector<std::u16string> links = IoGetDeviceInterfaces(kQnL4InterfaceClass);
    ASSERT_EQ(links.size(), 1u);
    std::u16string unit;
    ASSERT_EQ(KhQueryDeviceInterfaceValue(links[0], "Unit", &unit), STATUS_SUCCESS);
    EXPECT_EQ(unit, u"mtransk");
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    // The removed device's interface is gone or names no unit: nobody opens it again.
    EXPECT_TRUE(IoGetDeviceInterfaces(kQnL4InterfaceClass).empty());
    unit = u"?";
    const NTSTATUS status = KhQueryDeviceInterfaceValue(links[0], "Unit", &unit);
    EXPECT_TRUE(!NT_SUCCESS(status) || unit.empty());
    EXPECT_EQ(SCP_open("SOFTBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_NO_DRIVER);
}

TEST_F(QnL4FrameTest, StopDisablesTheInterfaceAndAStartedDeviceIgnoresASecondStart)
{
    EXPECT_EQ(Send(IRP_MJ_PNP, IRP_MN_START_DEVICE), STATUS_SUCCESS);
    EXPECT_TRUE(Opens());
    // Queries and their cancels are passed down and refused never; the device keeps working.
    for (UCHAR minor : {IRP_MN_QUERY_STOP_DEVICE, IRP_MN_QUERY_REMOVE_DEVICE, IRP_MN_CANCEL_STOP_DEVICE,
                        IRP_MN_CANCEL_REMOVE_DEVICE, IRP_MN_QUERY_DEVICE_RELATIONS})
        EXPECT_EQ(Send(IRP_MJ_PNP, minor), STATUS_SUCCESS) << int(minor);
    EXPECT_TRUE(Opens());

    EXPECT_EQ(Send(IRP_MJ_PNP, IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_FALSE(Opens());
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_NO_DRIVER);
    // A system power request to the stopped device is refused and blocks nothing after it.
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3),
              STATUS_DELETE_PENDING);
    EXPECT_EQ(Send(IRP_MJ_PNP, IRP_MN_START_DEVICE), STATUS_SUCCESS);
    EXPECT_TRUE(Opens());
}

TEST_F(QnL4FrameTest, SystemPowerStatesAreFollowedByDeviceStatesBeforeTheSystemRequestEnds)
{
    DEVICE_OBJECT* fdo = IoGetAttachedDevice(m_pdo);
    EXPECT_EQ(KhReportedPowerState(fdo, DevicePowerState), PowerDeviceD0);
    struct Case
    {
        ULONG system;
        ULONG device;
    };
    for (const Case& c : {Case{PowerSystemSleeping3, PowerDeviceD3}, Case{PowerSystemWorking, PowerDeviceD0},
                          Case{PowerSystemHibernate, PowerDeviceD3}, Case{PowerSystemWorking, PowerDeviceD0}})
    {
        EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, c.system), STATUS_SUCCESS);
        EXPECT_EQ(KhReportedPowerState(fdo, DevicePowerState), c.device) << c.system;
    }
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_QUERY_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_WAIT_WAKE, SystemPowerState, 0), STATUS_SUCCESS);
    // A device request that cannot be issued fails its system request; the next one works.
    KhFailNextPowerRequests(1);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3),
              STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(KhReportedPowerState(fdo, DevicePowerState), PowerDeviceD3);
    EXPECT_TRUE(Opens());

    // Once the device is going away, power and WMI requests are refused.
    EXPECT_EQ(Send(IRP_MJ_PNP, IRP_MN_SURPRISE_REMOVAL), STATUS_SUCCESS);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_DELETE_PENDING);
    EXPECT_EQ(Send(IRP_MJ_SYSTEM_CONTROL, 0), STATUS_DELETE_PENDING);
}

// The driver under a given switch word "flags".
class QnL4FatalFlagsTest : public QnL4FrameTest
{
protected:
    static constexpr char kKey[] = "\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\mtransk";
    void SetUp() override {}
    void Load(const char16_t* flags)
    {
        ASSERT_EQ(KhRegSetString(kKey, "flags", flags), STATUS_SUCCESS);
        QnL4FrameTest::SetUp();
    }
    void TearDown() override
    {
        if (m_driver != nullptr)
            QnL4FrameTest::TearDown();
        KhRegSetString(kKey, "flags", u"0");
    }
    // A fatal error raised on a system thread, outside every recovery point.
    static void Raise(PVOID returned)
    {
        OsFatalError("/src/TranTimer.cpp", 77, 5, 6);
        *static_cast<bool*>(returned) = true;
    }
};

TEST_F(QnL4FatalFlagsTest, WithoutARecoveryPointTheSwitchWordChoosesReturnParkOrStop)
{
    struct Case
    {
        const char16_t* flags;
        bool returns;
        bool parks;
        bool logged;
        bool stops;
    };
    for (const Case& c : {Case{u"1", true, false, false, false}, Case{u"0", false, false, true, true},
                          Case{u"2", false, false, true, true}, Case{u"3", false, true, true, false}})
    {
        SCOPED_TRACE(std::string(c.flags, c.flags + 1));
        Load(c.flags);
        KhClearBugChecks();
        bool returned = false;
        HANDLE_THREAD thread = nullptr;
        ASSERT_EQ(PsCreateSystemThread(&thread, &Raise, &returned), STATUS_SUCCESS);
        if (c.parks)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (KhParkedThreads() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(KhParkedThreads(), 1);
            LARGE_INTEGER none;
            none.QuadPart = -1;
            EXPECT_EQ(KhWaitForThread(thread, &none), STATUS_TIMEOUT); // still asleep
            KhEndParkedThreads();
        }
        ASSERT_EQ(KhWaitForThread(thread, nullptr), STATUS_SUCCESS);
        KhCloseThread(thread);
        EXPECT_EQ(KhParkedThreads(), 0);
        EXPECT_EQ(returned, c.returns);
        EXPECT_EQ(QnL4FatalState(), c.logged);
        const auto entries = KhErrorLogEntries();
        EXPECT_EQ(entries.size(), c.logged ? 1u : 0u);
        const auto checks = KhBugChecks();
        ASSERT_EQ(checks.size(), c.stops ? 1u : 0u);
        if (c.stops)
        {
            EXPECT_EQ(checks[0].code, 0xE0240267u);
            // "mer." of "TranTimer.cpp" (seven characters before its end), read as a
            // little-endian word; the line; par1; par2.
            EXPECT_EQ(checks[0].parameters[0], 0x2E72656Du);
            EXPECT_EQ(checks[0].parameters[1], 77u);
            EXPECT_EQ(checks[0].parameters[2], 5u);
            EXPECT_EQ(checks[0].parameters[3], 6u);
        }
        QnL4FrameTest::TearDown();
        m_driver = nullptr;
        m_pdo = nullptr;
        KhClearErrorLog();
    }
}

TEST_F(QnL4FatalFlagsTest, BitOneStopsTheSystemEvenWhereARecoveryPointIsArmed)
{
    Load(u"2");
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    std::vector<BYTE> block = Block(0xFF);
    SCP_send(handle, static_cast<WORD>(block.size()), block.data());
    EXPECT_EQ(FakeLibrary::stops, 1);
    const auto checks = KhBugChecks();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].code, 0xE0240267u);
    EXPECT_EQ(checks[0].parameters[2], 0xFFu);
    EXPECT_EQ(SCP_close(handle), 0);
}

TEST(QnL4ErrorLogTest, EntrySizesAreComputedInFullAndCapped)
{
    KhClearErrorLog();
    const std::string longText(300, 'x'); // 648 bytes in full: more than one entry holds
    for (const std::string& text : {std::string("short"), std::string(95, 'y'), longText})
        OsWriteErrorLog(text.c_str());
    const auto entries = KhErrorLogEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].size, 48u + 10 + 2);
    EXPECT_EQ(entries[1].size, 48u + 190 + 2);
    EXPECT_EQ(entries[2].size, ERROR_LOG_MAXIMUM_SIZE);
    // The cut text still ends with its terminator, and its characters are the text's.
    const auto& data = entries[2].data;
    EXPECT_EQ(data[data.size() - 1], 0);
    EXPECT_EQ(data[data.size() - 2], 0);
    EXPECT_EQ(data[0], 'x');
    EXPECT_EQ(data[data.size() - 4], 'x');
}

} // namespace

namespace
{

// The link-layer connections and the device-wide engine connection: every channel uses the
// connection-oriented engine (flag 2); the device initialisation answers through its event
// with `initResult`.
struct EngineLibrary
{
    static LONG users[4];
    static LONG handles[4];
    static KMUTEX mutex;
    static int opens;
    static std::vector<LONG> closed;
    static int inits;
    static int checks;
    static int uninits;
    static int releases;
    static LONG initResult;
    static ULONG postInstead; // an event the initialisation posts in place of its own

    static void Reset()
    {
        std::fill(std::begin(users), std::end(users), 0);
        std::fill(std::begin(handles), std::end(handles), 0);
        KeInitializeMutex(&mutex, 0);
        opens = inits = checks = uninits = releases = 0;
        closed.clear();
        initResult = 0;
        postInstead = 0;
    }
    static LONG Create(UCHAR channel, LONG devId, ULONG* flags)
    {
        *flags |= 2;
        return FakeLibrary::Create(channel, devId, flags);
    }
    // Handles 0x100, 0x200, ... in the order of the opens: no option bits.
    static LONG Open(const std::u16string&, LONG, BOOLEAN) { return ++opens * 0x100; }
    static LONG Close(LONG handle, LONG)
    {
        closed.push_back(handle);
        return 0;
    }
    static LONG InitDevice(UCHAR channel, LONG)
    {
        ++inits;
        OsEvent(channel, postInstead != 0 ? postInstead : TRAN_EVENT_INIT_DEVICE, initResult);
        return 0;
    }
    static LONG CheckDevice(UCHAR, LONG) { return ++checks, 0; }
    static LONG UninitDevice(UCHAR channel, LONG)
    {
        ++uninits;
        OsEvent(channel, TRAN_EVENT_UNINIT_DEVICE, 0);
        return 0;
    }
    static void Release(LONG) { ++releases; }
    static KMUTEX* Mutex(LONG) { return &mutex; }
    static LONG* Users(LONG devId) { return &users[devId]; }
    static LONG* Handle(LONG devId) { return &handles[devId]; }
    static bool Closed(LONG handle) { return std::find(closed.begin(), closed.end(), handle) != closed.end(); }
};
LONG EngineLibrary::users[4];
LONG EngineLibrary::handles[4];
KMUTEX EngineLibrary::mutex;
int EngineLibrary::opens = 0;
std::vector<LONG> EngineLibrary::closed;
int EngineLibrary::inits = 0;
int EngineLibrary::checks = 0;
int EngineLibrary::uninits = 0;
int EngineLibrary::releases = 0;
LONG EngineLibrary::initResult = 0;
ULONG EngineLibrary::postInstead = 0;

class QnL4EngineTest : public QnL4FrameTest
{
protected:
    void Extend(TRAN_LIBRARY& library) override
    {
        EngineLibrary::Reset();
        library.TranCreateChannel = &EngineLibrary::Create;
        library.CallL2VxDOpen = &EngineLibrary::Open;
        library.CallL2VxDClose = &EngineLibrary::Close;
        library.DeviceMutex = &EngineLibrary::Mutex;
        library.EngineUsers = &EngineLibrary::Users;
        library.EngineHandle = &EngineLibrary::Handle;
        library.TranInitDevice = &EngineLibrary::InitDevice;
        library.TranCheckDevice = &EngineLibrary::CheckDevice;
        library.TranUninitDevice = &EngineLibrary::UninitDevice;
        library.L2DriverRelease = &EngineLibrary::Release;
    }
    // The fake's unit is dev id 3.
    static LONG EngineUsers() { return EngineLibrary::users[3]; }
};

TEST_F(QnL4EngineTest, TwoEngineUsersShareTheDeviceConnectionAndTheLastShutsItDown)
{
    const LONG first = SCP_open("SOFTBUS");
    ASSERT_GE(first, 0) << SCP_get_errno();
    // The first user's own connection, then the engine connection.
    EXPECT_EQ(EngineLibrary::opens, 2);
    const LONG engine = 0x200 + 0x02000000;
    EXPECT_EQ(EngineLibrary::handles[3], engine);
    const LONG second = SCP_open("SOFTBUS");
    ASSERT_GE(second, 0) << SCP_get_errno();
    // The second only opens its own connection and checks the running device.
    EXPECT_EQ(EngineLibrary::opens, 3);
    EXPECT_EQ(EngineLibrary::inits, 1);
    EXPECT_EQ(EngineLibrary::checks, 1);
    EXPECT_EQ(EngineUsers(), 2);

    EXPECT_EQ(SCP_close(first), 0);
    EXPECT_EQ(EngineUsers(), 1);
    EXPECT_EQ(EngineLibrary::uninits, 0);
    EXPECT_FALSE(EngineLibrary::Closed(engine));
    EXPECT_TRUE(EngineLibrary::Closed(0x100 + 0x02000000)); // the first user's own connection

    EXPECT_EQ(SCP_close(second), 0);
    EXPECT_EQ(EngineUsers(), 0);
    EXPECT_EQ(EngineLibrary::uninits, 1);
    EXPECT_TRUE(EngineLibrary::Closed(engine));
    EXPECT_EQ(EngineLibrary::releases, 2);
    EXPECT_EQ(FakeLibrary::channels, 0);
}

TEST_F(QnL4EngineTest, ADeviceInitialisationThatFailsThroughItsEventUndoesTheOpen)
{
    EngineLibrary::initResult = static_cast<LONG>(0x800000CAu); // SCP_RESOURCE
    EXPECT_EQ(SCP_open("SOFTBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), 0xCA);
    EXPECT_EQ(EngineLibrary::inits, 1);
    EXPECT_TRUE(EngineLibrary::Closed(0x200 + 0x02000000));
    EXPECT_EQ(EngineUsers(), 0);
    EXPECT_EQ(FakeLibrary::channels, 0);
    EXPECT_EQ(EngineLibrary::releases, 1);

    // The next user is a first engine user again and initialises the device.
    EngineLibrary::initResult = 0;
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0) << SCP_get_errno();
    EXPECT_EQ(EngineLibrary::inits, 2);
    EXPECT_EQ(EngineLibrary::checks, 0);
    EXPECT_EQ(EngineUsers(), 1);
    EXPECT_EQ(SCP_close(handle), 0);
}

// One wait request per user: a second is refused while the first stays pending; a cancel
// ends the pending one, and the cleanup of a closing file ends the next.
TEST_F(QnL4FrameTest, OneAwaitPendsPerUserAndACancelEndsIt)
{
    const std::vector<std::u16string> links = IoGetDeviceInterfaces(kQnL4InterfaceClass);
    ASSERT_EQ(links.size(), 1u);
    FILE_OBJECT* opened = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(links[0], UserMode, &opened), STATUS_SUCCESS);
    // Closed on every way out, so that the device goes with no file left open.
    std::unique_ptr<FILE_OBJECT, NTSTATUS (*)(FILE_OBJECT*)> file(opened, &KhCloseFile);
    const std::u16string name = u"SOFTBUS";
    BYTE result[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    ULONG returned = 0;
    ASSERT_EQ(KhDeviceIoControl(file.get(), SCP_OPEN_CODE, name.data(), static_cast<ULONG>(name.size() * 2), result,
                                sizeof(result), &returned),
              STATUS_SUCCESS);
    ASSERT_EQ(std::vector<BYTE>(result, result + 4), std::vector<BYTE>(4, 0));

    LARGE_INTEGER poll;
    poll.QuadPart = 0;
    LARGE_INTEGER deadline;
    deadline.QuadPart = -LONGLONG{150} * 10000000; // relative, 150 s
    auto await = [&](KhOverlapped& record)
    { return KhDeviceIoControl(file.get(), SCP_AWAIT_VARNE_MSG_CODE, nullptr, 0, nullptr, 0, nullptr, &record); };
    KhOverlapped first;
    ASSERT_EQ(await(first), STATUS_PENDING);
    KhOverlapped second;
    const NTSTATUS again = await(second);
    EXPECT_EQ(again, STATUS_UNSUCCESSFUL);
    // A second request taken in would leave the first one to nobody: the test ends here.
    ASSERT_NE(again, STATUS_PENDING) << "a second wait request of the user was taken";
    EXPECT_EQ(KhWaitOverlapped(&first, &poll, nullptr), STATUS_TIMEOUT);

    IoCancelIrp(first.irp);
    EXPECT_EQ(KhWaitOverlapped(&first, &deadline, nullptr), STATUS_CANCELLED);

    KhOverlapped third;
    const NTSTATUS next = await(third);
    EXPECT_EQ(next, STATUS_PENDING) << "the cancelled request still counts as pending";
    EXPECT_EQ(KhCloseFile(file.release()), STATUS_SUCCESS);
    if (next == STATUS_PENDING)
    {
        EXPECT_EQ(KhWaitOverlapped(&third, &deadline, nullptr), STATUS_CANCELLED);
    }
    EXPECT_EQ(FakeLibrary::channels, 0);
}

using FrameTrace = mtransktest::TraceCapture;

NTSTATUS BusEntry(DRIVER_OBJECT*, const std::u16string&)
{
    return STATUS_SUCCESS;
}

// A physical device of a bus driver of the test's own, for calls of the add-device entry
// that plug and play would make.
struct TestBus
{
    TestBus() : driver(KhLoadDriver(u"testbus", &BusEntry)) {}
    ~TestBus()
    {
        for (DEVICE_OBJECT* pdo : pdos)
            IoDeleteDevice(pdo);
        KhUnloadDriver(driver);
    }
    DEVICE_OBJECT* Pdo()
    {
        DEVICE_OBJECT* pdo = nullptr;
        if (IoCreateDevice(driver, 0, nullptr, 0, 0, FALSE, &pdo) != STATUS_SUCCESS)
            return nullptr;
        pdo->Flags &= ~DO_DEVICE_INITIALIZING;
        pdos.push_back(pdo);
        return pdo;
    }
    DRIVER_OBJECT* driver;
    std::vector<DEVICE_OBJECT*> pdos;
};

// The start banner, a device that cannot be made, worker threads that cannot start (the
// device goes again and the next one serves), and the unload.
TEST(QnL4FrameLoad, AFailedAddLeavesNoDeviceAndTheNextServes)
{
    zeltest::ScopedRegistry registry;
    const std::string trcParams = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\mtransk\\TrcParams";
    ASSERT_EQ(KhRegSetString(trcParams, "Level", u"0x400000FF"), STATUS_SUCCESS);
    FrameTrace trace;
    QnL4SetLibrary(TRAN_LIBRARY{});
    DRIVER_OBJECT* driver = KhLoadDriver(u"mtransk", &QnL4DriverEntry);
    KhRegDeleteTree(trcParams);
    EXPECT_TRUE(trace.Has("**QNL4/DriverEntry():mtransk: multipoint transport driver")) << trace.Text();

    TestBus bus;
    DEVICE_OBJECT* pdo = bus.Pdo();
    ASSERT_NE(pdo, nullptr);
    KhFailNextDeviceCreations(1);
    EXPECT_EQ(QnL4AddDevice(driver, pdo), STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_TRUE(trace.Has("**QNL4/QnL4AddDevice():Error creating Device.")) << trace.Text();
    EXPECT_EQ(driver->DeviceObject, nullptr);

    KhFailSystemThreads(0, 1);
    EXPECT_EQ(QnL4AddDevice(driver, pdo), STATUS_INSUFFICIENT_RESOURCES);
    KhFailSystemThreads(0, 0);
    // Nothing is left attached or made, and no later device finds a global device that went.
    EXPECT_EQ(pdo->AttachedDevice, nullptr);
    EXPECT_EQ(driver->DeviceObject, nullptr);

    DEVICE_OBJECT* served = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(driver, &served), STATUS_SUCCESS);
    EXPECT_EQ(IoGetDeviceInterfaces(kQnL4InterfaceClass).size(), 1u);
    FILE_OBJECT* file = nullptr;
    EXPECT_EQ(KhOpenDeviceInterface(IoGetDeviceInterfaces(kQnL4InterfaceClass)[0], UserMode, &file), STATUS_SUCCESS);
    if (file != nullptr)
        KhCloseFile(file);
    KhRemoveDevice(served);
    KhUnloadDriver(driver);
    EXPECT_TRUE(trace.Has("**QNL4/Unload():...done")) << trace.Text();
}

// Each dispatch traces its entry and its exit; a relation query its type; a create that
// finds every user slot taken its failure, and the other users keep working.
TEST_F(QnL4FrameTest, DispatchesRelationsAndARefusedCreateAreTraced)
{
    FrameTrace trace;
    const std::u16string link = IoGetDeviceInterfaces(kQnL4InterfaceClass).at(0);
    std::vector<FILE_OBJECT*> files;
    for (int i = 0; i < 127; ++i)
    {
        FILE_OBJECT* file = nullptr;
        ASSERT_EQ(KhOpenDeviceInterface(link, UserMode, &file), STATUS_SUCCESS) << i;
        files.push_back(file);
    }
    EXPECT_FALSE(trace.Has("Could not establish User Transport Info!"));
    FILE_OBJECT* refused = nullptr;
    EXPECT_EQ(KhOpenDeviceInterface(link, UserMode, &refused), STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_TRUE(trace.Has("**QNL4/QnL4Create():Could not establish User Transport Info!")) << trace.Text();
    ULONG returned = 1;
    EXPECT_EQ(KhDeviceIoControl(files[126], 0x88012FFC, nullptr, 0, nullptr, 0, &returned), STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(trace.Has("**QNL4/QnL4Dispatch():enter, major=0x0e code=0x88012ffc")) << trace.Text();
    EXPECT_TRUE(trace.Has("**QNL4/QnL4Dispatch():leave, status=0xc0000002")) << trace.Text();
    for (FILE_OBJECT* file : files)
        EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);

    // A notice for a slot without a user, and one that no await request waits for.
    signal_l4_ready(126);
    EXPECT_TRUE(trace.Has("**QNL4/signal_l4_ready():YOU GAVE ME NO USER INFO!")) << trace.Text();
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    std::vector<BYTE> block = Block(1);
    EXPECT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_TRUE(trace.Has(": no pending IRP")) << trace.Text();
    EXPECT_EQ(SCP_close(handle), 0);

    for (ULONG type : {BusRelations, EjectionRelations, TargetDeviceRelation})
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        DEVICE_OBJECT* top = IoGetAttachedDevice(m_pdo);
        IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
        IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_PNP;
        next->MinorFunction = IRP_MN_QUERY_DEVICE_RELATIONS;
        next->Parameters.QueryDeviceRelations.Type = type;
        if (IoCallDriver(top, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    }
    EXPECT_TRUE(trace.Has("**QNL4/QnL4DispatchPnp():QUERY_DEVICE_RELATION: BusRelations"));
    EXPECT_TRUE(trace.Has("**QNL4/QnL4DispatchPnp():QUERY_DEVICE_RELATION: EjectionRelations"));
    EXPECT_TRUE(trace.Has("**QNL4/QnL4DispatchPnp():QUERY_DEVICE_RELATION: TargetDeviceRelation"));
    EXPECT_FALSE(trace.Has("Other PnP request: 0x07")) << trace.Text();
}

// A driver in the fatal state makes no device for a new physical device.
TEST_F(QnL4FrameTest, AfterAFatalErrorANewDeviceIsNotMade)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0);
    std::vector<BYTE> block = Block(0xFF);
    EXPECT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), -1);
    ASSERT_TRUE(QnL4FatalState());
    EXPECT_EQ(SCP_close(handle), 0);
    TestBus bus;
    DEVICE_OBJECT* pdo = bus.Pdo();
    ASSERT_NE(pdo, nullptr);
    EXPECT_EQ(QnL4AddDevice(m_driver, pdo), STATUS_SUCCESS);
    EXPECT_EQ(pdo->AttachedDevice, nullptr);
}

// An event already posted that is not the awaited one breaks the handshake: it is reported
// before the wait, and the open fails as after a fatal error.
TEST_F(QnL4EngineTest, AForeignEventPostedBeforeTheWaitIsReported)
{
    std::string output;
    std::mutex lock;
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* text)
        {
            std::lock_guard<std::mutex> guard(lock);
            output += text;
        });
    EngineLibrary::postInstead = TRAN_EVENT_UNINIT_DEVICE;
    EXPECT_EQ(SCP_open("SOFTBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), 0xD1);
    ZelSetDebugOutputHook(previous);
    EXPECT_TRUE(QnL4FatalState());
    EXPECT_NE(output.find("Fataler Fehler in OsWaitForEvent(): evt=1, current_event=2"), std::string::npos) << output;
}

} // namespace
