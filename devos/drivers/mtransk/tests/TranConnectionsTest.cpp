// The transport library behind the online interface, on the softbus: the connection table
// and its references, the refusals of subsystems, opcodes and addresses, the management
// pass-through, and the connect time-out and its repetitions on the stepped clock.
#include <mtransk/TranLib.h>

#include <mtransk/QnL4Engine.h>
#include <mtransk/TranBinding.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/KeClock.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>

#include "TraceCapture.h"

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// The softbus driver's entry (its header repeats the link-layer codes of the binding's).
NTSTATUS SbuskDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);

namespace
{

using Bytes = std::vector<BYTE>;

constexpr char kConnServices[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";

// An answer comes back in milliseconds; the limit only ends a case whose answer was lost
// before the test runner's time-out does, and lies far above what a loaded machine needs.
constexpr LONG kAnswerMs = 120000;
constexpr auto kDeadline = std::chrono::seconds(120);

// Polls `condition` until it holds or the deadline has passed: whether it held.
template <typename Condition> bool PollUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether the transport device of the station `own` has `station` in its live list.
bool LiveListShows(BYTE own, BYTE station)
{
    bool shown = false;
    OsTakeCallback();
    for (LONG index = 0; index < QNL4_DEVICE_SLOTS; ++index)
    {
        const TRAN_DEVICE* device = TranGetDevice(index);
        if (device != nullptr && device->ownAddress == own && device->stationTable[station] != 0)
            shown = true;
    }
    OsReleaseCallback();
    return shown;
}

Bytes TransportBlock(BYTE opcode, WORD reference, const Bytes& data = {})
{
    Bytes block(80 + data.size(), 0);
    block[12] = SCP_SUBSYS_TRAN;
    block[13] = opcode;
    TranPutWord(block.data(), scp_rb::fill_length_1, static_cast<WORD>(data.size()));
    TranPutWord(block.data(), scp_rb::seg_length_1, static_cast<WORD>(data.size()));
    TranPutWord(block.data(), scp_rb::offset_1, 80);
    TranPutWord(block.data(), scp_rb::reference, reference);
    std::copy(data.begin(), data.end(), block.begin() + 80);
    return block;
}

Bytes ConnectAddress(BYTE station)
{
    return Bytes{0, 2, 1, 0, 12, 1, 0, 0, 0, station, 0, 0, 0, 0, 0, 1, 0, 2, 2, 0};
}

// A station on the softbus that takes connect requests at its SAP 0 and never answers.
class SilentStation
{
public:
    bool Open()
    {
        std::u16string link;
        for (const std::u16string& candidate : IoGetDeviceInterfaces("{AD9EA049-4E1B-4BBE-B595-9085321502D6}"))
            link = candidate;
        if (!NT_SUCCESS(KhOpenDeviceInterface(link, KernelMode, &m_file)))
            return false;
        auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate(16));
        std::memcpy(name, u"SILENT", 12);
        ULONG open[2] = {LowMemoryArena::Address32(name), 0};
        Control(0x88012080, open, 8);
        LowMemoryArena::Free(name);
        m_handle = open[1];
        BYTE* apb = Block(0x88012090, 32);
        apb[4] = 0x10; // SAP 0 for any station
        apb[15] = 0;
        apb[16] = 244;
        apb[17] = 0xFF;
        apb[18] = 0xFF;
        Request(apb);
        for (int i = 0; i < 8; ++i)
        {
            BYTE* resource = Block(0x88012090, 32);
            const ULONG buffer = LowMemoryArena::Address32(Block(0x88012088, 256));
            std::memcpy(resource + 14, &buffer, 4);
            resource[18] = 0xFF;
            Request(resource);
        }
        return (m_handle & 0x80000000u) == 0;
    }
    void Close()
    {
        if (m_file == nullptr)
            return;
        ULONG close[2] = {m_handle, 0};
        Control(0x88012084, close, 8);
        KhCloseFile(m_file);
        m_file = nullptr;
        for (IRP* irp : m_pending)
            (void)irp;
    }
    // Connect requests that reached the station.
    int Received() const { return m_received.load(); }
    // Sends a PDU from the station's SAP 0 to SAP 0 of another station (high priority SRD).
    void SendToSap0(BYTE station, const Bytes& pdu) { SendTo(station, 0, pdu); }
    // Sends a PDU from the station's SAP 0 to a SAP of another station (high priority SRD).
    void SendTo(BYTE station, BYTE sap, const Bytes& pdu)
    {
        BYTE* apb = Block(0x88012090, 32);
        BYTE* data = Block(0x88012088, 256);
        BYTE* reply = Block(0x88012088, 256);
        std::copy(pdu.begin(), pdu.end(), data);
        const ULONG dataAddress = LowMemoryArena::Address32(data);
        const ULONG replyAddress = LowMemoryArena::Address32(reply);
        apb[4] = 0x05;
        std::memcpy(apb + 8, &replyAddress, 4);
        apb[12] = 2;
        std::memcpy(apb + 14, &dataAddress, 4);
        apb[18] = static_cast<BYTE>(pdu.size());
        apb[19] = static_cast<BYTE>(station | 0x80);
        apb[21] = 13;
        apb[22] = sap;
        apb[23] = 0;
        Request(apb);
    }

private:
    static NTSTATUS Done(DEVICE_OBJECT*, IRP* irp, PVOID context)
    {
        auto* self = static_cast<SilentStation*>(context);
        const auto* words = static_cast<const ULONG*>(irp->AssociatedIrp.SystemBuffer);
        if (irp->PendingReturned && words[3] == 0)
        {
            ++self->m_received;
            // The first byte of what an indication brought.
            const auto* apb = static_cast<const BYTE*>(LowMemoryArena::Pointer(words[1], 32));
            ULONG data = 0;
            if (apb != nullptr && (apb[4] & 0x1F) <= 3 && apb[18] != 0)
                std::memcpy(&data, apb + 14, 4);
            const BYTE length = apb != nullptr ? apb[18] : 0;
            const auto* pdu = static_cast<const BYTE*>(LowMemoryArena::Pointer(data, length != 0 ? length : 1));
            if (pdu != nullptr)
            {
                std::lock_guard<std::mutex> hold(self->m_lock);
                self->m_pdus.push_back(pdu[0]);
                self->m_full.push_back({apb[22], Bytes(pdu, pdu + length)});
            }
        }
        delete[] static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
        IoFreeIrp(irp);
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    void Control(ULONG code, ULONG* words, ULONG length)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp = IoBuildDeviceIoControlRequest(code, m_file->DeviceObject, words, length, words, length, FALSE, &done,
                                                 &status);
        if (IoCallDriver(m_file->DeviceObject, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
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
    void Request(BYTE* apb)
    {
        IRP* irp = IoAllocateIrp(m_file->DeviceObject->StackSize, FALSE);
        auto* words = new ULONG[4]{m_handle, LowMemoryArena::Address32(apb), 0, 0};
        irp->AssociatedIrp.SystemBuffer = words;
        IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
        next->Parameters.DeviceIoControl.IoControlCode = 0x88012098;
        next->Parameters.DeviceIoControl.InputBufferLength = 16;
        next->Parameters.DeviceIoControl.OutputBufferLength = 16;
        IoSetCompletionRoutine(irp, &Done, this, TRUE, TRUE, TRUE);
        IoCallDriver(m_file->DeviceObject, irp);
    }

    FILE_OBJECT* m_file = nullptr;
    ULONG m_handle = 0;
    std::vector<IRP*> m_pending;
    std::atomic<int> m_received{0};
    std::mutex m_lock;
    std::vector<BYTE> m_pdus;
    std::vector<std::pair<BYTE, Bytes>> m_full;

public:
    // The PDUs that reached the station with the SAP each came from, in arrival order.
    std::vector<std::pair<BYTE, Bytes>> PdusFrom()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_full;
    }
    // The first bytes of the PDUs that reached the station, in arrival order.
    std::vector<BYTE> Pdus()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_pdus;
    }
};

class TranConnectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KhRegSetDword(std::string(kConnServices) + "sbus#01", "vmdid", 2);
        KhRegSetDword(std::string(kConnServices) + "sbus#02", "vmdid", 5);
        KhRegSetString(std::string(kLogDevicesPath) + "\\SOFTBUS", "Unit", u"sbus#01");
        KhRegSetString(std::string(kLogDevicesPath) + "\\SILENT", "Unit", u"sbus#02");
        KhRegSetDword(std::string(kConnServices) + "sbus#03", "vmdid", 7);
        KhRegSetString(std::string(kLogDevicesPath) + "\\SOFTB2", "Unit", u"sbus#03");
        m_sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_sbusk, &m_sbuskPdo), STATUS_SUCCESS);
        m_mtransk = KhLoadDriver(u"mtransk", &MtranskDriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_mtransk, &m_mtranskPdo), STATUS_SUCCESS);
        m_handle = SCP_open("SOFTBUS");
        ASSERT_GE(m_handle, 0) << SCP_get_errno();
    }
    void TearDown() override
    {
        SCP_close(m_handle);
        m_silent.Close();
        KhRemoveDevice(m_mtranskPdo);
        KhUnloadDriver(m_mtransk);
        KhRemoveDevice(m_sbuskPdo);
        KhUnloadDriver(m_sbusk);
    }
    // Sends a block and takes its answer: the answer's response word, or -1.
    LONG Exchange(const Bytes& block, Bytes* answer = nullptr, LONG timeout = kAnswerMs)
    {
        return ExchangeOn(m_handle, block, answer, timeout);
    }
    static LONG ExchangeOn(LONG handle, const Bytes& block, Bytes* answer = nullptr, LONG timeout = kAnswerMs)
    {
        if (SCP_send(handle, static_cast<WORD>(block.size()), block.data()) != 0)
            return -1;
        return Answer(handle, answer, timeout);
    }
    static LONG Answer(LONG handle, Bytes* answer, LONG timeout = kAnswerMs)
    {
        Bytes received(1104, 0);
        WORD length = 0;
        if (SCP_receive(handle, timeout, &length, static_cast<WORD>(received.size()), received.data()) != 0)
            return -1;
        received.resize(length);
        if (answer != nullptr)
            *answer = received;
        return TranWord(received.data(), scp_rb::response);
    }
    WORD Open()
    {
        Bytes answer;
        EXPECT_EQ(Exchange(TransportBlock(OPEN_REQ, 0), &answer), OK_RESP);
        return TranWord(answer.data(), scp_rb::reference);
    }
    // Connects `reference` to the silent station, which confirms from its SAP 0 without the
    // acknowledgement exchange: the SAP of this side's connection, or -1.
    int ConnectToSilent(WORD reference)
    {
        const Bytes connect = TransportBlock(SEND_CONN_REQ, reference, ConnectAddress(5));
        if (SCP_send(m_handle, static_cast<WORD>(connect.size()), connect.data()) != 0 ||
            !PollUntil([this] { return !m_silent.PdusFrom().empty(); }))
            return -1;
        const auto [ourSap, request] = m_silent.PdusFrom().front();
        if (request.size() < 8 || request[0] != 0xE0)
            return -1;
        Bytes confirmation{0xD0, 0x00, 0x00, 0x80, request[6], request[7], 0xFF, 0x00};
        confirmation.insert(confirmation.end(), request.begin() + 8 + request[5],
                            request.begin() + 8 + request[5] + request[7]);
        m_silent.SendTo(2, ourSap, confirmation);
        return Answer(m_handle, nullptr) == OK_RESP ? ourSap : -1;
    }

    zeltest::ScopedRegistry m_registry;
    DRIVER_OBJECT* m_sbusk = nullptr;
    DEVICE_OBJECT* m_sbuskPdo = nullptr;
    DRIVER_OBJECT* m_mtransk = nullptr;
    DEVICE_OBJECT* m_mtranskPdo = nullptr;
    LONG m_handle = -1;
    SilentStation m_silent;
};

TEST_F(TranConnectionsTest, TheConnectionTableHands150ReferencesAndKnowsStaleOnes)
{
    std::vector<WORD> references;
    for (int i = 0; i < 150; ++i)
        references.push_back(Open());
    EXPECT_EQ(references[5], 0x0105);
    EXPECT_EQ(Exchange(TransportBlock(OPEN_REQ, 0)), NO_RESOURCES);
    // A connection never connected is removed at once by its close.
    EXPECT_EQ(Exchange(TransportBlock(CLOSE_REQ, references[5])), OK_RESP);
    EXPECT_EQ(Open(), 0x0205); // the slot again, with its next sequence number
    EXPECT_EQ(Exchange(TransportBlock(SEND_EOM_DATA, references[5], {1, 2})), UNKNOWN_REFERENCE);
    EXPECT_EQ(Exchange(TransportBlock(AWAIT_CLOSE, references[6])), UNKNOWN_REFERENCE); // no close block yet
}

TEST_F(TranConnectionsTest, RefusalsComeAsErrorsOrResponsesByKind)
{
    // Errors of SCP_send: the block is not taken.
    Bytes block = TransportBlock(STATUS_REQ, 0);
    EXPECT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), 0xF6);
    block[12] = 0x28; // the DP diagnosis takes opcode 48 only
    EXPECT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), 0xF6);
    block[12] = 0x76; // the remote-service path of a serial adapter
    EXPECT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), 0xF5);
    EXPECT_EQ(SCP_send(m_handle, 79, block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), 0xCE);
    // Responses in the returned block.
    const WORD reference = Open();
    const struct
    {
        Bytes block;
        LONG response;
    } cases[] = {
        {TransportBlock(SEND_CONN_REQ, reference, ConnectAddress(127)), ILLEGAL_ADDRESS},
        {TransportBlock(SEND_CONN_REQ, reference, {0, 2, 1}), ILLEGAL_ADDRESS},
        {TransportBlock(SEND_CONN_REQ, 0x3F07, ConnectAddress(5)), UNKNOWN_REFERENCE},
        {TransportBlock(RECEIVE_DATA, reference, Bytes(1025, 0)), BUFFER_TOO_LONG},
        {TransportBlock(DS_READ_REQ, reference), INVALID_REQ},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exchange(c.block), c.response) << "opcode " << int(c.block[13]);
}

TEST_F(TranConnectionsTest, ManagementRequestsPassThroughOrAreRefusedAtOnce)
{
    Bytes block(80 + 128, 0);
    block[12] = SCP_SUBSYS_L2;
    TranPutWord(block.data(), scp_rb::offset_1, 80);
    TranPutWord(block.data(), scp_rb::service, L2_FDL_LIFELIST);
    TranPutWord(block.data(), scp_rb::seg_length_1, 126);
    Bytes answer;
    EXPECT_EQ(Exchange(block, &answer), 21); // a segment too small for the list
    TranPutWord(block.data(), scp_rb::seg_length_1, 127);
    EXPECT_EQ(Exchange(block, &answer), 0);
    EXPECT_EQ(TranWord(answer.data(), scp_rb::fill_length_1), 127);
    EXPECT_EQ(TranWord(answer.data(), scp_rb::response_copy), 0);
    EXPECT_EQ(answer[80 + 2], 0x30); // the PC's own station
    EXPECT_EQ(answer[80 + 5], 0x10);
    TranPutWord(block.data(), scp_rb::service, 99);
    EXPECT_EQ(Exchange(block), 21);
    block[13] = 1;
    EXPECT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), -1);
    EXPECT_EQ(SCP_get_errno(), 0xF6);
}

TEST_F(TranConnectionsTest, AnUnansweredConnectIsRepeatedAndEndsInTimeOutOnTheSteppedClock)
{
    ASSERT_TRUE(m_silent.Open());
    // The device's live list must show the station before the connect goes out.
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 5); }));
    const WORD reference = Open();
    KhManualClock clock;
    Bytes connect = TransportBlock(SEND_CONN_REQ, reference, ConnectAddress(5));
    TranPutWord(connect.data(), scp_rb::qnl4_connect_param, 3); // two repetitions
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(connect.size()), connect.data()), 0);
    auto answer =
        std::async(std::launch::async,
                   [this]
                   {
                       Bytes received(1104, 0);
                       WORD length = 0;
                       const LONG result =
                           SCP_receive(m_handle, -1, &length, static_cast<WORD>(received.size()), received.data());
                       return result == 0 ? static_cast<LONG>(TranWord(received.data(), scp_rb::response)) : -1;
                   });
    // Each 40-second time-out repeats the connect request; the third ends the connect. The
    // clock goes on until the answer is there (a busy engine only answers later on the
    // clock, never sooner).
    int seconds = 0;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    for (; std::chrono::steady_clock::now() < end &&
           answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
         ++seconds)
    {
        for (int step = 0; step < 10; ++step)
        {
            clock.Advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (seconds == 100)
        {
            EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        }
    }
    ASSERT_EQ(answer.wait_for(kDeadline), std::future_status::ready);
    EXPECT_EQ(answer.get(), LOC_TIMEOUT);
    EXPECT_GE(seconds, 119);
    EXPECT_EQ(m_silent.Received(), 3);
}

TEST_F(TranConnectionsTest, TheSapRangeAndExclusionsOfALogicalDeviceBuildItsFreeList)
{
    SCP_close(m_handle);
    const std::string device = std::string(kLogDevicesPath) + "\\SOFTBUS";
    KhRegSetString(device, "l4_exclude_saps", u"22,30-32");
    m_handle = SCP_open("SOFTBUS");
    ASSERT_GE(m_handle, 0) << SCP_get_errno();
    std::vector<ULONG> free;
    OsTakeCallback();
    for (ULONG sap = TranGetDevice(0)->cn_free_head; sap != 0 && free.size() < 300;
         sap = TranGetDevice(0)->cn_table[sap].next)
        free.push_back(sap);
    OsReleaseCallback();
    std::vector<ULONG> expected = {20, 21};
    for (ULONG sap = 23; sap <= 48; ++sap)
    {
        if (sap < 30 || sap > 32)
            expected.push_back(sap);
    }
    EXPECT_EQ(free, expected);
    // Later users of the unit must name the same SAPs.
    const struct
    {
        const char* name;
        const char16_t* exclusions;
        const char16_t* highest;
        LONG error;
    } users[] = {
        {"SAME", u"22,30-32", nullptr, 0},
        {"NOLIST", nullptr, nullptr, 0xCF},
        {"HIGH", u"22,30-32", u"251", 0xCB},
        {"BADLIST", u"22;30", nullptr, 0xCB},
    };
    for (const auto& user : users)
    {
        const std::string key = std::string(kLogDevicesPath) + "\\" + user.name;
        KhRegSetString(key, "Unit", u"sbus#01");
        if (user.exclusions != nullptr)
            KhRegSetString(key, "l4_exclude_saps", user.exclusions);
        if (user.highest != nullptr)
            KhRegSetString(key, "l4_max_sap", user.highest);
        const LONG handle = SCP_open(user.name);
        if (user.error == 0)
        {
            EXPECT_GE(handle, 0) << user.name;
            SCP_close(handle);
        }
        else
        {
            EXPECT_EQ(handle, -1) << user.name;
            EXPECT_EQ(SCP_get_errno(), user.error) << user.name;
        }
    }
}

TEST(QnL4ConversionTest, EngineCodesAndLinkLayerConfirmationsConvertBothWays)
{
    BYTE apb[32] = {};
    BYTE header[2] = {0xF0, 3};
    apb[4] = QNL4_LOWER_SRD_LOW;
    apb[19] = 5;
    apb[20] = 2;
    auto* arenaHeader = static_cast<BYTE*>(LowMemoryArena::Allocate(2));
    std::memcpy(arenaHeader, header, 2);
    const ULONG address = LowMemoryArena::Address32(arenaHeader);
    std::memcpy(apb + 26, &address, 4);
    ASSERT_TRUE(QnL4ConvertDown(apb));
    EXPECT_EQ(apb[4], 0x24);
    EXPECT_EQ(apb[21], L2_SRD_LOW);
    EXPECT_EQ(apb[19], 0x85);
    EXPECT_EQ(apb[24], 0xF0);
    EXPECT_EQ(apb[25], 3);
    LowMemoryArena::Free(arenaHeader);

    // Confirmation statuses as the engine sees them.
    const std::pair<BYTE, BYTE> statuses[] = {{9, 0}, {1, 3}, {0x19, 0}, {0x12, 2}, {0x0F, 0x0F}};
    for (const auto& [link, engine] : statuses)
    {
        BYTE confirm[32] = {};
        confirm[4] = 0x26;
        confirm[13] = link;
        confirm[19] = 0x85;
        ASSERT_TRUE(QnL4ConvertUp(confirm));
        EXPECT_EQ(confirm[4], QNL4_LOWER_SRD_CON_LOW);
        EXPECT_EQ(confirm[20], 2); // the header variant comes back as the extension length
        EXPECT_EQ(confirm[19], 5);
        EXPECT_EQ(confirm[13], engine) << int(link);
    }
    const struct
    {
        BYTE opcode;
        BYTE service;
        BYTE engine;
    } up[] = {
        {0x01, 0, 0x02},  {0x01, 2, 0x93}, {0x0D, 0, 0x85},  {0x0D, 1, 0x87}, {0x10, 2, 0x89}, {0x0D, 12, 0x8D},
        {0x0D, 10, 0x91}, {0x11, 7, 0x8B}, {0x11, 11, 0x8F}, {0x90, 0, 0x81}, {0x91, 0, 0x83},
    };
    for (const auto& u : up)
    {
        BYTE block[32] = {};
        block[4] = u.opcode;
        block[8] = u.service;
        block[21] = u.service; // the FLC codes sit in req_fc
        ASSERT_TRUE(QnL4ConvertUp(block)) << int(u.opcode) << "/" << int(u.service);
        EXPECT_EQ(block[4], u.engine) << int(u.opcode) << "/" << int(u.service);
    }
    BYTE unknown[32] = {};
    unknown[4] = 0x77;
    EXPECT_FALSE(QnL4ConvertDown(unknown));
    unknown[4] = 0x11;
    unknown[8] = 3;
    EXPECT_FALSE(QnL4ConvertUp(unknown));
}

// A partner that takes the connect confirmation and never sends its first acknowledgement:
// the connection time-out releases the connection, and what waits on it is answered.
TEST_F(TranConnectionsTest, APassiveConnectWhosePartnerNeverAcknowledgesEndsInTimeOut)
{
    ASSERT_TRUE(m_silent.Open());
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 5); }));
    const WORD passive = Open();
    const Bytes await = TransportBlock(AWAIT_CONN_REQ_TRAN, passive, {0, 2, 2, 0, 0, 2, 1, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(await.size()), await.data()), 0);
    KhManualClock clock;
    // The connect request: calling selector 01 00, called selector 02 00, both plain.
    m_silent.SendToSap0(2, {0xE0, 0x04, 0x01, 0x80, 0, 2, 0, 2, 1, 0, 2, 0});
    Bytes answer;
    ASSERT_EQ(Answer(m_handle, &answer), OK_RESP);
    Bytes receive = TransportBlock(RECEIVE_DATA, passive);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 240);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(receive.size()), receive.data()), 0);
    auto received = std::async(std::launch::async, [this] { return Answer(m_handle, nullptr, -1); });
    // The clock goes on until the answer is there or far past the 40-second time-out.
    auto advance = [&](int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        for (int second = 0; second < seconds && std::chrono::steady_clock::now() < end &&
                             received.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
             ++second)
        {
            for (int step = 0; step < 10; ++step)
            {
                clock.Advance(100);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    };
    advance(120);
    const bool answered = received.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the connection waits for the acknowledgement for ever";
    if (!answered)
    {
        // A close ends the receive; its release runs on the same clock.
        SCP_send(m_handle, 80, TransportBlock(CLOSE_REQ, passive).data());
        advance(300);
    }
    const LONG response = received.get();
    if (answered)
    {
        EXPECT_EQ(response, LOC_TIMEOUT);
    }
}

// A user that closes a connection whose partner's request waits for its accept: the partner
// is refused with the disconnect PDU from SAP 0.
TEST_F(TranConnectionsTest, AConnectRequestThatWaitsForItsAcceptIsRefusedWhenTheUserCloses)
{
    ASSERT_TRUE(m_silent.Open());
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 5); }));
    const WORD user = Open();
    const Bytes await = TransportBlock(AWAIT_CONN_REQ_USER, user, {0, 2, 2, 0, 0, 2, 1, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(await.size()), await.data()), 0);
    m_silent.SendToSap0(2, {0xE0, 0x04, 0x01, 0x80, 0, 2, 0, 2, 1, 0, 2, 0});
    Bytes answer;
    ASSERT_EQ(Answer(m_handle, &answer), OK_RESP);
    EXPECT_TRUE(m_silent.Pdus().empty());
    EXPECT_EQ(Exchange(TransportBlock(CLOSE_REQ, user)), OK_RESP);
    EXPECT_TRUE(PollUntil([this] { return !m_silent.Pdus().empty(); }));
    EXPECT_EQ(m_silent.Pdus(), Bytes{0x80});
}

// A partner without the acknowledgement exchange (its connect confirmation lacks option 0x04)
// acknowledges a message with the plain acknowledgement PDU: that ends the send.
TEST_F(TranConnectionsTest, APartnerWithoutTheAcknowledgementExchangeEndsAMessageWithItsAcknowledgement)
{
    ASSERT_TRUE(m_silent.Open());
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 5); }));
    const WORD reference = Open();
    const Bytes connect = TransportBlock(SEND_CONN_REQ, reference, ConnectAddress(5));
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(connect.size()), connect.data()), 0);
    ASSERT_TRUE(PollUntil([this] { return !m_silent.PdusFrom().empty(); }));
    const auto [ourSap, request] = m_silent.PdusFrom().front();
    ASSERT_GE(request.size(), 8u);
    ASSERT_EQ(request[0], 0xE0);
    // The confirmation: options 0, the exchanged calling part; its called part is not compared.
    Bytes confirmation{0xD0, 0x00, 0x00, 0x80, request[6], request[7], 0xFF, 0x00};
    confirmation.insert(confirmation.end(), request.begin() + 8 + request[5],
                        request.begin() + 8 + request[5] + request[7]);
    m_silent.SendTo(2, ourSap, confirmation);
    Bytes answer;
    ASSERT_EQ(Answer(m_handle, &answer), OK_RESP);

    const Bytes message = TransportBlock(SEND_EOM_DATA, reference, {'h', 'i'});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(message.size()), message.data()), 0);
    ASSERT_TRUE(PollUntil([this] { return m_silent.PdusFrom().size() >= 2; }));
    const Bytes last = m_silent.PdusFrom()[1].second;
    EXPECT_EQ(last, (Bytes{0xF1, 0x00, 'h', 'i'}));
    m_silent.SendTo(2, ourSap, {0x05, 0x01});
    EXPECT_EQ(Answer(m_handle, &answer), OK_RESP) << "the send waits for a message acknowledgement";
    EXPECT_EQ(TranWord(answer.data(), scp_rb::reference), reference);
    EXPECT_EQ(answer[13], SEND_EOM_DATA);
}

TEST_F(TranConnectionsTest, APassiveConnectTakesAPartnersRequestAndDataFlowsBothWays)
{
    const LONG other = SCP_open("SOFTB2");
    ASSERT_GE(other, 0) << SCP_get_errno();
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 7) && LiveListShows(7, 2); }));
    // This side waits with its selector 02 00 for a partner whose selector is 01 00.
    const WORD passive = Open();
    const Bytes await = TransportBlock(AWAIT_CONN_REQ_TRAN, passive, {0, 2, 2, 0, 0, 2, 1, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(await.size()), await.data()), 0);
    Bytes answer;
    ASSERT_EQ(ExchangeOn(other, TransportBlock(OPEN_REQ, 0), &answer), OK_RESP);
    const WORD active = TranWord(answer.data(), scp_rb::reference);
    ASSERT_EQ(ExchangeOn(other, TransportBlock(SEND_CONN_REQ, active, ConnectAddress(2)), &answer), OK_RESP);
    ASSERT_EQ(Answer(m_handle, &answer), OK_RESP);
    // The partner's address comes back: its selector and its station 7.
    ASSERT_GE(TranWord(answer.data(), scp_rb::fill_length_1), 20);
    EXPECT_EQ(answer[80 + 9], 7);
    EXPECT_EQ(answer[80 + 18], 1);

    // A message is acknowledged once the receiver has taken it: the send's answer follows the
    // receive's.
    const Bytes hello = TransportBlock(SEND_EOM_DATA, active, {'h', 'e', 'l', 'l', 'o'});
    ASSERT_EQ(SCP_send(other, static_cast<WORD>(hello.size()), hello.data()), 0);
    Bytes receive = TransportBlock(RECEIVE_DATA, passive);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 240);
    ASSERT_EQ(Exchange(receive, &answer), OK_EOM_RESP);
    EXPECT_EQ(Bytes(answer.begin() + 80, answer.end()), (Bytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(Answer(other, &answer), OK_RESP);
    // 1000 bytes the other way: four data PDUs of 240 bytes and a last one of 40, each waiting
    // for credit.
    const Bytes big = TransportBlock(SEND_EOM_DATA, passive, Bytes(1000, 0x5A));
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(big.size()), big.data()), 0);
    receive = TransportBlock(RECEIVE_DATA, active);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 1024);
    ASSERT_EQ(ExchangeOn(other, receive, &answer), OK_EOM_RESP);
    EXPECT_EQ(Bytes(answer.begin() + 80, answer.end()), Bytes(1000, 0x5A));
    EXPECT_EQ(Answer(m_handle, &answer), OK_RESP);
    EXPECT_EQ(ExchangeOn(other, TransportBlock(CLOSE_REQ, active)), OK_RESP);
    EXPECT_EQ(SCP_close(other), 0);
}

TEST_F(TranConnectionsTest, AWildcardAwaitTakesAnyPartnerAndAUserAwaitWaitsForItsAccept)
{
    const LONG other = SCP_open("SOFTB2");
    ASSERT_GE(other, 0) << SCP_get_errno();
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 7) && LiveListShows(7, 2); }));
    // An await that names nobody; its close withdraws it.
    WORD waiting = Open();
    const Bytes anyone = TransportBlock(AWAIT_CONN_REQ_TRAN, waiting, {0, 2, 0, 0, 0, 2, 0, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(anyone.size()), anyone.data()), 0);
    Bytes answer;
    EXPECT_EQ(Exchange(TransportBlock(CLOSE_REQ, waiting), &answer), OK_CLOSED_RESP); // the await, ended
    EXPECT_EQ(Answer(m_handle, &answer), OK_RESP);                                    // the close
    // A wildcard await again: the partner's connect is accepted without the user.
    waiting = Open();
    const Bytes again = TransportBlock(AWAIT_CONN_REQ_TRAN, waiting, {0, 2, 0, 0, 0, 2, 0, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(again.size()), again.data()), 0);
    ASSERT_EQ(ExchangeOn(other, TransportBlock(OPEN_REQ, 0), &answer), OK_RESP);
    const WORD first = TranWord(answer.data(), scp_rb::reference);
    ASSERT_EQ(ExchangeOn(other, TransportBlock(SEND_CONN_REQ, first, ConnectAddress(2))), OK_RESP);
    ASSERT_EQ(Answer(m_handle, &answer), OK_RESP);
    EXPECT_EQ(answer[80 + 9], 7);
    EXPECT_EQ(ExchangeOn(other, TransportBlock(CLOSE_REQ, first)), OK_RESP);

    // An await for the user: the connection stands only after its accept.
    const WORD user = Open();
    const Bytes named = TransportBlock(AWAIT_CONN_REQ_USER, user, {0, 2, 2, 0, 0, 2, 1, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(named.size()), named.data()), 0);
    ASSERT_EQ(ExchangeOn(other, TransportBlock(OPEN_REQ, 0), &answer), OK_RESP);
    const WORD second = TranWord(answer.data(), scp_rb::reference);
    const Bytes connect = TransportBlock(SEND_CONN_REQ, second, ConnectAddress(2));
    ASSERT_EQ(SCP_send(other, static_cast<WORD>(connect.size()), connect.data()), 0);
    ASSERT_EQ(Answer(m_handle, &answer), OK_RESP);
    // Not yet connected: an answer now would be the fault, and a busy machine can only
    // hide it, never fail the case, so a short look is enough.
    EXPECT_EQ(Answer(other, &answer, 200), -1);
    EXPECT_EQ(Exchange(TransportBlock(ACCEPT_CONN_REQ, user)), OK_RESP);
    EXPECT_EQ(Answer(other, &answer), OK_RESP);
    EXPECT_EQ(ExchangeOn(other, TransportBlock(CLOSE_REQ, second)), OK_RESP);
    EXPECT_EQ(SCP_close(other), 0);
}

TEST_F(TranConnectionsTest, TheFirstEngineUserInitialisesTheDeviceAndTheLastShutsItDown)
{
    const LONG second = SCP_open("SOFTBUS");
    ASSERT_GE(second, 0) << SCP_get_errno();
    auto state = []
    {
        OsTakeCallback();
        const TRANDEV* entry = TranDevEntry(0);
        const TRAN_DEVICE* device = TranGetDevice(0);
        const std::pair<LONG, ULONG> result{entry != nullptr ? entry->engineUsers : -1,
                                            device != nullptr ? device->state : 0};
        OsReleaseCallback();
        return result;
    };
    EXPECT_EQ(state(), (std::pair<LONG, ULONG>{2, 3})); // the engine channel of the device is open
    // One user leaving keeps the device running; it still serves the other.
    EXPECT_EQ(SCP_close(m_handle), 0);
    EXPECT_EQ(state(), (std::pair<LONG, ULONG>{1, 3}));
    m_handle = second;
    EXPECT_EQ(Exchange(TransportBlock(OPEN_REQ, 0)), OK_RESP);
    // A new first user after the last has gone initialises the device again.
    EXPECT_EQ(SCP_close(second), 0);
    mtransktest::TraceCapture trace;
    m_handle = SCP_open("SOFTBUS");
    ASSERT_GE(m_handle, 0);
    EXPECT_EQ(state(), (std::pair<LONG, ULONG>{1, 3}));
    // The engine channel opened one tick after the initialisation, under the timer's name.
    EXPECT_TRUE(trace.Has("TRA/CbQnL4OpenDeviceChannel():timer_id=0x")) << trace.Text();
    EXPECT_TRUE(trace.Has("TRA/HlpQnl4RequestUpperDone():QnL4-Device-Kanal geoeffnet!!!")) << trace.Text();
    // Binding the engine channel to the device reaches no link layer, and is traced as a
    // request on its way down all the same.
    EXPECT_TRUE(trace.Has("TRA/ApbTrace():L2Req op=L2_OPEN_CHANNEL")) << trace.Text();
    trace.Clear();
    EXPECT_EQ(SCP_close(m_handle), 0);
    EXPECT_TRUE(trace.Has("TRA/ApbTrace():L2Req op=L2_CLOSE_CHANNEL")) << trace.Text();
    m_handle = SCP_open("SOFTBUS");
}

TEST_F(TranConnectionsTest, ARefusedConnectIsRepeatedAfterTheRetryDelayWhileRepetitionsAreLeft)
{
    const LONG other = SCP_open("SOFTB2");
    ASSERT_GE(other, 0) << SCP_get_errno();
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 7) && LiveListShows(7, 2); }));
    Bytes answer;
    // Without a repetition the refusal from the partner's SAP 0 ends the connect.
    ASSERT_EQ(ExchangeOn(other, TransportBlock(OPEN_REQ, 0), &answer), OK_RESP);
    const WORD once = TranWord(answer.data(), scp_rb::reference);
    Bytes connect = TransportBlock(SEND_CONN_REQ, once, ConnectAddress(2));
    TranPutWord(connect.data(), scp_rb::qnl4_connect_param, 1);
    EXPECT_EQ(ExchangeOn(other, connect), CONN_REJECT);
    // With repetitions the connect goes out again a second later, and meets the await then.
    ASSERT_EQ(ExchangeOn(other, TransportBlock(OPEN_REQ, 0), &answer), OK_RESP);
    const WORD retried = TranWord(answer.data(), scp_rb::reference);
    connect = TransportBlock(SEND_CONN_REQ, retried, ConnectAddress(2));
    TranPutWord(connect.data(), scp_rb::qnl4_connect_param, 4);
    ASSERT_EQ(SCP_send(other, static_cast<WORD>(connect.size()), connect.data()), 0);
    // The first attempt is meant to meet the refusal; a machine so busy that the await below
    // is there first connects at once, which passes as well: no result depends on this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const WORD passive = Open();
    const Bytes await = TransportBlock(AWAIT_CONN_REQ_TRAN, passive, {0, 2, 2, 0, 0, 2, 1, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(await.size()), await.data()), 0);
    EXPECT_EQ(Answer(other, &answer), OK_RESP);
    EXPECT_EQ(Answer(m_handle, &answer), OK_RESP);
    EXPECT_EQ(ExchangeOn(other, TransportBlock(CLOSE_REQ, retried)), OK_RESP);
    EXPECT_EQ(SCP_close(other), 0);
}

TEST_F(TranConnectionsTest, AChannelCloseWithdrawsItsOutstandingStateRequests)
{
    // Two requests for the next change of the device's state wait at the link layer.
    Bytes block(80 + 4, 0);
    block[12] = SCP_SUBSYS_L2;
    TranPutWord(block.data(), scp_rb::offset_1, 80);
    TranPutWord(block.data(), scp_rb::service, L2_FDL_AWAIT_STATE);
    TranPutWord(block.data(), scp_rb::seg_length_1, 4);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes answer;
    EXPECT_EQ(Answer(m_handle, &answer, 100), -1); // an answer now would be the fault
    // The close withdraws them, and ends once they and the withdraw are back.
    auto closing = std::async(std::launch::async, [this] { return SCP_close(m_handle); });
    ASSERT_EQ(closing.wait_for(kDeadline), std::future_status::ready);
    EXPECT_EQ(closing.get(), 0);
    m_handle = SCP_open("SOFTBUS");
    EXPECT_GE(m_handle, 0);
}

TEST_F(TranConnectionsTest, APartnerNotOnTheBusIsProbedUntilTheProbeTimeIsOver)
{
    const WORD reference = Open();
    KhManualClock clock;
    Bytes connect = TransportBlock(SEND_CONN_REQ, reference, ConnectAddress(9));
    TranPutWord(connect.data(), scp_rb::probe_time, 10); // 52 ticks of 10 ms
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(connect.size()), connect.data()), 0);
    Bytes answer;
    EXPECT_EQ(Answer(m_handle, &answer, 0), -1); // the clock stands: nothing is over yet
    auto waiting = std::async(std::launch::async,
                              [this]
                              {
                                  Bytes received;
                                  return Answer(m_handle, &received, -1);
                              });
    // The clock goes on until the answer is there: a busy engine only ends the probe later on
    // the clock, never sooner.
    int steps = 0;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    for (; std::chrono::steady_clock::now() < end &&
           waiting.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
         ++steps)
    {
        clock.Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(waiting.wait_for(kDeadline), std::future_status::ready);
    EXPECT_EQ(waiting.get(), LOC_TIMEOUT);
    EXPECT_GE(steps, 4);
    // The connection has gone with the probe.
    EXPECT_EQ(Exchange(TransportBlock(SEND_EOM_DATA, reference, {1})), UNKNOWN_REFERENCE);
}

// In the data phase the partner's PDU 0x60 is dropped and the connection goes on; a connect
// confirmation from the partner's SAP there does not fit and ends it with a disconnect request.
TEST_F(TranConnectionsTest, InTheDataPhaseAPdu60IsDroppedAndAStrayConfirmationIsAProtocolError)
{
    ASSERT_TRUE(m_silent.Open());
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 5); }));
    const WORD reference = Open();
    const int ourSap = ConnectToSilent(reference);
    ASSERT_GE(ourSap, 0);
    const Bytes message = TransportBlock(SEND_EOM_DATA, reference, {'h', 'i'});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(message.size()), message.data()), 0);
    ASSERT_TRUE(PollUntil([this] { return m_silent.PdusFrom().size() >= 2; }));
    EXPECT_EQ(m_silent.PdusFrom()[1].second, (Bytes{0xF1, 0x00, 'h', 'i'}));
    // The PDU 0x60 comes before the acknowledgement that ends the send.
    m_silent.SendTo(2, static_cast<BYTE>(ourSap), {0x60, 0x00});
    m_silent.SendTo(2, static_cast<BYTE>(ourSap), {0x05, 0x01});
    Bytes answer;
    EXPECT_EQ(Answer(m_handle, &answer), OK_RESP) << "the PDU 0x60 ended the connection";
    EXPECT_EQ(answer[13], SEND_EOM_DATA);
    ASSERT_EQ(m_silent.PdusFrom().size(), 2u);

    Bytes receive = TransportBlock(RECEIVE_DATA, reference);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 240);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(receive.size()), receive.data()), 0);
    m_silent.SendTo(2, static_cast<BYTE>(ourSap), {0xD0, 0x00, 0x00, 0x80, 0, 2, 0xFF, 0, 2, 0});
    ASSERT_TRUE(PollUntil([this] { return m_silent.PdusFrom().size() >= 3; })) << "the stray confirmation was ignored";
    EXPECT_EQ(m_silent.PdusFrom()[2].second, Bytes{0x80});
    // The partner confirms the disconnect: the receive ends with the protocol error.
    m_silent.SendTo(2, static_cast<BYTE>(ourSap), {0xC0});
    EXPECT_EQ(Answer(m_handle, &answer), PROTOCOL_ERR);
    EXPECT_EQ(answer[13], RECEIVE_DATA);
}

// A partner that leaves the bus while this side waits for its disconnect confirmation: the
// release goes on at once, not only when the connection's time-out is over.
TEST_F(TranConnectionsTest, APartnerLeavingTheBusDuringTheReleaseEndsItAtOnce)
{
    ASSERT_TRUE(m_silent.Open());
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 5); }));
    const WORD reference = Open();
    const int ourSap = ConnectToSilent(reference);
    ASSERT_GE(ourSap, 0);
    KhManualClock clock;
    const Bytes close = TransportBlock(CLOSE_REQ, reference);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(close.size()), close.data()), 0);
    ASSERT_TRUE(PollUntil([this] { return m_silent.PdusFrom().size() >= 2; }));
    EXPECT_EQ(m_silent.PdusFrom()[1].second, Bytes{0x80});
    auto closed = std::async(std::launch::async, [this] { return Answer(m_handle, nullptr, -1); });
    m_silent.Close();
    EXPECT_TRUE(PollUntil([] { return !LiveListShows(2, 5); }));
    // Half the 40-second time-out on the clock: the answer must come before it is over.
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    for (int step = 0; step < 200 && std::chrono::steady_clock::now() < end &&
                       closed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
         ++step)
    {
        clock.Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool answered = closed.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the release waited for the time-out";
    if (!answered)
        clock.Advance(60000);
    EXPECT_EQ(closed.get(), OK_RESP);
}

// A partner whose request waits for the user's accept and that leaves the bus meanwhile: the
// connection is released at once, and the accept that comes later finds nothing to accept.
TEST_F(TranConnectionsTest, APartnerLeavingTheBusBeforeTheAcceptReleasesTheMatchedConnection)
{
    ASSERT_TRUE(m_silent.Open());
    ASSERT_TRUE(PollUntil([] { return LiveListShows(2, 5); }));
    const WORD user = Open();
    const Bytes await = TransportBlock(AWAIT_CONN_REQ_USER, user, {0, 2, 2, 0, 0, 2, 1, 0});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(await.size()), await.data()), 0);
    m_silent.SendToSap0(2, {0xE0, 0x04, 0x01, 0x80, 0, 2, 0, 2, 1, 0, 2, 0});
    Bytes answer;
    ASSERT_EQ(Answer(m_handle, &answer), OK_RESP);
    m_silent.Close();
    ASSERT_TRUE(PollUntil([] { return !LiveListShows(2, 5); }));
    EXPECT_EQ(Exchange(TransportBlock(ACCEPT_CONN_REQ, user)), INVALID_REQ);
    EXPECT_EQ(Exchange(TransportBlock(CLOSE_REQ, user)), OK_RESP);
}

std::vector<L4_RQB*> g_channelBlocks;
void ChannelBlockDone(L4_RQB* rqb)
{
    g_channelBlocks.push_back(rqb);
}

// An engine channel on a transport channel's path: its open and its close come back with the
// user's handle and the engine's scratch bytes cleared.
TEST_F(TranConnectionsTest, AnEngineChannelsOpenAndCloseComeBackWithTheUsersHandle)
{
    g_channelBlocks.clear();
    OsTakeCallback();
    TRAN_CHANNEL* channel = nullptr;
    for (UCHAR id = 0; id < 127 && channel == nullptr; ++id)
        channel = TranGetChannel(id);
    ASSERT_NE(channel, nullptr);
    L4_RQB open;
    open.opcode = L4_OPC_OPEN_CHANNEL;
    open.user_handle = 0x5C;
    open.path = channel->id;
    open.done = &ChannelBlockDone;
    qnl4_open_channel(&open);
    ASSERT_EQ(g_channelBlocks.size(), 1u);
    EXPECT_EQ(open.response, L4_RSP_OK);
    EXPECT_EQ(open.handle, 0x5C);
    L4_RQB close;
    close.opcode = L4_OPC_CLOSE_CHANNEL;
    close.handle = open.chan_index;
    close.done = &ChannelBlockDone;
    std::memset(close.work, 0, sizeof(close.work));
    qnl4_close_channel(&close);
    OsReleaseCallback();
    ASSERT_EQ(g_channelBlocks.size(), 2u);
    EXPECT_EQ(close.response, L4_RSP_OK);
    EXPECT_EQ(close.handle, 0x5C);
    EXPECT_EQ(Bytes(close.work, close.work + sizeof(close.work)), Bytes(sizeof(close.work), 0xFF));
}

} // namespace
