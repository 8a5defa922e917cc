// The softbus adapter table: names, station numbers, the configuration read at start, the
// softbus pointer for partners and the partner's connect and the softbus going down.
#include <sbusk/SbusAdapters.h>

#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

TEST(SbusAdapterNamesTest, NamesGiveTheirEntries)
{
    struct Case
    {
        const char16_t* name;
        int entry;
    };
    const Case cases[] = {
        {u"sbush1", 0},   {u"sbush4", 3},   {u"SBUSH2", 1},   {u"sbush5", 4},   {u"sbush0", -1},
        {u"sbush6", -1},  {u"sbus#01", 4},  {u"sbus#28", 31}, {u"sbus#29", 32}, {u"sbus#30", -1},
        {u"sbus#00", -1}, {u"sbus#1x", -1}, {u"sbux#01", -1}, {u"sbus", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Qnl2_AdapterIndexFromName(c.name), c.entry) << std::string(c.name, c.name + 7).c_str();
}

const std::string kServices = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";

std::vector<std::pair<ULONG, ULONG>> g_partnerCalls; // command, station

USHORT Partner(PVOID, ULONG command, ULONG station)
{
    g_partnerCalls.emplace_back(command, station);
    return 0x44;
}

class SbusAdaptersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KhRegSetDword(kServices + "sbush2", "vmdid", 5);
        KhRegSetDword(kServices + "sbus#03", "vmdid", 9);
        KhRegSetString(kServices + "sbus#04", "other", u"x"); // no station number
        m_driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        m_device = IoGetAttachedDevice(m_pdo);
        g_partnerCalls.clear();
    }
    void TearDown() override
    {
        if (m_pdo != nullptr)
            KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        // The service keys stay: the cases of this executable may run side by side, and
        // each writes the same configuration.
    }
    NTSTATUS GetPointer(KPROCESSOR_MODE mode, ULONG version, void** entry)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        ULONG_PTR buffer[1] = {version};
        IRP* irp = IoBuildDeviceIoControlRequest(IOCTL_GET_SOFTBUS_POINTER, m_device, buffer, 4, buffer, sizeof(buffer),
                                                 FALSE, &done, &status);
        irp->RequestorMode = mode;
        IoCallDriver(m_device, irp);
        *entry = reinterpret_cast<void*>(buffer[0]);
        return status.Status;
    }

    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    DEVICE_OBJECT* m_device = nullptr;
};

// The update of the adapter table and the opens that find no soft device are traced, each
// with why.
TEST_F(SbusAdaptersTest, UpdatesAndRefusedOpensAreTraced)
{
    const std::string logDevices = std::string(kLogDevicesPath) + "\\";
    KhRegSetString(logDevices + "NOSUCH", "Unit", u"sbus#30");
    KhRegSetString(logDevices + "UNUSED", "Unit", u"sbus#04");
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
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    ULONG result[1] = {};
    IRP* irp = IoBuildDeviceIoControlRequest(IOCTL_UPDATE_SOFTBUS, m_device, nullptr, 0, result, sizeof result, FALSE,
                                             &done, &status);
    if (IoCallDriver(m_device, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);

    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces("{AD9EA049-4E1B-4BBE-B595-9085321502D6}"))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, KernelMode, &file), STATUS_SUCCESS);
    for (const std::u16string& name : {std::u16string(u"NOKEY"), std::u16string(u"NOSUCH"), std::u16string(u"UNUSED")})
    {
        auto* text = static_cast<char16_t*>(LowMemoryArena::Allocate((name.size() + 1) * 2));
        std::memcpy(text, name.c_str(), (name.size() + 1) * 2);
        ULONG words[2] = {LowMemoryArena::Address32(text), 0};
        KEVENT opened;
        KeInitializeEvent(&opened, NotificationEvent, FALSE);
        IO_STATUS_BLOCK openStatus;
        IRP* open = IoBuildDeviceIoControlRequest(0x88012080, file->DeviceObject, words, 8, words, 8, FALSE, &opened,
                                                  &openStatus);
        IoGetNextIrpStackLocation(open)->FileObject = file;
        if (IoCallDriver(file->DeviceObject, open) == STATUS_PENDING)
            KeWaitForSingleObject(&opened, Executive, KernelMode, FALSE, nullptr);
        EXPECT_EQ(openStatus.Status, STATUS_DEVICE_CONFIGURATION_ERROR);
        LowMemoryArena::Free(text);
    }
    KhCloseFile(file);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    for (const char* line :
         {"Qnl2_DispatchSftBus():-IOCTL_UPDATE_SOFTBUS-Start IRP=0x",
          "Qnl2_DispatchSftBus():-IOCTL_UPDATE_SOFTBUS-End Status = 0",
          "Qnl2_OpenSoftDevice():regpath \\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogDevices\\NOKEY ",
          "Qnl2_OpenSoftDevice():No Registry Entry", "Qnl2_OpenSoftDevice():No Adapter Found",
          "Qnl2_OpenSoftDevice():FTHR_FREE"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
}

TEST_F(SbusAdaptersTest, TheConfigurationFillsTheTableAtStart)
{
    const SBUS_ADAPTER* table = SbusAdapterTable();
    EXPECT_EQ(table[0].state, 0u);
    EXPECT_EQ(table[1].state, 1u);
    EXPECT_EQ(table[1].stationNumber, 5u);
    EXPECT_EQ(table[6].state, 1u); // sbus#03
    EXPECT_EQ(table[6].stationNumber, 9u);
    ASSERT_NE(table[6].device, nullptr);
    EXPECT_EQ(static_cast<SBUS_DEVICE*>(table[6].device)->adapterIndex, 6u);
    EXPECT_EQ(table[7].state, 0u); // sbus#04 has no station number
    EXPECT_EQ(Qnl2_CheckStationNumber(127, 6), SBUS_STATION_TOO_HIGH);
    EXPECT_EQ(Qnl2_CheckStationNumber(9, 1), STATUS_SUCCESS); // not open: no conflict
}

TEST_F(SbusAdaptersTest, PartnersGetTheEntryOnlyFromKernelModeAndConnect)
{
    void* entry = nullptr;
    EXPECT_EQ(GetPointer(UserMode, 0x1000, &entry), STATUS_ACCESS_DENIED);
    EXPECT_EQ(GetPointer(KernelMode, 0x0FFF, &entry), STATUS_DEVICE_PROTOCOL_ERROR);
    ASSERT_EQ(GetPointer(KernelMode, 0x1000, &entry), STATUS_SUCCESS);
    ASSERT_EQ(entry, reinterpret_cast<void*>(&SoftbusEntry));

    // A preset station number overrides the partner's at its connect.
    SbusAdapterTable()[0].stationNumber = 7;
    SbusAdapterTable()[0].presetFlag = 1;
    SOFTBUS_CONNECT_BLOCK block;
    block.stationNumber = 3;
    block.partnerCallback = &Partner;
    EXPECT_EQ(SoftbusEntry(0, 4, &block), 0x44);
    EXPECT_EQ(block.stationNumber, 7u);
    EXPECT_EQ(SbusAdapterTable()[0].state, 2u);
    EXPECT_EQ(SbusPairTable()[0].connected, 1u);
    EXPECT_EQ(SoftbusEntry(0, 99, nullptr), 0x51);
    EXPECT_EQ(SoftbusEntry(2, 1, nullptr), 0x52); // not in use

    // Removing the softbus tells the connected partner it goes down.
    KhRemoveDevice(m_pdo);
    m_pdo = nullptr;
    ASSERT_EQ(g_partnerCalls.size(), 1u);
    EXPECT_EQ(g_partnerCalls[0].first, 8u);
    EXPECT_EQ(g_partnerCalls[0].second, 7u);
}

TEST_F(SbusAdaptersTest, ACrashTellsEveryConnectedPartner)
{
    SOFTBUS_CONNECT_BLOCK block;
    block.stationNumber = 12;
    block.partnerCallback = &Partner;
    ASSERT_EQ(SoftbusEntry(3, 4, &block), 0x44);
    Qnl2_BlueCb();
    ASSERT_EQ(g_partnerCalls.size(), 1u);
    EXPECT_EQ(g_partnerCalls[0].first, 9u);
    EXPECT_EQ(SbusPairTable()[3].connected, 0u);
    EXPECT_EQ(SoftbusEntry(3, 5, nullptr), 0x44);
}

} // namespace
