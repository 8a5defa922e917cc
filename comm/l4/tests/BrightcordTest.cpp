// The intelligent cable on a pseudo-terminal: autobaud falls back a rate, a ninth connection
// is refused, a lost connection is reported and recovered; and the cable's messages.
#include "BrightMessages.h"
#include "CBrightcord.h"
#include "CableRecord.h"
#include "L4Codes.h"
#include "TarvicFrame.h"
#include "TestLinks.h"

#include <BrightPeer/CBrightPeer.h>

#include <registry/Registry.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <serial/SerialPort.h>
#include <testing/TempDir.h>
#include <testing/Within.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using Bytes = std::vector<BYTE>;

sCOMMZel_NETWORK_INFO Station(LONG address)
{
    sCOMMZel_NETWORK_INFO info{};
    info.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    info.m_nPROFIBUSAddress = address;
    info.m_lProcessID = 77;
    return info;
}

class CableOnPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cable = new CBrightcord();
        m_holder = static_cast<ICommZelL4*>(m_cable);
        m_record = CableRecord(9);
        m_record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_CABLE;
        m_record.m_sTimeouts.RCV_BC_SHORT_TIMEOUT = 60;
        m_record.m_sTimeouts.RCV_BC_TIMEOUT = 500;
        m_record.m_sRetries.BC_AUTOBAUD_RETRIES = 2;
        m_record.m_sRetries.BC_SNP_RETRIES = 2;
        serial::SetPortPath(9, m_peer.DevicePath());
    }
    void TearDown() override { serial::SetPortPath(9, ""); }

    HRESULT Read(LONG station, BYTE* value)
    {
        BYTE pdu[24];
        int length = 0;
        CBaseComm::BuildKeepAliveRequest(&length, pdu);
        pdu[20] = 0x84; // V memory
        HRESULT hr = m_cable->SCP_Send(Station(station), length, pdu);
        BYTE* answer = nullptr;
        int answerLength = 0;
        if (SUCCEEDED(hr))
            hr = m_cable->SCP_Receive(&answerLength, &answer, 240);
        if (SUCCEEDED(hr) && answerLength > 0)
            *value = answer[answerLength - 1];
        CoTaskMemFree(answer);
        return hr;
    }

    CBrightPeer m_peer{57600};
    CBrightcord* m_cable = nullptr;
    CComPtr<ICommZelL4> m_holder;
    sCOMMZel_AP_DATA m_record{};
};

TEST_F(CableOnPty, AutobaudFallsBackToTheCablesRate)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    EXPECT_EQ(m_cable->RateCode(), 101);
    // Two close requests went unanswered at 115.2 kbit/s, then 57.6 kbit/s answered.
    EXPECT_EQ(m_peer.FramesAt(115200), 2);
    EXPECT_GE(m_peer.FramesAt(57600), 3);
    EXPECT_EQ(m_peer.NetworkParameterRequests(), 1);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x5A); });
    BYTE value = 0;
    EXPECT_EQ(Read(2, &value), S_OK);
    EXPECT_EQ(value, 0x5A);
    int pdu = 0;
    EXPECT_EQ(m_cable->GetPDUSize(Station(2), &pdu), S_OK);
    EXPECT_EQ(pdu, 240);
    EXPECT_EQ(m_cable->SCP_Close(), S_OK);
}

// With tracing on, the open says how many close requests it sends for each purpose and at
// which rate the cable answered.
TEST_F(CableOnPty, TheOpenTracesItsCloseRequestsAndTheRateFound)
{
    m_record.m_nDebugLevel = 1;
    std::string trace;
    auto previous = ZelSetDebugOutputHook([&](const char* text) { trace += text; });
    const HRESULT opened = m_cable->SCP_Open(&m_record);
    for (const char* line : {"Send 2 close requests to autobaud...", "Send 2 close requests for verification...",
                             "COM9 opened/tested at 57.6 kbps"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    EXPECT_EQ(m_cable->SCP_Close(), S_OK);
    ZelSetDebugOutputHook(previous);
    EXPECT_EQ(opened, S_OK);
}

namespace
{
std::string ReadText(const char* keyPath, const char* name)
{
    char text[64] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<none>";
    DWORD type = 0, size = sizeof(text) - 1;
    const LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? std::string(text) : "<none>";
}
constexpr const char* kDebugComm = "SOFTWARE\\Halvren\\Brunnel\\Common\\Debug\\Comm";
constexpr const char* kCableDevice = "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\PC/Tarvic cable(Tarvic)";
} // namespace

// The network's rate replaces the installation's rate and marks it as learned; a rate the user
// chose stays as it is at every later open.
TEST_F(CableOnPty, TheNetworksRateNeverReplacesTheUsersChoice)
{
    const auto write = [](const char* name, const char* text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCableDevice, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(std::strlen(text) + 1));
        RegCloseKey(key);
    };
    write("Baudrate", "0");
    m_record.m_eBaudRate = eCOMMZel_BAUDRATE_9_6K;
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    EXPECT_EQ(ReadText(kCableDevice, "Baudrate"), "1");
    EXPECT_EQ(ReadText(kCableDevice, kBaudrateOriginValue), kBaudrateOriginNetwork);
    EXPECT_EQ(m_cable->SCP_Close(), S_OK);

    write("Baudrate", "0");
    write(kBaudrateOriginValue, kBaudrateOriginUser);
    for (int open = 0; open < 2; ++open)
    {
        ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK) << open;
        EXPECT_EQ(ReadText(kCableDevice, "Baudrate"), "0") << open;
        EXPECT_EQ(ReadText(kCableDevice, kBaudrateOriginValue), kBaudrateOriginUser) << open;
        EXPECT_EQ(m_cable->SCP_Close(), S_OK) << open;
    }
    // The store is shared by the tests of this program: the installation's state again.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCableDevice, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, kBaudrateOriginValue);
    RegCloseKey(key);
}

// The open keeps the rate the cable answered at and the network's rate the cable reports;
// with the stored rate in use the next open goes straight to it, without the fallback.
TEST_F(CableOnPty, TheRatesAreKeptAndTheKeptRateOpensDirectly)
{
    m_record.m_eBaudRate = eCOMMZel_BAUDRATE_187_5K;
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    EXPECT_EQ(ReadText(kDebugComm, "BrightCOMRate"), "57.6 kbps");
    EXPECT_EQ(CBrightcord::ReadBrightCOMRate(), 101);
    // The cable reports 19.2 kbit/s on the network: the device's rate index becomes 1.
    EXPECT_EQ(ReadText(kCableDevice, "Baudrate"), "1");
    EXPECT_EQ(m_cable->SCP_Close(), S_OK);
    const int fastFrames = m_peer.FramesAt(115200);
    m_record.m_bUseBrightBaud = TRUE;
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    EXPECT_EQ(m_cable->RateCode(), 101);
    EXPECT_EQ(m_peer.FramesAt(115200), fastFrames);
    EXPECT_EQ(m_peer.NetworkParameterRequests(), 2);
    EXPECT_EQ(m_cable->SCP_Close(), S_OK);
    // A rate that does not answer is a failed open, kept as "FAILED"; a text naming no rate
    // reads as 19.2 kbit/s.
    CBrightcord::StoreBrightCOMRate("115.2 kbps");
    EXPECT_TRUE(FAILED(m_cable->SCP_Open(&m_record)));
    EXPECT_EQ(ReadText(kDebugComm, "BrightCOMRate"), "FAILED");
    EXPECT_EQ(CBrightcord::ReadBrightCOMRate(), 2);
}

TEST_F(CableOnPty, ANinthConnectionIsRefused)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    for (LONG station = 1; station <= 8; ++station)
        ASSERT_EQ(m_cable->ConnectAddress(Station(station)), S_OK) << station;
    EXPECT_EQ(m_cable->ConnectAddress(Station(9)), eCOMMZel_ERROR_NO_MORE_CONNECTIONS);
    EXPECT_EQ(m_peer.Connections(), 8);
    // Releasing one makes room again.
    ASSERT_EQ(m_cable->DisconnectAddress(Station(8)), S_OK);
    EXPECT_EQ(m_cable->ConnectAddress(Station(9)), S_OK);
    EXPECT_EQ(m_peer.Connections(), 8);
}

// A poll connects a station that has no connection and releases it again; a connected
// station stays connected; with every connection taken the poll is refused.
TEST_F(CableOnPty, APollConnectsOnlyForTheMomentAndLeavesConnectionsAlone)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    EXPECT_EQ(m_cable->SendPoll(Station(2)), S_OK);
    EXPECT_EQ(m_peer.Connections(), 0);
    EXPECT_FALSE(m_cable->HoldsLinkLock());

    ASSERT_EQ(m_cable->ConnectAddress(Station(3)), S_OK);
    EXPECT_EQ(m_cable->SendPoll(Station(3)), S_OK);
    EXPECT_EQ(m_cable->SendPoll(Station(4)), S_OK);
    EXPECT_EQ(m_peer.Connections(), 1);
    // The permanent connection still carries requests.
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x21); });
    BYTE value = 0;
    ASSERT_EQ(Read(3, &value), S_OK);
    EXPECT_EQ(value, 0x21);

    for (LONG station = 10; station <= 16; ++station)
        ASSERT_EQ(m_cable->ConnectAddress(Station(station)), S_OK) << station;
    EXPECT_EQ(m_cable->SendPoll(Station(20)), eCOMMZel_ERROR_NO_MORE_CONNECTIONS);
    EXPECT_EQ(m_cable->SendPoll(Station(16)), S_OK);
    EXPECT_EQ(m_peer.Connections(), 8);
}

TEST_F(CableOnPty, ALostConnectionIsReportedAndRecovered)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x33); });
    BYTE value = 0;
    ASSERT_EQ(Read(2, &value), S_OK);
    m_peer.LoseConnectionsOnNextRequest();
    EXPECT_EQ(Read(2, &value), eCOMMZel_ERROR_LOST_ALL_CONNECTIONS);
    EXPECT_FALSE(m_cable->HoldsLinkLock());
    // The next request brings the cable back onto the network and connects again.
    value = 0;
    ASSERT_EQ(Read(2, &value), S_OK);
    EXPECT_EQ(value, 0x33);
    EXPECT_EQ(m_peer.NetworkParameterRequests(), 2);
}

// The line hangs up while the cable waits for an answer (a USB serial adapter pulled out): the
// request ends with every connection lost instead of waiting on a line that shows itself
// readable for ever; while the adapter is away the next request fails at once, and once it is
// back the next request opens the port again, brings the cable onto the network and reads.
TEST_F(CableOnPty, AHungUpLineLosesTheConnectionsAndTheLineBackOpensAgain)
{
    using namespace std::chrono_literals;
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x44); });
    BYTE value = 0;
    ASSERT_EQ(Read(2, &value), S_OK);
    m_peer.HangUpAtNextFrame();
    EXPECT_EQ(zeltest::Within(60s, "a read on a line that hangs up", [&] { return Read(2, &value); }),
              eCOMMZel_ERROR_LOST_ALL_CONNECTIONS);
    EXPECT_TRUE(m_peer.HungUp());
    EXPECT_FALSE(m_cable->HoldsLinkLock());
    zeltest::TempDir gone;
    serial::SetPortPath(9, (gone / "ttyUSB0").string()); // the adapter's name is gone too
    EXPECT_TRUE(FAILED(zeltest::Within(60s, "a read while the adapter is away", [&] { return Read(2, &value); })));
    ASSERT_TRUE(m_peer.ComeBack());
    serial::SetPortPath(9, m_peer.DevicePath());
    value = 0;
    ASSERT_EQ(zeltest::Within(60s, "a read on the line back", [&] { return Read(2, &value); }), S_OK);
    EXPECT_EQ(value, 0x44);
    m_cable->SCP_Close();
}

// The cable stops answering on a line that does not hang up (the adapter's old terminal is
// still held somewhere) and comes back as a new device under the port's name: the request
// after the loss opens the port anew and reads at once, on the station's permanent
// connection as on a passing one.
TEST_F(CableOnPty, ACableLostInSilenceIsSoughtOnThePortOpenedAnew)
{
    using namespace std::chrono_literals;
    for (const bool permanent : {false, true})
    {
        SCOPED_TRACE(permanent ? "permanent connection" : "passing connection");
        CBrightPeer first{57600};
        CBrightPeer back{57600};
        for (CBrightPeer* peer : {&first, &back})
            peer->Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x55); });
        serial::SetPortPath(9, first.DevicePath());
        ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
        if (permanent)
        {
            ASSERT_EQ(m_cable->ConnectAddress(Station(2)), S_OK);
        }
        BYTE value = 0;
        ASSERT_EQ(Read(2, &value), S_OK);
        first.SetSilent(true);
        EXPECT_TRUE(FAILED(zeltest::Within(60s, "a read from a silent cable", [&] { return Read(2, &value); })));
        serial::SetPortPath(9, back.DevicePath());
        if (permanent)
        {
            EXPECT_EQ(m_cable->ConnectAddress(Station(2)), S_OK);
        }
        value = 0;
        EXPECT_EQ(zeltest::Within(60s, "the first read after the cable came back", [&] { return Read(2, &value); }),
                  S_OK);
        EXPECT_EQ(value, 0x55);
        EXPECT_EQ(back.NetworkParameterRequests(), 1);
        m_cable->SCP_Close();
    }
}

TEST_F(CableOnPty, TheLifeListReportsTheStationsTheCableSees)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    CComPtr<LifeListSink> sink(new LifeListSink());
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(m_cable->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<INotifyZel*>(sink.p), &cookie), S_OK);
    // Stations 2 and 5 are slaves, the cable's own address 0 is a master in the ring.
    EXPECT_EQ(m_cable->LifeList(0), S_OK);
    EXPECT_EQ(sink->updates.size(), 127u);
    ASSERT_EQ(sink->found.size(), 2u);
    EXPECT_EQ(sink->found[0].first, 2);
    EXPECT_EQ(sink->found[1].first, 5);
    point->Unadvise(cookie);
}

TEST(BrightMessages, NetworkParametersAndFrames)
{
    bright::NetworkParams params;
    params.highestAddress = 31, params.localAddress = 0, params.retries = 1, params.baudRate = 0;
    params.gapFactor = 10, params.slotTime = 0x1234, params.targetRotation = 0x5678;
    const Bytes message = bright::NetworkParameters(params);
    ASSERT_EQ(message.size(), 6u + 52u);
    const Bytes pdu(message.begin() + 6, message.end());
    EXPECT_EQ(Bytes(pdu.begin() + 32, pdu.begin() + 36), (Bytes{0x1F, 0x00, 0x01, 0x01}));
    EXPECT_EQ(pdu[39], 0x0A);
    EXPECT_EQ(Bytes(pdu.begin() + 44, pdu.begin() + 46), (Bytes{0x12, 0x34}));
    EXPECT_EQ(Bytes(pdu.begin() + 50, pdu.begin() + 52), (Bytes{0x56, 0x78}));
    EXPECT_EQ(bright::CloseRequest().size(), 6u + 26u);
    // A cable frame: SD2 with the CRC; CRC checked before the frame check.
    Bytes frame = bright::BuildCableFrame(0x82, 0x80, 0x6C, bright::KeepAlive(0, 1));
    ASSERT_EQ(frame.size(), 3u + 11u);
    EXPECT_EQ(tarvic::Parse(frame.data(), frame.size(), true).fault, tarvic::Fault::None);
    Bytes badSum = frame;
    badSum[frame.size() - 4] ^= 1; // frame check wrong, CRC recomputed
    tarvic::AppendCrc(badSum.data(), badSum.size() - 2, badSum.size());
    EXPECT_EQ(tarvic::Parse(badSum.data(), badSum.size(), true).fault, tarvic::Fault::Checksum);
    Bytes badCrc = badSum;
    badCrc.back() ^= 1;
    EXPECT_EQ(tarvic::Parse(badCrc.data(), badCrc.size(), true).fault, tarvic::Fault::Crc);
}

TEST(BrightMessages, FramingRoundTrips)
{
    // A PDU wrapped, framed, stripped and unwrapped comes back as it was, up to the largest a
    // frame holds (its length byte counts the message and three bytes: 246 bytes of PDU).
    for (size_t size : {size_t{0}, size_t{1}, size_t{26}, size_t{246}})
    {
        Bytes pdu(size);
        for (size_t i = 0; i < size; ++i)
            pdu[i] = static_cast<BYTE>(i * 7 + 3);
        const Bytes message = bright::WrapCableMessage(0x12, 0x34, pdu.data(), pdu.size());
        ASSERT_EQ(message.size(), bright::kMessageHead + size);
        EXPECT_EQ(message[5], static_cast<BYTE>(size));
        const Bytes frame = bright::BuildCableFrame(0x82, 0x80, 0x5C, message);
        ASSERT_EQ(frame.size(), message.size() + bright::kFrameOverhead) << size;
        Bytes stripped;
        ASSERT_EQ(bright::StripCableFrame(frame.data(), frame.size(), &stripped), S_OK) << size;
        EXPECT_EQ(stripped, message);
        Bytes back;
        ASSERT_EQ(bright::UnwrapCableMessage(stripped, &back), S_OK);
        EXPECT_EQ(back, pdu);
        // Every shorter piece of the frame waits for more bytes.
        for (size_t cut : {size_t{1}, size_t{4}, frame.size() - 1})
            EXPECT_EQ(bright::StripCableFrame(frame.data(), cut, &stripped), S_FALSE) << size << " " << cut;
    }
    // Messages that are not data come back from the unwrap unchanged.
    for (const Bytes& other : {bright::KeepAlive(1, 2), bright::DisconnectRequest(1, 2), bright::ConnectRequest(false)})
    {
        Bytes back;
        EXPECT_EQ(bright::UnwrapCableMessage(other, &back), S_OK);
        EXPECT_EQ(back, other);
    }
    // The commands to the cable are data messages on the cable's own connection.
    Bytes status;
    ASSERT_EQ(bright::UnwrapCableMessage(bright::StatusRequest(), &status), S_OK);
    EXPECT_EQ(status.size(), 26u);
    EXPECT_EQ(status[16], 0x16);
}

TEST(BrightMessages, OversizedAndDamagedFrames)
{
    // A PDU its one-byte length cannot say is refused, not cut; so is an empty frame.
    const Bytes big(bright::kMaxPdu + 1, 0x55);
    EXPECT_TRUE(bright::WrapCableMessage(1, 2, big.data(), big.size()).empty());
    EXPECT_TRUE(bright::BuildCableFrame(0x82, 0x80, 0x6C, {}).empty());
    // A message its length byte can say that no frame holds.
    const Bytes most(bright::kMaxPdu, 0x55);
    const Bytes longest = bright::WrapCableMessage(1, 2, most.data(), most.size());
    EXPECT_EQ(longest.size(), bright::kMessageHead + bright::kMaxPdu);
    EXPECT_TRUE(bright::BuildCableFrame(0x82, 0x80, 0x6C, longest).empty());
    EXPECT_TRUE(bright::BuildCableFrame(0x82, 0x80, 0x6C, Bytes(bright::kMessageHead + 247, 0)).empty());

    const Bytes pdu = {0x32, 0x03, 0x00, 0x00, 0x12, 0x34, 0x00, 0x02, 0x00, 0x00, 0x04, 0x01};
    const Bytes good =
        bright::BuildCableFrame(0x80, 0x82, 0x7C, bright::WrapCableMessage(5, 6, pdu.data(), pdu.size()));
    ASSERT_FALSE(good.empty());
    const size_t le = good[1];
    auto withCrc = [](Bytes frame)
    {
        tarvic::AppendCrc(frame.data(), frame.size() - 2, frame.size());
        return frame;
    };
    Bytes badStart = good;
    badStart[0] = 0x10;
    Bytes badSum = good;
    badSum[le + 4] ^= 0x01;
    Bytes badSumAndCrc = badSum; // the CRC is looked at first
    badSumAndCrc.back() ^= 0x40;
    Bytes badEnd = good;
    badEnd[le + 5] = 0x17;
    Bytes longer = good;
    longer.push_back(0x00);
    Bytes badCrc = good;
    badCrc[9] ^= 0x80;
    const struct
    {
        const char* what;
        Bytes frame;
        HRESULT expected;
    } cases[] = {
        {"start byte", badStart, eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT},
        {"payload byte, CRC unchanged", badCrc, eCOMMZel_ERROR_VERIFY_CRC},
        {"frame check, CRC recomputed", withCrc(badSum), eCOMMZel_ERROR_VERIFY_CHECKSUM},
        {"frame check and CRC", badSumAndCrc, eCOMMZel_ERROR_VERIFY_CRC},
        {"end delimiter, CRC recomputed", withCrc(badEnd), eCOMMZel_ERROR_RECEIVE_ERROR},
        {"a byte behind the frame", longer, eCOMMZel_ERROR_RECEIVE_ERROR},
    };
    for (const auto& c : cases)
    {
        Bytes message = {0xEE};
        EXPECT_EQ(bright::StripCableFrame(c.frame.data(), c.frame.size(), &message), c.expected) << c.what;
        EXPECT_TRUE(message.empty()) << c.what;
    }

    // A data message whose length byte disagrees with what it carries.
    Bytes message = bright::WrapCableMessage(5, 6, pdu.data(), pdu.size());
    Bytes back;
    message[5] = static_cast<BYTE>(pdu.size() + 1);
    EXPECT_EQ(bright::UnwrapCableMessage(message, &back), eCOMMZel_ERROR_RECEIVE_ERROR);
    message[5] = static_cast<BYTE>(pdu.size() - 1);
    EXPECT_EQ(bright::UnwrapCableMessage(message, &back), eCOMMZel_ERROR_RECEIVE_ERROR);
}

} // namespace
