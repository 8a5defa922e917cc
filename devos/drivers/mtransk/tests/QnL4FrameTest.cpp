// The transport driver's frame under Onlinegate, with a recording transport library: opens,
// sends and completion notices, awaits and their cancel, close, and a fatal error that fails
// its request while the process goes on.
#include <mtransk/QnL4Frame.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/IoErrorLog.h>
#include <kernel/PoManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <future>
#include <deque>
#include <map>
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
            OsFatalError(__FILE__, __LINE__, block[13], 0);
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

class QnL4FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeLibrary::done.clear();
        FakeLibrary::channels = 0;
        FakeLibrary::closes = 0;
        KhClearErrorLog(); // the process's log keeps what earlier tests (or passes) wrote
        TRAN_LIBRARY library;
        library.OsConnectDevice = &FakeLibrary::Connect;
        library.TranCreateChannel = &FakeLibrary::Create;
        library.TranSCPOpen = &FakeLibrary::Open;
        library.TranDeleteChannel = &FakeLibrary::Delete;
        library.TranSCPSend = &FakeLibrary::Send;
        library.TranSCPReceive = &FakeLibrary::Receive;
        library.TranSCPClose = &FakeLibrary::Close;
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
