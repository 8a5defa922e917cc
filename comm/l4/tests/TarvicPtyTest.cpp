// The Tarvic link end to end on a pseudo-terminal: the protocol server downloads and
// uploads a block through the link layer to a station peer answering with the simulated
// controller; lost answers and acknowledgements and a second station on the line change
// nothing in the blocks, and no request is processed twice.
#include "CApi.h"
#include "CCommSettings.h"
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CableRecord.h"
#include "CommRegistry.h"

#include <LinkStation/CLinkStation.h>

#include <serial/SerialPort.h>

#include <testing/Within.h>

#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <numeric>

namespace
{

using Bytes = std::vector<BYTE>;

Bytes Block(int size)
{
    Bytes block(static_cast<size_t>(size));
    std::iota(block.begin(), block.end(), static_cast<BYTE>(3));
    return block;
}

std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& entry : journal)
        if (entry.rfind(prefix, 0) == 0)
            found.push_back(entry);
    return found;
}

int Matching(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const auto& line : lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The protocol server on an access point whose transport is the cable's link layer, on
// the pseudo-terminal of a station peer.
class PtyLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_station.DevicePath().empty());
        serial::SetPortPath(7, m_station.DevicePath());
        const std::string names = std::string(kLogNamesKey) + "\\CABLE";
        commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "PTYCABLE");
        // A plain cable on the serial link (the transport is the cable's link layer).
        CDeviceConfig::SetValue("PTYCABLE", "DeviceID", "*QNMA041");
        CDeviceConfig::SetValue("PTYCABLE", "Baudrate", "1"); // 19.2 kbit/s
        CDeviceConfig::SetValue("PTYCABLE", "ComPort", "7");
        // At 19.2 kbit/s a receive allowance of 200 characters gives an answer deadline of
        // about 270 ms.
        sCOMMZel_AP_DATA timeouts = CableRecord();
        timeouts.m_sTimeouts.RCV_Tarvic_SERIAL_CHAR_DELAY = 200;
        CCommSettings::StoreTimeouts(timeouts.m_sTimeouts);
        ASSERT_EQ(ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&m_server)), S_OK);
        static_cast<CCommZelL7*>(m_server.p)
            ->SetTransportCreator(
                [this](REFCLSID, ICommZelL4** pp)
                {
                    m_cable = new CApiCable();
                    return m_cable->QueryInterface(ICommZelL4::iid, reinterpret_cast<void**>(pp));
                });
        ASSERT_EQ(m_server->SetAccessPointByName(u"CABLE"), S_OK);
        m_dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        m_dest.m_nPROFIBUSAddress = 2;
        m_station.SetMasterMaster(true);
        m_station.Configure(2, [](CSimController& plc) { plc.SetPDUSize(240); });
        // Open the transport first: the link layer swaps the roles (the station is client
        // in a download), which the server learns from the open transport.
        ASSERT_EQ(m_server->LockPort(), S_OK);
        ASSERT_EQ(m_server->UnlockPort(), S_OK);
        ASSERT_NE(m_cable, nullptr);
    }
    void TearDown() override
    {
        if (m_server != nullptr)
            m_server->CloseAllDevices();
        m_server.Release();
        serial::SetPortPath(7, "");
    }

    void DownloadAndUpload(int size)
    {
        const Bytes block = Block(size);
        ASSERT_EQ(m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), size),
                  S_OK);
        EXPECT_EQ(m_station.Controller(2)->Block('B', 1, 'A'), block);
        BYTE* uploaded = nullptr;
        int count = 0;
        ASSERT_EQ(
            m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count),
            S_OK);
        EXPECT_EQ(Bytes(uploaded, uploaded + count), block);
        CoTaskMemFree(uploaded);
    }

    // Each job the controller saw was processed once by the station, and the other way round.
    void ExpectEachRequestOnce()
    {
        const auto journal = m_station.Controller(2)->Journal();
        EXPECT_EQ(static_cast<int>(journal.size()), m_station.Processed(2));
    }

    CLinkStation m_station{{2}};
    CComPtr<ICommZelL7> m_server;
    CApiCable* m_cable = nullptr; // owned by the server's link
    sCOMMZel_NETWORK_INFO m_dest{};
};

TEST_F(PtyLink, DownloadThenUploadOf500BytesAtPduSize240)
{
    DownloadAndUpload(500);
    const auto journal = m_station.Controller(2)->Journal();
    // The station asked for each segment (master-master), and took each once.
    EXPECT_EQ(Only(journal, "1B"), (std::vector<std::string>{"1B:218", "1B:218", "1B:64"}));
    EXPECT_EQ(Only(journal, "1E").size(), 3u);
    ExpectEachRequestOnce();
    EXPECT_EQ(m_station.Repeats(2), 0);
    // The poll sequence: the first frame carries 6C, then the count alternates.
    const auto log = m_station.Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "2: SD2 FC 6C new");
    EXPECT_EQ(log[1], "2: poll FC 5C new");
    EXPECT_GT(Matching(log, "poll FC 7C"), 0);
    EXPECT_GT(Matching(log, "asks for 1B"), 2);
}

// The frames of a download are those the station's answers call for, and only the first
// frame after the open waits the quiet time: the others follow the station's whole answer on
// an idle line. A station that acknowledges first and answers on the poll costs a poll for
// each job and for each of its requests; one that answers at once costs none.
TEST_F(PtyLink, ADownloadSendsTheFramesTheStationsAnswersCallFor)
{
    // The first download agrees the PDU size as well.
    const Bytes first = Block(100);
    ASSERT_EQ(m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(first.data()), 100), S_OK);
    struct Case
    {
        int busyPolls;
        bool asksAtOnce;
        int perSegment;
        int besides;
    };
    // Jobs: Load Begin and Insert; the station's requests: one for each segment and Load End.
    // Answered at once: the two jobs, the poll for the first request, and the answer to each
    // segment (whose reply is the next request) and to Load End.
    for (const Case& c : {Case{1, false, 2, 6}, Case{0, true, 1, 4}, Case{0, false, 2, 4}, Case{1, true, 1, 6}})
    {
        SCOPED_TRACE("busy polls " + std::to_string(c.busyPolls) + (c.asksAtOnce ? ", asks at once" : ""));
        m_station.SetBusyPolls(c.busyPolls);
        m_station.SetAsksAtOnce(c.asksAtOnce);
        const int segments = 5;
        const Bytes block = Block(218 * segments);
        const int before = m_cable->Statistics().framesSent;
        ASSERT_EQ(m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()),
                                          static_cast<int>(block.size())),
                  S_OK);
        EXPECT_EQ(m_station.Controller(2)->Block('B', 1, 'A'), block);
        EXPECT_EQ(m_cable->Statistics().framesSent - before, c.perSegment * segments + c.besides);
    }
    EXPECT_EQ(m_cable->Statistics().retries, 0);
    EXPECT_EQ(m_cable->Statistics().quietWaits, 1);
}

// The line hangs up while the master waits for an answer (the station's side of the terminal
// closes, as a pulled USB adapter looks): every operation that talks to the controller comes
// back with the lost connection instead of waiting on a line that shows itself readable for
// ever, and once the line is back the same operation opens it again and succeeds.
TEST_F(PtyLink, AHangUpDuringAnOperationIsALostConnectionAndTheNextOneOpensTheLineAgain)
{
    using namespace std::chrono_literals;
    serial::SetPortPath(7, m_station.LinePath());
    const Bytes block = Block(300);
    auto download = [&]
    { return m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), 300); };
    ASSERT_EQ(zeltest::Within(60s, "the first download", download), S_OK);
    struct Operation
    {
        const char* name;
        std::function<HRESULT()> run;
    };
    const Operation operations[] = {
        {"download", download},
        {"upload",
         [&]
         {
             BYTE* uploaded = nullptr;
             int count = 0;
             const HRESULT hr = m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE,
                                                      &uploaded, &count);
             const bool same = hr == S_OK && Bytes(uploaded, uploaded + count) == block;
             CoTaskMemFree(uploaded);
             return hr == S_OK && !same ? E_FAIL : hr;
         }},
        {"reading the operating mode",
         [&]
         {
             LONG mode = 0;
             return m_server->GetOpMode(m_dest, &mode);
         }},
    };
    for (const Operation& operation : operations)
    {
        SCOPED_TRACE(operation.name);
        m_station.HangUpAtNextJob();
        EXPECT_EQ(zeltest::Within(60s, operation.name, operation.run), eCOMMZel_ERROR_LOST_CONNECTION);
        EXPECT_TRUE(m_station.HungUp()) << "the line did not hang up during the operation";
        // Still gone: the next try says so at once.
        EXPECT_EQ(zeltest::Within(60s, operation.name, operation.run), eCOMMZel_ERROR_LOST_CONNECTION);
        ASSERT_TRUE(m_station.ComeBack());
        EXPECT_EQ(zeltest::Within(60s, operation.name, operation.run), S_OK) << "the line is back";
    }
    EXPECT_EQ(m_station.Controller(2)->Block('B', 1, 'A'), block);
}

// A line that hangs up between two operations, and a station that goes silent: the next job
// ends with the lost connection or with the time-out, within its deadline.
TEST_F(PtyLink, ALineGoneOrSilentBeforeAJobEndsItWithItsCause)
{
    using namespace std::chrono_literals;
    serial::SetPortPath(7, m_station.LinePath());
    LONG mode = 0;
    auto opMode = [&] { return m_server->GetOpMode(m_dest, &mode); };
    ASSERT_EQ(zeltest::Within(60s, "reading the operating mode", opMode), S_OK);
    m_station.SetSilent(true);
    EXPECT_EQ(zeltest::Within(60s, "a job to a silent station", opMode), eCOMMZel_ERROR_TIMEOUT);
    m_station.SetSilent(false);
    EXPECT_EQ(zeltest::Within(60s, "a job once the station answers again", opMode), S_OK);
    // The line is held open between the jobs while it hangs up.
    ASSERT_EQ(m_server->LockPort(), S_OK);
    m_station.HangUp();
    EXPECT_EQ(zeltest::Within(60s, "a job on a line gone", opMode), eCOMMZel_ERROR_LOST_CONNECTION);
    ASSERT_TRUE(m_station.ComeBack());
    EXPECT_EQ(zeltest::Within(60s, "a job on the line back", opMode), S_OK);
    m_server->UnlockPort();
}

TEST_F(PtyLink, ALostReplyIsFetchedAgainNotRequestedAgain)
{
    const Bytes block = Block(500);
    m_station.Configure(2, [&](CSimController& plc) { plc.PutBlock('B', 1, 'A', block); });
    std::string trace;
    m_station.DropNextReply();
    BYTE* uploaded = nullptr;
    int count = 0;
    ASSERT_EQ(
        m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count),
        S_OK);
    EXPECT_EQ(Bytes(uploaded, uploaded + count), block);
    CoTaskMemFree(uploaded);
    EXPECT_EQ(m_station.Repeats(2), 1);
    EXPECT_EQ(m_cable->Statistics().retries, 1);
    // The repeat after the time-out waits the quiet time, as the first frame did.
    EXPECT_EQ(m_cable->Statistics().quietWaits, 2);
    ExpectEachRequestOnce();
}

TEST_F(PtyLink, ALostFinalAcknowledgementDoesNotGrowTheBlock)
{
    m_station.DropNextFinalAck();
    DownloadAndUpload(700);
    const auto journal = m_station.Controller(2)->Journal();
    EXPECT_EQ(Only(journal, "1B"), (std::vector<std::string>{"1B:218", "1B:218", "1B:218", "1B:46"}));
    EXPECT_EQ(m_station.Repeats(2), 1);
    ExpectEachRequestOnce();
}

// A station that answers late, by a scripted amount, at each point of a download: the
// master never takes a late answer for the answer to a later frame and never answers the
// station's request twice. The call either stores the block exactly or fails; it never
// reports success over a damaged block.
TEST_F(PtyLink, ALateAnswerAnywhereInADownloadNeverDamagesTheBlock)
{
    const Bytes block = Block(500);
    int stored = 0;
    for (const int delay : {450, 520, 800})
        for (int late = 0; late < 24; late += 3)
        {
            SCOPED_TRACE("answer " + std::to_string(late) + " late by " + std::to_string(delay) + " ms");
            m_station.Configure(2, [](CSimController& plc) { plc.ClearJournal(); });
            const int processedBefore = m_station.Processed(2);
            // On time up to the chosen answer, which comes 350 ms late (past the deadline of
            // about 270 ms), then on time again.
            std::vector<int> delays(static_cast<size_t>(late), 0);
            delays.push_back(delay);
            m_station.ScriptAnswerDelays(delays);
            const HRESULT hr =
                m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), 500);
            m_station.ScriptAnswerDelays({});
            const auto journal = m_station.Controller(2)->Journal();
            EXPECT_EQ(static_cast<int>(journal.size()), m_station.Processed(2) - processedBefore);
            if (hr == S_OK)
            {
                ++stored;
                EXPECT_EQ(m_station.Controller(2)->Block('B', 1, 'A'), block);
                int segmentBytes = 0;
                for (const auto& entry : Only(journal, "1B:"))
                    segmentBytes += std::stoi(entry.substr(3));
                EXPECT_EQ(segmentBytes, 500);
            }
        }
    // The retries of the link carry most downloads past one late answer.
    EXPECT_GT(stored, 0);
}

// A station that always answers late: the job fails with a time-out within its deadline
// (the master's receive time-out), however often the master would otherwise poll.
TEST_F(PtyLink, AStationThatAlwaysAnswersLateFailsWithinTheDeadline)
{
    m_server->CloseAllDevices();
    sCOMMZel_AP_DATA record = CableRecord();
    record.m_sTimeouts.RCV_Tarvic_SERIAL_CHAR_DELAY = 200;
    record.m_sTimeouts.RECEIVE_MASTER_TIMEOUT = 3000;
    CCommSettings::StoreTimeouts(record.m_sTimeouts);
    m_station.SetAnswerDelay(700);
    const Bytes block = Block(500);
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr =
        m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), 500);
    const auto took = std::chrono::steady_clock::now() - start;
    m_station.SetAnswerDelay(0);
    EXPECT_NE(hr, S_OK);
    EXPECT_NE(m_station.Controller(2)->Block('B', 1, 'A'), block);
    // The protocol server may repeat a failed job a few times; each try keeps its deadline.
    EXPECT_LT(took, std::chrono::seconds(60));
}

// Nobody answers at the address: the first job, which agrees the PDU size, fails with the
// time-out, not with a receive error.
TEST_F(PtyLink, ATimeOutWhileThePduSizeIsAgreedKeepsItsCause)
{
    sCOMMZel_NETWORK_INFO nobody = m_dest;
    nobody.m_nPROFIBUSAddress = 9;
    LONG mode = 0;
    EXPECT_EQ(m_server->GetOpMode(nobody, &mode), eCOMMZel_ERROR_TIMEOUT);
}

// A station that offers a PDU larger than one frame carries: the size is cut to what the
// link carries, and blocks still go down whole.
TEST_F(PtyLink, APduSizeLargerThanOneFrameIsCutToTheFrame)
{
    m_station.Configure(2, [](CSimController& plc) { plc.SetPDUSize(480); });
    const Bytes block = Block(700);
    ASSERT_EQ(m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), 700), S_OK);
    EXPECT_EQ(m_station.Controller(2)->Block('B', 1, 'A'), block);
    for (const auto& entry : Only(m_station.Controller(2)->Journal(), "1B:"))
        EXPECT_LE(std::stoi(entry.substr(3)), 252);
}

// Jobs straight to the link layer, with a second station on the line and tracing on.
TEST(PtyStations, AJobToAnotherStationBetweenTwoJobsChangesNothing)
{
    CLinkStation stations({2, 5});
    serial::SetPortPath(8, stations.DevicePath());
    CComPtr<ICommZelL4> link;
    auto* cable = new CApiCable();
    link = static_cast<ICommZelL4*>(cable);
    sCOMMZel_AP_DATA record = CableRecord(8);
    record.m_nDebugLevel = 1;
    std::string trace;
    auto previous = ZelSetDebugOutputHook([&](const char* text) { trace += text; });
    ASSERT_EQ(link->SCP_Open(&record), S_OK);
    stations.Configure(2, [](CSimController& plc) { plc.Area(0x84) = Bytes(1000, 0x22); });
    stations.Configure(5, [](CSimController& plc) { plc.Area(0x84) = Bytes(1000, 0x55); });
    auto job = [&](LONG station, WORD reference, BYTE* value)
    {
        sCOMMZel_NETWORK_INFO destination{};
        destination.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        destination.m_nPROFIBUSAddress = station;
        // Read one byte of V memory.
        BYTE pdu[24];
        int length = 0;
        CBaseComm::BuildKeepAliveRequest(&length, pdu);
        pdu[4] = static_cast<BYTE>(reference >> 8), pdu[5] = static_cast<BYTE>(reference & 0xFF);
        pdu[20] = 0x84;
        HRESULT hr = link->SCP_Send(destination, length, pdu);
        BYTE* answer = nullptr;
        int answerLength = 0;
        if (SUCCEEDED(hr))
            hr = link->SCP_Receive(&answerLength, &answer, 240);
        if (SUCCEEDED(hr))
        {
            EXPECT_GE(answerLength, 6);
            EXPECT_EQ(answer[4], pdu[4]);
            EXPECT_EQ(answer[5], pdu[5]);
            *value = answer[answerLength - 1];
        }
        CoTaskMemFree(answer);
        return hr;
    };
    BYTE value = 0;
    ASSERT_EQ(job(2, 0x0011, &value), S_OK);
    EXPECT_EQ(value, 0x22);
    ASSERT_EQ(job(5, 0x0012, &value), S_OK);
    EXPECT_EQ(value, 0x55);
    stations.DropNextReply();
    ASSERT_EQ(job(2, 0x0013, &value), S_OK);
    EXPECT_EQ(value, 0x22);
    EXPECT_EQ(stations.Processed(2), 2);
    EXPECT_EQ(stations.Processed(5), 1);
    EXPECT_EQ(stations.Repeats(2), 1);
    EXPECT_EQ(stations.Controller(2)->Journal().size(), 2u);
    // The retry is in the master's trace and the repeat in the station's log.
    EXPECT_NE(trace.find("Send failed!!  Retrying....  (repeat 1"), std::string::npos);
    EXPECT_EQ(Matching(stations.Log(), "2: repeat FC"), 1);
    link->SCP_Close();
    ZelSetDebugOutputHook(previous);
    serial::SetPortPath(8, "");
}

} // namespace
