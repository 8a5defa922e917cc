// The serial adapter driver's device: its device interfaces in both builds, and the
// remote-service device controls from open to close against the adapter simulator: a
// request that finishes at once, one that is answered later, one cancelled while it waits.
#include <seradk/AdapterEngine.h>
#include <seradk/AdapterMessages.h>
#include <seradk/AdapterRemote.h>
#include <seradk/SeradkFrame.h>

#include <AdapterSim/CAdapterSim.h>
#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <l2shell/L2Apb.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace seradk_frame_tests
{

using Bytes = std::vector<BYTE>;
using namespace seradk;

// Bits 24-25 of the request word: the native block layout.
constexpr ULONG kNativeLayout = 0x02000000;

struct Loaded
{
    DRIVER_OBJECT* driver = nullptr;
    DEVICE_OBJECT* pdo = nullptr;
    std::u16string link;
};

Loaded Load(bool tsadk)
{
    Loaded loaded;
    loaded.driver = tsadk ? KhLoadDriver(u"tsadk", &TsadkDriverEntry) : KhLoadDriver(u"seradk", &SeradkDriverEntry);
    EXPECT_EQ(KhAddAndStartDevice(loaded.driver, &loaded.pdo), STATUS_SUCCESS);
    for (const std::u16string& candidate : IoGetDeviceInterfaces(STANDARD_Sulvic))
        loaded.link = candidate;
    return loaded;
}

void Unload(Loaded& loaded)
{
    KhRemoveDevice(loaded.pdo);
    KhUnloadDriver(loaded.driver);
}

TEST(SeradkFrame, InterfacesOfBothBuilds)
{
    zeltest::ScopedRegistry registry;
    for (bool tsadk : {false, true})
    {
        SCOPED_TRACE(tsadk ? "tsadk" : "seradk");
        Loaded loaded = Load(tsadk);
        EXPECT_EQ(IoGetDeviceInterfaces(STANDARD_Sulvic).size(), 1u);
        EXPECT_EQ(IoGetDeviceInterfaces(STANDARD_DP).size(), tsadk ? 0u : 1u);
        std::u16string unit;
        ASSERT_TRUE(NT_SUCCESS(KhQueryDeviceInterfaceValue(loaded.link, "Unit", &unit)));
        EXPECT_EQ(unit, tsadk ? std::u16string(kTsadkUnit) : std::u16string(kSeradkUnit));
        Unload(loaded);
    }
}

// The dispatch paths of a second open, an unserved control and the last close, and the
// device's start and removal, each leave their line in the trace.
TEST(SeradkFrame, DispatchPathsWriteTheirLines)
{
    zeltest::ScopedRegistry registry;
    std::mutex lock;
    std::string text;
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            text += line;
        });
    Loaded loaded = Load(false);
    FILE_OBJECT* first = nullptr;
    FILE_OBJECT* second = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(loaded.link, KernelMode, &first), STATUS_SUCCESS);
    ASSERT_EQ(KhOpenDeviceInterface(loaded.link, KernelMode, &second), STATUS_SUCCESS);
    BYTE buffer[8] = {};
    ULONG returned = 0;
    EXPECT_EQ(KhDeviceIoControl(first, IOCTL_L2_OPEN_ASYNC, buffer, sizeof buffer, buffer, sizeof buffer, &returned),
              STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(KhCloseFile(second), STATUS_SUCCESS);
    EXPECT_EQ(KhCloseFile(first), STATUS_SUCCESS);
    Unload(loaded);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);

    const char* const lines[] = {
        "Qnl2_SetIf:STANDARD_Sulvic IF Set to 1",
        "Qnl2_StartDevice:OK! device state 5 (DevState at ",
        "Qnl2_Dispatch:-IRP_MJ_CREATE- IRP=0x",
        "new_device:Pldi       = 0x",
        "Qnl2_Dispatch:device already created",
        "Qnl2_Dispatch:-IOCTL_L2_OPEN_ASYNC- IRP=0x",
        "Qnl2_Dispatch:---END--- return synch. Status 0xc0000002, IRP=0x",
        "Qnl2_Dispatch:Kill DpcThread ...",
        "Qnl2_Dispatch:-IRP_MJ_CLOSE-END",
        "Qnl2_RemoveDevice:device Object 0x",
        "Qnl2_SetIf:STANDARD_DP IF Set to 0",
    };
    for (const char* line : lines)
        EXPECT_NE(text.find(std::string("**MAI6/") + line), std::string::npos) << line << "\n" << text;
}

class FrameUser
{
public:
    explicit FrameUser(FILE_OBJECT* file) : m_file(file) {}
    NTSTATUS Call(ULONG code, std::vector<BYTE>& block, KhOverlapped* overlapped = nullptr)
    {
        ULONG returned = 0;
        return KhDeviceIoControl(m_file, code, block.data(), static_cast<ULONG>(block.size()), block.data(),
                                 static_cast<ULONG>(block.size()), &returned, overlapped);
    }
    ULONG Open(const std::u16string& name)
    {
        auto* text = static_cast<char16_t*>(LowMemoryArena::Allocate((name.size() + 1) * sizeof(char16_t)));
        std::copy(name.begin(), name.end(), text);
        text[name.size()] = 0;
        std::vector<BYTE> block(8, 0);
        l2::Put32(block.data(), 0, LowMemoryArena::Address32(text));
        EXPECT_EQ(Call(IOCTL_L2_TS_OPEN, block), STATUS_SUCCESS);
        LowMemoryArena::Free(text);
        return l2::Get32(block.data(), 4);
    }

private:
    FILE_OBJECT* m_file;
};

// A remote-service request block in low memory.
class ArenaBlock
{
public:
    ArenaBlock(BYTE code, WORD size) : m_size(size)
    {
        m_raw = static_cast<BYTE*>(LowMemoryArena::Allocate(TS_BLOCK_DATA + size));
        std::fill(m_raw, m_raw + TS_BLOCK_DATA + size, 0);
        m_raw[TS_BLOCK_CODE] = code;
        m_raw[TS_BLOCK_SIZE] = static_cast<BYTE>(size & 0xFF);
        m_raw[TS_BLOCK_SIZE + 1] = static_cast<BYTE>(size >> 8);
    }
    ~ArenaBlock() { LowMemoryArena::Free(m_raw); }
    std::vector<BYTE> Control(ULONG handle) const
    {
        std::vector<BYTE> block(16, 0);
        l2::Put32(block.data(), 0, handle);
        l2::Put32(block.data(), 4, LowMemoryArena::Address32(m_raw));
        return block;
    }
    WORD Status() const { return static_cast<WORD>(m_raw[TS_BLOCK_STATUS] | m_raw[TS_BLOCK_STATUS + 1] << 8); }
    Bytes Data() const
    {
        const WORD length = static_cast<WORD>(m_raw[TS_BLOCK_LENGTH] | m_raw[TS_BLOCK_LENGTH + 1] << 8);
        return Bytes(m_raw + TS_BLOCK_DATA, m_raw + TS_BLOCK_DATA + length);
    }

private:
    BYTE* m_raw = nullptr;
    WORD m_size;
};

TEST(SeradkFrame, RemoteServiceControls)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[0] == MSG_CLASS_REMOTE && request[1] == 4)
                return {Bytes{MSG_CLASS_REMOTE, 0x84, 0, 2, 0, 'O', 'K'}};
            return {}; // everything else stays unanswered
        });
    const std::string key = std::string(kLogDevicesPath) + "\\TSF";
    KhRegSetString(key, "DEVICE", u"9");
    KhRegSetString(key, "UseQuillon", u"1");
    KhRegSetString(key, "ComDriverName", std::u16string(sim.DevicePath().begin(), sim.DevicePath().end()));

    Loaded loaded = Load(true);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(loaded.link, KernelMode, &file), STATUS_SUCCESS);
    FrameUser user(file);
    std::vector<BYTE> shortBlock(4, 0);
    EXPECT_EQ(user.Call(IOCTL_L2_TS_OPEN, shortBlock), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(user.Call(IOCTL_L2_OPEN_ASYNC, shortBlock), STATUS_NOT_IMPLEMENTED);
    const ULONG handle = user.Open(u"TSF");
    ASSERT_EQ(handle, TS_HANDLE);

    // Attaching the line finishes at once.
    ArenaBlock attach(10, 0);
    std::vector<BYTE> control = attach.Control(handle);
    ASSERT_EQ(user.Call(IOCTL_L2_TS_REQUEST, control), STATUS_SUCCESS);
    EXPECT_EQ(l2::Get32(control.data(), 12), 1u);
    EXPECT_EQ(attach.Status(), 0);

    // A request answered by the adapter completes later, with the answer in the block.
    ArenaBlock read(4, 16);
    control = read.Control(handle);
    KhOverlapped overlapped;
    ASSERT_EQ(user.Call(IOCTL_L2_TS_REQUEST, control, &overlapped), STATUS_PENDING);
    LARGE_INTEGER timeout;
    timeout.QuadPart = -10LL * 1000 * 10000; // ten seconds
    ULONG returned = 0;
    ASSERT_EQ(KhWaitOverlapped(&overlapped, &timeout, &returned), STATUS_SUCCESS);
    EXPECT_EQ(returned, 16u);
    EXPECT_EQ(l2::Get32(control.data(), 12), 0u);
    EXPECT_EQ(read.Status(), 0);
    EXPECT_EQ(read.Data(), (Bytes{'O', 'K'}));

    // A request the adapter does not answer is cancelled while it waits; the channel's
    // cancel then ends it in the remote-service layer without a second completion.
    ArenaBlock silent(6, 0);
    control = silent.Control(handle);
    KhOverlapped waiting;
    ASSERT_EQ(user.Call(IOCTL_L2_TS_REQUEST, control, &waiting), STATUS_PENDING);
    KhCancelOverlapped(&waiting);
    EXPECT_EQ(waiting.status.Status, STATUS_CANCELLED);
    std::vector<BYTE> cancel(12, 0);
    l2::Put32(cancel.data(), 0, handle);
    ASSERT_EQ(user.Call(IOCTL_L2_TS_CANCEL, cancel), STATUS_SUCCESS);
    EXPECT_EQ(l2::Get32(cancel.data(), 8), 0u);

    std::vector<BYTE> close(8, 0);
    l2::Put32(close.data(), 0, handle);
    ASSERT_EQ(user.Call(IOCTL_L2_TS_CLOSE, close), STATUS_SUCCESS);
    EXPECT_EQ(l2::Get32(close.data(), 4), 0u);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    Unload(loaded);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore + 3); // the three blocks are the test's own
}

// The layer-2 channel of the seradk build: the open waits for the adapter to identify and
// returns the channel with the firmware's capabilities; a SAP is activated at once, a
// send goes out as a data message and comes back confirmed, a receive request takes the
// adapter's data message.
TEST(SeradkFrame, LayerTwoChannel)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_STOP)
                return {Bytes{MSG_CLASS_MGMT, MGMT_STOP, 0x20}};
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20, 'V', '0', '0', '.', '7', '9'}};
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_LIVE_LIST)
            {
                Bytes answer{MSG_CLASS_MGMT, MGMT_LIVE_LIST, 0x20, 0, 0, 0};
                for (int station = 0; station < 127; ++station)
                    answer.push_back(station == 4 ? 0x00 : 0x10);
                return {answer};
            }
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_STATION_STATUS)
                return {Bytes{MSG_CLASS_MGMT, MGMT_STATION_STATUS, 0x20, 0, 0x30, 4, 0}};
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_BUS_PARAMETERS)
            {
                // ttr 1000, tslot 300, tid1 60, tid2 400, trdy 20, tqui 0, tgap 5, baud code
                // 6, station 2, highest 31, retries 1, active.
                return {Bytes{MSG_CLASS_MGMT,
                              MGMT_BUS_PARAMETERS,
                              0x20,
                              0xE8,
                              0x03,
                              0x2C,
                              0x01,
                              60,
                              0,
                              0x90,
                              0x01,
                              20,
                              0,
                              0,
                              5,
                              6,
                              2,
                              31,
                              1,
                              1,
                              0,
                              0,
                              0}};
            }
            return {};
        });
    const std::string key = std::string(kLogDevicesPath) + "\\ADK";
    KhRegSetString(key, "device", u"9");
    KhRegSetString(key, "UseQuillon", u"1");
    KhRegSetString(key, "ComDriverName", std::u16string(sim.DevicePath().begin(), sim.DevicePath().end()));

    Loaded loaded = Load(false);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(loaded.link, KernelMode, &file), STATUS_SUCCESS);
    FrameUser user(file);
    auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate(8));
    std::copy_n(u"ADK", 4, name);
    std::vector<BYTE> open(8, 0);
    l2::Put32(open.data(), 0, LowMemoryArena::Address32(name));
    ASSERT_EQ(user.Call(IOCTL_L2_OPEN, open), STATUS_SUCCESS);
    LowMemoryArena::Free(name);
    const ULONG handle = l2::Get32(open.data(), 4);
    EXPECT_EQ(handle, 0x370001u); // firmware 79: bits 16, 17 and 18

    auto* word = static_cast<BYTE*>(LowMemoryArena::Allocate(4));
    std::vector<BYTE> alloc(12, 0);
    l2::Put32(alloc.data(), 4, LowMemoryArena::Address32(word));
    ASSERT_EQ(user.Call(0x88012090, alloc), STATUS_SUCCESS);
    ASSERT_EQ(l2::Get32(alloc.data(), 8), 0u);
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(word, 0), l2::APB_SIZE));
    ASSERT_NE(apb, nullptr);
    const auto request = [&](KhOverlapped* overlapped = nullptr)
    {
        std::vector<BYTE> control(16, 0);
        l2::Put32(control.data(), 0, handle | kNativeLayout);
        l2::Put32(control.data(), 4, LowMemoryArena::Address32(apb));
        const NTSTATUS status = user.Call(0x88012098, control, overlapped);
        return std::make_pair(status, l2::Get32(control.data(), 12));
    };

    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FMA_REQUEST;
    apb[l2::APB_SVC] = 0; // SAP activation
    apb[l2::APB_SAP] = 10;
    auto [status, result32] = request();
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(result32, 1u); // answered at once
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
    EXPECT_EQ(apb[l2::APB_ST], 0);

    auto* data = static_cast<BYTE*>(LowMemoryArena::Allocate(16));
    data[0] = 0x31;
    data[1] = 0x32;
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
    apb[l2::APB_REQ_FC] = l2::L2_SRD_LOW;
    apb[l2::APB_REM_ADR] = 0x85;
    apb[l2::APB_RSAP] = 20;
    apb[l2::APB_LSAP] = 10;
    apb[l2::APB_REQ_LEN] = 2;
    l2::Put32(apb, l2::APB_REQ_BUF, LowMemoryArena::Address32(data));
    std::tie(status, result32) = request();
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(result32, 0u); // held and confirmed later
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_MAC_CONFIRM_LOW);
    EXPECT_EQ(apb[l2::APB_RSP_ST], 0);
    EXPECT_EQ(sim.Received().back(), (Bytes{0, 12, 20, 10, 0x31, 0x32}));

    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FLC_REQUEST;
    apb[l2::APB_REQ_FC] = l2::L2_IND_RESOURCE_PROVIDE;
    apb[l2::APB_LSAP] = 10;
    apb[l2::APB_REQ_LEN] = 16;
    l2::Put32(apb, l2::APB_REQ_BUF, LowMemoryArena::Address32(data));
    KhOverlapped overlapped;
    std::vector<BYTE> control(16, 0);
    l2::Put32(control.data(), 0, handle | kNativeLayout);
    l2::Put32(control.data(), 4, LowMemoryArena::Address32(apb));
    ASSERT_EQ(user.Call(0x88012098, control, &overlapped), STATUS_PENDING);
    sim.Send({0, 12, 10, 40, 'h', 'i'});
    LARGE_INTEGER timeout;
    timeout.QuadPart = -10LL * 1000 * 10000;
    ULONG returned = 0;
    ASSERT_EQ(KhWaitOverlapped(&overlapped, &timeout, &returned), STATUS_SUCCESS);
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_MAC_INDICATION_LOW);
    EXPECT_EQ(apb[l2::APB_REQ_LEN], 2);
    EXPECT_EQ((Bytes{data[0], data[1]}), (Bytes{'h', 'i'}));
    EXPECT_EQ(apb[l2::APB_RSAP], 40);
    EXPECT_EQ(apb[l2::APB_REM_ADR], 0x81);

    // FDL services the adapter answers: the station list, the bus parameters; the report
    // of older firmware, in which everything is unknown.
    auto* result = static_cast<BYTE*>(LowMemoryArena::Allocate(127));
    const auto fdl = [&](BYTE service, BYTE room)
    {
        std::fill(apb, apb + l2::APB_SIZE, 0);
        apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
        apb[l2::APB_FDL_SVC] = service;
        apb[l2::APB_FDL_LEN] = room;
        l2::Put32(apb, l2::APB_FDL_BUF, LowMemoryArena::Address32(result));
        return request();
    };
    std::tie(status, result32) = fdl(l2::L2_FDL_LIFELIST, 127);
    EXPECT_EQ(apb[l2::APB_OPCODE], 130);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 0);
    EXPECT_EQ(apb[l2::APB_FDL_LEN], 127);
    EXPECT_EQ(result[4], 0x00);
    EXPECT_EQ(result[5], 0x10);
    std::tie(status, result32) = fdl(23, 0);
    EXPECT_EQ(apb[l2::APB_OPCODE], 130);
    EXPECT_EQ((Bytes{apb[l2::APB_FDL_ST], apb[19], apb[20], apb[21]}), (Bytes{0, 4, 0, 0x30}));
    std::tie(status, result32) = fdl(l2::L2_FDL_READ_BUSPAR, 31);
    EXPECT_EQ(apb[l2::APB_OPCODE], 130);
    EXPECT_EQ(apb[l2::APB_FDL_LEN], 31);
    EXPECT_EQ((Bytes{result[0], result[1], result[4], result[12], result[13], result[16], result[22], result[23]}),
              (Bytes{31, 2, 2, 0x2C, 0x01, 12, 0xE8, 0x03})); // baud code 6 is index 2
    std::tie(status, result32) = fdl(l2::L2_FDL_READ_BUSPAR, 30);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 11);
    LowMemoryArena::Free(result);
    result = static_cast<BYTE*>(LowMemoryArena::Allocate(60));
    std::tie(status, result32) = fdl(l2::L2_FDL_REPORT, 60);
    EXPECT_EQ(result32, 1u);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 42);
    EXPECT_EQ(apb[l2::APB_FDL_LEN], 60);
    EXPECT_EQ((Bytes{result[0], result[1], result[2], result[32], result[40]}), (Bytes{1, 0, 30, 28, 0xFF}));
    LowMemoryArena::Free(result);

    std::vector<BYTE> close(8, 0);
    l2::Put32(close.data(), 0, handle);
    ASSERT_EQ(user.Call(0x88012084, close), STATUS_SUCCESS);
    EXPECT_EQ(l2::Get32(close.data(), 4), 0u);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS); // the block goes with the last close
    Unload(loaded);
    LowMemoryArena::Free(data);
    LowMemoryArena::Free(word);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// Waits generously for a condition that another thread brings about.
template <typename Predicate> bool WaitUntil(Predicate done, int seconds = 120)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Sends one request block with a request word; the result word of the control.
ULONG SendBlock(FrameUser& user, ULONG word, BYTE* apb)
{
    std::vector<BYTE> control(16, 0);
    l2::Put32(control.data(), 0, word);
    l2::Put32(control.data(), 4, LowMemoryArena::Address32(apb));
    EXPECT_EQ(user.Call(0x88012098, control), STATUS_SUCCESS);
    return l2::Get32(control.data(), 12);
}

// Blocks for a channel that is not open come back at once as their confirmations with
// status 11, converted back into the caller's layout; a block the layout converter refuses
// is a bad block.
TEST(SeradkFrame, RefusedBlocksInEveryLayout)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    Loaded loaded = Load(false);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(loaded.link, KernelMode, &file), STATUS_SUCCESS);
    FrameUser user(file);
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
    struct Case
    {
        ULONG layout;
        BYTE opcode;
        BYTE svc; // octet 8
        ULONG result;
        BYTE opcodeBack;
        ULONG statusAt;
        BYTE status;
        BYTE svcBack;
    };
    const Case cases[] = {
        // Native layout: management, FDL, send and receive requests.
        {0x02000000, 0x10, 0, 1, 0x0D, l2::APB_ST, 11, 0},
        {0x02000000, 0x80, 0, 1, 0x81, l2::APB_FDL_ST, 11, 0},
        {0x02000000, 0x04, 0, 1, 0x06, l2::APB_RSP_ST, 11, 0},
        {0x02000000, 0x25, 0, 1, 0x27, l2::APB_RSP_ST, 11, 0}, // variant bits kept
        {0x02000000, 0x00, 0, 1, 0x01, l2::APB_RSP_ST, 11, 0},
        // Older management layout: opcode 9 is a send in the native set and its
        // confirmation comes back 16 lower; a management service keeps its number.
        {0x00000000, 0x09, 0, 1, 0x0E, l2::APB_RSP_ST, 11, 0},
        {0x03000000, 0x10, 3, 1, 0x0D, l2::APB_ST, 11, 3},
        // ... and a service it does not know is refused by the converter.
        {0x00000000, 0x10, 40, l2::L2_ERR_BAD_APB, 0x0D, l2::APB_ST, 11, 40},
        // Older exchange layout: the management service numbers are translated both ways.
        {0x01000000, 0x10, 12, 1, 0x0D, l2::APB_ST, 11, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << (c.layout >> 24) << " opcode " << int(c.opcode) << " svc "
                                        << int(c.svc));
        std::fill(apb, apb + l2::APB_SIZE, 0);
        apb[l2::APB_OPCODE] = c.opcode;
        apb[l2::APB_SVC] = c.svc;
        apb[l2::APB_USR] = 0x34;
        EXPECT_EQ(SendBlock(user, c.layout | 0x300001, apb), c.result);
        EXPECT_EQ(apb[l2::APB_OPCODE], c.opcodeBack);
        EXPECT_EQ(apb[c.statusAt], c.status);
        EXPECT_EQ(apb[l2::APB_SVC], c.svcBack);
        EXPECT_EQ(apb[l2::APB_USR], 0x34);
    }
    LowMemoryArena::Free(apb);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    Unload(loaded);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// A SAP activation in the older management layout on an open channel: the SAP moves to its
// native place on the way in, and the access octet (native octet 19) passes unchanged in
// both directions, where the bus card's converter would give 11 back as 1.
TEST(SeradkFrame, OlderLayoutSapActivation)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_STOP)
                return {Bytes{MSG_CLASS_MGMT, MGMT_STOP, 0x20}};
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20, 'V', '0', '0', '.', '8', '6'}};
            return {};
        });
    const std::string key = std::string(kLogDevicesPath) + "\\ADK";
    KhRegSetString(key, "device", u"9");
    KhRegSetString(key, "UseQuillon", u"1");
    KhRegSetString(key, "ComDriverName", std::u16string(sim.DevicePath().begin(), sim.DevicePath().end()));
    Loaded loaded = Load(false);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(loaded.link, KernelMode, &file), STATUS_SUCCESS);
    FrameUser user(file);
    auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate(8));
    std::copy_n(u"ADK", 4, name);
    std::vector<BYTE> open(8, 0);
    l2::Put32(open.data(), 0, LowMemoryArena::Address32(name));
    ASSERT_EQ(user.Call(IOCTL_L2_OPEN, open), STATUS_SUCCESS);
    LowMemoryArena::Free(name);
    const ULONG handle = l2::Get32(open.data(), 4);
    ASSERT_EQ(handle & 0xFFFF0000u, 0x330000u); // firmware 86: bits 16 and 17

    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FMA_REQUEST;
    apb[l2::APB_SVC] = 3; // SAP activation in this layout
    apb[19] = 10;         // the SAP
    apb[23] = 11;         // the access octet
    apb[l2::APB_USR] = 0x21;
    EXPECT_EQ(SendBlock(user, handle & 0xFFFF, apb), 1u);
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
    EXPECT_EQ(apb[l2::APB_ST], 0);
    EXPECT_EQ(apb[l2::APB_SVC], 3);
    EXPECT_EQ(apb[19], 10);
    EXPECT_EQ(apb[23], 11);
    EXPECT_EQ(apb[l2::APB_USR], 0x21);

    std::vector<BYTE> close(8, 0);
    l2::Put32(close.data(), 0, handle);
    ASSERT_EQ(user.Call(0x88012084, close), STATUS_SUCCESS);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    Unload(loaded);
    LowMemoryArena::Free(apb);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// The start states: a start (2, 3) ends only with status 0, which stops timer 0; other
// states take the new state; outside open mode 1 only the status is kept; a waiter is
// released once.
TEST(SeradkFrame, ErrorStatusAndStartTimer)
{
    struct Case
    {
        ULONG openMode;
        ULONG state;
        ULONG status;
        ULONG newState;
        ULONG stateAfter;
        int timerStops;
    };
    const Case cases[] = {
        {1, 3, 0, 1, 1, 1},          {1, 2, 0, 1, 1, 1}, {1, 3, 0x80000313, 0, 3, 0}, {1, 2, 0x80000314, 0, 2, 0},
        {1, 1, 0x8000031B, 0, 0, 0}, {1, 5, 0, 1, 1, 0}, {0, 1, 0x80000315, 0, 1, 0}, {0, 3, 0, 1, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.openMode << " state " << c.state << " status " << std::hex
                                        << c.status);
        int stops = 0;
        int wakes = 0;
        DeviceStatus device;
        device.openMode = c.openMode;
        device.state = c.state;
        device.waiter = 1;
        device.stopTimer0 = [&] { ++stops; };
        device.wake = [&] { ++wakes; };
        set_error_status(device, c.status, c.newState);
        EXPECT_EQ(device.state, c.stateAfter);
        EXPECT_EQ(device.lastStatus, c.status);
        EXPECT_EQ(stops, c.timerStops);
        EXPECT_EQ(wakes, 1);
        EXPECT_EQ(device.waiter, 0u);
        set_error_status(device, c.status, c.newState);
        EXPECT_EQ(wakes, 1); // nobody waits any more
    }

    // Timer 0 ran out: a running start fails with 0x80000313 and keeps its state until the
    // open gives up; in any other state the status is cleared.
    DeviceStatus starting;
    starting.openMode = 1;
    starting.state = 3;
    start_timeout(starting);
    EXPECT_EQ(starting.lastStatus, 0x80000313u);
    EXPECT_EQ(starting.state, 3u);
    DeviceStatus running;
    running.openMode = 1;
    running.state = 1;
    running.lastStatus = 0x80000314;
    start_timeout(running);
    EXPECT_EQ(running.lastStatus, 0u);
    EXPECT_EQ(running.state, 0u);
}

// Cancelling held blocks on a running device: a receive resource is withdrawn at the
// adapter and comes back withdrawn with the caller's usr; a station-list request waiting for
// the adapter's live list comes back at once with status 18.
TEST(SeradkFrame, CancelOfHeldBlocks)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CAdapterSim sim;
    sim.SetResponder(
        [](const Bytes& request) -> std::vector<Bytes>
        {
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_STOP)
                return {Bytes{MSG_CLASS_MGMT, MGMT_STOP, 0x20}};
            if (request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                return {Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20, 'V', '0', '0', '.', '8', '6'}};
            return {}; // the live list is never answered
        });
    const std::string key = std::string(kLogDevicesPath) + "\\ADK";
    KhRegSetString(key, "device", u"9");
    KhRegSetString(key, "UseQuillon", u"1");
    KhRegSetString(key, "ComDriverName", std::u16string(sim.DevicePath().begin(), sim.DevicePath().end()));
    Loaded loaded = Load(false);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(loaded.link, KernelMode, &file), STATUS_SUCCESS);
    FrameUser user(file);
    auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate(8));
    std::copy_n(u"ADK", 4, name);
    std::vector<BYTE> open(8, 0);
    l2::Put32(open.data(), 0, LowMemoryArena::Address32(name));
    ASSERT_EQ(user.Call(IOCTL_L2_OPEN, open), STATUS_SUCCESS);
    LowMemoryArena::Free(name);
    const ULONG handle = l2::Get32(open.data(), 4);
    ASSERT_EQ(handle & 0xFFFF0000u, 0x330000u);
    const ULONG word = (handle & 0xFFFF) | kNativeLayout;

    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
    auto* data = static_cast<BYTE*>(LowMemoryArena::Allocate(127));
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FMA_REQUEST;
    apb[l2::APB_SVC] = 0;
    apb[l2::APB_SAP] = 10;
    ASSERT_EQ(SendBlock(user, word, apb), 1u);
    ASSERT_EQ(apb[l2::APB_ST], 0);

    std::vector<BYTE> control(16, 0); // the packet's buffer, written back on completion
    const auto pending = [&](KhOverlapped* overlapped)
    {
        control.assign(16, 0);
        l2::Put32(control.data(), 0, word);
        l2::Put32(control.data(), 4, LowMemoryArena::Address32(apb));
        return user.Call(0x88012098, control, overlapped);
    };

    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FLC_REQUEST;
    apb[l2::APB_REQ_FC] = l2::L2_IND_RESOURCE_PROVIDE;
    apb[l2::APB_LSAP] = 10;
    apb[l2::APB_REQ_LEN] = 16;
    apb[l2::APB_USR] = 0x55;
    l2::Put32(apb, l2::APB_REQ_BUF, LowMemoryArena::Address32(data));
    KhOverlapped receive;
    ASSERT_EQ(pending(&receive), STATUS_PENDING);
    KhCancelOverlapped(&receive); // returns once the packet is completed
    EXPECT_EQ(receive.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FLC_IND_RES_WITHDRAW);
    EXPECT_EQ(apb[l2::APB_USR], 0x55);

    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
    apb[l2::APB_FDL_SVC] = l2::L2_FDL_LIFELIST;
    apb[l2::APB_FDL_LEN] = 127;
    l2::Put32(apb, l2::APB_FDL_BUF, LowMemoryArena::Address32(data));
    KhOverlapped list;
    ASSERT_EQ(pending(&list), STATUS_PENDING);
    KhCancelOverlapped(&list);
    EXPECT_EQ(list.status.Status, STATUS_SUCCESS);
    EXPECT_EQ(apb[l2::APB_OPCODE], 130);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 18);
    EXPECT_EQ(apb[l2::APB_FDL_LEN], 0);

    // The adapter's late answer finds no request and is dropped; the management channel is
    // free again for the stop of the close.
    Bytes late{MSG_CLASS_MGMT, MGMT_LIVE_LIST, 0x20, 0, 0, 0};
    late.resize(133, 0x10);
    const int delivered = sim.Delivered();
    sim.Send(late);
    ASSERT_TRUE(WaitUntil([&] { return sim.Delivered() > delivered; }));
    EXPECT_EQ(apb[l2::APB_FDL_ST], 18);

    std::vector<BYTE> close(8, 0);
    l2::Put32(close.data(), 0, handle);
    ASSERT_EQ(user.Call(0x88012084, close), STATUS_SUCCESS);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    Unload(loaded);
    LowMemoryArena::Free(apb);
    LowMemoryArena::Free(data);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// MAC-event codes: the own address taken, no ring, and the codes that ask for the live-list
// step; code 2 counts only while a start runs (states 3 and 5) with a start mode.
TEST(SeradkFrame, MacEventStatus)
{
    const struct
    {
        Bytes codes;
        ULONG state;
        BYTE softEntry;
        ULONG status;
        bool liveListStep;
    } cases[] = {
        {{0x23}, 1, 1, 0x80000315, false},
        {{0x24}, 1, 1, 0x80000314, false},
        {{0x03}, 1, 1, 0x8000031B, true},
        {{0x22}, 1, 1, 0x8000031B, true},
        {{0x29}, 1, 1, 0x8000031B, true},
        {{0x28}, 1, 1, 0, false},
        {{0x02}, 3, 1, 0x8000031B, false},
        {{0x02}, 5, 4, 0x8000031B, false},
        {{0x02}, 3, 0, 0, false},
        {{0x02}, 1, 1, 0, false},
        {{0x26, 0x23}, 1, 1, 0x80000315, true}, // the last code with a status decides
        {{}, 1, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        bool step = !c.liveListStep;
        EXPECT_EQ(mac_event_status(c.codes, c.state, c.softEntry, &step), c.status)
            << testing::PrintToString(c.codes) << " state " << c.state;
        EXPECT_EQ(step, c.liveListStep) << testing::PrintToString(c.codes);
    }
}

// A layer-2 user of the seradk device on the adapter simulator: logical devices on the
// simulator's line, the device file, request blocks of the driver's own area, and request
// blocks sent with their packets kept until they complete.
class L2Bench
{
public:
    struct Pending
    {
        std::vector<BYTE> control = std::vector<BYTE>(16, 0);
        KhOverlapped overlapped;
        NTSTATUS status = STATUS_SUCCESS;
    };

    explicit L2Bench(CAdapterSim& sim) : m_sim(sim)
    {
        m_loaded = Load(false);
        EXPECT_EQ(KhOpenDeviceInterface(m_loaded.link, KernelMode, &m_file), STATUS_SUCCESS);
    }
    ~L2Bench()
    {
        for (auto& pending : m_pending)
        {
            if (pending->status == STATUS_PENDING)
                Wait(*pending);
        }
        EXPECT_EQ(KhCloseFile(m_file), STATUS_SUCCESS);
        Unload(m_loaded);
        for (BYTE* block : m_own)
            LowMemoryArena::Free(block);
    }
    L2Bench(const L2Bench&) = delete;
    L2Bench& operator=(const L2Bench&) = delete;

    // A logical device on the simulator's line with further values.
    void WriteDevice(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values = {})
    {
        const std::string key = std::string(kLogDevicesPath) + "\\" + name;
        KhRegSetString(key, "device", u"9");
        KhRegSetString(key, "UseQuillon", u"1");
        const std::string& path = m_sim.DevicePath();
        KhRegSetString(key, "ComDriverName", std::u16string(path.begin(), path.end()));
        for (const auto& [value, text] : values)
            KhRegSetString(key, value, std::u16string(text.begin(), text.end()));
    }
    ULONG Open(const std::u16string& name)
    {
        auto* text = static_cast<char16_t*>(LowMemoryArena::Allocate((name.size() + 1) * sizeof(char16_t)));
        std::copy(name.begin(), name.end(), text);
        text[name.size()] = 0;
        std::vector<BYTE> block(8, 0);
        l2::Put32(block.data(), 0, LowMemoryArena::Address32(text));
        EXPECT_EQ(Call(IOCTL_L2_OPEN, block), STATUS_SUCCESS);
        LowMemoryArena::Free(text);
        return l2::Get32(block.data(), 4);
    }
    ULONG Close(ULONG handle)
    {
        std::vector<BYTE> block(8, 0);
        l2::Put32(block.data(), 0, handle);
        EXPECT_EQ(Call(0x88012084, block), STATUS_SUCCESS);
        return l2::Get32(block.data(), 4);
    }
    // A zeroed request block of the driver's own area.
    BYTE* OwnApb()
    {
        auto* word = static_cast<BYTE*>(LowMemoryArena::Allocate(4));
        std::vector<BYTE> alloc(12, 0);
        l2::Put32(alloc.data(), 4, LowMemoryArena::Address32(word));
        EXPECT_EQ(Call(0x88012090, alloc), STATUS_SUCCESS);
        EXPECT_EQ(l2::Get32(alloc.data(), 8), 0u);
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(word, 0), l2::APB_SIZE));
        LowMemoryArena::Free(word);
        return apb;
    }
    // A zeroed block of the caller's own memory.
    BYTE* ForeignApb()
    {
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
        std::fill(apb, apb + l2::APB_SIZE, 0);
        m_own.push_back(apb);
        return apb;
    }
    BYTE* Buffer(size_t size)
    {
        auto* buffer = static_cast<BYTE*>(LowMemoryArena::Allocate(size));
        std::fill(buffer, buffer + size, 0);
        m_own.push_back(buffer);
        return buffer;
    }
    // Sends a block in the native layout on a channel; its packet stays with the bench
    // until it completes.
    Pending& Send(ULONG handle, BYTE* apb)
    {
        m_pending.push_back(std::make_unique<Pending>());
        Pending& pending = *m_pending.back();
        l2::Put32(pending.control.data(), 0, (handle & 0xFFFF) | kNativeLayout);
        l2::Put32(pending.control.data(), 4, LowMemoryArena::Address32(apb));
        pending.status = Call(0x88012098, pending.control, &pending.overlapped);
        return pending;
    }
    // Waits generously for a packet; false when it did not complete.
    bool Wait(Pending& pending, LONGLONG seconds = 20)
    {
        if (pending.status != STATUS_PENDING)
            return true;
        LARGE_INTEGER timeout;
        timeout.QuadPart = -seconds * 1000 * 10000;
        ULONG returned = 0;
        const NTSTATUS status = KhWaitOverlapped(&pending.overlapped, &timeout, &returned);
        if (status == STATUS_TIMEOUT)
            return false;
        pending.status = status;
        return true;
    }
    // Whether a packet has completed, without waiting.
    bool Done(Pending& pending) { return Wait(pending, 0); }
    static ULONG Result(const Pending& pending) { return l2::Get32(pending.control.data(), 12); }
    void Cancel(Pending& pending)
    {
        KhCancelOverlapped(&pending.overlapped);
        pending.status = pending.overlapped.status.Status;
    }

private:
    NTSTATUS Call(ULONG code, std::vector<BYTE>& block, KhOverlapped* overlapped = nullptr)
    {
        ULONG returned = 0;
        return KhDeviceIoControl(m_file, code, block.data(), static_cast<ULONG>(block.size()), block.data(),
                                 static_cast<ULONG>(block.size()), &returned, overlapped);
    }

    CAdapterSim& m_sim;
    Loaded m_loaded;
    FILE_OBJECT* m_file = nullptr;
    std::vector<std::unique_ptr<Pending>> m_pending;
    std::vector<BYTE*> m_own;
};

// An adapter of firmware 86 that answers the stop and the keep-alive; once `refuseLiveList`
// is set it refuses the live list (the adapter is then lost) and no longer identifies itself,
// so that the station's restart cannot bring it back while a test looks at it off the bus.
CAdapterSim::Responder Firmware86(const std::atomic<bool>* refuseLiveList = nullptr)
{
    return [refuseLiveList](const Bytes& request) -> std::vector<Bytes>
    {
        if (request.size() < 2 || request[0] != MSG_CLASS_MGMT)
            return {};
        const bool lost = refuseLiveList != nullptr && *refuseLiveList;
        // A lost adapter stays lost: the station's restart asks it in vain to identify itself.
        if (request[1] == MGMT_IDENTIFY && !lost)
            return {Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20, 'V', '0', '0', '.', '8', '6'}};
        if (request[1] == MGMT_STOP)
            return {Bytes{MSG_CLASS_MGMT, MGMT_STOP, 0x20}};
        if (request[1] == MGMT_PING) // the keep-alive of an idle line
            return {Bytes{MSG_CLASS_MGMT, MGMT_PING, 0x20}};
        if (request[1] == MGMT_LIVE_LIST && lost)
            return {Bytes{MSG_CLASS_MGMT, MGMT_LIVE_LIST, 0x21}};
        return {};
    };
}

// A management block of one service with a buffer of `length` octets.
void FmaBlock(BYTE* apb, BYTE service, BYTE* buffer = nullptr, BYTE length = 0)
{
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FMA_REQUEST;
    apb[l2::APB_SVC] = service;
    if (buffer != nullptr)
        l2::Put32(apb, l2::APB_FMA_BUF, LowMemoryArena::Address32(buffer));
    apb[l2::APB_FMA_LEN] = length;
}

// The blocks the station tests hand in on the bench's channel: the activation of SAP `sapId`,
// a receive resource of 16 octets for SAP 10 into `buffer`, the provision of 16 octets for
// MAC events, and a low-priority send-and-request of one octet from SAP 10 to station 5's
// SAP 20.
BYTE* SapActivation(L2Bench& bench, BYTE sapId)
{
    BYTE* sap = bench.OwnApb();
    FmaBlock(sap, l2::L2_SAP_ACTIVATE);
    sap[l2::APB_SAP] = sapId;
    return sap;
}

BYTE* ReceiveResource(L2Bench& bench, BYTE* buffer)
{
    BYTE* apb = bench.OwnApb();
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FLC_REQUEST;
    apb[l2::APB_REQ_FC] = l2::L2_IND_RESOURCE_PROVIDE;
    apb[l2::APB_LSAP] = 10;
    apb[l2::APB_REQ_LEN] = 16;
    l2::Put32(apb, l2::APB_REQ_BUF, LowMemoryArena::Address32(buffer));
    return apb;
}

BYTE* MacEventProvision(L2Bench& bench, BYTE* events)
{
    BYTE* apb = bench.OwnApb();
    FmaBlock(apb, l2::L2_EVENT_PROVIDE, events, 16);
    return apb;
}

BYTE* SrdLowToStation5(L2Bench& bench)
{
    BYTE* apb = bench.OwnApb();
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
    apb[l2::APB_REQ_FC] = l2::L2_SRD_LOW;
    apb[l2::APB_REM_ADR] = 0x85;
    apb[l2::APB_RSAP] = 20;
    apb[l2::APB_LSAP] = 10;
    apb[l2::APB_REQ_LEN] = 1;
    l2::Put32(apb, l2::APB_REQ_BUF, LowMemoryArena::Address32(bench.Buffer(1)));
    return apb;
}

// A further channel, opened once the station is on the bus again (its handle then carries the
// station-on-the-bus and second-channel marks); 0 while it is not.
ULONG OpenOnceBackOnTheBus(L2Bench& bench)
{
    ULONG further = 0;
    WaitUntil(
        [&]
        {
            further = bench.Open(u"ADK");
            return further == (0x330001u | 1 << 5 | 1 << 9);
        });
    return further == (0x330001u | 1 << 5 | 1 << 9) ? further : 0;
}

// Channels of one device: a further open on the configuration in use gets a channel of its
// own (handle with channel number and generation), another configuration is refused;
// a closed channel's handle stays refused even when its record is taken again. The live
// list goes to each channel that asks, with the present stations marked; the MAC event of
// a lost adapter goes to each channel that provided an indication and is kept for one that
// did not; the device is then off the bus, and a further open is refused with 0x80000332.
TEST(SeradkFrame, ChannelsAndTheirEvents)
{
    zeltest::ScopedRegistry registry;
    KhClearErrorLog();
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    std::atomic<bool> refuseLiveList{false};
    CAdapterSim sim;
    sim.SetResponder(Firmware86(&refuseLiveList));
    {
        L2Bench bench(sim);
        bench.WriteDevice("ADK");
        bench.WriteDevice("ADK3", {{"ts_adr", "3"}});
        const ULONG first = bench.Open(u"ADK");
        ASSERT_EQ(first, 0x330001u);
        const ULONG second = bench.Open(u"ADK");
        EXPECT_EQ(second, 0x330001u | 1 << 5 | 1 << 9);
        EXPECT_EQ(bench.Open(u"ADK3"), 0x800000CFu);  // another configuration
        EXPECT_EQ(bench.Open(u"NOKEY"), 0x800000CFu); // none readable

        // A channel's live-list trigger is answered with the list: every station there.
        BYTE* list = bench.Buffer(127);
        BYTE* trigger = bench.OwnApb();
        FmaBlock(trigger, l2::L2_LAS_TRIGGER_PROVIDE, list, 127);
        L2Bench::Pending& live = bench.Send(second, trigger);
        ASSERT_TRUE(bench.Wait(live));
        EXPECT_EQ(L2Bench::Result(live), 0u);
        EXPECT_EQ(trigger[l2::APB_OPCODE], l2::L2_FMA_INDICATION);
        EXPECT_EQ(trigger[l2::APB_SVC], l2::L2_LAS_TRIGGER_PROVIDE);
        EXPECT_EQ((Bytes{list[0], list[5], list[126]}), (Bytes{0x0C, 0x0C, 0x0C}));

        // MAC-event indications of both channels wait.
        BYTE* events1 = bench.Buffer(16);
        BYTE* events2 = bench.Buffer(16);
        BYTE* mac1 = bench.OwnApb();
        BYTE* mac2 = bench.OwnApb();
        FmaBlock(mac1, l2::L2_EVENT_PROVIDE, events1, 16);
        FmaBlock(mac2, l2::L2_EVENT_PROVIDE, events2, 16);
        L2Bench::Pending& waiting1 = bench.Send(first, mac1);
        L2Bench::Pending& waiting2 = bench.Send(second, mac2);
        EXPECT_FALSE(bench.Done(waiting1));
        EXPECT_FALSE(bench.Done(waiting2));

        // The second channel closes: its indication comes back without confirmation, and
        // its handle is refused, also after its record serves a new channel.
        EXPECT_EQ(bench.Close(second), 0u);
        ASSERT_TRUE(bench.Wait(waiting2));
        EXPECT_EQ(L2Bench::Result(waiting2), l2::L2_ERR_RETURNED);
        const ULONG third = bench.Open(u"ADK");
        EXPECT_EQ(third, 0x330001u | 1 << 5 | 2 << 9);
        BYTE* stale = bench.OwnApb();
        FmaBlock(stale, l2::L2_LAS_READ, list, 127);
        L2Bench::Pending& refused = bench.Send(second, stale);
        ASSERT_TRUE(bench.Wait(refused));
        EXPECT_EQ(L2Bench::Result(refused), 1u);
        EXPECT_EQ((Bytes{stale[l2::APB_OPCODE], stale[l2::APB_ST]}), (Bytes{0x0D, 11}));

        // The adapter is lost: the first channel's indication gets the event.
        refuseLiveList = true;
        BYTE* stations = bench.OwnApb();
        std::fill(stations, stations + l2::APB_SIZE, 0);
        stations[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
        stations[l2::APB_FDL_SVC] = l2::L2_FDL_LIFELIST;
        stations[l2::APB_FDL_LEN] = 127;
        l2::Put32(stations, l2::APB_FDL_BUF, LowMemoryArena::Address32(bench.Buffer(127)));
        L2Bench::Pending& lostList = bench.Send(first, stations);
        ASSERT_TRUE(bench.Wait(waiting1));
        EXPECT_EQ(L2Bench::Result(waiting1), 0u);
        EXPECT_EQ((Bytes{mac1[l2::APB_OPCODE], mac1[l2::APB_SVC], mac1[l2::APB_ST], events1[0]}),
                  (Bytes{l2::L2_FMA_INDICATION, l2::L2_EVENT_PROVIDE, 0, ENGINE_MAC_EVENT_STATIONS_GONE}));
        // The event log has one entry for it: the code, the last status and the state
        // (the event comes ahead of the live list that takes the station off the bus).
        const auto entries = KhErrorLogEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(static_cast<ULONG>(entries[0].ErrorCode), EVENT_MAC);
        ASSERT_EQ(entries[0].data.size(), 16u);
        EXPECT_EQ((std::vector<ULONG>{l2::Get32(entries[0].data.data(), 0), l2::Get32(entries[0].data.data(), 4),
                                      l2::Get32(entries[0].data.data(), 8)}),
                  (std::vector<ULONG>{ENGINE_MAC_EVENT_STATIONS_GONE, 0, 1}));

        // The third channel had none waiting: its next provision takes the kept event.
        BYTE* events3 = bench.Buffer(16);
        BYTE* mac3 = bench.OwnApb();
        FmaBlock(mac3, l2::L2_EVENT_PROVIDE, events3, 16);
        L2Bench::Pending& kept = bench.Send(third, mac3);
        ASSERT_TRUE(bench.Wait(kept));
        EXPECT_EQ(L2Bench::Result(kept), 1u);
        EXPECT_EQ((Bytes{mac3[l2::APB_OPCODE], events3[0]}),
                  (Bytes{l2::L2_FMA_INDICATION, ENGINE_MAC_EVENT_STATIONS_GONE}));

        // Off the bus: the live list shows the own station gone, and a further open of
        // the unchanged configuration is refused. The station goes off the bus after the
        // event, when the refused live list has run out: a busy machine reads the list
        // before that, so it is read until the station is gone.
        Bytes lastRead;
        const bool gone = WaitUntil(
            [&]
            {
                FmaBlock(stale, l2::L2_LAS_READ, list, 127);
                L2Bench::Pending& read = bench.Send(first, stale);
                if (!bench.Wait(read))
                    return false;
                lastRead = Bytes{stale[l2::APB_ST], list[0]};
                return lastRead == Bytes{0, 0x00};
            });
        EXPECT_TRUE(gone) << "the last live list read gave status " << int(lastRead.empty() ? -1 : lastRead[0])
                          << ", own station " << int(lastRead.empty() ? -1 : lastRead[1]);
        EXPECT_EQ(bench.Open(u"ADK"), 0x80000332u);
        // ... and FDL reads are answered at once with status 18 instead of asking it.
        const size_t asked = sim.Received().size();
        for (const auto& [service, room] : {std::pair<BYTE, BYTE>{l2::L2_FDL_LIFELIST, 127},
                                            {23, 0},
                                            {l2::L2_FDL_REPORT, 60},
                                            {l2::L2_FDL_READ_BUSPAR, 31}})
        {
            std::fill(stations, stations + l2::APB_SIZE, 0);
            stations[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
            stations[l2::APB_FDL_SVC] = service;
            stations[l2::APB_FDL_LEN] = room;
            l2::Put32(stations, l2::APB_FDL_BUF, LowMemoryArena::Address32(bench.Buffer(127)));
            L2Bench::Pending& offBus = bench.Send(third, stations);
            ASSERT_TRUE(bench.Wait(offBus));
            EXPECT_EQ(L2Bench::Result(offBus), 1u) << "service " << int(service);
            EXPECT_EQ((Bytes{stations[l2::APB_OPCODE], stations[l2::APB_FDL_ST]}), (Bytes{0x81, 18}))
                << "service " << int(service);
        }
        EXPECT_EQ(sim.Received().size(), asked);

        EXPECT_EQ(bench.Close(first), 0u);
        ASSERT_TRUE(bench.Wait(lostList));
        EXPECT_EQ(L2Bench::Result(lostList), l2::L2_ERR_RETURNED);
        EXPECT_EQ(bench.Close(third), 0u);
        EXPECT_EQ(bench.Close(third), 0x800000CFu);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// The management services the request layer answers itself, and the withdrawal and cancel
// of indications: a withdrawal gives back the first waiting indication (opcode 17) and is
// confirmed with 0, or with 7 when none waits; a cancelled indication comes back as opcode
// 17 with status 6 and the caller's usr.
TEST(SeradkFrame, TheStartAndEveryOpenAreLoggedFromLevelThree)
{
    struct Case
    {
        ULONG level; // 0: no value
        bool logged;
    };
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{7, true}})
    {
        SCOPED_TRACE(c.level);
        zeltest::ScopedRegistry registry;
        KhClearErrorLog();
        if (c.level != 0)
            KhRegSetDword("\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\seradk\\Parameters",
                          "EventLogLevel", c.level);
        CAdapterSim sim;
        sim.SetResponder(Firmware86());
        std::vector<IO_ERROR_LOG_PACKET> entries;
        ULONG opened = 0;
        ULONG refused = 0;
        {
            L2Bench bench(sim);
            bench.WriteDevice("ADK");
            opened = bench.Open(u"ADK");
            refused = bench.Open(u"NOKEY");
            entries = KhErrorLogEntries();
        }
        if (!c.logged)
        {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 3u);
        // The start: the level as dump data.
        EXPECT_EQ(static_cast<ULONG>(entries[0].ErrorCode), EVENT_DRIVER_START);
        EXPECT_EQ(entries[0].UniqueErrorValue, 1u);
        ASSERT_EQ(entries[0].data.size(), 4u);
        EXPECT_EQ(l2::Get32(entries[0].data.data(), 0), c.level);
        // Each open, whatever its outcome: the result and the device's name.
        const std::pair<ULONG, std::u16string> opens[] = {{opened, u"ADK"}, {refused, u"NOKEY"}};
        for (size_t i = 0; i < 2; ++i)
        {
            const IO_ERROR_LOG_PACKET& entry = entries[i + 1];
            EXPECT_EQ(static_cast<ULONG>(entry.ErrorCode), EVENT_L2_OPEN);
            EXPECT_EQ(entry.UniqueErrorValue, 12u);
            EXPECT_EQ(entry.NumberOfStrings, 1u);
            EXPECT_EQ(entry.StringOffset, ERROR_LOG_HEADER_SIZE + 4);
            ASSERT_EQ(entry.data.size(), 4 + 2 * (opens[i].second.size() + 1));
            EXPECT_EQ(l2::Get32(entry.data.data(), 0), opens[i].first);
            std::u16string name;
            for (size_t at = 4; at + 1 < entry.data.size(); at += 2)
                name.push_back(static_cast<char16_t>(entry.data[at] | entry.data[at + 1] << 8));
            EXPECT_EQ(name, opens[i].second + u'\0');
        }
        EXPECT_EQ(opened, 0x330001u);
        EXPECT_EQ(refused, 0x800000CFu);
    }
}

// A system shutdown lets an open device's port go; the device stays shut down: a further
// open is refused with an error, and the close that follows does not ask the adapter again.
TEST(SeradkFrame, TheSystemShutdownReleasesThePortAndLeavesTheDeviceShutDown)
{
    zeltest::ScopedRegistry registry;
    CAdapterSim sim;
    sim.SetResponder(Firmware86());
    L2Bench bench(sim);
    bench.WriteDevice("ADK");
    const ULONG handle = bench.Open(u"ADK");
    ASSERT_EQ(handle, 0x330001u);
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    std::mutex lock;
    std::string lines;
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
        });
    KhShutdownSystem();
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    EXPECT_NE(lines.find("CommExit():Shutdown CommPort !"), std::string::npos) << lines.substr(0, 3000);
    EXPECT_EQ(bench.Open(u"ADK"), 0x80000332u);
    EXPECT_EQ(bench.Close(handle), 0u);
}

TEST(SeradkFrame, ManagementServicesAndIndications)
{
    zeltest::ScopedRegistry registry;
    CAdapterSim sim;
    sim.SetResponder(Firmware86());
    L2Bench bench(sim);
    bench.WriteDevice("ADK");
    const ULONG handle = bench.Open(u"ADK");
    ASSERT_EQ(handle, 0x330001u);
    BYTE* list = bench.Buffer(127);
    BYTE* events = bench.Buffer(16);
    BYTE* apb = bench.OwnApb();
    const auto answer = [&](BYTE service, BYTE* buffer, BYTE length) -> Bytes
    {
        FmaBlock(apb, service, buffer, length);
        L2Bench::Pending& pending = bench.Send(handle, apb);
        EXPECT_TRUE(bench.Wait(pending));
        return {static_cast<BYTE>(L2Bench::Result(pending)), apb[l2::APB_OPCODE], apb[l2::APB_ST]};
    };
    const struct
    {
        BYTE service;
        BYTE length;
        Bytes result; // packet result, opcode, status
    } cases[] = {
        {l2::L2_LAS_ACTIVATE, 0, {1, 0x0D, 0}},   {l2::L2_LAS_READ, 127, {1, 0x0D, 0}},
        {l2::L2_LAS_READ, 126, {1, 0x0D, 11}}, // the buffer holds no whole list
        {l2::L2_LAS_DEACTIVATE, 0, {1, 0x0D, 7}}, {38, 0, {1, 0x0D, 7}},
        {l2::L2_EVENT_WITHDRAW, 0, {1, 0x0D, 7}}, {24, 0, {1, 0x0D, 11}},
    };
    for (const auto& c : cases)
    {
        std::fill(list, list + 127, 0xEE);
        EXPECT_EQ(answer(c.service, list, c.length), c.result) << "service " << int(c.service);
        if (c.service == l2::L2_LAS_READ)
        {
            EXPECT_EQ(list[0], c.result[2] == 0 ? 0x04 : 0xEE);
        }
    }

    BYTE* provision = bench.OwnApb();
    FmaBlock(provision, l2::L2_EVENT_PROVIDE, events, 16);
    L2Bench::Pending& waiting = bench.Send(handle, provision);
    EXPECT_FALSE(bench.Done(waiting));
    EXPECT_EQ(answer(l2::L2_EVENT_WITHDRAW, nullptr, 0), (Bytes{1, 0x0D, 0}));
    ASSERT_TRUE(bench.Wait(waiting));
    EXPECT_EQ(L2Bench::Result(waiting), 0u);
    EXPECT_EQ(provision[l2::APB_OPCODE], l2::L2_FMA_INDICATION);

    FmaBlock(provision, l2::L2_EVENT_PROVIDE, events, 16);
    provision[l2::APB_USR] = 0x77;
    L2Bench::Pending& cancelled = bench.Send(handle, provision);
    EXPECT_FALSE(bench.Done(cancelled));
    bench.Cancel(cancelled);
    EXPECT_EQ(cancelled.status, STATUS_SUCCESS);
    EXPECT_EQ((Bytes{provision[l2::APB_OPCODE], provision[l2::APB_ST], provision[l2::APB_USR]}),
              (Bytes{l2::L2_FMA_INDICATION, 6, 0x77}));
    EXPECT_EQ(answer(l2::L2_EVENT_WITHDRAW, nullptr, 0), (Bytes{1, 0x0D, 7})); // none left

    // The last close stops the adapter and waits for its answer before the line goes.
    EXPECT_EQ(bench.Close(handle), 0u);
    const std::vector<Bytes> received = sim.Received();
    EXPECT_NE(std::find(received.begin(), received.end(), Bytes{MSG_CLASS_MGMT, MGMT_STOP, 2}), received.end());
}

// Exchange blocks: every management block and every block outside the driver's own area
// takes one while it is held; when none is left such a block comes back at once with
// 0x800000CA, while a block of the own area that needs none is still taken. A block that
// comes back frees its exchange block.
TEST(SeradkFrame, ExchangeBlocksRunOut)
{
    zeltest::ScopedRegistry registry;
    CAdapterSim sim;
    sim.SetResponder(Firmware86());
    L2Bench bench(sim);
    bench.WriteDevice("ADK");
    const ULONG handle = bench.Open(u"ADK");
    ASSERT_EQ(handle, 0x330001u);
    BYTE* sap = bench.OwnApb();
    FmaBlock(sap, l2::L2_SAP_ACTIVATE);
    sap[l2::APB_SAP] = 10;
    L2Bench::Pending& activated = bench.Send(handle, sap);
    ASSERT_TRUE(bench.Wait(activated));
    ASSERT_EQ(sap[l2::APB_ST], 0);

    std::vector<L2Bench::Pending*> provisions;
    for (int i = 0; i < 107; ++i)
    {
        BYTE* apb = bench.OwnApb();
        FmaBlock(apb, l2::L2_EVENT_PROVIDE, bench.Buffer(16), 16);
        provisions.push_back(&bench.Send(handle, apb));
    }
    for (L2Bench::Pending* pending : provisions)
        ASSERT_FALSE(bench.Done(*pending));

    BYTE* refusedFma = bench.OwnApb();
    FmaBlock(refusedFma, l2::L2_EVENT_PROVIDE, bench.Buffer(16), 16);
    refusedFma[l2::APB_USR] = 0x42;
    L2Bench::Pending& noExchange = bench.Send(handle, refusedFma);
    ASSERT_TRUE(bench.Wait(noExchange));
    EXPECT_EQ(L2Bench::Result(noExchange), 0x800000CAu);
    EXPECT_EQ((Bytes{refusedFma[l2::APB_OPCODE], refusedFma[l2::APB_USR]}), (Bytes{l2::L2_FMA_REQUEST, 0x42}));

    const auto receive = [&](BYTE* apb)
    {
        apb[l2::APB_OPCODE] = l2::L2_FLC_REQUEST;
        apb[l2::APB_REQ_FC] = l2::L2_IND_RESOURCE_PROVIDE;
        apb[l2::APB_LSAP] = 10;
        apb[l2::APB_REQ_LEN] = 16;
        l2::Put32(apb, l2::APB_REQ_BUF, LowMemoryArena::Address32(bench.Buffer(16)));
        return &bench.Send(handle, apb);
    };
    BYTE* ownReceive = bench.OwnApb();
    std::fill(ownReceive, ownReceive + l2::APB_SIZE, 0);
    ownReceive[l2::APB_HANDLE] = 0x5A;
    L2Bench::Pending* held = receive(ownReceive);
    EXPECT_FALSE(bench.Done(*held));
    EXPECT_EQ(ownReceive[l2::APB_HANDLE], 0); // the device's handle byte while held
    L2Bench::Pending* foreign = receive(bench.ForeignApb());
    ASSERT_TRUE(bench.Wait(*foreign));
    EXPECT_EQ(L2Bench::Result(*foreign), 0x800000CAu);

    bench.Cancel(*provisions.front());
    EXPECT_EQ(provisions.front()->status, STATUS_SUCCESS);
    L2Bench::Pending* later = receive(bench.ForeignApb());
    EXPECT_FALSE(bench.Done(*later));

    // The close hands every held block back without confirmation.
    EXPECT_EQ(bench.Close(handle), 0u);
    for (L2Bench::Pending* pending : {held, later, provisions.back()})
    {
        ASSERT_TRUE(bench.Wait(*pending));
        EXPECT_EQ(L2Bench::Result(*pending), l2::L2_ERR_RETURNED);
    }
    EXPECT_EQ(ownReceive[l2::APB_HANDLE], 0x5A);
}

// An adapter that refuses the identification never puts the station on the bus: the open
// fails with 0x80000332 as soon as the adapter is lost, not when the start timer (480 s at
// the default baud rate) runs out, and the device takes a new open afterwards.
TEST(SeradkFrame, OpenOfARefusingAdapter)
{
    zeltest::ScopedRegistry registry;
    std::atomic<bool> refuse{true};
    CAdapterSim sim;
    sim.SetResponder(
        [&refuse](const Bytes& request) -> std::vector<Bytes>
        {
            if (request.size() > 1 && request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
            {
                if (refuse)
                    return {Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x21}};
                return {Bytes{MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20, 'V', '0', '0', '.', '8', '6'}};
            }
            if (request.size() > 1 && request[0] == MSG_CLASS_MGMT && request[1] == MGMT_STOP)
                return {Bytes{MSG_CLASS_MGMT, MGMT_STOP, 0x20}};
            return {};
        });
    L2Bench bench(sim);
    bench.WriteDevice("ADK");
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(bench.Open(u"ADK"), 0x80000332u);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(120));
    refuse = false;
    const ULONG handle = bench.Open(u"ADK");
    EXPECT_EQ(handle, 0x330001u | 1 << 9);
    EXPECT_EQ(bench.Close(handle), 0u);
}

// SAPs belong to the channel that activated them: a SAP is activated once on the device
// (6 the second time), within the configured highest SAP (11 above it, the default SAP 255
// aside); another channel can neither deactivate nor modify it (0x80000319). A channel's
// close deactivates its SAPs, giving their receive resources back, and the SAP is free for
// another channel.
TEST(SeradkFrame, SapsBelongToTheirChannel)
{
    zeltest::ScopedRegistry registry;
    CAdapterSim sim;
    sim.SetResponder(Firmware86());
    L2Bench bench(sim);
    bench.WriteDevice("ADK", {{"max_sapid", "20"}});
    const ULONG a = bench.Open(u"ADK");
    const ULONG b = bench.Open(u"ADK");
    ASSERT_EQ(a, 0x330001u);
    ASSERT_EQ(b, 0x330221u);
    BYTE* apb = bench.OwnApb();
    const struct
    {
        ULONG channel;
        BYTE service;
        BYTE sap;
        ULONG result;
        BYTE st;
    } cases[] = {
        {a, l2::L2_SAP_ACTIVATE, 10, 1, 0},
        {b, l2::L2_SAP_ACTIVATE, 10, 1, 6},
        {a, l2::L2_SAP_ACTIVATE, 21, 1, 11},
        {a, l2::L2_SAP_ACTIVATE, 255, 1, 0},
        {b, l2::L2_SAP_DEACTIVATE, 10, 0x80000319, 0},
        {b, l2::L2_SAP_MODIFY, 10, 0x80000319, 0},
        {a, l2::L2_SAP_MODIFY, 10, 1, 0},
        {a, l2::L2_SAP_DEACTIVATE, 255, 1, 0},
        {b, l2::L2_SAP_ACTIVATE, 255, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channel " << std::hex << c.channel << std::dec << " service "
                                        << int(c.service) << " SAP " << int(c.sap));
        FmaBlock(apb, c.service);
        apb[l2::APB_SAP] = c.sap;
        L2Bench::Pending& pending = bench.Send(c.channel, apb);
        ASSERT_TRUE(bench.Wait(pending));
        EXPECT_EQ(L2Bench::Result(pending), c.result);
        EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
        if (c.result == 1)
        {
            EXPECT_EQ(apb[l2::APB_ST], c.st);
        }
    }

    BYTE* receive = bench.OwnApb();
    std::fill(receive, receive + l2::APB_SIZE, 0);
    receive[l2::APB_OPCODE] = l2::L2_FLC_REQUEST;
    receive[l2::APB_REQ_FC] = l2::L2_IND_RESOURCE_PROVIDE;
    receive[l2::APB_LSAP] = 10;
    receive[l2::APB_REQ_LEN] = 16;
    l2::Put32(receive, l2::APB_REQ_BUF, LowMemoryArena::Address32(bench.Buffer(16)));
    L2Bench::Pending& resource = bench.Send(a, receive);
    EXPECT_FALSE(bench.Done(resource));
    EXPECT_EQ(bench.Close(a), 0u);
    ASSERT_TRUE(bench.Wait(resource));

    FmaBlock(apb, l2::L2_SAP_ACTIVATE);
    apb[l2::APB_SAP] = 10;
    L2Bench::Pending& again = bench.Send(b, apb);
    ASSERT_TRUE(bench.Wait(again));
    EXPECT_EQ((Bytes{static_cast<BYTE>(L2Bench::Result(again)), apb[l2::APB_ST]}), (Bytes{1, 0}));
    EXPECT_EQ(bench.Close(b), 0u);
}

// A link failure loses the adapter: the channel's MAC-event indication gets the event and
// the station restarts; the adapter is identified again, and its next live list puts the
// station back on the bus, on the same channel.
TEST(SeradkFrame, ReconnectPutsTheStationBackOnTheBus)
{
    zeltest::ScopedRegistry registry;
    KhClearErrorLog();
    CAdapterSim sim;
    sim.SetResponder(Firmware86());
    L2Bench bench(sim);
    bench.WriteDevice("ADK");
    const ULONG handle = bench.Open(u"ADK");
    ASSERT_EQ(handle, 0x330001u);
    BYTE* sap = SapActivation(bench, 10);
    L2Bench::Pending& activated = bench.Send(handle, sap);
    ASSERT_TRUE(bench.Wait(activated));
    ASSERT_EQ(sap[l2::APB_ST], 0);
    BYTE* events = bench.Buffer(16);
    BYTE* mac = MacEventProvision(bench, events);
    L2Bench::Pending& event = bench.Send(handle, mac);
    EXPECT_FALSE(bench.Done(event));

    // Every STX of the driver's next send meets the adapter's own, four times in a row.
    sim.CollideNextStx(4, {0x51, 0x52}, true);
    bench.Send(handle, SrdLowToStation5(bench));
    ASSERT_TRUE(bench.Wait(event));
    EXPECT_EQ((Bytes{mac[l2::APB_OPCODE], events[0]}), (Bytes{l2::L2_FMA_INDICATION, ENGINE_MAC_EVENT_STATIONS_GONE}));

    BYTE* list = bench.Buffer(127);
    BYTE* read = bench.OwnApb();
    const auto ownStation = [&]
    {
        FmaBlock(read, l2::L2_LAS_READ, list, 127);
        L2Bench::Pending& pending = bench.Send(handle, read);
        EXPECT_TRUE(bench.Wait(pending));
        return list[0];
    };
    EXPECT_TRUE(WaitUntil([&] { return ownStation() == 0x04; }, 60));
    // The loss was written to the event log once: the restart's events are not, until an
    // open arms the entry again.
    const auto macEntries = []
    {
        std::vector<std::vector<BYTE>> found;
        for (const auto& entry : KhErrorLogEntries())
            if (static_cast<ULONG>(entry.ErrorCode) == EVENT_MAC)
                found.push_back(entry.data);
        return found;
    };
    ASSERT_EQ(macEntries().size(), 1u);
    EXPECT_EQ(l2::Get32(macEntries()[0].data(), 0), ENGINE_MAC_EVENT_STATIONS_GONE);
    const ULONG further = OpenOnceBackOnTheBus(bench);
    EXPECT_NE(further, 0u) << "the station did not come back on the bus";
    EXPECT_EQ(bench.Close(further), 0u);
    FmaBlock(sap, l2::L2_SAP_ACTIVATE);
    sap[l2::APB_SAP] = 11;
    L2Bench::Pending& again = bench.Send(handle, sap);
    ASSERT_TRUE(bench.Wait(again));
    EXPECT_EQ((Bytes{static_cast<BYTE>(L2Bench::Result(again)), sap[l2::APB_ST]}), (Bytes{1, 0}));

    EXPECT_EQ(bench.Close(handle), 0u);
}

// The adapter falls silent: its keep-alive goes unanswered, the MAC-event indication gets
// the loss and the station restarts. The restart's identification stays unanswered too;
// while the restart waits (state 5), a further open gets the loss's status, sends and
// receive resources are answered as on a device that is not running, FDL reads with 18,
// and a reconnect attempt that finds the adapter still silent is a time-out event. Once the
// adapter answers, the station is back on the bus with its SAP activated again and its
// receive resource, given before the loss, handed to the adapter again: the adapter's next
// data message for that SAP lands in it.
TEST(SeradkFrame, LostAdapterRestartsTheStation)
{
    zeltest::ScopedRegistry registry;
    KhClearErrorLog();
    std::atomic<bool> silent{false};
    std::atomic<int> identifies{0};
    CAdapterSim sim;
    const CAdapterSim::Responder base = Firmware86();
    sim.SetResponder(
        [&](const Bytes& request) -> std::vector<Bytes>
        {
            if (request.size() > 1 && request[0] == MSG_CLASS_MGMT && request[1] == MGMT_IDENTIFY)
                ++identifies;
            if (silent)
                return {};
            return base(request);
        });
    L2Bench bench(sim);
    // The shortest answer time: a keep-alive goes unanswered after 181 ticks.
    bench.WriteDevice("ADK", {{"l4_timeout", "0"}});
    const ULONG handle = bench.Open(u"ADK");
    ASSERT_EQ(handle, 0x330001u);
    BYTE* sap = SapActivation(bench, 10);
    L2Bench::Pending& activated = bench.Send(handle, sap);
    ASSERT_TRUE(bench.Wait(activated));
    ASSERT_EQ(sap[l2::APB_ST], 0);

    BYTE* received = bench.Buffer(16);
    BYTE* receive = ReceiveResource(bench, received);
    L2Bench::Pending& resource = bench.Send(handle, receive);
    const auto macIndication = [&](BYTE* events) { return &bench.Send(handle, MacEventProvision(bench, events)); };
    BYTE* lossEvents = bench.Buffer(16);
    L2Bench::Pending* loss = macIndication(lossEvents);
    EXPECT_FALSE(bench.Done(resource));
    EXPECT_FALSE(bench.Done(*loss));

    const int identifiedBefore = identifies;
    silent = true;
    ASSERT_TRUE(bench.Wait(*loss, 120));
    EXPECT_EQ(lossEvents[0], ENGINE_MAC_EVENT_STATIONS_GONE);

    // The restart asked the adapter to identify itself; it stays silent.
    ASSERT_TRUE(WaitUntil([&] { return identifies > identifiedBefore; }));
    EXPECT_EQ(bench.Open(u"ADK"), 0x8000031Bu);
    BYTE* late = SrdLowToStation5(bench);
    L2Bench::Pending& lateSend = bench.Send(handle, late);
    ASSERT_TRUE(bench.Wait(lateSend));
    EXPECT_EQ(L2Bench::Result(lateSend), 0u);
    EXPECT_EQ((Bytes{late[l2::APB_OPCODE], late[l2::APB_RSP_ST]}), (Bytes{l2::L2_MAC_CONFIRM_LOW, 159}));
    BYTE* refusedReceive = ReceiveResource(bench, bench.Buffer(16));
    L2Bench::Pending& refusedResource = bench.Send(handle, refusedReceive);
    ASSERT_TRUE(bench.Wait(refusedResource));
    EXPECT_EQ(L2Bench::Result(refusedResource), 1u);
    EXPECT_EQ((Bytes{refusedReceive[l2::APB_OPCODE], refusedReceive[l2::APB_RSP_ST]}), (Bytes{l2::L2_FLC_CONFIRM, 11}));
    BYTE* stations = bench.OwnApb();
    std::fill(stations, stations + l2::APB_SIZE, 0);
    stations[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
    stations[l2::APB_FDL_SVC] = l2::L2_FDL_LIFELIST;
    stations[l2::APB_FDL_LEN] = 127;
    l2::Put32(stations, l2::APB_FDL_BUF, LowMemoryArena::Address32(bench.Buffer(127)));
    L2Bench::Pending& list = bench.Send(handle, stations);
    ASSERT_TRUE(bench.Wait(list));
    EXPECT_EQ((Bytes{stations[l2::APB_OPCODE], stations[l2::APB_FDL_ST]}), (Bytes{0x81, 18}));
    BYTE* timeOutEvents = bench.Buffer(16);
    L2Bench::Pending* timeOut = macIndication(timeOutEvents);
    ASSERT_TRUE(bench.Wait(*timeOut, 120));
    EXPECT_EQ(timeOutEvents[0], ENGINE_MAC_EVENT_TIME_OUT);
    EXPECT_EQ(bench.Open(u"ADK"), 0x8000031Bu);
    EXPECT_FALSE(bench.Done(resource));

    // The adapter answers at last: the station is back on the bus.
    silent = false;
    sim.Send({MSG_CLASS_MGMT, MGMT_IDENTIFY, 0x20, 'V', '0', '0', '.', '8', '6'});
    const ULONG further = OpenOnceBackOnTheBus(bench);
    ASSERT_NE(further, 0u) << "the station did not come back on the bus";
    sim.Send({MSG_CLASS_DATA, 0x85, 0x00, l2::L2_SRD_LOW, 10, 20, 0x41, 0x42});
    ASSERT_TRUE(bench.Wait(resource, 120));
    EXPECT_EQ(L2Bench::Result(resource), 0u);
    EXPECT_EQ((Bytes{receive[l2::APB_OPCODE], receive[l2::APB_REQ_LEN], received[0], received[1]}),
              (Bytes{l2::L2_MAC_INDICATION_LOW, 2, 0x41, 0x42}));

    // The loss was written to the event log with the running station's state; the refused
    // open armed the entry again, so the time-out after it was written too, with the open's
    // status and the restarting station's state.
    std::vector<std::vector<ULONG>> dumps;
    for (const auto& entry : KhErrorLogEntries())
    {
        if (static_cast<ULONG>(entry.ErrorCode) != EVENT_MAC)
            continue;
        std::vector<ULONG>& dump = dumps.emplace_back();
        for (size_t at = 0; at + 4 <= entry.data.size() && at < 12; at += 4)
            dump.push_back(l2::Get32(entry.data.data(), static_cast<ULONG>(at)));
    }
    ASSERT_GE(dumps.size(), 2u);
    EXPECT_EQ(dumps[0], (std::vector<ULONG>{ENGINE_MAC_EVENT_STATIONS_GONE, 0, 1}));
    EXPECT_EQ(dumps[1], (std::vector<ULONG>{ENGINE_MAC_EVENT_TIME_OUT, 0x8000031B, 5}));
    EXPECT_EQ(bench.Close(further), 0u);
    EXPECT_EQ(bench.Close(handle), 0u);
}

// The line drops in the middle of a send: the send is not delivered, the MAC-event
// indication gets the loss and the station restarts. While the line stays dead the adapter
// cannot be reached: a reconnect attempt that finds no answer is a time-out event and a
// further open is refused. Once the line is back, a reconnect identifies the adapter and
// the station is on the bus again, its receive resource (handed to the adapter again at the
// restart) served.
TEST(SeradkFrame, LineDropsMidExchange)
{
    zeltest::ScopedRegistry registry;
    CAdapterSim sim;
    sim.SetResponder(Firmware86());
    L2Bench bench(sim);
    bench.WriteDevice("ADK");
    const ULONG handle = bench.Open(u"ADK");
    ASSERT_EQ(handle, 0x330001u);
    BYTE* sap = SapActivation(bench, 10);
    L2Bench::Pending& activated = bench.Send(handle, sap);
    ASSERT_TRUE(bench.Wait(activated));
    ASSERT_EQ(sap[l2::APB_ST], 0);
    BYTE* received = bench.Buffer(16);
    BYTE* receive = ReceiveResource(bench, received);
    L2Bench::Pending& resource = bench.Send(handle, receive);
    const auto macIndication = [&](BYTE* events) { return &bench.Send(handle, MacEventProvision(bench, events)); };
    BYTE* lossEvents = bench.Buffer(16);
    L2Bench::Pending* loss = macIndication(lossEvents);
    EXPECT_FALSE(bench.Done(*loss));

    sim.CutLineAfterNextFrame();
    BYTE* send = SrdLowToStation5(bench);
    L2Bench::Pending& broken = bench.Send(handle, send);
    ASSERT_TRUE(bench.Wait(broken, 120));
    EXPECT_TRUE(sim.LineCut());
    EXPECT_EQ(send[l2::APB_OPCODE], l2::L2_MAC_CONFIRM_LOW);
    EXPECT_NE(send[l2::APB_RSP_ST], 0);
    ASSERT_TRUE(bench.Wait(*loss, 120));
    EXPECT_EQ(lossEvents[0], ENGINE_MAC_EVENT_STATIONS_GONE);

    BYTE* timeOutEvents = bench.Buffer(16);
    L2Bench::Pending* timeOut = macIndication(timeOutEvents);
    ASSERT_TRUE(bench.Wait(*timeOut, 120));
    EXPECT_EQ(timeOutEvents[0], ENGINE_MAC_EVENT_TIME_OUT);
    EXPECT_NE(bench.Open(u"ADK") & 0x80000000u, 0u);
    EXPECT_FALSE(bench.Done(resource));

    sim.RestoreLine();
    const ULONG further = OpenOnceBackOnTheBus(bench);
    ASSERT_NE(further, 0u) << "the station did not come back on the bus";
    sim.Send({MSG_CLASS_DATA, 0x85, 0x00, l2::L2_SRD_LOW, 10, 20, 0x41, 0x42});
    ASSERT_TRUE(bench.Wait(resource, 120));
    EXPECT_EQ((Bytes{receive[l2::APB_OPCODE], receive[l2::APB_REQ_LEN], received[0], received[1]}),
              (Bytes{l2::L2_MAC_INDICATION_LOW, 2, 0x41, 0x42}));
    EXPECT_EQ(bench.Close(further), 0u);
    EXPECT_EQ(bench.Close(handle), 0u);
}

} // namespace seradk_frame_tests
