// DP connections from the SCP handlers through the glue and the DP engine down to a
// link-layer driver of the test whose bus holds one passive station: connect with its
// Initiate and negotiation, data transport, data records, refusals, polls, Idle and time-outs
// on the stepped clock, and the close with its Abort.
#include <mtransk/DpEngine.h>
#include <mtransk/QnL4Engine.h>
#include <mtransk/TranBinding.h>
#include <mtransk/TranDpGlue.h>
#include <mtransk/TranLib.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/KeClock.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>

#include "FakeLinkLayer.h"

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

// How the station answers an Initiate.
enum class InitiateAnswer
{
    Complete,       // 0x57 at once
    FirstThenReply, // 0x56 at once, the 0x57 to the first poll
    Silent,         // taken, never answered
    Abort,          // 0x58 with its reason
    Negative,       // 0xD7 with error decode and codes
    ShortTimeout,   // 0x57 whose send time-out is below the one asked for
};

// A passive station on the bus of the test's link layer: a DP slave with data records.
struct DpStation
{
    std::mutex lock;
    BYTE address = 5;
    BYTE assignedSap = 20;
    InitiateAnswer initiate = InitiateAnswer::Complete;
    BYTE firstAnswerMaxPdu = 240; // byte 1 of the 0x57 that follows a 0x56
    WORD firstAnswerFeatures = 0x8000;
    std::deque<Bytes> announced; // data the station announces with its answers (status 10)
    int quietPolls = 0;          // polls answered without data before an answer is given
    bool answerDataWithoutData = false;
    Bytes transportReply; // replaces the answer to a Data Transport when set
    std::map<std::pair<BYTE, BYTE>, Bytes> records;
    BYTE readFunctionOverride = 0;
    std::vector<Bytes> initiates;
    std::vector<Bytes> transports;
    std::vector<std::string> log; // I (Initiate), P (poll), T, R, W, L (Idle), A (Abort), F (probe)
    Bytes pending;
    int pendingPolls = 0;
    int polls = 0;
    int idles = 0;
    Bytes lastAbort;

    void Reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        initiate = InitiateAnswer::Complete;
        firstAnswerMaxPdu = 240;
        firstAnswerFeatures = 0x8000;
        announced.clear();
        quietPolls = 0;
        answerDataWithoutData = false;
        transportReply.clear();
        records.clear();
        readFunctionOverride = 0;
        initiates.clear();
        transports.clear();
        log.clear();
        pending.clear();
        pendingPolls = 0;
        polls = 0;
        idles = 0;
        lastAbort.clear();
    }
    int Count(const char* kind)
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (const std::string& entry : log)
            n += entry == kind ? 1 : 0;
        return n;
    }
    template <typename T> T Read(T DpStation::*member)
    {
        std::lock_guard<std::mutex> guard(lock);
        return this->*member;
    }

    // Answers one send-and-request frame: the status and the response PDU (empty: none).
    BYTE Serve(const Bytes& pdu, Bytes* answer)
    {
        if (pdu.empty())
        {
            log.emplace_back("P");
            ++polls;
            if (!pending.empty() && --pendingPolls <= 0)
            {
                answer->swap(pending);
                pending.clear();
                return 8;
            }
            return 9;
        }
        Bytes reply;
        switch (pdu[0])
        {
        case 0x57:
        {
            log.emplace_back("I");
            initiates.emplace_back(pdu.begin() + 4, pdu.end());
            const BYTE* request = pdu.data() + 4;
            // Each connection gets a SAP of its own.
            const auto sap = static_cast<BYTE>(assignedSap + initiates.size() - 1);
            Bytes complete = {0x57, sap, request[0], request[1], 0x12, 0x34, 0x80, 0x00};
            complete.resize(16, 0);
            switch (initiate)
            {
            case InitiateAnswer::Complete:
                reply = complete;
                break;
            case InitiateAnswer::FirstThenReply:
                reply = {0x56, sap, request[0], request[1]};
                complete[1] = firstAnswerMaxPdu;
                complete[2] = static_cast<BYTE>(firstAnswerFeatures >> 8);
                complete[3] = static_cast<BYTE>(firstAnswerFeatures);
                pending = complete;
                pendingPolls = 1;
                break;
            case InitiateAnswer::Silent:
                return 9;
            case InitiateAnswer::Abort:
                reply = {0x58, 0x11, 0x22, 0x33};
                break;
            case InitiateAnswer::Negative:
                reply = {0xD7, 0x80, 0x01, 0x02};
                break;
            case InitiateAnswer::ShortTimeout:
                complete[2] = 0;
                complete[3] = 10;
                reply = complete;
                break;
            }
            break;
        }
        case 0x58:
            log.emplace_back("A");
            lastAbort = pdu;
            return 9;
        case 0x48:
            log.emplace_back("L");
            ++idles;
            reply = {0x48, 0, 0, 0};
            break;
        case 0x51:
        {
            log.emplace_back("T");
            const Bytes data(pdu.begin() + 4, pdu.end());
            transports.push_back(data);
            // The answer: the request reversed, behind the Data Transport header.
            reply = {0x51, 0, 0, static_cast<BYTE>(data.size())};
            reply.insert(reply.end(), data.rbegin(), data.rend());
            if (answerDataWithoutData)
                reply.resize(4 + 120, 0x77);
            if (!transportReply.empty())
                reply = transportReply;
            break;
        }
        case 0x49:
        {
            log.emplace_back("X");
            if (announced.empty())
                return 9;
            reply = {0x51, 0, 0, static_cast<BYTE>(announced.front().size())};
            reply.insert(reply.end(), announced.front().begin(), announced.front().end());
            announced.pop_front();
            break;
        }
        case 0x5E:
        {
            log.emplace_back("R");
            const auto it = records.find({pdu[1], pdu[2]});
            if (it == records.end())
            {
                reply = {0xDE, 0x80, 0xB0, 0x00};
                break;
            }
            reply = {readFunctionOverride != 0 ? readFunctionOverride : BYTE{0x5E}, pdu[1], pdu[2],
                     static_cast<BYTE>(it->second.size())};
            reply.insert(reply.end(), it->second.begin(), it->second.end());
            break;
        }
        case 0x5F:
            log.emplace_back("W");
            records[{pdu[1], pdu[2]}] = Bytes(pdu.begin() + 4, pdu.end());
            reply = {0x5F, pdu[1], pdu[2], pdu[3]};
            break;
        default:
            reply = {0xC3, 0, 0, 0};
            break;
        }
        if (quietPolls > 0)
        {
            pending = reply;
            pendingPolls = quietPolls;
            return 9;
        }
        *answer = reply;
        return announced.empty() ? 8 : 10;
    }
};

DpStation g_station;

// The link-layer driver of the test: unit "dpslave#1" with one passive station on its bus.
// It confirms every request at once.
struct DpSlaveL2 : mtransktest::FakeLinkLayer
{
    static inline DEVICE_OBJECT* lower = nullptr;
    static inline std::u16string link;
    static inline ULONG opens = 0;

    static void Confirm(BYTE* apb)
    {
        const BYTE variant = apb[4] & 0x60;
        const BYTE opcode = apb[4] & 0x9F;
        if (opcode != L2_MAC_REQUEST_LOW && opcode != L2_MAC_REQUEST_HIGH)
        {
            apb[13] = 0;
            return;
        }
        apb[4] = static_cast<BYTE>(variant | (opcode == L2_MAC_REQUEST_HIGH ? 0x07 : 0x06));
        const BYTE station = apb[19] & 0x7F;
        std::lock_guard<std::mutex> guard(g_station.lock);
        if (apb[21] == L2_FDL_STATUS)
        {
            g_station.log.emplace_back("F");
            apb[13] = station == g_station.address ? 0x00 : 0x9F;
            return;
        }
        if (station != g_station.address)
        {
            apb[13] = 0x0F;
            apb[12] = 0;
            return;
        }
        Bytes pdu;
        const int header = variant == 0x40 ? 4 : variant != 0 ? 2 : 0;
        pdu.insert(pdu.end(), apb + 24, apb + 24 + header);
        ULONG requestAddress = 0;
        std::memcpy(&requestAddress, apb + 14, 4);
        if (apb[18] != 0)
        {
            const auto* data = static_cast<const BYTE*>(LowMemoryArena::Pointer(requestAddress, apb[18]));
            pdu.insert(pdu.end(), data, data + apb[18]);
        }
        Bytes answer;
        apb[13] = g_station.Serve(pdu, &answer);
        ULONG responseAddress = 0;
        std::memcpy(&responseAddress, apb + 8, 4);
        const size_t room = apb[12];
        if (!answer.empty() && responseAddress != 0)
        {
            auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(responseAddress, room));
            std::memcpy(target, answer.data(), std::min(room, answer.size()));
        }
        apb[12] = static_cast<BYTE>(std::min<size_t>(answer.size(), 255));
    }
    static NTSTATUS Dispatch(DEVICE_OBJECT*, IRP* irp)
    {
        if (NTSTATUS status = STATUS_SUCCESS; ServePnp(irp, lower, link, status))
            return status;
        IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
        if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL)
            return Complete(irp, STATUS_SUCCESS, 0);
        auto* words = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
        const ULONG length = stack->Parameters.DeviceIoControl.InputBufferLength;
        switch (stack->Parameters.DeviceIoControl.IoControlCode)
        {
        case IOCTL_L2_OPEN:
            words[1] = 0x300000 + ++opens;
            return Complete(irp, STATUS_SUCCESS, 8);
        case IOCTL_L2_CLOSE:
            words[1] = 0;
            return Complete(irp, STATUS_SUCCESS, 8);
        case IOCTL_L2_ALLOC_APB:
        case IOCTL_L2_ALLOC_BUFFER:
        {
            const bool apb = stack->Parameters.DeviceIoControl.IoControlCode == IOCTL_L2_ALLOC_APB;
            auto* variable = static_cast<ULONG*>(LowMemoryArena::Pointer(words[1], 4));
            void* block = LowMemoryArena::Allocate(apb ? 32 : 256);
            std::memset(block, 0, apb ? 32 : 256);
            *variable = LowMemoryArena::Address32(block);
            words[apb ? 2 : 3] = 0;
            return Complete(irp, STATUS_SUCCESS, length);
        }
        case IOCTL_L2_FREE_APB:
        case IOCTL_L2_FREE_BUFFER:
            LowMemoryArena::Free(LowMemoryArena::Pointer(words[1]));
            words[2] = 0;
            return Complete(irp, STATUS_SUCCESS, length);
        case IOCTL_L2_REQUEST:
        {
            Confirm(static_cast<BYTE*>(LowMemoryArena::Pointer(words[1], 32)));
            words[3] = L2_DIR_CON;
            return Complete(irp, STATUS_SUCCESS, 16);
        }
        default:
            return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
        }
    }
    static NTSTATUS AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo)
    {
        DEVICE_OBJECT* device = nullptr;
        IoCreateDevice(driver, 0, nullptr, 0x8801, 0, FALSE, &device);
        IoRegisterDeviceInterface(pdo, kL2InterfaceClasses[1], &link);
        KhSetDeviceInterfaceValue(link, "Unit", u"dpslave#1");
        lower = IoAttachDeviceToDeviceStack(device, pdo);
        device->Flags &= ~DO_DEVICE_INITIALIZING;
        return STATUS_SUCCESS;
    }
    static NTSTATUS Entry(DRIVER_OBJECT* driver, const std::u16string&)
    {
        for (UCHAR major : {IRP_MJ_CREATE, IRP_MJ_CLOSE, IRP_MJ_CLEANUP, IRP_MJ_DEVICE_CONTROL, IRP_MJ_PNP})
            driver->MajorFunction[major] = &Dispatch;
        driver->DriverExtension->AddDevice = &AddDevice;
        return STATUS_SUCCESS;
    }
};

// Connect address of a station on the local network: selectors 01 00 and 02 00.
Bytes DpAddress(BYTE station)
{
    return Bytes{0, 2, 1, 0, 12, 1, 0, 0, 0, station, 0, 0, 0, 0, 0, 1, 0, 2, 2, 0};
}

Bytes DpBlock(BYTE opcode, WORD reference, const Bytes& data = {})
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

// A SEND_CONN_EXT_REQ with its parameter area behind the address.
Bytes ExtConnect(WORD reference, BYTE station, WORD sendTimeout)
{
    Bytes block = DpBlock(SEND_CONN_EXT_REQ, reference, DpAddress(station));
    const WORD area = static_cast<WORD>(block.size());
    block.resize(area + 17, 0);
    TranPutWord(block.data(), scp_rb::offset_2, area);
    TranPutWord(block.data(), scp_rb::seg_length_2, 17);
    TranPutWord(block.data(), scp_rb::fill_length_2, 17);
    TranPutWord(block.data(), area + 2, sendTimeout);
    TranPutWord(block.data(), area + 4, 0x0001);
    TranPutWord(block.data(), area + 6, 0x4321);
    TranPutWord(block.data(), area + 8, 0x9700);
    return block;
}

class DpTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_station.Reset();
        m_l2 = KhLoadDriver(u"dpslave", &DpSlaveL2::Entry);
        ASSERT_EQ(KhAddAndStartDevice(m_l2, &m_l2Pdo), STATUS_SUCCESS);
        m_mtransk = KhLoadDriver(u"mtransk", &MtranskDriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_mtransk, &m_mtranskPdo), STATUS_SUCCESS);
        Configure("DPDEV", nullptr);
        m_handle = SCP_open("DPDEV");
        ASSERT_GE(m_handle, 0) << SCP_get_errno();
    }
    void TearDown() override
    {
        if (m_handle >= 0)
        {
            EXPECT_EQ(SCP_close(m_handle), 0);
        }
        KhRemoveDevice(m_mtranskPdo);
        KhUnloadDriver(m_mtransk);
        KhRemoveDevice(m_l2Pdo);
        KhUnloadDriver(m_l2);
    }
    static void Configure(const char* name, const char16_t* timeout)
    {
        const std::string key = std::string(kLogDevicesPath) + "\\" + name;
        KhRegSetString(key, "Unit", u"dpslave#1");
        KhRegSetString(key, "L4_Force_Dpt", u"yes");
        if (timeout != nullptr)
            KhRegSetString(key, "l4_timeout", timeout);
    }
    void Reopen(const char* name, const char16_t* timeout)
    {
        ASSERT_EQ(SCP_close(m_handle), 0);
        Configure(name, timeout);
        m_handle = SCP_open(name);
        ASSERT_GE(m_handle, 0) << SCP_get_errno();
    }
    LONG Exchange(const Bytes& block, Bytes* answer = nullptr, LONG timeout = 5000)
    {
        if (SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()) != 0)
            return -1;
        return Answer(answer, timeout);
    }
    LONG Answer(Bytes* answer, LONG timeout = 5000)
    {
        Bytes received(1104, 0);
        WORD length = 0;
        if (SCP_receive(m_handle, timeout, &length, static_cast<WORD>(received.size()), received.data()) != 0)
            return -1;
        received.resize(length);
        if (answer != nullptr)
            *answer = received;
        return TranWord(received.data(), scp_rb::response);
    }
    WORD Open()
    {
        Bytes answer;
        EXPECT_EQ(Exchange(DpBlock(OPEN_REQ, 0), &answer), OK_RESP);
        return TranWord(answer.data(), scp_rb::reference);
    }
    WORD Connected(BYTE station = 5)
    {
        const WORD reference = Open();
        EXPECT_EQ(Exchange(DpBlock(SEND_CONN_REQ, reference, DpAddress(station))), OK_RESP);
        return reference;
    }
    // Steps the clock 10 ms at a time until the answer of a request is there.
    LONG StepForAnswer(KhManualClock& clock, Bytes* answer, int maxSteps, int* steps = nullptr)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            const LONG response = Answer(answer, 0);
            if (response != -1)
            {
                if (steps != nullptr)
                    *steps = i;
                return response;
            }
            clock.Advance(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
    // Steps until a condition holds: the steps taken, or -1.
    int StepUntil(KhManualClock& clock, const std::function<bool()>& done, int maxSteps)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            if (done())
                return i;
            clock.Advance(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done() ? maxSteps : -1;
    }
    void Step(KhManualClock& clock, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            clock.Advance(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    zeltest::ScopedRegistry m_registry;
    DRIVER_OBJECT* m_l2 = nullptr;
    DEVICE_OBJECT* m_l2Pdo = nullptr;
    DRIVER_OBJECT* m_mtransk = nullptr;
    DEVICE_OBJECT* m_mtranskPdo = nullptr;
    LONG m_handle = -1;
};

TEST_F(DpTransportTest, AConnectNegotiatesDataTravelsAndTheCloseSendsItsAbort)
{
    const WORD reference = Open();
    Bytes answer;
    ASSERT_EQ(Exchange(ExtConnect(reference, 5, 0), &answer), OK_RESP);
    // The partner was probed first, then got one Initiate: send time-out 181 * 52 / 20,
    // features 0x0381, the profile of the request, and both selectors unrouted.
    const Bytes initiate = g_station.Read(&DpStation::initiates).at(0);
    EXPECT_EQ(initiate, (Bytes{0x01, 0xD6, 0x03, 0x81, 0x43, 0x21, 0x97, 0x00, 0, 2, 0, 2, 1, 0, 2, 0}));
    EXPECT_EQ(g_station.Read(&DpStation::log), (std::vector<std::string>{"F", "I"}));
    // The parameter area: connected, with the negotiated values.
    const BYTE* area = answer.data() + TranWord(answer.data(), scp_rb::offset_2);
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(area[1], 1);
    EXPECT_EQ(TranWord(area, 4), 0x0200);
    EXPECT_EQ(TranWord(area, 6), 0x1234);
    EXPECT_EQ(TranWord(area, 8), 0x8000);

    // Only messages of at most 240 bytes travel on a DP connection.
    EXPECT_EQ(Exchange(DpBlock(SEND_DATA, reference, {1})), INVALID_REQ);
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, Bytes(241, 0))), BUFFER_TOO_LONG);
    // Data Transport: the send is answered, the answer waits for the receive.
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, {1, 2, 3})), OK_RESP);
    Bytes receive = DpBlock(RECEIVE_DATA, reference);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 240);
    ASSERT_EQ(Exchange(receive, &answer), OK_EOM_RESP);
    EXPECT_EQ(TranWord(answer.data(), scp_rb::fill_length_1), 3);
    EXPECT_EQ(Bytes(answer.begin() + 80, answer.end()), (Bytes{3, 2, 1}));
    EXPECT_EQ(g_station.Read(&DpStation::transports).at(0), (Bytes{1, 2, 3}));

    EXPECT_EQ(Exchange(DpBlock(CLOSE_REQ, reference)), OK_RESP);
    EXPECT_EQ(g_station.Read(&DpStation::lastAbort), (Bytes{0x58, 0x01, 0x2D, 0x00}));
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, {1})), UNKNOWN_REFERENCE);
}

TEST_F(DpTransportTest, DataRecordsAreReadAndWrittenAndNegativeAnswersCarryTheirErrorBytes)
{
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.records[{3, 7}] = Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    }
    const WORD reference = Connected();
    Bytes read = DpBlock(DS_READ_REQ, reference);
    read[scp_rb::slot] = 3;
    read[scp_rb::index] = 7;
    TranPutWord(read.data(), scp_rb::seg_length_1, 200);
    Bytes answer;
    ASSERT_EQ(Exchange(read, &answer), OK_RESP);
    EXPECT_EQ(TranWord(answer.data(), scp_rb::fill_length_1), 10);
    EXPECT_EQ(Bytes(answer.begin() + 80, answer.end()), (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

    Bytes write = DpBlock(DS_WRITE_REQ, reference, {0xA1, 0xA2});
    write[scp_rb::slot] = 4;
    write[scp_rb::index] = 1;
    ASSERT_EQ(Exchange(write, &answer), OK_EOM_RESP); // the write answer's response as the engine gave it
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        EXPECT_EQ((g_station.records[{4, 1}]), (Bytes{0xA1, 0xA2}));
    }
    // A record the station does not have: the three error bytes at 38..40, no data.
    read[scp_rb::index] = 9;
    ASSERT_EQ(Exchange(read, &answer), 48);
    EXPECT_EQ(answer.size(), 80u);
    EXPECT_EQ(Bytes(answer.begin() + 38, answer.begin() + 41), (Bytes{0x80, 0xB0, 0x00}));
    // Too much to write, and data records of a connection never connected.
    EXPECT_EQ(Exchange(DpBlock(DS_WRITE_REQ, reference, Bytes(241, 0))), BUFFER_TOO_LONG);
    EXPECT_EQ(Exchange(DpBlock(DS_READ_REQ, Open())), INVALID_REQ);
    // A write answer to a read does not fit the request: the connection is closed.
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.readFunctionOverride = 0xDF;
    }
    read[scp_rb::index] = 7;
    ASSERT_EQ(Exchange(read, &answer), PROTOCOL_ERR);
    EXPECT_EQ(answer.size(), 80u);
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, {1})), UNKNOWN_REFERENCE);
}

TEST_F(DpTransportTest, APartnerThatAbortsOrAnswersOutOfPlaceEndsTheConnection)
{
    const struct
    {
        Bytes reply;
        LONG response;
        Bytes abort; // the engine's Abort to the partner, if any
    } cases[] = {
        {{0xC1, 0x00, 0x00, 0x00}, REM_ABORT, {}},
        {{0x58, 0x01, 0x22, 0x00}, REM_ABORT, {}},
        {{0x99, 0x00, 0x00, 0x00}, PROTOCOL_ERR, {0x58, 0x01, 0x14, 0x00}},
    };
    for (const auto& c : cases)
    {
        g_station.Reset();
        const WORD reference = Connected();
        {
            std::lock_guard<std::mutex> guard(g_station.lock);
            g_station.transportReply = c.reply;
        }
        EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, {1, 2})), c.response) << int(c.reply[0]);
        EXPECT_EQ(g_station.Read(&DpStation::lastAbort), c.abort) << int(c.reply[0]);
        // The connection is gone.
        EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, {1})), UNKNOWN_REFERENCE) << int(c.reply[0]);
    }
}

TEST_F(DpTransportTest, RefusedInitiatesComeBackWithTheirKindInTheParameterArea)
{
    const struct
    {
        InitiateAnswer initiate;
        LONG response;
        BYTE kind;
        Bytes detail; // bytes 10..14 of the area
    } cases[] = {
        {InitiateAnswer::Abort, CONN_REJECT, 8, {0, 0, 0, 0x11, 0x22}},
        {InitiateAnswer::Negative, CONN_REJECT, 4, {0x80, 0x01, 0x02, 0, 0}},
        {InitiateAnswer::ShortTimeout, PROTOCOL_ERR, 24, {0, 0, 0, 0x01, 0x14}},
    };
    for (const auto& c : cases)
    {
        {
            std::lock_guard<std::mutex> guard(g_station.lock);
            g_station.initiate = c.initiate;
        }
        const WORD reference = Open();
        Bytes answer;
        EXPECT_EQ(Exchange(ExtConnect(reference, 5, 300), &answer), c.response) << int(c.initiate);
        const BYTE* area = answer.data() + TranWord(answer.data(), scp_rb::offset_2);
        EXPECT_EQ(area[0], 0) << int(c.initiate);
        EXPECT_EQ(area[1], c.kind) << int(c.initiate);
        EXPECT_EQ(Bytes(area + 10, area + 15), c.detail) << int(c.initiate);
        // The refused connection is gone.
        EXPECT_EQ(Exchange(DpBlock(CLOSE_REQ, reference)), UNKNOWN_REFERENCE) << int(c.initiate);
    }
}

TEST_F(DpTransportTest, TheSendTimeOutComesFromTheChannelOrTheRequest)
{
    const struct
    {
        const char* device;
        const char16_t* l4Timeout;
        WORD requested;
        WORD sent;
    } cases[] = {
        {"DPDEV", nullptr, 0, 470}, // 181 * 52 / 20
        {"DPSHORT", u"10", 0, 100},
        {"DPDEV", nullptr, 5, 20},
        {"DPDEV", nullptr, 300, 300},
    };
    for (const auto& c : cases)
    {
        Reopen(c.device, c.l4Timeout);
        g_station.Reset();
        const WORD reference = Open();
        ASSERT_EQ(Exchange(ExtConnect(reference, 5, c.requested)), OK_RESP) << c.device << " " << c.requested;
        const Bytes initiate = g_station.Read(&DpStation::initiates).at(0);
        EXPECT_EQ(initiate[0] << 8 | initiate[1], c.sent) << c.device << " " << c.requested;
        EXPECT_EQ(Exchange(DpBlock(CLOSE_REQ, reference)), OK_RESP);
    }
}

TEST_F(DpTransportTest, AFirstAnswerIsFollowedByPollsAndTheInitiateResponseSetsTheLimits)
{
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.initiate = InitiateAnswer::FirstThenReply;
        g_station.firstAnswerMaxPdu = 180;
    }
    KhManualClock clock;
    const WORD reference = Open();
    Bytes block = ExtConnect(reference, 5, 300);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes answer;
    ASSERT_EQ(StepForAnswer(clock, &answer, 50), OK_RESP);
    EXPECT_EQ(g_station.Count("P"), 1);
    const BYTE* area = answer.data() + TranWord(answer.data(), scp_rb::offset_2);
    EXPECT_EQ(TranWord(area, 4), 0x0300 & 0x0381); // 0x8000 counts as 0x0300
    // 180 bytes is the connection's limit now: a longer send is refused by the engine.
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, Bytes(181, 1))), INVALID_REQ);
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, Bytes(180, 1))), OK_RESP);

    // A limit above 244 is a protocol error.
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.firstAnswerMaxPdu = 245;
    }
    const WORD second = Open();
    block = ExtConnect(second, 5, 300);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_EQ(StepForAnswer(clock, &answer, 50), PROTOCOL_ERR);
}

TEST_F(DpTransportTest, APartnerWithoutAnswersIsPolledEachTickUntilTheSupervisionTimeEndsTheConnect)
{
    Reopen("DPSHORT", u"10"); // supervision time 100: the timer runs 2 s
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.initiate = InitiateAnswer::Silent;
    }
    KhManualClock clock;
    const WORD reference = Open();
    const Bytes block = ExtConnect(reference, 5, 0);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_EQ(g_station.Count("P"), 0);
    // One tick at a time, each followed by the poll it brings (waited for in real time, however
    // slowly the engine's threads run): the counts go by the test clock, not by the speed of
    // the machine. Besides, the engine's thread may send a first poll as soon as it takes the
    // connect, before the first tick.
    Bytes answer;
    LONG response = -1;
    int ticks = 0;
    int tickPolls = 0;
    for (; ticks < 400 && response == -1; ++ticks)
    {
        const int before = g_station.Count("P");
        clock.Advance(10);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (response == -1 && g_station.Count("P") == before && std::chrono::steady_clock::now() < until)
        {
            response = Answer(&answer, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (g_station.Count("P") > before)
            ++tickPolls;
        if (response == -1)
            response = Answer(&answer, 0);
        if (ticks == 4)
        {
            const int early = g_station.Count("P");
            EXPECT_GE(early, 1);
            EXPECT_LE(early, 6); // at most one a tick, and the one at the connect
        }
    }
    ASSERT_EQ(response, CONN_REJECT); // a time-out on a DP-only channel
    // The supervision time (2 s) ends it, not earlier: polls that bring nothing do not extend it.
    EXPECT_GE(ticks, 190);
    EXPECT_LE(ticks, 215);
    EXPECT_GE(tickPolls, ticks * 9 / 10) << "ticks without their poll";
    EXPECT_LE(g_station.Count("P"), ticks + 1);
    const BYTE* area = answer.data() + TranWord(answer.data(), scp_rb::offset_2);
    EXPECT_EQ(area[1], 24);
    EXPECT_EQ(area[14], 0x13);
    // Nothing is polled for the ended connection any more.
    const int polls = g_station.Count("P");
    Step(clock, 20);
    EXPECT_EQ(g_station.Count("P"), polls);
}

TEST_F(DpTransportTest, AQuietConnectionSendsAnIdleEachSupervisionTimeAndAReceiveWaitsForTheAnswer)
{
    Reopen("DPSHORT", u"10");
    KhManualClock clock;
    const WORD reference = Open();
    Bytes block = DpBlock(SEND_CONN_REQ, reference, DpAddress(5));
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes answer;
    ASSERT_EQ(StepForAnswer(clock, &answer, 20), OK_RESP);
    // The partner's send time-out (100) is the supervision time: 1 s between Idles.
    Step(clock, 85);
    EXPECT_EQ(g_station.Count("L"), 0);
    EXPECT_GE(StepUntil(
                  clock, [] { return g_station.Count("L") == 1; }, 100),
              0);
    const int between = StepUntil(
        clock, [] { return g_station.Count("L") == 2; }, 200);
    EXPECT_GE(between, 85);
    EXPECT_EQ(g_station.Count("L"), 2);
    // A receive posted before the send's answer has come takes it as soon as it comes.
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.quietPolls = 3;
    }
    block = DpBlock(SEND_EOM_DATA, reference, {7, 8});
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes receive = DpBlock(RECEIVE_DATA, reference);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 240);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(receive.size()), receive.data()), 0);
    EXPECT_EQ(Answer(&answer, 0), -1);
    std::vector<LONG> responses;
    for (int i = 0; i < 2; ++i)
        responses.push_back(StepForAnswer(clock, &answer, 20));
    EXPECT_EQ(responses, (std::vector<LONG>{OK_EOM_RESP, OK_RESP}));
    // An answer longer than the receive's segment.
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.quietPolls = 0;
        g_station.answerDataWithoutData = true;
    }
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, {1})), OK_RESP);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 100);
    ASSERT_EQ(Exchange(receive, &answer), BUFFER_TOO_SHORT);
    EXPECT_EQ(TranWord(answer.data(), scp_rb::fill_length_1), 0);
    EXPECT_EQ(answer.size(), 80u);
}

TEST_F(DpTransportTest, TwoConnectsToOneStationSendTheirInitiatesOneAfterTheOther)
{
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.quietPolls = 2;
    }
    KhManualClock clock;
    const WORD first = Open();
    const WORD second = Open();
    Bytes block = DpBlock(SEND_CONN_REQ, first, DpAddress(5));
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    block = DpBlock(SEND_CONN_REQ, second, DpAddress(5));
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_EQ(g_station.Count("I"), 1);
    Bytes answer;
    std::vector<WORD> order;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(StepForAnswer(clock, &answer, 50), OK_RESP);
        order.push_back(TranWord(answer.data(), scp_rb::reference));
    }
    EXPECT_EQ(order, (std::vector<WORD>{first, second}));
    // The second Initiate followed the first one's answer.
    std::vector<std::string> initiatesAndPolls = g_station.Read(&DpStation::log);
    std::erase(initiatesAndPolls, std::string("F"));
    EXPECT_EQ(initiatesAndPolls, (std::vector<std::string>{"I", "P", "P", "I", "P", "P"}));
}

TEST_F(DpTransportTest, ACloseDuringTheConnectWaitsForTheInitiateAndThenAborts)
{
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.quietPolls = 2;
    }
    KhManualClock clock;
    const WORD reference = Open();
    Bytes block = DpBlock(SEND_CONN_REQ, reference, DpAddress(5));
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    block = DpBlock(CLOSE_REQ, reference);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    EXPECT_EQ(g_station.Count("A"), 0);
    Bytes answer;
    std::vector<std::pair<BYTE, LONG>> answers;
    for (int i = 0; i < 2; ++i)
    {
        const LONG response = StepForAnswer(clock, &answer, 50);
        answers.emplace_back(answer.size() > 13 ? answer[13] : 0xFF, response);
    }
    EXPECT_EQ(answers, (std::vector<std::pair<BYTE, LONG>>{{SEND_CONN_REQ, OK_RESP}, {CLOSE_REQ, OK_RESP}}));
    EXPECT_EQ(g_station.Count("A"), 1);
    Step(clock, 5);
    EXPECT_EQ(Exchange(DpBlock(CLOSE_REQ, reference)), UNKNOWN_REFERENCE);
}

TEST_F(DpTransportTest, DataThePartnerAnnouncesIsFetchedIntoTheNextReceive)
{
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.initiate = InitiateAnswer::FirstThenReply;
        g_station.firstAnswerFeatures = 0x0001; // the partner may announce data
    }
    KhManualClock clock;
    const WORD reference = Open();
    Bytes block = ExtConnect(reference, 5, 300);
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes answer;
    ASSERT_EQ(StepForAnswer(clock, &answer, 50), OK_RESP);
    EXPECT_EQ(TranWord(answer.data() + TranWord(answer.data(), scp_rb::offset_2), 4), 0x0001);
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.announced.push_back(Bytes{9, 8, 7});
    }
    EXPECT_EQ(Exchange(DpBlock(SEND_EOM_DATA, reference, {1, 2})), OK_RESP);
    Bytes receive = DpBlock(RECEIVE_DATA, reference);
    TranPutWord(receive.data(), scp_rb::seg_length_1, 240);
    ASSERT_EQ(Exchange(receive, &answer), OK_EOM_RESP);
    EXPECT_EQ(Bytes(answer.begin() + 80, answer.end()), (Bytes{2, 1}));
    EXPECT_EQ(g_station.Count("X"), 0); // nothing is fetched without a receive to take it
    ASSERT_EQ(Exchange(receive, &answer), OK_EOM_RESP);
    EXPECT_EQ(Bytes(answer.begin() + 80, answer.end()), (Bytes{9, 8, 7}));
    EXPECT_EQ(g_station.Count("X"), 1);
}

TEST_F(DpTransportTest, AStationNotOnTheBusIsProbedUntilTheProbeTimeIsOver)
{
    KhManualClock clock;
    const WORD reference = Open();
    Bytes block = DpBlock(SEND_CONN_REQ, reference, DpAddress(9));
    TranPutWord(block.data(), scp_rb::probe_time, 10); // 52 ticks of 10 ms
    ASSERT_EQ(SCP_send(m_handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes answer;
    ASSERT_EQ(StepForAnswer(clock, &answer, 200), LOC_TIMEOUT);
    EXPECT_GE(g_station.Count("F"), 3);
    EXPECT_EQ(g_station.Count("I"), 0);
    EXPECT_EQ(Exchange(DpBlock(CLOSE_REQ, reference)), UNKNOWN_REFERENCE);
}

TEST_F(DpTransportTest, AChannelClosedWithAConnectionEndsItWithAnAbortAndFreesEverything)
{
    Connected();
    const LONG before = OsMallocCount();
    EXPECT_EQ(SCP_close(m_handle), 0);
    m_handle = -1;
    EXPECT_EQ(g_station.Count("A"), 1);
    EXPECT_LT(OsMallocCount(), before);
    // A new user of the device opens and connects as the first did.
    m_handle = SCP_open("DPDEV");
    ASSERT_GE(m_handle, 0);
    Connected();
}

} // namespace

namespace
{
std::vector<L4_RQB*> g_engineDone;
void EngineDone(L4_RQB* rqb)
{
    g_engineDone.push_back(rqb);
}

// The engine on its own: a channel of its own on a transport channel without a DP side
// (a configuration channel), driven with engine request blocks under MxCallback.
class DpEngineTest : public DpTransportTest
{
protected:
    void SetUp() override
    {
        DpTransportTest::SetUp();
        const std::string key = std::string(kLogDevicesPath) + "\\DPRAW";
        KhRegSetString(key, "Unit", u"dpslave#1");
        KhRegSetString(key, "soft_entry", u"GET_CONFIG");
        m_raw = SCP_open("DPRAW");
        ASSERT_GE(m_raw, 0) << SCP_get_errno();
        g_engineDone.clear();
        OsTakeCallback();
        for (UCHAR id = 0; id < 127 && m_channel == nullptr; ++id)
        {
            TRAN_CHANNEL* channel = TranGetChannel(id);
            if (channel != nullptr && channel->flags == 0)
                m_channel = channel;
        }
        ASSERT_NE(m_channel, nullptr);
        ASSERT_TRUE(DptProvideL2Resource(m_channel, 6, 6));
        m_open.opcode = L4_OPC_OPEN_CHANNEL;
        m_open.user_handle = m_channel->id;
        m_open.done = &EngineDone;
        dpv2m_open_channel(&m_open);
        TranRunRqbs();
        OsReleaseCallback();
        ASSERT_EQ(g_engineDone.size(), 1u);
        ASSERT_EQ(m_open.response, L4_RSP_OK);
        m_handle2 = m_open.chan_index;
        g_engineDone.clear();
    }
    void TearDown() override
    {
        if (!m_engineClosed)
        {
            L4_RQB close;
            CloseEngineChannel(close);
            EXPECT_EQ(close.response, L4_RSP_OK);
        }
        OsTakeCallback();
        DptWithdrawL2Resource(m_channel, 6, 6);
        OsReleaseCallback();
        EXPECT_EQ(SCP_close(m_raw), 0);
        DpTransportTest::TearDown();
    }
    void CloseEngineChannel(L4_RQB& close)
    {
        m_engineClosed = true;
        close.opcode = L4_OPC_CLOSE_CHANNEL;
        close.handle = m_handle2;
        OsTakeCallback();
        dpv2m_close_channel(&close);
        TranRunRqbs();
        OsReleaseCallback();
    }
    // Waits, without moving the clock, until a poll of the engine waits for its tick.
    static bool WaitUntilPolled()
    {
        // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end)
        {
            OsTakeCallback();
            const int polls = dpv2m_delayed_polls();
            OsReleaseCallback();
            if (polls > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool Completed(const L4_RQB& rqb)
    {
        OsTakeCallback();
        const bool done = std::find(g_engineDone.begin(), g_engineDone.end(), &rqb) != g_engineDone.end();
        OsReleaseCallback();
        return done;
    }
    // One engine request run to its end; the response, or 0 while the engine holds it.
    WORD Run(L4_RQB& rqb)
    {
        g_engineDone.clear();
        rqb.handle = m_handle2;
        rqb.response = 0;
        OsTakeCallback();
        dpv2m_request(&rqb);
        TranRunRqbs();
        OsReleaseCallback();
        return std::find(g_engineDone.begin(), g_engineDone.end(), &rqb) != g_engineDone.end() ? rqb.response : 0;
    }
    WORD OpenConnection()
    {
        L4_RQB open;
        open.opcode = L4_OPC_OPEN;
        EXPECT_EQ(Run(open), L4_RSP_OK);
        return open.cn_id;
    }
    WORD Connect(WORD cn, WORD timeout = 100)
    {
        bool wildcard = false;
        const Bytes address = DpAddress(5);
        EXPECT_TRUE(parse_connect_address(m_address, address.data(), address.size(), 0, kAddressFormDp, &wildcard));
        L4_RQB connect;
        connect.opcode = L4_OPC_CONNECT;
        connect.cn_id = cn;
        connect.conn_timeout = timeout;
        connect.address = m_address;
        connect.max_pdu = 240;
        return Run(connect);
    }

    LONG m_raw = -1;
    bool m_engineClosed = false;
    TRAN_CHANNEL* m_channel = nullptr;
    L4_RQB m_open;
    BYTE m_handle2 = 0xFF;
    BYTE m_address[256] = {};
};

TEST_F(DpEngineTest, RequestsOutsideTheirStateOrLimitsAreRefused)
{
    const WORD cn = OpenConnection();
    BYTE buffer[256] = {};
    L4_RQB receive;
    receive.opcode = L4_OPC_RECEIVE;
    receive.cn_id = cn;
    receive.seg[0].seg_buf = buffer;
    receive.seg[0].seg_len = 240;
    EXPECT_EQ(Run(receive), L4_RSP_ERR_SEQUENCE); // opened, not connected
    EXPECT_EQ(Connect(cn, 0), L4_RSP_ERR_PARAM);  // no send time-out
    ASSERT_EQ(Connect(cn), L4_RSP_OK);
    L4_RQB other;
    other.opcode = L4_OPC_ACCEPT;
    other.cn_id = cn;
    EXPECT_EQ(Run(other), L4_RSP_ERR_PARAM);
    other.opcode = L4_OPC_SEND_EOM;
    other.cn_id = 64;
    EXPECT_EQ(Run(other), L4_RSP_ERR_RESOURCE);
    L4_RQB send;
    send.opcode = L4_OPC_SEND_EOM;
    send.cn_id = cn;
    send.seg[0].seg_buf = buffer;
    send.seg[0].seg_len = 241;
    EXPECT_EQ(Run(send), L4_RSP_ERR_PARAM);
    L4_RQB bare;
    bare.opcode = L4_OPC_RECEIVE;
    bare.cn_id = cn;
    EXPECT_EQ(Run(bare), L4_RSP_ERR_PARAM); // no buffer
    // The engine's 64 connections: this one and 63 more, then none.
    for (int i = 0; i < 63; ++i)
        OpenConnection();
    L4_RQB open;
    open.opcode = L4_OPC_OPEN;
    EXPECT_EQ(Run(open), L4_RSP_ERR_RESOURCE);
    for (WORD n = 0; n < 64; ++n)
    {
        L4_RQB close;
        close.opcode = L4_OPC_CLOSE;
        close.cn_id = n;
        EXPECT_EQ(Run(close), L4_RSP_OK) << n;
    }
}

TEST_F(DpEngineTest, ADataRecordAnswerIsHeldUntilItsReceiveIsPosted)
{
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.records[{1, 2}] = Bytes{0xAA, 0xBB};
    }
    const WORD cn = OpenConnection();
    ASSERT_EQ(Connect(cn), L4_RSP_OK);
    BYTE pdu[4] = {0x5E, 1, 2, 10};
    L4_RQB read;
    read.opcode = L4_OPC_REC_SEND_EOM;
    read.cn_id = cn;
    read.seg[0].seg_buf = pdu;
    read.seg[0].seg_len = 4;
    EXPECT_EQ(Run(read), L4_RSP_OK);
    // Its answer waits in the engine: a further read of the direction is refused meanwhile.
    L4_RQB again = read;
    EXPECT_EQ(Run(again), L4_RSP_ERR_RESOURCE);
    BYTE buffer[244] = {};
    L4_RQB receive;
    receive.opcode = L4_OPC_REC_RECEIVE;
    receive.cn_id = cn;
    receive.seg[0].seg_buf = buffer;
    receive.seg[0].seg_len = 244;
    EXPECT_EQ(Run(receive), L4_RSP_OK_EOM);
    EXPECT_EQ(receive.seg[0].seg_len, 6);
    EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{0x5E, 1, 2, 2, 0xAA, 0xBB}));
    // With the answer taken the direction is free again.
    L4_RQB third = read;
    EXPECT_EQ(Run(third), L4_RSP_OK);
}

TEST_F(DpEngineTest, ADisconnectSendsTheAbortAndEndsTheStandingAwaitWithItsReason)
{
    const WORD cn = OpenConnection();
    ASSERT_EQ(Connect(cn), L4_RSP_OK);
    L4_RQB await;
    await.opcode = L4_OPC_AWAIT_DISCONNECT;
    await.cn_id = cn;
    EXPECT_EQ(Run(await), 0); // kept
    BYTE buffer[240] = {};
    L4_RQB receive;
    receive.opcode = L4_OPC_RECEIVE;
    receive.cn_id = cn;
    receive.seg[0].seg_buf = buffer;
    receive.seg[0].seg_len = 240;
    EXPECT_EQ(Run(receive), 0); // pending
    L4_RQB disconnect;
    disconnect.opcode = L4_OPC_DISCONNECT;
    disconnect.cn_id = cn;
    disconnect.dp_refusal[0] = 0x58; // with the reason bytes of the caller
    disconnect.dp_refusal[1] = 0x01;
    disconnect.dp_refusal[2] = 0x33;
    EXPECT_EQ(Run(disconnect), L4_RSP_OK);
    EXPECT_EQ(g_station.Read(&DpStation::lastAbort), (Bytes{0x58, 0x01, 0x33, 0x00}));
    // Everything the connection held has come back: the receive with its local abort.
    EXPECT_EQ(receive.response, L4_RSP_ERR_LOC_ABORT);
    EXPECT_EQ(await.response, L4_RSP_OK);
    EXPECT_EQ(Bytes(await.dp_refusal, await.dp_refusal + 4), (Bytes{0xFF, 0x01, 0x33, 0x00}));
    // The connection is back to opened: a new connect works, the close frees it.
    EXPECT_EQ(dpv2m_connection_state(cn), 1);
    ASSERT_EQ(Connect(cn), L4_RSP_OK);
    L4_RQB close;
    close.opcode = L4_OPC_CLOSE;
    close.cn_id = cn;
    EXPECT_EQ(Run(close), L4_RSP_OK);
    EXPECT_EQ(dpv2m_connection_state(cn), 0);
}

// The engine with the clock standing still from before the drivers start: a clock switched to
// manual in the test's body can leave the engine's fast timer signalled by a real tick just
// before the switch, and the timer thread, however late a busy machine runs it, then polls once
// more without a step of the test.
class DpEngineStillClockTest : public DpEngineTest
{
protected:
    KhManualClock clock;
};

TEST_F(DpEngineStillClockTest, AChannelCloseWaitsForTheExchangeOnTheWireAndEndsItsConnection)
{
    // No tick but the test's between the connect and the close: one would poll the exchange
    // to its end before the close is asked for.
    const WORD cn = OpenConnection();
    ASSERT_EQ(Connect(cn), L4_RSP_OK);
    {
        std::lock_guard<std::mutex> guard(g_station.lock);
        g_station.quietPolls = 3;
    }
    BYTE data[2] = {1, 2};
    L4_RQB send;
    send.opcode = L4_OPC_SEND_EOM;
    send.cn_id = cn;
    send.seg[0].seg_buf = data;
    send.seg[0].seg_len = 2;
    EXPECT_EQ(Run(send), 0); // on the wire, polled
    L4_RQB await;
    await.opcode = L4_OPC_AWAIT_DISCONNECT;
    await.cn_id = cn;
    EXPECT_EQ(Run(await), 0);
    // The send's first confirmation comes back from the link layer on its own thread; once
    // it has, the exchange waits for its next poll, which only a tick of the clock sends.
    ASSERT_TRUE(WaitUntilPolled());
    KhFlushDpcs();
    // A further send while this one is on the wire is out of sequence, whatever its length.
    BYTE big[241] = {};
    L4_RQB second;
    second.opcode = L4_OPC_SEND_EOM;
    second.cn_id = cn;
    second.seg[0].seg_buf = big;
    second.seg[0].seg_len = sizeof(big);
    EXPECT_EQ(Run(second), L4_RSP_ERR_SEQUENCE);
    L4_RQB close;
    CloseEngineChannel(close);
    KhFlushDpcs();
    EXPECT_FALSE(Completed(close));
    EXPECT_FALSE(Completed(send));
    // The next confirmation of the exchange ends the connection, then the channel closes.
    EXPECT_GE(StepUntil(
                  clock, [&] { return Completed(close); }, 50),
              1);
    OsTakeCallback();
    EXPECT_EQ(send.response, L4_RSP_ERR_LOC_ABORT);
    EXPECT_EQ(await.response, L4_RSP_OK);
    EXPECT_EQ(Bytes(await.dp_refusal, await.dp_refusal + 4), (Bytes{0xFF, 0x01, 0x2E, 0x00}));
    EXPECT_EQ(close.response, L4_RSP_OK);
    EXPECT_EQ(dpv2m_connection_state(cn), 0);
    EXPECT_EQ(dpv2m_delayed_polls(), 0);
    OsReleaseCallback();
}

TEST_F(DpEngineTest, TheAdaptationGivesTheChannelItsRecordAndTimersUntilNoneIsLeft)
{
    OsTakeCallback();
    TRAN_CHANNEL* channel = nullptr;
    const BYTE* config = nullptr;
    EXPECT_EQ(dpv2m_sys_get_path_info(static_cast<BYTE>(m_channel->id | 0x80), &channel, &config), 1);
    EXPECT_EQ(channel, m_channel);
    EXPECT_EQ(Bytes(config, config + 12),
              (Bytes{0x00, 0xFF, 0x20, 0x40, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00}));
    // A stop of a timer that is not running is reported as 10, a running one as 1.
    const USHORT timer = dpv2m_sys_alloc_timer(1, 2, &dpv2m_timer_callback);
    ASSERT_NE(timer, DPV2M_NO_TIMER);
    EXPECT_EQ(dpv2m_sys_stop_timer(timer), 10);
    EXPECT_EQ(dpv2m_sys_start_timer(timer, 0xFF, 50), 1);
    EXPECT_EQ(dpv2m_sys_stop_timer(timer), 1);
    std::vector<USHORT> taken{timer};
    for (USHORT next = 0; (next = dpv2m_sys_alloc_timer(1, 2, &dpv2m_timer_callback)) != DPV2M_NO_TIMER;)
        taken.push_back(next);
    OsReleaseCallback();
    EXPECT_GT(taken.size(), 1990u); // all but the few in use, and never timer 160
    // Without a timer a connect is refused for lack of resources.
    const WORD cn = OpenConnection();
    EXPECT_EQ(Connect(cn), L4_RSP_ERR_RESOURCE);
    OsTakeCallback();
    for (USHORT id : taken)
        EXPECT_EQ(dpv2m_sys_free_timer(id), 1);
    OsReleaseCallback();
    EXPECT_EQ(Connect(cn), L4_RSP_OK);
}

} // namespace
