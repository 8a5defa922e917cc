// The point-to-point road as a whole: the transport driver over the cable driver's link-layer
// device on a pseudo-terminal, with passive stations at the far end that acknowledge a
// request and hand their answer over on a later poll.
#include <pttrans/PtTranFrame.h>
#include <pttrans/PtTranLib.h>

#include <ptplain/PtL2Frame.h>

#include <TokenStation/CTokenStation.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <serial/SerialPort.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace pathtest
{
using Block = std::vector<BYTE>;
using namespace pttrans;

constexpr int kPort = 7;

Block Request(BYTE opcode, WORD conId, const Block& data = {}, WORD room = 0)
{
    const WORD segment = std::max<WORD>(room, static_cast<WORD>(data.size()));
    Block block(kScpHeader + segment, 0);
    block[SCP_H_LEN] = kScpHeader;
    block[SCP_SUBSYSTEM] = SUBSYS_TRANSPORT;
    block[SCP_OPCODE] = opcode;
    Wr16(block.data(), SCP_FILL_1, static_cast<WORD>(data.size()));
    Wr16(block.data(), SCP_SEG_1, segment);
    Wr16(block.data(), SCP_OFFSET_1, kScpHeader);
    Wr16(block.data(), SCP_CON_ID, conId);
    std::copy(data.begin(), data.end(), block.begin() + kScpHeader);
    return block;
}

Block Connect(WORD conId, BYTE station)
{
    return Request(1, conId, {0, 2, 1, 0, 12, 0, 0, 0, 0, station, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0});
}

class User
{
public:
    explicit User(FILE_OBJECT* file) : m_file(file) {}
    ULONG Open(const std::u16string& name)
    {
        Block input;
        for (char16_t c : name)
            input.insert(input.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
        BYTE output[4] = {};
        ULONG returned = 0;
        KhDeviceIoControl(m_file, SCP_OPEN, input.data(), static_cast<ULONG>(input.size()), output, 4, &returned);
        return Rd32(output, 0);
    }
    ULONG Send(Block block)
    {
        BYTE output[4] = {};
        ULONG returned = 0;
        KhDeviceIoControl(m_file, SCP_SEND, block.data(), static_cast<ULONG>(block.size()), output, 4, &returned);
        return Rd32(output, 0);
    }
    // Waits on the await request, then fetches the finished block.
    std::optional<Block> Next()
    {
        KhOverlapped await;
        ULONG returned = 0;
        if (KhDeviceIoControl(m_file, SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, &returned, &await) == STATUS_PENDING)
        {
            LARGE_INTEGER limit;
            limit.QuadPart = RelativeMilliseconds(10000);
            if (KhWaitOverlapped(&await, &limit, &returned) != STATUS_SUCCESS)
            {
                KhCancelOverlapped(&await);
                return std::nullopt;
            }
        }
        Block buffer(400, 0);
        KhDeviceIoControl(m_file, SCP_RECEIVE, buffer.data(), 4, buffer.data(), 400, &returned);
        if (returned <= 4)
            return std::nullopt;
        buffer.resize(returned);
        return buffer;
    }
    // Sends a request and returns its finished block.
    std::optional<Block> Exchange(const Block& block)
    {
        if (Send(block) != 0)
            return std::nullopt;
        return Next();
    }

private:
    FILE_OBJECT* m_file;
};

TEST(PtTransPath, TwoConnectionsReachTheirStationsOverTheCable)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CTokenStation stations({2, 3});
    stations.SetAnswerAfterPolls(1);
    stations.SetResponder(
        [](BYTE address, const Block& request)
        {
            Block answer = {static_cast<BYTE>(0xA0 + address)};
            answer.insert(answer.end(), request.begin(), request.end());
            return answer;
        });
    serial::SetPortPath(kPort, stations.DevicePath());
    const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
    KhRegSetString(key, "Unit", u"PTPLAIN32.1");
    KhRegSetString(key, "ComPort", u"7");
    KhRegSetString(key, "tslot", u"300"); // generous: the pseudo-terminal runs under sanitizers

    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain32", &ptplain::Ptplain32DriverEntry);
    DEVICE_OBJECT* cablePdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &cablePdo), STATUS_SUCCESS);
    DRIVER_OBJECT* transport = KhLoadDriver(u"pttrans32", &Pttrans32DriverEntry);
    DEVICE_OBJECT* transportPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(transport, &transportPdo), STATUS_SUCCESS);
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTransportClass))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, UserMode, &file), STATUS_SUCCESS);
    User user(file);

    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    WORD conIds[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        auto opened = user.Exchange(Request(0, 0));
        ASSERT_TRUE(opened);
        conIds[i] = Rd16(opened->data(), SCP_CON_ID);
        auto connected = user.Exchange(Connect(conIds[i], static_cast<BYTE>(2 + i)));
        ASSERT_TRUE(connected);
        ASSERT_EQ(Rd16(connected->data(), SCP_RESPONSE), 1) << "station " << 2 + i;
    }
    EXPECT_EQ(conIds[0], 1);
    EXPECT_EQ(conIds[1], 2);
    // Both connections at once: each send is acknowledged, each receive polls its station.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 2; ++i)
        {
            const Block data = {0x10, static_cast<BYTE>(round), static_cast<BYTE>(i)};
            auto sent = user.Exchange(Request(6, conIds[i], data));
            ASSERT_TRUE(sent);
            EXPECT_EQ(Rd16(sent->data(), SCP_RESPONSE), 1);
            auto received = user.Exchange(Request(7, conIds[i], {}, 240));
            ASSERT_TRUE(received);
            EXPECT_EQ(Rd16(received->data(), SCP_RESPONSE), 3);
            Block expected = {static_cast<BYTE>(0xA2 + i)};
            expected.insert(expected.end(), data.begin(), data.end());
            EXPECT_EQ(Block(received->begin() + kScpHeader, received->end()), expected);
        }
    }
    // Each station saw both sends (a frame repeated on a slow line may count twice).
    EXPECT_GE(stations.Requests(2), 2);
    EXPECT_GE(stations.Requests(3), 2);
    // Release: the first connection by its close request, the second with the file.
    auto closed = user.Exchange(Request(12, conIds[0]));
    ASSERT_TRUE(closed);
    EXPECT_EQ(Rd16(closed->data(), SCP_RESPONSE), 7);
    EXPECT_EQ(t_connection_state(0), 0);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    EXPECT_EQ(t_connection_state(1), 0);
    EXPECT_EQ(TranDev(0)->l2_file, nullptr);

    KhRemoveDevice(transportPdo);
    KhUnloadDriver(transport);
    KhRemoveDevice(cablePdo);
    KhUnloadDriver(cable);
    serial::SetPortPath(kPort, "");
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}
// The named builds: pttrans opens "\\Device\\ptplain0" of the cable driver's named build.
TEST(PtTransPath, TheNamedBuildsReachAStationToo)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CTokenStation stations({4});
    stations.SetAnswerAfterPolls(1);
    serial::SetPortPath(kPort, stations.DevicePath());
    const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
    KhRegSetString(key, "Unit", u"PTPLAIN.1");
    KhRegSetString(key, "ComPort", u"7");
    KhRegSetString(key, "tslot", u"300");
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptplain", &ptplain::PtplainDriverEntry);
    ASSERT_NE(KhFindNamedDevice(ptplain::kPtplainDevice), nullptr);
    DRIVER_OBJECT* transport = KhLoadDriver(u"pttrans", &PttransDriverEntry);
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceName(kLinkName, UserMode, &file), STATUS_SUCCESS);
    User user(file);
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    auto opened = user.Exchange(Request(0, 0));
    ASSERT_TRUE(opened);
    const WORD conId = Rd16(opened->data(), SCP_CON_ID);
    auto connected = user.Exchange(Connect(conId, 4));
    ASSERT_TRUE(connected);
    EXPECT_EQ(Rd16(connected->data(), SCP_RESPONSE), 1);
    auto sent = user.Exchange(Request(6, conId, {1, 2, 3}));
    ASSERT_TRUE(sent);
    EXPECT_EQ(Rd16(sent->data(), SCP_RESPONSE), 1);
    auto received = user.Exchange(Request(7, conId, {}, 240));
    ASSERT_TRUE(received);
    EXPECT_EQ(Rd16(received->data(), SCP_RESPONSE), 3);
    EXPECT_EQ(Block(received->begin() + kScpHeader, received->end()), (Block{1, 2, 3})); // echoed
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhUnloadDriver(transport);
    KhUnloadDriver(cable);
    serial::SetPortPath(kPort, "");
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}
// The multi-master cable build: the transport's open waits until the cable driver has joined
// the ring of a second master; the connection probe finds the station through the gap, and
// the send and the receive go out on the station's token holds.
TEST(PtTransPath, TheMultiMasterBuildReachesAStationInAForeignRing)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    CTokenStation stations({4});
    stations.SetAnswerAfterPolls(1);
    stations.StartMaster(10, 0);
    ptplain::SetProtocolTimerScale(10); // the simulated master answers from a test thread
    serial::SetPortPath(kPort, stations.DevicePath());
    const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
    KhRegSetString(key, "Unit", u"PTLINK32.1");
    KhRegSetString(key, "ComPort", u"7");
    KhRegSetString(key, "baudrate", u"1");
    KhRegSetString(key, "tgap", u"1");
    DRIVER_OBJECT* cable = KhLoadDriver(u"ptlink32", &ptplain::Ptlink32DriverEntry);
    DEVICE_OBJECT* cablePdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(cable, &cablePdo), STATUS_SUCCESS);
    DRIVER_OBJECT* transport = KhLoadDriver(u"pttrans32", &Pttrans32DriverEntry);
    DEVICE_OBJECT* transportPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(transport, &transportPdo), STATUS_SUCCESS);
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTransportClass))
        link = candidate;
    FILE_OBJECT* file = nullptr;
    ASSERT_EQ(KhOpenDeviceInterface(link, UserMode, &file), STATUS_SUCCESS);
    User user(file);
    ASSERT_EQ(user.Open(u"CABLE"), 0u);
    EXPECT_TRUE(stations.DriverInRing());
    auto opened = user.Exchange(Request(0, 0));
    ASSERT_TRUE(opened);
    const WORD conId = Rd16(opened->data(), SCP_CON_ID);
    auto connected = user.Exchange(Connect(conId, 4));
    ASSERT_TRUE(connected);
    EXPECT_EQ(Rd16(connected->data(), SCP_RESPONSE), 1);
    auto sent = user.Exchange(Request(6, conId, {1, 2, 3}));
    ASSERT_TRUE(sent);
    EXPECT_EQ(Rd16(sent->data(), SCP_RESPONSE), 1);
    auto received = user.Exchange(Request(7, conId, {}, 240));
    ASSERT_TRUE(received);
    EXPECT_EQ(Rd16(received->data(), SCP_RESPONSE), 3);
    EXPECT_EQ(Block(received->begin() + kScpHeader, received->end()), (Block{1, 2, 3})); // echoed
    EXPECT_GE(stations.MasterTokens(), 1);
    EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    KhRemoveDevice(transportPdo);
    KhUnloadDriver(transport);
    KhRemoveDevice(cablePdo);
    KhUnloadDriver(cable);
    ptplain::SetProtocolTimerScale(1);
    serial::SetPortPath(kPort, "");
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}
} // namespace pathtest
namespace pathtest
{
// The plug-and-play transport over the cable driver, with stations that take a request and
// hand its answer over on the second poll, echoing the request behind a number that counts
// the requests the station took.
class Road
{
public:
    Road() : stations({2})
    {
        arenaBefore = LowMemoryArena::LiveBlocks();
        stations.SetAnswerAfterPolls(2);
        stations.SetResponder(
            [this](BYTE, const Block& request)
            {
                Block answer = {static_cast<BYTE>(++taken)};
                answer.insert(answer.end(), request.begin(), request.end());
                return answer;
            });
        serial::SetPortPath(kPort, stations.DevicePath());
        const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
        KhRegSetString(key, "Unit", u"PTPLAIN32.1");
        KhRegSetString(key, "ComPort", u"7");
        KhRegSetString(key, "tslot", u"300");
        cable = KhLoadDriver(u"ptplain32", &ptplain::Ptplain32DriverEntry);
        EXPECT_EQ(KhAddAndStartDevice(cable, &cablePdo), STATUS_SUCCESS);
        transport = KhLoadDriver(u"pttrans32", &Pttrans32DriverEntry);
        EXPECT_EQ(KhAddAndStartDevice(transport, &transportPdo), STATUS_SUCCESS);
        for (const std::u16string& candidate : IoGetDeviceInterfaces(kTransportClass))
            link = candidate;
    }
    ~Road()
    {
        KhRemoveDevice(transportPdo);
        KhUnloadDriver(transport);
        KhRemoveDevice(cablePdo);
        KhUnloadDriver(cable);
        serial::SetPortPath(kPort, "");
        EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
    }
    // Opens the device, the transport and one connected connection; 0 when that failed.
    WORD OpenConnection(FILE_OBJECT** file)
    {
        if (*file == nullptr)
        {
            if (KhOpenDeviceInterface(link, UserMode, file) != STATUS_SUCCESS)
                return 0;
            if (User(*file).Open(u"CABLE") != 0)
                return 0;
        }
        User user(*file);
        auto opened = user.Exchange(Request(0, 0));
        if (!opened || Rd16(opened->data(), SCP_RESPONSE) != 1)
            return 0;
        const WORD conId = Rd16(opened->data(), SCP_CON_ID);
        auto connected = user.Exchange(Connect(conId, 2));
        if (!connected || Rd16(connected->data(), SCP_RESPONSE) != 1)
        {
            ADD_FAILURE() << "connect: " << (connected ? Rd16(connected->data(), SCP_RESPONSE) : -1);
            return 0;
        }
        return conId;
    }

    zeltest::ScopedRegistry registry;
    size_t arenaBefore = 0;
    CTokenStation stations;
    std::atomic<int> taken{0};
    DRIVER_OBJECT* cable = nullptr;
    DEVICE_OBJECT* cablePdo = nullptr;
    DRIVER_OBJECT* transport = nullptr;
    DEVICE_OBJECT* transportPdo = nullptr;
    std::u16string link;
};

Block Answered(const std::optional<Block>& block)
{
    return block ? Block(block->begin() + kScpHeader, block->end()) : Block{};
}

// A request whose answer the user never fetched: neither closing the connection nor closing
// the device lets that answer reach the next connection, whose first receive gets the answer
// to its own request.
TEST(PtTransPath, AClosedConnectionsAnswerNeverReachesTheNextOne)
{
    for (const bool closeDevice : {false, true})
    {
        SCOPED_TRACE(closeDevice ? "device closed between" : "connection closed between");
        Road road;
        FILE_OBJECT* file = nullptr;
        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE(round);
            const WORD conId = road.OpenConnection(&file);
            ASSERT_NE(conId, 0);
            User user(file);
            const Block data = {0x30, static_cast<BYTE>(round)};
            auto sent = user.Exchange(Request(6, conId, data));
            ASSERT_TRUE(sent);
            ASSERT_EQ(Rd16(sent->data(), SCP_RESPONSE), 1);
            if (round % 2 == 1)
            {
                // Every second connection ends without fetching its answer.
                auto received = user.Exchange(Request(7, conId, {}, 240));
                ASSERT_TRUE(received);
                EXPECT_EQ(Rd16(received->data(), SCP_RESPONSE), 3);
                const Block answer = Answered(received);
                ASSERT_FALSE(answer.empty());
                EXPECT_EQ(Block(answer.begin() + 1, answer.end()), data);
            }
            if (closeDevice)
            {
                EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
                file = nullptr;
            }
            else
            {
                auto closed = user.Exchange(Request(12, conId));
                ASSERT_TRUE(closed);
                EXPECT_EQ(Rd16(closed->data(), SCP_RESPONSE), 7);
            }
        }
        if (file != nullptr)
        {
            EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
        }
    }
}
} // namespace pathtest
namespace pathtest
{
// A frame spoilt on the line (a wrong check sum) is dropped, whichever frame of the exchange
// it was: the status answer of the connect or the data answer of a poll. The frame is asked
// for again, and the connection goes on with its next exchanges without being opened anew.
TEST(PtTransPath, ASpoiltFrameIsDroppedAndTheConnectionGoesOn)
{
    for (const bool spoilStatus : {true, false})
    {
        SCOPED_TRACE(spoilStatus ? "status answer spoilt" : "data answer spoilt");
        Road road;
        if (spoilStatus)
            road.stations.CorruptNextReply();
        FILE_OBJECT* file = nullptr;
        const WORD conId = road.OpenConnection(&file);
        ASSERT_NE(conId, 0);
        User user(file);
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            const Block data = {0x40, static_cast<BYTE>(round)};
            auto sent = user.Exchange(Request(6, conId, data));
            ASSERT_TRUE(sent);
            ASSERT_EQ(Rd16(sent->data(), SCP_RESPONSE), 1);
            if (round == 0 && !spoilStatus)
                road.stations.CorruptNextReply(); // the short acknowledgements pass
            auto received = user.Exchange(Request(7, conId, {}, 240));
            ASSERT_TRUE(received);
            ASSERT_EQ(Rd16(received->data(), SCP_RESPONSE), 3);
            const Block answer = Answered(received);
            ASSERT_FALSE(answer.empty());
            EXPECT_EQ(Block(answer.begin() + 1, answer.end()), data);
        }
        EXPECT_EQ(road.taken.load(), 3); // each request taken once
        auto log = road.stations.Log();
        EXPECT_NE(std::find(log.begin(), log.end(), "corrupted"), log.end());
        EXPECT_EQ(KhCloseFile(file), STATUS_SUCCESS);
    }
}
} // namespace pathtest
