// The cable driver's configuration keywords and its link-layer device's FDL services: the
// bus parameter block a read returns, the keywords' ranges and defaults, and the station
// list scanned station by station against passive stations on a pseudo-terminal.
#include "PtCableUser.h"

#include <ptplain/PtConfig.h>
#include <ptplain/PtL2Frame.h>

#include <TokenStation/CTokenStation.h>
#include <kernel/IoErrorLog.h>
#include <kernel/IoManager.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <l2shell/L2Apb.h>
#include <serial/SerialPort.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <set>
#include <vector>

namespace pt_device_tests
{

using Bytes = std::vector<BYTE>;
using namespace ptplain;

using pt_cable_user::CableUser;

TEST(PtConfig, DefaultsReadBackAsTheBusParameterBlock)
{
    CableConfig config;
    set_config_defaults(&config);
    const auto block = BusParameterBlock(config);
    const Bytes expected{15,   0,    1,    0,    0, 0, 0, 0,  2,
                         0,    255,  0,    100,  0, 0, 0, 12, 0, // (tid1 60 - tqui 0 - 35) / 2
                         20,   0,                                // trdy
                         0x90, 0x01,                             // tid2 400
                         0x00, 0x17, 0x00, 0x00,                 // ttr 23 x 256
                         10,   1,    0,    0,    0};
    EXPECT_EQ(Bytes(block.begin(), block.end()), expected);
    config.tqui = 31; // a negative idle time reads as 0
    config.tid1 = 35;
    EXPECT_EQ(BusParameterBlock(config)[16], 0);
}

TEST(PtConfig, KeywordValuesAreCheckedAgainstTheirRanges)
{
    const auto keyword = [](const char* name)
    {
        for (int i = 0; i < PT_CONFIG_KEYWORDS; ++i)
        {
            if (std::string(ConfigKeyword(i)) == name)
                return i;
        }
        return -1;
    };
    const struct
    {
        const char* name;
        const char* text;
        int result;
    } cases[] = {
        {"baudrate", "101", 0},       {"baudrate", "2", 1},
        {"baudrate", "100 extra", 0}, {"max_sapid", "0", 1},
        {"max_sapid", "63", 0},       {"ts_adr", "127", 1},
        {"tslot", "12x", 1},          {"check_hd4", "YES", 0},
        {"check_hd4", "maybe", 1},    {"soft_entry", "Get_Config_Go", 0},
        {"subnet_typ", "token", 1},   {"ttr", "70000", 1},
        {"Parity", "3", 1},           {"ComPort", "0", 1},
        {"RtsPatch", "1", 0},
    };
    for (const auto& c : cases)
    {
        CableConfig config;
        ASSERT_GE(keyword(c.name), 0) << c.name;
        EXPECT_EQ(eval_config_keywords(keyword(c.name), c.text, &config), c.result) << c.name << " " << c.text;
    }
    CableConfig config;
    ASSERT_EQ(eval_config_keywords(keyword("baudrate"), "101", &config), 0);
    EXPECT_EQ(config.baudrate, 3); // 57600 bit/s
    ASSERT_EQ(eval_config_keywords(keyword("soft_entry"), "get_config_go", &config), 0);
    EXPECT_EQ(config.soft_entry, 3);
    ASSERT_EQ(eval_config_keywords(keyword("HardwareID"), "ABCDEFGHIJKLMNOP", &config), 0);
    EXPECT_EQ(config.HardwareID, "ABCDEFGHIJKL");
    // A "dp" subnet takes any target rotation time.
    ASSERT_EQ(eval_config_keywords(keyword("subnet_typ"), "dp", &config), 0);
    ASSERT_EQ(eval_config_keywords(keyword("ttr"), "70000", &config), 0);
    EXPECT_EQ(config.ttr, 65535u);
}

TEST(PtConfig, ReadingTheLogicalDevice)
{
    zeltest::ScopedRegistry registry;
    CableConfig config;
    EXPECT_EQ(read_device_config("NOSUCH", &config), 1);
    const std::string key = std::string(kLogDevicesPath) + "\\CFG";
    KhRegSetString(key, "ts_adr", u"5");
    KhRegSetString(key, "act_station", u"no");
    EXPECT_EQ(read_device_config("CFG", &config), 0);
    EXPECT_EQ(config.ts_adr, 5u);
    EXPECT_FALSE(config.act_station);
    EXPECT_EQ(config.highest_adr, 15u); // absent: the default
    KhRegSetString(key, "retries", u"16");
    EXPECT_EQ(read_device_config("CFG", &config), 1);
}

// The device's FDL services on a plain cable with passive stations 2 and 4: the bus
// parameters of the running configuration, and the station list, probed station by
// station up to the highest station address.
// The load and every open are logged from level 3 of the service's "EventLogLevel", an
// open that fails too (its result is the entry's dump word, the device's name its text); a
// buffer request of the wrong size is refused and traced.
TEST(PtDevice, TheLoadAndEveryOpenAreLoggedFromLevelThree)
{
    for (ULONG level : {0u, 2u, 3u})
    {
        SCOPED_TRACE(level);
        zeltest::ScopedRegistry registry;
        KhClearErrorLog();
        if (level != 0)
            KhRegSetDword("\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\ptplain32\\Parameters",
                          "EventLogLevel", level);
        DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &Ptplain32DriverEntry);
        DEVICE_OBJECT* pdo = nullptr;
        ASSERT_EQ(KhAddAndStartDevice(cable, &pdo), STATUS_SUCCESS);
        std::u16string link;
        for (const std::u16string& candidate : IoGetDeviceInterfaces(kTarvicL2Class))
            link = candidate;
        FILE_OBJECT* file = nullptr;
        ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
        CableUser user(file);
        const ULONG result = user.Open(u"NOKEY");
        EXPECT_FALSE(CableUser::IsHandle(result));
        if (level == 3)
        {
            // A buffer asked for with a request of the wrong size is refused and traced.
            std::mutex lock;
            std::string lines;
            const ULONG traceLevel = trc_level();
            trc_set_level(TRC_LAYER2 | 0xFF);
            const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
                [&](const char* line)
                {
                    std::lock_guard<std::mutex> guard(lock);
                    lines += line;
                });
            BYTE request[8] = {};
            ULONG returned = 0;
            EXPECT_EQ(KhDeviceIoControl(file, 0x88012088, request, sizeof request, request, sizeof request, &returned),
                      STATUS_INVALID_PARAMETER);
            ZelSetDebugOutputHook(previous);
            trc_set_level(traceLevel);
            EXPECT_NE(lines.find("Qnl2_Alloc:Wrong Input! Parametersize 0x8"), std::string::npos) << lines;
        }
        const auto entries = KhErrorLogEntries();
        EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
        KhRemoveDevice(pdo);
        KhUnloadDriver(cable);
        if (level < 3)
        {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(static_cast<ULONG>(entries[0].ErrorCode), 0x40080300u);
        EXPECT_EQ(entries[0].UniqueErrorValue, 1u);
        ASSERT_EQ(entries[0].data.size(), 4u);
        EXPECT_EQ(l2::Get32(entries[0].data.data(), 0), 3u);
        EXPECT_EQ(static_cast<ULONG>(entries[1].ErrorCode), 0x40080325u);
        EXPECT_EQ(entries[1].UniqueErrorValue, 12u);
        EXPECT_EQ(entries[1].NumberOfStrings, 1u);
        ASSERT_EQ(entries[1].data.size(), 4u + 12);
        EXPECT_EQ(l2::Get32(entries[1].data.data(), 0), result);
        std::u16string name;
        for (size_t at = 4; at + 1 < entries[1].data.size(); at += 2)
            name.push_back(static_cast<char16_t>(entries[1].data[at] | entries[1].data[at + 1] << 8));
        EXPECT_EQ(name, std::u16string(u"NOKEY") + u'\0');
    }
}

// Plug and play decides when the device serves: an open device can be neither stopped nor
// removed on a query; a stop without a query leaves the open file, whose next control
// finds the device not ready until it is started again; the asynchronous open is not
// served. Each step is traced.
NTSTATUS PnpRequest(DEVICE_OBJECT* pdo, UCHAR minor, ULONG relation = 0)
{
    DEVICE_OBJECT* top = IoGetAttachedDevice(pdo);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_PNP;
    next->MinorFunction = minor;
    next->Parameters.QueryDeviceRelations.Type = relation;
    if (IoCallDriver(top, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return status.Status;
}

TEST(PtDevice, PlugAndPlayDecidesWhenTheDeviceServes)
{
    constexpr NTSTATUS kBusy = static_cast<NTSTATUS>(0x80000011u);
    constexpr NTSTATUS kNotReady = static_cast<NTSTATUS>(0xC00000A3u);
    zeltest::ScopedRegistry registry;
    std::mutex lock;
    std::string lines;
    const ULONG traceLevel = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
            lines += '\n';
        });
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &Ptplain32DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &pdo), STATUS_SUCCESS);
    const auto interfaces = IoGetDeviceInterfaces(kTarvicL2Class);
    ASSERT_EQ(interfaces.size(), 1u);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(interfaces[0], KernelMode, &file), STATUS_SUCCESS);
    CableUser user(file);
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_QUERY_STOP_DEVICE), kBusy);
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_QUERY_REMOVE_DEVICE), kBusy);
    BYTE block[16] = {};
    ULONG returned = 0;
    EXPECT_EQ(KhDeviceIoControl(file, 0x880120B0, block, sizeof block, block, sizeof block, &returned),
              STATUS_NOT_IMPLEMENTED);
    // Stopped: the interface is gone and the open file is refused.
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_TRUE(IoGetDeviceInterfaces(kTarvicL2Class).empty());
    EXPECT_EQ(KhDeviceIoControl(file, 0x88012080, block, 8, block, 8, &returned), kNotReady);
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_START_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(IoGetDeviceInterfaces(kTarvicL2Class).size(), 1u);
    EXPECT_FALSE(CableUser::IsHandle(user.Open(u"NOKEY"))); // served again: its result word
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    // Closed: a stop or a removal may be asked about, and taken back.
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_QUERY_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_QUERY_REMOVE_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_CANCEL_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(PnpRequest(pdo, IRP_MN_CANCEL_REMOVE_DEVICE), STATUS_SUCCESS);
    PnpRequest(pdo, IRP_MN_QUERY_DEVICE_RELATIONS, RemovalRelations);
    PnpRequest(pdo, IRP_MN_QUERY_DEVICE_RELATIONS, 9); // no relation this driver names
    ASSERT_EQ(KhOpenDeviceInterface(interfaces[0], KernelMode, &file), STATUS_SUCCESS);
    EXPECT_FALSE(CableUser::IsHandle(CableUser(file).Open(u"NOKEY")));
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    EXPECT_EQ(KhRemoveDevice(pdo), STATUS_SUCCESS);
    EXPECT_TRUE(IoGetDeviceInterfaces(kTarvicL2Class).empty());
    KhUnloadDriver(cable);
    ZelSetDebugOutputHook(previous);
    trc_set_level(traceLevel);
    for (const char* expected :
         {"Qnl2_InitWdmDevice:device state 4", "Qnl2_StartDevice:OK! device state 5",
          "Device Started!, Status 0x00000000", "Qnl2_Dispatch for Device ptplain32", "-IRP_MJ_CREATE- IRP=0x",
          "-IOCTL_L2_OPEN_ASYNC-END", "---END--- return synch. Status 0xc0000002", "Device Stopped!",
          "---Device not ready! --- return synch , IRP=0x", "-IOCTL_L2_OPEN-END", "-IRP_MJ_CLOSE-END", "Device Queried",
          "Device Removed!", "Qnl2_DispatchPnP ends, Status 0x80000011",
          "Qnl2_DispatchPnp:QUERY_DEVICE_RELATION: RemovalRelations", "**WINNT/new_device:Pldi       = 0x",
          "**WINNT/new_device:dev_father = 0x", "**WINNT/new_device:dev        = 0x"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
}

// The named build's device is reached by its name and by its link; without the link there
// is no device either, and unloading removes both.
TEST(PtDevice, TheNamedBuildMakesItsDeviceWithItsLinkOrNothing)
{
    zeltest::ScopedRegistry registry;
    KhFailNextSymbolicLinks(1);
    EXPECT_EQ(KhLoadDriver(u"ptplain", &PtplainDriverEntry), nullptr);
    EXPECT_EQ(KhFindNamedDevice(kPtplainDevice), nullptr);
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain", &PtplainDriverEntry);
    ASSERT_NE(cable, nullptr);
    DEVICE_OBJECT* device = KhFindNamedDevice(kPtplainDevice);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(KhFindNamedDevice(kPtplainLink), device);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceName(kPtplainLink, KernelMode, &file), STATUS_SUCCESS);
    EXPECT_FALSE(CableUser::IsHandle(CableUser(file).Open(u"NOKEY"))); // served: its result word
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhUnloadDriver(cable);
    EXPECT_EQ(KhFindNamedDevice(kPtplainLink), nullptr);
    EXPECT_EQ(KhFindNamedDevice(kPtplainDevice), nullptr);
}

TEST(PtDevice, FdlServicesOfTheRunningDevice)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CTokenStation stations({2, 4});
    serial::SetPortPath(57, stations.DevicePath());
    const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
    KhRegSetString(key, "ComPort", u"1");
    KhRegSetString(key, "tslot", u"300"); // generous: the pseudo-terminal runs under sanitizers
    KhRegSetString(key, "highest_adr", u"6");
    KhRegSetString(key, "ts_adr", u"0");
    // COM1 is the pseudo-terminal through the serial device map.
    KhRegSetString("\\REGISTRY\\Machine\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\Serial56", u"COM1");

    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &Ptplain32DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &pdo), STATUS_SUCCESS);
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTarvicL2Class))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    CableUser user(file);
    // Before the open there is no channel: no block is lent, and a request in a block of
    // the caller's own is refused.
    EXPECT_EQ(user.AllocApb(), nullptr);
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
    ASSERT_NE(apb, nullptr);

    user.Fdl(apb, l2::L2_FDL_READ_BUSPAR, 31);
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FDL_CONFIRM);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 11);
    ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));

    Bytes parameters = user.Fdl(apb, l2::L2_FDL_READ_BUSPAR, 31);
    EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FDL_CONFIRM);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 0);
    EXPECT_EQ(parameters[0], 6);                          // highest station address
    EXPECT_EQ(parameters[12] | parameters[13] << 8, 300); // slot time
    user.Fdl(apb, l2::L2_FDL_READ_BUSPAR, 30);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 11);

    const struct
    {
        BYTE service;
        BYTE st;
    } fixed[] = {{l2::L2_FDL_READ_SEARCH, 21}, {l2::L2_FDL_REPORT, 40}};
    for (const auto& f : fixed)
    {
        user.Fdl(apb, f.service, 8);
        EXPECT_EQ(apb[l2::APB_FDL_ST], f.st) << int(f.service);
    }

    Bytes list = user.Fdl(apb, l2::L2_FDL_LIFELIST, 127);
    EXPECT_EQ(apb[l2::APB_OPCODE], 130);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 0);
    EXPECT_EQ(apb[l2::APB_FDL_LEN], 127);
    Bytes expected(127, 16);
    expected[0] = 48; // the own address
    expected[2] = 0;  // passive stations
    expected[4] = 0;
    EXPECT_EQ(list, expected);
    // Addresses 1 to 5 were probed, the highest station address was not.
    for (BYTE station = 1; station <= 6; ++station)
    {
        const auto frames = stations.Frames();
        const Bytes probe{0x10, station, 0x00, 0x49, static_cast<BYTE>(station + 0x49), 0x16};
        EXPECT_EQ(std::count(frames.begin(), frames.end(), probe) > 0, station < 6) << int(station);
    }
    user.Fdl(apb, l2::L2_FDL_LIFELIST, 100);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 11);

    // A second channel with the same configuration shares the device; one whose
    // configuration differs is refused; the device runs on while a channel is open.
    const ULONG first = user.Handle();
    const ULONG second = user.Open(u"CABLE");
    ASSERT_TRUE(CableUser::IsHandle(second));
    EXPECT_NE(second, first);
    EXPECT_EQ(user.Open(u"CABLE"), 0x800000CAu); // two channels at most
    EXPECT_EQ(user.Close(second), 0u);
    EXPECT_EQ(user.Close(second), PT_L2_NO_CHANNEL); // closed already
    KhRegSetString(key, "retries", u"3");
    EXPECT_EQ(user.Open(u"CABLE"), PT_L2_NO_CHANNEL);
    // The closed channel's handle no longer reaches the device; the open one does.
    user.Fdl(apb, l2::L2_FDL_READ_BUSPAR, 31);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 11);
    user.UseHandle(first);
    user.Fdl(apb, l2::L2_FDL_READ_BUSPAR, 31);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 0);

    LowMemoryArena::Free(apb);
    EXPECT_EQ(user.Close(), 0u); // the last channel: the device stops
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhRemoveDevice(pdo);
    KhUnloadDriver(cable);
    serial::SetPortPath(57, "");
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// Every trace line while it lives (the driver's own level is read at load, so it is set
// again after each load).
class TraceLines
{
public:
    TraceLines() : m_level(trc_level())
    {
        Enable();
        m_previous = ZelSetDebugOutputHook(
            [this](const char* line)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_lines += line;
            });
    }
    ~TraceLines()
    {
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    static void Enable() { trc_set_level(TRC_LAYER2 | 0xFF); }
    std::string Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

private:
    ULONG m_level;
    ZelDebugOutputHook m_previous = nullptr;
    std::mutex m_lock;
    std::string m_lines;
};

// The protocol cannot start on an open line (the own address above the highest station
// address): the open fails with 0x8000031C, not as a line failure, and the device is closed
// again, so that an open with a sound configuration starts it. The start and its failure, the
// requests with their direct or later confirmation, each queued block and the start timer's
// expiry are traced.
TEST(PtDevice, AProtocolStartThatFailsAndTheRequestsAreTraced)
{
    zeltest::ScopedRegistry registry;
    CTokenStation stations({2});
    serial::SetPortPath(57, stations.DevicePath());
    const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
    KhRegSetString(key, "ComPort", u"1");
    KhRegSetString(key, "tslot", u"300");
    KhRegSetString(key, "highest_adr", u"4");
    KhRegSetString(key, "ts_adr", u"20");
    KhRegSetString("\\REGISTRY\\Machine\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\Serial56", u"COM1");
    TraceLines trace;
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &Ptplain32DriverEntry);
    TraceLines::Enable();
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &pdo), STATUS_SUCCESS);
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTarvicL2Class))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    CableUser user(file);
    EXPECT_EQ(user.Open(u"CABLE"), l2::L2_ERR_MACHINE);
    KhRegSetString(key, "ts_adr", u"0");
    ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
    ASSERT_NE(apb, nullptr);
    user.Fdl(apb, l2::L2_FDL_READ_BUSPAR, 31);
    EXPECT_EQ(apb[l2::APB_FDL_ST], 0);
    user.Fdl(apb, l2::L2_FDL_LIFELIST, 127);
    EXPECT_EQ(apb[l2::APB_OPCODE], 130);
    LowMemoryArena::Free(apb);
    EXPECT_EQ(user.Close(), 0u);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhRemoveDevice(pdo);
    KhUnloadDriver(cable);
    serial::SetPortPath(57, "");
    CableStatus waiting;
    waiting.state = 3;
    start_timeout(waiting, [] {});
    EXPECT_EQ(waiting.errorStatus, l2::L2_ERR_START_TIMEOUT);

    const std::string lines = trace.Lines();
    const size_t failed = lines.find("Tarvic/drv_start:ends with device_start error");
    EXPECT_NE(failed, std::string::npos) << lines.substr(0, 6000);
    EXPECT_NE(lines.rfind("Tarvic/drv_start:starts", failed), std::string::npos);
    for (const char* line : {"SP2/drv_request:fdl_request 0b, apb 0x", "SP2/drv_request:fdl_request 1a, apb 0x",
                             "SP2/drv_request:L2_DIR_CON", "SP2/drv_request:L2_NOT_DIR_CON", "DRV/put_callback:apb 0x",
                             "Tarvic/start_timeout:start_timeout"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines.substr(0, 6000);
}

// The request word's layout bits: a management block of the older management layout whose
// service that layout does not have is refused as a bad block, confirmed with status 11; an
// FDL block reads the same in every layout.
TEST(PtDevice, RequestLayouts)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &Ptplain32DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &pdo), STATUS_SUCCESS);
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTarvicL2Class))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    CableUser user(file);
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE)); // no channel yet
    ASSERT_NE(apb, nullptr);

    for (const ULONG layout : {0x00000000u, 0x03000000u})
    {
        std::fill(apb, apb + l2::APB_SIZE, 0);
        apb[l2::APB_OPCODE] = l2::L2_FMA_REQUEST;
        apb[l2::APB_SVC] = 40;
        EXPECT_EQ(user.Send(layout, apb), PT_L2_BAD_BLOCK) << layout;
        EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
        EXPECT_EQ(apb[l2::APB_ST], 11);
    }
    for (const ULONG layout : {0x00000000u, 0x01000000u, 0x02000000u, 0x03000000u})
    {
        std::fill(apb, apb + l2::APB_SIZE, 0);
        apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
        apb[l2::APB_FDL_SVC] = l2::L2_FDL_READ_BUSPAR;
        apb[l2::APB_FDL_LEN] = 31;
        EXPECT_EQ(user.Send(layout, apb), 1u) << layout;
        EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FDL_CONFIRM);
        EXPECT_EQ(apb[l2::APB_FDL_ST], 11); // no channel
    }

    LowMemoryArena::Free(apb);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhRemoveDevice(pdo);
    KhUnloadDriver(cable);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// The shell state while a user opens the device: a start (2, 3) ends only with status 0,
// which stops timer 0; other states take the next state; without an opening user only the
// status is kept. A waiting opener is released once. The start timer halts a start that
// still waits and fails it with 0x80000313; in any other state it only clears the status.
TEST(PtDevice, ErrorStatusAndStartTimer)
{
    struct Case
    {
        bool opening;
        ULONG state;
        ULONG status;
        ULONG next;
        ULONG stateAfter;
        int timerStops;
    };
    const Case cases[] = {
        {true, 3, 0, 1, 1, 1},           {true, 2, 0, 1, 1, 1},          {true, 3, 0x80000313, 7, 3, 0},
        {true, 2, 0x80000301, 10, 2, 0}, {true, 1, 0x8000031C, 7, 7, 0}, {true, 5, 0, 1, 1, 0},
        {false, 1, 0x8000031C, 7, 1, 0}, {false, 3, 0, 1, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "opening " << c.opening << " state " << c.state << " status " << std::hex
                                        << c.status);
        int stops = 0;
        int releases = 0;
        CableStatus device;
        device.opening = c.opening;
        device.state = c.state;
        device.startWaiter = true;
        device.stopTimer0 = [&] { ++stops; };
        device.releaseStart = [&] { ++releases; };
        set_error_status(device, c.status, c.next);
        EXPECT_EQ(device.state, c.stateAfter);
        EXPECT_EQ(device.errorStatus, c.status);
        EXPECT_EQ(stops, c.timerStops);
        EXPECT_EQ(releases, 1);
        set_error_status(device, c.status, c.next);
        EXPECT_EQ(releases, 1);
    }
    for (const ULONG state : {3u, 1u, 0u})
    {
        int halted = 0;
        CableStatus device;
        device.opening = true;
        device.state = state;
        device.errorStatus = 0x80000314;
        start_timeout(device, [&] { ++halted; });
        EXPECT_EQ(halted, state == 3 ? 1 : 0) << state;
        EXPECT_EQ(device.errorStatus, state == 3 ? 0x80000313u : 0u) << state;
        EXPECT_EQ(device.state, state == 3 ? 3u : 7u) << state;
    }
}

// The data buffer and request block pools of a running device: the smallest size that holds
// a request, the size above it when that one is used up, none when both are; sizes out of
// range, and buffers or blocks that are not lent, are refused. A buffer or block belongs to
// the channel that took it: another channel cannot give it back, and a handle that is no
// open channel's gets nothing. The pools go with the device.
TEST(PtDevice, BufferPools)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CTokenStation stations({2});
    serial::SetPortPath(57, stations.DevicePath());
    const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
    KhRegSetString(key, "ComPort", u"1");
    KhRegSetString(key, "tslot", u"300");
    KhRegSetString("\\REGISTRY\\Machine\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\Serial56", u"COM1");
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &Ptplain32DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &pdo), STATUS_SUCCESS);
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTarvicL2Class))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    CableUser user(file);

    EXPECT_EQ(user.AllocBuffer(16).first, PT_L2_NO_CHANNEL); // not open
    ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));
    EXPECT_EQ(user.AllocBuffer(0).first, 0x8000031Du);
    EXPECT_EQ(user.AllocBuffer(257).first, 0x8000031Du);

    const auto [result, buffer] = user.AllocBuffer(256);
    ASSERT_EQ(result, 0u);
    auto* bytes = static_cast<BYTE*>(LowMemoryArena::Pointer(buffer, 256));
    ASSERT_NE(bytes, nullptr);
    std::fill(bytes, bytes + 256, 0xA5); // the whole buffer is the caller's
    EXPECT_EQ(user.FreeBuffer(buffer), 0u);
    EXPECT_EQ(user.FreeBuffer(buffer), PT_L2_BAD_BLOCK); // no longer lent
    EXPECT_EQ(user.FreeBuffer(buffer + 1), PT_L2_BAD_BLOCK);

    // 107 buffers of 8 bytes, then the next small request gets one of 16.
    std::vector<ULONG> lent;
    std::set<ULONG> distinct;
    for (int i = 0; i < 107; ++i)
    {
        const auto [r, a] = user.AllocBuffer(5);
        ASSERT_EQ(r, 0u) << i;
        lent.push_back(a);
        distinct.insert(a);
    }
    const auto [r16, a16] = user.AllocBuffer(5);
    ASSERT_EQ(r16, 0u);
    EXPECT_EQ(distinct.count(a16), 0u);
    lent.push_back(a16);
    distinct.insert(a16);
    // The 16-byte buffers used up as well: a small request finds none, though the larger
    // sizes are all free.
    for (int i = 1; i < 107; ++i)
    {
        const auto [r, a] = user.AllocBuffer(16);
        ASSERT_EQ(r, 0u) << i;
        lent.push_back(a);
        distinct.insert(a);
    }
    EXPECT_EQ(user.AllocBuffer(1).first, PT_L2_NO_BLOCK);
    // Every pool used up: 256 + 3 x 107 buffers in all, each lent once.
    for (int i = 0; i < 107 + 256; ++i)
    {
        const auto [r, a] = user.AllocBuffer(32);
        ASSERT_EQ(r, 0u) << i;
        lent.push_back(a);
        distinct.insert(a);
    }
    EXPECT_EQ(distinct.size(), size_t{256 + 3 * 107});
    EXPECT_EQ(user.AllocBuffer(200).first, PT_L2_NO_BLOCK);
    EXPECT_EQ(user.FreeBuffer(lent.front()), 0u);
    EXPECT_EQ(user.AllocBuffer(8).first, 0u); // the freed 8-byte buffer again
    EXPECT_EQ(user.AllocBuffer(8).first, PT_L2_NO_BLOCK);

    // 472 request blocks, each lent once.
    std::vector<BYTE*> blocks;
    for (int i = 0; i < 472; ++i)
    {
        BYTE* block = user.AllocApb();
        ASSERT_NE(block, nullptr) << i;
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set<BYTE*>(blocks.begin(), blocks.end()).size(), blocks.size());
    EXPECT_EQ(user.AllocApb(), nullptr);
    EXPECT_EQ(user.FreeApb(blocks.back()), 0u);
    EXPECT_EQ(user.FreeApb(blocks.back()), PT_L2_BAD_BLOCK); // no longer lent
    EXPECT_EQ(user.FreeApb(blocks[0] + 1), PT_L2_BAD_BLOCK); // not the start of a block
    blocks.back() = user.AllocApb();
    ASSERT_NE(blocks.back(), nullptr);

    // A second channel gives back neither the first channel's buffers nor its blocks; its
    // own block goes back on its own handle only.
    const ULONG first = user.Handle();
    const ULONG second = user.Open(u"CABLE");
    ASSERT_TRUE(CableUser::IsHandle(second));
    EXPECT_EQ(user.FreeBuffer(lent[1]), PT_L2_BAD_BLOCK);
    EXPECT_EQ(user.FreeApb(blocks[0]), PT_L2_BAD_BLOCK);
    EXPECT_EQ(user.FreeApb(blocks.back()), PT_L2_BAD_BLOCK);
    user.UseHandle(first);
    EXPECT_EQ(user.FreeApb(blocks[0]), 0u);
    user.UseHandle(second);
    BYTE* own = user.AllocApb();
    EXPECT_EQ(own, blocks[0]);
    user.UseHandle(first);
    EXPECT_EQ(user.FreeApb(own), PT_L2_BAD_BLOCK);
    EXPECT_EQ(user.FreeBuffer(lent[1]), 0u);
    user.UseHandle(second);
    EXPECT_EQ(user.FreeApb(own), 0u);
    EXPECT_EQ(user.Close(), 0u);
    // The closed channel's handle: no buffer, no block, nothing given back.
    EXPECT_EQ(user.AllocBuffer(8).first, PT_L2_NO_CHANNEL);
    EXPECT_EQ(user.AllocApb(), nullptr);
    EXPECT_EQ(user.FreeBuffer(lent[2]), PT_L2_NO_CHANNEL);
    user.UseHandle(first);
    EXPECT_EQ(user.FreeBuffer(lent[2]), 0u);

    user.Close(); // the pools go with the device, lent buffers included
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhRemoveDevice(pdo);
    KhUnloadDriver(cable);
    serial::SetPortPath(57, "");
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// The live-list and MAC-event indications of a running device: a provided block waits, a
// withdrawal hands it back with opcode 17 (result 0) or finds none (result 7); blocks still
// waiting at the close come back without confirmation.
TEST(PtDevice, IndicationsAndTheirWithdrawal)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CTokenStation stations({2});
    serial::SetPortPath(57, stations.DevicePath());
    const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
    KhRegSetString(key, "ComPort", u"1");
    KhRegSetString(key, "tslot", u"300");
    KhRegSetString("\\REGISTRY\\Machine\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\Serial56", u"COM1");
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &Ptplain32DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &pdo), STATUS_SUCCESS);
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTarvicL2Class))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    CableUser user(file);
    ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));
    BYTE* waiting = user.AllocApb();
    BYTE* control = user.AllocApb();
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(control, nullptr);
    constexpr ULONG kNative = 0x02000000;
    // Every block offers a buffer for a station list.
    auto* listBuffer = static_cast<BYTE*>(LowMemoryArena::Allocate(127));
    const auto fma = [listBuffer](BYTE* apb, BYTE svc)
    {
        std::fill(apb, apb + l2::APB_SIZE, 0);
        apb[l2::APB_OPCODE] = l2::L2_FMA_REQUEST;
        apb[l2::APB_SVC] = svc;
        l2::Put32(apb, l2::APB_FMA_BUF, LowMemoryArena::Address32(listBuffer));
        apb[l2::APB_FMA_LEN] = 127;
    };
    LARGE_INTEGER timeout;
    timeout.QuadPart = -20LL * 1000 * 10000; // twenty seconds
    ULONG returned = 0;

    const struct
    {
        BYTE provide;
        BYTE withdraw;
    } kinds[] = {{l2::L2_EVENT_PROVIDE, l2::L2_EVENT_WITHDRAW},
                 {l2::L2_LAS_TRIGGER_PROVIDE, 38},
                 {l2::L2_LAS_PROVIDE, l2::L2_LAS_DEACTIVATE}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(int(k.provide));
        fma(control, k.withdraw);
        EXPECT_EQ(user.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
        EXPECT_EQ(control[l2::APB_ST], 7); // nothing waited

        fma(waiting, k.provide);
        std::vector<BYTE> packet;
        KhOverlapped overlapped;
        ASSERT_EQ(user.SendAsync(kNative, waiting, packet, &overlapped), STATUS_PENDING);
        fma(control, k.withdraw);
        EXPECT_EQ(user.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_ST], 0);
        ASSERT_EQ(KhWaitOverlapped(&overlapped, &timeout, &returned), STATUS_SUCCESS);
        EXPECT_EQ(waiting[l2::APB_OPCODE], l2::L2_FMA_INDICATION);
        EXPECT_EQ(l2::Get32(packet.data(), 12), 0u);
    }
    fma(control, 24);
    EXPECT_EQ(user.Send(kNative, control), 1u);
    EXPECT_EQ(control[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
    EXPECT_EQ(control[l2::APB_ST], 11);

    fma(waiting, l2::L2_EVENT_PROVIDE);
    std::vector<BYTE> packet;
    KhOverlapped overlapped;
    ASSERT_EQ(user.SendAsync(kNative, waiting, packet, &overlapped), STATUS_PENDING);
    user.Close();
    ASSERT_EQ(KhWaitOverlapped(&overlapped, &timeout, &returned), STATUS_SUCCESS);
    EXPECT_EQ(l2::Get32(packet.data(), 12), PT_L2_RETURNED);
    EXPECT_EQ(waiting[l2::APB_OPCODE], l2::L2_FMA_INDICATION); // withdrawn by the close

    user.FreeApb(waiting);
    user.FreeApb(control);
    LowMemoryArena::Free(listBuffer);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhRemoveDevice(pdo);
    KhUnloadDriver(cable);
    serial::SetPortPath(57, "");
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

} // namespace pt_device_tests
