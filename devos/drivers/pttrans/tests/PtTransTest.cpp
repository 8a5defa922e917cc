// The point-to-point transport driver against a scripted link-layer driver: binding of the
// layer-2 driver, the SCP device controls and their result words, the checks of the request
// blocks, the connection records, the transport state machine with its repeats and polls on
// the harness's stepped clock, the await request, the library timers and the named build.
#include <testing/FakeLinkLayer.h>

#include <pttrans/PtTranFrame.h>
#include <pttrans/PtTranLib.h>

#include <kernel/ExPool.h>
#include <kernel/KeRegistry.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <regex>
#include <string>

namespace
{
using Bytes = std::vector<BYTE>;
using namespace pttrans;

constexpr ULONG kOk = 0;

std::string LogDevice(const std::string& name)
{
    return std::string(kLogDevicesPath) + "\\" + name;
}

// An SCP request block with its header and segment 1 after it.
Bytes ScpBlock(BYTE subsystem, BYTE opcode, WORD conId, const Bytes& data = {}, WORD seg1 = 0, WORD seg2 = 0)
{
    const WORD segment = std::max<WORD>(seg1, static_cast<WORD>(data.size()));
    Bytes block(kScpHeader + segment + seg2, 0);
    block[SCP_H_LEN] = kScpHeader;
    Wr16(block.data(), SCP_USER_TAG, 0x1234);
    block[SCP_SUBSYSTEM] = subsystem;
    block[SCP_OPCODE] = opcode;
    Wr16(block.data(), SCP_FILL_1, static_cast<WORD>(data.size()));
    Wr16(block.data(), SCP_SEG_1, segment);
    Wr16(block.data(), SCP_OFFSET_1, kScpHeader);
    Wr16(block.data(), SCP_SEG_2, seg2);
    Wr16(block.data(), SCP_OFFSET_2, static_cast<WORD>(kScpHeader + segment));
    Wr16(block.data(), SCP_CON_ID, conId);
    std::copy(data.begin(), data.end(), block.begin() + kScpHeader);
    return block;
}

// A connect request to a station: the 20-byte transport address with the station at byte 9.
Bytes ConnectBlock(WORD conId, BYTE station, WORD persistence = 0)
{
    Bytes address = {0, 2, 0x01, 0x00, 12, 0, 0, 0, 0, station, 0, 0, 0, 0, 0, 0, 0, 2, 0x01, 0x00};
    Bytes block = ScpBlock(SUBSYS_TRANSPORT, 1, conId, address, 20);
    Wr16(block.data(), SCP_PERSISTENCE, persistence);
    return block;
}

WORD Response(const Bytes& block)
{
    return Rd16(block.data(), SCP_RESPONSE);
}

class Transport
{
public:
    explicit Transport(FILE_OBJECT* file) : m_file(file) {}
    ULONG Open(const std::u16string& name)
    {
        Bytes input;
        for (char16_t c : name)
        {
            input.push_back(static_cast<BYTE>(c));
            input.push_back(static_cast<BYTE>(c >> 8));
        }
        BYTE output[8] = {0xFF};
        ULONG returned = 0;
        EXPECT_EQ(KhDeviceIoControl(m_file, SCP_OPEN, input.data(), static_cast<ULONG>(input.size()), output,
                                    sizeof output, &returned),
                  STATUS_SUCCESS);
        EXPECT_EQ(returned, 4u);
        return Rd32(output, 0);
    }
    // The result word of a send (0 when the block was taken).
    ULONG Send(const Bytes& block)
    {
        BYTE output[4] = {};
        ULONG returned = 0;
        Bytes input = block;
        Wr32(input.data(), 0, 0);
        m_lastStatus = KhDeviceIoControl(m_file, SCP_SEND, input.data(), static_cast<ULONG>(input.size()), output,
                                         sizeof output, &returned);
        return Rd32(output, 0);
    }
    // One receive: the block, or nothing (result word in *error when the library failed).
    std::optional<Bytes> Receive(ULONG room = 1200, ULONG* error = nullptr)
    {
        Bytes buffer(room, 0);
        ULONG returned = 0;
        m_lastStatus = KhDeviceIoControl(m_file, SCP_RECEIVE, buffer.data(), 4, buffer.data(), room, &returned);
        if (returned == 0)
            return std::nullopt;
        if (returned == 4 && (Rd32(buffer.data(), 0) & 0xFFFF0000u) == 0xAAAA0000u)
        {
            if (error != nullptr)
                *error = Rd32(buffer.data(), 0);
            return std::nullopt;
        }
        buffer.resize(returned);
        return buffer;
    }
    // Waits (real time) for the next finished block.
    std::optional<Bytes> Next(ULONG room = 1200)
    {
        std::optional<Bytes> block;
        fakel2::Eventually([&] { return (block = Receive(room)).has_value(); });
        return block;
    }
    NTSTATUS LastStatus() const { return m_lastStatus; }
    FILE_OBJECT* File() const { return m_file; }

private:
    FILE_OBJECT* m_file;
    NTSTATUS m_lastStatus = STATUS_SUCCESS;
};

std::u16string TransportLink()
{
    for (const std::u16string& link : IoGetDeviceInterfaces(kTransportClass))
    {
        std::u16string unit;
        if (NT_SUCCESS(KhQueryDeviceInterfaceValue(link, "Unit", &unit)) && unit == kUnitName)
            return link;
    }
    return {};
}

class PtTrans : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakel2::Reset();
        m_arenaBefore = LowMemoryArena::LiveBlocks();
        KhRegSetString(LogDevice("CABLE"), "Unit", u"FAKEL2");
        m_fake = KhLoadDriver(u"fakel2", &fakel2::Entry);
        ASSERT_EQ(KhAddAndStartDevice(m_fake, &m_fakePdo), STATUS_SUCCESS);
        m_driver = KhLoadDriver(u"pttrans32", &Pttrans32DriverEntry);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
    }
    void TearDown() override
    {
        // Jobs still out are answered so that the closes find the link free.
        for (int i = 0; i < 20 && (fakel2::HeldCount() != 0 || t_apb_active()); ++i)
        {
            fakel2::Confirm(0x9F);
            fakel2::Eventually([] { return fakel2::HeldCount() != 0 || !t_apb_active(); }, 500);
        }
        for (FILE_OBJECT* file : m_files)
            KhCloseFile(file);
        while (fakel2::Confirm(0x9F, {}, L2_RETURNED))
        {
        }
        if (m_pdo != nullptr)
            KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        for (DEVICE_OBJECT* pdo : m_extraPdos)
            KhRemoveDevice(pdo);
        if (m_fakePdo != nullptr)
            KhRemoveDevice(m_fakePdo);
        KhUnloadDriver(m_fake);
        fakel2::Reset();
        EXPECT_EQ(LowMemoryArena::LiveBlocks(), m_arenaBefore);
    }
    Transport NewUser()
    {
        FILE_OBJECT* file = nullptr;
        EXPECT_EQ(KhOpenDeviceInterface(TransportLink(), UserMode, &file), STATUS_SUCCESS);
        m_files.push_back(file);
        return Transport(file);
    }
    void CloseUser(Transport& user)
    {
        KhCloseFile(user.File());
        std::erase(m_files, user.File());
    }
    // An open transport with one connection connected to a station (its con_id).
    WORD Connected(Transport& user, BYTE station)
    {
        EXPECT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 0, 0)), kOk);
        auto opened = user.Next();
        EXPECT_TRUE(opened);
        const WORD conId = opened ? Rd16(opened->data(), SCP_CON_ID) : 0;
        EXPECT_EQ(user.Send(ConnectBlock(conId, station)), kOk);
        EXPECT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
        fakel2::Confirm(0x00);
        auto connected = user.Next();
        EXPECT_TRUE(connected);
        if (connected)
        {
            EXPECT_EQ(Response(*connected), 1);
        }
        return conId;
    }

    zeltest::ScopedRegistry m_registry;
    DRIVER_OBJECT* m_fake = nullptr;
    DEVICE_OBJECT* m_fakePdo = nullptr;
    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    std::vector<FILE_OBJECT*> m_files;
    std::vector<DEVICE_OBJECT*> m_extraPdos;
    size_t m_arenaBefore = 0;
};

TEST_F(PtTrans, FirstOpenStartsTheLinkOnceAndOneHandleIsServedAtATime)
{
    Transport first = NewUser();
    EXPECT_EQ(first.Open(u"CABLE"), 0u);
    EXPECT_EQ(fakel2::Fake().fdlRequests, 1); // the start reads the bus parameters
    Transport second = NewUser();
    EXPECT_EQ(second.Open(u"CABLE"), SCP_ERR_RESOURCE);
    // The refused open gave its use of the layer-2 entry back.
    EXPECT_EQ(TranDev(0)->open_count, 1);
    // A send of the refused user is no transport request.
    EXPECT_EQ(second.Send(ScpBlock(SUBSYS_TRANSPORT, 0, 0)), 0u);
    EXPECT_EQ(second.LastStatus(), STATUS_INVALID_PARAMETER);
    CloseUser(first);
    EXPECT_EQ(fakel2::Fake().closes, 1);
    EXPECT_EQ(TranDev(0)->l2_file, nullptr);
    EXPECT_EQ(second.Open(u"CABLE"), 0u);
    EXPECT_EQ(fakel2::Fake().fdlRequests, 1); // started already

    // One layer-2 driver at a time: another one binds only once the first is released.
    fakel2::Fake().nextUnit = u"other";
    DEVICE_OBJECT* otherPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(m_fake, &otherPdo), STATUS_SUCCESS);
    m_extraPdos.push_back(otherPdo);
    KhRegSetString(LogDevice("OTHER"), "Unit", u"OTHER");
    Transport third = NewUser();
    EXPECT_EQ(third.Open(u"OTHER"), SCP_ERR_NO_L2);
    CloseUser(second);
    EXPECT_EQ(third.Open(u"OTHER"), 0u);
    EXPECT_EQ(std::u16string(TranDev(0)->l2_name), u"other");
}

TEST_F(PtTrans, OpenReportsBindingAndSettingErrorsInTheResultWord)
{
    KhRegSetString(LogDevice("NOUNIT"), "Other", u"x");
    KhRegSetString(LogDevice("BYDRIVER"), "L2DRIVER", u"fakel2");
    KhRegSetString(LogDevice("ELSEWHERE"), "Unit", u"nosuch");
    const struct
    {
        const char* device;
        const char* minSap;
        const char* maxSap;
        ULONG result;
    } cases[] = {
        {"NOUNIT", nullptr, nullptr, SCP_ERR_NO_L2},
        {"ELSEWHERE", nullptr, nullptr, SCP_ERR_NO_L2},
        {"BYDRIVER", nullptr, nullptr, 0},
        {"CABLE", "0", nullptr, SCP_ERR_SAP_RANGE},
        {"CABLE", "64", "64", SCP_ERR_SAP_RANGE},
        {"CABLE", "30", "20", SCP_ERR_SAP_RANGE},
        {"CABLE", "1x", "63", SCP_ERR_SAP_RANGE}, // "1x" reads as 82
        {"CABLE", "", "63", 0},                   // an empty value is missing: the lowest SAP 20
        {"CABLE", "1", "63", 0},
    };
    for (const auto& c : cases)
    {
        if (c.minSap != nullptr)
            KhRegSetString(LogDevice(c.device), "l4_min_sap",
                           std::u16string(c.minSap, c.minSap + std::strlen(c.minSap)));
        if (c.maxSap != nullptr)
            KhRegSetString(LogDevice(c.device), "l4_max_sap",
                           std::u16string(c.maxSap, c.maxSap + std::strlen(c.maxSap)));
        Transport user = NewUser();
        const std::string name = c.device;
        EXPECT_EQ(user.Open(std::u16string(name.begin(), name.end())), c.result)
            << c.device << " " << (c.minSap ? c.minSap : "");
        CloseUser(user);
        EXPECT_EQ(TranDev(0)->open_count, 0) << c.device;
    }
}

TEST_F(PtTrans, AStartTheLinkLayerKeepsFailsTheOpen)
{
    fakel2::Fake().keepStart = true;
    Transport user = NewUser();
    EXPECT_EQ(user.Open(u"CABLE"), SCP_ERR_DEVICE);
    EXPECT_EQ(dev_state(), 5);
    // The kept block comes back later; the next open starts again.
    ASSERT_TRUE(fakel2::Confirm(0, {}, 0));
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 0; }));
    fakel2::Fake().keepStart = false;
    EXPECT_TRUE(fakel2::Eventually([&] { return user.Open(u"CABLE") == 0; }));
    EXPECT_EQ(dev_state(), 3);
}

TEST_F(PtTrans, LayerTwoNamesMatchInterfaceUnitsByLeadingPartWithoutCase)
{
    const struct
    {
        const char16_t* logicalUnit;
        const char16_t* interfaceUnit;
        bool binds;
    } cases[] = {
        {u"PTPLAIN32.1", u"ptplain32", true}, {u"ABC.7", u"ABC1", true}, {u"ABC.7", u"abc", true},
        {u"ABC.7", u"abc12", false},          {u"anything", u"", true},  {u"ABC", u"abd", false},
    };
    KhRemoveDevice(m_fakePdo);
    m_fakePdo = nullptr;
    for (const auto& c : cases)
    {
        fakel2::Fake().nextUnit = c.interfaceUnit;
        DEVICE_OBJECT* pdo = nullptr;
        ASSERT_EQ(KhAddAndStartDevice(m_fake, &pdo), STATUS_SUCCESS);
        KhRegSetString(LogDevice("NAMED"), "Unit", c.logicalUnit);
        Transport user = NewUser();
        const ULONG result = user.Open(u"NAMED");
        EXPECT_EQ(result == 0, c.binds) << std::string(c.logicalUnit, c.logicalUnit + 5);
        if (!c.binds)
        {
            EXPECT_EQ(result, SCP_ERR_NO_L2);
        }
        CloseUser(user);
        KhRemoveDevice(pdo);
    }
}

TEST_F(PtTrans, SendChecksTheBlockAndRefusesWhatDoesNotFit)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    EXPECT_EQ(user.Send(ScpBlock(0x41, 0, 0)), SCP_ERR_SUBSYSTEM);
    EXPECT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, 1, {}, 1024, 1)), SCP_ERR_RESOURCE);
    Bytes shortBlock = ScpBlock(SUBSYS_TRANSPORT, 6, 1, Bytes(40, 1));
    shortBlock.resize(100); // says 40 bytes of data, carries 20
    EXPECT_EQ(user.Send(shortBlock), SCP_ERR_RESOURCE);
    // Accepted: the largest block, answered with response 6 (connection not in use).
    EXPECT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, 1, {}, 1024, 0)), kOk);
    auto answered = user.Next(1200);
    ASSERT_TRUE(answered);
    EXPECT_EQ(Response(*answered), 6);
    // Eight requests may wait unfetched; a ninth is refused.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 3, 3)), kOk) << i;
    EXPECT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 3, 3)), SCP_ERR_RESOURCE);
    for (int i = 0; i < 8; ++i)
    {
        auto block = user.Receive();
        ASSERT_TRUE(block) << i;
        EXPECT_EQ(Response(*block), 6);
    }
    ULONG error = 0;
    EXPECT_FALSE(user.Receive(1200, &error));
    EXPECT_EQ(error, SCP_ERR_NOMESS);
}

TEST_F(PtTrans, ConnectionIdsComeFromTwoRecordsAndAnUnconnectedCloseFreesOne)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    for (WORD expected : {1, 2})
    {
        ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 0, 0)), kOk);
        auto opened = user.Next();
        ASSERT_TRUE(opened);
        EXPECT_EQ(Response(*opened), 1);
        EXPECT_EQ(Rd16(opened->data(), SCP_CON_ID), expected);
        EXPECT_EQ(Rd16(opened->data(), SCP_USER_TAG), 0x1234);
    }
    EXPECT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 0, 0)), SCP_ERR_RESOURCE);
    EXPECT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 12, 2)), kOk);
    auto closed = user.Next();
    ASSERT_TRUE(closed);
    EXPECT_EQ(Response(*closed), 1);
    EXPECT_EQ(t_connection_state(1), 0);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 0, 0)), kOk);
    auto again = user.Next();
    ASSERT_TRUE(again);
    EXPECT_EQ(Rd16(again->data(), SCP_CON_ID), 2);
    EXPECT_TRUE(fakel2::Jobs().empty()); // none of this reached the link
}

TEST_F(PtTrans, ConnectProbesTheStationAndAnEighteenByteAddressComesBackAsGiven)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 0, 0)), kOk);
    ASSERT_TRUE(user.Next());
    const Bytes shortAddress = {0, 1, 0x07, 12, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 0x09};
    Bytes block = ScpBlock(SUBSYS_TRANSPORT, 1, 1, shortAddress, 18);
    ASSERT_EQ(user.Send(block), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    const fakel2::Job job = fakel2::Jobs().back();
    EXPECT_EQ(job.reqFc, 9); // an FDL status request
    EXPECT_EQ(job.station, 5);
    fakel2::Confirm(0x00);
    auto connected = user.Next();
    ASSERT_TRUE(connected);
    EXPECT_EQ(Response(*connected), 1);
    EXPECT_EQ(Rd16(connected->data(), SCP_FILL_1), 18);
    EXPECT_EQ(Bytes(connected->begin() + kScpHeader, connected->begin() + kScpHeader + 18), shortAddress);
    EXPECT_EQ(t_connection_state(0), 2);
}

TEST_F(PtTrans, ConnectWithoutAnswerLeavesTheConnectionOpened)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 0, 0)), kOk);
    ASSERT_TRUE(user.Next());
    ASSERT_EQ(user.Send(ConnectBlock(1, 4)), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    fakel2::Confirm(0x9F);
    auto answer = user.Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(Response(*answer), 16);
    EXPECT_EQ(t_connection_state(0), 1);
    // Not connected: a send is answered with 2 and nothing goes to the link.
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, 1, {1, 2})), kOk);
    auto refused = user.Next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(Response(*refused), 2);
    EXPECT_EQ(fakel2::Jobs().size(), 1u);
}

TEST_F(PtTrans, SendResponsesFollowTheFrameStatusAndLengthChecks)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    const WORD conId = Connected(user, 2);
    // Bad lengths never reach the link and leave it free for the next job.
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, conId, Bytes(241, 7))), kOk);
    auto tooLong = user.Next();
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(Response(*tooLong), 10);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, conId, {}, 4)), kOk);
    auto empty = user.Next();
    ASSERT_TRUE(empty);
    EXPECT_EQ(Response(*empty), 8);
    EXPECT_FALSE(t_apb_active());
    const struct
    {
        std::vector<BYTE> statuses; // confirmations of the frames in turn
        WORD response;
        size_t frames;
    } cases[] = {
        {{0x80}, 1, 1},       {{0x09}, 1, 1},
        {{0x02, 0x80}, 1, 2}, {{0x02, 0x02, 0x02, 0x02, 0x02}, 16, 5}, // the first frame and four repeats
        {{0xAF}, 16, 1},      {{0x08}, 30, 1},
        {{0x43}, 34, 1},
    };
    for (const auto& c : cases)
    {
        const size_t before = fakel2::Jobs().size();
        ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, conId, {0x11, 0x22})), kOk);
        for (BYTE status : c.statuses)
        {
            ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
            fakel2::Confirm(status);
        }
        auto answer = user.Next();
        ASSERT_TRUE(answer);
        EXPECT_EQ(Response(*answer), c.response) << int(c.statuses[0]);
        EXPECT_EQ(fakel2::Jobs().size() - before, c.frames) << int(c.statuses[0]);
        EXPECT_EQ(fakel2::Jobs().back().data, (Bytes{0x11, 0x22}));
        EXPECT_EQ(fakel2::Jobs().back().reqFc, 12);
    }
}

TEST_F(PtTrans, ASecondSendOnTheConnectionWhileOneIsOutIsADuplicate)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    const WORD conId = Connected(user, 2);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, conId, {1})), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, conId, {2})), kOk);
    auto duplicate = user.Next();
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(Response(*duplicate), 20);
    fakel2::Confirm(0x80);
    auto first = user.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(Response(*first), 1);
}

// A link layer that never gives a frame job back must not hold the other connection's send
// for ever: its wait for the link ends in a status (127, not handed over), and the link
// serves it again once the job comes back.
TEST_F(PtTrans, ASendWaitingForALinkThatNeverComesBackEndsInAStatus)
{
    KhManualClock clock;
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    const WORD first = Connected(user, 2);
    const WORD second = Connected(user, 3);
    ASSERT_NE(first, second);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, first, {1})), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    // The send waits in the caller's thread: the clock runs on in another, 10 ms at a time
    // (20 s at most), until the send has been answered.
    std::atomic<bool> answered{false};
    std::atomic<int> advanced{0};
    std::thread ticks(
        [&]
        {
            while (!answered && advanced < 20000)
            {
                clock.Advance(10);
                advanced += 10;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    const ULONG sent = user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, second, {2}));
    std::optional<Bytes> waited = user.Next();
    answered = true;
    ticks.join();
    ASSERT_EQ(sent, kOk);
    ASSERT_TRUE(waited) << "the send still waits after " << advanced << " ms";
    EXPECT_EQ(Response(*waited), 127);
    EXPECT_GE(advanced, 5000); // it waited for the link first
    EXPECT_EQ(fakel2::HeldCount(), 1u);

    // The held job comes back; the link serves the other connection again.
    fakel2::Confirm(0x80);
    auto done = user.Next();
    ASSERT_TRUE(done);
    EXPECT_EQ(Response(*done), 1);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, second, {3})), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    fakel2::Confirm(0x80);
    auto again = user.Next();
    ASSERT_TRUE(again);
    EXPECT_EQ(Response(*again), 1);
}

TEST_F(PtTrans, AReceivePollsEveryTwoTicksUntilDataAndACloseEndsIt)
{
    KhManualClock clock;
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    const WORD conId = Connected(user, 2);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 7, conId, {}, 200)), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    EXPECT_EQ(fakel2::Jobs().back().usr, 0x8000); // a poll of connection 0
    EXPECT_TRUE(fakel2::Jobs().back().data.empty());
    fakel2::Confirm(0x80); // no data yet
    ASSERT_TRUE(fakel2::Eventually([] { return !t_apb_active(); }));
    const size_t polls = fakel2::Jobs().size();
    const WORD started = st_ticks_now();
    // Ticks, one at a time, until the poll goes out again: two ticks after the answer.
    for (int i = 0; i < 10 && fakel2::Jobs().size() == polls; ++i)
    {
        const WORD before = st_ticks_now();
        do
            clock.Advance(10);
        while (!fakel2::Eventually([&] { return st_ticks_now() != before; }, 100));
        fakel2::Eventually([&] { return fakel2::Jobs().size() != polls; }, 100);
    }
    ASSERT_EQ(fakel2::Jobs().size(), polls + 1);
    EXPECT_EQ(static_cast<WORD>(st_ticks_now() - started), 2);
    const Bytes answer(17, 0x5A);
    fakel2::Confirm(0x08, answer);
    auto received = user.Next();
    ASSERT_TRUE(received);
    EXPECT_EQ(Response(*received), 3);
    EXPECT_EQ(Rd16(received->data(), SCP_FILL_1), 17);
    EXPECT_EQ(Bytes(received->begin() + kScpHeader, received->end()), answer);

    // A receive that gets no data polls until the close ends it with response 7.
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 7, conId, {}, 200)), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    fakel2::Confirm(0x00);
    ASSERT_TRUE(fakel2::Eventually([] { return !t_apb_active(); }));
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 12, conId)), kOk);
    auto ended = user.Next();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->at(SCP_OPCODE), 7);
    EXPECT_EQ(Response(*ended), 7);
    EXPECT_EQ(Rd16(ended->data(), SCP_FILL_1), 1);
    auto closed = user.Next();
    ASSERT_TRUE(closed);
    EXPECT_EQ(Response(*closed), 7);
    EXPECT_EQ(t_connection_state(0), 0);
}

// Every trace line of the NT layer from the driver's load to its unload, all levels on.
class TraceCapture
{
public:
    TraceCapture() : m_level(trc_level())
    {
        trc_set_level(TRC_NT_LAYER | 0xFF);
        m_previous = ZelSetDebugOutputHook(
            [this](const char* text)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_text += text;
            });
    }
    ~TraceCapture()
    {
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    // A line "<tag>/<function>:<text>" of this function that begins with the text.
    bool Has(const std::string& function, const std::string& text)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text.find("/" + function + ":" + text) != std::string::npos;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }

private:
    ULONG m_level;
    ZelDebugOutputHook m_previous;
    std::mutex m_lock;
    std::string m_text;
};

// The traced fixture: the capture lives from before the driver is loaded until after its unload.
class PtTransTraced : public PtTrans
{
protected:
    PtTransTraced()
    {
        // The driver reads its trace level from its parameters when it is loaded.
        KhRegSetString("\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\pttrans32\\TrcParams", "Level",
                       u"0x400000FF");
    }
    void TearDown() override
    {
        PtTrans::TearDown();
        const struct
        {
            const char* function;
            const char* text;
        } stops[] = {
            {"KillWorkerThreads()", "Awaiting T_TimeCop ..."},
            {"KillWorkerThreads()", "Awaiting T_Completion ..."},
            {"KillWorkerThreads()", "Wait satisfied with Status=0x00000000"},
        };
        for (const auto& line : stops)
            EXPECT_TRUE(m_trace.Has(line.function, line.text)) << line.text;
    }
    // Ticks the stepped clock until the held poll goes out again.
    void TickUntilThePollIsOutAgain(KhManualClock& clock)
    {
        const size_t polls = fakel2::Jobs().size();
        for (int i = 0; i < 10 && fakel2::Jobs().size() == polls; ++i)
        {
            const WORD before = st_ticks_now();
            do
                clock.Advance(10);
            while (!fakel2::Eventually([&] { return st_ticks_now() != before; }, 100));
            fakel2::Eventually([&] { return fakel2::Jobs().size() != polls; }, 100);
        }
        ASSERT_EQ(fakel2::Jobs().size(), polls + 1);
    }
    TraceCapture m_trace;
};

// The paths of a receive poll, of the completions and of the ready signal each leave their line.
TEST_F(PtTransTraced, PollsCompletionsAndSignalsWriteTheirLines)
{
    KhManualClock clock;
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    const WORD conId = Connected(user, 2);
    // A send that the station refuses ends in a response that is traced.
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 6, conId, {0x11})), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    fakel2::Confirm(0x08);
    auto refused = user.Next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(Response(*refused), 30);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 7, conId, {}, 200)), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    fakel2::Confirm(0x80); // no data yet: the poll timer starts
    ASSERT_TRUE(fakel2::Eventually([] { return !t_apb_active(); }));
    TickUntilThePollIsOutAgain(clock);
    fakel2::Confirm(0x00); // the station has nothing: polled again
    ASSERT_TRUE(fakel2::Eventually([] { return !t_apb_active(); }));
    TickUntilThePollIsOutAgain(clock);
    fakel2::Confirm(0x9F); // no answer from the station: the receive ends
    auto ended = user.Next();
    ASSERT_TRUE(ended);
    EXPECT_EQ(Response(*ended), 16);
    // A link-layer request the library does not serve comes back as it was sent.
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_FDL, 1, 0)), kOk);
    auto unserved = user.Next();
    ASSERT_TRUE(unserved);
    EXPECT_EQ(Response(*unserved), 2);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 3, 1)), kOk); // a ready signal nobody awaits
    // The awaits take the signals counted so far; the next one pends.
    ULONG returned = 0;
    KhOverlapped pending;
    NTSTATUS awaited = STATUS_SUCCESS;
    for (int i = 0; i < 20 && awaited == STATUS_SUCCESS; ++i)
        awaited = KhDeviceIoControl(user.File(), SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned, &pending);
    ASSERT_EQ(awaited, STATUS_PENDING);
    CloseUser(user); // the cleanup cancels the await that still pends
    LARGE_INTEGER wait;
    wait.QuadPart = RelativeMilliseconds(3000);
    EXPECT_EQ(KhWaitOverlapped(&pending, &wait, &returned), STATUS_CANCELLED);

    const struct
    {
        const char* function;
        const char* text;
    } lines[] = {
        {"T_TimeCop()", "IRQL="},
        {"T_Completion()", "IRQL="},
        {"read_reg()", "g_RegPath=\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogDevices\\CABLE"},
        {"read_reg()", "ActRegPath=\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogDevices\\CABLE"},
        {"CallL2VxDOpen()", "---START: profile="},
        {"CallL2VxDOpen()", "SyncCallL2..."},
        {"CallL2VxDOpen()", "...returned 0x00000000"},
        {"SyncCallL2()", "Building IRP (L2=fakel2/IOCTL=0x88012080/pIO=0x"},
        {"ASyncCallL2()", "Building IRP (L2=fakel2/IOCTL=0x88012098/pIO=0x"},
        {"QnL4Completion()", "---END: return=0x00000000"},
        {"QnL4Completion()", "---COMPLETION--- (IRP=0x"},
        {"CompletionHelper()", "MxCallback > > > > >"},
        {"CompletionHelper()", "> > > > > MxCallback(0x00000000)"},
        {"CompletionHelper()", "MxCallback < < < < <"},
        {"CompletionHelper()", "< < < < < MxCallback"},
        {"t_confirmation", "response=0x001E"},
        {"poll_confirmation", "START_TIM(poll1) "},
        {"t_timeout", "sys_timer_id == cn->timer_id"},
        {"poll_confirmation", "RESP_REMOTE = 0x00"},
        {"poll_confirmation", "START_TIM(poll2) "},
        {"poll_confirmation", "LOC_TIMEOUT resp_status=0x9F"},
        {"SCP_receive", "copy_len=80, buf_len="},
        {"signal_l4_ready()", "counter new value: 1"},
        {"QnL4Create()", "Alloc Pool for User-specific Info..."},
        {"QnL4ScpOpen()", "IRP/Stack=0x"},
        {"QnL4ScpOpen()", ">>>>>>>>>>MxGlobal(0x00000000)"},
        {"QnL4ScpOpen()", "<<<<<<<<<<MxGlobal"},
        {"QnL4AwaitVarneMessage()", "> > > > > MxCallback(0x00000000)"},
        {"QnL4AwaitVarneMessage()", "PACKETS TO REPORT: 1"},
        {"QnL4AwaitVarneMessage()", "PACKETS TO REPORT: 0"},
        {"QnL4Cleanup()", "IRP(0x"},
        {"QnL4Cleanup()", "SET CANCEL!"},
        {"QnL4Close()", "get all outstanding SCP-RBs..."},
        {"QnL4Close()", "SCP_close() successful. Close L2-Driver..."},
    };
    for (const auto& line : lines)
        EXPECT_TRUE(fakel2::Eventually([&] { return m_trace.Has(line.function, line.text); }))
            << line.function << " " << line.text << "\n"
            << m_trace.Text();
    // The returned copy is named with its lengths.
    const std::string text = m_trace.Text();
    // Each send names the copy it made of the block: a line of its address alone.
    EXPECT_TRUE(std::regex_search(text, std::regex("/SCP_send:[0-9A-F]+\\n"))) << text;
    const size_t copy = text.find("/SCP_receive:copy_len=");
    ASSERT_NE(copy, std::string::npos);
    EXPECT_NE(text.substr(copy, text.find('\n', copy) - copy).find(", scp="), std::string::npos);
}

TEST_F(PtTrans, AShortReceiveBufferDropsTheBlockAndReportsItsSize)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 4, 1, Bytes(40, 3))), kOk);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 4, 1)), kOk);
    ULONG error = 0;
    std::optional<Bytes> block;
    ASSERT_TRUE(fakel2::Eventually(
        [&]
        {
            block = user.Receive(100, &error);
            return error != 0;
        }));
    EXPECT_EQ(error, SCP_ERR_BUFFER);
    auto next = user.Receive(100);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->size(), kScpHeader);
    EXPECT_EQ(Response(*next), 2);
}

TEST_F(PtTrans, ReadySignalsAreCountedForLaterAwaitsAndOneAwaitPendsAtATime)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 3, 1)), kOk);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 3, 1)), kOk);
    ULONG returned = 0;
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned), STATUS_SUCCESS);
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned), STATUS_SUCCESS);
    KhOverlapped third;
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned, &third),
              STATUS_PENDING);
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned),
              STATUS_UNSUCCESSFUL);
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 3, 1)), kOk);
    LARGE_INTEGER wait;
    wait.QuadPart = RelativeMilliseconds(3000);
    EXPECT_EQ(KhWaitOverlapped(&third, &wait, &returned), STATUS_SUCCESS);
    // A pending await goes with the cleanup of its file.
    KhOverlapped fourth;
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned, &fourth),
              STATUS_PENDING);
    CloseUser(user);
    EXPECT_EQ(KhWaitOverlapped(&fourth, &wait, &returned), STATUS_CANCELLED);
}

TEST_F(PtTrans, UnservedControlsAndRequestsWithoutAnOpenAreRefused)
{
    Transport user = NewUser();
    ULONG returned = 0;
    BYTE buffer[8] = {};
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_OPEN_ASYNC, buffer, 8, buffer, 8, &returned), STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_RECEIVE, buffer, 4, buffer, 8, &returned), STATUS_INVALID_PARAMETER);
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    buffer[2] = 1; // the word at offset 2 must be 0
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_RECEIVE, buffer, 4, buffer, 8, &returned), STATUS_INVALID_PARAMETER);
    buffer[2] = 0;
    EXPECT_EQ(KhDeviceIoControl(user.File(), SCP_RECEIVE, buffer, 4, buffer, 8, &returned), STATUS_SUCCESS);
    EXPECT_EQ(returned, 4u); // nothing sent: the error number
    EXPECT_EQ(Rd32(buffer, 0), SCP_ERR_NOMESS);
}

// A request of a major function to the top of a device's stack.
NTSTATUS Request(DEVICE_OBJECT* pdo, UCHAR major, UCHAR minor)
{
    DEVICE_OBJECT* top = IoGetAttachedDevice(pdo);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = major;
    next->MinorFunction = minor;
    if (IoCallDriver(top, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return status.Status;
}

TEST_F(PtTrans, PlugAndPlayAndPowerFollowTheDevicesState)
{
    std::mutex lock;
    std::string lines;
    const ULONG traceLevel = trc_level();
    trc_set_level(TRC_NT_LAYER | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
            lines += '\n';
        });
    const LDI* ldi = GlobalLdi();
    ASSERT_NE(ldi, nullptr);
    EXPECT_EQ(ldi->pnp_state, 1u);
    EXPECT_EQ(Request(m_pdo, IRP_MJ_PNP, IRP_MN_START_DEVICE), STATUS_SUCCESS); // already started
    EXPECT_EQ(Request(m_pdo, IRP_MJ_PNP, 0x05), STATUS_SUCCESS);                // query stop
    EXPECT_EQ(ldi->pnp_state, 2u);
    EXPECT_EQ(Request(m_pdo, IRP_MJ_PNP, 0x06), STATUS_SUCCESS); // cancel stop
    EXPECT_EQ(ldi->pnp_state, 1u);
    {
        // A device-relations query is traced by the relation it asks for.
        DEVICE_OBJECT* top = IoGetAttachedDevice(m_pdo);
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp = IoBuildDeviceIoControlRequest(0, top, nullptr, 0, nullptr, 0, FALSE, &done, &status);
        IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_PNP;
        next->MinorFunction = IRP_MN_QUERY_DEVICE_RELATIONS;
        next->Parameters.QueryDeviceRelations.Type = TargetDeviceRelation;
        if (IoCallDriver(top, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    }
    EXPECT_EQ(Request(m_pdo, IRP_MJ_PNP, IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(ldi->pnp_state, 0u);
    // A system set-power before the device is started again is refused and leaves the
    // plug-and-play semaphore free for the next start.
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_DELETE_PENDING);
    EXPECT_EQ(Request(m_pdo, IRP_MJ_PNP, IRP_MN_START_DEVICE), STATUS_SUCCESS);
    EXPECT_EQ(ldi->pnp_state, 1u);
    // Sleep and resume: the device follows the system, D3 while it sleeps and D0 when it
    // works again; each system request gives the plug-and-play semaphore back.
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_QUERY_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(ldi->sys_power, PowerSystemSleeping3);
    EXPECT_EQ(ldi->dev_power, PowerDeviceD3);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(ldi->sys_power, 1u);
    EXPECT_EQ(ldi->dev_power, PowerDeviceD0);
    // A device request that cannot be made ends the system request with that status.
    KhFailNextPowerRequests(1);
    EXPECT_NE(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(KhSendPowerRequest(m_pdo, IRP_MN_SET_POWER, SystemPowerState, PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(ldi->dev_power, PowerDeviceD0);
    EXPECT_EQ(ldi->io_count, 2); // the base reference and the started one
    ZelSetDebugOutputHook(previous);
    trc_set_level(traceLevel);
    for (const char* expected :
         {"IRP_MN_QUERY_POWER ends with 0", "SystemState: CurrentState 0x01, NewState 0x04", "start PoRequestPowerIrp",
          "DeviceState: CurrentState 0x01, NewState 0x04", "Irp: IoStatus 0x00000000",
          "New Power State: 04, Status 0x00000000", "IRP_MN_SET_POWER ends with 103", "---END--- return(0x",
          "QUERY_DEVICE_RELATION: TargetDeviceRelation"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
}

TEST_F(PtTrans, RemovalClosesTheHandleAUserStillHolds)
{
    Transport user = NewUser();
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    const WORD conId = Connected(user, 2);
    // A receive is polling: its end at the close is waited for as well.
    ASSERT_EQ(user.Send(ScpBlock(SUBSYS_TRANSPORT, 7, conId, {}, 100)), kOk);
    ASSERT_TRUE(fakel2::Eventually([] { return fakel2::HeldCount() == 1; }));
    fakel2::Confirm(0x80);
    ASSERT_TRUE(fakel2::Eventually([] { return !t_apb_active(); }));
    // The device goes while the user's file is open: its handle and connection are closed
    // in the library and the layer-2 driver is released.
    ASSERT_EQ(KhRemoveDevice(m_pdo), STATUS_SUCCESS);
    m_pdo = nullptr;
    EXPECT_EQ(open_handles(), 0);
    EXPECT_EQ(fakel2::Fake().closes, 1);
    // The file outlived its device here (the system would not let that happen): it goes
    // without a close request.
    FILE_OBJECT* file = user.File();
    std::erase(m_files, file);
    auto* info = static_cast<UserInfo*>(file->FsContext);
    info->~UserInfo();
    ExFreePool(info);
    delete file;
}

TEST(PtTransTimers, FourTimersRunInExpiryOrderAndSurviveTheCounterWrap)
{
    ASSERT_EQ(sulvic_init(), 0);
    EXPECT_EQ(ST_START_TIMER(8, 0), 0);
    EXPECT_EQ(ST_START_TIMER(2, 1), 1);
    EXPECT_EQ(ST_START_TIMER(4, 1), 2);
    EXPECT_EQ(ST_START_TIMER(4, 0), 3);
    EXPECT_EQ(ST_START_TIMER(1, 0), -1);
    EXPECT_EQ(ST_STOP_TIMER(2, 0), -1); // another value
    EXPECT_EQ(ST_STOP_TIMER(7, 1), -1);
    EXPECT_EQ(ST_STOP_TIMER(2, 1), 2);
    EXPECT_EQ(ST_START_TIMER(2, 0), 2); // the freed record serves again
    st_timer_tick(10);
    EXPECT_EQ(ST_STOP_TIMER(0, 0), -1); // expired (8 + 2 ticks)
    // Near the wrap of the tick counter a running timer keeps its delay.
    st_timer_tick(0x8000 - 11);
    const SHORT id = ST_START_TIMER(8, 1); // due in 10 ticks
    st_timer_tick(9);
    EXPECT_EQ(ST_STOP_TIMER(id, 1), id);
    const SHORT again = ST_START_TIMER(8, 1);
    st_timer_tick(10);
    EXPECT_EQ(ST_STOP_TIMER(again, 1), -1);
    // Ticks missed while the library was busy are made up by one tick at its next pass.
    for (int i = 0; i < 5; ++i)
        count_missed_tick();
    const WORD before = st_ticks_now();
    mpss_treiber(nullptr, 0, 0);
    EXPECT_EQ(st_ticks_now(), static_cast<WORD>(before + 1));
    EXPECT_EQ(missed_ticks(), 0);
    sulvic_exit();
}

// The named-device build: its own device and link, the layer-2 device by name.
// A worker thread that cannot be made fails the device's addition with its trace; the
// thread that did start is stopped again, and a later addition starts both.
TEST(PtTransThreads, AWorkerThreadThatCannotBeMadeFailsTheDevice)
{
    zeltest::ScopedRegistry registry;
    KhRegSetString("\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\pttrans32\\TrcParams", "Level",
                   u"0x400000FF");
    const struct
    {
        int skip; // thread creations that succeed first
        const char* line;
    } cases[] = {
        {0, "InitializeWorkerThreads():COULD NOT CREATE TIMER THREAD!"},
        {1, "InitializeWorkerThreads():COULD NOT CREATE COMPLETION THREAD!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        TraceCapture trace;
        DRIVER_OBJECT* driver = KhLoadDriver(u"pttrans32", &Pttrans32DriverEntry);
        DEVICE_OBJECT* pdo = nullptr;
        KhFailSystemThreads(c.skip, 1);
        EXPECT_NE(KhAddAndStartDevice(driver, &pdo), STATUS_SUCCESS);
        KhFailSystemThreads(0, 0);
        const std::string text = trace.Text();
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        // The timer thread that did start is stopped.
        EXPECT_EQ(text.find("KillWorkerThreads():Awaiting T_TimeCop ...") != std::string::npos, c.skip == 1);
        if (pdo != nullptr)
            KhRemoveDevice(pdo);
        pdo = nullptr;
        ASSERT_EQ(KhAddAndStartDevice(driver, &pdo), STATUS_SUCCESS);
        KhRemoveDevice(pdo);
        KhUnloadDriver(driver);
    }
}

TEST(PtTransNamed, TheEntryMakesTheNamedDeviceAndBindsTheLayerTwoDeviceByName)
{
    zeltest::ScopedRegistry registry;
    fakel2::Reset();
    fakel2::Fake().nextName = u"\\Device\\ptplain0";
    DRIVER_OBJECT* fake = KhLoadDriver(u"fakel2", &fakel2::Entry);
    DEVICE_OBJECT* fakePdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(fake, &fakePdo), STATUS_SUCCESS);
    KhRegSetString(LogDevice("DOTTED"), "Unit", u"PTPLAIN.1");
    KhRegSetString(LogDevice("PLAIN"), "Unit", u"ptplain");
    KhRegSetString(LogDevice("OTHER"), "Unit", u"ptplain2");

    KhFailNextSymbolicLinks(1);
    DRIVER_OBJECT* failed = KhLoadDriver(u"pttrans", &PttransDriverEntry);
    EXPECT_EQ(KhFindNamedDevice(kDeviceName), nullptr); // the link failed: no device stays
    KhUnloadDriver(failed);

    // The named build's lines: its registry path at the start, and the full stops its own
    // lines end with.
    KhRegSetString("\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\pttrans\\TrcParams", "Level",
                   u"0x400000FF");
    TraceCapture trace;
    DRIVER_OBJECT* driver = KhLoadDriver(u"pttrans", &PttransDriverEntry);
    ASSERT_NE(KhFindNamedDevice(kLinkName), nullptr);
    EXPECT_EQ(driver->MajorFunction[IRP_MJ_PNP], nullptr);
    EXPECT_EQ(driver->DriverExtension->AddDevice, nullptr);
    for (const auto& [device, result] : {std::pair{u"DOTTED", 0u}, {u"PLAIN", 0u}, {u"OTHER", SCP_ERR_NO_L2}})
    {
        FILE_OBJECT* file = nullptr;
        ASSERT_EQ(KhOpenDeviceName(kLinkName, UserMode, &file), STATUS_SUCCESS);
        Transport user(file);
        EXPECT_EQ(user.Open(device), result);
        KhCloseFile(file);
    }
    {
        FILE_OBJECT* file = nullptr;
        ASSERT_EQ(KhOpenDeviceName(kLinkName, UserMode, &file), STATUS_SUCCESS);
        KhOverlapped pending;
        ULONG returned = 0;
        EXPECT_EQ(KhDeviceIoControl(file, SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned, &pending),
                  STATUS_PENDING);
        KhCloseFile(file); // its cleanup cancels the await
        LARGE_INTEGER wait;
        wait.QuadPart = RelativeMilliseconds(3000);
        EXPECT_EQ(KhWaitOverlapped(&pending, &wait, &returned), STATUS_CANCELLED);
    }
    const struct
    {
        const char* function;
        const char* text;
    } lines[] = {
        {"DriverEntry()", "RegistryPath=\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\pttrans."},
        {"SyncCallL2()", "---END: return=0x00000000."},
        {"CallL2VxDOpen()", "---END: L2-ret=0x"},
        {"QnL4AwaitVarneMessage()", "PACKETS TO REPORT: 0."},
    };
    for (const auto& line : lines)
        EXPECT_TRUE(trace.Has(line.function, line.text)) << line.function << " " << line.text << "\n" << trace.Text();
    // Every end line of these calls in this build ends with a full stop.
    const std::string text = trace.Text();
    for (const char* head :
         {"CallL2VxDOpen():---END: L2-ret=0x", "SyncCallL2():---END: return=0x", "QnL4ScpOpen():SCP_open=0x",
          "QnL4ScpOpen():LoadL2 failed with Code=0x", "QnL4Close():SCP_close=0x"})
    {
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << head;
        const size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(text[end - 1], '.') << text.substr(at, end - at);
    }
    KhUnloadDriver(driver);
    EXPECT_EQ(KhFindNamedDevice(kLinkName), nullptr);
    KhRemoveDevice(fakePdo);
    KhUnloadDriver(fake);
    fakel2::Reset();
}
} // namespace
