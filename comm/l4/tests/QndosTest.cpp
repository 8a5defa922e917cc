// The device-layer transport against a fake online interface: the request blocks it
// writes, its station connections, its answers and faults, the life list and soft entry.
#include "CQndos.h"
#include "FakeOnlineGate.h"
#include "TestLinks.h"

#include <registry/Registry.h>
#include <win/DebugOutput.h>
#include <testing/TempDir.h>
#include <win/Sync.h>
#include <win/TaskMem.h>

#include <com/ComPtr.h>
#include <com/ZelComObject.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using Bytes = std::vector<BYTE>;

// The numbers that the fake gate's Opcodes() lists for the blocks sent. The first five are the
// values of byte 13. Life list and bus report blocks have 0 there, just like establish, so they
// are told apart by their block size, 208 or 140, added to 100.
enum Op
{
    kEstablish = 0,
    kConnect = 1,
    kData = 6,
    kReceive = 7,
    kRelease = 12,
    kLifeList = 100 + 208,
    kBusReport = 100 + 140,
};

// The tests call this before Open, so that the value is there when the transport opens. A failed
// ASSERT leaves just this helper, not the calling test.
void SetCommunicationsValue(const char* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\Brunnel\\Common\\Communications", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

TEST(DosBlocks, GoldenHeadersOfEveryRequest)
{
    dosrb::Fields f;
    // High and low byte differ here and in the connection number, so a swapped byte order shows:
    // 0x1A1B must appear as 0x1B, 0x1A.
    f.number = 0x1A1B;
    f.connection = 0x0301;
    f.handle = 7;
    f.maxSize = 240;
    f.sendWait = 256;
    f.station = 5;
    f.kind = 1;
    const BYTE pdu[3] = {0x32, 0x01, 0x00};
    f.data = pdu;
    f.dataLength = 3;
    // offset: establish, connect, data, receive, release, life list, bus report
    const struct
    {
        int offset;
        bool word;
        int values[7];
    } fields[] = {
        {4, false, {80, 80, 80, 80, 80, 80, 80}},
        {5, true, {0x1A1B, 0x1A1B, 0x1A1B, 0x1A1B, 0x1A1B, 0, 0}},
        {7, false, {0xFF, 0, 0xFF, 0xFF, 0xFF, 2, 2}},
        {8, false, {0, 0, 0, 0, 0, 1, 1}},
        {11, false, {2, 2, 2, 2, 2, 0, 0}},
        {12, false, {0x40, 0x40, 0x40, 0x40, 0x40, 0x22, 0x22}},
        {13, false, {0, 1, 6, 7, 12, 0, 0}},
        {14, true, {0xFF, 0, 0, 0, 0, 0, 0}},
        {16, true, {0, 20, 3, 0, 0, 0, 0}},
        {19, true, {0, 20, 3, 240, 0, 127, 60}},
        {21, true, {0, 80, 80, 80, 80, 80, 80}},
        {34, true, {0, 0x0301, 0x0301, 0x0301, 0x0301, 0, 0}},
        {38, true, {0, 0, 0, 0, 0, 26, 40}},
        {42, true, {0, 1, 0, 0, 0, 0, 0}},
        {44, true, {0, 256, 0, 0, 0, 0, 0}},
        {46, true, {0, 7, 7, 7, 7, 0, 0}},
    };
    // The order must match the columns of the table above and the sizes below.
    const dosrb::Kind kinds[7] = {dosrb::Kind::Establish, dosrb::Kind::Connect, dosrb::Kind::Data,
                                  dosrb::Kind::Receive,   dosrb::Kind::Release, dosrb::Kind::LifeList,
                                  dosrb::Kind::BusReport};
    // An 80-byte header plus the data: 20 bytes for connect, 3 for the PDU, 128 for the life list
    // and 60 for the bus report.
    const size_t sizes[7] = {80, 100, 83, 80, 80, 208, 140};
    for (int k = 0; k < 7; ++k)
    {
        // A copy for each kind, so that the change made for establish does not reach the later
        // blocks.
        dosrb::Fields g = f;
        if (kinds[k] == dosrb::Kind::Establish)
            g.connection = 0, g.handle = 7;
        Bytes block = dosrb::Build(kinds[k], g);
        ASSERT_EQ(block.size(), sizes[k]) << k;
        // Starts from zeros and compares whole blocks, so a stray byte at an offset that the table
        // does not list fails the test too.
        Bytes expected(block.size(), 0);
        for (const auto& field : fields)
        {
            int value = field.values[k];
            // The table lists 0 at offset 46 for establish, but that block carries the handle as
            // well, so 7 is expected instead.
            if (kinds[k] == dosrb::Kind::Establish && field.offset == 46)
                value = 7;
            // Words are stored low byte first: connection 0x0301 gives 0x01 at 34 and 0x03 at 35.
            expected[field.offset] = static_cast<BYTE>(value & 0xFF);
            if (field.word)
                expected[field.offset + 1] = static_cast<BYTE>(value >> 8);
        }
        if (kinds[k] == dosrb::Kind::Connect)
        {
            // Byte 9 of the connect data is the station, 5 here, and byte 18 the kind, 1 here; the
            // link tests below check the same two places.
            const Bytes data = {0, 2, 1, 0, 12, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1, 0, 2, 1, 0};
            std::copy(data.begin(), data.end(), expected.begin() + 80);
        }
        if (kinds[k] == dosrb::Kind::Data)
            std::copy(pdu, pdu + 3, expected.begin() + 80);
        EXPECT_EQ(block, expected) << "block kind " << k;
    }
}

TEST(DosBlocks, AnswersAreReadOnlyWithinWhatCame)
{
    // The 80-byte header and 60 bytes of data, which is the data length expected from ParseReply.
    Bytes answer(140, 0);
    dosrb::PutWord(answer.data(), dosrb::kResponseAt, 3);
    dosrb::PutWord(answer.data(), dosrb::kConnectionAt, 0x0302);
    dosrb::PutWord(answer.data(), dosrb::kLineStatusAt, 41);
    dosrb::PutWord(answer.data(), dosrb::kDataOffsetAt, 80);
    // With the data offset at 80 this is data byte 9, where the bus report holds its rate code.
    // The answer must therefore have at least 90 bytes, and one of 89 is refused below.
    answer[89] = 7;
    const dosrb::Reply reply = dosrb::ParseReply(answer.data(), answer.size());
    EXPECT_TRUE(reply.valid);
    EXPECT_EQ(reply.response, 3);
    EXPECT_EQ(reply.connection, 0x0302);
    EXPECT_EQ(reply.dataLength, 60u);
    // One byte short of a full header makes the whole reply invalid.
    EXPECT_FALSE(dosrb::ParseReply(answer.data(), 79).valid);
    WORD status = 0;
    BYTE code = 0;
    EXPECT_TRUE(dosrb::ParseBusReport(answer.data(), answer.size(), &status, &code));
    EXPECT_EQ(status, 41);
    EXPECT_EQ(code, 7);
    // A data offset beyond the answer, or an answer cut short, reads nothing.
    EXPECT_FALSE(dosrb::ParseBusReport(answer.data(), 89, &status, &code));
    dosrb::PutWord(answer.data(), dosrb::kDataOffsetAt, 0xFFFF);
    EXPECT_FALSE(dosrb::ParseBusReport(answer.data(), answer.size(), &status, &code));
    BYTE station = 0;
    // The status of station 59 is at 80 + 59 = 139, the last byte of the answer; station 60 would
    // be beyond it. The offset word still holds 0xFFFF here, so the list is found by the fixed
    // header size.
    EXPECT_TRUE(dosrb::LifeListStatus(answer.data(), answer.size(), 59, &station));
    EXPECT_FALSE(dosrb::LifeListStatus(answer.data(), answer.size(), 60, &station));
    // The length claimed is large enough for 80 + 127, so the refusal must come from the station
    // number, which ends at 126. It must also come before any read, because the buffer really has
    // 140 bytes.
    EXPECT_FALSE(dosrb::LifeListStatus(answer.data(), 1024, 127, &station));
}

TEST(Qndos, BusRatesConvert)
{
    // Indexed by the code: 3 gives 4, while 5, 9 and 13 have no rate and give -1, as does a code
    // beyond the table.
    const LONG expected[] = {0, 2, 3, 4, 5, -1, 6, 7, 8, -1, 10, 11, 12, -1};
    for (int code = 0; code < 14; ++code)
        EXPECT_EQ(CQndos::ConvertBusBaudRate(static_cast<BYTE>(code)), expected[code]) << code;
    EXPECT_EQ(CQndos::ConvertBusBaudRate(0xFF), -1);
}

// Runs the transport against a fake gate that keeps a journal of the blocks sent and can be told
// to refuse, stay silent or answer badly. Tests change m_record and the registry first, call Open,
// and then compare the journal.
class QndosLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The transport gets a pointer to the fixture's gate, so it must be released before the
        // gate is destroyed; TearDown does that.
        m_link = new CQndos(&m_gate);
        m_hold = m_link;
        std::strcpy(m_record.m_szName, "CP5611(Sulvic)");
        m_record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_SulvicCARD;
        m_record.m_eProtocol = eCOMMZel_PROTOCOL_DPT;
        m_record.m_eBaudRate = eCOMMZel_BAUDRATE_187_5K;
        m_record.m_nLocalAddr = 0;
        // Kept short because several tests let the gate stay silent and have to wait this time
        // out.
        m_record.m_sTimeouts.RCV_QnDOS_TIMEOUT = 40;
        m_record.m_sTimeouts.RCV_QnDOS_SHORT_TIMEOUT = 40;
        m_record.m_sTimeouts.SND_QnDOS_TIMEOUT = 13000;
        m_record.m_sTimeouts.LIFELIST_QnDOS_TIMEOUT = 40;
        m_record.m_sTimeouts.MASTER_SLIDER_SLEEP = 1;
        // Without repeats a failed receive reports its error directly. The two tests about
        // repeating set 2 before they open.
        m_record.m_sRetries.QnDOS_MASTER_RETRY = 0;
    }
    void TearDown() override { m_hold.Release(); }
    void Open()
    {
        ASSERT_EQ(m_link->SCP_Open(&m_record), S_OK);
        // Drops what the open itself may have recorded, so the journal starts with the test's own
        // blocks.
        m_gate.ClearJournal();
    }
    // One keep-alive request and its answer. The connection is opened by the send if there is none
    // yet, so the journal shows whether establish and connect were needed. The process number
    // tells apart the users of one station.
    HRESULT Exchange(LONG address, Bytes* answer = nullptr, LONG process = 100)
    {
        BYTE request[24];
        int length = 0;
        CBaseComm::BuildKeepAliveRequest(&length, request);
        HRESULT hr = m_link->SCP_Send(TarvicStation(address, process), length, request);
        if (FAILED(hr))
            return hr;
        int count = 0;
        BYTE* buffer = nullptr;
        hr = m_link->SCP_Receive(&count, &buffer, 240);
        if (SUCCEEDED(hr) && answer != nullptr)
            answer->assign(buffer, buffer + count);
        CoTaskMemFree(buffer);
        return hr;
    }

    zeltest::ScopedRegistry m_registry;
    CFakeOnlineGate m_gate;
    CQndos* m_link = nullptr;
    CComPtr<ICommZelL4> m_hold;
    sCOMMZel_AP_DATA m_record{};
};

TEST_F(QndosLink, OneExchangeOpensTheStationOnceAndReturnsTheControllersAnswer)
{
    Open();
    EXPECT_EQ(m_gate.lastAccessPoint, "CP5611(Sulvic)");
    Bytes answer;
    ASSERT_EQ(Exchange(5, &answer), S_OK);
    EXPECT_FALSE(m_link->HoldsLinkLock());
    // Checked first, because two empty answers would also compare equal.
    ASSERT_FALSE(m_gate.lastAnswer.empty());
    EXPECT_EQ(answer, m_gate.lastAnswer);
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kEstablish, kConnect, kData, kReceive}));
    // Request numbers: new for establish, connect and data; the receive block repeats it.
    const auto& b = m_gate.blocks;
    EXPECT_EQ(dosrb::Word(b[0].data(), 5), 0x1A1B);
    EXPECT_EQ(dosrb::Word(b[1].data(), 5), 0x1A1C);
    EXPECT_EQ(dosrb::Word(b[2].data(), 5), 0x1A1D);
    EXPECT_EQ(dosrb::Word(b[3].data(), 5), 0x1A1D);
    EXPECT_EQ(dosrb::Word(b[3].data(), 19), 240);
    // The connection number of the establish answer names the station from then on.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(dosrb::Word(b[i].data(), 34), 0x0301) << i;
    // Data byte 9 of the connect block is the station and byte 18 the device kind, which is 2 for
    // this access point name.
    EXPECT_EQ(b[1][80 + 9], 5);
    EXPECT_EQ(b[1][80 + 18], 2);
    // The send timeout of 13000 is turned into units of 51 with integer division: 13050 / 51 gives
    // 255.
    EXPECT_EQ(dosrb::Word(b[1].data(), 44), (13000 + 50) / 51);
    // A second exchange with the same station sends no establish or connect block.
    m_gate.ClearJournal();
    ASSERT_EQ(Exchange(5), S_OK);
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kData, kReceive}));
    EXPECT_EQ(m_link->GetConnectionCount(), 1);
    // Closing releases the station and the handle.
    m_gate.ClearJournal();
    ASSERT_EQ(m_link->SCP_Close(), S_OK);
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kRelease}));
    EXPECT_EQ(m_link->OnlineHandle(), -1);
    EXPECT_EQ(m_link->GetConnectionCount(), 0);
    // A send does not reopen a transport that was closed on purpose.
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_NOTOPEN);
}

TEST_F(QndosLink, TemporaryConnectionsGiveWayPermanentOnesStay)
{
    Open();
    ASSERT_EQ(Exchange(5), S_OK);
    m_gate.ClearJournal();
    // A station opened by a send is released before another is opened.
    ASSERT_EQ(Exchange(6), S_OK);
    // Station 5 was opened by a send, so it goes first and the count stays at one.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kRelease, kEstablish, kConnect, kData, kReceive}));
    EXPECT_EQ(m_link->GetConnectionCount(), 1);
    // One opened by ConnectAddress stays open and in the table.
    ASSERT_EQ(m_link->ConnectAddress(TarvicStation(8)), S_OK);
    m_gate.ClearJournal();
    ASSERT_EQ(Exchange(9), S_OK);
    // No release appears here, because station 6 had already given way when ConnectAddress opened
    // station 8. Stations 8 and 9 then make the count of 2.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kEstablish, kConnect, kData, kReceive}));
    EXPECT_TRUE(m_link->IsConnected(CDestInfo(TarvicStation(8))));
    EXPECT_TRUE(m_link->IsConnected(CDestInfo(TarvicStation(9))));
    EXPECT_FALSE(m_link->IsConnected(CDestInfo(TarvicStation(6))));
    EXPECT_EQ(m_link->GetConnectionCount(), 2);
}

TEST_F(QndosLink, AFullTableRefusesANewStationWithoutABlock)
{
    SetCommunicationsValue("MaxQnDOSConnections", 2);
    Open();
    ASSERT_EQ(m_link->ConnectAddress(TarvicStation(3)), S_OK);
    ASSERT_EQ(m_link->ConnectAddress(TarvicStation(4)), S_OK);
    m_gate.ClearJournal();
    // Both places are held by ConnectAddress, so neither gives way to a send. The refusal comes
    // before anything is sent and leaves the link lock free.
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_NO_MORE_CONNECTIONS);
    EXPECT_TRUE(m_gate.blocks.empty());
    EXPECT_FALSE(m_link->HoldsLinkLock());
}

TEST_F(QndosLink, OneProcesssDisconnectKeepsAnothersStation)
{
    Open();
    ASSERT_EQ(m_link->ConnectAddress(TarvicStation(3, 100)), S_OK);
    ASSERT_EQ(m_link->ConnectAddress(TarvicStation(3, 200)), S_OK);
    m_gate.ClearJournal();
    ASSERT_EQ(m_link->DisconnectAddress(TarvicStation(3, 100)), S_OK);
    // The first disconnect merely takes process 100 off the station; process 200 still uses it, so
    // no release is sent.
    EXPECT_TRUE(m_gate.blocks.empty());
    EXPECT_TRUE(m_link->IsConnected(CDestInfo(TarvicStation(3))));
    ASSERT_EQ(m_link->DisconnectAddress(TarvicStation(3, 200)), S_OK);
    // With its last user gone the station is released on the bus.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kRelease}));
    EXPECT_FALSE(m_link->IsConnected(CDestInfo(TarvicStation(3))));
}

TEST_F(QndosLink, AnEmptyAnswerIsOneRemovedByte)
{
    Open();
    m_gate.answerEmpty = true;
    Bytes answer;
    ASSERT_EQ(Exchange(5, &answer), S_OK);
    // The caller never sees a success with zero bytes: an empty answer becomes the single byte
    // 0xE5.
    EXPECT_EQ(answer, Bytes{0xE5});
}

TEST_F(QndosLink, TheProgrammingDeviceKindFollowsTheAccessPointName)
{
    for (const char* name : {"PLINDORA", "plindora", "PlInDoRa", "PLINDORA2"})
    {
        std::strcpy(m_record.m_szName, name);
        Open();
        ASSERT_EQ(Exchange(5), S_OK);
        ASSERT_GE(m_gate.blocks.size(), 2u);
        // Case does not matter, but the whole name does. The three spellings with eight letters
        // give kind 1, and "PLINDORA2" with nine gives 2. Block 1 is the connect block, right
        // after establish.
        EXPECT_EQ(m_gate.blocks[1][80 + 18], std::strlen(name) == 8 ? 1 : 2) << name;
        ASSERT_EQ(m_link->SCP_Close(), S_OK);
    }
}

TEST_F(QndosLink, FaultsGiveTheirCodesAndNeverSuccess)
{
    Open();
    // Length and pointer are checked before the link lock is taken or a block goes out: 944 bytes,
    // 0 bytes and a null pointer each have their own code.
    BYTE big[944] = {};
    EXPECT_EQ(m_link->SCP_Send(TarvicStation(5), 944, big), eCOMMZel_ERROR_PDU_TOO_LARGE);
    EXPECT_EQ(m_link->SCP_Send(TarvicStation(5), 0, big), eCOMMZel_ERROR_PDU_LENGTH);
    EXPECT_EQ(m_link->SCP_Send(TarvicStation(5), 4, nullptr), E_POINTER);
    EXPECT_FALSE(m_link->HoldsLinkLock());
    // A block the device layer does not take.
    m_gate.failSend = true;
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_NO_CONNECTION);
    m_gate.failSend = false;
    // An establish without an answer: the transport is opened again.
    m_gate.silentOpcode = kEstablish;
    // Compared as a difference, since the open at the start of the test has already been counted.
    const int opens = m_gate.opens;
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_NO_CONNECTION);
    EXPECT_EQ(m_gate.opens, opens + 1);
    m_gate.silentOpcode = -1;
    // A data block that gets no answer fails; it is never "done".
    ASSERT_EQ(Exchange(5), S_OK);
    m_gate.silentOpcode = kData;
    // The station was open from the exchange before, so it is the data block itself that runs into
    // the timeout.
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_TIMEOUT);
    EXPECT_FALSE(m_link->HoldsLinkLock());
    m_gate.silentOpcode = -1;
    // A refused data block releases the station; a refused receive block too.
    ASSERT_EQ(Exchange(5), S_OK);
    // The bad response stays set for the rest of the test; further down just the opcode it applies
    // to changes.
    m_gate.badOpcode = kData, m_gate.badResponse = 0x05;
    m_gate.ClearJournal();
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_RECEIVE_ERROR);
    // A refused data block is followed by the release and not by a receive block.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kData, kRelease}));
    EXPECT_EQ(m_link->GetConnectionCount(), 0);
    // The station was released, so this exchange first opens it again; then the data block passes
    // and the receive block is refused.
    m_gate.badOpcode = kReceive;
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(m_link->GetConnectionCount(), 0);
    EXPECT_FALSE(m_link->HoldsLinkLock());
    // A refused connect.
    m_gate.badOpcode = kConnect;
    EXPECT_EQ(Exchange(5), eCOMMZel_ERROR_NO_CONNECTION);
}

TEST_F(QndosLink, AFailedReceiveIsRepeatedUntilAnAnswerComes)
{
    m_record.m_sRetries.QnDOS_MASTER_RETRY = 2;
    Open();
    BYTE request[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, request);
    // The send alone succeeds and leaves its answer to be fetched. The journal is cleared
    // afterwards, so it holds what the receive does.
    ASSERT_EQ(m_link->SCP_Send(TarvicStation(5), length, request), S_OK);
    m_gate.ClearJournal();
    // The first receive block gets no answer: the transport is closed (its station released)
    // and opened again, the saved request goes out once more and its answer comes.
    m_gate.silentOpcode = kReceive, m_gate.silentTimes = 1;
    const int opens = m_gate.opens;
    int count = 0;
    BYTE* buffer = nullptr;
    EXPECT_EQ(m_link->SCP_Receive(&count, &buffer, 240), S_OK);
    EXPECT_EQ(m_gate.opens, opens + 1);
    // The first receive gets silence, the station is released and the transport reopened, and the
    // saved request passes through establish, connect and data before the second receive succeeds.
    // One of the two permitted repeats is used.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kReceive, kRelease, kEstablish, kConnect, kData, kReceive}));
    EXPECT_EQ(Bytes(buffer, buffer + count), m_gate.lastAnswer);
    CoTaskMemFree(buffer);
    EXPECT_FALSE(m_link->HoldsLinkLock());
}

TEST_F(QndosLink, AFailedReceiveRepeatsTheSavedRequest)
{
    m_record.m_sRetries.QnDOS_MASTER_RETRY = 2;
    Open();
    // Opens the station beforehand, so the send below goes out on a connection that already
    // exists.
    ASSERT_EQ(Exchange(5), S_OK);
    BYTE request[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, request);
    ASSERT_EQ(m_link->SCP_Send(TarvicStation(5), length, request), S_OK);
    m_gate.ClearJournal();
    m_gate.badOpcode = kReceive, m_gate.badResponse = 0x05;
    int count = 0;
    BYTE* buffer = nullptr;
    // Every receive block is refused: each releases the station, the saved request goes
    // again to a fresh connection, and the first failure's code comes back at the end.
    EXPECT_EQ(m_link->SCP_Receive(&count, &buffer, 240), eCOMMZel_ERROR_RECEIVE_ERROR);
    // A failed receive hands out no buffer, so there is nothing to free here.
    EXPECT_EQ(buffer, nullptr);
    // One try and two repeats: three receive blocks, each followed by a release, with a new
    // establish, connect and data before the second and third.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kReceive, kRelease, kEstablish, kConnect, kData, kReceive, kRelease,
                                                  kEstablish, kConnect, kData, kReceive, kRelease}));
    EXPECT_FALSE(m_link->HoldsLinkLock());
}

TEST_F(QndosLink, TheLifeListReportsTheBusAndStopsWhenAborted)
{
    // Makes 2 the transport's own address, which the life list must leave out although its status
    // is 0x30.
    m_record.m_nLocalAddr = 2;
    Open();
    m_gate.lifeList[1] = 0x00;
    m_gate.lifeList[2] = 0x30; // our own address
    m_gate.lifeList[7] = 0x20;
    m_gate.lifeList[9] = 0x10; // not a station we report
    m_gate.lifeList[126] = 0x30;
    CComPtr<LifeListSink> sink(new LifeListSink());
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(m_link->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<INotifyZel*>(sink.p), &cookie), S_OK);
    ASSERT_EQ(m_link->LifeList(0), S_OK);
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kLifeList}));
    // One call with -1 at the start and then one for each of the addresses 0 to 126.
    ASSERT_EQ(sink->updates.size(), 128u);
    EXPECT_EQ(sink->updates.front(), -1);
    EXPECT_EQ(sink->updates.back(), 126);
    // Pairs of address and status: 0x00, 0x20 and 0x30 are reported, as 0, 32 and 48, while 0x10
    // at address 9 is not.
    EXPECT_EQ(sink->found, (std::vector<std::pair<LONG, LONG>>{{1, 0}, {7, 32}, {126, 48}}));
    // Aborted at address 7: 7 is still reported, nothing after it.
    sink->found.clear();
    sink->updates.clear();
    sink->abortAt = 7;
    // A manual-reset event, not signalled at first. The sink gets it together with the address at
    // which to abort, and LifeList gets the same handle to watch.
    sink->abort = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // An aborted list still returns S_OK, so a caller can tell it from a full one just by where
    // the updates end.
    ASSERT_EQ(m_link->LifeList(reinterpret_cast<LONG_PTR>(sink->abort)), S_OK);
    EXPECT_EQ(sink->updates.back(), 7);
    EXPECT_EQ(sink->found, (std::vector<std::pair<LONG, LONG>>{{1, 0}, {7, 32}}));
    EXPECT_FALSE(m_link->HoldsLinkLock());
    // The sink is detached before the event it refers to is closed.
    point->Unadvise(cookie);
    CloseHandle(sink->abort);
}

TEST_F(QndosLink, SoftEntryReadsTheBusRateAndLeavesTheTransportClosed)
{
    Open();
    int rate = 0;
    m_gate.rateCode = 3;
    ASSERT_EQ(m_link->SoftEntry(&rate, &m_record), S_OK);
    // The gate reports rate code 3, which ConvertBusBaudRate turns into 4.
    EXPECT_EQ(rate, 4);
    // Closed even though the transport was open before the call, so the next exchange needs a new
    // SCP_Open.
    EXPECT_EQ(m_link->OnlineHandle(), -1);
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kBusReport}));
    m_gate.lineStatus = 40;
    EXPECT_EQ(m_link->SoftEntry(&rate, &m_record), eCOMMZel_ERROR_SOFT_ENTRY_FAILED);
    // A failure overwrites the rate of 4 from the call before with -1.
    EXPECT_EQ(rate, -1);
    m_gate.refuseOpen = true;
    m_gate.openError = kOnlineGateNoMasters;
    EXPECT_EQ(m_link->SoftEntry(&rate, &m_record), eCOMMZel_ERROR_SOFT_ENTRY_NO_MASTERS);
    // The missing masters have a code of their own; any other open error, such as 1 here, gives
    // the general one.
    m_gate.openError = 1;
    EXPECT_EQ(m_link->SoftEntry(&rate, &m_record), eCOMMZel_ERROR_SOFT_ENTRY_FAILED);
    EXPECT_EQ(m_link->SCP_Open(&m_record), eCOMMZel_ERROR_NOTOPEN);
    EXPECT_FALSE(m_link->HoldsLinkLock());
}

TEST_F(QndosLink, APollOfAFullTableReopensTheCurrentStation)
{
    // Raised so that the 20 connections made below fit and stay under the configured limit.
    SetCommunicationsValue("MaxQnDOSConnections", 40);
    Open();
    for (LONG address = 10; address < 29; ++address)
        ASSERT_EQ(m_link->ConnectAddress(TarvicStation(address)), S_OK);
    // Addresses 10 to 28 are 19 permanent stations; this send adds station 5 as the twentieth and
    // makes it the current one.
    ASSERT_EQ(Exchange(5), S_OK);
    ASSERT_EQ(m_link->GetConnectionCount(), 20);
    m_gate.ClearJournal();
    ASSERT_EQ(m_link->SendPoll(TarvicStation(40)), S_OK);
    // Released first, the polled station opened and released, the current one opened again.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kRelease, kEstablish, kConnect, kRelease, kEstablish, kConnect}));
    // Block 2 is the first connect. The mask keeps the low byte of the word, which is the station
    // byte at 80 + 9.
    EXPECT_EQ(dosrb::Word(m_gate.blocks[2].data(), 80 + 9) & 0xFF, 40);
    EXPECT_EQ(m_gate.blocks[5][80 + 9], 5);
    EXPECT_TRUE(m_link->CurrentConnection() == CDestInfo(TarvicStation(5)));
    // The polled station leaves no entry behind, and the one given up for it is back.
    EXPECT_EQ(m_link->GetConnectionCount(), 20);
    // A poll of the current station does nothing.
    m_gate.ClearJournal();
    EXPECT_EQ(m_link->SendPoll(TarvicStation(5)), S_OK);
    EXPECT_TRUE(m_gate.blocks.empty());
}

TEST_F(QndosLink, RoleSwapAndAuthorityFollowTheProtocol)
{
    // Set before Open, because the transport takes the protocol from the record it is opened with.
    m_record.m_eProtocol = eCOMMZel_PROTOCOL_Tarvic;
    Open();
    LONG swap = 0;
    ASSERT_EQ(m_link->DoRoleSwap(&swap), S_OK);
    EXPECT_EQ(swap, 1);
    ASSERT_EQ(Exchange(5), S_OK);
    ASSERT_EQ(m_link->SetLegitimized(TarvicStation(5), TRUE), S_OK);
    EXPECT_TRUE(m_link->HasKeepAlive(CDestInfo(TarvicStation(5))));
    LONG authorized = 0;
    ASSERT_EQ(m_link->IsAuthorized(TarvicStation(5), &authorized), S_OK);
    EXPECT_EQ(authorized, 1);
    // The authority belongs to one station: setting it for 5 gives station 6 nothing.
    ASSERT_EQ(m_link->IsAuthorized(TarvicStation(6), &authorized), S_OK);
    EXPECT_EQ(authorized, 0);
    // The keep-alive runs through the same exchange, under the thread's link lock.
    m_gate.ClearJournal();
    ASSERT_EQ(m_link->SendKeepAlive(CDestInfo(TarvicStation(5))), S_OK);
    // Station 5 is still open from the earlier exchange, so the keep-alive needs no establish or
    // connect.
    EXPECT_EQ(m_gate.Opcodes(), (std::vector<int>{kData, kReceive}));
    ASSERT_EQ(m_link->SetLegitimized(TarvicStation(5), FALSE), S_OK);
    EXPECT_FALSE(m_link->HasKeepAlive(CDestInfo(TarvicStation(5))));
}

TEST_F(QndosLink, TheTraceMasksThePasswordInsideARequestBlock)
{
    m_record.m_nDebugLevel = 1;
    Open();
    // A legitimize job: user data, security class, its password in bytes 22 to 29.
    Bytes job = {0x32, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x0C, 0x00, 0x01, 0x12, 0x04, 0x11,
                 0x45, 0x01, 0x00, 0xFF, 0x09, 0x00, 0x08, 'S',  'E',  'C',  'R',  'E',  'T',  '4',  '2'};
    std::string trace;
    // The hook refers to the local trace string, so the earlier hook must be put back before the
    // test returns. For that reason no ASSERT stands between the two hook calls.
    auto previous = ZelSetDebugOutputHook([&](const char* text) { trace += text; });
    // The results are ignored: what the controller answers does not matter, just what the trace
    // shows of the request.
    m_link->SCP_Send(TarvicStation(5), static_cast<int>(job.size()), job.data());
    int count = 0;
    BYTE* buffer = nullptr;
    m_link->SCP_Receive(&count, &buffer, 240);
    ZelSetDebugOutputHook(previous);
    CoTaskMemFree(buffer);
    ASSERT_NE(m_gate.blocks.size(), 0u);
    // The password must be missing both as text and as hex bytes. The run of 2A, the code of the
    // asterisk, shows that the block was traced and masked, and not simply left out.
    EXPECT_EQ(trace.find("SECRET42"), std::string::npos);
    EXPECT_EQ(trace.find("53 45 43 52"), std::string::npos); // "SECR" as hex
    EXPECT_NE(trace.find("2A 2A 2A 2A"), std::string::npos);
    // The device layer itself gets the request as it is.
    bool sent = false;
    // Looks for a block of 80 + 30 bytes whose data equals the job, password included, so the
    // masking touches the trace and not the request.
    for (const Bytes& block : m_gate.blocks)
        sent = sent || (block.size() == 80 + job.size() && std::equal(job.begin(), job.end(), block.begin() + 80));
    EXPECT_TRUE(sent);
}

TEST(QndosModule, WithoutADeviceLayerNothingOpens)
{
    // Created without a gate, unlike in the fixture, so the transport has to look for a device
    // layer itself and finds none in this program.
    CComPtr<ICommZelL4> link(new CQndos());
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "CP5611(Sulvic)");
    EXPECT_EQ(link->SCP_Open(&record), eCOMMZel_ERROR_NOTOPEN);
    // A null record is told apart from a missing device layer by its own code.
    EXPECT_EQ(link->SCP_Open(nullptr), E_POINTER);
    int size = 0;
    EXPECT_EQ(link->GetPDUSize(TarvicStation(2), &size), E_NOTIMPL);
}

} // namespace
